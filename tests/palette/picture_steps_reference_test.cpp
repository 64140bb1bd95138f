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
#include <cstring>
#include <string>
#include <vector>

#include "scene/samples.h"
#include "shell/commands.h"
#include "tests/support/bmp_fixture.h"
#include "tests/palette/editor_fixture.h"
#include "tests/support/bmp_writer.h"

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
        backup = scene;
        RenderPeons();
    }

    void SetEntryColor(int index, DWORD colour) {
        const DWORD masked = colour & 0xFCFCFC;
        if (swatch[index] == masked) return;
        swatch[index] = masked;
        ApplyPalette(swatch);
    }

    void Spread(int first, int second) {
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

}  // namespace
}  // namespace palette_test
