// audio-codecs --list
// audio-codecs --speex-check [--seconds S] [--channels C] [--seed N]
//
// --list prints the codec ids of the decoder registry from its head, after the standard run-time set and all
// fifteen codecs are registered as audio start-up does.
//
// --speex-check makes S seconds of C channels of tones and noise, encodes them with libspeex's ultra-wideband
// encoder and decodes them twice: through "Esp0" in calls of 256 samples (the first stream fed as two requests,
// the second continuing the first, then a second stream from a new start), and through fresh libspeex decoders,
// one per channel and stream, scaled by 2^-15 with the first 509 samples dropped. It prints the samples compared
// and the mismatches; the exit status is 0 only when there are none.
#include <speex/speex.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/QelSpeexDec.h"
#include "audio/decoders/RegisterDecoders.h"
#include "content/snd/SpeexPackets.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tools/common/StandardErrorLog.h"

using namespace Qel::Audio::Core;

namespace {

using Planar = std::vector<std::vector<float>>;

int Usage() {
    std::fprintf(stderr,
                 "usage: audio-codecs --list\n"
                 "       audio-codecs --speex-check [--seconds S] [--channels C] [--seed N]\n");
    return 2;
}

// Alternating half seconds of a two-tone chord and white noise, different per channel.
Planar TonesAndNoise(unsigned channels, unsigned samples, uint32_t seed) {
    // A single generator runs on through all channels and is stepped for the tone halves too, so
    // the noise of one channel is not a copy of another's. The same seed gives the same signal
    // again.
    Planar p(channels, std::vector<float>(samples));
    uint32_t state = seed * 2654435761u + 12345u;
    for (unsigned c = 0; c < channels; ++c) {
        const float f1 = 220.0f * float(c + 1), f2 = 1375.0f + 310.0f * float(c);
        for (unsigned i = 0; i < samples; ++i) {
            state = state * 1664525u + 1013904223u;
            // The signed reading of the state over 2^31 lies in -1 to 1, so noise peaks at 0.6 and
            // the chord at 0.4 + 0.3 = 0.7, both inside full scale.
            const float noise = float(int32_t(state)) / 2147483648.0f;
            const float t = float(i) / 32000.0f;
            // At 32000 samples a second, samples 0-15999 are tones, 16000-31999 noise, and so on.
            const bool tones = (i / 16000) % 2 == 0;
            p[c][i] =
                tones ? 0.4f * std::sin(6.2831853f * f1 * t) + 0.3f * std::sin(6.2831853f * f2 * t) : 0.6f * noise;
        }
    }
    return p;
}

// The reference decode. The stream is a run of packets, one length byte and then that many bytes,
// with the channels taking turns inside a frame; a packet decodes to 640 samples. Each channel
// keeps its own decoder state, because Speex carries its filters and excitation from one frame to
// the next.
Planar LibspeexDecode(const std::vector<uint8_t>& bytes, unsigned channels) {
    Planar out(channels);
    std::vector<void*> states;
    for (unsigned c = 0; c < channels; ++c) states.push_back(speex_decoder_init(speex_lib_get_mode(SPEEX_MODEID_UWB)));
    SpeexBits bits;
    float frame[640];
    for (size_t at = 0; at < bytes.size();) {
        for (unsigned c = 0; c < channels; ++c) {
            const int n = bytes[at];
            // Points bits at the packet in place, without copying, so bytes has to stay unchanged
            // while the frame is decoded.
            speex_bits_set_bit_buffer(&bits, const_cast<uint8_t*>(bytes.data() + at + 1), n);
            speex_decode(states[c], &bits, frame);
            for (float v : frame) out[c].push_back(v * (1.0f / 32768.0f));
            at += size_t(n) + 1;
        }
    }
    for (void* st : states) speex_decoder_destroy(st);
    // The drop applies once per stream and channel: two frames leave 1280 - 509 = 771 samples. The
    // min keeps the erase in range for a shorter result.
    for (auto& ch : out) ch.erase(ch.begin(), ch.begin() + std::min<size_t>(ch.size(), 509));
    return out;
}

// Finds where a frame starts by hopping over length bytes, since packets may differ in size. Frame
// 3 of a 2-channel stream lies after 6 packets; a frame past the end yields the end of the stream.
size_t FrameOffset(const std::vector<uint8_t>& bytes, unsigned channels, unsigned frame) {
    size_t at = 0;
    for (unsigned k = 0; k < frame * channels && at < bytes.size(); ++k) at += size_t(bytes[at]) + 1;
    return at;
}

int SpeexCheck(System* system, double seconds, unsigned channels, uint32_t seed) {
    const unsigned samples = static_cast<unsigned>(seconds * 32000.0);
    const unsigned frames = Quorvane::Content::Snd::speexFrameCount(samples);
    // Two frames are the least that leave one on either side of the cut at frames / 2.
    if (channels < 1 || channels > 8 || frames < 2) return Usage();
    const std::vector<uint8_t> first =
        Quorvane::Content::Snd::encodeSpeexFrames(TonesAndNoise(channels, samples, seed));
    const std::vector<uint8_t> second =
        Quorvane::Content::Snd::encodeSpeexFrames(TonesAndNoise(channels, samples / 2 + 640, seed + 1));
    if (first.empty() || second.empty()) {
        std::fprintf(stderr, "audio-codecs: the libspeex encoder failed\n");
        return 1;
    }
    // The length has to match the one given to TonesAndNoise for the second stream, as frames2
    // sets the sample count of its request.
    const unsigned frames2 = Quorvane::Content::Snd::speexFrameCount(samples / 2 + 640);
    const unsigned cutFrame = frames / 2;
    const size_t cut = FrameOffset(first, channels, cutFrame);

    Decoder* d = DecoderRegistry::DecoderFactory(QelSpeexDec::GetDecoderDesc(), channels, 4, system);
    if (!d) return 1;
    // The start of a stream loses 509 samples and a continuation none. With 10 frames the requests
    // ask for 5 * 640 - 509 = 2691 and 3200 samples, together the 5891 that LibspeexDecode keeps.
    d->Feed(first.data(), cutFrame * 640 - 509, Decoder::kFeedTypeNew, 0, nullptr, 0, uint32_t(cut));
    d->Feed(first.data() + cut, (frames - cutFrame) * 640, Decoder::kFeedTypeContinue, 0, nullptr, 0,
            uint32_t(first.size() - cut));
    d->Feed(second.data(), frames2 * 640 - 509, Decoder::kFeedTypeNew, 0, nullptr, 0, uint32_t(second.size()));
    std::vector<float> storage(size_t(channels) * 256);
    SampleBuffer record;
    SampleBuffer* buffer = SampleBuffer::CreateInstance(channels, 0, 256, &record, storage.data(), system);
    Planar ours(channels);
    // A call that returns fewer than 256 samples ends the loop, after its samples are stored.
    // Calls therefore have to come back full across the joins between requests; a short one there
    // would show up below as a length difference.
    for (;;) {
        const int n = d->Decode(buffer, 256);
        for (unsigned c = 0; c < channels; ++c)
            ours[c].insert(ours[c].end(), buffer->LockChannel(c), buffer->LockChannel(c) + n);
        if (n < 256) break;
    }
    d->Release();

    Planar want = LibspeexDecode(first, channels);
    const Planar want2 = LibspeexDecode(second, channels);
    size_t compared = 0, mismatches = 0;
    // The decoder ran both streams without a break, so the two reference results are joined before
    // comparing. A wrong length counts as one mismatch for the channel, and the common part is
    // still compared.
    for (unsigned c = 0; c < channels; ++c) {
        want[c].insert(want[c].end(), want2[c].begin(), want2[c].end());
        if (ours[c].size() != want[c].size()) {
            std::printf("channel %u: %zu samples, libspeex %zu\n", c, ours[c].size(), want[c].size());
            ++mismatches;
        }
        const size_t n = std::min(ours[c].size(), want[c].size());
        // Compares bit patterns, not values: 0.0 against -0.0 is a mismatch, which == would let
        // through.
        for (size_t i = 0; i < n; ++i)
            if (std::memcmp(&ours[c][i], &want[c][i], sizeof(float)) != 0) {
                if (mismatches < 5)
                    std::printf("channel %u sample %zu: %.9g, libspeex %.9g\n", c, i, ours[c][i], want[c][i]);
                ++mismatches;
            }
        compared += n;
    }
    std::printf("packets %u, bytes %zu, samples %zu\n", (frames + frames2) * channels, first.size() + second.size(),
                compared);
    std::printf("mismatches %zu\n", mismatches);
    return mismatches == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    bool list = false, speex = false;
    double seconds = 10.0;
    unsigned channels = 2;
    uint32_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--list") {
            list = true;
        } else if (a == "--speex-check") {
            speex = true;
        } else if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--channels" && i + 1 < argc) {
            // A negative count wraps to a huge unsigned value, which SpeexCheck turns away as more
            // than 8.
            channels = static_cast<unsigned>(std::atoi(argv[++i]));
        } else if (a == "--seed" && i + 1 < argc) {
            seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            return Usage();
        }
    }
    // Equal flags mean that neither mode or both were asked for.
    if (list == speex) return Usage();
    DecoderRegistry::Install();
    System* system = System::CreateInstance(Qel::Allocator::ICoreAllocator::GetDefaultAllocator(), 0x4000);
    if (!system) return 1;
    int status = 0;
    if (list) {
        auto* registry = static_cast<DecoderRegistry*>(system->GetDecoderRegistry());
        // The listing follows registry order, so swapping these two calls could change what is
        // printed.
        RegisterStandardRunTimeDecoders(registry);
        RegisterAllDecoders(registry);
        for (int i = 0; i < registry->GetCount(); ++i) {
            // The id holds its four characters from the top byte down: 0x45737030 prints as Esp0.
            const uint32_t id = registry->GetDescriptor(i)->mId;
            std::printf("%s%c%c%c%c", i ? " " : "", char(id >> 24), char(id >> 16), char(id >> 8), char(id));
        }
        std::printf("\n");
    } else {
        status = SpeexCheck(system, seconds, channels, seed);
    }
    system->Release();
    return status;
}
