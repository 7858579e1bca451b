/*
 * Gives the format modules and the JPEG support C-style functions for memory and streams. Stream
 * calls go to the GSTREAM and their results come back as plain integers; memory comes from the
 * aligned global operator and returns through the matching release. The JPEG memory functions call
 * through replaceable process-wide pointers, which start out as the C library's malloc and free.
 */
#include "io/image/RastleServices.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/allocator/SharedAllocator.h"

namespace Qel {
namespace Rastle {

namespace {

JpegMallocFunction gpMalloc = std::malloc;
JpegFreeFunction gpFree = std::free;
JpegIoFunction gpRead = fread_qel;
JpegIoFunction gpWrite = fwrite_qel;

void* AllocateAligned(size_t size, const char* name) {
    return ::operator new[](size, 16, 0, name, 0, 0, nullptr, 0);
}

void BackingStoreRead(void*, JpegBackingStore*, void* buffer, long, long count) {
    if (buffer && count > 0) std::memset(buffer, 0, static_cast<size_t>(count));
}
// Memory is never limited, so nothing is ever kept in a backing store to write or close.
void BackingStoreWrite(void*, JpegBackingStore*, void*, long, long) {}
void BackingStoreClose(void*, JpegBackingStore*) {}

}  // namespace

// Nothing here clears the block, so a caller that needs zeros must fill it. Release it with gfree,
// not with free or delete.
void* galloc(size_t size) {
    return AllocateAligned(size, "QelRastle/galloc");
}

int gfree(void* block) {
    // The blocks come from the root heap through the global aligned operator; this is its delete.
    if (block) Allocator::FreeRootOrSystem(block);
    return 1;
}

void* PngJpegMalloc(size_t size) {
    return AllocateAligned(size, "QelRastle/PNGJpegMalloc");
}

void PngJpegFree(void* block) {
    if (block) Allocator::FreeRootOrSystem(block);
}

// Streams are handed in by the caller, never opened by name here.
GSTREAM* gopen(const char*) {
    return nullptr;
}
GSTREAM* gwopen(const char*) {
    return nullptr;
}

int gclose(GSTREAM* stream) {
    return stream->Close() ? 1 : 0;
}

// A short count is passed on as it is; only the stream's error value becomes -1. A negative count
// gives 0 without touching the stream.
int32_t gread(GSTREAM* stream, void* buffer, int32_t count) {
    if (count < 0) return 0;
    const IO::size_type n = stream->Read(buffer, static_cast<IO::size_type>(count));
    return n == IO::kSizeError ? -1 : static_cast<int32_t>(n);
}

// The result is all or nothing: the full count on success, 0 on failure, never a partial count.
int32_t gwrite(GSTREAM* stream, const void* buffer, int32_t count) {
    if (count < 0) return 0;
    return stream->Write(buffer, static_cast<IO::size_type>(count)) ? count : 0;
}

int gseek(GSTREAM* stream, int64_t position) {
    const auto low = static_cast<IO::off_type>(static_cast<uint32_t>(position));
    return stream->SetPosition(low, IO::kPositionBegin) ? 1 : 0;
}

uint64_t glen(GSTREAM* stream) {
    return static_cast<uint64_t>(stream->GetSize());
}

int64_t gtell(GSTREAM* stream) {
    return static_cast<int64_t>(stream->GetPosition(IO::kPositionBegin));
}

// The element size is 1, so the result counts bytes: with 10 left in the file and 64 asked for, it
// is 10.
long fread_qel(void* file, void* buffer, long count) {
    if (count < 0) return 0;
    return static_cast<long>(std::fread(buffer, 1, static_cast<size_t>(count), static_cast<FILE*>(file)));
}

long fwrite_qel(void* file, void* buffer, long count) {
    if (count < 0) return 0;
    return static_cast<long>(std::fwrite(buffer, 1, static_cast<size_t>(count), static_cast<FILE*>(file)));
}

long JpegRead(void* stream, void* buffer, long count) {
    // Where long has 64 bits, an oversized request is cut to a short read, which the caller sees
    // from the count. JpegWrite instead refuses one and returns 0 with nothing written.
    if (count > INT32_MAX) count = INT32_MAX;
    return gread(static_cast<GSTREAM*>(stream), buffer, static_cast<int32_t>(count));
}

long JpegWrite(void* stream, void* buffer, long count) {
    if (count > INT32_MAX) return 0;
    return gwrite(static_cast<GSTREAM*>(stream), buffer, static_cast<int32_t>(count));
}

// Do not change the pair while blocks from the former one are in use: the jpeg_free functions
// release through whatever gpFree holds at that moment. Neither pointer may be null, as both are
// called unchecked.
void jpeg_set_malloc_functions(JpegMallocFunction allocate, JpegFreeFunction release) {
    gpMalloc = allocate;
    gpFree = release;
}

void jpeg_get_malloc_functions(JpegMallocFunction* allocate, JpegFreeFunction* release) {
    if (allocate) *allocate = gpMalloc;
    if (release) *release = gpFree;
}

void jpeg_set_io_functions(JpegIoFunction read, JpegIoFunction write) {
    gpRead = read;
    gpWrite = write;
}

void jpeg_get_io_functions(JpegIoFunction* read, JpegIoFunction* write) {
    if (read) *read = gpRead;
    if (write) *write = gpWrite;
}

void* jpeg_get_small(void*, size_t size) {
    return gpMalloc(size);
}
void jpeg_free_small(void*, void* block, size_t) {
    gpFree(block);
}
void* jpeg_get_large(void*, size_t size) {
    return gpMalloc(size);
}
void jpeg_free_large(void*, void* block, size_t) {
    gpFree(block);
}

// Granting the most that libjpeg asks for makes it keep its arrays whole in memory, so it has no
// need of a backing store.
long jpeg_mem_available(void*, long, long maxNeeded, long) {
    return maxNeeded;
}

void jpeg_open_backing_store(void*, JpegBackingStore* store, long) {
    store->read = BackingStoreRead;
    store->write = BackingStoreWrite;
    store->close = BackingStoreClose;
}

// The JPEG support keeps no memory pool of its own to set up or tear down.
long jpeg_mem_init(void*) {
    // libjpeg takes this as its default memory limit; jpeg_mem_available does not consult that
    // limit, so 0 restricts nothing.
    return 0;
}
void jpeg_mem_term(void*) {}

}  // namespace Rastle
}  // namespace Qel
