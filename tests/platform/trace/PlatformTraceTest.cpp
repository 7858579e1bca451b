/*
 * Tests how InitTraceSystem gives a trace server and its "AppDebugger" reporter the platform
 * formatter, and how that formatter lays out a record. Some tests install a fake server and
 * reporter that count references and keep the output as text; the last one uses a real Server with
 * its own allocator. The current server is global state, so a test that sets one puts null back
 * before its objects go out of scope. The allocators log the name of each request, which shows
 * whether a formatter was made and where.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/LogFormatter.h"
#include "platform/core/PlatformTrace.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/trace/LogInterfaces.h"
#include "runtime/trace/LogReporter.h"
#include "runtime/trace/Server.h"

using namespace Qel::Trace;
using Qel::Vimble::InitTraceSystem;
using Qel::Vimble::LogFormatter;
using Qel::Vimble::ShutdownTraceSystem;

namespace {

// Logs the name of each request, including those it refuses, and keeps a list of blocks not yet
// freed. An empty mBlocks therefore means that everything handed out has come back.
class TagAllocator : public Qel::Allocator::ICoreAllocator {
public:
    // Forwards with alignment 16 and offset 0, so both forms are logged and can be made to fail.
    void* Alloc(size_t size, const char* name, unsigned flags) override { return Alloc(size, name, flags, 16, 0); }
    void* Alloc(size_t size, const char* name, unsigned, unsigned, unsigned offset) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mNames.push_back(name ? name : "");
        if (mbFail) return nullptr;
        // (p + offset) 16-byte aligned, whatever offset the caller asks for.
        char* raw = static_cast<char*>(std::aligned_alloc(16, (size + 32 + 15) & ~size_t(15)));
        // With offset 8 the block moves up by 8, so p + 8 is a multiple of 16; with offset 0 or 16
        // p is raw itself. The 32 extra bytes leave room for a shift of at most 15. The size is
        // rounded up because aligned_alloc expects a multiple of the alignment: 40 bytes become
        // 80.
        char* p = raw + (16 - offset % 16) % 16;
        // std::free needs the address aligned_alloc returned, which may lie below p, so both are
        // kept.
        mBlocks.push_back({p, raw});
        return p;
    }
    void Free(void* p, size_t) override {
        std::lock_guard<std::mutex> lock(mMutex);
        // Looks the block up by the address handed out; a pointer that is not in the list is
        // ignored.
        for (auto it = mBlocks.begin(); it != mBlocks.end(); ++it) {
            if (it->first == p) {
                std::free(it->second);
                mBlocks.erase(it);
                return;
            }
        }
    }
    std::mutex mMutex;
    std::vector<std::string> mNames;
    std::vector<std::pair<void*, char*>> mBlocks;
    bool mbFail = false;
};

// Never destroyed: the trace package may hold its objects until exit.
TagAllocator& Allocator() {
    static TagAllocator* a = new TagAllocator;
    return *a;
}

class FakeReporter : public ILogReporter {
public:
    // Only counts: the object lives on a test's stack, so reaching 0 destroys nothing.
    int AddRef() override { return ++mnRefs; }
    int Release() override { return --mnRefs; }
    void* AsInterface(InterfaceId iid) override {
        return iid == ILogReporter::kIID || iid == IUnknown32::kIID ? this : nullptr;
    }
    bool IsFiltered(const TraceHelper&) override { return false; }
    bool IsFiltered(const LogRecord&) override { return false; }
    int Report(const LogRecord& record) override {
        // Uses the installed formatter if there is one and otherwise adds the bare message, so
        // mOut shows which layout was in force.
        mOut += mpFormatter ? mpFormatter->FormatRecord(record) : record.GetMessageText();
        return 0;
    }
    const char* GetName() const override { return "AppDebugger"; }
    void SetName(const char*) override {}
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    void SetFilter(ILogFilter*) override {}
    ILogFilter* GetFilter() override { return nullptr; }
    void SetFormatter(ILogFormatter* p) override { mpFormatter = p; }
    ILogFormatter* GetFormatter() override { return mpFormatter; }

    int mnRefs = 1;  // the server's own reference
    // Holds a reference, so the formatter stays alive until this is replaced or cleared.
    AutoRefCount<ILogFormatter> mpFormatter;
    std::string mOut;
};

// Just enough of a server: a tracer face that hands records to its one reporter, and the look-up.
class FakeServer : public IServer, public ITracer {
public:
    int AddRef() override { return ++mnRefs; }
    int Release() override { return --mnRefs; }
    void* AsInterface(InterfaceId iid) override {
        // The two bases lie at different addresses inside the object and the result is an untyped
        // pointer, so each id needs the cast to its own base. The common IUnknown32 is answered
        // with the server side.
        if (iid == IServer::kIID || iid == IUnknown32::kIID) return static_cast<IServer*>(this);
        if (iid == ITracer::kIID) return static_cast<ITracer*>(this);
        return nullptr;
    }
    ITracer* AsTracer() override { return this; }
    void Init() override {}
    void UpdateLogFilters() override {}
    void SetAllEnabled(bool) override {}
    bool AddLogReporter(ILogReporter*, bool) override { return true; }
    bool RemoveLogReporter(ILogReporter*) override { return false; }
    void RemoveAllLogReporters() override {}
    unsigned EnumerateLogReporters(ILogReporter**, unsigned) override { return 0; }
    bool GetLogReporter(const char* name, ILogReporter** pp, int index) override {
        *pp = nullptr;
        // There is one reporter, so only index 0 can match, and its name is compared without
        // regard to case. The output was set to null first, so a failed look-up never leaves an
        // old pointer in it.
        if (!mpReporter || index != 0 || strcasecmp(name, mpReporter->GetName()) != 0) return false;
        // The caller receives this reference and has to release it; a test checks that the count
        // is back at 1 after InitTraceSystem.
        mpReporter->AddRef();
        *pp = mpReporter;
        return true;
    }
    bool SetOutputLevel(const char*, const char*, int, int) override { return false; }
    void SetDefaultFilter(ILogFilter*) override {}
    void SetDefaultFormatter(ILogFormatter* p) override {
        // Counting the calls lets a test tell a repeated set from none, even when the formatter is
        // the same.
        ++mnDefaultFormatterSets;
        mDefaultFormatter = p;
    }
    int Trace(const TraceHelper& helper, const char* text) override {
        LogRecord record;
        record.SetTraceHelper(helper);
        record.SetRecordInfo(0, text, "Info");
        // Passes the record straight to the reporter without filtering; with no reporter it is
        // dropped and 0 returned.
        return mpReporter ? mpReporter->Report(record) : 0;
    }
    int TraceV(const TraceHelper& helper, const char* format, va_list args) override {
        char buffer[512];
        // Text beyond 511 characters is cut here, before it reaches Trace.
        vsnprintf(buffer, sizeof(buffer), format, args);
        return Trace(helper, buffer);
    }
    bool IsFiltered(const TraceHelper&) override { return false; }

    int mnRefs = 1;
    // Not owned. While it is null, looking up a reporter fails.
    FakeReporter* mpReporter = nullptr;
    int mnDefaultFormatterSets = 0;
    AutoRefCount<ILogFormatter> mDefaultFormatter;
};

class PlatformTraceTest : public ::testing::Test {
protected:
    // Uses the allocator that is never destroyed, so an object the trace package keeps past a test
    // can still be freed through it.
    void SetUp() override { SetAllocator(&Allocator()); }
};

std::string Format(ILogFormatter& f, const char* group, int level, const char* text) {
    // The location is the same for all records made here, which is why the expected location line
    // reads "io(7): save" throughout.
    TraceHelper site(kTraceTypeTrace, group, level, ReportingLocation("io", 7, "save"));
    LogRecord record;
    record.SetTraceHelper(site);
    record.SetRecordInfo(0, text, "Info");
    return f.FormatRecord(record);
}

}  // namespace

TEST_F(PlatformTraceTest, WithoutAServerNothingIsInstalled) {
    ASSERT_EQ(GetServer(), nullptr);  // the start-up hook's query: table and default tracer
    // Notes the number of requests so far; without a server, neither call below may add one.
    const size_t made = Allocator().mNames.size();
    InitTraceSystem();
    InitTraceSystem();
    EXPECT_EQ(Allocator().mNames.size(), made);
    EXPECT_NE(GetTracer(), nullptr);
    ShutdownTraceSystem();
    EXPECT_EQ(GetTracer(), nullptr);
    // After the shutdown no block from the shared allocator is still held.
    EXPECT_TRUE(Allocator().mBlocks.empty());
}

TEST_F(PlatformTraceTest, EquipsTheServerAndItsDebuggerReporterOnce) {
    FakeReporter reporter;
    FakeServer server;
    server.mpReporter = &reporter;
    SetServer(&server);
    ASSERT_EQ(GetServer(), &server);

    InitTraceSystem();
    ASSERT_NE(reporter.GetFormatter(), nullptr);
    EXPECT_NE(dynamic_cast<LogFormatter*>(reporter.GetFormatter()), nullptr);
    // One formatter object serves both as the server's default and in the reporter.
    EXPECT_EQ(server.mDefaultFormatter.get(), reporter.GetFormatter());
    EXPECT_STREQ(reporter.GetFormatter()->GetName(), "QelmCore/LogFormatter");
    // The platform formatter also answers to the simple formatter's interface id.
    EXPECT_NE(reporter.GetFormatter()->AsInterface(LogFormatterSimple::kIID), nullptr);
    EXPECT_EQ(reporter.mnRefs, 1);  // the look-up's reference was given back
    EXPECT_EQ(Allocator().mNames.back(), "QelmCore::LogFormatter::formatter");

    TraceHelper site(kTraceTypeTrace, "Net", 0, ReportingLocation("io", 7, "save"));
    // Goes through the server set above to FakeServer::Trace and on to the reporter, whose
    // formatter puts the group in front.
    site.Trace("connected\n");
    EXPECT_EQ(reporter.mOut, "[Net] connected\n");

    ILogFormatter* installed = reporter.GetFormatter();
    InitTraceSystem();  // done already: nothing changes
    EXPECT_EQ(server.mnDefaultFormatterSets, 1);
    EXPECT_EQ(reporter.GetFormatter(), installed);

    // The global lets go of the fake server first; then both references to the formatter are
    // dropped while the fakes still exist.
    SetServer(nullptr);
    reporter.SetFormatter(nullptr);
    server.mDefaultFormatter = nullptr;
}

TEST_F(PlatformTraceTest, ServerWithoutTheReporterStillGetsTheDefaultFormatter) {
    // With no reporter set, the look-up of "AppDebugger" fails, yet the default formatter must
    // still be installed.
    FakeServer server;
    SetServer(&server);
    InitTraceSystem();
    EXPECT_EQ(server.mnDefaultFormatterSets, 1);
    EXPECT_NE(dynamic_cast<LogFormatter*>(server.mDefaultFormatter.get()), nullptr);
    // The set-up counts as done although no reporter was found, so the default is not set again.
    InitTraceSystem();
    EXPECT_EQ(server.mnDefaultFormatterSets, 1);
    SetServer(nullptr);
    server.mDefaultFormatter = nullptr;
}

TEST_F(PlatformTraceTest, FailedFormatterAllocationLeavesTheServerAndRetriesLater) {
    FakeServer server;
    SetServer(&server);
    // The allocator is shared and outlives this test, so the switch has to be turned off again or
    // later tests would get null too.
    Allocator().mbFail = true;
    InitTraceSystem();
    EXPECT_EQ(server.mnDefaultFormatterSets, 0);
    Allocator().mbFail = false;
    InitTraceSystem();  // the flag stayed clear
    EXPECT_EQ(server.mnDefaultFormatterSets, 1);
    SetServer(nullptr);
    server.mDefaultFormatter = nullptr;
}

TEST_F(PlatformTraceTest, FormatterLayout) {
    ASSERT_NE(GetTracer(), nullptr);
    AutoRefCount<ILogFormatter> f(new (GetAllocator(), "Test") LogFormatter("QelmCore/LogFormatter"));
    // The group stands in brackets before the message, followed by a blank unless the message
    // opens with a bracket of its own, so "[retry] connected" becomes "[Net][retry] connected".
    // From level 100 on, the message's line is ended if it is not already, and a location line
    // follows: "connected" at 150 and "connected\n" at 100 come out alike.
    struct Case {
        const char* group;
        int level;
        const char* text;
        const char* expected;
    } cases[] = {
        {"Net", 25, "connected", "[Net] connected"},  // no line feed below level 100
        {"Net", 25, "[retry] connected", "[Net][retry] connected"},
        {"Net", 99, "up\n", "[Net] up\n"},
        {nullptr, 25, "plain", "plain"},  // "<Unknown>": the message alone
        {nullptr, 25, "[tag] plain", "[tag] plain"},
        {"<unknown>", 25, "x", "[<unknown>] x"},  // the comparison keeps case
        {"Net", 150, "connected", "[Net] connected\nio(7): save\n"},
        {"Net", 100, "connected\n", "[Net] connected\nio(7): save\n"},
        {nullptr, 150, "", "\nio(7): save\n"},
        {"Net", 150, "", "[Net] \nio(7): save\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(*f, c.group, c.level, c.text), c.expected) << c.text;
    }
    // A long message is not cut.
    const std::string longText(5000, 'z');
    EXPECT_EQ(Format(*f, "G", 25, longText.c_str()), "[G] " + longText);

    // Its copy is a plain simple formatter of the same name.
    AutoRefCount<ILogFormatter> copy(f->Clone());
    // Clone returns the simple type, so the cast to the platform formatter gives null.
    EXPECT_EQ(dynamic_cast<LogFormatter*>(copy.get()), nullptr);
    EXPECT_STREQ(copy->GetName(), "QelmCore/LogFormatter");
    // The copy has lost the platform layout: it leaves out the group and ends the line even below
    // level 100.
    EXPECT_EQ(Format(*copy, "Net", 25, "up"), "up\n");
}

TEST(LogFormatterSimpleLayout, LocationFromLevel100) {
    AutoRefCount<ILogFormatter> f(new LogFormatterSimple("S"));
    // The simple layout adds a line end at any of the levels tried here; level 100 is the first to
    // bring the location line.
    EXPECT_EQ(Format(*f, "Net", 99, "Disk full"), "Disk full\n");
    EXPECT_EQ(Format(*f, "Net", 150, "Disk full"), "Disk full\nio(7): save\n");
    EXPECT_EQ(Format(*f, "Net", 100, ""), "\nio(7): save\n");
}

// A real server: its "AppDebugger" prints in the platform layout, and the formatter comes from the server's
// own allocator.
TEST(PlatformTraceWithServer, AppDebuggerPrintsThePlatformLayout) {
    // Declared outside the block so that it outlives the server and can take its memory back.
    TagAllocator serverAllocator;
    SetAllocator(&Allocator());
    {
        AutoRefCount<Server> server(new (&serverAllocator) Server(&serverAllocator));
        server->Init();
        SetServer(server);
        InitTraceSystem();

        AutoRefCount<ILogReporter> debugger;
        ASSERT_TRUE(server->GetLogReporter("AppDebugger", debugger.AsPPTypeParam()));
        EXPECT_NE(dynamic_cast<LogFormatter*>(debugger->GetFormatter()), nullptr);
        EXPECT_EQ(ZoneObject::GetAllocatorOf(dynamic_cast<LogFormatter*>(debugger->GetFormatter())), &serverAllocator);
        EXPECT_EQ(serverAllocator.mNames.back(), "QelmCore::LogFormatter::formatter");

        TraceHelper site(kTraceTypeTrace, "Net", 150, ReportingLocation("io", 7, "save"));
        // Capturing begins just before the trace call, so other output does not get into the
        // comparison.
        testing::internal::CaptureStdout();
        site.Trace("connected");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Net] connected\nio(7): save\n");

        // Reporters added later get copies of the default: plain simple formatters of its name.
        auto* later = new LogReporterDebugger("Later");
        server->AddLogReporter(later);
        // The copy bears the new reporter's own name, "Later", and not the name of the default
        // formatter it was made from.
        EXPECT_STREQ(later->GetFormatter()->GetName(), "Later");
        EXPECT_EQ(dynamic_cast<LogFormatter*>(later->GetFormatter()), nullptr);
        // Clears the global before the block ends, so it no longer refers to the server when the
        // local reference is released.
        SetServer(nullptr);
    }
    ShutdownTraceSystem();
    EXPECT_EQ(GetTracer(), nullptr);
    // Holds only once the server and the formatter made from its allocator are gone, so a leftover
    // reference to either would show up here.
    EXPECT_TRUE(serverAllocator.mBlocks.empty());
}
