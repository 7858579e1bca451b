/*
 * Builds the eight classic tokens as single meshes out of lathes, rods, spheres, hoops, boxes and
 * slabs. ClassicTokenShape makes a Builder for the near or far form and passes it to one token's
 * function, which shapes each part, moves it into place and hands it to Builder::add to be painted
 * and joined to the mesh. Colour travels as a texture coordinate: PaintUv picks the middle of a
 * palette cell, TokenPaletteRgba draws the matching picture and PaintAt turns a coordinate back
 * into a paint. These three must agree on the layout of the cells.
 */
#include "content/models/TokenShapes.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace Quorvane::Content::Models {

namespace {

constexpr float kPi = 3.14159265358979f;
// Pixels along one side of a cell: 32 / 4 = 8.
constexpr uint32_t kCell = kPaletteSize / 4;

// Indexed by TokenPaint, so the rows must keep the enum's order. The 16 paints fill the 4 x 4 grid
// exactly; another one would need a larger grid in TokenPaletteRgba, PaintUv and PaintAt.
const std::array<uint8_t, 3> kPaints[kTokenPaints] = {
    {34, 34, 40},     // ink
    {238, 234, 222},  // ivory
    {240, 192, 48},   // gold
    {206, 146, 56},   // brass
    {200, 206, 216},  // silver
    {104, 112, 128},  // steel
    {214, 40, 44},    // red
    {44, 104, 222},   // blue
    {134, 82, 42},    // wood
    {36, 132, 70},    // green
    {255, 228, 136},  // glow
    {28, 160, 170},   // teal
    {58, 86, 168},    // navy
    {176, 226, 64},   // eye
    {240, 146, 166},  // pink
    {240, 126, 32},   // orange
};

// The solids' resolution: the near form's and the far form's.
struct Detail {
    bool near;
    uint32_t around;       // lathes, rods and tori across their tube
    uint32_t rings, segs;  // spheres
    uint32_t loop;         // tori along their circle
};

// Gathers the parts of one token in g. The shape helpers just return a part, so that a token's
// function can still scale, turn or move it; nothing joins the mesh until add is called.
class Builder {
public:
    // The values follow the order of Detail's fields: near, around, rings, segs, loop.
    explicit Builder(bool near) : d{near, near ? 16u : 7u, near ? 7u : 4u, near ? 12u : 6u, near ? 22u : 9u} {}

    // Takes the part by value, so painting it leaves the caller's copy as it was. The whole part
    // gets one coordinate, hence one flat colour; a part in two colours has to be added as two.
    void add(Geometry part, int paint) {
        const std::array<float, 2> uv = PaintUv(paint);
        SetUv(part, uv[0], uv[1]);
        Append(g, part);
    }
    Geometry lathe(const std::vector<std::array<float, 2>>& profile) const { return Lathe(profile, d.around); }
    Geometry rod(const Vec3& a, const Vec3& b, float ra, float rb) const {
        // The thicker end decides: a rod tapering from 0.1 to 0.01 still counts as thick.
        const bool thin = std::max(ra, rb) < 0.05f;
        return Rod(a, b, ra, rb, d.near ? (thin ? 4u : 6u) : (thin ? 3u : 4u));
    }
    // An ellipsoid of semi-axes (x, y, z) about c.
    Geometry blob(const Vec3& c, float x, float y, float z) const {
        // A unit sphere is stretched first and moved afterwards; the other way round, the
        // stretching would shift the centre as well.
        Geometry s = Sphere(1, d.rings, d.segs);
        Scale(s, x, y, z);
        Translate(s, c[0], c[1], c[2]);
        return s;
    }
    // A small ball (a jewel, a knob) is coarser than a body.
    Geometry ball(const Vec3& c, float r) const {
        // From 0.12 up a ball gets the full sphere resolution. In the near form a radius of 0.085
        // takes 5 and 8 steps, one of 0.055 takes 4 and 5.
        if (r >= 0.12f) return blob(c, r, r, r);
        const bool tiny = r < 0.07f;
        Geometry s = Sphere(r, d.near ? (tiny ? 4 : 5) : 3, d.near ? (tiny ? 5 : 8) : (tiny ? 4 : 5));
        Translate(s, c[0], c[1], c[2]);
        return s;
    }
    // A tube round a circle in the x-y plane (facing +z), from angle `from` to `to`; small circles take fewer
    // steps.
    Geometry hoop(float major, float minor, float from = 0, float to = 2 * kPi) const {
        // The share of a full turn, cut further for circles under 0.3. The near anchor ring,
        // radius 0.17, gets 22 * 0.57, about 12 steps; the floors of 8 and 5 keep short arcs from
        // turning angular.
        const float part = std::fabs(to - from) / (2 * kPi) * std::min(1.0f, major / 0.3f);
        const auto loop = std::max<uint32_t>(d.near ? 8 : 5, static_cast<uint32_t>(std::lround(float(d.loop) * part)));
        return Torus(major, minor, loop, d.near && minor >= 0.035f ? 6 : 4, from, to);
    }
    // The same circle lying flat (in the x-z plane) at height y.
    Geometry flatHoop(float major, float minor, float y) const {
        // Turned while still centred on the origin, then lifted; lifted first, it would swing away
        // from the y axis.
        Geometry t = hoop(major, minor);
        Rotate(t, 0, kPi / 2);
        Translate(t, 0, y, 0);
        return t;
    }

