#pragma once
// The legal pages of the default pack.

#include <string>
#include <vector>

namespace Quorvane::Content {
class Output;
}

namespace Quorvane::Content::Legal {

// "licence", "privacy", "terms".
const std::vector<std::string>& pageNames();
// The languages with pages of their own; both English codes share "en".
const std::vector<std::string>& languageNames();
// The page's file below the output's root: the game's content folder (Quorvane/) holds it as legal/<page>_<lang>.html.
std::string pagePath(const std::string& page, const std::string& language);
bool writeLegalPages(const Output& out);

}  // namespace Quorvane::Content::Legal
