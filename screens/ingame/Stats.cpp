/*
 * Fills a panel with eight rows of game statistics and turns its buttons into events. The data may
 * be set before or after the view loads, since both setStatData and postLoad refresh the rows.
 * Which buttons show depends on whether the background screen is visible at load. Opening the heat
 * map takes two steps: action stores it as the close event and hides the screen, then
 * animationDidStop posts it when the scale-out ends. Without that choice the close ends in
 * kStatsClosed.
 */
#include "screens/ingame/Stats.h"

#include <cstdio>

#include "game/controller/ControllerRecords.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/rules/DiceStats.h"
#include "runtime/trace/Log.h"
#include "screens/IControllerServices.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIManager.h"
#include "screens/ingame/OverlayScreen.h"
#include "screens/vUILabel.h"
#include "services/content/ContentManager.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(Stats);
D_INSTALL_SELECTOR(Stats, action);
D_INSTALL_SELECTOR(Stats, animationDidStop);

namespace {

// The smallest drawn size of a dock button's caption (the main menu's bar captions go as far).
constexpr float kSmallestCaption = 11.0f;
constexpr uint32_t kTitle = 0x830225C3;
// String ids in row order: entry k captions the value that _refreshUI writes to label k, so the
// two must be changed together.
constexpr uint32_t kRowTitles[8] = {0xF4FF4A06, 0x042B4622, 0xB1C0B9B5, 0x2C959CD2,
                                    0x39B73CF0, 0xE9A3EF44, 0xD3FE3C0C, 0xA22B3FE2};
constexpr uint32_t kBackCaption = 0x67DF15B0;
constexpr uint32_t kResetCaption = 0xF8A9E2E5;
constexpr uint32_t kHeatMapCaption = 0xFDE66FFF;
constexpr uint32_t kMainMenuCaption = 0x21EDB738;
constexpr float kPanelWidth = 756, kPanelHeight = 616;
constexpr int32_t kGameOverState = 42;

void SetText(vUILabel* label, Kestrin::dString* text) {
    if (label) label->setText(text);
}

Kestrin::dString* Ratio(int32_t won, int32_t played) {
    char text[32];
    // Two 32-bit numbers take at most 11 characters each, so with the slash and the terminator 24
    // of the 32 bytes are used. Nothing is divided, so a player without games simply reads "0/0".
    std::snprintf(text, sizeof text, "%i/%i", int(won), int(played));
    return Kestrin::dString::stringWithCString(text);
}

Kestrin::dString* Count(int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", int(n));
    return Kestrin::dString::stringWithCString(text);
}

void Show(UIView* view, bool shown) {
    if (view) view->hidden = shown ? 0 : 1;
}

IControllerServices* Services() {
    UIManager* manager = UIManager::getInstance();
    return manager ? manager->getControllerServices() : nullptr;
}

}  // namespace

void Stats::setStatData(const StatData* stats, uint32_t ruleSet) {
    m_gameId = ruleSet;
    m_currencyChar = 0;
    if (ContentManager* content = ContentManager::getInstance()) {
        const char16_t own = content->getCurrencyCharForRulePack(ruleSet);
        // 0 means that the rule pack has no character of its own to show, either because it
        // matches the current one or because there is no content manager.
        m_currencyChar = own == content->getCurrencyCharacter() ? 0 : uint16_t(own);
    }
    // Only the pointer is kept, so the statistics must outlive their use here, until another call
    // replaces them or postUnload clears the pointer.
    m_pStatData = stats;
    _refreshUI();
}

