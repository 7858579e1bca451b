// The codes of the current language and the string tables that rules and token packs bring.

#include <cstdio>
#include <iterator>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "runtime/trace/Log.h"
#include "services/content/ContentManager.h"
#include "uikit/foundation/dString.h"

namespace {

struct Language {
    uint32_t bit;
    const char* localization;  // null: the bundle has no images of its own for it
    const char* locale;
};

constexpr Language kLanguages[] = {
    {1, "enus", "enUS"},  {2, "enuk", "enUK"},  {4, "frfr", "frFR"},   {8, "dede", "deDE"},    {16, "eses", "esES"},
    {32, "itit", "itIT"}, {64, "jajp", "jaJP"}, {128, "kokr", "koKR"}, {256, nullptr, "ptPT"}, {512, "zhcn", "zhCN"},
};
constexpr int kNumLanguages = sizeof kLanguages / sizeof kLanguages[0];

int currentLanguage() {
    const uint32_t bit = pellix::PxUtil::getLanguage();
    for (int i = 0; i < kNumLanguages; ++i)
        if (kLanguages[i].bit == bit) return i;
    return -1;
}

}  // namespace

const char* ContentManager::getLocalizationCode() {
    const int i = currentLanguage();
    return i >= 0 ? kLanguages[i].localization : nullptr;
}

Kestrin::dString* ContentManager::getLocalization() {
    // One string per code, made on first use and kept for the whole process.
    static Kestrin::dString* s_codes[kNumLanguages] = {};
    const int i = currentLanguage();
    if (i < 0 || !kLanguages[i].localization) return nullptr;
    if (!s_codes[i]) s_codes[i] = Kestrin::dString::_alloc_impl()->initWithCString(kLanguages[i].localization);
    return s_codes[i];
}

const char* ContentManager::getLocaleString() {
    const int i = currentLanguage();
    return i >= 0 ? kLanguages[i].locale : "enUS";
}

uint32_t ContentManager::addStringTable(const char* format, const char* folder, bool required) const {
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
    if (!strings) return kNoStrings;
    char path[1024];
    std::snprintf(path, sizeof path, format, folder ? folder : "", getLocaleString());
    uint32_t size = 0;
    unsigned char* table = readFileFromSearchPath(format, folder, getLocaleString(), &size);
    if (!table) {
        if (required) Qel::Log::Error("%s: no such string table; its texts are missing", path);
        return kNoStrings;
    }
    uint32_t handle = pellix::PxDictionary::kPackRefused;
    {
        // The dictionary's refusal names the file.
        Qel::Log::FileScope scope(path);
        if (size)
            handle = strings->addStrings(table, size);
        else
            Qel::Log::Error("the string table is empty");
    }
    delete[] table;
    if (handle == pellix::PxDictionary::kPackRefused) return kNoStrings;
    return handle;
}

namespace {

// Whether the current string table holds the pack that adding a table answered. Pack numbers are unique in the
// process, so a table added to a dictionary that has since been replaced (a language change) is not found.
bool dictionaryHolds(uint32_t handle) {
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    const pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
    if (!strings) return false;
    for (auto* n = strings->getPacks().getFirst(); n; n = n->getNext())
        if (static_cast<const pellix::PxDictionary::StringPack*>(n)->m_uiPackNumber == handle) return true;
    return false;
}

}  // namespace

void ContentManager::loadHelpStringsForRulePack(unsigned long rulesId) {
    Content_Rules* rules = getRuleSet(rulesId);
    if (!rules) return;
    // A language change replaces the dictionary and takes the pack's own table with it (the texts of its board,
    // its tokens and the game's dialogs): it comes back in the new language, as the help table does.
    if (rules->m_packStrings != kNoStrings && !dictionaryHolds(rules->m_packStrings))
        rules->m_packStrings = addStringTable("%s/strings/strings_%s.dat", rules->m_folder.c_str());
    // Loaded once; again only when the language change that replaced the dictionary took the table with it.
    if (rules->m_helpStrings != kNoStrings && dictionaryHolds(rules->m_helpStrings)) return;
    rules->m_helpStrings = addStringTable("%s/strings/help/strings_%s.dat", rules->m_folder.c_str());
}

void ContentManager::unloadHelpStringsForRulePack(unsigned long rulesId) {
    Content_Rules* rules = getRuleSet(rulesId);
    if (!rules || rules->m_helpStrings == kNoStrings) return;
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    if (pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr)
        strings->removeStrings(rules->m_helpStrings);
    rules->m_helpStrings = kNoStrings;
}

char16_t ContentManager::getCurrencyCharForRulePack(unsigned long rulesId) const {
    // In the language current now, as the deeds and the active currency are: the statistics of a euro game
    // showed "$" once the language had been chosen after the catalogue's scan.
    const Content_Rules* rules = getRuleSet(rulesId);
    const uint32_t language = pellix::PxUtil::getLanguage();
    if (rules)
        for (size_t k = 0; k < std::size(m_languages); ++k)
            if (m_languages[k] == language) return rules->m_currencyChars[k];
    return u'$';
}

void ContentManager::setCurrencyCharacters(const uint16_t (&perLanguage)[9]) {
    for (size_t k = 0; k < std::size(m_currencyChars); ++k)
        m_currencyChars[k] = perLanguage[k] ? char16_t(perLanguage[k]) : u'$';
    m_currencyByLanguage = true;
}

char16_t ContentManager::getCurrencyCharacter() const {
    if (m_currencyByLanguage) {
        const uint32_t language = pellix::PxUtil::getLanguage();
        for (size_t k = 0; k < std::size(m_languages); ++k)
            if (m_languages[k] == language) return m_currencyChars[k];
    }
    return m_currencyChar;
}
