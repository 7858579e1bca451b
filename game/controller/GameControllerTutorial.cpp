// The tutorials: each is shown at most once a game, when tutorials are on, at the moment it concerns. The
// rules keep the shown marks, so they travel with the game's saves.

#include <algorithm>

#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"

using controller_detail::tableText;

bool GameController::showTutorial(int32_t id, intptr_t data) {
    NetGame& g = m_game;
    if (!g.areTutorialsEnabled()) return false;
    if (id < 0 || id >= kNumTutorialIds || g.getTutorialDisplayed(id)) return false;
    IScreenManager* ui = m_screens;
    // A request still on its way counts as shown: the screen would put this one in its place, and the one asked
    // first (a trade's run, asked in the frame its first tap came) would be lost, marked shown.
    if (ui->isTutorialVisible() || ui->isTutorialComing()) return false;

    TutorialInit t;
    t.m_iTutorial = id;
    t.m_pData = data;
    auto closeWith = [&](uint32_t event) {
        t.m_pHandler = this;
        t.m_iEvent = static_cast<int32_t>(event);
    };
    auto money = [&](int32_t amount) {
        m_utils->convertCashToString(m_texts.m_strings, amount, m_texts.m_moneyText, 256, s_MK != 0, true);
        return m_texts.m_moneyText;
    };
    auto groupName = [&](int16_t group) { return tableText(m_texts.m_strings, g.getGroupName(group)); };
    switch (id) {
        case TutDoubles:
            closeWith(ControllerEvents::kEventTutorialDoneMove);
            break;
        case TutPassGo:
            closeWith(ControllerEvents::kEventTutorialDoneAfterMove);
            break;
        case TutGroupOneMissing:
            closeWith(ControllerEvents::kEventTutorialGroupClosed);
            t.m_pEventData = data;
            break;
        case TutJailManyUnowned:
            t.m_pArg1 = money(g.getJailCost());
            break;
        case TutGroup4:
        case TutGroup5:
        case TutGroup8:
        case TutStations:
        case TutGroup1:
        case TutUtilities: {
            static constexpr int16_t kGroups[] = {4, 5, 8, 9, 1, 10};
            closeWith(ControllerEvents::kEventTutorialDoneAfterMove);
            t.m_pArg1 = groupName(kGroups[id - TutGroup4]);
            if (id == TutGroup5) t.m_pArg2 = tableText(m_texts.m_strings, g.getPropertyName(24));
            if (id == TutGroup1) t.m_pArg2 = money(g.getPropertyHouseCost(1));
            break;
        }
        default:
            break;
    }
    g.setTutorialDisplayed(id, 1);
    m_tutorial.m_lastTutorial = id;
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
    const bool humanFirst = runTaken(run, byHuman ? TutTradeByHuman : TutTradeByComputer) && byHuman;
    const int16_t a = g.getTradePlayerID(0), b = g.getTradePlayerID(1);
    if (g.numberOfPropertiesOwnedByPlayer(a) > 0 || g.numberOfPropertiesOwnedByPlayer(b) > 0)
        runTaken(run, TutTradeProperties);
    runTaken(run, TutTradeGeneral);
    if (humanFirst) runTaken(run, TutTradeByHumanNext);
    return queueRun(m_screens, run, m_tutorial.m_lastTutorial);
}

bool GameController::setupAuctionTutorial() {
    NetGame& g = m_game;
    if (!g.areTutorialsEnabled()) return false;
    TutorialInit run;
    run.m_iChained = -1;
    runTaken(run, TutAuction);
    const int16_t group = g.getPropertyGroupID(g.getAuctionPropertyID());
    if (g.numberOfPlayersThatOwnGroup(group) == 1 && g.numberOfGroupOwnedByPlayer(group, kNoOwner) == 1)
        runTaken(run, TutAuctionLastOfGroup);
    return queueRun(m_screens, run, m_tutorial.m_lastTutorial);
}

bool GameController::setupManageTutorial() {
    NetGame& g = m_game;
    if (!g.areTutorialsEnabled() || m_screens->isTutorialVisible() || m_screens->isTutorialComing()) return false;
    TutorialInit run;
    run.m_iChained = -1;
    const bool aside = (m_machine.m_flags & FlagManageHidden) != 0;
    runTaken(run, aside ? TutManageHidden : TutManage);
    // Tutorial 16 is for the manage screen showing a colour group the player can build on: put aside for the
    // odds, the screen shows the board and the insight windows, not the build buttons its pages point at, so it
    // waits until the screen is back.
    const int16_t group = g.getPropertyGroupID(m_manage.m_managePropSel);
    if (!aside && group >= 1 && group <= 8 && g.doesPlayerOwnGroup(group, m_manage.m_activeManagePlayer) &&
        !g.isAnyOfGroupMortgaged(group))
        runTaken(run, TutManageCanBuild);
    return queueRun(m_screens, run, m_tutorial.m_lastTutorial);
}

