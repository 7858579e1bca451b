#include "screens/ingame/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "runtime/trace/Log.h"
#include "screens/IControllerServices.h"
#include "screens/IMainViewController.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/TipPopup.h"
#include "screens/UIManager.h"
#include "screens/ingame/OverlayScreen.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dValue.h"
#include "uikit/views/ScreenRect.h"
#include "uikit/views/UIControl.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UILabel.h"
#include "uikit/views/UITouch.h"
#include "uikit/views/UIView.h"

D_IMPLEMENT_CLASS(Tutorial);
D_INSTALL_SELECTOR(Tutorial, animationDidStop);
D_INSTALL_SELECTOR(Tutorial, pointerAnimationDidStop);
D_INSTALL_SELECTOR(Tutorial, handleTouchbegin);
D_INSTALL_SELECTOR(Tutorial, handleTouchEnd);

bool Tutorial::m_LockOrientation = false;

namespace {

constexpr const char* kFadeIn = "tutorial_pointer_anim_fade_in";
constexpr const char* kFadeOut = "tutorial_pointer_anim_fade_out";
constexpr const char* kMove = "tutorial_pointer_anim_move";
constexpr const char* kFadeInCycle = "tutorial_pointer_anim_fade_in_trade_prop";
constexpr const char* kMoveCycle = "tutorial_pointer_anim_move_trade_prop";
constexpr const char* kFadeInSwipe = "tutorial_pointer_anim_fade_in_swip";
constexpr const char* kSwipe = "tutorial_pointer_anim_swip";
constexpr const char* kPointerAnimations[] = {kFadeIn, kFadeOut, kMove, kFadeInCycle, kMoveCycle, kFadeInSwipe, kSwipe};

constexpr Tutorial::TutorialRange kTutorialTable[Tutorial::kTutorials] = {
    {0, 2},  {2, 2},  {4, 2},  {6, 2},  {8, 3},  {11, 3}, {14, 1}, {15, 2}, {17, 2}, {19, 1},
    {20, 2}, {22, 1}, {23, 1}, {24, 1}, {25, 3}, {31, 2}, {33, 5}, {38, 4}, {42, 1}, {43, 1},
    {44, 3}, {47, 3}, {50, 3}, {53, 2}, {55, 2}, {57, 2}, {59, 2}, {61, 1}, {62, 2}, {28, 3},
};

constexpr uint32_t kPageStrings[Tutorial::kPages] = {
    0x572F0D37, 0x20283DA1, 0x3CA26FE6, 0x4BA55F70, 0xB66AFB53, 0xC16DCBC5, 0x38AEC069, 0x4FA9F0FF,
    0x8A214426, 0xFD2674B0, 0x642F250A, 0x70A96EDB, 0x07AE5E4D, 0x9EA70FF7, 0xC8753E18, 0xBF720E8E,
    0x267B5F34, 0x517C6FA2, 0xCF18FA01, 0xB81FCA97, 0x69744127, 0x1E7371B1, 0x877A200B, 0x20368E62,
    0xF304087D, 0x674096FA, 0x1047A66C, 0x894EF7D6, 0x15CFA1A3, 0x62C89135, 0xFBC1C08F, 0xBAADA226,
    0xCDAA92B0, 0xD39996F3, 0xA49EA665, 0x3D97F7DF, 0x4A90C749, 0xD4F452EA, 0xE5B1FB45, 0x92B6CBD3,
    0x0BBF9A69, 0x7CB8AAFF, 0xFD602150, 0xFF9BE973, 0x3F0F4A6E, 0x48087AF8, 0xD1012B42, 0xE3C19A8B,
    0x94C6AA1D, 0x0DCFFBA7, 0x23A96D9B, 0x54AE5D0D, 0xCDA70CB7, 0xBC9C4A88, 0xCB9B7A1E, 0xA4989545,
    0xD39FA5D3, 0xA076E860, 0xD771D8F6, 0x76897C89, 0x018E4C1F, 0xB8EA0D97, 0xC380C940, 0xB487F9D6,
};

struct PageTable {
    Tutorial::TutorialPageData pages[Tutorial::kPages];
    PageTable() {
        for (int p = 0; p < Tutorial::kPages; ++p) pages[p].m_stringId = kPageStrings[p];
        auto offsets = [&](int from, int to, float lx, float ly, float px, float py) {
            for (int p = from; p <= to; ++p) {
                pages[p].m_landscapeOffsetX = lx;
                pages[p].m_landscapeOffsetY = ly;
                pages[p].m_portraitOffsetX = px;
                pages[p].m_portraitOffsetY = py;
            }
        };
        offsets(14, 22, -70, 10, 100, -275);
        offsets(23, 24, -100, -100, -100, -100);
        offsets(25, 27, 0, -50, 0, -50);
        offsets(28, 30, -275, -115, -85, -220);
        offsets(33, 37, -150, -50, 0, 100);
    }
};

const PageTable& Pages() {
    static const PageTable table;
    return table;
}

// Which arguments a formatted page prints: 1 the first, 2 the second, 3 both.
int FormatArguments(int32_t page) {
    switch (page) {
        case 49:
        case 53:
        case 55:
        case 57:
        case 59:
        case 62:
            return 1;
        case 56:
            return 2;
        case 61:
            return 3;
        default:
            return 0;
    }
}

// The rotation of an interface orientation: 1 none, 2 a half turn, 3 three quarters, 4 a quarter.
float RotationOf(int32_t orientation) {
    switch (orientation) {
        case 2:
            return float(M_PI);
        case 3:
            return float(3 * M_PI / 2);
        case 4:
            return float(M_PI / 2);
        default:
            return 0.0f;
    }
}

bool OneOf(int32_t value, std::initializer_list<int32_t> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

// The points a step's path is made of: one target, two, the keypad's four, or as many as were found.
int PointsNeeded(int32_t step) {
    if (OneOf(step, {19, 20, 22, 37, 39, 45})) return 2;
    if (step == 23 || step == 24) return 4;
    if (OneOf(step, {4, 5, 10, 13, 15, 16, 17, 18, 26, 27, 28, 29, 31, 38, 46, 48, 49})) return 1;
    return 0;
}

CGPoint Plus(CGPoint p, float dx, float dy) {
    return CGPointMake(p.x + dx, p.y + dy);
}

using OverlayScreen::BeginBlock;

const char16_t* TableText(uint32_t id) {
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
    return strings ? strings->getString(id) : nullptr;
}

bool TransformsEqual(const CGAffineTransform& a, const CGAffineTransform& b) {
    return CGAffineTransformEqualToTransform(a, b);
}

bool SameRects(const std::vector<CGRect>& a, const std::vector<CGRect>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CGRect& p, const CGRect& q) {
        return p.origin.x == q.origin.x && p.origin.y == q.origin.y && p.size.width == q.size.width &&
               p.size.height == q.size.height;
    });
}

}  // namespace

// --- the tables ---

const Tutorial::TutorialRange& Tutorial::tutorialRange(int32_t tutorial) {
    static constexpr TutorialRange kNone = {0, 0};
    return tutorial >= 0 && tutorial < kTutorials ? kTutorialTable[tutorial] : kNone;
}

const Tutorial::TutorialPageData& Tutorial::pageData(int32_t page) {
    static const TutorialPageData kNone;
    return page >= 0 && page < kPages ? Pages().pages[page] : kNone;
}

int32_t Tutorial::effectivePageCount(int32_t tutorial) const {
    const int32_t count = tutorialRange(tutorial).pageCount;
    return tutorial == 5 && OverlayScreen::IsTabletopMode() ? count - 1 : count;
}

// --- requests ---

