#pragma once
// The build screen (slot 21, "xibBuild", landscape records "xibBuildL"): drawn over the 3D board, a window with
// the bank's stock of 32 houses and 12 hotels, the house price, the cost of the pending changes and the accept
// and clear buttons; a remove and an add button floating over each property of the colour group; up to four
// insight windows floating over squares; two scroll arrows that swing towards the centre and back; a tip.
//
// The game controller drives it through the screen manager (set-up, stock updates, showing and hiding its
// parts); the screen answers on the game controller's queue: kEventBuildChangeHouse with a BuildParam for an add or
// remove press, clear (kEventBuildClearQuestion), accept (kEventBuildApply), kEventManageQuestionClosed after every
// stock update; and kBuildClosed to the screen manager when its fade-out has ended (unless it was asked to show again
// meanwhile: then it fades back in). Add and remove presses are ignored while the game is paused, and a press that only
// sends the tip away does nothing else.
//
// Counts from the records are kept to the screen's slots: properties 0-3, insight windows 0-4, the bank's
// houses 0-32 and hotels 0-12. Main thread only.

#include "engine/core/PxVector.h"
#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class GhostView;
class ISceneManager;
class InsightWindow;
class QuorvaneButton;
class TipPopup;
class UIImageView;
class UIView;
class vUILabel;
namespace pellix {
class PxCamera;
}
namespace Kestrin {
class NSMutableArray;
}

class Build : public BaseViewController, public BuildProtocol {
    D_DECLARE_CLASS(Build, BaseViewController)

public:
    static constexpr int kSlots = 3;
    static constexpr int kInsightWindows = 4;
    static constexpr int kHouses = 32;
    static constexpr int kHotels = 12;
    static constexpr uint32_t kTitleText = 0xCD577140;
    static constexpr uint32_t kHouseCostCaption = 0xAB1C3EAF;
    static constexpr uint32_t kHotelCostCaption = 0xDAC93D41;
    static constexpr uint32_t kAcceptText = 0xA2BC2F44;
    static constexpr uint32_t kClearText = 0xA3B2C029;
    static constexpr uint32_t kTipText = 0x65B5B45E;
    static constexpr uint32_t kTotalTemplate = 0xFE2220EC;  // money
    static constexpr uint32_t kSaleTemplate = 0x4C81E2D9;   // money received
    // How far the arrows swing towards the centre, and how long each half takes.
    static constexpr float kArrowSwing = 15;
    static constexpr double kArrowSeconds = 0.5;

    Build() = default;