    const Detail d;
    Geometry g;
};

void anchor(Builder& b) {
    // Profiles are pairs of radius and height. They start and end at radius 0, on the axis, which
    // closes the solid at the bottom and the top.
    b.add(b.lathe({{0, 0}, {0.28f, 0}, {0.28f, 0}, {0.28f, 0.08f}, {0.28f, 0.08f}, {0, 0.08f}}), PaintSteel);
    // The arms: the lower part of a circle, ending in a fluke each, pointing up and out.
    const float armY = 0.56f, armR = 0.4f, end = 0.12f * kPi;
    Geometry arms = b.hoop(armR, 0.075f, kPi + end, 2 * kPi - end);
    Translate(arms, 0, armY, 0);
    b.add(arms, PaintNavy);
    for (int side = -1; side <= 1; side += 2) {
        const float a = side < 0 ? kPi + end : 2 * kPi - end;
        // Shaped about its own origin and moved last, so that the turn happens around the point
        // where it joins the arm. Flattening z makes the round lathe a blade.
        Geometry fluke = b.lathe({{0, -0.06f}, {0.13f, 0.07f}, {0, 0.28f}});
        Scale(fluke, 1, 1, 0.45f);
        // Turn +y onto the way out of the arm's end: against the circle's direction on the left, along it on the
        // right.
        Rotate(fluke, 2, side < 0 ? end + 0.0f : -end);
        Translate(fluke, armR * std::cos(a), armY + armR * std::sin(a), 0);
        b.add(fluke, PaintNavy);
    }
    b.add(b.rod({0, 0.16f, 0}, {0, 1.98f, 0}, 0.085f, 0.075f), PaintNavy);
    b.add(b.rod({-0.42f, 1.72f, 0}, {0.42f, 1.72f, 0}, 0.065f, 0.065f), PaintNavy);
    for (int side = -1; side <= 1; side += 2) b.add(b.ball({0.43f * float(side), 1.72f, 0}, 0.085f), PaintNavy);
    // The ring's lowest centre point is 2.1 - 0.17 = 1.93, below the shank's end at 1.98, so the
    // two overlap.
    Geometry ring = b.hoop(0.17f, 0.05f);
    Translate(ring, 0, 2.1f, 0);
    b.add(ring, PaintGold);
}

void lantern(Builder& b) {
    // In this profile the points at sharp corners stand twice and the others once. Keep the pairs
    // together when changing a radius or a height.
    b.add(b.lathe({{0, 0},
                   {0.4f, 0},
                   {0.4f, 0},
                   {0.42f, 0.05f},
                   {0.42f, 0.16f},
                   {0.42f, 0.16f},
                   {0.32f, 0.22f},
                   {0.32f, 0.22f},
                   {0, 0.22f}}),
          PaintGreen);
    // The glass runs exactly from the base's top at 0.22 to the roof's underside at 1.36; move all
    // three together.
    b.add(b.lathe({{0, 0.22f},
                   {0.29f, 0.22f},
                   {0.29f, 0.22f},
                   {0.31f, 0.5f},
                   {0.32f, 0.8f},
                   {0.31f, 1.1f},
                   {0.29f, 1.36f},
                   {0.29f, 1.36f},
                   {0, 1.36f}}),
          PaintGlow);
    for (int k = 0; k < 4; ++k) {
        // The bars stand at 45 degrees and its quarter turns, which leaves the glass open to the
        // front. Their radius of 0.33 clears the widest glass, 0.32, and their ends sink into the
        // base and the roof.
        const float a = kPi / 4 + float(k) * kPi / 2, x = 0.33f * std::cos(a), z = 0.33f * std::sin(a);
        b.add(b.rod({x, 0.18f, z}, {x, 1.42f, z}, 0.045f, 0.045f), PaintGreen);
    }
    if (b.d.near) b.add(b.flatHoop(0.325f, 0.03f, 0.8f), PaintGreen);
    b.add(b.lathe({{0, 1.36f},
                   {0.4f, 1.36f},
                   {0.4f, 1.36f},
                   {0.42f, 1.42f},
                   {0.42f, 1.42f},
                   {0.3f, 1.6f},
                   {0.16f, 1.78f},
                   {0.1f, 1.84f},
                   {0.1f, 1.84f},
                   {0, 1.86f}}),
          PaintGreen);
    b.add(b.ball({0, 1.88f, 0}, 0.09f), PaintGreen);
    Geometry handle = b.hoop(0.28f, 0.04f, 0, kPi);
    Translate(handle, 0, 1.72f, 0);
    b.add(handle, PaintSteel);
}

void cat(Builder& b) {
    b.add(b.blob({0, 0.6f, -0.08f}, 0.4f, 0.6f, 0.46f), PaintInk);
    // Haunches, legs, paws, ears and eyes come in pairs, mirrored by the sign of x.
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        b.add(b.blob({0.22f * s, 0.26f, -0.12f}, 0.2f, 0.26f, 0.3f), PaintInk);
        b.add(b.rod({0.12f * s, 0.02f, 0.24f}, {0.11f * s, 0.8f, 0.2f}, 0.085f, 0.075f), PaintInk);
        b.add(b.blob({0.12f * s, 0.05f, 0.3f}, 0.09f, 0.055f, 0.12f), PaintInk);
        b.add(b.rod({0.16f * s, 1.55f, 0.1f}, {0.24f * s, 1.84f, 0.08f}, 0.1f, 0.01f), PaintInk);
        // The pink inside of the ear lies 0.05 in front of the ear's own rod, so it shows from the
        // front; the far form goes without.
        if (b.d.near) b.add(b.rod({0.165f * s, 1.57f, 0.15f}, {0.23f * s, 1.76f, 0.13f}, 0.06f, 0.005f), PaintPink);
        // The eyes are centred just inside the head, whose surface is at z of about 0.398 there.
        // With a half depth of 0.035 they stand out by about 0.03; a head made larger would
        // swallow them.
        b.add(b.blob({0.11f * s, 1.43f, 0.39f}, 0.055f, 0.07f, 0.035f), PaintEye);
    }
    b.add(b.blob({0, 1.38f, 0.12f}, 0.33f, 0.29f, 0.3f), PaintInk);
    b.add(b.blob({0, 1.3f, 0.36f}, 0.15f, 0.1f, 0.1f), PaintInk);
    b.add(b.ball({0, 1.33f, 0.46f}, 0.035f), PaintPink);
    // The tail lies on the ground round the right side, from the back to the front paws.
    Geometry tail = b.hoop(0.36f, 0.06f, -kPi / 2, kPi / 3);
    Rotate(tail, 0, kPi / 2);
    // Raised by the tube's own radius, 0.06, which puts its underside at y = 0.
    Translate(tail, 0, 0.06f, -0.05f);
    b.add(tail, PaintInk);
}

