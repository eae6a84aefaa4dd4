/*
 * Fills a FindData record from one statx call relative to a directory handle, answering 0 or the
 * errno. Links are described themselves, not their targets.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "Data/FindData.h"
#include "Win/TextCodec.h"

int ReadFindData(int dirFd, const char* name, FindData& data) {
    return ReadFindData(dirFd, name, data, geteuid(), getegid());
}

int ReadFindData(int dirFd, const char* name, FindData& data, uid_t uid, gid_t gid) {
    struct statx st {};
    if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
              STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return errno;
    data.name = win::Utf8ToWide(name);
    data.attributes = 0;
    if (S_ISDIR(st.stx_mode)) data.attributes |= kAttrDirectory;
    if (S_ISLNK(st.stx_mode)) data.attributes |= kAttrReparsePoint;
    if (name[0] == '.') data.attributes |= kAttrHidden;
    // Read-only from the mode bits that apply to this user (no access() call per file).
    mode_t writeBit = S_IWOTH;
    // The first matching class decides, as in the kernel: with mode 0575 the owner gets read-only
    // although the group may write. User 0 is exempt below.
    if (uid == st.stx_uid) writeBit = S_IWUSR;
    else if (gid == st.stx_gid) writeBit = S_IWGRP;
    if (uid != 0 && !(st.stx_mode & writeBit)) data.attributes |= kAttrReadOnly;
    data.size = S_ISDIR(st.stx_mode) ? 0 : st.stx_size;
    data.modified = st.stx_mtime.tv_sec;
    // File systems that report no birth time leave the mask bit clear; the modification time
    // stands in.
    data.created = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_mtime.tv_sec;
    data.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    data.inode = st.stx_ino;
    return 0;
}
