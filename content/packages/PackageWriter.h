#pragma once
// Writes resource packages (".sca"): a header, the table of contents, the names and then the entry data, one
// entry after the other. Version 2 carries the package CRC when asked; version 1 has no room for it.

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::Content::Packages {

struct PackageEntry {
    std::string name;  // the relative file name the entry stands for
    std::vector<uint8_t> data;
    // A zlib stream when that is smaller than the data; stored otherwise (the reader refuses an entry stored
    // in more bytes than it unpacks to).
    bool compress = true;
};

struct PackageOptions {
    uint32_t version = 2;
    bool crc = true;  // version 2 only
};

// Refused with a message, leaving out untouched: a version other than 1 and 2, a CRC asked of version 1, an
// empty name or one of 2048 bytes or more, or a package over 4 GiB.
bool writePackage(const std::vector<PackageEntry>& entries, const PackageOptions& options, std::vector<uint8_t>& out);

}  // namespace Quorvane::Content::Packages
