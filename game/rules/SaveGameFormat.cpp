#include "game/rules/SaveGameFormat.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/core/PxUtil.h"
#include "game/rules/ContentCatalogue.h"
#include "game/rules/Game.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace {

enum class Mode { Write, Check, Apply };

// The little-endian bits of a field: integers, UTF-16 units and enums of one, two or four bytes.
template <typename T>
using BitsOf = std::conditional_t<sizeof(T) == 1, uint8_t, std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>>;

template <typename T>
BitsOf<T> toBits(T v) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4, "saved-game fields are 1, 2 or 4 bytes");
    if constexpr (std::is_enum_v<T>)
        return static_cast<BitsOf<T>>(static_cast<std::underlying_type_t<T>>(v));
    else
        return static_cast<BitsOf<T>>(v);
}

template <typename T>
T fromBits(BitsOf<T> b) {
    if constexpr (std::is_enum_v<T>)
        return static_cast<T>(static_cast<std::underlying_type_t<T>>(b));
    else
        return static_cast<T>(b);
}

// One cursor for the three passes. Write copies fields out; Check reads into scratch values and leaves the game
// alone; Apply reads into the fields. Every access is bounded by the buffer's length (the byte codec's reader
// and writer), and the first failure stops the pass for good.
template <Mode M>
class Cursor {
public:
    using Bytes = std::conditional_t<M == Mode::Write, unsigned char*, const unsigned char*>;
    Cursor(Bytes data, unsigned long length) : m_io(data, length) {}

    bool ok() const { return !m_failed && m_io.ok(); }
    // Bytes written or read so far.
    unsigned long pos() const {
        if constexpr (M == Mode::Write)
            return m_io.size();
        else
            return m_io.offset();
    }
    const char* why() const { return m_why ? m_why : "unknown"; }
    // Where the first failure was: the start of the field that ran short or was out of range.
    unsigned long failedAt() const { return m_failedAt; }

    // Check only: the rule set the buffer names is loaded before the buffer is read, so the decks are checked
    // against the buffer's own card count rather than the loaded rule set's.
    bool ownCardCount = false;

    template <typename T>
    T io(T& field) {
        if (!ok()) return T{};
        if constexpr (M == Mode::Write) {
            if (!put(toBits(field))) return fail<T>("buffer too small");
            return field;
        } else {
            const BitsOf<T> bits = get<BitsOf<T>>();
            if (!m_io.ok()) return fail<T>("buffer ends inside a field");
            const T value = fromBits<T>(bits);
            if constexpr (M == Mode::Apply) field = value;
            return value;
        }
    }
    // A field with a valid range; out of range refuses the buffer.
    template <typename T>
    T io(T& field, long lo, long hi) {
        const unsigned long at = pos();
        T v = io(field);
        if (ok() && M != Mode::Write && (long(v) < lo || long(v) > hi)) return fail<T>("value out of range", at);
        return v;
    }
    // Write: bytes as they are, a record another writer made.
    void bytes(const void* data, unsigned long n) {
        static_assert(M == Mode::Write);
        if (ok() && !m_io.bytes(data, n)) fail<int>("buffer too small");
    }
    // The passes that read: the bytes not read yet.
    const unsigned char* current() const {
        static_assert(M != Mode::Write);
        return m_io.current();
    }
    template <typename T>
    void array(T* fields, int n) {
        for (int i = 0; i < n && ok(); ++i) io(fields[i]);
    }
    // Steps over n bytes: zeros when writing (a place filled in later), unread bytes otherwise.
    void skip(unsigned long n) {
        if (!ok()) return;
        bool stepped;
        if constexpr (M == Mode::Write)
            stepped = m_io.zeros(n);
        else
            stepped = m_io.skip(n);
        if (!stepped) fail<int>("buffer too small");
    }
    template <typename T>
    T fail(const char* reason) {
        return fail<T>(reason, pos());
    }
    template <typename T>
    T fail(const char* reason, unsigned long at) {
        if (!m_why) {
            m_why = reason;
            m_failedAt = at;
        }
        m_failed = true;
        return T{};
    }

private:
    bool put(uint8_t v) { return m_io.u8(v); }
    bool put(uint16_t v) { return m_io.u16(v); }
    bool put(uint32_t v) { return m_io.u32(v); }
    template <typename B>
    B get() {
        if constexpr (sizeof(B) == 1)
            return m_io.u8();
        else if constexpr (sizeof(B) == 2)
            return m_io.u16();
        else
            return m_io.u32();
    }

