// Files through the system's wide calls: any UTF-8 name opens the very file
// named, a save replaces its target only when every write succeeded, and
// what cannot be a palette file (a folder, a device, a read-only file) is
// refused. Runs under Wine.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/file_replacement.h"
#include "platform/win/chosen_path.h"
#include "platform/win32.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own empty folder under the system temp directory. Every path the tests build,
// whether as UTF-8 bytes or as a native path, points into it.
class WindowsFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // A random suffix keeps concurrent or leftover runs from sharing a folder.
        // create_directory returns false if the name already exists, so a clash stops the test
        // instead of reusing old files.
        folder = fs::temp_directory_path() / ("k2pal-files-" + std::to_string(random()));
        ASSERT_TRUE(fs::create_directory(folder));
    }
    void TearDown() override {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored)) {
            // Write permission is given back first because a test makes a file read-only, and
            // remove_all could otherwise fail on it. All errors are ignored so cleanup never turns
            // into a test failure.
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
        }
        fs::remove_all(folder, ignored);
    }

    // The UTF-8 path the editor would hand to CreateFileA.
    std::string Utf8(const std::string& name) const {
        // Copying the bytes into a std::u8string makes fs::path read them as UTF-8. The joined
        // path is then re-encoded as UTF-8 bytes, so the name's bytes come back unchanged behind
        // the folder.
        const std::u8string path = (folder / fs::path(std::u8string(name.begin(), name.end()))).u8string();
        return std::string(path.begin(), path.end());
    }
    // A name in the folder by its bytes alone, for bytes that are not UTF-8.
    std::string Bytes(const std::string& name) const {
        const std::u8string path = folder.u8string();
        // The name is appended as raw bytes with a backslash, bypassing fs::path. Bytes that are
        // not valid UTF-8 therefore reach CreateFileA exactly as written.
        return std::string(path.begin(), path.end()) + "\\" + name;
    }
    fs::path Native(const std::string& name) const {
        // This is the same location as Utf8, but kept as fs::path. Streams and filesystem calls
        // then open it through the native wide name, independently of the CreateFileA conversion
        // being tested.
        return folder / fs::path(std::u8string(name.begin(), name.end()));
    }

    static void WriteAll(const fs::path& path, const std::string& bytes) {
        // The temporary stream is flushed and closed at the end of this full expression, so the
        // file is complete before the next line.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses stop the first iterator from being parsed as a function parameter
        // declaration.
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> names;
        // Only file names are collected, in directory order, which is unspecified. Tests therefore
        // compare only a count or a single entry.
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        return names;
    }

    static HANDLE OpenForWriting(const std::string& path) {
        // Share mode 0 allows no other opener. CREATE_ALWAYS creates the file or truncates an
        // existing one.
        return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    static HANDLE OpenForReading(const std::string& path) {
        // OPEN_EXISTING makes a missing file fail instead of being created.
        return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    static bool Save(const std::string& path, const std::string& bytes) {
        const HANDLE file = OpenForWriting(path);
        if (file == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        const BOOL wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        // CloseHandle is evaluated first, so the handle is released even when the write failed.
        // Success needs the close, the call and a full byte count all to succeed.
        return CloseHandle(file) != FALSE && wrote != FALSE && written == bytes.size();
    }

    fs::path folder;
};

TEST_F(WindowsFilesTest, AnyUtf8NameNamesTheVeryFile) {
    const std::string names[] = {
        "plain.ppl",
        "\xC3\x9C" "ber Gr\xC3\xB6\xC3\x9F" "e.ppl",          // Über Größe.ppl
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.ppl",            // three CJK characters
        "peon \xF0\x9F\x98\x80 team; colours.ppl",             // outside the basic plane
    };
    // 768 bytes are used so the size can be checked through GetFileSize below.
    const std::string bytes(768, '\x2A');
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Save(Utf8(name), bytes));
        // The system sees the file under its real name...
        EXPECT_TRUE(fs::is_regular_file(Native(name)));
        EXPECT_EQ(ReadAll(Native(name)), bytes);
        // ...and reading it back by the same bytes finds the same file.
        const HANDLE file = OpenForReading(Utf8(name));
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetFileSize(file, nullptr), 768u);
        // The buffer is larger than the file, so the read asks for 800 bytes and must stop at 768.
        std::string back(800, '\0');
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(file, back.data(), 800, &read, nullptr));
        EXPECT_EQ(read, 768u);  // a short read at the end is success
        EXPECT_EQ(back.substr(0, read), bytes);
        EXPECT_TRUE(CloseHandle(file));
    }
    // Exactly one entry per name means no name was mapped to some other, or shared, file.
    EXPECT_EQ(Entries().size(), std::size(names));
}

