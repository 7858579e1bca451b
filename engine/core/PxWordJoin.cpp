#include "engine/core/PxWordJoin.h"

namespace pellix {

namespace {

constexpr uint32_t kFrench = 0x4, kSpanish = 0x10, kItalian = 0x20;

char16_t lower(char16_t u) {
    if (u >= u'A' && u <= u'Z') return static_cast<char16_t>(u + 32);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char16_t>(u + 32);  // Latin-1's capitals
    if (u == 0x152) return 0x153;                                                   // Œ
    return u;
}

// The base letter of a Latin-1 vowel with a mark (and of œ, æ), else the letter itself (lower case).
char16_t base(char16_t u) {
    u = lower(u);
    switch (u) {
        case 0xE0:
        case 0xE1:
        case 0xE2:
        case 0xE3:
        case 0xE4:
        case 0xE5:
        case 0xE6:
            return u'a';
        case 0xE8:
        case 0xE9:
        case 0xEA:
        case 0xEB:
            return u'e';
        case 0xEC:
        case 0xED:
        case 0xEE:
        case 0xEF:
            return u'i';
        case 0xF2:
        case 0xF3:
        case 0xF4:
        case 0xF5:
        case 0xF6:
        case 0x153:
            return u'o';
        case 0xF9:
        case 0xFA:
        case 0xFB:
        case 0xFC:
            return u'u';
        default:
            return u;
    }
}

bool isLetter(char16_t u) {
    const char16_t l = lower(u);
    return (l >= u'a' && l <= u'z') || (l >= 0xDF && l <= 0xFF && l != 0xF7) || l == 0x153;
}

// Where the value's first letter stands, past quotes and the like; npos for none.
size_t firstLetter(const char16_t* value) {
    for (size_t k = 0; value && value[k]; ++k) {
        const char16_t u = value[k];
        if (isLetter(u)) return k;
        if (u != u'"' && u != u'\'' && u != 0xAB && u != 0x201C && u != 0x2018 && u != 0xA0 && u != 0xAD)
            return std::u16string::npos;
    }
    return std::u16string::npos;
}

// The last word of `text` when a single space ends it: its first unit's index, else npos.
size_t lastWord(const std::u16string& text) {
    if (text.size() < 2 || text.back() != u' ') return std::u16string::npos;
    size_t k = text.size() - 1;
    while (k > 0 && isLetter(text[k - 1])) --k;
    return k == text.size() - 1 ? std::u16string::npos : k;
}

bool same(const std::u16string& text, size_t from, size_t to, const char16_t* word) {
    size_t k = from;
    for (; k < to && *word; ++k, ++word)
        if (lower(text[k]) != *word) return false;
    return k == to && !*word;
}

}  // namespace

bool mendWordBefore(std::u16string& before, const char16_t* value, uint32_t language) {
    if (language != kFrench && language != kItalian && language != kSpanish) return false;
    const size_t word = lastWord(before), at = firstLetter(value);
    if (word == std::u16string::npos || at == std::u16string::npos) return false;
    const size_t end = before.size() - 1;  // the space
    // The value's first letters without their marks (0 past its end).
    const char16_t first = base(value[at]), second = value[at + 1] ? base(value[at + 1]) : 0;
    const char16_t third = second && value[at + 2] ? base(value[at + 2]) : 0;
    const bool capital = before[word] != lower(before[word]);
    if (language == kFrench) {
        // Before a vowel the e of de, le and que goes: "d'Ancre". An h may be sounded or not, which the name does
        // not say, and a y is mostly a consonant: both keep the word whole.
        const bool vowel = first == u'a' || first == u'e' || first == u'i' || first == u'o' || first == u'u';
        if (!vowel) return false;
        for (const char16_t* w : {u"de", u"le", u"que"}) {
            if (!same(before, word, end, w)) continue;
            before.replace(end - 1, 2, u"'");
            return true;
        }
        return false;
    }
    if (language == kItalian) {
        // The euphonic d, which today's usage keeps before the same vowel: "ad Ancora", "ed Elmo", but "a Orso".
        if ((same(before, word, end, u"a") && first == u'a') || (same(before, word, end, u"e") && first == u'e')) {
            before.insert(end, 1, u'd');
            return true;
        }
        return false;
    }
    // Spanish: y becomes e before an i sound (i, hi; not before the hie, hia of a diphthong), o becomes u before an
    // o sound (o, ho).
    auto vowel = [](char16_t u) { return u == u'a' || u == u'e' || u == u'i' || u == u'o' || u == u'u'; };
    const bool iSound = first == u'i' || (first == u'h' && second == u'i' && !vowel(third));
    const bool oSound = first == u'o' || (first == u'h' && second == u'o');
    if (same(before, word, end, u"y") && iSound) {
        before[word] = capital ? u'E' : u'e';
        return true;
    }
    if (same(before, word, end, u"o") && oSound) {
        before[word] = capital ? u'U' : u'u';
        return true;
    }
    return false;
}

}  // namespace pellix
