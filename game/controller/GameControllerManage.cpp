// The buy prompt, and the manage and build screens it leads to: the selected square and its group, the build
// window's figures, the answers of the manage screens (building, selling, mortgaging) and leaving them.

#include <algorithm>

#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"

using controller_detail::tableText;
using namespace ControllerEvents;

namespace {
// The square of a group that stands for the group in the manage screen: a utility stands for the group of the
// square before it.
int16_t groupOfShown(Game& g, int16_t square) {
    return g.getPropertyGroupID((square == 12 || square == 28) ? static_cast<int16_t>(square - 1) : square);
}
}  // namespace

// Fills the buy prompt's record for the square the current player stands on. The record is
// allocated here and handed over with the event, so it must not be used or freed here after the
// post.
void GameController::showPurchaseDialog() {
    const int16_t square = m_game.getCurrentPlayer()->getPosition();
    auto* record = new PurchaseInit();
    record->m_uiNameId = m_game.getPropertyName(static_cast<uint16_t>(square));
    record->m_iPrice = m_game.getPropertyCost(square);
    record->m_bShortMoney = usesMK() ? 1 : 0;
    record->m_pDeedImage = m_game.getPropertyCardPngName(static_cast<uint16_t>(square));
    postToScreens<ScreenEvents::kPurchaseShow>(record);
}

// Both canManagePlayerBuild and handleBuildInfo ask this. showManageDialog and updateHouseInfo
// don't: they count the buy prompt as in the way even when the manage screen was opened from it.
bool GameController::manageDialogFree() const {
    // Opened from the buy prompt, the prompt itself does not count as a dialog in the way.
    return !m_screens->isDialogVisible(m_manage.m_manageFromPurchase ? DialogKinds::Dialogs
                                                                     : DialogKinds::DialogsAndPurchase);
}

// Decides whether the build buttons may be offered for the selected group. Each test can refuse on
// its own: state, group number, a valid local human as manager, ownership of the whole group, no
// mortgage in it and no dialog in the way.
bool GameController::canManagePlayerBuild() {
    NetGame& g = m_game;
    const int16_t group = g.getPropertyGroupID(m_manage.m_managePropSel);
    // The player number is checked here because getPlayer is called with it just below. A network
    // override to the manage state does not pass this test, although handleBuildInfo accepts it.
    if (m_machine.m_state != StateManage || group < 1 || group > 8 || !g.isPlayerValid(m_manage.m_activeManagePlayer))
        return false;
    if (!isLocalHuman(g.getPlayer(m_manage.m_activeManagePlayer))) return false;
    if (!g.doesPlayerOwnGroup(group, m_manage.m_activeManagePlayer) || g.isAnyOfGroupMortgaged(group)) return false;
    return manageDialogFree();
}

// Stores the square and nothing more; highlight, camera and figures follow in
// openManageAtFirstSquare or groupTail. The former puts the selection back to 1 unless
// m_keepManagePropSel is set.
void GameController::setCurrentManagePropSel(int16_t square) {
    m_manage.m_managePropSel = square;
}

