#pragma once
// Where a name or another value is put into a sentence, the word before it may have to change with the value's
// first sound: French writes "d'Ancre", not "de Ancre"; Italian "ad Ancora", not "a Ancora"; Spanish "e Isla",
// not "y Isla". The translations cannot know the value, so the join is mended as the text is made.

#include <cstdint>
#include <string>

namespace pellix {

// Mends the last word of `before` (when it is one of the language's words that change) for `value` coming
// right after it; the language as PxUtil::getLanguage names it. Nothing changes for other languages, words or
// values. True when it changed something.
bool mendWordBefore(std::u16string& before, const char16_t* value, uint32_t language);

}  // namespace pellix
