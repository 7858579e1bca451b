#pragma once
// The resource packages (".sca"): many content files under their relative names, each stored plainly or as a
// zlib stream. The tables of contents of every loaded package share one name map, so the packages act as one
// search location: names compare without regard to case, a package loaded later overrides earlier entries of
// the same name, and unloading it brings them back. Entry data stays in the package file until it is loaded.
//
// File (little-endian): header v2 {version 2, entry count, data offset, flags (bit 0: a CRC follows), CRC} or
// v1 {version 1, entry count, data offset}; then entry count records {offset from the data offset, compression
// (first byte: 0 stored, 1 zlib), unpacked size, stored size, name length}; then the names, no terminators.
// The CRC (seed 0) runs over the header with its CRC field 0, then over the rest of the file.

#include <cstdint>
#include <map>
#include <vector>

namespace Qel::IO {
class IStream;
}

namespace pellix {

class PxFileStream;

class PxSatchelPackageManager {
public:
    static constexpr uint32_t kMaxNameLength = 2047;  // the name buffer holds 2047 bytes and a terminator
    static constexpr uint32_t kHeaderSize = 20;
    static constexpr uint32_t kHeaderSizeVersion1 = 12;
    static constexpr uint32_t kTOCEntrySize = 20;
    static constexpr uint32_t kFlagHasCRC = 1u << 0;

    struct SatchelHeader {
        uint32_t version = 0;
        uint32_t entryCount = 0;
        uint32_t dataOffset = 0;
        uint32_t flags = 0;
        uint32_t crc = 0;
    };

    struct SatchelTOCEntry {
        uint32_t offset = 0;
        uint32_t compression = 0;  // only the first byte counts
        uint32_t unpackedSize = 0;
        uint32_t storedSize = 0;
        uint32_t nameLength = 0;
    };

    struct SatchelDataFileEntry;

    struct SatchelExtendedTOCEntry {
        char* name = nullptr;  // shared by every entry of the name's chain; freed with the chain's last entry
        SatchelTOCEntry toc;
        SatchelExtendedTOCEntry* overrides = nullptr;     // the older entry of this name
        SatchelExtendedTOCEntry* overriddenBy = nullptr;  // the newer entry of this name
        SatchelDataFileEntry* package = nullptr;
    };

    struct SatchelDataFileEntry {
        char* path = nullptr;
        uint32_t locationKey = 0;  // CRC-32, seed 2, of the path
        uint32_t entryCount = 0;
        uint32_t dataOffset = 0;
        SatchelExtendedTOCEntry* entries = nullptr;
    };

    // Names without regard to letter case.
    struct ltstr {
        bool operator()(const char* a, const char* b) const;
    };

    PxSatchelPackageManager() = default;
    // Unloads every package, the last loaded first.
    ~PxSatchelPackageManager();
    PxSatchelPackageManager(const PxSatchelPackageManager&) = delete;
    PxSatchelPackageManager& operator=(const PxSatchelPackageManager&) = delete;

    // Reads a package's table of contents. A path already loaded (in any letter case) is not loaded again. A
    // package whose header, table, names or entry data do not lie inside the file, with a name of 2048 bytes or
    // more, a stored size above the unpacked one (or a stored entry whose two sizes differ), an unpacked size no
    // zlib stream of the stored size can reach, or a compression byte above 1 is refused whole with an
    // "ERROR:  " line. True when the package is loaded afterwards.
    [[nodiscard]] bool loadResourceFile(const char* path, bool validate);
    // Unloads the most recently loaded package with that path (any letter case); nothing when none matches.
    void unloadResourceFile(const char* path);
    // Checks the package CRC and prints the expected and actual values.
    bool validateResourceFile(const char* path);

    // The entry in a new buffer (delete[]) of its unpacked size, read from the package file by seeking to it;
    // null when there is no such entry, the package file is gone or the entry does not read back whole.
    unsigned char* loadFile(const char* name, uint32_t* size);
    // Package entries cannot be opened as streams: always null.
    PxFileStream* loadFileStream(const char* name, uint32_t* size);
    // Loads the entry into *buffer, replacing it by one of the needed size when *capacity is too small: the
    // unpacked size rounded up to 4, plus room for the stored bytes when the entry is compressed.
    [[nodiscard]] bool loadFileIntoBufferExpandAsRequired(const char* name, unsigned char** buffer, int32_t* capacity,
                                                          uint32_t* size);
    bool doesFileExist(const char* name) const;
    // The location key of the package that serves the name; 0 when none does.
    uint32_t getLocationKeyForFile(const char* name) const;

    static char* strdupNew(const char* text);
    // Reads a version 1 or 2 header; version 1 comes back as version 2 with flags and CRC 0.
    static bool readAndUpconvertHeader(Qel::IO::IStream* file, SatchelHeader& header);
    void DEBUGprintFileList() {}  // A diagnostic dump this program does not print.

private:
    const SatchelExtendedTOCEntry* find(const char* name) const;
    // Reads the entry's stored bytes into destination; false (with a log line) when they do not read back whole.
    bool readStored(const SatchelExtendedTOCEntry& entry, unsigned char* destination) const;

    char m_nameBuffer[kMaxNameLength + 1] = {};
    std::map<const char*, SatchelExtendedTOCEntry*, ltstr> m_entries;
    std::vector<SatchelDataFileEntry*> m_packages;  // in load order
};

}  // namespace pellix
