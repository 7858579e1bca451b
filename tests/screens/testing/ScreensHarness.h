// The screens' harness: the real screens over the real layouts and the default pack's UI bundle, without a
// display. A settable UI clock steps the run loop's timers and the view animations frame by frame (50 frames a
// second), recording queues stand in for the screen manager's and the game controller's, the screen size and
// orientation are set (1024 x 768 landscape unless a test says otherwise), and the random draws are seeded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/events/EventHandler.h"
#include "screens/BaseViewController.h"
#include "screens/UIManager.h"
#include "tests/screens/ScreenFixture.h"
#include "uikit/foundation/dString.h"

namespace Testing {

// A queue that takes every event at once and writes it down with the clock's time.
class RecordingQueue : public EventHandler {
public:
    struct Posted {
        uint32_t id;
        intptr_t param;
        double at;
    };
    int handleEvent(uint32_t id, intptr_t param) override;
    // Drains what is waiting, then the ids in order.
    std::vector<uint32_t> ids();
    std::vector<Posted> posted;
};

// The two orientation codings of the screens, one helper each: the interface's 1 to 4 and the screen's bits.
bool InterfaceIsLandscape(int interfaceOrientation);
bool ScreenBitsAreLandscape(int screenBits);

class ScreensHarness : public Screens {
protected:
    void SetUp() override;
    void TearDown() override;

    // The screen size in points and the screen's way up (bits 1, 2, 4, 8).
    static void SetScreen(int width, int height, int screenBits);
    // Advances the UI clock by whole frames of 0.02 s: timers, animations, then the shown screens drawn.
    void Step(double seconds);
    double Now() const { return m_now; }
    // A frame that took the seconds: the UI clock jumps at the next Step, the animation clock does not.
    void Stall(double seconds) { m_now += seconds; }

    // A screen of the class over its registered layouts, with the recording queues; the harness releases it.
    template <class T>
    T* Make(int slot, const char* nib, const char* alternate = nullptr) {
        T* screen = T::_alloc_impl();
        screen->init();
        screen->initWithNibName(Kestrin::dString::stringWithCString(nib),
                                alternate ? Kestrin::dString::stringWithCString(alternate) : nullptr, slot,
                                m_manager ? m_manager->getUIBundle() : nullptr, nullptr, &ui, &game);
        m_made.push_back(screen);
        return screen;
    }
    // Performs a named action with the sender as its one argument.
    static void Press(Kestrin::dObject* target, const char* selector, Kestrin::dObject* sender);

    UIManager* m_manager = nullptr;
    RecordingQueue ui, game;

private:
    double m_now = 0;
    std::vector<BaseViewController*> m_made;
};

}  // namespace Testing
