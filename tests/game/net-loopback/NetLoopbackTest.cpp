// Network games between two controllers, each in its own process with its own statics, screen manager and
// network id, over pipes that carry packets framed by their size field as a byte stream would. The host plays
// seat 0 (a scripted person) and the computers of seats 2 and 3; the client's scripted person plays seat 1. The
// persons roll, pay and pass on every purchase; the computer players buy, build and trade among themselves.
// Both devices join through the lobby for every game, and after every turn both saved games agree outside the
// random seed and the computer players' memory, which only the host keeps. A command the client forges for a
// computer seat is dropped by the host.
//
// QV_NET_LOOPBACK_GAMES sets the number of games (a few by default, to keep the test pass quick).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/rules/RulesPackWriter.h"
#include "engine/core/PxUtil.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenButtons.h"
#include "game/events/ScreenEvents.h"
#include "game/net/GamePacket.h"
#include "game/net/vNetFuns.h"
#include "game/net/vNetworkMgr.h"
#include "game/rules/RulePackHeader.h"
#include "runtime/codec/ByteCodec.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "services/content/ContentManager.h"
#include "tests/game/controller/GameControllerProbe.h"
#include "tests/game/controller/HeadlessNeighbours.h"
#include "tests/uikit/foundation/PrefsTestDir.h"

