#pragma once
// Finds hosts of a rule set on the local network. The platform's service discovery is empty here: a browser
// starts, finds nothing and never calls back.

#include <cstdint>

using NetBrowserCallback = void (*)(void* context, unsigned long, unsigned long, bool);

class NetBrowser {
public:
    static constexpr int kMaxServices = 10;

    explicit NetBrowser(unsigned long ruleSetId) : m_ruleSetId(static_cast<uint32_t>(ruleSetId)) {}
    bool init() { return true; }
    // The found service at index, or 0.
    uint32_t getServiceName(long index) const {
        return (index >= 0 && index < m_count && index < kMaxServices) ? m_services[index] : 0;
    }
    void setCallBackFunction(NetBrowserCallback callback, void* context) {
        m_callback = callback;
        m_context = context;
    }
    static void browserClientCallBack(void*, unsigned, void*, int, void*) {}
    unsigned long getRuleSetId() const { return m_ruleSetId; }

private:
    [[maybe_unused]] intptr_t m_handle = 0;  // the platform browser: none without a transport
    uint32_t m_services[kMaxServices] = {};
    int32_t m_count = 0;
    uint32_t m_ruleSetId;
    NetBrowserCallback m_callback = nullptr;
    void* m_context = nullptr;
};
