// Recording allocator events as text and playing them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/allocator/AllocationRecorder.h"
#include "tests/support/LogCapture.h"

using Qel::Allocator::AllocationRecorder;
using Qel::Allocator::GeneralAllocator;
using Qel::Allocator::GeneralAllocatorDebug;
using R = AllocationRecorder;

namespace {

// Gives the path of a scratch file and creates its directory first. Without the environment
// variable, or when the directory can't be made, the file lands directly in /tmp. The single
// quotes keep a directory name with spaces together as one shell argument.
std::string DataPath(const char* name) {
    const char* dir = std::getenv("QUORVANE_DATA_DIR");
    std::string path = dir ? dir : "/tmp";
    std::string command = "mkdir -p '" + path + "'";
    if (std::system(command.c_str()) != 0) return "/tmp/" + std::string(name);
    return path + "/" + name;
}

// Makes a pointer from a plain number. It is only printed or compared, never followed, so any
// value will do.
void* P(uintptr_t v) {
    return reinterpret_cast<void*>(v);
}

// Splits a report into a set of lines, so that comparisons don't depend on the order in which
// leaks are listed.
std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.insert(l);
    return lines;
}

// The leak report, the log's notes; the error lines of bad records, into errors.
std::string Play(R& recorder, const std::string& text, R::PlaybackAllocatorType type, uint32_t* steps = nullptr,
                 std::vector<std::string>* errors = nullptr) {
    EXPECT_TRUE(recorder.InitData(R::kModePlayback, text.data(), text.size(), type));
    // The capture has to be alive during both Playback and Shutdown: bad records are reported by
    // the first and leaks by the second. That is also why the lines are read only after Shutdown.
    qv_test::LogCapture log;
    // The limit is far above the number of records in the short traces given here, so playback
    // ends at the end of the text or at a bad record.
    const uint32_t n = recorder.Playback(1000);
    if (steps) *steps = n;
    recorder.Shutdown();
    if (errors) *errors = log.errors();
    std::string report;
    // Error lines are dropped from the report, so a caller can compare it with the leak lines
    // alone and look at the errors separately.
    for (const std::string& line : log.lines())
        if (line.rfind("ERROR:  ", 0) != 0) report += line + "\n";
    return report;
}

}  // namespace

// Pins the text form of a record: a letter, the resulting pointer in hex without a prefix, then
// sizes in decimal. An allocation is m without alignment, a with one, and o when an offset is
// added to it. Flags come last and are left out when zero, as "m 10 8" against "m 10 8 2" shows. A
// reallocation gives the new pointer before the old one.
TEST(AllocationRecorder, RecordLines) {
    R r;
    char line[R::kLineBufferSize];
    struct Case {
        const char* expected;
        std::function<void()> record;
    } cases[] = {
        {"m 10 8\n", [&] { r.RecordMalloc(P(0x10), 8, 0, 0, 0, line); }},
        {"m 10 8 2\n", [&] { r.RecordMalloc(P(0x10), 8, 0, 0, 2, line); }},
        {"a ab0 64 16\n", [&] { r.RecordMalloc(P(0xab0), 64, 16, 0, 0, line); }},
        {"o ab0 64 16 4 1\n", [&] { r.RecordMalloc(P(0xab0), 64, 16, 4, 1, line); }},
        {"c 0 3 40\n", [&] { r.RecordCalloc(nullptr, 3, 40, 0, line); }},
        {"r 20 10 100\n", [&] { r.RecordRealloc(P(0x20), P(0x10), 100, 0, line); }},
        {"f 7fffffffffff0\n", [&] { r.RecordFree(P(0x7fffffffffff0), line); }},
        {"m ffffffffffffffff 18446744073709551615 -1\n",
         [&] { r.RecordMalloc(P(UINTPTR_MAX), SIZE_MAX, 0, 0, -1, line); }},
    };
    // Counts along with the recorder: a record formatted into a caller's buffer raises the event
    // count by one even though no file is open.
    uint32_t events = 0;
    for (const Case& c : cases) {
        c.record();
        EXPECT_STREQ(line, c.expected);
        EXPECT_EQ(r.GetCurrentEventCount(), ++events);
    }
    // Idle and without a buffer nothing happens.
    r.RecordFree(P(1));
    EXPECT_EQ(r.GetCurrentEventCount(), events);
}

