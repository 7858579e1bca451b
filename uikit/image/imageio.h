#pragma once
// Decoded images for the GL images: a plain pixel buffer, rows back to back, components bytes per pixel. Files
// are decoded by the loader registered for their extension (the dot included, compared exactly, so ".png" and
// ".PNG" are two entries and ".Png" has none); the application registers the PNG loader with init once at
// start-up. The PNG loader gives red, green, blue, alpha bytes, not premultiplied, with the picture's bottom
// row first: the layout the GL images upload.
//
// Every failure (a missing file, no loader, an undecodable or oversized file) gives false and keeps the pixels
// held before.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "uikit/image/CDimension.h"

namespace Qel::IO {
class IStream;
}

class UImageIO {
public:
    // A loader returns a new buffer (new[]) of width x height x components bytes, or null.
    typedef unsigned char* (*LoadFunc)(UImageIO* image, Qel::IO::IStream* stream, std::string& comment, int32_t& width,
                                       int32_t& height, int32_t& components);
    typedef bool (*SaveFunc)(UImageIO* image, FILE* file);

    // The largest side a loader accepts: at 4 bytes per pixel a whole picture stays below 2 GiB.
    static constexpr int32_t kMaxSide = 16384;

    UImageIO() = default;
    explicit UImageIO(const char* path);
    UImageIO(Qel::IO::IStream* stream, const char* extension);
    // Copies width x height x components bytes (nothing for a size that is negative or too large).
    UImageIO(const unsigned char* pixels, int32_t width, int32_t height, int32_t components);
    // An uninitialised buffer of that size.
    UImageIO(int32_t width, int32_t height, int32_t components);
    UImageIO(const UImageIO&) = delete;
    UImageIO& operator=(const UImageIO&) = delete;
    virtual ~UImageIO();

    bool load(const char* path);
    bool load(Qel::IO::IStream* stream, const char* extension);
    // Loads the file as a texture's pixels: in a buffer whose sides are the picture's rounded up
    // to powers of two, the picture bottom row first in the buffer's last rows, left-aligned, the rest zero.
    // getSize() is the picture's, getStorageSize() the buffer's. A PNG file decodes straight into that buffer;
    // another loader's pictures are laid into it after loading.
    bool loadPowerOfTwo(const char* path);
    bool save(const char* path);
    bool save(FILE* file, const char* extension);

    unsigned char* getPixels() const { return m_pixels; }
    int32_t getWidth() const { return m_size.getWidth(); }
    int32_t getHeight() const { return m_size.getHeight(); }
    const CDimension& getSize() const { return m_size; }
    // The buffer's sides: the picture's, but after loadPowerOfTwo.
    const CDimension& getStorageSize() const { return m_storage; }
    int32_t getImageComponents() const { return m_components; }
    std::string getComment() const { return m_comment; }

    // The loader registered so far for the extension (null when none); a non-null loader replaces it.
    static LoadFunc registerLoader(LoadFunc loader, const char* extension);
    // Removes the extension's entry only when it holds exactly this loader.
    static void unregisterLoader(LoadFunc loader, const char* extension);
    static SaveFunc registerSaver(SaveFunc saver, const char* extension);
    static void unregisterSaver(SaveFunc saver, const char* extension);
    static std::vector<std::string> getAvailableLoadingExtensions();
    static std::vector<std::string> getAvailableSavingExtensions();
    // Registers the PNG loader for ".png" and ".PNG".
    static void init();

private:
    static std::map<std::string, LoadFunc>& m_loadFuncs();
    static std::map<std::string, SaveFunc>& m_saveFuncs();

    std::string m_comment;
    unsigned char* m_pixels = nullptr;
    CDimension m_size;
    CDimension m_storage;
    int32_t m_components = 0;
};

// The part of the path from its last '.' on, the dot included; "" without a dot.
std::string getFileExtension(const char* path);

// Decodes a PNG stream through the image-import library into red, green, blue, alpha rows, bottom row first.
unsigned char* PNGLoader(UImageIO* image, Qel::IO::IStream* stream, std::string& comment, int32_t& width,
                         int32_t& height, int32_t& components);
