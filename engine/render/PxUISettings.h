#pragma once
// Process-wide settings of the engine's own UI elements and 2D layers.

#include <cstdint>

namespace pellix {

class PxUISettings {
public:
    // The frame thickness every element takes when it is constructed; 0 until the application sets it.
    static int32_t m_iDefaultFrameWidth;
    // With it on, a 2D layer keeps following a touch its own handler rejected instead of forgetting it.
    static bool m_bAlternateButtonFunctionality;

    // Both back to their values at start-up (tests that change them call it when they end).
    static void resetForTests() {
        m_iDefaultFrameWidth = 0;
        m_bAlternateButtonFunctionality = false;
    }
};

}  // namespace pellix
