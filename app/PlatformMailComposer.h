#pragma once
// The screens' e-mail composer (screens/IMailComposer.h) over the platform's e-mail launcher of the running
// application; without an application or launcher the calls do nothing and Launch answers 0.
//
// Main thread only.

#include "screens/IMailComposer.h"

namespace Qel {
namespace QuorvaneZerirad {

class PlatformMailComposer final : public IMailComposer {
public:
    void SetTo(const char* address, bool encode) override;
    void SetSubject(const char* value, bool encode) override;
    void SetBody(const char* value, bool encode) override;
    int Launch() override;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
