/*
 * Keeps a process-wide map of layouts: each CRegistrator constructor adds an entry, GetReg finds
 * it by name, and CInitializerImpl later runs a builder on a view.
 */
#include "uikit/views/CRegistrator.h"

#include <cstdio>

CreatorMap& getCreatorMap() {
    // Never destroyed: a layout looked up from a static destructor at exit still finds its registration.
    static CreatorMap* creatorMap = new CreatorMap();
    return *creatorMap;
}

std::string CRegistrator::MakeKey(const char* name) {
    char size[32];
    std::snprintf(size, sizeof size, "(%ux%u)", 1024u, 768u);
    return std::string(name ? name : "") + size;
}

CRegistrator::CRegistrator(const char* name, Builder builder, const char* controllerClassName,
                           const char* rootViewClassName, unsigned, unsigned) {
    SReg reg;
    reg.builder = builder;
    // Only the pointers are kept, so both class names must outlive the registry; string literals
    // do.
    reg.controllerClassName = controllerClassName;
    reg.rootViewClassName = rootViewClassName;
    getCreatorMap().emplace(MakeKey(name), reg);
}

const CRegistrator::SReg* CRegistrator::GetReg(const char* name) {
    const CreatorMap& map = getCreatorMap();
    auto it = map.find(MakeKey(name));
    // Map nodes do not move, so the pointer survives later registrations.
    return it == map.end() ? nullptr : &it->second;
}

void CRegistrator::CInitializerImpl::init(UIView* view) {
    if (m_builder) m_builder(m_controller, view);
}
