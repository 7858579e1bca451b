// EGL configuration choice: the format text, the matching rule with its depth-buffer requirement, the Screen
// pixel format of a configuration, and the choice made on the real driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/display/DisplayQnxEgl.h"

namespace {

using namespace Qel::Vimble;

TEST(EglConfig, FormatTextSetsTheRequest) {
    struct Case {
        const char* text;
        int red, green, blue, alpha, samples, id;
    } cases[] = {
        {"", -1, -1, -1, -1, -1, -1},           {"rgb565 4x", 5, 6, 5, 0, 4, -1},
        {"17", -1, -1, -1, -1, -1, 17},         {"rgba8888", 8, 8, 8, 8, -1, -1},
        {"rgba88889", 8, 8, 8, 8, -1, 9},  // tokens are prefixes: the digits after it are a number
        {" ,rgba5551,,2x ", 5, 5, 5, 1, 2, -1}, {"rgba4444", 4, 4, 4, 4, -1, -1},
        {"bogus rgb565", 5, 6, 5, 0, -1, -1},  // an unknown word is skipped up to the separator
        {"bogus12 3", -1, -1, -1, -1, -1, 3},   {"99999999999999999999", -1, -1, -1, -1, -1, 2147483647},
    };
    for (const Case& c : cases) {
        eglConf_attr_Struct request;
        parse_config_text(c.text, &request);
        EXPECT_EQ(request.redSize, c.red) << c.text;
        EXPECT_EQ(request.greenSize, c.green) << c.text;
        EXPECT_EQ(request.blueSize, c.blue) << c.text;
        EXPECT_EQ(request.alphaSize, c.alpha) << c.text;
        EXPECT_EQ(request.samples, c.samples) << c.text;
        EXPECT_EQ(request.configId, c.id) << c.text;
        EXPECT_EQ(request.surfaceType, EGL_WINDOW_BIT) << c.text;
    }
}

TEST(EglConfig, MatchingRule) {
    eglConf_attr_Struct any;
    const EGLint window = EGL_WINDOW_BIT | EGL_PBUFFER_BIT, es2 = EGL_OPENGL_ES2_BIT | EGL_OPENGL_ES_BIT;
    EXPECT_TRUE(config_matches(any, true, 1, window, es2, 8, 8, 8, 8, 0, 24));
    // No depth buffer: passed over, so the board's depth test works.
    EXPECT_FALSE(config_matches(any, true, 1, window, es2, 8, 8, 8, 8, 0, 0));
    EXPECT_FALSE(config_matches(any, true, 1, EGL_PBUFFER_BIT, es2, 8, 8, 8, 8, 0, 24));
    EXPECT_FALSE(config_matches(any, true, 1, window, EGL_OPENGL_ES_BIT, 8, 8, 8, 8, 0, 24));
    EXPECT_TRUE(config_matches(any, false, 1, window, EGL_OPENGL_ES_BIT, 8, 8, 8, 8, 0, 24));

    eglConf_attr_Struct rgb565;
    parse_config_text("rgb565 4x", &rgb565);
    EXPECT_TRUE(config_matches(rgb565, true, 3, window, es2, 5, 6, 5, 0, 4, 16));
    EXPECT_FALSE(config_matches(rgb565, true, 3, window, es2, 5, 6, 5, 0, 0, 16));
    EXPECT_FALSE(config_matches(rgb565, true, 3, window, es2, 8, 8, 8, 0, 4, 16));

    // With an id only the id counts: no size, surface or depth comparison.
    eglConf_attr_Struct id;
    parse_config_text("17", &id);
    EXPECT_TRUE(config_matches(id, true, 17, 0, 0, 1, 2, 3, 4, 5, 0));
    EXPECT_FALSE(config_matches(id, true, 18, window, es2, 8, 8, 8, 8, 0, 24));
}

TEST(EglConfig, ScreenFormatOfAConfiguration) {
    struct Case {
        EGLint buffer, alpha;
        int format;
    } cases[] = {{24, 0, 7}, {32, 8, 8}, {16, 1, 4}, {16, 4, 2}, {16, 0, 6}, {16, 3, 6}, {15, 1, 1}, {8, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(choose_format_from(c.buffer, c.alpha), c.format) << c.buffer << "/" << c.alpha;
}

TEST(EglConfig, TheDriversChoiceHasADepthBufferAndAFormatTextStays) {
    EGLDisplay display = EGL_NO_DISPLAY;
    // A just-started X server can refuse the first connection; a display that stays unusable is a failure.
    for (int attempt = 0; attempt < 5 && display == EGL_NO_DISPLAY; ++attempt) {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display != EGL_NO_DISPLAY && !eglInitialize(display, nullptr, nullptr)) display = EGL_NO_DISPLAY;
        if (display == EGL_NO_DISPLAY) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (display == EGL_NO_DISPLAY) {
        if (getenv("DISPLAY")) FAIL() << "EGL cannot be initialised on the X display";
        GTEST_SKIP() << "no X display";
    }
    eglConf_attr = eglConf_attr_Struct();
    EGLConfig chosen = choose_config(display, nullptr, true);
    ASSERT_NE(chosen, nullptr);
    EGLint depth = 0, surface = 0, renderable = 0;
    eglGetConfigAttrib(display, chosen, EGL_DEPTH_SIZE, &depth);
    eglGetConfigAttrib(display, chosen, EGL_SURFACE_TYPE, &surface);
    eglGetConfigAttrib(display, chosen, EGL_RENDERABLE_TYPE, &renderable);
    EXPECT_GE(depth, 16);
    EXPECT_TRUE(surface & EGL_WINDOW_BIT);
    EXPECT_TRUE(renderable & EGL_OPENGL_ES2_BIT);

    // Every configuration EGL lists before it fails the request.
    EGLint count = 0;
    eglGetConfigs(display, nullptr, 0, &count);
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    eglGetConfigs(display, configs.data(), count, &count);
    for (EGLConfig config : configs) {
        if (config == chosen) break;
        EGLint d = 0, s = 0, r = 0;
        eglGetConfigAttrib(display, config, EGL_DEPTH_SIZE, &d);
        eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &s);
        eglGetConfigAttrib(display, config, EGL_RENDERABLE_TYPE, &r);
        EXPECT_FALSE(d >= 16 && (s & EGL_WINDOW_BIT) && (r & EGL_OPENGL_ES2_BIT));
    }

    // A format text changes the global request for later calls without text.
    EGLConfig rgba = choose_config(display, "rgba8888", true);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(eglConf_attr.alphaSize, 8);
    EXPECT_EQ(choose_config(display, nullptr, true), rgba);
    EXPECT_EQ(choose_format(display, rgba), 8);
    eglConf_attr = eglConf_attr_Struct();
    eglTerminate(display);
}

}  // namespace
