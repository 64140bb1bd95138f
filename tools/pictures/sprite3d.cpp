/*
 * Draws figures made of shaded balls in two passes over a shared Raster. Models collect balls
 * through AddBall, and AddCapsule strings overlapping balls along a segment; Place and Scale turn
 * model coordinates into world ones. RenderModel projects each ball with Project, keeps the
 * nearest surface per pixel with its material, part and brightness, then stamps the model's dots.
 * Resolve runs afterwards on that raster and turns brightness into ramp entries, adding an outline
 * and inner lines. Each ball's mat must index the materials vector given to both calls.
 */
#include "sprite3d.h"

#include <cstdlib>

namespace draw {
namespace {

// Light from the upper left, a little toward the viewer (camera space:
// x right, y down, z into the picture), length 1024.
constexpr int kLightX = -580, kLightY = -640, kLightZ = -510;

// Sine times 1024 for the multiples of 45 degrees that callers use. Negative angles are folded
// first, so -45 becomes 315 and gives -724.
int SinDeg(int deg) {
    deg = ((deg % 360) + 360) % 360;
    switch (deg) {
        case 0: return 0;
        case 45: return 724;
        case 90: return 1024;
        case 135: return 724;
        case 180: return 0;
        case 225: return -724;
        case 270: return -1024;
        case 315: return -724;
    }
    return 0;
}
int CosDeg(int deg) { return SinDeg(deg + 90); }

// Rounds to nearest with halves away from zero, for positive b: Div(7, 4) = 9 / 4 = 2, Div(-5, 2)
// = -(6 / 2) = -3.
int Div(std::int64_t a, std::int64_t b) {
    // Rounds to nearest, symmetric around zero.
    return int(a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b));
}

}  // namespace

Raster::Raster(int w, int h)
    : width(w), height(h), depth(std::size_t(w) * h, kFar), mat(std::size_t(w) * h, -1),
      level(std::size_t(w) * h, 0), part(std::size_t(w) * h, -1), overlay(std::size_t(w) * h, -1) {}

void Model::AddBall(Vec3 c, int r, int mat, int part, int squash) { balls.push_back({c, r, mat, squash, part}); }

// Places steps + 1 balls evenly from a to b, at most half the smaller radius apart so neighbours
// overlap, with radii running from r0 to r1. Example: length 160, r0 = 20, r1 = 12 gives spacing
// 6, steps = 160 / 6 + 1 = 27, so 28 balls.
void Model::AddCapsule(Vec3 a, Vec3 b, int r0, int r1, int mat, int part) {
    const int dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const int len = ISqrt(std::int64_t(dx) * dx + std::int64_t(dy) * dy + std::int64_t(dz) * dz);
    int rmin = r0 < r1 ? r0 : r1;
    if (rmin < 8) rmin = 8;
    const int steps = len / (rmin / 2 > 0 ? rmin / 2 : 1) + 1;
    for (int i = 0; i <= steps; ++i) {
        Vec3 p{a.x + Div(std::int64_t(dx) * i, steps), a.y + Div(std::int64_t(dy) * i, steps),
               a.z + Div(std::int64_t(dz) * i, steps)};
        AddBall(p, r0 + Div(std::int64_t(r1 - r0) * i, steps), mat, part);
    }
}

// Rotates about the vertical by the heading and adds `at`. At heading 0 (s = 0, c = 1024) the
// figure's right goes to world -x and forward to +y; at 90 forward goes to +x and right to +y.
Vec3 Place(Vec3 m, int heading, Vec3 at) {
    // Forward is (sin h, cos h) on the ground; the figure's right is (-cos h, sin h).
    const int s = SinDeg(heading), c = CosDeg(heading);
    Vec3 w;
    w.x = at.x + Div(std::int64_t(-c) * m.x + std::int64_t(s) * m.y, 1024);
    w.y = at.y + Div(std::int64_t(s) * m.x + std::int64_t(c) * m.y, 1024);
    w.z = at.z + m.z;
    return w;
}

