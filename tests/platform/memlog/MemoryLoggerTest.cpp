// The memory log of debug heaps: its document, data lines and heap ranges.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/MemoryLogger.h"
#include "runtime/allocator/GeneralAllocatorDebug.h"

using Qel::Allocator::GeneralAllocatorDebug;
using Qel::Vimble::MemoryLogger;
using HookInfo = Qel::Allocator::GeneralAllocator::HookInfo;

namespace {

// Checks MemoryLogger through its static calls, which leave no file, and as an object driven by
// hand. The long test does the work of an allocator's hooks: it allocates from real heaps,
// describes each call in a HookInfo, hands that to the logger, then reads the file back and lets
// xmllint parse it. The order of calls makes the document: open the output, register heaps, begin,
// write header, fields and ranges, put the data entries between their begin and end, then close.
// Files go to the folder in QUORVANE_DATA_DIR, or to /tmp without one.
std::string DataPath(const char* name) {
    const char* dir = std::getenv("QUORVANE_DATA_DIR");
    std::string path = dir ? dir : "/tmp";
    if (std::system(("mkdir -p '" + path + "'").c_str()) != 0) path = "/tmp";
    return path + "/" + name;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A platform heap with a debug layer, as a system that turns the log on would make one.
struct DebugPlatformHeap : GeneralAllocatorDebug {
    DebugPlatformHeap() : GeneralAllocatorDebug(nullptr, 0x100000) {}
};

// Describes a finished malloc: the block is the result, so it goes into mpDataOutput. No name is
// filled in, which leaves the logger to find it through the heap and the block. Fields not set
// here stay zero.
HookInfo Alloc(Qel::Allocator::GeneralAllocator* heap, void* p, size_t size, size_t alignment = 16) {
    HookInfo info = {};
    info.mpGeneralAllocator = heap;
    info.mHookType = Qel::Allocator::GeneralAllocator::kHookTypeMalloc;
    info.mHookSubType = Qel::Allocator::GeneralAllocator::kHookSubTypeMalloc;
    info.mnSizeInput = size;
    info.mnSizeInputTotal = size;
    info.mnAlignmentInput = alignment;
    info.mpDataOutput = p;
    return info;
}

// A free takes its block as an argument, hence mpDataInput and not mpDataOutput. No size is given,
// and the FREE line has none.
HookInfo Free(Qel::Allocator::GeneralAllocator* heap, void* p) {
    HookInfo info = {};
    info.mpGeneralAllocator = heap;
    info.mHookType = Qel::Allocator::GeneralAllocator::kHookTypeFree;
    info.mpDataInput = p;
    return info;
}

}  // namespace

// The name is split at the first slash or space: "audio/voice/x" gives "audio::" and "voice/x".
// Without a separator the category is "NotSet::", with nothing after it the name is "NotSet", and
// a null name becomes "Unknown". A name that already contains "::" stays whole with an empty
// category.
TEST(MemoryLogger, CategoryAndName) {
    struct Case {
        const char* name;
        const char* category;
        const char* rest;
    } cases[] = {
        {"QelmCore::Uri", "", "QelmCore::Uri"},
        {"a/b", "a::", "b"},
        {"a b", "a::", "b"},
        {"a/", "a::", "NotSet"},
        {"plain", "NotSet::", "plain"},
        {nullptr, "NotSet::", "Unknown"},
        {"audio/voice/x", "audio::", "voice/x"},
    };
    for (const Case& c : cases) {
        std::string category, rest;
        MemoryLogger::ExtractAllocationCategoryAndName(c.name, category, rest);
        EXPECT_EQ(category, c.category) << (c.name ? c.name : "null");
        EXPECT_EQ(rest, c.rest) << (c.name ? c.name : "null");
    }
    // Commas separate the fields of a data line, so one inside a name would shift the fields after
    // it. Each becomes one space, which is why ",," turns into two.
    std::string text = "x,y,,z";
    MemoryLogger::ReplaceComa(text);
    EXPECT_EQ(text, "x y  z");
}

TEST(MemoryLogger, FacadeWritesNothing) {
    const std::string path = DataPath("memlog-facade.xml");
    // A file left by an earlier run would make the check for its absence fail.
    std::remove(path.c_str());
    MemoryLogger::Init(path.c_str(), nullptr, 0);
    MemoryLogger::AddLabel("GameApplication::Shutdown()");
    MemoryLogger::Shutdown();
    EXPECT_EQ(std::fopen(path.c_str(), "r"), nullptr);
}

TEST(MemoryLogger, RefusesTheThirtyThirdHeap) {
    // The heaps outlive the logger, which unregisters them when it is destroyed.
    Qel::Vimble::GeneralAllocator heaps[33];
    MemoryLogger logger(DataPath("memlog-unused.xml").c_str(), nullptr, 0);
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(logger.RegisterAllocator(&heaps[i])) << i;
    EXPECT_FALSE(logger.RegisterAllocator(&heaps[32]));
    // Heap 0 is in the table already and null is no heap; the count stays at 32 after all three
    // refusals.
    EXPECT_FALSE(logger.RegisterAllocator(&heaps[0]));
    EXPECT_FALSE(logger.RegisterAllocator(nullptr));
    EXPECT_EQ(logger.GetAllocatorCount(), 32u);
    // A heap without memory has an empty range: its start is the highest address, above its end.
    EXPECT_EQ(heaps[0].GetAddressRangeStart(), ~uintptr_t(0));
    // Removing one heap frees its place, so the heap refused before now fits.
    logger.UnregisterAllocator(&heaps[5]);
    EXPECT_TRUE(logger.RegisterAllocator(&heaps[32]));
}

// A whole log of a debug heap: allocations (named ones too), frees, labels and heap ranges.
TEST(MemoryLogger, LogOfADebugHeapIsWellFormedXml) {
    const std::string path = DataPath("memlog-debug.xml");
    // This heap and the plain one are declared outside the block so that they outlive the logger.
    // The debug heap is never registered and its entries are still written, while the registered
    // plain heap gets none: a data line depends on the heap having a debug layer.
    DebugPlatformHeap debug;
    debug.SetName("Debug <heap> & co");
    Qel::Vimble::GeneralAllocator plain;
    plain.SetName("QelmCoreRoot");
    {
        // The base address is wider than 32 bits, and the log shows its low 32 bits: 0x12345678AB
        // appears as 0x345678ab.
        MemoryLogger logger(path.c_str(), nullptr, 0x12345678ABull);
        // Must come before the write calls, which do nothing while there is no output.
        ASSERT_TRUE(logger.OpenOutput(true));
        Qel::Vimble::GeneralAllocator platform;
        platform.SetName("Audio <&> heap");
        EXPECT_TRUE(logger.RegisterAllocator(&platform));
        EXPECT_TRUE(logger.RegisterAllocator(&plain));
        logger.WriteMemoryLogMetricsBeg();
        logger.WriteMemoryLogHeader();
        logger.WriteMemoryLogDataFields();
        logger.WriteMemoryLogHeapRanges();
        logger.WriteMemoryLogDataBeg();

        void* named = debug.MallocDebug(40, 0, 0, "audio/voice,left", nullptr, 0);
        void* bare = debug.Malloc(24);
        // Copied unchanged, this name would break the document: "]]>" closes a CDATA section and
        // "<z>" opens an element that is never closed. The xmllint run at the end would then fail.
        void* odd = debug.MallocDebug(8, 0, 0, "x]]>y<z>", nullptr, 0);
        HookInfo a = Alloc(&debug, named, 40), b = Alloc(&debug, bare, 24), c = Alloc(&debug, odd, 8);
        // Entries are written while the blocks are still allocated, because the names given to
        // MallocDebug are kept by the heap and not in the HookInfo. The frees therefore come after
        // the last entry.
        logger.WriteMemoryLogDataEntry(&a);
        logger.WriteMemoryLogDataEntry(&b);
        logger.WriteMemoryLogDataEntry(&c);
        logger.WriteMemoryLogLabel("GameApplication::Shutdown()");
        HookInfo f = Free(&debug, bare);
        logger.WriteMemoryLogDataEntry(&f);
        void* other = plain.Malloc(16);
        HookInfo ignored = Alloc(&plain, other, 16), ignoredFree = Free(&plain, other);
        logger.WriteMemoryLogDataEntry(&ignored);  // not a debug heap: nothing
        logger.WriteMemoryLogDataEntry(&ignoredFree);
        logger.WriteMemoryLogDataEntry(nullptr);
        debug.Free(named);
        debug.Free(bare);
        debug.Free(odd);
        plain.Free(other);

        logger.WriteMemoryLogDataEnd();
        // The platform heap was declared after the logger and is destroyed before it. Without this
        // call the logger's destructor would unregister a heap that no longer exists.
        logger.UnregisterAllocators();
        logger.WriteMemoryLogHeapRanges();
        logger.WriteMemoryLogMetricsEnd();
        // The file is read while the logger still has it open, so buffered text has to reach it
        // first.
        logger.Flush();

        const std::string log = ReadFile(path);
        char line[128];
        // The slash in "audio/voice,left" ends the category and the comma becomes a space. The two
        // 40s are the input size and the total, and 16 is the alignment.
        std::snprintf(line, sizeof line, "ALLOC,0x%" PRIxPTR ",audio::voice left,40,40,0,16,,0\n",
                      reinterpret_cast<uintptr_t>(named));
        EXPECT_NE(log.find(line), std::string::npos) << log;
        std::snprintf(line, sizeof line, "ALLOC,0x%" PRIxPTR ",NotSet::Unknown,24,24,0,16,,1\n",
                      reinterpret_cast<uintptr_t>(bare));
        EXPECT_NE(log.find(line), std::string::npos);
        std::snprintf(line, sizeof line, "FREE,0x%" PRIxPTR "\n", reinterpret_cast<uintptr_t>(bare));
        EXPECT_NE(log.find(line), std::string::npos);
        // Only the address is searched for, so this rules out both an ALLOC and a FREE line for
        // the plain heap's block.
        std::snprintf(line, sizeof line, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(other));
        EXPECT_EQ(log.find(line), std::string::npos);
        EXPECT_NE(log.find("LABEL,GameApplication::Shutdown()\n"), std::string::npos);
        EXPECT_NE(log.find("<ModuleBaseAddress>0x345678ab</ModuleBaseAddress>"), std::string::npos);
        // Covers two things at once: the three special characters are escaped in the name, and a
        // heap that never allocated shows its empty range as start above end.
        EXPECT_NE(log.find("<Heap><Name>Audio &lt;&amp;&gt; heap</Name><Start>0xffffffffffffffff</Start><End>0x0</End>"
                           "</Heap>"),
                  std::string::npos);
        EXPECT_NE(log.find("<Name>QelmCoreRoot</Name>"), std::string::npos);
        EXPECT_NE(log.find("<Field><Name>StackTrace</Name><Type>string</Type></Field>"), std::string::npos);
    }
    // Runs after the block, when the logger is gone and can add nothing more. Error text is merged
    // into the output, so a failure shows its reason; a machine without xmllint fails here too.
    const std::string command = "xmllint --noout '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output, "");
}

// Constructing a logger with a path creates no file; only OpenOutput does, and until then the
// write calls have no effect.
TEST(MemoryLogger, WithoutOutputNothingIsWritten) {
    const std::string path = DataPath("memlog-none.xml");
    std::remove(path.c_str());
    MemoryLogger logger(path.c_str(), nullptr, 0);
    logger.WriteMemoryLogMetricsBeg();
    logger.WriteMemoryLogHeapRanges();
    logger.WriteMemoryLogLabel("x");
    logger.Flush();
    EXPECT_EQ(std::fopen(path.c_str(), "r"), nullptr);
    // A file that cannot be opened leaves the logger without output.
    MemoryLogger broken((DataPath("no-such-folder") + "/x.xml").c_str(), nullptr, 0);
    EXPECT_FALSE(broken.OpenOutput(false));
    broken.WriteMemoryLogMetricsBeg();
}
