/*
 * Keeps a fixed-capacity static cache of shader programs and builds programs and components from
 * binary files. The cache rests on one layout: the first s_itemsInCache slots are filled and the
 * rest are null, which the adding, removing and purging methods restore through sort(). startup()
 * must run before a program can be cached. Loading opens a stream, skips its header and reads the
 * records in file order, fetching the GLSL texts by path as each record is met. A failed read
 * drops what was built and gives null, and a loaded program joins the cache only through
 * addToCache().
 */
#include "engine/render/PxShaderManager.h"

#include <cstdio>
#include <string>

#include "engine/core/PxByteStream.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxFileStream.h"
#include "engine/core/PxStream.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxGLES20ShaderProgram.h"
#include "engine/render/PxRenderer.h"
#include "engine/render/PxShaderComponent.h"
#include "engine/render/PxShaderProgram.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

long PxShaderManager::s_cacheSize = 0;
PxSmartPointer<PxShaderProgram>* PxShaderManager::s_spCache = nullptr;
long PxShaderManager::s_itemsInCache = 0;
PxShaderProgram** PxShaderManager::s_spTmpProgArray = nullptr;

void PxShaderManager::startup(long capacity) {
    shutdown();
    s_cacheSize = capacity > 0 ? capacity : 0;
    // At least one slot is allocated even for capacity 0, so s_spCache is non-null after startup;
    // addToCache() then refuses through its capacity test, 0 >= 0.
    s_spCache = new PxSmartPointer<PxShaderProgram>[s_cacheSize ? s_cacheSize : 1];
    s_spTmpProgArray = new PxShaderProgram*[s_cacheSize ? s_cacheSize : 1]();
    s_itemsInCache = 0;
}

void PxShaderManager::shutdown() {
    // Destroying the smart pointers gives up the cache's references. Both deletes accept null,
    // which lets startup() call this when nothing has been allocated yet.
    delete[] s_spCache;
    delete[] s_spTmpProgArray;
    s_spCache = nullptr;
    s_spTmpProgArray = nullptr;
    s_cacheSize = 0;
    s_itemsInCache = 0;
}

PxShaderProgram* PxShaderManager::getCachedProgram(long slot) {
    return slot >= 0 && slot < s_itemsInCache ? static_cast<PxShaderProgram*>(s_spCache[slot]) : nullptr;
}

void PxShaderManager::addToCache(PxShaderProgram* program) {
    if (!program || !s_spCache) return;
    if (s_itemsInCache >= s_cacheSize) {
        Qel::Log::Error("The shader cache holds %ld programs; another one is not cached", s_cacheSize);
        return;
    }
    // The same program may be added twice; it then takes two slots, and removeFromCache() clears
    // one per call.
    s_spCache[s_itemsInCache++] = program;
    sort();
}

void PxShaderManager::removeFromCache(PxShaderProgram* program) {
    for (long i = 0; i < s_itemsInCache; ++i) {
        if (s_spCache[i] != program) continue;
        s_spCache[i] = nullptr;
        --s_itemsInCache;
        // The hole must move behind the filled slots, since loops up to s_itemsInCache dereference
        // without a null test. With A, B and C cached and A removed, B and C end in slots 0 and 1.
        sort();
        return;
    }
}

void PxShaderManager::removeAll() {
    for (long i = 0; i < s_cacheSize; ++i) s_spCache[i] = nullptr;
    s_itemsInCache = 0;
}

namespace {
long sortById(void* data, long i, long j) {
    auto* slots = static_cast<PxSmartPointer<PxShaderProgram>*>(data);
    PxShaderProgram* a = slots[i];
    PxShaderProgram* b = slots[j];
    // Null counts as 1 and a program as 0: a program against null gives 0 - 1 = -1 and comes
    // first, while two nulls tie.
    if (!a || !b) return (a ? 0 : 1) - (b ? 0 : 1);
    // Ids decide only between equal component counts: 2 components with id 9 come before 3
    // components with id 1.
    if (a->getNumComponents() != b->getNumComponents()) return a->getNumComponents() < b->getNumComponents() ? -1 : 1;
    const uint64_t ia = a->getId(PxShaderProgram::IdAssigned), ib = b->getId(PxShaderProgram::IdAssigned);
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}
void sortSwap(void* data, long i, long j) {
    auto* slots = static_cast<PxSmartPointer<PxShaderProgram>*>(data);
    PxSmartPointer<PxShaderProgram> a = slots[i];
    slots[i] = slots[j];
    slots[j] = a;
}
}  // namespace

void PxShaderManager::sort() {
    // The range covers the whole capacity, not s_itemsInCache, because after a removal a program
    // can still lie beyond the reduced count.
    if (s_cacheSize > 1) PxUtil::quicksort(s_spCache, 0, s_cacheSize - 1, sortById, sortSwap);
}

