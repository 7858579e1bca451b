/*
 * Holds the installed tokens, environments, rule packs, UI packs and sets as records in maps keyed
 * by 32-bit id, and answers lookups, listings and substitutions from them. The maps own the
 * records; callers get plain pointers that end with the record. Sets hold ids only, so a set can
 * name content that is not installed. Beside the maps run m_counts, m_tokenIds and
 * m_environmentOrder, which the listings and substitutions read and which have to follow each
 * change to the maps. One shared instance is made on demand and also serves as the installed
 * ContentCatalogue.
 */
#include "services/content/ContentManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/events/UIEventRecords.h"
#include "runtime/trace/Log.h"

namespace {

// Classic number to content id.
constexpr uint32_t kZeriradTokens[ContentManager::kNumZeriradTokens] = {
    0x48097F82u, 0xB75C0EFBu, 0x350D8A5Cu, 0xCAAEB198u, 0x8CCAC289u, 0xB74D81E4u, 0x526A442Fu, 0x414DD11Bu,
};
// The position is the classic number here too, so reordering the entries would change which
// environment a number means.
constexpr uint32_t kZeriradEnvironments[ContentManager::kNumZeriradEnvironments] = {
    0x4F0DFAFCu, 0x19575D7Au, 0x327A0EB9u, 0x79443D5Eu, 0x0433C91Bu,
};
// The order in which classic tokens are offered when only classic tokens may be used.
constexpr uint32_t kZeriradAvailabilityOrder[ContentManager::kNumZeriradTokens] = {
    0xB75C0EFBu, 0x414DD11Bu, 0x526A442Fu, 0x350D8A5Cu, 0xB74D81E4u, 0x8CCAC289u, 0xCAAEB198u, 0x48097F82u,
};

// An id above 32 bits is refused, not cut down: where unsigned long has 64 bits, 0x100000001 would
// otherwise find record 1.
template <typename Record>
Record* find(const std::map<uint32_t, std::unique_ptr<Record>>& records, unsigned long id) {
    if (id > 0xFFFFFFFFul) return nullptr;
    auto it = records.find(static_cast<uint32_t>(id));
    return it == records.end() ? nullptr : it->second.get();
}

// The record must not be null, since its id is read first. On a duplicate id the record already in
// the map stays, the new one is destroyed and the answer is false.
template <typename Record>
bool add(std::map<uint32_t, std::unique_ptr<Record>>& records, std::unique_ptr<Record> record) {
    const uint32_t id = record->m_id;
    return records.emplace(id, std::move(record)).second;
}

// Makes a record that has nothing but its id set.
template <typename Record>
bool add(std::map<uint32_t, std::unique_ptr<Record>>& records, uint32_t id) {
    auto record = std::make_unique<Record>();
    record->m_id = id;
    return add(records, std::move(record));
}

// Entry i is the record of the i-th id (null when it is not installed).
template <typename Record>
void fillFromIds(const std::vector<uint32_t>& ids, const std::map<uint32_t, std::unique_ptr<Record>>& records,
                 Record** out) {
    // The array needs room for ids.size() entries, because missing records take up a place as
    // well.
    if (!out) return;
    for (uint32_t id : ids) *out++ = find(records, id);
}

// The map is ordered by key, so the records come out by ascending id, whatever order they were
// added in.
template <typename Record>
void fillAscending(const std::map<uint32_t, std::unique_ptr<Record>>& records, Record** out) {
    if (!out) return;
    for (const auto& entry : records) *out++ = entry.second.get();
}

// |a - b| in 32-bit two's complement, as an unsigned distance.
uint32_t distance(uint32_t a, uint32_t b) {
    // For 5 and 8 the difference wraps to 0xFFFFFFFD, its top bit is set, and negating it gives 3.
    // The distance also goes round the end of the range: 0xFFFFFFFF and 1 are 2 apart.
    const uint32_t d = a - b;
    return (d & 0x80000000u) ? 0u - d : d;
}

// A null source leaves the root as it was; a longer one is cut to 511 characters and the
// terminator.
void copyRoot(char (&to)[512], const char* from) {
    if (!from) return;
    std::snprintf(to, sizeof to, "%s", from);
}

}  // namespace

ContentManager* ContentManager::m_pContentMgr = nullptr;

ContentManager::ContentManager(const char* classicRoot, const char* contentRoot) {
    copyRoot(m_classicRoot, classicRoot);
    copyRoot(m_contentRoot, contentRoot);
}

ContentManager::~ContentManager() {
    // Uninstalls the catalogue only if it is this object, so that another one installed since
    // stays in place.
    if (ContentCatalogue::get() == this) ContentCatalogue::install(nullptr);
    clearContent();
}