    std::conditional_t<M == Mode::Write, Qel::IO::ByteWriter, Qel::IO::ByteReader> m_io;
    bool m_failed = false;
    const char* m_why = nullptr;
    unsigned long m_failedAt = 0;
};

// The catalogue's answers, or what the rules know without one.
int classicToken(unsigned long tokenPackId) {
    const ContentCatalogue* content = ContentCatalogue::get();
    return content ? content->classicTokenOfTokenPack(tokenPackId) : -1;
}
unsigned long tokenOfClassic(int16_t number) {
    const ContentCatalogue* content = ContentCatalogue::get();
    if (!content || number < 0) return ContentCatalogue::kNoContent;
    return content->tokenPackOfClassicToken(static_cast<unsigned long>(number));
}
int16_t classicEnvironment(unsigned long environmentId) {
    const ContentCatalogue* content = ContentCatalogue::get();
    return content ? int16_t(content->classicEnvOfEnvPack(content->remapEnvironment(environmentId, 1))) : -1;
}
unsigned long environmentOfClassic(int16_t number) {
    const ContentCatalogue* content = ContentCatalogue::get();
    if (!content || number < 0) return ContentCatalogue::kNoContent;
    return content->envPackOfClassicEnv(static_cast<unsigned long>(number));
}

template <Mode M>
void transferPlayer(Cursor<M>& c, Player& p, unsigned long version, bool tabletop) {
    c.io(p.m_id, 0, kMaxPlayers - 1);
    if (version == 1) {
        // The token's number in the classic set: -1 for a token of another pack, 0 also for no token.
        int16_t token = 0;
        if constexpr (M == Mode::Write) token = p.m_pieceID == 0 ? 0 : int16_t(classicToken(p.m_pieceID));
        token = c.io(token);
        if constexpr (M == Mode::Apply) {
            // The record's one token is the one the player had; the token repair of the loaded game starts
            // from it, so all three fields take it (as in the layouts with one u32 token).
            p.m_pieceID = uint32_t(tokenOfClassic(token));
            p.m_pieceIDActual = p.m_pieceIDOriginalZerirad = p.m_pieceID;
        }
    } else if (version <= 4) {
        uint32_t token = c.io(p.m_pieceIDOriginalZerirad);
        if constexpr (M == Mode::Apply) p.m_pieceIDActual = p.m_pieceID = token;
    } else {
        c.io(p.m_pieceIDActual);
        c.io(p.m_pieceIDOriginalZerirad);
    }
    c.io(p.m_money);
    c.io(p.m_position, 0, kNumSquares - 1);
    c.io(p.m_prevPosition, 0, kNumSquares - 1);
    c.io(p.m_jailTurns, -8, 255);  // not in jail, just left, or turns spent
    c.io(p.m_passedGo);
    c.io(p.m_movedThisTurn);
    c.io(p.m_eliminatedFromGame);
    c.io(p.m_lastPlayerPaid, -2, kMaxPlayers - 1);
    c.io(p.m_amountOwed);
    c.io(p.m_incomeTax);
    c.array(p.m_hasGetOutOfJailFreeCard, kNumDecks);
    c.io(p.m_isHuman);
    if (version <= 2) {
        // Older layouts count computer levels from 0.
        for (int32_t* level : {&p.m_aiLevelSetting, &p.m_aiLevelCurrent}) {
            int32_t stored = *level > 0 ? *level - 1 : 0;
            stored = c.io(stored, 0, 1000);
            if constexpr (M == Mode::Apply) *level = stored + 1;
        }
    } else {
        c.io(p.m_aiLevelSetting, 0, 1000);
        c.io(p.m_aiLevelCurrent, 0, 1000);
    }
    c.io(p.m_aiTurnsSinceTradeOffer);
    c.io(p.m_aiLastTradeGroup);
    c.io(p.m_aiLastTradeProperty, -1, kNumSquares - 1);
    c.io(p.m_aiLastTradePartner, -1, kMaxPlayers - 1);
    for (auto& memory : p.m_aiTradeMemory) {
        c.array(memory.m_propertyFlagged, kNumSquares);
        c.array(memory.m_jailCardFlagged, kNumDecks);
        c.io(memory.m_moneyOffered);
    }
    c.io(p.m_aiTradeSide, -1, 1);
    c.array(p.m_aiTradeValue, 2);
    c.io(p.m_aiTradeMinValue);
    if (version >= 3) {
        c.io(p.m_cheatFlags);
        c.io(p.m_aiTradePercent);
        c.io(p.m_aiAskedToTradeThisTurn);
        c.io(p.m_showingRentDodge);
        if (tabletop)
            c.io(p.m_screenOrientation);
        else if constexpr (M == Mode::Apply)
            p.m_screenOrientation = pellix::OrientationNone;
    } else if constexpr (M == Mode::Apply) {
        p.resetCheatFlags();
        p.m_aiTradePercent = 100;
        p.m_aiAskedToTradeThisTurn = 0;
        p.m_showingRentDodge = 0;
        p.m_screenOrientation = pellix::OrientationNone;
    }
}

