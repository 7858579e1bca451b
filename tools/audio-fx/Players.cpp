/*
 * Runs one player plug-in on an FxRig, fed by files, by packets cut from a WAV file or by nothing
 * for a sine, and writes out what it played. RunPlayers builds the rig and the voice, starts the
 * source and then the optional capture and recorder by events, and mixes frame by frame until the
 * source is done or the limit is reached. It stops the effects before it writes the results, as
 * their last data arrives during the closing drains. Failures up to the end of mixing return 1 at
 * once; later ones go into status, so the remaining outputs are still tried.
 */
#include "tools/audio-fx/Players.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "audio/core/PlugInRegistry.h"
#include "audio/core/System.h"
#include "audio/effects/AiffWriter.h"
#include "audio/effects/SampleCapture.h"
#include "audio/streaming/GenericPlayer.h"
#include "audio/streaming/PacketPlayer.h"
#include "audio/streaming/SinePlayer.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tools/audio-fx/FxRig.h"
#include "tools/audio-fx/PlayerRig.h"

namespace QvFx {

using namespace Qel::Audio::Core;

namespace {

class Heap : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char*, unsigned) override { return Alloc(size, nullptr, 0, 16, 0); }
    void* Alloc(size_t size, const char*, unsigned, unsigned alignment, unsigned) override {
        if (alignment < 16) alignment = 16;
        // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
        // bytes at 16 become 112.
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    void Free(void* p, size_t) override { std::free(p); }
};

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Walks the RIFF chunks and returns at the first data chunk. The format chunk must come before it,
// since ch is still 0 otherwise and the file is refused. The rate may already be written when the
// result is false.
bool ReadWavFile(const char* path, unsigned* channels, float* rate, std::vector<std::vector<float>>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) return false;
    unsigned format = 0, bits = 0, ch = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint32_t size = Le32(&b[pos + 4]);
        const size_t body = pos + 8;
        // Compared with what is left rather than by adding to body, so a huge size cannot wrap;
        // the loop condition keeps body within the file.
        if (size > b.size() - body) return false;
        if (!std::memcmp(&b[pos], "fmt ", 4) && size >= 16) {
            format = Le16(&b[body]);
            // 0xFFFE is the extensible format, where the real format code is the first two bytes
            // of the sub-format at offset 24.
            if (format == 0xFFFE && size >= 26) format = Le16(&b[body + 24]);
            ch = Le16(&b[body + 2]);
            *rate = float(Le32(&b[body + 4]));
            bits = Le16(&b[body + 14]);
        } else if (!std::memcmp(&b[pos], "data", 4)) {
            if (ch < 1 || ch > 8 || bits % 8 || bits == 0 || (format != 1 && format != 3)) return false;
            if (format == 3 && bits != 32) return false;
            const unsigned bytes = bits / 8;
            // The division drops an incomplete frame at the end.
            const size_t frames = size / (size_t(bytes) * ch);
            out->assign(ch, std::vector<float>(frames));
            for (size_t f = 0; f < frames; ++f)
                for (unsigned c = 0; c < ch; ++c) {
                    const unsigned char* s = &b[body + (f * ch + c) * bytes];
                    float v;
                    if (format == 3) {
                        std::memcpy(&v, s, 4);
                    } else if (bytes == 1) {
                        // 8-bit WAV samples are unsigned with 128 as silence: 0 gives -1.0 and 255
                        // gives 0.9921875.
                        v = (float(s[0]) - 128.0f) / 128.0f;
                    } else {
                        int32_t x = 0;
                        // The sample goes into the top bytes of the word, so its sign lands in bit
                        // 31 and one divisor serves every width. For 16 bits the bytes 00 40 are
                        // shifted by 16 and 24, giving 0x40000000, which is 0.5.
                        for (unsigned k = 0; k < bytes; ++k) x |= int32_t(s[k]) << (8 * (4 - bytes + k));
                        v = float(double(x) / 2147483648.0);
                    }
                    (*out)[c][f] = v;
                }
            *channels = ch;
            return true;
        }
        // Chunks are padded to an even length: a body of 5 bytes is followed by one more that its
        // size does not count.
        pos = body + size + (size & 1);
    }
    return false;
}

// The sample capture calls this with each block; user is the vector handed over in the start
// event. The bytes are copied during the call, so the buffer is not needed afterwards.
void CaptureCallback(void* buffer, unsigned bytes, void* user) {
    auto* out = static_cast<std::vector<unsigned char>*>(user);
    const auto* b = static_cast<const unsigned char*>(buffer);
    out->insert(out->end(), b, b + bytes);
}

