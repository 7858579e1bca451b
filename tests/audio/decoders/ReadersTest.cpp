// The readers of compact asset data: bit fields, packed integers and tables (against content/snd's writers), the
// format-1 chunk heads, and the seek table's packed chunk section against its record form.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>
#include <vector>

#include "audio/decoders/AssetReaders.h"
#include "audio/players/SeekTable.h"
#include "content/snd/PackedTables.h"

namespace QvTest {
namespace {

using namespace Qel::Audio::Core;

// Feeds the readers hand-built bytes whose decoded values are known, then buffers made by the
// content writers, and compares the results. The layers build on one another: packed tables are
// runs of packed integers, and the packed seek table section is such a table, walked to find the
// block that holds a requested position. Readers that take an end pointer or a size are also given
// truncated input and must report failure. Each test makes its own readers and buffers, so the
// tests can run in any order.
TEST(CodecsReaders, BitGetterReadsFieldsAcrossBytes) {
    const unsigned char b[] = {0xB4, 0xF0, 0x12, 0x34, 0x56, 0x78, 0x9A};
    BitGetter g;
    g.SetBitBuffer(b);
    EXPECT_EQ(g.GetBits(0), 0u);
    EXPECT_EQ(g.GetBits(3), 5u);
    EXPECT_EQ(g.GetBits(7), 0x53u);
    EXPECT_EQ(g.GetBits(6), 0x30u);
    EXPECT_EQ(g.GetBitPosition(), 16u);
    EXPECT_EQ(g.GetBits(32), 0x12345678u);
    g.SetBitBuffer(b + 2);
    EXPECT_EQ(g.GetBits(4), 0x1u);
    EXPECT_EQ(g.GetBits(32), 0x23456789u);  // 32 bits starting mid-byte
}

// The first byte picks the length: up to 0xBF one byte, from 0xC0 two, from 0xF0 three, from 0xFC
// four, and 0xFF is followed by four raw bytes. Below 0xFF the sign sits in the lowest bit, and
// each length starts where the shorter one stops. So 0xC0 0x00 is 192 + 0, which is even and gives
// 96, while 0xC0 0x01 is 193, odd, and gives -97.
TEST(CodecsReaders, PackedIntegersDecodeByTheirFirstByteAndRoundTrip) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t value;
    };
    const Case cases[] = {{{0x00}, 0},
                          {{0x01}, -1},
                          {{0xBE}, 95},
                          {{0xBF}, -96},
                          {{0xC0, 0x00}, 96},
                          {{0xC0, 0x01}, -97},
                          {{0xEF, 0xFE}, 6239},
                          {{0xF0, 0x00, 0x00}, 6240},
                          {{0xFC, 0x00, 0x00, 0x00}, 399456},
                          {{0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, -2}};
    for (const Case& c : cases) {
        // No case decodes to 12345, so a reader that returns the right length but stores nothing
        // is caught.
        int32_t v = 12345;
        EXPECT_EQ(Unpack0::UnpackInt32(c.bytes.data(), &v), int(c.bytes.size())) << c.value;
        EXPECT_EQ(v, c.value);
        // Bounded: whole it reads the same; one byte short it reads nothing.
        v = 12345;
        EXPECT_EQ(Unpack0::UnpackInt32(c.bytes.data(), c.bytes.data() + c.bytes.size(), &v), int(c.bytes.size()));
        EXPECT_EQ(v, c.value);
        v = 12345;
        // A refused read returns 0 and leaves the output alone. For the one-byte cases this range
        // is empty, so even the first byte must be checked against the end.
        EXPECT_EQ(Unpack0::UnpackInt32(c.bytes.data(), c.bytes.data() + c.bytes.size() - 1, &v), 0) << c.value;
        EXPECT_EQ(v, 12345);
    }
    // Values on both sides of each length change. For example 6239 and -6240 fold to 12478 and
    // 12479, the last two-byte codes, while 6240 folds to 12480, the first three-byte one.
    for (int32_t v : {0, 95, -96, 96, -97, 6239, -6240, 6240, 399455, 399456, -399457, 25565279, 25565280, -25565281,
                      INT_MAX, INT_MIN}) {
        std::vector<uint8_t> b;
        Quorvane::Content::Snd::packInt32(b, v);
        int32_t back = 0;
        EXPECT_EQ(Unpack0::UnpackInt32(b.data(), &back), int(b.size())) << v;
        EXPECT_EQ(back, v);
    }
}

TEST(CodecsReaders, PackedTablesRunInRepeatAndLiteralModes) {
    // Reads n rows of four columns through a fresh reader. It keeps asking for rows after a
    // failure, so the reader must tolerate that and its failure flag must stay set until the end.
    auto rowsOf = [](std::vector<uint8_t> bytes, int n, bool bounded, bool* failed = nullptr) {
        PackedTableReader r;
        if (bounded)
            r.Init(4, bytes.data(), bytes.data() + bytes.size());
        else
            r.Init(4, bytes.data());
        std::vector<std::array<int32_t, 4>> rows;
        for (int i = 0; i < n; ++i) {
            std::array<int32_t, 4> row{};
            r.UnpackNextRow(row.data());
            rows.push_back(row);
        }
        if (failed) *failed = r.Failed();
        return rows;
    };
    // Column 0 a repeat run (header 2, delta 5), the others repeat runs of 3 with deltas 1, 2, 3.
    std::vector<uint8_t> t;
    // A header of 2 covers three rows. The delta is added once and the value is then held, so
    // column 0 reads 5, 5, 5 and not 5, 10, 15.
    for (int32_t v : {2, 5, 2, 1, 2, 2, 2, 3}) Quorvane::Content::Snd::packInt32(t, v);
    auto rows = rowsOf(t, 3, true);
    for (const auto& row : rows) EXPECT_EQ(row, (std::array<int32_t, 4>{5, 1, 2, 3}));
    // Column 0 literal (header -1: two rows, deltas 3 and 4), the others repeat.
    t.clear();
    // Columns are read in turn, row by row, and a literal run takes its next delta only when its
    // row comes up. That is why the 4 stands last, after the other columns' runs. It adds to the 3
    // of the first row and gives 7.
    for (int32_t v : {-1, 3, 1, 10, 1, 20, 1, 30, 4}) Quorvane::Content::Snd::packInt32(t, v);
    rows = rowsOf(t, 2, true);
    EXPECT_EQ(rows[0], (std::array<int32_t, 4>{3, 10, 20, 30}));
    EXPECT_EQ(rows[1], (std::array<int32_t, 4>{7, 10, 20, 30}));
    // Headers and deltas 0 1, 0 2, 0 3, 0 4: the row (1, 2, 3, 4) from eight bytes.
    const unsigned char eight[] = {0, 2, 0, 4, 0, 6, 0, 8};
    PackedTableReader r;
    r.Init(4, eight);
    int32_t row[4];
    EXPECT_EQ(r.UnpackNextRow(row), 4);
    EXPECT_EQ((std::array<int32_t, 4>{row[0], row[1], row[2], row[3]}), (std::array<int32_t, 4>{1, 2, 3, 4}));
    // The cursor stops right after the last byte used, with no read-ahead.
    EXPECT_EQ(r.GetCursor(), eight + 8);

    // The writer's tables read back; cut anywhere, the bounded reader fails instead of reading past the end.
    std::mt19937 rng(7);
    std::vector<std::array<int32_t, 4>> want;
    int32_t bytes = 0;
    for (int i = 0; i < 200; ++i) {
        bytes += int32_t(rng() % 3 == 0 ? 418 : rng() % 5000);
        want.push_back(
            {bytes, int32_t(rng() % 2 ? 0 : 64), i % 7 ? 1152 : int32_t(rng() % 100000), int32_t(i % 9 == 0)});
    }
    // Column 2 goes from 1152 to INT_MIN, a difference that does not fit in 32 bits, so writer and
    // reader must wrap alike for the row to come back. Column 0 falls back to 0, which needs a
    // negative delta.
    want.push_back({0, 0, INT_MIN, -5});
    const std::vector<uint8_t> packed = Quorvane::Content::Snd::packTable(want);
    bool failed = true;
    EXPECT_EQ(rowsOf(packed, int(want.size()), true, &failed), want);
    EXPECT_FALSE(failed);
    EXPECT_EQ(rowsOf(packed, int(want.size()), false), want);
    // A cut of 0 gives an empty range, and a cut one byte short shows that the last byte is needed
    // too.
    for (size_t cut : {size_t(0), size_t(1), packed.size() / 2, packed.size() - 1}) {
        rowsOf(std::vector<uint8_t>(packed.begin(), packed.begin() + long(cut)), int(want.size()), true, &failed);
        EXPECT_TRUE(failed) << cut;
    }
}

TEST(CodecsReaders, ChunkHeadsAndTheirBoundedForms) {
    const unsigned char end[] = {0x45, 0x00, 0x00, 0x04};
    SndPlayerFormat1ChunkHeader h;
    SndPlayerReadFormat1ChunkHeader(&h, end);
    EXPECT_TRUE(SndPlayerIsFormat1EndChunk(&h));
    // The size counts the four head bytes, so 4 means a chunk with no body.
    EXPECT_EQ(h.mSize, 4u);
    EXPECT_EQ(h.mpData, end + 4);
    const unsigned char data[] = {'D', 0x00, 0x00, 0x0A, 0x00, 0x00, 0x01, 0x00, 0xAB, 0xCD};
    SndPlayerFormat1DataChunk d;
    ASSERT_NE(SndPlayerReadFormat1ChunkHeader(&h, data, data + sizeof data), nullptr);
    // The second reader starts where the head reader left mpData, at the sample count, and moves
    // past those four bytes to the payload at offset 8.
    ASSERT_NE(SndPlayerReadFormat1DataChunk(&d, h.mpData, data + sizeof data), nullptr);
    EXPECT_EQ(d.mSampleCount, 256u);
    EXPECT_EQ(d.mpData, data + 8);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each entry breaks one rule. The second and fourth hold more bytes than their size claims, so
    // only the size itself can get them refused; the last claims 9 bytes but has 8.
    const Case refused[] = {{"a head cut short", {'U', 0, 0}},
                            {"a size under 4", {'U', 0, 0, 3, 0, 0}},
                            {"a size of 0", {'E', 0, 0, 0}},
                            {"a data chunk under 8", {'D', 0, 0, 7, 0, 0, 0, 1}},
                            {"past the end", {'U', 0, 0, 9, 1, 2, 3, 4}}};
    for (const Case& c : refused)
        EXPECT_EQ(SndPlayerReadFormat1ChunkHeader(&h, c.bytes.data(), c.bytes.data() + c.bytes.size()), nullptr)
            << c.what;
    // Three bytes are left, one too few for the sample count.
    EXPECT_EQ(SndPlayerReadFormat1DataChunk(&d, data + 4, data + 7), nullptr);
}

TEST(CodecsReaders, PackedSeekTableSectionsChooseTheBlocksTheRecordFormDoes) {
    std::vector<Quorvane::Content::Snd::SeekEntry> entries;
    for (int i = 0; i < 40; ++i)
        entries.push_back(
            {uint32_t(400 + 17 * i), uint32_t(i % 3 ? 4 : 0), i == 39 ? 300 : 1152, uint32_t(i % 10 == 5)});
    std::vector<uint8_t> seek(200, 0x5A);
    const std::vector<uint8_t> header = {0x12, 0x34, 0x56, 0x78};
    const auto records = Quorvane::Content::Snd::writeSeekTable(0, 3, 576, entries, seek, header);
    const auto packed = Quorvane::Content::Snd::writeSeekTable(1, 3, 576, entries, seek, header);
    EXPECT_LT(packed.size(), records.size());
    // Positions cover the start, both sides of 576, an exact multiple of the block length (6912 is
    // 6 * 1152) and a point late in the table.
    for (uint32_t s : {0u, 575u, 576u, 5000u, 6912u, 20000u, 38 * 1152u + 299u}) {
        SeekTableParser a, b;
        ASSERT_TRUE(a.Parse(records.data(), s, uint32_t(records.size()))) << s;
        ASSERT_TRUE(b.Parse(packed.data(), s, uint32_t(packed.size()))) << s;
        EXPECT_EQ(a.GetStreamSkip(), b.GetStreamSkip()) << s;
        EXPECT_EQ(a.GetDecoderSkip(), b.GetDecoderSkip()) << s;
        EXPECT_EQ(a.GetPlayerSkip(), b.GetPlayerSkip()) << s;
        EXPECT_EQ(a.GetChunkOffset(), b.GetChunkOffset()) << s;
        EXPECT_EQ(a.IsNewFeedChunk(), b.IsNewFeedChunk()) << s;
        // The same stretch of seek data (none for a block without).
        auto seekAt = [&](const SeekTableParser& q, const std::vector<uint8_t>& t) {
            return q.GetSeekData() ? q.GetSeekData() - (t.data() + t.size() - seek.size()) : -1L;
        };
        EXPECT_EQ(seekAt(a, records), seekAt(b, packed)) << s;
        EXPECT_EQ(b.GetSeekDataVersion(), 3u);
        // The three skips must add up to the requested position, so no sample is lost or counted
        // twice.
        EXPECT_EQ(a.GetStreamSkip() + a.GetDecoderSkip() + a.GetPlayerSkip(), s);
    }
    // Past the last entry, or a packed section cut short: the parse fails and the results are cleared.
    SeekTableParser p;
    // The 39 full blocks and the last one of 300 end exactly here, so this is the first position
    // outside the table.
    EXPECT_FALSE(p.Parse(packed.data(), 39 * 1152 + 300, uint32_t(packed.size())));
    const size_t sectionStart = 12 + header.size(), sectionEnd = packed.size() - seek.size();
    // This position lies in the last block, so the walk has to cross the whole section and meets
    // the cut on the way.
    EXPECT_FALSE(p.Parse(packed.data(), 39 * 1152 + 100, uint32_t((sectionStart + sectionEnd) / 2)));
    EXPECT_EQ(p.GetChunkOffset(), 0u);
    EXPECT_EQ(p.GetSeekData(), nullptr);
    // Sixteen bytes of repeat runs code two billion empty blocks: the walk gives up at its entry cap.
    std::vector<uint8_t> endless = {1, 0x10, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0};
    for (int c = 0; c < 4; ++c) {
        // INT_MAX as a header means INT_MAX + 1 rows, a count that overflows a signed 32-bit
        // integer. With a delta of 0 every row is all zeros, so the walk never gets as far as
        // position 1.
        Quorvane::Content::Snd::packInt32(endless, INT_MAX);
        Quorvane::Content::Snd::packInt32(endless, 0);
    }
    EXPECT_FALSE(p.Parse(endless.data(), 1, uint32_t(endless.size())));
}

}  // namespace
}  // namespace QvTest
