// The two terrain scenes: the default preview with open grass for the
// peons, and the human town.
#include <algorithm>

#include "art.h"
#include "terrain.h"

namespace draw {
namespace {

// Keeps the area where the peons stand (and a margin) bare grass.
bool InPeonField(int x, int y) { return x >= 54 && x <= 177 && y >= 20 && y <= 337; }

// The small map panel: a framed overview with the view's rectangle.
void DrawMapPanel(Canvas& c, std::vector<std::uint8_t>& kind, const Canvas& scene, int size) {
    // Frame: dark edge, light bevel on top and left, shade on bottom and right.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) kind[std::size_t(y) * c.width + x] = Terrain::kPanel;
    c.FillRect(0, 0, size, size, 97);
    c.HLine(0, size - 1, size - 1, 96);
    c.VLine(size - 1, 0, size - 1, 96);
    c.HLine(1, size - 3, 1, 110);
    c.VLine(1, 1, size - 3, 110);
    c.HLine(2, size - 2, size - 2, 99);
    c.VLine(size - 2, 2, size - 2, 99);
    c.HLine(2, size - 3, 2, 104);
    c.VLine(2, 2, size - 3, 104);
    // Rivets in the corners.
    for (int cx : {1, size - 3})
        for (int cy : {1, size - 3}) {
            c.Set(cx, cy, 198);
            c.Set(cx + 1, cy + 1, 195);
        }
    // The map: a small world of meadows, woods, hills and a lake.
    const int m0 = 4, m1 = size - 5;
    c.FillRect(m0 - 1, m0 - 1, m1 - m0 + 3, m1 - m0 + 3, 96);
    for (int y = m0; y <= m1; ++y)
        for (int x = m0; x <= m1; ++x) {
            const int h = FractalNoise(x * 4, y * 4, 48, 3, 901);
            const int wood = FractalNoise(x * 4, y * 4, 32, 2, 902);
            std::uint8_t v = (x + y) & 1 ? 22 : 23;
            if (h < 330) v = h < 260 ? 33 : 35;
            else if (h < 360) v = 142;
            else if (h > 720) v = h > 800 ? 106 : 117;
            else if (wood > 600) v = (x ^ y) & 1 ? 17 : 145;
            c.Set(x, y, v);
        }
    // The part of the world the view shows, in miniature (one pixel per 16).
    const int vx = 26, vy = 10;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) {
            int counts[256] = {};
            for (int j = 0; j < 16; j += 2)
                for (int i = 0; i < 16; i += 2) ++counts[scene.At(x * 16 + i, y * 16 + j)];
            int best = 0;
            for (int k = 1; k < 256; ++k)
                if (counts[k] > counts[best]) best = k;
            c.Set(vx + x, vy + y, std::uint8_t(best));
        }
    // Its frame in white, and a few red dots for other units.
    c.HLine(vx - 1, vx + 16, vy - 1, 246);
    c.HLine(vx - 1, vx + 16, vy + 32, 246);
    c.VLine(vx - 1, vy - 1, vy + 32, 246);
    c.VLine(vx + 16, vy - 1, vy + 32, 246);
    static const int kDots[][2] = {{9, 12}, {11, 13}, {14, 40}, {40, 46}, {10, 30}};
    for (const auto& d : kDots) c.Set(d[0], d[1], 191);
    c.Set(vx + 8, vy + 10, 191);
}

}  // namespace

Canvas DrawDefaultScene() {
    Terrain t(256, 512, 0x5EED0001u);
    t.PaintGrass();
    // A lake in the lower left, running out of the picture.
    t.PaintWater([](int x, int y) {
        int d = EllipseDepth(x, y, 58, 470, 80, 52);
        d = std::max(d, EllipseDepth(x, y, 130, 505, 70, 34));
        d = std::max(d, EllipseDepth(x, y, 8, 420, 34, 40));
        return d + (FractalNoise(x, y, 16, 2, 4242) - 512) / 8;
    });
    // A path from the hut down to the shore.
    t.PaintPath({{210, 420}, {204, 440}, {176, 452}, {168, 480}, {176, 511}}, 9);
    AddField(t, 180, 460, 246, 500);

    Rng r(0xF0E57u);
    // Forest along the right edge, thinning downward.
    for (const auto& p : Scatter(r, 188, -10, 266, 232, 22, 19))
        t.AddTree(p.first, p.second, 12 + r.Below(5), r.Next());
    for (const auto& p : Scatter(r, 200, 236, 262, 262, 3, 18)) t.AddPine(p.first, p.second, 8 + r.Below(3), r.Next());
    // A few trees and bushes along the left.
    static const int kLeftTrees[][3] = {{12, 100, 13}, {38, 136, 10}, {8, 196, 14}, {32, 262, 11}, {10, 322, 13}};
    for (const auto& tr : kLeftTrees) t.AddTree(tr[0], tr[1], tr[2], r.Next());
    static const int kBushes[][3] = {{40, 80, 4}, {44, 214, 5}, {186, 250, 5}, {190, 346, 4}, {150, 372, 4}};
    for (const auto& b : kBushes) t.AddBush(b[0], b[1], b[2], r.Next());
    // Rocks on the right and by the water.
    static const int kRocks[][4] = {{204, 290, 7, 0}, {226, 300, 9, 1}, {246, 282, 6, 0}, {214, 318, 5, 1},
                                    {236, 326, 4, 0}, {124, 400, 4, 1}, {30, 372, 5, 0}, {160, 430, 3, 0}};
    for (const auto& k : kRocks) t.AddRock(k[0], k[1], k[2], r.Next(), k[3] != 0);
    AddHut(t, 212, 400, 14);
    t.AddTree(238, 356, 10, r.Next());
    t.AddTree(172, 382, 8, r.Next());

    t.Sprinkle(900, [](int x, int y) { return !InPeonField(x, y); }, true);
    t.Sprinkle(260, [](int x, int y) { return InPeonField(x, y); }, false);
    t.Finish();

    const Canvas bare = t.ground;
    DrawMapPanel(t.ground, t.kind, bare, 56);
    return t.ground;
}

}  // namespace draw
