#include "screens/ingame/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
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
#include "screens/ingame/PlayerBox.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dValue.h"
#include "uikit/views/ScreenRect.h"
#include "uikit/views/UIColor.h"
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

bool SameRect(const CGRect& p, const CGRect& q) {
    return p.origin.x == q.origin.x && p.origin.y == q.origin.y && p.size.width == q.size.width &&
           p.size.height == q.size.height;
}

bool SameRects(const std::vector<Tutorial::Seen>& a, const std::vector<Tutorial::Seen>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Tutorial::Seen& p, const Tutorial::Seen& q) {
        return SameRect(p.rect, q.rect) && p.weight == q.weight;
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
    std::vector<Seen> readable = keptClear();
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
// the board's own pictures (a deal screen's deed), pictures that tell a state and tips about to open; weighed
// as Tutorial::Seen says. Within a part the player must see (a tip, the keypad, the auction's players) everything
// counts as that; so does a text on a window's title bar.
struct Collect {
    float screenArea;
    std::vector<CGRect> titleBars;
    std::vector<Tutorial::Seen>& out;
    bool auction;  // its players' bar is what its bidder weighs
};

bool PictureIs(const UIImageView* image, const char* part) {
    const UIImage* picture = image ? static_cast<UIImage*>(image->image) : nullptr;
    return picture && picture->path().find(part) != std::string::npos;
}

void TitleBars(UIView* view, std::vector<CGRect>& out) {
    if (!view || int(view->hidden) != 0 || view->alpha < 0.01f) return;
    if (auto* image = Kestrin::dobj_cast<UIImageView>(view); image && PictureIs(image, "window_fill_top"))
        out.push_back(view->m_screenRect);
    for (int32_t i = 0; i < view->subviewCount(); ++i) TitleBars(view->subviewAt(i), out);
}

void CollectReadable(UIView* view, Collect& c, float must) {
    if (!view) return;
    using S = Tutorial::Seen;
    // A screen's tip that waits to open (the build window's comes 3 s after it) or is opening will stand where it
    // was put. Hidden, it is not drawn, so its own last drawn rectangle may be of another place (its layout's,
    // before the screen was fitted to the display); opening, it is drawn a speck growing to its size: its frame
    // goes through its superview's last draw instead. (A closing tip is hidden at once.)
    auto* tip = Kestrin::dobj_cast<TipPopup>(view);
    if (tip && (tip->m_showPending || (tip->m_animating && int(view->hidden) == 0))) {
        UIView* parent = view->superview();
        c.out.push_back(S{parent ? RectOnScreen(parent, view->m_frame) : view->m_screenRect, Tutorial::kMust});
        return;
    }
    if (int(view->hidden) != 0 || view->alpha < 0.01f) return;
    const CGRect drawn = view->m_screenRect;
    // A tip's bar and the auction's players (their pictures and money) are what the player reads at the moment,
    // whole (what they hold pulses and glows: the guide waits for the screens below to stand still).
    if (tip || (c.auction && Kestrin::dobj_cast<PlayerBar>(view))) {
        c.out.push_back(S{drawn, Tutorial::kMust});
        return;
    }
    if (Kestrin::dobj_cast<UIControl>(view) && drawn.size.width * drawn.size.height < c.screenArea / 2)
        c.out.push_back(S{drawn, std::max(Tutorial::kPlain, must)});
    if (auto* label = Kestrin::dobj_cast<UILabel>(view)) {
        auto* text = static_cast<Kestrin::dString*>(label->text);
        if (text && text->length() > 0) {
            auto* letters = Kestrin::dobj_cast<vUILabel>(view);
            const CGRect ink = letters ? letters->textExtent().drawn : CGRect{};
            const CGRect at = ink.size.width > 0 ? RectOnScreen(view, ink) : drawn;
            float weight = std::max(Tutorial::kText, must);
            const CGPoint mid = CGPointMake(at.origin.x + at.size.width / 2, at.origin.y + at.size.height / 2);
            for (const CGRect& bar : c.titleBars)
                if (CGRectContainsPoint(bar, mid)) weight = Tutorial::kMust;
            c.out.push_back(S{at, weight});
        }
    }
    if (auto* image = Kestrin::dobj_cast<UIImageView>(view)) {
        // A deed is read as a text is, the board's own other pictures (a window's small board) are looked at; a
        // picture with a second, greyed one tells a state the player reads (the bank's houses and hotels on the
        // build window, grey for those out).
        const bool board = PictureIs(image, "/textures/boards/");
        if ((board && PictureIs(image, "/deed")) || image->m_highlightedImage)
            c.out.push_back(S{drawn, std::max(Tutorial::kText, must)});
        else if (board || (must >= Tutorial::kMust && image->image))
            c.out.push_back(S{drawn, std::max(Tutorial::kPlain, must)});
    }
    for (int32_t i = 0; i < view->subviewCount(); ++i) CollectReadable(view->subviewAt(i), c, must);
}

void CollectScreen(BaseViewController* shown, float screenArea, std::vector<Tutorial::Seen>& out, float floor) {
    UIManager* manager = UIManager::getInstance();
    Collect c{screenArea, {}, out, manager && shown == manager->getScreen(UIManager::kSlotAuction)};
    TitleBars(shown->m_view, c.titleBars);
    CollectReadable(shown->m_view, c, floor);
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

bool SkippedSlot(int slot) {
    return slot == UIManager::kSlotTutorial || slot == UIManager::kSlotDialog || slot == UIManager::kSlotParticles ||
           slot == UIManager::kSlotCombatText || slot == UIManager::kSlotAnimatedText;
}

bool Contains(const CGRect& outer, const CGRect& inner) {
    return outer.origin.x <= inner.origin.x && outer.origin.y <= inner.origin.y &&
           outer.origin.x + outer.size.width >= inner.origin.x + inner.size.width &&
           outer.origin.y + outer.size.height >= inner.origin.y + inner.size.height;
}

bool Shown(UIView* view) {
    return view && int(view->hidden) == 0 && view->alpha >= 0.01f;
}

// Whether a screen lays a backdrop over all that is drawn before it (the keypad's over the trade, the auction's
// over the board's HUD): a part of its root over the whole screen in a colour at least 0.6 opaque.
bool HidesWhatIsBelow(BaseViewController* shown, const CGRect& screen) {
    UIView* root = shown->m_view;
    for (int32_t i = 0; root && i < root->subviewCount(); ++i) {
        UIView* part = root->subviewAt(i);
        UIColor* colour = Shown(part) ? static_cast<UIColor*>(part->backgroundColor) : nullptr;
        if (colour && colour->m_alpha * part->alpha * root->alpha >= 0.6f && Contains(part->m_screenRect, screen))
            return true;
    }
    return false;
}

// Where a screen's root stands among its parent's children: the screens are drawn in that order.
int DrawOrder(BaseViewController* shown) {
    UIView* root = shown->m_view;
    UIView* parent = root ? root->superview() : nullptr;
    for (int32_t i = 0; parent && i < parent->subviewCount(); ++i)
        if (parent->subviewAt(i) == root) return i;
    return -1;
}

// The shown screens below the guide that are not under another's backdrop.
std::vector<BaseViewController*> ScreensInSight(UIManager* manager, const CGRect& screen) {
    std::vector<std::pair<int, BaseViewController*>> shown;
    for (int slot = 0; slot < UIManager::kViewCount; ++slot) {
        if (SkippedSlot(slot)) continue;
        BaseViewController* s = manager->getScreen(slot);
        if (s && s->isVisible() && s->isViewLoaded()) shown.push_back({DrawOrder(s), s});
    }
    int hiddenBelow = -1;
    for (const auto& [order, s] : shown)
        if (order > hiddenBelow && HidesWhatIsBelow(s, screen)) hiddenBelow = order;
    std::vector<BaseViewController*> out;
    for (const auto& [order, s] : shown)
        if (order >= hiddenBelow) out.push_back(s);
    return out;
}

}  // namespace

std::vector<Tutorial::Seen> Tutorial::readableBelow(bool withPointer) const {
    std::vector<Seen> readable;
    UIManager* manager = UIManager::getInstance();
    if (!manager || !m_view) return readable;
    const CGRect screen = m_view->bounds;
    BaseViewController* pad = manager->getScreen(UIManager::kSlotPinPad);
    // The keypad is read key by key as the amount is typed.
    for (BaseViewController* shown : ScreensInSight(manager, screen))
        CollectScreen(shown, screen.size.width * screen.size.height, readable, shown == pad ? kMust : 0.0f);
    // The square the page names and the pieces it speaks of stay in sight beside it.
    if (IControllerServices* services = manager->getControllerServices()) {
        CGRect square;
        if (services->tutorialSquareOnScreen(m_page, square)) readable.push_back(Seen{square, kMust});
        std::vector<CGRect> pieces;
        services->tutorialPiecesOnScreen(m_page, pieces);
        for (const CGRect& piece : pieces) readable.push_back(Seen{piece, kMust});
    }
    // The pointer of the page is drawn under the guide: its path stays in sight.
    if (withPointer) readable.insert(readable.end(), m_pointerPath.begin(), m_pointerPath.end());
    // A little room round each, so that the balloon's edge does not touch a text.
    for (Seen& r : readable) r.rect = CGRectInset(r.rect, -4, -4);
    return readable;
}

std::vector<Tutorial::Seen> Tutorial::keptClear() const {
    UIManager* manager = UIManager::getInstance();
    if (!manager || !manager->isTabletopMode() || !m_view) return readableBelow();
    // At a table only what the player must see, the page's pointer and the windows of a decision move the guide:
    // it stood on the very street it named, over the trade's money button its finger pressed, over the bank's
    // houses, over the deed of the buy prompt and of the auction that its pages ask the player to decide on, over
    // the keypad's keys, the trade's money and the square's title, the tips and the board's marker its finger
    // pointed at.
    std::vector<Seen> kept;
    for (const Seen& r : readableBelow())
        if (r.weight >= kMust) kept.push_back(r);
    const CGRect screen = m_view->bounds;
    std::vector<Seen> windows;
    bool deciding = false;
    const std::vector<BaseViewController*> inSight = ScreensInSight(manager, screen);
    for (int slot : {UIManager::kSlotBuild, UIManager::kSlotPurchase, UIManager::kSlotAuction, UIManager::kSlotTrade,
                     UIManager::kSlotPinPad, UIManager::kSlotManage})
        if (BaseViewController* window = manager->getScreen(slot);
            window && std::find(inSight.begin(), inSight.end(), window) != inSight.end()) {
            CollectScreen(window, screen.size.width * screen.size.height, windows, 0.0f);
            deciding = true;
        }
    // Stepping off such a window, it keeps off the seats' amounts and the dock too (the player weighs his money).
    if (BaseViewController* hud = manager->getScreen(UIManager::kSlotInTabletop);
        deciding && hud && hud->isVisible() && hud->isViewLoaded())
        CollectScreen(hud, screen.size.width * screen.size.height, windows, 0.0f);
    // The room readableBelow gave its rectangles.
    for (Seen& r : windows) kept.push_back(Seen{CGRectInset(r.rect, -4, -4), r.weight});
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

float Tutorial::coverAt(const GuidePlace& place, const std::vector<Seen>& readable, float bound) const {
    float area = 0;
    for (const CGRect& p : partsOf(place)) {
        const CGRect at =
            CGRectMake(place.centre.x + p.origin.x, place.centre.y + p.origin.y, p.size.width, p.size.height);
        for (const Seen& r : readable)
            if ((area += r.weight * Overlap(at, r.rect)) > bound) return area;
    }
    return area;
}

// The design places the guide for a 1024 x 768 screen: on a smaller one (600 high) the figure and its balloon
// stood over the deed of the buy prompt, the build window's figures and texts, the trade's tip and its board, and
// the dock. Of the design's place and the places on a grid over the screen, the one nearest the design's where
// the guide covers none of the shown controls, texts and deeds of the screens below is taken; where the whole
// guide finds no such place, a smaller one, then the balloon without the figure, in full and smaller. Where
// none is clear, the form and place that cover least, weighed (Tutorial::Seen). At a table the guide turns with the
// seat and keeps the design's place unless it stands over what keptClear keeps in sight.
Tutorial::GuidePlace Tutorial::clearestPlace(const CGPoint& target, const std::vector<Seen>& below) const {
    const GuidePlace design{target, 1.0f, true};
    UIManager* manager = UIManager::getInstance();
    if (!manager || !m_view || !m_pHostGroup || !m_pBalloon) return design;
    // At a table the guide keeps the size its seat's turn keeps (the rectangles to keep clear of are keptClear's).
    const bool table = manager->isTabletopMode();
    const std::vector<Seen>& readable = below;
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
                for (const Seen& r : readable)
                    if ((area += r.weight * Overlap(at, r.rect)) > bound) return area;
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
    aimPointer(d);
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
        const CGPoint on = m_orientation >= 2 && m_orientation <= 4 && m_ownAim ? CGPointMake(a.x, a.y - 125) : a;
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

namespace {

// Both pointer pictures draw one arrow (the upper-right one is the lower-left one turned over): seen from the
// fingertip, with u and v the distances along the picture's sides over its width and height, the head fills
// u + v <= 0.7 and the shaft the band |u - v| <= 0.23 out to the far corner.
bool ArrowAt(float u, float v) {
    return u >= 0 && v >= 0 && u <= 1 && v <= 1 && (u + v <= 0.7f || (std::fabs(u - v) <= 0.23f && u + v <= 1.95f));
}

// The area of r the arrow covers, its fingertip at tip, pointing (dx, dy) (each -1 or 1), its picture fw x fh.
float ArrowOver(CGPoint tip, float dx, float dy, float fw, float fh, const CGRect& r) {
    const CGRect box = CGRectMake(dx < 0 ? tip.x : tip.x - fw, dy < 0 ? tip.y : tip.y - fh, fw, fh);
    const float x0 = std::max(box.origin.x, r.origin.x), y0 = std::max(box.origin.y, r.origin.y);
    const float x1 = std::min(box.origin.x + fw, r.origin.x + r.size.width);
    const float y1 = std::min(box.origin.y + fh, r.origin.y + r.size.height);
    if (x1 <= x0 || y1 <= y0) return 0;
    const int nx = std::clamp(int((x1 - x0) / 4) + 1, 1, 24), ny = std::clamp(int((y1 - y0) / 4) + 1, 1, 24);
    const float cw = (x1 - x0) / float(nx), ch = (y1 - y0) / float(ny);
    int in = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const float x = x0 + (float(i) + 0.5f) * cw, y = y0 + (float(j) + 0.5f) * ch;
            in += ArrowAt(std::fabs(x - tip.x) / fw, std::fabs(y - tip.y) / fh);
        }
    return float(in) * cw * ch;
}

CGRect InkOnScreen(UIView* view) {
    auto* letters = Kestrin::dobj_cast<vUILabel>(view);
    const CGRect ink = letters ? letters->textExtent().drawn : CGRect{};
    return ink.size.width > 0 ? RectOnScreen(view, ink) : view->m_screenRect;
}

bool HasText(UIView* view) {
    auto* label = Kestrin::dobj_cast<UILabel>(view);
    auto* text = label ? static_cast<Kestrin::dString*>(label->text) : nullptr;
    return text && text->length() > 0;
}

// The shown views of a screen's tree, depth first.
template <typename Visit>
void EachShown(UIView* view, const Visit& visit) {
    if (!Shown(view)) return;
    visit(view);
    for (int32_t i = 0; i < view->subviewCount(); ++i) EachShown(view->subviewAt(i), visit);
}

bool IsWithin(UIView* view, UIView* ancestor) {
    for (UIView* v = view; v; v = v->superview())
        if (v == ancestor) return true;
    return false;
}

// The path's first targets where the fingertips go: a point turned about the screen's middle to the seat (seat
// given) is turned there, backwards for the seat opposite the screen's way up.
std::vector<CGPoint> SeatTargets(const TutorialPointerAnimData& d, int targets, const CGAffineTransform* seat,
                                 bool opposite, CGSize screen) {
    std::vector<CGPoint> at(size_t(std::max(targets, 0)));
    const CGPoint c = CGPointMake(screen.width / 2, screen.height / 2);
    for (int i = 0; i < targets; ++i) {
        at[size_t(i)] = d.m_points[i];
        if (!seat || !d.m_rotateAboutCentre[i]) continue;
        const CGPoint v = CGPointApplyAffineTransform(CGPointMake(c.x - d.m_points[i].x, c.y - d.m_points[i].y), *seat);
        at[size_t(i)] = opposite ? CGPointMake(c.x - v.x, c.y - v.y) : CGPointMake(c.x + v.x, c.y + v.y);
    }
    return at;
}

}  // namespace

Tutorial::Subject Tutorial::subjectAt(CGPoint point) const {
    Subject found;
    UIManager* manager = UIManager::getInstance();
    if (!manager || !m_view) return found;
    const CGRect screen = m_view->bounds;
    const float quarter = screen.size.width * screen.size.height / 4;
    // The smallest control under the point is the one pressed; where there is none, the smallest text under it
    // (a chance of landing beside a player).
    UIView* control = nullptr;
    UIView* text = nullptr;
    BaseViewController* owner = nullptr;
    float controlArea = 0, textArea = 0;
    for (BaseViewController* shown : ScreensInSight(manager, screen)) {
        EachShown(shown->m_view, [&](UIView* v) {
            const CGRect r = CGRectInset(v->m_screenRect, -1, -1);
            const float area = r.size.width * r.size.height;
            if (!CGRectContainsPoint(r, point) || area >= quarter) return;
            if (Kestrin::dobj_cast<UIControl>(v) && (!control || area < controlArea)) {
                control = v, controlArea = area, owner = shown;
            } else if (HasText(v) && (!text || area < textArea)) {
                text = v, textArea = area;
                if (!control) owner = shown;
            }
        });
    }
    if (!control && !text) return found;
    found.found = true;
    found.control = control != nullptr;
    if (!control) {
        found.rect = InkOnScreen(text);
        found.captions.push_back(found.rect);
        return found;
    }
    found.rect = control->m_screenRect;
    // Its caption: a text on it, or one just below it (a dock icon's, a deal window's button's), below as the
    // control is turned (at a table's side seat a button's caption stands beside it on the screen).
    const CGRect r = found.rect;
    const CGAffineTransform& t = control->m_screenTransform;
    const float length = std::hypot(t.c, t.d);
    const float downX = length > 0 ? t.c / length : 0, downY = length > 0 ? t.d / length : 1;
    const float cx = r.origin.x + r.size.width / 2, cy = r.origin.y + r.size.height / 2;
    const float reach = std::fabs(downX) * r.size.width / 2 + std::fabs(downY) * r.size.height / 2;
    const float side = std::fabs(downY) * r.size.width / 2 + std::fabs(downX) * r.size.height / 2;
    auto below = [&](const CGRect& ink) {
        float alongLo = 1e9f, alongHi = -1e9f, acrossLo = 1e9f, acrossHi = -1e9f;
        for (const float x : {ink.origin.x, ink.origin.x + ink.size.width})
            for (const float y : {ink.origin.y, ink.origin.y + ink.size.height}) {
                const float along = (x - cx) * downX + (y - cy) * downY, across = (y - cy) * downX - (x - cx) * downY;
                alongLo = std::min(alongLo, along), alongHi = std::max(alongHi, along);
                acrossLo = std::min(acrossLo, across), acrossHi = std::max(acrossHi, across);
            }
        return alongLo >= 0 && alongLo < reach + 40 && alongHi > -reach && acrossLo < side && acrossHi > -side;
    };
    EachShown(owner->m_view, [&](UIView* v) {
        const CGRect d = v->m_screenRect;
        if (v != control && Kestrin::dobj_cast<UIControl>(v) && std::fabs(d.size.width - r.size.width) <= 1 &&
            std::fabs(d.size.height - r.size.height) <= 1)
            found.kin.push_back(d);
        if (!HasText(v)) return;
        const CGRect ink = InkOnScreen(v);
        if (((IsWithin(v, control) || Contains(r, ink)) && Overlap(ink, r) > 0) || below(ink))
            found.captions.push_back(ink);
    });
    return found;
}

// A finger the size of a window points at the window rather than at a check box, and a picture that reaches
// away from its fingertip lies over whatever is there: the buy prompt's and the auction's button captions, the
// keypad's next keys, the chances beside the players, the money it explains. Of the four ways the arrow can lie
// (each picture the right way round or turned over) at six sizes (down to three tenths, for the check boxes of a
// table's side seat), and of places for the fingertip on its control (the middle, the corners and the sides'
// middles, a little inside), the one that covers least of what the screens below show is taken, weighed as the
// guide's place weighs it, the caption of the control and the other controls of the path as what the player must
// see; it must lie whole on the screen at the control and beside it. The page's own picture stays unless another
// way covers clearly less; the fingertip leaves the middle and the finger shrinks only for something covered less.
// At a table the page's own turned picture is one way, and the four upright ways the others (an arrow shows no
// way up).
void Tutorial::aimPointer(TutorialPointerAnimData& d) {
    UIImageView* own = m_activePointer;
    if (m_swappedPointer && m_swappedPointer != own) {
        m_swappedPointer->alpha = 0;
        m_swappedPointer->hidden = 1;
    }
    m_swappedPointer = nullptr;
    m_aimed.clear();
    m_ownAim = true;
    // A mirrored picture of an earlier path is upright again for the page's own.
    if (own && m_orientation == 1) own->transform = CGAffineTransformIdentity;
    if (!m_view || !own || d.m_pointCount == 0 || !m_pPointerLowerLeft) return;
    // The targets the path goes to: a tap path's one, two for the paths between two controls and for the swipe,
    // the keypad's four.
    const int32_t step = d.m_step;
    const int targets = std::min(d.m_pointCount, OneOf(step, {19, 20, 22, 25, 37, 39, 45}) ? 2
                                                 : step == 23 || step == 24                ? 4
                                                 : OneOf(step, {12, 14, 34})               ? d.m_pointCount
                                                                                           : 1);
    const CGSize screen = CGSizeMake(OverlayScreen::ScreenWidth(), OverlayScreen::ScreenHeight());
    // The swipe's points are given upright and turned about the screen's middle to the seat with the offsets
    // (passPointerData): its fingertips stay where they are turned to, and an offset is turned with them, backwards
    // as well for orientations 3 and 4.
    const bool turnedAboutCentre = step == 25 && m_orientation >= 2 && m_orientation <= 4;
    const CGAffineTransform seat = CGAffineTransformMakeRotation(RotationOf(m_orientation));
    const float turnSign = m_orientation == 2 ? 1.0f : -1.0f;
    const std::vector<CGPoint> targetAt =
        SeatTargets(d, targets, turnedAboutCentre ? &seat : nullptr, m_orientation == 2, screen);
    auto turnedOffset = [&](CGPoint off) {
        const CGPoint r = CGPointApplyAffineTransform(off, seat);
        return turnedAboutCentre ? CGPointMake(turnSign * r.x, turnSign * r.y) : off;
    };
    // What each target is: the board's marker is none of the screens' controls.
    std::vector<Subject> subjects(size_t(std::max(targets, 0)));
    for (int i = 0; i < targets; ++i) {
        if (step != 26 && step != 25) subjects[size_t(i)] = subjectAt(d.m_points[i]);
        const Subject& s = subjects[size_t(i)];
        if (s.found) m_aimed.push_back(Seen{s.rect, kMust});
        for (const CGRect& caption : s.captions) m_aimed.push_back(Seen{caption, kMust});
    }
    std::vector<Seen> seen = readableBelow(false);
    seen.insert(seen.end(), m_aimed.begin(), m_aimed.end());
    // The finger leaves the keys and boxes beside the one it presses or points at, which the page is about as well
    // (a path over the trade's board and money that presses nothing only passes them).
    if (!OneOf(step, {12, 14, 34}))
        for (const Subject& s : subjects)
            for (const CGRect& k : s.kin) seen.push_back(Seen{k, kText});

    struct Form {
        UIImageView* picture;
        CGAffineTransform turn;
        float size;
        bool own;
    };
    // Where a form's fingertip lies from the picture's centre, as the renderer draws the turn, and its drawn size.
    auto tipOf = [&](const Form& f, CGPoint& tip, CGSize& box) {
        const CGRect b = f.picture->bounds;
        const float w = b.size.width, h = b.size.height;
        const float lx = f.picture == m_pPointerLowerLeft ? -w / 2 : w / 2;
        const float ly = f.picture == m_pPointerLowerLeft ? h / 2 : -h / 2;
        const CGAffineTransform& t = f.turn;
        tip = CGPointMake(t.a * lx + t.b * ly, t.c * lx + t.d * ly);
        box = CGSizeMake(std::fabs(t.a) * w + std::fabs(t.b) * h, std::fabs(t.c) * w + std::fabs(t.d) * h);
    };
    std::vector<Form> forms{{own, own->transform, 1.0f, true}};
    for (const float k : {1.0f, 0.8f, 0.65f, 0.5f, 0.4f, 0.3f}) {
        auto add = [&](UIImageView* picture, float sx, float sy) {
            if (!picture) return;
            const CGAffineTransform turn = CGAffineTransformMakeScale(sx, sy);
            if (picture == own && TransformsEqual(turn, own->transform)) return;
            forms.push_back({picture, turn, k, false});
        };
        add(m_pPointerLowerLeft, k, k);
        add(m_pPointerUpRight, k, k);
        add(m_pPointerLowerLeft, -k, k);
        add(m_pPointerLowerLeft, k, -k);
    }
    // The approach: beside a small control the fingertip waits close by, so that it still points at it.
    float approach = 20;
    for (const Subject& s : subjects)
        if (s.found)
            approach = std::min(approach, std::max(6.0f, 0.3f * std::min(s.rect.size.width, s.rect.size.height)));

    struct Aimed {
        float cost = std::numeric_limits<float>::max();
        CGPoint tips[TutorialPointerAnimData::kMaxPoints]{};
        CGPoint offset{}, near{};
    };
    auto whole = [&](CGPoint centre, CGSize box) {
        return centre.x - box.width / 2 >= -0.5f && centre.y - box.height / 2 >= -0.5f &&
               centre.x + box.width / 2 <= screen.width + 0.5f && centre.y + box.height / 2 <= screen.height + 0.5f;
    };
    // The form's cost with its fingertips at their best places (or at the targets themselves).
    auto aim = [&](const Form& f, bool atTargets) {
        Aimed out;
        CGPoint tipAt;
        CGSize box;
        tipOf(f, tipAt, box);
        const float dx = tipAt.x < 0 ? -1.0f : 1.0f, dy = tipAt.y < 0 ? -1.0f : 1.0f;
        // The page's own offsets (a table's marker page has its own), else the fingertip on the point.
        out.offset =
            f.own ? turnedOffset(CGPointMake(m_pointerOffsetX, m_pointerOffsetY)) : CGPointMake(-tipAt.x, -tipAt.y);
        const float a = f.own && !subjects.empty() && !subjects[0].found
                            ? std::hypot(m_approachDX, m_approachDY) / float(M_SQRT2)
                            : approach * f.size;
        out.near = f.own && (subjects.empty() || !subjects[0].found) ? CGPointMake(m_approachDX, m_approachDY)
                                                                     : CGPointMake(-dx * a, -dy * a);
        float total = 0;
        for (int i = 0; i < targets; ++i) {
            const Subject& s = subjects[size_t(i)];
            const CGPoint target = targetAt[size_t(i)];
            std::vector<CGPoint> tips{target};
            if (s.found && !atTargets) {
                // A text is pointed at from its edge, so that the finger leaves it readable.
                const CGRect r = s.rect;
                const float m = s.control ? std::clamp(0.2f * std::min(r.size.width, r.size.height), 2.0f, 10.0f) : 0;
                const CGRect in = CGRectInset(r, m, m);
                const float x0 = in.origin.x, y0 = in.origin.y, x1 = x0 + in.size.width, y1 = y0 + in.size.height;
                const float xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
                tips = {CGPointMake(x0, y0), CGPointMake(x1, y0), CGPointMake(x0, y1), CGPointMake(x1, y1),
                        CGPointMake(xm, y0), CGPointMake(xm, y1), CGPointMake(x0, ym), CGPointMake(x1, ym)};
                if (s.control) tips.insert(tips.begin(), CGPointMake(xm, ym));
            }
            float best = std::numeric_limits<float>::max();
            for (const CGPoint& t : tips) {
                const CGPoint centre = Plus(t, out.offset.x, out.offset.y);
                if (!whole(centre, box) || !whole(Plus(centre, out.near.x, out.near.y), box)) continue;
                // Where the fingertip is drawn (the marker page's own offsets at a table put it elsewhere), pressing
                // and, for half as long, waiting beside.
                const CGPoint drawnTip = Plus(centre, tipAt.x, tipAt.y);
                const CGPoint waiting = Plus(drawnTip, out.near.x, out.near.y);
                float cost = 4 * std::hypot(t.x - target.x, t.y - target.y);
                for (const Seen& r : seen) {
                    // The control pressed, and what holds it, are under the finger by design.
                    if (s.control && Contains(r.rect, s.rect)) continue;
                    if (cost >= best) break;
                    cost += r.weight * (ArrowOver(drawnTip, dx, dy, box.width, box.height, r.rect) +
                                        0.5f * ArrowOver(waiting, dx, dy, box.width, box.height, r.rect));
                }
                if (cost < best) best = cost, out.tips[i] = t;
            }
            if (best == std::numeric_limits<float>::max()) return Aimed{};
            total += best;
        }
        out.cost = total + (f.own ? 0.0f : 150.0f) + 1500 * (1 - f.size);
        return out;
    };
    // A table's marker page whose own offsets do not bring the fingertip to the marker gives its own way up.
    bool ownUsable = true;
    if (step == 26 && m_orientation != 1) {
        CGPoint tipAt;
        CGSize box;
        tipOf(forms[0], tipAt, box);
        const CGPoint raised = CGPointMake(m_pointerOffsetX, m_pointerOffsetY - 125);
        ownUsable = std::hypot(raised.x + tipAt.x, raised.y + tipAt.y) < 12;
    }
    const Aimed ownAsIs = ownUsable ? aim(forms[0], true) : Aimed{};
    // Kept as the page has it, the finger waits beside a small control as close as for another way.
    auto keepOwn = [&]() {
        if (ownAsIs.cost != std::numeric_limits<float>::max())
            m_approachDX = ownAsIs.near.x, m_approachDY = ownAsIs.near.y;
    };
    if (ownAsIs.cost == 0) {
        keepOwn();
        return;
    }
    size_t chosen = 0;
    Aimed best;
    for (size_t i = ownUsable ? 0 : 1; i < forms.size(); ++i) {
        const Aimed here = aim(forms[i], false);
        if (here.cost < best.cost) best = here, chosen = i;
    }
    // Only for clearly less: about as good, the page's own picture stays where the page put it.
    if (best.cost == std::numeric_limits<float>::max() ||
        (ownAsIs.cost != std::numeric_limits<float>::max() && best.cost > ownAsIs.cost * 0.75f)) {
        keepOwn();
        return;
    }
    const Form& f = forms[chosen];
    if (f.picture != own) {
        // The page's picture leaves where it stood; the other comes in at the path's start.
        own->alpha = 0;
        own->hidden = 1;
        f.picture->alpha = 0;
        f.picture->hidden = 1;
    }
    f.picture->transform = f.turn;
    m_activePointer = f.picture;
    if (!f.own) m_swappedPointer = f.picture;
    m_ownAim = f.own;
    const CGPoint offset =
        turnedAboutCentre ? CGPointApplyAffineTransform(CGPointMake(turnSign * best.offset.x, turnSign * best.offset.y),
                                                        CGAffineTransformInvert(seat))
                          : best.offset;
    m_pointerOffsetX = offset.x, m_pointerOffsetY = offset.y;
    m_approachDX = best.near.x, m_approachDY = best.near.y;
    if (step != 25)
        for (int i = 0; i < targets; ++i) d.m_points[i] = best.tips[i];
}

void Tutorial::keepGuideOffPointer(const TutorialPointerAnimData& data) {
    if (!m_activePointer || !m_pHostGroup) return;
    // The pointer's picture at each point of its path, as drawn (its turn included).
    const CGRect bounds = m_activePointer->bounds;
    const CGAffineTransform turn = m_activePointer->transform;
    const float c = std::fabs(turn.a), s = std::fabs(turn.b);
    const float w = bounds.size.width * c + bounds.size.height * s, h = bounds.size.width * s + bounds.size.height * c;
    std::vector<Seen> path;
    // And the controls the path presses with their captions, or, where the screens have none there, the place
    // under the fingertip, which the finger's picture only meets at its corner.
    constexpr float kControl = 64;
    for (int i = 0; i < data.m_pointCount; ++i) {
        const CGPoint p = data.m_points[i];
        path.push_back(Seen{CGRectMake(p.x - w / 2, p.y - h / 2, w, h), kText});
        if (m_aimed.empty())
            path.push_back(Seen{CGRectMake(p.x - m_pointerOffsetX - kControl / 2, p.y - m_pointerOffsetY - kControl / 2,
                                           kControl, kControl),
                                kMust});
    }
    path.insert(path.end(), m_aimed.begin(), m_aimed.end());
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
