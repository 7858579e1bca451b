#pragma once
// The in-game head-up displays: HudBase (the dock and its press table, the roll prompt, the manage and end-turn
// tips, the fast-forward panel, the pass-through root), InGame (the normal HUD, slot 13, "xibInGame": adds the
// player bar along the top) and InTabletop (the table-top HUD, slot 14, "xibInTabletop": a second dock for the
// far side, two full-screen layers turned with the table and one player box on each side).
//
// The screen manager drives the active HUD through HudProtocol; the HUDs answer with kEventHudLoaded after loading,
// kEventHudRotated around a rotation, kEventEndTurnTimerTouched on a touch of the background and one event per dock
// icon (icon 15, the event log, to the screen manager; every other icon to the game controller). Main thread only.

#include <cstdint>
#include <vector>

#include "game/events/ScreenButtons.h"
#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"
#include "screens/TipPopup.h"
#include "screens/vUIDock.h"
#include "services/content/ContentManager.h"
#include "uikit/views/GhostView.h"

class PlayerBar;
class PlayerBox;
class PlayerBoxTableTop;
class RollView;
class TipPopup;
class UIView;

// The dock icons by id (0 to 19); bit n of the controller's dock mask enables icon n.
using InGameIcons = DockButtons::Button;

class HudBase : public BaseViewController,
                public HudProtocol,
                public GhostViewDelegate,
                public DockButtonReceiver,
                public TipOpeningDelegate {
    D_DECLARE_CLASS(HudBase, BaseViewController)

public:
    static constexpr int kDockIcons = DockButtons::kCount;
    static constexpr float kHudDockTouchTimerTime = 0.25f;
    // One dock icon: its picture's base name in the UI bundle, its label's string id, and whether the picture is
    // looked up for the current language. What a press posts is its row of DockButtons::kPresses.
    struct DockItem {
        const char* image;
        uint32_t labelId;
        bool localised;
    };
    static const DockItem kaDockItems[kDockIcons];

    HudBase() = default;

    // Fast forward held (touch down), released inside the button (touch up inside); skip the walk.
    virtual Kestrin::dObject* enableFF(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* disableFF(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* skipButton(Kestrin::dArray* arguments);
    // The dock's items; the normal HUD gives all of them to its dock.
    virtual void initDockWithData(DockInitData* items, int32_t count);
    void retextHud() override;

    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                   NSTimeInterval duration) override;
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) override;

    // --- what the screen manager asks of the HUD base part ---
    void update() override;
    void processEventSetDockIcons(uint32_t mask) override;
    void processEventShowRollButton(EventHudShowRollButton* request) override;
    void processEventHideRollButton() override;
    void processEventSetRollButtonPosition(EventHudSetRollButtonPosition* request) override;
    void processEventShowDock(bool show) override;
    void showManageTip() override;
    void hideManageTip() override;
    void showEndTurnTimerNotification(bool show) override;
    void showFFView(bool show) override;
    void setDockIconAnimating(int32_t icon, bool animating) override;
    bool isDockVisible() override;
    CGPoint getDockButtonPositionOnScreen(int32_t button) override;
    CGPoint getRollPosition() override;
    void fakeTouchDockButton(int32_t button, bool pressed) override;

    // --- the player operations: nothing on the base (each HUD has its own) ---
    void processEventSetPlayers(EventSetPlayers* players) override;
    void processEventSetPlayerMoney(EventSetPlayerMoney* money) override;
    void setCurrentPlayer(int32_t, int32_t) override {}
    void setPlayer(int32_t, bool) override {}
    void setPlayerTradeIcon(int32_t, bool) override {}
    void setPlayerJailIcon(int32_t, bool) override {}
    void showPlayerShelf(bool) override {}
    CGPoint getPlayerBoxPosition(int32_t) override { return CGPointMake(0, 0); }
    int32_t getHudType() override { return 0; }
    void setPulsePlayer(int32_t, bool) override {}

    // A press of a dock icon (the number holds its id).
    void dockButtonPressed(Kestrin::dNumber* buttonId) override;
    // The background was touched: the player is active.
    void ghostViewWasTouched(UIView* view) override;

    // One icon on or off (icon 1, end turn, also animates while on).
    virtual void setDockButton(InGameIcons icon, int enabled);
    virtual CGPoint getDockButtonPosition(int32_t button);
    // Where the roll prompt goes: the middle of the screen's width, 0.6 of its height down.
    static void CalculateRollButtonPosition(float& x, float& y);
    // The roll prompt made if needed, behind everything in the parent, with its texts, hidden.
    void createAndAddRollViewToView(UIView* parent);
    // The end-turn tip's text for the controller's countdown, when the whole second shown changes.
    void _updateEndTurnText();
    // Both tips out.
    void _hideTip();
    // The manage tip, as it opens, is placed for the board's squares then on the screen (tipWillOpen).
    void tipWillOpen(TipPopup* tip) override;
    // Where the manage tip stands: at the middle of the screen's width, 0.6 of its height down, where that leaves
    // the board's squares in sight (the manage view shows their names), else at the nearest place that does,
    // narrowed as far as its text allows; never over the HUD's own docks, bar or boxes. Without a board in sight,
    // at the 0.6. At the table the tip faces the seat.
    void placeManageTip();

    // Outlets of the layouts (plain pointers into the view tree).
    vUIDock* m_pDock = nullptr;
    UIView* m_pFastForwardView = nullptr;
    TipPopup* m_pManageTip = nullptr;
    TipPopup* m_pEndTurnTip = nullptr;
    GhostView* m_pGhostView = nullptr;
    // The special views that hold the dock and the normal HUD's player bar: their parents in the tree, taken at
    // every load (the layouts place them but name neither).
    UIView* m_pDockContainer = nullptr;
    UIView* m_pShelfContainer = nullptr;

    RollView* m_pRollView = nullptr;  // owned
    DockInitData parsedData[kDockIcons] = {};
    int32_t m_nFFWidth = 85;
    int32_t m_nFFHeight = 132;
    int32_t m_nFFRightMargin = 35;
    int32_t m_nEndTurnSecondsShown = 0;
    bool m_bRotating = false;
    float m_fManageTipWidth = 0;  // the layout's

protected:
    ~HudBase() override = default;

    // Posts an event with no record to the game controller's queue.
    void postToGame(uint32_t id, intptr_t param = 0);
    // Whether the dock of the icon takes presses (the table-top HUD has two).
    virtual bool dockAcceptsInput();
    // Where the end-turn tip of that size stands on a screen W x H: centred, a quarter of the way down.
    virtual CGPoint endTurnTipOrigin(float W, float H, CGSize tip) const;
    // What the manage tip must leave in sight besides the board's squares, on the screen: the dock (and the HUD's
    // own bar or second dock and boxes) where they show.
    virtual void manageTipKeepsClearOf(std::vector<CGRect>& rects) const;
    void initImageDockIcons();
    void dropRollView();
};

