// The catalogue's scan of the content trees, the readers of the listing and pack files, and content loading.

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/PxFileManager.h"
#include "engine/core/PxUtil.h"
#include "game/rules/RulePackHeader.h"
#include "io/files/DirectoryIterator.h"
#include "io/paths/TextConvert.h"
#include "runtime/codec/BufferFields.h"
#include "runtime/trace/Log.h"
#include "services/content/ContentManager.h"

using pellix::READSTRING;
using pellix::READUINT16;
using pellix::READUINT32;
using pellix::READUINT8;

namespace {

// Turns folders on disk into catalogue records and later loads the packs those records point to.
// recomputeMaps empties the catalogue, then starts one checkDirForContent walk per tree; the walk
// recurses and hands a folder with a listing to addContentToMap, which decodes the files and
// passes the finished record on. The readers share one pattern: an offset moves through the
// buffer, and the first field that does not fit ends the read with false. loadContent takes an
// item's folder from its record, so the item must be registered before its pack can be loaded.
constexpr const char* kClassicTree = "content_full_zerirad";
constexpr const char* kContentTree = "content";
constexpr const char* kListingFile = "listing.bin";
constexpr const char* kUIBundleFolder = "ui.bundle";
constexpr const char* kPackFile = "pack.bin";

// A file loaded whole; the buffer is freed with the holder unless taken.
struct FileData {
    unsigned char* bytes = nullptr;
    uint32_t size = 0;
    FileData() = default;
    // Two holders of one buffer would free it twice, so a holder cannot be copied.
    FileData(const FileData&) = delete;
    FileData& operator=(const FileData&) = delete;
    // delete[] of null does nothing, so a holder whose load failed or whose buffer was taken needs
    // no test here.
    ~FileData() { delete[] bytes; }
    // Hands the buffer over: the holder forgets it, and the receiver must free it with delete[].
    unsigned char* take() {
        unsigned char* b = bytes;
        bytes = nullptr;
        return b;
    }
};

struct Entry {
    std::string name;  // without the trailing separator of a directory
    bool directory = false;
};

// The folder's directories and files, sorted bytewise by name.
std::vector<Entry> listFolder(const char* folder) {
    std::vector<Entry> entries;
    char16_t path[ContentManager::kPathSize];
    const int length = Qel::IO::Text::Convert(path, ContentManager::kPathSize, folder);
    // A path that does not fit with its terminator gives an empty list, so to the caller the
    // folder looks like one without entries.
    if (length < 0 || length >= ContentManager::kPathSize) return entries;
    Qel::IO::DirectoryIterator iterator;
    Qel::IO::DirectoryIterator::EntryList list;
    iterator.Read(path, list, nullptr, Qel::IO::kEntryDirectory | Qel::IO::kEntryFile,
                  Qel::IO::DirectoryIterator::kMaxEntryCountDefault);
    for (const auto& e : list) {
        char name[1024];
        const int n = Qel::IO::Text::Convert(name, sizeof name, e.msName.c_str());
        if (n < 0 || static_cast<size_t>(n) >= sizeof name) continue;  // a cut name would be another entry
        Entry entry;
        entry.name = name;
        entry.directory = e.mType == Qel::IO::kEntryDirectory;
        // The walk compares names with "ui.bundle" and joins paths with its own "/", so a
        // separator left on the name would break both.
        if (entry.directory && !entry.name.empty() && entry.name.back() == '/') entry.name.pop_back();
        if (!entry.name.empty()) entries.push_back(std::move(entry));
    }
    // std::string compares as unsigned bytes.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// The folder relative to its root: the root's characters and the separator after them removed.
const char* relativeTo(const char* root, const char* folder) {
    // A null or empty root strips nothing and the folder comes back as it is. With root "/game",
    // the folder "/game/content/a" becomes "content/a", the form the file manager is asked for.
    const size_t rootLength = root ? std::strlen(root) : 0;
    if (!rootLength || std::strncmp(folder, root, rootLength) != 0) return folder;
    const char* relative = folder + rootLength;
    return *relative == '/' ? relative + 1 : relative;
}

// Whether the folder holds a file of that name.
bool hasEntry(const char* folder, const char* name) {
    char path[ContentManager::kPathSize];
    const int n = std::snprintf(path, sizeof path, "%s/%s", folder, name);
    struct stat info;
    // The length is tested before stat, since a cut path would ask about another file. stat
    // follows links, so a link to a regular file counts, while a directory of that name does not.
    return n >= 0 && static_cast<size_t>(n) < sizeof path && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// A string of a content file as a text; false when it runs past the end.
bool readText(std::string& out, const unsigned char* data, unsigned long size, unsigned long& offset) {
    char text[ContentManager::kMaxString + 1];
    if (!READSTRING(text, data, size, ContentManager::kMaxString + 1, offset)) return false;
    // Assigned after the read has succeeded, so a string that runs past the end leaves the
    // caller's text unchanged.
    out = text;
    return true;
}

// A u16 count and that many u32 ids; the count must fit the bytes left.
bool readIds(std::vector<uint32_t>& out, const unsigned char* data, unsigned long size, unsigned long& offset) {
    uint16_t count = 0;
    if (!READUINT16(count, data, size, offset)) return false;
    // Checked before the resize, so a false count cannot make the list grow. With 10 bytes in all
    // and the count at the start, 8 bytes are left: a count of 2 passes, a count of 3 needs 12 and
    // is refused. A count of 0 is valid and empties the list.
    if (static_cast<unsigned long>(count) * 4 > size - offset) return false;
    out.resize(count);
    for (uint32_t& id : out)
        if (!READUINT32(id, data, size, offset)) return false;
    return true;
}

}  // namespace

bool ContentManager::readListing(const unsigned char* data, unsigned long size, uint32_t& id, uint8_t& kind) {
    unsigned long at = 0;
    uint16_t version = 0;  // not interpreted
    // The fields are read left to right and && stops at the first that fails, so the order of the
    // terms is the file's layout: 2 + 4 + 1 = 7 bytes. Bytes after them are ignored.
    return READUINT16(version, data, size, at) && READUINT32(id, data, size, at) && READUINT8(kind, data, size, at);
}

// The smallest valid pack has 12 bytes: two 16-bit fields and four counts of 0. On false, the
// lists read so far stay in the record, which the caller must then drop.
bool ContentManager::readSetPack(const unsigned char* data, unsigned long size, Content_Set& set) {
    unsigned long at = 0;
    uint16_t version = 0, unused = 0;
    // The lists come in the order rules, environments, tokens, UI.
    return READUINT16(version, data, size, at) && READUINT16(unused, data, size, at) &&
           readIds(set.m_rules, data, size, at) && readIds(set.m_environments, data, size, at) &&
           readIds(set.m_tokens, data, size, at) && readIds(set.m_uiPacks, data, size, at);
}

bool ContentManager::readEnvironmentPack(const unsigned char* data, unsigned long size,
                                         Content_Environment& environment) {
    unsigned long at = 0;
    uint16_t version = 0;
    if (!READUINT16(version, data, size, at)) return false;
    environment.m_hasExtra = version >= 2;
    // In packs of version 2 on, this string stands before the three names. It has to be read here
    // even if nobody wants it, or the button image would receive its text and each later name
    // would shift by one.
    if (environment.m_hasExtra && !readText(environment.m_extra, data, size, at)) return false;
    return readText(environment.m_buttonImage, data, size, at) &&
           readText(environment.m_previewImage, data, size, at) && readText(environment.m_model, data, size, at);
}

bool ContentManager::readRulesHeader(const unsigned char* data, unsigned long size, Content_Rules& rules) {
    // The rules' own reader of the head, so the catalogue and the game read a pack alike.
    RulePackHeader head;
    if (!head.readHead(data, size)) return false;
    rules.m_packValue = head.packValue;
    rules.m_shortMoney = head.shortMoney != 0;
    rules.m_noMoneyStacks = head.noMoneyStacks != 0;
    // For an older pack the name stays empty.
    if (head.version >= 3) rules.m_name = head.name;
    // The loop below uses one index for the languages, the head's currency entries and the
    // record's characters. If one of the three changes its length, the build stops here instead of
    // the loop running past an array.
    static_assert(std::size(m_languages) == std::extent_v<decltype(RulePackHeader::currency)>);
    static_assert(std::size(m_languages) == std::extent_v<decltype(Content_Rules::m_currencyChars)>);
    for (size_t k = 0; k < std::size(m_languages); ++k)
        rules.m_currencyChars[k] = head.currency[k] ? char16_t(head.currency[k]) : u'$';
    return true;
}

bool ContentManager::readTokenHeader(const unsigned char* data, unsigned long size, uint16_t& version,
                                     std::vector<uint32_t>& effects, unsigned long& offset) {
    unsigned long at = 0;
    if (!READUINT16(version, data, size, at) || !readIds(effects, data, size, at)) return false;
    // Set after both reads have succeeded, so a failure leaves the caller's offset alone. With
    // three effect ids it becomes 2 + 2 + 3 * 4 = 16.
    offset = at;
    return true;
}

void ContentManager::refuse(const char* file, const char* why) {
    Qel::Log::Error("content: %s refused: %s", file, why);
    m_refused.emplace_back(file);
}

void ContentManager::miss(const char* file, const char* why) {
    Qel::Log::Error("content: %s: %s", file, why);
}

void ContentManager::appendToDir(char* buffer, size_t capacity, const char* name) {
    if (!buffer || capacity == 0) return;
    // A buffer without a terminator within its capacity is treated as full; the next line then
    // ends it at its last byte.
    size_t length = strnlen(buffer, capacity - 1);
    buffer[length] = 0;
    // Without room for the separator the text stays as it is.
    if (length + 1 >= capacity) return;
    buffer[length++] = '/';
    // One byte is kept for the terminator. With capacity 8, "abc" and the name "content", the
    // length after the separator is 4 and the room 3, which gives "abc/con".
    const size_t room = capacity - 1 - length;
    const size_t n = name ? strnlen(name, room) : 0;
    if (n) std::memcpy(buffer + length, name, n);
    buffer[length + n] = 0;
}

// The format must take exactly two strings, in the order a, b; a null one is passed as an empty
// text.
unsigned char* ContentManager::readFileFromSearchPath(const char* format, const char* a, const char* b,
                                                      uint32_t* size) const {
    if (size) *size = 0;
    char path[1024];
    const int n = std::snprintf(path, sizeof path, format, a ? a : "", b ? b : "");
    // A cut path could name a different file, so it is refused before the file manager is asked.
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) {
        Qel::Log::Error("content: path too long: %s/%s", a ? a : "", b ? b : "");
        return nullptr;
    }
    uint32_t loaded = 0;
    unsigned char* data = pellix::PxFileManager::getInstance()->loadFile(path, &loaded);
    // A null buffer always comes with size 0. The reverse does not hold: a buffer with size 0 is a
    // file that is there but empty, which addContentToMap reports separately.
    if (size) *size = data ? loaded : 0;
    return data;
}

char* ContentManager::getSystemFilePath(char* out, int length, const char* file, const char* folder) const {
    if (!out || length <= 0) return nullptr;
    char name[128];
    std::snprintf(name, sizeof name, "%s/%s", folder ? folder : "", file ? file : "");
    const char* path = pellix::PxFileManager::getInstance()->getPathForFile(name, nullptr, true, out, length);
    return path ? out : nullptr;
}

ContentManager::ImageMaker ContentManager::s_imageMaker = nullptr;

Kestrin::dObject* ContentManager::getImage(const char* name) {
    if (!m_pActiveUI || !name || !s_imageMaker) return nullptr;
    // The path buffer belongs to the catalogue and is overwritten by the next call, so an image
    // maker that needs the path later must copy it.
    if (!getSystemFilePath(m_imagePath, kPathSize, name, m_pActiveUI->m_folder.c_str())) return nullptr;
    return s_imageMaker(m_imagePath);
}

Kestrin::dObject* ContentManager::allocateImage(const char* name) {
    return getImage(name);
}

void ContentManager::recomputeMaps() {
    // Read before clearContent, which deletes the record the active pointer refers to. The
    // separate flag is needed because 0 is also the answer when no pack is active.
    const unsigned long activeUI = getActiveUIID();
    const bool hadActiveUI = m_pActiveUI != nullptr;
    clearContent();
    m_refused.clear();
    // Loaded after the clearing and before any other listing, so it stands first in the list and
    // its entries are found first when an effect id occurs twice.
    m_pBaseListing = addParticlesToList("particles", "");

    // The classic tree is walked first, so a rules pack found there keeps its id against one with
    // the same id under the content root.
    for (const auto& [root, tree] : {std::pair<const char*, const char*>{m_classicRoot, kClassicTree},
                                     std::pair<const char*, const char*>{m_contentRoot, kContentTree}}) {
        char folder[kPathSize];
        // An empty root is the working folder, not the file system's root.
        std::snprintf(folder, sizeof folder, "%s", *root ? root : tree);
        // With root "/game" the walk starts at "/game/content"; with an empty root the buffer
        // already holds "content" and nothing is appended.
        if (*root) appendToDir(folder, sizeof folder, tree);
        checkDirForContent(root, folder, true);
    }

    // Looked up again by id, as the old record is gone; the result is null when the pack is no
    // longer installed.
    if (hadActiveUI) m_pActiveUI = getUI(activeUI);
    recomputeTokenArray();
    // Runs after both walks, because a set in one tree may list items of the other.
    reportUnlistedContent();
}

void ContentManager::reportUnlistedContent() const {
    // The sets and the items they list name each other by content id: an id that changed on either side (a
    // damaged listing or set pack) shows as an item no set lists or a set listing what is not there.
    struct Kind {
        const char* name;
        // Selects one of a set's four id lists, so the same loops serve each kind.
        std::vector<uint32_t> Content_Set::*list;
        // A plain function pointer: the lambdas below capture nothing and therefore get the
        // catalogue as an argument.
        bool (*installed)(const ContentManager&, uint32_t);
    };
    const Kind kinds[] = {
        {"rules pack", &Content_Set::m_rules,
         [](const ContentManager& c, uint32_t id) { return c.m_rules.count(id) > 0; }},
        {"environment", &Content_Set::m_environments,
         [](const ContentManager& c, uint32_t id) { return c.m_environments.count(id) > 0; }},
        {"token pack", &Content_Set::m_tokens,
         [](const ContentManager& c, uint32_t id) { return c.m_tokens.count(id) > 0; }},
        {"UI pack", &Content_Set::m_uiPacks,
         [](const ContentManager& c, uint32_t id) { return c.m_uiPacks.count(id) > 0; }},
    };
    // First direction: ids that a set lists but the catalogue lacks. The loops below go the other
    // way, from installed items to the sets. Both only log; no record is changed.
    for (const auto& [setId, set] : m_sets)
        for (const Kind& k : kinds)
            for (uint32_t id : (*set).*(k.list))
                if (!k.installed(*this, id))
                    Qel::Log::Error("content: %s/%s lists the %s %08X, which is not installed", set->m_folder.c_str(),
                                    kPackFile, k.name, static_cast<unsigned>(id));
    auto listed = [this](std::vector<uint32_t> Content_Set::*list, uint32_t id) {
        for (const auto& [setId, set] : m_sets)
            for (uint32_t listedId : (*set).*list)
                if (listedId == id) return true;
        return false;
    };
    auto report = [&](const char* kind, const std::string& folder, uint32_t id) {
        Qel::Log::Error("content: %s/%s: the %s %08X is in no set", folder.c_str(), kListingFile, kind,
                        static_cast<unsigned>(id));
    };
    if (m_sets.empty()) return;  // a catalogue without sets offers everything it has
    // The indexes into kinds here and below rely on the table's order: rules, environments,
    // tokens, UI. Reordering the table without them would log the wrong kind.
    for (const auto& [id, item] : m_rules)
        if (!listed(&Content_Set::m_rules, id)) report(kinds[0].name, item->m_folder, id);
    for (const auto& [id, item] : m_environments)
        if (!listed(&Content_Set::m_environments, id)) report(kinds[1].name, item->m_folder, id);
    for (const auto& [id, item] : m_tokens)
        if (!listed(&Content_Set::m_tokens, id)) report(kinds[2].name, item->m_folder, id);
    for (const auto& [id, item] : m_uiPacks)
        if (!listed(&Content_Set::m_uiPacks, id)) report(kinds[3].name, item->m_folder, id);
}

void ContentManager::checkDirForContent(const char* root, const char* folder, bool top) {
    // Cleared at the start of a walk only; the recursive calls pass false and must keep what their
    // parents entered, or a folder linked into itself would be walked again.
    if (top) m_scanned.clear();
    struct stat info;
    // The device is part of the key because an inode number is unique only within one file system.
    // A folder that stat cannot read is not recorded, but its entries are still asked for.
    if (stat(folder, &info) == 0 &&
        !m_scanned.emplace(static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)).second)
        return;  // reached again through a link
    for (const Entry& entry : listFolder(folder)) {
        // "listing.bin" sorts before "ui.bundle", so a usable UI listing has ended the loop before
        // this point. Beside a set's listing, or one that could not be used, the bundle is walked
        // like any other subfolder.
        if (entry.directory && entry.name == kUIBundleFolder && !hasEntry(folder, kListingFile)) {
            // A UI pack is a listing and its pictures: pictures without the listing are a pack that lost it.
            Qel::Log::Error("content: %s/%s is missing beside %s: the folder is no content", relativeTo(root, folder),
                            kListingFile, kUIBundleFolder);
            continue;
        }
        if (entry.directory) {
            char sub[kPathSize];
            const int n = std::snprintf(sub, sizeof sub, "%s/%s", folder, entry.name.c_str());
            if (n < 0 || static_cast<size_t>(n) >= sizeof sub) {
                // A cut path would name another folder; the path's length also bounds the depth of the walk.
                Qel::Log::Error("content: folder path too long, not scanned: %s/%s", folder, entry.name.c_str());
                continue;
            }
            checkDirForContent(root, sub, false);
        } else if (entry.name == kListingFile) {
            const int kind = addContentToMap(root, folder);
            // With "images", "listing.bin" and "strings" in a token folder, "images" has been
            // walked by now and "strings" will not be. The kind is also returned when the item's
            // pack was missing or refused, so such a folder ends its scan too. A set or -1 lets
            // the loop go on.
            if (kind >= DLC_TOKEN && kind <= DLC_UI) return;
        } else if (entry.name == kPackFile && !hasEntry(folder, kListingFile)) {
            // Every content folder lists itself; a pack without its listing is content that lost it.
            Qel::Log::Error("content: %s/%s is missing beside %s: the folder is no content", relativeTo(root, folder),
                            kListingFile, kPackFile);
        }
    }
}

