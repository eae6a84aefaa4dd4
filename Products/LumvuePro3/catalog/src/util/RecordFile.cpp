/*
 * Stores numbered records in one file and finds them through a chain of index blocks, whose
 * entries give each record's place, room and length. The header and one index block at a time are
 * held in memory and marked dirty when changed; a block switch, Flush or Close writes them out.
 * Record bytes go to the disc before the index block that names them, and blocks before the
 * header, which is the order CheckFile counts on at Open. Reads are served from a cache with use
 * counts, so a successful ReadRecord needs a matching ReleaseRecord.
 */
#include "Catalog/util/RecordFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "Win/ByteCursor.h"
#include "Win/MulDiv.h"
#include "Win/WinTime.h"

using namespace recordfile;

namespace {

// The tag fills bytes 0 to 3 of the record's head; the time follows, low half at 4 and high half
// at 8.
void StampNow(uint8_t* head) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    win::Store32(head + 4, now.dwLowDateTime, win::ByteOrder::Little);
    win::Store32(head + 8, now.dwHighDateTime, win::ByteOrder::Little);
}

}  // namespace

CRecordFile::CRecordFile() : m_signature{kDefaultSignature[0], kDefaultSignature[1]} {
    m_cache.reserve(2729);
}

CRecordFile::~CRecordFile() {
    if (Close() != kOK) {
        // A write failed: what is still loaded is dropped, the handle closed.
        DropCache();
        CloseHandle();
    }
}

void CRecordFile::SetSignature(uint32_t word0, uint32_t word1) {
    m_signature[0] = word0;
    m_signature[1] = word1;
    // In verify mode the open file keeps the words it was matched by, and the new pair serves only
    // a later Create or Open.
    if (IsOpen() && !(m_mode & kModeVerifySignature)) {
        recordfile::Header header = Header();
        header.signature[0] = word0;
        header.signature[1] = word1;
        SetHeader(header);
    }
}

// Reports the words in the open file's header, which in verify mode can differ from the pair last
// given to SetSignature.
int CRecordFile::GetSignature(uint32_t& word0, uint32_t& word1) const {
    if (!IsOpen()) return kErrorNotOpen;
    const recordfile::Header header = Header();
    word0 = header.signature[0];
    word1 = header.signature[1];
    return kOK;
}

// A capacity out of range is ignored and the old one stays. The value shapes only blocks made
// later, since an existing block carries its own capacity in its head.
void CRecordFile::SetBlockCapacity(int capacity) {
    // A block must fit the 32-bit offsets; 0 would be a block that holds nothing.
    if (capacity >= 1 && BlockSize(capacity) < kMaxFileSize / 2) m_capacity = capacity;
}

// Header() gives a decoded copy, so a change counts only once it is put back here. The bytes stay
// in memory until WriteHeaderIfDirty.
void CRecordFile::SetHeader(const recordfile::Header& header) {
    WriteHeader(header, m_header.data());
    m_headerDirty = true;
}

// ---- file access ----

bool CRecordFile::ReadAt(int64_t offset, void* bytes, size_t size) const {
    if (offset < 0) return false;
    auto* out = static_cast<uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t n = ::pread(m_fd, out, size, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 is the end of the file and counts as failure: a short read is never
        // reported as success, though the buffer may already be partly filled.
        if (n <= 0) return false;
        out += n;
        offset += n;
        size -= size_t(n);
    }
    return true;
}

bool CRecordFile::WriteAt(int64_t offset, const void* bytes, size_t size) {
    if (offset < 0 || offset + int64_t(size) > kMaxFileSize) return false;
    // Set before the first byte goes out, so that a write failing halfway is still covered by the
    // next sync.
    m_unsynced = true;
    const auto* in = static_cast<const uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t n = ::pwrite(m_fd, in, size, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        in += n;
        offset += n;
        size -= size_t(n);
        // Raised after each piece, so the size is right even when a later piece fails.
        m_fileSize = std::max(m_fileSize, offset);
    }
    return true;
}

// One fdatasync covers every write since the last one. On failure the flag stays set, and the next
// call tries again.
int CRecordFile::SyncData() {
    if (!m_unsynced) return kOK;
    if (::fdatasync(m_fd) != 0) return kError;
    m_unsynced = false;
    return kOK;
}