class InGame : public HudBase {
    D_DECLARE_CLASS(InGame, HudBase)

public:
    InGame() = default;

    void postLoad() override;
    void postUnload() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    // The dock and the prompt, then the money of every box.
    void retextHud() override;

    void processEventSetPlayers(EventSetPlayers* players) override;
    void processEventSetPlayerMoney(EventSetPlayerMoney* money) override;
    void setCurrentPlayer(int32_t current, int32_t next) override;
    void setPlayer(int32_t player, bool eliminated) override;
    virtual void setPlayerMoney(int32_t player, int32_t money);
    void setPlayerTradeIcon(int32_t player, bool shown) override;
    void setPlayerJailIcon(int32_t player, bool shown) override;
    void showPlayerShelf(bool show) override;
    CGPoint getPlayerBoxPosition(int32_t player) override;
    int32_t getHudType() override { return 1; }
    void setPulsePlayer(int32_t player, bool pulse) override;

    // The boxes made again for the players' tokens, one per player below the count, in the bar.
    void regeneratePlayersWithIconIndicies(const int32_t* tokens);
    // The index of the first token with the id, or -1.
    static int32_t tokenIdToIndex(uint32_t tokenId, const ContentManager::Content_Token* const* tokens, int32_t count);

    D_PROPERTY(InGame, int32_t, playerCount);
    D_PROPERTY(InGame, int32_t, currentPlayer);
    virtual void _set_playerCount(const int32_t& count) { m_nPlayerCount = count; }
    virtual int32_t _get_playerCount() const { return m_nPlayerCount; }
    virtual void _set_currentPlayer(const int32_t& player) { m_nCurrentPlayer = player; }
    virtual int32_t _get_currentPlayer() const { return m_nCurrentPlayer; }

