// A view's side of the table for the tests: a real lock, the posted messages kept in order, and
// the UI thread's calls recorded.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "GlimvexViewer/FileTable.h"

namespace glimvex::testing {

// One posted message, to the view or the frame. Text is filled only for the frame, and lParam only
// for the view.
struct Posted {
    bool toFrame = false;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::wstring text;
};

// Two locks split the state: lock guards the entries and the current index, queueLock the posted
// messages and the two post counters. The other counters and lists have no lock of their own.
class FakeView : public IViewTable {
public:
    // The view owns its entries, so whatever works on them has to be gone before it.
    ~FakeView() override { entries.DeleteAll(); }

    CFEntryTable& Entries() override { return entries; }
    std::mutex& ViewLock() override { return lock; }
    // Neither this nor the setter locks; the caller holds ViewLock, or uses Current, which takes
    // it.
    int GetCurrentIndex() const override { return current; }
    void SetCurrentIndex(int index) override { current = index; }

    void PostToView(UINT message, WPARAM wParam, LPARAM lParam) override { Post({false, message, wParam, lParam, {}}); }
    void PostToFrame(UINT message, WPARAM wParam, const std::wstring& text) override {
        Post({true, message, wParam, 0, text});
    }
    void PostStatusUpdate() override {
        std::lock_guard guard(queueLock);
        // Counted apart from the queue, so NextPosted and Drain never return a status update.
        ++statusPosts;
    }
    void PostFolderEmpty() override {
        std::lock_guard guard(queueLock);
        ++folderEmptyPosts;
    }

    void UpdateStatus() override { ++statusUpdates; }
    void StartStatusTimer() override { ++statusTimers; }
    // A test sets readAheadBusy above zero to play a busy read-ahead.
    bool IsReadAheadBusy() const override { return readAheadBusy > 0; }
    void ShowMessage(UINT textId, UINT captionId, UINT, const std::wstring&) override {
        messages.emplace_back(textId, captionId);
    }
    void StopFolderWatch() override { ++watchStops; }
    void ClearImage() override {
        ++cleared;
        // An empty std::function would throw when called, so the hook is optional.
        if (onClear) onClear();
    }
    void ShowImageAt(int index) override {
        // Takes the view lock itself, so it must not be called with that lock held.
        std::lock_guard guard(lock);
        current = index;
        shown.push_back(index);
    }
    void ShowNoImage() override { ++noImage; }
    Display GetDisplay() const override { return display; }

    // Waits for the next message posted to the view or the frame.
    bool NextPosted(Posted& out, int timeoutMs = 10000) {
        std::unique_lock guard(queueLock);
        // The predicate also covers a message that came before the wait and a wake-up without one.
        // On a timeout out stays unchanged.
        if (!arrived.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return !queue.empty(); }))
            return false;
        out = queue.front();
        queue.pop_front();
        return true;
    }
    std::vector<Posted> Drain() {
        // Does not wait: it returns what has arrived so far, oldest first, and leaves the queue
        // empty.
        std::lock_guard guard(queueLock);
        std::vector<Posted> all(queue.begin(), queue.end());
        queue.clear();
        return all;
    }
    int StatusPosts() {
        std::lock_guard guard(queueLock);
        return statusPosts;
    }
    int FolderEmptyPosts() {
        std::lock_guard guard(queueLock);
        return folderEmptyPosts;
    }

    // Adds an entry on the UI thread.
    CFileSysEntry* AddEntry(const std::wstring& path) {
        std::lock_guard guard(lock);
        auto* entry = new CFileSysEntry(path.c_str());
        entries.Add(entry);
        // The pointer is for looking only; the table keeps the entry and deletes it.
        return entry;
    }
    std::vector<std::wstring> Names() {
        std::lock_guard guard(lock);
        std::vector<std::wstring> names;
        for (int i = 0; i < entries.GetCount(); ++i) names.push_back(FileNameOf(entries.GetAt(i)->GetPath()));
        return names;
    }
    int Current() {
        std::lock_guard guard(lock);
        return current;
    }

    CFEntryTable entries;
    std::mutex lock;
    int current = 0;
    int readAheadBusy = 0;
    Display display{1920, 1080, 24};
    int statusUpdates = 0, statusTimers = 0, watchStops = 0, cleared = 0, noImage = 0;
    std::vector<std::pair<UINT, UINT>> messages;
    std::vector<int> shown;
    // Called as the image view lets go of its picture.
    std::function<void()> onClear;

private:
    void Post(Posted posted) {
        {
            std::lock_guard guard(queueLock);
            queue.push_back(std::move(posted));
        }
        // Notified after queueLock is released, so a woken waiter does not run straight into it.
        arrived.notify_all();
    }

    std::mutex queueLock;
    std::condition_variable arrived;
    std::deque<Posted> queue;
    int statusPosts = 0, folderEmptyPosts = 0;
};

}  // namespace glimvex::testing