// Sorts a touch into a square, the apply button or something the manage screen does not handle. A
// square wins over an id when both are given.
GameController::ManageTouch GameController::onTouchManage(int id, int16_t square) {
    // A touch on nothing at all is swallowed before the tip is hidden, so the tip stays up.
    if (id == TouchNothing && square < 0) return ManageTouch::Taken;
    postToScreens(ScreenEvents::kHideManageTip);
    NetGame& g = m_game;
    if (square >= 0) {
        const int16_t selected = g.getPropertyGroupID(m_manage.m_managePropSel);
        // The build screens of groups 3 and 6 also show the insight windows of the utilities beside them.
        const bool inGroup = g.getPropertyGroupID(square) == selected ||
                             ((selected == 3 || selected == 6) && (square == 12 || square == 28));
        // A square outside the group, or one touched while the screen is busy, is still reported
        // as taken; it just opens nothing.
        if (!(m_machine.m_flags & FlagManageBusy) && inGroup) showManageDialog(static_cast<uint16_t>(square));
        return ManageTouch::Taken;
    }
    if (id == TouchApplyBuildings) {
        if (m_machine.m_flags & FlagManageBusy) return ManageTouch::Taken;
        // Set before the question is queued, so a second touch on the button cannot queue another.
        // Refusing clears it through kEventManageQuestionClosed, agreeing through the commit
        // events.
        m_machine.m_flags |= FlagManageBusy;
        Player* builder = g.getBuildingPlayer();
        // The third button needs a builder, that builder's cheat and the game's consent. Its
        // closing event is kEventBuildCommitFree, which ends in doBuilding(true), while the plain
        // yes ends in doBuilding(false).
        const bool cheat = builder && builder->isCheatAvailable(Player::CheatFreeHouse) && g.canUseBuildCheat();
        // Changes that bring money in only take houses off: the question asks to sell them, not to build.
        const bool sale = g.getTotalBuildingCost() < 0;
        DialogInit d;
        d.m_iKind = cheat ? DialogInit::KindThreeButtons : DialogInit::KindQuestion;
        d.m_pTitle = tableText(m_texts.m_strings, sale ? 0x8E53A0B6 : 0xB4CE4B6B);
        d.m_pMessage = tableText(m_texts.m_strings, sale ? 0x2B7E4F19 : 0xAA18FEF6);
        d.m_pOkTitle = tableText(m_texts.m_strings, 0xB8855E4D);
        d.m_pHandler = this;
        d.m_aiEvents[DialogInit::SlotPositive] = ControllerEvents::kEventBuildingsAnimatingRelay;
        d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventBuildCommit;
        // A refusal only lifts the busy flag: the pending changes stay as they are and can still
        // be applied or discarded.
        d.m_aiEvents[DialogInit::SlotNegativeClosed] = ControllerEvents::kEventManageQuestionClosed;
        d.m_aiEvents[DialogInit::SlotOk] = ControllerEvents::kEventBuildingsAnimatingRelay;
        d.m_aiEvents[DialogInit::SlotOkClosed] = ControllerEvents::kEventBuildCommitFree;
        queueDialogTold(d);
        return ManageTouch::Taken;
    }
    return ManageTouch::NotManages;
}

// Gathers everything the square's card shows into one record and posts it. The screen counts as
// busy from here until kEventManageShown is answered.
void GameController::showManageDialog(uint16_t square) {
    if (m_screens->isDialogVisible(DialogKinds::DialogsAndPurchase)) return;
    NetGame& g = m_game;
    const auto s = static_cast<int16_t>(square);
    // Set only after the dialog test above, so a call that is turned away leaves the flag as it
    // was.
    m_machine.m_flags |= FlagManageBusy;
    postToScreens((m_machine.m_flags & FlagManageHidden) ? ScreenEvents::kHideInsight
                                                         : ScreenEvents::kHideBuildButtons);
    // mortgageQuestion, mortgageShownSquare and unmortgageShownSquare read the square back from
    // the board, so it must be set for them to find it.
    m_board->setCardBeingShown(s);
    auto* init = new ManageInit();
    const int16_t owner = g.getPropertyOwner(s);
    init->m_bUnowned = owner == kNoOwner ? 1 : 0;
    // Owning the square is not enough: while the network override holds the manage state, the card
    // is for looking only.
    init->m_bMayManage =
        (owner == m_manage.m_activeManagePlayer && m_machine.m_networkOverrideState != StateOverrideManage) ? 1 : 0;
    init->m_bShortMoney = usesMK() ? 1 : 0;
    init->m_pDeedImage = g.getPropertyCardPngName(square);
    init->m_bMortgaged = g.isPropertyMortgaged(s) ? 1 : 0;
    init->m_pController = this;
    init->m_iLandedCount = g.getPropertyLandedOnCount(s);
    // An unowned square skips the whole block and leaves the owner's figures as the record was
    // created. The range test also guards the getPlayer call with this number.
    if (owner >= 0 && owner < kMaxPlayers) {
        const int16_t group = g.getPropertyGroupID(s);
        const int16_t level = g.getPropertyHouses(s);
        // A mortgaged square is at level -1: nothing is built on it, but its price was invested all the same.
        const int32_t built = std::max<int16_t>(level, 0);
        init->m_iOwner = owner;
        init->m_iOwnerToken = static_cast<int32_t>(g.getPlayer(owner)->getPieceID());
        init->m_iGroup = group;
        init->m_bHotel = g.propertyHasHotel(s) ? 1 : 0;
        init->m_iHouses = level;
        init->m_iRent = g.getPropertyRent(s);
        init->m_iIncome = g.getPropertyTotalIncome(s);
        // At a price of 100 and a house cost of 50, level 2 gives 100 + 2 * 50 = 200. A mortgaged
        // square at level -1 counts as 0 built and gives 100.
        init->m_iValue = g.getPropertyCost(s) + built * g.getPropertyHouseCost(s);
        // The group's value counts the shown square's level on every square of the group the owner holds.
        for (int16_t m = 0; m < kNumSquares; ++m) {
            // The shown square passes this test too, so the group's sums include it.
            if (g.getPropertyGroupID(m) != group || g.getPropertyOwner(m) != owner) continue;
            init->m_iGroupIncome += g.getPropertyTotalIncome(m);
            init->m_iGroupValue += g.getPropertyCost(m) + built * g.getPropertyHouseCost(m);
        }
    }
    generateAndSendEventSetDockIcons(0);
    postToScreens<ScreenEvents::kManageInit>(init);
    if (owner == g.getCurrentPlayerID()) showTutorial(TutManageOwnSquare);
}

