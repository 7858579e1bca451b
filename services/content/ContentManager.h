#pragma once
// The catalogue of installed content: sets, token packs, environments (board looks), rules packs and UI packs,
// each keyed by its 32-bit content id. Content comes in folders: every folder holding a "listing.bin" is one
// item. recomputeMaps walks the two content trees ("content_full_zerirad" under the classic root, then
// "content" under the content root), reads each item's listing and, for sets, environments and rules packs,
// the head of its "pack.bin". Files are loaded through the engine's file manager under the item's folder
// relative to its root, so the roots must be search locations of the file manager.
//
// Besides the records the catalogue keeps the languages' codes, the string tables that rules packs bring, the
// lists of 3D particle effects, and the fixed mapping between the classic content and content ids.
//
// Directory listings are sorted bytewise before they are walked, so the discovery order, which subfolders are
// scanned and which of two items with one id wins are the same on every machine.
//
// A content file that is too short for what it declares is refused with a log line naming it, and its item is
// not registered; a missing pack file keeps the behaviour of an absent file.
//
// A catalogue that getInstance makes on first use (with no instantiate before it) holds a built-in installed
// set in place of a scan: the classic tokens, environments and set, its UI pack and the default rules pack (in
// its folder below the classic root), for programs that run games without content on disk. It is the rules engine's
// content catalogue (ContentCatalogue) from its creation to its destruction, and the game controller reaches it
// through the port it declares (IContentManager).
//
// Main thread only; no locks.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/PxLinkedList.h"
#include "game/controller/IContentManager.h"

struct GameSetupData;

namespace Kestrin {
class dObject;
class dString;
}  // namespace Kestrin

class ContentManager final : public IContentManager {
public:
    // The content kinds (DLC) and the language bits (m_languages) are the port's.

    // Records. The first field of each is its content id; the folder is the item's folder relative to the root
    // it was found under, without a leading or trailing separator.
    struct Content_Set {
        uint32_t m_id = 0;
        std::string m_folder;
        std::vector<uint32_t> m_environments;  // in the set's own order
        std::vector<uint32_t> m_tokens;
        std::vector<uint32_t> m_rules;
        std::vector<uint32_t> m_uiPacks;
    };
    struct Content_Token {
        uint32_t m_id = 0;
        std::string m_folder;
    };
    struct Content_Environment {
        uint32_t m_id = 0;
        std::string m_folder;
        std::string m_buttonImage;   // in the folder's "images"
        std::string m_previewImage;  // in the folder's "images"
        std::string m_model;         // in the folder's "models"
        std::string m_extra;         // packs of version 2 on
        bool m_hasExtra = false;
    };
    static constexpr uint32_t kNoStrings = 0xFFFFFFFFu;  // a string table handle while none is loaded
    struct Content_Rules {
        uint32_t m_id = 0;
        uint32_t m_packValue = 0;
        uint32_t m_preloadStrings = kNoStrings;
        uint32_t m_helpStrings = kNoStrings;
        uint32_t m_packStrings = kNoStrings;  // the pack's own table, added with each load of the pack
        // The pack's currency character for each of m_languages ('$' where the pack gives none): the pack's sign
        // is asked for in the language current at the time, which a language chosen after the scan changes.
        char16_t m_currencyChars[9] = {u'$', u'$', u'$', u'$', u'$', u'$', u'$', u'$', u'$'};
        std::string m_folder;
        std::string m_name;  // packs of version 3 on
        bool m_shortMoney = false;
        bool m_noMoneyStacks = false;
    };
    struct Content_UI {
        uint32_t m_id = 0;
        std::string m_folder;
    };

    // 3D particle effects. A listing holds the effects of one folder; the pending list the effect ids the chosen
    // token packs need.
    struct Particle_Listing;
    struct ParticleEffectEntry : pellix::PxLinkedList::Node {
        uint32_t m_id = 0;
        std::string m_name;  // the effect's data file is "<listing folder>/<name>.dat"
        Particle_Listing* m_listing = nullptr;
    };
    struct Particle_Listing : pellix::PxLinkedList::Node {
        ~Particle_Listing() override { m_entries.clear(true); }
        std::string m_folder;            // its sprite sheet is "<folder>/sprite/particles"
        pellix::PxLinkedList m_entries;  // ParticleEffectEntry, in file order, owned
        uint16_t m_numEntries = 0;
    };
    struct ActiveParticle : pellix::PxLinkedList::Node {
        uint32_t m_id = 0;
    };
    // The particle system's effect table: effects beyond it are not loaded.
    static constexpr int kMaxParticleEffects = 32;