int ContentManager::addContentToMap(const char* root, const char* folder) {
    const char* relative = relativeTo(root, folder);
    char listingName[1024];
    std::snprintf(listingName, sizeof listingName, "%s/%s", relative, kListingFile);

    // The holder frees the listing on each of the returns below.
    FileData listing;
    listing.bytes = readFileFromSearchPath("%s/%s", relative, kListingFile, &listing.size);
    if (!listing.bytes) return -1;
    if (listing.size == 0) {
        miss(listingName, "empty: the folder is no content");
        return -1;
    }
    uint32_t id = 0;
    uint8_t kind = 0;
    if (!readListing(listing.bytes, listing.size, id, kind)) {
        refuse(listingName, "shorter than its 7 bytes");
        return -1;
    }
    // Tested before the switch and before any pack is read; the kind is unsigned, so an upper
    // bound is enough.
    if (kind > DLC_UI) {
        char why[64];
        std::snprintf(why, sizeof why, "kind %u is no kind of content", unsigned(kind));
        miss(listingName, why);
        return -1;
    }

    char packName[1024];
    std::snprintf(packName, sizeof packName, "%s/%s", relative, kPackFile);
    switch (kind) {
        case DLC_SET: {
            FileData pack;
            pack.bytes = readFileFromSearchPath("%s/%s", relative, kPackFile, &pack.size);
            if (!pack.bytes) {
                miss(packName, "missing: the set is not installed");
                break;
            }
            // The record is filled completely before it is handed over; if the pack is refused, it
            // is deleted here and the catalogue does not see it.
            auto set = std::make_unique<Content_Set>();
            set->m_id = id;
            set->m_folder = relative;
            if (!readSetPack(pack.bytes, pack.size, *set)) {
                refuse(packName, "a count runs past the end of the set pack");
                break;
            }
            addSet(std::move(set));
            break;
        }
        // The listing alone registers a token pack. Its pack file is not opened here, so a damaged
        // one shows up in loadContent.
        case DLC_TOKEN: {
            auto token = std::make_unique<Content_Token>();
            token->m_id = id;
            token->m_folder = relative;
            addToken(std::move(token));
            break;
        }
        case DLC_ENVIRONMENT: {
            FileData pack;
            pack.bytes = readFileFromSearchPath("%s/%s", relative, kPackFile, &pack.size);
            if (!pack.bytes) {
                miss(packName, "missing: the environment is not installed");
                break;
            }
            auto environment = std::make_unique<Content_Environment>();
            environment->m_id = id;
            environment->m_folder = relative;
            const bool ok = readEnvironmentPack(pack.bytes, pack.size, *environment);
            if (!ok) {
                refuse(packName, "a name runs past the end of the environment pack");
                break;
            }
            addEnvironment(std::move(environment));
            break;
        }
        case DLC_RULES: {
            // This has to come before the string table is added: a second pack with the same id
            // would otherwise put a table into the dictionary whose handle no record keeps.
            if (m_rules.count(id)) break;  // the record found first stays
            auto rules = std::make_unique<Content_Rules>();
            rules->m_id = id;
            rules->m_folder = relative;
            FileData pack;
            pack.bytes = readFileFromSearchPath("%s/%s", relative, kPackFile, &pack.size);
            // Unlike a set or an environment, a rules pack without its pack file is still
            // registered, with the default currency '$' and no name. One that is there but too
            // short is refused.
            if (pack.bytes) {
                // Only the head: the rest of the pack belongs to the game controller and the rules engine.
                const bool ok = readRulesHeader(pack.bytes, pack.size, *rules);
                if (!ok) {
                    refuse(packName, "the rules pack's head runs past its end");
                    break;
                }
            }
            // Added after the head has been accepted, so a refused pack leaves no table behind. If
            // the table cannot be added, the record holds kNoStrings and the pack is registered
            // all the same.
            rules->m_preloadStrings = addStringTable("%s/strings/preload/strings_%s.dat", relative);
            addRules(std::move(rules));
            break;
        }
        case DLC_UI: {
            auto ui = std::make_unique<Content_UI>();
            ui->m_id = id;
            ui->m_folder = relative;
            addUI(std::move(ui));
            break;
        }
        default:
            break;
    }
    return kind;
}

