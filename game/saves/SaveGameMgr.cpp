/*
 * Keeps saved games in numbered slots and one autosave, each made of a data, a metadata and a log
 * record in the preferences. An index record lists the slot ids; m_slots mirrors it in memory,
 * newest first, and owns the metadata objects. Construction fills the list from the index, or from
 * the slots' own records when the index is of no use. Saving has the game write itself into
 * m_workBuffer, while loading passes the stored bytes back with the format version derived from
 * the metadata. m_autosaveSlot ties the autosave to its slot: -2 means no autosave, -1 one without
 * a slot.
 */
#include "game/saves/SaveGameMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/net/INetMgr.h"
#include "game/net/NetGame.h"
#include "game/saves/QuorvanePreferences.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"
#include "uikit/foundation/CFPreferences.h"

// The autosave's metadata object exists before the index is read, so that readMetaData can fill it
// in place.
SaveGameMgr::SaveGameMgr(NetGame* game, GameController* controller) : m_game(game), m_controller(controller) {
    m_autosaveMeta = new MetaData(kAutosaveId, SaveLocal);
    // A damaged or missing index costs no saved game: the slots are found again from their own records.
    if (!initFromIndex()) rebuildFromSlotRecords();
}

// The index is written while the metadata objects still exist, since writeIndex takes the ids from
// them.
SaveGameMgr::~SaveGameMgr() {
    writeIndex();
    for (MetaData* m : m_slots) delete m;
    delete m_autosaveMeta;
}

// The result points to m_key, which the next call overwrites: use each key before asking for
// another, and never keep two at once.
const char* SaveGameMgr::key(const char* format, long id) {
    std::snprintf(m_key, sizeof m_key, format, int(id));
    return m_key;
}

// Maps the metadata version to the version of the game's own format; values not named here, such
// as 7, give 1. Saving writes format 5 and stamps kMetaVersion, so that constant has to come out
// as 5 here.
long SaveGameMgr::getNetVersionForSaveGameVersion(signed char version) {
    if (version == 8) return 2;
    if (version == 9) return 3;
    if (version == 10) return 4;
    if (version >= 11) return 5;
    return 1;
}

// False asks the constructor to rebuild the list from the slot records. True means that the index
// was usable, or that there is neither an index nor any slot metadata, as on a first start. The
// autosave's metadata is read on every path.
bool SaveGameMgr::initFromIndex() {
    bool indexRead = false;
    if (QuorvanePreferences::exists("savegame.index")) {
        char* data = nullptr;
        long length = 0;
        if (!QuorvanePreferences::load("savegame.index", &data, &length)) {
            readAutosaveMeta();
            return false;
        }
        Qel::IO::ByteReader in(data, static_cast<size_t>(length));
        const int16_t count = in.i16();
        // Guards against an id listed twice, which would put two objects for the same slot into
        // m_slots.
        bool seen[kMaxSlots] = {};
        if (in.ok() && count >= 0 && count <= kMaxSlots) {
            indexRead = true;
            for (int16_t i = 0; i < count; ++i) {
                const int32_t id = in.i32();
                // An index that ends early keeps the slots read so far: a count of 3 followed by
                // two ids gives two slots, and the index still counts as read.
                if (!in.ok()) break;
                // A slot whose records are gone or damaged is dropped from the index; the other saves stay.
                if (id < 0 || id >= kMaxSlots || seen[id]) {
                    Qel::Log::Error("save slots: index names slot %d again or out of range, skipped", id);
                    continue;
                }
                MetaData* meta = readMetaData(id);
                if (!meta) {
                    Qel::Log::Error("save slots: metadata of slot %d unreadable, slot skipped", id);
                    continue;
                }
                seen[id] = true;
                m_slots.push_back(meta);
            }
        } else {
            Qel::Log::Error("save slots: index count out of range");
        }
        delete[] data;
    }
    readAutosaveMeta();
    // This holds even if every listed slot was skipped; only an index without a usable count leads
    // to the search below.
    if (indexRead) return true;
    // No index (or one whose count is out of range): slot records without one are still saved games.
    for (long id = 0; id < kMaxSlots; ++id)
        if (QuorvanePreferences::stored(key("savegame.meta%i", id))) return false;
    return true;
}

