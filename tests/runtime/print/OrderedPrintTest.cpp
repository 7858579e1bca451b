// Ordered-argument printing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/stdc/SprintfOrdered.h"

namespace {

using namespace Qel::StdC;

// Checks formatting whose specifications name their argument by position, as in "%2:s". The text
// cases go through O, which prints into a 256-byte buffer and turns a negative result into text
// such as "<-1>", so output and failure compare alike. The writer case passes Record with a Log
// instead and checks the order of chunks and states.
std::string O(const char* format, ...) {
    char b[256];
    va_list a;
    va_start(a, format);
    int n = OVsnprintf(b, sizeof b, format, a);
    va_end(a);
    return n < 0 ? "<" + std::to_string(n) + ">" : std::string(b);
}

TEST(OrderedPrint, PositionsSeparatorsAndConversions) {
    EXPECT_EQ(O("%2:s %1:s", "a", "b"), "b a");
    // Positions may also start at 0: here 0 names "a" and 1 names "b", while above 1 names "a".
    EXPECT_EQ(O("%1:s %0:s", "a", "b"), "b a");
    EXPECT_EQ(O("100%% %1:d", 5), "100% 5");
    EXPECT_EQ(O("%1:5d|", 42), "   42|");
    EXPECT_EQ(O("%1x5d|", 42), "   42|");
    EXPECT_EQ(O("%1:ld %2:lld %3:lf", 1L << 40, -(1LL << 50), 2.5), "1099511627776 -1125899906842624 2.500000");
    EXPECT_EQ(O("%3:c%1:.2f%2:x", 1.005, 255, 'z'), "z1.00ff");  // arguments fetched by their own kinds
    EXPECT_EQ(O("%2:s=%1:*d", 4, 7, "w"), "w=   7");             // a '*' value comes right before its argument
    EXPECT_EQ(O("plain"), "plain");
    EXPECT_EQ(O("%1:p", reinterpret_cast<void*>(0xabc)), "abc");
    EXPECT_EQ(O("%2:d %1:.2Lf %3:s", 2.5L, 7, "x"), "7 2.50 x");  // "L" takes a long double
}

TEST(OrderedPrint, MalformedFormatsFail) {
    // Among the refused forms are a repeated position, a set that starts at 2 and a gap such as 1
    // and 3.
    const char* bad[] = {"%1:I7d",
                         "%x:d",
                         "%1:d %1:d",
                         "%2:d",
                         "%1:d %3:d",
                         "%1:",
                         "%1",
                         "%1:12345678901234d",
                         "%1:d%2:d%3:d%4:d%5:d%6:d%7:d%8:d%9:d%9:d"};
    for (const char* f : bad) EXPECT_EQ(O(f, 1, 2, 3), "<-1>") << f;
}

struct Log {
    std::vector<int> states;
    std::vector<std::string> chunks;
};
int Record(const char* data, uint32_t count, void* context, WriteFunctionState state) {
    auto* log = static_cast<Log*>(context);
    log->states.push_back(state);
    if (data) log->chunks.emplace_back(data, count);
    return static_cast<int>(count);
}

TEST(OrderedPrint, WriterSeesOnePairPerSpecificationInsideTheOuterPair) {
    Log log;
    EXPECT_EQ(OCprintf(&Record, &log, "a%%b%1:d", 7), 4);
    std::vector<std::string> chunks = {"a", "%", "b", "7"};
    EXPECT_EQ(log.chunks, chunks);
    // The outer 0 comes first, then "a", "%" and "b" as 1s, then 0, 1, 2 around "7", and the outer
    // 2 last.
    std::vector<int> states = {0, 1, 1, 1, 0, 1, 2, 2};
    EXPECT_EQ(log.states, states);
    Log failed;
    EXPECT_EQ(OCprintf(&Record, &failed, "x%1:I7d", 1), -1);
    // The format is refused after the opening call, so not even the "x" before the bad
    // specification reaches the writer.
    EXPECT_EQ(failed.states, std::vector<int>{0});
}

TEST(OrderedPrint, BoundedBufferReportsTheWholeLength) {
    char b[4];
    // The whole text "abcdef12" has 8 characters; the buffer keeps three and the terminator.
    EXPECT_EQ(OSnprintf(b, sizeof b, "abcdef%1:d", 12), 8);
    EXPECT_STREQ(b, "abc");
    char16_t w[16];
    EXPECT_EQ(OSnprintf(w, 16, u"%2:s-%1:d", 3, u"x"), 3);
    EXPECT_EQ(std::u16string(w), u"x-3");
}

}  // namespace
