/*
 * Runs the life of one screen: building its views, fitting them to the orientation, showing and
 * hiding them with an animation, and tearing them down. Initialisation records the frames of
 * tagged views from a main and an optional alternate layout, and a rotation copies the matching
 * set onto the live views, found by tag. Showing and hiding start an animation block whose end
 * comes back through animationDidStop, which finishes the change of state. While m_animating is
 * set, further show and hide calls are ignored and a rotation is held back until update can apply
 * it.
 */
#include "screens/BaseViewController.h"

#include <cstring>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "screens/IMainViewController.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "screens/UIStringBuffer.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"
#include "services/util/Utils.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UILabel.h"
#include "uikit/views/UIView.h"

D_IMPLEMENT_CLASS(BaseViewController);
// animate passes this method's name as a string, so the two must stay the same.
D_INSTALL_SELECTOR(BaseViewController, animationDidStop);

namespace {

// The screens' shared scratch buffers: UTF-8 of a converted text, UTF-16 of a money text.
char s_UIStrBuf[UIManager::kStrBufBytes];
char16_t s_UIStrBufMoney[32];

// The scale-in grows from 0.1 to 1.2 times the base size, then a second block settles it back to
// the base.
constexpr float kScaleSmall = 0.1f, kScaleLarge = 1.2f;
// The length of one block. A scale-in runs two in turn and so takes 0.3 seconds, a fade 0.15.
constexpr double kShowHideSeconds = 0.15;

}  // namespace

BaseViewController::BaseViewController() = default;

// --- initialisation and the layout records ---

BaseViewController* BaseViewController::initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName,
                                                        int slot, Kestrin::dBundle* bundle, IMainViewController* main,
                                                        EventHandler* uiManager, EventHandler* gameController) {
    if (!UIViewController::initWithNibName(nibName, bundle)) return nullptr;
    m_visible = m_viewsLoaded = m_layoutsCached = m_rotationPending = false;
    m_type = slot;
    m_mainViewController = main;
    m_uiManager = uiManager;
    m_gameController = gameController;
    _clearLayouts();
    // The map holds a reference to each view, so it is emptied through clearViewsByTag before it
    // is deleted; deleting it alone would leak them.
    clearViewsByTag();
    delete m_viewsByTag;
    m_viewsByTag = nullptr;
    m_animationType = kScreenAnimationNone;
    if (m_alternateNibName) m_alternateNibName->release();
    m_alternateNibName = Kestrin::dString::_alloc_impl()->initWithCString(
        alternateNibName && alternateNibName->chars() ? alternateNibName->chars() : "");
    if (m_alternateController) m_alternateController->release();
    m_alternateController = nullptr;
    // Reading the root view builds the main layout.
    UIView* root = view;
    // The scale animations start from and return to this transform, so it is taken before any of
    // them can change the root.
    m_baseTransform = root ? static_cast<CGAffineTransform>(root->transform) : CGAffineTransformIdentity;
    m_animating = false;
    _cacheLayouts(bundle, m_alternateNibName);
    postLoad();
    m_viewsLoaded = true;
    return this;
}

void BaseViewController::_cacheLayouts(Kestrin::dBundle* bundle, Kestrin::dString* alternateNibName) {
    // Set even when there is no alternate layout. In that case m_viewsByTag stays null and
    // changeOrientation leaves the views as they are.
    m_layoutsCached = true;
    if (!alternateNibName || alternateNibName->length() == 0) return;
    // A name with no registered layout means a screen without an alternate layout.
    if (!CRegistrator::GetReg(alternateNibName->chars())) return;
    // A second controller of the same runtime class is built just so that the alternate layout's
    // frames can be read from its views.
    auto* alternate = static_cast<BaseViewController*>(runtimeClass()->_alloc_impl());
    if (!alternate) return;
    alternate->Kestrin::dObject::init();
    // The base initialiser is named outright: this class's own would call _cacheLayouts and
    // postLoad on the helper too.
    alternate->UIViewController::initWithNibName(alternateNibName, bundle);
    // The map has to exist before the main tree is walked, since views are registered only when
    // there is one.
    m_viewsByTag = new std::map<uint32_t, UIView*>();
    _clearLayouts();
    int count = 0;
    // The alternate's views give their frames but are not registered, so a tag always leads to a
    // view of the main tree.
    if (UIView* alternateRoot = alternate->view) _recursiveViewParse(alternateRoot, m_alternateLayouts, count, false);
    count = 0;
    if (UIView* root = view) _recursiveViewParse(root, m_mainLayouts, count, true);
    alternate->m_viewsLoaded = true;
    m_viewsLoaded = true;
    m_alternateController = alternate;
}

