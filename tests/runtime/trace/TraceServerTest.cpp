// The trace server, its group-level filter, formatters and reporters.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/trace/LogFilterGroupLevels.h"
#include "runtime/trace/LogFormatterFancy.h"
#include "runtime/trace/LogReporter.h"
#include "runtime/trace/Server.h"
#include "tests/support/LogCapture.h"

using namespace Qel::Trace;

namespace {

// Keeps what it is given and reports every record of every site.
class CollectingReporter : public LogReporter {
public:
    // The default mask takes in both the print and the dialog output, so plain trace sites and
    // assertions both get past the mask test.
    explicit CollectingReporter(const char* name, uint32_t mask = kOutputPrint | kOutputDialog)
        : LogReporter(name), mnMask(mask) {}
    // True means the record is dropped. The mask is tested first, and the base class, with its
    // enabled flag, filter and formatter, is asked only about records that pass it.
    bool IsFiltered(const LogRecord& record) override {
        return !HasOutput(record.GetTraceHelper(), mnMask) || LogReporter::IsFiltered(record);
    }
    // The same decision for a site alone, before any record exists. It has to agree with the
    // overload above, or a site could be refused although its records would be reported.
    bool IsFiltered(const TraceHelper& helper) override {
        return !HasOutput(&helper, mnMask) || LogReporter::IsFiltered(helper);
    }
    // Text and number are stored before the nested trace, so the outer record is kept whatever the
    // nested call does. The nested call goes back into the server that is running this Report, so
    // it would recurse without end if the server did not drop it. The returned value comes back to
    // the test as the result of Trace.
    int Report(const LogRecord& record) override {
        mTexts.push_back(Format(record));
        mNumbers.push_back(record.GetRecordNumber());
        if (mpNested) mNestedResult = mpNested->Trace(*mpNestedSite, "nested");
        return mnResult;
    }
    uint32_t mnMask;
    int mnResult = 0;
    std::vector<std::string> mTexts;
    std::vector<int> mNumbers;
    // Not owned. Set it together with mpNestedSite, because Report dereferences the site as soon
    // as this pointer is non-null.
    Server* mpNested = nullptr;
    const TraceHelper* mpNestedSite = nullptr;
    // Starts at -1 so that a nested call that was made and dropped, which gives 0, differs from
    // one that never ran.
    int mNestedResult = -1;
};

struct ServerFixture : ::testing::Test {
    AutoRefCount<Server> server{new Server};
    // Level 40 lies in the Info range, above the default filter level of 1 and below the 60 that
    // one test sets for the group "Net".
    TraceHelper site{kTraceTypeTrace, "Net", 40, ReportingLocation("io", 7, "save")};

    // A reporter with a plain filter and formatter, added to the server.
    CollectingReporter* Add(const char* name, bool beside = false) {
        // Ownership passes to the server through AddLogReporter. Tests use the returned pointer
        // without releasing it, so it is good as long as the server keeps the reporter.
        auto* r = new CollectingReporter(name);
        r->SetFilter(new LogFilterGroupLevels(name, nullptr));
        r->SetFormatter(new LogFormatterSimple(name));
        EXPECT_TRUE(server->AddLogReporter(r, beside));
        return r;
    }
    // Turns a variable argument list into the va_list that TraceV takes. The result is held in a
    // local so that va_end runs before the return.
    int TraceF(const char* format, ...) {
        va_list args;
        va_start(args, format);
        const int n = server->TraceV(site, format, args);
        va_end(args);
        return n;
    }
};

// Runs a formatter without a server or reporter. The site is a local that outlives the
// FormatRecord call, and the text is returned as a std::string, so nothing returned depends on the
// record or the site.
std::string Format(ILogFormatter& f, const char* group, int level, const char* text, const char* levelName = "Info") {
    TraceHelper site(kTraceTypeTrace, group, level, ReportingLocation("io", 7, "save"));
    LogRecord record;
    record.SetTraceHelper(site);
    record.SetRecordInfo(0, text, levelName);
    return f.FormatRecord(record);
}

}  // namespace

