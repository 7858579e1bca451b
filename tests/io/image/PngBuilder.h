// Small PNG images made in the tests: rows of samples packed at any depth, optional chunks before the image
// data, and helpers to break them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/streams/Stream.h"

namespace qvtest {

struct PngSpec {
    int type = 6;  // PNG colour type
    int depth = 8;
    uint32_t width = 1;
    uint32_t height = 1;
    // Row by row, pixel by pixel, channel by channel, at the image's depth.
    std::vector<uint16_t> samples;
    // Whole chunks (see PngChunk) placed between IHDR and the image data.
    std::string chunks;
};

std::string PngChunk(const std::string& kind, const std::string& data);
std::string PngHeaderChunk(uint32_t width, uint32_t height, int depth, int type, int interlace = 0);
// The image as a PNG file (not interlaced, filter type 0).
std::string MakePng(const PngSpec& spec);
std::string PlteChunk(const std::vector<uint32_t>& rgb);

// A new memory stream holding a copy of the bytes (reference count 0: a Reader that takes it frees it).
Qel::IO::IStream* MemoryStreamOf(const std::string& bytes);

}  // namespace qvtest
