// The two terrain scenes: the default preview with open grass for the
// peons, and the human town.
#include "art.h"
#include "terrain.h"

namespace draw {
namespace {

// Signed distance inside an ellipse, 1/16 pixel (positive inside).
int EllipseDepth(int x, int y, int cx, int cy, int rx, int ry) {
    const std::int64_t dx = (x - cx) * 1024 / rx, dy = (y - cy) * 1024 / ry;
    const int n = ISqrt(dx * dx + dy * dy);  // 1024 on the rim
    const int rmin = rx < ry ? rx : ry;
    return (1024 - n) * rmin * 16 / 1024;
}

// Keeps the area where the peons stand (and a margin) bare grass.
bool InPeonField(int x, int y) { return x >= 54 && x <= 177 && y >= 20 && y <= 337; }

// Round hut with mud walls, a thatched roof of stacked rings and a door.
void AddHut(Terrain& t, int x, int y, int radius) {
    const Vec3 base = t.Ground(x, y);
    const int px = 16, wallPart = t.nextPart++, roofPart = t.nextPart++;
    for (int z = 0; z <= radius * px * 8 / 10; z += 24) t.props.AddBall({base.x, base.y, z}, radius * px, Terrain::kMud, wallPart);
    const int tiers = 7;
    for (int k = 0; k < tiers; ++k) {
        const int rad = radius * px * 13 / 10 * (tiers - k) / tiers + 12;
        const int z = radius * px * (11 + 3 * k) / 10;
        t.props.AddBall({base.x, base.y, z}, rad, Terrain::kThatch, roofPart, 150);
    }
    t.props.AddBall({base.x, base.y, radius * px * 34 / 10}, 20, Terrain::kWood, t.nextPart++);
    // Door: a dark arch on the side facing the viewer.
    for (int dz = 0; dz <= 9; ++dz)
        for (int dx = -3; dx <= 3; ++dx) {
            if (dz >= 8 && (dx < -1 || dx > 1)) continue;
            if (dz >= 7 && (dx < -2 || dx > 2)) continue;
            const bool frame = dx == -3 || dx == 3 || (dz >= 7 && (dx == -2 || dx == 2)) || dz == 9;
            t.props.AddDot({base.x + dx * px, base.y + radius * px * 1024 / 1024 + 24, dz * px + 8}, frame ? 129 : 96,
                           64);
        }
}

// A fenced field with rows of ripening crop.
void AddField(Terrain& t, int x0, int y0, int x1, int y1) {
    static const std::uint8_t kSoil[] = {83, 84, 85, 86};
    static const std::uint8_t kCrop[] = {147, 149, 151, 196, 197, 198};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (!t.ground.Inside(x, y)) continue;
            const std::size_t i = std::size_t(y) * t.ground.width + x;
            t.kind[i] = Terrain::kDirt;
            const int row = (y - y0) % 5;
            const int h = Hash2(x, y, t.seed + 31);
            if (row <= 1) {
                t.ground.pixels[i] = kSoil[std::size_t(row * 2 + (h & 1))];
            } else {
                const int ripe = FractalNoise(x, y, 16, 2, t.seed + 32);
                t.ground.pixels[i] = kCrop[std::size_t(Clamp((ripe * 4 + h * 8) / 1024 + (row == 2 ? 1 : 0), 0, 5))];
            }
        }
    // Posts and rails around it.
    const int px = 16;
    auto post = [&](int x, int y) {
        const Vec3 b = t.Ground(x, y);
        t.props.AddCapsule({b.x, b.y, 0}, {b.x, b.y, 6 * px}, 14, 12, Terrain::kWood, t.nextPart++);
    };
    auto rail = [&](int ax, int ay, int bx, int by) {
        const Vec3 a = t.Ground(ax, ay), b = t.Ground(bx, by);
        const int part = t.nextPart++;
        t.props.AddCapsule({a.x, a.y, 4 * px}, {b.x, b.y, 4 * px}, 9, 9, Terrain::kWood, part);
    };
    for (int x = x0; x <= x1; x += 8) {
        post(x, y0 - 1);
        post(x, y1 + 2);
    }
    for (int y = y0 + 7; y < y1; y += 8) {
        post(x0 - 1, y);
        post(x1 + 1, y);
    }
    rail(x0, y0 - 1, x1, y0 - 1);
    rail(x0, y1 + 2, x1 - 16, y1 + 2);  // the gate is open at the right
    rail(x0 - 1, y0, x0 - 1, y1);
    rail(x1 + 1, y0, x1 + 1, y1);
}

// Scatters tree positions over a region, keeping them apart.
std::vector<std::pair<int, int>> Scatter(Rng& r, int x0, int y0, int x1, int y1, int count, int spacing) {
    std::vector<std::pair<int, int>> out;
    for (int tries = 0; tries < count * 40 && int(out.size()) < count; ++tries) {
        const int x = r.Between(x0, x1), y = r.Between(y0, y1);
        bool ok = true;
        for (const auto& p : out)
            if ((p.first - x) * (p.first - x) + (p.second - y) * (p.second - y) < spacing * spacing) ok = false;
        if (ok) out.push_back({x, y});
    }
    // Far trees first, so nearer crowns overlap them (the depth test also does).
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j - 1].second > out[j].second; --j) std::swap(out[j - 1], out[j]);
    return out;
}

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

Canvas DrawHumanSample() {
    Terrain t(256, 512, 0x5EED0002u);
    t.PaintGrass();
    t.Sprinkle(900, [](int, int) { return true; }, true);
    Rng r(0xB0A7u);
    for (const auto& p : Scatter(r, 0, 0, 256, 512, 24, 30)) t.AddTree(p.first, p.second, 9 + r.Below(4), r.Next());
    t.Finish();
    return t.ground;
}

}  // namespace draw
