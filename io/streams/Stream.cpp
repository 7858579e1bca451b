/*
 * Keeps the I/O package's process-wide state, its allocator and a small stack of file-error
 * handlers, and supplies memory for zone objects. GetAllocator fetches the default core allocator
 * on first use unless SetAllocator has supplied one. The operator new overloads all end in
 * DoInternalAllocate, which stores the allocator's address in front of the object. The operator
 * delete overloads end in DoInternalDeallocate, which reads that address back to return the block.
 */
#include "io/streams/Stream.h"

namespace Qel {
namespace IO {

Allocator::ICoreAllocator* gpCoreAllocator = nullptr;

// The default is fetched lazily and then kept. After SetAllocator(nullptr) the next call here
// fetches the default again.
Allocator::ICoreAllocator* GetAllocator() {
    if (!gpCoreAllocator) gpCoreAllocator = Allocator::ICoreAllocator::GetDefaultAllocator();
    return gpCoreAllocator;
}

void SetAllocator(Allocator::ICoreAllocator* allocator) {
    gpCoreAllocator = allocator;
}

struct ErrorHandlerEntry {
    ErrorHandlingFunction mHandler;
    void* mContext;
};

// Slots 0 to size - 1 are in use, oldest first, and GetFileErrorHandler reports the last of them.
ErrorHandlerEntry gErrorHandlingFunctionArray[8];
int gErrorHandlingFunctionArraySize = 0;

ErrorResponse ErrorHandlingFunctionDefault(const FileErrorInfo&, void*) {
    // No handler of the caller's: no answer to an error (no retry), so the call's own failure stands.
    return kErrorResponseNone;
}

bool PushFileErrorHandler(ErrorHandlingFunction handler, void* context) {
    if (gErrorHandlingFunctionArraySize >= 8) return false;
    gErrorHandlingFunctionArray[gErrorHandlingFunctionArraySize++] = {handler, context};
    return true;
}

// Handler and context must both match. The search starts at the oldest entry, so of two equal
// pairs the older one goes. Later entries move down a slot to keep the push order: removing A from
// A, B, C leaves B, C with C still on top.
bool RemoveFileErrorHandler(ErrorHandlingFunction handler, void* context) {
    for (int i = 0; i < gErrorHandlingFunctionArraySize; ++i) {
        if (gErrorHandlingFunctionArray[i].mHandler == handler && gErrorHandlingFunctionArray[i].mContext == context) {
            for (int j = i + 1; j < gErrorHandlingFunctionArraySize; ++j)
                gErrorHandlingFunctionArray[j - 1] = gErrorHandlingFunctionArray[j];
            --gErrorHandlingFunctionArraySize;
            return true;
        }
    }
    return false;
}

void GetFileErrorHandler(ErrorHandlingFunction& handler, void*& context) {
    if (gErrorHandlingFunctionArraySize == 0) {
        handler = ErrorHandlingFunctionDefault;
        context = nullptr;
    } else {
        handler = gErrorHandlingFunctionArray[gErrorHandlingFunctionArraySize - 1].mHandler;
        context = gErrorHandlingFunctionArray[gErrorHandlingFunctionArraySize - 1].mContext;
    }
}

}  // namespace IO

namespace Allocator {

// The header is one pointer, padded to 16 bytes so that objects keep the alignment operator new gives here.
static constexpr size_t kZoneHeader = 16;

void* QelIOZoneObject::DoInternalAllocate(size_t size, ICoreAllocator* allocator, const char* name, unsigned flags) {
    if (!allocator) allocator = IO::GetAllocator();
    // Without the size check a huge request would wrap when the header is added and yield a tiny
    // block.
    if (!allocator || size > SIZE_MAX - kZoneHeader) return nullptr;
    void* block = allocator->Alloc(size + kZoneHeader, name, flags, 16, kZoneHeader);
    if (!block) return nullptr;
    *static_cast<ICoreAllocator**>(block) = allocator;
    // For a block at 0x1000 the allocator pointer sits at 0x1000 and the object starts at 0x1010.
    return static_cast<char*>(block) + kZoneHeader;
}

// The pointer must come from DoInternalAllocate, because the 16 bytes before it are read as the
// header.
void QelIOZoneObject::DoInternalDeallocate(void* p) {
    if (!p) return;
    void* block = static_cast<char*>(p) - kZoneHeader;
    ICoreAllocator* allocator = *static_cast<ICoreAllocator**>(block);
    allocator->Free(block, 0);
}

// Because this is noexcept, a null result makes the new expression yield null without running the
// constructor, so callers must test the pointer.
void* QelIOZoneObject::operator new(size_t size) noexcept {
    return DoInternalAllocate(size, nullptr, "QelIO/QelIOZoneObject", 0);
}
void* QelIOZoneObject::operator new(size_t size, ICoreAllocator* allocator) noexcept {
    return DoInternalAllocate(size, allocator, "QelIO/QelIOZoneObject", 0);
}
void* QelIOZoneObject::operator new(size_t size, ICoreAllocator* allocator, const char* name) noexcept {
    return DoInternalAllocate(size, allocator, name, 0);
}
void* QelIOZoneObject::operator new(size_t size, const char* name, int flags, unsigned, const char*, int) noexcept {
    return DoInternalAllocate(size, nullptr, name, static_cast<unsigned>(flags));
}
void QelIOZoneObject::operator delete(void* p) {
    DoInternalDeallocate(p);
}
// The language calls a delete with extra parameters when a constructor throws after the matching
// form of new.
void QelIOZoneObject::operator delete(void* p, ICoreAllocator*) {
    DoInternalDeallocate(p);
}
void QelIOZoneObject::operator delete(void* p, ICoreAllocator*, const char*) {
    DoInternalDeallocate(p);
}
void QelIOZoneObject::operator delete(void* p, const char*, int, unsigned, const char*, int) {
    DoInternalDeallocate(p);
}

}  // namespace Allocator
}  // namespace Qel
