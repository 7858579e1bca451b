#pragma once
// The 3D board of a game: it loads the board's models, the level, the textures and the board's cameras into the
// scene when a game starts, places everything on the 40 squares and turns board points and screen points into
// squares. The game controller drives it through IBoardManager.
//
// The tokens walk and the physics dice roll here (board/BoardTurn.cpp); what is not drawn yet (buildings,
// markers, cards, jail bars) is played by an embedded HeadlessBoardManager, so the controller sees the same board
// as the simulator until those parts move here.
//
// Every model, texture and program the board asks for can be recorded (setAssetRecorder), so that a tool can list
// what a content pack lacks: all loaders skip what is missing without a word.
//
// Main thread only; starting a game needs a current GL context when a renderer exists.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardCameras.h"
#include "board/DiceManager.h"
#include "board/FaceQuaternions.h"
#include "board/headless/HeadlessBoardManager.h"
#include "engine/core/PxRect.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/core/PxVector.h"
#include "game/controller/IBoardManager.h"

class Building;
class JailBars;
class ContentManager;
class Game;
class IControllerListener;
class ManageCamera;
class SceneManager;
class Token;

namespace pellix {
class Px3DFile;
class PxAnimatedCamera;
class PxCamera;
class PxCameraController;
namespace PxCameraTransition {
struct CamTransParams;
}
class PxGraphObject;
class PxMaterial;
class PxMaterialProperty;
class PxRunningParticleEffect;
class PxShaderProgram;
class PxSpline;
class PxSceneGraph;
class PxTexture;
class PxTextureProperty;
}  // namespace pellix

class BoardManager final : public IBoardManager {
public:
    static constexpr int kSquares = 40;
    // Board points: the surface is the plane y = 0 of the board root; objects standing on it sit at this height.
    static constexpr float kSurfaceHeight = 0.317f;
    static const float m_aiCornerTileCenterCoords[4][2];

    // What an asset request was: a model, a texture or a shader program, by the path asked for.
    enum class AssetKind { Model, Texture, Program };
    using AssetRecorder = std::function<void(AssetKind kind, const char* path, bool found)>;

    BoardManager();
    ~BoardManager();
    BoardManager(const BoardManager&) = delete;
    BoardManager& operator=(const BoardManager&) = delete;

    // --- IBoardManager: lifecycle
    void setGameState(int32_t state) override;
    int32_t getGameState() const { return m_gameState; }
    void init(IControllerListener* controller, ISceneManager* scene) override;
    void detach() override;
    void setEventListener(EventHandler* listener) override {
        m_events = listener;
        m_later.setEventListener(listener);
    }
    // The controller the board reports to, and the queue its cameras report to; null before init and after detach.
    IControllerListener* getController() const { return m_controller; }
    EventHandler* getEventListener() const { return m_events; }
    // The game the controller runs, read-only; only while a controller is attached.
    const Game& game() const;
    // The board block of a rule pack: five little-endian floats; 20, or 0 (nothing stored) when fewer bytes are
    // left.
    unsigned long loadRuleSet(unsigned short version, const char* data, unsigned long length) override;
    float getRuleSetParameter(int k) const { return (k >= 0 && k < 5) ? m_ruleSetParameters[k] : 0.0f; }
    void startGame() override;
    void endGame() override;
    void setupMainMenu() override;
    bool hasBoardStarted() const override { return m_boardStarted; }
    // Releases the board, its cameras and its materials and lets go of the scene layer; the destructor runs it.
    // A board must be shut down before its scene layer goes.
    void shutdown();
    // The walk, the dice and the later parts' step, then the tokens play their animations.
    void update(float dt) override;
    bool isAnimating() const override;
    bool areBuildingsAnimating() const override { return m_buildingsAnimating; }

