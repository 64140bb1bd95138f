// The human town: a castle wall with its gate, a cobbled road, soldiers in
// blue, mounted knights, a farm and a guard tower.
#include <algorithm>

#include "art.h"
#include "terrain.h"

namespace draw {
namespace {

// Unit materials, added to the terrain's list.
struct UnitMats {
    int skin, team, mail, steel, leather, gold, horse, hair, plume;
};

UnitMats AddUnitMaterials(Terrain& t) {
    UnitMats u;
    Material m;
    m.ramp = {170, 171, 172, 173, 174, 175};
    m.outline = 96;
    u.skin = t.AddMaterial(m);
    m.ramp = {215, 214, 213, 212};
    m.contrast = 640;
    u.team = t.AddMaterial(m);
    m.contrast = 512;
    m.ramp = {99, 101, 103, 105, 107, 109};
    m.grain = 200;
    m.seed = 71;
    u.mail = t.AddMaterial(m);
    m.grain = 0;
    m.ramp = {99, 101, 103, 105, 107, 109, 111, 112};
    m.contrast = 640;
    u.steel = t.AddMaterial(m);
    m.contrast = 512;
    m.ramp = {81, 83, 85, 87, 89};
    u.leather = t.AddMaterial(m);
    m.ramp = {194, 196, 197, 198, 199, 200};
    u.gold = t.AddMaterial(m);
    m.ramp = {169, 170, 171, 172, 173};
    m.grain = 60;
    m.seed = 72;
    u.horse = t.AddMaterial(m);
    m.grain = 0;
    m.ramp = {128, 129, 130, 131, 132};
    u.hair = t.AddMaterial(m);
    m.ramp = {163, 165, 167, 168};
    u.plume = t.AddMaterial(m);
    return u;
}

// Places model parts (tenths of a pixel) for a unit facing `heading`.
struct UnitBuilder {
    Terrain& t;
    Vec3 at;
    int heading;
    // Units stand a little taller than the sheet's worker.
    Vec3 P(int x, int y, int z) const { return Place({x * 2, y * 2, z * 2}, heading, at); }
    int R(int r) const { return r * 2; }
    void Ball(int x, int y, int z, int r, int mat, int part) { t.props.AddBall(P(x, y, z), R(r), mat, part); }
    void Capsule(int x0, int y0, int z0, int x1, int y1, int z1, int r0, int r1, int mat, int part) {
        t.props.AddCapsule(P(x0, y0, z0), P(x1, y1, z1), R(r0), R(r1), mat, part);
    }
    void Dot(int x, int y, int z, std::uint8_t index) { t.props.AddDot(P(x, y, z), index, R(14)); }
    // A round shield facing forward and out to the left, `radius` tenths.
    void Shield(int cx, int cy, int cz, int radius, const UnitMats& u) {
        const int part = t.nextPart++;
        for (int a = -radius; a <= radius; a += 5)
            for (int b = -radius; b <= radius; b += 5) {
                const int d2 = a * a + b * b;
                if (d2 > radius * radius) continue;
                const bool rim = d2 > (radius - 5) * (radius - 5);
                // The plate lies across the unit's front-left diagonal.
                Ball(cx + a * 7 / 10, cy + a * 7 / 10, cz + b, 6, rim ? u.gold : u.team, part);
            }
        Ball(cx + 2, cy + 5, cz, 6, u.gold, part);  // the boss
    }
};

void AddFootman(Terrain& t, const UnitMats& u, int x, int y, int heading) {
    UnitBuilder b{t, t.Ground(x, y), heading};
    const int body = t.nextPart++, head = t.nextPart++, arms = t.nextPart++;
    for (int side : {-1, 1}) {
        const int leg = t.nextPart++;
        b.Ball(side * 18, 8, 10, 13, u.leather, leg);
        b.Capsule(side * 18, 0, 22, side * 17, 0, 66, 14, 15, u.mail, leg);
    }
    b.Ball(0, 0, 80, 32, u.team, body);
    b.Ball(0, 2, 108, 36, u.team, body);
    b.Ball(0, -2, 130, 36, u.mail, body);
    for (int a = -30; a <= 30; a += 6) b.Dot(a, 34 - a * a / 60, 86, 83);
    b.Dot(0, 36, 86, 198);
    // Steel shoulders, arms in mail.
    b.Ball(-40, 0, 136, 17, u.steel, arms);
    b.Ball(40, 0, 136, 17, u.steel, arms);
    b.Capsule(40, 2, 130, 46, 18, 100, 12, 11, u.mail, arms);
    b.Ball(46, 24, 98, 10, u.skin, arms);
    b.Capsule(-40, 2, 130, -44, 18, 104, 12, 11, u.mail, arms);
    // Sword raised a little, shield on the left arm.
    b.Capsule(44, 28, 100, 52, 40, 104, 5, 5, u.gold, arms);  // cross guard
    b.Capsule(48, 32, 104, 50, 48, 190, 5, 3, u.steel, t.nextPart++);
    b.Shield(-42, 30, 104, 34, u);
    // Head in a steel helmet with a nose guard.
    b.Ball(0, 14, 168, 25, u.skin, head);
    b.Ball(0, -2, 182, 27, u.steel, t.nextPart++);
    b.Capsule(0, 34, 182, 0, 40, 164, 4, 4, u.steel, head);
    for (int side : {-1, 1}) b.Dot(side * 10, 38, 170, 96);
}

void AddKnight(Terrain& t, const UnitMats& u, int x, int y, int heading) {
    UnitBuilder b{t, t.Ground(x, y), heading};
    const int horse = t.nextPart++;
    // Horse: body, legs, neck, head, tail.
    for (int side : {-1, 1})
        for (int end : {-1, 1}) {
            const int leg = t.nextPart++;
            b.Capsule(side * 14, end * 36, 84, side * 14, end * 40, 14, 10, 7, u.horse, leg);
            b.Ball(side * 14, end * 40, 8, 8, u.hair, leg);
        }
    b.Capsule(0, -42, 112, 0, 40, 118, 30, 30, u.horse, horse);
    b.Capsule(0, 48, 130, 0, 72, 182, 17, 13, u.horse, horse);
    b.Capsule(0, 74, 186, 0, 100, 164, 13, 9, u.horse, t.nextPart++);
    b.Capsule(0, 50, 140, 0, 66, 196, 7, 6, u.hair, horse);  // mane
    for (int side : {-1, 1}) b.Ball(side * 7, 70, 198, 5, u.horse, horse);
    b.Capsule(0, -70, 120, 0, -84, 64, 9, 6, u.hair, t.nextPart++);
    // Blanket in team colour.
    b.Capsule(0, -26, 124, 0, 20, 126, 33, 33, u.team, t.nextPart++);
    // Rider.
    const int rider = t.nextPart++;
    for (int side : {-1, 1}) b.Capsule(side * 30, 4, 148, side * 34, 16, 100, 11, 10, u.mail, t.nextPart++);
    b.Ball(0, 0, 168, 28, u.team, rider);
    b.Ball(0, -2, 196, 30, u.mail, rider);
    b.Ball(-36, 0, 204, 15, u.steel, rider);
    b.Ball(36, 0, 204, 15, u.steel, rider);
    b.Ball(0, 6, 240, 22, u.steel, t.nextPart++);
    b.Capsule(0, 0, 258, 0, -20, 268, 8, 5, u.plume, t.nextPart++);
    b.Dot(0, 28, 238, 96);
    // Lance held upright in the right hand, shield on the left.
    b.Capsule(40, 18, 170, 44, 24, 330, 4, 3, u.leather, t.nextPart++);
    b.Ball(44, 24, 334, 5, u.steel, t.nextPart++);
    b.Ball(40, 18, 178, 9, u.steel, rider);
    b.Shield(-40, 26, 186, 24, u);
}

// Stone blocks in staggered courses; light on the top edge of each block.
void PaintStoneWall(Canvas& c, int x0, int y0, int x1, int y1, std::uint32_t seed) {
    static const std::uint8_t kStone[] = {101, 102, 103, 104, 105, 106, 107, 108};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int row = (y - y0) / 5, ry = (y - y0) % 5;
            const int shift = (row & 1) ? 5 : 0;
            const int col = (x - x0 + shift) / 10, rx = (x - x0 + shift) % 10;
            if (ry == 4 || rx == 9) {
                c.Set(x, y, 98);  // mortar
                continue;
            }
            const int tone = Hash2(col, row, seed) % 5 + 2 + (Hash2(x, y, seed + 1) < 40 ? -1 : 0);
            const int lit = ry == 0 ? 1 : (ry == 3 ? -1 : 0);
            c.Set(x, y, kStone[std::size_t(Clamp(tone + lit, 0, 7))]);
        }
}

// A gabled roof seen from the front and above: tiles in rows, ridge on top.
void PaintRoof(Canvas& c, int x0, int x1, int ridgeY, int eaveY, const std::uint8_t* ramp, std::uint32_t seed) {
    for (int y = ridgeY; y <= eaveY; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int row = (y - ridgeY) / 3, ry = (y - ridgeY) % 3;
            const int tile = (x - x0 + ((row & 1) ? 2 : 0)) / 4, rx = (x - x0 + ((row & 1) ? 2 : 0)) % 4;
            int tone = 3 - (y - ridgeY) * 2 / (eaveY - ridgeY + 1);  // lighter toward the ridge
            if (ry == 2) tone -= 2;
            else if (rx == 3) tone -= 1;
            if (Hash2(tile, row, seed) < 50) tone -= 1;
            c.Set(x, y, ramp[Clamp(tone, 0, 4)]);
        }
    c.HLine(x0, x1, ridgeY, ramp[4]);
    c.HLine(x0 - 1, x1 + 1, eaveY + 1, 96);
    c.VLine(x0 - 1, ridgeY, eaveY + 1, 96);
    c.VLine(x1 + 1, ridgeY, eaveY + 1, 96);
    c.HLine(x0 - 1, x1 + 1, ridgeY - 1, 96);
}

// A timber-framed house: plaster between dark beams, a door and windows.
void PaintHouse(Terrain& t, int x0, int x1, int groundY, int wallH, int roofH, const std::uint8_t* roof,
                std::uint32_t seed) {
    Canvas& c = t.ground;
    // Its shadow on the grass, to the lower right.
    for (int y = groundY - wallH - roofH + 6; y <= groundY + 4; ++y)
        for (int x = x0 + 5; x <= x1 + 6; ++x)
            if (c.Inside(x, y)) c.Ref(x, y) = Darker(c.At(x, y), 3);
    const int wallTop = groundY - wallH;
    for (int y = wallTop; y <= groundY; ++y)
        for (int x = x0; x <= x1; ++x) {
            std::uint8_t v = Hash2(x, y, seed) < 60 ? 120 : 121;
            if (x == x0 || x == x1 || (x - x0) % 12 == 0 || y == wallTop || y == groundY) v = 86;
            if (y == wallTop + wallH / 2) v = 86;
            c.Set(x, y, v);
            t.kind[std::size_t(y) * c.width + x] = Terrain::kFloor;
        }
    c.HLine(x0, x1, groundY, 84);
    // Door in the middle, windows either side.
    const int mid = (x0 + x1) / 2;
    c.FillRect(mid - 3, groundY - 9, 7, 9, 82);
    c.FillRect(mid - 2, groundY - 8, 5, 8, 84);
    c.VLine(mid, groundY - 8, groundY - 1, 82);
    c.Set(mid + 1, groundY - 4, 197);
    for (int wx : {x0 + 5, x1 - 9}) {
        c.FillRect(wx, wallTop + 3, 5, 4, 96);
        c.Set(wx + 2, wallTop + 3, 86);
        c.Set(wx + 2, wallTop + 6, 86);
        c.HLine(wx, wx + 4, wallTop + 5, 86);
        c.Set(wx + 1, wallTop + 4, 125);
    }
    for (int y = wallTop - roofH; y < wallTop; ++y)
        for (int x = x0 - 2; x <= x1 + 2; ++x) t.kind[std::size_t(y) * c.width + x] = Terrain::kFloor;
    PaintRoof(c, x0 - 2, x1 + 2, wallTop - roofH, wallTop - 1, roof, seed + 3);
}

// Cobbled road between two edges given per row.
template <typename F>
void PaintRoad(Terrain& t, F span) {
    static const std::uint8_t kCobble[] = {102, 104, 106, 108, 110, 117};
    for (int y = 0; y < t.ground.height; ++y) {
        int a, b;
        span(y, a, b);
        for (int x = a - 2; x <= b + 2; ++x) {
            if (!t.ground.Inside(x, y)) continue;
            const std::size_t i = std::size_t(y) * t.ground.width + x;
            if (x < a || x > b) {
                if (Hash2(x, y, 61) < 150) t.ground.pixels[i] = Darker(t.ground.pixels[i], 2);
                continue;
            }
            t.kind[i] = Terrain::kDirt;
            // Rounded stones of about 4 x 3 pixels, mortar of earth between.
            const int row = y / 3, shift = (row & 1) * 2;
            const int col = (x + shift) / 4, rx = (x + shift) % 4, ry = y % 3;
            if (rx == 3 || ry == 2) {
                t.ground.pixels[i] = Hash2(x, y, 62) < 128 ? 85 : 99;
                continue;
            }
            const int tone = Hash2(col, row, 63) % 4 + (ry == 0 ? 1 : 0) + (rx == 0 ? 1 : 0);
            t.ground.pixels[i] = kCobble[std::size_t(Clamp(tone, 0, 5))];
        }
    }
}

// A round tower of stone with a pointed roof in team colour.
void AddTower(Terrain& t, const UnitMats& u, int x, int y, int radius, int height, bool roof) {
    const Vec3 base = t.Ground(x, y);
    const int px = 16, part = t.nextPart++;
    for (int z = 0; z <= height * px; z += 24) t.props.AddBall({base.x, base.y, z}, radius * px, Terrain::kStone, part);
    // Battlements: a ring of merlons.
    const int top = height * px + radius * px / 2;
    for (int k = 0; k < 8; ++k) {
        static const int kRing[8][2] = {{1024, 0}, {724, 724}, {0, 1024}, {-724, 724},
                                        {-1024, 0}, {-724, -724}, {0, -1024}, {724, -724}};
        t.props.AddBall({base.x + kRing[k][0] * radius * px * 9 / 10 / 1024,
                         base.y + kRing[k][1] * radius * px * 9 / 10 / 1024, top},
                        radius * px / 4 + 6, Terrain::kStone, t.nextPart++);
    }
    if (roof) {
        const int tiers = 9;
        for (int k = 0; k < tiers; ++k)
            t.props.AddBall({base.x, base.y, top + k * radius * px / 4},
                            radius * px * 11 / 10 * (tiers - k) / tiers + 8, u.team, t.nextPart, 160);
        ++t.nextPart;
        t.props.AddCapsule({base.x, base.y, top + tiers * radius * px / 4},
                           {base.x, base.y, top + tiers * radius * px / 4 + 10 * px}, 8, 6, u.gold, t.nextPart++);
    }
    // Arrow slits facing the viewer.
    for (int k = 0; k < 2; ++k)
        for (int dz = 0; dz < 5; ++dz)
            t.props.AddDot({base.x, base.y + radius * px * 1024 / 1024 + 16, (height * px) * (1 + 2 * k) / 4 + dz * px},
                           96, 64);
}

// The town's rooftops inside the walls, the castle wall with its walkway,
// merlons and shadow, and the gate.
void PaintTownAndWall(Terrain& t) {
    // Inside the walls: rooftops of the town.
    static const std::uint8_t kRedRoof[] = {161, 162, 156, 157, 158};
    static const std::uint8_t kSlate[] = {123, 124, 125, 126, 127};
    t.ground.FillRect(0, 0, 256, 30, 85);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 30; ++y) t.kind[std::size_t(y) * 256 + x] = Terrain::kFloor;
    PaintRoof(t.ground, 4, 60, 2, 20, kRedRoof, 11);
    PaintRoof(t.ground, 70, 104, 6, 22, kSlate, 12);
    PaintRoof(t.ground, 152, 196, 0, 18, kRedRoof, 13);
    PaintRoof(t.ground, 206, 252, 4, 22, kSlate, 14);

