#include <gtest/gtest.h>

#include "bitmap/bitmap_image.h"
#include "tests/bitmap/bmp_fixture.h"

namespace {

using namespace bmp_test;

struct SizeCase {
    const char* name;
    int width, height, sourceWidth, sourceHeight;
    DrawSizes expected;
};

const SizeCase kSizeCases[] = {
    {"whole picture stretched two-fold", 100, 84, 0, 0, {100, 84, 50, 42}},
    {"whole picture shrunk", 32, 27, 0, 0, {32, 27, 50, 42}},
    {"all sizes 0: own size", 0, 0, 0, 0, {50, 42, 50, 42}},
    {"explicit source rectangle kept", 64, 64, 32, 32, {64, 64, 32, 32}},
    {"destination 0 takes the given source width", 0, 0, 10, 0, {10, 42, 10, 42}},
    {"each size resolved on its own", 7, 0, 0, 5, {7, 5, 50, 5}},
};

TEST(DrawBitmap, ZeroSizesResolveSourceFirstThenDestination) {
    TestPicture picture(MakeBmp(50, 42, 8));
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.name);
        const DrawSizes sizes = ResolveDrawSizes(picture.get(), c.width, c.height, c.sourceWidth, c.sourceHeight);
        EXPECT_EQ(sizes.width, c.expected.width);
        EXPECT_EQ(sizes.height, c.expected.height);
        EXPECT_EQ(sizes.sourceWidth, c.expected.sourceWidth);
        EXPECT_EQ(sizes.sourceHeight, c.expected.sourceHeight);
    }
}

}  // namespace
