#include <gtest/gtest.h>

#include <algorithm>

#include "tests/build/fixture/Registry.h"

// Nothing in this program refers to the registering objects; only the whole-archive link keeps them.
TEST(Registration, WholeArchiveKeepsEveryStaticRegistration) {
    auto names = fixture::Registered();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"whole.a", "whole.b"}));
}
