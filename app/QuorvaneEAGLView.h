#pragma once
// The root view of the UI view tree and the owner of the 3D scene objects. The delegate calls update once per
// frame: the UI animation clock, the orientation follow-up, the deletion of marked layers, then either the next
// step of staged loading (one bounded piece of start-up work per frame, steps -4 to 58, behind a full-screen
// splash image) or the game controller's update, the engine's layers, the 3D draw, the 2D draw of the screens,
// the screen manager's frame, the engine's touch queue and the UI run loop's timers.
//
// Touches come from the application module as one-touch sets: after loading, the root view controller's screens
// are offered them first, and what they leave goes to this view's tree and the engine's touch queue, which the
// layers receive front to back at the end of the frame. Touches before the end of loading are ignored.
//
// Main thread only.

#include <cstdint>

#include "app/IRootGLView.h"
#include "app/ViewBase.h"
#include "screens/IScreenRootView.h"

class GameController;
class MainViewController;
class UIImageView;

namespace pellix {
class PxSceneGraph;
class PxFreeLookCamera;
class PxLayer;
}  // namespace pellix

namespace Qel {
namespace QuorvaneZerirad {

class CompositionRoot;

class QuorvaneEAGLView final : public ViewBase, public IRootGLView, public IScreenRootView {
    D_DECLARE_CLASS(QuorvaneEAGLView, ViewBase)

public:
    static constexpr int kFirstLoadStep = -4;
    static constexpr int kLoadComplete = 59;
    // The loading stages the splash screen counts (steps 6 to 58).
    static constexpr int kLoadStageCount = 52;
    static constexpr int kSplashTag = 20;
    static constexpr int kSlotTrade = 23;

    // UI events posted during loading: to the screen manager 10000 (loading starts), 10002 (stage count),
    // 10003 (stage); to the game controller 10004.
    static constexpr uint32_t kEventLoadingStarted = 10000;
    static constexpr uint32_t kEventSetLoadStageCount = 10002;
    static constexpr uint32_t kEventSetLoadStage = 10003;
    static constexpr uint32_t kEventControllerLoading = 10004;

    QuorvaneEAGLView() = default;

    // The process-wide objects staged loading makes and wires (the delegate's composition root); not owned.
    void setCompositionRoot(CompositionRoot* root) { m_root = root; }
    // Stores the controller and makes the screen manager with this view as its root view.
    void setGameController(GameController* controller) override;
    GameController* getGameController() const { return m_pGameController; }
    void setMainViewController(MainViewController* controller) { m_pMainViewController = controller; }

    // --- the screen manager's root view ---
    UIView* rootView() override { return this; }
    // The shell's root view controller behind the interface (another kind is not drawn).
    void setMainViewController(IMainViewController* controller) override;
    // Device rotations are followed from now on.
    void followDeviceRotation() override;
    void forceOrientation(int32_t orientation, bool flag) override;
    void exitApplication(int code) override;
    MainViewController* getMainViewController() const override { return m_pMainViewController; }

    // --- the frame (IRootGLView) ---
    void update(float seconds) override;
    void drawView();
    void Render() override;
    void setRenderingDefaults();
    void updateOrientation() override;
    void processTouches();
    bool touchesBegan(NSSet* touches, UIEvent* event) override;
    bool touchesMoved(NSSet* touches, UIEvent* event) override;
    bool touchesEnded(NSSet* touches, UIEvent* event) override;
    void touchesCancelled(NSSet* touches, UIEvent* event) override;
    void release() const override { UIView::release(); }

    // --- staged loading ---
    void initialLoad();
    bool hasCompletedInitialLoading() const override { return m_iLoadStep == kLoadComplete; }
    void createAndInstallSplashView();
    // The language choice of step 2 from the device's language and locale (null or empty: "en", "en_US"); a
    // locale "en_GB" sets the engine's rest-of-the-world flag. The texts it chose.
    struct LanguageChoice {
        const char* language;
        const char* locale;
    };
    static LanguageChoice chooseLanguage(const char* deviceLanguage, const char* deviceLocale);
    int getLoadStep() const { return m_iLoadStep; }
    void setLoadStep(int step) { m_iLoadStep = step; }
    // True once a step could not be done (no rules pack): loading stops there.
    bool hasLoadFailed() const { return m_bLoadFailed; }

