// audio-fx: runs a WAV file through effect plug-ins on a System driven frame by frame (no output threads) and
// writes every output frame to a 32-bit float WAV.
//
//   audio-fx [--rate R] [--in IN.wav] [--out OUT.wav] [--frames N] [--channels N] [--coefficients]
//            (--fx ID [--ctor I=V]... [--attr I=V[@FRAME]]... [--event FRAME:I:P,...]... [--buffer FILE]
//             [--print-attr I,...])...
//
// --ctor, --attr and --event belong to the --fx before them. An attribute without @FRAME is set before the first
// frame. Without --in the source plays N frames (default 1) of silence on --channels channels (default 1). With
// --in the source streams the file, handing each pass as many samples as the chain asks for, and without --frames
// the run ends with the frame in which the last input sample was taken (a stretcher's output is then longer or
// shorter than its input).
// --print-attr prints, after each frame, one line: the time at the frame's end in seconds, then the values of
// the attributes named (of each --fx that has the option, in order).
// --coefficients prints each filter's design as it stands after the last frame: "fx K ID", then "b ..." and
// "a ..." lines for recursive designs, or "h ..." (all 65 taps) for the FIR ones.
// --buffer loads FILE into a shared audio buffer (its size recorded in the buffer's description): every pointer
// parameter of that --fx's events not given on the command line receives the buffer's reference, and without any
// --event an event 0 with parameters 0, 0 is sent before the first frame (the convolution reverb's "apply the
// impulse asset at offset 0 to slot 0").
//
// The player runs take a player plug-in as the voice's source instead:
//   audio-fx [--rate R] [--channels N] (--play FILE [--play FILE]... [--mp3] | --packets WAV | --sine HZ)
//            [--seconds S | --frames N] [--capture RATE:CH:WAV] [--aiff OUT.aiff] [--raw OUT.f32]
// --play queues each file on the generic streamed player (one request slot per file, streamed through a pool of
// the tool) and runs until the last has played; --mp3 registers the MP3 format after AIFF. --packets plays the
// WAV file's samples as packets of 32-bit floats through the packet player; --sine plays a tone (for --seconds,
// or --frames, or one frame). --capture captures the voice at RATE Hz on CH channels into a 16-bit WAV file;
// --aiff records it with the AIFF writer; --raw writes the interleaved 32-bit floats from the player's first
// sample to its last.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/core/BufferReference.h"
#include "audio/core/PlugInRegistry.h"
#include "audio/effects/FilterPlugIns.h"
#include "audio/effects/FrequencyShift.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tools/audio-fx/FxRig.h"
#include "tools/audio-fx/Players.h"
#include "tools/common/StandardErrorLog.h"

using namespace Qel::Audio::Core;

namespace {

class HeapAllocator : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char*, unsigned) override { return Alloc(size, nullptr, 0, 16, 0); }
    void* Alloc(size_t size, const char*, unsigned, unsigned alignment, unsigned) override {
        if (alignment < 16) alignment = 16;
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    void Free(void* p, size_t) override { std::free(p); }
};

struct AttrChange {
    long frame;
    int index;
    double value;
};
struct EventCall {
    long frame;
    unsigned event;
    std::vector<double> values;
};
struct FxArgs {
    QvFx::FxSlot slot;
    std::vector<std::pair<int, double>> ctor;
    std::vector<AttrChange> attrs;
    std::vector<EventCall> events;
    std::string buffer;
    std::vector<int> print;
};

// A file's bytes in 32-byte aligned memory, shared through a buffer reference.
struct SharedBuffer {
    explicit SharedBuffer(std::vector<unsigned char> bytes) : storage((bytes.size() + 31) / 32 + 1) {
        std::memcpy(storage.data(), bytes.data(), bytes.size());
        ref.Init(nullptr);
        ref.SetBuffer(storage.data());
        BufferDesc d;
        d.mWords[0] = uint32_t(bytes.size());
        ref.SetBufferDesc(d);
    }
    struct alignas(32) Chunk {
        unsigned char b[32];
    };
    std::vector<Chunk> storage;
    BufferReference ref;
};

