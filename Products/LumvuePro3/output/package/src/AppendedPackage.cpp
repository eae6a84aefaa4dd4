#include "Package/AppendedPackage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "Win/AtomicFile.h"
#include "Win/ByteCursor.h"
#include "Win/FileFaults.h"
#include "Win/WidePath.h"

namespace {

constexpr uint64_t kFileLimit = uint64_t{1} << 32;  // offsets and sizes are 32-bit
constexpr uint64_t kRowBytes = 12;                  // label length, offset, size
constexpr uint64_t kEndBytes = 12;                  // table offset, signature
// A row is read whole from the copy buffer, so its label must fit there beside its numbers.
constexpr int kMaxLabel = int(CAppendedPackage::kCopyBufferSize - kRowBytes);

void ReleaseEntry(OffsetEntry* entry) { delete entry; }

// Every byte of [offset, offset + size) or false (a failed read or the end of the file).
bool ReadAt(int fd, uint64_t offset, uint8_t* out, size_t size) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, out, size, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        offset += uint64_t(got);
        size -= size_t(got);
    }
    return true;
}

bool WriteAt(int fd, uint64_t offset, const void* data, size_t size) {
    return ::lseek(fd, off_t(offset), SEEK_SET) == off_t(offset) && WriteAllBytes(fd, data, size);
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// A regular file opened for reading (its size in `size`), else -1.
int OpenRegular(const std::filesystem::path& path, int flags, uint64_t& size) {
    if (win::FileFault(win::FileCall::Open)) return -1;
    // Not blocking, so that a FIFO in the path's place is refused rather than waited on.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, flags & O_ACCMODE) != 0) {
        ::close(fd);
        return -1;
    }
    size = uint64_t(st.st_size);
    return fd;
}

// The temporary file for the tail of a middle insertion: in the packed file's folder (the same
// file system, so that moving the tail costs no more than the file's own writes), mode 0600, and
// unlinked at once, so that no path leaves it behind.
int MakeTailFile(const std::filesystem::path& packed) {
    if (win::FileFault(win::FileCall::Open)) return -1;
    const std::filesystem::path folder = packed.parent_path().empty() ? "." : packed.parent_path();
    std::string name = (folder / ".exbXXXXXX").string();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

}  // namespace

// Where an entry's data comes from: a file read from its start, or the caller's bytes.
class CAppendedPackage::Source {
public:
    Source(int fd, uint64_t size) : fd_(fd), size_(size) {}
    Source(const void* bytes, uint64_t size) : bytes_(static_cast<const uint8_t*>(bytes)), size_(size) {}
    uint64_t size() const { return size_; }
    int fd() const { return fd_; }
    const uint8_t* bytes() const { return bytes_; }

private:
    int fd_ = -1;
    const uint8_t* bytes_ = nullptr;
    uint64_t size_;
};

CAppendedPackage::CAppendedPackage()
    : m_entries(Table<OffsetEntry, OffsetEntry*>::kInitialCapacity, ReleaseEntry),
      m_copyBuffer(std::make_unique_for_overwrite<uint8_t[]>(kCopyBufferSize)) {
    m_entries.m_owner = 1;
}

CAppendedPackage::~CAppendedPackage() { Close(); }

void CAppendedPackage::Reset() {
    if (m_file >= 0) ::close(m_file);  // also drops the lock
    m_file = -1;
    m_entries.RemoveAll();
    m_writable = false;
    m_status = kOk;
    m_dataStart = m_tableOffset = 0;
}

BOOL CAppendedPackage::Close() {
    Reset();
    m_path.clear();
    return TRUE;
}

int CAppendedPackage::GetStatus() {
    const int status = m_status;
    if (status == kOpenFailed) m_status = kOk;
    return status;
}