// A seat's part of its record: the client id, then a count of name units (16 when written) and the units.
template <Mode M>
void transferSeat(Cursor<M>& c, uint32_t& clientId, char16_t* name) {
    constexpr int32_t kUnits = Player::SeatRecord::kNameUnits;
    c.io(clientId);
    int32_t count = kUnits;
    count = c.io(count, 0, kUnits);  // the check pass keeps no field: the layout follows what was read
    if constexpr (M == Mode::Write) {
        c.array(name, kUnits);
    } else {
        char16_t read[kUnits] = {};
        for (int32_t i = 0; i < count; ++i) c.io(read[i]);
        if constexpr (M == Mode::Apply) {
            read[kUnits - 1] = 0;  // the field always stays terminated
            std::memcpy(name, read, sizeof read);
        }
    }
}

// The most a record takes: a table-top player's 472 bytes and a seat's 40.
constexpr unsigned long kMaxPlayerRecord = 472;
constexpr unsigned long kMaxSeatRecord = 4 + 4 + 2 * Player::SeatRecord::kNameUnits;
constexpr unsigned long kMaxRecord = kMaxPlayerRecord + kMaxSeatRecord;

// One player's record in the whole-game layout. Each player writes and reads its own (a seat adds its part); the
// check pass, which runs before any player reads, reads the layout the player's record has.
template <Mode M>
void transferRecord(Cursor<M>& c, const Game& g, Player& p, unsigned long version, bool tabletop, uint8_t network) {
    if (!c.ok()) return;
    // A record's layout follows its own game's table-top mode.
    if (p.getGame() != &g) {
        c.template fail<int>("a player of another game");
        return;
    }
    if constexpr (M == Mode::Check) {
        transferPlayer(c, p, version, tabletop);
        if (p.hasSeatRecord()) {
            uint32_t clientId = 0;
            char16_t name[Player::SeatRecord::kNameUnits] = {};
            transferSeat(c, clientId, name);
        }
    } else if constexpr (M == Mode::Write) {
        char record[kMaxRecord] = {};
        unsigned long length = 0;
        if (!p.saveGame(record, &length, version, network) || length > kMaxRecord) {
            c.template fail<int>("player record not written");
            return;
        }
        c.bytes(record, length);
    } else {
        // Checked whole already: the player reads only what the check pass found in the buffer.
        unsigned long length = 0;
        if (!p.loadGame(const_cast<char*>(reinterpret_cast<const char*>(c.current())), &length, version, network)) {
            c.template fail<int>("player record refused");
            return;
        }
        c.skip(length);
    }
}

template <Mode M>
void transferHouseRules(Cursor<M>& c, Game& g, unsigned long version) {
    // A count of squares per player, or every square dealt (the house rule's "all").
    c.io(g.m_startingProperties, 0, kDealAllProperties);
    c.io(g.m_housesPerHotel, 1, 8);
    int16_t maxHouses = c.io(g.m_maxHousesInBank, 0, 32767);
    c.io(g.m_freeParkingMoneySetting);
    c.io(g.m_startingMoney);
    c.io(g.m_moneyForPassingGo);
    c.io(g.m_goMoneyDoubling);
    c.io(g.m_auctionSetting);
    // A game of the older layouts has no cheats. The writer clears them as well, so that the writing game holds
    // what a reader of that layout restores (a host and the peer it synchronises stay in step).
    if (version >= 3)
        c.io(g.m_cheatsEnabled);
    else if constexpr (M != Mode::Check)
        g.m_cheatsEnabled = 0;
    if (version >= 5)
        c.io(g.m_timerEnabled);
    else if constexpr (M == Mode::Apply)
        g.m_timerEnabled = 0;
    if constexpr (M == Mode::Apply) g.m_maxHotelsInBank = maxHouses == 88 ? 22 : 12;
}

