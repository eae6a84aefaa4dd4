// The category matches of a file list's selection, each asked of the catalog on a thread of its
// own so that the user-interface thread never waits for the catalog. A worker gets only the asset
// IDs the items already know; it hands its answer over on its own thread, and the owner posts it
// to the thread that applies it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CDataManager;

class CategoryMatchWorkers {
public:
    // One flag per asset, in order; empty when the request failed. An asset of ID 0 (one the
    // catalog does not know) matches nothing, not even as uncategorised.
    using Answer = std::function<void(std::vector<int32_t> flags)>;

    CategoryMatchWorkers() = default;
    CategoryMatchWorkers(const CategoryMatchWorkers&) = delete;
    CategoryMatchWorkers& operator=(const CategoryMatchWorkers&) = delete;
    ~CategoryMatchWorkers() { JoinAll(); }

    // Starts a worker after joining those that have ended.
    void Start(CDataManager* manager, std::vector<int64_t> assets, std::vector<int64_t> categories, int32_t mode,
               Answer answer);
    // Waits for every worker still running.
    void JoinAll();
    // Workers started and not joined yet.
    size_t Count() const { return m_workers.size(); }

private:
    void JoinEnded();

    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::vector<Worker> m_workers;
};
