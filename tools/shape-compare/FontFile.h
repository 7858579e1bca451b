// An outline font on a whole font file read into memory, with or without its OpenType tables, for the layout
// programs (shape-compare, typeset-demo, the typesetter benchmark).
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "io/streams/MemoryStream.h"
#include "text/OutlineFont.h"
#include "text/TextAllocator.h"

namespace LayoutTools {

class FontFile {
public:
    FontFile() = default;
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    ~FontFile() {
        if (mpFont) mpFont->Release();
        if (mpStream) mpStream->Release();
    }

    // Names the file and the reason on failure.
    bool Open(const std::string& path, float size, bool openTypeTables, std::string& error) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        mBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        mpStream = new Qel::IO::FixedMemoryStream(mBytes.data(), uint32_t(mBytes.size()));
        mpStream->AddRef();
        Qel::Allocator::ICoreAllocator* a = Qel::Text::GetAllocatorOrDefault();
        mpFont = new (a->Alloc(sizeof(Qel::Text::OutlineFont), "QelText/Tools/Font", 0)) Qel::Text::OutlineFont(a);
        mpFont->AddRef();
        mpFont->SetOption(Qel::Text::OutlineFont::kOptionOpenTypeFeatures, openTypeTables ? 1 : 0);
        if (!mpFont->Open(mpStream, 0)) {
            error = path + ": not a font FreeType opens";
            return false;
        }
        mpFont->SetTransform(size);
        mpFont->SetSmoothing(1);
        return true;
    }
    Qel::Text::OutlineFont* Get() const { return mpFont; }

private:
    std::vector<uint8_t> mBytes;
    Qel::IO::FixedMemoryStream* mpStream = nullptr;
    Qel::Text::OutlineFont* mpFont = nullptr;
};

}  // namespace LayoutTools