    // --- the physics dice and the dice camera (board/BoardTurn.cpp)
    IDiceManager* getDiceManager() override { return &m_dice; }
    bool hasPhysicsDice() const override { return true; }
    DiceManager& getDice() { return m_dice; }
    // Starts a roll (fromTouch: a finger throws it); nothing while one is started.
    void rollDice(uint8_t fromTouch) override;
    // In table-top mode the overview comes back while the thrown dice roll.
    void diceReleased() override;
    // Gives up a roll the player abandoned: the dice go home, the overview comes back.
    void cancelDice() override;
    bool canDiceRoll(DiceRollKind kind) const override;
    bool touchActivatesDice(long x, long y) const override;
    void setDiceCanRoll(uint8_t roll) override;
    // Puts the dice look chosen in the options on the dice, when it is another than the one they wear.
    void updateDiceTexture() override;
    // The last code of the dice (0 nothing, 1 rolling, 2 read in this frame) and whether a roll is under way.
    int32_t getDiceState() const { return m_diceState; }
    bool isRollStarted() const { return m_rollStarted; }
    // The rolls whose faces the physics dice read and handed to the rules since the board was made.
    uint32_t getPhysicsRolls() const { return m_physicsRolls; }
    // The facings of tokens (and cards) on the four sides: squares 0-9 west, 10-19 north, 20-29 east, 30-39 south.
    static const pellix::PxVector4 m_vFaceN, m_vFaceE, m_vFaceS, m_vFaceW;
    // The drawn token of a player, or the headless one's stand-in when the player has none.
    IToken* getToken(short player) const override;
    // Hands the board a player's token, as if the game's start had made it (tests).
    void setDrawnToken(short player, std::unique_ptr<Token> token);
    Token* getDrawnToken(short player) const {
        return (player >= 0 && player < kMaxPlayers) ? m_tokens[player].get() : nullptr;
    }
    // The node of a player's current token model, or null; the x and the height of the token, 0 and 0 without
    // one. Nothing in the game asks.
    pellix::PxGraphObject* getTokenNode(short player) const;
    void getTokenPosition(short player, float& x, float& height) const;
    // Kept for its callers; a token has nothing to swap.
    void swapTokenModels(bool, pellix::PxGraphObject*) {}
    // The token walks square by square from its player's previous square to the current one; passing Go (or
    // ending on it) pays once. The rules have already moved the player.
    void moveToken(short player) override;
    // Pays for Go when the player moved past it without a walk.
    void skipAnimCheckPassGo(short player) override;
    void teleportToken(short player, short square) override;
    void setTokenPosition(short player, float x, float z);
    // The walk is cut short, on its destination, in the first frame the token plays its walk loop.
    void queueTokenStop() override;
    bool isTokenMoving() const { return m_walk.moving; }
    short getWalkNextSquare() const { return m_walk.next; }
    void hidePlayers(PlayerHideType type) override;
    // --- cameras: the overview, the token-follow and cinematic cameras (board/BoardCameraDirection.cpp)
    bool lookAtCurrentPlayer(float seconds) override;
    bool lookAtCurrentToken(float seconds) override;
    // The camera following the current player's token becomes the scene's over the time (the table-top one in
    // table-top mode); false while it still moves.
    bool showTokenFollowCamera(float seconds);
    // False for a square whose group has no manage view (Go, taxes, card squares).
    bool lookAtPropertyGroup(short square, float seconds) override;
    void startCinematicCam(signed char path) override;
    void startCinematicStartCam(StartingCamType type) override;
    // The manage camera settled on a view.
    void setCurrentManageIndex(int view) { m_manageViewIndex = view; }
    int getCurrentManageIndex() const { return m_manageViewIndex; }
    // The manage view of a square's group: 0-7 for the colour groups, 8-11 for the stations of the four sides, a
    // utility taking the group of the square before it; -1 when the group has none.
    static int manageViewOfSquare(const Game& game, short square);
    // How a move into a manage view goes: the duration scaled for the view and the player's seat, and its style.
    enum class ManageStyle { SplineAngle, SplineAngleNoSplit };
    static ManageStyle modifyManageAnimParams(int view, bool tabletop, int seat, float& duration, bool& turnFlag);
    // In table-top mode a camera turns to the current player's seat (turnFlag: the positive angle), or back.
    void rotateCameraToPlayerOrientation(pellix::PxCamera* camera, bool turnFlag);
    void rotateCameraToOverviewOrientation(pellix::PxCamera* camera);
    // The same turn by the orientation the screens are laid out for.
    void rotateCameraToCurrentOrientation(pellix::PxCamera* camera, bool turnFlag);
    // The table-top return from the dice to the overview: position, target and turn blend linearly, and the
    // opening follows the height so the whole table stays in view.
    static void tableTopDiceTransition(pellix::PxCamera* camera, const pellix::PxCameraTransition::CamTransParams* p);
    // Anisotropic filtering only for a texture with mip levels: without them it sharpens nothing, and the software
    // rasteriser then filters each pixel over the whole footprint at the base level, which a die's face seen
    // edge-on makes a frame of a minute.
    static bool anisotropyHelps(const pellix::PxTexture* texture);
    // The overlay of the specular plane, two passes of merge mode 1: the specular colour darkened, then the light
    // added over the pass below it. Tokens drawn without programs wear it too. The caller takes the first reference.
    static pellix::PxMaterial* makeSpecularOverlayMaterial();
    TokenFollowCamera& getTokenFollowCamera() { return m_followCamera; }
    // Steps the token-follow camera of the mode (the scene layer steps the primary camera; nothing else asks).
    void updateCamera(float dt);
    CinematicCamera& getCinematicCamera() { return m_cinematicCamera; }
    LookAtCamera& getLookAtCamera() { return m_lookAtCamera; }
    // While a manage view shows, the other manage camera (vertical for portrait, horizontal for landscape) takes
    // over the view at once.
    void orientationChanged() override;
    // Re-letters a loaded board in the language now chosen: the board picture, the deeds and the cards beside it
    // are swapped for the new language's, in place, mid-game as well.
    void languageChanged() override;
    // Gives every node under the root whose own material draws one of the first textures of the pairs a copy of
    // that material drawing the second instead. The materials are copied, not changed: the model loader shares
    // them through its cache, which would otherwise hand the new pictures to the next board of the old language.
    static void swapTextures(pellix::PxGraphObject* root,
                             const std::vector<std::pair<pellix::PxTexture*, pellix::PxTexture*>>& swaps);
    // The language whose pictures the loaded board wears ("" without a board).
    const std::string& getLetteredLocale() const { return m_letteredLocale; }
    void* getResumeCam() const override { return m_resumeCamera; }
    // Stops a playing intro flight (then back to the overview) or resume flight: true when one was stopped.
    bool cancelIntroResumeCam();
    // The flights and manage cameras of the loaded board; any may be null (the content is optional).
    pellix::PxAnimatedCamera* getIntroCamera() const { return m_introCamera; }
    pellix::PxAnimatedCamera* getGoToJailCamera() const { return m_goToJailCamera; }
    pellix::PxAnimatedCamera* getResumeCamera() const { return m_resumeCamera; }
    ManageCamera* getManageCamera(bool vertical) const { return vertical ? m_manageCameraVert : m_manageCameraHoriz; }
    ManageCamera* getManageCam() const { return m_activeManageCamera; }
    pellix::PxSpline* getEaseCurve() const { return m_easeCurve.get(); }
    // The jail bars' state, then, when asked, shown.
    void setJailBarsState(JailBarsState state, uint8_t show) override;
    JailBars* getJailBars() const { return m_jailBars.get(); }
    void setBoardSpecVisible(bool visible) override;

