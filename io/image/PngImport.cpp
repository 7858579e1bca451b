// The PNG module over libpng. libpng reports errors by a long jump back to the recovery point set before each
// decoding step, so every function that sets one (and every callback libpng calls) keeps only plain locals:
// nothing with a destructor may live in a frame the jump crosses. Values changed after the recovery point and
// read after a jump are volatile.
#include "io/image/PngImport.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "io/image/PngExpand.h"
#include "io/image/RastleServices.h"
#include "runtime/stdc/Memory.h"
#include "runtime/trace/Log.h"

namespace Qel {
namespace Rastle {

namespace {

// The libpng structures of the header read at open.
struct PngDecoder {
    png_structp png;
    png_infop info;
};

struct PngInstance {
    uint32_t signature;
    uint32_t size;
    uint32_t frameCount;
    uint32_t reserved;
    GSTREAM* stream;  // not referenced: the reader holds it
    PngDecoder* decoder;
};

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const char kAuthor[] = "Quorvane image library";

void Log(const char* what) {
    Qel::Log::Error("png import: %s", what);
}

PngInstance* AsPng(GINSTANCE* instance) {
    auto* png = reinterpret_cast<PngInstance*>(instance);
    return png && png->signature == kSignaturePNG ? png : nullptr;
}

void CopyText(char* destination, size_t capacity, const char* text) {
    std::strncpy(destination, text, capacity - 1);
}

void PNG_read_data(png_structp png, png_bytep data, size_t length) {
    auto* stream = static_cast<GSTREAM*>(png_get_io_ptr(png));
    if (length > static_cast<size_t>(INT32_MAX) ||
        gread(stream, data, static_cast<int32_t>(length)) != static_cast<int32_t>(length))
        png_error(png, "Read Error");
}

void PNG_read_warning_fn(png_structp, png_const_charp) {
    // Warnings do not stop a decode and are not reported; errors are.
}

png_voidp PNGREAD_malloc(png_structp, png_alloc_size_t size) {
    return galloc(size);
}

void PNGREAD_free(png_structp, png_voidp block) {
    gfree(block);
}

// A read structure over the stream, with the module's memory and warning functions and the size limits, and
// its info structure. False (nothing left to free) when either cannot be made.
bool CreateReadStructures(GSTREAM* stream, png_structp* png, png_infop* info) {
    *info = nullptr;
    *png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, PNG_read_warning_fn, nullptr,
                                    PNGREAD_malloc, PNGREAD_free);
    if (!*png) return false;
    *info = png_create_info_struct(*png);
    if (!*info) {
        png_destroy_read_struct(png, nullptr, nullptr);
        return false;
    }
    png_set_read_fn(*png, stream, PNG_read_data);
    png_set_user_limits(*png, kMaxImageDimension, kMaxImageDimension);
    return true;
}

// Reads the header from the start of the stream.
bool ReadHeader(png_structp png, png_infop info, GSTREAM* stream) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (!gseek(stream, 0)) png_error(png, "Seek Error");
    png_read_info(png, info);
    // The caller sizes its buffer as width x height x 4 in an int; refuse what would not fit even if the
    // dimension cap were raised.
    const uint64_t pixels = static_cast<uint64_t>(png_get_image_width(png, info)) * png_get_image_height(png, info);
    if (pixels * 8 > UINT32_MAX || pixels * 4 > INT32_MAX) png_error(png, "Image too large");
    return true;
}

bool Describe(png_structp png, png_infop pngInfo, Info* info) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int depth = png_get_bit_depth(png, pngInfo);
    const int type = png_get_color_type(png, pngInfo);
    info->signature = kSignaturePNG;
    info->size = sizeof(Info);
    info->version = kInfoVersion;
    info->width = static_cast<int32_t>(png_get_image_width(png, pngInfo));
    info->height = static_cast<int32_t>(png_get_image_height(png, pngInfo));
    info->words[2] = 100;
    const uint32_t d = static_cast<uint32_t>(depth);
    switch (type) {
        case PNG_COLOR_TYPE_GRAY:
            info->bitsPerPixel = 8;
            info->sourceBitsPerPixel = depth;
            info->redBits = d;
            info->colourClass = 1;
            info->colourCount = 256;
            for (int i = 0; i < 256; ++i) {
                const auto level = static_cast<uint8_t>(i * 255 / 255);
                info->colourTable[i] = {level, level, level, 255};
            }
            break;
        case PNG_COLOR_TYPE_RGB:
            info->bitsPerPixel = 32;
            info->sourceBitsPerPixel = 3 * depth;
            info->redBits = info->greenBits = info->blueBits = d;
            info->colourClass = 9;
            break;
        case PNG_COLOR_TYPE_PALETTE: {
            info->bitsPerPixel = 8;
            info->sourceBitsPerPixel = depth;
            info->alphaBits = info->redBits = info->greenBits = info->blueBits = d;
            info->colourClass = 1;
            png_colorp palette = nullptr;
            int count = 0;
            if (!png_get_PLTE(png, pngInfo, &palette, &count) || count <= 0 || !palette) return false;
            if (count > 256) count = 256;
            png_bytep alpha = nullptr;
            int alphaCount = 0;
            if (png_get_tRNS(png, pngInfo, &alpha, &alphaCount, nullptr) && alpha && alphaCount > 0)
                info->alphaBits = 8;
            else
                alphaCount = 0;
            info->colourCount = count;
            for (int i = 0; i < count; ++i)
                info->colourTable[i] = {palette[i].blue, palette[i].green, palette[i].red,
                                        i < alphaCount ? alpha[i] : uint8_t{255}};
            break;
        }
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            info->bitsPerPixel = 32;
            info->sourceBitsPerPixel = 2 * depth;
            info->alphaBits = info->redBits = d;
            info->colourClass = 9;
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            info->bitsPerPixel = 32;
            info->sourceBitsPerPixel = 4 * depth;
            info->alphaBits = info->redBits = info->greenBits = info->blueBits = d;
            info->colourClass = 9;
            break;
        default:
            return false;
    }
    info->dataSize = static_cast<uint32_t>(info->bitsPerPixel / 8) * static_cast<uint32_t>(info->width) *
                     static_cast<uint32_t>(info->height);
    png_textp text = nullptr;
    int textCount = 0;
    png_get_text(png, pngInfo, &text, &textCount);
    info->textChunks = text;
    info->textCount = textCount;
    info->resolution = static_cast<float>(png_get_x_pixels_per_meter(png, pngInfo));
    return true;
}

