/*
 * Connects the display module to QNX Screen and EGL. All displays in the process share one Screen
 * context, one event object and a table of display records, set up by whichever display comes
 * first. The display of type 0 draws in the top-level window and drains the event queue for all of
 * them, posting what it finds as raw messages that Display then turns into standard ones. Plugging
 * or unplugging a screen updates the table and posts a refresh, after which each display binds or
 * lets go. InternalInit must have made a window before CreateView can work.
 */
#include "platform/display/DisplayQnx.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/core/Message.h"
#include "platform/core/SystemQnx.h"
#include "platform/display/DisplayQnxEgl.h"

namespace Qel {
namespace Vimble {

// Holds the Screen context, the event object, the window group name and one record per display
// type.
DisplayQnx::SharedParameters DisplayQnx::mSharedParameters;
// Indexed by display type. It must be filled before CreateQnxScreenContext, which copies it into
// the records.
int DisplayQnx::mMapDisplayTypeToQNX[kDisplayTypeCount] = {};
// Zero means the shared context has yet to be made; DestroyQnxScreenContext sets it back to zero.
int DisplayQnx::mSharedRefCount = 0;
// Kept apart from mWindow because it outlives a display's own shutdown and is reused at the next
// InternalInit.
screen_window_t DisplayQnx::mTopLevelWindow = nullptr;

namespace {

// Ids for this class alone. The raw ids are registered by Display::Init and reach the base through
// the default branch of HandleMessage.
constexpr Message::Id kQnxDisplayIds[] = {Message::kMsgStdUpdate, Message::kMsgStdKeepAwakeChanged,
                                          Message::kMsgStdDisplayRefreshList};

// The position is the display type, so the order matters: 0 is internal, 1 is HDMI. The closing -1
// fills the place of a type with no Screen constant.
constexpr int kScreenDisplayTypes[DisplayQnx::kDisplayTypeCount] = {SCREEN_DISPLAY_TYPE_INTERNAL,
                                                                    SCREEN_DISPLAY_TYPE_HDMI,
                                                                    SCREEN_DISPLAY_TYPE_COMPOSITE,
                                                                    SCREEN_DISPLAY_TYPE_DISPLAYPORT,
                                                                    SCREEN_DISPLAY_TYPE_DVI,
                                                                    SCREEN_DISPLAY_TYPE_SVIDEO,
                                                                    -1};
// In the same order as the types above, without a name for the last one.
constexpr const char* kDisplayNames[6] = {"internal", "hdmi", "composite", "display port", "dvi", "svideo"};
constexpr int kMaxDisplays = 16;

// Gives null for a null system or one of another class, so callers test the result before using
// it.
SystemQnx* AsSystemQnx(ISystem* system) {
    return dynamic_cast<SystemQnx*>(system);
}

}  // namespace

// Defines the factory that Display only declares, which is how shared code gets this class without
// naming it.
Display* Display::Create(ICoreAllocator* allocator) {
    return CreateObject<DisplayQnx>(allocator, "QelmCore::DisplayQnx", kFlagPermanent, 4);
}

// A combination of orientations has no single angle and gives -1, as does kOrientationNone.
int DisplayQnx::StdToRaw(Orientation orientation) {
    switch (orientation) {
        case kOrientationNormal:
            return 0;
        case kOrientationRotate90:
            return 90;
        case kOrientationRotate180:
            return 180;
        case kOrientationRotate270:
            return 270;
        default:
            return -1;
    }
}

// Only the four exact angles are known. Neither 360 nor -1 is wrapped round; both give
// kOrientationNone.
Orientation DisplayQnx::RawToStd(int degrees) {
    switch (degrees) {
        case 0:
            return kOrientationNormal;
        case 90:
            return kOrientationRotate90;
        case 180:
            return kOrientationRotate180;
        case 270:
            return kOrientationRotate270;
        default:
            return kOrientationNone;
    }
}

bool DisplayQnx::Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) {
    Display::Init(system, info, allocator);
    // If the first slot is already taken, this display looks for any external screen instead. The
    // test must come before InternalInit, which does the binding.
    if (mSharedRefCount > 0 && mSharedParameters.displays[0].boundDisplay) mDisplayType = kDisplayTypeAnyExternal;
    // Read before InternalInit, which applies it to the new window.
    mKeepAwake = system ? system->IsKeepAwakeEnabled() : false;
    InternalInit();
    if (mMessageServer)
        for (Message::Id id : kQnxDisplayIds) mMessageServer->AddHandler(this, id, false, 0);
    // Posted once the handlers are in place, so the starting state is announced even if no screen
    // is attached. Later on, InternalScanDisplay reports only changes.
    InternalNotifyConnection(mConnected);
    return true;
}

bool DisplayQnx::Shutdown() {
    // Handlers go first, so no update or refresh reaches a display that is being taken down.
    if (mMessageServer)
        for (Message::Id id : kQnxDisplayIds) mMessageServer->RemoveHandler(this, id, Qel::Messaging::kPriorityAny);
    InternalShutdown();
    // Frees the slot in the shared table so that another display can take it.
    UnbindDisplay();
    return Display::Shutdown();
}

// Returns true only to the caller that set up the shared state. That caller goes on to create the
// window group and read the list of screens.
bool DisplayQnx::ReferenceSharedParameters() {
    bool first = mSharedRefCount == 0;
    if (first) {
        memcpy(mMapDisplayTypeToQNX, kScreenDisplayTypes, sizeof(mMapDisplayTypeToQNX));
        CreateQnxScreenContext();
        // The hooks point at static methods, so whoever holds them can read the count or end the
        // context without a display object.
        ScreenContextHooks& hooks = GetScreenContextHooks();
        hooks.getSharedRefCount = &DisplayQnx::GetSharedRefCount;
        hooks.getUniqueScreenGroup = &DisplayQnx::GetUniqueScreenGroup;
        hooks.destroyScreenContext = &DisplayQnx::DestroyQnxScreenContext;
    }
    ++mSharedRefCount;
    return first;
}

void DisplayQnx::CreateQnxScreenContext() {
    CreateEglContext(true);
    screen_create_context(&mSharedParameters.context, SCREEN_APPLICATION_CONTEXT);
    screen_create_event(&mSharedParameters.event);
    for (int i = 0; i < kDisplayTypeCount; ++i) {
        DisplayRecord& record = mSharedParameters.displays[i];
        // Clears what an earlier context left behind; its display handles and bound pointers mean
        // nothing in a new one.
        record = DisplayRecord();
        record.screenDisplayType = mMapDisplayTypeToQNX[i];
    }
    for (int i = 0; i < 6; ++i)
        snprintf(mSharedParameters.displays[i].name, sizeof(mSharedParameters.displays[i].name), "%s",
                 kDisplayNames[i]);
}

// A null context means there is nothing to destroy, so a repeated call returns at once.
void DisplayQnx::DestroyQnxScreenContext() {
    if (!mSharedParameters.context) return;
    // The window and the event were made from the context and are destroyed before it.
    if (mTopLevelWindow) {
        screen_destroy_window(mTopLevelWindow);
        mTopLevelWindow = nullptr;
    }
    if (mSharedParameters.event) {
        screen_destroy_event(mSharedParameters.event);
        mSharedParameters.event = nullptr;
    }
    // EGL goes before the X connection it was made on.
    DestroyEglContext();
    screen_destroy_context(mSharedParameters.context);
    mSharedParameters.context = nullptr;
    // A later display in this process makes a fresh context instead of finding none.
    mSharedRefCount = 0;
}

// Claims a slot in the shared table and tells whether its screen is attached. A display seeking
// any external screen takes the first free attached record and keeps that type from then on: with
// slot 0 bound and HDMI attached, mDisplayType becomes 1. If none is free the type stays open, and
// the next refresh tries again.
bool DisplayQnx::BindDisplay() {
    if (mDisplayType == kDisplayTypeAnyExternal) {
        for (int i = 0; i < kDisplayTypeCount; ++i) {
            DisplayRecord& record = mSharedParameters.displays[i];
            if (!record.boundDisplay && record.attached == 1) {
                mDisplayType = i;
                record.boundDisplay = this;
                return true;
            }
        }
        return false;
    }
    if (mDisplayType < 0 || mDisplayType >= kDisplayTypeCount) return false;
    DisplayRecord& record = mSharedParameters.displays[mDisplayType];
    // A fixed type holds its slot even while the screen is absent, so the same display takes it up
    // again when it returns.
    record.boundDisplay = this;
    return record.attached != 0;
}

// The range test is needed because the type may still be the any-external marker. The owner test
// keeps a display from freeing a slot that another one holds.
void DisplayQnx::UnbindDisplay() {
    if (mDisplayType >= 0 && mDisplayType < kDisplayTypeCount &&
        mSharedParameters.displays[mDisplayType].boundDisplay == this)
        mSharedParameters.displays[mDisplayType].boundDisplay = nullptr;
}

// Runs at Init and again each time a screen returns, so it first drops any window left from the
// previous run.
void DisplayQnx::InternalInit() {
    if (mInitialised) InternalShutdown();
    bool first = ReferenceSharedParameters();
    mConnected = true;
    if (mDisplayType != 0) {
        mConnected = BindDisplay();
        // With no screen there is no window and mInitialised stays false. InternalScanDisplay
        // calls this method again once one is attached.
        if (!mConnected) return;
    }
    screen_context_t context = mSharedParameters.context;
    if (mDisplayType == 0) {
        // Created once and then reused, since InternalShutdown leaves the top-level window alone.
        if (!mTopLevelWindow && context) screen_create_window(&mTopLevelWindow, context);
        mWindow = mTopLevelWindow;
    } else if (context) {
        // An external display owns a separate window, which has to be told which screen it belongs
        // on.
        screen_create_window_type(&mWindow, context, SCREEN_APPLICATION_WINDOW);
        void* display = mSharedParameters.displays[mDisplayType].display;
        screen_set_window_property_pv(mWindow, SCREEN_PROPERTY_DISPLAY, &display);
        int usage = SCREEN_USAGE_OPENGL_ES1;
        screen_set_window_property_iv(mWindow, SCREEN_PROPERTY_USAGE, &usage);
    }
    // The group must exist before CreateView joins a window to it, and the list of screens must be
    // read before the record's size is used below. The process id keeps the name unique: process
    // 1234 gets "grpQELMT1234".
    if (first) {
        snprintf(mSharedParameters.windowGroupName, sizeof(mSharedParameters.windowGroupName), "grpQELMT%d",
                 static_cast<int>(getpid()));
        screen_create_window_group(mWindow, mSharedParameters.windowGroupName);
        ManageScreenEventDisplay();
    }
    DisplayRecord& record = mSharedParameters.displays[mDisplayType];
    int size[2] = {record.width, record.height};
    if (mDisplayType == 0) {
        record.boundDisplay = this;
        // Screen batches its commands; flushing makes the window creation take effect before its
        // size and rotation are read.
        if (context) screen_flush_context(context, 0);
        int rotation = 0;
        // If the window cannot give its size, the size in the record stands in. Both elements are
        // set again because the failed call may have changed them.
        if (!mWindow || screen_get_window_property_iv(mWindow, SCREEN_PROPERTY_SIZE, size) != 0) {
            size[0] = record.width;
            size[1] = record.height;
        }
        if (!mWindow || screen_get_window_property_iv(mWindow, SCREEN_PROPERTY_ROTATION, &rotation) != 0) rotation = 0;
        OnRawSizeChanged(size[0], size[1]);
        OnRawDisplayOrientationChanged(rotation);
        // The defaults are kept for the unrotated screen, after the real size has been reported. A
        // 720x1280 window at 90 degrees gives defaults of 1280x720, which SetNativeOrientation
        // swaps back when it needs them.
        if (rotation == 90 || rotation == 270) std::swap(size[0], size[1]);
    }
    mDefaultWidth = size[0];
    mDefaultHeight = size[1];
    // Needs mConnected and mWindow, so it comes after both are set.
    KeepScreenAwake(mKeepAwake);
    mInitialised = true;
}

void DisplayQnx::InternalShutdown() {
    // The idle mode is a property of the window, so it is put back to normal while the window is
    // still there.
    KeepScreenAwake(false);
    if (mWindow) {
        screen_leave_window_group(mWindow);
        // The shared top-level window is only let go here; DestroyQnxScreenContext destroys it.
        if (mWindow != mTopLevelWindow) screen_destroy_window(mWindow);
    }
    mWindow = nullptr;
    mInitialised = false;
}

void DisplayQnx::KeepScreenAwake(bool keepAwake) {
    // A request made without a window is not lost, because InternalInit applies mKeepAwake again.
    if (!mConnected || !mWindow) return;
    int mode = keepAwake ? SCREEN_IDLE_MODE_KEEP_AWAKE : SCREEN_IDLE_MODE_NORMAL;
    screen_set_window_property_iv(mWindow, SCREEN_PROPERTY_IDLE_MODE, &mode);
}

// Asking for the type already in place succeeds without a second surface. Changing to another type
// needs DestroyView first.
bool DisplayQnx::CreateView(NativeViewType type) {
    if (!IsNativeViewTypeSupported(type)) return false;
    if (type == mNativeViewType) return true;
    if (mNativeViewType != kNativeViewTypeNone || !mWindow) return false;
    EGLSurface surface = CreateEglSurface(mWindow, type == kNativeViewTypeOpenGLES20, mDisplayType != 0, false);
    // Returns before any member is touched, so the call can be repeated.
    if (surface == EGL_NO_SURFACE) return false;
    mEglSurface = surface;
    mNativeViewType = type;
    screen_join_window_group(mWindow, mSharedParameters.windowGroupName);
    return true;
}

// Clearing the surface also turns MakeCurrent and SwapBuffers into calls that do nothing.
void DisplayQnx::DestroyView() {
    if (mNativeViewType == kNativeViewTypeNone) return;
    DestroyEglSurface(mEglSurface, mWindow, false);
    mEglSurface = EGL_NO_SURFACE;
    mNativeViewType = kNativeViewTypeNone;
}

DisplayModeType DisplayQnx::GetMode() {
    // Sends off pending commands, such as a mode just set by SetMode, before the mode is read.
    if (mSharedParameters.context) screen_flush_context(mSharedParameters.context, 0);
    int mode = 0;
    screen_display_t display = (mDisplayType >= 0 && mDisplayType < kDisplayTypeCount)
                                   ? mSharedParameters.displays[mDisplayType].display
                                   : nullptr;
    // Modes run from 0 to 4. A missing screen, a failed query or a value such as 5 all give
    // kDisplayMode0.
    if (!display || screen_get_display_property_iv(display, SCREEN_PROPERTY_MODE, &mode) != 0 || mode < 0 || mode > 4)
        return kDisplayMode0;
    return static_cast<DisplayModeType>(mode);
}

void DisplayQnx::SetMode(DisplayModeType mode) {
    screen_display_t display = (mDisplayType >= 0 && mDisplayType < kDisplayTypeCount)
                                   ? mSharedParameters.displays[mDisplayType].display
                                   : nullptr;
    // A mode outside 0 to 4 falls back to 0 and is still applied.
    int value = (mode >= 0 && mode <= 4) ? mode : 0;
    if (display) screen_set_display_property_iv(display, SCREEN_PROPERTY_MODE, &value);
}

void DisplayQnx::MakeCurrent() {
    if (mEglSurface != EGL_NO_SURFACE) MakeCurrentEglSurface(mEglSurface);
}

void DisplayQnx::SwapBuffers() {
    if (mEglSurface != EGL_NO_SURFACE) eglSwapBuffers(eglDisplay, mEglSurface);
}

void DisplayQnx::SetNativeOrientation(int degrees) {
    // With no screen nothing is turned here, though SetOrientation still records the new value.
    if (!mConnected) return;
    int size[2] = {mDefaultWidth, mDefaultHeight};
    // The stored defaults are unrotated, so 1280x720 becomes 720x1280 at 90 or 270 degrees and
    // stays as it is at 0 or 180.
    if (degrees == 90 || degrees == 270) std::swap(size[0], size[1]);
    if (SystemQnx* system = AsSystemQnx(mSystem)) system->SetNavigatorOrientation(degrees);
    // The surface draws into buffers of the old size, so it is destroyed before the buffer size
    // changes and made again afterwards. mNativeViewType is kept meanwhile, so the new surface has
    // the same type.
    bool remake = mEglSurface != EGL_NO_SURFACE;
    if (remake) {
        DestroyEglSurface(mEglSurface, mWindow, true);
        mEglSurface = EGL_NO_SURFACE;
    }
    if (mWindow) {
        screen_set_window_property_iv(mWindow, SCREEN_PROPERTY_ROTATION, &degrees);
        screen_set_window_property_iv(mWindow, SCREEN_PROPERTY_SOURCE_SIZE, size);
        screen_set_window_property_iv(mWindow, SCREEN_PROPERTY_BUFFER_SIZE, size);
    }
    if (remake) {
        mEglSurface = CreateEglSurface(mWindow, mNativeViewType == kNativeViewTypeOpenGLES20, mDisplayType != 0, true);
        // Without a surface there is no view any more; a later CreateView can make one again.
        if (mEglSurface == EGL_NO_SURFACE) mNativeViewType = kNativeViewTypeNone;
    }
    // Reports the size at once instead of waiting for a window event; an event repeating it is
    // dropped by OnStdSizeChanged.
    OnRawSizeChanged(size[0], size[1]);
}

bool DisplayQnx::HandleMessage(uint32_t id, void* data) {
    switch (id) {
        case Message::kMsgStdUpdate:
            // There is one event queue for the whole context, so a single display drains it.
            if (mDisplayType == 0) PollScreenEvents();
            return true;
        case Message::kMsgStdDisplayRefreshList:
            // Each display checks its own slot, whatever its type, because any of them may have
            // gained or lost its screen.
            InternalScanDisplay();
            if (mDisplayType == 0) PollScreenEvents();
            return true;
        case Message::kMsgStdKeepAwakeChanged: {
            const Message* message = static_cast<const Message*>(static_cast<Qel::Messaging::IMessageRC*>(data));
            if (message) {
                // Stored even if there is no window, so a later InternalInit can apply it.
                mKeepAwake = message->GetBool(0);
                KeepScreenAwake(mKeepAwake);
            }
            return true;
        }
        default:
            return Display::HandleMessage(id, data);
    }
}

// Empties the queue on each update. The timeout of 0 means it never waits; an event of type none
// marks the end.
void DisplayQnx::PollScreenEvents() {
    screen_context_t context = mSharedParameters.context;
    screen_event_t event = mSharedParameters.event;
    if (!context || !event) return;
    for (;;) {
        if (screen_get_event(context, event, 0) != 0) return;
        int type = SCREEN_EVENT_NONE;
        if (screen_get_event_property_iv(event, SCREEN_PROPERTY_TYPE, &type) != 0 || type == SCREEN_EVENT_NONE) return;
        // The next pass overwrites the shared event object, so everything needed from it has to be
        // read during this call.
        ProcessScreenEvent(type);
    }
}

void DisplayQnx::ProcessScreenEvent(int type) {
    screen_event_t event = mSharedParameters.event;
    // Posted messages are handled after this method returns, so they come from the allocator and
    // not the stack. The fill function runs at once and may therefore capture locals by reference.
    // If no message can be made, the event is dropped.
    auto post = [this](Message::Id id, int sourceType, auto fill) {
        if (!mMessageServer) return;
        Message* message = CreateMessage(mAllocator);
        if (!message) return;
        message->mSourceTypeId = sourceType;
        // Source 0 is the module index that Display::HandleMessage compares with its own.
        message->mSourceId = 0;
        fill(*message);
        mMessageServer->MessagePost(id, message, 0, nullptr);
    };
    switch (type) {
        case SCREEN_EVENT_PROPERTY: {
            int name = 0;
            screen_get_event_property_iv(event, SCREEN_PROPERTY_NAME, &name);
            if (!mWindow) return;
            // The event names the property that changed but not its value, which is read from the
            // window.
            if (name == SCREEN_PROPERTY_SIZE) {
                int size[2] = {-1, -1};
                screen_get_window_property_iv(mWindow, SCREEN_PROPERTY_SIZE, size);
                post(Message::kMsgRawDisplaySizeChanged, -1, [&](Message& m) {
                    m.SetInt(0, size[0]);
                    m.SetInt(1, size[1]);
                });
            } else if (name == SCREEN_PROPERTY_ROTATION) {
                int rotation = -1;
                screen_get_window_property_iv(mWindow, SCREEN_PROPERTY_ROTATION, &rotation);
                post(Message::kMsgRawDisplayOrientationChanged, -1, [&](Message& m) { m.SetInt(0, rotation); });
            } else if (name == SCREEN_PROPERTY_VISIBLE) {
                if (SystemQnx* system = AsSystemQnx(mSystem)) system->SetNavigatorInitialized();
            }
            return;
        }
        case SCREEN_EVENT_POINTER: {
            int buttons = -1;
            int position[2] = {-1, -1};
            screen_get_event_property_iv(event, SCREEN_PROPERTY_BUTTONS, &buttons);
            screen_get_event_property_iv(event, SCREEN_PROPERTY_POSITION, position);
            // A -1 left in either place means no position was read, so the event is dropped.
            if (position[0] == -1 || position[1] == -1) return;
            // Exactly one pressed button, with the value 1, counts as down; anything else counts
            // as up. The pointer reports as touch 0.
            post(buttons == 1 ? Message::kMsgRawPointerDown : Message::kMsgRawPointerUp, kModuleTypeIdTouchScreen,
                 [&](Message& m) {
                     m.SetFloat(0, static_cast<float>(position[0]));
                     m.SetFloat(1, static_cast<float>(position[1]));
                     m.SetUInt(2, 0);
                 });
            return;
        }
        case SCREEN_EVENT_KEYBOARD: {
            int flags = -1;
            int symbol = 0;
            screen_get_event_property_iv(event, SCREEN_PROPERTY_KEY_FLAGS, &flags);
            screen_get_event_property_iv(event, SCREEN_PROPERTY_KEY_SYM, &symbol);
            // A value of -1 has every bit set and would pass as a key press, so it is tested by
            // itself. Releases are skipped because a press already posts both halves below.
            if (flags == -1 || !(flags & SCREEN_FLAG_KEY_DOWN)) return;
            // Symbols below 0xF000 are sent as characters: 0x61 posts the character 97. The rest
            // are sent as a key down and up pair. The unsigned cast puts a negative symbol in the
            // second group.
            if (static_cast<unsigned>(symbol) < 0xF000) {
                post(Message::kMsgRawChar, kModuleTypeIdVirtualKeyboard,
                     [&](Message& m) { m.SetUInt(0, static_cast<unsigned>(symbol) & 0xFFFF); });
            } else {
                post(Message::kMsgRawKeyDown, kModuleTypeIdVirtualKeyboard, [&](Message& m) { m.SetInt(0, symbol); });
                post(Message::kMsgRawKeyUp, kModuleTypeIdVirtualKeyboard, [&](Message& m) { m.SetInt(0, symbol); });
            }
            return;
        }
        case SCREEN_EVENT_DISPLAY:
            ManageScreenEventDisplay();
            return;
        case SCREEN_EVENT_MTOUCH_TOUCH:
        case SCREEN_EVENT_MTOUCH_MOVE:
        case SCREEN_EVENT_MTOUCH_RELEASE: {
            int touchId = -1;
            int position[2] = {-1, -1};
            screen_get_event_property_iv(event, SCREEN_PROPERTY_TOUCH_ID, &touchId);
            screen_get_event_property_iv(event, SCREEN_PROPERTY_POSITION, position);
            // One body serves all three touch events, as only the id differs. The touch id lets
            // the receiver follow several fingers at once.
            Message::Id id = type == SCREEN_EVENT_MTOUCH_TOUCH  ? Message::kMsgRawPointerDown
                             : type == SCREEN_EVENT_MTOUCH_MOVE ? Message::kMsgRawPointerMove
                                                                : Message::kMsgRawPointerUp;
            post(id, kModuleTypeIdTouchScreen, [&](Message& m) {
                m.SetFloat(0, static_cast<float>(position[0]));
                m.SetFloat(1, static_cast<float>(position[1]));
                m.SetInt(2, touchId);
            });
            return;
        }
        default:
            return;
    }
}

// Refreshes the shared table from Screen. It runs once while the first display is set up and then
// at every display event.
void DisplayQnx::ManageScreenEventDisplay() {
    screen_context_t context = mSharedParameters.context;
    if (!context) return;
    int count = 0;
    if (screen_get_context_property_iv(context, SCREEN_PROPERTY_DISPLAY_COUNT, &count) != 0 || count <= 0) return;
    if (count > kMaxDisplays) count = kMaxDisplays;
    void* handles[kMaxDisplays] = {};
    if (screen_get_context_property_pv(context, SCREEN_PROPERTY_DISPLAYS, handles) != 0) return;
    for (int i = 0; i < count; ++i) {
        auto* display = static_cast<screen_display_t>(handles[i]);
        int screenType = 0;
        screen_get_display_property_iv(display, SCREEN_PROPERTY_TYPE, &screenType);
        // A type of 0, also left when the query fails, is treated as the internal screen.
        if (screenType == 0) screenType = SCREEN_DISPLAY_TYPE_INTERNAL;
        int index = 0;
        for (int t = 0; t < kDisplayTypeCount; ++t)
            if (mMapDisplayTypeToQNX[t] == screenType) {
                index = t;
                break;
            }
        DisplayRecord& record = mSharedParameters.displays[index];
        if (screen_get_display_property_iv(display, SCREEN_PROPERTY_ATTACHED, &record.attached) != 0) return;
        record.display = display;
        // The size is read only while the screen is attached, so a detached record keeps its last
        // one.
        if (record.attached) {
            int size[2] = {-1, -1};
            if (screen_get_display_property_iv(display, SCREEN_PROPERTY_SIZE, size) != 0) return;
            record.width = size[0];
            record.height = size[1];
        }
    }
    // Posted so that each display rescans in its own HandleMessage call, after the table is
    // complete. The refresh handler reads no data, so null will do.
    if (mMessageServer) mMessageServer->MessagePost(Message::kMsgStdDisplayRefreshList, nullptr, 0, nullptr);
}

// Compares the slot's state with the last known one and acts only on a change. When HDMI is
// plugged in, binding succeeds while mConnected is false, so a window is made and the connection
// announced; unplugging takes the other branch.
void DisplayQnx::InternalScanDisplay() {
    bool bound = BindDisplay();
    if (bound == mConnected) return;
    if (bound)
        InternalInit();
    else
        InternalShutdown();
    // Set after InternalShutdown, whose KeepScreenAwake call does nothing once mConnected is
    // false.
    mConnected = bound;
    // Comes last so that the message carries the default size InternalInit has just worked out.
    InternalNotifyConnection(bound);
}

void DisplayQnx::InternalNotifyConnection(bool connected) {
    if (!mMessageServer) return;
    Message* message = CreateMessage(mAllocator);
    if (!message) return;
    // Display::HandleMessage matches this index to its own, so only this display passes the news
    // on to its listeners.
    message->mSourceId = static_cast<int32_t>(GetModuleIndex());
    message->SetInt(0, mDefaultWidth);
    message->SetInt(1, mDefaultHeight);
    mMessageServer->MessagePost(connected ? Message::kMsgRawDisplayConnected : Message::kMsgRawDisplayDisconnected,
                                message, 0, nullptr);
}

}  // namespace Vimble
}  // namespace Qel