void GameController::openManageAtFirstSquare() {
    // The keep mark works once: it is used up here, and the next opening starts at square 1 again
    // unless it is set anew.
    if (m_manage.m_keepManagePropSel)
        m_manage.m_keepManagePropSel = 0;
    else
        m_manage.m_managePropSel = 1;
    m_manage.m_pendingManagePropChanges = 0;
    // Moves a kept selection off a utility, 12 to 13 and 28 to 29. This has to come before the
    // highlight and the camera, which both go by the selection.
    if (m_manage.m_managePropSel == 12 || m_manage.m_managePropSel == 28) ++m_manage.m_managePropSel;
    m_board->highlightPropGroup(m_game.getPropertyGroupID(m_manage.m_managePropSel));
    m_board->lookAtPropertyGroup(m_manage.m_managePropSel, 0.5f);
    handleBuildInfo();
}

// Rebuilds the figures for the selected group: insight windows for anyone who may look, button
// markers only for someone who may build. If the manager isn't a valid local human, or a dialog is
// in the way, it just hides the buttons.
void GameController::handleBuildInfo() {
    NetGame& g = m_game;
    // The override alone is enough to get here, but canManagePlayerBuild then refuses, so the
    // windows are sent without the build buttons.
    const bool managing = m_machine.m_state == StateManage || m_machine.m_networkOverrideState == StateOverrideManage;
    if (!managing || !g.isPlayerValid(m_manage.m_activeManagePlayer) ||
        !isLocalHuman(g.getPlayer(m_manage.m_activeManagePlayer)) || !manageDialogFree()) {
        postToScreens(ScreenEvents::kHideBuildButtons);
        return;
    }
    const bool build = canManagePlayerBuild();
    const int16_t group = g.getPropertyGroupID(m_manage.m_managePropSel);
    auto* init = new BuildInit();
    init->m_bShortMoney = usesMK() ? 1 : 0;
    init->m_iHouseCost = g.getPropertyHouseCost(m_manage.m_managePropSel);
    init->m_iPropertyCount = g.getNumberOfPropertiesInGroup(group);
    init->m_pScene = m_scene;
    // A group of three squares in group 3 or 6 gets four windows, the fourth for its utility. The
    // count is taken here because m_iPropertyCount may be set to 0 further down.
    init->m_iInsightCount = init->m_iPropertyCount + ((group == 3 || group == 6) ? 1 : 0);
    int32_t tokens[kMaxPlayers] = {};
    int16_t left[kMaxPlayers] = {};
    int r = 0;
    for (int16_t p = 0; p < g.getNumberOfPlayers() && p < kMaxPlayers; ++p)
        if (!g.getPlayer(p)->isEliminatedFromGame()) {
            // Packs the players still in the game without gaps: with player 1 of 0 to 2
            // eliminated, left begins 0, 2 and r is 2. Tokens share the same index, so the windows
            // can use both arrays side by side.
            left[r] = p;
            tokens[r++] = static_cast<int32_t>(g.getPlayer(p)->getPieceID());
        }
    int window = 0;
    auto insight = [&](int16_t q) {
        // At most four windows are filled; further calls are dropped.
        if (window >= 4) return;
        m_board->getSquareMarkerPosition(q, true, init->m_aInsightPos[window]);
        // The position above is written before window advances, so a window and its position have
        // the same index.
        InsightWindowParam& w = init->m_aInsight[window++];
        w.m_cPlayers = static_cast<uint8_t>(r);
        for (int k = 0; k < r; ++k) {
            w.m_aTokens[k] = tokens[k];
            w.m_aChances[k] = g.getPlayer(left[k])->getChanceToLandOnProperty(q);
        }
    };
    int16_t q = g.getFirstPropertyofGroup(group);
    // Stops at the end of the group, at its count or after three squares, whichever comes first.
    for (int k = 0; q >= 0 && k < init->m_iPropertyCount && k < 3; ++k) {
        // The build buttons float over the squares' markers: without them (or without a scene) the record's zero
        // points stand.
        if (build) m_board->getSquareMarkerPosition(q, false, init->m_aMarkerPos[k]);
        insight(q);
        // Puts the utility's window in board order between those of its neighbours. For a group of
        // squares 11, 13 and 14 the windows run 11, 12, 13, 14.
        if ((group == 3 && k == 0) || (group == 6 && k == 1)) insight(static_cast<int16_t>(q + 1));
        q = g.findNextPropertyOfGroup(group, q);
    }
    // Has to wait until after the loop, which uses the count as its limit. The insight windows
    // stay, since their count is separate.
    if (!build) init->m_iPropertyCount = 0;
    postToScreens<ScreenEvents::kBuildInit>(init);
    // The hidden flag picks one of two displays: the build buttons when it is clear, and only if
    // building is possible, or the insight windows when it is set.
    if (build && !(m_machine.m_flags & FlagManageHidden)) postToScreens(ScreenEvents::kShowBuildButtons);
    if (m_machine.m_flags & FlagManageHidden) postToScreens(ScreenEvents::kShowInsight);
    updateHouseInfo();
    if (m_board->areBuildingsAnimating()) postToScreens(ScreenEvents::kBuildingsAnimating);
}

