#pragma once
// The registry of generated screen layouts. Each layout registers itself before main through one static
// CRegistrator: its name, its builder, the controller class name and the root view class name. The key is the
// name followed by "(1024x768)" whatever size the layout gives; the first registration of a key stays.

#include <map>
#include <string>

#include "uikit/views/NSCoder.h"

class UIView;
class UIViewController;

class CRegistrator {
public:
    // Builds a layout's view tree on its root view; the result is not used.
    typedef void* (*Builder)(UIViewController* controller, UIView* view);

    struct SReg {
        Builder builder = nullptr;
        const char* controllerClassName = nullptr;
        const char* rootViewClassName = nullptr;
    };

    // The coder handed to the root view's initWithCoder: runs the layout on the view.
    class IInitializer : public NSCoder {
    public:
        void init(UIView* view) override = 0;

    protected:
        ~IInitializer() = default;
    };

    class CInitializerImpl : public IInitializer {
    public:
        CInitializerImpl(Builder builder, UIViewController* controller)
            : m_builder(builder), m_controller(controller) {}
        void init(UIView* view) override;

    private:
        Builder m_builder;
        UIViewController* m_controller;
    };

    // Registers the layout; width and height are neither kept nor part of the key.
    CRegistrator(const char* name, Builder builder, const char* controllerClassName, const char* rootViewClassName,
                 unsigned width, unsigned height);

    // The registration of the layout name, or null.
    static const SReg* GetReg(const char* name);
    // The key of a layout name: the name followed by "(1024x768)".
    static std::string MakeKey(const char* name);
};

typedef std::map<std::string, CRegistrator::SReg> CreatorMap;
// Made on first use.
CreatorMap& getCreatorMap();