void bell(Builder& b) {
    b.add(b.lathe({{0, 0.02f},
                   {0.47f, 0.02f},
                   {0.47f, 0.02f},
                   {0.5f, 0.06f},
                   {0.49f, 0.14f},
                   {0.42f, 0.3f},
                   {0.34f, 0.55f},
                   {0.3f, 0.8f},
                   {0.28f, 0.98f},
                   {0.2f, 1.1f},
                   {0.08f, 1.15f},
                   {0, 1.16f}}),
          PaintBrass);
    if (b.d.near) b.add(b.flatHoop(0.475f, 0.04f, 0.08f), PaintBrass);
    // The handle starts at 1.1, below the bell's top at 1.16, so no gap opens between them; the
    // brass collar added last goes round the joint.
    b.add(b.lathe({{0, 1.1f},
                   {0.1f, 1.1f},
                   {0.1f, 1.1f},
                   {0.09f, 1.3f},
                   {0.08f, 1.55f},
                   {0.1f, 1.75f},
                   {0.15f, 1.9f},
                   {0.17f, 2.0f},
                   {0.14f, 2.1f},
                   {0.07f, 2.16f},
                   {0, 2.17f}}),
          PaintWood);
    b.add(b.flatHoop(0.11f, 0.05f, 1.17f), PaintBrass);
}

