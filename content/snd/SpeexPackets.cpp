/*
 * Encodes planar float audio with one libspeex encoder per channel and returns the packets as one
 * run of bytes. Each 640-sample frame passes through every channel before the next frame starts. A
 * missing encoder or an oversized packet drops the whole output, and the encoders are destroyed on
 * either outcome.
 */
#include "content/snd/SpeexPackets.h"

#include <speex/speex.h>

#include <algorithm>

namespace Quorvane::Content::Snd {

std::vector<uint8_t> encodeSpeexFrames(const std::vector<std::vector<float>>& channels,
                                       const SpeexEncodeOptions& options) {
    std::vector<uint8_t> out;
    if (channels.empty()) return out;
    const size_t samples = channels[0].size();
    // An encoder carries state from one frame to the next, so channels cannot share one.
    std::vector<void*> states;
    for (size_t c = 0; c < channels.size(); ++c) {
        void* st = speex_encoder_init(speex_lib_get_mode(SPEEX_MODEID_UWB));
        if (!st) break;
        int quality = options.quality, complexity = options.complexity;
        spx_int32_t rate = 32000;
        speex_encoder_ctl(st, SPEEX_SET_QUALITY, &quality);
        speex_encoder_ctl(st, SPEEX_SET_COMPLEXITY, &complexity);
        speex_encoder_ctl(st, SPEEX_SET_SAMPLING_RATE, &rate);
        states.push_back(st);
    }
    bool ok = states.size() == channels.size();
    SpeexBits bits;
    speex_bits_init(&bits);
    float frame[640];
    char packet[256];
    // 1000 samples take two frames, the second made of 360 samples and 280 zeros.
    for (size_t at = 0; ok && at < samples; at += 640) {
        for (size_t c = 0; c < channels.size() && ok; ++c) {
            for (size_t i = 0; i < 640; ++i) {
                const float v = at + i < channels[c].size() ? channels[c][at + i] : 0.0f;
                // The float encoder expects 16-bit amplitudes, so 0.5 becomes 16383.5.
                frame[i] = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
            }
            speex_bits_reset(&bits);
            speex_encode(states[c], frame, &bits);
            const int n = speex_bits_write(&bits, packet, sizeof packet);
            if (n < 0 || n > 127) {
                ok = false;
                break;
            }
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), packet, packet + n);
        }
    }
    speex_bits_destroy(&bits);
    for (void* st : states) speex_encoder_destroy(st);
    if (!ok) out.clear();
    return out;
}

}  // namespace Quorvane::Content::Snd