unsigned char* ContentManager::loadContent(DLC kind, unsigned long id, unsigned short& version, unsigned long& offset,
                                           unsigned long* size) {
    if (size) *size = 0;
    const std::string* folder = nullptr;
    if (kind == DLC_RULES) {
        if (const Content_Rules* rules = getRuleSet(id)) folder = &rules->m_folder;
    } else if (kind == DLC_TOKEN) {
        if (const Content_Token* token = getToken(id)) folder = &token->m_folder;
    } else if (kind == DLC_UI) {
        // An id that is not installed gives null here, which leaves no UI pack active. The version
        // is not touched for this kind.
        m_pActiveUI = getUI(id);
        offset = 0;
        return nullptr;
    }
    // Returns with version and offset as the caller passed them.
    if (!folder) return nullptr;

    offset = 0;
    char packName[1024];
    std::snprintf(packName, sizeof packName, "%s/%s", folder->c_str(), kPackFile);
    FileData pack;
    pack.bytes = readFileFromSearchPath("%s/%s", folder->c_str(), kPackFile, &pack.size);
    if (!pack.bytes) {
        Qel::Log::Error("content: %s cannot be loaded", packName);
        return nullptr;
    }
    unsigned long at = 0;
    uint16_t packVersion = 0;
    std::vector<uint32_t> effects;
    // Either way the offset ends behind what was read: 2 for a rules pack, 16 for a token pack
    // with three effect ids. For a rules pack the effect list stays empty, so the loop that queues
    // effects does nothing.
    const bool ok = kind == DLC_TOKEN ? readTokenHeader(pack.bytes, pack.size, packVersion, effects, at)
                                      : READUINT16(packVersion, pack.bytes, pack.size, at);
    if (!ok) {
        // Logged without refuse, since the list of refused files describes the last scan and not
        // later loads.
        Qel::Log::Error("content: %s refused: shorter than its head", packName);
        return nullptr;
    }
    // From here on the load changes shared state: the dictionary, the particle listings and the
    // pending effects. The head is checked first so that a short pack changes none of them.
    const uint32_t table = addStringTable("%s/strings/strings_%s.dat", folder->c_str(), kind == DLC_RULES);
    if (kind == DLC_RULES) {
        // The handle is kept for rules packs; the one of a token pack's table is not stored.
        if (Content_Rules* rules = getRuleSet(id)) rules->m_packStrings = table;
        // The result is not looked at, so a rules pack without a particle listing loads as well.
        addParticlesToList(folder->c_str(), "particles");
    }
    for (uint32_t effect : effects) addParticleToActiveList(effect);
    version = packVersion;
    offset = at;
    if (size) *size = pack.size;
    // Until this line each early return leaves the freeing to the holder; from here the caller
    // owns the buffer.
    return pack.take();
}