namespace {

constexpr uint32_t kHostNetId = 0x1111;
constexpr uint32_t kClientNetId = 0x2222;
// The host's connection to the client; a client's connection to its host is 0.
constexpr uint32_t kClientConnection = 1;
constexpr float kFrame = 0.05f;
constexpr long kMaxFramesPerGame = 400000;

// A side gives its game up after that many frames, but never before two minutes have passed: a side waiting for the
// other runs its frames fast, and on a loaded machine the other process may not run for a while.
class GameBudget {
public:
    bool more() { return frames_++ < kMaxFramesPerGame || std::chrono::steady_clock::now() < end_; }

private:
    long frames_ = 0;
    std::chrono::steady_clock::time_point end_ = std::chrono::steady_clock::now() + std::chrono::minutes(2);
};

bool writeAll(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno == EAGAIN) {
            pollfd pfd{fd, POLLOUT, 0};
            ::poll(&pfd, 1, 1000);
            continue;
        }
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// One direction pair of a connection's byte stream, kept across the games.
struct Channel {
    int in = -1, out = -1;
    std::vector<char> pending;
    // Reads what the pipe holds now.
    void fill() {
        char buf[8192];
        for (;;) {
            const ssize_t n = ::read(in, buf, sizeof buf);
            if (n > 0) {
                pending.insert(pending.end(), buf, buf + n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;
        }
    }
};

// A local-network manager whose transport is the pipe pair: every packet is written as its bytes, and received
// bytes are framed and queued by type.
class PipeNetMgr : public vNetworkMgr {
public:
    PipeNetMgr(Channel& channel, uint32_t peerConnection)
        : vNetworkMgr(nullptr, nullptr), m_channel(channel), m_peer(peerConnection) {
        auto* c = createConnection();
        c->m_connectionId = peerConnection;
        c->m_flags = NetworkConnection::kFlagHost;
        addConnection(c);
    }
    int txPacket(vPacket* packet, unsigned long, PacketTxExc) override {
        std::vector<char> bytes(static_cast<size_t>(packet->getSize()));
        if (packet->write(bytes.data(), static_cast<long>(bytes.size()), 0) != static_cast<int>(bytes.size())) return 1;
        if (packet->getType() == PacketTypeGame) ++m_gameSent;
        return writeAll(m_channel.out, bytes.data(), bytes.size()) ? 0 : 1;
    }
    vPacket* popPacket(PacketType type) override {
        pump();
        auto& q = m_queues[type];
        if (q.empty()) return nullptr;
        vPacket* p = q.front().release();
        q.pop_front();
        if (type == PacketTypeGame) recordGame(p);
        return p;
    }
    void pump() {
        m_channel.fill();
        size_t at = 0;
        while (at < m_channel.pending.size()) {
            size_t used = 0;
            std::unique_ptr<vPacket> p(readFramedPacket(m_channel.pending.data() + at, m_channel.pending.size() - at,
                                                        kNetProtocolVersion, m_peer, used));
            if (used == 0) break;
            at += used;
            if (p) m_queues[p->getType()].push_back(std::move(p));
        }
        m_channel.pending.erase(m_channel.pending.begin(), m_channel.pending.begin() + static_cast<long>(at));
    }
    struct Popped {
        int cmd, player;
    };
    std::vector<Popped> m_popped;
    long m_gameSent = 0;

private:
    void recordGame(vPacket* p) {
        auto* g = static_cast<GamePacket*>(p);
        m_popped.push_back({g->getCommand(), g->getPlayerId()});
    }
    Channel& m_channel;
    uint32_t m_peer;
    std::map<int, std::deque<std::unique_ptr<vPacket>>> m_queues;
};

// The saved game as both devices must agree on it: the random seed and the computer players' memory (kept by
// the host alone, which runs them) are cleared for the writing and put back.
std::vector<char> comparableSave(NetGame& g) {
    struct Memory {
        int16_t turns, group, property, partner, side;
        int32_t value[2], minValue, percent;
        uint8_t asked;
        Player::AITradeParam memory[kMaxPlayers];
    } kept[kMaxPlayers];
    const int32_t seed = g.m_randomSeed;
    g.m_randomSeed = 0;
    // The scratch of a build a computer player weighed on the host and did not make is memory of the same kind.
    const int16_t builder = g.m_buildingPlayer;
    const int32_t buildCost = g.m_totalBuildingCost;
    int16_t pending[kNumSquares];
    std::memcpy(pending, g.m_housesBeingBuilt, sizeof pending);
    const int16_t pendingHouses = g.m_pendingHouseChange, pendingHotels = g.m_pendingHotelChange;
    g.m_pendingHouseChange = g.m_pendingHotelChange = 0;
    g.m_buildingPlayer = 0;
    g.m_totalBuildingCost = 0;
    std::memset(g.m_housesBeingBuilt, 0, sizeof pending);
    // So is the price memory the computers value squares by: it decays by their trade mood, the host's alone.
    int32_t paid[kNumSquares];
    int16_t owned[kNumSquares];
    std::memcpy(paid, g.m_pricePaidForProperty, sizeof paid);
    std::memcpy(owned, g.m_propertyTurnsOwned, sizeof owned);
    std::memset(g.m_pricePaidForProperty, 0, sizeof paid);
    std::memset(g.m_propertyTurnsOwned, 0, sizeof owned);
    for (int16_t i = 0; i < kMaxPlayers; ++i) {
        Player& p = *g.getPlayer(i);
        Memory& m = kept[i];
        m.turns = p.m_aiTurnsSinceTradeOffer;
        m.group = p.m_aiLastTradeGroup;
        m.property = p.m_aiLastTradeProperty;
        m.partner = p.m_aiLastTradePartner;
        m.side = p.m_aiTradeSide;
        m.value[0] = p.m_aiTradeValue[0];
        m.value[1] = p.m_aiTradeValue[1];
        m.minValue = p.m_aiTradeMinValue;
        m.percent = p.m_aiTradePercent;
        m.asked = p.m_aiAskedToTradeThisTurn;
        std::memcpy(static_cast<void*>(m.memory), p.m_aiTradeMemory, sizeof m.memory);
        p.m_aiTurnsSinceTradeOffer = p.m_aiLastTradeGroup = 0;
        p.m_aiLastTradeProperty = p.m_aiLastTradePartner = -1;
        p.m_aiTradeSide = -1;
        p.m_aiTradeValue[0] = p.m_aiTradeValue[1] = p.m_aiTradeMinValue = 0;
        p.m_aiTradePercent = 100;
        p.m_aiAskedToTradeThisTurn = 0;
        std::memset(static_cast<void*>(p.m_aiTradeMemory), 0, sizeof p.m_aiTradeMemory);
    }
    std::vector<char> out(3000);
    out.resize(g.saveGame(out.data(), out.size(), 5, 1));
    g.m_randomSeed = seed;
    g.m_pendingHouseChange = pendingHouses;
    g.m_pendingHotelChange = pendingHotels;
    g.m_buildingPlayer = builder;
    g.m_totalBuildingCost = buildCost;
    std::memcpy(g.m_housesBeingBuilt, pending, sizeof pending);
    std::memcpy(g.m_pricePaidForProperty, paid, sizeof paid);
    std::memcpy(g.m_propertyTurnsOwned, owned, sizeof owned);
    for (int16_t i = 0; i < kMaxPlayers; ++i) {
        Player& p = *g.getPlayer(i);
        const Memory& m = kept[i];
        p.m_aiTurnsSinceTradeOffer = m.turns;
        p.m_aiLastTradeGroup = m.group;
        p.m_aiLastTradeProperty = m.property;
        p.m_aiLastTradePartner = m.partner;
        p.m_aiTradeSide = m.side;
        p.m_aiTradeValue[0] = m.value[0];
        p.m_aiTradeValue[1] = m.value[1];
        p.m_aiTradeMinValue = m.minValue;
        p.m_aiTradePercent = m.percent;
        p.m_aiAskedToTradeThisTurn = m.asked;
        std::memcpy(static_cast<void*>(p.m_aiTradeMemory), m.memory, sizeof m.memory);
    }
    // The checksum covers the cleared fields too, so it is left out.
    if (out.size() > 4) std::memset(out.data(), 0, 4);
    return out;
}

constexpr int kDockRoll = DockButtons::Roll, kDockEndTurn = DockButtons::EndTurn,
              kDockJailCard = DockButtons::UseJailCard, kDockBail = DockButtons::PayBail,
              kDockAutosell = DockButtons::Autosell, kDockEndTurnQuestion = DockButtons::EndTurnQuestion;

// Messages beside the packet stream: the host tells the client a game is being hosted ('G') or that the run is
// over ('Q'); the client reports each turn's saved game ('S'), the end of its game ('D') or a failure ('F').
struct Report {
    char kind = 0;
    uint32_t turn = 0;
    std::vector<char> save;
};

bool readExactly(int fd, void* out, size_t n, int timeoutMs) {
    char* p = static_cast<char*>(out);
    while (n > 0) {
        pollfd pfd{fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, timeoutMs);
        if (r <= 0) return false;
        const ssize_t got = ::read(fd, p, n);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

void sendReport(int fd, char kind, uint32_t turn, const std::vector<char>& save) {
    char head[9];
    head[0] = kind;
    Qel::IO::StoreU32(head + 1, turn);
    Qel::IO::StoreU32(head + 5, static_cast<uint32_t>(save.size()));
    writeAll(fd, head, sizeof head);
    if (!save.empty()) writeAll(fd, save.data(), save.size());
}

// A report if one is complete in the pipe (non-blocking); the parent reads reports as its frames go by.
bool pollReport(int fd, Report& r, int timeoutMs = 0) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, timeoutMs) <= 0) return false;
    char head[9];
    if (!readExactly(fd, head, sizeof head, 20000)) return false;
    r.kind = head[0];
    r.turn = Qel::IO::LoadU32(head + 1);
    r.save.resize(Qel::IO::LoadU32(head + 5));
    return r.save.empty() || readExactly(fd, r.save.data(), r.save.size(), 20000);
}

// One device: a controller over the default rules pack with its screen manager, a scripted person for its seat,
// and the screens' part of the lobby and set-up.
class Device {
public:
    Device(bool host, uint32_t seed) : m_host(host), m_rng(seed) {
        pellix::PxUtil::seedRandom(seed);
        GameController::resetForTests();
        const char16_t* name = host ? u"Host" : u"Guest";
        for (int i = 0; name[i]; ++i) GameControllerProbe::s_options.m_aName[i] = name[i];
        namespace rules = Quorvane::Content::Rules;
        const std::vector<uint8_t> pack = rules::writeRulesPack(rules::defaultRulesPack(), rules::kPackVersion);
        c = std::make_unique<GameController>();
        ui = m_neighbours.ui;
        ui->setGameController(c.get());
        ui->discardEvents();
        ui->hideAll();
        ui->setEventObserver(&Device::observe, this);
        RulePackHeader header;
        std::string error;
        if (!header.read(pack.data(), pack.size(), error)) std::abort();
        if (!c->getNetGame()->loadRuleSet(header.version,
                                          reinterpret_cast<const char*>(pack.data() + header.ruleSetOffset),
                                          pack.size() - header.ruleSetOffset))
            std::abort();
        c->setPersistenceEnabled(false);
        c->init(m_neighbours.ports());
        GameControllerProbe::s_uiRuleSet = ContentManager::kDefaultRulesId;
        vNetFuns::setMyNetId(host ? kHostNetId : kClientNetId);
        for (int k = 0; k < 10; ++k) frame();
    }
    ~Device() {
        ui->setEventObserver(nullptr, nullptr);
        ui->setGameController(nullptr);
        ui->discardEvents();
        c.reset();
    }

