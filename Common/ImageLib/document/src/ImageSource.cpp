#include "ImageDocument/ImageSource.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>

#include "Foundation/ItemIdList.h"
#include "Foundation/ResourceModule.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

namespace {

void CopyName(wchar_t (&buffer)[261], const wchar_t* name) {
    buffer[0] = 0;
    if (name) std::wcsncat(buffer, name, 260);
}

bool HasShortcutExtension(const std::wstring& path) {
    return path.size() >= 4 && win::EqualsNoCase(std::wstring_view(path).substr(path.size() - 4), L".lnk");
}

// Views are retried in steps of 64 MiB while they stay above 64 MiB.
constexpr uint64_t kRetryStep = 0x4000000;
// Files up to this size are read instead of mapped.
constexpr uint64_t kReadAtMost = 64 * 1024;
// Pages a decoder has passed are given back in steps of this many bytes, this far behind it. The
// margin is what stays of the file beside a whole picture at the decode's end, so it is small: a
// page given back too early only comes back from the page cache, and a step of 64 pages keeps the
// calls (each flushes the other threads' address caches) to a few dozen for a camera file.
constexpr size_t kGiveBackStep = 256 << 10;
constexpr size_t kGiveBackMargin = 256 << 10;

}  // namespace

int ImageSource::EnsureAvailable(uint32_t size) {
    if (availableSize_ >= size) return 1;
    availableSize_ = totalSize_;
    return totalSize_ >= size ? 1 : 0;
}

int32_t ImageSource::ReadCallback(void* source, uint32_t size, uint32_t* available) {
    auto* self = static_cast<ImageSource*>(source);
    const int result = self->EnsureAvailable(size);
    if (available) *available = self->availableSize_;
    return result;
}

FileImageSource::FileImageSource(const wchar_t* path, uint64_t offset, uint32_t length)
    : path_(path ? path : L""), offset_(offset), length_(length) {
    totalSize_ = length;
}

FileImageSource::~FileImageSource() { Close(); }

int FileImageSource::Open() {
    Close();
    if (HasShortcutExtension(path_)) {
        wchar_t* target = nullptr;
        if (ResolveShortcut(path_.c_str(), &target, false, nullptr) >= 0 && target) path_ = target;
        delete[] target;
    }
    fd_ = ::open(win::WideToUtf8(path_).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return 0;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) <= offset_) {
        Close();
        return 0;
    }
    const uint64_t rest = uint64_t(st.st_size) - offset_;
    const uint64_t wanted = length_ ? std::min<uint64_t>(length_, rest) : rest;
    // The decoder interface counts bytes in 32 bits: a larger source is not cut short.
    if (wanted > UINT32_MAX) {
        Close();
        return 0;
    }
    // A small file is read: mapping and unmapping it costs more than the copy (each unmap stops
    // the process's other threads to flush their address caches), and what was read cannot fault
    // when the file is cut meanwhile.
    if (wanted <= kReadAtMost) {
        bytes_.resize(size_t(wanted));
        size_t done = 0;
        while (done < bytes_.size()) {
            const ssize_t n = ::pread(fd_, bytes_.data() + done, bytes_.size() - done, off_t(offset_ + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += size_t(n);
        }
        if (done == 0) {
            Close();
            return 0;
        }
        bytes_.resize(done);
        data_ = bytes_.data();
        totalSize_ = availableSize_ = uint32_t(done);
        littleEndian_ = !(done >= 2 && data_[0] == 'M' && data_[1] == 'M');
        return 1;
    }
    // Mappings start on a page; the view begins that many bytes before the offset.
    const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
    const uint64_t lead = offset_ % page;
    uint64_t size = wanted;
    void* view = MAP_FAILED;
    while (true) {
        view = ::mmap(nullptr, size + lead, PROT_READ, MAP_SHARED, fd_, off_t(offset_ - lead));
        if (view != MAP_FAILED || size <= kRetryStep - 1) break;
        size -= std::min(size, kRetryStep);
        if (size == 0) break;
    }
    if (view == MAP_FAILED) {
        Close();
        return 0;
    }
    mapping_ = view;
    mappedBytes_ = size + lead;
    data_ = static_cast<const uint8_t*>(view) + lead;
    totalSize_ = availableSize_ = uint32_t(size);
    littleEndian_ = 1;
    if (size >= 2 && data_[0] == 'M' && data_[1] == 'M') littleEndian_ = 0;
    return 1;
}

void FileImageSource::Passed(uint32_t bytes) {
    if (!mapping_) return;
    // A margin behind the decoder, and no call for less than a step: each call stops the other
    // threads of the process to flush their address caches.
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const size_t lead = size_t(data_ - static_cast<const uint8_t*>(mapping_));
    const size_t end = std::min(mappedBytes_, lead + size_t(bytes));
    if (end < kGiveBackMargin + kGiveBackStep) return;
    const size_t upTo = (end - kGiveBackMargin) / page * page;
    if (upTo < givenBack_ + kGiveBackStep) return;
    ::madvise(static_cast<uint8_t*>(mapping_) + givenBack_, upTo - givenBack_, MADV_DONTNEED);
    givenBack_ = upTo;
}

void FileImageSource::Close() {
    givenBack_ = 0;
    std::vector<uint8_t>().swap(bytes_);
    if (mapping_) ::munmap(mapping_, mappedBytes_);
    mapping_ = nullptr;
    mappedBytes_ = 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    data_ = nullptr;
    totalSize_ = availableSize_ = 0;
}

const wchar_t* FileImageSource::GetName(int* notAFile) {
    if (notAFile) *notAFile = 0;
    return path_.c_str();
}

MemoryImageSource::MemoryImageSource(const wchar_t* name, const void* data, uint32_t size) {
    CopyName(name_, name);
    data_ = static_cast<const uint8_t*>(data);
    totalSize_ = availableSize_ = size;
}

const wchar_t* MemoryImageSource::GetName(int* notAFile) {
    if (notAFile) *notAFile = 1;
    return name_;
}

ResourceImageSource::ResourceImageSource(const wchar_t* name, const ResourceModule* module, unsigned resourceId)
    : module_(module), resourceId_(resourceId) {
    CopyName(name_, name);
}

int ResourceImageSource::Open() {
    Close();
    const ResourceModule* module = module_ ? module_ : GetDefaultResourceModule();
    if (!module || !module->LoadData(resourceId_, bytes_) || bytes_.empty() || bytes_.size() > UINT32_MAX) {
        bytes_.clear();
        return 0;
    }
    data_ = bytes_.data();
    totalSize_ = availableSize_ = uint32_t(bytes_.size());
    return 1;
}

void ResourceImageSource::Close() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    data_ = nullptr;
    totalSize_ = availableSize_ = 0;
}

const wchar_t* ResourceImageSource::GetName(int* notAFile) {
    if (notAFile) *notAFile = 1;
    return name_;
}