void Tutorial::init(const TutorialInit& request, const ScreenRequestTexts& texts) {
    if (request.m_iTutorial < 0 || request.m_iTutorial >= kTutorials) {
        // The requester may wait for the answer: it goes at once, as if the tutorial had been read.
        Qel::Log::Error("screens: tutorial %d was asked for, there are only 0 to %d: nothing shown",
                        int(request.m_iTutorial), kTutorials - 1);
        if (request.m_pHandler && request.m_iEvent != -1)
            request.m_pHandler->enqueueEvent(uint32_t(request.m_iEvent), request.m_pEventData);
        return;
    }
    m_closeHandler = request.m_pHandler;
    m_closeEvent = request.m_iEvent;
    m_closeData = request.m_pEventData;
    m_chainCount = request.m_iChained;
    m_nextTutorialId = request.m_iNextTutorial;
    m_tutorialId = request.m_iTutorial;
    m_page = tutorialRange(m_tutorialId).firstPage;
    m_userData = request.m_pData;
    auto take = [](Kestrin::dString* text, std::u16string& out) {
        out.clear();
        if (!text || !text->chars()) return;
        char16_t units[256] = {};
        convertToUCHAR(text, units, 255);
        out = units;
    };
    take(texts.title, m_formatArg1);
    take(texts.body, m_formatArg2);
    for (UIImageView* pointer : {m_pPointerLowerLeft, m_pPointerUpRight})
        if (pointer) {
            pointer->alpha = 0;
            pointer->hidden = 1;
        }
    m_fakeTouch.m_pressed = false;
    setupPage();
    show();
    m_textScrolled = false;
}

void Tutorial::setupPage() {
    if (m_page == 8) OverlayScreen::Post(m_gameController, ControllerEvents::kEventTutorialFocusGroup, m_userData);
    const TutorialPageData& page = pageData(m_page);
    Kestrin::dString* text = nullptr;
    if (const int arguments = FormatArguments(m_page)) {
        char16_t format[256] = {};
        if (const char16_t* found = TableText(page.m_stringId))
            for (int i = 0; i < 255 && found[i]; ++i) format[i] = found[i];
        const char16_t* first = arguments == 2 ? m_formatArg2.c_str() : m_formatArg1.c_str();
        // A text that converts one more "%s" than the page has arguments prints nothing for it.
        const char16_t* second = arguments == 3 ? m_formatArg2.c_str() : u"";
        char16_t out[256] = {};
        pellix::PxUString::_snprintf(out, 256, format, first, second);
        out[255] = 0;
        text = convertToNSString_s(out);
    } else {
        text = getString(page.m_stringId);
    }
    if (m_pTextLabel) m_pTextLabel->setText(text);
    fitTextClearOfArrows();
    if (m_pScrollIndicator && m_pTextView) m_pScrollIndicator->refresh(m_pTextView);
    // The pointer of the page before is gone: the new page's comes with its record.
    m_pointerPath.clear();
    const TutorialRange& range = tutorialRange(m_tutorialId);
    const bool more = m_page + 1 < range.firstPage + effectivePageCount(m_tutorialId) || m_chainCount > 0;
    if (m_pNextIcon) m_pNextIcon->alpha = more ? 1 : 0;
    if (m_pCloseIcon) m_pCloseIcon->alpha = more ? 0 : 1;
    setTutorialPosition();
}

void Tutorial::fitTextClearOfArrows() {
    if (!m_pTextView || !m_pTextLabel) return;
    CGRect label = m_pTextLabel->frame;
    label.size.width = m_textWidth;
    m_pTextLabel->frame = label;
    sizeTextViewToLabel(m_pTextView, m_pTextLabel);
    // A page taller than the balloon shows the scroll arrows at the balloon's right, over the text's last points:
    // such a page wraps short of them (taller still, it scrolls a little further).
    if (m_pTextView->m_contentSize.height <= m_pTextView->frame->size.height || !m_pScrollIndicator) return;
    ScrollIndicatorController* arrows = m_pScrollIndicator->Controller();
    UIView* arrow = arrows ? arrows->m_topArrow : nullptr;
    if (!arrow) return;
    UIView* arrowsView = arrow->superview();
    const float arrowLeft = m_pScrollIndicator->frame->origin.x + (arrowsView ? arrowsView->frame->origin.x : 0) +
                            arrow->frame->origin.x - m_pTextView->frame->origin.x;
    constexpr float kGap = 2;
    const float clear = std::min(m_textWidth, arrowLeft - kGap);
    if (clear <= 0 || clear >= m_textWidth) return;
    label.size.width = clear;
    label.size.height = m_pTextView->frame->size.height;
    m_pTextLabel->frame = label;
    sizeTextViewToLabel(m_pTextView, m_pTextLabel);
}

void Tutorial::setTutorialPosition() {
    UIView* root = m_view;
    if (!root || !m_pHostGroup) return;
    const int bits = pellix::PxDeviceInfo::getOrientation();
    const bool portrait = bits == pellix::OrientationPortrait || bits == pellix::OrientationPortraitUpsideDown;
    const TutorialPageData& page = pageData(m_page);
    const CGRect bounds = root->bounds;
    m_readableAtPlace = keptClear();
    m_readableLastFrame = m_readableAtPlace;
    const GuidePlace place = clearestPlace(
        CGPointMake(bounds.size.width / 2 + (portrait ? page.m_portraitOffsetX : page.m_landscapeOffsetX),
                    bounds.size.height / 2 + (portrait ? page.m_portraitOffsetY : page.m_landscapeOffsetY)),
        m_readableAtPlace);
    moveTo(place);
}

void Tutorial::moveTo(const GuidePlace& place, bool atOnce) {
    UIManager* manager = UIManager::getInstance();
    // At a table the group's transform is the seat's turn (changeOrientation), which the place leaves alone.
    const bool scales = !manager || !manager->isTabletopMode();
    if (m_pHostImage) m_pHostImage->hidden = place.figure ? 0 : 1;
    const CGPoint target = place.centre;
    const CGAffineTransform size = CGAffineTransformMakeScale(place.scale, place.scale);
    if (!m_visible || atOnce) {
        if (m_visible) UIView::removeAnimation(Kestrin::dString::stringWithCString("move_anim_tutorial"));
        m_pHostGroup->center = target;
        if (scales) m_pHostGroup->transform = size;
        return;
    }
    const CGPoint now = m_pHostGroup->center;
    const bool resized = scales && !TransformsEqual(m_pHostGroup->transform, size);
    if (now.x == target.x && now.y == target.y && !resized) return;
    BeginBlock(this, "move_anim_tutorial", 0.5, 0, nullptr, false);
    m_pHostGroup->center = target;
    if (scales) m_pHostGroup->transform = size;
    UIView::commitAnimations();
}

void Tutorial::followScreensBelow() {
    // Also while the page pops in: a screen that came up with it (the build window, shown as the tutorial was
    // asked for) had not been drawn where it stands, so the guide's first place was taken without it, and it stood
    // over the window's houses until the page settled.
    if (!m_visible || !m_viewsLoaded || !m_view || !m_pHostGroup || !m_pBalloon) return;
    UIManager* manager = UIManager::getInstance();
    if (!manager) return;
    const bool table = manager->isTabletopMode();
    std::vector<CGRect> readable = keptClear();
    // Not while what is below still moves (a window fading in is still; the build screen's buttons following the
    // board's camera are not): the guide would chase it.
    const bool still = SameRects(readable, m_readableLastFrame);
    m_readableLastFrame = readable;
    if (!still || SameRects(readable, m_readableAtPlace)) return;
    m_readableAtPlace = readable;
    // At a table the group's transform is the seat's turn, not a size.
    const CGAffineTransform size = m_pHostGroup->transform;
    const float scale = table ? 1.0f : std::fabs(size.a);
    const GuidePlace here{m_pHostGroup->center, scale > 0 ? scale : 1.0f,
                          m_pHostImage && int(m_pHostImage->hidden) == 0};
    const float covered = coverAt(here, readable, std::numeric_limits<float>::max());
    if (covered == 0) return;
    const int bits = pellix::PxDeviceInfo::getOrientation();
    const bool portrait = bits == pellix::OrientationPortrait || bits == pellix::OrientationPortraitUpsideDown;
    const TutorialPageData& page = pageData(m_page);
    const CGRect bounds = m_view->bounds;
    const GuidePlace place = clearestPlace(
        CGPointMake(bounds.size.width / 2 + (portrait ? page.m_portraitOffsetX : page.m_landscapeOffsetX),
                    bounds.size.height / 2 + (portrait ? page.m_portraitOffsetY : page.m_landscapeOffsetY)),
        readable);
    // Only for a clear place or one that covers clearly less: where nothing is clear, a text below that changes (a
    // count of seconds) would otherwise make the guide hop between places about as good.
    const float there = coverAt(place, readable, covered);
    // While the page comes, the guide goes there at once: a slide would take it across what it keeps off.
    if (there == 0 || there < covered * 0.75f) moveTo(place, m_animating);
}

