// Each effect plug-in with random constructor values and attributes between frames (out of range, NaN and infinite
// among them): no crash, no access outside the instance, and finite output for finite input.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/core/PlugInRegistry.h"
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
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    void Free(void* p, size_t) override { std::free(p); }
};

const char* const kIds[] = {"LPB0", "HPB0", "LF60", "HF60", "BF60", "BI20", "LS20", "HS20", "PI20", "Co10", "Exp0",
                            "Li10", "DCl0", "Del0", "Cho0", "Fla0", "Vib0", "FSS0", "RM10", "RIR1", "Pn30", "MtP0",
                            "MCG0", "MCh0", "Rou0", "HGa0", "HP20", "Rsh0", "TSt0", "Bea0", "VuM0"};

// The channels in and out a plug-in takes, from a choice byte.
void PickChannels(const char* id, uint8_t choice, unsigned* in, unsigned* out) {
    const unsigned standard[] = {1, 2, 4, 6, 8}, speakers[] = {2, 4, 6, 8}, hw[] = {1, 2, 4, 6};
    const std::string name(id, 4);
    *in = *out = standard[choice % 5];
    if (name == "FSS0") {
        *in = *out = 1;
    } else if (name == "RM10") {
        *in = 1;
    } else if (name == "Pn30" || name == "MtP0") {
        *in = 1;
        *out = speakers[choice % 4];
    } else if (name == "MCG0") {
        *in = *out = speakers[choice % 4];
    } else if (name == "MCh0" || name == "Rou0") {
        *in = 1u + choice % 8;
        *out = 1u + (choice / 8) % 8;
        if (name == "Rou0") *out = *in;
    } else if (name == "RIR1" && choice >= 128) {
        *in = 1;
        *out = speakers[choice % 4];
    } else if (name == "HGa0") {
        *in = *out = hw[choice % 4];
    } else if (name == "HP20") {
        *in = hw[choice % 4];
        *out = 4;
    }
}

struct Reader {
    const uint8_t* p;
    size_t n;
    uint8_t Byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    float Float() {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = bits << 8 | Byte();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
};

// A value for an attribute: the raw bits (NaN, infinities, anything), a value near the range, or one far beyond.
double PickValue(Reader& r, const ParameterDescRunTime& p) {
    switch (r.Byte() % 4) {
        case 0:
            return double(r.Float());
        case 1:
            return p.mMin + (p.mMax - p.mMin) * (r.Byte() / 255.0);
        case 2:
            return (r.Byte() & 1 ? -1.0 : 1.0) * 1e6 * (r.Byte() + 1);
        default:
            return p.mMin + (p.mMax - p.mMin) * (r.Byte() / 255.0) * 0.1;
    }
}

}  // namespace

// One seed per plug-in: working constructor values, then frames that set attributes inside their ranges, so that
// mutation starts from plug-ins that run.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    for (uint8_t k = 0; k < sizeof(kIds) / sizeof(kIds[0]); ++k) {
        std::vector<uint8_t> s = {k, uint8_t(k % 5), uint8_t(k % 4)};
        for (int c = 0; c < 2; ++c) s.push_back(0);  // constructor maxima of 0.05 s, pre-filter on
        s.push_back(uint8_t(7 * k + 1));             // the noise seed
        for (int f = 0; f < 24; ++f) {
            s.push_back(2);
            for (int c = 0; c < 2; ++c) {
                s.push_back(uint8_t(f + c));
                s.push_back(1);
                s.push_back(uint8_t(37 * f + 11 * c + k));
            }
        }
        seeds.push_back(s);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader r{data, size};
    const char* id = kIds[r.Byte() % (sizeof(kIds) / sizeof(kIds[0]))];
    unsigned channels, outputs;
    PickChannels(id, r.Byte(), &channels, &outputs);
    const float rates[] = {22050.0f, 32000.0f, 44100.0f, 48000.0f};
    const float rate = rates[r.Byte() % 4];
    FuzzHeap heap;
    QvFx::FxRig rig(&heap, rate, channels);
    if (!rig.Ok()) return 0;
    const PlugInDescRunTime* d =
        rig.GetSystem()->GetPlugInRegistry()->GetPlugInHandle(MakeId({id[0], id[1], id[2], id[3], 0}));
    QvFx::FxSlot slot;
    slot.id = d->mId;
    slot.outputChannels = outputs;
    // Small maxima keep the rings small; the attributes then ask for more than they hold.
    for (unsigned i = 0; i < d->mNumConstructorParameters; ++i) {
        Param p = d->mpParameters[i].mDefault;
        if (d->mpParameters[i].mType == kParameterTypeFloat)
            p.SetFloat(r.Byte() % 2 ? r.Float() : 0.05f);
        else
            p.SetInt(int32_t(r.Byte()) - 128);
        slot.ctor.push_back(p);
    }
    if (!rig.Build({slot})) return 0;
    std::vector<float> frame(channels * QvFx::FxRig::kFrame);
    uint32_t seed = r.Byte();
    for (int f = 0; f < 24 && r.n; ++f) {
        const unsigned changes = r.Byte() % 4;
        for (unsigned c = 0; c < changes && d->mNumAttributes; ++c) {
            const unsigned index = r.Byte() % d->mNumAttributes;
            const ParameterDescRunTime& p = d->mpParameters[d->mNumConstructorParameters + index];
            rig.SetAttribute(0, int(index), PickValue(r, p));
        }
        for (float& x : frame) {
            seed = seed * 1664525u + 1013904223u;
            x = float(seed >> 8) / 8388608.0f - 1.0f;
        }
        rig.Frame(frame.data());
        for (unsigned c = 0; c < 8; ++c) {
            const std::vector<float>& out = rig.Output(c);
            for (size_t i = out.size() >= 256 ? out.size() - 256 : 0; i < out.size(); ++i)
                if (!std::isfinite(out[i])) std::abort();
        }
    }
    return 0;
}
