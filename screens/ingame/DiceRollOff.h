#pragma once
// The dice roll-off (slot 9, "xibDiceRollOff"): a framed window with four player boxes around the board picture,
// each turned to face its own edge of the table (box 1 a quarter turn, box 2 a half, box 3 three quarters), two
// dice per player, the first-player text and the play button in a dock.
//
// The starting player is drawn by the set-up screen; the roll-off only shows it: every active seat gets two dice
// whose totals all differ, the starting seat the highest, and the dice of the seats roll one after the other
// (at 1.0 s, 1.5 s, ... after the show, each rolling for 2 s). When the last seat's dice stop, the result and the play
// button come up; the button posts kRollOffDone, and the end of the hide the busy dialog that starts the game.
// The logo outlet is the base's m_logoImageView, stored by the layout without a reference of its own.

#include <cstdint>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

struct GameSetupData;
class QuorvaneButton;
class UIImage;
class UIImageView;
class UIView;
class vUILabel;

class DiceRollOff : public BaseViewController, public DiceRollOffProtocol {
    D_DECLARE_CLASS(DiceRollOff, BaseViewController)

public:
    static constexpr int kSeats = 4;
    static const char* const kDiceAnimationFrames[7];
    static const char* const kDiceResultImages[6];
    // One turn of a rolling die through its seven frames, in seconds.
    static constexpr double kDieCycleSeconds = 0.233;

    DiceRollOff() = default;

    BaseViewController* initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                        Kestrin::dBundle* bundle, IMainViewController* main, EventHandler* uiManager,
                                        EventHandler* gameController) override;
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // The play button and the box buttons (all but player 1's empty-seat button), on touch up inside.
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    // The ends of a seat's waits (the seat as a number, or in the name "rolloff_<seat>").
    virtual Kestrin::dObject* animateDice(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* diceAnimComplete(Kestrin::dArray* arguments);

    // The record is a pointer to the board's transform on the set-up screen (or 0).
    void setupScreenFromGameSetupData(const CGAffineTransform* boardTransform) override;
    void show() override;

    // The seat whose ordinal among the active seats is the record's starting player; the first active seat when
    // the ordinal is past them, -1 when no seat is active.
    static int startingSeat(const GameSetupData& setup);
    // A table side (1, 2, 4 or 8, each a quarter turn on from the last: 2, 1, 8, 4 counter-clockwise) as it lies
    // in the frame of a display that stands at the orientation given, where side 2 is the frame's bottom edge.
    // Any other side or orientation leaves the side as it is.
    static int32_t sideInFrame(int32_t side, int32_t orientation);
    // Rolls every active seat's dice, all totals different, the winner's the highest.
    void generateDiceRolls(int winner);
    bool isPlayerTurnRollUnique(const GameSetupData& d, int seat) const;

    // One seat's views, taken from the outlets at every load; the three buttons are only coloured plates here.
    struct PlayerBoxDiceRollOff {
        QuorvaneButton* m_pTokenButton = nullptr;
        QuorvaneButton* m_pTypeButton = nullptr;
        QuorvaneButton* m_pAddButton = nullptr;
        UIImageView* m_pTokenImage = nullptr;
        UIImageView* m_pTypeImage = nullptr;
        vUILabel* m_pTokenNameLabel = nullptr;
        vUILabel* m_pNameLabel = nullptr;
        void set(QuorvaneButton* tokenButton, QuorvaneButton* typeButton, QuorvaneButton* addButton,
                 UIImageView* tokenImage, UIImageView* typeImage, vUILabel* tokenNameLabel, vUILabel* nameLabel) {
            m_pTokenButton = tokenButton;
            m_pTypeButton = typeButton;
            m_pAddButton = addButton;
            m_pTokenImage = tokenImage;
            m_pTypeImage = typeImage;
            m_pTokenNameLabel = tokenNameLabel;
            m_pNameLabel = nameLabel;
        }
    };

    PlayerBoxDiceRollOff m_aBoxes[kSeats];
    UIImageView* m_apDieViews[kSeats][2] = {};  // each seat's two dice, from the outlets
    int8_t m_aDice[kSeats][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    uint8_t m_abPending[kSeats] = {};          // a seat's wait runs (an animation block, see schedule)
    double m_adDue[kSeats] = {};               // when that wait ends, on the animation clock
    UIImage* m_apDieFaces[6] = {};             // one reference each
    Kestrin::NSArray* m_pDieFrames = nullptr;  // one reference
    UIImage* m_pHumanIcon = nullptr;
    UIImage* m_pComputerIcon = nullptr;
    uint8_t m_lastSeat = 0;

    // Outlets of the layout (plain pointers into the view tree); the arrays by player.
    UIView* m_pWindow = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    vUILabel* m_pFirstPlayerLabel = nullptr;
    vUILabel* m_pPlayLabel = nullptr;
    UIImageView* m_pBoardImage = nullptr;
    QuorvaneButton* m_pPlayButton = nullptr;
    QuorvaneButton* m_apTokenButton[4] = {};
    QuorvaneButton* m_apPlayerTypeButton[4] = {};
    QuorvaneButton* m_apEmptySeatButton[4] = {};
    UIImageView* m_apTokenImage[4] = {};
    UIImageView* m_apPlayerTypeImage[4] = {};
    vUILabel* m_apTokenNameLabel[4] = {};
    vUILabel* m_apPlayerTypeLabel[4] = {};
    UIImageView* m_apFirstDieImage[4] = {};
    UIImageView* m_apSecondDieImage[4] = {};

protected:
    ~DiceRollOff() override = default;

private:
    void releaseAll();
    // Who starts, told in the middle of the board picture.
    void placeFirstPlayerLabel();
    void cancelWait(int seat);
    void schedule(int seat, double due, const char* selector);
};
