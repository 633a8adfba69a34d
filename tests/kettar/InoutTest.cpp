#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "LibraryLoader.h"
#include "StdoutCapture.h"

namespace kettar::test {
namespace {

using namespace std::string_literals;

constexpr std::int32_t kResult = 803;
// Bytes on both sides of the caller's buffer; any write outside it shows up as a changed guard.
constexpr size_t kGuard = 16;
constexpr unsigned char kUntouched = 0xAA;

std::string expectedLines(const std::string& text) {
    return "动态链接库：函数得到了字符串参数：" + text + "。\n" +
           "动态链接库：接下来函数返回字符串参数：" + text + "_modified。\n";
}

struct CallResult {
    std::int32_t result = 0;
    std::string printed;
    std::string buffer;  // exactly the `size` bytes the caller handed over
    bool guardsIntact = false;
};

class KettarInout : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { library_ = new LoadedLibrary; }
    static void TearDownTestSuite() {
        delete library_;
        library_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(library_->inout(), nullptr) << library_->error(); }

    // Calls inout with a buffer of `size` bytes pre-filled with a marker, or with a null buffer.
    static CallResult call(const char* input, size_t size, bool nullOutput = false) {
        std::vector<unsigned char> memory(kGuard + size + kGuard, kUntouched);
        char* output = nullOutput ? nullptr : reinterpret_cast<char*>(memory.data() + kGuard);
        CallResult r;
        {
            StdoutCapture capture;
            EXPECT_TRUE(capture.active());
            r.result = library_->inout()(input, output, size);
            // Read before the capture flushes anything itself: the lines must already be flushed.
            r.printed = capture.text();
        }
        r.buffer.assign(reinterpret_cast<const char*>(memory.data() + kGuard), size);
        auto untouched = [](unsigned char b) { return b == kUntouched; };
        r.guardsIntact = std::all_of(memory.begin(), memory.begin() + kGuard, untouched) &&
                         std::all_of(memory.end() - kGuard, memory.end(), untouched);
        return r;
    }

    static LoadedLibrary* library_;
};

LoadedLibrary* KettarInout::library_ = nullptr;

struct BufferCase {
    const char* name;
    const char* input;
    size_t size;
    std::string expectedBuffer;  // all `size` bytes, NUL padding included
};

// "汉字" is E6 B1 89 E5 AD 97: the truncation counts bytes and may split a character.
const std::string kLong(300, 'x');

const BufferCase kBufferCases[] = {
    {"RoomToSpare", "abc", 16, "abc_modified\0\0\0\0"s},
    {"CutShort", "abc", 8, "abc_mod\0"s},
    {"ExactFit", "abc", 13, "abc_modified\0"s},
    {"OneByteShort", "abc", 12, "abc_modifie\0"s},
    {"SizeOne", "abc", 1, "\0"s},
    {"SizeTwo", "abc", 2, "a\0"s},
    {"EmptyInputExactFit", "", 10, "_modified\0"s},
    {"EmptyInputPadded", "", 14, "_modified\0\0\0\0\0"s},
    {"EmptyInputCut", "", 5, "_mod\0"s},
    {"MultiByteCutMidCharacter", "汉字", 5, "\xE6\xB1\x89\xE5\0"s},
    {"MultiByteWhole", "汉字", 16, "汉字_modified\0"s},
    {"LongInput", kLong.c_str(), 320, kLong + "_modified" + std::string(11, '\0')},
    {"LongInputCut", kLong.c_str(), 100, std::string(99, 'x') + '\0'},
};

// Keeps the generated test names readable.
void PrintTo(const BufferCase& c, std::ostream* os) {
    *os << c.name;
}

class KettarInoutBuffer : public KettarInout, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(KettarInoutBuffer, PrintsBothLinesAndFillsTheBufferLikeStrncpy) {
    const BufferCase& c = GetParam();
    ASSERT_EQ(c.expectedBuffer.size(), c.size) << "malformed case";

    const CallResult r = call(c.input, c.size);