namespace {

// The screen rectangles of what a player reads or presses on the shown screens below the guide, as each was last
// drawn: shown controls (but a touch catcher as large as half the screen), the letters of labels with a text,
// the board's own pictures (a deal screen's deed), pictures that tell a state and tips about to open.
void CollectReadable(UIView* view, float screenArea, std::vector<CGRect>& out) {
    if (!view) return;
    // A screen's tip that waits to open (the build window's comes 3 s after it) or is opening will stand where it
    // was put. Hidden, it is not drawn, so its own last drawn rectangle may be of another place (its layout's,
    // before the screen was fitted to the display); opening, it is drawn a speck growing to its size: its frame
    // goes through its superview's last draw instead. (A closing tip is hidden at once.)
    if (auto* tip = Kestrin::dobj_cast<TipPopup>(view);
        tip && (tip->m_showPending || (tip->m_animating && int(view->hidden) == 0))) {
        UIView* parent = view->superview();
        out.push_back(parent ? RectOnScreen(parent, view->m_frame) : view->m_screenRect);
        return;
    }
    if (int(view->hidden) != 0 || view->alpha < 0.01f) return;
    const CGRect drawn = view->m_screenRect;
    if (Kestrin::dobj_cast<UIControl>(view) && drawn.size.width * drawn.size.height < screenArea / 2)
        out.push_back(drawn);
    if (auto* label = Kestrin::dobj_cast<UILabel>(view)) {
        auto* text = static_cast<Kestrin::dString*>(label->text);
        if (text && text->length() > 0) {
            auto* letters = Kestrin::dobj_cast<vUILabel>(view);
            const CGRect ink = letters ? letters->textExtent().drawn : CGRect{};
            out.push_back(ink.size.width > 0 ? RectOnScreen(view, ink) : drawn);
        }
    }
    if (auto* image = Kestrin::dobj_cast<UIImageView>(view)) {
        UIImage* picture = image->image;
        // A picture with a second, greyed one tells a state the player reads (the bank's houses and hotels on the
        // build window, grey for those out).
        if (picture && (picture->path().find("/textures/boards/") != std::string::npos || image->m_highlightedImage))
            out.push_back(drawn);
    }
    for (int32_t i = 0; i < view->subviewCount(); ++i) CollectReadable(view->subviewAt(i), screenArea, out);
}

float Overlap(const CGRect& a, const CGRect& b) {
    const float w = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width) - std::max(a.origin.x, b.origin.x);
    const float h = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height) - std::max(a.origin.y, b.origin.y);
    return w > 0 && h > 0 ? w * h : 0.0f;
}

// A part of the guide at rest, in the group's coordinates: the show and page-turn animations scale the parts.
CGRect AtRest(UIView* part) {
    const CGRect b = part->bounds;
    const CGPoint c = part->center;
    return CGRectMake(c.x - b.size.width / 2, c.y - b.size.height / 2, b.size.width, b.size.height);
}

}  // namespace

std::vector<CGRect> Tutorial::readableBelow(bool withPointer) const {
    std::vector<CGRect> readable;
    UIManager* manager = UIManager::getInstance();
    if (!manager || !m_view) return readable;
    const CGRect screen = m_view->bounds;
    for (int slot = 0; slot < UIManager::kViewCount; ++slot) {
        if (slot == UIManager::kSlotTutorial || slot == UIManager::kSlotDialog || slot == UIManager::kSlotParticles ||
            slot == UIManager::kSlotCombatText || slot == UIManager::kSlotAnimatedText)
            continue;
        BaseViewController* shown = manager->getScreen(slot);
        if (shown && shown->isVisible() && shown->isViewLoaded())
            CollectReadable(shown->m_view, screen.size.width * screen.size.height, readable);
    }
    // The square the page names stays in sight beside it.
    if (IControllerServices* services = manager->getControllerServices()) {
        CGRect square;
        if (services->tutorialSquareOnScreen(m_page, square)) readable.push_back(square);
    }
    // The pointer of the page is drawn under the guide: its path stays in sight.
    if (withPointer) readable.insert(readable.end(), m_pointerPath.begin(), m_pointerPath.end());
    // A little room round each, so that the balloon's edge does not touch a text.
    for (CGRect& r : readable) r = CGRectInset(r, -4, -4);
    return readable;
}

std::vector<CGRect> Tutorial::keptClear() const {
    UIManager* manager = UIManager::getInstance();
    if (!manager || !manager->isTabletopMode() || !m_view) return readableBelow();
    // At a table only the square the page names, the page's pointer and the windows of a decision move the guide:
    // it stood on the very street it named, over the trade's money button its finger pressed, over the bank's
    // houses, and over the deed of the buy prompt and of the auction that its pages ask the player to decide on.
    std::vector<CGRect> kept;
    if (IControllerServices* services = manager->getControllerServices()) {
        CGRect square;
        if (services->tutorialSquareOnScreen(m_page, square)) kept.push_back(square);
    }
    kept.insert(kept.end(), m_pointerPath.begin(), m_pointerPath.end());
    const CGRect screen = m_view->bounds;
    bool deciding = false;
    for (int slot : {UIManager::kSlotBuild, UIManager::kSlotPurchase, UIManager::kSlotAuction})
        if (BaseViewController* window = manager->getScreen(slot);
            window && window->isVisible() && window->isViewLoaded()) {
            CollectReadable(window->m_view, screen.size.width * screen.size.height, kept);
            deciding = true;
        }
    // Stepping off such a window, it keeps off the seats' amounts and the dock too (the player weighs his money).
    if (BaseViewController* hud = manager->getScreen(UIManager::kSlotInTabletop);
        deciding && hud && hud->isVisible() && hud->isViewLoaded())
        CollectReadable(hud->m_view, screen.size.width * screen.size.height, kept);
    for (CGRect& r : kept) r = CGRectInset(r, -4, -4);
    return kept;
}

std::vector<CGRect> Tutorial::partsOf(const GuidePlace& form) const {
    // The parts about the group's centre at the form's size.
    std::vector<CGRect> parts;
    if (!m_pHostGroup || !m_pBalloon) return parts;
    const CGRect group = m_pHostGroup->bounds;
    const CGPoint middle = CGPointMake(group.size.width / 2, group.size.height / 2);
    parts.push_back(AtRest(m_pBalloon));
    if (form.figure && m_pHostImage) parts.push_back(AtRest(m_pHostImage));
    for (CGRect& p : parts)
        p = CGRectMake((p.origin.x - middle.x) * form.scale, (p.origin.y - middle.y) * form.scale,
                       p.size.width * form.scale, p.size.height * form.scale);
    // At a table the group is turned to the seat (changeOrientation): its parts turn about its centre with it.
    UIManager* manager = UIManager::getInstance();
    if (manager && manager->isTabletopMode())
        for (CGRect& p : parts) {
            const float x = p.origin.x, y = p.origin.y, w = p.size.width, h = p.size.height;
            switch (m_orientation) {
                case 2:
                    p = CGRectMake(-x - w, -y - h, w, h);
                    break;
                case 3:
                    p = CGRectMake(-y - h, x, h, w);
                    break;
                case 4:
                    p = CGRectMake(y, -x - w, h, w);
                    break;
                default:
                    break;
            }
        }
    return parts;
}