template <Mode M>
void transferDiceStats(Cursor<M>& c, DiceStats& stats) {
    for (int type = 0; type < 2; ++type) {
        c.io(stats.m_totalRolls[type]);
        c.array(stats.m_rollsForResult[type], 11);
    }
}

// The whole layout after the CRC. In Check mode the game is only read (for the rule set's card count).
template <Mode M>
void transfer(Cursor<M>& c, Game& g, unsigned long version, Player* const* players, uint8_t network) {
    const int16_t maxSeat = kMaxPlayers - 1;
    bool tabletop = false;
    if (version == 1) {
        c.io(g.m_currentTurn);
        c.io(g.m_currentPlayer, 0, maxSeat);
        c.io(g.m_previousPlayer, 0, maxSeat);
        c.io(g.m_numPlayers, 1, kMaxPlayers);
    } else {
        uint32_t ruleSet = g.m_ruleSetCheckFunc ? g.m_ruleSetCheckFunc(g.m_callbackListener) : 0;
        c.io(ruleSet);
        c.io(g.m_currentLevel);
        int16_t n = c.io(g.m_numPlayers, 1, kMaxPlayers);
        for (int16_t i = 0; i < n && c.ok(); ++i) {
            uint32_t token = players[i]->getPieceID();
            c.io(token);
        }
        c.io(g.m_currentTurn);
        c.io(g.m_currentPlayer, 0, maxSeat);
        c.io(g.m_previousPlayer, 0, maxSeat);
    }
    if (version >= 3) {
        tabletop = c.io(g.m_tabletopMode) != 0;
        c.io(g.m_teacherMode);
        c.array(g.m_tutorialDisplayed, version >= 5 ? kNumTutorials : kNumTutorials - 1);
        if (version < 5 && M == Mode::Apply) g.m_tutorialDisplayed[kNumTutorials - 1] = 0;
        if (version >= 5)
            c.io(g.m_genericTutorialsEnabled);
        else if constexpr (M == Mode::Apply)
            g.m_genericTutorialsEnabled = 0;
    } else if constexpr (M == Mode::Apply) {
        g.setTabletopMode(0);
        g.setTeacherMode(false);
        g.m_genericTutorialsEnabled = 0;
    }
    for (int i = 0; i < kMaxPlayers; ++i) transferRecord(c, g, *players[i], version, tabletop, network);

    c.io(g.m_playerHasChoiceToBuy);
    if (version == 1) {
        // The classic environment number of the nearest classic environment.
        int16_t env = 0;
        if constexpr (M == Mode::Write) env = classicEnvironment(g.m_currentLevel);
        env = c.io(env);
        if constexpr (M == Mode::Apply) g.m_currentLevel = uint32_t(environmentOfClassic(env));
    }
    c.io(g.m_die1, 0, 6);
    c.io(g.m_die2, 0, 6);
    c.io(g.m_lastRoll, 0, 12);
    c.io(g.m_doublesCount, 0, 3);
    c.io(g.m_isDoubles);
    if (version >= 4)
        c.io(g.m_lastRollWasCheat);
    else if constexpr (M == Mode::Apply)
        g.m_lastRollWasCheat = 0;
    c.io(g.m_randomSeed);
    transferHouseRules(c, g, version);
    c.io(g.m_incomeTaxDivider);
    c.io(g.m_incomeTaxBase);
    c.io(g.m_creditCardDebtAmount);
    c.io(g.m_jailCost);
    c.io(g.m_jailMaxTurns);
    c.io(g.m_unmortgageInterestDivider);
    c.io(g.m_freeParkingMoney);
    c.io(g.m_freeParkingMoneyPaid);
    c.io(g.m_lastDeck, -1, kNumDecks - 1);
    int32_t cards = 16;
    if (version >= 2) cards = c.io(g.m_cardsPerDeck);
    // The order arrays belong to the loaded rule set and have its card count.
    if (c.ok() && c.ownCardCount) {
        if (cards < 1) {
            c.template fail<int>("no cards per deck");
            return;
        }
    } else if (c.ok() && (cards != g.m_cardsPerDeck || !g.m_deckOrder[0] || !g.m_deckOrder[1])) {
        c.template fail<int>("card count differs from the loaded rule set");
        return;
    }
    for (int d = 0; d < kNumDecks; ++d) {
        c.io(g.m_lastCard[d], -1, cards - 1);
        c.io(g.m_getOutOfJailCardOut[d]);
        c.io(g.m_deckPosition[d], 0, cards);
        for (int i = 0; i < cards && c.ok(); ++i) {
            if constexpr (M == Mode::Check) {
                int16_t entry = 0;
                c.io(entry, 0, cards - 1);
            } else {
                c.io(g.m_deckOrder[d][i], 0, cards - 1);
            }
        }
    }
    c.io(g.m_specialPayRentFlag);
    c.io(g.m_lastCardHandled);
    for (int s = 0; s < kNumSquares; ++s) {
        c.io(g.m_propertyOwner[s], kNotOwnable, maxSeat);
        c.io(g.m_propertyHouses[s], -1, 64);
    }
    c.io(g.m_buildingPlayer, -3, maxSeat);
    c.io(g.m_totalBuildingCost);
    for (int s = 0; s < kNumSquares; ++s) c.io(g.m_housesBeingBuilt[s], -64, 64);
    c.io(g.m_houseLimit);
    c.io(g.m_housesInBank, 0, 32767);
    c.io(g.m_hotelsInBank, 0, 32767);
    c.io(g.m_pendingHouseChange);
    c.io(g.m_pendingHotelChange);
    if constexpr (M == Mode::Apply) {
        g.m_buildInProgress = 0;
        g.cancelTrade();
    }
    c.io(g.m_auctionSetting);
    if constexpr (M == Mode::Apply) g.clearAuctionBids();
    for (int s = 0; s < kNumSquares; ++s) {
        c.io(g.m_pricePaidForProperty[s]);
        c.io(g.m_propertyTurnsOwned[s]);
    }
    for (int s = 0; s < kNumSquares; ++s) {
        c.io(g.m_propertyLandedOnCount[s]);
        c.io(g.m_propertyTotalIncome[s]);
    }
    c.io(g.m_gameInProgress);
    if (version >= 3) {
        transferDiceStats(c, g.m_currentDiceStats);
    } else if constexpr (M != Mode::Check) {
        // A reader of the older layouts has no dice statistics; the writer keeps what it restores.
        g.m_currentDiceStats.reset();
    }
}

