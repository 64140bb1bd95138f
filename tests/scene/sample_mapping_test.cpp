// How a sample is shown: the mode each picture starts in, a chosen mode
// carried to the next picture, the built-in pictures always by index, a
// change of choice redrawing in place, and the scene kept under the sample.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "scene/sample_mapping.h"
#include "scene/samples.h"
#include "shell/commands.h"
#include "tests/palette/editor_fixture.h"
#include "tests/support/bmp_writer.h"
#include "tests/temporary_folder.h"

namespace scene_test {
namespace {

using bmp_writer::Bytes;

// A file whose pixels are all `index` at `bitCount` bits (1, 4 or 8), its
// table entry `index` red.
Bytes IndexedFile(int bitCount, int index) {
    Bytes file = bmp_writer::Blank(24, 16, bitCount);
    bmp_writer::Put32(file, 54 + 4 * std::size_t(index), 0xFF0000);
    const int perByte = 8 / bitCount;
    BYTE packed = 0;
    for (int i = 0; i < perByte; ++i) packed = BYTE(packed << bitCount | index);
    std::fill(file.begin() + 54 + std::ptrdiff_t(bmp_writer::FullTableBytes(bitCount)), file.end(), packed);
    return file;
}

// A 24-bit file of one colour.
Bytes TrueColourFile(DWORD rgb) {
    Bytes file = bmp_writer::Blank(24, 16, 24);
    for (std::size_t at = 54; at + 3 <= file.size(); at += 3) {
        file[at] = BYTE(rgb), file[at + 1] = BYTE(rgb >> 8), file[at + 2] = BYTE(rgb >> 16);
    }
    return file;
}

// RGBA rows: an opaque colour with a checker of transparent 3 by 3 blocks.
std::vector<std::uint8_t> CheckeredRgba(int width, int height, DWORD rgb) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            p[0] = BYTE(rgb >> 16), p[1] = BYTE(rgb >> 8), p[2] = BYTE(rgb);
            p[3] = (x / 3 + y / 3) % 2 ? 0 : 255;
        }
    return rgba;
}

class SampleMappingTest : public palette_test::EditorTest {
protected:
    void TearDown() override {
        ForgetSample();
        EditorTest::TearDown();
    }

    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = folder.File(name);
        FILE* out = std::fopen(path.c_str(), "wb");
        EXPECT_NE(out, nullptr);
        if (out == nullptr) return path;
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
        EXPECT_EQ(std::fclose(out), 0);
        return path;
    }

    // Load Sample with a file, as the user picks it.
    static void Load(const std::string& path) {
        headless::Answer open;
        open.kind = headless::DialogKind::Open;
        open.path = path;
        headless::QueueAnswer(open);
        ShowSample(nullptr);
        ASSERT_TRUE(headless::PendingAnswers().empty());
        ASSERT_TRUE(shownSample.has_value());
    }

    // SceneImage's pixel at column x, row y from the top.
    static BYTE ShownAt(int x, int y) {
        return SceneImage->pixels[std::size_t(SceneImage->height - 1 - y) * SceneImage->stride + std::size_t(x)];
    }
    static std::vector<BYTE> ScenePixels() {
        return std::vector<BYTE>(SceneImage->pixels,
                                 SceneImage->pixels + std::size_t(SceneImage->stride) * SceneImage->height);
    }
    // The same pixels of a copy of SceneImage's file image.
    static std::vector<BYTE> PixelsOf(const BYTE* fileImage) {
        const BYTE* pixels = fileImage + (SceneImage->pixels - SceneImage->fileImage);
        return std::vector<BYTE>(pixels, pixels + std::size_t(SceneImage->stride) * SceneImage->height);
    }

    const test_support::TemporaryFolder folder{"k2pal-sample-mapping"};
};

// The entry an exact colour of the working palette maps to: the lowest one
// of that colour outside the team groups.
int LowestOrdinaryEntryOf(DWORD rgb) {
    for (int i = 0; i < 256; ++i) {
        const bool team = std::find(TeamColourTable, TeamColourTable + 32, i) != TeamColourTable + 32;
        if (!team && (GetColor(SwatchImage, i) & 0xFFFFFF) == rgb) return i;
    }
    return -1;
}

