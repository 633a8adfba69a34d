#pragma once

#include <cstddef>

// Heap use of the whole program, as seen by the replaced operator new of HeapCounter.cpp:
// the bytes held now, the most held since the last reset, all bytes ever handed out and the
// number of allocations.
namespace heapcounter {

std::size_t heldBytes();
std::size_t peakHeldBytes();
std::size_t allocatedBytes();
std::size_t allocationCount();
// Starts a new peak from what is held now.
void resetPeak();

}  // namespace heapcounter

namespace heapcounter {

struct Usage {
    std::size_t peakBytes = 0;       // held at the peak, beyond what was held before the call
    std::size_t allocatedBytes = 0;  // asked for during the call, freed or not
};

template <class F>
Usage usageOf(F&& call) {
    const std::size_t heldBefore = heldBytes();
    const std::size_t allocatedBefore = allocatedBytes();
    resetPeak();
    call();
    return {peakHeldBytes() - heldBefore, allocatedBytes() - allocatedBefore};
}

}  // namespace heapcounter
