// CRC-32 against zlib, random numbers, curves, sorting and searching, languages, orientation transforms and the
// geometry tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/PxByteStream.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxUString.h"
#include "engine/core/PxUtil.h"

#ifdef QV_HAVE_ZLIB
#include <zlib.h>
#endif

using namespace pellix;

// Checks PxUtil's helpers and PxUString's bounded copy against tables, zlib, the standard sort and
// properties such as a round trip. The CRC works as a bare register: a seed goes in and the
// register comes out, so one call's result can seed the next. Sorting, searching and the
// replaceable random source work through callbacks with an untyped data pointer. The random source
// and the language are state that PxUtil keeps between calls, so the tests that change them put
// them back.
TEST(PxUtilCrc, GuardedRecordExamples) {
    // A record is the CRC (seed 1) over an i32 length and the payload.
    const unsigned char abc[] = {3, 0, 0, 0, 'a', 'b', 'c'};
    EXPECT_EQ(PxUtil::crc32(1, abc, sizeof(abc)), 0x5dfa89f9u);
    const unsigned char empty[] = {0, 0, 0, 0};
    EXPECT_EQ(PxUtil::crc32(1, empty, sizeof(empty)), 0xb8bc6765u);
    EXPECT_EQ(PxUtil::crc32(7, nullptr, 0), 7u);
}

TEST(PxUtilCrc, KeyVectorsAndChaining) {
    const unsigned char abc[] = {'a', 'b', 'c'};
    // Indexed by the seed, so entry 2 is the CRC of "abc" started from 2. The string form below
    // must give the same value for that seed.
    const uint32_t expected[] = {0xCA6598D0u, 0xCBA7F2E7u, 0xC9E14CBEu, 0xC8232689u};
    for (uint32_t seed = 0; seed < 4; ++seed) EXPECT_EQ(PxUtil::crc32(seed, abc, 3), expected[seed]) << seed;
    for (uint32_t seed : {0u, 3u, 0xDEADBEEFu}) EXPECT_EQ(PxUtil::crc32(seed, abc, 0), seed);  // no bytes: the seed
    const unsigned char abcdef[] = {'a', 'b', 'c', 'd', 'e', 'f'};
    // No inversion happens at either end, which is why the CRC of "abc" can be passed straight in
    // as the seed for "def".
    EXPECT_EQ(PxUtil::crc32(PxUtil::crc32(0, abc, 3), abcdef + 3, 3), PxUtil::crc32(0, abcdef, 6));
    // The string form: the same register over the characters, but 0 for an empty string whatever the seed.
    EXPECT_EQ(PxUtil::crc32(PxString("abc"), 2), 0xC9E14CBEu);
    EXPECT_EQ(PxUtil::crc32(PxString(""), 0), 0u);
    // A string without text gives 0 here, where the pointer form with no bytes would give back the
    // seed 3.
    EXPECT_EQ(PxUtil::crc32(PxString(), 3), 0u);
}

#ifdef QV_HAVE_ZLIB
// zlib inverts before and after; the raw register with a seed is ~crc32(~seed, data).
TEST(PxUtilCrc, MatchesZlibOnRandomBuffersAndSeeds) {
    std::mt19937 rng(3);
    std::vector<unsigned char> data;
    for (int round = 0; round < 10000; ++round) {
        // Seeds 0 to 3 are sure to be covered before the random ones start.
        uint32_t seed = round < 4 ? static_cast<uint32_t>(round) : rng();
        size_t n = rng() % 300;
        data.resize(n);
        for (auto& b : data) b = static_cast<unsigned char>(rng());
        // The seed is inverted to cancel zlib's inversion on entry, and the result to cancel the
        // one on exit. The leading :: picks zlib's function.
        uint32_t expected = ~static_cast<uint32_t>(::crc32(~seed, data.data(), static_cast<uInt>(n)));
        ASSERT_EQ(PxUtil::crc32(seed, data.data(), n), expected) << "seed " << seed << " size " << n;
        // Chaining two parts equals one pass.
        size_t cut = n ? rng() % n : 0;
        // The cut lies between 0 and n - 1, so the first part may be empty and must then pass the
        // seed through.
        ASSERT_EQ(PxUtil::crc32(PxUtil::crc32(seed, data.data(), cut), data.data() + cut, n - cut), expected);
    }
}
#endif

