/*
 * Converts between the floats a light works with and the bytes and 16-bit fractions its chunk
 * stores. Reading fills a temporary header, copies the decoded values into the light and hands the
 * rest of the block to PxBaseObject. The setters go the other way and truncate, so a value can
 * read back slightly lower than it was set.
 */
#include "engine/world/PxLightSource.h"

namespace pellix {

namespace {

// c > 1 gives 255, c > 0 gives c x 255 truncated, anything else (not-a-number included) 0.
uint8_t colorByte(float c) {
    if (c > 1) return 255;
    if (c > 0) return static_cast<uint8_t>(c * 255.0f);
    return 0;
}

// value clamped to 0..range, stored as value / range x 65535 truncated.
uint16_t fraction16(float value, float range) {
    // The negated comparison also catches not-a-number, which would otherwise reach the integer
    // cast.
    if (!(value > 0)) return 0;
    if (value > range) value = range;
    return static_cast<uint16_t>(value / range * 65535.0f);
}

}  // namespace

PxColor PxLightSourceHeader::getColor() const {
    return PxColor(m_aucColor[0] / 255.0f, m_aucColor[1] / 255.0f, m_aucColor[2] / 255.0f, 1.0f);
}

void PxLightSourceHeader::setColor(const PxColor& color) {
    m_aucColor[0] = colorByte(color.r);
    m_aucColor[1] = colorByte(color.g);
    m_aucColor[2] = colorByte(color.b);
}

void PxLightSourceHeader::setIntensity(float intensity) {
    m_usIntensity = fraction16(intensity, 1.0f);
}

// 45 degrees gives 0.5 x 65535 = 32767.5, stored as 32767, which getSpotAngle returns as just
// under 45.
void PxLightSourceHeader::setSpotAngle(float degrees) {
    m_usSpotAngle = fraction16(degrees, 90.0f);
}

void PxLightSourceHeader::setSpotAttenuationExp(float exponent) {
    m_usSpotExponent = fraction16(exponent, 128.0f);
}

// The order of the reads is the stored layout. The fields take 2+3+2+2+2+2+4 = 17 of the 29 bytes
// getSize reports.
int32_t PxLightSourceHeader::readFields(PxStream* stream) {
    int32_t n = stream->readUInt16(&m_usType);
    n += stream->read(m_aucColor, 3);
    n += stream->readUInt16(&m_usIntensity);
    n += stream->readUInt16(&m_usAttenuation);
    n += stream->readUInt16(&m_usSpotAngle);
    n += stream->readUInt16(&m_usSpotExponent);
    n += stream->readUInt32(&m_uiAimTarget);
    return n;
}

uint32_t PxLightSource::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    const uint32_t offset = tell(stream);
    PxLightSourceHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    m_color = header.getColor();
    m_fIntensity = header.getIntensity();
    m_fSpotAngle = header.getSpotAngle();
    m_fSpotExponent = header.getSpotAttenuationExp();
    m_uiType = header.getType();
    m_uiAttenuation = header.getAttenuation();
    m_uiAimTarget = header.getAimTarget();
    const uint32_t body = header.getBlockSize() - n;
    // The light's own scene object, whatever its tag says.
    uint32_t tag = 0;
    if (!peekChunk(stream, body, report, tag)) return 0;
    const uint32_t used = PxBaseObject::_read(stream, body, report);
    if (!used) return 0;
    // Set after the base read, so the light ends with its own header's tag and size, not any the
    // base read stored.
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    // The scene object must fill the body exactly: with a body of 100 bytes and 96 used, the read
    // fails.
    if (used != body) return report.fail(getTag(), offset, "the scene object leaves %u of %u bytes", body - used, body);
    return n + used;
}

}  // namespace pellix
