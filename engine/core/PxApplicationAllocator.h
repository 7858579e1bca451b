#pragma once
// The allocator that the file manager and the package reader hand every asset stream they make: the
// application's. The engine lies below the application and cannot ask it, so the application installs a hook
// that answers it when it starts and removes the hook when it goes. Without a hook (before the application, in
// programs without one) the answer is null, and asset streams take the default allocator. Main thread.

namespace Qel {
namespace Allocator {
class ICoreAllocator;
}
}  // namespace Qel

namespace pellix {

using PxAllocatorHook = Qel::Allocator::ICoreAllocator* (*)();

// Null removes the hook.
void PxSetApplicationAllocatorHook(PxAllocatorHook hook);
// What the hook answers now; null without a hook.
Qel::Allocator::ICoreAllocator* PxGetApplicationAllocator();

}  // namespace pellix