TEST(PxUtilRandom, RangeSeedAndInjection) {
    // A range of 0 has to be caught before the remainder is taken, since dividing by it is
    // undefined.
    EXPECT_EQ(PxUtil::getRandom(0), 0);
    EXPECT_EQ(PxUtil::getRandom(1), 0);
    for (int i = 0; i < 50; ++i) {
        // In C++ the remainder takes the sign of the dividend: a draw of 7 gives 7 % -4 = 3, so a
        // negative range acts like its positive size.
        int v = PxUtil::getRandom(-4);  // the remainder of a non-negative draw
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
    }
    PxUtil::seedRandom(5);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) {
        int v = PxUtil::getRandom(6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        a.push_back(v);
    }
    EXPECT_EQ(PxUtil::genRandomSeed(), 5);  // answering the seed never rewinds the sequence
    // The 51st draw after the seed. The replay below must reach the same value, which it would not
    // if genRandomSeed() had used up a draw or started the sequence again.
    int next = PxUtil::getRandom(1000);
    PxUtil::seedRandom(5);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(PxUtil::getRandom(6), a[i]);
    EXPECT_EQ(PxUtil::getRandom(1000), next);
    // The source is handed the range n and answers the draw, here the highest one: 5 for a range
    // of 6.
    PxUtil::setRandomSource([](int n, void*) { return n - 1; }, nullptr);
    EXPECT_EQ(PxUtil::getRandom(6), 5);
    // The highest draw gives the full 2.0, so the upper end of getRandomf is included.
    EXPECT_FLOAT_EQ(PxUtil::getRandomf(2.0f), 2.0f);  // a float draw comes from the source as well
    // A negative answer from the source still gives a positive float: 32767 * 16384 / 32767 =
    // 16384.
    PxUtil::setRandomSource([](int, void*) { return -16384; }, nullptr);
    EXPECT_FLOAT_EQ(PxUtil::getRandomf(32767.0f), 16384.0f);
    // A null source brings the built-in generator back, which the seeded draws of other tests
    // depend on.
    PxUtil::setRandomSource(nullptr, nullptr);
}

TEST(PxUtilRandom, FifteenBitDraws) {
    // Every draw is below 32768, so a range above it is reached only up to 32767, and getRandomf spans 0 .. x.
    PxUtil::seedRandom(11);
    int highest = 0;
    float lowest = 1, top = 0;
    for (int i = 0; i < 200000; ++i) {
        // Each of the 32768 values should come up about six times in 200000 draws, so the top one
        // can be expected. The fixed seed makes the outcome the same in each run.
        highest = std::max(highest, PxUtil::getRandom(1 << 20));
        float f = PxUtil::getRandomf(1.0f);
        lowest = std::min(lowest, f);
        top = std::max(top, f);
    }
    EXPECT_EQ(highest, 32767);
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LT(lowest, 0.001f);
    EXPECT_LE(top, 1.0f);
    EXPECT_GT(top, 0.999f);
    // Dice faces stay fair.
    int counts[6] = {};
    for (int i = 0; i < 60000; ++i) ++counts[PxUtil::getRandom(6)];
    // 32768 is 5461 * 6 + 2, so faces 0 and 1 have one extra chance in 32768, far too little to
    // notice. The standard deviation is about 91, so 500 leaves ample room.
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(PxUStringCopy, NeverWritesPastTheField) {
    struct Case {
        const char16_t* src;
        size_t n;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"abc", 8, u"abc"},
        {u"abcdefgh", 8, u"abcdefg"},  // n units or more: n - 1 and a terminator in unit n - 1
        {u"abcdefg", 8, u"abcdefg"},
        {u"", 4, u""},
        {nullptr, 4, u""},
    };
    for (const Case& c : cases) {
        // One unit longer than the largest n in the table, so unit 8 lies outside every copy and
        // serves as the guard.
        char16_t field[9];
        for (char16_t& u : field) u = u'#';
        PxUString::strncpy(field, c.src, c.n);
        EXPECT_EQ(PxUString::strncmp(field, c.expected, 16), 0);
        EXPECT_EQ(field[8], u'#');  // the unit after the field is never touched
    }
    char16_t one[2] = {u'#', u'#'};
    // With n = 0 there is no room even for a terminator, so the field must stay as it was.
    PxUString::strncpy(one, u"xyz", 0);
    EXPECT_EQ(one[0], u'#');
    char16_t wide[4];
    // This is the overload that takes 8-bit text. The escape ends before z, which is not a hex
    // digit, so the source has two characters: E9 and z.
    PxUString::strncpy(wide, "\xE9z", 4);
    EXPECT_EQ(wide[0], 0xFFE9);  // bytes widen as signed values
    EXPECT_EQ(wide[1], u'z');
    EXPECT_EQ(PxUString::strlen(u"hello"), 5u);
    // A null text counts as empty, in line with strncpy above, which turns it into an empty field.
    EXPECT_EQ(PxUString::strlen(nullptr), 0u);
}

