#include "app/GameApplication.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/hooks/ApplicationHooks.h"
#include "engine/core/PxApplicationAllocator.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxFileManager.h"
#include "graphics/common/IGraphicsContext.h"
#include "graphics/common/IOpenGLES20.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/display/Display.h"
#include "platform/input/Touchscreen.h"
#include "platform/launchers/Launchers.h"
#include "platform/launchers/Vibrator.h"
#include "platform/sensors/Accelerometer.h"
#include "platform/sensors/Battery.h"
#include "platform/sensors/Device.h"
#include "runtime/trace/Log.h"
#include "screens/headless/UIManager.h"
#include "text/gles/TextService.h"
#include "uikit/foundation/CFPreferences.h"
#include "uikit/views/UIScreen.h"

namespace Qel {

// The shared text service; made by the first GetTextService once the module has its allocator.
Qel::Text::TextService* sTextService = nullptr;

namespace QuorvaneZerirad {

using namespace Qel::Vimble;

uint8_t bNormalOrientationIsLandscape = 0;
GameApplication* GameApplication::mApplication = nullptr;
const char* GameApplication::mGraphicInterface = "Unknown";
uint64_t GameApplication::sFrameLimit = 0;

namespace {

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    std::printf("%s: ", GameApplication::kModuleName);
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void LogError(const char* text) {
    Qel::Log::Error("%s: %s", GameApplication::kModuleName, text);
}

// The libraries' hooks answer through the module while it exists.
class GameApplicationHookSource final : public ApplicationHookSource {
public:
    ICoreAllocator* HookAllocator() override {
        GameApplication* app = GameApplication::GetInstance();
        return app ? app->GetAllocator() : nullptr;
    }
    unsigned HookWidth() override {
        IDisplay* display = Display();
        return display ? display->GetWidth() : 0;
    }
    unsigned HookHeight() override {
        IDisplay* display = Display();
        return display ? display->GetHeight() : 0;
    }
    void* HookGraphicsInterface(const char* name) override {
        IDisplay* display = Display();
        return display ? display->GetGraphicsInterface(name) : nullptr;
    }
    const char* HookPlatformName() override {
        GameApplication* app = GameApplication::GetInstance();
        return app && app->GetDevice() ? app->GetDevice()->GetPlatformName() : nullptr;
    }
    const char* HookName() override {
        GameApplication* app = GameApplication::GetInstance();
        return app && app->GetDevice() ? app->GetDevice()->GetName() : nullptr;
    }
    Qel::Text::TextService* HookTextService() override {
        GameApplication* app = GameApplication::GetInstance();
        return app ? app->GetTextService() : nullptr;
    }

private:
    static IDisplay* Display() {
        GameApplication* app = GameApplication::GetInstance();
        return app ? app->GetDisplay() : nullptr;
    }
};

GameApplicationHookSource gHookSource;

template <class T>
T* Fetch(IModuleManager* manager, int typeId) {
    return manager ? static_cast<T*>(manager->GetModule(typeId, 0)) : nullptr;
}

template <class T>
void Release(IModuleManager* manager, T*& module) {
    if (module && manager) manager->ReleaseModule(module);
    module = nullptr;
}

}  // namespace

void verazozu_vurode() {
    // The toolkit's class-wide state, in the order its parts depend on each other: the screen before the
    // preferences store, which waits for its writer to finish what it holds.
    shutdown_UIScreen();
    shutdown_CPreferences();
}

Module* AllocGameApplicationModule(ICoreAllocator* allocator, ISystem*) {
    return CreateObject<GameApplication>(allocator, nullptr, 0, 8);
}

void RegisterGameApplicationModule(int instantiationMode) {
    ModuleRegistry::AddEntry(
        GameApplication::kModuleName,
        ModuleRegistryEntry(&AllocGameApplicationModule, GameApplication::kModuleTypeId, GameApplication::kModuleName,
                            GameApplication::kModuleDescription,
                            static_cast<ModuleRegistryEntry::InstantiationMode>(instantiationMode)));
}

int32_t OrientationToScreenOrientation(Orientation orientation) {
    const bool landscape = bNormalOrientationIsLandscape != 0;
    switch (orientation) {
        case kOrientationNormal:
            return landscape ? pellix::OrientationLandscape : pellix::OrientationPortrait;
        case kOrientationRotate90:
            return landscape ? pellix::OrientationPortraitUpsideDown : pellix::OrientationLandscape;
        case kOrientationRotate180:
            return landscape ? pellix::OrientationLandscapeReversed : pellix::OrientationPortraitUpsideDown;
        case kOrientationRotate270:
            return landscape ? pellix::OrientationPortrait : pellix::OrientationLandscapeReversed;
        default:
            return pellix::OrientationNone;
    }
}

GameApplication::GameApplication() {
    mApplication = this;
    SetApplicationHookSource(&gHookSource);
    pellix::PxSetApplicationAllocatorHook(&GameApplicationGetAllocator);
}

GameApplication::~GameApplication() {
    // A destroyed module can answer nothing: the hooks fall back to what a stand-in set.
    if (mApplication == this) {
        mApplication = nullptr;
        SetApplicationHookSource(nullptr);
        pellix::PxSetApplicationAllocatorHook(nullptr);
    }
}

void GameApplication::GraphicImplementationToString(GraphicsImplementationType type) {
    switch (type) {
        case kGraphicsImplementationDSA:
            mGraphicInterface = "Qel::Vimble::kNativeViewTypeDSA";
            break;
        case kGraphicsImplementationOpenGLES11:
        case kGraphicsImplementationOpenGLES11Extended:
        case kGraphicsImplementationOpenGLES11Managed:
            mGraphicInterface = "Qel::Graphics::IOpenGLES11";
            break;
        case kGraphicsImplementationOpenGLES20:
        case kGraphicsImplementationOpenGLES20Managed:
            mGraphicInterface = Qel::Graphics::kOpenGLES20Name;
            break;
        case kGraphicsImplementationOpenGLES20And11:
            mGraphicInterface = "Qel::Graphics::IOpenGLES2011";
            break;
        default:
            mGraphicInterface = "Unknown";
            break;
    }
}

bool GameApplication::PntDistSmaller(float x1, float y1, float x2, float y2, float r) {
    const float dx = x1 - x2;
    const float dy = y1 - y2;
    return r * r >= dx * dx + dy * dy;
}

bool GameApplication::Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) {
    const bool ok = Application::Init(system, info, allocator);
    RegisterModules();
    mAccelerometer = Fetch<IAccelerometer>(mModuleManager, kModuleTypeIdAccelerometer);
    mDevice = Fetch<IDevice>(mModuleManager, kModuleTypeIdDevice);
    mDisplay = Fetch<IDisplay>(mModuleManager, kModuleTypeIdDisplay);
    mTouchScreen = Fetch<ITouchscreen>(mModuleManager, kModuleTypeIdTouchScreen);
    mWebBrowserLauncher = Fetch<IWebBrowserLauncher>(mModuleManager, kModuleTypeIdWebBrowserLauncher);
    mEmailLauncher = Fetch<IEmailLauncher>(mModuleManager, kModuleTypeIdEmailLauncher);

    InitDisplay();
    InitAudio();

    AddLifeCycleListener(this);
    AddUpdateListener(this);
    if (mAccelerometer) mAccelerometer->AddAccelerationListener(this);
    if (mDisplay) mDisplay->AddDisplayListener(this);
    if (mDevice) mDevice->AddDeviceOrientationListener(this);
    if (mTouchScreen) mTouchScreen->AddPointerListener(this);

    mAppDelegate = CreateObject<QuorvaneAppDelegate>(mAllocator, nullptr, 0, 8);
    if (mAppDelegate) {
        mAppDelegate->m_uLastTimeNs = mAppDelegate->now();
        mAppDelegate->performInitialization();
        mAppDelegate->applicationDidFinishLaunching(nullptr);
    } else {
        Log("no memory for the application delegate");
    }

    if (mDisplay) {
        const unsigned width = mDisplay->GetWidth();
        const unsigned height = mDisplay->GetHeight();
        if (width > height) bNormalOrientationIsLandscape = 1;
        pellix::PxDeviceInfo::initialize(width > height ? pellix::OrientationLandscape : pellix::OrientationPortrait,
                                         false);
    }
    return ok;
}

void GameApplication::RegisterModules() {
    RegisterAccelerometerModule();
    RegisterBatteryModule();
    RegisterDeviceModule();
    RegisterDisplayModule(0);
    RegisterTouchscreenModule();
    RegisterVibratorModule();
    RegisterWebBrowserLauncherModule();
    RegisterEmailLauncherModule();
}

void GameApplication::InitDisplay() {
    // The game cannot run without its display; the platform always provides one, so this only reports a broken
    // installation and ends the program.
    if (!mDisplay) {
        LogError("no display module: ending");
        Exit(1);
        return;
    }
    if (mDisplay->IsNativeViewTypeSupported(kNativeViewTypeOpenGLES20)) {
        if (!mDisplay->CreateView(kNativeViewTypeOpenGLES20)) {
            // No window could be opened (no X server, no EGL): there is nothing to play on.
            LogError("there is no display: no window can be opened; ending");
            Exit(1);
            return;
        }
        if (mDisplay->GetWidth() > mDisplay->GetHeight()) bNormalOrientationIsLandscape = 1;
        if (!mDisplay->CreateGraphicsContext(kGraphicsImplementationOpenGLES20))
            Log("the display made no pass-through OpenGL ES 2.0 context");
    }
    GraphicImplementationToString(mDisplay->GetGraphicsContextImplementationType());
    Log("display %ux%u, graphics interface %s", mDisplay->GetWidth(), mDisplay->GetHeight(), mGraphicInterface);
}

void GameApplication::InitAudio() {
    // The audio heap: the facade and the sound bank allocate from it through mAudioAllocator. Without memory given,
    // the heap takes its core itself, at least its minimum core size.
    mAudioHeap.SetName("QelAudioCoreWrapper");
    mAudioHeap.AddCore(nullptr, 5120);
    mAudioAllocator.SetAllocator(&mAudioHeap);
}

void GameApplication::ShutdownAudio() {
    mAudioAllocator.SetAllocator(nullptr);
    mAudioHeap.Shutdown();
}

Qel::Text::TextService* GameApplication::GetTextService() {
    if (sTextService) return sTextService;
    if (!mAllocator) return nullptr;
    void* memory = mAllocator->Alloc(sizeof(Qel::Text::TextService), nullptr, 0, alignof(Qel::Text::TextService), 0);
    if (!memory) return nullptr;
    sTextService = new (memory) Qel::Text::TextService();
    if (std::strcmp(mGraphicInterface, Qel::Graphics::kOpenGLES20Name) == 0 && mDisplay) {
        auto* gl = static_cast<Qel::Graphics::IOpenGLES20*>(mDisplay->GetGraphicsInterface(mGraphicInterface));
        sTextService->Init(mAllocator, gl);
    }
    return sTextService;
}

bool GameApplication::Shutdown() {
    if (mAppDelegate) {
        mAppDelegate->applicationWillSaveBeforeEnd(nullptr);
        if (mAppDelegate->m_pGLView) {
            mAppDelegate->m_pGLView->release();
            mAppDelegate->m_pGLView = nullptr;
        }
        // The game controller is handed to the root view only once the view is made; until then it is the
        // delegate's to destroy.
        mAppDelegate->dealloc();
        SafeDelete(mAllocator, mAppDelegate);
    }

    verazozu_vurode();

    if (sTextService) {
        sTextService->Shutdown();
        sTextService->~TextService();
        if (mAllocator) mAllocator->Free(sTextService, 0);
        sTextService = nullptr;
    }

    ShutdownAudio();
    // The engine's file manager goes last of the game's objects: the delegate's, the text service and the audio
    // read through it.
    pellix::PxFileManager::shutdown();

    RemoveLifeCycleListener(this);
    RemoveUpdateListener(this);
    if (mAccelerometer) mAccelerometer->RemoveAccelerationListener(this);
    Release(mModuleManager, mAccelerometer);
    if (mDevice) mDevice->RemoveDeviceOrientationListener(this);
    Release(mModuleManager, mDevice);
    if (mDisplay) mDisplay->RemoveDisplayListener(this);
    Release(mModuleManager, mDisplay);
    if (mTouchScreen) mTouchScreen->RemovePointerListener(this);
    Release(mModuleManager, mTouchScreen);
    Release(mModuleManager, mWebBrowserLauncher);
    Release(mModuleManager, mEmailLauncher);

    mProperties.Clear();
    mProperties.SetAllocator(nullptr);

    Log("%llu frames", static_cast<unsigned long long>(mPresentedFrames));
    return Application::Shutdown();
}

void GameApplication::OnUpdate(void*) {
    if (!mAppDelegate || !mAppDelegate->m_bActive) return;
    if (mDisplay) mDisplay->MakeCurrent();
    mAppDelegate->update();
    if (!mDisplay) return;
    mDisplay->SwapBuffers();
    ++mPresentedFrames;
    if (sFrameLimit && mPresentedFrames >= sFrameLimit && !mExitRequested) {
        mExitRequested = true;
        Exit(0);
    }
}

void GameApplication::OnLifeCycleStart() {}
void GameApplication::OnLifeCycleResume() {}
void GameApplication::OnLifeCycleExit() {}

void GameApplication::OnLifeCycleFocusGained() {
    if (!mAppDelegate) return;
    mAppDelegate->applicationDidBecomeActive(nullptr);
    mAppDelegate->m_bActive = true;
}

void GameApplication::OnLifeCycleFocusLost() {
    if (!mAppDelegate) return;
    mAppDelegate->applicationWillResignActive(nullptr);
    mAppDelegate->m_bActive = false;
}

void GameApplication::OnLifeCyclePause() {
    OnLifeCycleFocusLost();
}

void GameApplication::OnAcceleration(void*, float, float, float) {}
void GameApplication::OnResize(void*, unsigned, unsigned) {}

void GameApplication::OnDisplayResize(void*, unsigned, unsigned) {
    if (IRootGLView* view = View()) view->Render();
}

bool GameApplication::AllowMove() const {
    return !(mTouchMoveFilter && mTouchIsDown &&
             PntDistSmaller(mTouchMoveX, mTouchMoveY, mTouchDownX, mTouchDownY, mTouchDeadZone));
}

void GameApplication::OnPointerDown(void*, unsigned pointerId, float x, float y) {
    // Every pointer moves the dead zone's origin, the tracked one or not.
    mTouchDownX = x;
    mTouchDownY = y;
    mTouchIsDown = true;
    // A second finger starts no touch and does not take over the tracking.
    if (!mTouchScreen || mTouchScreen->GetActivePointerCount() > 1) return;
    mTouchPointerId = pointerId;
    RootViewTouch touch;
    touch.x = static_cast<int32_t>(x);
    touch.y = static_cast<int32_t>(y);
    touch.previousX = touch.x;
    touch.previousY = touch.y;
    mLastTouchX = touch.x;
    mLastTouchY = touch.y;
    if (IRootGLView* view = View()) view->touchesBegan(touch);
}

void GameApplication::OnPointerMove(void*, unsigned pointerId, float x, float y) {
    if (pointerId != mTouchPointerId) return;
    mTouchMoveX = x;
    mTouchMoveY = y;
    if (!AllowMove()) {
        mTouchMoveHeld = true;
        return;
    }
    mTouchMoveHeld = false;
    RootViewTouch touch;
    touch.x = static_cast<int32_t>(x);
    touch.y = static_cast<int32_t>(y);
    touch.previousX = mLastTouchX;
    touch.previousY = mLastTouchY;
    mLastTouchX = touch.x;
    mLastTouchY = touch.y;
    if (IRootGLView* view = View()) view->touchesMoved(touch);
}

void GameApplication::OnPointerUp(void*, unsigned pointerId, float x, float y) {
    mTouchIsDown = false;
    if (pointerId != mTouchPointerId) return;
    RootViewTouch touch;
    touch.x = static_cast<int32_t>(x);
    touch.y = static_cast<int32_t>(y);
    // A touch that never left the dead zone ends where it began.
    if (mTouchMoveHeld) {
        mTouchMoveHeld = false;
        touch.x = static_cast<int32_t>(mTouchDownX);
        touch.y = static_cast<int32_t>(mTouchDownY);
    }
    touch.previousX = mLastTouchX;
    touch.previousY = mLastTouchY;
    if (IRootGLView* view = View()) view->touchesEnded(touch);
}

void GameApplication::OnPointerCancel(void*, unsigned pointerId, float, float) {
    if (pointerId != mTouchPointerId) return;
    mLastTouchX = -1;
    mLastTouchY = -1;
}

// The screen manager takes no permitted orientation yet, so a turn of the display changes nothing here.
void GameApplication::OnDisplayOrientationChange(void*, Orientation) {}

void GameApplication::OnDeviceOrientationChange(void*, Orientation orientation) {
    if (!mFrontEndShown) return;
    // The display turns the other way round for the two quarter turns.
    Orientation display;
    switch (orientation) {
        case kOrientationNormal:
        case kOrientationRotate180:
            display = orientation;
            break;
        case kOrientationRotate90:
            display = kOrientationRotate270;
            break;
        case kOrientationRotate270:
            display = kOrientationRotate90;
            break;
        default:
            return;
    }
    if (mDisplay) mDisplay->SetOrientation(display);
    UIManager::getInstance()->enqueueEvent(kEventOrientationChanged, static_cast<intptr_t>(orientation));
}

void GameApplication::forceOrientation(int32_t, bool) {
    // The portrait orientation facing the players: a quarter turn from a landscape display, none from a
    // portrait one.
    const Orientation forced = bNormalOrientationIsLandscape ? kOrientationRotate90 : kOrientationNormal;
    if (!mDisplay || !mDisplay->IsSupportedOrientation(forced)) return;
    mDisplay->SetOrientation(forced);
}

// No key listener is registered and the root view controller does not exist yet: keys reach nothing.
void GameApplication::OnKeyDown(void*, Key) {}

void GameApplication::OnKeyRepeat(void*, Key) {}
void GameApplication::OnKeyUp(void*, Key) {}
void GameApplication::OnKeyCancel(void*, Key) {}

}  // namespace QuorvaneZerirad
}  // namespace Qel
