/*
 * Decodes a material chunk tree from a stream: a material owns its passes, a pass its properties,
 * and a property the raw payload bytes its getters later decode. Each _read consumes one whole
 * chunk and returns the bytes it used, or 0 on failure; the material's loop subtracts that count
 * to find how much of its body is left. The header comes first, because its block size, which
 * includes the header itself, gives the length of the body. A failed child makes its parent fail
 * too.
 */
#include "engine/world/PxMaterialSource.h"

#include <cstring>
#include <memory>

namespace pellix {

// Indexed by property type, so the order must follow the type numbers. Type 5 has 4 bytes but no
// typed getter; they are reached through getData.
const uint32_t PxMaterialPropSource::_orderedSize[kTypeCount] = {0, 3, 3, 3, 4, 4, 6, 2, 2};

bool PxMaterialPropSource::getColor(PxColor& out) const {
    // The range test is needed because hasPayload(m_uiType) compares the type with itself and
    // would let types 4 to 6 through as colours.
    if (m_uiType < 1 || m_uiType > 3 || !hasPayload(m_uiType)) return false;
    out.set(m_pData[0] / 255.0f, m_pData[1] / 255.0f, m_pData[2] / 255.0f, 1.0f);
    return true;
}

bool PxMaterialPropSource::getShininess(float& out) const {
    if (!hasPayload(4)) return false;
    std::memcpy(&out, m_pData, 4);
    return true;
}

bool PxMaterialPropSource::getTextureRef(TextureRef& out) const {
    if (!hasPayload(6)) return false;
    out.unit = static_cast<uint16_t>(m_pData[0] | m_pData[1] << 8);
    // Low byte first: the payload 01 00 2A 00 00 00 gives unit 1 and luid 42. The widening to 32
    // bits before the shift keeps a high byte of 0x80 or more out of the sign bit of an int.
    out.luid = static_cast<uint32_t>(m_pData[2]) | static_cast<uint32_t>(m_pData[3]) << 8 |
               static_cast<uint32_t>(m_pData[4]) << 16 | static_cast<uint32_t>(m_pData[5]) << 24;
    return true;
}

bool PxMaterialPropSource::getShadeModel(uint16_t& out) const {
    if (!hasPayload(7)) return false;
    out = static_cast<uint16_t>(m_pData[0] | m_pData[1] << 8);
    return true;
}

bool PxMaterialPropSource::getAlphaBlendMode(uint16_t& out) const {
    if (!hasPayload(8)) return false;
    out = static_cast<uint16_t>(m_pData[0] | m_pData[1] << 8);
    return true;
}

uint32_t PxMaterialPropSource::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    const uint32_t offset = tell(stream);
    PxMaterialPropSourceHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    m_uiType = header.getType();
    // Types past the size table have no payload to decode, and a payload shorter than its type's would be read
    // past its end when the material is built: both are refused.
    if (m_uiType >= kTypeCount) return report.fail(getTag(), offset, "property type %u is above 8", m_uiType);
    const uint32_t body = header.getBlockSize() - n;
    if (body == 0) return n;
    const uint32_t size = _orderedSize[m_uiType];
    if (body < size)
        return report.fail(getTag(), offset, "a type %u property needs %u payload bytes, the body holds %u", m_uiType,
                           size, body);
    if (size > 0) {
        m_pData = new uint8_t[size];
        m_uiDataSize = size;
        if (static_cast<uint32_t>(stream->read(m_pData, size)) != size)
            return report.fail(getTag(), offset, "the stream ends inside the payload");
    }
    // Surplus bytes are skipped so that the stream stands at the next chunk: a type 7 property
    // with a 5-byte body reads 2 and skips 3.
    if (body > size) stream->seek(static_cast<int32_t>(body - size), PxStreamSeekCurrent);
    return n + body;
}

PxMaterialPassSource::~PxMaterialPassSource() {
    for (uint32_t i = 0; i < m_properties.size(); ++i) delete m_properties[static_cast<int32_t>(i)];
}

uint32_t PxMaterialPassSource::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    PxMaterialPassSourceHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    setBlockSize(header.getBlockSize());
    const uint32_t body = header.getBlockSize() - n;
    const uint32_t properties = readNestedChunks<PxMaterialPropSource>(
        stream, body, report, "a material pass", [](uint32_t tag) { return tag == PxMaterialPropSource::kTag; },
        m_properties);
    // An empty pass is valid and also yields 0, so 0 means failure only when there was a body to
    // read.
    if (body && !properties) return 0;
    return n + properties;
}

int32_t PxMaterialSourceHeader::readFields(PxStream* stream) {
    int32_t n = stream->readUInt32(&m_uiGuid);
    n += stream->readUInt32(&m_uiLuid);
    n += stream->readUInt16(&m_usMergeMode);
    return n;
}

PxMaterialSource::~PxMaterialSource() {
    delete[] m_pName;
    for (uint32_t i = 0; i < m_passes.size(); ++i) delete m_passes[static_cast<int32_t>(i)];
}

uint32_t PxMaterialSource::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    PxMaterialSourceHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    m_uiGuid = header.getGuid();
    m_uiLuid = header.getLuid();
    m_usMergeMode = header.getMergeMode();
    uint32_t total = n;
    uint32_t body = header.getBlockSize() - n;
    // With a 22-byte header and a block size of 60, the body starts at 38; an 18-byte name leaves
    // 20, and a 20-byte pass ends the loop with a total of 60. Each turn either uses some bytes or
    // returns, so the loop cannot stall.
    while (body > 0) {
        const uint32_t offset = tell(stream);
        uint32_t tag = 0;
        if (!peekChunk(stream, body, report, tag)) return 0;
        uint32_t used = 0;
        if (tag == kNameTag) {
            char* name = nullptr;
            used = PxDataString::read(stream, name, body, report);
            if (!used) return 0;
            // A later name replaces an earlier one; a name chunk that yields no string leaves the
            // earlier one in place.
            if (name) {
                delete[] m_pName;
                m_pName = name;
            }
        } else if (tag == PxMaterialPassSource::kTag) {
            auto pass = std::make_unique<PxMaterialPassSource>();
            used = pass->read(stream, body, report);
            if (!used) return 0;
            // Ownership moves to the array only after a successful read; until then an early
            // return frees the pass.
            m_passes.push_back(pass.release());
        } else {
            return report.fail(tag, offset, "unexpected chunk in a material");
        }
        total += used;
        body -= used;
    }
    return total;
}

uint32_t PxMaterialRef::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    const uint32_t offset = tell(stream);
    PxMaterialRefHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    m_uiMaterialId = header.getLuid();
    // Bytes after the id would be taken for the mesh's next chunk.
    if (header.getBlockSize() != n)
        return report.fail(getTag(), offset, "a material reference holds %u bytes after its id",
                           header.getBlockSize() - n);
    return n;
}

}  // namespace pellix
