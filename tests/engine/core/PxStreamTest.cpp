// Engine streams: file windows, byte streams (seek clamping, growth), typed readers and the string reader.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/PxByteStream.h"
#include "engine/core/PxFileStream.h"
#include "engine/core/PxSmartPointer.h"
#include "io/streams/FileStream.h"
#include "tests/support/TempFolder.h"

using namespace pellix;

namespace {

// A file of the bytes 0, 1, ..., 63 in a fresh temporary folder.
class FileWindow : public ::testing::Test {
protected:
    // Every byte equals its own offset in the file, so a value read back tells the position it
    // came from.
    void SetUp() override {
        m_path = m_folder / "bytes.bin";
        FILE* f = std::fopen(m_path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < 64; ++i) std::fputc(i, f);
        std::fclose(f);
    }
    // The window begins at the given file offset: open(10, 20) covers the bytes 10 to 29. Each
    // call opens the file anew, so two streams do not share a position. The caller takes the
    // returned stream into a smart pointer.
    PxFileStream* open(uint32_t offset, uint32_t size) {
        auto* file = new Qel::IO::FileStream(m_path.c_str());
        EXPECT_TRUE(file->Open(Qel::IO::kAccessRead, Qel::IO::kDispositionDefault, Qel::IO::kShareRead, 0));
        return new PxFileStream(file, offset, size);
    }
    qv_test::TempFolder m_folder{"qv-pxstream"};
    std::string m_path;
};

}  // namespace

TEST_F(FileWindow, SeeksStayInsideTheWindow) {
    PxSmartPointer<PxStream> s(open(10, 20));
    // A result of 0 means the seek was done, 1 that it was refused, and a refused seek leaves the
    // position alone.
    struct Case {
        int32_t offset;
        PxStreamSeekType type;
        int32_t result;
        uint32_t remaining;  // after the seek
    };
    // The cases share one stream, so each starts where the last one ended: 5 leaves 15 bytes, 4
    // further on leaves 11, 4 back leaves 15 again. The end itself, position 20, is not a valid
    // target, but 19 is. A seek type outside the enumeration is refused too.
    const Case cases[] = {
        {5, PxStreamSeekStart, 0, 15},    {4, PxStreamSeekCurrent, 0, 11},
        {-4, PxStreamSeekCurrent, 0, 15}, {0, PxStreamSeekEnd, 1, 15},
        {-1, PxStreamSeekEnd, 0, 1},      {-20, PxStreamSeekEnd, 0, 20},
        {-21, PxStreamSeekEnd, 1, 20},    {20, PxStreamSeekStart, 1, 20},
        {-1, PxStreamSeekStart, 1, 20},   {0, static_cast<PxStreamSeekType>(7), 1, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s->seek(c.offset, c.type), c.result) << c.offset << " " << c.type;
        EXPECT_EQ(s->getSizeRemaining(), c.remaining) << c.offset << " " << c.type;
    }
    EXPECT_EQ(s->getSize(), 20u);
}

TEST_F(FileWindow, ReadsAreClampedToTheWindowAndFollowTheFile) {
    PxSmartPointer<PxStream> s(open(10, 20));
    uint8_t buffer[32];
    EXPECT_EQ(s->read(buffer, 4), 4);
    EXPECT_EQ(buffer[0], 10);
    // The four bytes after the first read are 14, 15, 16 and 17, that is 0x0E to 0x11, with the
    // lowest one first in the file.
    EXPECT_EQ(s->readUInt32(), 0x11100F0Eu);  // little-endian, straight from the file
    // Two bytes before the end is window position 18, which is byte 28 of the file.
    ASSERT_EQ(s->seek(-2, PxStreamSeekEnd), 0);
    EXPECT_EQ(s->read(buffer, 32), 2);  // only what is left of the window
    EXPECT_EQ(buffer[0], 28);
    EXPECT_EQ(buffer[1], 29);
    // Reading can bring the position to the end of the window, although a seek cannot. A further
    // read there gives 0 bytes, not an error, even though the file itself goes on to byte 63.
    EXPECT_EQ(s->read(buffer, 32), 0);
    uint8_t tail[4] = {};
    EXPECT_EQ(s->write(tail, 4), 0);  // a write never moves the position

    // A window of size 0 has no valid position, so even a seek to its start is refused, while a
    // read simply gives 0 bytes.
    PxSmartPointer<PxStream> empty(open(8, 0));  // construction's seek fails silently
    EXPECT_EQ(empty->read(buffer, 4), 0);
    EXPECT_EQ(empty->seek(0, PxStreamSeekStart), 1);
}

