#pragma once
// The game's module in the platform's module system: the one module the platform creates and initialises by
// itself at start. Its initialisation fetches the platform modules the game uses, opens the display with a
// full-screen view and a pass-through OpenGL ES 2.0 context, registers the module as listener of the lifecycle,
// the frame, the accelerometer, the display, the device orientation and the touch screen, and makes the
// application delegate. Each platform frame it makes the GL context current, lets the delegate run the frame and
// presents it; nothing of the game runs while the application lacks focus. Pointer callbacks become the root
// view's touches for one tracked pointer, with a dead zone that holds back small moves.
//
// Main thread only: the platform dispatches every callback from its message queue.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "app/IRootGLView.h"
#include "app/QuorvaneAppDelegate.h"
#include "app/ShellRecord.h"
#include "platform/core/Application.h"
#include "platform/core/Properties.h"
#include "platform/display/IDisplay.h"
#include "runtime/allocator/CoreAllocator.h"
#include "runtime/allocator/VimbleGeneralAllocator.h"

namespace Qel {
namespace Text {
class TextService;
}
namespace Vimble {
class IAccelerometer;
class IDevice;
class ITouchscreen;
class IWebBrowserLauncher;
class IEmailLauncher;
}  // namespace Vimble

namespace QuorvaneZerirad {

class QuorvaneEAGLView;

// Platform orientation (1, 2, 4, 8) to the engine's screen orientation on a display whose natural size is
// wider than high (naturalLandscape) or not; 0 for anything else.
int32_t OrientationToScreenOrientation(Qel::Vimble::Orientation orientation, bool naturalLandscape);

// 1 when the display's natural size is wider than high: the module sets it when it opens the display, and the
// orientation mapping follows it.
extern uint8_t bNormalOrientationIsLandscape;

// Releases the UI toolkit's class-wide state at the end of the program.
void verazozu_vurode();

// Adds an entry of the application's settings file, converted to 8-bit text, to the Properties given as context;
// true: the enumeration goes on.
bool EnumSectionPropertiesCallback(const char16_t* name, const char16_t* value, void* context);

Qel::Vimble::Module* AllocGameApplicationModule(Qel::Allocator::ICoreAllocator* allocator,
                                                Qel::Vimble::ISystem* system);
// Adds the module's registry entry under "GameApplication" with the instantiation mode (1: the module manager
// creates it at start); a name already present keeps its first entry.
void RegisterGameApplicationModule(int instantiationMode);

class GameApplication : public Qel::Vimble::Application,
                        public Qel::Vimble::IAccelerationListener,
                        public Qel::Vimble::IDisplayListener,
                        public Qel::Vimble::ILifeCycleListener,
                        public Qel::Vimble::IPointerListener,
                        public Qel::Vimble::IUpdateListener,
                        public Qel::Vimble::IDeviceOrientationListener,
                        public Qel::Vimble::IKeyListener {
public:
    static constexpr const char* kModuleName = "GameApplication";
    static constexpr const char* kModuleDescription = "Game Application";
    static constexpr int kModuleTypeId = 1000000;

    GameApplication();
    ~GameApplication() override;

    // The module the platform made, while it lives: the platform makes it inside its own entry, so this is the one
    // way in for the program around it.
    static GameApplication* GetInstance() { return mApplication; }
    // The interface name of a graphics context implementation type ("Unknown" for any other).
    static const char* GraphicInterfaceName(Qel::Vimble::GraphicsImplementationType type);
    // Records the interface name of the type as the one of the context the display made.
    static void GraphicImplementationToString(Qel::Vimble::GraphicsImplementationType type);
    // The name of the context the display made ("Unknown" until it has made one).
    static const char* GetGraphicInterfaceName() { return mGraphicInterface; }
    // Whether the display's natural size is wider than high; the orientation mapping depends on it.
    static bool IsNaturallyLandscape() { return bNormalOrientationIsLandscape != 0; }
    // The radius test of the dead zone, without a square root: true when the points are at most r apart.
    static bool PntDistSmaller(float x1, float y1, float x2, float y2, float r);

    // Asks the platform to end the program with the status after this frame; the first request counts.
    void RequestExit(int status);
    // What the program asked of the shell (frame limit and step, the frame observer and gate, whether the root
    // view is made): the delegate's composition root's record once there is a delegate, the launch record before.
    ShellRecord& Shell() const;
    // While paced, pointer events wait in a queue and each frame that runs takes the next one first, so that a
    // drag reaches the game one event a frame however fast it came.
    void SetPointerPacing(bool paced) { mPointerPaced = paced; }
    size_t GetQueuedPointerEvents() const { return mPointerQueue.size(); }
    // Pointer releases of the tracked pointer delivered so far.
    uint64_t GetPointerReleases() const { return mPointerReleases; }
    uint64_t GetPresentedFrames() const { return mPresentedFrames; }
    // From the next frame on, a game made in fixed frame steps goes by the clock, its frames paced as without a
    // step (a test's hook starts a game quickly in fixed steps and plays its case in real time).
    void FollowTheClock();

    bool Init(Qel::Vimble::ISystem* system, const Qel::Vimble::ModuleInfo* info,
              Qel::Allocator::ICoreAllocator* allocator) override;
    bool Shutdown() override;
    virtual void RegisterModules();

    Qel::Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }
    Qel::Vimble::IDevice* GetDevice() const { return mDevice; }
    Qel::Vimble::IDisplay* GetDisplay() const { return mDisplay; }
    Qel::Vimble::ITouchscreen* GetTouchScreen() const { return mTouchScreen; }
    Qel::Vimble::IWebBrowserLauncher* GetBrowser() const { return mWebBrowserLauncher; }
    Qel::Vimble::IEmailLauncher* GetEmailLauncher() const { return mEmailLauncher; }
    QuorvaneAppDelegate* GetAppDelegate() const { return mAppDelegate; }
    // The application's own settings, from "GameApplication.ini" in the application's resource folder.
    const Qel::Vimble::Properties& GetProperties() const { return mProperties; }

