// Every picture reader against files that other programs wrote: ImageMagick
// and Pillow (tests/imaging/fixtures/pictures, from the project's own
// pictures) and ImageMagick's RLE8 BMPs at odd widths
// (tests/imaging/fixtures/im-rle8). Each decodes to what ImageMagick decodes
// it to, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/palette_formats.h"
#include "imaging/bmp_reader.h"
#include "imaging/decoded_picture.h"
#include "tests/imaging/reference_pictures.h"

namespace {

namespace fs = std::filesystem;
using reference_pictures::Bytes;
using reference_pictures::Reference;

constexpr std::uint64_t kLimit = std::uint64_t{256} << 20;

fs::path FixtureFolder(const char* name) { return fs::path(K2PAL_SOURCE_DIR) / "tests/imaging/fixtures" / name; }

// The pictures of a fixture folder, each with the reference beside it.
std::vector<fs::path> PicturesIn(const fs::path& folder) {
    std::vector<fs::path> pictures;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".bmp" || ext == ".png") {
            pictures.push_back(entry.path());
        }
    }
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

// Where our decoding departs from ImageMagick's on purpose.
struct Departure {
    const char* file;
    int tolerance;      // each channel within this of the reference
    bool opaqueByRule;  // no alpha mask in the header: opaque, whatever the reference's alpha
};

// 16 bits a channel: we round v * 255 / 65535 to the nearest; ImageMagick
// 6.9.11 gives one less for some values of the greyscale file (it does not
// round). A 32-bit BMP with a 40-byte header has no alpha mask, so its
// fourth byte is not alpha; ImageMagick takes it as alpha.
constexpr Departure kDepartures[] = {
    {"im_g16.png", 1, false},
    {"im_rgb16.png", 1, false},
    {"im_rgba16.png", 1, false},
    {"pil_g16.png", 1, false},
    {"pil_bmp32.bmp", 0, true},
};

Departure DepartureOf(const fs::path& file) {
    for (const Departure& d : kDepartures) {
        if (file.filename() == d.file) {
            return d;
        }
    }
    return {"", 0, false};
}

// Pixels that differ from the reference more than the departure allows,
// the first few named.
int CountDifferences(const DecodedPicture& picture, const Reference& ref, const Departure& departure,
                     std::string* first) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < ref.rgba.size(); i += 4) {
        bool same = true;
        for (std::size_t c = 0; c < 4; ++c) {
            const int expected = departure.opaqueByRule && c == 3 ? 255 : ref.rgba[i + c];
            same = same && std::abs(picture.rgba[i + c] - expected) <= departure.tolerance;
        }
        if (!same && ++count <= 3) {
            char text[120];
            std::snprintf(text, sizeof text, " pixel %zu: %02x%02x%02x%02x, reference %02x%02x%02x%02x;", i / 4,
                          picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3],
                          ref.rgba[i], ref.rgba[i + 1], ref.rgba[i + 2], ref.rgba[i + 3]);
            *first += text;
        }
    }
    return count;
}

// An indexed picture's colours are its table's colours at its indices.
void ExpectIndicesMatchColours(const DecodedPicture& picture) {
    ASSERT_EQ(picture.indices.size(), static_cast<std::size_t>(picture.width) * picture.height);
    for (std::size_t i = 0; i < picture.indices.size(); ++i) {
        ASSERT_LT(picture.indices[i], picture.colorTable.size()) << "pixel " << i;
        const std::uint32_t c = picture.colorTable[picture.indices[i]];
        ASSERT_EQ(picture.rgba[4 * i], (c >> 16) & 0xFF) << "pixel " << i;
        ASSERT_EQ(picture.rgba[4 * i + 1], (c >> 8) & 0xFF) << "pixel " << i;
        ASSERT_EQ(picture.rgba[4 * i + 2], c & 0xFF) << "pixel " << i;
    }
}

