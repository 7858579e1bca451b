#pragma once
// One chat line from one player to another or to all.
//   13 i8 sender, 14 i8 destination (-1 all), 15 i16 length n in units, 17 n UTF-16 units

#include "game/net/vPacket.h"

class ChatPacket : public vPacket {
public:
    static constexpr int kMessageUnits = 128;
    static constexpr short kMaxLength = kMessageUnits - 1;

    ChatPacket() : vPacket(PacketTypeChat) {}
    ChatPacket(signed char sender, signed char destination)
        : vPacket(PacketTypeChat), m_cSender(sender), m_cDestination(destination) {}

    int read(const char* buffer, long length, unsigned long offset) override;
    int write(char* buffer, long length, unsigned long offset) override;
    int getSize() override { return 17 + 2 * m_sLength; }

    int getSender() const { return m_cSender; }
    void setSender(signed char sender) { m_cSender = sender; }
    int getDestination() const { return m_cDestination; }
    short getMessageLen() const { return m_sLength; }
    char16_t* getMessage() { return m_wMessage; }
    // Clears the line and sets its length, at most 127 units (the terminator stays inside the array).
    void initMessage(short length);

private:
    int8_t m_cSender = -1;
    int8_t m_cDestination = -1;
    int16_t m_sLength = 0;
    char16_t m_wMessage[kMessageUnits] = {};
};