TEST(TraceServer, LevelNames) {
    // The upper bounds are inclusive: 25 is still Debug and 26 is Info, 50 is Info and 51 is Warn,
    // and so on. Negative levels count as Debug, and everything tested above 150 is Fatal.
    const std::pair<int, const char*> cases[] = {{-5, "Debug"},  {0, "Debug"},  {25, "Debug"}, {26, "Info"},
                                                 {50, "Info"},   {51, "Warn"},  {100, "Warn"}, {101, "Error"},
                                                 {150, "Error"}, {151, "Fatal"}};
    for (auto [level, name] : cases) EXPECT_STREQ(Server::GetLevelName(level), name) << level;
}

TEST_F(ServerFixture, RecordsAreNumberedAndNestedOnesDropped) {
    CollectingReporter* r = Add("A");
    r->mnResult = 4;
    EXPECT_EQ(server->Trace(site, "one"), 4);
    // A null message gives 0 and uses up no number: "two" below still gets number 1.
    EXPECT_EQ(server->Trace(site, nullptr), 0);
    r->mpNested = server.get();
    r->mpNestedSite = &site;
    EXPECT_EQ(server->Trace(site, "two"), 4);
    EXPECT_EQ(r->mNestedResult, 0);  // dropped while "two" was reported
    r->mpNested = nullptr;
    EXPECT_EQ(server->Trace(site, "three"), 4);
    // Neither the null message nor the nested one leaves a gap. "one", "two" and "three" hold 0, 1
    // and 2, and no "nested" text was stored.
    EXPECT_EQ(r->mNumbers, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(r->mTexts, (std::vector<std::string>{"one\n", "two\n", "three\n"}));
}

TEST_F(ServerFixture, FormattedMessagesAreNeverCut) {
    CollectingReporter* r = Add("A");
    // The lengths sit on both sides of the buffer sizes and only rise, so the expected capacity
    // does not depend on whether the buffer would ever shrink again.
    for (size_t length : {size_t(0), size_t(255), size_t(256), size_t(4095), size_t(4096), size_t(9000)}) {
        const std::string text(length, 'q');
        TraceF("%s", text.c_str());
        ASSERT_FALSE(r->mTexts.empty());
        EXPECT_EQ(r->mTexts.back(), text + "\n") << length;
        // The terminating zero needs a byte too: 4095 characters just fill 4096 bytes, 4096
        // characters need the doubled 8192, and 9000 need 16384.
        const uint32_t expected = length < 4096 ? 4096u : length < 8192 ? 8192u : 16384u;
        EXPECT_EQ(server->GetBufferCapacity(), expected) << length;
    }
    EXPECT_EQ(TraceF(nullptr), 0);
}

// The server never cuts a record, and neither does the debugger reporter that prints it through the log: a
// record of any length reaches the log whole, the location line after it included.
TEST_F(ServerFixture, TheDebuggerReporterPrintsARecordOfAnyLengthWhole) {
    auto* debugger = new LogReporterDebugger("AppDebugger");
    debugger->SetFilter(new LogFilterGroupLevels("AppDebugger", nullptr));
    debugger->SetFormatter(new LogFormatterSimple("AppDebugger"));
    ASSERT_TRUE(server->AddLogReporter(debugger));
    // Level 0 would not bring out the location line by itself; the assertion type does. Plain
    // trace sites get it from LogFormatterSimple at a high level such as 150.
    TraceHelper assertion(kTraceTypeAssert, "Net", 0, ReportingLocation("io", 7, "save"));
    // 4094 and 4095 characters lie at the edge of a 4096-byte buffer once the line feed and the
    // terminator are added, and 70000 goes past 64 KB.
    for (size_t length : {size_t(10), size_t(4094), size_t(4095), size_t(5000), size_t(70000)}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'r');
        // Made anew for each length, so the comparison sees the output of one record alone.
        qv_test::LogCapture log;
        server->Trace(assertion, text.c_str());
        EXPECT_EQ(log.text(), text + "\nio(7): save\n");
    }
}

