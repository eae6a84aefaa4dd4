/*
 * Keeps a record file mapped into memory and hands out pointers straight into the mapping. Create
 * lays out a header, a user area and one empty index block; Open maps an existing file and accepts
 * it only after its header passes the checks. Read goes from index to block, from block to entry
 * and from entry to record. The offsets involved come from the file, so they are checked against
 * the mapped size before use.
 */
#include "Catalog/util/MappedRecordFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Catalog/util/RecordFileLayout.h"
#include "Win/ByteCursor.h"
#include "Win/WinTime.h"

namespace {

using namespace recordfile;

void Put(uint8_t* view, size_t offset, int32_t value) {
    win::Store32(view + offset, uint32_t(value), win::ByteOrder::Little);
}

}  // namespace

CMappedRecordFile::CMappedRecordFile() {
    std::memcpy(m_signature, kDefaultSignature, sizeof m_signature);
}

CMappedRecordFile::~CMappedRecordFile() {
    Close();
}

void CMappedRecordFile::SetSignature(const uint8_t signature[8]) {
    std::memcpy(m_signature, signature, sizeof m_signature);
    // A read-only view has no write permission, so storing into it would fault. With
    // kCheckSignature the file keeps its own bytes and the new ones serve a later Open.
    if (IsOpen() && !(m_options & (kReadOnly | kCheckSignature))) std::memcpy(m_view, m_signature, 8);
}

int CMappedRecordFile::Close() {
    if (m_view) ::munmap(m_view, m_size);
    if (m_fd >= 0) ::close(m_fd);
    m_view = nullptr;
    m_size = 0;
    m_fd = -1;
    m_options = 0;
    return kOK;
}

// Takes over fd: on failure it is closed here, on success it is kept for Close, so callers must
// not close it after this call.
int CMappedRecordFile::Map(int fd, size_t size, bool writable) {
    void* view = ::mmap(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        ::close(fd);
        return -1;
    }
    m_fd = fd;
    m_view = static_cast<uint8_t*>(view);
    m_size = size;
    return 0;
}

int CMappedRecordFile::Create(const char* path, int userAreaSize) {
    Close();
    // Summed in 64 bits, so a large capacity or user area cannot wrap before the comparison with
    // INT32_MAX.
    const int64_t size = int64_t(kHeaderSize) + kBlockHeaderSize + int64_t(m_capacity) * kEntrySize + userAreaSize;
    if (!path || userAreaSize < 0 || size > INT32_MAX) return kErrorCreate;
    m_path = path;
    const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return kErrorCreate;
    // Emptied only once it is ours; the length is set before mapping, because touching a
    // page past the end of a file raises SIGBUS.
    if (!LockFile(fd, true) || ::ftruncate(fd, 0) != 0 || ::ftruncate(fd, off_t(size)) != 0) {
        ::close(fd);
        return kErrorCreate;
    }
    if (Map(fd, size_t(size), true) != 0) return kErrorCreate;

    Header header;
    header.firstBlock = kHeaderSize + userAreaSize;
    header.endOffset = int32_t(size);
    header.userDataLength = userAreaSize;
    WriteHeader(header, m_view);
    std::memcpy(m_view, m_signature, 8);
    // First 0 and last -1 mean no entries are used, and next 0 ends the chain. The grown file
    // reads as zeros, so the entry slots need no writing.
    WriteBlockHead({m_capacity, 0, -1, 0}, m_view + header.firstBlock);
    return kOK;
}

int CMappedRecordFile::Open(const char* path, int options) {
    Close();
    if (!path) return kErrorOpen;
    m_path = path;
    const bool readOnly = options & kReadOnly;
    const int fd = ::open(path, (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return kErrorOpen;
    struct stat st {};
    // Offsets in the file are 32-bit: a larger file is not one of ours.
    if (!LockFile(fd, !readOnly) || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < kHeaderSize ||
        st.st_size > INT32_MAX) {
        ::close(fd);
        return kErrorOpen;
    }
    if (Map(fd, size_t(st.st_size), !readOnly) != 0) return kErrorOpen;
    m_options = options;
    // The length check above guarantees that a whole header is mapped before these bytes are read.
    if (((options & kCheckSignature) && std::memcmp(m_view, m_signature, 8) != 0) || !HeaderIsSound()) {
        Close();
        return kErrorOpen;
    }
    return kOK;
}

bool CMappedRecordFile::HeaderIsSound() const {
    return recordfile::HeaderIsSound(ReadHeader(m_view), int64_t(m_size));
}

// Returns the entry's offset in the file, or a negative error code that Read passes on as it is.
int64_t CMappedRecordFile::FindEntry(int index) const {
    const Header header = ReadHeader(m_view);
    if (index < 0 || index >= header.count) return kErrorNoRecord;
    const auto read = [this](int64_t offset, uint8_t head[kBlockHeaderSize]) {
        if (offset < 0 || offset + kBlockHeaderSize > int64_t(m_size)) return false;
        std::memcpy(head, m_view + offset, kBlockHeaderSize);
        return true;
    };
    BlockHead block;
    const int64_t offset = FindBlock(header, int64_t(m_size), index, read, block);
    if (offset == kNoBlock) return kErrorNoRecord;
    if (offset < 0) return kErrorOpen;
    // Entries lie in index order behind the block head: index 12 in a block whose first is 10 is
    // slot 2.
    return offset + kBlockHeaderSize + int64_t(index - block.first) * kEntrySize;
}

int CMappedRecordFile::Read(int index, const uint8_t** data, int* kind, int* length) {
    if (!IsOpen()) return kErrorNotOpen;
    const int64_t entryOffset = FindEntry(index);
    if (entryOffset < 0) return int(entryOffset);

    const Entry entry = ReadEntry(m_view + entryOffset);
    if (entry.length == 0) return kErrorNoRecord;  // a free slot
    if (!RecordEntryIsSound(entry, ReadHeader(m_view).firstBlock, int64_t(m_size))) return kErrorOpen;

    uint8_t* record = m_view + entry.offset;
    // The view is shared, so the time stored here changes the file itself. A read-only mapping
    // must skip it.
    if (!(m_options & kReadOnly)) {
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        Put(record, 4, int32_t(now.dwLowDateTime));
        Put(record, 8, int32_t(now.dwHighDateTime));
    }
    // No copy is made: the pointer is good only until Close, which Open and Create also call.
    if (data) *data = record + kRecordHeaderSize;
    if (kind) *kind = int32_t(win::Load32(record, win::ByteOrder::Little));
    if (length) *length = entry.length;
    return kOK;
}