TEST(AllocationRecorder, NumberTexts) {
    // Base 2 needs the most room, 64 digits and a terminator for a 64-bit value, which 80 covers.
    char buffer[80];
    char* end = nullptr;
    EXPECT_STREQ(R::AR_SizeToString(255, buffer, 16, &end), "ff");
    // The end pointer is set to the terminator, so end - buffer is the text length, 2 for "ff".
    EXPECT_EQ(end, buffer + 2);
    EXPECT_STREQ(R::AR_SizeToString(5, buffer, 2), "101");
    EXPECT_STREQ(R::AR_SizeToString(0, buffer, 10), "0");
    EXPECT_STREQ(R::AR_SizeToString(UINT64_MAX, buffer, 10), "18446744073709551615");
    // Bases on either side of the range 2 to 16 give an empty text, not a wrong number.
    EXPECT_STREQ(R::AR_SizeToString(10, buffer, 17), "");
    EXPECT_STREQ(R::AR_SizeToString(10, buffer, 1), "");
    EXPECT_STREQ(R::AR_PtrToString(nullptr, buffer, 16), "0");
}

// Playback of type None allocates nothing; it only tracks which recorded pointers are live. What
// is left at Shutdown is printed as a free record, with the pointer padded to at least eight hex
// digits.
TEST(AllocationRecorder, TokenPlaybackAndLeakLines) {
    R r;
    EXPECT_EQ(Play(r, "m 10 8\nf 10\n", R::kPlaybackAllocatorTypeNone), "");
    EXPECT_EQ(Play(r, "m 10 8\n", R::kPlaybackAllocatorTypeNone), "f 00000010\n");
    // A reallocation from null is a fresh allocation under its new pointer; one that moves maps the new one.
    EXPECT_EQ(Play(r, "r 30 0 8\nr 40 30 16\n", R::kPlaybackAllocatorTypeNone), "f 00000040\n");
    // Whole 64-bit pointers.
    EXPECT_EQ(Play(r, "m 7f12345678a0 8\n", R::kPlaybackAllocatorTypeNone), "f 7f12345678a0\n");
}

TEST(AllocationRecorder, MemoryTraceLineEnds) {
    // The same three records with plain line ends, with carriage returns, a comment and no final
    // newline, and with blank lines around them. In a trace held in memory blank lines are passed
    // over, unlike in a file.
    const char* traces[] = {"m 10 8\nm 20 8\nf 10\n", "m 10 8\r\n\r\n\nm 20 8\r\n; note\r\nf 10",
                            "\n\nm 10 8\n\nm 20 8\nf 10\n\n"};
    for (const char* trace : traces) {
        R r;
        uint32_t steps = 0;
        EXPECT_EQ(Play(r, trace, R::kPlaybackAllocatorTypeNone, &steps), "f 00000020\n") << trace;
        // Blank lines and comments are no steps, so the three traces give the same count.
        EXPECT_EQ(steps, 3u) << trace;
    }
}