TEST_F(ServerFixture, ReporterListByName) {
    CollectingReporter* a = Add("Out");
    EXPECT_TRUE(server->AddLogReporter(a));  // already there: nothing changes
    ILogReporter* list[4] = {};
    EXPECT_EQ(server->EnumerateLogReporters(list, 4), 1u);
    // EnumerateLogReporters hands out a reference with each pointer it writes, so every successful
    // call here is paired with a Release.
    list[0]->Release();

    CollectingReporter* b = Add("OUT");  // same name in another case: replaces a
    EXPECT_EQ(server->EnumerateLogReporters(list, 4), 1u);
    EXPECT_EQ(list[0], b);
    list[0]->Release();

    // Adding beside keeps the reporter of the same name, so the list now holds b at index 0 and c
    // at index 1 among the matches for "Out".
    CollectingReporter* c = Add("out", true);  // beside
    AutoRefCount<ILogReporter> found;
    EXPECT_TRUE(server->GetLogReporter("Out", found.AsPPTypeParam(), 1));
    EXPECT_EQ(found.get(), c);
    // An index past the last match fails and also clears the output pointer, so the reporter found
    // before does not linger in it.
    EXPECT_FALSE(server->GetLogReporter("Out", found.AsPPTypeParam(), 2));
    EXPECT_EQ(found.get(), nullptr);
    EXPECT_FALSE(server->GetLogReporter("None", found.AsPPTypeParam(), 0));
    // The return value is the number of entries written, not the number that exist: a null list
    // gives 0 and room for one gives 1, although two reporters are registered.
    EXPECT_EQ(server->EnumerateLogReporters(nullptr, 4), 0u);
    EXPECT_EQ(server->EnumerateLogReporters(list, 1), 1u);
    list[0]->Release();
    EXPECT_TRUE(server->RemoveLogReporter(c));
    EXPECT_FALSE(server->RemoveLogReporter(c));
}

TEST_F(ServerFixture, InitAddsTheStandardReportersWithCopiesOfTheDefaults) {
    server->Init();
    AutoRefCount<ILogReporter> debugger, dialog;
    ASSERT_TRUE(server->GetLogReporter("AppDebugger", debugger.AsPPTypeParam()));
    ASSERT_TRUE(server->GetLogReporter("AppAlertDialog", dialog.AsPPTypeParam()));
    EXPECT_NE(debugger->AsInterface(LogReporterDebugger::kIID), nullptr);
    EXPECT_NE(dialog->AsInterface(LogReporterDialog::kIID), nullptr);
    ASSERT_NE(debugger->GetFilter(), nullptr);
    EXPECT_STREQ(debugger->GetFilter()->GetName(), "AppDebugger");
    EXPECT_STREQ(debugger->GetFormatter()->GetName(), "AppDebugger");
    // Each reporter has a filter object of its own, so a level set on one does not leak into the
    // other.
    EXPECT_NE(debugger->GetFilter(), dialog->GetFilter());
    // A plain site goes to the debugger only, an assertion to both.
    TraceHelper assertion(kTraceTypeAssert, "Net", 0, ReportingLocation("io", 7, "save"));
    EXPECT_TRUE(debugger->IsFiltered(site) == false && dialog->IsFiltered(site));
    EXPECT_FALSE(debugger->IsFiltered(assertion));
    EXPECT_FALSE(dialog->IsFiltered(assertion));
    EXPECT_FALSE(server->IsFiltered(site));
    // The server refuses a site once no reporter wants it. The dialog already refuses this plain
    // site, so disabling the debugger reporter is enough to change the answer.
    debugger->SetEnabled(false);
    EXPECT_TRUE(server->IsFiltered(site));
}

