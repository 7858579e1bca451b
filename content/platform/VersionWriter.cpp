// The application's version text ("version.txt" beside the other resources), which the about page shows.

#include <string>

#include "content/ContentWriter.h"

namespace {

bool WriteVersionText(const Quorvane::Content::Output& out) {
    return out.WriteText("Quorvane/version.txt", std::string(QV_PROJECT_VERSION));
}

}  // namespace

QV_CONTENT_WRITER("version", WriteVersionText);
