/*
 * Captures a file's identity, size and times from stat(), so that comparing two stamps tells
 * whether the file changed. Settled tells whether the last change is old enough that a further one
 * would get different times.
 */
#include "Win/FileStamp.h"

namespace win {

namespace {

// Two seconds cover the coarsest clock of the file systems in use (FAT keeps two-second times).
constexpr time_t kSettleSeconds = 2;

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

FileStamp FileStamp::Of(const struct stat& st) {
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, true};
}

FileStamp FileStamp::At(const char* path) {
    struct stat st {};
    if (!path || ::stat(path, &st) != 0) return FileStamp{};
    return Of(st);
}

bool FileStamp::SettledAt(const timespec& now) const {
    if (!exists) return true;
    // Strict and in whole seconds: a change at second 100 is unsettled at 102 and settled at 103.
    return ctime.tv_sec + kSettleSeconds < now.tv_sec && mtime.tv_sec + kSettleSeconds < now.tv_sec;
}

bool FileStamp::Settled() const {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return SettledAt(now);
}

bool FileStamp::operator==(const FileStamp& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && Same(mtime, o.mtime) &&
           Same(ctime, o.ctime);
}

}  // namespace win
