// The display module on the tablet's Screen windowing: one Screen context and event shared by every display
// instance, the application's top-level window and window group, the list of physical displays and the EGL
// surface of the window. Each frame it drains the Screen event queue and posts pointer, key and display messages.
#pragma once

#include <EGL/egl.h>

#include "compat/screen/Screen.h"
#include "platform/display/Display.h"

namespace Qel {
namespace Vimble {

class DisplayQnx : public Display {
public:
    static constexpr int kDisplayTypeCount = 7;
    static constexpr int kDisplayTypeAnyExternal = 6;

    struct DisplayRecord {
        int screenDisplayType = 0;
        char name[20] = {};
        int width = -1;
        int height = -1;
        int attached = 0;
        screen_display_t display = nullptr;
        DisplayQnx* boundDisplay = nullptr;
    };

    struct SharedParameters {
        screen_context_t context = nullptr;
        screen_event_t event = nullptr;
        char windowGroupName[20] = {};
        DisplayRecord displays[kDisplayTypeCount];
    };

    DisplayQnx() = default;
    ~DisplayQnx() override {}

    bool Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) override;
    bool Shutdown() override;
    bool HandleMessage(uint32_t id, void* data) override;

    bool IsNativeViewTypeSupported(NativeViewType type) override { return type == kNativeViewTypeOpenGLES20; }
    bool CreateView(NativeViewType type) override;
    void DestroyView() override;
    DisplayModeType GetMode() override;
    void SetMode(DisplayModeType mode) override;
    void MakeCurrent() override;
    void SwapBuffers() override;
    bool IsConnected() const override { return mConnected; }

    static void DestroyQnxScreenContext();
    static screen_context_t GetQnxScreenContext() { return mSharedParameters.context; }
    static const char* GetUniqueScreenGroup() { return mSharedParameters.windowGroupName; }
    static int GetSharedRefCount() { return mSharedRefCount; }

    // Angle in degrees for a display orientation, and back; -1 and kOrientationNone for anything else.
    static int StdToRaw(Orientation orientation);
    static Orientation RawToStd(int degrees);

    screen_window_t GetWindow() const { return mWindow; }

protected:
    void InitSizeAndOrientation() override {}  // The size and rotation come from the window (InternalInit).
    void SetNativeOrientation(int degrees) override;
    int StdToRawOrientation(Orientation orientation) override { return StdToRaw(orientation); }
    Orientation RawToStdOrientation(int degrees) override { return RawToStd(degrees); }
    unsigned GetDefaultWidth() const override { return static_cast<unsigned>(mDefaultWidth); }
    unsigned GetDefaultHeight() const override { return static_cast<unsigned>(mDefaultHeight); }

    bool ReferenceSharedParameters();
    void CreateQnxScreenContext();
    bool BindDisplay();
    void UnbindDisplay();
    void InternalInit();
    void InternalShutdown();
    void KeepScreenAwake(bool keepAwake);
    void PollScreenEvents();
    void ProcessScreenEvent(int type);
    void ManageScreenEventDisplay();
    void InternalScanDisplay();
    void InternalNotifyConnection(bool connected);

    int mDefaultWidth = 0;
    int mDefaultHeight = 0;
    screen_window_t mWindow = nullptr;
    bool mInitialised = false;
    bool mKeepAwake = false;
    EGLSurface mEglSurface = EGL_NO_SURFACE;

    static SharedParameters mSharedParameters;
    static int mMapDisplayTypeToQNX[kDisplayTypeCount];
    static int mSharedRefCount;
    static screen_window_t mTopLevelWindow;
};

}  // namespace Vimble
}  // namespace Qel