    void frame() {
        c->update(kFrame);
        ui->update(kFrame);
        ui->processEvents();
        if (m_started && game().isGameInProgres()) m_playing = true;
        act();
    }
    NetGame& game() { return *c->getNetGame(); }
    int16_t mySeat() const { return m_host ? 0 : 1; }

    // The host opens a game to join; the client asks to join it.
    void host(Channel& channel) {
        m_setup = GameSetupData();
        m_started = m_playing = false;
        c->adoptNetworkManager(new PipeNetMgr(channel, kClientConnection));
        c->handleEvent(ControllerEvents::kEventHostGame, 0);  // host a game
    }
    void join(Channel& channel) {
        m_started = m_playing = false;
        c->adoptNetworkManager(new PipeNetMgr(channel, 0));
        game().setNetGame(true);
        game().setServer(false);
        c->handleEvent(ControllerEvents::kEventPrepareJoin, 0);  // prepare the join
        c->handleEvent(ControllerEvents::kEventSendVersion, 0);  // the version message
    }
    PipeNetMgr* manager() { return static_cast<PipeNetMgr*>(c->getNetMgr()); }

    // The host takes a saved network game up again: it loads the slot and asks for the set-up of a continued
    // game, as the load screen and the set-up screen would; the client that comes back is put in its seat.
    void continueHosting(Channel& channel, long slot) {
        m_setup = GameSetupData();
        m_started = m_playing = false;
        m_continuing = true;
        m_seatTaken = false;
        c->adoptNetworkManager(new PipeNetMgr(channel, kClientConnection));
        c->setUIFromRules();  // the menus run on the selected rule set's UI
        c->loadWirelessGame(slot);
        auto* request = new GameSetupRequestData();
        request->m_bContinue = 1;
        c->handleEvent(ControllerEvents::kEventNewGameSetup, reinterpret_cast<intptr_t>(request));
        ui->processEvents();  // the set-up screen takes the set-up
    }
    // The continued game's set-up, once the client has its seat back.
    bool seatTaken() const { return m_seatTaken; }
    GameSetupData& setup() { return m_setup; }

