#pragma once
// The cache of shader programs the renderer reuses, and the reader of shader program and component files.
//
// A program file: two 32-bit header words (ignored), a 32-bit component count, then the component records in
// the order they join the program. A component record: uniform count, name (at most 31 bytes), stage, sort key,
// body file path and entry file path (at most 255 bytes each), then per uniform a name (at most 31 bytes) and a
// type. Integers are signed 32-bit little-endian; a string is a signed 16-bit little-endian byte count and the
// bytes. The GLSL lives in the two text files, found through the file manager. A component file is the two
// header words and one record.

#include <cstdint>

#include "engine/core/PxSmartPointer.h"

namespace pellix {

class PxShaderProgram;
class PxShaderComponent;
class PxStream;

class PxShaderManager {
public:
    static constexpr int kMaxNameLength = 31;
    static constexpr int kMaxPathLength = 255;

    static void startup(long capacity);
    static void shutdown();
    // A program beyond the capacity is refused with a log line.
    static void addToCache(PxShaderProgram* program);
    static void removeFromCache(PxShaderProgram* program);
    static void removeAll();
    // Filled slots first, by component count and then by assigned id.
    static void sort();
    static PxShaderProgram* findInCache(uint64_t id);
    // A cached program with exactly these components (by id, in any order), else the one with the fewest
    // components that holds them all (the first in cache order among equals), else null.
    static PxShaderProgram* findByComponents(long n, PxShaderComponent** list);
    static void purgeCustomPrograms();
    static long getItemsInCache() { return s_itemsInCache; }
    static long getCacheSize() { return s_cacheSize; }
    static PxShaderProgram* getCachedProgram(long slot);

    // folder + name with the extension, through the file manager. Null, with a log line, when the file or a text
    // file it names cannot be opened or the file is malformed. The result carries no reference yet; it is neither
    // compiled nor cached.
    static PxShaderProgram* loadProgram(const char* folder, const char* name, const char* extension);
    static PxShaderComponent* loadComponent(const char* folder, const char* name, const char* extension);
    // The body of a program (after the header words) or one component record.
    static PxShaderProgram* _loadProgram(PxStream* stream);
    static PxShaderComponent* _loadComponent(PxStream* stream);

private:
    static long s_cacheSize;
    static PxSmartPointer<PxShaderProgram>* s_spCache;
    static long s_itemsInCache;
    static PxShaderProgram** s_spTmpProgArray;
};

}  // namespace pellix
