#include "screens/ingame/EventLogBlock.h"

#include <cstring>

#include "runtime/trace/Log.h"

namespace EventLogBlock {

namespace {

class BlockReader {
public:
    BlockReader(const uint8_t* data, size_t length) : m_data(data), m_length(data ? length : 0) {}
    size_t remaining() const { return m_length - m_position; }
    size_t position() const { return m_position; }
    bool word(uint32_t& value) {
        if (remaining() < 4) return false;
        const uint8_t* p = m_data + m_position;
        value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        m_position += 4;
        return true;
    }
    bool bytes(size_t count, std::string& out) {
        if (remaining() < count) return false;
        out.assign(reinterpret_cast<const char*>(m_data + m_position), count);
        m_position += count;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_length;
    size_t m_position = 0;
};

int32_t Refuse(std::deque<Line>& lines, const char* why, size_t position) {
    lines.clear();
    Qel::Log::Error("event log: the stored log was refused (%s at byte %zu); the log starts empty", why, position);
    return -1;
}

void PutWord(uint8_t*& out, uint32_t value) {
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
    out += 4;
}

}  // namespace

int32_t Read(const uint8_t* block, size_t length, std::deque<Line>& lines) {
    lines.clear();
    // The count is read as a 32-bit value and each line takes at least 4 bytes, so a block the answer's range
    // cannot count is refused before its lines are looked at.
    if (length > size_t(INT32_MAX)) return Refuse(lines, "a block too long", 0);
    BlockReader in(block, length);
    uint32_t first = 0;
    if (!in.word(first)) return Refuse(lines, "no count", in.position());
    uint32_t count = first;
    int32_t version = 0;
    if (int32_t(first) == kVersionFlag) {
        uint32_t v = 0;
        if (!in.word(v)) return Refuse(lines, "no version", in.position());
        if (int32_t(v) != kVersion) return Refuse(lines, "an unknown version", in.position() - 4);
        version = int32_t(v);
        if (!in.word(count)) return Refuse(lines, "no count", in.position());
    }
    const size_t smallestLine = version != 0 ? 8 : 4;
    if (count > in.remaining() / smallestLine) return Refuse(lines, "more lines than the block holds", in.position());
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t textLength = 0;
        if (!in.word(textLength)) return Refuse(lines, "a line without its length", in.position());
        if (textLength > kMaxTextBytes) return Refuse(lines, "a text longer than 1024 bytes", in.position() - 4);
        Line line;
        if (!in.bytes(textLength, line.text)) return Refuse(lines, "a text past the end", in.position());
        if (version != 0) {
            uint32_t player = 0;
            if (!in.word(player)) return Refuse(lines, "a line without its player", in.position());
            line.player = int32_t(player);
        }
        lines.push_back(std::move(line));
        if (lines.size() > kMaxLines) lines.pop_front();
    }
    return int32_t(in.position());
}

size_t CutAtCharacter(const char* text, size_t length, size_t max) {
    if (length <= max) return length;
    size_t end = max;
    // Back over continuation bytes (10xxxxxx) to the start of the character that does not fit.
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

int32_t Write(const std::deque<Line>& lines, uint8_t* out, size_t capacity) {
    if (lines.size() > kMaxLines) return -1;
    size_t needed = 12;
    for (const Line& line : lines) needed += 8 + CutAtCharacter(line.text.data(), line.text.size(), kMaxTextBytes);
    if (!out || needed > capacity) return -1;
    uint8_t* p = out;
    PutWord(p, uint32_t(kVersionFlag));
    PutWord(p, uint32_t(kVersion));
    PutWord(p, uint32_t(lines.size()));
    for (const Line& line : lines) {
        const size_t n = CutAtCharacter(line.text.data(), line.text.size(), kMaxTextBytes);
        PutWord(p, uint32_t(n));
        if (n) std::memcpy(p, line.text.data(), n);
        p += n;
        PutWord(p, uint32_t(line.player));
    }
    return int32_t(p - out);
}

}  // namespace EventLogBlock
