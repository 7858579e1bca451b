#pragma once
// The event log (slot 16, "xibEventLog"): a small window with a half-transparent panel holding the scroll view of
// the entries and its indicator, and a close button, on a full-screen pass-through layer; and one entry
// ("xibEventLogLabelView"): a bullet in the entry's colour and its text, on an EventLogLabel root.
//
// Declared so far: the class record, the outlets the layout fills and the named actions it wires, which do
// nothing yet. The behaviour comes with the in-game screens, in place here; until then the game program keeps the
// screen manager's stand-in for this slot, so this library is linked only by the layouts' users.

#include "screens/BaseViewController.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

class GhostView;
class QuorvaneButton;
class QuorvaneScrollView;
class ScrollIndicator;
class UIView;
class vUILabel;

class EventLog : public BaseViewController {
    D_DECLARE_CLASS(EventLog, BaseViewController)

public:
    EventLog() = default;

    virtual Kestrin::dObject* actionClose(Kestrin::dArray* arguments);

    // Outlets of the layout (plain pointers into the view tree).
    GhostView* m_pGhostLayer = nullptr;
    UIView* m_pWindow = nullptr;
    QuorvaneButton* m_pCloseButton = nullptr;
    QuorvaneScrollView* m_pLogScrollView = nullptr;
    ScrollIndicator* m_pScrollIndicator = nullptr;

protected:
    ~EventLog() override = default;
};

class EventLogLabel : public UIView {
    D_DECLARE_CLASS(EventLogLabel, UIView)

public:
    EventLogLabel() = default;

protected:
    ~EventLogLabel() override = default;
};

class EventLogLabelView : public UIViewController {
    D_DECLARE_CLASS(EventLogLabelView, UIViewController)

public:
    EventLogLabelView() = default;

    // Names "xibEventLogLabelView" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pBulletView = nullptr;
    vUILabel* m_pEntryLabel = nullptr;

protected:
    ~EventLogLabelView() override = default;
};