void bicycle(Builder& b) {
    // The tyre reaches 0.34 + 0.065 = 0.405 from the hub, so a hub at 0.41 keeps it just off the
    // ground, and 0.52 + 0.405 = 0.925 stays inside the 0.95 allowed along z.
    const float hubY = 0.41f, hubZ = 0.52f;
    for (int side = -1; side <= 1; side += 2) {
        const float z = hubZ * float(side);
        // Wheels turn in the y-z plane: the x-y circle turned a quarter about y.
        for (const auto& [major, minor, paint] :
             {std::tuple{0.34f, 0.065f, int(PaintInk)}, std::tuple{0.27f, 0.025f, int(PaintSilver)}}) {
            Geometry t = b.hoop(major, minor);
            Rotate(t, 1, kPi / 2);
            Translate(t, 0, hubY, z);
            b.add(t, paint);
        }
        if (b.d.near) b.add(b.ball({0, hubY, z}, 0.05f), PaintSilver);
        if (b.d.near)
            for (int k = 0; k < 3; ++k) {
                // Each rod crosses the whole wheel through the hub, so three of them at 0, 60 and
                // 120 degrees make six spokes. Rod is called directly for 3 sides, where the near
                // form's rod() would use 4.
                const float a = float(k) * kPi / 3, r = 0.27f;
                b.add(Rod({0, hubY + r * std::sin(a), z + r * std::cos(a)},
                          {0, hubY - r * std::sin(a), z - r * std::cos(a)}, 0.012f, 0.012f, 3),
                      PaintSilver);
            }
    }
    const Vec3 rear{0, hubY, -hubZ}, bracket{0, 0.36f, -0.02f}, seat{0, 0.98f, -0.2f}, headTop{0, 1.02f, 0.36f},
        headBottom{0, 0.86f, 0.4f}, front{0, hubY, hubZ};
    // The frame's tubes share these named joints, so moving one joint moves every tube that meets
    // there.
    for (const auto& [a, c] :
         {std::pair{rear, bracket}, std::pair{bracket, seat}, std::pair{rear, seat}, std::pair{seat, headTop},
          std::pair{bracket, headBottom}, std::pair{headBottom, headTop}, std::pair{headBottom, front}})
        b.add(b.rod(a, c, 0.04f, 0.04f), PaintRed);
    b.add(b.blob({0, 1.08f, -0.22f}, 0.1f, 0.045f, 0.19f), PaintInk);
    if (b.d.near) {
        b.add(b.rod(seat, {0, 1.06f, -0.21f}, 0.03f, 0.03f), PaintSilver);
        b.add(b.rod(headTop, {0, 1.17f, 0.32f}, 0.03f, 0.03f), PaintSilver);
        b.add(b.rod({-0.3f, 1.17f, 0.3f}, {0.3f, 1.17f, 0.3f}, 0.025f, 0.025f), PaintSilver);
        for (int side = -1; side <= 1; side += 2)
            b.add(b.rod({0.3f * float(side), 1.17f, 0.3f}, {0.42f * float(side), 1.17f, 0.3f}, 0.04f, 0.04f), PaintInk);
    } else {
        // The far form makes do with a single dark bar as wide as the near form's bar and grips
        // together, 0.42 to each side.
        b.add(b.rod(headTop, {0, 1.17f, 0.3f}, 0.03f, 0.03f), PaintSilver);
        b.add(b.rod({-0.42f, 1.17f, 0.3f}, {0.42f, 1.17f, 0.3f}, 0.035f, 0.035f), PaintInk);
    }
    Geometry ring = b.hoop(0.1f, 0.025f);
    Rotate(ring, 1, kPi / 2);
    Translate(ring, 0, bracket[1], bracket[2]);
    b.add(ring, PaintSilver);
    if (b.d.near)
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            // The signs put the pedals half a turn apart: the one at +x is low and forward at y =
            // 0.2, the one at -x high and back at y = 0.52.
            const Vec3 pedal{0.1f * s, bracket[1] - 0.16f * s, bracket[2] + 0.08f * s};
            b.add(b.rod({0.05f * s, bracket[1], bracket[2]}, {0.05f * s, pedal[1], pedal[2]}, 0.02f, 0.02f),
                  PaintSilver);
            Geometry p = Box(0.12f, 0.03f, 0.08f);
            Translate(p, pedal[0], pedal[1], pedal[2]);
            b.add(p, PaintInk);
        }
}