TEST(PxByteStream, SeekClampsToTheContent) {
    uint8_t data[10] = {};
    // The last argument is false because the array lives on the stack and the stream must not free
    // it. The 10 bytes count as content from the start.
    PxByteStream s(data, 10, false);
    struct Case {
        int32_t offset;
        PxStreamSeekType type;
        int32_t position;
    };
    // Unlike the file stream, this seek returns the new position and clamps instead of refusing,
    // and the end is a valid position. The cases run in sequence: 4, then 3 further is 7, then 2
    // before the end is 8. The unknown type stays at 8, and 100 back stops at 0.
    const Case cases[] = {
        {-3, PxStreamSeekStart, 0},     {5, PxStreamSeekEnd, 10}, {4, PxStreamSeekStart, 4},
        {3, PxStreamSeekCurrent, 7},    {-2, PxStreamSeekEnd, 8}, {1, static_cast<PxStreamSeekType>(3), 8},
        {-100, PxStreamSeekCurrent, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(s.seek(c.offset, c.type), c.position) << c.offset << " " << c.type;
}

TEST(PxByteStream, FixedBlocksTakeWhatFits) {
    uint8_t block[8] = {};
    PxByteStream s(block, 8, false);
    s.seek(6, PxStreamSeekStart);
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    // From position 6 of 8 only two of the five bytes fit. The write stores those and returns 2,
    // so a caller must compare the result with what it asked for.
    EXPECT_EQ(s.write(five, 5), 2);
    EXPECT_EQ(block[6], 1);
    EXPECT_EQ(block[7], 2);
    EXPECT_EQ(s.getSize(), 8u);
    EXPECT_EQ(s.write(five, 1), 0);
}

TEST(PxByteStream, GrowsByQuartersAndAtLeastTheShortfall) {
    // 100 must hold 130: 100 -> 125 -> 156. Below 4 bytes a quarter is 0; the step then covers the shortfall.
    struct Case {
        uint32_t capacity;
        uint32_t write;
        uint32_t grown;
    };
    // For 8 and 11 the quarter is 2, so the capacity goes 8, 10, 12. For 4 and 6 it is 1: 4, 5, 6.
    // For 3 and 9 the quarter rounds down to 0, and the missing 6 bytes are added in one step.
    const Case cases[] = {{100, 130, 156}, {100, 101, 125}, {0, 5, 5}, {1, 3, 3}, {3, 9, 9}, {4, 6, 6}, {8, 11, 12}};
    for (const Case& c : cases) {
        PxByteStream s(c.capacity, true);
        ASSERT_TRUE(s.init());
        std::vector<uint8_t> bytes(c.write);
        // The multiples of 7, cut to a byte, do not repeat within 256 bytes, so a shifted or
        // partly copied block would fail the comparison.
        for (uint32_t i = 0; i < c.write; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
        EXPECT_EQ(s.write(bytes.data(), c.write), static_cast<int32_t>(c.write)) << c.capacity;
        EXPECT_EQ(s.getCapacity(), c.grown) << c.capacity << " " << c.write;
        EXPECT_EQ(s.getSize(), c.write);
        EXPECT_EQ(std::memcmp(s.getBytes(), bytes.data(), c.write), 0);
    }
    // A stream made with a capacity gets its block on the first write even without init.
    PxByteStream lazy(16, true);
    EXPECT_EQ(lazy.writeUInt32(0xA1B2C3D4u), 4);
    // The lowest byte comes first, so 0xA1B2C3D4 is stored beginning with 0xD4.
    EXPECT_EQ(lazy.getBytes()[0], 0xD4);
}

TEST(PxByteStream, TypedValuesRoundTrip) {
    // Four bytes are far too few for the 31 written below, so the values must also survive the
    // block growing between the writes.
    PxByteStream s(4, true);
    ASSERT_TRUE(s.init());
    s.writeUInt8(0xFE);
    s.writeUInt32(0x01020304u);
    s.writeFloat(1.5f);
    // The cast chooses the overload and with it the number of bytes: 2 here, 4 for the int32_t
    // further down.
    s.write(static_cast<uint16_t>(0xBEEF));
    s.write(PxRect(-1, 2, 30, 40));
    s.write(static_cast<int32_t>(-7));
    EXPECT_EQ(s.getSize(), 1u + 4 + 4 + 2 + 16 + 4);
    // Reading and writing share one position, which stands at the end after the writes.
    s.seek(0, PxStreamSeekStart);
    uint8_t u8;
    uint32_t u32;
    float f;
    uint16_t u16;
    PxRect r;
    int32_t i32;
    EXPECT_EQ(s.readUInt8(&u8), 1);
    EXPECT_EQ(s.readUInt32(&u32), 4);
    EXPECT_EQ(s.readFloat(&f), 4);
    EXPECT_EQ(s.read(u16), 2);
    EXPECT_EQ(s.read(r), 16);
    EXPECT_EQ(s.readInt32(&i32), 4);
    EXPECT_EQ(u8, 0xFE);
    EXPECT_EQ(u32, 0x01020304u);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_FALSE(r != PxRect(-1, 2, 30, 40));
    EXPECT_EQ(i32, -7);
    EXPECT_EQ(s.readUInt8(&u8), 0);  // past the end
}

TEST(PxByteStream, ReadStringKeepsTheRestAndRefusesBadLengths) {
    struct Case {
        int16_t storedLength;
        int16_t bufferSize;
        const char* text;    // what the buffer holds afterwards (null: untouched)
        uint32_t remaining;  // bytes left in the stream
    };
    std::string forty(40, 'x');
    for (int i = 0; i < 40; ++i) forty[i] = static_cast<char>('A' + i % 26);
    // The text is stored as a 16-bit length and then the characters, and 40 characters follow
    // whatever the length says. The length is consumed in every case, even when the buffer has no
    // room, so at most 40 of the 42 bytes remain. A text cut to fit keeps one byte of the buffer
    // for the terminator, and its unread part is not skipped: the next read would start in it.
    const Case cases[] = {
        {40, 32, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE", 9},  // 31 bytes copied, 9 left in the stream
        {5, 32, "ABCDE", 35},
        {0, 32, "", 40},
        {-3, 32, "", 40},  // a negative length reads as an empty text
        {40, 1, "", 40},
        {40, 0, nullptr, 40},  // no room even for the terminator
        {40, -5, nullptr, 40},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(2 + forty.size());
        std::memcpy(bytes.data(), &c.storedLength, 2);
        std::memcpy(bytes.data() + 2, forty.data(), forty.size());
        PxByteStream s(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        char buffer[64];
        // The filler shows whether readString touched the buffer: with a size of 0 or less the
        // first byte must still be '#'.
        std::memset(buffer, '#', sizeof buffer);
        s.readString(buffer, c.bufferSize);
        if (c.text)
            EXPECT_STREQ(buffer, c.text) << c.storedLength << " " << c.bufferSize;
        else
            EXPECT_EQ(buffer[0], '#');
        EXPECT_EQ(s.getSizeRemaining(), c.remaining) << c.storedLength << " " << c.bufferSize;
    }
}

TEST(PxByteStream, RepointingFreesAnOwnedBlock) {
    PxByteStream s(new uint8_t[8], 8, true);
    auto* other = new uint8_t[4]{1, 2, 3, 4};
    // The last argument hands the second block over to the stream as well, so the test does not
    // delete it. Size and position are set anew, and the next read gives the first byte of the new
    // block.
    EXPECT_TRUE(s.init(other, 4, true));  // the first block is freed (the leak checker of the sanitizer pass sees it)
    EXPECT_EQ(s.getSize(), 4u);
    EXPECT_EQ(s.readUInt8(), 1);
}
