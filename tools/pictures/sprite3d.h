// A tiny renderer for figures built from shaded balls (spheres and
// sphere-swept segments), seen from the game's raised three-quarter camera.
// Balls project to discs at any turn of the figure, which keeps the eight
// directions of a sprite consistent without drawing each by hand.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"

namespace draw {

// World coordinates are in 1/16 pixel: X to the east (right), Y to the south
// (toward the viewer), Z up.
struct Vec3 {
    int x = 0, y = 0, z = 0;
};

struct Material {
    std::vector<std::uint8_t> ramp;  // dark to light
    int outline = -1;                // index of the silhouette line, -1: ramp[0]
    int grain = 0;                   // random brightness jitter, 0..1024
    int contrast = 512;              // 512 = normal spread of shades
    int facet = 0;                   // > 0: flat facets of this size (1/16 pixel), for stone
    std::uint32_t seed = 1;
};

struct Ball {
    Vec3 c;
    int r = 16;           // radius, 1/16 pixel
    int mat = 0;
    int squash = 256;     // vertical (screen) squash of the disc, 256 = round
    int part = 0;         // parts are separated by inner contour lines
};

// The camera looks north and down at `elevation` degrees (sin and cos * 1024).
struct Camera {
    int sinE = 658, cosE = 784;  // 40 degrees
    int originX = 0, originY = 0; // screen position of the world origin, 1/16 pixel
};

struct Raster {
    int width = 0, height = 0;
    std::vector<int> depth;     // smaller is nearer; kFar when empty
    std::vector<int> mat;       // -1 when empty
    std::vector<int> level;     // brightness 0..1024
    std::vector<int> part;
    std::vector<int> overlay;   // forced palette index, -1 none
    static constexpr int kFar = 1 << 30;

    Raster(int w, int h);
    bool Covered(int x, int y) const { return mat[std::size_t(y) * width + x] >= 0; }
};

class Model {
public:
    std::vector<Ball> balls;
    struct Dot {
        Vec3 p;
        std::uint8_t index;
        int tolerance;
    };
    std::vector<Dot> dots;

    void AddBall(Vec3 c, int r, int mat, int part = 0, int squash = 256);
    // Sphere-swept segment whose radius runs from r0 to r1.
    void AddCapsule(Vec3 a, Vec3 b, int r0, int r1, int mat, int part = 0);
    // A coloured point drawn where it is visible (eyes, buttons).
    void AddDot(Vec3 p, std::uint8_t index, int tolerance = 24) { dots.push_back({p, index, tolerance}); }
};

// Turns model coordinates (x: the figure's right, y: forward, z: up) into
// world coordinates for a figure facing `heading` (0 = south, toward the
// viewer; 90 = east; multiples of 45 degrees only) at `at`.
Vec3 Place(Vec3 model, int heading, Vec3 at);

// Scales a vector by num/den.
Vec3 Scale(Vec3 v, int num, int den);

// With `clipGround`, surface points below the ground (z < 0) are not drawn.
void RenderModel(Raster& raster, const Model& model, const std::vector<Material>& mats, const Camera& cam,
                 bool clipGround = true);

struct ResolveOptions {
    bool outline = true;        // a line around the silhouette
    bool innerLines = true;     // darker line where a nearer part overlaps a farther one
    int innerDepth = 40;        // depth step that counts as an overlap, 1/16 pixel
};

// Writes the rendered figure into the canvas at (dx, dy); empty pixels are
// left as they are.
void Resolve(const Raster& raster, const std::vector<Material>& mats, Canvas& canvas, int dx, int dy,
             const ResolveOptions& options);

// Projected screen position of a world point (1/16 pixel).
void Project(const Camera& cam, Vec3 p, int& sx, int& sy, int& depth);

}  // namespace draw
