#include "content/particles2d/Particles2dWriter.h"

#include <algorithm>
#include <cmath>

#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/Hash.h"

namespace Quorvane::Content::Particles2d {

namespace {

void Floats(Qel::IO::ByteWriter& w, const std::vector<float>& values) {
    for (float v : values) w.f32(v);
}

Effector Attractor(int32_t id, float strength, float maximum, float x, float y) {
    return {2, id, {strength, maximum, x, y}};
}
Effector Alpha(int32_t id, float t0, float t1, float a0, float a1) {
    return {4, id, {t0, t1, a0, a1}};
}
Effector Scale(int32_t id, float t0, float t1, float s0, float s1) {
    return {3, id, {t0, t1, s0, s1}};
}
Effector SpawnVelocity(int32_t id, float lo, float hi) {
    return {5, id, {lo, hi}};
}
Effector Drag(int32_t id, float drag) {
    return {6, id, {drag}};
}
Effector Gravity(int32_t id, float x, float y) {
    return {0, id, {x, y}};
}

const std::vector<std::string> kCoins = {"particle_coin_000", "particle_coin_001", "particle_coin_002",
                                         "particle_coin_001"};

// Coins from the payer's box (emitter 0) pulled into the payee's (effector 0); the screen manager moves both
// onto the players' boxes, and leaves the file's place for the bank.
Effect Money(float fromX, float fromY, float toX, float toY) {
    Emitter coins;
    coins.id = 0;
    coins.rate = 0.06f;
    coins.rateVariance = 0.02f;
    coins.duration = 1.0f;
    coins.shape = {1, {0.02f}};
    coins.x = fromX, coins.y = fromY;
    coins.lifetime = 1.6f;
    coins.framesPerSecond = 15;
    coins.images = kCoins;
    coins.effectors = {Attractor(0, 0.8f, 4.0f, toX, toY), SpawnVelocity(1, 0.1f, 0.3f), Drag(2, 0.05f),
                       Alpha(3, 1.3f, 1.6f, 1, 0)};
    return {{coins}};
}

// Sparkles in a ring round the middle of the screen, where the buy prompt opens.
Effect BuyPrompt() {
    Emitter sparks;
    sparks.id = 0;
    sparks.rate = 0.03f;
    sparks.rateVariance = 0.02f;
    sparks.duration = 1.2f;
    sparks.shape = {2, {0.12f}};
    sparks.x = 0.5f, sparks.y = 0.45f;
    sparks.orientationVariance = 1.5f;
    sparks.lifetime = 0.9f;
    sparks.framesPerSecond = 12;
    sparks.images = {"particle_spark_000", "particle_spark_001"};
    sparks.effectors = {SpawnVelocity(0, 0.05f, 0.15f), Alpha(1, 0.5f, 0.9f, 1, 0), Scale(2, 0, 0.9f, 0.6f, 1.2f),
                        Drag(3, 0.05f)};
    return {{sparks}};
}

// A short burst of stars that falls away, for a double.
Effect Burst() {
    Emitter stars;
    stars.id = 0;
    stars.rate = 0.005f;
    stars.duration = 0.15f;
    stars.shape = {0, {}};
    stars.x = 0.5f, stars.y = 0.5f;
    stars.lifetime = 1.0f;
    stars.images = {"particle_star_000"};
    stars.effectors = {SpawnVelocity(0, 0.2f, 0.5f), Gravity(1, 0, 0.4f), Alpha(2, 0.6f, 1.0f, 1, 0), Drag(3, 0.02f)};
    return {{stars}};
}

// Coins thrown up from a point that fall away under gravity: the more coins (the shorter the time between
// them), the larger the sum (rent on more houses, a hotel, more junctions).
Effect CoinShower(float every, float duration, float x, float y) {
    Emitter coins;
    coins.id = 0;
    coins.rate = every;
    coins.rateVariance = every / 3;
    coins.duration = duration;
    coins.shape = {2, {0.04f}};
    coins.x = x, coins.y = y;
    coins.orientationVariance = 0.8f;
    coins.lifetime = 1.3f;
    coins.framesPerSecond = 15;
    coins.images = kCoins;
    coins.effectors = {SpawnVelocity(0, 0.25f, 0.45f), Gravity(1, 0, 0.6f), Drag(2, 0.03f), Alpha(3, 1.0f, 1.3f, 1, 0)};
    return {{coins}};
}

// Sparkles in a ring that swells, with a few stars, round where a drawn card opens.
Effect CardSparkle(float x, float y) {
    Effect effect = BuyPrompt();
    effect.emitters[0].x = x, effect.emitters[0].y = y;
    Emitter stars;
    stars.id = 1;
    stars.rate = 0.08f;
    stars.duration = 0.6f;
    stars.shape = {2, {0.2f}};
    stars.x = x, stars.y = y;
    stars.lifetime = 0.8f;
    stars.images = {"particle_star_000"};
    stars.effectors = {SpawnVelocity(0, 0.02f, 0.08f), Alpha(1, 0.4f, 0.8f, 1, 0), Scale(2, 0, 0.8f, 0.5f, 1.0f)};
    effect.emitters.push_back(stars);
    return effect;
}

// Sparks that fall like a shutter coming down, for the jail.
Effect Shutter() {
    Emitter sparks;
    sparks.id = 0;
    sparks.rate = 0.015f;
    sparks.duration = 0.7f;
    sparks.shape = {3, {0.6f, 0.02f}};
    sparks.x = 0.5f, sparks.y = 0.2f;
    sparks.lifetime = 1.1f;
    sparks.framesPerSecond = 12;
    sparks.images = {"particle_spark_000", "particle_spark_001"};
    sparks.effectors = {Gravity(0, 0, 0.7f), Alpha(1, 0.7f, 1.1f, 1, 0), Drag(2, 0.02f)};
    return {{sparks}};
}

struct Rgba {
    uint8_t r, g, b, a;
};

template <class F>
Sprite Draw(std::string name, uint32_t w, uint32_t h, F pixel) {
    Sprite s{std::move(name), w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const Rgba p = pixel(float(x) + 0.5f - float(w) / 2, float(y) + 0.5f - float(h) / 2);
            uint8_t* to = &s.rgba[(size_t(y) * w + x) * 4];
            to[0] = p.r, to[1] = p.g, to[2] = p.b, to[3] = p.a;
        }
    return s;
}

uint8_t Byte(float v) {
    return uint8_t(std::clamp(v, 0.0f, 255.0f));
}

// A gold coin seen turning: its width squeezed by the turn, a darker rim and a highlight.
Sprite Coin(int frame, float squeeze) {
    return Draw("particle_coin_00" + std::to_string(frame), 24, 24, [squeeze](float x, float y) -> Rgba {
        const float nx = x / (11.0f * squeeze), ny = y / 11.0f;
        const float d = std::sqrt(nx * nx + ny * ny);
        if (d > 1) return {0, 0, 0, 0};
        if (d > 0.8f) return {170, 110, 20, 255};
        const float light = 1 - 0.35f * (nx + ny + 1) / 2;
        return {Byte(255 * light), Byte(205 * light), Byte(60 * light), 255};
    });
}

// A four-pointed spark with a soft glow; the second frame turned by 45 degrees.
Sprite Spark(int frame) {
    return Draw("particle_spark_00" + std::to_string(frame), 16, 16, [frame](float x, float y) -> Rgba {
        if (frame == 1) {
            const float r = 0.70710677f;
            const float u = (x + y) * r, v = (y - x) * r;
            x = u, y = v;
        }
        const float ax = std::fabs(x), ay = std::fabs(y);
        const float ray = std::max(1 - ax / 8, 0.0f) * std::max(1 - ay / 1.5f, 0.0f) +
                          std::max(1 - ay / 8, 0.0f) * std::max(1 - ax / 1.5f, 0.0f);
        const float glow = std::max(1 - std::sqrt(x * x + y * y) / 6, 0.0f) * 0.6f;
        const float a = std::min(ray + glow, 1.0f);
        return {255, 250, Byte(180 + 75 * a), Byte(255 * a)};
    });
}

// A soft warm dot.
Sprite Star() {
    return Draw("particle_star_000", 12, 12, [](float x, float y) -> Rgba {
        const float d = std::sqrt(x * x + y * y) / 6;
        const float a = std::clamp(1 - d * d, 0.0f, 1.0f);
        return {255, Byte(200 + 55 * a), 90, Byte(255 * a)};
    });
}

}  // namespace

bool WriteEffect(const Effect& effect, std::vector<uint8_t>& out) {
    out.clear();
    Qel::IO::ByteWriter w(out);
    w.u16(uint16_t(effect.emitters.size()));
    for (const Emitter& e : effect.emitters) {
        w.i32(e.id);
        Floats(w, {e.rate, e.rateVariance, e.duration, e.durationVariance, e.delay, e.delayVariance});
        w.i32(e.loops);
        w.u32(e.shape.type);
        Floats(w, e.shape.params);
        Floats(w, {e.x, e.y, e.orientation, e.orientationVariance, e.lifetime, e.framesPerSecond});
        w.u16(uint16_t(e.images.size()));
        for (const std::string& name : e.images) w.string(name);
        w.u16(uint16_t(e.effectors.size()));
        for (const Effector& f : e.effectors) {
            w.u32(f.type);
            w.i32(f.id);
            Floats(w, f.params);
        }
    }
    return w.ok();
}

bool WriteSealedEffect(const Effect& effect, std::vector<uint8_t>& out) {
    if (!WriteEffect(effect, out)) return false;
    Qel::IO::ByteWriter w(out);
    w.u32(Qel::StdC::CRC32Reverse(out.data(), uint32_t(out.size())));
    return w.ok();
}

bool WriteListing(const std::vector<ListingEntry>& entries, std::vector<uint8_t>& out) {
    out.clear();
    Qel::IO::ByteWriter w(out);
    w.u16(uint16_t(entries.size()));
    for (const ListingEntry& entry : entries) {
        w.u32(entry.id);
        w.string(entry.name);
    }
    return w.ok();
}

const std::vector<NamedEffect>& DefaultEffects() {
    static const std::vector<NamedEffect> effects = {
        // A drawn card of either deck.
        {0, "/particles2d/card_fortune", CardSparkle(0.5f, 0.45f)},
        {1, "/particles2d/card_town_hall", CardSparkle(0.5f, 0.45f)},
        {2, "/particles2d/pass_go", CoinShower(0.04f, 0.8f, 0.5f, 0.6f)},
        {3, "/particles2d/go_to_jail", Shutter()},
        {4, "/particles2d/in_jail", Shutter()},
        {5, "/particles2d/money_to_player", Money(0.5f, 0.45f, 0.5f, 0.9f)},
        {6, "/particles2d/money_to_bank", Money(0.5f, 0.9f, 0.5f, 0.45f)},
        {7, "/particles2d/buy_prompt", BuyPrompt()},
        // Rent on a whole colour group with no house to four houses, and with a hotel.
        {8, "/particles2d/rent_group", CoinShower(0.08f, 0.6f, 0.5f, 0.6f)},
        {9, "/particles2d/rent_house_1", CoinShower(0.06f, 0.7f, 0.5f, 0.6f)},
        {10, "/particles2d/rent_houses_2", CoinShower(0.045f, 0.8f, 0.5f, 0.6f)},
        {11, "/particles2d/rent_houses_3", CoinShower(0.035f, 0.9f, 0.5f, 0.6f)},
        {12, "/particles2d/rent_houses_4", CoinShower(0.025f, 1.0f, 0.5f, 0.6f)},
        {13, "/particles2d/rent_hotel", CoinShower(0.015f, 1.2f, 0.5f, 0.6f)},
        // Rent on two, three and four junctions of one owner, and on both works.
        {14, "/particles2d/rent_junctions_2", CoinShower(0.07f, 0.6f, 0.5f, 0.6f)},
        {15, "/particles2d/rent_junctions_3", CoinShower(0.05f, 0.7f, 0.5f, 0.6f)},
        {16, "/particles2d/rent_junctions_4", CoinShower(0.035f, 0.8f, 0.5f, 0.6f)},
        {17, "/particles2d/rent_works", CoinShower(0.05f, 0.7f, 0.5f, 0.6f)},
        {18, "/particles2d/double_burst", Burst()},
        {20, "/particles2d/money_between_players", Money(0.1f, 0.1f, 0.9f, 0.1f)},
    };
    return effects;
}

std::vector<Sprite> DefaultSprites() {
    return {Coin(0, 1.0f), Coin(1, 0.6f), Coin(2, 0.2f), Spark(0), Spark(1), Star()};
}

}  // namespace Quorvane::Content::Particles2d
