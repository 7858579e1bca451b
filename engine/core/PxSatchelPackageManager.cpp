/*
 * Mounts package files by checking their tables of contents, then serves single entries out of
 * them by name. Loading builds one array of entries per package and links each into a shared name
 * map, whose value is the newest entry of a name; older entries hang behind it in a doubly linked
 * chain. Reads go through that map, then open the package file anew, seek to the entry and inflate
 * it if needed. Unloading takes the package's entries out of their chains, so an older entry
 * becomes visible again. A package owns its array and path, while the name text belongs to the
 * chain.
 */
#include "engine/core/PxSatchelPackageManager.h"

#include <cstring>
#include <limits>
#include <new>

#include "engine/core/PxApplicationAllocator.h"
#include "engine/core/PxUtil.h"
#include "engine/core/PxZlibWrapper.h"
#include "io/AssetStream.h"
#include "io/files/File.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/stdc/String.h"
#include "runtime/trace/Log.h"

namespace pellix {

namespace {

using Qel::IO::AssetStream;
using Qel::IO::IStream;
using Qel::IO::size_type;

// Reads exactly count bytes; a file stream's read may stop short of a large request.
bool readFully(IStream& file, void* destination, uint64_t count) {
    unsigned char* out = static_cast<unsigned char*>(destination);
    while (count) {
        // Each request is at most 1 GiB, so a count of 2.5 GiB takes at least three reads. A count
        // of 0 succeeds without touching the stream, which covers empty tables and empty names.
        const size_type step = count > 0x40000000u ? 0x40000000u : size_type(count);
        const size_type got = file.Read(out, step);
        // A read of 0 bytes means the file ended before count was reached, which is a failure
        // here.
        if (got == Qel::IO::kSizeError || got == 0) return false;
        out += got;
        count -= got;
    }
    return true;
}

// The package file opened for reading, through the application's allocator.
struct PackageFile {
    explicit PackageFile(const char* path) : stream(path, AssetStream::kModeFile, PxGetApplicationAllocator()) {
        // A null or empty path never gets to Open, so callers need only test the open flag.
        open = path && path[0] && stream.Open();
    }
    ~PackageFile() { stream.Close(); }
    PackageFile(const PackageFile&) = delete;
    PackageFile& operator=(const PackageFile&) = delete;

    // Positions beyond the stream's signed offsets cannot be reached.
    bool seek(uint64_t position) {
        // The range test must come before the cast, which could turn a larger position negative.
        return position <= uint64_t(std::numeric_limits<Qel::IO::off_type>::max()) &&
               stream.SetPosition(Qel::IO::off_type(position), Qel::IO::kPositionBegin);
    }

