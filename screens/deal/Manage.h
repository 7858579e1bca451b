#pragma once
// The property card (slot 20, "xibManage"): the deed of a property the player touched while managing, its owner
// (colour plate and token), six lines of figures, and a dock with the back button and, for the owner who may
// change it, the mortgage or pay-back button. Back (and the back keys, also while the card animates) asks the
// screen manager to close it (kManageClose); mortgage asks the game controller (kEventMortgageToggle), which answers
// with the new state (setMortgaged). At the end of the hide the card tells the game (kEventManageShown), asks to be
// unloaded (kManageClosed) and tells the game again for its manage tutorial (kEventManageTutorial).
//
// The card has no backdrop: a touch beside its buttons goes on to the board. It scales in and out, ignores its
// buttons while it animates and is built anew for every showing. Main thread only.

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class QuorvaneButton;
class RoundedImageView;
class UIImage;
class UIImageView;
class UIView;
class vUILabel;

class Manage : public BaseViewController, public ManageProtocol {
    D_DECLARE_CLASS(Manage, BaseViewController)

public:
    static constexpr uint32_t kTitleText = 0xF1C380DB;
    static constexpr uint32_t kBackText = 0xF2A99630;
    static constexpr uint32_t kPayBackText = 0x65D16C14;   // shown while the property is mortgaged
    static constexpr uint32_t kMortgageText = 0x48F3FB41;  // shown while it is not
    static constexpr uint32_t kUnownedHeading = 0x54C4F21E;
    static constexpr uint32_t kOwnedHeading = 0xE141AB9D;
    static constexpr uint32_t kLandedTemplate = 0x8E036021;      // count
    static constexpr uint32_t kLandedOnceTemplate = 0x33B7E12D;  // count, for a single landing
    static constexpr uint32_t kNeverLandedText = 0x7A571525;
    static constexpr uint32_t kRentTemplate = 0x98525DA1;          // money
    static constexpr uint32_t kHotelRentTemplate = 0x4F3A3606;     // money
    static constexpr uint32_t kHousesRentTemplate = 0x6A9B9CA3;    // houses, money
    static constexpr uint32_t kOneHouseRentTemplate = 0x95DA993E;  // houses, money, for a single house
    static constexpr uint32_t kIncomeTemplate = 0x1D7FEBE1;
    static constexpr uint32_t kInvestedTemplate = 0xE9719589;
    static constexpr uint32_t kGroupIncomeTemplate = 0x9C45F152;
    static constexpr uint32_t kGroupInvestedTemplate = 0x48E4CC04;
    // Groups above this one are the stations and utilities, whose rent does not come from houses.
    static constexpr int32_t kLastBuildableGroup = 8;

    Manage() = default;

    // --- the named actions ---
    Kestrin::dObject* actionBack(Kestrin::dArray* arguments) override;
    virtual Kestrin::dObject* actionMortgage(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void hardwareKeyPressed(int key) override;

    // --- the screen manager's port ---
    void init(const ManageInit& request) override;
    void setMortgaged(bool mortgaged) override;
    CGPoint getMortgageButtonPosition() override;
    bool isMortgageButtonHidden() override;
    void fakeTouchMortgageButton(bool pressed) override;
    using BaseViewController::init;

    // Gives back the mortgage icon.
    void cleanup();

    // Outlets of the layout.
    UIView* m_pWindow = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    RoundedImageView* m_pDeedImage = nullptr;
    UIImageView* m_pOwnerBadge = nullptr;
    RoundedImageView* m_pOwnerToken = nullptr;
    vUILabel* m_pOwnerHeading = nullptr;
    vUILabel* m_pLandedLabel = nullptr;
    vUILabel* m_pRentLabel = nullptr;
    vUILabel* m_pIncomeLabel = nullptr;
    vUILabel* m_pInvestedLabel = nullptr;
    vUILabel* m_pGroupIncomeLabel = nullptr;
    vUILabel* m_pGroupInvestedLabel = nullptr;
    UIView* m_pBackGroup = nullptr;
    UIView* m_pCentreBackGroup = nullptr;
    QuorvaneButton* m_pBackButton = nullptr;
    QuorvaneButton* m_pCentreBackButton = nullptr;
    vUILabel* m_pBackLabel = nullptr;
    vUILabel* m_pCentreBackLabel = nullptr;
    QuorvaneButton* m_pMortgageButton = nullptr;
    vUILabel* m_pMortgageLabel = nullptr;

    UIImage* m_pMortgageIcon = nullptr;  // one reference
    bool m_bMortgaged = false;

protected:
    ~Manage() override = default;

private:
    void forgetOutlets();
};