Vec3 Scale(Vec3 v, int num, int den) {
    return {Div(std::int64_t(v.x) * num, den), Div(std::int64_t(v.y) * num, den), Div(std::int64_t(v.z) * num, den)};
}

// Screen x is world x; screen y and depth rotate (y, z) by the elevation, so southern or higher
// points get smaller depth. With the default camera, (0, 0, 160) gives sy = originY - 123 and
// depth -103.
void Project(const Camera& cam, Vec3 p, int& sx, int& sy, int& depth) {
    sx = cam.originX + p.x;
    sy = cam.originY + Div(std::int64_t(p.y) * cam.sinE - std::int64_t(p.z) * cam.cosE, 1024);
    depth = Div(-std::int64_t(p.y) * cam.cosE - std::int64_t(p.z) * cam.sinE, 1024);
}

// Each ball visits its screen bounding box plus one pixel of margin, keeps pixels whose centre
// falls in the disc, and writes its front surface only where it is strictly nearer, so on equal
// depth the earlier ball keeps the pixel. Dots come after all balls so they see final depths.
void RenderModel(Raster& raster, const Model& model, const std::vector<Material>& mats, const Camera& cam,
                 bool clipGround) {
    for (const Ball& b : model.balls) {
        int cx, cy, cd;
        Project(cam, b.c, cx, cy, cd);
        const int ry = b.r * b.squash / 256;
        const int x0 = (cx - b.r) / 16 - 1, x1 = (cx + b.r) / 16 + 1;
        const int y0 = (cy - ry) / 16 - 1, y1 = (cy + ry) / 16 + 1;
        const Material& m = mats[std::size_t(b.mat)];
        const std::int64_t r2 = std::int64_t(b.r) * b.r;
        for (int py = y0; py <= y1; ++py) {
            if (py < 0 || py >= raster.height) continue;
            for (int px = x0; px <= x1; ++px) {
                if (px < 0 || px >= raster.width) continue;
                const int dx = px * 16 + 8 - cx;
                const int dyScreen = py * 16 + 8 - cy;
                // Undoes the squash so the round-disc test applies: squash 200 and dyScreen 100
                // give dy 128.
                const int dy = ry > 0 ? dyScreen * 256 / (b.squash > 0 ? b.squash : 1) : 0;
                const std::int64_t d2 = std::int64_t(dx) * dx + std::int64_t(dy) * dy;
                if (d2 >= r2) continue;
                const int h = ISqrt(r2 - d2);
                const int hs = h * b.squash / 256;
                const int depth = cd - hs;
                if (clipGround) {
                    // World height of this surface point.
                    const int z = b.c.z + Div(-std::int64_t(dyScreen) * cam.cosE + std::int64_t(hs) * cam.sinE, 1024);
                    if (z < 0) continue;
                }
                const std::size_t i = std::size_t(py) * raster.width + px;
                if (depth >= raster.depth[i]) continue;
                // Normal (dx, dy, -h) / r against the light; faceted
                // materials take the normal at the middle of their facet.
                int nx = dx, ny = dy, nh = h;
                if (m.facet > 0) {
                    const int f = m.facet;
                    // Snaps the normal to the centre of an f-sized cell, shifted by a per-ball
                    // jitter. Adding 4096 * f keeps the dividend positive so division floors: with
                    // f = 60, dx = -10, jx = 0 the cell is [-60, 0) and nx becomes -30. If the
                    // snapped point lies outside the sphere the true normal is kept.
                    const int jx = (Hash2(b.c.x, b.c.y, m.seed) & 15) * f / 16;  // facets differ per ball
                    nx = ((dx + jx + 4096 * f) / f - 4096) * f + f / 2 - jx;
                    ny = ((dy + 4096 * f) / f - 4096) * f + f / 2;
                    const std::int64_t q = r2 - std::int64_t(nx) * nx - std::int64_t(ny) * ny;
                    if (q > 0) nh = ISqrt(q);
                    else { nx = dx; ny = dy; }
                }
                // The light vector has length 1024 and the normal is divided by r, so dot lies
                // near -1024..1024, positive when facing the light.
                int dot = Div(std::int64_t(nx) * kLightX + std::int64_t(ny) * kLightY - std::int64_t(nh) * kLightZ, b.r);
                dot = dot * m.contrast / 512;
                if (m.grain) dot += (Hash2(px, py, m.seed) - 128) * m.grain / 128;
                raster.depth[i] = depth;
                raster.mat[i] = b.mat;
                raster.part[i] = b.part;
                // Maps dot -1024..1024 to 0..1024: a pixel edge-on to the light, dot 0, gets 512.
                raster.level[i] = Clamp((dot + 1024) / 2, 0, 1024);
                raster.overlay[i] = -1;
            }
        }
    }
    for (const Model::Dot& d : model.dots) {
        int sx, sy, sd;
        Project(cam, d.p, sx, sy, sd);
        const int px = sx >> 4, py = sy >> 4;
        if (px < 0 || py < 0 || px >= raster.width || py >= raster.height) continue;
        const std::size_t i = std::size_t(py) * raster.width + px;
        // A dot shows only on a covered pixel at most tolerance behind its surface; the default 24
        // allows 1.5 pixels.
        if (raster.mat[i] >= 0 && sd <= raster.depth[i] + d.tolerance) raster.overlay[i] = d.index;
    }
}

