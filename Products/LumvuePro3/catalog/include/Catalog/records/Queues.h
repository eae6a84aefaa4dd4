// The two thread-safe queues between the catalog services and their callers: the
// results of a streamed query, and the pending catalog notifications.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <typeinfo>
#include <vector>

#include "Catalog/records/Notifications.h"

// What one result carries: nothing, or one owned object whose type the consumer names
// when it takes it. Whoever holds the payload last frees it with its own destructor,
// so a refused post, a close or a dropped result never leaks nor frees it as the wrong type.
class CQueryPayload {
public:
    CQueryPayload() = default;
    template <class T>
    explicit CQueryPayload(std::unique_ptr<T> object)
        : m_object(object.release(), [](void* p) { delete static_cast<T*>(p); }), m_type(&typeid(T)) {
        if (!m_object) m_type = nullptr;
    }
    template <class T, class... Args>
    static CQueryPayload Make(Args&&... args) {
        return CQueryPayload(std::make_unique<T>(std::forward<Args>(args)...));
    }

    explicit operator bool() const { return bool(m_object); }
    template <class T>
    bool Holds() const {
        return m_type && *m_type == typeid(T);
    }
    // The object when it is a T, else null.
    template <class T>
    T* Get() const {
        return Holds<T>() ? static_cast<T*>(m_object.get()) : nullptr;
    }
    // Takes the object when it is a T; else null and the payload keeps it.
    template <class T>
    std::unique_ptr<T> Release() {
        if (!Holds<T>()) return nullptr;
        m_type = nullptr;
        return std::unique_ptr<T>(static_cast<T*>(m_object.release()));
    }

private:
    std::unique_ptr<void, void (*)(void*)> m_object{nullptr, [](void*) {}};
    const std::type_info* m_type = nullptr;
};

// One posted result: the payload, the status code (0 while the query runs, then its
// final code) and the percentage done.
struct CQueryResult {
    CQueryPayload Payload;
    int32_t Code = 0;
    int32_t Percent = 0;
};

// Results of one streamed query, from the database thread that runs it to the caller
// that polls. At most two results wait; a producer that finds two waits for a take or a
// close. Once closed the queue stays closed: posts and takes answer 0 at once, and a
// producer or consumer that waits is released with 0.
class CQueryResultQueue {
public:
    static constexpr size_t kCapacity = 2;

    explicit CQueryResultQueue(int32_t payloadKind) : m_payloadKind(payloadKind) {}
    CQueryResultQueue(const CQueryResultQueue&) = delete;
    CQueryResultQueue& operator=(const CQueryResultQueue&) = delete;
    ~CQueryResultQueue() { Close(); }

    int32_t GetPayloadKind() const { return m_payloadKind; }

    // 1 when queued; 0, the payload freed, when the queue is or becomes closed.
    int PostResult(CQueryPayload payload, int32_t code, int32_t percent);
    int PostResult(int32_t code, int32_t percent) { return PostResult(CQueryPayload(), code, percent); }
    int Enqueue(CQueryResult result);
    // Takes the next result, waiting while the queue is open and empty; 0 when closed.
    int GetNext(CQueryPayload* payload, int32_t* code, int32_t* percent);
    // Frees every queued result and releases every waiting thread; 0 when already closed.
    int Close();
    bool IsOpen() const;
    // Whether a final result (a non-zero code) was ever accepted.
    bool HasFinalResult() const;
    // From now on each posted result goes to `sink` on the posting thread instead of into
    // the queue (a query its requester runs itself); a sink that answers 0 closes the queue.
    void DeliverTo(std::function<int(CQueryResult&&)> sink);

private:
    const int32_t m_payloadKind;
    std::function<int(CQueryResult&&)> m_sink;
    mutable std::mutex m_lock;
    std::condition_variable m_itemReady;
    std::condition_variable m_spaceFree;
    std::deque<CQueryResult> m_results;
    bool m_open = true;
    bool m_final = false;
};

// The catalog's pending notifications: added while tables change, handed out merged
// and throttled at the end of every request. One notification of a kind waits at a
// time (later ones merge into it); one with the same change flags as the last handed
// out is held back until 500 ms have passed since that hand-out.
class CPendingNotificationList {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kHoldBack{500};

    explicit CPendingNotificationList(Clock clock = [] { return std::chrono::steady_clock::now(); })
        : m_clock(std::move(clock)) {}
    CPendingNotificationList(const CPendingNotificationList&) = delete;
    CPendingNotificationList& operator=(const CPendingNotificationList&) = delete;

    // Merges into the pending notification of the same kind, or appends; always 1. A
    // notification of that kind that refuses the merge leaves the new one queued behind it.
    int Add(std::unique_ptr<CNotification> notification);
    // The first pending notification when it may go now; else null, with `heldBack`
    // telling whether one waits (so that the caller can try again later).
    std::unique_ptr<CNotification> TakeNext(bool* heldBack = nullptr);
    int GetCount() const;
    // Drops what is pending and forgets the last hand-out, as at the process's start: a test
    // of delivery starts from here, not from whatever the tests before it left held back.
    void Reset();

    // Names the catalog connection uses.
    int Post(std::unique_ptr<CNotification> notification) { return Add(std::move(notification)); }
    std::unique_ptr<CNotification> Take() { return TakeNext(); }

private:
    Clock m_clock;
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<CNotification>> m_pending;
    std::optional<std::chrono::steady_clock::time_point> m_lastHandOut;
    uint32_t m_lastFlags = 0;
};

// The process-wide list that every catalog connection posts to.
CPendingNotificationList& PendingNotifications();
