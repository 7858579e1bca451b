// Plug-in types for the core's tests: one per plug-in type number, an effect with an attribute of every type, a
// send and a sub-mix joined by signals, an output with the id "Dac0", and a type whose creation fails.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/core/PlugIn.h"
#include "audio/core/PlugInDesc.h"
#include "audio/core/Signal.h"
#include "audio/core/Timers.h"

namespace QvTest {

using namespace Qel::Audio::Core;

// Counters the test plug-ins keep, reset by ResetCounters.
struct PlugInCounters {
    int releaseEvents = 0;
    int destructors = 0;
    int attributeCallbacks = 0;
    int lastAttributeIndex = -1;
    int disconnects = 0;
    int timerRuns = 0;
    int processed = 0;
};
PlugInCounters& Counters();
void ResetCounters();

// A plug-in of the given type number, no attributes or signals, id "Ty0" + digit.
PlugInDescRunTime* TypeDesc(int type);

// Effect "TEf0": attributes 0 float (default 1.0), 1 bool (1.0), 2 int (-3.7), 3 uint (7.9), 4 double (0.25),
// 5 string, 6 pointer; event 0 (no parameters), event 1 (input float default 2.0, output int). Registers an
// attribute callback and, with constructor parameter 0 (bool) set, a stage-0 pause timer.
PlugInDescRunTime* EffectDesc();
// Send "TSn0": one output signal; its disconnect handler adds {0.8, 0.8} as declick.
PlugInDescRunTime* SendDesc();
// Sub-mix "TSb0": one input signal.
PlugInDescRunTime* SubMixDesc();
// Output "Dac0".
PlugInDescRunTime* DacDesc();
// "TFl0": its creation returns false after Initialize.
PlugInDescRunTime* FailingDesc();

// Source "TSo0" (type 0): delivers at most the next chunk size of SourceControl per pass (cycling through the
// sizes), samples numbered 1, 2, 3 ... on every channel, until `total` samples are out; then it stops (Process 0).
struct SourceControl {
    int chunks[8] = {256};
    int chunkCount = 1;
    int total = 1 << 30;
    int channels = 2;
    float rate = 22050.0f;
    // Filled in: samples delivered, passes, the requests PreProcess saw.
    int delivered = 0;
    int passes = 0;
    std::vector<int> requests;
};
SourceControl& Source();
PlugInDescRunTime* SourceDesc();
// Recorder "TRe0" (type 4): appends channel 0 of each frame it sees to Recorded(); counts its runs and the first-run
// flags it was given.
struct RecorderLog {
    std::vector<float> samples;
    int runs = 0;
    int firstRuns = 0;
};
RecorderLog& Recorded();
PlugInDescRunTime* RecorderDesc();

class TestEffect : public PlugIn {
public:
    TestEffect() = default;
    ~TestEffect() override { ++Counters().destructors; }
    void ReleaseEvent() override;
    void EventEvent(unsigned event, Param* params) override;
    void OnAttribute(int index, Param* value);
    static void TimerTick(void* user, float period);

    Param mAttributes[7];
    TimerHandle mTimer;
    bool mbTimer = false;
};

}  // namespace QvTest
