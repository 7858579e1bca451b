/*
 * Carries the screen_* calls out over Xlib. The first call that needs the X server opens one
 * process-wide connection, which windows and EGL then share until a context is destroyed. Input
 * flows through screen_get_event: it drains the connection, Translate turns each X event into a
 * queued record, a navigator message, both or nothing, and one record is handed out per call.
 * Changes made on the server's side, such as a window becoming mapped, are therefore noticed only
 * while the caller keeps reading events. Most properties are just stored and read back; setting a
 * size also resizes the X window. Nothing here takes a lock, so calls must not overlap.
 */
#include "compat/screen/Screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "compat/pps/Pps.h"
#include "runtime/trace/Log.h"

// The size is a default that ReadDisplaySize may replace before the first window copies it. The
// mode is a stored number: changing it does not touch the X server.
struct _screen_display {
    int type = SCREEN_DISPLAY_TYPE_INTERNAL;
    int size[2] = {1024, 600};
    int attached = 1;
    int mode = 0;
};

// One top-level X window and the properties set on it. The size field follows the X window, while
// bufferSize and sourceSize keep what the caller last asked for. Xlib calls on xid are made only
// while destroyedByPeer is false, a flag that screen_destroy_window sets as well.
struct _screen_window {
    Window xid = 0;
    bool destroyedByPeer = false;  // the X window is gone (closed from outside): no more X calls on it
    bool mapped = false;
    int size[2] = {0, 0};
    int bufferSize[2] = {0, 0};
    int sourceSize[2] = {0, 0};
    int rotation = 0;
    int format = SCREEN_FORMAT_RGBA8888;
    int usage = 0;
    int swapInterval = 1;
    int transparency = 0;
    int idleMode = SCREEN_IDLE_MODE_NORMAL;
    int buffers = 0;
    int type = SCREEN_APPLICATION_WINDOW;
    screen_display_t display = nullptr;
    std::string group;
};

// One translated event, copied by value into and out of the queue. The defaults describe "no
// event". The window pointer is borrowed from the context and stays valid only as long as that
// context exists.
struct _screen_event {
    int type = SCREEN_EVENT_NONE;
    int buttons = 0;
    int position[2] = {-1, -1};
    int touchId = 0;
    int keyFlags = 0;
    int keySym = 0;
    int name = 0;
    screen_window_t window = nullptr;
};

// Owns its windows, which are freed only in screen_destroy_context, so queued events can keep
// pointing at a window whose X window is already gone. The pending queue holds events in the order
// the X server sent them.
struct _screen_context {
    std::vector<screen_window_t> windows;
    std::deque<_screen_event> pending;
};