float Tutorial::coverAt(const GuidePlace& place, const std::vector<CGRect>& readable, float bound) const {
    float area = 0;
    for (const CGRect& p : partsOf(place)) {
        const CGRect at =
            CGRectMake(place.centre.x + p.origin.x, place.centre.y + p.origin.y, p.size.width, p.size.height);
        for (const CGRect& r : readable)
            if ((area += Overlap(at, r)) > bound) return area;
    }
    return area;
}

// The design places the guide for a 1024 x 768 screen: on a smaller one (600 high) the figure and its balloon
// stood over the deed of the buy prompt, the build window's figures and texts, the trade's tip and its board, and
// the dock. Of the design's place and the places on a grid over the screen, the one nearest the design's where
// the guide covers none of the shown controls, texts and deeds of the screens below is taken; where the whole
// guide finds no such place, a smaller one, then the balloon without the figure, in full and smaller. Where
// none is clear, the form and place that cover least. At a table the guide turns with the seat and keeps the
// design's place unless it stands over the square its page names, its pointer, the build window, the buy
// prompt or the auction.
Tutorial::GuidePlace Tutorial::clearestPlace(const CGPoint& target, const std::vector<CGRect>& below) const {
    const GuidePlace design{target, 1.0f, true};
    UIManager* manager = UIManager::getInstance();
    if (!manager || !m_view || !m_pHostGroup || !m_pBalloon) return design;
    // At a table the guide keeps the size its seat's turn keeps (the rectangles to keep clear of are keptClear's).
    const bool table = manager->isTabletopMode();
    const std::vector<CGRect>& readable = below;
    if (readable.empty()) return design;
    const CGRect screen = m_view->bounds;
    const float W = screen.size.width, H = screen.size.height;
    static constexpr GuidePlace kForms[] = {
        {{}, 1.0f, true}, {{}, 0.8f, true}, {{}, 1.0f, false}, {{}, 0.8f, false}, {{}, 0.65f, false}};
    GuidePlace best = design;
    float least = -1;
    for (const GuidePlace& form : kForms) {
        if (table && form.scale != 1.0f) continue;
        const std::vector<CGRect> parts = partsOf(form);
        // The area covered at a centre; counting stops once it passes the bound.
        auto cover = [&](float x, float y, float bound) {
            float area = 0;
            for (const CGRect& p : parts) {
                const CGRect at = CGRectMake(x + p.origin.x, y + p.origin.y, p.size.width, p.size.height);
                for (const CGRect& r : readable)
                    if ((area += Overlap(at, r)) > bound) return area;
            }
            return area;
        };
        float left = 0, top = 0, right = 0, bottom = 0;  // the parts' reach from the centre
        for (const CGRect& p : parts) {
            left = std::max(left, -p.origin.x);
            top = std::max(top, -p.origin.y);
            right = std::max(right, p.origin.x + p.size.width);
            bottom = std::max(bottom, p.origin.y + p.size.height);
        }
        GuidePlace here{target, form.scale, form.figure};
        float fewest = cover(target.x, target.y, std::numeric_limits<float>::max()), nearest = 0;
        constexpr float kStep = 8;
        for (float y = top; y <= H - bottom; y += kStep)
            for (float x = left; x <= W - right; x += kStep) {
                const float area = cover(x, y, fewest);
                const float away = (x - target.x) * (x - target.x) + (y - target.y) * (y - target.y);
                if (area < fewest || (area == fewest && away < nearest)) {
                    fewest = area, nearest = away;
                    here.centre = CGPointMake(x, y);
                }
            }
        if (fewest == 0) return here;
        if (least < 0 || fewest < least) least = fewest, best = here;
    }
    return best;
}

void Tutorial::show() {
    m_LockOrientation = true;
    UIView* root = m_view;
    if (root && root->superview()) root->superview()->bringSubviewToFront(root);
    // A dialog stays above the tutorial.
    if (UIManager* manager = UIManager::getInstance())
        if (BaseViewController* dialog = manager->getScreen(UIManager::kSlotDialog);
            dialog && dialog->isVisible() && dialog->isViewLoaded() && m_mainViewController)
            m_mainViewController->bringSubviewToFront(dialog->m_view);
    if (m_visible || m_animating) return;
    if (m_viewsLoaded) {
        OverlayScreen::PopIn(this, m_pHostImage, m_pBalloon, m_baseTransform);
        // Without the balloon nothing would end the appearing state.
        m_animating = m_pBalloon != nullptr;
    }
    setVisible(true);
    if (m_pScrollIndicator) {
        m_pScrollIndicator->doInit();
        m_pScrollIndicator->forceAnimate(1);
    }
}

void Tutorial::hide() {
    m_LockOrientation = false;
    if (!m_visible || m_animating) return;
    for (UIImageView* pointer : {m_pPointerLowerLeft, m_pPointerUpRight})
        if (pointer) {
            pointer->alpha = 0;
            pointer->hidden = 1;
        }
    UIView* root = m_view;
    const CGAffineTransform small = CGAffineTransformScale(m_baseTransform, 0.1f, 0.1f);
    if (m_viewsLoaded && root && !TransformsEqual(root->transform, small)) {
        BeginBlock(this, "scale_anim_out", double(0.15f));
        root->transform = small;
        UIView::commitAnimations();
        m_animating = true;
    }
    if (m_pScrollIndicator) m_pScrollIndicator->forceAnimate(0);
}

void Tutorial::pageSettled() {
    // A screen that came up with the page (the buy prompt with its tip, the dock of a turn in jail) has been laid
    // out and drawn by now: the guide moves off what it shows.
    setTutorialPosition();
    setupPointerAnim(false);
    m_animating = false;
}

Kestrin::dObject* Tutorial::animationDidStop(Kestrin::dArray* arguments) {
    const CGAffineTransform saved = m_baseTransform;
    auto settle = [&](UIView* view, const char* name) {
        if (!m_viewsLoaded || !view || TransformsEqual(view->transform, saved)) return false;
        BeginBlock(this, name, double(0.1f));
        view->transform = saved;
        UIView::commitAnimations();
        return true;
    };
    if (OverlayScreen::NameIs(arguments, "scale_anim_in_tutorial_bg_1")) {
        settle(m_pHostImage, "scale_anim_in_tutorial_bg_2");
    } else if (OverlayScreen::NameIs(arguments, "scale_anim_in_tutorial_bg_2")) {
    } else if (OverlayScreen::NameIs(arguments, "scale_anim_in_tutorial_balloon_1")) {
        // A balloon already at rest has no settling step to end the animating state.
        if (!settle(m_pBalloon, "scale_anim_in_tutorial_balloon_2")) {
            pageSettled();
        }
    } else if (OverlayScreen::NameIs(arguments, "scale_anim_in_tutorial_balloon_2")) {
        pageSettled();
    } else if (OverlayScreen::NameIs(arguments, "scale_anim_out_tutorial_balloon_1")) {
        setupPage();
        if (m_viewsLoaded && m_pBalloon) {
            m_pBalloon->transform = CGAffineTransformScale(saved, 0.1f, 0.1f);
            m_pBalloon->alpha = 0;
            BeginBlock(this, "scale_anim_in_tutorial_balloon_1", double(0.3f));
            m_pBalloon->transform = CGAffineTransformScale(saved, 1.2f, 1.2f);
            m_pBalloon->alpha = 1;
            UIView::commitAnimations();
        } else {
            m_animating = false;
        }
    } else if (OverlayScreen::NameIs(arguments, "scale_anim_out")) {
        // The answer goes once: a second end of a close finds none to post.
        const int32_t event = m_closeEvent;
        m_closeEvent = -1;
        if (m_closeHandler && event != -1) m_closeHandler->enqueueEvent(uint32_t(event), m_closeData);
        if (UIView* root = m_view; root && m_viewsLoaded) root->transform = saved;
        setVisible(false);
        m_animating = false;
    } else {
        Kestrin::dArray* copy = Kestrin::dArray::_alloc_impl();
        copy->init();
        for (int32_t i = 0; arguments && i < arguments->count(); ++i) copy->addObject(arguments->objectAtIndex(i));
        pointerAnimationDidStop(copy);
        copy->release();
    }
    return nullptr;
}