    AssetStream stream;
    bool open = false;
};

// Deflate turns a long run into about one bit per 258 bytes, so no stream inflates to much more than 1032 times
// its size; a larger unpacked size is damage, and believing it would mean allocating up to 4 GiB.
constexpr uint32_t kMaxInflateRatio = 1032;

void refuse(const char* path, const char* why) {
    Qel::Log::Error("Satchel package '%s' refused: %s", path, why);
}

}  // namespace

// "Foo.tga" and "foo.TGA" are each not less than the other, so the map treats them as one key. The
// map stores only the pointers, so the text behind a key must live as long as its map node.
bool PxSatchelPackageManager::ltstr::operator()(const char* a, const char* b) const {
    return Qel::StdC::Stricmp(a, b) < 0;
}

// The search in unloadResourceFile also starts from the back, so each call removes a package and
// the loop ends. That method reads the path only before freeing it, so it can be given the
// package's own string.
PxSatchelPackageManager::~PxSatchelPackageManager() {
    while (!m_packages.empty()) unloadResourceFile(m_packages.back()->path);
}

// Allocates with new[], so the copy is freed with delete[]. Null comes back for null text and also
// when memory runs out, so callers have to test the result.
char* PxSatchelPackageManager::strdupNew(const char* text) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

bool PxSatchelPackageManager::readAndUpconvertHeader(IStream* file, SatchelHeader& header) {
    if (!file) return false;
    header = SatchelHeader();
    unsigned char bytes[kHeaderSize];
    // The version is read alone because it decides the header's length, 12 or 20 bytes. On success
    // the stream stands right behind the header, and both callers read on from there.
    if (!readFully(*file, bytes, 4)) return false;
    header.version = Qel::IO::LoadU32(bytes);
    if (header.version == 1) {
        if (!readFully(*file, bytes + 4, 8)) return false;
        header.entryCount = Qel::IO::LoadU32(bytes + 4);
        header.dataOffset = Qel::IO::LoadU32(bytes + 8);
        // Set only after the read has succeeded, so a cut-short version 1 header still shows
        // version 1 to the caller. The flags stay 0, so validateResourceFile turns down such a
        // package for having no CRC.
        header.version = 2;
        return true;
    }
    if (header.version == 2) {
        if (!readFully(*file, bytes + 4, 16)) return false;
        Qel::IO::ByteReader r(bytes + 4, 16);
        header.entryCount = r.u32();
        header.dataOffset = r.u32();
        header.flags = r.u32();
        header.crc = r.u32();
        return true;
    }
    Qel::Log::Error("Unknown satchel file version %i", int(header.version));
    return false;
}

bool PxSatchelPackageManager::loadResourceFile(const char* path, bool validate) {
    if (!path) return false;
    // A package already loaded answers true at once, even when validate is set; it is not checked
    // again.
    for (const SatchelDataFileEntry* p : m_packages)
        if (Qel::StdC::Stricmp(p->path, path) == 0) return true;
    // Validation opens and closes the file by itself, so the reading below starts again at the
    // first byte.
    if (validate && !validateResourceFile(path)) return false;

    PackageFile file(path);
    if (!file.open) return false;
    const uint64_t fileSize = file.stream.GetSize();
    if (fileSize == Qel::IO::kSizeError) return false;
    SatchelHeader header;
    if (!readAndUpconvertHeader(&file.stream, header)) {
        // An unknown version has printed its own line; a known one failed for want of bytes.
        if (fileSize < 4 || header.version == 1 || header.version == 2) refuse(path, "the header is cut short");
        return false;
    }
    // Taken from the stream because the header reads as version 2 either way, though a version 1
    // header is only 12 bytes long.
    const uint64_t headerSize = uint64_t(file.stream.GetPosition());
    // Worked out in 64 bits, so a huge entry count cannot wrap, and compared with the file size
    // before the table is allocated. A version 2 package with 3 entries needs 20 + 60 = 80 bytes,
    // and its names start at byte 80.
    const uint64_t tableSize = uint64_t(header.entryCount) * kTOCEntrySize;
    if (headerSize + tableSize > fileSize) {
        refuse(path, "its table of contents runs past the end of the file");
        return false;
    }

    // Everything is read and checked before the name map changes, so a refused package leaves no trace.
    std::vector<unsigned char> table(static_cast<size_t>(tableSize));
    if (!readFully(file.stream, table.data(), tableSize)) {
        refuse(path, "its table of contents cannot be read");
        return false;
    }
    SatchelDataFileEntry* package = new (std::nothrow) SatchelDataFileEntry;
    SatchelExtendedTOCEntry* entries = new (std::nothrow) SatchelExtendedTOCEntry[header.entryCount];
    char* pathCopy = strdupNew(path);
    // Frees everything made so far; namesMade says how many entries already have a name of their
    // own. It may run only before the linking loop below, since after that the map and other
    // packages can point at these entries. It returns false so that a caller can return its result
    // directly.
    auto discard = [&](uint32_t namesMade) {
        for (uint32_t i = 0; entries && i < namesMade; ++i) delete[] entries[i].name;
        delete[] entries;
        delete[] pathCopy;
        delete package;
        return false;
    };
    if (!package || !entries || !pathCopy) return discard(0);

    Qel::IO::ByteReader r(table.data(), table.size());
    // Running end of the names: with names from byte 80 and lengths 5 and 7 it moves to 85 and
    // then 92, so each length is checked together with those before it.
    uint64_t namesEnd = headerSize + tableSize;
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        SatchelTOCEntry& toc = entries[i].toc;
        toc.offset = r.u32();
        toc.compression = r.u32();
        toc.unpackedSize = r.u32();
        toc.storedSize = r.u32();
        toc.nameLength = r.u32();
        // Only the low byte counts, so a field of 0x0101 means compression 1.
        const uint8_t compression = uint8_t(toc.compression);
        const char* why = nullptr;
        // The first test that fails gives the reason. The sums and the product are 64-bit, so
        // large fields cannot wrap past a test. For a zlib entry of 10 stored bytes the highest
        // accepted unpacked size is 10 * 1032 + 64 = 10384.
        if (toc.nameLength > kMaxNameLength)
            why = "a name is 2048 bytes or longer";
        else if (namesEnd + toc.nameLength > fileSize)
            why = "a name runs past the end of the file";
        else if (compression > 1)
            why = "an entry has an unknown compression";
        else if (toc.storedSize > toc.unpackedSize || (compression == 0 && toc.storedSize != toc.unpackedSize))
            why = "an entry's stored size does not fit its unpacked size";
        else if (compression == 1 && toc.unpackedSize > uint64_t(kMaxInflateRatio) * toc.storedSize + 64)
            why = "an entry's unpacked size is more than its stored bytes can inflate to";
        else if (uint64_t(header.dataOffset) + toc.offset + toc.storedSize > fileSize)
            why = "an entry's data runs past the end of the file";
        if (why) {
            refuse(path, why);
            return discard(0);
        }
        namesEnd += toc.nameLength;
    }
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        const uint32_t length = entries[i].toc.nameLength;
        // The table check has limited length to 2047, so the name and the terminator written below
        // fit m_nameBuffer.
        if (!readFully(file.stream, m_nameBuffer, length)) {
            refuse(path, "its names cannot be read");
            return discard(i);
        }
        m_nameBuffer[length] = 0;
        entries[i].name = strdupNew(m_nameBuffer);
        // Entry i has no name here, so discard(i) frees just the names of the entries before it.
        if (!entries[i].name) return discard(i);
    }

    package->path = pathCopy;
    package->locationKey = PxUtil::crc32(2, reinterpret_cast<const unsigned char*>(path), std::strlen(path));
    package->entryCount = header.entryCount;
    package->dataOffset = header.dataOffset;
    package->entries = entries;
    // From here on nothing is refused. If packages A and B, loaded in that order, both hold
    // "a.txt", the map ends up pointing at B's entry, whose overrides is A's. A name that occurs
    // twice in one package chains the same way, with the later record on top.
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        SatchelExtendedTOCEntry& entry = entries[i];
        entry.package = package;
        entry.overriddenBy = nullptr;
        auto found = m_entries.find(entry.name);
        if (found != m_entries.end()) {
            // The chain keeps the name text of its first entry.
            delete[] entry.name;
            entry.name = found->second->name;
            entry.overrides = found->second;
            found->second->overriddenBy = &entry;
            // Only the value changes; the key still points at the text of the chain's first entry,
            // which is why the new entry gave up its own copy.
            found->second = &entry;
        } else {
            entry.overrides = nullptr;
            m_entries.emplace(entry.name, &entry);
        }
    }
    m_packages.push_back(package);
    return true;
}

