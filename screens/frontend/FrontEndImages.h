#pragma once
// Pictures of the UI bundle the front-end screens load themselves: by name with the type "png", for the
// content's current localization when asked (falling back to the plain resource), from the screen manager's UI
// bundle. The result carries one reference for the caller, or is null when the bundle or the file is missing.
// Main thread only.

class UIImage;

namespace FrontEnd {

UIImage* LoadBundleImage(const char* name, bool localized);

}  // namespace FrontEnd