int Usage(bool asked = false) {
    std::fprintf(asked ? stdout : stderr,
                 "usage: audio-fx [--rate R] [--in IN.wav] [--out OUT.wav] [--frames N] [--channels N] "
                 "[--coefficients] (--fx ID [--ctor I=V]... [--attr I=V[@FRAME]]... [--event FRAME:I:P,...]... "
                 "[--buffer FILE] [--print-attr I,...])...\n"
                 "       audio-fx [--rate R] [--channels N] (--play FILE... [--mp3] | --packets WAV | --sine HZ) "
                 "[--seconds S | --frames N] [--capture RATE:CH:WAV] [--aiff OUT] [--raw OUT]\n");
    return asked ? 0 : 2;
}

bool WriteWav(const char* path, unsigned channels, float rate, const QvFx::FxRig& rig) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const size_t frames = rig.Output(0).size();
    const uint32_t data = uint32_t(frames * channels * 4);
    auto put32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto put16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    put32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(16);
    put16(3);
    put16(uint16_t(channels));
    put32(uint32_t(rate));
    put32(uint32_t(rate) * channels * 4);
    put16(uint16_t(channels * 4));
    put16(32);
    std::fwrite("data", 1, 4, f);
    put32(data);
    for (size_t i = 0; i < frames; ++i)
        for (unsigned c = 0; c < channels; ++c) {
            const float v = i < rig.Output(c).size() ? rig.Output(c)[i] : 0.0f;
            std::fwrite(&v, 4, 1, f);
        }
    return std::fclose(f) == 0;
}

void PrintList(const char* name, const float* v, int n) {
    std::printf("%s", name);
    for (int i = 0; i < n; ++i) std::printf(" %.9g", double(v[i]));
    std::printf("\n");
}

// All 65 taps of a symmetric design.
void PrintFir(const float* h) {
    float taps[65];
    for (int m = 0; m < 65; ++m) taps[m] = m <= 32 ? h[m] : h[64 - m];
    PrintList("h", taps, 65);
}

void PrintBiquad(const Iir2::FilterCoefficients& c) {
    const float b[3] = {c.b0, c.b1, c.b2}, a[3] = {1.0f, c.a1, c.a2};
    PrintList("b", b, 3);
    PrintList("a", a, 3);
}

void PrintDesign(unsigned k, PlugIn* p) {
    const uint32_t id = p->GetPlugInHandle()->mId;
    const char name[5] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id), 0};
    std::printf("fx %u %s\n", k, name);
    if (id == MakeId("LPB0") || id == MakeId("HPB0")) {
        auto* f = static_cast<ButterworthPlugIn*>(p);
        const int n = f->mLastOrder < 1 ? 1 : (f->mLastOrder > 4 ? 4 : f->mLastOrder);
        PrintList("b", f->Engine()->mB, n + 1);
        PrintList("a", f->Engine()->mA, n + 1);
    } else if (id == MakeId("LF60") || id == MakeId("HF60") || id == MakeId("BF60")) {
        PrintFir(static_cast<Fir64PlugIn*>(p)->mCoefficients);
    } else if (id == MakeId("BI20") || id == MakeId("LS20") || id == MakeId("HS20") || id == MakeId("PI20")) {
        PrintBiquad(static_cast<BiquadPlugIn*>(p)->mCoefficients);
    } else if (id == MakeId("FSS0")) {
        PrintFir(static_cast<FrequencyShiftSsb*>(p)->mCoefficients);
    }
}

bool ParsePair(const char* text, int* index, double* value, long* frame) {
    char* end = nullptr;
    const long i = std::strtol(text, &end, 10);
    if (end == text || *end != '=' || i < 0 || i > 255) return false;
    const char* v = end + 1;
    *value = std::strtod(v, &end);
    if (end == v) return false;
    *frame = 0;
    if (*end == '@') {
        const char* f = end + 1;
        *frame = std::strtol(f, &end, 10);
        if (end == f || *frame < 0) return false;
    }
    if (*end) return false;
    *index = int(i);
    return true;
}

