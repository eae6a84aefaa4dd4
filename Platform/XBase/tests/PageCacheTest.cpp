// The index pages a context keeps: whatever order puts, finds, drops and limits come in, the
// cache holds exactly the pages a least-recently-used list of its bound holds, each with the
// bytes last put, and a page it handed out stays where it was while it is kept.
#include "../src/PageCache.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <list>
#include <map>
#include <random>
#include <utility>

namespace PageCacheTest_cpp {
namespace {

using xbase::PageCache;

// What the cache must hold, as plainly as it can be said: a list, the most recent first.
class Model {
public:
    struct Page {
        const void* owner;
        uint32_t offset, stamp;
        PageCache::Page bytes;
    };
    void SetLimit(size_t pages) {
        limit_ = pages;
        while (list_.size() > limit_) list_.pop_back();
    }
    const Page* Find(const void* owner, uint32_t offset, uint32_t need) {
        auto it = At(owner, offset);
        if (it == list_.end()) return nullptr;
        if (it->stamp < need) {
            list_.erase(it);
            return nullptr;
        }
        list_.splice(list_.begin(), list_, it);
        return &list_.front();
    }
    void Put(const void* owner, uint32_t offset, const uint8_t* bytes, uint32_t stamp) {
        auto it = At(owner, offset);
        if (it != list_.end()) list_.erase(it);
        Page page{owner, offset, stamp, {}};
        std::memcpy(page.bytes.data(), bytes, page.bytes.size());
        list_.push_front(page);
        while (list_.size() > limit_) list_.pop_back();
    }
    void Drop(const void* owner, uint64_t from, uint64_t to) {
        list_.remove_if([&](const Page& p) { return p.owner == owner && p.offset >= from && p.offset < to; });
    }
    size_t Size() const { return list_.size(); }
    const std::list<Page>& Pages() const { return list_; }

private:
    std::list<Page>::iterator At(const void* owner, uint32_t offset) {
        for (auto it = list_.begin(); it != list_.end(); ++it)
            if (it->owner == owner && it->offset == offset) return it;
        return list_.end();
    }
    size_t limit_ = 0;
    std::list<Page> list_;
};

TEST(PageCacheTest, HoldsWhatALeastRecentlyUsedListOfItsBoundHolds) {
    struct Case {
        const char* what;
        long bytes;       // the limit set first (0: the default)
        uint32_t pages;   // offsets range over this many pages of each owner
        unsigned drops;   // in a hundred steps
        bool limits;      // the limit changes on the way
    };
    const Case cases[] = {
        {"the default bound, offsets far more than it holds", 0, 6000, 1, false},
        {"the smallest bound, every put past it evicts", 512, 60, 2, false},
        {"a few hundred pages, most of them found again", 512 * 200, 300, 3, false},
        {"ranges dropped often, the limit moving", 512 * 64, 500, 8, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::mt19937 rng(17);
        PageCache cache;
        Model model;
        cache.SetLimit(k.bytes);
        model.SetLimit(cache.Capacity());
        const int owners[3] = {};
        for (int step = 0; step < 60000; ++step) {
            const void* owner = &owners[rng() % 3];
            const uint32_t offset = 512 * (rng() % k.pages);
            const unsigned op = rng() % 100;
            if (op < 45) {
                const uint32_t need = rng() % 4;
                const uint8_t* got = cache.Find(owner, offset, need);
                const Model::Page* want = model.Find(owner, offset, need);
                ASSERT_EQ(got != nullptr, want != nullptr) << "step " << step;
                if (got) {
                    ASSERT_EQ(std::memcmp(got, want->bytes.data(), 512), 0) << "step " << step;
                }
            } else if (op < 100 - k.drops - (k.limits ? 1u : 0u)) {
                std::array<uint8_t, 512> bytes;
                for (auto& b : bytes) b = static_cast<uint8_t>(rng());
                const uint32_t stamp = rng() % 4;
                const uint8_t* kept = cache.Put(owner, offset, bytes.data(), stamp);
                model.Put(owner, offset, bytes.data(), stamp);
                ASSERT_EQ(std::memcmp(kept, bytes.data(), 512), 0);
            } else if (op < 100 - (k.limits ? 1u : 0u)) {
                // A page, a short range (by look-up) or a long one (by a walk of the owner's pages).
                const uint64_t from = 512 * (rng() % k.pages);
                const uint64_t span = rng() % 3 == 0 ? UINT64_MAX - from : 512 * (1 + rng() % 4);
                cache.Drop(owner, from, from + span);
                model.Drop(owner, from, from + span);
            } else {
                cache.SetLimit(static_cast<long>(512 * (16 + rng() % 300)));
                model.SetLimit(cache.Capacity());
            }
            ASSERT_EQ(cache.Size(), model.Size()) << "step " << step;
        }
        // Every page the list holds is held with its bytes, and nothing else is.
        for (const Model::Page& p : model.Pages()) {
            const uint8_t* got = cache.Find(p.owner, p.offset, p.stamp);
            ASSERT_NE(got, nullptr) << p.offset;
            EXPECT_EQ(std::memcmp(got, p.bytes.data(), 512), 0) << p.offset;
        }
        EXPECT_EQ(cache.Size(), model.Size());
    }
}

TEST(PageCacheTest, AHandedOutPageStaysPutWhileCapacityLessOnePagesArePut) {
    PageCache cache;
    cache.SetLimit(512 * 40);
    const int owner = 0;
    std::array<uint8_t, 512> first;
    first.fill(0xA5);
    const uint8_t* held = cache.Put(&owner, 512 * 7, first.data(), 1);
    std::array<uint8_t, 512> other;
    for (uint32_t i = 0; i + 1 < cache.Capacity(); ++i) {
        other.fill(static_cast<uint8_t>(i));
        cache.Put(&owner, 512 * (100 + i), other.data(), 1);
        ASSERT_EQ(std::memcmp(held, first.data(), 512), 0) << "after " << i + 1 << " puts";
    }
    EXPECT_EQ(cache.Find(&owner, 512 * 7, 1), held);
    // Found again, it is the most recent: as many puts again leave it where it is.
    for (uint32_t i = 0; i + 1 < cache.Capacity(); ++i) {
        other.fill(static_cast<uint8_t>(i));
        cache.Put(&owner, 512 * (1000 + i), other.data(), 1);
    }
    EXPECT_EQ(cache.Find(&owner, 512 * 7, 1), held);
    EXPECT_EQ(std::memcmp(held, first.data(), 512), 0);
}

}  // namespace
}  // namespace PageCacheTest_cpp
