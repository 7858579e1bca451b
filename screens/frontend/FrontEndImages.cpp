/*
 * Looks a picture up in the UI bundle, first localized if asked and then plain, and makes a new
 * UIImage from the path found.
 */
#include "screens/frontend/FrontEndImages.h"

#include "runtime/trace/Log.h"
#include "screens/UIManager.h"
#include "services/content/ContentManager.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"

namespace FrontEnd {

UIImage* LoadBundleImage(const char* name, bool localized) {
    UIManager* manager = UIManager::getInstance();
    Kestrin::dBundle* bundle = manager ? manager->getUIBundle() : nullptr;
    if (!bundle) return nullptr;
    Kestrin::dString* file = Kestrin::dString::stringWithCString(name);
    Kestrin::dString* type = Kestrin::dString::stringWithCString("png");
    Kestrin::dString* path = nullptr;
    // Without a localization code, or without a localized file, path stays null and the plain
    // lookup follows.
    if (localized)
        if (const char* code = ContentManager::getLocalizationCode())
            path = bundle->pathForResource(file, type, nullptr, Kestrin::dString::stringWithCString(code));
    if (!path) path = bundle->pathForResource(file, type);
    if (!path) {
        Qel::Log::Error("screens: the UI pack has no picture %s.png", name);
        return nullptr;
    }
    // The reference from _alloc_impl passes to the caller, who must release it.
    return UIImage::_alloc_impl()->initWithContentsOfFile(path);
}

}  // namespace FrontEnd
