// The worker sprite sheet and the portrait of the pick marker.
#include "art.h"

namespace draw {
namespace {

// Model coordinates are written in tenths of a sheet pixel.
struct Builder {
    Model& model;
    int heading;
    Vec3 at;
    int scale;  // 1/16: 16 = sheet size

    Vec3 P(int x, int y, int z) const {
        // tenths of a pixel -> 1/16 pixel, times scale/16
        Vec3 m{x * scale / 10, y * scale / 10, z * scale / 10};
        return Place(m, heading, at);
    }
    int R(int r) const { return r * scale / 10; }
    void Ball(int x, int y, int z, int r, int mat, int part) { model.AddBall(P(x, y, z), R(r), mat, part); }
    void Capsule(int x0, int y0, int z0, int x1, int y1, int z1, int r0, int r1, int mat, int part) {
        model.AddCapsule(P(x0, y0, z0), P(x1, y1, z1), R(r0), R(r1), mat, part);
    }
    void Dot(int x, int y, int z, std::uint8_t index) { model.AddDot(P(x, y, z), index, R(14)); }
};

enum Part { kBody, kHead, kLeftArm, kRightArm, kLeftLeg, kRightLeg, kTool, kToolHead };

void BuildPeonModel(Model& model, int heading, Vec3 at, int scale) {
    Builder b{model, heading, at, scale};
    // Feet and legs: bare green legs, leather foot wraps.
    for (int side : {-1, 1}) {
        const int part = side < 0 ? kLeftLeg : kRightLeg;
        b.Ball(side * 24, 8, 12, 15, kLeather, part);
        b.Ball(side * 24, 0, 16, 14, kLeather, part);
        b.Capsule(side * 23, -2, 26, side * 20, 0, 62, 14, 16, kSkin, part);
    }
    // Loincloth and tunic in team colour; a hunched back.
    b.Ball(0, -2, 74, 34, kTeam, kBody);
    b.Ball(0, 2, 100, 40, kTeam, kBody);
    b.Ball(0, -6, 126, 42, kTeam, kBody);
    b.Ball(0, -14, 140, 34, kTeam, kBody);
    // Belt with a buckle in front.
    for (int a = -32; a <= 32; a += 8) b.Dot(a, 36 - (a * a) / 64, 84, 116);
    b.Dot(0, 40, 84, 197);
    // Shoulders and arms; both hands hold the pick handle in front.
    b.Ball(-44, 0, 140, 18, kSkin, kLeftArm);
    b.Ball(44, 0, 140, 18, kSkin, kRightArm);
    b.Capsule(-46, 2, 138, -40, 22, 108, 14, 12, kSkin, kLeftArm);
    b.Capsule(-40, 22, 108, -14, 42, 112, 12, 12, kSkin, kLeftArm);
    b.Capsule(46, 2, 138, 46, 24, 118, 14, 12, kSkin, kRightArm);
    b.Capsule(46, 24, 118, 26, 40, 136, 12, 12, kSkin, kRightArm);
    // Wrist bands in team colour.
    b.Ball(-18, 40, 112, 11, kTeam, kLeftArm);
    b.Ball(28, 38, 134, 11, kTeam, kRightArm);
    // Pick: the handle rests on the right shoulder, the head behind it.
    b.Capsule(-10, 48, 98, 60, -40, 206, 7, 7, kWood, kTool);
    b.Ball(-12, 44, 112, 10, kSkin, kLeftArm);
    b.Ball(26, 40, 136, 10, kSkin, kRightArm);
    b.Capsule(62, -36, 206, 64, 10, 250, 10, 6, kMetal, kToolHead);
    b.Capsule(62, -44, 204, 64, -96, 166, 10, 5, kMetal, kToolHead);
    // Head: big, low, with a snout, pointed ears and a dark top knot.
    b.Ball(0, 18, 182, 40, kSkin, kHead);
    b.Ball(0, 40, 170, 24, kSkin, kHead);
    for (int side : {-1, 1}) {
        b.Capsule(side * 34, 10, 190, side * 60, 4, 204, 11, 5, kSkin, kHead);
    }
    b.Ball(0, 6, 222, 14, kHair, kHead);
    b.Ball(0, -4, 232, 10, kHair, kHead);
    // Face: brow, eyes, tusks.
    for (int side : {-1, 1}) {
        b.Dot(side * 14, 52, 196, 96);
        b.Dot(side * 12, 56, 162, 108);
        b.Dot(side * 12, 58, 168, 106);
    }
}

}  // namespace

std::vector<Material> FigureMaterials(const std::uint8_t team[4]) {
    std::vector<Material> m(7);
    m[kSkin].ramp = {144, 145, 146, 147, 148, 149, 150, 151, 152};
    m[kSkin].outline = 144;
    m[kTeam].ramp = {team[3], team[2], team[1], team[0]};
    m[kTeam].outline = team[3];
    m[kTeam].contrast = 640;
    m[kLeather].ramp = {114, 115, 116, 117, 118, 119};
    m[kWood].ramp = {128, 129, 131, 140};
    m[kWood].outline = 128;
    m[kMetal].ramp = {98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108};
    m[kMetal].outline = 96;
    m[kHair].ramp = {96, 98, 99, 100, 101};
    m[kHair].outline = 96;
    m[kTeamOnly].ramp = {team[3], team[2], team[1], team[0]};
    return m;
}

void DrawPeon(Canvas& canvas, int x, int groundY, int heading, int scale, const std::uint8_t team[4], bool shadow) {
    if (shadow) canvas.FillEllipse(x, groundY, 10 * scale / 16, 4 * scale / 16, 0);
    Model model;
    BuildPeonModel(model, heading, Vec3{}, scale);
    Camera cam;
    const int margin = 24 * scale / 16 + 4;
    Raster raster(2 * margin, 2 * margin);
    cam.originX = margin * 16 + 8;
    cam.originY = (2 * margin - 6) * 16 + 8;
    RenderModel(raster, model, FigureMaterials(team), cam);
    Resolve(raster, FigureMaterials(team), canvas, x - margin, groundY - (2 * margin - 6), ResolveOptions{});
}

Canvas DrawPeonSheet() {
    static const std::uint8_t kTeam0[4] = {208, 209, 210, 211};
    Canvas sheet(38, 336, 4);
    for (int f = 0; f < 8; ++f) {
        Canvas frame(38, 42, 4);
        // Frame 3 faces the viewer, frame 7 away; one frame is a 45 degree turn.
        const int heading = ((3 - f) * 45 + 360) % 360;
        DrawPeon(frame, 19, 37, heading, 16, kTeam0);
        // Frame f is stored in rows 42f.., counted from the bottom.
        sheet.Blit(frame, 0, 336 - 42 * (f + 1));
    }
    return sheet;
}

Canvas DrawPickMarker() {
    Canvas c(50, 42, 0);
    // Backdrop: a dusky blue sky fading toward the horizon.
    for (int y = 2; y < 41; ++y)
        for (int x = 2; x < 49; ++x) {
            static const std::uint8_t kSky[] = {176, 177, 178, 179, 180, 181, 182, 183};
            const int v = (y - 2) * 1023 / 38;
            c.Set(x, y, kSky[DitherLevel(v, 8, x, y)]);
        }
    static const std::uint8_t kTeam0[4] = {208, 209, 210, 211};
    Canvas portrait(50, 42, 0);
    Model model;
    BuildPeonModel(model, 0, Vec3{}, 56);
    Camera cam;
    Raster raster(50, 42);
    cam.originX = 25 * 16;
    cam.originY = 108 * 16;
    RenderModel(raster, model, FigureMaterials(kTeam0), cam);
    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 50; ++x) {
            const std::size_t i = std::size_t(y) * 50 + x;
            if (raster.mat[i] >= 0) continue;
        }
    Canvas figure = c;
    Resolve(raster, FigureMaterials(kTeam0), figure, 0, 0, ResolveOptions{});
    for (int y = 2; y < 41; ++y)
        for (int x = 2; x < 49; ++x) c.Set(x, y, figure.At(x, y));
    // Frame: outer line of index 88 on top and left, inner line of 196.
    c.HLine(0, 49, 0, 88);
    c.VLine(0, 0, 41, 88);
    c.HLine(1, 49, 1, 196);
    c.VLine(1, 1, 41, 196);
    c.VLine(49, 1, 41, 196);
    c.HLine(1, 49, 41, 196);
    return c;
}

}  // namespace draw
