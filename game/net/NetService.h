#pragma once
// Publishes this device as a host of a rule set on the local network. Publishing is empty here.

#include <cstdint>

class NetService {
public:
    static constexpr int kNameUnits = 12;

    // Copies at most 11 units of the name and a terminator; no name leaves the field empty.
    NetService(const char16_t* name, unsigned long ruleSetId);
    ~NetService() { stopService(); }
    NetService(const NetService&) = delete;
    NetService& operator=(const NetService&) = delete;

    bool init(long) { return startService(); }
    bool startService() { return true; }
    void stopService() {}
    static void serviceCallBack(void*, int, void*) {}
    const char16_t* getName() const { return m_name; }
    unsigned long getRuleSetId() const { return m_ruleSetId; }

private:
    [[maybe_unused]] intptr_t m_handles[4] = {};  // the platform service: none without a transport
    char16_t m_name[kNameUnits] = {};
    uint32_t m_ruleSetId;
};
