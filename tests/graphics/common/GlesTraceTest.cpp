// The call tracer's hooks with a counting fake error query, and the lines they hand to the trace facility.
#include <gtest/gtest.h>

#include <cstdarg>
#include <deque>
#include <string>
#include <vector>

#include "graphics/common/GlesTrace.h"
#include "runtime/trace/Trace.h"

namespace {

namespace G = Qel::Graphics;
using Qel::Trace::ITracer;
using Qel::Trace::TraceHelper;

// The driver's error queue, as a fake: the query hands out the pending codes in turn, then 0.
std::deque<uint32_t> gPending;
// Counts answers of 0 as well as real codes, so a drain of n pending errors shows up as n + 1.
int gQueries = 0;

// Each code is handed out once, as glGetError does. With 0x500 and 0x501 pending, three calls
// return 0x500, 0x501 and 0; that 0 is what lets a draining loop end.
uint32_t FakeGetError() {
    ++gQueries;
    if (gPending.empty()) return 0;
    const uint32_t error = gPending.front();
    gPending.pop_front();
    return error;
}

struct Line {
    std::string group;
    int level;
    std::string text;
};

class CapturingTracer : public ITracer {
public:
    // The count never destroys anything: the tracer is a member of the fixture, so reaching 0 in
    // Release has no effect beyond the number returned.
    int AddRef() override { return ++m_refs; }
    int Release() override { return --m_refs; }
    void* AsInterface(Qel::Trace::InterfaceId iid) override { return iid == ITracer::kIID ? this : nullptr; }
    int Trace(const TraceHelper& helper, const char* text) override {
        lines.push_back({helper.GetGroupName(), helper.GetLevel(), text});
        return 0;
    }
    // Text longer than 1023 characters is cut to fit the buffer. Going through Trace keeps the
    // recorded form the same for both entry points.
    int TraceV(const TraceHelper& helper, const char* format, va_list args) override {
        char text[1024];
        vsnprintf(text, sizeof(text), format, args);
        return Trace(helper, text);
    }
    bool IsFiltered(const TraceHelper&) override { return false; }

    std::vector<Line> lines;

private:
    int m_refs = 1;
};

class GlesTrace : public ::testing::Test {
protected:
    void SetUp() override {
        // Fetched before the replacement, since TearDown has to put the earlier tracer back.
        m_previous = Qel::Trace::GetTracer();
        Qel::Trace::SetTracer(&m_tracer);
        gPending.clear();
        gQueries = 0;
        // The error slot is global and outlives a test; popping it empties it.
        G::GlesPopError();
    }
    void TearDown() override {
        // Must happen before the fixture dies, or the global tracer pointer would still name the
        // destroyed m_tracer.
        Qel::Trace::SetTracer(m_previous);
        G::GlesSetLogLevel(0);
        G::GlesSetErrorLevel(0);
        G::GlesPopError();
    }

    // One traced call: both hooks around where the native call would be.
    static void TracedBindBuffer(G::GlesErrorQuery query, uint32_t target, uint32_t buffer) {
        G::GlesDebugPreNativeCall(true, query, G::GlesFn::glBindBuffer, target, buffer);
        G::GlesDebugPostNativeCall(true, query, G::GlesFn::glBindBuffer, target, buffer);
    }

