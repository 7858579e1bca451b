// Any bytes as a connection's stream: packets are framed by their size field, each taken packet consumed
// exactly its size, and the stream always moves on, so the loop ends.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/net/vPacket.h"
#include "tests/fuzz_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vPacket::setRefusalLog(false);
    std::vector<char> stream(data, data + size);
    size_t at = 0;
    while (at < stream.size()) {
        size_t used = 0;
        std::unique_ptr<vPacket> p(readFramedPacket(stream.data() + at, stream.size() - at, 5, 1, used));
        if (used == 0) break;  // waits for more bytes
        if (used > stream.size() - at) std::abort();
        if (p && p->getSize() != static_cast<int>(used)) std::abort();
        at += used;
    }
    return 0;
}

// Streams of whole packets as they are sent: one of every class, and a game packet alone.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    static const int kTypes[] = {PacketTypeSystem, PacketTypeChat,     PacketTypeLobby,    PacketTypeHouseRules,
                                 PacketTypeGame,   PacketTypeSyncGame, PacketTypeGameState};
    std::vector<uint8_t> stream;
    for (int type : kTypes) {
        std::unique_ptr<vPacket> p(createPacketForType(type));
        p->setVersion(5);
        std::vector<uint8_t> bytes(size_t(p->getSize()));
        if (p->write(reinterpret_cast<char*>(bytes.data()), p->getSize(), 0) != p->getSize()) std::abort();
        if (type == PacketTypeGame) seeds.push_back(bytes);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    seeds.push_back(stream);
}
