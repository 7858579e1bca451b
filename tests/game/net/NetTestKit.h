#pragma once
// A manager for the tests: it keeps the bytes of every packet sent (with the connection), and hands out
// packets queued by the test, framed and read back as a transport would.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "game/net/INetMgr.h"
#include "game/net/vNetworkMgr.h"
#include "game/net/vPacket.h"

namespace net_test {

// The bytes a packet writes.
inline std::vector<char> bytesOf(vPacket& p) {
    std::vector<char> out(static_cast<size_t>(p.getSize()));
    const int n = p.write(out.data(), static_cast<long>(out.size()), 0);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// A packet read back from bytes as a receiver of that version on that connection.
inline std::unique_ptr<vPacket> reread(const std::vector<char>& bytes, uint32_t version = 5, uint32_t connection = 0) {
    size_t used = 0;
    return std::unique_ptr<vPacket>(readFramedPacket(bytes.data(), bytes.size(), version, connection, used));
}

class RecordingNetMgr : public vNetworkMgr {
public:
    RecordingNetMgr() : vNetworkMgr(nullptr, nullptr) {}
    struct Sent {
        unsigned long connection;
        int type;
        std::vector<char> bytes;
    };

    ConnectionType getConnectionType() override { return m_type; }
    int txPacket(vPacket* packet, unsigned long connection, PacketTxExc) override {
        m_sent.push_back({connection, packet->getType(), bytesOf(*packet)});
        return 0;
    }
    vPacket* popPacket(PacketType type) override {
        auto& q = m_queues[type];
        if (q.empty()) return nullptr;
        vPacket* p = q.front().release();
        q.pop_front();
        return p;
    }
    void serverBootClient(unsigned long c) override { m_booted.push_back(c); }
    void serverAcceptClient(unsigned long c, long kind, unsigned char) override { m_accepted.push_back({c, kind}); }
    void serverDenyClient(unsigned long c, long reason) override { m_denied.push_back({c, reason}); }

    // Queues what the packet's bytes read back as, as if it had arrived on that connection.
    void deliver(vPacket& packet, uint32_t connection, uint32_t version = 5) {
        auto p = reread(bytesOf(packet), version, connection);
        if (p) m_queues[p->getType()].push_back(std::move(p));
    }
    std::vector<Sent> sentOfType(int type) const {
        std::vector<Sent> out;
        for (const Sent& s : m_sent)
            if (s.type == type) out.push_back(s);
        return out;
    }

    ConnectionType m_type = ConnectionTypeWiFi;
    std::vector<Sent> m_sent;
    std::vector<unsigned long> m_booted;
    std::vector<std::pair<unsigned long, long>> m_accepted, m_denied;
    std::map<int, std::deque<std::unique_ptr<vPacket>>> m_queues;
};

}  // namespace net_test
