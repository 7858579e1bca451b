#pragma once
// The content catalogue as the game controller reaches it: what the rules ask of it (ContentCatalogue), the
// installed tokens, environments, rules and UI packs by id, the data of a rules pack, its help strings and the
// currency character. Records are reached by id only, so the controller links no catalogue code; the
// catalogue (services/content) implements this.
//
// Handed to the controller at init and borrowed: the catalogue outlives the controller.
// Main thread only.

#include <cstdint>

#include "game/rules/ContentCatalogue.h"

struct GameSetupData;

class IContentManager : public ContentCatalogue {
public:
    // Content kinds; also the kind byte of a content listing.
    enum DLC {
        DLC_SET = 0,
        DLC_TOKEN = 1,
        DLC_ENVIRONMENT = 2,
        DLC_RULES = 3,
        DLC_UI = 4,
        DLC_NUM_TYPES = 5,
    };
    // The nine language values in catalogue order, which is also the order of a rules pack's currency block.
    static constexpr uint32_t m_languages[9] = {1, 2, 4, 8, 16, 32, 64, 128, 512};

    // Number of installed items of a kind (0 for any other kind).
    virtual unsigned short getNumberOfContentForType(DLC kind) const = 0;
    // The set's count of ids of the kind; 0 when no set has the id.
    virtual unsigned short getNumberOfContentForTypeFromSet(DLC kind, unsigned long setId) const = 0;
    // The first set, in ascending id, that lists the content of the kind; 0 when none does.
    virtual unsigned long getParentSetofContent(DLC kind, unsigned long id) const = 0;
    // Fill out (as long as the count of the kind) with the ids: environments in discovery order, rules packs in
    // ascending id, the set's UI packs in the set's order (0 for one that is not installed). Return 0.
    virtual int getEnvironmentIds(uint32_t* out) const = 0;
    virtual int getRuleSetIds(uint32_t* out) const = 0;
    virtual void getUIPackIdsFromSet(uint32_t* out, unsigned long setId) const = 0;
    // The installed token pack ids in ascending order; the array stays the catalogue's.
    virtual void getTokensAsArray(unsigned long& count, const uint32_t*& ids) const = 0;
    // The seats' tokens of a set-up as this device can show them: each active seat's picked token
    // (m_iTokenActual) into m_iToken, or, with zeriradOnly, every seat's into m_iTokenZerirad among the classic set.
    virtual void adjustTokensFromActualTokens(GameSetupData& setup, unsigned char zeriradOnly) const = 0;
    using ContentCatalogue::adjustTokensFromActualTokens;
    // The folder of an installed rules pack, relative to its root, or null when no such pack is installed.
    virtual const char* getRuleSetFolder(unsigned long id) const = 0;
    // The active UI pack's id, or 0.
    virtual unsigned long getActiveUIID() const = 0;

    // A rules pack's data with its format version and the offset of its header: the buffer is the caller's
    // (delete[]); null when the pack is missing or short. *size, when asked, receives its length.
    virtual unsigned char* loadContent(DLC kind, unsigned long id, unsigned short& version, unsigned long& offset,
                                       unsigned long* size = nullptr) = 0;
    // Adds the rules pack's help string table once, and the pack's own table again when a language change has
    // replaced the dictionary since the pack was loaded.
    virtual void loadHelpStringsForRulePack(unsigned long rulesId) = 0;
    // The currency character money texts use.
    virtual void setCurrencyCharacter(char16_t c) = 0;
    // A rules pack's currency character for each of m_languages (0: "$"): money texts then take the one of the
    // language current when they are drawn, so a language chosen during a game changes the sign with the words
    // (the printed deeds are in the new language's currency too). setCurrencyCharacter drops the table.
    virtual void setCurrencyCharacters(const uint16_t (&perLanguage)[9]) = 0;
};
