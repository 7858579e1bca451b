#pragma once
// The UI string tables of the default content (Quorvane/strings/strings_<locale>.dat): the screen manager's dialog
// texts in the nine languages.

#include <cstdint>
#include <string>
#include <vector>

#include "content/rules/RulesPackContent.h"

namespace Quorvane::Content::Strings {

using ContentFile = Rules::ContentFile;

// The printf conversions of a text in order ("%i%s"; "%%" is none): every translation must keep them.
std::string conversionsOf(const char* text);
// The ids every table holds, in table order.
std::vector<uint32_t> uiStringIds();
// One table per language, English (US) first.
bool uiStringTables(std::vector<ContentFile>& out);
// The text of an id in one language's table ("enUS" to "zhCN"), UTF-8; null for an id or locale it lacks.
const char* uiText(uint32_t id, const std::string& locale);

}  // namespace Quorvane::Content::Strings
