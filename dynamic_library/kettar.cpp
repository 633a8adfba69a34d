#include "kettar.h"

#include <cstring>
#include <iostream>
#include <string>

namespace {

constexpr int32_t kResult = 803;

// strncpy with a count of size - 1, then a NUL in the last byte: the buffer always ends in NUL and
// every byte after the copied text is zeroed.
void copyTruncated(const std::string& text, char* output, size_t size) {
    const size_t room = size - 1;
    const size_t copied = text.size() < room ? text.size() : room;
    std::memcpy(output, text.data(), copied);
    std::memset(output + copied, 0, size - copied);
}

}  // namespace

extern "C" int32_t inout(const char* input, char* output, size_t size) {
    // A null pointer is read as the empty text rather than dereferenced.
    const std::string text = input != nullptr ? std::string(input) : std::string();

    std::cout << "动态链接库：函数得到了字符串参数：" << text << "。" << std::endl;
    std::cout << "动态链接库：接下来函数返回字符串参数：" << text << "_modified。" << std::endl;

    const std::string result = text + "_modified";
    // size - 1 would wrap around for a size of 0 and write far past the buffer.
    if (output != nullptr && size > 0) {
        copyTruncated(result, output, size);
    }
    return kResult;
}
