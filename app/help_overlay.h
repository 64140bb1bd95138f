// The full-screen help overlay.
#pragma once

#include "bitmap/bitmap_image.h"

struct HelpArea {
    LONG width;
    LONG height;
};
struct HelpImageRect {
    DWORD left;
    DWORD top;
    DWORD width;
    DWORD height;
};

// The help overlay is shown: mouse input is off and the help page is
// painted instead of the editor. Changed only by ToggleHelp.
extern const int& helpMode;
extern const HelpArea& helpArea;
extern const HelpImageRect& helpImageRect;

void ToggleHelp();
// A new window starts without the overlay.
void ResetHelpMode();
void LayoutHelp();
// The space kept around the help picture: 80, or 5 when the area is too low
// to keep 80 above and below it.
LONG HelpMargin(const BitmapImage* picture, LONG areaHeight);
// Fitted width in the high 16 bits, height in the low 16 bits.
DWORD FitHelpImage(const BitmapImage* picture, LONG width, LONG height, LONG margin);
// Left in the high 16 bits, top in the low 16 bits.
DWORD CenterHelpImage(DWORD fitted, LONG width, LONG height);
// The help screen, drawn instead of the editor while helpMode is set.
void PaintHelp(HDC dc);
// What PaintHelp draws, from these pictures: the backdrop over the area, the
// help picture in its rectangle, the pick marker in the corner.
void PaintHelpPage(HDC dc, const BitmapImage* backdrop, const BitmapImage* page, const BitmapImage* marker,
                   const HelpArea& area, const HelpImageRect& pageRect);
