#include "engine/core/PxUtil.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <random>

#include "engine/core/PxByteStream.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxUString.h"

namespace pellix {

int32_t PxUtil::m_iRndSeed = -1;
float PxUtil::m_fTotalTime = 0;
float PxUtil::m_fTimeAccel = 1.0f;
uint32_t PxUtil::m_eLang = 1;
bool PxUtil::isRestOfTheWorld = false;
char16_t PxUtil::m_szAppVersion[64] = {};

// CRC-32.

namespace {

struct Crc32Table {
    uint32_t entries[256];
    constexpr Crc32Table() : entries() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            entries[i] = c;
        }
    }
};
constexpr Crc32Table kCrcTable;

}  // namespace

// A table of the eight bit steps per byte value gives the same register as stepping bit by bit.
uint32_t PxUtil::crc32(uint32_t seed, const unsigned char* data, unsigned long length) {
    uint32_t c = seed;
    if (data == nullptr) return c;
    for (unsigned long i = 0; i < length; ++i) c = kCrcTable.entries[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    return c;
}

uint32_t PxUtil::crc32(PxString text, uint32_t seed) {
    if (text.length() == 0) return 0;
    return crc32(seed, reinterpret_cast<const unsigned char*>(text.getData()), text.length());
}

// Random numbers.

namespace {

struct RandomState {
    std::mt19937 engine;  // default-constructed: the generator's default sequence until seeded
    bool seeded = false;
    PxUtil::RandomSource source = nullptr;
    void* context = nullptr;

    int draw() { return static_cast<int>(engine() >> 17); }  // 15 bits: 0 .. 32767
};

RandomState& randomState() {
    static RandomState state;
    return state;
}

}  // namespace

int32_t PxUtil::genRandomSeed() {
    RandomState& state = randomState();
    if (!state.seeded) {
        // Mix the wall clock with the high-resolution clock so two processes started in one second differ.
        auto ticks = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
        uint32_t seed = static_cast<uint32_t>(std::time(nullptr)) ^ static_cast<uint32_t>(ticks) ^
                        static_cast<uint32_t>(ticks >> 32);
        seedRandom(seed & 0x7FFFFFFFu);
    }
    return m_iRndSeed;
}

int PxUtil::getRandom(int n) {
    if (n == 0) return 0;
    RandomState& state = randomState();
    if (state.source != nullptr) {
        int v = state.source(n, state.context);
        if (v < 0) v = -v;
        return v % n;
    }
    if (!state.seeded) genRandomSeed();
    return state.draw() % n;
}

float PxUtil::getRandomf(float x) {
    RandomState& state = randomState();
    // One generator for both kinds of draw: a source that answers getRandom answers these too, or the draws of
    // whoever installed it (a seeded game's dice) would come from the engine's generator beside it.
    int v = state.source != nullptr ? state.source(32768, state.context) : state.draw();
    if (v < 0) v = -v;
    return static_cast<float>(v % 32768) * x / 32767.0f;
}

void PxUtil::seedRandom(uint32_t seed) {
    RandomState& state = randomState();
    state.engine.seed(seed);
    state.seeded = true;
    m_iRndSeed = static_cast<int32_t>(seed);
}

void PxUtil::setRandomSource(RandomSource source, void* context) {
    RandomState& state = randomState();
    state.source = source;
    state.context = context;
}

// Curves.

namespace {

int64_t linear(int64_t a, int64_t b, int64_t t, int64_t d) {
    return d != 0 ? a + (b - a) * t / d : b;
}

int64_t easeIn(int64_t a, int64_t b, int64_t t, int64_t d) {
    int64_t den = 4 * ((d - t) + d / 4);
    int64_t q = den != 0 ? 5 * d * (d - t) / den : 0;
    return linear(a, b, d - q, d);
}

int64_t easeOut(int64_t a, int64_t b, int64_t t, int64_t d) {
    int64_t num = 5 * d * t;
    int64_t den = 4 * (d / 4 + t);
    int64_t q = den != 0 ? num / den : (num == 0 ? 0 : d);
    return linear(a, b, q, d);
}

float linearF(float a, float b, float t, float d) {
    return a + (b - a) * t / d;
}
float easeInF(float a, float b, float t, float d) {
    return linearF(a, b, d - 5 * d * (d - t) / (4 * ((d - t) + d / 4)), d);
}
float easeOutF(float a, float b, float t, float d) {
    return linearF(a, b, 5 * d * t / (4 * (d / 4 + t)), d);
}

}  // namespace

int PxUtil::interpolate(int a, int b, int t, int d, InterpolationTp type) {
    int64_t result;
    switch (type) {
        case InterpolationEaseIn:
            result = easeIn(a, b, t, d);
            break;
        case InterpolationEaseOut:
            result = easeOut(a, b, t, d);
            break;
        case InterpolationOvershootEaseIn:
        case InterpolationOvershootEaseOut: {
            int64_t f = b + (static_cast<int64_t>(b) - a) * 10 / 100;
            int64_t split = 3 * static_cast<int64_t>(d) / 5;
            int64_t rest = 2 * static_cast<int64_t>(d) / 5;
            bool easeInFirst = type == InterpolationOvershootEaseIn;
            if (t < split)
                result = easeInFirst ? easeIn(a, f, t, split) : easeOut(a, f, t, split);
            else
                result = easeInFirst ? easeOut(f, b, t - split, rest) : easeIn(f, b, t - split, rest);
            break;
        }
        default:
            result = linear(a, b, t, d);
            break;
    }
    return static_cast<int>(result);
}

float PxUtil::interpolateF(float a, float b, float t, float d, InterpolationTp type) {
    switch (type) {
        case InterpolationEaseIn:
            return easeInF(a, b, t, d);
        case InterpolationEaseOut:
            return easeOutF(a, b, t, d);
        case InterpolationOvershootEaseIn:
        case InterpolationOvershootEaseOut: {
            float f = b + (b - a) * 10 / 100;
            float split = 3 * d / 5;
            float rest = 2 * d / 5;
            bool easeInFirst = type == InterpolationOvershootEaseIn;
            if (t < split) return easeInFirst ? easeInF(a, f, t, split) : easeOutF(a, f, t, split);
            return easeInFirst ? easeOutF(f, b, t - split, rest) : easeInF(f, b, t - split, rest);
        }
        default:
            return linearF(a, b, t, d);
    }
}

// Sorting and searching.

namespace {

template <typename Compare, typename Swap>
void hoare(long left, long right, Compare& compare, Swap& swap) {
    long i = left, j = right;
    long p = (left + right) >> 1;
    while (i <= j) {
        while (compare(i, p) < 0 && i < right) ++i;
        while (compare(j, p) > 0 && j > left) --j;
        if (i <= j) {
            if (i != j) {
                swap(i, j);
                if (i == p)
                    p = j;
                else if (j == p)
                    p = i;
            }
            ++i;
            --j;
        }
    }
    if (left < j) hoare(left, j, compare, swap);
    if (i < right) hoare(i, right, compare, swap);
}

}  // namespace

void PxUtil::quicksort(void* data, long left, long right, CompareFunction compare, SwapFunction swap) {
    auto c = [&](long i, long j) { return compare(data, i, j); };
    auto s = [&](long i, long j) { swap(data, i, j); };
    hoare(left, right, c, s);
}

void PxUtil::quicksort_userdata(void* data, long left, long right, CompareUserFunction compare, SwapUserFunction swap,
                                void* user) {
    auto c = [&](long i, long j) { return compare(data, i, j, user); };
    auto s = [&](long i, long j) { swap(data, i, j, user); };
    hoare(left, right, c, s);
}

long PxUtil::binarySearch(void* data, unsigned long count, const void* key, SearchFunction compare) {
    if (count == 0) return -1;
    long lo = 0, hi = static_cast<long>(count) - 1;
    while (lo <= hi) {
        long mid = (lo + hi) >> 1;
        long r = compare(data, static_cast<unsigned long>(mid), key);
        if (r > 0)
            hi = mid - 1;
        else if (r < 0)
            lo = mid + 1;
        else
            return mid;
    }
    return -1;
}

void PxUtil::stripFileExtension(char* name) {
    if (!name) return;
    size_t length = std::strlen(name);
    if (length < 2) return;
    for (size_t i = length - 1; i-- > 0;) {
        if (name[i] == '.') {
            name[i] = 0;
            return;
        }
    }
}

// Language and version.

uint32_t PxUtil::getLanguage() {
    return m_eLang;
}

void PxUtil::setLanguage(uint32_t language) {
    m_eLang = language;
}

void PxUtil::setLanguage(const char* language, const char* region, unsigned long allowed) {
    struct Row {
        unsigned long bit;
        const char* code;
    };
    static const Row kRows[] = {
        {0x8, "de"},  {0x10, "es"}, {0x4, "fr"},   {0x40, "ja"},
        {0x20, "it"}, {0x80, "ko"}, {0x100, "pt"}, {0x200, "zh-Hans"},
    };
    auto same = [](const char* a, const char* b) { return a && std::strcmp(a, b) == 0; };
    for (const Row& row : kRows) {
        if ((allowed & row.bit) && same(language, row.code)) {
            m_eLang = static_cast<uint32_t>(row.bit);
            return;
        }
    }
    m_eLang = (isRestOfTheWorld || ((allowed & 0x2) && same(region, "en_GB"))) ? 2 : 1;
}

void PxUtil::setAppVersion(const char* version) {
    PxUString::strncpy(m_szAppVersion, version, 64);
}

// Orientation transforms.

void PxUtil::transformCoordinateWithOrientation(float& x, float& y, ScreenOrigin origin) {
    const float W = static_cast<float>(PxDeviceInfo::getScreenWidth());
    const float H = static_cast<float>(PxDeviceInfo::getScreenHeight());
    switch (origin) {
        case ScreenOriginMirrorX:
            x = W - x;
            break;
        case ScreenOriginMirrorXY:
            x = W - x;
            y = H - y;
            break;
        case ScreenOriginMirrorY:
            y = H - y;
            break;
        default:
            break;
    }
    const float NW = static_cast<float>(PxDeviceInfo::getNativeScreenWidth());
    const float NH = static_cast<float>(PxDeviceInfo::getNativeScreenHeight());
    const float x0 = x;
    switch (PxDeviceInfo::getOrientation()) {
        case OrientationLandscapeReversed:
            x = NW - y;
            y = x0;
            break;
        case OrientationPortraitUpsideDown:
            x = NW - x;
            y = NH - y;
            break;
        case OrientationLandscape:
            x = y;
            y = NH - x0;
            break;
        default:
            break;
    }
}

void PxUtil::transformRectWithOrientation(PxRectF& rect, ScreenOrigin origin) {
    float x1 = rect.x, y1 = rect.y;
    float x2 = rect.x + rect.width, y2 = rect.y + rect.height;
    transformCoordinateWithOrientation(x1, y1, origin);
    transformCoordinateWithOrientation(x2, y2, origin);
    rect.set(std::fmin(x1, x2), std::fmin(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1));
}

void PxUtil::transformRectWithOrientation(PxRect& rect, ScreenOrigin origin) {
    PxRectF f(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
              static_cast<float>(rect.height));
    transformRectWithOrientation(f, origin);
    rect.set(static_cast<int32_t>(f.x), static_cast<int32_t>(f.y), static_cast<int32_t>(f.width),
             static_cast<int32_t>(f.height));
}

// Geometry.

void PxUtil::getRotationFromForward(PxMatrix44& out, const PxVector3& forward) {
    PxVector3 f = forward;
    f.normalize();
    PxVector3 up = PxVector3::UNIT_Y, projected;
    projected.scale(f, PxVector3::dotProduct(up, f));
    up.subtract(projected).normalize();
    PxVector3 right;
    right.crossProduct(f, up);
    out.setIdentity();
    out.setColumn(0, right);
    out.setColumn(1, up);
    out.setColumn(2, f);
}

void PxUtil::getVelocityForProjectileGivenTime(PxVector3& velocity, const PxVector3& from, const PxVector3& to,
                                               float time, float gravity) {
    velocity.subtract(to, from).scale(1.0f / time);
    velocity.y = (to.y - from.y) / time - time * gravity / 2;
}

void PxUtil::getVelocityForProjectileGivenSpeed(PxVector3& velocity, const PxVector3& from, const PxVector3& to,
                                                float speed, float gravity) {
    PxVector3 flat;
    flat.subtract(to, from);
    flat.y = 0;
    getVelocityForProjectileGivenTime(velocity, from, to, flat.length() / speed, gravity);
}

void PxUtil::getVelocityForProjectileGivenHeight(PxVector3& velocity, const PxVector3& from, const PxVector3& to,
                                                 float height, float gravity) {
    float vy = std::sqrt(2 * gravity * (from.y - height));
    float descent = std::sqrt(2 * (to.y - height) / gravity);
    float time = descent - vy / gravity;
    velocity.subtract(to, from).scale(1.0f / time);
    velocity.y = vy;
}

float PxUtil::calcClosestPointOnLine(const PxVector3& point, const PxVector3& linePoint, const PxVector3& lineDirection,
                                     PxVector3& closest) {
    PxVector3 d;
    d.subtract(point, linePoint);
    float s = PxVector3::dotProduct(d, lineDirection);
    closest = linePoint;
    closest.addScaled(lineDirection, s);
    return s;
}

void PxUtil::closestPtPointTriangle(const PxVector3& p, const PxVector3& a, const PxVector3& b, const PxVector3& c,
                                    PxVector3& closest) {
    PxVector3 ab, ac, ap, bp, cp;
    ab.subtract(b, a);
    ac.subtract(c, a);
    ap.subtract(p, a);
    float d1 = PxVector3::dotProduct(ab, ap), d2 = PxVector3::dotProduct(ac, ap);
    if (d1 <= 0 && d2 <= 0) {
        closest = a;
        return;
    }
    bp.subtract(p, b);
    float d3 = PxVector3::dotProduct(ab, bp), d4 = PxVector3::dotProduct(ac, bp);
    if (d3 >= 0 && d4 <= d3) {
        closest = b;
        return;
    }
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        closest = a;
        closest.addScaled(ab, d1 / (d1 - d3));
        return;
    }
    cp.subtract(p, c);
    float d5 = PxVector3::dotProduct(ab, cp), d6 = PxVector3::dotProduct(ac, cp);
    if (d6 >= 0 && d5 <= d6) {
        closest = c;
        return;
    }
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        closest = a;
        closest.addScaled(ac, d2 / (d2 - d6));
        return;
    }
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        PxVector3 bc;
        bc.subtract(c, b);
        closest = b;
        closest.addScaled(bc, (d4 - d3) / ((d4 - d3) + (d5 - d6)));
        return;
    }
    float n = 1.0f / (va + vb + vc);
    closest = a;
    closest.addScaled(ab, vb * n).addScaled(ac, vc * n);
}

