// Shared ground work of the two scenes: textured grass, water with a shore,
// dirt, cast shadows, and 3-D props (trees, rocks, huts) placed on the ground.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"
#include "sprite3d.h"

namespace draw {

// Indices the scenes may use for darkening: a darker colour of the same kind.
std::uint8_t Darker(std::uint8_t index, int steps);

class Terrain;

// Signed distance inside an ellipse, 1/16 pixel (positive inside).
int EllipseDepth(int x, int y, int cx, int cy, int rx, int ry);
// Round hut with mud walls, a thatched roof of stacked rings and a door.
void AddHut(Terrain& t, int x, int y, int radius);
// A fenced field with rows of ripening crop.
void AddField(Terrain& t, int x0, int y0, int x1, int y1);
// Scattered positions over a region, kept apart, far ones first.
std::vector<std::pair<int, int>> Scatter(Rng& r, int x0, int y0, int x1, int y1, int count, int spacing);

class Terrain {
public:
    Terrain(int w, int h, std::uint32_t seed);

    Canvas ground;                 // the picture being drawn
    std::vector<std::uint8_t> kind; // what each ground pixel is (see Kind)
    enum Kind : std::uint8_t { kGrass, kWater, kShore, kDirt, kFloor, kPanel };

    // Grass everywhere, in dithered patches of several greens with tufts.
    void PaintGrass();
    // Scattered tufts and flowers; `allowed(x, y)` says where.
    template <typename F>
    void Sprinkle(int count, F allowed, bool flowers);
    // Water where depth(x, y) > 0 (a distance inside the lake in pixels),
    // with a sandy, muddy shore where it is between -4 and 0.
    template <typename F>
    void PaintWater(F depth);
    // Worn earth along a polyline of ground points, `width` pixels wide.
    void PaintPath(const std::vector<std::pair<int, int>>& points, int width);

    // Props, drawn in one pass by Finish() so they hide each other correctly.
    void AddTree(int x, int y, int size, std::uint32_t seed);
    void AddPine(int x, int y, int size, std::uint32_t seed);
    void AddRock(int x, int y, int size, std::uint32_t seed, bool warm);
    void AddBush(int x, int y, int size, std::uint32_t seed);

    Model props;
    std::vector<Material> mats;
    int nextPart = 1;
    Camera cam;

    // World position of ground pixel (x, y), plus height z in pixels*16.
    Vec3 Ground(int x, int y, int z = 0) const;

    // Casts the props' shadows onto the ground and draws the props.
    void Finish();

    // Material slots.
    enum Mat { kLeaves, kDarkLeaves, kTrunk, kRock, kWarmRock, kThatch, kMud, kWood, kStone, kPineLeaves, kMatCount };
    int AddMaterial(const Material& m) {
        mats.push_back(m);
        return int(mats.size()) - 1;
    }