    // --- the named actions ---
    virtual Kestrin::dObject* actionAddHouse(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* actionRemoveHouse(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* actionClearChanges(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* actionMakeChanges(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* arrowBounceInStop(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* arrowBounceOutStop(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    BaseViewController* initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                        Kestrin::dBundle* bundle, IMainViewController* main, EventHandler* uiManager,
                                        EventHandler* gameController) override;
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) override;
    bool touchesBegan(NSSet* touches, UIEvent* event) override;

    // --- the screen manager's port ---
    void setInitData(const BuildInit& request) override;
    void updateBuildInfo(const HouseInfo& info) override;
    void showBuildUI(bool show, bool immediately) override;
    void showInsightUI(bool show, bool immediately) override;
    void enableImprovementsButtons(bool enable) override;
    // Centres each button group on its property's marker and stands each insight window on its square, as the
    // board camera sees them.
    void updateButtonPos() override;
    void followCamera() override;
    int32_t nextPlayer(int32_t player) override;
    CGPoint getPlayerImagePosition(int32_t player) override;
    CGPoint getPlayerLabelPosition(int32_t player) override;
    CGPoint getAddHouseButtonPosition(int32_t slot) override;
    CGPoint getRemoveHouseButtonPosition(int32_t slot) override;
    bool isAddHouseButtonHidden(int32_t slot) override;
    bool isRemoveHouseButtonHidden(int32_t slot) override;
    CGPoint getClearButtonPosition() override;
    CGPoint getAcceptButtonPosition() override;
    void fakeTouchClearButton(bool pressed) override;
    void fakeTouchAcceptButton(bool pressed) override;
    void showAgainAfterHide() override;
    bool isBuildUIShown() override { return m_visible && m_bBuildUIShown; }
    void arrowsOnScreen(std::vector<CGRect>& rects) const override;

    // --- the work behind the actions ---
    void addHouse(Kestrin::dObject* sender);
    void removeHouse(Kestrin::dObject* sender);
    void clearChanges(Kestrin::dObject* sender);
    void makeChanges(Kestrin::dObject* sender);
    // Sends the tip away; true when it was up (showing or still going out).
    bool _hideTip();
    // Fits the screen-sized parts to the screen and starts the arrows' swing.
    void setRotatingComponents();
    // Where the tip goes on a screen W x H: clear of the window's dock.
    CGPoint tipCentre(float W, float H) const;
    // The shown + and - pairs moved clear of the window's dock and of each other (below).
    void keepPairsClear(float W);
    // The bottom of the window's dock and its captions, in the window.
    static constexpr float kWindowDockBottom = 286;
    void arrowBounceIn();
    void arrowBounceOut();
    // Gives back the icon lists and forgets the outlets.
    void cleanup();

    // Outlets of the layout.
    UIView* m_apButtonGroup[kSlots] = {};
    UIView* m_pWindow = nullptr;
    GhostView* m_pBuildView = nullptr;
    InsightWindow* m_apInsightWindow[kInsightWindows] = {};
    UIImageView* m_apHouseImage[kHouses] = {};
    UIImageView* m_apHotelImage[kHotels] = {};
    vUILabel* m_pTitleLabel = nullptr;
    vUILabel* m_pHouseCostCaption = nullptr;
    vUILabel* m_pHouseCostLabel = nullptr;
    vUILabel* m_pHotelCostCaption = nullptr;
    vUILabel* m_pHotelCostLabel = nullptr;
    vUILabel* m_pTotalCostLabel = nullptr;
    QuorvaneButton* m_pAcceptButton = nullptr;
    vUILabel* m_pAcceptLabel = nullptr;
    QuorvaneButton* m_pClearButton = nullptr;
    vUILabel* m_pClearLabel = nullptr;
    QuorvaneButton* m_apRemoveHouseButton[kSlots] = {};
    QuorvaneButton* m_apAddHouseButton[kSlots] = {};
    UIImageView* m_pLeftArrow = nullptr;
    UIImageView* m_pRightArrow = nullptr;
    TipPopup* m_pTipPopup = nullptr;

    // The screen's own state.
    Kestrin::NSMutableArray* m_pHouseIcons = nullptr;  // owned
    Kestrin::NSMutableArray* m_pHotelIcons = nullptr;  // owned
    uint32_t m_iHouseIconMask = 0xFFFFFFFFu;
    uint32_t m_iHotelIconMask = 0xFFFFFFFFu;
    ISceneManager* m_pSceneManager = nullptr;  // not owned
    pellix::PxVector3 m_aPropertyMarkerPos[kSlots] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    pellix::PxVector3 m_aInsightMarkerPos[kInsightWindows] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    // The view the buttons and windows were last placed through (followCamera places them again when it moves).
    float m_afPlacedView[16] = {};
    int32_t m_iNumProperties = 0;
    int32_t m_iNumInsightWindows = 0;
    bool m_bBuildUIShown = true;
    bool m_bInsightUIShown = true;
    bool m_bArrowsShown = true;
    float m_fLeftArrowX = -1.0f;
    float m_fRightArrowX = 0;
    bool m_bShowAgain = false;  // asked to show while fading out

protected:
    ~Build() override = default;

private:
    // The slot of the button among the three, or -1.
    static int SlotOf(QuorvaneButton* const (&buttons)[kSlots], Kestrin::dObject* sender);
    void postHouse(Kestrin::dObject* sender, bool add);
    // Places the button groups and the insight windows over their squares; with showWindows the group's windows
    // are shown and the others hidden as well.
    void place(bool showWindows);
    float insightScale(const pellix::PxCamera& camera) const;
};