// Transformations for 32 bits (blue, green, red, alpha) and 64 bits (red, green, blue, alpha, 16 bits each,
// little-endian). Everything becomes four channels: palettes take their transparency as alpha, grey is copied
// into the colour channels, images without alpha get an opaque one; a grey or colour image's colour key is not
// turned into alpha. True when the rows arrive as 8-bit samples and must be widened to 16 bits afterwards.
bool ChooseFourChannels(png_structp png, png_infop pngInfo, int bitsPerPixel, uint32_t alphaBits) {
    const int depth = png_get_bit_depth(png, pngInfo);
    const int type = png_get_color_type(png, pngInfo);
    if (depth == 16) {
        if (bitsPerPixel == 64)
            png_set_swap(png);
        else
            png_set_strip_16(png);
    }
    bool alpha = ExpandToRgb(png, pngInfo, type, depth);
    if (type == PNG_COLOR_TYPE_RGB_ALPHA) {
        // A caller that sets the alpha bits to 0 asks for the colour alone.
        if (alphaBits == 0)
            png_set_strip_alpha(png);
        else
            alpha = true;
    }
    if (!alpha) png_set_filler(png, 0xFFFF, PNG_FILLER_AFTER);
    if (bitsPerPixel == 32) png_set_bgr(png);
    return bitsPerPixel == 64 && depth < 16;
}

// Transformations for 8 and 16 bits: one index or grey value per pixel, never more. Alpha is stripped from both
// alpha-carrying types whatever the description's alpha bits say: the caller's rows hold width x bitsPerPixel / 8
// bytes, and a grey and alpha pair would not fit them. 16-bit samples stay 16 bits (little-endian) only at 16 bits
// per pixel.
void ChooseOneChannel(png_structp png, png_infop pngInfo, int bitsPerPixel) {
    const int depth = png_get_bit_depth(png, pngInfo);
    const int type = png_get_color_type(png, pngInfo);
    if (depth == 16) {
        if (bitsPerPixel == 16)
            png_set_swap(png);
        else
            png_set_strip_16(png);
    }
    if (depth < 8) png_set_packing(png);  // one byte per index or grey level, values unscaled
    switch (type) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            png_set_strip_alpha(png);
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            png_set_strip_alpha(png);
            png_set_rgb_to_gray(png, PNG_ERROR_ACTION_NONE, -1.0, -1.0);
            break;
        case PNG_COLOR_TYPE_RGB:
            png_set_rgb_to_gray(png, PNG_ERROR_ACTION_NONE, -1.0, -1.0);
            break;
        default:
            break;
    }
}

