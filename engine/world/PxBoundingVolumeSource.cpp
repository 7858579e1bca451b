#include "engine/world/PxBoundingVolumeSource.h"

#include "engine/world/Px3DFile.h"

namespace pellix {

void PxBoundingVolumeSourceHeader::setT(const float* t) {
    for (int i = 0; i < 3; ++i) m_afT[i] = t[i];
}
void PxBoundingVolumeSourceHeader::setT(const PxVector3& t) {
    m_afT[0] = t.x, m_afT[1] = t.y, m_afT[2] = t.z;
}
void PxBoundingVolumeSourceHeader::setR(const float* r) {
    for (int i = 0; i < 4; ++i) m_afR[i] = r[i];
}
void PxBoundingVolumeSourceHeader::setR(const PxVector4& r) {
    m_afR[0] = r.x, m_afR[1] = r.y, m_afR[2] = r.z, m_afR[3] = r.w;
}

int32_t PxBoundingVolumeSourceHeader::readFields(PxStream* stream) {
    int32_t n = stream->readUInt16(&m_usShape);
    n += Px3DFile::readArray(stream, m_afT, 3);
    n += Px3DFile::readArray(stream, m_afR, 4);
    return n;
}

uint32_t PxBoundingVolumeSource::paramCountOf(uint16_t shape) {
    switch (shape) {
        case SHAPE_THREE:
            return 3;
        case SHAPE_ONE:
            return 1;
        case SHAPE_TWO:
            return 2;
        default:
            return 0;
    }
}

void PxBoundingVolumeSource::setType(uint16_t shape) {
    m_usShape = shape;
    m_uiParamCount = paramCountOf(shape);
}

uint32_t PxBoundingVolumeSource::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    const uint32_t offset = tell(stream);
    PxBoundingVolumeSourceHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    setType(header.getShape());
    m_vT = PxVector3(header.getT());
    m_vR.set(header.getR()[0], header.getR()[1], header.getR()[2], header.getR()[3]);
    const uint32_t body = header.getBlockSize() - n;
    if (body != m_uiParamCount * 4)
        return report.fail(getTag(), offset, "a shape %u volume holds %u parameter bytes, not %u", m_usShape, body,
                           m_uiParamCount * 4);
    if (static_cast<uint32_t>(Px3DFile::readArray(stream, m_afParams, m_uiParamCount)) != body)
        return report.fail(getTag(), offset, "the stream ends inside the parameters");
    return n + body;
}

}  // namespace pellix
