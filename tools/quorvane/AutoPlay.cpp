#include "tools/quorvane/AutoPlay.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/GameApplication.h"
#include "app/ShellRecord.h"
#include "board/BoardManager.h"
#include "board/Building.h"
#include "board/SceneManager.h"
#include "board/Token.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxViewStack.h"
#include "engine/world/PxAnimatedCamera.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxParticleSystem.h"
#include "game/controller/ControllerRecords.h"
#include "game/controller/GameController.h"
#include "game/controller/IScreenManager.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "game/net/NetGame.h"
#include "game/rules/ContentCatalogue.h"
#include "game/rules/GameTypes.h"
#include "game/rules/Player.h"
#include "screens/BaseViewController.h"
#include "screens/UIManager.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "services/content/ContentManager.h"
#include "services/util/Utils.h"
#include "tools/common/PngFile.h"
#include "tools/quorvane/Control.h"
#include "tools/quorvane/FrameTimes.h"
#include "tools/quorvane/GameRecord.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UILabel.h"
#include "uikit/views/UIView.h"

namespace Quorvane::Tools {

namespace {

// A frame this long is told as it happens, with what the game was doing.
constexpr float kSlowFrameMs = 1000;

Qel::QuorvaneZerirad::CompositionRoot* root() {
    auto* app = Qel::QuorvaneZerirad::GameApplication::GetInstance();
    auto* delegate = app ? app->GetAppDelegate() : nullptr;
    return delegate ? &delegate->getCompositionRoot() : nullptr;
}

void appendMatrix(std::string& line, const char* name, const pellix::PxMatrix44& m) {
    line += " ";
    line += name;
    char number[32];
    for (float v : m.m) {
        std::snprintf(number, sizeof number, " %.7g", v);
        line += number;
    }
}

}  // namespace

bool AutoPlay::frontEndAtRest() {
    auto* r = root();
    UIManager* screens = r ? r->getUIManager() : nullptr;
    if (!screens) {
        // No language window over the double: the language asked for is the game's from the start.
        if (!m_languageAnswered && m_options.language >= 0 && r) {
            UIManager::useLanguage(static_cast<uint32_t>(m_options.language));
            pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
            if (GameController* c = r->getController(); c && resources) c->setStringTable(resources->getStrings());
        }
        m_languageAnswered = true;
        return true;
    }
    auto shown = [screens](int slot) {
        const BaseViewController* screen = screens->getScreen(slot);
        return screen && screen->isVisible();
    };
    // The splash hands over to the menu background, and to the language window on a first start, when it ends;
    // a game started before then would have them come up over its table.
    if (shown(UIManager::kSlotSplash) || !shown(UIManager::kSlotBackground)) return false;
    if (shown(UIManager::kSlotLanguage)) {
        // Taken as a person's OK on the language shown (or on the one asked for, as the options' list applies it):
        // the window closes and the main menu comes.
        if (!m_languageAnswered && m_options.language >= 0) {
            LanguageSelectionData record;
            record.m_uiLanguage = static_cast<uint32_t>(m_options.language);
            record.m_bAskLanguage = 0;
            UIManager::setLanguageData(&record);
            screens->enqueueEvent(ScreenEvents::kApplyLanguage, 0);
        }
        if (!m_languageAnswered) screens->enqueueEvent(ScreenEvents::kLanguageChosen, 0);
        m_languageAnswered = true;
        return false;
    }
    return shown(UIManager::kSlotMainMenu);
}

bool AutoPlay::startGame() {
    auto* r = root();
    GameController* c = r ? r->getController() : nullptr;
    if (!c) return false;
    NetGame& g = *c->getNetGame();
    // With the screens drawn, the drawing manager's record, and its HUD of the game's kind.
    UIManager* screens = r->getUIManager();
    GameSetupData& setup = screens ? *UIManager::getGameSetupData() : *HeadlessScreenManager::getGameSetupData();
    setup.m_Rules = c->getDefaultHouseRules();
    setup.m_Rules.m_bTabletop = m_options.tabletop ? 1 : 0;
    if (m_options.startingProperties >= 0)
        setup.m_Rules.m_sStartingProperties = static_cast<int16_t>(m_options.startingProperties);
    // The money rows offer the rule set's amounts, which the set-up record holds once the pack is read.
    if (m_options.startingMoney >= 0) {
        const int32_t amount = setup.m_aRuleConstants[RuleConstStartingMoneyChoice1 + m_options.startingMoney];
        if (amount > 0) setup.m_Rules.m_iStartingMoney = amount;
    }
    if (m_options.goMoney == 0) setup.m_Rules.m_iGoMoney = 0;
    if (m_options.goMoney > 0) {
        const int32_t amount = setup.m_aRuleConstants[RuleConstGoMoney + m_options.goMoney - 1];
        if (amount > 0) setup.m_Rules.m_iGoMoney = amount;
    }
    setup.m_DefaultRules = c->getDefaultHouseRules();
    setup.m_pRememberedRules = c->getNormalHouseRules();
    setup.m_uiEnvironment = static_cast<uint32_t>(ContentManager::getEnvPackForZeriradEnv(0));
    setup.m_cStartingPlayer = 0;
    setup.m_Wireless = GameSetupWirelessData();
    for (int seat = 0; seat < 4; ++seat) {
        PlayerSelectData& s = setup.m_aPlayers[seat];
        const int32_t token = s.m_iTokenActual;
        s = PlayerSelectData();
        s.m_iToken = s.m_iTokenActual = token;
        s.m_bActive = seat < m_options.players ? 1 : 0;
        s.m_bHuman = (m_options.humanSeats >> seat) & 1u;
        // Table sides: bottom, left, top, right.
        static constexpr int32_t kSides[4] = {pellix::OrientationPortrait, pellix::OrientationLandscape,
                                              pellix::OrientationPortraitUpsideDown,
                                              pellix::OrientationLandscapeReversed};
        s.m_iOrientation = m_options.tabletop ? kSides[seat] : 0;
        s.m_iAILevel = 2;
    }
    // The set-up record holds tokens only for the seats its screen showed: every other seat takes a free installed
    // token, as the set-up screen's add button gives one (a game with a token that is not installed plays, but
    // its save is refused at loading).
    if (const ContentCatalogue* content = ContentCatalogue::get()) {
        uint32_t wanted[4], chosen[4];
        for (int seat = 0; seat < 4; ++seat)
            wanted[seat] = static_cast<uint32_t>(setup.m_aPlayers[seat].m_iTokenActual);
        content->adjustTokensFromActualTokens(wanted, chosen, 4, 0);
        for (int seat = 0; seat < 4; ++seat) {
            PlayerSelectData& s = setup.m_aPlayers[seat];
            if (!s.m_bActive || chosen[seat] == wanted[seat] || chosen[seat] == 0) continue;
            s.m_iToken = s.m_iTokenActual = static_cast<int32_t>(chosen[seat]);
        }
    }
    // Computer players alone are a network game this device hosts and nobody joins; the scripted person plays a
    // local game with its tutorials and questions.
    g.setNetGame(!m_options.person);
    g.setServer(!m_options.person);
    if (screens) {
        // No menu leads to this game: the main menu goes as its play button would have taken it away.
        screens->enqueueEvent(ScreenEvents::kMenusClose, 0);
        screens->setHudType(m_options.tabletop ? IScreenManager::HudTabletop : IScreenManager::HudNormal);
    }
    c->enqueueEvent(ControllerEvents::kEventStartGame, reinterpret_cast<intptr_t>(&setup));
    return true;
}

namespace {

// The window rectangles where the screens drew a picture or a text (the player bar, the dock, a floating
// message): the board cannot be seen there.
void AppendDrawn(std::string& line, bool& any, UIView* view, float alpha) {
    if (!view || view->m_hidden) return;
    alpha *= view->m_alpha;
    if (alpha <= 0.01f) return;
    bool drawn = false;
    if (auto* image = Kestrin::dobj_cast<UIImageView>(view)) drawn = image->m_image != nullptr;
    if (auto* button = Kestrin::dobj_cast<UIButton>(view)) drawn = !button->m_images.empty();
    if (auto* label = Kestrin::dobj_cast<UILabel>(view)) drawn = label->text && label->text->cString()[0];
    const CGRect r = view->m_screenRect;
    if (drawn && r.size.width >= 1 && r.size.height >= 1) {
        char entry[64];
        std::snprintf(entry, sizeof entry, "%s%ld:%ld:%ld:%ld", any ? "," : " ", std::lround(r.origin.x),
                      std::lround(r.origin.y), std::lround(r.size.width), std::lround(r.size.height));
        line += entry;
        any = true;
    }
    for (int32_t i = 0; i < view->subviewCount(); ++i) AppendDrawn(line, any, view->subviewAt(i), alpha);
}

// Whether the board shows every square as the rules have it: no change of owner still waiting for its view (the
// marker keeps the old owner's colour until the board shows the square changing hands), every mortgage seal as
// the rules mortgage (while a computer sells and mortgages to pay, the board shows a seal a second or so after
// the rules have the square mortgaged), and every building slot hidden or standing, the only states the shot's
// line lists. The slots are read as they stand: the board's "buildings animating" is as of its last step, and a
// computer's sale made after that step starts its houses falling unseen by it; while the person holds the game
// for the screens (the sale's announcements flying in) the board takes no step, so the sold houses stand at the
// start of their fall for many frames while the flag still says nothing moves.
bool BoardShowsTheSquares(BoardManager& board, NetGame& g) {
    for (short s = 0; s < BoardManager::kSquares; ++s) {
        if (board.hasChangedOwner(s)) return false;
        const pellix::PxGraphObject* seal = board.getMortgageMarker(s);
        if (seal && g.getPropertyOwner(s) >= 0 && (seal->isEnabled() != 0) != g.isPropertyMortgaged(s)) return false;
        for (int j = 0; j < BoardManager::kBuildingSlots; ++j)
            if (const Building* b = board.getBuilding(s, j);
                b && b->m_cState != Building::BuildingHidden && b->m_cState != Building::BuildingStanding)
                return false;
    }
    return true;
}

}  // namespace

bool AutoPlay::writePicture(const std::string& name) {
    return SaveFrame(m_options.shots + "/" + name);
}

void AutoPlay::shootFlightsAndEffects(int turn) {
    constexpr int kMostOfEach = 3;
    constexpr float kFramesIn = 20;  // of the flight's clip (30 a second): well under way
    constexpr int32_t kLiveParticles = 30;
    auto* r = root();
    BoardManager* board = r ? r->getRealBoard() : nullptr;
    SceneManager* layer = r ? r->getSceneLayer() : nullptr;
    if (!board || !layer || m_options.shots.empty()) return;
    const pellix::PxCameraController* shown = layer->getPrimaryCameraController();
    if (shown != m_flightShot) m_flightShot = nullptr;
    const struct {
        pellix::PxAnimatedCamera* camera;
        const char* name;
    } flights[] = {
        {board->getIntroCamera(), "intro"}, {board->getResumeCamera(), "resume"}, {board->getGoToJailCamera(), "jail"}};
    for (const auto& f : flights) {
        if (!f.camera || shown != f.camera || m_flightShot == f.camera || m_flightShots >= kMostOfEach * 3) continue;
        if (!f.camera->isPlaying() || f.camera->getCurrentFrame() < kFramesIn) continue;
        if (!Qel::QuorvaneZerirad::shellRecord().counts.drewLastFrame) {
            Qel::QuorvaneZerirad::shellRecord().requestDraw();
            return;
        }
        char name[48];
        std::snprintf(name, sizeof name, "flight-%s-%03d.png", f.name, turn);
        if (writePicture(name)) {
            std::printf("flight shot %s\n", name);
            ++m_flightShots;
        }
        m_flightShot = f.camera;
        return;
    }
    const pellix::PxParticleSystem* particles = Utils::getParticleSystem();
    const int32_t live = particles ? particles->getParticleCount() : 0, before = m_lastParticles;
    // An effect is shot at its fullest: the first frame with fewer particles than the one before. Waiting for
    // that frame's picture keeps the peak count in hand.
    const bool fading = before >= kLiveParticles && live < before;
    if (!fading || m_effectShots >= kMostOfEach || turn == m_lastEffectTurn) {
        m_lastParticles = live;
        return;
    }
    if (!Qel::QuorvaneZerirad::shellRecord().counts.drewLastFrame) {
        Qel::QuorvaneZerirad::shellRecord().requestDraw();
        return;
    }
    char name[48];
    std::snprintf(name, sizeof name, "effect-%03d.png", turn);
    if (writePicture(name)) {
        std::printf("effect shot %s: %d particles at the peak, %d now\n", name, int(before), int(live));
        ++m_effectShots;
    }
    m_lastEffectTurn = turn;
    m_lastParticles = live;
}

void AutoPlay::takeShot(int turn) {
    auto* r = root();
    SceneManager* layer = r ? r->getSceneLayer() : nullptr;
    BoardManager* board = r ? r->getRealBoard() : nullptr;
    const pellix::PxCamera* camera = layer ? layer->getRenderCamera() : nullptr;
    GameController* c = r ? r->getController() : nullptr;
    if (!camera || !board || !c) return;
    const int w = pellix::PxDeviceInfo::getScreenWidth(), h = pellix::PxDeviceInfo::getScreenHeight();
    if (w <= 0 || h <= 0) return;

    char name[32];
    std::snprintf(name, sizeof name, "turn-%03d.png", turn);
    if (!m_options.shots.empty() && !writePicture(name)) return;
    // Matrices column by column, as the camera keeps them; the post-orientation is the identity when the camera
    // does not apply it.
    std::string line = "shot " + std::string(name) + " size " + std::to_string(w) + " " + std::to_string(h);
    appendMatrix(line, "view", camera->getViewMatrix());
    appendMatrix(line, "post",
                 camera->getApplyPostOrientation() ? camera->getPostOrientation() : pellix::PxMatrix44::IDENTITY);
    appendMatrix(line, "proj", camera->getProjectionMatrix());
    // The depth buffer's bits: what the camera's depth range leaves between a marker and the board under it.
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    line += " depth " + std::to_string(depthBits);
    NetGame& g = *c->getNetGame();
    line += " players " + std::to_string(g.getNumberOfPlayers()) + " tokens";
    for (int16_t p = 0; p < g.getNumberOfPlayers(); ++p) {
        const Player* player = g.getPlayer(p);
        if (!player || player->isEliminatedFromGame()) continue;
        line += " " + std::to_string(p) + ":" + std::to_string(board->getTileOfPlayer(p));
        // A drawn token's middle, where the checker looks for it.
        if (const Token* t = board->getDrawnToken(p); t && t->isVisible()) {
            char height[32];
            std::snprintf(height, sizeof height, "@%.3f", t->getPosition().y + t->getModelHeight() / 2);
            line += height;
        }
    }
    line += " covered";
    bool any = false;
    for (short s = 0; s < BoardManager::kSquares; ++s)
        if (board->showsMarkerOrBuilding(s)) {
            line += (any ? "," : " ") + std::to_string(s);
            any = true;
        }
    if (!any) line += " -";
    // The owner markers shown, where they stand (the board model places them) and whose the game says the square
    // is, with ":m" when the game has it mortgaged; an owned square that shows no marker as "S:-:P". Then the
    // standing buildings by square and slot, which the checker places itself.
    line += " markers";
    any = false;
    for (short s = 0; s < BoardManager::kSquares; ++s) {
        const pellix::PxGraphObject* marker = board->getPropMarker(s);
        const int16_t owner = g.getPropertyOwner(s);
        char entry[96];
        if (marker && marker->isEnabled()) {
            const pellix::PxVector3& at = marker->getWorldPosition();
            std::snprintf(entry, sizeof entry, "%s%d:%.3f:%.3f:%.3f:%d%s", any ? "," : " ", s, at.x, at.y, at.z, owner,
                          g.isPropertyMortgaged(s) ? ":m" : "");
        } else if (owner >= 0 && owner < kMaxPlayers) {
            std::snprintf(entry, sizeof entry, "%s%d:-:%d", any ? "," : " ", s, owner);
        } else {
            continue;
        }
        line += entry;
        any = true;
    }
    if (!any) line += " -";
    line += " perhotel " + std::to_string(board->housesPerHotel()) + " buildings";
    any = false;
    for (short s = 0; s < BoardManager::kSquares; ++s)
        for (int j = 0; j < BoardManager::kBuildingSlots; ++j)
            if (const Building* b = board->getBuilding(s, j);
                b && b->m_cState == Building::BuildingStanding && b->m_pRootNode && b->m_pRootNode->isEnabled()) {
                line += (any ? "," : " ") + std::to_string(s) + ":" + std::to_string(j);
                any = true;
            }
    if (!any) line += " -";
    // Where the two dice lie (their middles): resting on a square they may hide its marker.
    line += " dice";
    any = false;
    for (int k = 0; k < 2; ++k)
        if (const pellix::PxGraphObject* die = board->getDice().getDieModel(k); die && die->isEnabled()) {
            const pellix::PxVector3& at = die->getWorldPosition();
            char entry[64];
            std::snprintf(entry, sizeof entry, "%s%.3f:%.3f:%.3f", any ? "," : " ", at.x, at.y, at.z);
            line += entry;
            any = true;
        }
    if (!any) line += " -";
    line += " drawn" + m_drawn;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (!m_options.shots.empty()) {
        // The checker reads the lines beside the pictures.
        if (FILE* f = std::fopen((m_options.shots + "/shots.txt").c_str(), m_shots == 0 ? "w" : "a")) {
            std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }
    ++m_shots;
}

void AutoPlay::onDrawn() {
    if (m_phase != Phase::Playing || !Qel::QuorvaneZerirad::shellRecord().counts.drewLastFrame) return;
    auto* r = root();
    UIManager* ui = r ? r->getUIManager() : nullptr;
    m_drawn.clear();
    bool any = false;
    if (ui)
        for (int slot = 0; slot <= UIManager::kSlotCombatText; ++slot)
            if (BaseViewController* screen = ui->getScreen(slot);
                screen && screen->isVisible() && screen->isViewLoaded())
                AppendDrawn(m_drawn, any, screen->m_view, 1.0f);
    if (!any) m_drawn = " -";
}

void AutoPlay::timeFrame(uint64_t frame) {
    const auto now = std::chrono::steady_clock::now();
    const bool first = m_lastFrameAt == std::chrono::steady_clock::time_point{};
    const float ms = first ? 0 : std::chrono::duration<float, std::milli>(now - m_lastFrameAt).count();
    m_lastFrameAt = now;
    if (first) return;
    m_frameMs.push_back(ms);
    if (ms < kSlowFrameMs) return;
    auto* r = root();
    GameController* c = r ? r->getController() : nullptr;
    std::printf("slow frame %llu: %.0f ms, turn %d, state %d, drawn %s\n", static_cast<unsigned long long>(frame), ms,
                c ? c->getNetGame()->getCurrentTurn() : -1, c ? static_cast<int>(c->getState()) : -1,
                Qel::QuorvaneZerirad::shellRecord().counts.drewLastFrame ? "yes" : "no");
    std::fflush(stdout);
}

void AutoPlay::pace(GameController& c) {
    if (!m_options.pace) return;
    const auto now = std::chrono::steady_clock::now();
    const float game = pellix::PxUtil::getTotalTime();
    NetGame& g = *c.getNetGame();
    const auto seconds = [&](const Span& s) { return std::chrono::duration<double>(now - s.wall).count(); };
    const auto kind = [&](int player) {
        const Player* p = g.getPlayer(static_cast<int16_t>(player));
        return !p ? "nobody" : p->isHuman() ? "person" : "computer";
    };
    if (m_paceState >= 0) m_stateSeconds[m_paceState] += game - m_paceGame;
    // A bidder's turn lasts from the moment the auction turns to him to the moment it turns to the next.
    const int bidder = c.getState() == StateAuction ? c.getActiveAuctionPlayer() : -1;
    if (bidder != m_bidSpan.key) {
        if (m_bidSpan.key >= 0)
            std::printf("pace bid: turn %d, bidder %d (%s), wall %.2f s, game %.2f s, frames %d\n", m_turnSpan.key,
                        m_bidSpan.key, kind(m_bidSpan.key), seconds(m_bidSpan), double(game - m_bidSpan.game),
                        m_bidSpan.frames);
        m_bidSpan = {bidder, bidder, now, game, 0};
    }
    const int turn = g.getCurrentTurn();
    if (turn != m_turnSpan.key) {
        if (m_turnSpan.key >= 0) {
            std::string states;
            for (const auto& [state, s] : m_stateSeconds)
                if (s >= 0.005f) states += " " + std::to_string(state) + ":" + std::to_string(s).substr(0, 5);
            std::printf(
                "pace turn: turn %d, player %d (%s), wall %.2f s, game %.2f s, frames %d; game seconds by "
                "state%s\n",
                m_turnSpan.key, m_turnSpan.player, kind(m_turnSpan.player), seconds(m_turnSpan),
                double(game - m_turnSpan.game), m_turnSpan.frames, states.c_str());
        }
        m_turnSpan = {turn, g.getCurrentPlayerID(), now, game, 0};
        m_stateSeconds.clear();
    }
    ++m_turnSpan.frames;
    ++m_bidSpan.frames;
    m_paceGame = game;
    m_paceState = static_cast<int>(c.getState());
    std::fflush(stdout);
}

void AutoPlay::printFrameTimes() const {
    if (m_frameMs.empty()) return;
    std::vector<float> sorted = m_frameMs;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))]; };
    double total = 0;
    for (float ms : sorted) total += ms;
    std::printf("frame times: %zu frames, %.1f s, mean %.2f ms, median %.2f, 90%% %.2f, 99%% %.2f, max %.0f ms\n",
                sorted.size(), total / 1000, total / double(sorted.size()), at(0.5), at(0.9), at(0.99), sorted.back());
}