// --- touches ---

void Tutorial::animateIndicators(bool grow) {
    if (!m_viewsLoaded) return;
    const CGAffineTransform saved = m_baseTransform;
    const CGAffineTransform big = CGAffineTransformScale(saved, 1.2f, 1.2f);
    for (UIView* sign : {static_cast<UIView*>(m_pCloseIcon), static_cast<UIView*>(m_pNextIcon)}) {
        if (!sign) continue;
        if (grow) {
            sign->transform = saved;
            if (TransformsEqual(saved, big)) continue;
            UIView::beginAnimations(nullptr, nullptr);
            UIView::setAnimationDidStopSelector("animationDidStop");
            UIView::setAnimationDuration(double(0.3f));
            sign->transform = big;
            UIView::commitAnimations();
        } else if (!TransformsEqual(sign->transform, saved)) {
            UIView::beginAnimations(nullptr, nullptr);
            UIView::setAnimationDidStopSelector("animationDidStop");
            UIView::setAnimationDuration(double(0.3f));
            sign->transform = saved;
            UIView::commitAnimations();
        }
    }
}

namespace {

bool TouchInside(NSSet* touches, UIView* view) {
    if (!touches || !view) return false;
    auto* touch = static_cast<UITouch*>(touches->anyObject());
    if (!touch) return false;
    const CGRect r = view->m_screenRect;
    const float x = float(touch->m_location.x), y = float(touch->m_location.y);
    return x >= r.origin.x && y >= r.origin.y && x < r.origin.x + r.size.width && y < r.origin.y + r.size.height;
}

}  // namespace

bool Tutorial::touchesBegan(NSSet*, UIEvent*) {
    if (!m_visible || m_animating) return false;
    m_textScrolled = false;
    animateIndicators(true);
    return true;
}

bool Tutorial::touchesMoved(NSSet* touches, UIEvent*) {
    if (TouchInside(touches, m_pTextView)) {
        m_textScrolled = true;
        return false;
    }
    return true;
}

bool Tutorial::touchesEnded(NSSet* touches, UIEvent*) {
    if (!m_visible || m_animating) return false;
    // Dragging the text scrolls it and never turns the page.
    if (m_textScrolled && TouchInside(touches, m_pTextView)) return false;
    animateIndicators(false);
    if (m_fakeTouch.m_pressed) {
        m_fakeTouch.m_pressed = false;
        if (m_page == 25)
            OverlayScreen::Post(m_gameController, ControllerEvents::kEventBuildDiscardPrevious);
        else
            postFakeTouch();
    }
    const int32_t next = m_page + 1;
    const TutorialRange& range = tutorialRange(m_tutorialId);
    if (next >= range.firstPage && next < range.firstPage + effectivePageCount(m_tutorialId)) {
        m_page = next;
    } else if (m_chainCount < 1) {
        hide();
        return true;
    } else if (m_nextTutorialId < 0 || m_nextTutorialId >= kTutorials) {
        Qel::Log::Error("screens: tutorial %d was chained, there are only 0 to %d: the chain ends",
                        int(m_nextTutorialId), kTutorials - 1);
        m_chainCount = 0;
        hide();
        return true;
    } else {
        m_chainCount -= 1;
        const int32_t previous = m_tutorialId;
        m_tutorialId = m_nextTutorialId;
        m_page = tutorialRange(m_tutorialId).firstPage;
        if (m_chainCount > 0) m_nextTutorialId = previous == 6 ? (m_chainCount == 2 ? 8 : 9) : previous == 10 ? 8 : 9;
    }
    if (m_viewsLoaded && m_pBalloon) {
        const CGAffineTransform small = CGAffineTransformScale(m_baseTransform, 0.1f, 0.1f);
        if (!TransformsEqual(m_pBalloon->transform, small) || float(m_pBalloon->alpha) != 0) {
            BeginBlock(this, "scale_anim_out_tutorial_balloon_1", double(0.3f));
            m_pBalloon->transform = small;
            m_pBalloon->alpha = 0;
            UIView::commitAnimations();
            m_animating = true;
        }
    }
    return true;
}

Kestrin::dObject* Tutorial::handleTouchbegin(Kestrin::dArray*) {
    touchesBegan(nullptr, nullptr);
    return nullptr;
}

Kestrin::dObject* Tutorial::handleTouchEnd(Kestrin::dArray*) {
    touchesEnded(nullptr, nullptr);
    return nullptr;
}

// --- orientation and life ---

void Tutorial::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    const bool tabletop = OverlayScreen::IsTabletopMode();
    m_orientation = tabletop ? int32_t(orientation) : 1;
    UIView* root = m_view;
    OverlayScreen::FitToScreen(root);
    BaseViewController::changeOrientation(UIInterfaceOrientation(m_orientation));
    if (tabletop && m_pHostGroup) m_pHostGroup->transform = CGAffineTransformMakeRotation(RotationOf(m_orientation));
}

void Tutorial::orientationChange() {
    if (m_fakeTouch.m_pressed && m_page != 25) {
        m_fakeTouch.m_pressed = false;
        postFakeTouch();
    }
    setupPointerAnim(true);
    setTutorialPosition();
}

void Tutorial::postLoad() {
    BaseViewController::postLoad();
    m_tutorialId = -1;
    m_page = -1;
    m_userData = 0;
    m_formatArg1.clear();
    m_formatArg2.clear();
    m_closeHandler = nullptr;
    m_closeEvent = -1;
    m_closeData = 0;
    m_layoutCount = 0;
    m_fakeTouch.m_pressed = false;
    m_animationType = kScreenAnimationNone;
    if (m_pTextLabel) m_textWidth = m_pTextLabel->frame->size.width;
    if (m_pScrollIndicator) {
        m_pScrollIndicator->initialize();
        if (m_pTextView) m_pScrollIndicator->refresh(m_pTextView);
    }
}

void Tutorial::cleanup() {
    m_pPointerLowerLeft = m_pPointerUpRight = nullptr;
    // The swapped picture is one of the two pointers: once they go with the views (a saved game loaded), hiding it
    // at the next page would reach a freed view.
    m_activePointer = m_swappedPointer = nullptr;
    m_pHostGroup = m_pBalloon = nullptr;
    m_pTouchButton = nullptr;
    m_pHostImage = m_pNextIcon = m_pCloseIcon = nullptr;
    m_pScrollIndicator = nullptr;
    m_pTextView = nullptr;
    m_pTextLabel = nullptr;
}

void Tutorial::postUnload() {
    cleanup();
    BaseViewController::postUnload();
}

void Tutorial::dealloc() {
    // No animation may end with a token that has gone.
    for (const char* name : kPointerAnimations) UIView::removeAnimation(Kestrin::dString::stringWithCString(name));
    for (HeldRecord& held : m_held) {
        delete held.data;
        held.token->release();
    }
    m_held.clear();
    cleanup();
    BaseViewController::dealloc();
}

// --- the pointer's records ---

