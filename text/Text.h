// Process-wide settings of the text engine: the package allocator, the one FreeType library, the current font
// server, default layout and style manager, and the assertion hook. Everything here runs on the thread that
// uses the engine; none of it locks.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

#include "runtime/allocator/ICoreAllocator.h"
#include "text/TextAllocator.h"

namespace Qel::Text {

class FontServer;
class Layout;
class StyleManager;

using AssertionFailureFunction = void (*)(const char* message, void* context);

extern Allocator::ICoreAllocator* gpCoreAllocator;
extern FT_Library gFTLibrary;
extern FontServer* gpFontServer;
extern FontServer* gpFontServerAllocated;
extern Layout* gpDefaultLayout;
extern StyleManager* gpStyleManager;
extern AssertionFailureFunction gpAssertionFailureFunction;
extern void* gpAssertionFailureFunctionContext;

// Starts FreeType unless it runs already; its memory comes from the package allocator.
void Init();
// Stops FreeType (when it runs) and releases the layout statics.
void Shutdown();

void SetAllocator(Allocator::ICoreAllocator* allocator);

FontServer* GetFontServer(bool create = true);
FontServer* SetFontServer(FontServer* server);
Layout* GetDefaultLayout(bool create = true);
Layout* SetDefaultLayout(Layout* layout);
StyleManager* GetStyleManager(bool create = true);
StyleManager* SetStyleManager(StyleManager* manager);

void SetAssertionFailureFunction(AssertionFailureFunction function, void* context);
void AssertionFailure(const char* message);

// FreeType's memory hooks: every block zero-filled, from the allocator in the record's user pointer (the package
// allocator when FreeType started), else from the package allocator.
void* FTAlloc(FT_Memory memory, long size);
void FTFree(FT_Memory memory, void* block);
void* FTRealloc(FT_Memory memory, long currentSize, long newSize, void* block);

// FreeType's library start and stop with the caller's memory record (copied into a record of its own).
FT_Error FT_Init_FreeType_2(FT_Library* library, FT_Memory memory);
FT_Error FT_Done_FreeType_2(FT_Library library);

// Blocks from the process's general heap.
void* FF_Alloc(size_t size);
void FF_Free(void* block);
void* FF_Realloc(void* block, size_t size);

}  // namespace Qel::Text
