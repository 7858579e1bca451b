// The default platform settings file of the content pack. The platform reads it after its built-in defaults and
// the values it takes from the operating system: [default] applies everywhere, [platform: names] to the named
// operating systems (this program reports "QNX"), [device: names] to the named devices ("Tablet"); device
// values win over platform values, which win over default values.

#include <string>

#include "content/ContentWriter.h"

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
    return out.WriteText("QelmCore.ini", std::string(kPlatformSettings) + kPlatformSections);
}

}  // namespace

QV_CONTENT_WRITER("platform-settings", WritePlatformSettings);