    PlayerBar* m_pPlayerBar = nullptr;  // outlet
    PlayerBox* m_aPlayerBoxes[4] = {};  // owned
    int32_t m_nPlayerCount = 0;
    int32_t m_nCurrentPlayer = 0;

protected:
    ~InGame() override = default;
    // Just above the dock (below).
    CGPoint endTurnTipOrigin(float W, float H, CGSize tip) const override;
    void manageTipKeepsClearOf(std::vector<CGRect>& rects) const override;

private:
    PlayerBox* boxOf(int32_t player) const;
    void dropBoxes();
};

class InTabletop : public HudBase, public InTabletopProtocol {
    D_DECLARE_CLASS(InTabletop, HudBase)

public:
    // Icon n goes to the first dock when bit n is set, else to the second (the far side's).
    static constexpr uint32_t kFirstDockIcons = 0xFF78C;

    InTabletop() = default;

    void postLoad() override;
    // In the board's middle: clear of the squares, the docks and the announcements' path.
    CGPoint endTurnTipOrigin(float W, float H, CGSize tip) const override;
    void postUnload() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                   NSTimeInterval duration) override;
    void initDockWithData(DockInitData* items, int32_t count) override;
    void retextHud() override;
    // Takes the touches when any of them lands on something of the HUD (a box, a dock, a button): the root is a
    // ghost view, so a touch between them goes on to the board.
    bool touchesBegan(NSSet* touches, UIEvent* event) override;

    void processEventSetDockIcons(uint32_t mask) override;
    void processEventShowDock(bool show) override;
    void setDockButton(InGameIcons, int) override {}  // the table-top docks take their icons from the mask alone
    // At a table each dock by itself: the far side's is empty while a player manages.
    bool isDockOfIconVisible(int32_t icon) override;
    bool isDockVisible() override;
    CGPoint getDockButtonPositionOnScreen(int32_t button) override;
    CGPoint getDockButtonPosition(int32_t button) override;
    void fakeTouchDockButton(int32_t button, bool pressed) override;

    void processEventSetPlayers(EventSetPlayers* players) override;
    void processEventSetPlayerMoney(EventSetPlayerMoney* money) override;
    void setCurrentPlayer(int32_t current, int32_t next) override;
    void setPlayer(int32_t player, bool eliminated) override;
    virtual void setPlayerMoney(int32_t player, int32_t money);
    void setPlayerTradeIcon(int32_t player, bool shown) override;
    void setPlayerJailIcon(int32_t player, bool shown) override;
    void showPlayerShelf(bool show) override;
    CGPoint getPlayerBoxPosition(int32_t player) override;
    int32_t getHudType() override { return 2; }
    void setPulsePlayer(int32_t player, bool pulse) override;

    CGRect getPlayerBoxPositionForPlayer(int32_t player) override;
    void hideActivePlayerForTradePartnerSelect(bool hide) override;

    D_PROPERTY(InTabletop, int32_t, playerCount);
    D_PROPERTY(InTabletop, int32_t, currentPlayer);
    virtual void _set_playerCount(const int32_t& count) { m_nPlayerCount = count; }
    virtual int32_t _get_playerCount() const { return m_nPlayerCount; }
    virtual void _set_currentPlayer(const int32_t& player) { m_nCurrentPlayer = player; }
    virtual int32_t _get_currentPlayer() const { return m_nCurrentPlayer; }

    // The dock that holds the icon.
    vUIDock* dockOf(int32_t icon) const;
    // The side box of a table side (1, 2, 4 or 8); null for any other value.
    PlayerBoxTableTop* boxOfSide(int32_t side) const;

    // Outlets: the far side's dock, the two full-screen layers, the side boxes of sides 2 (bottom), 1 (left),
    // 8 (top) and 4 (right).
    vUIDockTop* m_pDockTop = nullptr;
    UIView* m_pDockTopContainer = nullptr;  // the far dock's special view, its parent (taken at every load)
    GhostView* m_pTipLayer = nullptr;
    GhostView* m_pFastForwardLayer = nullptr;
    PlayerBoxTableTop* m_apPlayerBoxes[4] = {};

    PlayerBoxTableTop* m_aBoxOfPlayer[4] = {};  // not owned: the side boxes
    CGRect m_aSideRects[4] = {};                // the side boxes' parents' frames, sides 1, 8, 4, 2
    int32_t m_nPlayerCount = 0;
    int32_t m_nCurrentPlayer = 0;
    int32_t m_nOrientation = 0;

protected:
    ~InTabletop() override = default;
    bool dockAcceptsInput() override;
    void manageTipKeepsClearOf(std::vector<CGRect>& rects) const override;

private:
    PlayerBoxTableTop* boxOf(int32_t player) const;
};
