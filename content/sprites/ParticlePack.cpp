/*
 * Supplies the particle sheet and the effects that draw from it, all computed from formulas and
 * constants. SheetImage paints each tile from coverage, while SheetSprite describes the same grid,
 * so both must use the same tile constants. EffectNamed starts most of its work from the emitter
 * helper and then overrides fields for the chosen look. Emitters refer to tiles by index, which
 * ties them to the order of the sheet.
 */
#include "content/sprites/ParticlePack.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::Content::Particles {

namespace {

// Coverage 0..1 of a tile's pixel, (u, v) from -1 to 1 across the tile.
float coverage(int tile, float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    const float a = std::atan2(v, u);
    switch (tile) {
        case TileDot:
            return std::max(0.0f, 1.0f - r);
        case TileSpark:
            // A round core fading out at r 0.625, plus two crossed arms that reach zero 0.1 from
            // their axis and are cut off at r 1.
            return std::max(0.0f, 1.0f - r * 1.6f) + std::max(0.0f, 0.6f - std::fabs(u) * 6) * (r < 1) +
                   std::max(0.0f, 0.6f - std::fabs(v) * 6) * (r < 1);
        case TileRing:
            // Full at r 0.7, fading to nothing about 0.17 to either side.
            return std::max(0.0f, 1.0f - std::fabs(r - 0.7f) * 6);
        case TileCoin:
            // A solid rim from 0.65 to 0.85 around a slightly fainter face, then a soft outer
            // edge.
            return r < 0.85f ? (r > 0.65f ? 1.0f : 0.8f) : std::max(0.0f, (1.0f - r) * 6);
        case TilePuff:
            return std::max(0.0f, 1.0f - r) * (0.75f + 0.25f * std::sin(a * 5));
        case TileStar: {
            // The cosine's absolute value repeats every 72 degrees, giving five points whose edge
            // runs between r 0.45 and 0.9.
            const float edge = 0.45f + 0.45f * std::fabs(std::cos(a * 2.5f));
            return r < edge ? 1.0f : std::max(0.0f, 1.0f - (r - edge) * 8);
        }
        case TileDrop:
            return std::max(0.0f, 1.0f - std::sqrt(u * u * 2.2f + (v + 0.2f) * (v + 0.2f)));
        default: {
            // Both distances are zero on a line, arm on the axes and diagonal at 45 degrees, so
            // the smaller one draws eight rays.
            const float arm = std::min(std::fabs(u), std::fabs(v));
            const float diagonal = std::fabs(std::fabs(u) - std::fabs(v));
            return r < 0.95f ? std::max(0.0f, 1.0f - std::min(arm, diagonal) * 8) : 0.0f;
        }
    }
}

// Builds a one-tile emitter whose particles double in size and fade out over their life. The last
// keys are placed at the given life, so changing m.life afterwards would leave them at the old
// age. At 16 pixels a tile, size 0.6 is 0.075 world units.
Emitter emitter(int16_t tile, int32_t interval, int32_t burst, int32_t life) {
    Emitter m;
    m.interval = interval;
    m.burst = burst;
    m.life = life;
    m.firstFrame = tile;
    m.frameCount = 1;
    // Sizes scale the 16-pixel tile, a pixel being 1/128 of a world unit.
    m.sizeKeys = {{0, 0.6f, 0}, {life, 1.2f, 2}};
    m.alphaKeys = {{0, 255, 2}, {life, 0, 2}};
    m.colorKeys = {{0, 255, 255, 255, 2}};
    return m;
}

// Takes a positive g and pulls towards negative y; target 1 makes it act on the velocity, not the
// position.
Effector gravity(float g) {
    Effector e;
    e.type = 8;
    e.force = {0, -g, 0};
    e.target = 1;
    e.worldSpace = true;
    return e;
}

}  // namespace

