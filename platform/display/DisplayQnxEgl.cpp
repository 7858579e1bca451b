/*
 * Sets up EGL in two stages that share the globals below. CreateEglContext opens the display, has
 * choose_config walk the driver's configurations against the request in eglConf_attr, and makes
 * the context. CreateEglSurface then prepares a Screen window with a matching pixel format, wraps
 * it in an EGL surface and makes it current with that context. The surface functions read
 * eglDisplay, eglConfig and eglContext directly, so the context must exist before a surface is
 * made, and DestroyEglSurface must run before DestroyEglContext clears the display.
 */
#include "platform/display/DisplayQnxEgl.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/trace/Log.h"

namespace Qel {
namespace Vimble {

EGLDisplay eglDisplay = EGL_NO_DISPLAY;
EGLConfig eglConfig = nullptr;
EGLContext eglContext = EGL_NO_CONTEXT;
eglConf_attr_Struct eglConf_attr;

// As built, the request takes the first configuration that can draw to a window, renders the
// wanted OpenGL ES version and has 16 or more depth bits; colour sizes and sample count stay open
// until a format text narrows them.
eglConf_attr_Struct::eglConf_attr_Struct()
    : surfaceType(EGL_WINDOW_BIT),
      redSize(-1),
      greenSize(-1),
      blueSize(-1),
      alphaSize(-1),
      samples(-1),
      configId(-1),
      minDepthSize(16) {}

bool CreateEglContext(bool openGLES2) {
    eglContext = EGL_NO_CONTEXT;
    // The EGL display lives on the Screen layer's X connection, so surfaces made on its windows match.
    void* native = screen_native_display();
    // Without a native display from the Screen layer, EGL falls back to its default one.
    eglDisplay = eglGetDisplay(native ? reinterpret_cast<EGLNativeDisplayType>(native) : EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (eglDisplay == EGL_NO_DISPLAY || !eglInitialize(eglDisplay, &major, &minor)) {
        Qel::Log::Error("display: EGL cannot be initialised (error 0x%x)", eglGetError());
        return false;
    }
    // eglCreateContext makes a context for the API bound at that moment, so OpenGL ES has to be
    // bound before it is called.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return false;
    // The null text leaves eglConf_attr as it stands, so an earlier format text still decides the
    // choice here.
    eglConfig = choose_config(eglDisplay, nullptr, openGLES2);
    if (!eglConfig) {
        Qel::Log::Error("display: no EGL configuration fits");
        return false;
    }
    EGLint sizes[7] = {};
    const EGLint names[7] = {EGL_BUFFER_SIZE, EGL_RED_SIZE,   EGL_GREEN_SIZE,  EGL_BLUE_SIZE,
                             EGL_ALPHA_SIZE,  EGL_DEPTH_SIZE, EGL_STENCIL_SIZE};
    for (int i = 0; i < 7; ++i) eglGetConfigAttrib(eglDisplay, eglConfig, names[i], &sizes[i]);
    if (eglContext != EGL_NO_CONTEXT) eglDestroyContext(eglDisplay, eglContext);
    // The client version has to agree with the renderable type that choose_config filtered on,
    // which is why both follow openGLES2.
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, openGLES2 ? 2 : 1, EGL_NONE};
    eglContext = eglCreateContext(eglDisplay, eglConfig, EGL_NO_CONTEXT, attributes);
    return eglContext != EGL_NO_CONTEXT;
}

// Returns the outcome of destroying the context, not that of eglTerminate. The context goes first
// because terminating the display invalidates the handles that belong to it. With eglDisplay
// reset, a later CreateEglSurface returns EGL_NO_SURFACE until CreateEglContext has run again.
EGLBoolean DestroyEglContext() {
    EGLBoolean result = eglDestroyContext(eglDisplay, eglContext);
    eglContext = EGL_NO_CONTEXT;
    if (eglDisplay != EGL_NO_DISPLAY) eglTerminate(eglDisplay);
    eglDisplay = EGL_NO_DISPLAY;
    return result;
}

namespace {
bool IsSeparator(char c) {
    return c == ' ' || c == ',';
}
// Compares only as many characters as the token has, so whatever follows is read as the next item:
// "rgb5654x" gives rgb565 and then 4x.
bool StartsWith(const char* text, const char* token) {
    return strncmp(text, token, strlen(token)) == 0;
}
}  // namespace

// Items are applied from left to right, and each one overwrites only its own fields. "rgb565 4x"
// sets red 5, green 6, blue 5, alpha 0 and samples 4, and leaves configId alone. An unknown word
// is skipped up to the next separator, and a null text changes nothing.
void parse_config_text(const char* text, eglConf_attr_Struct* request) {
    if (!text || !request) return;
    const char* p = text;
    while (*p && IsSeparator(*p)) ++p;
    while (*p) {
        if (StartsWith(p, "rgba8888")) {
            request->redSize = request->greenSize = request->blueSize = request->alphaSize = 8;
            p += 8;
        } else if (StartsWith(p, "rgba5551")) {
            request->redSize = 5, request->greenSize = 5, request->blueSize = 5, request->alphaSize = 1;
            p += 8;
        } else if (StartsWith(p, "rgba4444")) {
            request->redSize = request->greenSize = request->blueSize = request->alphaSize = 4;
            p += 8;
        } else if (StartsWith(p, "rgb565")) {
            request->redSize = 5, request->greenSize = 6, request->blueSize = 5, request->alphaSize = 0;
            p += 6;
        } else if (*p >= '0' && *p <= '9') {
            // With a 32-bit int the limit below is 214748363: followed by the digit 9 it gives
            // 2147483639, which still fits. A larger value becomes INT_MAX and stays there for all
            // further digits.
            long value = 0;
            while (*p >= '0' && *p <= '9') {
                // A number too large for an int matches no configuration; keep it at the largest int.
                value = value > (INT_MAX - 9) / 10 ? INT_MAX : value * 10 + (*p - '0');
                ++p;
            }
            // The character after the digits decides their meaning: "4x" is a sample count, while
            // a plain "4" is a configuration id.
            if (*p == 'x') {
                request->samples = static_cast<int>(value);
                ++p;
            } else {
                request->configId = static_cast<int>(value);
            }
        } else {
            while (*p && !IsSeparator(*p)) ++p;
        }
        while (*p && IsSeparator(*p)) ++p;
    }
}

bool config_matches(const eglConf_attr_Struct& request, bool openGLES2, EGLint configId, EGLint surfaceType,
                    EGLint renderableType, EGLint red, EGLint green, EGLint blue, EGLint alpha, EGLint samples,
                    EGLint depth) {
    // An id overrides everything else, so the surface type, OpenGL ES version and depth are not
    // looked at in that case.
    if (request.configId != -1) return configId == request.configId;
    // All requested bits must be present, but extra ones do no harm: a configuration for windows
    // and pbuffers passes a request for windows.
    if ((surfaceType & request.surfaceType) != request.surfaceType) return false;
    if (!(renderableType & (openGLES2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES_BIT))) return false;
    if ((request.redSize != -1 && red != request.redSize) || (request.greenSize != -1 && green != request.greenSize) ||
        (request.blueSize != -1 && blue != request.blueSize) ||
        (request.alphaSize != -1 && alpha != request.alphaSize) ||
        (request.samples != -1 && samples != request.samples))
        return false;
    // Depth is a minimum while the colour sizes and samples above must be equal: with a minimum of
    // 16, a depth of 24 passes and 0 fails.
    return request.minDepthSize == -1 || depth >= request.minDepthSize;
}

// Returns the first match in the driver's own order, without the sorting eglChooseConfig does, or
// null when nothing fits.
EGLConfig choose_config(EGLDisplay display, const char* text, bool openGLES2) {
    parse_config_text(text, &eglConf_attr);
    EGLint count = 0;
    if (!eglGetConfigs(display, nullptr, 0, &count) || count <= 0) return nullptr;
    auto* configs = static_cast<EGLConfig*>(malloc(sizeof(EGLConfig) * static_cast<size_t>(count)));
    if (!configs) return nullptr;
    // The second call fills the array and writes back how many entries it filled, which bounds the
    // loop below.
    if (!eglGetConfigs(display, configs, count, &count)) {
        free(configs);
        return nullptr;
    }
    EGLConfig chosen = nullptr;
    for (EGLint i = 0; i < count && !chosen; ++i) {
        EGLint v[9] = {};
        const EGLint names[9] = {EGL_CONFIG_ID, EGL_SURFACE_TYPE, EGL_RENDERABLE_TYPE, EGL_RED_SIZE,  EGL_GREEN_SIZE,
                                 EGL_BLUE_SIZE, EGL_ALPHA_SIZE,   EGL_SAMPLES,         EGL_DEPTH_SIZE};
        for (int n = 0; n < 9; ++n) eglGetConfigAttrib(display, configs[i], names[n], &v[n]);
        if (config_matches(eglConf_attr, openGLES2, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]))
            chosen = configs[i];
    }
    // Only the array of handles is freed; the configurations themselves belong to the EGL display,
    // so the chosen handle stays valid.
    free(configs);
    return chosen;
}

// The buffer size is the sum of the colour and alpha bits, so 16 alone is ambiguous and alpha
// settles it: 1 means 5551, 4 means 4444, and any other value is taken as 565.
int choose_format_from(EGLint bufferSize, EGLint alphaSize) {
    switch (bufferSize) {
        case 24:
            return SCREEN_FORMAT_RGB888;
        case 32:
            return SCREEN_FORMAT_RGBA8888;
        case 16:
            if (alphaSize == 1) return SCREEN_FORMAT_RGBA5551;
            if (alphaSize == 4) return SCREEN_FORMAT_RGBA4444;
            return SCREEN_FORMAT_RGB565;
        default:
            return SCREEN_FORMAT_BYTE;
    }
}

int choose_format(EGLDisplay display, EGLConfig config) {
    EGLint bufferSize = 0, alphaSize = 0;
    eglGetConfigAttrib(display, config, EGL_BUFFER_SIZE, &bufferSize);
    eglGetConfigAttrib(display, config, EGL_ALPHA_SIZE, &alphaSize);
    return choose_format_from(bufferSize, alphaSize);
}

// Lets EGL choose and sort instead of using eglConf_attr, and hands the result back without
// storing it in eglConfig. The depth of 16 is a minimum here too. eglDisplay must already be
// initialised.
EGLConfig SelectEGLConfiguration(bool openGLES2) {
    const EGLint attributes[] = {EGL_LEVEL,
                                 0,
                                 EGL_NATIVE_RENDERABLE,
                                 EGL_FALSE,
                                 EGL_DEPTH_SIZE,
                                 16,
                                 EGL_SURFACE_TYPE,
                                 EGL_WINDOW_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 openGLES2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES_BIT,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked as well.
    if (!eglChooseConfig(eglDisplay, attributes, &config, 1, &count) || count != 1) return nullptr;
    return config;
}

EGLSurface CreateEglSurface(screen_window_t window, bool openGLES2View, bool secondaryDisplay, bool resize) {
    int interval = 1;
    // On a resize the window keeps its usage, format and buffers, and only the EGL surface is made
    // anew.
    if (!resize) {
        if (!secondaryDisplay) {
            int usage = openGLES2View ? 40 : 24;
            screen_set_window_property_iv(window, SCREEN_PROPERTY_USAGE, &usage);
        }
        // The window's format is derived from the same configuration as the surface and set before
        // the buffers are created, so that the buffers are made with it.
        int format = choose_format(eglDisplay, eglConfig);
        screen_set_window_property_iv(window, SCREEN_PROPERTY_FORMAT, &format);
        if (secondaryDisplay) {
            int transparency = SCREEN_TRANSPARENCY_NONE;
            screen_set_window_property_iv(window, SCREEN_PROPERTY_TRANSPARENCY, &transparency);
        }
        screen_create_window_buffers(window, 2);
        screen_set_window_property_iv(window, SCREEN_PROPERTY_SWAP_INTERVAL, &interval);
    }
    if (eglDisplay == EGL_NO_DISPLAY || !eglConfig) return EGL_NO_SURFACE;
    eglSurf_attr_STRUCT surfaceAttributes;
    EGLSurface surface =
        eglCreateWindowSurface(eglDisplay, eglConfig, static_cast<EGLNativeWindowType>(screen_native_window(window)),
                               surfaceAttributes.attributes);
    if (surface == EGL_NO_SURFACE) {
        Qel::Log::Error("display: the window surface cannot be made (error 0x%x)", eglGetError());
        return EGL_NO_SURFACE;
    }
    eglMakeCurrent(eglDisplay, surface, surface, eglContext);
    // The swap interval applies to the surface bound to the current context, so this has to follow
    // eglMakeCurrent.
    eglSwapInterval(eglDisplay, interval);
    EGLint width = 0, height = 0;
    eglQuerySurface(eglDisplay, surface, EGL_WIDTH, &width);
    eglQuerySurface(eglDisplay, surface, EGL_HEIGHT, &height);
    return surface;
}

// Releases the current binding first, because EGL puts off destroying a surface for as long as it
// is current. Passing keepBuffers leaves the window's buffers in place for a following
// CreateEglSurface with resize set, which makes none itself.
void DestroyEglSurface(EGLSurface surface, screen_window_t window, bool keepBuffers) {
    eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(eglDisplay, surface);
    if (!keepBuffers) screen_destroy_window_buffers(window);
}

EGLBoolean MakeCurrentEglSurface(EGLSurface surface) {
    return eglMakeCurrent(eglDisplay, surface, surface, eglContext);
}

}  // namespace Vimble
}  // namespace Qel
