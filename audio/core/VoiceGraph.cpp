// The voice-graph sort: orders the active voices so that every voice is processed before the voices it feeds, and
// groups them into processing stages (0 first: the leaves, which every source-only voice is; the roots, the master
// voice among them, last). Run by the output stage before a mix whenever the active list or a connection changed.
#include <cstdio>

#include "audio/core/Signal.h"
#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

// mGeneration holds the state of the sort: -1 is not reached, -2 is on the path BreakCycles is
// walking, -3 is a leaf awaiting its final value, 0 or more is a distance from a root. The steps
// of Run must keep their order, as each relies on the marks left before it.
class VoiceGraph {
public:
    explicit VoiceGraph(System* s) : mSystem(*s) {}

    uint32_t Run() {
        InitVoiceGraphSortInfo();
        for (Voice* r = mSystem.RootListHead(); r; r = r->mpNextRoot) BreakCycles(r);
        AssignGeneration();
        MapGenerationToProcStage();
        // If S feeds B, and B and T feed M, then M gets generation 0, B 1 and S 2. T is a leaf, so
        // it is raised from 1 to 2. S and T run at stage 0, B at 1, M at 2, and the answer is 3
        // stages.
        return uint32_t(mSystem.GetMaxGeneration()) + 1;
    }

private:
    static Voice* VoiceOf(Signal* s) { return s->GetPlugIn()->GetVoice(); }
    static bool InActiveList(const Voice* v) { return v->IsActive(); }

    template <typename F>
    static void ForEachSignal(Voice* v, F f) {
        for (unsigned i = 0; i < v->mPlugInCount; ++i) {
            PlugIn* p = v->mpPlugIns[i];
            const unsigned n = p->GetPlugInHandle()->mNumSignals;
            for (unsigned k = 0; k < n; ++k) f(p->GetSignal(k));
        }
    }
    // Each source signal (an output signal feeding an input signal of v) whose voice is active.
    template <typename F>
    static void ForEachSource(Voice* v, F f) {
        ForEachSignal(v, [&](Signal* s) {
            if (s->GetSignalType() != kSignalTypeInput) return;
            for (Signal* src = s->GetHead(); src; src = src->GetNext())
                if (InActiveList(VoiceOf(src))) f(src);
        });
    }

    void InitVoiceGraphSortInfo() {
        VoiceListNode* nodes = mSystem.GetVoiceListNodes();
        const int count = mSystem.GetNumActiveVoices();
        for (int i = 0; i < count; ++i) {
            Voice* v = nodes[i].mpVoice;
            v->mpNewer = v->mpOlder = v->mpNextRoot = nullptr;
        }
        mSystem.ProcessingOrderFirst() = nullptr;
        mSystem.ProcessingOrderLast() = nullptr;
        mSystem.RootListHead() = nullptr;
        mSystem.SetMaxGeneration(0);
        Voice* output = nullptr;
        Voice* rootTail = nullptr;
        for (int i = 0; i < count; ++i) {
            Voice* v = nodes[i].mpVoice;
            v->mGeneration = -1;
            bool root = true;
            // Does not stop at the first target, because the cycle marks of the previous sort must
            // be cleared on all signals. A voice that feeds only inactive voices still counts as a
            // root.
            ForEachSignal(v, [&](Signal* s) {
                s->SetSignalIsInCycle(false);
                if (s->GetSignalType() == kSignalTypeOutput && s->HasTargeted() &&
                    InActiveList(VoiceOf(s->GetTargetedSignal())))
                    root = false;
            });
            for (unsigned k = 0; k < v->mPlugInCount; ++k) {
                if (v->mpPlugIns[k]->GetPlugInHandle()->mId == MakeId("Dac0")) {
                    v->mContainsOutputStage = 1;
                    output = v;
                }
            }
            if (root) {
                if (rootTail)
                    rootTail->mpNextRoot = v;
                else
                    mSystem.RootListHead() = v;
                rootTail = v;
            }
        }
        // When the active voices all feed one another there is no root to start from, so the last
        // voice found with an output stage becomes the single root.
        if (!mSystem.RootListHead() && output) mSystem.RootListHead() = output;
    }

