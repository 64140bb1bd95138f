// The two pictures whose every pixel carries meaning.
#include "art.h"

namespace draw {

Canvas DrawSwatchGrid() {
    Canvas c(32, 32, 0);
    // Entry k fills the 2 x 2 block at column 2(k mod 16), row 2(k div 16).
    for (int k = 0; k < 256; ++k) c.FillRect(2 * (k % 16), 2 * (k / 16), 2, 2, std::uint8_t(k));
    return c;
}

Canvas DrawSelectionFrame() {
    Canvas c(32, 32, 0);
    // Outer ring: light on top and left (4), dark on bottom and right (3);
    // inner ring likewise (2 and 1); the interior (0) shows the colour itself.
    c.HLine(0, 30, 0, 4);
    c.VLine(0, 0, 30, 4);
    c.HLine(0, 31, 31, 3);
    c.VLine(31, 0, 31, 3);
    c.HLine(1, 29, 1, 2);
    c.VLine(1, 1, 29, 2);
    c.HLine(1, 30, 30, 1);
    c.VLine(30, 1, 30, 1);
    return c;
}

}  // namespace draw
