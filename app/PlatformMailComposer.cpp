/*
 * Each call looks the launcher up afresh and forwards to it, so nothing is cached here and a
 * message's fields live in the launcher, not in this object.
 */
#include "app/PlatformMailComposer.h"

#include "app/GameApplication.h"
#include "platform/launchers/Launchers.h"

namespace Qel {
namespace QuorvaneZerirad {

namespace {

// Null while no application is running or it has no launcher, which is why each caller tests the
// result before using it.
Vimble::IEmailLauncher* Launcher() {
    GameApplication* app = GameApplication::GetInstance();
    return app ? app->GetEmailLauncher() : nullptr;
}

}  // namespace

void PlatformMailComposer::SetTo(const char* address, bool encode) {
    if (auto* launcher = Launcher()) launcher->SetTo(address, encode);
}

void PlatformMailComposer::SetSubject(const char* value, bool encode) {
    if (auto* launcher = Launcher()) launcher->SetSubject(value, encode);
}

void PlatformMailComposer::SetBody(const char* value, bool encode) {
    if (auto* launcher = Launcher()) launcher->SetBody(value, encode);
}

int PlatformMailComposer::Launch() {
    auto* launcher = Launcher();
    return launcher ? launcher->Launch() : 0;
}

}  // namespace QuorvaneZerirad
}  // namespace Qel