TEST(AllocationRecorder, BadRecordsStopPlayback) {
    struct Case {
        const char* trace;
        uint32_t steps;  // played before the stop
        const char* leaks;
    } cases[] = {
        {"m 10 8\nm 20\nm 30 8\n", 1, "f 00000010\n"},              // too few fields
        {"m 10 8\nf 10 20\n", 2, ""},                               // extra text after f's one field is ignored
        {"m 10 8\nx 20 8\nm 30 8\n", 1, "f 00000010\n"},            // unknown code
        {"m 10 8\nm zz 8\n", 1, "f 00000010\n"},                    // not a pointer
        {"m 10 8\nm 10 8\n", 1, "f 00000010\n"},                    // a live pointer handed out twice
        {"m 10 99999999999999999999999\n", 0, ""},                  // a size past 64 bits
        {"m 10000000000000000 8\n", 0, ""},                         // a pointer past 64 bits
        {"f 99\nm 10 8\n", 2, "f 00000010\n"},                      // an unknown free does not stop
        {"r 20 99 8\nm 10 8\n", 2, "f 00000010\n"},                 // nor an unknown reallocation
        {"m 10 8\nc 20 1 2 3 4\n", 2, "f 00000010\nf 00000020\n"},  // extra fields beyond the range are ignored
    };
    for (const Case& c : cases) {
        R r;
        uint32_t steps = 0;
        std::vector<std::string> errors;
        const std::string leaks = Play(r, c.trace, R::kPlaybackAllocatorTypeNone, &steps, &errors);
        EXPECT_EQ(steps, c.steps) << c.trace;
        // A playback that stops early says which record stopped it.
        const std::string trace = c.trace;
        // Each trace above has one record per line and ends in a newline, so the number of
        // newlines is the number of records. Fewer steps than that means an early stop: "m 10 8\nm
        // 20\nm 30 8\n" has three newlines but plays one step. An unknown free plays as a step and
        // therefore expects no error.
        const bool stopped = c.steps < uint32_t(std::count(trace.begin(), trace.end(), '\n'));
        EXPECT_EQ(errors.size(), stopped ? 1u : 0u) << c.trace;
        // Searching backwards from position 0 can only match at the start, so this tests the
        // prefix.
        for (const std::string& e : errors) EXPECT_EQ(e.rfind("ERROR:  AllocationRecorder: bad record", 0), 0u) << e;
        // A multiset ignores the order of the leak lines but still notices one that is printed
        // twice.
        std::multiset<std::string> got, want;
        std::istringstream a(leaks), b(c.leaks);
        for (std::string l; std::getline(a, l);) got.insert(l);
        for (std::string l; std::getline(b, l);) want.insert(l);
        EXPECT_EQ(got, want) << c.trace;
    }
}

TEST(AllocationRecorder, LongLinesAreBadRecords) {
    const std::string longLine = "; " + std::string(300, 'x');
    const std::string longest = "; " + std::string(253, 'x');  // 255 characters: still a record
    {
        R r;
        uint32_t steps = 0;
        // Two leak lines of 11 characters each, "f 00000010\n" and "f 00000020\n". Only the length
        // is compared, so their order doesn't matter. The longest comment is passed over and adds
        // no step.
        EXPECT_EQ(Play(r, "m 10 8\n" + longest + "\nm 20 8\n", R::kPlaybackAllocatorTypeNone, &steps).size(), 22u);
        EXPECT_EQ(steps, 2u);
    }
    {
        R r;
        uint32_t steps = 0;
        // One long line ends the playback even though it is a comment, so the allocation of 20
        // after it is never seen.
        EXPECT_EQ(Play(r, "m 10 8\n" + longLine + "\nm 20 8\n", R::kPlaybackAllocatorTypeNone, &steps), "f 00000010\n");
        EXPECT_EQ(steps, 1u);
    }
    const std::string path = DataPath("recorder-long.txt");
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The same limit for a trace in a file. 10 and 30 are played on both sides of the longest
    // permitted line, then the long line stops playback before 20.
    std::fprintf(f, "m 10 8\n%s\nm 30 8\n%s\nm 20 8\n", longest.c_str(), longLine.c_str());
    std::fclose(f);
    R r;
    ASSERT_TRUE(r.InitFile(R::kModePlayback, path.c_str(), R::kPlaybackAllocatorTypeNone));
    EXPECT_EQ(r.Playback(10), 2u);
    // Captured from here on, so that only what Shutdown prints, the leak lines, is compared.
    testing::internal::CaptureStdout();
    r.Shutdown();
    EXPECT_EQ(Lines(testing::internal::GetCapturedStdout()), (std::set<std::string>{"f 00000010", "f 00000030"}));
}