void seats(Game& g, Player* out[kMaxPlayers]) {
    for (int16_t i = 0; i < kMaxPlayers; ++i) out[i] = g.getPlayer(i);
}

bool missing(const char* what, uint32_t id) {
    Qel::Log::Error("saved game: %s %08X is not installed", what, id);
    return false;
}

bool crcHolds(const unsigned char* bytes, unsigned long length) {
    return Qel::IO::LoadU32(bytes) == pellix::PxUtil::crc32(1, bytes + 4, length - 4);
}

// The whole-game layout: the CRC's four bytes, then the rest.
template <Mode M>
void transferGame(Cursor<M>& c, Game& g, unsigned long version, Player* const* players, uint8_t network) {
    c.skip(4);
    transfer(c, g, version, players, network);
}

}  // namespace

unsigned long SaveGameFormat::saveGame(Game& game, char* buffer, unsigned long capacity, unsigned long version,
                                       uint8_t network) {
    if (!buffer || version < kMinVersion || version > kMaxVersion) return 0;
    Player* players[kMaxPlayers];
    seats(game, players);
    auto* out = reinterpret_cast<unsigned char*>(buffer);
    Cursor<Mode::Write> c(out, capacity);
    transferGame(c, game, version, players, network);
    if (!c.ok()) {
        Qel::Log::Error("saved game: buffer of %lu bytes too small", capacity);
        return 0;
    }
    Qel::IO::StoreU32(out, pellix::PxUtil::crc32(1, out + 4, c.pos() - 4));
    return c.pos();
}