BOOL CAppendedPackage::Open(const wchar_t* path, BOOL writable) {
    Reset();
    m_path = path ? win::PathOfWide(path) : std::filesystem::path();
    uint64_t size = 0;
    const int fd = m_path.empty() ? -1 : OpenRegular(m_path, writable ? O_RDWR : O_RDONLY, size);
    // flock stands in for the share modes: a writer excludes every other packer of the file,
    // readers exclude only writers.
    if (fd < 0 || ::flock(fd, (writable ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        if (fd >= 0) ::close(fd);
        m_status = kOpenFailed;
        return FALSE;
    }
    m_file = fd;
    m_writable = writable != 0;

    uint8_t signature[sizeof kSignature];
    bool read = size >= sizeof signature && ReadAt(m_file, size - sizeof signature, signature, sizeof signature);
    if (read && std::memcmp(signature, kSignature, sizeof signature) == 0) read = ReadTable(size);
    if (!read) {
        // The file stays as it was, and nothing is left open that could write to it.
        Reset();
        m_status = kReadFailed;
        return FALSE;
    }
    if (m_entries.GetCount() == 0) m_dataStart = m_tableOffset = size;
    return TRUE;
}

// The trailer is outside data: the rows must lie between the table offset and the trailer and
// fill that space exactly, and the entries must cover the data from the first offset to the table
// without gaps, as the writer leaves them.
bool CAppendedPackage::ReadTable(uint64_t fileSize) {
    if (fileSize < kEndBytes + 4) return false;
    const uint64_t tableEnd = fileSize - kEndBytes;
    uint8_t end[4];
    if (!ReadAt(m_file, tableEnd, end, sizeof end)) return false;
    const uint64_t tableOffset = win::Load32(end, win::ByteOrder::Little);
    if (tableOffset > tableEnd - 4) return false;

    // The rows pass through the copy buffer a window at a time; a window starts again at the row
    // that does not fit the rest of the one before.
    uint64_t windowAt = 0;
    win::ByteCursor rows;
    const auto fill = [&](uint64_t at) {
        const size_t length = size_t(std::min<uint64_t>(kCopyBufferSize, tableEnd - at));
        windowAt = at;
        rows = win::ByteCursor(m_copyBuffer.get(), length);
        return ReadAt(m_file, at, m_copyBuffer.get(), length);
    };
    if (!fill(tableOffset)) return false;
    const auto count = rows.u32();
    if (!count || *count > (tableEnd - tableOffset - 4) / kRowBytes) return false;

    uint64_t next = 0;
    for (uint64_t i = 0; i < *count; ++i) {
        const uint64_t rowAt = windowAt + rows.position();
        if (!rows.has(kRowBytes) && rowAt != windowAt && !fill(rowAt)) return false;
        const auto labelLength = rows.u32();
        if (!labelLength) return false;
        if (!rows.has(uint64_t(*labelLength) + 8) &&
            (rowAt == windowAt || !fill(rowAt) || !rows.skip(4) || !rows.has(uint64_t(*labelLength) + 8)))
            return false;
        auto entry = std::make_unique<OffsetEntry>();
        entry->labelLength = int(*labelLength);  // the window holds at most 2 MiB
        if (*labelLength > 0) {
            entry->label = std::make_unique_for_overwrite<uint8_t[]>(*labelLength);
            if (!rows.copy(entry->label.get(), *labelLength)) return false;
        }
        const auto offset = rows.u32();
        const auto size = rows.u32();
        if (!offset || !size) return false;
        if (i == 0) next = *offset;
        if (*offset != next || next + *size > tableOffset) return false;
        next += *size;
        entry->offset = *offset;
        entry->size = *size;
        if (i == 0) m_dataStart = *offset;
        m_entries.Add(entry.release());
    }
    if (windowAt + rows.position() != tableEnd || (*count > 0 && next != tableOffset)) return false;
    m_tableOffset = tableOffset;
    return true;
}

BOOL CAppendedPackage::AddFile(int index, const void* label, int labelLength, const wchar_t* sourcePath) {
    if (m_status != kOk) return FALSE;
    if (m_file < 0) {
        m_status = kNoFile;
        return FALSE;
    }
    uint64_t size = 0;
    Descriptor source(sourcePath ? OpenRegular(win::PathOfWide(sourcePath), O_RDONLY, size) : -1);
    // The packed file itself cannot be its own entry: its tail would be overwritten while read.
    struct stat packed {}, given {};
    if (source.get() >= 0 && (::fstat(m_file, &packed) != 0 || ::fstat(source.get(), &given) != 0 ||
                              (packed.st_dev == given.st_dev && packed.st_ino == given.st_ino)))
        source.reset(-1);
    if (source.get() < 0) {
        m_status = kOpenFailed;
        return FALSE;
    }
    Source from(source.get(), size);
    return Add(index, label, labelLength, from);
}

BOOL CAppendedPackage::AddData(int index, const void* label, int labelLength, const void* data, size_t size) {
    if (m_status != kOk) return FALSE;
    if (m_file < 0) {
        m_status = kNoFile;
        return FALSE;
    }
    if (!data && size > 0) {
        m_status = kWriteFailed;
        return FALSE;
    }
    Source from(data, size);
    return Add(index, label, labelLength, from);
}

uint64_t CAppendedPackage::TrailerSize() const {
    uint64_t size = 4 + kEndBytes;
    for (int i = 0; i < m_entries.GetCount(); ++i) size += kRowBytes + uint64_t(m_entries.GetAt(i)->labelLength);
    return size;
}

std::vector<uint8_t> CAppendedPackage::TrailerBytes() const {
    std::vector<uint8_t> bytes(TrailerSize());
    uint8_t* at = bytes.data();
    const auto put = [&at](uint64_t value) {
        win::Store32(at, uint32_t(value), win::ByteOrder::Little);
        at += 4;
    };
    put(uint32_t(m_entries.GetCount()));
    uint64_t end = m_dataStart;
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        const OffsetEntry* entry = m_entries.GetAt(i);
        put(uint32_t(entry->labelLength));
        if (entry->labelLength > 0) at = std::copy_n(entry->label.get(), entry->labelLength, at);
        put(entry->offset);
        put(entry->size);
        end = uint64_t(entry->offset) + entry->size;
    }
    put(end);
    std::copy_n(kSignature, sizeof kSignature, at);
    return bytes;
}

int CAppendedPackage::InsertRow(int index, const void* label, int labelLength, DWORD size) {
    const int count = m_entries.GetCount();
    if (index < 0 || index > count) index = count;
    auto entry = std::make_unique<OffsetEntry>();
    entry->labelLength = labelLength;
    if (labelLength > 0) {
        entry->label = std::make_unique_for_overwrite<uint8_t[]>(size_t(labelLength));
        std::memcpy(entry->label.get(), label, size_t(labelLength));
    }
    entry->size = size;
    m_entries.InsertAt(index, entry.release());
    uint64_t offset = m_dataStart;
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        OffsetEntry* row = m_entries.GetAt(i);
        row->offset = DWORD(offset);
        offset += row->size;
    }
    return index;
}

