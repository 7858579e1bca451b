// Shared pieces of the text engine's tests: an allocator that counts what is outstanding (and can be told to
// fail), font files of the machine, and small font files made from them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/allocator/ICoreAllocator.h"

namespace TextTest {

class CountingAllocator : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char*, unsigned) override { return Take(size); }
    void* Alloc(size_t size, const char*, unsigned, unsigned, unsigned) override { return Take(size); }
    void Free(void* p, size_t) override {
        if (!p) return;
        char* block = static_cast<char*>(p) - kHeader;
        size_t size;
        std::memcpy(&size, block, sizeof(size));
        mBytes -= static_cast<long>(size);
        --mBlocks;
        std::free(block);
    }

    long Bytes() const { return mBytes; }
    long Blocks() const { return mBlocks; }
    long Allocations() const { return mAllocations; }
    // Fails every request once this many more have been served (negative: never).
    void FailAfter(long n) { mFailAfter = n; }

private:
    static constexpr size_t kHeader = 16;
    void* Take(size_t size) {
        if (mFailAfter == 0) return nullptr;
        if (mFailAfter > 0) --mFailAfter;
        char* block = static_cast<char*>(std::malloc(size + kHeader));
        if (!block) return nullptr;
        std::memcpy(block, &size, sizeof(size));
        mBytes += static_cast<long>(size);
        ++mBlocks;
        ++mAllocations;
        return block + kHeader;
    }
    long mBytes = 0;
    long mBlocks = 0;
    long mAllocations = 0;
    long mFailAfter = -1;
};

inline std::string DejaVu(const char* name) {
    return std::string("/usr/share/fonts/truetype/dejavu/") + name;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

inline uint32_t BigU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline void PutBig16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void PutBig32(uint8_t* p, uint32_t v) {
    PutBig16(p, uint16_t(v >> 16));
    PutBig16(p + 2, uint16_t(v));
}

// The offset of a table of a single-font file, or 0.
inline size_t TableOffset(const std::vector<uint8_t>& font, const char* tag) {
    const uint16_t count = uint16_t((font[4] << 8) | font[5]);
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* entry = font.data() + 12 + 16 * i;
        if (std::memcmp(entry, tag, 4) == 0) return BigU32(entry + 8);
    }
    return 0;
}

// A copy of a font with the horizontal header's ascender, descender and line gap replaced.
inline std::vector<uint8_t> WithHhea(std::vector<uint8_t> font, int16_t ascender, int16_t descender, int16_t gap) {
    const size_t hhea = TableOffset(font, "hhea");
    PutBig16(font.data() + hhea + 4, uint16_t(ascender));
    PutBig16(font.data() + hhea + 6, uint16_t(descender));
    PutBig16(font.data() + hhea + 8, uint16_t(gap));
    return font;
}

// A font collection of whole single fonts, each with its table offsets moved to where it lands.
inline std::vector<uint8_t> MakeCollection(const std::vector<std::vector<uint8_t>>& fonts) {
    std::vector<uint8_t> out(12 + 4 * fonts.size());
    std::memcpy(out.data(), "ttcf", 4);
    PutBig32(out.data() + 4, 0x00010000);
    PutBig32(out.data() + 8, uint32_t(fonts.size()));
    for (size_t f = 0; f < fonts.size(); ++f) {
        while (out.size() % 4) out.push_back(0);
        const uint32_t base = uint32_t(out.size());
        PutBig32(out.data() + 12 + 4 * f, base);
        std::vector<uint8_t> font = fonts[f];
        const uint16_t count = uint16_t((font[4] << 8) | font[5]);
        for (uint16_t i = 0; i < count; ++i) {
            uint8_t* entry = font.data() + 12 + 16 * i;
            PutBig32(entry + 8, BigU32(entry + 8) + base);
        }
        out.insert(out.end(), font.begin(), font.end());
    }
    return out;
}

// A fresh folder of the process's own: below its run's data folder when CTest gave it one (removed by the next run
// of the test), else under the build's temporary space.
inline std::string TempFolder(const char* name) {
    const char* data = std::getenv("QUORVANE_DATA_DIR");
    const char* root = std::getenv("QV_BINARY_DIR");
    const std::filesystem::path path = data && *data
                                           ? std::filesystem::path(data) / "tmp" / name
                                           : std::filesystem::path(root ? root : "/tmp") / "test-tmp" / "text" / name;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path, ec);
    return ec ? std::string() : path.string();
}

}  // namespace TextTest