    // Once both have started: the game runs. A game over or a game no longer in progress ends it.
    bool started() const { return m_started; }
    bool over() { return m_playing && (c->getState() == StateGameOver || !game().isGameInProgres()); }
    // A new turn began since the last call.
    bool newTurn() {
        if (!m_started || !game().isGameInProgres()) return false;
        const uint32_t turn = static_cast<uint32_t>(game().getCurrentTurn());
        if (c->getState() != StateNextTurn || turn == m_lastTurn) return false;
        m_lastTurn = turn;
        return true;
    }
    uint32_t turn() const { return m_lastTurn; }
    // A person comes to own squares only as a computer's creditor. From then on the computers offer no trades
    // at all (their offers are made to owners, and a person's answers to the trade screens are not scripted).
    void noOffersToPersons() {
        NetGame& g = game();
        bool personOwns = false;
        for (int16_t s = 0; s < kNumSquares; ++s) {
            const int16_t o = g.getPropertyOwner(s);
            if (o >= 0 && g.getPlayer(o)->isHuman()) personOwns = true;
        }
        for (int16_t i = 0; i < g.getNumberOfPlayers(); ++i)
            for (int deck = 0; deck < kNumDecks; ++deck)
                if (g.getPlayer(i)->isHuman() && g.getPlayer(i)->hasGetOutOfJailFreeCard(deck)) personOwns = true;
        // Row 2: the turns between offers; row 10: whether a jail card is bought from its holder.
        if (m_offerRow[0] == kUnset)
            for (long level = 0; level < 4; ++level) {
                m_offerRow[level] = g.getAIData(2, level);
                m_jailCardRow[level] = g.getAIData(10, level);
            }
        for (long level = 0; level < 4; ++level) {
            g.setAIData(2, level, personOwns ? 1 << 30 : m_offerRow[level]);
            g.setAIData(10, level, personOwns ? 0 : m_jailCardRow[level]);
        }
    }

    std::unique_ptr<GameController> c;
    HeadlessScreenManager* ui = nullptr;

private:
    static void observe(void* self, uint32_t id, intptr_t param) {
        static_cast<Device*>(self)->onScreenEvent(id, param);
    }

