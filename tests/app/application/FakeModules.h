/*
 * Lets a test run application code against in-memory modules and then read from public fields what
 * that code did. The test fills the manager's map with module pointers keyed by type id, and
 * GetModule looks the id up there. A module keeps the listener registered with it in a public
 * field, so the test can call that listener directly to deliver an event. RecordingView turns the
 * calls it receives into text lines, so their order can be compared as well as their arguments.
 * Module and listener pointers are borrowed: nothing here deletes them, so the test must keep
 * those objects alive while they are in use.
 */
#pragma once
// Stand-ins for the platform modules the application module fetches (display, touch screen, device), a module
// manager that hands them out and records what was asked and given back, and a recording double of the root GL
// view's entry points.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/IRootGLView.h"
#include "platform/display/IDisplay.h"
#include "platform/input/ITouchSurface.h"
#include "platform/sensors/Device.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UITouch.h"

namespace app_test {

using namespace Qel::Vimble;

class FakeModuleManager : public IModuleManager {
public:
    void AddModuleAvailabilityListener(IModuleAvailabilityListener*) override {}
    void RemoveModuleAvailabilityListener(IModuleAvailabilityListener*) override {}
    // Looks at the key alone: a type mapped to a null pointer counts as loaded although GetModule
    // returns null for it.
    bool IsModuleLoaded(int typeId, unsigned) override { return modules.count(typeId) != 0; }
    IModule* GetModule(int typeId, unsigned index) override {
        // Logged before the lookup, so a request that finds nothing is recorded too. With one
        // display registered, asking for its type at index 1 adds the id here and still returns
        // null.
        requested.push_back(typeId);
        auto found = modules.find(typeId);
        return found != modules.end() && index == 0 ? found->second : nullptr;
    }
    // Lookups by module info find nothing and leave no entry in the request log.
    IModule* GetModule(const IModuleInfo*) override { return nullptr; }
    void ReleaseModule(IModule* module) override {
        // Searches by pointer because the module can't identify itself: the fakes all report type
        // id 0. The map entry stays, so a released module can be fetched again, and an unknown
        // pointer logs nothing.
        for (auto& entry : modules)
            if (entry.second == module) released.push_back(entry.first);
    }
    void EnumerateRegisteredModules(std::vector<const IModuleInfo*>&) override {}

    std::map<int, IModule*> modules;
    std::vector<int> requested;
    std::vector<int> released;
};

// Answers every IModule query with fixed values.
template <class I>
class FakeModule : public I {
public:
    unsigned GetId() const override { return 0; }
    int GetTypeId() const override { return 0; }
    const char* GetName() const override { return "fake"; }
    const char* GetDescription() const override { return "fake"; }
    const ModuleInfo* GetModuleInfo() const override { return nullptr; }
    bool IsAvailable() const override { return true; }
};

// View and graphics context are tracked separately: destroying one leaves the other's state as it
// was.
class FakeDisplay : public FakeModule<IDisplay> {
public:
    FakeDisplay(unsigned w, unsigned h) : width(w), height(h) {}

