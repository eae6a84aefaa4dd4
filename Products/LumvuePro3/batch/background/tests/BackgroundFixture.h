// Test tasks whose end the test decides, a window that records what the engines post to it, and
// a fresh registry hive per test.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BatchBackground/BackgroundTask.h"
#include "Data/DirEntry.h"
#include "Registry/RegistryStore.h"

namespace bgtest {

using namespace std::chrono_literals;
inline constexpr auto kPatience = 20s;  // only a broken engine waits this long

// Runs until the test finishes it (or its quit flag is set, unless it ignores the flag).
class GateTask : public CBackgroundTask {
public:
    GateTask(CBackgroundEngineBase* engine, BackgroundTaskType type, int kind, DirEntryRefCountPtr item = {},
             bool persistent = false)
        : CBackgroundTask(engine, std::move(item), type, kind), m_persistent(persistent) {
        SetText(L"task of type " + std::to_wstring(type));
    }

    uint32_t StartThread() override { return CreateWorker(L"Gate Task Thread"); }
    std::wstring GetDetailText() const override { return L"detail"; }
    bool IsPersistent() const override { return m_persistent; }
    bool SaveSettings(HKEY key) override {
        const DWORD asset = GetItem() ? DWORD(GetItem()->GetAssetID(true)) : 0;
        return RegSetValueExW(key, L"assetid", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&asset), 4) ==
               ERROR_SUCCESS;
    }
    bool LoadSettings(HKEY) override { return false; }

    // Lets Work return `ok`.
    void Finish(bool ok) {
        {
            std::lock_guard lock(m_gateLock);
            m_result = ok;
            m_open = true;
        }
        m_gate.notify_all();
    }
    std::vector<int> progress;        // reported first
    bool finishAtOnce = false;        // returns true without waiting
    std::chrono::milliseconds ignoreQuitFor{0};  // works this long whatever the flag says
    std::atomic<bool> workEnded{false};
    std::function<void()> atEnd;  // runs on the worker as Work ends

protected:
    bool Work() override {
        for (int percent : progress) ReportProgress(percent);
        bool result = true;
        if (ignoreQuitFor.count() > 0) {
            std::this_thread::sleep_for(ignoreQuitFor);
        } else if (!finishAtOnce) {
            std::unique_lock lock(m_gateLock);
            // The quit flag is polled, as a render polls it between units.
            while (!m_open && !IsQuitRequested()) m_gate.wait_for(lock, 2ms);
            result = m_result;
        }
        if (atEnd) atEnd();
        workEnded = true;
        return result;
    }

private:
    bool m_persistent;
    std::mutex m_gateLock;
    std::condition_variable m_gate;
    bool m_open = false;
    bool m_result = true;
};

// Waits until `done` holds; false after kPatience. For conditions of an engine, whose lock
// must not be taken under a log's lock.
inline bool WaitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A window: every posted message, in order.
class MessageLog : public IBackgroundMessageTarget {
public:
    void Post(BackgroundMessage message) override {
        {
            std::lock_guard lock(m_lock);
            m_messages.push_back(std::move(message));
        }
        m_changed.notify_all();
    }
    // Waits until `done` holds over the messages; false after kPatience.
    bool WaitFor(const std::function<bool(const std::vector<BackgroundMessage>&)>& done) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, kPatience, [&] { return done(m_messages); });
    }
    bool WaitFor(int message, intptr_t wParam, intptr_t lParam) {
        return WaitFor([&](const auto& all) { return Count(all, message, wParam, lParam) > 0; });
    }
    std::vector<BackgroundMessage> Messages() const {
        std::lock_guard lock(m_lock);
        return m_messages;
    }
    int Count(int message, intptr_t wParam) const {
        std::lock_guard lock(m_lock);
        return Count(m_messages, message, wParam, -1);
    }
    // lParam -1: any.
    static int Count(const std::vector<BackgroundMessage>& all, int message, intptr_t wParam, intptr_t lParam) {
        int n = 0;
        for (const BackgroundMessage& m : all)
            if (m.message == message && m.wParam == wParam && (lParam == -1 || m.lParam == lParam)) ++n;
        return n;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<BackgroundMessage> m_messages;
};

// Each test gets an empty hive folder.
class HiveTest : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/lumvue-bge-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_dir = folder;
        setenv("LUMVUE_REGISTRY_DIR", (m_dir / "hives").c_str(), 1);
        std::filesystem::create_directories(m_dir / "hives");
        registry::CloseHives();
    }
    void TearDown() override {
        registry::InjectWriteFault(0, 0);
        registry::CloseHives();
        std::filesystem::remove_all(m_dir);
        unsetenv("LUMVUE_REGISTRY_DIR");
    }
    std::filesystem::path m_dir;
};

}  // namespace bgtest
