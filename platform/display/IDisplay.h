// The display module's interface: the native view, its graphics context, size, orientation and presentation.
#pragma once

#include "platform/core/Module.h"
#include "platform/core/Orientation.h"

namespace Qel {
namespace Vimble {

// These values do not line up with GraphicsImplementationType: OpenGL ES 2.0 is 6 here and 5
// there, so one must not be cast to the other.
enum NativeViewType : int32_t {
    kNativeViewTypeNone = 0,
    kNativeViewTypeDSA = 1,
    kNativeViewTypeOpenGLES20 = 6,
};

// Names the API a graphics context is made for, separately from the kind of view it draws on.
enum GraphicsImplementationType : int32_t {
    kGraphicsImplementationNone = 0,
    kGraphicsImplementationDSA = 1,
    kGraphicsImplementationOpenGLES11 = 2,
    kGraphicsImplementationOpenGLES11Extended = 3,
    kGraphicsImplementationOpenGLES11Managed = 4,
    kGraphicsImplementationOpenGLES20 = 5,
    kGraphicsImplementationOpenGLES20Managed = 6,
    kGraphicsImplementationOpenGLES20And11 = 7,
};

enum DisplayModeType : int32_t {
    kDisplayMode0 = 0,
    kDisplayMode1 = 1,
    kDisplayMode2 = 2,
    kDisplayMode3 = 3,
    kDisplayMode4 = 4,
};

// Losing an OpenGL ES context also loses the textures, buffers and programs in it, so a listener
// that owns such objects has to make them again on the new context.
class IDisplayContextListener {
public:
    virtual ~IDisplayContextListener() {}
    virtual void OnDisplayContextLost(void* source) = 0;
    virtual void OnDisplayContextReset(void* source) = 0;
};

// Both callbacks carry the display type, so one listener can follow several displays.
class IDisplayConnectionListener {
public:
    virtual ~IDisplayConnectionListener() {}
    virtual void OnDisplayConnected(void* source, int displayType) = 0;
    virtual void OnDisplayDisconnected(void* source, int displayType) = 0;
};

// View and graphics context have separate create and destroy calls. DisplayQnx, the tablet's
// implementation, accepts only kNativeViewTypeOpenGLES20.
class IDisplay : public IModule {
public:
    // The value is zero, so a caller that divides by a density from GetDpi must compare with it
    // first.
    static constexpr float kDpiUnknown = 0.0f;

    ~IDisplay() override {}
    virtual void AddDisplayListener(IDisplayListener* listener) = 0;
    virtual void RemoveDisplayListener(IDisplayListener* listener) = 0;
    virtual void AddDisplayContextListener(IDisplayContextListener* listener) = 0;
    virtual void RemoveDisplayContextListener(IDisplayContextListener* listener) = 0;
    virtual void AddDisplayConnectionListener(IDisplayConnectionListener* listener) = 0;
    virtual void RemoveDisplayConnectionListener(IDisplayConnectionListener* listener) = 0;
    virtual bool IsNativeViewTypeSupported(NativeViewType type) = 0;
    virtual bool CreateView(NativeViewType type) = 0;
    virtual void DestroyView() = 0;
    virtual NativeViewType GetNativeViewType() const = 0;
    virtual bool CreateGraphicsContext(GraphicsImplementationType type) = 0;
    virtual GraphicsImplementationType GetGraphicsContextImplementationType() const = 0;
    virtual void DestroyGraphicsContext() = 0;
    // The result is untyped: the name passed in is all that tells the caller what to cast it to.
    virtual void* GetGraphicsInterface(const char* name) = 0;
    virtual void ReleaseGraphicsInterface(void* graphicsInterface) = 0;
    virtual unsigned GetWidth() const = 0;
    virtual unsigned GetHeight() const = 0;
    virtual void GetDpi(float& x, float& y) const = 0;
    virtual bool Resize(unsigned width, unsigned height) = 0;
    virtual bool IsSupportedOrientation(Orientation orientation) const = 0;
    virtual Orientation GetSupportedOrientations() const = 0;
    virtual Orientation GetOrientation() const = 0;
    virtual bool SetOrientation(Orientation orientation) = 0;
    virtual DisplayModeType GetMode() = 0;
    virtual void SetMode(DisplayModeType mode) = 0;
    // OpenGL ES calls act on the context current on the calling thread, so drawing code depends on
    // this having run on its own thread.
    virtual void MakeCurrent() = 0;
    virtual void SwapBuffers() = 0;
    virtual int GetDisplayType() const = 0;
    virtual bool IsConnected() const = 0;
};

}  // namespace Vimble
}  // namespace Qel
