#pragma once
// The transport behind network play: sets up a host or a client, sends packets and queues received ones by
// type until the controller and the networked game take them.

#include <cstdint>

#include "game/net/vPacket.h"

enum ConnectionType : int32_t {
    ConnectionTypeWiFi = 0,
    ConnectionTypeBluetooth = 1,
};

// The third argument of txPacket; callers pass 0 or 2.
enum PacketTxExc : int32_t {
    PacketTxNone = 0,
    PacketTxTo = 2,
};

enum NetworkError : int32_t {
    NetErrorNone = 0,
    NetErrorUnavailable = 12,
};

class INetMgr {
public:
    // The two time-out timers every manager keeps, in float seconds (-1: stopped). A manager's update advances
    // them; a timer that ran out stays at exactly 0 until it is started or stopped again.
    enum TimeOutFlag : int32_t {
        TimeOutWaitHost = 0,    // a client waiting for its host's answer
        TimeOutWaitClient = 1,  // a host waiting for a client it accepted
    };

    virtual ~INetMgr() = default;
    virtual ConnectionType getConnectionType() = 0;
    // 0 when sent. The packet stays the caller's.
    virtual int txPacket(vPacket* packet, unsigned long connection, PacketTxExc exclusion) = 0;
    // The next received packet of the type, now the caller's; null when none.
    virtual vPacket* popPacket(PacketType type) = 0;
    virtual int killClient() = 0;
    virtual int killServer() = 0;

    void startTimeoutTimer(float seconds, TimeOutFlag flag) { m_timers[flag & 1] = seconds; }
    void stopTimeoutTimer(TimeOutFlag flag) { m_timers[flag & 1] = -1.0f; }
    bool timeoutOccurred(TimeOutFlag flag) const { return m_timers[flag & 1] == 0.0f; }
    bool timeoutTimerRunning(TimeOutFlag flag) const { return m_timers[flag & 1] > 0.0f; }
    float getTimer(TimeOutFlag flag) const { return m_timers[flag & 1]; }

protected:
    float m_timers[2] = {-1.0f, -1.0f};
};