PxShaderProgram* PxShaderManager::findInCache(uint64_t id) {
    // getId() returns an assigned id of at most 32 bits, so a wider value cannot match. The empty
    // test keeps slot 0, null in that case, from being dereferenced below.
    if (s_itemsInCache == 0 || (id >> 32) != 0) return nullptr;
    const long mid = s_itemsInCache / 2;
    if (id <= s_spCache[mid]->getId(PxShaderProgram::IdAssigned)) {
        for (long i = 0; i <= mid; ++i)
            if (s_spCache[i]->getId(PxShaderProgram::IdAssigned) == id) return s_spCache[i];
    } else {
        for (long i = s_itemsInCache - 1; i > mid; --i)
            if (s_spCache[i]->getId(PxShaderProgram::IdAssigned) == id) return s_spCache[i];
    }
    return nullptr;
}

PxShaderProgram* PxShaderManager::findByComponents(long n, PxShaderComponent** list) {
    long candidates = 0;
    for (long slot = 0; slot < s_itemsInCache; ++slot) {
        PxShaderProgram* program = s_spCache[slot];
        if (program->getNumComponents() < n) continue;
        bool all = true;
        for (long i = 0; i < n && all; ++i) all = program->getComponentById(list[i]->getId()) != nullptr;
        if (!all) continue;
        if (program->getNumComponents() == n) return program;
        // Each slot adds at most one candidate, so the scratch array, as long as the cache, cannot
        // overflow.
        s_spTmpProgArray[candidates++] = program;
    }
    if (candidates == 0) return nullptr;
    // The strict < below keeps the earlier candidate on a tie: with 3, 3 and 4 components, the
    // first program of 3 is returned.
    PxShaderProgram* best = s_spTmpProgArray[0];
    for (long i = 1; i < candidates; ++i)
        if (s_spTmpProgArray[i]->getNumComponents() < best->getNumComponents()) best = s_spTmpProgArray[i];
    return best;
}

void PxShaderManager::purgeCustomPrograms() {
    bool removed = false;
    for (long i = 0; i < s_itemsInCache; ++i) {
        if (s_spCache[i]->isBuiltin()) continue;
        // The item count stays unchanged during this walk; lowering it here would end the loop
        // before the last programs are visited.
        s_spCache[i] = nullptr;
        removed = true;
    }
    if (!removed) return;
    long count = 0;
    for (long i = 0; i < s_cacheSize; ++i)
        if (s_spCache[i] != nullptr) ++count;
    s_itemsInCache = count;
    sort();
}

namespace {

// The reader keeps to the stream's bytes: every count is checked against the bytes that are left (each
// record and each uniform declaration takes some minimum), and every string against its field's limit.
constexpr uint32_t kMinComponentRecord = 4 + 2 + 4 + 4 + 2 + 2;
constexpr uint32_t kMinUniformRecord = 2 + 4;

void fail(const char* what) {
    Qel::Log::Error("Shader file refused: %s", what);
}

bool readInt(PxStream* stream, int32_t& value) {
    return stream->read(&value, 4) == 4;
}

// A string of at most limit bytes into buffer (limit + 1 bytes), terminated.
bool readText(PxStream* stream, char* buffer, int limit, const char* field) {
    int16_t length = 0;
    if (stream->read(&length, 2) != 2) {
        fail("the file ends inside a text");
        return false;
    }
    // The length is signed, so a negative one must be refused before the cast to uint32_t below.
    // With limit 31, a length of 31 passes and puts the terminator at buffer[31]; 32 is refused.
    if (length < 0 || length > limit) {
        char why[96];
        std::snprintf(why, sizeof why, "a %s of %d bytes (at most %d)", field, int(length), limit);
        fail(why);
        return false;
    }
    if (length > 0 && stream->read(buffer, static_cast<uint32_t>(length)) != length) {
        fail("the file ends inside a text");
        return false;
    }
    buffer[length] = '\0';
    return true;
}

// The whole text file as a string; false, with a log line naming it, when it cannot be loaded.
bool loadText(const char* path, PxString& out) {
    uint32_t size = 0;
    PxByteStream* stream = PxFileManager::getInstance()->loadFileAsByteStream(path, &size);
    if (!stream) {
        Qel::Log::Error("Shader text file '%s' cannot be loaded", path);
        return false;
    }
    stream->addRef();
    out.set(reinterpret_cast<const char*>(stream->getBytes()), stream->getSize());
    stream->release();
    return true;
}

PxShaderComponent* newComponent(long capacity) {
    PxRenderer* renderer = PxRenderer::getInstance();
    // Without a renderer the GLES 2.0 type is made directly, so reading a file does not depend on
    // one.
    return renderer ? renderer->createShaderComponent(capacity) : new PxGLES20ShaderComponent(capacity);
}

PxShaderProgram* newProgram() {
    PxRenderer* renderer = PxRenderer::getInstance();
    return renderer ? renderer->createShaderProgram() : new PxGLES20ShaderProgram(1);
}

bool skipHeader(PxStream* stream) {
    int32_t word = 0;
    if (!readInt(stream, word) || !readInt(stream, word)) {
        fail("the file is shorter than its header");
        return false;
    }
    return true;
}

}  // namespace