bool ParseEvent(const char* text, EventCall* e) {
    char* end = nullptr;
    e->frame = std::strtol(text, &end, 10);
    if (end == text || *end != ':' || e->frame < 0) return false;
    const char* s = end + 1;
    const long ev = std::strtol(s, &end, 10);
    if (end == s || ev < 0 || ev > 255) return false;
    e->event = unsigned(ev);
    if (*end == 0) return true;
    if (*end != ':') return false;
    s = end + 1;
    while (*s) {
        const double v = std::strtod(s, &end);
        if (end == s) return false;
        e->values.push_back(v);
        if (*end == ',')
            ++end;
        else if (*end)
            return false;
        s = end;
    }
    return true;
}

Param TypedValue(uint8_t type, double v) {
    Param p;
    if (type == kParameterTypeFloat)
        p.SetFloat(float(v));
    else if (type == kParameterTypePointer)
        p.SetPointer(reinterpret_cast<void*>(uintptr_t(v < 0.0 || v != v ? 0.0 : (v > 4e9 ? 4e9 : v))));
    else if (type == kParameterTypeDouble)
        p.SetDouble(v);
    else if (type == kParameterTypeBool)
        p.SetBool(v != 0.0);
    else if (type == kParameterTypeUInt)
        p.SetUInt(v <= 0.0 ? 0u : uint32_t(v));
    else
        p.SetInt(v != v ? 0 : int32_t(v < -2e9 ? -2e9 : (v > 2e9 ? 2e9 : v)));
    p.SetTypeInfo(ParameterType(type));
    return p;
}

