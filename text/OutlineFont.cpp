/*
 * Opens font faces through FreeType and answers layout and drawing questions about them: glyph
 * ids, metrics, kerning and bitmaps. A font is opened from a stream or from memory, then sized
 * with SetTransform, which creates the font's own FreeType size and fills the font metrics.
 * Queries try GlyphTables first and take the face lock on a miss, after which the result is stored
 * for later callers. When an effect is set, glyphs go through an EffectsProcessor program instead
 * of the plain FreeType rendering, and both metrics and bitmaps come from its state. A successful
 * RenderGlyphBitmap must be paired with DoneGlyphBitmap, which gives back the shared effect images
 * and the face lock.
 */
#include "text/OutlineFont.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "runtime/stdc/EncodingConvert.h"
#include "runtime/stdc/String.h"
#include "text/FontServer.h"
#include "text/GlyphIdFill.h"
#include "text/Text.h"
#include "text/effects/Effects.h"
#include "text/unicode/UnicodeChar.h"

namespace Qel::IO {

int QelTextFileStream::Release() {
    if (mnRefCount < 2) {
        // The allocator is copied to a local because the member no longer exists once the
        // destructor has run, and Free still needs it.
        Allocator::ICoreAllocator* allocator = mpCoreAllocator;
        if (allocator) {
            this->~QelTextFileStream();
            allocator->Free(this, 0);
        }
        return 0;
    }
    // Reached with a count of 2 or more, so the answer is at least 1; the last reference is
    // handled above without being counted down.
    return --mnRefCount;
}

int QelTextMemoryStream::Release() {
    if (mnRefCount < 2) {
        Allocator::ICoreAllocator* allocator = mpCoreAllocator;
        if (allocator) {
            // Same order as for the file stream: destroy in place, then hand the memory to the
            // allocator saved before.
            this->~QelTextMemoryStream();
            allocator->Free(this, 0);
        }
        return 0;
    }
    return --mnRefCount;
}

}  // namespace Qel::IO

