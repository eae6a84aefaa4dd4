/*
 * Holds the last error code of each thread and translates between three forms of an error: errno
 * values, Windows codes and English text. A failed system call's errno goes through
 * ErrorFromErrno, either directly or through SetLastErrorFromErrno, which also stores the code for
 * GetLastError. ErrorText turns a code into a message and works on its argument alone, not on the
 * stored code.
 */
#include "Win/LastError.h"

#include <cerrno>
#include <string>

#include "Win/WinError.h"

namespace {
// Per thread, so a failure in one thread never shows in another; a new thread starts with
// ERROR_SUCCESS.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_lastError; }
// A code stays until the next store. Calls that want to report success must store it, as
// ModifyFile in IniFile.cpp does, or an older failure remains visible.
void SetLastError(DWORD code) { t_lastError = code; }

namespace win {

// Takes the errno value as an argument and never reads errno itself, so the caller must pick it up
// before another library call overwrites it. Several errno values share one code, so the mapping
// cannot be reversed.
DWORD ErrorFromErrno(int err) {
    switch (err) {
        case 0: return ERROR_SUCCESS;
        // ENOENT does not tell a missing file from a missing folder on the way to it. A caller
        // that knows better picks the code itself: Save in IniFile.cpp answers
        // ERROR_PATH_NOT_FOUND.
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EMFILE:
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case EACCES:
        case EPERM:
        // Opening a folder as a file is answered with access denied on Windows too.
        case EISDIR: return ERROR_ACCESS_DENIED;
        case EBADF: return ERROR_INVALID_HANDLE;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case ENOEXEC: return ERROR_BAD_FORMAT;
        case EXDEV: return ERROR_NOT_SAME_DEVICE;
        case EROFS: return ERROR_WRITE_PROTECT;
        case ENXIO:
        case ENODEV: return ERROR_NOT_READY;
        // EIO does not say whether a read or a write failed; both give the read code, and
        // ERROR_WRITE_FAULT never comes from here.
        case EIO: return ERROR_READ_FAULT;
        // Arises when a program file that is being run is opened for writing, which is closest to
        // a sharing violation.
        case ETXTBSY: return ERROR_SHARING_VIOLATION;
        // On Linux EWOULDBLOCK is the same number, so a lock that would have to wait lands here; a
        // separate case for it would not compile.
        case EAGAIN: return ERROR_LOCK_VIOLATION;
        case ENOSPC:
        case EDQUOT:
        // EFBIG concerns a size limit and can occur with space left on the disk; it shares the
        // code of a full disk or quota.
        case EFBIG: return ERROR_DISK_FULL;
        case ENOSYS:
        // ENOTSUP has the same value on Linux and is covered by this case.
        case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
        case EEXIST: return ERROR_FILE_EXISTS;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case EPIPE: return ERROR_BROKEN_PIPE;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case ELOOP: return ERROR_BAD_PATHNAME;
        case EBUSY: return ERROR_BUSY;
        case EOVERFLOW:
        case ERANGE: return ERROR_ARITHMETIC_OVERFLOW;
        case ECANCELED: return ERROR_CANCELLED;
        case ETIMEDOUT: return ERROR_TIMEOUT;
        // An errno not listed, such as EINTR, still becomes an error code and not ERROR_SUCCESS,
        // so a failure is not lost.
        default: return ERROR_INVALID_FUNCTION;
    }
}

DWORD SetLastErrorFromErrno(int err) {
    // Stored and returned alike, so a caller can hand the code on without asking GetLastError
    // again.
    DWORD code = ErrorFromErrno(err);
    SetLastError(code);
    return code;
}

// The texts are fixed English and carry no line break at the end, so they can be placed inside a
// longer message.
std::wstring ErrorText(DWORD code) {
    switch (code) {
        case ERROR_SUCCESS: return L"The operation completed successfully.";
        case ERROR_INVALID_FUNCTION: return L"Incorrect function.";
        case ERROR_FILE_NOT_FOUND: return L"The system cannot find the file specified.";
        case ERROR_PATH_NOT_FOUND: return L"The system cannot find the path specified.";
        case ERROR_TOO_MANY_OPEN_FILES: return L"The system cannot open the file.";
        case ERROR_ACCESS_DENIED: return L"Access is denied.";
        case ERROR_INVALID_HANDLE: return L"The handle is invalid.";
        case ERROR_NOT_ENOUGH_MEMORY: return L"Not enough memory resources are available to process this command.";
        case ERROR_BAD_FORMAT: return L"An attempt was made to load a program with an incorrect format.";
        case ERROR_INVALID_DATA: return L"The data is invalid.";
        // A second code for lack of memory with its own wording; ENOMEM maps to
        // ERROR_NOT_ENOUGH_MEMORY above, not to this one.
        case ERROR_OUTOFMEMORY: return L"Not enough memory resources are available to complete this operation.";
        case ERROR_NOT_SAME_DEVICE: return L"The system cannot move the file to a different disk drive.";
        case ERROR_NO_MORE_FILES: return L"There are no more files.";
        case ERROR_WRITE_PROTECT: return L"The media is write protected.";
        case ERROR_NOT_READY: return L"The device is not ready.";
        case ERROR_WRITE_FAULT: return L"The system cannot write to the specified device.";
        case ERROR_READ_FAULT: return L"The system cannot read from the specified device.";
        case ERROR_SHARING_VIOLATION: return L"The process cannot access the file because it is being used by another process.";
        case ERROR_LOCK_VIOLATION: return L"The process cannot access the file because another process has locked a portion of the file.";
        case ERROR_HANDLE_EOF: return L"Reached the end of the file.";
        // Also a full disk, but ErrorFromErrno gives ERROR_DISK_FULL, whose text differs.
        case ERROR_HANDLE_DISK_FULL: return L"The disk is full.";
        case ERROR_NOT_SUPPORTED: return L"The request is not supported.";
        case ERROR_FILE_EXISTS: return L"The file exists.";
        case ERROR_INVALID_PARAMETER: return L"The parameter is incorrect.";
        case ERROR_BROKEN_PIPE: return L"The pipe has been ended.";
        case ERROR_OPEN_FAILED: return L"The system cannot open the device or file specified.";
        case ERROR_BUFFER_OVERFLOW: return L"The file name is too long.";
        case ERROR_DISK_FULL: return L"There is not enough space on the disk.";
        case ERROR_CALL_NOT_IMPLEMENTED: return L"This function is not supported on this system.";
        case ERROR_INSUFFICIENT_BUFFER: return L"The data area passed to a system call is too small.";
        case ERROR_INVALID_NAME: return L"The filename, directory name, or volume label syntax is incorrect.";
        case ERROR_DIR_NOT_EMPTY: return L"The directory is not empty.";
        // GlobalUnlock sets this for a block whose lock count is already 0.
        case ERROR_NOT_LOCKED: return L"The segment is already unlocked.";
        case ERROR_BAD_PATHNAME: return L"The specified path is invalid.";
        case ERROR_BUSY: return L"The requested resource is in use.";
        case ERROR_ALREADY_EXISTS: return L"Cannot create a file when that file already exists.";
        case ERROR_FILENAME_EXCED_RANGE: return L"The filename or extension is too long.";
        // GetPrivateProfileStringW sets this for a cut value: 10 characters into a buffer of 10
        // leave 9 and the closing null.
        case ERROR_MORE_DATA: return L"More data is available.";
        // Differs from ERROR_TIMEOUT below, which is the code ETIMEDOUT maps to.
        case WAIT_TIMEOUT: return L"The wait operation timed out.";
        case ERROR_NO_MORE_ITEMS: return L"No more data is available.";
        case ERROR_DIRECTORY: return L"The directory name is invalid.";
        case ERROR_NOT_OWNER: return L"Attempt to release mutex not owned by caller.";
        case ERROR_TOO_MANY_POSTS: return L"Too many posts were made to a semaphore.";
        case ERROR_ARITHMETIC_OVERFLOW: return L"Arithmetic result exceeded 32 bits.";
        case ERROR_BADDB: return L"The configuration registry database is corrupt.";
        case ERROR_BADKEY: return L"The configuration registry key is invalid.";
        case ERROR_CANTOPEN: return L"The configuration registry key could not be opened.";
        case ERROR_CANTREAD: return L"The configuration registry key could not be read.";
        case ERROR_CANTWRITE: return L"The configuration registry key could not be written.";
        case ERROR_REGISTRY_CORRUPT: return L"The registry is corrupted. The structure of one of the files containing registry data is corrupted, or the system's memory image of the file is corrupted, or the file could not be recovered because the alternate copy or log was absent or corrupted.";
        case ERROR_KEY_DELETED: return L"Illegal operation attempted on a registry key that has been marked for deletion.";
        case ERROR_KEY_HAS_CHILDREN: return L"An attempt was made to create a symbolic link in a registry key that already has subkeys or values.";
        case ERROR_SERVICE_NOT_ACTIVE: return L"The service has not been started.";
        case ERROR_NOT_FOUND: return L"Element not found.";
        case ERROR_CANCELLED: return L"The operation was canceled by the user.";
        case ERROR_FILE_CORRUPT: return L"The file or directory is corrupted and unreadable.";
        case ERROR_INVALID_WINDOW_HANDLE: return L"Invalid window handle.";
        case ERROR_NO_SYSTEM_RESOURCES: return L"Insufficient system resources exist to complete the requested service.";
        case ERROR_TIMEOUT: return L"This operation returned because the timeout period expired.";
        case ERROR_INTERNET_TIMEOUT: return L"The operation timed out";
        case ERROR_SPECIAL_FILE: return L"A pipe, socket or device file cannot be copied, nor moved to another file system.";
        // The number is kept so that an unlisted code can still be looked up: 123456 gives
        // "Unknown error 123456."
        default: return L"Unknown error " + std::to_wstring(code) + L".";
    }
}

}  // namespace win
