// A PNG file held whole in memory, decoded by libpng into 8-bit red, green, blue, alpha pixels: the header once,
// then the rows straight into the caller's buffer at any row step, so a picture can be laid out bottom row first
// or inside a larger texture without another pass over its pixels. Every kind of PNG becomes four channels as the
// PNG module's 32-bit read makes them (palettes take their transparency as alpha, grey is copied into the colour
// channels, 16-bit samples keep their high byte, pictures without alpha get an opaque one, a colour key is not
// turned into alpha), red first.
//
// The zlib stream's own checksum is not computed: every chunk's CRC, which covers the compressed bytes, is still
// checked, so damaged data fails the read all the same, and the checksum was a tenth of a decode. Damaged or
// truncated data and pictures wider or higher than kMaxImageDimension fail with a line in the log.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qel {
namespace Rastle {

class PngRgbaReader {
public:
    // The bytes must stay alive and unchanged while the reader is used.
    PngRgbaReader(const uint8_t* bytes, size_t size);
    ~PngRgbaReader();
    PngRgbaReader(const PngRgbaReader&) = delete;
    PngRgbaReader& operator=(const PngRgbaReader&) = delete;

    // Reads the header; false when the bytes are not a PNG libpng accepts. Width and height are valid after.
    bool Open();
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    // Decodes the whole picture once: its top row to `top`, each next row `step` bytes further (a negative step
    // lays the picture out bottom row first). Every row must hold Width() x 4 bytes. False when the data is
    // damaged; rows already written may then hold part of the picture.
    bool Read(uint8_t* top, ptrdiff_t step);

    struct Source {
        const uint8_t* bytes;
        size_t size;
        size_t at;
    };

private:
    Source m_source;
    void* m_png = nullptr;   // png_structp
    void* m_info = nullptr;  // png_infop
    uint8_t** m_rows = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    bool m_read = false;
};

}  // namespace Rastle
}  // namespace Qel