    static constexpr uint32_t kZeriradSetId = 0xEA3F59D8u;
    static constexpr uint32_t kDefaultRulesId = 0x6246AD7Fu;
    // The UI pack of the classic set.
    static constexpr uint32_t kClassicUIPackId = 0x3C1D7A52u;
    static constexpr int kNumZeriradTokens = 8;
    static constexpr int kNumZeriradEnvironments = 5;
    static constexpr int kPathSize = 512;
    // The longest text a content file's string keeps (its buffers hold a terminator too).
    static constexpr int kMaxString = 511;
    // What the number look-ups answer for a number outside the tables.
    static constexpr unsigned long kNoContent = ContentCatalogue::kNoContent;

    // --- Lifetime.
    // Creates the empty catalogue over the two roots (cut to 511 characters) if there is none, else gives the
    // present one the roots; returns it.
    static ContentManager* instantiate(const char* classicRoot, const char* contentRoot);
    // The catalogue; one made here, when there is none, holds the built-in installed set.
    static ContentManager* getInstance();
    static void destroy();
    // Rebuilds the catalogue from disk.
    static void initialize();
    void recomputePreferenceFromInstalledContent() { recomputeMaps(); }
    // Clears the catalogue and scans both trees again; the active UI pack stays active when it is still there.
    void recomputeMaps();
    // Deletes every record of every kind, the particle listings and the pending effects; all counts 0, no active
    // UI pack.
    void clearContent();
    void print() const {}  // the catalogue keeps no listing to print

    // --- Scanning.
    // Scans folder (below root) for items, subfolders first or last as their names sort. A token, environment,
    // rules or UI listing ends the folder's scan: its remaining entries are not looked at; a set's does not.
    // top starts a walk: a folder reached twice within one walk (through a link) is scanned once.
    void checkDirForContent(const char* root, const char* folder, bool top);
    // Registers the item of the folder: its kind, or -1 when the folder has no usable listing.
    int addContentToMap(const char* root, const char* folder);
    // Appends "/" and name to the text in buffer, cutting the name so that the buffer never overflows.
    static void appendToDir(char* buffer, size_t capacity, const char* name);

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
    // The same over the players of a game set-up: all four seats with zeriradOnly, else the active ones. Each
    // seat's content token (m_iTokenActual, the one it picked) is the wanted id; the result goes to its classic
    // token (zeriradOnly) or to the token shown here (m_iToken). The picked tokens and the seats not taken stay.
    void adjustTokensFromActualTokens(GameSetupData& setup, unsigned char zeriradOnly) const override;
    // The available environment nearest to id (distance |id - candidate| in 32-bit arithmetic, compared
    // unsigned; the first of equals): among the classic set's installed environments with zeriradOnly, else
    // among all environments in discovery order. With no candidate, id itself.
    unsigned long remapEnvironment(unsigned long id, unsigned char zeriradOnly) const override;

    // --- Queries. Where a query fills an array, the caller passes one as long as the count it obtained first.
    Content_Token* getToken(unsigned long id) const;
    Content_Environment* getEnvironment(unsigned long id) const;
    Content_Rules* getRuleSet(unsigned long id) const;
    Content_UI* getUI(unsigned long id) const;
    Content_Set* getSet(unsigned long id) const;
    // Number of installed items of a kind (0 for any other kind).
    unsigned short getNumberOfContentForType(DLC kind) const override;
    // The set's count of token, environment, rules or UI ids; 0 when no set has the id or for another kind.
    unsigned short getNumberOfContentForTypeFromSet(DLC kind, unsigned long setId) const override;
    // Environments in discovery order, the others in ascending id. Return 0.
    int getEnvironments(Content_Environment** out) const;
    int getTokens(Content_Token** out) const;
    int getRuleSets(Content_Rules** out) const;
    int getUIPacks(Content_UI** out) const;
    int getSets(Content_Set** out) const;
    // Fill entry i with the record of the set's i-th id of the kind (null when it is not installed); nothing
    // when no set has the id.
    void getEnvironmentsFromSet(Content_Environment** out, unsigned long setId) const;
    void getTokensFromSet(Content_Token** out, unsigned long setId) const;
    void getUIPacksFromSet(Content_UI** out, unsigned long setId) const;
    // The same by id (the controller's port): 0 for an id that is not installed.
    int getEnvironmentIds(uint32_t* out) const override;
    int getRuleSetIds(uint32_t* out) const override;
    void getUIPackIdsFromSet(uint32_t* out, unsigned long setId) const override;
    // The folder of an installed rules pack, or null.
    const char* getRuleSetFolder(unsigned long id) const override;
    // The first set, in ascending id, whose list of the kind (token to UI) holds the id; 0 when none does.
    unsigned long getParentSetofContent(DLC kind, unsigned long id) const override;
    // The installed token pack ids in ascending order; the array stays the catalogue's.
    void getTokensAsArray(unsigned long& count, const uint32_t*& ids) const override;
    // The active UI pack's id, or 0.
    unsigned long getActiveUIID() const override;
    unsigned short getCommonRuleUISprite(int index) const;