Pvr::Image SheetImage() {
    const int pitch = kTileSize + 2 * kTilePad;
    Pvr::Image image;
    // The size is fixed while the grid comes from the constants, so the pixel writes below rely on
    // the whole grid fitting in 128 x 64.
    image.width = 128;
    image.height = 64;
    image.rgba.assign(size_t(image.width) * image.height * 4, 0);
    for (int t = 0; t < kTiles; ++t) {
        const int ox = (t % kTileColumns) * pitch + kTilePad, oy = (t / kTileColumns) * pitch + kTilePad;
        for (int y = 0; y < kTileSize; ++y)
            for (int x = 0; x < kTileSize; ++x) {
                // Samples at pixel centres, so a 16-pixel tile runs from -0.9375 to 0.9375 and is
                // symmetric.
                const float u = (x + 0.5f) / kTileSize * 2 - 1, v = (y + 0.5f) / kTileSize * 2 - 1;
                const float c = std::clamp(coverage(t, u, v), 0.0f, 1.0f);
                uint8_t* p = &image.rgba[(size_t(oy + y) * image.width + ox + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(std::lround(c * 255));
            }
    }
    return image;
}

Sprites::Sheet SheetSprite() {
    return Sprites::TileSheet(kTiles, kTileColumns, kTileSize, kTilePad);
}

// Names sharing a branch get identical effects, and an unknown name gets the plain dot burst
// instead of an error. Each finite duration exceeds the emitter's window plus the particle life,
// as with the dust: 12 + 40 is below 60.
Effect EffectNamed(const std::string& name) {
    Effect e;
    e.duration = -1;
    if (name == "dice_dust" || name == "bicycle_dust") {
        Emitter m = emitter(TilePuff, 0, 0, 40);
        m.shape = 5;  // a disc on the ground
        m.pointB = {0.4f, 0, 0};
        m.interval = 2;
        m.burst = 2;
        m.duration = 12;
        m.velocity = {0, 0.01f, 0};
        m.velocitySpread = {0.01f, 0.005f, 0.01f};
        m.colorKeys = {{0, 200, 180, 150, 2}};
        m.flags = 0x40;  // random rotation
        e.emitters = {m};
        e.duration = 60;
    } else if (name == "landing_puff" || name == "build_settle" || name == "kettle_steam" || name == "rocket_exhaust") {
        Emitter m = emitter(TilePuff, 1, 6, 30);
        m.shape = 4;
        m.pointB = {0.3f, 0, 0};
        m.duration = 2;
        m.velocity = {0, 0.01f, 0};
        m.velocitySpread = {0.02f, 0.01f, 0.02f};
        m.colorKeys = {{0, 230, 230, 230, 2}};
        m.flags = 0x40;
        e.emitters = {m};
        e.duration = 40;
    } else if (name == "house_rise" || name == "hotel_rise" || name == "crown_sparkle" || name == "lantern_glow") {
        Emitter m = emitter(TileSpark, 3, 2, 45);
        m.shape = 4;
        m.pointB = {0.5f, 0, 0};
        m.duration = 30;
        m.velocity = {0, 0.02f, 0};
        m.velocitySpread = {0.005f, 0.01f, 0.005f};
        // The second key's age equals the life of 45, so the turn to orange ends as the particle
        // does.
        m.colorKeys = {{0, 255, 240, 160, 0}, {45, 255, 160, 40, 2}};
        m.firstFrame = TileSpark;
        // Two frames from the spark onwards, which needs the ring to be the next tile in the
        // sheet.
        m.frameCount = 2;
        m.flags = 0x80;  // a random one of spark and ring
        e.emitters = {m};
        e.duration = 80;
        e.dstCode = 1;  // additive
    } else if (name == "owner_marker") {
        // The one branch that leaves the durations of both effect and emitter at -1.
        Emitter m = emitter(TileRing, 20, 1, 40);
        m.sizeKeys = {{0, 0.5f, 0}, {40, 2.0f, 2}};
        m.colorKeys = {{0, 120, 200, 255, 2}};
        m.flags = 0x10 | 0x20;  // flat on the board
        // Only u and v are replaced; w keeps its default (1 0 0), so the three vectors stay
        // perpendicular.
        m.orientation[0] = 0;
        m.orientation[1] = 1;
        m.orientation[2] = 0;  // u (the quad's normal) along y
        m.orientation[3] = 0;
        m.orientation[4] = 0;
        m.orientation[5] = 1;
        e.emitters = {m};
    } else if (name == "quorvane_burst" || name == "bell_ring") {
        Emitter m = emitter(TileCoin, 1, 24, 70);
        m.duration = 1;
        m.velocity = {0, 0.06f, 0};
        m.velocitySpread = {0.04f, 0.02f, 0.04f};
        m.colorKeys = {{0, 255, 215, 60, 2}};
        m.flags = 0x40;
        Effector floor;
        floor.type = 2;
        floor.pointA = {0, 0, 0};
        floor.pointB = {0, -1, 0};  // particles below the board bounce back up
        floor.strength = 0.5f;
        e.effectors = {gravity(0.002f)};
        // The plane goes into its own list, and the emitter's masks stay at -1, with all bits set.
        e.planes = {floor};
        e.emitters = {m};
        e.duration = 100;
    } else if (name == "anchor_splash" || name == "cat_paws") {
        Emitter m = emitter(TileDrop, 1, 10, 40);
        m.duration = 1;
        m.velocity = {0, 0.04f, 0};
        m.velocitySpread = {0.03f, 0.01f, 0.03f};
        m.colorKeys = {{0, 140, 200, 255, 2}};
        e.effectors = {gravity(0.003f)};
        e.emitters = {m};
        e.duration = 60;
    } else {
        Emitter m = emitter(TileDot, 1, 4, 30);
        m.duration = 1;
        // The base velocity is zero, so the spread alone moves these particles.
        m.velocitySpread = {0.01f, 0.01f, 0.01f};
        e.emitters = {m};
        e.duration = 40;
    }
    return e;
}

}  // namespace Quorvane::Content::Particles
