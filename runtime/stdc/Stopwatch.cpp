/*
 * Measures time as differences between readings of the processor's cycle counter and turns cycles
 * into a unit with one multiplication. The rates and the units-per-cycle factors are process-wide
 * variables without a lock, filled by the set-up function or replaced by a fixed rate. A stopwatch
 * copies its factor when its units are set, so the set-up has to come first, and EnsureSetUp sees
 * to that. The limit stopwatch stores its deadline in cycles and compares the counter with it
 * directly.
 */
#include "runtime/stdc/Stopwatch.h"

#include "compat/clock/Clock.h"

namespace {

// The value 1 doubles as the mark for "not set up yet". It is a constant initialiser, so it is in
// place before any dynamic initialiser runs.
uint64_t mnStopwatchFrequency = 1;
uint64_t mnCPUFrequency = 1;

// Units per cycle, so cycles are multiplied by them: at a rate of 1e9 the nanosecond factor is 1
// and the millisecond factor 0.000001.
float mfStopwatchCyclesToNanosecondsCoefficient = 0;
float mfStopwatchCyclesToMicrosecondsCoefficient = 0;
float mfStopwatchCyclesToMillisecondsCoefficient = 0;
float mfStopwatchCyclesToSecondsCoefficient = 0;
float mfStopwatchCyclesToMinutesCoefficient = 0;
float mfCPUCyclesToNanosecondsCoefficient = 0;
float mfCPUCyclesToMicrosecondsCoefficient = 0;
float mfCPUCyclesToMillisecondsCoefficient = 0;
float mfCPUCyclesToSecondsCoefficient = 0;
float mfCPUCyclesToMinutesCoefficient = 0;

// A stopwatch whose units are set from another library's static initialiser may run before this library's
// set-up; it sets the rate up itself instead of copying a zero coefficient.
void EnsureSetUp() {
    if (mnStopwatchFrequency <= 1) QelStdCStopwatchSetup();
}

float Coefficient(int32_t units, bool cpu) {
    using Qel::StdC::Stopwatch;
    switch (units) {
        case Stopwatch::kUnitNanoseconds:
            return cpu ? mfCPUCyclesToNanosecondsCoefficient : mfStopwatchCyclesToNanosecondsCoefficient;
        case Stopwatch::kUnitMicroseconds:
            return cpu ? mfCPUCyclesToMicrosecondsCoefficient : mfStopwatchCyclesToMicrosecondsCoefficient;
        case Stopwatch::kUnitMilliseconds:
            return cpu ? mfCPUCyclesToMillisecondsCoefficient : mfStopwatchCyclesToMillisecondsCoefficient;
        case Stopwatch::kUnitSeconds:
            return cpu ? mfCPUCyclesToSecondsCoefficient : mfStopwatchCyclesToSecondsCoefficient;
        case Stopwatch::kUnitMinutes:
            return cpu ? mfCPUCyclesToMinutesCoefficient : mfStopwatchCyclesToMinutesCoefficient;
        // Both cycle units, and any unknown number, end here and read as plain cycles.
        default:
            return 1.0f;
    }
}

}  // namespace

void QelStdCStopwatchSetup() {
    // A second call changes nothing, so a fixed rate above 1 installed earlier also survives it.
    if (mnStopwatchFrequency > 1) return;
    uint64_t rate = _syspage_ptr ? _syspage_ptr->qtime.cycles_per_sec : 0;
    if (rate == 0) rate = 1000000000ull;  // never divide by a zero rate
    mnCPUFrequency = rate;
    mnStopwatchFrequency = rate;
    // Must follow the two stores above, because the factors are computed from them.
    QelStdCStopwatchSetupCoefficients();
}

void QelStdCStopwatchSetupCoefficients() {
    auto set = [](uint64_t freq, float& ns, float& us, float& ms, float& s, float& min) {
        const float f = static_cast<float>(static_cast<int64_t>(freq));
        // One sixtieth of the per-second factor.
        min = 0.016666668f / f;
        s = 1.0f / f;
        ms = 1000.0f / f;
        us = 1000000.0f / f;
        ns = 1000000000.0f / f;
    };
    set(mnStopwatchFrequency, mfStopwatchCyclesToNanosecondsCoefficient, mfStopwatchCyclesToMicrosecondsCoefficient,
        mfStopwatchCyclesToMillisecondsCoefficient, mfStopwatchCyclesToSecondsCoefficient,
        mfStopwatchCyclesToMinutesCoefficient);
    set(mnCPUFrequency, mfCPUCyclesToNanosecondsCoefficient, mfCPUCyclesToMicrosecondsCoefficient,
        mfCPUCyclesToMillisecondsCoefficient, mfCPUCyclesToSecondsCoefficient, mfCPUCyclesToMinutesCoefficient);
}

// Stopwatches that already exist keep the factor they copied until SetUnits is called on them
// again.
void QelStdCStopwatchDisableCPUCalibration(uint64_t nFrequency) {
    if (nFrequency == 0) nFrequency = 2000000000ull;
    mnCPUFrequency = nFrequency;
    mnStopwatchFrequency = nFrequency;
    QelStdCStopwatchSetupCoefficients();
}