// A failed read may have deleted the autosave's object or left it alone, depending on how far it
// got. Either way there is an object afterwards, and slot -2 marks that nothing can be resumed.
void SaveGameMgr::readAutosaveMeta() {
    if (!readMetaData(kAutosaveId)) {
        if (!m_autosaveMeta) m_autosaveMeta = new MetaData(kAutosaveId, SaveLocal);
        m_autosaveSlot = -2;
    }
}

// Each slot is judged by its own metadata record, and unreadable ones are left out. With save
// times 300, 100 and 300 in slots 0, 1 and 2, the list becomes 0, 2, 1.
void SaveGameMgr::rebuildFromSlotRecords() {
    for (MetaData* m : m_slots) delete m;
    m_slots.clear();
    std::vector<MetaData*> found;
    for (long id = 0; id < kMaxSlots; ++id)
        if (MetaData* meta = readMetaData(id)) found.push_back(meta);
    // Newest first, as the index keeps them; slots saved in the same second keep the order of their ids.
    std::stable_sort(found.begin(), found.end(),
                     [](const MetaData* a, const MetaData* b) { return a->m_saveTime > b->m_saveTime; });
    m_slots.assign(found.begin(), found.end());
    Qel::Log::Error("save slots: the index is damaged or missing; %zu slots found from their own records",
                    m_slots.size());
}

// The record is a 16-bit count and a 32-bit id per slot, so three slots take 2 + 3 * 4 = 14 bytes.
// An empty list writes nothing and answers false; a stored index then stays as it is, and erase
// removes it separately.
bool SaveGameMgr::writeIndex() {
    if (m_slots.empty()) return false;
    Qel::IO::ByteWriter out(m_workBuffer, sizeof m_workBuffer);
    out.i16(int16_t(m_slots.size()));
    for (MetaData* m : m_slots) out.i32(m->m_id);
    return out.ok() && QuorvanePreferences::save("savegame.index", m_workBuffer, long(out.size()));
}

// For a slot the caller receives a new object and owns it. For the autosave the result is
// m_autosaveMeta itself, which must not be deleted or put into m_slots.
SaveGameMgr::MetaData* SaveGameMgr::readMetaData(long id) {
    const bool autosave = id == kAutosaveId;
    const char* k = autosave ? "savegame.autometa" : key("savegame.meta%i", id);
    char* data = nullptr;
    long length = 0;
    if (!QuorvanePreferences::load(k, &data, &length)) return nullptr;
    MetaData* meta = autosave ? m_autosaveMeta : new MetaData;
    if (autosave && !meta) meta = m_autosaveMeta = new MetaData(kAutosaveId, SaveLocal);
    const long read = readMetaData(data, length, meta);
    delete[] data;
    // The id inside the record must match the one it was stored under, so a record copied to
    // another slot's key is refused. For the autosave the member is cleared before the object
    // goes, leaving no dangling pointer.
    if (read <= 0 || (autosave ? meta->m_id != kAutosaveId : meta->m_id != id)) {
        if (autosave) m_autosaveMeta = nullptr;
        delete meta;
        return nullptr;
    }
    return meta;
}

// Everything is read into a local object and checked first, so a refused record changes neither
// meta nor m_autosaveSlot. The autosave is recognised by its pointer; only its record starts with
// a slot number. Returns the bytes read, or 0.
long SaveGameMgr::readMetaData(const char* buffer, long length, MetaData* meta) {
    if (!buffer || length < 0) return 0;
    Qel::IO::ByteReader in(buffer, static_cast<size_t>(length));
    MetaData m;
    int32_t slot = m_autosaveSlot;
    const bool autosave = meta == m_autosaveMeta;
    if (autosave) slot = in.i32();
    m.m_version = in.i8();
    if (!in.ok() || m.m_version <= 6) return 0;
    m.m_id = in.i32();
    m.m_type = in.i8();
    m.m_dataLength = in.i32();
    m.m_saveTime = in.f64();
    m.m_players = in.i8();
    m.m_gameTime = in.f64();
    if (!in.ok()) return 0;
    // The upper limit of 3900 equals the largest payload that a preferences record can hold, and a
    // game has one to four players.
    if (m.m_dataLength <= 4 || m.m_dataLength > 3900 || m.m_players < 1 || m.m_players > 4) return 0;
    if (autosave && (slot < -2 || slot >= kMaxSlots)) return 0;
    if (autosave) m_autosaveSlot = slot;
    meta->m_version = m.m_version;
    meta->m_id = m.m_id;
    meta->m_type = m.m_type;
    meta->m_dataLength = m.m_dataLength;
    meta->m_saveTime = m.m_saveTime;
    meta->m_players = m.m_players;
    meta->m_gameTime = m.m_gameTime;
    return long(in.offset());
}