CAppendedPackage::CopyFault CAppendedPackage::Copy(int from, uint64_t fromOffset, int to, uint64_t toOffset,
                                                   uint64_t count) {
    // A buffer's worth a step. Between offsets on the same place in a page, in the kernel where the
    // file systems allow it, as cp copies; else through the copy buffer, which writes pages that
    // the source's pages straddle in fewer, larger steps than the kernel's copy does.
    static const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
    bool inKernel = ((toOffset - fromOffset) & (page - 1)) == 0;
    while (count > 0) {
        const size_t chunk = size_t(std::min<uint64_t>(count, kCopyBufferSize));
        if (win::FileFault(win::FileCall::Write)) return CopyFault::Write;
        ssize_t moved = -1;
        if (inKernel) {
            loff_t in = loff_t(fromOffset), out = loff_t(toOffset);
            moved = ::copy_file_range(from, &in, to, &out, chunk, 0);
            if (moved < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
                inKernel = false;
        }
        if (!inKernel) {
            if (!ReadAt(from, fromOffset, m_copyBuffer.get(), chunk)) return CopyFault::Read;
            moved = ::pwrite(to, m_copyBuffer.get(), chunk, off_t(toOffset));
        }
        if (moved < 0 && errno == EINTR) continue;
        if (moved < 0) return CopyFault::Write;
        if (moved == 0) return inKernel ? CopyFault::Read : CopyFault::Write;  // the source ended early
        fromOffset += uint64_t(moved);
        toOffset += uint64_t(moved);
        count -= uint64_t(moved);
    }
    return CopyFault::None;
}

BOOL CAppendedPackage::Add(int index, const void* label, int labelLength, Source& source) {
    const uint64_t oldEnd = m_tableOffset;
    // A table offset, an entry offset or a size of 4 GiB or more cannot be written.
    if (labelLength < 0 || labelLength > kMaxLabel || (labelLength > 0 && !label) ||
        oldEnd + source.size() + TrailerSize() + kRowBytes + uint64_t(labelLength) >= kFileLimit) {
        m_status = kWriteFailed;
        return FALSE;
    }
    // What the file holds behind its data now, to put back when the add fails part way.
    const std::vector<uint8_t> oldTrailer = m_entries.GetCount() > 0 ? TrailerBytes() : std::vector<uint8_t>();

    const int at = InsertRow(index, label, labelLength, DWORD(source.size()));
    const uint64_t offset = m_entries.GetAt(at)->offset;
    const uint64_t tail = oldEnd - offset;

    Descriptor tailFile;
    if (tail > 0) {
        tailFile.reset(MakeTailFile(m_path));
        if (tailFile.get() < 0 || Copy(m_file, offset, tailFile.get(), 0, tail) != CopyFault::None) {
            m_status = kReadFailed;
            return FALSE;
        }
    }
    const auto fail = [&](int status) {
        // The old data and table go back before the failure is reported.
        if (tail > 0) Copy(tailFile.get(), 0, m_file, offset, tail);
        if (!oldTrailer.empty()) WriteAt(m_file, oldEnd, oldTrailer.data(), oldTrailer.size());
        [[maybe_unused]] const int cut = ::ftruncate(m_file, off_t(oldEnd + oldTrailer.size()));
        m_status = status;
        return FALSE;
    };

    CopyFault fault = CopyFault::None;
    if (source.fd() >= 0) {
        fault = Copy(source.fd(), 0, m_file, offset, source.size());
    } else if (source.size() > 0 && !WriteAt(m_file, offset, source.bytes(), size_t(source.size()))) {
        fault = CopyFault::Write;
    }
    if (fault == CopyFault::None && tail > 0) fault = Copy(tailFile.get(), 0, m_file, offset + source.size(), tail);
    if (fault != CopyFault::None) return fail(fault == CopyFault::Read ? kReadFailed : kWriteFailed);

    const std::vector<uint8_t> trailer = TrailerBytes();
    const uint64_t newEnd = oldEnd + source.size();
    if (!WriteAt(m_file, newEnd, trailer.data(), trailer.size()) ||
        ::ftruncate(m_file, off_t(newEnd + trailer.size())) != 0)
        return fail(kWriteFailed);
    m_tableOffset = newEnd;
    return TRUE;
}
