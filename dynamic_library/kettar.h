// libkettar: hands a text back with "_modified" appended, in a buffer the caller provides.
// Hosts usually bind the function at run time (dlopen/dlsym "inout"); this header gives them the
// exact signature.
#ifndef KETTAR_H
#define KETTAR_H

#include <stddef.h>
#include <stdint.h>

#if defined(KETTAR_BUILDING_LIBRARY)
#define KETTAR_EXPORT __attribute__((visibility("default")))
#else
#define KETTAR_EXPORT
#endif

#ifdef __cplusplus
#define KETTAR_NOEXCEPT noexcept
extern "C" {
#else
#define KETTAR_NOEXCEPT
#endif

// Prints two lines about `input` on standard output, then stores `input` + "_modified" in
// `output` the way strncpy does with a count of size - 1, and sets output[size - 1] to NUL.
// Always returns 803. A null `input` counts as the empty text; with a null `output` or a size of
// 0 the buffer is left alone. Never throws: it allocates nothing, and a standard output that
// fails (even one set to throw) only loses the two lines.
KETTAR_EXPORT int32_t inout(const char* input, char* output, size_t size) KETTAR_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
