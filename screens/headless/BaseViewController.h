#pragma once
// A screen slot's view controller as the screen manager that draws nothing keeps it: whether the screen shows,
// whether it is animating in or out, and whether its view has a popup open. The screen manager and its
// answering interface set these; the game controller only asks.

#include "game/controller/IScreenManager.h"

class BaseViewController final : public IViewController {
public:
    bool isVisible() const override { return m_visible; }
    bool isAnimating() const override { return m_animating; }
    // Closes the view's popups; true when one was open.
    bool hideAllPopups() override {
        const bool open = m_popupOpen;
        m_popupOpen = false;
        return open;
    }

    void setVisible(bool visible) { m_visible = visible; }
    void setAnimating(bool animating) { m_animating = animating; }
    void openPopup() { m_popupOpen = true; }
    bool hasPopupOpen() const { return m_popupOpen; }
    void reset() { m_visible = m_animating = m_popupOpen = false; }

private:
    bool m_visible = false;
    bool m_animating = false;
    bool m_popupOpen = false;
};
