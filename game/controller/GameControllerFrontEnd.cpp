// The controller's answers to the front end: the main menu and its pop-ups, the options, the legal pages and
// the statistics, the load screen, leaving a game from the pause menu, and building a game's set-up.

#include <cstdio>
#include <memory>

#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "runtime/trace/Log.h"

using controller_detail::tableText;
using namespace ControllerEvents;

GameController::PlatformServices* GameController::s_platform = nullptr;

namespace {

// The language codes that have a legal page of their own, and the name of the language in the page's setting.
struct LegalLanguage {
    uint32_t code;
    const char* name;
};
// English has two codes that share one page; 256 (and any other code) has none.
constexpr LegalLanguage kLegalLanguages[] = {{1, "en"},  {2, "en"},  {4, "fr"},   {8, "de"},  {16, "es"},
                                             {32, "it"}, {64, "ja"}, {128, "ko"}, {512, "zh"}};

}  // namespace

const char* GameController::legalPageSetting(uint32_t event, uint32_t language) {
    const char* page = event == kEventShowLicence   ? "licence"
                       : event == kEventShowPrivacy ? "privacy"
                       : event == kEventShowTerms   ? "terms"
                                                    : nullptr;
    if (!page) return nullptr;
    // One buffer per page and language, so that the answer stays valid.
    static char names[3][9][32];
    const int p = event == kEventShowLicence ? 0 : event == kEventShowPrivacy ? 1 : 2;
    for (int k = 0; k < 9; ++k) {
        if (kLegalLanguages[k].code != language) continue;
        std::snprintf(names[p][k], sizeof names[p][k], "legal.%s.%s", page, kLegalLanguages[k].name);
        return names[p][k];
    }
    return nullptr;
}

bool GameController::showLegalPage(uint32_t event) {
    const char* name = legalPageSetting(event, pellix::PxUtil::getLanguage());
    if (!name || !s_platform) return false;
    const char* address = s_platform->setting(name);
    if (!address || !address[0]) {
        Qel::Log::Error("controller: no address for the page %s", name);
        return false;
    }
    s_platform->openBrowser(address);
    return true;
}

