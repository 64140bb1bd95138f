// ApplyPalette on the real pictures: the scene follows the working palette,
// the backup stays peon-free, and the one-shot repaint skip.
#include "palette/propagation.h"

#include <cstring>

#include "scene/view.h"
#include "tests/palette/editor_fixture.h"

namespace palette_test {
namespace {

using PropagationTest = EditorTest;

TEST_F(PropagationTest, FirstApplyBringsTheSceneOntoTheWorkingPalette) {
    EXPECT_EQ(GetColor(SceneImage, 52), 0x105084u);
    ApplyWorkingPalette();
    EXPECT_EQ(GetColor(SceneImage, 52), 0x145888u);
    EXPECT_EQ(SceneColors(), WorkingPalette());
}

TEST_F(PropagationTest, BackupCarriesTheNewColoursAndNoPeons) {
    std::vector<DWORD> palette(DefaultPalette, DefaultPalette + 256);
    palette[52] = Rgb(1, 2, 3);
    palette[200] = Rgb(250, 0, 9);
    ApplyPalette(palette.data());
    EXPECT_EQ(WorkingPalette(), palette);

    // The backup, put into the scene, is the bare default scene in the new colours.
    const std::size_t pixelsAt = SceneImage->pixels - SceneImage->fileImage;
    const std::size_t pixelBytes = SceneImage->fileSize - pixelsAt;
    std::vector<BYTE> withPeons(SceneImage->pixels, SceneImage->pixels + pixelBytes);
    const BYTE* bareScene = pristinePictures.bytes[kDefaultScene].data() + pixelsAt;
    RestoreImage(SceneImage, SceneBackup);
    EXPECT_EQ(SceneColors(), palette);
    EXPECT_EQ(std::memcmp(SceneImage->pixels, bareScene, pixelBytes), 0);
    // ...while the scene itself showed the peons over it.
    EXPECT_NE(std::memcmp(withPeons.data(), bareScene, pixelBytes), 0);
}

TEST_F(PropagationTest, SkipNextInvalidateIsConsumedByOneCall) {
    SkipNextInvalidate();
    ApplyWorkingPalette();
    EXPECT_EQ(skipNextInvalidate, 0);
    // Only the view, which the peons' redrawing asks for.
    EXPECT_TRUE(SameRect(PendingRect(), viewRect));

    Validate();
    ApplyWorkingPalette();
    EXPECT_TRUE(SameRect(PendingRect(), RECT{0, 0, 795, 535}));
}

}  // namespace
}  // namespace palette_test
