#pragma once
// The game set-up screen: one class for slot 7 ("xibGameSetup") and slot 8, the table-top set-up
// ("xibGameSetupTT"); both layouts fill the same members. A window with four player boxes, the computer-player
// level and cheats rows with their pop-up lists, the cheats marker and its information button, a waiting
// indicator and a dock of four icon groups (back, board environment, house rules, play). Only the table-top
// layout has the board picture.
//
// The screen edits the screen manager's shared set-up record in place: seat kinds (empty, human, computer),
// tokens (no two active seats share one; a network seat of an old version only picks among the eight classic
// tokens), the computer level, cheats, and the way out (start, back, house rules, environment), which it posts
// when its hide animation has ended. In a network set-up it is also the host's and the clients' seat list
// (GameSetupNetwork.cpp).

#include <cstdint>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class PopupList;
class QuorvaneButton;
class UIActivityIndicatorView;
class UIImageView;
class UIView;
class vUILabel;

struct GameSetupData;
struct PlayerSelectData;
class UIImage;

class GameSetup : public BaseViewController, public GameSetupProtocol {
    D_DECLARE_CLASS(GameSetup, BaseViewController)

public:
    // The views of one player's box, as the layouts fill them (plain pointers into the tree). In the table-top
    // layout the boxes of players 2 to 4 hold the turned classes.
    struct PlayerBoxGameSetup {
        QuorvaneButton* m_tokenButton = nullptr;
        QuorvaneButton* m_typeButton = nullptr;
        QuorvaneButton* m_addButton = nullptr;
        UIImageView* m_tokenImage = nullptr;
        UIImageView* m_typeImage = nullptr;
        vUILabel* m_tokenLabel = nullptr;
        vUILabel* m_typeLabel = nullptr;
        vUILabel* m_readyLabel = nullptr;
        vUILabel* m_addLabel = nullptr;
    };
    static constexpr int kPlayerBoxes = 4;

    // The eight classic token ids, in the order a classic id moves on along.
    static constexpr int kClassicTokens = 8;
    static const uint32_t kClassicTokenTable[kClassicTokens];
    // Seat kinds.
    enum Kind : int { kEmpty = 0, kHuman = 1, kComputer = 2 };

    GameSetup() = default;

