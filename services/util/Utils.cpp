/*
 * Turns string ids, money amounts, player numbers and board squares into what the screens show,
 * and keeps the override flags and the particle system in static state. Text look-ups by id use
 * the resource manager's current string table and fall back to empty text, while the money
 * formatter takes its dictionary from the caller. The particle system is reached here only through
 * two stored function pointers, which shutdown clears together with it.
 */
#include "services/util/Utils.h"

#include <string>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "runtime/stdc/Sprintf.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dString.h"

bool Utils::s_networkOverriding = false;
bool Utils::s_overrideCallIsValid = false;
pellix::PxParticleSystem* Utils::s_pParticleSystem = nullptr;
void (*Utils::s_pParticleSystemEnd)(pellix::PxParticleSystem*) = nullptr;
void (*Utils::s_pParticleSystemReset)(pellix::PxParticleSystem*) = nullptr;

void Utils::shutdown() {
    // The end function runs while the pointer is still set; clearing all three afterwards makes a
    // second shutdown, or a later reset, do nothing.
    if (s_pParticleSystem && s_pParticleSystemEnd) s_pParticleSystemEnd(s_pParticleSystem);
    s_pParticleSystem = nullptr;
    s_pParticleSystemEnd = nullptr;
    s_pParticleSystemReset = nullptr;
}

void Utils::resetParticleSystem() {
    if (s_pParticleSystem && s_pParticleSystemReset) s_pParticleSystemReset(s_pParticleSystem);
}

void Utils::resetForTests() {
    s_networkOverriding = false;
    s_overrideCallIsValid = false;
    shutdown();
}

Kestrin::dString* Utils::getNSString(unsigned long id) {
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
    // A missing manager, table or id all arrive at the text overload as null, which makes an empty
    // string of it.
    return getNSString(strings ? strings->getString(id) : nullptr);
}

Kestrin::dString* Utils::getNSString(const char16_t* text) {
    const size_t n = pellix::PxUString::strlen(text);
    // Three bytes per UTF-16 unit is the worst case: a surrogate pair takes two units but only
    // four bytes. Two units thus reserve 3 x 2 + 1 = 7 bytes.
    std::string utf8(3 * n + 1, '\0');
    char* end = pellix::PxUString::convertToUTF8(utf8.data(), text ? text : u"", n);
    // The length comes from the converter's end pointer, so the unused zero bytes behind the text
    // stay out of the string.
    return Kestrin::dString::_alloc_impl()->initWithCharacters(utf8.data(), static_cast<int32_t>(end - utf8.data()));
}

Kestrin::dString* Utils::pathToFileNSString(const char* fileName, const char*, const char* folder) {
    Kestrin::dBundle* bundle = Kestrin::dBundle::mainBundle();
    Kestrin::dString* resources = bundle ? bundle->resourcePath() : nullptr;
    std::string path = resources ? resources->cStringUsingEncoding(0) : "";
    // Only this slash is added. With the folder "a/" and the file "b.png" the path ends in
    // "/a/b.png"; a folder without its own slash would run into the file name.
    path += "/";
    path += folder ? folder : "";
    path += fileName ? fileName : "";
    return Kestrin::dString::stringWithCString(path.c_str());
}

// Squares that cannot be owned have no deed. Numbers follow the board; three of them are shared by two squares.
const char* const Utils::s_aProperyTexNames[kNumPropertyTexNames] = {
    nullptr,
    "01_tanners_front",
    nullptr,
    "02_cobble_front",
    nullptr,
    "03_north_front",
    "04_willow_front",
    nullptr,
    "05_heron_front",
    "06_lantern_front",
    nullptr,
    "07_orchard_front",
    "08_power_front",
    "08_millpond_front",
    "09_quarry_front",
    "10_east_front",
    "11_foundry_front",
    nullptr,
    "11_beacon_front",
    "12_harbour_front",
    nullptr,
    "13_saffron_front",
    nullptr,
    "14_copper_front",
    "15_clocktower_front",
    "16_south_front",
    "17_meadow_front",
    "18_glasshouse_front",
    "18_reservoir_front",
    "19_amber_front",
    nullptr,
    "20_cedar_front",
    "21_kingfisher_front",
    nullptr,
    "22_silverbirch_front",
    "23_west_front",
    nullptr,
    "24_skyline_front",
    nullptr,
    "25_summit_front",
    "fortune_getoutjail",
    "townhall_getoutjail",
};

char16_t* Utils::getString(unsigned long id, char16_t* buffer, size_t length) {
    if (!buffer || length == 0) return buffer;
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
    const char16_t* text = strings ? strings->getString(id) : nullptr;
    if (!text) {
        buffer[0] = 0;
        return buffer;
    }
    pellix::PxUString::strncpy(buffer, text, length);
    pellix::PxUString::nReplace(buffer, u'|', u'\n', length);
    return buffer;
}

