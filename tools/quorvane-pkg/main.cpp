// quorvane-pkg: makes and checks resource packages (".sca").
//   quorvane-pkg pack DIR OUT [--version 1|2] [--no-crc] [--store]
//   quorvane-pkg list PACKAGE
//   quorvane-pkg verify PACKAGE
//   quorvane-pkg --help
// list and verify read the package through the engine's package reader, so a package they accept is one the
// game accepts. Exit status: 0 success, 1 a refused or damaged package or a failed write, 2 a wrong command line.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "content/packages/PackageWriter.h"
#include "engine/core/PxSatchelPackageManager.h"
#include "runtime/codec/ByteCodec.h"
#include "tools/common/StandardErrorLog.h"

namespace fs = std::filesystem;
using pellix::PxSatchelPackageManager;

namespace {

// Packs a folder into one package file, or opens a package to print or check its entries. Packing
// gathers everything in memory, lets the package writer lay out the bytes, then puts them in place
// by a rename. Listing and checking take the file twice: the engine's reader decides whether it is
// acceptable, and a separate pass over the raw bytes recovers the table fields to print or
// compare. That pass must come after the reader's acceptance, since it trusts the counts and
// lengths it finds. Each command's return value is the exit status.
constexpr const char* kUsage =
    "usage: quorvane-pkg pack DIR OUT [--version 1|2] [--no-crc] [--store]\n"
    "       quorvane-pkg list PACKAGE\n"
    "       quorvane-pkg verify PACKAGE\n"
    "\n"
    "  pack    packs every file below DIR, by its name relative to DIR, into the package OUT\n"
    "          --version 1|2  package version (2); version 1 carries no CRC\n"
    "          --no-crc       a version 2 package without its CRC\n"
    "          --store        no entry compressed\n"
    "  list    prints each entry: compression, unpacked and stored size, name\n"
    "  verify  checks the package CRC (when it has one), then reads every entry back\n";

// Returns the status for a wrong command line, so a caller can print and leave in one statement. A
// null message prints the usage text alone.
int usage(const char* message) {
    if (message) std::fprintf(stderr, "quorvane-pkg: %s\n", message);
    std::fputs(kUsage, stderr);
    return 2;
}

// Replaces what the vector held. An empty file is a success with no bytes, so pack can take empty
// files as entries.
bool readWhole(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// One row of the package's table. The unpacked size is also what verify expects the reader to hand
// back for this name.
struct ListedEntry {
    std::string name;
    uint32_t compression, unpacked, stored;
};

// The table as the file has it, for printing; only called on packages the engine's reader accepted.
std::vector<ListedEntry> listEntries(const std::vector<uint8_t>& bytes, PxSatchelPackageManager::SatchelHeader& h) {
    Qel::IO::ByteReader r(bytes.data(), bytes.size());
    h.version = r.u32();
    h.entryCount = r.u32();
    h.dataOffset = r.u32();
    // Version 2 has two more words here, so its table starts at byte 20, while that of version 1
    // starts at byte 12.
    if (h.version == 2) {
        h.flags = r.u32();
        h.crc = r.u32();
    }
    // A header cut short gives no rows, so its entry count is not used as a size.
    std::vector<ListedEntry> entries(r.ok() ? h.entryCount : 0);
    std::vector<uint32_t> lengths(entries.size());
    // Rows are five words each, and the names follow back to back only after the last row. The
    // lengths are therefore kept aside until the second loop can cut the names apart.
    for (size_t i = 0; i < entries.size(); ++i) {
        r.u32();
        // Only the low byte tells the compression; zero is printed as "stored".
        entries[i].compression = r.u32() & 0xFF;
        entries[i].unpacked = r.u32();
        entries[i].stored = r.u32();
        lengths[i] = r.u32();
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].name.resize(lengths[i]);
        r.bytes(entries[i].name.data(), lengths[i]);
    }
    // A table that runs past the end of the bytes gives an empty list instead of half-filled rows.
    if (!r.ok()) entries.clear();
    return entries;
}

int pack(const std::string& dir, const std::string& outPath, const Quorvane::Content::Packages::PackageOptions& options,
         bool store) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "quorvane-pkg: %s is not a folder\n", dir.c_str());
        return 1;
    }
    std::vector<std::string> names;
    // Folders are walked but are not entries themselves, so an empty folder leaves no trace in the
    // package. The generic form puts forward slashes in the names on every platform.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(fs::relative(it->path(), dir, ec).generic_string());
    if (ec) {
        std::fprintf(stderr, "quorvane-pkg: cannot list %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    // Directory listings come in no particular order; the package is the same bytes on every run.
    std::sort(names.begin(), names.end());
    std::vector<Quorvane::Content::Packages::PackageEntry> entries;
    for (const std::string& name : names) {
        Quorvane::Content::Packages::PackageEntry entry{name, {}, !store};
        if (!readWhole((fs::path(dir) / name).string(), entry.data)) {
            std::fprintf(stderr, "quorvane-pkg: cannot read %s/%s: %s\n", dir.c_str(), name.c_str(),
                         std::strerror(errno));
            return 1;
        }
        entries.push_back(std::move(entry));
    }
    std::vector<uint8_t> bytes;
    if (!Quorvane::Content::Packages::writePackage(entries, options, bytes)) return 1;
    // Through a temporary name, so a failed write never leaves a half-written package.
    const std::string temp = outPath + ".tmp";
    {
        // The inner block closes the stream before the rename below moves the file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Buffered bytes may fail only when they reach the disk, so the flush has to come before
        // the test of the stream.
        out.flush();
        if (!out) {
            std::fprintf(stderr, "quorvane-pkg: cannot write %s: %s\n", temp.c_str(), std::strerror(errno));
            fs::remove(temp, ec);
            return 1;
        }
    }
    fs::rename(temp, outPath, ec);
    if (ec) {
        // The message is printed before the cleanup, because the remove call overwrites ec.
        std::fprintf(stderr, "quorvane-pkg: cannot write %s: %s\n", outPath.c_str(), ec.message().c_str());
        fs::remove(temp, ec);
        return 1;
    }
    std::printf("%s: %zu entries, version %u%s, %zu bytes\n", outPath.c_str(), entries.size(), options.version,
                options.crc ? " with CRC" : "", bytes.size());
    return 0;
}

int list(const std::string& path) {
    PxSatchelPackageManager reader;
    std::vector<uint8_t> bytes;
    // The engine's reader goes first: listEntries may only see bytes it has accepted.
    if (!reader.loadResourceFile(path.c_str(), false) || !readWhole(path, bytes)) {
        std::fprintf(stderr, "quorvane-pkg: %s is not a package the game can read\n", path.c_str());
        return 1;
    }
    PxSatchelPackageManager::SatchelHeader header;
    const std::vector<ListedEntry> entries = listEntries(bytes, header);
    std::printf("%s: version %u, %u entries, %s\n", path.c_str(), header.version, header.entryCount,
                (header.flags & PxSatchelPackageManager::kFlagHasCRC) ? "with CRC" : "no CRC");
    for (const ListedEntry& e : entries)
        std::printf("%-6s %10u %10u  %s\n", e.compression ? "zlib" : "stored", e.unpacked, e.stored, e.name.c_str());
    return 0;
}

int verify(const std::string& path) {
    PxSatchelPackageManager reader;
    std::vector<uint8_t> bytes;
    // A file that cannot be read gets the engine's own line.
    if (!readWhole(path, bytes)) return reader.validateResourceFile(path.c_str()) ? 0 : 1;
    // Version 1 packages and version 2 ones written without it carry no CRC: there is nothing to check but
    // that every entry reads back.
    Qel::IO::ByteReader head(bytes.data(), bytes.size());
    const uint32_t version = head.u32();
    // Steps over the entry count and the data offset, to the flags at byte 12. Version 1 has no
    // flags word there, so its flags count as 0.
    head.skip(8);
    const uint32_t flags = version == 2 ? head.u32() : 0;
    // A file too short for these words counts as having no CRC and goes on to the reader below.
    const bool hasCrc = head.ok() && (flags & PxSatchelPackageManager::kFlagHasCRC);
    // The notes object lives until the end of this block, so it covers the CRC check and not the
    // reading of the entries.
    if (hasCrc) {
        // The engine's note of the CRC it found is the check's result.
        tools::NotesToStandardOutput notes;
        if (!reader.validateResourceFile(path.c_str())) return 1;
    }
    // The entries are fetched by name from this loaded package, so loading must come before the
    // loop, whether or not a CRC was checked.
    if (!reader.loadResourceFile(path.c_str(), false)) {
        std::fprintf(stderr, "quorvane-pkg: %s is not a package the game can read\n", path.c_str());
        return 1;
    }
    if (!hasCrc) std::printf("%s: version %u, no CRC to check\n", path.c_str(), version);
    PxSatchelPackageManager::SatchelHeader header;
    int failed = 0;
    const std::vector<ListedEntry> entries = listEntries(bytes, header);
    for (const ListedEntry& e : entries) {
        uint32_t size = 0;
        unsigned char* data = reader.loadFile(e.name.c_str(), &size);
        // No data and a wrong size both count as a failure. The loop goes on, so the final line
        // gives the full number of bad entries.
        if (!data || size != e.unpacked) ++failed;
        // The buffer belongs to the caller; deleting a null one does nothing.
        delete[] data;
    }
    // Standard output is flushed first so that its lines come before the error line when both go
    // to the same place.
    std::fflush(stdout);
    if (failed) {
        std::fprintf(stderr, "quorvane-pkg: %d of %zu entries do not read back\n", failed, entries.size());
        return 1;
    }
    std::printf("%zu entries read back\n", entries.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage(nullptr);
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::string& command = args[0];
    if (command == "pack") {
        Quorvane::Content::Packages::PackageOptions options;
        bool store = false, noCrc = false;
        std::vector<std::string> positional;
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--version") {
                // The value must be a further argument: "pack DIR OUT --version" ends here with
                // status 2.
                if (i + 1 >= args.size()) return usage("--version takes 1 or 2");
                const std::string& v = args[++i];
                if (v != "1" && v != "2") return usage(("--version takes 1 or 2, not " + v).c_str());
                options.version = v == "1" ? 1 : 2;
            } else if (args[i] == "--no-crc") {
                noCrc = true;
            } else if (args[i] == "--store") {
                store = true;
            } else if (args[i].rfind("--", 0) == 0) {
                return usage(("unknown option " + args[i]).c_str());
            } else {
                positional.push_back(args[i]);
            }
        }
        // Folder and package name may stand before, between or after the options; the first is the
        // folder.
        if (positional.size() != 2) return usage("pack takes a folder and a package name");
        // Worked out after the loop, so the order of the options does not matter. Version 1 gives
        // no CRC with or without --no-crc; version 2 has one unless --no-crc was given.
        options.crc = options.version == 2 && !noCrc;
        return pack(positional[0], positional[1], options, store);
    }
    if (command == "list" || command == "verify") {
        // The count includes the command itself, so 2 means exactly one package.
        if (args.size() != 2) return usage((command + " takes one package").c_str());
        return command == "list" ? list(args[1]) : verify(args[1]);
    }
    return usage(("unknown command " + command).c_str());
}
