#pragma once
// The board presentation as the game controller reaches it: the board, its dice, the players' tokens and the 3D
// scene layer, each with the calls the controller makes and nothing more. The controller links no board code,
// so a program that draws nothing hands in a stand-in, and the game hands in its board.
//
// The board and the scene layer are handed to the controller at init and borrowed: they outlive it. Dice and
// tokens belong to the board.
// Main thread only.

#include <cstdint>

#include "game/rules/GameTypes.h"
#include "game/rules/IToken.h"

class EventHandler;
class IControllerListener;

namespace pellix {
struct PxTouchArgs;
class PxCamera;
class PxVector3;
}  // namespace pellix

// What the dice made of a finger's touch.
enum class DiceTouch : int32_t {
    NotTaken = 0,  // not theirs: off the dice, another finger, or nothing to throw
    Taken = 1,     // taken; at the release: thrown
    GoneBack = 2,  // released or called off without a throw: the dice go back to their rest
};

// What canDiceRoll asks: the dice are armed for a throw (Armed), or armed with nothing on the board animating
// (ArmedAtRest).
enum class DiceRollKind : uint8_t {
    Armed = 0,
    ArmedAtRest = 1,
};

// The board's dice and the finger that throws them.
class IDiceManager {
public:
    // A finger holds the dice.
    virtual bool isPlayerRollingDice() const = 0;
    // A finger's throw is under way: from the touch the dice took to its release or its calling off.
    virtual bool holdsFinger() const = 0;
    // Taken or not.
    virtual DiceTouch touchBegan(const pellix::PxTouchArgs& touch, const pellix::PxCamera* camera) = 0;
    virtual DiceTouch touchMoved(const pellix::PxTouchArgs& touch, const pellix::PxCamera* camera) = 0;
    // Taken (thrown), gone back (not thrown), or not taken (not the tracked finger).
    virtual DiceTouch touchEnded(const pellix::PxTouchArgs& touch, const pellix::PxCamera* camera) = 0;
    // Gone back when a throw was called off.
    virtual DiceTouch touchCancelled() = 0;
    // The screen sides a throw may point to (the screen orientation bits).
    virtual void setDiceOrientation(int32_t orientation) = 0;

protected:
    ~IDiceManager() = default;
};

// The 3D scene layer of the board.
class ISceneManager {
public:
    // The scene graph and the primary camera controller; null before the scene is set up.
    virtual void* getScene() const = 0;
    virtual void* getPrimaryCamera() const = 0;
    // The camera the scene is drawn through (the dice read touches through it); null without one.
    virtual const pellix::PxCamera* getRenderCamera() const = 0;
    // Where a world point shows on the screen (points) through the primary camera; false without one.
    virtual bool getPointOnScreen(const pellix::PxVector3& /*at*/, float& /*x*/, float& /*y*/) const { return false; }
    virtual void backupCamera() = 0;
    // Puts the backed-up camera back as the primary camera over the given time and clears the backup.
    virtual void restoreCameraFromBackup(bool transition, float seconds) = 0;
    // The build screen's arrows: the manage view one view along the board (direction above 0 the next, below 0
    // the last). False when it does not move (not managing, a drag, a move or a change under way).
    virtual bool stepManageView(int direction) = 0;

protected:
    ~ISceneManager() = default;
};

class IBoardManager {
public:
    enum PlayerHideType : int32_t {
        HideNone = 0,         // every token visible
        HideAll = 1,          // none
        HideEliminated = 2,   // the eliminated players' tokens go
        ShowCurrentOnly = 3,  // only the current player's token
    };
    enum StartingCamType : int32_t { StartCamIntro = 0, StartCamResume = 1, StartCamOverview = 2 };
    enum MoneyStack : int32_t { MoneyStackSmall = 0, MoneyStackMedium = 1, MoneyStackLarge = 2 };
    enum CinematicPath : int8_t { CinematicWinner = 1, CinematicCurrentPlayer = 2, CinematicGoToJail = 3 };
    // What the jail bars are asked to do.
    enum JailBarsState : int32_t {
        JailBarsIdle = 0,     // no animation
        JailBarsBuild = 1,    // play the build animation
        JailBarsBuilt = 2,    // stand built, without animation, unless already visible
        JailBarsDestroy = 3,  // play the destroy animation, then hide
    };

    // The controller's game state, handed over before every board step.
    virtual void setGameState(int32_t state) = 0;
    // The controller the board reports to and reads the game through, and the scene layer to draw in.
    virtual void init(IControllerListener* controller, ISceneManager* scene) = 0;
    // The controller goes: the board lets go of it and of the queue it was given, and calls neither again. The
    // scene layer stays the board's.
    virtual void detach() = 0;
    // The queue that hears the board's reports (camera moves and cinematics over); null: nobody.
    virtual void setEventListener(EventHandler* listener) = 0;
    // Reads the board's section of a rule pack: the bytes read, or 0 when it is short.
    virtual unsigned long loadRuleSet(unsigned short version, const char* data, unsigned long length) = 0;

