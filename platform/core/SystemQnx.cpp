/*
 * Connects the system object to the navigator by exchanging text messages over a PPS channel
 * opened in the constructor. Incoming messages are read one buffer at a time and turned into posts
 * on the message server; outgoing requests are encoded and written in a single call. All requests
 * share one encoder, while event processing and GetLocale share one decoder and one buffer, and no
 * lock guards them, so these calls must not overlap. If the channel cannot be opened the object
 * still works, but its navigator calls do nothing or report failure.
 */
#include "platform/core/SystemQnx.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Message.h"
#include "runtime/stdc/String.h"
#include "runtime/trace/Log.h"

namespace Qel {
namespace Vimble {

namespace {
AccelerometerSupportQuery gAccelerometerSupportQuery = nullptr;
}

ScreenContextHooks& GetScreenContextHooks() {
    // Created on first use, so another module can fill in the hooks regardless of the order in
    // which static objects are initialised.
    static ScreenContextHooks hooks;
    return hooks;
}

void SetAccelerometerSupportQuery(AccelerometerSupportQuery query) {
    // InitOsProperties asks the query once during Init, so setting it later does not change the
    // accelerometer count.
    gAccelerometerSupportQuery = query;
}

SystemQnx::SystemQnx() {
    memset(mPpsBuffer, 0, sizeof(mPpsBuffer));
    pps_encoder_initialize(&mPpsEncoder, false);
    // A failure is logged and not fatal: the descriptor stays negative, and the methods that use
    // the channel test for that.
    mNavigatorFd = pps_open(kPpsNavigatorPath, O_RDWR);
    if (mNavigatorFd < 0)
        Qel::Log::Error("platform: the navigator channel %s could not be opened below %s: %s", kPpsNavigatorPath,
                        pps_root(), strerror(errno));
    else
        Qel::Log::Note("platform: the navigator channel is %s%s", pps_root(), kPpsNavigatorPath);
    pps_decoder_initialize(&mPpsDecoder, nullptr);
}

SystemQnx::~SystemQnx() {
    // The hook is optional. It runs here rather than in Shutdown, so modules shut down beforehand
    // can still use the context while they stop.
    if (GetScreenContextHooks().destroyScreenContext) GetScreenContextHooks().destroyScreenContext();
    pps_encoder_cleanup(&mPpsEncoder);
    pps_decoder_cleanup(&mPpsDecoder);
    if (mNavigatorFd >= 0) pps_close(mNavigatorFd);
    mNavigatorFd = -1;
}

bool SystemQnx::Init() {
    return System::Init();
}

bool SystemQnx::Shutdown() {
    return System::Shutdown();
}

bool SystemQnx::WriteNavigator(const char* text, size_t length) {
    if (mNavigatorFd < 0) return false;
    ssize_t written = pps_write(mNavigatorFd, text, length);
    // A short write counts as failure and is not resumed. The length is cast to the signed type so
    // that an error result of -1 compares correctly.
    return written == static_cast<ssize_t>(length);
}

int SystemQnx::LaunchUri(const char* uri) {
    // Starts an empty message, since the encoder is shared with the orientation request.
    pps_encoder_initialize(&mPpsEncoder, false);
    bool encoded = pps_encoder_add_string(&mPpsEncoder, "msg", "invoke") == PPS_ENCODER_OK &&
                   pps_encoder_add_string(&mPpsEncoder, "dat", uri ? uri : "") == PPS_ENCODER_OK;
    // A URI with a line end, or one too long for a message, is refused rather than sent cut or split.
    bool written = encoded && WriteNavigator(pps_encoder_buffer(&mPpsEncoder),
                                             static_cast<size_t>(pps_encoder_length(&mPpsEncoder)));
    pps_encoder_reset(&mPpsEncoder);
    if (!written) Qel::Log::Error("platform: the launch request could not be sent to the navigator");
    // Here 0 means the whole request was written, not that the navigator opened the URI. The base
    // class returns 4 instead.
    return written ? 0 : 1;
}

void SystemQnx::SetNavigatorOrientation(int degrees) {
    // Stored before the check so that an early wish is kept: a call with 90 before initialisation
    // sends nothing, and SetNavigatorInitialized sends the 90 later.
    mNavigatorOrientation = degrees;
    if (!mNavigatorInitialized) return;
    pps_encoder_initialize(&mPpsEncoder, false);
    if (pps_encoder_add_string(&mPpsEncoder, "msg", "orientation") == PPS_ENCODER_OK &&
        pps_encoder_add_int(&mPpsEncoder, "dat", degrees) == PPS_ENCODER_OK)
        WriteNavigator(pps_encoder_buffer(&mPpsEncoder), static_cast<size_t>(pps_encoder_length(&mPpsEncoder)));
    pps_encoder_reset(&mPpsEncoder);
}

void SystemQnx::SetNavigatorInitialized() {
    if (mNavigatorInitialized) return;
    // The flag must be set before the call below, which would otherwise return without sending. If
    // no orientation was requested, the initial 0 is sent.
    mNavigatorInitialized = true;
    SetNavigatorOrientation(mNavigatorOrientation);
}

void SystemQnx::WaitNavigatorPpsEvent() {
    if (mNavigatorFd < 0) return;
    fd_set readSet;
    FD_ZERO(&readSet);
    FD_SET(mNavigatorFd, &readSet);
    // The null timeout makes this block until the channel has input. With no open channel the
    // method returns at once, so a loop around it would not pause.
    pps_select(mNavigatorFd + 1, &readSet, nullptr, nullptr, nullptr);
}

bool SystemQnx::WindowStateApplies(const char* data, size_t wordLength) const {
    const ScreenContextHooks& hooks = GetScreenContextHooks();
    // With no shared context there is no group to compare, and the change is accepted.
    if (!hooks.getSharedRefCount || hooks.getSharedRefCount() == 0) return true;
    const char* group = hooks.getUniqueScreenGroup ? hooks.getUniqueScreenGroup() : nullptr;
    // A context is shared but its group is unknown, so the change cannot be matched and is
    // ignored.
    if (!group) return false;
    // The group follows the state word and one separator; a text that ends before it names no group.
    size_t length = strlen(data);
    if (length < wordLength + 1) return false;
    // For "fullscreen,grp7" and a word length of 10, this points at "grp7", index 11. The
    // separator itself is not checked. The length test above keeps the pointer at or before the
    // terminator.
    const char* named = data + wordLength + 1;
    size_t groupLength = strlen(group);
    // Compares as a prefix and without regard to case, so text after the group name is tolerated.
    return strlen(named) >= groupLength && Qel::StdC::Strnicmp(named, group, groupLength) == 0;
}

void SystemQnx::ProcessNavigatorPpsEvents() {
    if (mNavigatorFd < 0) return;
    // A failed pending-input test counts as nothing pending.
    if (ionotify(mNavigatorFd, _NOTIFY_ACTION_POLL, _NOTIFY_COND_INPUT, nullptr) <= 0) return;
    // One byte is held back for the terminator, so a single call handles at most 1023 bytes.
    ssize_t count = pps_read(mNavigatorFd, mPpsBuffer, sizeof(mPpsBuffer) - 1);
    if (count <= 0) return;  // a failed or empty read is no news
    mPpsBuffer[count] = '\0';
    pps_decoder_parse_pps_str(&mPpsDecoder, mPpsBuffer);
    // Enters the parsed object and is paired with the pop at the end. A return added between the
    // two would leave the shared decoder inside this object.
    pps_decoder_push(&mPpsDecoder, nullptr);

    Qel::Messaging::Server* server = mMessageDispatcher;
    auto post = [server](Message::Id id) {
        // Without a message server nothing is posted, yet the message is consumed and the window
        // state still follows it.
        if (server) server->MessagePost(id, nullptr, 0, nullptr);
    };

    const char* msg = nullptr;
    if (pps_decoder_get_string(&mPpsDecoder, "msg", &msg) == PPS_DECODER_OK && msg) {
        if (strcmp(msg, "windowState") == 0) {
            const char* data = nullptr;
            if (pps_decoder_get_string(&mPpsDecoder, "dat", &data) == PPS_DECODER_OK && data) {
                // The count 10 is the length of "fullscreen", so the group text after the word
                // does not disturb the match. The other two words have 9 letters.
                if (Qel::StdC::Strnicmp(data, "fullscreen", 10) == 0) {
                    if (WindowStateApplies(data, 10)) {
                        post(Message::kMsgRawShow);
                        mMainWindowState = kWindowFullScreen;
                    }
                } else if (Qel::StdC::Strnicmp(data, "thumbnail", 9) == 0) {
                    if (WindowStateApplies(data, 9)) {
                        // The old state chooses the message, so it must be read before the next
                        // line replaces it. Full screen to thumbnail posts a hide, while invisible
                        // to thumbnail posts a resume. The state starts as full screen, so a first
                        // thumbnail change posts a hide.
                        post(mMainWindowState == kWindowFullScreen ? Message::kMsgRawHide : Message::kMsgRawResume);
                        mMainWindowState = kWindowThumbnail;
                    }
                } else if (Qel::StdC::Strnicmp(data, "invisible", 9) == 0) {
                    if (WindowStateApplies(data, 9)) {
                        post(Message::kMsgRawPause);
                        mMainWindowState = kWindowInvisible;
                    }
                }
            }
        } else if (strcmp(msg, "exit") == 0) {
            // Posts the same message as System::Exit but leaves the exit code as it was.
            post(Message::kMsgRawExit);
        } else if (strcmp(msg, "LOW_MEMORY") == 0) {
            post(Message::kMsgRawMemoryLow);
        } else if (strcmp(msg, "orientation") == 0) {
            const char* id = nullptr;
            // A request without an id is still answered, with an empty id.
            if (pps_decoder_get_string(&mPpsDecoder, "id", &id) != PPS_DECODER_OK || !id) id = "";
            char reply[kReplyCapacity];
            // The result is the length the full text needs, even when it was cut. The fixed parts
            // take 22 characters, so an id of up to 489 bytes fits in the 512-byte buffer with its
            // terminator.
            int length = snprintf(reply, sizeof(reply), "res::orientation\nid::%s\n", id);
            // An id too long for the reply buffer gets no reply rather than a cut one.
            if (length > 0 && static_cast<size_t>(length) < sizeof(reply))
                WriteNavigator(reply, static_cast<size_t>(length));
            else
                Qel::Log::Error("platform: an orientation request id of %zu bytes was not answered", strlen(id));
        }
    }
    pps_decoder_pop(&mPpsDecoder);
}

std::string SystemQnx::GetLocale() {
    // This text is returned when the file cannot be opened, is empty or lacks the attribute.
    std::string result = "undefined";
    int fd = pps_open(kPpsLocalePath, O_RDONLY);
    if (fd < 0) return result;
    // Overwrites the buffer that event processing uses, so this must not run while a navigator
    // message is being decoded.
    ssize_t count = pps_read(fd, mPpsBuffer, sizeof(mPpsBuffer) - 1);
    if (count > 0) {
        mPpsBuffer[count] = '\0';
        pps_decoder_parse_pps_str(&mPpsDecoder, mPpsBuffer);
        pps_decoder_push(&mPpsDecoder, nullptr);
        const char* locale = nullptr;
        // The text is copied into the result, which therefore stays valid after the shared buffer
        // is reused.
        if (pps_decoder_get_string(&mPpsDecoder, "_CS_LOCALE", &locale) == PPS_DECODER_OK && locale) result = locale;
        pps_decoder_pop(&mPpsDecoder);
    }
    pps_close(fd);
    return result;
}

std::string SystemQnx::ParseApplicationVersion(const char* text, size_t length) {
    static const char kKey[] = "Application-Version: ";
    std::string content(text, length);
    // Cuts the content at the first zero byte; without one, find returns npos and the whole text
    // is kept.
    content = content.substr(0, content.find('\0'));
    size_t found = content.find(kKey);
    if (found == std::string::npos) return std::string();
    // The key has 21 characters, and the subtraction leaves out its terminator. For
    // "Application-Version: 1.2.3 " and a line feed, start is 21 and end is 27, and trimming the
    // six characters gives "1.2.3".
    size_t start = found + sizeof(kKey) - 1;
    size_t end = content.find('\n', start);
    return Properties::Trim(content.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

void SystemQnx::InitOsProperties() {
    struct utsname names;
    // Zeroed so that the names read as empty strings if uname fails.
    memset(&names, 0, sizeof(names));
    uname(&names);
    // The temporary string lives until the end of the statement, which is enough because
    // AddProperty copies the text.
    mProperties.AddProperty(kPropertyApplicationVersion, GetApplicationVersion().c_str());
    mProperties.AddProperty(kPropertyAccelerometerCount,
                            gAccelerometerSupportQuery && gAccelerometerSupportQuery() ? "1" : "0");
    // Reads as true through GetPropertyAsBool but as 0 through GetPropertyAsInt, so query it as a
    // boolean.
    mProperties.AddProperty(kPropertyBatteryStateReadable, "true");
    mProperties.AddProperty(kPropertyCameraCount, "2");
    mProperties.AddProperty(kPropertyCompassCount, "0");
    mProperties.AddProperty(kPropertyDeviceManufacturer, "Tablet Maker");
    mProperties.AddProperty(kPropertyDeviceName, "Tablet");
    mProperties.AddProperty(kPropertyDisplayCount, "1");
    mProperties.AddProperty(kPropertyGyroscopeCount, "0");
    // Every x86-64 processor has a floating-point unit.
    mProperties.AddProperty(kPropertyHardwareFloatingPointSupport, "true");
    mProperties.AddProperty(kPropertyLocationAvailable, "true");
    mProperties.AddProperty(kPropertyMicrophoneCount, "1");
    mProperties.AddProperty(kPropertyOsRawName, names.sysname);
    mProperties.AddProperty(kPropertyOsStdName, "QNX");
    mProperties.AddProperty(kPropertyOsVersion, names.release);
    mProperties.AddProperty(kPropertyPhysicalKeyboardCount, "0");
    mProperties.AddProperty(kPropertyProcessorArchitecture, names.machine);
    // The language is fixed and does not follow the locale read at the end of this method.
    mProperties.AddProperty(kPropertySystemLanguage, "en");
    mProperties.AddProperty(kPropertyTouchPadCount, "0");
    mProperties.AddProperty(kPropertyTouchScreenCount, "1");
    mProperties.AddProperty(kPropertyTrackBallCount, "0");
    mProperties.AddProperty(kPropertyVibratorCount, "0");
    mProperties.AddProperty(kPropertyVirtualKeyboardCount, "1");
    // Replaces the default en_US even when the lookup fails, in which case the property becomes
    // "undefined".
    mProperties.AddProperty(kPropertySystemLocale, GetLocale().c_str());
}

}  // namespace Vimble
}  // namespace Qel
