// The memory entry points and the debugging allocator: layout, guards, fill patterns, reports and record tables.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/PxMemoryTracking.h"

using pellix::PxMemoryTracking;
using Record = PxMemoryTracking::MallocRecord;

namespace {

// Takes a plain function pointer with a context, so the lambdas passed in must not capture
// anything; what they need travels through context. GoogleTest allows one stdout capture at a
// time, so run must not start another.
std::string captured(void (*run)(void*), void* context) {
    testing::internal::CaptureStdout();
    run(context);
    return testing::internal::GetCapturedStdout();
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(PxMemoryTracking, EntryPointsPassThrough) {
    void* p = PxMemoryTracking::malloc(40, 0x1234);
    ASSERT_NE(p, nullptr);
    // realloc may move the block, so its result replaces p and the old address must not be used
    // again.
    p = PxMemoryTracking::realloc(p, 4000);
    ASSERT_NE(p, nullptr);
    PxMemoryTracking::free(p, 0x1234);
    auto* zeros = static_cast<unsigned char*>(PxMemoryTracking::calloc(8, 4));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(zeros[i], 0);
    PxMemoryTracking::free(zeros, 0);
    // Freeing null must be harmless, as with the C function.
    PxMemoryTracking::free(nullptr, 0);
}

TEST(PxMemoryTracking, GuardedBlocksAreAlignedAndFilled) {
    // The checks below work relative to this count, so records left by other tests do not disturb
    // them.
    uint32_t before = PxMemoryTracking::getTotalAllocations();
    // User pointers are kept rather than Record pointers, because deleting one record can move
    // another to a different place in the table.
    std::vector<void*> users;
    // The sizes cover an empty block, lengths below the four-byte pattern, and lengths that put
    // the tail at an odd address.
    for (size_t size : {0u, 1u, 3u, 17u, 100u}) {
        Record* r = PxMemoryTracking::allocMemory(size);
        ASSERT_NE(r, nullptr);
        auto* user = static_cast<uint8_t*>(PxMemoryTracking::userPointer(r));
        users.push_back(user);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(user) % 16, 0u) << size;
        // Each block costs 36 bytes on top of the request; four of them are the tail tag.
        EXPECT_EQ(r->blockSize, size + 36);
        EXPECT_EQ(r->flags, PxMemoryTracking::kFlagLive);
        // The head sentinel sits at the very start of the block, before the address handed to the
        // caller.
        EXPECT_TRUE(PxMemoryTracking::testHeadSentinel(
            reinterpret_cast<const PxMemoryTracking::MallocRecordHeadSentinel*>(r->block)));
        // The tail follows the caller's last byte without padding, so it is compared as bytes
        // instead of being read as an integer.
        EXPECT_EQ(std::memcmp(user + size, "TaIl", 4), 0);
        EXPECT_TRUE(PxMemoryTracking::memMatchesPattern(user, PxMemoryTracking::kNewMemoryPattern, size));
        // Below four bytes just part of the pattern fits, and comparing four would run into the
        // tail.
        if (size >= 4) {
            EXPECT_EQ(std::memcmp(user, "NeW!", 4), 0);
        }
        EXPECT_EQ(PxMemoryTracking::findRecordMatchingUserPointer(user, false), r);
    }
    EXPECT_EQ(PxMemoryTracking::getTotalAllocations(), before + 5);
    // An intact heap prints nothing, so an empty string means that no guard was found damaged.
    EXPECT_EQ(captured([](void*) { PxMemoryTracking::scanHeapForCorruption(); }, nullptr), "");
    // Deleting the first record moves the table's last one into its place; its guard must follow.
    PxMemoryTracking::deleteMallocRecord(PxMemoryTracking::findRecordMatchingUserPointer(users[0], false));
    // The record has to be looked up again, since a pointer to its former place is stale after the
    // move.
    Record* moved = PxMemoryTracking::findRecordMatchingUserPointer(users.back(), false);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(PxMemoryTracking::testHeadSentinel(
        reinterpret_cast<const PxMemoryTracking::MallocRecordHeadSentinel*>(moved->block)));
    EXPECT_EQ(captured([](void*) { PxMemoryTracking::scanHeapForCorruption(); }, nullptr), "");
    for (size_t i = 1; i < users.size(); ++i)
        PxMemoryTracking::deleteMallocRecord(PxMemoryTracking::findRecordMatchingUserPointer(users[i], false));
    EXPECT_EQ(PxMemoryTracking::getTotalAllocations(), before);
}

TEST(PxMemoryTracking, StompedGuardsAreReportedAndRepaired) {
    Record* r = PxMemoryTracking::allocMemory(10);
    auto* user = static_cast<uint8_t*>(PxMemoryTracking::userPointer(r));
    // Offset 10 is the first byte of the tail tag for a 10-byte block.
    user[10] = 'X';  // one byte past the caller's bytes
    std::string out = captured([](void* c) { PxMemoryTracking::checkMallocRecord(static_cast<Record*>(c)); }, r);
    EXPECT_TRUE(contains(out, "RECOVERABLE ERROR encountered in PxMemoryTracking:"));
    EXPECT_TRUE(contains(out, "The tail sentinel of a memory block has been stomped."));
    EXPECT_TRUE(contains(out, "Stack trace for user pointer"));
    EXPECT_EQ(std::memcmp(user + 10, "TaIl", 4), 0);  // rewritten
    // The first check rewrote the tail, so a second one has nothing to report.
    EXPECT_EQ(captured([](void* c) { PxMemoryTracking::checkMallocRecord(static_cast<Record*>(c)); }, r), "");

    // The byte just before the user pointer still belongs to the head sentinel. This damage is
    // found by the scan over the whole heap instead of the check on one record.
    user[-1] = 0;  // the head tag
    out = captured([](void*) { PxMemoryTracking::scanHeapForCorruption(); }, nullptr);
    EXPECT_TRUE(contains(out, "The head sentinel of a memory block has been stomped."));
    EXPECT_TRUE(PxMemoryTracking::testHeadSentinel(
        reinterpret_cast<const PxMemoryTracking::MallocRecordHeadSentinel*>(r->block)));

    // The options are static and shared by the tests in this process, so the flag has to be put
    // back once the silent check is done.
    PxMemoryTracking::m_options[pellix::MemoryTrackingOption_DisableRecoverableErrors] = true;
    user[11] = 'Y';
    EXPECT_EQ(captured([](void* c) { PxMemoryTracking::checkMallocRecord(static_cast<Record*>(c)); }, r), "");
    PxMemoryTracking::m_options[pellix::MemoryTrackingOption_DisableRecoverableErrors] = false;
    PxMemoryTracking::deleteMallocRecord(r);
}

TEST(PxMemoryTracking, ReallocKeepsGuardsAndPatterns) {
    Record* r = PxMemoryTracking::allocMemory(8);
    auto* user = static_cast<uint8_t*>(PxMemoryTracking::userPointer(r));
    std::memcpy(user, "abcdefgh", 8);
    // From here on the old address must not be used: the block may have moved. The record is found
    // again through the new address.
    auto* grown = static_cast<uint8_t*>(PxMemoryTracking::reallocUserPtr(user, 4099));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % 16, 0u);
    Record* g = PxMemoryTracking::findRecordMatchingUserPointer(grown, false);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(std::memcmp(grown, "abcdefgh", 8), 0);
    // The new bytes carry the pattern as if it began at the old end.
    EXPECT_TRUE(PxMemoryTracking::memMatchesPattern(grown + 8, PxMemoryTracking::kNewMemoryPattern, 4091));
    EXPECT_EQ(std::memcmp(grown + 4099, "TaIl", 4), 0);
    // Shrinking to 3 keeps the first three bytes and puts a fresh tail right behind them, over
    // what used to be caller data.
    auto* shrunk = static_cast<uint8_t*>(PxMemoryTracking::reallocUserPtr(grown, 3));
    Record* s = PxMemoryTracking::findRecordMatchingUserPointer(shrunk, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->blockSize, 3u + 36);
    EXPECT_EQ(std::memcmp(shrunk, "abc", 3), 0);
    EXPECT_EQ(std::memcmp(shrunk + 3, "TaIl", 4), 0);
    EXPECT_EQ(captured([](void* c) { PxMemoryTracking::checkMallocRecord(static_cast<Record*>(c)); }, s), "");

