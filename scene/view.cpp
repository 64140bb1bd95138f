#include "scene/view.h"

#include <algorithm>

#include "palette/swatch_grid.h"
#include "pictures/picture_records.h"
#include "shell/services.h"

namespace {

struct ViewState {
    RECT viewRect = {532, 10, 788, 522};
    LONG pictureWidth = 256;
    LONG pictureHeight = 512;
    DWORD visibleWidth = 256;
    DWORD visibleHeight = 512;
    LONG panX;
    LONG panY;
    DWORD zoomShift;
    POINT markerPosition;
    DWORD markerCountdown;
} owned;

// Read and written only here: short names for the fields.
LONG& pictureWidth = owned.pictureWidth;
LONG& pictureHeight = owned.pictureHeight;
DWORD& visibleWidth = owned.visibleWidth;
DWORD& visibleHeight = owned.visibleHeight;

}  // namespace

const RECT& viewRect = owned.viewRect;
const LONG& panX = owned.panX;
const LONG& panY = owned.panY;
const DWORD& zoomShift = owned.zoomShift;
const POINT& markerPosition = owned.markerPosition;
const DWORD& markerCountdown = owned.markerCountdown;

namespace {

constexpr DWORD kMaxZoomShift = 6;
constexpr DWORD kMarkerMilliseconds = 333;
constexpr DWORD kTickMilliseconds = 15;
constexpr LONG kMarkerDrop = 3;
constexpr int kMarkerWidth = 32;
constexpr int kMarkerHeight = 27;

LONG Clamp(LONG value, LONG low, LONG high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

void InvalidateView() { InvalidateRect(mainWindow, &viewRect, FALSE); }

void InvalidateScenePixels(LONG column, LONG row, LONG width, LONG height) {
    // At a whole-number zoom each scene pixel is a block of 2^zoomShift
    // client pixels, so the picture's rectangle maps onto the view exactly.
    ClampView();
    const LONG fromTop = panY + static_cast<LONG>(visibleHeight) - (row + height);
    RECT rect{viewRect.left + (column - panX) * (LONG{1} << zoomShift),
              viewRect.top + fromTop * (LONG{1} << zoomShift),
              viewRect.left + (column + width - panX) * (LONG{1} << zoomShift),
              viewRect.top + (fromTop + height) * (LONG{1} << zoomShift)};
    rect.left = std::max(rect.left, viewRect.left);
    rect.top = std::max(rect.top, viewRect.top);
    rect.right = std::min(rect.right, viewRect.right);
    rect.bottom = std::min(rect.bottom, viewRect.bottom);
    if (rect.left < rect.right && rect.top < rect.bottom) {
        InvalidateRect(mainWindow, &rect, FALSE);
    }
}

void UpdateViewRect() {
    owned.viewRect.right = viewRect.left + SceneImage->width;
    owned.viewRect.bottom = viewRect.top + SceneImage->height;
}

// Brings the visible size and the pan offsets into line with the picture and
// the zoom level.
void ClampView() {
    pictureWidth = SceneImage->width;
    pictureHeight = SceneImage->height;
    visibleWidth = static_cast<DWORD>(pictureWidth) >> zoomShift;
    visibleHeight = static_cast<DWORD>(pictureHeight) >> zoomShift;
    owned.panX = Clamp(panX, 0, pictureWidth - static_cast<LONG>(visibleWidth));
    owned.panY = Clamp(panY, 0, pictureHeight - static_cast<LONG>(visibleHeight));
}

void DrawView(HDC dc) {
    ClampView();
    DrawBitmap(dc, viewRect.left, viewRect.top, pictureWidth, pictureHeight, SceneImage, panX, panY,
               static_cast<int>(visibleWidth), static_cast<int>(visibleHeight));
}

void ZoomView(short wheelDistance) {
    // One message is one step, whatever distance it reports. The pan offsets
    // stay; the next DrawView clamps them.
    if (wheelDistance < 0) {
        if (zoomShift != 0) --owned.zoomShift;
    } else if (zoomShift != kMaxZoomShift) {
        ++owned.zoomShift;
    }
}

void ResetZoom() { owned.zoomShift = 0; }

void ResetView() {
    owned.zoomShift = 0;
    owned.panX = 0;
    owned.panY = 0;
    owned.markerCountdown = 0;
}

void PanView(LONG dx, LONG dy) {
    // The picture follows the hand: one screen pixel of travel moves the
    // visible rectangle by one picture pixel.
    if (zoomShift == 0) return;
    owned.panY += dy;
    owned.panX -= dx;
    InvalidateView();
}

int PickEntryAtCursor(POINT point) {
    // A press can arrive before the paint that follows a zoom or pan step;
    // clamping first keeps the pick inside the picture and in line with
    // what that paint shows.
    ClampView();
    LONG column = ((point.x - viewRect.left) >> zoomShift) + panX;
    LONG row = static_cast<LONG>(visibleHeight) - 1 - ((point.y - viewRect.top) >> zoomShift) + panY;
    return GetPixelIndex(SceneImage, column, row);
}

void StartPickMarker() {
    CellPosition(selectedEntry, &owned.markerPosition);
    owned.markerPosition.y += kMarkerDrop;
    owned.markerCountdown = kMarkerMilliseconds;
}

void DrawPickMarker(HDC dc) {
    if (markerCountdown == 0) return;
    DrawBitmap(dc, markerPosition.x, markerPosition.y, kMarkerWidth, kMarkerHeight, PickMarker, 0, 0, 0, 0);
}

void HidePickMarker() { owned.markerCountdown = 0; }

void TickPickMarker() {
    if (markerCountdown == 0) return;
    if (markerCountdown < kTickMilliseconds) owned.markerCountdown = kTickMilliseconds;
    owned.markerCountdown -= kTickMilliseconds;
    if (markerCountdown == 0) InvalidateWindow();
}
