/*
 * Creates the engine's shared objects on first use and connects FreeType's memory callbacks to the
 * engine's allocator. A font server built here sits in two globals, the current one and the owned
 * one, and comparing them decides whether it is destroyed when replaced. Init hands the hooks and
 * the present allocator to FT_Init_FreeType_2, which keeps a heap copy of that record beside the
 * library, and Shutdown goes through FT_Done_FreeType_2 to free the two in order.
 */
#include "text/Text.h"

#include <cstring>
#include <new>

#include FT_MODULE_H

#include "runtime/allocator/GeneralAllocator.h"
#include "runtime/allocator/SharedAllocator.h"
#include "text/FontServer.h"
#include "text/TextStyle.h"
#include "text/layout/Layout.h"

namespace Qel::Text {

Allocator::ICoreAllocator* gpCoreAllocator = nullptr;
FT_Library gFTLibrary = nullptr;
FontServer* gpFontServer = nullptr;
FontServer* gpFontServerAllocated = nullptr;
Layout* gpDefaultLayout = nullptr;
StyleManager* gpStyleManager = nullptr;
AssertionFailureFunction gpAssertionFailureFunction = nullptr;
void* gpAssertionFailureFunctionContext = nullptr;

namespace {

// Undoes the placement new in GetFontServer, so the destructor is called by hand before the block
// goes back. The owned pointer must not be null on entry, and it is cleared first so that it no
// longer names the server while that shuts down.
void DestroyAllocatedServer() {
    FontServer* server = gpFontServerAllocated;
    gpFontServerAllocated = nullptr;
    server->Shutdown();
    server->~FontServer();
    GetAllocatorOrDefault()->Free(server, 0);
}

// Destroys at exit the font server that GetFontServer made itself; a server installed by a caller is theirs.
struct FontServerDestroyer {
    ~FontServerDestroyer() {
        if (!gpFontServerAllocated) return;
        if (gpFontServer == gpFontServerAllocated) gpFontServer = nullptr;
        DestroyAllocatedServer();
    }
} sFontServerDestroyer;

// The library record is opaque, so the memory record each library was made with is remembered here to be
// freed after the library.
struct LibraryMemory {
    FT_Library library;
    FT_Memory memory;
};
LibraryMemory sLibraryMemory[8];

}  // namespace

Allocator::ICoreAllocator* GetAllocator() {
    return gpCoreAllocator;
}

Allocator::ICoreAllocator* GetAllocatorOrDefault() {
    if (!gpCoreAllocator) gpCoreAllocator = Allocator::ICoreAllocator::GetDefaultAllocator();
    return gpCoreAllocator;
}

void SetAllocator(Allocator::ICoreAllocator* allocator) {
    gpCoreAllocator = allocator;
}

void Init() {
    if (gFTLibrary) return;
    // FreeType keeps the allocator it started with, so a later change of the package allocator never frees
    // FreeType's blocks somewhere else.
    FT_MemoryRec_ memory;
    memory.user = GetAllocatorOrDefault();
    memory.alloc = FTAlloc;
    memory.free = FTFree;
    memory.realloc = FTRealloc;
    // The record is a local of this function, so the library must not keep its address; the call
    // copies it. On failure gFTLibrary stays null, and the next Init tries again.
    FT_Init_FreeType_2(&gFTLibrary, &memory);
}

void Shutdown() {
    if (gFTLibrary) {
        FT_Done_FreeType_2(gFTLibrary);
        gFTLibrary = nullptr;
    }
    ShutdownLayout();
}

FontServer* GetFontServer(bool create) {
    if (gpFontServer || !create) return gpFontServer;
    if (!gpFontServerAllocated) {
        void* p = GetAllocatorOrDefault()->Alloc(sizeof(FontServer), nullptr, 0);
        if (!p) return nullptr;
        gpFontServerAllocated = new (p) FontServer(nullptr);
    }
    gpFontServer = gpFontServerAllocated;
    gpFontServer->Init();
    return gpFontServer;
}

FontServer* SetFontServer(FontServer* server) {
    FontServer* old = gpFontServer;
    if (server == old) return old;
    gpFontServer = server;
    // The global already names the new server here, so nothing run during the shutdown can reach
    // the old one through it.
    if (old && old == gpFontServerAllocated) DestroyAllocatedServer();
    return old;
}

Layout* GetDefaultLayout(bool create) {
    if (!gpDefaultLayout && create) gpDefaultLayout = &sDefaultLayout;
    return gpDefaultLayout;
}

Layout* SetDefaultLayout(Layout* layout) {
    Layout* old = gpDefaultLayout;
    gpDefaultLayout = layout;
    return old;
}

StyleManager* GetStyleManager(bool create) {
    if (!gpStyleManager && create) {
        static StyleManager sStyleManager(nullptr);
        gpStyleManager = &sStyleManager;
    }
    return gpStyleManager;
}

StyleManager* SetStyleManager(StyleManager* manager) {
    StyleManager* old = gpStyleManager;
    gpStyleManager = manager;
    return old;
}

void SetAssertionFailureFunction(AssertionFailureFunction function, void* context) {
    gpAssertionFailureFunction = function;
    gpAssertionFailureFunctionContext = context;
}

void AssertionFailure(const char* message) {
    if (gpAssertionFailureFunction) gpAssertionFailureFunction(message, gpAssertionFailureFunctionContext);
}

namespace {
Allocator::ICoreAllocator* HookAllocator(FT_Memory memory) {
    return memory && memory->user ? static_cast<Allocator::ICoreAllocator*>(memory->user) : GetAllocatorOrDefault();
}
}  // namespace

void* FTAlloc(FT_Memory memory, long size) {
    if (size <= 0) return nullptr;
    void* p = HookAllocator(memory)->Alloc(static_cast<size_t>(size), "QelText/FreeType", 0);
    if (p) std::memset(p, 0, static_cast<size_t>(size));
    return p;
}

void FTFree(FT_Memory memory, void* block) {
    if (block) HookAllocator(memory)->Free(block, 0);
}

void* FTRealloc(FT_Memory memory, long currentSize, long newSize, void* block) {
    if (!block) return FTAlloc(memory, newSize);
    if (newSize <= 0) return nullptr;
    // Moves the block by allocate, copy and free: growing 100 bytes to 160 copies 100 and leaves
    // the last 60 at zero from FTAlloc. If the allocation fails, the old block is untouched and
    // still the caller's.
    void* p = FTAlloc(memory, newSize);
    if (!p) return nullptr;
    const long n = currentSize < newSize ? currentSize : newSize;
    if (n > 0) std::memcpy(p, block, static_cast<size_t>(n));
    FTFree(memory, block);
    return p;
}

FT_Error FT_Init_FreeType_2(FT_Library* library, FT_Memory memory) {
    *library = nullptr;
    // FreeType holds on to this pointer for the library's whole life, so the copy has to live on
    // the heap. It comes from the caller's own hook.
    FT_Memory copy = static_cast<FT_Memory>(memory->alloc(memory, sizeof(FT_MemoryRec_)));
    if (!copy) return FT_Err_Unimplemented_Feature;
    copy->user = memory->user;
    copy->alloc = memory->alloc;
    copy->free = memory->free;
    copy->realloc = memory->realloc;
    FT_Error error = FT_New_Library(copy, library);
    if (error) {
        // The record frees itself: FTFree reads the allocator out of it before the block is
        // released.
        copy->free(copy, copy);
        *library = nullptr;
        return error;
    }
    for (LibraryMemory& slot : sLibraryMemory)
        if (!slot.library) {
            slot = {*library, copy};
            break;
        }
    // FT_New_Library registers no modules, so without this there would be no font driver or
    // rasteriser to open or draw a font.
    FT_Add_Default_Modules(*library);
    return 0;
}

FT_Error FT_Done_FreeType_2(FT_Library library) {
    if (!library) return 0;
    FT_Memory memory = nullptr;
    for (LibraryMemory& slot : sLibraryMemory)
        if (slot.library == library) {
            memory = slot.memory;
            slot = {nullptr, nullptr};
            break;
        }
    // The library's blocks are freed through the record, so the record goes last.
    FT_Done_Library(library);
    if (memory) memory->free(memory, memory);
    return 0;
}

// These three functions bypass the package allocator, so a block from here belongs in FF_Free,
// never in FTFree.
void* FF_Alloc(size_t size) {
    return Allocator::GetQelGeneralAllocator()->Malloc(size, 0);
}

void FF_Free(void* block) {
    if (block) Allocator::GetQelGeneralAllocator()->Free(block);
}

void* FF_Realloc(void* block, size_t size) {
    return Allocator::GetQelGeneralAllocator()->Realloc(block, size, 0);
}

}  // namespace Qel::Text