// 8-bit samples at the start of the row become little-endian 16-bit samples of the same value (v x 257),
// from the end of the row backwards so nothing is overwritten before it is read.
void WidenRow(uint8_t* row, size_t samples) {
    for (size_t i = samples; i-- > 0;) {
        const uint8_t v = row[i];
        row[2 * i] = v;
        row[2 * i + 1] = v;
    }
}

// PNG_read_rastle: decodes the whole image anew from the start of the stream, rows straight into the
// caller's buffer at pitch intervals.
int PNG_read_rastle(Info* info, png_infop pngInfo, png_structp png, uint8_t* pixels, ptrdiff_t pitch, GSTREAM* stream) {
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        gfree(rows);
        return 0;
    }
    if (!gseek(stream, 0)) png_error(png, "Seek Error");
    png_read_info(png, pngInfo);
    const png_uint_32 width = png_get_image_width(png, pngInfo);
    const png_uint_32 height = png_get_image_height(png, pngInfo);
    // The buffer was sized from the description; a stream that changed since must not write past it.
    if (width != static_cast<png_uint_32>(info->width) || height != static_cast<png_uint_32>(info->height))
        png_error(png, "Image size differs from its description");
    const int bitsPerPixel = info->bitsPerPixel;
    bool widen = false;
    if (bitsPerPixel >= 32)
        widen = ChooseFourChannels(png, pngInfo, bitsPerPixel, info->alphaBits);
    else
        ChooseOneChannel(png, pngInfo, bitsPerPixel);
    png_set_interlace_handling(png);
    png_read_update_info(png, pngInfo);
    // Every form fits width x bitsPerPixel / 8 bytes, which PNG_read checked against the pitch; this guards the
    // buffer should a transformation ever widen the rows.
    if (png_get_rowbytes(png, pngInfo) > static_cast<size_t>(pitch))
        png_error(png, "Decoded rows do not fit the pitch");
    rows = static_cast<png_bytep*>(galloc(sizeof(png_bytep) * height));
    if (!rows) png_error(png, "Out of memory for the row table");
    for (png_uint_32 r = 0; r < height; ++r) rows[r] = pixels + static_cast<ptrdiff_t>(r) * pitch;
    png_read_image(png, rows);
    // The rest of the file up to its end chunk: the last image data chunk's checksum is checked only when the
    // chunk after it is read, and a file cut after its image data has no end chunk.
    png_read_end(png, nullptr);
    if (widen)
        for (png_uint_32 r = 0; r < height; ++r) WidenRow(rows[r], static_cast<size_t>(width) * 4);
    gfree(rows);
    rows = nullptr;
    return 1;
}

void FillAbout(About* about, uint32_t signature, uint8_t capabilities0, uint8_t capabilities1, const char* versionText,
               const char* shortName, const char* shortName2, const char* longName) {
    StdC::Memset8(about, 0, sizeof *about);
    about->signature = signature;
    about->size = sizeof(About);
    about->version = kInfoVersion;
    about->capabilities[0] = capabilities0;
    about->capabilities[1] = capabilities1;
    about->words[2] = 100;
    CopyText(about->author, sizeof about->author, kAuthor);
    CopyText(about->versionText, sizeof about->versionText, versionText);
    CopyText(about->shortName, sizeof about->shortName, shortName);
    CopyText(about->shortName2, sizeof about->shortName2, shortName2);
    CopyText(about->longName, sizeof about->longName, longName);
}

Importer gPngImporter = {nullptr, kModulePNG, PNG_about, PNG_is, PNG_open, PNG_info, PNG_read, PNG_close};

}  // namespace

void AddPNGImport() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    AddImportFormat(&gPngImporter);
}

GABOUT* PNG_about() {
    auto* about = static_cast<About*>(galloc(sizeof(About)));
    if (!about) return nullptr;
    FillAbout(about, kSignaturePNG, 0xD7, 0xA3, "1.11", "PNG", "PNG", "Portable Network Graphics");
    about->signature2 = kSignaturePNG;
    CopyText(about->extensions[0], sizeof about->extensions[0], ".png");
    return about;
}

int PNG_is(GSTREAM* stream) {
    if (!stream) return 0;
    uint8_t bytes[8] = {};
    gseek(stream, 0);
    const int32_t n = gread(stream, bytes, 8);
    const int32_t matched = n < 0 ? 0 : n;
    if (matched == 8 && std::memcmp(bytes, kPngSignature, 8) == 0) return 100;
    if (matched >= 4 && std::memcmp(bytes, kPngSignature, 4) == 0) return 50;
    return 0;
}