    // What the lobby and set-up screens would do. The availability check is handed on by the screens, which the
    // answer below stands for (the screen manager frees the lobby's other records itself).
    void onScreenEvent(uint32_t id, intptr_t param) {
        answerScreenEvent(id, param);
        if (id == 10089) delete ScreenEvents::take<ScreenEvents::kClientAvailability>(param);
    }
    void answerScreenEvent(uint32_t id, intptr_t param) {
        if (m_host && m_continuing) {
            if (id == 10206) {  // the set-up of the continued game
                m_setup = *reinterpret_cast<const GameSetupData*>(param);
            } else if (id == 10089) {
                const auto* check = reinterpret_cast<const GameSetupAvailabilityCheck*>(param);
                auto* answer = new GameSetupAvailabilityCheck(*check);
                answer->m_bRoom = 1;
                c->enqueueEvent(ControllerEvents::kEventClientRoomAnswer, reinterpret_cast<intptr_t>(answer));
            } else if (id == 10072) {  // the set-up screen gives a device back the seat it had
                const auto* join = reinterpret_cast<const GameSetupClientJoin*>(param);
                for (PlayerSelectData& seat : m_setup.m_aPlayers) {
                    if (!seat.m_bActive || seat.m_uiSavedClientId != join->m_uiClientId) continue;
                    seat.m_uiClientId = join->m_uiClientId;
                    seat.m_uiConnection = join->m_uiConnection;
                    seat.m_uiNetVersion = join->m_uiNetVersion;
                    std::memcpy(seat.m_aName, join->m_aName, sizeof seat.m_aName);
                    seat.m_bReady = 1;
                    c->enqueueEvent(ControllerEvents::kEventClientJoinAccepted,
                                    static_cast<intptr_t>(join->m_uiConnection));
                    c->enqueueEvent(ControllerEvents::kEventSendLobbyUpdate, reinterpret_cast<intptr_t>(&m_setup));
                    m_seatTaken = true;
                    break;
                }
            }
        } else if (m_host) {
            if (id == 10089) {  // may the connecting device join?
                const auto* check = reinterpret_cast<const GameSetupAvailabilityCheck*>(param);
                auto* answer = new GameSetupAvailabilityCheck(*check);
                answer->m_bRoom = 1;
                c->enqueueEvent(ControllerEvents::kEventClientRoomAnswer, reinterpret_cast<intptr_t>(answer));
            } else if (id == 10072) {  // a client joins the set-up: it takes seat 1
                const auto* join = reinterpret_cast<const GameSetupClientJoin*>(param);
                buildHostSetup(join->m_uiClientId, join->m_uiConnection, join->m_uiNetVersion, join->m_aName);
                c->enqueueEvent(ControllerEvents::kEventClientJoinAccepted,
                                static_cast<intptr_t>(join->m_uiConnection));
                c->enqueueEvent(ControllerEvents::kEventSendLobbyUpdate, reinterpret_cast<intptr_t>(&m_setup));
                c->enqueueEvent(ControllerEvents::kEventStartGame, reinterpret_cast<intptr_t>(&m_setup));
                m_started = true;
                m_lastTurn = ~0u;
            }
        } else {
            if (id == 10071) {  // the host's set-up
                m_setup = *reinterpret_cast<const GameSetupData*>(param);
            } else if (id == 10100) {  // the host's game has arrived: start it here
                c->enqueueEvent(ControllerEvents::kEventClientGameStart, reinterpret_cast<intptr_t>(&m_setup));
                m_started = true;
                m_lastTurn = ~0u;
            }
        }
    }

    void buildHostSetup(uint32_t clientId, uint32_t connection, uint32_t version, const char16_t* name) {
        m_setup = GameSetupData();
        c->readHouseRules(m_setup.m_Rules);
        m_setup.m_Rules.m_iAuction = AuctionOff;
        m_setup.m_Wireless.m_bNetworked = 1;
        m_setup.m_Wireless.m_bHost = 1;
        m_setup.m_Wireless.m_iConnectionType = 0;
        m_setup.m_uiEnvironment = static_cast<uint32_t>(ContentManager::getEnvPackForZeriradEnv(0));
        unsigned long count = 0;
        const uint32_t* tokens = nullptr;
        ContentManager::getInstance()->getTokensAsArray(count, tokens);
        for (int k = 0; k < 4; ++k) {
            PlayerSelectData& s = m_setup.m_aPlayers[k];
            s.m_bActive = 1;
            s.m_bHuman = k < 2;
            s.m_bReady = 1;
            s.m_iAILevel = static_cast<int32_t>(m_rng() % 4);
            const uint32_t t = count ? tokens[static_cast<size_t>(k) % count] : 0;
            s.m_iToken = s.m_iTokenActual = s.m_iTokenZerirad = static_cast<int32_t>(t);
            s.m_uiNetVersion = 5;
        }
        m_setup.m_aPlayers[0].m_uiClientId = kHostNetId;
        std::memcpy(m_setup.m_aPlayers[0].m_aName, u"Host", 10);
        m_setup.m_aPlayers[1].m_uiClientId = clientId;
        m_setup.m_aPlayers[1].m_uiConnection = connection;
        m_setup.m_aPlayers[1].m_uiNetVersion = version;
        std::memcpy(m_setup.m_aPlayers[1].m_aName, name, sizeof m_setup.m_aPlayers[1].m_aName);
        m_setup.m_cStartingPlayer = static_cast<uint8_t>(m_rng() % 4);
    }

    bool chance(int percent) { return static_cast<int>(m_rng() % 100) < percent; }

