#pragma once
// The toolkit's application delegate: handlers the application calls on launch, activity changes, URLs, memory
// warnings, orientation and status-bar changes and notifications. Every default does nothing (and the two that
// answer say no). Not reference counted: its owner makes and destroys it.

#include <cstdint>

#include "uikit/foundation/CGGeometry.h"

class UIApplication;
class NSDictionary;
namespace Kestrin {
class dURL;
class dData;
}  // namespace Kestrin
typedef int32_t UIInterfaceOrientation;

class UIApplicationDelegate {
public:
    virtual void applicationDidFinishLaunching(UIApplication*) {}
    virtual bool applicationDidFinishLaunchingWithOptions(UIApplication*, NSDictionary*) { return false; }
    virtual void applicationDidBecomeActive(UIApplication*) {}
    virtual void applicationWillResignActive(UIApplication*) {}
    virtual bool application(UIApplication*, Kestrin::dURL*) { return false; }
    virtual void applicationDidReceiveMemoryWarning(UIApplication*) {}
    virtual void applicationWillTerminate(UIApplication*) {}
    virtual void applicationSignificantTimeChange(UIApplication*) {}
    virtual void application(UIApplication*, UIInterfaceOrientation, double) {}
    virtual void application(UIApplication*, UIInterfaceOrientation) {}
    virtual void application(UIApplication*, CGRect, int) {}
    virtual void application(UIApplication*, Kestrin::dData*) {}
    virtual void application(UIApplication*, NSDictionary*) {}

protected:
    // Never destroyed through the base: the owner destroys the derived delegate.
    ~UIApplicationDelegate() = default;
};