Kestrin::dObject* Tutorial::hold(TutorialPointerAnimData* data) {
    for (const HeldRecord& held : m_held)
        if (held.data == data) return held.token;
    Kestrin::dObject* token = Kestrin::dNumber::numberWithInteger(int(m_held.size()));
    token->retain();
    m_held.push_back({data, token});
    return token;
}

TutorialPointerAnimData* Tutorial::heldByToken(Kestrin::dObject* token) const {
    for (const HeldRecord& held : m_held)
        if (held.token == token) return held.data;
    return nullptr;
}

void Tutorial::releaseRecord(TutorialPointerAnimData* data, bool free) {
    for (size_t i = 0; i < m_held.size(); ++i)
        if (m_held[i].data == data) {
            m_held[i].token->release();
            m_held.erase(m_held.begin() + std::ptrdiff_t(i));
            break;
        }
    if (free) delete data;
}

void Tutorial::postRecord(EventHandler* queue, TutorialPointerAnimData* data) {
    releaseRecord(data, !queue);
    // The controller places a pointer on the board, the screen manager one on a control of the screens.
    if (!queue) return;
    if (queue == m_gameController)
        ControllerEvents::post<ControllerEvents::kEventTutorialPointerRequest>(*queue, data);
    else
        ScreenEvents::post<ScreenEvents::kTutorialPointer>(*queue, data);
}

void Tutorial::postFakeTouch() {
    // The receiver frees what it is given: it gets the touch as it is now.
    if (m_uiManager)
        ScreenEvents::post<ScreenEvents::kTutorialFakeTouch>(*m_uiManager, new TutorialFakeTouch(m_fakeTouch));
}

bool Tutorial::isStale(const TutorialPointerAnimData& data) const {
    return !m_visible || data.m_step != m_page || data.m_layoutCount != m_layoutCount;
}

void Tutorial::dropPointerAnimations() {
    // A stale chain ends at its next step, but the step on its way still moves the pointer: the swipe slides two
    // seconds after it came to rest, and took the next page's pointer away from the control that page shows.
    for (const char* name : kPointerAnimations) UIView::removeAnimation(Kestrin::dString::stringWithCString(name));
    // The records those animations carried end with them.
    for (size_t i = m_held.size(); i-- > 0;)
        if (isStale(*m_held[i].data)) releaseRecord(m_held[i].data, true);
}

// --- the pointer's paths ---

void Tutorial::useLowerLeft(bool byOrientation) {
    m_activePointer = m_pPointerLowerLeft;
    const CGRect f = m_activePointer ? m_activePointer->frame : CGRectMake(0, 0, 0, 0);
    const float w = f.size.width, h = f.size.height;
    m_pointerOffsetX = w / 2;
    m_pointerOffsetY = -h / 2;
    m_approachDX = 20;
    m_approachDY = -20;
    if (!byOrientation) return;
    switch (m_orientation) {
        case 2:
            m_pointerOffsetX = -w / 2;
            m_pointerOffsetY = h / 2;
            m_approachDX = -20;
            m_approachDY = 20;
            break;
        case 3:
            m_pointerOffsetX = w / 2;
            m_pointerOffsetY = h / 2;
            m_approachDX = 20;
            m_approachDY = 20;
            break;
        case 4:
            m_pointerOffsetX = -w / 2;
            m_pointerOffsetY = -h / 2;
            m_approachDX = -20;
            m_approachDY = -20;
            break;
        default:
            break;
    }
}

void Tutorial::setupPointerAnim(bool relayout) {
    m_layoutCount = relayout ? m_layoutCount + 1 : 0;
    dropPointerAnimations();
    const int32_t page = m_page;
    if (OneOf(page, {21, 32, 33, 35, 40})) {
        if (m_activePointer && int(m_activePointer->hidden) == 0) fadeOut(kFadeOut);
        return;
    }
    const bool lowerLeft =
        OneOf(page, {4, 5, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 24, 27, 28, 29, 31, 38, 39, 45, 46, 48, 49});
    const bool upRight = page == 34 || page == 37;
    if (!lowerLeft && !upRight && page != 25 && page != 26) return;

    auto* data = new TutorialPointerAnimData();
    data->m_step = page;
    data->m_layoutCount = m_layoutCount;
    if (lowerLeft) {
        if (page == 15) {
            if (!relayout) m_savedPointIndex = 0;
            data->m_itemIndex = m_savedPointIndex;
            data->m_stepFlag = false;
        } else if (page == 16) {
            data->m_itemIndex = m_savedPointIndex;
        }
        useLowerLeft(true);
        if (m_activePointer) m_activePointer->transform = CGAffineTransformMakeRotation(RotationOf(m_orientation));
        postRecord(m_uiManager, data);
        return;
    }
    if (upRight) {
        m_activePointer = m_pPointerUpRight;
        const CGRect f = m_activePointer ? m_activePointer->frame : CGRectMake(0, 0, 0, 0);
        m_pointerOffsetX = -f.size.width / 2;
        m_pointerOffsetY = f.size.height / 2;
        m_approachDX = -20;
        m_approachDY = 20;
        if (m_activePointer) {
            if (page == 37) m_activePointer->alpha = 1;
            m_activePointer->transform = CGAffineTransformIdentity;
        }
        postRecord(m_uiManager, data);
        return;
    }
    useLowerLeft(false);
    if (page == 26) {
        const CGRect f = m_activePointer ? m_activePointer->frame : CGRectMake(0, 0, 0, 0);
        const float w = f.size.width, h = f.size.height;
        switch (m_orientation) {
            case 2:
                m_pointerOffsetX = w / 2;
                m_pointerOffsetY = 1.5f * h;
                break;
            case 3:
                m_pointerOffsetX = w;
                m_pointerOffsetY = -h;
                break;
            case 4:
                m_pointerOffsetX = -w;
                m_pointerOffsetY = 1.5f * h;
                break;
            default:
                break;
        }
        if (m_activePointer) m_activePointer->transform = CGAffineTransformMakeRotation(RotationOf(m_orientation));
        postRecord(m_gameController, data);
        return;
    }
    // Page 25: the swipe, built here about the middle of the screen.
    UIView* root = m_view;
    const CGRect b = root ? root->bounds : CGRectMake(0, 0, 0, 0);
    const CGPoint c = CGPointMake(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2);
    data->m_points[0] = CGPointMake(c.x - 128, c.y + 128);
    data->m_points[1] = CGPointMake(c.x + 128, c.y + 128);
    data->m_rotateAboutCentre[0] = data->m_rotateAboutCentre[1] = true;
    data->m_pointCount = 2;
    data->m_stepFlag = relayout;
    if (relayout) data->m_currentPoint = m_savedPointIndex;
    if (m_activePointer) m_activePointer->transform = CGAffineTransformMakeRotation(RotationOf(m_orientation));
    hold(data);
    passPointerData(data);
}

