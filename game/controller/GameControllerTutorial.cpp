// The tutorials: each is shown at most once a game, when tutorials are on, at the moment it concerns. The
// rules keep the shown marks, so they travel with the game's saves.

#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"

using controller_detail::tableText;

namespace {

constexpr int32_t kNumTutorialIds = 30;

}  // namespace

bool GameController::showTutorial(int32_t id, intptr_t data) {
    NetGame& g = m_game;
    if (!g.areTutorialsEnabled()) return false;
    if (id < 0 || id >= kNumTutorialIds || g.getTutorialDisplayed(id)) return false;
    IScreenManager* ui = m_screens;
    if (ui->isTutorialVisible()) return false;

    TutorialInit t;
    t.m_iTutorial = id;
    t.m_pData = data;
    auto closeWith = [&](uint32_t event) {
        t.m_pHandler = this;
        t.m_iEvent = static_cast<int32_t>(event);
    };
    auto money = [&](int32_t amount) {
        m_utils->convertCashToString(m_strings, amount, m_moneyText, 256, s_MK != 0, true);
        return m_moneyText;
    };
    auto groupName = [&](int16_t group) { return tableText(m_strings, g.getGroupName(group)); };
    switch (id) {
        case 1:
            closeWith(ControllerEvents::kEventTutorialDoneMove);
            break;
        case 3:
            closeWith(ControllerEvents::kEventTutorialDoneAfterMove);
            break;
        case 4:
            closeWith(ControllerEvents::kEventTutorialGroupClosed);
            t.m_pEventData = data;
            break;
        case 21:
            t.m_pArg1 = money(g.getJailCost());
            break;
        case 23:
        case 24:
        case 25:
        case 26:
        case 27:
        case 28: {
            static constexpr int16_t kGroups[] = {4, 5, 8, 9, 1, 10};
            closeWith(ControllerEvents::kEventTutorialDoneAfterMove);
            t.m_pArg1 = groupName(kGroups[id - 23]);
            if (id == 24) t.m_pArg2 = tableText(m_strings, g.getPropertyName(24));
            if (id == 27) t.m_pArg2 = money(g.getPropertyHouseCost(1));
            break;
        }
        default:
            break;
    }
    g.setTutorialDisplayed(id, 1);
    m_lastTutorial = id;
    ui->queueTutorial(t);
    return true;
}

bool GameController::runTaken(TutorialInit& request, int32_t tutorial) {
    if (m_game.getTutorialDisplayed(tutorial)) return false;
    m_game.setTutorialDisplayed(tutorial, 1);
    if (request.m_iChained == -1)
        request.m_iTutorial = tutorial;
    else if (request.m_iChained == 0)
        request.m_iNextTutorial = tutorial;
    ++request.m_iChained;
    return true;
}

namespace {

// Queues a run built by runTaken; false when nothing was taken.
bool queueRun(IScreenManager* screens, TutorialInit& request, int32_t& lastTutorial) {
    if (request.m_iChained == -1) return false;
    lastTutorial = request.m_iTutorial;
    screens->queueTutorial(request);
    return true;
}

}  // namespace

bool GameController::setupTradeTutorial() {
    NetGame& g = m_game;
    if (!g.areTutorialsEnabled() || !g.isTradeInProgress()) return false;
    TutorialInit run;
    run.m_iChained = -1;
    Player* current = g.getCurrentPlayer();
    const bool byHuman = current && current->isHuman();
    const bool humanFirst = runTaken(run, byHuman ? 6 : 10) && byHuman;
    const int16_t a = g.getTradePlayerID(0), b = g.getTradePlayerID(1);
    if (g.numberOfPropertiesOwnedByPlayer(a) > 0 || g.numberOfPropertiesOwnedByPlayer(b) > 0) runTaken(run, 7);
    runTaken(run, 8);
    if (humanFirst) runTaken(run, 9);
    return queueRun(m_screens, run, m_lastTutorial);
}

bool GameController::setupAuctionTutorial() {
    NetGame& g = m_game;
    if (!g.areTutorialsEnabled()) return false;
    TutorialInit run;
    run.m_iChained = -1;
    runTaken(run, 17);
    const int16_t group = g.getPropertyGroupID(g.getAuctionPropertyID());
    if (g.numberOfPlayersThatOwnGroup(group) == 1 && g.numberOfGroupOwnedByPlayer(group, kNoOwner) == 1)
        runTaken(run, 18);
    return queueRun(m_screens, run, m_lastTutorial);
}

bool GameController::setupManageTutorial() {
    NetGame& g = m_game;
    if (!g.areTutorialsEnabled() || m_screens->isTutorialVisible()) return false;
    TutorialInit run;
    run.m_iChained = -1;
    runTaken(run, (m_flags & FlagManageHidden) ? 29 : 14);
    const int16_t group = g.getPropertyGroupID(m_managePropSel);
    if (group >= 1 && group <= 8 && g.doesPlayerOwnGroup(group, m_activeManagePlayer) &&
        !g.isAnyOfGroupMortgaged(group))
        runTaken(run, 16);
    return queueRun(m_screens, run, m_lastTutorial);
}

bool GameController::checkAndShowColorGroupTutorials() {
    NetGame& g = m_game;
    Player* current = g.getCurrentPlayer();
    if (!g.areTutorialsEnabled() || !current || !current->isHuman()) return false;
    if (m_screens->isTutorialVisible()) {
        setState(StateTutorialWait);
        return true;
    }
    int32_t tutorial = -1;
    switch (g.getPropertyGroupID(current->getPosition())) {
        case 1:
            tutorial = 27;
            break;
        case 4:
            tutorial = 23;
            break;
        case 5:
            tutorial = 24;
            break;
        case 8:
            tutorial = 25;
            break;
        case 9:
            tutorial = 26;
            break;
        case 10:
            tutorial = 28;
            break;
        default:
            break;
    }
    if (tutorial < 0 || !showTutorial(tutorial)) return false;
    setState(StateTutorialWait);
    return true;
}

bool GameController::lastTutorialHidesDock() const {
    switch (m_lastTutorial) {
        case 1:
        case 3:
        case 23:
        case 24:
        case 25:
        case 26:
        case 27:
        case 28:
            return true;
        default:
            return false;
    }
}
