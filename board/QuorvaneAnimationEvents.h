#pragma once
// The timed events of one token animation clip: sounds, particle effects at a bone, the start and end of a
// stride. A track loads from a small file beside the token pack's animations and answers, each frame, which
// events the clip passed between the previous frame's clip time and this one's, a looping clip's wrap around its
// end included.
//
// The file: a little-endian signed count, then per event a u32 type, a float time in seconds and a data string
// (i16 length and bytes, kept to 63 bytes). A short file, a negative length or a count beyond the bytes left
// refuses the track with one log line. Events are stored in ascending time; a time beyond the clip's length is
// taken as the length.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

class QuorvaneAnimationEvents {
public:
    static constexpr size_t kDataSize = 64;

    QuorvaneAnimationEvents() = default;
    ~QuorvaneAnimationEvents() { shutdown(); }
    QuorvaneAnimationEvents(const QuorvaneAnimationEvents&) = delete;
    QuorvaneAnimationEvents& operator=(const QuorvaneAnimationEvents&) = delete;

    // Loads "<folder>/events/<name>.bin" through the file manager; false (no events) when it cannot be read or
    // is malformed. The folder and the name are plain text, never a format.
    bool init(const char* folder, const char* name, float clipLength);
    // The same over the bytes of a file; what names them goes into the log line of a refusal.
    bool initFromBytes(const unsigned char* data, size_t size, float clipLength, const char* what);
    void shutdown();

    float getClipLength() const { return m_clipLength; }
    int32_t getAllEvents() {
        m_first = 0;
        return count();
    }
    // The events with previous <= time < current (a wrap when previous > current, events exactly at the time
    // when they are equal); the count, and the first of them for the accessors below.
    int32_t getEvents(float previous, float current);
    int32_t getEventOffset(int32_t i) const;
    uint32_t getEventType(int32_t i) const;
    float getEventTime(int32_t i) const;
    const char* getEventData(int32_t i) const;
    int32_t getIndexOfType(uint32_t type) const;

private:
    struct Event {
        uint32_t type;
        float time;
        char data[kDataSize];
    };
    int32_t count() const { return static_cast<int32_t>(m_events.size()); }

    float m_clipLength = 0;
    std::vector<Event> m_events;
    int32_t m_first = 0;
};
