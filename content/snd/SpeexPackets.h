// Speex ultra-wideband payloads for the engine's "Esp0" decoder, encoded by libspeex: per 640-sample frame one
// packet per channel, channel 0 first, each a length byte and the frame's bit stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quorvane::Content::Snd {

struct SpeexEncodeOptions {
    int quality = 8;
    int complexity = 3;
};

// Planar full-scale float channels (equal lengths) into frames; the last frame is padded with silence. Empty when
// a packet would not fit the length byte (at most 127 bytes) or the encoder cannot be made.
std::vector<uint8_t> encodeSpeexFrames(const std::vector<std::vector<float>>& channels,
                                       const SpeexEncodeOptions& options = {});
// The frames a payload of that many samples per channel takes.
inline unsigned speexFrameCount(unsigned samples) {
    return (samples + 639) / 640;
}

}  // namespace Quorvane::Content::Snd
