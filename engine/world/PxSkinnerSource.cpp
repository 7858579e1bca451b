/*
 * Loads a skinner chunk and the joint references nested in it. Both _read methods check the header
 * first, copy its fields into the object, and then spend the rest of the block on nested chunks.
 * They return the bytes consumed, with 0 meaning failure, and a nested 0 is passed straight up to
 * the caller.
 */
#include "engine/world/PxSkinnerSource.h"

#include <memory>

#include "engine/world/Px3DFile.h"

namespace pellix {

// The constructor takes rows while the file stores columns, hence the steps of three: c[9], c[10]
// and c[11] become the translation in the last column.
PxMatrix44 PxMatrixFrom12(const float* c) {
    return PxMatrix44(c[0], c[3], c[6], c[9], c[1], c[4], c[7], c[10], c[2], c[5], c[8], c[11], 0, 0, 0, 1);
}

int32_t PxSkinnerSourceHeader::readFields(PxStream* stream) {
    int32_t n = stream->readUInt32(&m_uiMeshLuid);
    return n + Px3DFile::readArray(stream, m_afBindPose, 12);
}

void PxJointRefHeader::setJointTransform(const float* columns) {
    for (int i = 0; i < 12; ++i) m_afTransform[i] = columns[i];
}

// The inverse of PxMatrixFrom12: m(1, 2) goes to index 2 x 3 + 1 = 7, which that function puts
// back at row 1, column 2. The bottom row is dropped, so it must be (0, 0, 0, 1).
void PxJointRefHeader::setJointTransform(const PxMatrix44& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) m_afTransform[c * 3 + r] = m(r, c);
}

int32_t PxJointRefHeader::readFields(PxStream* stream) {
    int32_t n = stream->readUInt32(&m_uiJointLuid);
    n += stream->readUInt32(&m_uiVerts);
    return n + Px3DFile::readArray(stream, m_afTransform, 12);
}

uint32_t PxJointRef::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    const uint32_t offset = tell(stream);
    PxJointRefHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    m_uiJointLuid = header.getJointLuid();
    m_uiVerts = header.getNumVerts();
    m_mTransform = header.getJointTransform();
    uint32_t total = n;
    uint32_t body = header.getBlockSize() - n;
    // The two arrays may come in either order. Each read is limited to what is left of this block,
    // so that body cannot wrap below zero.
    while (body > 0) {
        const uint32_t at = tell(stream);
        uint32_t tag = 0;
        if (!peekChunk(stream, body, report, tag)) return 0;
        uint32_t used = 0;
        if (tag == kIndicesTag)
            used = m_indices.read(stream, body, report);
        else if (tag == kWeightsTag)
            used = m_weights.read(stream, body, report);
        else
            return report.fail(tag, at, "unexpected chunk in a joint reference");
        if (!used) return 0;
        total += used;
        body -= used;
    }
    // The skin data reads one 32-bit index and one weight per vertex from these arrays.
    if (!m_indices.covers(m_uiVerts, 4, m_indices.getDataSize()))
        return report.fail(getTag(), offset, "indices do not cover %u entries", m_uiVerts);
    // An absent array has size 0 and fails here unless the vertex count is 0. Three vertices at
    // offset 0 and stride 4 need 2 x 4 + 4 = 12 bytes.
    if (!m_weights.covers(m_uiVerts, 4, m_weights.getDataSize()))
        return report.fail(getTag(), offset, "weights do not cover %u entries", m_uiVerts);
    return total;
}

PxSkinnerSource::~PxSkinnerSource() {
    for (uint32_t i = 0; i < m_joints.size(); ++i) delete m_joints[static_cast<int32_t>(i)];
}

uint32_t PxSkinnerSource::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    PxSkinnerSourceHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    m_uiMeshLuid = header.getMeshLuid();
    m_mBindPose = header.getMeshBindPose();
    const uint32_t body = header.getBlockSize() - n;
    const uint32_t joints = readNestedChunks<PxJointRef>(
        stream, body, report, "a skinner", [](uint32_t tag) { return tag == PxJointRef::kTag; }, m_joints);
    // Zero bytes from the nested read is a failure only if there was a body; a skinner without
    // joints is valid.
    if (body && !joints) return 0;
    return n + joints;
}

}  // namespace pellix
