/*
 * Loads glyph metrics, a character map and triangulated shapes from a stream into PolygonFont, and
 * adapts OutlineFont so that character codes serve as glyph ids in DebugFont. Open pulls records
 * from FontFileLineReader one by one, splits each into key and value, and fills the description,
 * the metrics or the maps; glyph records go on to ReadGlyph, which builds a shape on the heap. Two
 * containers then share the shapes: mGlyphShapes holds the current handle of a glyph, which a
 * caller may replace, while mOwnShapes records what the font must free. Open, Close and the handle
 * methods take mMutex; the plain lookups they call do not.
 */
#include "text/PolygonFont.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "io/streams/MemoryStream.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/NumberText.h"
#include "runtime/trace/Log.h"
#include "text/FontFileText.h"
#include "text/GlyphIdFill.h"
#include "text/effects/Effects.h"
#include "text/unicode/UnicodeChar.h"

namespace Qel::Text {

namespace PolygonFontInternal {

uint16_t ReadFromBigEndianUint16(const uint8_t* p) {
    return Qel::IO::LoadU16BE(p);
}

uint32_t ReadFromBigEndianUint32(const uint8_t* p) {
    return Qel::IO::LoadU32BE(p);
}

// The four bytes 3F 80 00 00 give 1.0.
float ReadFromBigEndianFloat(const uint8_t* p) {
    return Qel::IO::LoadF32BE(p);
}

}  // namespace PolygonFontInternal

PolygonGlyph::PolygonGlyph(Allocator::ICoreAllocator* allocator)
    : mVertices(ContainerAllocator<Vertex3D>("QelText/PolygonGlyph", allocator)),
      mIndexes(ContainerAllocator<uint16_t>("QelText/PolygonGlyph", allocator)) {}

// Records

FontFileLineReader::FontFileLineReader(Allocator::ICoreAllocator* allocator)
    : mBuffer(ContainerAllocator<char>("QelText/FontFileLineReader", allocator)) {
    // ReadLine clears the buffer without giving up its capacity, so later records reuse this block
    // and it grows only for records past 4096 bytes.
    mBuffer.reserve(4096);
}

// The first byte decides the kind of record: a tab starts a binary one, anything else is already
// the first character of a text line. An empty line returns 0, which differs from kEnd, so blank
// lines do not stop a caller's loop. Each return path leaves a terminated string in the buffer,
// and the next call overwrites it.
int64_t FontFileLineReader::ReadLine(IO::IStream* stream) {
    mBuffer.clear();
    mbBinary = false;
    char c;
    if (stream->Read(&c, 1) != 1) {
        mBuffer.push_back(0);
        return kEnd;
    }
    if (c == '\t') {
        mbBinary = true;
        char digits[9] = {};
        // "      12" gives a length of 12. The ninth byte of the array stays zero so that atol has
        // a terminator.
        const bool haveDigits = stream->Read(digits, 8) == 8;
        // The length is checked before anything is read: digits (after optional spaces) only, and no more
        // bytes than the stream still has.
        size_t i = 0;
        while (i < 8 && digits[i] == ' ') ++i;
        // Eight spaces leave i at 8 and are rejected here, as there is no digit to convert. A
        // minus sign fails the digit test below.
        bool digitsOnly = haveDigits && i < 8;
        for (size_t k = i; k < 8 && digitsOnly; ++k) digitsOnly = digits[k] >= '0' && digits[k] <= '9';
        const long length = digitsOnly ? std::atol(digits) : -1;
        const IO::size_type available = stream->GetAvailable();
        if (length < 0 || available == IO::kSizeError || IO::size_type(length) > available) {
            mBuffer.push_back(0);
            return kBadRecord;
        }
        // One byte more than the record, for the terminator. Binary data may hold zeros and line
        // breaks of its own, so callers must go by the returned length and not by the first NUL.
        mBuffer.resize(size_t(length) + 1);
        if (length && stream->Read(mBuffer.data(), IO::size_type(length)) != IO::size_type(length)) {
            mBuffer.assign(1, 0);
            return kBadRecord;
        }
        mBuffer[size_t(length)] = 0;
        return length;
    }
    for (;;) {
        if (c == '\r' || c == '\n') {
            // A carriage return takes the line feed of a CR LF pair with it, and nothing else.
            if (c == '\r') {
                char next;
                // Any other byte belongs to the next record, so the stream steps back over it.
                if (stream->Read(&next, 1) == 1 && next != '\n') stream->SetPosition(-1, IO::kPositionCurrent);
            }
            break;
        }
        mBuffer.push_back(c);
        // The end of the stream also ends a line: a last line without a line break is returned
        // whole, and the next call reports kEnd.
        if (stream->Read(&c, 1) != 1) break;
    }
    // Taken before the terminator is added, so the length does not count it.
    const int64_t length = int64_t(mBuffer.size());
    mBuffer.push_back(0);
    return length;
}

// Font

PolygonFont::PolygonFont(Allocator::ICoreAllocator* allocator)
    : Font(allocator),
      mGlyphMetricsMap(16, std::hash<GlyphId>(), std::equal_to<GlyphId>(),
                       ContainerAllocator<std::pair<const GlyphId, GlyphMetrics>>("QelText/PolygonFont/GlyphMetricsMap",
                                                                                  mpCoreAllocator)),
      mGlyphShapes(
          16, std::hash<GlyphId>(), std::equal_to<GlyphId>(),
          ContainerAllocator<std::pair<const GlyphId, void*>>("QelText/PolygonFont/GlyphMetricsMap", mpCoreAllocator)),
      mCharMap(ContainerAllocator<std::pair<const char16_t, GlyphId>>("QelText/PolygonFont/GlyphMetricsMap",
                                                                      mpCoreAllocator)),
      mOwnShapes(ContainerAllocator<PolygonGlyph*>("QelText/PolygonFont/Shapes", mpCoreAllocator)) {}

// mOwnShapes holds raw pointers, which the vector's own destructor would not free.
PolygonFont::~PolygonFont() {
    Close();
}

// Assigning new containers drops what the old ones hold, and dropping mOwnShapes would lose the
// only complete list of shapes to free. Call it only while all four are empty.
void PolygonFont::MakeMaps(Allocator::ICoreAllocator* a) {
    constexpr const char* kTag = "QelText/PolygonFont/GlyphMetricsMap";
    mGlyphMetricsMap = decltype(mGlyphMetricsMap)(16, std::hash<GlyphId>(), std::equal_to<GlyphId>(),
                                                  ContainerAllocator<std::pair<const GlyphId, GlyphMetrics>>(kTag, a));
    mGlyphShapes = decltype(mGlyphShapes)(16, std::hash<GlyphId>(), std::equal_to<GlyphId>(),
                                          ContainerAllocator<std::pair<const GlyphId, void*>>(kTag, a));
    mCharMap = CharMap(ContainerAllocator<std::pair<const char16_t, GlyphId>>(kTag, a));
    mOwnShapes = decltype(mOwnShapes)(ContainerAllocator<PolygonGlyph*>("QelText/PolygonFont/Shapes", a));
}

void PolygonFont::SetAllocator(Allocator::ICoreAllocator* allocator) {
    Thread::AutoFutex lock(mMutex);
    Font::SetAllocator(allocator);
    // FreeShape takes its allocator from mGlyphShapes, so the maps keep the old one while anything
    // is stored; otherwise shapes could be returned to an allocator they did not come from.
    if (mGlyphMetricsMap.empty() && mGlyphShapes.empty() && mCharMap.empty() && mOwnShapes.empty()) MakeMaps(allocator);
}

// Undoes ReadGlyph's Alloc and placement new, hence the explicit destructor call. The allocator
// must be picked the same way in both places, including the fall back to the default one. The
// caller takes the pointer out of mOwnShapes.
void PolygonFont::FreeShape(PolygonGlyph* shape) {
    Allocator::ICoreAllocator* a = mGlyphShapes.get_allocator().get_allocator();
    if (!a) a = Allocator::ICoreAllocator::GetDefaultAllocator();
    shape->~PolygonGlyph();
    a->Free(shape, sizeof(PolygonGlyph));
}

// A linear search by address; the handle is never dereferenced, so a caller's pointer of any type
// can be tested. Null gives false, because null is never put in mOwnShapes.
bool PolygonFont::IsOwnShape(const void* handle) const {
    for (const PolygonGlyph* shape : mOwnShapes)
        if (shape == handle) return true;
    return false;
}

bool PolygonFont::Close() {
    Thread::AutoFutex lock(mMutex);
    // Map entries go first: IsOwnShape needs mOwnShapes still filled to tell the font's handles
    // from a caller's. Metrics and the character map are kept.
    for (auto it = mGlyphShapes.begin(); it != mGlyphShapes.end();) {
        if (!it->second || IsOwnShape(it->second))
            it = mGlyphShapes.erase(it);
        else
            ++it;  // a caller's handle: theirs to free
    }
    for (PolygonGlyph* shape : mOwnShapes) FreeShape(shape);
    mOwnShapes.clear();
    return true;
}

void PolygonFont::SetOption(int32_t id, int32_t value) {
    // Open tests the flag at each glyph record, so it must be set before Open to have an effect.
    // Other option ids are ignored.
    if (id == kOptionMetricsOnly) mbMetricsOnly = value != 0;
}

bool PolygonFont::GetFontDescription(FontDescription& description) {
    description = mFontDescription;
    return true;
}

bool PolygonFont::GetFontMetrics(FontMetrics& metrics) {
    metrics = mFontMetrics;
    return true;
}

// Leaves metrics untouched when the glyph is unknown. Takes no lock; RenderGlyphBitmap calls it
// with mMutex held.
bool PolygonFont::GetGlyphMetrics(GlyphId glyph, GlyphMetrics& metrics) {
    auto it = mGlyphMetricsMap.find(glyph);
    if (it == mGlyphMetricsMap.end()) return false;
    metrics = it->second;
    return true;
}

// The value is four decimal counts, a comma, then the vertex floats followed by the indexes. For
// example "3 3 0 0," needs 3 * 24 + 3 * 2 = 78 bytes after the comma. The last two counts must be
// present but are not used. With no vertices the index count is ignored and an empty shape is
// stored.
bool PolygonFont::ReadGlyph(GlyphId glyph, const char* value, size_t length) {
    unsigned vertices = 0, indexes = 0, unused0 = 0, unused1 = 0;
    if (std::sscanf(value, "%u %u %u %u", &vertices, &indexes, &unused0, &unused1) != 4) return false;
    // The first comma ends the counts; later bytes of the same value are data. Without a comma
    // nothing is left, so a record that claims vertices is refused.
    const char* comma = static_cast<const char*>(std::memchr(value, ',', length));
    const size_t left = comma ? length - size_t(comma + 1 - value) : 0;
    // The counts must fit in the bytes the record holds, before anything is allocated or read.
    if (vertices && 24ull * vertices + 2ull * indexes > left) return false;

    Allocator::ICoreAllocator* a = mGlyphShapes.get_allocator().get_allocator();
    if (!a) a = Allocator::ICoreAllocator::GetDefaultAllocator();
    void* p = a->Alloc(sizeof(PolygonGlyph), "PolygonGlyph", 0);
    PolygonGlyph* shape = p ? new (p) PolygonGlyph(a) : nullptr;
    if (shape && vertices) {
        try {
            shape->mVertices.resize(vertices);
            shape->mIndexes.resize(indexes);
        } catch (const std::bad_alloc&) {
            // Running out of memory is not treated as a damaged record: the half-built shape is
            // freed, the glyph gets a null handle and loading goes on.
            FreeShape(shape);
            shape = nullptr;
        }
        if (shape) {
            const uint8_t* data = reinterpret_cast<const uint8_t*>(comma + 1);
            for (Vertex3D& v : shape->mVertices)
                for (float& f : v.mValues) {
                    f = PolygonFontInternal::ReadFromBigEndianFloat(data);
                    data += 4;
                }
            for (uint16_t& index : shape->mIndexes) {
                index = PolygonFontInternal::ReadFromBigEndianUint16(data);
                data += 2;
            }
        }
    }
    // A second record for the same glyph replaces the handle below, but the earlier shape stays
    // listed here and is freed by Close.
    if (shape) mOwnShapes.push_back(shape);
    // A shape that could not be had leaves a null handle.
    mGlyphShapes[glyph] = shape;
    return true;
}

// Reads from the stream's current position to its end and puts the position back afterwards, on
// failure too. Entries read before a damaged record stay in the maps even though the result is
// false.
bool PolygonFont::Open(IO::IStream* stream) {
    using namespace FontFileText;
    Thread::AutoFutex lock(mMutex);
    if (!stream) return false;
    const IO::off_type start = stream->GetPosition(IO::kPositionBegin);
    FontFileLineReader reader(mpCoreAllocator);
    enum List { kNone, kGlyphs, kChars } list = kNone;
    bool damaged = false;

    // An entry such as "65 10 12 1 11 9" gives glyph 65 a size of 10 by 12, bearings 1 and 11 and
    // an advance of 9. Entries with fewer than six numbers are skipped, and emplace keeps the
    // first entry of a repeated id.
    auto glyphEntry = [this](const char* e) {
        unsigned id;
        GlyphMetrics m;
        if (std::sscanf(e, "%u %f %f %f %f %f", &id, &m.mSizeX, &m.mSizeY, &m.mHBearingX, &m.mHBearingY,
                        &m.mHAdvanceX) == 6)
            mGlyphMetricsMap.emplace(GlyphId(id), m);
    };
    // "65 36" maps character 65 to glyph 36; here too the first entry of a repeated character
    // wins.
    auto charEntry = [this](const char* e) {
        unsigned c, id;
        if (std::sscanf(e, "%u %u", &c, &id) == 2) mCharMap.emplace(char16_t(c), GlyphId(id));
    };

    for (;;) {
        const int64_t n = reader.ReadLine(stream);
        if (n == FontFileLineReader::kEnd) break;
        if (n == FontFileLineReader::kBadRecord) {
            Qel::Log::Error("text: polygon font: a binary record's length is malformed or past the file");
            damaged = true;
            break;
        }
        const std::string_view record(reader.GetLine(), size_t(n));
        // Inside a list that runs over several records, each record is entries only and is not
        // split into key and value. The list ends when ForEachEntry returns false, and the next
        // record is read as a key again.
        if (list != kNone) {
            const bool more = list == kGlyphs ? ForEachEntry(record, glyphEntry) : ForEachEntry(record, charEntry);
            if (!more) list = kNone;
            continue;
        }
        std::string_view key, value;
        if (!SplitRecord(record, key, value)) continue;
        FontDescription& d = mFontDescription;
        FontMetrics& m = mFontMetrics;
        if (KeyIs(key, "Family")) {
            SetFamily(d.mFamily, value);
        } else if (KeyIs(key, "Size")) {
            d.mSize = float(Number(value));
        } else if (KeyIs(key, "Weight")) {
            d.mWeight = float(Number(value));
        } else if (KeyIs(key, "Stretch")) {
            d.mStretch = float(Number(value));
        } else if (KeyIs(key, "Style")) {
            d.mStyle = StyleCode(value);
        } else if (KeyIs(key, "Smooth")) {
            d.mSmooth = Contains(value, "Yes") ? 1 : 0;
        } else if (KeyIs(key, "Variant")) {
            d.mVariant = Contains(value, "SmallCaps") ? 1 : 0;
        } else if (KeyIs(key, "FixedPitch")) {
            d.mPitch = m.mPitch = Contains(value, "Enabled") ? 0 : 1;
        } else if (KeyIs(key, "GlyphMetricsMap")) {
            if (ForEachMapEntry(value, glyphEntry)) list = kGlyphs;
        } else if (KeyIs(key, "CharMapSet")) {
            // This test and the one for GlyphMetricsMap come before the "Glyph" prefix test, which
            // GlyphMetricsMap would also match.
            if (ForEachMapEntry(value, charEntry)) list = kChars;
        } else if (KeyBeginsWith(key, "Glyph")) {
            // Skipped glyphs get no entry in mGlyphShapes, so for them RenderGlyphBitmap returns
            // false and SetUserGlyphInfo does nothing.
            if (mbMetricsOnly) continue;
            // Drops the five letters of "Glyph": "Glyph36" leaves "36". The copy supplies the
            // terminator that a string_view lacks.
            const std::string idText(key.substr(5));
            if (!ReadGlyph(GlyphId(StdC::AtoU32(idText.c_str())), value.data(), value.size())) {
                Qel::Log::Error("text: polygon font: a glyph record's counts exceed its data");
                damaged = true;
                break;
            }
        } else {
            const struct {
                const char* name;
                float FontMetrics::*field;
            } kMetrics[] = {
                {"HAdvanceXMax", &FontMetrics::mHAdvanceXMax},
                {"VAdvanceYMax", &FontMetrics::mVAdvanceYMax},
                {"Ascent", &FontMetrics::mAscent},
                {"Descent", &FontMetrics::mDescent},
                {"Leading", &FontMetrics::mLeading},
                {"Baseline", &FontMetrics::mBaseline},
                {"LineHeight", &FontMetrics::mLineHeight},
                {"XHeight", &FontMetrics::mXHeight},
                {"CapsHeight", &FontMetrics::mCapsHeight},
                {"UnderlinePosition", &FontMetrics::mUnderlinePosition},
                {"UnderlineThickness", &FontMetrics::mUnderlineThickness},
                {"StrikethroughPosition", &FontMetrics::mLinethroughPosition},
                {"StrikethroughThickness", &FontMetrics::mLinethroughThickness},
            };
            // A key that matches no name here is ignored and does not fail the load.
            for (const auto& metric : kMetrics)
                if (KeyIs(key, metric.name)) {
                    m.*metric.field = float(Number(value));
                    break;
                }
        }
    }

    const bool ok = !damaged && !mCharMap.empty() && !mGlyphMetricsMap.empty();
    if (ok) {
        SetupSupportedScriptSet();
        // Some glyph from the map, in hash order, stands in for missing characters unless the font
        // maps an underscore, which is preferred. The lookup asks for no replacement, so a count
        // of 1 means a real match.
        mReplacementGlyphId = mGlyphMetricsMap.begin()->first;
        const char16_t low = u'_';
        GlyphId id;
        if (GetGlyphIds(&low, 1, &id, false, sizeof(id), false) == 1) mReplacementGlyphId = id;
        // Added after begin() is read above, so that this new entry is not the one picked as the
        // replacement. Metrics already stored for this id are kept.
        mGlyphMetricsMap.emplace(kGlyphIdZeroWidth, GlyphMetrics());
    }
    stream->SetPosition(start, IO::kPositionBegin);
    return ok;
}

// Takes no lock itself, as the stream overload does so. The data is only needed during the call.
bool PolygonFont::Open(const void* data, uint32_t size) {
    if (!data) return false;
    IO::MemoryStream stream(const_cast<void*>(data), size, true, false, mGlyphShapes.get_allocator().get_allocator());
    stream.AddRef();  // held here: the stream lives on this stack
    return Open(&stream);
}

// Only glyphs that already have an entry can be given a handle. A shape replaced here stays in
// mOwnShapes until Close, and the font never frees the caller's handle.
void PolygonFont::SetUserGlyphInfo(GlyphId glyph, void* handle) {
    Thread::AutoFutex lock(mMutex);
    auto it = mGlyphShapes.find(glyph);
    if (it != mGlyphShapes.end()) it->second = handle;
}

const PolygonGlyph* PolygonFont::GetPolygonGlyph(GlyphId glyph) {
    Thread::AutoFutex lock(mMutex);
    auto it = mGlyphShapes.find(glyph);
    // The map stores untyped pointers, so the cast below is valid only once the handle is known to
    // be one of the font's shapes.
    if (it == mGlyphShapes.end() || !IsOwnShape(it->second)) return nullptr;
    return static_cast<const PolygonGlyph*>(it->second);
}

// The result points at mGlyphBitmap, one member shared by all calls, so the next call overwrites
// it.
bool PolygonFont::RenderGlyphBitmap(const GlyphBitmap** bitmap, GlyphId glyph, uint32_t, float, float) {
    Thread::AutoFutex lock(mMutex);
    auto it = mGlyphShapes.find(glyph);
    if (it == mGlyphShapes.end()) return false;
    GlyphBitmap& b = mGlyphBitmap;
    // Reset first, because GetGlyphMetrics writes nothing for a glyph without metrics and the
    // previous glyph's values would remain.
    b.mGlyphMetrics = GlyphMetrics();
    GetGlyphMetrics(glyph, b.mGlyphMetrics);
    const float w = b.mGlyphMetrics.mSizeX, h = b.mGlyphMetrics.mSizeY;
    // Converting a float outside the range of uint32_t is undefined, so such sizes become 0, as do
    // negatives and NaN, for which both comparisons are false. A width of 10.7 becomes 10.
    b.mSizeX = w > 0 && w < 4294967040.0f ? uint32_t(w) : 0;
    b.mSizeY = h > 0 && h < 4294967040.0f ? uint32_t(h) : 0;
    b.mBitmapFormat = kBFNone;
    // The address of the map's slot, not the handle in it: a reader dereferences once to get the
    // handle. The slot survives rehashing, and a later SetUserGlyphInfo shows through it, but it
    // is gone once Close erases the entry.
    b.mpData = reinterpret_cast<const uint8_t*>(&it->second);
    *bitmap = &b;
    return true;
}

// Shared by the 16-bit and 8-bit overloads. It must not lock mMutex, since Open calls GetGlyphIds
// while holding it.
template <typename C>
uint32_t PolygonFont::GlyphIds(const C* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph, uint32_t stride,
                               bool writeInvalidIds) {
    return FillGlyphIds(text, length, ids, useReplacementGlyph, stride, writeInvalidIds, mReplacementGlyphId,
                        CharMapLookup(mCharMap));
}

uint32_t PolygonFont::GetGlyphIds(const char16_t* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph,
                                  uint32_t stride, bool writeInvalidIds) {
    return GlyphIds(text, length, ids, useReplacementGlyph, stride, writeInvalidIds);
}

uint32_t PolygonFont::GetGlyphIds(const char* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph,
                                  uint32_t stride, bool writeInvalidIds) {
    return GlyphIds(text, length, ids, useReplacementGlyph, stride, writeInvalidIds);
}

// ASCII counts as supported whether or not the map has it. With script -1 or one of the three
// scripts named below the character itself is looked up; for other scripts the answer depends on
// the script alone.
bool PolygonFont::IsCharSupported(char16_t c, int32_t script) {
    if (c < 128) return true;
    if (script == -1) return c == 0xFFFF || mCharMap.count(c) != 0;
    if (script == kScriptCommon || script == kScriptHan || script == kScriptLatin) return mCharMap.count(c) != 0;
    return IsScriptSupported(script);
}

bool PolygonFont::GetKerning(GlyphId, GlyphId, Kerning& kerning, int32_t, bool) {
    kerning.mfX = kerning.mfY = 0;
    return false;
}

// Debug font

bool DebugFont::SetTransform(float xx, float xy, float yx, float yy) {
    return OutlineFont::SetTransform(xx, xy, yx, yy);
}

// Fills mTable through the OutlineFont versions by name, since the overrides here would return
// character codes and read the very table being filled. 'A' (65) lands in entry 33. When sizing
// fails the old table is kept.
bool DebugFont::SetTransform(float size, float a, float b) {
    if (!OutlineFont::SetTransform(size, a, b)) return false;
    for (char16_t c = kFirst; c <= kLast; ++c) {
        GlyphId id = 0;
        mTable[c - kFirst] = GlyphMetrics();
        if (OutlineFont::GetGlyphIds(&c, 1, &id, true) == 1) OutlineFont::GetGlyphMetrics(id, mTable[c - kFirst]);
    }
    return true;
}

bool DebugFont::GetGlyphMetrics(GlyphId glyph, GlyphMetrics& metrics) {
    if (glyph >= kFirst && glyph <= kLast) {
        metrics = mTable[glyph - kFirst];
        return true;
    }
    // An id outside the range still gets usable metrics, those of the space, with false to tell
    // the caller.
    metrics = mTable[0];
    return false;
}

// With null ids it only reports the count. Characters outside the printable range are passed
// through as they are; GetGlyphMetrics and IsCharSupported apply the range.
uint32_t DebugFont::GetGlyphIds(const char16_t* text, uint32_t length, GlyphId* ids, bool, uint32_t, bool) {
    if (!text) return 0;
    if (ids)
        for (uint32_t i = 0; i < length; ++i) ids[i] = text[i];
    return length;
}

uint32_t DebugFont::GetGlyphIds(const char* text, uint32_t length, GlyphId* ids, bool, uint32_t, bool) {
    if (!text) return 0;
    // The cast avoids sign extension where char is signed: byte 0xE9 gives id 233.
    if (ids)
        for (uint32_t i = 0; i < length; ++i) ids[i] = static_cast<unsigned char>(text[i]);
    return length;
}

bool DebugFont::IsCharSupported(char16_t c, int32_t) {
    return c >= kFirst && c <= kLast;
}

bool DebugFont::GetKerning(GlyphId, GlyphId, Kerning&, int32_t, bool) {
    // A debug font has no kerning pairs; the record is left as it is.
    return false;
}

bool DebugFont::RenderGlyphBitmap(const GlyphBitmap** bitmap, GlyphId glyph, uint32_t flags, float xFraction,
                                  float yFraction) {
    // An id outside the printable range is handed on unchanged, as a glyph id of the face.
    GlyphId id = glyph;
    if (glyph >= kFirst && glyph <= kLast) {
        const char16_t c = char16_t(glyph);
        OutlineFont::GetGlyphIds(&c, 1, &id, true);
    }
    return OutlineFont::RenderGlyphBitmap(bitmap, id, flags, xFraction, yFraction);
}

}  // namespace Qel::Text