// Every index block and the header are written only after what they point at is on the disc.
int CRecordFile::WriteBlockIfDirty() {
    if (!m_blockDirty) return kOK;
    // The sync comes first: without it the system could store this block before the records it
    // points at, and a stop in between would leave entries naming unwritten bytes. The flag is
    // cleared only after success.
    if (SyncData() != kOK || !WriteAt(m_blockOffset, m_block.data(), m_block.size())) return kError;
    m_blockDirty = false;
    return kOK;
}

int CRecordFile::WriteHeaderIfDirty() {
    if (!m_headerDirty) return kOK;
    if (SyncData() != kOK || !WriteAt(0, m_header.data(), m_header.size())) return kError;
    m_headerDirty = false;
    return kOK;
}

// The block goes before the header. WriteHeaderIfDirty syncs before it writes, so the header
// cannot reach the disc ahead of the block.
int CRecordFile::WriteStructures() {
    if (WriteBlockIfDirty() != kOK || WriteHeaderIfDirty() != kOK || SyncData() != kOK) return kError;
    return kOK;
}

// ---- index blocks and entries ----

int CRecordFile::LoadBlock(int index) {
    if (!m_block.empty()) {
        const BlockHead head = ReadBlockHead(m_block.data());
        // A negative index asks for the last block of the chain, known by its next being 0. Any
        // other index must lie in the used range of the loaded block.
        if (index < 0 ? head.next == 0 : (head.first <= index && index <= head.last)) return kOK;
    }
    if (WriteBlockIfDirty() != kOK) return kError;
    // The chain was walked and checked at open; the block's place comes from that walk.
    if (m_chain.empty()) return kErrorDamaged;
    auto place = std::prev(m_chain.end());
    if (index >= 0) {
        // Finds the first block starting beyond the index, then steps back one. With blocks
        // starting at 0, 100 and 200, index 150 finds 200 and steps back to 100.
        place = std::upper_bound(m_chain.begin(), m_chain.end(), index,
                                 [](int i, const std::pair<int32_t, int64_t>& b) { return i < b.first; });
        if (place == m_chain.begin()) return kErrorNoRecord;
        --place;
    }
    uint8_t bytes[kBlockHeaderSize];
    if (!ReadAt(place->second, bytes, sizeof bytes)) return kError;
    const BlockHead head = ReadBlockHead(bytes);
    if (!BlockIsSound(head, place->second, place->first, m_fileSize)) return kErrorDamaged;
    if (index > head.last) return kErrorNoRecord;
    std::vector<uint8_t> block(size_t(BlockSize(head.capacity)));
    if (!ReadAt(place->second, block.data(), block.size())) return kError;
    // Replaced only after both reads and the check have succeeded, so a failed load leaves the
    // former block and its offset as a matching pair.
    m_block = std::move(block);
    m_blockOffset = place->second;
    return kOK;
}

// Works on the loaded block and checks nothing: LoadBlock must have succeeded for this index just
// before. Index 12 in a block starting at 10 is read from slot 2.
recordfile::Entry CRecordFile::GetEntry(int index) const {
    const BlockHead head = ReadBlockHead(m_block.data());
    return ReadEntry(m_block.data() + kBlockHeaderSize + size_t(index - head.first) * kEntrySize);
}

// Has the same precondition as GetEntry. Loading another entry may swap m_block, so a PutEntry
// must follow directly on the EntryOf or LoadBlock for its own index.
void CRecordFile::PutEntry(int index, const recordfile::Entry& entry) {
    const BlockHead head = ReadBlockHead(m_block.data());
    WriteEntry(entry, m_block.data() + kBlockHeaderSize + size_t(index - head.first) * kEntrySize);
    m_blockDirty = true;
}

int CRecordFile::EntryOf(int index, recordfile::Entry& entry) {
    if (index < 0 || index >= Header().count) return kErrorNoRecord;
    if (int rc = LoadBlock(index); rc != kOK) return rc;
    entry = GetEntry(index);
    return kOK;
}

int CRecordFile::SetEntry(int index, const recordfile::Entry& entry) {
    if (int rc = LoadBlock(index); rc != kOK) return rc;
    PutEntry(index, entry);
    return kOK;
}

