#include "screens/deal/Build.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "game/controller/ControllerRecords.h"
#include "game/controller/IBoardManager.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "runtime/trace/Log.h"
#include "screens/IControllerServices.h"
#include "screens/QuorvaneButton.h"
#include "screens/TipPopup.h"
#include "screens/UIManager.h"
#include "screens/deal/DealScreen.h"
#include "screens/ingame/InsightWindow.h"
#include "screens/vUILabel.h"
#include "services/util/Utils.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/GhostView.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UITouch.h"

D_IMPLEMENT_CLASS(Build);
D_INSTALL_SELECTOR(Build, actionAddHouse);
D_INSTALL_SELECTOR(Build, actionRemoveHouse);
D_INSTALL_SELECTOR(Build, actionClearChanges);
D_INSTALL_SELECTOR(Build, actionMakeChanges);
D_INSTALL_SELECTOR(Build, animationDidStop);
D_INSTALL_SELECTOR(Build, arrowBounceInStop);
D_INSTALL_SELECTOR(Build, arrowBounceOutStop);

namespace {

constexpr size_t kBuildUnits = 256;
constexpr float kBuildPi = 3.14159265358979f;
constexpr double kPartSeconds = 0.15;
constexpr float kDisabledAlpha = 0.3f;
constexpr float kNothingPendingAlpha = 0.2f;

float BuildScreenWidth() {
    return float(pellix::PxDeviceInfo::getScreenWidth());
}

float BuildScreenHeight() {
    return float(pellix::PxDeviceInfo::getScreenHeight());
}

void SetBuildText(vUILabel* label, Kestrin::dString* text) {
    if (label) label->setText(text);
}

void SetPart(UIView* view, bool hidden, float alpha) {
    if (!view) return;
    view->hidden = hidden ? 1 : 0;
    view->alpha = alpha;
}

void SetPartAlpha(UIView* view, float alpha) {
    if (view) view->alpha = alpha;
}

void EnableButton(QuorvaneButton* button, bool enabled, float disabledAlpha) {
    if (!button) return;
    button->m_enabled = enabled ? 1 : 0;
    button->alpha = enabled ? 1.0f : disabledAlpha;
}

// The icons shown normal for the first n of the bank and grey for the rest; only those whose state changes are
// touched.
void UpdateStock(UIImageView* const* icons, int count, uint32_t& mask, int inBank) {
    const int n = std::clamp(inBank, 0, count);
    for (int i = 0; i < count; ++i) {
        const uint32_t bit = 1u << i;
        const bool normal = i < n;
        if (normal == ((mask & bit) != 0)) continue;
        mask = normal ? (mask | bit) : (mask & ~bit);
        if (icons[i]) icons[i]->m_highlighted = normal ? 0 : 1;
    }
}

CGPoint CentreOfBuild(UIView* view) {
    return DealScreen::ScreenCentreOf(view);
}

}  // namespace

// --- set-up ---

BaseViewController* Build::initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                           Kestrin::dBundle* bundle, IMainViewController* main, EventHandler* uiManager,
                                           EventHandler* gameController) {
    m_fLeftArrowX = -1.0f;
    return BaseViewController::initWithNibName(nibName, alternateNibName, slot, bundle, main, uiManager,
                                               gameController);
}

void Build::postLoad() {
    BaseViewController::postLoad();
    m_iHouseIconMask = m_iHotelIconMask = 0xFFFFFFFFu;
    // postLoad runs on every load; the lists of the last one go first.
    if (m_pHouseIcons) m_pHouseIcons->release();
    if (m_pHotelIcons) m_pHotelIcons->release();
    m_pHouseIcons = Kestrin::NSMutableArray::_alloc_impl()->initWithCapacity(kHouses);
    m_pHotelIcons = Kestrin::NSMutableArray::_alloc_impl()->initWithCapacity(kHotels);
    for (UIImageView* icon : m_apHouseImage)
        if (icon) m_pHouseIcons->addObject(icon);
    for (UIImageView* icon : m_apHotelImage)
        if (icon) m_pHotelIcons->addObject(icon);
    m_pSceneManager = nullptr;
    m_iNumProperties = m_iNumInsightWindows = 0;
    m_bBuildUIShown = m_bInsightUIShown = true;
    SetBuildText(m_pClearLabel, getString(kClearText));
    SetBuildText(m_pAcceptLabel, getString(kAcceptText));
    SetBuildText(m_pTitleLabel, getString(kTitleText));
    SetBuildText(m_pHouseCostCaption, getString(kHouseCostCaption));
    SetBuildText(m_pHotelCostCaption, getString(kHotelCostCaption));
    SetPartAlpha(m_pLeftArrow, 1.0f);
    SetPartAlpha(m_pRightArrow, 1.0f);
    m_bArrowsShown = true;
    setRotatingComponents();
    m_animationType = kScreenAnimationFade;
    // The pair of buttons centred in its group with a gap of 4.
    for (int g = 0; g < kSlots; ++g) {
        if (!m_apButtonGroup[g]) continue;
        const float half = m_apButtonGroup[g]->frame->size.width / 2;
        if (QuorvaneButton* add = m_apAddHouseButton[g]) {
            CGRect f = add->frame;
            f.origin.x = half + 2;
            add->frame = f;
        }
        if (QuorvaneButton* remove = m_apRemoveHouseButton[g]) {
            CGRect f = remove->frame;
            f.origin.x = half - f.size.width - 2;
            remove->frame = f;
        }
    }
}

