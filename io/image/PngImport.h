// The PNG import module (module id 4) and the null module. Link qv::io_image and call AddPNGImport once before
// the first read; the decoding is libpng's.
//
// Every image is parsed twice: the header at open (for GetFrameInfo) and the whole image at each read, so the
// stream must stay readable and seekable until the read ends. Damaged or truncated data, an image wider or
// higher than kMaxImageDimension, or a buffer description the decoded rows would not fit, make open or read
// fail with a line on stderr; nothing is written past the rows PNG_read delivers.
#pragma once

#include "io/image/Rastle.h"

namespace Qel {
namespace Rastle {

constexpr uint32_t kSignaturePNG = 0x00504E47;   // "PNG"
constexpr uint32_t kSignatureNull = 0x4E554C4C;  // "NULL"
constexpr uint32_t kInfoVersion = 345;

// Registers the PNG module on the first call; later calls do nothing.
void AddPNGImport();

// The module's functions, as its Importer record holds them.
GABOUT* PNG_about();
// 100 for the whole 8-byte PNG signature, 50 when only its first 4 bytes match, else 0. Reads from the start;
// leaves the stream after the bytes read.
int PNG_is(GSTREAM* stream);
// Reads the header; 1 frame, or 0 when the stream is not a PNG the module can decode.
int PNG_open(GINSTANCE** instance, GSTREAM* stream, const char* name, bool);
// A description of the image, or null (palette image without palette, no memory).
GINFO* PNG_info(GINSTANCE* instance, int frame);
// Decodes the whole image into pixels as info->bitsPerPixel asks (8, 16, 32 or 64); 1 on success, 0 on failure.
// info->width and info->height must be the image's; pitch must hold width x bitsPerPixel / 8 bytes, and the read
// writes nothing after the first width x bitsPerPixel / 8 bytes of any row. A read that fails may have written
// rows, never past them.
//  - 32: blue, green, red, alpha bytes; 64: red, green, blue, alpha as little-endian 16-bit values.
//  - 8 and 16: one palette index or grey level per pixel, 16 bits (little-endian) only for a 16-bit image at 16
//    bits per pixel, else one byte. Colour becomes grey by libpng's rgb-to-grey with its default weights; the
//    alpha of grey with alpha and of colour with alpha is dropped, whatever info->alphaBits says.
// The file is read to its end chunk: a damaged checksum or a missing end chunk fails the read.
int PNG_read(GINSTANCE* instance, GINFO* info, void* pixels, int pitch);
int PNG_close(GINSTANCE* instance);

// The null module: describes itself and answers everything else with 0 or null. Never registered.
GABOUT* NULL_about();
int NULL_is(GSTREAM* stream);
int NULL_open(GINSTANCE** instance, GSTREAM* stream, const char* name, bool);
GINFO* NULL_info(GINSTANCE* instance, int frame);
int NULL_read(GINSTANCE* instance, GINFO* info, void* pixels, int pitch);
int NULL_close(GINSTANCE* instance);
int NULL_wopen(GINSTANCE** instance, GSTREAM* stream, const char* name, int value);
int NULL_write(GINSTANCE* instance, const GINFO* info, const void* pixels, int pitch);
int NULL_wclose(GINSTANCE* instance);

}  // namespace Rastle
}  // namespace Qel