    // A pointer the tracker never gave out goes to the C library, with a warning.
    void* foreign = std::malloc(16);
    // The capture is written out here because the returned pointer is needed as well as the text.
    testing::internal::CaptureStdout();
    void* moved = PxMemoryTracking::reallocUserPtr(foreign, 64);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(out, "WARNING encountered in PxMemoryTracking:"));
    EXPECT_TRUE(contains(out, "a block of memory that was never allocated"));
    // The block came from the C library and was resized there, so it goes back through std::free.
    // The foreign pointer is no longer valid after the realloc.
    std::free(moved);
    PxMemoryTracking::deleteMallocRecord(s);
}

TEST(PxMemoryTracking, ReportsAndLookups) {
    Record* r = PxMemoryTracking::allocMemory(32);
    auto* user = static_cast<uint8_t*>(PxMemoryTracking::userPointer(r));
    // With false, just the exact start address matches; five bytes in finds nothing. With true the
    // lookup also accepts an address within a block and prints a note about it, which is why that
    // call is captured.
    EXPECT_EQ(PxMemoryTracking::findRecordMatchingUserPointer(user + 5, false), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(PxMemoryTracking::findRecordMatchingUserPointer(user + 5, true), r);  // inside the block
    EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "but was on a valid block"));

    std::string info = captured([](void* p) { PxMemoryTracking::printBlockInfoUnlocked(p); }, user);
    EXPECT_TRUE(contains(info, "Block size:  32 bytes\n"));
    // The 32 bytes asked for plus 36 of overhead give 68.
    EXPECT_TRUE(contains(info, "System block size:  68 bytes\n"));
    EXPECT_TRUE(contains(info, "Method used for allocation:  malloc/calloc/realloc\n"));
    EXPECT_TRUE(contains(captured([](void* p) { PxMemoryTracking::printBlockInfoUnlocked(p); }, nullptr),
                         "No information avaliable for NULL pointer"));
    // A local variable's address stands for memory the tracker did not hand out.
    int outside = 0;
    EXPECT_TRUE(contains(captured([](void* p) { PxMemoryTracking::printBlockInfoUnlocked(p); }, &outside),
                         "allocated outside the memory tracker"));

    // A block never written is reported when the unused-memory warning is on.
    PxMemoryTracking::m_options[pellix::MemoryTrackingOption_DisableUnusedMemoryWarnings] = false;
    std::string unused = captured([](void* c) { PxMemoryTracking::deleteMallocRecord(static_cast<Record*>(c)); }, r);
    PxMemoryTracking::m_options[pellix::MemoryTrackingOption_DisableUnusedMemoryWarnings] = true;
    EXPECT_TRUE(contains(unused, "appears to have never been used"));
}

