/*
 * Turns a dice-statistics record into bars, scale numbers, chance marks and a total-rolls caption,
 * and runs the screen's tip and closing. setHeatMapData works out the shares, picks one top with
 * ScaleTop and passes that same top to showScale, so that bars, numbers and marks agree. The tip
 * timer started by postLoad and the two buttons share m_bTipDismissed, which stops a late tip. The
 * record is borrowed: its pointer goes out with kHeatMapClosing when the scale-out ends and is
 * forgotten at the unload.
 */
#include "screens/ingame/HeatMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "screens/TipPopup.h"
#include "screens/WindowFit.h"
#include "screens/ingame/GraphBar.h"
#include "screens/ingame/OverlayScreen.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dRunLoop.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(HeatMap);
D_INSTALL_SELECTOR(HeatMap, showTip);
D_INSTALL_SELECTOR(HeatMap, animationDidStop);
D_INSTALL_SELECTOR(HeatMap, backButtonPressed);
D_INSTALL_SELECTOR(HeatMap, tipButtonPressed);

namespace {

constexpr uint32_t kTitle = 0x563642D3;
constexpr uint32_t kBackCaption = 0xA2B603A0;
constexpr uint32_t kPlayerKey = 0x4DFED436;
constexpr uint32_t kAIKey = 0xF60F75C8;
constexpr uint32_t kProbabilityKey = 0xDEB5C252;
constexpr uint32_t kTip = 0xA49AC927;
constexpr uint32_t kTotalRolls = 0x1B07C684;  // "%i"

void SetText(vUILabel* label, uint32_t id) {
    if (label) label->setText(BaseViewController::getString(id));
}

// A total's share of its kind's throws, 0 for a kind without throws.
float Share(const DiceStats& stats, int total, DiceStats::Types kind) {
    // Tested before the division, or a kind without throws would give a NaN. With 3 of 20 throws
    // the share is 0.15.
    const uint32_t all = stats.getTotalRolls(kind);
    if (all == 0) return 0;
    return float(stats.getRollsForResult(total, kind)) / float(all);
}

// A total's chance with two dice: 1 to 6 ways of 36.
float Chance(int total) {
    // A 7 gives 6/36, a 4 gives (6 - 3)/36, a 2 or a 12 gives 1/36. Totals from 2 to 12 only: 14
    // would come out negative.
    return float(6 - std::abs(total - 7)) / 36;
}

}  // namespace

// A share equal to a step stays on it: 0.25 gives 0.25, 0.3 gives 0.5, 0.8 gives 1.
float HeatMap::ScaleTop(float tallest) {
    // A quarter holds any total's chance (a 7's is a sixth); past it the scale takes the next quarter up, so that a
    // total thrown a third of the time stands above one thrown a quarter and no bar is cut at the top.
    for (float top : {0.25f, 0.5f, 0.75f})
        if (!(tallest > top)) return top;
    return 1;
}

// A null record still replaces the pointer, so getHeatMapData then returns null while the old
// figures stay on show.
void HeatMap::setHeatMapData(HeatMapData* data) {
    m_pHeatMapData = data;
    if (!data) return;
    const DiceStats& stats = data->m_diceStats;
    const uint32_t total =
        stats.getTotalRolls(DiceStats::DiceTypeHuman) + stats.getTotalRolls(DiceStats::DiceTypeComputer);
    // At most 63 characters are copied, so the zeroed last one ends the format. If the text cannot
    // be found, the format stays empty and the bare number is shown.
    char16_t format[64] = {};
    if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance())
        if (pellix::PxDictionary* strings = resources->getStrings())
            if (const char16_t* found = strings->getString(kTotalRolls))
                for (int i = 0; i < 63 && found[i]; ++i) format[i] = found[i];
    char16_t text[64] = {};
    if (format[0])
        pellix::PxUString::_snprintf(text, 64, format, int(total));
    else
        pellix::PxUString::intToString(int32_t(total), text);
    text[63] = 0;
    if (m_pTotalRollsLabel) m_pTotalRollsLabel->setText(convertToNSString_s(text));
    // Element k is total k + 2. All shares are needed before a bar is set, since the largest
    // decides the common top: with 0.3 the top is 0.5 and that bar fills 0.6 of its height.
    float human[11], computer[11], tallest = 0;
    for (int k = 0; k < 11; ++k) {
        human[k] = Share(stats, k + 2, DiceStats::DiceTypeHuman);
        computer[k] = Share(stats, k + 2, DiceStats::DiceTypeComputer);
        tallest = std::max({tallest, human[k], computer[k]});
    }
    const float top = ScaleTop(tallest);
    for (int k = 0; k < 11; ++k)
        if (m_apTotalBar[k]) m_apTotalBar[k]->setPlayerPercent(human[k] / top, computer[k] / top);
    showScale(top);
}

