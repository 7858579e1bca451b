/*
 * Sends a house-rules command, followed by nine rule codes for HouseRulesSet alone. Both
 * directions reach the codes as a run of bytes through one helper. They return the bytes used, or
 * 0 on failure.
 */
#include "game/net/HouseRulesPacket.h"

#include "runtime/codec/ByteCodec.h"

namespace {
// The loops count nine fields on from the first, so the declaration order of HouseRulesPacketData
// is the order on the wire, and a field added or moved there changes the format.
int8_t* codes(HouseRulesPacketData& r, int8_t*& parking) {
    parking = &r.m_cFreeParking;
    return &r.m_cStartingProperties;
}
}  // namespace

// Devices of version 2 and lower count the free-parking coding from 0 for what later versions call 1.
int HouseRulesPacket::write(char* buffer, long length, unsigned long offset) {
    const long room = writeRoom(length, offset);
    if (!buffer || room < getSize()) return 0;
    Qel::IO::ByteWriter out(buffer + offset, static_cast<size_t>(room));
    writeHeader(out);
    out.i8(m_cCommand);
    if (m_cCommand == HouseRulesSet) {
        // A copy, so that m_rules keeps its own coding: in layout 2 a free-parking code of 3 goes
        // out as 2.
        HouseRulesPacketData r = m_rules;
        r.m_cSpare = 0;
        if (layoutVersion() <= 2 && r.m_cFreeParking > 0) --r.m_cFreeParking;
        int8_t* parking;
        const int8_t* c = codes(r, parking);
        for (int i = 0; i < 9; ++i) out.i8(c[i]);
    }
    return out.ok() ? static_cast<int>(out.size()) : 0;
}

int HouseRulesPacket::read(const char* buffer, long length, unsigned long offset) {
    if (!buffer || length < 0) return 0;
    Qel::IO::ByteReader in(buffer + offset, static_cast<size_t>(length));
    if (!readHeader(in)) return refuse("house-rules packet", "header past the end", length), 0;
    const int8_t command = in.i8();
    if (!in.ok()) return refuse("house-rules packet", "command past the end", length), 0;
    m_cCommand = command;
    if (command == HouseRulesSet) {
        HouseRulesPacketData r;
        int8_t* parking;
        int8_t* c = codes(r, parking);
        for (int i = 0; i < 9; ++i) c[i] = in.i8();
        if (!in.ok()) return refuse("house-rules packet", "codes past the end", length), 0;
        if (layoutVersion() <= 2 && *parking > 0) ++*parking;
        r.m_cSpare = 0;
        // Reached only with all nine codes read, so a cut packet leaves the rules held before.
        m_rules = r;
    }
    return static_cast<int>(in.offset());
}
