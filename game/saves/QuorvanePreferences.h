#pragma once
// Named records of bytes in the preferences store. Each record is guarded by a CRC-32 and a length ahead of the
// payload, so that a damaged, truncated or foreign record is refused when it is loaded. Every save and erase
// synchronises the store at once: a record is on disk when the call returns (or the call answers false). The
// autosave stages its three records and synchronises once for them.
//
// Record: u32 CRC-32 (seed 1) over the next 4 + L bytes, i32 L, L payload bytes.

#include <cstdint>

class QuorvanePreferences {
public:
    // A whole int underneath: a kind read from outside may be any number, which _load refuses.
    enum PreferenceVersion1Type : int32_t { kPrefV1Data = 0, kPrefV1Bool = 1, kPrefV1Float = 2, kPrefV1Int = 3 };

    static constexpr long kBufferSize = 3908;
    static constexpr long kHeaderSize = 8;
    static constexpr long kMaxPayload = kBufferSize - kHeaderSize;

    static bool save(const char* key, const void* data, long length);
    // Stores the record in memory only; a later synchronise() writes it (several records, one rewrite).
    static bool stage(const char* key, const void* data, long length);
    static bool synchronize();
    static bool erase(const char* key);
    static bool exists(const char* key);
    // A value of any kind is stored under key, even one that is not a record this store can read (a damaged or
    // foreign one).
    static bool stored(const char* key);
    [[nodiscard]] static bool load(const char* key, void* data, long length);
    // On true *data is a new[] array the caller delete[]s.
    [[nodiscard]] static bool load(const char* key, char** data, long* length);
    // Neither is called by the game: the records stay in the form in force from the start (version 2), and no
    // legacy typed value is read.
    static void init();
    // A legacy typed value of the kind: the stored bytes, or a bool (1 byte), float or int (4 bytes) read through
    // the boxed value's conversions. False without a value, for too small a capacity or too short a value.
    static bool _load(const char* key, void* data, long capacity, long* length, PreferenceVersion1Type type);

    static uint16_t g_PrefVersion;
    static unsigned char m_buffer[kBufferSize];

private:
    // The stored bytes of key, or false when there are none.
    static bool fetch(const char* key, const unsigned char** bytes, long* size, void** object);
    static bool checkRecord(const unsigned char* bytes, long size);
};
