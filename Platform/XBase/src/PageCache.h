// The index pages a context's handles hold: one least-recently-used cache per context, bounded
// by its memory setting, so ten handles on a large table hold no more than one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace xbase {

class PageCache {
public:
    using Page = std::array<uint8_t, 512>;

    // The bound in bytes; 0 takes the default. At least a few pages are always kept, so a walk
    // can hold the page it reads while reading the next.
    void SetLimit(long bytes);
    size_t Capacity() const { return capacity_; }

    // Each page carries a stamp, the index's change counter when it was read or written (or
    // a lower one). A page of a tag is current while its stamp is at least the counter of the
    // tag's last change, which a reader passes as `need` (0 for the directory and the tag
    // headers, which are dropped and read again when the index changed).
    // The page of `owner` (an open index) at `offset`, or null; a hit becomes the most recent,
    // a stale page is dropped.
    const uint8_t* Find(const void* owner, uint32_t offset, uint32_t need = 0);
    // Keeps a copy of the page, replacing an older one, and returns it. Pointers returned
    // earlier stay valid until Capacity() - 1 further pages are put.
    const uint8_t* Put(const void* owner, uint32_t offset, const uint8_t* bytes, uint32_t stamp = 0);
    // Drops the owner's pages in [from, to).
    void Drop(const void* owner, uint64_t from, uint64_t to = UINT64_MAX);
    size_t Size() const { return used_; }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    // Every look-up of every descent and commit comes here, so what it reads lies close: the
    // pages' keys and recency links in one small array, found through an open table of their
    // numbers (a node-based map and list took several distant reads a look-up), and the page
    // images apart, never moved (the pointers handed out stay put).
    struct Meta {
        const void* owner = nullptr;
        uint32_t offset = 0;
        uint32_t stamp = 0;
        uint32_t prev = kNone, next = kNone;  // towards the most / least recent
    };
    size_t Home(const void* owner, uint32_t offset) const;
    size_t SlotOf(const void* owner, uint32_t offset) const;  // its place in the table, or kNone
    void EraseSlot(size_t slot);
    void Unlink(uint32_t e);
    void PushFront(uint32_t e);
    void Rehash(size_t slots);
    void Trim();
    void Forget(uint32_t e);

    size_t capacity_ = 0;
    std::vector<Meta> meta_;
    std::deque<Page> bytes_;       // beside meta_, one a page kept or free
    std::vector<uint32_t> free_;   // pages of meta_ and bytes_ not in use
    std::vector<uint32_t> table_;  // a power of two, at least twice the pages: kNone or a page
    uint32_t head_ = kNone, tail_ = kNone;  // the most and the least recent
    size_t used_ = 0;
    // Pages held per owner: dropping an index's pages (at every close) looks no further than
    // its own, and not at all when the cache holds none of them.
    std::unordered_map<const void*, size_t> owned_;
};

}  // namespace xbase
