/*
 * Loads one mesh chunk from a stream and hands out pointers into the loaded vertex and face data.
 * The read takes the header, the strip block, the interleaved block and then sub-chunks until the
 * announced block size is used up, and checks the whole mesh only after that. Each step reports
 * the bytes it used, and 0 means the mesh is refused. The accessors find a channel in its own data
 * or in the interleaved block and do not check the vertex index, so they depend on that final
 * check having passed.
 */
#include "engine/world/PxMeshSource.h"

#include <cstdio>
#include <memory>

namespace pellix {

// The reads follow stream order and must not be rearranged. The fields take 4+4+2+4+2+4+4+4 = 28
// bytes, which with the 12-byte common header make the 40 that getSize reports.
int32_t PxMeshSourceHeader::readFields(PxStream* stream) {
    int32_t n = stream->readUInt32(&m_uiVerts);
    n += stream->readUInt32(&m_uiFaces);
    n += stream->readUInt16(&m_usPrimitive);
    n += stream->readUInt32(&m_uiStrips);
    n += stream->readUInt16(&m_usUVSets);
    n += stream->readUInt32(&m_uiFlags);
    n += stream->readUInt32(&m_uiCulling);
    n += stream->readUInt32(&m_uiInterleaved);
    return n;
}

// Also cleans up after a refused read, when some blocks are still null or only partly filled.
PxMeshSource::~PxMeshSource() {
    delete[] m_pInterleaved;
    delete[] m_pStrips;
    delete[] m_pUVSets;
    for (uint32_t i = 0; i < m_materials.size(); ++i) delete m_materials[static_cast<int32_t>(i)];
}

// On a null return `stride` is left untouched, so the caller must test the pointer before using
// it. With offset 12 and stride 32, entry 0 starts at byte 12 of the base.
const uint8_t* PxMeshSource::channelData(const PxVertexData& data, uint32_t& stride) const {
    if (data.getNumElements() == 0) return nullptr;
    const uint8_t* base = channelBase(data);
    if (!base) return nullptr;
    stride = data.getStride();
    return base + data.getOffset();
}

// The index is widened to 64 bits so that its product with the stride cannot wrap. With offset 12
// and stride 32, entry 2 starts at 12 + 64 = 76.
const uint8_t* PxMeshSource::channelEntry(const PxVertexData& data, uint32_t i) const {
    if (data.getNumElements() == 0) return nullptr;
    const uint8_t* base = channelBase(data);
    if (!base) return nullptr;
    return base + data.getOffset() + static_cast<uint64_t>(i) * data.getStride();
}

// The set number is tested first because m_pUVSets is null when the mesh announces no UV sets.
const uint8_t* PxMeshSource::getVertexUVData(uint32_t set, uint32_t& stride) const {
    return set < m_usUVSets ? channelData(m_pUVSets[set], stride) : nullptr;
}

const uint8_t* PxMeshSource::getVertexUV(uint32_t i, uint32_t set) const {
    return set < m_usUVSets ? channelEntry(m_pUVSets[set], i) : nullptr;
}

const uint8_t* PxMeshSource::getFaceData(uint32_t& stride) const {
    if (!m_faces.getData()) return nullptr;
    stride = m_faces.getStride();
    return m_faces.getData();
}

// `body` is the number of bytes left in the mesh chunk, the limit for the sub-chunk. An unknown
// tag refuses the whole mesh.
uint32_t PxMeshSource::readSubChunk(PxStream* stream, uint32_t tag, uint32_t body, PxDataReadReport& report) {
    const uint32_t offset = tell(stream);
    switch (tag) {
        case kPositionsTag:
            return m_positions.read(stream, body, report);
        case kNormalsTag:
            return m_normals.read(stream, body, report);
        case kColorsTag:
            return m_colors.read(stream, body, report);
        case kBinormalsTag:
            return m_binormals.read(stream, body, report);
        case kTangentsTag:
            return m_tangents.read(stream, body, report);
        case kFacesTag:
            return m_faces.read(stream, body, report);
        case kUVSetTag:
            // UV sets fill the slots in stream order. With 2 announced, a third one finds the
            // counter at 2 and is refused before it could index past the array.
            if (m_uiNextUVSet >= m_usUVSets)
                return report.fail(tag, offset, "UV set %u is beyond the %u announced", m_uiNextUVSet + 1, m_usUVSets);
            return m_pUVSets[m_uiNextUVSet++].read(stream, body, report);
        case kObjectTag:
            // The qualified call runs the base reader directly; a virtual call would enter this
            // class's _read again.
            return PxBaseObject::_read(stream, body, report);
        case kMaterialRefTag: {
            // The unique_ptr frees the reference if its read fails; the array becomes the owner
            // only after success.
            auto ref = std::make_unique<PxMaterialRef>();
            const uint32_t used = ref->read(stream, body, report);
            if (used) m_materials.push_back(ref.release());
            return used;
        }
        case kSkippedTag: {
            // Passed over by its block size; nothing about its contents is known, its header size included.
            PxDataHeader header;
            if (header.read(stream) != 12) return report.fail(tag, offset, "the stream ends inside the chunk header");
            // Without this lower bound the subtraction below would wrap: a size of 8 would give
            // 4294967292.
            if (header.getBlockSize() < 12)
                return report.fail(tag, offset, "block size %u is below the header size 12", header.getBlockSize());
            if (header.getBlockSize() > body)
                return report.fail(tag, offset, "block size %u passes the %u bytes left", header.getBlockSize(), body);
            // The header's 12 bytes are already consumed, so a block of 50 moves on by 38.
            stream->seek(static_cast<int32_t>(header.getBlockSize() - 12), PxStreamSeekCurrent);
            return header.getBlockSize();
        }
        default:
            return report.fail(tag, offset, "unexpected chunk in a mesh");
    }
}

// An absent channel passes. A present one must have exactly the fixed entry size and fit in the
// block that channelBase would pick for it.
bool PxMeshSource::validateChannel(const PxVertexData& data, const char* name, uint32_t fixedSize, uint32_t offset,
                                   PxDataReadReport& report) const {
    if (data.getNumElements() == 0) return true;
    const uint32_t entry = data.entrySize();
    if (entry != fixedSize) {
        report.fail(getTag(), offset, "%s entry size %u is not %u", name, entry, fixedSize);
        return false;
    }
    if (!data.covers(m_uiVerts, entry, channelBlockSize(data))) {
        report.fail(getTag(), offset, "%s do not cover %u vertices", name, m_uiVerts);
        return false;
    }
    return true;
}

bool PxMeshSource::validate(uint32_t offset, PxDataReadReport& report) const {
    // validateChannel accepts an absent channel, so missing positions have to be caught here.
    if (m_uiVerts > 0 && m_positions.getNumElements() == 0) {
        report.fail(getTag(), offset, "no positions for %u vertices", m_uiVerts);
        return false;
    }
    if (!validateChannel(m_positions, "positions", 12, offset, report) ||
        !validateChannel(m_normals, "normals", 12, offset, report) ||
        !validateChannel(m_tangents, "tangents", 12, offset, report) ||
        !validateChannel(m_colors, "colours", 4, offset, report))
        return false;
    for (uint32_t set = 0; set < m_usUVSets; ++set) {
        char name[40];
        std::snprintf(name, sizeof name, "UV set %u coordinates", set + 1);
        if (!validateChannel(m_pUVSets[set], name, 8, offset, report)) return false;
    }
    // In 32 bits, 1431655766 faces times 3 would wrap to 2 and pass the size test.
    const uint64_t needed = static_cast<uint64_t>(m_uiFaces) * 3;
    const uint64_t held = m_faces.getDataSize() / 2;
    if (held < needed) {
        report.fail(getTag(), offset, "faces hold %llu indices, %llu needed", static_cast<unsigned long long>(held),
                    static_cast<unsigned long long>(needed));
        return false;
    }
    const uint8_t* faces = m_faces.getData();
    for (uint64_t k = 0; k < needed; ++k) {
        // Joins two bytes, low one first, so neither alignment nor the host's byte order matters:
        // 0x34, 0x12 gives 0x1234.
        const uint32_t index = static_cast<uint32_t>(faces[2 * k] | faces[2 * k + 1] << 8);
        if (index >= m_uiVerts) {
            report.fail(getTag(), offset, "face index %u is not below the vertex count %u", index, m_uiVerts);
            return false;
        }
    }
    return true;
}

// Expects a freshly constructed object, with null block pointers and the UV set counter at 0.
// Returns the bytes consumed, or 0 when the mesh is refused.
uint32_t PxMeshSource::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    const uint32_t offset = tell(stream);
    PxMeshSourceHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    // Set before anything else can fail, because the reports below name the chunk through getTag.
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    m_uiVerts = header.getNumVerts();
    m_uiFaces = header.getNumFaces();
    m_usPrimitive = header.getPrimitiveType();
    m_uiStrips = header.getStripCount();
    m_usUVSets = header.getNumUVSets();
    m_uiFlags = header.getFlags();
    m_uiCulling = header.getPolygonCulling();
    m_uiInterleaved = header.getInterleavedSize();
    uint32_t total = n;
    // From here on, total + remaining stays equal to the block size. A block of 1000 leaves 960
    // after the header; 10 strips take 40 more, giving 80 and 920.
    uint32_t remaining = header.getBlockSize() - n;
    if (m_uiStrips) {
        // Each strip entry takes 4 bytes. The 64-bit product keeps a count of 0x40000001 from
        // wrapping to 4 and slipping past the limit.
        const uint64_t bytes = static_cast<uint64_t>(m_uiStrips) * 4;
        if (bytes > remaining)
            return report.fail(getTag(), offset, "a strip block of %llu bytes passes the %u bytes left",
                               static_cast<unsigned long long>(bytes), remaining);
        // The member owns the block before it is filled, so the early return on a short read
        // leaves it to the destructor.
        m_pStrips = new uint8_t[bytes];
        if (static_cast<uint64_t>(stream->read(m_pStrips, static_cast<uint32_t>(bytes))) != bytes)
            return report.fail(getTag(), offset, "the stream ends inside the strip block");
        total += static_cast<uint32_t>(bytes);
        remaining -= static_cast<uint32_t>(bytes);
    }
    if (m_uiInterleaved) {
        if (m_uiInterleaved > remaining)
            return report.fail(getTag(), offset, "an interleaved block of %u bytes passes the %u bytes left",
                               m_uiInterleaved, remaining);
        m_pInterleaved = new uint8_t[m_uiInterleaved];
        if (static_cast<uint32_t>(stream->read(m_pInterleaved, m_uiInterleaved)) != m_uiInterleaved)
            return report.fail(getTag(), offset, "the stream ends inside the interleaved block");
        total += m_uiInterleaved;
        remaining -= m_uiInterleaved;
    }
    // Must exist before the loop, since each UV set sub-chunk is read straight into its slot.
    if (m_usUVSets) m_pUVSets = new PxVertexData[m_usUVSets];
    while (remaining > 0) {
        uint32_t tag = 0;
        if (!peekChunk(stream, remaining, report, tag)) return 0;
        const uint32_t used = readSubChunk(stream, tag, remaining, report);
        if (!used) return 0;
        total += used;
        remaining -= used;
    }
    // The embedded scene object took its own tag; the mesh is known by the chunk's.
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    // Runs last because the sub-chunks may come in any order and a channel can be judged only once
    // all of them are in.
    if (!validate(offset, report)) return 0;
    return total;
}

}  // namespace pellix
