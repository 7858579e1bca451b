/*
 * Checks the in-memory streams: a fixed one over the caller's buffer, a growing one over a shared
 * block, and a null stream. Size, capacity and position are separate values, and most checks
 * concern what happens when a write or seek passes one of them. A call that returns false may
 * still have stored part of the data or moved the position, so the tests look at both after a
 * failure.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "io/streams/MemoryStream.h"

using namespace Qel::IO;

namespace {

TEST(FixedMemoryStream, WritesStopAtTheCapacity) {
    char mem[10] = {};
    FixedMemoryStream s(mem, 10);
    ASSERT_TRUE(s.SetPosition(8));
    // The end would be 12, past the capacity of 10, so the write is cut at the current size, also
    // 10. It returns false, but "ab" is stored and the position moves.
    EXPECT_FALSE(s.Write("abcd", 4));  // 2 bytes fit
    EXPECT_EQ(s.GetSize(), 10u);
    EXPECT_EQ(s.GetPosition(), 10);
    EXPECT_EQ(memcmp(mem + 8, "ab", 2), 0);

    ASSERT_TRUE(s.SetSize(5));
    ASSERT_TRUE(s.SetPosition(3));
    // The end is 3 + 4 = 7, within the capacity, so the size grows from 5 to 7.
    EXPECT_TRUE(s.Write("wxyz", 4));
    EXPECT_EQ(s.GetSize(), 7u);
    ASSERT_TRUE(s.SetSize(5));
    ASSERT_TRUE(s.SetPosition(5));
    // Once the end passes the capacity, the limit is the size, not the capacity. Position and size
    // are both 5, so not even the five free bytes are filled.
    EXPECT_FALSE(s.Write("12345678", 8));  // end 13 beyond capacity: nothing past the size
    EXPECT_EQ(s.GetPosition(), 5);
    EXPECT_EQ(s.GetSize(), 5u);

    EXPECT_FALSE(s.SetPosition(-1, kPositionBegin));
    EXPECT_EQ(s.GetPosition(), 5);
    EXPECT_FALSE(s.SetSize(11));
    // A huge count must not wrap the end into a small number and overrun the buffer.
    ASSERT_TRUE(s.SetPosition(2));
    // In 32 bits 2 + 0xFFFFFFFF is 1, which would look like a small write. Cut at the size
    // instead, it moves the position from 2 to 5.
    EXPECT_FALSE(s.Write(mem, 0xFFFFFFFFu));
    EXPECT_EQ(s.GetPosition(), 5);
}

TEST(FixedMemoryStream, ReadAndCopiesShareMemory) {
    char mem[6] = "hello";
    FixedMemoryStream s(mem, 5);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 5u);
    EXPECT_EQ(s.Read(buf, 8), 0u);
    FixedMemoryStream copy(s);
    // The copy starts at the position of its source, then moves on its own; only the memory stays
    // common.
    EXPECT_EQ(copy.GetPosition(), 5);
    ASSERT_TRUE(copy.SetPosition(0));
    copy.Write("J", 1);
    EXPECT_EQ(mem[0], 'J');
    EXPECT_EQ(s.GetAccessFlags(), kAccessReadWrite);
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(s.GetSize(), 5u);  // a fixed stream has no closed state
}

TEST(MemoryStream, GrowthFollowsFactorAndIncrement) {
    auto* block = new (nullptr) SharedPointer(1024, "test");
    MemoryStream s(block, 1024);
    s.SetOption(MemoryStream::kOptionResizeEnabled, 1.0f);
    std::string big(10000, 'a');
    ASSERT_TRUE(s.SetPosition(0));
    EXPECT_TRUE(s.Write(big.data(), 10000));
    // Growth takes the larger of the scaled capacity and the needed end: 1024 * 1.5 is 1536, so
    // 10000 wins. The next write needs 20000, more than 15000, so it wins again.
    EXPECT_EQ(s.GetCapacity(), 10000u);  // 1536 is below the end
    EXPECT_EQ(s.GetSize(), 10000u);
    EXPECT_TRUE(s.Write(big.data(), 10000));
    EXPECT_EQ(s.GetCapacity(), 20000u);

    MemoryStream t;
    t.SetOption(MemoryStream::kOptionResizeEnabled, 1.0f);
    std::string hundred(100, 'b');
    ASSERT_TRUE(t.Write(hundred.data(), 100));
    EXPECT_EQ(t.GetCapacity(), 100u);
    t.SetOption(MemoryStream::kOptionResizeIncrement, 4096.0f);
    t.SetOption(MemoryStream::kOptionResizeFactor, 1.0f);
    ASSERT_TRUE(t.Write("c", 1));
    // Factor 1 and increment 4096 give 100 * 1 + 4096 = 4196, more than the 101 bytes needed. The
    // read below confirms that the old bytes survived the move.
    EXPECT_EQ(t.GetCapacity(), 4196u);
    char back[101];
    ASSERT_TRUE(t.SetPosition(0));
    EXPECT_EQ(t.Read(back, 101), 101u);
    EXPECT_EQ(std::string(back, 101), hundred + "c");
}

TEST(MemoryStream, OptionsTable) {
    MemoryStream s;
    // Values are corrected rather than refused: a factor is at least 1, an increment at least 0,
    // the increment and maximum lose their fraction, and 3 for the switch reads back as 1. The
    // unknown option 2 is ignored and reads as 0.
    struct {
        int option;
        float set, expected;
    } cases[] = {
        {MemoryStream::kOptionResizeFactor, 0.5f, 1.0f},
        {MemoryStream::kOptionResizeFactor, 2.5f, 2.5f},
        {MemoryStream::kOptionResizeIncrement, -3, 0},
        {MemoryStream::kOptionResizeIncrement, 7.9f, 7},
        {MemoryStream::kOptionResizeMax, 99.7f, 99},
        {MemoryStream::kOptionResizeEnabled, 3, 1},
        {2, 5, 0},
    };
    for (auto& c : cases) {
        s.SetOption(c.option, c.set);
        EXPECT_EQ(s.GetOption(c.option), c.expected) << c.option;
    }
}

TEST(MemoryStream, SizesPositionsAndFailures) {
    char data[4] = {1, 2, 3, 4};
    MemoryStream fixed(data, 4, true, false);
    EXPECT_FALSE(fixed.SetSize(2));  // no resizing: not even shrinking
    EXPECT_EQ(fixed.GetSize(), 4u);
    EXPECT_FALSE(fixed.SetPosition(10));
    // The refused seek leaves the position at the size, 4, not at the requested 10.
    EXPECT_EQ(fixed.GetPosition(), 4);
    EXPECT_FALSE(fixed.SetCapacity(4));
    ASSERT_TRUE(fixed.SetPosition(2));
    // From position 2 only "ab" fits. It is stored even though the call returns false.
    EXPECT_FALSE(fixed.Write("abc", 3));  // two bytes up to the size
    EXPECT_EQ(data[3], 'b');
    EXPECT_EQ(fixed.GetSize(), 4u);

    MemoryStream grow;
    grow.SetOption(MemoryStream::kOptionResizeEnabled, 1.0f);
    // With resizing on, a seek reserves room for one byte at the new position, hence a capacity of
    // 101. The size stays 0, so there is nothing to read there.
    EXPECT_TRUE(grow.SetPosition(100));
    EXPECT_EQ(grow.GetCapacity(), 101u);
    EXPECT_EQ(grow.GetSize(), 0u);
    char b;
    EXPECT_EQ(grow.Read(&b, 1), 0u);
    EXPECT_EQ(grow.GetAvailable(), 0u);
    EXPECT_FALSE(grow.SetPosition(-1, kPositionBegin));  // no room for one more byte
    EXPECT_EQ(grow.GetPosition(), 100);
    EXPECT_TRUE(grow.Close());
    // Unlike the fixed stream, closing this one gives up its buffer.
    EXPECT_EQ(grow.GetCapacity(), 0u);
    EXPECT_EQ(grow.GetData(), nullptr);
}

TEST(MemoryStream, CopiesShareUntilOneGrows) {
    // The stream must take its own copy of the literal here, since b later writes into the shared
    // block and a literal may not be modified.
    MemoryStream a(const_cast<char*>("abcdef"), 6, false);
    a.SetOption(MemoryStream::kOptionResizeEnabled, 1.0f);
    MemoryStream b(a);
    ASSERT_TRUE(b.SetPosition(0));
    ASSERT_TRUE(b.Write("X", 1));
    EXPECT_EQ(static_cast<char*>(a.GetData())[0], 'X');
    ASSERT_TRUE(b.SetPosition(0, kPositionEnd));
    // The end, 6 + 4 = 10, no longer fits, so b moves to a block of its own and a keeps the old
    // one. From here on writes to b do not reach a.
    ASSERT_TRUE(b.Write("more", 4));
    EXPECT_NE(a.GetData(), b.GetData());
    ASSERT_TRUE(b.SetPosition(1));
    ASSERT_TRUE(b.Write("Y", 1));
    EXPECT_EQ(static_cast<char*>(a.GetData())[1], 'b');
    EXPECT_EQ(a.GetSize(), 6u);
    EXPECT_EQ(b.GetSize(), 10u);
}

TEST(StreamNull, AcceptsEverything) {
    StreamNull n;
    char buf[100];
    memset(buf, 7, sizeof(buf));
    EXPECT_EQ(n.Read(buf, 100), 100u);
    // Read claims all 100 bytes but leaves the buffer alone, so the 7s from memset are still
    // there.
    EXPECT_EQ(buf[50], 7);
    EXPECT_EQ(n.GetAvailable(), 0x0FFFFFFFu);
    EXPECT_TRUE(n.Write(buf, 100));
    EXPECT_EQ(n.GetType(), 0x025C9BB3u);
}

}  // namespace
