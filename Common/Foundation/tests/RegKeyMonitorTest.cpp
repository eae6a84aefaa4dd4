/*
 * Watches registry keys with a monitor that reports changes through a callback and a context
 * pointer, and counts the calls. Writes come from this process or from a second run of this same
 * program, which finds the same hive folder through its inherited environment. Callbacks arrive
 * while the test body is running, so counters are atomic and the tests poll for a result with a
 * time limit. After a stop the count must stay where it was.
 */
#include "Foundation/RegKeyMonitor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "Foundation/RegistryKey.h"
#include "RegistryFixture.h"

extern char** environ;

namespace RegKeyMonitorTest_cpp {
namespace {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Counter {
    std::atomic<int> calls{0};
    // Has the callback's plain signature, so the counter itself travels as the context pointer
    // passed to Start.
    static void Bump(void* self) { static_cast<Counter*>(self)->calls.fetch_add(1); }
};

// Polls every 2 ms and returns false once the limit has passed. The condition is tested before the
// clock, so it runs at least once even with a zero limit.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Runs this test program again as a separate process that writes one value.
int WriteFromChildProcess(const char* valueName) {
    ::setenv("LUMVUE_MONITOR_CHILD_VALUE", valueName, 1);
    std::string filter = "--gtest_filter=RegKeyMonitorChild.DISABLED_WritesOneValue";
    char arg0[] = "child";
    // The child test carries the DISABLED_ prefix to stay out of ordinary runs; without this flag
    // the filter would match it but googletest would skip it.
    char also[] = "--gtest_also_run_disabled_tests";
    char* argv[] = {arg0, filter.data(), also, nullptr};
    pid_t pid = 0;
    // The child gets the current environment, with both the value name set above and the hive
    // folder set by the fixture. posix_spawn returns its error code directly instead of setting
    // errno.
    int rc = ::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ);
    ::unsetenv("LUMVUE_MONITOR_CHILD_VALUE");
    if (rc != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // googletest exits with 0 only when the child's assertions held, so callers compare with 0. A
    // child killed by a signal gives -1, like a failed spawn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RegKeyMonitorChild, DISABLED_WritesOneValue) {
    const char* name = std::getenv("LUMVUE_MONITOR_CHILD_VALUE");
    ASSERT_NE(name, nullptr);
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\Handover"), ERROR_SUCCESS);
    // Widens byte by byte, which is right only for ASCII names.
    std::wstring wide(name, name + std::strlen(name));
    ASSERT_EQ(key.SetDWORD(wide.c_str(), 1), ERROR_SUCCESS);
}

class RegKeyMonitorTest : public FreshHives {
protected:
    void SetUp() override {
        FreshHives::SetUp();
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\Handover"), ERROR_SUCCESS);
    }
    void TearDown() override {
        // The key is closed while its hives are still open, since the base class closes them and
        // deletes their folder.
        key.Close();
        FreshHives::TearDown();
    }
    RegistryKey key;
};

TEST_F(RegKeyMonitorTest, FiresWhenAnotherProcessWritesAndNeverAfterStop) {
    // Declared before the monitor and so destroyed after it, which keeps the context pointer valid
    // if an assertion returns early.
    Counter counter;
    RegKeyMonitor monitor;
    ASSERT_EQ(monitor.Start(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\Handover", &Counter::Bump, &counter), 1);
    ASSERT_EQ(WriteFromChildProcess("First"), 0);
    EXPECT_TRUE(WaitFor([&] { return counter.calls.load() >= 1; }));
    // One write may cause more than one call, so the next check compares with the count so far and
    // not with 2.
    int seen = counter.calls.load();
    ASSERT_EQ(WriteFromChildProcess("Second"), 0);
    EXPECT_TRUE(WaitFor([&] { return counter.calls.load() > seen; }));

    monitor.Stop();
    EXPECT_FALSE(monitor.IsRunning());
    int afterStop = counter.calls.load();
    ASSERT_EQ(WriteFromChildProcess("Third"), 0);
    key.SetDWORD(L"Fourth", 4);
    // Gives a late callback time to show itself, as there is no event to wait for when nothing
    // should happen.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(counter.calls.load(), afterStop);
}

TEST_F(RegKeyMonitorTest, ChangeMadeDuringTheCallbackIsReported) {
    struct Blocking {
        std::mutex m;
        std::condition_variable cv;
        bool release = false;
        std::atomic<int> calls{0};
        static void Run(void* p) {
            auto* self = static_cast<Blocking*>(p);
            // Only the first call sees 0 and blocks; later calls just count, so the second change
            // can be reported without another release.
            if (self->calls.fetch_add(1) == 0) {
                std::unique_lock lock(self->m);
                self->cv.wait(lock, [&] { return self->release; });
            }
        }
    } state;
    RegKeyMonitor monitor;
    ASSERT_EQ(monitor.Start(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\Handover", &Blocking::Run, &state), 1);
    key.SetDWORD(L"A", 1);
    ASSERT_TRUE(WaitFor([&] { return state.calls.load() == 1; }));
    key.SetDWORD(L"B", 2);  // while the first callback still runs
    {
        // The flag is set under the mutex, so the callback cannot miss the notification between
        // testing the flag and going to sleep.
        std::lock_guard lock(state.m);
        state.release = true;
    }
    state.cv.notify_all();
    EXPECT_TRUE(WaitFor([&] { return state.calls.load() >= 2; }));
    monitor.Stop();
}

TEST_F(RegKeyMonitorTest, SubtreeChangesAndStopWhileWaiting) {
    Counter counter;
    RegKeyMonitor monitor;
    ASSERT_EQ(monitor.Start(HKEY_CURRENT_USER, L"Software\\Vyk Systems", &Counter::Bump, &counter), 1);
    RegistryKey deep;
    // Creates keys two levels below the opened key, which itself lies below the watched one, so a
    // call here proves that the whole subtree is covered.
    ASSERT_EQ(deep.OpenSubKey(key, L"Deeper\\Still"), ERROR_SUCCESS);
    EXPECT_TRUE(WaitFor([&] { return counter.calls.load() >= 1; }));
    int seen = counter.calls.load();
    deep.Close();
    EXPECT_EQ(DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\Handover\\Deeper"), ERROR_SUCCESS);
    EXPECT_TRUE(WaitFor([&] { return counter.calls.load() > seen; }));

    // Let the thread settle into its wait, then stop it without a call.
    ASSERT_TRUE(WaitFor([&] {
        // Twenty milliseconds without a new call counts as settled, so the count taken next is not
        // disturbed by leftovers of the deletion.
        int before = counter.calls.load();
        std::this_thread::sleep_for(20ms);
        return counter.calls.load() == before;
    }));
    int before = counter.calls.load();
    monitor.Stop();
    EXPECT_EQ(counter.calls.load(), before);
}

TEST_F(RegKeyMonitorTest, StartRefusesBadArgumentsAndWatchesLongPaths) {
    RegKeyMonitor monitor;
    EXPECT_EQ(monitor.Start(HKEY_CURRENT_USER, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(monitor.Start(nullptr, L"Software", nullptr, nullptr), 0);
    EXPECT_FALSE(monitor.IsRunning());
    // The longest accepted path has 259 characters: 260 is refused here, and 259 is accepted
    // below.
    std::wstring tooLong(260, L'k');
    EXPECT_EQ(monitor.Start(HKEY_CURRENT_USER, tooLong.c_str(), nullptr, nullptr), 0);

    std::wstring path = L"Software\\";
    // The prefix is 9 characters long, so 250 are added to reach 259.
    path += std::wstring(259 - path.size(), L'p');
    ASSERT_EQ(path.size(), 259u);
    RegistryKey longKey;
    ASSERT_EQ(longKey.Open(HKEY_CURRENT_USER, path.c_str()), ERROR_SUCCESS);
    Counter counter;
    ASSERT_EQ(monitor.Start(HKEY_CURRENT_USER, path.c_str(), &Counter::Bump, &counter), 1);
    EXPECT_EQ(monitor.Start(HKEY_CURRENT_USER, path.c_str(), &Counter::Bump, &counter), 0);  // already running
    longKey.SetDWORD(L"v", 1);
    EXPECT_TRUE(WaitFor([&] { return counter.calls.load() >= 1; }));
    // The destructor stops the watch.
}

TEST_F(RegKeyMonitorTest, MissingKeyWaitsOnlyForStop) {
    Counter counter;
    RegKeyMonitor monitor;
    // Start succeeds although the key does not exist, and Stop must still return with no call
    // made.
    ASSERT_EQ(monitor.Start(HKEY_CURRENT_USER, L"Software\\Absent", &Counter::Bump, &counter), 1);
    monitor.Stop();
    EXPECT_EQ(counter.calls.load(), 0);
}

}  // namespace
}  // namespace
}  // namespace RegKeyMonitorTest_cpp
