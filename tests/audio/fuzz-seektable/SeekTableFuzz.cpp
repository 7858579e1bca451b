// Arbitrary bytes as packed seek-table rows: through the bounded PackedTableReader until the rows end or fail, and
// as the packed chunk section of a seek table parsed for a seek position.
//
// Input: bytes 0-3 the seek position; the rest is the packed section.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/decoders/AssetReaders.h"
#include "audio/players/SeekTable.h"
#include "content/snd/PackedTables.h"
#include "tests/fuzz_seeds.h"

using namespace Qel::Audio::Core;

void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    std::vector<Quorvane::Content::Snd::SeekEntry> entries;
    for (int i = 0; i < 30; ++i)
        entries.push_back({uint32_t(417 + (i % 2)), uint32_t(i % 4 ? 0 : 2), 1152, uint32_t(i % 8 == 0)});
    const std::vector<uint8_t> table = Quorvane::Content::Snd::writeSeekTable(1, 0, 576, entries, {}, {});
    const std::vector<uint8_t> section(table.begin() + 12, table.end());
    seeds.push_back(qv_fuzz::withHead({0, 0, 0x40, 0x00}, section));
    seeds.push_back(qv_fuzz::withHead({0, 0, 0, 0},
                                      Quorvane::Content::Snd::packTable({{1, 2, 3, 4}, {-5, 6000, 400000, 1 << 30}})));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint32_t s = (uint32_t(data[0]) << 24) | (uint32_t(data[1]) << 16) | (uint32_t(data[2]) << 8) | data[3];
    const std::vector<uint8_t> rows(data + 4, data + size);
    PackedTableReader r;
    r.Init(4, rows.data(), rows.data() + rows.size());
    // Repeat runs may cover many rows without a byte read, so the rows are taken a bounded number of times.
    for (size_t i = 0; i < 4 * rows.size() + 16 && !r.Failed(); ++i) {
        int32_t row[4];
        r.UnpackNextRow(row);
        if (r.GetCursor() > rows.data() + rows.size()) __builtin_trap();
    }
    // The same bytes as a table's packed chunk section behind a 12-byte head.
    std::vector<uint8_t> table = {1, 0x10, 0x02, 0x40, 0, 0, 0, 12, 0, 0, 0, 0};
    table.insert(table.end(), rows.begin(), rows.end());
    SeekTableParser p;
    if (p.Parse(table.data(), s, static_cast<uint32_t>(table.size())) &&
        p.GetStreamSkip() + p.GetDecoderSkip() + p.GetPlayerSkip() != s)
        __builtin_trap();
    return 0;
}
