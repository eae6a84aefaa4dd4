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

// The fixed fields of an item.
struct IDBItemInfo {
    uint32_t flags = 0;
    uint64_t size = 0;
    FILETIME fileTime{};
    uint32_t imageType = 1;
    uint16_t width = 0, height = 0;
    uint8_t bitsPerPixel = 0, kept = 0;
    uint16_t pages = 0;
    int32_t dataBlob = -1;
    uint32_t dataStamp = 0;
    FILETIME date{};
    uint32_t attributes = 0;
    uint16_t sortOrder = 0;
    uint32_t dataWidth = 0, dataHeight = 0, extra = 0;
    uint32_t lengths[5] = {};  // length + 1 of each non-empty string, when handed out
    uint32_t folderStamp = 0;
};

enum StringSlot { kName, kCaption, kNotes, kAuthor, kKeywords };

struct IDBItem {
    IDBItemInfo info;
    std::string strings[5];  // ANSI bytes
};

// One item record at the cursor's position: the cursor ends at the position the record's
// length gives. False (error 14) for a record that is cut short or whose strings run past it.
bool ParseItemRecord(win::ByteCursor& cursor, IDBItem* item);

// The 32-bit hash of a file name (bytes as signed characters, upper-cased in ASCII).
uint32_t HashName(std::string_view name);

class ImageDBEngine;

class ImageDBFolder {
public:
    ImageDBFolder(ImageDBEngine* engine, std::string path, int32_t itemsBlob)
        : m_engine(engine), m_path(std::move(path)), m_itemsBlob(itemsBlob), m_buckets(kBuckets) {}

    const std::string& Path() const { return m_path; }
    uint32_t Stamp() const { return m_stamp; }
    int32_t ItemsBlob() const { return m_itemsBlob; }
    // The items in hash-table order: bucket by bucket, each chain from its head.
    template <class Visit>
    void ForEachItem(Visit visit) const {
        for (const auto& bucket : m_buckets)
            for (auto it = bucket.rbegin(); it != bucket.rend(); ++it) visit(**it);
    }
    size_t ItemCount() const { return m_count; }
    // The item of that name (ASCII letters without regard to case), or an empty one made
    // in memory. Strings as UTF-8 through the legacy decoder are the converter's; here the
    // caller gets the bytes.
    const IDBItem& GetItemInfo(std::string_view name, IDBItemInfo* info = nullptr);
    const IDBItem* Find(std::string_view name) const;

    // Reads the list blob; error code on failure (the items read before a bad record stay).
    int Load(CBlockFileStore& store);

private:
    void Insert(std::unique_ptr<IDBItem> item);

    ImageDBEngine* m_engine;
    std::string m_path;
    int32_t m_itemsBlob;
    uint32_t m_stamp = 0;
    size_t m_count = 0;
    std::vector<std::vector<std::unique_ptr<IDBItem>>> m_buckets;  // each chain's head last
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
