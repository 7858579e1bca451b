/*
 * Holds the constant tables of layer III decoding and computes the rest at first use. InitTables
 * fills the power, window and transform tables, then calls BuildHuffmanTables, which expands the
 * code lists into lookup trees kept in gBuilt and points sHuffTables at them. Each has its own
 * once flag, so repeated or concurrent calls do the work once. One InitTables call must finish
 * before the computed tables are read.
 */
#include "audio/decoders/Layer3Tables.h"

#include <cmath>
#include <mutex>
#include <vector>

namespace Qel::Audio::Core::Layer3 {

// One row per sample rate, in the order of Layer3Dec::sSampleRateTable. Band b covers the lines
// from entry b up to, not including, entry b + 1. Long bands end at 576; short bands count the
// lines of one window and so end at 192.
const BandIndex sfBandIndex[9] = {
    {{0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 52, 62, 74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576},
     {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192}},
    {{0, 4, 8, 12, 16, 20, 24, 30, 36, 42, 50, 60, 72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576},
     {0, 4, 8, 12, 16, 22, 28, 38, 50, 64, 80, 100, 126, 192}},
    {{0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 54, 66, 82, 102, 126, 156, 194, 240, 296, 364, 448, 550, 576},
     {0, 4, 8, 12, 16, 22, 30, 42, 58, 78, 104, 138, 180, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 24, 32, 42, 56, 74, 100, 132, 174, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 136, 180, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}},
    {{0, 12, 24, 36, 48, 60, 72, 88, 108, 132, 160, 192, 232, 280, 336, 400, 476, 566, 568, 570, 572, 574, 576},
     {0, 8, 16, 24, 36, 52, 72, 96, 124, 160, 162, 164, 166, 192}},
};

const uint8_t pretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};

// Scale-factor bit lengths by the 4-bit MPEG-1 scalefac_compress: row 0 for the lower bands, row 1
// for the upper. A value of 14 gives 4 and 2 bits.
const uint8_t slen[2][16] = {{0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4},
                             {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3}};

// Scale-factor bands per partition: [partition table][long, short, mixed][partition].
const uint8_t sNumSfbBlock[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},       {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}}, {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},     {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
};

// Extra bits that follow a value of 15. Tables 16 to 23 share one code and 24 to 31 another, so
// this count alone tells them apart: table 20 has 6 bits and reaches 15 + 63 = 78.
const uint8_t sHuffTableLinearBits[32] = {0, 0, 0, 0, 0, 0, 0,  0,  0, 0, 0, 0, 0, 0, 0,  0,
                                          1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};

// Table A by the next 6 bits: the code's vwxy and its length.
const uint8_t gHuffTableCount0[64][2] = {
    {11, 6}, {15, 6}, {13, 6}, {14, 6}, {7, 6}, {5, 6}, {9, 5}, {9, 5}, {6, 5}, {6, 5}, {3, 5}, {3, 5}, {10, 5},
    {10, 5}, {12, 5}, {12, 5}, {2, 4},  {2, 4}, {2, 4}, {2, 4}, {1, 4}, {1, 4}, {1, 4}, {1, 4}, {4, 4}, {4, 4},
    {4, 4},  {4, 4},  {8, 4},  {8, 4},  {8, 4}, {8, 4}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1},
    {0, 1},  {0, 1},  {0, 1},  {0, 1},  {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1},
    {0, 1},  {0, 1},  {0, 1},  {0, 1},  {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}};
// Table B: 4-bit codes, each the complement of its vwxy.
const uint8_t gHuffTableCount1[16][2] = {{15, 4}, {14, 4}, {13, 4}, {12, 4}, {11, 4}, {10, 4}, {9, 4}, {8, 4},
                                         {7, 4},  {6, 4},  {5, 4},  {4, 4},  {3, 4},  {2, 4},  {1, 4}, {0, 4}};
// The numbers are the index width in bits and 32 less that width. BuildHuffmanTables fills in the
// pointers.
HuffCountTable sHuffCountTables[2] = {{nullptr, 6, 26}, {nullptr, 4, 28}};

// Offset and slope of each line. Row k starts at 8192 >> k and meets x^(4/3) there: row 7, from
// 64, gives 6.06935 * 64 - 132.438, about 256.
const float gSToPowerOf4Over3CoefficientsTable2[9][2] = {
    {-71694.5f, 28.9105f}, {-28452.0f, 22.9463f}, {-11291.2f, 18.2125f}, {-4480.91f, 14.4553f}, {-1778.25f, 11.4731f},
    {-705.698f, 9.10624f}, {-334.532f, 7.65322f}, {-132.438f, 6.06935f}, {-52.3025f, 4.80926f}};

