// A seam for tests of file operations: it makes the n-th call of one kind (or of any kind) fail
// with a chosen errno, so that a test can fail every step of an operation in turn and check what
// the operation leaves behind. Off unless a test arms it; one relaxed atomic load per call.
#pragma once

#include <initializer_list>
#include <utility>

namespace win {

enum class FileCall { Any, Open, Write, Sync, Rename, Unlink, Trash };

// Arms the seam: the `nth` call (1-based) of `kind` from now on fails with `err`; 0 disarms it.
void InjectFileFault(FileCall kind, int nth, int err);
// How many calls the seam has counted since it was last armed (all kinds), armed or not.
int CountedFileCalls();
// Called by the file code before each call of `kind`: true (errno set) when this call is to fail.
bool FileFault(FileCall kind);

// The calls that file systems differ in. A file system through FUSE may lack unnamed files
// (EOPNOTSUPP), RENAME_NOREPLACE (EINVAL), hard links (EPERM) or modes (ENOSYS, EPERM).
enum class OptionalFileCall { UnnamedFile, RenameNoReplace, Link, Chmod };

// While one lives, every call of the kinds listed answers its errno without being made, so that a
// test plays a file system that lacks them without mounting one. Not counted by the fault seam.
class RefusedFileCalls {
public:
    RefusedFileCalls(std::initializer_list<std::pair<OptionalFileCall, int>> refused);
    ~RefusedFileCalls();
    RefusedFileCalls(const RefusedFileCalls&) = delete;
    RefusedFileCalls& operator=(const RefusedFileCalls&) = delete;
};
// Called by the file code before such a call: true (errno set) when it is refused.
bool FileCallRefused(OptionalFileCall kind);

}  // namespace win
