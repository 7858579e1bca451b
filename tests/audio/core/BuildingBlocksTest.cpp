// The building blocks the engine shares: alignment and carving, ring indices, lists, byte order, the averager and
// the typed parameter value.
#include <gtest/gtest.h>

#include <cstring>

#include "audio/core/Lists.h"
#include "audio/core/Param.h"
#include "audio/core/Utility.h"

using namespace Qel::Audio::Core;

TEST(AudioBlocks, AlignmentAndRingIndices) {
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

TEST(AudioBlocks, ListQueueAndStack) {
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

TEST(AudioBlocks, ByteOrderAndAverager) {
    const unsigned char be[2] = {0x12, 0x34};
    uint16_t v = 0;
    ENDIAN::PutUB(&v, be, 2);
    EXPECT_EQ(v, 0x1234);
    uint32_t untouched = 0xAABBCCDD;
    const unsigned char three[3] = {1, 2, 3};
    ENDIAN::Reverse(&untouched, three, 3);
    EXPECT_EQ(untouched, 0xAABBCCDDu);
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

TEST(AudioBlocks, ParamTagsAndWords) {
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