// Entry i is tan(i * pi / 12). Entry 6, where the tangent is infinite, holds a huge finite number,
// so that the standard's ratio / (1 + ratio) comes out as 1 and not NaN.
const float TAN12[16] = {0.0f,           0.26794919f,  0.57735027f,  1.0f,  1.73205081f,  3.73205081f,
                         99999997952.0f, -3.73205081f, -1.73205081f, -1.0f, -0.57735027f, -0.26794919f,
                         0.0f,           0.26794919f,  0.57735027f,  1.0f};

HuffTable sHuffTables[32];
float sTwoToNegativeQuarterPower[256];
float sToPowerOf4over3Coefficients0To31[32];
float io[2][32];
float sAntiAliasCoefficients[16];
float win[4][36];
float sImdct36Cos[18][36];
float sImdct12Cos[6][12];
float sSynthesisMatrix[64][32];
float sSynthesisHalfMatrix[32][32];
float sDecWindow[512];

namespace {

// A square of dim * dim codes, the first value of the pair choosing the row. The top byte of an
// entry is the code's length and the low 24 bits are the code.
struct CodeTable {
    const uint32_t* codes;
    unsigned dim;
};

// Expands a code list into a 256-entry first level plus trees. A positive first-level entry holds
// the length above the pair's two 4-bit values; a negative one is minus the index of a tree.
// Inside a tree, a negative node has its 0 branch right after it and its 1 branch at minus its
// value further on; a leaf is the bare pair. The codes must form a complete prefix code, because
// an empty branch would recurse without end.
std::vector<int16_t> BuildTable(const CodeTable& t) {
    // The first level, then one tree per 8-bit prefix of the longer codes.
    std::vector<int16_t> out(256, 0);
    struct Long {
        uint32_t rest;
        unsigned restBits;
        int16_t value;
    };
    std::vector<std::vector<Long>> longer(256);
    for (unsigned i = 0; i < t.dim * t.dim; ++i) {
        const unsigned len = t.codes[i] >> 24, code = t.codes[i] & 0xFFFFFFu;
        const int16_t value = static_cast<int16_t>(((i / t.dim) << 4) | (i % t.dim));
        if (len <= 8) {
            // Every byte that begins with the code gets the entry: the 3-bit code 101 fills 160 to
            // 191.
            const unsigned first = code << (8 - len);
            for (unsigned k = 0; k < (1u << (8 - len)); ++k) out[first + k] = static_cast<int16_t>((len << 8) | value);
        } else {
            longer[code >> (len - 8)].push_back({code & ((1u << (len - 8)) - 1), len - 8, value});
        }
    }
    // A subtree over the codes whose next bits are given, written at the end of out.
    auto build = [&](auto&& self, std::vector<Long> codes, unsigned depth) -> void {
        // No code is a prefix of another, so a code that ends at this depth is alone in its
        // branch.
        if (codes.size() == 1 && codes[0].restBits == depth) {
            out.push_back(codes[0].value);
            return;
        }
        std::vector<Long> zero, one;
        for (const Long& c : codes) ((c.rest >> (c.restBits - depth - 1)) & 1 ? one : zero).push_back(c);
        const size_t node = out.size();
        out.push_back(0);
        self(self, zero, depth + 1);
        // Patched by index once the 0 branch is written, since push_back may move the storage. If
        // node 300 has a leaf at 301, it becomes -2 and the 1 branch starts at 302.
        out[node] = static_cast<int16_t>(-static_cast<int>(out.size() - node));
        self(self, one, depth + 1);
    };
    for (unsigned p = 0; p < 256; ++p) {
        // Such a prefix belongs to a short code, whose entry must stay.
        if (longer[p].empty()) continue;
        out[p] = static_cast<int16_t>(-static_cast<int>(out.size()));
        build(build, longer[p], 0);
    }
    return out;
}

std::once_flag gHuffOnce, gTablesOnce;
// sHuffTables points into these vectors, so they must not change once built.
std::vector<int16_t> gBuilt[15];

}  // namespace