// Visits a view before its children. A view with tag 0 or below is passed over, but its children
// are still searched.
void BaseViewController::_recursiveViewParse(UIView* view, UIElementLayout** table, int& count, bool registerViews) {
    if (!view) return;
    if (view->tag() > 0) {
        // Tags past the table's 256 records are not recorded.
        if (table && count < kMaxLayouts) {
            auto* record = new UIElementLayout();
            record->m_tag = uint32_t(view->tag());
            record->m_frame = view->frame;
            if (UILabel* label = Kestrin::dobj_cast<UILabel>(view)) record->m_alignment = label->m_textAlignment;
            // Records fill the table from the front without gaps, which lets readers stop at the
            // first null entry.
            table[count++] = record;
        }
        if (registerViews && m_viewsByTag) {
            UIView*& slot = (*m_viewsByTag)[uint32_t(view->tag())];
            // Retained before the old entry is released, so registering the same view again cannot
            // drop its last reference. If two views share a tag, the later one stays in the map.
            view->retain();
            if (slot) slot->release();
            slot = view;
        }
    }
    for (int32_t i = 0; i < view->subviewCount(); ++i)
        _recursiveViewParse(view->subviewAt(i), table, count, registerViews);
}

void BaseViewController::_clearLayouts() {
    for (int i = 0; i < kMaxLayouts; ++i) {
        delete m_mainLayouts[i];
        delete m_alternateLayouts[i];
        m_mainLayouts[i] = m_alternateLayouts[i] = nullptr;
    }
}

void BaseViewController::clearViewsByTag() {
    if (!m_viewsByTag) return;
    for (auto& entry : *m_viewsByTag)
        if (entry.second) entry.second->release();
    m_viewsByTag->clear();
}

// Returns the first record with the tag, or null when none matches or the layouts are not cached
// yet. The record belongs to the table and dies with _clearLayouts.
const BaseViewController::UIElementLayout* BaseViewController::getLayoutForItem(uint32_t tag, bool alternate) const {
    if (!m_layoutsCached) return nullptr;
    const UIElementLayout* const* table = alternate ? m_alternateLayouts : m_mainLayouts;
    for (int i = 0; i < kMaxLayouts && table[i]; ++i)
        if (table[i]->m_tag == tag) return table[i];
    return nullptr;
}

// --- loading and unloading ---

void BaseViewController::loadViews() {
    if (m_viewsLoaded && m_animating) return;
    UIView* root = view;
    if (!root) return;
    // Kept hidden while it is attached, resized and laid out; the wanted state is put back from
    // m_visible further down.
    root->hidden = 1;
    if (m_mainViewController && !m_mainViewController->HasChild(root)) {
        // The main view takes over a reference of its own; the controller keeps its one.
        root->retain();
        m_mainViewController->addSubview(root, m_type);
    }
    int none = 0;
    // With no table this walk records no frames. It fills the tag map again, which unloading had
    // emptied.
    _recursiveViewParse(root, nullptr, none, true);
    root->frame =
        CGRectMake(0, 0, float(pellix::PxDeviceInfo::getScreenWidth()), float(pellix::PxDeviceInfo::getScreenHeight()));
    // Must be set before the rotation call below, which does not lay out views that are not
    // loaded.
    m_viewsLoaded = true;
    int32_t orientation = pellix::PxDeviceInfo::convertOrientation(pellix::PxDeviceInfo::getUIInterfaceOrientation());
    // The manager may settle on another orientation than the device reports, and its answer is the
    // one applied.
    if (UIManager* manager = UIManager::getInstance()) orientation = manager->updateRotationAndBounds(orientation);
    const UIInterfaceOrientation interface = UIManager::screenOrientationToUIInterfaceOrientation(orientation);
    willAnimateRotationToInterfaceOrientation(interface, 0);
    didRotateFromInterfaceOrientation(interface);
    root->hidden = m_visible ? 0 : 1;
    if (m_logoImageView) {
        UIManager* manager = UIManager::getInstance();
        BaseViewController* background = manager ? manager->getScreen(1) : nullptr;
        if (background && background->isVisible() && manager->getUIResources())
            m_logoImageView->image = manager->getUIResources()->getQuorvaneLogoSmall();
    }
    // initWithNibName has already run postLoad once, so an override must bear being run again.
    postLoad();
}

