#pragma once
// The catalogue of installed content: sets, token packs, environments (board looks), rules packs and UI packs,
// each keyed by its 32-bit content id, and the fixed mapping between the classic content and content ids.
//
// The catalogue does not read the content trees yet. Until the scanner exists it starts with a built-in
// installed set (the classic tokens, the classic environments and set, the default rules pack) and content is
// registered and removed by id; the scanner will register what it finds through the same calls.
//
// It is the rules engine's content catalogue (ContentCatalogue) from its creation to its destruction.
//
// Main thread only; no locks.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/rules/ContentCatalogue.h"

class ContentManager : public ContentCatalogue {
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

    // Records. The first field of each is its content id.
    struct Content_Set {
        uint32_t m_id = 0;
        std::vector<uint32_t> m_environments;  // in the set's own order
        std::vector<uint32_t> m_tokens;
        std::vector<uint32_t> m_rules;
        std::vector<uint32_t> m_uiPacks;
    };
    struct Content_Token {
        uint32_t m_id = 0;
    };
    struct Content_Environment {
        uint32_t m_id = 0;
    };
    struct Content_Rules {
        uint32_t m_id = 0;
    };
    struct Content_UI {
        uint32_t m_id = 0;
    };

    static constexpr uint32_t kZeriradSetId = 0xEA3F59D8u;
    static constexpr uint32_t kDefaultRulesId = 0x6246AD7Fu;
    static constexpr int kNumZeriradTokens = 8;
    static constexpr int kNumZeriradEnvironments = 5;
    // What the number look-ups answer for a number outside the tables.
    static constexpr unsigned long kNoContent = ContentCatalogue::kNoContent;

    // The process-wide catalogue. Created on first use with the built-in installed set.
    static ContentManager* getInstance();
    // Creates the catalogue if there is none and returns it; the roots are the folders the scanner will read.
    static ContentManager* instantiate(const char* classicRoot, const char* contentRoot);
    static void destroy();

    // --- The classic content: fixed tables, no catalogue needed.
    // Classic token number 0..7 of a token pack id, or -1.
    static int getZeriradTokenForTokenPack(unsigned long tokenPackId);
    // Token pack id of a classic token number, or kNoContent outside 0..7.
    static unsigned long getTokenPackForZeriradToken(unsigned long number);
    // Classic environment number 0..4 of an environment id, or -1.
    static int getZeriradEnvForEnvPack(unsigned long environmentId);
    // Environment id of a classic environment number, or kNoContent outside 0..4.
    static unsigned long getEnvPackForZeriradEnv(unsigned long number);
    static bool isTokenInOriginalZeriradPack(unsigned long tokenPackId);

    // --- Repairs against what is installed.
    // Fills result[0..count-1]: each wanted id that is available stays; every other one becomes the first
    // available id (classic order with zeriradOnly, else ascending installed id) that no entry holds yet.
    // When the available ids run out, the entries left get 0 (no token).
    void adjustTokensFromActualTokens(const uint32_t* wanted, uint32_t* result, unsigned long count,
                                      unsigned char zeriradOnly) const override;
    // The available environment nearest to id (distance |id - candidate| in 32-bit arithmetic, compared
    // unsigned; the first of equals): among the classic set's installed environments with zeriradOnly, else
    // among all environments in discovery order. With no candidate, id itself.
    unsigned long remapEnvironment(unsigned long id, unsigned char zeriradOnly) const override;

    // --- Queries.
    Content_Token* getToken(unsigned long id) const;
    Content_Environment* getEnvironment(unsigned long id) const;
    Content_Rules* getRuleSet(unsigned long id) const;
    Content_UI* getUI(unsigned long id) const;
    // Number of installed items of a kind (0 for any other kind).
    unsigned short getNumberOfContentForType(DLC kind) const;
    // The set's count of token, environment, rules or UI ids; 0 when no set has the id or for another kind.
    unsigned short getNumberOfContentForTypeFromSet(DLC kind, unsigned long setId) const;
    // Fill the caller's array (as long as the count of the kind): environments in discovery order, the others
    // in ascending id. Return 0.
    int getEnvironments(Content_Environment** out) const;
    int getTokens(Content_Token** out) const;
    int getRuleSets(Content_Rules** out) const;
    // Fill entry i with the record of the set's i-th environment (null when it is not installed); nothing when
    // no set has the id.
    void getEnvironmentsFromSet(Content_Environment** out, unsigned long setId) const;
    // The installed token pack ids in ascending order; the array stays the catalogue's.
    void getTokensAsArray(unsigned long& count, const uint32_t*& ids) const;

    // --- Registration (the scanner's and the tests' way in). An id already present for its kind is kept and
    // the call answers false.
    bool registerContent(DLC kind, unsigned long id);
    bool registerSet(unsigned long id, const std::vector<uint32_t>& environments, const std::vector<uint32_t>& tokens,
                     const std::vector<uint32_t>& rules, const std::vector<uint32_t>& uiPacks);
    // Removes one item; false when it is not installed. An environment keeps the others' discovery order.
    bool removeContent(DLC kind, unsigned long id);
    // Deletes every record of every kind; all counts 0.
    void clearContent();
    // Replaces the catalogue's content by the built-in installed set.
    void installBuiltInContent();

    // --- The rules engine's questions (ContentCatalogue).
    int classicTokenOfTokenPack(unsigned long id) const override { return getZeriradTokenForTokenPack(id); }
    unsigned long tokenPackOfClassicToken(unsigned long n) const override { return getTokenPackForZeriradToken(n); }
    int classicEnvOfEnvPack(unsigned long id) const override { return getZeriradEnvForEnvPack(id); }
    unsigned long envPackOfClassicEnv(unsigned long n) const override { return getEnvPackForZeriradEnv(n); }
    bool isRuleSetInstalled(unsigned long id) const override { return getRuleSet(id) != nullptr; }
    bool isEnvironmentInstalled(unsigned long id) const override { return getEnvironment(id) != nullptr; }
    bool isTokenInstalled(unsigned long id) const override { return getToken(id) != nullptr; }

    ~ContentManager() override;

private:
    ContentManager(const char* classicRoot, const char* contentRoot);
    ContentManager(const ContentManager&) = delete;
    ContentManager& operator=(const ContentManager&) = delete;
    void recomputeTokenArray();
    Content_Set* getSet(unsigned long id) const;

    static ContentManager* m_pContentMgr;

    char m_classicRoot[512] = {};
    char m_contentRoot[512] = {};
    std::map<uint32_t, std::unique_ptr<Content_Set>> m_sets;
    std::map<uint32_t, std::unique_ptr<Content_Environment>> m_environments;
    std::vector<uint32_t> m_environmentOrder;  // environment ids in discovery order
    std::map<uint32_t, std::unique_ptr<Content_Token>> m_tokens;
    std::map<uint32_t, std::unique_ptr<Content_Rules>> m_rules;
    std::map<uint32_t, std::unique_ptr<Content_UI>> m_uiPacks;
    std::vector<uint32_t> m_tokenIds;  // ascending
    unsigned short m_counts[DLC_NUM_TYPES + 1] = {};
};