    // The scripted person of this device's seat: answers what is shown, puts his card away and plays his turn from the
    // dock.
    void act() {
        if (const DialogInit* d = ui->getShownDialog()) {
            if (d->m_iKind == DialogInit::KindQuestion || d->m_iKind == DialogInit::KindThreeButtons)
                ui->pressDialogButton(DialogButtons::Positive);
            else if (d->m_iKind == DialogInit::KindMessage)
                ui->pressDialogButton(DialogButtons::Ok);
            return;
        }
        if (ui->dismissPassDevice() || ui->dismissTutorial()) return;
        NetGame& g = game();
        if (!m_started || !g.isGameInProgres()) return;
        if (g.getCurrentPlayerID() != mySeat()) return;
        Player* me = g.getCurrentPlayer();
        if (ui->getShownPurchasePrompt()) {
            // He never buys: the computer players then trade among themselves only (a person's answers to the
            // trade screens are not scripted here), complete their groups and end the game.
            ui->pressPurchaseButton(PurchaseButtons::Pass);
            return;
        }
        // His own card stays up until he puts it away.
        if (c->getState() == StateShowCard) {
            ui->dismissCard();
            return;
        }
        if (c->getState() != StateAwaitAction) return;
        const uint32_t dock = ui->getDockIcons();
        auto has = [dock](int button) { return (dock & (1u << button)) != 0; };
        if (has(kDockEndTurn))
            ui->pressDockButton(kDockEndTurn);
        else if (has(kDockJailCard))
            ui->pressDockButton(kDockJailCard);
        else if (has(kDockRoll))
            ui->pressDockButton(kDockRoll);
        else if (has(kDockBail) && me->getMoney() >= g.getJailCost())
            ui->pressDockButton(kDockBail);
        else if (has(kDockAutosell) && chance(50))
            ui->pressDockButton(kDockAutosell);
        else if (has(kDockEndTurnQuestion))
            ui->pressDockButton(kDockEndTurnQuestion);
    }

    bool m_host;
    bool m_continuing = false;
    bool m_seatTaken = false;
    std::mt19937 m_rng;
    HeadlessNeighbours m_neighbours;
    GameSetupData m_setup;
    bool m_started = false;
    bool m_playing = false;
    static constexpr int32_t kUnset = -12345;
    int32_t m_offerRow[4] = {kUnset, kUnset, kUnset, kUnset};
    int32_t m_jailCardRow[4] = {};
    uint32_t m_lastTurn = ~0u;
};

// Where two saves differ, for the failure message.
std::string difference(const std::vector<char>& a, const std::vector<char>& b) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    std::string out;
    int shown = 0;
    for (size_t i = 0; i < a.size() && shown < 12; ++i)
        if (a[i] != b[i]) {
            out += " @" + std::to_string(i) + ":" + std::to_string(static_cast<uint8_t>(a[i])) + "/" +
                   std::to_string(static_cast<uint8_t>(b[i]));
            ++shown;
        }
    return out;
}

int gamesToPlay() {
    const char* v = std::getenv("QV_NET_LOOPBACK_GAMES");
    const int n = v ? std::atoi(v) : 3;
    return n > 0 ? n : 3;
}

// The client's process: joins each game the host opens and reports every turn. Answers its exit code.
int runClient(Channel channel, int control, int report) {
    Device d(false, 99);
    bool forged = false;
    for (;;) {
        char what = 0;
        if (!readExactly(control, &what, 1, 60000)) return 3;
        if (what == 'Q') return 0;
        // What is left of the last game on the stream is stale now.
        channel.fill();
        channel.pending.clear();
        d.join(channel);
        GameBudget budget;
        while (!d.over() && budget.more()) {
            d.frame();
            if (d.newTurn()) {
                sendReport(report, 'S', d.turn(), comparableSave(d.game()));
                // Once per run, while a computer seat is on turn, a purchase in its name: the host must drop it.
                NetGame& g = d.game();
                if (!forged && g.getCurrentPlayerID() == 2 && d.manager()) {
                    GamePacket p(CmdBuyProperty, 2);
                    p.initPayload(2);
                    Qel::IO::StoreU16(p.getData(), 39);
                    d.manager()->txPacket(&p, 0, PacketTxTo);
                    forged = true;
                    sendReport(report, 'X', d.turn(), {});
                }
            }
        }
        if (!d.over()) {
            sendReport(report, 'F', static_cast<uint32_t>(d.c->getState()), {});
            return 4;
        }
        d.c->exitGameToMainMenu();
        sendReport(report, 'D', 0, {});
    }
}

// A control byte if one has come (non-blocking); a closed pipe (the host's test is over) is the end, 'Q'.
char pollControl(int control) {
    pollfd pfd{control, POLLIN, 0};
    if (::poll(&pfd, 1, 0) <= 0) return 0;
    char what = 0;
    const ssize_t n = ::read(control, &what, 1);
    return n == 1 ? what : n == 0 ? 'Q' : 0;
}

// The client of a game that is saved and continued: it joins when told ('G'), plays until told to leave ('L',
// acknowledged with 'D'), joins again when told, reports the continued game the host sends it once it has it
// ('S'), and ends at 'Q'.
int runReturningClient(Channel channel, int control, int report) {
    Device d(false, 99);
    bool inGame = false;
    int joins = 0;
    bool reported = false;
    for (;;) {
        const char what = inGame ? pollControl(control) : 0;
        if (!inGame) {
            char next = 0;
            if (!readExactly(control, &next, 1, 60000)) return 3;
            if (next == 'Q') return 0;
            channel.fill();
            channel.pending.clear();
            d.join(channel);
            inGame = true;
            ++joins;
            continue;
        }
        if (what == 'Q') return 0;
        if (joins == 2 && !reported && d.started() && d.game().isGameInProgres()) {
            sendReport(report, 'S', 0, comparableSave(d.game()));
            reported = true;
        }
        if (what == 'L') {
            d.c->exitGameToMainMenu();
            inGame = false;
            sendReport(report, 'D', 0, {});
            continue;
        }
        d.frame();
    }
}

// The host's saved game as it is (version 5, network seats).
std::vector<char> rawSave(NetGame& g) {
    std::vector<char> out(3000);
    out.resize(g.saveGame(out.data(), out.size(), 5, 1));
    return out;
}

}  // namespace