// Sends the bank's stock and the cost of the pending changes. The conditions are those of
// canManagePlayerBuild, except that an open buy prompt always stops it.
void GameController::updateHouseInfo() {
    NetGame& g = m_game;
    const int16_t group = g.getPropertyGroupID(m_manage.m_managePropSel);
    if (m_machine.m_state != StateManage || group < 1 || group > 8 || !g.isPlayerValid(m_manage.m_activeManagePlayer) ||
        !isLocalHuman(g.getPlayer(m_manage.m_activeManagePlayer)) ||
        !g.doesPlayerOwnGroup(group, m_manage.m_activeManagePlayer) || g.isAnyOfGroupMortgaged(group) ||
        m_screens->isDialogVisible(DialogKinds::DialogsAndPurchase))
        return;
    // The flag is still set when this method returns. A caller that needs it clear has to clear it
    // after the call, as kEventManageShown does.
    m_machine.m_flags |= FlagManageBusy;
    auto* info = new HouseInfo();
    info->m_bShortMoney = usesMK() ? 1 : 0;
    info->m_bPendingChanges = m_manage.m_pendingManagePropChanges;
    info->m_iHousesInBank = g.getHousesInBank();
    info->m_iHotelsInBank = g.getHotelsInBank();
    // The bank line of the largest bank shows the classic stock.
    if (g.getMaxHousesInBank() == 88 && g.getMaxHotelsInBank() == 22) {
        info->m_iHousesInBank = 32;
        info->m_iHotelsInBank = 12;
    }
    info->m_iBuildCost = g.getTotalBuildingCost();
    postToScreens<ScreenEvents::kHouseInfo>(info);
}