// In a file an empty line ends the trace, where a trace in memory goes on past it. The comment is
// skipped, 10 is played, and the record of 20 after the empty line is never reached.
TEST(AllocationRecorder, FileTraceEmptyLineStops) {
    const std::string path = DataPath("recorder-empty-line.txt");
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("; a comment\nm 10 8\n\nm 20 8\n", f);
    std::fclose(f);
    R r;
    ASSERT_TRUE(r.InitFile(R::kModePlayback, path.c_str(), R::kPlaybackAllocatorTypeNone));
    // Opening the file doesn't count its records; the total reads as the largest 32-bit value at
    // this point.
    EXPECT_EQ(r.GetTotalEventCount(), 0xFFFFFFFFu);
    EXPECT_FALSE(r.InitFile(R::kModePlayback, path.c_str(), R::kPlaybackAllocatorTypeNone));  // not idle
    // The refused second InitFile left the running playback as it was, so the first record is
    // still there to play.
    EXPECT_EQ(r.Playback(10), 1u);
    EXPECT_EQ(r.GetCurrentEventCount(), 1u);
    testing::internal::CaptureStdout();
    r.Shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "f 00000010\n");

    size_t size = 0, lines = 0;
    char* data = R::ReadFileIntoData(path.c_str(), &size, &lines);
    ASSERT_NE(data, nullptr);
    // 12 bytes of comment, 7 for the first record, 1 for the empty line and 7 for the second
    // record, newlines included. The line count below takes the empty line in too.
    EXPECT_EQ(size, 27u);
    EXPECT_EQ(lines, 4u);
    // The data belongs to the caller and is an array, hence delete[].
    delete[] data;
    EXPECT_EQ(R::ReadFileIntoData((path + ".missing").c_str(), &size, &lines), nullptr);
    EXPECT_FALSE(r.InitFile(R::kModePlayback, (path + ".missing").c_str(), R::kPlaybackAllocatorTypeNone));
}

TEST(AllocationRecorder, HookPlaybackSeesEveryKind) {
    // The hook's state, handed over as the context pointer: the calls as text, and the offset of
    // the next block to give out.
    struct Log {
        std::vector<std::string> calls;
        uintptr_t next = 0x1000;
    } log;
    // Plays the part of the allocator. It captures nothing, so what it needs arrives through
    // context, and the block it hands out goes back through mpResult.
    auto hook = [](R::HookInfo* info, void* context) {
        Log* l = static_cast<Log*>(context);
        char text[128];
        std::snprintf(text, sizeof text, "%u %zu %zu %zu %zu %zu %d %p", info->mKind, info->mnSizeTotal, info->mnCount,
                      info->mnSize, info->mnAlignment, info->mnAlignmentOffset, info->mnAllocationFlags,
                      info->mpPointer);
        l->calls.push_back(text);
        // One static block serves the calls, so the results stay valid for the whole playback.
        // Nothing is ever given back to it, because the test looks only at the arguments.
        static std::vector<char> arena(1 << 16);
        if (info->mKind != R::HookInfo::kKindFree) {
            // The four allocating records get offsets 0x1000, 0x1800, 0x2000 and 0x2800. They must
            // differ, since playback maps recorded pointers to these results, and the mask keeps
            // them inside the 64 KiB arena.
            info->mpResult = arena.data() + (l->next & 0xFFFF);
            l->next += 0x800;
        }
    };
    R r;
    r.SetPlaybackHook(hook, &log);
    // The leak report is empty because the reallocation turns 10 into 40, and 20, 30 and 40 are
    // then freed.
    EXPECT_EQ(
        Play(r, "m 10 8 1\no 20 16 32 4\nc 30 3 5\nr 40 10 24\nf 20\nf 30\nf 40\n", R::kPlaybackAllocatorTypeHook), "");
    ASSERT_EQ(log.calls.size(), 7u);
    EXPECT_EQ(log.calls[0], "0 8 0 8 0 0 1 (nil)");
    EXPECT_EQ(log.calls[1], "1 16 0 16 32 4 0 (nil)");
    // For a calloc the total is the product, 3 * 5 = 15, and the count and element size are passed
    // beside it.
    EXPECT_EQ(log.calls[2], "2 15 3 5 0 0 0 (nil)");
    // The last field is now the address of the old block, which changes from run to run, so only
    // the 15 characters before it are compared. The free below is cut for the same reason.
    EXPECT_EQ(log.calls[3].substr(0, 15), "3 24 0 24 0 0 0");
    EXPECT_EQ(log.calls[4].substr(0, 14), "4 0 0 0 0 0 0 ");
}

