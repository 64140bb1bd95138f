// The pictures after a run of palette changes, peon modes and samples,
// compared byte for byte with a plain model that takes every step as the
// editor's rules state it: restore the scene from its backup, copy the
// palette into the colour tables, take a new backup, restore the sheet from
// each peon's variant and copy its frame with the background key, and so on.
// However the editor speeds these steps up, the scene, its backup, the peon
// sheet and the working palette must end exactly where the plain steps leave
// them.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "imaging/colour_mapping.h"
#include "scene/sample_mapping.h"
#include "scene/samples.h"
#include "shell/commands.h"
#include "tests/support/bmp_fixture.h"
#include "tests/palette/editor_fixture.h"
#include "tests/support/bmp_writer.h"
#include "tests/temporary_folder.h"

namespace palette_test {
namespace {

using Bytes = std::vector<BYTE>;
using Palette = std::array<DWORD, 256>;

DWORD Read32(const Bytes& bytes, std::size_t at) {
    DWORD value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Where the fields of an 8-bit file image are, read from its own headers.
struct Layout {
    std::size_t table;
    std::size_t pixels;
    std::size_t stride;
    explicit Layout(const Bytes& image)
        : table(14 + Read32(image, 14)),
          pixels(table + 1024),
          stride((Read32(image, 2) - Read32(image, 10)) / Read32(image, 22)) {}
};

void SetTable(Bytes& image, const DWORD* palette) { std::memcpy(image.data() + Layout(image).table, palette, 1024); }

// The keyed copy: every source byte but the key replaces the destination's.
void KeyedCopy(const Bytes& source, int sourceX, int sourceY, int width, int height, Bytes& destination,
               int destinationX, int destinationY, int key) {
    const Layout from(source), to(destination);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const BYTE index = source[from.pixels + (sourceY + r) * from.stride + sourceX + c];
            if (key == -1 || index != static_cast<BYTE>(key)) {
                destination[to.pixels + (destinationY + r) * to.stride + destinationX + c] = index;
            }
        }
    }
}

Bytes Pristine(BuiltinPictureId id) { return pristinePictures.bytes[id]; }

Bytes ImageBytes(const BitmapImage* image) { return Bytes(image->fileImage, image->fileImage + image->fileSize); }

// The model: its own copies of every picture, changed only by the plain steps.
struct Model {
    Palette swatch{};
    Bytes scene = Pristine(kDefaultScene);
    Bytes backup = scene;
    const Bytes pristineScene = scene;
    Bytes sheet = Pristine(kPeonSheet);
    Bytes variants[8];
    std::array<BYTE, 8> frames{};
    bool peonsShown = true;
    // A picture from a file shown by colour: its pixels (RGBA rows from the
    // top), the scene's pixels when it was first shown, and how it is mapped.
    struct ByColour {
        int width, height;
        std::vector<std::uint8_t> rgba;
        Bytes under;
        MappingOptions options;
    };
    std::optional<ByColour> byColour;

    static constexpr int kPlaces[8][2] = {{128, 440}, {128, 376}, {128, 312}, {128, 248},
                                          {128, 184}, {64, 312},  {64, 248},  {64, 184}};

    Model() {
        std::memcpy(swatch.data(), Pristine(kSwatchImage).data() + Layout(Pristine(kSwatchImage)).table, 1024);
        variants[0] = sheet;
        // Each team's four replacements one after the other, as the rules
        // state them; the editor composes them into one pass (MapIndices).
        for (int group = 1; group < 8; ++group) {
            bmp_test::TestPicture picture(variants[0]);
            for (int k = 0; k < 4; ++k) {
                ReplaceIndex(picture.get(), TeamColourTable[k], TeamColourTable[group * 4 + k]);
            }
            variants[group] = picture.bytes();
        }
        sheet = variants[7];
    }

    void RenderPeons() {
        if (!peonsShown) return;
        scene = backup;
        for (int peon = 0; peon < 8; ++peon) {
            sheet = variants[peon];
            KeyedCopy(sheet, 0, 42 * frames[peon], 38, 42, scene, kPlaces[peon][0], kPlaces[peon][1], 4);
        }
    }

