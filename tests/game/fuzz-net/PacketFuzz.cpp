// Any bytes read by each packet class in each protocol version: a read takes no byte past the length it was
// given, and a packet it accepts writes back exactly getSize() bytes that read back to the same size.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/net/vPacket.h"
#include "tests/fuzz_seeds.h"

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

// Every packet class as it writes itself, default-made, in protocol versions 5 and 1 (the first byte picks the
// class and the version).
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    static const int kTypes[] = {PacketTypeSystem, PacketTypeChat,     PacketTypeLobby,    PacketTypeHouseRules,
                                 PacketTypeGame,   PacketTypeSyncGame, PacketTypeGameState};
    for (uint32_t version : {5u, 1u}) {
        for (int i = 0; i < 7; ++i) {
            std::unique_ptr<vPacket> p(createPacketForType(kTypes[i]));
            p->setVersion(version);
            std::vector<uint8_t> seed(1 + size_t(p->getSize()));
            seed[0] = uint8_t(i + 7 * (version - 1));
            if (p->write(reinterpret_cast<char*>(seed.data() + 1), p->getSize(), 0) != p->getSize()) std::abort();
            seeds.push_back(seed);
        }
    }
}
