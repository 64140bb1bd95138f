/*
 * Shows and lays out a full-screen help page over the editor. ToggleHelp flips helpMode between a
 * fade-out and a fade-in and calls LayoutHelp. LayoutHelp either restores the fixed window or
 * stretches the window over the desktop, measures the client area, and fits and centres the help
 * picture in it. PaintHelp then draws from the stored area and rectangle. The state lives in one
 * private struct and is published through const references.
 */
#include "app/help_overlay.h"

#include "app/menus.h"
#include "app/window_geometry.h"
#include "pictures/picture_records.h"
#include "shell/services.h"

namespace {

struct HelpState {
    int helpMode;
    HelpArea helpArea;
    HelpImageRect helpImageRect;
} owned;

}  // namespace

const int& helpMode = owned.helpMode;
const HelpArea& helpArea = owned.helpArea;
const HelpImageRect& helpImageRect = owned.helpImageRect;

namespace {

constexpr DWORD kFadeMilliseconds = 200;
// Aspect ratios are fixed-point numbers with 16 fraction bits.
constexpr DWORD kOne = 65536;

}  // namespace

void ToggleHelp() {
    AnimateWindow(mainWindow, kFadeMilliseconds, AW_HIDE | AW_BLEND);
    // Flipped before UpdateMenus and LayoutHelp, which both read helpMode.
    owned.helpMode = helpMode ? 0 : 1;
    // The Help item's text, and the other menus grayed while help shows.
    UpdateMenus();
    LayoutHelp();
    AnimateWindow(mainWindow, kFadeMilliseconds, AW_ACTIVATE | AW_BLEND);
    InvalidateRect(mainWindow, nullptr, TRUE);
}

void ResetHelpMode() {
    owned.helpMode = 0;
    UpdateMenus();
}

void LayoutHelp() {
    if (!helpMode) {
        ApplyFixedWindowSize();  // back at the place remembered on entering
        return;
    }
    // The window's place is saved before it is stretched, so that leaving help can put it back.
    RememberWindowOrigin();

    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    // Past the screen's edges, so that no frame shows.
    SetWindowPos(mainWindow, HWND_TOP, -10, -10, desktop.right + 20, desktop.bottom + 40, 0);

    // The client rectangle's corner taken as a screen point: the area reaches
    // from the client's top-left to the screen's bottom-right.
    RECT client;
    GetClientRect(mainWindow, &client);
    POINT corner{client.right, client.bottom};
    ScreenToClient(mainWindow, &corner);
    owned.helpArea.width = corner.x;
    owned.helpArea.height = corner.y;

    const LONG margin = HelpMargin(HelpImage, helpArea.height);
    const DWORD fitted = FitHelpImage(HelpImage, helpArea.width, helpArea.height, margin);
    const DWORD position = CenterHelpImage(fitted, helpArea.width, helpArea.height);
    owned.helpImageRect.left = HIWORD(position);
    owned.helpImageRect.top = LOWORD(position);
    owned.helpImageRect.width = HIWORD(fitted);
    owned.helpImageRect.height = LOWORD(fitted);
}

LONG HelpMargin(const BitmapImage* picture, LONG areaHeight) {
    // For example, a 600-pixel-high picture in a 650-high area gives 680 > 650, so the margin is
    // 5.
    return picture->height + 80 > areaHeight ? 5 : 80;
}

DWORD FitHelpImage(const BitmapImage* picture, LONG width, LONG height, LONG margin) {
    const DWORD w = static_cast<DWORD>(width);
    const DWORD h = static_cast<DWORD>(height);
    const DWORD m = static_cast<DWORD>(margin);
    // An empty picture or area has nothing to fit (and nothing to divide by).
    if (picture->height == 0 || h == 0) {
        return 0;
    }
    // Both aspects are width over height with 16 fraction bits: a 640×480 picture gives 640 *
    // 65536 / 480 = 87381.
    const DWORD pictureAspect = static_cast<DWORD>(picture->width) * kOne / static_cast<DWORD>(picture->height);
    const DWORD areaAspect = w * kOne / h;
    DWORD fittedWidth;
    DWORD fittedHeight;
    // An area wider than the picture fits by height. In a 1920×1080 area with margin 80, the
    // picture above gets fittedHeight 920 and fittedWidth 87381 * 920 / 65536 = 1226.
    if (areaAspect >= pictureAspect) {
        fittedHeight = h - 2 * m;
        fittedWidth = pictureAspect * fittedHeight / kOne;
    } else {
        if (pictureAspect == 0) {
            return 0;
        }
        fittedWidth = w - 2 * m;
        fittedHeight = fittedWidth * kOne / pictureAspect;
    }
    // Each dimension keeps 16 bits, so the packing holds values up to 65535.
    return (fittedWidth << 16) | (fittedHeight & 0xFFFF);
}

DWORD CenterHelpImage(DWORD fitted, LONG width, LONG height) {
    // Continuing the example: left = (1920 - 1226) / 2 = 347 and top = (1080 - 920) / 2 = 80.
    const DWORD left = (static_cast<DWORD>(width) - HIWORD(fitted)) / 2;
    const DWORD top = (static_cast<DWORD>(height) - LOWORD(fitted)) / 2;
    return (left << 16) | (top & 0xFFFF);
}

void PaintHelp(HDC dc) { PaintHelpPage(dc, HelpBackdrop, HelpImage, PickMarker, helpArea, helpImageRect); }

void PaintHelpPage(HDC dc, const BitmapImage* backdrop, const BitmapImage* page, const BitmapImage* marker,
                   const HelpArea& area, const HelpImageRect& pageRect) {
    DrawBitmap(dc, 0, 0, area.width, area.height, backdrop, 0, 0, 0, 0);
    DrawBitmap(dc, static_cast<int>(pageRect.left), static_cast<int>(pageRect.top), static_cast<int>(pageRect.width),
               static_cast<int>(pageRect.height), page, 0, 0, 0, 0);
    // The marker is drawn at a fixed 100×84 in the top-left corner, whatever the area's size.
    DrawBitmap(dc, 10, 10, 100, 84, marker, 0, 0, 0, 0);
}
