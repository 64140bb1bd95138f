/*
 * Maps the cursor to one of 256 palette entries, laid out 16 by 16 in 32-pixel cells from client
 * point (10, 10), and back from an entry to its cell. It keeps the selected and labelled entries
 * and derives the selection frame's shades from the selected colour. SelectEntry moves both
 * entries, recomputes the shades and repaints; ApplyPalette calls ComputeFrameShades alone when
 * the palette changes.
 */
#include "palette/swatch_grid.h"

#include <cstdio>

#include "pictures/picture_records.h"
#include "shell/hooks.h"
#include "shell/services.h"

namespace {

struct Selection {
    int selectedEntry = -1;
    int labelledEntry = -1;
} owned;

constexpr int kGridOrigin = 10;
constexpr DWORD kGridExtent = 512;
constexpr int kCellSize = 32;

}  // namespace

const int& selectedEntry = owned.selectedEntry;
const int& labelledEntry = owned.labelledEntry;

int EntryAtCursor() {
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(mainWindow, &point);
    // Unsigned, so a negative coordinate (the cursor left of or above the
    // client area while the mouse is captured) is outside too.
    DWORD y = static_cast<DWORD>(point.y);
    DWORD x = static_cast<DWORD>(point.x);
    // Inside means 10 to 521 on each axis; (45, 100) gives row 90 / 32 = 2 and column 35 / 32 = 1,
    // so entry 33.
    if (y < kGridOrigin || y - kGridOrigin > kGridExtent - 1) return -1;
    if (x < kGridOrigin || x - kGridOrigin > kGridExtent - 1) return -1;
    return static_cast<int>((y - kGridOrigin) / kCellSize * 16 + (x - kGridOrigin) / kCellSize);
}

void CellPosition(int index, POINT* point) {
    // The inverse of EntryAtCursor at cell level: entry 33 has its top-left corner at (42, 74).
    point->x = kGridOrigin + kCellSize * (index % 16);
    point->y = kGridOrigin + kCellSize * (index / 16);
}

std::string EntryLabel(int index) {
    if (index == -1) return "";
    char text[32];
    // Entry 33 reads "Entry 0&x21 (33)".
    std::snprintf(text, sizeof text, "Entry 0&x%02X (%d)", static_cast<unsigned>(index), index);
    return text;
}

void MarkEntrySelected(int index) { owned.selectedEntry = index; }

void SelectEntry(int index) {
    CommandInProgressGuard selecting;
    owned.selectedEntry = index;
    owned.labelledEntry = index;
    if (index != -1) ComputeFrameShades(index);
    // The Entry item is relabelled, and the menu bar redrawn, right here.
    PublishStateChange();
    InvalidateWindow();
}

DWORD ScaleColor(DWORD color, int step) {
    DWORD result = 0;
    // Blue, green and red in turn, with the top byte dropped. A nonzero channel is scaled by (8 +
    // step) / 8 and kept within 1 to 255, so with step -1 a 200 becomes 175 and a channel never
    // turns black; a zero channel stays zero.
    for (int shift = 0; shift <= 16; shift += 8) {
        DWORD v = (color >> shift) & 0xFF;
        if (v != 0) {
            v = v * static_cast<DWORD>(8 + step) / 8;
            if (v == 0) v = 1;
            if (v > 255) v = 255;
        }
        result |= v << shift;
    }
    return result;
}

DWORD MaxChannel(DWORD color) {
    DWORD blue = color & 0xFF;
    DWORD green = (color >> 8) & 0xFF;
    DWORD red = (color >> 16) & 0xFF;
    DWORD most = blue > green ? blue : green;
    return most > red ? most : red;
}

void ComputeFrameShades(int index) {
    DWORD color = GetColor(SwatchImage, index);
    SetColor(SelectionFrame, 0, color);

    // Near-black has no shades of its own; it borrows those of a dark grey,
    // which also keeps the lightening loop below from standing still.
    DWORD base = MaxChannel(color) <= 16 ? 0x090909u : color;

    DWORD dark = base;
    while (MaxChannel(dark) > 192) dark = ScaleColor(dark, -1);
    SetColor(SelectionFrame, 4, ScaleColor(dark, -2));
    SetColor(SelectionFrame, 2, ScaleColor(dark, -1));

    DWORD light = base;
    while (MaxChannel(light) < 84) light = ScaleColor(light, +2);
    SetColor(SelectionFrame, 1, ScaleColor(light, +1));
    SetColor(SelectionFrame, 3, ScaleColor(light, +2));
}

void DrawSwatchGrid(HDC dc) {
    DrawBitmap(dc, kGridOrigin, kGridOrigin, static_cast<int>(kGridExtent), static_cast<int>(kGridExtent),
               SwatchImage, 0, 0, 0, 0);
}

void DrawSelectionFrame(HDC dc, int index) {
    if (index == -1) return;
    POINT cell;
    CellPosition(index, &cell);
    DrawBitmap(dc, cell.x, cell.y, kCellSize, kCellSize, SelectionFrame, 0, 0, kCellSize, kCellSize);
}
