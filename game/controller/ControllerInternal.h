#pragma once
// Helpers shared by the controller's sources.

#include <cstdint>

#include "engine/core/PxDictionary.h"
#include "game/controller/ControllerRecords.h"
#include "game/controller/IBoardManager.h"
#include "game/controller/IContentManager.h"
#include "game/controller/IPresentationUtils.h"
#include "game/controller/IScreenManager.h"
#include "game/controller/TextRecipe.h"

namespace controller_detail {

// The text of a string id in the table; an empty text for a missing table or id. Table texts stay put, and
// each is noted by its address, so a text formatted with it can be told again in another language.
inline const char16_t* tableText(const pellix::PxDictionary* strings, unsigned long id) {
    const char16_t* t = strings ? strings->getString(id) : nullptr;
    if (t) noteTableText(t, static_cast<uint32_t>(id));
    return t ? t : u"";
}

}  // namespace controller_detail
