// The allocator package's shared utilities.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runtime/allocator/GeneralAllocator.h"
#include "runtime/allocator/NonLocalAllocator.h"
#include "runtime/allocator/SmallBlockAllocator.h"
#include "runtime/allocator/SmallObjectAllocator.h"
#include "runtime/allocator/Zemalloc.h"
#include "runtime/trace/Assert.h"
#include "tests/support/LogCapture.h"

using namespace Qel::Allocator;

TEST(Zemalloc, MutexCountsItsDepth) {
    EXPECT_EQ(ZEMMutexLock(nullptr), 0);
    EXPECT_EQ(ZEMMutexUnlock(nullptr), 0);
    EXPECT_EQ(ZEMMutexGetLockCount(nullptr), 0);
    { ZEMAutoMutex none(nullptr); }
    // The mutex is built inside this caller-owned array, so the array has to outlive every use of
    // m, up to and including ZEMMutexDestroy.
    alignas(16) unsigned char storage[kZEMMutexStorageSize];
    ZEMMutex* m = ZEMMutexCreate(storage);
    EXPECT_EQ(ZEMMutexLock(m), 1);
    EXPECT_EQ(ZEMMutexLock(m), 2);
    EXPECT_EQ(ZEMMutexGetLockCount(m), 2);
    bool otherGotIt = true;
    // The try has to come from a second thread, because the owner can lock this mutex again, as
    // the depth of 2 above shows. The join ends before the flag is read, and the flag starts true
    // so that only a refused trylock can clear it.
    std::thread([&] { otherGotIt = pthread_mutex_trylock(&m->mMutex) == 0; }).join();
    EXPECT_FALSE(otherGotIt);
    EXPECT_EQ(ZEMMutexUnlock(m), 1);
    {
        // The guard takes the depth from 1 to 2 and its destructor brings it back to 1, which is
        // why the unlock after the scope returns 0.
        ZEMAutoMutex guard(m);
        EXPECT_EQ(ZEMMutexGetLockCount(m), 2);
    }
    EXPECT_EQ(ZEMMutexUnlock(m), 0);
    ZEMMutexDestroy(m);
    ZEMMutexDestroy(nullptr);
}

TEST(Zemalloc, IntegerAndAlignmentHelpers) {
    EXPECT_EQ(ZEM_AlignUp(13u, 8), 16u);
    EXPECT_EQ(ZEM_AlignUp(16u, 8), 16u);
    // The result is the lowest set bit of the address: 0x30 is 32 + 16, so 16. The pointer is a
    // plain number and is not dereferenced here.
    EXPECT_EQ(ZEM_GetAlignment(reinterpret_cast<void*>(0x12345630)), 16u);
    EXPECT_EQ(ZEM_IsolateHighestBit(0x50), 0x40u);
    EXPECT_EQ(ZEM_IsolateHighestBit(0), 0u);
    EXPECT_TRUE(ZEM_IsPowerOf2(64u));
    EXPECT_FALSE(ZEM_IsPowerOf2(0u));
    EXPECT_FALSE(ZEM_IsPowerOf2(96u));
    EXPECT_TRUE(ZEM_IsAligned(48u, 16));
    EXPECT_FALSE(ZEM_IsAligned(40u, 16));
    // Zero is left out because __builtin_clz(0) is undefined. For 1000 there are 22 leading zeros,
    // so the expected value is 31 - 22 = 9, the logarithm rounded down.
    for (uint32_t x : {1u, 2u, 3u, 1000u, 1024u, 0xFFFFFFu}) EXPECT_EQ(ZEM_Log2(x), 31 - __builtin_clz(x)) << x;
    EXPECT_EQ(GetPageSize(), 4096u);
    EXPECT_TRUE(CheckVersion(1, 17, 3));
    // A lower patch number is refused too, so the check does not treat its arguments as a minimum
    // version.
    EXPECT_FALSE(CheckVersion(1, 17, 2));
    EXPECT_EQ(GetVersion()->mMinor, 17);
}

TEST(ZemallocDeathTest, DebugBreakStopsTheProgramAtABreakpoint) {
    // The threadsafe style starts the test program anew for the child instead of going on from a
    // bare fork, and must be set before EXPECT_EXIT runs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ZEM_DebugBreak(), testing::KilledBySignal(SIGTRAP), "");
}