// What a pair shows, its buttons, in its parent: its frame reaches 30 below them, and a tip kept below the frame
// lay over the top of the HUD's dock on a display 600 high.
static CGRect ShownButtonsOf(UIView* group) {
    const CGRect g = group->frame;
    float top = 0, bottom = 0;
    bool any = false;
    for (int32_t i = 0; i < group->subviewCount(); ++i) {
        UIView* child = group->subviewAt(i);
        if (!child || child->hidden) continue;
        const CGRect c = child->frame;
        top = any ? std::min(top, float(c.origin.y)) : float(c.origin.y);
        bottom = any ? std::max(bottom, float(c.origin.y + c.size.height)) : float(c.origin.y + c.size.height);
        any = true;
    }
    if (!any) return g;
    return CGRectMake(g.origin.x, g.origin.y + top, g.size.width, bottom - top);
}

// The tip's centre: at 0.6 of the screen's height, or lower where that would put it over the window's dock (its
// captions reach to y 286 of the window), as on a display 600 high; and lower again past the + and - pairs shown
// over the board's squares, while it stays on the screen (on an upright display 600 wide the left column's pairs
// lie at 0.6, and the tip hid them).
CGPoint Build::tipCentre(float W, float H) const {
    float y = H * 0.6f;
    if (m_pWindow && m_pTipPopup) {
        const float dockBottom = CGRect(m_pWindow->frame).origin.y + kWindowDockBottom;
        const float half = CGRect(m_pTipPopup->frame).size.height / 2;
        y = std::max(y, dockBottom + 8 + half);
        for (bool moved = true; moved;) {
            moved = false;
            for (int g = 0; g < kSlots; ++g) {
                // The pairs the build parts show: the first two, the third for a group of three.
                UIView* group = m_apButtonGroup[g];
                if (!group || (g >= 2 && m_iNumProperties <= 2)) continue;
                const CGRect f = ShownButtonsOf(group);
                const float below = f.origin.y + f.size.height + 4 + half;
                if (f.origin.y < y + half && f.origin.y + f.size.height > y - half && below + half <= H) {
                    y = below;
                    moved = true;
                }
            }
        }
    }
    return CGPointMake(W * 0.5f, y);
}

void Build::setRotatingComponents() {
    const float W = BuildScreenWidth(), H = BuildScreenHeight();
    const CGRect screen = CGRectMake(0, 0, W, H);
    if (m_view) m_view->frame = screen;
    if (m_pBuildView) m_pBuildView->frame = screen;
    if (m_pWindow) {
        CGRect f = m_pWindow->frame;
        f.origin = CGPointMake((W - f.size.width) * 0.5f, (H - f.size.height) * 0.25f);
        m_pWindow->frame = f;
    }
    if (m_pLeftArrow) {
        CGRect f = m_pLeftArrow->frame;
        f.origin = CGPointMake((W - f.size.width) * 0.05f, (H - f.size.height) * 0.5f);
        m_pLeftArrow->frame = f;
        m_fLeftArrowX = f.origin.x;
    }
    if (m_pRightArrow) {
        CGRect f = m_pRightArrow->frame;
        f.origin = CGPointMake((W - f.size.width) * 0.95f, (H - f.size.height) * 0.5f);
        m_pRightArrow->frame = f;
        m_fRightArrowX = f.origin.x;
    }
    if (m_pTipPopup) {
        m_pTipPopup->center = tipCentre(W, H);
        m_pTipPopup->setText(getString(kTipText));
        m_pTipPopup->hidden = 1;
    }
    arrowBounceIn();
}

void Build::setInitData(const BuildInit& request) {
    char16_t money[kBuildUnits] = {};
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    Utils::convertCashToString(resources ? resources->getStrings() : nullptr, request.m_iHouseCost, money, kBuildUnits,
                               request.m_bShortMoney != 0, true);
    SetBuildText(m_pHouseCostLabel, convertToNSString(money));
    SetBuildText(m_pHotelCostLabel, convertToNSString(money));

    m_pSceneManager = request.m_pScene;
    m_iNumProperties = std::clamp(request.m_iPropertyCount, 0, kSlots);
    if (m_iNumProperties != request.m_iPropertyCount)
        Qel::Log::Note("build: %d properties in a group, %d shown", request.m_iPropertyCount, m_iNumProperties);
    if (m_iNumProperties > 0) {
        if (m_apButtonGroup[2]) m_apButtonGroup[2]->hidden = m_iNumProperties == 2 ? 1 : 0;
        for (int i = 0; i < kSlots; ++i) m_aPropertyMarkerPos[i] = request.m_aMarkerPos[i];
    }
    m_iNumInsightWindows = std::clamp(request.m_iInsightCount, 0, kInsightWindows);
    if (m_iNumInsightWindows != request.m_iInsightCount)
        Qel::Log::Note("build: %d insight windows asked for, %d shown", request.m_iInsightCount, m_iNumInsightWindows);
    for (int i = 0; i < kInsightWindows; ++i) {
        m_aInsightMarkerPos[i] = request.m_aInsightPos[i];
        if (i < m_iNumInsightWindows && m_apInsightWindow[i]) m_apInsightWindow[i]->setData(&request.m_aInsight[i]);
    }
    updateButtonPos();
    if (m_pTipPopup) m_pTipPopup->center = tipCentre(BuildScreenWidth(), BuildScreenHeight());
}

