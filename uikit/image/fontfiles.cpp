/*
 * Turns glyph metrics and glyph sheets into bytes and back, derives where those files sit from the
 * font's path, and keeps the list of used font sizes on disk. Nothing is remembered between calls:
 * the parsers work on a buffer the caller has filled, for which ReadWholeFile can serve, and the
 * path functions build strings from the path and size given. MarkFontAsUsed is the one function
 * here that writes files; it asks UsedFontsListLocation for the place, then merges its entry into
 * what the list already holds.
 */
#include "uikit/image/fontfiles.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "io/StorageDirectory.h"
#include "io/files/Directory.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace FontFiles {

bool ReadMetaData(const uint8_t* data, size_t size, MetaData& out) {
    Qel::IO::ByteReader in(data, data ? size : 0);
    // The count comes from the file, so its product with 16 is formed in 64 bits: in 32 bits a
    // count of 0x10000000 would wrap to 0 and pass the size check.
    const uint32_t count = in.u32();
    if (!in.ok()) return false;
    // Every record must be there, kept or not: the metrics follow the last one.
    if (uint64_t(count) * 16 > in.remaining()) return false;
    // Filled locally and moved to the caller only at the end, so a failure halfway leaves the
    // caller's data as it was. A count below 256 leaves the remaining records zero.
    MetaData meta;
    for (uint32_t i = 0; i < count; ++i) {
        // With a count of 300, records 0 to 255 are stored and at i = 256 the other 44 x 16 = 704
        // bytes are skipped, which puts the reader on the metrics.
        if (i < uint32_t(kCharacterCount)) {
            CharacterRecord& c = meta.characters[i];
            c.x = in.i32();
            c.y = in.i32();
            c.width = in.i32();
            c.extra = in.i32();
        } else {
            // Past the table: skipped in one step.
            in.skip(size_t(count - i) * 16);
            break;
        }
    }
    meta.fontHeight = in.i32();
    meta.ascent = in.i32();
    meta.descent = in.i32();
    meta.lineSkip = in.i32();
    const uint32_t length = in.u32();
    // This one test answers for the four metrics and the length together, before the length is
    // used to take bytes from the buffer.
    if (!in.ok() || length > in.remaining()) return false;
    meta.description.assign(reinterpret_cast<const char*>(data) + in.offset(), length);
    out = std::move(meta);
    return true;
}

std::vector<uint8_t> WriteMetaData(const MetaData& meta) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.u32(uint32_t(kCharacterCount));
    for (int32_t i = 0; i < kCharacterCount; ++i) {
        // The vector is public and may have been resized: a shorter one is padded and a longer one
        // cut, so the records always match the count written above.
        const CharacterRecord c = size_t(i) < meta.characters.size() ? meta.characters[size_t(i)] : CharacterRecord{};
        out.i32(c.x);
        out.i32(c.y);
        out.i32(c.width);
        out.i32(c.extra);
    }
    out.i32(meta.fontHeight);
    out.i32(meta.ascent);
    out.i32(meta.descent);
    out.i32(meta.lineSkip);
    out.u32(uint32_t(meta.description.size()));
    out.bytes(meta.description.data(), meta.description.size());
    return bytes;
}

bool ReadSheet(const uint8_t* data, size_t size, Sheet& out) {
    if (!data || size < kSheetHeaderSize) return false;
    const int32_t width = int32_t(Qel::IO::LoadU32(data + 18));
    const int32_t height = int32_t(Qel::IO::LoadU32(data + 22));
    // The range test must precede the negation below, since the lowest 32-bit value has no
    // positive counterpart. It also limits the byte count to 16384 x 16384 x 4, which is 2^30.
    if (width <= 0 || width > kMaxSheetSide || height == 0 || height < -kMaxSheetSide || height > kMaxSheetSide)
        return false;
    const int32_t rows = height < 0 ? -height : height;
    const uint64_t need = uint64_t(width) * uint64_t(rows) * 4;
    // The subtraction cannot wrap, because sizes below the header's were refused at the start.
    if (need > size - kSheetHeaderSize) return false;
    // No copy is made, so the caller's buffer has to outlive the sheet.
    out.pixels = data + kSheetHeaderSize;
    out.width = width;
    out.height = rows;
    return true;
}

std::vector<uint8_t> GetBMP32FromRAW(const uint8_t* pixels, size_t byteCount, int32_t width, int32_t height) {
    std::vector<uint8_t> bmp;
    if (!pixels || width <= 0 || height <= 0 || width > kMaxSheetSide || height > kMaxSheetSide) return bmp;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    if (byteCount != bytes) return bmp;
    bmp.reserve(kSheetHeaderSize + bytes);
    Qel::IO::ByteWriter out(bmp);
    out.bytes("BM", 2);
    out.u32(uint32_t(kSheetHeaderSize + bytes));
    out.u32(0);
    out.u32(uint32_t(kSheetHeaderSize));
    out.u32(40);
    out.i32(width);
    out.i32(-height);
    out.u16(1);
    out.u16(32);
    // Completes the 54 bytes: 14 of file header and 16 of picture header are written by now. The
    // zeros include the compression field, where 0 means uncompressed.
    out.zeros(24);
    const size_t start = bmp.size();
    bmp.insert(bmp.end(), pixels, pixels + bytes);
    // BMP stores blue first, so a pixel 1, 2, 3, 4 becomes 3, 2, 1, 4. The exchange is done in the
    // copy; the caller's pixels stay as they are.
    for (size_t i = start; i < bmp.size(); i += 4) std::swap(bmp[i], bmp[i + 2]);
    return bmp;
}

