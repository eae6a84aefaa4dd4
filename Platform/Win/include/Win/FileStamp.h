// What stat() says of a file's identity and last change, to tell whether a file read before is
// still the one read. A file replaced has a new inode, one changed in place a new size or change
// time. A file changed within the last seconds may change again within the same tick of the file
// system's clock without its stamp changing: such a stamp is not settled, and a cache kept
// against it reads again on every call, as the racy-file rule of version control tools does.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>

namespace win {

struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{}, ctime{};
    // Whether stat() found anything at the path; a missing file's stamp is all zeros.
    bool exists = false;

    static FileStamp Of(const struct stat& st);
    // The stamp of the file at `path` (a link followed); a missing or unreadable one's is empty.
    static FileStamp At(const char* path);

    // Changed and its inode changed more than two seconds before `now` (CLOCK_REALTIME); a missing
    // file is settled.
    bool SettledAt(const timespec& now) const;
    bool Settled() const;

    bool operator==(const FileStamp& o) const;
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

}  // namespace win
