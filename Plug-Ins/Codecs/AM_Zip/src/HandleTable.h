#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace amzip {

// Hands out small positive integers for objects, so that a stale or invented handle from the
// host is refused instead of being followed as an address.
template <typename T>
class HandleTable {
public:
    int32_t Add(std::shared_ptr<T> object) {
        std::lock_guard lock(mutex_);
        do {
            next_ = next_ == INT32_MAX ? 1 : next_ + 1;
        } while (objects_.count(next_) != 0);
        objects_.emplace(next_, std::move(object));
        return next_;
    }

    std::shared_ptr<T> Get(int32_t handle) const {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }

    std::shared_ptr<T> Remove(int32_t handle) {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(handle);
        if (it == objects_.end()) return nullptr;
        std::shared_ptr<T> object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

private:
    mutable std::mutex mutex_;
    std::map<int32_t, std::shared_ptr<T>> objects_;
    int32_t next_ = 0;
};

}  // namespace amzip