long SaveGameMgr::writeMetaData(char* buffer, MetaData* meta) {
    // At most 31 bytes: the autosave's slot and the 27 bytes of every slot's metadata.
    Qel::IO::ByteWriter out(buffer, kMaxMetaDataSize);
    // The order of these writes must stay in step with the reads in readMetaData, the leading slot
    // number included.
    if (meta == m_autosaveMeta) out.i32(m_autosaveSlot);
    out.i8(kMetaVersion);
    out.i32(meta->m_id);
    out.i8(meta->m_type);
    out.i32(meta->m_dataLength);
    out.f64(meta->m_saveTime);
    out.i8(meta->m_players);
    out.f64(meta->m_gameTime);
    return long(out.size());
}

// The controller writes no event log: the record is always empty. A stored one (older saves) is read back.
long SaveGameMgr::saveLog(char* buffer) {
    // Clears as many bytes as m_workBuffer has, so buffer must be at least that large.
    std::memset(buffer, 0, sizeof m_workBuffer);
    return 0;
}

// Returns what the sink reports, or 0 when there is no sink or no log to read. The empty record
// that saveLog leads to also ends here as 0, since load refuses a record without payload.
long SaveGameMgr::loadLog(unsigned long id) {
    char* data = nullptr;
    long length = 0;
    const char* k = id == static_cast<unsigned long>(-3) ? "savegame.autolog" : key("savegame.log%i", long(id));
    if (!QuorvanePreferences::load(k, &data, &length)) return 0;
    long read = 0;
    if (length > 0 && m_eventLogSink) read = m_eventLogSink(m_controller, data, static_cast<size_t>(length));
    delete[] data;
    return read;
}

// The network test comes first, so a network game is never classed by its tabletop or teacher
// mode; of those two, tabletop wins.
SaveGameMgr::SaveGameTp SaveGameMgr::getSaveGameType() const {
    if (m_game->isNetGame()) {
        // The manager in use tells the kind of network; a network game without one is of another kind.
        INetMgr* manager = m_game->getNetManager();
        if (!manager) return SaveOther;
        switch (manager->getConnectionType()) {
            case ConnectionTypeWiFi:
                return SaveNetwork;
            case ConnectionTypeBluetooth:
                return SaveBluetooth;
        }
        return SaveOther;
    }
    if (m_game->getTabletopMode()) return SaveTabletop;
    if (m_game->getTeacherMode()) return SaveTeacher;
    return SaveLocal;
}

// Both the running game and the stored type must be local, because only such a game is tied to the
// autosave.
bool SaveGameMgr::isLocalGame(int8_t type) const {
    return !m_game->isNetGame() && type != SaveNetwork && type != SaveBluetooth;
}

// An id is free when no listed slot has it and no record of it is stored: a slot whose metadata was damaged may
// still hold its game data, which a new save must not write over. When no id is free, the oldest listed slot is
// written over; with none listed either, there is no id (-1).
long SaveGameMgr::getNextAvailId(bool& isFree) {
    isFree = true;
    // Ids taken by listed slots; the loop below passes over them without asking the store.
    bool used[kMaxSlots] = {};
    for (MetaData* m : m_slots)
        if (m->m_id >= 0 && m->m_id < kMaxSlots) used[m->m_id] = true;
    for (long id = 0; id < kMaxSlots; ++id) {
        if (used[id]) continue;
        if (QuorvanePreferences::stored(key("savegame.data%i", id)) ||
            QuorvanePreferences::stored(key("savegame.meta%i", id)))
            continue;
        return id;
    }
    // m_slots is newest first, so its last entry is the oldest save. isFree is also false when the
    // result is -1.
    isFree = false;
    return m_slots.empty() ? -1 : m_slots.back()->m_id;
}

