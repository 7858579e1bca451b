// The building blocks the engine shares: alignment and carving, ring indices, lists, byte order, the averager and
// the typed parameter value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include "audio/core/BufferReference.h"
#include "audio/core/Kernels.h"
#include "audio/core/Lists.h"
#include "audio/core/Param.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/Utility.h"

using namespace Qel::Audio::Core;

TEST(Blocks, AlignmentAndRingIndices) {
    EXPECT_EQ(AlignUp(13u, 8u), 16u);
    EXPECT_EQ(AlignUp(16u, 8u), 16u);
    EXPECT_EQ(AlignDown(5u, 8u), 0u);
    EXPECT_EQ(AlignDown(20u, 6u), 18u);
    EXPECT_EQ(IncrementCircularIndex(4u, 5u), 0u);
    EXPECT_EQ(IncrementCircularIndex(3u, 5u, 4u), 2u);
    EXPECT_EQ(DecrementCircularIndex(0u, 5u), 4u);
    EXPECT_EQ(IncrementCircularIndex<uint8_t>(250, 255, 10), 4);  // the 8-bit form sums in 8 bits
    // Sizing then carving lands every block where it was sized.
    size_t size = 3;
    const size_t a = LinearAllocAddSize(size, 10, 8);
    const size_t b = LinearAllocAddSize(size, 4, 16);
    EXPECT_EQ(a, 8u);
    EXPECT_EQ(b, 32u);
    alignas(16) char block[64];
    char* cursor = block + 3;
    char* pa;
    int* pb;
    LinearAlloc(pa, cursor, 10, 8);
    LinearAlloc(pb, cursor, 4, 16);
    EXPECT_EQ(pa - block, 8);
    EXPECT_EQ(reinterpret_cast<char*>(pb) - block, 32);
}

TEST(Blocks, ListQueueAndStack) {
    ListNode a, b, c;
    ListQueue q;
    q.Push(&a);
    q.PushTail(&b);
    q.Push(&c);
    EXPECT_EQ(q.GetCount(), 3);
    EXPECT_EQ(q.GetTail(), &b);
    EXPECT_EQ(q.Pop(), &c);
    EXPECT_EQ(q.Pop(), &a);
    EXPECT_EQ(q.Pop(), &b);
    EXPECT_EQ(q.GetTail(), nullptr);
    EXPECT_EQ(q.Pop(), nullptr);

    ListDNode x, y, z;
    ListDStack s;
    s.Push(&x);
    s.Remove(&x);
    EXPECT_TRUE(s.IsEmpty());
    s.Push(&x);
    s.Push(&y);
    s.Push(&z);  // z, y, x
    s.Remove(&y);
    EXPECT_EQ(z.GetNext(), &x);
    EXPECT_EQ(x.GetPrev(), &z);
    EXPECT_EQ(s.Pop(), &z);
    EXPECT_EQ(x.GetPrev(), nullptr);
}

TEST(Blocks, ByteOrderAndAverager) {
    const unsigned char be[2] = {0x12, 0x34};
    uint16_t v = 0;
    ENDIAN::PutUB(&v, be, 2);
    EXPECT_EQ(v, 0x1234);
    uint32_t untouched = 0xAABBCCDD;
    const unsigned char three[3] = {1, 2, 3};
    ENDIAN::Reverse(&untouched, three, 3);
    EXPECT_EQ(untouched, 0xAABBCCDDu);
    const unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint64_t wide = 0;
    ENDIAN::Reverse8_8(&wide, eight);
    EXPECT_EQ(wide, 0x0102030405060708ull);
    uint32_t four = 0;
    ENDIAN::Reverse4_4(&four, eight);
    EXPECT_EQ(four, 0x01020304u);
    uint16_t two = 0;
    ENDIAN::Reverse2_2(&two, eight + 6);
    EXPECT_EQ(two, 0x0708);
    int32_t stored = 0;
    ENDIAN::PutB(stored, int32_t(0x01020304));
    unsigned char bytes[4];
    std::memcpy(bytes, &stored, 4);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[3], 0x04);

    CpuCycleAverager avg;
    avg.OverRide(3.0f);
    avg.Average(6.0f);
    EXPECT_NEAR(avg.GetAverage(), 4.0f, 1e-6f);
    avg.Average(6.0f);
    EXPECT_NEAR(avg.GetAverage(), 5.0f, 1e-6f);
}

