/*
 * Checks a sprite file's size against its own counts, then sets pointers into the buffer so that
 * values are read in place. init() sets the counts last; until then they are 0 and the value
 * readers return 0 without touching the arrays.
 */
#include "engine/render/PxSpriteData.h"

#include <new>

#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

namespace {

void swapWords(unsigned char* p, unsigned long count) {
    for (unsigned long i = 0; i < count; ++i) {
        const unsigned char t = p[2 * i];
        p[2 * i] = p[2 * i + 1];
        p[2 * i + 1] = t;
    }
}

bool refuse(const char* why, unsigned long need, unsigned long size) {
    Qel::Log::Error("Sprite data refused: %s needs %lu bytes, the file has %lu", why, need, size);
    return false;
}

}  // namespace

void PxSpriteData::cleanup() {
    delete[] m_pSteps;
    m_pSteps = nullptr;
    delete[] m_pBuffer;
    m_pBuffer = nullptr;
    m_uiFrames = m_uiAnimations = 0;
    for (auto& a : m_pFrameArrays) a = nullptr;
    for (auto& a : m_pAnimArrays) a = nullptr;
    m_pAnimLengths = m_pAnimModes = nullptr;
}

bool PxSpriteData::init(unsigned char* buffer, unsigned long size) {
    cleanup();
    // Ownership is taken before the checks, so a refused buffer is still freed by cleanup().
    m_pBuffer = buffer;
    if (!buffer || size < 6) return refuse("the header", 6, buffer ? size : 0);
    const bool bigEndian = buffer[3] != 0;
    const uint8_t frames = buffer[4];
    const uint8_t animations = buffer[5];
    // With 3 frames and 2 animations the frame table ends at 66 and the animation table at 86. The
    // length bytes start at 82; lengths 4 and 6 add 4 x 10 step bytes, so the file needs 126.
    const unsigned long frameEnd = 6ul + 20ul * frames;
    const unsigned long animEnd = frameEnd + 10ul * animations;
    if (frameEnd > size) return refuse("the frame table", frameEnd, size);
    if (animEnd > size) return refuse("the animation table", animEnd, size);
    // Every step array must lie in the file before anything is swapped or pointed at.
    const unsigned char* lengths = buffer + frameEnd + 8ul * animations;
    unsigned long stepsEnd = animEnd;
    for (unsigned a = 0; a < animations; ++a) stepsEnd += 4ul * lengths[a];
    if (stepsEnd > size) return refuse("the animation steps", stepsEnd, size);

    if (animations > 0) {
        m_pSteps = new (std::nothrow) const unsigned char*[4ul * animations];
        if (!m_pSteps) return false;
    }
    if (bigEndian) swapWords(buffer + 6, 10ul * frames);
    for (int k = 0; k < kFrameFields; ++k) m_pFrameArrays[k] = buffer + 6 + 2ul * frames * k;
    for (int k = 0; k < kAnimWordFields; ++k) m_pAnimArrays[k] = buffer + frameEnd + 2ul * animations * k;
    m_pAnimLengths = buffer + frameEnd + 8ul * animations;
    m_pAnimModes = m_pAnimLengths + animations;
    const unsigned char* step = buffer + animEnd;
    for (unsigned a = 0; a < animations; ++a)
        for (int k = 0; k < kStepFields; ++k) {
            m_pSteps[a * kStepFields + k] = step;
            step += m_pAnimLengths[a];
        }
    // Only the four 16-bit values per animation are swapped. Lengths, modes and steps are single
    // bytes, which is why the lengths could be read before any swap.
    if (bigEndian && animations > 0) swapWords(buffer + frameEnd, 4ul * animations);
    m_uiFrames = frames;
    m_uiAnimations = animations;
    return true;
}

}  // namespace pellix
