/*
 * Resolves the content folder once and keeps it, and passes page addresses to the application's
 * browser launcher.
 */
#include "app/PlatformPages.h"

#include <climits>
#include <cstdlib>

#include "app/GameApplication.h"
#include "platform/launchers/Launchers.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dString.h"

namespace Qel {
namespace QuorvaneZerirad {

const char* PlatformPages::contentFolder() {
    if (!m_folder.empty()) return m_folder.c_str();
    Kestrin::dString* path = Kestrin::dBundle::mainBundle()->resourcePath();
    const char* text = path ? path->cStringUsingEncoding(0) : nullptr;
    char absolute[PATH_MAX];
    // A failed lookup leaves m_folder empty, so the next call tries again.
    if (!text || !realpath(text, absolute)) return nullptr;
    m_folder = absolute;
    // realpath gives no trailing slash except for the root: "/data/res" becomes "/data/res/",
    // while "/" stays as it is.
    if (m_folder.back() != '/') m_folder += '/';
    return m_folder.c_str();
}

int PlatformPages::openBrowser(const char* uri) {
    GameApplication* app = GameApplication::GetInstance();
    Vimble::IWebBrowserLauncher* browser = app ? app->GetBrowser() : nullptr;
    return browser ? browser->Launch(uri) : 1;
}

}  // namespace QuorvaneZerirad
}  // namespace Qel
