/*
 * Packs a metadata list into one flat byte block and rebuilds a list from such a block.
 * WriteMetadataList puts an item count first, then for each item its kind, a form number and a
 * payload laid out by that form; ReadMetadataList walks the same layout with a cursor. FormOf is
 * the shared key: the writer picks the layout with it and the reader refuses an item whose form
 * number disagrees. Reading is all or nothing, as the caller's list is touched only after the
 * whole block has been parsed and used up.
 */
#include "PlugIns/MetadataWire.h"

#include <cstring>
#include <memory>
#include <string>

#include "Metadata/MetadataList.h"
#include "PlugIns/WorkerProtocol.h"
#include "Win/ByteCursor.h"

namespace plugin_worker {

namespace {

struct ItemRelease {
    void operator()(MD_MetadataItem* item) const { item->Release(); }
};
// An item with one reference of its own (GetItem answers one).
using ItemPtr = std::unique_ptr<MD_MetadataItem, ItemRelease>;

// How an item's payload is laid out, by its kind.
enum class Form : uint32_t { Blob = 1, Exif = 2, Iptc = 3 };

// Kinds with the same form share a wire layout but not an item class, so ReadItem has to look at
// the kind again after the form. A kind not named here travels as a plain sized blob.
Form FormOf(const MetadataKind& kind) {
    if (kind == md::kExif || kind == md::kMedia) return Form::Exif;
    if (kind == md::kIptc || kind == md::kVyk) return Form::Iptc;
    return Form::Blob;
}

// Entries whose type has no known size are left out, because the reader could not tell how many
// value bytes to skip. The counting loop and the writing loop must apply the same test, or the
// count would not match what follows.
void WriteExif(Writer& w, const ExifRawEntry* head) {
    uint32_t count = 0;
    for (const ExifRawEntry* e = head; e; e = e->next) count += md::ExifTypeSize(e->type) != 0;
    w.U32(count);
    for (const ExifRawEntry* e = head; e; e = e->next) {
        if (md::ExifTypeSize(e->type) == 0) continue;
        // Tag and type share one word, tag in the low half: tag 0x0112 with type 3 becomes
        // 0x00030112, which ReadExif splits again by cast and shift.
        w.U32(uint32_t(e->tag) | (uint32_t(e->type) << 16)).U32(e->count);
        if (const uint64_t size = md::ExifValueSize(*e)) w.Bytes(md::ExifValueBytes(*e), size_t(size));
    }
}

void WriteIptc(Writer& w, const IptcRawRecord* head) {
    uint32_t count = 0;
    for (const IptcRawRecord* r = head; r; r = r->next) ++count;
    w.U32(count);
    for (const IptcRawRecord* r = head; r; r = r->next) {
        // A negative count is written as zero texts, so the loop below and the number on the wire
        // agree.
        const int32_t texts = std::max(0, r->count);
        w.U32(r->key).U32(uint32_t(texts));
        for (int32_t i = 0; i < texts; ++i) {
            const char* text = md::IptcText(*r, i);
            // A null text goes out as an empty one and therefore comes back as an empty string,
            // not as null.
            w.Text(text ? std::string(text) : std::string());
        }
    }
}

struct ExifFree {
    void operator()(ExifRawEntry* e) const { md::FreeExifChain(e); }
};
struct IptcFree {
    void operator()(IptcRawRecord* r) const { md::FreeIptcChain(r); }
};

// A chain is built in the order it was written.
ExifRawEntry* ReadExif(win::ByteCursor& in) {
    // The count needs no limit of its own: each entry takes at least eight bytes, so one that is
    // too large ends in a failed read.
    const auto count = in.u32();
    if (!count) return nullptr;
    // Each new entry is linked to the chain at once, so an early return frees all entries made so
    // far through this guard.
    std::unique_ptr<ExifRawEntry, ExifFree> head;
    ExifRawEntry* tail = nullptr;
    for (uint32_t i = 0; i < *count; ++i) {
        const auto tagType = in.u32(), values = in.u32();
        if (!tagType || !values) return nullptr;
        const uint16_t type = uint16_t(*tagType >> 16);
        // Multiplied in 64 bits: 0x20000000 values of 8 bytes are 4 GiB, which 32 bits would wrap
        // to 0 and so pass as an entry without data.
        const uint64_t size = uint64_t(md::ExifTypeSize(type)) * *values;
        const auto bytes = size ? in.bytes(size) : std::optional<std::span<const uint8_t>>(std::span<const uint8_t>());
        if (!bytes) return nullptr;
        ExifRawEntry* e = md::NewExifEntry(uint16_t(*tagType), type, bytes->data(), bytes->size());
        if (!e) return nullptr;
        if (tail) tail->next = e;
        else head.reset(e);
        tail = e;
    }
    // An empty chain is an item without payload, which no writer makes.
    return head ? head.release() : nullptr;
}

IptcRawRecord* ReadIptc(win::ByteCursor& in) {
    const auto count = in.u32();
    if (!count) return nullptr;
    std::unique_ptr<IptcRawRecord, IptcFree> head;
    IptcRawRecord* tail = nullptr;
    for (uint32_t i = 0; i < *count; ++i) {
        const auto key = in.u32(), texts = in.u32();
        // Each text takes four bytes at least, which bounds the count by what is left.
        if (!key || !texts || *texts > in.remaining() / 4 || *texts > uint32_t(INT32_MAX)) return nullptr;
        // Allocated only after the check above: with 40 bytes left, at most 10 texts are accepted.
        std::vector<std::string> values(*texts);
        for (auto& v : values) {
            const auto size = in.u32();
            const auto bytes = size ? in.bytes(*size) : std::nullopt;
            if (!bytes) return nullptr;
            v.assign(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        }
        std::vector<const char*> pointers;
        // The pointers lead into the strings of values, which must not be changed or resized until
        // the record has been made.
        for (const auto& v : values) pointers.push_back(v.c_str());
        IptcRawRecord* r = md::NewIptcRecord(*key, pointers.data(), int32_t(values.size()));
        if (!r) return nullptr;
        if (tail) tail->next = r;
        else head.reset(r);
        tail = r;
    }
    return head ? head.release() : nullptr;
}

ItemPtr ReadItem(win::ByteCursor& in) {
    MetadataKind kind{};
    const bool kindOk = in.copy(&kind, sizeof kind);
    const auto form = in.u32();
    if (!kindOk || !form) return nullptr;
    // A form that does not fit the kind would hand one chain type to an item class built for
    // another, so the pair is checked before any payload is read.
    if (Form(*form) != FormOf(kind)) return nullptr;
    switch (Form(*form)) {
        case Form::Exif: {
            ExifRawEntry* chain = ReadExif(in);
            if (!chain) return nullptr;
            if (kind == md::kMedia) return ItemPtr(new CMediaMetadataItem(chain));
            return ItemPtr(new CExifMetadataItem(chain));
        }
        case Form::Iptc: {
            IptcRawRecord* chain = ReadIptc(in);
            if (!chain) return nullptr;
            if (kind == md::kVyk) return ItemPtr(new CVykMetadataItem(chain));
            return ItemPtr(new CIptcMetadataItem(chain));
        }
        case Form::Blob: {
            const auto size = in.u32();
            const auto bytes = size ? in.bytes(*size) : std::nullopt;
            if (!bytes) return nullptr;
            auto* item = new CBlobMetadataItem(kind, bytes->data(), uint32_t(bytes->size()));
            // WriteMetadataList leaves out items without data, so one that ends up without data
            // here is treated as a failed read.
            if (!item->GetData()) {
                item->Release();
                return nullptr;
            }
            return ItemPtr(item);
        }
    }
    return nullptr;
}

}  // namespace

// Each item is held by its own reference until the block is finished. The limit counts items kept,
// not items looked at, so empty ones use up no room and ReadMetadataList never meets a count it
// refuses. A null list gives a block with the count 0.
std::vector<uint8_t> WriteMetadataList(const MD_MetadataList* list) {
    // Items without payload (a file item of an unreadable file) carry nothing and are left out.
    std::vector<ItemPtr> items;
    const int32_t count = list ? list->GetCount() : 0;
    for (int32_t i = 0; i < count && items.size() < kMaxMetadataItems; ++i)
        if (ItemPtr item(list->GetItem(i)); item && item->GetData()) items.push_back(std::move(item));
    Writer w(Op::Reply);  // its operation word is not part of the list
    w.U32(uint32_t(items.size()));
    for (const ItemPtr& item : items) {
        MetadataKind kind{};
        item->GetType(&kind);
        const Form form = FormOf(kind);
        const void* data = item->GetData();
        w.Bytes(&kind, sizeof kind).U32(uint32_t(form));
        if (form == Form::Exif) {
            WriteExif(w, static_cast<const ExifRawEntry*>(data));
        } else if (form == Form::Iptc) {
            WriteIptc(w, static_cast<const IptcRawRecord*>(data));
        } else {
            uint32_t size;
            // Blob data starts with its own 32-bit size, followed by that many bytes. The size is
            // copied out, so the data need not be aligned for a 32-bit read.
            std::memcpy(&size, data, sizeof size);
            w.U32(size).Bytes(static_cast<const uint8_t*>(data) + 4, size);
        }
    }
    return std::vector<uint8_t>(w.bytes().begin() + 4, w.bytes().end());
}

bool ReadMetadataList(std::span<const uint8_t> bytes, MD_MetadataList* list) {
    win::ByteCursor in(bytes);
    const auto count = in.u32();
    if (!count || *count > kMaxMetadataItems) return false;
    std::vector<ItemPtr> items;
    for (uint32_t i = 0; i < *count; ++i) {
        ItemPtr item = ReadItem(in);
        if (!item) return false;
        items.push_back(std::move(item));
    }
    if (!in.ok() || !in.empty()) return false;
    // A null list still gets the full check of the bytes, with the result as the only outcome. The
    // references in items are given back on return.
    if (list)
        for (const auto& item : items) list->AddItem(item.get());
    return true;
}

}  // namespace plugin_worker
