// remap keeps the team colours without the editor's pictures, from a table
// of its own; it must stay the workers' table, so the two cannot drift apart.
#include <gtest/gtest.h>

#include "formats/mapped_picture.h"
#include "pictures/builtin_pictures.h"

namespace {

TEST(TeamEntries, AreTheWorkersTeamTable) {
    for (std::size_t i = 0; i < std::size(kTeamEntries); ++i) {
        EXPECT_EQ(kTeamEntries[i], TeamColourTable[i]) << "entry " << i;
    }
}

}  // namespace
