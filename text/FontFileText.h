// What the bitmap and polygon font files share: records of a key, a colon and a value; keys compared without
// regard to letter case; map values holding a leading token and then entries separated by commas, where a record
// ending in a comma continues the list in the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/Font.h"

namespace Qel::Text::FontFileText {

// Key: everything before the first ':' (untrimmed). Value: after it and any spaces and tabs, to the end.
bool SplitRecord(std::string_view record, std::string_view& key, std::string_view& value);
bool KeyIs(std::string_view key, const char* name);
bool KeyBeginsWith(std::string_view key, const char* prefix);
bool Contains(std::string_view text, const char* pattern);  // without regard to case

// The value as a NUL-terminated number text for Atof (at most 63 characters).
double Number(std::string_view value);
// Family names: UTF-8 to 16-bit, at most kMaxFamilyNameSize units.
void SetFamily(char16_t* family, std::string_view value);
// "italic" gives 2, "oblique" 1, else 0.
int32_t StyleCode(std::string_view value);

// Walks the entries of one record of a map. Each entry (the text up to the next ',') goes to the function as a
// NUL-terminated text; returns true when the record ends in ',' and the list goes on in the next record.
template <typename F>
bool ForEachEntry(std::string_view list, F&& entry) {
    char buffer[512];
    size_t pos = 0;
    while (pos < list.size()) {
        const size_t comma = list.find(',', pos);
        const size_t end = comma == std::string_view::npos ? list.size() : comma;
        size_t n = end - pos;
        if (n > sizeof(buffer) - 1) n = sizeof(buffer) - 1;
        for (size_t i = 0; i < n; ++i) buffer[i] = list[pos + i];
        buffer[n] = 0;
        entry(static_cast<const char*>(buffer));
        if (comma == std::string_view::npos) return false;
        pos = comma + 1;
    }
    return !list.empty() && list.back() == ',';
}

// The entries of a map value: the value's first space-separated token is skipped. False (nothing read) when
// the value holds no space; otherwise whether the list goes on in the next record.
template <typename F>
bool ForEachMapEntry(std::string_view value, F&& entry) {
    const size_t space = value.find(' ');
    if (space == std::string_view::npos) return false;
    return ForEachEntry(value.substr(space + 1), entry);
}

}  // namespace Qel::Text::FontFileText
