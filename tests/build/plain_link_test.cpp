#include <gtest/gtest.h>

#include "tests/build/fixture/Registry.h"

// The hazard the whole-archive link exists for: a plain static library's unreferenced objects are left out.
TEST(Registration, PlainArchiveDropsUnreferencedRegistrations) {
    EXPECT_TRUE(fixture::Registered().empty());
}
