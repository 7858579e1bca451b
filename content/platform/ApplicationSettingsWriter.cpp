// The game application's own settings file of the content pack. The application reads it at start as the platform
// reads its settings: [default] applies everywhere, [platform: names] to the named operating systems (this
// program reports "QNX"), [device: names] to the named devices ("Tablet"). The game has no setting of its own
// there yet, so the sections are empty; a missing or damaged file is named in the log.

#include "content/ContentWriter.h"

namespace {

constexpr const char kApplicationSettings[] =
    "; Settings of the game application. Keys are property names (case does not matter); device sections\n"
    "; override platform sections, which override the defaults.\n"
    "[default]\n"
    "\n"
    "[platform: qnx]\n"
    "\n"
    "[device: tablet]\n";

bool WriteApplicationSettings(const Quorvane::Content::Output& out) {
    return out.WriteText("GameApplication.ini", kApplicationSettings);
}

}  // namespace

QV_CONTENT_WRITER("application-settings", WriteApplicationSettings);