    CapturingTracer m_tracer;
    Qel::Trace::AutoRefCount<ITracer> m_previous;
};

TEST_F(GlesTrace, HooksQueryAndStoreByTheSwitches) {
    const struct {
        const char* name;
        int errorLevel;
        bool withQuery;
        std::vector<uint32_t> pendingBefore;  // left over before the call
        std::vector<uint32_t> raised;         // raised by the call
        // Queries of both hooks together, not of one.
        int wantQueries;
        uint32_t wantSlot;
        std::vector<uint32_t> wantLeft;
    } cases[] = {
        // Both switches off: the pre-call hook does nothing, the post-call hook asks once and stores the answer.
        {"off, clean", 0, true, {}, {}, 1, 0, {}},
        {"off, leftover", 0, true, {0x500}, {}, 1, 0x500, {}},
        {"off, raised", 0, true, {}, {0x501, 0x502}, 1, 0x501, {0x502}},
        // No query: the slot keeps what it had (see below) and nothing is asked.
        {"no query", 1, false, {0x500}, {}, 0, 0xBEEF, {0x500}},
        // Three pending errors: three answers and the final 0 before the call, one answer after it.
        {"three pending", 1, true, {0x500, 0x501, 0x505}, {}, 5, 0, {}},
        // An error after the call is stored, then the queue is drained.
        {"raised", 1, true, {}, {0x502, 0x505}, 1 + 3, 0x502, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        G::GlesSetErrorLevel(c.errorLevel);
        // A marker that no case raises: if it is still in the slot afterwards, the hooks wrote
        // nothing, and a stored 0 can be told from an untouched slot.
        G::GlesPushError(0xBEEF);
        // Also drops what the case before left behind, such as the 0x502 of "off, raised".
        gPending.assign(c.pendingBefore.begin(), c.pendingBefore.end());
        gQueries = 0;
        G::GlesErrorQuery query = c.withQuery ? &FakeGetError : nullptr;
        G::GlesDebugPreNativeCall(true, query, G::GlesFn::glBindBuffer, 0x8892u, 3u);
        if (c.errorLevel && c.withQuery) {
            EXPECT_TRUE(gPending.empty());
        }
        // Added only after the pre-call hook has run, so the codes count as raised by the call. In
        // "raised" the first hook gets one 0, then the second gets 0x502, 0x505 and 0, which makes
        // 1 + 3.
        gPending.insert(gPending.end(), c.raised.begin(), c.raised.end());
        G::GlesDebugPostNativeCall(true, query, G::GlesFn::glBindBuffer, 0x8892u, 3u);
        EXPECT_EQ(gQueries, c.wantQueries);
        EXPECT_EQ(G::GlesPopError(), c.wantSlot);
        EXPECT_EQ(std::vector<uint32_t>(gPending.begin(), gPending.end()), c.wantLeft);
    }
}

TEST_F(GlesTrace, PreCallHookWithThreePendingErrorsQueriesFourTimes) {
    G::GlesSetErrorLevel(1);
    gPending = {0x500, 0x501, 0x502};
    // The first argument is false here, and the queue is drained all the same.
    G::GlesDebugPreNativeCall(false, &FakeGetError, G::GlesFn::glClear, 0x4000u);
    EXPECT_EQ(gQueries, 4);
}

TEST_F(GlesTrace, LastErrorSlotKeepsTheNewestCode) {
    G::GlesPushError(0x500);
    // The slot holds a single code, not a queue: 0x501 replaces 0x500, and the first pop leaves 0.
    G::GlesPushError(0x501);
    EXPECT_EQ(G::GlesPopError(), 0x501u);
    EXPECT_EQ(G::GlesPopError(), 0u);
    G::GlesSetLogLevel(2);
    G::GlesSetErrorLevel(3);
    EXPECT_EQ(G::GlesGetLogLevel(), 2);
    EXPECT_EQ(G::GlesGetErrorLevel(), 3);
}

TEST_F(GlesTrace, CallTextsGoToTheGraphicsGroup) {
    G::GlesSetLogLevel(3);
    // Both hooks run, yet one line is expected, so only one of them may write the call text.
    TracedBindBuffer(&FakeGetError, 0x8892, 3);
    ASSERT_EQ(m_tracer.lines.size(), 1u);
    EXPECT_EQ(m_tracer.lines[0].group, "Graphics");
    EXPECT_EQ(m_tracer.lines[0].text, "glBindBuffer(target=GL_ARRAY_BUFFER, buffer=3)");

    m_tracer.lines.clear();
    // The level picks the detail: 3 names the parameters, 2 gives bare values, 1 the function name
    // alone, and 0 writes nothing. Three calls therefore leave two lines.
    G::GlesSetLogLevel(2);
    G::GlesDebugPreNativeCall(true, &FakeGetError, G::GlesFn::glClear, 0x4000u);
    G::GlesSetLogLevel(1);
    G::GlesDebugPreNativeCall(true, &FakeGetError, G::GlesFn::glClear, 0x4000u);
    G::GlesSetLogLevel(0);
    G::GlesDebugPreNativeCall(true, &FakeGetError, G::GlesFn::glClear, 0x4000u);
    ASSERT_EQ(m_tracer.lines.size(), 2u);
    EXPECT_EQ(m_tracer.lines[0].text, "glClear(GL_COLOR_BUFFER_BIT)");
    EXPECT_EQ(m_tracer.lines[1].text, "glClear");
}

TEST_F(GlesTrace, LeftoverErrorsWarnAndRaisedErrorsReport) {
    G::GlesSetErrorLevel(1);
    // 0x1234 has no GL name and must come out as a hexadecimal number; each leftover code gets a
    // line of its own.
    gPending = {0x500, 0x1234};
    G::GlesDebugPreNativeCall(true, &FakeGetError, G::GlesFn::glBindBuffer, 0x8892u, 3u);
    gPending = {0x502};
    G::GlesDebugPostNativeCall(true, &FakeGetError, G::GlesFn::glBindBuffer, 0x8892u, 3u);
    ASSERT_EQ(m_tracer.lines.size(), 3u);
    EXPECT_EQ(m_tracer.lines[0].text, "[Warning] GL_INVALID_ENUM left over before glBindBuffer(GL_ARRAY_BUFFER, 3)");
    EXPECT_EQ(m_tracer.lines[1].text, "[Warning] ERROR(0x1234) left over before glBindBuffer(GL_ARRAY_BUFFER, 3)");
    EXPECT_EQ(m_tracer.lines[2].text, "[Error] GL_INVALID_OPERATION after glBindBuffer(GL_ARRAY_BUFFER, 3)");
    EXPECT_EQ(m_tracer.lines[0].group, "Graphics");
    EXPECT_EQ(m_tracer.lines[0].level, Qel::Trace::kLevelWarn);
    EXPECT_EQ(m_tracer.lines[2].level, Qel::Trace::kLevelError);
    // Only the code found after the call stays in the slot, not the two leftovers.
    EXPECT_EQ(G::GlesPopError(), 0x502u);
}

}  // namespace
