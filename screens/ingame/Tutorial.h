#pragma once
// The tutorial overlay (slot 29, "xibTutorial"): the host with a speech balloon whose text scrolls, the next and
// close signs, two pointers, and a full-screen button without images under the host that reports touches.
//
// Declared so far: the class record, the outlets the layout fills and the named actions it wires, which do
// nothing yet. The behaviour comes with the in-game screens, in place here; until then the game program keeps the
// screen manager's stand-in for this slot, so this library is linked only by the layouts' users.

#include "screens/BaseViewController.h"

class QuorvaneButton;
class RoundedImageView;
class ScrollIndicator;
class UIImageView;
class UIView;
class vUILabel;
class vUITextView;

class Tutorial : public BaseViewController {
    D_DECLARE_CLASS(Tutorial, BaseViewController)

public:
    Tutorial() = default;

    // Touch down and touch up inside on the full-screen button (the first with its lower-case b).
    virtual Kestrin::dObject* handleTouchbegin(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* handleTouchEnd(Kestrin::dArray* arguments);

    // Outlets of the layout (plain pointers into the view tree).
    UIImageView* m_pPointerLowerLeft = nullptr;
    UIView* m_pHostGroup = nullptr;
    UIImageView* m_pPointerUpRight = nullptr;
    QuorvaneButton* m_pTouchButton = nullptr;
    RoundedImageView* m_pHostImage = nullptr;
    UIView* m_pBalloon = nullptr;
    ScrollIndicator* m_pScrollIndicator = nullptr;
    RoundedImageView* m_pNextIcon = nullptr;
    RoundedImageView* m_pCloseIcon = nullptr;
    vUITextView* m_pTextView = nullptr;
    vUILabel* m_pTextLabel = nullptr;

protected:
    ~Tutorial() override = default;
};
