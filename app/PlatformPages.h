#pragma once
// The controller's platform services (GameController::PlatformServices) over the running application: the
// folder the content is read from, as an absolute path, and the platform's web browser launcher. Without an
// application or a launcher no browser opens and openBrowser answers non-zero.
//
// Main thread only.

#include <string>

#include "game/controller/GameController.h"

namespace Qel {
namespace QuorvaneZerirad {

class PlatformPages final : public GameController::PlatformServices {
public:
    const char* contentFolder() override;
    int openBrowser(const char* uri) override;

private:
    std::string m_folder;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
