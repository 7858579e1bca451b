// The default platform settings file of the content pack. The platform reads it after its built-in defaults and
// the values it takes from the operating system: [default] applies everywhere, [platform: names] to the named
// operating systems (this program reports "QNX"), [device: names] to the named devices ("Tablet"); device
// values win over platform values, which win over default values.

#include <string>

#include "content/ContentWriter.h"
#include "content/legal/LegalPagesWriter.h"

namespace {

constexpr const char kPlatformSettings[] =
    "; Platform settings. Keys are property names (case does not matter); later sections of one kind override\n"
    "; earlier ones in name order, and device sections override platform sections, which override defaults.\n"
    "[default]\n"
    "sys.dev.model=Desktop\n";

constexpr const char kPlatformSections[] =
    "\n"
    "[platform: qnx]\n"
    "\n"
    "[device: tablet]\n";

bool WritePlatformSettings(const Quorvane::Content::Output& out) {
    // The legal pages' addresses apply everywhere: they go with the defaults.
    const std::string text =
        std::string(kPlatformSettings) + Quorvane::Content::Legal::legalSettings(out.Root()) + kPlatformSections;
    return out.WriteText("QelmCore.ini", text);
}

}  // namespace

QV_CONTENT_WRITER("platform-settings", WritePlatformSettings);
