// The system object of the tablet platform: the portable system plus the channel to the navigator, through
// which window-state changes, exit, low memory and orientation requests arrive and through which the program
// asks for an orientation and launches URIs.
#pragma once

#include <string>

#include "compat/pps/Pps.h"
#include "platform/core/System.h"

namespace Qel {
namespace Vimble {

// What the display module tells the navigator channel about its shared Screen context. Until the display
// module sets them, no context exists: every window-state change applies to this process.
struct ScreenContextHooks {
    int (*getSharedRefCount)() = nullptr;             // DisplayQnx::GetSharedRefCount
    const char* (*getUniqueScreenGroup)() = nullptr;  // DisplayQnx::GetUniqueScreenGroup
    void (*destroyScreenContext)() = nullptr;         // DisplayQnx::DestroyQnxScreenContext
};
ScreenContextHooks& GetScreenContextHooks();

// Whether the accelerometer device exists (AccelerometerQnx::IsSupported once that module is in).
using AccelerometerSupportQuery = bool (*)();
void SetAccelerometerSupportQuery(AccelerometerSupportQuery query);

class SystemQnx : public System {
public:
    static constexpr const char* kPpsNavigatorPath = "/pps/services/navigator/control";
    static constexpr const char* kPpsLocalePath = "/pps/services/confstr/_CS_LOCALE";
    static constexpr const char* kManifestPath = "app/META-INF/MANIFEST.MF";
    static constexpr size_t kPpsBufferSize = 1024;
    static constexpr size_t kReplyCapacity = 512;

    enum MainWindowState { kWindowFullScreen = 0, kWindowInvisible = 1, kWindowThumbnail = 2 };

    SystemQnx();
    ~SystemQnx() override;

    bool Init() override;
    bool Shutdown() override;
    int LaunchUri(const char* uri) override;
    void InitOsProperties() override;

    int GetMainWindowState() const { return mMainWindowState; }
    std::string GetLocale();
    std::string GetApplicationVersion();
    void SetNavigatorOrientation(int degrees);
    void SetNavigatorInitialized();
    void WaitNavigatorPpsEvent();
    void ProcessNavigatorPpsEvents();

    // The version text of a manifest's bytes: after "Application-Version: " up to the next line feed, with
    // blanks and tabs trimmed.
    static std::string ParseApplicationVersion(const char* text, size_t length);

private:
    bool WindowStateApplies(const char* data, size_t wordLength) const;
    bool WriteNavigator(const char* text, size_t length);

    int mMainWindowState = kWindowFullScreen;
    int mNavigatorFd = -1;
    pps_encoder_t mPpsEncoder;
    pps_decoder_t mPpsDecoder;
    char mPpsBuffer[kPpsBufferSize];
    int mNavigatorOrientation = 0;
    bool mNavigatorInitialized = false;
};

}  // namespace Vimble
}  // namespace Qel