    void ApplyPalette(const Palette& source) {
        scene = backup;
        swatch = source;
        SetTable(scene, source.data());
        SetTable(sheet, source.data());
        if (byColour) MapSample();
        backup = scene;
        RenderPeons();
    }

    // The scene kept under the sample, then the lower-left part of the
    // picture (at most the scene's size) mapped afresh to the palette,
    // upright at the top-left, its transparent pixels left to the scene.
    void MapSample() {
        const Layout at(scene);
        std::copy(byColour->under.begin() + std::ptrdiff_t(at.pixels), byColour->under.end(),
                  scene.begin() + std::ptrdiff_t(at.pixels));
        const int width = std::min(byColour->width, 256), height = std::min(byColour->height, 512);
        std::array<std::uint32_t, 256> colours;
        for (std::size_t i = 0; i < 256; ++i) colours[i] = swatch[i] & 0xFFFFFF;
        const MappedPixels mapped = MapColours(RgbaPixels{byColour->width, byColour->height, byColour->rgba},
                                               PixelRect{0, byColour->height - height, width, height}, colours,
                                               byColour->options);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t from = std::size_t(y) * std::size_t(width) + std::size_t(x);
                if (!mapped.transparent[from]) scene[at.pixels + std::size_t(511 - y) * at.stride + std::size_t(x)] =
                                                   mapped.indices[from];
            }
    }

    // Shown over the scene as it is now, with group 0's colours of now.
    void ShowByColour(int width, int height, const std::vector<std::uint8_t>& rgba, Dithering dithering,
                      bool keepTeams) {
        byColour = ByColour{width, height, rgba, scene, {dithering, {}}};
        if (keepTeams) {
            KeptTeamColours kept;
            std::copy(TeamColourTable, TeamColourTable + 32, kept.entries.begin());
            for (std::size_t k = 0; k < 4; ++k) kept.loadedColours[k] = swatch[TeamColourTable[k]] & 0xFFFFFF;
            byColour->options.teamColours = kept;
        }
        peonsShown = false;
        ApplyPalette(swatch);
    }

    void SetEntryColor(int index, DWORD colour) {
        const DWORD masked = colour & 0xFCFCFC;
        if (swatch[index] == masked) return;
        swatch[index] = masked;
        ApplyPalette(swatch);
    }

    // Each step maps a sample shown by colour from the kept scene up, so
    // only the last mapping shows: the steps before it skip it.
    void Spread(int first, int second) {
        std::optional<ByColour> shown = std::move(byColour);
        byColour.reset();
        SpreadSteps(first, second);
        byColour = std::move(shown);
        if (byColour) ApplyPalette(swatch);
    }

    void SpreadSteps(int first, int second) {
        const int lo = std::min(first, second), hi = std::max(first, second), n = hi - lo;
        if (n < 2) return;
        long long value[3], step[3];
        for (int channel = 0; channel < 3; ++channel) {
            const long long a = static_cast<long long>((swatch[lo] >> (8 * channel)) & 0xFF) * 65536;
            const long long b = static_cast<long long>((swatch[hi] >> (8 * channel)) & 0xFF) * 65536;
            value[channel] = a;
            step[channel] = b > a ? (b - a) / n : -((a - b) / n);
        }
        for (int k = 1; k < n; ++k) {
            DWORD colour = 0;
            for (int channel = 0; channel < 3; ++channel) {
                value[channel] = std::max(0LL, value[channel] + step[channel]);
                colour |= static_cast<DWORD>((value[channel] / 65536) % 256) << (8 * channel);
            }
            SetEntryColor(lo + k, colour);
        }
    }

    // A sample's rows over the scene, from the top down, then the new backup.
    void ShowSample(const Bytes& sample) {
        const int width = std::min<int>(static_cast<int>(Read32(sample, 18)), 256);
        const int height = std::min<int>(static_cast<int>(Read32(sample, 22)), 512);
        KeyedCopy(sample, 0, 0, width, height, scene, 0, 512 - height, -1);
        backup = scene;
        peonsShown = false;
        ApplyPalette(swatch);
    }

