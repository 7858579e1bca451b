// The deal screens' tests: the screen framework's fixture, the real layouts, a screen made the way the screen
// manager makes it (its layout built, both event queues recording), the animation clock stepped in frames.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "game/events/EventHandler.h"
#include "screens/BaseViewController.h"
#include "tests/screens/WidgetFixture.h"
#include "uikit/views/UIView.h"

namespace Testing {

// A queue that keeps what it is given: "id" or "id data".
class RecordingQueue : public EventHandler {
public:
    int handleEvent(uint32_t, intptr_t) override { return 1; }
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const Event& e : m_events) ids.push_back(e.id);
        return ids;
    }
    void Clear() { m_events.clear(); }
    const std::deque<Event>& Events() const { return m_events; }
};

class DealScreens : public Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        SetScreen(768, 1024);
    }
    void TearDown() override {
        for (BaseViewController* s : m_made) s->release();
        m_made.clear();
        Widgets::TearDown();
    }
    static void SetScreen(int w, int h) {
        pellix::PxDeviceInfo::setOrientation(pellix::OrientationPortrait);
        pellix::PxDeviceInfo::setScreenSize(pellix::OrientationPortrait, w, h);
    }
    // A screen of the class on its layouts, views loaded (hidden), as the manager leaves it before a set-up call.
    template <class Screen>
    Screen* Make(const char* layout, const char* alternate, int slot) {
        Screen* screen = Screen::_alloc_impl();
        screen->Kestrin::dObject::init();
        EXPECT_EQ(screen->initWithNibName(S(layout), S(alternate), slot, nullptr, nullptr, &ui, &game), screen);
        m_made.push_back(screen);
        screen->loadViews();
        return screen;
    }
    // Frames until the screen stops animating (at most 2 s).
    static void Settle(BaseViewController* screen) {
        for (int i = 0; i < 100 && screen->isAnimating(); ++i) Frame();
    }
    static void Seconds(float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) Frame();
    }

    RecordingQueue ui, game;
    std::vector<BaseViewController*> m_made;
};

}  // namespace Testing