namespace Qel::Text {

namespace {

// FreeType reads the package streams through these. A call with count 0 is a seek, whose failure must come
// back as non-zero; a read gives the byte count, where anything short is an error to FreeType.
unsigned long FT_Stream_Io(FT_Stream record, unsigned long offset, unsigned char* buffer, unsigned long count) {
    IO::IStream* stream = static_cast<IO::IStream*>(record->descriptor.pointer);
    // Offsets above 0x7FFFFFFF are refused before the cast, so a large unsigned offset cannot turn
    // into a negative position.
    const bool seekOk = offset <= 0x7FFFFFFFul && stream->SetPosition(static_cast<IO::off_type>(offset));
    if (count == 0) return seekOk ? 0 : 1;
    // For a read, 0 bytes is the failure answer, the opposite of the seek case above, where 0
    // means success. The count limit keeps the cast to size_type from dropping high bits where
    // unsigned long has 64 bits.
    if (!seekOk || count > 0xFFFFFFFFul) return 0;
    const IO::size_type n = stream->Read(buffer, static_cast<IO::size_type>(count));
    return n == count ? count : 0;
}

// FreeType calls this when the face is done. It does nothing because the stream's lifetime is
// governed by its own reference count.
void FT_Stream_Close(FT_Stream) {}  // the stream belongs to the caller

// A null text contains nothing, so the family and style names of a face can be passed as FreeType
// gives them, null included.
bool ContainsNoCase(const char* text, const char* pattern) {
    return text && StdC::Stristr(text, pattern) != nullptr;
}

// Turns font units into pixels: FT_MulFix applies the 16.16 scale and yields 26.6 units, and the
// division by 64 yields pixels. With 2048 units per em at 16 pixels the scale is 32768 (one half),
// so 1854 units become 927, or about 14.48 pixels.
float Scaled(FT_Long v, FT_Fixed scale) {
    return static_cast<float>(FT_MulFix(v, scale)) / 64.0f;
}

}  // namespace

int FaceData::Release() {
    const int n = mRefCount.Decrement();
    if (n == 0) {
        // The face goes first, since FreeType still uses the stream record while it closes the
        // face. The record is ours to free afterwards: FreeType does not free a stream passed in
        // through FT_OPEN_STREAM.
        if (mpFace && gFTLibrary) FT_Done_Face(mpFace);
        mpFace = nullptr;
        // Saved before the destructor ends the object that holds it.
        Allocator::ICoreAllocator* allocator = mpCoreAllocator;
        if (mpStreamRec) allocator->Free(mpStreamRec, 0);
        this->~FaceData();
        allocator->Free(this, 0);
    }
    return n;
}

// The base class is constructed first, so mpCoreAllocator already has its value when the tables
// and mOTF receive it.
OutlineFont::OutlineFont(Allocator::ICoreAllocator* allocator)
    : Font(allocator), mGlyphTables(mpCoreAllocator), mOTF(mpCoreAllocator) {}

OutlineFont::~OutlineFont() {
    Close();
}

void OutlineFont::SetAllocator(Allocator::ICoreAllocator* allocator) {
    Font::SetAllocator(allocator);
    mOTF.SetAllocator(mpCoreAllocator);
    // The pages were allocated through the old allocator: they go back to it before the new one takes over.
    mGlyphTables.Clear();
    mGlyphTables.SetAllocator(mpCoreAllocator);
    // Clearing also dropped the zero-width entry that opening had put in, so an open font gets it
    // back.
    if (mbOpen) mGlyphTables.AddMetrics(kGlyphIdZeroWidth, GlyphMetrics());
}

// Finds a table page or creates it on first use. Readers may load the slot at the same time, but
// there must be one writer at a time: two would both allocate, and the page stored first would be
// lost.
template <typename Page>
Page* OutlineFont::GlyphTables::GetPage(std::atomic<Page*>& slot, const char* tag) {
    Page* page = slot.load(std::memory_order_acquire);
    if (page) return page;
    Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
    void* p = a->Alloc(sizeof(Page), tag, 0);
    if (!p) return nullptr;
    // The parentheses matter: they value-initialise the page, so the entries of a GlyphPage start
    // at 0, the mark for a character not looked up yet.
    page = new (p) Page();
    // The release store comes after construction, so a reader that sees the pointer also sees the
    // initialised entries.
    slot.store(page, std::memory_order_release);
    return page;
}

bool OutlineFont::GlyphTables::AddMetrics(GlyphId glyph, const GlyphMetrics& metrics) {
    // The high byte of the id picks the page and the low byte the entry: glyph 0x0123 is entry
    // 0x23 of page 1.
    MetricsPage* page = GetPage(mMetricsPages[glyph >> kPageBits], "QelText/OutlineFont/GlyphMetrics");
    if (!page) return false;
    MetricsEntry& e = page->mEntries[glyph & (kPageSize - 1)];
    // A set entry is never rewritten, because a reader without the lock may be copying it at this
    // moment. Relaxed order is enough here, as writers are serialised by the face lock.
    if (e.mbSet.load(std::memory_order_relaxed)) return true;
    e.mMetrics = metrics;
    // The flag is set last, with release order, so a reader that finds it true copies complete
    // metrics.
    e.mbSet.store(true, std::memory_order_release);
    return true;
}

void OutlineFont::GlyphTables::AddGlyph(char16_t c, GlyphId glyph) {
    GlyphPage* page = GetPage(mGlyphPages[c >> kPageBits], "QelText/OutlineFont/CharMap");
    // Ids are stored plus one: glyph 36 becomes 37, and glyph 0, a character the font lacks,
    // becomes 1, so misses are remembered too. Without a page the id is just not cached, and the
    // next call looks it up again.
    if (page) page->mEntries[c & (kPageSize - 1)].store(uint32_t(glyph) + 1, std::memory_order_release);
}

// Frees the pages themselves, so a reader still holding a page pointer would read freed memory.
// That is why relaxed exchanges suffice: nobody else may be using the font.
void OutlineFont::GlyphTables::ClearMetrics() {
    Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
    for (uint32_t i = 0; i < kPageCount; ++i) {
        if (MetricsPage* page = mMetricsPages[i].exchange(nullptr, std::memory_order_relaxed)) {
            page->~MetricsPage();
            a->Free(page, sizeof(MetricsPage));
        }
    }
}

void OutlineFont::GlyphTables::Clear() {
    ClearKerning();
    ClearMetrics();
    Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
    for (uint32_t i = 0; i < kPageCount; ++i) {
        if (GlyphPage* page = mGlyphPages[i].exchange(nullptr, std::memory_order_relaxed)) {
            page->~GlyphPage();
            a->Free(page, sizeof(GlyphPage));
        }
    }
}

// Any call drops the cached kerning, even one with an unknown id, which changes nothing else.
void OutlineFont::SetOption(int32_t id, int32_t value) {
    ChangeAnswerSerial();
    mGlyphTables.ClearKerning();
    switch (id) {
        case kOptionOpenTypeFeatures:
            mbOpenTypeFeatures = value != 0;
            break;
        case kOptionDPI:
            // Keeps the low 16 bits. The value takes effect at the next SetTransform with a size,
            // which passes it to FreeType.
            mnDPI = static_cast<uint16_t>(value);
            break;
        case kOptionEnableHinting:
            mbEnableHinting = value != 0;
            break;
        case kOptionUseAutoHinting:
            mbUseAutoHinting = value != 0;
            break;
        case kOptionLCD:
            mbLCD = value != 0;
            break;
        default:
            break;
    }
}

// Returns a face holding one reference that belongs to the caller. A stream is preferred over
// memory when both are given. Neither is copied or retained here: the stream, or the bytes at
// data, must outlive the face, because FreeType reads glyphs from them on demand.
FaceData* OutlineFont::CreateFaceData(Allocator::ICoreAllocator* allocator, IO::IStream* stream, const void* data,
                                      uint32_t size, int faceIndex) {
    if (!allocator) allocator = GetAllocatorOrDefault();
    void* p = allocator->Alloc(sizeof(FaceData), "QelText/FaceData", 0);
    if (!p) return nullptr;
    FaceData* face = new (p) FaceData(allocator);
    // Takes the count from 0 to 1, so that the Release on the error path below brings it to 0 and
    // frees the object and its stream record.
    face->AddRef();
    FT_Error error = 0;
    if (stream && gFTLibrary) {
        if (!face->mpStreamRec)
            face->mpStreamRec =
                static_cast<FT_StreamRec_*>(allocator->Alloc(sizeof(FT_StreamRec_), "QelText/FT_Stream", 0));
        if (!face->mpStreamRec) {
            error = FT_Err_Out_Of_Memory;
        } else {
            FT_StreamRec_* rec = face->mpStreamRec;
            // Cleared first because FreeType reads other fields of the record too, and the
            // allocation does not come zeroed by any promise.
            std::memset(rec, 0, sizeof(*rec));
            rec->size = stream->GetSize();
            rec->descriptor.pointer = stream;
            rec->read = FT_Stream_Io;
            rec->close = FT_Stream_Close;
            FT_Open_Args args;
            std::memset(&args, 0, sizeof(args));
            args.flags = FT_OPEN_STREAM;
            args.stream = rec;
            error = FT_Open_Face(gFTLibrary, &args, faceIndex, &face->mpFace);
        }
    } else if (gFTLibrary && data) {
        error = FT_New_Memory_Face(gFTLibrary, static_cast<const FT_Byte*>(data), static_cast<FT_Long>(size), faceIndex,
                                   &face->mpFace);
    } else {
        error = FT_Err_Invalid_Library_Handle;
    }
    if (error) {
        // Makes sure Release does not pass a face that failed to open to FT_Done_Face.
        face->mpFace = nullptr;
        face->Release();
        return nullptr;
    }
    return face;
}

// Takes a reference of its own; the caller keeps the one it had. A face set before Open is used by
// Open instead of creating a new one, which is how several fonts share a face.
void OutlineFont::SetFaceData(FaceData* faceData) {
    if (faceData == mpFaceData) return;
    // The new face is referenced before the old one is released, so there is no moment when the
    // font points at a released face.
    if (faceData) faceData->AddRef();
    if (mpFaceData) mpFaceData->Release();
    mpFaceData = faceData;
}

long OutlineFont::GetFaceCount() const {
    return mpFaceData && mpFaceData->mpFace ? mpFaceData->mpFace->num_faces : 0;
}

void OutlineFont::ResetEffectBitmaps() {
    EffectsProcessor::ResetEffectBitmaps();
}

bool OutlineFont::CreateEffectsProcessor() {
    if (mpEffectsProcessor) return true;
    Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
    void* p = a->Alloc(sizeof(EffectsProcessor), "QelText/OutlineFont/EffectsProcessor", 0);
    if (!p) return false;
    mpEffectsProcessor = new (p) EffectsProcessor(a);
    // Metrics computed without the processor have not been adjusted by it yet, so the next
    // GetFontMetrics with an effect must do that.
    mbMetricsFinal = false;
    return true;
}

// Safe to run on a font that is only partly opened, since each member is tested and then reset;
// Open uses it to undo a failed attempt and the destructor to clean up.
bool OutlineFont::Close() {
    if (mpEffectsProcessor) {
        Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
        mpEffectsProcessor->~EffectsProcessor();
        a->Free(mpEffectsProcessor, sizeof(EffectsProcessor));
        mpEffectsProcessor = nullptr;
        mbEffectsInitialized = false;
    }
    // The size belongs to the face, so it is done while this font still holds its face reference.
    if (mpFTSize && gFTLibrary) FT_Done_Size(mpFTSize);
    mpFTSize = nullptr;
    if (mpFaceData) mpFaceData->Release();
    mpFaceData = nullptr;
    // Released after the face, because FreeType reads through this stream for as long as the face
    // exists.
    if (mpStream) mpStream->Release();
    mpStream = nullptr;
    mOTF.Unload();
    // Another face may be opened next: nothing measured on this one may answer for it.
    mGlyphTables.Clear();
    ChangeAnswerSerial();
    return true;
}

bool OutlineFont::Open(IO::IStream* stream, int faceIndex) {
    // A font already open answers true without looking at the new stream or face index.
    if (mbOpen) return true;
    bool ok = false;
    if (stream && stream->GetAccessFlags() != 0) {
        // The reference from CreateFaceData passes straight to the member, so there is no AddRef
        // here.
        if (!mpFaceData) mpFaceData = CreateFaceData(mpCoreAllocator, stream, nullptr, 0, faceIndex);
        if (mpFaceData) {
            // The inner block ends the lock before Close can run below: Close may release the last
            // reference and destroy the face together with its mutex.
            Thread::AutoFutex lock(mpFaceData->mMutex);
            ok = OpenInternal();
        }
        if (ok) {
            mpStream = stream;
            mpStream->AddRef();
            // Whether the tables load does not decide the opening: a font whose tables are refused is still
            // drawn (a refused load leaves no tables, a malformed one has logged why) and its runs are shaped
            // without substitution; tables from an earlier opening stay loaded.
            if (mbOpenTypeFeatures) static_cast<void>(mOTF.Load(stream));
        }
    }
    if (!ok) Close();
    mbOpen = ok;
    return ok;
}

// Works like the stream version, except that no stream is retained and no OpenType tables are
// loaded. The bytes must stay in place while the face is in use.
bool OutlineFont::Open(const void* data, uint32_t size, int faceIndex) {
    if (mbOpen) return true;
    bool ok = false;
    if (!mpFaceData) mpFaceData = CreateFaceData(mpCoreAllocator, nullptr, data, size, faceIndex);
    if (mpFaceData) {
        Thread::AutoFutex lock(mpFaceData->mMutex);
        ok = OpenInternal();
    }
    if (!ok) Close();
    mbOpen = ok;
    return ok;
}

// Fills the description from the face and seeds the tables; the size stays 0 until SetTransform.
// Both Open functions call it with the face lock held, which CharIndex needs.
bool OutlineFont::OpenInternal() {
    FT_Face face = mpFaceData ? mpFaceData->mpFace : nullptr;
    if (!face || !gFTLibrary) return false;
    FontDescription& d = mFontDescription;
    d.mFamily[0] = 0;
    if (face->family_name && *face->family_name) {
        char16_t name[kFamilyNameCapacity * 4];
        // A negative result means the conversion failed. The buffer is four times the stored
        // capacity, and CopyFamilyName makes the final copy from it.
        if (StdC::Strlcpy(name, face->family_name, sizeof(name) / sizeof(name[0])) < 0) {
            // Not UTF-8: take the bytes as Latin-1.
            size_t i = 0;
            for (; face->family_name[i] && i + 1 < sizeof(name) / sizeof(name[0]); ++i)
                name[i] = static_cast<unsigned char>(face->family_name[i]);
            name[i] = 0;
        }
        CopyFamilyName(d.mFamily, name);
    } else {
        CopyFamilyName(d.mFamily, u"UnknownFamily");
    }
    d.mSize = 0;
    const char* family = face->family_name;
    const char* style = face->style_name;
    // Style is 2 for italic, 1 for oblique and 0 for upright. The flag is checked along with the
    // names, since either may carry the information. The family pattern starts with a space so
    // that it matches a separate word, as in "Foo Italic", and not the inside of a longer one.
    if ((face->style_flags & FT_STYLE_FLAG_ITALIC) || ContainsNoCase(family, " italic") ||
        ContainsNoCase(style, "italic"))
        d.mStyle = 2;
    else if (ContainsNoCase(style, "oblique"))
        d.mStyle = 1;
    else
        d.mStyle = 0;
    // There are just two weights: a style named "SemiBold" contains "bold" and so gives 700, while
    // "Medium" gives 400.
    d.mWeight =
        ((face->style_flags & FT_STYLE_FLAG_BOLD) || ContainsNoCase(family, " bold") || ContainsNoCase(style, "bold"))
            ? 700.0f
            : 400.0f;
    d.mStretch = 1.0f;
    d.mPitch = FT_IS_FIXED_WIDTH(face) ? 1 : 0;
    d.mVariant = 0;
    SetupSupportedScriptSet();
    // The underscore stands in for missing characters when the caller of GetGlyphIds asks for
    // replacements. The id is 0 if the font has no underscore either.
    mReplacementGlyphId = CharIndex(0x005F);
    // Puts the zero-width id in the table up front, so GetGlyphMetrics finds it there and never
    // asks FreeType to load an id that is not a real glyph.
    mGlyphTables.AddMetrics(kGlyphIdZeroWidth, GlyphMetrics());
    ChangeAnswerSerial();
    return true;
}

uint32_t OutlineFont::GetBitmapFormat() const {
    if (mFontDescription.mEffect) return kBFARGB;
    return mFontDescription.mSmooth == 1 ? kBFGrayscale : kBFMonochrome;
}

bool OutlineFont::GetFontDescription(FontDescription& description) {
    if (!mbOpen) return false;
    description = mFontDescription;
    return true;
}

bool OutlineFont::GetFontMetrics(FontMetrics& metrics) {
    if (!mbOpen) return false;
    // The adjustment works in place on mFontMetrics, so the flag keeps it from being applied
    // twice. SetTransform with a size computes fresh metrics and clears the flag again when an
    // effect is set.
    if (mFontDescription.mEffect && !mbMetricsFinal && mpFaceData) {
        Thread::AutoFutex lock(mpFaceData->mMutex);
        BuildEffectProgram();
        if (mpEffectsProcessor) mpEffectsProcessor->AdjustFontMetrics(mFontMetrics);
        mbMetricsFinal = true;
    }
    metrics = mFontMetrics;
    return true;
}

// Answers 0 both for a character the face lacks and when there is no face to ask.
GlyphId OutlineFont::CharIndex(uint32_t c) const {
    if (!gFTLibrary || !mpFaceData || !mpFaceData->mpFace) return 0;
    return static_cast<GlyphId>(FT_Get_Char_Index(mpFaceData->mpFace, c));
}

FT_Int32 OutlineFont::LoadFlags() const {
    FT_Int32 flags = FT_LOAD_DEFAULT;
    // Forced auto-hinting wins over disabled hinting: with both options set, the glyph is
    // auto-hinted.
    if (mbUseAutoHinting)
        flags |= FT_LOAD_FORCE_AUTOHINT;
    else if (!mbEnableHinting)
        flags |= FT_LOAD_NO_HINTING;
    if (mbLCD) flags |= FT_LOAD_TARGET_LCD;
    return flags;
}

// Leaves the outcome in the face's single glyph slot, which the next load on this face overwrites.
// Callers must take what they need from it before giving up the lock.
bool OutlineFont::LoadAndRender(GlyphId glyph) {
    FT_Face face = mpFaceData->mpFace;
    // The face is shared, so another font may have made its own size active since the last call;
    // without this the glyph could come out at that font's size.
    if (mpFTSize) FT_Activate_Size(mpFTSize);
    if (FT_Load_Glyph(face, glyph, LoadFlags())) return false;
    const FT_Render_Mode mode = mFontDescription.mSmooth == 1 ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
    return FT_Render_Glyph(face->glyph, mode) == 0;
}

void OutlineFont::CacheMetrics(GlyphId glyph, const GlyphMetrics& metrics) {
    mGlyphTables.AddMetrics(glyph, metrics);
}

GlyphId OutlineFont::CachedCharIndex(char16_t c) {
    uint32_t cached = mGlyphTables.FindGlyph(c);
    // Undoes the plus one of AddGlyph: a cached 1 means glyph 0, a character known to be missing.
    if (cached) return GlyphId(cached - 1);
    // This 0 is not cached, so the character is looked up properly once a face is there.
    if (!gFTLibrary || !mpFaceData || !mpFaceData->mpFace) return 0;
    // The table is not checked again under the lock. Two threads that miss together both look the
    // character up and store the same id.
    Thread::AutoFutex lock(mpFaceData->mMutex);
    GlyphId id = CharIndex(c);
    mGlyphTables.AddGlyph(c, id);
    return id;
}

namespace {
// Copies the measurements of the glyph just rendered. The advance is in 26.6 units, so 640 becomes
// 10 pixels; the sizes and bearings are whole pixels already. A blank glyph such as a space has
// size 0 but keeps its advance.
GlyphMetrics SlotMetrics(FT_GlyphSlot slot) {
    GlyphMetrics m;
    m.mSizeX = static_cast<float>(slot->bitmap.width);
    m.mSizeY = static_cast<float>(slot->bitmap.rows);
    m.mHBearingX = static_cast<float>(slot->bitmap_left);
    m.mHBearingY = static_cast<float>(slot->bitmap_top);
    m.mHAdvanceX = static_cast<float>(slot->advance.x) / 64.0f;
    return m;
}
}  // namespace

bool OutlineFont::GetGlyphMetrics(GlyphId glyph, GlyphMetrics& metrics) {
    if (!mpFaceData) return false;
    if (mGlyphTables.FindMetrics(glyph, metrics)) return true;
    Thread::AutoFutex lock(mpFaceData->mMutex);
    // Another thread may have measured the glyph while this one waited for the lock; checking
    // again saves a second rendering.
    if (mGlyphTables.FindMetrics(glyph, metrics)) return true;
    if (mFontDescription.mEffect) {
        ExecuteEffect(glyph, false);
        // Has to follow ExecuteEffect under the same lock, as it reads the state that run left in
        // the processor.
        metrics = EffectMetrics();
        CacheMetrics(glyph, metrics);
        return true;
    }
    // A failure is not cached, so the next call for this glyph tries again.
    if (!gFTLibrary || !mpFaceData->mpFace || !LoadAndRender(glyph)) return false;
    metrics = SlotMetrics(mpFaceData->mpFace->glyph);
    CacheMetrics(glyph, metrics);
    return true;
}

uint32_t OutlineFont::GetGlyphIds(const char16_t* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph,
                                  uint32_t stride, bool writeInvalidIds) {
    if (!gFTLibrary || !mpFaceData || !mpFaceData->mpFace) return 0;
    return FillGlyphIds(text, length, ids, useReplacementGlyph, stride, writeInvalidIds, mReplacementGlyphId,
                        [this](char16_t c, GlyphId& id) { return (id = CachedCharIndex(c)) != 0; });
}

// Each byte is taken as one character, without UTF-8 decoding: FillGlyphIds widens it unsigned, so
// byte 0xE9 is looked up as U+00E9.
uint32_t OutlineFont::GetGlyphIds(const char* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph,
                                  uint32_t stride, bool writeInvalidIds) {
    if (!gFTLibrary || !mpFaceData || !mpFaceData->mpFace) return 0;
    return FillGlyphIds(text, length, ids, useReplacementGlyph, stride, writeInvalidIds, mReplacementGlyphId,
                        [this](char16_t c, GlyphId& id) { return (id = CachedCharIndex(c)) != 0; });
}

// ASCII is accepted without asking the font. Script -1 asks about the character alone, and common,
// Han and Latin are checked per character as well; for other scripts the answer is that of the
// script as a whole, whatever the character.
bool OutlineFont::IsCharSupported(char16_t c, int32_t script) {
    if (c < 128) return true;
    if (script == -1) return c == 0xFFFF || CachedCharIndex(c) != 0;
    if (script == kScriptCommon || script == kScriptHan || script == kScriptLatin) return CachedCharIndex(c) != 0;
    return IsScriptSupported(script);
}

bool OutlineFont::GetKerning(GlyphId first, GlyphId second, Kerning& kerning, int32_t direction, bool) {
    if (!mpFaceData) return false;
    // An odd direction reverses the pair, so first = A and second = V is looked up as (V, A).
    // Swapping before the cache lookup means entries are keyed by the order passed to FreeType.
    if (direction & 1) std::swap(first, second);
    int32_t cached = 0;
    if (mGlyphTables.FindKerning(first, second, cached)) {
        kerning.mfX = static_cast<float>(cached) / 64.0f;
        // Only pairs without vertical kerning are cached, so a hit implies 0 here.
        kerning.mfY = 0;
        return true;
    }
    Thread::AutoFutex lock(mpFaceData->mMutex);
    FT_Face face = mpFaceData->mpFace;
    if (!gFTLibrary || !face) return false;
    // Fonts marked as fixed pitch are not kerned, which keeps their columns aligned; they fall
    // through to zero kerning and false.
    if (FT_HAS_KERNING(face) && mFontDescription.mPitch != 1) {
        if (mpFTSize) FT_Activate_Size(mpFTSize);
        FT_Vector v;
        // FT_KERNING_DEFAULT gives scaled, grid-fitted 26.6 values, so they depend on the size and
        // the cached ones are dropped whenever it changes. A value of -64 moves the second glyph
        // one pixel left.
        if (FT_Get_Kerning(face, first, second, FT_KERNING_DEFAULT, &v) == 0) {
            kerning.mfX = static_cast<float>(v.x) / 64.0f;
            kerning.mfY = static_cast<float>(v.y) / 64.0f;
            // Pairs are looked up again and again; the table keeps horizontal values that fit its word.
            if (v.y == 0 && v.x >= INT32_MIN && v.x <= INT32_MAX && !(first == 0xFFFF && second == 0xFFFF))
                mGlyphTables.AddKerning(first, second, int32_t(v.x));
            return true;
        }
    }
    kerning.mfX = kerning.mfY = 0;
    return false;
}

bool OutlineFont::SetTransform(float xx, float xy, float yx, float yy) {
    if (!mpFaceData) return false;
    Thread::AutoFutex lock(mpFaceData->mMutex);
    if (!gFTLibrary || !mpFaceData->mpFace) return false;
    if (mpFTSize) FT_Activate_Size(mpFTSize);
    FT_Matrix m;
    // FreeType takes the matrix in 16.16 fixed point: 1.0 becomes 65536 and 0.5 becomes 32768.
    m.xx = static_cast<FT_Fixed>(xx * 65536.0f);
    m.xy = static_cast<FT_Fixed>(xy * 65536.0f);
    m.yx = static_cast<FT_Fixed>(yx * 65536.0f);
    m.yy = static_cast<FT_Fixed>(yy * 65536.0f);
    FT_Set_Transform(mpFaceData->mpFace, &m, nullptr);
    mGlyphTables.ClearKerning();
    ChangeAnswerSerial();
    return true;
}

bool OutlineFont::SetTransform(float size, float, float) {
    if (!gFTLibrary || !mpFaceData || !mpFaceData->mpFace) return false;
    Thread::AutoFutex lock(mpFaceData->mMutex);
    FT_Face face = mpFaceData->mpFace;
    // The size object is made on the first call and reused after that, until Close.
    if (!mpFTSize && FT_New_Size(face, &mpFTSize)) {
        mpFTSize = nullptr;
        return false;
    }
    // FT_Set_Char_Size changes whichever size is active on the face, so this font's own must be
    // active first or another font would be resized.
    FT_Activate_Size(mpFTSize);
    mGlyphTables.ClearKerning();
    ChangeAnswerSerial();
    // The size is in points as 26.6 units, and a width of 0 means the same as the height: 12
    // becomes 768, which at 96 DPI is 16 pixels per em. On failure the previous metrics and the
    // stored size stay as they were.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * 64.0f), mnDPI, mnDPI)) return false;
    // Glyphs measured before, at another size or resolution, measure differently now (the zero-width glyph stays
    // zero at every size).
    mGlyphTables.ClearMetrics();
    mGlyphTables.AddMetrics(kGlyphIdZeroWidth, GlyphMetrics());
    // Width and height were set equal with one resolution, so the horizontal scale serves for the
    // vertical measures too.
    const FT_Fixed scale = mpFTSize->metrics.x_scale;
    FontMetrics& m = mFontMetrics;
    m.mPitch = mFontDescription.mPitch;
    m.mHAdvanceXMax = Scaled(face->max_advance_width, scale);
    m.mAscent = Scaled(face->ascender, scale);
    m.mDescent = Scaled(face->descender, scale);
    // FreeType's descender is negative below the baseline, so adding it subtracts its depth:
    // height 2355, ascender 1854 and descender -434 leave 67 units of leading.
    m.mLeading = Scaled(face->height - face->ascender + face->descender, scale);
    m.mBaseline = m.mLeading + m.mAscent;
    m.mLineHeight = Scaled(face->height, scale);
    // When the baseline or descent falls between pixels, one extra pixel leaves room for rounding:
    // a line height of 18.4 with a baseline of 14.5 becomes 19.4.
    if (m.mBaseline != std::floor(m.mBaseline) || m.mDescent != std::floor(m.mDescent)) m.mLineHeight += 1;
    // The x-height and cap height are estimated from the ascent rather than read from the font.
    m.mXHeight = m.mAscent / 2;
    m.mCapsHeight = m.mAscent;
    m.mUnderlinePosition = Scaled(face->underline_position, scale);
    m.mUnderlineThickness = Scaled(face->underline_thickness, scale);
    m.mLinethroughPosition = m.mXHeight;
    m.mLinethroughThickness = m.mUnderlineThickness;
    // Uses the thickness before the minimum below is applied: caps height 14 and thickness 0.8
    // give 15.4, even though the line itself is then 1 thick.
    m.mOverlinePosition = m.mCapsHeight + 1 + m.mUnderlineThickness / 2;
    m.mOverlineThickness = m.mUnderlineThickness;
    if (m.mUnderlineThickness < 1) m.mUnderlineThickness = 1;
    if (m.mLinethroughThickness < 1) m.mLinethroughThickness = 1;
    if (m.mOverlineThickness < 1) m.mOverlineThickness = 1;
    const float vmax = Scaled(face->max_advance_height, scale);
    // Fonts without a vertical advance use the line height, including the extra pixel when one was
    // added.
    m.mVAdvanceYMax = vmax > 0 ? vmax : m.mLineHeight;
    // Without an effect these metrics are complete; with one, GetFontMetrics still has to adjust
    // them.
    mbMetricsFinal = mFontDescription.mEffect == 0;
    mFontDescription.mSize = size;
    m.mSize = size;
    return true;
}

void OutlineFont::SetSmoothing(int32_t smoothing) {
    mFontDescription.mSmooth = smoothing;
}

void OutlineFont::SetEffect(uint32_t effect, float x, float y, uint32_t baseColor, uint32_t effectColor,
                            uint32_t highlightColor) {
    mFontDescription.mEffect = effect;
    mFontDescription.mEffectX = x;
    mFontDescription.mEffectY = y;
    mFontDescription.mEffectBaseColor = baseColor;
    mFontDescription.mEffectColor = effectColor;
    mFontDescription.mEffectHighlightColor = highlightColor;
    ChangeAnswerSerial();
    // The processor is made here, but its program is built at first use, from the description as
    // it stands then. If this allocation fails, BuildEffectProgram tries again.
    if (effect && !mpEffectsProcessor) CreateEffectsProcessor();
}

void OutlineFont::BuildEffectProgram() {
    if (mbEffectsInitialized) return;
    if (!CreateEffectsProcessor()) return;
    // Set only once the processor exists, so a failed allocation is retried, while a finished
    // program is never appended to the processor's state a second time.
    mbEffectsInitialized = true;
    const FontDescription& d = mFontDescription;
    EffectsState program;
    switch (d.mEffect) {
        case 1: {  // outline
            // The brush covers the outline on both sides of its centre pixel, so its width is odd:
            // an outline of 1 gives 3, and 2 gives 5. The sum is done in 64 bits so that doubling
            // a large value cannot overflow.
            const int64_t width = int64_t(Effects::RoundToInt32(d.mEffectX)) * 2 + 1;
            program.SetGlyphColor(d.mEffectColor);
            program.SetGlyphBrush(0, uint32_t(width), 0.5f, 1.0f);
            program.DrawGlyphSmearOutline();
            program.Merge();
            // The effect colour has been merged by now; clearing starts the second pass, in which
            // the base glyph is merged after it.
            program.Clear();
            program.SetGlyphColor(d.mEffectBaseColor);
            program.DrawGlyph();
            program.Merge();
            program.SetGlyphHSpace(1, 0);
            break;
        }
        case 2:  // shadow
            program.SetGlyphColor(d.mEffectColor);
            program.SetGlyphOffset(Effects::RoundToInt32(d.mEffectX), Effects::RoundToInt32(d.mEffectY));
            program.DrawGlyph();
            // The blur comes before the merge and the clear, so it applies to the shadow pass and
            // not to the base glyph drawn later.
            program.ApplyBoxBlur(2.0f, 1.1f, 2);
            program.Merge();
            program.Clear();
            program.SetGlyphColor(d.mEffectBaseColor);
            // Puts the offset back to zero, or the base glyph would be shifted along with its
            // shadow.
            program.SetGlyphOffset(0, 0);
            program.DrawGlyph();
            program.Merge();
            program.SetGlyphHSpace(1, 0);
            break;
        case 3:  // raised and depressed have no program
        case 4:
            break;
        default: {
            const uint32_t* words = nullptr;
            uint32_t count = 0;
            // Other effect numbers are looked up in the font server. If there is no server or it
            // does not know the number, the program stays empty.
            if (gpFontServer && gpFontServer->GetEffect(d.mEffect, &words, &count))
                program.AppendInstructionList(words, count);
            break;
        }
    }
    mpEffectsProcessor->GetEffectsState().AppendInstructionList(program.GetInstructionList(),
                                                                program.GetInstructionCount());
}

// Call with the face locked, since running the program renders through the shared face. With keep
// true the caller must see that EndEffectBitmapsUse is called later, as DoneGlyphBitmap does.
void OutlineFont::ExecuteEffect(GlyphId glyph, bool keep) {
    BuildEffectProgram();
    EffectsProcessor::BeginEffectBitmapsUse(this, mpCoreAllocator);
    if (mpEffectsProcessor) mpEffectsProcessor->Execute(this, glyph);
    if (!keep) EffectsProcessor::EndEffectBitmapsUse(this);
}

GlyphMetrics OutlineFont::EffectMetrics() const {
    GlyphMetrics m;
    // Without a processor, default metrics are returned.
    if (!mpEffectsProcessor) return m;
    const EffectsState& s = mpEffectsProcessor->GetEffectsState();
    m.mSizeX = s.mfWidth;
    m.mSizeY = s.mfHeight;
    m.mHBearingX = s.mfLeftBearing;
    m.mHBearingY = s.mfTopBearing;
    m.mHAdvanceX = s.mfAdvance;
    return m;
}

bool OutlineFont::RenderEffectGlyph(GlyphId glyph, bool smooth, EffectsGlyphImage& image) {
    // Reset first, so that after any early return or an unreadable bitmap the image has no pixel
    // pointer.
    image = EffectsGlyphImage();
    if (!gFTLibrary || !mpFaceData || !mpFaceData->mpFace) return false;
    FT_Face face = mpFaceData->mpFace;
    if (mpFTSize) FT_Activate_Size(mpFTSize);
    bool ok = FT_Load_Glyph(face, glyph, LoadFlags()) == 0;
    if (ok) {
        // In LCD mode FreeType makes the bitmap three times as wide, one byte per subpixel, so
        // mnWidth then counts subpixels.
        const FT_Render_Mode mode = !smooth ? FT_RENDER_MODE_MONO : mbLCD ? FT_RENDER_MODE_LCD : FT_RENDER_MODE_NORMAL;
        ok = FT_Render_Glyph(face->glyph, mode) == 0;
    }
    // Whatever the slot holds now is what the effect draws; only bitmaps of a known layout are read.
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || bitmap.pixel_mode == FT_PIXEL_MODE_LCD;
    if (bitmap.buffer && bitmap.pitch > 0 && (mono || gray)) {
        // Points into the glyph slot without copying, so the image is good only until the next
        // glyph is loaded on this face.
        image.mpData = bitmap.buffer;
        image.mnWidth = bitmap.width;
        image.mnRows = bitmap.rows;
        image.mnPitch = uint32_t(bitmap.pitch);
        image.mbMono = mono;
    }
    image.mnLeft = slot->bitmap_left;
    image.mnTop = slot->bitmap_top;
    image.mfAdvance = static_cast<float>(slot->advance.x) / 64.0f;
    return ok;
}

// Returns a view of the glyph, not a copy, held in the one mGlyphBitmap of this font. True means
// the face is still locked and DoneGlyphBitmap must follow, even when the bitmap is empty because
// the glyph could not be rendered; after false nothing is held.
bool OutlineFont::RenderGlyphBitmap(const GlyphBitmap** bitmap, GlyphId glyph, uint32_t, float, float) {
    if (!mpFaceData) return false;
    // Locked by hand rather than with AutoFutex because the lock has to outlive this call.
    mpFaceData->mMutex.Lock();
    FT_Face face = mpFaceData->mpFace;
    if (!face || !gFTLibrary) {
        mpFaceData->mMutex.Unlock();
        return false;
    }
    GlyphBitmap& b = mGlyphBitmap;
    const uint32_t format = mFontDescription.mSmooth == 1 ? kBFGrayscale : kBFMonochrome;
    // Handled before any rendering, as this id names no glyph of the face; the bitmap is empty, in
    // the usual format.
    if (glyph == kGlyphIdZeroWidth) {
        b = GlyphBitmap();
        b.mBitmapFormat = format;
    } else if (mFontDescription.mEffect) {
        // The result is a window into the shared colour image, which stays claimed until DoneGlyphBitmap.
        ExecuteEffect(glyph, true);
        b = GlyphBitmap();
        b.mBitmapFormat = kBFARGB;
        if (mpEffectsProcessor) {
            const EffectsState& state = mpEffectsProcessor->GetEffectsState();
            const Bitmap32& image = EffectsState::GetEffectsBitmaps().mBitmap32;
            // The window runs from (mnX0, mnY0) up to but not including (mnX1, mnY1): columns 4 to
            // 14 give a width of 10. The stride stays that of the whole image, so rows must be
            // stepped by mnStride and not by the width.
            const uint32_t* first = image.GetPixelPtr(state.mnX0, state.mnY0);
            if (first && state.mnX1 > state.mnX0 && state.mnY1 > state.mnY0) {
                b.mSizeX = uint32_t(state.mnX1 - state.mnX0);
                b.mSizeY = uint32_t(state.mnY1 - state.mnY0);
                b.mpData = reinterpret_cast<const uint8_t*>(first);
                b.mnStride = image.mnStride;
            }
            b.mGlyphMetrics = EffectMetrics();
            // Rendering measured the glyph anyway, so a later GetGlyphMetrics can answer from the
            // table.
            CacheMetrics(glyph, b.mGlyphMetrics);
        }
    } else if (LoadAndRender(glyph)) {
        FT_GlyphSlot slot = face->glyph;
        b.mSizeX = slot->bitmap.width;
        b.mSizeY = slot->bitmap.rows;
        b.mnStride = static_cast<uint32_t>(slot->bitmap.pitch < 0 ? -slot->bitmap.pitch : slot->bitmap.pitch);
        // The pixels stay in the face's glyph slot, which is why the lock is kept until the caller
        // is done with them.
        b.mpData = slot->bitmap.buffer;
        b.mBitmapFormat = format;
        b.mGlyphMetrics = SlotMetrics(slot);
        CacheMetrics(glyph, b.mGlyphMetrics);
    } else {
        b = GlyphBitmap();
        b.mBitmapFormat = format;
    }
    *bitmap = &b;
    return true;
}

// Call once for each successful RenderGlyphBitmap, on the same thread that made it; the argument
// is not used. The effect images are given back before the lock is released, so the claim ends
// while this font still owns the face.
void OutlineFont::DoneGlyphBitmap(const GlyphBitmap*) {
    if (mFontDescription.mEffect && EffectsProcessor::IsEffectBitmapsInUse(this))
        EffectsProcessor::EndEffectBitmapsUse(this);
    if (mpFaceData) mpFaceData->mMutex.Unlock();
}

}  // namespace Qel::Text