    // There is one slot, so a second listener replaces the first.
    void AddDisplayListener(IDisplayListener* l) override { listener = l; }
    void RemoveDisplayListener(IDisplayListener* l) override {
        // The comparison keeps a listener that was already replaced from clearing its successor
        // when it unregisters late.
        if (listener == l) listener = nullptr;
    }
    void AddDisplayContextListener(IDisplayContextListener*) override {}
    void RemoveDisplayContextListener(IDisplayContextListener*) override {}
    void AddDisplayConnectionListener(IDisplayConnectionListener*) override {}
    void RemoveDisplayConnectionListener(IDisplayConnectionListener*) override {}
    bool IsNativeViewTypeSupported(NativeViewType type) override { return type == kNativeViewTypeOpenGLES20; }
    bool CreateView(NativeViewType type) override {
        // Fails before viewType is written, so a refused view leaves the previous type in place.
        if (noWindow) return false;
        viewType = type;
        return true;
    }
    void DestroyView() override { viewType = kNativeViewTypeNone; }
    NativeViewType GetNativeViewType() const override { return viewType; }
    bool CreateGraphicsContext(GraphicsImplementationType type) override {
        // A second context is refused until DestroyGraphicsContext has run, and the refusal leaves
        // requestedContext at the earlier request.
        if (contextType != kGraphicsImplementationNone) return false;
        requestedContext = type;
        // What was asked and what was made can differ: with answeredContext set to another type,
        // the call still succeeds, requestedContext holds the caller's type and the getter reports
        // the answered one. This lets a test check that the caller reads the type back instead of
        // assuming it.
        contextType = answeredContext != kGraphicsImplementationNone ? answeredContext : type;
        return true;
    }
    GraphicsImplementationType GetGraphicsContextImplementationType() const override { return contextType; }
    void DestroyGraphicsContext() override { contextType = kGraphicsImplementationNone; }
    void* GetGraphicsInterface(const char* name) override {
        // The name is copied into a std::string, so it must not be null.
        interfaceRequests.push_back(name);
        return nullptr;
    }
    void ReleaseGraphicsInterface(void*) override {}
    unsigned GetWidth() const override { return width; }
    unsigned GetHeight() const override { return height; }
    void GetDpi(float& x, float& y) const override { x = y = 0; }
    bool Resize(unsigned, unsigned) override { return false; }
    bool IsSupportedOrientation(Orientation o) const override { return (supported & o) != 0; }
    Orientation GetSupportedOrientations() const override { return static_cast<Orientation>(supported); }
    Orientation GetOrientation() const override { return orientation; }
    bool SetOrientation(Orientation o) override {
        // Recorded ahead of the support check, so refused orientations appear in the list as well.
        // With supported set to 1, a request of value 2 gives 1 & 2 = 0: it is logged, false is
        // returned and orientation keeps its old value.
        orientationsSet.push_back(o);
        if (!IsSupportedOrientation(o)) return false;
        orientation = o;
        return true;
    }
    DisplayModeType GetMode() override { return kDisplayMode0; }
    void SetMode(DisplayModeType) override {}
    void MakeCurrent() override { ++makeCurrent; }
    void SwapBuffers() override { ++swaps; }
    int GetDisplayType() const override { return 0; }
    bool IsConnected() const override { return true; }

    unsigned width, height;
    bool noWindow = false;  // no window can be opened: no X server
    // Bit mask tested against the orientation's own value; the default is 15, which accepts each
    // of the four single bits. A test narrows it to make SetOrientation fail.
    int supported = 1 | 2 | 4 | 8;
    Orientation orientation = kOrientationNormal;
    std::vector<int> orientationsSet;
    NativeViewType viewType = kNativeViewTypeNone;
    GraphicsImplementationType requestedContext = kGraphicsImplementationNone;
    GraphicsImplementationType contextType = kGraphicsImplementationNone;
    // The type the display reports having made (none: the one asked for).
    GraphicsImplementationType answeredContext = kGraphicsImplementationNone;
    std::vector<std::string> interfaceRequests;
    IDisplayListener* listener = nullptr;
    int makeCurrent = 0;
    int swaps = 0;
};

class FakeTouchScreen : public FakeModule<ITouchscreen> {
public:
    void AddPointerListener(IPointerListener* l) override { listener = l; }
    void RemovePointerListener(IPointerListener* l) override {
        if (listener == l) listener = nullptr;
    }
    unsigned GetPointerCountMax() override { return 10; }
    void GetSize(float& w, float& h) override { w = h = 0; }
    bool GetPosition(unsigned, float&, float&) override { return false; }
    bool IsPointerActive(unsigned) override { return false; }
    bool IsPointerInZone(float, float, float, float) override { return false; }
    bool IsPointerInZone(unsigned, float, float, float, float) override { return false; }
    // Includes the pointer being reported, as the touch surface counts it.
    unsigned GetActivePointerCount() override { return activePointers; }
    void SetOrientation(Orientation) override {}

