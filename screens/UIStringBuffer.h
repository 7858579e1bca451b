#pragma once
// The screens' UTF-16 to UTF-8 conversion into a fixed scratch buffer (the screen manager's and the screen
// base's): the buffer is cleared, then at most maxUnits units are encoded as the engine encodes them (one to
// three bytes a unit, U+FFFF dropped), stopping before the first unit whose bytes would not fit with the
// terminator, so nothing is written past the buffer and no character is cut in two.

#include <cstddef>

namespace ScreenText {

// Answers the number of units converted; the buffer holds a terminated UTF-8 text (empty for a null text).
size_t ConvertToUTF8Bounded(char* buffer, size_t capacity, const char16_t* text, size_t maxUnits);

}  // namespace ScreenText
