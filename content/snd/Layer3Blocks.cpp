/*
 * Walks an MPEG layer III stream frame by frame and repacks each granule's bits into a
 * byte-aligned block of its own. cutLayer3Granules does the parsing with GetBitsAt and BitSink,
 * and fills a Layer3Granules. Either block writer then frames those granules and, if given a seek
 * vector, appends big-endian byte counts to it. The cut must succeed first, since the writers
 * check nothing.
 */
#include "content/snd/Layer3Blocks.h"

#include "audio/decoders/Layer3Dec.h"
#include "audio/decoders/QelLayer3Dec.h"

namespace Quorvane::Content::Snd {

namespace {

using Qel::Audio::Core::Layer3Dec;
using Qel::Audio::Core::QelLayer32Block;

// Reads n bits, at most 32, highest bit first from any bit offset. Bits past the end read as 0, so
// a length field that overruns its frame can't read outside the buffer.
uint32_t GetBitsAt(const uint8_t* p, size_t bytes, size_t bit, unsigned n) {
    uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i, ++bit) {
        const size_t at = bit >> 3;
        v = (v << 1) | (at < bytes ? (p[at] >> (7 - (bit & 7))) & 1u : 0u);
    }
    return v;
}

// Packs bits highest first; unused low bits of the last byte stay 0.
struct BitSink {
    std::vector<uint8_t> bytes;
    size_t bits = 0;
    void put(uint32_t v, unsigned n) {
        for (unsigned i = n; i-- > 0; ++bits) {
            if ((bits & 7) == 0) bytes.push_back(0);
            if ((v >> i) & 1) bytes.back() |= static_cast<uint8_t>(0x80u >> (bits & 7));
        }
    }
    void copy(const uint8_t* p, size_t size, size_t bit, size_t n) {
        for (; n >= 16; n -= 16, bit += 16) put(GetBitsAt(p, size, bit, 16), 16);
        if (n) put(GetBitsAt(p, size, bit, static_cast<unsigned>(n)), static_cast<unsigned>(n));
    }
};

void PutU16(std::vector<uint8_t>* seek, size_t v) {
    if (!seek) return;
    seek->push_back(static_cast<uint8_t>(v >> 8));
    seek->push_back(static_cast<uint8_t>(v));
}

}  // namespace