// A later call only changes the roots and keeps the content. A null root leaves that root
// unchanged.
ContentManager* ContentManager::instantiate(const char* classicRoot, const char* contentRoot) {
    if (!m_pContentMgr) {
        m_pContentMgr = new ContentManager(classicRoot, contentRoot);
        ContentCatalogue::install(m_pContentMgr);
    } else {
        copyRoot(m_pContentMgr->m_classicRoot, classicRoot);
        copyRoot(m_pContentMgr->m_contentRoot, contentRoot);
    }
    return m_pContentMgr;
}

ContentManager* ContentManager::getInstance() {
    // Whoever asks before instantiate has been called gets a manager with empty roots and the
    // built-in classic content.
    if (!m_pContentMgr) instantiate("", "")->installBuiltInContent();
    return m_pContentMgr;
}

void ContentManager::destroy() {
    // The pointer is cleared after the delete, so the next getInstance builds a new manager.
    delete m_pContentMgr;
    m_pContentMgr = nullptr;
}

void ContentManager::initialize() {
    // Does nothing without an instance; unlike getInstance, it does not create one.
    if (m_pContentMgr) m_pContentMgr->recomputePreferenceFromInstalledContent();
}

int ContentManager::getZeriradTokenForTokenPack(unsigned long tokenPackId) {
    for (int i = 0; i < kNumZeriradTokens; ++i)
        if (kZeriradTokens[i] == tokenPackId) return i;
    return -1;
}

// The number is unsigned, so the -1 that getZeriradTokenForTokenPack gives for a token outside the
// classic set becomes a huge value here and yields kNoContent.
unsigned long ContentManager::getTokenPackForZeriradToken(unsigned long number) {
    return number < kNumZeriradTokens ? kZeriradTokens[number] : kNoContent;
}

int ContentManager::getZeriradEnvForEnvPack(unsigned long environmentId) {
    for (int i = 0; i < kNumZeriradEnvironments; ++i)
        if (kZeriradEnvironments[i] == environmentId) return i;
    return -1;
}

unsigned long ContentManager::getEnvPackForZeriradEnv(unsigned long number) {
    return number < kNumZeriradEnvironments ? kZeriradEnvironments[number] : kNoContent;
}

bool ContentManager::isTokenInOriginalZeriradPack(unsigned long tokenPackId) {
    return getZeriradTokenForTokenPack(tokenPackId) >= 0;
}

// Works in two passes. The first keeps each wanted id that is available and marks the others 0;
// the second fills the zeros with the first available ids nobody holds. With 3, 5 and 9 available,
// wanted 5, 7, 9 becomes 5, 0, 9 and then 5, 3, 9. Checking all players first keeps a substitute
// from being a token that a later player rightly holds. Equal wanted ids are both kept.
void ContentManager::adjustTokensFromActualTokens(const uint32_t* wanted, uint32_t* result, unsigned long count,
                                                  unsigned char zeriradOnly) const {
    if (!wanted || !result || count == 0) return;
    // In classic mode the fixed list is offered whether or not those tokens are installed;
    // otherwise the installed ids are offered in ascending order.
    const uint32_t* available = zeriradOnly ? kZeriradAvailabilityOrder : m_tokenIds.data();
    const size_t numAvailable = zeriradOnly ? size_t(kNumZeriradTokens) : m_tokenIds.size();
    const uint32_t* const availableEnd = available + numAvailable;

    // The wanted ids are read before any result is written, so the two arrays may be the same.
    bool repair = false;
    for (unsigned long i = 0; i < count; ++i) {
        const bool ok = wanted[i] != 0 && std::find(available, availableEnd, wanted[i]) != availableEnd;
        result[i] = ok ? wanted[i] : 0;
        repair = repair || !ok;
    }
    if (!repair) return;

    // k never has to go back: the second pass only adds ids to result, so a token once passed over
    // as taken stays taken.
    size_t k = 0;
    for (unsigned long i = 0; i < count; ++i) {
        if (result[i] != 0) continue;
        while (k < numAvailable && std::find(result, result + count, available[k]) != result + count) ++k;
        if (k == numAvailable) {
            // More players than tokens to hand out: the rest keep no token rather than one read past the list.
            Qel::Log::Error("content: no free token left for player %lu", i);
            return;
        }
        result[i] = available[k++];
    }
}

