// The page view's thumbnail worker: decodes the pages of a multi-page image one at a time at
// thumbnail size, starting from the page at the top of the list, and tells the pane which page
// to redraw.
//
// A page is decoded outside the lock; the lock is held only to store or copy a thumbnail, so a
// repaint never waits for a decode. Every start has a generation that its redraw requests carry;
// the pane drops requests whose generation is no longer current.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ImageOps/ImagePtr.h"

// The order in which the worker visits pages: from a new top page on, else the page after the
// previous candidate, wrapping to 0; pages already done are skipped.
class PageOrder {
public:
    explicit PageOrder(int pageCount) : done_(size_t(pageCount > 0 ? pageCount : 0), false) {}
    // The next page to decode, marked done; -1 once every page is done.
    int Next(int firstVisible);

private:
    std::vector<bool> done_;
    int lastTop_ = -1;
    int candidate_ = -1;
};

// Decodes one page for the worker. `keepGoing` is asked at every progress check; once it
// answers false the decode ends and its result is dropped.
class IPageDecoder {
public:
    virtual ~IPageDecoder() = default;
    virtual CImagePtr DecodePage(int page, const std::function<bool()>& keepGoing) = 0;
};

class CPageWorker {
public:
    // Called on the worker thread after a page is stored; the pane posts it to its window.
    using RedrawFn = std::function<void(int page, uint64_t generation)>;

    explicit CPageWorker(RedrawFn redraw);
    ~CPageWorker();
    CPageWorker(const CPageWorker&) = delete;
    CPageWorker& operator=(const CPageWorker&) = delete;

    // Forgets the thumbnails of a previous load and opens a new generation of `pageCount` empty
    // pages; returns the generation. Stops a running worker first.
    uint64_t Reset(int pageCount);
    // Starts decoding through `decoder`, which must outlive the run (until `Stop` returns).
    bool Start(IPageDecoder* decoder);
    // Stops at the decoder's next progress check and waits for the thread; the thumbnails
    // decoded so far stay.
    void Stop();
    bool IsRunning() const { return running_.load(std::memory_order_acquire); }

    void SetFirstVisiblePage(int page) { firstVisible_.store(page, std::memory_order_relaxed); }
    int GetPageCount() const;
    // A copy of the page's thumbnail; empty while it is not decoded or outside the pages.
    CImagePtr GetThumbnail(int page) const;
    bool IsCurrent(uint64_t generation) const { return generation == generation_.load(std::memory_order_acquire); }

    // The worker runs at a lower priority than the user-interface thread and gives up its time
    // slice whenever it has run for more than `kRunSlice`, instead of sleeping: the pane never waits
    // for it, and an idle core is not left idle.
    static constexpr std::chrono::milliseconds kRunSlice{10};
    static constexpr int kNiceness = 10;

private:
    void Run(IPageDecoder* decoder, uint64_t generation, int pageCount);

    RedrawFn redraw_;
    mutable std::mutex lock_;  // guards thumbnails_
    std::vector<CImagePtr> thumbnails_;
    std::atomic<uint64_t> generation_{0};
    std::atomic<int> firstVisible_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::thread thread_;
};
