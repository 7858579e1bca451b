/*
 * Builds sound assets: a bit-packed header followed by blocks that each carry a byte size, a
 * sample count and a payload. Float samples become payload bytes either through floatsTo16 and
 * packPcm16Big or through encodeQas, which picks the best filter and shift for each sub-block by
 * trial. splitPcmBlocks cuts a payload into SndBlocks, and writeSndAsset joins these behind the
 * output of writeSndHeader.
 */
#include "content/snd/SndWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quorvane::Content::Snd {

namespace {

// Packs fields highest bit first and pads the last byte with zeros. take() empties the bytes but
// keeps the count, so nothing may be put afterwards.
class BitWriter {
public:
    void put(uint32_t value, unsigned bits) {
        for (unsigned i = bits; i-- > 0;) {
            if (m_count % 8 == 0) m_bytes.push_back(0);
            if ((value >> i) & 1u) m_bytes.back() |= static_cast<uint8_t>(0x80u >> (m_count % 8));
            ++m_count;
        }
    }
    std::vector<uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
    unsigned m_count = 0;
};

void putBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}
void putBE24(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 16; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// Weights of the previous decoded sample and of the one before it, by filter index.
const float kFilters[4][2] = {{0.0f, 0.0f}, {0.9375f, 0.0f}, {1.796875f, -0.8125f}, {1.53125f, -0.859375f}};

// One sub-block of 32 samples: header samples at 12 bits, 30 nibbles through the filter, decoded exactly as the
// decoder does (single precision, the same order of terms), so the search sees the decoder's output.
struct SubBlockChoice {
    uint8_t header[4];
    uint8_t nibbles[30];
    double error = std::numeric_limits<double>::infinity();
};

// Clears the low four bits, which the sub-block header uses for filter and shift. This rounds
// down, so 33 becomes 32 and -33 becomes -48.
int16_t headerWord(float x) {
    const long v = std::lround(std::clamp(x, -1.0f, 32767.0f / 32768.0f) * 32768.0f);
    return static_cast<int16_t>(static_cast<uint16_t>(std::clamp<long>(v, -32768, 32767)) & 0xFFF0u);
}

// Tries all 4 x 13 filter and shift pairs and keeps the smallest squared error. Ties keep the
// earlier pair, which makes the output repeatable.
SubBlockChoice encodeSubBlock(const float* x) {
    SubBlockChoice best;
    const int16_t h0 = headerWord(x[0]), h1 = headerWord(x[1]);
    for (unsigned filter = 0; filter < 4; ++filter) {
        for (unsigned shift = 0; shift <= 12; ++shift) {
            SubBlockChoice c;
            c.header[0] = static_cast<uint8_t>((static_cast<uint16_t>(h0) & 0xF0u) | filter);
            c.header[1] = static_cast<uint8_t>(static_cast<uint16_t>(h0) >> 8);
            c.header[2] = static_cast<uint8_t>((static_cast<uint16_t>(h1) & 0xF0u) | shift);
            c.header[3] = static_cast<uint8_t>(static_cast<uint16_t>(h1) >> 8);
            const float first = kFilters[filter][0], second = kFilters[filter][1];
            // The nibble sits in the top four bits of a signed word, so its value is n x 2^28.
            // Times 2^-(31 + shift) that is n x 2^-(3 + shift): nibble 4 at shift 0 adds 0.5.
            const float mul = std::ldexp(1.0f, -static_cast<int>(31 + shift));
            // Prediction starts from the truncated header samples, not the input, because those
            // are what gets decoded.
            float prev2 = float(h0) * (1.0f / 32768.0f), prev1 = float(h1) * (1.0f / 32768.0f);
            double err = double(prev2 - x[0]) * (prev2 - x[0]) + double(prev1 - x[1]) * (prev1 - x[1]);
            for (int k = 0; k < 30; ++k) {
                const float predicted = first * prev1;
                // The nibble n counts n x 2^-(3+shift) of full scale.
                const float step = std::ldexp(1.0f, -static_cast<int>(3 + shift));
                const float residual = x[2 + k] - predicted - second * prev2;
                // Clamping to -8 .. 7 means a small shift covers loud residuals coarsely and a
                // large one covers quiet residuals finely.
                const long nib = std::clamp<long>(std::lround(residual / step), -8, 7);
                c.nibbles[k] = static_cast<uint8_t>(nib & 15);
                const int32_t word = static_cast<int32_t>(static_cast<uint32_t>(nib & 15) << 28);
                const float out = first * prev1 + float(word) * mul + second * prev2;
                err += double(out - x[2 + k]) * (out - x[2 + k]);
                // Feeds the decoded value back, so later nibbles correct earlier rounding errors
                // instead of letting them build up.
                prev2 = prev1;
                prev1 = out;
            }
            c.error = err;
            if (c.error < best.error) best = c;
        }
    }
    return best;
}

}  // namespace

