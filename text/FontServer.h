// The registry of the fonts the application can use: faces (font files or streams) grouped by family, the
// matching score that picks a face for a style, font creation on demand, and user-defined glyph effects.
#pragma once

#include <set>
#include <unordered_map>
#include <vector>

#include "io/streams/Stream.h"
#include "runtime/thread/Futex.h"
#include "text/Font.h"
#include "text/TextAllocator.h"
#include "text/TextStyle.h"
#include "text/effects/Effects.h"

namespace Qel::Text {

class GlyphCache;
class BmpFont;
struct FaceData;

using FontSet = std::set<AutoRefCount<Font>>;

// The kind of font a file holds by its extension: ".bmpFont" bitmap, ".polygonFont" polygon, else outline.
FontType GetFontTypeFromFilePath(const char16_t* path);
// There is no system font folder here: writes an empty text and returns 0.
uint32_t GetSystemFontDirectory(char16_t* buffer, uint32_t capacity);

class FontServer {
public:
    struct FaceSource {
        FaceSource() = default;
        FaceSource(const FaceSource& other);
        FaceSource& operator=(const FaceSource& other);
        ~FaceSource();
        void Clear();

        IO::IStream* mpStream = nullptr;
        FontType mFontType = kFontTypeUnknown;
        FontDescription mFontDescription;
        uint8_t mnFaceIndex = 0;
        std::vector<Font*, Allocator::StlAllocator<Font*>> mFonts{
            ContainerAllocator<Font*>("QelText/FontServer/FontList")};
        FaceData* mpFaceData = nullptr;
    };

    struct Face {
        char16_t mFamily[kFamilyNameCapacity] = {};
        std::vector<FaceSource, Allocator::StlAllocator<FaceSource>> mSources{
            ContainerAllocator<FaceSource>("QelText/FontServer/FaceSourceList")};
    };

    struct EffectData {
        uint32_t mId = 0;
        uint32_t mInstructions[kEffectInstructionListCapacity] = {};
        uint32_t mCount = 0;
    };

    explicit FontServer(Allocator::ICoreAllocator* allocator = nullptr);
    virtual ~FontServer();
    FontServer(const FontServer&) = delete;
    FontServer& operator=(const FontServer&) = delete;

    void SetAllocator(Allocator::ICoreAllocator* allocator);
    Allocator::ICoreAllocator* GetAllocatorPtr() const { return mpCoreAllocator; }
    TextStyle& GetDefaultTextStyle() { return mDefaultTextStyle; }

    virtual bool Init();
    virtual void SetOption(int32_t id, int32_t value);
    virtual bool Shutdown();
    virtual void SetDefaultGlyphCache(GlyphCache* cache) { mpDefaultGlyphCache = cache; }
    virtual GlyphCache* GetDefaultGlyphCache() { return mpDefaultGlyphCache; }
    virtual Font* GetFont(const TextStyle* style, Font** fonts, uint32_t capacity, char16_t c = 0xFFFF,
                          int32_t script = -1, bool cache = true);
    virtual Font* GetFont(const TextStyle* style, FontSet& fonts, uint32_t capacity, char16_t c = 0xFFFF,
                          int32_t script = -1, bool cache = true);
    virtual bool AddFont(Font* font, FontDescription* description = nullptr);
    virtual uint32_t EnumerateFonts(FontDescription* descriptions, uint32_t capacity);
    virtual uint32_t FreeUnusedFonts();
    virtual uint32_t AddFace(IO::IStream* stream, FontType type, FontDescription* description = nullptr);
    virtual uint32_t AddFace(const char16_t* path, FontType type, FontDescription* description = nullptr);
    virtual uint32_t AddDirectory(const char16_t* directory, const char16_t* filter = nullptr);
    virtual uint32_t RemoveFace(const char16_t* family);
    virtual Font* CreateNewFont(FaceSource* source, const TextStyle& style, bool cache);
    virtual int32_t GetFontDescriptionScore(const FontDescription& description, const TextStyle& style);
    virtual bool AddFaceSource(FaceSource& source, FontDescription* description);

    Font* CreateNewFont(FontType type);

    // A program of at most kEffectInstructionListCapacity words; a longer one is refused.
    bool AddEffect(uint32_t id, const uint32_t* words, uint32_t count);
    void RemoveEffect(uint32_t id);
    bool GetEffect(uint32_t id, const uint32_t** words, uint32_t* count) const;

    bool IsInitialized() const { return mbInitialized; }
    int32_t GetOption(int32_t id) const;

protected:
    // A lower-case family name held in place, so a look-up allocates nothing.
    struct FamilyKey {
        char16_t mName[kFamilyNameCapacity] = {};
        bool operator==(const FamilyKey& other) const;
    };
    struct FamilyKeyHash {
        size_t operator()(const FamilyKey& key) const;
    };
    using FaceMap = std::unordered_map<FamilyKey, Face, FamilyKeyHash, std::equal_to<FamilyKey>,
                                       Allocator::StlAllocator<std::pair<const FamilyKey, Face>>>;
    static FamilyKey MakeKey(const char16_t* family);

    void ApplyOutlineOptions(Font* font) const;
    // Opens a new bitmap font's page images, beside the description when the first page names no folder.
    void OpenBitmapPages(BmpFont* font, IO::IStream* source);
    void ApplyBitmapOptions(Font* font) const;

    bool mbInitialized = false;
    int8_t mOption1 = -1;
    int32_t mOption2 = -1;  // dots per inch, 0 to 255
    int8_t mOptions3to8[6] = {-1, -1, -1, -1, -1, -1};
    Allocator::ICoreAllocator* mpCoreAllocator;
    TextStyle mDefaultTextStyle;
    FaceMap mFaceMap;
    GlyphCache* mpDefaultGlyphCache = nullptr;
    std::vector<EffectData, Allocator::StlAllocator<EffectData>> mEffectList;
    Thread::Futex mMutex;
};

}  // namespace Qel::Text