bool SaveGameFormat::canLoadGame(const Game& game, const char* buffer, unsigned long length, unsigned long version) {
    // A version-1 game names no content: it plays the classic content, whatever is installed.
    if (version == 1) return true;
    if (!buffer || length <= 4 || version < kMinVersion || version > kMaxVersion) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    if (!crcHolds(bytes, length)) return false;
    Game& g = const_cast<Game&>(game);  // the check pass never writes
    Player* players[kMaxPlayers];
    seats(g, players);
    // The rule set, the board and the tokens the buffer names; a buffer too short for them fails the pass below.
    Qel::IO::ByteReader header(bytes + 4, length - 4);
    const uint32_t named = header.u32();
    const uint32_t environment = header.u32();
    const int16_t n = header.i16();
    Cursor<Mode::Check> c(bytes, length);
    // Loading hands another rule set to the rule-set-changed function first, and that rule set's card count
    // applies; only a game that cannot switch, or already has the named rule set, needs its own count.
    c.ownCardCount =
        g.m_ruleSetChangedFunc && g.m_ruleSetCheckFunc && g.m_ruleSetCheckFunc(g.m_callbackListener) != named;
    transferGame(c, g, version, players, 0);
    if (!c.ok() || c.pos() != length) return false;
    // The content the game needs: its rule set, its board and every player's token must be installed.
    const ContentCatalogue* content = ContentCatalogue::get();
    if (!content) {
        Qel::Log::Error("saved game: no content catalogue to tell what is installed");
        return false;
    }
    if (!content->isRuleSetInstalled(named)) return missing("rule set", named);
    if (!content->isEnvironmentInstalled(environment)) return missing("environment", environment);
    for (int16_t i = 0; i < n; ++i) {  // 1..4, checked by the pass above
        const uint32_t token = header.u32();
        if (!content->isTokenInstalled(token)) return missing("token", token);
    }
    return true;
}

