/*
 * Serves the package's memory and records beside each heap object which allocator it came from.
 * All forms of operator new meet in DoAllocate, which stores the allocator in a header before the
 * object, and all forms of operator delete meet in DoFree, which reads it back. Character arrays
 * and trace sites carry no such record, so their callers must name the right allocator when
 * freeing.
 */
#include "runtime/trace/ZoneObject.h"

#include <cstring>

#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/trace/Trace.h"

namespace Qel::Trace {

ICoreAllocator* gpCoreAllocator = nullptr;

ICoreAllocator* GetAllocator() {
    // A null passed to SetAllocator therefore means that the next call goes back to the default.
    if (!gpCoreAllocator) gpCoreAllocator = ICoreAllocator::GetDefaultAllocator();
    return gpCoreAllocator;
}

void SetAllocator(ICoreAllocator* pAllocator) {
    gpCoreAllocator = pAllocator;
}

void* ZoneObject::DoAllocate(size_t size, ICoreAllocator* pAllocator, const char* pName, int flags) {
    if (!pAllocator) pAllocator = GetAllocator();
    // The size check keeps the sum below from wrapping to a small block. With 8-byte pointers the
    // header is 16 bytes, so a 40-byte object asks for 56.
    if (!pAllocator || size > SIZE_MAX - kHeaderSize) return nullptr;
    char* pBlock = static_cast<char*>(pAllocator->Alloc(size + kHeaderSize, pName, static_cast<unsigned>(flags)));
    if (!pBlock) return nullptr;
    std::memcpy(pBlock, &pAllocator, sizeof(pAllocator));
    return pBlock + kHeaderSize;
}

void ZoneObject::DoFree(void* p) {
    if (!p) return;
    char* pBlock = static_cast<char*>(p) - kHeaderSize;
    ICoreAllocator* pAllocator;
    std::memcpy(&pAllocator, pBlock, sizeof(pAllocator));
    pAllocator->Free(pBlock, 0);
}

// The address must be the one operator new returned; a pointer to a base placed further inside the
// object would read the wrong bytes as the header.
ICoreAllocator* ZoneObject::GetAllocatorOf(const void* p) {
    ICoreAllocator* pAllocator;
    std::memcpy(&pAllocator, static_cast<const char*>(p) - kHeaderSize, sizeof(pAllocator));
    return pAllocator;
}

void* ZoneObject::operator new(size_t size) noexcept {
    return DoAllocate(size, nullptr, "QelTrace/ZoneObject", 0);
}
void* ZoneObject::operator new(size_t size, ICoreAllocator* pAllocator) noexcept {
    return DoAllocate(size, pAllocator, "QelTrace/ZoneObject", 0);
}
void* ZoneObject::operator new(size_t size, ICoreAllocator* pAllocator, const char* pName) noexcept {
    return DoAllocate(size, pAllocator, pName, 0);
}
void* ZoneObject::operator new(size_t size, const char* pName, int flags, unsigned, const char*, int) noexcept {
    return DoAllocate(size, nullptr, pName, flags);
}
void ZoneObject::operator delete(void* p) {
    DoFree(p);
}
// The forms with extra arguments run only when a constructor throws after the matching operator
// new.
void ZoneObject::operator delete(void* p, ICoreAllocator*) {
    DoFree(p);
}
void ZoneObject::operator delete(void* p, ICoreAllocator*, const char*) {
    DoFree(p);
}
void ZoneObject::operator delete(void* p, const char*, int, unsigned, const char*, int) {
    DoFree(p);
}

char* create_array(ICoreAllocator* pAllocator, uint32_t count, const char* pName) {
    // No fallback to the package allocator here. A count of 10 takes 14 bytes, and the caller gets
    // the address 4 bytes in.
    if (!pAllocator || count > UINT32_MAX - 4) return nullptr;
    char* pBlock = static_cast<char*>(pAllocator->Alloc(size_t(count) + 4, pName, 0));
    if (!pBlock) return nullptr;
    std::memcpy(pBlock, &count, 4);
    return pBlock + 4;
}

void delete_array(char* p, ICoreAllocator* pAllocator) {
    if (p) pAllocator->Free(p - 4, 0);
}

void delete_object(TraceHelper* p, ICoreAllocator* pAllocator) {
    if (!p) return;
    // The destructor takes the site out of the table, so this must come before the memory goes.
    p->~TraceHelper();
    pAllocator->Free(p, 0);
}

}  // namespace Qel::Trace
