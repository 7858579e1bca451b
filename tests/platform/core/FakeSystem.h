// A stand-in for the system object: a message server, an optional lifecycle and module manager, and a plain
// property table, so modules can be tested without the whole start-up.
#pragma once

#include <cstdlib>
#include <map>
#include <string>

#include "TestAllocator.h"
#include "platform/core/ILifeCycle.h"
#include "platform/core/ISystem.h"
#include "platform/core/MessagingServer.h"

namespace QvTest {

class FakeSystem : public Qel::Vimble::ISystem {
public:
    FakeSystem() : server(&allocator) {}
    ~FakeSystem() override { server.Shutdown(); }

    int GetLaunchOptions() const override { return 0; }
    uint64_t GetTimeNanoseconds() const override { return nanoseconds; }
    bool HasProperty(const char* name) const override { return properties.count(name) != 0; }
    const char* GetPropertyAsString(const char* name) const override {
        auto found = properties.find(name);
        return found == properties.end() ? "" : found->second.c_str();
    }
    int GetPropertyAsInt(const char* name) const override { return atoi(GetPropertyAsString(name)); }
    bool GetPropertyAsBool(const char* name) const override {
        std::string value = GetPropertyAsString(name);
        return value == "true" || atoi(value.c_str()) != 0;
    }
    Qel::Vimble::ILifeCycle* GetLifeCycle() const override { return lifeCycle; }
    Qel::Vimble::IModuleManager* GetModuleManager() override { return moduleManager; }
    Qel::Messaging::Server* GetMessageDispatcher() override { return &server; }
    Qel::Allocator::ICoreAllocator* GetMemoryAllocator() override { return &allocator; }
    void* GetJavaVM() const override { return nullptr; }
    int GetJniVersion() const override { return 0; }
    void Exit(int code) override { exitCode = code; }
    bool IsKeepAwakeEnabled() const override { return false; }
    void SetKeepAwakeEnabled(bool) override {}
    unsigned GetFpsLimit() override { return 62; }
    void SetFpsLimit(unsigned) override {}
    const char* GetProcessorArchitecture() const override { return "x86_64"; }
    bool IsHardwareFloatingPointSupported() const override { return true; }

    CountingAllocator allocator;
    Qel::Messaging::Server server;
    Qel::Vimble::ILifeCycle* lifeCycle = nullptr;
    Qel::Vimble::IModuleManager* moduleManager = nullptr;
    std::map<std::string, std::string> properties;
    uint64_t nanoseconds = 0;
    int exitCode = -1;
};

// A lifecycle that stands in one state.
class FixedLifeCycle : public Qel::Vimble::ILifeCycle {
public:
    State GetState() const override { return state; }
    State state = kStateRunningInForeground;
};

}  // namespace QvTest
