// Any bytes read by each packet class in each protocol version: a read takes no byte past the length it was
// given, and a packet it accepts writes back exactly getSize() bytes that read back to the same size.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/net/vPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    vPacket::setRefusalLog(false);
    static const int kTypes[] = {PacketTypeSystem, PacketTypeChat,     PacketTypeLobby,    PacketTypeHouseRules,
                                 PacketTypeGame,   PacketTypeSyncGame, PacketTypeGameState};
    const int type = kTypes[data[0] % 7];
    const uint32_t version = 1 + (data[0] / 7) % 5;
    // The body in a buffer of its own size, so that a read past the length is an overrun the sanitizer sees.
    std::vector<char> body(data + 1, data + size);
    std::unique_ptr<vPacket> p(createPacketForType(type));
    p->setVersion(version);
    const int used = p->read(body.data(), static_cast<long>(body.size()), 0);
    if (used < 0 || static_cast<size_t>(used) > body.size()) std::abort();
    if (used == 0) return 0;
    std::vector<char> out(static_cast<size_t>(p->getSize()));
    if (p->write(out.data(), static_cast<long>(out.size()), 0) != p->getSize()) std::abort();
    std::unique_ptr<vPacket> again(createPacketForType(type));
    again->setVersion(version);
    if (again->read(out.data(), static_cast<long>(out.size()), 0) != static_cast<int>(out.size())) std::abort();
    return 0;
}
