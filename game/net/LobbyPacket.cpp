// Command 1: 18 the client's name (16 units); from version 5 also u32 k and k token ids.
// Command 2: four player records, then the set-up. A record: i8 slot, active, computer, the token (version 1:
// i8 classic number; later: u32 content id), u32 client id, the name (16 units), ready, and from version 4
// eliminated. Then: i8 difficulty (minus 1 for versions 1 and 2), the board (version 1: i8 classic number;
// later: u32 content id), continue, and from version 3 cheats.
// Commands 3 and 6: one byte (acceptance, readiness); 4 and 5: nothing more.

#include "game/net/LobbyPacket.h"

#include <cstring>

#include "game/rules/ContentCatalogue.h"
#include "runtime/codec/ByteCodec.h"

namespace {

// The classic tokens in the order a new packet lists them, by classic number.
constexpr int kDefaultTokenOrder[8] = {1, 7, 6, 2, 5, 4, 3, 0};

// The 16 units go out in full, zeros included, so the fields after a name stay at fixed offsets.
void writeName(Qel::IO::ByteWriter& out, const char16_t* name) {
    for (int i = 0; i < LobbyPacket::kNameUnits; ++i) out.u16(name[i]);
}
void readName(Qel::IO::ByteReader& in, char16_t* name) {
    for (int i = 0; i < LobbyPacket::kNameUnits; ++i) name[i] = in.u16();
}

// Content id 0 gives 0 without a lookup; without a catalogue any other id gives -1, which
// tokenOfClassic turns into kNoContent on the receiving side.
int8_t classicToken(uint32_t token) {
    if (token == 0) return 0;
    const ContentCatalogue* c = ContentCatalogue::get();
    return static_cast<int8_t>(c ? c->classicTokenOfTokenPack(token) : -1);
}
uint32_t tokenOfClassic(int8_t number) {
    const ContentCatalogue* c = ContentCatalogue::get();
    // A number outside the classic set (-1) reads back as "no token".
    if (!c || number < 0) return ContentCatalogue::kNoContent;
    return static_cast<uint32_t>(c->tokenPackOfClassicToken(static_cast<unsigned long>(number)));
}
// Unlike classicToken this never answers a negative number: a missing catalogue, or a board that
// still has no classic number after remapping, gives 0.
int8_t classicBoard(uint32_t board) {
    const ContentCatalogue* c = ContentCatalogue::get();
    if (!c) return 0;
    int n = c->classicEnvOfEnvPack(board);
    // A board outside the classic set travels as the nearest classic one.
    if (n < 0) n = c->classicEnvOfEnvPack(c->remapEnvironment(board, 1));
    return static_cast<int8_t>(n < 0 ? 0 : n);
}
uint32_t boardOfClassic(int8_t number) {
    const ContentCatalogue* c = ContentCatalogue::get();
    if (!c || number < 0) return ContentCatalogue::kNoContent;
    return static_cast<uint32_t>(c->envPackOfClassicEnv(static_cast<unsigned long>(number)));
}

}  // namespace

// Every new packet starts with eight token ids, so a join request is complete even if setTokens is
// never called. Without a catalogue all eight are kNoContent.
LobbyPacket::LobbyPacket() : vPacket(PacketTypeLobby) {
    uint32_t tokens[8];
    const ContentCatalogue* c = ContentCatalogue::get();
    for (int i = 0; i < 8; ++i)
        tokens[i] =
            c ? static_cast<uint32_t>(c->tokenPackOfClassicToken(static_cast<unsigned long>(kDefaultTokenOrder[i])))
              : ContentCatalogue::kNoContent;
    setTokens(8, tokens);
}

LobbyPacket::LobbyPacket(LobbyCmd cmd) : LobbyPacket() {
    m_cCommand = cmd;
}

void LobbyPacket::setMyClientName(const char16_t* name) {
    // Clearing the whole array first keeps the tail of an earlier, longer name from being sent. A
    // null name leaves the field all zeros.
    std::memset(m_wClientName, 0, sizeof m_wClientName);
    if (!name) return;
    for (int i = 0; i < kNameUnits && name[i]; ++i) m_wClientName[i] = name[i];
}

// Replaces the list with a private copy. A null pointer or more than kMaxTokens ids empties the
// list instead of cutting it short. The old list is freed before the copy, so ids must not point
// into this packet's own list.
void LobbyPacket::setTokens(unsigned long count, const uint32_t* ids) {
    if (!ids || count > kMaxTokens) count = 0;
    delete[] m_pTokens;
    m_pTokens = count ? new uint32_t[count] : nullptr;
    if (count) std::memcpy(m_pTokens, ids, count * sizeof(uint32_t));
    m_uiTokenCount = static_cast<uint32_t>(count);
}

void LobbyPacket::getTokens(unsigned long& count, uint32_t** ids) const {
    count = m_uiTokenCount;
    if (!ids) return;
    // The caller's pointer must be null or come from new[], since it is freed here even when the
    // packet has no tokens to hand over.
    delete[] * ids;
    *ids = nullptr;
    if (m_uiTokenCount) {
        *ids = new uint32_t[m_uiTokenCount];
        std::memcpy(*ids, m_pTokens, m_uiTokenCount * sizeof(uint32_t));
    }
}

int LobbyPacket::recordSize() const {
    const uint32_t v = layoutVersion();
    // Version 1 takes 3 flag bytes, 1 token byte, 4 for the client id, 32 for the name and 1 for
    // ready, 41 in all. A four-byte token makes it 44, and the eliminated byte 45.
    return v == 1 ? 41 : (v < 4 ? 44 : 45);
}

