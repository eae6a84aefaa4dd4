#include "Foundation/Observer.h"

namespace {
// A number for the calling thread, unique in the process: asked of the system once per thread
// rather than at every notification (the system's thread id costs a system call).
uint32_t CallingThread() {
    static std::atomic<uint32_t> next{1};
    // 0 stands for no thread notifying: never handed out, not even after the count wraps.
    thread_local const uint32_t id = [] {
        uint32_t taken = next.fetch_add(1, std::memory_order_relaxed);
        while (taken == 0) taken = next.fetch_add(1, std::memory_order_relaxed);
        return taken;
    }();
    return id;
}
}  // namespace

Observable::Observable() { lock_.Release(); }

Observable::~Observable() { lock_.Close(); }

bool Observable::Lock() {
    if (notifyingThread_.load(std::memory_order_acquire) == CallingThread()) return false;
    return lock_.Wait() == 1;
}

void Observable::Unlock() { lock_.Release(); }

int32_t Observable::AddObserver(Observer* observer) {
    if (!Lock()) return 0;
    int32_t result = observers_.AddTail(observer);
    Unlock();
    return result;
}

int32_t Observable::AddObserverRanked(Observer* observer, int rank) {
    if (!Lock()) return 0;
    const auto rankOf = [&](Observer* added) {
        for (const auto& [ranked, value] : ranks_)
            if (ranked == added) return value;
        return -1;
    };
    auto* before = observers_.GetHeadNode();
    while (before && rankOf(before->value) <= rank) before = observers_.GetNextNode(before);
    int32_t result = observers_.InsertBefore(before, observer);
    if (result) ranks_.emplace_back(observer, rank);
    Unlock();
    return result;
}

int32_t Observable::RemoveObserver(Observer* observer) {
    if (!Lock()) return 0;
    int32_t result = observers_.Remove(observer);
    if (result)
        for (auto it = ranks_.begin(); it != ranks_.end(); ++it)
            if (it->first == observer) {
                ranks_.erase(it);
                break;
            }
    Unlock();
    return result;
}

int32_t Observable::RemoveAllObservers() {
    if (!Lock()) return 0;
    observers_.RemoveAll();
    ranks_.clear();
    Unlock();
    return 1;
}

void Observable::NotifyLocked(UpdateType* update) {
    notifyingThread_.store(CallingThread(), std::memory_order_release);
    for (auto* node = observers_.GetHeadNode(); node; node = observers_.GetNextNode(node))
        if (node->value) node->value->Update(this, update);
    notifyingThread_.store(0, std::memory_order_release);
}

int32_t Observable::NotifyObservers(UpdateType* update) {
    if (!Lock()) return 0;
    NotifyLocked(update);
    Unlock();
    return 1;
}

int32_t Observable::NotifyIfChanged(UpdateType* update) {
    if (!Lock()) return 0;
    if (changed_) {
        NotifyLocked(update);
        changed_ = 0;
    }
    Unlock();
    return 1;
}

int32_t Observable::SetChanged() {
    if (!Lock()) return 0;
    int32_t previous = changed_;
    changed_ = 1;
    Unlock();
    return previous;
}

int32_t Observable::ClearChanged() {
    if (!Lock()) return 0;
    int32_t previous = changed_;
    changed_ = 0;
    Unlock();
    return previous;
}

int32_t Observable::HasChanged() {
    if (!Lock()) return 0;
    int32_t result = changed_;
    Unlock();
    return result;
}

std::vector<Observer*> Observable::GetObservers() {
    std::vector<Observer*> observers;
    if (!Lock()) return observers;
    for (auto* node = observers_.GetHeadNode(); node; node = observers_.GetNextNode(node))
        observers.push_back(node->value);
    Unlock();
    return observers;
}

int32_t Observable::CountObservers() {
    if (!Lock()) return 0;
    int32_t result = int32_t(observers_.GetCount());
    Unlock();
    return result;
}