TEST_F(SampleMappingTest, APictureWithAColourTableStartsByIndexAndAnyOtherByColour) {
    const DWORD colour = GetColor(SwatchImage, 37) & 0xFFFFFF;
    const struct {
        const char* what;
        Bytes file;
        SampleMode mode;
        int topLeft;  // the index shown there
    } cases[] = {
        {"1-bit, a table of 2", IndexedFile(1, 1), SampleMode::kByIndex, 1},
        {"4-bit, a table of 16", IndexedFile(4, 9), SampleMode::kByIndex, 9},
        {"8-bit, a table of 256", IndexedFile(8, 200), SampleMode::kByIndex, 200},
        {"24-bit", TrueColourFile(colour), SampleMode::kByColour, LowestOrdinaryEntryOf(colour)},
        {"32-bit with alpha", bmp_writer::Rgba32(4, 4, CheckeredRgba(4, 4, colour)), SampleMode::kByColour,
         LowestOrdinaryEntryOf(colour)},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Load(Write("picture" + std::to_string(++n) + ".bmp", c.file)));
        EXPECT_EQ(shownSample->mode, c.mode);
        EXPECT_EQ(SampleFollowsPalette(), c.mode == SampleMode::kByColour);
        EXPECT_EQ(ShownAt(0, 0), c.topLeft);
    }
    EXPECT_FALSE(sampleChoices.chosenMode.has_value());
}

TEST_F(SampleMappingTest, AModeChosenWhileAPictureIsShownCarriesToTheNextPicture) {
    const std::string indexed = Write("indexed.bmp", IndexedFile(8, 200));
    const std::string trueColour = Write("true.bmp", TrueColourFile(0x123456));

    // Over a built-in picture there is nothing to choose.
    ShowSample(HumanSample);
    SampleColoursCommand(IDM_SAMPLE_BY_COLOUR);
    EXPECT_FALSE(sampleChoices.chosenMode.has_value());
    ASSERT_NO_FATAL_FAILURE(Load(indexed));
    EXPECT_EQ(shownSample->mode, SampleMode::kByIndex);

    SampleColoursCommand(IDM_SAMPLE_BY_COLOUR);
    EXPECT_EQ(shownSample->mode, SampleMode::kByColour);
    RestoreDefaultScene();
    ASSERT_NO_FATAL_FAILURE(Load(indexed));
    EXPECT_EQ(shownSample->mode, SampleMode::kByColour);

    // A picture without indices cannot be shown by index; asking changes
    // neither it nor the choice.
    ASSERT_NO_FATAL_FAILURE(Load(trueColour));
    SampleColoursCommand(IDM_SAMPLE_BY_INDEX);
    EXPECT_EQ(shownSample->mode, SampleMode::kByColour);
    ASSERT_NO_FATAL_FAILURE(Load(indexed));
    EXPECT_EQ(shownSample->mode, SampleMode::kByColour);

    SampleColoursCommand(IDM_SAMPLE_BY_INDEX);
    ASSERT_NO_FATAL_FAILURE(Load(trueColour));
    EXPECT_EQ(shownSample->mode, SampleMode::kByColour);
    ASSERT_NO_FATAL_FAILURE(Load(indexed));
    EXPECT_EQ(shownSample->mode, SampleMode::kByIndex);
}

TEST_F(SampleMappingTest, TheBuiltInPicturesAreAlwaysShownByIndex) {
    ASSERT_NO_FATAL_FAILURE(Load(Write("indexed.bmp", IndexedFile(8, 200))));
    SampleColoursCommand(IDM_SAMPLE_BY_COLOUR);
    ASSERT_EQ(sampleChoices.chosenMode, SampleMode::kByColour);

    ShowSample(HumanSample);
    ASSERT_TRUE(shownSample.has_value());
    EXPECT_EQ(shownSample->mode, SampleMode::kByIndex);
    EXPECT_FALSE(SampleFollowsPalette());
    const BYTE* top = HumanSample->pixels + std::size_t(HumanSample->height - 1) * HumanSample->stride;
    const std::vector<BYTE> expected(top, top + 64);
    std::vector<BYTE> shown(64);
    for (int x = 0; x < 64; ++x) shown[std::size_t(x)] = ShownAt(x, 0);
    EXPECT_EQ(shown, expected);

    // Nothing is remapped, whatever is chosen or edited.
    SampleColoursCommand(IDM_SAMPLE_BY_COLOUR);
    EXPECT_EQ(shownSample->mode, SampleMode::kByIndex);
    SetEntryColor(top[0], palette_test::Rgb(1, 2, 3));
    for (int x = 0; x < 64; ++x) shown[std::size_t(x)] = ShownAt(x, 0);
    EXPECT_EQ(shown, expected);

    // The picture from the file comes back with the mode chosen for it.
    ReloadSample();
    EXPECT_EQ(shownSample->mode, SampleMode::kByColour);
}

