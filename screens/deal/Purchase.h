#pragma once
// The buy-property prompt (slot 19, "xibPurchase"): the deed of the property a player of this device landed on,
// a line with its name and price, and four buttons: pass, manage, trade and buy. Buy and pass go to the game
// controller (kEventPurchaseBuy, kEventPurchasePass), manage and trade through the screen manager
// (kPurchaseManageRelay, kPurchaseTradeRelay), which hides the prompt; at the end of the hide the prompt asks to be
// unloaded (kPurchaseClosed). The back keys (8 and 16) pass, also while the prompt grows in, but not once it is on its
// way out.
//
// It scales in and out, swallows every touch that reaches it, ignores its buttons while it animates and is
// built anew for every prompt. Main thread only.

#include "game/events/ScreenButtons.h"
#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class QuorvaneButton;
class RoundedImageView;
class UIView;
class vUILabel;

class Purchase : public BaseViewController, public PurchaseProtocol {
    D_DECLARE_CLASS(Purchase, BaseViewController)

public:
    static constexpr uint32_t kPassText = 0x51178323;
    static constexpr uint32_t kManageText = 0x1E07B387;
    static constexpr uint32_t kTradeText = 0x098D7ED7;
    static constexpr uint32_t kPurchaseText = 0x185A5037;
    static constexpr uint32_t kTitleText = 0x16467CF8;
    static constexpr uint32_t kPriceTemplate = 0x9EAAD03A;  // name, price

    Purchase() = default;

    // --- the named actions ---
    virtual Kestrin::dObject* actionPass(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* actionManage(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* actionTrade(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* actionPurchase(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    // At once, even while the prompt animates.
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                   NSTimeInterval duration) override;
    void hardwareKeyPressed(int key) override;
    bool touchesBegan(NSSet*, UIEvent*) override { return true; }
    bool touchesMoved(NSSet*, UIEvent*) override { return true; }
    bool touchesEnded(NSSet*, UIEvent*) override { return true; }

    // --- the screen manager's port ---
    void init(const PurchaseInit& request) override;
    void initText() override;
    CGPoint getPurchaseButtonPosition() override;
    CGPoint getPassButtonPosition() override;
    void fakeTouchPurchaseButton(bool pressed) override;
    void fakeTouchPassButton(bool pressed) override;
    void showButtons(bool shown) override;
    using BaseViewController::init;

    // Forgets the outlets (the tree owns their views).
    void cleanup();

    // Outlets of the layout.
    UIView* m_pWindow = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    vUILabel* m_pPriceLabel = nullptr;
    RoundedImageView* m_pDeedImage = nullptr;
    QuorvaneButton* m_pPassButton = nullptr;
    QuorvaneButton* m_pManageButton = nullptr;
    QuorvaneButton* m_pTradeButton = nullptr;
    QuorvaneButton* m_pPurchaseButton = nullptr;
    vUILabel* m_pPassLabel = nullptr;
    vUILabel* m_pManageLabel = nullptr;
    vUILabel* m_pTradeLabel = nullptr;
    vUILabel* m_pPurchaseLabel = nullptr;

protected:
    ~Purchase() override = default;

private:
    // Posts the id unless the prompt animates.
    Kestrin::dObject* answer(PurchaseButtons::Button button);
};