bool CRecordFile::ValidateIndexBlock(const uint8_t* block, size_t size, int expectedFirst) const {
    if (!block || size < size_t(kBlockHeaderSize)) return false;
    const BlockHead head = ReadBlockHead(block);
    // The buffer has to hold the full capacity, because the loop below visits the unused slots as
    // well.
    if (head.capacity < 1 || size < uint64_t(BlockSize(head.capacity))) return false;
    const int64_t fileSize = IsOpen() ? m_fileSize : kMaxFileSize;
    const int64_t firstBlock = IsOpen() ? Header().firstBlock : kHeaderSize;
    // Last may be first - 1, which is an empty block. With capacity 4 and first 8, last can run
    // from 7 to 11.
    if (head.first != expectedFirst || head.capacity < 1 || head.last < int64_t(head.first) - 1 ||
        int64_t(head.last) - head.first + 1 > head.capacity)
        return false;
    const int used = head.last - head.first + 1;
    // Only the final block may have unused slots; a block with a successor has to be full.
    if (head.next != 0 && used != head.capacity) return false;
    for (int i = 0; i < head.capacity; ++i) {
        const Entry e = ReadEntry(block + kBlockHeaderSize + size_t(i) * kEntrySize);
        if (i >= used) {
            // Slots beyond last must be zeroed. Any code that shrinks a block has to clear the
            // slot it gives up, or the file is refused at the next Open.
            if (e.offset != 0 || e.allocated != 0 || e.length != 0) return false;
        } else if (e.length != 0 ? !RecordEntryIsSound(e, firstBlock, fileSize)
                                 : e.offset < firstBlock + kBlockHeaderSize || e.allocated < kRecordHeaderSize) {
            return false;
        }
    }
    return true;
}

// The whole index against the file: every block and entry checked, and no two stored parts
// overlapping, so that no write lands on another record or block.
//
// The header is written after the index blocks, so a writer ended between the two leaves a
// header one flush behind them. The blocks are then what counts: the count and end offset
// are taken from them, and a writer rebuilds the free list from the free entries when the
// header's list does not lead through them. A list that loops is damage: no crash makes one.
int CRecordFile::CheckFile() {
    recordfile::Header header = Header();
    std::vector<std::pair<int64_t, int64_t>> parts{{0, header.firstBlock}};
    int64_t offset = header.firstBlock, expectedFirst = 0;
    int total = 0;
    int64_t room = 0;  // indexes the chain's blocks can hold
    m_chain.clear();
    for (;;) {
        uint8_t bytes[kBlockHeaderSize];
        if (!ReadAt(offset, bytes, sizeof bytes)) return kErrorDamaged;
        const BlockHead head = ReadBlockHead(bytes);
        if (!BlockIsSound(head, offset, expectedFirst, m_fileSize)) return kErrorDamaged;
        std::vector<uint8_t> block(size_t(BlockSize(head.capacity)));
        if (!ReadAt(offset, block.data(), block.size()) || !ValidateIndexBlock(block.data(), block.size(), int(expectedFirst)))
            return kErrorDamaged;
        parts.emplace_back(offset, offset + BlockSize(head.capacity));
        m_chain.emplace_back(head.first, offset);
        for (int i = 0; i <= head.last - head.first; ++i) {
            const Entry e = ReadEntry(block.data() + kBlockHeaderSize + size_t(i) * kEntrySize);
            // The whole room is recorded and not just the used length, and free entries are
            // included, since a later record may fill that room.
            parts.emplace_back(e.offset, int64_t(e.offset) + e.allocated);
        }
        total = head.last + 1;
        room = int64_t(head.first) + head.capacity;
        if (head.next == 0) break;
        offset = head.next;
        expectedFirst = int64_t(head.last) + 1;
    }
    // Once sorted by start, comparing neighbours is enough: {0,100}, {100,400}, {380,500} fails
    // because 380 lies before 400. Parts that merely touch are accepted.
    std::sort(parts.begin(), parts.end());
    for (size_t i = 1; i < parts.size(); ++i)
        if (parts[i].first < parts[i - 1].second) return kErrorDamaged;
    const int64_t end = parts.back().second;
    // Blocks are never unlinked: a header that lags counts no more than the chain can hold.
    if (end > m_fileSize || header.count > room) return kErrorDamaged;
    // If the blocks hold 42 entries and the header says 41, the count becomes 42. It has to be
    // stored before the free list is followed, as EntryOf refuses indexes at or past the header's
    // count. The end offset only ever moves up here.
    if (total != header.count || end > header.endOffset) {
        header.count = total;
        header.endOffset = int32_t(std::max<int64_t>(end, header.endOffset));
        SetHeader(header);
    }
    if (m_mode & kModeReadOnly) return kOK;  // only a writer follows the free list

    std::vector<bool> visited(size_t(total), false);
    bool sound = true;
    int previous = -1;
    for (int i = header.firstFree; i != -1;) {
        Entry e;
        if (i >= 0 && i < total && visited[size_t(i)]) return kErrorDamaged;
        if (i < 0 || i >= total || EntryOf(i, e) != kOK || e.length != 0 || e.previousFree != previous) {
            sound = false;
            break;
        }
        visited[size_t(i)] = true;
        previous = i;
        i = e.nextFree;
    }
    // A list that ends properly must also end at lastFree, and the loop below then looks for free
    // entries the list never reached. Either mismatch leads to a rebuild.
    sound = sound && previous == header.lastFree;
    for (int i = 0; sound && i < total; ++i) {
        Entry e;
        if (EntryOf(i, e) != kOK) return kErrorDamaged;
        sound = e.length != 0 || visited[size_t(i)];
    }
    return sound ? kOK : RebuildFreeList();
}