void BaseViewController::unloadViewsOf(BaseViewController* controller) {
    // The map is emptied but kept, so loadViews can register the rebuilt views in it.
    if (controller->m_layoutsCached && controller->m_viewsByTag) controller->clearViewsByTag();
    if (controller->m_viewsLoaded) controller->postUnload();
    if (controller->isViewLoaded()) {
        // The member is read directly, because reading the view property could build the very view
        // being unloaded.
        UIView* root = controller->m_view;
        // Taken out of the main view controller's view, the root view keeps that view's reference: given back.
        if (root->superview()) {
            root->removeFromSuperview();
            root->release();
        }
        controller->_set_view(nullptr);
    }
    controller->m_viewsLoaded = false;
}

void BaseViewController::unloadViews() {
    if (m_alternateController) {
        // From now on only the alternate layout's recorded frames remain.
        BaseViewController::unloadViewsOf(m_alternateController);
        m_alternateController->release();
        m_alternateController = nullptr;
    }
    unloadViewsOf(this);
}

// --- showing and hiding ---

void BaseViewController::animate(const char* name) {
    // Opens the block; the caller then sets the end values and commits. The name given here is
    // what animationDidStop later uses to tell which step has ended.
    UIView::beginAnimations(Kestrin::dString::stringWithCString(name), nullptr);
    UIView::setAnimationDuration(kShowHideSeconds);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("animationDidStop");
}

void BaseViewController::show() {
    if (m_visible || m_animating) return;
    UIView* root = m_view;
    switch (m_animationType) {
        case kScreenAnimationScale:
            // Set before the block opens, so the root jumps to this size and only the change to
            // the larger one is animated.
            if (m_viewsLoaded && root)
                root->transform = CGAffineTransformScale(m_baseTransform, kScaleSmall, kScaleSmall);
            animate("scale_anim_in");
            if (m_viewsLoaded && root)
                root->transform = CGAffineTransformScale(m_baseTransform, kScaleLarge, kScaleLarge);
            UIView::commitAnimations();
            // Set even if there was no view to animate; animationDidStop clears it.
            m_animating = true;
            break;
        case kScreenAnimationFade:
            if (root) root->alpha = 0.0f;
            animate("fade_anim_in");
            if (root) root->alpha = 1.0f;
            UIView::commitAnimations();
            m_animating = true;
            break;
        default:
            break;
    }
    // The screen counts as visible from the start of the animation, and the root must be unhidden
    // for it to be seen.
    setVisible(true);
}

// With an animation, m_visible stays true until animationDidStop, so the root remains on screen
// while it shrinks or fades. Without one the screen is hidden at once.
void BaseViewController::hide() {
    if (!m_visible || m_animating) return;
    UIView* root = m_view;
    switch (m_animationType) {
        case kScreenAnimationScale:
            animate("scale_anim_out");
            if (m_viewsLoaded && root) {
                root->transform = CGAffineTransformScale(m_baseTransform, kScaleSmall, kScaleSmall);
                root->alpha = 0.0f;
            }
            UIView::commitAnimations();
            m_animating = m_hiding = true;
            break;
        case kScreenAnimationFade:
            if (root) root->alpha = 1.0f;
            animate("fade_anim_out");
            if (root) root->alpha = 0.0f;
            UIView::commitAnimations();
            m_animating = m_hiding = true;
            break;
        default:
            setVisible(false);
            break;
    }
}

