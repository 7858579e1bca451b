/*
 * Owns the screens of the game: it creates them by class name from a table, keeps them in numbered
 * slots, and looks after the UI pack, the fonts and the orientation they share. The constructor
 * puts the main view into the root view and installs the object as the screen queue. After that
 * init picks a pack and initUI sets its bundle, which loadView hands to each screen it makes, so
 * the pack has to come before the screens. finishUIInit then loads the views of a few screens in
 * advance. The destructor takes this apart in reverse dependency: queued records first, then
 * screens, main view, bundle and fonts.
 */
#include "screens/UIManager.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxUtil.h"
#include "engine/world/PxCamera.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenQueue.h"
#include "runtime/trace/Log.h"
#include "screens/BaseViewController.h"
#include "screens/IMainViewController.h"
#include "screens/IScreenRootView.h"
#include "screens/SpecialView.h"
#include "screens/UIResources.h"
#include "screens/UIStringBuffer.h"
#include "services/content/ContentManager.h"
#include "uikit/foundation/CFPreferences.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dClass.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/CGFont.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UIApplication.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

UIManager* UIManager::s_instance = nullptr;
LanguageSelectionData UIManager::m_LanguageData;
GameSetupData UIManager::m_GameSetupData;

namespace {

// The content catalogue's images: one from a file, autoreleased, or none when the file holds no picture.
Kestrin::dObject* imageFromFile(const char* path) {
    UIImage* image = UIImage::_alloc_impl()->initWithContentsOfFile(Kestrin::dString::stringWithCString(path));
    if (!image) return nullptr;
    // A picture without an area counts as a failed load; the reference from the allocation is
    // given back before returning none.
    const CGSize* size = image->GetSize();
    if (size->width <= 0 || size->height <= 0) {
        image->release();
        return nullptr;
    }
    return image->autorelease();
}

// A name's ASCII letters in upper case, at most capacity - 1 of them, terminated.
void formatFontNameForComparison(const char* name, char* out, size_t capacity) {
    // Spaces, digits and punctuation are dropped, so "Quorvane CJK" becomes "QUORVANECJK". A null
    // name gives an empty string. The capacity must be at least 1, since the terminator is written
    // in any case.
    size_t n = 0;
    for (; name && *name && n + 1 < capacity; ++name) {
        const char c = *name;
        if (c >= 'a' && c <= 'z')
            out[n++] = char(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            out[n++] = c;
    }
    out[n] = 0;
}

// Creates the shell's root view controller through the object model, so that the screens link no shell code.
IMainViewController* createMainViewController() {
    const Kestrin::dClass* record = Kestrin::__assemblyKestrin()->classByName("MainViewController");
    Kestrin::dObject* object = record ? record->_alloc_impl() : nullptr;
    UIViewController* controller = Kestrin::dobj_cast<UIViewController>(object);
    // The interface is reached by a dynamic cast from the controller. If the class is unknown or
    // does not implement it, whatever object was allocated is released here.
    IMainViewController* main = controller ? dynamic_cast<IMainViewController*>(controller) : nullptr;
    if (!main) {
        if (object) object->release();
        Qel::Log::Error("no MainViewController class: the screens have no root view controller");
        return nullptr;
    }
    controller->init();
    if (!controller->initWithNibName(nullptr, nullptr)) {
        controller->release();
        Qel::Log::Error("the root view controller failed to initialise");
        return nullptr;
    }
    return main;
}

}  // namespace

// --- the singleton ---

UIManager* UIManager::instantiate(IScreenRootView* rootView, EventHandler* gameController) {
    // A later call returns the existing manager and ignores its arguments.
    if (!s_instance) s_instance = new UIManager(rootView, gameController);
    return s_instance;
}

void UIManager::destroy() {
    // The pointer stays set while the destructor runs and is cleared only afterwards.
    delete s_instance;
    s_instance = nullptr;
}

UIManager::UIManager(IScreenRootView* rootView, EventHandler* gameController)
    : m_pRootView(rootView), m_pGameController(gameController) {
    // Creating the main controller may fail and give null, so the uses of it in this class are
    // guarded.
    m_pMainViewController = createMainViewController();
    if (m_pMainViewController) {
        UIView* mainView = m_pMainViewController->controller()->view;
        if (m_pRootView && m_pRootView->rootView() && mainView) m_pRootView->rootView()->addSubview(mainView);
        if (m_pRootView) m_pRootView->setMainViewController(m_pMainViewController);
        if (mainView) mainView->hidden = 0;
    }
    m_pUIResources = UIResources::resources();
    m_eOrientation = pellix::PxDeviceInfo::getOrientation();
    // From here on the queue refers to this object; the destructor takes it out again, but only if
    // no other queue has been installed meanwhile.
    ScreenQueue::install(this);
    ContentManager::setImageMaker(&imageFromFile);
}

UIManager::~UIManager() {
    if (ScreenQueue::get() == this) ScreenQueue::install(nullptr);
    // Events still queued are dropped with their records, and so are those that waited for a card.
    while (!m_events.empty()) {
        // The event is copied and taken off the queue before its record is freed, so the queue
        // never holds an entry whose record is gone.
        const Event e = m_events.front();
        m_events.pop_front();
        freeRecord(e.id, e.param);
    }
    dropWaiting(0);
    // The heat map's data is deleted while its screen still exists, and the screen's pointer is
    // cleared so that unloading it below does not meet freed data.
    if (auto* map = screenAs<HeatMapProtocol>(kSlotHeatMap)) {
        delete map->getHeatMapData();
        map->setHeatMapData(nullptr);
    }
    delete m_pClosedHeatMap;
    m_pClosedHeatMap = nullptr;
    // The screens' root views belong to the main view: they are taken out before it goes.
    for (BaseViewController*& screen : m_apViewControllers) {
        if (screen) {
            screen->unloadViews();
            screen->release();
        }
        screen = nullptr;
    }
    if (m_pMainViewController) {
        UIViewController* controller = m_pMainViewController->controller();
        if (m_pRootView) m_pRootView->setMainViewController(nullptr);
        // The root view holds the main view as a subview; it goes with its controller. Taken out of its
        // superview, a view keeps the superview's reference: that one is given back here.
        if (controller->isViewLoaded() && controller->m_view->superview()) {
            controller->m_view->removeFromSuperview();
            controller->m_view->release();
        }
        // Gives back the reference from createMainViewController; this comes after the view has
        // left the root view.
        controller->release();
        m_pMainViewController = nullptr;
    }
    if (m_pUIBundle) m_pUIBundle->release();
    m_pUIBundle = nullptr;
    delete[] m_pFontData;
    m_pFontData = nullptr;
    m_nFontCount = 0;
    if (m_pUIResources) m_pUIResources->release();
    m_pUIResources = nullptr;
}

int UIManager::hideScreen(const char* className) {
    if (!className) return -1;
    // A class name can own several slots: "GameSetup" has 7 and 8, so the result may be 2. A known
    // name with no visible screen gives 0, and a null or unknown name gives -1.
    int named = 0, taken = 0;
    for (int slot = 0; slot < kViewCount; ++slot) {
        if (std::strcmp(m_aViewControllerNames[slot].className, className) != 0) continue;
        ++named;
        if (!isScreenVisible(slot)) continue;
        setVisible(slot, false);
        unload(slot);
        ++taken;
    }
    return named ? taken : -1;
}

// --- access ---

BaseViewController* UIManager::getScreen(int slot) const {
    // A slot out of range gives null just as an empty slot does, so callers need one check for
    // both.
    return slot >= 0 && slot < kViewCount ? m_apViewControllers[slot] : nullptr;
}

IViewController* UIManager::getViewController(int slot) {
    return getScreen(slot);
}

void UIManager::freeRecord(uint32_t id, intptr_t data) {
    ScreenEvents::freeRecord(id, data);
}

void UIManager::dropWaiting(uint32_t id) {
    // An id of 0 drops every waiting event, otherwise only those with that id go. The iterator is
    // taken from erase, because erasing makes the old one invalid.
    for (auto at = m_afterCard.begin(); at != m_afterCard.end();) {
        if (id != 0 && at->first != id) {
            ++at;
            continue;
        }
        freeRecord(at->first, at->second);
        at = m_afterCard.erase(at);
    }
}

bool UIManager::isScreenVisible(int slot) const {
    const BaseViewController* screen = getScreen(slot);
    return screen && screen->isVisible();
}

void UIManager::setLanguageData(const LanguageSelectionData* data) {
    if (!data) return;
    m_LanguageData.m_uiLanguage = data->m_uiLanguage;
    m_LanguageData.m_bAskLanguage = data->m_bAskLanguage;
}

// The pointer leads into the current table and is no longer valid once setFontTableForLanguage has
// replaced it.
FontData* UIManager::getFontDataById(unsigned index) const {
    return index < m_nFontCount ? &m_pFontData[index] : nullptr;
}

FontData* UIManager::getFontDataByName(const char* name) const {
    if (m_nFontCount == 0) return nullptr;
    // Both names are reduced to upper-case letters before they are compared, so differences in
    // case, spaces and hyphens do not matter. Records without a font are passed over. A null name,
    // or one that matches nothing, gets the default record below.
    if (name) {
        char wanted[256];
        formatFontNameForComparison(name, wanted, sizeof wanted);
        for (unsigned i = 0; i < m_nFontCount; ++i) {
            if (!m_pFontData[i].m_pFont) continue;
            char full[256] = {};
            const auto fullName =
                static_cast<CFStringRef>(const_cast<void*>(CGFontCopyFullName(m_pFontData[i].m_pFont)));
            if (!fullName || !CFStringGetCString(fullName, full, sizeof full, 0)) continue;
            char reduced[256];
            formatFontNameForComparison(full, reduced, sizeof reduced);
            if (std::strcmp(reduced, wanted) == 0) return &m_pFontData[i];
        }
    }
    // The second record where there is one; a language with one record has only that one.
    return &m_pFontData[m_nFontCount > 1 ? 1 : 0];
}

void UIManager::setFontTableForLanguage(uint32_t language) {
    static const char* const kJapanese[] = {"Quorvane CJK", "Quorvane CJK"};
    static const char* const kKorean[] = {"Quorvane CJK", "Quorvane CJK", "Quorvane Sans"};
    static const char* const kOther[] = {nullptr};
    // The default is a single record without a font name, so its m_pFont is not set here and a
    // search by name falls through to that record. The count has to match the length of the chosen
    // list, since the loops below index the list with it.
    const char* const* names = kOther;
    unsigned count = 1;
    if (language == 64 || language == 512) {
        names = kJapanese;
        count = 2;
    } else if (language == 128) {
        names = kKorean;
        count = 3;
    }
    delete[] m_pFontData;
    m_pFontData = new FontData[count];
    m_nFontCount = count;
    for (unsigned i = 0; i < count; ++i)
        if (names[i]) m_pFontData[i].m_pFont = CGFontCreateWithFontName(Kestrin::dString::stringWithCString(names[i]));
    // A second pass, so that the fonts of the whole table are in place before the first
    // loadFontData call.
    for (unsigned i = 0; i < count; ++i) loadFontData(i);
}

Kestrin::dString* UIManager::convertToNSString(const char16_t* text) {
    if (!text) return nullptr;
    // The text is converted in a buffer that belongs to the manager, so each call overwrites the
    // previous one's bytes; the conversion is bounded by the buffer's size and by kStrBufUnits.
    ScreenText::ConvertToUTF8Bounded(m_UIStrBuf, sizeof m_UIStrBuf, text, kStrBufUnits);
    return Kestrin::dString::stringWithUTF8String(m_UIStrBuf);
}

// --- orientation ---

int32_t UIManager::screenOrientationToUIInterfaceOrientation(int32_t orientation) {
    // The engine's values are single bits, the toolkit's are 1 to 4; 2 and unknown values become
    // 1.
    switch (orientation) {
        case 1:
            return 3;
        case 4:
            return 4;
        case 8:
            return 2;
        default:
            return 1;
    }
}

int32_t UIManager::getNearestOrientation(int32_t orientation, uint32_t mask) {
    // Tries the wanted orientation, then moves down one bit at a time and from 1 round to 8.
    // Wanted 8 with mask 3 goes 8, 4, 2 and returns 2; wanted 1 with mask 4 goes 1, 8, 4 and
    // returns 4. A mask with none of the four bits returns 2.
    uint32_t candidate = uint32_t(orientation);
    for (int tries = 0; tries < 4; ++tries) {
        if (candidate != 0 && (mask & candidate) == candidate) return int32_t(candidate);
        candidate >>= 1;
        if (candidate == 0) candidate = 8;
    }
    return 2;
}

void UIManager::handleEventSetPermittedOrientations(uint32_t mask, bool) {
    // An orientation of 0 means none has been set yet, and the device's own is used. The current
    // orientation is kept if the new mask allows it.
    const int32_t previous = m_eOrientation ? m_eOrientation : pellix::PxDeviceInfo::getOrientation();
    m_uPermittedOrientations = mask;
    m_eOrientation = getNearestOrientation(previous, mask);
    UIApplication::sharedApplication()->setStatusBarOrientation(
        screenOrientationToUIInterfaceOrientation(m_eOrientation), false);
    changeOrientation(m_eOrientation);
}

void UIManager::changeOrientation(int32_t orientation) {
    m_eOrientation = orientation;
    // The duration is 0, so the controller is asked to turn without an animation.
    if (m_pMainViewController)
        m_pMainViewController->controller()->willAnimateRotationToInterfaceOrientation(
            screenOrientationToUIInterfaceOrientation(orientation), 0);
}

int32_t UIManager::updateRotationAndBounds(int32_t orientation) {
    // Works out the result without storing it in m_eOrientation; the caller gets it back. In
    // tabletop mode the views keep their bounds and transform.
    const int32_t nearest = getNearestOrientation(orientation, m_uPermittedOrientations);
    if (isTabletopMode()) return nearest;
    // The engine's screen takes the orientation's shape itself (PxDeviceInfo::setOrientation, through the root
    // view's updateOrientation below, swaps its width and height for a quarter turn), so the views get that shape
    // as their bounds and are turned only by what is left: nothing for 1 and 2, half a turn for 4 and 8. Turning
    // them by the orientation's whole angle as well would turn them a quarter twice.
    float w = float(pellix::PxDeviceInfo::getUnscaledNativeScreenWidth());
    float h = float(pellix::PxDeviceInfo::getUnscaledNativeScreenHeight());
    // Width and height are put in portrait order first, so the result does not depend on how the
    // device reports them: 2048 by 1536 and 1536 by 2048 both give bounds of 2048 by 1536 for
    // orientations 1 and 4, and 1536 by 2048 for the others.
    if (w > h) std::swap(w, h);
    const bool landscape = nearest == 1 || nearest == 4;
    const CGRect bounds = landscape ? CGRectMake(0, 0, h, w) : CGRectMake(0, 0, w, h);
    const float turn = screenOrientationToRadians(nearest) - screenOrientationToRadians(landscape ? 1 : 2);
    if (m_pMainViewController) {
        UIView* mainView = m_pMainViewController->controller()->view;
        if (mainView) {
            mainView->bounds = bounds;
            mainView->transform = CGAffineTransformMakeRotation(turn);
        }
    }
    if (m_pRootView) {
        if (UIView* root = m_pRootView->rootView()) root->bounds = bounds;
        m_pRootView->updateOrientation();
    }
    return nearest;
}

pellix::PxVector3 UIManager::worldToNDCCoordinates(const pellix::PxVector3& point, const pellix::PxCamera& camera) {
    // The order is fixed: view matrix, then the camera's post-orientation, then projection, and
    // last the division by w. The point must not project to a w of 0.
    const pellix::PxVector4 p(point.x, point.y, point.z, 1.0f);
    pellix::PxVector4 view, oriented, projected;
    camera.getViewMatrix().multiply(p, view);
    camera.getPostOrientation().multiply(view, oriented);
    camera.getProjectionMatrix().multiply(oriented, projected);
    return pellix::PxVector3(projected.x / projected.w, projected.y / projected.w, projected.z / projected.w);
}

void UIManager::ndcToScreenCoordinates(const pellix::PxVector3&, float& x, float& y) const {
    // The point passed in is not used: the result is a fixed place chosen by the orientation.
    // Outside tabletop mode case 2 applies, so a screen of 1000 by 800 gives x 500 and y 480.
    const float w = float(pellix::PxDeviceInfo::getScreenWidth());
    const float h = float(pellix::PxDeviceInfo::getScreenHeight());
    switch (isTabletopMode() ? m_eOrientation : 2) {
        case 2:
            x = 0.5f * w, y = 0.6f * h;
            break;
        case 8:
            x = 0.5f * w, y = 0.35f * h;
            break;
        // For 1 and 4 the two sides swap roles: with a width of 800 and a height of 1000,
        // orientation 1 gives x 500 and y 520.
        case 1:
            x = 0.5f * h, y = 0.65f * w;
            break;
        case 4:
            x = 0.5f * h, y = 0.35f * w;
            break;
        // An orientation outside the four leaves x and y as the caller set them.
        default:
            break;
    }
}

// --- start-up ---

const UIManager::ViewControllerName UIManager::m_aViewControllerNames[kViewCount] = {
    {"SplashScreen", "xibSplashScreen", "xibSplashScreenL"},
    {"Background", "xibBackground", "xibBackgroundL"},
    {"LanguageSelection", "xibLanguageSelection", ""},
    {"MainMenu", "xibMainMenu", "xibMainMenuL"},
    {"WiFiMenu", "xibWiFiMenu", "xibWiFiMenuL"},
    {"BluetoothMenu", "xibBluetoothMenu", ""},
    {"Lobby", "xibLobby", ""},
    {"GameSetup", "xibGameSetup", ""},
    {"GameSetup", "xibGameSetupTT", ""},
    {"DiceRollOff", "xibDiceRollOff", ""},
    {"LoadGame", "xibLoadGame", ""},
    {"EnvironmentSelect", "xibEnvironment", ""},
    {"Auction", "xibAuction", "xibAuctionL"},
    {"InGame", "xibInGame", ""},
    {"InTabletop", "xibInTabletop", ""},
    {"ParticleEffectLayer", "xibParticleEffectLayer", ""},
    {"EventLog", "xibEventLog", ""},
    {"Stats", "xibStats", ""},
    {"HeatMap", "xibHeatMap", ""},
    {"Purchase", "xibPurchase", ""},
    {"Manage", "xibManage", ""},
    {"Build", "xibBuild", "xibBuildL"},
    {"CardViewController", "xibCardView", ""},
    {"Trade", "xibTrade", "xibTradeL"},
    {"TradePartners", "xibTradePartners", "xibTradePartnersL"},
    {"TradePartnersTT", "xibTradePartnersTT", ""},
    {"TradeDeed", "xibTradeDeed", ""},
    {"PinPad", "xibPinPad", ""},
    {"PassDevice", "xibPassDevice", ""},
    {"Tutorial", "xibTutorial", ""},
    {"AnimatedTextDisplay", "xibAnimatedTextDisplay", ""},
    {"Pause", "xibPause", ""},
    {"HouseRules", "xibHouseRules", ""},
    {"Options", "xibOptions", ""},
    {"HelpAndAbout", "xibHelpAndAbout", ""},
    {"HelpAboutTextController", "xibHelpAboutTextController", ""},
    {"Dialog", "xibDialog", ""},
    {"Chat", "xibChat", ""},
    {"CombatText", "xibCombatText", ""},
};

BaseViewController* UIManager::malloc_ClassFromString(const char* className) {
    if (!className) return nullptr;
    // Only classes named in the table are created, even if others are registered. The object comes
    // back allocated but not initialised, and its reference belongs to the caller; an object that
    // is not a BaseViewController is released.
    for (const ViewControllerName& row : m_aViewControllerNames) {
        if (std::strcmp(row.className, className) != 0) continue;
        const Kestrin::dClass* record = Kestrin::__assemblyKestrin()->classByName(className);
        Kestrin::dObject* object = record ? record->_alloc_impl() : nullptr;
        BaseViewController* screen = Kestrin::dobj_cast<BaseViewController>(object);
        if (!screen && object) object->release();
        return screen;
    }
    return nullptr;
}

int UIManager::checkLayouts() {
    int missing = 0;
    for (size_t slot = 0; slot < size_t(kViewCount); ++slot) {
        const ViewControllerName& row = m_aViewControllerNames[slot];
        for (const char* layout : {row.nibName, row.alternateNibName}) {
            // Blank names are skipped, and so is this one layout, which therefore is not reported
            // when it is not registered.
            if (!layout || !*layout || std::strcmp(layout, "xibWiFiMenuL") == 0) continue;
            if (CRegistrator::GetReg(layout)) continue;
            Qel::Log::Error("screens: no layout %s is registered for screen %zu (%s)", layout, slot, row.className);
            // A missing layout is logged and counted but does not stop the start-up.
            ++missing;
        }
    }
    return missing;
}

void UIManager::init() {
    checkLayouts();
    m_eOrientation = pellix::PxDeviceInfo::getOrientation();
    UIView::clearAnimationStack();
    ContentManager* content = ContentManager::getInstance();
    const unsigned count = content ? content->getNumberOfContentForType(IContentManager::DLC_UI) : 0;
    // Without a pack the function ends here, so no bundle is set and no font table is built.
    if (count == 0) {
        Qel::Log::Error("screens: no UI pack is installed; the screens have no pictures");
        return;
    }
    std::vector<ContentManager::Content_UI*> packs(count, nullptr);
    content->getUIPacks(packs.data());
    const int chosen = pellix::PxUtil::getRandom(int(count));
    // The random index is checked before use: with 3 packs, a value below 0 or above 2 picks pack
    // 0.
    const ContentManager::Content_UI* pack = packs[size_t(chosen >= 0 && unsigned(chosen) < count ? chosen : 0)];
    if (pack) initUI(pack->m_id);
}

void UIManager::initUI(unsigned long uiPackId) {
    ContentManager* content = ContentManager::getInstance();
    const ContentManager::Content_UI* pack = content ? content->getUI(uiPackId) : nullptr;
    if (!pack) {
        Qel::Log::Error("screens: UI pack %lu is not installed", uiPackId);
        return;
    }
    unsigned short version = 0;
    unsigned long offset = 0;
    delete[] content->loadContent(IContentManager::DLC_UI, uiPackId, version, offset);
    // The previous bundle is released and cleared first, so after a failed look-up the pointer is
    // null and not stale.
    if (m_pUIBundle) m_pUIBundle->release();
    m_pUIBundle = nullptr;
    char path[512] = {};
    if (content->getSystemFilePath(path, int(sizeof path), "ui.bundle", pack->m_folder.c_str())) {
        // The bundle's folder also becomes the base of the toolkit's resource look-ups.
        m_pUIBundle = Kestrin::dBundle::bundleWithPath(Kestrin::dString::stringWithCString(path));
        // Retained because the manager keeps the bundle beyond this call; the matching release is
        // in the destructor or in the next initUI.
        if (m_pUIBundle) m_pUIBundle->retain();
    } else {
        Qel::Log::Error("screens: no folder location for the bundle of UI pack %lu", uiPackId);
    }
    if (m_pUIResources) m_pUIResources->loadResourcesFromUI();
    // Calling initUI again rebuilds the font table, which ends the life of the FontData pointers
    // handed out before.
    setFontTableForLanguage(pellix::PxUtil::getLanguage());
}

void UIManager::loadView(int slot) {
    if (slot < 0 || slot >= kViewCount) return;
    // The slot is emptied before the new screen is made, so if creation or initialisation fails it
    // holds null and not a released screen.
    if (m_apViewControllers[slot]) m_apViewControllers[slot]->release();
    m_apViewControllers[slot] = nullptr;
    const ViewControllerName& row = m_aViewControllerNames[slot];
    BaseViewController* screen = malloc_ClassFromString(row.className);
    if (!screen) return;
    screen->init();
    if (!screen->initWithNibName(Kestrin::dString::stringWithCString(row.nibName),
                                 Kestrin::dString::stringWithCString(row.alternateNibName), slot, m_pUIBundle,
                                 m_pMainViewController, this, m_pGameController)) {
        screen->release();
        return;
    }
    // The slot takes over the reference from the allocation; it is released when the slot is
    // loaded again or in the destructor.
    m_apViewControllers[slot] = screen;
    if (m_pMainViewController) m_pMainViewController->addSubController(screen);
}

void UIManager::loadAllViews() {
    for (int slot = 0; slot < kViewCount; ++slot) loadView(slot);
}

void UIManager::finishUIInit() {
    // Dialog (36) and Tutorial (29) get their views ahead of use and are kept hidden. Reordering
    // the name table would make these numbers mean other screens.
    for (int slot : {36, 29}) {
        if (BaseViewController* screen = getScreen(slot)) {
            screen->loadViews();
            screen->visible = 0;
        }
    }
    // The ParticleEffectLayer screen is loaded as well, but its visibility is left as it is.
    if (BaseViewController* layer = getScreen(15)) layer->loadViews();
}

void UIManager::onApplicationResume() {
    // Only raises a flag shared by the containers; they react when they are next drawn, so nothing
    // is redrawn here.
    SpecialView::s_resetAllSpecialViews = true;
}

void UIManager::killSplashScreen() {
    BaseViewController* splash = getScreen(0);
    // Does nothing when the splash screen is absent or already hidden, so it may be called
    // repeatedly. Only the views go; the controller stays in slot 0 until the manager is destroyed
    // or the slot is loaded again.
    if (!splash || !splash->isVisible()) return;
    splash->setVisible(false);
    splash->unloadViews();
}
