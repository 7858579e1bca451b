/*
 * Turns a stream into reader objects in two stages: readHeader checks the fixed fields and the
 * optional checksum, then readChunks peeks at each tag, makes the matching reader and lets it
 * consume its chunk. The header's file size becomes the byte budget that the chunk loop counts
 * down to 0. The first refusal is recorded in m_report, and load then drops whatever was already
 * stored. The file owns the objects in its tables, so pointers from the find methods and getters
 * end with the next load or with the file.
 */
#include "engine/world/Px3DFile.h"

#include <cstring>
#include <memory>

#include "runtime/stdc/Hash.h"
#include "runtime/trace/Log.h"

namespace pellix {

// Four characters without a terminating zero, so it is compared with memcmp and a length, not as a
// C string.
const char Px3DFile::kFileID[4] = {'P', 'x', '3', 'D'};

namespace {

// The magic is echoed in the error line; bytes that would not print (or are missing) show as '?'.
char printable(const uint8_t* bytes, int32_t got, int i) {
    return i < got && bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '?';
}

}  // namespace

Px3DFile::Px3DFile() {
    initData();
}

Px3DFile::Px3DFile(PxStream* stream) {
    initData();
    // A refused file has logged its line and left every table empty; the report keeps why.
    if (!load(stream)) return;
}

Px3DFile::Px3DFile(const char*) {
    initData();
}

Px3DFile::~Px3DFile() {
    destroyAll();
}

void Px3DFile::destroyAll() {
    // Meshes, lights and cameras stand in the scene-object table too and are destroyed through it.
    for (uint32_t i = 0; i < m_sceneObjects.size(); ++i) delete m_sceneObjects[static_cast<int32_t>(i)];
    for (uint32_t i = 0; i < m_animations.size(); ++i) delete m_animations[static_cast<int32_t>(i)];
    for (uint32_t i = 0; i < m_skinners.size(); ++i) delete m_skinners[static_cast<int32_t>(i)];
    for (uint32_t i = 0; i < m_textures.size(); ++i) delete m_textures[static_cast<int32_t>(i)];
    for (uint32_t i = 0; i < m_materials.size(); ++i) delete m_materials[static_cast<int32_t>(i)];
    // Emptying the tables after the deletes leaves no dangling pointers, so a further call, such
    // as the destructor's after a refused load, has nothing to delete twice.
    m_sceneObjects.clear();
    m_meshes.clear();
    m_cameras.clear();
    m_lights.clear();
    m_animations.clear();
    m_skinners.clear();
    m_textures.clear();
    m_materials.clear();
}

// Builds the value from little-endian bytes whatever the host's byte order: 07 34 40 02 gives
// 0x02403407, the material tag.
uint32_t Px3DFile::readTag(PxStream* stream, uint8_t peek) {
    uint8_t bytes[4] = {};
    const int32_t got = stream->read(bytes, 4);
    // Moves back by what was really read, not by 4, so a tail of 2 bytes is restored as well
    // before the answer 0.
    if (peek && got > 0) stream->seek(-got, PxStreamSeekCurrent);
    if (got != 4) return 0;
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Three floats read whole answer 12, so a caller can detect a short read by comparing the answer
// with 4 * n.
int32_t Px3DFile::readArray(PxStream* stream, float* values, uint32_t n) {
    int32_t total = 0;
    for (uint32_t i = 0; i < n; ++i) total += stream->readFloat(values + i);
    return total;
}

int32_t Px3DFile::writeArray(PxStream* stream, const float* values, uint32_t n) {
    int32_t total = 0;
    for (uint32_t i = 0; i < n; ++i) total += stream->writeFloat(values[i]);
    return total;
}

// The fields lie at bytes 0 (magic), 4 (reserved0), 6 (version), 10 (fileSize), 14 (headerSize),
// 18 (reserved1) and 22 (reserved2), 26 bytes in all; the offsets passed to failHeader are these
// positions.
bool Px3DFile::readHeader(PxStream* stream) {
    uint8_t magic[4] = {};
    const int32_t got = stream->read(magic, 4);
    if (got != 4 || std::memcmp(magic, kFileID, 4) != 0) {
        Qel::Log::Error("Px3DFile::load : Invalid file id %c%c%c%c", printable(magic, got, 0), printable(magic, got, 1),
                        printable(magic, got, 2), printable(magic, got, 3));
        m_report.failHeader(0, "invalid file id");
        return false;
    }
    const uint32_t size = stream->getSize();
    if (size < kHeaderSize) {
        m_report.failHeader(size, "the stream ends inside the header");
        return false;
    }
    Header h;
    // Each field is read separately because Header in memory normally has padding after its 16-bit
    // member and so does not match the packed bytes. The order of the reads is the file's layout,
    // and the first short read ends the chain.
    const bool whole = stream->readUInt16(&h.reserved0) == 2 && stream->readUInt32(&h.version) == 4 &&
                       stream->readUInt32(&h.fileSize) == 4 && stream->readUInt32(&h.headerSize) == 4 &&
                       stream->readUInt32(&h.reserved1) == 4 && stream->readUInt32(&h.reserved2) == 4;
    if (!whole) {
        m_report.failHeader(4, "the stream ends inside the header");
        return false;
    }
    if (h.version != kVersion) {
        m_report.failHeader(6, "version %u is not 1", h.version);
        return false;
    }
    // An exact match refuses a truncated file as well as one with extra bytes at its end.
    if (h.fileSize != size) {
        m_report.failHeader(10, "file size %u is not the stream size %u", h.fileSize, size);
        return false;
    }
    if (h.headerSize != kHeaderSize) {
        m_report.failHeader(14, "header size %u is not 26", h.headerSize);
        return false;
    }
    // The last reserved word, when set, is the checksum of everything after the header: a byte changed inside
    // a value (a joint moved, a key frame shifted) passes every other check.
    if (h.reserved2 != 0) {
        // The call puts the stream back where it was, so the chunks can still be read from byte 26
        // afterwards.
        const uint32_t sum = checksumOfRest(stream);
        if (sum != h.reserved2) {
            m_report.failHeader(22, "the contents' checksum %08X is not the header's %08X", sum, h.reserved2);
            return false;
        }
    }
    // Stored only after the last check, so a refused header leaves m_header at its defaults and
    // hasHeader false.
    m_header = h;
    m_bHasHeader = true;
    return true;
}

uint32_t Px3DFile::checksum(const uint8_t* chunks, uint32_t length) {
    return Qel::StdC::CRC32Reverse(chunks, length);
}

// Gives the same value as checksum over the same bytes without holding them all in memory: 10000
// bytes go through as blocks of 4096, 4096 and 1808.
uint32_t Px3DFile::checksumOfRest(PxStream* stream) {
    const int32_t start = static_cast<int32_t>(PxDataObjectLoader::tell(stream));
    uint32_t sum = Qel::StdC::kCRC32InitialValue;
    uint8_t block[4096];
    for (;;) {
        const int32_t got = stream->read(block, sizeof block);
        if (got <= 0) break;
        // The running sum is passed on, and false holds back the final inversion, which must
        // happen once at the end and not after each block; the return line does it.
        sum = Qel::StdC::CRC32Reverse(block, static_cast<uint32_t>(got), sum, false);
    }
    stream->seek(start, PxStreamSeekStart);
    return ~sum;
}

bool Px3DFile::readChunks(PxStream* stream) {
    // Cannot wrap below 0, since readHeader has shown fileSize to equal a stream size of at least
    // 26. A file of exactly 26 bytes leaves 0 and loads with empty tables.
    uint32_t remaining = m_header.fileSize - kHeaderSize;
    while (remaining > 0) {
        const uint32_t offset = PxDataObjectLoader::tell(stream);
        uint32_t tag = 0;
        if (!PxDataObjectLoader::peekChunk(stream, remaining, m_report, tag)) return false;
        // Holds the reader until its chunk is read whole, so a refusal on the way frees it and no
        // table ever receives a half-read object.
        std::unique_ptr<PxDataObjectLoader> object;
        switch (tag) {
            case kSceneObjectTag1:
            case kSceneObjectTag2:
                object = std::make_unique<PxBaseObject>();
                break;
            case kMeshTag:
                object = std::make_unique<PxMeshSource>();
                break;
            case kLightTag:
                object = std::make_unique<PxLightSource>();
                break;
            case kCameraTag:
                object = std::make_unique<PxCameraSource>();
                break;
            case kTextureTag:
                object = std::make_unique<PxTextureSource>();
                break;
            case kMaterialTag:
                object = std::make_unique<PxMaterialSource>();
                break;
            case kAnimationTag:
                object = std::make_unique<PxAnimationSource>();
                break;
            case kSkinnerTag:
                object = std::make_unique<PxSkinnerSource>();
                break;
            default:
                m_report.fail(tag, offset, "unexpected chunk in a file");
                return false;
        }
        object->setFileSource(this);
        const uint32_t used = object->read(stream, remaining, m_report);
        if (!used) return false;
        PxDataObjectLoader* o = object.release();
        // The casts rely on the first switch having made the type that belongs to this tag, so a
        // new kind of chunk needs a case in both. Plain scene objects have no table of their own
        // and fall to the default.
        switch (tag) {
            case kMeshTag:
                m_meshes.push_back(static_cast<PxMeshSource*>(o));
                break;
            case kLightTag:
                m_lights.push_back(static_cast<PxLightSource*>(o));
                break;
            case kCameraTag:
                m_cameras.push_back(static_cast<PxCameraSource*>(o));
                break;
            case kTextureTag:
                m_textures.push_back(static_cast<PxTextureSource*>(o));
                break;
            case kMaterialTag:
                m_materials.push_back(static_cast<PxMaterialSource*>(o));
                break;
            case kAnimationTag:
                m_animations.push_back(static_cast<PxAnimationSource*>(o));
                break;
            case kSkinnerTag:
                m_skinners.push_back(static_cast<PxSkinnerSource*>(o));
                break;
            default:
                break;
        }
        // These five kinds derive from PxBaseObject. A new placed kind must be added to this test
        // too, or destroyAll, which frees such objects through the scene-object table, would miss
        // it.
        if (tag == kSceneObjectTag1 || tag == kSceneObjectTag2 || tag == kMeshTag || tag == kLightTag ||
            tag == kCameraTag)
            m_sceneObjects.push_back(static_cast<PxBaseObject*>(o));
        // A used of 0 has already returned as a refusal, so each turn shrinks the budget and the
        // loop ends. In a file of 126 bytes, chunks of 60 and 40 take it from 100 to 40 to 0.
        remaining -= used;
    }
    return true;
}

bool Px3DFile::load(PxStream* stream) {
    // Everything from an earlier load goes first, so one object can load several files in turn and
    // never mixes their contents.
    destroyAll();
    m_report.clear();
    m_bHasHeader = false;
    m_header = Header();
    if (!readHeader(stream)) {
        // A wrong magic has already logged its own line in readHeader. The reason text serves as
        // the signal for that, so both strings must stay equal or the refusal is logged twice.
        if (std::strcmp(m_report.getReason(), "invalid file id") != 0)
            Qel::Log::Error("Px3DFile::load : file header refused at byte %u: %s", m_report.getOffset(),
                            m_report.getReason());
        return false;
    }
    if (!readChunks(stream)) {
        // Drops the chunks that were read before the refused one. The report is not touched, so
        // the line below can still name the tag, offset and reason.
        destroyAll();
        Qel::Log::Error("Px3DFile::load : chunk 0x%08x at byte %u refused: %s", m_report.getTag(), m_report.getOffset(),
                        m_report.getReason());
        return false;
    }
    return true;
}

PxBaseObject* Px3DFile::findObjectByName(const char* name) const {
    if (!name) return nullptr;
    for (uint32_t i = 0; i < m_sceneObjects.size(); ++i) {
        PxBaseObject* o = m_sceneObjects[static_cast<int32_t>(i)];
        // Objects may have no name; they are passed over before strcmp could meet a null pointer.
        if (o->getName() && std::strcmp(o->getName(), name) == 0) return o;
    }
    return nullptr;
}

PxBaseObject* Px3DFile::findObjectByLuid(uint32_t luid) const {
    for (uint32_t i = 0; i < m_sceneObjects.size(); ++i)
        if (m_sceneObjects[static_cast<int32_t>(i)]->getLuid() == luid) return m_sceneObjects[static_cast<int32_t>(i)];
    return nullptr;
}

PxBaseObject* Px3DFile::findObjectByGuid(uint32_t guid) const {
    for (uint32_t i = 0; i < m_sceneObjects.size(); ++i)
        if (m_sceneObjects[static_cast<int32_t>(i)]->getGuid() == guid) return m_sceneObjects[static_cast<int32_t>(i)];
    return nullptr;
}

// Materials are not in the scene-object table, so findObjectByLuid cannot find them; textures are
// searched separately for the same reason.
PxMaterialSource* Px3DFile::findMaterialByLuid(uint32_t luid) const {
    for (uint32_t i = 0; i < m_materials.size(); ++i)
        if (m_materials[static_cast<int32_t>(i)]->getLuid() == luid) return m_materials[static_cast<int32_t>(i)];
    return nullptr;
}

PxTextureSource* Px3DFile::findTextureByLuid(uint32_t luid) const {
    for (uint32_t i = 0; i < m_textures.size(); ++i)
        if (m_textures[static_cast<int32_t>(i)]->getLuid() == luid) return m_textures[static_cast<int32_t>(i)];
    return nullptr;
}

// Compares addresses, not names or ids, so an object of another file gives -1 even if it looks the
// same.
int32_t Px3DFile::getObjectIndex(const PxBaseObject* object) const {
    for (uint32_t i = 0; i < m_sceneObjects.size(); ++i)
        if (m_sceneObjects[static_cast<int32_t>(i)] == object) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace pellix
