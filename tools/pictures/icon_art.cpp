// The program icon: a corner of the swatch grid with a worker in front of it.
// Every size is drawn at its own resolution from the same layout, so edges
// stay one pixel sharp; the 64-pixel one is the program's own icon.
#include "art.h"

namespace draw {

namespace {

// A rounded dark panel with an edge `edge` pixels wide.
void DrawPanel(Canvas& c, std::vector<std::uint8_t>& opaque, int size, int edge) {
    const int lo = size / 64 > 1 ? size / 64 : 1, hi = size - 1 - lo;
    const int r = 6 * size / 64;
    for (int y = lo; y <= hi; ++y)
        for (int x = lo; x <= hi; ++x) {
            const int cx = Clamp(x, lo + r, hi - r), cy = Clamp(y, lo + r, hi - r);
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 > r * r) continue;
            opaque[std::size_t(y) * size + x] = 1;
            const bool rim = d2 > (r - edge) * (r - edge) || x < lo + edge || y < lo + edge || x > hi - edge ||
                             y > hi - edge;
            c.Set(x, y, rim ? 96 : 98);
        }
}

}  // namespace

Canvas DrawIcon(int size, std::vector<std::uint8_t>& opaque) {
    Canvas c(size, size, 0);
    opaque.assign(std::size_t(size) * size, 0);
    const int line = size / 64 > 1 ? size / 64 : 1;  // bevels, rim and frame
    DrawPanel(c, opaque, size, line);

    // Swatches: four by four, each a bevelled cell, the grid centred.
    const int pitch = 14 * size / 64, gap = 2 * size / 64 > 1 ? 2 * size / 64 : 1, cell = pitch - gap;
    const int origin = (size - (4 * pitch - gap)) / 2;
    static const std::uint8_t kSwatches[16] = {168, 159, 188, 151, 216, 184, 220, 1,
                                               166, 225, 199, 148, 218, 182, 222, 212};
    for (int k = 0; k < 16; ++k) {
        const int x0 = origin + (k % 4) * pitch, y0 = origin + (k / 4) * pitch;
        c.FillRect(x0, y0, cell, cell, kSwatches[k]);
        c.FillRect(x0, y0 + cell - line, cell, line, 96);
        c.FillRect(x0 + cell - line, y0, line, cell, 96);
        c.FillRect(x0, y0, cell - line, line, 112);
        c.FillRect(x0, y0, line, cell - line, 112);
    }
    // The selected swatch (third column, second row) carries the frame.
    const int sx = origin + 2 * pitch - gap, sy = origin + pitch - gap, span = cell + 2 * gap;
    c.FillRect(sx, sy, span, line, 255);
    c.FillRect(sx, sy + span - line, span, line, 255);
    c.FillRect(sx, sy, line, span, 255);
    c.FillRect(sx + span - line, sy, line, span, 255);

    // A worker in front, facing the viewer.
    static const std::uint8_t kTeam[4] = {208, 209, 210, 211};
    Canvas figure(size, size, 4);
    DrawPeon(figure, 22 * size / 64, 58 * size / 64, 0, 30 * size / 64, kTeam);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::uint8_t v = figure.At(x, y);
            if (v == 4) continue;
            c.Set(x, y, v);
            opaque[std::size_t(y) * size + x] = 1;
        }
    return c;
}

}  // namespace draw
