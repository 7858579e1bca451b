#pragma once
// The toolkit's screen: one process-wide object describing the display in portrait, whatever its orientation.

#include "uikit/foundation/CGGeometry.h"
#include "uikit/foundation/dObject.h"

class UIScreen : public Kestrin::dObject {
    D_DECLARE_CLASS(UIScreen, Kestrin::dObject)

public:
    // Created on first use from the application's display size: origin (0, 0), width the shorter and height
    // the longer side. Released at process exit, or earlier by shutdown_UIScreen.
    static UIScreen* mainScreen();

    CGRect bounds() const { return m_bounds; }
    CGRect applicationFrame() const { return m_applicationFrame; }

    CGRect m_bounds;
    CGRect m_applicationFrame;

private:
    UIScreen() = default;
    ~UIScreen() override = default;
    friend void shutdown_UIScreen();
};

// Releases the screen; the next mainScreen measures the display again.
void shutdown_UIScreen();