TEST_F(ServerFixture, SetOutputLevelReachesTheGroupFilters) {
    CollectingReporter* a = Add("A");
    CollectingReporter* b = Add("B");
    // The casts hold because Add installs a LogFilterGroupLevels in every reporter it makes.
    auto* fa = static_cast<LogFilterGroupLevels*>(a->GetFilter());
    auto* fb = static_cast<LogFilterGroupLevels*>(b->GetFilter());
    // A null reporter name addresses every reporter. Group names are matched without regard to
    // case, as the two lookups below show.
    EXPECT_TRUE(server->SetOutputLevel(nullptr, "Net", 60));
    EXPECT_EQ(fa->GetGroupLevel("net"), 60);
    EXPECT_EQ(fb->GetGroupLevel("NET"), 60);
    EXPECT_TRUE(a->IsFiltered(site));  // level 40 under 60
    // "b" finds the reporter "B" alone, so the filter of "A" has no entry for Audio and answers
    // with its default level, 1.
    EXPECT_TRUE(server->SetOutputLevel("b", "Audio", 10));
    EXPECT_EQ(fb->GetGroupLevel("Audio"), 10);
    EXPECT_EQ(fa->GetGroupLevel("Audio"), 1);
    EXPECT_FALSE(server->SetOutputLevel("missing", "Net", 5));
    // Level 0 removes the group's entry instead of storing a zero: the lookup falls back to the
    // default of 1, and the Audio entry of "B" stays at 10.
    EXPECT_TRUE(server->SetOutputLevel(nullptr, "Net", 0));
    EXPECT_EQ(fa->GetGroupLevel("Net"), 1);
    EXPECT_EQ(fb->GetGroupLevel("Audio"), 10);
    EXPECT_TRUE(server->SetOutputLevel(nullptr, "", 0));  // every group goes; default levels stay
    EXPECT_EQ(fb->GetGroupList(nullptr, 0), 0u);
}

TEST(LogFilterGroupLevels, GroupsIgnoreCaseAndCopy) {
    AutoRefCount<LogFilterGroupLevels> f(new LogFilterGroupLevels("F", nullptr));
    f->AddGroupLevel("Net", 30);
    // Same group in another case: the level is replaced by 70, but the first spelling "Net" is the
    // one that GetGroupList returns.
    f->AddGroupLevel("net", 70);
    f->AddGroupLevel("Audio", 5);
    // A null group name sets the default level, which answers for unknown groups and for the empty
    // name.
    f->AddGroupLevel(nullptr, 20);
    EXPECT_EQ(f->GetGroupLevel("NET"), 70);
    EXPECT_EQ(f->GetGroupLevel("Other"), 20);
    EXPECT_EQ(f->GetGroupLevel(""), 20);
    const char* names[4] = {};
    // The names come back in alphabetical order, not in the order of adding: Audio was added last
    // and is listed first.
    ASSERT_EQ(f->GetGroupList(names, 4), 2u);
    EXPECT_STREQ(names[0], "Audio");
    EXPECT_STREQ(names[1], "Net");

    AutoRefCount<ILogFilter> copy(f->Clone());
    // c is a borrowed view of the object that copy keeps alive. AsInterface leads from the general
    // filter interface to the concrete type.
    auto* c = static_cast<LogFilterGroupLevels*>(copy->AsInterface(LogFilterGroupLevels::kIID));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->GetName(), "F");
    EXPECT_EQ(c->GetGroupLevel("net"), 70);
    EXPECT_EQ(c->GetDefaultLevel(), 20);

    EXPECT_TRUE(f->RemoveGroupLevel("NET"));
    EXPECT_FALSE(f->RemoveGroupLevel("Net"));
    // Null does not remove the default level, although AddGroupLevel takes null to set it; the
    // default is still 20 below.
    EXPECT_FALSE(f->RemoveGroupLevel(nullptr));
    // With no list to write to the result is 0, although Audio still has its entry.
    EXPECT_EQ(f->GetGroupList(nullptr, 0), 0u);
    EXPECT_EQ(f->GetDefaultLevel(), 20);
    f->Reset();
    EXPECT_EQ(f->GetDefaultLevel(), 1);
    EXPECT_EQ(c->GetGroupLevel("net"), 70);  // the copy is its own
    EXPECT_EQ(f->AsInterface(ILogFormatter::kIID), nullptr);
}