// Pictures with a colour table: the indexed PNGs (_p1 .. _p8) and the BMPs
// of 8 bits or fewer.
bool HasColourTable(const fs::path& file) {
    const std::string name = file.filename().string();
    for (const char* mark : {"_p1.", "_p2.", "_p4.", "_p8.", "_p8_", "_bmp1.", "_bmp4.", "_bmp8.", "_bmp8_", "bmp3_w", "bmp_w"}) {
        if (name.find(mark) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void ExpectDecodesToReference(const fs::path& file, const fs::path& referenceFile) {
    SCOPED_TRACE(file.filename().string());
    const Bytes bytes = reference_pictures::ReadAll(file);
    const Reference ref = reference_pictures::Parse(reference_pictures::ReadAll(referenceFile));
    ASSERT_EQ(ref.error, "") << referenceFile;
    const Result<DecodedPicture> read = ReadPicture(bytes, kLimit);
    ASSERT_TRUE(read.ok()) << read.reason();
    ASSERT_EQ(read->width, ref.width);
    ASSERT_EQ(read->height, ref.height);
    ASSERT_EQ(read->rgba.size(), ref.rgba.size());
    std::string first;
    EXPECT_EQ(CountDifferences(*read, ref, DepartureOf(file), &first), 0) << first;
    EXPECT_EQ(read->HasIndices(), HasColourTable(file));
    if (read->HasIndices()) {
        ExpectIndicesMatchColours(*read);
    }
}

TEST(PictureFixtures, EveryPictureDecodesToWhatImageMagickDecodesItTo) {
    const std::vector<fs::path> pictures = PicturesIn(FixtureFolder("pictures"));
    ASSERT_GE(pictures.size(), 43u);
    for (const fs::path& file : pictures) {
        ExpectDecodesToReference(file, file.string() + ".pam");
    }
}

TEST(PictureFixtures, ImageMagickRle8FilesDecodeToWhatImageMagickDecodesThemTo) {
    const std::vector<fs::path> pictures = PicturesIn(FixtureFolder("im-rle8"));
    ASSERT_EQ(pictures.size(), 18u);
    for (const fs::path& file : pictures) {
        fs::path reference = file;
        ExpectDecodesToReference(file, reference.replace_extension(".ppm"));
    }
}

// The ImageMagick files through the editor's own 8-bit reader (Load
// Sample) and the palette read (Palette>Open, the converter): the pixels
// and the table are those the picture reader gives.
TEST(PictureFixtures, ImageMagickRle8FilesLoadAsSamplesAndPalettes) {
    for (const fs::path& file : PicturesIn(FixtureFolder("im-rle8"))) {
        SCOPED_TRACE(file.filename().string());
        const Bytes bytes = reference_pictures::ReadAll(file);
        const Result<DecodedPicture> picture = ReadPicture(bytes, kLimit);
        const Result<BmpPicture> sample = ReadBmpFile(bytes);
        const Result<BmpPalette> palette = ReadBmpPalette(bytes);
        ASSERT_TRUE(picture.ok() && sample.ok() && palette.ok());
        if (sample->bitCount != 8) {
            EXPECT_EQ(sample->bitCount, 4);  // ImageMagick writes 16 colours at 4 bits
            continue;
        }
        ASSERT_EQ(palette->colors.size(), picture->colorTable.size());
        for (std::size_t i = 0; i < palette->colors.size(); ++i) {
            EXPECT_EQ(palette->colors[i] & 0xFFFFFFu, picture->colorTable[i]) << "entry " << i;
        }
        // The sample's bottom-up rows of the normalised file against the picture's rows from the top.
        const std::size_t width = static_cast<std::size_t>(picture->width);
        const std::size_t stride = (width + 3) / 4 * 4;
        for (std::size_t y = 0; y < static_cast<std::size_t>(picture->height); ++y) {
            const std::uint8_t* stored = sample->fileImage.data() + 1078 + (picture->height - 1 - y) * stride;
            ASSERT_TRUE(std::equal(stored, stored + width, picture->indices.begin() + static_cast<std::ptrdiff_t>(y * width)))
                << "row " << y;
        }
    }
}

}  // namespace
