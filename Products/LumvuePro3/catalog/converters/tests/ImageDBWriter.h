// The tests' writer of image databases over our block file store: records of the index
// with their links, item records (well-formed, or with a length the test chooses) and item
// lists. Children are linked in the order they are added (the first added is firstChild).
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Converters/BlockFileStore.h"
#include "Converters/ImageDB.h"

namespace imagedbtest {

using namespace ImageDB;

struct Item {
    std::string name{}, caption{}, notes{}, author{}, keywords{};
    uint32_t flags = 0;
    uint64_t size = 0;
    uint64_t fileTime = 0;
    uint32_t imageType = 0;
    uint16_t width = 0, height = 0;
    uint8_t bpp = 0;
    uint16_t pages = 0;
    uint64_t date = 0;
    uint32_t attributes = 0;
    uint16_t sortOrder = 0;
    uint32_t dataWidth = 0, dataHeight = 0, extra = 0;
    int64_t length = -1;  // the stored length; -1: the record's own
};

inline void Put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// One item record; the optional fields of its flags follow the strings.
inline std::vector<uint8_t> EncodeItem(const Item& item) {
    std::vector<uint8_t> out;
    Put(out, 0, 4);
    Put(out, item.flags, 4);
    Put(out, item.size, 8);
    Put(out, item.fileTime, 8);
    Put(out, item.imageType, 4);
    Put(out, item.width, 2);
    Put(out, item.height, 2);
    Put(out, item.bpp, 1);
    Put(out, 0, 1);
    Put(out, item.pages, 2);
    Put(out, uint32_t(-1), 4);
    Put(out, 0, 4);
    Put(out, item.date, 8);
    Put(out, 0, 4);
    for (const std::string* s : {&item.name, &item.caption, &item.notes, &item.author, &item.keywords}) {
        Put(out, s->size(), 4);
        out.insert(out.end(), s->begin(), s->end());
    }
    if (item.flags & kHasAttributes) Put(out, item.attributes, 4);
    if (item.flags & kHasSortOrder) Put(out, item.sortOrder, 2);
    if (item.flags & kHasDataWidth) Put(out, item.dataWidth, 4);
    if (item.flags & kHasDataHeight) Put(out, item.dataHeight, 4);
    if (item.flags & kHasExtra) Put(out, item.extra, 4);
    const uint32_t length = item.length >= 0 ? uint32_t(item.length) : uint32_t(out.size());
    for (int i = 0; i < 4; ++i) out[size_t(i)] = uint8_t(length >> (8 * i));
    return out;
}

inline std::vector<uint8_t> EncodeList(const std::vector<Item>& items, uint32_t stamp = 7,
                                       int64_t count = -1) {
    std::vector<uint8_t> out;
    Put(out, stamp, 4);
    Put(out, count >= 0 ? uint64_t(count) : items.size(), 4);
    for (const Item& item : items) {
        const std::vector<uint8_t> record = EncodeItem(item);
        // A record that claims more than it holds is padded out, so that the length alone is wrong.
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

struct Record {
    BlockIndexRecord raw{};
    std::vector<Item> items;
    bool hasList = true;
    int sharesListOf = -1;  // the record whose list blob this one names
    uint32_t listType = kItemListBlob;
    std::vector<uint8_t> listBytes;  // when set, the list blob as it stands
};

class Writer {
public:
    // The top root and the three group roots (indexes 0 to 3) unless told otherwise.
    explicit Writer(bool groups = true) {
        if (!groups) return;
        Add(-1, "Root", kInUse | kRootOrVolume, kTopRoot).hasList = false;
        Add(0, "Local", kInUse | kRootOrVolume, kLocalGroup).hasList = false;
        Add(0, "Remote", kInUse | kRootOrVolume, kRemoteGroup).hasList = false;
        Add(0, "Removable", kInUse | kRootOrVolume, kRemovableGroup).hasList = false;
    }
    Record& Add(int parent, const std::string& name, int32_t flags = kInUse, int32_t kind = 0) {
        Record r;
        r.raw.flags = flags;
        r.raw.itemsBlob = r.raw.firstChild = r.raw.nextSibling = -1;
        r.raw.parent = parent;
        r.raw.kind = kind;
        uint8_t bytes[kRecordSize];
        std::memcpy(bytes, &r.raw, kRecordSize);
        std::memcpy(bytes + 20, name.data(), std::min(name.size(), size_t(99)));
        std::memcpy(&r.raw, bytes, kRecordSize);
        records.push_back(r);
        const int index = int(records.size()) - 1;
        if (parent >= 0) {
            int* link = &records[size_t(parent)].raw.firstChild;
            while (*link != -1) link = &records[size_t(*link)].raw.nextSibling;
            *link = index;
        }
        return records.back();
    }
    int Last() const { return int(records.size()) - 1; }
    Record& Volume(int group, const std::string& name, int32_t kind, const std::string& rootPath,
                   const std::string& volumeId, uint32_t serial) {
        Record& v = Add(group, name, kInUse | kRootOrVolume, kind);
        std::strncpy(v.raw.rootPath, rootPath.c_str(), sizeof v.raw.rootPath - 1);
        std::strncpy(v.raw.volumeId, volumeId.c_str(), sizeof v.raw.volumeId - 1);
        v.raw.serial = serial;
        return v;
    }

    // Writes the file; the index goes last, so that its blob number is not 0 unless the
    // user area is not 256 bytes (then it goes first, as readers take blob 0).
    bool Write(const std::string& path, uint32_t userArea = kUserAreaSize, int32_t root = 0, uint32_t extraCapacity = 3) {
        CBlockFileStore store;
        store.SetSignature(kSignature[0], kSignature[1]);
        store.SetEntriesPerTable(kEntriesPerTable);
        store.SetSecondSetting(kSecondSetting);
        if (store.Create(path, userArea) != CBlockFileStore::kOK) return false;
        const bool indexFirst = userArea != kUserAreaSize;
        uint32_t indexBlob = 0;
        if (indexFirst) store.WriteBlob(kIndexBlob, nullptr, 0, &indexBlob);  // replaced below
        std::vector<BlockIndexRecord> raws;
        for (Record& r : records) {
            BlockIndexRecord raw = r.raw;
            if (r.sharesListOf >= 0) {
                raw.itemsBlob = raws[size_t(r.sharesListOf)].itemsBlob;
            } else if (r.hasList) {
                const std::vector<uint8_t> bytes = r.listBytes.empty() ? EncodeList(r.items) : r.listBytes;
                uint32_t number = 0;
                store.WriteBlob(r.listType, bytes.data(), uint32_t(bytes.size()), &number);
                raw.itemsBlob = int32_t(number);
            }
            raws.push_back(raw);
        }
        std::vector<uint8_t> index;
        Put(index, records.size(), 4);
        Put(index, records.size() + extraCapacity, 4);
        Put(index, uint32_t(root), 4);
        for (const BlockIndexRecord& raw : raws) {
            const auto* p = reinterpret_cast<const uint8_t*>(&raw);
            index.insert(index.end(), p, p + kRecordSize);
        }
        index.resize(index.size() + extraCapacity * kRecordSize, 0);
        if (indexFirst) store.FreeBlob(indexBlob);
        store.WriteBlob(kIndexBlob, index.data(), uint32_t(index.size()), &indexBlob);
        if (uint32_t length = 0; uint8_t* user = store.GetUserAreaForWrite(&length))
            if (length >= 4)
                for (int i = 0; i < 4; ++i) user[i] = uint8_t(indexBlob >> (8 * i));
        return store.Flush() == CBlockFileStore::kOK;
    }

    std::vector<Record> records;
};

inline std::vector<char> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace imagedbtest