// The objects are handed out without a reference of their own (the caller takes the first), so until then a
// failure deletes them directly.
PxShaderComponent* PxShaderManager::_loadComponent(PxStream* stream) {
    int32_t uniforms = 0;
    if (!readInt(stream, uniforms)) {
        fail("the file ends before a component");
        return nullptr;
    }
    // The product is taken in 64 bits so that a huge count cannot wrap. A count of 100 needs at
    // least 600 bytes left, which bounds the allocation made from it below.
    if (uniforms < 0 || static_cast<uint64_t>(uniforms) * kMinUniformRecord > stream->getSizeRemaining()) {
        fail("a component's uniform count exceeds what the file holds");
        return nullptr;
    }
    char name[kMaxNameLength + 1];
    int32_t stage = 0, sortKey = 0;
    if (!readText(stream, name, kMaxNameLength, "component name")) return nullptr;
    if (!readInt(stream, stage) || !readInt(stream, sortKey)) {
        fail("the file ends inside a component");
        return nullptr;
    }
    char path[kMaxPathLength + 1];
    PxString body, entry;
    if (!readText(stream, path, kMaxPathLength, "body path") || !loadText(path, body)) return nullptr;
    // The body path must be copied before the same buffer takes the entry path.
    PxString files(path);
    if (!readText(stream, path, kMaxPathLength, "entry path") || !loadText(path, entry)) return nullptr;
    files += PxString(", ");
    files += PxString(path);

    // Made only after both texts are loaded, so the returns above have nothing to free. The file's
    // count becomes the capacity, one slot per declaration.
    PxShaderComponent* component = newComponent(uniforms);
    component->init(PxString(name), static_cast<PxShaderDefs::ShaderTp>(stage), sortKey);
    component->setBodySrc(body);
    component->setEntrySrc(entry);
    // A compile failure of the texts names them.
    component->setSourceFiles(files);
    for (int32_t i = 0; i < uniforms; ++i) {
        char uniform[kMaxNameLength + 1];
        int32_t type = 0;
        bool read = readText(stream, uniform, kMaxNameLength, "uniform name");
        if (read && !readInt(stream, type)) {
            fail("the file ends inside a uniform declaration");
            read = false;
        }
        if (!read) {
            delete component;
            return nullptr;
        }
        component->addUniform(uniform, static_cast<PxShaderDefs::DataTp>(type));
    }
    return component;
}

PxShaderProgram* PxShaderManager::_loadProgram(PxStream* stream) {
    int32_t count = 0;
    if (!readInt(stream, count)) {
        fail("the file ends before its component count");
        return nullptr;
    }
    // At 18 bytes for the smallest record, 3 components need 54 bytes. The limit of 32 components
    // is enforced later, by addComponent().
    if (count < 0 || static_cast<uint64_t>(count) * kMinComponentRecord > stream->getSizeRemaining()) {
        fail("the component count exceeds what the file holds");
        return nullptr;
    }
    PxShaderProgram* program = newProgram();
    for (int32_t i = 0; i < count; ++i) {
        PxShaderComponent* component = _loadComponent(stream);
        if (component && program->addComponent(component)) continue;
        // A component that addComponent() refused has no reference and would leak. Deleting the
        // program then releases those already added.
        if (component && component->getRefCount() == 0) delete component;
        delete program;
        return nullptr;
    }
    return program;
}

namespace {
// folder + name + "." + extension as a stream through the file manager, held while it is read.
PxStream* openShaderFile(const char* folder, const char* name, const char* extension) {
    PxStream* stream = PxFileManager::getInstance()->loadStreamHelper(folder ? folder : "", name ? name : "",
                                                                      extension ? extension : "");
    if (!stream) {
        Qel::Log::Error("Shader file '%s%s.%s' cannot be opened", folder ? folder : "", name ? name : "",
                        extension ? extension : "");
        return nullptr;
    }
    stream->addRef();
    return stream;
}

// The file's name as its refusals give it.
std::string shaderFileName(const char* folder, const char* name, const char* extension) {
    // No separator is inserted: "fx/", "glow" and "psh" give "fx/glow.psh".
    return std::string(folder ? folder : "") + (name ? name : "") + "." + (extension ? extension : "");
}
}  // namespace

PxShaderProgram* PxShaderManager::loadProgram(const char* folder, const char* name, const char* extension) {
    PxStream* stream = openShaderFile(folder, name, extension);
    if (!stream) return nullptr;
    // A named local declared before the scope, so the characters behind the pointer outlive it.
    const std::string file = shaderFileName(folder, name, extension);
    Qel::Log::FileScope scope(file.c_str());
    PxShaderProgram* program = skipHeader(stream) ? _loadProgram(stream) : nullptr;
    stream->release();
    return program;
}

PxShaderComponent* PxShaderManager::loadComponent(const char* folder, const char* name, const char* extension) {
    PxStream* stream = openShaderFile(folder, name, extension);
    if (!stream) return nullptr;
    const std::string file = shaderFileName(folder, name, extension);
    Qel::Log::FileScope scope(file.c_str());
    PxShaderComponent* component = skipHeader(stream) ? _loadComponent(stream) : nullptr;
    // Balances the reference taken in openShaderFile(), after a failed read as well. Bytes that
    // follow the record are ignored.
    stream->release();
    return component;
}

}  // namespace pellix
