/*
 * Loads a clip's events into one array and answers time windows as a run within it. getEvents()
 * sets m_first and returns a count; the accessors then take 0 to count - 1 relative to m_first,
 * passing from the array's end to its start. A new query therefore changes what the same index
 * means. Both loaders empty the track first, so a failed load leaves no events behind.
 */
#include "board/QuorvaneAnimationEvents.h"

#include <cmath>
#include <string>

#include "engine/core/PxFileManager.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace {
// Type, time and the smallest data string: an i16 length.
constexpr size_t kSmallestEvent = 4 + 4 + 2;

// t folded into one pass of a clip of length L.
float fold(float t, float length) {
    // 7 seconds in a clip of 3 give 2.333 passes, of which 0.333 * 3 = 1 second remains. An exact
    // multiple folds to 0; the length must not be 0.
    const float passes = t / length;
    return (passes - std::trunc(passes)) * length;
}
}  // namespace

bool QuorvaneAnimationEvents::init(const char* folder, const char* name, float clipLength) {
    shutdown();
    m_clipLength = clipLength;
    if (!folder || !name) return false;
    const std::string path = std::string(folder) + "/events/" + name + ".bin";
    pellix::PxFileManager* files = pellix::PxFileManager::getInstance();
    uint32_t size = 0;
    unsigned char* data = files ? files->loadFile(path.c_str(), &size) : nullptr;
    if (!data) return false;
    // The events are copied out of the buffer, so it can be deleted straight after.
    const bool ok = initFromBytes(data, size, clipLength, path.c_str());
    delete[] data;
    return ok;
}

bool QuorvaneAnimationEvents::initFromBytes(const unsigned char* data, size_t size, float clipLength,
                                            const char* what) {
    shutdown();
    m_clipLength = clipLength;
    Qel::IO::ByteReader in(data, size);
    const int32_t declared = in.i32();
    if (!in.ok()) {
        Qel::Log::Error("animation events: %s is shorter than its count", what ? what : "?");
        return false;
    }
    // A count of zero or below is a valid, empty track.
    if (declared <= 0) return true;
    // Checked before the resize, so that a damaged count cannot ask for a huge array: 25 bytes
    // left allow at most 25 / 10 = 2 events.
    if (static_cast<size_t>(declared) > in.remaining() / kSmallestEvent) {
        Qel::Log::Error("animation events: %s declares %d events in %zu bytes", what ? what : "?", declared,
                        in.remaining());
        return false;
    }
    m_events.resize(static_cast<size_t>(declared));
    for (Event& e : m_events) {
        e.type = in.u32();
        e.time = in.f32();
        in.string(e.data, sizeof e.data);
        if (!in.ok()) break;
        // Queries fold times beyond the length, so an event left out there would not be found.
        if (e.time > clipLength) e.time = clipLength;
    }
    if (!in.ok()) {
        Qel::Log::Error("animation events: %s ends inside an event", what ? what : "?");
        m_events.clear();
        return false;
    }
    return true;
}

void QuorvaneAnimationEvents::shutdown() {
    m_events.clear();
    m_events.shrink_to_fit();
    m_first = 0;
}

int32_t QuorvaneAnimationEvents::getEvents(float t0, float t1) {
    m_first = 0;
    const float length = m_clipLength;
    if (m_events.empty()) return 0;
    if (length > 0) {
        // A time equal to the length is not folded. In a clip of 2 seconds, 1.9 to 2.0 leaves out
        // an event at 2.0, and the next query, 2.0 to 2.1, becomes a wrap from 2.0 to 0.1 that
        // finds it.
        if (t0 > length) {
            t0 = fold(t0, length);
            t1 = fold(t1, length);
        } else if (t1 > length) {
            t1 = fold(t1, length);
        }
    }
    int32_t lowest = -1, highest = -1;
    const int32_t n = count();
    if (t0 < t1) {
        for (int32_t i = 0; i < n; ++i)
            if (m_events[i].time >= t0 && m_events[i].time < t1) {
                if (lowest < 0) lowest = i;
                highest = i;
            }
        if (lowest < 0) return 0;
        m_first = lowest;
        // The count holds because ascending times put the hits next to each other.
        return highest - lowest + 1;
    }
    // The hits are the array's tail followed by its head. With times 0.1, 0.5, 1.0, 1.8 and 1.9, a
    // wrap from 1.7 to 0.2 finds two and one: m_first is 3, the count 3, and the accessors read 3,
    // 4, 0.
    if (t0 > t1) {
        int32_t after = 0, before = 0, firstAfter = -1, firstBefore = -1;
        for (int32_t i = 0; i < n; ++i) {
            if (m_events[i].time >= t0) {
                if (firstAfter < 0) firstAfter = i;
                ++after;
            }
            if (m_events[i].time < t1) {
                if (firstBefore < 0) firstBefore = i;
                ++before;
            }
        }
        m_first = firstAfter >= 0 ? firstAfter : (firstBefore >= 0 ? firstBefore : 0);
        return after + before;
    }
    // While the time stands still on an event, each query reports it again.
    for (int32_t i = 0; i < n; ++i)
        if (m_events[i].time == t0) {
            if (lowest < 0) lowest = i;
            highest = i;
        }
    if (lowest < 0) return 0;
    m_first = lowest;
    return highest - lowest + 1;
}

int32_t QuorvaneAnimationEvents::getEventOffset(int32_t i) const {
    const int32_t at = m_first + i;
    return at >= count() ? at - count() : at;
}

uint32_t QuorvaneAnimationEvents::getEventType(int32_t i) const {
    const int32_t at = getEventOffset(i);
    return (at >= 0 && at < count()) ? m_events[at].type : 0;
}

float QuorvaneAnimationEvents::getEventTime(int32_t i) const {
    const int32_t at = getEventOffset(i);
    return (at >= 0 && at < count()) ? m_events[at].time : 0;
}

// The text belongs to the track and lasts until the next load or shutdown().
const char* QuorvaneAnimationEvents::getEventData(int32_t i) const {
    const int32_t at = getEventOffset(i);
    return (at >= 0 && at < count()) ? m_events[at].data : "";
}

// The index counts from the start of the array, so it fits the accessors only while m_first is 0,
// as after getAllEvents().
int32_t QuorvaneAnimationEvents::getIndexOfType(uint32_t type) const {
    for (int32_t i = 0; i < count(); ++i)
        if (m_events[i].type == type) return i;
    return -1;
}