// Manage, build and mortgage.
bool GameController::answerManage(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    switch (id) {
        // Manage, build and mortgage.
        case kEventManageCameraArrived:
            handleBuildInfo();
            setupManageTutorial();
            break;
        case kEventBuildApply:
            onTouch(TouchApplyBuildings);
            break;
        case kEventBuildCommitNext:
        case kEventBuildCommitNextFree:
        case kEventBuildCommitPrevious:
        case kEventBuildCommitPreviousFree:
        case kEventBuildDiscardNext:
        case kEventBuildDiscardPrevious: {
            // While the camera is still travelling the whole step is ignored: busy flag, pending
            // changes and selection stay untouched, yet the event counts as answered.
            if (m_board->isPropertyCamAnimating()) break;
            m_machine.m_flags &= ~FlagManageBusy;
            const bool discard = id == kEventBuildDiscardNext || id == kEventBuildDiscardPrevious;
            if (discard) {
                // Game and board each hold their own picture of the pending houses, so both are
                // taken back. This must happen while the old group is still selected, because the
                // backup is restored by group.
                g.cancelBuild();
                m_board->restoreBuildingsFromBackUp(g.getPropertyGroupID(m_manage.m_managePropSel));
            } else {
                g.doBuilding(id == kEventBuildCommitNextFree || id == kEventBuildCommitPreviousFree);
            }
            m_manage.m_pendingManagePropChanges = 0;
            const bool forward =
                id == kEventBuildCommitNext || id == kEventBuildCommitNextFree || id == kEventBuildDiscardNext;
            auto utility = [](int16_t s) { return s == 12 || s == 28; };
            if (forward) {
                // A step that lands on a utility is followed by another, so moving forward passes
                // over it.
                m_manage.m_managePropSel = g.findPropInNextBuyableGroup(m_manage.m_managePropSel, true);
                if (utility(m_manage.m_managePropSel))
                    m_manage.m_managePropSel = g.findPropInNextBuyableGroup(m_manage.m_managePropSel, true);
            } else {
                // Remembered before moving, because a utility lies between squares of one group:
                // stepping back from 12 can lead into the group just left. In that case one more
                // step is taken below.
                const int16_t group = g.getPropertyGroupID(m_manage.m_managePropSel);
                m_manage.m_managePropSel = g.findPropInNextBuyableGroup(m_manage.m_managePropSel, false);
                if (utility(m_manage.m_managePropSel)) {
                    m_manage.m_managePropSel = g.findPropInNextBuyableGroup(m_manage.m_managePropSel, false);
                    if (g.getPropertyGroupID(m_manage.m_managePropSel) == group)
                        m_manage.m_managePropSel = g.findPropInNextBuyableGroup(m_manage.m_managePropSel, false);
                }
            }
            // Runs once the selection is final, since camera, figures and the new backup all
            // depend on it.
            groupTail();
            break;
        }
        case kEventBuildCommit:
        case kEventBuildCommitFree:
            m_machine.m_flags &= ~FlagManageBusy;
            // The order matters: the commit comes first, then the backup, so that a later discard
            // returns to the buildings just paid for. initBuilding then starts a new round of
            // changes for the same player.
            g.doBuilding(id == kEventBuildCommitFree);
            m_manage.m_pendingManagePropChanges = 0;
            m_board->backUpBuildings(g.getPropertyGroupID(m_manage.m_managePropSel), false);
            g.initBuilding(m_manage.m_activeManagePlayer);
            updateHouseInfo();
            _playSFX(SFX::SfxBuilding, 0);
            break;
        case kEventBuildClearQuestion:
            // With nothing pending there is nothing to discard, so no question is asked and the
            // flag stays clear.
            if (!(m_machine.m_flags & FlagManageBusy) && m_manage.m_pendingManagePropChanges) {
                m_machine.m_flags |= FlagManageBusy;
                queueManageQuestion(kEventBuildDiscardConfirmed);
            }
            break;
        case kEventBuildDiscardConfirmed:
            m_machine.m_flags &= ~FlagManageBusy;
            // Same undoing as when changing groups, but the selection stays, so the backup and the
            // building round are renewed here instead of in groupTail.
            g.cancelBuild();
            m_board->restoreBuildingsFromBackUp(g.getPropertyGroupID(m_manage.m_managePropSel));
            m_board->backUpBuildings(g.getPropertyGroupID(m_manage.m_managePropSel), false);
            m_manage.m_pendingManagePropChanges = 0;
            g.initBuilding(m_manage.m_activeManagePlayer);
            updateHouseInfo();
            break;
        case kEventManageLeave:
            manageLeave();
            break;
        case kEventManageLeaveConfirmed:
            manageLeaveForGood();
            break;
        case kEventManageQuestionClosed:
            m_machine.m_flags &= ~FlagManageBusy;
            break;
        case kEventManageShown:
            enableDockIconsFromGameState();
            // With -1 no card is shown, and the mortgage methods return at their range test.
            m_board->setCardBeingShown(-1);
            handleBuildInfo();
            // Comes last because handleBuildInfo can reach updateHouseInfo, which sets the flag.
            m_machine.m_flags &= ~FlagManageBusy;
            break;
        case kEventManageCloseRelay:
            postToScreens(ScreenEvents::kManageClose);
            break;
        case kEventManageTutorial:
            setupManageTutorial();
            break;
        case kEventBuildingsAnimatingRelay:
            postToScreens(ScreenEvents::kBuildingsAnimating);
            break;
        case kEventBuildChangeHouse:
            // changeHouse becomes the owner of the record and frees it.
            changeHouse(take<kEventBuildChangeHouse>(param));
            break;
        case kEventMortgageToggle:
            mortgageQuestion();
            break;
        case kEventMortgageConfirmed:
            mortgageShownSquare();
            break;
        case kEventUnmortgageConfirmed:
            unmortgageShownSquare();
            break;
        default:
            // Tells the caller that the id is none of these. Each case above ends in true, even if
            // it chose to do nothing.
            return false;
    }
    return true;
}