    void RestoreDefaultScene() {
        byColour.reset();
        scene = pristineScene;
        backup = scene;
        peonsShown = true;
        RenderPeons();
        ApplyPalette(swatch);
    }
};

// A 100 by 200 8-bit sample, smaller than the scene, with varied indices.
Bytes SmallSample() {
    Bytes bytes = bmp_writer::Blank(100, 200, 8);
    for (std::size_t i = 54 + 1024; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 13 / 7);
    return bytes;
}

// A true-colour picture wider than the scene: blocks of 64 colours with a
// little noise (few enough colours to map quickly in a debug build), blocks
// of transparent pixels (fully and partly) through which the kept scene
// shows, group 0's colours of `palette`, and some of its other colours
// exactly.
std::vector<std::uint8_t> TrueColourPicture(int width, int height, const Palette& palette) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int block = x / 6 + 7 * (y / 5), noise = (x * y) % 5;
            std::uint32_t rgb = 0;
            for (int channel = 0; channel < 3; ++channel)
                rgb = rgb << 8 | std::uint32_t(20 + 70 * ((block >> (2 * channel)) & 3) + noise * (channel + 1));
            std::uint8_t alpha = 255;
            if ((x / 9 + y / 7) % 5 == 0) {
                alpha = (x + y) % 2 ? 0 : 100;
            } else if ((x / 13 + y / 11) % 6 == 0) {
                rgb = palette[TeamColourTable[(x + y) % 4]] & 0xFFFFFF;
            } else if ((x + y) % 17 == 0) {
                rgb = palette[std::size_t(x * 7 + y) % 256] & 0xFFFFFF;
            }
            std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            p[0] = std::uint8_t(rgb >> 16), p[1] = std::uint8_t(rgb >> 8), p[2] = std::uint8_t(rgb), p[3] = alpha;
        }
    return rgba;
}

std::string FirstDifference(const Bytes& editor, const Bytes& model) {
    if (editor.size() != model.size()) return "sizes " + std::to_string(editor.size()) + " and " +
                                              std::to_string(model.size());
    for (std::size_t i = 0; i < editor.size(); ++i) {
        if (editor[i] != model[i]) {
            return "byte " + std::to_string(i) + ": editor " + std::to_string(editor[i]) + ", model " +
                   std::to_string(model[i]);
        }
    }
    return "";
}

class PictureStepsReferenceTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        PeonModeCommand(IDM_FREEZE);
        SyncFrames();
        model.RenderPeons();
    }

    void TearDown() override {
        ForgetSample();
        ResetPeons();
        EditorTest::TearDown();
    }

    // The animation is not compared: the model shows the frames the editor reached.
    void SyncFrames() { std::memcpy(model.frames.data(), peonFrames, 8); }

    void ExpectSame(const std::string& step) {
        SCOPED_TRACE(step);
        Palette palette;
        std::memcpy(palette.data(), SwatchImage->colorTable, 1024);
        ASSERT_EQ(palette, model.swatch);
        ASSERT_EQ(FirstDifference(ImageBytes(SceneImage), model.scene), "") << "scene";
        ASSERT_EQ(FirstDifference(Bytes(SceneBackup, SceneBackup + SceneImage->fileSize), model.backup), "")
            << "scene backup";
        ASSERT_EQ(FirstDifference(ImageBytes(PeonSheet), model.sheet), "") << "peon sheet";
    }

    // Rotate mode for a number of timer steps, one peon a step.
    void Rotate(int steps) {
        PeonModeCommand(IDM_ROTATE);
        SyncFrames();
        model.RenderPeons();
        for (int i = 0; i < steps; ++i) {
            StepPeon(i % 8);
            SyncFrames();
            model.RenderPeons();
            ASSERT_NO_FATAL_FAILURE(ExpectSame("rotate step " + std::to_string(i)));
        }
    }

    void Undo() {
        UndoPaletteChange();
        std::memcpy(model.swatch.data(), SwatchImage->colorTable, 1024);  // the history is not modelled
        model.ApplyPalette(model.swatch);
    }

    // Load Sample with a file, as the user picks it.
    static void LoadSampleFile(const std::string& path) {
        headless::Answer open;
        open.kind = headless::DialogKind::Open;
        open.path = path;
        headless::QueueAnswer(open);
        ShowSample(nullptr);
        ASSERT_TRUE(headless::PendingAnswers().empty());
    }

    // Edits of the entry the sample's top-left pixel shows, of a team entry
    // and to a lower entry's colour, each undone, then a spread and its undo.
    void EditShownSample(const std::string& when) {
        const int shown = SceneImage->pixels[std::size_t(SceneImage->height - 1) * SceneImage->stride + 20];
        const struct {
            int entry;
            DWORD colour;
        } edits[] = {{shown, Rgb(255, 0, 255)}, {208, Rgb(0, 255, 0)}, {60, model.swatch[20] & 0xFFFFFF}};
        for (const auto& edit : edits) {
            SetEntryColor(edit.entry, edit.colour);
            model.SetEntryColor(edit.entry, edit.colour);
            ASSERT_NO_FATAL_FAILURE(ExpectSame(when + ": edit entry " + std::to_string(edit.entry)));
        }
        Undo();
        ASSERT_NO_FATAL_FAILURE(ExpectSame(when + ": undo"));
        SpreadEntries(30, 130);
        model.Spread(30, 130);
        ASSERT_NO_FATAL_FAILURE(ExpectSame(when + ": spread 30..130"));
        Undo();
        ASSERT_NO_FATAL_FAILURE(ExpectSame(when + ": undo of the spread"));
    }

    Model model;
};

