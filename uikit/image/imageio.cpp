#include "uikit/image/imageio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "io/files/File.h"
#include "io/image/PngRgba.h"
#include "io/streams/FileStream.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace {

// width x height x components in bytes, or 0 when a side is not positive, above the cap, or the components are
// not 1 to 4.
size_t pictureBytes(int32_t width, int32_t height, int32_t components) {
    if (width <= 0 || height <= 0 || width > UImageIO::kMaxSide || height > UImageIO::kMaxSide) return 0;
    if (components < 1 || components > 4) return 0;
    return size_t(width) * size_t(height) * size_t(components);
}

// Whether every chunk of a PNG file lies inside it, up to its IEND chunk. A length beyond the bytes left marks a
// file that is cut short or damaged; it is refused before the decoder sizes a buffer by that length.
bool chunksFit(const uint8_t* bytes, size_t size) {
    size_t at = 8;  // after the signature
    while (size >= 12 && at <= size - 12) {
        const uint32_t length = Qel::IO::LoadU32BE(bytes + at);
        if (length > size - 12 - at) return false;
        if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) return true;
        at += 12 + size_t(length);
    }
    return false;
}

// The whole PNG file of the stream, refused (with a log line) when it is empty, far too large, short or has a
// chunk that runs past its end.
bool readPngFile(Qel::IO::IStream* stream, const std::string& comment, std::vector<uint8_t>& bytes) {
    if (!stream) return false;
    const uint64_t size = stream->GetSize();
    // A PNG of the largest accepted picture compresses far below this; anything bigger is refused unread.
    if (size == 0 || size > (uint64_t(1) << 31)) {
        Qel::Log::Error("image: %s: %s", comment.c_str(), size ? "file too large" : "empty file");
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    stream->SetPosition(0);
    if (stream->Read(bytes.data(), bytes.size()) != bytes.size()) {
        Qel::Log::Error("image: %s: short read", comment.c_str());
        return false;
    }
    if (!chunksFit(bytes.data(), bytes.size())) {
        Qel::Log::Error("image: %s: PNG chunks run past the end of the file", comment.c_str());
        return false;
    }
    return true;
}

// The whole PNG file at the path, read with one open, one status and as few reads as it takes: a picture's
// load is mostly system calls when it is small. A missing file fails quietly (the callers looked for it), a
// folder or a file that is not a PNG with a log line.
bool readPngPath(const char* path, const std::string& comment, std::vector<uint8_t>& bytes) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status;
    bool ok = ::fstat(fd, &status) == 0;
    if (ok && (!S_ISREG(status.st_mode) || status.st_size <= 0 || uint64_t(status.st_size) > (uint64_t(1) << 31))) {
        Qel::Log::Error("image: %s: %s", comment.c_str(),
                        !S_ISREG(status.st_mode) ? "not a file"
                        : status.st_size         ? "file too large"
                                                 : "empty file");
        ok = false;
    }
    if (ok) {
        bytes.resize(size_t(status.st_size));
        size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + at, bytes.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            at += size_t(n);
        }
        if (at != bytes.size()) {
            Qel::Log::Error("image: %s: short read", comment.c_str());
            ok = false;
        }
    }
    ::close(fd);
    if (ok && !chunksFit(bytes.data(), bytes.size())) {
        Qel::Log::Error("image: %s: PNG chunks run past the end of the file", comment.c_str());
        ok = false;
    }
    return ok;
}

// The rows decoded, the decoder's complaints naming the file.
bool readScoped(Qel::Rastle::PngRgbaReader& reader, uint8_t* top, ptrdiff_t step, const std::string& comment) {
    Qel::Log::FileScope scope(comment.c_str());
    return reader.Read(top, step);
}

// The header read, and the picture's size when the buffers can hold it.
bool openPng(Qel::Rastle::PngRgbaReader& reader, const std::string& comment, int32_t& width, int32_t& height) {
    bool opened;
    {
        // The decoder's own complaint names the file too.
        Qel::Log::FileScope scope(comment.c_str());
        opened = reader.Open();
    }
    if (!opened) {
        Qel::Log::Error("image: %s: not a PNG file that can be decoded", comment.c_str());
        return false;
    }
    const uint32_t w = reader.Width(), h = reader.Height();
    if (!pictureBytes(int32_t(std::min<uint32_t>(w, INT32_MAX)), int32_t(std::min<uint32_t>(h, INT32_MAX)), 4)) {
        Qel::Log::Error("image: %s: picture of %u x %u refused", comment.c_str(), w, h);
        return false;
    }
    width = int32_t(w);
    height = int32_t(h);
    return true;
}

