// The direct-screen-access context: stateless, and it answers no interface name.
#pragma once

#include "graphics/common/IGraphicsContext.h"

namespace Qel {
namespace Graphics {

class DSA : public IGraphicsContext, public IDirectScreenAccessImpl, public IDirectScreenAccess {
public:
    DSA() = default;
    ~DSA() override {}

    void* GetGraphicsInterface(const char*) override { return nullptr; }
    void PrintState() override {}
};

}  // namespace Graphics
}  // namespace Qel
