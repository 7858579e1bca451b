// A stand-in for the process default core allocator, used only while the real one is not linked.
#include <cstdlib>

#include "runtime/allocator/ICoreAllocator.h"

namespace {
class MallocAllocator : public Qel::Allocator::ICoreAllocator {
 public:
  void* Alloc(size_t size, const char*, unsigned) override { return std::malloc(size); }
  void* Alloc(size_t size, const char*, unsigned, unsigned alignment, unsigned offset) override {
    if (offset == 0) return std::aligned_alloc(alignment < 16 ? 16 : alignment, (size + 15) & ~size_t(15));
    return nullptr;  // not needed by these tests
  }
  void Free(void* p, size_t) override { std::free(p); }
};
}  // namespace

namespace Qel::Allocator {
__attribute__((weak)) ICoreAllocator* ICoreAllocator::GetDefaultAllocator() {
  static MallocAllocator allocator;
  return &allocator;
}
}  // namespace Qel::Allocator
