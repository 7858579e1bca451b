#pragma once
// The pieces every chunk reader of a model file shares: the 12-byte chunk header, the failure report a refused
// read leaves, the base of the reader objects and the string chunk.
//
// A model file is a sequence of chunks, each opened by a chunk header (tag, reserved 16 bits, block size, header
// size); the block size covers the header, the kind's fixed fields and the body of nested chunks or raw data.
// A tag packs owner kind << 21 | chunk kind << 10 | member number. Readers read field by field through PxStream
// and are handed the number of bytes their chunk may occupy (what is left of the enclosing chunk): a chunk whose
// sizes do not fit is refused before anything is read into memory or allocated for it. A refused read answers 0
// and leaves the reason, with the tag and file offset of the chunk it concerns, in a PxDataReadReport.

#include <cstdint>
#include <memory>

#include "engine/core/PxStream.h"

namespace pellix {

class Px3DFile;

// Chunk kinds (bits 10-20 of a tag).
enum PxChunkKind : uint32_t {
    PX_CHUNK_STRING = 1,
    PX_CHUNK_BOUNDING_VOLUME = 2,
    PX_CHUNK_DATA_ARRAY = 3,
    PX_CHUNK_SCENE_OBJECT = 4,
    PX_CHUNK_MESH = 5,
    PX_CHUNK_MATERIAL_REF = 6,
    PX_CHUNK_MESH_SKIPPED = 7,
    PX_CHUNK_LIGHT = 8,
    PX_CHUNK_CAMERA = 9,
    PX_CHUNK_TEXTURE = 10,
    PX_CHUNK_MATERIAL_PROPERTY = 11,
    PX_CHUNK_MATERIAL_PASS = 12,
    PX_CHUNK_MATERIAL = 13,
    PX_CHUNK_ANIMATION = 14,
    PX_CHUNK_ANIMATION_CHANNEL = 15,
    PX_CHUNK_JOINT_REF = 16,
    PX_CHUNK_SKINNER = 17,
    PX_CHUNK_FILE = 18,
};

constexpr uint32_t PxChunkTag(uint32_t owner, uint32_t kind, uint32_t member) {
    return owner << 21 | kind << 10 | member;
}
constexpr uint32_t PxChunkKindOf(uint32_t tag) {
    return (tag >> 10) & 0x7FF;
}
constexpr uint32_t PxChunkMemberOf(uint32_t tag) {
    return tag & 0x3FF;
}

// The first failure of a read: the tag and file offset of the chunk it concerns and a one-line reason. The
// innermost reader that finds the fault records it; the readers around it only pass the 0 on.
class PxDataReadReport {
public:
    bool failed() const { return m_bFailed; }
    // True for a fault of the file header, which has no tag.
    bool inFileHeader() const { return m_bFileHeader; }
    uint32_t getTag() const { return m_uiTag; }
    uint32_t getOffset() const { return m_uiOffset; }
    const char* getReason() const { return m_szReason; }

    // Records the failure unless one is recorded already, and answers 0 so that a reader can return it.
    uint32_t fail(uint32_t tag, uint32_t offset, const char* format, ...) __attribute__((format(printf, 4, 5)));
    uint32_t failHeader(uint32_t offset, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void clear();

private:
    bool m_bFailed = false;
    bool m_bFileHeader = false;
    uint32_t m_uiTag = 0;
    uint32_t m_uiOffset = 0;
    char m_szReason[160] = {};
};

// The 12-byte header that opens every chunk. The fixed header of each chunk kind derives from it and reads the
// kind's own fields after these twelve bytes.
class PxDataHeader {
public:
    virtual ~PxDataHeader() = default;
    // 12 plus the width of the kind's own fields.
    virtual uint32_t getSize() const { return 12; }
    // Reads the whole fixed header; answers the bytes read.
    virtual int32_t read(PxStream* stream);

    // Reads the fixed header of a chunk that may occupy at most `limit` bytes. The chunk is refused (0, with the
    // reason in the report) when fewer than 12 bytes are left, when its header size is not the kind's fixed size,
    // or when its block size is smaller than that or larger than the limit. Answers the bytes of the fixed
    // header otherwise, so that the body is getBlockSize() minus the result.
    uint32_t readChecked(PxStream* stream, uint32_t limit, PxDataReadReport& report);

    uint32_t getTag() const { return m_uiTag; }
    uint16_t getReserved() const { return m_usReserved; }
    uint32_t getBlockSize() const { return m_uiBlockSize; }
    uint16_t getHeaderSize() const { return m_usHeaderSize; }

protected:
    // The kind's own fields, after the chunk header; answers the bytes read.
    virtual int32_t readFields(PxStream*) { return 0; }

private:
    int32_t readChunkHeader(PxStream* stream);

