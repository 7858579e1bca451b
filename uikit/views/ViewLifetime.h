#pragma once
// A watcher of views as they are freed, for tools that keep notes keyed by a view's address (the game program's
// view dump): a later view may take a freed one's address. Main thread only; nothing is called while no watcher is
// installed.

class UIView;

namespace ViewLifetime {

using Watcher = void (*)(const UIView* view);

// Null removes the watcher.
void setFreedWatcher(Watcher watcher);
// Called by a view as it is freed.
void viewFreed(const UIView* view);

}  // namespace ViewLifetime
