#include "app/GameApplication.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "app/MainViewController.h"
#include "app/QuorvaneEAGLView.h"
#include "app/RootScreens.h"
#include "audio/facade/QelAudioCoreWrapper.h"
#include "engine/core/PxApplicationAllocator.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxTouchManager.h"
#include "engine/core/SoundBank.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxBufferAllocator.h"
#include "engine/render/PxBufferObject.h"
#include "engine/render/PxGLES20Renderer.h"
#include "game/controller/GameController.h"
#include "game/events/ScreenEvents.h"
#include "graphics/common/IGraphicsContext.h"
#include "graphics/common/IOpenGLES20.h"
#include "io/AssetStream.h"
#include "io/StorageDirectory.h"
#include "platform/core/FpsLimiter.h"
#include "platform/core/IniFileConfigParser.h"
#include "platform/core/MemoryLogger.h"
#include "platform/core/Message.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/display/Display.h"
#include "platform/input/Touchscreen.h"
#include "platform/launchers/Launchers.h"
#include "platform/launchers/Vibrator.h"
#include "platform/sensors/Accelerometer.h"
#include "platform/sensors/Battery.h"
#include "platform/sensors/Device.h"
#include "runtime/allocator/StlAllocator.h"
#include "runtime/stdc/EncodingConvert.h"
#include "runtime/trace/Log.h"
#include "screens/ingame/Tutorial.h"
#include "screens/vUILabel.h"
#include "text/gles/TextService.h"
#include "uikit/foundation/CFPreferences.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dThread.h"
#include "uikit/gl/glimage.h"
#include "uikit/image/imageio.h"
#include "uikit/views/UIApplication.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIScreen.h"
#include "uikit/views/UITouch.h"