// The smallest power of two not below n, for 1 <= n <= kMaxSide.
int32_t powerOfTwo(int32_t n) {
    int32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// Holds one reference to a stream and drops it at scope end.
struct StreamRef {
    Qel::IO::IStream* stream;
    explicit StreamRef(Qel::IO::IStream* s) : stream(s) { stream->AddRef(); }
    ~StreamRef() { stream->Release(); }
};

}  // namespace

std::map<std::string, UImageIO::LoadFunc>& UImageIO::m_loadFuncs() {
    static std::map<std::string, LoadFunc> table;
    return table;
}

std::map<std::string, UImageIO::SaveFunc>& UImageIO::m_saveFuncs() {
    static std::map<std::string, SaveFunc> table;
    return table;
}

UImageIO::UImageIO(const char* path) {
    load(path);
}

UImageIO::UImageIO(Qel::IO::IStream* stream, const char* extension) {
    load(stream, extension);
}

UImageIO::UImageIO(const unsigned char* pixels, int32_t width, int32_t height, int32_t components) {
    const size_t bytes = pictureBytes(width, height, components);
    if (!bytes || !pixels) return;
    m_pixels = new unsigned char[bytes];
    std::memcpy(m_pixels, pixels, bytes);
    m_size.setSize(width, height);
    m_storage = m_size;
    m_components = components;
}

UImageIO::UImageIO(int32_t width, int32_t height, int32_t components) {
    const size_t bytes = pictureBytes(width, height, components);
    if (!bytes) return;
    m_pixels = new unsigned char[bytes];
    m_size.setSize(width, height);
    m_storage = m_size;
    m_components = components;
}

UImageIO::~UImageIO() {
    delete[] m_pixels;
}

bool UImageIO::load(const char* path) {
    m_comment = path ? path : "";
    if (!path || !Qel::IO::File::Exists(path)) return false;
    auto* file = new Qel::IO::FileStream(path);
    StreamRef hold(file);
    if (!file->Open(Qel::IO::kAccessRead, Qel::IO::kOpenExisting)) return false;
    const bool loaded = load(file, getFileExtension(path).c_str());
    file->Close();
    return loaded;
}

bool UImageIO::load(Qel::IO::IStream* stream, const char* extension) {
    if (!stream) return false;
    auto found = m_loadFuncs().find(extension ? extension : "");
    if (found == m_loadFuncs().end() || !found->second) return false;
    int32_t width = 0, height = 0, components = 0;
    unsigned char* pixels = found->second(this, stream, m_comment, width, height, components);
    if (!pixels) return false;
    delete[] m_pixels;
    m_pixels = pixels;
    m_size.setSize(width, height);
    m_storage = m_size;
    m_components = components;
    return true;
}

bool UImageIO::loadPowerOfTwo(const char* path) {
    m_comment = path ? path : "";
    // No existence check of its own: opening a missing file fails as quietly.
    if (!path || !*path) return false;
    auto found = m_loadFuncs().find(getFileExtension(path));
    if (found == m_loadFuncs().end() || !found->second) return false;
    int32_t width = 0, height = 0, components = 4;
    std::unique_ptr<unsigned char[]> storage;
    if (found->second == &PNGLoader) {
        std::vector<uint8_t> bytes;
        if (!readPngPath(path, m_comment, bytes)) return false;
        Qel::Rastle::PngRgbaReader reader(bytes.data(), bytes.size());
        if (!openPng(reader, m_comment, width, height)) return false;
        const size_t rowBytes = size_t(width) * 4;
        const size_t pitch = size_t(powerOfTwo(width)) * 4;
        const size_t rows = size_t(powerOfTwo(height));
        const size_t topRows = rows - size_t(height);
        // Only the padding is cleared: the decoder writes every byte of the picture's rows.
        storage.reset(new unsigned char[pitch * rows]);
        std::memset(storage.get(), 0, topRows * pitch);
        if (pitch > rowBytes)
            for (size_t row = topRows; row < rows; ++row)
                std::memset(storage.get() + row * pitch + rowBytes, 0, pitch - rowBytes);
        if (!readScoped(reader, storage.get() + (rows - 1) * pitch, -ptrdiff_t(pitch), m_comment)) {
            Qel::Log::Error("image: %s: image data refused", m_comment.c_str());
            return false;
        }
    } else {
        UImageIO plain;
        if (!plain.load(path)) return false;
        width = plain.getWidth();
        height = plain.getHeight();
        components = plain.getImageComponents();
        const size_t rowBytes = size_t(width) * size_t(components);
        const size_t pitch = size_t(powerOfTwo(width)) * size_t(components);
        const size_t rows = size_t(powerOfTwo(height));
        const size_t topRows = rows - size_t(height);
        storage.reset(new unsigned char[pitch * rows]());
        for (size_t row = 0; row < size_t(height); ++row)
            std::memcpy(storage.get() + (topRows + row) * pitch, plain.getPixels() + row * rowBytes, rowBytes);
    }
    delete[] m_pixels;
    m_pixels = storage.release();
    m_size.setSize(width, height);
    m_storage.setSize(powerOfTwo(width), powerOfTwo(height));
    m_components = components;
    return true;
}

