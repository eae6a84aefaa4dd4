#include "ZipFileSource.h"

#include "Win/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace amzip {
namespace {

// The commands the source answers, as zip_source_make_command_bitmap would give them (it takes a
// variable argument list, which the forwarders of LazyZip.cpp cannot pass on).
constexpr zip_int64_t Bit(zip_source_cmd_t cmd) { return ZIP_SOURCE_MAKE_COMMAND_BITMASK(cmd); }
constexpr zip_int64_t kSupported =
    Bit(ZIP_SOURCE_OPEN) | Bit(ZIP_SOURCE_READ) | Bit(ZIP_SOURCE_CLOSE) | Bit(ZIP_SOURCE_STAT) |
    Bit(ZIP_SOURCE_ERROR) | Bit(ZIP_SOURCE_FREE) | Bit(ZIP_SOURCE_SEEK) | Bit(ZIP_SOURCE_TELL) |
    Bit(ZIP_SOURCE_BEGIN_WRITE) | Bit(ZIP_SOURCE_COMMIT_WRITE) | Bit(ZIP_SOURCE_ROLLBACK_WRITE) |
    Bit(ZIP_SOURCE_WRITE) | Bit(ZIP_SOURCE_SEEK_WRITE) | Bit(ZIP_SOURCE_TELL_WRITE) | Bit(ZIP_SOURCE_REMOVE) |
    Bit(ZIP_SOURCE_SUPPORTS) | Bit(ZIP_SOURCE_ACCEPT_EMPTY);

class ArchiveFile {
public:
    explicit ArchiveFile(std::string path) : path_(std::move(path)) {
        zip_error_init(&error_);
        OpenForReading();
    }
    ~ArchiveFile() {
        if (in_ >= 0) ::close(in_);
        zip_error_fini(&error_);
    }

    static zip_int64_t Call(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
        auto* file = static_cast<ArchiveFile*>(self);
        if (cmd == ZIP_SOURCE_FREE) {
            delete file;
            return 0;
        }
        return file->Do(data, len, cmd);
    }

private:
    zip_int64_t Fail(int zipError, int systemError) {
        zip_error_set(&error_, zipError, systemError);
        return -1;
    }

    // The archive that stands at the path now; a missing one reads as "not there", which is how
    // libzip tells a new archive.
    void OpenForReading() {
        if (in_ >= 0) ::close(in_);
        in_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        openError_ = in_ < 0 ? errno : 0;
        struct stat st {};
        size_ = in_ >= 0 && ::fstat(in_, &st) == 0 ? uint64_t(st.st_size) : 0;
        mtime_ = in_ >= 0 ? st.st_mtime : 0;
        at_ = 0;
    }

    zip_int64_t Do(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return kSupported;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, len);
        case ZIP_SOURCE_ACCEPT_EMPTY:
            return 0;  // an empty file is not an archive
        case ZIP_SOURCE_STAT: {
            if (in_ < 0) return Fail(ZIP_ER_READ, openError_);
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error_);
            if (st == nullptr) return -1;
            zip_stat_init(st);
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            st->size = size_;
            st->mtime = mtime_;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_OPEN:
            if (in_ < 0) return Fail(ZIP_ER_OPEN, openError_);
            at_ = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            ssize_t n;
            while ((n = ::pread(in_, data, len, off_t(at_))) < 0 && errno == EINTR) {
            }
            if (n < 0) return Fail(ZIP_ER_READ, errno);
            at_ += uint64_t(n);
            return n;
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t to = zip_source_seek_compute_offset(at_, size_, data, len, &error_);
            if (to < 0) return -1;
            at_ = uint64_t(to);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return zip_int64_t(at_);
        case ZIP_SOURCE_BEGIN_WRITE: {
            std::error_code ec;
            return out_.Open(path_, ec) ? 0 : Fail(ZIP_ER_TMPOPEN, ec.value());
        }
        case ZIP_SOURCE_WRITE:
            return WriteAllBytes(out_.Descriptor(), data, len) ? zip_int64_t(len) : Fail(ZIP_ER_WRITE, errno);
        case ZIP_SOURCE_SEEK_WRITE: {
            auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &error_);
            if (args == nullptr) return -1;
            return ::lseek(out_.Descriptor(), off_t(args->offset), args->whence) < 0 ? Fail(ZIP_ER_SEEK, errno) : 0;
        }
        case ZIP_SOURCE_TELL_WRITE: {
            const off_t at = ::lseek(out_.Descriptor(), 0, SEEK_CUR);
            return at < 0 ? Fail(ZIP_ER_TELL, errno) : zip_int64_t(at);
        }
        case ZIP_SOURCE_COMMIT_WRITE: {
            std::error_code ec;
            if (!out_.Commit(ec)) return Fail(ZIP_ER_RENAME, ec.value());
            OpenForReading();  // reading now gives the new archive
            return 0;
        }
        case ZIP_SOURCE_ROLLBACK_WRITE:
            out_.Discard();
            return 0;
        case ZIP_SOURCE_REMOVE:
            // The archive writes an archive left without members itself, never through libzip.
            return Fail(ZIP_ER_OPNOTSUPP, 0);
        default:
            return Fail(ZIP_ER_OPNOTSUPP, 0);
        }
    }

    const std::string path_;
    zip_error_t error_;
    int in_ = -1;
    int openError_ = 0;
    uint64_t size_ = 0;
    time_t mtime_ = 0;
    uint64_t at_ = 0;
    AtomicFile out_;
};

}  // namespace

zip_source* NewArchiveFileSource(const std::string& path, zip_error* error) {
    auto* file = new ArchiveFile(path);
    zip_source_t* source = zip_source_function_create(ArchiveFile::Call, file, error);
    if (source == nullptr) delete file;
    return source;
}

}  // namespace amzip
