// Repainting only part of the view: the rectangle asked for must hold every
// client pixel that shows the changed scene pixels, at every zoom and pan, and
// a peon's turn asks for just that peon's place.
#include <algorithm>
#include <vector>

#include "platform/core/core.h"
#include "scene/peons.h"
#include "scene/samples.h"
#include "scene/view.h"
#include "shell/commands.h"
#include "tests/palette/editor_fixture.h"

namespace {

using palette_test::EditorTest;
using palette_test::SameRect;

class ViewInvalidation : public EditorTest {
protected:
    void TearDown() override {
        ResetView();
        ResetPeons();
        EditorTest::TearDown();
    }

    // The client area as DrawView leaves it.
    static std::vector<DWORD> DrawnView() {
        core::Framebuffer framebuffer;
        framebuffer.width = 795;
        framebuffer.height = 535;
        framebuffer.pixels.assign(795 * 535, 0xFF000000u);
        HDC dc = core::CreateFramebufferDC(&framebuffer);
        DrawView(dc);
        core::DeleteFramebufferDC(dc);
        return framebuffer.pixels;
    }
};

struct SceneRectCase {
    const char* name;
    DWORD zoom;
    LONG panX, panY;
    LONG column, row, width, height;
};

const SceneRectCase kSceneRects[] = {
    {"peon 2 at zoom 0", 0, 0, 0, 128, 312, 38, 42},
    {"bottom-left corner at zoom 0", 0, 0, 0, 0, 0, 5, 3},
    {"partly left of and below the view at zoom 2", 2, 40, 100, 30, 90, 20, 30},
    {"partly right of and above the view at zoom 3", 3, 200, 400, 220, 450, 60, 80},
    {"wholly outside the view at zoom 3", 3, 0, 0, 128, 440, 38, 42},
    {"covering the whole visible part at zoom 6", 6, 128, 300, 120, 290, 30, 30},
    {"pan beyond the picture is clamped first", 4, 1000, 1000, 240, 490, 16, 22},
};

// Every scene index in the rectangle changes to one of another colour; the
// pixels that change on the screen must fill exactly the rectangle asked for.
TEST_F(ViewInvalidation, TheRectangleAskedForIsExactlyWhereTheScenePixelsShow) {
    // Distinct colours for all 256 entries, so a changed index is a changed pixel.
    std::vector<DWORD> distinct(256);
    for (DWORD i = 0; i < 256; ++i) distinct[i] = (i << 16) | ((255 - i) << 8) | (i * 7 & 0xFF);
    SetColorTable(SceneImage, distinct.data());

    for (const SceneRectCase& c : kSceneRects) {
        SCOPED_TRACE(c.name);
        ResetView();
        for (DWORD step = 0; step < c.zoom; ++step) ZoomView(+1);
        // A drag to the left and down moves the visible part right and up.
        PanView(-c.panX, c.panY);
        const std::vector<DWORD> before = DrawnView();
        for (LONG row = c.row; row < c.row + c.height; ++row) {
            for (LONG column = c.column; column < c.column + c.width; ++column) {
                SceneImage->pixels[row * SceneImage->stride + column] ^= 0x80;
            }
        }
        const std::vector<DWORD> after = DrawnView();

        RECT changed{795, 535, 0, 0};
        for (LONG y = 0; y < 535; ++y) {
            for (LONG x = 0; x < 795; ++x) {
                if (before[y * 795 + x] != after[y * 795 + x]) {
                    changed = RECT{std::min(changed.left, x), std::min(changed.top, y), std::max(changed.right, x + 1),
                                   std::max(changed.bottom, y + 1)};
                }
            }
        }
        if (changed.left >= changed.right) changed = RECT{};

        Validate();
        InvalidateScenePixels(c.column, c.row, c.width, c.height);
        const RECT asked = PendingRect();
        EXPECT_TRUE(SameRect(asked, changed)) << "asked " << asked.left << "," << asked.top << "," << asked.right
                                               << "," << asked.bottom << "; changed " << changed.left << ","
                                               << changed.top << "," << changed.right << "," << changed.bottom;
    }
}

// A turn in Rotate mode repaints the turned peon's place only: its columns
// and rows from the top as the scene's layout gives them, at zoom 0.
TEST_F(ViewInvalidation, APeonsTurnRepaintsOnlyThatPeon) {
    struct TurnCase {
        int peon;
        RECT client;  // view at (532, 10): columns and rows from the top, shifted
    };
    const TurnCase cases[] = {{2, {532 + 128, 10 + 158, 532 + 166, 10 + 200}},
                              {5, {532 + 64, 10 + 158, 532 + 102, 10 + 200}},
                              {0, {532 + 128, 10 + 30, 532 + 166, 10 + 72}}};
    PeonModeCommand(IDM_ROTATE);
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.peon);
        const BYTE frame = peonFrames[c.peon];
        Validate();
        StepPeon(c.peon);
        EXPECT_EQ(peonFrames[c.peon], (frame + 7) & 7);
        EXPECT_TRUE(SameRect(PendingRect(), c.client));
    }

    // Over a sample the peons are not drawn: a turn changes no pixel and
    // asks for no repaint.
    ShowSample(HumanSample);
    Validate();
    const std::vector<BYTE> scene(SceneImage->fileImage, SceneImage->fileImage + SceneImage->fileSize);
    StepPeon(3);
    EXPECT_TRUE(SameRect(PendingRect(), RECT{}));
    EXPECT_EQ(std::vector<BYTE>(SceneImage->fileImage, SceneImage->fileImage + SceneImage->fileSize), scene);
    RestoreDefaultScene();
}

}  // namespace
