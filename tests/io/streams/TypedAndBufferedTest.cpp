/*
 * Checks the layers that sit on top of a plain stream: typed values, strings and lines,
 * whole-stream copies, buffering and windows. The tests put a FaultStream underneath, drive one
 * layer over it and compare return values, positions and the raw bytes that arrived. Its records
 * of read sizes and write calls show whether a request reached the wrapped stream or was met from
 * a buffer, while its write budget and read failure switch force the error paths. Within a test
 * the stream position carries over from one check to the next, so statements cannot be reordered
 * freely.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "io/streams/FileStream.h"
#include "io/streams/StreamBuffer.h"
#include "io/streams/StreamUtil.h"
#include "tests/io/common/FaultStream.h"
#include "tests/io/common/TestSupport.h"

using namespace Qel::IO;
using qvtest::FaultStream;

namespace {

TEST(TypedStream, ByteOrders) {
    FaultStream s;
    s.SetContents(std::string("\x12\x34", 2));
    uint16_t v;
    ASSERT_TRUE(ReadUint16(&s, v, kEndianBig));
    EXPECT_EQ(v, 0x1234);
    s.SetPosition(0);
    ASSERT_TRUE(ReadUint16(&s, v, kEndianLittle));
    EXPECT_EQ(v, 0x3412);
    EXPECT_FALSE(ReadUint16(&s, v, kEndianBig));  // short read

    // The expected 20 bytes are 258 as 00 00 01 02 and again as 02 01 00 00, the two array values
    // at offset 8, and 1.5 (0x3FF8000000000000) at offset 12. The SetPosition calls below rely on
    // these offsets.
    FaultStream w;
    ASSERT_TRUE(WriteUint32(&w, 258, kEndianBig));
    ASSERT_TRUE(WriteUint32(&w, 258, kEndianLittle));
    const uint16_t arr[2] = {0x0102, 0x0304};
    ASSERT_TRUE(WriteUint16(&w, arr, 2, kEndianBig));
    ASSERT_TRUE(WriteDouble(&w, 1.5, kEndianBig));
    EXPECT_EQ(w.Contents(), std::string("\0\0\1\2\2\1\0\0\1\2\3\4\x3f\xf8\0\0\0\0\0\0", 20));
    EXPECT_EQ(arr[0], 0x0102);  // the caller's data is never modified

    w.SetPosition(12);
    double d;
    ASSERT_TRUE(ReadDouble(&w, d, kEndianBig));
    EXPECT_EQ(d, 1.5);
    w.SetPosition(8);
    uint16_t back[2];
    ASSERT_TRUE(ReadUint16(&w, back, 2, kEndianBig));
    EXPECT_EQ(back[1], 0x0304);

    // Reading a bool maps a nonzero byte to true, while the raw read of the same byte still gives
    // 2.
    FaultStream b;
    b.SetContents("\x02");
    bool flag = false;
    ASSERT_TRUE(ReadBool8(&b, flag));
    EXPECT_TRUE(flag);
    b.SetPosition(0);
    uint8_t raw[1];
    ASSERT_TRUE(ReadUint8(&b, raw, 1));
    EXPECT_EQ(raw[0], 2);
}

TEST(TypedStream, Strings) {
    FaultStream s;
    // kLengthUnknown makes WriteString measure the text itself. A four-byte count goes first and
    // no terminator is stored, hence 4 + 3 = 7 bytes.
    ASSERT_TRUE(WriteString(&s, "abc", kLengthUnknown, kEndianLittle));
    EXPECT_EQ(s.Contents(), std::string("\3\0\0\0abc", 7));
    s.SetPosition(0);
    // A null buffer only measures: the count comes back and the position returns to the start of
    // the string, so a caller can allocate and read again.
    EXPECT_EQ(ReadString(&s, static_cast<char*>(nullptr), 0, kEndianLittle), 3u);
    EXPECT_EQ(s.GetPosition(), 0);
    char two[2];
    // The capacity includes the terminator, so two chars hold "a" and a zero. The result is still
    // the full length 3, which is how truncation shows, and the whole string is consumed.
    EXPECT_EQ(ReadString(&s, two, 2, kEndianLittle), 3u);
    EXPECT_STREQ(two, "a");
    EXPECT_EQ(s.GetPosition(), 7);
    // At the end of the stream there is no count to read, which is an error and not an empty
    // string.
    EXPECT_EQ(ReadString(&s, two, 2, kEndianLittle), kSizeError);
    // A buffer with no room at all takes nothing, yet the string is read past: the next read starts behind it.
    ASSERT_TRUE(WriteString(&s, "de", kLengthUnknown, kEndianLittle));
    s.SetPosition(0);
    char none[1] = {'x'};
    EXPECT_EQ(ReadString(&s, none, 0, kEndianLittle), 3u);
    EXPECT_EQ(none[0], 'x');
    EXPECT_EQ(s.GetPosition(), 7);
    EXPECT_EQ(ReadString(&s, two, 2, kEndianLittle), 2u);
    EXPECT_STREQ(two, "d");

    FaultStream w;
    // The count is in characters, not bytes: two char16_t units give a count of 2 followed by four
    // bytes. Count and text share the byte order.
    ASSERT_TRUE(WriteString(&w, u"h\u00e9", kLengthUnknown, kEndianBig));
    EXPECT_EQ(w.Contents(), std::string("\0\0\0\2\0h\0\xe9", 8));
    w.SetPosition(0);
    char16_t back[4];
    EXPECT_EQ(ReadString(&w, back, 4, kEndianBig), 2u);
    EXPECT_EQ(std::u16string(back), u"h\u00e9");
}

// Turns each byte into one character of the given width, with the value in the last byte for big
// endian and in the first for little. At width 2, 'a' becomes 00 61 or 61 00.
std::string Widen(const std::string& bytes, int width, bool big) {
    std::string out;
    for (char c : bytes) {
        std::string unit(width, '\0');
        unit[big ? width - 1 : 0] = c;
        out += unit;
    }
    return out;
}

TEST(TypedStream, ReadLineInEveryWidth) {
    // CRLF counts as one line end, and a lone CR or LF also ends a line. A line end that closes
    // the input does not open a further empty line, so "x\r" is one line and "\n\n" is two.
    struct Case {
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"ab\r\ncd\ref\n", {"ab", "cd", "ef"}},
        {"abc", {"abc"}},
        {"x\r", {"x"}},
        {"\n\n", {"", ""}},
    };
    for (int width : {1, 2, 4}) {
        for (bool big : {false, true}) {
            // Single bytes have no byte order, so width 1 runs once.
            if (width == 1 && big) continue;
            for (auto& c : cases) {
                FaultStream s;
                s.SetContents(Widen(c.input, width, big));
                Endian e = big ? kEndianBig : kEndianLittle;
                for (auto& expected : c.lines) {
                    size_type n;
                    std::string got;
                    if (width == 1) {
                        char buf[16];
                        n = ReadLine(&s, buf, 16);
                        got = buf;
                    } else if (width == 2) {
                        char16_t buf[16];
                        n = ReadLine(&s, buf, 16, e);
                        for (char16_t* p = buf; *p; ++p) got += static_cast<char>(*p);
                    } else {
                        unsigned int buf[16];
                        n = ReadLine(&s, buf, 16, e);
                        for (unsigned int* p = buf; *p; ++p) got += static_cast<char>(*p);
                    }
                    EXPECT_EQ(n, expected.size()) << width << " " << big;
                    EXPECT_EQ(got, expected) << width << " " << big;
                }
                // With the input used up, kSizeEnd is returned; an empty line returns 0, so the
                // two can be told apart. Nothing is left to decode, so the char overload serves
                // for the wide streams too.
                char buf[4];
                EXPECT_EQ(ReadLine(&s, buf, 4), kSizeEnd) << width;
            }
        }
    }
}

TEST(TypedStream, ReadLineCapacityAndMeasure) {
    FaultStream s;
    s.SetContents("hello\nnext");
    // A null buffer measures the line and puts the position back.
    EXPECT_EQ(ReadLine(&s, nullptr, 0), 5u);
    EXPECT_EQ(s.GetPosition(), 0);
    char buf[3];
    // Capacity 3 keeps "he" and a terminator, but the rest of the line and its line end are
    // consumed as well: 5 + 1 = 6. The next read therefore starts at "next" and not in the middle
    // of "hello".
    EXPECT_EQ(ReadLine(&s, buf, 3), 5u);
    EXPECT_STREQ(buf, "he");
    EXPECT_EQ(s.GetPosition(), 6);
}

TEST(TypedStream, WriteLineEnds) {
    // kLineEndAuto adds "\n" to "x" and to an empty text, but leaves "x\r" alone because it
    // already ends a line. The explicit kinds append exactly what they name, or nothing for
    // kLineEndNone.
    struct {
        const char* text;
        size_type length;
        LineEnd end;
        std::string expected;
    } cases[] = {
        {"x", 1, kLineEndAuto, "x\n"}, {"x\r", 2, kLineEndAuto, "x\r"},
        {"", 0, kLineEndAuto, "\n"},   {"ab", kLengthUnknown, kLineEndCRLF, "ab\r\n"},
        {"ab", 2, kLineEndNone, "ab"},
    };
    for (auto& c : cases) {
        FaultStream s;
        EXPECT_TRUE(WriteLine(&s, c.text, c.length, c.end));
        EXPECT_EQ(s.Contents(), c.expected);
    }
    FaultStream w;
    // The line end is written at the text's width and byte order, so LF becomes 00 0A here.
    EXPECT_TRUE(WriteLine(&w, u"a", 1, kLineEndLF, kEndianBig));
    EXPECT_EQ(w.Contents(), std::string("\0a\0\n", 4));
}

TEST(TypedStream, FailedAndShortWritesAreReported) {
    FaultStream s;
    // The budget is the number of bytes the stream still accepts; it is set again before each case
    // so that the write breaks off partway.
    s.mWriteBudget = 2;
    EXPECT_FALSE(WriteUint32(&s, 1, kEndianLittle));
    s.mWriteBudget = 4;
    EXPECT_FALSE(WriteString(&s, "abc", kLengthUnknown, kEndianLittle));  // the count fits, the text does not
    s.mWriteBudget = 1;
    const uint32_t arr[2] = {1, 2};
    EXPECT_FALSE(WriteUint32(&s, arr, 2, kEndianBig));
    // The text fits and the line end does not, which must also count as a failure.
    s.mWriteBudget = 1;
    EXPECT_FALSE(WriteLine(&s, "a", 1, kLineEndCRLF));
}

TEST(CopyStream, ChunksAndFailures) {
    FaultStream src, dst;
    src.SetContents(std::string(3000, 'q'));
    // The copy moves in pieces of 2048 bytes. A source that ends before the requested 5000 is no
    // error: the result is the 3000 bytes copied.
    EXPECT_EQ(CopyStream(&src, &dst, 5000), 3000u);
    EXPECT_EQ(src.mReadSizes, "2048,952,");
    EXPECT_EQ(dst.Contents(), std::string(3000, 'q'));

    FaultStream src2, full;
    src2.SetContents(std::string(3000, 'q'));
    full.mWriteBudget = 100;
    // When the destination fills up, the result is kSizeError and not a partial count, so a caller
    // cannot learn from it how much arrived.
    EXPECT_EQ(CopyStream(&src2, &full, 3000), kSizeError);
    FaultStream bad, sink;
    bad.SetContents("abc");
    bad.mFailReads = true;
    EXPECT_EQ(CopyStream(&bad, &sink, 3), kSizeError);
}

TEST(StreamAdapter, ArraySizeDoesNotWrap) {
    FaultStream s;
    s.SetContents(std::string(100, 0));
    StreamAdapter a(&s);
    // 25 * 4 is exactly the 100 bytes present and passes. 0x10000 * 0x10000 is 2^32, which would
    // wrap to 0 in 32 bits and look like an array that fits. A refusal also clears the adapter's
    // success state.
    EXPECT_TRUE(a.VerifyArraySize(25, 4));
    EXPECT_TRUE(a.GetSuccess());
    EXPECT_FALSE(a.VerifyArraySize(0x10000, 0x10000));
    EXPECT_FALSE(a.GetSuccess());
}

// Requested sizes are adjusted, not rejected: 7 is raised to 16, 5000000 is capped at 4000000 and
// 33 comes down to 32. Code that depends on a size has to ask for it with GetBufferSizes.
TEST(StreamBuffer, BufferSizeNormalisation) {
    FaultStream s;
    StreamBuffer b(StreamBuffer::kBufferSizeDefault, 7, &s);
    size_type r, w;
    b.GetBufferSizes(r, w);
    EXPECT_EQ(r, 2048u);
    EXPECT_EQ(w, 16u);
    b.SetBufferSizes(5000000, 33);
    b.GetBufferSizes(r, w);
    EXPECT_EQ(r, 4000000u);
    EXPECT_EQ(w, 32u);
    b.SetBufferSizes(StreamBuffer::kBufferSizeUnchanged, 1);
    b.GetBufferSizes(r, w);
    EXPECT_EQ(r, 4000000u);
    EXPECT_EQ(w, 32u);  // size 0 keeps an existing buffer
}

TEST(StreamBuffer, ReadsGoThroughTheBuffer) {
    FaultStream s;
    std::string content;
    for (int i = 0; i < 10000; ++i) content += static_cast<char>('a' + i % 26);
    s.SetContents(content);
    StreamBuffer b(2048, 0, &s);
    char buf[6000];
    // Ten bytes cost one full refill of 2048. Moving back to 3 stays inside that block, so the
    // next read needs no call to the wrapped stream.
    EXPECT_EQ(b.Read(buf, 10), 10u);
    EXPECT_EQ(s.mReadSizes, "2048,");
    ASSERT_TRUE(b.SetPosition(3));
    int before = s.mReads;
    EXPECT_EQ(b.Read(buf, 4), 4u);
    EXPECT_EQ(s.mReads, before);  // served from the buffer
    EXPECT_EQ(std::string(buf, 4), content.substr(3, 4));
    s.mReadSizes.clear();
    // The buffer still holds 2048 - 7 = 2041 bytes. The 2959 left after those are less than twice
    // the buffer, so they are served by refills even though the request itself was larger than
    // 4096.
    EXPECT_EQ(b.Read(buf, 5000), 5000u);
    EXPECT_EQ(std::string(buf, 5000), content.substr(7, 5000));
    EXPECT_EQ(s.mReadSizes, "2048,2048,");  // the rest of the buffer, then two refills
    EXPECT_EQ(b.GetPosition(), 5007);
    s.mReadSizes.clear();
    // The last refill covered 4096 to 6143, so position 0 lies outside the buffer and the 6000
    // bytes are read with nothing buffered to use first.
    ASSERT_TRUE(b.SetPosition(0));
    EXPECT_EQ(b.Read(buf, 6000), 6000u);
    EXPECT_EQ(s.mReadSizes, "6000,");  // larger than twice the buffer: straight into the caller's memory
    EXPECT_EQ(std::string(buf, 6000), content.substr(0, 6000));
    // A read that reaches the end returns what was there, and the next one returns 0, not an
    // error.
    ASSERT_TRUE(b.SetPosition(-10, kPositionEnd));
    EXPECT_EQ(b.Read(buf, 100), 10u);
    EXPECT_EQ(b.Read(buf, 100), 0u);
}

TEST(StreamBuffer, WritesAreFlushedBeforeReadsAndOnFailureReported) {
    FaultStream s;
    s.SetContents("0123456789");
    {
        StreamBuffer b(64, 64, &s);
        ASSERT_TRUE(b.Write("abc", 3));
        EXPECT_EQ(s.mWrites, 0);
        char c;
        // The pending "abc" must go out before the read. Otherwise the wrapped stream would still
        // stand at 0 and deliver '0' instead of the '3' that follows the written bytes.
        EXPECT_EQ(b.Read(&c, 1), 1u);
        EXPECT_EQ(c, '3');
        EXPECT_EQ(s.Contents(), "abc3456789");
        ASSERT_TRUE(b.SetPosition(0, kPositionEnd));
        ASSERT_TRUE(b.Write("XYZ", 3));
        EXPECT_GE(b.GetSize(), 13u);  // pending data counts
    }
    EXPECT_EQ(s.Contents(), "abc3456789XYZ");  // detaching flushes

    FaultStream f;
    StreamBuffer b(64, 16, &f);
    // Both writes fit in the 16-byte buffer and succeed although only 10 of their 12 bytes can
    // ever be stored. A caller learns of the loss from Flush, not from Write.
    f.mWriteBudget = 10;
    EXPECT_TRUE(b.Write("0123456789", 10));  // buffered
    EXPECT_TRUE(b.Write("ab", 2));
    EXPECT_FALSE(b.Flush());                                 // the wrapped stream took 10 of 12
    EXPECT_EQ(b.GetPosition(), 10);                          // the position is re-read from the wrapped stream
    EXPECT_FALSE(b.Write(std::string(40, 'z').data(), 40));  // a full buffer that cannot go out fails
}

TEST(StreamBuffer, CallerBuffersAndUnopenedStreams) {
    char readMem[10], writeMem[100];
    FaultStream s;
    s.SetContents("abcdef");
    StreamBuffer b(readMem, 10, writeMem, 100, &s);
    size_type r, w;
    b.GetBufferSizes(r, w);
    EXPECT_EQ(r, 0u);  // under 16 bytes: unbuffered reads
    EXPECT_EQ(w, 100u);
    char c[2];
    EXPECT_EQ(b.Read(c, 2), 2u);
    EXPECT_EQ(s.mReadSizes, "2,");

    qvtest::TempDir dir;
    FileStream closed((dir / "none").c_str());
    // The stream is a local object, so the test holds a reference of its own to keep the count
    // above zero when u lets go of it.
    closed.AddRef();
    StreamBuffer u;
    // A false result reports that the stream is not open; the stream is attached all the same.
    EXPECT_FALSE(u.SetStream(&closed));
    EXPECT_EQ(u.GetStream(), &closed);
    u.SetStream(nullptr);
}

TEST(StreamChild, WindowRules) {
    FaultStream parent;
    std::string content;
    for (int i = 0; i < 300; ++i) content += static_cast<char>(i);
    parent.SetContents(content);
    // The window covers parent bytes 100 to 199, and each byte's value is its own offset. Child
    // position 90 is therefore parent byte 190, and a read of 32 stops after the 10 bytes left in
    // the window.
    StreamChild child(&parent, 100, 100);
    EXPECT_EQ(child.GetSize(), 100u);
    ASSERT_TRUE(child.SetPosition(0, kPositionEnd));
    char buf[32];
    EXPECT_EQ(child.Read(buf, 10), 0u);
    ASSERT_TRUE(child.SetPosition(-10, kPositionEnd));
    EXPECT_EQ(child.GetPosition(), 90);
    EXPECT_EQ(child.Read(buf, 32), 10u);
    EXPECT_EQ(buf[0], static_cast<char>(190));
    // Position 100, the window's end, is valid, but one past it or below zero is refused.
    EXPECT_FALSE(child.SetPosition(101, kPositionBegin));
    EXPECT_FALSE(child.SetPosition(-1, kPositionBegin));

    StreamChild bad;
    // 250 + 100 runs past the parent's 300 bytes, a start at 300 is refused even for an empty
    // window, and 10 + 0xFFFFFFFF would wrap to 9 in 32 bits. A refused Open leaves the child
    // closed, so it can be tried again.
    EXPECT_FALSE(bad.Open(&parent, 250, 100));
    EXPECT_FALSE(bad.Open(&parent, 300, 0));
    EXPECT_FALSE(bad.Open(&parent, 10, 0xFFFFFFFFu));
    EXPECT_TRUE(bad.Open(&parent, 0, 300));
    EXPECT_FALSE(bad.Open(&parent, 0, 10));  // already open
    EXPECT_TRUE(bad.Close());
    EXPECT_FALSE(bad.Write("x", 1));
}

// A write that does not fit in the window stores what fits and reports the short write.
TEST(StreamChild, ShortWriteIsReported) {
    FaultStream parent;
    parent.SetContents(std::string(300, '.'));
    StreamChild child(&parent, 100, 100);
    // Ten of the twenty bytes fit. Parent bytes 190 to 199 change, byte 200 keeps its '.', and the
    // child stops at its end.
    ASSERT_TRUE(child.SetPosition(90));
    EXPECT_FALSE(child.Write(std::string(20, 'w').data(), 20));
    EXPECT_EQ(child.GetPosition(), 100);
    EXPECT_EQ(parent.Contents().substr(190, 12), std::string(10, 'w') + "..");
    ASSERT_TRUE(child.SetPosition(0));
    EXPECT_TRUE(child.Write("ok", 2));
    // Here the window has room and the parent is the one that falls short, which must be reported
    // just the same.
    parent.mWriteBudget = 1;
    EXPECT_FALSE(child.Write("no", 2));
    parent.mFailReads = true;
    char c;
    // A failing parent gives kSizeError; 0 is what a read at the window's end returns.
    EXPECT_EQ(child.Read(&c, 1), kSizeError);
}

}  // namespace
