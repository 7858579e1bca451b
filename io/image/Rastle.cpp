/*
 * Keeps one linked list of format modules for reading and one for writing, and drives a chosen
 * module through one read or write on a stream. The caller sets the stream first; beginning then
 * picks a module by id, extension or content score and calls its open function, which yields the
 * instance handed to later calls. Module and instance stay set until the read or write ends, and
 * the same object cannot begin another before that. The lists and the JPEG hooks are shared by the
 * whole process, without a lock.
 */
#include "io/image/Rastle.h"

#include <cstring>

#include "io/image/RastleServices.h"
#include "io/streams/FileStream.h"
#include "runtime/stdc/EncodingConvert.h"
#include "runtime/stdc/String.h"

namespace Qel {
namespace Rastle {

// Both heads are constant-initialised, so they are already null when static records elsewhere
// register themselves during startup.
Importer* Importer::mpImports = nullptr;
Exporter* Exporter::mpExports = nullptr;

namespace {

constexpr size_t kExtensionCapacity = 8;
constexpr size_t kPathCapacity = 1024;
constexpr uint32_t kTextCapacity = 3072;

// The hook pointers are global, so each new Reader or Writer sets them again for everyone and
// replaces what was installed before. The default I/O functions take the handle as a C FILE; these
// take it as a GSTREAM.
void InstallJpegHooks() {
    jpeg_set_malloc_functions(PngJpegMalloc, PngJpegFree);
    jpeg_set_io_functions(JpegRead, JpegWrite);
}

// The 8-bit form of an extension given as UTF-16, one leading '.' skipped; false when it does not fit.
bool ExtensionText(const char16_t* extension, char* text) {
    if (!extension) return false;
    if (*extension == u'.') ++extension;
    // Strlcpy reports the length the whole text needs, so 3072 or more means that the text was
    // cut. A negative result is refused as well.
    const int32_t needed = StdC::Strlcpy(text, extension, kTextCapacity);
    return needed >= 0 && static_cast<uint32_t>(needed) < kTextCapacity;
}

// Does a slot of the description match the extension? skipDot: compare without a stored leading '.'.
bool SlotMatches(const char (&slot)[8], const char* extension, bool skipDot) {
    char stored[sizeof slot + 1];
    std::memcpy(stored, slot, sizeof slot);
    stored[sizeof slot] = 0;  // a full slot has no terminator of its own
    const char* text = stored;
    if (skipDot && *text == '.') ++text;
    // An empty slot is unused, not an extension: "" or "." must not pick the first module with a free slot.
    return *text != 0 && StdC::Stricmp(extension, text) == 0;
}

// Asks the module for a fresh description and compares its slots in order. The loop leaves by
// break, not by return, so that the description, which belongs to this function, is freed on a
// match too.
template <typename Module>
bool Describes(Module* module, const char* extension, bool skipDot) {
    GABOUT* about = module->about ? module->about() : nullptr;
    if (!about) return false;
    bool match = false;
    for (const auto& slot : about->extensions) {
        if (SlotMatches(slot, extension, skipDot)) {
            match = true;
            break;
        }
    }
    gfree(about);
    return match;
}

// The modes are the character codes '3' to '5', that is 51 to 53, so they stay apart from a small
// id such as 4 for PNG. A module registered under one of those three values could not be chosen by
// id.
bool IsDetectionMode(uint32_t value) {
    return value == kDetectByContent || value == kDetectByExtension || value == kDetectByExtensionThenContent;
}

}  // namespace

// The record itself is the list node, so it must outlive the searches. Adding the record that is
// already the head would make it its own successor, and a search without a match would never end.
Importer* AddImportFormat(Importer* importer) {
    importer->next = Importer::mpImports;
    Importer::mpImports = importer;
    return importer;
}

Exporter* AddExportFormat(Exporter* exporter) {
    exporter->next = Exporter::mpExports;
    Exporter::mpExports = exporter;
    return exporter;
}

// The newest module is asked first, so of two that list the same extension the one added last is
// taken.
Importer* FindImporterByExtension(const char* extension) {
    if (!extension) return nullptr;
    for (Importer* importer = Importer::mpImports; importer; importer = importer->next)
        if (Describes(importer, extension, true)) return importer;
    return nullptr;
}

Exporter* FindExporterByExtension(const char* extension) {
    if (!extension) return nullptr;
    for (Exporter* exporter = Exporter::mpExports; exporter; exporter = exporter->next)
        if (Describes(exporter, extension, false)) return exporter;
    return nullptr;
}

// The output is emptied first, so each later failure leaves "". For "art/tree.old.png" the last
// dot counts and the result is "png"; for "tree." nothing follows the dot and the result is false.
bool GetStreamPathExtension(IO::IStream* stream, char* extension, size_t capacity) {
    if (!extension || capacity == 0) return false;
    extension[0] = 0;
    if (!stream || stream->GetType() != IO::FileStream::kTypeFileStream) return false;
    // Wrappers pass on their inner stream's type (an asset stream in file mode does), so the type alone does
    // not make the object a file stream.
    auto* file = dynamic_cast<IO::FileStream*>(stream);
    if (!file) return false;
    char path[kPathCapacity];
    path[0] = 0;
    const size_t length = file->GetPath(path, sizeof path);
    // A length that reaches the buffer size means the path did not fit, and its end is where the
    // extension would be.
    if (length == 0 || length >= sizeof path) return false;
    const char* dot = StdC::Strrchr(path, '.');
    if (!dot) return false;
    StdC::Strlcpy(extension, dot + 1, static_cast<uint32_t>(capacity));
    return extension[0] != 0;
}

// ---------------------------------------------------------------------------------------------------------

Reader::Reader() {
    InstallJpegHooks();
}

Reader::~Reader() {
    if (mpStream) SetInput(nullptr);
}

// The order matters. The read ends first, because the module may still use the old stream while it
// closes. The new stream gets its reference before the old one is released, so passing the stream
// already held cannot destroy it in between.
bool Reader::SetInput(IO::IStream* stream) {
    if (mbActive) EndRead();
    IO::IStream* previous = mpStream;
    mpStream = nullptr;
    if (stream && (stream->GetAccessFlags() & IO::kAccessRead)) {
        stream->AddRef();
        mpStream = stream;
    }
    if (previous) previous->Release();
    return mpStream != nullptr;
}

bool Reader::BeginRead(uint32_t moduleIdOrMode, int* frameCount) {
    if (mbActive || !mpStream) return false;
    Importer* chosen = nullptr;
    // In the mixed mode, scores are asked for only when the extension finds no module. If a module
    // found by extension then fails to open, the call fails; content is not tried afterwards.
    if (IsDetectionMode(moduleIdOrMode)) {
        if (moduleIdOrMode != kDetectByContent) {
            char extension[kExtensionCapacity];
            if (GetStreamPathExtension(mpStream, extension, sizeof extension))
                chosen = FindImporterByExtension(extension);
        }
        if (!chosen && moduleIdOrMode != kDetectByExtension) {
            // The highest score wins; a tie keeps the earlier (more recently added) module, 0 never selects.
            int best = 0;
            // The stream is not rewound between modules, so each one must position it before
            // reading. Scores of 50, 100 and 100 in list order choose the second module.
            for (Importer* importer = Importer::mpImports; importer; importer = importer->next) {
                const int score = importer->is ? importer->is(mpStream) : 0;
                if (score > best) {
                    best = score;
                    chosen = importer;
                }
            }
        }
    } else {
        // Every module of the id in turn: the last match (the earliest added) wins.
        for (Importer* importer = Importer::mpImports; importer; importer = importer->next)
            if (importer->moduleId == moduleIdOrMode) chosen = importer;
    }
    return Begin(chosen, frameCount);
}

bool Reader::BeginRead(const char16_t* extension, int* frameCount) {
    if (mbActive || !mpStream) return false;
    char text[kTextCapacity];
    if (!ExtensionText(extension, text)) return false;
    return Begin(FindImporterByExtension(text), frameCount);
}

// Accepts the null of a search that found nothing, so callers pass the result on unchecked. When
// open returns 0, mpModule is cleared again, so GetModuleId gives 0 and another BeginRead may be
// tried.
bool Reader::Begin(Importer* importer, int* frameCount) {
    if (!importer || !importer->open) return false;
    mpModule = importer;
    GINSTANCE* instance = nullptr;
    const int frames = importer->open(&instance, mpStream, nullptr, true);
    if (frames == 0) {
        mpModule = nullptr;
        return false;
    }
    mpInstance = instance;
    mbActive = true;
    if (frameCount) *frameCount = frames;
    return true;
}

Info* Reader::GetFrameInfo(int frame) {
    auto* importer = static_cast<Importer*>(mpModule);
    if (!importer || !importer->info) return nullptr;
    return importer->info(mpInstance, frame);
}

bool Reader::GetFramePixels(Info* info, void* pixels, int pitch) {
    auto* importer = static_cast<Importer*>(mpModule);
    if (!mbActive || !importer || !importer->read) return false;
    return importer->read(mpInstance, info, pixels, pitch) != 0;
}

void Reader::FreeGInfo(Info* info) {
    gfree(info);
}

// The stream stays held, so a new BeginRead can follow without another SetInput.
bool Reader::EndRead() {
    if (!mbActive) return false;
    auto* importer = static_cast<Importer*>(mpModule);
    if (importer && mpInstance && importer->close) importer->close(mpInstance);
    mpInstance = nullptr;
    mpModule = nullptr;
    mbActive = false;
    return false;
}

uint32_t Reader::GetModuleId() const {
    auto* importer = static_cast<Importer*>(mpModule);
    return importer ? importer->moduleId : 0;
}

// ---------------------------------------------------------------------------------------------------------

Writer::Writer() {
    InstallJpegHooks();
}

Writer::~Writer() {
    if (mpStream) SetOutput(nullptr);
}

// Ending an active write here drops the result of wclose, as the destructor does too; call
// EndWrite first to learn whether the write was completed.
bool Writer::SetOutput(IO::IStream* stream) {
    if (mbActive) EndWrite();
    IO::IStream* previous = mpStream;
    mpStream = nullptr;
    if (stream && (stream->GetAccessFlags() & IO::kAccessWrite)) {
        stream->AddRef();
        mpStream = stream;
    }
    if (previous) previous->Release();
    return mpStream != nullptr;
}

bool Writer::BeginWrite(uint32_t moduleIdOrMode, uint32_t value) {
    if (mbActive || !mpStream) return false;
    Exporter* chosen = nullptr;
    if (IsDetectionMode(moduleIdOrMode)) {
        // Writing has no content to detect: only the extension can choose.
        if (moduleIdOrMode != kDetectByContent) {
            char extension[kExtensionCapacity];
            if (GetStreamPathExtension(mpStream, extension, sizeof extension))
                chosen = FindExporterByExtension(extension);
        }
    } else {
        for (Exporter* exporter = Exporter::mpExports; exporter; exporter = exporter->next)
            if (exporter->moduleId == moduleIdOrMode) chosen = exporter;
    }
    return Begin(chosen, value);
}

bool Writer::BeginWrite(const char16_t* extension, uint32_t value) {
    if (mbActive || !mpStream) return false;
    char text[kTextCapacity];
    if (!ExtensionText(extension, text)) return false;
    return Begin(FindExporterByExtension(text), value);
}

bool Writer::Begin(Exporter* exporter, uint32_t value) {
    if (!exporter || !exporter->wopen) return false;
    mpModule = exporter;
    GINSTANCE* instance = nullptr;
    mbActive = exporter->wopen(&instance, mpStream, nullptr, static_cast<int>(value)) != 0;
    if (!mbActive) {
        mpModule = nullptr;
        return false;
    }
    mpInstance = instance;
    return true;
}

bool Writer::PutFramePixels(const Info* info, const void* pixels, int pitch) {
    auto* exporter = static_cast<Exporter*>(mpModule);
    if (!mbActive || !exporter || !exporter->write) return false;
    return exporter->write(mpInstance, info, pixels, pitch) != 0;
}

bool Writer::EndWrite() {
    if (!mbActive) return false;
    auto* exporter = static_cast<Exporter*>(mpModule);
    // True needs an instance, a wclose function and a non-zero result from it; a module without
    // wclose gives false.
    const bool result = exporter && mpInstance && exporter->wclose && exporter->wclose(mpInstance) != 0;
    mpInstance = nullptr;
    mpModule = nullptr;
    mbActive = false;
    return result;
}

uint32_t Writer::GetModuleId() const {
    auto* exporter = static_cast<Exporter*>(mpModule);
    return exporter ? exporter->moduleId : 0;
}

}  // namespace Rastle
}  // namespace Qel
