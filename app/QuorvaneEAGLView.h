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
#include "app/ShellRecord.h"
#include "app/ViewBase.h"
#include "screens/IScreenRootView.h"

class GameController;
class MainViewController;
class UIImageView;

namespace pellix {
class PxSceneGraph;
class PxFreeLookCamera;
class PxLayer;
class PxRenderer;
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
    // Seconds without a touch after which the application's activity flag is 0 (nothing reads it).
    static constexpr float kIdleSeconds = 180.0f;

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

    // What the program asked of the shell and the counts of its frames: the composition root's record, or the
    // current one (shellRecord) for a view without a root.
    ShellRecord& shell() const;

    void dealloc() override;
    // Not used by this game (no layout names the class): a view built from a layout makes the renderer, the
    // buffer allocator, the shaders and the touch manager itself and starts loading at step -3.
    UIView* initWithCoder(NSCoder* coder) override;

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
    // Takes one segment of each kind from the buffer allocator and gives it back, so its buffer objects exist.
    void warmBufferSegments();
    // The shader manager's programs, base program 1 the renderer's default 3D one (when shaders are supported).
    void startShaders(pellix::PxRenderer* renderer);
    // The controller says its dice hold a finger's throw.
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
    // Seconds of frames since the last touch began: the application's activity flag drops after 180 of them.
    float m_fSecondsSinceTouch = 0;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