    // --- lifecycle and frame step
    virtual void startGame() = 0;
    virtual void endGame() = 0;
    virtual void setupMainMenu() = 0;
    virtual bool hasBoardStarted() const = 0;
    virtual void update(float dt) = 0;
    virtual bool isAnimating() const = 0;
    virtual bool areBuildingsAnimating() const = 0;
    virtual bool isPropertyCamAnimating() const = 0;

    // --- dice
    virtual IDiceManager* getDiceManager() = 0;
    // The dice are thrown and read by a simulation (a computer's roll is a throw too); false: faces come from the
    // rules' generator.
    virtual bool hasPhysicsDice() const = 0;
    virtual void rollDice(uint8_t fromTouch) = 0;
    virtual void diceReleased() = 0;
    virtual void cancelDice() = 0;
    virtual bool canDiceRoll(DiceRollKind kind) const = 0;
    virtual bool touchActivatesDice(long x, long y) const = 0;
    virtual void setDiceCanRoll(uint8_t roll) = 0;
    virtual void updateDiceTexture() = 0;

    // --- tokens
    // The token of player 0-3, or null.
    virtual IToken* getToken(short player) const = 0;
    virtual void moveToken(short player) = 0;
    virtual void skipAnimCheckPassGo(short player) = 0;
    virtual void teleportToken(short player, short square) = 0;
    virtual void queueTokenStop() = 0;
    virtual void hidePlayers(PlayerHideType type) = 0;

    // --- cameras: a move over the given time (0 at once); false when the camera still moves and the request
    // was not taken
    virtual bool lookAtCurrentPlayer(float seconds) = 0;
    virtual bool lookAtCurrentToken(float seconds) = 0;
    virtual bool lookAtPropertyGroup(short square, float seconds) = 0;
    virtual void startCinematicCam(signed char path) = 0;
    virtual void startCinematicStartCam(StartingCamType type) = 0;
    virtual void resetPropQuorvaneCam() = 0;
    virtual void orientationChanged() = 0;
    // The language changed: the board's printed names and prices are those of the new language from now on.
    virtual void languageChanged() {}
    // The resume camera controller, compared with the scene's primary camera.
    virtual void* getResumeCam() const = 0;

    // --- jail bars, cards, buildings and markers
    virtual void setJailBarsState(JailBarsState state, uint8_t show) = 0;
    virtual void dealCards() = 0;
    virtual short getCardBeingShown() const = 0;
    virtual void setCardBeingShown(short card) = 0;
    virtual void setPropertyOwners() = 0;
    virtual void propChangedOwners(short square) = 0;
    virtual void processBuildingChanges(long square) = 0;
    virtual void buildHouses(short square) = 0;
    virtual void checkPropQuorvane(short square) = 0;
    virtual void backUpBuildings(short group, bool flag) = 0;
    virtual void restoreBuildingsFromBackUp(short group) = 0;
    virtual bool housesBeingBuilt(short group) const = 0;
    virtual void highlightPropGroup(int group) = 0;
    virtual void setPropertyHighlight(int square, unsigned char mode) = 0;
    virtual void setBoardSpecVisible(bool visible) = 0;
    virtual void clearPropQuorvane() = 0;
    virtual void setMortgagedProperty(short square, short player, PropertyState state) = 0;
    virtual void setPlayerMoneyStackVisible(MoneyStack stack, int player, bool visible) = 0;
    virtual void setPlayerMoneyStackShadowVisible(int player, bool visible) = 0;
    virtual void spawnMarkerParticle(short square) = 0;
    virtual void loadPropMortTex(const char* name) = 0;
    // Where a square's owner marker (insight: its insight marker) stands in the world, for the screens that float
    // over it; false for a board without a scene (the point is left as it is).
    virtual bool getSquareMarkerPosition(short /*square*/, bool /*insight*/, pellix::PxVector3& /*at*/) const {
        return false;
    }
    // A square's rectangle on the board's plane (y = 0): x and z of one corner and its extents; false for a board
    // that cannot tell.
    virtual bool getSquareArea(short /*square*/, float& /*x*/, float& /*z*/, float& /*width*/, float& /*depth*/) const {
        return false;
    }
    // The world box (its lowest and highest corner) of a piece as drawn: the player's token (piece 0 to 3) or die
    // 0 or 1 (piece 4 or 5); false for a piece not drawn, or a board that cannot tell.
    virtual bool getPieceBox(int /*piece*/, pellix::PxVector3& /*lo*/, pellix::PxVector3& /*hi*/) const {
        return false;
    }

protected:
    ~IBoardManager() = default;
};
