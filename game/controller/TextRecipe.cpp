/*
 * Turns recipes into texts and takes format strings apart. walk splits a format into literal runs
 * and conversions; tell, mendedFormat and conversionsOf each hand it their own callbacks, so all
 * three agree on which conversions use up a value. tell asks a TextSource for the
 * language-dependent parts and comes back to itself through partText for a nested recipe. Apart
 * from that, a per-thread map from text address to string id lets tableTextId recognise a pointer
 * that noteTableText saw earlier, until forgetTableTexts empties it for a new table.
 */
#include "game/controller/TextRecipe.h"

#include <unordered_map>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxUString.h"
#include "engine/core/PxUtil.h"
#include "engine/core/PxWordJoin.h"

namespace controller_detail {

namespace {

constexpr size_t kTextUnits = 256;  // the controller's text buffers

bool isConversion(char16_t letter) {
    switch (letter) {
        case u'c':
        case u'd':
        case u'i':
        case u'o':
        case u'u':
        case u'x':
        case u'f':
        case u'e':
        case u'g':
        case u's':
        case u'p':
            return true;
        default:
            return false;
    }
}

// Only A to Z change; every other unit passes through untouched.
char16_t lower(char16_t u) {
    return (u >= u'A' && u <= u'Z') ? static_cast<char16_t>(u + 32) : u;
}

// Calls piece(literal) for the runs between conversions and conversion(spec, letter) for each conversion, spec
// running from its '%' through its letter. A conversion left open at the end is dropped, as the formatter does.
template <typename Literal, typename Conversion>
void walk(const char16_t* format, Literal piece, Conversion conversion) {
    const char16_t* f = format ? format : u"";
    std::u16string run;
    while (*f) {
        if (*f != u'%') {
            run += *f++;
            continue;
        }
        // A doubled sign becomes one '%' in the run, so "50%% of %d" gives the run "50% of " and
        // then the conversion "%d". Flags, widths and length letters such as 'l' are stepped over
        // until a conversion letter ends the spec.
        const char16_t* start = f++;
        if (*f == u'%') {
            run += *f++;
            continue;
        }
        while (*f && !isConversion(lower(*f))) ++f;
        if (!*f) break;
        // The letter is lowered for the callers' choices, but the spec keeps its own case: "%X"
        // arrives as spec "%X" with letter 'x'.
        const char16_t letter = lower(*f++);
        // The run goes out before its conversion, because the callbacks mend the end of the text
        // gathered so far.
        if (!run.empty()) piece(run);
        run.clear();
        conversion(std::u16string(start, f), letter);
    }
    if (!run.empty()) piece(run);
}

std::u16string partText(const TextRecipe::Piece& part, TextSource& source) {
    switch (part.kind) {
        case TextRecipe::Piece::Literal:
            return part.text;
        case TextRecipe::Piece::Table:
            return source.text(part.id);
        case TextRecipe::Piece::Entry:
            return source.entry(part.id);
        case TextRecipe::Piece::Read:
            return source.format(part.id);
        case TextRecipe::Piece::Money:
            return source.money(part.number, part.shortMoney);
        case TextRecipe::Piece::Integer: {
            // The longest value, -2147483648, takes 11 units and a terminator, so 16 are enough.
            char16_t digits[16];
            pellix::PxUString::intToString(part.number, digits);
            return digits;
        }
        case TextRecipe::Piece::Real: {
            char16_t digits[64];
            pellix::PxUString::_snprintf(digits, 64, u"%f", part.real);
            return digits;
        }
        case TextRecipe::Piece::Made:
            return part.made ? tell(*part.made, source) : std::u16string();
    }
    return {};
}

// The value for a numeric conversion: a real loses its fraction (2.9 gives 2), and a part that
// holds text counts as 0.
int32_t partNumber(const TextRecipe::Piece& part) {
    if (part.kind == TextRecipe::Piece::Real) return static_cast<int32_t>(part.real);
    return part.kind == TextRecipe::Piece::Integer || part.kind == TextRecipe::Piece::Money ? part.number : 0;
}

// Addresses of the table texts handed out on this thread (simulations run games side by side on threads).
std::unordered_map<const char16_t*, uint32_t>& handedOut() {
    // The key is the pointer itself, not the characters: equal texts at two addresses are two
    // entries.
    thread_local std::unordered_map<const char16_t*, uint32_t> texts;
    return texts;
}

}  // namespace

bool TextRecipe::fixed() const {
    // Any format id makes the recipe language-dependent, even when all its values are plain
    // numbers or literals.
    if (format != 0) return false;
    for (const Piece& p : parts)
        if (p.kind == Piece::Table || p.kind == Piece::Entry || p.kind == Piece::Read || p.kind == Piece::Money ||
            (p.kind == Piece::Made && p.made && !p.made->fixed()))
            return false;
    return true;
}

std::u16string tell(const TextRecipe& recipe, TextSource& source) {
    std::u16string out;
    if (recipe.format == 0) {
        for (const TextRecipe::Piece& p : recipe.parts) out += partText(p, source);
    } else {
        const std::u16string format = source.format(recipe.format);
        size_t next = 0;
        walk(
            format.c_str(), [&](const std::u16string& run) { out += run; },
            [&](const std::u16string& spec, char16_t letter) {
                // "%p" uses up no part, so next must not move; otherwise every later value would
                // shift by one.
                if (letter == u'p') return;
                // A format of the new language that asks for more values than were kept gets empty ones.
                static const TextRecipe::Piece kNone;
                // With one part kept, a second "%s" gives an empty text and a second "%d" gives 0,
                // as kNone is an empty literal.
                const TextRecipe::Piece& part = next < recipe.parts.size() ? recipe.parts[next] : kNone;
                ++next;
                char16_t piece[kTextUnits];
                piece[0] = 0;
                if (letter == u's') {
                    const std::u16string text = partText(part, source);
                    // Mending changes the end of out, so it has to come before the value itself is
                    // appended.
                    pellix::mendWordBefore(out, text.c_str(), pellix::PxUtil::getLanguage());
                    pellix::PxUString::_snprintf(piece, kTextUnits, spec.c_str(), text.c_str());
                } else if (letter == u'f' || letter == u'e' || letter == u'g') {
                    // The formatter reads its arguments by the spec, so a floating conversion must
                    // be given a double: an Integer part of 5 is widened to 5.0 here, while the
                    // branch below passes an int32_t.
                    const double value = part.kind == TextRecipe::Piece::Real ? part.real : partNumber(part);
                    pellix::PxUString::_snprintf(piece, kTextUnits, spec.c_str(), value);
                } else {
                    pellix::PxUString::_snprintf(piece, kTextUnits, spec.c_str(), partNumber(part));
                }
                out += piece;
            });
    }
    // Leaves at most 255 units, which keeps room for the terminator in a 256-unit buffer.
    if (out.size() > kTextUnits - 1) out.resize(kTextUnits - 1);
    if (recipe.capitals) {
        std::u16string upper = out;
        pellix::PxUString::toUpperCase(upper.data());
        return upper;
    }
    return out;
}

// next advances for each conversion except 'p', so values stay in step with the format: in "%d for
// %s" the text is read from values[1]. A value is looked at only for "%s", and a list that is too
// short just leaves the word unmended.
std::u16string mendedFormat(const char16_t* format, const std::vector<const char16_t*>& values, uint32_t language) {
    std::u16string out;
    size_t next = 0;
    walk(
        format,
        [&](const std::u16string& run) {
            // The walk reads "%%" as one sign: the format keeps it two.
            for (char16_t u : run) out += u == u'%' ? std::u16string(u"%%") : std::u16string(1, u);
        },
        [&](const std::u16string& spec, char16_t letter) {
            if (letter == u'p') {
                out += spec;
                return;
            }
            if (letter == u's' && next < values.size()) pellix::mendWordBefore(out, values[next], language);
            ++next;
            out += spec;
        });
    return out;
}

// "%s owes %D" gives "sd"; a null format gives an empty result.
std::u16string conversionsOf(const char16_t* format) {
    std::u16string letters;
    walk(
        format, [](const std::u16string&) {},
        [&](const std::u16string&, char16_t letter) {
            if (letter != u'p') letters += letter;
        });
    return letters;
}

void noteTableText(const char16_t* text, uint32_t id) {
    // An address noted twice keeps the later id.
    if (text && text[0]) handedOut()[text] = id;
}

void forgetTableTexts() {
    // Clears the calling thread's map only; other threads keep theirs.
    handedOut().clear();
}

bool tableTextId(const pellix::PxDictionary* strings, const char16_t* text, uint32_t& id) {
    if (!strings || !text) return false;
    const auto& texts = handedOut();
    auto it = texts.find(text);
    // Compares pointers, not characters. If the table now gives another address for the noted id,
    // the entry is stale and the text is treated as unknown; id is written only on success.
    if (it == texts.end() || strings->getString(it->second) != text) return false;
    id = it->second;
    return true;
}

}  // namespace controller_detail