void crown(Builder& b) {
    b.add(b.lathe({{0, 0},
                   {0.42f, 0},
                   {0.42f, 0},
                   {0.45f, 0.04f},
                   {0.46f, 0.12f},
                   {0.46f, 0.34f},
                   {0.44f, 0.42f},
                   {0.44f, 0.42f},
                   {0, 0.42f}}),
          PaintGold);
    if (b.d.near) {
        b.add(b.flatHoop(0.46f, 0.03f, 0.06f), PaintGold);
        b.add(b.flatHoop(0.455f, 0.03f, 0.37f), PaintGold);
    }
    // The cap starts at 0.4, a little below the band's top at 0.42, so the two overlap.
    b.add(b.lathe({{0, 0.4f},
                   {0.41f, 0.4f},
                   {0.41f, 0.4f},
                   {0.42f, 0.55f},
                   {0.38f, 0.75f},
                   {0.28f, 0.9f},
                   {0.12f, 0.98f},
                   {0, 1.0f}}),
          PaintRed);
    // Fewer points in the far form; their angles and the jewels' offset both follow from this
    // number.
    const int points = b.d.near ? 8 : 6;
    for (int k = 0; k < points; ++k) {
        const float a = 2 * kPi * float(k) / float(points), c = std::cos(a), s = std::sin(a);
        b.add(b.rod({0.43f * c, 0.38f, 0.43f * s}, {0.37f * c, 0.95f, 0.37f * s}, 0.08f, 0.02f), PaintGold);
        // Pearls and jewels belong to the near form alone.
        if (!b.d.near) continue;
        b.add(b.ball({0.37f * c, 0.97f, 0.37f * s}, 0.055f), PaintIvory);
        // Jewels between the points, round the band.
        const float j = a + kPi / float(points);
        // With 8 points the colours run red, blue, green, red, blue, green, red, blue, so no two
        // neighbours match, not even where the circle closes. With 7 or 10 points, the last would
        // match the first.
        static const int kJewels[3] = {PaintRed, PaintBlue, PaintGreen};
        b.add(b.ball({0.455f * std::cos(j), 0.23f, 0.455f * std::sin(j)}, 0.055f), kJewels[k % 3]);
    }
    b.add(b.ball({0, 1.06f, 0}, 0.1f), PaintGold);
    Geometry upright = Box(0.06f, 0.26f, 0.06f), arm = Box(0.2f, 0.06f, 0.06f);
    Translate(upright, 0, 1.27f, 0);
    Translate(arm, 0, 1.3f, 0);
    b.add(upright, PaintGold);
    b.add(arm, PaintGold);
}

void rocket(Builder& b) {
    b.add(b.lathe({{0, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.1f}, {0.15f, 0.3f}, {0.15f, 0.3f}, {0, 0.3f}}), PaintSteel);
    b.add(b.lathe({{0, 0.28f},
                   {0.26f, 0.28f},
                   {0.26f, 0.28f},
                   {0.31f, 0.45f},
                   {0.34f, 0.75f},
                   {0.34f, 1.15f},
                   {0.31f, 1.45f},
                   {0.31f, 1.45f},
                   {0, 1.45f}}),
          PaintIvory);
    b.add(b.lathe({{0, 1.45f},
                   {0.31f, 1.45f},
                   {0.31f, 1.45f},
                   {0.29f, 1.62f},
                   {0.23f, 1.8f},
                   {0.14f, 1.96f},
                   {0.05f, 2.06f},
                   {0, 2.08f}}),
          PaintRed);
    if (b.d.near) b.add(b.flatHoop(0.345f, 0.025f, 0.75f), PaintRed);
    // Four fins, seen as an X from the front, the rocket standing on their feet.
    for (int k = 0; k < 4; ++k) {
        // The lowest corner is at y = 0 while the nozzle ends at 0.1, so the fins carry the
        // rocket. Their inner edge, at 0.22 to 0.3, lies inside the hull and leaves no gap.
        Geometry fin = Slab({{0.22f, 0.4f}, {0.52f, 0.0f}, {0.54f, 0.34f}, {0.3f, 0.85f}}, 0.06f);
        Rotate(fin, 1, kPi / 4 + float(k) * kPi / 2);
        b.add(fin, PaintRed);
    }
    // Centred close to the hull's surface at radius 0.34, the window bulges to z = 0.38; the frame
    // goes round it at nearly the same depth.
    b.add(b.blob({0, 1.1f, 0.33f}, 0.11f, 0.11f, 0.05f), PaintBlue);
    Geometry frame = b.hoop(0.11f, 0.025f);
    Translate(frame, 0, 1.1f, 0.335f);
    b.add(frame, PaintSilver);
}