void Tutorial::passPointerData(TutorialPointerAnimData* data) {
    if (!data) return;
    hold(data);
    if (isStale(*data) || !m_activePointer) {
        releaseRecord(data, true);
        return;
    }
    TutorialPointerAnimData& d = *data;
    constexpr int kMax = TutorialPointerAnimData::kMaxPoints;
    d.m_pointCount = std::clamp(d.m_pointCount, 0, kMax);
    keepPointerOnScreen(d);
    const float cx = OverlayScreen::ScreenWidth() / 2, cy = OverlayScreen::ScreenHeight() / 2;
    for (int i = 0; i < d.m_pointCount; ++i) {
        CGPoint& p = d.m_points[i];
        p = Plus(p, m_pointerOffsetX, m_pointerOffsetY);
        if (!d.m_rotateAboutCentre[i] || m_orientation < 2 || m_orientation > 4) continue;
        const CGPoint v = CGPointApplyAffineTransform(CGPointMake(cx - p.x, cy - p.y),
                                                      CGAffineTransformMakeRotation(RotationOf(m_orientation)));
        p = m_orientation == 2 ? CGPointMake(cx - v.x, cy - v.y) : CGPointMake(cx + v.x, cy + v.y);
    }
    for (bool& flag : d.m_touchAt) flag = false;
    const CGPoint a = d.m_points[0], b = d.m_points[1];
    const float dx = m_approachDX, dy = m_approachDY;
    enum { kStartNone, kStartCommon, kStartCycle, kStartSwipe } start = kStartNone;
    const int32_t step = d.m_step;
    // A control the page speaks of that is not on the screen gives the screen manager no point for it: the
    // pointer then leaves the control of the page before instead of staying on it.
    if (d.m_pointCount < PointsNeeded(step)) {
        fadeOut(kFadeOut);
        releaseRecord(data, true);
        return;
    }
    if (OneOf(step, {4, 5, 10, 13, 16, 17, 18, 27, 38, 46, 48, 49, 31})) {
        d.m_points[0] = Plus(a, dx, dy);
        d.m_points[1] = a;
        d.m_pointCount = 2;
        d.m_touchAt[1] = true;
        // A hidden mortgage button is not pointed at.
        start = step == 31 && d.m_stepFlag ? kStartNone : kStartCommon;
    } else if (step == 26) {
        // The fingertip on the marker itself: raised by 125 points it came to rest on the build window's hotel
        // row, which stands over the board above the group's markers. A seat at a table keeps the raised point,
        // which its own offsets (setupPointerAnim) are made for.
        const CGPoint on = m_orientation >= 2 && m_orientation <= 4 ? CGPointMake(a.x, a.y - 125) : a;
        d.m_points[0] = Plus(on, dx, dy);
        d.m_points[1] = on;
        d.m_pointCount = 2;
        start = kStartCommon;
    } else if (OneOf(step, {19, 20, 22, 37, 39, 45})) {
        const CGPoint path[6] = {Plus(a, dx, dy), a, Plus(a, dx, dy), Plus(b, dx, dy), b, Plus(b, dx, dy)};
        std::copy(path, path + 6, d.m_points);
        d.m_pointCount = 6;
        d.m_touchAt[1] = d.m_touchAt[4] = true;
        start = kStartCommon;
    } else if (step == 23 || step == 24) {
        const CGPoint last = d.m_points[3];
        d.m_points[3] = Plus(last, dx, dy);
        d.m_points[4] = last;
        d.m_points[5] = Plus(last, dx, dy);
        d.m_pointCount = 6;
        d.m_touchAt[4] = true;
        start = kStartCommon;
    } else if (OneOf(step, {12, 14, 34})) {
        start = kStartCommon;
    } else if (OneOf(step, {15, 28, 29})) {
        d.m_points[0] = Plus(a, dx, dy);
        d.m_points[1] = a;
        d.m_points[2] = Plus(a, dx, dy);
        d.m_pointCount = 3;
        d.m_currentPoint = 0;
        m_savedPointIndex = d.m_itemIndex;
        start = kStartCycle;
    } else if (step == 25) {
        start = kStartSwipe;
    }
    if (d.m_currentPoint < 0 || d.m_currentPoint >= std::max(d.m_pointCount, 1)) d.m_currentPoint = 0;
    if (start != kStartNone) keepGuideOffPointer(d);
    const bool hidden = int(m_activePointer->hidden) != 0;
    switch (start) {
        case kStartCommon:
            if (hidden)
                fadeIn(kFadeIn, data);
            else
                moveToPoint(kMove, 0.5, 0, data);
            break;
        case kStartCycle:
            if (hidden) {
                fadeIn(kFadeInCycle, data);
            } else {
                // The flag is set before the move: a move to where the pointer already stands frees the record.
                const bool stepped = d.m_stepFlag;
                d.m_stepFlag = true;
                moveToPoint(kMoveCycle, 0.5, stepped ? 1.0 : 0.0, data);
            }
            break;
        case kStartSwipe:
            if (hidden)
                fadeIn(kFadeInSwipe, data);
            else
                moveToPoint(kSwipe, 0.5, 0, data);
            break;
        case kStartNone:
            releaseRecord(data, true);
            break;
    }
}

// The lower-left picture reaches up and to the right of its fingertip. Near the screen's right or top edge (a dock
// icon in a corner, the board's marker at 600 wide) half the finger stood off the screen, and over a button below a
// deed (the buy prompt's Pass at 600 wide) it lay across the deed's house costs. Upright, a path may show the
// finger the other ways about: the upper-right picture (reaching down and to the left), or the lower-left one
// mirrored (up and to the left, or down and to the right). The page's own stays unless it is not whole on the
// screen at every point, or covers what the screens below show where another covers clearly less. A seat's
// turned picture at a table keeps the offsets its seat is made for.
void Tutorial::keepPointerOnScreen(TutorialPointerAnimData& d) {
    UIImageView* own = m_activePointer;
    if (m_swappedPointer && m_swappedPointer != own) {
        m_swappedPointer->alpha = 0;
        m_swappedPointer->hidden = 1;
    }
    m_swappedPointer = nullptr;
    // A mirrored picture of an earlier path is upright again for the page's own.
    if (own && m_orientation == 1) own->transform = CGAffineTransformIdentity;
    if (m_orientation != 1 || !m_view || !own || d.m_step == 25 || d.m_pointCount == 0 || !m_pPointerLowerLeft) return;
    struct Form {
        UIImageView* picture;
        float sx, sy;  // the mirror (-1 turns the picture over across that axis), times the size
        float offsetX, offsetY, dx, dy;
    };
    const CGRect ll = m_pPointerLowerLeft->bounds;
    const float w = ll.size.width, h = ll.size.height;
    // The four ways at full size, then smaller: two controls far apart on a narrow screen (the build window's Clear
    // and Apply at 600 wide) leave no way of the whole picture room at both.
    std::vector<Form> forms{{own, 1, 1, m_pointerOffsetX, m_pointerOffsetY, m_approachDX, m_approachDY}};
    for (const float k : {1.0f, 0.8f, 0.65f, 0.5f}) {
        const float a = 20 * k;  // the approach, in step with the finger
        if (k < 1 || own != m_pPointerLowerLeft)
            forms.push_back({m_pPointerLowerLeft, k, k, k * w / 2, -k * h / 2, a, -a});
        if (m_pPointerUpRight && (k < 1 || own != m_pPointerUpRight)) {
            const CGRect ur = m_pPointerUpRight->bounds;
            forms.push_back({m_pPointerUpRight, k, k, -k * ur.size.width / 2, k * ur.size.height / 2, -a, a});
        }
        forms.push_back({m_pPointerLowerLeft, -k, k, -k * w / 2, -k * h / 2, -a, -a});
        forms.push_back({m_pPointerLowerLeft, k, -k, k * w / 2, k * h / 2, a, a});
    }
    // The targets the path goes to: a tap path's one, two for the paths between two controls, the keypad's four.
    const int32_t step = d.m_step;
    const int targets = std::min(d.m_pointCount, OneOf(step, {19, 20, 22, 37, 39, 45}) ? 2
                                                 : step == 23 || step == 24            ? 4
                                                 : OneOf(step, {12, 14, 34})           ? d.m_pointCount
                                                                                       : 1);
    const CGSize screen = CGSizeMake(OverlayScreen::ScreenWidth(), OverlayScreen::ScreenHeight());
    const std::vector<CGRect> readable = readableBelow(false);
    // Whole on the screen at each point and the approach beside it; and what the finger's band (from the tip to
    // the picture's far corner) covers at each point.
    auto whole = [&](const Form& f) {
        const CGRect b = f.picture->bounds;
        const float fw = b.size.width * std::fabs(f.sx), fh = b.size.height * std::fabs(f.sy);
        for (int i = 0; i < targets; ++i)
            for (const float k : {0.0f, 1.0f}) {
                const float x = d.m_points[i].x + f.offsetX + k * f.dx - fw / 2;
                const float y = d.m_points[i].y + f.offsetY + k * f.dy - fh / 2;
                if (x < -0.5f || y < -0.5f || x + fw > screen.width + 0.5f || y + fh > screen.height + 0.5f)
                    return false;
            }
        return true;
    };
    auto cover = [&](const Form& f) {
        const CGRect b = f.picture->bounds;
        const float bw = b.size.width * std::fabs(f.sx) / 3, bh = b.size.height * std::fabs(f.sy) / 3;
        float area = 0;
        for (int i = 0; i < targets; ++i)
            for (const float along : {1.0f / 6, 3.0f / 6, 5.0f / 6}) {
                const float cx = d.m_points[i].x + 2 * f.offsetX * along, cy = d.m_points[i].y + 2 * f.offsetY * along;
                const CGRect band = CGRectMake(cx - bw / 2, cy - bh / 2, bw, bh);
                for (const CGRect& r : readable) area += Overlap(band, r);
            }
        return area;
    };
    const bool ownWhole = whole(forms[0]);
    const float ownCover = ownWhole ? cover(forms[0]) : std::numeric_limits<float>::max();
    if (ownWhole && ownCover == 0) return;
    // The full size first: a smaller finger only where no way of the whole one is on the screen.
    int best = ownWhole ? 0 : -1;
    float least = ownCover;
    for (size_t i = 1; i < forms.size(); ++i) {
        const float size = std::fabs(forms[i].sx);
        if (best >= 0 && size < std::fabs(forms[size_t(best)].sx)) break;
        if (!whole(forms[i])) continue;
        const float c = cover(forms[i]);
        if (best < 0 || c < least) best = int(i), least = c;
    }
    // Only for clearly less: about as good, the page's own picture stays.
    if (best <= 0 || (ownWhole && least > ownCover * 0.75f)) return;
    const Form& f = forms[size_t(best)];
    if (f.picture != own) {
        // The page's picture leaves where it stood; the other comes in at the path's start.
        own->alpha = 0;
        own->hidden = 1;
        f.picture->alpha = 0;
        f.picture->hidden = 1;
    }
    f.picture->transform = CGAffineTransformMakeScale(f.sx, f.sy);
    m_activePointer = f.picture;
    m_swappedPointer = f.picture;
    m_pointerOffsetX = f.offsetX, m_pointerOffsetY = f.offsetY;
    m_approachDX = f.dx, m_approachDY = f.dy;
}