void GameController::buildSetup(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    GameSetupRequestData request;
    if (auto* asked = reinterpret_cast<GameSetupRequestData*>(param)) {
        request = *asked;
        delete asked;
    }
    IContentManager* content = m_content;
    if (!content) {
        // The content is read while the game loads; a set-up asked for before then has no tokens or boards.
        Qel::Log::Error("controller: a game set-up (event %u) was asked for before the content was loaded; ignored",
                        unsigned(id));
        return;
    }
    unsigned long count = 0;
    const uint32_t* tokens = nullptr;
    content->getTokensAsArray(count, tokens);
    if (!tokens) count = 0;

    auto* setup = new GameSetupData();
    setup->m_Wireless.m_bContinue = request.m_bContinue;
    setup->m_Rules.m_bTabletop = request.m_bTabletop;
    setup->m_Rules.m_bTeacher = request.m_bTeacher;
    if (request.m_bTeacher) setup->m_cStartingPlayer = 0;

    if (request.m_bContinue) {
        setup->m_uiEnvironment = g.getCurrentLevel();
    } else if (const unsigned short n = content->getNumberOfContentForType(IContentManager::DLC_ENVIRONMENT)) {
        std::unique_ptr<uint32_t[]> environments(new uint32_t[n]());
        content->getEnvironmentIds(environments.get());
        const int pick = pellix::PxUtil::getRandom(n);
        if (pick >= 0 && pick < n && environments[pick]) setup->m_uiEnvironment = environments[pick];
    }

    if (id == kEventLearnersSetup) {
        g.resetAllHouseRules();
        HouseRulesData now;
        readHouseRules(now);
        now.m_bTabletop = now.m_bTeacher = now.m_bTimer = 0;
        setup->m_Rules = now;
    } else {
        HouseRulesData* remembered;
        if (g.isNetGame()) {
            if (request.m_bContinue && g.isServer()) {
                HouseRulesData now;
                readHouseRules(now);
                now.m_bTabletop = m_networkHouseRules.m_bTabletop;
                now.m_bTeacher = m_networkHouseRules.m_bTeacher;
                now.m_bTimer = m_networkHouseRules.m_bTimer;
                m_networkHouseRules = now;
            }
            remembered = &m_networkHouseRules;
        } else {
            remembered = request.m_bTabletop ? &m_tabletopHouseRules : &m_normalHouseRules;
        }
        setup->m_Rules = *remembered;
        setup->m_pRememberedRules = remembered;
    }
    setup->m_Rules.m_bTabletop = request.m_bTabletop;
    setup->m_Rules.m_bTeacher = request.m_bTeacher;
    setup->m_DefaultRules = m_defaultHouseRules;
    for (unsigned long k = 0; k < 16; ++k) setup->m_aRuleConstants[k] = g.getContentRuleSetConstant(k);

    // Four different tokens when there are four; with fewer, the last seats take tokens again (in list order)
    // rather than waiting for a fifth draw that can never differ.
    int drawn[4] = {-1, -1, -1, -1};
    if (count > 0) {
        const int n = static_cast<int>(count);
        if (n < 4) Qel::Log::Error("controller: %d tokens for four seats; the last seats share tokens", n);
        for (int seat = 0; seat < 4; ++seat) {
            if (seat >= n) {
                drawn[seat] = seat % n;
                continue;
            }
            for (;;) {
                const int pick = pellix::PxUtil::getRandom(n);
                bool taken = pick < 0 || pick >= n;
                for (int k = 0; k < seat && !taken; ++k) taken = drawn[k] == pick;
                if (!taken) {
                    drawn[seat] = pick;
                    break;
                }
            }
        }
    }
    for (int seat = 0; seat < 4; ++seat) {
        PlayerSelectData& s = setup->m_aPlayers[seat];
        const int32_t token = drawn[seat] >= 0 ? static_cast<int32_t>(tokens[drawn[seat]]) : 0;
        s.m_iToken = s.m_iTokenActual = token;
        s.m_iTokenZerirad = 0;
        if (seat == 0) {
            s.m_bActive = 1;
            s.m_bHuman = 1;
            s.m_bReady = 0;
        } else if (seat == 1) {
            s.m_bActive = 1;
            s.m_bHuman = (g.isServer() || request.m_bTabletop) ? 1 : 0;
            s.m_bReady = 0;
        } else {
            s.m_bActive = 0;
            s.m_bHuman = 1;
        }
    }

    // Without a network manager there is no connection type to report.
    if (g.isServer()) {
        setup->m_Wireless.m_bNetworked = 1;
        setup->m_Wireless.m_bHost = 1;
        if (!request.m_bContinue) {
            setup->m_Wireless.m_cMySlot = 0;
            setup->m_aPlayers[0].m_uiConnection = 0;
            for (size_t k = 0; k < PlayerSelectData::kNameUnits && k < OptionsData::kNameUnits; ++k)
                setup->m_aPlayers[0].m_aName[k] = s_options.m_aName[k];
        }
    } else if (g.isClient()) {
        setup->m_Wireless.m_bNetworked = 1;
        setup->m_Wireless.m_cMySlot = 0;
    } else {
        setup->m_Wireless.m_iConnectionType = -1;
        setup->m_Wireless.m_cMySlot = 0;
    }
    for (PlayerSelectData& s : setup->m_aPlayers) setPlayersTokenListToMyTokens(&s);
    if (id == kEventLearnersSetup) {
        setup->m_aPlayers[1].m_bHuman = 0;
        setup->m_aPlayers[1].m_iAILevel = 0;
        setup->m_aPlayers[2].m_bActive = 1;
        setup->m_aPlayers[2].m_bHuman = 0;
        setup->m_aPlayers[2].m_iAILevel = 0;
    }
    uint32_t wanted[4], actual[4];
    for (int k = 0; k < 4; ++k) wanted[k] = static_cast<uint32_t>(setup->m_aPlayers[k].m_iTokenActual);
    content->adjustTokensFromActualTokens(wanted, actual, 4, 0);
    for (int k = 0; k < 4; ++k) {
        setup->m_aPlayers[k].m_iTokenActual = static_cast<int32_t>(actual[k]);
        setup->m_aPlayers[k].m_iToken = static_cast<int32_t>(actual[k]);
        const int classic = m_content->classicTokenOfTokenPack(actual[k]);
        setup->m_aPlayers[k].m_iTokenZerirad = classic >= 0 ? classic : 0;
    }
    postToScreens(id == kEventLearnersSetup ? ScreenEvents::kLearnersSetup : ScreenEvents::kNewGameSetup, setup);
}

