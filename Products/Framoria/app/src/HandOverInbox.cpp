/*
 * Hands messages from one thread to another and makes the sender wait: Deliver queues an entry and
 * sleeps on the condition variable, Drain takes it out, runs the handler and wakes the sender. The
 * mutex guards all shared state.
 */
#include "FramoriaApp/HandOverInbox.h"

#include <algorithm>

namespace framoria {

uint32_t CHandOverInbox::Deliver(const instance::Message& message, std::chrono::milliseconds wait) {
    auto entry = std::make_shared<Entry>(Entry{message});
    std::unique_lock lock(mutex_);
    if (closed_) return instance::kReplyHeld;
    queue_.push_back(entry);
    // Called with the mutex held, so the post function must not run the task at once: Drain locks
    // the same mutex.
    if (post_) post_([this] { Drain(); });
    const bool done = handled_.wait_for(lock, wait, [&] { return entry->done || closed_; }) && entry->done;
    // An entry nobody took in time is removed, so it can't be handled after its sender heard
    // "held".
    if (!done) std::erase(queue_, entry);
    return done ? instance::kReplyTaken : instance::kReplyHeld;
}

void CHandOverInbox::Serve(Handler handler, Post post) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
    post_ = std::move(post);
    if (!queue_.empty()) post_([this] { Drain(); });
}

void CHandOverInbox::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    queue_.clear();
    handler_ = nullptr;
    post_ = nullptr;
    handled_.notify_all();
}

void CHandOverInbox::Drain() {
    for (;;) {
        std::shared_ptr<Entry> entry;
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            if (closed_ || queue_.empty() || !handler_) return;
            entry = queue_.front();
            queue_.pop_front();
            handler = handler_;
        }
        // Unlocked: the handler may close the inbox (the close command ends the program).
        handler(entry->message);
        std::lock_guard lock(mutex_);
        entry->done = true;
        handled_.notify_all();
    }
}

}  // namespace framoria
