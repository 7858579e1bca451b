// Line-based style definitions: a simpler reader than the style sheets, working line by line on NUL-terminated
// 8-bit text with plain string functions.
//
//   // comments and empty lines are skipped; lines starting with @ go to a handler
//   title (2a) : body {
//   font-family: "Three Word Family", Sans; font-size: 14
//   color: #112233
//   }
//
// A header is a name with an optional hexadecimal id in parentheses, optionally a colon and a parent written the
// same way, then `{` (the rest of that line is dropped). A definition ends at a line that starts with `}`. Keys and
// keyword values are compared exactly; anything not understood changes nothing, and nothing is reported.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/TextStyle.h"

namespace Qel::Text {

// The line, name, key and value buffers of the reader, and a name slot of the array form.
constexpr uint32_t kStyleTextBufferSize = 256;
constexpr uint32_t kStyleTextNameSlotSize = 32;

// Copies the style under the id into the out record; the result is not used by the reader.
using StyleLookupFunction = bool (*)(uint32_t id, TextStyle& style, void* context);
// Receives the text after the `@` of a directive line.
using StyleDirectiveFunction = void (*)(const char* text, void* context);

// The lookup context of the array form: the styles read so far come before the manager's.
struct StyleCallbackContext {
    const StyleManager* mpStyleManager;
    const uint32_t* mpIds;
    const TextStyle* mpStyles;
    uint32_t mCount;
};

// Reads the next definition and moves the text pointer past the lines read. True when a definition was
// completed, with name (kStyleTextBufferSize characters), id and style set; false at the end of the text.
bool ParseStyleText(const char*& text, char* name, uint32_t& id, TextStyle& style, StyleLookupFunction lookup,
                    void* lookupContext, StyleDirectiveFunction directive, void* directiveContext);

// Reads definitions into the arrays, each able to name an earlier one as its parent; returns the number stored.
// Definitions beyond the capacity are read and dropped. Names are cut to fit their 32-character slots; names may
// be null.
uint32_t ParseStyleText(const char* text, char (*names)[kStyleTextNameSlotSize], uint32_t* ids, TextStyle* styles,
                        uint32_t capacity, const StyleManager* manager);

// The lookup of the array form; context is a StyleCallbackContext.
bool GetStyleCallback(uint32_t id, TextStyle& style, void* context);

namespace Parse {

// The first of the count ids that matches wins, then the manager.
bool GetStyle(uint32_t id, const uint32_t* ids, const TextStyle* styles, uint32_t count, const StyleManager* manager,
              TextStyle& style);
// The next line without its line end (at most 255 characters kept), stepping over the whole run of line ends
// after it. True when the line is not empty or text remains.
bool GetTextLine(const char*& text, char* line);
// False for an empty line and for a comment line.
bool IsUsableLine(const char* line);
// In place; true when something is left.
bool StripSpace(char* text);
bool StripQuotes(char* text);
// The next "name: value;" of the text, both stripped; false when no `:` is left.
bool GetProperty(const char*& text, char* name, char* value);
// "name", "name(hex id)" or "(hex id)". A name alone gets the id of its hash, an id alone the name "0x%08x".
bool GetNameAndId(const char* text, char* name, uint32_t& id);
// At most n characters, each byte widened as it is; the rest of the n units are 0 once the source has ended.
char16_t* Strncpy8ToChar(char16_t* dest, const char* source, size_t n);

}  // namespace Parse

}  // namespace Qel::Text
