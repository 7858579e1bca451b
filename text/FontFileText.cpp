/*
 * Cuts font file records at the colon and turns their values into numbers, family names and style
 * codes. KeyIs and Contains both rest on KeyBeginsWith, so one case folding, ASCII letters only,
 * serves every comparison. The key and value are views into the caller's record and live no longer
 * than its text.
 */
#include "text/FontFileText.h"

#include "runtime/stdc/EncodingConvert.h"
#include "runtime/stdc/NumberText.h"

namespace Qel::Text::FontFileText {

namespace {
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}
}  // namespace

bool SplitRecord(std::string_view record, std::string_view& key, std::string_view& value) {
    const size_t colon = record.find(':');
    // A record without a colon leaves key and value as the caller had them.
    if (colon == std::string_view::npos) return false;
    key = record.substr(0, colon);
    size_t start = colon + 1;
    while (start < record.size() && (record[start] == ' ' || record[start] == '\t')) ++start;
    value = record.substr(start);
    return true;
}

bool KeyBeginsWith(std::string_view key, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= key.size() || Lower(key[i]) != Lower(prefix[i])) return false;
    return true;
}

bool KeyIs(std::string_view key, const char* name) {
    size_t n = 0;
    while (name[n]) ++n;
    // With equal lengths, the prefix test becomes a test of the whole key.
    return key.size() == n && KeyBeginsWith(key, name);
}

bool Contains(std::string_view text, const char* pattern) {
    size_t n = 0;
    while (pattern[n]) ++n;
    if (n == 0) return true;
    // Written as a sum because text.size() - n would wrap round for a text shorter than the
    // pattern.
    for (size_t i = 0; i + n <= text.size(); ++i)
        if (KeyBeginsWith(text.substr(i, n), pattern)) return true;
    return false;
}

double Number(std::string_view value) {
    char buffer[64];
    size_t n = value.size() < sizeof(buffer) - 1 ? value.size() : sizeof(buffer) - 1;
    for (size_t i = 0; i < n; ++i) buffer[i] = value[i];
    buffer[n] = 0;
    return StdC::Atof(buffer);
}

void SetFamily(char16_t* family, std::string_view value) {
    char16_t wide[kFamilyNameCapacity];
    wide[0] = 0;
    StdC::Strlcpy(wide, value.data(), kFamilyNameCapacity, uint32_t(value.size()));
    CopyFamilyName(family, wide);
}

int32_t StyleCode(std::string_view value) {
    // Italic is tested first, so a value naming both styles gives 2.
    if (Contains(value, "italic")) return 2;
    if (Contains(value, "oblique")) return 1;
    return 0;
}

}  // namespace Qel::Text::FontFileText
