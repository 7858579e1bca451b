/*
 * Writes a list of named entries as one package in memory: a header, a table of 20 bytes per
 * entry, the names and then the data. writePackage checks the options and names, lets pack choose
 * each entry's stored form, and adds up the sizes before it writes a byte, because the header
 * needs the data's offset. Names and data follow the table's order.
 */
#include "content/packages/PackageWriter.h"

#include <zlib.h>

#include <cstdio>

#include "engine/core/PxUtil.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::Packages {

namespace {

// The error message in writePackage repeats this number as text; change both together.
constexpr size_t kMaxNameLength = 2047;

// The entry's stored bytes and whether they are a zlib stream.
bool pack(const PackageEntry& entry, std::vector<uint8_t>& stored) {
    if (entry.compress && !entry.data.empty()) {
        uLongf length = compressBound(uLong(entry.data.size()));
        std::vector<uint8_t> deflated(length);
        // Passes the buffer's capacity in length and gets back the size used. A stream that isn't
        // smaller than the data is dropped and the entry stored as it is, even though compression
        // was asked for.
        if (compress2(deflated.data(), &length, entry.data.data(), uLong(entry.data.size()), 9) == Z_OK &&
            length < entry.data.size()) {
            deflated.resize(length);
            stored.swap(deflated);
            return true;
        }
    }
    stored = entry.data;
    return false;
}

}  // namespace

// On failure out keeps its old contents; on success they are replaced.
bool writePackage(const std::vector<PackageEntry>& entries, const PackageOptions& options, std::vector<uint8_t>& out) {
    if (options.version != 1 && options.version != 2) {
        Qel::Log::Error("content: package version %u is not 1 or 2", options.version);
        return false;
    }
    if (options.version == 1 && options.crc) {
        Qel::Log::Error("content: a version 1 package has no room for a CRC");
        return false;
    }
    for (const PackageEntry& e : entries)
        if (e.name.empty() || e.name.size() > kMaxNameLength) {
            Qel::Log::Error("content: package entry name of %zu bytes (1 to 2047 allowed)", e.name.size());
            return false;
        }

    std::vector<std::vector<uint8_t>> stored(entries.size());
    std::vector<bool> compressed(entries.size());
    const uint64_t headerSize = options.version == 2 ? 20 : 12;
    // Version 2 with two entries named in 5 and 7 bytes puts the data at 20 + 2 * 20 + 12 = 72.
    uint64_t dataOffset = headerSize + 20 * uint64_t(entries.size());
    uint64_t dataSize = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        compressed[i] = pack(entries[i], stored[i]);
        dataOffset += entries[i].name.size();
        dataSize += stored[i].size();
    }
    // Checked in 64 bits before the offsets are narrowed to 32 below.
    if (dataOffset + dataSize > 0xFFFFFFFFu || entries.size() > 0xFFFFFFFFu) {
        Qel::Log::Error("content: a package over 4 GiB cannot be written");
        return false;
    }

    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter w(bytes);
    w.u32(options.version);
    w.u32(uint32_t(entries.size()));
    w.u32(uint32_t(dataOffset));
    if (options.version == 2) {
        w.u32(options.crc ? 1u : 0u);
        w.u32(0);  // the CRC, patched below
    }
    uint32_t at = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Counted from the start of the data, not of the package.
        w.u32(at);
        w.u32(compressed[i] ? 1u : 0u);
        w.u32(uint32_t(entries[i].data.size()));
        w.u32(uint32_t(stored[i].size()));
        w.u32(uint32_t(entries[i].name.size()));
        at += uint32_t(stored[i].size());
    }
    for (const PackageEntry& e : entries) w.bytes(e.name.data(), e.name.size());
    for (const auto& s : stored) w.bytes(s.data(), s.size());
    // The sum covers the whole package with its own field, at byte 16, still zero, so a reader has
    // to zero those four bytes before comparing. It must stay the last step.
    if (options.version == 2 && options.crc)
        Qel::IO::StoreU32(bytes.data() + 16, pellix::PxUtil::crc32(0, bytes.data(), bytes.size()));
    out.swap(bytes);
    return true;
}

}  // namespace Quorvane::Content::Packages