bool GameController::answerFrontEnd(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    IScreenManager* ui = m_screens;
    auto menuState = [&](SaveGameMgr::SaveGameTp type, uint32_t reply) {
        if (!m_saveGameMgr) return;
        auto* settings = new PlayGameSettings();
        settings->m_bResumable = m_saveGameMgr->isAGameResumable(type) ? 1 : 0;
        settings->m_bSavesPresent = m_saveGameMgr->saveGamesPresent(type) ? 1 : 0;
        postToScreens(reply, settings);
    };
    auto question = [&](uint32_t title, uint32_t message, uint32_t positive, intptr_t data) {
        DialogInit d;
        d.m_iKind = DialogInit::KindQuestion;
        d.m_pTitle = tableText(m_strings, title);
        d.m_pMessage = tableText(m_strings, message);
        d.m_pHandler = this;
        d.m_aiEvents[DialogInit::SlotPositiveClosed] = static_cast<int32_t>(positive);
        d.m_aData[DialogInit::SlotPositiveClosed] = data;
        return d;
    };

    switch (id) {
        case kEventNoticeAndMainMenu: {
            DialogInit d;
            ui->queueDialog(d, 0);
            setState(StateMainMenu);
            return true;
        }
        case kEventResumeAutosave:
            resumeAutosave();
            return true;
        case kEventPlayMenuStateRequest:
            menuState(SaveGameMgr::SaveLocal, ScreenEvents::kPlayMenuState);
            return true;
        case kEventTabletopMenuStateRequest:
            menuState(SaveGameMgr::SaveTabletop, ScreenEvents::kTabletopMenuState);
            return true;
        case kEventTeacherMenuStateRequest:
            menuState(SaveGameMgr::SaveTeacher, ScreenEvents::kTeacherMenuState);
            return true;

        case kEventDiceOptionChanged:
            m_board->updateDiceTexture();
            optionsSave();
            return true;
        case kEventUsageDataQuestion: {
            DialogInit d = question(0x6947dd65, 0x54a4f869, kEventUsageDataOff, 0);
            d.m_pPositiveTitle = tableText(m_strings, 0xa23ee7e9);
            d.m_pNegativeTitle = tableText(m_strings, 0xbcc0f6f8);
            ui->queueDialog(d, 0);
            return true;
        }
        case kEventUsageDataOn:
        case kEventUsageDataOff:
            s_options.m_bTelemetry = id == kEventUsageDataOn ? 1 : 0;
            optionsSave();
            postToScreens(ScreenEvents::kUsageDataChanged);
            return true;
        case kEventShowLicence:
        case kEventShowPrivacy:
        case kEventShowTerms:
            showLegalPage(id);
            return true;
        case kEventMusicOn:
            playMusic();
            return true;
        case kEventMusicOff:
            stopMusic();
            return true;
        case kEventResetStatistics: {
            StatData* stats = g.getStatData();
            statsLoad(stats, static_cast<unsigned long>(param));
            Game::resetStats(stats);
            statsSave(stats, static_cast<unsigned long>(param));
            postToScreens(ScreenEvents::kStatistics, stats);
            return true;
        }
        case kEventStatisticsRequest:
            postToScreens(ScreenEvents::kStatistics, g.getStatData());
            return true;

        case kEventLoadSaveType:
            m_loadSaveType = static_cast<int32_t>(param);
            return true;
        case kEventShowLoadGame:
            generateAndSendGameLoadShow();
            return true;
        case kEventLoadStarting: {
            const pellix::PxDictionary* engine = m_strings;
            if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance())
                engine = resources->getStrings();
            DialogInit d;
            d.m_iKind = DialogInit::KindBusy;
            d.m_pTitle = tableText(engine, 0xee947261);
            d.m_pMessage = tableText(engine, 0xdd05b656);
            d.m_pHandler = this;
            d.m_aiEvents[DialogInit::SlotShown] = kEventLoadNoticeShown;
            ui->queueDialog(d, 0);
            return true;
        }
        case kEventLoadNoticeShown:
        case kEventResumeLoadedGame:
            m_nextState = StateResumeGame;
            return true;
        case kEventLoadGameClosed:
            postToScreens(m_loadSaveType == SaveGameMgr::SaveNetwork     ? ScreenEvents::kLocalNetworkMenu
                          : m_loadSaveType == SaveGameMgr::SaveBluetooth ? ScreenEvents::kBluetoothMenu
                                                                         : ScreenEvents::kLoadGameClosed);
            return true;
        case kEventLoadSlot: {
            std::unique_ptr<LoadGameData> record(reinterpret_cast<LoadGameData*>(param));
            if (!record) return true;
            switch (record->m_cSaveType) {
                case SaveGameMgr::SaveLocal:
                case SaveGameMgr::SaveTabletop:
                case SaveGameMgr::SaveTeacher:
                    loadLocalGame(record->m_iSlot);
                    break;
                case SaveGameMgr::SaveNetwork:
                case SaveGameMgr::SaveBluetooth:
                    loadWirelessGame(record->m_iSlot);
                    break;
                default:
                    break;
            }
            return true;
        }
        case kEventDeleteSlotQuestion: {
            DialogInit d = question(0x4e3c448c, 0xf8dbeb61, kEventDeleteSlotConfirmed, param);
            ui->queueDialog(d, 0);
            return true;
        }
        case kEventDeleteSlotConfirmed:
            if (m_saveGameMgr) m_saveGameMgr->erase(static_cast<long>(param));
            generateAndSendGameLoadRefreshSlots();
            return true;

        case kEventSaveAndQuitRequest:
        case kEventQuitRequest:
            prepareQuitDialog(id == kEventSaveAndQuitRequest);
            return true;
        case kEventSaveAndQuitConfirmed:
            // Leaving after a failed save would lose the game since its last good save: it stays where it is,
            // with the failure dialog, and the person may try again or leave without saving.
            if (performSave(true))
                exitGameToMainMenu();
            else
                postToScreens(ScreenEvents::kQuitCancelled);
            return true;
        case kEventQuitCancelled:
            postToScreens(ScreenEvents::kQuitCancelled);
            return true;
        case kEventMoreGamesYes:
        case kEventMoreGamesNo:
        case kEventStatsToMenu:
            exitGameToMainMenu();
            return true;
        case kEventStoreClosed:
            if (m_flags & FlagAppSuspended) return true;
            if (m_storeOpen)
                m_flags |= FlagAppSleeping;
            else
                m_flags &= ~FlagAppSleeping;
            if (m_state == StateGameOver) exitGameToMainMenu();
            return true;

        case kEventNewGameSetup:
        case kEventLearnersSetup:
            buildSetup(id, param);
            return true;
        case kEventHouseRulesRequest: {
            auto* rules = new HouseRulesData();
            readHouseRules(*rules);
            postToScreens(ScreenEvents::kHouseRules, rules);
            return true;
        }
        default:
            return false;
    }
}
