// The index pages a context's handles hold: one least-recently-used cache per context, bounded
// by its memory setting, so ten handles on a large table hold no more than one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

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
    size_t Size() const { return map_.size(); }

private:
    struct Key {
        const void* owner;
        uint32_t offset;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.owner) ^ (size_t{k.offset} * 0x9E3779B97F4A7C15ull);
        }
    };
    struct Entry {
        Key key;
        uint32_t stamp = 0;
        Page bytes;
    };
    void Trim();

    void Forget(std::list<Entry>::iterator it);

    size_t capacity_ = 0;
    std::list<Entry> lru_;  // most recent first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> map_;
    // Pages held per owner: dropping an index's pages (at every close) looks no further than
    // its own, and not at all when the cache holds none of them.
    std::unordered_map<const void*, size_t> owned_;
};

}  // namespace xbase