    // --- buildings (board/BoardBuildings.cpp): five slots on each square with a house cost
    static constexpr int kBuildingSlots = 5;
    void initBuildingNodes();
    void destroyBuildingNodes();
    void setBuildingPosition(Building& building, short square, int slot);
    void clearBuildingsFromScene();
    // Hides every slot and brings each square to its preview state; used when a board starts.
    void syncBuildings();
    void buildHouses();
    void buildHouses(short square) override;
    void buildDemoBuildings(short square);
    void processBuildingChanges(long square) override;
    void processBuilding(Building& building, float dt);
    void setBuildingState(Building& building, int state);
    bool housesBeingBuilt(short group) const override;
    void backUpBuildings(short group, bool flag) override;
    void restoreBuildingsFromBackUp(short group) override;
    void updateActiveBuildingCounts();
    int8_t getRememberedBuildingLevel(short square) const {
        return (square >= 0 && square < kSquares) ? m_buildingLevels[square] : 0;
    }
    bool isBuildingAt(int32_t x, int32_t y, bool& isHouse, bool& isHotel) const;
    // 0 for a house, 1 for a hotel under the screen point, else -1. With a colour group (not 0) the square under
    // the building goes to `square`, and a building of another group counts as nothing.
    int getBuildingAt(int32_t x, int32_t y, short& square, short group) const;
    // No building is ever handed out for placing, and placing one starts no emitter.
    Building* getNextAvailableBuilding(bool) const { return nullptr; }
    void spawnPlaceBuildingEmitter(Building*) {}
    // A square's slot, or null for a square without slots.
    Building* getBuilding(short square, int slot) const;
    // The rules' houses per hotel, kept within the slots: 1 to 4.
    int housesPerHotel() const;
    // One board step of every slot; posts UI event kBuildingsSettled when the last animation stopped.
    void updateBuildings(float dt);
    // Makes the slot arrays of the squares that take buildings (filled by initBuildingNodes).
    void createBuildingSlots();
    // Tests: the parent of the slots and the six models they are made from (house and hotel: standing, rise,
    // fall), as loading a board sets them; the tint materials are made when missing.
    void setBuildingScene(pellix::PxGraphObject* lightGroup, pellix::Px3DFile* const models[6]);
    pellix::PxMaterial* getPendingAddMaterial() const { return m_pendingAddMaterial; }
    pellix::PxMaterial* getPendingRemovalMaterial() const { return m_pendingRemovalMaterial; }