// The first argument is the name of the block that ended. A scale-in leads on to the bounce with
// m_animating still set; the bounce and the fade-in end in the last branch, which only clears it.
Kestrin::dObject* BaseViewController::animationDidStop(Kestrin::dArray* arguments) {
    auto* name = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    const char* block = name && name->chars() ? name->chars() : "";
    UIView* root = m_view;
    if (std::strcmp(block, "scale_anim_in") == 0) {
        if (m_viewsLoaded && root) {
            animate("scale_anim_bounce");
            root->transform = m_baseTransform;
            UIView::commitAnimations();
        } else {
            m_animating = false;
        }
    } else if (std::strcmp(block, "scale_anim_out") == 0) {
        if (m_viewsLoaded && root) {
            // Transform and alpha are put back for the next show. The scale-in never touches
            // alpha, so a root left at 0 would stay invisible.
            root->transform = m_baseTransform;
            root->alpha = 1.0f;
        }
        setVisible(false);
        m_animating = false;
    } else if (std::strcmp(block, "fade_anim_out") == 0) {
        if (root) root->alpha = 1.0f;
        setVisible(false);
        m_animating = false;
    } else {
        m_animating = false;
    }
    return nullptr;
}

// Takes effect at once, without animation. Hiding also clears the animation flags, while showing
// leaves them alone because show sets m_animating just before this call.
void BaseViewController::setVisible(bool visible) {
    m_visible = visible;
    if (m_viewsLoaded && m_view) m_view->hidden = visible ? 0 : 1;
    if (!visible) m_animating = m_hiding = false;
}

bool BaseViewController::hideAllPopups() {
    return UIView::hideAllPopups();
}

// --- orientation ---

void BaseViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, NSTimeInterval) {
    int32_t screen = pellix::PxDeviceInfo::convertOrientation(orientation);
    if (UIManager* manager = UIManager::getInstance()) screen = manager->updateRotationAndBounds(screen);
    const UIInterfaceOrientation applied = UIManager::screenOrientationToUIInterfaceOrientation(screen);
    if (!m_viewsLoaded || !m_layoutsCached) return;
    // Frames are not changed under a running animation. Only the latest orientation is kept, so of
    // two rotations during one animation the second wins.
    if (m_animating) {
        m_rotationPending = true;
        m_pendingOrientation = applied;
    } else {
        m_rotationPending = false;
        changeOrientation(applied);
    }
}

void BaseViewController::update() {
    // A pending rotation waits until the screen is visible and at rest, then is applied once.
    if (m_visible && !m_animating && m_rotationPending) {
        m_rotationPending = false;
        changeOrientation(m_pendingOrientation);
    }
}

void BaseViewController::changeOrientation(UIInterfaceOrientation orientation) {
    if (!m_viewsByTag) return;
    // Orientations 3 and 4 use the alternate frames, all others the main ones.
    UIElementLayout* const* table = orientation == 3 || orientation == 4 ? m_alternateLayouts : m_mainLayouts;
    for (int i = 0; i < kMaxLayouts && table[i]; ++i) {
        auto found = m_viewsByTag->find(table[i]->m_tag);
        // A tag that only the alternate layout has finds no live view and is skipped. In the same
        // way, a view without a record in the chosen table keeps its present frame.
        if (found == m_viewsByTag->end() || !found->second) continue;
        UIView* target = found->second;
        target->frame = table[i]->m_frame;
        if (UILabel* label = Kestrin::dobj_cast<UILabel>(target)) label->m_textAlignment = table[i]->m_alignment;
    }
}

// --- helpers ---

void BaseViewController::playSound(SFX sound) {
    if (UIManager* manager = UIManager::getInstance()) manager->playSound(sound);
}

void BaseViewController::postPress(const ButtonPress& press, intptr_t param) const {
    EventHandler* queue = press.queue == ButtonPress::ToController ? m_gameController : m_uiManager;
    // A param of 0 means the button's own value: with press.param at 7, passing 0 posts 7 and
    // passing 3 posts 3. Without a queue the press is dropped.
    if (queue) queue->enqueueEvent(press.id, param ? param : press.param);
}

Kestrin::dString* BaseViewController::getString(uint32_t id) {
    // The utility's string is the caller's; a screen's texts live until the pool drains, like the other helpers'.
    Kestrin::dString* text = Utils::getNSString(id);
    if (text) text->autorelease();
    return text;
}