    // --- Files.
    // Loads the file named by format and the two texts (at most 1023 characters) through the file manager; the
    // buffer is the caller's (delete[]); null when no search location has the file. The size goes to *size.
    unsigned char* readFileFromSearchPath(const char* format, const char* a, const char* b,
                                          uint32_t* size = nullptr) const;
    // The path of "folder/file" (at most 127 characters) in the file manager's last added folder location,
    // written into out; null when there is no folder location. The file need not exist.
    char* getSystemFilePath(char* out, int length, const char* file, const char* folder) const;
    // An image of the active UI pack's folder by file name, autoreleased; null without an active pack, without a
    // folder location or when no image loads. The catalogue sits below the UI toolkit: the screens hand it the
    // maker of an image from a path (setImageMaker), and without one there is none. The two are one operation.
    using ImageMaker = Kestrin::dObject* (*)(const char* path);
    static void setImageMaker(ImageMaker maker) { s_imageMaker = maker; }
    Kestrin::dObject* getImage(const char* name);
    Kestrin::dObject* allocateImage(const char* name);

    // --- Content data. Rules pack (3): its "pack.bin" with the version read (offset 2); adds the pack's string
    // table and its particle listing. Token pack (1): the same without the listing, with the pack's effect ids
    // queued and the offset behind them, where the token description begins. The buffer is the caller's
    // (delete[]); *size, when asked, receives its length. UI pack (4): makes it active (none when it is not
    // installed) and returns null. A missing or short pack, or any other kind, gives null.
    unsigned char* loadContent(DLC kind, unsigned long id, unsigned short& version, unsigned long& offset,
                               unsigned long* size = nullptr) override;

    // --- Languages and string tables.
    // Localization code of the current language ("enus", ...) as a shared constant string, or null.
    static Kestrin::dString* getLocalization();
    static const char* getLocalizationCode();
    // Locale string of the current language ("enUS" for a value without one of its own).
    static const char* getLocaleString();
    // Adds the rules pack's help table once; unload removes it so that the next load adds it again.
    void loadHelpStringsForRulePack(unsigned long rulesId) override;
    void unloadHelpStringsForRulePack(unsigned long rulesId);
    char16_t getCurrencyCharForRulePack(unsigned long rulesId) const;
    void setCurrencyCharacter(char16_t c) override {
        m_currencyChar = c;
        m_currencyByLanguage = false;
    }
    void setCurrencyCharacters(const uint16_t (&perLanguage)[9]) override;
    char16_t getCurrencyCharacter() const;

    // --- 3D particle effects.
    // Reads "<folder>[/<subfolder>]/particle_listing.bin" and appends it to the listings; null when the file is
    // missing, empty or short (nothing appended).
    Particle_Listing* addParticlesToList(const char* folder, const char* subfolder);
    void initParticleEffectList();
    bool isParticleInActiveList(unsigned long effectId) const;
    // Queues an effect id unless it is pending already.
    void addParticleToActiveList(unsigned long effectId);
    // The first entry with the id, listings in list order and entries in file order; null when none has it.
    const ParticleEffectEntry* getParticleEffectEntry(unsigned long effectId) const;
    // Where finalizeAndLoadParticleEffects puts the effects (the board's shared particle system, or a test's):
    // the catalogue knows the files, the sink the particle system.
    class ParticleEffectSink {
    public:
        virtual ~ParticleEffectSink() = default;
        // Drops every running effect and empties the effect table; answers the table's number of slots.
        virtual long resetEffects() = 0;
        // Loads one effect block into the slot under the id, drawn with the sprite sheet named (a file manager
        // name without extension); false when the block or the sheet is refused.
        virtual bool loadEffect(long slot, uint32_t id, const unsigned char* data, unsigned long size,
                                const char* spriteSheet) = 0;
    };
    // Loads the pending effects (in the order queued), then every effect of the base listing (in file order),
    // into the sink's slots from 0 upward, and empties the pending list. An id no listing holds, a data file
    // that is missing or refused, and effects beyond the sink's slots take no slot and are named in a log line.
    // A sink without slots loads nothing. Answers the number of slots filled.
    int finalizeAndLoadParticleEffects(ParticleEffectSink& sink);
    const pellix::PxLinkedList& getParticleListings() const { return m_particleListings; }
    const pellix::PxLinkedList& getActiveParticles() const { return m_activeParticles; }
    const Particle_Listing* getBaseParticleListing() const { return m_pBaseListing; }

