#include "HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

// GCC flags free() in a replaced operator delete as mismatched once it is inlined into callers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> allocated{0};
std::atomic<std::size_t> allocations{0};

void raisePeak(std::size_t now) {
    std::size_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

}  // namespace

// The block's usable size is counted both ways, so nothing needs a header in front of it.
void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    const std::size_t usable = ::malloc_usable_size(p);
    allocated.fetch_add(usable, std::memory_order_relaxed);
    allocations.fetch_add(1, std::memory_order_relaxed);
    raisePeak(held.fetch_add(usable, std::memory_order_relaxed) + usable);
    return p;
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    held.fetch_sub(::malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace heapcounter {

std::size_t heldBytes() {
    return held.load();
}
std::size_t peakHeldBytes() {
    return peak.load();
}
std::size_t allocatedBytes() {
    return allocated.load();
}
std::size_t allocationCount() {
    return allocations.load();
}
void resetPeak() {
    peak.store(held.load());
}

}  // namespace heapcounter