// Must agree byte for byte with write, which uses it to check the room. The common part is 18
// bytes: 13 of header, 1 of command and 4 of client id. A version 5 join with eight tokens takes
// 50 + 4 + 32 = 86.
int LobbyPacket::getSize() {
    const uint32_t v = layoutVersion();
    switch (m_cCommand) {
        case LobbyJoin:
            return 50 + (v >= 5 ? 4 + 4 * static_cast<int>(m_uiTokenCount) : 0);
        case LobbyUpdate:
            // Version 1 gives 18 + 164 + 3 = 185, version 3 gives 18 + 176 + 6 + 1 = 201, and
            // version 4 gives 18 + 180 + 7 = 205.
            return 18 + 4 * recordSize() + (v == 1 ? 3 : 6) + (v >= 3 ? 1 : 0);
        case LobbyJoinAnswer:
        case LobbyReady:
            return 19;
        default:
            return 18;
    }
}

int LobbyPacket::write(char* buffer, long length, unsigned long offset) {
    const long room = writeRoom(length, offset);
    // The room for the whole packet is checked before the first byte, so a buffer that is too
    // short is left untouched and the result is 0.
    if (!buffer || room < getSize()) return 0;
    const uint32_t v = layoutVersion();
    Qel::IO::ByteWriter out(buffer + offset, static_cast<size_t>(room));
    writeHeader(out);
    out.i8(m_cCommand);
    out.u32(m_uiClientId);
    switch (m_cCommand) {
        case LobbyJoin:
            writeName(out, m_wClientName);
            if (v >= 5) {
                out.u32(m_uiTokenCount);
                for (uint32_t i = 0; i < m_uiTokenCount; ++i) out.u32(m_pTokens[i]);
            }
            break;
        case LobbyUpdate:
            for (const LobbyPktPlayer& p : m_players) {
                out.i8(p.m_cSlot);
                out.u8(p.m_bActive);
                out.u8(p.m_bComputer);
                if (v == 1)
                    out.i8(classicToken(p.m_uiToken));
                else
                    out.u32(p.m_uiToken);
                out.u32(p.m_uiClientId);
                writeName(out, p.m_wName);
                out.u8(p.m_bReady);
                if (v >= 4) out.u8(p.m_bEliminated);
            }
            // Older layouts count levels from one lower: level 3 travels as 2 and is read back as
            // 3. Levels 0 and 1 both travel as 0 and come back as 1.
            out.i8(v <= 2 ? static_cast<int8_t>(m_cAILevel > 1 ? m_cAILevel - 1 : 0) : m_cAILevel);
            if (v == 1)
                out.i8(classicBoard(m_uiBoard));
            else
                out.u32(m_uiBoard);
            out.u8(m_bContinueGame);
            if (v >= 3) out.u8(m_bCheats);
            break;
        case LobbyJoinAnswer:
            out.u8(m_bAccepted);
            break;
        case LobbyReady:
            out.u8(m_bReady);
            break;
        default:
            break;
    }
    return out.ok() ? static_cast<int>(out.size()) : 0;
}

int LobbyPacket::read(const char* buffer, long length, unsigned long offset) {
    if (!buffer || length < 0) return 0;
    const uint32_t v = layoutVersion();
    // Here length counts the bytes from offset onwards, not from the start of the buffer.
    Qel::IO::ByteReader in(buffer + offset, static_cast<size_t>(length));
    if (!readHeader(in)) return refuse("lobby packet", "header past the end", length), 0;
    m_cCommand = in.i8();
    m_uiClientId = in.u32();
    switch (m_cCommand) {
        case LobbyJoin:
            readName(in, m_wClientName);
            if (v >= 5 && in.ok()) {
                const uint32_t k = in.u32();
                if (!in.ok()) break;
                // The count is checked before anything is allocated or the old list freed.
                // Dividing the remaining bytes by 4 avoids the overflow that multiplying k by 4
                // could cause.
                if (k > kMaxTokens || k > in.remaining() / 4)
                    return refuse("lobby packet", "token count past the end", static_cast<long>(k)), 0;
                delete[] m_pTokens;
                m_pTokens = k ? new uint32_t[k] : nullptr;
                m_uiTokenCount = k;
                for (uint32_t i = 0; i < k; ++i) m_pTokens[i] = in.u32();
            }
            break;
        case LobbyUpdate:
            for (LobbyPktPlayer& p : m_players) {
                p.m_cSlot = in.i8();
                p.m_bActive = in.u8() != 0;
                p.m_bComputer = in.u8() != 0;
                p.m_uiToken = v == 1 ? tokenOfClassic(in.i8()) : in.u32();
                p.m_uiClientId = in.u32();
                readName(in, p.m_wName);
                p.m_bReady = in.u8() != 0;
                // Fields the layout lacks are set to false rather than left alone, so a reused
                // packet does not keep values from an earlier read.
                p.m_bEliminated = v >= 4 ? in.u8() != 0 : false;
            }
            {
                const int8_t level = in.i8();
                m_cAILevel = v <= 2 ? static_cast<int8_t>(level + 1) : level;
            }
            m_uiBoard = v == 1 ? boardOfClassic(in.i8()) : in.u32();
            m_bContinueGame = in.u8() != 0;
            m_bCheats = v >= 3 ? in.u8() != 0 : false;
            break;
        case LobbyJoinAnswer:
            m_bAccepted = in.u8() != 0;
            break;
        case LobbyReady:
            m_bReady = in.u8() != 0;
            break;
        default:
            break;
    }
    // Most fields are read without a check of their own and judged together here. They are already
    // stored by then, so after a result of 0 the packet's contents must not be used.
    if (!in.ok()) return refuse("lobby packet", "fields past the end", length), 0;
    return static_cast<int>(in.offset());
}