void GameController::clearHighlights() {
    for (int s = 0; s < kNumSquares; ++s) m_board->setPropertyHighlight(s, 0);
}

// Finishes a move to another group. The old group's changes must already be committed or
// cancelled, because the backup taken here becomes what a discard in the new group returns to.
void GameController::groupTail() {
    const int16_t group = m_game.getPropertyGroupID(m_manage.m_managePropSel);
    m_board->highlightPropGroup(group);
    m_board->lookAtPropertyGroup(m_manage.m_managePropSel, 0.5f);
    handleBuildInfo();
    m_board->backUpBuildings(group, false);
    m_game.initBuilding(m_manage.m_activeManagePlayer);
    setupManageTutorial();
}

// Asks whether to give up the pending changes, with the given event as the yes. Callers set
// FlagManageBusy first; a no clears it, and the handler of the yes has to clear it as well.
void GameController::queueManageQuestion(uint32_t positive) {
    DialogInit d;
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pTitle = tableText(m_texts.m_strings, 0xb4ce4b6b);
    d.m_pMessage = tableText(m_texts.m_strings, 0xfdf3a7c6);
    d.m_pHandler = this;
    d.m_aiEvents[DialogInit::SlotPositiveClosed] = static_cast<int32_t>(positive);
    d.m_aiEvents[DialogInit::SlotNegativeClosed] = ControllerEvents::kEventManageQuestionClosed;
    queueDialogTold(d);
}

// Leaves by one of three ways: a busy screen is only hidden, pending changes bring a question
// first, and otherwise leaving is confirmed at once without asking.
void GameController::manageLeave() {
    if (m_board->isPropertyCamAnimating()) return;
    if (m_machine.m_flags & FlagManageBusy) {
        postToScreens(ScreenEvents::kManageHide);
    } else if (m_manage.m_pendingManagePropChanges) {
        m_machine.m_flags |= FlagManageBusy;
        queueManageQuestion(ControllerEvents::kEventManageLeaveConfirmed);
    } else {
        postToScreens(ScreenEvents::kManageHide);
        handleEvent(ControllerEvents::kEventManageLeaveConfirmed, 0);
    }
}

// Puts board and game back in order before choosing the next state. It can be reached with changes
// pending, after the question, or with none.
void GameController::manageLeaveForGood() {
    NetGame& g = m_game;
    const int16_t group = g.getPropertyGroupID(m_manage.m_managePropSel);
    m_machine.m_flags &= ~FlagManageBusy;
    postToScreens(ScreenEvents::kManageHide);
    postToScreens(ScreenEvents::kHideBuildButtons);
    clearHighlights();
    m_board->setBoardSpecVisible(true);
    // Whatever was not committed is dropped here, and the renewed backup matches what the board
    // now shows.
    g.cancelBuild();
    m_board->restoreBuildingsFromBackUp(group);
    m_board->backUpBuildings(group, false);
    m_manage.m_pendingManagePropChanges = 0;
    // The network override takes precedence, then a running auction, then the buy prompt. Only
    // with none of these does the turn go on in StateAwaitAction.
    if (m_utils->isNetworkOverriding()) {
        setNetworkOverrideState(StateOverrideEnd, StateNone);
    } else if (m_auction.m_activeAuctionPlayer == -1) {
        if (m_manage.m_manageFromPurchase) {
            // Cleared on the way out, so the next visit to the manage screen counts the buy prompt
            // as a dialog in the way again.
            m_manage.m_manageFromPurchase = 0;
            setState(StateLookAtGroup);
        } else {
            enableDockIconsFromGameState();
            setState(StateAwaitAction);
        }
    } else {
        setState(StateAuctionSub);
    }
}

