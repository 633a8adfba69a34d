#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace vorlan {

namespace detail {
using LoopBody = void (*)(void* context, std::size_t index);
void concurrentPerform(std::size_t iterations, LoopBody body, void* context);
}  // namespace detail

// Runs body(i) exactly once for every i below iterations, spread over a pool of worker threads
// and the calling thread, and returns when every run has finished. Calls from several threads
// take turns; a call from inside a body runs its iterations on the calling thread. An exception
// thrown by a body is rethrown to the caller once all runs have ended.
template <class Body>
void concurrentPerform(std::size_t iterations, Body&& body) {
    using B = std::remove_reference_t<Body>;
    detail::concurrentPerform(
        iterations, [](void* context, std::size_t i) { (*static_cast<B*>(context))(i); },
        const_cast<void*>(static_cast<const void*>(&body)));
}

// The number of threads that take part in one loop, the caller included.
std::size_t parallelLoopWidth();

}  // namespace vorlan