    // --- markers, highlights, the mortgage stamp and the ownership views (board/BoardMarkers.cpp)
    static const float m_aTokenHiliColors[4][4];
    enum StampState { StampIdle = 0, StampDown = 1, StampUp = 2 };
    void resetPropQuorvaneCam() override { m_viewTransitionTime = 0.5f; }
    void loadPropMortTex(const char* path) override;
    void unloadPropMortTex();
    void setPropertyOwners() override;
    void setPropertyOwner(short square);
    void setMortgagedProperty(short square, short player, PropertyState state) override;
    void setPropertyHighlight(int square, unsigned char style) override;
    void highlightPropGroup(int group) override;
    void checkPropQuorvane(short square) override;
    void clearPropQuorvane() override;
    void propChangedOwners(short square) override;
    // Drops the ownership views still to come, as a game's start does for the squares it deals: the markers then
    // take their owners' colours at the next setPropertyOwners (a test's hook hands out squares so).
    void dropOwnershipViews() { resetPropertyViews(); }
    void processStamp(float dt);
    void setStampState(StampState state);
    void processPropertyView(float dt);
    void processQuorvaneView(float dt);
    // Widens the overview camera's angle until the board's picture keeps between the HUD's bars along the screen's
    // top and bottom edges (at the table its docks) and within the screen's sides.
    void fitOverview();
    // The owner-tinted marker effect with its sound; nothing for a square without owner.
    void spawnMarkerParticle(short square) override;
    void spawnQuorvaneParticle(short square);
    bool isPropertyCamAnimating() const override;
    pellix::PxGraphObject* getPropMarker(short square) const;
    pellix::PxGraphObject* getPropInsightMarker(short square) const;
    bool getSquareMarkerPosition(short square, bool insight, pellix::PxVector3& at) const override;
    bool getSquareArea(short square, float& x, float& z, float& width, float& depth) const override;
    bool getPieceBox(int piece, pellix::PxVector3& lo, pellix::PxVector3& hi) const override;
    pellix::PxGraphObject* getMortgageMarker(short square) const {
        return (square >= 0 && square < kSquares) ? m_mortgageNodes[square] : nullptr;
    }
    pellix::PxGraphObject* getHighlightNode(short square) const {
        return (square >= 0 && square < kSquares) ? m_highlightNodes[square] : nullptr;
    }
    // Read back (tests): the views' and the stamp's state.
    uint16_t getCompleteGroupMask() const { return m_completeGroupMask; }
    bool hasChangedOwner(short square) const;
    short getMortgageChangeSquare() const { return m_mortgageChangeSquare; }
    StampState getStampState() const { return m_stampState; }
    int32_t getPropertyViewState() const { return m_propertyViewState; }
    short getPropertyViewSquare() const { return m_propertyViewSquare; }
    int32_t getGroupViewPhase() const { return m_groupViewPhase; }
    short getGroupViewSquare() const { return m_groupViewSquare; }
    pellix::PxMaterial* getOwnerMaterial(int player) const {
        return (player >= 0 && player < 4) ? static_cast<pellix::PxMaterial*>(m_ownerMaterials[player]) : nullptr;
    }
    pellix::PxMaterial* getHighlightMaterial(int style) const {
        return (style >= 0 && style < 3) ? static_cast<pellix::PxMaterial*>(m_highlightMaterials[style]) : nullptr;
    }
    pellix::PxMaterial* getCompleteGroupMaterial() const { return m_completeGroupMaterial; }
    // The effects the board started on squares, oldest first (the last 64), and forgetting them.
    struct SquareEffect {
        uint32_t key;
        short square;
    };
    const std::vector<SquareEffect>& getStartedEffects() const { return m_startedEffects; }
    void clearStartedEffects() { m_startedEffects.clear(); }
    // Tests: the nodes of a property square, as the board model provides them.
    void setMarkerNodes(short square, pellix::PxGraphObject* marker, pellix::PxGraphObject* highlight,
                        pellix::PxGraphObject* mortgage);
    void setStampNode(pellix::PxGraphObject* stamp) { m_stampNode = stamp; }
    void setDieNodes(pellix::PxGraphObject* first, pellix::PxGraphObject* second) {
        m_dieNodes[0] = first;
        m_dieNodes[1] = second;
    }
    // The marker materials from the loaded textures (the board makes them when it caches its nodes).
    void makeMarkerMaterials();
    // The dice's material on both die nodes (setDiceModels): the options' dice look and the rule set's normal map
    // from folder, lit by the environment's irradiance maps (the board makes it when it caches its nodes).
    void makeDiceMaterial(const char* folder);

