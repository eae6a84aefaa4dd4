/*
 * Keeps numbered blobs in a block file made of a header, a user area, a chain of entry tables and
 * one block per blob. Open checks the header and the tables of an existing file and leaves the
 * blob contents on disk until ReadBlob asks for them. Create starts a store that lives in memory,
 * takes blobs through WriteBlob and puts the complete file on disk in Flush. m_writing separates
 * the two modes: reading works through m_fd and m_entries, writing through m_blobs alone. Close
 * ends either mode and comes first in both Open and Create.
 */
#include "Converters/BlockFileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string_view>

#include "Win/AtomicFile.h"
#include "Win/ByteCursor.h"

namespace {

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) { win::Store32(out.data() + at, value, win::ByteOrder::Little); }
void Put64(std::vector<uint8_t>& out, size_t at, uint64_t value) {
    Put32(out, at, uint32_t(value));
    Put32(out, at + 4, uint32_t(value >> 32));
}

}  // namespace

// True means that all `count` bytes arrived: pread may deliver fewer than asked, so the loop goes
// on from where it stopped, and the end of the file counts as a failure.
bool CBlockFileStore::ReadAt(uint64_t offset, void* out, size_t count) const {
    auto* bytes = static_cast<uint8_t*>(out);
    while (count > 0) {
        const ssize_t n = ::pread(m_fd, bytes, count, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        offset += uint64_t(n);
        count -= size_t(n);
    }
    return true;
}

// On any result but kOK the store is closed again, so entries read before a damaged table do not
// remain.
int CBlockFileStore::Open(const std::string& path, bool checkSignature) {
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kNotFound;
    m_fd = fd;
    struct stat st {};
    // A directory can be opened read-only too; it is refused here and reported like a missing
    // file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return kNotFound;
    }
    const uint64_t fileSize = uint64_t(st.st_size);
    uint8_t header[kHeaderSize];
    if (fileSize < kHeaderSize || !ReadAt(0, header, kHeaderSize)) {
        Close();
        return kBadLayout;
    }
    // The order of these reads is the layout that Flush writes: eight 32-bit numbers, then at byte
    // 32 the 64-bit offset of the first table.
    win::ByteCursor cursor(header, kHeaderSize);
    const uint32_t first = *cursor.u32(), second = *cursor.u32();
    const uint32_t version = *cursor.u32(), headerSize = *cursor.u32();
    const uint32_t entries = *cursor.u32();
    cursor.u32();  // the second setting
    const uint32_t userLength = *cursor.u32(), tableCount = *cursor.u32();
    const uint64_t firstTable = *cursor.u64();
    int result = kOK;
    // The signature is judged before the layout, so a foreign file answers kBadSignature even when
    // its other fields are wrong too. With checkSignature false only the layout counts.
    if (checkSignature && (first != m_signature[0] || second != m_signature[1])) result = kBadSignature;
    else if (version != kFormatVersion || headerSize != kHeaderSize || entries == 0 || entries > kMaxEntriesPerTable ||
             userLength > kMaxUserArea || uint64_t(kHeaderSize) + userLength > fileSize || tableCount > kMaxTables)
        result = kBadLayout;
    if (result == kOK) {
        m_entriesPerTable = entries;
        m_userArea.resize(userLength);
        if (userLength && !ReadAt(kHeaderSize, m_userArea.data(), userLength)) result = kBadLayout;
    }
    if (result == kOK) result = ReadTables(fileSize, firstTable, tableCount);
    if (result != kOK) Close();
    else m_path = path;
    return result;
}

// Follows the chain of tables and appends their entries in order, so a blob's number is its
// position over all tables: with 200 entries per table, entry 5 of the second table is blob 205.
int CBlockFileStore::ReadTables(uint64_t fileSize, uint64_t firstTable, uint32_t tableCount) {
    const uint64_t tableBytes = uint64_t(kTableHeaderSize) + uint64_t(m_entriesPerTable) * kTableEntrySize;
    std::vector<uint8_t> table(size_t(tableBytes), 0);
    std::set<uint64_t> seen;  // a chain that comes back to a table is damaged, not endless
    uint64_t at = firstTable;
    for (uint32_t t = 0; t < tableCount; ++t) {
        // The test of `at` against fileSize stands before the subtraction, which would wrap around
        // for an offset beyond the end.
        if (at < kHeaderSize || at > fileSize || tableBytes > fileSize - at || !seen.insert(at).second ||
            !ReadAt(at, table.data(), table.size()))
            return kBadLayout;
        win::ByteCursor cursor(table.data(), table.size());
        // Each read moves the cursor on, so the magic has to be compared before the entry count.
        if (*cursor.u32() != kTableMagic || *cursor.u32() != m_entriesPerTable) return kBadLayout;
        const uint64_t next = *cursor.u64();
        for (uint32_t e = 0; e < m_entriesPerTable; ++e) {
            Entry entry;
            entry.offset = *cursor.u64();
            entry.length = *cursor.u32();
            // The last four bytes of an entry carry nothing; Flush leaves them zero.
            cursor.u32();
            // Offset 0 marks an unused number. It is still appended, as leaving it out would shift
            // the numbers of the blobs after it.
            if (entry.offset != 0 && (entry.offset < kHeaderSize || entry.offset > fileSize ||
                                      uint64_t(kBlockHeaderSize) + entry.length > fileSize - entry.offset))
                return kBadLayout;
            m_entries.push_back(entry);
        }
        at = next;
    }
    // The chain must end exactly with the last announced table; a link that goes on after
    // tableCount tables is damage.
    return at == 0 ? int(kOK) : int(kBadLayout);
}

