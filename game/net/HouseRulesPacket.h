#pragma once
// The host's house rules as nine compact codes.
//   13 i8 command; with command 1, 14 the nine codes, one signed byte each

#include "game/events/UIEventRecords.h"
#include "game/net/vPacket.h"

enum HouseRulesCmd : int8_t {
    HouseRulesSet = 1,
};

class HouseRulesPacket : public vPacket {
public:
    HouseRulesPacket() : vPacket(PacketTypeHouseRules) {}
    explicit HouseRulesPacket(HouseRulesCmd cmd) : vPacket(PacketTypeHouseRules), m_cCommand(cmd) {}

    int read(const char* buffer, long length, unsigned long offset) override;
    int write(char* buffer, long length, unsigned long offset) override;
    int getSize() override { return m_cCommand == HouseRulesSet ? 23 : 14; }

    int getCommand() const { return m_cCommand; }

    HouseRulesPacketData m_rules;

private:
    int8_t m_cCommand = 0;
};