// The fixed fields fill two 32-bit words, and the optional ones add a word each. Layout 0, codec
// 5, two channels at 22050 Hz start with 05 04 56 22. Channels must be at least 1, as the count is
// stored less one.
std::vector<uint8_t> writeSndHeader(const SndHeader& h) {
    BitWriter w;
    w.put(h.layout, 4);
    w.put(h.codecIndex, 4);
    w.put(h.channels - 1, 6);
    w.put(h.sampleRate, 18);
    w.put(h.playType, 2);
    // A negative loopStart means no loop.
    const bool loop = h.loopStart >= 0;
    w.put(loop ? 1 : 0, 1);
    w.put(h.sampleCount, 29);
    if (loop) w.put(static_cast<uint32_t>(h.loopStart), 32);
    if (h.playType == 2) w.put(h.memorySampleCount, 32);
    // The loop offset is present only for a looping sound of play type 1, or of type 2 when the
    // loop starts at or after the samples held in memory.
    if (loop && (h.playType == 1 || (h.playType == 2 && h.loopStart >= static_cast<int32_t>(h.memorySampleCount))))
        w.put(h.loopOffset, 32);
    std::vector<uint8_t> bits = w.take();
    if (!h.headChunk) return bits;
    std::vector<uint8_t> out;
    out.push_back('H');
    // The chunk size counts its own tag and size bytes: 8 header bytes give 12.
    putBE24(out, static_cast<uint32_t>(bits.size() + 4));
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// The blocks' total replaces the caller's sampleCount, so the header can't disagree with them.
std::vector<uint8_t> writeSndAsset(SndHeader header, const std::vector<SndBlock>& blocks) {
    uint32_t total = 0;
    for (const SndBlock& b : blocks) total += b.samples;
    header.sampleCount = total;
    std::vector<uint8_t> out = writeSndHeader(header);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const SndBlock& b = blocks[i];
        // Counts the size and sample count words too. In layout 0 the top bit marks the last
        // block, so a final payload of 100 bytes gives 0x8000006C.
        const uint32_t size = static_cast<uint32_t>(b.payload.size() + 8);
        if (header.layout == 0) {
            putBE32(out, size | (i + 1 == blocks.size() ? 0x80000000u : 0u));
        } else {
            out.push_back('D');
            putBE24(out, size);
        }
        putBE32(out, b.samples);
        out.insert(out.end(), b.payload.begin(), b.payload.end());
    }
    // Layout 1 has no last-block bit and closes with an empty end chunk instead.
    if (header.layout == 1) {
        out.push_back('E');
        putBE24(out, 4);
    }
    return out;
}

std::vector<uint8_t> packPcm16Big(const std::vector<int16_t>& s) {
    std::vector<uint8_t> out;
    out.reserve(s.size() * 2);
    for (int16_t v : s) {
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
        out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

// Scales by 32767, so 1.0 and -1.0 map to 32767 and -32767. Values outside that range are clamped
// before narrowing, which would otherwise wrap them.
std::vector<int16_t> floatsTo16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp<long>(std::lround(samples[i] * 32767.0f), -32768, 32767));
    return out;
}

// Each 128-frame block takes 76 bytes per channel: four 4-byte headers and 60 bytes of nibbles.
// 300 stereo frames need 3 blocks, or 456 bytes, the tail padded with silence.
std::vector<uint8_t> encodeQas(const std::vector<float>& interleaved, unsigned channels, unsigned frames) {
    const unsigned blocks = (frames + 127) / 128;
    std::vector<uint8_t> out(size_t(blocks) * channels * 76, 0);
    std::vector<float> channel(128);
    for (unsigned b = 0; b < blocks; ++b) {
        for (unsigned c = 0; c < channels; ++c) {
            for (unsigned k = 0; k < 128; ++k) {
                const size_t frame = size_t(b) * 128 + k;
                channel[k] = frame < frames ? interleaved[frame * channels + c] : 0.0f;
            }
            uint8_t* dst = &out[(size_t(b) * channels + c) * 76];
            for (unsigned j = 0; j < 4; ++j) {
                // Sub-blocks carry their own two start samples, so no filter state passes between
                // them.
                const SubBlockChoice s = encodeSubBlock(&channel[32 * j]);
                std::copy(s.header, s.header + 4, dst + 4 * j);
                // Interleaves the four sub-blocks byte by byte, the earlier sample in the high
                // nibble. Row 2 of sub-block 1 lands at 16 + 8 + 1 = 25.
                for (int r = 0; r < 15; ++r)
                    dst[16 + 4 * r + j] = static_cast<uint8_t>((s.nibbles[2 * r] << 4) | s.nibbles[2 * r + 1]);
            }
        }
    }
    return out;
}

// 10000 frames in blocks of 4096 give 4096, 4096 and 1808. blockFrames must not be 0, or the loop
// never advances, and payload must hold frames x bytesPerFrame bytes.
std::vector<SndBlock> splitPcmBlocks(const std::vector<uint8_t>& payload, unsigned bytesPerFrame, unsigned frames,
                                     unsigned blockFrames) {
    std::vector<SndBlock> blocks;
    for (unsigned at = 0; at < frames; at += blockFrames) {
        SndBlock b;
        b.samples = std::min(blockFrames, frames - at);
        b.payload.assign(payload.begin() + size_t(at) * bytesPerFrame,
                         payload.begin() + size_t(at + b.samples) * bytesPerFrame);
        blocks.push_back(std::move(b));
    }
    return blocks;
}

}  // namespace Quorvane::Content::Snd
