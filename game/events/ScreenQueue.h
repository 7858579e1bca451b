#pragma once
// The screen manager's event queue as the layers below the screens reach it. The rules engine posts a few UI
// events there (each player's new cash, for one); the screen manager installs its own queue when it is created
// and removes it when it goes. A program without screens (the simulator, the rules tests) has none installed:
// then nothing is posted and no record is made.
//
// Main thread only, like the queue itself.

#include "game/events/EventHandler.h"

class ScreenQueue {
public:
    // The installed queue, or null.
    static EventHandler* get() { return s_queue; }
    // Installs queue (null removes the one installed).
    static void install(EventHandler* queue) { s_queue = queue; }

private:
    static inline EventHandler* s_queue = nullptr;
};
