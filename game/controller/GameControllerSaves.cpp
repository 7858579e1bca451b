// Saving the running game, loading a saved one from the load screen, resuming the autosave, the load screen's
// list of slots, and the event log's entry point.

#include <cstdio>

#include "engine/core/PxResourceManager.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "runtime/trace/Log.h"

using controller_detail::tableText;

namespace {

constexpr uint32_t kLoadTitle = 0xf4e5ff9a;
constexpr uint32_t kCannotLoad = 0xa578c95f;
constexpr uint32_t kContentMissing = 0x3219f18;
constexpr uint32_t kSaveFailedTitle = 0xccf72153;
constexpr uint32_t kSaveFailed = 0xa5eeb7e9;
constexpr uint32_t kBusyTitle = 0xee947261;
constexpr uint32_t kBusyMessage = 0xdd05b656;

}  // namespace

bool GameController::performSave(bool alwaysTell) {
    if (!m_saves.m_persistence || (m_machine.m_flags & FlagNoSave) || !m_saves.m_saveGameMgr) return true;
    unsigned char ok = 0;
    m_saves.m_saveSlot = static_cast<int32_t>(m_saves.m_saveGameMgr->save(m_saves.m_saveSlot, ok));
    if (ok) {
        m_machine.m_flags &= ~FlagSaveFailed;
    } else if (alwaysTell || !(m_machine.m_flags & FlagSaveFailed)) {
        // A game whose autosaves keep failing says so once, until a save succeeds again.
        Qel::Log::Error("controller: the game could not be saved");
        queueMessageDialog(kSaveFailedTitle, tableText(m_texts.m_strings, kSaveFailed), nullptr, -1, 0);
        m_machine.m_flags |= FlagSaveFailed;
    }
    return ok != 0;
}

void GameController::performAutoSave() {
    m_game.checkMoney();
    if (!m_saves.m_persistence) return;
    if (!(m_machine.m_flags & FlagNoSave)) performSave();
    statsSave(m_game.getStatData(), s_uiRuleSet);
}

void GameController::queueLoadMessage(uint32_t message) {
    queueMessageDialog(kLoadTitle, tableText(m_texts.m_strings, message), nullptr, -1, 0);
}

bool GameController::afterFailedLoad(uint32_t previousRuleSet) {
    // The reader selects the saved game's rule pack before it reads the rest; a game that is then refused must
    // not leave the menus on another pack than before.
    if (s_uiRuleSet != previousRuleSet) ruleSetChanged(previousRuleSet, this);
    queueLoadMessage(kCannotLoad);
    return false;
}

bool GameController::loadable(SaveGameMgr::LoadCheck check) {
    switch (check) {
        case SaveGameMgr::LoadCheck::Loadable:
            return true;
        case SaveGameMgr::LoadCheck::Unreadable:
            queueLoadMessage(kCannotLoad);
            return false;
        case SaveGameMgr::LoadCheck::ContentMissing:
            queueLoadMessage(kContentMissing);
            return false;
    }
    return false;
}

void GameController::loadLocalGame(long slot) {
    m_saves.m_saveSlot = static_cast<int32_t>(slot);
    if (!m_saves.m_saveGameMgr || !loadable(m_saves.m_saveGameMgr->canLoad(slot))) return;
    const uint32_t previous = s_uiRuleSet;
    if (!m_saves.m_saveGameMgr->load(slot)) {
        Qel::Log::Error("controller: saved game %ld could not be loaded", slot);
        afterFailedLoad(previous);
        return;
    }
    postToScreens(ScreenEvents::kGameLoaded);
}

void GameController::loadWirelessGame(long slot) {
    m_saves.m_saveSlot = static_cast<int32_t>(slot);
    if (!m_saves.m_saveGameMgr || !loadable(m_saves.m_saveGameMgr->canLoad(slot))) return;
    const uint32_t previous = s_uiRuleSet;
    if (!m_saves.m_saveGameMgr->load(slot)) {
        afterFailedLoad(previous);
        return;
    }
    m_game.setGameInProgress(false);
    if (!isUIForRuleSetActive(s_uiRuleSet)) return;
    m_game.setNetGame(true);
    m_game.setServer(true);
    // The devices join in the lobby, where the host's set-up seats them as saved.
    startServer(s_uiRuleSet);
    postToScreens(ScreenEvents::kNetworkGameLoaded);
    setState(StateNetLobby);
}

void GameController::resumeAutosave() {
    if (!m_saves.m_saveGameMgr) return;
    m_saves.m_saveSlot = static_cast<int32_t>(m_saves.m_saveGameMgr->getAutosaveId());
    if (!loadable(m_saves.m_saveGameMgr->canResume())) return;
    const uint32_t previous = s_uiRuleSet;
    if (!m_saves.m_saveGameMgr->resume()) {
        afterFailedLoad(previous);
        return;
    }
    DialogInit d;
    d.m_iKind = DialogInit::KindBusy;
    d.m_pTitle = tableText(m_texts.m_strings, kBusyTitle);
    d.m_pMessage = tableText(m_texts.m_strings, kBusyMessage);
    d.m_pHandler = this;
    d.m_aiEvents[DialogInit::SlotShown] = ControllerEvents::kEventResumeLoadedGame;
    queueDialogTold(d);
    postToScreens(ScreenEvents::kMenusClose);
}

int GameController::generateSaveGameSlotData(SaveGameSlotData& record) {
    record.m_iCount = 0;
    for (auto*& slot : record.m_apSlots) slot = nullptr;
    if (!m_saves.m_saveGameMgr) return 0;
    record.m_iCount = m_saves.m_saveGameMgr->getMetaData(static_cast<SaveGameMgr::SaveGameTp>(m_saves.m_loadSaveType),
                                                         record.m_apSlots, 20);
    return record.m_iCount;
}

void GameController::generateAndSendGameLoadShow() {
    auto* record = new SaveGameSlotData();
    generateSaveGameSlotData(*record);
    postToScreens<ScreenEvents::kLoadGameShow>(record);
}

void GameController::generateAndSendGameLoadRefreshSlots() {
    auto* record = new SaveGameSlotData();
    generateSaveGameSlotData(*record);
    postToScreens<ScreenEvents::kLoadGameRefresh>(record);
}

void GameController::addEventToLog(const char16_t* text, bool announce, long player) {
    NetGame& g = m_game;
    Player* current = g.getCurrentPlayer();
    postLogLine(text, player);
    // What a person on this device did himself only goes to the log; everything else also flies over the board.
    if (announce || !current || !current->isHuman() || static_cast<NetPlayer*>(current)->isRemote())
        postFloatingText(text);
}

void GameController::postLogLine(const char16_t* text, long player) {
    auto* line = new EventLogParam();
    line->m_pText = m_utils->getNSString(text ? text : u"");
    line->m_iPlayer = static_cast<int32_t>(player == -1 ? m_game.getCurrentPlayerID() : player);
    postToScreens<ScreenEvents::kEventLogLine>(line);
}

void GameController::postFloatingText(const char16_t* text) {
    if (m_game.isNetGame() && isPaused()) return;
    noteShown(text);
    postToScreens<ScreenEvents::kFloatingText>(m_utils->getNSString(text ? text : u""));
}

long GameController::eventLogSaveToBuffer(char*) {
    // Stored event logs are empty: the log is rebuilt from the game as it goes on.
    return 0;
}

long GameController::eventLogLoadFromBuffer(const char* buffer, size_t length) {
    return m_screens && buffer && length ? m_screens->loadEventLog(buffer, length) : 0;
}