TEST(PxUtilCurves, EndsSplitsAndOvershoot) {
    // The value 9 is outside the enumeration on purpose: an unknown type must still start at the
    // first value and end at the last.
    for (InterpolationTp type :
         {InterpolationLinear, InterpolationEaseIn, InterpolationEaseOut, static_cast<InterpolationTp>(9)}) {
        EXPECT_FLOAT_EQ(PxUtil::interpolateF(0, 100, 0, 10, type), 0) << type;
        EXPECT_FLOAT_EQ(PxUtil::interpolateF(0, 100, 10, 10, type), 100) << type;
        EXPECT_EQ(PxUtil::interpolate(0, 100, 0, 10, type), 0) << type;
        EXPECT_EQ(PxUtil::interpolate(0, 100, 10, 10, type), 100) << type;
    }
    // Ease-out runs ahead of the line, ease-in behind it.
    EXPECT_FLOAT_EQ(PxUtil::interpolateF(0, 100, 1, 10, InterpolationEaseOut), 100.0f * 50 / 140);
    // The two curves mirror each other. One tenth in, ease-out is at about 35.7 where the line is
    // at 10; one tenth before the end, ease-in is at about 64.3 where the line is at 90.
    EXPECT_FLOAT_EQ(PxUtil::interpolateF(0, 100, 9, 10, InterpolationEaseIn), 100 - 100.0f * 50 / 140);
    // The overshoot peaks at 110, a tenth of the way beyond the target, at t = 6 of 10, and must
    // still land on 100 exactly.
    EXPECT_FLOAT_EQ(PxUtil::interpolateF(0, 100, 6, 10, InterpolationOvershootEaseIn), 110);
    EXPECT_FLOAT_EQ(PxUtil::interpolateF(0, 100, 10, 10, InterpolationOvershootEaseIn), 100);
    EXPECT_FLOAT_EQ(PxUtil::interpolateF(0, 100, 6, 10, InterpolationOvershootEaseOut), 110);

    // The integer overshoot: up to 110 by t = 6, then 4 steps back to 100, truncating at every division.
    const int expected3[] = {0, 0, 0, 18, 18, 55, 110, 105, 103, 103, 100};
    for (int t = 0; t <= 10; ++t)
        EXPECT_EQ(PxUtil::interpolate(0, 100, t, 10, InterpolationOvershootEaseIn), expected3[t]) << t;
    int peak = 0;
    for (int t = 0; t <= 10; ++t)
        peak = std::max(peak, PxUtil::interpolate(0, 100, t, 10, InterpolationOvershootEaseOut));
    EXPECT_EQ(peak, 110);
    // Pieces too short to divide by (d of 1 or 2, or t past the end) give an end instead of a crash.
    for (int d = 1; d <= 3; ++d)
        for (int t = -2; t <= d + 3; ++t)
            for (int type = 0; type <= 4; ++type) PxUtil::interpolate(0, 100, t, d, static_cast<InterpolationTp>(type));
    // A duration of 0 gives the end value, as if the time had already run out.
    EXPECT_EQ(PxUtil::interpolate(0, 100, 5, 0, InterpolationLinear), 100);
}

namespace {
// The sort knows only indices and an untyped pointer; these callbacks know the element type.
// Comparing instead of subtracting keeps the sign right for values far apart.
long compareInts(void* data, long i, long j) {
    const int* v = static_cast<const int*>(data);
    return v[i] < v[j] ? -1 : v[i] > v[j] ? 1 : 0;
}
void swapInts(void* data, long i, long j) {
    int* v = static_cast<int*>(data);
    std::swap(v[i], v[j]);
}
// The sign is that of the element against the key: positive when the element is larger. Swapping
// the two would send the search to the wrong half.
long searchInts(void* data, unsigned long index, const void* key) {
    int v = static_cast<const int*>(data)[index], k = *static_cast<const int*>(key);
    return v > k ? 1 : v < k ? -1 : 0;
}
}  // namespace

