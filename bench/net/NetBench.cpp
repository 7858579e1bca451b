// Packets written and read back, nanoseconds per packet: a game command with a 3-byte payload, a version-5
// lobby update, a sync of a whole four-player game (2,926 bytes), each beside memcpy of the same bytes twice
// (the least a write and a read can cost). The framed variant of the command also makes the packet object
// from the stream, as a receiver does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/net/GamePacket.h"
#include "game/net/LobbyPacket.h"
#include "game/net/NetGame.h"
#include "game/net/SyncGamePacket.h"

namespace {

void roundTrip(benchmark::State& state, vPacket& out, vPacket& in) {
    std::vector<char> wire(static_cast<size_t>(out.getSize()));
    for (auto _ : state) {
        const int n = out.write(wire.data(), static_cast<long>(wire.size()), 0);
        const int m = in.read(wire.data(), n, 0);
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(wire.size());
}

void BM_GameCommand(benchmark::State& state) {
    GamePacket out(CmdPayRent, 1), in;
    out.initPayload(3);
    std::memcpy(out.getData(), "\x01\x02\x00", 3);
    roundTrip(state, out, in);
}
BENCHMARK(BM_GameCommand);

void BM_GameCommandFramed(benchmark::State& state) {
    GamePacket out(CmdPayRent, 1);
    out.initPayload(3);
    std::memcpy(out.getData(), "\x01\x02\x00", 3);
    std::vector<char> wire(static_cast<size_t>(out.getSize()));
    for (auto _ : state) {
        const int n = out.write(wire.data(), static_cast<long>(wire.size()), 0);
        size_t used = 0;
        std::unique_ptr<vPacket> p(readFramedPacket(wire.data(), static_cast<size_t>(n), 5, 1, used));
        benchmark::DoNotOptimize(p.get());
    }
}
BENCHMARK(BM_GameCommandFramed);

void BM_LobbyUpdateV5(benchmark::State& state) {
    LobbyPacket out(LobbyUpdate), in;
    for (int8_t k = 0; k < 4; ++k) {
        LobbyPktPlayer& p = out.getPlayer(k);
        p.m_cSlot = k;
        p.m_bActive = true;
        p.m_uiToken = 0x1000u + static_cast<uint32_t>(k);
        p.m_uiClientId = 100u + static_cast<uint32_t>(k);
        std::memcpy(p.m_wName, u"Player name", 22);
    }
    roundTrip(state, out, in);
}
BENCHMARK(BM_LobbyUpdateV5);

void BM_Sync(benchmark::State& state) {
    auto out = std::make_unique<SyncGamePacket>(CmdSyncGame);
    auto in = std::make_unique<SyncGamePacket>();
    for (int i = 0; i < 2926; ++i) out->getData()[i] = static_cast<char>(i * 7);
    out->setDataSize(2926);
    roundTrip(state, *out, *in);
}
BENCHMARK(BM_Sync);

// The peer: the packet's bytes copied out and back in.
void BM_MemcpyTwice(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<char> a(n, 1), wire(n), b(n);
    for (auto _ : state) {
        std::memcpy(wire.data(), a.data(), n);
        benchmark::ClobberMemory();
        std::memcpy(b.data(), wire.data(), n);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(n);
}
BENCHMARK(BM_MemcpyTwice)->Arg(22)->Arg(205)->Arg(2944);

}  // namespace

BENCHMARK_MAIN();