void HeatMap::showScale(float top) {
    // ScaleTop's results divide evenly into the five steps: 0.25 gives 25 / 5 = 5, so 0% to 25%;
    // 0.75 gives steps of 15.
    const int step = int(std::lround(top * 100)) / (kScaleLabels - 1);
    for (int k = 0; k < kScaleLabels; ++k)
        if (m_apScaleLabel[k]) m_apScaleLabel[k]->setText(Kestrin::dString::stringWithFormat("%d%%", k * step));
    for (int k = 0; k < 11; ++k) {
        UIView* mark = m_apChanceMark[k];
        GraphBar* bar = m_apTotalBar[k];
        if (!mark || !bar) continue;
        // Centred on the height the chance fills on the bars, up from their foot.
        const CGRect b = bar->frame;
        CGRect f = mark->frame;
        // y grows downwards, so the unfilled part is added to the bar's top. For a 7 on a top of
        // 0.25 the fill is 0.667, and on a bar 120 high the mark's centre lies 40 below the top.
        const float fill = std::min(1.0f, Chance(k + 2) / top);
        f.origin.y = std::round(b.origin.y + b.size.height * (1 - fill) - f.size.height / 2);
        mark->frame = f;
    }
}

Kestrin::dObject* HeatMap::showTip(Kestrin::dArray*) {
    // The flag matters when the timer fires after a press, for instance during the scale-out.
    if (m_bTipDismissed || !m_pTipPopup) return nullptr;
    if (!m_pTipPopup->isAnimating() && int(m_pTipPopup->hidden) != 0) m_pTipPopup->animateIn();
    return nullptr;
}

Kestrin::dObject* HeatMap::backButtonPressed(Kestrin::dArray*) {
    m_bTipDismissed = true;
    hide();
    return nullptr;
}

Kestrin::dObject* HeatMap::tipButtonPressed(Kestrin::dArray*) {
    m_bTipDismissed = true;
    OverlayScreen::Post(m_uiManager, ScreenEvents::kHeatMapExplain);
    return nullptr;
}

Kestrin::dObject* HeatMap::animationDidStop(Kestrin::dArray* arguments) {
    OverlayScreen::PassToBase(this, arguments);
    // Other animations end here without a post. The record's pointer is sent along, so this has to
    // come before postUnload clears it.
    if (OverlayScreen::NameIs(arguments, "scale_anim_out"))
        OverlayScreen::Post(m_uiManager, ScreenEvents::kHeatMapClosing,
                            ScreenEvents::word<ScreenEvents::kHeatMapClosing>(m_pHeatMapData));
    return nullptr;
}

void HeatMap::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    UIView* root = m_view;
    OverlayScreen::FitToScreen(root);
    if (m_pWindow) {
        // The window's bar of buttons hangs below its frame: centred on a display 600 high (or turned to a seat
        // there) the bar and its OK ran past the display's edge. The window is fitted with its bar.
        if (OverlayScreen::IsTabletopMode()) {
            OverlayScreen::FaceSeat(m_pWindow, orientation);
        } else {
            OverlayScreen::FitToScreen(root);
            m_pWindow->transform = CGAffineTransformMakeRotation(0);
            OverlayScreen::CentreOnScreen(m_pWindow);
            WindowFit::FitOnDisplay(m_pWindow);
        }
    }
    if (m_logoImageView) m_logoImageView->hidden = orientation == 3 || orientation == 4 ? 1 : 0;
}

void HeatMap::postLoad() {
    SetText(m_pTitleLabel, kTitle);
    SetText(m_pBackLabel, kBackCaption);
    SetText(m_pPlayerKeyLabel, kPlayerKey);
    SetText(m_pAIKeyLabel, kAIKey);
    SetText(m_pProbabilityKeyLabel, kProbabilityKey);
    if (m_pTipPopup) {
        m_pTipPopup->setText(getString(kTip));
        m_pTipPopup->hidden = 1;
    }
    m_animationType = kScreenAnimationScale;
    // Drops a timer left from an earlier load, whose reference would be lost once m_pTipTimer is
    // overwritten. dropTipTimer's release answers the retain below.
    dropTipTimer();
    if (Kestrin::dTimer* timer =
            Kestrin::dTimer::scheduledTimerWithTimeInterval(kTipDelay, this, "showTip", nullptr, false)) {
        timer->retain();
        m_pTipTimer = timer;
    }
    m_bTipDismissed = false;
    for (GraphBar* bar : m_apTotalBar)
        if (bar) bar->doInit();
    BaseViewController::postLoad();
}

void HeatMap::dropTipTimer() {
    if (!m_pTipTimer) return;
    // A timer that is no longer valid is only released. With the pointer cleared, dealloc can call
    // this again after postUnload.
    if (m_pTipTimer->isValid()) m_pTipTimer->invalidate();
    m_pTipTimer->release();
    m_pTipTimer = nullptr;
}

void HeatMap::postUnload() {
    // The record stays the screen manager's: it takes it back on kHeatMapClosing and frees it.
    m_pHeatMapData = nullptr;
    dropTipTimer();
    cleanupUI();
    BaseViewController::postUnload();
}

void HeatMap::cleanupUI() {
    m_pWindow = nullptr;
    m_pTitleLabel = m_pTotalRollsLabel = m_pPlayerKeyLabel = m_pProbabilityKeyLabel = m_pAIKeyLabel = nullptr;
    m_pBackLabel = nullptr;
    for (GraphBar*& bar : m_apTotalBar) bar = nullptr;
    for (vUILabel*& label : m_apScaleLabel) label = nullptr;
    for (UIView*& mark : m_apChanceMark) mark = nullptr;
    m_pTipPopup = nullptr;
    m_pBackButton = nullptr;
}

void HeatMap::dealloc() {
    dropTipTimer();
    BaseViewController::dealloc();
}