void PxSatchelPackageManager::unloadResourceFile(const char* path) {
    if (!path) return;
    // Newest first, so the package found is the most recently loaded one with this path.
    for (auto it = m_packages.rbegin(); it != m_packages.rend(); ++it) {
        SatchelDataFileEntry* package = *it;
        if (Qel::StdC::Stricmp(package->path, path) != 0) continue;
        for (uint32_t i = 0; i < package->entryCount; ++i) {
            SatchelExtendedTOCEntry& entry = package->entries[i];
            // A newer entry stands above this one, so the map does not point here. Joining its two
            // neighbours is enough, and the name text stays with the chain.
            if (entry.overriddenBy) {
                entry.overriddenBy->overrides = entry.overrides;
                if (entry.overrides) entry.overrides->overriddenBy = entry.overriddenBy;
                continue;
            }
            // This entry is the newest of its name. The lookup has to come before the name is
            // freed below.
            auto found = m_entries.find(entry.name);
            if (entry.overrides) {
                entry.overrides->overriddenBy = nullptr;
                // The older entry serves the name again, under the same key text.
                if (found != m_entries.end()) found->second = entry.overrides;
            } else {
                // The map node goes first because its key is the very text freed on the next line.
                if (found != m_entries.end()) m_entries.erase(found);
                delete[] entry.name;
            }
        }
        delete[] package->entries;
        delete[] package->path;
        delete package;
        // A reverse iterator's base lies one element further on: with it at the last package,
        // it.base() is end() and std::next(it).base() is the package itself. The erase invalidates
        // it, so the method returns at once.
        m_packages.erase(std::next(it).base());
        return;
    }
}

