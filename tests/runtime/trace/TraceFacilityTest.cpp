/*
 * Follows trace messages from the site that sends them, through the current tracer, to standard
 * output or to a recording tracer. Sites register with a shared table, which hands them the
 * current tracer and tells them when it changes or goes away; a site asks the tracer's filter once
 * and keeps the answer until it is invalidated. The table and tracer are made on first use and are
 * gone for good after Shutdown. The tests share this global state, so those that install a tracer
 * or server living on the stack take it out again before it is destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/stdc/Hash.h"
#include "runtime/trace/LogInterfaces.h"
#include "runtime/trace/TempTraceHelperMap.h"
#include "runtime/trace/TraceHelperTable.h"
#include "runtime/trace/Tracer.h"
#include "tests/runtime/trace/TraceTestSupport.h"

using namespace Qel::Trace;
using QvTest::Here;
using QvTest::TraceTest;
using QvTest::TracingTest;

namespace {

// A tracer that records what reaches it and answers a chosen filter.
class RecordingTracer : public ITracer {
public:
    // The count is only recorded and nothing is deleted at zero, so the object can live on the
    // stack and a test can read how many references are held.
    int AddRef() override { return ++mnRefs; }
    int Release() override { return --mnRefs; }
    void* AsInterface(InterfaceId iid) override {
        return iid == ITracer::kIID || iid == IUnknown32::kIID ? this : nullptr;
    }
    int Trace(const TraceHelper&, const char* pText) override {
        // A null text is recorded as a marker, since a std::string cannot be built from a null
        // pointer.
        mTexts.push_back(pText ? pText : "(null)");
        return mnResult;
    }
    // Formats into a local buffer, which cuts the text at 255 characters, and passes it on to
    // Trace, so that plain and formatted messages end up in one list in the order they came.
    int TraceV(const TraceHelper& helper, const char* pFormat, va_list args) override {
        char buffer[256];
        vsnprintf(buffer, sizeof(buffer), pFormat, args);
        return Trace(helper, buffer);
    }
    bool IsFiltered(const TraceHelper&) override {
        // Counting the questions lets a test tell a cached answer from a new one.
        ++mnFilterQueries;
        return mbFiltered;
    }
    int mnRefs = 0;
    int mnResult = 0;
    int mnFilterQueries = 0;
    bool mbFiltered = false;
    std::vector<std::string> mTexts;
};

// Sends one text through the site and returns what reached standard output. Google Test allows one
// capture of that stream at a time, so this must not be called while another capture is open.
std::string CaptureTrace(TraceHelper& site, const char* text, int* pResult = nullptr) {
    testing::internal::CaptureStdout();
    const int r = site.Trace(text);
    if (pResult) *pResult = r;
    return testing::internal::GetCapturedStdout();
}

int gDisplayCalls = 0;
std::string gDisplayTitle;
// The value the dialog reports back to the tracer: 1 leaves the site on, 2 switches it off.
int gDisplayResult = 1;
// Installed as a plain function pointer, so it keeps what it saw in globals.
int CountingDisplay(const char* title, const char*, void*) {
    ++gDisplayCalls;
    gDisplayTitle = title;
    return gDisplayResult;
}

}  // namespace

// Asking for the server creates the table and then the tracer, in that order, because the server
// is looked up through the tracer. The default tracer does not answer to the server interface, so
// the result is null.
TEST_F(TraceTest, FirstServerQueryMakesTableThenTracerAndFindsNoServer) {
    EXPECT_EQ(GetServer(), nullptr);
    const std::vector<std::string> expected = {"QelTrace/TraceHelperTable", "QelTrace/Tracer"};
    EXPECT_EQ(mAllocator.Names(), expected);
    EXPECT_EQ(GetServer(), nullptr);
    EXPECT_EQ(mAllocator.Names(), expected);  // nothing more
    ITracer* tracer = GetTracer();
    ASSERT_NE(tracer, nullptr);
    EXPECT_EQ(tracer->AsInterface(ITracer::kIID), static_cast<void*>(tracer));
    EXPECT_TRUE(tracer->GetFlushOnWrite());
    // The temporary site is destroyed at the end of this statement, before the shut-down below.
    EXPECT_FALSE(tracer->IsFiltered(TraceHelper(kTraceTypeTrace, "G", 0, Here())));

    Shutdown();
    EXPECT_EQ(mAllocator.LiveCount(), 0u);  // table and tracer destroyed
}

TEST_F(TraceTest, ShutdownIsFinal) {
    ASSERT_NE(GetTracer(), nullptr);
    TraceHelper before(kTraceTypeTrace, "G", 0, Here());
    ASSERT_TRUE(before.IsTracing());
    Shutdown();
    EXPECT_EQ(GetTracer(), nullptr);
    EXPECT_EQ(GetServer(), nullptr);
    EXPECT_EQ(GetTraceHelperTable(), nullptr);
    // The number of allocations so far is kept to show that neither the queries after shut-down
    // nor a second Shutdown creates anything.
    const size_t made = mAllocator.mAllocs.size();
    Shutdown();
    EXPECT_EQ(mAllocator.mAllocs.size(), made);  // nothing created again
    EXPECT_EQ(mAllocator.LiveCount(), 0u);

    // A site that outlived the tracer no longer reaches it.
    EXPECT_FALSE(before.IsTracing());
    EXPECT_EQ(CaptureTrace(before, "late"), "");

    TraceHelper after(kTraceTypeTrace, "G", 0, Here());
    EXPECT_FALSE(after.IsTracing());
    EXPECT_EQ(after.Trace("never"), 0);
    // Enabling sets only the site's own switch; with no tracer to send to, the site still does not
    // trace.
    after.SetEnabled(true);  // still no tracer
    EXPECT_FALSE(after.IsTracing());
}

TEST_F(TraceTest, ShutdownClearsSitesEvenWhenTheTableOutlivesIt) {
    // This extra reference keeps the table alive through Shutdown, which gives up only its own.
    AutoRefCount<ITraceHelperTable> kept(GetTraceHelperTable());
    ASSERT_NE(GetTracer(), nullptr);
    TraceHelper site(kTraceTypeTrace, "G", 0, Here());
    ASSERT_TRUE(site.IsTracing());
    Shutdown();  // the tracer is destroyed; the table (and its site list) is not
    // The two live blocks are the table and the memory of its site list.
    EXPECT_EQ(mAllocator.LiveCount(), 2u);
    EXPECT_FALSE(site.IsTracing());
    EXPECT_EQ(site.Trace("late"), 0);
    // Drops the last reference while the site still exists, so the site is later destroyed with no
    // table left to leave.
    kept = nullptr;
}

// A missing group name is filled in according to the kind, and a level of 0 becomes 25 for a trace
// and 150 for an assertion or verification. A given level such as 120 is kept, except for a
// failure, where 40 also becomes 150. An unknown kind gets the unknown group but keeps its level
// of 0.
TEST_F(TracingTest, SiteDefaultsByKind) {
    struct Case {
        TraceType kind;
        const char* group;
        int level;
        const char* expectGroup;
        int expectLevel;
        uint32_t expectOutput;
    } cases[] = {
        {kTraceTypeTrace, nullptr, 0, "<Unknown>", 25, 1},
        {kTraceTypeTrace, "Net", 40, "Net", 40, 1},
        {kTraceTypeAssert, nullptr, 0, "Assert", 150, 3},
        {kTraceTypeAssert, "Mine", 120, "Mine", 120, 3},
        {kTraceTypeVerify, nullptr, 0, "Verify", 150, 3},
        {kTraceTypeFail, nullptr, 40, "Fail", 150, 3},  // the level is always replaced
        {static_cast<TraceType>(9), nullptr, 0, "<Unknown>", 0, 1},
    };
    for (const Case& c : cases) {
        TraceHelper site(c.kind, c.group, c.level, Here());
        EXPECT_STREQ(site.GetGroupName(), c.expectGroup);
        EXPECT_EQ(site.GetLevel(), c.expectLevel);
        EXPECT_EQ(site.GetOutputType(), c.expectOutput);
        EXPECT_EQ(site.GetTraceType(), c.kind);
        EXPECT_TRUE(site.IsTracing());
    }
}

// A newline is added only if the text is not empty and does not already end with one. From level
// 100 upwards a location line follows: level 99 prints "x" alone, level 100 prints "x" and then
// the place. An empty text at level 100 gives just the location, with no blank line before it.
TEST_F(TracingTest, DefaultTracerLayout) {
    struct Case {
        int level;
        const char* text;
        const char* output;
    } cases[] = {
        {25, "Loading", "Loading\n"},
        {25, "Loading\n", "Loading\n"},
        {25, "", ""},
        {99, "x", "x\n"},
        {100, "x", "x\na(12): f\n"},
        {100, "", "a(12): f\n"},
        {150, "boom\n", "boom\na(12): f\n"},
    };
    for (const Case& c : cases) {
        TraceHelper site(kTraceTypeTrace, "G", c.level, Here());
        EXPECT_EQ(CaptureTrace(site, c.text), c.output) << c.level << " '" << c.text << "'";
    }
    TraceHelper site(kTraceTypeTrace, "G", 0, Here());
    // A null text is accepted and prints nothing.
    EXPECT_EQ(CaptureTrace(site, nullptr), "");

    testing::internal::CaptureStdout();
    EXPECT_EQ(site.TraceFormatted("%d-%s", 7, "x"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "7-x\n");
}

// A text traced as it is, of any length, is printed whole, and the location line after it.
TEST_F(TracingTest, ALongTextIsPrintedWholeWithItsLocation) {
    TraceHelper site(kTraceTypeTrace, "G", kLevelFileInfo, Here());
    // 4095 characters and their terminator fill 4096 bytes exactly, 4094 also leave room for the
    // added newline, and 9000 need more than twice as much.
    for (size_t length : {size_t(4094), size_t(4095), size_t(9000)}) {
        const std::string text(length, 't');
        EXPECT_EQ(CaptureTrace(site, text.c_str()), text + "\na(12): f\n") << length;
    }
}

TEST_F(TracingTest, AssertionPrintsLocationAndShowsTheDialog) {
    SetDisplayTraceDialogFunc(CountingDisplay, nullptr);
    // The default level of an assertion is 150, which is why the location line appears without a
    // level being given.
    TraceHelper site(kTraceTypeAssert, nullptr, 0, Here("a", 12, "f"));
    int result = -1;
    EXPECT_EQ(CaptureTrace(site, "x > 0\n", &result), "x > 0\na(12): f\n");
    EXPECT_EQ(gDisplayCalls, 1);
    EXPECT_EQ(gDisplayTitle, "Alert");
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(site.IsTracing());

    gDisplayResult = 2;  // "do not show again"
    // The answer 2 takes effect after the message: the text has been handled and the result
    // returned, and only then is the site found switched off.
    CaptureTrace(site, "again", &result);
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(site.IsTracing());

    // Starts as a non-null pointer so that the clearing is visible. The query returns the built-in
    // dialog function even though another one is installed at this point.
    void* ctx = &result;
    EXPECT_EQ(GetDefaultDisplayTraceDialogFunc(ctx), &DisplayTraceDialog);
    EXPECT_EQ(ctx, nullptr);
    EXPECT_EQ(DisplayTraceDialog("t", "x", nullptr), 1);
    SetTraceDialogEnabled(true);
    EXPECT_TRUE(GetTraceDialogEnabled());
    // The built-in function gives the same answer, 1, after dialogs have been enabled.
    EXPECT_EQ(DisplayTraceDialog("t", "x", nullptr), 1);
}

// 2047 characters and the terminator take 2048 bytes. One character more and the message is
// dropped whole instead of being cut, and the call still returns 0.
TEST_F(TracingTest, FormattedMessagesUpTo2047Characters) {
    TraceHelper site(kTraceTypeTrace, "G", 0, Here());
    const std::string fits(2047, 'a');
    testing::internal::CaptureStdout();
    site.TraceFormatted("%s", fits.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), fits + "\n");

    const std::string tooLong(2048, 'b');
    testing::internal::CaptureStdout();
    EXPECT_EQ(site.TraceFormatted("%s", tooLong.c_str()), 0);
    // A null format is treated like an overlong message: nothing is printed and 0 is returned.
    EXPECT_EQ(site.TraceFormatted(nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(TracingTest, NestedMessageOfTheWritingThreadIsDropped) {
    // The display function is a lambda that must convert to a plain function pointer, so it cannot
    // capture; static variables carry the inner site in and the result out.
    static TraceHelper* sInner = nullptr;
    // Starts at -1, so the 0 checked below proves that the nested call was made and returned.
    static int sInnerResult = -1;
    TraceHelper inner(kTraceTypeTrace, "G", 0, Here());
    sInner = &inner;
    // The dialog runs while the outer message is still being handled, so a trace from inside it
    // re-enters the tracer on the same thread. That message is dropped rather than waiting for a
    // write that cannot finish until the dialog returns.
    SetDisplayTraceDialogFunc(
        [](const char*, const char*, void*) -> int {
            sInnerResult = sInner->Trace("nested");
            return 1;
        },
        nullptr);
    TraceHelper outer(kTraceTypeAssert, nullptr, 0, Here());
    EXPECT_EQ(CaptureTrace(outer, "outer"), "outer\na(12): f\n");
    EXPECT_EQ(sInnerResult, 0);
    EXPECT_EQ(CaptureTrace(inner, "later"), "later\n");  // the busy flag was cleared
}

TEST_F(TraceTest, FilterIsAskedOncePerInvalidation) {
    RecordingTracer tracer;
    SetTracer(&tracer);
    EXPECT_EQ(GetTracer(), &tracer);
    // Installing the tracer takes exactly one reference.
    EXPECT_EQ(tracer.mnRefs, 1);
    TraceHelper site(kTraceTypeTrace, "G", 30, Here());
    EXPECT_TRUE(site.IsTracing());
    EXPECT_TRUE(site.IsTracing());
    // Two queries of the site cost one question to the filter.
    EXPECT_EQ(tracer.mnFilterQueries, 1);

    // The changed answer stays unseen until something invalidates the cached one; switching the
    // site off and on does not.
    tracer.mbFiltered = true;
    site.SetEnabled(false);  // leaves the cache alone
    site.SetEnabled(true);
    EXPECT_TRUE(site.IsTracing());
    EXPECT_EQ(tracer.mnFilterQueries, 1);
    // A new group or level could change the filter's answer, so this discards the cached one.
    site.SetGroupNameAndLevel("H", 10);
    EXPECT_FALSE(site.IsTracing());
    EXPECT_EQ(tracer.mnFilterQueries, 2);

    tracer.mbFiltered = false;
    GetTraceHelperTable()->UpdateTracer();  // every site asks again
    EXPECT_TRUE(site.IsTracing());
    EXPECT_EQ(tracer.mnFilterQueries, 3);

    // This switch is separate from the filter: the filter would let the site through, yet it is
    // silent until enabled again.
    GetTraceHelperTable()->SetAllEnabled(false);
    EXPECT_FALSE(site.IsTracing());
    GetTraceHelperTable()->SetAllEnabled(true);
    EXPECT_EQ(site.TraceFormatted("n=%d", 4), 0);
    EXPECT_EQ(site.Trace("plain"), 0);
    EXPECT_EQ(tracer.mTexts, (std::vector<std::string>{"n=4", "plain"}));

    // Gives back the reference and clears the site's tracer, which has to happen before the local
    // tracer goes out of scope.
    SetTracer(nullptr);
    EXPECT_EQ(tracer.mnRefs, 0);
    EXPECT_FALSE(site.IsTracing());
    EXPECT_EQ(site.Trace("gone"), 0);
    EXPECT_EQ(tracer.mTexts.size(), 2u);
}

TEST_F(TraceTest, SitesUnregisterWhenDestroyed) {
    RecordingTracer tracer;
    SetTracer(&tracer);
    {
        TraceHelper a(kTraceTypeTrace, "A", 0, Here());
        TraceHelper b(kTraceTypeTrace, "B", 0, Here());
    }
    // Nothing left that the table would touch: handing out another tracer reaches no dead site (ASan checks).
    RecordingTracer second;
    // Installing a tracer makes the table visit its registered sites, so a or b left in the list
    // would be touched after its destruction.
    SetTracer(&second);
    TraceHelper c(kTraceTypeTrace, "C", 0, Here());
    c.Trace("c");
    EXPECT_EQ(second.mTexts, (std::vector<std::string>{"c"}));
    SetTracer(nullptr);
}

TEST_F(TraceTest, ServerFaceIsFoundThroughTheTracer) {
    struct FakeServer : IServer, RecordingTracer {
        // One override serves both base classes, so references taken through either face go into a
        // single count.
        int AddRef() override { return RecordingTracer::AddRef(); }
        int Release() override { return RecordingTracer::Release(); }
        void* AsInterface(InterfaceId iid) override {
            // The caller turns the untyped pointer straight back into an IServer pointer, so the
            // conversion to that base must happen before the type is lost. With two bases, the
            // address of the other one would be wrong.
            if (iid == IServer::kIID) return static_cast<IServer*>(this);
            return RecordingTracer::AsInterface(iid);
        }
        ITracer* AsTracer() override { return this; }
        void Init() override {}
        void UpdateLogFilters() override {}
        void SetAllEnabled(bool) override {}
        bool AddLogReporter(ILogReporter*, bool) override { return true; }
        bool RemoveLogReporter(ILogReporter*) override { return false; }
        void RemoveAllLogReporters() override {}
        unsigned EnumerateLogReporters(ILogReporter**, unsigned) override { return 0; }
        bool GetLogReporter(const char*, ILogReporter** pp, int) override {
            *pp = nullptr;
            return false;
        }
        bool SetOutputLevel(const char*, const char*, int, int) override { return false; }
        void SetDefaultFilter(ILogFilter*) override {}
        void SetDefaultFormatter(ILogFormatter*) override {}
    } server;
    // Installing a server also makes it the current tracer, so sites reach it without a separate
    // SetTracer call.
    SetServer(&server);
    EXPECT_EQ(GetServer(), static_cast<IServer*>(&server));
    TraceHelper site(kTraceTypeTrace, "G", 0, Here());
    site.Trace("to the server");
    EXPECT_EQ(server.mTexts, (std::vector<std::string>{"to the server"}));
    SetServer(nullptr);
    // An empty holder makes a default tracer again on the next query.
    EXPECT_EQ(GetServer(), nullptr);
    EXPECT_NE(GetTracer(), nullptr);
}

TEST_F(TracingTest, LinesOfDifferentThreadsNeverInterleave) {
    TraceHelper site(kTraceTypeTrace, "G", 0, Here());
    const std::string line(300, 'x');
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) site.TraceFormatted("%d%s", t, line.c_str());
        });
    }
    for (auto& th : threads) th.join();
    std::istringstream out(testing::internal::GetCapturedStdout());
    std::string got;
    int lines = 0;
    while (std::getline(out, got)) {
        ++lines;
        // One digit and 300 letters make 301 characters; a broken or merged line would have
        // another length. The test stops here on failure, before the line is taken apart.
        ASSERT_EQ(got.size(), 301u);
        EXPECT_EQ(got.substr(1), line);
    }
    EXPECT_EQ(lines, 200);
}

TEST_F(TracingTest, TemporarySitesOnePerLocation) {
    {
        TempTraceHelperMap map;
        // The map keeps one site per file text and line number. The function name is not part of
        // the key.
        TraceHelper* a = map.ReserveHelper(kTraceTypeTrace, "G", 0, Here("file.cpp", 10, "f"));
        ASSERT_NE(a, nullptr);
        // Same file text (another pointer) and line, another function: the same site.
        std::string sameFile = "file.cpp";
        EXPECT_EQ(map.ReserveHelper(kTraceTypeTrace, "G", 0, Here(sameFile.c_str(), 10, "g")), a);
        TraceHelper* b = map.ReserveHelper(kTraceTypeTrace, "G", 0, Here("file.cpp", 11, "f"));
        EXPECT_NE(b, a);
        EXPECT_TRUE(a->IsTracing());
        EXPECT_EQ(CaptureTrace(*a, "temp"), "temp\n");
        // After the release the map gives out no more sites, not even for a location it already
        // knew.
        map.ReleaseHelpers();
        EXPECT_EQ(map.ReserveHelper(kTraceTypeTrace, "G", 0, Here("file.cpp", 10, "f")), nullptr);
    }
    // Comes after the block so that the map is already destroyed when the live allocations are
    // counted.
    Shutdown();
    EXPECT_EQ(mAllocator.LiveCount(), 0u);  // the sites and the map's memory went back

    TempTraceHelperMap late;
    EXPECT_EQ(late.ReserveHelper(kTraceTypeTrace, "G", 0, Here()), nullptr);  // no table after shut-down
}

TEST(TraceLocationHash, IsFnv1OfTheFileTimesTheLine) {
    ReportingLocationHash hash;
    // Published FNV-1 32-bit check values: "" -> 0x811c9dc5, "a" -> 0x050c5d7e, "foobar" -> 0x31f0b262.
    EXPECT_EQ(hash(Here("a", 1, "f")), 0x050c5d7eu);
    EXPECT_EQ(hash(Here("a", 3, "f")), static_cast<uint32_t>(0x050c5d7eu * 3u));
    EXPECT_EQ(hash(Here("foobar", 1, "f")), 0x31f0b262u);
    EXPECT_EQ(hash(Here("", 2, "f")), static_cast<uint32_t>(0x811c9dc5u * 2u));
    ReportingLocationEqual equal;
    // Equality ignores the function just as the hash does, so equal locations always have equal
    // hashes. File names are compared with regard to case.
    EXPECT_TRUE(equal(Here("a", 1, "f"), Here("a", 1, "g")));
    EXPECT_FALSE(equal(Here("a", 1, "f"), Here("A", 1, "f")));
    EXPECT_FALSE(equal(Here("a", 1, "f"), Here("a", 2, "f")));
}

TEST_F(TracingTest, TableCopyAndAllocatorSwitchKeepTheSites) {
    // The cast relies on the current table being the default kind, which is what the query
    // creates.
    TraceHelperTable* table = static_cast<TraceHelperTable*>(GetTraceHelperTable());
    ASSERT_NE(table, nullptr);
    TraceHelper a(kTraceTypeTrace, "A", 0, Here());
    TraceHelper b(kTraceTypeTrace, "B", 0, Here());

    static QvTest::RecordingAllocator* other = new QvTest::RecordingAllocator;  // outlives the table
    table->SetAllocator(other);
    EXPECT_EQ(table->GetAllocator(), other);
    EXPECT_EQ(other->LiveCount(), 1u);  // the list moved over

    // The copy shares the sites and the allocator; a tracer handed to it reaches both sites.
    RecordingTracer tracer;
    AutoRefCount<ITraceHelperTable> copy(new TraceHelperTable(*table));
    EXPECT_EQ(static_cast<TraceHelperTable*>(copy.get())->GetAllocator(), other);
    // This form hands the given tracer to the table's sites; the form without an argument, used
    // below, hands them the current one.
    copy->UpdateTracer(&tracer);
    a.Trace("a");
    b.Trace("b");
    EXPECT_EQ(tracer.mTexts, (std::vector<std::string>{"a", "b"}));
    copy = nullptr;  // its destructor hands the sites a null tracer
    EXPECT_EQ(a.Trace("gone"), 0);
    // The sites were left without a tracer by the copy, although the original table never changed,
    // so they have to be supplied again.
    table->UpdateTracer();  // the current table gives them back the default tracer
    EXPECT_TRUE(a.IsTracing());
}
