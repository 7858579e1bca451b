/*
 * Checks how a lighting switch and its priority are merged from a node's own state and its
 * parent's, and which calls mark a state as changed. The merge runs from a table, building a third
 * state from a local and an optional parent one. The second test works on a single state, clearing
 * the dirty flag before the calls whose effect on it matters.
 */
#include <gtest/gtest.h>

#include "engine/world/PxLightingState.h"

namespace {
using pellix::PxLightingState;

TEST(PxLightingState, MergeUnderAParent) {
    struct Case {
        const char* name;
        int localValue, localPriority;
        int parentValue, parentPriority;
        bool hasParent;
        int value, priority;
    } cases[] = {
        {"a tie goes to the node's own setting", 0, 1, 1, 1, true, 0, 1},
        {"a higher parent priority wins", 0, 1, 1, 2, true, 1, 2},
        {"an unset local state takes the parent's", 0, 0, 1, 1, true, 1, 1},
        {"at a root an unset state stays unset", 0, 0, 0, 0, false, 0, 0},
        {"at a root the own setting is copied", 1, 3, 0, 0, false, 1, 3},
    };
    for (const Case& c : cases) {
        PxLightingState local, parent, built;
        // Priority 0 stands for unset: the setter is skipped and the state keeps its initial
        // priority of 0.
        if (c.localPriority) local.setLightingEnable(static_cast<uint8_t>(c.localValue), c.localPriority);
        if (c.parentPriority) parent.setLightingEnable(static_cast<uint8_t>(c.parentValue), c.parentPriority);
        // A new state starts dirty, so without this the last check would pass even if the build
        // never set the flag.
        built.clearDirty();
        built.buildLightingState(local, c.hasParent ? &parent : nullptr);
        EXPECT_EQ(built.getLightingEnable(), c.value) << c.name;
        EXPECT_EQ(built.getPriority(PxLightingState::PropertyLightingEnable), static_cast<uint32_t>(c.priority))
            << c.name;
        // Holds even for the unset root, where the built value and priority both stay 0.
        EXPECT_TRUE(built.isDirty()) << c.name;
    }
}

TEST(PxLightingState, ChangesMarkTheStateDirty) {
    PxLightingState state;
    EXPECT_TRUE(state.isDirty());
    EXPECT_EQ(state.getPriority(0), 0u);
    state.clearDirty();
    state.set(1, 0, 0);  // nothing changes
    EXPECT_FALSE(state.isDirty());
    // Turns lighting on with priority 1, the lowest priority that counts as set.
    state.setDefaults();
    EXPECT_TRUE(state.isDirty());
    EXPECT_EQ(state.getLightingEnable(), 1);
    EXPECT_EQ(state.getPriority(0), 1u);
    // Only the low byte of the stored value is the switch.
    state.set(0, 0x100, 1);
    // 0x100 is not zero, but its low byte is, so lighting reads as off.
    EXPECT_EQ(state.getLightingEnable(), 0);
    // An unknown index is ignored when written and reads back as 0.
    state.set(7, 1, 1);  // not a property
    EXPECT_EQ(state.get(7), 0u);
}

}  // namespace