namespace {

Display* gXDisplay = nullptr;
// The X connection's send buffer: room for a few frames' pixels.
constexpr int kConnectionBufferBytes = 8 << 20;
// Remembers that opening was tried, even without success, so that later calls return null at once
// instead of going through the retries again.
bool gXOpenTried = false;
Atom gWmDeleteWindow = 0;
Atom gWmProtocols = 0;
// The single display is static: its handle is never freed, and its size and mode outlive any
// context.
_screen_display gInternalDisplay;
screen_display_t gDisplays[1] = {&gInternalDisplay};

// Replaces Xlib's default handler, which would end the process on the first protocol error. Xlib
// ignores the returned value.
int IgnoreXError(Display*, XErrorEvent* error) {
    // A window closed from outside leaves requests in flight (EGL's swaps among them); they fail harmlessly.
    if (getenv("QUORVANE_SCREEN_DEBUG"))
        Qel::Log::Error("screen: X error %d (request %d)", error->error_code, error->request_code);
    return 0;
}

void ReadDisplaySize() {
    const char* text = getenv("QUORVANE_SCREEN_SIZE");
    int w = 0, h = 0;
    char tail = 0;
    // The extra %c catches trailing text: "1280x720" converts two items and is taken, "1280x720p"
    // converts three and is refused. A refused or absent setting leaves the size as it was.
    if (text && sscanf(text, "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0 && w <= 16384 && h <= 16384) {
        gInternalDisplay.size[0] = w;
        gInternalDisplay.size[1] = h;
    }
}

// Opens the connection on first use and returns the same one afterwards. The display size is read
// first, because screen_create_window_type copies it into each new window.
Display* XDisplay() {
    if (!gXOpenTried) {
        gXOpenTried = true;
        ReadDisplaySize();
        // A server that has just started, or is busy accepting many clients, can refuse a first connection.
        gXDisplay = XOpenDisplay(nullptr);
        // Up to ten more tries, 100 ms apart, add about a second of waiting. Without DISPLAY there
        // is no server to wait for, so the first failure is final.
        for (int attempt = 0; !gXDisplay && attempt < 10 && getenv("DISPLAY"); ++attempt) {
            usleep(100 * 1000);
            gXDisplay = XOpenDisplay(nullptr);
        }
        if (gXDisplay) {
            // Software GL sends each presented frame's pixels over this connection. With the socket's default
            // buffer (a tenth of a 1024 x 600 frame) the swap waits for the server to read every slice; a buffer
            // that holds whole frames lets the swap return while the server copies (the kernel caps the size).
            int bytes = kConnectionBufferBytes;
            setsockopt(ConnectionNumber(gXDisplay), SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
            XSetErrorHandler(IgnoreXError);
            // Atom numbers belong to the server, so they are looked up anew for each connection
            // before a window can use them.
            gWmDeleteWindow = XInternAtom(gXDisplay, "WM_DELETE_WINDOW", False);
            gWmProtocols = XInternAtom(gXDisplay, "WM_PROTOCOLS", False);
        } else {
            Qel::Log::Error("screen: cannot open the X display \"%s\"", getenv("DISPLAY") ? getenv("DISPLAY") : "");
        }
    }
    return gXDisplay;
}

// Lets a caller set errno and return -1 in one statement. The codes used here are EINVAL for null
// or bad arguments, ENOTSUP for a property the call does not handle, ENODEV without an X
// connection and ENOMEM when no window id is obtained.
int Fail(int error) {
    errno = error;
    return -1;
}

// Builds the navigator's text message. For state "fullscreen" and group "main" it reads
// "msg::windowState", a new line, then "dat::fullscreen,main" and a new line; a window without a
// group sends no comma.
void InjectWindowState(screen_window_t window, const char* state) {
    std::string text = "msg::windowState\ndat::";
    text += state;
    if (!window->group.empty()) {
        text += ',';
        text += window->group;
    }
    text += '\n';
    pps_channel_inject("/navigator/control", text.c_str());
}

// Windows already destroyed stay in the list and still match, so late events for them find their
// record.
screen_window_t FindWindow(screen_context_t context, Window xid) {
    for (screen_window_t window : context->windows)
        if (window->xid == xid) return window;
    return nullptr;
}

// Special keys: the X keysyms 0xFFxx become the platform's 0xF0xx key symbols; text keys stay characters.
int KeySymbol(XKeyEvent* key) {
    char text[8] = {};
    KeySym sym = 0;
    int length = XLookupString(key, text, sizeof(text), &sym, nullptr);
    // The low byte is kept: Return, 0xFF0D, becomes 0xF00D and Escape, 0xFF1B, becomes 0xF01B.
    // This test comes first, because for such keys the text may be a control character.
    if (sym >= 0xFF00 && sym <= 0xFFFF) return static_cast<int>(0xF000 | (sym & 0xFF));
    // Latin-1 keysyms equal their character codes. Ctrl+A therefore yields 'a' (0x61) and not the
    // control character 1 that XLookupString puts into the text.
    if (sym >= 0x20 && sym <= 0xFF) return static_cast<int>(sym);
    // Unicode keysyms carry the code point above 0x1000000: 0x10020AC gives 0x20AC, the euro sign.
    // Code points from 0xF000 up are dropped, since they would collide with the special keys'
    // 0xF0xx range.
    if (sym >= 0x1000100 && sym <= 0x100FFFF)
        return static_cast<int>(sym - 0x1000000) < 0xF000 ? static_cast<int>(sym - 0x1000000) : 0;
    if (length == 1) return static_cast<unsigned char>(text[0]);
    // Zero means the key has no symbol, and Translate then drops the event. Modifier keys do not
    // end here: their keysyms lie in the 0xFFxx range.
    return 0;
}

// Cases that break put a record in the queue; cases that return do not, though they may have
// changed the window or sent a navigator message. An event for a window outside this context is
// dropped.
void Translate(screen_context_t context, XEvent& x) {
    screen_window_t window = FindWindow(context, x.xany.window);
    if (!window) return;
    _screen_event event;
    event.window = window;
    switch (x.type) {
        case ButtonPress:
        case ButtonRelease:
            // The mouse wheel also arrives as button presses (buttons 4 and 5), so without this
            // test scrolling would look like touches.
            if (x.xbutton.button != Button1) return;
            event.type = x.type == ButtonPress ? SCREEN_EVENT_MTOUCH_TOUCH : SCREEN_EVENT_MTOUCH_RELEASE;
            event.position[0] = x.xbutton.x;
            event.position[1] = x.xbutton.y;
            event.buttons = x.type == ButtonPress ? 1 : 0;
            break;
        case MotionNotify:
            // The window asks for all pointer motion, so moves without the button held arrive too;
            // a finger that is not touching has no position to report.
            if (!(x.xmotion.state & Button1Mask)) return;
            event.type = SCREEN_EVENT_MTOUCH_MOVE;
            event.position[0] = x.xmotion.x;
            event.position[1] = x.xmotion.y;
            event.buttons = 1;
            break;
        case KeyPress:
            event.type = SCREEN_EVENT_KEYBOARD;
            event.keyFlags = SCREEN_FLAG_KEY_DOWN;
            event.keySym = KeySymbol(&x.xkey);
            if (event.keySym == 0) return;
            break;
        case ConfigureNotify:
            // A move of the window also sends ConfigureNotify. ResizeWindow stores its size before
            // asking X, so the echo of our own request normally matches here too and produces no
            // event.
            if (x.xconfigure.width == window->size[0] && x.xconfigure.height == window->size[1]) return;
            window->size[0] = x.xconfigure.width;
            window->size[1] = x.xconfigure.height;
            event.type = SCREEN_EVENT_PROPERTY;
            event.name = SCREEN_PROPERTY_SIZE;
            break;
        case MapNotify:
            // Only this event sets mapped, so a window counts as visible once the server has
            // confirmed it. The change goes out twice: as a navigator state and as a queued
            // property event.
            window->mapped = true;
            InjectWindowState(window, "fullscreen");
            event.type = SCREEN_EVENT_PROPERTY;
            event.name = SCREEN_PROPERTY_VISIBLE;
            break;
        case UnmapNotify:
            window->mapped = false;
            InjectWindowState(window, "invisible");
            return;
        case FocusIn:
        case FocusOut:
            // Pointer-root and grab focus changes are not the window gaining or losing the user's attention.
            if (x.xfocus.mode != NotifyNormal || x.xfocus.detail == NotifyPointer || x.xfocus.detail == NotifyInferior)
                return;
            // Focus changes of an unmapped window are ignored, so "invisible" is not replaced by
            // "thumbnail" when hiding the window also takes its focus away.
            if (window->mapped) InjectWindowState(window, x.type == FocusIn ? "fullscreen" : "thumbnail");
            return;
        case ClientMessage:
            // Other client messages can arrive as well; only the close request, recognised by both
            // atoms, becomes an exit message. The window itself stays open until the program
            // destroys it.
            if (x.xclient.message_type == gWmProtocols && static_cast<Atom>(x.xclient.data.l[0]) == gWmDeleteWindow)
                pps_channel_inject("/navigator/control", "msg::exit\n");
            return;
        case DestroyNotify:
            if (x.xdestroywindow.window == window->xid) {
                // Set before anything else can use the id: from here on, resizing, mapping and
                // destroying skip their X calls.
                window->destroyedByPeer = true;
                pps_channel_inject("/navigator/control", "msg::exit\n");
            }
            return;
        default:
            return;
    }
    context->pending.push_back(event);
}

// Sizes that are not positive or equal the current one are ignored. The new size is stored even
// when there is no live X window to resize.
void ResizeWindow(screen_window_t window, const int* size) {
    if (size[0] <= 0 || size[1] <= 0 || (size[0] == window->size[0] && size[1] == window->size[1])) return;
    window->size[0] = size[0];
    window->size[1] = size[1];
    if (gXDisplay && window->xid && !window->destroyedByPeer) {
        XResizeWindow(gXDisplay, window->xid, static_cast<unsigned>(size[0]), static_cast<unsigned>(size[1]));
        // Xlib buffers requests, so without the flush the resize could wait until some later call
        // happens to send it.
        XFlush(gXDisplay);
    }
}

}  // namespace

void* screen_native_display() {
    return XDisplay();
}

unsigned long screen_native_window(screen_window_t window) {
    return window ? window->xid : 0;
}

int screen_create_context(screen_context_t* context, int) {
    if (!context) return Fail(EINVAL);
    *context = nullptr;
    // Fails when no server can be reached, with the caller's handle already null.
    if (!XDisplay()) return Fail(ENODEV);
    *context = new _screen_context;
    return 0;
}

// Ends the whole X connection along with the context. Whoever took it from screen_native_display,
// EGL included, must have finished with it, and window handles and the window pointers in events
// are invalid afterwards.
int screen_destroy_context(screen_context_t context) {
    if (!context) return Fail(EINVAL);
    for (screen_window_t window : context->windows)
        if (gXDisplay && window->xid && !window->destroyedByPeer) XDestroyWindow(gXDisplay, window->xid);
    for (screen_window_t window : context->windows) delete window;
    delete context;
    if (gXDisplay) {
        XCloseDisplay(gXDisplay);
        gXDisplay = nullptr;
        // Allows the next XDisplay call to connect again; left true, it would return null for the
        // rest of the process.
        gXOpenTried = false;
    }
    return 0;
}

int screen_flush_context(screen_context_t context, int) {
    if (!context) return Fail(EINVAL);
    // XSync sends the buffered requests and waits until the server has handled them. False keeps
    // the events that arrive meanwhile, for screen_get_event to read.
    if (gXDisplay) XSync(gXDisplay, False);
    return 0;
}

int screen_get_context_property_iv(screen_context_t context, int name, int* value) {
    if (!context || !value) return Fail(EINVAL);
    if (name != SCREEN_PROPERTY_DISPLAY_COUNT) return Fail(ENOTSUP);
    *value = 1;
    return 0;
}

int screen_get_context_property_pv(screen_context_t context, int name, void** value) {
    if (!context || !value) return Fail(EINVAL);
    if (name != SCREEN_PROPERTY_DISPLAYS) return Fail(ENOTSUP);
    // Writes one pointer, matching the display count of 1; a caller sizes its array by that count.
    value[0] = gDisplays[0];
    return 0;
}

int screen_create_event(screen_event_t* event) {
    if (!event) return Fail(EINVAL);
    *event = new _screen_event;
    return 0;
}

int screen_destroy_event(screen_event_t event) {
    if (!event) return Fail(EINVAL);
    delete event;
    return 0;
}

// The time-out is unnamed because the call does not wait. All X events at hand are translated
// first, so one call may queue several records while returning only the oldest.
int screen_get_event(screen_context_t context, screen_event_t event, uint64_t) {
    if (!context || !event) return Fail(EINVAL);
    if (gXDisplay) {
        while (XPending(gXDisplay) > 0) {
            XEvent x;
            XNextEvent(gXDisplay, &x);
            Translate(context, x);
        }
    }
    // The whole record is reset, so a reused event object keeps no window, position or key from
    // the event before.
    if (context->pending.empty()) {
        *event = _screen_event();
        return 0;
    }
    *event = context->pending.front();
    context->pending.pop_front();
    return 0;
}

// The position needs room for two ints, the other properties for one. Properties that do not
// belong to the event's type read as their defaults, for example -1, -1 as the position of a key
// event.
int screen_get_event_property_iv(screen_event_t event, int name, int* value) {
    if (!event || !value) return Fail(EINVAL);
    switch (name) {
        case SCREEN_PROPERTY_TYPE:
            *value = event->type;
            return 0;
        case SCREEN_PROPERTY_BUTTONS:
            *value = event->buttons;
            return 0;
        case SCREEN_PROPERTY_POSITION:
            value[0] = event->position[0];
            value[1] = event->position[1];
            return 0;
        case SCREEN_PROPERTY_TOUCH_ID:
            *value = event->touchId;
            return 0;
        case SCREEN_PROPERTY_KEY_FLAGS:
            *value = event->keyFlags;
            return 0;
        case SCREEN_PROPERTY_KEY_SYM:
            *value = event->keySym;
            return 0;
        case SCREEN_PROPERTY_NAME:
            *value = event->name;
            return 0;
        default:
            return Fail(ENOTSUP);
    }
}

int screen_get_event_property_pv(screen_event_t event, int name, void** value) {
    if (!event || !value) return Fail(EINVAL);
    if (name != SCREEN_PROPERTY_WINDOW_PV) return Fail(ENOTSUP);
    *value = event->window;
    return 0;
}

int screen_create_window(screen_window_t* window, screen_context_t context) {
    return screen_create_window_type(window, context, SCREEN_APPLICATION_WINDOW);
}

int screen_create_window_type(screen_window_t* window, screen_context_t context, int type) {
    if (!window || !context) return Fail(EINVAL);
    *window = nullptr;
    Display* x = XDisplay();
    if (!x) return Fail(ENODEV);
    auto* made = new _screen_window;
    made->type = type;
    made->display = &gInternalDisplay;
    // All three sizes start as the display's, so a window that never has a size set fills the
    // configured screen.
    made->size[0] = made->bufferSize[0] = made->sourceSize[0] = gInternalDisplay.size[0];
    made->size[1] = made->bufferSize[1] = made->sourceSize[1] = gInternalDisplay.size[1];
    int screen = DefaultScreen(x);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(x, screen);
    // The mask decides which cases of Translate can occur: StructureNotifyMask brings the
    // configure, map, unmap and destroy events, FocusChangeMask the focus ones. KeyReleaseMask is
    // not requested, so keys report presses only.
    attributes.event_mask =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | StructureNotifyMask | FocusChangeMask;
    // Created unmapped; screen_create_window_buffers shows it later. Depth and visual come from
    // the root window, so the EGL config used for its surface has to suit that visual.
    made->xid = XCreateWindow(x, RootWindow(x, screen), 0, 0, static_cast<unsigned>(made->size[0]),
                              static_cast<unsigned>(made->size[1]), 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWBackPixel | CWEventMask, &attributes);
    if (!made->xid) {
        delete made;
        return Fail(ENOMEM);
    }
    XStoreName(x, made->xid, "Quorvane");
    // With this protocol declared, a window manager sends a close request as a client message;
    // otherwise it would typically cut the client's connection.
    XSetWMProtocols(x, made->xid, &gWmDeleteWindow, 1);
    // The window manager must not resize the window behind the renderer's back.
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        hints->flags = PMinSize | PMaxSize;
        // Equal minimum and maximum sizes are how a client tells the window manager that its
        // window has a fixed size.
        hints->min_width = hints->max_width = made->size[0];
        hints->min_height = hints->max_height = made->size[1];
        XSetWMNormalHints(x, made->xid, hints);
        XFree(hints);
    }
    XFlush(x);
    context->windows.push_back(made);
    *window = made;
    return 0;
}

int screen_destroy_window(screen_window_t window) {
    if (!window) return Fail(EINVAL);
    // The window stays in its context's list (events may still name it) until the context goes; only the X
    // window is released here.
    if (gXDisplay && window->xid && !window->destroyedByPeer) {
        XDestroyWindow(gXDisplay, window->xid);
        XFlush(gXDisplay);
    }
    // Marks the X window as gone, so a second call, or the later destruction of the context, does
    // not destroy the same id again.
    window->destroyedByPeer = true;
    return 0;
}

// The count is only recorded, and no pixel buffers are allocated here. The mapped flag turns true
// when screen_get_event reads the MapNotify, not when this call returns.
int screen_create_window_buffers(screen_window_t window, int count) {
    if (!window || count < 1) return Fail(EINVAL);
    window->buffers = count;
    if (gXDisplay && window->xid && !window->destroyedByPeer && !window->mapped) {
        // The window is shown once it has buffers to show.
        XMapRaised(gXDisplay, window->xid);
        XSync(gXDisplay, False);
    }
    return 0;
}

int screen_destroy_window_buffers(screen_window_t window) {
    if (!window) return Fail(EINVAL);
    window->buffers = 0;
    return 0;
}

// Does the same as joining: a group is just a name kept on the window and appended to its
// navigator state messages. A new name replaces the old one.
int screen_create_window_group(screen_window_t window, const char* name) {
    if (!window || !name) return Fail(EINVAL);
    window->group = name;
    return 0;
}

int screen_join_window_group(screen_window_t window, const char* name) {
    if (!window || !name) return Fail(EINVAL);
    window->group = name;
    return 0;
}

int screen_leave_window_group(screen_window_t window) {
    if (!window) return Fail(EINVAL);
    window->group.clear();
    return 0;
}

// The three size properties write two ints and the others one, so the caller's array has to fit
// the name it asks for.
int screen_get_window_property_iv(screen_window_t window, int name, int* value) {
    if (!window || !value) return Fail(EINVAL);
    switch (name) {
        case SCREEN_PROPERTY_SIZE:
            value[0] = window->size[0];
            value[1] = window->size[1];
            return 0;
        case SCREEN_PROPERTY_BUFFER_SIZE:
            value[0] = window->bufferSize[0];
            value[1] = window->bufferSize[1];
            return 0;
        case SCREEN_PROPERTY_SOURCE_SIZE:
            value[0] = window->sourceSize[0];
            value[1] = window->sourceSize[1];
            return 0;
        case SCREEN_PROPERTY_ROTATION:
            *value = window->rotation;
            return 0;
        case SCREEN_PROPERTY_FORMAT:
            *value = window->format;
            return 0;
        case SCREEN_PROPERTY_USAGE:
            *value = window->usage;
            return 0;
        case SCREEN_PROPERTY_SWAP_INTERVAL:
            *value = window->swapInterval;
            return 0;
        case SCREEN_PROPERTY_TRANSPARENCY:
            *value = window->transparency;
            return 0;
        case SCREEN_PROPERTY_IDLE_MODE:
            *value = window->idleMode;
            return 0;
        case SCREEN_PROPERTY_VISIBLE:
            *value = window->mapped ? 1 : 0;
            return 0;
        default:
            return Fail(ENOTSUP);
    }
}

// Values are checked before anything is stored, so a refused call leaves the window unchanged.
// Size names read two ints from value, the others one.
int screen_set_window_property_iv(screen_window_t window, int name, const int* value) {
    if (!window || !value) return Fail(EINVAL);
    switch (name) {
        case SCREEN_PROPERTY_SIZE:
        case SCREEN_PROPERTY_SOURCE_SIZE:
        case SCREEN_PROPERTY_BUFFER_SIZE:
            if (value[0] <= 0 || value[1] <= 0) return Fail(EINVAL);
            // Setting a buffer size of 800 x 480 changes bufferSize and, through ResizeWindow,
            // size, while sourceSize keeps its old value. SCREEN_PROPERTY_SIZE itself goes
            // straight to the resize.
            if (name == SCREEN_PROPERTY_SOURCE_SIZE) {
                window->sourceSize[0] = value[0];
                window->sourceSize[1] = value[1];
            } else if (name == SCREEN_PROPERTY_BUFFER_SIZE) {
                window->bufferSize[0] = value[0];
                window->bufferSize[1] = value[1];
            }
            // There is no compositor to scale the buffers: the X window takes the buffers' size.
            ResizeWindow(window, value);
            return 0;
        case SCREEN_PROPERTY_ROTATION:
            if (value[0] % 90 != 0) return Fail(EINVAL);
            // Brings the angle into 0 to 270. In C++ the remainder of a negative number is
            // negative, hence the added turn: -90 gives -90 + 360 = 270, and 450 gives 90. The
            // angle is stored and not applied to the X window.
            window->rotation = ((value[0] % 360) + 360) % 360;
            return 0;
        case SCREEN_PROPERTY_FORMAT:
            window->format = value[0];
            return 0;
        case SCREEN_PROPERTY_USAGE:
            window->usage = value[0];
            return 0;
        case SCREEN_PROPERTY_SWAP_INTERVAL:
            // Recorded for reading back only; this call does not pass the interval on to EGL.
            window->swapInterval = value[0];
            return 0;
        case SCREEN_PROPERTY_TRANSPARENCY:
            window->transparency = value[0];
            return 0;
        case SCREEN_PROPERTY_IDLE_MODE:
            window->idleMode = value[0];
            return 0;
        default:
            return Fail(ENOTSUP);
    }
}

int screen_get_window_property_pv(screen_window_t window, int name, void** value) {
    if (!window || !value) return Fail(EINVAL);
    if (name != SCREEN_PROPERTY_DISPLAY) return Fail(ENOTSUP);
    *value = window->display;
    return 0;
}

int screen_set_window_property_pv(screen_window_t window, int name, void** value) {
    if (!window || !value) return Fail(EINVAL);
    if (name != SCREEN_PROPERTY_DISPLAY) return Fail(ENOTSUP);
    // A null display is accepted and ignored, so a window always keeps a display to report.
    if (value[0]) window->display = static_cast<screen_display_t>(value[0]);
    return 0;
}

// Answers from the stored fields and makes no X call, so the size is the configured one and not
// that of the X server's screen.
int screen_get_display_property_iv(screen_display_t display, int name, int* value) {
    if (!display || !value) return Fail(EINVAL);
    switch (name) {
        case SCREEN_PROPERTY_TYPE:
            *value = display->type;
            return 0;
        case SCREEN_PROPERTY_ATTACHED:
            *value = display->attached;
            return 0;
        case SCREEN_PROPERTY_SIZE:
            value[0] = display->size[0];
            value[1] = display->size[1];
            return 0;
        case SCREEN_PROPERTY_MODE:
            *value = display->mode;
            return 0;
        default:
            return Fail(ENOTSUP);
    }
}

int screen_set_display_property_iv(screen_display_t display, int name, const int* value) {
    if (!display || !value) return Fail(EINVAL);
    if (name != SCREEN_PROPERTY_MODE) return Fail(ENOTSUP);
    display->mode = value[0];
    return 0;
}
