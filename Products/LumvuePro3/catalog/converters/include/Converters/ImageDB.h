// The reader of the oldest catalog format, the image database: one block file (".ddf") that
// holds an index blob of 120-byte records (the top root, the Local, Remote and Removable
// group roots, their volumes and the folders below them) and, per folder, a blob with the
// list of its items.
//
// The file is outside data and is only read: the store opens it read-only, every number,
// link, length and string is checked before use, and group roots that a file lacks are made
// in memory for the walk and never written back.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Converters/BlockFileStore.h"
#include "Win/ByteCursor.h"
#include "Win/WinTypes.h"

namespace ImageDB {

// The engine's error codes (LastError), 0 after success.
enum Error : int {
    kNoError = 0,
    kMissingArgument = 2,
    kNotOpen = 3,
    kWrongListType = 5,
    kNoIndex = 6,
    kIndexNotGrown = 7,
    kNoItemList = 8,
    kPathNotFound = 9,
    kListUnreadable = 11,
    kListTooShort = 13,
    kBadItemRecord = 14,
    kEmptyPath = 16,
    kBadTree = 26,  // a cycle or a chain deeper than the index has records
};
inline constexpr int32_t kFailure = int32_t(0x80004005);  // E_FAIL

enum RecordFlags : int32_t { kInUse = 1, kRootOrVolume = 2 };
enum Kind : int32_t {
    kTopRoot = 1,
    kLocalGroup = 10,
    kRemoteGroup = 11,
    kRemovableGroup = 12,
    kLocalVolume = 20,
    kRemoteVolume = 21,
    kRemovableVolume = 22,
};
enum BlobType : uint32_t { kIndexBlob = 1, kItemListBlob = 2 };
enum ItemFlags : uint32_t {
    kHasDate = 0x01,
    kHasAttributes = 0x02,
    kHasSortOrder = 0x04,
    kHasDataWidth = 0x08,
    kHasDataHeight = 0x10,
    kHasExtra = 0x20,
};

inline constexpr uint32_t kSignature[2] = {0x00004B37, 0x06DF0100};
inline constexpr uint32_t kEntriesPerTable = 200, kSecondSetting = 0x4000, kUserAreaSize = 256;
inline constexpr uint32_t kIndexHeaderSize = 12, kRecordSize = 120, kMinItemRecord = 72;
inline constexpr size_t kNameWidth = 40, kLongNameWidth = 100, kRootPathWidth = 32, kVolumeIdWidth = 20;
inline constexpr int kBuckets = 1013;

struct BlockIndexRecord {
    int32_t flags;
    int32_t itemsBlob;
    int32_t firstChild;
    int32_t nextSibling;
    int32_t parent;
    char name[kNameWidth];
    char rootPath[kRootPathWidth];
    char volumeId[kVolumeIdWidth];
    int32_t kind;
    uint32_t serial;
};
static_assert(sizeof(BlockIndexRecord) == kRecordSize);

// The record's name: up to 40 bytes, or for a plain folder up to 100 from offset 20.
std::string RecordName(const BlockIndexRecord& record);
std::string RecordRootPath(const BlockIndexRecord& record);
std::string RecordVolumeId(const BlockIndexRecord& record);

// The index blob as read, with the records that the walk may add in memory.
struct Index {
    uint32_t used = 0;
    uint32_t capacity = 0;
    int32_t root = -1;
    std::vector<BlockIndexRecord> records;
};

// The fixed fields of an item, ordered to pack (100,000 of them are read at a time).
struct IDBItemFields {
    uint64_t size = 0;
    FILETIME fileTime{};
    FILETIME date{};
    uint32_t flags = 0;
    uint32_t imageType = 1;
    int32_t dataBlob = -1;
    uint32_t dataStamp = 0;
    uint32_t attributes = 0;
    uint32_t dataWidth = 0, dataHeight = 0, extra = 0;
    uint16_t width = 0, height = 0;
    uint16_t pages = 0;
    uint16_t sortOrder = 0;
    uint8_t bitsPerPixel = 0, kept = 0;
};

// What a look-up hands out: the fixed fields, the string lengths and the folder stamp.
struct IDBItemInfo : IDBItemFields {
    uint32_t lengths[5] = {};  // length + 1 of each non-empty string
    uint32_t folderStamp = 0;
};

enum StringSlot { kName, kCaption, kNotes, kAuthor, kKeywords };

// An item: its fixed fields and five strings, which view the folder's list blob (or text the
// folder keeps for an item that a look-up made).
struct IDBItem {
    IDBItemFields info;
    std::string_view strings[5];  // ANSI bytes
};

// One item record at the cursor's position: the cursor ends at the position the record's
// length gives. False (error 14) for a record that is cut short or whose strings run past it.
bool ParseItemRecord(win::ByteCursor& cursor, IDBItem* item);

// The 32-bit hash of a file name (bytes as signed characters, upper-cased in ASCII).
uint32_t HashName(std::string_view name);

class ImageDBEngine;

// A loaded folder. It holds its list blob in the store's cache for as long as it lives, so
// that its items' strings need no copies; the engine drops its folders before the store.
class ImageDBFolder {
public:
    ImageDBFolder(CBlockFileStore* store, std::string path, int32_t itemsBlob)
        : m_store(store), m_path(std::move(path)), m_itemsBlob(itemsBlob) {}
    ~ImageDBFolder();
    ImageDBFolder(const ImageDBFolder&) = delete;
    ImageDBFolder& operator=(const ImageDBFolder&) = delete;