    // --- Registration without files (programs and tests that build a catalogue by hand). An id already
    // present for its kind is kept and the call answers false.
    bool registerContent(DLC kind, unsigned long id);
    bool registerSet(unsigned long id, const std::vector<uint32_t>& environments, const std::vector<uint32_t>& tokens,
                     const std::vector<uint32_t>& rules, const std::vector<uint32_t>& uiPacks);
    // Removes one item; false when it is not installed. An environment keeps the others' discovery order.
    bool removeContent(DLC kind, unsigned long id);
    // Replaces the catalogue's content by the built-in installed set.
    void installBuiltInContent();

    // --- The readers of the content files, over a whole file in memory. Each answers false for a file too short
    // for what it declares (a count, a string or a field past the end, a negative string length), leaving the
    // record partly filled; strings over kMaxString bytes are cut and stepped over whole.
    static bool readListing(const unsigned char* data, unsigned long size, uint32_t& id, uint8_t& kind);
    static bool readSetPack(const unsigned char* data, unsigned long size, Content_Set& set);
    static bool readEnvironmentPack(const unsigned char* data, unsigned long size, Content_Environment& environment);
    // The head of a rules pack, its currency block whole (an entry of 0: '$').
    static bool readRulesHeader(const unsigned char* data, unsigned long size, Content_Rules& rules);
    // The head of a token pack: its version and effect ids; offset goes behind them.
    static bool readTokenHeader(const unsigned char* data, unsigned long size, uint16_t& version,
                                std::vector<uint32_t>& effects, unsigned long& offset);
    // The entries of a particle listing, appended to listing.
    static bool readParticleListing(const unsigned char* data, unsigned long size, Particle_Listing& listing);

    // The files the last scan refused (short or inconsistent), in the order they were met.
    const std::vector<std::string>& getRefusedFiles() const { return m_refused; }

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
    // A file that is there and cannot be used: logged, and kept in the refused files.
    void refuse(const char* file, const char* why);
    // A file that is missing, empty or of no kind: logged only, since the catalogue holds no item of it and
    // nothing it read was refused.
    static void miss(const char* file, const char* why);
    bool addSet(std::unique_ptr<Content_Set> set);
    bool addEnvironment(std::unique_ptr<Content_Environment> environment);
    bool addRules(std::unique_ptr<Content_Rules> rules);
    bool addToken(std::unique_ptr<Content_Token> token);
    bool addUI(std::unique_ptr<Content_UI> ui);
    // Adds the string table of the current locale, its path made with the format from the folder and the
    // locale, to the engine's dictionary: its handle, or kNoStrings when it is refused or missing (a line names
    // the file; a missing one only when required, as a token pack needs no table of its own).
    uint32_t addStringTable(const char* format, const char* folder, bool required = true) const;
    // Logs every content id a set lists that is not installed, and every installed item no set lists.
    void reportUnlistedContent() const;

    static ContentManager* m_pContentMgr;
    static ImageMaker s_imageMaker;

    char m_classicRoot[kPathSize] = {};
    char m_contentRoot[kPathSize] = {};
    char m_imagePath[kPathSize] = {};  // getImage's path of the moment
    std::map<uint32_t, std::unique_ptr<Content_Set>> m_sets;
    std::map<uint32_t, std::unique_ptr<Content_Environment>> m_environments;
    std::vector<uint32_t> m_environmentOrder;  // environment ids in discovery order
    std::map<uint32_t, std::unique_ptr<Content_Token>> m_tokens;
    std::map<uint32_t, std::unique_ptr<Content_Rules>> m_rules;
    std::map<uint32_t, std::unique_ptr<Content_UI>> m_uiPacks;
    pellix::PxLinkedList m_particleListings;  // Particle_Listing, owned
    pellix::PxLinkedList m_activeParticles;   // ActiveParticle, owned
    Particle_Listing* m_pBaseListing = nullptr;
    std::vector<uint32_t> m_tokenIds;  // ascending
    Content_UI* m_pActiveUI = nullptr;
    unsigned short m_counts[DLC_NUM_TYPES + 1] = {};
    char16_t m_currencyChar = u'$';
    bool m_currencyByLanguage = false;
    char16_t m_currencyChars[9] = {};
    unsigned short m_commonRuleUISprites[4] = {};
    std::vector<std::string> m_refused;
    // The folders the running scan has entered, by device and inode, so a folder linked into itself is walked once.
    std::set<std::pair<uint64_t, uint64_t>> m_scanned;
};