// An object for a reused slot is already in m_slots, while a new one belongs to the caller until
// it is put there. save treats both alike by removing the object and pushing it to the front.
SaveGameMgr::MetaData* SaveGameMgr::createNewSave(bool& isFree) {
    const long id = getNextAvailId(isFree);
    if (id < 0) {
        Qel::Log::Error("save slots: every slot id holds records of a damaged save; nothing written");
        return nullptr;
    }
    if (MetaData* existing = getMetaData(id)) return existing;
    return new MetaData(id, getSaveGameType());
}

SaveGameMgr::MetaData* SaveGameMgr::getMetaData(long id) {
    if (id == kAutosaveId) return m_autosaveMeta;
    for (MetaData* m : m_slots)
        if (m->m_id == id) return m;
    return nullptr;
}

// Writes at most n pointers to out, newest first, and returns how many. The objects still belong
// to the manager.
int SaveGameMgr::getMetaData(SaveGameTp type, MetaData** out, short n) {
    int found = 0;
    for (MetaData* m : m_slots) {
        if (found >= n) break;
        if (m->m_type == type) out[found++] = m;
    }
    return found;
}

// The first match is the latest one because m_slots is kept newest first; -1 means that there is
// none.
long SaveGameMgr::getLatestSaveId(SaveGameTp type) {
    for (MetaData* m : m_slots)
        if (m->m_type == type) return m->m_id;
    return -1;
}

bool SaveGameMgr::saveGamesPresent(SaveGameTp type) {
    return getLatestSaveId(type) != -1;
}

// An autosave without a slot (-1) can be resumed too; only -2 rules it out.
bool SaveGameMgr::isAGameResumable(SaveGameTp type) const {
    return m_autosaveSlot != -2 && m_autosaveMeta && m_autosaveMeta->m_type == type;
}

// Leaves m_id and m_dataLength alone: the length is known only after the game has been written, so
// the callers set it then.
void SaveGameMgr::fillMeta(MetaData* meta) {
    meta->m_saveTime = CFAbsoluteTimeGetSaveTime();
    meta->m_players = int8_t(m_game->getNumberOfPlayers());
    meta->m_gameTime = m_gameTimeSource ? m_gameTimeSource(m_controller) : 0;
    meta->m_type = getSaveGameType();
    meta->m_version = kMetaVersion;
}

// kAutosaveId stands for the slot that the autosave belongs to. If that is -1, a new slot is
// created; if it is -2, there is nothing to save to and the call fails. An id in range that is not
// listed fails as well.
long SaveGameMgr::save(long id, unsigned char& ok) {
    ok = 1;
    if (id == kAutosaveId) id = m_autosaveSlot;
    MetaData* meta = nullptr;
    if (id == -1) {
        bool isFree;
        meta = createNewSave(isFree);
    } else if (id >= 0 && id < kMaxSlots) {
        meta = getMetaData(id);
    }
    if (!meta) {
        ok = 0;
        return -1;
    }
    fillMeta(meta);
    // Removing first keeps a reused slot from being listed twice; for a new one the removal does
    // nothing.
    m_slots.remove(meta);
    m_slots.push_front(meta);
    const long length = long(m_game->saveGame(m_workBuffer, 5, 0));
    meta->m_dataLength = int32_t(length);
    // m_workBuffer serves data, metadata and log in turn, so each record must be saved before the
    // next is built. Below, all stands last in each condition, so that the later records are
    // written even when an earlier one failed.
    bool all = length > 0 && QuorvanePreferences::save(key("savegame.data%i", meta->m_id), m_workBuffer, length);
    long metaLength = writeMetaData(m_workBuffer, meta);
    all = QuorvanePreferences::save(key("savegame.meta%i", meta->m_id), m_workBuffer, metaLength) && all;
    long logLength = saveLog(m_workBuffer);
    all = QuorvanePreferences::save(key("savegame.log%i", meta->m_id), m_workBuffer, logLength) && all;
    ok = all ? 1 : 0;
    if (isLocalGame(meta->m_type)) {
        // The slot is set before autoSave runs, because it is written into the autosave's
        // metadata.
        m_autosaveSlot = meta->m_id;
        unsigned char autoOk = 0;
        autoSave(autoOk);
        if (!autoOk) ok = 0;
    }
    // Written last, when the list already has its new order. The id is returned even if some
    // record failed; ok tells the difference.
    if (!writeIndex()) ok = 0;
    return meta->m_id;
}