    // --- cards and money stacks (board/BoardCards.cpp): deeds 0 to 39, get-out-of-jail cards 40 and 41
    static constexpr int kCards = kSquares + 2;
    static constexpr int kCardAnimSlots = 4;
    // The pile layout of player 3 (y is the stacking height), the bank's spot and the four facings.
    static const float m_avCardLocations[kCards][3];
    static const pellix::PxVector3 m_vCardLocationBank;
    struct CardAnimData {
        float m_fElapsed = 0;
        int16_t m_sCard = -1;
        pellix::PxVector3 m_vStartPos, m_vEndPos;
        pellix::PxVector4 m_vStartRot, m_vEndRot;
    };
    // Owner 0 to 3 a player's pile, -1 the bank, -2 before the camera (spread: to the side).
    void getCardLocation(short card, short owner, pellix::PxVector3& position, pellix::PxVector4& rotation,
                         float spread) const;
    void moveCard(short card, short owner, bool animate, float duration, float spread);
    void moveCards(const short* cards, int count, short owner, float duration);
    void moveCardsOffsetArrange(short card, int count, int slot, pellix::PxVector3& position) const;
    void dealCards() override;
    void updateCard(float dt);
    bool areCardsMoving() const { return m_cardsMoving; }
    bool isCardAt(int32_t x, int32_t y, short& card) const;
    short getCardBeingShown() const override { return m_cardBeingShown; }
    void setCardBeingShown(short card) override;
    // Releases the 40 deed textures (when the board is unloaded; a new board's start empty).
    void initPropertyTextures();
    void setPlayerMoneyStackVisible(MoneyStack stack, int player, bool visible) override;
    void setPlayerMoneyStackShadowVisible(int player, bool visible) override;
    void setupMoneyStacksForNewGame();
    void initMoneyStacks();
    pellix::PxGraphObject* getCardNode(short card) const {
        return (card >= 0 && card < kCards) ? m_cardNodes[card] : nullptr;
    }
    // Tests: a board root of the test's own, which the board then owns and deletes when it unloads.
    void adoptBoardRoot(pellix::PxGraphObject* root) { m_boardRoot = root; }
    // Tests: a card's node, as the board model provides it.
    void setCardNode(short card, pellix::PxGraphObject* node) {
        if (card >= 0 && card < kCards) m_cardNodes[card] = node;
    }

