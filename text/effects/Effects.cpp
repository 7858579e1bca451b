/*
 * Defines the process-wide effect images and the reset that frees pixels and zeroes the size.
 */
#include "text/effects/Effects.h"

namespace Qel::Text {

EffectsBitmaps EffectsState::mEffectsBitmaps;

void EffectsBitmaps::Reset() {
    if (mpPixels && mpAllocator) mpAllocator->Free(mpPixels, 0);
    mpPixels = nullptr;
    mnWidth = mnHeight = 0;
    mpUser = nullptr;
}

}  // namespace Qel::Text
