/*
 * Keeps one watcher and its context, replaced together by install() and called synchronously by
 * report().
 */
#include "screens/ScreenTrace.h"

namespace ScreenTrace {

namespace {
Watcher s_watcher = nullptr;
void* s_context = nullptr;
}  // namespace

void install(Watcher watcher, void* context) {
    s_watcher = watcher;
    s_context = watcher ? context : nullptr;
}

bool active() {
    return s_watcher != nullptr;
}

void report(int slot, const char* className, const char* word, const std::string& arguments) {
    if (!s_watcher) return;
    // A null className prints as "?", so slot 4 with "show" gives "4 ?.show"; word must not be
    // null.
    std::string line = std::to_string(slot) + ' ' + (className ? className : "?") + '.' + word;
    if (!arguments.empty()) line += ' ' + arguments;
    s_watcher(s_context, line);
}

}  // namespace ScreenTrace
