/*
 * Turns a position, a time and option flags into the cached values that painting reads. Control
 * runs one way: a time or an explicit frame picks the step, updatePaintFrame() maps the step to a
 * frame, and updateAll() rebuilds the rectangles and render flags from that frame. Code that
 * changes the step must make both calls in that order, or the cached values describe the previous
 * frame.
 */
#include "engine/render/PxSprite.h"

#include "engine/core/PxStream.h"
#include "engine/render/PxTexture.h"

namespace pellix {

using D = PxSpriteData;

void PxSprite::initImage(PxTexture* image) {
    if (image == m_pImage) return;
    if (image) image->addRef();
    PxTexture* old = m_pImage;
    m_pImage = image;
    if (old) old->release();
}

void PxSprite::initData(PxSpriteData* data) {
    if (data != m_pData) {
        if (data) data->addRef();
        PxSpriteData* old = m_pData;
        m_pData = data;
        if (old) old->release();
    }
    // Runs even when the data is unchanged: init() sets the image first, and without data the
    // rectangles take their size from that image.
    updateAll();
}

void PxSprite::cleanup() {
    if (m_pImage) m_pImage->release();
    m_pImage = nullptr;
    if (m_pData) m_pData->release();
    m_pData = nullptr;
}

void PxSprite::setFlags(uint16_t flags) {
    m_uiFlags = flags;
    updateAll();
}

void PxSprite::setPosition(float x, float y) {
    m_fX = x;
    m_fY = y;
    updateFrameRect();
    updatePaintRect();
}

int16_t PxSprite::getWidth(uint8_t frame) const {
    return m_pData ? m_pData->frameSigned(D::FrameWidth, frame) : 0;
}

int16_t PxSprite::getHeight(uint8_t frame) const {
    return m_pData ? m_pData->frameSigned(D::FrameHeight, frame) : 0;
}

int PxSprite::getAnimationLength() const {
    if (!m_pData) return 1;
    if (m_uiAnimation == kNoAnimation) return m_pData->getFrameCount();
    return m_pData->animLength(m_uiAnimation);
}

int32_t PxSprite::getAnimationDuration(uint8_t animation) const {
    if (!m_pData) return 0;
    const int rate = m_pData->animRate(animation);
    if (rate == 0) return 0;
    // Multiplying first keeps the precision: 8 steps at rate 12 give 8000 / 12 = 666 ms, while 8 /
    // 12 would already be 0.
    return m_pData->animLength(animation) * 1000 / rate;
}

int PxSprite::getAnimationRate() const {
    return hasAnimation() ? m_pData->animRate(m_uiAnimation) : 0;
}

bool PxSprite::isFinished() const {
    if (!hasAnimation()) return true;
    if (m_pData->animLoops(m_uiAnimation)) return false;
    // The comparison is strict, so a one-shot animation is not yet finished at exactly its end
    // time.
    return m_iEndTime < m_iTime;
}

bool PxSprite::doesLoop() const {
    return hasAnimation() && m_pData->animLoops(m_uiAnimation);
}

void PxSprite::setAnimation(uint8_t animation, long start) {
    if (animation == kNoAnimation) {
        m_uiAnimation = kNoAnimation;
        // Without an animation the step is itself the frame number, so copying the painted frame
        // keeps the same frame showing.
        m_uiStep = m_uiPaintFrame;
        m_iStartTime = m_iEndTime = static_cast<int32_t>(start);
        updateAll();
        return;
    }
    m_uiStep = 0;
    m_iStartTime = static_cast<int32_t>(start);
    m_iEndTime = static_cast<int32_t>(start) + getAnimationDuration(animation);
    m_uiAnimation = animation;
    // The step is worked out for the sprite's current time, not for start, so an animation with an
    // earlier start opens partway through.
    setTime(m_iTime);
}

bool PxSprite::setTime(long t) {
    if (!hasAnimation()) return false;
    const int length = m_pData->animLength(m_uiAnimation);
    // An animation index past the data's count also has length 0. Leaving here avoids the modulo
    // by zero below; the new time is not stored.
    if (length == 0) {
        updatePaintFrame();
        updateAll();
        return false;
    }
    const uint8_t before = m_uiStep;
    m_iTime = static_cast<int32_t>(t);
    // Rate 0 holds the first step (its duration is 0).
    const int rate = m_pData->animRate(m_uiAnimation);
    // The rate is in steps per second: 250 ms after the start, rate 10 gives step 2. Reversed with
    // length 4, that becomes 4 - 2 - 1 = 1. When looping over 4 steps, step -1 maps to 0 + 3 = 3
    // and step -4 to -3 + 3 = 0.
    long s = (t - m_iStartTime) * rate / 1000;
    if (m_uiFlags & OptionReverse) s = length - s - 1;
    if (m_pData->animLoops(m_uiAnimation)) {
        // Negative steps count back from the end; the byte arithmetic keeps the result within the length.
        if (s < 0)
            m_uiStep = static_cast<uint8_t>(((s + 1) % length) + length - 1);
        else
            m_uiStep = static_cast<uint8_t>(s % length);
    } else {
        // One-shot animations hold at an end: the last step when playing forward, step 0 when
        // reversed, where s falls below 0 after the last interval.
        m_uiStep = static_cast<uint8_t>(s < 0 ? 0 : (s < length ? s : length - 1));
    }
    updatePaintFrame();
    updateAll();
    return m_uiStep != before;
}

// With an animation selected the argument is a step of that animation; otherwise it is a frame
// number.
void PxSprite::setFrame(uint8_t frame) {
    if (!m_pData) return;
    m_uiStep = frame;
    updatePaintFrame();
    updateAll();
}

// Moves one step without touching the time, so a later setTime() on an animation works out the
// step afresh. Without an animation it walks the data's frames and stops at either end, as
// doesLoop() is then false.
void PxSprite::nextFrame() {
    const int count = hasAnimation() ? m_pData->animLength(m_uiAnimation) : (m_pData ? m_pData->getFrameCount() : 0);
    if (count != 0) {
        if (!(m_uiFlags & OptionReverse)) {
            if (m_uiStep >= count - 1) {
                if (doesLoop()) m_uiStep = 0;
            } else {
                ++m_uiStep;
            }
        } else {
            if (m_uiStep == 0) {
                if (doesLoop()) m_uiStep = static_cast<uint8_t>(count - 1);
            } else {
                --m_uiStep;
            }
        }
    }
    updatePaintFrame();
    updateAll();
}

void PxSprite::prevFrame() {
    // Inverts the direction for one nextFrame() call; the second toggle restores the caller's
    // setting. The updates made in between do not read OptionReverse.
    m_uiFlags ^= OptionReverse;
    nextFrame();
    m_uiFlags ^= OptionReverse;
}

void PxSprite::updatePaintFrame() {
    m_uiPaintFrame = hasAnimation() ? m_pData->stepValue(D::StepFrame, m_uiAnimation, m_uiStep) : m_uiStep;
}

uint8_t PxSprite::currentStepFlags() const {
    return hasAnimation() ? m_pData->stepValue(D::StepFlags, m_uiAnimation, m_uiStep) : 0;
}

void PxSprite::updateRenderFlags() {
    uint32_t flags = m_uiRenderOp;
    const bool mirrored = (m_uiFlags & OptionMirrored) != 0;
    const bool flipped = (m_uiFlags & OptionFlipped) != 0;
    if (hasAnimation()) {
        const uint8_t b = currentStepFlags();
        // The sprite and step settings combine as an exclusive or: a mirrored sprite on a mirrored
        // step is drawn unmirrored.
        if (mirrored != ((b & D::StepMirror) != 0)) flags |= RenderMirror;
        if (flipped != ((b & D::StepFlip) != 0)) flags |= RenderFlip;
    } else {
        if (mirrored) flags |= RenderMirror;
        if (flipped) flags |= RenderFlip;
    }
    m_uiRenderFlags = flags;
}

int16_t PxSprite::getAnimFrameX() const {
    if (!hasAnimation()) return static_cast<int16_t>(m_fX);
    // Step offsets are signed bytes, so a stored 254 means -2. With x 100, an offset of 5 gives
    // 105, or 95 when mirrored.
    const int8_t dx = static_cast<int8_t>(m_pData->stepValue(D::StepX, m_uiAnimation, m_uiStep));
    return static_cast<int16_t>((m_uiFlags & OptionMirrored) ? m_fX - dx : m_fX + dx);
}

int16_t PxSprite::getAnimFrameY() const {
    if (!hasAnimation()) return static_cast<int16_t>(m_fY);
    const int8_t dy = static_cast<int8_t>(m_pData->stepValue(D::StepY, m_uiAnimation, m_uiStep));
    return static_cast<int16_t>((m_uiFlags & OptionFlipped) ? m_fY - dy : m_fY + dy);
}

void PxSprite::getRect(PxRect* out, short x, short y) const {
    if (!out) return;
    if (!m_pData) {
        // Neither data nor image: the rectangle stays as it is.
        if (m_pImage) *out = PxRect(x, y, m_pImage->getWidth(), m_pImage->getHeight());
        return;
    }
    int w, h, rx, ry;
    if (m_uiAnimation != kNoAnimation) {
        w = m_pData->animValue(D::AnimBoxWidth, m_uiAnimation);
        h = m_pData->animValue(D::AnimBoxHeight, m_uiAnimation);
        rx = m_pData->animSigned(D::AnimBoxRefX, m_uiAnimation);
        ry = m_pData->animSigned(D::AnimBoxRefY, m_uiAnimation);
    } else {
        w = m_pData->frameValue(D::FrameWidth, m_uiPaintFrame);
        h = m_pData->frameValue(D::FrameHeight, m_uiPaintFrame);
        rx = m_pData->frameSigned(D::FrameRefX, m_uiPaintFrame);
        ry = m_pData->frameSigned(D::FrameRefY, m_uiPaintFrame);
    }
    // The reference pixel is counted from the opposite edge: in a box 32 wide, column 10 becomes
    // 32 - 10 - 1 = 21, so x 100 puts the left edge at 79.
    if (m_uiFlags & OptionMirrored) rx = w - rx - 1;
    if (m_uiFlags & OptionFlipped) ry = h - ry - 1;
    *out = PxRect(x - rx, y - ry, w, h);
}

void PxSprite::getPaintRect(PxRect* out, short x, short y) const {
    if (!out) return;
    if (!m_pData) {
        if (m_pImage) *out = PxRect(x, y, m_pImage->getWidth(), m_pImage->getHeight());
        return;
    }
    const uint8_t f = m_uiPaintFrame;
    const int w = m_pData->frameValue(D::FrameSourceWidth, f);
    const int h = m_pData->frameValue(D::FrameSourceHeight, f);
    // Taking off the trim makes the reference point relative to the source rectangle. Step offsets
    // are subtracted because the result is itself subtracted from x: reference 16, trim 4 and
    // offset 3 give 9, so x 100 puts the left edge at 91.
    int gx = m_pData->frameSigned(D::FrameRefX, f) - m_pData->frameValue(D::FrameTrimX, f);
    int gy = m_pData->frameSigned(D::FrameRefY, f) - m_pData->frameValue(D::FrameTrimY, f);
    if (m_uiAnimation != kNoAnimation) {
        gx -= static_cast<int8_t>(m_pData->stepValue(D::StepX, m_uiAnimation, m_uiStep));
        gy -= static_cast<int8_t>(m_pData->stepValue(D::StepY, m_uiAnimation, m_uiStep));
    }
    if (m_uiFlags & OptionMirrored) gx = w - gx - 1;
    if (m_uiFlags & OptionFlipped) gy = h - gy - 1;
    *out = PxRect(x - gx, y - gy, w, h);
}

void PxSprite::getReferencePoints(short* x, short* y) const {
    if (!m_pData) {
        if (x) *x = 0;
        if (y) *y = 0;
        return;
    }
    const uint8_t f = m_uiPaintFrame;
    if (x) *x = static_cast<short>(m_pData->frameSigned(D::FrameRefX, f) - m_pData->frameValue(D::FrameTrimX, f));
    if (y) *y = static_cast<short>(m_pData->frameSigned(D::FrameRefY, f) - m_pData->frameValue(D::FrameTrimY, f));
}

void PxSprite::getImageSourceRect(PxRect& out) const {
    if (!m_pData) {
        out = PxRect(0, 0, m_pImage ? m_pImage->getWidth() : 0, m_pImage ? m_pImage->getHeight() : 0);
        return;
    }
    const uint8_t f = m_uiPaintFrame;
    out = PxRect(m_pData->frameValue(D::FrameSourceX, f), m_pData->frameValue(D::FrameSourceY, f),
                 m_pData->frameValue(D::FrameSourceWidth, f), m_pData->frameValue(D::FrameSourceHeight, f));
}

// The order here must match loadFromStream() field for field. The image and data are required but
// not written.
bool PxSprite::saveToStream(PxStream* stream) const {
    if (!stream || !m_pImage || !m_pData) return false;
    auto rect = [&](const PxRect& r) {
        stream->write(r.x);
        stream->write(r.y);
        stream->write(r.width);
        stream->write(r.height);
    };
    rect(m_frameRect);
    rect(m_paintRect);
    stream->write(m_uiRenderOp);
    stream->write(m_uiRenderFlags);
    stream->write(m_iTime);
    stream->write(m_iStartTime);
    stream->write(m_iEndTime);
    stream->write(m_fX);
    stream->write(m_fY);
    stream->write(m_uiFlags);
    stream->write(m_uiAnimation);
    stream->write(m_uiStep);
    stream->write(m_uiPaintFrame);
    return true;
}

// The image and data must be set before loading. The cached rectangles, render flags and paint
// frame come from the stream too, so no update runs afterwards.
bool PxSprite::loadFromStream(PxStream* stream) {
    if (!stream || !m_pImage || !m_pData) return false;
    auto rect = [&](PxRect& r) {
        stream->read(r.x);
        stream->read(r.y);
        stream->read(r.width);
        stream->read(r.height);
    };
    rect(m_frameRect);
    rect(m_paintRect);
    stream->read(m_uiRenderOp);
    stream->read(m_uiRenderFlags);
    stream->read(m_iTime);
    stream->read(m_iStartTime);
    stream->read(m_iEndTime);
    stream->read(m_fX);
    stream->read(m_fY);
    stream->read(m_uiFlags);
    stream->read(m_uiAnimation);
    stream->read(m_uiStep);
    stream->read(m_uiPaintFrame);
    return true;
}

}  // namespace pellix
