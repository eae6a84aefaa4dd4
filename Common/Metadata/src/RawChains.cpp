/*
 * Creates, copies, searches and frees two kinds of linked list: EXIF entries and IPTC records.
 * Each node owns its value, and where that value lives follows from its own fields: an EXIF value
 * of up to 4 bytes sits inside the entry and a larger one in a block of its own, while an IPTC
 * record holds one text directly and several through an array. The free functions read the same
 * fields again, so type, count and value must stay in step for as long as a node lives.
 */
#include "Metadata/RawChains.h"

#include <cstdlib>
#include <cstring>

// Chains are allocated from the C heap so that any module of the process may free them.

namespace md {

uint32_t ExifTypeSize(uint16_t type) {
    switch (type) {
        case kByte: case kAscii: case kSByte: case kUndefined: return 1;
        case kShort: case kSShort: return 2;
        case kLong: case kSLong: case kFloat: return 4;
        case kRational: case kSRational: case kDouble: return 8;
        default: return 0;
    }
}

// 64 bits are needed: 8 bytes times a count of 0xFFFFFFFF is 34,359,738,360. An unknown type gives
// 0.
uint64_t ExifValueSize(const ExifRawEntry& entry) { return uint64_t(ExifTypeSize(entry.type)) * entry.count; }

const uint8_t* ExifValueBytes(const ExifRawEntry& entry) {
    const uint64_t size = ExifValueSize(entry);
    if (size == 0) return nullptr;
    return size <= 4 ? entry.value.bytes : entry.value.block;
}

// Copies the bytes, so the caller keeps its own. Five kShort values are 10 bytes, so count is 5
// and they go to a block; 6 bytes of kRational aren't a multiple of 8 and give null.
ExifRawEntry* NewExifEntry(uint16_t tag, uint16_t type, const void* bytes, size_t size) {
    const uint32_t unit = ExifTypeSize(type);
    if (unit == 0 || size % unit != 0 || size / unit > UINT32_MAX || (size && !bytes)) return nullptr;
    auto* e = static_cast<ExifRawEntry*>(std::calloc(1, sizeof(ExifRawEntry)));
    if (!e) return nullptr;
    e->tag = tag;
    e->type = type;
    e->count = uint32_t(size / unit);
    if (size <= 4) {
        if (size) std::memcpy(e->value.bytes, bytes, size);
    } else {
        e->value.block = static_cast<uint8_t*>(std::malloc(size));
        if (!e->value.block) {
            std::free(e);
            return nullptr;
        }
        std::memcpy(e->value.block, bytes, size);
    }
    return e;
}

ExifRawEntry* CopyExifEntry(const ExifRawEntry& entry) {
    if (ExifTypeSize(entry.type) == 0) {
        // Unknown types become empty entries with tag 0, as the tables do.
        auto* e = static_cast<ExifRawEntry*>(std::calloc(1, sizeof(ExifRawEntry)));
        return e;
    }
    return NewExifEntry(entry.tag, entry.type, ExifValueBytes(entry), size_t(ExifValueSize(entry)));
}

// All or nothing: when one copy fails, the part built so far is freed and the result is null,
// which an empty list gives too.
ExifRawEntry* CopyExifChain(const ExifRawEntry* head) {
    ExifRawEntry* first = nullptr;
    ExifRawEntry** tail = &first;
    for (const ExifRawEntry* e = head; e; e = e->next) {
        ExifRawEntry* copy = CopyExifEntry(*e);
        if (!copy) {
            FreeExifChain(first);
            return nullptr;
        }
        *tail = copy;
        tail = &copy->next;
    }
    return first;
}

void FreeExifEntry(ExifRawEntry* entry) {
    if (!entry) return;
    // Same limit as in NewExifEntry; with a smaller value the field holds the bytes themselves,
    // not a pointer to free.
    if (ExifValueSize(*entry) > 4) std::free(entry->value.block);
    std::free(entry);
}

void FreeExifChain(ExifRawEntry* head) {
    while (head) {
        // Read before the entry that holds it is freed.
        ExifRawEntry* next = head->next;
        FreeExifEntry(head);
        head = next;
    }
}

const ExifRawEntry* FindExifEntry(const ExifRawEntry* head, uint16_t tag) {
    for (; head; head = head->next)
        if (head->tag == tag) return head;
    return nullptr;
}

// Null becomes an empty text, so a null result means only that memory ran out.
static char* DupText(const char* text) {
    const size_t n = text ? std::strlen(text) : 0;
    auto* copy = static_cast<char*>(std::malloc(n + 1));
    if (!copy) return nullptr;
    if (n) std::memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

IptcRawRecord* NewIptcRecord(uint32_t key, const char* const* texts, int32_t count) {
    if (count < 0 || (count > 0 && !texts)) return nullptr;
    auto* r = static_cast<IptcRawRecord*>(std::calloc(1, sizeof(IptcRawRecord)));
    if (!r) return nullptr;
    r->key = key;
    r->count = count;
    if (count == 1) {
        r->value.text = DupText(texts[0]);
        if (!r->value.text) {
            std::free(r);
            return nullptr;
        }
    } else if (count > 1) {
        // Zeroed, so that after a failed text FreeIptcRecord frees the ones already made and
        // passes null for the rest.
        r->value.texts = static_cast<char**>(std::calloc(size_t(count), sizeof(char*)));
        bool ok = r->value.texts != nullptr;
        for (int32_t i = 0; ok && i < count; ++i) ok = (r->value.texts[i] = DupText(texts[i])) != nullptr;
        if (!ok) {
            FreeIptcRecord(r);
            return nullptr;
        }
    }
    return r;
}

// Hides the two layouts from callers; an index outside 0 to count - 1 gives null.
const char* IptcText(const IptcRawRecord& record, int32_t i) {
    if (i < 0 || i >= record.count) return nullptr;
    if (record.count == 1) return record.value.text;
    return record.value.texts ? record.value.texts[i] : nullptr;
}

IptcRawRecord* CopyIptcChain(const IptcRawRecord* head) {
    IptcRawRecord* first = nullptr;
    IptcRawRecord** tail = &first;
    for (const IptcRawRecord* r = head; r; r = r->next) {
        IptcRawRecord* copy = nullptr;
        if (r->count == 1) {
            const char* one = r->value.text;
            copy = NewIptcRecord(r->key, &one, 1);
        } else {
            // Counts of 0 or less become an empty record with the key kept.
            copy = NewIptcRecord(r->key, r->count > 1 ? r->value.texts : nullptr, r->count > 1 ? r->count : 0);
        }
        if (!copy) {
            FreeIptcChain(first);
            return nullptr;
        }
        *tail = copy;
        tail = &copy->next;
    }
    return first;
}

void FreeIptcRecord(IptcRawRecord* record) {
    if (!record) return;
    if (record->count == 1) {
        std::free(record->value.text);
    } else if (record->count > 1 && record->value.texts) {
        for (int32_t i = 0; i < record->count; ++i) std::free(record->value.texts[i]);
        std::free(record->value.texts);
    }
    std::free(record);
}

void FreeIptcChain(IptcRawRecord* head) {
    while (head) {
        IptcRawRecord* next = head->next;
        FreeIptcRecord(head);
        head = next;
    }
}

const IptcRawRecord* FindIptcRecord(const IptcRawRecord* head, uint32_t key) {
    for (; head; head = head->next)
        if (head->key == key) return head;
    return nullptr;
}

}  // namespace md
