// Many variable-length records in one file, addressed by index (0, 1, 2 ...), beside one
// user data block of a length the creator chooses. The image block database of the catalog
// converters keeps its data in one. Records are found through a chain of index blocks, the
// space of deleted records is reused for later records that fit, and records that callers
// read are held in a cache bounded in bytes. The layout is RecordFileLayout.h, which
// CMappedRecordFile reads as well.
//
// The file is outside data: every field is checked before use (RecordFileLayout.h), and a
// damaged file answers kErrorDamaged without reading outside the file, looping or allocating
// more than the file holds. Writes keep the file readable whatever moment a crash strikes:
// a record's bytes reach the disc (fdatasync) before any index entry that points at them,
// and the header, with the counts, is written after the index blocks. A writer holds the
// file exclusively, as the mapped reader's read-write open does; readers share it.
//
// Not thread-safe: the caller serialises every call.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Catalog/util/RecordFileLayout.h"

class CRecordFile {
public:
    // Open mode bits.
    static constexpr int kModeReadOnly = 0x1;
    static constexpr int kModeVerifySignature = 0x2;

    // Results.
    static constexpr int kOK = 0;
    static constexpr int kError = -1;          // read or write failure, index out of range
    static constexpr int kErrorNotOpen = -2;
    static constexpr int kErrorOpen = -3;      // cannot be created or opened
    static constexpr int kErrorSignature = -4;
    static constexpr int kErrorNoRecord = -5;
    static constexpr int kErrorReadOnly = -6;
    static constexpr int kErrorDamaged = -7;   // a field of the file fails its check
    static constexpr int kErrorFull = -8;      // the file would grow past 2^31 - 1 bytes

    static constexpr uint32_t kDefaultSignature[2] = {0x5B1E7F03u, 0x037F1E5Bu};
    static constexpr int64_t kCacheLimit = 1048576;

    CRecordFile();
    ~CRecordFile();
    CRecordFile(const CRecordFile&) = delete;
    CRecordFile& operator=(const CRecordFile&) = delete;

    // Kept for the next Create or Open; an open file that was not opened with signature
    // verification takes it into its header too.
    void SetSignature(uint32_t word0, uint32_t word1);
    int GetSignature(uint32_t& word0, uint32_t& word1) const;
    // Capacity of the index blocks of new files and new blocks (at least 1).
    void SetBlockCapacity(int capacity);
    void SetReserveSize(int size) { m_reserveSize = size; }
    int GetReserveSize() const { return m_reserveSize; }

    // A new, empty file (an existing one is emptied once it is held): user data of `length`
    // zero bytes, one empty index block. 0 or -3.
    int Create(const char* path, int userDataLength);
    // 0; -3 cannot open (or held by another); -4 signature; -7 damaged; -1 read failure.
    int Open(const char* path, int mode);
    // Opens the same file read-write again. -2 nothing open, -6 read-only.
    int Reopen();
    // Writes what is pending (when writable) and closes. -1 when a write failed: then the
    // parts not yet written stay loaded and the file open.
    int Close();
    // Writes back the records in use, the index block and the header, and syncs. 0 or -1.
    int Flush();

    // The user data in the header buffer (null for length 0), which the caller may change;
    // it is written with the header.
    int GetUserData(uint8_t** data, int* length);
    int GetRecordCount() const;

    // The new record's index, or -2, -6, -7, -8, -1.
    int WriteRecord(const void* data, int32_t tag, int length);
    // The record's data, valid until it is released and evicted (a record deleted while held
    // keeps its bytes until the file closes). -1 index outside the records, -5 no record
    // there, -7 damaged entry.
    int ReadRecord(int index, const uint8_t** data, int32_t* tag, int* length);
    int ReleaseRecord(int index, bool writeBack);
    int WriteBackRecord(int index);
    int DeleteRecord(int index);
    int CopyRecord(int index);
    int GetRecordInfo(int index, int* allocated, int* length);
    bool RecordExists(int index);

    int64_t GetFileSize() const;
    // Data bytes × 100 / allocated bytes, rounded; -1 without records (MulDiv by 0).
    int GetFillPercent();
    // The block (`size` bytes, head and entries) continues at `expectedFirst`, its used
    // entries are sound records or free slots, unused entries are zero, and a block that
    // links further is full.
    bool ValidateIndexBlock(const uint8_t* block, size_t size, int expectedFirst) const;

    bool IsOpen() const { return m_fd >= 0; }
    bool IsWritable() const { return IsOpen() && !(m_mode & kModeReadOnly); }
    // Bytes of records held in memory (the cache's byte count).
    int64_t GetCachedBytes() const { return m_cachedBytes; }
    bool IsCached(int index) const { return m_cache.count(index) != 0; }

private:
    struct Cached {
        std::vector<uint8_t> buffer;  // head and data
        int length = 0;
        int32_t offset = 0;
        uint32_t uses = 0;
    };

    recordfile::Header Header() const { return recordfile::ReadHeader(m_header.data()); }
    void SetHeader(const recordfile::Header& header);
    bool ReadAt(int64_t offset, void* bytes, size_t size) const;
    bool WriteAt(int64_t offset, const void* bytes, size_t size);
    // Makes the block that covers `index` (or the last block, for -1) current.
    int LoadBlock(int index);
    int WriteBlockIfDirty();
    int WriteHeaderIfDirty();
    // Records first: data written since the last sync reaches the disc before an index.
    int SyncData();
    int WriteStructures();
    recordfile::Entry GetEntry(int index) const;  // of the current block
    void PutEntry(int index, const recordfile::Entry& entry);
    // Loads and gives the entry of an index in 0 .. count - 1.
    int EntryOf(int index, recordfile::Entry& entry);
    int SetEntry(int index, const recordfile::Entry& entry);
    int CheckFile();
    int RebuildFreeList();
    int Allocate(int length, int& index, recordfile::Entry& entry);
    int WriteCached(const Cached& record);
    void Evict();
    void DropCache();
    void CloseHandle();

    std::string m_path;
    int m_fd = -1;
    int m_mode = 0;
    uint32_t m_signature[2];
    std::vector<uint8_t> m_header;  // the header, then the user data
    bool m_headerDirty = false;
    std::vector<uint8_t> m_block;   // the current index block
    int64_t m_blockOffset = 0;
    bool m_blockDirty = false;
    // The chain's blocks in order (first index, offset), as the walk at open found them; a
    // block is found without walking the chain again.
    std::vector<std::pair<int32_t, int64_t>> m_chain;
    bool m_unsynced = false;        // bytes written since the last sync
    int m_capacity = recordfile::kDefaultCapacity;
    int m_reserveSize = 1024;
    int64_t m_fileSize = 0;

    std::unordered_map<int, Cached> m_cache;
    std::deque<int> m_released;
    std::vector<std::vector<uint8_t>> m_orphans;  // deleted while held
    int64_t m_cachedBytes = 0;
};
