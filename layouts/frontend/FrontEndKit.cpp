#include "layouts/frontend/FrontEndKit.h"

#include "app/hooks/ApplicationHooks.h"
#include "engine/core/PxDeviceInfo.h"

namespace Layouts::FrontEnd {

Sides ReadDisplaySides() {
    const unsigned W = unsigned(Qel::QuorvaneZerirad::GameApplicationGetWidth());
    const unsigned H = unsigned(Qel::QuorvaneZerirad::GameApplicationGetHeight());
    return W < H ? Sides{W, H} : Sides{H, W};
}

SignedSides ReadScreenSides() {
    const int w = pellix::PxDeviceInfo::getScreenWidth();
    const int h = pellix::PxDeviceInfo::getScreenHeight();
    return h > w ? SignedSides{w, h} : SignedSides{h, w};
}

}  // namespace Layouts::FrontEnd