void Tutorial::keepGuideOffPointer(const TutorialPointerAnimData& data) {
    if (!m_activePointer || !m_pHostGroup) return;
    // The pointer's picture at each point of its path, as drawn (its turn included).
    const CGRect bounds = m_activePointer->bounds;
    const CGAffineTransform turn = m_activePointer->transform;
    const float c = std::fabs(turn.a), s = std::fabs(turn.b);
    const float w = bounds.size.width * c + bounds.size.height * s, h = bounds.size.width * s + bounds.size.height * c;
    std::vector<CGRect> path;
    // And the control under the fingertip, which the finger's picture only meets at its corner.
    constexpr float kControl = 64;
    for (int i = 0; i < data.m_pointCount; ++i) {
        const CGPoint p = data.m_points[i];
        path.push_back(CGRectMake(p.x - w / 2, p.y - h / 2, w, h));
        path.push_back(CGRectMake(p.x - m_pointerOffsetX - kControl / 2, p.y - m_pointerOffsetY - kControl / 2,
                                  kControl, kControl));
    }
    if (SameRects(path, m_pointerPath)) return;
    m_pointerPath = std::move(path);
    setTutorialPosition();
}

void Tutorial::fadeIn(const char* name, TutorialPointerAnimData* data) {
    UIImageView* pointer = m_activePointer;
    pointer->center = data->m_points[data->m_currentPoint];
    pointer->hidden = 0;
    pointer->alpha = 0;
    BeginBlock(this, name, double(0.3f), 0, hold(data));
    pointer->alpha = 1;
    UIView::commitAnimations();
}

void Tutorial::fadeOut(const char* name) {
    UIImageView* pointer = m_activePointer;
    if (!pointer || float(pointer->alpha) == 0) return;
    BeginBlock(this, name, double(0.3f));
    pointer->alpha = 0;
    UIView::commitAnimations();
}

void Tutorial::moveToPoint(const char* name, double duration, double delay, TutorialPointerAnimData* data) {
    UIImageView* pointer = m_activePointer;
    const CGPoint target = data->m_points[data->m_currentPoint];
    const CGPoint now = pointer->center;
    if (now.x == target.x && now.y == target.y) {
        // Two points in one place: the path rests here and nothing carries the record on.
        releaseRecord(data, true);
        return;
    }
    BeginBlock(this, name, duration, delay, hold(data));
    pointer->center = target;
    UIView::commitAnimations();
}

Kestrin::dObject* Tutorial::pointerAnimationDidStop(Kestrin::dArray* arguments) {
    const bool fadedOut = OverlayScreen::NameIs(arguments, kFadeOut);
    Kestrin::dObject* token = arguments && arguments->count() > 2 ? arguments->objectAtIndex(2) : nullptr;
    TutorialPointerAnimData* data = token ? heldByToken(token) : nullptr;
    if (data) {
        TutorialPointerAnimData& d = *data;
        if (isStale(d) || !m_activePointer) {
            releaseRecord(data, true);
        } else {
            const bool swipe = OverlayScreen::NameIs(arguments, kSwipe);
            if (d.m_step == 25 && swipe) {
                if (d.m_stepFlag) {
                    d.m_stepFlag = false;  // the first arrival after a rotation: the selection stays as it is
                } else if (d.m_currentPoint == 0) {
                    m_fakeTouch.m_pressed = false;
                    OverlayScreen::Post(m_gameController, ControllerEvents::kEventBuildDiscardPrevious);
                } else if (d.m_currentPoint == 1) {
                    m_fakeTouch.m_pressed = true;
                    OverlayScreen::Post(m_gameController, ControllerEvents::kEventBuildDiscardNext);
                }
            } else {
                if (m_fakeTouch.m_pressed) {
                    m_fakeTouch.m_pressed = false;
                    postFakeTouch();
                }
                if (d.m_touchAt[d.m_currentPoint]) {
                    m_fakeTouch.m_pressed = true;
                    m_fakeTouch.m_step = d.m_step;
                    m_fakeTouch.m_pointIndex = d.m_currentPoint;
                    postFakeTouch();
                }
            }
            const int count = std::max(d.m_pointCount, 1);
            if (OverlayScreen::NameIs(arguments, kFadeIn) || OverlayScreen::NameIs(arguments, kMove)) {
                d.m_currentPoint = (d.m_currentPoint + 1) % count;
                moveToPoint(kMove, 0.5, 1.0, data);
            } else if (OverlayScreen::NameIs(arguments, kFadeInCycle) || OverlayScreen::NameIs(arguments, kMoveCycle)) {
                d.m_currentPoint += 1;
                if (d.m_currentPoint < count)
                    moveToPoint(kMoveCycle, 0.5, 1.0, data);
                else
                    postRecord(m_uiManager, data);  // the next item's point
            } else if (OverlayScreen::NameIs(arguments, kFadeInSwipe) || swipe) {
                m_savedPointIndex = d.m_currentPoint;
                d.m_currentPoint = (d.m_currentPoint + 1) % count;
                moveToPoint(kSwipe, double(0.3f), 2.0, data);
            } else {
                releaseRecord(data, true);
            }
        }
    }
    if (fadedOut && m_activePointer) m_activePointer->hidden = 1;
    return nullptr;
}
