// The image import library: a registry of format modules, and a Reader that picks the module for a stream (by
// module id, by the stream's file-name extension or by the best content score) and drives it through one read:
//
//     Qel::Rastle::Reader reader;
//     Qel::Rastle::AddPNGImport();                       // once, before the first read (PngImport.h)
//     reader.SetInput(stream);                           // takes one reference
//     int frames = 0;
//     if (reader.BeginRead(Qel::Rastle::kModulePNG, &frames)) {
//         Qel::Rastle::Info* info = reader.GetFrameInfo(0);
//         if (info) {
//             info->bitsPerPixel = 32;                   // blue, green, red, alpha; see Info
//             std::vector<uint8_t> pixels(info->width * 4 * info->height);
//             bool ok = reader.GetFramePixels(info, pixels.data(), info->width * 4);
//             reader.FreeGInfo(info);
//         }
//         reader.EndRead();
//     }
//
// The export side (Writer, Exporter) has the same shape; no export module exists in this system. Modules are
// plain tables of functions so that a module is a static record that registers itself by linking it in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/streams/Stream.h"

namespace Qel {
namespace Rastle {

// The streams modules read and write: a Qel::IO::IStream seen through the C stream functions of
// RastleServices.h.
using GSTREAM = IO::IStream;
// A module's own per-read record; opaque to the front end.
struct GINSTANCE;

// Detection modes, passed to BeginRead and BeginWrite in place of a module id.
constexpr uint32_t kDetectByContent = '3';
constexpr uint32_t kDetectByExtension = '4';
constexpr uint32_t kDetectByExtensionThenContent = '5';

constexpr uint32_t kModulePNG = 4;

// The largest width and height any module accepts: at 64 bits per pixel a whole frame still fits a 32-bit
// size, and at 32 bits per pixel width x height x 4 fits a signed 32-bit int.
constexpr uint32_t kMaxImageDimension = 16384;

// A module's description, 256 bytes, zero-filled before the module fills it (GABOUT).
struct About {
    uint32_t signature;
    uint32_t size;
    uint32_t version;
    uint8_t capabilities[2];
    uint8_t reserved0[2];
    uint32_t words[3];
    uint32_t signature2;
    char extensions[8][8];  // with or without a leading '.'; empty slots are ""
    char author[32];
    char versionText[8];
    char shortName[8];
    char shortName2[16];
    char longName[68];
    uint8_t reserved1[28];
};
static_assert(sizeof(About) == 256);
using GABOUT = About;

// One entry of a frame's colour table.
struct ColourEntry {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t alpha;
};

// The description of one frame (GINFO). A module allocates it zero-filled with galloc; the caller frees it with
// Reader::FreeGInfo.
//
// bitsPerPixel says what GetFramePixels delivers, one row per pitch, top row first. A module proposes a value;
// the caller may set another before reading:
//   8   one byte per pixel: a palette index, or a grey value (1-, 2- and 4-bit grey unscaled, 16-bit grey
//       cut to its high byte); colour images are converted to grey, alpha is dropped
//   16  one 16-bit little-endian grey value per pixel for 16-bit images, otherwise as 8
//   32  four bytes per pixel: blue, green, red, alpha; palettes and grey are expanded, 16-bit samples are cut
//       to their high byte; a grey or colour image's colour key stays opaque
//   64  four little-endian 16-bit values per pixel: red, green, blue, alpha; samples of fewer than 16 bits are
//       widened (v x 257 once at 8 bits)
struct Info {
    uint32_t signature;
    uint32_t size;  // of the record as allocated by the module
    uint32_t version;
    uint32_t reserved0;
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    int32_t sourceBitsPerPixel;  // bit depth x channels of the stored image; the bit depth alone for palette and grey
    uint32_t reserved1;
    int32_t colourCount;  // entries used in colourTable; 0 when the pixels carry their colour
    ColourEntry colourTable[256];
    uint32_t words[3];
    uint32_t dataSize;  // bitsPerPixel / 8 x width x height
    uint32_t alphaBits;
    uint32_t redBits;
    uint32_t greenBits;
    uint32_t blueBits;
    uint32_t reserved2[5];
    uint8_t reserved3;
    void* textChunks;      // the image's text records as the module's decoder holds them; valid while the read is open
    float resolution;      // horizontal pixels per metre, 0 when the image gives none
    uint32_t colourClass;  // 1 grey and palette, 9 colour
    int32_t textCount;     // records at textChunks
    uint8_t reserved4[10872 - 1140];
};
static_assert(offsetof(Info, colourTable) == 40 && offsetof(Info, textChunks) == 1120);
static_assert(sizeof(Info) == 10872);
using GINFO = Info;

// An import module. One static record per module, linked into the registry once.
struct Importer {
    Importer* next;
    uint32_t moduleId;
    GABOUT* (*about)();                                                          // galloc'd; caller gfrees
    int (*is)(GSTREAM* stream);                                                  // content score 0 to 100
    int (*open)(GINSTANCE** instance, GSTREAM* stream, const char* name, bool);  // frame count, 0 on failure
    GINFO* (*info)(GINSTANCE* instance, int frame);                              // galloc'd, or null
    int (*read)(GINSTANCE* instance, GINFO* info, void* pixels, int pitch);      // non-zero on success
    int (*close)(GINSTANCE* instance);

