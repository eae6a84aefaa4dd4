#include "Catalog/util/MappedRecordFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Win/ByteCursor.h"
#include "Win/WinTime.h"

namespace {

// Header fields.
constexpr size_t kCountField = 8;
constexpr size_t kFirstBlockField = 12;
constexpr size_t kFirstFreeField = 16;
constexpr size_t kLastFreeField = 20;
constexpr size_t kEndUsedField = 24;
constexpr size_t kUserAreaField = 28;
constexpr size_t kHeaderSizeField = 32;

int32_t Field(const win::ByteCursor& file, size_t offset) {
    win::ByteCursor c = file;
    return c.seek(offset) ? c.i32().value_or(-1) : -1;
}

void Put(uint8_t* view, size_t offset, int32_t value) {
    win::Store32(view + offset, uint32_t(value), win::ByteOrder::Little);
}

// Whole-file lock on the open file description, so that a second open in the same
// process conflicts as well as one in another process.
bool LockFile(int fd, bool exclusive) {
    struct flock fl {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    int rc;
    while ((rc = ::fcntl(fd, F_OFD_SETLK, &fl)) != 0 && errno == EINTR) {
    }
    return rc == 0;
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

    const int32_t firstBlock = kHeaderSize + userAreaSize;
    std::memcpy(m_view, m_signature, 8);
    Put(m_view, kCountField, 0);
    Put(m_view, kFirstBlockField, firstBlock);
    Put(m_view, kFirstFreeField, -1);
    Put(m_view, kLastFreeField, -1);
    Put(m_view, kEndUsedField, int32_t(size));
    Put(m_view, kUserAreaField, userAreaSize);
    Put(m_view, kHeaderSizeField, kHeaderSize);
    uint8_t* block = m_view + firstBlock;
    Put(block, 0, m_capacity);
    Put(block, 4, 0);
    Put(block, 8, -1);
    Put(block, 12, 0);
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
    if (((options & kCheckSignature) && std::memcmp(m_view, m_signature, 8) != 0) || !HeaderIsSound()) {
        Close();
        return kErrorOpen;
    }
    return kOK;
}

bool CMappedRecordFile::HeaderIsSound() const {
    const win::ByteCursor file(m_view, m_size);
    const int64_t size = int64_t(m_size);
    const int32_t count = Field(file, kCountField), firstBlock = Field(file, kFirstBlockField);
    const int32_t firstFree = Field(file, kFirstFreeField), lastFree = Field(file, kLastFreeField);
    const int32_t endUsed = Field(file, kEndUsedField), userArea = Field(file, kUserAreaField);
    auto freeIndex = [count](int32_t i) { return i == -1 || (i >= 0 && i < count); };
    return Field(file, kHeaderSizeField) == kHeaderSize && count >= 0 && userArea >= 0 &&
           int64_t(firstBlock) == int64_t(kHeaderSize) + userArea && firstBlock + int64_t(kBlockHeaderSize) <= size &&
           endUsed >= firstBlock + int64_t(kBlockHeaderSize) && endUsed <= size && freeIndex(firstFree) &&
           freeIndex(lastFree);
}

int64_t CMappedRecordFile::FindEntry(int index) const {
    const win::ByteCursor file(m_view, m_size);
    if (index < 0 || index >= Field(file, kCountField)) return kErrorNoRecord;
    // Blocks cover consecutive index ranges in chain order; one that does not continue
    // where the last ended is damage, which also ends a chain that loops.
    int64_t blockOffset = Field(file, kFirstBlockField);
    int64_t expectedFirst = 0;
    for (;;) {
        win::ByteCursor block = file;
        if (!block.seek(uint64_t(blockOffset))) return kErrorOpen;
        const auto capacity = block.i32(), first = block.i32(), last = block.i32(), next = block.i32();
        if (!block.ok() || *capacity < 1 || *first != expectedFirst || *last < *first - 1 ||
            int64_t(*last) >= int64_t(*first) + *capacity || !block.has(size_t(*capacity) * kEntrySize))
            return kErrorOpen;
        if (*last >= index) return blockOffset + kBlockHeaderSize + int64_t(index - *first) * kEntrySize;
        if (*next == 0 || *last < *first) return kErrorNoRecord;
        blockOffset = *next;
        expectedFirst = int64_t(*last) + 1;
    }
}

int CMappedRecordFile::Read(int index, const uint8_t** data, int* kind, int* length) {
    if (!IsOpen()) return kErrorNotOpen;
    const int64_t entryOffset = FindEntry(index);
    if (entryOffset < 0) return int(entryOffset);

    win::ByteCursor entry(m_view, m_size);
    entry.seek(uint64_t(entryOffset));
    const auto offset = entry.i32(), reserved = entry.i32(), dataLength = entry.i32();
    if (!entry.ok()) return kErrorOpen;
    if (*dataLength == 0) return kErrorNoRecord;  // a free slot
    const int64_t firstBlock = Field(win::ByteCursor(m_view, m_size), kFirstBlockField);
    if (*offset < firstBlock || *dataLength < 0 || int64_t(*dataLength) + kRecordHeaderSize > *reserved ||
        int64_t(*offset) + kRecordHeaderSize + *dataLength > int64_t(m_size))
        return kErrorOpen;

    uint8_t* record = m_view + *offset;
    if (!(m_options & kReadOnly)) {
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        Put(record, 4, int32_t(now.dwLowDateTime));
        Put(record, 8, int32_t(now.dwHighDateTime));
    }
    if (data) *data = record + kRecordHeaderSize;
    if (kind) *kind = int32_t(win::Load32(record, win::ByteOrder::Little));
    if (length) *length = *dataLength;
    return kOK;
}
