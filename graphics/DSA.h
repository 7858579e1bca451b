// The direct-screen-access context: stateless, and it answers no interface name.
#pragma once

#include "graphics/common/IGraphicsContext.h"

namespace Qel {
namespace Graphics {

class DSA : public IGraphicsContext, public IDirectScreenAccessImpl, public IDirectScreenAccess {
public:
    DSA() = default;
    ~DSA() override {}

    // No interface of its own, not even its own names.
    void* GetGraphicsInterface(const char*) override { return nullptr; }
    void PrintState() override {}  // Stateless: nothing to print.
};

}  // namespace Graphics
}  // namespace Qel
