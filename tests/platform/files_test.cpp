// Files: reading, writing, sizes, and a save that fails leaving the old file
// as it was. Also the fixed memory blocks.
#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/win32.h"
#include "tests/temporary_folder.h"

namespace {

class FilesTest : public ::testing::Test {
protected:
    // An empty path means the temporary folder was not made; Path would then build names rooted at
    // "/", so the test stops here first.
    void SetUp() override { ASSERT_FALSE(folder.empty()); }

    // Joins with a plain "/", so name may itself hold further folders, as the failing-open cases
    // use.
    std::string Path(const std::string& name) const { return folder + "/" + name; }

    static void WriteAll(const std::string& path, const std::string& bytes) {
        // The unnamed stream is flushed and closed at the end of this full expression, so the
        // bytes are on disk when WriteAll returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // Reads every byte through the standard library rather than the code under test; a file
        // that cannot be opened yields an empty string.
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Lists the folder's entries other than "." and "..", to show that no second file was left
    // beside the target; the order is that of readdir, so comparing to a vector is only meaningful
    // with one entry.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // A folder that cannot be opened gives an empty list.
        if (DIR* dir = opendir(folder.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            closedir(dir);
        }
        return names;
    }

    // CREATE_ALWAYS on a file that exists: as the replacing tests show, the old contents stay
    // until the handle is closed.
    static HANDLE OpenForWriting(const std::string& path) {
        return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    static HANDLE OpenForReading(const std::string& path) {
        return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    // Declared before folder, so the reference below binds to a path that has already been made;
    // swapping the two would bind it to an unconstructed member.
    test_support::TemporaryFolder temporary{"k2pal-files"};
    const std::string& folder = temporary.Path();
};

TEST_F(FilesTest, WrittenBytesReadBackWithTheirSize) {
    // Any bytes may name a file, invalid UTF-8 included.
    const std::string path = Path("pal\xC5\x81\xFF.ppl");
    std::string data(768, '\0');
    // Byte values run 0 to 63 and repeat twelve times over 768 bytes, so a shifted or cut copy
    // differs from the original.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 64);

    HANDLE file = OpenForWriting(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // Written as 700 bytes and then 68, so a second write that overwrote rather than appended
    // would fail the comparison below.
    EXPECT_TRUE(WriteFile(file, data.data(), 700, &written, nullptr));
    EXPECT_EQ(written, 700u);
    EXPECT_TRUE(WriteFile(file, data.data() + 700, 68, &written, nullptr));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(Names(), std::vector<std::string>{"pal\xC5\x81\xFF.ppl"});  // no temporary file left

    file = OpenForReading(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Starts at 99 so the check sees GetFileSize write 0 into the high part instead of leaving it.
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(file, &high), 768u);
    EXPECT_EQ(high, 0u);
    // A 1000-byte buffer asks for more than the 768 bytes there are.
    std::string back(1000, 'x');
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, back.data(), 1000, &read, nullptr));  // a short read at the end is success
    EXPECT_EQ(read, 768u);
    EXPECT_EQ(back.substr(0, 768), data);
    // At the end of the file a read still succeeds, with 0 bytes read.
    EXPECT_TRUE(ReadFile(file, back.data(), 10, &read, nullptr));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file));  // closed already
}

TEST_F(FilesTest, OpeningFailsWhereTheSystemWouldFail) {
    EXPECT_EQ(OpenForReading(Path("missing.ppl")), INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenForReading(folder), INVALID_HANDLE_VALUE);  // a folder is not a file
    EXPECT_EQ(OpenForWriting(Path("no/such/folder.ppl")), INVALID_HANDLE_VALUE);
    WriteAll(Path("plain"), "x");
    EXPECT_EQ(OpenForWriting(Path("plain/inside.ppl")), INVALID_HANDLE_VALUE);  // the "folder" is a file
    mkdir(Path("sub").c_str(), 0755);
    // CREATE_ALWAYS on a folder does not replace it.
    EXPECT_EQ(OpenForWriting(Path("sub")), INVALID_HANDLE_VALUE);  // a folder cannot be replaced
    EXPECT_EQ(OpenForWriting(""), INVALID_HANDLE_VALUE);
    // A named pipe neither hangs the open nor gets replaced.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
    EXPECT_EQ(OpenForReading(Path("pipe")), INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenForWriting(Path("pipe")), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(nullptr, nullptr), INVALID_FILE_SIZE);
}

TEST_F(FilesTest, ReplacingKeepsTheOldFileUntilTheNewOneIsComplete) {
    const std::string path = Path("keep.ppl");
    WriteAll(path, "old contents");
    // A mode set by hand, so the check after the replacement can tell the old file's mode from
    // that of a new file.
    chmod(path.c_str(), 0640);

    HANDLE file = OpenForWriting(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // The result is not checked; what matters is that the old contents are still read until the
    // close.
    WriteFile(file, "new", 3, &written, nullptr);
    EXPECT_EQ(ReadAll(path), "old contents");  // not yet replaced
    EXPECT_TRUE(CloseHandle(file));
    // The whole of the old contents is gone, not just overwritten in front: "new", not "new
    // contents".
    EXPECT_EQ(ReadAll(path), "new");
    struct stat info {};
    stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);  // the old file's permissions stay

    // Through a link, the file it points to is replaced and the link stays.
    WriteAll(Path("target.ppl"), "target");
    // A relative link target is resolved against the link's own folder.
    ASSERT_EQ(symlink("target.ppl", Path("link.ppl").c_str()), 0);
    file = OpenForWriting(Path("link.ppl"));
    WriteFile(file, "via link", 8, &written, nullptr);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(ReadAll(Path("target.ppl")), "via link");
    struct stat link {};
    // lstat looks at the link itself; had the new file been put in place at link.ppl, this would
    // be a regular file and S_ISLNK would fail.
    lstat(Path("link.ppl").c_str(), &link);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
}

TEST_F(FilesTest, FailedWriteLeavesTheOldFileAndReportsFailure) {
    const std::string path = Path("palette.ppl");
    WriteAll(path, "the previous palette");

    HANDLE file = OpenForWriting(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A file size limit makes the write fail part-way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    // The old limit is put back right after the write, so later writes in this process are not cut
    // at 100 bytes.
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered; raising it back up to the hard limit needs no privilege.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string data(768, 'p');
    // Starts at 12345 so the check sees it overwritten with what got through: 100 of the 768
    // bytes, the rest refused at the limit.
    DWORD written = 12345;
    const BOOL ok = WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(ok);
    EXPECT_EQ(written, 100u);
    // The close reports the failed write and leaves the previous file in place with nothing beside
    // it.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(ReadAll(path), "the previous palette");
    EXPECT_EQ(Names(), std::vector<std::string>{"palette.ppl"});
}

// Seeking from each origin, past 4 GiB with a high part, and the moves the
// system refuses: before the start, or to a position a 32-bit result cannot
// show without a high part.
TEST_F(FilesTest, SeekingMovesWhereTheNextReadStarts) {
    const std::string path = Path("sparse");
    WriteAll(path, "");
    // truncate makes a 5 GiB sparse file without writing it; off_t{5} keeps 5 << 30 from
    // overflowing an int.
    ASSERT_EQ(truncate(path.c_str(), (off_t{5} << 30)), 0);
    {
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        // 9 << 29 is 0x120000000: high part 1, low part 0x20000000, the third case below.
        out.seekp(std::streamoff{9} << 29);  // 4.5 GiB
        out << "middle";
        out.seekp(10);
        out << "start";
    }
    HANDLE file = OpenForReading(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    struct Case {
        LONG distance;
        std::optional<LONG> high;  // the high part passed in, if any
        DWORD method;
        DWORD result;              // the low part of the new position
        LONG highAfter;
        const char* readsThere;    // what the next 5 bytes are, or null
    };
    // Each read moves the position on. 10 from the start reads "start" and ends at 15; -5 from
    // there is 10 again. High 1, low 0x20000000 reads "middl"; 0 more from there is low
    // 0x20000005. -1 with high -1 from the end is 5 GiB less 1, 0x13FFFFFFF. -1 from the start
    // falls before the file; 0 from the end without a high part is 5 GiB, beyond 32 bits; 7 is no
    // origin.
    const Case cases[] = {
        {10, std::nullopt, FILE_BEGIN, 10, 0, "start"},
        {-5, std::nullopt, FILE_CURRENT, 10, 0, "start"},
        {0x20000000, LONG{1}, FILE_BEGIN, 0x20000000u, 1, "middl"},
        {0, LONG{0}, FILE_CURRENT, 0x20000005u, 1, "e"},
        {-1, LONG{-1}, FILE_END, 0x3FFFFFFFu, 1, nullptr},
        {-1, std::nullopt, FILE_BEGIN, INVALID_SET_FILE_POINTER, 0, nullptr},
        {0, std::nullopt, FILE_END, INVALID_SET_FILE_POINTER, 0, nullptr},
        {0, LONG{0}, 7, INVALID_SET_FILE_POINTER, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " from origin " + std::to_string(c.method));
        // The high part is passed only when the case gives one, so the cases without one run the
        // 32-bit form.
        LONG high = c.high.value_or(0);
        const DWORD moved = SetFilePointer(file, c.distance, c.high ? &high : nullptr, c.method);
        EXPECT_EQ(moved, c.result);
        // After a refused move the high part is not compared.
        if (c.high && c.result != INVALID_SET_FILE_POINTER) {
            EXPECT_EQ(high, c.highAfter);
        }
        if (c.readsThere != nullptr) {
            // Six zeroed bytes hold up to five read bytes and their terminator.
            char bytes[6] = {};
            DWORD read = 0;
            ASSERT_TRUE(ReadFile(file, bytes, static_cast<DWORD>(std::strlen(c.readsThere)), &read, nullptr));
            EXPECT_STREQ(bytes, c.readsThere);
        }
    }
    EXPECT_EQ(SetFilePointer(INVALID_HANDLE_VALUE, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    CloseHandle(file);
}

// The allocation-failure switch makes exactly the chosen call fail.
TEST(Memory, TheChosenAllocationFailsAndNoOther) {
    // The count starts at 1, so 3 makes the third call fail: index 2 below. 0 turns the switch
    // off.
    core::FailAllocation(3);
    void* blocks[5];
    for (void*& block : blocks) {
        block = GlobalAlloc(GMEM_FIXED, 16);
    }
    core::FailAllocation(0);
    for (int i = 0; i < 5; ++i) {
        // The streamed index names the block that broke the expectation.
        EXPECT_EQ(blocks[i] == nullptr, i == 2) << i;
        GlobalFree(blocks[i]);
    }
}

TEST(Memory, BlocksAreZeroedOnRequestAndAbsurdSizesRefused) {
    // GPTR is a fixed block that is also zero-filled.
    auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, 4096));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(block[i], 0);
    // GlobalFree gives back null when it succeeds.
    EXPECT_EQ(GlobalFree(block), nullptr);
    void* empty = GlobalAlloc(GMEM_FIXED, 0);
    EXPECT_NE(empty, nullptr);
    GlobalFree(empty);
    // 1 << 40 is 1 TiB; ~0 is the largest size a SIZE_T can hold.
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, SIZE_T{1} << 40), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, ~SIZE_T{0}), nullptr);
}

TEST(Resources, OnlyTheProgramsIconAndTheArrowExist) {
    const HMODULE module = GetModuleHandleA(nullptr);
    EXPECT_NE(module, nullptr);
    // Resource 1, loaded shared, is the very handle core::ProgramIcon returns.
    EXPECT_EQ(LoadImageA(module, MAKEINTRESOURCEA(1), IMAGE_ICON, 0, 0, LR_SHARED | LR_LOADTRANSPARENT),
              static_cast<HANDLE>(core::ProgramIcon()));
    EXPECT_EQ(LoadImageA(module, MAKEINTRESOURCEA(2), IMAGE_ICON, 0, 0, LR_SHARED), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), core::ArrowCursor());
}

}  // namespace