void GameController::changeHouse(BuildParam* param) {
    // The record goes on every path.
    std::unique_ptr<BuildParam> record(param);
    // A press while the screen is busy is dropped; the record is still freed by its owner above.
    if (!record || (m_machine.m_flags & FlagManageBusy)) return;
    NetGame& g = m_game;
    const int16_t group = g.getPropertyGroupID(m_manage.m_managePropSel);
    int16_t square = g.getFirstPropertyofGroup(group);
    // The index counts squares within the group: 0 is the first, 2 the third. An index past the
    // end of the group runs into a negative square and is ignored below.
    for (int32_t k = 0; k < record->m_iIndex && square >= 0; ++k) square = g.findNextPropertyOfGroup(group, square);
    if (square < 0) return;
    if (record->m_bAdd) {
        int32_t reason = 0;
        if (!g.addAHouseToProperty(square, reason, 1, 0)) {
            // Several reasons may be set at once; an empty bank is reported before a lack of
            // money, and any other cause gets the general message.
            const uint32_t message = (reason & kBuildBankEmpty)      ? 0x73e7e024
                                     : (reason & kBuildCannotAfford) ? 0xebfc8dad
                                                                     : 0xce6b64b8;
            queueMessageDialog(0xbe282de6, tableText(m_texts.m_strings, message), nullptr, -1, 0);
            return;
        }
    } else if (g.getPropertyHouses(square) + g.getPropertyHousesBeingBuilt(square) <= 0 ||
               !g.removeAHouseFromProperty(square, 1)) {
        queueMessageDialog(0x96e61a85, tableText(m_texts.m_strings, 0x1b9c19e6), nullptr, -1, 0);
        return;
    }
    record.reset();
    m_board->buildHouses(square);
    // Asked anew from the board after each change instead of simply being set, so that taking a
    // change back can leave nothing pending.
    m_manage.m_pendingManagePropChanges = m_board->housesBeingBuilt(group) ? 1 : 0;
    updateHouseInfo();
}

// Chooses between mortgaging and paying off by the shown square's present state. It changes
// nothing itself: the yes leads to mortgageShownSquare or unmortgageShownSquare.
void GameController::mortgageQuestion() {
    NetGame& g = m_game;
    const int16_t s = m_board->getCardBeingShown();
    if (s < 0 || s >= kNumSquares) return;
    // For a utility this is the neighbouring group, so 12 is compared as 11. Without that, a
    // utility opened from the screens of group 3 or 6 would be turned away below.
    const int16_t group = groupOfShown(g, s);
    if (group != g.getPropertyGroupID(m_manage.m_managePropSel) ||
        g.getPropertyOwner(s) != m_manage.m_activeManagePlayer)
        return;
    Player* manager = g.getPlayer(m_manage.m_activeManagePlayer);
    const bool utility = s == 12 || s == 28;
    DialogInit d;
    d.m_pHandler = this;
    if (g.isPropertyMortgaged(s)) {
        const int32_t cost = g.getPropertyUnMortgageCost(s);
        // Money equal to the cost is enough: at a cost of 55, 55 gets the question and 54 the
        // message.
        if (manager->getMoney() < cost) {
            queueMessageDialog(0x8d059d1a, tableText(m_texts.m_strings, 0x85e5865e), nullptr, -1, 0);
            return;
        }
        formatMoney(cost);
        formatText(0x4ffc90c7, squareName(s), m_texts.m_moneyText);
        d.m_pTitle = tableText(m_texts.m_strings, 0x8d059d1a);
        d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventUnmortgageConfirmed;
    } else {
        bool houses = false;
        if (!utility) {
            int16_t q = m_manage.m_managePropSel;
            // Walks the group from the selected square until it comes round or ends; the limit on
            // k bounds the walk in any case.
            for (int k = 0; k < kNumSquares; ++k) {
                if (g.getPropertyHouses(q) > 0) houses = true;
                q = g.findNextPropertyOfGroup(g.getPropertyGroupID(m_manage.m_managePropSel), q);
                if (q < 0 || q == m_manage.m_managePropSel) break;
            }
        }
        // Pending changes are mentioned before existing houses, as both are lost by mortgaging. A
        // utility has neither and always gets the plain question.
        const uint32_t message = (m_manage.m_pendingManagePropChanges && !utility) ? 0x3c457f1e
                                 : houses                                          ? 0x907672f5
                                                                                   : 0x2d2c6c68;
        formatMoney(g.getPropertyMortgageValue(s));
        formatText(message, squareName(s), m_texts.m_moneyText);
        d.m_pTitle = tableText(m_texts.m_strings, 0x858c25aa);
        d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventMortgageConfirmed;
    }
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pMessage = m_texts.m_text;
    d.m_aiEvents[DialogInit::SlotPositive] = ControllerEvents::kEventManageCloseRelay;
    queueDialogTold(d);
}

