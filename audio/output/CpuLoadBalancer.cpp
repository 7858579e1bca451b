/*
 * Keeps the mixer's estimated cost within a CPU budget. Balance adds the averaged overhead to the
 * cost estimates of the active voices, and when the sum exceeds the budget it expels voices, the
 * lowest priority first, until the estimates fit or no voice may be culled.
 */
#include "audio/output/CpuLoadBalancer.h"

#include <cfloat>

#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "runtime/stdc/Stopwatch.h"

namespace Qel::Audio::Core {

void CpuCycleCounter::Start() {
    mStartCycle = System::GetCpuCycleMasked(System::kCyclesTotals);
}

void CpuCycleCounter::Stop() {
    mCycles += System::GetCpuCycleMasked(System::kCyclesTotals) - mStartCycle;
}

void CpuLoadBalancer::Init(System* system) {
    mpSystem = system;
    Reset();
    system->SetCpuFrequency(static_cast<float>(Qel::StdC::Stopwatch::GetCPUFrequency()));
}

void CpuLoadBalancer::Reset() {
    mOverheadCounter.Reset();
    mOverheadAverager.OverRide(0.0f);
}

void CpuLoadBalancer::Balance() {
    const uint32_t t0 = System::GetCpuCycleMasked(System::kCyclesTotals);
    mOverheadCounter.Stop();
    mOverheadAverager.Average(static_cast<float>(mOverheadCounter.GetCycles()));
    mOverheadCounter.Reset();
    mOverheadCounter.Start();
    // A budget of 100 or more turns culling off.
    if (mpSystem && mpSystem->GetCpuBudget() < 100.0f) {
        // The cycles of one mixer frame (frequency x 256 / rate) times the budget's share.
        const float budget =
            mpSystem->GetCpuFrequency() / (mpSystem->GetMixerSampleRate() * 0.390625f) * mpSystem->GetCpuBudget();
        const float excess = GetCyclesRequired() - budget;
        if (excess > 0.0f) CullVoices(excess);
    }
    // Leaves this call's own cycles in the counter, to enter the average at the next Balance.
    mOverheadCounter.Stop();
    if (mpSystem) mpSystem->SetLoadBalancerCpuTicks(System::GetCpuCycleMasked(System::kCyclesTotals) - t0);
}

float CpuLoadBalancer::GetCyclesRequired() const {
    float total = mOverheadAverager.GetAverage();
    const VoiceListNode* nodes = mpSystem->GetVoiceListNodes();
    const unsigned n = mpSystem->GetNumActiveVoices();
    for (unsigned i = 0; i < n; ++i) total += nodes[i].mpVoice->GetCpuEstimate().GetAverage();
    return total;
}

Voice* CpuLoadBalancer::FindLowestPriorityVoice() const {
    float bestPriority = FLT_MAX;
    uint32_t bestStamp = 0xFFFFFFFFu;
    Voice* best = nullptr;
    const uint32_t newest = mpSystem->GetCommandTimeStamp() - 1;
    const VoiceListNode* nodes = mpSystem->GetVoiceListNodes();
    const unsigned n = mpSystem->GetNumActiveVoices();
    for (unsigned i = 0; i < n; ++i) {
        Voice* v = nodes[i].mpVoice;
        if (v->IsExpelled()) continue;
        uint32_t stamp = v->GetCreationStamp();
        // At equal priority the lowest stamp goes first, and the newest counts as 0: of stamps 12,
        // 30 and 50 with newest 50, the voice with 50 is taken.
        if (stamp == newest) stamp = 0;
        const float priority = v->GetPriority();
        if (priority < bestPriority || (priority == bestPriority && stamp < bestStamp)) {
            bestPriority = priority;
            bestStamp = stamp;
            best = v;
        }
    }
    // Voices of priority 100 or more are never culled; an empty search also ends here, with
    // FLT_MAX.
    return bestPriority >= 100.0f ? nullptr : best;
}

void CpuLoadBalancer::CullVoices(float excess) {
    // An excess of 500 with voices of 300 and 250 next in line goes to 200, then -50, and stops.
    while (excess > 0.0f) {
        Voice* v = FindLowestPriorityVoice();
        if (!v) break;
        excess -= v->GetCpuEstimate().GetAverage();
        v->ExpelImmediate(kExpelReasonCulled);
    }
}

}  // namespace Qel::Audio::Core