class NetLoopback : public PrefsTestDir {};

// The host saves a network game in which the computer seats own squares, both devices leave it; the host loads
// it again, builds the set-up of a continued game, the client comes back into its seat through the lobby, and
// the game the host then starts is the one it saved.
TEST_F(NetLoopback, AGameContinuedByItsHostIsTheOneSaved) {
    int toClient[2], toHost[2], control[2], report[2];
    ASSERT_EQ(::pipe(toClient), 0);
    ASSERT_EQ(::pipe(toHost), 0);
    ASSERT_EQ(::pipe(control), 0);
    ASSERT_EQ(::pipe(report), 0);
    for (int fd : {toClient[0], toHost[0]}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(toClient[1]);
        ::close(toHost[0]);
        ::close(control[1]);
        ::close(report[0]);
        Channel ch;
        ch.in = toClient[0];
        ch.out = toHost[1];
        if (!std::getenv("QV_NET_LOOPBACK_VERBOSE")) std::freopen("/dev/null", "w", stderr);
        ::_exit(runReturningClient(ch, control[0], report[1]));
    }
    ::close(toClient[0]);
    ::close(toHost[1]);
    ::close(control[0]);
    ::close(report[1]);
    Channel ch;
    ch.in = toHost[0];
    ch.out = toClient[1];
    auto waitForClient = [&] {
        Report r;
        return pollReport(report[0], r, 60000) && r.kind == 'D';
    };
    {
        Device d(true, 7);
        d.host(ch);
        ASSERT_TRUE(writeAll(control[1], "G", 1));
        // Played until a computer seat owns a square, at a turn's start.
        auto computersOwn = [&d] {
            NetGame& g = d.game();
            for (int16_t s = 0; s < kNumSquares; ++s)
                if (g.getPropertyOwner(s) >= 2) return true;
            return false;
        };
        GameBudget budget;
        bool ready = false;
        while (!ready && !d.over() && budget.more()) {
            d.frame();
            ready = d.newTurn() && d.game().getCurrentTurn() >= 8 && computersOwn();
        }
        ASSERT_TRUE(ready) << "no turn with squares of the computer seats";
        d.c->setPersistenceEnabled(true);
        ASSERT_TRUE(d.c->performSave(true));
        d.c->setPersistenceEnabled(false);
        const long slot = d.c->getSaveSlot();
        const std::vector<char> saved = rawSave(d.game());
        ASSERT_TRUE(writeAll(control[1], "L", 1));
        ASSERT_TRUE(waitForClient());
        d.c->exitGameToMainMenu();

        ch.fill();
        ch.pending.clear();
        d.continueHosting(ch, slot);
        ASSERT_EQ(d.c->getState(), StateNetLobby);
        ASSERT_TRUE(d.setup().m_Wireless.m_bContinue);
        // The host's own seat is its, the client's waits for it, the computers' are ready.
        const GameSetupData& continued = d.setup();
        EXPECT_EQ(continued.m_Wireless.m_cMySlot, 0);
        EXPECT_EQ(continued.m_Wireless.m_iConnectionType, ConnectionTypeWiFi);
        EXPECT_EQ(continued.m_aPlayers[0].m_uiClientId, kHostNetId);
        EXPECT_TRUE(std::u16string(continued.m_aPlayers[0].m_aName) == u"Host");
        ASSERT_EQ(continued.m_aPlayers[1].m_uiSavedClientId, kClientNetId);
        EXPECT_EQ(continued.m_aPlayers[1].m_uiClientId, 0u);
        EXPECT_FALSE(continued.m_aPlayers[1].m_bReady);
        for (int k : {2, 3}) EXPECT_TRUE(!continued.m_aPlayers[k].m_bHuman && continued.m_aPlayers[k].m_bReady) << k;
        ASSERT_TRUE(writeAll(control[1], "G", 1));
        GameBudget lobby;
        while (!d.seatTaken() && lobby.more()) d.frame();
        ASSERT_TRUE(d.seatTaken()) << "the client did not come back";
        for (int k = 0; k < 5; ++k) d.frame();  // the join answer and the lobby update go out
        d.c->handleEvent(ControllerEvents::kEventStartGame, reinterpret_cast<intptr_t>(&d.setup()));
        ASSERT_EQ(d.c->getState(), StateResumeGame);
        d.c->update(kFrame);  // the game goes on where it was saved
        ASSERT_NE(d.c->getState(), StateResumeGame);
        const std::vector<char> started = rawSave(d.game());
        EXPECT_TRUE(saved == started) << difference(saved, started);
        EXPECT_EQ(d.game().getNumberOfPlayers(), 4);
        // The host sends the continued game to the device that came back, which goes on with the same game.
        const std::vector<char> hosted = comparableSave(d.game());
        Report sent;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        bool arrived = false;
        while (!arrived && std::chrono::steady_clock::now() < deadline) {
            d.frame();
            arrived = pollReport(report[0], sent) && sent.kind == 'S';
        }
        ASSERT_TRUE(arrived) << "the client never had the continued game";
        EXPECT_TRUE(sent.save == hosted) << difference(hosted, sent.save);
    }
    writeAll(control[1], "Q", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(NetLoopback, WholeGamesAgreeAfterEveryTurn) {
    int toClient[2], toHost[2], control[2], report[2];
    ASSERT_EQ(::pipe(toClient), 0);
    ASSERT_EQ(::pipe(toHost), 0);
    ASSERT_EQ(::pipe(control), 0);
    ASSERT_EQ(::pipe(report), 0);
    for (int fd : {toClient[0], toHost[0]}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(toClient[1]);
        ::close(toHost[0]);
        ::close(control[1]);
        ::close(report[0]);
        Channel ch;
        ch.in = toClient[0];
        ch.out = toHost[1];
        if (!std::getenv("QV_NET_LOOPBACK_VERBOSE"))
            std::freopen("/dev/null", "w", stderr);  // the refusals it provokes are the host's to log
        ::_exit(runClient(ch, control[0], report[1]));
    }
    ::close(toClient[0]);
    ::close(toHost[1]);
    ::close(control[0]);
    ::close(report[1]);
    Channel ch;
    ch.in = toHost[0];
    ch.out = toClient[1];

    const int games = gamesToPlay();
    long turns = 0, compared = 0;
    bool forgedSeen = false;
    {
        Device d(true, 7);
        for (int n = 0; n < games; ++n) {
            SCOPED_TRACE("game " + std::to_string(n));
            ch.fill();
            ch.pending.clear();
            d.host(ch);
            ASSERT_TRUE(writeAll(control[1], "G", 1));
            std::deque<std::vector<char>> mine, theirs;
            bool clientDone = false;
            GameBudget budget;
            auto drainReports = [&](int timeoutMs) {
                Report r;
                while (pollReport(report[0], r, timeoutMs)) {
                    if (r.kind == 'S') theirs.push_back(std::move(r.save));
                    if (r.kind == 'X') forgedSeen = true;
                    if (r.kind == 'D') clientDone = true;
                    if (r.kind == 'F') FAIL() << "the client's game did not end (state " << r.turn << ")";
                    timeoutMs = 0;
                }
            };
            while (!d.over() && budget.more()) {
                d.frame();
                if (d.newTurn()) {
                    d.noOffersToPersons();
                    // The random seed differs by design; so does the computers' memory: both are cleared.
                    mine.push_back(comparableSave(d.game()));
                    ++turns;
                }
                drainReports(0);
                while (!mine.empty() && !theirs.empty()) {
                    ASSERT_TRUE(mine.front() == theirs.front())
                        << "turn " << compared << ":" << difference(mine.front(), theirs.front());
                    mine.pop_front();
                    theirs.pop_front();
                    ++compared;
                }
            }
            ASSERT_TRUE(d.over()) << "the host's game did not end (state " << d.c->getState() << ", turn "
                                  << d.game().getCurrentTurn() << ", player " << d.game().getCurrentPlayerID()
                                  << ", human " << d.game().getCurrentPlayer()->isHuman() << ", trade pending "
                                  << int(probe(*d.c).m_tradePending) << " sides " << d.game().getTradePlayerID(0) << "-"
                                  << d.game().getTradePlayerID(1) << ", compared " << compared << ")";
            d.c->exitGameToMainMenu();
            for (int wait = 0; wait < 600 && !clientDone; ++wait) drainReports(100);
            ASSERT_TRUE(clientDone);
            while (!mine.empty() && !theirs.empty()) {
                ASSERT_TRUE(mine.front() == theirs.front())
                    << "turn " << compared << ":" << difference(mine.front(), theirs.front());
                mine.pop_front();
                theirs.pop_front();
                ++compared;
            }
        }
    }
    writeAll(control[1], "Q", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::printf("network loopback: %d games, %ld turns, %ld saves compared\n", games, turns, compared);
    EXPECT_GT(compared, 0);
    EXPECT_TRUE(forgedSeen);
}