namespace {
float clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}
}  // namespace

float PxUtil::closestPtSegmentSegment(const PxVector3& p1, const PxVector3& q1, const PxVector3& p2,
                                      const PxVector3& q2, PxVector3& c1, PxVector3& c2) {
    constexpr float kPoint = 0.0001f;
    PxVector3 d1, d2, r;
    d1.subtract(q1, p1);
    d2.subtract(q2, p2);
    r.subtract(p1, p2);
    float a = PxVector3::dotProduct(d1, d1), e = PxVector3::dotProduct(d2, d2), f = PxVector3::dotProduct(d2, r);
    float s, t;
    if (a <= kPoint && e <= kPoint) {
        s = t = 0;
    } else if (a <= kPoint) {
        s = 0;
        t = clamp01(f / e);
    } else {
        float c = PxVector3::dotProduct(d1, r);
        if (e <= kPoint) {
            t = 0;
            s = clamp01(-c / a);
        } else {
            float b = PxVector3::dotProduct(d1, d2);
            float denom = a * e - b * b;
            s = denom != 0 ? clamp01((b * f - c * e) / denom) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = clamp01((b - c) / a);
            }
        }
    }
    c1 = p1;
    c1.addScaled(d1, s);
    c2 = p2;
    c2.addScaled(d2, t);
    return c1.distanceSquared(c2);
}

