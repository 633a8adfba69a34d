#include "kettar.h"

#include <cstring>
#include <iostream>
#include <string_view>

namespace {

constexpr int32_t kResult = 803;
constexpr std::string_view kSuffix = "_modified";

// Copies as much of piece as fits below end and returns where the next piece goes.
char* copyPart(std::string_view piece, char* at, const char* end) {
    const size_t room = static_cast<size_t>(end - at);
    const size_t count = piece.size() < room ? piece.size() : room;
    std::memcpy(at, piece.data(), count);
    return at + count;
}

// strncpy of text + suffix with a count of size - 1, then a NUL in the last byte: the buffer
// always ends in NUL and every byte after the copied text is zeroed.
void copyTruncated(std::string_view text, char* output, size_t size) {
    const char* end = output + (size - 1);
    char* at = copyPart(text, output, end);
    at = copyPart(kSuffix, at, end);
    std::memset(at, 0, static_cast<size_t>(output + size - at));
}

// A host may have told std::cout to throw on failure; an exception must never cross into C.
void printLines(std::string_view text) noexcept {
    try {
        std::cout << "动态链接库：函数得到了字符串参数：" << text << "。" << std::endl;
        std::cout << "动态链接库：接下来函数返回字符串参数：" << text << kSuffix << "。"
                  << std::endl;
    } catch (...) {
        // The lines are lost; the buffer and the result are still the caller's due.
    }
}

}  // namespace

extern "C" int32_t inout(const char* input, char* output, size_t size) noexcept {
    // A null pointer is read as the empty text rather than dereferenced.
    const std::string_view text(input != nullptr ? input : "");

    printLines(text);

    // size - 1 would wrap around for a size of 0 and write far past the buffer.
    if (output != nullptr && size > 0) {
        copyTruncated(text, output, size);
    }
    return kResult;
}