// --- the bank and the pending changes ---

void Build::updateBuildInfo(const HouseInfo& info) {
    if (info.m_iHousesInBank < 0 || info.m_iHousesInBank > kHouses || info.m_iHotelsInBank < 0 ||
        info.m_iHotelsInBank > kHotels)
        Qel::Log::Note("build: the bank's %d houses and %d hotels kept to 0-%d and 0-%d", info.m_iHousesInBank,
                       info.m_iHotelsInBank, kHouses, kHotels);
    UpdateStock(m_apHouseImage, kHouses, m_iHouseIconMask, info.m_iHousesInBank);
    UpdateStock(m_apHotelImage, kHotels, m_iHotelIconMask, info.m_iHotelsInBank);

    char16_t format[kBuildUnits] = {};
    char16_t money[kBuildUnits] = {};
    char16_t line[kBuildUnits] = {};
    // Houses sold bring money in: the line says what the player gets, not a total below zero.
    const bool sale = info.m_iBuildCost < 0;
    Utils::getString(sale ? kSaleTemplate : kTotalTemplate, format, kBuildUnits);
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    const int32_t amount = sale ? int32_t(0u - uint32_t(info.m_iBuildCost)) : info.m_iBuildCost;
    Utils::convertCashToString(resources ? resources->getStrings() : nullptr, amount, money, kBuildUnits,
                               info.m_bShortMoney != 0, true);
    pellix::PxUString::_snprintf(line, kBuildUnits, format, money);
    line[kBuildUnits - 1] = 0;
    SetBuildText(m_pTotalCostLabel, convertToNSString(line));

    IControllerServices* services = DealScreen::Services();
    const bool pending = services && services->pendingManagePropChanges() != 0;
    EnableButton(m_pClearButton, pending, kNothingPendingAlpha);
    EnableButton(m_pAcceptButton, pending, kNothingPendingAlpha);

    const bool hasPending = info.m_bPendingChanges != 0;
    if (hasPending == m_bArrowsShown) {
        // Arrows out while changes wait, back in once they are applied or cleared.
        m_bArrowsShown = !hasPending;
        UIView::beginAnimations(nullptr, nullptr);
        UIView::setAnimationDuration(kArrowSeconds);
        UIView::setAnimationDelegate(this);
        UIView::setAnimationBeginsFromCurrentState(1);
        SetPartAlpha(m_pLeftArrow, m_bArrowsShown ? 1.0f : 0.0f);
        SetPartAlpha(m_pRightArrow, m_bArrowsShown ? 1.0f : 0.0f);
        UIView::commitAnimations();
    }
    if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventManageQuestionClosed, intptr_t(0));
}

// --- the parts shown ---

void Build::showBuildUI(bool show, bool immediately) {
    if (show == m_bBuildUIShown) return;
    m_bBuildUIShown = show;
    if (m_pTipPopup) {
        if (show) {
            m_pTipPopup->center = tipCentre(BuildScreenWidth(), BuildScreenHeight());
            m_pTipPopup->animateInDelay(3.0);
        } else {
            // The tip speaks of the + and - buttons: it leaves with them, shown or still to come, and does not
            // stand over the odds windows that take their place.
            m_pTipPopup->cancelShowTip();
            m_pTipPopup->animateOut();
        }
    }
    const bool third = show && m_iNumProperties > 2;
    UIView* parts[] = {m_pWindow, m_apButtonGroup[0], m_apButtonGroup[1]};
    const float v = show ? 1.0f : 0.0f;
    // The game gives the group while the window is hidden (the screen comes up without it, and the arrows hide it
    // on their way to the next group), so the pairs were placed with no dock to keep clear of: placed again now
    // that the window is back, they no longer stand over its captions.
    if (immediately) {
        for (UIView* part : parts) SetPart(part, !show, v);
        SetPart(m_apButtonGroup[2], !third, third ? 1.0f : 0.0f);
        if (show) place(false);
        return;
    }
    for (UIView* part : parts) SetPart(part, false, 1.0f - v);
    SetPart(m_apButtonGroup[2], !third, third ? 0.0f : 1.0f);
    if (show) place(false);
    UIView::beginAnimations(Kestrin::dString::stringWithCString(show ? "build_ui_anim_in" : "build_ui_anim_out"),
                            nullptr);
    UIView::setAnimationDuration(kPartSeconds);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("animationDidStop");
    UIView::setAnimationBeginsFromCurrentState(1);
    for (UIView* part : parts) SetPartAlpha(part, v);
    SetPartAlpha(m_apButtonGroup[2], third ? 1.0f : 0.0f);
    UIView::commitAnimations();
}

