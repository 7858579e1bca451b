// The application's lifecycle as modules and the system see it.
#pragma once

#include <cstdint>

namespace Qel {
namespace Vimble {

class ILifeCycle {
public:
    enum State : int32_t {
        kStateInitialization = 0,
        kStateExited = 1,
        kStateExiting = 2,
        kStatePaused = 3,
        kStateRunningInBackground = 4,
        kStateRunningInForeground = 5,
        kStateStarted = 6,
    };

    virtual State GetState() const = 0;
    virtual ~ILifeCycle() {}
};

}  // namespace Vimble
}  // namespace Qel