    const std::string& Path() const { return m_path; }
    uint32_t Stamp() const { return m_stamp; }
    int32_t ItemsBlob() const { return m_itemsBlob; }
    // The items in hash-table order: bucket by bucket, each chain from its head.
    template <class Visit>
    void ForEachItem(Visit visit) const {
        MakeChains();
        for (int32_t head : m_heads)
            for (int32_t i = head; i != -1; i = m_next[size_t(i)]) visit(Item(i));
    }
    // The items in the order of the list's records (and those made by look-ups after them).
    template <class Visit>
    void ForEachItemInRecordOrder(Visit visit) const {
        for (const IDBItem& item : m_items) visit(item);
        for (const IDBItem& item : m_made) visit(item);
    }
    size_t ItemCount() const { return m_items.size() + m_made.size(); }
    // The item of that name (ASCII letters without regard to case), or an empty one made in
    // memory; references to items stay valid while the folder lives.
    const IDBItem& GetItemInfo(std::string_view name, IDBItemInfo* info = nullptr);
    const IDBItem* Find(std::string_view name) const;

    // Reads the list blob; error code on failure (the items read before a bad record stay).
    int Load();

private:
    const IDBItem& Item(int32_t i) const {
        return size_t(i) < m_items.size() ? m_items[size_t(i)] : m_made[size_t(i) - m_items.size()];
    }
    void Link(int32_t index, std::string_view name) const;
    void MakeChains() const;

    CBlockFileStore* m_store;
    std::string m_path;
    int32_t m_itemsBlob;
    bool m_holdsBlob = false;
    uint32_t m_stamp = 0;
    std::vector<IDBItem> m_items;  // from the list, in record order
    std::deque<IDBItem> m_made;    // made by look-ups of unknown names
    std::deque<std::string> m_madeNames;
    mutable std::vector<int32_t> m_heads, m_next;  // hash chains over both, by item number; made when first needed
};

class ImageDBEngine {
public:
    ImageDBEngine() = default;
    ~ImageDBEngine() { Close(); }
    ImageDBEngine(const ImageDBEngine&) = delete;
    ImageDBEngine& operator=(const ImageDBEngine&) = delete;

    // 0, or kFailure with LastError and StoreResult saying why (the store's code: a file
    // that is missing or not of our layout).
    int32_t Open(const std::string& path);
    int32_t Close();
    bool IsOpen() const { return m_open; }

    Index* GetIndex();
    BlockIndexRecord* GetRecord(int32_t index);
    // The top root (1) or a group root (10 to 12), made in memory when the file lacks it.
    BlockIndexRecord* GetRoot(int32_t kind);
    int32_t IndexOf(const BlockIndexRecord* record) const;
    // A record's path: the names from the group root down, joined with "\".
    bool RecordPath(const BlockIndexRecord& record, std::string* path);
    ImageDBFolder* OpenFolder(const BlockIndexRecord* record);
    BlockIndexRecord* FindRemovableVolume(std::string_view volumeId);
    // `visit` sees the record and its following siblings in order while it answers true; a
    // link outside 0 .. used-1 ends the chain, and so does a record met again (a cycle).
    template <class Visit>
    void ForEachSibling(BlockIndexRecord* first, Visit visit) {
        std::lock_guard lock(m_lock);
        std::unordered_set<const BlockIndexRecord*> seen;
        for (BlockIndexRecord* at = first; at && seen.insert(at).second; at = GetRecord(at->nextSibling))
            if (!visit(*at)) return;
    }

    int LastError() const { return m_error; }
    int StoreResult() const { return m_storeResult; }
    uint32_t Generation() const { return m_generation; }

private:
    int32_t Fail(int error) {
        m_error = error;
        return kFailure;
    }
    BlockIndexRecord* Allocate();
    bool ReadIndex();

    std::recursive_mutex m_lock;
    CBlockFileStore m_store;
    std::string m_path;
    bool m_open = false;
    uint32_t m_generation = 0;
    int m_error = 0;
    int m_storeResult = 0;
    bool m_indexRead = false;
    std::unique_ptr<Index> m_index;
    std::list<std::unique_ptr<ImageDBFolder>> m_folders;  // most recently used first
};

}  // namespace ImageDB
