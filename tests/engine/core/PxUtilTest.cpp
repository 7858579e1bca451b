// CRC-32 against zlib, the process-wide random numbers, and the UTF-16 copies.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/core/PxUString.h"
#include "engine/core/PxUtil.h"

#ifdef QV_HAVE_ZLIB
#include <zlib.h>
#endif

using pellix::PxUString;
using pellix::PxUtil;

TEST(PxUtilCrc, GuardedRecordExamples) {
    // A record is the CRC (seed 1) over an i32 length and the payload.
    const unsigned char abc[] = {3, 0, 0, 0, 'a', 'b', 'c'};
    EXPECT_EQ(PxUtil::crc32(1, abc, sizeof(abc)), 0x5dfa89f9u);
    const unsigned char empty[] = {0, 0, 0, 0};
    EXPECT_EQ(PxUtil::crc32(1, empty, sizeof(empty)), 0xb8bc6765u);
    EXPECT_EQ(PxUtil::crc32(7, nullptr, 0), 7u);
}

#ifdef QV_HAVE_ZLIB
// zlib inverts before and after; the raw register with a seed is ~crc32(~seed, data).
TEST(PxUtilCrc, MatchesZlibForEverySeedKind) {
    std::mt19937 rng(3);
    for (uint32_t seed : {0u, 1u, 3u, 0xFFFFFFFFu, 0x12345678u}) {
        for (size_t n : {1u, 7u, 64u, 1000u}) {
            std::vector<unsigned char> data(n);
            for (auto& b : data) b = static_cast<unsigned char>(rng());
            uint32_t expected = ~static_cast<uint32_t>(::crc32(~seed, data.data(), static_cast<uInt>(n)));
            EXPECT_EQ(PxUtil::crc32(seed, data.data(), n), expected) << seed << " " << n;
            // Chaining two halves equals one pass.
            uint32_t half = PxUtil::crc32(seed, data.data(), n / 2);
            EXPECT_EQ(PxUtil::crc32(half, data.data() + n / 2, n - n / 2), expected);
        }
    }
}
#endif

TEST(PxUtilRandom, RangeSeedAndInjection) {
    EXPECT_EQ(PxUtil::getRandom(0), 0);
    EXPECT_EQ(PxUtil::getRandom(-4), 0);
    PxUtil::seedRandom(5);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) {
        int v = PxUtil::getRandom(6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        a.push_back(v);
    }
    EXPECT_EQ(PxUtil::genRandomSeed(), 5);  // answering the seed never rewinds the sequence
    int next = PxUtil::getRandom(1000);
    PxUtil::seedRandom(5);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(PxUtil::getRandom(6), a[i]);
    EXPECT_EQ(PxUtil::getRandom(1000), next);
    PxUtil::setRandomSource([](int n, void*) { return n - 1; }, nullptr);
    EXPECT_EQ(PxUtil::getRandom(6), 5);
    PxUtil::setRandomSource(nullptr, nullptr);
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
        char16_t field[9];
        for (char16_t& u : field) u = u'#';
        PxUString::strncpy(field, c.src, c.n);
        EXPECT_EQ(PxUString::strncmp(field, c.expected, 16), 0);
        EXPECT_EQ(field[8], u'#');  // the unit after the field is never touched
    }
    char16_t one[2] = {u'#', u'#'};
    PxUString::strncpy(one, u"xyz", 0);
    EXPECT_EQ(one[0], u'#');
    char16_t wide[4];
    PxUString::strncpy(wide, "\xE9z", 4);
    EXPECT_EQ(wide[0], 0xFFE9);  // bytes widen as signed values
    EXPECT_EQ(wide[1], u'z');
    EXPECT_EQ(PxUString::strlen(u"hello"), 5u);
    EXPECT_EQ(PxUString::strlen(nullptr), 0u);
}