TEST(PxMemoryTracking, PatternsFollowTheAddress) {
    // The alignment makes offsets 0 to 3 cover each position within a four-byte word. The largest
    // case ends at 3 + 9 = 12, which leaves bytes behind it to show an overrun.
    alignas(16) uint8_t bytes[24];
    for (size_t offset = 0; offset < 4; ++offset) {
        for (size_t length = 0; length <= 9; ++length) {
            std::memset(bytes, '.', sizeof bytes);
            PxMemoryTracking::memFillWithPattern(bytes + offset, PxMemoryTracking::kFreedMemoryPattern, length);
            for (size_t i = 0; i < sizeof bytes; ++i) {
                bool inside = i >= offset && i < offset + length;
                // The pattern starts at the pointer passed in, whatever its alignment. With offset
                // 2 and length 5, bytes 2 to 6 read F, r, E, e, F, and the rest stay dots.
                EXPECT_EQ(bytes[i], inside ? "FrEe"[(i - offset) % 4] : '.') << offset << " " << length << " " << i;
            }
            EXPECT_TRUE(
                PxMemoryTracking::memMatchesPattern(bytes + offset, PxMemoryTracking::kFreedMemoryPattern, length));
        }
    }
    std::memcpy(bytes + 1, "NeW!NeX!", 8);
    // The seventh byte is X instead of W, so the first call returns false and rewrites the
    // pattern; the second then finds it whole.
    EXPECT_FALSE(PxMemoryTracking::testAndResetMem(bytes + 1, PxMemoryTracking::kNewMemoryPattern, 8));
    EXPECT_TRUE(PxMemoryTracking::testAndResetMem(bytes + 1, PxMemoryTracking::kNewMemoryPattern, 8));
    // Byte 0 is still a dot, yet a length of 0 matches because there is nothing to compare.
    EXPECT_TRUE(PxMemoryTracking::memMatchesPattern(bytes, PxMemoryTracking::kNewMemoryPattern, 0));
}

TEST(PxMemoryTrackingDeathTest, ABadRecordIsFatal) {
    Record bogus{};
    // The zeroed record is not one the tracker made. EXPECT_EXIT runs the call in a child process,
    // so the exit with code 1 leaves this process and its record table as they were. The empty
    // pattern accepts any error text.
    EXPECT_EXIT(PxMemoryTracking::freeMallocRecord(&bogus), testing::ExitedWithCode(1), "");
}
