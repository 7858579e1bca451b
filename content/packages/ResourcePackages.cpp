// The content tool's writer of the two resource packages, r03.sca and r04.sca, at the top of the resources
// folder. The game asks for them before it has any search location, so it reads the same files loose; the
// packages hold the rules pack's string tables under the names the loose files have: r03 the tables and their
// preload copies, r04 the help texts.

#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/packages/PackageWriter.h"
#include "content/rules/RulesPackContent.h"

namespace Quorvane::Content::Packages {

namespace {

bool writeResourcePackages(const Output& out) {
    std::vector<Rules::ContentFile> tables;
    if (!Rules::defaultRulesStringTables(tables)) return false;
    std::vector<PackageEntry> r03, r04;
    for (const Rules::ContentFile& table : tables) {
        const bool help = table.path.find("/strings/help/") != std::string::npos;
        (help ? r04 : r03).push_back({table.path, table.bytes, true});
    }
    std::vector<uint8_t> bytes;
    const PackageOptions options;  // version 2 with its CRC
    if (!writePackage(r03, options, bytes) || !out.WriteFile("r03.sca", bytes)) return false;
    return writePackage(r04, options, bytes) && out.WriteFile("r04.sca", bytes);
}

}  // namespace

QV_CONTENT_WRITER("packages", writeResourcePackages);

}  // namespace Quorvane::Content::Packages