// Nothing reaches the disk here. m_changed starts as true, so that even a store without blobs is
// written by the first Flush.
int CBlockFileStore::Create(const std::string& path, uint32_t userAreaLength) {
    Close();
    if (userAreaLength > kMaxUserArea || m_entriesPerTable == 0 || m_entriesPerTable > kMaxEntriesPerTable)
        return kBadLayout;
    m_path = path;
    m_writing = true;
    m_changed = true;
    m_userArea.assign(userAreaLength, 0);
    return kOK;
}

const uint8_t* CBlockFileStore::GetUserArea(uint32_t* length) const {
    if (length) *length = IsOpen() ? uint32_t(m_userArea.size()) : 0;
    return IsOpen() && !m_userArea.empty() ? m_userArea.data() : nullptr;
}

uint8_t* CBlockFileStore::GetUserAreaForWrite(uint32_t* length) {
    if (!m_writing) {
        if (length) *length = 0;
        return nullptr;
    }
    if (length) *length = uint32_t(m_userArea.size());
    return m_userArea.data();
}

// A successful call adds a hold that ReleaseBlob has to give back. In a store opened for reading,
// the contents stay in memory until the last hold is gone or the store closes.
int CBlockFileStore::ReadBlob(uint32_t number, const uint8_t** contents, uint32_t* length, uint32_t* type) {
    if (!IsOpen()) return kNotFound;
    auto cached = m_blobs.find(number);
    if (cached == m_blobs.end()) {
        // While writing, every blob is in m_blobs, so one that is not found there does not exist.
        if (m_writing || number >= m_entries.size() || m_entries[number].offset == 0) return kNoBlob;
        const Entry& entry = m_entries[number];
        uint8_t head[kBlockHeaderSize];
        if (!ReadAt(entry.offset, head, sizeof head)) return kBadLayout;
        win::ByteCursor cursor(head, sizeof head);
        Blob blob;
        const uint32_t magic = *cursor.u32(), stored = *cursor.u32();
        blob.type = *cursor.u32();
        const uint32_t blobLength = *cursor.u32();
        cursor.u32();
        const uint64_t time = *cursor.u64();
        // The block repeats its number and length; a disagreement with the table means that the
        // entry points to the wrong place.
        if (magic != kBlockMagic || stored != number || blobLength != entry.length) return kBadLayout;
        blob.time.dwLowDateTime = uint32_t(time);
        blob.time.dwHighDateTime = uint32_t(time >> 32);
        blob.bytes.reset(new uint8_t[std::max<uint32_t>(blobLength, 1)]);
        blob.size = blobLength;
        if (blobLength && !ReadAt(entry.offset + kBlockHeaderSize, blob.bytes.get(), blobLength)) return kBadLayout;
        // The blob enters the cache only after its bytes were read in full, so a failed read
        // leaves nothing half filled behind.
        cached = m_blobs.emplace(number, std::move(blob)).first;
    }
    Blob& blob = cached->second;
    ++blob.holds;
    if (contents) *contents = blob.bytes.get();
    if (length) *length = blob.size;
    if (type) *type = blob.type;
    return kOK;
}

void CBlockFileStore::ReleaseBlob(uint32_t number) {
    auto it = m_blobs.find(number);
    if (it == m_blobs.end() || it->second.holds == 0) return;
    // A store that writes keeps its blobs until the flush.
    if (--it->second.holds == 0 && !m_writing) m_blobs.erase(it);
}