    // The castle wall: a walkway with merlons, then the face of the wall.
    const int walkTop = 24, faceTop = 34, faceBottom = 64;
    for (int y = walkTop; y < faceTop; ++y)
        for (int x = 0; x < 256; ++x) {
            t.ground.Set(x, y, (x / 6 + y) % 5 ? 109 : 107);
            t.kind[std::size_t(y) * 256 + x] = Terrain::kFloor;
        }
    PaintStoneWall(t.ground, 0, faceTop, 255, faceBottom, 91);
    for (int x = 0; x < 256; x += 8) {
        t.ground.FillRect(x, walkTop - 4, 5, 5, 110);
        t.ground.HLine(x, x + 4, walkTop - 4, 112);
        t.ground.VLine(x + 4, walkTop - 3, walkTop, 104);
    }
    t.ground.HLine(0, 255, faceTop - 1, 112);
    t.ground.HLine(0, 255, faceBottom + 1, 97);
    for (int y = faceTop; y <= faceBottom + 1; ++y)
        for (int x = 0; x < 256; ++x) t.kind[std::size_t(y) * 256 + x] = Terrain::kFloor;
    // The wall's shadow on the grass below it.
    for (int y = faceBottom + 2; y < faceBottom + 8; ++y)
        for (int x = 0; x < 256; ++x)
            if (y < faceBottom + 5 || Hash2(x, y, 5) < 128) t.ground.Ref(x, y) = Darker(t.ground.At(x, y), 2);
    // The gate: a dark arch with its portcullis half raised.
    const int gx0 = 112, gx1 = 144;
    for (int y = faceTop + 6; y <= faceBottom; ++y)
        for (int x = gx0; x <= gx1; ++x) {
            const int dx = x - 128, dy = y - (faceTop + 16);
            if (dy < 0 && dx * dx + dy * dy * 2 > 16 * 16) continue;
            const bool bars = (x - gx0) % 5 == 2 || (y - faceTop) % 5 == 0;
            t.ground.Set(x, y, y < faceTop + 22 && bars ? 99 : 96);
        }
    for (int x = gx0 - 2; x <= gx1 + 2; ++x) t.ground.Set(x, faceBottom + 1, 104);
}

}  // namespace

