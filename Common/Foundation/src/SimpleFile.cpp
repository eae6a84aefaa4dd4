#include "Foundation/SimpleFile.h"

#include "Win/TextCodec.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

namespace {

std::string NativePath(const String& name) { return win::Utf16ToUtf8(name.View()); }

int OpenRetry(const std::string& path, int flags, mode_t mode = 0666) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Size of an open file, when it is a regular file that fits in 32 bits.
bool RegularSize(int fd, uint32_t* size) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || uint64_t(st.st_size) > UINT32_MAX)
        return false;
    *size = uint32_t(st.st_size);
    return true;
}

// Matches * and ? only, as the Windows directory search does.
bool WildcardMatch(const char* pattern, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '?' || (*pattern && *pattern == *name)) {
            ++pattern;
            ++name;
        } else if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

int32_t Map(const String& name, SimpleFile::Mapping& mapping, bool write) {
    mapping = SimpleFile::Mapping();
    if (name.GetLength() == 0) return 0;
    int fd = OpenRetry(NativePath(name), write ? O_RDWR : O_RDONLY);
    if (fd < 0) return 0;
    uint32_t size = 0;
    // Only a non-empty disk file can be mapped.
    if (!RegularSize(fd, &size) || size == 0) {
        ::close(fd);
        return 0;
    }
    void* view = mmap(nullptr, size, write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        ::close(fd);
        return 0;
    }
    mapping.file = fd;
    mapping.view = view;
    mapping.size = size;
    return 1;
}

}  // namespace

SimpleFile::SimpleFile(const String& name, int32_t mode) { Open(name, mode); }

SimpleFile::~SimpleFile() { Close(); }

int32_t SimpleFile::Open(const String& name, int32_t mode) {
    Close();
    name_ = name;
    mode_ = mode;
    lastRead_ = lastWritten_ = 0;
    lastResult_ = 0;
    int flags;
    switch (mode) {
        case ReadMode: flags = O_RDONLY; break;
        case WriteMode: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
        case AppendMode: flags = O_WRONLY | O_CREAT | O_APPEND; break;
        default: return 0;
    }
    fd_ = OpenRetry(NativePath(name), flags);
    if (fd_ < 0) return 0;
    struct stat st;
    if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return 0;
    }
    if (mode == ReadMode) posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    return 1;
}

int32_t SimpleFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        name_ = String();
        mode_ = 0;
        lastRead_ = lastWritten_ = 0;
        lastResult_ = 0;
    }
    return 1;
}

uint32_t SimpleFile::Read(void* buffer, uint32_t n) {
    if (fd_ < 0 || mode_ != ReadMode || n == 0 || !buffer) return 0;
    uint32_t total = 0;
    lastResult_ = 1;
    while (total < n) {
        ssize_t got = ::read(fd_, static_cast<uint8_t*>(buffer) + total, n - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            lastResult_ = 0;
            break;
        }
        if (got == 0) break;
        total += uint32_t(got);
    }
    lastRead_ = total;
    return lastResult_ ? total : 0;
}

uint8_t* SimpleFile::ReadNew(uint32_t n) {
    if (fd_ < 0 || mode_ != ReadMode) return nullptr;
    uint8_t* block = new (std::nothrow) uint8_t[n ? n : 1]();
    if (!block) return nullptr;
    Read(block, n);
    return block;
}

uint32_t SimpleFile::Write(const void* buffer, uint32_t n) {
    if (fd_ < 0 || (mode_ != WriteMode && mode_ != AppendMode) || n == 0 || !buffer) return 0;
    uint32_t total = 0;
    lastResult_ = 1;
    while (total < n) {
        ssize_t put = ::write(fd_, static_cast<const uint8_t*>(buffer) + total, n - total);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            lastResult_ = 0;
            break;
        }
        total += uint32_t(put);
    }
    lastWritten_ = total;
    return lastResult_ ? total : 0;
}

int32_t SimpleFile::IsEndOfFile() const {
    return fd_ >= 0 && mode_ == ReadMode && lastResult_ == 1 && lastRead_ == 0 ? 1 : 0;
}

uint32_t SimpleFile::GetSize() const {
    uint32_t size = 0;
    return fd_ >= 0 && RegularSize(fd_, &size) ? size : 0;
}

String SimpleFile::GetName() const { return fd_ >= 0 ? name_ : String(); }

int32_t SimpleFile::Exists(const String& name) {
    std::string path = NativePath(name);
    if (path.empty()) return 0;
    size_t slash = path.rfind('/');
    std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    if (pattern.find_first_of("*?") == std::string::npos) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0 ? 1 : 0;
    }
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    int32_t found = 0;
    while (dirent* entry = readdir(dir)) {
        if (WildcardMatch(pattern.c_str(), entry->d_name)) {
            found = 1;
            break;
        }
    }
    closedir(dir);
    return found;
}

int32_t SimpleFile::CreateEmpty(const String& name) {
    int fd = OpenRetry(NativePath(name), O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0) return 0;
    int rc = futimens(fd, nullptr);
    ::close(fd);
    return rc == 0 ? 1 : 0;
}

int32_t SimpleFile::SetTimeToNow(const String& name) {
    int fd = OpenRetry(NativePath(name), O_WRONLY);
    if (fd < 0) return 0;
    int rc = futimens(fd, nullptr);
    ::close(fd);
    return rc == 0 ? 1 : 0;
}

uint32_t SimpleFile::SizeOf(const String& name) {
    if (name.GetLength() == 0) return 0;
    int fd = OpenRetry(NativePath(name), O_RDONLY);
    if (fd < 0) return 0;
    uint32_t size = 0;
    RegularSize(fd, &size);
    ::close(fd);
    return size;
}

int32_t SimpleFile::CreateOfSize(const String& name, uint32_t size) {
    int fd = OpenRetry(NativePath(name), O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return 0;
    uint32_t actual = 0;
    bool ok = ftruncate(fd, off_t(size)) == 0 && RegularSize(fd, &actual) && actual == size;
    ::close(fd);
    return ok ? 1 : 0;
}

int32_t SimpleFile::MapForRead(const String& name, Mapping& mapping) { return Map(name, mapping, false); }

int32_t SimpleFile::MapForWrite(const String& name, Mapping& mapping) { return Map(name, mapping, true); }

int32_t SimpleFile::Unmap(Mapping& mapping) {
    if (!mapping.view) return 0;
    munmap(mapping.view, mapping.size);
    if (mapping.file >= 0) ::close(mapping.file);
    mapping = Mapping();
    return 1;
}

String SimpleFile::FileNameOf(const String& path) {
    std::u16string_view text = path.View();
    size_t slash = text.rfind(u'/');
    return slash == std::u16string_view::npos ? path : String(text.substr(slash + 1));
}

String SimpleFile::FolderOf(const String& path) {
    std::u16string_view text = path.View();
    size_t slash = text.rfind(u'/');
    return slash == std::u16string_view::npos ? String() : String(text.substr(0, slash));
}
