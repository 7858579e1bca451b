// The content tool's writer of the game's fonts: renamed copies of faces installed on the machine, in Fonts/ of
// the pack, each beside its licence. The CJK face gets the Latin, punctuation and currency glyphs its texts need
// from the Latin face, since Japanese, Korean and Chinese texts hold Latin names and digits, and the Hangul the
// fallback face lacks from a Korean face.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/fonts/GlyphMerge.h"
#include "content/fonts/Sfnt.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::Fonts {

namespace {

// Ends in a slash because file names are appended to it directly; the other constants here are
// whole paths.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kDroid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
constexpr const char* kDejaVuLicence = "/usr/share/doc/fonts-dejavu-core/copyright";
constexpr const char* kDroidLicence = "/usr/share/doc/fonts-droid-fallback/copyright";
constexpr const char* kNanum = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
constexpr const char* kNanumLicence = "/usr/share/doc/fonts-nanum/copyright";

// Holds bare pointers and owns no text, so every string a Face points to must outlive its use in
// WriteFace.
struct Face {
    const char* file;  // in Fonts/
    const char* source;
    FaceNames names;
    const char* licence;
    // It is put straight after the source path in the licence header, so it brings its own leading
    // comma; null adds nothing.
    const char* note = nullptr;  // what was added, for the licence file
};

// Fails only when the file cannot be opened; an empty file gives empty bytes and true. The old
// contents of bytes are replaced.
bool ReadFile(const std::string& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Qel::Log::Error("content: fonts: cannot read %s", path.c_str());
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Logs both kinds of failure with the path, so callers can just return false.
bool Load(const std::string& path, Sfnt& font) {
    Bytes bytes;
    if (!ReadFile(path, bytes)) return false;
    std::string error;
    if (!ReadSfnt(bytes, font, error)) {
        Qel::Log::Error("content: fonts: %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// The characters of Latin names, digits, punctuation and prices in Japanese, Korean and Chinese texts.
std::vector<uint32_t> LatinForCjk() {
    // 352 characters, none twice: 95 + 96 + 112 + 48 + 1. The control codes 0x7F to 0x9F are left
    // out. The order matters, as AddMissingGlyphs numbers the new glyphs in it.
    std::vector<uint32_t> c;
    for (uint32_t i = 0x20; i <= 0x7E; ++i) c.push_back(i);
    for (uint32_t i = 0xA0; i <= 0xFF; ++i) c.push_back(i);
    for (uint32_t i = 0x2000; i <= 0x206F; ++i) c.push_back(i);
    for (uint32_t i = 0x20A0; i <= 0x20CF; ++i) c.push_back(i);
    c.push_back(0x25CF);
    return c;
}

// Hangul syllables and compatibility jamo: the whole syllable block comes from one design.
std::vector<uint32_t> Hangul() {
    // 11172 syllables, then 94 jamo.
    std::vector<uint32_t> c;
    for (uint32_t i = 0xAC00; i <= 0xD7A3; ++i) c.push_back(i);
    for (uint32_t i = 0x3131; i <= 0x318E; ++i) c.push_back(i);
    return c;
}

using Extend = bool (*)(Sfnt& font, std::string& error);

// Runs extend (null for a plain copy) before renaming, and reads every licence before the first
// write, so a face whose licence is unreadable is not written at all.
bool WriteFace(const Output& out, const Face& face, Extend extend, std::vector<const char*> extraLicences) {
    Sfnt font;
    if (!Load(face.source, font)) return false;
    std::string error;
    if (extend && !extend(font, error)) {
        Qel::Log::Error("content: fonts: %s: %s", face.file, error.c_str());
        return false;
    }
    if (!RenameFace(font, face.names, error)) {
        Qel::Log::Error("content: fonts: %s: %s", face.file, error.c_str());
        return false;
    }
    std::string licence = std::string(face.file);
    // Only the last extension is cut: "QuorvaneSans-Bold.ttf" gives
    // "Fonts/LICENSE-QuorvaneSans-Bold.txt".
    licence = "Fonts/LICENSE-" + licence.substr(0, licence.rfind('.')) + ".txt";
    Bytes licenceText;
    if (!ReadFile(face.licence, licenceText)) return false;
    const std::string header = std::string(face.file) + " is a renamed copy of " + face.source +
                               (face.note ? face.note : "") + ". The licences follow.\n\n";
    // The header goes before the face's own licence; the extra licences follow in list order, each
    // after a line feed.
    licenceText.insert(licenceText.begin(), header.begin(), header.end());
    for (const char* extra : extraLicences) {
        Bytes extraText;
        if (!ReadFile(extra, extraText)) return false;
        licenceText.push_back('\n');
        licenceText.insert(licenceText.end(), extraText.begin(), extraText.end());
    }
    return out.WriteFile(std::string("Fonts/") + face.file, WriteSfnt(font)) && out.WriteFile(licence, licenceText);
}

// Stops at the first face that fails; the faces before it have already gone to out by then.
bool WriteFonts(const Output& out) {
    const std::string d = kDejaVu;
    // These strings own the paths that the entries of faces reach through c_str(), so they must be
    // declared outside the table and live until the loop ends.
    const std::string sans = d + "DejaVuSans.ttf", bold = d + "DejaVuSans-Bold.ttf",
                      condensedBold = d + "DejaVuSansCondensed-Bold.ttf";
    // The bold source is copied twice under different names: once sharing its first name with the
    // regular face, once with a first name of its own.
    const Face faces[] = {
        {"QuorvaneSans.ttf", sans.c_str(), {"Quorvane Sans", "Quorvane Sans", "QuorvaneSans"}, kDejaVuLicence},
        {"QuorvaneSans-Bold.ttf",
         bold.c_str(),
         {"Quorvane Sans", "Quorvane Sans Bold", "QuorvaneSans-Bold"},
         kDejaVuLicence},
        {"QuorvaneSansMedium.ttf",
         condensedBold.c_str(),
         {"Quorvane Sans Medium", "Quorvane Sans Medium", "QuorvaneSansMedium"},
         kDejaVuLicence},
        {"QuorvaneSansBold.ttf",
         bold.c_str(),
         {"Quorvane Sans Bold", "Quorvane Sans Bold", "QuorvaneSansBold"},
         kDejaVuLicence},
    };
    for (const Face& face : faces)
        if (!WriteFace(out, face, nullptr, {})) return false;
    const Face cjk = {"QuorvaneCJK.ttf",
                      kDroid,
                      {"Quorvane CJK", "Quorvane CJK", "QuorvaneCJK"},
                      kDroidLicence,
                      ", with Latin, punctuation and currency glyphs added from DejaVu Sans (DejaVuSans.ttf) and "
                      "Hangul from Nanum Gothic (NanumGothic.ttf), scaled to its units and without hinting"};
    // Captures nothing, which is what lets it convert to the plain function pointer Extend. Load
    // has already logged the path that failed, so the error here can stay general.
    const Extend extend = [](Sfnt& font, std::string& error) {
        Sfnt latin, korean;
        if (!Load(std::string(kDejaVu) + "DejaVuSans.ttf", latin) || !Load(kNanum, korean)) {
            error = "a source face is missing";
            return false;
        }
        // Any count from 0 up is success, -1 is failure. Latin fills only characters the face has
        // no glyph for, while the final true makes Hangul replace the glyphs the face already has,
        // so syllables of two designs do not mix.
        return AddMissingGlyphs(font, latin, LatinForCjk(), error) >= 0 &&
               AddMissingGlyphs(font, korean, Hangul(), error, true) >= 0;
    };
    return WriteFace(out, cjk, extend, {kDejaVuLicence, kNanumLicence});
}

}  // namespace

QV_CONTENT_WRITER("fonts", WriteFonts);

}  // namespace Quorvane::Content::Fonts
