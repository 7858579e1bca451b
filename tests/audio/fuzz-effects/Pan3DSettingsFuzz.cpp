// The 3-D panner given arbitrary settings records between frames (and stops now and then), with random constructor
// values: no crash, nothing outside the panner's block, and finite output for finite input.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/effects/Pan3D.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tests/fuzz_seeds.h"
#include "tools/audio-fx/FxRig.h"

using namespace Qel::Audio::Core;

namespace {

// Turns the input bytes into a short session with one "Pn30" plug-in on a mono rig at 22050 Hz.
// Reader hands out the bytes in order, first for the constructor values and then for each frame's
// action and record, while FuzzHeap serves the rig from the C heap. Events go in under the system
// lock before the frame is mixed, and a non-finite output sample aborts the run. The seeds are
// written in the same byte order as the entry point reads, so the two must change together.
class FuzzHeap : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char*, unsigned) override { return Alloc(size, nullptr, 0, 16, 0); }
    void* Alloc(size_t size, const char*, unsigned, unsigned alignment, unsigned) override {
        if (alignment < 16) alignment = 16;
        // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding up:
        // 20 bytes at 16 become 32.
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    void Free(void* p, size_t) override { std::free(p); }
};

struct Reader {
    const uint8_t* p;
    size_t n;
    uint8_t Byte() {
        // Exhausted input reads as zeros, so callers need no length checks.
        if (!n) return 0;
        --n;
        return *p++;
    }
    // A short tail is zero-filled: with 10 bytes left, a record gets those 10 and zeros after
    // them.
    void Bytes(void* out, size_t count) {
        const size_t k = count < n ? count : n;
        std::memcpy(out, p, k);
        std::memset(static_cast<char*>(out) + k, 0, count - k);
        p += k;
        n -= k;
    }
};

}  // namespace

// Input: outputs, path count, maximum delay, then per frame an action byte (bit 0 a record follows, bit 1 stop,
// bit 2 a null record) and the record's bytes.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    for (uint8_t k = 0; k < 3; ++k) {
        std::vector<uint8_t> s = {k, uint8_t(4 * k), 20};
        for (int f = 0; f < 6; ++f) {
            Pan3D::DSPSettings r;
            // Clears padding too, since the record is pushed below as raw bytes.
            std::memset(&r, 0, sizeof(r));
            r.version = 4;
            r.transitionTime = 0.01f * float(f);
            r.direct = {10.0f * float(f), 0.8f, 1.0f, 4000.0f, 0.01f * float(k), 0.0f, f == 0 ? 3u : 2u};
            r.lowShelfGain = 1.5f;
            for (unsigned j = 0; j < Pan3D::kMaxPaths; ++j)
                r.indirect[j] = {float(j * 11), 0.5f, 0.3f, 2000.0f, 0.02f, f == 3 ? 0.5f : 0.0f, 3u};
            s.push_back(1);
            const auto* b = reinterpret_cast<const uint8_t*>(&r);
            s.insert(s.end(), b, b + sizeof(r));
        }
        seeds.push_back(s);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader r{data, size};
    const unsigned outputs[] = {2, 4, 6, 8};
    const unsigned out = outputs[r.Byte() % 4];
    const int paths = int(r.Byte() % 48);
    const float maxDelay = float(r.Byte()) / 64.0f;  // 0 .. 4 s
    // Declared before the rig so that it is destroyed after it.
    FuzzHeap heap;
    QvFx::FxRig rig(&heap, 22050.0f, 1);
    if (!rig.Ok()) return 0;
    QvFx::FxSlot slot;
    slot.id = MakeId("Pn30");
    slot.outputChannels = out;
    const float values[5] = {maxDelay, 0.0f, 30.0f, 110.0f, 150.0f};
    for (int i = 0; i < 5; ++i) {
        Param p;
        if (i == 1)
            p.SetInt(paths);
        else
            p.SetFloat(values[i]);
        p.SetTypeInfo(i == 1 ? kParameterTypeInt32 : kParameterTypeFloat);
        slot.ctor.push_back(p);
    }
    if (!rig.Build({slot})) return 0;
    std::vector<float> frame(QvFx::FxRig::kFrame);
    uint32_t seed = 1;
    // Ends when the input runs out, so a record cut short still gets its frame.
    for (int f = 0; f < 16 && r.n; ++f) {
        const uint8_t action = r.Byte();
        Pan3D::DSPSettings record;
        if (action & 1) r.Bytes(&record, sizeof(record));
        rig.GetSystem()->Lock();
        if (action & 1) {
            Param p[1];
            p[0].SetPointer(&record);
            rig.Fx(0)->Event1(0, p);
        }
        // Actions combine in a fixed order: 7 sends the record, then null, then the stop, all
        // before one frame.
        if (action & 4) {
            Param p[1];
            p[0].SetPointer(nullptr);
            rig.Fx(0)->Event1(0, p);
        }
        if (action & 2) rig.Fx(0)->Event1(1, nullptr);
        rig.GetSystem()->Unlock();
        // The record may change at once: the panner copied it.
        std::memset(&record, 0xFF, sizeof(record));
        for (float& x : frame) {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly, giving -1 up to just below 1; the first sample
            // is about -0.527.
            x = float(seed >> 8) / 8388608.0f - 1.0f;
        }
        rig.Frame(frame.data());
        for (unsigned c = 0; c < out; ++c)
            for (float v : rig.Output(c))
                if (!std::isfinite(v)) std::abort();
        rig.ClearOutput();
    }
    return 0;
}
