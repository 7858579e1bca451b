/*
 * Serialises integers, four-column tables and whole seek tables as bytes. writeSeekTable lays out
 * a fixed 12-byte head, the header bits, the entries and then the seek data, and patches the two
 * offsets into the head as each position becomes known. For section version 1 the entries go
 * through packTable, which reduces each column to runs of deltas and writes every number with
 * packInt32.
 */
#include "content/snd/PackedTables.h"

namespace Quorvane::Content::Snd {

// The first byte tells the length: up to 0xBF one byte, 0xC0 to 0xEF two, 0xF0 to 0xFB three, 0xFC
// to 0xFE four, 0xFF five. Each range starts where the shorter one ends, so 100 becomes x = (100 -
// 96) x 2 = 8, bytes C0 08.
void packInt32(std::vector<uint8_t>& out, int32_t v) {
    const int64_t wide = v;
    const uint32_t s = v < 0 ? 1u : 0u;
    // Folds negatives so that -1 gives m = 0 with the sign in the low bit, byte 01. The 64-bit
    // copy keeps the lowest int32 from overflowing when negated.
    const int64_t m = v < 0 ? -wide - 1 : wide;
    if (m < 96) {
        out.push_back(static_cast<uint8_t>((m << 1) | s));
    } else if (m < 6240) {
        const uint32_t x = static_cast<uint32_t>(((m - 96) << 1) | s);
        out.push_back(static_cast<uint8_t>(0xC0 | (x >> 8)));
        out.push_back(static_cast<uint8_t>(x));
    } else if (m < 399456) {
        const uint32_t x = static_cast<uint32_t>(((m - 6240) << 1) | s);
        out.push_back(static_cast<uint8_t>(0xF0 | (x >> 16)));
        out.push_back(static_cast<uint8_t>(x >> 8));
        out.push_back(static_cast<uint8_t>(x));
    } else if (m < 25565280) {
        const uint32_t x = static_cast<uint32_t>(((m - 399456) << 1) | s);
        out.push_back(static_cast<uint8_t>(0xFC | (x >> 24)));
        out.push_back(static_cast<uint8_t>(x >> 16));
        out.push_back(static_cast<uint8_t>(x >> 8));
        out.push_back(static_cast<uint8_t>(x));
    } else {
        const uint32_t u = static_cast<uint32_t>(v);
        out.push_back(0xFF);
        for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(u >> (8 * k)));
    }
}

// A column 5, 5, 5, 7, 9 has deltas 5, 0, 0, 2, 2. It becomes a repeat run (2, 5) and a literal
// run (-1, 2, 2). A positive count is a repeat of count + 1 rows, and zero or less is a literal
// run of 1 - count rows.
std::vector<uint8_t> packTable(const std::vector<std::array<int32_t, 4>>& rows) {
    struct Run {
        size_t first;
        size_t length;
        bool repeat;
    };
    // Per column: deltas from the running value, then runs over them.
    std::vector<std::vector<int32_t>> deltas(4);
    std::vector<std::vector<Run>> runs(4);
    for (int c = 0; c < 4; ++c) {
        int32_t value = 0;
        for (const auto& row : rows) {
            // Subtracts unsigned so that a large difference wraps instead of overflowing.
            deltas[c].push_back(static_cast<int32_t>(static_cast<uint32_t>(row[c]) - static_cast<uint32_t>(value)));
            value = row[c];
        }
        const std::vector<int32_t>& d = deltas[c];
        size_t i = 0;
        while (i < d.size()) {
            // A repeat run covers its rows with one value: the same value, so a delta and then zeros. Runs of
            // two or more equal values after the first row of the run become repeat runs.
            size_t same = 1;
            while (i + same < d.size() && d[i + same] == 0) ++same;
            if (same >= 2) {
                runs[c].push_back({i, same, true});
                i += same;
                continue;
            }
            // The literal run stops before a delta that is followed by a zero, since that delta
            // must open the next repeat run.
            size_t j = i + 1;
            while (j < d.size() && !(j + 1 < d.size() && d[j + 1] == 0)) ++j;
            runs[c].push_back({i, j - i, false});
            i = j;
        }
    }
    std::vector<uint8_t> out;
    std::vector<size_t> runIndex(4, 0), left(4, 0);
    std::vector<bool> repeat(4, false);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 4; ++c) {
            // A run's count is written at the row where the run starts, between the other columns'
            // numbers. Moving it would break the order in which a row-by-row reader takes them.
            if (left[c] == 0) {
                const Run& run = runs[c][runIndex[c]++];
                left[c] = run.length;
                repeat[c] = run.repeat;
                if (run.repeat) {
                    packInt32(out, static_cast<int32_t>(run.length - 1));
                    packInt32(out, deltas[c][run.first]);
                } else {
                    packInt32(out, static_cast<int32_t>(1 - static_cast<int64_t>(run.length)));
                }
            }
            // Repeat runs wrote their single delta with the count, so their rows add nothing here.
            if (!repeat[c]) packInt32(out, deltas[c][r]);
            --left[c];
        }
    }
    return out;
}

namespace {
// Overwrites four bytes in place; they must already exist.
void PutBE32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) out[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}
}  // namespace

std::vector<uint8_t> writeSeekTable(unsigned sectionVersion, unsigned seekDataVersion, uint16_t preRoll,
                                    const std::vector<SeekEntry>& entries, const std::vector<uint8_t>& seekData,
                                    const std::vector<uint8_t>& headerBits) {
    std::vector<uint8_t> t(12, 0);
    t[0] = 1;
    t[1] = static_cast<uint8_t>((sectionVersion << 4) | (seekDataVersion & 15u));
    t[2] = static_cast<uint8_t>(preRoll >> 8);
    t[3] = static_cast<uint8_t>(preRoll);
    t.insert(t.end(), headerBits.begin(), headerBits.end());
    // The section's offset from the table's start: 12 plus the header bits.
    PutBE32(t, 4, static_cast<uint32_t>(t.size()));
    std::vector<SeekEntry> all = entries;
    // The closing entry's -1 sample count marks the end, so it is written even when entries is
    // empty.
    all.push_back({0, 0, -1, 0});
    if (sectionVersion == 1) {
        std::vector<std::array<int32_t, 4>> rows;
        for (const SeekEntry& e : all)
            rows.push_back({int32_t(e.blockBytes), int32_t(e.seekBytes), e.samples, int32_t(e.fresh)});
        const std::vector<uint8_t> packed = packTable(rows);
        t.insert(t.end(), packed.begin(), packed.end());
    } else {
        for (const SeekEntry& e : all) {
            const size_t at = t.size();
            t.resize(at + 16);
            PutBE32(t, at, e.blockBytes);
            PutBE32(t, at + 4, e.seekBytes);
            PutBE32(t, at + 8, static_cast<uint32_t>(e.samples));
            PutBE32(t, at + 12, e.fresh);
        }
    }
    // The offset at byte 8 stays 0 when there is no seek data. With two entries, section version 0
    // and no header bits, it is 12 + 3 x 16 = 60.
    if (!seekData.empty()) {
        PutBE32(t, 8, static_cast<uint32_t>(t.size()));
        t.insert(t.end(), seekData.begin(), seekData.end());
    }
    return t;
}

}  // namespace Quorvane::Content::Snd
