// A fake image cache for the fetcher's tests: it records the order of its preparations, answers
// 2 the first time an item is asked and 1 after, and can stand for a slow decode.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "Data/DirEntry.h"
#include "FileList/ThumbnailFetcher.h"

// Carries each call through recording the item, the test's onCall hook, an optional stepped
// decode, an optional wait for Release(), and the cache answer. One mutex guards order, cached and
// releasedFlag. It is not held while onCall runs or the decode sleeps, so the hook may itself call
// Order() or Release(). The plain switches such as decodeSteps are read without it, so set them
// before another thread calls in.
class FakeThumbnailMaker : public IThumbnailMaker {
public:
    int32_t PrepareThumbnail(const DirEntryRefCountPtr& item, int32_t, int32_t, const SIZE*, BOOL, int32_t,
                             const std::atomic<bool>* cancel) override {
        int calls = 0;
        {
            std::lock_guard guard(lock);
            order.push_back(item->GetUniqueID());
            calls = int(order.size());
        }
        if (onCall) onCall(calls);
        if (decodeSteps > 0) {
            decoding.store(true);
            for (int step = 0; step < decodeSteps; ++step) {
                if (cancel && cancel->load()) {
                    // A cancelled item never reaches cached, so asking for it again answers 2, not
                    // 1.
                    cancelledAtStep.store(step);
                    return 0;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
            }
        }
        if (blockUntilReleased) {
            decoding.store(true);
            // The wait gives the mutex up while blocked, which lets Release() set the flag. This
            // block must end before the guard below locks the same mutex.
            std::unique_lock wait(lock);
            released.wait(wait, [&] { return releasedFlag; });
        }
        std::lock_guard guard(lock);
        return cached.insert(item->GetUniqueID()).second ? 2 : 1;
    }

    std::vector<int32_t> Order() {
        std::lock_guard guard(lock);
        return order;
    }
    void Release() {
        std::lock_guard guard(lock);
        releasedFlag = true;
        released.notify_all();
    }

    std::mutex lock;
    std::vector<int32_t> order;
    std::unordered_set<int32_t> cached;
    std::function<void(int calls)> onCall;
    int decodeSteps = 0;
    int stepMs = 5;
    std::atomic<bool> decoding{false};
    // Stays -1 unless a decode was cancelled; 0 means cancelled before the first sleep.
    std::atomic<int> cancelledAtStep{-1};
    bool blockUntilReleased = false;
    bool releasedFlag = false;
    std::condition_variable released;
};

// Free file items; the snapshot keeps the handles.
inline DirEntryRefCountPtr MakeItem(const std::wstring& name) {
    FindData data;
    data.name = name;
    return DirEntryRefCountPtr(new CDirEntry(L"/photos/" + name, data));
}
