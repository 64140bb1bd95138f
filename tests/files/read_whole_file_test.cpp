// ReadWholeFile, the named whole-file read of the palette files: the bytes
// and their count in a block the caller frees, or null, with the size limit
// kept exactly. Opening goes through ReadFileBytes, which it wraps.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "bitmap/file_bytes.h"
#include "files/palette_files.h"
#include "tests/temporary_folder.h"

namespace {

TEST(ReadWholeFile, GivesTheBytesOrNullWithinItsLimit) {
    test_support::TemporaryFolder folder("k2pal-whole-file");
    ASSERT_FALSE(folder.Path().empty());
    const std::vector<char> bytes = {'p', 'a', 'l', '\0', '\xFF'};
    const std::string path = folder.File("five.bin");
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(folder.File("empty.bin"), std::ios::binary).flush();

    const struct {
        std::string path;
        DWORD maxBytes;
        bool read;
        DWORD size;
    } cases[] = {
        {path, 5, true, 5},                          // exactly the limit
        {path, 4, false, 0},                         // one byte over it
        {folder.File("empty.bin"), 0, true, 0},      // empty: a block all the same
        {folder.File("absent.bin"), 100, false, 0},
        {folder.Path(), 100, false, 0},              // a folder is no file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " within " + std::to_string(c.maxBytes));
        DWORD size = 99;
        BYTE* buffer = ReadWholeFile(c.path.c_str(), &size, c.maxBytes);
        EXPECT_EQ(buffer != nullptr, c.read);
        EXPECT_EQ(size, c.size);
        if (buffer != nullptr) {
            EXPECT_EQ(std::vector<char>(buffer, buffer + size), std::vector<char>(bytes.begin(), bytes.begin() + size));
            GlobalFree(buffer);
        }
    }

    // The reasons behind the nulls, for the commands that tell the user.
    EXPECT_EQ(ReadFileBytes(folder.File("absent.bin").c_str(), 100).reason(), "cannot open the file");
    EXPECT_EQ(ReadFileBytes(path.c_str(), 4).reason(), "file too large or its size cannot be read");
}

}  // namespace
