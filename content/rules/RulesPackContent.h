#pragma once
// The default rules pack's files that other writers of the content tool pack again.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Quorvane::Content::Rules {

struct ContentFile {
    std::string path;  // relative to the resources folder
    std::vector<uint8_t> bytes;
};

// The default rules pack's string tables: for each language its table ("strings/"), the same table again for
// preloading ("strings/preload/") and its help texts ("strings/help/").
bool defaultRulesStringTables(std::vector<ContentFile>& out);
// The texts of the string table of one language ("enUS" to "zhCN") by id, as its table holds them (UTF-8);
// empty for a locale the pack has no table for. With keepBreaks the names keep the soft hyphens that mark where
// the board's lettering may break them (the table has none).
std::vector<std::pair<uint32_t, std::string>> defaultRulesStrings(const std::string& locale, bool keepBreaks = false);

}  // namespace Quorvane::Content::Rules
