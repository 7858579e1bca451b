// A graphics context hands its interfaces out by name. The views of one object live at different addresses, so
// a client keeps exactly the pointer it was given for a name and never casts one view into another.
#pragma once

namespace Qel {
namespace Graphics {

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

}  // namespace Graphics
}  // namespace Qel
