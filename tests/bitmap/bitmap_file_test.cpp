// Loading and saving whole .bmp files, and refusing broken ones.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "bitmap/bitmap_image.h"
#include "imaging/file_image_check.h"
#include "tests/support/bmp_fixture.h"

namespace {

using namespace bmp_test;
namespace fs = std::filesystem;

// Each test gets a fresh folder under the temp directory, and TearDown removes it together with
// everything written there.
class BitmapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, which is why it is given the string's writable
        // buffer.
        std::string pattern = (fs::temp_directory_path() / "k2pal-bitmap-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Whether the write succeeded is not checked; a failure only shows up later as a file that is
    // missing or short.
    std::string Write(const std::string& name, const std::vector<BYTE>& bytes) {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    static std::vector<BYTE> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file as bytes, so the test can compare exactly what SaveBitmapFile
        // wrote.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder_;
};

// The vector is taken by value, so a shared base file such as EightBitFile() stays unchanged
// between cases.
std::vector<BYTE> With32(std::vector<BYTE> bytes, std::size_t at, DWORD value) {
    Put32(bytes, at, value);
    return bytes;
}

std::vector<BYTE> With16(std::vector<BYTE> bytes, std::size_t at, DWORD value) {
    Put16(bytes, at, value);
    return bytes;
}

// Cut to `length` bytes, with bfSize saying so.
std::vector<BYTE> CutTo(std::vector<BYTE> bytes, std::size_t length) {
    bytes.resize(length);
    // bfSize occupies bytes 2 to 5 of the file header, so it can only be patched in a cut that
    // keeps those bytes.
    if (length >= 6) {
        Put32(bytes, kFileSizeAt, static_cast<DWORD>(length));
    }
    return bytes;
}

std::vector<BYTE> Appended(std::vector<BYTE> bytes, std::size_t extra) {
    bytes.resize(bytes.size() + extra, 0x5A);
    return bytes;
}

// A 50 x 42 8-bit file (3262 bytes) with a numbered colour table and pixels.
std::vector<BYTE> EightBitFile() {
    std::vector<BYTE> bytes = MakeBmp(50, 42, 8);
    for (DWORD i = 0; i < 256; ++i) {
        Put32(bytes, kColorTableAt + 4 * i, 0x00010101u * i);
    }
    for (std::size_t i = 1078; i < bytes.size(); ++i) {
        bytes[i] = static_cast<BYTE>(i * 7);
    }
    return bytes;
}

// An 8-bit file that says biClrUsed 16 and stores only 16 entries: the
// 256-entry table it is taken to have runs into its pixels and past its end.
std::vector<BYTE> ShortTableFile() {
    std::vector<BYTE> bytes = EightBitFile();
    // Dropping entries 16 to 255 removes 960 bytes, leaving a 2302-byte file whose pixels start at
    // 118.
    bytes.erase(bytes.begin() + 54 + 64, bytes.begin() + 1078);
    Put32(bytes, kFileSizeAt, static_cast<DWORD>(bytes.size()));
    Put32(bytes, kOffBitsAt, 54 + 64);
    Put32(bytes, kClrUsedAt, 16);
    return bytes;
}

// A longer info header of `infoSize` bytes, with 4 more bytes of pixel room.
std::vector<BYTE> LongHeaderFile(DWORD infoSize) {
    // The info size grows while bfOffBits stays at 1078, so less room is left for the table. With
    // 44 bytes the table starts at 58, and (1078 - 58) / 4 = 255 entries fit.
    std::vector<BYTE> bytes = Appended(EightBitFile(), 4);
    Put32(bytes, kFileSizeAt, static_cast<DWORD>(bytes.size()));
    Put32(bytes, kInfoSizeAt, infoSize);
    return bytes;
}

// How a file comes out of LoadBitmapFile: refused, byte for byte as it
// stands, or (8-bit files of other kinds) in the editor's one form.
enum class Outcome { kRefused, kAsItStands, kNormalised };

struct FileCase {
    const char* name;
    std::vector<BYTE> bytes;
    Outcome outcome;
};

// A fresh list is built on each call, each case carrying its own copy of the bytes it was derived
// from.
std::vector<FileCase> FileCases() {
    const std::vector<BYTE> eight = EightBitFile();
    const std::vector<BYTE> tiny = MakeBmp(1, 1, 24);  // 58 bytes
    constexpr Outcome kRefused = Outcome::kRefused;
    constexpr Outcome kAsItStands = Outcome::kAsItStands;
    constexpr Outcome kNormalised = Outcome::kNormalised;
    // Trace of "127 entries": a 1 x 1 8-bit file cut to 566 bytes with bfOffBits 562 leaves (562 -
    // 54) / 4 = 127 entries, and it loads. The same cut with bfOffBits left in place is refused.
    // Likewise, 55 and 57 bytes hold one or three of the 4 bytes the single padded 24-bit row
    // needs.
    return {
        {"valid 8 bit 50x42", eight, kAsItStands},
        {"valid 24 bit 1x1 of 58 bytes", tiny, kAsItStands},
        {"valid 4 bit 3x2", MakeBmp(3, 2, 4), kAsItStands},
        {"valid 1 bit 9x3", MakeBmp(9, 3, 1), kAsItStands},
        {"valid 32 bit 2x2", MakeBmp(2, 2, 32), kAsItStands},
        {"bytes after bfSize", Appended(eight, 10), kAsItStands},

        // 8-bit files that other programs write: the reader brings them into form.
        {"info header of 44 bytes: 255 entries fit before bfOffBits", LongHeaderFile(44), kNormalised},
        {"info header of 42 bytes", LongHeaderFile(42), kNormalised},
        {"info header of 48 bytes: 254 entries fit before bfOffBits", LongHeaderFile(48), kNormalised},
        {"16-entry table with biClrUsed 16", ShortTableFile(), kNormalised},
        {"127 entries before bfOffBits", With32(CutTo(MakeBmp(1, 1, 8), 54 + 512), kOffBitsAt, 54 + 508),
         kNormalised},
        {"bfSize beyond the file", With32(eight, kFileSizeAt, 3263), kNormalised},
        {"bfSize of 4 GB", With32(eight, kFileSizeAt, 0xFFFFFFFFu), kNormalised},
        {"negative height (top-down)", With32(eight, kHeightAt, static_cast<DWORD>(-42)), kNormalised},

        {"54 bytes", CutTo(tiny, 54), kRefused},
        {"55 bytes: length test passes, the row does not fit", CutTo(tiny, 55), kRefused},
        {"57 bytes: last row shorter than its padding", CutTo(tiny, 57), kRefused},
        {"headers cut short", CutTo(eight, 40), kRefused},
        {"colour table cut short", CutTo(MakeBmp(1, 1, 8), 54 + 512), kRefused},
        {"last row one byte short", CutTo(eight, 3261), kRefused},
        {"24 bit with an info header of 12 bytes", With32(tiny, kInfoSizeAt, 12), kRefused},
        {"info header of 12 bytes over a 40-byte one (height 0)", With32(eight, kInfoSizeAt, 12), kRefused},
        {"info header of 36 bytes", With32(eight, kInfoSizeAt, 36), kRefused},
        {"huge info header", With32(eight, kInfoSizeAt, 0xFFFFFFF0u), kRefused},
        {"24 bit, bfSize beyond the file", With32(tiny, kFileSizeAt, 59), kRefused},
        {"bfOffBits past the file", With32(eight, kOffBitsAt, 3263), kRefused},
        {"bfOffBits above bfSize, one row", With32(tiny, kOffBitsAt, 59), kRefused},
        {"bfOffBits leaves too few bytes for the rows", With32(eight, kOffBitsAt, 1078 + 42), kRefused},
        {"bfOffBits inside the headers", With32(eight, kOffBitsAt, 50), kRefused},
        {"height 0", With32(eight, kHeightAt, 0), kRefused},
        {"height too large for the data", With32(eight, kHeightAt, 0x7FFFFFFF), kRefused},
        {"most negative height", With32(eight, kHeightAt, 0x80000000u), kRefused},
        {"24 bit top-down", With32(tiny, kHeightAt, static_cast<DWORD>(-1)), kRefused},
        {"width 0", With32(eight, kWidthAt, 0), kRefused},
        {"negative width", With32(eight, kWidthAt, static_cast<DWORD>(-50)), kRefused},
        {"width wider than a row", With32(eight, kWidthAt, 53), kRefused},
        {"width overflowing 32 bits", With32(eight, kWidthAt, 0x7FFFFFFF), kRefused},
        {"bit count 0", With16(eight, kBitCountAt, 0), kRefused},
        {"bit count 2", With16(eight, kBitCountAt, 2), kRefused},
        {"bit count 48", With16(eight, kBitCountAt, 48), kRefused},
        {"bit count 0xFFFF", With16(eight, kBitCountAt, 0xFFFF), kRefused},
        {"not BM", With16(eight, kTypeAt, 'P' | ('M' << 8)), kRefused},
    };
}

TEST_F(BitmapFileTest, LoadsSoundFilesAndRefusesBrokenOnes) {
    int n = 0;
    for (const FileCase& c : FileCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("case" + std::to_string(n++) + ".bmp", c.bytes);
        // Normalised files are never put to ValidateFileImage in their raw form. Only the loaded
        // result is checked.
        if (c.outcome != Outcome::kNormalised) {
            EXPECT_EQ(ValidateFileImage(c.bytes.data(), static_cast<DWORD>(c.bytes.size())),
                      c.outcome == Outcome::kAsItStands);
        }
        BitmapImage* image = LoadBitmapFile(path.c_str());
        EXPECT_EQ(image != nullptr, c.outcome != Outcome::kRefused);
        if (image == nullptr) {
            continue;
        }
        EXPECT_EQ(image->width, static_cast<LONG>(Get32(c.bytes.data(), kWidthAt)));
        // A top-down file's negative height loads as its absolute value.
        EXPECT_EQ(image->height, std::abs(static_cast<LONG>(Get32(c.bytes.data(), kHeightAt))));
        EXPECT_TRUE(ValidateFileImage(image->fileImage, image->fileSize));
        if (c.outcome == Outcome::kAsItStands) {
            EXPECT_EQ(image->fileSize, Get32(c.bytes.data(), kFileSizeAt));
            // Only bfSize bytes are compared, so the 10 bytes after bfSize in that case are not
            // part of the image.
            EXPECT_EQ(std::vector<BYTE>(image->fileImage, image->fileImage + image->fileSize),
                      std::vector<BYTE>(c.bytes.begin(), c.bytes.begin() + image->fileSize));
        } else {
            // A normalised image has the 40-byte info header and a full 256-entry table, putting
            // its pixels at 14 + 40 + 1024 = 1078.
            EXPECT_EQ(image->pixels, image->fileImage + 1078);
            EXPECT_EQ(image->stride, PaddedRow(image->width, 8));
        }
        FreeBitmap(image);
    }
}

TEST_F(BitmapFileTest, Loaded8BitFileReadsAsItsHeadersSay) {
    const std::vector<BYTE> bytes = EightBitFile();
    BitmapImage* image = LoadBitmapFile(Write("eight.bmp", bytes).c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bitCount, 8u);
    // 50 one-byte pixels padded to a multiple of 4 give 52.
    EXPECT_EQ(image->stride, 52u);
    // Entry 200 of the numbered table is 0x00010101 * 200 = 0x00C8C8C8.
    EXPECT_EQ(GetColor(image, 200), 0x00C8C8C8u);
    EXPECT_EQ(GetPixelIndex(image, 3, 2), bytes[PixelAt(50, 3, 2)]);
    EXPECT_EQ(GetPixelIndex(image, 49, 41), bytes[PixelAt(50, 49, 41)]);
    FreeBitmap(image);
}

TEST_F(BitmapFileTest, ValidationLooksOnlyAtTheBytesItIsGiven) {
    const std::vector<BYTE> bytes = EightBitFile();
    EXPECT_TRUE(ValidateFileImage(bytes.data(), 3262));
    // 3261 bytes leave the last row one byte short; 53 bytes cannot even hold the 54 header bytes.
    EXPECT_FALSE(ValidateFileImage(bytes.data(), 3261));
    EXPECT_FALSE(ValidateFileImage(bytes.data(), 53));
    EXPECT_FALSE(ValidateFileImage(nullptr, 3262));
}

// Validation must not refuse well-made files: the project's own pictures pass.
TEST_F(BitmapFileTest, ThePicturesShippedWithTheProgramLoad) {
    int count = 0;
    // Every .bmp file in the pictures folder is loaded. The expected count of 8 must change
    // whenever a picture is added or removed.
    for (const auto& entry : fs::directory_iterator(fs::path(K2PAL_SOURCE_DIR) / "pictures")) {
        if (entry.path().extension() != ".bmp") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        ++count;
        BitmapImage* image = LoadBitmapFile(entry.path().c_str());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->fileSize, fs::file_size(entry.path()));
        FreeBitmap(image);
    }
    EXPECT_EQ(count, 8);
}

TEST_F(BitmapFileTest, MissingFileGivesNull) {
    EXPECT_EQ(LoadBitmapFile((folder_ / "absent.bmp").c_str()), nullptr);
    // Opening a folder as a bitmap must give null rather than an empty image.
    EXPECT_EQ(LoadBitmapFile(folder_.c_str()), nullptr);  // a folder is no file
}

TEST_F(BitmapFileTest, SaveWritesExactlyTheFileImageOverAnyOldFile) {
    // bfSize 3262, 10 bytes more in the file: only bfSize bytes go back out.
    const std::vector<BYTE> bytes = Appended(EightBitFile(), 10);
    BitmapImage* image = LoadBitmapFile(Write("in.bmp", bytes).c_str());
    ASSERT_NE(image, nullptr);
    SetColor(image, 1, 0x00ABCDEFu);

    // The old file is 5000 bytes of 0x33. A save that did not truncate it would leave that tail
    // behind, and the comparison below would catch it.
    const std::string out = Write("out.bmp", std::vector<BYTE>(5000, 0x33));
    EXPECT_EQ(SaveBitmapFile(out.c_str(), image), SaveOutcome::Saved);
    std::vector<BYTE> expected(bytes.begin(), bytes.begin() + 3262);
    // Entry 1 sits 4 bytes into the table.
    Put32(expected, kColorTableAt + 4, 0x00ABCDEFu);
    EXPECT_EQ(Read(out), expected);
    FreeBitmap(image);

    BitmapImage* again = LoadBitmapFile(out.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetColor(again, 1), 0x00ABCDEFu);
    FreeBitmap(again);
}

TEST_F(BitmapFileTest, SaveThatCannotCreateTheFileReportsFailure) {
    std::vector<BYTE> bytes = MakeBmp(4, 4, 24);
    TestPicture picture(bytes);
    // The parent folder does not exist, so the file cannot be created at all.
    const fs::path target = folder_ / "no-such-folder" / "out.bmp";
    EXPECT_EQ(SaveBitmapFile(target.c_str(), picture.get()), SaveOutcome::NotCreated);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(BitmapFileTest, SaveThatCannotWriteEverythingReportsFailure) {
    // A file size limit makes the write itself fail after the file was created.
    TestPicture picture(EightBitFile());
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By POSIX default, writing past RLIMIT_FSIZE raises SIGXFSZ and ends the process. With the
    // signal ignored, the write fails with an error instead.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 1000 bytes is less than the 3262-byte image, so the file is created but the write falls
    // short.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SaveOutcome result = SaveBitmapFile((folder_ / "big.bmp").c_str(), picture.get());
    // The limit and the signal handler are restored before the check, so a failing expectation
    // cannot leave them in place for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, SaveOutcome::NotWritten);
}

}  // namespace