// The blob gets the lowest free number. The map is sorted, so the first gap ends the search: with
// 0, 1 and 3 taken, the new blob is 2.
int CBlockFileStore::WriteBlob(uint32_t type, const void* contents, uint32_t length, uint32_t* number, FILETIME time) {
    if (!m_writing) return kNotWritable;
    uint32_t free = 0;
    for (const auto& [taken, blob] : m_blobs) {
        if (taken != free) break;
        ++free;
    }
    Blob blob;
    blob.type = type;
    blob.time = time;
    // Null contents make an empty blob, whatever length was passed.
    blob.size = contents ? length : 0;
    blob.bytes.reset(new uint8_t[std::max<uint32_t>(blob.size, 1)]);
    if (blob.size) std::memcpy(blob.bytes.get(), contents, blob.size);
    m_blobs.emplace(free, std::move(blob));
    m_changed = true;
    if (number) *number = free;
    return kOK;
}

int CBlockFileStore::FreeBlob(uint32_t number) {
    if (!m_writing) return kNotWritable;
    if (m_blobs.erase(number) == 0) return kNoBlob;
    m_changed = true;
    return kOK;
}

int CBlockFileStore::Flush() {
    if (!m_writing) return IsOpen() ? int(kOK) : int(kNotWritable);
    if (!m_changed) return kOK;
    // The tables must reach the highest number, not just the count of blobs. If that is 200 with
    // 200 entries per table, there are 201 slots and (201 + 199) / 200 = 2 tables.
    const uint64_t blobSlots = m_blobs.empty() ? 0 : uint64_t(m_blobs.rbegin()->first) + 1;
    const uint64_t tableCount = std::max<uint64_t>(1, (blobSlots + m_entriesPerTable - 1) / m_entriesPerTable);
    if (tableCount > kMaxTables) return kWriteFailed;
    const uint64_t tableBytes = uint64_t(kTableHeaderSize) + uint64_t(m_entriesPerTable) * kTableEntrySize;
    const uint64_t tablesAt = uint64_t(kHeaderSize) + m_userArea.size();
    uint64_t size = tablesAt + tableCount * tableBytes;
    for (const auto& [number, blob] : m_blobs) size += kBlockHeaderSize + blob.size;
    // The buffer starts as zeros, so entries of unused numbers keep offset 0, which ReadTables
    // takes as empty.
    std::vector<uint8_t> out(size_t(size), 0);

    Put32(out, 0, m_signature[0]);
    Put32(out, 4, m_signature[1]);
    Put32(out, 8, kFormatVersion);
    Put32(out, 12, kHeaderSize);
    Put32(out, 16, m_entriesPerTable);
    Put32(out, 20, m_secondSetting);
    Put32(out, 24, uint32_t(m_userArea.size()));
    Put32(out, 28, uint32_t(tableCount));
    Put64(out, 32, tablesAt);
    std::copy(m_userArea.begin(), m_userArea.end(), out.begin() + kHeaderSize);
    for (uint64_t t = 0; t < tableCount; ++t) {
        const size_t at = size_t(tablesAt + t * tableBytes);
        Put32(out, at, kTableMagic);
        Put32(out, at + 4, m_entriesPerTable);
        Put64(out, at + 8, t + 1 < tableCount ? tablesAt + (t + 1) * tableBytes : 0);
    }
    uint64_t blockAt = tablesAt + tableCount * tableBytes;
    for (const auto& [number, blob] : m_blobs) {
        // Blob 205 with 200 entries per table lands in table 205 / 200 = 1 at entry 205 % 200 = 5.
        const size_t entry = size_t(tablesAt + (number / m_entriesPerTable) * tableBytes + kTableHeaderSize +
                                    uint64_t(number % m_entriesPerTable) * kTableEntrySize);
        Put64(out, entry, blockAt);
        Put32(out, entry + 8, blob.size);
        const size_t at = size_t(blockAt);
        Put32(out, at, kBlockMagic);
        Put32(out, at + 4, number);
        Put32(out, at + 8, blob.type);
        Put32(out, at + 12, blob.size);
        // The four bytes at 16 stay zero and ReadBlob skips them. Low half before high half gives
        // the 64-bit little-endian time it reads.
        Put32(out, at + 20, blob.time.dwLowDateTime);
        Put32(out, at + 24, blob.time.dwHighDateTime);
        std::copy(blob.bytes.get(), blob.bytes.get() + blob.size, out.begin() + at + kBlockHeaderSize);
        blockAt += kBlockHeaderSize + blob.size;
    }
    std::error_code error;
    if (!WriteFileAtomically(m_path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()), error))
        return kWriteFailed;
    // Reached only after a successful write; after a failure the flag stays set and another Flush
    // tries again.
    m_changed = false;
    return kOK;
}

void CBlockFileStore::Close() {
    // The flush needs the path and the blobs, so it has to come before they are cleared below.
    if (m_writing) Flush();
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_writing = m_changed = false;
    m_path.clear();
    m_userArea.clear();
    m_entries.clear();
    m_blobs.clear();
}
