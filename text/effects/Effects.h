// The 32-bit work bitmaps that glyph effects draw into, shared by every font. The effects processor grows here;
// outline fonts already free the shared bitmaps through ResetEffectBitmaps.
#pragma once

#include <cstdint>

#include "runtime/allocator/ICoreAllocator.h"

namespace Qel::Text {

struct EffectsBitmaps {
    uint32_t* mpPixels = nullptr;
    uint32_t mnWidth = 0;
    uint32_t mnHeight = 0;
    Allocator::ICoreAllocator* mpAllocator = nullptr;
    const void* mpUser = nullptr;  // the font that uses the bitmaps now

    ~EffectsBitmaps() { Reset(); }
    void Reset();
};

struct EffectsState {
    static EffectsBitmaps mEffectsBitmaps;
};

struct EffectsProcessor {
    static void ResetEffectBitmaps() { EffectsState::mEffectsBitmaps.Reset(); }
};

}  // namespace Qel::Text
