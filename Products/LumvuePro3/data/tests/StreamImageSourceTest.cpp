#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Data/StreamImageSource.h"

namespace StreamImageSourceTest_cpp {
namespace {
namespace {

// Hands out `bytes` at most `step` at a time; `failAt` makes the read at that offset fail, and
// `overclaim` makes every read claim more bytes than asked.
struct ScriptedStream : IByteStream {
    std::string bytes;
    size_t pos = 0;
    uint32_t step;
    size_t failAt = size_t(-1);
    bool overclaim = false;
    int calls = 0;
    ScriptedStream(std::string b, uint32_t s) : bytes(std::move(b)), step(s) {}
    int64_t Read(void* buffer, uint32_t size) override {
        ++calls;
        if (pos == failAt) return -1;
        const size_t n = std::min<size_t>({size, step, bytes.size() - pos});
        std::memcpy(buffer, bytes.data() + pos, n);
        pos += n;
        return overclaim ? int64_t(size) + 1 : int64_t(n);
    }
};

}  // namespace

TEST(StreamImageSource, ShortReadsContinueWhereTheyStopped) {
    auto stream = std::make_unique<ScriptedStream>("0123456789", 4);
    ScriptedStream* raw = stream.get();
    StreamImageSource source(std::move(stream), 10);
    EXPECT_EQ(source.GetTotalSize(), 10u);
    EXPECT_EQ(source.EnsureAvailable(6), 0);  // one read of 4: not repeated in the call
    EXPECT_EQ(source.GetAvailableSize(), 4u);
    EXPECT_EQ(source.EnsureAvailable(6), 1);
    EXPECT_EQ(raw->calls, 2);
    EXPECT_EQ(source.EnsureAvailable(3), 1);  // already there: no read
    EXPECT_EQ(raw->calls, 2);
    // Asked past the size: the target is the size.
    while (!source.EnsureAvailable(1000)) ASSERT_LT(raw->calls, 10);
    EXPECT_EQ(source.GetAvailableSize(), 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(source.GetData()), 10), "0123456789");
}

TEST(StreamImageSource, FailingAndLyingStreamsAddNothing) {
    auto failing = std::make_unique<ScriptedStream>("abcdef", 3);
    failing->failAt = 3;
    StreamImageSource a(std::move(failing), 6);
    EXPECT_EQ(a.EnsureAvailable(6), 0);
    EXPECT_EQ(a.EnsureAvailable(6), 0);
    EXPECT_EQ(a.GetAvailableSize(), 3u);

    auto lying = std::make_unique<ScriptedStream>("abcdef", 6);
    lying->overclaim = true;
    StreamImageSource b(std::move(lying), 6);
    EXPECT_EQ(b.EnsureAvailable(6), 0);
    EXPECT_EQ(b.GetAvailableSize(), 0u);

    // A stream that ends early: never more than it gave.
    StreamImageSource c(std::make_unique<ScriptedStream>("ab", 8), 6);
    EXPECT_EQ(c.EnsureAvailable(6), 0);
    EXPECT_EQ(c.EnsureAvailable(6), 0);
    EXPECT_EQ(c.GetAvailableSize(), 2u);
}

}  // namespace
}  // namespace StreamImageSourceTest_cpp