Canvas DrawHumanSample() {
    Terrain t(256, 512, 0x5EED0002u);
    const UnitMats u = AddUnitMaterials(t);
    t.PaintGrass();

    // A pond in the lower right.
    t.PaintWater([](int x, int y) {
        int d = EllipseDepth(x, y, 226, 470, 52, 36);
        d = std::max(d, EllipseDepth(x, y, 250, 430, 26, 30));
        return d + (FractalNoise(x, y, 16, 2, 777) - 512) / 8;
    });

    // The road from the gate, winding down and out of the picture.
    PaintRoad(t, [](int y, int& a, int& b) {
        const int centre = 128 + (y > 90 ? (FractalNoise(0, y, 96, 1, 55) - 512) / 24 + (y - 90) / 14 : 0);
        a = centre - 13;
        b = centre + 13;
    });

    PaintTownAndWall(t);

    // The farm on the left.
    static const std::uint8_t kThatchRoof[] = {193, 194, 195, 197, 198};
    PaintHouse(t, 12, 66, 300, 16, 20, kThatchRoof, 21);
    AddField(t, 10, 330, 74, 380);
    // A well by the house.
    AddTower(t, u, 88, 318, 5, 3, false);

    // Guard tower on the right, towers at the gate.
    AddTower(t, u, 206, 256, 16, 44, true);
    AddTower(t, u, 98, 66, 13, 34, true);
    AddTower(t, u, 158, 66, 13, 34, true);

    // Soldiers: two ranks of footmen by the road, knights riding out.
    static const int kFootmen[][3] = {{60, 118, 0}, {86, 118, 0}, {60, 150, 0}, {86, 150, 45},
                                      {172, 122, 0}, {198, 122, 315}, {172, 154, 0}, {198, 154, 0},
                                      {40, 222, 90}, {212, 344, 270}};
    for (const auto& f : kFootmen) AddFootman(t, u, f[0], f[1], f[2]);
    static const int kKnights[][3] = {{126, 186, 45}, {140, 240, 90}, {112, 304, 315}};
    for (const auto& k : kKnights) AddKnight(t, u, k[0], k[1], k[2]);

    // Trees and rocks around the open ground.
    Rng r(0xB0A7u);
    static const int kTrees[][3] = {{12, 96, 12}, {30, 170, 13}, {8, 240, 11}, {236, 120, 12}, {248, 176, 13},
                                    {226, 196, 10}, {20, 440, 13}, {48, 480, 12}, {90, 500, 11}, {170, 392, 11},
                                    {240, 320, 10}, {84, 420, 9}};
    for (const auto& tr : kTrees) t.AddTree(tr[0], tr[1], tr[2], r.Next());
    static const int kRocks[][4] = {{190, 300, 5, 0}, {60, 250, 4, 1}, {150, 470, 5, 1}, {106, 400, 3, 0}};
    for (const auto& k : kRocks) t.AddRock(k[0], k[1], k[2], r.Next(), k[3] != 0);
    static const int kBushes[][3] = {{10, 300, 5}, {100, 360, 4}, {236, 380, 5}, {164, 330, 4}};
    for (const auto& b : kBushes) t.AddBush(b[0], b[1], b[2], r.Next());

    t.Sprinkle(900, [](int, int y) { return y > 70; }, true);
    t.Finish();
    return t.ground;
}

}  // namespace draw
