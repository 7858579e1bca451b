// catalogue-dump: scans the content trees of a resource folder with the content catalogue and prints, per kind,
// the number of items and their ids (environments in discovery order, the others ascending). Files the scan
// refused are named on standard error, as is a folder with no content at all; the exit status is then 1.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/PxFileManager.h"
#include "services/content/ContentManager.h"
#include "tools/common/StandardErrorLog.h"

namespace {

// Turns one folder argument into a listing on standard output, keeping usage, errors and the
// libraries' log on standard error. The folder is checked first, then registered with the file
// manager, and only then is the content manager created and its maps computed. Each kind's records
// are then fetched into a vector sized from the manager's count and printed by one shared
// template. Exit status 2 means a bad command line, 1 a folder or content problem, 0 a listing
// with content and no refusals.
constexpr const char* kName = "catalogue-dump";

void usage(FILE* to) {
    std::fprintf(to,
                 "usage: %s RESOURCE_FOLDER\n"
                 "  scans RESOURCE_FOLDER/content_full_zerirad and RESOURCE_FOLDER/content and prints one line per\n"
                 "  kind: set, token, environment, rules, ui, each with the count and the ids in hexadecimal.\n"
                 "  Exits 1 when a content file was refused, nothing was found or the folder cannot be read.\n",
                 kName);
}

// Works for each record type that has an m_id printable as %08X. Two sets with ids 0x1F and 0xA00
// give "set 2 0000001F 00000A00"; an empty vector still gives its line, "set 0".
template <typename Record>
void printKind(const char* kind, const std::vector<Record*>& records) {
    std::printf("%s %zu", kind, records.size());
    for (const Record* r : records) std::printf(" %08X", r->m_id);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before any engine call, so that no log line can end up among the results.
    tools::SendLogToStandardError();
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help")) {
            usage(stdout);
            return 0;
        }
        // A second folder lands here as well as an option. A folder whose name starts with a dash
        // has to be passed as ./-name.
        if (argv[i][0] == '-' || !folder.empty()) {
            std::fprintf(stderr, "%s: unknown option %s: takes one resource folder\n", kName, argv[i]);
            usage(stderr);
            return 2;
        }
        folder = argv[i];
    }
    if (folder.empty()) {
        std::fprintf(stderr, "%s: missing resource folder\n", kName);
        usage(stderr);
        return 2;
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat info;
    const int status = stat(folder.c_str(), &info);
    if (status != 0 || !S_ISDIR(info.st_mode)) {
        // errno means something only after stat failed; when the path exists but is no folder,
        // ENOTDIR supplies the text.
        std::fprintf(stderr, "%s: %s: %s\n", kName, folder.c_str(), std::strerror(status != 0 ? errno : ENOTDIR));
        return 1;
    }

    pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation, folder.c_str());
    ContentManager* content = ContentManager::instantiate(folder.c_str(), folder.c_str());
    content->recomputeMaps();

    using CM = ContentManager;
    // The getters below receive a bare pointer and no length, so each vector must already have the
    // size the manager reports, with no rescan between counting and filling.
    std::vector<CM::Content_Set*> sets(content->getNumberOfContentForType(CM::DLC_SET));
    std::vector<CM::Content_Token*> tokens(content->getNumberOfContentForType(CM::DLC_TOKEN));
    std::vector<CM::Content_Environment*> environments(content->getNumberOfContentForType(CM::DLC_ENVIRONMENT));
    std::vector<CM::Content_Rules*> rules(content->getNumberOfContentForType(CM::DLC_RULES));
    std::vector<CM::Content_UI*> uiPacks(content->getNumberOfContentForType(CM::DLC_UI));
    content->getSets(sets.data());
    content->getTokens(tokens.data());
    content->getEnvironments(environments.data());
    content->getRuleSets(rules.data());
    content->getUIPacks(uiPacks.data());
    printKind("set", sets);
    printKind("token", tokens);
    printKind("environment", environments);
    printKind("rules", rules);
    printKind("ui", uiPacks);
    // Read before destroy(), since the list is reached through the manager.
    const bool refused = !content->getRefusedFiles().empty();
    const bool nothing = sets.empty() && tokens.empty() && environments.empty() && rules.empty() && uiPacks.empty();
    // With refused files the folder was not simply empty, so this message is left out though the
    // status is still 1.
    if (nothing && !refused)
        std::fprintf(stderr, "%s: %s: no content found (in content_full_zerirad/ or content/)\n", kName,
                     folder.c_str());
    ContentManager::destroy();
    pellix::PxFileManager::shutdown();
    return refused || nothing ? 1 : 0;
}