    // Nothing in this class changes the count, so the test sets it to match before it reports a
    // pointer through the listener.
    unsigned activePointers = 0;
    IPointerListener* listener = nullptr;
};

// Unset texts are empty strings, not null, so a caller may build a string from them directly. The
// orientation getter stays at normal, so a rotation reaches the application through the listener
// alone.
class FakeDevice : public FakeModule<IDevice> {
public:
    const char* GetName() const override { return "test tablet"; }
    const char* GetManufacturer() const override { return ""; }
    const char* GetModel() const override { return ""; }
    const char* GetUniqueId() const override { return ""; }
    const char* GetPlatformName() const override { return "linux"; }
    const char* GetPlatformVersion() const override { return ""; }
    const char* GetPhoneNumber() const override { return ""; }
    const char* GetLanguage() const override { return ""; }
    const char* GetLocale() const override { return ""; }
    void AddDeviceOrientationListener(IDeviceOrientationListener* l) override { listener = l; }
    void RemoveDeviceOrientationListener(IDeviceOrientationListener* l) override {
        if (listener == l) listener = nullptr;
    }
    Orientation GetDeviceOrientation() const override { return kOrientationNormal; }

    IDeviceOrientationListener* listener = nullptr;
};

// Writes each call as a line: "began 100 200 from 100 200", "update 0.02", "render", "release".
class RecordingView : public Qel::QuorvaneZerirad::IRootGLView {
public:
    ~RecordingView() {
        // Balances the retain taken in update, once for each string kept.
        for (Kestrin::dString* made : framesMade) made->release();
    }
    void setGameController(GameController*) override { calls.push_back("controller"); }
    void update(float seconds) override {
        char line[64];
        std::snprintf(line, sizeof line, "update %g", seconds);
        calls.push_back(line);
        // Keeps the exact float, since %g rounds the logged text to six significant digits: a step
        // of 1/60 reads "update 0.0166667".
        steps.push_back(seconds);
        // Something a frame's work autoreleases, also held here: the frame's pool drops the other reference.
        if (Kestrin::dString* made = Kestrin::dString::stringWithCString("frame"))
            made->retain(), framesMade.push_back(made);
    }
    void Render() override { calls.push_back("render"); }
    bool touchesBegan(NSSet* touches, UIEvent* event) override { return touch("began", touches, event); }
    bool touchesMoved(NSSet* touches, UIEvent* event) override { return touch("moved", touches, event); }
    bool touchesEnded(NSSet* touches, UIEvent* event) override { return touch("ended", touches, event); }
    bool hasCompletedInitialLoading() const override { return loaded; }
    MainViewController* getMainViewController() const override { return nullptr; }
    // Logs the call and frees nothing, so the test still owns the view and can read the log
    // afterwards. The cast is needed because the interface declares release const.
    void release() const override { const_cast<RecordingView*>(this)->calls.push_back("release"); }

    std::vector<std::string> calls;
    std::vector<float> steps;
    std::vector<Kestrin::dString*> framesMade;
    bool loaded = false;

private:
    // The event carries the set, and the set one touch: its location and previous location.
    bool touch(const char* what, NSSet* touches, UIEvent* event) {
        char line[96];
        UITouch* t = touches ? Kestrin::dobj_cast<UITouch>(touches->anyObject()) : nullptr;
        // The event must carry the very same set object, not an equal one. The order of the tests
        // matters: a null set gives a null touch, and a null event stops the chain before
        // allTouches is called.
        const bool one = t && event && event->allTouches() == touches;
        if (!one) {
            // A malformed call gets its own line and returns false, so it shows up in the log
            // instead of crashing the test.
            calls.push_back(std::string(what) + " without a one-touch event");
            return false;
        }
        std::snprintf(line, sizeof line, "%s %d %d from %d %d", what, t->m_location.x, t->m_location.y,
                      t->m_previousLocation.x, t->m_previousLocation.y);
        calls.push_back(line);
        return true;
    }
};

}  // namespace app_test
