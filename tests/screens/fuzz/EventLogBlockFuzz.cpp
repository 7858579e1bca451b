// The event log's block reader on arbitrary bytes: it never reads past the block, and what it accepts writes
// out and reads back as the same lines.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "screens/ingame/EventLogBlock.h"
#include "tests/fuzz_seeds.h"

namespace {

// Appends w as four bytes, lowest first, whatever the machine's own byte order: 3 goes out as 03
// 00 00 00.
void PutWord(std::vector<uint8_t>& out, uint32_t w) {
    for (int b = 0; b < 4; ++b) out.push_back(uint8_t(w >> (8 * b)));
}

}  // namespace

void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    std::deque<EventLogBlock::Line> lines;
    std::vector<uint8_t> block(EventLogBlock::kMaxBlockBytes);
    for (int n : {0, 1, 3, 36}) {
        lines.clear();
        // Line i holds i * 29 bytes of one letter, so the last of 36 holds 1015, and the players
        // run -1, 0, 1, 2, 3 and round again.
        for (int i = 0; i < n; ++i)
            lines.push_back({std::string(size_t(i * 29 % 1025), char('a' + i % 26)), i % 5 - 1});
        const int32_t written = EventLogBlock::Write(lines, block.data(), block.size());
        if (written > 0) seeds.emplace_back(block.begin(), block.begin() + written);
    }
    // A block without the head goes straight to its count: two lines, "one" and an empty text,
    // with no player words.
    std::vector<uint8_t> headless;
    PutWord(headless, 2);
    PutWord(headless, 3);
    headless.insert(headless.end(), {'o', 'n', 'e'});
    PutWord(headless, 0);
    seeds.push_back(headless);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qv_fuzz::writeSeeds();
    qv_fuzz::discardLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::deque<EventLogBlock::Line> lines;
    const int32_t read = EventLogBlock::Read(data, size, lines);
    if (read < 0) {
        // A refused block must not leave the lines read before the damage behind.
        if (!lines.empty()) std::abort();
        return 0;
    }
    if (size_t(read) > size || lines.size() > EventLogBlock::kMaxLines) std::abort();
    std::vector<uint8_t> block(EventLogBlock::kMaxBlockBytes);
    const int32_t written = EventLogBlock::Write(lines, block.data(), block.size());
    // Even without lines a written block has three words: -1, the version 1 and the count.
    if (written < 12) std::abort();
    std::deque<EventLogBlock::Line> again;
    // The lines are compared, not the bytes: a headless input gains a head when written.
    if (EventLogBlock::Read(block.data(), size_t(written), again) != written || again.size() != lines.size())
        std::abort();
    for (size_t i = 0; i < lines.size(); ++i)
        if (again[i].text != lines[i].text || again[i].player != lines[i].player) std::abort();
    return 0;
}