// Every free entry in index order, linked afresh.
int CRecordFile::RebuildFreeList() {
    // Works on a copy of the header and stores it at the end. Free entries 2, 5 and 9 give
    // firstFree 2, lastFree 9 and the links 2-5-9 in both directions.
    recordfile::Header header = Header();
    header.firstFree = header.lastFree = -1;
    for (int i = 0; i < header.count; ++i) {
        Entry e;
        if (EntryOf(i, e) != kOK) return kErrorDamaged;
        if (e.length != 0) continue;
        e.previousFree = header.lastFree;
        e.nextFree = -1;
        // Entry i is stored before its predecessor is fetched, because the predecessor may sit in
        // another block and fetching it then replaces the loaded one.
        if (SetEntry(i, e) != kOK) return kErrorDamaged;
        if (header.lastFree >= 0) {
            Entry last;
            if (EntryOf(header.lastFree, last) != kOK) return kErrorDamaged;
            last.nextFree = i;
            PutEntry(header.lastFree, last);
        } else {
            header.firstFree = i;
        }
        header.lastFree = i;
    }
    SetHeader(header);
    return kOK;
}

// ---- opening and closing ----

int CRecordFile::Create(const char* path, int userDataLength) {
    if (Close() != kOK) return kErrorOpen;
    const int64_t end = int64_t(kHeaderSize) + userDataLength + BlockSize(m_capacity);
    if (!path || userDataLength < 0 || end > kMaxFileSize) return kErrorOpen;
    const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return kErrorOpen;
    // Emptied only once it is ours, so a refused Create loses nothing.
    if (!LockFile(fd, true) || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return kErrorOpen;
    }
    m_fd = fd;
    m_path = path;
    m_mode = 0;
    m_fileSize = 0;
    recordfile::Header header;
    header.signature[0] = m_signature[0];
    header.signature[1] = m_signature[1];
    header.firstBlock = kHeaderSize + userDataLength;
    header.endOffset = int32_t(end);
    header.userDataLength = userDataLength;
    // The buffer spans the fixed header and the user data behind it, so both are written together
    // and the user area starts as zeros.
    m_header.assign(size_t(header.firstBlock), 0);
    SetHeader(header);
    m_block.assign(size_t(BlockSize(m_capacity)), 0);
    WriteBlockHead({m_capacity, 0, -1, 0}, m_block.data());
    m_blockOffset = header.firstBlock;
    m_blockDirty = true;
    // LoadBlock finds blocks only through this list, so the first block is entered by hand; for an
    // existing file CheckFile fills it.
    m_chain.assign(1, {0, header.firstBlock});
    // Whole at once: a file that exists is a file that opens.
    if (WriteStructures() != kOK) {
        CloseHandle();
        return kErrorOpen;
    }
    return kOK;
}

