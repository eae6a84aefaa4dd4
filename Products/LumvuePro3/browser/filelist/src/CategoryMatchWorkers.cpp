/*
 * Runs each category match on a thread of its own and hands the flags to the caller's callback on
 * that thread. A shared flag marks a worker as ended, so the next Start can join it without
 * waiting for those still busy, while JoinAll waits for them all.
 */
#include "FileList/CategoryMatchWorkers.h"

#include <algorithm>

#include "Data/AssetStore.h"
#include "Data/DataManager.h"

void CategoryMatchWorkers::Start(CDataManager* manager, std::vector<int64_t> assets, std::vector<int64_t> categories,
                                 int32_t mode, Answer answer) {
    JoinEnded();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([manager, assets = std::move(assets), categories = std::move(categories), mode,
                        answer = std::move(answer), ended] {
        std::vector<int32_t> flags;
        CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
        // Without a store, or after a failed match, the callback still runs, with an empty list.
        if (!store || !store->MatchCategoryRequest(assets, flags, categories, mode)) flags.clear();
        for (size_t i = 0; i < flags.size(); ++i)
            if (assets[i] == 0) flags[i] = 0;
        answer(std::move(flags));
        ended->store(true);
    });
    m_workers.push_back({std::move(thread), std::move(ended)});
}

void CategoryMatchWorkers::JoinEnded() {
    std::erase_if(m_workers, [](Worker& worker) {
        if (!worker.ended->load()) return false;
        worker.thread.join();
        return true;
    });
}

void CategoryMatchWorkers::JoinAll() {
    for (Worker& worker : m_workers) worker.thread.join();
    m_workers.clear();
}
