// The platform-independent display module: listener lists, raw-to-standard display messages, the graphics
// context, and the current size and orientation. The platform class supplies the window and the surface.
#pragma once

#include "platform/core/ListenerVector.h"
#include "platform/core/MessagingServer.h"
#include "platform/display/IDisplay.h"

namespace Qel {
namespace Graphics {
// Forward declarations suffice because this header handles both types by pointer; users of Display
// need not include the OpenGL headers.
class IGraphicsContext;
class IOpenGLES20ManagedImpl;
}  // namespace Graphics
namespace Vimble {

// Abstract: the platform class supplies the raw orientation units, the default size and the native
// view, while this class owns the state and decides when to notify. The IHandler base lets the
// message server call HandleMessage.
class Display : public ParametrizedModule<IDisplay>, public Qel::Messaging::IHandler {
public:
    static constexpr const char* kModuleName = "Display";
    // The orientations are combined as bits, so IsSupportedOrientation can test a single value or
    // a combination against this mask.
    static constexpr Orientation kSupportedOrientations = static_cast<Orientation>(
        kOrientationNormal | kOrientationRotate90 | kOrientationRotate180 | kOrientationRotate270);

    // The platform's display, allocated from the allocator.
    static Display* Create(ICoreAllocator* allocator);

    Display() = default;
    // Releases nothing itself. Shutdown frees the graphics context and removes the handlers, so it
    // has to run first.
    ~Display() override {}

    bool Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) override;
    bool Shutdown() override;
    bool HandleMessage(uint32_t id, void* data) override;

    // The three listener lists receive their allocators in Init, so listeners are added after it.
    void AddDisplayListener(IDisplayListener* listener) override { mListeners.AddListener(listener); }
    void RemoveDisplayListener(IDisplayListener* listener) override { mListeners.RemoveListener(listener); }
    void AddDisplayContextListener(IDisplayContextListener* listener) override {
        mContextListeners.AddListener(listener);
    }
    void RemoveDisplayContextListener(IDisplayContextListener* listener) override {
        mContextListeners.RemoveListener(listener);
    }
    void AddDisplayConnectionListener(IDisplayConnectionListener* listener) override {
        mConnectionListeners.AddListener(listener);
    }
    void RemoveDisplayConnectionListener(IDisplayConnectionListener* listener) override {
        mConnectionListeners.RemoveListener(listener);
    }

    // kNativeViewTypeNone until the platform has made a view, and CreateGraphicsContext refuses
    // until then.
    NativeViewType GetNativeViewType() const override { return mNativeViewType; }
    bool CreateGraphicsContext(GraphicsImplementationType type) override;
    GraphicsImplementationType GetGraphicsContextImplementationType() const override {
        return mGraphicsImplementationType;
    }
    void DestroyGraphicsContext() override;
    void* GetGraphicsInterface(const char* name) override;
    void ReleaseGraphicsInterface(void*) override {}  // The interface belongs to the context, not the caller.

    unsigned GetWidth() const override { return mWidth; }
    unsigned GetHeight() const override { return mHeight; }
    bool Resize(unsigned, unsigned) override { return false; }  // The window has the screen's size.
    void GetDpi(float& x, float& y) const override { x = y = kDpiUnknown; }
    bool IsSupportedOrientation(Orientation orientation) const override {
        // Comparing with the whole request means every requested bit must be supported. Normal and
        // Rotate90 together pass, but one bit outside the mask fails the lot.
        return (kSupportedOrientations & orientation) == orientation;
    }
    Orientation GetSupportedOrientations() const override { return kSupportedOrientations; }
    Orientation GetOrientation() const override { return mOrientation; }
    bool SetOrientation(Orientation orientation) override;
    // The portable display has one mode, no surface of its own and is always there; the platform's display makes
    // its surface current, presents it and tracks the connection.
    DisplayModeType GetMode() override { return kDisplayMode0; }
    void SetMode(DisplayModeType) override {}
    void MakeCurrent() override {}
    void SwapBuffers() override {}
    bool IsConnected() const override { return true; }
    int GetDisplayType() const override { return mDisplayType; }

protected:
    virtual void InitSizeAndOrientation();
    // Raw orientations are in the platform's own unit, which is degrees on QNX. The two
    // conversions below must be inverses for the supported values, or a change made here would
    // come back as a different one.
    virtual void SetNativeOrientation(int rawOrientation) = 0;
    virtual int StdToRawOrientation(Orientation orientation) = 0;
    virtual Orientation RawToStdOrientation(int rawOrientation) = 0;
    // InitSizeAndOrientation takes the starting size from these two, paired with
    // kOrientationNormal.
    virtual unsigned GetDefaultWidth() const = 0;
    virtual unsigned GetDefaultHeight() const = 0;
    virtual void OnRawSizeChanged(int width, int height);
    virtual void OnRawDisplayOrientationChanged(int rawOrientation);

    // Callers report changes through the two OnStd methods. The Notify methods below do no
    // filtering, so calling one directly announces a value even when it has not changed.
    void OnStdSizeChanged(unsigned width, unsigned height);
    void OnStdDisplayOrientationChanged(Orientation orientation);
    void NotifyDisplaySizeChanged();
    void NotifyDisplayOrientationChanged();
    void NotifyDisplayContextLost();
    void NotifyDisplayContextReset();
    void NotifyDisplayConnected();
    void NotifyDisplayDisconnected();

    // Without module info the index is 0, so such a display answers to messages meant for the
    // first one.
    unsigned GetModuleIndex() const { return mModuleInfo ? mModuleInfo->GetIndex() : 0; }
    // The shadow-state context's loss-and-reset view, when the context is one.
    Qel::Graphics::IOpenGLES20ManagedImpl* ManagedContext();

    ListenerVector<IDisplayListener> mListeners;
    ListenerVector<IDisplayContextListener> mContextListeners;
    ListenerVector<IDisplayConnectionListener> mConnectionListeners;
    NativeViewType mNativeViewType = kNativeViewTypeNone;
    // Set and cleared together with mGraphicsContext.
    GraphicsImplementationType mGraphicsImplementationType = kGraphicsImplementationNone;
    // Owned. It is created and deleted through mAllocator, which therefore must not change in
    // between.
    Qel::Graphics::IGraphicsContext* mGraphicsContext = nullptr;
    // Zero until the first report, so any real size counts as a change.
    unsigned mWidth = 0;
    unsigned mHeight = 0;
    // Starts outside the supported set so that the first orientation is announced.
    Orientation mOrientation = kOrientationNone;
    // On QNX, 0 is the display that uses the top-level window and polls the events.
    int mDisplayType = 0;
    // The IsConnected above does not read this; the platform's display keeps it current.
    bool mConnected = true;
};

Module* AllocDisplayModule(ICoreAllocator* allocator, ISystem* system, const void* userData);
// Makes the display with this index known to the registry.
void RegisterDisplayModule(unsigned index);

}  // namespace Vimble
}  // namespace Qel