int CRecordFile::Open(const char* path, int mode) {
    if (Close() != kOK || !path) return kErrorOpen;
    const bool readOnly = mode & kModeReadOnly;
    const int fd = ::open(path, (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return kErrorOpen;
    struct stat st {};
    if (!LockFile(fd, !readOnly) || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kErrorOpen;
    }
    m_fd = fd;
    m_path = path;
    m_mode = mode;
    m_fileSize = st.st_size;
    // CloseHandle and not Close: what the checks changed but have not yet written is dropped,
    // where Close would write it to a file that has just been refused.
    auto fail = [this](int rc) {
        CloseHandle();
        return rc;
    };
    if (st.st_size < kHeaderSize || st.st_size > kMaxFileSize) return fail(kErrorDamaged);
    // Only the fixed part is read at first. The user data's length comes from the file, so the
    // buffer grows to it only after HeaderIsSound has accepted the header.
    m_header.assign(kHeaderSize, 0);
    if (!ReadAt(0, m_header.data(), kHeaderSize)) return fail(kError);
    recordfile::Header header = Header();
    if ((mode & kModeVerifySignature) && (header.signature[0] != m_signature[0] || header.signature[1] != m_signature[1]))
        return fail(kErrorSignature);
    if (!HeaderIsSound(header, m_fileSize)) return fail(kErrorDamaged);
    m_header.resize(size_t(header.firstBlock));
    if (!ReadAt(kHeaderSize, m_header.data() + kHeaderSize, size_t(header.userDataLength))) return fail(kError);
    if (int rc = CheckFile(); rc != kOK) return fail(rc);

    // The first record is read at once, held by nobody.
    Entry first;
    // A failure to read this record does not fail the Open.
    if (EntryOf(0, first) == kOK && first.length != 0) {
        const uint8_t* data = nullptr;
        if (ReadRecord(0, &data, nullptr, nullptr) == kOK) ReleaseRecord(0, false);
    }
    return kOK;
}

int CRecordFile::Reopen() {
    if (!IsOpen()) return kErrorNotOpen;
    if (m_mode & kModeReadOnly) return kErrorReadOnly;
    const std::string path = m_path;
    // Path and mode are taken before Close, which resets the mode to 0.
    const int mode = m_mode & ~kModeReadOnly;
    if (Close() != kOK) return kError;
    const int rc = Open(path.c_str(), mode);
    return rc == kErrorOpen ? kError : rc;
}

void CRecordFile::DropCache() {
    m_cache.clear();
    m_orphans.clear();
    m_released.clear();
    m_cachedBytes = 0;
}

void CRecordFile::CloseHandle() {
    DropCache();
    m_block.clear();
    m_blockDirty = false;
    m_chain.clear();
    m_header.clear();
    m_headerDirty = false;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_unsynced = false;
    m_mode = 0;
    m_fileSize = 0;
}

int CRecordFile::Close() {
    if (!IsOpen()) return kOK;
    const bool writable = IsWritable();
    bool failed = false;
    // Only records still in use are written back; released ones are dropped as they are. The
    // records go first, then the index block, then the header, and a failure ends the close before
    // the next stage is written.
    if (writable)
        for (auto& [index, record] : m_cache)
            if (record.uses > 0 && WriteCached(record) != kOK) failed = true;
    DropCache();
    if (failed) return kError;
    if (writable && WriteBlockIfDirty() != kOK) failed = true;
    m_block.clear();
    m_blockDirty = false;
    if (failed) return kError;
    if (writable && (WriteHeaderIfDirty() != kOK || SyncData() != kOK)) failed = true;
    m_header.clear();
    m_headerDirty = false;
    if (failed) return kError;
    CloseHandle();
    return kOK;
}

int CRecordFile::Flush() {
    if (!IsWritable()) return kOK;
    // One failed record does not stop the others or the index from being written, but the result
    // is still kError.
    bool failed = false;
    for (auto& [index, record] : m_cache)
        if (record.uses > 0 && WriteCached(record) != kOK) failed = true;
    return WriteStructures() != kOK || failed ? kError : kOK;
}

// ---- records ----

int CRecordFile::GetUserData(uint8_t** data, int* length) {
    if (!IsOpen()) return kErrorNotOpen;
    const int size = Header().userDataLength;
    if (data) *data = size > 0 ? m_header.data() + kHeaderSize : nullptr;
    if (length) *length = size;
    // The caller gets a writable pointer into the header buffer and its changes cannot be seen
    // from here, so the header counts as changed from now on. Closing the file ends the pointer.
    m_headerDirty = true;
    return kOK;
}

int CRecordFile::GetRecordCount() const {
    return IsOpen() ? Header().count : kErrorNotOpen;
}

// A free entry whose room holds `length` bytes, or a new index at the end (with a new index
// block when the last one is full). Nothing is changed yet: the caller commits after the
// record's bytes are written.
int CRecordFile::Allocate(int length, int& index, recordfile::Entry& entry) {
    const recordfile::Header header = Header();
    int steps = 0;
    for (int i = header.firstFree; i != -1; i = entry.nextFree) {
        // No list can be longer than the number of entries, so the step count ends a walk that
        // runs in a circle.
        if (++steps > header.count || EntryOf(i, entry) != kOK || entry.length != 0) return kErrorDamaged;
        // The first entry with enough room wins, not the best fitting one. If its room holds 100
        // bytes, a record of 80 takes it and the entry keeps its full allocated size.
        if (int64_t(entry.allocated) - kRecordHeaderSize >= length) {
            index = i;
            return kOK;
        }
    }
    // WriteRecord counts on the last block still being loaded when it appends a new index.
    if (int rc = LoadBlock(-1); rc != kOK) return rc;
    const BlockHead last = ReadBlockHead(m_block.data());
    // With first 100, capacity 50 and 150 records, 149 < 150 means full; with 149 records one slot
    // is left.
    const bool full = int64_t(last.first) + last.capacity - 1 < header.count;
    int64_t offset = header.endOffset;
    // The new block will take the end offset itself, so the record is placed directly behind it.
    if (full) offset += BlockSize(m_capacity);
    if (offset + kRecordHeaderSize + length > kMaxFileSize || header.count == INT32_MAX) return kErrorFull;
    index = header.count;
    entry = {int32_t(offset), kRecordHeaderSize + length, length, -1, -1};
    return kOK;
}

int CRecordFile::WriteRecord(const void* data, int32_t tag, int length) {
    if (!IsOpen()) return kErrorNotOpen;
    if (!IsWritable()) return kErrorReadOnly;
    // Length 0 marks a free entry: such a record could never be read back.
    if (length <= 0 || !data) return kError;
    int index = -1;
    Entry entry;
    if (int rc = Allocate(length, index, entry); rc != kOK) return rc;
    recordfile::Header header = Header();
    const bool reuse = index < header.count;
    // Room of a deleted record is written over only once the deletion is on the disc.
    if (reuse && WriteStructures() != kOK) return kError;

    std::vector<uint8_t> record(size_t(kRecordHeaderSize) + size_t(length), 0);
    win::Store32(record.data(), uint32_t(tag), win::ByteOrder::Little);
    StampNow(record.data());
    std::memcpy(record.data() + kRecordHeaderSize, data, size_t(length));
    // If this fails, the entry and the header are still as they were, and the index never names
    // the half-written bytes.
    if (!WriteAt(entry.offset, record.data(), record.size())) return kError;

    if (reuse) {
        // Takes the entry out of the doubly linked free list. Removing 2 from 5-2-9 sets the next
        // of 5 to 9 and the previous of 9 to 5; at either end the header's firstFree or lastFree
        // moves instead.
        const int previous = entry.previousFree, next = entry.nextFree;
        entry.length = length;
        entry.nextFree = entry.previousFree = -1;
        if (SetEntry(index, entry) != kOK) return kError;
        Entry neighbour;
        if (previous >= 0) {
            if (EntryOf(previous, neighbour) != kOK) return kErrorDamaged;
            neighbour.nextFree = next;
            PutEntry(previous, neighbour);
        } else {
            header.firstFree = next;
        }
        if (next >= 0) {
            if (EntryOf(next, neighbour) != kOK) return kErrorDamaged;
            neighbour.previousFree = previous;
            PutEntry(next, neighbour);
        } else {
            header.lastFree = previous;
        }
        SetHeader(header);
        return index;
    }

    BlockHead last = ReadBlockHead(m_block.data());
    if (int64_t(last.first) + last.capacity - 1 < header.count) {
        // A new block at the end offset: written whole, then linked from the last one.
        const int32_t blockOffset = header.endOffset;
        std::vector<uint8_t> block(size_t(BlockSize(m_capacity)), 0);
        WriteBlockHead({m_capacity, header.count, header.count - 1, 0}, block.data());
        if (!WriteAt(blockOffset, block.data(), block.size())) return kError;
        // The link is stored by WriteBlockIfDirty, which syncs first, so the old block cannot
        // point at a new one that is not yet on the disc. Only then may m_block be replaced, as
        // the swap would lose an unwritten link.
        last.next = blockOffset;
        WriteBlockHead(last, m_block.data());
        m_blockDirty = true;
        if (WriteBlockIfDirty() != kOK) return kError;
        m_block = std::move(block);
        m_blockOffset = blockOffset;
        m_chain.emplace_back(header.count, blockOffset);
        // From here on the head is that of the new, empty block, so the entry below lands in its
        // slot 0.
        last = ReadBlockHead(m_block.data());
    }
    last.last = index;
    WriteBlockHead(last, m_block.data());
    PutEntry(index, entry);
    header.count = index + 1;
    // This also covers a new index block, because Allocate placed the record behind it.
    header.endOffset = entry.offset + entry.allocated;
    SetHeader(header);
    return index;
}

void CRecordFile::Evict() {
    while (m_cachedBytes > kCacheLimit && !m_released.empty()) {
        const int index = m_released.front();
        m_released.pop_front();
        const auto it = m_cache.find(index);
        // The queue can hold stale indexes: a record may have been deleted or read again since its
        // release. One in use is skipped here and queued again when its count returns to 0, so the
        // cache can exceed the limit while records are held.
        if (it == m_cache.end() || it->second.uses != 0) continue;
        m_cachedBytes -= it->second.length;
        m_cache.erase(it);
    }
}

int CRecordFile::ReadRecord(int index, const uint8_t** data, int32_t* tag, int* length) {
    if (!IsOpen()) return kErrorNotOpen;
    if (index < 0 || index >= Header().count) return kError;
    auto it = m_cache.find(index);
    if (it == m_cache.end()) {
        Entry entry;
        if (int rc = EntryOf(index, entry); rc != kOK) return rc;
        if (entry.length == 0) return kErrorNoRecord;
        if (!RecordEntryIsSound(entry, Header().firstBlock, m_fileSize)) return kErrorDamaged;
        Evict();
        Cached record;
        // The record's head is kept in front of the data, so a write back is a single write and
        // the caller's pointer starts behind it.
        record.buffer.resize(size_t(kRecordHeaderSize) + size_t(entry.length));
        if (!ReadAt(entry.offset, record.buffer.data(), record.buffer.size())) return kError;
        record.length = entry.length;
        record.offset = entry.offset;
        // Stamped in memory only; the new time reaches the file if the record is written back.
        if (IsWritable()) StampNow(record.buffer.data());
        m_cachedBytes += record.length;
        it = m_cache.emplace(index, std::move(record)).first;
    }
    Cached& record = it->second;
    // Each successful read adds a use, also when the record was already cached. Two reads of index
    // 3 need two releases before it can be evicted.
    ++record.uses;
    if (data) *data = record.buffer.data() + kRecordHeaderSize;
    if (tag) *tag = int32_t(win::Load32(record.buffer.data(), win::ByteOrder::Little));
    if (length) *length = record.length;
    return kOK;
}

int CRecordFile::ReleaseRecord(int index, bool writeBack) {
    const auto it = m_cache.find(index);
    if (it == m_cache.end()) return kErrorNoRecord;
    // Releasing a record whose count is already 0 neither lowers the count nor queues it a second
    // time.
    if (it->second.uses > 0 && --it->second.uses == 0) m_released.push_back(index);
    int rc = kOK;
    // Must come before Evict, which may drop this very record once nobody uses it.
    if (writeBack) rc = WriteBackRecord(index);
    Evict();
    return rc;
}

int CRecordFile::WriteCached(const Cached& record) {
    return WriteAt(record.offset, record.buffer.data(), record.buffer.size()) ? kOK : kError;
}

int CRecordFile::WriteBackRecord(int index) {
    if (!IsOpen()) return kErrorNotOpen;
    if (!IsWritable()) return kErrorReadOnly;
    const auto it = m_cache.find(index);
    if (it == m_cache.end()) return kErrorNoRecord;
    // The bytes are written but not synced; the next SyncData, from Flush, Close or a block
    // switch, takes care of that.
    return WriteCached(it->second);
}

int CRecordFile::DeleteRecord(int index) {
    if (!IsOpen()) return kErrorNotOpen;
    if (!IsWritable()) return kErrorReadOnly;
    Entry entry;
    if (EntryOf(index, entry) != kOK || entry.length == 0) return kErrorNoRecord;
    recordfile::Header header = Header();
    if (index == header.count - 1) {
        // The last index goes (its room stays unused); its entry is cleared as an unused one.
        BlockHead head = ReadBlockHead(m_block.data());
        // ValidateIndexBlock demands zeros in slots past last, so the entry cannot keep its old
        // place and room.
        PutEntry(index, Entry{0, 0, 0, 0, 0});
        head.last = index - 1;
        WriteBlockHead(head, m_block.data());
        header.count = index;
    } else {
        // Length 0 marks the entry free while offset and allocated stay for reuse. It goes to the
        // front of the list: deleting 2 with the list 4-7 gives 2-4-7, and Allocate tries 2 first.
        entry.length = 0;
        entry.previousFree = -1;
        entry.nextFree = header.firstFree;
        PutEntry(index, entry);
        if (header.firstFree >= 0) {
            Entry first;
            if (EntryOf(header.firstFree, first) != kOK) return kErrorDamaged;
            first.previousFree = index;
            PutEntry(header.firstFree, first);
        }
        // The list was empty, so the new entry is its last one as well as its first.
        if (header.lastFree == -1) header.lastFree = index;
        header.firstFree = index;
    }
    SetHeader(header);
    if (const auto it = m_cache.find(index); it != m_cache.end()) {
        m_cachedBytes -= it->second.length;
        // A holder's pointer stays valid, as a read promises, until the file closes.
        if (it->second.uses > 0) m_orphans.push_back(std::move(it->second.buffer));
        m_cache.erase(it);
    }
    return kOK;
}

int CRecordFile::CopyRecord(int index) {
    const uint8_t* data = nullptr;
    int32_t tag = 0;
    int length = 0;
    if (int rc = ReadRecord(index, &data, &tag, &length); rc != kOK) return rc;
    // The source is still held at this point, so its data pointer stays good during the write. The
    // result is the new index or the error code of WriteRecord.
    const int copy = WriteRecord(data, tag, length);
    ReleaseRecord(index, false);
    return copy;
}

// A free entry is not an error here: it reports its room with length 0. RecordExists tells the two
// apart.
int CRecordFile::GetRecordInfo(int index, int* allocated, int* length) {
    if (!IsOpen()) return kErrorNotOpen;
    Entry entry;
    if (EntryOf(index, entry) != kOK) return kErrorNoRecord;
    if (allocated) *allocated = entry.allocated;
    if (length) *length = entry.length;
    return kOK;
}

bool CRecordFile::RecordExists(int index) {
    Entry entry;
    return IsOpen() && EntryOf(index, entry) == kOK && entry.length != 0;
}

// Asks the system for the length on the disc instead of using m_fileSize; a failed query also
// gives kErrorNotOpen.
int64_t CRecordFile::GetFileSize() const {
    struct stat st {};
    if (!IsOpen() || ::fstat(m_fd, &st) != 0) return kErrorNotOpen;
    return st.st_size;
}

int CRecordFile::GetFillPercent() {
    if (!IsOpen()) return kErrorNotOpen;
    int64_t data = 0, allocated = 0;
    const int count = Header().count;
    for (int i = 0; i < count; ++i) {
        Entry entry;
        if (EntryOf(i, entry) != kOK) return kErrorDamaged;
        // Free entries add room but no data, and a record's head counts as room only. Lengths 300
        // and 0 in rooms of 400 and 200 give 300 * 100 / 600 = 50.
        data += entry.length;
        allocated += entry.allocated;
    }
    // Checked parts never overlap, so the sums fit the file's 32-bit size.
    return MulDiv(int(data), 100, int(allocated));
}