// A .pcx palette is read from the end by seeking: every origin, and the
// moves the system refuses.
TEST_F(WindowsFilesTest, SeekingMovesWhereTheNextReadStarts) {
    WriteAll(Native("seek.pcx"), "0123456789");
    const HANDLE file = OpenForReading(Utf8("seek.pcx"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    struct Case {
        LONG distance;
        DWORD method;
        DWORD result;
        char next;  // the byte read there, or 0 for none
    };
    // The file holds the 10 bytes '0' to '9', and each successful seek is followed by a one-byte
    // read. So 3 from the start lands on 3 and reads '3', leaving the pointer at 4. Then +2 from
    // the current position gives 6, and -4 from the end gives 10 - 4 = 6. A negative absolute
    // position and an unknown origin (9) must both fail.
    const Case cases[] = {
        {3, FILE_BEGIN, 3, '3'}, {2, FILE_CURRENT, 6, '6'}, {-4, FILE_END, 6, '6'},
        {-1, FILE_BEGIN, INVALID_SET_FILE_POINTER, 0}, {0, 9, INVALID_SET_FILE_POINTER, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " from origin " + std::to_string(c.method));
        EXPECT_EQ(SetFilePointer(file, c.distance, nullptr, c.method), c.result);
        if (c.next != 0) {
            char byte = 0;
            DWORD read = 0;
            EXPECT_TRUE(ReadFile(file, &byte, 1, &read, nullptr));
            EXPECT_EQ(byte, c.next);
        }
    }
    // With a non-null high word, the position is split into two halves. For an offset of 8 the
    // high half must come back 0.
    LONG high = 0;
    EXPECT_EQ(SetFilePointer(file, 8, &high, FILE_BEGIN), 8u);
    EXPECT_EQ(high, 0);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(WindowsFilesTest, ASaveReplacesTheOldFileAndLeavesNothingBehind) {
    WriteAll(Native("keep.ppl"), "old contents");
    // CREATE_ALWAYS truncates the 12-byte old contents, so only the 3 new bytes may remain.
    ASSERT_TRUE(Save(Utf8("keep.ppl"), "new"));
    EXPECT_EQ(ReadAll(Native("keep.ppl")), "new");
    EXPECT_EQ(Entries(), std::vector<fs::path>{fs::path("keep.ppl")});
}

TEST_F(WindowsFilesTest, AFailedWriteKeepsTheOldFileAndReportsTheFailure) {
    WriteAll(Native("keep.ppl"), "old contents");
    const HANDLE file = OpenForWriting(Utf8("keep.ppl"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "half", 4, &written, nullptr));
    // The second write passes a null buffer and is expected to fail. The close must then report
    // that failure too.
    EXPECT_FALSE(WriteFile(file, nullptr, 10, &written, nullptr));
    EXPECT_FALSE(CloseHandle(file));
    // Even the 4 bytes that were accepted must not reach the file: a failed save leaves the
    // previous contents whole.
    EXPECT_EQ(ReadAll(Native("keep.ppl")), "old contents");
    EXPECT_EQ(Entries(), std::vector<fs::path>{fs::path("keep.ppl")});
}

TEST_F(WindowsFilesTest, WhatCannotTakeAPaletteIsRefused) {
    WriteAll(Native("locked.ppl"), "locked");
    // All three write bits are removed, so the file is read-only for every class of user.
    fs::permissions(Native("locked.ppl"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
    fs::create_directory(Native("folder.ppl"));
    struct Case {
        const char* what;
        std::string path;
        const char* reason;  // what the converter's writes would say; null for the system's own words
    };
    // Every case must be refused both by a bare CreateFileA and by ReplaceFileContents. The reason
    // text is compared only where the converter's own wording is expected.
    const Case cases[] = {
        {"a read-only file", Utf8("locked.ppl"), "read-only"},
        {"a folder", Utf8("folder.ppl"), "is a folder"},
        {"a missing folder", Utf8("missing\\new.ppl"), nullptr},
        {"the null device", "NUL", nullptr},
        {"bytes that are not UTF-8", Bytes("bad\xFF.ppl"), "the name is not UTF-8"},
        {"an empty name", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OpenForWriting(c.path), INVALID_HANDLE_VALUE);
        // An empty span is written, so the refusal must come from the target itself and never from
        // the data.
        const Result<void> written = ReplaceFileContents(c.path, std::span<const std::uint8_t>());
        ASSERT_FALSE(written);
        if (c.reason != nullptr) EXPECT_EQ(written.reason(), c.reason);
    }
    EXPECT_EQ(ReadAll(Native("locked.ppl")), "locked");
    // The two entries are locked.ppl and folder.ppl. The missing folder was not created, and no
    // side file was left by any attempt.
    EXPECT_EQ(Entries().size(), 2u);  // no temporary file left anywhere
}

TEST_F(WindowsFilesTest, OnlyRegularFilesOpenForReading) {
    fs::create_directory(Native("folder.ppl"));
    // These are a folder, a missing file, three device names, and a name with a UTF-8 lead byte
    // that has no continuation byte.
    const std::string refused[] = {Utf8("folder.ppl"), Utf8("missing.ppl"), "NUL", "CON", "COM1",
                                   Bytes("bad\xC3.ppl")};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        EXPECT_EQ(OpenForReading(path), INVALID_HANDLE_VALUE);
    }
}

TEST(WindowsChosenPath, OffsetsCountBytesOfTheUtf8Path) {
    struct Case {
        std::string path;
        WORD nameOffset;
        WORD extensionOffset;
        std::string title;
    };
    // Offsets count bytes. In the first path, "C:\Mods\" is 8 bytes and "red." is 4, giving 8 and
    // 12. In the second, '/' also ends a folder, so the name starts at 7, and "ärger." adds 2 + 5
    // bytes to give 14. A dot inside a folder name, a trailing dot, or no dot at all gives an
    // extension offset of 0.
    const Case cases[] = {
        {"C:\\Mods\\red.ppl", 8, 12, "red.ppl"},
        {"Z:\\tmp/\xC3\xA4rger.pcx", 7, 14, "\xC3\xA4rger.pcx"},  // 'ä' takes two bytes
        {"C:\\dir.d\\noext", 9, 0, "noext"},
        {"C:\\dir\\trailing.", 7, 0, "trailing."},
        {"name.bmp", 0, 5, "name.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char file[64] = {};
        char title[64] = {};
        OPENFILENAMEA record{};
        record.lpstrFile = file;
        record.nMaxFile = sizeof file;
        record.lpstrFileTitle = title;
        record.nMaxFileTitle = sizeof title;
        ASSERT_TRUE(winbackend::StoreChosenPath(record, c.path));
        EXPECT_EQ(std::string(file), c.path);
        EXPECT_EQ(record.nFileOffset, c.nameOffset);
        EXPECT_EQ(record.nFileExtension, c.extensionOffset);
        EXPECT_EQ(std::string(title), c.title);
    }
}

TEST(WindowsChosenPath, APathTooLongFailsAndSaysTheSizeNeeded) {
    char file[8] = "keepme";
    OPENFILENAMEA record{};
    record.lpstrFile = file;
    record.nMaxFile = sizeof file;
    // The buffer holds 8 bytes, but the path needs 8 characters plus its terminating zero.
    EXPECT_FALSE(winbackend::StoreChosenPath(record, "C:\\a.ppl"));  // 9 bytes with its zero
    WORD needed = 0;
    // On failure, the needed size is written as a WORD into the first two bytes of the file
    // buffer, following the GetOpenFileName convention.
    std::memcpy(&needed, file, sizeof needed);
    EXPECT_EQ(needed, 9);
    // Seven characters plus the zero fill all 8 bytes.
    EXPECT_TRUE(winbackend::StoreChosenPath(record, "C:\\a.pp"));  // exactly fits
    EXPECT_STREQ(file, "C:\\a.pp");
}

}  // namespace
