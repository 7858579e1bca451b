/*
 * Checks the number generators of Random.h against fixed expected words, so that a change to their
 * arithmetic, seeding or saved state shows as a changed number. Every draw advances the object it
 * is made on, so the order of the calls is part of what is expected. Several tests therefore give
 * two or more objects the same seed, take them along different paths and compare their next draws.
 * The twister is also compared with Python, and the hash test allows for a counter that lives on
 * between calls.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/stdc/Random.h"

namespace {

using namespace Qel::StdC;

TEST(Random, LinearCongruentialSequence) {
    RandomLinearCongruential r(1);
    // The low half of a draw is the upper half of the seed it leaves behind: the third draw ends
    // in 2781 and the seed then begins with 2781.
    EXPECT_EQ(r.RandomUint32Uniform(), 0x000041C6u);
    EXPECT_EQ(r.RandomUint32Uniform(), 0x59D4967Eu);
    EXPECT_EQ(r.RandomUint32Uniform(), 0xBF022781u);
    EXPECT_EQ(r.GetSeed(), 0x2781E494u);
    EXPECT_EQ(RandomLinearCongruential(0).GetSeed(), 0xAAAAAAAAu);

    RandomLinearCongruential a(1), b(1), c(1);
    // A limit scales the draw by its share of 2^32 and takes no remainder: 0x59D4967E is about
    // 0.351 of 2^32, so a limit of 10 gives 3, where the remainder would be 2. The range form adds
    // the same result to its lower bound, -5 + 3 = -2, and never reaches the upper one, as the
    // width is 10.
    const uint32_t below10[] = {0, 3, 7, 5, 4};
    const int32_t range[] = {-5, -2, 2, 0, -1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a.RandomUint32Uniform(10), below10[i]);
        EXPECT_EQ(RandomInt32UniformRange(b, -5, 5), range[i]);
    }
    // The double draw steps the seed in its own way: an integer draw from seed 1 leaves 0x41C6 in
    // the upper half, not 0x278D. The new seed over 2^32 is about 0.1545, and adding a half gives
    // 0.6545.
    EXPECT_DOUBLE_EQ(c.RandomDoubleUniform(), 0.654508501291275);
    EXPECT_EQ(c.GetSeed(), 0x278DDE6Du);
    EXPECT_EQ(RandomInt32UniformRange(c, 4, 4), 4);
}

TEST(Random, TausSequenceAndSeeds) {
    RandomTaus r(1);
    uint32_t s[3];
    r.GetSeed(s);
    // Each word is the seed XORed with a constant of its own, here 0xDDB2D6D2 ^ 1. That is why the
    // seed 0xDDB2D6D2 further down would make the first word 0.
    EXPECT_EQ(s[0], 0xDDB2D6D3u);
    EXPECT_EQ(s[1], 0x32143452u);
    EXPECT_EQ(s[2], 0x9A2CFB93u);
    EXPECT_EQ(r.GetSeed(), 1u);
    RandomTaus copy = r;
    EXPECT_EQ(r.RandomUint32Uniform(), 0xFB071CF4u);
    EXPECT_EQ(r.RandomUint32Uniform(), 0x15F34AF8u);
    EXPECT_EQ(r.RandomUint32Uniform(), 0x36DB0CF3u);
    // The copy was taken before the draws, so it repeats 0xFB071CF4. Read as signed, that is about
    // -0.0194 of 2^32, and a half more gives 0.4806. An argument of 10 multiplies the fraction
    // first: -0.194 + 0.5 = 0.306.
    EXPECT_DOUBLE_EQ(copy.RandomDoubleUniform(), 0.4805772863328457);
    EXPECT_DOUBLE_EQ(RandomTaus(1).RandomDoubleUniform(10.0), 0.3057728726416826);

    RandomTaus fixed(0xDDB2D6D2u);  // s0 would be 0 and gets the offset
    fixed.GetSeed(s);
    EXPECT_EQ(s[0], 0xDDB2D6D2u);
    EXPECT_EQ(s[1], 0xEFA6E281u);
    EXPECT_EQ(s[2], 0x479E2D40u);
    // The largest values each component cannot work with: this kind of generator needs words of at
    // least 2, 8 and 16.
    const uint32_t small[3] = {1, 7, 15};
    RandomTaus fromArray(small);
    fromArray.GetSeed(s);
    EXPECT_EQ(s[0], 1u + kTausSeed0);
    EXPECT_EQ(s[1], 7u + kTausSeed1);
    EXPECT_EQ(s[2], 15u + kTausSeed2);
}

TEST(Random, TwisterSequences) {
    RandomMersenneTwister one(1);
    EXPECT_EQ(one.RandomUint32Uniform(), 0xD3F6B9E5u);
    EXPECT_EQ(one.RandomUint32Uniform(), 0xEF284157u);
    EXPECT_EQ(one.RandomUint32Uniform(), 0x0D3639C7u);
    EXPECT_DOUBLE_EQ(RandomMersenneTwister(1).RandomDoubleUniform(), 0.32798349228687584);

    RandomMersenneTwister r(12345);
    EXPECT_EQ(r.RandomUint32Uniform(), 0xD00D52B0u);
    EXPECT_EQ(r.RandomUint32Uniform(), 0x2124971Du);
    EXPECT_EQ(r.RandomUint32Uniform(), 0x41380277u);
    RandomMersenneTwister twice(12345);
    // 624 draws use up one block. One object then reloads by hand and the other leaves that to
    // draw 625, so both must land on the same word.
    for (int i = 0; i < 624; ++i) twice.RandomUint32Uniform();
    twice.Reload();
    const uint32_t firstOfSecondReload = twice.RandomUint32Uniform();
    RandomMersenneTwister r2(12345);
    for (int i = 0; i < 624; ++i) r2.RandomUint32Uniform();
    EXPECT_EQ(r2.RandomUint32Uniform(), firstOfSecondReload);
}

TEST(Random, ZeroLimitStillAdvances) {
    RandomLinearCongruential l(9), l2(9);
    RandomTaus t(9), t2(9);
    RandomMersenneTwister m(9), m2(9);
    // The result is known beforehand, yet a draw is still consumed, which keeps a sequence in step
    // whatever limits are passed.
    EXPECT_EQ(l.RandomUint32Uniform(0), 0u);
    EXPECT_EQ(t.RandomUint32Uniform(0), 0u);
    EXPECT_EQ(m(0), 0u);
    l2.RandomUint32Uniform();
    t2.RandomUint32Uniform();
    m2.RandomUint32Uniform();
    EXPECT_EQ(l.RandomUint32Uniform(), l2.RandomUint32Uniform());
    EXPECT_EQ(t.RandomUint32Uniform(), t2.RandomUint32Uniform());
    EXPECT_EQ(m.RandomUint32Uniform(), m2.RandomUint32Uniform());
}

TEST(Random, TwisterStateSaveRestoreAndCopy) {
    RandomMersenneTwister r(777);
    for (int i = 0; i < 1000; ++i) r.RandomUint32Uniform();
    // The filler makes the zeros written past the 625 reported words visible. Word 0 is the number
    // of draws left: 1000 draws are a block of 624 and 376 of the next, so 248 remain.
    std::vector<uint32_t> saved(700, 0xDEAD);
    EXPECT_EQ(r.GetSeed(saved.data(), 700), 625u);
    for (int i = 625; i < 700; ++i) EXPECT_EQ(saved[i], 0u);
    EXPECT_EQ(r.GetSeed(saved.data(), 0), 0u);

    RandomMersenneTwister restored(1), restored2(2);
    restored.SetSeed(saved.data(), 624);
    restored2.SetSeed(saved.data(), 625);
    RandomMersenneTwister copy(3);
    copy = r;
    RandomMersenneTwister copyConstructed(r);
    // With 248 words left, 2000 draws go through three reloads, so the restored state has to be
    // right as well as the words already waiting.
    for (int i = 0; i < 2000; ++i) {
        const uint32_t v = r.RandomUint32Uniform();
        ASSERT_EQ(restored.RandomUint32Uniform(), v);
        ASSERT_EQ(restored2.RandomUint32Uniform(), v);
        ASSERT_EQ(copy.RandomUint32Uniform(), v);
        ASSERT_EQ(copyConstructed.RandomUint32Uniform(), v);
    }
    // A count of 0 changes nothing; a constructor given no words still seeds itself.
    RandomMersenneTwister keep(5), ref(5);
    keep.SetSeed(saved.data(), 0);
    EXPECT_EQ(keep.RandomUint32Uniform(), ref.RandomUint32Uniform());
    RandomMersenneTwister empty(saved.data(), 0);
    EXPECT_GE(empty.RandomDoubleUniform(), 0.0);
    // A saved state with no words left reloads before its next draw.
    std::vector<uint32_t> drained(625);
    RandomMersenneTwister d(8);
    for (int i = 0; i < 624; ++i) d.RandomUint32Uniform();
    d.GetSeed(drained.data(), 625);
    EXPECT_EQ(drained[0], 0u);
    RandomMersenneTwister e(1);
    e.SetSeed(drained.data(), 625);
    EXPECT_EQ(e.RandomUint32Uniform(), d.RandomUint32Uniform());
}

// The twister's output against Python's random module loaded with the same 624 words and position.
TEST(Random, TwisterMatchesPythonWithTheSameState) {
    for (uint32_t seed : {1u, 12345u, 0xCAFEBABEu}) {
        RandomMersenneTwister r(seed);
        for (uint32_t i = 0; i < seed % 700; ++i) r.RandomUint32Uniform();  // start mid-block too
        std::vector<uint32_t> state(625);
        r.GetSeed(state.data(), 625);
        std::string words;
        for (int i = 1; i <= 624; ++i) words += std::to_string(state[i]) + ",";
        // Python stores how many words are used, the twister how many are left. Seed 12345 makes
        // 445 draws, leaving 179, so the index is 445.
        const int index = 624 - static_cast<int>(state[0]);
        const std::string cmd = "python3 -c \"import random; r = random.Random(); r.setstate((3, (" + words +
                                std::to_string(index) +
                                "), None)); print(' '.join(str(r.getrandbits(32)) for _ in range(3000)))\"";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) GTEST_SKIP() << "python3 not available";
        unsigned long v;
        int n = 0, mismatches = 0;
        while (fscanf(p, "%lu", &v) == 1) {
            ++n;
            if (r.RandomUint32Uniform() != v) ++mismatches;
        }
        pclose(p);
        // popen succeeds once the shell starts, so a missing interpreter shows only as empty
        // output.
        if (n == 0) GTEST_SKIP() << "python3 produced nothing";
        EXPECT_EQ(n, 3000);
        EXPECT_EQ(mismatches, 0) << seed;
    }
}

TEST(Random, HashAndSeedBytes) {
    // Hash(a, b) = (h(a) + counter) ^ h(b), h taking the bytes of its argument least significant first, and the
    // counter going up by one per call.
    const uint32_t z1 = RandomMersenneTwister::Hash(0, 0);
    EXPECT_EQ(RandomMersenneTwister::Hash(0, 0), z1 + 1);
    // h multiplies by 257 before adding each byte, so a 1 in the first of four bytes is multiplied
    // three times, and one in the second byte twice.
    EXPECT_EQ(RandomMersenneTwister::Hash(1, 0), z1 + 2 + 257u * 257u * 257u);
    EXPECT_EQ(RandomMersenneTwister::Hash(0, 0x0100), (z1 + 3) ^ (257u * 257u));
    uint8_t buf[20];
    GetRandomSeed(buf, sizeof buf);
    for (int i = 8; i < 20; ++i) EXPECT_EQ(buf[i], buf[i % 8]);
}

TEST(Random, DoublesStayInTheUnitInterval) {
    RandomLinearCongruential l(3);
    RandomTaus t(3);
    RandomMersenneTwister m(3);
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        for (double d : {l.RandomDoubleUniform(), t.RandomDoubleUniform(), m.RandomDoubleUniform()}) {
            ASSERT_GE(d, 0.0);
            ASSERT_LT(d, 1.0);
            sum += d;
        }
        // The argument scales the spread around one half, so 0.5 gives 0.25 up to 0.75.
        const double narrow = t.RandomDoubleUniform(0.5);
        ASSERT_GE(narrow, 0.25);
        ASSERT_LT(narrow, 0.75);
    }
    EXPECT_NEAR(sum / 300000, 0.5, 0.01);
}

}  // namespace