// A network game is never autosaved: the call returns -1 and leaves the records as they are.
long SaveGameMgr::autoSave(unsigned char& ok) {
    ok = 1;
    if (m_game->isNetGame()) {
        ok = 0;
        return -1;
    }
    if (!m_autosaveMeta) m_autosaveMeta = new MetaData(kAutosaveId, SaveLocal);
    fillMeta(m_autosaveMeta);
    const long length = long(m_game->saveGame(m_workBuffer, 5, 0));
    m_autosaveMeta->m_dataLength = int32_t(length);
    // The three records go to disk together, in one rewrite of the preferences file rather than one each: the
    // autosave on disk is never one record's data beside another's metadata.
    bool all = length > 0 && QuorvanePreferences::stage("savegame.autodata", m_workBuffer, length);
    // Must come before writeMetaData, which stores the slot: an autosave that follows none belongs
    // to no slot yet (-1), whereas -2 in the record would make it count as absent.
    if (m_autosaveSlot == -2) m_autosaveSlot = -1;
    long metaLength = writeMetaData(m_workBuffer, m_autosaveMeta);
    all = QuorvanePreferences::stage("savegame.autometa", m_workBuffer, metaLength) && all;
    long logLength = saveLog(m_workBuffer);
    all = QuorvanePreferences::stage("savegame.autolog", m_workBuffer, logLength) && all;
    all = QuorvanePreferences::synchronize() && all;
    ok = all ? 1 : 0;
    return kAutosaveId;
}

bool SaveGameMgr::load(long id) {
    if (id == kAutosaveId) return resume();
    MetaData* meta = getMetaData(id);
    if (!meta) return false;
    char* data = nullptr;
    long length = 0;
    if (!QuorvanePreferences::load(key("savegame.data%i", id), &data, &length)) return false;
    // The length is compared first because loadGame may change the game. A result other than the
    // full length, 0 included, counts as a failure.
    const bool loaded = length == meta->m_dataLength &&
                        m_game->loadGame(data, static_cast<unsigned long>(length),
                                         static_cast<unsigned long>(getNetVersionForSaveGameVersion(meta->m_version)),
                                         0) == static_cast<unsigned long>(length);
    delete[] data;
    if (!loaded) return false;
    meta->m_version = kMetaVersion;
    loadLog(static_cast<unsigned long>(id));
    if (m_gameTimeSink) m_gameTimeSink(m_controller, meta->m_gameTime);
    // The loaded game becomes the autosave at once, tied to this slot, so a later save under
    // kAutosaveId goes back to it. For a local game the answer is that of the autosave.
    if (isLocalGame(meta->m_type)) {
        m_autosaveSlot = meta->m_id;
        unsigned char ok = 0;
        autoSave(ok);
        return ok != 0;
    }
    return true;
}

// Leaves m_autosaveSlot as it is, so the resumed game keeps the slot it was tied to.
bool SaveGameMgr::resume() {
    if (!m_autosaveMeta) return false;
    char* data = nullptr;
    long length = 0;
    if (!QuorvanePreferences::load("savegame.autodata", &data, &length)) return false;
    const bool loaded =
        length == m_autosaveMeta->m_dataLength &&
        m_game->loadGame(data, static_cast<unsigned long>(length),
                         static_cast<unsigned long>(getNetVersionForSaveGameVersion(m_autosaveMeta->m_version)),
                         0) == static_cast<unsigned long>(length);
    delete[] data;
    if (!loaded) return false;
    loadLog(static_cast<unsigned long>(-3));
    if (m_gameTimeSink) m_gameTimeSink(m_controller, m_autosaveMeta->m_gameTime);
    m_autosaveMeta->m_version = kMetaVersion;
    return true;
}

