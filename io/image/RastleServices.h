// The image library's C-level services shared by the front end and every module: memory, the stream functions
// over Qel::IO::IStream, and the memory and input/output hooks that a JPEG decoder's memory manager would call.
// No JPEG decoder is part of this system; only the setters run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/image/Rastle.h"

namespace Qel {
namespace Rastle {

// A 16-byte aligned block from the root heap ("QelRastle/galloc"), or null when memory runs out.
void* galloc(size_t size);
// Frees a galloc block; null is allowed. Returns 1.
int gfree(void* block);
void* PngJpegMalloc(size_t size);
void PngJpegFree(void* block);

// Streams are never opened by name here: both return null.
GSTREAM* gopen(const char* name);
GSTREAM* gwopen(const char* name);
int gclose(GSTREAM* stream);
// The bytes read, 0 for a negative count, -1 when the stream fails.
int32_t gread(GSTREAM* stream, void* buffer, int32_t count);
// The count when the stream took every byte, else 0.
int32_t gwrite(GSTREAM* stream, const void* buffer, int32_t count);
// Seeks to the low 32 bits of the position, from the beginning; non-zero on success.
int gseek(GSTREAM* stream, int64_t position);
uint64_t glen(GSTREAM* stream);
int64_t gtell(GSTREAM* stream);

// The JPEG support: allocation and stream functions in use, and the decoder memory manager's system interface.
using JpegMallocFunction = void* (*)(size_t size);
using JpegFreeFunction = void (*)(void* block);
// Reads or writes count bytes through an opaque file handle; returns the count moved (negative on failure).
using JpegIoFunction = long (*)(void* file, void* buffer, long count);

long fread_qel(void* file, void* buffer, long count);  // fread on a FILE*, element size 1
long fwrite_qel(void* file, void* buffer, long count);
long JpegRead(void* stream, void* buffer, long count);  // gread on a GSTREAM*
long JpegWrite(void* stream, void* buffer, long count);

void jpeg_set_malloc_functions(JpegMallocFunction allocate, JpegFreeFunction release);
void jpeg_get_malloc_functions(JpegMallocFunction* allocate, JpegFreeFunction* release);
void jpeg_set_io_functions(JpegIoFunction read, JpegIoFunction write);
void jpeg_get_io_functions(JpegIoFunction* read, JpegIoFunction* write);

struct JpegBackingStore {
    void (*read)(void* decoder, JpegBackingStore* store, void* buffer, long offset, long count);
    void (*write)(void* decoder, JpegBackingStore* store, void* buffer, long offset, long count);
    void (*close)(void* decoder, JpegBackingStore* store);
};

void* jpeg_get_small(void* decoder, size_t size);
void jpeg_free_small(void* decoder, void* block, size_t size);
void* jpeg_get_large(void* decoder, size_t size);
void jpeg_free_large(void* decoder, void* block, size_t size);
// Memory is never limited: the most needed.
long jpeg_mem_available(void* decoder, long minNeeded, long maxNeeded, long alreadyAllocated);
// A store that holds nothing: reads give zeros, writes and close do nothing.
void jpeg_open_backing_store(void* decoder, JpegBackingStore* store, long totalSize);
long jpeg_mem_init(void* decoder);
void jpeg_mem_term(void* decoder);

}  // namespace Rastle
}  // namespace Qel
