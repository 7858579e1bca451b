// The controller's answers to the front end: the main menu and its pop-ups, the options, the legal pages and
// the statistics, the load screen, leaving a game from the pause menu, and building a game's set-up.

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "game/net/INetMgr.h"
#include "game/net/vNetFuns.h"
#include "runtime/trace/Log.h"

using controller_detail::tableText;
using namespace ControllerEvents;

// Answers events by number: answerFrontEnd switches on the id and posts a reply to the screens,
// queues a dialog, or hands over to a longer method such as showLegalPage or buildSetup. A
// dialog's answer comes back as another event to the same switch, so a question and its effect lie
// in separate cases. buildSetup gathers board, rules, seats and tokens into one GameSetupData for
// the screens, and the commit methods write chosen rules and seats back into the game. The rules
// pass through HouseRulesData in both directions. s_platform starts out null, so the legal pages
// test it before use.
GameController::PlatformServices* GameController::s_platform = nullptr;

namespace {

// The language codes that have legal pages of their own, and the language's part of the pages' file names.
struct LegalLanguage {
    // Compared for equality with the value of PxUtil::getLanguage, so a combination of codes would
    // match no row.
    uint32_t code;
    const char* name;
};
// English has two codes that share its pages; 256 (and any other code) has none.
constexpr LegalLanguage kLegalLanguages[] = {{1, "en"},  {2, "en"},  {4, "fr"},   {8, "de"},  {16, "es"},
                                             {32, "it"}, {64, "ja"}, {128, "ko"}, {512, "zh"}};

// The title goes to queueMessageDialog as a key, while the message is looked up with tableText
// first.
constexpr uint32_t kNoBrowserTitle = 0x6c1f0e93;
constexpr uint32_t kNoBrowserMessage = 0xe27b4d58;

// A path as the path part of a file address: the bytes an address may hold as they are, the rest percent-encoded.
std::string addressPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned: a negative char would be undefined for isalnum and would
    // make c >> 4 a negative index.
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // A space, 0x20, becomes "%20": 0x20 >> 4 is 2 and 0x20 & 15 is 0. Characters of
            // several UTF-8 bytes are encoded byte by byte.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

// Gives the page's path relative to the content folder, or null when the event names no page or
// the language has none. The text lies in static storage, so the caller must not free it. The
// privacy event with language 8 gives "legal/privacy_de.html".
const char* GameController::legalPageFile(uint32_t event, uint32_t language) {
    const int page = event == kEventShowLicence   ? 0
                     : event == kEventShowPrivacy ? 1
                     : event == kEventShowTerms   ? 2
                                                  : -1;
    if (page < 0) return nullptr;
    static constexpr const char* kPages[] = {"licence", "privacy", "terms"};
    // One buffer per page and language, so that the answer stays valid.
    static char names[3][9][32];
    // The 9 is the number of rows in kLegalLanguages and the middle size of names; a new language
    // has to change all three together.
    for (int k = 0; k < 9; ++k) {
        if (kLegalLanguages[k].code != language) continue;
        // The longest result, such as "legal/licence_en.html", has 21 characters, so it fits the
        // 32 with its terminator.
        std::snprintf(names[page][k], sizeof names[page][k], "legal/%s_%s.html", kPages[page], kLegalLanguages[k].name);
        return names[page][k];
    }
    return nullptr;
}

std::string GameController::legalPageAddress(uint32_t event, uint32_t language, const char* folder) {
    const char* file = legalPageFile(event, language);
    if (!file || !folder || folder[0] != '/') return std::string();
    std::string path = folder;
    // An empty folder was turned away above, so back() has a character to read.
    if (path.back() != '/') path += '/';
    return "file://" + addressPath(path + file);
}

// Returns true only when the browser reported success. A language without pages ends quietly,
// while an unknown folder or a browser that fails logs an error and shows the person a message.
bool GameController::showLegalPage(uint32_t event) {
    const uint32_t language = pellix::PxUtil::getLanguage();
    if (!legalPageFile(event, language)) return false;  // a language without pages opens none
    const std::string address = s_platform ? legalPageAddress(event, language, s_platform->contentFolder()) : "";
    if (address.empty()) Qel::Log::Error("controller: the content folder is not known; the page cannot be opened");
    // An address that is not empty proves s_platform is set, since line order above builds one
    // only with it. openBrowser answers 0 for success.
    if (!address.empty() && s_platform->openBrowser(address.c_str()) == 0) return true;
    Qel::Log::Error("controller: no web browser opened %s", address.empty() ? "the page" : address.c_str());
    queueMessageDialog(kNoBrowserTitle, tableText(m_texts.m_strings, kNoBrowserMessage), nullptr, -1, 0);
    return false;
}

// Fills one GameSetupData in a fixed order: board, rules, seats, network, token lists. Later steps
// overwrite earlier ones on purpose, so the order matters. The finished record is posted to the
// screens and not deleted here.
void GameController::buildSetup(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    GameSetupRequestData request;
    // An event without a record keeps the default request. The record is copied and deleted at
    // once, so the early return below cannot leak it.
    if (auto* asked = take<kEventNewGameSetup, kEventLearnersSetup>(param)) {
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
    // Without a list the count must be 0 too, because seatsOfNewGame indexes the list whenever the
    // count is positive.
    if (!tokens) count = 0;

    auto* setup = new GameSetupData();
    setup->m_Wireless.m_bContinue = request.m_bContinue;
    setup->m_Rules.m_bTabletop = request.m_bTabletop;
    setup->m_Rules.m_bTeacher = request.m_bTeacher;
    if (request.m_bTeacher) setup->m_cStartingPlayer = 0;

    // Continuing keeps the board being played; otherwise one of the installed boards is drawn at
    // random.
    if (request.m_bContinue) {
        setup->m_uiEnvironment = g.getCurrentLevel();
    } else if (const unsigned short n = content->getNumberOfContentForType(IContentManager::DLC_ENVIRONMENT)) {
        // The trailing parentheses zero the array, so an id that was not filled in reads as 0 and
        // is passed over below.
        std::unique_ptr<uint32_t[]> environments(new uint32_t[n]());
        content->getEnvironmentIds(environments.get());
        const int pick = pellix::PxUtil::getRandom(n);
        // A draw out of range or a zero id leaves the record's default board in place.
        if (pick >= 0 && pick < n && environments[pick]) setup->m_uiEnvironment = environments[pick];
    }

    if (id == kEventLearnersSetup) {
        // This resets the rules of the game itself, not just the set-up's copy; readHouseRules
        // then picks up the reset values.
        g.resetAllHouseRules();
        HouseRulesData now;
        readHouseRules(now);
        // Table-top and teacher are set again from the request further down, so of these three
        // only the timer's 0 is sure to last.
        now.m_bTabletop = now.m_bTeacher = now.m_bTimer = 0;
        setup->m_Rules = now;
    } else {
        HouseRulesData* remembered;
        if (g.isNetGame()) {
            // A host that continues takes the rules from the game in progress, so the remembered
            // network rules are overwritten. The three switches are carried over from the
            // remembered set instead.
            if (request.m_bContinue && g.isServer()) {
                HouseRulesData now;
                readHouseRules(now);
                now.m_bTabletop = m_houseRules.m_networkHouseRules.m_bTabletop;
                now.m_bTeacher = m_houseRules.m_networkHouseRules.m_bTeacher;
                now.m_bTimer = m_houseRules.m_networkHouseRules.m_bTimer;
                m_houseRules.m_networkHouseRules = now;
            }
            remembered = &m_houseRules.m_networkHouseRules;
        } else {
            remembered = request.m_bTabletop ? &m_houseRules.m_tabletopHouseRules : &m_houseRules.m_normalHouseRules;
        }
        setup->m_Rules = *remembered;
        // m_Rules is a copy, while this points into the controller's m_houseRules and shows which
        // set the copy came from. The learners' set-up has no such set and leaves the pointer
        // alone.
        setup->m_pRememberedRules = remembered;
    }
    // The request has the last word on these two, whatever the remembered rules held.
    setup->m_Rules.m_bTabletop = request.m_bTabletop;
    setup->m_Rules.m_bTeacher = request.m_bTeacher;
    setup->m_DefaultRules = m_houseRules.m_defaultHouseRules;
    for (unsigned long k = 0; k < 16; ++k) setup->m_aRuleConstants[k] = g.getContentRuleSetConstant(k);

    // Only a host has saved seats to offer again. A request to continue from a device that is not
    // the host gets new seats.
    const bool continuing = request.m_bContinue && g.isServer();
    if (continuing)
        seatsOfSavedGame(*setup);
    else
        seatsOfNewGame(*setup, tokens, count, request.m_bTabletop != 0);
    // Comes after the seats, because for a new hosted game it writes this device's id and name
    // into the first of them.
    networkPartOfSetup(*setup, request.m_bContinue != 0);
    // Each seat gets an array of its own, so changing or freeing one seat's list leaves the others
    // alone.
    for (PlayerSelectData& s : setup->m_aPlayers) setPlayersTokenListToMyTokens(&s);
    // One person against two computer players at level 0. This must follow the seat filling, which
    // may have made the second seat a person and closes the third; the third already has a token,
    // since tokens are dealt to all four seats.
    if (id == kEventLearnersSetup) {
        setup->m_aPlayers[1].m_bHuman = 0;
        setup->m_aPlayers[1].m_iAILevel = 0;
        setup->m_aPlayers[2].m_bActive = 1;
        setup->m_aPlayers[2].m_bHuman = 0;
        setup->m_aPlayers[2].m_iAILevel = 0;
    }
    // A continued game keeps the tokens it was saved with.
    if (!continuing) {
        m_content->adjustTokensFromActualTokens(*setup, 0);
        m_content->adjustTokensFromActualTokens(*setup, 1);
    }
    postToScreens(id == kEventLearnersSetup ? ScreenEvents::kLearnersSetup : ScreenEvents::kNewGameSetup,
                  ScreenEvents::word<ScreenEvents::kLearnersSetup, ScreenEvents::kNewGameSetup>(setup));
}

namespace {

// The options' player name into a seat: up to its terminator, at most the seat's 16 units, the rest zero.
void copyOptionsName(char16_t (&seat)[PlayerSelectData::kNameUnits], const char16_t* name) {
    size_t k = 0;
    // Both lengths are checked, so neither array is overrun. A name that fills the seat has no
    // terminator after it.
    for (; k < PlayerSelectData::kNameUnits && k < OptionsData::kNameUnits && name[k]; ++k) seat[k] = name[k];
    // Clears what an earlier, longer name may have left behind.
    for (; k < PlayerSelectData::kNameUnits; ++k) seat[k] = 0;
}

}  // namespace

// The seats of the saved network game this device hosts again: each player as saved, the devices' seats open
// for their devices to take back (the client id they had stays in m_uiSavedClientId).
void GameController::seatsOfSavedGame(GameSetupData& setup) {
    NetGame& g = m_game;
    const int16_t players = g.getNumberOfPlayers();
    const uint32_t me = vNetFuns::getMyNetId();
    // All four seats are written whatever the number of players, so the unused ones are closed and
    // lose any old client id.
    for (int16_t k = 0; k < 4; ++k) {
        PlayerSelectData& s = setup.m_aPlayers[k];
        s.m_bActive = k < players ? 1 : 0;
        s.m_uiClientId = 0;
        s.m_uiConnection = 0;
        s.m_uiNetVersion = kNetProtocolVersion;
        // Skipped before getNetPlayer is called, so that it is asked only for players the saved
        // game has.
        if (k >= players || k >= kMaxPlayers) {
            s.m_uiSavedClientId = 0;
            continue;
        }
        NetPlayer* p = g.getNetPlayer(k);
        // Read before the else branch below sets the player's id to 0; the other way round, the
        // saved id would be lost.
        s.m_uiSavedClientId = static_cast<uint32_t>(p->getClientId(false));
        s.m_bHuman = p->isHuman() ? 1 : 0;
        s.m_iToken = static_cast<int32_t>(p->getPieceID());
        s.m_iTokenActual = static_cast<int32_t>(p->getPieceIDActual());
        s.m_iTokenZerirad = static_cast<int32_t>(p->getPieceIDOriginalZerirad());
        s.m_iAILevel = p->getAILevelSetting();
        s.m_bEliminated = p->isEliminatedFromGame() ? 1 : 0;
        // Nobody has to confirm a computer's or an eliminated player's seat, so these start out
        // ready.
        s.m_bReady = (!s.m_bHuman || s.m_bEliminated) ? 1 : 0;
        // Computer seats carry no device's id, and on a network where every device's id is 0 neither does the
        // host's own: only a person's seat is this device's, and only the first.
        if (s.m_bHuman && s.m_uiSavedClientId == me && setup.m_Wireless.m_cMySlot == 255) {
            setup.m_Wireless.m_cMySlot = static_cast<uint8_t>(k);
            s.m_uiClientId = me;
            copyOptionsName(s.m_aName, s_options.m_aName);
        } else {
            p->setClientId(0, true);
        }
    }
}

// A new game's seats: a person, a second seat (a person when this device hosts or in the table-top mode, else a
// computer) and two closed seats, with four different tokens when there are four; with fewer, the last seats
// take tokens again (in list order) rather than waiting for a draw that can never differ.
void GameController::seatsOfNewGame(GameSetupData& setup, const uint32_t* tokens, unsigned long count, bool tabletop) {
    // Holds indexes into tokens, not token ids; -1 means none was drawn and later gives token 0.
    int drawn[4] = {-1, -1, -1, -1};
    if (count > 0) {
        const int n = static_cast<int>(count);
        if (n < 4) Qel::Log::Error("controller: %d tokens for four seats; the last seats share tokens", n);
        for (int seat = 0; seat < 4; ++seat) {
            if (seat >= n) {
                // With three tokens, seat 3 takes index 3 % 3 = 0; with one token, every seat
                // takes index 0. The modulo is never by zero, since count is positive here.
                drawn[seat] = seat % n;
                continue;
            }
            // Ends because seat is below n, so at least one index is still free.
            for (;;) {
                const int pick = pellix::PxUtil::getRandom(n);
                // A draw out of range counts as taken and is simply repeated, which keeps it from
                // being used as an index.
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
        PlayerSelectData& s = setup.m_aPlayers[seat];
        const int32_t token = drawn[seat] >= 0 ? static_cast<int32_t>(tokens[drawn[seat]]) : 0;
        s.m_iToken = s.m_iTokenActual = token;
        s.m_iTokenZerirad = 0;
        s.m_bActive = seat < 2 ? 1 : 0;
        // The two closed seats are marked as people too, so opening one without changing the mark
        // gives a person's seat.
        s.m_bHuman = seat == 1 ? ((m_game.isServer() || tabletop) ? 1 : 0) : 1;
        if (seat < 2) s.m_bReady = 0;
    }
}

// Whether the set-up is networked, its connection type, and this device's seat.
void GameController::networkPartOfSetup(GameSetupData& setup, bool continuing) {
    NetGame& g = m_game;
    GameSetupWirelessData& w = setup.m_Wireless;
    if (g.isServer() || g.isClient()) {
        // -1 stands for no connection type, both here without a network manager and below for a
        // game that is not networked.
        w.m_iConnectionType = m_net.m_netMgr ? static_cast<int32_t>(m_net.m_netMgr->getConnectionType()) : -1;
        w.m_bNetworked = 1;
        w.m_bHost = g.isServer() ? 1 : 0;
    } else {
        w.m_iConnectionType = -1;
        w.m_bNetworked = 0;
        w.m_bHost = 0;
    }
    if (g.isServer() && continuing) return;  // the saved game's seats name this device's seat
    // In every other case this device sits in the first seat, clients included; only a host goes
    // on to sign that seat with its id and name.
    w.m_cMySlot = 0;
    if (!g.isServer()) return;
    PlayerSelectData& host = setup.m_aPlayers[0];
    host.m_uiConnection = 0;
    host.m_uiClientId = vNetFuns::getMyNetId();
    copyOptionsName(host.m_aName, s_options.m_aName);
}

// True means that the event belongs here, even when nothing could be done, for instance for a
// missing record. False means that no case matched.
bool GameController::answerFrontEnd(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    auto menuState = [&](SaveGameMgr::SaveGameTp type, uint32_t reply) {
        // Without a save manager no reply is posted, so the asking screen gets no menu state.
        if (!m_saves.m_saveGameMgr) return;
        auto* settings = new PlayGameSettings();
        settings->m_bResumable = m_saves.m_saveGameMgr->isAGameResumable(type) ? 1 : 0;
        settings->m_bSavesPresent = m_saves.m_saveGameMgr->saveGamesPresent(type) ? 1 : 0;
        postToScreens(reply, ScreenEvents::word<ScreenEvents::kPlayMenuState, ScreenEvents::kTabletopMenuState,
                                                ScreenEvents::kTeacherMenuState>(settings));
    };
    // Builds a yes-or-no dialog but does not queue it, so the caller can still add button titles.
    // Only the positive answer is given an event here; data travels with it.
    auto question = [&](uint32_t title, uint32_t message, uint32_t positive, intptr_t data) {
        DialogInit d;
        d.m_iKind = DialogInit::KindQuestion;
        d.m_pTitle = tableText(m_texts.m_strings, title);
        d.m_pMessage = tableText(m_texts.m_strings, message);
        d.m_pHandler = this;
        d.m_aiEvents[DialogInit::SlotPositiveClosed] = static_cast<int32_t>(positive);
        d.m_aData[DialogInit::SlotPositiveClosed] = data;
        return d;
    };

    switch (id) {
        case kEventNoticeAndMainMenu: {
            DialogInit d;
            queueDialogTold(d);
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
            // The positive answer switches usage data off, not on, so the button titles must keep
            // that sense.
            DialogInit d = question(0x6947dd65, 0x54a4f869, kEventUsageDataOff, 0);
            d.m_pPositiveTitle = tableText(m_texts.m_strings, 0xa23ee7e9);
            d.m_pNegativeTitle = tableText(m_texts.m_strings, 0xbcc0f6f8);
            queueDialogTold(d);
            return true;
        }
        case kEventUsageDataOn:
        case kEventUsageDataOff:
            s_options.m_bTelemetry = id == kEventUsageDataOn ? 1 : 0;
            // Saved before the screens are told, so the stored options already hold the new value
            // by then.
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
            // The same param selects the record for loading and saving, so the reset is stored
            // where the figures came from. The load overwrites the game's own StatData, whose
            // address is then posted to the screens.
            statsLoad(stats, static_cast<unsigned long>(param));
            Game::resetStats(stats);
            statsSave(stats, static_cast<unsigned long>(param));
            postToScreens<ScreenEvents::kStatistics>(stats);
            return true;
        }
        case kEventStatisticsRequest:
            postToScreens<ScreenEvents::kStatistics>(g.getStatData());
            return true;

        case kEventLoadSaveType:
            // Remembered because closing the load screen picks the menu to return to by this type.
            m_saves.m_loadSaveType = static_cast<int32_t>(param);
            return true;
        case kEventShowLoadGame:
            generateAndSendGameLoadShow();
            return true;
        case kEventLoadStarting: {
            const pellix::PxDictionary* engine = m_texts.m_strings;
            // The resource manager's texts are preferred; the controller's own table serves when
            // there is no manager.
            if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance())
                engine = resources->getStrings();
            DialogInit d;
            d.m_iKind = DialogInit::KindBusy;
            d.m_pTitle = tableText(engine, 0xee947261);
            d.m_pMessage = tableText(engine, 0xdd05b656);
            d.m_pHandler = this;
            // Loading runs in two steps: the busy notice raises this event once it is shown, and
            // only then is the resume state requested. Requesting it here could start the load
            // before the notice is visible.
            d.m_aiEvents[DialogInit::SlotShown] = kEventLoadNoticeShown;
            queueDialogTold(d);
            return true;
        }
        case kEventLoadNoticeShown:
        case kEventResumeLoadedGame:
            m_machine.m_nextState = StateResumeGame;
            return true;
        case kEventLoadGameClosed:
            postToScreens(m_saves.m_loadSaveType == SaveGameMgr::SaveNetwork     ? ScreenEvents::kLocalNetworkMenu
                          : m_saves.m_loadSaveType == SaveGameMgr::SaveBluetooth ? ScreenEvents::kBluetoothMenu
                                                                                 : ScreenEvents::kLoadGameClosed);
            return true;
        case kEventLoadSlot: {
            auto record = own<kEventLoadSlot>(param);
            // An event without a record is dropped but still counts as answered.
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
                    // An unknown save type loads nothing, and the record is released as usual.
                    break;
            }
            return true;
        }
        case kEventDeleteSlotQuestion: {
            // The slot number travels as the dialog's data and comes back as param in the
            // confirmed event, so nothing about it is kept in the controller meanwhile.
            DialogInit d = question(0x4e3c448c, 0xf8dbeb61, kEventDeleteSlotConfirmed, param);
            queueDialogTold(d);
            return true;
        }
        case kEventDeleteSlotConfirmed:
            if (m_saves.m_saveGameMgr) m_saves.m_saveGameMgr->erase(static_cast<long>(param));
            // Sent after the erase, so the list is built from what is left.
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
            // While the application is suspended, neither the sleeping flag nor the exit after a
            // finished game is touched.
            if (m_machine.m_flags & FlagAppSuspended) return true;
            if (m_frontEnd.m_storeOpen)
                m_machine.m_flags |= FlagAppSleeping;
            else
                m_machine.m_flags &= ~FlagAppSleeping;
            if (m_machine.m_state == StateGameOver) exitGameToMainMenu();
            return true;

        case kEventNewGameSetup:
        case kEventLearnersSetup:
            buildSetup(id, param);
            return true;
        case kEventHouseRulesRequest: {
            auto* rules = new HouseRulesData();
            readHouseRules(*rules);
            postToScreens<ScreenEvents::kHouseRules>(rules);
            return true;
        }
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// House rules and the set-up commits

void GameController::readHouseRules(HouseRulesData& r) {
    // Must list the same fields as commitHouseRules: one missing here would reach the set-up with
    // its default instead of the game's value, and one missing there would never take effect.
    Game& g = m_game;
    r.m_sStartingProperties = g.getStartingProperties();
    r.m_sHousesPerHotel = g.getNumberOfHousesForHotel();
    r.m_sMaxHouses = g.getMaxHousesInBank();
    r.m_sMaxHotels = g.getMaxHotelsInBank();
    r.m_iFreeParking = g.getFreeParkingMoneySetting();
    r.m_iStartingMoney = g.getStartingMoney();
    r.m_iGoMoney = g.getMoneyForPassingGo();
    r.m_bDoubleGoMoney = g.isGoMoneyDoubledForLandingOnGo() ? 1 : 0;
    r.m_iAuction = g.getAuctionSetting();
    r.m_bCheats = g.areCheatsEnabled() ? 1 : 0;
    r.m_bTabletop = g.getTabletopMode() ? 1 : 0;
    r.m_bTeacher = g.getTeacherMode() ? 1 : 0;
    r.m_bTimer = g.isTimerEnabled() ? 1 : 0;
}

void GameController::commitHouseRules(const HouseRulesData* r) {
    // Without a record the game keeps its present rules.
    if (!r) return;
    Game& g = m_game;
    g.setStartingProperties(r->m_sStartingProperties);
    g.setNumberOfHousesForHotel(r->m_sHousesPerHotel);
    g.setMaxHousesInBank(r->m_sMaxHouses);
    g.setMaxHotelsInBank(r->m_sMaxHotels);
    g.setFreeParkingMoneySetting(r->m_iFreeParking);
    g.setStartingMoney(r->m_iStartingMoney);
    g.setMoneyForPassingGo(r->m_iGoMoney);
    g.setGoMoneyDoubling(r->m_bDoubleGoMoney);
    g.setAuctionSetting(r->m_iAuction);
    g.enableCheats(r->m_bCheats);
    g.setTabletopMode(r->m_bTabletop);
    g.setTeacherMode(r->m_bTeacher != 0);
    g.setTimerEnabled(r->m_bTimer);
}

// Copies the open seats into the game's players. It does nothing without seats or while a game is
// in progress, when changing the number of players would upset the running game.
void GameController::commitPlayerSelect(PlayerSelectData* seats, int8_t startingPlayer, bool continuing) {
    if (!seats || m_game.isGameInProgres()) return;
    int16_t active = 0;
    for (int k = 0; k < 4; ++k)
        if (seats[k].m_bActive) ++active;
    m_game.setNumberOfPlayers(active);
    int16_t id = 0;
    // The player number advances only for open seats, so the players have no gaps: with seats 0
    // and 2 open, seat 2 becomes player 1.
    for (int k = 0; k < 4 && id < kMaxPlayers; ++k) {
        const PlayerSelectData& s = seats[k];
        if (!s.m_bActive) continue;
        NetPlayer* p = m_game.getNetPlayer(id++);
        p->setPieceID(static_cast<uint32_t>(s.m_iToken));
        p->setPieceIDActual(static_cast<uint32_t>(s.m_iTokenActual));
        p->setPieceIDOriginalZerirad(static_cast<uint32_t>(s.m_iTokenZerirad));
        p->setAsHuman(s.m_bHuman);
        p->setAILevel(s.m_iAILevel);
        p->setName(s.m_aName);
        p->setNetVersion(s.m_uiNetVersion);
        p->setClientId(s.m_uiClientId, true);
        p->setConnectionId(s.m_uiConnection);
        p->setScreenOrientation(static_cast<pellix::ScreenOrientation>(s.m_iOrientation));
    }
    // A continued game keeps the starting player it already has.
    if (!continuing) m_game.setStartingPlayer(startingPlayer);
}

// Replaces the seat's list with a copy of the content's tokens. The seat owns its array, so the
// old pointer must be null or come from new[].
void GameController::setPlayersTokenListToMyTokens(PlayerSelectData* seat) {
    if (!seat) return;
    unsigned long count = 0;
    const uint32_t* owned = nullptr;
    m_content->getTokensAsArray(count, owned);
    delete[] seat->m_pTokens;
    // Cleared before the possible early return, so a seat without tokens holds null and 0 rather
    // than a freed pointer.
    seat->m_pTokens = nullptr;
    seat->m_uiTokenCount = owned ? static_cast<uint32_t>(count) : 0;
    if (!seat->m_uiTokenCount) return;
    seat->m_pTokens = new uint32_t[seat->m_uiTokenCount];
    std::copy(owned, owned + seat->m_uiTokenCount, seat->m_pTokens);
}

// Like the method above, but with a fixed list of eight, whatever the content holds. The 8 appears
// in the table, the count, the allocation and the copy, and these must agree.
void GameController::setPlayersTokenListToOriginalTokens(PlayerSelectData* seat) {
    static constexpr uint32_t kClassicTokens[8] = {0xB75C0EFB, 0x414DD11B, 0x526A442F, 0x350D8A5C,
                                                   0xB74D81E4, 0x8CCAC289, 0xCAAEB198, 0x48097F82};
    if (!seat) return;
    delete[] seat->m_pTokens;
    seat->m_uiTokenCount = 8;
    seat->m_pTokens = new uint32_t[8];
    std::copy(kClassicTokens, kClassicTokens + 8, seat->m_pTokens);
}
