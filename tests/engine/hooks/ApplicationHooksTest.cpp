// The hooks through which libraries reach the application, as a stand-in sets them.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/hooks/ApplicationHooks.h"
#include "graphics/common/IGraphicsContext.h"
#include "runtime/allocator/ICoreAllocator.h"

using namespace Qel::QuorvaneZerirad;

namespace {

// Knows a single interface name and answers it with the address of m_gl, which the test compares
// to see that the request reached this context. strcmp needs a non-null name, so the test's null
// request has to be answered before it gets here.
class NamedContext : public Qel::Graphics::IGraphicsContext {
public:
    void* GetGraphicsInterface(const char* name) override {
        return std::strcmp(name, Qel::Graphics::kOpenGLES20Name) == 0 ? &m_gl : nullptr;
    }
    void PrintState() override {}
    int m_gl = 0;
};

// Only its address matters to the test; both Alloc forms return null, so no memory can come from
// it.
class NullAllocator : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t, const char*, unsigned) override { return nullptr; }
    void* Alloc(size_t, const char*, unsigned, unsigned, unsigned) override { return nullptr; }
    void Free(void*, size_t) override {}
};

}  // namespace

TEST(ApplicationHooks, AnswerWhatTheStandInSet) {
    // Starting from empty values keeps the null and zero expectations independent of whatever was
    // set earlier.
    SetApplicationHookValues({});
    EXPECT_EQ(GameApplicationGetAllocator(), nullptr);
    EXPECT_EQ(GameApplicationGetWidth(), 0.0f);
    EXPECT_EQ(GameApplicationGetHeight(), 0.0f);
    EXPECT_EQ(GameApplicationGetGraphicsInterface(Qel::Graphics::kOpenGLES20Name), nullptr);  // no context

    NamedContext context;
    NullAllocator allocator;
    ApplicationHookValues values;
    values.allocator = &allocator;
    values.width = 1024;
    values.height = 600;
    values.graphicsContext = &context;
    SetApplicationHookValues(values);
    EXPECT_EQ(GameApplicationGetAllocator(), &allocator);
    EXPECT_EQ(GameApplicationGetWidth(), 1024.0f);
    EXPECT_EQ(GameApplicationGetHeight(), 600.0f);
    EXPECT_EQ(GameApplicationGetGraphicsInterface(Qel::Graphics::kOpenGLES20Name), &context.m_gl);
    EXPECT_EQ(GameApplicationGetGraphicsInterface("Qel::Graphics::IOpenGLES11"), nullptr);  // unknown name
    EXPECT_EQ(GameApplicationGetGraphicsInterface(nullptr), nullptr);
    // The context and allocator are locals of this test, so the hooks are emptied before those
    // objects go out of scope.
    SetApplicationHookValues({});
}
