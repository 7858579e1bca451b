// The constant tables of MPEG audio layer III decoding, shared by the plain stream decoder ("MP30") and the engine's
// layer-3 block decoders: Huffman code tables, scale-factor bands, requantisation powers, stereo, alias-reduction,
// IMDCT and synthesis constants.
#pragma once

#include <cstdint>

namespace Qel::Audio::Core::Layer3 {

// Code words of the big-values tables, one per (x, y) in row-major order: length << 24 | code.
extern const uint32_t kHuffCodes1[4], kHuffCodes2[9], kHuffCodes3[9], kHuffCodes5[16], kHuffCodes6[16], kHuffCodes7[36],
    kHuffCodes8[36], kHuffCodes9[36], kHuffCodes10[64], kHuffCodes11[64], kHuffCodes12[64], kHuffCodes13[256],
    kHuffCodes15[256], kHuffCodes16[256], kHuffCodes24[256];
extern const double kSynthesisWindow[512];

// A decoding table: its first 256 entries are indexed by the next 8 bits. An entry >= 0 is (code length << 8) |
// (x << 4 | y); an entry < 0 marks a code longer than 8 bits: 8 bits are consumed and a tree is walked from index
// -entry, where an entry m < 0 is a node (bit 0: the next entry; bit 1: -m entries on) and an entry >= 0 the leaf
// value (x << 4 | y).
struct HuffTable {
    uint32_t mBytes;
    const int16_t* mpTable;
};

// Indexed by table_select: 0, 4 and 14 hold no table.
extern HuffTable sHuffTables[32];
extern const uint8_t sHuffTableLinearBits[32];
// The quadruple tables A and B: {table, lookup bits, 32 - lookup bits}. A's entries are (vwxy, code length).
struct HuffCountTable {
    const uint8_t (*mpTable)[2];
    uint32_t mLookupBits;
    uint32_t mShift;
};
extern const uint8_t gHuffTableCount0[64][2];
extern const uint8_t gHuffTableCount1[16][2];
extern HuffCountTable sHuffCountTables[2];

// Builds the decoding tables from the code tables once (thread-safe; later calls return at once).
void BuildHuffmanTables();

// Scale-factor bands per sample-rate index (44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000 Hz).
struct BandIndex {
    uint16_t mLong[23];
    uint8_t mShort[14];
};
extern const BandIndex sfBandIndex[9];
extern const uint8_t pretab[22];
extern const uint8_t slen[2][16];
extern const uint8_t sNumSfbBlock[6][3][4];

// 2^((45 - i) / 4).
extern float sTwoToNegativeQuarterPower[256];
// i^(4/3) for i = 0 to 31.
extern float sToPowerOf4over3Coefficients0To31[32];
// x^(4/3) ~ a + b x for x >= 32, by segment (segment 0: 8192 to 16383 ... segment 8: 32 to 63).
extern const float gSToPowerOf4Over3CoefficientsTable2[9][2];
extern const float TAN12[16];
extern float io[2][32];
extern float sAntiAliasCoefficients[16];
// IMDCT windows by block type (0 normal, 1 start, 2 short: 12 values, 3 stop).
extern float win[4][36];
extern float sImdct36Cos[18][36];
extern float sImdct12Cos[6][12];
extern float sSynthesisMatrix[64][32];
// Rows 0 to 15 and 33 to 48 of the matrix, transposed: [k][row].
extern float sSynthesisHalfMatrix[32][32];
extern float sDecWindow[512];

// Fills the computed tables once (thread-safe).
void InitTables();

constexpr unsigned SAMPLES_PER_GRANULE = 576;
constexpr int MPEG_LAYER3_LATENCY = 1105;

}  // namespace Qel::Audio::Core::Layer3