TEST(Blocks, ParamTagsAndWords) {
    struct Case {
        ParameterType type;
        uint32_t tag;
    };
    const Case cases[] = {{kParameterTypeInt, 0x7FF7FFF6u},    {kParameterTypeInt32, 0x7FF7FFF6u},
                          {kParameterTypeFloat, 0x7FF7FFF1u},  {kParameterTypeUInt, 0x7FF7FFF5u},
                          {kParameterTypeString, 0x7FF7FFF3u}, {kParameterTypePointer, 0x7FF7FFF4u},
                          {kParameterTypeBool, 0x7FF7FFF7u}};
    for (const Case& c : cases) {
        Param p;
        p.SetTypeInfo(c.type);
        EXPECT_EQ(p.GetTypeInfo(), c.tag) << int(c.type);
    }
    Param d(1.5);
    d.SetTypeInfo(kParameterTypeDouble);  // no tag: the double's own upper word stays
    EXPECT_EQ(d.GetDouble(), 1.5);
    Param f;
    f.SetFloat(1.0f);
    f.SetTypeInfo(kParameterTypeFloat);
    EXPECT_EQ(f.GetUInt(), 0x3F800000u);
    // The first 8 bytes read as a double are a NaN: no tagged value passes for a double.
    double asDouble;
    std::memcpy(&asDouble, &f, 8);
    EXPECT_TRUE(asDouble != asDouble);
    Param b;
    b.SetUInt(0xABCDEF00u);
    b.SetBool(true);
    EXPECT_EQ(b.GetUInt(), 0xABCDEF01u);  // the first byte only
    const char* text = "kept";
    Param s;
    s.SetPString(text);
    EXPECT_EQ(s.GetPString(), text);  // the pointer, not a copy
    static_assert(sizeof(Param) == 16);
}

TEST(Blocks, SampleBuffersStackScratchAndHandles) {
    // 100 samples are held as 104 per channel; channel 2 starts 208 samples after channel 0.
    std::vector<float> storage(3 * 104);
    SampleBuffer record;
    uint32_t alignment = 0;
    EXPECT_EQ(SampleBuffer::GetSize(3, 2, 100, &alignment, nullptr), sizeof(SampleBuffer));
    EXPECT_EQ(alignment, 16u);
    SampleBuffer* b = SampleBuffer::CreateInstance(3, 2, 100, &record, storage.data(), nullptr);
    EXPECT_EQ(b->GetMaxSamples(), 104);
    EXPECT_EQ(b->GetNumSamples(), 0);
    EXPECT_EQ(b->LockChannel(2) - b->LockChannel(0), 208);
    EXPECT_EQ(SampleBuffer::CalculateStorageSize(2, 100), 832u);

    // The range is aligned inwards to 128 bytes; each block takes whole 128-byte units.
    StackAllocator stack;
    stack.Init(reinterpret_cast<void*>(uintptr_t(1000)), reinterpret_cast<void*>(uintptr_t(5000)));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(stack.GetBase()), 1024u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(stack.GetEnd()), 4992u);
    StackMemoryHandle one, two;
    ASSERT_TRUE(stack.Alloc(&one, 1));
    EXPECT_EQ(stack.GetTop() - stack.GetBase(), 128);
    ASSERT_TRUE(stack.Alloc(&two, 129));
    EXPECT_EQ(two.mpEnd - two.mpStart, 256);
    stack.Free(&two);
    stack.Free(&one);
    EXPECT_EQ(stack.GetTop(), stack.GetBase());
    one.AvertWarning();
    EXPECT_EQ(one.mpStart, nullptr);

    // Nested pins reach the shared buffer once; a handle attached without counting still drops one reference.
    float block[4] = {1, 2, 3, 4};
    BufferReference ref;
    ref.Init(nullptr);
    ref.SetBuffer(block);
    {
        BufferHandle h;
        h.SetReference(&ref, BufferHandle::kAddRef);
        EXPECT_EQ(ref.GetRefCount(), 1u);
        h.Pin();
        h.Pin();
        EXPECT_EQ(ref.GetPinRegister() & BufferReference::kPinCountMask, 1u);
        EXPECT_EQ(h.GetBuffer(), block);
        EXPECT_EQ(h.GetBuffer(8), reinterpret_cast<char*>(block) + 8);
        h.Unpin();
        EXPECT_EQ(ref.GetPinRegister() & BufferReference::kPinCountMask, 1u);
        h.Unpin();
        EXPECT_EQ(ref.GetPinRegister() & BufferReference::kPinCountMask, 0u);
        BufferHandle uncounted;
        ref.AddRef();  // the reference the caller hands over
        uncounted.SetReference(&ref, BufferHandle::kDoNotAddRef);
        EXPECT_EQ(ref.GetRefCount(), 2u);
    }
    EXPECT_EQ(ref.GetRefCount(), 0u);
    {
        WeakBufferHandle weak;
        weak.SetReference(&ref);
        EXPECT_EQ(weak.GetGeneration(), 255);
    }
    EXPECT_EQ(ref.GetRefCount(), 0u);

    // Without a handle the offset is the address.
    const char text[100] = "x";
    OffsetBufferHandle plain(nullptr, reinterpret_cast<uintptr_t>(text));
    plain.Pin();
    plain.AddOffset(76);
    EXPECT_EQ(plain.GetBuffer(), text + 76);
    plain.Unpin();
    DmaManagerModule::Wait();
}

