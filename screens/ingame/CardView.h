#pragma once
// The drawn-card overlay (slot 22, "xibCardView"): a card with its blank picture, the card's own picture, a close
// mark, a title and a body text; the controller gives all three images.
//
// Declared so far: the class record, the outlets the layout fills and the named actions it wires, which do
// nothing yet. The behaviour comes with the in-game screens, in place here; until then the game program keeps the
// screen manager's stand-in for this slot, so this library is linked only by the layouts' users.

#include "screens/BaseViewController.h"

class UIImageView;
class UIView;
class vUILabel;

class CardViewController : public BaseViewController {
    D_DECLARE_CLASS(CardViewController, BaseViewController)

public:
    CardViewController() = default;

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pCardView = nullptr;
    UIImageView* m_pPictureImage = nullptr;
    UIImageView* m_pCardImage = nullptr;
    UIImageView* m_pCloseImage = nullptr;
    vUILabel* m_pBodyLabel = nullptr;
    vUILabel* m_pTitleLabel = nullptr;

protected:
    ~CardViewController() override = default;
};
