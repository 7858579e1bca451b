// The FFT's table block and transforms, checked against fftwf (a reference only, never linked into the library):
// the largest difference stays below 1e-5 of the norm of the transform's input.
#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "audio/core/System.h"
#include "audio/effects/Fft.h"
#include "tests/audio/support/TestAllocator.h"

using namespace Qel::Audio::Core;

namespace {

// Checks the FFT tables and transforms in three ways: against sizes and values worked out by hand,
// by round trips, and against fftwf. Block allocates and fills a table block and keeps its
// descriptor, and the transforms then work in place on the caller's floats. Complex data is
// interleaved as real and imaginary parts, and a real transform of 2N samples uses the tables of a
// complex one of N. A test that calls Block must call FreeBlocks before it ends, since TearDown
// releases the system and expects no live allocation.
class FftFixture : public ::testing::Test {
protected:
    void SetUp() override { system = System::CreateInstance(&allocator, 4096); }
    void TearDown() override {
        system->Release();
        EXPECT_EQ(allocator.LiveBlocks(), 0);
    }
    // A prepared block; freed at the end of the test.
    void* Block(int log2Length, bool complex) {
        // The descriptor is kept for FFT_Free, but callers get the table address, because a later
        // emplace_back may move the descriptors.
        blocks.emplace_back();
        EXPECT_EQ(FFT_Alloc(log2Length, complex, &blocks.back()), 0);
        FFT_Init(blocks.back().mData);
        return blocks.back().mData;
    }
    void FreeBlocks() {
        for (DataDescriptor& d : blocks) FFT_Free(&d);
        blocks.clear();
    }
    QvTest::TestAllocator allocator;
    System* system = nullptr;
    std::vector<DataDescriptor> blocks;
};

class FftTables : public FftFixture {};
class FftReference : public FftFixture {};

// Repeatable values in [-1, 1): the top 24 bits of the seed fit a float exactly, and dividing by
// 2^23 gives [0, 2) before the shift down.
std::vector<float> RandomFloats(size_t n, uint32_t seed) {
    std::vector<float> v(n);
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = float(seed >> 8) / 8388608.0f - 1.0f;
    }
    return v;
}

// Scales the error bounds below, so that one relative tolerance serves every transform length.
double Norm(const std::vector<float>& v, size_t n) {
    double s = 0.0;
    for (size_t i = 0; i < n; ++i) s += double(v[i]) * double(v[i]);
    return std::sqrt(s);
}

double LargestDifference(const float* a, const float* b, size_t n) {
    double d = 0.0;
    for (size_t i = 0; i < n; ++i) d = std::fmax(d, std::fabs(double(a[i]) - double(b[i])));
    return d;
}

}  // namespace

TEST_F(FftTables, AllocWritesTheHeaderAndSizesTheBlock) {
    DataDescriptor d;
    ASSERT_EQ(FFT_Alloc(10, false, &d), 0);
    const int32_t* h = static_cast<const int32_t*>(d.mData);
    // A real length of 1024 gives N = 512 = 2^9. The six header values take 24 bytes, and two
    // tables of 257 floats (1028 bytes each) follow, which puts the next offsets at 1052 and 2080.
    EXPECT_EQ(std::vector<int32_t>(h, h + 6), (std::vector<int32_t>{9, 257, 512, 24, 1052, 2080}));
    EXPECT_EQ(d.mSize, 4144u);  // 4 x (512 + 512 + 10) = 4136, padded to 16
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d.mData) % 32, 0u);
    FFT_Init(d.mData);
    const FFTInstance f(d.mData);
    EXPECT_EQ(f.mCosTable[0], 1.0f);
    EXPECT_EQ(f.mSinTable[0], 0.0f);
    // Entry 256 is a quarter turn, the last of the 257 entries.
    EXPECT_NEAR(f.mCosTable[256], 0.0f, 1e-7);
    // Reversing the 9 bits of 1 gives 100000000 in binary, 256.
    EXPECT_EQ(f.mBitReverse[1], 256);
    // The table runs two entries past N, and both map to themselves.
    EXPECT_EQ(f.mBitReverse[512], 512);
    EXPECT_EQ(f.mBitReverse[513], 513);
    FFT_Free(&d);
    EXPECT_EQ(d.mData, nullptr);
    EXPECT_EQ(d.mSize, 0u);

    // Each pair shares one N and so one size: for N = 8, 4 x (8 + 8 + 10) = 104, padded to 112.
    struct Case {
        int log2;
        bool complex;
        uint32_t size;
    } cases[] = {{3, true, 112}, {4, false, 112}, {13, true, 65584}, {14, false, 65584}};
    for (const Case& c : cases) {
        ASSERT_EQ(FFT_Alloc(c.log2, c.complex, &d), 0);
        EXPECT_EQ(d.mSize, c.size) << c.log2;
        FFT_Free(&d);
    }

    // The descriptor is filled with junk first, so the checks show that a failed allocation clears
    // it.
    allocator.RefuseAll(true);
    d.mData = reinterpret_cast<void*>(1);
    d.mSize = 7;
    EXPECT_EQ(FFT_Alloc(10, false, &d), -1);
    EXPECT_EQ(d.mData, nullptr);
    EXPECT_EQ(d.mSize, 0u);
    allocator.RefuseAll(false);
}