void Stats::_refreshUI() {
    const StatData* s = m_pStatData;
    // Without data the labels keep the text they have.
    if (!s) return;
    for (vUILabel* label : m_apValueLabel)
        if (label) label->currencyChar = m_currencyChar;
    // Row 0 is the total, rows 1 to 4 are the four opponent levels, and rows 5 to 7 hold the
    // money, houses and hotels. Three wins in ten games read "3/10".
    SetText(m_apValueLabel[0], Ratio(s->m_gamesWon, s->m_gamesPlayed));
    for (int level = 0; level < 4; ++level)
        SetText(m_apValueLabel[1 + level],
                Ratio(s->m_gamesWonAgainstOpponents[level], s->m_gamesPlayedAgainstOpponents[level]));
    // Without the rule set the plain form is the one that is sure to be right.
    const ContentManager* content = ContentManager::getInstance();
    const ContentManager::Content_Rules* rules = content ? content->getRuleSet(m_gameId) : nullptr;
    SetText(m_apValueLabel[5], getMoneyAsString(s->m_mostMoney, rules && rules->m_shortMoney));
    SetText(m_apValueLabel[6], Count(s->m_mostHouses));
    SetText(m_apValueLabel[7], Count(s->m_mostHotels));
}

void Stats::setStatsState(StatsState state) {
    m_state = state;
    const bool menus = state == kStateMenus;
    // The two sets exclude each other: return, reset and heat map show in the menus state, the
    // single in-game button in the other.
    for (UIView* v : {static_cast<UIView*>(m_pReturnButton), static_cast<UIView*>(m_pReturnLabel),
                      static_cast<UIView*>(m_pResetButton), static_cast<UIView*>(m_pResetLabel),
                      static_cast<UIView*>(m_pDiceStatsButton), static_cast<UIView*>(m_pDiceStatsLabel)})
        Show(v, menus);
    Show(m_pInGameDiceStatsButton, !menus);
    Show(m_pInGameDiceStatsLabel, !menus);
}

Kestrin::dObject* Stats::action(Kestrin::dArray* arguments) {
    // Presses during an animation are dropped, so a screen already on its way out cannot start a
    // second action.
    if (m_animating) return nullptr;
    Kestrin::dObject* sender = arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
    if (!sender) return nullptr;
    if (sender == m_pReturnButton) {
        OverlayScreen::Post(m_uiManager, ScreenEvents::kHideStats);
    } else if (sender == m_pResetButton) {
        OverlayScreen::Post(m_uiManager, ScreenEvents::kResetStatsQuestion);
    } else if (sender == m_pDiceStatsButton) {
        // The close event has to be set before hide, because animationDidStop reads it to choose
        // what follows.
        m_nCloseEvent = ScreenEvents::kShowHeatMap;
        hide();
    } else if (sender == m_pInGameDiceStatsButton) {
        // This button goes to the game controller and not to the screen manager, and the screen
        // does not hide itself here.
        OverlayScreen::Post(m_gameController, ControllerEvents::kEventStatsToMenu);
    }
    return nullptr;
}

Kestrin::dObject* Stats::animationDidStop(Kestrin::dArray* arguments) {
    OverlayScreen::PassToBase(this, arguments);
    // Other animations, such as the one that brings the screen in, must not report a close.
    if (!OverlayScreen::NameIs(arguments, "scale_anim_out")) return nullptr;
    if (m_nCloseEvent == ScreenEvents::kShowHeatMap) {
        // The dice counts go over as a copy the heat map keeps; without statistics yet they are all zero.
        auto* record = new HeatMapData();
        if (m_pStatData) record->m_diceStats = m_pStatData->m_diceStats;
        record->m_iHideScreen = UIManager::kSlotStats;
        record->m_iEvent = ScreenEvents::kHeatMapClosed;
        record->m_pEventData = nullptr;
        record->m_pHandler = m_uiManager;
        // The record passes on with the event and is not touched here again. With no manager to
        // take it, it is deleted at once so that it does not leak.
        if (m_uiManager)
            ScreenEvents::post<ScreenEvents::kShowHeatMap>(*m_uiManager, record);
        else
            delete record;
    } else {
        OverlayScreen::Post(m_uiManager, ScreenEvents::kStatsClosed);
    }
    return nullptr;
}