TEST_F(SampleMappingTest, AChangeOfChoiceRedrawsTheSampleAtOnceKeepingZoomAndPan) {
    std::vector<std::uint8_t> rgba(40 * 40 * 4);
    for (std::size_t p = 0; p < 40 * 40; ++p) {
        rgba[p * 4] = BYTE(p * 7), rgba[p * 4 + 1] = BYTE(p / 3), rgba[p * 4 + 2] = BYTE(255 - p % 200);
        rgba[p * 4 + 3] = 255;
    }
    ASSERT_NO_FATAL_FAILURE(Load(Write("gradient.bmp", bmp_writer::Rgba32(40, 40, rgba))));
    ZoomView(120);
    ZoomView(120);
    PanView(-30, 40);
    ClampView();
    const DWORD zoom = zoomShift;
    const LONG x = panX, y = panY;
    ASSERT_EQ(zoom, 2u);
    ASSERT_NE(x, 0);

    const UINT choices[] = {IDM_DITHER_ORDERED, IDM_DITHER_FLOYD_STEINBERG, IDM_TEAM_COLOURS, IDM_TEAM_COLOURS,
                            IDM_DITHER_NONE};
    for (const UINT choice : choices) {
        SCOPED_TRACE(choice);
        const std::vector<BYTE> before = ScenePixels();
        Validate();
        SampleColoursCommand(choice);
        EXPECT_NE(ScenePixels(), before);
        EXPECT_EQ(PixelsOf(SceneBackup), ScenePixels());
        EXPECT_TRUE(palette_test::SameRect(PendingRect(), viewRect));
        ClampView();
        EXPECT_EQ(zoomShift, zoom);
        EXPECT_EQ(panX, x);
        EXPECT_EQ(panY, y);
    }
}

TEST_F(SampleMappingTest, TransparentPixelsShowTheSceneKeptWhenTheSampleWasFirstShown) {
    // The scene as it is now, the peons drawn in it.
    const std::vector<BYTE> kept = ScenePixels();
    const std::vector<BYTE> bare = PixelsOf(DefaultSceneSnapshot);
    SampleColoursCommand(IDM_TEAM_COLOURS);
    ASSERT_NO_FATAL_FAILURE(Load(Write("checker.bmp", bmp_writer::Rgba32(40, 40, CheckeredRgba(40, 40, 0x00FF00)))));
    const auto transparentAt = [](int x, int y) { return (x / 3 + y / 3) % 2 != 0; };
    const auto expectKeptWhereNothingOpaque = [&](bool eightCopies, const std::string& when) {
        SCOPED_TRACE(when);
        int peonPixelsSeen = 0;
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 256; ++x) {
                const bool cell = eightCopies || (x < 128 && y < 128);
                const int cx = x % 128, cy = y % 128;
                if (cell && cx < 40 && cy < 40 && !transparentAt(cx, cy)) continue;
                const BYTE expected = kept[std::size_t(511 - y) * SceneImage->stride + std::size_t(x)];
                ASSERT_EQ(ShownAt(x, y), expected) << x << "," << y;
                // Peon 0 stands at columns 128 to 165, rows 30 to 71 from the top.
                if (x >= 128 && x < 166 && y >= 30 && y < 72 &&
                    expected != bare[std::size_t(511 - y) * SceneImage->stride + std::size_t(x)])
                    ++peonPixelsSeen;
            }
        EXPECT_GT(peonPixelsSeen, 0) << "the peon drawn when the sample was first shown";
    };
    ASSERT_NO_FATAL_FAILURE(expectKeptWhereNothingOpaque(true, "eight copies"));
    // The copies that go leave the kept scene, not the copies, behind.
    SampleColoursCommand(IDM_TEAM_COLOURS);
    ASSERT_NO_FATAL_FAILURE(expectKeptWhereNothingOpaque(false, "one copy"));
    const BYTE green = ShownAt(0, 0);
    SetEntryColor(green, palette_test::Rgb(0, 0, 255));
    EXPECT_NE(ShownAt(0, 0), green);
    ASSERT_NO_FATAL_FAILURE(expectKeptWhereNothingOpaque(false, "after an edit"));
    EXPECT_EQ(PixelsOf(SceneBackup), ScenePixels());
}

}  // namespace
}  // namespace scene_test