TEST(AllocationRecorder, HookRecordsAfterTheOperationOnly) {
    R r;
    char line[R::kLineBufferSize] = {};
    GeneralAllocator::HookInfo info = {};
    info.mHookType = GeneralAllocator::kHookTypeMalloc;
    info.mHookSubType = GeneralAllocator::kHookSubTypeCalloc;
    info.mnCountInput = 4;
    info.mnSizeInput = 6;
    info.mpDataOutput = P(0x50);
    info.mbEntry = true;
    ASSERT_TRUE(r.InitFile(R::kModeRecord, DataPath("recorder-hook.txt").c_str(), R::kPlaybackAllocatorTypeNone));
    // The call on entry is passed over, so the event count stays at zero; only the call after the
    // operation makes a record.
    R::HookFunction(&info, &r);
    EXPECT_EQ(r.GetCurrentEventCount(), 0u);
    info.mbEntry = false;
    R::HookFunction(&info, &r);
    info.mHookSubType = GeneralAllocator::kHookSubTypeMallocMultiple1;
    // A block of a multiple allocation adds no record: the count of 2 below is the calloc and the
    // free.
    R::HookFunction(&info, &r);
    info.mHookType = GeneralAllocator::kHookTypeFree;
    info.mpDataInput = P(0x50);
    R::HookFunction(&info, &r);
    EXPECT_EQ(r.GetCurrentEventCount(), 2u);
    r.Shutdown();
    size_t size = 0;
    char* data = R::ReadFileIntoData(DataPath("recorder-hook.txt").c_str(), &size, nullptr);
    ASSERT_NE(data, nullptr);
    // The calloc takes its pointer from mpDataOutput and the free from mpDataInput. The count and
    // element size stay separate, 4 and 6, and are not multiplied to 24.
    EXPECT_EQ(std::string(data, size), "c 50 4 6\nf 50\n");
    delete[] data;
    (void)line;
}

namespace {

// A block's place relative to the start of its core, so that heaps whose cores lie at different
// addresses can be compared.
struct BlockLayout {
    size_t offset;
    size_t size;
    bool operator==(const BlockLayout& o) const { return offset == o.offset && size == o.size; }
};

// Walks the allocated blocks in the order of the heap's own report. Later comparisons go index by
// index, so they check this order as well.
std::vector<BlockLayout> Layout(GeneralAllocator& heap) {
    std::vector<BlockLayout> blocks;
    void* report = heap.ReportBegin(nullptr, GeneralAllocator::kBlockTypeAllocated, false);
    // ReportNext gives null after the last block. Each entry is copied out at once, and ReportEnd
    // has to close the walk that ReportBegin opened.
    while (const GeneralAllocator::BlockInfo* info = heap.ReportNext(report, GeneralAllocator::kBlockTypeAllocated))
        blocks.push_back(
            {static_cast<size_t>(static_cast<const char*>(info->mpBlock) - static_cast<const char*>(info->mpCore)),
             info->mnBlockSize});
    heap.ReportEnd(report);
    return blocks;
}

// A seeded random run of allocations, reallocations and frees on a heap with one 4 MiB core, recorded as text.
// Aligned cores: aligned allocations then fall at the same offsets in every heap, wherever its core lies.
struct Core {
    static constexpr size_t kSize = 0x400000;
    // aligned_alloc wants a size that is a multiple of the alignment; 0x400000 is 1024 * 4096.
    void* memory = std::aligned_alloc(4096, kSize);
    ~Core() { std::free(memory); }
};

struct RecordedRun {
    // Declared before the heap so that it is destroyed after it: members go in reverse order, and
    // the heap must not outlive the memory it runs on.
    Core core;
    GeneralAllocator heap{core.memory, Core::kSize};
    std::string trace;
    std::set<std::string> leaks;

