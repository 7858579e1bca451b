#pragma once
// The saved games of the device: up to 100 numbered slots (0..99) and one autosave (100). Each is three guarded
// preference records (metadata, game data, event log); an index record lists the slots, newest first.

#include <cstddef>
#include <cstdint>
#include <list>

class NetGame;
class GameController;

class SaveGameMgr {
public:
    enum SaveGameTp : int8_t {
        SaveOther = -1,
        SaveLocal = 0,
        SaveNetwork = 1,
        SaveBluetooth = 2,
        SaveTabletop = 3,
        SaveTeacher = 4
    };
    static constexpr long kMaxSlots = 100;
    static constexpr long kAutosaveId = 100;
    static constexpr int8_t kMetaVersion = 11;
    // Bytes writeMetaData may write (the autosave's record, with its slot ahead of the metadata).
    static constexpr long kMaxMetaDataSize = 31;

    struct MetaData {
        MetaData() = default;
        MetaData(long id, SaveGameTp type) : m_id(int32_t(id)), m_type(type) {}
        virtual ~MetaData() = default;
        double m_saveTime = 0;
        double m_gameTime = 0;
        int32_t m_dataLength = 0;
        int32_t m_id = 0;
        int8_t m_type = 0;
        int8_t m_players = 0;
        int8_t m_version = kMetaVersion;
    };

    SaveGameMgr(NetGame* game, GameController* controller);
    ~SaveGameMgr();
    SaveGameMgr(const SaveGameMgr&) = delete;
    SaveGameMgr& operator=(const SaveGameMgr&) = delete;

    long save(long id, unsigned char& ok);
    // The three records are on disk when it returns, and ok tells whether they got there.
    long autoSave(unsigned char& ok);
    [[nodiscard]] bool load(long id);
    bool resume();
    // Whether a slot (the autosave) can be loaded, before it is.
    enum class LoadCheck : int32_t {
        Loadable = 0,
        Unreadable = 1,      // its metadata or game data is missing or unreadable
        ContentMissing = 2,  // it names content that is not installed or is damaged
    };
    LoadCheck canLoad(long id);
    LoadCheck canResume();
    long erase(long id);
    void eraseAllSaveGameData();
    void startNewGame() { m_autosaveSlot = -2; }
    MetaData* getMetaData(long id);
    int getMetaData(SaveGameTp type, MetaData** out, short n);
    long getLatestSaveId(SaveGameTp type);
    bool saveGamesPresent(SaveGameTp type);
    bool isAGameResumable(SaveGameTp type) const;
    long getAutosaveId() const { return m_autosaveMeta ? kAutosaveId : -1; }
    SaveGameTp getSaveGameType() const;
    long getNextAvailId(bool& isFree);
    MetaData* createNewSave(bool& isFree);
    static long getNetVersionForSaveGameVersion(signed char version);
    // False when the index is damaged, or missing while slot records exist: the slots are then found again from
    // their metadata records (rebuildFromSlotRecords) instead of being erased.
    bool initFromIndex();
    void rebuildFromSlotRecords();
    bool writeIndex();
    MetaData* readMetaData(long id);
    long readMetaData(const char* buffer, long length, MetaData* meta);
    long writeMetaData(char* buffer, MetaData* meta);
    long saveLog(char* buffer);
    long loadLog(unsigned long id);

    int32_t getAutosaveSlot() const { return m_autosaveSlot; }
    GameController* getController() const { return m_controller; }
    // The controller's game time, read into each save's record. The controller sits above the saves, so it
    // hands in a reader instead of the saves calling up into it; without one, saves record 0.
    void setGameTimeSource(double (*source)(const GameController*)) { m_gameTimeSource = source; }
    // And where a loaded or resumed game's time goes back to (called with the controller given at construction).
    void setGameTimeSink(void (*sink)(GameController*, double)) { m_gameTimeSink = sink; }
    // And where a loaded or resumed game's event-log record goes (a record without payload is not handed on).
    void setEventLogSink(long (*sink)(GameController*, const char*, size_t)) { m_eventLogSink = sink; }
    const std::list<MetaData*>& slots() const { return m_slots; }

private:
    const char* key(const char* format, long id);
    bool isLocalGame(int8_t type) const;
    void fillMeta(MetaData* meta);
    void readAutosaveMeta();

    NetGame* m_game;
    GameController* m_controller;
    double (*m_gameTimeSource)(const GameController*) = nullptr;
    void (*m_gameTimeSink)(GameController*, double) = nullptr;
    long (*m_eventLogSink)(GameController*, const char*, size_t) = nullptr;
    std::list<MetaData*> m_slots;
    MetaData* m_autosaveMeta = nullptr;
    int32_t m_autosaveSlot = -2;
    char m_workBuffer[3900];
    char m_key[32];
};
