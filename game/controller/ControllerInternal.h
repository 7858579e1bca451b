#pragma once
// Helpers shared by the controller's sources.

#include <cstdint>

#include "engine/core/PxDictionary.h"
#include "screens/UIManager.h"

namespace controller_detail {

// Posts an event to the screen manager's queue.
inline void postToScreens(uint32_t id, intptr_t param = 0) {
    UIManager::getInstance()->enqueueEvent(id, param);
}
template <typename T>
inline void postToScreens(uint32_t id, T* record) {
    postToScreens(id, reinterpret_cast<intptr_t>(record));
}

// The text of a string id in the table; an empty text for a missing table or id. Table texts stay put.
inline const char16_t* tableText(const pellix::PxDictionary* strings, unsigned long id) {
    const char16_t* t = strings ? strings->getString(id) : nullptr;
    return t ? t : u"";
}

}  // namespace controller_detail
