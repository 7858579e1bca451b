#pragma once
// One parsed sprite file, shared through the resource cache. The file is kept whole: its frame and animation
// arrays are read in place, swapped to little-endian first when the file was written big-endian.
//
// Layout: 3 bytes not read, a byte-order flag (0 = little-endian), the frame count N and the animation count A;
// ten arrays of N 16-bit frame values; six arrays of A animation values (four 16-bit, then length and mode
// bytes); then for each animation four arrays of its length in bytes (frame, flags, x and y offsets).

#include <cstdint>

#include "engine/core/PxRefObject.h"
#include "runtime/codec/ByteCodec.h"

namespace pellix {

class PxSpriteData : public PxRefObject {
public:
    enum FrameField : int {
        FrameSourceX = 0,
        FrameSourceY,
        FrameSourceWidth,
        FrameSourceHeight,
        FrameTrimX,
        FrameTrimY,
        FrameWidth,
        FrameHeight,
        FrameRefX,
        FrameRefY,
        kFrameFields
    };
    enum AnimField : int { AnimBoxWidth = 0, AnimBoxHeight, AnimBoxRefX, AnimBoxRefY, kAnimWordFields };
    enum StepField : int { StepFrame = 0, StepFlags, StepX, StepY, kStepFields };
    enum StepFlags : uint8_t { StepFlip = 1, StepMirror = 2, StepHidden = 4 };
    static constexpr uint8_t kModeRateMask = 0x3F;
    static constexpr uint8_t kModeLoop = 0x40;

    PxSpriteData() = default;
    ~PxSpriteData() override { cleanup(); }
    PxSpriteData(const PxSpriteData&) = delete;
    PxSpriteData& operator=(const PxSpriteData&) = delete;

    // Takes the buffer (new[]), which the data owns from then on, even when it is refused. False, with an
    // "ERROR:  " line, when the counts or the step arrays run past the size.
    bool init(unsigned char* buffer, unsigned long size);
    void cleanup();

    uint8_t getFrameCount() const { return m_uiFrames; }
    uint8_t getAnimationCount() const { return m_uiAnimations; }
    // Frame values; frames at or past the count read as 0.
    uint16_t frameValue(int field, unsigned frame) const {
        return frame < m_uiFrames ? Qel::IO::LoadU16(m_pFrameArrays[field] + 2 * frame) : 0;
    }
    int16_t frameSigned(int field, unsigned frame) const { return static_cast<int16_t>(frameValue(field, frame)); }
    uint16_t animValue(int field, unsigned anim) const {
        return anim < m_uiAnimations ? Qel::IO::LoadU16(m_pAnimArrays[field] + 2 * anim) : 0;
    }
    int16_t animSigned(int field, unsigned anim) const { return static_cast<int16_t>(animValue(field, anim)); }
    uint8_t animLength(unsigned anim) const { return anim < m_uiAnimations ? m_pAnimLengths[anim] : 0; }
    uint8_t animMode(unsigned anim) const { return anim < m_uiAnimations ? m_pAnimModes[anim] : 0; }
    uint8_t animRate(unsigned anim) const { return animMode(anim) & kModeRateMask; }
    bool animLoops(unsigned anim) const { return (animMode(anim) & kModeLoop) != 0; }
    // A step value; steps at or past the animation's length read as 0.
    uint8_t stepValue(int field, unsigned anim, unsigned step) const {
        return anim < m_uiAnimations && step < m_pAnimLengths[anim] ? m_pSteps[anim * kStepFields + field][step] : 0;
    }

private:
    unsigned char* m_pBuffer = nullptr;
    const unsigned char** m_pSteps = nullptr;  // four per animation
    const unsigned char* m_pFrameArrays[kFrameFields] = {};
    const unsigned char* m_pAnimArrays[kAnimWordFields] = {};
    const unsigned char* m_pAnimLengths = nullptr;
    const unsigned char* m_pAnimModes = nullptr;
    uint8_t m_uiFrames = 0;
    uint8_t m_uiAnimations = 0;
};

}  // namespace pellix
