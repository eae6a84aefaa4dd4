// File operations the way the programs need them: copies that appear only when complete, moves
// and renames that never replace unless asked, deletes that never follow a symbolic link, and the
// desktop's trash. Every call answers 0 or the system error code of what failed (errno mapped to
// the Windows codes the programs show and compare: 183 taken, 80 a copy's target exists, 5 access
// denied, 112 disk full, 2 not found, 1235 cancelled, 50 no trash here).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "Win/WinTypes.h"

struct stat;

namespace shell {

namespace fs = std::filesystem;

// Called before the first chunk and after each one; false cancels the copy.
using CopyProgress = std::function<bool(uint64_t done, uint64_t total)>;

// Which file a look at a path saw: lstat's device and inode, and its kind, since a link made in
// a deleted file's place may get the same inode number.
struct FileIdentity {
    uint64_t device = 0, inode = 0;
    uint32_t kind = 0;  // the S_IFMT bits
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const struct ::stat& st);

struct CopyOptions {
    bool replace = false;  // replace an existing target (by one rename, never a delete first)
    bool sync = false;     // make the copy durable before it appears (a replaced target always is)
    CopyProgress progress;
    // For a caller that looked at the source without following a link (a folder walk): the source
    // is then opened without following one either, and a source that is no longer the file that
    // look saw (swapped between the look and the open) is refused with 161.
    std::optional<FileIdentity> seen;
};

// Copies a file (following a link at the source, unless `seen` is given) into a temporary file
// beside the target, with the source's permission bits and modification time, then renames it
// into place. A cancel or a failure leaves the target as it was and no temporary file behind.
DWORD CopyFile(const fs::path& from, const fs::path& to, const CopyOptions& options = {});

// Copies a folder tree into a new folder `to` (which must not exist): symbolic links are copied
// as links, other special files are left out. The tree is built under a temporary name beside
// `to` and renamed into place when complete.
DWORD CopyTree(const fs::path& from, const fs::path& to, const CopyOptions& options = {});

// Renames or moves a file, link or folder; never replaces an existing target (183), on file
// systems without RENAME_NOREPLACE or hard links too (win::RenameNoReplace). Across file systems
// the item is copied, made durable, renamed into place, and only then is the source deleted; a
// failure removes the copy again.
DWORD MoveNoReplace(const fs::path& from, const fs::path& to);

// The same for a file that may replace the target: one rename on one file system; across file
// systems a durable copy renamed over the target, the old target kept aside (KeepAside) until the
// source is gone, so that any failure leaves both as they were.
DWORD MoveReplacing(const fs::path& from, const fs::path& to);

// Deletes a file, a link or a whole folder tree (openat/unlinkat); a symbolic link is removed as
// a link and never followed. A missing path is 2.
DWORD DeleteTree(const fs::path& path);

// Moves the item to the desktop's trash (GIO). A file system without a trash answers
// ERROR_NOT_SUPPORTED, on which the caller asks before deleting for good.
DWORD Trash(const fs::path& path);

// A symbolic link at `link` to `target`. An existing `link` is replaced only when asked, then by
// renaming a new link over it; otherwise 183.
DWORD CreateSymbolicLink(const fs::path& target, const fs::path& link, bool replace);

// Whether the two paths name one file (device and inode, links followed).
bool SameFile(const fs::path& a, const fs::path& b);
// Whether `path` is `folder` or lies inside it, decided by device and inode of each ancestor of
// the path with its links resolved, so that a way in through a link counts too.
bool IsSameOrInside(const fs::path& path, const fs::path& folder);

// A second name for the file at `path`, beside it (a hard link, so the file stays reachable while
// a new one takes its name; renamed where the file system has no links). Empty on failure, with
// the system's code in `error`.
fs::path KeepAside(const fs::path& path, DWORD& error);

// A free name "<stem>.XXXXXX" beside `path` (mkstemp), created as an empty file with mode 0600
// and kept; empty when none can be made.
fs::path MakeTemporaryFileBeside(const fs::path& path);

}  // namespace shell
