// Outline fonts of the machine opened for layout tests, with their OpenType tables, kept until the holder goes.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "io/streams/MemoryStream.h"
#include "text/OutlineFont.h"
#include "text/Text.h"
#include "text/TextAllocator.h"

namespace LayoutTest {

inline const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const kGaruda = "/usr/share/fonts/truetype/tlwg/Garuda.ttf";
inline const char* const kDroidFallback = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// Each opened font is held together with its stream and file bytes. Open hands out a borrowed
// pointer that is good until the holder is destroyed, so a caller must not release it without
// taking a reference first.
class FontHolder {
public:
    FontHolder() { Qel::Text::Init(); }
    ~FontHolder() {
        // Entry has raw pointers and no destructor, so both references are dropped by hand. The
        // font goes first because it was opened on the stream, and the bytes under the stream are
        // freed only by clear().
        for (auto& f : mFonts) {
            f.font->Release();
            f.stream->Release();
        }
        mFonts.clear();
        // Comes last because the fonts were allocated through the text library.
        Qel::Text::Shutdown();
    }
    FontHolder(const FontHolder&) = delete;
    FontHolder& operator=(const FontHolder&) = delete;

    // Null when the file does not open as a face.
    Qel::Text::OutlineFont* Open(const char* path, float size, bool openTypeTables = true) {
        Entry e;
        std::ifstream in(path, std::ios::binary);
        e.bytes = std::make_unique<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                         std::istreambuf_iterator<char>());
        // A missing file also ends here: the failed stream yields no bytes, and nothing needs
        // releasing yet.
        if (e.bytes->empty()) return nullptr;
        e.stream = new Qel::IO::FixedMemoryStream(e.bytes->data(), uint32_t(e.bytes->size()));
        e.stream->AddRef();
        Qel::Allocator::ICoreAllocator* a = Qel::Text::GetAllocatorOrDefault();
        e.font = new (a->Alloc(sizeof(Qel::Text::OutlineFont), "test", 0)) Qel::Text::OutlineFont(a);
        e.font->AddRef();
        e.font->SetOption(Qel::Text::OutlineFont::kOptionOpenTypeFeatures, openTypeTables ? 1 : 0);
        // This entry is not in mFonts yet, so the destructor would not release it.
        if (!e.font->Open(e.stream, 0)) {
            e.font->Release();
            e.stream->Release();
            return nullptr;
        }
        e.font->SetTransform(size);
        e.font->SetSmoothing(1);
        mFonts.push_back(std::move(e));
        return mFonts.back().font;
    }

private:
    struct Entry {
        std::unique_ptr<std::vector<uint8_t>> bytes;
        Qel::IO::FixedMemoryStream* stream = nullptr;
        Qel::Text::OutlineFont* font = nullptr;
    };
    std::vector<Entry> mFonts;
};

}  // namespace LayoutTest
