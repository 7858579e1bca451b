// A playback device for tests whose calls answer from a script. While one is installed, both device names open it
// instead of the configured device. Calls succeed and writes return at once unless the script says otherwise; it
// counts every call and keeps the samples of the successful writes.
//
// Threads: the script may be changed by the test while the output threads use the device; every member takes the
// device's lock, and the write hook runs outside it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace Qel::Asound {

class ScriptedDevice {
public:
    enum Call : int { kOpen, kInfo, kParams, kPrepare, kWrite, kStatus, kClose, kCallCount };

    // Null uninstalls. The device must stay alive while installed.
    static void Install(ScriptedDevice* device);

    // The next count calls of this kind answer result (a negative errno value) instead of succeeding.
    void FailNext(Call call, int result, int count = 1);
    // What status queries report (default: prepared after a prepare, running after a write).
    void SetStatus(int status);
    void ClearStatus();
    void SetMaxFragmentSize(int32_t size);
    // Runs inside every write, before it answers; for tests that act while a write is in flight.
    void SetWriteHook(std::function<void()> hook);

    int Count(Call call) const;
    bool IsOpen() const;
    int32_t Voices() const;
    std::vector<int16_t> Written() const;
    void ClearWritten();

    // For the compat layer's dispatch.
    int Answer(Call call);
    int32_t MaxFragmentSize() const;
    int ReportedStatus() const;
    void Opened();
    void Closed();
    void Configured(int32_t voices);
    void Prepared();
    void Wrote(const int16_t* samples, size_t count);
    void RunWriteHook();

private:
    mutable std::mutex mLock;
    std::deque<int> mFailures[kCallCount];
    int mCounts[kCallCount] = {};
    std::function<void()> mWriteHook;
    std::vector<int16_t> mWritten;
    int32_t mMaxFragmentSize = 4096;
    int32_t mVoices = 0;
    int mStatus = 0;
    int mForcedStatus = -1;
    bool mbOpen = false;
};

}  // namespace Qel::Asound
