// The sorted tables of metadata entries: owned entries built from a raw chain (deep copies),
// searched by key, and turned back into a raw chain.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Metadata/RawChains.h"

// A sorted table of owned entries, built from and back into a raw chain.
template <class Item, class Raw, class Key>
class MetadataTable {
public:
    MetadataTable() = default;
    explicit MetadataTable(const Raw* raw) {
        for (const Raw* r = raw; r; r = r->next) entries_.push_back(new Item(*r));
        Sort();
    }
    ~MetadataTable() {
        for (Item* e : entries_) delete e;
    }
    MetadataTable(const MetadataTable&) = delete;
    MetadataTable& operator=(const MetadataTable&) = delete;

    MetadataTable* Clone() const {
        auto* copy = new MetadataTable;
        for (const Item* e : entries_) copy->entries_.push_back(new Item(static_cast<const Raw&>(*e)));
        copy->Sort();
        return copy;
    }
    Item* FindEntry(Key key) const {
        for (Item* e : entries_)
            if (KeyOf(*e) == key) return e;
        return nullptr;
    }
    void AddEntry(Item* entry) {
        if (entry) entries_.push_back(entry);
    }
    // Deletes the entries of that key; true when there was one.
    bool RemoveEntry(Key key) {
        const auto gone = std::remove_if(entries_.begin(), entries_.end(), [&](Item* e) {
            if (KeyOf(*e) != key) return false;
            delete e;
            return true;
        });
        const bool removed = gone != entries_.end();
        entries_.erase(gone, entries_.end());
        return removed;
    }
    void Sort() {
        std::stable_sort(entries_.begin(), entries_.end(), [](const Item* a, const Item* b) { return KeyOf(*a) < KeyOf(*b); });
    }
    Item* ChainEntries() {
        if (entries_.empty()) return nullptr;
        for (size_t i = 0; i + 1 < entries_.size(); ++i) entries_[i]->next = entries_[i + 1];
        return entries_.front();
    }
    // A new raw chain of copies in reverse table order (the caller frees it).
    Raw* BuildRawChain() const {
        Raw* head = nullptr;
        for (const Item* e : entries_) {
            Raw* copy = CopyRaw(*e);
            if (!copy) continue;
            copy->next = head;
            head = copy;
        }
        return head;
    }
    size_t GetCount() const { return entries_.size(); }
    Item* GetAt(size_t i) const { return entries_[i]; }

private:
    static Key KeyOf(const IptcRawRecord& r) { return r.key; }
    static Key KeyOf(const ExifRawEntry& e) { return e.tag; }
    static IptcRawRecord* CopyRaw(const IptcRawRecord& r) {
        IptcRawRecord one = r;
        one.next = nullptr;
        return md::CopyIptcChain(&one);
    }
    static ExifRawEntry* CopyRaw(const ExifRawEntry& e) { return md::CopyExifEntry(e); }
    std::vector<Item*> entries_;
};
