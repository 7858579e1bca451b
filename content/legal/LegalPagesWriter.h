#pragma once
// The legal pages of the default pack and the platform settings that name them.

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
// The page's file below the pack's root.
std::string pagePath(const std::string& page, const std::string& language);
// The settings lines for a pack written below root, in the settings file's "name=value" form.
std::string legalSettings(const std::string& root);
bool writeLegalPages(const Output& out);

}  // namespace Quorvane::Content::Legal
