#pragma once
// The texts the game controller shows from the rules pack's string table: its dialogs' titles, messages and
// captions, the event log's lines and the fly-ins, in English and the pack's other languages.

#include <cstdint>
#include <span>

namespace Quorvane::Content::Rules {

struct GameText {
    uint32_t id;
    // English, then the translation columns of translateRulesText: French, German, Spanish, Italian, Japanese,
    // Korean, Chinese.
    const char* text[8];
};

std::span<const GameText> gameTexts();

// A translation must format the arguments the English text does. Japanese, Korean and Chinese texts may take them
// in another order, since the controller passes a count after the street in those languages: the conversions are
// compared as a set. Answers false, with a log line, for the first text that differs.
bool gameTextsConsistent();

}  // namespace Quorvane::Content::Rules
