#pragma once
// The engine's touch manager as the game controller uses it: it can forget every held touch and keep new
// touches away for a while. The tracking of fingers itself joins it with the platform's touch input.

namespace pellix {

class PxTouchManager {
public:
    static PxTouchManager* getInstance();

    // Forgets all held touches and queues one cancel.
    void cancelAllTouches();
    // Cancels all touches (for a time above 0); touches that begin later are processed as usual.
    void ignoreTouchesForTimePeriod(float seconds);

    // Cancels queued and not yet delivered.
    int getQueuedCancels() const { return m_queuedCancels; }

private:
    int m_queuedCancels = 0;
};

}  // namespace pellix
