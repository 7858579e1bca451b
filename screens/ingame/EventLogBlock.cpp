#include "screens/ingame/EventLogBlock.h"

#include <cstring>

#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace EventLogBlock {

namespace {

// The block's fields over the codec's reader: a failed read leaves the position where the field began, which is
// where a refusal says the block went wrong.
class BlockReader {
public:
    BlockReader(const uint8_t* data, size_t length) : m_reader(data, length) {}
    size_t remaining() const { return m_reader.remaining(); }
    size_t position() const { return m_reader.offset(); }
    bool word(uint32_t& value) {
        value = m_reader.u32();
        return m_reader.ok();
    }
    bool bytes(size_t count, std::string& out) {
        const unsigned char* at = m_reader.current();
        if (!m_reader.skip(count)) return false;
        out.assign(reinterpret_cast<const char*>(at), count);
        return true;
    }

private:
    Qel::IO::ByteReader m_reader;
};

int32_t Refuse(std::deque<Line>& lines, const char* why, size_t position) {
    lines.clear();
    Qel::Log::Error("event log: the stored log was refused (%s at byte %zu); the log starts empty", why, position);
    return -1;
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
    Qel::IO::ByteWriter writer(out, capacity);
    writer.u32(uint32_t(kVersionFlag));
    writer.u32(uint32_t(kVersion));
    writer.u32(uint32_t(lines.size()));
    for (const Line& line : lines) {
        const size_t n = CutAtCharacter(line.text.data(), line.text.size(), kMaxTextBytes);
        writer.u32(uint32_t(n));
        writer.bytes(line.text.data(), n);
        writer.u32(uint32_t(line.player));
    }
    return writer.ok() ? int32_t(writer.size()) : -1;
}

}  // namespace EventLogBlock
