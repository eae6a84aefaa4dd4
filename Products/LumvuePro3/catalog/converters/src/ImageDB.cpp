/*
 * Reads an image catalogue from a block file into an index of records and, on demand, into folders
 * of items. The index is a tree whose records name each other by position, with -1 for none;
 * changes to it stay in memory. OpenFolder turns a record into a path, looks for that path among
 * the folders already open, and otherwise loads the item list from the record's blob. Item strings
 * are views into that blob, so a folder holds it for life. The engine's methods call each other
 * with m_lock held, so the lock has to be recursive.
 */
#include "Converters/ImageDB.h"

#include <cstring>
#include <unordered_set>

namespace ImageDB {

namespace {

// Works on a byte copy of the whole record, so a field can be read by its offset across the bounds
// of the declared members. A text that fills its width needs no closing zero; offset plus width
// must stay within kRecordSize.
std::string TextAt(const BlockIndexRecord& record, size_t offset, size_t width) {
    uint8_t raw[kRecordSize];
    std::memcpy(raw, &record, kRecordSize);
    const char* text = reinterpret_cast<const char*>(raw + offset);
    return std::string(text, strnlen(text, width));
}

// Changes a to z only. Bytes of non-ASCII characters pass as they are, so names that differ in the
// case of such letters are different names.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

void Fill(BlockIndexRecord& record, const char* name) {
    std::memset(record.name, 0, sizeof record.name);
    std::strncpy(record.name, name, sizeof record.name - 1);
}

}  // namespace

std::string RecordName(const BlockIndexRecord& record) {
    // In root and volume records the root path at 60 and the volume id at 92 follow the name, so
    // the flags choose how far the name may run.
    return TextAt(record, 20, (record.flags & kRootOrVolume) ? kNameWidth : kLongNameWidth);
}
std::string RecordRootPath(const BlockIndexRecord& record) { return TextAt(record, 60, kRootPathWidth); }
std::string RecordVolumeId(const BlockIndexRecord& record) { return TextAt(record, 92, kVolumeIdWidth); }

// Folds case just as SameName does, so names it calls equal land in the same chain. "a" gives (0 +
// 1) * 65 = 65, and "ab" gives (65 + 1) * 66 = 4356. Bytes above 127 count as negative numbers,
// and the product wraps at 32 bits.
uint32_t HashName(std::string_view name) {
    uint32_t h = 0;
    for (char c : name) h = (h + 1) * uint32_t(int32_t(static_cast<signed char>(UpperAscii(c))));
    return h;
}

bool ParseItemRecord(win::ByteCursor& cursor, IDBItem* item) {
    const size_t start = cursor.position();
    const auto length = cursor.u32();
    // The length includes its own four bytes, which the cursor has already passed. The minimum is
    // tested first, so the subtraction can't wrap.
    if (!length || *length < kMinItemRecord || *length - 4 > cursor.remaining()) return false;
    // The sub-cursor ends with the record, so a wrong string length inside it fails instead of
    // reading into the next record.
    win::ByteCursor record = cursor.sub(start, *length);
    // The fixed part lies within the 72 bytes just proven to be there.
    auto fixed = record.bytes(56);
    if (!fixed) return false;
    const uint8_t* p = fixed->data();
    using win::Load16, win::Load32, win::Load64;
    constexpr auto le = win::ByteOrder::Little;
    IDBItemFields& info = item->info;
    info.flags = Load32(p + 4, le);
    info.size = Load64(p + 8, le);
    info.fileTime = {Load32(p + 16, le), Load32(p + 20, le)};
    info.imageType = Load32(p + 24, le);
    info.width = Load16(p + 28, le);
    info.height = Load16(p + 30, le);
    info.bitsPerPixel = p[32];
    info.kept = p[33];
    info.pages = Load16(p + 34, le);
    info.dataBlob = int32_t(Load32(p + 36, le));
    info.dataStamp = Load32(p + 40, le);
    info.date = {Load32(p + 44, le), Load32(p + 48, le)};
    // Each string is a 32-bit length and its bytes, without a copy: the views are good only while
    // the blob is held.
    for (std::string_view& text : item->strings) {
        const auto size = record.u32();
        if (!size) return false;
        const auto bytes = record.bytes(*size);
        if (!bytes) return false;
        text = std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    // An optional field that does not fit stays zero; the position still moves past it.
    auto optional32 = [&](uint32_t bit, uint32_t* out) {
        if (!(info.flags & bit)) return;
        if (auto v = record.u32()) *out = *v;
    };
    // The optional fields follow in this fixed order and take up room only when their flag is set,
    // so reordering these reads would shift the later values.
    optional32(kHasAttributes, &info.attributes);
    if (info.flags & kHasSortOrder)
        if (auto v = record.u16()) info.sortOrder = *v;
    optional32(kHasDataWidth, &info.dataWidth);
    optional32(kHasDataHeight, &info.dataHeight);
    optional32(kHasExtra, &info.extra);
    // Goes by the record's own length, so bytes after the known fields are skipped.
    return cursor.seek(start + *length);
}

// ---- folders ----

ImageDBFolder::~ImageDBFolder() {
    // Only a blob that was really read is given back, and only now, because the items' strings
    // point into it.
    if (m_holdsBlob) m_store->ReleaseBlob(uint32_t(m_itemsBlob));
}

// Puts the item at the head of its bucket's chain. The push gives m_next its entry for this item,
// so items must be linked in index order with no gaps. Of items with equal names, the one linked
// last is found first.
void ImageDBFolder::Link(int32_t index, std::string_view name) const {
    int32_t& head = m_heads[HashName(name) % kBuckets];
    m_next.push_back(head);
    head = index;
}

// The chains are made on the first look-up or walk in hash order, so that a reader in record
// order does not pay for the hashes.
void ImageDBFolder::MakeChains() const {
    if (!m_heads.empty()) return;
    m_heads.assign(kBuckets, -1);
    m_next.reserve(m_items.size() + m_made.size());
    for (size_t i = 0; i < m_items.size() + m_made.size(); ++i) Link(int32_t(i), Item(int32_t(i)).strings[kName]);
}

const IDBItem* ImageDBFolder::Find(std::string_view name) const {
    MakeChains();
    for (int32_t i = m_heads[HashName(name) % kBuckets]; i != -1; i = m_next[size_t(i)])
        if (SameName(Item(i).strings[kName], name)) return &Item(i);
    return nullptr;
}

const IDBItem& ImageDBFolder::GetItemInfo(std::string_view name, IDBItemInfo* info) {
    const IDBItem* item = Find(name);
    if (!item) {
        // Made in memory only: nothing of it reaches the file.
        IDBItem& made = m_made.emplace_back();
        made.strings[kName] = m_madeNames.emplace_back(name);
        // Find has built the chains by now, so this index is the next one due. Made items are
        // numbered after the loaded ones: with 3 loaded, the first made item gets 3.
        Link(int32_t(m_items.size() + m_made.size() - 1), made.strings[kName]);
        item = &made;
    }
    if (info) {
        static_cast<IDBItemFields&>(*info) = item->info;
        info->folderStamp = m_stamp;
        // A length counts a closing zero, except that an empty string is 0: "abc" gives 4.
        for (int i = 0; i < 5; ++i)
            info->lengths[i] = item->strings[i].empty() ? 0 : uint32_t(item->strings[i].size() + 1);
    }
    return *item;
}

// Returns kNoError or the reason the list can't be used. On failure the items read so far stay in
// m_items, so the caller must drop the folder, as OpenFolder does.
int ImageDBFolder::Load() {
    if (m_itemsBlob < 0) return kNoItemList;
    const uint8_t* bytes = nullptr;
    uint32_t length = 0, type = 0;
    if (m_store->ReadBlob(uint32_t(m_itemsBlob), &bytes, &length, &type) != CBlockFileStore::kOK)
        return kListUnreadable;
    // Set before the checks below, so that the destructor gives the blob back on their failures
    // too.
    m_holdsBlob = true;
    if (type != kItemListBlob) return kWrongListType;
    if (length < 8) return kListTooShort;
    win::ByteCursor cursor(bytes, length);
    m_stamp = *cursor.u32();
    const uint32_t count = *cursor.u32();
    // Each record takes at least 76 bytes: a count the blob cannot hold reserves no more.
    const uint64_t fits = (uint64_t(length) - 8) / (kMinItemRecord + 4);
    m_items.reserve(size_t(std::min<uint64_t>(count, fits)));
    for (uint64_t i = 0; i < count; ++i) {
        IDBItem& item = m_items.emplace_back();
        if (!ParseItemRecord(cursor, &item)) {
            m_items.pop_back();
            return kBadItemRecord;
        }
    }
    return kNoError;
}

// ---- the engine ----

int32_t ImageDBEngine::Open(const std::string& path) {
    std::lock_guard lock(m_lock);
    Close();
    m_storeResult = 0;
    if (path.empty()) return Fail(kEmptyPath);
    // The store's file: the path with the extension "ddf".
    std::string file = path;
    // Only a dot after the last slash starts an extension: "x/cat.db" becomes "x/cat.ddf", but
    // "a.b/cat" becomes "a.b/cat.ddf".
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) file.erase(dot);
    file += ".ddf";
    m_store.SetSignature(kSignature[0], kSignature[1]);
    m_store.SetEntriesPerTable(kEntriesPerTable);
    m_store.SetSecondSetting(kSecondSetting);
    m_storeResult = m_store.Open(file, true);
    if (m_storeResult != CBlockFileStore::kOK) return Fail(kPathNotFound);
    m_path = file;
    // Must come before the GetRoot calls, since GetIndex refuses to work while this is false.
    m_open = true;
    // Group roots the file lacks are made for this walk only; the file is never written.
    GetRoot(kLocalGroup);
    GetRoot(kRemoteGroup);
    GetRoot(kRemovableGroup);
    // An index that can't be read does not make Open fail. The error GetRoot left is cleared here,
    // and GetIndex sets it again on the next use.
    m_error = kNoError;
    return 0;
}

int32_t ImageDBEngine::Close() {
    std::lock_guard lock(m_lock);
    if (!m_open) return 0;
    // Folders go first: their destructors release blobs in the store, which must still be open.
    m_folders.clear();
    m_index.reset();
    m_indexRead = false;
    m_store.Close();
    m_open = false;
    m_path.clear();
    ++m_generation;
    return 0;
}

bool ImageDBEngine::ReadIndex() {
    // Set even if the read fails, so a bad index is not read again until the store has been closed
    // and reopened.
    m_indexRead = true;
    uint32_t userLength = 0;
    const uint8_t* user = m_store.GetUserArea(&userLength);
    uint32_t number = 0;
    // The user area names the index blob, but only when it has the exact size; otherwise blob 0 is
    // tried.
    if (userLength == kUserAreaSize) number = *win::ByteCursor(user, userLength).u32();
    const uint8_t* bytes = nullptr;
    uint32_t length = 0, type = 0;
    if (m_store.ReadBlob(number, &bytes, &length, &type) != CBlockFileStore::kOK) return false;
    auto index = std::make_unique<Index>();
    win::ByteCursor cursor(bytes, length);
    bool ok = type == kIndexBlob;
    if (ok) {
        const auto used = cursor.u32(), capacity = cursor.u32();
        const auto root = cursor.i32();
        // The records the blob holds: a capacity beyond them is a damaged index.
        ok = cursor.ok() && uint64_t(*capacity) * kRecordSize <= cursor.remaining();
        if (ok) {
            index->capacity = *capacity;
            // GetRecord trusts this count as its limit, so it must not exceed the records that
            // exist.
            index->used = std::min(*used, *capacity);
            index->root = *root;
            index->records.resize(index->capacity);
            for (BlockIndexRecord& record : index->records) cursor.copy(&record, kRecordSize);
        }
    }
    // The records were copied out, so unlike a folder's blob this one need not stay held.
    m_store.ReleaseBlob(number);
    if (ok) m_index = std::move(index);
    return ok;
}

Index* ImageDBEngine::GetIndex() {
    std::lock_guard lock(m_lock);
    if (!m_open) {
        m_error = kNotOpen;
        return nullptr;
    }
    if (!m_indexRead) ReadIndex();
    if (!m_index) m_error = kNoIndex;
    return m_index.get();
}

// Gives null for -1 and for slots past the used count. The pointer leads into the record vector
// and is stale once Allocate has grown it; keep the index across such a call.
BlockIndexRecord* ImageDBEngine::GetRecord(int32_t index) {
    std::lock_guard lock(m_lock);
    Index* table = GetIndex();
    if (!table || index < 0 || uint32_t(index) >= table->used) return nullptr;
    return &table->records[size_t(index)];
}

// Gives -1 for a record that does not lie in the table, such as a caller's copy.
int32_t ImageDBEngine::IndexOf(const BlockIndexRecord* record) const {
    if (!m_index || !record || m_index->records.empty()) return -1;
    const BlockIndexRecord* first = m_index->records.data();
    if (record < first || record >= first + m_index->records.size()) return -1;
    return int32_t(record - first);
}

// Takes the first used slot whose flags are 0, or else the slot after the last. A full table first
// grows by 100 records, which can move them all.
BlockIndexRecord* ImageDBEngine::Allocate() {
    Index* table = GetIndex();
    if (!table) return nullptr;
    if (table->used == table->capacity) {
        if (table->capacity > UINT32_MAX / 2) {
            m_error = kIndexNotGrown;
            return nullptr;
        }
        table->capacity += 100;
        table->records.resize(table->capacity, BlockIndexRecord{});
    }
    uint32_t slot = table->used;
    for (uint32_t i = 0; i < table->used; ++i)
        if (table->records[i].flags == 0) {
            slot = i;
            break;
        }
    ++table->used;
    BlockIndexRecord& record = table->records[slot];
    record = BlockIndexRecord{};
    record.flags = kInUse;
    // A cleared record would have 0 here, which is a valid position; -1 marks the links as empty.
    record.itemsBlob = record.firstChild = record.nextSibling = record.parent = -1;
    return &record;
}

// Finds the top record or the group of the given kind below it, and makes whichever is missing.
// Null means there is no index or no room.
BlockIndexRecord* ImageDBEngine::GetRoot(int32_t kind) {
    std::lock_guard lock(m_lock);
    Index* table = GetIndex();
    if (!table) return nullptr;
    BlockIndexRecord* top = GetRecord(table->root);
    if (!top) {
        top = Allocate();
        if (!top) return nullptr;
        top->flags |= kRootOrVolume;
        top->kind = kTopRoot;
        Fill(*top, "Root");
        table->root = IndexOf(top);
    }
    if (kind == kTopRoot) return top;
    BlockIndexRecord* found = nullptr;
    ForEachSibling(GetRecord(top->firstChild), [&](BlockIndexRecord& child) {
        if ((child.flags & kRootOrVolume) && child.kind == kind) found = &child;
        return !found;
    });
    if (found) return found;
    // The position survives a move of the records; the pointer would not, so top is fetched again
    // before the new group is put at the head of its children.
    const int32_t topIndex = IndexOf(top);
    BlockIndexRecord* group = Allocate();  // may move the records
    if (!group) return nullptr;
    top = &table->records[size_t(topIndex)];
    group->flags |= kRootOrVolume;
    group->kind = kind;
    group->nextSibling = top->firstChild;
    group->parent = topIndex;
    top->firstChild = IndexOf(group);
    Fill(*group, kind == kLocalGroup ? "Local" : kind == kRemoteGroup ? "Remote" : "Removable");
    return group;
}

// Builds the path upwards from the record and leaves out the top record's name: "2009" in "Photos"
// in the group "Local" gives "Local\Photos\2009". On failure *path is untouched.
bool ImageDBEngine::RecordPath(const BlockIndexRecord& record, std::string* path) {
    std::lock_guard lock(m_lock);
    Index* table = GetIndex();
    if (!table) return false;
    std::string out = RecordName(record);
    const BlockIndexRecord* at = &record;
    for (uint32_t steps = 0; at->parent != -1; ++steps) {
        const BlockIndexRecord* parent = GetRecord(at->parent);
        // A sound chain can't have more steps than there are used records, so reaching that number
        // means the parents form a loop.
        if (!parent || steps >= table->used) {
            m_error = kBadTree;
            return false;
        }
        if (at->parent != table->root) out = RecordName(*parent) + "\\" + out;
        at = parent;
    }
    *path = std::move(out);
    return true;
}

// The engine owns the folder, and the pointer is good until Close. The list is kept with the
// latest used folder in front.
ImageDBFolder* ImageDBEngine::OpenFolder(const BlockIndexRecord* record) {
    std::lock_guard lock(m_lock);
    if (!record) {
        m_error = kMissingArgument;
        return nullptr;
    }
    std::string path;
    if (!RecordPath(*record, &path)) return nullptr;
    for (auto it = m_folders.begin(); it != m_folders.end(); ++it)
        if (SameName((*it)->Path(), path)) {
            // Splicing relinks the node without moving the folder, so pointers handed out earlier
            // stay good.
            m_folders.splice(m_folders.begin(), m_folders, it);
            return m_folders.front().get();
        }
    auto folder = std::make_unique<ImageDBFolder>(&m_store, path, record->itemsBlob);
    // A folder that fails to load never enters the list, so the next call tries it again.
    if (int r = folder->Load(); r != kNoError) {
        m_error = r;
        return nullptr;
    }
    m_folders.push_front(std::move(folder));
    m_error = kNoError;
    return m_folders.front().get();
}

// Compares volume ids without regard to ASCII case. Looking for the group can create it in memory,
// in which case it has no volumes and the result is null.
BlockIndexRecord* ImageDBEngine::FindRemovableVolume(std::string_view volumeId) {
    std::lock_guard lock(m_lock);
    BlockIndexRecord* group = GetRoot(kRemovableGroup);
    if (!group) return nullptr;
    BlockIndexRecord* found = nullptr;
    ForEachSibling(GetRecord(group->firstChild), [&](BlockIndexRecord& child) {
        if (SameName(RecordVolumeId(child), volumeId)) found = &child;
        return !found;
    });
    return found;
}

}  // namespace ImageDB