TEST_F(PictureStepsReferenceTest, TheModelStartsWhereTheEditorStarts) {
    for (int group = 0; group < 8; ++group) {
        SCOPED_TRACE(group);
        EXPECT_EQ(FirstDifference(Bytes(PeonVariants[group], PeonVariants[group] + PeonSheet->fileSize),
                                  model.variants[group]),
                  "");
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSame("start"));
}

TEST_F(PictureStepsReferenceTest, PalettesModesAndSamplesLeaveEveryPictureAsThePlainStepsDo) {
    SetEntryColor(52, Rgb(10, 200, 31));
    model.SetEntryColor(52, Rgb(10, 200, 31));
    ASSERT_NO_FATAL_FAILURE(ExpectSame("edit entry 52"));

    SetEntryColor(212, Rgb(255, 255, 0));  // team group 1: peon 1's colours
    model.SetEntryColor(212, Rgb(255, 255, 0));
    ASSERT_NO_FATAL_FAILURE(ExpectSame("edit team entry 212"));

    ASSERT_NO_FATAL_FAILURE(Rotate(11));
    ASSERT_NO_FATAL_FAILURE(ExpectSame("rotate"));

    SpreadEntries(230, 200);  // across team groups 0 to 7
    model.Spread(230, 200);
    ASSERT_NO_FATAL_FAILURE(ExpectSame("spread 200..230"));

    SetEntryColor(52, Rgb(8, 203, 30));  // the same colour at 6 bits a channel: nothing happens
    ASSERT_NO_FATAL_FAILURE(ExpectSame("edit to the same colour"));

    ShowSample(HumanSample);
    model.ShowSample(Pristine(kHumanSample));
    ASSERT_NO_FATAL_FAILURE(ExpectSame("human sample"));

    SetEntryColor(3, Rgb(1, 2, 3));
    model.SetEntryColor(3, Rgb(1, 2, 3));
    ASSERT_NO_FATAL_FAILURE(ExpectSame("edit with a sample shown"));

    SpreadEntries(0, 255);
    model.Spread(0, 255);
    ASSERT_NO_FATAL_FAILURE(ExpectSame("spread 0..255 with a sample shown"));

    ASSERT_NO_FATAL_FAILURE(Rotate(5));  // the frames move on, but nothing is drawn over a sample
    ASSERT_NO_FATAL_FAILURE(ExpectSame("rotate with a sample shown"));

    RestoreDefaultScene();
    SyncFrames();
    model.RestoreDefaultScene();
    ASSERT_NO_FATAL_FAILURE(ExpectSame("default scene"));

    Bytes small = SmallSample();
    BitmapImage* sample = ParseBitmap(small.data());
    ShowSample(sample);
    GlobalFree(sample);
    model.ShowSample(small);
    ASSERT_NO_FATAL_FAILURE(ExpectSame("a sample smaller than the scene keeps the peons beside it as pixels"));

    Undo();
    ASSERT_NO_FATAL_FAILURE(ExpectSame("undo"));

    RestoreDefaultScene();
    SyncFrames();
    model.RestoreDefaultScene();
    ASSERT_NO_FATAL_FAILURE(ExpectSame("default scene again"));
    ASSERT_NO_FATAL_FAILURE(Rotate(9));

    for (UINT mode : {IDM_FRONT, IDM_BACK, IDM_STAND}) {
        PeonModeCommand(mode);
        SyncFrames();
        model.RenderPeons();
        ASSERT_NO_FATAL_FAILURE(ExpectSame("mode " + std::to_string(mode)));
    }

    SpreadEntries(0, 255);
    model.Spread(0, 255);
    ASSERT_NO_FATAL_FAILURE(ExpectSame("spread 0..255"));

    RestoreDefaultPalette();
    model.ApplyPalette([] {
        Palette palette;
        std::memcpy(palette.data(), DefaultPalette, 1024);
        return palette;
    }());
    ASSERT_NO_FATAL_FAILURE(ExpectSame("default palette"));

    SpreadEntries(7, 8);  // neighbours: nothing to spread
    ASSERT_NO_FATAL_FAILURE(ExpectSame("spread between neighbours"));
}