TEST_F(FftTables, ImpulseConstantAndRoundTrips) {
    for (int log2 = 3; log2 <= 10; ++log2) {
        const int n = 1 << log2;
        void* complex = Block(log2, true);
        std::vector<float> x(size_t(2 * n), 0.0f);
        x[0] = 1.0f;
        // An impulse at sample 0 has the value 1 + 0i in every bin, so the forward transform is
        // unscaled; the inverse then has to divide by N to give the impulse back.
        FFT_ForwardComplex(complex, x.data());
        for (int k = 0; k < n; ++k) {
            ASSERT_NEAR(x[2 * k], 1.0f, 1e-6) << n;
            ASSERT_NEAR(x[2 * k + 1], 0.0f, 1e-6) << n;
        }
        FFT_InverseComplex(complex, x.data());
        EXPECT_NEAR(x[0], 1.0f, 1e-6);
        for (int i = 1; i < 2 * n; ++i) ASSERT_NEAR(x[i], 0.0f, 1e-6) << n;

        // 2N equal samples v: X[0] = 2N v, every other bin 0; the inverse gives 2v.
        void* real = Block(log2 + 1, false);
        const float v = 0.25f;
        // The transform is in place and 2N real samples become N + 1 complex bins, so the buffer
        // needs two floats more than the input.
        std::vector<float> r(size_t(2 * n + 2), v);
        FFT_ForwardReal(real, r.data());
        EXPECT_NEAR(r[0], 2.0f * float(n) * v, 1e-4) << n;
        for (int i = 1; i < 2 * n + 2; ++i) ASSERT_NEAR(r[i], 0.0f, 1e-4) << n << " " << i;
        FFT_InverseReal(real, r.data());
        for (int i = 0; i < 2 * n; ++i) ASSERT_NEAR(r[i], 2.0f * v, 1e-6) << n;
    }
    FreeBlocks();
}

// The header holds offsets and not addresses, so a byte copy of the block remains usable at
// another place.
TEST_F(FftTables, ABlockMovedAsAWholeStillWorks) {
    void* block = Block(8, true);
    std::vector<unsigned char> moved(FFT_BlockSize(256) + 32);
    // Steps up to the next multiple of 32; the outer remainder makes the step 0 when the address
    // is already aligned. The 32 spare bytes leave room for it.
    void* copy = moved.data() + (32 - reinterpret_cast<uintptr_t>(moved.data()) % 32) % 32;
    std::memcpy(copy, block, FFT_BlockSize(256));
    std::vector<float> a = RandomFloats(512, 7), b = a;
    FFT_ForwardComplex(block, a.data());
    FFT_ForwardComplex(copy, b.data());
    // Same tables and same input, so the results must agree to the last bit.
    EXPECT_EQ(a, b);
    FreeBlocks();
}

TEST_F(FftReference, ComplexTransformsMatchFftwf) {
    for (int log2 = 3; log2 <= 13; ++log2) {
        const int n = 1 << log2;
        void* block = Block(log2, true);
        const std::vector<float> x = RandomFloats(size_t(2 * n), uint32_t(log2));
        for (int sign : {FFTW_FORWARD, FFTW_BACKWARD}) {
            std::vector<float> ours = x, theirs(size_t(2 * n));
            std::vector<float> in = x;
            // With FFTW_ESTIMATE, planning leaves the arrays untouched, so the input may be filled
            // before the plan is made.
            fftwf_plan plan = fftwf_plan_dft_1d(n, reinterpret_cast<fftwf_complex*>(in.data()),
                                                reinterpret_cast<fftwf_complex*>(theirs.data()), sign, FFTW_ESTIMATE);
            fftwf_execute(plan);
            fftwf_destroy_plan(plan);
            if (sign == FFTW_FORWARD) {
                FFT_ForwardComplex(block, ours.data());
            } else {
                FFT_InverseComplex(block, ours.data());
                // fftwf does not normalise its backward transform, while ours divides by N.
                for (float& t : theirs) t /= float(n);
            }
            EXPECT_LT(LargestDifference(ours.data(), theirs.data(), x.size()), 1e-5 * Norm(x, x.size()))
                << "N " << n << (sign == FFTW_FORWARD ? " forward" : " inverse");
        }
    }
    FreeBlocks();
}

TEST_F(FftReference, RealTransformsMatchFftwf) {
    for (int log2 = 4; log2 <= 14; ++log2) {
        const int length = 1 << log2;
        void* block = Block(log2, false);
        std::vector<float> x = RandomFloats(size_t(length), uint32_t(100 + log2));
        // Forward: our N + 1 bins against fftwf's r2c.
        std::vector<float> ours(size_t(length + 2));
        std::copy(x.begin(), x.end(), ours.begin());
        std::vector<float> in = x, theirs(size_t(length + 2));
        fftwf_plan plan =
            fftwf_plan_dft_r2c_1d(length, in.data(), reinterpret_cast<fftwf_complex*>(theirs.data()), FFTW_ESTIMATE);
        fftwf_execute(plan);
        fftwf_destroy_plan(plan);
        FFT_ForwardReal(block, ours.data());
        EXPECT_LT(LargestDifference(ours.data(), theirs.data(), size_t(length + 2)), 1e-5 * Norm(x, x.size()))
            << "forward " << length;
        // Inverse: our result is twice the normalised c2r of the same bins.
        std::vector<float> spectrum = theirs;
        // Written as size_t(length), this line would declare a function and not a vector.
        std::vector<float> back(static_cast<size_t>(length));
        plan = fftwf_plan_dft_c2r_1d(length, reinterpret_cast<fftwf_complex*>(spectrum.data()), back.data(),
                                     FFTW_ESTIMATE);
        fftwf_execute(plan);
        fftwf_destroy_plan(plan);
        // The raw c2r result is length times the signal and ours is twice the signal; for a length
        // of 16, 16 x 2 / 16 = 2.
        for (float& t : back) t = t * 2.0f / float(length);
        std::vector<float> mine = theirs;
        FFT_InverseReal(block, mine.data());
        EXPECT_LT(LargestDifference(mine.data(), back.data(), size_t(length)), 1e-5 * Norm(theirs, theirs.size()))
            << "inverse " << length;
    }
    FreeBlocks();
}
