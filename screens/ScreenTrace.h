#pragma once
// A watcher of what the screen manager does to its screens: one line per step of an event's handling or a
// screen operation, "<slot> <Class>.<word>[ <arguments>]" ("31 Pause.show", "0 SplashScreen.setLoadStage 3").
// Nothing is formatted while no watcher is installed. For the screen-trace tool and the tests; main thread only.

#include <string>

namespace ScreenTrace {

using Watcher = void (*)(void* context, const std::string& line);

// Null removes the watcher.
void install(Watcher watcher, void* context);
bool active();
// Reports "<slot> <className>.<word>" followed by a space and the arguments when there are any.
void report(int slot, const char* className, const char* word, const std::string& arguments = std::string());

}  // namespace ScreenTrace