    // Walks depth first from v to its sources. A source still at -2 is on the current path, so its
    // signal closes a loop and is marked; one at 0 is finished and is not entered again. If A and
    // B feed each other and A is the root, the signal from A into B is marked.
    void BreakCycles(Voice* v) {
        v->mGeneration = -2;
        ForEachSource(v, [&](Signal* src) {
            Voice* s = VoiceOf(src);
            if (src->GetSignalIsInCycle()) {
                if (mSystem.IsDebugFeatureEnabled(System::kDebugFeatureFeedbackLoop))
                    Qel::Log::Note(
                        "[Qel::Audio::Core::System] Warning - A feedback loop in the mix has been detected. Such "
                        "loops can cause signal level instabilities due to effective feedback gains of 1 or greater. "
                        "Please ensure that this feedback was created intentionally and that the result is stable "
                        "over all expected gains and signal levels associated with this loop.");
            } else if (s->mGeneration == -2) {
                src->SetSignalIsInCycle(true);
            } else if (s->mGeneration == -1) {
                BreakCycles(s);
            }
        });
        v->mGeneration = 0;
    }

    // Appends v to the processing order, or moves it there if already linked. mpNewer leads
    // towards the last voice, mpOlder towards the first; both are null in a voice not yet listed,
    // so unlinking it changes nothing.
    void MoveToTail(Voice* v) {
        Voice*& first = mSystem.ProcessingOrderFirst();
        Voice*& last = mSystem.ProcessingOrderLast();
        if (v == last) return;
        if (!first) first = v;
        if (v->mpNewer) v->mpNewer->mpOlder = v->mpOlder;
        if (v->mpOlder) v->mpOlder->mpNewer = v->mpNewer;
        if (first == v && v->mpNewer) first = v->mpNewer;
        v->mpOlder = last;
        if (last) last->mpNewer = v;
        v->mpNewer = nullptr;
        last = v;
    }

    void AssignGeneration() {
        for (Voice* r = mSystem.RootListHead(); r; r = r->mpNextRoot) {
            r->mGeneration = 0;
            MoveToTail(r);
        }
        // The list grows while it is walked. A voice reached again over a longer path gets the
        // larger generation and moves back to the tail, so its last value is its longest distance
        // from a root. The walk ends because signals marked as in a cycle are skipped.
        for (Voice* v = mSystem.ProcessingOrderFirst(); v; v = v->mpNewer) {
            int sources = 0;
            ForEachSource(v, [&](Signal* src) {
                if (src->GetSignalIsInCycle()) return;
                Voice* s = VoiceOf(src);
                s->mGeneration = static_cast<int16_t>(v->mGeneration + 1);
                MoveToTail(s);
                ++sources;
            });
            // The deepest voice has no unmarked sources, so checking the leaves is enough to find
            // the maximum.
            if (sources == 0) {
                if (v->mGeneration > int(mSystem.GetMaxGeneration()))
                    mSystem.SetMaxGeneration(static_cast<uint16_t>(v->mGeneration));
                v->mGeneration = -3;
            }
        }
        for (Voice* v = mSystem.ProcessingOrderLast(); v;) {
            // Read before MoveToTail overwrites the link. Leaves go to the tail so that
            // MapGenerationToProcStage, which starts there, lists them first.
            Voice* older = v->mpOlder;
            if (v->mGeneration == -3) {
                v->mGeneration = static_cast<int16_t>(mSystem.GetMaxGeneration());
                MoveToTail(v);
            }
            v = older;
        }
    }

    void MapGenerationToProcStage() {
        VoiceListNode* nodes = mSystem.GetVoiceListNodes();
        // Voices that no root reaches (their output only feeds a loop that never reaches an output) are not in
        // the processing order: they go first, at stage 0, so that the list still holds every active voice once.
        // Only voices they feed (which no root reaches either) could care about their order.
        int index = 0;
        const int count = mSystem.GetNumActiveVoices();
        for (int i = 0; i < count; ++i) {
            Voice* v = nodes[i].mpVoice;
            if (v->mGeneration != -1) continue;
            v->mProcessingStage = 0;
            // index never passes i, so packing in place overwrites no entry still to be read.
            nodes[index++] = nodes[i];
        }
        for (Voice* v = mSystem.ProcessingOrderLast(); v; v = v->mpOlder, ++index) {
            v->mProcessingStage = uint32_t(mSystem.GetMaxGeneration() - v->mGeneration);
            nodes[index] = {v, v->mBlockSize};
        }
    }

    System& mSystem;
};

uint32_t Voice::SetVoiceProcessingStages(System* system) {
    return VoiceGraph(system).Run();
}

uint32_t System::SetVoiceProcessingStages() {
    return Voice::SetVoiceProcessingStages(this);
}

}  // namespace Qel::Audio::Core
