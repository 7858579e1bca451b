// libpng reports errors by a long jump back to the recovery point set before each decoding step, so the functions
// that set one (and the read callback libpng calls) keep only plain locals: nothing with a destructor lives in a
// frame the jump crosses.
#include "io/image/PngRgba.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "io/image/PngExpand.h"
#include "io/image/Rastle.h"
#include "io/image/RastleServices.h"
#include "runtime/trace/Log.h"

namespace Qel {
namespace Rastle {

namespace {
namespace rgba {

void ReadBytes(png_structp png, png_bytep data, size_t length) {
    auto* source = static_cast<PngRgbaReader::Source*>(png_get_io_ptr(png));
    if (length > source->size - source->at) png_error(png, "Read Error");
    std::memcpy(data, source->bytes + source->at, length);
    source->at += length;
}

void Warning(png_structp, png_const_charp) {
    // Warnings do not stop a decode and are not reported; errors are.
}

void Error(png_structp png, png_const_charp message) {
    Qel::Log::Error("png rgba: %s", message);
    png_longjmp(png, 1);
}

png_voidp Allocate(png_structp, png_alloc_size_t size) {
    return galloc(size);
}

void Free(png_structp, png_voidp block) {
    gfree(block);
}

bool ReadHeader(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (static_cast<uint64_t>(width) * height * 4 > INT32_MAX) png_error(png, "Image too large");
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    if (depth == 16) png_set_strip_16(png);
    const bool alpha = ExpandToRgb(png, info, type, depth) || type == PNG_COLOR_TYPE_RGB_ALPHA;
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "Unexpected row size");
    return true;
}

bool ReadImage(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    // The rest of the file up to its end chunk: the last image data chunk's checksum is checked only when the
    // chunk after it is read, and a file cut after its image data has no end chunk.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace rgba
}  // namespace

PngRgbaReader::PngRgbaReader(const uint8_t* bytes, size_t size) : m_source{bytes, bytes ? size : 0, 0} {}

PngRgbaReader::~PngRgbaReader() {
    auto png = static_cast<png_structp>(m_png);
    auto info = static_cast<png_infop>(m_info);
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    gfree(m_rows);
}

bool PngRgbaReader::Open() {
    if (m_png) return false;
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, rgba::Error, rgba::Warning, nullptr,
                                               rgba::Allocate, rgba::Free);
    if (!png) return false;
    m_png = png;
    png_infop info = png_create_info_struct(png);
    if (!info) return false;
    m_info = info;
    png_set_read_fn(png, &m_source, rgba::ReadBytes);
    png_set_user_limits(png, kMaxImageDimension, kMaxImageDimension);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    if (!rgba::ReadHeader(png, info)) return false;
    m_width = png_get_image_width(png, info);
    m_height = png_get_image_height(png, info);
    return m_width > 0 && m_height > 0;
}

bool PngRgbaReader::Read(uint8_t* top, ptrdiff_t step) {
    if (!m_png || !m_width || m_read || !top) return false;
    m_read = true;  // libpng reads a stream once
    m_rows = static_cast<uint8_t**>(galloc(sizeof(uint8_t*) * m_height));
    if (!m_rows) return false;
    for (uint32_t r = 0; r < m_height; ++r) m_rows[r] = top + static_cast<ptrdiff_t>(r) * step;
    return rgba::ReadImage(static_cast<png_structp>(m_png), m_rows);
}

}  // namespace Rastle
}  // namespace Qel