// Clears the group of buildings, then mortgages the shown square. Utilities skip all the building
// steps.
void GameController::mortgageShownSquare() {
    NetGame& g = m_game;
    const int16_t s = m_board->getCardBeingShown();
    if (s < 0 || s >= kNumSquares) return;
    const bool utility = s == 12 || s == 28;
    const int16_t selected = g.getPropertyGroupID(m_manage.m_managePropSel);
    if (!utility) {
        // Unconfirmed changes go first, so the sale below starts from the houses really standing.
        g.cancelBuild();
        m_board->restoreBuildingsFromBackUp(selected);
        m_board->backUpBuildings(selected, false);
        m_manage.m_pendingManagePropChanges = 0;
        // Every house of the group is sold first, one commit per square.
        const int16_t group = g.getPropertyGroupID(s);
        int16_t q = s;
        for (int k = 0; k < kNumSquares; ++k) {
            if (g.getPropertyHouses(q) > 0) {
                g.initBuilding(m_manage.m_activeManagePlayer);
                // Takes houses off until standing and pending add up to 0: a square with 3 houses
                // ends at 3 - 3. The loop also ends when a removal is refused, and what was taken
                // off is then committed.
                while (g.getPropertyHouses(q) + g.getPropertyHousesBeingBuilt(q) > 0 &&
                       g.removeAHouseFromProperty(q, 1)) {
                }
                g.doBuilding(false);
            }
            q = g.findNextPropertyOfGroup(group, q);
            if (q < 0 || q == s) break;
        }
    }
    g.getPlayer(m_manage.m_activeManagePlayer)->mortgageProperty(s);
    if (!utility) {
        // Renewed after the sale and the mortgage, so a later discard does not bring the sold
        // houses back on the board.
        m_board->backUpBuildings(selected, false);
        g.initBuilding(m_manage.m_activeManagePlayer);
    }
    // The byte tells the screen the new state, 1 for mortgaged here and 0 in
    // unmortgageShownSquare. It is allocated for the event and handed over with it.
    postToScreens<ScreenEvents::kMortgageChanged>(new uint8_t(1));
    _playSFX(SFX::SfxMoneyReceived, 0);
}

// The reverse needs no sale, so it goes straight to the player and then renews the backup and the
// building round.
void GameController::unmortgageShownSquare() {
    NetGame& g = m_game;
    const int16_t s = m_board->getCardBeingShown();
    if (s < 0 || s >= kNumSquares) return;
    g.getPlayer(m_manage.m_activeManagePlayer)->unmortgageProperty(s);
    // The selected group's buildings are not touched by a utility, so pending changes there are
    // left alone.
    if (s != 12 && s != 28) {
        m_board->backUpBuildings(g.getPropertyGroupID(m_manage.m_managePropSel), false);
        g.initBuilding(m_manage.m_activeManagePlayer);
    }
    m_board->spawnMarkerParticle(s);
    postToScreens<ScreenEvents::kMortgageChanged>(new uint8_t(0));
}