    // Head of the registry: the most recently added module first.
    static Importer* mpImports;
};

struct Exporter {
    Exporter* next;
    uint32_t moduleId;
    GABOUT* (*about)();
    int (*wopen)(GINSTANCE** instance, GSTREAM* stream, const char* name, int value);  // non-zero on success
    int (*write)(GINSTANCE* instance, const GINFO* info, const void* pixels, int pitch);
    int (*wclose)(GINSTANCE* instance);

    static Exporter* mpExports;
};

// Links a record at the head of its registry and returns it. Add each record once; registration takes no lock,
// so register before reading on other threads.
Importer* AddImportFormat(Importer* importer);
Exporter* AddExportFormat(Exporter* exporter);

// The first importer whose description lists the extension (compared ignoring case; a stored leading '.' is
// skipped), or null.
Importer* FindImporterByExtension(const char* extension);
// As FindImporterByExtension, comparing each stored extension whole.
Exporter* FindExporterByExtension(const char* extension);
// The text after the last '.' of a file stream's path, cut to capacity - 1 characters; false (and "") for any
// other stream or a path without extension.
bool GetStreamPathExtension(IO::IStream* stream, char* extension, size_t capacity);

class ReadWriteBase {
public:
    ReadWriteBase() {}
    ReadWriteBase(const ReadWriteBase&) = delete;
    ReadWriteBase& operator=(const ReadWriteBase&) = delete;
    virtual ~ReadWriteBase() {}

protected:
    IO::IStream* mpStream = nullptr;  // one reference held
    GINSTANCE* mpInstance = nullptr;  // of the active module
    bool mbActive = false;            // a read or write is in progress
    void* mpModule = nullptr;         // Importer* or Exporter*
};

// Decodes images from a stream. Belongs to one thread.
class Reader : public ReadWriteBase {
public:
    Reader();
    ~Reader() override;

    // Ends an active read, then keeps the stream when it can be read (one reference) and releases the one held
    // before. True when a readable stream is now held.
    virtual bool SetInput(IO::IStream* stream);
    // Begins a read with the module of that id, or with a detection mode. frameCount (may be null) receives
    // the module's frame count.
    virtual bool BeginRead(uint32_t moduleIdOrMode, int* frameCount);
    // Begins a read with the module registered for the extension ("png" or ".png").
    virtual bool BeginRead(const char16_t* extension, int* frameCount);
    // A new description of the frame, or null. Free it with FreeGInfo.
    virtual Info* GetFrameInfo(int frame);
    // Decodes the frame into the buffer as info->bitsPerPixel asks; rows are pitch bytes apart.
    virtual bool GetFramePixels(Info* info, void* pixels, int pitch);
    virtual void FreeGInfo(Info* info);
    // Closes the module's read. Returns false, also after a successful read.
    virtual bool EndRead();

    uint32_t GetModuleId() const;

private:
    bool Begin(Importer* importer, int* frameCount);
};

class Writer : public ReadWriteBase {
public:
    Writer();
    ~Writer() override;

    virtual bool SetOutput(IO::IStream* stream);
    virtual bool BeginWrite(uint32_t moduleIdOrMode, uint32_t value);
    virtual bool BeginWrite(const char16_t* extension, uint32_t value);
    virtual bool PutFramePixels(const Info* info, const void* pixels, int pitch);
    virtual bool EndWrite();

    uint32_t GetModuleId() const;

private:
    bool Begin(Exporter* exporter, uint32_t value);
};

}  // namespace Rastle
}  // namespace Qel
