/*
 * Loads a texture chunk: a fixed header, then string chunks in any order until the block is used
 * up. The header's values are copied into the object, and each string is kept in the slot its tag
 * selects. The object owns the strings and frees them when it is destroyed, including those stored
 * before a read that failed.
 */
#include "engine/world/PxTextureSource.h"

namespace pellix {

int32_t PxTextureSourceHeader::readFields(PxStream* stream) {
    int32_t n = stream->readUInt32(&m_uiGuid);
    n += stream->readUInt32(&m_uiLuid);
    n += stream->readUInt16(&m_usType);
    n += stream->readUInt16(&m_usMagFilter);
    n += stream->readUInt16(&m_usMinFilter);
    n += stream->readUInt16(&m_usWrapS);
    n += stream->readUInt16(&m_usWrapT);
    return n;
}

PxTextureSource::~PxTextureSource() {
    for (char* s : m_apStrings) delete[] s;
}

uint32_t PxTextureSource::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    PxTextureSourceHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    m_uiGuid = header.getGuid();
    m_uiLuid = header.getLuid();
    m_usType = header.getType();
    m_usMagFilter = header.getMagFilter();
    m_usMinFilter = header.getMinFilter();
    m_usWrapS = header.getWrapS();
    m_usWrapT = header.getWrapT();
    uint32_t total = n;
    uint32_t body = header.getBlockSize() - n;
    while (body > 0) {
        const uint32_t offset = tell(stream);
        uint32_t tag = 0;
        if (!peekChunk(stream, body, report, tag)) return 0;
        // This test also keeps the slot index below within the three-entry array, since only
        // members 1 to 3 get past it.
        if (tag != kStringTag1 && tag != kPathTag && tag != kStringTag3)
            return report.fail(tag, offset, "unexpected chunk in a texture");
        char* text = nullptr;
        const uint32_t used = PxDataString::read(stream, text, body, report);
        if (!used) return 0;
        // A string given twice keeps the later one.
        if (text) {
            // Tag 0x01400402 is member 2 and so goes to slot 1, the one getPath() returns. The
            // slot takes over the buffer, and deleting a slot that is still null does nothing.
            char*& slot = m_apStrings[PxChunkMemberOf(tag) - 1];
            delete[] slot;
            slot = text;
        }
        total += used;
        body -= used;
    }
    return total;
}

}  // namespace pellix