    // --- squares and coordinates
    static void computeTileRect(short square, pellix::PxRectF& out);
    void getTileRect(short square, pellix::PxRectF& out) const;
    void getSquareCoords(short square, float& x, float& z) const;
    // Where that player's token stands on that square; the outputs stay untouched without rules.
    void getLaneCoords(short player, short square, float& x, float& z) const;
    short getTileAt(float x, float z) const;
    // The square whose centre is nearest within the distance (strictly), lower index on a tie; propertiesOnly
    // skips the corners, card, tax and utility squares.
    short getNearestTile(float x, float z, bool propertiesOnly, float maxDistance) const;
    // Screen pickers: the board point under a screen point, through the scene's render camera; -1 without a
    // camera or for a ray parallel to the board.
    short getPropertyAt(int32_t sx, int32_t sy) const;
    short getNearestProperty(int32_t sx, int32_t sy, bool propertiesOnly, float maxDistance) const;
    // The square of a player's token, or -1.
    short getTileOfPlayer(short player) const;
    // Whether a present player's token lies under the screen point; the nearest one hit starts to fidget. Nothing
    // in the game asks (the scene layer picks squares).
    bool checkTokenTouch(int32_t sx, int32_t sy);
    // The player whose drawn token it is, or -1.
    short getPlayerFromToken(const Token* token) const;
    // The winner's and a loser's token animations, started by the cinematic camera on its way.
    void startWinAnimForPlayerID(short player);
    void startLoseAnimForPlayerID(short player);
    // The token highlights show while the overview camera is the scene's.
    bool shouldShowTokenHighlights() const;
    // The lane point, on the board's surface, of the square the moving (current) player is heading for; false
    // without a game.
    bool getAnimatingPlayerDestInter(pellix::PxVector3& out) const;
    // Whether something stands over the square's painted surface: a marker, highlight or mortgage quad, or a
    // building.
    bool showsMarkerOrBuilding(short square) const;

    // --- assets
    void loadBoard(unsigned long ruleSet);
    void unloadBoard();
    pellix::Px3DFile* loadLevelByID(unsigned long environment);
    void applyLightMaps(unsigned long environment);
    void environmentHacks(pellix::PxGraphObject* root);
    void setupSpecularGeometry();
    void cacheModelReferences();
    void releaseModifierMaterials();
    pellix::PxTexture* getDiffuseIrradianceMap() const;
    pellix::PxTexture* getSpecularIrradianceMap() const;

    // Sets up the named camera node of a model for the game: turned into the game's axes and aimed where its view
    // meets the board plane. Null when the root holds no camera of that name.
    static pellix::PxCamera* addCameraFromRoot(pellix::PxGraphObject* root, const char* name);

    void setAssetRecorder(AssetRecorder recorder) { m_recorder = std::move(recorder); }
    // Loads a model, a texture or a base shader program by path, recording the request (the tokens load theirs
    // through these too). A refused or missing file is logged by its path, except a texture that is only looked
    // for (optional: the light maps, which few meshes have).
    pellix::Px3DFile* askModel(const char* path);
    pellix::PxTexture* askTexture(const char* path, bool optional = false);
    pellix::PxShaderProgram* askProgram(int index);