int PNG_open(GINSTANCE** instance, GSTREAM* stream, const char*, bool) {
    if (!instance || !stream) return 0;
    auto* png = static_cast<PngInstance*>(galloc(sizeof(PngInstance)));
    auto* decoder = static_cast<PngDecoder*>(galloc(sizeof(PngDecoder)));
    if (!png || !decoder) {
        Log("out of memory");
        gfree(png);
        gfree(decoder);
        return 0;
    }
    StdC::Memset8(png, 0, sizeof *png);
    StdC::Memset8(decoder, 0, sizeof *decoder);
    if (!CreateReadStructures(stream, &decoder->png, &decoder->info)) {
        Log("cannot create the decoder");
        gfree(decoder);
        gfree(png);
        return 0;
    }
    if (!ReadHeader(decoder->png, decoder->info, stream)) {
        Log("header refused");
        png_destroy_read_struct(&decoder->png, &decoder->info, nullptr);
        gfree(decoder);
        gfree(png);
        return 0;
    }
    png->signature = kSignaturePNG;
    png->size = sizeof(PngInstance);
    png->frameCount = 1;
    png->stream = stream;
    png->decoder = decoder;
    *instance = reinterpret_cast<GINSTANCE*>(png);
    return 1;
}

GINFO* PNG_info(GINSTANCE* instance, int) {
    PngInstance* png = AsPng(instance);
    if (!png) return nullptr;
    auto* info = static_cast<Info*>(galloc(sizeof(Info)));
    if (!info) {
        Log("out of memory");
        return nullptr;
    }
    StdC::Memset8(info, 0, sizeof *info);
    if (!Describe(png->decoder->png, png->decoder->info, info)) {
        Log("image cannot be described");
        gfree(info);
        return nullptr;
    }
    return info;
}

int PNG_read(GINSTANCE* instance, GINFO* info, void* pixels, int pitch) {
    PngInstance* png = AsPng(instance);
    if (!png || !info || !pixels) return 0;
    const int bitsPerPixel = info->bitsPerPixel;
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 32 && bitsPerPixel != 64) {
        Qel::Log::Error("png import: %d bits per pixel cannot be delivered", bitsPerPixel);
        return 0;
    }
    if (info->width <= 0 || info->height <= 0 ||
        static_cast<int64_t>(pitch) < static_cast<int64_t>(info->width) * (bitsPerPixel / 8)) {
        Log("the row pitch is smaller than a row");
        return 0;
    }
    png_structp decoder = nullptr;
    png_infop decoderInfo = nullptr;
    if (!CreateReadStructures(png->stream, &decoder, &decoderInfo)) {
        Log("cannot create the decoder");
        return 0;
    }
    const int result = PNG_read_rastle(info, decoderInfo, decoder, static_cast<uint8_t*>(pixels), pitch, png->stream);
    png_destroy_read_struct(&decoder, &decoderInfo, nullptr);
    if (!result) Log("image data refused");
    return result;
}

int PNG_close(GINSTANCE* instance) {
    PngInstance* png = AsPng(instance);
    if (!png) return 0;
    if (png->decoder) {
        png_destroy_read_struct(&png->decoder->png, &png->decoder->info, nullptr);
        gfree(png->decoder);
    }
    png->signature = 0;
    gfree(png);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------

GABOUT* NULL_about() {
    auto* about = static_cast<About*>(galloc(sizeof(About)));
    if (!about) return nullptr;
    FillAbout(about, kSignatureNull, 0x00, 0x10, "0", "Null", "Not", "Not Rastle");
    return about;
}

// The null importer: it recognises, opens, reads and writes nothing.
int NULL_is(GSTREAM*) {
    return 0;
}
int NULL_open(GINSTANCE**, GSTREAM*, const char*, bool) {
    return 0;
}
GINFO* NULL_info(GINSTANCE*, int) {
    return nullptr;
}
int NULL_read(GINSTANCE*, GINFO*, void*, int) {
    return 0;
}
int NULL_close(GINSTANCE*) {
    return 0;
}
int NULL_wopen(GINSTANCE**, GSTREAM*, const char*, int) {
    return 0;
}
int NULL_write(GINSTANCE*, const GINFO*, const void*, int) {
    return 0;
}
int NULL_wclose(GINSTANCE*) {
    return 0;
}

}  // namespace Rastle
}  // namespace Qel
