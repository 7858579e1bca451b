#include "engine/world/PxBaseObject.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/world/Px3DFile.h"
#include "engine/world/PxBoundingVolumeSource.h"

namespace pellix {

void PxBaseObjectHeader::setT(const float* t) {
    for (int i = 0; i < 3; ++i) m_afT[i] = t[i];
}
void PxBaseObjectHeader::setT(const PxVector3& t) {
    m_afT[0] = t.x, m_afT[1] = t.y, m_afT[2] = t.z;
}
void PxBaseObjectHeader::setS(const float* s) {
    for (int i = 0; i < 3; ++i) m_afS[i] = s[i];
}
void PxBaseObjectHeader::setS(const PxVector3& s) {
    m_afS[0] = s.x, m_afS[1] = s.y, m_afS[2] = s.z;
}
void PxBaseObjectHeader::setR(const float* r) {
    for (int i = 0; i < 4; ++i) m_afR[i] = r[i];
}
void PxBaseObjectHeader::setR(const PxVector4& r) {
    m_afR[0] = r.x, m_afR[1] = r.y, m_afR[2] = r.z, m_afR[3] = r.w;
}

int32_t PxBaseObjectHeader::readFields(PxStream* stream) {
    int32_t n = stream->readUInt32(&m_uiGuid);
    n += stream->readUInt32(&m_uiLuid);
    n += stream->readUInt32(&m_uiParent);
    n += Px3DFile::readArray(stream, m_afT, 3);
    n += Px3DFile::readArray(stream, m_afS, 3);
    n += Px3DFile::readArray(stream, m_afR, 4);
    n += stream->readUInt32(&m_uiSort);
    return n;
}

PxBaseObject::~PxBaseObject() {
    delete[] m_pName;
    freeVolumes();
}

void PxBaseObject::freeVolumes() {
    for (uint32_t i = 0; i < m_uiVolumeCount; ++i) delete m_ppVolumes[i];
    delete[] m_ppVolumes;
    m_ppVolumes = nullptr;
    m_uiVolumeCount = 0;
}

void PxBaseObject::setName(const char* name) {
    delete[] m_pName;
    m_pName = nullptr;
    if (!name) return;
    const size_t n = std::strlen(name) + 1;
    m_pName = new char[n];
    std::memcpy(m_pName, name, n);
}

void PxBaseObject::setData(const PxBaseObjectHeader& header) {
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    m_uiGuid = header.getGuid();
    m_uiLuid = header.getLuid();
    m_uiParentId = header.getParent();
    m_vTranslation = PxVector3(header.getT());
    m_vScale = PxVector3(header.getS());
    m_vRotation.set(header.getR()[0], header.getR()[1], header.getR()[2], header.getR()[3]);
    m_uiSort = header.getSort();
}

uint32_t PxBaseObject::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    PxBaseObjectHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    setData(header);
    // A chunk read again (a mesh holding two scene objects) replaces what the first one gave.
    setName(nullptr);
    freeVolumes();
    uint32_t total = n;
    uint32_t body = header.getBlockSize() - n;
    std::vector<std::unique_ptr<PxBoundingVolumeSource>> volumes;
    while (body > 0) {
        const uint32_t offset = tell(stream);
        uint32_t tag = 0;
        if (!peekChunk(stream, body, report, tag)) return 0;
        uint32_t used = 0;
        if (tag == kNameTag) {
            char* name = nullptr;
            used = PxDataString::read(stream, name, body, report);
            if (!used) return 0;
            if (!name) return report.fail(tag, offset, "the name is empty");
            delete[] m_pName;
            m_pName = name;
        } else if (tag == kBoundingVolumeTag) {
            auto volume = std::make_unique<PxBoundingVolumeSource>();
            used = volume->read(stream, body, report);
            if (!used) return 0;
            volumes.push_back(std::move(volume));
        } else {
            return report.fail(tag, offset, "unexpected chunk in a scene object");
        }
        total += used;
        body -= used;
    }
    m_uiVolumeCount = static_cast<uint32_t>(volumes.size());
    if (m_uiVolumeCount) {
        m_ppVolumes = new PxBoundingVolumeSource*[m_uiVolumeCount];
        for (uint32_t i = 0; i < m_uiVolumeCount; ++i) m_ppVolumes[i] = volumes[i].release();
    }
    return total;
}

}  // namespace pellix