void Stats::hardwareKeyPressed(int key) {
    if (key != 8 && key != 16) return;
    IControllerServices* services = Services();
    // In the game-over state the key does nothing; otherwise, also when no services are available,
    // it posts the same event as the return button.
    if (services && services->getControllerState() == kGameOverState) return;
    OverlayScreen::Post(m_uiManager, ScreenEvents::kHideStats);
}

void Stats::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    UIView* root = m_view;
    OverlayScreen::FitToScreen(root);
    if (!m_pWindow) return;
    // At the table the window is turned to its seat and the centring below is skipped, as that
    // would undo the turn.
    if (OverlayScreen::IsTabletopMode()) {
        OverlayScreen::FaceSeat(m_pWindow, orientation);
        return;
    }
    OverlayScreen::FitToScreen(root);
    // Half the spare room goes to each side: on a 1024 by 768 screen the panel starts at x 134 and
    // y 76. The zero rotation then clears a turn left from the table-top layout.
    m_pWindow->frame = CGRectMake((OverlayScreen::ScreenWidth() - kPanelWidth) * 0.5f,
                                  (OverlayScreen::ScreenHeight() - kPanelHeight) * 0.5f, kPanelWidth, kPanelHeight);
    m_pWindow->transform = CGAffineTransformMakeRotation(0);
}

void Stats::postLoad() {
    BaseViewController::postLoad();
    // -1 stands for no chosen event, so a scale-out ends in kStatsClosed unless action picks the
    // heat map.
    m_nCloseEvent = -1;
    SetText(m_pTitleLabel, getString(kTitle));
    for (int k = 0; k < 8; ++k) SetText(m_apCaptionLabel[k], getString(kRowTitles[k]));
    SetText(m_pReturnLabel, getString(kBackCaption));
    SetText(m_pResetLabel, getString(kResetCaption));
    SetText(m_pDiceStatsLabel, getString(kHeatMapCaption));
    SetText(m_pInGameDiceStatsLabel, getString(kMainMenuCaption));
    // A caption under its dock button is set smaller where it is longer than the caption's room ("Estadísticas de
    // dados" was cut to "Estadísticas...").
    for (vUILabel* caption : {m_pReturnLabel, m_pResetLabel, m_pDiceStatsLabel, m_pInGameDiceStatsLabel})
        if (caption) caption->fitOneLine(kSmallestCaption);
    // Statistics set before the labels existed reach them here.
    _refreshUI();
    UIManager* manager = UIManager::getInstance();
    BaseViewController* background = manager ? manager->getScreen(UIManager::kSlotBackground) : nullptr;
    setStatsState(background && background->isVisible() ? kStateMenus : kStateGameOver);
    // animationDidStop waits for the end of the scale-out by name, so another animation type here
    // would leave the close unreported.
    m_animationType = kScreenAnimationScale;
    UIView* root = m_view;
    OverlayScreen::FitToScreen(root);
    // At the table the load's orientation change has turned the window to its seat already.
    if (m_pWindow && !OverlayScreen::IsTabletopMode()) OverlayScreen::CentreOnScreen(m_pWindow);
}

void Stats::cleanup() {
    // The pointers are only cleared, not released. The null checks in SetText and Show then turn
    // later calls into no-ops.
    m_pWindow = nullptr;
    for (vUILabel*& label : m_apCaptionLabel) label = nullptr;
    for (vUILabel*& label : m_apValueLabel) label = nullptr;
    m_pTitleLabel = m_pReturnLabel = m_pResetLabel = m_pDiceStatsLabel = m_pInGameDiceStatsLabel = nullptr;
    m_pReturnButton = m_pResetButton = m_pDiceStatsButton = m_pInGameDiceStatsButton = nullptr;
}

void Stats::postUnload() {
    // The outlets and the statistics pointer go before the base unloads, so a refresh arriving
    // during or after it finds no data and returns.
    cleanup();
    m_pStatData = nullptr;
    BaseViewController::postUnload();
}
