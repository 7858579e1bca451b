/*
 * Reads a camera chunk by taking the lens values from its header and handing the rest of the block
 * to the base class as the nested scene object.
 */
#include "engine/world/PxCameraSource.h"

namespace pellix {

int32_t PxCameraSourceHeader::readFields(PxStream* stream) {
    int32_t n = stream->readFloat(&m_fNear);
    n += stream->readFloat(&m_fFar);
    n += stream->readFloat(&m_fFov);
    n += stream->readFloat(&m_fAspect);
    n += stream->readUInt32(&m_uiAimTarget);
    return n;
}

uint32_t PxCameraSource::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    const uint32_t offset = tell(stream);
    PxCameraSourceHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    // Stored before the body is checked, so a read that fails later leaves these fields changed.
    m_fNear = header.getNearPlane();
    m_fFar = header.getFarPlane();
    m_fFov = header.getFOV();
    m_fAspect = header.getAspect();
    m_uiAimTarget = header.getAimTarget();
    const uint32_t body = header.getBlockSize() - n;
    uint32_t tag = 0;
    if (!peekChunk(stream, body, report, tag)) return 0;
    if (tag != kObjectTag) return report.fail(tag, tell(stream), "unexpected chunk in a camera");
    const uint32_t used = PxBaseObject::_read(stream, body, report);
    if (!used) return 0;
    // Set after the nested read, so the object ends up with the camera chunk's tag and size.
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    // The nested object must fill the body exactly: with 100 bytes of body, 96 used is a failure.
    if (used != body) return report.fail(getTag(), offset, "the scene object leaves %u of %u bytes", body - used, body);
    return n + used;
}

}  // namespace pellix