bool PxSatchelPackageManager::validateResourceFile(const char* path) {
    PackageFile file(path);
    if (!file.open) {
        Qel::Log::Error("Unable to validate satchel package '%s' because the file could not be opened",
                        path ? path : "");
        return false;
    }
    SatchelHeader header;
    if (!readAndUpconvertHeader(&file.stream, header)) return false;
    // Packages with a version 1 header always stop here, as their flags come back as 0.
    if (!(header.flags & kFlagHasCRC)) {
        Qel::Log::Error(
            "Unable to validate satchel package '%s' because the package version was out of date or the package did "
            "not contain a CRC",
            path);
        return false;
    }
    // The header is rebuilt in its file layout with 0 in the CRC field, since the stored CRC
    // cannot be part of its own sum.
    unsigned char bytes[kHeaderSize];
    Qel::IO::ByteWriter w(bytes, sizeof bytes);
    w.u32(header.version);
    w.u32(header.entryCount);
    w.u32(header.dataOffset);
    w.u32(header.flags);
    w.u32(0);
    uint32_t crc = PxUtil::crc32(0, bytes, sizeof bytes);
    std::vector<unsigned char> chunk(8192);
    // Goes on from byte 20, where the header read stopped. For a file of 20000 bytes, 19980 are
    // left: with full reads, 8192, 8192 and 3596. Short reads do no harm, as only a read of 0 ends
    // the loop.
    for (;;) {
        const size_type got = file.stream.Read(chunk.data(), size_type(chunk.size()));
        if (got == Qel::IO::kSizeError) {
            Qel::Log::Error("Unable to validate satchel package '%s' because the file could not be read", path);
            return false;
        }
        if (got == 0) break;
        // The sum so far is the seed for the next chunk, so the result does not depend on how the
        // reads split the file.
        crc = PxUtil::crc32(crc, chunk.data(), got);
    }
    Qel::Log::Note("Satchel package CRC result:\n\tExpected CRC:  %x\n\tActual CRC:  %x", header.crc, crc);
    if (crc != header.crc) {
        Qel::Log::Error("CRC mismatch!");
        return false;
    }
    return true;
}

const PxSatchelPackageManager::SatchelExtendedTOCEntry* PxSatchelPackageManager::find(const char* name) const {
    if (!name) return nullptr;
    auto found = m_entries.find(name);
    return found == m_entries.end() ? nullptr : found->second;
}

// Opens the package for this one read, so no file handle is held between loads. The destination
// must have room for storedSize bytes. With a data offset of 1000 and an entry offset of 200 the
// read starts at byte 1200.
bool PxSatchelPackageManager::readStored(const SatchelExtendedTOCEntry& entry, unsigned char* destination) const {
    const char* path = entry.package->path;
    PackageFile file(path);
    if (!file.open) return false;
    if (!file.seek(uint64_t(entry.package->dataOffset) + entry.toc.offset) ||
        !readFully(file.stream, destination, entry.toc.storedSize)) {
        Qel::Log::Error("Satchel package '%s': the entry '%s' cannot be read", path, entry.name);
        return false;
    }
    return true;
}