bool PxUtil::testSphereSphere(const PxVector3& c1, const PxVector3& c2, float r1, float r2) {
    float r = r1 + r2;
    return c1.distanceSquared(c2) < r * r;
}

bool PxUtil::testSphereTriangle(const PxVector3& centre, float radius, const PxVector3& a, const PxVector3& b,
                                const PxVector3& c, PxVector3& closest) {
    closestPtPointTriangle(centre, a, b, c, closest);
    return closest.distanceSquared(centre) <= radius * radius;
}

bool PxUtil::testCapsuleCapsule(const PxVector3& p1, const PxVector3& q1, const PxVector3& p2, const PxVector3& q2,
                                PxVector3& c1, PxVector3& c2, float r1, float r2) {
    float r = r1 + r2;
    return closestPtSegmentSegment(p1, q1, p2, q2, c1, c2) <= r * r;
}

float PxUtil::modulus(float a, float b) {
    float q = a / b;
    if (std::fabs(q) < 1) return a;
    float r = (q - std::trunc(q)) * b;
    return std::fabs(r) < std::fabs(b) ? r : 0;
}

// Scrambling.

namespace {

struct ScrambleTable {
    uint8_t bytes[256];
    constexpr ScrambleTable() : bytes() {
        uint32_t x = 0x2545F491u;
        for (uint8_t& b : bytes) {
            x = x * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(x >> 24);
        }
    }
};
constexpr ScrambleTable kScramble;

void writeScrambled(PxByteStream& stream, const uint8_t* data, uint32_t length) {
    uint8_t chunk[256];
    for (uint32_t done = 0; done < length;) {
        uint32_t n = length - done < sizeof chunk ? length - done : static_cast<uint32_t>(sizeof chunk);
        for (uint32_t i = 0; i < n; ++i) chunk[i] = data[done + i] ^ kScramble.bytes[(done + i) & 0xFF];
        if (stream.write(chunk, n) != static_cast<int32_t>(n)) return;
        done += n;
    }
}

}  // namespace

void PxUtil::makeObfuscatedStream(PxByteStream& stream, const uint8_t* data, uint32_t length) {
    writeScrambled(stream, data, length);
}

void PxUtil::makeUnobfuscatedStream(PxByteStream& stream, const uint8_t* data, uint32_t length) {
    writeScrambled(stream, data, length);
}

}  // namespace pellix