TEST(PxUtilSort, QuicksortAndBinarySearch) {
    std::mt19937 rng(5);
    for (int size : {1, 2, 3, 10, 257}) {
        std::vector<int> v(size);
        for (int& x : v) x = static_cast<int>(rng() % 20);  // plenty of equal keys
        std::vector<int> expected = v;
        std::sort(expected.begin(), expected.end());
        // The upper bound is the last index, not the size, so a single element is the range 0 to
        // 0.
        PxUtil::quicksort(v.data(), 0, size - 1, compareInts, swapInts);
        EXPECT_EQ(v, expected) << size;
        std::vector<int> w = expected;
        std::reverse(w.begin(), w.end());
        int calls = 0;
        // The same sort with one more pointer, passed through to both callbacks. Here it counts
        // the comparisons, and the input is in descending order.
        PxUtil::quicksort_userdata(
            w.data(), 0, size - 1,
            [](void* d, long i, long j, void* u) {
                ++*static_cast<int*>(u);
                return compareInts(d, i, j);
            },
            [](void* d, long i, long j, void*) { swapInts(d, i, j); }, &calls);
        EXPECT_EQ(w, expected);
        // One element can be sorted without a comparison, so no call is demanded for it.
        if (size > 1) {
            EXPECT_GT(calls, 0);
        }
    }
    const int sorted[] = {1, 3, 5, 7, 9};
    for (int k = 0; k <= 10; ++k) {
        // The data parameter is not const, hence the cast; searchInts only reads the array.
        long at = PxUtil::binarySearch(const_cast<int*>(sorted), 5, &k, searchInts);
        // Odd keys are present, so 7 is found at (7 - 1) / 2 = 3. Even keys must give -1, among
        // them 0 and 10, which lie outside both ends.
        EXPECT_EQ(at, k % 2 ? (k - 1) / 2 : -1) << k;
    }
    int one = 4;
    EXPECT_EQ(PxUtil::binarySearch(&one, 1, &one, searchInts), 0);
    // The key equals the element, so only the count of 0 can make this fail to find it.
    EXPECT_EQ(PxUtil::binarySearch(&one, 0, &one, searchInts), -1);
}

TEST(PxUtilText, StripFileExtensionAndVersion) {
    // The cut is at the last dot, provided something follows it: "name." stays whole and ".x"
    // becomes empty. Slashes are not looked at, so "dir.d/file" is cut inside the directory name.
    const std::pair<const char*, const char*> cases[] = {
        {"a.b.snr", "a.b"}, {"name", "name"}, {"name.", "name."}, {".x", ""},
        {"x", "x"},         {"", ""},         {"a.", "a."},       {"dir.d/file", "dir"},
    };
    for (const auto& [in, out] : cases) {
        char buffer[32];
        // The function shortens the text in place, so the literal has to be copied into a writable
        // buffer first.
        std::strcpy(buffer, in);
        PxUtil::stripFileExtension(buffer);
        EXPECT_STREQ(buffer, out) << in;
    }
    PxUtil::setAppVersion("1.0.4");
    EXPECT_EQ(PxUString::strncmp(PxUtil::getAppVersion(), u"1.0.4", 16), 0);
    std::string longVersion(100, '9');
    PxUtil::setAppVersion(longVersion.c_str());
    // A version that is too long is cut to 63 units and still terminated.
    EXPECT_EQ(PxUString::strlen(PxUtil::getAppVersion()), 63u);
}

TEST(PxUtilLanguage, SelectionTable) {
    struct Case {
        const char* language;
        const char* region;
        // A bit mask of the languages on offer, and the expected value is one of its bits. 0x2FF
        // lacks 256, so "pt" falls back; 0x2F7 lacks 8, so "de" does too. The fallback is 1, or 2
        // with the rest-of-the-world flag set. Language names are compared with case: "DE" is not
        // recognised.
        unsigned long allowed;
        bool restOfTheWorld;
        uint32_t expected;
    };
    const Case cases[] = {
        {"de", "de_DE", 0x2FF, false, 8},   {"es", "", 0x2FF, false, 16},    {"fr", "", 0x2FF, false, 4},
        {"ja", "", 0x2FF, false, 64},       {"it", "", 0x2FF, false, 32},    {"ko", "", 0x2FF, false, 128},
        {"pt", "pt_PT", 0x2FF, false, 1},   {"pt", "pt_PT", 0x2FF, true, 2}, {"pt", "", 0x100, false, 256},
        {"zh-Hans", "", 0x2FF, false, 512}, {"zh", "", 0x2FF, false, 1},     {"de", "", 0x2F7, false, 1},
        {"en", "en_GB", 0x2FF, false, 2},   {"en", "en_GB", 0x1, false, 1},  {"en", "en_US", 0x2FF, false, 1},
        {"DE", "", 0x2FF, false, 1},        {"en", "en_US", 0x2FF, true, 2}, {nullptr, nullptr, 0x2FF, false, 1},
    };
    // The language is shared by the whole process, so it is saved here and set again at the end.
    uint32_t saved = PxUtil::getLanguage();
    for (const Case& c : cases) {
        // setLanguage reads this flag, so it has to be set before the call.
        PxUtil::isRestOfTheWorld = c.restOfTheWorld;
        PxUtil::setLanguage(c.language, c.region, c.allowed);
        EXPECT_EQ(PxUtil::getLanguage(), c.expected) << (c.language ? c.language : "null") << " " << c.allowed;
    }
    PxUtil::isRestOfTheWorld = false;
    PxUtil::setLanguage(saved);
}

