/*
 * Builds a target's new contents in a temporary file and gives them the target's name only at
 * Commit. Open has to succeed first; OpenCopyOf and OpenCopy call it and then fill the new file
 * from a descriptor or from the target itself. `encoderPath_` names the open descriptor for code
 * that works by path, and both Commit and Discard clear it.
 */
#include "ImageSaving/TargetWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ImageDocument/Image.h"
#include "ImageDocument/ImageSource.h"
#include "Win/TextCodec.h"

namespace saving {
namespace {

// Copies `from` into `to` from the start of `from` (the kernel copies, or shares the blocks where
// the file system can); false with errno set.
bool CopyContents(int from, int to) {
    // Both loops share this offset, while `to` advances by its own file position, so the fallback
    // resumes where the kernel copy stopped: after 1 GiB copied and then EXDEV, the first pread
    // starts at 1073741824. The file position of `from` never moves.
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(from, &offset, to, nullptr, size_t(1) << 30, 0);
        if (n > 0) continue;
        if (n == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return false;
        break;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, offset);
        if (n == 0) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || !WriteAllBytes(to, buffer, size_t(n))) return false;
        offset += n;
    }
}

// The temporary file read under the target's name.
class TemporaryFileSource : public FileImageSource {
public:
    TemporaryFileSource(const std::wstring& file, std::wstring name)
        : FileImageSource(file.c_str()), name_(std::move(name)) {}
    const wchar_t* GetName(int* notAFile) override {
        if (notAFile) *notAFile = 0;
        return name_.c_str();
    }

private:
    std::wstring name_;
};

}  // namespace

std::unique_ptr<Image> TargetWriter::OpenDocument() const {
    if (!IsOpen()) return nullptr;
    return std::make_unique<Image>(new TemporaryFileSource(encoderPath_, target_), true);
}

bool TargetWriter::Open(const std::wstring& target) {
    std::error_code error;
    // Cleared first, so that a failed open leaves no path from an earlier write.
    encoderPath_.clear();
    if (!file_.Open(win::WideToUtf8(target), error)) return false;
    target_ = target;
    encoderPath_ = win::Utf8ToWide(file_.DescriptorPath());
    return true;
}

// `source` is only borrowed and stays open for the caller. A copy that fails part way is
// discarded, so no incomplete file can reach Commit.
bool TargetWriter::OpenCopyOf(const std::wstring& target, int source) {
    if (!Open(target)) return false;
    if (CopyContents(source, file_.Descriptor())) return true;
    Discard();
    return false;
}

bool TargetWriter::OpenCopy(const std::wstring& target) {
    const int from = ::open(win::WideToUtf8(target).c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    const bool copied = OpenCopyOf(target, from);
    ::close(from);
    return copied;
}

std::wstring TargetWriter::TemporaryPath() const { return win::Utf8ToWide(file_.TemporaryPath().string()); }

bool TargetWriter::Commit(bool keepTime) { return Commit(keepTime, nullptr, true); }

bool TargetWriter::Commit(bool keepTime, const timespec* modified, bool replace, bool* exists) {
    if (exists) *exists = false;
    if (!IsOpen()) return false;
    struct stat old {};
    // UTIME_OMIT leaves a time as it is. With `modified` only the modification time is set;
    // otherwise `keepTime` takes both from the old target, and without a regular old file futimens
    // is not called at all.
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (modified) {
        times[1] = *modified;
    } else if (keepTime && ::stat(win::WideToUtf8(target_).c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        times[0] = old.st_atim;
        times[1] = old.st_mtim;
    }
    // Set before the rename, so that no moment shows the new file with the wrong time.
    if (times[1].tv_nsec != UTIME_OMIT && ::futimens(file_.Descriptor(), times) != 0) {
        Discard();
        return false;
    }
    encoderPath_.clear();
    std::error_code error;
    const bool done = file_.Commit(error, {.replace = replace, .sync = true, .batchable = true});
    // With `replace` false and the name already taken, the result is false and `*exists` true;
    // after other failures it stays false.
    if (!done && exists) *exists = error == std::errc::file_exists;
    return done;
}

void TargetWriter::Discard() {
    file_.Discard();
    encoderPath_.clear();
}

}  // namespace saving