void ContentManager::adjustTokensFromActualTokens(GameSetupData& setup, unsigned char zeriradOnly) const {
    // Has to be at least the number of entries in setup.m_aPlayers, as the loop below does not
    // check count against it.
    constexpr int kSeats = 4;
    uint32_t wanted[kSeats];
    uint32_t result[kSeats];
    PlayerSelectData* taken[kSeats];
    unsigned long count = 0;
    // The seats are packed together and taken remembers where each came from: with only seats 0
    // and 2 active, count is 2 and taken[1] is seat 2. Classic mode includes inactive seats too.
    for (PlayerSelectData& seat : setup.m_aPlayers) {
        if (!zeriradOnly && !seat.m_bActive) continue;
        taken[count] = &seat;
        wanted[count++] = static_cast<uint32_t>(seat.m_iTokenActual);
    }
    adjustTokensFromActualTokens(wanted, result, count, zeriradOnly);
    // The two modes write different fields and both start from m_iTokenActual, which stays as it
    // is, so either can be run again.
    for (unsigned long i = 0; i < count; ++i)
        (zeriradOnly ? taken[i]->m_iTokenZerirad : taken[i]->m_iToken) = static_cast<int32_t>(result[i]);
}

// Picks the candidate whose id is numerically nearest. An id among the candidates has distance 0
// and so maps to itself; with no candidates the id comes back unchanged.
unsigned long ContentManager::remapEnvironment(unsigned long id, unsigned char zeriradOnly) const {
    const uint32_t given = static_cast<uint32_t>(id);
    std::vector<uint32_t> candidates;
    if (zeriradOnly) {
        // Only the classic set's environments that are installed can be shown.
        if (const Content_Set* set = getSet(kZeriradSetId))
            for (uint32_t env : set->m_environments)
                if (getEnvironment(env)) candidates.push_back(env);
    } else {
        candidates = m_environmentOrder;
    }
    if (candidates.empty()) return id;
    uint32_t best = candidates.front();
    uint32_t bestDistance = distance(given, best);
    for (uint32_t candidate : candidates) {
        const uint32_t d = distance(given, candidate);
        // The strict comparison lets the earlier candidate win a tie: given 0x18 with candidates
        // 0x10 and 0x20, both are 8 away and 0x10 stays.
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

unsigned short ContentManager::getCommonRuleUISprite(int index) const {
    return index >= 0 && index < 4 ? m_commonRuleUISprites[index] : 0;
}

unsigned long ContentManager::getActiveUIID() const {
    return m_pActiveUI ? m_pActiveUI->m_id : 0;
}

// For this and the four lookups below, the pointer is null for an unknown id and valid only until
// the record is removed or the content is cleared.
ContentManager::Content_Set* ContentManager::getSet(unsigned long id) const {
    return find(m_sets, id);
}
ContentManager::Content_Token* ContentManager::getToken(unsigned long id) const {
    return find(m_tokens, id);
}
ContentManager::Content_Environment* ContentManager::getEnvironment(unsigned long id) const {
    return find(m_environments, id);
}
ContentManager::Content_Rules* ContentManager::getRuleSet(unsigned long id) const {
    return find(m_rules, id);
}
ContentManager::Content_UI* ContentManager::getUI(unsigned long id) const {
    return find(m_uiPacks, id);
}

unsigned short ContentManager::getNumberOfContentForType(DLC kind) const {
    return kind >= 0 && kind < DLC_NUM_TYPES ? m_counts[kind] : 0;
}

// Counts the ids the set lists, installed or not, which is the room the FromSet getters need. A
// set of 8 tokens still answers 8 after one is removed, and getTokensFromSet then writes 8
// entries, one of them null.
unsigned short ContentManager::getNumberOfContentForTypeFromSet(DLC kind, unsigned long setId) const {
    const Content_Set* set = getSet(setId);
    if (!set) return 0;
    switch (kind) {
        case DLC_TOKEN:
            return static_cast<unsigned short>(set->m_tokens.size());
        case DLC_ENVIRONMENT:
            return static_cast<unsigned short>(set->m_environments.size());
        case DLC_RULES:
            return static_cast<unsigned short>(set->m_rules.size());
        case DLC_UI:
            return static_cast<unsigned short>(set->m_uiPacks.size());
        default:
            return 0;
    }
}

int ContentManager::getEnvironments(Content_Environment** out) const {
    if (!out) return 0;
    // Environments are listed in the order they were added, while the other kinds come out by
    // ascending id.
    for (uint32_t id : m_environmentOrder) *out++ = getEnvironment(id);
    return 0;
}

int ContentManager::getTokens(Content_Token** out) const {
    fillAscending(m_tokens, out);
    return 0;
}

int ContentManager::getRuleSets(Content_Rules** out) const {
    fillAscending(m_rules, out);
    return 0;
}

int ContentManager::getUIPacks(Content_UI** out) const {
    fillAscending(m_uiPacks, out);
    return 0;
}

int ContentManager::getSets(Content_Set** out) const {
    fillAscending(m_sets, out);
    return 0;
}

int ContentManager::getEnvironmentIds(uint32_t* out) const {
    if (!out) return 0;
    for (uint32_t id : m_environmentOrder) *out++ = id;
    return 0;
}

int ContentManager::getRuleSetIds(uint32_t* out) const {
    if (!out) return 0;
    for (const auto& entry : m_rules) *out++ = entry.first;
    return 0;
}

void ContentManager::getUIPackIdsFromSet(uint32_t* out, unsigned long setId) const {
    const Content_Set* set = getSet(setId);
    if (!out || !set) return;
    // The ids of the set's UI pack records, in the set's order; a pack listed but not installed gives 0.
    std::vector<Content_UI*> packs(set->m_uiPacks.size(), nullptr);
    // For an unknown set the function has already returned, leaving out untouched.
    getUIPacksFromSet(packs.data(), setId);
    for (const Content_UI* pack : packs) *out++ = pack ? pack->m_id : 0;
}

// The text belongs to the record, so it must not be used after the record has gone.
const char* ContentManager::getRuleSetFolder(unsigned long id) const {
    const Content_Rules* rules = getRuleSet(id);
    return rules ? rules->m_folder.c_str() : nullptr;
}

void ContentManager::getEnvironmentsFromSet(Content_Environment** out, unsigned long setId) const {
    if (const Content_Set* set = getSet(setId)) fillFromIds(set->m_environments, m_environments, out);
}

void ContentManager::getTokensFromSet(Content_Token** out, unsigned long setId) const {
    if (const Content_Set* set = getSet(setId)) fillFromIds(set->m_tokens, m_tokens, out);
}

void ContentManager::getUIPacksFromSet(Content_UI** out, unsigned long setId) const {
    if (const Content_Set* set = getSet(setId)) fillFromIds(set->m_uiPacks, m_uiPacks, out);
}

unsigned long ContentManager::getParentSetofContent(DLC kind, unsigned long id) const {
    if (id > 0xFFFFFFFFul) return 0;
    // Sets are searched by ascending id, so content listed in several sets belongs to the one with
    // the lowest id. Only the lists are read; the content itself need not be installed.
    for (const auto& [setId, set] : m_sets) {
        const std::vector<uint32_t>* ids = nullptr;
        switch (kind) {
            case DLC_TOKEN:
                ids = &set->m_tokens;
                break;
            case DLC_ENVIRONMENT:
                ids = &set->m_environments;
                break;
            case DLC_RULES:
                ids = &set->m_rules;
                break;
            case DLC_UI:
                ids = &set->m_uiPacks;
                break;
            default:
                return 0;
        }
        if (std::find(ids->begin(), ids->end(), static_cast<uint32_t>(id)) != ids->end()) return setId;
    }
    return 0;
}

// The array is m_tokenIds itself, not a copy; registering or removing a token rebuilds it, so the
// pointer has to be fetched again afterwards.
void ContentManager::getTokensAsArray(unsigned long& count, const uint32_t*& ids) const {
    count = m_tokenIds.size();
    ids = m_tokenIds.data();
}

bool ContentManager::registerContent(DLC kind, unsigned long id) {
    if (id > 0xFFFFFFFFul) return false;
    const uint32_t key = static_cast<uint32_t>(id);
    bool added = false;
    switch (kind) {
        case DLC_SET:
            // addSet does its own counting, so this case returns before the increment below.
            return registerSet(id, {}, {}, {}, {});
        case DLC_TOKEN:
            added = add(m_tokens, key);
            // Only a new token changes the ids, so a duplicate skips the rebuild and the count.
            if (added) recomputeTokenArray();
            break;
        case DLC_ENVIRONMENT:
            added = add(m_environments, key);
            if (added) m_environmentOrder.push_back(key);
            break;
        case DLC_RULES:
            added = add(m_rules, key);
            break;
        case DLC_UI:
            added = add(m_uiPacks, key);
            break;
        default:
            return false;
    }
    if (added) ++m_counts[kind];
    return added;
}

bool ContentManager::registerSet(unsigned long id, const std::vector<uint32_t>& environments,
                                 const std::vector<uint32_t>& tokens, const std::vector<uint32_t>& rules,
                                 const std::vector<uint32_t>& uiPacks) {
    if (id > 0xFFFFFFFFul) return false;
    auto set = std::make_unique<Content_Set>();
    set->m_id = static_cast<uint32_t>(id);
    set->m_environments = environments;
    set->m_tokens = tokens;
    set->m_rules = rules;
    set->m_uiPacks = uiPacks;
    return addSet(std::move(set));
}

bool ContentManager::addSet(std::unique_ptr<Content_Set> set) {
    if (!add(m_sets, std::move(set))) return false;
    ++m_counts[DLC_SET];
    return true;
}

bool ContentManager::addEnvironment(std::unique_ptr<Content_Environment> environment) {
    // The id is copied out now because environment is null once it has been moved into add.
    const uint32_t id = environment->m_id;
    if (!add(m_environments, std::move(environment))) return false;
    m_environmentOrder.push_back(id);
    ++m_counts[DLC_ENVIRONMENT];
    return true;
}

bool ContentManager::addRules(std::unique_ptr<Content_Rules> rules) {
    if (!add(m_rules, std::move(rules))) return false;
    ++m_counts[DLC_RULES];
    return true;
}

bool ContentManager::addToken(std::unique_ptr<Content_Token> token) {
    if (!add(m_tokens, std::move(token))) return false;
    ++m_counts[DLC_TOKEN];
    return true;
}

bool ContentManager::addUI(std::unique_ptr<Content_UI> ui) {
    if (!add(m_uiPacks, std::move(ui))) return false;
    ++m_counts[DLC_UI];
    return true;
}

// Sets that list the id keep it, and their getters then give null for it.
bool ContentManager::removeContent(DLC kind, unsigned long id) {
    if (id > 0xFFFFFFFFul) return false;
    const uint32_t key = static_cast<uint32_t>(id);
    size_t removed = 0;
    switch (kind) {
        case DLC_SET:
            removed = m_sets.erase(key);
            break;
        case DLC_TOKEN:
            removed = m_tokens.erase(key);
            if (removed) recomputeTokenArray();
            break;
        case DLC_ENVIRONMENT:
            removed = m_environments.erase(key);
            // The find always succeeds: both ways of adding an environment append its id here,
            // once, when the map accepts it.
            if (removed) m_environmentOrder.erase(std::find(m_environmentOrder.begin(), m_environmentOrder.end(), key));
            break;
        case DLC_RULES:
            removed = m_rules.erase(key);
            break;
        case DLC_UI:
            // m_pActiveUI points at a record the map owns, so it is dropped before that record is
            // destroyed.
            if (m_pActiveUI && m_pActiveUI->m_id == key) m_pActiveUI = nullptr;
            removed = m_uiPacks.erase(key);
            break;
        default:
            return false;
    }
    if (removed) --m_counts[kind];
    return removed != 0;
}

// Empties the maps together with everything derived from them, so that no count, id list or active
// UI pointer outlives its records. The two roots stay.
void ContentManager::clearContent() {
    std::memset(m_counts, 0, sizeof m_counts);
    m_pActiveUI = nullptr;
    m_environments.clear();
    m_environmentOrder.clear();
    m_rules.clear();
    m_tokens.clear();
    m_uiPacks.clear();
    m_sets.clear();
    m_tokenIds.clear();
    m_particleListings.clear(true);
    m_activeParticles.clear(true);
    m_pBaseListing = nullptr;
}

void ContentManager::installBuiltInContent() {
    clearContent();
    const std::vector<uint32_t> tokens(std::begin(kZeriradTokens), std::end(kZeriradTokens));
    const std::vector<uint32_t> environments(std::begin(kZeriradEnvironments), std::end(kZeriradEnvironments));
    // Environments are registered by classic number and keep that order in m_environmentOrder.
    // Tokens are sorted by id instead, so classic token 2, with the smallest id, comes first in
    // m_tokenIds.
    for (uint32_t id : environments) registerContent(DLC_ENVIRONMENT, id);
    for (uint32_t id : tokens) registerContent(DLC_TOKEN, id);
    // This has to come before the folder is set: indexing the map with an id it lacks would create
    // a null record, and the assignment would go through it.
    registerContent(DLC_RULES, kDefaultRulesId);
    // Where the content tool puts the default rules pack below the classic root.
    m_rules[kDefaultRulesId]->m_folder = "classic/rules";
    registerContent(DLC_UI, kClassicUIPackId);
    registerSet(kZeriradSetId, environments, tokens, {kDefaultRulesId}, {kClassicUIPackId});
}

// Rebuilds the whole list from the map, which keeps it ascending and free of duplicates without
// searching for a place to insert.
void ContentManager::recomputeTokenArray() {
    m_tokenIds.clear();
    m_tokenIds.reserve(m_tokens.size());
    for (const auto& entry : m_tokens) m_tokenIds.push_back(entry.first);
}