void Build::showInsightUI(bool show, bool immediately) {
    if (show == m_bInsightUIShown) return;
    m_bInsightUIShown = show;
    if (immediately) {
        for (int i = 0; i < kInsightWindows; ++i)
            SetPart(m_apInsightWindow[i], !show, show && i < m_iNumInsightWindows ? 1.0f : 0.0f);
        return;
    }
    for (int i = 0; i < kInsightWindows; ++i)
        SetPart(m_apInsightWindow[i], false, show && i < m_iNumInsightWindows ? 0.0f : 1.0f);
    UIView::beginAnimations(Kestrin::dString::stringWithCString(show ? "insight_ui_anim_in" : "insight_ui_anim_out"),
                            nullptr);
    UIView::setAnimationDuration(kPartSeconds);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("animationDidStop");
    UIView::setAnimationBeginsFromCurrentState(1);
    for (int i = 0; i < kInsightWindows; ++i)
        SetPartAlpha(m_apInsightWindow[i], show && i < m_iNumInsightWindows ? 1.0f : 0.0f);
    UIView::commitAnimations();
}

void Build::enableImprovementsButtons(bool enable) {
    if (!m_visible) return;
    for (int i = 0; i < kSlots; ++i) {
        EnableButton(m_apAddHouseButton[i], enable, kDisabledAlpha);
        EnableButton(m_apRemoveHouseButton[i], enable, kDisabledAlpha);
    }
}

// --- placing over the board ---

// The + and - pairs stand over their squares, but not over the window's dock, whose captions ("Clear", "Apply")
// they hid where the camera shows the group just under the window (a display 600 high), nor over each other,
// where the squares are narrower than a pair (an upright display): a pair that meets the dock goes down to just
// below it, and one that meets its left neighbour to the right of it, the row moved back left if it then leaves
// the screen.
void Build::keepPairsClear(float W) {
    constexpr float kGap = 4;
    // A pair's frame is wider than its two buttons (184 against 126): two squares side by side, close up, are
    // nearer than that, so the pairs are kept apart by the buttons they show, or each would be pushed off its square.
    struct Pair {
        UIView* group;
        float left, right;  // the buttons' extent in the group
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < m_iNumProperties && i < kSlots; ++i) {
        UIView* group = m_apButtonGroup[i];
        if (!group) continue;
        Pair pair{group, 0, CGRect(group->frame).size.width};
        bool any = false;
        for (UIView* button :
             {static_cast<UIView*>(m_apRemoveHouseButton[i]), static_cast<UIView*>(m_apAddHouseButton[i])}) {
            if (!button) continue;
            const CGRect b = button->frame;
            pair.left = any ? std::min(pair.left, b.origin.x) : b.origin.x;
            pair.right = any ? std::max(pair.right, b.origin.x + b.size.width) : b.origin.x + b.size.width;
            any = true;
        }
        if (!any) pair.left = 0, pair.right = CGRect(group->frame).size.width;
        pairs.push_back(pair);
    }
    if (m_pWindow && int(m_pWindow->hidden) == 0) {
        const CGRect window = m_pWindow->frame;
        const float dockBottom = window.origin.y + kWindowDockBottom;
        for (const Pair& pair : pairs) {
            CGRect f = pair.group->frame;
            const bool across =
                f.origin.x < window.origin.x + window.size.width && f.origin.x + f.size.width > window.origin.x;
            if (across && f.origin.y < dockBottom + kGap) {
                f.origin.y = dockBottom + kGap;
                pair.group->frame = f;
            }
        }
    }
    auto left = [](const Pair& p) { return float(CGRect(p.group->frame).origin.x) + p.left; };
    auto right = [](const Pair& p) { return float(CGRect(p.group->frame).origin.x) + p.right; };
    std::sort(pairs.begin(), pairs.end(), [&left](const Pair& a, const Pair& b) { return left(a) < left(b); });
    bool moved = false;
    for (size_t i = 1; i < pairs.size(); ++i) {
        const CGRect before = pairs[i - 1].group->frame;
        CGRect f = pairs[i].group->frame;
        const bool rows =
            f.origin.y < before.origin.y + before.size.height && f.origin.y + f.size.height > before.origin.y;
        const float room = right(pairs[i - 1]) + kGap;
        if (rows && left(pairs[i]) < room) {
            f.origin.x += room - left(pairs[i]);
            pairs[i].group->frame = f;
            moved = true;
        }
    }
    if (!moved) return;
    // The rightmost pair's row (the pairs beside it) goes back by what it went over, as far as its first allows.
    const CGRect last = pairs.back().group->frame;
    auto inRow = [&last](const CGRect& f) {
        return f.origin.y < last.origin.y + last.size.height && f.origin.y + f.size.height > last.origin.y;
    };
    float over = right(pairs.back()) - W;
    for (const Pair& pair : pairs)
        if (inRow(pair.group->frame)) over = std::min(over, left(pair));
    if (over <= 0) return;
    for (const Pair& pair : pairs) {
        CGRect f = pair.group->frame;
        if (!inRow(f)) continue;
        f.origin.x -= over;
        pair.group->frame = f;
    }
}

