#pragma once
// What the rules engine asks of the content catalogue: the classic numbers of tokens and boards that saved
// games of the first format store, the repair of tokens that are not installed, and whether the content a
// saved game names is installed. The catalogue (services/content) installs itself here when it is created and
// removes itself when it goes.
//
// Without a catalogue the rules know no classic numbers (-1, kNoContent), keep a loaded game's tokens and
// board as they are, and report no content as installed.
//
// Main thread only.

#include <cstdint>

class ContentCatalogue {
public:
    // What the number look-ups answer for a number outside their tables.
    static constexpr unsigned long kNoContent = 0xFFFFFFFFul;

    virtual ~ContentCatalogue() = default;

    // Classic token number 0..7 of a token pack id, or -1; the token pack of a classic number, or kNoContent.
    virtual int classicTokenOfTokenPack(unsigned long tokenPackId) const = 0;
    virtual unsigned long tokenPackOfClassicToken(unsigned long number) const = 0;
    // Classic board number 0..4 of an environment id, or -1; the environment of a classic number, or kNoContent.
    virtual int classicEnvOfEnvPack(unsigned long environmentId) const = 0;
    virtual unsigned long envPackOfClassicEnv(unsigned long number) const = 0;
    // The available environment nearest to id (among the classic ones with zeriradOnly); id when there is none.
    virtual unsigned long remapEnvironment(unsigned long id, unsigned char zeriradOnly) const = 0;
    // Each wanted token that is available stays; every other one becomes a free available token (0 when none).
    virtual void adjustTokensFromActualTokens(const uint32_t* wanted, uint32_t* result, unsigned long count,
                                              unsigned char zeriradOnly) const = 0;
    virtual bool isRuleSetInstalled(unsigned long id) const = 0;
    virtual bool isEnvironmentInstalled(unsigned long id) const = 0;
    virtual bool isTokenInstalled(unsigned long id) const = 0;

    // The installed catalogue, or null.
    static const ContentCatalogue* get() { return s_catalogue; }
    // Installs catalogue (null removes the one installed).
    static void install(const ContentCatalogue* catalogue) { s_catalogue = catalogue; }

private:
    static inline const ContentCatalogue* s_catalogue = nullptr;
};