namespace Qel::StdC {

AutoStopwatchSetup gAutoStopwatchSetup;

Stopwatch::Stopwatch(int32_t units, bool bStartImmediately)
    : mnStartCycle(0), mnAccumulatedCycles(0), mnSelectedUnits(0), mfUnitsPerCycle(1.0f), mStartWallTime{} {
    SetUnits(units);
    if (bStartImmediately) Start();
}

// Only the factor changes and the counted cycles stay, so time already measured is simply read in
// the new unit.
void Stopwatch::SetUnits(int32_t units) {
    EnsureSetUp();
    mnSelectedUnits = units;
    mfUnitsPerCycle = Coefficient(units, false);
}

void Stopwatch::Start() {
    // Starting a running stopwatch is ignored, which keeps the interval in progress.
    if (mnStartCycle != 0) return;
    mnStartCycle = Reading();
    gettimeofday(&mStartWallTime, nullptr);
}

void Stopwatch::Stop() {
    if (mnStartCycle == 0) return;
    // Intervals add up: running from 100 to 150 and from 200 to 230 gives 80 cycles.
    mnAccumulatedCycles += Reading() - mnStartCycle;
    mnStartCycle = 0;
}

void Stopwatch::Restart() {
    // Has to be cleared first, since Start returns at once while it is non-zero.
    mnStartCycle = 0;
    mnAccumulatedCycles = 0;
    Start();
}

// The reading is a 64-bit count that does not wrap, so a running interval is the plain difference and needs
// no correction against the wall clock (which may be set back or forward while we run).
uint64_t Stopwatch::TotalCycles() const {
    uint64_t total = mnAccumulatedCycles;
    if (mnStartCycle != 0) total += Reading() - mnStartCycle;
    return total;
}

// Conversions run in double precision: at a rate of 1e9 a single-precision count would lose nanoseconds after
// 16 ms and milliseconds after a few hours.
uint64_t Stopwatch::GetElapsedTime() const {
    // The added 0.49999 rounds to the nearest unit with an exact half going down: 2.5 gives 2, 2.6
    // gives 3.
    const double v = static_cast<double>(TotalCycles()) * static_cast<double>(mfUnitsPerCycle) + 0.49999;
    return v <= 0 ? 0 : static_cast<uint64_t>(v);
}

float Stopwatch::GetElapsedTimeFloat() const {
    return static_cast<float>(static_cast<double>(TotalCycles()) * static_cast<double>(mfUnitsPerCycle));
}

void Stopwatch::SetElapsedTime(uint64_t t) {
    // Restart clears the accumulated cycles, so it must run before the new amount is stored. A
    // running stopwatch then continues from t.
    if (IsRunning()) Restart();
    const double v = static_cast<double>(t) / static_cast<double>(mfUnitsPerCycle) + 0.49999;
    mnAccumulatedCycles = v <= 0 ? 0 : static_cast<uint64_t>(v);
}

void Stopwatch::SetElapsedTimeFloat(float t) {
    if (IsRunning()) Restart();
    const double v = static_cast<double>(t) / static_cast<double>(mfUnitsPerCycle);
    // Truncates to whole cycles; a negative time becomes 0.
    mnAccumulatedCycles = v <= 0 ? 0 : static_cast<uint64_t>(v);
}

uint64_t Stopwatch::GetStopwatchCycle() {
    return ClockCycles();
}
uint64_t Stopwatch::GetCPUCycle() {
    return ClockCycles();
}

float Stopwatch::GetUnitsPerStopwatchCycle(int32_t units) {
    EnsureSetUp();
    return Coefficient(units, false);
}

float Stopwatch::GetUnitsPerCPUCycle(int32_t units) {
    EnsureSetUp();
    return Coefficient(units, true);
}

uint64_t Stopwatch::GetStopwatchFrequency() {
    EnsureSetUp();
    return mnStopwatchFrequency;
}

uint64_t Stopwatch::GetCPUFrequency() {
    EnsureSetUp();
    return mnCPUFrequency;
}

// The base is built stopped but with its units set, because SetTimeLimit divides by the factor.
LimitStopwatch::LimitStopwatch(int32_t units, uint32_t nLimit, bool bStartImmediately)
    : Stopwatch(units, false), mnEndCycle(0) {
    SetTimeLimit(nLimit, bStartImmediately);
}

void LimitStopwatch::SetTimeLimit(uint32_t nLimit, bool bStartImmediately) {
    const double cycles = static_cast<double>(nLimit) / static_cast<double>(mfUnitsPerCycle);
    // Two seconds at a rate of 1e9 put the end about 2,000,000,000 cycles after the present
    // reading.
    mnEndCycle = GetStopwatchCycle() + static_cast<uint64_t>(cycles);
    if (bStartImmediately) Start();
}

bool LimitStopwatch::IsTimeUp() const {
    // The signed difference stays right even if the end wrapped past the top of the counter. At
    // exactly the end reading the time is not yet up.
    return static_cast<int64_t>(mnEndCycle - GetStopwatchCycle()) < 0;
}

float LimitStopwatch::GetTimeRemainingFloat() const {
    const int64_t left = static_cast<int64_t>(mnEndCycle - GetStopwatchCycle());
    return static_cast<float>(static_cast<double>(left) * static_cast<double>(mfUnitsPerCycle));
}

}  // namespace Qel::StdC