void Build::arrowsOnScreen(std::vector<CGRect>& rects) const {
    // The arrows swing towards the middle and back by a few dozen points about where they were last drawn.
    constexpr float kSwing = 24;
    for (UIImageView* arrow : {m_pLeftArrow, m_pRightArrow}) {
        bool shown = m_visible && arrow;
        for (UIView* v = arrow; shown && v; v = v->superview()) shown = int(v->hidden) == 0 && v->alpha > 0.01f;
        if (!shown) continue;
        const CGRect r = arrow->m_screenRect;
        rects.push_back(CGRectMake(r.origin.x - kSwing, r.origin.y - kSwing, r.size.width + 2 * kSwing,
                                   r.size.height + 2 * kSwing));
    }
}

void Build::updateButtonPos() {
    place(true);
}

void Build::followCamera() {
    const pellix::PxCamera* camera = m_pSceneManager ? m_pSceneManager->getRenderCamera() : nullptr;
    if (!camera || !m_visible) return;
    const pellix::PxMatrix44& view = camera->getViewMatrix();
    if (std::equal(view.m, view.m + 16, m_afPlacedView)) return;
    place(false);
}

// Where the board's squares are narrower on screen than an odds window (a small or a portrait display), the
// windows of neighbouring squares stood over each other and the one on top cut the figures of the one below
// ("5%" read for 15%). They are shrunk together to the narrowest pitch between two neighbours, down to a size at
// which the figures are still read.
float Build::insightScale(const pellix::PxCamera& camera) const {
    constexpr float kGap = 2, kSmallest = 0.6f;
    float x[kInsightWindows] = {}, y[kInsightWindows] = {}, w = 0, h = 0;
    int n = 0;
    for (int i = 0; i < m_iNumInsightWindows && i < kInsightWindows; ++i) {
        if (!m_apInsightWindow[i]) continue;
        camera.getPointOnScreenFromPosition(m_aInsightMarkerPos[i], x[n], y[n]);
        const CGRect f = m_apInsightWindow[i]->frame;
        w = f.size.width, h = f.size.height;
        ++n;
    }
    float scale = 1;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const float dx = std::fabs(x[i] - x[j]), dy = std::fabs(y[i] - y[j]);
            if (w <= 0 || dy >= h || dx >= w + kGap) continue;  // these two do not meet
            scale = std::min(scale, dx / (w + kGap));
        }
    return std::clamp(scale, kSmallest, 1.0f);
}

