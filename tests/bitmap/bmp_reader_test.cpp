// Reading .bmp files from other programs: every kind comes out as the same
// picture in the plain form, and broken files are refused with their reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bitmap/bitmap_image.h"
#include "imaging/bmp_reader.h"
#include "tests/support/bmp_writer.h"

namespace {

using bmp_writer::Bytes;
using bmp_writer::Get32;
using bmp_writer::Layout;
using bmp_writer::Picture;
using bmp_writer::Put32;
namespace fs = std::filesystem;

// Offset of the colour table in the plain form: a 14-byte file header plus a 40-byte info header,
// 14 + 40 = 54.
constexpr std::size_t kTableAt = 54;
// Offset of the pixel rows in the plain form: the table start plus 256 four-byte entries, 54 + 256
// × 4 = 1078, so the plain form always carries a full 256-entry table.
constexpr std::size_t kPixelsAt = 1078;

// Loads a fixture from the source tree; a file that cannot be opened records a failure but still
// returns, giving empty bytes for the reader to refuse.
Bytes ReadFixture(const std::string& name) {
    const fs::path path = fs::path(K2PAL_SOURCE_DIR) / "tests/bitmap/fixtures" / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the reader gave, flattened for the tables below: the picture on
// success, the reason alone on refusal.
struct Outcome {
    // The normalised file the reader returned; empty on refusal.
    Bytes fileImage;
    // Number of colour-table entries the input file held, as the reader reports it; stays 0 on
    // refusal.
    std::uint32_t tableEntries = 0;
    int bitCount = 0;
    // The reader's reason; empty exactly when the read succeeded, which is what the checks below
    // take as success.
    std::string error;
};

// Runs ReadBmpFile over the whole byte vector and moves the picture out, so tests compare plain
// values instead of the Result.
Outcome Read(const Bytes& bytes) {
    Result<BmpPicture> read = ReadBmpFile(std::span<const BYTE>(bytes.data(), bytes.size()));
    if (!read) {
        // A refusal with an empty reason would look like success in Outcome, so it is caught here.
        EXPECT_FALSE(read.reason().empty());
        return {{}, 0, 0, read.reason()};
    }
    return {std::move(read->fileImage), read->tableEntries, read->bitCount, {}};
}

// The plain-form file the reader must give for `picture`, built independently
// of the reader: the one every fixture kind is compared against.
void ExpectSamePicture(const Outcome& read, const Picture& picture) {
    // ASSERT returns from this helper on a refusal, so the byte checks below never index an empty
    // image.
    ASSERT_EQ(read.error, "");
    const Bytes plain = bmp_writer::EncodePlain(picture);
    const Bytes& image = read.fileImage;
    // Equal sizes guard the slices below, which index both files at the same offsets.
    ASSERT_EQ(image.size(), plain.size());
    // bfSize at offset 2 must give the image's own length, even for inputs whose bfSize was zero
    // or wrong.
    EXPECT_EQ(Get32(image, 2), image.size()) << "bfSize";
    EXPECT_EQ(Get32(image, 10), kPixelsAt) << "bfOffBits";
    EXPECT_EQ(Get32(image, 14), 40u) << "biSize";
    EXPECT_EQ(Get32(image, 18), static_cast<std::uint32_t>(picture.width));
    EXPECT_EQ(Get32(image, 22), static_cast<std::uint32_t>(picture.height)) << "bottom-up";
    // The low byte of biBitCount, at offset 28, must say 8 bits per pixel.
    EXPECT_EQ(image[28], 8);
    EXPECT_EQ(Get32(image, 30), 0u) << "uncompressed";
    // The table region is compared as a whole, so entries past a short table must match whatever
    // EncodePlain puts there.
    EXPECT_EQ(Bytes(image.begin() + kTableAt, image.begin() + kPixelsAt),
              Bytes(plain.begin() + kTableAt, plain.begin() + kPixelsAt))
        << "colour table";
    // Pixel for pixel, row by row, so a failure names the row.
    const std::size_t stride = bmp_writer::Stride(picture.width);
    // Only the first `width` bytes of each stored row are compared, so row padding up to the
    // stride is not checked; row y counts from the bottom, as the plain form is bottom-up.
    for (int y = 0; y < picture.height; ++y) {
        const std::size_t at = kPixelsAt + static_cast<std::size_t>(y) * stride;
        EXPECT_EQ(Bytes(image.begin() + at, image.begin() + at + picture.width),
                  Bytes(plain.begin() + at, plain.begin() + at + picture.width))
            << "stored row " << y;
    }
}

// Every fixture holds the test picture; `entries` is the table the file holds.
struct KindCase {
    // Fixture name under tests/bitmap/fixtures.
    const char* file;
    // Table length the fixture holds, expected back as tableEntries; 256 is a full table.
    std::uint32_t entries;
};

// Core headers, longer info headers, gaps before the pixels, top-down rows, RLE8 and wrong bfSize
// values must all decode to the same TestPicture in the one plain form.
TEST(BmpReader, EveryKindOfFileGivesThePictureInThePlainForm) {
    const KindCase cases[] = {
        {"plain.bmp", 256},
        {"short_table.bmp", 16},
        {"core_header.bmp", 16},
        {"core_header_full_table.bmp", 256},
        {"header_52.bmp", 16},
        {"header_56.bmp", 16},
        {"header_64.bmp", 16},
        {"header_108.bmp", 16},
        {"header_124.bmp", 16},
        {"gap.bmp", 256},
        {"short_table_gap.bmp", 16},
        {"top_down.bmp", 256},
        {"rle8.bmp", 16},
        {"rle8_full_table.bmp", 256},
        {"bfsize_zero.bmp", 256},
        {"bfsize_wrong.bmp", 16},
        {"mixed.bmp", 16},
    };
    const Picture picture = bmp_writer::TestPicture();
    for (const KindCase& c : cases) {
        // Every failure inside Read and ExpectSamePicture is tagged with the fixture's name.
        SCOPED_TRACE(c.file);
        const Outcome read = Read(ReadFixture(c.file));
        ExpectSamePicture(read, picture);
        EXPECT_EQ(read.bitCount, 8);
        EXPECT_EQ(read.tableEntries, c.entries);
        // A short table is recorded as the colours used; a full one as 0.
        if (!read.fileImage.empty()) {
            // Guarded because a refused read leaves the image empty and offset 46 would lie past
            // it. Example: core_header.bmp holds 16 entries, so biClrUsed must be 16;
            // core_header_full_table.bmp holds 256, recorded as 0.
            EXPECT_EQ(Get32(read.fileImage, 46), c.entries < 256 ? c.entries : 0u);
        }
    }
}

// Built-in pictures and most files: taken byte for byte, as they always were.
TEST(BmpReader, PlainFilesComeOutByteForByte) {
    // plain.bmp is already in the normalised form, so the reader must return it unchanged.
    const Bytes plain = ReadFixture("plain.bmp");
    EXPECT_EQ(Read(plain).fileImage, plain);
    // Pictures kept under pictures/ must also pass through untouched, so they load exactly as
    // stored.
    for (const char* name : {"default_scene.bmp", "human_sample.bmp", "peon_sheet.bmp", "swatch.bmp"}) {
        SCOPED_TRACE(name);
        std::ifstream in(fs::path(K2PAL_SOURCE_DIR) / "pictures" / name, std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // An unopened stream yields no bytes, and nothing up to the headers plus a full table can
        // be a plain-form picture, so this catches a missing file.
        ASSERT_GT(bytes.size(), kPixelsAt);
        EXPECT_EQ(Read(bytes).fileImage, bytes);
    }
}

// One, two and 255 entries: the smallest tables and the largest short one.
TEST(BmpReader, ShortTablesKeepTheirOwnEntriesAndZeroTheRest) {
    for (std::uint32_t entries : {1u, 2u, 255u}) {
        SCOPED_TRACE(entries);
        Picture picture = bmp_writer::TestPicture();
        picture.table.resize(entries);
        for (std::uint32_t i = 0; i < entries; ++i) {
            // Each entry gets a distinct colour and a non-zero fourth byte, so the comparison
            // shows the reserved byte is copied rather than cleared.
            picture.table[i] = 0x40000000u | (i * 0x010203u);  // reserved byte carried along
        }
        // Pixels are folded into range so every index names an existing entry; with one entry
        // every pixel becomes 0.
        for (std::uint8_t& p : picture.pixels) {
            p = static_cast<std::uint8_t>(p % entries);
        }
        // biClrUsed gives the file its short table length.
        const Outcome read = Read(bmp_writer::Encode(picture, Layout{.clrUsed = entries}));
        ExpectSamePicture(read, picture);
        EXPECT_EQ(read.tableEntries, entries);
    }
}

// The table's length: 256 entries where they lie before bfOffBits, whatever
// biClrUsed says; otherwise biClrUsed entries (0 meaning 256), never more
// than lie before bfOffBits. Pixels always start at bfOffBits.
TEST(BmpReader, TheColourTableEndsWhereTheRulesSay) {
    // One layout of table, biClrUsed and bfOffBits, with the entry count the reader must take from
    // it.
    struct Case {
        const char* name;
        std::uint32_t entriesWritten;
        std::uint32_t clrUsed;
        int offBitsShift;  // bfOffBits moved from the end of the written table
        // Entries the reader must take, also expected in biClrUsed when below 256.
        std::uint32_t entriesRead;
    };
    // If 16 entries end at bfOffBits, a shift of -1 leaves 63 bytes, so only 15 whole entries lie
    // before it. With 256 entries and the same shift, 255 whole entries lie there, the full-table
    // rule no longer applies and biClrUsed decides: 16, or 0 meaning 256 but capped at the 255
    // present.
    const Case cases[] = {
        {"16 entries ending exactly at bfOffBits", 16, 16, 0, 16},
        {"16 entries, bfOffBits one byte into the last", 16, 16, -1, 15},
        {"16 entries, one byte of gap", 16, 16, 1, 16},
        {"16 entries, biClrUsed 0", 16, 0, 0, 16},
        {"16 entries, biClrUsed 300", 16, 300, 0, 16},
        {"biClrUsed 20 takes 4 entries of the gap", 16, 20, 4 * 4, 20},
        {"256 entries, biClrUsed 16: all 256", 256, 16, 0, 256},
        {"256 entries, bfOffBits one byte into the last: biClrUsed 16", 256, 16, -1, 16},
        {"256 entries, bfOffBits one byte into the last: biClrUsed 0", 256, 0, -1, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture = bmp_writer::TestPicture();
        // Cuts the table to the written count, or grows it with one filler colour.
        picture.table.resize(c.entriesWritten, 0x00123456u);
        Bytes bytes = bmp_writer::Encode(picture, Layout{.clrUsed = c.clrUsed});
        // bfOffBits as Encode wrote it, taken as the end of the written table.
        const std::uint32_t offBits = Get32(bytes, 10);
        // Move the pixels (and the file's end) with bfOffBits.
        const std::uint32_t moved = static_cast<std::uint32_t>(static_cast<int>(offBits) + c.offBitsShift);
        // The encoded rows, kept to be put back after the new bfOffBits.
        Bytes rows(bytes.begin() + offBits, bytes.end());
        bytes.resize(offBits);
        // Growing pads the gap with 0x77 bytes; when `moved` is smaller this cuts the end of the
        // table instead, and the fill is unused.
        bytes.resize(moved, 0x77);
        bytes.insert(bytes.end(), rows.begin(), rows.end());
        // The header now points at the rows' new place.
        Put32(bytes, 10, moved);

        const Outcome read = Read(bytes);
        // Every case is a valid file; only the table length varies.
        ASSERT_EQ(read.error, "");
        EXPECT_EQ(read.tableEntries, c.entriesRead);
        EXPECT_EQ(Get32(read.fileImage, 46), c.entriesRead < 256 ? c.entriesRead : 0u) << "biClrUsed";
        // Entries read from the gap are made of 0x77 bytes, so the expected table gains a
        // 0x77777777 for each; cases that read fewer entries than written drop the rest.
        picture.table.resize(c.entriesRead, 0x77777777u);  // entries read from the gap
        ExpectSamePicture(read, picture);
    }
}

// A file one byte shorter than its last row needs is refused, in both row orders.
TEST(BmpReader, TheLastRowMustEndInsideTheFile) {
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        const Picture picture = bmp_writer::TestPicture();
        // The exact-length file must first read back as the test picture, so the refusal below
        // comes only from the missing byte.
        const Bytes exact = bmp_writer::Encode(picture, Layout{.clrUsed = 16, .topDown = topDown, .bfSize = 0});
        ExpectSamePicture(Read(exact), picture);
        const Bytes oneShort(exact.begin(), exact.end() - 1);
        const Outcome read = Read(oneShort);
        // rfind from position 0 can only match at the start, so this checks the reason begins with
        // "truncated".
        EXPECT_EQ(read.error.rfind("truncated", 0), 0u) << read.error;
        EXPECT_TRUE(read.fileImage.empty());
    }
}

// Hand-made RLE8 data over a picture of `width` by `height` (bottom-up).
struct RleCase {
    // Case label for SCOPED_TRACE.
    const char* name;
    // Width written into the header.
    int width;
    // Height written into the header, positive for bottom-up.
    int height;
    // The RLE8 stream placed straight after the full 256-entry table.
    Bytes data;
    std::vector<Bytes> rows;  // stored rows from the bottom, `width` each; empty when refused
    // Exact reason expected for a refused case; nullptr when the data must decode.
    const char* error;
};

// Builds an RLE8 file from Blank's headers and table, with whatever followed the table replaced by
// `data`.
Bytes Rle8File(int width, int height, const Bytes& data) {
    Bytes bytes = bmp_writer::Blank(width, height, 8);
    // Drops everything past the table, so the compressed data starts at kPixelsAt.
    bytes.resize(kPixelsAt);
    Put32(bytes, 30, 1);  // BI_RLE8
    bytes.insert(bytes.end(), data.begin(), data.end());
    // bfSize is rewritten to the final length once the data is appended.
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// In RLE8 a pair (n, c) with n > 0 repeats index c n times; a first byte of 0 is an escape: 0 ends
// the line, 1 ends the picture, 2 moves by the next two bytes, and 3 to 255 start an absolute run
// padded to an even length. Cases with a null error must decode to `rows`; the others must give
// exactly their reason.
std::vector<RleCase> RleCases() {
    // A row of four pixels the data never reaches, left 0.
    const Bytes zeros4(4, 0);
    return {
        // Encoded runs, an absolute run with its padding, a delta, an end of line.
        {"every escape",
         20,
         3,
         {0x03, 0x04, 0x05, 0x06, 0x00, 0x03, 0x45, 0x56, 0x67, 0x00, 0x02, 0x78, 0x00, 0x02, 0x05, 0x01,
          0x02, 0x78, 0x00, 0x00, 0x09, 0x1E, 0x00, 0x01},
         {{4, 4, 4, 6, 6, 6, 6, 6, 0x45, 0x56, 0x67, 0x78, 0x78, 0, 0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x78, 0x78},
          {0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
         nullptr},
        {"absolute run of even length has no padding", 4, 1, {0x00, 0x04, 1, 2, 3, 4, 0x00, 0x01}, {{1, 2, 3, 4}},
         nullptr},
        {"bytes after the end of the picture are ignored", 4, 1, {0x02, 9, 0x00, 0x01, 0x05, 0x07}, {{9, 9, 0, 0}},
         nullptr},
        {"end of line after the last row", 4, 1, {0x04, 3, 0x00, 0x00, 0x00, 0x01}, {{3, 3, 3, 3}}, nullptr},
        {"delta to the very end of the picture", 4, 2, {0x00, 0x02, 4, 2, 0x00, 0x01}, {zeros4, zeros4}, nullptr},
        {"run exactly to the end of its row", 4, 2, {0x04, 7, 0x00, 0x00, 0x04, 8, 0x00, 0x01},
         {{7, 7, 7, 7}, {8, 8, 8, 8}}, nullptr},
        {"absolute run exactly to the end of its row", 3, 1, {0x00, 0x03, 1, 2, 3, 0, 0x00, 0x01}, {{1, 2, 3}},
         nullptr},

        // A run past its row's end is cut there (ImageMagick encodes the
        // row's padding as part of the last run); the next row is untouched.
        {"run one pixel past its row", 4, 2, {0x05, 7, 0x00, 0x01}, {{7, 7, 7, 7}, zeros4}, nullptr},
        {"second run one pixel past its row", 4, 2, {0x02, 7, 0x03, 7, 0x00, 0x01}, {{7, 7, 7, 7}, zeros4},
         nullptr},
        {"absolute run one pixel past its row", 3, 1, {0x00, 0x04, 1, 2, 3, 4, 0x00, 0x01}, {{1, 2, 3}}, nullptr},
        {"padding as a run, then the end of line", 3, 2, {0x04, 7, 0x00, 0x00, 0x02, 8, 0x00, 0x01},
         {{7, 7, 7}, {8, 8, 0}}, nullptr},
        {"runs after the row is full are dropped", 2, 2, {0x03, 7, 0x02, 9, 0x00, 0x03, 1, 2, 3, 0, 0x00, 0x00,
                                                          0x01, 8, 0x00, 0x01},
         {{7, 7}, {8, 0}}, nullptr},
        {"the longest run past a row of one", 1, 1, {0xFF, 5, 0x00, 0xFF, 0x00, 0x01}, {}, "RLE8 data ends early"},
        {"the longest runs cut to a row of one", 1, 1,
         [] {
             // Row of one: the run of 255 fives is cut to one pixel, and the absolute run of 255
             // needs 255 bytes plus one padding byte, 256 sixes in all, before the end of picture.
             // The previous case stops after that run's header and so ends early.
             Bytes data = {0xFF, 5, 0x00, 0xFF};
             data.resize(data.size() + 256, 6);
             data.insert(data.end(), {0x00, 0x01});
             return data;
         }(),
         {{5}}, nullptr},
        {"run past the end of the last row", 2, 1, {0x03, 4, 0x00, 0x01}, {{4, 4}}, nullptr},
        {"run after the last row", 4, 1, {0x00, 0x00, 0x01, 9, 0x00, 0x01}, {},
         "RLE8 run past the end of the picture"},
        {"absolute run after the last row", 4, 1, {0x00, 0x02, 0, 1, 0x00, 0x03, 1, 2, 3, 0, 0x00, 0x01}, {},
         "RLE8 run past the end of the picture"},
        {"delta past the right edge", 4, 2, {0x00, 0x02, 5, 0, 0x00, 0x01}, {}, "RLE8 delta past the picture"},
        {"delta past the top", 4, 2, {0x00, 0x02, 0, 3, 0x00, 0x01}, {}, "RLE8 delta past the picture"},
        {"no end of picture", 4, 1, {0x04, 1}, {}, "RLE8 data ends early"},
        {"no data at all", 4, 1, {}, {}, "RLE8 data ends early"},
        {"ends inside a pair", 4, 1, {0x04}, {}, "RLE8 data ends early"},
        {"ends inside a delta", 4, 2, {0x00, 0x02, 1}, {}, "RLE8 data ends early"},
        {"ends inside an absolute run", 4, 1, {0x00, 0x03, 1, 2}, {}, "RLE8 data ends early"},
        {"ends at the padding of an absolute run", 4, 1, {0x00, 0x03, 1, 2, 3}, {}, "RLE8 data ends early"},
    };
}

// Refused cases must give exactly their reason and no image; decoded ones are checked row by row
// in the plain form.
TEST(BmpReader, Rle8DataDecodesOrIsRefused) {
    for (const RleCase& c : RleCases()) {
        SCOPED_TRACE(c.name);
        const Outcome read = Read(Rle8File(c.width, c.height, c.data));
        if (c.error != nullptr) {
            EXPECT_EQ(read.error, c.error);
            EXPECT_TRUE(read.fileImage.empty());
            continue;
        }
        ASSERT_EQ(read.error, "");
        const std::size_t stride = bmp_writer::Stride(c.width);
        // The decoded picture is written uncompressed after a full table, so its size follows from
        // width and height alone.
        ASSERT_EQ(read.fileImage.size(), kPixelsAt + stride * static_cast<std::size_t>(c.height));
        for (int y = 0; y < c.height; ++y) {
            // Stored row y counts from the bottom, the order of `rows`.
            const auto row = read.fileImage.begin() + static_cast<std::ptrdiff_t>(kPixelsAt + y * stride);
            EXPECT_EQ(Bytes(row, row + c.width), c.rows[static_cast<std::size_t>(y)]) << "stored row " << y;
        }
    }
}

// A top-down RLE8 file is unusual but unambiguous: its rows are flipped too.
TEST(BmpReader, TopDownRle8RowsAreFlipped) {
    // A run of four 1s, an end of line, a run of four 2s, then the end of the picture.
    Bytes bytes = Rle8File(4, 2, {0x04, 1, 0x00, 0x00, 0x04, 2, 0x00, 0x01});
    // A negative height marks top-down rows, so the row of 1s is the top one.
    Put32(bytes, 22, static_cast<std::uint32_t>(-2));
    const Outcome read = Read(bytes);
    ASSERT_EQ(read.error, "");
    // Width 4 needs no padding, so the bottom row of 2s and the top row of 1s lie back to back.
    EXPECT_EQ(Bytes(read.fileImage.begin() + kPixelsAt, read.fileImage.end()), (Bytes{2, 2, 2, 2, 1, 1, 1, 1}));
}

// Returns a copy with a 32-bit value written at `at`, leaving the source whole so one fixture can
// yield many variants.
Bytes With32(Bytes bytes, std::size_t at, std::uint32_t value) {
    Put32(bytes, at, value);
    return bytes;
}

// The fixture's RLE8 rows read as one pixel narrower: every row's last pixel
// falls off the end, nothing else moves.
TEST(BmpReader, Rle8RowsOfANarrowerPictureAreCut) {
    const Picture picture = bmp_writer::TestPicture();
    // Offset 18 is biWidth; one less makes each encoded row a pixel too long for its row.
    const Outcome read = Read(With32(ReadFixture("rle8.bmp"), 18, static_cast<std::uint32_t>(picture.width - 1)));
    ASSERT_EQ(read.error, "");
    Picture narrower = picture;
    // Expected picture: the same rows with the last column dropped.
    narrower.width = picture.width - 1;
    narrower.pixels.clear();
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < narrower.width; ++x) {
            narrower.pixels.push_back(picture.At(x, y));
        }
    }
    ExpectSamePicture(read, narrower);
}

// The first `length` bytes of `bytes`; `length` must not exceed its size.
Bytes Cut(const Bytes& bytes, std::size_t length) { return Bytes(bytes.begin(), bytes.begin() + length); }

// LoadBitmapFile uses a file in the one form where it lies: that must be
// exactly when the reader would give it back byte for byte.
TEST(BmpReader, TheNormalFormIsKnownExactlyWhenTheReaderKeepsTheBytes) {
    // Every .bmp fixture, then edited copies of plain.bmp.
    std::vector<std::pair<std::string, Bytes>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(K2PAL_SOURCE_DIR) / "tests/bitmap/fixtures")) {
        if (entry.path().extension() == ".bmp") {
            files.emplace_back(entry.path().filename().string(), ReadFixture(entry.path().filename().string()));
        }
    }
    const Bytes plain = ReadFixture("plain.bmp");
    // Single edits of plain.bmp: biClrUsed at 46, bfSize at 2, a trailing byte, biPlanes at 26 and
    // biSizeImage at 34; for each, the check and the reader must agree.
    files.emplace_back("clrUsed 256", With32(plain, 46, 256));
    files.emplace_back("clrUsed 255", With32(plain, 46, 255));
    files.emplace_back("bfSize one more", With32(plain, 2, static_cast<std::uint32_t>(plain.size() + 1)));
    files.emplace_back("a byte past the rows", [&] { Bytes longer = plain; longer.push_back(0); return longer; }());
    files.emplace_back("planes 3", [&] { Bytes odd = plain; odd[26] = 3; return odd; }());
    files.emplace_back("image size 0", With32(plain, 34, 0));
    // With six edited copies added, this holds only if the folder was found and held at least
    // fifteen .bmp files.
    ASSERT_GT(files.size(), 20u);
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const Outcome read = Read(bytes);
        // IsNormalEightBitFile must answer true exactly when the reader succeeds and returns the
        // input unchanged.
        EXPECT_EQ(IsNormalEightBitFile(bytes), read.error.empty() && read.fileImage == bytes);
    }
    EXPECT_TRUE(IsNormalEightBitFile(plain));
}

// bfOffBits 50 lies inside the 54 bytes of headers, and 54 leaves no byte for a table; each case
// must give exactly its reason.
TEST(BmpReader, BrokenFilesAreRefusedWithTheirReason) {
    const Bytes plain = ReadFixture("plain.bmp");
    const Bytes rle = ReadFixture("rle8.bmp");
    const Bytes core = ReadFixture("core_header.bmp");
    struct Case {
        const char* name;
        Bytes bytes;
        std::string error;
    };
    // "rows cut" drops 30 bytes, so the 216 bytes the rows need become 186; 16384 × 16384 is
    // exactly 2^28 bytes, so one more row exceeds 256 MiB; "colour table cut" stops one byte short
    // of 256 four-byte entries, and the core case one byte short of 16 three-byte entries after 26
    // bytes of headers.
    const Case cases[] = {
        {"empty", {}, "truncated file header"},
        {"not BM", With32(plain, 0, 0x4D50), "not a BMP file (no \"BM\")"},
        {"file header cut", Cut(plain, 13), "truncated file header"},
        {"info header cut", Cut(plain, 53), "truncated info header"},
        {"core header cut", Cut(core, 25), "truncated info header"},
        {"info header of 20 bytes", With32(plain, 14, 20), "info header of 20 bytes not supported"},
        {"info header longer than the file", With32(plain, 14, 5000), "truncated info header"},
        {"RLE4 in an 8-bit file", With32(plain, 30, 2), "compression 2 not supported"},
        {"bit fields in an 8-bit file", With32(plain, 30, 3), "compression 3 not supported"},
        {"width 0", With32(plain, 18, 0), "width 0 not supported"},
        {"negative width", With32(plain, 18, 0xFFFFFFF0u), "width -16 not supported"},
        {"height 0", With32(plain, 22, 0), "height 0 not supported"},
        {"RLE8 picture over 256 MiB", With32(With32(rle, 18, 16384), 22, 16385),
         "picture too large to hold (16384 x 16385)"},
        {"top-down picture over 256 MiB", With32(With32(plain, 18, 65536), 22, 0x80000000u),
         "picture too large to hold (65536 x 2147483648)"},
        {"bfOffBits inside the headers", With32(plain, 10, 50), "bfOffBits 50 points into the headers"},
        {"no room for a colour table", With32(plain, 10, 54), "no colour table"},
        {"colour table cut", Cut(plain, 54 + 1023), "truncated colour table"},
        {"core colour table cut", Cut(core, 26 + 47), "truncated colour table"},
        {"pixels start past the end", With32(rle, 10, static_cast<std::uint32_t>(rle.size() + 1)),
         "truncated: the pixels start past the end of the file"},
        {"rows cut", Cut(plain, plain.size() - 30), "truncated: the rows need 216 bytes, the file holds 186"},
        {"RLE8 cut", Cut(rle, rle.size() - 1), "RLE8 data ends early"},
        {"RLE8 one row lower", With32(rle, 22, 8), "RLE8 run past the end of the picture"},
        {"2 bits per pixel", With32(plain, 28, 2), "2 bits per pixel not supported"},
        {"24 bits, rows shorter than the width", With32(plain, 28, 24), "rows shorter than the width"},
        {"24 bits, rows cut", Cut(With32(plain, 28, 24), 1000), "truncated: bfSize is past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome read = Read(c.bytes);
        EXPECT_EQ(read.error, c.error);
        EXPECT_TRUE(read.fileImage.empty());
        // Outcome keeps its default on refusal, so a failed read never reports a table length.
        EXPECT_EQ(read.tableEntries, 0u);
    }
}

// Reading only the palette needs the headers and the colour table: a fault
// in the pixels refuses the picture, never its palette.
TEST(BmpReader, PaletteReadsNeedOnlyHeadersAndTable) {
    const Bytes plain = ReadFixture("plain.bmp");
    const Bytes rle = ReadFixture("rle8.bmp");
    struct Case {
        const char* name;
        Bytes bytes;
        // Refers to the test's local plain or rle, which outlive the case array.
        const Bytes& sound;  // the file before the fault
        const char* pictureError;
    };
    // "no pixels at all" ends exactly at kPixelsAt, so the table is whole and the rows hold 0 of
    // their 216 bytes.
    const Case cases[] = {
        {"rows cut", Cut(plain, plain.size() - 1), plain, "truncated: the rows need 216 bytes, the file holds 215"},
        {"no pixels at all", Cut(plain, kPixelsAt), plain, "truncated: the rows need 216 bytes, the file holds 0"},
        {"pixels start past the end", With32(plain, 10, static_cast<std::uint32_t>(plain.size() + 1)), plain,
         "truncated: the pixels start past the end of the file"},
        {"RLE8 cut", Cut(rle, rle.size() - 1), rle, "RLE8 data ends early"},
        {"RLE8 one row lower", With32(rle, 22, 8), rle, "RLE8 run past the end of the picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.bytes).error, c.pictureError);
        // The palette read must succeed on the same broken file.
        const Result<BmpColorTable> table = ReadBmpColorTable(c.bytes);
        ASSERT_TRUE(table.ok()) << table.reason();
        EXPECT_EQ(table->bitCount, 8);
        const Outcome whole = Read(c.sound);
        // The palette must have as many entries as the reader found in the sound file.
        ASSERT_EQ(table->colors.size(), whole.tableEntries);
        for (std::size_t i = 0; i < table->colors.size(); ++i) {
            // Each colour equals the 32-bit entry at the same index of the sound file's normalised
            // table.
            EXPECT_EQ(table->colors[i], Get32(whole.fileImage, kTableAt + 4 * i)) << "entry " << i;
        }
    }
    // A fault in the headers or the table still refuses the palette.
    EXPECT_EQ(ReadBmpColorTable(Cut(plain, kPixelsAt - 1)).reason(), "truncated colour table");
    // Offset 30 is biCompression; value 2 is refused for the palette as for the picture.
    EXPECT_EQ(ReadBmpColorTable(With32(plain, 30, 2)).reason(), "compression 2 not supported");
}

// Other depths load as they always have, and are refused later for their depth.
TEST(BmpReader, OtherDepthsComeBackAsTheyStand) {
    // A 4 by 2 picture at 24 bits per pixel.
    Bytes deep = bmp_writer::Blank(4, 2, 24);
    deep.push_back(0x99);  // a byte past bfSize stays too
    const Outcome read = Read(deep);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.bitCount, 24);
    // No table is reported at this depth.
    EXPECT_EQ(read.tableEntries, 0u);
    // The bytes come back unchanged, the extra one included.
    EXPECT_EQ(read.fileImage, deep);
}

// The record is the normalised picture; a refusal gives the reader's reason
// to the caller, and LoadBitmapFile only its null.
TEST(BmpReader, ReadBitmapFileUsesTheReaderAndGivesTheReason) {
    // A random suffix keeps separate runs from sharing the folder.
    const fs::path folder = fs::temp_directory_path() / ("k2pal-reader-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    // Writes `bytes` into the folder and returns the path for the C-string calls.
    const auto write = [&](const char* name, const Bytes& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (folder / name).string();
    };

    const std::string good = write("rle.bmp", ReadFixture("rle8.bmp"));
    // LoadBitmapFile must hold the RLE8 fixture as the normalised picture.
    BitmapImage* image = LoadBitmapFile(good.c_str());
    ASSERT_NE(image, nullptr);
    const Picture picture = bmp_writer::TestPicture();
    EXPECT_EQ(image->width, picture.width);
    EXPECT_EQ(image->height, picture.height);
    // The 16-entry table is recorded in biClrUsed.
    EXPECT_EQ(image->infoHeader->biClrUsed, 16u);
    EXPECT_EQ(GetColor(image, 15), picture.table[15]);
    // Index 16 lies past the file's table and reads as 0.
    EXPECT_EQ(GetColor(image, 16), 0u);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // ASSERT stops at the first wrong pixel instead of reporting every one.
            ASSERT_EQ(GetPixelIndex(image, x, y), picture.At(x, y)) << x << ", " << y;
        }
    }
    FreeBitmap(image);

    const std::string bad = write("bad.bmp", With32(ReadFixture("rle8.bmp"), 22, 8));
    // Height 8 makes the RLE8 data run past the picture; ReadBitmapFile passes the reader's reason
    // through.
    const Result<BitmapImage*> refused = ReadBitmapFile(bad.c_str());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.reason(), "RLE8 run past the end of the picture");
    // LoadBitmapFile gives only null for the same file.
    EXPECT_EQ(LoadBitmapFile(bad.c_str()), nullptr);
    // A missing file gets its own reason.
    const Result<BitmapImage*> absent = ReadBitmapFile((folder / "absent.bmp").string().c_str());
    ASSERT_FALSE(absent.ok());
    EXPECT_EQ(absent.reason(), "cannot open the file");
    // An empty file is reported as "empty file", not as the reader's "truncated file header" for
    // no bytes.
    const Result<BitmapImage*> empty = ReadBitmapFile(write("empty.bmp", {}).c_str());
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.reason(), "empty file");
    // Removes the folder and everything written in it.
    fs::remove_all(folder);
}

}  // namespace
