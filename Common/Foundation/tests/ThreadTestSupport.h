// Helpers of the threaded tests: a library that lives for one test, threads
// that run a lambda, and polling with a deadline in place of sleeps.
#pragma once

#include "Foundation/ThreadLib.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Polls pred until it holds or thirty seconds pass: a waited-for state comes at once on a quiet
// machine, but a decode under ThreadSanitizer on a loaded one took more than five.
inline bool WaitUntil(const std::function<bool()>& pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

inline bool WaitForState(uint32_t tid, ThreadLib::ThreadState state) {
    return WaitUntil([&] { return ThreadLib::GetThreadState(tid) == state; });
}

// Creates a library thread running body; it starts behind its gate.
inline uint32_t CreateThread(std::function<uint32_t()> body, int32_t catchFlag = 1) {
    auto* heap = new std::function<uint32_t()>(std::move(body));
    uint32_t tid = ThreadLib::CreateSuspendedThread(
        [](void* data) -> uint32_t {
            std::unique_ptr<std::function<uint32_t()>> fn(static_cast<std::function<uint32_t()>*>(data));
            return (*fn)();
        },
        heap, catchFlag);
    if (!tid) delete heap;
    return tid;
}

inline uint32_t SpawnThread(std::function<uint32_t()> body) {
    uint32_t tid = CreateThread(std::move(body));
    if (tid) ThreadLib::StartThread(tid);
    return tid;
}

class ThreadLibTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(ThreadLib::Init(31, 0), 0u); }
    void TearDown() override { ThreadLib::Shutdown(); }
};

}  // namespace testsupport
