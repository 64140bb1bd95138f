// The built-in pictures parsed into their records once per test program, a
// plain main window whose repaint requests can be read, fresh menus, and the
// palette state put back to the start before every test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/menus.h"
#include "app/window_creation.h"
#include "app/window_geometry.h"
#include "palette/entry_edits.h"
#include "palette/propagation.h"
#include "palette/swatch_grid.h"
#include "palette/undo_history.h"
#include "pictures/builtin_pictures.h"
#include "pictures/picture_records.h"
#include "platform/core/core.h"
#include "platform/headless/headless.h"
#include "scene/peons.h"
#include "scene/samples.h"
#include "scene/view.h"
#include "shell/services.h"

namespace palette_test {

inline DWORD Rgb(DWORD red, DWORD green, DWORD blue) { return (red << 16) | (green << 8) | blue; }

inline std::vector<DWORD> WorkingPalette() {
    std::vector<DWORD> palette(256);
    for (int i = 0; i < 256; ++i) {
        palette[i] = GetColor(SwatchImage, i);
    }
    return palette;
}

inline std::vector<DWORD> SceneColors() {
    std::vector<DWORD> colors(256);
    for (int i = 0; i < 256; ++i) {
        colors[i] = GetColor(SceneImage, i);
    }
    return colors;
}

inline const core::MenuItem* FindItem(HMENU menu, UINT id) {
    for (const core::MenuItem& item : *core::GetMenuItems(menu)) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

// The built-in pictures are edited in place and shared by every test of the
// program: keep their bytes as loaded, to put them back around each test.
struct PristinePictures {
    std::vector<BYTE> bytes[kBuiltinPictureCount];
    PristinePictures() {
        for (int i = 0; i < kBuiltinPictureCount; ++i) {
            const BuiltinPicture& picture = builtinPictures[i];
            bytes[i].assign(picture.fileImage, picture.fileImage + picture.length);
        }
    }
    void Restore() const {
        for (int i = 0; i < kBuiltinPictureCount; ++i) {
            std::memcpy(builtinPictures[i].fileImage, bytes[i].data(), bytes[i].size());
        }
    }
};
inline const PristinePictures pristinePictures;

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::ResetForTesting();
        headless::Reset();
        BuildMenus();
        WNDCLASSEXA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "PaletteTestWindow";
        RegisterClassExA(&windowClass);
        SetMainWindow(CreateWindowExA(0, windowClass.lpszClassName, "", WS_CAPTION, 0, 0, kWindowWidth,
                                      kWindowHeight, nullptr, menuBar, nullptr, nullptr));

        // The records may have been made by another test already; they point
        // into the pictures' bytes, which are put back as loaded.
        pristinePictures.Restore();
        // Another test may have made the records alone, without the copies.
        if (SwatchImage == nullptr) {
            CreatePictureRecords();
        }
        KeepDefaultPalette();
        if (PeonVariants[0] == nullptr) {
            TakeSceneCopies();
            BuildPeonVariants();
        }
        ReplaceSceneBackup(SnapshotImage(SceneImage));
        FillShellHooks();

        // Each owner's reset, as at window creation.
        MarkPaletteSaved();
        HistoryInit(0, 65536, UpdateUndoMenu);
        ResetEntryEdits();
        ResetPropagation();
        SelectEntry(-1);
        ResetPeons();
        ForgetSample();
        ResetView();
        RenderPeons();
        Validate();
    }

    void TearDown() override {
        HistoryClear();
        pristinePictures.Restore();
    }

    // Marks the window painted, so the next repaint request stands alone.
    static void Validate() {
        PAINTSTRUCT paint;
        BeginPaint(mainWindow, &paint);
        EndPaint(mainWindow, &paint);
    }

    // The rectangle waiting to be painted, or an empty one.
    static RECT PendingRect() {
        RECT update{};
        bool erase = false;
        if (!core::PendingUpdate(mainWindow, &update, &erase)) {
            return RECT{};
        }
        return update;
    }
};

inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace palette_test
