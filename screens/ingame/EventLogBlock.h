#pragma once
// The event log as a byte block, as a saved game may carry it: little-endian 32-bit words, no padding.
//
//   head (optional): -1, version 1
//   count N (unsigned)
//   N lines, oldest first: length L (0 to 1024), L bytes of UTF-8 text, player (signed; only with the head)
//
// A block without the head starts with the count and its lines have no player (they read as -1). The reader is
// given the block's length and refuses a bad head, a text longer than 1024 bytes or any field that would run
// past the end; a refused block yields no line at all. The writer is given its buffer's capacity and writes
// nothing when the block would not fit. Plain data, any thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace EventLogBlock {

constexpr int32_t kVersionFlag = -1;
constexpr int32_t kVersion = 1;
constexpr uint32_t kMaxTextBytes = 1024;
// Lines a log keeps; a longer block keeps its last ones.
constexpr uint32_t kMaxLines = 36;
// The longest block the writer makes.
constexpr size_t kMaxBlockBytes = 12 + kMaxLines * (4 + kMaxTextBytes + 4);

struct Line {
    std::string text;
    int32_t player = -1;
};

// The lines of the block (at most the last kMaxLines) and the bytes read, or -1 with no lines and a log line
// saying why.
int32_t Read(const uint8_t* block, size_t length, std::deque<Line>& lines);

// The block with the head; texts longer than 1024 bytes are cut at the last whole UTF-8 character that fits.
// The bytes written, or -1 (nothing written) when the capacity is too small or there are more than kMaxLines.
int32_t Write(const std::deque<Line>& lines, uint8_t* out, size_t capacity);

// The length of the longest prefix of the text of at most max bytes that ends on a character boundary.
size_t CutAtCharacter(const char* text, size_t length, size_t max);

}  // namespace EventLogBlock
