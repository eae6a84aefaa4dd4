/*
 * Runs one decoding thread over the pages and hands thumbnails to readers under a lock. Reset
 * sizes the store and opens a generation, Start launches Run with both, and Stop sets a flag and
 * joins. Run asks PageOrder for each page, so scrolling changes the order between decodes, not
 * during one.
 */
#include "ViewerPanes/PageWorker.h"

#include <sys/resource.h>
#include <unistd.h>

int PageOrder::Next(int firstVisible) {
    const int count = int(done_.size());
    if (count == 0) return -1;
    int page = candidate_ + 1;
    // The top page counts only when it changes; otherwise the walk goes on from the last
    // candidate. With 6 pages, 0 and 1 done and a new top of 4, it gives 4, 5, then wraps to 2.
    if (firstVisible != lastTop_ && firstVisible >= 0 && firstVisible < count) {
        lastTop_ = firstVisible;
        page = firstVisible;
    }
    for (int i = 0; i < count; ++i, ++page) {
        if (page >= count) page = 0;
        if (!done_[size_t(page)]) {
            done_[size_t(page)] = true;
            candidate_ = page;
            return page;
        }
    }
    return -1;
}

CPageWorker::CPageWorker(RedrawFn redraw) : redraw_(std::move(redraw)) {}

CPageWorker::~CPageWorker() { Stop(); }

uint64_t CPageWorker::Reset(int pageCount) {
    // Must come before the lock: the worker takes the same lock to store a page, so joining it
    // while holding the lock could deadlock.
    Stop();
    std::lock_guard<std::mutex> hold(lock_);
    thumbnails_.assign(size_t(pageCount > 0 ? pageCount : 0), CImagePtr());
    return generation_.fetch_add(1, std::memory_order_acq_rel) + 1;
}

bool CPageWorker::Start(IPageDecoder* decoder) {
    // A thread that has finished by itself is still joinable, so a new run needs Stop or Reset
    // first.
    if (!decoder || thread_.joinable()) return false;
    const int count = GetPageCount();
    if (count < 1) return false;
    stop_.store(false);
    // A top page set before Start is lost; set it afterwards.
    firstVisible_.store(0, std::memory_order_relaxed);
    // Set before the thread exists, or a quick run's final false could be overwritten.
    running_.store(true, std::memory_order_release);
    thread_ = std::thread(&CPageWorker::Run, this, decoder, generation_.load(), count);
    return true;
}

void CPageWorker::Stop() {
    if (!thread_.joinable()) return;
    stop_.store(true);
    thread_.join();
    running_.store(false, std::memory_order_release);
}

int CPageWorker::GetPageCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return int(thumbnails_.size());
}

CImagePtr CPageWorker::GetThumbnail(int page) const {
    std::lock_guard<std::mutex> hold(lock_);
    if (page < 0 || size_t(page) >= thumbnails_.size()) return {};
    return thumbnails_[size_t(page)];
}

void CPageWorker::Run(IPageDecoder* decoder, uint64_t generation, int pageCount) {
    // Lower this thread only (Linux keeps a nice value per thread); failing to is harmless.
    setpriority(PRIO_PROCESS, id_t(gettid()), kNiceness);
    PageOrder order(pageCount);
    auto mark = std::chrono::steady_clock::now();
    const std::function<bool()> keepGoing = [this] { return !stop_.load(std::memory_order_relaxed); };
    while (!stop_.load()) {
        const int page = order.Next(firstVisible_.load(std::memory_order_relaxed));
        if (page < 0) break;
        const auto now = std::chrono::steady_clock::now();
        if (now - mark > kRunSlice) {
            std::this_thread::yield();
            mark = std::chrono::steady_clock::now();
        }
        CImagePtr thumbnail = decoder->DecodePage(page, keepGoing);
        if (stop_.load()) break;
        if (thumbnail.IsNull()) continue;  // a page that fails keeps its empty thumbnail
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (size_t(page) < thumbnails_.size()) thumbnails_[size_t(page)] = thumbnail;
        }
        // Called without the lock, so the callback may read thumbnails.
        if (redraw_) redraw_(page, generation);
    }
    running_.store(false, std::memory_order_release);
}