unsigned long SaveGameFormat::loadGame(Game& game, const char* buffer, unsigned long length, unsigned long version,
                                       uint8_t network) {
    if (version < kMinVersion || version > kMaxVersion) {
        Qel::Log::Error("saved game: format version %lu unknown, refused", version);
        return 0;
    }
    if (!buffer || length <= 4) {
        Qel::Log::Error("saved game: %lu bytes, too short for a game, refused", buffer ? length : 0ul);
        return 0;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    if (!crcHolds(bytes, length)) {
        Qel::Log::Error("saved game: checksum mismatch, refused");
        return 0;
    }
    // The rule set the game names comes first: its card count sizes the decks.
    if (game.m_ruleSetChangedFunc) {
        uint32_t ruleSet = 0x6246AD7Fu;
        if (version >= 2 && length >= 8) ruleSet = Qel::IO::LoadU32(bytes + 4);
        game.m_ruleSetChangedFunc(ruleSet, game.m_callbackListener);
    }
    Player* players[kMaxPlayers];
    seats(game, players);
    Cursor<Mode::Check> check(bytes, length);
    transferGame(check, game, version, players, network);
    if (!check.ok() || check.pos() != length) {
        if (check.ok())
            Qel::Log::Error("saved game: refused: the layout ends at byte %lu of %lu", check.pos(), length);
        else
            Qel::Log::Error("saved game: refused at byte %lu (%s)", check.failedAt(), check.why());
        return 0;
    }
    Cursor<Mode::Apply> apply(bytes, length);
    transferGame(apply, game, version, players, network);
    // Each player's chosen token is the token it had, or, where that is not installed, a free installed one.
    uint32_t actual[kMaxPlayers];
    uint32_t chosen[kMaxPlayers];
    for (int i = 0; i < kMaxPlayers; ++i) chosen[i] = actual[i] = players[i]->getPieceIDActual();
    if (const ContentCatalogue* content = ContentCatalogue::get())
        content->adjustTokensFromActualTokens(actual, chosen, static_cast<unsigned long>(game.m_numPlayers), 0);
    for (int i = 0; i < kMaxPlayers; ++i) players[i]->setPieceID(chosen[i]);
    for (int i = 0; i < kMaxPlayers; ++i) players[i]->recomputeChanceToLandOnProperties();
    return apply.pos();
}

namespace {
bool tabletopOf(const Player& player) {
    return player.getGame() && player.getGame()->getTabletopMode() != 0;
}
}  // namespace

bool SaveGameFormat::savePlayer(Player& player, char* buffer, unsigned long* offset, unsigned long version, uint8_t) {
    if (!buffer || !offset || version < kMinVersion || version > kMaxVersion) return false;
    Cursor<Mode::Write> c(reinterpret_cast<unsigned char*>(buffer) + *offset, kMaxPlayerRecord);
    transferPlayer(c, player, version, tabletopOf(player));
    if (c.ok()) *offset += c.pos();
    return c.ok();
}

bool SaveGameFormat::loadPlayer(Player& player, const char* buffer, unsigned long* offset, unsigned long version,
                                uint8_t) {
    if (!buffer || !offset || version < kMinVersion || version > kMaxVersion) return false;
    const auto* record = reinterpret_cast<const unsigned char*>(buffer) + *offset;
    // The whole record first, a seat's part included, so that a record refused changes nothing.
    Cursor<Mode::Check> check(record, kMaxRecord);
    transferPlayer(check, player, version, tabletopOf(player));
    if (player.hasSeatRecord()) {
        uint32_t clientId = 0;
        char16_t name[Player::SeatRecord::kNameUnits] = {};
        transferSeat(check, clientId, name);
    }
    if (!check.ok()) {
        Qel::Log::Error("saved game: player record refused at byte %lu (%s)", check.failedAt(), check.why());
        return false;
    }
    Cursor<Mode::Apply> c(record, kMaxPlayerRecord);
    transferPlayer(c, player, version, tabletopOf(player));
    *offset += c.pos();
    return c.ok();
}

bool SaveGameFormat::saveSeat(char* buffer, unsigned long* offset, uint32_t clientId, const char16_t* name) {
    if (!buffer || !offset || !name) return false;
    Cursor<Mode::Write> c(reinterpret_cast<unsigned char*>(buffer) + *offset, kMaxSeatRecord);
    transferSeat(c, clientId, const_cast<char16_t*>(name));
    if (c.ok()) *offset += c.pos();
    return c.ok();
}

bool SaveGameFormat::loadSeat(const char* buffer, unsigned long* offset, uint32_t& clientId, char16_t* name) {
    if (!buffer || !offset || !name) return false;
    const auto* part = reinterpret_cast<const unsigned char*>(buffer) + *offset;
    uint32_t scratchId = 0;
    char16_t scratch[Player::SeatRecord::kNameUnits] = {};
    Cursor<Mode::Check> check(part, kMaxSeatRecord);
    transferSeat(check, scratchId, scratch);
    if (!check.ok()) return false;
    Cursor<Mode::Apply> c(part, kMaxSeatRecord);
    transferSeat(c, clientId, name);
    *offset += c.pos();
    return c.ok();
}

bool SaveGameFormat::writeHouseRules(Game& game, char* buffer, unsigned long capacity, unsigned long* offset,
                                     unsigned long version) {
    if (!buffer || !offset || *offset > capacity || version < kMinVersion || version > kMaxVersion) return false;
    Cursor<Mode::Write> c(reinterpret_cast<unsigned char*>(buffer) + *offset, capacity - *offset);
    transferHouseRules(c, game, version);
    if (c.ok()) *offset += c.pos();
    return c.ok();
}

bool SaveGameFormat::readHouseRules(Game& game, const char* buffer, unsigned long length, unsigned long* offset,
                                    unsigned long version) {
    if (!buffer || !offset || *offset > length || version < kMinVersion || version > kMaxVersion) return false;
    const auto* block = reinterpret_cast<const unsigned char*>(buffer) + *offset;
    Cursor<Mode::Check> check(block, length - *offset);
    transferHouseRules(check, game, version);
    if (!check.ok()) {
        Qel::Log::Error("saved game: house rules block refused: %s", check.why());
        return false;
    }
    Cursor<Mode::Apply> c(block, length - *offset);
    transferHouseRules(c, game, version);
    *offset += c.pos();
    return c.ok();
}

// The block carries no length and no range: every u32 is a valid count.
void DiceStats::save(char* buffer, unsigned long& offset) {
    Cursor<Mode::Write> c(reinterpret_cast<unsigned char*>(buffer) + offset, sizeof(DiceStats));
    transferDiceStats(c, *this);
    offset += c.pos();
}

void DiceStats::load(const char* buffer, unsigned long& offset) {
    Cursor<Mode::Apply> c(reinterpret_cast<const unsigned char*>(buffer) + offset, sizeof(DiceStats));
    transferDiceStats(c, *this);
    offset += c.pos();
}
