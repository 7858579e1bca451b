// The shared widgets' tests: small layouts of their own under the widgets' layout names (the outlets the
// widgets read, at sizes the tests reason about), a stepped UI clock for the run loop's whole-second timers,
// and frame steps of the animation clock.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/screens/ScreenFixture.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/views/UIView.h"

namespace Testing {

// The layouts' geometry.
// xibPopupList: root 200 x 260 (six items of 40 and a margin of 20), the container (20, 0, 160, 260) holding
// the marker (4, 10, 152, 40), the arrows (0, 119, 22, 22) and (178, 119, 22, 22).
// xibPopupListButton: root 152 x 40 with a button, a label and a highlight of that size.
// xibTipPopup: root 120 x 30 with a label.
// xibvUIDockIcon: root 80 x 70 with a QuorvaneButton of that size sending "action" on touch up inside and a
// label below it.
constexpr float kPopupWidth = 200, kPopupHeight = 260, kItemHeight = 40;

class Widgets : public Screens {
protected:
    void SetUp() override;
    void TearDown() override;

    // The UI clock the run loop reads, in seconds.
    static void SetClock(double seconds);
    static double Clock();
    // The clock moved on and one timer check, as the root view makes once a frame.
    static void AdvanceClock(double seconds);
    // One frame of the animation clock.
    static void Frame() {
        ticks += 0.02f;
        UIView::_ProcessAnimations();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The default pack's UI bundle (below the application's resources), or the pack's folder itself.
    static std::string PackRoot();
    static Kestrin::dBundle* PackBundle();
    static int InstalledTimers();
    // A screen manager over the default pack's content, so that the widgets find the pack's UI bundle.
    UIManager* ManagerWithPack();

private:
    bool m_content = false;
};

}  // namespace Testing