    explicit RecordedRun(const std::string& path) {
        // Keeps the heap from taking more memory from the system. Both runs then have only the 4
        // MiB core to work with, so an allocation that fails here fails in playback too.
        heap.SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 0);
        R recorder;
        EXPECT_TRUE(recorder.InitFile(R::kModeRecord, path.c_str(), R::kPlaybackAllocatorTypeNone));
        // The seed is fixed and the generator's sequence is laid down by the standard, so each
        // test run sees the same operations.
        std::mt19937 random(20261215);
        std::vector<void*> live;
        char line[R::kLineBufferSize];
        for (int i = 0; i < 100000; ++i) {
            const unsigned op = random() % 100;
            // One draw in eight goes up to 16000 bytes and the others up to 600, so that small and
            // large blocks mix.
            const size_t size = random() % 8 == 0 ? 1 + random() % 16000 : 1 + random() % 600;
            // An empty list forces an allocation whatever was drawn, since the branches for
            // reallocation and free pick an index with % live.size(), which must not be zero.
            if ((op < 38 && live.size() < 700) || live.empty()) {
                const int flags = random() % 16 == 0 ? GeneralAllocator::kAllocationFlagHigh : 0;
                void* p = heap.Malloc(size, flags);
                if (p) live.push_back(p);
                // A failed allocation is recorded as well, with a null result. Playback then
                // repeats the same calls in the same order, one for each pass of the loop, 100000
                // in total.
                recorder.RecordMalloc(p, size, 0, 0, flags, line);
            } else if (op < 44) {
                // Alignments of 32, 64, 128 or 256; about one request in three adds an offset of
                // 16, which turns the record from a into o.
                const size_t alignment = size_t(32) << (random() % 4);
                const size_t offset = random() % 3 == 0 ? 16 : 0;
                void* p = heap.MallocAligned(size, alignment, offset);
                if (p) live.push_back(p);
                recorder.RecordMalloc(p, size, alignment, offset, 0, line);
            } else if (op < 50) {
                const size_t count = 1 + random() % 8, element = 1 + random() % 100;
                void* p = heap.Calloc(count, element);
                if (p) live.push_back(p);
                recorder.RecordCalloc(p, count, element, 0, line);
            } else if (op < 62) {
                const size_t index = random() % live.size();
                void* q = heap.Realloc(live[index], size);
                // Recorded before live[index] is overwritten, because the record needs the old
                // pointer next to the new one. If the reallocation failed, q is null and the old
                // block stays in the list as live.
                recorder.RecordRealloc(q, live[index], size, 0, line);
                if (q) live[index] = q;
            } else {
                const size_t index = random() % live.size();
                heap.Free(live[index]);
                recorder.RecordFree(live[index], line);
                // Fills the gap with the last entry and shortens the list, so nothing has to be
                // shifted. The order of live has no meaning.
                live[index] = live.back();
                live.pop_back();
            }
            // The same line goes to the file and to this text, so the run can be played back from
            // either source.
            trace += line;
        }
        // Formats the remaining blocks just as the recorder prints leaks, at least eight hex
        // digits, for a direct comparison after playback.
        for (void* p : live) {
            char text[40];
            std::snprintf(text, sizeof text, "f %08" PRIxPTR, reinterpret_cast<uintptr_t>(p));
            leaks.insert(text);
        }
        // Ends the recording here, so the file is complete before a test opens it for playback.
        recorder.Shutdown();
    }
};

}  // namespace