TEST(Blocks, SampleKernelsAsTheirTablesSay) {
    struct ToShort {
        float in;
        short out;
    };
    const ToShort shorts[] = {{1.0f, 32767}, {-1.0f, -32767}, {0.99999f, 32766}, {1.5f, -16386}, {-0.00001f, 0}};
    for (const ToShort& c : shorts) {
        short o = 1;
        FloatsTo16Implementation(&o, &c.in, 1);
        EXPECT_EQ(o, c.out) << c.in;
    }
    int wide = 0;
    const float two = 2.0f;
    FloatsTo16Implementation(&wide, &two, 1);
    EXPECT_EQ(wide, 65534);
    float clip[3] = {-2.0f, 0.5f, 3.0f};
    ClipFloatsImplementation(clip, -1.0f, 1.0f, 3);
    EXPECT_EQ(std::vector<float>(clip, clip + 3), (std::vector<float>{-1.0f, 0.5f, 1.0f}));
    // The eight-per-step clip equals the plain one, NaN left in place and the tail past the last eight too, and
    // with crossed bounds (each value tested against the minimum first).
    for (const auto& [lo, hi, n] :
         {std::tuple{-0.5f, 0.5f, 19}, std::tuple{0.5f, -0.5f, 19}, std::tuple{-1.0f, 1.0f, 7}}) {
        float plain[19], fast[19];
        for (int i = 0; i < 19; ++i) plain[i] = fast[i] = i == 9 ? std::nanf("") : std::sin(float(i) * 1.7f) * 0.9f;
        ClipFloatsImplementation(plain, lo, hi, n);
        ClipFloatsOptimizedImplementation(fast, lo, hi, n);
        EXPECT_EQ(std::memcmp(plain, fast, sizeof plain), 0) << lo << " " << hi << " " << n;
    }

    // The four-per-step forms equal the plain ones bit for bit; a count of 0 writes nothing.
    alignas(16) float in[32], mixPlain[32], mixFast[32], outPlain[32], outFast[32];
    for (int i = 0; i < 32; ++i) {
        in[i] = std::sin(float(i)) * 0.7f;
        mixPlain[i] = mixFast[i] = std::cos(float(i) * 0.3f);
    }
    MixWithGainImplementation(mixPlain, in, 0.37f, 32);
    MixWithGainOptimizedImplementation(mixFast, in, 0.37f, 32);
    CopyWithGainImplementation(outPlain, in, -1.3f, 32);
    CopyWithGainOptimizedImplementation(outFast, in, -1.3f, 32);
    EXPECT_EQ(std::memcmp(mixPlain, mixFast, sizeof mixPlain), 0);
    EXPECT_EQ(std::memcmp(outPlain, outFast, sizeof outPlain), 0);
    ScaleSamplesImplementation(outPlain, 0.25f, 32);
    ScaleSamplesOptimizedImplementation(outFast, 0.25f, 32);
    EXPECT_EQ(std::memcmp(outPlain, outFast, sizeof outPlain), 0);
    float mix[2] = {1.0f, 2.0f};
    const float half[2] = {4.0f, 8.0f};
    MixWithGainImplementation(mix, half, 0.5f, 2);
    EXPECT_EQ(mix[1], 6.0f);
    MixWithGainImplementation(mix, half, 0.0f, 2);
    EXPECT_EQ(mix[0], 3.0f);
    float untouched[1] = {9.0f};
    CopyWithGainImplementation(untouched, half, 1.0f, 0);
    ScaleSamplesImplementation(untouched, 0.0f, 0);
    VectorProductInPlace(untouched, half, 0);
    EXPECT_EQ(untouched[0], 9.0f);
    float product[2];
    VectorProduct(product, mix, half, 2);
    EXPECT_EQ(product[1], 48.0f);
    // Big-endian 16-bit at a stride of 2: every other value.
    const unsigned char pcm[] = {0x40, 0x00, 0x12, 0x34, 0xC0, 0x00};
    float converted[2];
    ConvertPCMToFloatUnVectorized(0, 2, reinterpret_cast<const int16_t*>(pcm), converted, 2);
    EXPECT_EQ(converted[0], 0.5f);
    EXPECT_EQ(converted[1], -0.5f);
}
