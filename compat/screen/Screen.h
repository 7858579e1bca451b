// The windowing interface the display module calls, over Xlib: one connection per process, top-level windows of
// the display's size, window groups, properties and an event queue read without waiting.
//
// Mouse button 1 is the finger: press, motion while held and release arrive as multi-touch events with touch
// id 0. The window manager's close request (or the window being destroyed) is the navigator's exit message;
// focus and mapping changes are the navigator's window states.
#pragma once

#include <cstdint>

struct _screen_context;
struct _screen_window;
struct _screen_event;
struct _screen_display;
typedef _screen_context* screen_context_t;
typedef _screen_window* screen_window_t;
typedef _screen_event* screen_event_t;
typedef _screen_display* screen_display_t;

enum {
    SCREEN_APPLICATION_CONTEXT = 0,
    SCREEN_APPLICATION_WINDOW = 0,
};

enum {
    SCREEN_PROPERTY_BUFFER_SIZE = 5,
    SCREEN_PROPERTY_BUTTONS = 6,
    SCREEN_PROPERTY_DISPLAY = 11,
    SCREEN_PROPERTY_FORMAT = 14,
    SCREEN_PROPERTY_KEY_FLAGS = 25,
    SCREEN_PROPERTY_KEY_SYM = 28,
    SCREEN_PROPERTY_NAME = 30,
    SCREEN_PROPERTY_POSITION = 35,
    SCREEN_PROPERTY_ROTATION = 38,
    SCREEN_PROPERTY_SIZE = 40,
    SCREEN_PROPERTY_SOURCE_SIZE = 42,
    SCREEN_PROPERTY_SWAP_INTERVAL = 45,
    SCREEN_PROPERTY_TRANSPARENCY = 46,
    SCREEN_PROPERTY_TYPE = 47,
    SCREEN_PROPERTY_USAGE = 48,
    SCREEN_PROPERTY_VISIBLE = 51,
    SCREEN_PROPERTY_MODE = 58,
    SCREEN_PROPERTY_DISPLAY_COUNT = 59,
    SCREEN_PROPERTY_DISPLAYS = 60,
    SCREEN_PROPERTY_ATTACHED = 64,
    SCREEN_PROPERTY_TOUCH_ID = 73,
    SCREEN_PROPERTY_IDLE_MODE = 80,
    SCREEN_PROPERTY_WINDOW_PV = 95,  // the window an event concerns (pointer property)
};

enum {
    SCREEN_EVENT_NONE = 0,
    SCREEN_EVENT_PROPERTY = 2,
    SCREEN_EVENT_POINTER = 6,
    SCREEN_EVENT_KEYBOARD = 7,
    SCREEN_EVENT_DISPLAY = 11,
    SCREEN_EVENT_MTOUCH_TOUCH = 100,
    SCREEN_EVENT_MTOUCH_MOVE = 101,
    SCREEN_EVENT_MTOUCH_RELEASE = 102,
};

enum {
    SCREEN_DISPLAY_TYPE_INTERNAL = 0x7660,
    SCREEN_DISPLAY_TYPE_COMPOSITE = 0x7661,
    SCREEN_DISPLAY_TYPE_SVIDEO = 0x7662,
    SCREEN_DISPLAY_TYPE_DVI = 0x7666,
    SCREEN_DISPLAY_TYPE_HDMI = 0x7667,
    SCREEN_DISPLAY_TYPE_DISPLAYPORT = 0x7668,
};

enum {
    SCREEN_FORMAT_BYTE = 1,
    SCREEN_FORMAT_RGBA4444 = 2,
    SCREEN_FORMAT_RGBA5551 = 4,
    SCREEN_FORMAT_RGB565 = 6,
    SCREEN_FORMAT_RGB888 = 7,
    SCREEN_FORMAT_RGBA8888 = 8,
};

enum {
    SCREEN_USAGE_OPENGL_ES1 = 8,
    SCREEN_USAGE_OPENGL_ES2 = 16,
    SCREEN_USAGE_ROTATION = 32,
    SCREEN_TRANSPARENCY_NONE = 4,
    SCREEN_FLAG_KEY_DOWN = 1,
    SCREEN_IDLE_MODE_NORMAL = 0,
    SCREEN_IDLE_MODE_KEEP_AWAKE = 1,
};

// Every function returns 0 on success and -1 on failure (errno set).
int screen_create_context(screen_context_t* context, int flags);
int screen_destroy_context(screen_context_t context);
int screen_flush_context(screen_context_t context, int flags);
int screen_get_context_property_iv(screen_context_t context, int name, int* value);
int screen_get_context_property_pv(screen_context_t context, int name, void** value);

int screen_create_event(screen_event_t* event);
int screen_destroy_event(screen_event_t event);
// Takes the next event into the event object; with none pending (time-out 0 never waits) the event's type is
// SCREEN_EVENT_NONE.
int screen_get_event(screen_context_t context, screen_event_t event, uint64_t timeoutNs);
int screen_get_event_property_iv(screen_event_t event, int name, int* value);
int screen_get_event_property_pv(screen_event_t event, int name, void** value);

int screen_create_window(screen_window_t* window, screen_context_t context);
int screen_create_window_type(screen_window_t* window, screen_context_t context, int type);
int screen_destroy_window(screen_window_t window);
int screen_create_window_buffers(screen_window_t window, int count);
int screen_destroy_window_buffers(screen_window_t window);
int screen_create_window_group(screen_window_t window, const char* name);
int screen_join_window_group(screen_window_t window, const char* name);
int screen_leave_window_group(screen_window_t window);
int screen_get_window_property_iv(screen_window_t window, int name, int* value);
int screen_set_window_property_iv(screen_window_t window, int name, const int* value);
int screen_get_window_property_pv(screen_window_t window, int name, void** value);
int screen_set_window_property_pv(screen_window_t window, int name, void** value);

int screen_get_display_property_iv(screen_display_t display, int name, int* value);
int screen_set_display_property_iv(screen_display_t display, int name, const int* value);

// What EGL needs on this platform: the X connection (opened on first use, shared with the Screen context;
// null without a display) and a window's X window id, the native window of eglCreateWindowSurface.
void* screen_native_display();
unsigned long screen_native_window(screen_window_t window);
