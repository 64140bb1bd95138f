/*
 * Paints a ground picture in stages, then draws 3-D props over it. The constructor fills the
 * canvas and kind map with grass and sets up prop materials; PaintGrass, PaintPath and the
 * header's templates rewrite ground pixels and their kind. The Add functions, members and free,
 * append balls and dots to props, taking part numbers from nextPart so pieces get inner contour
 * lines. Finish comes last: it darkens the ground under every ball, then renders and resolves the
 * props onto it.
 */
#include "terrain.h"

#include <algorithm>
#include <cstdlib>

#include "palettes.h"

namespace draw {
namespace {

// Families of colours, dark to light, for shading the ground.
const std::vector<std::vector<std::uint8_t>>& Families() {
    // Each row is one family of palette indices from dark to light; Darker steps back along the
    // row holding a colour.
    static const std::vector<std::vector<std::uint8_t>> kFamilies = {
        {16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27},
        {144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155},
        {81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94},
        {128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143},
        {96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113},
        {64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79},
        {114, 115, 116, 117, 118, 119, 120, 121, 122},
        {192, 193, 194, 195, 196, 197, 198, 199, 200},
        {169, 170, 171, 172, 173, 174, 175},
        {29, 30, 31, 32, 33, 34, 35, 36, 37},
        {176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187},
        {160, 161, 162, 163, 164, 165, 166, 167, 168},
        {236, 237, 238},
        {54, 55},
    };
    return kFamilies;
}

}  // namespace

// Searches the families in order and returns the entry `steps` places darker, stopping at the
// darkest: 147 is fourth in the second row, so one step gives 146 and five give 144.
std::uint8_t Darker(std::uint8_t index, int steps) {
    for (const auto& f : Families())
        for (std::size_t i = 0; i < f.size(); ++i)
            if (f[i] == index) return f[i >= std::size_t(steps) ? i - std::size_t(steps) : 0];
    // Water and anything else: darkest water blue, or the colour itself.
    if ((index >= 38 && index <= 53) || (index >= 240 && index <= 244)) return 41;
    return index;
}

// Starts with every pixel at 23, every kind grass and kMatCount default materials, then fills each
// slot; the seed offsets give textured materials distinct grain.
Terrain::Terrain(int w, int h, std::uint32_t s)
    : ground(w, h, 23), kind(std::size_t(w) * h, kGrass), mats(kMatCount), rng(s), seed(s) {
    mats[kLeaves].ramp = {17, 144, 145, 146, 147, 148, 149, 150, 151, 152};
    mats[kLeaves].outline = 16;
    mats[kLeaves].grain = 420;
    mats[kLeaves].contrast = 600;
    mats[kLeaves].seed = s + 1;
    mats[kDarkLeaves].ramp = {16, 17, 19, 20, 21, 22, 23, 24, 25, 26};
    mats[kDarkLeaves].outline = 16;
    mats[kDarkLeaves].grain = 420;
    mats[kDarkLeaves].contrast = 600;
    mats[kDarkLeaves].seed = s + 2;
    mats[kPineLeaves].ramp = {16, 17, 95, 28, 59, 60, 61, 62};
    mats[kPineLeaves].outline = 16;
    mats[kPineLeaves].grain = 220;
    mats[kPineLeaves].seed = s + 3;
    mats[kTrunk].ramp = {81, 82, 83, 84, 85, 86, 87};
    mats[kTrunk].outline = 81;
    mats[kTrunk].grain = 120;
    mats[kRock].ramp = {97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108};
    mats[kRock].outline = 96;
    mats[kRock].grain = 140;
    mats[kRock].contrast = 1100;
    mats[kRock].facet = 60;
    mats[kRock].seed = s + 4;
    mats[kWarmRock].ramp = {97, 114, 115, 116, 117, 118, 119};
    mats[kWarmRock].outline = 97;
    mats[kWarmRock].grain = 140;
    mats[kWarmRock].contrast = 1100;
    mats[kWarmRock].facet = 60;
    mats[kWarmRock].seed = s + 5;
    mats[kThatch].ramp = {192, 193, 194, 195, 196, 197, 198, 199};
    mats[kThatch].outline = 81;
    mats[kThatch].grain = 260;
    mats[kThatch].seed = s + 6;
    mats[kMud].ramp = {83, 84, 85, 86, 87, 88, 89, 90, 91};
    mats[kMud].outline = 81;
    mats[kMud].grain = 140;
    mats[kMud].seed = s + 7;
    mats[kWood].ramp = {128, 129, 131, 133, 135, 137, 139};
    mats[kWood].outline = 128;
    mats[kWood].grain = 80;
    mats[kStone].ramp = {98, 100, 102, 104, 106, 108, 110, 112};
    mats[kStone].outline = 96;
    mats[kStone].grain = 90;
    mats[kStone].seed = s + 8;
}

// Inverts Project at height 0: Project scales y by sinE / 1024, so the pixel centre is scaled by
// 1024 / sinE. Example: y = 10 gives 168 * 1024 / 658 = 261, which projects back to 168. Camera
// origins are not added, so this matches only while they are 0.
Vec3 Terrain::Ground(int x, int y, int z) const {
    // Ground pixels map to world so that height 0 projects back onto (x, y).
    return {x * 16 + 8, (y * 16 + 8) * 1024 / cam.sinE, z};
}

// Sets every pixel to grass, so it must precede water, paths and fields. Two noise scales are
// blended, stretched around the middle, jittered per pixel and cut into eight greens; v = 512
// without grain gives (3584 - 768) / 1024 = 2.
void Terrain::PaintGrass() {
    static const std::uint8_t kGrassRamp[] = {19, 20, 21, 22, 23, 24, 25, 26};
    for (int y = 0; y < ground.height; ++y)
        for (int x = 0; x < ground.width; ++x) {
            const int big = FractalNoise(x, y, 64, 3, seed + 11);
            const int mid = FractalNoise(x + 1000, y, 12, 2, seed + 12);
            const int grain = Hash2(x, y, seed + 13) * 4;
            int v = (big * 5 + mid * 3) / 8;
            // Stretch the middle so that patches read as light and dark.
            v = Clamp((v - 512) * 3 / 2 + 512, 0, 1023);
            const int level = Clamp((v * 7 + grain * 3 / 2 - 768) / 1024, 0, 7);
            ground.Ref(x, y) = kGrassRamp[level];
            kind[std::size_t(y) * ground.width + x] = kGrass;
        }
}

// For each pixel finds the distance to the nearest polyline segment, turns grass within half the
// width into dithered earth, and darkens some grass in a band just beyond. Pixels that are no
// longer grass, such as water, are left alone.
void Terrain::PaintPath(const std::vector<std::pair<int, int>>& points, int width) {
    static const std::uint8_t kEarth[] = {84, 85, 86, 134, 136, 87, 137, 88, 138};
    for (int y = 0; y < ground.height; ++y)
        for (int x = 0; x < ground.width; ++x) {
            // Distance to the polyline, in 1/16 pixel.
            std::int64_t best = std::int64_t(1) << 40;
            for (std::size_t k = 0; k + 1 < points.size(); ++k) {
                const int ax = points[k].first * 16, ay = points[k].second * 16;
                const int bx = points[k + 1].first * 16, by = points[k + 1].second * 16;
                const int px = x * 16 + 8, py = y * 16 + 8;
                const std::int64_t vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
                const std::int64_t len2 = vx * vx + vy * vy;
                // t is the projection onto the segment in 1/1024 of its length; a zero-length
                // segment uses t = 0, the distance to its point.
                std::int64_t t = len2 ? (wx * vx + wy * vy) * 1024 / len2 : 0;
                t = t < 0 ? 0 : (t > 1024 ? 1024 : t);
                const std::int64_t qx = ax + vx * t / 1024 - px, qy = ay + vy * t / 1024 - py;
                const std::int64_t d2 = qx * qx + qy * qy;
                if (d2 < best) best = d2;
            }
            const int d = ISqrt(best);
            const int wobble = (ValueNoise(x, y, 6, seed + 21) - 512) * 3;  // ragged edges
            // width * 8 is half the width in 1/16 pixel: width 4 gives 32, two pixels each side,
            // moved in or out by the noise.
            const int edge = width * 8 + wobble / 64;
            const std::size_t i = std::size_t(y) * ground.width + x;
            if (kind[i] != kGrass) continue;
            if (d < edge) {
                kind[i] = kDirt;
                const int v = (FractalNoise(x, y, 8, 2, seed + 22) + Hash2(x, y, seed + 23) * 4) / 2;
                // Darker in the ruts near the middle, lighter at the sides.
                const int side = Clamp(d * 1023 / (edge > 0 ? edge : 1), 0, 1023);
                ground.pixels[i] = kEarth[std::size_t(DitherLevel((v * 2 + side) / 3, 9, x, y))];
            } else if (d < edge + 20 && Hash2(x, y, seed + 24) < 110) {
                ground.pixels[i] = Darker(ground.pixels[i], 1);  // trodden grass at the side
            }
        }
}

// A seeded Rng makes the same seed give the same tree. The trunk leans back one pixel (smaller y
// is farther) above two root balls; the crown is a central ball at 1.3 × size pixels with random
// lobes. The seed's lowest bit picks the leaf material.
void Terrain::AddTree(int x, int y, int size, std::uint32_t s) {
    Rng r(s);
    const int trunkPart = nextPart++, crownPart = nextPart++;
    const Vec3 base = Ground(x, y);
    const int px = 16;
    props.AddCapsule({base.x, base.y, 0}, {base.x, base.y - px, size * px * 7 / 10}, size * px / 7 + 8,
                     size * px / 9 + 6, kTrunk, trunkPart);
    // Roots flaring at the foot.
    props.AddBall({base.x - size * 2, base.y + size * 2, 4}, size * px / 8, kTrunk, trunkPart);
    props.AddBall({base.x + size * 3, base.y + size, 4}, size * px / 9, kTrunk, trunkPart);
    const int crownZ = size * px * 13 / 10;
    const int mat = (s & 1) ? kLeaves : kDarkLeaves;
    props.AddBall({base.x, base.y, crownZ}, size * px * 6 / 10, mat, crownPart);
    const int lobes = 9 + r.Below(4);
    for (int k = 0; k < lobes; ++k) {
        const int ox = r.Between(-size, size) * px * 6 / 10;
        const int oy = r.Between(-size, size) * px * 5 / 10;
        const int oz = r.Between(-size, size) * px * 4 / 10;
        const int rad = size * px * r.Between(30, 45) / 100;
        // Each clump of leaves gets its own part: a dark line where it overlaps another.
        props.AddBall({base.x + ox, base.y + oy, crownZ + oz}, rad, mat, nextPart++);
    }
}

// Boughs share one part and the trunk has its own, so inner lines appear between trunk and boughs
// but not between tiers.
void Terrain::AddPine(int x, int y, int size, std::uint32_t s) {
    Rng r(s);
    const int part = nextPart++;
    const Vec3 base = Ground(x, y);
    const int px = 16;
    props.AddCapsule({base.x, base.y, 0}, {base.x, base.y, size * px / 2}, size * px / 8 + 6, size * px / 10 + 4,
                     kTrunk, nextPart++);
    // Tiers of boughs, narrowing upward.
    const int tiers = 5;
    for (int t = 0; t < tiers; ++t) {
        // Tier t sits (t + 1) / 2 × size pixels up; with size 10 radii fall from 120 to 45 (1/16
        // pixel) over the tiers, and squash 200 flattens each.
        const int z = size * px * (5 + t * 5) / 10;
        const int rad = size * px * (tiers - t + 1) / (tiers + 1) * 7 / 10 + 8;
        props.AddBall({base.x, base.y, z}, rad, kPineLeaves, part, 200);
        for (int k = 0; k < 3; ++k)
            props.AddBall({base.x + r.Between(-rad, rad) / 2, base.y + r.Between(-rad, rad) / 3, z - rad / 4},
                          rad * 6 / 10, kPineLeaves, part, 220);
    }
    props.AddBall({base.x, base.y, size * px * 3}, size * px / 7 + 4, kPineLeaves, part);
}

// The main stone has radius size pixels with its centre size/5 pixels up, so RenderModel's ground
// clip flattens its base. Each stone has its own part so overlaps are outlined; extra stones sit
// one size out in one of eight directions.
void Terrain::AddRock(int x, int y, int size, std::uint32_t s, bool warm) {
    Rng r(s);
    const Vec3 base = Ground(x, y);
    const int px = 16;
    const int mat = warm ? kWarmRock : kRock;
    // One big stone, leaning, with smaller ones around its foot.
    props.AddBall({base.x, base.y, size * px / 5}, size * px, mat, nextPart++, 200);
    props.AddBall({base.x + size * 4, base.y - size * 3, size * px / 2}, size * px * 7 / 10, mat, nextPart++, 210);
    const int extra = 1 + r.Below(3);
    for (int k = 0; k < extra; ++k) {
        const int rad = size * px * r.Between(30, 55) / 100;
        const int ang = r.Below(8);
        static const int kDir[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        props.AddBall({base.x + kDir[ang][0] * size * px, base.y + kDir[ang][1] * size * px * 9 / 10, rad / 5}, rad,
                      mat, nextPart++, 180);
    }
}

// All four balls share one part, so the bush has no inner lines.
void Terrain::AddBush(int x, int y, int size, std::uint32_t s) {
    Rng r(s);
    const int part = nextPart++;
    const Vec3 base = Ground(x, y);
    const int px = 16;
    const int mat = (s & 1) ? kLeaves : kDarkLeaves;
    for (int k = 0; k < 4; ++k)
        props.AddBall({base.x + r.Between(-size, size) * px / 2, base.y + r.Between(-size, size) * px / 3,
                       size * px / 2},
                      size * px * r.Between(50, 70) / 100, mat, part);
}

// Must follow all painting and prop calls. The mask lets overlapping shadows darken a pixel once,
// and shadows are applied before props are drawn, so props stay unshaded.
void Terrain::Finish() {
    // Shadows first: each ball darkens the ground below and to the lower
    // right of it, once, however many balls overlap there.
    std::vector<std::uint8_t> shade(ground.pixels.size(), 0);
    for (const Ball& b : props.balls) {
        int sx, sy, sd;
        Project(cam, {b.c.x, b.c.y, 0}, sx, sy, sd);
        const int lift = b.c.z;  // 1/16 pixel
        // The shadow centre is the ball's ground point moved right 0.7 and down 0.3 of its height:
        // a ball 160 up shifts 112 and 48 (1/16 pixel). The ellipse is r wide and 0.7 r tall, in
        // pixels.
        const int cx = (sx + lift * 7 / 10) / 16, cy = (sy + lift * 3 / 10) / 16;
        const int rx = b.r / 16, ry = b.r * 7 / 10 / 16;
        for (int y = cy - ry; y <= cy + ry; ++y)
            for (int x = cx - rx; x <= cx + rx; ++x) {
                if (!ground.Inside(x, y)) continue;
                const int dx = x - cx, dy = y - cy;
                // The added 1s keep tiny balls working: with rx = ry = 0 only the centre pixel
                // passes (0 <= 1).
                if (dx * dx * (ry * ry + 1) + dy * dy * (rx * rx + 1) <= (rx * rx + 1) * (ry * ry + 1))
                    shade[std::size_t(y) * ground.width + x] = 1;
            }
    }
    for (std::size_t i = 0; i < shade.size(); ++i) {
        if (!shade[i] || kind[i] == kPanel) continue;
        // Panel pixels keep their colour, water becomes 41 and everything else goes three steps
        // darker.
        ground.pixels[i] = kind[i] == kWater ? 41 : Darker(ground.pixels[i], 3);
    }
    Raster raster(ground.width, ground.height);
    RenderModel(raster, props, mats, cam);
    ResolveOptions options;
    options.innerDepth = 28;
    Resolve(raster, mats, ground, 0, 0, options);
}

// Signed distance inside an ellipse, 1/16 pixel (positive inside).
int EllipseDepth(int x, int y, int cx, int cy, int rx, int ry) {
    // Offsets are normalised so the rim is at 1024, then the shortfall is scaled by the shorter
    // radius: for a circle of radius 10 the centre gives 160, the rim 0, and outside points are
    // negative.
    const std::int64_t dx = (x - cx) * 1024 / rx, dy = (y - cy) * 1024 / ry;
    const int n = ISqrt(dx * dx + dy * dy);  // 1024 on the rim
    const int rmin = rx < ry ? rx : ry;
    return (1024 - n) * rmin * 16 / 1024;
}

// Round hut with mud walls, a thatched roof of stacked rings and a door.
void AddHut(Terrain& t, int x, int y, int radius) {
    // Walls are balls stacked 24 (1.5 pixels) apart up to 0.8 × radius on one part; the roof is
    // seven flattened rings shrinking from 1.3 × radius as they rise, on another part, topped by a
    // wooden ball.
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
            // The door is 7 dots wide and 10 high; row 7 narrows to 5 and rows 8 and 9 to 3,
            // making the arch.
            if (dz >= 8 && (dx < -1 || dx > 1)) continue;
            if (dz >= 7 && (dx < -2 || dx > 2)) continue;
            // Frame dots are the sides, the shoulders of row 7 and the top row; dots sit 24 in
            // front of the wall with tolerance 64 so they stay visible on its curve.
            const bool frame = dx == -3 || dx == 3 || (dz >= 7 && (dx == -2 || dx == 2)) || dz == 9;
            t.props.AddDot({base.x + dx * px, base.y + radius * px * 1024 / 1024 + 24, dz * px + 8}, frame ? 129 : 96,
                           64);
        }
}

// A fenced field with rows of ripening crop.
void AddField(Terrain& t, int x0, int y0, int x1, int y1) {
    // Rows repeat every 5 pixels: two soil rows picked by row and a hash bit, then three crop rows
    // shaded by noise and hash, one step lighter on the first. Field pixels become dirt, so
    // Sprinkle and PaintPath skip them.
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
    // Posts stand every 8 pixels along the top edge and 2 pixels below the bottom one; side posts
    // start at y0 + 7. The bottom rail stops 16 pixels short of x1.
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
    // A candidate closer than spacing to any kept point is dropped; after count * 40 tries the
    // result may hold fewer than count points.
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

}  // namespace draw
