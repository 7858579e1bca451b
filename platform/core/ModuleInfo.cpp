#include <cstdio>

#include "platform/core/Module.h"

namespace Qel {
namespace Vimble {

namespace {

unsigned NextModuleId() {
    static std::atomic<unsigned> idGenerator{0};
    return ++idGenerator;
}

void CopyText(char* destination, const char* source) {
    snprintf(destination, ModuleInfo::kTextCapacity, "%s", source ? source : "");
}

}  // namespace

ModuleInfo::ModuleInfo(unsigned index, const char* name, const char* description, int typeId, void* userData)
    : mIndex(index), mId(NextModuleId()), mTypeId(typeId), mUserData(userData) {
    CopyText(mName, name);
    CopyText(mDescription, description);
}

void ModuleInfo::SetName(const char* name) {
    CopyText(mName, name);
}

void ModuleInfo::SetDescription(const char* description) {
    CopyText(mDescription, description);
}

}  // namespace Vimble
}  // namespace Qel