TEST(LogFormatters, Layouts) {
    AutoRefCount<ILogFormatter> simple(new LogFormatterSimple("S"));
    AutoRefCount<ILogFormatter> prefixed(new LogFormatterPrefixed("P", "\n"));
    // A null line ending adds nothing. One trailing line feed of the message is still taken off,
    // so "up\n\n" comes out as "[Net] up\n".
    AutoRefCount<ILogFormatter> bare(new LogFormatterPrefixed("P", nullptr));
    AutoRefCount<LogFormatterFancy> fancy(new LogFormatterFancy("F"));
    AutoRefCount<LogFormatterFancy> full(new LogFormatterFancy("F"));
    // With these flags the fancy formatter puts group and level name before the text and ends the
    // line with a line feed; without them a low-level message passes unchanged.
    full->SetFlags(LogFormatterFancy::kFlagGroupName | LogFormatterFancy::kFlagLevelName);
    struct Case {
        ILogFormatter* f;
        int level;
        const char* text;
        const char* expected;
    } cases[] = {
        {simple, 99, "Disk full", "Disk full\n"},
        {simple, 150, "Disk full", "Disk full\nio(7): save\n"},
        {prefixed, 40, "up\n", "[Net] up\n"},
        {prefixed, 150, "up", "[Net] up\n"},  // no location line
        {bare, 40, "up\n\n", "[Net] up\n"},   // only the last line feed goes
        {fancy, 50, "up", "up"},              // the message itself
        {fancy, 100, "up", "up\nio(7): save\n"},
        {full, 40, "up", "Net Info up\n"},
        {full, 40, "", "Net Info \n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(*c.f, "Net", c.level, c.text), c.expected) << c.text << c.level;

    // Lowers the level from which the location line is added, so the level 40 message below now
    // gets one.
    fancy->SetFileInfoLevel(30);
    EXPECT_EQ(Format(*fancy, "Net", 40, "up"), "up\nio(7): save\n");
    AutoRefCount<ILogFormatter> fancyCopy(fancy->Clone());
    EXPECT_EQ(static_cast<LogFormatterFancy*>(fancyCopy->AsInterface(LogFormatterFancy::kIID))->GetFileInfoLevel(), 30);
    // A copy of the prefixed formatter is a simple one.
    AutoRefCount<ILogFormatter> copy(prefixed->Clone());
    EXPECT_STREQ(copy->GetName(), "P");
    EXPECT_EQ(Format(*copy, "Net", 40, "up"), "up\n");
    // The prefixed formatter answers to the id of the simple one; the fancy formatter does not.
    EXPECT_NE(prefixed->AsInterface(LogFormatterSimple::kIID), nullptr);
    EXPECT_EQ(fancy->AsInterface(LogFormatterSimple::kIID), nullptr);
}

TEST(LogReporters, NamesMasksAndTitles) {
    AutoRefCount<LogReporterTitleBar> title(new LogReporterTitleBar("T"));
    title->SetFilter(new LogFilterGroupLevels(nullptr));
    title->SetFormatter(new LogFormatterSimple("x"));
    // Renaming the reporter also renames its filter and formatter, which are therefore attached
    // first.
    title->SetName("Net");
    EXPECT_STREQ(title->GetFilter()->GetName(), "Net");
    EXPECT_STREQ(title->GetFormatter()->GetName(), "Net");
    EXPECT_EQ(title->AsInterface(LogReporterDebugger::kIID), nullptr);
    EXPECT_NE(title->AsInterface(ILogReporter::kIID), nullptr);

    TraceHelper site(kTraceTypeTrace, "Net", 40, ReportingLocation("io", 7, "save"));
    LogRecord record;
    record.SetTraceHelper(site);
    record.SetRecordInfo(0, "first\nsecond\nthird", "Info");
    EXPECT_FALSE(title->IsFiltered(record));
    title->Report(record);
    // The title takes the text up to the first line feed only.
    EXPECT_EQ(std::u16string(title->GetTitle()), u"first");
    const std::string longLine(500, 'w');
    record.SetRecordInfo(1, longLine.c_str(), "Info");
    title->Report(record);
    // The 500 characters are cut to the capacity less one, which leaves room for the terminating
    // zero.
    EXPECT_EQ(std::u16string(title->GetTitle()).size(), LogReporterTitleBar::kTitleCapacity - 1);

    title->SetEnabled(false);
    EXPECT_TRUE(title->IsFiltered(record));
    AutoRefCount<LogReporterDebugger> bare(new LogReporterDebugger("D"));
    EXPECT_TRUE(bare->IsFiltered(record));  // without a filter and formatter nothing goes out
}

TEST(LogReporters, DialogTitleFromTheLevelName) {
    struct Seen {
        std::string title, text;
    } seen;
    // The dialog function is set for the whole process, not for one reporter. The lambda captures
    // nothing so that it can convert to a plain function pointer, and it reaches the local through
    // the context argument.
    SetDisplayTraceDialogFunc(
        [](const char* title, const char* text, void* context) {
            static_cast<Seen*>(context)->title = title;
            static_cast<Seen*>(context)->text = text;
            return 2;
        },
        &seen);
    AutoRefCount<LogReporterDialog> dialog(new LogReporterDialog("D", 2));
    dialog->SetFilter(new LogFilterGroupLevels(nullptr));
    dialog->SetFormatter(new LogFormatterSimple("D"));
    TraceHelper site(kTraceTypeAssert, "Net", 0, ReportingLocation("io", 7, "save"));
    LogRecord record;
    record.SetTraceHelper(site);
    // Without a level name the title falls back to "Alert"; with one, as in the second report
    // below, the level name is the title.
    record.SetRecordInfo(0, "broken", nullptr);
    EXPECT_EQ(dialog->Report(record), 2);
    EXPECT_EQ(seen.title, "Alert");
    EXPECT_EQ(seen.text, "broken\nio(7): save\n");
    record.SetRecordInfo(0, "broken", "Error");
    dialog->Report(record);
    EXPECT_EQ(seen.title, "Error");
    // Puts the standard dialog back before seen goes out of scope, since the context points to it.
    // The checks above are EXPECTs, which carry on after a failure, so this line is still reached.
    SetDisplayTraceDialogFunc(DisplayTraceDialog, nullptr);
}

// Many threads tracing through one server: every accepted record has a number of its own, with no gaps.
TEST(TraceServer, ThreadsNumberEachAcceptedRecordOnce) {
    AutoRefCount<Server> server(new Server);
    auto* r = new CollectingReporter("A");
    r->SetFilter(new LogFilterGroupLevels(nullptr));
    r->SetFormatter(new LogFormatterSimple("A"));
    server->AddLogReporter(r);
    TraceHelper site(kTraceTypeTrace, "Net", 40, ReportingLocation("io", 7, "save"));
    std::vector<std::thread> threads;
    // Each thread makes 1000 server traces, on the odd values of i, and mixes in 1000 calls that
    // produce nothing. The reporter's vectors have no lock, so the test relies on the server
    // running Report for one thread at a time.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (i % 2)
                    server->Trace(site, "plain");
                else
                    site.TraceFormatted("%d", i);  // no tracer on the site: nothing
            }
        });
    }
    // The vectors may be read without a lock only after every thread has been joined.
    for (auto& t : threads) t.join();
    std::set<int> numbers(r->mNumbers.begin(), r->mNumbers.end());
    // Equal sizes mean that no number was given twice. The total is not compared with 8000, since
    // the test speaks only of accepted records.
    EXPECT_EQ(numbers.size(), r->mNumbers.size());
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(*numbers.begin(), 0);
    // With distinct numbers, a lowest of 0 and a highest of size minus one rule out gaps: three
    // records can only be 0, 1 and 2.
    EXPECT_EQ(*numbers.rbegin(), static_cast<int>(numbers.size()) - 1);
    LogRecord probe;
    server->Trace(site, "last");
    EXPECT_EQ(r->mNumbers.back(), static_cast<int>(numbers.size()));
}