void Build::place(bool showWindows) {
    const float W = BuildScreenWidth();
    auto* controller =
        m_pSceneManager ? static_cast<pellix::PxCameraController*>(m_pSceneManager->getPrimaryCamera()) : nullptr;
    pellix::PxCamera* primary = controller ? controller->getCamera() : nullptr;
    if (primary) primary->setApplyPostOrientation(DealScreen::IsTabletopMode());
    // The buttons stand over the squares where the board is drawn: through the camera the scene is drawn with,
    // which is another than the primary one while the board's overview or a transition holds the view.
    const pellix::PxCamera* camera = m_pSceneManager ? m_pSceneManager->getRenderCamera() : nullptr;
    if (!camera) camera = primary;
    if (camera) std::copy(camera->getViewMatrix().m, camera->getViewMatrix().m + 16, m_afPlacedView);
    if (camera) {
        IControllerServices* services = DealScreen::Services();
        const bool tabletopGame = services && services->isGameTabletop();
        UIManager* manager = UIManager::getInstance();
        const int32_t orientation = manager ? manager->getCurrentOrientation() : 0;

        for (int i = 0; i < m_iNumProperties; ++i) {
            UIView* group = m_apButtonGroup[i];
            if (!group) continue;
            float x = 0, y = 0;
            camera->getPointOnScreenFromPosition(m_aPropertyMarkerPos[i], x, y);
            CGRect f = group->frame;
            f.origin = CGPointMake(std::trunc(x) - f.size.width / 2, std::trunc(y) - f.size.height / 2);
            group->frame = f;
        }
        if (!tabletopGame && !DealScreen::IsTabletopMode()) {
            keepPairsClear(W);
            // The tip stays clear of the pairs where they have gone.
            if (m_pTipPopup && m_bBuildUIShown) m_pTipPopup->center = tipCentre(W, BuildScreenHeight());
        }
        if (tabletopGame && m_iNumProperties > 0) {
            float angle = 0;
            bool turn = true;
            switch (orientation) {
                case 8:
                    angle = kBuildPi;
                    break;
                case 1:
                    angle = -kBuildPi / 2;
                    break;
                case 4:
                    angle = kBuildPi / 2;
                    break;
                default:
                    turn = false;
                    break;
            }
            if (turn)
                for (UIView* group : m_apButtonGroup)
                    if (group) group->transform = CGAffineTransformMakeRotation(angle);
        }

        const float scale = tabletopGame ? 1.0f : insightScale(*camera);
        for (int i = 0; i < kInsightWindows; ++i) {
            InsightWindow* window = m_apInsightWindow[i];
            if (!window) continue;
            if (i >= m_iNumInsightWindows) {
                if (showWindows) window->hidden = 1;
                continue;
            }
            if (showWindows) window->hidden = 0;
            float x = 0, y = 0;
            camera->getPointOnScreenFromPosition(m_aInsightMarkerPos[i], x, y);
            CGRect f = window->frame;
            const float w = f.size.width, h = f.size.height;
            f.origin = CGPointMake(std::trunc(x) - w / 2, std::trunc(y) - h);
            window->frame = f;
            if (!tabletopGame) {
                // Shrunk about its centre, and moved down (a move the renderer scales too) by what it lost below:
                // its bottom stays on the square.
                CGAffineTransform t = CGAffineTransformMakeScale(scale, scale);
                t.ty = h * (1 - scale) / (2 * scale);
                window->transform = t;
                continue;
            }
            CGAffineTransform t;
            switch (orientation) {
                case 8:
                    t = CGAffineTransformMakeRotation(kBuildPi);
                    t.tx = 0, t.ty = -h;
                    break;
                case 1:
                    t = CGAffineTransformMakeRotation(-kBuildPi / 2);
                    t.tx = h / 2, t.ty = -h / 2;
                    break;
                case 4:
                    t = CGAffineTransformMakeRotation(kBuildPi / 2);
                    t.tx = -h / 2, t.ty = -h / 2;
                    break;
                default:
                    continue;
            }
            window->transform = t;
        }
    }
    if (m_pRightArrow) m_fRightArrowX = W - m_fLeftArrowX - m_pRightArrow->frame->size.width;
}

// --- the arrows' swing ---

void Build::arrowBounceIn() {
    if (!m_pLeftArrow || !m_pRightArrow) return;
    const float H = BuildScreenHeight();
    UIView::beginAnimations(Kestrin::dString::stringWithCString("build_arrow_anim_in"), nullptr);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("arrowBounceInStop");
    UIView::setAnimationDuration(kArrowSeconds);
    CGRect left = m_pLeftArrow->frame, right = m_pRightArrow->frame;
    left.origin = CGPointMake(m_fLeftArrowX + kArrowSwing, (H - left.size.height) * 0.5f);
    right.origin = CGPointMake(m_fRightArrowX - kArrowSwing, (H - right.size.height) * 0.5f);
    m_pLeftArrow->frame = left;
    m_pRightArrow->frame = right;
    UIView::commitAnimations();
}

void Build::arrowBounceOut() {
    if (!m_pLeftArrow || !m_pRightArrow || !m_visible || m_animating) return;
    const float H = BuildScreenHeight();
    UIView::beginAnimations(Kestrin::dString::stringWithCString("build_arrow_anim_out"), nullptr);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("arrowBounceOutStop");
    UIView::setAnimationDuration(kArrowSeconds);
    CGRect left = m_pLeftArrow->frame, right = m_pRightArrow->frame;
    left.origin = CGPointMake(m_fLeftArrowX, (H - left.size.height) * 0.5f);
    right.origin = CGPointMake(m_fRightArrowX, (H - right.size.height) * 0.5f);
    m_pLeftArrow->frame = left;
    m_pRightArrow->frame = right;
    UIView::commitAnimations();
}

Kestrin::dObject* Build::arrowBounceInStop(Kestrin::dArray* arguments) {
    if (UIView::animationFinished(arguments)) arrowBounceOut();
    return nullptr;
}

Kestrin::dObject* Build::arrowBounceOutStop(Kestrin::dArray* arguments) {
    if (UIView::animationFinished(arguments)) arrowBounceIn();
    return nullptr;
}

Kestrin::dObject* Build::animationDidStop(Kestrin::dArray* arguments) {
    const std::string_view name = DealScreen::BlockName(arguments);
    // The window's and the insight windows' fades may end while the whole screen still fades in or out: they leave
    // its animation alone. Taken for its end, a second hide started a second fade-out, whose end hid the screen
    // again after managing had been entered anew, and the game waited for ever on the bank line's answer.
    const bool part = name == "build_ui_anim_in" || name == "build_ui_anim_out" || name == "insight_ui_anim_in" ||
                      name == "insight_ui_anim_out";
    if (!part) BaseViewController::animationDidStop(arguments);
    if (name == "fade_anim_out") {
        if (m_bShowAgain) {
            m_bShowAgain = false;
            show();
        } else if (m_uiManager) {
            m_uiManager->enqueueEvent(ScreenEvents::kBuildClosed, intptr_t(0));
        }
    } else if (name == "build_ui_anim_out") {
        if (m_pWindow) m_pWindow->hidden = 1;
        for (UIView* group : m_apButtonGroup)
            if (group) group->hidden = 1;
    } else if (name == "insight_ui_anim_out") {
        for (InsightWindow* window : m_apInsightWindow)
            if (window) window->hidden = 1;
    }
    return nullptr;
}

