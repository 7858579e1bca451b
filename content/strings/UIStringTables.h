#pragma once
// The UI string tables of the default content (Quorvane/strings/strings_<locale>.dat): the screen manager's dialog
// texts in the nine languages.

#include <cstdint>
#include <vector>

#include "content/rules/RulesPackContent.h"

namespace Quorvane::Content::Strings {

using ContentFile = Rules::ContentFile;

// The ids every table holds, in table order.
std::vector<uint32_t> uiStringIds();
// One table per language, English (US) first.
bool uiStringTables(std::vector<ContentFile>& out);

}  // namespace Quorvane::Content::Strings
