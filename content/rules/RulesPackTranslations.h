#pragma once
// The default rules pack's texts in the other languages of the catalogue.

#include <string>

namespace Quorvane::Content::Rules {

// Language columns in catalogue order after English: 0 French, 1 German, 2 Spanish, 3 Italian, 4 Japanese,
// 5 Korean, 6 Chinese. Answers null for a text without a translation (the street names are proper names and
// stay as they are).
// Long names carry soft hyphens (U+00AD) where the board's lettering may break them: kept only with keepBreaks.
const char* translateRulesText(const std::string& english, int column, bool keepBreaks = false);

}  // namespace Quorvane::Content::Rules
