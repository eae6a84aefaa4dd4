// What a folder listing knows of one entry without opening it.
#pragma once

#include <cstdint>
#include <string>

enum : uint32_t {
    kAttrReadOnly = 0x1,
    kAttrHidden = 0x2,
    kAttrDirectory = 0x10,
    kAttrReparsePoint = 0x400,  // a symbolic link
};

struct FindData {
    std::wstring name;
    uint32_t attributes = 0;
    uint64_t size = 0;
    int64_t created = 0;   // seconds since 1970: birth time when the file system keeps one
    int64_t modified = 0;  // seconds since 1970
    uint64_t device = 0;
    uint64_t inode = 0;

    bool IsDirectory() const { return attributes & kAttrDirectory; }
};

#include <sys/types.h>

// Fills `data` for `name` inside the open directory `dirFd` (no link is followed).
// Returns 0, or the errno of the failed call.
int ReadFindData(int dirFd, const char* name, FindData& data);
// The same for a caller that asked the effective user and group once, for a whole listing.
int ReadFindData(int dirFd, const char* name, FindData& data, uid_t uid, gid_t gid);