bool WritePcm16Wav(const std::string& path, unsigned channels, unsigned rate, const std::vector<unsigned char>& data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Cut to whole frames, so the sizes in the header match: 10 bytes of stereo become 8.
    const uint32_t bytes = uint32_t(data.size() / (2 * channels) * 2 * channels);
    auto put32 = [f](uint32_t v) {
        const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto put16 = [f](uint16_t v) {
        const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    put32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(16);
    put16(1);
    put16(uint16_t(channels));
    put32(rate);
    put32(rate * channels * 2);
    put16(uint16_t(channels * 2));
    put16(16);
    std::fwrite("data", 1, 4, f);
    put32(bytes);
    if (bytes) std::fwrite(data.data(), 1, bytes, f);
    return std::fclose(f) == 0;
}

// The generic player has nothing left to play: no command waits and every request is free or finished.
bool Idle(const GenericPlayer* g) {
    // A waiting command may still start a request, so it counts as busy even when every slot looks
    // free.
    if (!g->mpExternal || g->mpExternal->mPendingCommands) return false;
    for (unsigned i = 0; i < g->mSlotCount; ++i) {
        const uint8_t state = g->GetRequestInternal(i)->mState;
        if (state != GenericPlayer::kFree && state != GenericPlayer::kFinished) return false;
    }
    // An armed de-click with samples left keeps the player busy, so its tail is not cut off.
    return g->mDeclickLeft == 0 || !g->mDeclickArmed;
}

// Types other than float and double are stored as a 32-bit integer and then labelled with the
// type, so the value must fit one.
Param Typed(ParameterType type, double v) {
    Param p;
    if (type == kParameterTypeFloat)
        p.SetFloat(float(v));
    else if (type == kParameterTypeDouble)
        p.SetDouble(v);
    else
        p.SetInt(int32_t(v));
    p.SetTypeInfo(type);
    return p;
}

}  // namespace

bool ReadWav(const char* path, unsigned* channels, float* rate, std::vector<std::vector<float>>* out) {
    return ReadWavFile(path, channels, rate, out);
}

int RunPlayers(const PlayerArgs& a) {
    // Files win over packets, and the sine is what remains when neither is given.
    enum Kind { kPlay, kPackets, kSine } kind = !a.plays.empty() ? kPlay : (!a.packets.empty() ? kPackets : kSine);
    unsigned channels = a.channels;
    std::vector<std::vector<float>> input;
    float inputRate = a.rate;
    if (kind == kPackets) {
        if (!ReadWavFile(a.packets.c_str(), &channels, &inputRate, &input)) {
            std::fprintf(stderr, "audio-fx: cannot read %s as a WAV file\n", a.packets.c_str());
            return 1;
        }
    }
    // The order of these declarations matters: players is destroyed first, while the rig it uses
    // is alive, and the allocators go last.
    Heap allocator, fsAllocator;
    FxRig rig(&allocator, a.rate, channels);
    PlayerRig players(&rig, a.mp3, &fsAllocator, kind == kPlay ? 1 : 0, unsigned(a.plays.size()) + 1);
    if (!players.Ok()) {
        std::fprintf(stderr, "audio-fx: the players could not be set up\n");
        return 1;
    }
    FxSlot source;
    source.id = MakeId(kind == kPlay ? "GeP0" : (kind == kPackets ? "PPl0" : "Sin0"));
    source.outputChannels = channels;
    // The generic player is constructed with as many requests as there are files, since all of
    // them are queued before the first frame.
    if (kind == kPlay) source.ctor.push_back(Typed(kParameterTypeInt32, double(a.plays.size())));
    std::vector<FxSlot> slots;
    int captureAt = -1, aiffAt = -1;
    if (!a.captureWav.empty()) {
        // The position in slots is also the index for rig.Fx() later; -1 means the effect was not
        // asked for.
        captureAt = int(slots.size());
        slots.push_back(FxSlot{MakeId("Scp0"), {}, 0});
    }
    if (!a.aiff.empty()) {
        aiffAt = int(slots.size());
        slots.push_back(FxSlot{MakeId("AiW0"), {}, 0});
    }
    if (!rig.BuildWithSource(source, slots)) {
        std::fprintf(stderr, "audio-fx: the voice could not be created\n");
        return 1;
    }
    PlugIn* src = rig.Source();
    auto* generic = kind == kPlay ? static_cast<GenericPlayer*>(src) : nullptr;
    auto* packetPlayer = kind == kPackets ? static_cast<PacketPlayer*>(src) : nullptr;

    // The player is handed pointers into both vectors, so they get their full size first and must
    // not be resized while it plays.
    std::vector<Packet> packets;
    std::vector<std::vector<float>> packetData;
    if (kind == kPlay) {
        for (const std::string& path : a.plays) {
            std::vector<Param> p = PlayerRig::EventParams(src, GenericPlayer::kEventPlay);
            p[1].SetPString(path.c_str());
            p[4].SetUInt(PlayerRig::kPoolId);
            PlayerRig::Send(src, GenericPlayer::kEventPlay, p.data());
        }
        // The drain lets the play events take effect, so that the stream can fill before the first
        // frame is mixed.
        rig.Drain();
        players.WaitForStreams();
    } else if (kind == kPackets) {
        constexpr size_t kPacketFrames = 1024;
        const size_t frames = input[0].size();
        // Rounded up so the rest gets a packet too: 2500 frames make 3 packets, the last with 452.
        packets.resize((frames + kPacketFrames - 1) / kPacketFrames);
        packetData.resize(packets.size());
        for (size_t k = 0; k < packets.size(); ++k) {
            const size_t from = k * kPacketFrames, n = std::min(kPacketFrames, frames - from);
            packetData[k].resize(n * channels);
            for (size_t i = 0; i < n; ++i)
                for (unsigned c = 0; c < channels; ++c) packetData[k][i * channels + c] = input[c][from + i];
            packets[k].mSampleCount = int32_t(n);
            packets[k].mpData = packetData[k].data();
        }
        std::vector<Param> p = PlayerRig::EventParams(src, PacketPlayer::kEventPlay);
        p[0].SetInt(1);
        // The file's own rate, which may differ from the mixer's.
        p[1].SetFloat(inputRate);
        p[2].SetInt(int32_t(channels));
        PlayerRig::Send(src, PacketPlayer::kEventPlay, p.data());
        for (Packet& packet : packets) {
            std::vector<Param> q = PlayerRig::EventParams(src, PacketPlayer::kEventSubmit);
            q[0].SetPointer(&packet);
            PlayerRig::Send(src, PacketPlayer::kEventSubmit, q.data());
        }
    } else {
        // Send takes the lock itself, but a direct attribute call needs it taken here.
        rig.GetSystem()->Lock();
        src->SetAttributeFloat(0, float(a.sineHz));
        rig.GetSystem()->Unlock();
        std::vector<Param> p = PlayerRig::EventParams(src, 0);
        PlayerRig::Send(src, 0, p.data());
    }

    std::vector<unsigned char> captured;
    if (captureAt >= 0) {
        std::vector<Param> p = PlayerRig::EventParams(rig.Fx(unsigned(captureAt)), 0);
        p[0].SetFloat(a.captureRate);
        p[1].SetInt(a.captureChannels);
        p[2].SetInt(0);
        p[3].SetPointer(reinterpret_cast<void*>(&CaptureCallback));
        // captured is filled from inside rig calls, so it may be read only after the capture was
        // stopped and drained below.
        p[4].SetPointer(&captured);
        PlayerRig::Send(rig.Fx(unsigned(captureAt)), 0, p.data());
    }
    if (aiffAt >= 0) {
        std::vector<Param> p = PlayerRig::EventParams(rig.Fx(unsigned(aiffAt)), 0);
        p[0].SetPString(a.aiff.c_str());
        PlayerRig::Send(rig.Fx(unsigned(aiffAt)), 0, p.data());
    }

    long limit = a.frames;
    // Seconds override frames and round up to whole frames of 256: 1 second at 22050 is 86.13, so
    // 87.
    if (a.seconds >= 0.0) limit = long(std::ceil(a.seconds * double(a.rate) / 256.0));
    // With no length given, an hour is the cap (310078 frames at 22050) in case the source never
    // reports its end.
    if (limit < 0) limit = long(3600.0 * double(a.rate) / 256.0);
    // Nothing in the loop ends a sine, so without a length it gets one frame.
    if (kind == kSine && a.frames < 0 && a.seconds < 0.0) limit = 1;
    std::vector<float> raw;
    bool started = false;
    size_t end = 0;
    uint64_t produced = 0;
    for (long n = 0; n < limit; ++n) {
        // Frames are mixed as fast as the loop runs, so each one waits until the stream has read
        // what it can.
        if (generic && !players.WaitForStreams()) {
            std::fprintf(stderr, "audio-fx: the file stream does not deliver\n");
            return 1;
        }
        const size_t before = rig.Output(0).size();
        rig.Frame(nullptr);
        // The total the source has produced so far. The two file players count it themselves; for
        // the sine, each frame that reaches the sink counts 256. The cast through uint32_t keeps a
        // count past the int32_t range from turning into a huge 64-bit value.
        uint64_t now = generic ? generic->mSamplesOut
                               : (packetPlayer ? uint64_t(uint32_t(packetPlayer->mSamplesPlayed))
                                               : produced + (rig.Output(0).size() > before ? 256u : 0u));
        const unsigned delta = unsigned(std::min<uint64_t>(now - produced, 256));
        produced = now;
        const unsigned outChannels =
            std::min<unsigned>(src->GetOutputChannels() ? src->GetOutputChannels() : 1, channels);
        // Frames before the first sample are dropped, but from then on silent ones are kept, so
        // gaps inside the sound keep their length.
        if (delta > 0) started = true;
        if (started) {
            const bool grew = rig.Output(0).size() > before;
            const size_t at = raw.size();
            // The new part is zero, so a frame the sink did not append stays as silence.
            raw.resize(at + 256u * outChannels);
            if (grew)
                for (unsigned i = 0; i < 256; ++i)
                    for (unsigned c = 0; c < outChannels; ++c)
                        raw[at + i * outChannels + c] = rig.Output(c)[before + i];
            // Marks the end of the last real sample: 100 samples of stereo in the first kept frame
            // put it at 200, not 512.
            if (delta > 0) end = at + size_t(delta) * outChannels;
        }
        // Tested after the copy, so the frame in which the player finishes is kept.
        if (generic && Idle(generic)) break;
        if (packetPlayer && !packets.empty()) {
            std::vector<Param> q = PlayerRig::EventParams(src, PacketPlayer::kEventIsDone);
            q[0].SetPointer(&packets.back());
            PlayerRig::Send(src, PacketPlayer::kEventIsDone, q.data());
            // The answer is written into the event's own parameters, so it is read from q right
            // after Send.
            if (q[1].GetBool()) break;
        }
        // A WAV file without samples makes no packets and leaves nothing to ask about, so one pass
        // is enough.
        if (packetPlayer && packets.empty()) break;
    }
    // The AIFF writer's timer appends the last frame before its stop runs; the capture's timer delivers the last
    // frame after the commands, so it is stopped one drain later.
    if (aiffAt >= 0) {
        std::vector<Param> p = PlayerRig::EventParams(rig.Fx(unsigned(aiffAt)), 1);
        PlayerRig::Send(rig.Fx(unsigned(aiffAt)), 1, p.data());
    }
    rig.Drain();
    if (captureAt >= 0) {
        std::vector<Param> p = PlayerRig::EventParams(rig.Fx(unsigned(captureAt)), 1);
        PlayerRig::Send(rig.Fx(unsigned(captureAt)), 1, p.data());
        rig.Drain();
    }
    int status = 0;
    if (!started) {
        std::fprintf(stderr, "audio-fx: the player produced no sound\n");
        status = 1;
    }
    // Cuts the silence after the last real sample; end is still 0 when nothing was played.
    raw.resize(end);
    if (!a.raw.empty()) {
        std::FILE* f = std::fopen(a.raw.c_str(), "wb");
        const bool ok = f && std::fwrite(raw.data(), sizeof(float), raw.size(), f) == raw.size();
        // fclose is tested before ok, so the file is closed after a failed write too.
        if (!f || std::fclose(f) != 0 || !ok) {
            std::fprintf(stderr, "audio-fx: cannot write %s\n", a.raw.c_str());
            status = 1;
        }
    }
    if (!a.captureWav.empty() &&
        !WritePcm16Wav(a.captureWav, unsigned(a.captureChannels), unsigned(a.captureRate), captured)) {
        std::fprintf(stderr, "audio-fx: cannot write %s\n", a.captureWav.c_str());
        status = 1;
    }
    // A recorder that is still recording after its stop and the drain counts as a failure.
    if (aiffAt >= 0 && static_cast<AiffWriter*>(rig.Fx(unsigned(aiffAt)))->IsRecording()) status = 1;
    return status;
}

}  // namespace QvFx