    // Read back (tests, tools).
    pellix::PxGraphObject* getBoardRoot() const { return m_boardRoot; }
    pellix::PxCameraController* getOverviewCamera() const { return m_overviewCamera; }
    pellix::PxGraphObject* getDieNode(int die) const { return (die == 0 || die == 1) ? m_dieNodes[die] : nullptr; }
    unsigned long getLoadedRuleSet() const { return m_loadedRuleSet; }
    int32_t getDiceOptionInUse() const { return m_diceOptionInUse; }
    bool hasLevel() const { return m_levelLoaded; }
    bool isBoardSpecVisible() const { return m_specVisible; }
    HeadlessBoardManager& getLaterParts() { return m_later; }
    const HeadlessBoardManager& getLaterParts() const { return m_later; }
    SceneManager* getSceneLayer() const { return m_sceneLayer; }

private:
    pellix::PxSceneGraph* scene() const;
    pellix::PxGraphObject* sceneRoot() const;
    pellix::PxCameraController* sceneCamera() const;
    pellix::PxMaterialProperty* programProperty(int index);
    void forgetCamera(pellix::PxCameraController* camera);
    void deleteBoardCameras();
    void createAnimatedCameras(const char* rulesFolder, bool tabletop);
    bool tabletop() const;
    void updateDice(float dt);
    void updateTokenPosition(float dt);
    void doTokenStopped();
    void payForGo(short player);
    pellix::PxCameraController* walkCamera();
    bool animatedCamerasBusy() const;
    // One token per player from the player's token pack; a pack the catalogue lacks goes through the
    // catalogue's repair, else the player plays on without a drawn token.
    void createTokens();
    void deleteTokens();
    void placeTokens();
    void makeBuildingMaterials();
    void makeMortgageMaterial();
    bool groupHasOneOwner(short square) const;
    void clearChangedOwner(short square);
    short nextChangedOwner(short from) const;
    void resetPropertyViews();
    void recordEffect(uint32_t key, short square);
    pellix::PxRunningParticleEffect* startSquareEffect(uint32_t key, short square);
    bool markersAnimating() const;
    void sendViewCamera(short square);
    void startGroupView(int16_t group);
    void updateMortgageMarkers();
    pellix::PxCamera* currentSceneCamera() const;
    bool cardMovesRefused() const;
    bool moneyStacksOff() const;
    pellix::PxGraphObject* moneyNode(const char* name, int player) const;

