#pragma once
// The base of every screen of the game: a view controller with a slot in the screen manager's table, a visible
// flag and a show or hide animation under way. The game controller asks a screen's state through the screen
// port's IViewController.
//
// Main thread only.

#include "game/controller/IScreenManager.h"
#include "uikit/views/UIViewController.h"

class BaseViewController : public UIViewController, public IViewController {
    D_DECLARE_CLASS(BaseViewController, UIViewController)

public:
    BaseViewController() = default;

    bool isVisible() const override { return m_visible; }
    bool isAnimating() const override { return m_animating; }
    // Closes the open popups; true when one was open.
    bool hideAllPopups() override;
    bool areViewsLoaded() const { return m_viewsLoaded; }
    int getType() const { return m_type; }

    int m_type = 0;
    bool m_viewsLoaded = false;
    bool m_visible = false;
    bool m_animating = false;

protected:
    ~BaseViewController() override = default;
};
