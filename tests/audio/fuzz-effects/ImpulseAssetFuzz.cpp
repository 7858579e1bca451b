// The convolution reverb given arbitrary impulse assets: the input picks the channels, the slot, the offset and the
// buffer's recorded size, and the rest is the buffer; applies and stops between frames. No crash, nothing read
// outside the buffer or written outside the engine's blocks, and finite output for finite input.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/core/BufferReference.h"
#include "audio/core/PlugInDesc.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tests/fuzz_seeds.h"
#include "tools/audio-fx/FxRig.h"

using namespace Qel::Audio::Core;

namespace {

class FuzzHeap : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char*, unsigned) override { return Alloc(size, nullptr, 0, 16, 0); }
    void* Alloc(size_t size, const char*, unsigned, unsigned alignment, unsigned) override {
        if (alignment < 16) alignment = 16;
        // Large rings are legal but slow the run down: refused, as an allocator out of memory would.
        if (size > (64u << 20)) return nullptr;
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    void Free(void* p, size_t) override { std::free(p); }
};

void PutBe32(std::vector<uint8_t>& v, size_t at, int32_t x) {
    for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(uint32_t(x) >> (24 - 8 * i));
}

// A small valid asset: P = 256, S bins-worth of floats, `partitions` blocks per impulse channel.
std::vector<uint8_t> SmallAsset(int channels, int length, int s) {
    const int partitions = (length + 255) / 256;
    std::vector<uint8_t> a(48 + size_t(partitions * channels) * size_t(s + 8) * 2, 0);
    PutBe32(a, 8, channels);
    PutBe32(a, 12, length);
    PutBe32(a, 20, 256);
    PutBe32(a, 24, s / 2);
    PutBe32(a, 28, s);
    for (int b = 0; b < partitions * channels; ++b) {
        auto* block = reinterpret_cast<int16_t*>(a.data() + 48) + size_t(b) * size_t(s + 8);
        block[0] = int16_t(100 + b);
        for (int i = 0; i < s; ++i) block[8 + i] = int16_t((i * 37 + b * 11) % 200 - 100);
    }
    return a;
}

}  // namespace

// Input layout: channel choice, slot, offset, size slack, then the buffer.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    for (int k = 0; k < 3; ++k) {
        const auto asset = SmallAsset(k == 2 ? 2 : 1, 200 + 300 * k, k == 0 ? 8 : 514);
        std::vector<uint8_t> s = {uint8_t(k == 2 ? 1 : 0), uint8_t(k & 1), 0, 0};
        s.insert(s.end(), asset.begin(), asset.end());
        seeds.push_back(s);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    qv_fuzz::discardLog();
    const unsigned choices[] = {1, 2, 4, 6, 8};
    const unsigned in = data[0] & 0x80 ? 1 : choices[data[0] % 5], out = choices[(data[0] >> 3) % 5];
    const int slot = int(data[1] % 4) - 1;  // -1 .. 2: the stray slots among them
    const uintptr_t offset = uintptr_t(data[2] % 8) * 2 + (data[2] & 0x80 ? 1 : 0);
    // The buffer: the rest of the input, its recorded size a little off now and then.
    std::vector<uint64_t> storage((size - 4) / 8 + 2);
    std::memcpy(storage.data(), data + 4, size - 4);
    BufferReference ref;
    ref.Init(nullptr);
    ref.SetBuffer(storage.data());
    BufferDesc d;
    d.mWords[0] = uint32_t(size - 4) + (data[3] % 4 == 3 ? data[3] / 4 : 0);
    if (d.mWords[0] > storage.size() * 8) d.mWords[0] = uint32_t(storage.size() * 8);
    ref.SetBufferDesc(d);

    FuzzHeap heap;
    {
        QvFx::FxRig rig(&heap, 22050.0f, in);
        if (!rig.Ok()) return 0;
        QvFx::FxSlot s;
        s.id = MakeId("RIR1");
        s.outputChannels = in == 1 ? out : in;
        if (!rig.Build({s})) return 0;
        std::vector<float> frame(in * QvFx::FxRig::kFrame);
        uint32_t seed = data[3];
        for (int f = 0; f < 12; ++f) {
            if (f == 0 || f == 5 || (f == 9 && (data[1] & 8))) {
                Param p[4];
                p[0].SetPointer(reinterpret_cast<void*>(offset));
                p[1].SetInt(f == 5 ? 1 - (slot & 1) : slot);
                p[2].SetPointer(&ref);
                rig.GetSystem()->Lock();
                rig.Fx(0)->Event1(0, p);
                rig.GetSystem()->Unlock();
            }
            if (f == 7 && (data[1] & 4)) {
                Param p[2];
                p[0].SetInt(int(data[1] >> 4) % 4 - 1);
                rig.GetSystem()->Lock();
                rig.Fx(0)->Event1(1, p);
                rig.GetSystem()->Unlock();
            }
            for (float& x : frame) {
                seed = seed * 1664525u + 1013904223u;
                x = float(seed >> 8) / 8388608.0f - 1.0f;
            }
            rig.Frame(frame.data());
            for (unsigned c = 0; c < 8; ++c)
                for (float v : rig.Output(c))
                    if (!std::isfinite(v)) std::abort();
            rig.ClearOutput();
        }
    }
    // Every reference the reverb took was given back.
    if (ref.GetRefCount() != 0) std::abort();
    return 0;
}
