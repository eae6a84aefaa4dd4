// What an operation posts to a result queue, collected while it runs on a thread of its own.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "Catalog/records/Queues.h"

namespace cattest {

struct PostedResults {
    std::vector<std::wstring> texts;
    std::vector<int> codes;
    std::vector<int> percents;
};

// Runs `op` on a thread of its own while this thread drains the queue (it holds two
// results at most); the operation's return code. A closing mark (code -1) follows the
// operation's posts, since a close would drop what still waits. `onPayload` sees every
// result's payload after its text is taken.
template <class Fn, class OnPayload>
int DrainQueue(Fn op, PostedResults& posted, OnPayload onPayload) {
    CQueryResultQueue queue(0);
    int result = 0;
    std::thread worker([&] {
        result = op(&queue);
        queue.PostResult(-1, 0);
    });
    CQueryPayload payload;
    int32_t code = 0, percent = 0;
    while (queue.GetNext(&payload, &code, &percent) && code != -1) {
        if (auto* text = payload.Get<std::wstring>()) posted.texts.push_back(*text);
        onPayload(payload);
        posted.codes.push_back(code);
        posted.percents.push_back(percent);
        payload = CQueryPayload();
    }
    worker.join();
    return result;
}

template <class Fn>
int DrainQueue(Fn op, PostedResults& posted) {
    return DrainQueue(op, posted, [](CQueryPayload&) {});
}

}  // namespace cattest