    BaseViewController* initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                        Kestrin::dBundle* bundle, IMainViewController* main, EventHandler* uiManager,
                                        EventHandler* gameController) override;
    void postLoad() override;
    // The tree goes with the unload: no outlet may point into it afterwards.
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                   NSTimeInterval duration) override;
    void hardwareKeyPressed(int key) override;
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // Sent by all nineteen buttons of either layout; the sender tells them apart.
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    // The level and cheats lists' answer.
    virtual Kestrin::dObject* popupItemChosen(Kestrin::dArray* arguments);

    // --- what the screen manager asks ---
    // Refills every control from the set-up record; true also forgets a client's pending token request.
    void setupScreenFromGameSetupData(bool resetTokenRequest) override;
    // Leaves the screen: the hide animation's end posts what m_pendingEvent says.
    void hide() override;
    void clientJoinAttempt(const GameSetupClientJoin& join) override;
    // The connection the request came on: only the seat bound to it moves.
    void clientTokenChange(uint32_t connection) override;
    void clientDropped(uint32_t clientId) override;
    void clientBooted(uint32_t connection) override;
    void clientReadiness(const GameSetupClientReadiness& readiness) override;
    // The asking device's network version.
    bool doesRoomExistForClient(uint32_t version) override;
    void readyAsClient() override;
    void checkSendSyncData() override;

    // --- the rules, on the shared record ---
    static GameSetupData& setup();
    // 0 empty, 1 human, 2 computer.
    static int playerTypeFromPlayerIndex(int seat);
    // The kind a press gives a seat of this kind (network rules included).
    static int nextKind(int kind);
    // Whether the start button may be pressed.
    static bool startAllowed();
    // The table side counter-clockwise of a side (1 8 4 2 1; any other v gives v - 1).
    static int32_t getNextCCOrientationForOrientation(int32_t orientation);
    // The lowest network version among the seated remote devices (5 when none), stored in the record.
    static void checkForMaxNetVersion();
    // The starting player's ordinal among the active seats (kept in teacher mode).
    static void setStartingPlayer();
    // The seat's next free token; whether the seat's token (or its classic id) changed: false when no other
    // candidate fits.
    bool _advanceTokenForPlayer(int seat);
    // The seat's next kind (or, for a remote player's seat on the host, the request to remove that player).
    void _advanceTypeForPlayer(int seat);
    void setType(int kind, int seat);
    void setTokenId(uint32_t tokenId, int seat);
    // Host: starts the game once every active human seat is ready and seated.
    void checkGameStart();

    // Outlets of the layouts.
    vUILabel* m_titleLabel = nullptr;
    QuorvaneButton* m_playButton = nullptr;
    vUILabel* m_playLabel = nullptr;
    QuorvaneButton* m_environmentButton = nullptr;
    vUILabel* m_environmentLabel = nullptr;
    QuorvaneButton* m_houseRulesButton = nullptr;
    vUILabel* m_houseRulesLabel = nullptr;
    QuorvaneButton* m_backButton = nullptr;
    vUILabel* m_backLabel = nullptr;
    QuorvaneButton* m_aiLevelButton = nullptr;
    vUILabel* m_aiLevelValueLabel = nullptr;
    vUILabel* m_aiLevelTitleLabel = nullptr;
    PopupList* m_aiLevelPopup = nullptr;
    QuorvaneButton* m_cheatsButton = nullptr;
    vUILabel* m_cheatsValueLabel = nullptr;
    vUILabel* m_cheatsTitleLabel = nullptr;
    PopupList* m_cheatsPopup = nullptr;
    UIActivityIndicatorView* m_waitingIndicator = nullptr;
    UIImageView* m_cheatsDisabledImage = nullptr;
    QuorvaneButton* m_cheatsInfoButton = nullptr;
    UIImageView* m_boardImage = nullptr;  // the table-top layout only
    PlayerBoxGameSetup m_playerBoxOutlets[kPlayerBoxes];
    UIView* m_windowView = nullptr;

    // Own state.
    UIImage** m_apCachedTokenImages = nullptr;  // owned array, one reference per picture
    uint32_t* m_aCachedTokenIds = nullptr;      // owned
    uint32_t m_numCachedTokens = 0;
    UIImage* m_pHumanIcon = nullptr;     // one reference
    UIImage* m_pComputerIcon = nullptr;  // one reference
    uint8_t m_bTokenRequestPending = 0;
    int32_t m_pendingEvent = -1;  // what the end of the hide animation posts
    uint8_t m_bGameStarting = 0;
    CGAffineTransform m_boardTransform = {0, 0, 0, 0, 0, 0};
    uint8_t m_bInputReady = 0;

protected:
    ~GameSetup() override = default;

private:
    void setupTokens();
    void freeTokenCache();
    // Forgets every outlet (plain pointers into the tree, which the unload takes away).
    void cleanupUI();
    // The table-top layout's top seat: its two labels moved from under the title bar to the board's side.
    void placeTopSeatLabels();
    static constexpr float kTopSeatLabelGap = 2.0f;
    UIImage* _getTokenImageForId(uint32_t tokenId) const;
    // The index of the first entry equal to the id among the list's first length entries, or length when none is.
    static uint32_t tokenIdToIndex(uint32_t tokenId, const uint32_t* list, uint32_t length);
    // The same over the token cache.
    uint32_t tokenIdToIndex(uint32_t tokenId) const {
        return tokenIdToIndex(tokenId, m_aCachedTokenIds, m_numCachedTokens);
    }
    void fillSeat(int seat, bool ownReady);
    void leaveFor(int32_t event, intptr_t param);
    void queueInfoDialog();
    void queueBusyDialog(int32_t shownEvent);
    void _adjustTokensFromPlayerLeaving(int seat);
    void setOwnTokenList(int seat, bool classicOnly);
};
