/*
 * Keeps font faces grouped by lower-case family name and hands out reference-counted fonts that
 * fit a requested style and character. AddDirectory feeds the path form of AddFace, which opens a
 * stream for the stream form; that one opens each face with a throwaway font and registers its
 * description through AddFaceSource. GetFont later scores those descriptions, reuses a font from
 * the chosen source's list or builds one from the stored stream. The face map is worked on under
 * mMutex, which is taken again in nested calls, so it must be a lock its holder can re-enter.
 */
#include "text/FontServer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "io/files/DirectoryIterator.h"
#include "io/paths/Path.h"
#include "io/paths/PathConvert.h"
#include "runtime/stdc/TextUtil.h"
#include "runtime/trace/Log.h"
#include "text/BmpFont.h"
#include "text/GlyphCache.h"
#include "text/OutlineFont.h"
#include "text/PolygonFont.h"
#include "text/Text.h"

namespace Qel::Text {

namespace {

constexpr const char16_t* kDefaultFilter = u"*.tt?,*.otf,*.bmpFont,*.ffs";
// Sizes the arrays on the stack in both GetFont forms, so each form first clamps the caller's
// capacity to it.
constexpr uint32_t kMaxCandidates = 32;
constexpr uint32_t kMaxDirectoryEntries = 1048576;

char16_t LowerAscii(char16_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool EqualNoCase(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        // A shorter text differs here at its terminator, so neither pointer runs past its end.
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
        if (!*a) return true;
    }
}

size_t Length16(const char16_t* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

}  // namespace

FontType GetFontTypeFromFilePath(const char16_t* path) {
    // A null path or an unknown extension counts as outline, so the type is settled only when the
    // file is opened as one.
    if (!path) return kFontTypeOutline;
    const char16_t* ext = IO::Path::GetFileExtension(path);
    if (ext && EqualNoCase(ext, u".bmpFont")) return kFontTypeBitmap;
    if (ext && EqualNoCase(ext, u".polygonFont")) return kFontTypePolygon;
    return kFontTypeOutline;
}

uint32_t GetSystemFontDirectory(char16_t* buffer, uint32_t capacity) {
    if (buffer && capacity) buffer[0] = 0;
    return 0;
}

// Sources

FontServer::FaceSource::FaceSource(const FaceSource& o)
    : mpStream(o.mpStream),
      mFontType(o.mFontType),
      mFontDescription(o.mFontDescription),
      mnFaceIndex(o.mnFaceIndex),
      mFonts(o.mFonts),
      mpFaceData(o.mpFaceData) {
    // The initializers copied bare pointers; each one now gets a reference of its own, to match
    // the releases in Clear. The source vectors copy elements this way when they grow.
    if (mpStream) mpStream->AddRef();
    for (Font* f : mFonts) f->AddRef();
    if (mpFaceData) mpFaceData->AddRef();
}

FontServer::FaceSource& FontServer::FaceSource::operator=(const FaceSource& o) {
    if (this == &o) return *this;
    // The copy takes its references before Clear drops the old ones, so an object held by both
    // sides never reaches zero in between. After the swaps the copy holds null pointers and an
    // empty list, and its destructor releases nothing.
    FaceSource copy(o);
    Clear();
    std::swap(mpStream, copy.mpStream);
    mFontType = copy.mFontType;
    mFontDescription = copy.mFontDescription;
    mnFaceIndex = copy.mnFaceIndex;
    mFonts.swap(copy.mFonts);
    std::swap(mpFaceData, copy.mpFaceData);
    return *this;
}

FontServer::FaceSource::~FaceSource() {
    Clear();
}

void FontServer::FaceSource::Clear() {
    // The fonts go first, ahead of the stream and face data they were opened on. The pointers are
    // then nulled, so a second Clear, such as the destructor's, does nothing.
    for (Font* f : mFonts) f->Release();
    mFonts.clear();
    if (mpStream) mpStream->Release();
    mpStream = nullptr;
    if (mpFaceData) mpFaceData->Release();
    mpFaceData = nullptr;
}

bool FontServer::FamilyKey::operator==(const FamilyKey& other) const {
    // Compares the whole array, including the units after the terminator. Code that fills a key
    // must therefore start from a zeroed one, as MakeKey does, and leave no remains of a longer
    // name behind.
    return std::memcmp(mName, other.mName, sizeof(mName)) == 0;
}

size_t FontServer::FamilyKeyHash::operator()(const FamilyKey& key) const {
    uint32_t h = 0x811C9DC5u;
    // An FNV-1 hash taken over 16-bit units up to the terminator. Keys that compare equal have the
    // same units there, so they also hash alike.
    for (int i = 0; i < kFamilyNameCapacity && key.mName[i]; ++i) h = (h * 16777619u) ^ key.mName[i];
    return h;
}

FontServer::FamilyKey FontServer::MakeKey(const char16_t* family) {
    FamilyKey key;
    CopyFamilyName(key.mName, family);
    // Each key goes through this lowering, both when a face is stored and when GetFont looks one
    // up; a key made otherwise would miss its family.
    LowerFamilyName(key.mName);
    return key;
}

// Server

FontServer::FontServer(Allocator::ICoreAllocator* allocator)
    : mpCoreAllocator(allocator ? allocator : GetAllocator()),
      mFaceMap(8, FamilyKeyHash(), std::equal_to<FamilyKey>(),
               ContainerAllocator<std::pair<const FamilyKey, Face>>("QelText/FontServer/FaceMap", mpCoreAllocator)),
      mEffectList(ContainerAllocator<EffectData>("QelText/FontServer/EffectDataList", mpCoreAllocator)) {}

FontServer::~FontServer() {
    Shutdown();
}

void FontServer::SetAllocator(Allocator::ICoreAllocator* allocator) {
    mpCoreAllocator = allocator;
    // Only an empty container is replaced, so faces and effects already held stay where they are.
    // New fonts and streams use the new allocator in either case.
    if (mFaceMap.empty())
        mFaceMap =
            FaceMap(8, FamilyKeyHash(), std::equal_to<FamilyKey>(),
                    ContainerAllocator<std::pair<const FamilyKey, Face>>("QelText/FontServer/FaceMap", allocator));
    if (mEffectList.empty())
        mEffectList =
            decltype(mEffectList)(ContainerAllocator<EffectData>("QelText/FontServer/EffectDataList", allocator));
}

bool FontServer::Init() {
    Thread::AutoFutex lock(mMutex);
    mbInitialized = true;
    return true;
}

bool FontServer::Shutdown() {
    Thread::AutoFutex lock(mMutex);
    // Destroying the sources drops the server's references only; a font that a caller still holds
    // lives on. The destructor runs this too, and a repeated call finds empty containers.
    mFaceMap.clear();
    mEffectList.clear();
    mbInitialized = false;
    return true;
}

void FontServer::SetOption(int32_t id, int32_t value) {
    // Ids outside 1 to 8 are ignored. Option 2 keeps its low 8 bits unsigned, so 300 is held as 44
    // and it cannot be set back to -1. The others are held as signed bytes, where 255 reads back
    // as -1, the mark for unset.
    if (id == 1)
        mOption1 = static_cast<int8_t>(value);
    else if (id == 2)
        mOption2 = value & 0xFF;
    else if (id >= 3 && id <= 8)
        mOptions3to8[id - 3] = static_cast<int8_t>(value);
}

int32_t FontServer::GetOption(int32_t id) const {
    if (id == 1) return mOption1;
    if (id == 2) return mOption2;
    if (id >= 3 && id <= 8) return mOptions3to8[id - 3];
    // An unknown id gives the same -1 as an option that was not set.
    return -1;
}

void FontServer::ApplyOutlineOptions(Font* font) const {
    // Options 1 to 5 belong to outline fonts and 6 to 7 to bitmap fonts, while 8 is read by
    // GetFont itself. Unset ones are skipped, so the font keeps its own default. The callers do
    // this before they open the font.
    for (int32_t id = 1; id <= 5; ++id) {
        const int32_t v = GetOption(id);
        if (v != -1) font->SetOption(id, v);
    }
}

void FontServer::ApplyBitmapOptions(Font* font) const {
    for (int32_t id = 6; id <= 7; ++id) {
        const int32_t v = GetOption(id);
        if (v != -1) font->SetOption(id, v);
    }
}

Font* FontServer::CreateNewFont(FontType type) {
    // SetAllocator may have stored null, so the default is looked up at each use.
    Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
    Font* font = nullptr;
    if (type == kFontTypeOutline) {
        void* p = a->Alloc(sizeof(OutlineFont), nullptr, 0);
        if (p) font = new (p) OutlineFont(a);
    } else if (type == kFontTypeBitmap) {
        void* p = a->Alloc(sizeof(BmpFont), nullptr, 0);
        if (p) font = new (p) BmpFont(a);
    } else if (type == kFontTypePolygon) {
        void* p = a->Alloc(sizeof(PolygonFont), nullptr, 0);
        if (p) font = new (p) PolygonFont(a);
    }
    // The caller receives the font with this one reference and must release it. A type that is
    // none of the three, or a failed allocation, gives null.
    if (font) font->AddRef();
    return font;
}

uint32_t FontServer::AddFace(IO::IStream* stream, FontType type, FontDescription* description) {
    if (!stream) return 0;
    Thread::AutoFutex lock(mMutex);
    stream->AddRef();
    FaceSource source;
    source.mpStream = stream;
    // Two references are taken: the first belongs to the local source, whose destructor gives it
    // back, and this one is released at the end of the method. The registered copies add their
    // own.
    stream->AddRef();
    source.mFontType = type;
    uint32_t added = 0;
    if (type == kFontTypeOutline) {
        // The real count is known only once face 0 is open, so 32 merely lets the loop start. With
        // a collection of three faces, i = 0 sets faces to 3 and the loop ends after i = 2. The
        // bound of 256 keeps the index within the uint8_t that stores it.
        long faces = 32;
        for (long i = 0; i < faces && i < 256; ++i) {
            OutlineFont* probe = static_cast<OutlineFont*>(CreateNewFont(kFontTypeOutline));
            if (!probe) break;
            ApplyOutlineOptions(probe);
            source.mpFaceData =
                OutlineFont::CreateFaceData(probe->GetAllocatorPtr(), stream, nullptr, 0, static_cast<int>(i));
            bool ok = false;
            if (source.mpFaceData) {
                probe->SetFaceData(source.mpFaceData);
                ok = probe->Open(stream, static_cast<int>(i)) && probe->GetFontDescription(source.mFontDescription);
                if (ok) {
                    source.mnFaceIndex = static_cast<uint8_t>(i);
                    // A face already registered is not counted, but the loop goes on to the next
                    // one.
                    if (AddFaceSource(source, description)) ++added;
                    if (i == 0) faces = probe->GetFaceCount();
                }
                // AddFaceSource stored a copy with its own reference, so this one can go. The
                // pointer must be nulled as well, since the source is used again for the next face
                // and its destructor would release the data a second time.
                source.mpFaceData->Release();
                source.mpFaceData = nullptr;
            }
            probe->Release();
            // A file whose first face does not open holds no font at all.
            if (!ok && i == 0) Log::Error("the font file is refused: its first face does not open");
            // The first face that fails ends the walk; faces added before it stay registered.
            if (!ok) break;
        }
    } else if (type == kFontTypeBitmap || type == kFontTypePolygon) {
        Font* probe = CreateNewFont(type);
        if (probe) {
            bool ok;
            if (type == kFontTypeBitmap) {
                ApplyBitmapOptions(probe);
                IO::IStream* streams[1] = {stream};
                ok = static_cast<BmpFont*>(probe)->Open(streams, 1);
            } else {
                ok = static_cast<PolygonFont*>(probe)->Open(stream);
            }
            if (!ok) Log::Error("the font file is refused: it does not open as a font of its kind");
            // A bitmap or polygon file holds one face, so the count is 0 or 1. The probe only
            // supplies the description, and GetFont builds the usable font later.
            if (ok && probe->GetFontDescription(source.mFontDescription) && AddFaceSource(source, description)) ++added;
            probe->Release();
        }
    }
    stream->Release();
    return added;
}

uint32_t FontServer::AddFace(const char16_t* path, FontType type, FontDescription* description) {
    if (!path || !*path) return 0;
    if (type == kFontTypeUnknown) type = GetFontTypeFromFilePath(path);
    Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
    void* p = a->Alloc(sizeof(IO::QelTextFileStream), "QelText/FontServer/FileStream", 0);
    if (!p) return 0;
    auto* stream = new (p) IO::QelTextFileStream(path);
    stream->AddRef();
    stream->mpCoreAllocator = a;
    uint32_t added = 0;
    if (stream->Open(IO::kAccessRead, IO::kOpenExisting, IO::kShareRead)) {
        // A refusal of the file names it (the path's characters as bytes: font paths are the application's).
        std::string name;
        for (const char16_t* c = path; *c; ++c) name += *c < 0x80 ? static_cast<char>(*c) : '?';
        Log::FileScope scope(name.c_str());
        added = AddFace(stream, type, description);
    }
    // Registered sources hold their own references, so the stream outlives this release when a
    // face was added and is freed here when none was.
    stream->Release();
    return added;
}

uint32_t FontServer::AddDirectory(const char16_t* directory, const char16_t* filter) {
    Thread::AutoFutex lock(mMutex);
    char16_t systemDirectory[1];
    if (!directory) {
        GetSystemFontDirectory(systemDirectory, 1);
        directory = systemDirectory;
    }
    // A null directory also ends here, because GetSystemFontDirectory writes an empty text.
    if (!*directory) return 0;
    if (!filter) filter = kDefaultFilter;

    // The folder is listed once; each pattern then picks its entries by file name without regard to case, so
    // "X.TTF" is found as well as "x.ttf". A file that two patterns match is listed twice.
    IO::DirectoryIterator::EntryList all, picked;
    IO::DirectoryIterator iterator;
    iterator.ReadRecursive(directory, all, nullptr, IO::kEntryFile, true, false, kMaxDirectoryEntries);
    char16_t pattern[512];
    for (const char16_t* p = filter; *p;) {
        // Moves p past the token it copies, which is what brings the loop to the end of the
        // filter. With the default filter the first turn gives "*.tt?" and leaves p at the rest of
        // the list.
        if (!StdC::SplitTokenDelimited(p, uint32_t(Length16(p)), u',', pattern, 512, &p)) break;
        if (pattern[0])
            for (const auto& entry : all)
                if (picked.size() < kMaxDirectoryEntries &&
                    IO::FnMatch(pattern, IO::Path::GetFileName(entry.msName.c_str()), IO::kFnMatchCaseFold))
                    picked.push_back(entry);
    }

    uint32_t added = 0;
    char16_t path[512];
    const size_t dirLength = Length16(directory);
    for (const auto& entry : picked) {
        size_t n = 0;
        for (size_t i = 0; i < dirLength && n < 511; ++i) path[n++] = directory[i];
        // Adds a separator only where the folder does not end in one: "fonts" and "fonts/" both
        // give "fonts/a.ttf" for the entry "a.ttf". The copying stops at 511 units to leave room
        // for the terminator.
        if (n < 511 && (n == 0 || !IO::IsFilePathSeparator(path[n - 1]))) path[n++] = u'/';
        for (char16_t c : entry.msName) {
            if (n >= 511) break;
            path[n++] = c;
        }
        path[n] = 0;
        // A file listed twice is opened twice, but its second description equals the first, so
        // AddFaceSource refuses it and the count stays right.
        added += AddFace(path, kFontTypeUnknown, nullptr);
    }
    return added;
}

bool FontServer::AddFaceSource(FaceSource& source, FontDescription* description) {
    Thread::AutoFutex lock(mMutex);
    // Refused before the map is touched, so an overlong name leaves no empty family behind.
    if (Length16(source.mFontDescription.mFamily) > static_cast<size_t>(kMaxFamilyNameSize)) return false;
    const FamilyKey key = MakeKey(source.mFontDescription.mFamily);
    auto it = mFaceMap.find(key);
    if (it == mFaceMap.end()) {
        it = mFaceMap.emplace(key, Face()).first;
        std::memcpy(it->second.mFamily, key.mName, sizeof(key.mName));
    }
    Face& face = it->second;
    // Within a family no two sources have equal descriptions. For a duplicate the caller still
    // gets the description of the registered face, although the result is false.
    for (const FaceSource& s : face.mSources)
        if (s.mFontDescription == source.mFontDescription) {
            if (description) *description = s.mFontDescription;
            return false;
        }
    // Stores a copy with its own references; the caller's source keeps those it had.
    face.mSources.push_back(source);
    if (description) *description = source.mFontDescription;
    return true;
}

bool FontServer::AddFont(Font* font, FontDescription* description) {
    Thread::AutoFutex lock(mMutex);
    if (!font) return false;
    FaceSource source;
    if (!font->GetFontDescription(source.mFontDescription)) return false;
    source.mpStream = font->GetStream();
    // The local source releases its stream and font when it goes out of scope, so it needs
    // references of its own. If the face is refused, both counts are then back where they began.
    if (source.mpStream) source.mpStream->AddRef();
    source.mFontType = font->GetFontType();
    source.mnFaceIndex = 0;
    font->AddRef();
    source.mFonts.push_back(font);
    return AddFaceSource(source, description);
}

uint32_t FontServer::EnumerateFonts(FontDescription* descriptions, uint32_t capacity) {
    Thread::AutoFutex lock(mMutex);
    uint32_t n = 0;
    for (const auto& entry : mFaceMap)
        for (const FaceSource& s : entry.second.mSources) {
            if (descriptions && n < capacity) descriptions[n] = s.mFontDescription;
            // Counts past the capacity as well, so a call with null descriptions tells how large
            // an array is needed.
            ++n;
        }
    return n;
}

// Starts at 1000 and takes off a cost for each difference. A font matching the second family name,
// of size 12 where 14 is asked and weight 400 where 700 is asked, scores 1000 - 2 - 40 - 75 = 883.
// The result can fall below zero, which GetFont treats as no match.
int32_t FontServer::GetFontDescriptionScore(const FontDescription& d, const TextStyle& s) {
    int32_t score = 1000;
    int found = -1;
    for (int i = 0; i < kFamilyNameArrayCapacity && s.mFamilyNames[i][0]; ++i)
        if (FamilyNameEqual(d.mFamily, s.mFamilyNames[i])) {
            found = i;
            break;
        }
    score -= found >= 0 ? 2 * found : 100;
    // A description with size 0 is not tied to a size, so it pays a flat 10. That beats a fixed
    // size once the gap is more than half a unit.
    if (d.mSize == 0)
        score -= 10;
    else
        score -= static_cast<int32_t>(std::fabs(s.mSize - d.mSize) * 20);
    if (d.mStyle != s.mStyle) {
        // Oblique and italic can stand in for each other at a cost of 20; an upright font in place
        // of a slanted one costs 100.
        const bool slanted = (d.mStyle == 1 || d.mStyle == 2) && (s.mStyle == 1 || s.mStyle == 2);
        score -= slanted ? 20 : 100;
    }
    score -= static_cast<int32_t>(std::fabs(d.mWeight - s.mWeight) / 4);
    // Any difference in stretch costs 20 at once and more as it grows: 1.0 against 1.5 costs 30.
    if (d.mStretch != s.mStretch) score -= static_cast<int32_t>(std::fabs(d.mStretch - s.mStretch) * 20 + 20);
    if (d.mPitch != s.mPitch) score -= 150;
    if (d.mVariant != s.mVariant) score -= 50;
    if (d.mSmooth != s.mSmooth) score -= 5;
    return score;
}

Font* FontServer::CreateNewFont(FaceSource* source, const TextStyle& style, bool cache) {
    Font* font = CreateNewFont(source->mFontType);
    if (!font) return nullptr;
    bool ok = false;
    if (source->mFontType == kFontTypeOutline) {
        auto* outline = static_cast<OutlineFont*>(font);
        // The parsed face data and the options must be in place before Open; size, smoothing and
        // effect are set on the opened font.
        outline->SetFaceData(source->mpFaceData);
        ApplyOutlineOptions(outline);
        ok = outline->Open(source->mpStream, source->mnFaceIndex);
        if (ok) {
            outline->SetTransform(style.mSize, 0, 0);
            outline->SetSmoothing(style.mSmooth);
            if (style.mEffect)
                outline->SetEffect(style.mEffect, style.mEffectX, style.mEffectY, style.mEffectBaseColor,
                                   style.mEffectColor, style.mEffectHighlightColor);
        }
    } else if (source->mFontType == kFontTypeBitmap) {
        auto* bitmap = static_cast<BmpFont*>(font);
        ApplyBitmapOptions(bitmap);
        // A font that already has a glyph cache keeps it.
        if (!bitmap->GetGlyphCache()) bitmap->SetGlyphCache(mpDefaultGlyphCache);
        IO::IStream* streams[1] = {source->mpStream};
        ok = bitmap->Open(streams, 1);
        if (ok) OpenBitmapPages(bitmap, source->mpStream);
    } else if (source->mFontType == kFontTypePolygon) {
        ok = static_cast<PolygonFont*>(font)->Open(source->mpStream);
    }
    if (!ok) {
        // Drops the only reference, so the failed font is freed.
        font->Release();
        return nullptr;
    }
    // This reference is for the caller and the next one for the source's list. Releasing the
    // creation reference at the end leaves a count of 2 for a cached font and 1 for one that is
    // not.
    font->AddRef();
    if (cache) {
        font->AddRef();
        source->mFonts.push_back(font);
    }
    font->Release();
    return font;
}

void FontServer::OpenBitmapPages(BmpFont* font, IO::IStream* source) {
    BmpTextureInfo* first = font->GetBmpTextureInfo(0);
    if (!first) return;
    // Page names without a folder are beside the description file.
    const BmpTextureInfo::Name& name = first->GetFileName();
    // GetFileName points into the text it is given, so equal pointers mean there is no folder
    // part. The first page decides for all of them, and this is settled before the loop below
    // rewrites the names.
    const bool bare = IO::Path::GetFileName(name.c_str()) == name.c_str();
    // The type check is what makes the cast to FileStream valid. For other streams the page names
    // are used as they stand.
    if (bare && source && source->GetType() == IO::FileStream::kTypeFileStream) {
        char16_t path[256];
        size_t n = static_cast<IO::FileStream*>(source)->GetPath(path, 256);
        if (n > 255) n = 0;  // a path that does not fit gives no folder
        size_t folder = 0;
        for (size_t i = 0; i < n; ++i)
            if (IO::IsFilePathSeparator(path[i])) folder = i + 1;
        for (uint32_t i = 0; i < font->GetTextureCount(); ++i) {
            BmpTextureInfo* page = font->GetBmpTextureInfo(i);
            if (!page) continue;
            BmpTextureInfo::Name full(path, folder, page->GetFileName().get_allocator());
            full += page->GetFileName();
            page->SetFileName(full.c_str(), full.size());
        }
    }
    Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
    for (uint32_t i = 0; i < font->GetTextureCount(); ++i) {
        BmpTextureInfo* page = font->GetBmpTextureInfo(i);
        if (!page) continue;
        void* p = a->Alloc(sizeof(IO::QelTextFileStream), "QelText/FontServer/FileStream", 0);
        if (!p) continue;
        auto* stream = new (p) IO::QelTextFileStream(page->GetFileName().c_str());
        stream->AddRef();
        stream->mpCoreAllocator = a;
        // A page that does not open is logged and passed over; the font remains usable for the
        // caller and its other pages are still read.
        if (stream->Open(IO::kAccessRead, IO::kOpenExisting, IO::kShareRead))
            font->ReadBmpTexture(stream, i);
        else
            Qel::Log::Error("text: bitmap font: a page image file does not open");
        stream->Release();
    }
}

// Gathers candidate sources, puts the best first, then finds or builds a font for each. Every
// filled slot of the array carries one reference for the caller. The returned font shares the
// reference of its slot when it is in the array and carries its own when no array is given.
Font* FontServer::GetFont(const TextStyle* style, Font** fonts, uint32_t capacity, char16_t c, int32_t script,
                          bool cache) {
    Thread::AutoFutex lock(mMutex);
    if (capacity > kMaxCandidates) capacity = kMaxCandidates;
    if (!style) style = &mDefaultTextStyle;
    if (fonts)
        for (uint32_t i = 0; i < capacity; ++i) fonts[i] = nullptr;

    Face* families[kFamilyNameArrayCapacity];
    uint32_t familyCount = 0;
    for (int i = 0; i < kFamilyNameArrayCapacity && style->mFamilyNames[i][0]; ++i) {
        // The pointers stay valid because nothing is added to or erased from the map during this
        // call, and the map does not move its elements.
        auto it = mFaceMap.find(MakeKey(style->mFamilyNames[i]));
        if (it != mFaceMap.end()) families[familyCount++] = &it->second;
    }

    struct Candidate {
        FaceSource* source;
        int32_t score;
    } candidates[kMaxCandidates];
    uint32_t count = 0;
    uint32_t limit = kMaxCandidates;

    enum Support { kUntested, kYes, kNo };
    // Offers at most one source per family, the best scoring one, and only if the family has the
    // character. The answer of one font is taken for the whole family.
    auto consider = [&](Face& face) {
        Support supported = kUntested;
        FaceSource* best = nullptr;
        int32_t bestScore = -1;
        for (FaceSource& s : face.mSources) {
            // Once a font has said no, a best source found earlier in the loop is dropped too,
            // since the end of the lambda asks for kYes.
            if (supported == kNo) break;
            if (supported == kUntested && !s.mFonts.empty())
                supported = s.mFonts[0]->IsCharSupported(c, script) ? kYes : kNo;
            if (supported != kNo) {
                const int32_t score = GetFontDescriptionScore(s.mFontDescription, *style);
                // As bestScore starts at -1, a source needs a score of 0 or more. Size 80 asked
                // against a fixed size 12 costs 1360, so such a source is not offered.
                if (score > bestScore) {
                    best = &s;
                    bestScore = score;
                }
            }
        }
        if (best && supported == kUntested) {
            // ASCII characters, and the default arguments that name no character, are taken as
            // supported to spare opening a font just to ask.
            if (c < 128 || (c == 0xFFFF && script == -1)) {
                supported = kYes;
            } else {
                // Built with caching on, whatever the caller asked, so the opened font stays in
                // the source's list and later calls can ask it directly.
                Font* probe = CreateNewFont(best, *style, true);
                supported = probe && probe->IsCharSupported(c, script) ? kYes : kNo;
                if (probe) probe->Release();
            }
        }
        if (best && supported == kYes) {
            for (uint32_t i = 0; i < count; ++i)
                if (candidates[i].source == best) return;
            candidates[count++] = {best, bestScore};
        }
    };

    for (uint32_t f = 0; f < familyCount && count < limit; ++f) consider(*families[f]);
    // When no named family fits, option 8 above zero lets the other families be tried. The limit
    // of 1 stops at the first one that has the character, in the map's order and not by score.
    if (count == 0 && mOptions3to8[8 - 3] > 0) {
        limit = 1;
        for (auto& entry : mFaceMap) {
            if (count >= limit) break;
            consider(entry.second);
        }
    }
    // The last resort takes the first source there is, without asking about the character, so the
    // result is null only if no face is registered or no font can be built.
    if (count == 0)
        for (auto& entry : mFaceMap)
            if (!entry.second.mSources.empty()) {
                candidates[count++] = {&entry.second.mSources[0], 0};
                break;
            }

    // Only the first place is settled, not the full order: scores 900, 950, 980 end as 980, 900,
    // 950. On equal scores the family named earlier stays in front.
    for (uint32_t i = 1; i < count; ++i)
        if (candidates[0].score < candidates[i].score) std::swap(candidates[0], candidates[i]);

    Font* result = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        FaceSource* source = candidates[i].source;
        Font* font = nullptr;
        if (cache)
            for (Font* f : source->mFonts) {
                FontDescription d;
                // The size may differ by 0.05, so a font of 12.04 serves a request for 12 while
                // one of 12.1 does not. Weight and style need no test, as the source was already
                // chosen by them.
                if (f->GetFontDescription(d) && std::fabs(d.mSize - style->mSize) <= 0.05f &&
                    d.mSmooth == style->mSmooth && d.mEffect == style->mEffect) {
                    font = f;
                    font->AddRef();
                    break;
                }
            }
        // A candidate beyond the capacity is built only while there is no result yet, so fonts
        // nobody can receive are not opened.
        if (!font && (!result || i < capacity)) font = CreateNewFont(source, *style, cache);
        if (!font) continue;
        if (!result) result = font;
        if (fonts && i < capacity)
            fonts[i] = font;
        else if (font != result)
            font->Release();
    }
    return result;
}

Font* FontServer::GetFont(const TextStyle* style, FontSet& set, uint32_t capacity, char16_t c, int32_t script,
                          bool cache) {
    if (capacity > kMaxCandidates) capacity = kMaxCandidates;
    Font* fonts[kMaxCandidates];
    Font* result = GetFont(style, fonts, capacity, c, script, cache);
    for (uint32_t i = 0; i < capacity && fonts[i]; ++i) {
        // The set's AutoRefCount holds its own reference, so the one that came with the array slot
        // is released next. The returned font then lives by the set's reference.
        set.insert(AutoRefCount<Font>(fonts[i]));
        fonts[i]->Release();
    }
    return result;
}

uint32_t FontServer::FreeUnusedFonts() {
    Thread::AutoFutex lock(mMutex);
    uint32_t freed = 0;
    for (auto& entry : mFaceMap)
        for (FaceSource& s : entry.second.mSources)
            for (size_t i = 0; i < s.mFonts.size();) {
                Font* f = s.mFonts[i];
                // AddRef returns the new count, so 2 means the list held the only other reference.
                // The two releases below give back the probe's reference and the list's.
                if (f->AddRef() == 2) {
                    // The glyph cache must forget the font while it still exists, so this comes
                    // before the last release.
                    if (mpDefaultGlyphCache) mpDefaultGlyphCache->RemoveTextureInfo(f);
                    f->Release();
                    f->Release();
                    // The next font moves into slot i, so i does not advance. The source itself
                    // stays registered and can build the font again from its stream.
                    s.mFonts.erase(s.mFonts.begin() + static_cast<long>(i));
                    ++freed;
                } else {
                    f->Release();
                    ++i;
                }
            }
    return freed;
}

uint32_t FontServer::RemoveFace(const char16_t* family) {
    Thread::AutoFutex lock(mMutex);
    if (!family) return 0;
    uint32_t removed = 0;
    for (auto it = mFaceMap.begin(); it != mFaceMap.end();) {
        if (FamilyNameEqual(it->second.mFamily, family)) {
            // Done before the erase, which releases the fonts and may free them.
            if (mpDefaultGlyphCache)
                for (FaceSource& s : it->second.mSources)
                    for (Font* f : s.mFonts) mpDefaultGlyphCache->RemoveTextureInfo(f);
            it = mFaceMap.erase(it);
            // Counts families, not the sources they held.
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

bool FontServer::AddEffect(uint32_t id, const uint32_t* words, uint32_t count) {
    // Checked before RemoveEffect, so a refused program leaves the earlier one with that id in
    // place. An empty program may come with null words.
    if (count > kEffectInstructionListCapacity || (count && !words)) return false;
    RemoveEffect(id);
    EffectData data;
    data.mId = id;
    data.mCount = count;
    if (count) std::memcpy(data.mInstructions, words, count * sizeof(uint32_t));
    mEffectList.push_back(data);
    return true;
}

void FontServer::RemoveEffect(uint32_t id) {
    for (auto it = mEffectList.begin(); it != mEffectList.end(); ++it)
        if (it->mId == id) {
            mEffectList.erase(it);
            return;
        }
}

bool FontServer::GetEffect(uint32_t id, const uint32_t** words, uint32_t* count) const {
    for (const EffectData& e : mEffectList)
        if (e.mId == id) {
            // Points into the effect list's own storage, so it holds only until the next
            // AddEffect, RemoveEffect or Shutdown.
            if (words) *words = e.mInstructions;
            if (count) *count = e.mCount;
            return true;
        }
    if (words) *words = nullptr;
    if (count) *count = 0;
    return false;
}

}  // namespace Qel::Text
