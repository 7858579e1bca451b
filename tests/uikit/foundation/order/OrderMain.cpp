// Every record is in the registry when main starts, whatever order the files were linked in.
#include <gtest/gtest.h>

#include <string>

#include "tests/uikit/foundation/order/OrderClasses.h"

namespace {

// Results gathered at the start of main, before the test framework is initialised, and checked
// later by the test.
struct AtMain {
    bool found[3] = {};
    bool chain = false;
    bool responds = false;
};

AtMain& atMain() {
    static AtMain state;
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    Kestrin::dAssembly* assembly = Kestrin::__assemblyKestrin();
    const char* names[] = {"OrderA", "OrderB", "OrderC"};
    const Kestrin::dClass* records[3];
    for (int i = 0; i < 3; ++i) {
        records[i] = assembly->classByName(names[i]);
        atMain().found[i] = records[i] != nullptr;
    }
    // The null checks come first, so a missing record makes this false instead of being
    // dereferenced.
    atMain().chain = records[2] && records[1] && records[0] && records[2]->superClass() == records[1] &&
                     records[1]->superClass() == records[0] &&
                     records[0]->superClass() == assembly->classByName("dObject");
    // The selector is published for OrderA but asked of OrderC's record, so the lookup has to
    // follow the superclasses.
    atMain().responds = records[2] && records[2]->respondsToSelector("touch");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Operands of ## are not macro-expanded, so the outer macro expands QV_LINK_ORDER first and this
// one pastes its value into the suite name.
#define QV_ORDER_SUITE2(order) ClassRecordsLinked##order
#define QV_ORDER_SUITE(order) QV_ORDER_SUITE2(order)

TEST(QV_ORDER_SUITE(QV_LINK_ORDER), AllFoundAtMain) {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(atMain().found[i]) << "record " << i;
    EXPECT_TRUE(atMain().chain);
    EXPECT_TRUE(atMain().responds);
    EXPECT_TRUE(g_orderSeenFromA);
    EXPECT_TRUE(g_orderSeenFromB);
    EXPECT_TRUE(g_orderSeenFromC);
}
