/*
 * Turns amounts and string-table ids into texts for the screens. The table is fetched anew from
 * the resource manager at each look-up, so a text follows the table current at that moment, and a
 * missing manager, table or id ends in an empty text. Both getNSString forms share one conversion
 * from UTF-16 to UTF-8.
 */
#include "app/content/Utils.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "uikit/foundation/dString.h"

uint8_t Utils::s_networkOverriding = 0;
uint8_t Utils::s_overrideCallIsValid = 0;
pellix::PxParticleSystem* Utils::s_pParticleSystem = nullptr;

namespace {

pellix::PxDictionary* currentStrings() {
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    return resources ? resources->getStrings() : nullptr;
}

Kestrin::dString* stringFromUnits(const char16_t* text) {
    const size_t n = pellix::PxUString::strlen(text);
    // A UTF-16 unit takes at most 3 bytes in UTF-8, and a surrogate pair 4 for its two units, so 3
    // * n + 1 holds the text and a terminator.
    std::string utf8(3 * n + 1, '\0');
    char* end = pellix::PxUString::convertToUTF8(utf8.data(), text ? text : u"", n);
    return (new Kestrin::dString())->initWithBytes(utf8.data(), static_cast<unsigned long>(end - utf8.data()));
}

}  // namespace

void Utils::startup() {}

void Utils::shutdown() {
    // The particle system belongs to the renderer, which a headless program does not have.
    s_pParticleSystem = nullptr;
}

void Utils::convertCashToString(pellix::PxDictionary*, int amount, char16_t* out, int outLength, bool shortForm, bool) {
    if (!out || outLength <= 0) return;
    // Widened first, because the magnitude of the smallest int does not fit an int.
    const long long v = amount;
    const long long a = std::llabs(v);
    const char* sign = v < 0 ? "-" : "";
    char digits[40];
    if (shortForm && a >= 1000000) {
        // Decimals are cut, not rounded: 1,999,999 gives 1.99, and 1,005,000 gives 1 because its
        // decimals come to 0.
        const long long whole = a / 1000000, decimals = (a % 1000000) / 10000;
        if (decimals)
            std::snprintf(digits, sizeof digits, "%s%lld.%02lld", sign, whole, decimals);
        else
            std::snprintf(digits, sizeof digits, "%s%lld", sign, whole);
    } else if (shortForm && a > 9999) {
        const long long whole = a / 1000, decimals = (a % 1000) / 10;
        if (decimals)
            std::snprintf(digits, sizeof digits, "%s%lld.%02lld", sign, whole, decimals);
        else
            std::snprintf(digits, sizeof digits, "%s%lld", sign, whole);
    } else if (!shortForm && a > 9999) {
        // 12,345 gives 12.3 here and 12.34 in the short form above.
        const long long whole = a / 1000, decimals = (a % 1000) / 100;
        if (decimals)
            std::snprintf(digits, sizeof digits, "%s%lld.%01lld", sign, whole, decimals);
        else
            std::snprintf(digits, sizeof digits, "%s%lld", sign, whole);
    } else {
        std::snprintf(digits, sizeof digits, "%lld", v);
    }
    pellix::PxUString::strncpy(out, digits, static_cast<size_t>(outLength));
}

void Utils::getString(unsigned long id, char16_t* out, long outLength) {
    if (!out || outLength <= 0) return;
    pellix::PxDictionary* strings = currentStrings();
    const char16_t* text = strings ? strings->getString(id) : nullptr;
    pellix::PxUString::strncpy(out, text ? text : u"", static_cast<size_t>(outLength));
    // Runs on the caller's copy, so the table's own text keeps its bars.
    pellix::PxUString::nReplace(out, u'|', u'\n', static_cast<size_t>(outLength));
}

Kestrin::dString* Utils::getNSString(unsigned long id) {
    pellix::PxDictionary* strings = currentStrings();
    return stringFromUnits(strings ? strings->getString(id) : nullptr);
}

Kestrin::dString* Utils::getNSString(const char16_t* text) {
    return stringFromUnits(text);
}
