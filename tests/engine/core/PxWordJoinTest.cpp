// The word before a value put into a sentence, mended for the value's first sound in French, Italian and Spanish.

#include <gtest/gtest.h>

#include "engine/core/PxWordJoin.h"

namespace {

constexpr uint32_t kEnglish = 1, kFrench = 4, kGerman = 8, kSpanish = 16, kItalian = 32;

TEST(PxWordJoin, TheWordBeforeTheValueTakesTheLanguagesForm) {
    struct Case {
        uint32_t language;
        const char16_t* before;
        const char16_t* value;
        const char16_t* mended;  // the text before the value afterwards
    } const cases[] = {
        {kFrench, u"Au tour de ", u"Ancre", u"Au tour d'"},
        {kFrench, u"Au tour de ", u"\u00c9toile", u"Au tour d'"},  // a capital with its mark
        {kFrench, u"Au tour de ", u"\u0152illet", u"Au tour d'"},
        {kFrench, u"Loyer pay\u00e9 par le ", u"Ours", u"Loyer pay\u00e9 par l'"},
        {kFrench, u"Il ne reste que ", u"Ancre", u"Il ne reste qu'"},
        {kFrench, u"De ", u"Ancre", u"D'"},
        {kFrench, u"Au tour de ", u"\u00abAncre\u00bb", u"Au tour d'"},  // past the opening quote
        {kFrench, u"Au tour de ", u"Chat", u"Au tour de "},
        {kFrench, u"Au tour de ", u"Hibou", u"Au tour de "},  // an h may be sounded: left whole
        {kFrench, u"Au tour de ", u"Yacht", u"Au tour de "},
        {kFrench, u"Monde ", u"Ancre", u"Monde "},          // "de" only as a word of its own
        {kFrench, u"Au tour de", u"Ancre", u"Au tour de"},  // no space: not a word before it
        {kFrench, u"Au tour de  ", u"Ancre", u"Au tour de  "},
        {kFrench, u"", u"Ancre", u""},
        {kFrench, u"Au tour de ", u"", u"Au tour de "},
        {kFrench, u"Au tour de ", u"42", u"Au tour de "},
        {kItalian, u"Tocca a ", u"Ancora", u"Tocca ad "},
        {kItalian, u"Tocca a ", u"\u00c0ncora", u"Tocca ad "},
        {kItalian, u"Gatto e ", u"Elmo", u"Gatto ed "},
        {kItalian, u"Tocca a ", u"Orso", u"Tocca a "},  // the euphonic d only before the same vowel
        {kItalian, u"Gatto e ", u"Ancora", u"Gatto e "},
        {kItalian, u"Turno di ", u"Ancora", u"Turno di "},
        {kSpanish, u"Gato y ", u"Isla", u"Gato e "},
        {kSpanish, u"Gato y ", u"Hilo", u"Gato e "},
        {kSpanish, u"Gato y ", u"Hielo", u"Gato y "},  // a diphthong's y sound
        {kSpanish, u"Gato o ", u"Oso", u"Gato u "},
        {kSpanish, u"Gato o ", u"Hoja", u"Gato u "},
        {kSpanish, u"Turno de ", u"Ancla", u"Turno de "},
        {kEnglish, u"Au tour de ", u"Ancre", u"Au tour de "},
        {kGerman, u"Tocca a ", u"Ancora", u"Tocca a "},
    };
    for (const Case& k : cases) {
        std::u16string before = k.before;
        const bool changed = pellix::mendWordBefore(before, k.value, k.language);
        EXPECT_EQ(before, k.mended) << "case " << (&k - cases);
        EXPECT_EQ(changed, before != k.before);
    }
    std::u16string before = u"Au tour de ";
    EXPECT_FALSE(pellix::mendWordBefore(before, nullptr, kFrench));
    EXPECT_EQ(before, u"Au tour de ");
}

}  // namespace