    IControllerListener* m_controller = nullptr;
    EventHandler* m_events = nullptr;
    SceneManager* m_sceneLayer = nullptr;
    ContentManager* m_content = nullptr;
    int32_t m_gameState = -1;
    pellix::PxRectF m_tileRects[kSquares];
    pellix::PxGraphObject* m_boardRoot = nullptr;
    pellix::PxGraphObject* m_boardNode = nullptr;
    pellix::PxGraphObject* m_boardLightGroup = nullptr;
    pellix::PxGraphObject* m_specularOverlay = nullptr;
    pellix::PxGraphObject* m_stampNode = nullptr;
    pellix::PxGraphObject* m_cardNodes[kSquares + 2] = {};
    pellix::PxGraphObject* m_markerNodes[kSquares] = {};
    pellix::PxGraphObject* m_insightNodes[kSquares] = {};
    pellix::PxGraphObject* m_highlightNodes[kSquares] = {};
    pellix::PxGraphObject* m_mortgageNodes[kSquares] = {};
    pellix::PxGraphObject* m_dieNodes[2] = {};
    PxSmartPointer<pellix::PxTexture> m_highlightTextures[3];
    PxSmartPointer<pellix::PxTexture> m_ownerMarkerTextures[4];
    PxSmartPointer<pellix::PxTexture> m_completeGroupTexture;
    PxSmartPointer<pellix::PxTexture> m_shadowTextures[5];
    PxSmartPointer<pellix::PxTexture> m_deedTextures[kSquares];
    // The board model's language pictures by their names in the language's folder, as the board wears them.
    std::vector<std::pair<std::string, PxSmartPointer<pellix::PxTexture>>> m_letteredTextures;
    std::string m_letteredLocale;
    PxSmartPointer<pellix::PxTexture> m_diffuseIrradiance;
    PxSmartPointer<pellix::PxTexture> m_specularIrradiance;
    PxSmartPointer<pellix::PxTexture> m_diceTexture;
    PxSmartPointer<pellix::PxTexture> m_diceNormalMap;
    PxSmartPointer<pellix::PxMaterial> m_ownerMaterials[4];
    PxSmartPointer<pellix::PxMaterial> m_highlightMaterials[3];
    PxSmartPointer<pellix::PxMaterial> m_pendingAddMaterial;
    PxSmartPointer<pellix::PxMaterial> m_pendingRemovalMaterial;
    PxSmartPointer<pellix::PxMaterial> m_programResetMaterial;
    PxSmartPointer<pellix::Px3DFile> m_buildingModels[6];
    PxSmartPointer<pellix::PxMaterial> m_diceMaterial;
    pellix::PxTextureProperty* m_diceTextureProperty = nullptr;  // unit 0 of m_diceMaterial, or null
    pellix::PxCameraController* m_overviewCamera = nullptr;
    bool m_overviewFitted = false;  // fitOverview has run for this overview camera, at this screen size
    int32_t m_overviewFitWidth = 0, m_overviewFitHeight = 0;
    float m_overviewBaseFovFactor = 1;  // the overview camera's opening as made, before it was widened
    pellix::PxCameraController* m_closerCamera = nullptr;
    pellix::PxAnimatedCamera* m_introCamera = nullptr;
    pellix::PxAnimatedCamera* m_resumeCamera = nullptr;
    pellix::PxAnimatedCamera* m_goToJailCamera = nullptr;
    ManageCamera* m_manageCameraVert = nullptr;
    ManageCamera* m_manageCameraHoriz = nullptr;
    ManageCamera* m_activeManageCamera = nullptr;
    // The ease of the spline transitions into and out of the manage views.
    std::unique_ptr<pellix::PxSpline> m_easeCurve;
    int32_t m_animationHold = 0;
    bool m_boardStarted = false;
    bool m_specVisible = true;
    bool m_levelLoaded = false;
    unsigned long m_loadedRuleSet = 0;
    float m_ruleSetParameters[5] = {};
    int32_t m_diceOptionInUse = -1;
    AssetRecorder m_recorder;
    HeadlessBoardManager m_later;
    std::unique_ptr<Token> m_tokens[kMaxPlayers];
    // The cameras that live as long as the board.
    TokenFollowCamera m_followCamera;
    TokenFollowCameraTT m_followCameraTT;
    CinematicCamera m_cinematicCamera;
    LookAtCamera m_lookAtCamera;
    int16_t m_tokenSquares[kMaxPlayers] = {-1, -1, -1, -1};
    int m_manageViewIndex = 0;
    std::unique_ptr<JailBars> m_jailBars;
    // Markers and views.
    PxSmartPointer<pellix::PxTexture> m_mortgageTexture;
    PxSmartPointer<pellix::PxMaterial> m_mortgageMaterial;
    PxSmartPointer<pellix::PxMaterial> m_completeGroupMaterial;
    PxSmartPointer<pellix::PxMaterial> m_depthWriteOffMaterial;
    uint16_t m_completeGroupMask = 0;
    uint8_t m_changedOwnerMask[5] = {};
    short m_mortgageChangeSquare = -1;
    short m_groupViewGroup = -1;
    short m_groupViewSquare = -1;
    int32_t m_groupViewPhase = 0;
    float m_groupViewTimer = 0;
    short m_propertyViewSquare = -1;
    int32_t m_propertyViewState = 0;
    float m_propertyViewTimer = 0;
    bool m_propertyRevealed = false;  // the square on show has its new owner's colour
    float m_viewTransitionTime = 0.5f;
    bool m_groupViewsAllowed = true;
    StampState m_stampState = StampIdle;
    float m_stampTimer = 0;
    std::vector<SquareEffect> m_startedEffects;
    // Cards.
    CardAnimData m_cardAnims[kCardAnimSlots];
    uint8_t m_cardSlotsInUse = 0;
    float m_cardMoveDuration = 0.5f;
    bool m_cardsMoving = false;
    bool m_redealCards = false;
    short m_cardBeingShown = -1;
    // Buildings.
    std::unique_ptr<Building[]> m_buildings[kSquares];
    int8_t m_buildingLevels[kSquares] = {};
    bool m_buildingsAnimating = false;
    // The dice and their hand-off.
    DiceManager m_dice;
    int32_t m_diceState = 0;
    uint32_t m_physicsRolls = 0;
    bool m_rollStarted = false;
    bool m_rollByTouch = false;
    bool m_diceCameraFollowing = false;
    bool m_diceArmed = false;
    float m_diceCameraTimer = 0;
    pellix::PxVector3 m_diceCameraStartTarget{0, 0, 0};
    // The walk of one token.
    struct Walk {
        bool moving = false, stopQueued = false, stopped = false, goPaid = false;
        float progress = 0, stopTimer = 0, lastPace = 0;
        pellix::PxVector3 stepStart{0, 0, 0};
        int16_t player = 0, destination = 0, next = 0, from = 0;
    } m_walk;
};