    EXPECT_EQ(r.result, kResult);
    EXPECT_EQ(r.printed, expectedLines(c.input));
    EXPECT_EQ(r.buffer, c.expectedBuffer);
    EXPECT_TRUE(r.guardsIntact) << "wrote outside the buffer";
}

INSTANTIATE_TEST_SUITE_P(Cases, KettarInoutBuffer, ::testing::ValuesIn(kBufferCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(KettarInout, LinesUseFullWidthColonsAndIdeographicFullStop) {
    const CallResult r = call("abc", 16);
    const std::string colon = "\xEF\xBC\x9A";
    const std::string fullStop = "\xE3\x80\x82";

    // Exactly two lines, each ended by a line feed.
    ASSERT_EQ(std::count(r.printed.begin(), r.printed.end(), '\n'), 2) << r.printed;
    ASSERT_TRUE(r.printed.ends_with('\n'));
    const size_t split = r.printed.find('\n');
    const std::string first = r.printed.substr(0, split);
    const std::string second = r.printed.substr(split + 1, r.printed.size() - split - 2);
    for (const std::string& line : {first, second}) {
        size_t colons = 0;
        for (size_t at = line.find(colon); at != std::string::npos; at = line.find(colon, at + 1)) {
            ++colons;
        }
        EXPECT_EQ(colons, 2u) << line;
    }
    EXPECT_TRUE(first.ends_with("abc" + fullStop)) << first;
    EXPECT_TRUE(second.ends_with("abc_modified" + fullStop)) << second;
}

// Calls outside the documented contract: the library neither writes outside the buffer nor reads
// through a null pointer, and still prints its two lines and returns 803.
TEST_F(KettarInout, SizeZeroLeavesTheBufferAlone) {
    const CallResult r = call("abc", 0);
    EXPECT_EQ(r.result, kResult);
    EXPECT_EQ(r.printed, expectedLines("abc"));
    EXPECT_TRUE(r.guardsIntact);
}

TEST_F(KettarInout, NullOutputIsNotWritten) {
    const CallResult r = call("abc", 16, /*nullOutput=*/true);
    EXPECT_EQ(r.result, kResult);
    EXPECT_EQ(r.printed, expectedLines("abc"));
    EXPECT_EQ(r.buffer, std::string(16, static_cast<char>(kUntouched)));
    EXPECT_TRUE(r.guardsIntact);
}

TEST_F(KettarInout, NullInputCountsAsEmptyText) {
    const CallResult r = call(nullptr, 12);
    EXPECT_EQ(r.result, kResult);
    EXPECT_EQ(r.printed, expectedLines(""));
    EXPECT_EQ(r.buffer, "_modified\0\0\0"s);
    EXPECT_TRUE(r.guardsIntact);
}

TEST_F(KettarInout, NullInputAndNullOutput) {
    const CallResult r = call(nullptr, 0, /*nullOutput=*/true);
    EXPECT_EQ(r.result, kResult);
    EXPECT_EQ(r.printed, expectedLines(""));
    EXPECT_TRUE(r.guardsIntact);
}

// A host that made std::cout throw on failure, with an output that always fails: the exception
// must not leave through the C function, and the buffer is still filled.
TEST_F(KettarInout, AFailingOutputThatThrowsStaysInsideTheLibrary) {
    struct FailingBuffer : std::streambuf {
        int_type overflow(int_type) override { return traits_type::eof(); }
    } failing;
    std::streambuf* const previous = std::cout.rdbuf(&failing);
    const std::ios_base::iostate previousMask = std::cout.exceptions();
    std::cout.exceptions(std::ios_base::badbit);

    std::string buffer(16, 'x');
    bool threw = false;
    std::int32_t result = 0;
    try {
        result = library_->inout()("abc", buffer.data(), buffer.size());
    } catch (...) {
        threw = true;
    }

    std::cout.exceptions(std::ios_base::goodbit);
    std::cout.clear();
    std::cout.rdbuf(previous);
    std::cout.exceptions(previousMask);
    EXPECT_FALSE(threw);
    EXPECT_EQ(result, kResult);
    EXPECT_EQ(buffer, "abc_modified\0\0\0\0"s);
}

}  // namespace
}  // namespace kettar::test
