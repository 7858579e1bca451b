// Arbitrary bytes as a sound asset: the check before a play, and, for what passes it, the sound player's feeding
// and decoding over a few hundred mixed frames; and arbitrary bytes fed straight to the P6B0 and QAS decoders with
// any sample count and skip. Its seeds beside the folder's: short layer-3 assets in both block versions (codecs 5, 6
// and 7, two asset blocks each), so that damaged music reaches the block decoders through the player.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/core/PlugInRegistry.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/RegisterDecoders.h"
#include "audio/players/SndPlayer1.h"
#include "audio/players/SoundAsset.h"
#include "content/snd/Layer3Blocks.h"
#include "content/snd/MusicTracks.h"
#include "content/snd/SndWriter.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/trace/Log.h"
#include "tests/audio/support/MixHarness.h"
#include "tests/fuzz_seeds.h"

using namespace Qel::Audio::Core;

namespace {

System* gSystem = nullptr;

System* TheSystem() {
    if (!gSystem) {
        Qel::Log::SetSink({[](void*, const char*, size_t) {}, nullptr});
        DecoderRegistry::Install();
        gSystem = System::CreateInstance(Qel::Allocator::ICoreAllocator::GetDefaultAllocator(), 0x20000);
        gSystem->SetMixerSampleRate(22050.0f);
        RegisterAllDecoders(static_cast<DecoderRegistry*>(gSystem->GetDecoderRegistry()));
        gSystem->GetPlugInRegistry()->RegisterPlugInRunTime(SndPlayer1::GetPlugInDescRunTime());
    }
    return gSystem;
}

void Drain(System* s) {
    s->ExecuteCommandsLock();
    s->ExecuteCommands();
    s->ExecuteCommandsUnlock();
}

void DecodeDirectly(System* s, const uint8_t* data, size_t size) {
    if (size < 8) return;
    const bool qas = data[0] & 1;
    const unsigned channels = 1 + (data[1] & 1);
    uint32_t samples, skip;
    std::memcpy(&samples, data + 2, 4);
    samples = samples % 20000 + 1;
    skip = data[6] * 7u % samples;
    auto* registry = static_cast<DecoderRegistry*>(s->GetDecoderRegistry());
    Decoder* d =
        DecoderRegistry::DecoderFactory(registry->GetDecoderHandle(MakeId(qas ? "Qas1" : "P6B0")), channels, 4, s);
    if (!d) return;
    std::vector<uint8_t> payload(data + 8, data + size);  // its own block, so that overreads are seen
    d->Feed(payload.data(), samples, 0, skip, nullptr, 0, static_cast<uint32_t>(payload.size()));
    std::vector<float> storage(2 * 1024);
    SampleBuffer record;
    SampleBuffer* out = SampleBuffer::CreateInstance(channels, 0, 1024, &record, storage.data(), s);
    for (int guard = 0; guard < 100 && d->Decode(out, 1 + data[7] * 3) > 0; ++guard) {
    }
    d->Release();
}

}  // namespace

void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    namespace Snd = Quorvane::Content::Snd;
    // A quarter of a second of two tones, eight granules cut in two asset blocks.
    std::vector<float> tone(2 * 4608);
    for (size_t i = 0; i < tone.size() / 2; ++i) {
        tone[2 * i] = 0.4f * std::sin(0.06f * float(i));
        tone[2 * i + 1] = 0.3f * std::sin(0.11f * float(i));
    }
    const std::vector<uint8_t> mp3 = Snd::encodeMusicMp3(tone);
    Snd::Layer3Granules g;
    if (mp3.empty() || !Snd::cutLayer3Granules(mp3.data(), mp3.size(), &g, nullptr) || g.granules.size() < 4) return;
    g.granules.resize(8 < g.granules.size() ? 8 : g.granules.size());
    for (uint32_t codec : {5u, 6u, 7u}) {
        std::vector<Snd::SndBlock> blocks;
        const size_t half = g.granules.size() / 2;
        for (size_t first : {size_t(0), half}) {
            Snd::Layer3Granules part = g;
            part.granules.assign(g.granules.begin() + std::ptrdiff_t(first),
                                 g.granules.begin() + std::ptrdiff_t(first ? g.granules.size() : half));
            Snd::SndBlock b;
            b.payload = codec == 5 ? Snd::writeVersion1Blocks(part, nullptr) : Snd::writeVersion2Blocks(part, nullptr);
            b.samples = static_cast<uint32_t>(part.granules.size() * 576 - (codec == 5 && !first ? 1105 : 0));
            blocks.push_back(std::move(b));
        }
        Snd::SndHeader h;
        h.codecIndex = codec;
        h.channels = 2;
        h.sampleRate = Snd::kMusicRate;
        h.layout = codec == 6 ? 1 : 0;
        seeds.push_back(Snd::writeSndAsset(h, blocks));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    System* s = TheSystem();
    DecodeDirectly(s, data, size);
    std::vector<uint8_t> asset(data, data + size);
    const auto* registry = static_cast<const DecoderRegistry*>(s->GetDecoderRegistry());
    if (!ValidateSoundAsset(asset.data(), static_cast<uint32_t>(asset.size()), 2, registry, nullptr)) return 0;
    const PlugInConfig1 config = {nullptr, SndPlayer1::GetPlugInDescRunTime(), 2};
    s->Lock();
    Voice* v = Voice::CreateInstance(s, 1, &config);
    s->Unlock();
    if (!v) return 0;
    Drain(s);
    Param p[9];
    InitEventParams(s, SndPlayer1::GetPlugInDescRunTime(), SndPlayer1::kEventPlay, p);
    p[4].SetPointer(asset.data());
    p[7].SetInt(1);
    s->Lock();
    v->GetPlugIn(0)->Event1(SndPlayer1::kEventPlay, p);
    s->Unlock();
    {
        QvTest::MixHarness harness(s);
        for (int frame = 0; frame < 300 && !v->IsExpelled(); ++frame) {
            Drain(s);
            harness.Frame();
        }
    }
    s->Lock();
    v->Release();
    s->Unlock();
    Drain(s);
    return 0;
}