    uint32_t m_uiTag = 0;
    uint16_t m_usReserved = 0;
    uint32_t m_uiBlockSize = 0;
    uint16_t m_usHeaderSize = 0;
};

// The base of every chunk reader object, and so of every entry of a model file's tables.
class PxDataObjectLoader {
public:
    // What WhichObject answers.
    enum ObjectKind : uint32_t {
        OBJECT_DATA_LOADER = 0,
        OBJECT_MESH = 1,
        OBJECT_ANIMATION = 2,
        OBJECT_ANIM_CHANNEL = 3,
        OBJECT_BASE_OBJECT = 4,
        OBJECT_BOUNDING_VOLUME = 5,
        OBJECT_JOINT_REF = 6,
        OBJECT_MATERIAL_PASS = 7,
        OBJECT_MATERIAL_PROPERTY = 8,
        OBJECT_MATERIAL_REF = 9,
        OBJECT_MATERIAL = 10,
        OBJECT_SKINNER = 11,
        OBJECT_TEXTURE = 12,
        OBJECT_VERTEX_DATA = 13,
        OBJECT_CAMERA = 14,
        OBJECT_LIGHT = 15,
    };

    PxDataObjectLoader() = default;
    virtual ~PxDataObjectLoader() = default;
    PxDataObjectLoader(const PxDataObjectLoader&) = default;
    PxDataObjectLoader& operator=(const PxDataObjectLoader&) = default;

    virtual uint32_t WhichObject() const { return OBJECT_DATA_LOADER; }

    // Reads the chunk at the stream position; answers the bytes consumed, 0 when the chunk is refused. The first
    // form lets the chunk run to the end of the stream and keeps no report.
    uint32_t read(PxStream* stream);
    uint32_t read(PxStream* stream, uint32_t limit, PxDataReadReport& report) { return _read(stream, limit, report); }

    uint32_t getTag() const { return m_uiTag; }
    void setTag(uint32_t tag) { m_uiTag = tag; }
    // The block size of the chunk the object was read from (0 until read).
    uint32_t getBlockSize() const { return m_uiBlockSize; }
    // The file that read the object: set for the top-level chunks of a file only.
    Px3DFile* getFileSource() const { return m_pFileSource; }
    void setFileSource(Px3DFile* file) { m_pFileSource = file; }

    // The stream position, which is the file offset when the stream holds the whole file.
    static uint32_t tell(PxStream* stream);
    // Looks at the tag of the next nested chunk without consuming it. False, with the failure reported at that
    // position, when fewer than the 12 bytes of a chunk header are left of the enclosing chunk.
    static bool peekChunk(PxStream* stream, uint32_t left, PxDataReadReport& report, uint32_t& tag);
    // Reads the nested chunks that fill the body bytes left of a chunk when all are of one kind: each that
    // accept(tag) takes is read by a new Child and appended to children, which own them; any other fails as an
    // "unexpected chunk in <where>" at its offset. Answers the bytes read, 0 on a failure (the report says why).
    template <typename Child, typename Accept, typename List>
    static uint32_t readNestedChunks(PxStream* stream, uint32_t body, PxDataReadReport& report, const char* where,
                                     Accept accept, List& children) {
        uint32_t total = 0;
        while (body > 0) {
            const uint32_t at = tell(stream);
            uint32_t tag = 0;
            if (!peekChunk(stream, body, report, tag)) return 0;
            if (!accept(tag)) return report.fail(tag, at, "unexpected chunk in %s", where);
            auto child = std::make_unique<Child>();
            const uint32_t used = child->read(stream, body, report);
            if (!used) return 0;
            children.push_back(child.release());
            total += used;
            body -= used;
        }
        return total;
    }

protected:
    virtual uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) = 0;
    void setBlockSize(uint32_t size) { m_uiBlockSize = size; }

private:
    uint32_t m_uiTag = 0;
    uint32_t m_uiBlockSize = 0;
    Px3DFile* m_pFileSource = nullptr;
};

// The string chunk: a chunk header with header size 12, then the characters. The text handed out always ends
// in a zero byte, whether or not the file stored one, and belongs to the caller (delete[]).
class PxDataString {
public:
    // Answers the bytes consumed, 0 when the chunk is refused. An empty body leaves `out` unchanged (and answers
    // 12); otherwise `out` receives a new block (a text it held before is the caller's to free).
    static uint32_t read(PxStream* stream, char*& out);
    static uint32_t read(PxStream* stream, char*& out, uint32_t limit, PxDataReadReport& report);
};

}  // namespace pellix