    // Reads "GameApplication.ini" into the settings: its [default] section and those of this platform and
    // device, as the platform reads its own settings file. A missing or damaged file is named in the log and the
    // settings stay as they were.
    void LoadProperties();
    // Hooks for development tools and for saving the game from the shell; this game has neither, so they do
    // nothing (the game controller keeps the saved games).
    void InitTools(Qel::Vimble::ISystem* system);
    void ShutdownTools();
    void LoadSaveGame();
    void WriteSaveGame();

    // The shared text service (made on first request; see Qel::GetTextService).
    Qel::Text::TextService* GetTextService();

    void OnAcceleration(void* sender, float x, float y, float z) override;
    virtual void OnResize(void* sender, unsigned width, unsigned height);
    void OnDisplayOrientationChange(void* sender, Qel::Vimble::Orientation orientation) override;
    void OnDeviceOrientationChange(void* sender, Qel::Vimble::Orientation orientation) override;
    void OnDisplayResize(void* sender, unsigned width, unsigned height) override;
    void OnLifeCycleStart() override;
    void OnLifeCycleResume() override;
    void OnLifeCycleFocusGained() override;
    void OnLifeCycleFocusLost() override;
    void OnLifeCyclePause() override;
    void OnLifeCycleExit() override;
    void OnPointerDown(void* sender, unsigned pointerId, float x, float y) override;
    void OnPointerMove(void* sender, unsigned pointerId, float x, float y) override;
    void OnPointerUp(void* sender, unsigned pointerId, float x, float y) override;
    void OnPointerCancel(void* sender, unsigned pointerId, float x, float y) override;
    void OnKeyDown(void* sender, Qel::Vimble::Key key) override;
    void OnKeyRepeat(void* sender, Qel::Vimble::Key key) override;
    void OnKeyUp(void* sender, Qel::Vimble::Key key) override;
    void OnKeyCancel(void* sender, Qel::Vimble::Key key) override;
    void OnUpdate(void* sender) override;

    // Called when a table-top game starts or is loaded: turns the display to the portrait orientation that faces
    // the players, when the display supports it. Both arguments are ignored.
    void forceOrientation(int32_t screenOrientation, bool flag);

    // Set by the screen manager when the front end is first shown; device rotations are followed from then on.
    bool mFrontEndShown = false;

private:
    // False when there is no display to play on (the program is then asked to end).
    bool InitDisplay();
    void InitAudio();
    void ShutdownAudio();
    bool AllowMove() const;
    // The keyboard's characters and special keys, as the display reports them, for the focused text field.
    static bool OnTypedKey(uint32_t id, void* data, void* context);
    IRootGLView* View() const { return mAppDelegate ? mAppDelegate->m_pGLView : nullptr; }

    float mTouchDeadZone = 10.0f;
    float mTouchDownX = 0, mTouchDownY = 0;
    float mTouchMoveX = 0, mTouchMoveY = 0;
    bool mTouchIsDown = false;
    bool mTouchMoveFilter = true;
    bool mTouchMoveHeld = false;
    Qel::Vimble::IAccelerometer* mAccelerometer = nullptr;
    Qel::Vimble::IDevice* mDevice = nullptr;
    Qel::Vimble::ITouchscreen* mTouchScreen = nullptr;
    Qel::Vimble::IDisplay* mDisplay = nullptr;
    Qel::Vimble::IWebBrowserLauncher* mWebBrowserLauncher = nullptr;
    Qel::Vimble::IEmailLauncher* mEmailLauncher = nullptr;
    Qel::Vimble::Properties mProperties;
    Qel::Vimble::GeneralAllocator mAudioHeap;
    Qel::Allocator::CoreAllocatorGeneral mAudioAllocator;
    QuorvaneAppDelegate* mAppDelegate = nullptr;
    QuorvaneEAGLView* mRootView = nullptr;  // the delegate's view, while it is the one made here
    int32_t mLastTouchX = -1;
    int32_t mLastTouchY = -1;
    unsigned mTouchPointerId = 0;
    uint64_t mPresentedFrames = 0;
    // The frames' pacing that a fixed step lifted, and the system that paces them, for FollowTheClock.
    Qel::Vimble::ISystem* mPacing = nullptr;
    unsigned mClockFpsLimit = 0;
    bool mExitRequested = false;
    struct PointerEvent {
        PointerKind kind;
        unsigned id;
        float x, y;
    };
    bool mPointerPaced = false;
    std::deque<PointerEvent> mPointerQueue;
    uint64_t mPointerReleases = 0;
    void DeliverPointer(const PointerEvent& e);
    double TouchTime() const;

    static const char* mGraphicInterface;

    static GameApplication* mApplication;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