std::string FontFolder(const std::string& fontPath) {
    const size_t slash = fontPath.rfind('/');
    return slash == std::string::npos ? std::string(".") : fontPath.substr(0, slash);
}

namespace {

std::string fileName(const std::string& fontPath) {
    const size_t slash = fontPath.rfind('/');
    return slash == std::string::npos ? fontPath : fontPath.substr(slash + 1);
}

// The comparison is case-sensitive: "N.TTF" keeps its ending.
std::string withoutTtf(const std::string& path) {
    const std::string ttf = ".ttf";
    if (path.size() >= ttf.size() && path.compare(path.size() - ttf.size(), ttf.size(), ttf) == 0)
        return path.substr(0, path.size() - ttf.size());
    return path;
}

// For "ui/Main.ttf", 24 and ".bmp" this gives "ui/fonts_generated/Main_24.bmp".
std::string generated(const std::string& fontPath, int size, const char* extension) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%d%s", size, extension);
    return FontFolder(fontPath) + "/fonts_generated/" + FontName(fontPath) + suffix;
}

// The real path of a folder, or "" when it does not resolve.
std::string resolved(const std::string& folder) {
    char buffer[PATH_MAX];
    return ::realpath(folder.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Both paths are resolved first, so links and ".." cannot hide the relation. A folder that does
// not resolve counts as inside, which sends the list to the data folder. The added "/" keeps
// "/app/res2" from matching a root of "/app/res".
bool insideResources(const std::string& folder) {
    Qel::IO::Path::PathString8 resources;
    if (!Qel::IO::StorageDirectory::GetAppBundledResourceDirectory(resources)) return false;
    const std::string root = resolved(resources.c_str());
    if (root.empty()) return false;
    const std::string mine = resolved(folder);
    return mine.empty() || mine == root || mine.rfind(root + "/", 0) == 0;
}

}  // namespace

std::string FontName(const std::string& fontPath) {
    return withoutTtf(fileName(fontPath));
}

std::string SheetPath(const std::string& fontPath, int size) {
    return generated(fontPath, size, ".bmp");
}

std::string MetaPath(const std::string& fontPath, int size) {
    return generated(fontPath, size, ".meta");
}

std::string SavedMetaPath(const std::string& fontPath, int size) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%d.meta", size);
    return withoutTtf(fontPath) + suffix;
}

std::string UsedFontsListPath(const std::string& fontPath) {
    return FontFolder(fontPath) + "/usedfontslist.txt";
}

std::string UsedFontsListLocation(const std::string& fontPath) {
    const std::string folder = FontFolder(fontPath);
    // Being writable is not enough: a folder among the resources is passed over even when it could
    // be written.
    if (!insideResources(folder) && ::access(folder.c_str(), W_OK) == 0) return UsedFontsListPath(fontPath);
    Qel::IO::Path::PathString8 data;
    Qel::IO::StorageDirectory::GetDocumentsDirectory(data);
    std::string path(data.c_str());
    if (!path.empty() && path.back() != '/') path += '/';
    return path + "usedfontslist.txt";
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t limit) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;  // a missing size is the normal case of the size search: no message
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, file);
        if (n == 0) break;
        // Tested before appending, so the buffer never exceeds the limit; a file of exactly that
        // size is accepted.
        if (bytes.size() + n > limit) {
            Qel::Log::Error("fonts: %s: larger than %zu bytes, not read", path.c_str(), limit);
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (ok && std::ferror(file)) {
        Qel::Log::Error("fonts: %s: %s", path.c_str(), std::strerror(errno));
        ok = false;
    }
    std::fclose(file);
    if (ok) out = std::move(bytes);
    return ok;
}

bool MarkFontAsUsed(const std::string& fontPath, int size) {
    // The list records what a content build should pre-render. The application's resources stay untouched:
    // for a font among them (or in any folder that cannot be written) the list is kept in the data folder.
    const std::string list = UsedFontsListLocation(fontPath);
    const std::string listFolder = FontFolder(list);
    if (!Qel::IO::Directory::EnsureExists((listFolder + "/").c_str())) {
        Qel::Log::Error("fonts: %s: the folder of the used-font list cannot be made", listFolder.c_str());
        return false;
    }

    char entry[512];
    std::snprintf(entry, sizeof entry, "%s_%d", fileName(fontPath).c_str(), size);
    // The set provides both the order and the uniqueness of the lines, so marking the same size
    // again changes nothing.
    std::set<std::string> entries;
    // A list that cannot be opened counts as empty, as on the first use.
    if (FILE* in = std::fopen(list.c_str(), "rt")) {
        char line[512];
        while (std::fgets(line, sizeof line, in)) {
            size_t n = std::strlen(line);
            if (n && line[n - 1] == '\n') line[--n] = 0;
            entries.insert(line);
        }
        std::fclose(in);
    }
    entries.insert(entry);

    // Placed in the list's own folder, so the rename stays within one file system and replaces the
    // old list in one step.
    const std::string temporary = list + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) {
        Qel::Log::Error("fonts: %s: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = true;
    for (const std::string& e : entries) ok = ok && std::fprintf(out, "%s\n", e.c_str()) >= 0;
    // fclose stands first so that it runs even after a failed write. Its result counts too,
    // because buffered text may reach the disk only here.
    ok = (std::fclose(out) == 0) && ok;
    if (!ok || std::rename(temporary.c_str(), list.c_str()) != 0) {
        Qel::Log::Error("fonts: %s: %s", list.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace FontFiles
