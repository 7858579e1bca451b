/*
 * Clears the view pointers of two set-up screens when their views are unloaded, and registers the
 * methods that are called by name. Both postUnload methods work alike: they null each outlet first
 * and hand over to BaseViewController::postUnload last. Nothing is released here, because the
 * outlets are plain pointers that own nothing.
 */
#include "screens/frontend/GameSetup.h"
#include "screens/frontend/HouseRules.h"
#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(GameSetup);
D_IMPLEMENT_CLASS(HouseRules);
// Makes the method reachable by its name as text, so renaming it also means changing whatever
// names it.
D_INSTALL_SELECTOR(GameSetup, action);
D_INSTALL_SELECTOR(HouseRules, action);
D_INSTALL_SELECTOR(HouseRules, popupItemChosen);

Kestrin::dObject* GameSetup::action(Kestrin::dArray*) {
    return nullptr;
}

void GameSetup::postUnload() {
    m_titleLabel = m_playLabel = m_environmentLabel = m_houseRulesLabel = m_backLabel = nullptr;
    m_aiLevelValueLabel = m_aiLevelTitleLabel = m_cheatsValueLabel = m_cheatsTitleLabel = nullptr;
    m_playButton = m_environmentButton = m_houseRulesButton = m_backButton = nullptr;
    m_aiLevelButton = m_cheatsButton = m_cheatsInfoButton = nullptr;
    m_aiLevelPopup = m_cheatsPopup = nullptr;
    m_waitingIndicator = nullptr;
    m_cheatsDisabledImage = m_boardImage = nullptr;
    // Assigning a default-built box resets all its fields at once, including ones added to the
    // struct later.
    for (PlayerBoxGameSetup& box : m_playerBoxOutlets) box = PlayerBoxGameSetup();
    m_windowView = nullptr;
    // The layout's logo outlet is a plain pointer into the tree, like the others.
    m_logoImageView = nullptr;
    BaseViewController::postUnload();
}

Kestrin::dObject* HouseRules::action(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HouseRules::popupItemChosen(Kestrin::dArray*) {
    return nullptr;
}

void HouseRules::postUnload() {
    m_touchShield = m_windowView = m_windowFrameWithoutTimer = m_windowFrameWithTimer = nullptr;
    m_titleLabel = m_backLabel = m_resetLabel = m_confirmLabel = nullptr;
    m_backButton = m_resetButton = m_confirmButton = nullptr;
    m_scrollView = nullptr;
    m_scrollIndicator = nullptr;
    // The per-rule arrays share one index, so a rule's label, value, buttons, tip and pop-up go
    // together.
    for (int r = 0; r < kRules; ++r) {
        m_ruleNameLabels[r] = m_ruleValueLabels[r] = nullptr;
        m_ruleValueButtons[r] = m_ruleInfoButtons[r] = nullptr;
        m_ruleTips[r] = nullptr;
        m_rulePopups[r] = nullptr;
    }
    m_logoImageView = nullptr;
    BaseViewController::postUnload();
}