TEST(Zemalloc, DataPreviewLayout) {
    const unsigned char bytes[3] = {0x41, 0x00, 0x7F};
    char text[16];
    char16_t wide[16];
    GetDataPreview(bytes, 3, text, wide, 16);
    // Each byte costs two hex digits, a separator and one text character. Three bytes give 8 + 1 +
    // 3 = 12 characters, and spaces pad the text to 15, leaving the sixteenth for the terminator.
    EXPECT_EQ(std::string(text, 15), std::string("41 00 7f\tA..   "));
    EXPECT_EQ(text[15], 0);
    EXPECT_EQ(wide[8], u'\t');
    EXPECT_EQ(wide[9], u'A');
    EXPECT_EQ(wide[10], u'.');
    // The two outputs differ for 0x7F: the narrow text shows a dot, the wide one keeps the
    // character itself.
    EXPECT_EQ(wide[11], char16_t(127));
    EXPECT_EQ(wide[15], 0);
    // 256 characters show 63 bytes.
    unsigned char many[100];
    for (int i = 0; i < 100; ++i) many[i] = static_cast<unsigned char>('a' + i % 26);
    char big[256];
    GetDataPreview(many, 100, big, nullptr, 256);
    // 63 bytes take 63 * 3 - 1 = 188 hex characters, so the tab sits at 188 and the text starts at
    // 189. A 64th byte would need 256 characters and leave no place for the terminator.
    EXPECT_EQ(big[188], '\t');
    EXPECT_EQ(big[189], 'a');
    // Byte 62 is 'a' + 62 % 26, that is 'a' + 10.
    EXPECT_EQ(big[189 + 62], 'k');
    EXPECT_EQ(big[255], 0);
    char tiny[4] = {'x', 'x', 'x', 'x'};
    // One byte needs four characters and a terminator, so a capacity of 4 holds no byte and only
    // the terminator is written.
    GetDataPreview(many, 100, tiny, nullptr, 4);
    EXPECT_EQ(tiny[0], 0);
    EXPECT_EQ(tiny[1], 'x');
}

TEST(Zemalloc, FillCheckAlignedAndUnaligned) {
    alignas(16) unsigned char buffer[64];
    std::memset(buffer, 0xAB, sizeof buffer);
    // Starts 1 and 3 put the range off the array's 16-byte alignment, and lengths such as 3 and 13
    // leave odd bytes at the end.
    for (size_t start : {0u, 1u, 3u}) {
        for (size_t length : {0u, 3u, 4u, 13u, 40u}) {
            EXPECT_TRUE(MemoryFillCheck(buffer + start, length, 0xAB));
            if (length) {
                // Damage to the last byte shows that the tail is compared as well; for start 3 and
                // length 13 that is index 15. The byte is put back because all rounds share the
                // buffer.
                buffer[start + length - 1] = 0xAC;
                EXPECT_FALSE(MemoryFillCheck(buffer + start, length, 0xAB)) << start << "/" << length;
                buffer[start + length - 1] = 0xAB;
            }
        }
    }
}

TEST(Zemalloc, CallStackIsEmptyAndDescribed) {
    void* frames[4];
    EXPECT_EQ(GetCallStack(frames, 4), 0u);
    const void* addresses[2] = {reinterpret_cast<void*>(0x1000), reinterpret_cast<void*>(0x2000)};
    char text[100];
    // Two addresses of 10 characters and one space make 21; the terminator is not counted.
    EXPECT_EQ(DescribeCallStack(addresses, 2, text, sizeof text), 21u);
    EXPECT_STREQ(text, "0x00001000 0x00002000");
    EXPECT_EQ(DescribeCallStack(addresses, 2, text, 25), 10u);  // no room for a second address
}

// An allocator's own check that fails, with no handler of the allocator's, reaches the one assert and its log line
// (once printed past the log and ended by SIGTRAP): the description when there is one, else the expression.
TEST(Zemalloc, AllocatorAssertionDefaultsGoThroughTheAssert) {
    std::vector<std::string> seen;
    // The handler is process-wide and holds a pointer to the local vector, so the previous one
    // must be restored before this test returns.
    const Qel::Assert::HandlerEntry previous =
        Qel::Assert::SetHandler({[](void* context, const char* what, const char*, int) {
                                     static_cast<std::vector<std::string>*>(context)->push_back(what);
                                 },
                                 &seen});
    qv_test::LogCapture log;
    GeneralAllocator general;
    general.AssertionFailure("a > b", 1, "general", nullptr, nullptr);
    SmallObjectAllocator smallObject;
    smallObject.AssertionFailure("c > d", 2, "", nullptr, nullptr);
    SmallBlockAllocator smallBlock;
    smallBlock.AssertionFailure("e > f", 3, "small block", nullptr, nullptr);
    NonLocalAllocator nonLocal;
    // With neither an expression nor a description, a fixed text is reported.
    nonLocal.AssertionFailure(nullptr, 4, nullptr, nullptr, nullptr);
    Qel::Assert::SetHandler(previous);
    EXPECT_EQ(seen, (std::vector<std::string>{"general", "c > d", "small block", "allocator check"}));
    ASSERT_EQ(log.errors().size(), 4u) << log.text();
    // rfind with position 0 matches only at the start of the line, so what follows the parenthesis
    // is left open.
    EXPECT_EQ(log.errors()[0].rfind("ERROR:  Assertion failed: general (", 0), 0u) << log.errors()[0];
}
