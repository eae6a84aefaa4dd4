// A stand-in catalog connection for the request layer's tests: catalogs are a set of
// folder keys, calls answer what the test asks, and every connection is counted.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/records/DBStatus.h"
#include "Catalog/records/Queues.h"
#include "Catalog/connection/DBUpdateNotif.h"

namespace fake {

// Simulates catalogs in memory, so that pool and request code can run without table files. A test
// owns one World, sets its answers and latency, and passes Factory's function to the code under
// test; every Connection made that way works on the same World and reports its life and calls
// there. The World is held by reference, so it must outlive the factory function and all
// connections. WaitUntil lets a test wait for what other threads do to these counters.
struct World {
    std::mutex Lock;
    std::set<std::wstring> Catalogs;   // folder keys with a catalog
    std::atomic<int> Live{0};          // connections that exist
    std::atomic<int> MaxLive{0};
    std::atomic<int> Created{0};
    std::atomic<int> Connects{0};
    std::atomic<int> ConnectAnswer{0};  // 0: the natural answer (1013 or 1019)
    std::atomic<bool> RefuseCreation{false};
    // Not atomic and read without the lock by every pause, so it has to be set before other
    // threads start calling.
    std::chrono::microseconds Latency{0};

    bool HasCatalog(const std::wstring& path) {
        std::lock_guard lock(Lock);
        return Catalogs.count(path) != 0;
    }
    void AddCatalog(const std::wstring& path) {
        std::lock_guard lock(Lock);
        Catalogs.insert(path);
    }
};

class Connection : public CDBConnection {
public:
    explicit Connection(World& world) : m_world(world) {
        const int live = ++m_world.Live;
        ++m_world.Created;
        int seen = m_world.MaxLive.load();
        // Raises the maximum without a lock. A failed exchange reloads `seen`: with live 3 and
        // seen 2, if another thread has stored 4 meanwhile, seen becomes 4, the loop ends and 4
        // stays.
        while (live > seen && !m_world.MaxLive.compare_exchange_weak(seen, live)) {
        }
    }
    ~Connection() override { --m_world.Live; }

    int Connect(const wchar_t* folder, int accessMode) override {
        ++m_world.Connects;
        Pause();
        // A set answer returns before any state changes, so the connection keeps its old path and
        // stays as connected as it was. The natural way marks it connected even when the folder
        // has no catalog and the answer is CDBS_PATH_NOT_FOUND.
        if (const int answer = m_world.ConnectAnswer.load()) return answer;
        m_path = folder;
        m_accessMode = accessMode;
        m_connected = true;
        return m_world.HasCatalog(m_path) ? CDBS_SUCCESS : CDBS_PATH_NOT_FOUND;
    }
    int CreateCatalog(const wchar_t* folder, int, int) override {
        // AddCatalog takes the world's lock itself, and std::mutex is not recursive, so the lock
        // must not be held here.
        m_world.AddCatalog(folder);
        return CDBS_SUCCESS;
    }
    int DeleteCatalog(const wchar_t* folder) override {
        std::lock_guard lock(m_world.Lock);
        m_world.Catalogs.erase(folder);
        return CDBS_SUCCESS;
    }
    int Disconnect() override {
        m_connected = false;
        return CDBS_SUCCESS;
    }
    int IsConnected() const override { return m_connected ? 1 : 0; }
    int StartOptimization(int flags) override {
        m_optimizing = true;
        return CDBS_SUCCESS;
    }
    int EndOptimization() override {
        m_optimizing = false;
        return CDBS_SUCCESS;
    }
    const std::wstring& GetDBPath() const override { return m_path; }
    int IsOptimizing() const override { return m_optimizing ? 1 : 0; }
    int GetAccessMode() const override { return m_accessMode; }

    // One service call: waits the world's latency, optionally leaves a catalog update
    // notification, answers `answer`.
    int Call(int answer, uint32_t notifyFlags = 0) {
        Pause();
        ++Calls;
        if (notifyFlags) {
            // Carries the path of the last Connect that got past the set answer, so a test has to
            // connect before it asks for a notification.
            auto notification = std::make_unique<CDBUpdateNotif>(m_path);
            notification->Mask = int32_t(notifyFlags);
            PendingNotifications().Add(std::move(notification));
        }
        return answer;
    }
    std::atomic<int> Calls{0};

private:
    void Pause() {
        if (m_world.Latency.count() > 0) std::this_thread::sleep_for(m_world.Latency);
    }

    World& m_world;
    std::wstring m_path;
    int m_accessMode = 0;
    bool m_connected = false;
    bool m_optimizing = false;
};

// Waits (bounded) until the condition holds; the tests' only way to meet another thread.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so one that already holds gives true even with a
    // limit of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline auto Factory(World& world) {
    return [&world]() -> std::unique_ptr<CDBConnection> {
        // A refused creation gives null and leaves Created, Live and MaxLive untouched.
        if (world.RefuseCreation) return nullptr;
        return std::make_unique<Connection>(world);
    };
}

}  // namespace fake
