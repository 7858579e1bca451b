/*
 * Checks and reads chunk headers and string chunks, and records why a read was refused. A reader
 * calls readChecked, which peeks at the tag, reads the twelve common bytes, tests the sizes
 * against the caller's limit and only then reads the kind's own fields. The body is left to the
 * reader, and a failure travels outwards as a 0 while the shared report keeps the first reason.
 */
#include "engine/world/PxDataObjectLoader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace pellix {

uint32_t PxDataReadReport::fail(uint32_t tag, uint32_t offset, const char* format, ...) {
    if (m_bFailed) return 0;
    m_bFailed = true;
    m_bFileHeader = false;
    m_uiTag = tag;
    m_uiOffset = offset;
    va_list args;
    va_start(args, format);
    // A reason longer than the buffer is cut, but still ends in a zero byte.
    std::vsnprintf(m_szReason, sizeof m_szReason, format, args);
    va_end(args);
    return 0;
}

uint32_t PxDataReadReport::failHeader(uint32_t offset, const char* format, ...) {
    if (m_bFailed) return 0;
    m_bFailed = true;
    m_bFileHeader = true;
    m_uiTag = 0;
    m_uiOffset = offset;
    va_list args;
    va_start(args, format);
    std::vsnprintf(m_szReason, sizeof m_szReason, format, args);
    va_end(args);
    return 0;
}

void PxDataReadReport::clear() {
    *this = PxDataReadReport();
}

// The fields add up to 4 + 2 + 4 + 2 = 12 bytes. Reading them one by one keeps the padding of the
// class out of the file layout.
int32_t PxDataHeader::readChunkHeader(PxStream* stream) {
    int32_t n = stream->readUInt32(&m_uiTag);
    n += stream->readUInt16(&m_usReserved);
    n += stream->readUInt32(&m_uiBlockSize);
    n += stream->readUInt16(&m_usHeaderSize);
    return n;
}

int32_t PxDataHeader::read(PxStream* stream) {
    const int32_t n = readChunkHeader(stream);
    return n + readFields(stream);
}

uint32_t PxDataHeader::readChecked(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    const uint32_t offset = PxDataObjectLoader::tell(stream);
    uint32_t tag = 0;
    if (!PxDataObjectLoader::peekChunk(stream, limit, report, tag)) return 0;
    // The limit is only the caller's count and the stream may end sooner, so the bytes actually
    // read are checked as well.
    if (readChunkHeader(stream) != 12) return report.fail(tag, offset, "the stream ends inside the chunk header");
    const uint32_t size = getSize();
    if (m_usHeaderSize != size) return report.fail(tag, offset, "header size %u is not %u", m_usHeaderSize, size);
    // Without this test, a caller's block size minus header size could wrap round to a huge body.
    if (m_uiBlockSize < size)
        return report.fail(tag, offset, "block size %u is below the header size %u", m_uiBlockSize, size);
    if (m_uiBlockSize > limit)
        return report.fail(tag, offset, "block size %u passes the %u bytes left", m_uiBlockSize, limit);
    if (static_cast<uint32_t>(readFields(stream)) != size - 12)
        return report.fail(tag, offset, "the stream ends inside the chunk header");
    return size;
}

uint32_t PxDataObjectLoader::read(PxStream* stream) {
    PxDataReadReport report;
    // The report is dropped here, so a 0 is the caller's only sign of failure.
    return _read(stream, stream->getSizeRemaining(), report);
}

uint32_t PxDataObjectLoader::tell(PxStream* stream) {
    return static_cast<uint32_t>(stream->seek(0, PxStreamSeekCurrent));
}

bool PxDataObjectLoader::peekChunk(PxStream* stream, uint32_t left, PxDataReadReport& report, uint32_t& tag) {
    // A short tail is reported with as much of a tag as it holds, so the report points at the bytes themselves.
    uint8_t bytes[4] = {};
    const uint32_t want = left < 4 ? left : 4;
    const int32_t got = stream->read(bytes, want);
    // Stepping back by what was really read leaves the stream at the chunk's start, also after a
    // short read.
    if (got > 0) stream->seek(-got, PxStreamSeekCurrent);
    // The lowest byte comes first: 01 04 00 00 gives 0x401, chunk kind 1 and member 1.
    tag = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
          static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    if (left < 12) {
        report.fail(tag, tell(stream), "a chunk header needs 12 bytes, %u are left", left);
        return false;
    }
    return true;
}

uint32_t PxDataString::read(PxStream* stream, char*& out) {
    PxDataReadReport report;
    return read(stream, out, stream->getSizeRemaining(), report);
}

uint32_t PxDataString::read(PxStream* stream, char*& out, uint32_t limit, PxDataReadReport& report) {
    const uint32_t offset = PxDataObjectLoader::tell(stream);
    PxDataHeader header;
    if (!header.readChecked(stream, limit, report)) return 0;
    // The checked header guarantees at least 12 and at most limit, so this cannot wrap and the
    // allocation stays bounded. A block size of 17 gives 5 characters in a 6-byte buffer.
    const uint32_t size = header.getBlockSize() - 12;
    if (size == 0) return 12;
    // One byte more than the body, so that a text stored without its terminator still ends in one.
    char* text = new char[size + 1];
    if (static_cast<uint32_t>(stream->read(text, size)) != size) {
        // The buffer is freed here because out is assigned only after a full read; on failure the
        // caller's pointer is unchanged.
        delete[] text;
        return report.fail(header.getTag(), offset, "the stream ends inside the string");
    }
    text[size] = 0;
    out = text;
    return 12 + size;
}

}  // namespace pellix
