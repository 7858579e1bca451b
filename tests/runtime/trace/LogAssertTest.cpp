// The one log and the one assertion: the error prefix on every line, the sink hand-over, the cut of a long text,
// whole texts from many threads, and an assertion's line, handler and default abort.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "runtime/trace/Assert.h"
#include "runtime/trace/Log.h"
#include "tests/support/LogCapture.h"

namespace {

// The argument "A" goes to each format; those without a conversion simply ignore it.
TEST(Log, ErrorsPrefixEveryLineAndNotesStayAsTheyAre) {
    struct Case {
        const char* name;
        bool error;
        const char* format;
        const char* expected;
    } cases[] = {
        {"one line gets a newline", true, "disk %s full", "ERROR:  disk A full\n"},
        {"a given newline is kept, not doubled", true, "disk %s full\n", "ERROR:  disk A full\n"},
        {"every line is prefixed", true, "two:\n%s", "ERROR:  two:\nERROR:  A\n"},
        {"an empty error is still a line", true, "", "ERROR:  \n"},
        {"a note is as it is", false, "note %s", "note A\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the text of earlier cases out of the comparison.
        qv_test::LogCapture log;
        if (c.error)
            Qel::Log::Error(c.format, "A");
        else
            Qel::Log::Note(c.format, "A");
        EXPECT_EQ(log.text(), c.expected);
    }
}

TEST(Log, ACaptureTakesOverAndHandsBack) {
    // Captures nest: the inner one receives the text while it lives, and its end gives the log
    // back to the outer one.
    qv_test::LogCapture outer;
    {
        qv_test::LogCapture inner;
        Qel::Log::Error("inner");
        EXPECT_EQ(inner.errors(), std::vector<std::string>{"ERROR:  inner"});
    }
    Qel::Log::Error("outer");
    EXPECT_EQ(outer.text(), "ERROR:  outer\n") << "the inner capture's text went only to it";
}

// A reader that knows nothing of files still names the one it reads: the innermost scope of its own thread.
TEST(Log, AFileScopeNamesTheFileInTheErrorsOfItsThreadOnly) {
    qv_test::LogCapture log;
    Qel::Log::Error("before");
    {
        Qel::Log::FileScope outer("pack.bin");
        Qel::Log::Error("a count runs past the end");
        {
            // The inner name replaces the outer one instead of being added to it, and the outer
            // name returns when this block ends.
            Qel::Log::FileScope inner("models/dice.pxs");
            EXPECT_STREQ(Qel::Log::FileScope::Current(), "models/dice.pxs");
            Qel::Log::Error("two lines:\nthe second");
            Qel::Log::Note("a note is as it is");
        }
        // The new thread has opened no scope, so its line carries no name although this thread is
        // inside pack.bin. Joining at once fixes the place of its line in the list compared below.
        std::thread([] { Qel::Log::Error("another thread"); }).join();
        Qel::Log::Error("outer again");
        // A text at the capacity keeps the name and still ends its line.
        Qel::Log::Error("%s", std::string(5000, 'x').c_str());
    }
    Qel::Log::Error("after");
    EXPECT_EQ(Qel::Log::FileScope::Current(), nullptr);
    std::vector<std::string> lines = log.lines();
    // The nine lines are one each from seven errors and notes, plus two from the two-line text.
    // The check stops the test on failure because index 7 is read next.
    ASSERT_EQ(lines.size(), 9u) << log.text();
    EXPECT_EQ(lines[7].rfind("ERROR:  pack.bin: xxx", 0), 0u);
    EXPECT_LT(lines[7].size(), 4200u);
    // The long line is checked by its start and size only, then removed so that the rest can be
    // compared exactly. In the two-line text only the first line has the file name, while both
    // have the error prefix.
    lines.erase(lines.begin() + 7);
    EXPECT_EQ(lines, (std::vector<std::string>{"ERROR:  before", "ERROR:  pack.bin: a count runs past the end",
                                               "ERROR:  models/dice.pxs: two lines:", "ERROR:  the second",
                                               "a note is as it is", "ERROR:  another thread",
                                               "ERROR:  pack.bin: outer again", "ERROR:  after"}));
}

TEST(Log, ALongTextIsCutAndStillEndsItsLine) {
    qv_test::LogCapture log;
    const std::string big(10000, 'x');
    Qel::Log::Error("%s", big.c_str());
    const std::string text = log.text();
    // The bound does not pin the exact cut; it only shows that most of the 10000 characters are
    // gone.
    EXPECT_LT(text.size(), 4200u);
    EXPECT_EQ(text.rfind("ERROR:  xxx", 0), 0u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(Log, TextsFromManyThreadsArriveWhole) {
    qv_test::LogCapture log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) Qel::Log::Error("thread %d line %d\nsecond half %d", t, i, i);
        });
    for (std::thread& thread : threads) thread.join();
    const std::vector<std::string> lines = log.lines();
    // Four threads, 200 calls each and two lines per call make 1600 lines.
    ASSERT_EQ(lines.size(), 4u * 200u * 2u);
    // Stepping by two relies on the lines of a call being neighbours. If another thread's text
    // came between them, a first half would turn up at an odd index or a second half at an even
    // one.
    for (size_t i = 0; i < lines.size(); i += 2) {
        EXPECT_EQ(lines[i].rfind("ERROR:  thread ", 0), 0u) << lines[i];
        EXPECT_EQ(lines[i + 1].rfind("ERROR:  second half ", 0), 0u) << "the two lines of one call stay together";
    }
}

TEST(Assert, AFailedCheckLogsItsPlaceAndRunsTheHandler) {
    qv_test::LogCapture log;
    // While this capture lives, a failed check is recorded and the test runs on; without a handler
    // the process would abort, as the death test shows.
    qv_test::AssertCapture asserts;
    const int count = 0;
    QV_ASSERT(count > 0);
    QV_ASSERT(count == 0);
    QV_ASSERT_MSG(count != 0, "a count of zero");
    // With a count of 0 the first and third checks fail and the second passes, so two failures are
    // recorded.
    ASSERT_EQ(asserts.count(), 2u);
    EXPECT_EQ(asserts.failures()[0].what, "count > 0");
    // The given message takes the place of the expression's text.
    EXPECT_EQ(asserts.failures()[1].what, "a count of zero");
    EXPECT_NE(asserts.failures()[0].file.find("LogAssertTest.cpp"), std::string::npos);
    ASSERT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(log.errors()[0].rfind("ERROR:  Assertion failed: count > 0 (", 0), 0u) << log.text();
    EXPECT_NE(log.errors()[0].find("LogAssertTest.cpp:" + std::to_string(asserts.failures()[0].line) + ")"),
              std::string::npos);
}

TEST(AssertDeathTest, AFailedCheckWithoutAHandlerAborts) {
    // The statement runs in a child process, whose standard error is matched against the pattern,
    // so the log has to be sent there inside the statement. The plus sign is escaped because it is
    // an operator in a regular expression.
    EXPECT_DEATH(
        {
            qv_test::LogToStandardError log;
            QV_ASSERT(1 + 1 == 3);
        },
        "ERROR:  Assertion failed: 1 \\+ 1 == 3");
}

}  // namespace
