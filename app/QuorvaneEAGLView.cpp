#include "app/QuorvaneEAGLView.h"

#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/GameApplication.h"
#include "app/MainViewController.h"
#include "app/RootScreens.h"
#include "app/SceneLayer.h"
#include "board/SceneManager.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxMemoryTracking.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxTouchManager.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxBufferAllocator.h"
#include "engine/render/PxBufferObject.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxLayer2D.h"
#include "engine/render/PxUISettings.h"
#include "engine/render/PxViewStack.h"
#include "engine/world/PxFreeLookCamera.h"
#include "engine/world/PxSceneGraph.h"
#include "game/controller/GameController.h"
#include "game/controller/GameState.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "platform/sensors/Device.h"
#include "runtime/trace/Log.h"
#include "screens/frontend/LanguageSelection.h"
#include "services/content/ContentManager.h"
#include "services/util/ShaderManager.h"
#include "services/util/Utils.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dRunLoop.h"
#include "uikit/foundation/dThread.h"
#include "uikit/views/UIApplication.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UITouch.h"

namespace Qel {
namespace QuorvaneZerirad {

namespace R = pellix::PxRendererDefs;

D_IMPLEMENT_CLASS(QuorvaneEAGLView);

namespace {

double nowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

RootScreens* screens() {
    return RootScreens::get();
}

const char* resourcePath() {
    return Kestrin::dBundle::mainBundle()->resourcePath()->cStringUsingEncoding(0);
}

bool shadersSupported() {
    pellix::PxRenderer* r = pellix::PxRenderer::getInstance();
    return r && r->isCapSupported(R::SupportsShaderPrograms);
}

// Every touch of the set, in the set's order.
template <class F>
void forEachTouch(NSSet* set, F f) {
    if (!set) return;
    Kestrin::dSet::Core::Iterator it(*set);
    while (it.next())
        if (UITouch* touch = Kestrin::dobj_cast<UITouch>(it.object())) f(touch);
}

float screenWidth() {
    return static_cast<float>(pellix::PxDeviceInfo::getScreenWidth());
}

float screenHeight() {
    return static_cast<float>(pellix::PxDeviceInfo::getScreenHeight());
}

}  // namespace

void QuorvaneEAGLView::setGameController(GameController* controller) {
    m_pGameController = controller;
    if (m_root) m_root->createScreens(this);
}

void QuorvaneEAGLView::setMainViewController(IMainViewController* controller) {
    m_pMainViewController = controller ? dynamic_cast<MainViewController*>(controller->controller()) : nullptr;
}

void QuorvaneEAGLView::followDeviceRotation() {
    if (GameApplication* application = GameApplication::GetInstance()) application->mFrontEndShown = true;
}

void QuorvaneEAGLView::forceOrientation(int32_t orientation, bool flag) {
    if (GameApplication* application = GameApplication::GetInstance()) application->forceOrientation(orientation, flag);
}

void QuorvaneEAGLView::exitApplication(int code) {
    if (GameApplication* application = GameApplication::GetInstance()) application->Exit(code);
}

void QuorvaneEAGLView::setSceneLayer(pellix::PxLayer* layer) {
    if (layer == m_pSceneManager) return;
    if (m_bOwnsSceneLayer) delete m_pSceneManager;
    m_pSceneManager = layer;
    m_bOwnsSceneLayer = true;
}

// --- the frame ---

ShellRecord& QuorvaneEAGLView::shell() const {
    return m_root ? m_root->shell() : shellRecord();
}

void QuorvaneEAGLView::update(float seconds) {
    ticks += 0.02f;
    m_fSecondsSinceTouch += seconds;
    if (m_fSecondsSinceTouch >= kIdleSeconds) UIApplication::sharedApplication()->m_activityFlag = 0;
    ShellRecord& record = shell();
    ShellRecord::Counts& counts = record.counts;
    counts.skippedLastDraw = false;
    counts.lastLayersDrawMs = counts.lastScreensDrawMs = 0;
    if (m_iOrientation != pellix::PxDeviceInfo::getOrientation()) updateOrientation();
    if (pellix::PxViewStack::pendingDeletions()) pellix::PxViewStack::deletePendingLayers();
    if (!m_pGameController) return;

    if (!hasCompletedInitialLoading()) {
        initialLoad();
        m_pGameController->processEvents();
        if (m_iLoadStep <= 6) Render();
    }
    if (m_iLoadStep > 6) {
        const bool held =
            hasCompletedInitialLoading() && record.gameHold && record.gameHold.fn(record.gameHold.context);
        m_bGameHeld = held;
        auto gameScope = [&record](bool game) {
            if (record.screensScope) record.screensScope.fn(record.screensScope.context, !game);
        };
        gameScope(true);
        if (hasCompletedInitialLoading() && !held) {
            m_pGameController->update(seconds);
            ++counts.gameSteps;
        }
        if (!held) pellix::PxViewStack::updateLayers(seconds);
        gameScope(false);
        if (!m_pGameController->isAppSleeping()) {
            if (record.takeDrawTurn()) {
                const ShellRecord::PartClock clock = record.getPartClock();
                const double start = clock ? clock() : 0;
                drawView();
                const double layers = clock ? clock() : 0;
                Render();
                if (clock) {
                    counts.lastLayersDrawMs = layers - start;
                    counts.lastScreensDrawMs = clock() - layers;
                }
                // Before the screens' update and events: they may show, move or hide a screen in a frame already
                // drawn (an auction shown, an announcement placed for its rise).
                if (record.drawObserver) record.drawObserver.fn(record.drawObserver.context, counts.updatedFrames);
            }
            if (RootScreens* s = screens()) {
                s->update(seconds);
                s->processEvents();
            }
            // The board's touches are the game's input: a held frame leaves them for the game's next step.
            if (hasCompletedInitialLoading() && !held) {
                gameScope(true);
                processTouches();
                gameScope(false);
            }
        }
    }
    Kestrin::dThread::mainThread()->runLoop()->checkTimers();
}

void QuorvaneEAGLView::drawView() {
    if (!m_pSceneGraph) return;
    if (!shell().layersDrawn) {
        // The screens alone: the frame cleared as the layers' draw clears it, and no layer drawn.
        if (pellix::PxRenderer* r = pellix::PxRenderer::getInstance()) {
            r->disableCap(R::CapScissorTest);
            r->colorMask(static_cast<pellix::PxColor::ColorMask>(15));
            r->depthMask(1);
            r->clear(R::ClearColorDepth);
            r->enableCap(R::CapScissorTest);
        }
        return;
    }
    // Scissor off, all channels and depth writes on, colour and depth cleared, the layers back to front, the
    // scissor on again.
    pellix::PxViewStack::renderLayers();
}

void QuorvaneEAGLView::Render() {
    pellix::PxRenderer* r = pellix::PxRenderer::getInstance();
    if (!r) return;
    r->set2DDefaults();
    const bool scissor = r->isCapEnabled(R::CapScissorTest) != 0;
    r->disableCap(R::CapScissorTest);
    r->setMatrixMode(R::MatrixModel);
    r->loadIdentity();
    const int32_t w = pellix::PxDeviceInfo::getScreenWidth(), h = pellix::PxDeviceInfo::getScreenHeight();
    r->setViewport(pellix::PxRect(0, 0, w, h));
    r->setScissor(pellix::PxRect(0, 0, w, h));
    r->setMatrixMode(R::MatrixModel);
    r->pushMatrix();
    r->loadIdentity();
    r->setMatrixMode(R::MatrixView);
    r->pushMatrix();
    r->loadIdentity();
    r->setMatrixMode(R::MatrixProjection);
    r->pushMatrix();
    pellix::PxMatrix44 ortho;
    pellix::PxMatrix44::createOrthographicProjection(ortho, 0, float(w), float(h), 0, 0, 1000);
    r->loadMatrix(ortho);
    if (m_pGameController && m_pGameController->shouldDefaultSplashBeVisible()) {
        r->clear(R::ClearColorBuffer);
        UIView::Render();
    }
    if (m_pMainViewController) m_pMainViewController->Render();
    pellix::PxG2DUtil::popOrthoProjectionMatrix();
    if (scissor) r->enableCap(R::CapScissorTest);
}

void QuorvaneEAGLView::setRenderingDefaults() {
    pellix::PxRenderer* r = pellix::PxRenderer::getInstance();
    if (!r) return;
    const int32_t w = pellix::PxDeviceInfo::getScreenWidth(), h = pellix::PxDeviceInfo::getScreenHeight();
    r->setViewport(pellix::PxRect(0, 0, w, h));
    r->setScissor(pellix::PxRect(0, 0, w, h));
    r->setMatrixMode(R::MatrixProjection);
    r->loadIdentity();
    r->setShadeModel(1);
    r->setFrontFace(R::FrontFaceCCW);
    r->setClearColor(pellix::PxColor(0, 0, 0, 1), pellix::PxColor::ColorReplace, pellix::PxColor::ColorMask(15));
    r->disableTexture(0);
    r->disableCap(R::CapLighting);
    r->enableVertexAttribArray(R::AttribPosition);
    const float ambient[4] = {0.5f, 0.45f, 0.4f, 1.0f};
    r->setLightModelAmbient(ambient);
    r->setMatrixMode(R::MatrixModel);
    r->loadIdentity();
    r->setMatrixMode(R::MatrixView);
    r->loadIdentity();
}

void QuorvaneEAGLView::updateOrientation() {
    RootScreens* s = screens();
    m_iOrientation = s ? s->getCurrentOrientation() : pellix::PxDeviceInfo::getOrientation();
    if (pellix::PxDeviceInfo::setOrientation(m_iOrientation)) {
        if (m_pGameController) m_pGameController->flagOrientationChanged();
        pellix::PxTouchManager::cancelAllTouches();
    } else {
        // Refused: take the engine's, so the next frame does not try the same orientation again.
        m_iOrientation = pellix::PxDeviceInfo::getOrientation();
    }
}

void QuorvaneEAGLView::processTouches() {
    while (pellix::PxTouchInfo* info = pellix::PxTouchManager::popTouchInfo()) {
        const pellix::PxTouchArgs args = pellix::PxTouchManager::makeArgsForTouchInfo(*info);
        const pellix::PxTouchEventType type = info->m_eventType;
        delete info;
        int32_t result = -1;
        if (type == pellix::TouchCancelled) {
            // Every layer, shown or not, and the scene layer once more.
            pellix::PxViewStack::offerTouch(type, args, result);
            if (m_pSceneManager) m_pSceneManager->touchCancelled();
            continue;
        }
        const bool taken = pellix::PxViewStack::offerTouch(type, args, result);
        // A layer that took an end on an object of its own names it; the scene layer reports its taps on squares
        // to the controller itself.
        if (taken && type == pellix::TouchEnded && result != GameController::TouchNothing && m_pGameController)
            m_pGameController->onTouch(result);
    }
}

bool QuorvaneEAGLView::touchesBegan(NSSet* touches, UIEvent* event) {
    UIApplication::sharedApplication()->m_activityFlag = 1;
    m_fSecondsSinceTouch = 0;
    if (!hasCompletedInitialLoading()) return false;
    m_bSceneTouch = false;
    if (m_pMainViewController && m_pMainViewController->touchesBegan(touches, event)) return true;
    // A control under the finger (a dock icon, a player's box) takes the touch whole. Offered to the scene as
    // well, a tap on the dock's Roll could land in the dice's touch area, start a throw there, and the throw would
    // then keep the release the button waits for.
    if (UIView::touchesBegan(touches, event)) return true;
    m_bSceneTouch = true;
    forEachTouch(event ? event->touchesForView(this) : touches,
                 [this](UITouch* t) { pellix::PxTouchManager::processTouchBegan(this, t); });
    return true;
}

bool QuorvaneEAGLView::touchesMoved(NSSet* touches, UIEvent* event) {
    if (!hasCompletedInitialLoading()) return false;
    if (!m_bSceneTouch && m_pMainViewController && m_pMainViewController->touchesMoved(touches, event)) return true;
    UIView::touchesMoved(touches, event);
    forEachTouch(event ? event->touchesForView(this) : touches,
                 [this](UITouch* t) { pellix::PxTouchManager::processTouchMoved(this, t); });
    return true;
}

bool QuorvaneEAGLView::touchesEnded(NSSet* touches, UIEvent* event) {
    if (!hasCompletedInitialLoading()) return false;
    const bool sceneTouch = m_bSceneTouch;
    m_bSceneTouch = false;
    // A whole flick may come between two frames, and the scene then has not yet offered the touch's beginning to
    // the dice: it does so now, so that the release finds the throw held however few frames the drag spanned.
    if (sceneTouch && pellix::PxTouchManager::getQueueSize() > 0) catchUpSceneTouches();
    // The release of a throw the dice hold goes to them alone, whatever came up over the board since the finger
    // went down. Any other end of the scene's touch is the screens' only when a shown screen takes it (the drawn
    // card goes at any touch's end), and the scene's touch is then called off rather than left held; a screen's
    // animation does not swallow it, or a quick flick's release during one would call the throw off.
    MainViewController* screensFirst = sceneTouch && throwHeld() ? nullptr : m_pMainViewController;
    if (screensFirst && (sceneTouch ? screensFirst->touchesEndedOfSceneTouch(touches, event)
                                    : screensFirst->touchesEnded(touches, event))) {
        if (sceneTouch) pellix::PxTouchManager::cancelAllTouches();
        return true;
    }
    UIView::touchesEnded(touches, event);
    forEachTouch(event ? event->touchesForView(this) : touches,
                 [this](UITouch* t) { pellix::PxTouchManager::processTouchEnded(this, t); });
    return true;
}

void QuorvaneEAGLView::catchUpSceneTouches() {
    // As the frame would: not while the game is held or the application sleeps, and in the game's part of the
    // frame.
    if (m_bGameHeld || !m_pGameController || m_pGameController->isAppSleeping()) return;
    const ShellRecord& record = shell();
    if (record.screensScope) record.screensScope.fn(record.screensScope.context, false);
    processTouches();
    if (record.screensScope) record.screensScope.fn(record.screensScope.context, true);
}

bool QuorvaneEAGLView::throwHeld() const {
    return m_pGameController && m_pGameController->throwHeld();
}

void QuorvaneEAGLView::touchesCancelled(NSSet* touches, UIEvent* event) {
    m_bSceneTouch = false;
    UIResponder::touchesCancelled(touches, event);
    if (RootScreens* s = screens())
        if (UIViewController* trade = s->getViewController(kSlotTrade))
            if (s->isVisible(trade)) trade->touchesCancelled(touches, event);
    pellix::PxTouchManager::cancelAllTouches();
}

// --- staged loading ---

void QuorvaneEAGLView::initialLoad() {
    if (!hasCompletedInitialLoading() && !m_bLoadFailed) {
        const int step = m_iLoadStep;
        const double start = nowMs();
        runLoadStep(step);
        if (!m_bLoadFailed) {
            if (m_bUIManagerLoaded)
                if (RootScreens* s = screens())
                    s->post(ScreenEvents::kLoadStage, static_cast<intptr_t>(m_iLoadStep - 6));
            ++m_iLoadStep;
        }
        const ShellRecord& record = shell();
        if (record.loadObserver) record.loadObserver.fn(record.loadObserver.context, step, nowMs() - start);
    }
    if (m_bUIManagerLoaded)
        if (RootScreens* s = screens()) s->processEvents();
}

void QuorvaneEAGLView::runLoadStep(int step) {
    pellix::PxRenderer* renderer = pellix::PxRenderer::getInstance();
    switch (step) {
        case -4: {
            const char* path = resourcePath();
            pellix::PxResourceManager::instantiate();
            // The location added last is searched first: loose files win over packaged ones.
            pellix::PxFileManager* files = pellix::PxFileManager::getInstance();
            files->addSearchLocation(pellix::PxFileManager::FolderLocation, path);
            files->addSearchLocation(pellix::PxFileManager::PackageLocation, path);
            files->addSearchLocation(pellix::PxFileManager::FolderLocation, path);
            if (shadersSupported()) ShaderManager::initSimpleShader();
            warmBufferSegments();
            break;
        }
        case -3:
            pellix::PxLayer2D::setGraphics(pellix::PxGraphics::getInstance());
            m_pSplashView = nullptr;
            createAndInstallSplashView();
            startShaders(renderer);
            m_pSceneGraph = new pellix::PxSceneGraph();
            m_pSceneGraph->init();
            break;
        case -2: {
            // The board's scene layer draws the scene; without a composition root the shell's own stand-in does.
            if (m_root && m_root->createScene(m_pSceneGraph) && m_root->getSceneLayer()) {
                m_root->getSceneLayer()->setController(m_pGameController);
                m_pSceneManager = m_root->getSceneLayer();
                m_bOwnsSceneLayer = false;
            } else {
                auto* layer = new SceneLayer(m_pSceneGraph);
                layer->setController(m_pGameController);
                m_pSceneManager = layer;
                m_bOwnsSceneLayer = true;
            }
            m_pCamera = new pellix::PxFreeLookCamera();
            m_pCamera->setConstraints(-1.4835298f, 0.0f, 10.0f, 200.0f, -50.0f, 50.0f, -50.0f, 50.0f);
            break;
        }
        case -1:
            setRenderingDefaults();
            break;
        case 1: {
            const char* path = resourcePath();
            if (m_root) m_root->createContent(path, path, false);
            break;
        }
        case 2: {
            Qel::Vimble::IDevice* device =
                GameApplication::GetInstance() ? GameApplication::GetInstance()->GetDevice() : nullptr;
            chooseLanguage(device ? device->GetLanguage() : nullptr, device ? device->GetLocale() : nullptr);
            break;
        }
        case 3:
            if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance())
                resources->loadDictionary("strings/strings_%s", "dat");
            break;
        case 4:
            ContentManager::initialize();
            break;
        case 5:
            if (RootScreens* s = screens()) s->init();
            break;
        case 10:
        case 43:
            // The local-network menu and the chat screen are made when they are first needed.
            break;
        case 45:
            if (RootScreens* s = screens()) s->finishUIInit();
            break;
        case 46:
            loadFirstRuleSet();
            break;
        case 52:
            Utils::initParticleSystem(pellix::PxGraphics::getInstance(), m_pSceneGraph);
            break;
        case 54:
            setRenderingDefaults();
            break;
        case 55:
            // Initialised with its ports at step 46 already; a second initialisation is refused.
            if (m_root) m_root->initController();
            break;
        case 56:
            if (m_pGameController) m_pGameController->setState(StateBoot);
            break;
        case 58:
            if (m_pSplashView) {
                m_pSplashView->removeFromSuperview();
                m_pSplashView->release();
                m_pSplashView = nullptr;
            }
            break;
        default:
            if (step >= 6 && step <= 44) screenStep(step - 6);
            break;
    }
}

void QuorvaneEAGLView::warmBufferSegments() {
    // The allocator makes its buffer objects of each kind now rather than in the first frame that draws.
    pellix::PxBufferAllocator* buffers = pellix::PxBufferAllocator::getInstance();
    if (!buffers) return;
    const pellix::PxBufferAllocator::SegmentType kinds[3] = {pellix::PxBufferAllocator::SegmentStaticVertex,
                                                             pellix::PxBufferAllocator::SegmentDynamicVertex,
                                                             pellix::PxBufferAllocator::SegmentIndex};
    for (auto kind : kinds) delete buffers->getBufferObjectSegment(kind, 1, 1);
}

void QuorvaneEAGLView::startShaders(pellix::PxRenderer* renderer) {
    if (!shadersSupported()) return;
    ShaderManager::startup();
    if (auto* gles = dynamic_cast<pellix::PxGLES20Renderer*>(renderer))
        gles->setDefault3DProgram(static_cast<pellix::PxGLES20ShaderProgram*>(
            ShaderManager::getBaseProgram(ShaderManager::BaseProgramBasic3D)));
}

UIView* QuorvaneEAGLView::initWithCoder(NSCoder* coder) {
    pellix::PxMemoryTracking::setOption(5, true);
    pellix::PxMemoryTracking::setOption(4, true);
    if (!UIView::initWithCoder(coder)) return nullptr;
    // A view built from a layout makes the engine's renderer itself and starts loading one step later, at the
    // 2D layers: its search locations are the layout's.
    m_iLoadStep = -3;
    auto* renderer = new pellix::PxGLES20Renderer();
    renderer->init();
    pellix::PxBufferAllocator::init(200000, 650000, 600000, pellix::PxBufferObject::AllocBufferObject, 1);
    startShaders(renderer);
    warmBufferSegments();
    m_pGameController = nullptr;
    m_pSceneGraph = nullptr;
    m_pSceneManager = nullptr;
    pellix::PxLayer2D::setGraphics(pellix::PxGraphics::getInstance());
    pellix::PxTouchManager::init();
    pellix::PxUISettings::m_bAlternateButtonFunctionality = true;
    return this;
}

void QuorvaneEAGLView::screenStep(int slot) {
    RootScreens* s = screens();
    if (s) {
        s->loadView(slot);
        // Only the splash screen, the language selection and the main menu keep their views.
        if (slot > 4 || slot == 1) s->unloadViews(slot);
    }
    setRenderingDefaults();
    if (slot != 0) return;
    if (s) {
        s->post(ScreenEvents::kLoadStageCount, kLoadStageCount);
        s->post(ScreenEvents::kStartUp, 0);
    }
    if (m_pGameController) m_pGameController->enqueueEvent(ControllerEvents::kEventLoadingDone, intptr_t(0));
    if (s) {
        s->post(ScreenEvents::kLoadStage, 0);
        s->processEvents();
    }
    m_bUIManagerLoaded = true;
}

void QuorvaneEAGLView::loadFirstRuleSet() {
    ContentManager* content = ContentManager::getInstance();
    const int n = content ? content->getNumberOfContentForType(IContentManager::DLC_RULES) : 0;
    if (n <= 0) {
        fail("no rules pack is installed: the game cannot start");
        return;
    }
    // The controller reaches the catalogue through the ports it is handed at its initialisation, so it is
    // initialised here, before its first rule set, rather than at step 55.
    if (m_root) m_root->initController();
    std::vector<ContentManager::Content_Rules*> rules(static_cast<size_t>(n), nullptr);
    content->getRuleSets(rules.data());
    const unsigned long id = rules[0] ? rules[0]->m_id : 0;
    if (m_pGameController) {
        // A pack that is refused leaves no rules to play by: the same answer as no pack at all, before anything
        // (a saved game among them) is touched. Why it was refused is the line before.
        if (!m_pGameController->loadRuleSet(id)) {
            const std::string what = (rules[0] ? rules[0]->m_folder : std::string("?")) +
                                     "/pack.bin: the rules pack was refused: the game cannot start";
            fail(what.c_str());
            return;
        }
        m_pGameController->setSelectedRuleSet(id);
    }
}

void QuorvaneEAGLView::fail(const char* what) {
    Qel::Log::Error("%s", what);
    m_bLoadFailed = true;
    if (ShellRecord::FatalHandler fatal = shell().fatal) fatal(1);
}

QuorvaneEAGLView::LanguageChoice QuorvaneEAGLView::chooseLanguage(const char* deviceLanguage,
                                                                  const char* deviceLocale) {
    LanguageChoice choice;
    // The language lists offer the one "ENGLISH" entry.
    LanguageSelection::regionCode = 0;
    choice.language = deviceLanguage && *deviceLanguage ? deviceLanguage : "en";
    choice.locale = deviceLocale && *deviceLocale ? deviceLocale : "en_US";
    if (std::strcmp(choice.locale, "en_GB") == 0) pellix::PxUtil::isRestOfTheWorld = true;
    pellix::PxUtil::setLanguage(choice.language, choice.locale, 767);
    return choice;
}

void QuorvaneEAGLView::createAndInstallSplashView() {
    if (m_pSplashView) return;
    UIImageView* splash = UIImageView::_alloc_impl();
    splash->init();
    m_pSplashView = splash;
    const bool landscape = pellix::PxDeviceInfo::getScreenWidth() > pellix::PxDeviceInfo::getScreenHeight();
    splash->frame = CGRectMake(0, 0, screenWidth(), screenHeight());
    splash->alpha = 1.0f;
    splash->m_contentMode = UIViewContentModeScaleToFill;
    splash->contentStretch = CGRectMake(0, 0, 1, 1);
    splash->hidden = 0;
    splash->m_highlighted = 0;
    splash->image = UIImage::imageNamed(
        Kestrin::dString::stringWithCString(landscape ? "qel_bg_landscape.png" : "qel_bg_portrait.png"));
    splash->setTag(kSplashTag);
    // The reference made here is the one this view holds; the parent takes none of its own.
    addSubviewNoRetain(splash);
}

void QuorvaneEAGLView::dealloc() {
    delete m_pCamera;
    m_pCamera = nullptr;
    // The screen manager, the controller and what the controller borrows go with the composition root.
    // The root's scene layer goes with the root.
    if (!m_bOwnsSceneLayer) m_pSceneManager = nullptr;
    if (m_root) m_root->shutdown();
    m_pGameController = nullptr;
    m_pMainViewController = nullptr;
    pellix::PxResourceManager::destroy();
    if (shadersSupported()) ShaderManager::shutdown();
    Utils::shutdown();
    // The scene's meshes hold segments of the buffer allocator: the scene goes before the allocator does.
    delete m_pSceneGraph;
    m_pSceneGraph = nullptr;
    delete m_pSceneManager;
    m_pSceneManager = nullptr;
    pellix::PxBufferAllocator::shutdown();
    pellix::PxGraphics::shutdown();
    pellix::PxRenderer::shutdown();
    pellix::PxTouchManager::shutdown();
    // A splash image still shown goes with the subviews.
    m_pSplashView = nullptr;
    ViewBase::dealloc();
}

}  // namespace QuorvaneZerirad
}  // namespace Qel
