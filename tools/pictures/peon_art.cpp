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

void BuildPeonModel(Model& model, int heading, Vec3 at, int scale, bool portrait = false) {
    Builder b{model, heading, at, scale};
    // Feet in leather wraps, bare green legs, slightly apart.
    for (int side : {-1, 1}) {
        const int part = side < 0 ? kLeftLeg : kRightLeg;
        b.Ball(side * 22, 10, 10, 14, kLeather, part);
        b.Ball(side * 22, 0, 14, 14, kLeather, part);
        b.Capsule(side * 21, -2, 26, side * 19, 0, 66, 14, 17, kSkin, part);
    }
    // Loincloth and a sleeveless tunic in team colour; a hunched back.
    b.Ball(0, 0, 72, 34, kTeam, kBody);
    b.Capsule(-18, 18, 66, 18, 18, 66, 14, 14, kTeam, kBody);
    b.Ball(0, 4, 100, 40, kTeam, kBody);
    b.Ball(0, -4, 126, 44, kTeam, kBody);
    b.Ball(0, -14, 142, 36, kTeam, kBody);
    // Belt of leather with a brass buckle in front.
    for (int a = -36; a <= 36; a += 6) b.Dot(a, 40 - (a * a) / 64, 86, 116);
    b.Dot(0, 44, 86, 197);
    b.Dot(2, 44, 86, 197);
    // Shoulders and arms: the left hangs free, the right holds the pick.
    b.Ball(-46, 0, 142, 19, kSkin, kLeftArm);
    b.Ball(46, 0, 142, 19, kSkin, kRightArm);
    b.Capsule(-50, 2, 138, -56, 6, 108, 15, 13, kSkin, kLeftArm);
    b.Capsule(-56, 6, 108, -52, 14, 82, 13, 12, kSkin, kLeftArm);
    b.Ball(-52, 16, 76, 12, kSkin, kLeftArm);
    b.Capsule(50, 2, 138, 56, 20, 114, 15, 13, kSkin, kRightArm);
    b.Capsule(56, 20, 114, 38, 30, 138, 13, 12, kSkin, kRightArm);
    // Leather bracers.
    b.Ball(-54, 10, 94, 12, kLeather, kLeftArm);
    b.Ball(48, 26, 126, 11, kLeather, kRightArm);
    // Pick: the handle rests on the right shoulder, the head behind it.
    b.Capsule(20, 54, 96, 66, -26, 214, 7, 7, kWood, kTool);
    b.Ball(36, 28, 140, 12, kSkin, kRightArm);
    b.Capsule(66, -26, 214, 56, 12, 262, 11, 5, kMetal, kToolHead);
    b.Capsule(66, -26, 214, 76, -70, 172, 11, 5, kMetal, kToolHead);
    // Head: big and low, a heavy jaw, pointed ears and a dark top knot.
    b.Ball(0, 16, 186, 40, kSkin, kHead);
    b.Ball(0, 40, 172, 26, kSkin, kHead);
    b.Ball(0, 34, 200, 20, kSkin, kHead);  // brow
    b.Ball(0, 56, 180, 11, kSkin, kHead);  // snout
    for (int side : {-1, 1}) b.Capsule(side * 34, 8, 194, side * 64, 0, 214, 12, 4, kSkin, kHead);
    b.Ball(0, -10, 222, 12, kHair, kHead);
    b.Ball(0, -20, 214, 8, kHair, kHead);
    // Face: eyes under the brow, tusks from the jaw.
    if (portrait) {
        // Close up, the eyes and tusks are shapes of their own.
        for (int side : {-1, 1}) {
            b.Ball(side * 15, 50, 188, 6, kEye, kHead + 10);
            b.Capsule(side * 12, 60, 158, side * 14, 62, 172, 4, 3, kBone, kHead + 11);
            b.Capsule(side * 24, 48, 198, side * 6, 54, 202, 5, 5, kSkin, kHead + 12);  // brow ridge
        }
        b.Dot(0, 64, 176, 146);  // nostrils
        return;
    }
    for (int side : {-1, 1}) {
        b.Dot(side * 16, 55, 188, 96);
        b.Dot(side * 13, 64, 160, 108);
        b.Dot(side * 13, 66, 166, 106);
    }
}

}  // namespace

std::vector<Material> FigureMaterials(const std::uint8_t team[4]) {
    std::vector<Material> m(kFigureMaterialCount);
    m[kSkin].ramp = {145, 146, 147, 148, 149, 150, 151, 152, 153};
    m[kSkin].outline = 96;
    m[kTeam].ramp = {team[3], team[2], team[1], team[0]};
    m[kTeam].outline = 96;
    m[kTeam].contrast = 640;
    m[kLeather].ramp = {114, 115, 116, 117, 118, 119};
    m[kLeather].outline = 96;
    m[kWood].ramp = {128, 129, 131, 140};
    m[kWood].outline = 96;
    m[kMetal].ramp = {98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108};
    m[kMetal].outline = 96;
    m[kHair].ramp = {96, 98, 99, 100, 101};
    m[kHair].outline = 96;
    m[kBone].ramp = {104, 106, 108, 110, 112};
    m[kEye].ramp = {161, 164, 167, 189, 188};
    m[kEye].outline = 96;
    m[kBone].outline = 96;
    return m;
}

void DrawPeon(Canvas& canvas, int x, int groundY, int heading, int scale, const std::uint8_t team[4], bool shadow) {
    if (shadow) canvas.FillEllipse(x, groundY, 9 * scale / 16, 3 * scale / 16 + 1, 0);
    Model model;
    BuildPeonModel(model, heading, Vec3{}, scale);
    Camera cam;
    cam.sinE = 512;  // figures are seen from lower than the ground: 30 degrees
    cam.cosE = 887;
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
        DrawPeon(frame, 19, 37, heading, 20, kTeam0);
        // Frame f is stored in rows 42f.., counted from the bottom.
        sheet.Blit(frame, 0, 336 - 42 * (f + 1));
    }
    return sheet;
}

Canvas DrawPickMarker() {
    Canvas c(50, 42, 0);
    // Backdrop: a dusky sky, lighter toward the horizon behind the shoulders.
    static const std::uint8_t kSky[] = {176, 177, 178, 179, 180, 181, 182, 183, 184};
    for (int y = 2; y < 41; ++y)
        for (int x = 2; x < 49; ++x) c.Set(x, y, kSky[DitherLevel((y - 2) * 1023 / 38, 9, x, y)]);
    static const std::uint8_t kTeam0[4] = {208, 209, 210, 211};
    Model model;
    const int scale = 40;  // two and a half times the sheet
    BuildPeonModel(model, 0, Vec3{}, scale, true);
    // A nearly level camera, the head in the upper middle of the picture.
    Camera cam;
    cam.sinE = 265;  // 15 degrees
    cam.cosE = 989;
    cam.originX = 25 * 16;
    cam.originY = 19 * 16 + 186 * scale / 10 * 989 / 1024;
    Raster raster(50, 42);
    RenderModel(raster, model, FigureMaterials(kTeam0), cam, false);
    Canvas figure = c;
    ResolveOptions options;
    options.innerDepth = 48;
    Resolve(raster, FigureMaterials(kTeam0), figure, 0, 0, options);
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