void kettle(Builder& b) {
    b.add(b.lathe({{0, 0},
                   {0.38f, 0},
                   {0.38f, 0},
                   {0.43f, 0.06f},
                   {0.47f, 0.22f},
                   {0.47f, 0.42f},
                   {0.42f, 0.62f},
                   {0.32f, 0.78f},
                   {0.24f, 0.86f},
                   {0.24f, 0.86f},
                   {0, 0.86f}}),
          PaintTeal);
    // The lid begins at 0.85, under the body's top at 0.86, and is slightly wider than the
    // opening, 0.25 against 0.24.
    b.add(
        b.lathe({{0, 0.85f}, {0.25f, 0.85f}, {0.25f, 0.85f}, {0.24f, 0.9f}, {0.16f, 0.97f}, {0.05f, 1.0f}, {0, 1.0f}}),
        PaintTeal);
    b.add(b.blob({0, 1.04f, 0}, 0.07f, 0.056f, 0.07f), PaintInk);
    // The spout's foot lies inside the belly, about 0.47 wide at that height. It points to +z, the
    // way the token faces.
    b.add(b.rod({0, 0.28f, 0.35f}, {0, 0.72f, 0.72f}, 0.1f, 0.05f), PaintTeal);
    // The handle arches from the back over the lid towards the spout.
    Geometry handle = b.hoop(0.32f, 0.045f, 0.15f, kPi - 0.15f);
    Rotate(handle, 1, kPi / 2);
    Translate(handle, 0, 0.82f, 0);
    b.add(handle, PaintInk);
}

}  // namespace

// A paint out of range gives ink, as it does in PaintUv.
const std::array<uint8_t, 3>& PaintColour(int paint) {
    return kPaints[(paint >= 0 && paint < kTokenPaints) ? paint : 0];
}

std::vector<uint8_t> TokenPaletteRgba() {
    std::vector<uint8_t> rgba(size_t(kPaletteSize) * kPaletteSize * 4);
    for (uint32_t y = 0; y < kPaletteSize; ++y)
        for (uint32_t x = 0; x < kPaletteSize; ++x) {
            // Pixel x = 20, y = 9 is in column 2 of row 1, so it takes paint 1 * 4 + 2 = 6, red.
            const auto& c = kPaints[(y / kCell) * 4 + x / kCell];
            uint8_t* p = &rgba[(size_t(y) * kPaletteSize + x) * 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    return rgba;
}

// Red, paint 6, is in column 2 of row 1 and gives u = 2.5 / 4 = 0.625 and v = 1 - 1.5 / 4 = 0.625.
// The middle of the cell is as far as possible from the neighbouring colours.
std::array<float, 2> PaintUv(int paint) {
    const int k = (paint >= 0 && paint < kTokenPaints) ? paint : 0;
    const float column = float(k % 4), row = float(k / 4);
    return {(column + 0.5f) / 4, 1 - (row + 0.5f) / 4};
}

int PaintAt(float u, float v) {
    // Undoes PaintUv: 0.625, 0.625 gives column 2 and row 1, paint 6 again. The clamp matters at
    // the edges, where u = 1 would give column 4.
    const int column = std::clamp(int(std::floor(u * 4)), 0, 3), row = std::clamp(int(std::floor((1 - v) * 4)), 0, 3);
    return row * 4 + column;
}

// A number outside 0..7 gives an empty shape, not an error. The order of the cases has to match
// kMain below and the kettle's number in ClassicTokenPictureStyle.
Geometry ClassicTokenShape(int token, bool near) {
    Builder b(near);
    switch (token) {
        case 0:
            anchor(b);
            break;
        case 1:
            lantern(b);
            break;
        case 2:
            cat(b);
            break;
        case 3:
            bell(b);
            break;
        case 4:
            bicycle(b);
            break;
        case 5:
            crown(b);
            break;
        case 6:
            rocket(b);
            break;
        case 7:
            kettle(b);
            break;
        default:
            break;
    }
    return b.g;
}

int ClassicTokenMainPaint(int token) {
    static const int kMain[8] = {PaintNavy, PaintGreen, PaintInk,   PaintBrass,
                                 PaintRed,  PaintGold,  PaintIvory, PaintTeal};
    return (token >= 0 && token < 8) ? kMain[token] : PaintInk;
}

}  // namespace Quorvane::Content::Models