TEST(AllocationRecorder, RandomRunPlaysBackToTheSameLayout) {
    const std::string path = DataPath("recorder-random-run.txt");
    RecordedRun run(path);
    const std::vector<BlockLayout> expected = Layout(run.heap);
    // Without a fair number of live blocks the comparison below would prove little.
    ASSERT_GT(expected.size(), 100u);
    ASSERT_FALSE(run.leaks.empty());

    for (bool fromFile : {true, false}) {
        R r;
        if (fromFile)
            ASSERT_TRUE(r.InitFile(R::kModePlayback, path.c_str(), R::kPlaybackAllocatorTypeGeneralAllocator));
        else
            ASSERT_TRUE(r.InitData(R::kModePlayback, run.trace.data(), run.trace.size(),
                                   R::kPlaybackAllocatorTypeGeneralAllocator));
        GeneralAllocator* heap = r.GetPlaybackAllocator();
        Core core;
        // The playback heap needs its core and the same option as the recorded heap before the
        // first step; either one being different would move blocks or change which requests fail.
        ASSERT_TRUE(heap->Init(core.memory, Core::kSize));
        heap->SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 0);
        // The limit can't be reached, so playback runs to the end of the trace. The single step
        // after it finds nothing more and returns false.
        EXPECT_EQ(r.Playback(UINT32_MAX), 100000u);
        EXPECT_EQ(r.PlaybackStep(), false);
        EXPECT_TRUE(heap->ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
        const std::vector<BlockLayout> got = Layout(*heap);
        EXPECT_EQ(got.size(), expected.size());
        // Stops at the first block that differs, since one shifted block usually moves those after
        // it and would flood the output. A difference in length has already been reported above.
        for (size_t i = 0; i < got.size() && i < expected.size(); ++i) {
            if (got[i] == expected[i]) continue;
            ADD_FAILURE() << (fromFile ? "file" : "memory") << " block " << i << ": offset " << got[i].offset
                          << " size " << got[i].size << ", recorded offset " << expected[i].offset << " size "
                          << expected[i].size;
            break;
        }
        testing::internal::CaptureStdout();
        // Has to come before the end of the loop body: core is declared after r and is therefore
        // released first, while the playback heap still lies in it.
        r.Shutdown();
        // The leak lines name the recorded pointers, not the addresses playback got, so they match
        // the original run although this heap lies elsewhere.
        EXPECT_EQ(Lines(testing::internal::GetCapturedStdout()), run.leaks);
    }

    // Into the debug heap, with guards and the map: every step keeps it valid.
    R r;
    ASSERT_TRUE(r.InitData(R::kModePlayback, run.trace.data(), run.trace.size(),
                           R::kPlaybackAllocatorTypeGeneralAllocatorDebug));
    // The recorder hands out its heap as a general one; the debug layer has to be looked up before
    // its own settings can be reached.
    auto* debug = GeneralAllocatorDebug::FromGeneralAllocator(r.GetPlaybackAllocator());
    ASSERT_NE(debug, nullptr);
    // Guards and delayed frees change the chunk sizes and the order of reuse, so this pass checks
    // only that the heap stays valid and that the leaks agree, not the layout.
    debug->SetDefaultDebugDataFlags(1u << GeneralAllocatorDebug::kDebugDataIdGuard);
    debug->SetOption(GeneralAllocatorDebug::kOptionEnableDebugDataMap, 1);
    debug->SetDelayedFreePolicy(GeneralAllocatorDebug::kDelayedFreePolicyCount, 50);
    uint32_t played = 0;
    // Ten rounds of 10000 cover the 100000 records, with a detailed check after each, so a failure
    // is narrowed down to one round.
    for (int round = 0; round < 10; ++round) {
        played += r.Playback(10000);
        ASSERT_TRUE(debug->ValidateHeap(GeneralAllocator::kHeapValidationLevelDetail)) << played;
    }
    EXPECT_EQ(played, 100000u);
    testing::internal::CaptureStdout();
    r.Shutdown();
    EXPECT_EQ(Lines(testing::internal::GetCapturedStdout()), run.leaks);
}
