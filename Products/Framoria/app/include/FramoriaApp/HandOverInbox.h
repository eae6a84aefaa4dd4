// The hand-overs of later starts and of the browser, carried from the channel's thread to the
// user-interface thread. The sender is answered only once its message was handled there: the
// browser reads what the handler wrote as soon as it has its reply.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "Instance/Instance.h"

namespace framoria {

class CHandOverInbox {
public:
    using Handler = std::function<void(const instance::Message&)>;
    // Runs a task on the user-interface thread (from any thread).
    using Post = std::function<void(std::function<void()>)>;

    // The channel's thread: queues `message` and waits until the user-interface thread handled it.
    // Taken then; held when `wait` passed first or the inbox closed (the sender hears no success
    // for work not done). The channel takes one message at a time, so one waits at most.
    uint32_t Deliver(const instance::Message& message, std::chrono::milliseconds wait = std::chrono::seconds(4));
    // The user-interface thread, once its window is there: from now on every queued message runs
    // through `handler` by `post`. Messages that came earlier waited for this.
    void Serve(Handler handler, Post post);
    // The program is ending: nothing more is handled, and nobody waits.
    void Close();

private:
    struct Entry {
        instance::Message message;
        bool done = false;
    };
    void Drain();

    std::mutex mutex_;
    std::condition_variable handled_;
    std::deque<std::shared_ptr<Entry>> queue_;
    Handler handler_;
    Post post_;
    bool closed_ = false;
};

}  // namespace framoria
