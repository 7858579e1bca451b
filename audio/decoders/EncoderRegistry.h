// The System's list of encoders by four-character id. No encoder is built in this program, so it stays empty; the
// System creates it on first GetEncoderRegistry (once Install has run) and releases it with itself.
#pragma once

#include <cstdint>

#include "audio/core/Lists.h"

namespace Qel::Audio::Core {

class System;

class EncoderRegistry {
public:
    static EncoderRegistry* CreateInstance(System* system);
    void Release();
    int GetCount() const { return mDescriptors.GetCount(); }
    System* GetSystem() const { return mpSystem; }
    // Puts the create and release functions into the System's encoder registry slot.
    static void Install();

private:
    ListQueue mDescriptors;
    System* mpSystem = nullptr;
};

}  // namespace Qel::Audio::Core