bool UImageIO::save(const char* path) {
    // Without a saver for the extension no file is made, not even an empty one.
    auto found = m_saveFuncs().find(getFileExtension(path));
    if (found == m_saveFuncs().end() || !found->second) return false;
    FILE* file = path ? std::fopen(path, "wb") : nullptr;
    if (!file) return false;
    const bool saved = save(file, getFileExtension(path).c_str());
    return std::fclose(file) == 0 && saved;
}

bool UImageIO::save(FILE* file, const char* extension) {
    auto found = m_saveFuncs().find(extension ? extension : "");
    return found != m_saveFuncs().end() && found->second && found->second(this, file);
}

UImageIO::LoadFunc UImageIO::registerLoader(LoadFunc loader, const char* extension) {
    const std::string key = extension ? extension : "";
    auto found = m_loadFuncs().find(key);
    LoadFunc previous = found != m_loadFuncs().end() ? found->second : nullptr;
    if (loader) m_loadFuncs()[key] = loader;
    return previous;
}

void UImageIO::unregisterLoader(LoadFunc loader, const char* extension) {
    auto found = m_loadFuncs().find(extension ? extension : "");
    if (found != m_loadFuncs().end() && found->second == loader) m_loadFuncs().erase(found);
}

UImageIO::SaveFunc UImageIO::registerSaver(SaveFunc saver, const char* extension) {
    const std::string key = extension ? extension : "";
    auto found = m_saveFuncs().find(key);
    SaveFunc previous = found != m_saveFuncs().end() ? found->second : nullptr;
    if (saver) m_saveFuncs()[key] = saver;
    return previous;
}

void UImageIO::unregisterSaver(SaveFunc saver, const char* extension) {
    auto found = m_saveFuncs().find(extension ? extension : "");
    if (found != m_saveFuncs().end() && found->second == saver) m_saveFuncs().erase(found);
}

std::vector<std::string> UImageIO::getAvailableLoadingExtensions() {
    std::vector<std::string> extensions;
    for (const auto& entry : m_loadFuncs()) extensions.push_back(entry.first);
    return extensions;
}

std::vector<std::string> UImageIO::getAvailableSavingExtensions() {
    std::vector<std::string> extensions;
    for (const auto& entry : m_saveFuncs()) extensions.push_back(entry.first);
    return extensions;
}

void UImageIO::init() {
    registerLoader(&PNGLoader, ".png");
    registerLoader(&PNGLoader, ".PNG");
}

std::string getFileExtension(const char* path) {
    const char* dot = path ? std::strrchr(path, '.') : nullptr;
    return dot ? std::string(dot) : std::string();
}

unsigned char* PNGLoader(UImageIO*, Qel::IO::IStream* stream, std::string& comment, int32_t& width, int32_t& height,
                         int32_t& components) {
    std::vector<uint8_t> bytes;
    if (!readPngFile(stream, comment, bytes)) return nullptr;
    Qel::Rastle::PngRgbaReader reader(bytes.data(), bytes.size());
    int32_t w = 0, h = 0;
    if (!openPng(reader, comment, w, h)) return nullptr;
    const size_t pitch = size_t(w) * 4;
    std::unique_ptr<unsigned char[]> result(new unsigned char[pitch * size_t(h)]);
    // The top row goes last: the rows come bottom row first.
    if (!readScoped(reader, result.get() + (size_t(h) - 1) * pitch, -ptrdiff_t(pitch), comment)) {
        Qel::Log::Error("image: %s: image data refused", comment.c_str());
        return nullptr;
    }
    width = w;
    height = h;
    components = 4;
    return result.release();
}