void PrintAttributes(const std::vector<FxArgs>& fx, const QvFx::FxRig& rig, double time) {
    bool any = false;
    for (const FxArgs& f : fx) any = any || !f.print.empty();
    if (!any) return;
    std::printf("%.6f", time);
    for (unsigned k = 0; k < fx.size(); ++k) {
        const PlugIn* p = rig.Fx(k);
        const PlugInDescRunTime* d = p->GetPlugInHandle();
        for (int index : fx[k].print) {
            const uint8_t type = d->mpParameters[d->mNumConstructorParameters + index].mType;
            if (type == kParameterTypeFloat)
                std::printf(" %.9g", double(p->GetAttributeFloat(index)));
            else if (type == kParameterTypeDouble)
                std::printf(" %.17g", p->GetAttributeDouble(index));
            else if (type == kParameterTypeBool)
                std::printf(" %d", p->GetAttributeBool(index) ? 1 : 0);
            else if (type == kParameterTypeUInt)
                std::printf(" %u", p->GetAttributeUInt(index));
            else
                std::printf(" %d", p->GetAttributeInt(index));
        }
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    float rate = 22050.0f;
    const char* inPath = nullptr;
    const char* outPath = nullptr;
    long frames = -1;
    unsigned channels = 1;
    bool coefficients = false;
    std::vector<FxArgs> fx;
    QvFx::PlayerArgs player;
    bool channelsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--help") return Usage(true);
        if (a == "--coefficients") {
            coefficients = true;
        } else if (a == "--rate" && more) {
            rate = std::strtof(argv[++i], nullptr);
            if (!(rate >= 1000.0f && rate <= 192000.0f)) return Usage();
        } else if (a == "--in" && more) {
            inPath = argv[++i];
        } else if (a == "--out" && more) {
            outPath = argv[++i];
        } else if (a == "--frames" && more) {
            frames = std::strtol(argv[++i], nullptr, 10);
            if (frames < 0 || frames > 100000000) return Usage();
        } else if (a == "--channels" && more) {
            channels = unsigned(std::strtoul(argv[++i], nullptr, 10));
            if (channels < 1 || channels > 8) return Usage();
            channelsGiven = true;
        } else if (a == "--play" && more) {
            player.plays.push_back(argv[++i]);
        } else if (a == "--mp3") {
            player.mp3 = true;
        } else if (a == "--packets" && more) {
            player.packets = argv[++i];
        } else if (a == "--sine" && more) {
            char* end = nullptr;
            player.sineHz = std::strtod(argv[++i], &end);
            if (*end || !(player.sineHz >= 0.0 && player.sineHz <= 96000.0)) return Usage();
        } else if (a == "--seconds" && more) {
            char* end = nullptr;
            player.seconds = std::strtod(argv[++i], &end);
            if (*end || !(player.seconds >= 0.0 && player.seconds <= 86400.0)) return Usage();
        } else if (a == "--capture" && more) {
            const char* text = argv[++i];
            char* end = nullptr;
            player.captureRate = std::strtof(text, &end);
            if (*end != ':' || !(player.captureRate >= 4000.0f && player.captureRate <= 192000.0f)) return Usage();
            const char* c = end + 1;
            player.captureChannels = int(std::strtol(c, &end, 10));
            if (end == c || *end != ':' || player.captureChannels < 1 || player.captureChannels > 8 || !end[1])
                return Usage();
            player.captureWav = end + 1;
        } else if (a == "--aiff" && more) {
            player.aiff = argv[++i];
        } else if (a == "--raw" && more) {
            player.raw = argv[++i];
        } else if (a == "--fx" && more) {
            const std::string id = argv[++i];
            if (id.size() != 4) return Usage();
            FxArgs f;
            f.slot.id = MakeId({id[0], id[1], id[2], id[3], 0});
            fx.push_back(f);
        } else if ((a == "--ctor" || a == "--attr") && more && !fx.empty()) {
            int index;
            double value;
            long frame;
            if (!ParsePair(argv[++i], &index, &value, &frame)) return Usage();
            if (a == "--ctor")
                fx.back().ctor.push_back({index, value});
            else
                fx.back().attrs.push_back({frame, index, value});
        } else if (a == "--event" && more && !fx.empty()) {
            EventCall e;
            if (!ParseEvent(argv[++i], &e)) return Usage();
            fx.back().events.push_back(e);
        } else if (a == "--print-attr" && more && !fx.empty()) {
            const char* s = argv[++i];
            while (*s) {
                char* end = nullptr;
                const long v = std::strtol(s, &end, 10);
                if (end == s || v < 0 || v > 255 || (*end && *end != ',')) return Usage();
                fx.back().print.push_back(int(v));
                s = *end ? end + 1 : end;
            }
        } else if (a == "--buffer" && more && !fx.empty()) {
            fx.back().buffer = argv[++i];
        } else {
            return Usage();
        }
    }
    const int sources = (player.plays.empty() ? 0 : 1) + (player.packets.empty() ? 0 : 1) + (player.sineHz >= 0.0);
    if (sources > 1 || (sources == 0 && (player.mp3 || !player.captureWav.empty() || !player.aiff.empty() ||
                                         !player.raw.empty() || player.seconds >= 0.0)))
        return Usage();
    if (sources == 1) {
        if (!fx.empty() || inPath || outPath || coefficients) return Usage();
        player.rate = rate;
        player.channels = channelsGiven ? channels : (player.sineHz >= 0.0 ? 1u : 2u);
        player.frames = frames;
        return QvFx::RunPlayers(player);
    }
    std::vector<std::vector<float>> input;
    if (inPath) {
        float fileRate = rate;
        if (!QvFx::ReadWav(inPath, &channels, &fileRate, &input)) {
            std::fprintf(stderr, "audio-fx: cannot read %s as a WAV file\n", inPath);
            return 1;
        }
    }
    // Streamed input runs until it is all taken, bounded for a chain that takes it slowly or not at all.
    const bool untilTaken = inPath && frames < 0;
    if (untilTaken) frames = long((input[0].size() + 255) / 256) * 8 + 16;
    if (frames < 0) frames = 1;
    std::vector<std::unique_ptr<SharedBuffer>> buffers(fx.size());
    for (size_t k = 0; k < fx.size(); ++k) {
        if (fx[k].buffer.empty()) continue;
        std::ifstream in(fx[k].buffer, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "audio-fx: cannot read %s\n", fx[k].buffer.c_str());
            return 1;
        }
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty() || bytes.size() > 0x7FFFFFFF) {
            std::fprintf(stderr, "audio-fx: %s is empty or too large\n", fx[k].buffer.c_str());
            return 1;
        }
        buffers[k] = std::make_unique<SharedBuffer>(std::move(bytes));
        if (fx[k].events.empty()) fx[k].events.push_back({0, 0, {0.0, 0.0}});
    }

    HeapAllocator allocator;
    QvFx::FxRig rig(&allocator, rate, channels);
    if (!rig.Ok()) return 1;
    PlugInRegistry* registry = rig.GetSystem()->GetPlugInRegistry();
    std::vector<QvFx::FxSlot> slots;
    for (FxArgs& f : fx) {
        PlugInDescRunTime* d = registry->GetPlugInHandle(f.slot.id);
        if (!d) {
            std::fprintf(stderr, "audio-fx: no plug-in with that id\n");
            return 1;
        }
        if (!f.ctor.empty()) {
            f.slot.ctor.resize(d->mNumConstructorParameters);
            for (unsigned k = 0; k < d->mNumConstructorParameters; ++k) f.slot.ctor[k] = d->mpParameters[k].mDefault;
            for (auto [index, value] : f.ctor) {
                if (index >= d->mNumConstructorParameters) return Usage();
                f.slot.ctor[size_t(index)] = TypedValue(d->mpParameters[index].mType, value);
            }
        }
        for (const AttrChange& c : f.attrs)
            if (c.index >= d->mNumAttributes) return Usage();
        for (int index : f.print)
            if (index >= d->mNumAttributes) return Usage();
        for (const EventCall& e : f.events)
            if (e.event >= d->mNumEvents) return Usage();
        slots.push_back(f.slot);
    }
    if (!rig.Build(slots)) {
        std::fprintf(stderr, "audio-fx: the voice could not be created\n");
        return 1;
    }
    if (inPath) rig.SetStream(&input);
    std::vector<float> frame(size_t(channels) * 256);
    for (long n = 0; n < frames; ++n) {
        if (untilTaken && rig.StreamPosition() >= input[0].size()) break;
        for (unsigned k = 0; k < fx.size(); ++k) {
            for (const AttrChange& c : fx[k].attrs)
                if (c.frame == n) rig.SetAttribute(k, c.index, c.value);
            for (const EventCall& e : fx[k].events) {
                if (e.frame != n) continue;
                PlugIn* p = rig.Fx(k);
                const PlugInDescRunTime* d = p->GetPlugInHandle();
                std::vector<Param> params(d->mpEvents[e.event].mNumParameters + 1);
                InitEventParams(rig.GetSystem(), d, e.event, params.data());
                const unsigned start = EventParameterStart(d, e.event);
                for (size_t v = 0; v < e.values.size() && v < d->mpEvents[e.event].mNumParameters; ++v)
                    params[v] = TypedValue(d->mpParameters[start + v].mType, e.values[v]);
                if (buffers[k])
                    for (size_t v = e.values.size(); v < d->mpEvents[e.event].mNumParameters; ++v)
                        if (d->mpParameters[start + v].mType == kParameterTypePointer)
                            params[v].SetPointer(&buffers[k]->ref);
                rig.GetSystem()->Lock();
                p->Event1(e.event, params.data());
                rig.GetSystem()->Unlock();
            }
        }
        for (unsigned c = 0; c < channels; ++c)
            for (size_t i = 0; i < 256; ++i) {
                const size_t at = size_t(n) * 256 + i;
                frame[c * 256 + i] = c < input.size() && at < input[c].size() ? input[c][at] : 0.0f;
            }
        rig.Frame(frame.data());
        PrintAttributes(fx, rig, double(n + 1) * 256.0 / double(rate));
    }
    if (coefficients)
        for (unsigned k = 0; k < rig.FxCount(); ++k) PrintDesign(k, rig.Fx(k));
    if (outPath) {
        unsigned outChannels = 0;
        while (outChannels < 8 && !rig.Output(outChannels).empty()) ++outChannels;
        if (!outChannels || !WriteWav(outPath, outChannels, rate, rig)) {
            std::fprintf(stderr, "audio-fx: cannot write %s\n", outPath);
            return 1;
        }
    }
    return 0;
}