AutoPlay::Status AutoPlay::onFrame(uint64_t frame) {
    if (m_options.maxFrames && frame >= m_options.maxFrames) {
        std::fprintf(stderr, "quorvane: autoplay did not finish within %llu frames\n",
                     static_cast<unsigned long long>(m_options.maxFrames));
        return Status::Failed;
    }
    auto* r = root();
    GameController* c = r ? r->getController() : nullptr;
    if (!c) return Status::Running;
    switch (m_phase) {
        case Phase::WaitMenu: {
            if (c->getState() != StateMainMenu || !r->getRealBoard()) return Status::Running;
            if (!frontEndAtRest()) return Status::Running;
            if (m_options.music >= 0) {
                GameController::setMusicChoice(static_cast<uint32_t>(m_options.music));
                c->playMusic();
            }
            pellix::PxUtil::seedRandom(m_options.seed);
            if (m_options.reseed) m_options.reseed(m_options.seed);
            // The main menu's "play": it loads the selected rule pack before the set-up screens.
            c->onTouch(GameController::TouchPlaySelectedRules);
            auto* request = new GameSetupRequestData();
            c->enqueueEvent(ControllerEvents::kEventNewGameSetup, reinterpret_cast<intptr_t>(request));
            m_phase = Phase::WaitSetup;
            return Status::Running;
        }
        case Phase::WaitSetup:
            if (!startGame()) return Status::Failed;
            m_phase = Phase::Playing;
            return Status::Running;
        case Phase::Playing:
            timeFrame(frame);
            pace(*c);
            break;
    }
    NetGame& g = *c->getNetGame();
    // The rolls the rules counted and the ones the physics dice read, at the game's end or the turn limit.
    auto figures = [&](const char* how) {
        const DiceStats* stats = g.getCurrentDiceStats();
        const BoardManager* board = r->getRealBoard();
        std::printf("%s: turns %d, rolls %u, physics %u", how, g.getCurrentTurn(),
                    stats->getTotalRolls(DiceStats::DiceTypeHuman) + stats->getTotalRolls(DiceStats::DiceTypeComputer),
                    board ? board->getPhysicsRolls() : 0u);
        if (m_options.record && m_options.record->checksRules())
            std::printf(", violations %d", m_options.record->violations());
        std::printf("\n");
        if (m_options.record && m_options.record->logsEvents())
            std::printf("%s\n", m_options.record->eventLogFigures().c_str());
        printFrameTimes();
        if (m_options.frameTimes) m_options.frameTimes->memory("end", g.getCurrentTurn());
        std::fflush(stdout);
    };
    // On the drawn screens the scripted person leaves the ended game through its heat map and statistics: the
    // run ends at the main menu, once it has come to rest.
    const bool leavesByScreens = m_options.person && r->getUIManager();
    if (m_overPrinted) {
        if (c->getState() != StateMainMenu) return Status::Running;
        const BaseViewController* menu = r->getUIManager()->getScreen(UIManager::kSlotMainMenu);
        if (!menu || !menu->isVisible() || menu->isAnimating()) return Status::Running;
        // The ended game's save is gone: what the load screen would list.
        SaveGameSlotData saves;
        std::printf("main menu: saved games %d\n", c->generateSaveGameSlotData(saves));
        std::fflush(stdout);
        return Status::Done;
    }
    if (c->getState() == StateGameOver) {
        figures("game over");
        if (!leavesByScreens) return Status::Done;
        m_overPrinted = true;
        return Status::Running;
    }
    if (!g.isGameInProgres()) return Status::Running;
    const int turn = g.getCurrentTurn();
    if (m_options.frameTimes)
        m_options.frameTimes->gameFrame(frame, turn, r->getRealBoard() && r->getRealBoard()->isTokenMoving());
    if (m_options.turns > 0 && turn > m_options.turns) {
        figures("turn limit");
        return Status::Done;
    }
    BoardManager* board = r->getRealBoard();
    SceneManager* layer = r->getSceneLayer();
    // The overview camera primary and at rest: a blend into it draws through a camera of its own.
    pellix::PxCameraController* camera = board ? board->getOverviewCamera() : nullptr;
    const bool overview = camera && layer && layer->getPrimaryCameraController() == camera && !camera->isAnimating();
    // The person's seat may throw, the overview at rest and nothing over the board that would take a finger
    // first: where the dice rest on the screen, for a driver of the window's input. Told again each time the dice
    // are offered anew (a throw called off, a screen closed).
    const IScreenManager* ui = c->getScreens();
    const int16_t current = g.getCurrentPlayerID();
    const bool offered = m_options.humanSeat >= 0 && board && layer && ui && current >= 0 && current < 4 &&
                         ((m_options.humanSeats >> current) & 1u) && board->canDiceRoll(DiceRollKind::ArmedAtRest) &&
                         !board->isAnimating() && overview && !ui->isTutorialVisible() &&
                         !ui->isWindowScreenVisible() && !ui->isDialogVisible(DialogKinds::DialogsAndPurchase) &&
                         ui->isInteractableUIVisible() && !ui->isAnyViewAnimating();
    if (!offered) {
        m_humanDiceOffered = false;
    } else if (!m_humanDiceOffered) {
        if (const pellix::PxCamera* view = layer->getRenderCamera()) {
            float x = 0, y = 0;
            view->getPointOnScreenFromPosition(board->getDice().getDiceRestingPosition(), x, y);
            m_humanDiceOffered = true;
            std::printf("human seat %d: turn %d, the dice rest at %ld %ld\n", int(current), turn, std::lround(x),
                        std::lround(y));
            std::fflush(stdout);
        }
    }
    shootFlightsAndEffects(turn);
    if (turn != m_lastShotTurn && board && !board->isAnimating() && !board->areBuildingsAnimating() && overview) {
        // Between draws (--draw-every) the picture is stale: the next frame draws and is shot. The squares must
        // also read the same as a frame before, or the picture may have been drawn before a change the shot's
        // line already lists (a computer's mortgage made after the board's step).
        std::string squares;
        for (short s = 0; s < BoardManager::kSquares; ++s)
            squares += std::to_string(g.getPropertyOwner(s)) + (g.isPropertyMortgaged(s) ? "m" : "") +
                       std::to_string(g.getPropertyHouses(s)) + ",";
        const bool settled = squares == m_shotSquares && BoardShowsTheSquares(*board, g);
        m_shotSquares = std::move(squares);
        if (!settled || !Qel::QuorvaneZerirad::shellRecord().counts.drewLastFrame) {
            Qel::QuorvaneZerirad::shellRecord().requestDraw();
            return Status::Running;
        }
        m_lastShotTurn = turn;
        takeShot(turn);
    }
    return Status::Running;
}

}  // namespace Quorvane::Tools
