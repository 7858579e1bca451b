// EGL for the display: the process's one EGL display connection, configuration and OpenGL ES context, and the
// window surfaces made on the display's Screen windows.
#pragma once

#include <EGL/egl.h>

#include "compat/screen/Screen.h"

namespace Qel {
namespace Vimble {

// The configuration request; -1 means "any". A format text given to choose_config changes it for every
// later call.
struct eglConf_attr_Struct {
    eglConf_attr_Struct();

    int surfaceType;  // EGL_SURFACE_TYPE bits the configuration must have
    int redSize;
    int greenSize;
    int blueSize;
    int alphaSize;
    int samples;
    int configId;  // when set, only EGL_CONFIG_ID is compared
    // The 3D board needs a depth buffer, and the first window configuration some drivers list has none: the
    // configuration must have at least this many depth bits (-1: any).
    int minDepthSize;
};

struct eglSurf_attr_STRUCT {
    EGLint attributes[3] = {EGL_RENDER_BUFFER, EGL_BACK_BUFFER, EGL_NONE};
};

extern EGLDisplay eglDisplay;
extern EGLConfig eglConfig;
extern EGLContext eglContext;
extern eglConf_attr_Struct eglConf_attr;

bool CreateEglContext(bool openGLES2);
EGLBoolean DestroyEglContext();
// Parses a format text ("rgba8888", "rgba5551", "rgba4444", "rgb565", a configuration id, a sample count
// such as "4x"; separated by spaces or commas) into the request.
void parse_config_text(const char* text, eglConf_attr_Struct* request);
EGLConfig choose_config(EGLDisplay display, const char* text, bool openGLES2);
// Whether a configuration with these attribute values passes the request.
bool config_matches(const eglConf_attr_Struct& request, bool openGLES2, EGLint configId, EGLint surfaceType,
                    EGLint renderableType, EGLint red, EGLint green, EGLint blue, EGLint alpha, EGLint samples,
                    EGLint depth);
int choose_format_from(EGLint bufferSize, EGLint alphaSize);
int choose_format(EGLDisplay display, EGLConfig config);
EGLConfig SelectEGLConfiguration(bool openGLES2);
EGLSurface CreateEglSurface(screen_window_t window, bool openGLES2View, bool secondaryDisplay, bool resize);
void DestroyEglSurface(EGLSurface surface, screen_window_t window, bool keepBuffers);
EGLBoolean MakeCurrentEglSurface(EGLSurface surface);

}  // namespace Vimble
}  // namespace Qel