// --- orientation ---

void Build::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    if (DealScreen::IsTabletopMode()) {
        if (m_pBuildView && orientation >= 1 && orientation <= 4)
            m_pBuildView->transform = CGAffineTransformMakeRotation(DealScreen::OrientationAngle(orientation));
        return;
    }
    const float W = BuildScreenWidth(), H = BuildScreenHeight();
    if (m_pWindow) {
        CGRect f = m_pWindow->frame;
        f.origin = CGPointMake((W - f.size.width) * 0.5f, (H - f.size.height) * 0.25f);
        m_pWindow->frame = f;
        m_pWindow->transform = CGAffineTransformIdentity;
    }
    if (m_pTipPopup) m_pTipPopup->center = tipCentre(W, H);
    UIView::removeAnimation(Kestrin::dString::stringWithCString("build_arrow_anim_in"));
    UIView::removeAnimation(Kestrin::dString::stringWithCString("build_arrow_anim_out"));
    setRotatingComponents();
}

void Build::didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) {
    UIViewController::didRotateFromInterfaceOrientation(orientation);
    if (m_pRightArrow) m_fRightArrowX = BuildScreenWidth() - m_fLeftArrowX - m_pRightArrow->frame->size.width;
    arrowBounceIn();
}

// --- touches and buttons ---

void Build::showAgainAfterHide() {
    // Hiding until the fade-out ends (a part's animation ending meanwhile may already have cleared m_animating).
    if (m_hiding && m_visible) m_bShowAgain = true;
}

bool Build::touchesBegan(NSSet* touches, UIEvent* event) {
    // The application tracks one finger, so a set holds at most one touch.
    UITouch* touch = touches ? static_cast<UITouch*>(touches->anyObject()) : nullptr;
    if (!touch) return false;
    const CGPoint at = touch->locationInView(m_view);
    if (m_pTipPopup && m_pTipPopup->hitTest(at, event) != nullptr) return true;
    // A press on a shown arrow brings the view beside the current one on that side in (the board takes no tap
    // there). Seen from the manage camera the board's order runs from right to left: the left arrow is the next.
    if (m_bArrowsShown && m_pSceneManager) {
        for (const auto& [arrow, direction] : {std::pair{m_pLeftArrow, 1}, std::pair{m_pRightArrow, -1}})
            if (arrow && int(arrow->hidden) == 0 && CGRectContainsPoint(arrow->frame, at)) {
                m_pSceneManager->stepManageView(direction);
                return true;
            }
    }
    return false;
}

bool Build::_hideTip() {
    if (!m_pTipPopup) return false;
    const bool up = int(m_pTipPopup->hidden) == 0 || m_pTipPopup->m_animating;
    m_pTipPopup->animateOut();
    return up;
}

int Build::SlotOf(QuorvaneButton* const (&buttons)[kSlots], Kestrin::dObject* sender) {
    for (int k = 0; k < kSlots; ++k)
        if (sender && buttons[k] == sender) return k;
    return -1;
}

void Build::postHouse(Kestrin::dObject* sender, bool add) {
    if (_hideTip()) return;
    auto* param = new BuildParam;
    param->m_iIndex = std::max(SlotOf(add ? m_apAddHouseButton : m_apRemoveHouseButton, sender), 0);
    param->m_bAdd = add ? 1 : 0;
    if (m_gameController)
        ControllerEvents::post<ControllerEvents::kEventBuildChangeHouse>(*m_gameController, param);
    else
        delete param;
}

void Build::addHouse(Kestrin::dObject* sender) {
    postHouse(sender, true);
}

void Build::removeHouse(Kestrin::dObject* sender) {
    postHouse(sender, false);
}

void Build::clearChanges(Kestrin::dObject*) {
    _hideTip();
    if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventBuildClearQuestion, intptr_t(0));
}

void Build::makeChanges(Kestrin::dObject*) {
    _hideTip();
    if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventBuildApply, intptr_t(0));
}

Kestrin::dObject* Build::actionAddHouse(Kestrin::dArray* arguments) {
    IControllerServices* services = DealScreen::Services();
    if (services && services->isPaused()) return nullptr;
    Kestrin::dObject* sender = arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
    if (SlotOf(m_apAddHouseButton, sender) >= 0) addHouse(sender);
    return nullptr;
}