void Resolve(const Raster& r, const std::vector<Material>& mats, Canvas& canvas, int dx, int dy,
             const ResolveOptions& options) {
    auto shade = [&](std::size_t i, int darken) {
        const Material& m = mats[std::size_t(r.mat[i])];
        const int n = int(m.ramp.size());
        // Dividing by 1025 keeps the index below n: with 8 entries, level 1024 gives 7 and 512
        // gives 3; darken moves toward ramp[0], clamped at 0.
        int lv = r.level[i] * n / 1025 - darken;
        return m.ramp[std::size_t(Clamp(lv, 0, n - 1))];
    };
    static const int kN[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const std::size_t i = std::size_t(y) * r.width + x;
            // The outline lies on empty pixels beside the silhouette, adding one pixel around the
            // figure; empty pixels with no covered 4-neighbour leave the canvas untouched.
            if (r.mat[i] < 0) {
                if (!options.outline) continue;
                // The nearest covered neighbour gives the silhouette its colour.
                int best = -1, bestDepth = Raster::kFar;
                for (const auto& n : kN) {
                    const int nx = x + n[0], ny = y + n[1];
                    if (nx < 0 || ny < 0 || nx >= r.width || ny >= r.height) continue;
                    const std::size_t j = std::size_t(ny) * r.width + nx;
                    if (r.mat[j] >= 0 && r.depth[j] < bestDepth) {
                        bestDepth = r.depth[j];
                        best = int(j);
                    }
                }
                if (best >= 0) {
                    const Material& m = mats[std::size_t(r.mat[std::size_t(best)])];
                    canvas.Set(dx + x, dy + y, std::uint8_t(m.outline >= 0 ? m.outline : m.ramp[0]));
                }
                continue;
            }
            if (r.overlay[i] >= 0) {
                canvas.Set(dx + x, dy + y, std::uint8_t(r.overlay[i]));
                continue;
            }
            int darken = 0;
            if (options.innerLines) {
                for (const auto& n : kN) {
                    const int nx = x + n[0], ny = y + n[1];
                    if (nx < 0 || ny < 0 || nx >= r.width || ny >= r.height) continue;
                    const std::size_t j = std::size_t(ny) * r.width + nx;
                    // Darkens by two ramp steps when a 4-neighbour of another part is nearer by
                    // more than innerDepth, so the line falls on the farther part just behind the
                    // nearer edge.
                    if (r.mat[j] >= 0 && r.part[j] != r.part[i] && r.depth[j] + options.innerDepth < r.depth[i]) {
                        darken = 2;
                        break;
                    }
                }
            }
            canvas.Set(dx + x, dy + y, shade(i, darken));
        }
    }
}

}  // namespace draw