int16_t GameController::squareNamedByTutorialPage(int32_t page) const {
    // The pages that name their group's dearest street, by the group they are about.
    static constexpr struct {
        int32_t page;
        int16_t group;
    } kNamed[] = {{53, 4}, {56, 5}, {57, 8}};
    const NetGame& g = m_game;
    for (const auto& named : kNamed) {
        if (named.page != page) continue;
        int16_t dearest = -1;
        for (int16_t s = 0; s < kNumSquares; ++s)
            if (g.getPropertyGroupID(s) == named.group &&
                (dearest < 0 || g.getPropertyCost(s) > g.getPropertyCost(dearest)))
                dearest = s;
        return dearest;
    }
    return -1;
}

bool GameController::namedSquareOnScreen(int32_t page, CGRect& out) const {
    const int16_t square = squareNamedByTutorialPage(page);
    float x = 0, z = 0, w = 0, d = 0;
    if (square < 0 || !m_board || !m_scene || !m_board->getSquareArea(square, x, z, w, d)) return false;
    float left = 0, top = 0, right = 0, bottom = 0;
    for (int corner = 0; corner < 4; ++corner) {
        float sx = 0, sy = 0;
        const pellix::PxVector3 at(x + (corner & 1 ? w : 0), 0, z + (corner & 2 ? d : 0));
        if (!m_scene->getPointOnScreen(at, sx, sy)) return false;
        left = corner ? std::min(left, sx) : sx, right = corner ? std::max(right, sx) : sx;
        top = corner ? std::min(top, sy) : sy, bottom = corner ? std::max(bottom, sy) : sy;
    }
    out = CGRectMake(left, top, right - left, bottom - top);
    return true;
}

void GameController::tutorialPiecesOnScreen(int32_t page, std::vector<CGRect>& out) const {
    const bool landed = (page >= 2 && page <= 7) || (page >= 53 && page <= 63);
    if (!landed || !m_board || !m_scene) return;
    const Game& g = m_game;
    if (!g.getCurrentPlayer()) return;
    // The die pieces follow the four tokens (IBoardManager::getPieceBox).
    std::vector<int> pieces{g.getCurrentPlayerID()};
    if (page == 2 || page == 3) pieces.insert(pieces.end(), {kMaxPlayers, kMaxPlayers + 1});
    for (const int piece : pieces) {
        pellix::PxVector3 lo, hi;
        if (piece < 0 || !m_board->getPieceBox(piece, lo, hi)) continue;
        float left = 0, top = 0, right = 0, bottom = 0;
        bool seen = true;
        for (int corner = 0; corner < 8 && seen; ++corner) {
            const pellix::PxVector3 at(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
            float sx = 0, sy = 0;
            seen = m_scene->getPointOnScreen(at, sx, sy);
            left = corner ? std::min(left, sx) : sx, right = corner ? std::max(right, sx) : sx;
            top = corner ? std::min(top, sy) : sy, bottom = corner ? std::max(bottom, sy) : sy;
        }
        if (seen) out.push_back(CGRectMake(left, top, right - left, bottom - top));
    }
}

bool GameController::checkAndShowColorGroupTutorials() {
    NetGame& g = m_game;
    Player* current = g.getCurrentPlayer();
    if (!g.areTutorialsEnabled() || !current || !current->isHuman()) return false;
    if (m_screens->isTutorialVisible()) {
        setState(StateTutorialWait);
        return true;
    }
    int32_t tutorial = -1;  // a TutorialID
    switch (g.getPropertyGroupID(current->getPosition())) {
        case 1:
            tutorial = TutGroup1;
            break;
        case 4:
            tutorial = TutGroup4;
            break;
        case 5:
            tutorial = TutGroup5;
            break;
        case 8:
            tutorial = TutGroup8;
            break;
        case 9:
            tutorial = TutStations;
            break;
        case 10:
            tutorial = TutUtilities;
            break;
        default:
            break;
    }
    if (tutorial < 0 || !showTutorial(tutorial)) return false;
    setState(StateTutorialWait);
    return true;
}

// The jail and money tutorials speak of the player on turn as he stood when they came: in jail, in debt, short of
// money, and they point at the dock's controls for it. Once he is out of that state (a tap that reached the dock
// while the pages came up threw or paid him out of jail, a sale paid his debt, or the turn went on) the pages would
// tell of a jail or a debt that is no more, with the pointer on a dock that offers other things by now.
void GameController::closeTutorialPastItsMoment() {
    NetGame& g = m_game;
    if (!g.areTutorialsEnabled() || !m_screens->isTutorialVisible()) return;
    const Player* cur = g.getCurrentPlayer();
    const bool human = cur && cur->isHuman();
    const int32_t money = cur ? cur->getMoney() : 0;
    bool holds;
    switch (m_tutorial.m_lastTutorial) {
        case TutLowMoney:
            holds = human && money >= 0 && money <= 100;
            break;
        case TutNegativeMoney:
            holds = human && money < 0;
            break;
        case TutJailManyUnowned:
        case TutJail:
            holds = human && cur->isInJail();
            break;
        default:
            return;
    }
    if (!holds) m_screens->closeTutorial(m_tutorial.m_lastTutorial);
}

bool GameController::lastTutorialHidesDock() const {
    switch (m_tutorial.m_lastTutorial) {
        case TutDoubles:
        case TutPassGo:
        case TutGroup4:
        case TutGroup5:
        case TutGroup8:
        case TutStations:
        case TutGroup1:
        case TutUtilities:
            return true;
        default:
            return false;
    }
}