// Leading fields come from the first frame alone. On failure out keeps the granules cut so far,
// and one to three trailing bytes are ignored.
bool cutLayer3Granules(const uint8_t* data, size_t bytes, Layer3Granules* out, std::string* error) {
    *out = Layer3Granules();
    size_t at = 0;
    while (at + 4 <= bytes) {
        const uint32_t h =
            (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) | (uint32_t(data[at + 2]) << 8) | data[at + 3];
        Layer3Dec::Header hd;
        // mFrameLength counts the bytes after the 4-byte header, so the whole frame must fit
        // before its side information is read.
        if (!Layer3Dec::ProcessHeader(h, &hd) || at + 4 + hd.mFrameLength > bytes) {
            if (error) *error = "no layer III frame at byte " + std::to_string(at);
            return false;
        }
        const unsigned channels = hd.mMode == 3 ? 1 : 2;
        if (!out->channels) {
            out->channels = channels;
            out->sampleRate = Layer3Dec::sSampleRateTable[hd.mSampleRateIndex];
        }
        // A clear protection bit means a 16-bit CRC sits between header and side information.
        const uint8_t* side = data + at + 4 + (hd.mProtection ? 0 : 2);
        const size_t sideBytes = hd.mMpeg1 ? (channels == 1 ? 17 : 32) : (channels == 1 ? 9 : 17);
        const uint8_t* main = side + sideBytes;
        const size_t frameEnd = at + 4 + hd.mFrameLength;
        const size_t mainBytes = frameEnd - static_cast<size_t>(main - data);
        size_t bit = 0;
        const uint32_t mainDataBegin = GetBitsAt(side, sideBytes, bit, hd.mMpeg1 ? 9 : 8);
        // With no reservoir, a frame's main data starts right after its side information, so each
        // frame can be cut without its neighbours.
        if (mainDataBegin != 0) {
            if (error) *error = "the frame at byte " + std::to_string(at) + " uses the bit reservoir";
            return false;
        }
        // Skips main_data_begin and the private bits. The fields fill the side information
        // exactly: MPEG-1 stereo has 9 + 3 + 8 + 4 x 59 = 256 bits, or 32 bytes.
        bit += (hd.mMpeg1 ? 9 : 8) + (hd.mMpeg1 ? (channels == 1 ? 5 : 3) : (channels == 1 ? 1 : 2));
        const size_t scfsiBit = bit;
        if (hd.mMpeg1) bit += 4 * channels;
        const unsigned fieldBits = hd.mMpeg1 ? 59 : 63;
        const unsigned granules = hd.mMpeg1 ? 2 : 1;
        const unsigned versionCode = (h >> 19) & 3, rateCode = (h >> 10) & 3;
        // Runs on across the frame's granules, because their main data lies back to back without
        // byte alignment.
        size_t mainBit = 0;
        for (unsigned gr = 0; gr < granules; ++gr) {
            BitSink g;
            // For an MPEG-2 joint stereo frame with rate code 0 and extension 0 this byte is 0x84.
            g.put((versionCode << 6) | (rateCode << 4) | (uint32_t(hd.mMode) << 2) | hd.mModeExtension, 8);
            g.put(gr, 1);
            // Only the second MPEG-1 granule can reuse scale factors from the first, so only it
            // carries the scfsi bits.
            if (hd.mMpeg1 && gr == 1) g.copy(side, sideBytes, scfsiBit, 4 * channels);
            size_t lengths[2] = {0, 0};
            for (unsigned ch = 0; ch < channels; ++ch) {
                const size_t field = bit + size_t(gr * channels + ch) * fieldBits;
                // The field's first 12 bits give the channel's main data length in bits.
                lengths[ch] = GetBitsAt(side, sideBytes, field, 12);
                g.copy(side, sideBytes, field, fieldBits);
            }
            for (unsigned ch = 0; ch < channels; ++ch) {
                g.copy(main, mainBytes, mainBit, lengths[ch]);
                mainBit += lengths[ch];
            }
            out->granules.push_back(std::move(g.bytes));
        }
        at = frameEnd;
    }
    if (out->granules.empty() && error) *error = "no frames";
    return !out->granules.empty();
}

std::vector<uint8_t> writeVersion1Blocks(const Layer3Granules& g, std::vector<uint8_t>* seek) {
    std::vector<uint8_t> out;
    for (const auto& granule : g.granules) {
        out.push_back(0);
        out.insert(out.end(), granule.begin(), granule.end());
        // The count includes the marker byte.
        PutU16(seek, granule.size() + 1);
    }
    return out;
}

std::vector<uint8_t> writeVersion2Blocks(const Layer3Granules& g, std::vector<uint8_t>* seek) {
    std::vector<uint8_t> out;
    size_t groupBytes = 0;
    for (size_t i = 0; i < g.granules.size(); ++i) {
        const auto& granule = g.granules[i];
        std::vector<uint8_t> block(QelLayer32Block::CalcSize(static_cast<uint32_t>(granule.size()), 0, g.channels, 0));
        QelLayer32Block::Write(block.data(), granule.data(), static_cast<uint32_t>(granule.size()), nullptr, nullptr, 0,
                               g.channels, 0, 0);
        out.insert(out.end(), block.begin(), block.end());
        groupBytes += block.size();
        // Only full groups get an entry; blocks left over at the end add none.
        if ((i + 1) % Qel::Audio::Core::QelLayer3DecBase::BLOCKS_PER_GROUP == 0) {
            PutU16(seek, groupBytes);
            groupBytes = 0;
        }
    }
    return out;
}

}  // namespace Quorvane::Content::Snd