TEST(PxUtilGeometry, ClosestPointsAndOverlaps) {
    PxVector3 a(0, 0, 0), b(10, 0, 0), c(0, 10, 0), out;
    struct Case {
        PxVector3 p;
        PxVector3 closest;
    };
    // One point for each way the nearest point can lie: at the three corners, on the three edges
    // and on the face. (6, 6, 0) is beyond the slanted edge and lands on its middle, (5, 5, 0);
    // (2, 3, 7) lies above the face and just loses its height.
    const Case triangle[] = {
        {{-1, -1, 5}, {0, 0, 0}}, {{12, -1, 0}, {10, 0, 0}}, {{-1, 12, 0}, {0, 10, 0}}, {{5, -3, 0}, {5, 0, 0}},
        {{-3, 5, 0}, {0, 5, 0}},  {{6, 6, 0}, {5, 5, 0}},    {{2, 3, 7}, {2, 3, 0}},
    };
    for (const Case& t : triangle) {
        PxUtil::closestPtPointTriangle(t.p, a, b, c, out);
        EXPECT_NEAR(out.x, t.closest.x, 1e-5f);
        EXPECT_NEAR(out.y, t.closest.y, 1e-5f);
        EXPECT_NEAR(out.z, t.closest.z, 1e-5f);
    }
    // The centres are 3 apart and the radii add up to 3. Two spheres that merely touch do not
    // count as overlapping, unlike the sphere and triangle below.
    EXPECT_FALSE(PxUtil::testSphereSphere(PxVector3(0, 0, 0), PxVector3(3, 0, 0), 1, 2));  // touching
    EXPECT_TRUE(PxUtil::testSphereSphere(PxVector3(0, 0, 0), PxVector3(2.9f, 0, 0), 1, 2));
    EXPECT_TRUE(PxUtil::testSphereTriangle(PxVector3(2, 2, 2), 2, a, b, c, out));  // exactly one radius away
    EXPECT_FALSE(PxUtil::testSphereTriangle(PxVector3(2, 2, 2.5f), 2, a, b, c, out));

    PxVector3 c1, c2;
    float d2 = PxUtil::closestPtSegmentSegment(PxVector3(0, 0, 0), PxVector3(10, 0, 0), PxVector3(5, 3, -5),
                                               PxVector3(5, 3, 5), c1, c2);
    // The result is the squared distance: the segments pass each other 3 apart, which gives 9.
    EXPECT_FLOAT_EQ(d2, 9);
    EXPECT_TRUE(c1 == PxVector3(5, 0, 0));
    EXPECT_TRUE(c2 == PxVector3(5, 3, 0));
    // Degenerate segments count as points; parallel segments take s = 0.
    EXPECT_FLOAT_EQ(PxUtil::closestPtSegmentSegment(PxVector3(1, 1, 1), PxVector3(1, 1, 1), PxVector3(1, 1, 4),
                                                    PxVector3(1, 1, 4), c1, c2),
                    9);
    // s = 0 is where the parallel case starts, not where it has to end. The other point is held at
    // its segment's start (3, 2, 0), and the nearest point on the first segment is then (1, 0, 0):
    // 4 + 4 = 8.
    EXPECT_FLOAT_EQ(PxUtil::closestPtSegmentSegment(PxVector3(0, 0, 0), PxVector3(1, 0, 0), PxVector3(3, 2, 0),
                                                    PxVector3(5, 2, 0), c1, c2),
                    8);
    // Distance 3 against radii 1 + 2: touching capsules do overlap, while 1 + 1.9 falls short.
    EXPECT_TRUE(PxUtil::testCapsuleCapsule(PxVector3(0, 0, 0), PxVector3(10, 0, 0), PxVector3(5, 3, -5),
                                           PxVector3(5, 3, 5), c1, c2, 1, 2));
    EXPECT_FALSE(PxUtil::testCapsuleCapsule(PxVector3(0, 0, 0), PxVector3(10, 0, 0), PxVector3(5, 3, -5),
                                            PxVector3(5, 3, 5), c1, c2, 1, 1.9f));

    PxVector3 onLine;
    // The return value is the position along the direction, here the dot product of (3, 4, 0) and
    // (1, 0, 0), which is 3.
    EXPECT_FLOAT_EQ(PxUtil::calcClosestPointOnLine(PxVector3(3, 4, 0), PxVector3(0, 0, 0), PxVector3(1, 0, 0), onLine),
                    3);
    EXPECT_TRUE(onLine == PxVector3(3, 0, 0));

    PxMatrix44 frame;
    // The forward vector has length 2 on purpose: the column read back must have length 1.
    PxUtil::getRotationFromForward(frame, PxVector3(0, 0, 2));
    PxVector3 col;
    PxUtil::getForwardFromRotation(col, frame);
    EXPECT_TRUE(col == PxVector3(0, 0, 1));
    PxUtil::getUpFromRotation(col, frame);
    EXPECT_TRUE(col == PxVector3(0, 1, 0));
    frame.getColumn(0, col);
    EXPECT_TRUE(col == PxVector3(-1, 0, 0));  // forward x up
}

