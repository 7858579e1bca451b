#pragma once
// Fixed-width readers of the little-endian fields of the game's content files, over a buffer held in memory.
// Each reads at buffer + offset and moves the offset behind what it read. Every reader is told the buffer's
// length: a field that does not lie wholly inside it is not read, the destination becomes 0 (an empty text),
// the offset stays and the reader answers false, so a caller reads a record and stops at the first failure.

#include <cstdint>

namespace pellix {

bool READBOOL(bool& out, const unsigned char* buffer, unsigned long length, unsigned long& offset);
bool READUINT8(uint8_t& out, const unsigned char* buffer, unsigned long length, unsigned long& offset);
bool READINT16(int16_t& out, const unsigned char* buffer, unsigned long length, unsigned long& offset);
bool READUINT16(uint16_t& out, const unsigned char* buffer, unsigned long length, unsigned long& offset);
bool READUINT32(uint32_t& out, const unsigned char* buffer, unsigned long length, unsigned long& offset);

// A text stored as an i16 length L and L bytes without terminator. Keeps at most capacity - 1 bytes and a
// terminator, and steps over the whole stored text (2 + L), so a longer text is cut in the copy without putting
// the reader out of step. A negative length, or one running past the buffer, fails.
bool READSTRING(char* out, const unsigned char* buffer, unsigned long length, int16_t capacity, unsigned long& offset);

}  // namespace pellix
