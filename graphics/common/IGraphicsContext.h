// A graphics context hands its interfaces out by name. The views of one object live at different addresses, so
// a client keeps exactly the pointer it was given for a name and never casts one view into another.
#pragma once

namespace Qel {
namespace Graphics {

namespace OGLES20 {
class State;
class GlobalStatistics;
}  // namespace OGLES20

class IGraphicsContext {
public:
    virtual ~IGraphicsContext() {}
    // The context seen as the interface of that name (compared byte for byte), or null.
    virtual void* GetGraphicsInterface(const char* name) = 0;
    // A diagnostic report of the context's state; contexts that keep none print nothing.
    virtual void PrintState() = 0;
};

constexpr const char* kGraphicsContextName = "Qel::Graphics::IGraphicsContext";
constexpr const char* kOpenGLES20Name = "Qel::Graphics::IOpenGLES20";
constexpr const char* kOpenGLES20ImplName = "Qel::Graphics::IOpenGLES20Impl";
constexpr const char* kOpenGLES20ManagedImplName = "Qel::Graphics::IOpenGLES20ManagedImpl";

// Marks the pass-through implementation: GL calls go straight to the driver.
class IOpenGLES20Impl {
public:
    virtual ~IOpenGLES20Impl() {}
};

class IDirectScreenAccess {
public:
    virtual ~IDirectScreenAccess() {}
};

class IDirectScreenAccessImpl {
public:
    virtual ~IDirectScreenAccessImpl() {}
};

class IStatisticsListener {
public:
    virtual ~IStatisticsListener() {}
    virtual void OnAddValue(int statistic, int value) = 0;
};

// Never deleted through this view, hence no virtual destructor.
class IStatisticsProvider {
public:
    virtual void AddStatisticsListener(IStatisticsListener* listener) = 0;
    virtual void RemoveStatisticsListener(IStatisticsListener* listener) = 0;

protected:
    ~IStatisticsProvider() = default;
};

// Marks the shadow-state implementation: its owner tells it of a lost GL context and of the new one.
class IOpenGLES20ManagedImpl : public IStatisticsProvider {
public:
    virtual ~IOpenGLES20ManagedImpl() {}
    // The GL context is gone; the shadow is left as it is.
    virtual void OnContextLost() = 0;
    // A new GL context is current: every object is made again from the shadow and the state replayed.
    virtual void OnContextReset() = 0;
    virtual OGLES20::State* GetState() = 0;
    virtual OGLES20::GlobalStatistics* GetGlobalStatistics() = 0;
};

}  // namespace Graphics
}  // namespace Qel
