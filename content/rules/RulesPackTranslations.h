#pragma once
// The default rules pack's texts in the other languages of the catalogue.

#include <string>

namespace Quorvane::Content::Rules {

// Language columns in catalogue order after English: 0 French, 1 German, 2 Spanish, 3 Italian, 4 Japanese,
// 5 Korean, 6 Chinese. Answers null for a text without a translation (the street names are proper names and
// stay as they are).
const char* translateRulesText(const std::string& english, int column);

}  // namespace Quorvane::Content::Rules
