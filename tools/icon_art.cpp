// The program icon: a corner of the swatch grid with a worker in front of it.
#include "art.h"

namespace draw {

Canvas DrawIcon(std::vector<std::uint8_t>& opaque) {
    Canvas c(64, 64, 0);
    opaque.assign(64 * 64, 0);
    // A rounded dark panel.
    const int r = 6;
    for (int y = 1; y < 63; ++y)
        for (int x = 1; x < 63; ++x) {
            const int cx = x < 1 + r ? 1 + r : (x > 62 - r ? 62 - r : x);
            const int cy = y < 1 + r ? 1 + r : (y > 62 - r ? 62 - r : y);
            const int dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy > r * r) continue;
            opaque[std::size_t(y) * 64 + x] = 1;
            const bool edge = (x - cx) * (x - cx) + (y - cy) * (y - cy) > (r - 1) * (r - 1) || x == 1 || y == 1 ||
                              x == 62 || y == 62;
            c.Set(x, y, edge ? 96 : 98);
        }
    // Swatches: four by four, each a bevelled cell.
    static const std::uint8_t kSwatches[16] = {168, 159, 188, 151, 216, 184, 220, 1,
                                               166, 225, 199, 148, 218, 182, 222, 212};
    for (int k = 0; k < 16; ++k) {
        const int x0 = 5 + (k % 4) * 14, y0 = 5 + (k / 4) * 14;
        c.FillRect(x0, y0, 12, 12, kSwatches[k]);
        c.HLine(x0, x0 + 11, y0 + 11, 96);
        c.VLine(x0 + 11, y0, y0 + 11, 96);
        c.HLine(x0, x0 + 10, y0, 112);
        c.VLine(x0, y0, y0 + 10, 112);
    }
    // The selected swatch carries the frame.
    const int sx = 5 + 2 * 14 - 2, sy = 5 + 1 * 14 - 2;
    for (int i = 0; i < 16; ++i) {
        c.Set(sx + i, sy, 255);
        c.Set(sx + i, sy + 15, 255);
        c.Set(sx, sy + i, 255);
        c.Set(sx + 15, sy + i, 255);
    }
    // A worker in front, facing the viewer.
    static const std::uint8_t kTeam[4] = {208, 209, 210, 211};
    Canvas figure(64, 64, 4);
    DrawPeon(figure, 22, 58, 0, 30, kTeam);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t v = figure.At(x, y);
            if (v == 4) continue;
            c.Set(x, y, v);
            opaque[std::size_t(y) * 64 + x] = 1;
        }
    return c;
}

}  // namespace draw