TEST(PxUtilGeometry, ProjectilesLandWhereAimed) {
    const float g = -9.8f;
    PxVector3 from(0, 1, 0), to(6, 0, 8), v;
    // Works out the flight on its own as from + v * t + g * t * t / 2, with gravity on y alone, so
    // the helpers are not checked against themselves. g is negative for down.
    auto landing = [&](const PxVector3& vel, float t) {
        return PxVector3(from.x + vel.x * t, from.y + vel.y * t + 0.5f * g * t * t, from.z + vel.z * t);
    };
    PxUtil::getVelocityForProjectileGivenTime(v, from, to, 2, g);
    PxVector3 p = landing(v, 2);
    EXPECT_NEAR(p.distance(to), 0, 1e-4f);
    // The speed is the horizontal one: 6 and 8 across make 10, so at 5 the flight takes 2 seconds
    // whatever the height difference.
    PxUtil::getVelocityForProjectileGivenSpeed(v, from, to, 5, g);  // 10 across at 5: 2 seconds
    EXPECT_NEAR(landing(v, 2).distance(to), 0, 1e-4f);
    // Up to an apex at height 5 and down again: 1 s each way under 10 m/s^2.
    PxUtil::getVelocityForProjectileGivenHeight(v, PxVector3(0, 0, 0), PxVector3(4, 0, 0), 5, -10);
    // Rising to 5 under 10 needs the square root of 2 * 10 * 5, which is 10. The 4 units across
    // over two seconds give 2.
    EXPECT_NEAR(v.y, 10, 1e-4f);
    EXPECT_NEAR(v.x, 2, 1e-4f);
}

TEST(PxUtilGeometry, Modulus) {
    // The result takes the sign of the first number, as with fmod: -7 by 2 gives -1, not 1.
    const float cases[][3] = {{3, 5, 3}, {7, 2, 1}, {-7, 2, -1}, {4, 2, 0}, {7.5f, 2, 1.5f}, {-1, 5, -1}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(PxUtil::modulus(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST(PxUtilScramble, RoundTrips) {
    std::vector<uint8_t> text(700);
    // 31 is odd, so each run of 256 bytes holds every byte value once, and 700 bytes go through
    // them more than twice.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<uint8_t>(i * 31);
    PxByteStream scrambled(16, true), back(16, true);
    PxUtil::makeObfuscatedStream(scrambled, text.data(), static_cast<uint32_t>(text.size()));
    ASSERT_EQ(scrambled.getSize(), text.size());
    // Without this check, a pair of functions that merely copied the bytes would pass the round
    // trip.
    EXPECT_NE(std::memcmp(scrambled.getBytes(), text.data(), text.size()), 0);
    PxUtil::makeUnobfuscatedStream(back, scrambled.getBytes(), scrambled.getSize());
    EXPECT_EQ(std::memcmp(back.getBytes(), text.data(), text.size()), 0);
}