Kestrin::dString* BaseViewController::convertToNSString_s(const char16_t* text) {
    if (!text) return nullptr;
    // getMoneyAsString writes the same buffer, so the two must not run on different threads at
    // once.
    ScreenText::ConvertToUTF8Bounded(s_UIStrBuf, sizeof s_UIStrBuf, text, UIManager::kStrBufUnits);
    return Kestrin::dString::stringWithUTF8String(s_UIStrBuf);
}

Kestrin::dString* BaseViewController::getMoneyAsString(int amount, bool format) {
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    std::memset(s_UIStrBufMoney, 0, sizeof s_UIStrBufMoney);
    Utils::convertCashToString(resources ? resources->getStrings() : nullptr, amount, s_UIStrBufMoney,
                               sizeof s_UIStrBufMoney / sizeof s_UIStrBufMoney[0], format, true);
    // The last unit is always zero, so at most 31 units of the amount reach the conversion below.
    s_UIStrBufMoney[31] = 0;
    ScreenText::ConvertToUTF8Bounded(s_UIStrBuf, sizeof s_UIStrBuf, s_UIStrBufMoney, UIManager::kStrBufUnits);
    return Kestrin::dString::stringWithCString(s_UIStrBuf);
}

void BaseViewController::convertToUCHAR(Kestrin::dString* text, char16_t* out, int length) {
    if (!out || length < 0) return;
    // One zero byte more than is copied, so the text is ended even when it is cut: length 4 turns
    // "abcdef" into "abcd". A null text is passed on as an empty one.
    std::vector<char> bytes(size_t(length) + 1, 0);
    if (text && text->chars()) std::strncpy(bytes.data(), text->chars(), size_t(length));
    pellix::PxUString::utf8ncpy(out, bytes.data(), size_t(length));
}

void BaseViewController::sizeTextViewToLabel(vUITextView* textView, vUILabel* label) {
    if (!textView || !label) return;
    const CGRect viewFrame = textView->frame;
    CGRect labelFrame = label->frame;
    const CGSize fitted = label->sizeThatFits(CGSizeMake(labelFrame.size.width, viewFrame.size.height));
    // The label is never lower than the text view. In a view 200 high, a text needing 350 gives
    // 350 and can scroll, while one needing 120 gives 200.
    labelFrame.size.height = fitted.height > viewFrame.size.height ? fitted.height : viewFrame.size.height;
    label->frame = labelFrame;
    textView->contentSize = labelFrame.size;
}

// Adds up the frame origins of all superviews and keeps the view's own size. A view at (10, 5) in
// a parent at (100, 50) under a root at (0, 0) gives (110, 55). Transforms and scroll offsets are
// not taken into account.
CGRect BaseViewController::getScreenPositionOf(UIView* view) {
    if (!view) return CGRectMake(0, 0, 0, 0);
    CGRect r = view->frame;
    for (UIView* up = view->superview(); up; up = up->superview()) {
        const CGRect f = up->frame;
        r.origin.x += f.origin.x;
        r.origin.y += f.origin.y;
    }
    return r;
}

CGRect BaseViewController::getAbsoluteScreenPositionOf(UIView* view) {
    // Reads the rectangle stored in the view instead of working it out from the superviews.
    return view ? view->m_screenRect : CGRectMake(0, 0, 0, 0);
}

// --- life's end ---

void BaseViewController::viewDidUnload() {
    if (m_logoImageView) {
        // Out of its superview it keeps the superview's reference besides the outlet's: both go.
        if (m_logoImageView->superview()) {
            m_logoImageView->removeFromSuperview();
            m_logoImageView->release();
        }
        m_logoImageView->release();
        m_logoImageView = nullptr;
    }
    UIViewController::viewDidUnload();
}

void BaseViewController::dealloc() {
    // Comes first, so that postUnload still finds the controller's other members in place.
    unloadViews();
    if (m_alternateController) m_alternateController->release();
    m_alternateController = nullptr;
    clearViewsByTag();
    delete m_viewsByTag;
    m_viewsByTag = nullptr;
    if (m_viewsLoaded && m_view && m_view->superview()) {
        m_view->removeFromSuperview();
        m_view->release();
    }
    _clearLayouts();
    if (m_alternateNibName) m_alternateNibName->release();
    m_alternateNibName = nullptr;
    // The base class goes last, after this class has given up everything it holds.
    UIViewController::dealloc();
}