    // Draws only every k-th frame (1: every frame); the frames between only update the game (the program's
    // --draw-every). requestDraw makes the next frame draw whatever k is; drewLastFrame tells whether the frame
    // just updated was drawn.
    static void setDrawEvery(uint32_t frames) { s_drawEvery = frames ? frames : 1; }
    static void requestDraw() { s_drawRequested = true; }
    static bool drewLastFrame() { return s_drewLastFrame; }
    // With a clock set (milliseconds, for example the thread's CPU; null: none), a drawn frame times its parts:
    // the layers' draw (the 3D board, with the frame's clear) and the screens' 2D draw; 0 for a frame not drawn.
    using PartClock = double (*)();
    static void setPartClock(PartClock clock);
    static double lastLayersDrawMs() { return s_lastLayersDrawMs; }
    static double lastScreensDrawMs() { return s_lastScreensDrawMs; }
    // Whether the last frame chose not to draw (--draw-every); false while loading, which draws its own way.
    static bool skippedLastDraw() { return s_skippedLastDraw; }
    // Sees every loading step as it ends, with its duration (the program's --log-load).
    using LoadStepObserver = void (*)(void* context, int step, double milliseconds);
    static void setLoadStepObserver(LoadStepObserver observer, void* context) {
        s_loadObserver = observer;
        s_loadObserverContext = context;
    }
    // Told after loading where a frame's work stands: entering false before the game's part of each frame (the
    // controller's update, the layers' and the board's touches) and true after it, so that everything else (the
    // drawing, the screens' update and queue, the pointer's delivery between frames) counts as the screens': the
    // program's --seed gives the two random numbers of their own, and what is drawn or shown never shifts a game.
    using ScreensScope = void (*)(void* context, bool entering);
    static void setScreensScope(ScreensScope scope, void* context) {
        s_screensScope = scope;
        s_screensScopeContext = context;
    }
    // Asked once a frame after loading, before the game's part of it: true leaves the game where it is for the frame
    // (no controller update, no update of the layers: the board, its tokens, dice and cameras, and the board's
    // touches wait) while the screens' part runs. The program's --person holds the game so while the drawn screens
    // animate and his touches are on their way, so that the game takes the steps it takes beside the headless double,
    // whose screens open and close at once.
    using GameHold = bool (*)(void* context);
    static void setGameHold(GameHold hold, void* context) {
        s_gameHold = hold;
        s_gameHoldContext = context;
    }
    // The game's steps so far: the frames after loading that updated the controller.
    static uint64_t gameSteps() { return s_gameSteps; }
    // Asked to end the program when loading cannot go on (the application module ends it with the status).
    using FatalHandler = void (*)(int status);
    static void setFatalHandler(FatalHandler handler) { s_fatal = handler; }

    void dealloc() override;

    // --- the scene objects (staged loading makes them) ---
    pellix::PxSceneGraph* getSceneGraph() const { return m_pSceneGraph; }
    pellix::PxLayer* getSceneLayer() const { return m_pSceneManager; }
    // Replaces the scene layer (owned from now on; the one before is deleted): the board's scene manager in
    // place of the stand-in, or a test's.
    void setSceneLayer(pellix::PxLayer* layer);
    pellix::PxFreeLookCamera* getCamera() const { return m_pCamera; }
    UIImageView* getSplashView() const { return m_pSplashView; }
    int32_t getAppliedOrientation() const { return m_iOrientation; }

protected:
    ~QuorvaneEAGLView() override = default;

private:
    void runLoadStep(int step);
    // The board's dice hold a finger's throw.
    bool throwHeld() const;
    // The scene's queued touches offered before the frame would offer them.
    void catchUpSceneTouches();
    void loadFirstRuleSet();
    void screenStep(int slot);
    void fail(const char* what);

    int32_t m_iOrientation = 0;
    pellix::PxSceneGraph* m_pSceneGraph = nullptr;
    pellix::PxLayer* m_pSceneManager = nullptr;
    bool m_bOwnsSceneLayer = true;  // false for the composition root's scene layer
    pellix::PxFreeLookCamera* m_pCamera = nullptr;
    int m_iLoadStep = kFirstLoadStep;
    MainViewController* m_pMainViewController = nullptr;
    GameController* m_pGameController = nullptr;
    UIImageView* m_pSplashView = nullptr;
    CompositionRoot* m_root = nullptr;
    // The screen manager has had its first events (step 6): every later step reports its progress.
    bool m_bUIManagerLoaded = false;
    bool m_bLoadFailed = false;
    // The touch went down where no screen took it: its moves go to the scene alone, and its end to the scene
    // unless a screen takes it, when the scene's touch is called off. A screen that starts an animation swallows
    // every touch it is offered, and the scene's touch manager finds a touch's slot by where it last saw it, so
    // one move or the end kept from it left the touch held for ever (the dice a person drags stayed in his hand).
    bool m_bSceneTouch = false;
    // The last frame left the game where it was (the game hold): its touches wait for a frame that steps it.
    bool m_bGameHeld = false;

    static LoadStepObserver s_loadObserver;
    static uint32_t s_drawEvery;
    static uint64_t s_updatedFrames;
    static bool s_drawRequested;
    static ScreensScope s_screensScope;
    static void* s_screensScopeContext;
    static GameHold s_gameHold;
    static uint64_t s_gameSteps;
    static void* s_gameHoldContext;
    static bool s_drewLastFrame;
    static PartClock s_partClock;
    static double s_lastLayersDrawMs, s_lastScreensDrawMs;
    static bool s_skippedLastDraw;
    static void* s_loadObserverContext;
    static FatalHandler s_fatal;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