unsigned char* PxSatchelPackageManager::loadFile(const char* name, uint32_t* size) {
    if (size) *size = 0;
    const SatchelExtendedTOCEntry* entry = find(name);
    // An unknown name and a vanished package file both give null without a log line.
    if (!entry || !Qel::IO::File::Exists(entry->package->path)) return nullptr;
    // An entry of size 0 still gets a buffer, so on success the caller sees a non-null pointer
    // with size 0, distinct from a failure.
    unsigned char* stored = new (std::nothrow) unsigned char[entry->toc.storedSize];
    if (!stored) return nullptr;
    if (!readStored(*entry, stored)) {
        delete[] stored;
        return nullptr;
    }
    if (uint8_t(entry->toc.compression) == 1) {
        unsigned char* unpacked = PxZlibWrapper::decompressData(stored, entry->toc.storedSize, entry->toc.unpackedSize);
        delete[] stored;
        if (!unpacked) {
            Qel::Log::Error("Satchel package '%s': the entry '%s' does not inflate to %u bytes", entry->package->path,
                            entry->name, entry->toc.unpackedSize);
            return nullptr;
        }
        stored = unpacked;
    }
    // Either buffer is now unpackedSize bytes long: for an uncompressed entry the stored bytes go
    // out as they are, since loading made sure that the two sizes are equal.
    if (size) *size = entry->toc.unpackedSize;
    return stored;
}

PxFileStream* PxSatchelPackageManager::loadFileStream(const char*, uint32_t*) {
    // Package entries are read whole (loadFile), never opened as streams.
    return nullptr;
}

bool PxSatchelPackageManager::loadFileIntoBufferExpandAsRequired(const char* name, unsigned char** buffer,
                                                                 int32_t* capacity, uint32_t* size) {
    if (size) *size = 0;
    if (!buffer || !capacity) return false;
    const SatchelExtendedTOCEntry* entry = find(name);
    if (!entry) return false;
    const bool compressed = uint8_t(entry->toc.compression) != 0;
    // One buffer serves both steps: the unpacked data goes to the front and the stored bytes
    // behind it. For a compressed entry of 10 unpacked and 6 stored bytes, room is 12, needed is
    // 18 and the stored bytes start at 12.
    const uint64_t room = (uint64_t(entry->toc.unpackedSize) + 3) & ~uint64_t(3);
    const uint64_t needed = compressed ? room + entry->toc.storedSize : room;
    // The capacity is handed back as an int32_t, so a larger need cannot be reported.
    if (needed > uint64_t(std::numeric_limits<int32_t>::max())) {
        Qel::Log::Error("Satchel package '%s': the entry '%s' is too large for a buffer", entry->package->path,
                        entry->name);
        return false;
    }
    // A negative capacity counts as too small. An empty uncompressed entry needs 0 bytes, so a
    // null buffer with capacity 0 is kept as it is.
    if (*capacity < 0 || uint64_t(*capacity) < needed) {
        // The old contents are dropped, not copied, and the buffer must have come from new[].
        // Pointer and capacity are cleared before allocating, so they still match if that fails.
        delete[] * buffer;
        *buffer = nullptr;
        *capacity = 0;
        *buffer = new (std::nothrow) unsigned char[size_t(needed)];
        if (!*buffer) return false;
        *capacity = int32_t(needed);
    }
    unsigned char* storedAt = *buffer + (compressed ? room : 0);
    // From here on a failure leaves the caller owning the buffer, with its former contents lost
    // and size at 0.
    if (!readStored(*entry, storedAt)) return false;
    if (uint8_t(entry->toc.compression) == 1 &&
        !PxZlibWrapper::decompressDataIntoBuffer(storedAt, *buffer, entry->toc.storedSize, entry->toc.unpackedSize)) {
        Qel::Log::Error("Satchel package '%s': the entry '%s' does not inflate to %u bytes", entry->package->path,
                        entry->name, entry->toc.unpackedSize);
        return false;
    }
    if (size) *size = entry->toc.unpackedSize;
    return true;
}

bool PxSatchelPackageManager::doesFileExist(const char* name) const {
    return find(name) != nullptr;
}

uint32_t PxSatchelPackageManager::getLocationKeyForFile(const char* name) const {
    const SatchelExtendedTOCEntry* entry = find(name);
    // The key belongs to the package that serves the name now, so it can change when a later
    // package overrides the name or is unloaded.
    return entry ? entry->package->locationKey : 0;
}

}  // namespace pellix
