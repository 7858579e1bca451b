// What every effect plug-in asks of the allocator: its frames take nothing, and a creation whose k-th allocation
// fails fails whole, leaving nothing behind.
#include <gtest/gtest.h>

#include <vector>

#include "tests/audio/effects/EffectsFixture.h"

using namespace QvEffectsTest;

namespace {

// Two tests walk one table of plug-ins. The first builds each entry, sets its attributes and
// compares the allocation count around the mixing of 20 frames. The second builds each entry again
// and again while the allocator refuses a later request each time, until a creation succeeds. Both
// drop the rig after an entry, so the next one starts from a new rig.
class EffectsAllocation : public EffectsFixture {};

// Each plug-in with attributes that make it work, and constructor values where it has them.
struct Working {
    const char* id;
    std::vector<double> ctor;
    std::vector<double> attrs;
    unsigned channels;
};
const Working kWorking[] = {
    {"LPB0", {}, {2000, 3}, 2},
    {"HPB0", {}, {2000, 3}, 2},
    {"LF60", {}, {2000}, 2},
    {"HF60", {}, {2000}, 2},
    {"BF60", {}, {2000, 500}, 2},
    {"BI20", {}, {2000, 500}, 2},
    {"LS20", {}, {2000, 2}, 2},
    {"HS20", {}, {2000, 2}, 2},
    {"PI20", {}, {2000, 2, 3}, 2},
    {"Co10", {}, {-20, 4, 0.01, 0.1, 1, 0}, 2},
    {"Exp0", {}, {-20, 2, 0.01, 0.1, 0, 0}, 2},
    {"Li10", {}, {-10, 0.1, 1, 0}, 2},
    {"DCl0", {}, {0.2}, 2},
    {"Del0", {0.2}, {0.1, 0.5}, 2},
    {"Cho0", {0.05, 0.01}, {4, 0.02, 0.005, 1.5}, 2},
    {"Fla0", {0.02, 0.005}, {0.01, 0.003, 0.5}, 2},
    {"Vib0", {0.01}, {0.004, 4.0}, 2},
    {"FSS0", {}, {300}, 1},
    {"RM10", {15}, {2, 15, 1}, 1},
    {"RIR1", {}, {}, 2},
    {"MCG0", {}, {0.5, 2}, 2},
    {"Rou0", {}, {0.5, 0, 0, 2}, 2},
    {"HGa0", {}, {0.5}, 2},
    {"Rsh0", {}, {1.5, 8000}, 2},
    {"TSt0", {}, {1.5}, 2},
    {"Bea0", {}, {}, 2},
    {"VuM0", {}, {}, 2},
};

}  // namespace

TEST_F(EffectsAllocation, FramesAllocateNothing) {
    for (const Working& w : kWorking) {
        // The cast presents the id as an array of exactly five chars, so an id must have four
        // characters plus its terminator.
        FxSlot slot = Slot(*reinterpret_cast<const char(*)[5]>(w.id), w.ctor);
        Make(22050.0f, w.channels, {slot});
        for (size_t i = 0; i < w.attrs.size(); ++i) Set(int(i), w.attrs[i]);
        const std::vector<float> x = Noise(256);
        std::vector<float> frame;
        for (unsigned c = 0; c < w.channels; ++c) frame.insert(frame.end(), x.begin(), x.end());
        long mixing = 0;
        for (int n = 0; n < 20; ++n) {
            // Draining before the count is read keeps allocations made by queued work or timers
            // out of the sum.
            rig->Drain();
            const long before = allocator.Allocs();
            rig->Mix(frame.data());
            mixing += allocator.Allocs() - before;
        }
        EXPECT_EQ(mixing, 0) << w.id;
        rig.reset();
    }
}

TEST_F(EffectsAllocation, EveryFailingAllocationOfACreationFailsIt) {
    for (const Working& w : kWorking) {
        rig = std::make_unique<FxRig>(&allocator, 22050.0f, w.channels);
        ASSERT_TRUE(rig->Ok());
        // Taken once the rig exists, so the rig's own blocks are not mistaken for leaks.
        const long baseline = allocator.LiveBlocks();
        bool built = false;
        int failures = 0;
        // A creation that makes three requests fails at k = 0, 1 and 2 and is built at k = 3. One
        // that needs 20 or more never succeeds here and trips the check after the loop.
        for (long k = 0; k < 20 && !built; ++k) {
            allocator.RefuseAfter(k);
            built = rig->Build({Slot(*reinterpret_cast<const char(*)[5]>(w.id), w.ctor)});
            allocator.RefuseAfter(-1);
            if (!built) {
                ++failures;
                EXPECT_EQ(allocator.LiveBlocks(), baseline) << w.id << " k " << k;
            }
        }
        EXPECT_TRUE(built) << w.id;
        EXPECT_GE(failures, 1) << w.id;  // the voice block at least
        rig.reset();
    }
}
