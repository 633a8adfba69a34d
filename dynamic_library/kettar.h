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
extern "C" {
#endif

// Prints two lines about `input` on standard output, then stores `input` + "_modified" in
// `output` the way strncpy does with a count of size - 1, and sets output[size - 1] to NUL.
// Always returns 803. A null `input` counts as the empty text; with a null `output` or a size of
// 0 the buffer is left alone. Memory exhaustion leaves by std::bad_alloc before the buffer is
// touched.
KETTAR_EXPORT int32_t inout(const char* input, char* output, size_t size);

#ifdef __cplusplus
}
#endif

#endif
