// Watches one registry key with its whole subtree on a thread of its own and
// calls the owner's function each time a value under it is written or deleted
// or a sub-key is added or deleted, by this or any other process. The function
// runs on the watching thread. A change made while the function runs is
// reported by a further call, never lost.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "Registry/Registry.h"

class RegKeyMonitor {
public:
    using Callback = void (*)(void* userData);

    RegKeyMonitor();
    // Stops a running watch first: a running thread must not outlive its monitor.
    virtual ~RegKeyMonitor();
    RegKeyMonitor(const RegKeyMonitor&) = delete;
    RegKeyMonitor& operator=(const RegKeyMonitor&) = delete;

    // 0 for a null root or path, a path of 260 characters or more, a monitor
    // already running, or when the thread cannot be started; else 1.
    int Start(HKEY root, const wchar_t* path, Callback callback, void* userData);
    // Ends the watch and waits for the thread; no call happens after it returns.
    // A callback must never wait for the thread that calls Stop.
    void Stop();

    bool IsRunning() const { return thread_.joinable(); }

private:
    void Run();
    void WaitForStopOnly(int timeoutMs);

    std::thread thread_;
    int stopEvent_ = -1;
    std::atomic<int> stop_{0};
    HKEY root_ = nullptr;
    wchar_t path_[260] = {};
    Callback callback_ = nullptr;
    void* userData_ = nullptr;
    int64_t mark_ = -1;
};