// Makes the same checks as load through canLoadGame, which does not touch the game. Unreadable
// means no metadata or no data record that passes its checks; any refusal after that, a length
// that differs from the metadata included, is reported as ContentMissing.
SaveGameMgr::LoadCheck SaveGameMgr::canLoad(long id) {
    MetaData* meta = id == kAutosaveId ? m_autosaveMeta : getMetaData(id);
    if (!meta) return LoadCheck::Unreadable;
    char* data = nullptr;
    long length = 0;
    const char* k = id == kAutosaveId ? "savegame.autodata" : key("savegame.data%i", id);
    if (!QuorvanePreferences::load(k, &data, &length)) return LoadCheck::Unreadable;
    const bool good = length == meta->m_dataLength &&
                      m_game->canLoadGame(data, static_cast<unsigned long>(length),
                                          static_cast<unsigned long>(getNetVersionForSaveGameVersion(meta->m_version)));
    delete[] data;
    return good ? LoadCheck::Loadable : LoadCheck::ContentMissing;
}

SaveGameMgr::LoadCheck SaveGameMgr::canResume() {
    return canLoad(kAutosaveId);
}

// Returns -1 once a slot has been erased, but the id itself for the autosave and for a slot that
// is not listed. The records of an unlisted slot are not touched.
long SaveGameMgr::erase(long id) {
    if (id == kAutosaveId) {
        QuorvanePreferences::erase("savegame.autodata");
        QuorvanePreferences::erase("savegame.autometa");
        QuorvanePreferences::erase("savegame.autolog");
        m_autosaveSlot = -2;
        return id;
    }
    MetaData* meta = getMetaData(id);
    if (!meta) return id;
    // The autosave of the game in this slot goes with it: an erased game (and one that has ended) is not resumed.
    if (m_autosaveSlot == id) erase(kAutosaveId);
    m_slots.remove(meta);
    delete meta;
    QuorvanePreferences::erase(key("savegame.data%i", id));
    QuorvanePreferences::erase(key("savegame.meta%i", id));
    QuorvanePreferences::erase(key("savegame.log%i", id));
    // writeIndex writes nothing for an empty list, so the old index has to be erased here;
    // otherwise it would go on naming the slot just removed.
    if (m_slots.empty())
        QuorvanePreferences::erase("savegame.index");
    else
        writeIndex();
    return -1;
}

// Goes through every possible id instead of m_slots, so records of damaged, unlisted slots are
// cleared too and no longer keep getNextAvailId from using their ids.
void SaveGameMgr::eraseAllSaveGameData() {
    for (long id = 0; id < kMaxSlots; ++id) {
        for (const char* f : {"savegame.data%i", "savegame.meta%i", "savegame.log%i"}) {
            CFStringRef name = CFStringCreateWithCString(nullptr, key(f, id), 0);
            CFPreferencesSetAppValueData(name, nullptr, nullptr);
            CFRelease(name);
        }
    }
    for (const char* k : {"savegame.index", "savegame.autodata", "savegame.autometa", "savegame.autolog"}) {
        CFStringRef name = CFStringCreateWithCString(nullptr, k, 0);
        CFPreferencesSetAppValueData(name, nullptr, nullptr);
        CFRelease(name);
    }
    CFPreferencesAppSynchronize(nullptr);  // one rewrite for all of them
    // The memory side is reset to match: no slots, and a new metadata object for an autosave that
    // does not exist.
    for (MetaData* m : m_slots) delete m;
    m_slots.clear();
    delete m_autosaveMeta;
    m_autosaveMeta = new MetaData(kAutosaveId, SaveLocal);
    m_autosaveSlot = -2;
}
