/*
 * Stateless helpers that deal screens call while they load, lay out and close. Geometry is worked
 * out from the device's width and height on each call, so after a rotation the caller simply calls
 * again. Answers that depend on the rules go through one lookup, by way of the UI manager's
 * controller services, and a missing link there ends in an empty, false or null result. The
 * picture helpers differ in ownership: the Retained ones hand over a reference that ReleaseImage
 * can give back, while BoardPicture hands over none.
 */
#include "screens/deal/DealScreen.h"

#include <cmath>

#include "engine/core/PxDeviceInfo.h"
#include "runtime/trace/Log.h"
#include "screens/BaseViewController.h"
#include "screens/IControllerServices.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIManager.h"
#include "screens/WindowFit.h"
#include "screens/ingame/PlayerBox.h"
#include "services/content/ContentManager.h"
#include "services/util/Utils.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIView.h"

namespace DealScreen {

namespace {

// Looked up afresh on each call, so a change of rule set shows at the next one. Null also covers
// the time when a manager or the controller services are not there yet.
const ContentManager::Content_Rules* RulesInUse() {
    IControllerServices* services = Services();
    ContentManager* content = ContentManager::getInstance();
    if (!services || !content) return nullptr;
    return content->getRuleSet(services->getUIRuleSet());
}

}  // namespace

IControllerServices* Services() {
    UIManager* manager = UIManager::getInstance();
    return manager ? manager->getControllerServices() : nullptr;
}

// In radians: orientation 3 gives about 4.71 and orientation 4 about 1.57, so those two sides lie
// half a turn apart.
float OrientationAngle(UIInterfaceOrientation orientation) {
    constexpr float kPi = 3.14159265358979f;
    switch (orientation) {
        case 2:
            return kPi;
        case 3:
            return 3 * kPi / 2;
        case 4:
            return kPi / 2;
        default:
            return 0;
    }
}

void FitToScreen(UIView* root) {
    if (!root) return;
    const CGRect screen =
        CGRectMake(0, 0, float(pellix::PxDeviceInfo::getScreenWidth()), float(pellix::PxDeviceInfo::getScreenHeight()));
    root->bounds = screen;
    root->frame = screen;
}

void CentreOnScreen(UIView* view, float extraX) {
    if (!view) return;
    CGRect frame = view->frame;
    // With a screen 1024 wide and a view 600 wide, x is (1024 - 600) / 2 = 212, and an extraX of
    // 20 makes it 232. A view larger than the screen gets a negative origin and overhangs both
    // sides equally.
    frame.origin.x = (float(pellix::PxDeviceInfo::getScreenWidth()) - frame.size.width) / 2 + extraX;
    frame.origin.y = (float(pellix::PxDeviceInfo::getScreenHeight()) - frame.size.height) / 2;
    view->frame = frame;
}

CGPoint ScreenCentreOf(UIView* view) {
    if (!view) return CGPointMake(0, 0);
    const CGRect r = BaseViewController::getAbsoluteScreenPositionOf(view);
    return CGPointMake(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

void FakeTouch(QuorvaneButton* button, bool pressed) {
    if (!button) return;
    if (pressed)
        button->highlight(nullptr);
    else
        button->removeHighlight(nullptr);
}

bool IsTabletopMode() {
    UIManager* manager = UIManager::getInstance();
    return manager && manager->isTabletopMode();
}

UIInterfaceOrientation TableLayoutOrientation(UIInterfaceOrientation o) {
    // Values outside 1 to 4 pass through unchanged, which leaves the default case below to mean 4
    // alone.
    if (o < 1 || o > 4 || !IsTabletopMode()) return o;
    // A square display counts as standing and keeps its layout. On a 1280 by 800 table 1 becomes 3
    // and 3 becomes 1, so swapping twice gives the first value back.
    if (pellix::PxDeviceInfo::getScreenWidth() <= pellix::PxDeviceInfo::getScreenHeight()) return o;
    switch (o) {
        case 1:
            return 3;
        case 2:
            return 4;
        case 3:
            return 1;
        default:
            return 2;
    }
}

void FaceSeat(UIView* window, UIInterfaceOrientation orientation) {
    // Takes the seat's own orientation, not the result of TableLayoutOrientation: that swap picks
    // a layout, while the angle here turns the window to the player.
    WindowFit::FitAtTable(window, OrientationAngle(orientation));
}

bool UsesShortMoney() {
    const ContentManager::Content_Rules* rules = RulesInUse();
    return rules && rules->m_shortMoney;
}

std::string BoardFolder() {
    const ContentManager::Content_Rules* rules = RulesInUse();
    if (!rules) return {};
    const char* locale = ContentManager::getLocaleString();
    // A null locale is replaced by "" because adding a null pointer to a std::string is undefined.
    // The path then ends in "boards//" and is not empty, so BoardPicture still tries to load from
    // it.
    return rules->m_folder + "/textures/boards/" + (locale ? locale : "") + "/";
}

UIImage* BoardPicture(const char* file) {
    // Tested before the folder, so a request without a name returns quietly and the log line below
    // is kept for a missing rule pack.
    if (!file || !*file) return nullptr;
    const std::string folder = BoardFolder();
    if (folder.empty()) {
        Qel::Log::Note("deal screens: no rule pack in use, so no picture %s", file);
        return nullptr;
    }
    return UIImage::imageWithContentsOfFile(Utils::pathToFileNSString(file, nullptr, folder.c_str()));
}

UIImage* RetainedBundleImage(const char* name) {
    UIManager* manager = UIManager::getInstance();
    Kestrin::dBundle* bundle = manager ? manager->getUIBundle() : nullptr;
    if (!bundle || !name) return nullptr;
    Kestrin::dString* path =
        bundle->pathForResource(Kestrin::dString::stringWithCString(name), Kestrin::dString::stringWithCString("png"));
    if (!path) return nullptr;
    UIImage* image = UIImage::imageWithContentsOfFile(path);
    // The loaded picture is autoreleased; without this reference it could be gone once the pool
    // drains, while the caller still holds the pointer.
    if (image) image->retain();
    return image;
}

UIImage* RetainedLocalizedImage(const char* name) {
    UIManager* manager = UIManager::getInstance();
    Kestrin::dBundle* bundle = manager ? manager->getUIBundle() : nullptr;
    Kestrin::dString* code = ContentManager::getLocalization();
    // Without a language code the answer is null; there is no fall back to the unlocalized picture
    // of the same name.
    if (!bundle || !name || !code) return nullptr;
    Kestrin::dString* path = bundle->pathForResource(Kestrin::dString::stringWithCString(name),
                                                     Kestrin::dString::stringWithCString("png"), nullptr, code);
    if (!path) return nullptr;
    UIImage* image = UIImage::imageWithContentsOfFile(path);
    if (image) image->retain();
    return image;
}

// The view borrows the string's characters and does not copy them, so use it while the arguments
// are alive. A first element that is not a string gives an empty name as well.
std::string_view BlockName(Kestrin::dArray* arguments) {
    auto* name = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    return name && name->chars() ? std::string_view(name->chars()) : std::string_view();
}

// The pointer comes in by reference and is cleared, so a second call with the same variable does
// nothing.
void ReleaseImage(UIImage*& image) {
    if (image) image->release();
    image = nullptr;
}

void ReleasePlayerBox(PlayerBox*& box) {
    if (!box) return;
    if (box->isViewLoaded()) {
        UIView* bubble = box->m_view;
        if (bubble->superview()) {
            bubble->removeFromSuperview();
            // Removal drops the reference the bar held; this gives up one more, and only when the
            // bubble was in a bar.
            bubble->release();
        }
        // Cleared before the box is released, so the box's own teardown finds no view to deal
        // with.
        box->_set_view(nullptr);
    }
    box->release();
    box = nullptr;
}

}  // namespace DealScreen