namespace Qel {

// The shared text service; made by the first GetTextService once the module has its allocator.
Qel::Text::TextService* sTextService = nullptr;

namespace QuorvaneZerirad {

using namespace Qel::Vimble;

GameApplication* GameApplication::mApplication = nullptr;
const char* GameApplication::mGraphicInterface = "Unknown";
uint8_t bNormalOrientationIsLandscape = 0;

namespace {

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    Qel::Log::Note("%s: %s", GameApplication::kModuleName, text);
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

enum class TouchPhase { Began, Moved, Ended };

// One touch of the tracked pointer as the toolkit has it: a one-touch set in an event, all three in a pool of
// their own released when the view has seen them.
void sendTouch(IRootGLView* view, TouchPhase phase, int32_t x, int32_t y, int32_t previousX, int32_t previousY,
               double time) {
    if (!view) return;
    Kestrin::dAutoPool* pool = Kestrin::dAutoPool::_alloc_impl();
    pool->init();
    UITouch* touch = UITouch::_alloc_impl();
    touch->init();
    touch->m_location = {x, y};
    touch->m_previousLocation = {previousX, previousY};
    touch->m_timestamp = time;
    touch->m_tapCount = 1;
    touch->autorelease();
    Kestrin::dSet* set = Kestrin::dSet::_alloc_impl();
    set->init();
    set->addObject(touch);
    set->autorelease();
    UIEvent* event = UIEvent::_alloc_impl();
    event->init();
    event->initWithTouches(set);
    event->autorelease();
    switch (phase) {
        case TouchPhase::Began:
            view->touchesBegan(set, event);
            break;
        case TouchPhase::Moved:
            view->touchesMoved(set, event);
            break;
        case TouchPhase::Ended:
            view->touchesEnded(set, event);
            break;
    }
    pool->release();
}

void endOnFatalLoad(int status) {
    if (GameApplication* app = GameApplication::GetInstance()) app->Exit(status);
}

}  // namespace

void verazozu_vurode() {
    // The toolkit's class-wide state, in the order its parts depend on each other: the pictures, bundles and
    // views' shared objects first, then the preferences store (which waits for its writer to finish what it
    // holds), the thread with its run loop, the bottom pool and last the interned strings the others may hold.
    CGLImage::shutdown();
    Kestrin::shutdown_dBundle();
    shutdown_UIApplication();
    shutdown_UIScreen();
    shutdown_UIColor();
    shutdown_vUILabel();
    shutdown_UIFont();
    shutdown_CPreferences();
    Kestrin::shutdown_dThread();
    Kestrin::shutdown_dAutoPool();
    Kestrin::shutdown_dString();
}

bool EnumSectionPropertiesCallback(const char16_t* name, const char16_t* value, void* context) {
    auto* properties = static_cast<Properties*>(context);
    if (!properties) return true;
    using Allocator8 = Qel::Allocator::StlAllocator<char>;
    using Allocator16 = Qel::Allocator::StlAllocator<char16_t>;
    using String8 = std::basic_string<char, std::char_traits<char>, Allocator8>;
    using String16 = std::basic_string<char16_t, std::char_traits<char16_t>, Allocator16>;
    ICoreAllocator* allocator = properties->GetAllocator();
    const String16 propertyName16(
        name ? name : u"", Allocator16(allocator, "QuorvaneZerirad::EnumSectionPropertiesCallback::propertyName16"));
    const String16 propertyValue16(
        value ? value : u"", Allocator16(allocator, "QuorvaneZerirad::EnumSectionPropertiesCallback::propertyValue16"));
    String8 propertyName8(Allocator8(allocator, "QuorvaneZerirad::EnumSectionPropertiesCallback::propertyName8"));
    String8 propertyValue8(Allocator8(allocator, "QuorvaneZerirad::EnumSectionPropertiesCallback::propertyValue8"));
    Qel::StdC::ConvertString(propertyName16, propertyName8);
    Qel::StdC::ConvertString(propertyValue16, propertyValue8);
    properties->AddProperty(propertyName8.c_str(), propertyValue8.c_str());
    return true;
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

int32_t OrientationToScreenOrientation(Orientation orientation, bool landscape) {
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

const char* GameApplication::GraphicInterfaceName(GraphicsImplementationType type) {
    switch (type) {
        case kGraphicsImplementationDSA:
            return "Qel::Vimble::kNativeViewTypeDSA";
        case kGraphicsImplementationOpenGLES11:
        case kGraphicsImplementationOpenGLES11Extended:
        case kGraphicsImplementationOpenGLES11Managed:
            return "Qel::Graphics::IOpenGLES11";
        case kGraphicsImplementationOpenGLES20:
        case kGraphicsImplementationOpenGLES20Managed:
            return Qel::Graphics::kOpenGLES20Name;
        case kGraphicsImplementationOpenGLES20And11:
            return "Qel::Graphics::IOpenGLES2011";
        default:
            return "Unknown";
    }
}

void GameApplication::GraphicImplementationToString(GraphicsImplementationType type) {
    mGraphicInterface = GraphicInterfaceName(type);
}

ShellRecord& GameApplication::Shell() const {
    return mAppDelegate ? mAppDelegate->getCompositionRoot().shell() : launchRecord();
}

bool GameApplication::PntDistSmaller(float x1, float y1, float x2, float y2, float r) {
    const float dx = x1 - x2;
    const float dy = y1 - y2;
    return r * r >= dx * dx + dy * dy;
}

bool GameApplication::Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) {
    const bool ok = Application::Init(system, info, allocator);
    // The toolkit's elapsed-time clock counts from its first reading: the touches' and the timers' times are
    // seconds since the start.
    CFAbsoluteTimeGetCurrent();
    RegisterModules();
    mAccelerometer = Fetch<IAccelerometer>(mModuleManager, kModuleTypeIdAccelerometer);
    mDevice = Fetch<IDevice>(mModuleManager, kModuleTypeIdDevice);
    mDisplay = Fetch<IDisplay>(mModuleManager, kModuleTypeIdDisplay);
    mTouchScreen = Fetch<ITouchscreen>(mModuleManager, kModuleTypeIdTouchScreen);
    mWebBrowserLauncher = Fetch<IWebBrowserLauncher>(mModuleManager, kModuleTypeIdWebBrowserLauncher);
    mEmailLauncher = Fetch<IEmailLauncher>(mModuleManager, kModuleTypeIdEmailLauncher);
    // The sections that apply are named by the device's platform and device names.
    LoadProperties();

    // Without a window there is nothing to play on: the module ends the program and makes nothing more.
    if (!InitDisplay()) return ok;
    // A fixed frame step does not follow the clock, so pacing those frames to it would only lengthen the run.
    if (Shell().frameStep > 0 && system) {
        mPacing = system;
        mClockFpsLimit = system->GetFpsLimit();
        system->SetFpsLimit(Qel::Vimble::FpsLimiter::kMaxFps);
    }
    InitAudio();

    AddLifeCycleListener(this);
    AddUpdateListener(this);
    if (mAccelerometer) mAccelerometer->AddAccelerationListener(this);
    if (mDisplay) mDisplay->AddDisplayListener(this);
    if (mDevice) mDevice->AddDeviceOrientationListener(this);
    if (mTouchScreen) mTouchScreen->AddPointerListener(this);
    if (mMessageServer)
        for (Message::Id id : {Message::kMsgRawChar, Message::kMsgRawKeyDown})
            mMessageServer->AddHandlerFunction(&GameApplication::OnTypedKey, this, id);

    mAppDelegate = CreateObject<QuorvaneAppDelegate>(mAllocator, nullptr, 0, 8);
    if (mAppDelegate) {
        if (Shell().makeRootView) {
            QuorvaneEAGLView* view = QuorvaneEAGLView::_alloc_impl();
            view->init();
            view->setLoadStep(QuorvaneEAGLView::kFirstLoadStep);
            view->setMainViewController(static_cast<MainViewController*>(nullptr));
            view->setCompositionRoot(&mAppDelegate->getCompositionRoot());
            Shell().fatal = &endOnFatalLoad;
            mRootView = view;
            mAppDelegate->m_pGLView = view;
        }
        mAppDelegate->setFixedFrameStep(Shell().frameStep);
        mAppDelegate->m_uLastTimeNs = mAppDelegate->now();
        mAppDelegate->performInitialization();
        mAppDelegate->applicationDidFinishLaunching(nullptr);
    } else {
        Log("no memory for the application delegate");
    }
    pellix::PxTouchManager::init();
    UImageIO::init();

    if (mDisplay) {
        const unsigned width = mDisplay->GetWidth();
        const unsigned height = mDisplay->GetHeight();
        // Each start sets the flag from the display it finds (one module a process: the first is the only one).
        bNormalOrientationIsLandscape = width > height ? 1 : 0;
        const CGRect whole = CGRectMake(0, 0, float(width), float(height));
        if (mRootView) {
            mRootView->frame = whole;
            if (MainViewController* main = mRootView->getMainViewController())
                if (UIView* mainView = main->view) mainView->bounds = whole;
        }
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

bool GameApplication::InitDisplay() {
    // The game cannot run without its display; the platform always provides one, so this only reports a broken
    // installation and ends the program.
    if (!mDisplay) {
        LogError("no display module: ending");
        Exit(1);
        return false;
    }
    if (mDisplay->IsNativeViewTypeSupported(kNativeViewTypeOpenGLES20)) {
        if (!mDisplay->CreateView(kNativeViewTypeOpenGLES20)) {
            // No window could be opened (no X server, no EGL): there is nothing to play on.
            LogError("there is no display: no window can be opened; ending");
            Exit(1);
            return false;
        }
        bNormalOrientationIsLandscape = mDisplay->GetWidth() > mDisplay->GetHeight() ? 1 : 0;
        if (!mDisplay->CreateGraphicsContext(kGraphicsImplementationOpenGLES20))
            Log("the display made no pass-through OpenGL ES 2.0 context");
    }
    GraphicImplementationToString(mDisplay->GetGraphicsContextImplementationType());
    Log("display %ux%u, graphics interface %s", mDisplay->GetWidth(), mDisplay->GetHeight(), mGraphicInterface);
    // The renderer needs its GL interface and a current context; without them (no OpenGL ES 2.0 view) the game
    // draws nothing.
    if (!Shell().makeRootView || !mDisplay->GetGraphicsInterface(Qel::Graphics::kOpenGLES20Name)) return true;
    mDisplay->MakeCurrent();
    auto* renderer = new pellix::PxGLES20Renderer();
    renderer->init();
    pellix::PxBufferAllocator::init(200000, 650000, 600000, pellix::PxBufferObject::AllocBufferObject, 1);
    return true;
}

void GameApplication::LoadProperties() {
    static constexpr const char* kFileName = "GameApplication.ini";
    Qel::IO::Path::PathString8 path;
    Qel::IO::StorageDirectory::GetAppBundledResourceDirectory(path);
    path += "GameApplication";
    path += ".ini";
    Qel::IO::AssetStream stream(path.c_str(), Qel::IO::AssetStream::kModeFile, mAllocator);
    if (!stream.Open()) {
        Qel::Log::Error("%s: %s cannot be read; the application's settings are the defaults", kModuleName, kFileName);
        return;
    }
    if (const char* damage = IniFileConfigParser::Damage(stream)) {
        Qel::Log::Error("%s: %s: %s; the application's settings are the defaults", kModuleName, kFileName, damage);
        stream.Close();
        return;
    }
    mProperties.SetAllocator(mAllocator);
    {
        IniFileConfigParser parser(mAllocator);
        parser.Parse(&stream, mProperties, mDevice ? mDevice->GetPlatformName() : "", mDevice ? mDevice->GetName() : "",
                     &EnumSectionPropertiesCallback);
    }
    stream.Close();
}

// No tools run beside the game, and the module keeps no save of its own: the game's records go through the
// preferences store.
void GameApplication::InitTools(ISystem*) {}
void GameApplication::ShutdownTools() {}
void GameApplication::LoadSaveGame() {}
void GameApplication::WriteSaveGame() {}

void GameApplication::InitAudio() {
    // The audio heap: the facade and the sound bank allocate from it through mAudioAllocator. Without memory given,
    // the heap takes its core itself, at least its minimum core size.
    mAudioHeap.SetName("QelAudioCoreWrapper");
    mAudioHeap.AddCore(nullptr, 5120);
    mAudioAllocator.SetAllocator(&mAudioHeap);
    MemoryLogger::AddAllocator(&mAudioHeap);
    Qel::Audio::QelAudioCoreWrapper::Init(&mAudioAllocator, Qel::Audio::kVoiceManagementTracked);
    SoundBank::LoadSoundBank(&mAudioAllocator);
}

void GameApplication::ShutdownAudio() {
    if (!mAudioAllocator.GetAllocator()) return;  // never started (no display)
    // The facade goes first: its threads stop and its voices are gone, so none reads a sound the bank frees.
    Qel::Audio::QelAudioCoreWrapper::Shutdown();
    SoundBank::ShutdownSoundBank();
    MemoryLogger::RemoveAllocator(&mAudioHeap);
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

    mRootView = nullptr;
    verazozu_vurode();
    pellix::PxRenderer::shutdown();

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

    if (mMessageServer)
        for (Message::Id id : {Message::kMsgRawChar, Message::kMsgRawKeyDown})
            mMessageServer->RemoveHandlerFunction(&GameApplication::OnTypedKey, id);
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

    ShutdownTools();
    mProperties.Clear();
    mProperties.SetAllocator(nullptr);

    Log("%llu frames", static_cast<unsigned long long>(mPresentedFrames));
    const bool result = Application::Shutdown();
    MemoryLogger::AddLabel("GameApplication::Shutdown()");
    return result;
}

void GameApplication::OnUpdate(void*) {
    if (!mAppDelegate || !mAppDelegate->m_bActive) return;
    ShellRecord& shell = Shell();
    if (shell.frameGate && !shell.frameGate.fn(shell.frameGate.context)) {
        // Held: the platform's loop comes straight back; a short nap keeps it from spinning a core meanwhile.
        struct timespec nap = {0, 1000000};
        nanosleep(&nap, nullptr);
        return;
    }
    if (!mPointerQueue.empty()) {
        const PointerEvent e = mPointerQueue.front();
        mPointerQueue.pop_front();
        DeliverPointer(e);
    }
    if (mDisplay) mDisplay->MakeCurrent();
    mAppDelegate->update();
    if (!mDisplay) return;
    if (shell.frameObserver) shell.frameObserver.fn(shell.frameObserver.context, mPresentedFrames + 1);
    // A frame that only updated the game (--draw-every) has nothing new to show.
    if (!shell.counts.skippedLastDraw) mDisplay->SwapBuffers();
    ++mPresentedFrames;
    if (shell.frameLimit && mPresentedFrames >= shell.frameLimit) RequestExit(0);
}

void GameApplication::RequestExit(int status) {
    if (mExitRequested) return;
    mExitRequested = true;
    Exit(status);
}

// The game starts with the module and is paused, resumed and saved on the focus and pause changes below; start,
// resume and exit leave it nothing to do.
void GameApplication::OnLifeCycleStart() {}
void GameApplication::OnLifeCycleResume() {}
void GameApplication::OnLifeCycleExit() {}

void GameApplication::OnLifeCycleFocusGained() {
    // The facade does nothing until it is started.
    Qel::Audio::QelAudioCoreWrapper::ResumeSystem();
    if (pellix::PxRenderer* renderer = pellix::PxRenderer::getInstance()) renderer->commitState();
    if (RootScreens* screens = RootScreens::get()) screens->onApplicationResume();
    if (!mAppDelegate) return;
    mAppDelegate->applicationDidBecomeActive(nullptr);
    mAppDelegate->m_bActive = true;
}

void GameApplication::OnLifeCycleFocusLost() {
    Qel::Audio::QelAudioCoreWrapper::PauseSystem();
    if (!mAppDelegate) return;
    mAppDelegate->applicationWillResignActive(nullptr);
    mAppDelegate->m_bActive = false;
}

void GameApplication::OnLifeCyclePause() {
    OnLifeCycleFocusLost();
}

// The game reads no tilt, and the window keeps its size: a resize asks for nothing.
void GameApplication::OnAcceleration(void*, float, float, float) {}
void GameApplication::OnResize(void*, unsigned, unsigned) {}

void GameApplication::OnDisplayResize(void*, unsigned, unsigned) {
    if (IRootGLView* view = View()) view->Render();
}

bool GameApplication::AllowMove() const {
    return !(mTouchMoveFilter && mTouchIsDown &&
             PntDistSmaller(mTouchMoveX, mTouchMoveY, mTouchDownX, mTouchDownY, mTouchDeadZone));
}

void GameApplication::FollowTheClock() {
    if (Shell().frameStep <= 0) return;
    Shell().frameStep = 0;
    if (mAppDelegate) mAppDelegate->setFixedFrameStep(0);
    if (mPacing && mClockFpsLimit) mPacing->SetFpsLimit(mClockFpsLimit);
}

double GameApplication::TouchTime() const {
    // With a fixed frame step the game's time is the frames' count, and a touch's time goes with it: the speed of
    // a drag is then the same however fast the machine made the frames.
    const float step = Shell().frameStep;
    return step > 0 ? double(mPresentedFrames) * double(step) : CFAbsoluteTimeGetCurrent();
}

void GameApplication::DeliverPointer(const PointerEvent& e) {
    const bool paced = mPointerPaced;
    mPointerPaced = false;
    switch (e.kind) {
        case PointerKind::Down:
            OnPointerDown(nullptr, e.id, e.x, e.y);
            break;
        case PointerKind::Move:
            OnPointerMove(nullptr, e.id, e.x, e.y);
            break;
        case PointerKind::Up:
            OnPointerUp(nullptr, e.id, e.x, e.y);
            break;
        case PointerKind::Cancel:
            OnPointerCancel(nullptr, e.id, e.x, e.y);
            break;
    }
    mPointerPaced = paced;
}

void GameApplication::OnPointerDown(void*, unsigned pointerId, float x, float y) {
    if (mPointerPaced) return mPointerQueue.push_back({PointerKind::Down, pointerId, x, y});
    // Every pointer moves the dead zone's origin, the tracked one or not.
    mTouchDownX = x;
    mTouchDownY = y;
    mTouchIsDown = true;
    // A second finger starts no touch and does not take over the tracking.
    if (!mTouchScreen || mTouchScreen->GetActivePointerCount() > 1) return;
    mTouchPointerId = pointerId;
    const int32_t tx = static_cast<int32_t>(x), ty = static_cast<int32_t>(y);
    mLastTouchX = tx;
    mLastTouchY = ty;
    if (const auto& observer = Shell().pointerObserver)
        observer.fn(observer.context, PointerKind::Down, x, y, mPresentedFrames + 1);
    sendTouch(View(), TouchPhase::Began, tx, ty, tx, ty, TouchTime());
}

void GameApplication::OnPointerMove(void*, unsigned pointerId, float x, float y) {
    if (mPointerPaced) return mPointerQueue.push_back({PointerKind::Move, pointerId, x, y});
    if (pointerId != mTouchPointerId) return;
    mTouchMoveX = x;
    mTouchMoveY = y;
    if (!AllowMove()) {
        mTouchMoveHeld = true;
        return;
    }
    mTouchMoveHeld = false;
    const int32_t tx = static_cast<int32_t>(x), ty = static_cast<int32_t>(y);
    const int32_t px = mLastTouchX, py = mLastTouchY;
    mLastTouchX = tx;
    mLastTouchY = ty;
    sendTouch(View(), TouchPhase::Moved, tx, ty, px, py, TouchTime());
}

void GameApplication::OnPointerUp(void*, unsigned pointerId, float x, float y) {
    if (mPointerPaced) return mPointerQueue.push_back({PointerKind::Up, pointerId, x, y});
    mTouchIsDown = false;
    if (pointerId != mTouchPointerId) return;
    ++mPointerReleases;
    int32_t tx = static_cast<int32_t>(x), ty = static_cast<int32_t>(y);
    // A touch that never left the dead zone ends where it began.
    if (mTouchMoveHeld) {
        mTouchMoveHeld = false;
        tx = static_cast<int32_t>(mTouchDownX);
        ty = static_cast<int32_t>(mTouchDownY);
    }
    if (const auto& observer = Shell().pointerObserver)
        observer.fn(observer.context, PointerKind::Up, x, y, mPresentedFrames + 1);
    sendTouch(View(), TouchPhase::Ended, tx, ty, mLastTouchX, mLastTouchY, TouchTime());
}

void GameApplication::OnPointerCancel(void*, unsigned pointerId, float x, float y) {
    if (mPointerPaced) return mPointerQueue.push_back({PointerKind::Cancel, pointerId, x, y});
    if (pointerId != mTouchPointerId) return;
    mLastTouchX = -1;
    mLastTouchY = -1;
}

void GameApplication::OnDisplayOrientationChange(void*, Orientation orientation) {
    const int32_t screen = OrientationToScreenOrientation(orientation, bNormalOrientationIsLandscape != 0);
    if (screen == 0) return;
    if (RootScreens* screens = RootScreens::get()) screens->handleEventSetPermittedOrientations(screen, false);
}

void GameApplication::OnDeviceOrientationChange(void*, Orientation orientation) {
    if (!mFrontEndShown) return;
    // A tablet lying flat for a table-top game keeps its orientation.
    if (RootScreens* screens = RootScreens::get())
        if (screens->isTabletopMode()) return;
    // A shown tutorial points at controls where they stand: the display keeps its way up until it closes.
    if (Tutorial::m_LockOrientation) return;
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
    if (RootScreens* screens = RootScreens::get())
        screens->post(ScreenEvents::kSetOrientation, static_cast<intptr_t>(orientation));
}

void GameApplication::forceOrientation(int32_t, bool) {
    // Back to the display's own way up, whichever way that lies. A quarter turn of a landscape display would
    // stand the table-top game's screens and board, laid out for the display as it lies, on their side.
    const Orientation forced = kOrientationNormal;
    if (!mDisplay || !mDisplay->IsSupportedOrientation(forced)) return;
    mDisplay->SetOrientation(forced);
    if (RootScreens* screens = RootScreens::get())
        screens->handleEventSetPermittedOrientations(
            OrientationToScreenOrientation(forced, bNormalOrientationIsLandscape != 0), false);
}

// No key listener is registered, so nothing calls this on this device; it serves a platform that has keys.
void GameApplication::OnKeyDown(void*, Key key) {
    IRootGLView* view = View();
    if (!view || !view->hasCompletedInitialLoading()) return;
    if (MainViewController* main = view->getMainViewController()) main->hardwareKeyPressed(static_cast<int32_t>(key));
    if (key == 8 || key == 16)
        if (GameController* controller = mAppDelegate ? mAppDelegate->getGameController() : nullptr)
            controller->togglePause();
}

bool GameApplication::OnTypedKey(uint32_t id, void* data, void* context) {
    auto* app = static_cast<GameApplication*>(context);
    const auto* message = static_cast<const Message*>(static_cast<Qel::Messaging::IMessageRC*>(data));
    if (!app || !message || message->mSourceTypeId != kModuleTypeIdVirtualKeyboard) return true;
    IRootGLView* view = app->View();
    RootScreens* screens = RootScreens::get();
    if (!view || !view->hasCompletedInitialLoading() || !screens) return true;
    // Characters come as UTF-16 units, special keys as the 0xF0xx codes.
    const uint32_t key = id == Message::kMsgRawChar ? message->GetUInt(0) & 0xFFFF : message->GetUInt(0);
    screens->typeKey(key);
    return true;
}

// A key acts once, when it goes down.
void GameApplication::OnKeyRepeat(void*, Key) {}
void GameApplication::OnKeyUp(void*, Key) {}
void GameApplication::OnKeyCancel(void*, Key) {}

}  // namespace QuorvaneZerirad
}  // namespace Qel