Kestrin::dObject* Build::actionRemoveHouse(Kestrin::dArray* arguments) {
    IControllerServices* services = DealScreen::Services();
    if (services && services->isPaused()) return nullptr;
    Kestrin::dObject* sender = arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
    if (SlotOf(m_apRemoveHouseButton, sender) >= 0) removeHouse(sender);
    return nullptr;
}

Kestrin::dObject* Build::actionClearChanges(Kestrin::dArray*) {
    clearChanges(m_pClearButton);
    return nullptr;
}

Kestrin::dObject* Build::actionMakeChanges(Kestrin::dArray*) {
    makeChanges(m_pAcceptButton);
    return nullptr;
}

// --- life ---

void Build::cleanup() {
    if (m_pHouseIcons) m_pHouseIcons->release();
    if (m_pHotelIcons) m_pHotelIcons->release();
    m_pHouseIcons = m_pHotelIcons = nullptr;
    for (InsightWindow*& window : m_apInsightWindow) window = nullptr;
    m_pLeftArrow = m_pRightArrow = nullptr;
}

void Build::postUnload() {
    // The swing's blocks hold the arrows, which go with the tree.
    UIView::removeAnimation(Kestrin::dString::stringWithCString("build_arrow_anim_in"));
    UIView::removeAnimation(Kestrin::dString::stringWithCString("build_arrow_anim_out"));
    m_bShowAgain = false;
    // A delayed tip's timer holds the tip, which would outlive the tree until it fired.
    if (m_pTipPopup) m_pTipPopup->cancelShowTip();
    cleanup();
    for (UIView*& group : m_apButtonGroup) group = nullptr;
    for (UIImageView*& icon : m_apHouseImage) icon = nullptr;
    for (UIImageView*& icon : m_apHotelImage) icon = nullptr;
    for (QuorvaneButton*& b : m_apAddHouseButton) b = nullptr;
    for (QuorvaneButton*& b : m_apRemoveHouseButton) b = nullptr;
    m_pWindow = nullptr;
    m_pBuildView = nullptr;
    m_pTitleLabel = m_pHouseCostCaption = m_pHouseCostLabel = m_pHotelCostCaption = m_pHotelCostLabel =
        m_pTotalCostLabel = m_pAcceptLabel = m_pClearLabel = nullptr;
    m_pAcceptButton = m_pClearButton = nullptr;
    m_pTipPopup = nullptr;
    m_pSceneManager = nullptr;
    BaseViewController::postUnload();
}

void Build::dealloc() {
    if (m_pTipPopup) m_pTipPopup->cancelShowTip();
    m_pTipPopup = nullptr;
    cleanup();
    BaseViewController::dealloc();
}

// --- the tutorial ---

int32_t Build::nextPlayer(int32_t player) {
    const int32_t players = m_apInsightWindow[0] ? m_apInsightWindow[0]->getNumPlayers() : 0;
    return players > 0 ? (player + 1) % players : 0;
}

CGPoint Build::getPlayerImagePosition(int32_t player) {
    return CentreOfBuild(m_apInsightWindow[0] ? m_apInsightWindow[0]->getPlayerImageView(player) : nullptr);
}

CGPoint Build::getPlayerLabelPosition(int32_t player) {
    vUILabel* label = m_apInsightWindow[0] ? m_apInsightWindow[0]->getPlayerLabel(player) : nullptr;
    return CentreOfBuild(label);
}

CGPoint Build::getAddHouseButtonPosition(int32_t slot) {
    return slot >= 0 && slot < kSlots ? CentreOfBuild(m_apAddHouseButton[slot]) : CGPointMake(0, 0);
}

CGPoint Build::getRemoveHouseButtonPosition(int32_t slot) {
    return slot >= 0 && slot < kSlots ? CentreOfBuild(m_apRemoveHouseButton[slot]) : CGPointMake(0, 0);
}

bool Build::isAddHouseButtonHidden(int32_t slot) {
    if (slot < 0 || slot >= kSlots) return true;
    return !m_apAddHouseButton[slot] || int(m_apAddHouseButton[slot]->hidden) != 0 || !m_apButtonGroup[slot] ||
           int(m_apButtonGroup[slot]->hidden) != 0;
}

bool Build::isRemoveHouseButtonHidden(int32_t slot) {
    if (slot < 0 || slot >= kSlots) return true;
    return !m_apRemoveHouseButton[slot] || int(m_apRemoveHouseButton[slot]->hidden) != 0 || !m_apButtonGroup[slot] ||
           int(m_apButtonGroup[slot]->hidden) != 0;
}

CGPoint Build::getClearButtonPosition() {
    return CentreOfBuild(m_pClearButton);
}

CGPoint Build::getAcceptButtonPosition() {
    return CentreOfBuild(m_pAcceptButton);
}

void Build::fakeTouchClearButton(bool pressed) {
    DealScreen::FakeTouch(m_pClearButton, pressed);
}

void Build::fakeTouchAcceptButton(bool pressed) {
    DealScreen::FakeTouch(m_pAcceptButton, pressed);
}