    Rng rng;
    std::uint32_t seed;
};

template <typename F>
void Terrain::Sprinkle(int count, F allowed, bool flowers) {
    for (int i = 0; i < count; ++i) {
        const int x = rng.Between(1, ground.width - 2), y = rng.Between(2, ground.height - 2);
        const int pick = rng.Below(100);
        if (!allowed(x, y) || kind[std::size_t(y) * ground.width + x] != kGrass) continue;
        if (flowers && pick < 12) {
            static const std::uint8_t kPetals[] = {188, 246, 189, 112};
            const std::uint8_t petal = kPetals[rng.Below(4)];
            ground.Set(x, y, petal);
            ground.Set(x, y + 1, Darker(ground.At(x, y + 1), 2));
            continue;
        }
        // A tuft: two light blade tips over a shaded root.
        const std::uint8_t base = ground.At(x, y);
        ground.Set(x, y, Darker(base, 2));
        ground.Set(x - 1, y - 1, pick & 1 ? 26 : 25);
        ground.Set(x + 1, y - 1, pick & 2 ? 27 : 26);
        if (pick & 4) ground.Set(x, y - 2, 151);
    }
}

template <typename F>
void Terrain::PaintWater(F depth) {
    std::vector<int> dmap(ground.pixels.size());
    for (int y = 0; y < ground.height; ++y)
        for (int x = 0; x < ground.width; ++x) dmap[std::size_t(y) * ground.width + x] = depth(x, y);
    for (int y = 0; y < ground.height; ++y)
        for (int x = 0; x < ground.width; ++x) {
            const std::size_t i = std::size_t(y) * ground.width + x;
            const int d = dmap[i];  // 1/16 pixel
            const int n = Hash2(x, y, seed + 77) * 4;
            // The shore is wider in some places than in others.
            const int shore = (6 + FractalNoise(x, y, 20, 2, seed + 78) * 7 / 1024) * 16;
            if (d > 0) {
                kind[i] = kWater;
                if (d > 14 * 16) {
                    // Deep water: the cycling blues, in slow swells.
                    static const std::uint8_t kDeep[] = {41, 38, 39, 40, 45, 46, 47, 42, 43, 44};
                    const int v = FractalNoise(x, y * 3, 32, 3, seed + 5);
                    ground.pixels[i] = kDeep[std::size_t(DitherLevel((v * 3 + n) / 4, 10, x, y))];
                } else if (d > 5 * 16) {
                    static const std::uint8_t kMid[] = {47, 52, 48, 51, 49};
                    const int v = Clamp((14 * 16 - d) * 1023 / (9 * 16), 0, 1023);
                    ground.pixels[i] = kMid[std::size_t(DitherLevel((v * 3 + n) / 4, 5, x, y))];
                } else {
                    static const std::uint8_t kShallow[] = {49, 50, 185, 186};
                    const int v = Clamp((5 * 16 - d) * 1023 / 80, 0, 1023);
                    ground.pixels[i] = kShallow[std::size_t(DitherLevel((v * 3 + n) / 4, 4, x, y))];
                }
            } else if (d > -shore) {
                kind[i] = kShore;
                if (d > -12) {
                    ground.pixels[i] = (x + 2 * y) % 5 ? 55 : 54;  // wet mud at the waterline
                } else {
                    static const std::uint8_t kSand[] = {137, 139, 141, 142, 143, 173, 174};
                    const int v = Clamp((-d - 12) * 1023 / (shore - 12), 0, 1023);
                    // Grass creeps in over the dry edge.
                    if (v > 700 && Hash2(x, y, seed + 79) * 4 < (v - 700) * 3) {
                        kind[i] = kGrass;
                        continue;
                    }
                    ground.pixels[i] = kSand[std::size_t(DitherLevel((v + n) / 2, 7, x, y))];
                }
            }
        }
    // Ripples: short light crests with a dark trough under them.
    Rng r(seed + 80);
    for (int k = 0; k < ground.width * ground.height / 90; ++k) {
        const int x = r.Below(ground.width), y = r.Below(ground.height), len = 2 + r.Below(4);
        const int d = dmap[std::size_t(y) * ground.width + x];
        if (d < 7 * 16) continue;
        static const std::uint8_t kCrest[] = {240, 244, 50, 49, 243};
        const std::uint8_t crest = kCrest[r.Below(5)];
        for (int j = 0; j < len; ++j) {
            if (!ground.Inside(x + j, y + 1) || dmap[std::size_t(y) * ground.width + x + j] < 6 * 16) break;
            ground.Ref(x + j, y) = crest;
            if (j > 0 && j + 1 < len) ground.Ref(x + j, y + 1) = 41;
        }
    }
    // Reeds along parts of the waterline.
    for (int k = 0; k < ground.width * ground.height / 120; ++k) {
        const int x = r.Below(ground.width), y = r.Below(ground.height);
        const int d = dmap[std::size_t(y) * ground.width + x];
        if (d < 4 || d > 40 || FractalNoise(x, y, 24, 1, seed + 81) < 560) continue;
        const int h = 2 + r.Below(3);
        for (int j = 0; j < h; ++j) ground.Set(x, y - j, j == h - 1 ? 151 : (j == 0 ? 145 : 148));
    }
}

}  // namespace draw