// A picture shown by colour, with each dither, team colours kept and free:
// the scene and its backup hold what restoring the bare scene, installing
// the palette, mapping the sample afresh and taking the backup leave.
TEST_F(PictureStepsReferenceTest, ASampleShownByColourIsMappedAsThePlainStepsMapIt) {
    const test_support::TemporaryFolder folder("k2pal-picture-steps");
    ASSERT_FALSE(folder.Path().empty());
    constexpr int kWidth = 270, kHeight = 40;
    const std::vector<std::uint8_t> rgba = TrueColourPicture(kWidth, kHeight, model.swatch);
    const std::string path = folder.File("sprite.bmp");
    {
        const Bytes file = bmp_writer::Rgba32(kWidth, kHeight, rgba);
        FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
        ASSERT_EQ(std::fclose(out), 0);
    }
    const struct {
        UINT command;
        Dithering dithering;
    } dithers[] = {{IDM_DITHER_NONE, Dithering::kNone},
                   {IDM_DITHER_ORDERED, Dithering::kOrdered},
                   {IDM_DITHER_FLOYD_STEINBERG, Dithering::kFloydSteinberg}};
    for (const bool keepTeams : {true, false}) {
        const std::string teams = keepTeams ? "team colours kept" : "team colours free";
        if (sampleChoices.keepTeamColours != keepTeams) SampleColoursCommand(IDM_KEEP_TEAM_COLOURS);
        SampleColoursCommand(IDM_DITHER_NONE);
        ASSERT_NO_FATAL_FAILURE(LoadSampleFile(path));
        ASSERT_TRUE(SampleFollowsPalette());
        model.ShowByColour(kWidth, kHeight, rgba, Dithering::kNone, keepTeams);
        ASSERT_NO_FATAL_FAILURE(ExpectSame(teams + ": shown"));
        for (const auto& dither : dithers) {
            const std::string when = teams + ", dithering " + std::to_string(int(dither.dithering));
            SampleColoursCommand(dither.command);
            model.byColour->options.dithering = dither.dithering;
            model.ApplyPalette(model.swatch);
            ASSERT_NO_FATAL_FAILURE(ExpectSame(when + ": chosen"));
            ASSERT_NO_FATAL_FAILURE(EditShownSample(when));
        }
        RestoreDefaultScene();
        SyncFrames();
        model.RestoreDefaultScene();
        ASSERT_NO_FATAL_FAILURE(ExpectSame(teams + ": default scene"));
    }
}

}  // namespace
}  // namespace palette_test