// The lookup tables behind sHuffTables are built once, at first use, from each table's list of codes (Table B.7)
// instead of being kept as pre-expanded arrays: the codes are then written down once, in the standard's form.
void BuildHuffmanTables() {
    std::call_once(gHuffOnce, [] {
        const CodeTable tables[15] = {{kHuffCodes1, 2},   {kHuffCodes2, 3},   {kHuffCodes3, 3},  {kHuffCodes5, 4},
                                      {kHuffCodes6, 4},   {kHuffCodes7, 6},   {kHuffCodes8, 6},  {kHuffCodes9, 6},
                                      {kHuffCodes10, 8},  {kHuffCodes11, 8},  {kHuffCodes12, 8}, {kHuffCodes13, 16},
                                      {kHuffCodes15, 16}, {kHuffCodes16, 16}, {kHuffCodes24, 16}};
        // The table number of each list above. Tables 0, 4 and 14 have no list and keep a null
        // pointer.
        const int select[15] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 24};
        for (int i = 0; i < 15; ++i) gBuilt[i] = BuildTable(tables[i]);
        for (auto& t : sHuffTables) t = {0, nullptr};
        for (int i = 0; i < 15; ++i) {
            const HuffTable h = {static_cast<uint32_t>(gBuilt[i].size() * 2), gBuilt[i].data()};
            if (select[i] < 16) sHuffTables[select[i]] = h;
        }
        for (int s = 16; s < 24; ++s)
            sHuffTables[s] = {static_cast<uint32_t>(gBuilt[13].size() * 2), gBuilt[13].data()};
        for (int s = 24; s < 32; ++s)
            sHuffTables[s] = {static_cast<uint32_t>(gBuilt[14].size() * 2), gBuilt[14].data()};
        sHuffCountTables[0].mpTable = gHuffTableCount0;
        sHuffCountTables[1].mpTable = gHuffTableCount1;
    });
}

void InitTables() {
    std::call_once(gTablesOnce, [] {
        const double pi = 3.14159265358979323846;
        // Entry 45 is 1 and each four steps up halve the value, so entry 49 is 0.5.
        for (int i = 0; i < 256; ++i) sTwoToNegativeQuarterPower[i] = static_cast<float>(std::pow(2.0, (45 - i) / 4.0));
        for (int i = 0; i < 32; ++i) sToPowerOf4over3Coefficients0To31[i] = static_cast<float>(std::pow(i, 4.0 / 3.0));
        for (int i = 0; i < 32; ++i) {
            io[0][i] = static_cast<float>(std::pow(2.0, -i / 4.0));
            io[1][i] = static_cast<float>(std::pow(2.0, -i / 2.0));
        }
        // Each constant becomes a cosine and sine pair whose squares add up to 1, so the alias
        // butterflies are rotations. The cosines fill entries 0 to 7, the sines 8 to 15.
        const double c[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
        for (int i = 0; i < 8; ++i) {
            const double sq = std::sqrt(1.0 + c[i] * c[i]);
            sAntiAliasCoefficients[i] = static_cast<float>(1.0 / sq);
            sAntiAliasCoefficients[8 + i] = static_cast<float>(c[i] / sq);
        }
        // The first index is the block type. Type 1 rises like a long window, stays at 1 for
        // entries 18 to 23, falls like a short one and ends in six zeros, to overlap with the
        // short blocks that follow; type 3 is its mirror image. Type 2 uses only 12 entries.
        for (int i = 0; i < 36; ++i) {
            const double normal = std::sin(pi / 36 * (i + 0.5));
            win[0][i] = static_cast<float>(normal);
            win[1][i] = static_cast<float>(i < 18   ? normal
                                           : i < 24 ? 1.0
                                           : i < 30 ? std::sin(pi / 12 * (i - 18 + 0.5))
                                                    : 0.0);
            win[3][i] = static_cast<float>(i < 6    ? 0.0
                                           : i < 12 ? std::sin(pi / 12 * (i - 6 + 0.5))
                                           : i < 18 ? 1.0
                                                    : normal);
            win[2][i] = static_cast<float>(i < 12 ? std::sin(pi / 12 * (i + 0.5)) : 0.0);
        }
        for (int k = 0; k < 18; ++k)
            for (int i = 0; i < 36; ++i)
                sImdct36Cos[k][i] = static_cast<float>(std::cos(pi / 72 * (2 * i + 1 + 18) * (2 * k + 1)));
        for (int k = 0; k < 6; ++k)
            for (int i = 0; i < 12; ++i)
                sImdct12Cos[k][i] = static_cast<float>(std::cos(pi / 24 * (2 * i + 1 + 6) * (2 * k + 1)));
        for (int i = 0; i < 64; ++i)
            for (int k = 0; k < 32; ++k)
                sSynthesisMatrix[i][k] = static_cast<float>(std::cos((16 + i) * (2 * k + 1) * pi / 64));
        // Keeps rows 0 to 15 and 33 to 48 of the full matrix, transposed. The cosine's symmetry
        // gives the others: row 16 is zero, row 32 - i is minus row i, and row 48 + j equals row
        // 48 - j.
        for (int k = 0; k < 32; ++k)
            for (int r = 0; r < 32; ++r) sSynthesisHalfMatrix[k][r] = sSynthesisMatrix[r < 16 ? r : 17 + r][k];
        for (int i = 0; i < 512; ++i) sDecWindow[i] = static_cast<float>(kSynthesisWindow[i]);
    });
    BuildHuffmanTables();
}

}  // namespace Qel::Audio::Core::Layer3