int Utils::convertCashToString(const pellix::PxDictionary* dictionary, int32_t amount, char16_t* out, size_t length,
                               bool shortMoney, bool useTemplate) {
    // The magnitude is written into the range's template and a negative amount gets its sign around the whole
    // money text: "$-30" reads as no language writes it. The magnitude is held unsigned, because the most
    // negative amount has no 32-bit absolute value.
    const uint32_t a = amount < 0 ? 0u - static_cast<uint32_t>(amount) : static_cast<uint32_t>(amount);
    char number[32];
    uint32_t templateId;
    // The ranges are tested from the largest down, so each branch relies on the ones above having
    // taken the bigger amounts.
    if (shortMoney && a >= 1000000) {
        // Hundredths of a million, cut off and not rounded: 1,239,999 gives 23 and "1.23". The
        // two-digit padding keeps 1,050,000 at "1.05", and a zero fraction is left out, so
        // 2,000,000 is "2".
        const uint32_t d = a % 1000000 / 10000;
        if (d > 0)
            Qel::StdC::Snprintf(number, sizeof number, "%u.%02u", a / 1000000, d);
        else
            Qel::StdC::Snprintf(number, sizeof number, "%u", a / 1000000);
        templateId = useTemplate ? kMoneyMillions : kMoneyMillionsPlain;
    } else if (shortMoney && a >= 10000) {
        // Hundredths of a thousand, also cut: 12,345 gives 345 / 10 = 34 and "12.34".
        const uint32_t d = a % 1000 / 10;
        if (d > 0)
            Qel::StdC::Snprintf(number, sizeof number, "%u.%02u", a / 1000, d);
        else
            Qel::StdC::Snprintf(number, sizeof number, "%u", a / 1000);
        templateId = useTemplate ? kMoneyThousands : kMoneyThousandsPlain;
    } else if (shortMoney && a >= 1000) {
        // The padding to three digits keeps inner zeros: 1,005 becomes "1" and "005", not "15".
        Qel::StdC::Snprintf(number, sizeof number, "%u%03u", a / 1000, a % 1000);
        templateId = useTemplate ? kMoneyThousandsWhole : kMoneyThousandsWholePlain;
    } else if (!shortMoney && a >= 10000) {
        // Tenths of a thousand: 12,345 gives "12.3" and 10,050 just "10". The normal form has no
        // millions range, so 2,500,000 becomes "2500" here.
        const uint32_t d = a % 1000 / 100;
        if (d > 0)
            Qel::StdC::Snprintf(number, sizeof number, "%u.%01u", a / 1000, d);
        else
            Qel::StdC::Snprintf(number, sizeof number, "%u", a / 1000);
        templateId = useTemplate ? kMoneyThousands : kMoneyThousandsPlain;
    } else {
        Qel::StdC::Snprintf(number, sizeof number, "%u", a);
        templateId = useTemplate ? kMoneyUnits : kMoneyUnitsPlain;
    }

    char16_t number16[32];
    pellix::PxUString::strncpy(number16, number, 32);
    // The plain ids are looked up in the dictionary too; turning useTemplate off selects another
    // template and does not skip this step.
    const char16_t* format = dictionary ? dictionary->getString(templateId) : nullptr;
    if (amount >= 0) return pellix::PxUString::_snprintf(out, length, format ? format : u"%s", number16);
    char16_t magnitude[256];
    pellix::PxUString::_snprintf(magnitude, 256, format ? format : u"%s", number16);
    // Guarantees an end to the text that the second pass reads, even if the first filled the whole
    // array. Without a dictionary, -12,345 as short money goes from "12.34" to "-12.34".
    magnitude[255] = 0;
    const char16_t* negative = dictionary ? dictionary->getString(kMoneyNegative) : nullptr;
    return pellix::PxUString::_snprintf(out, length, negative ? negative : u"-%s", magnitude);
}

void Utils::getPlayerColor(int16_t player, pellix::PxColor& color, bool dimmed) {
    if (dimmed) {
        color.set(0.5f, 0.5f, 0.5f, 1.0f);
        return;
    }
    switch (player) {
        case 1:
            color.set(1, 1, 0, 1);
            break;
        case 2:
            color.set(1, 0, 1, 1);
            break;
        case 3:
            color.set(1, 0, 0, 1);
            break;
        default:
            color.set(0, 0, 1, 1);
            break;
    }
}

// Each step from player 1 to 3 is a quarter turn less: about 270, 180 and 90 degrees, with 0 for
// any other number. The values are rounded, so compare them with a tolerance.
double Utils::getPlayerYaw(int16_t player) {
    switch (player) {
        case 1:
            return 4.712389f;
        case 2:
            return 3.14159265;
        case 3:
            return 1.5707964f;
        default:
            return 0.0;
    }
}

const char* Utils::getPropertyCardTexName(int index) {
    // Null can mean an index outside the table or a square without a deed: 0 and 42 both give
    // null, while 1 gives "01_tanners_front".
    return index >= 0 && index < kNumPropertyTexNames ? s_aProperyTexNames[index] : nullptr;
}
