/*
 * Checks the per-thread last-error slot, the errno mapping that can feed it, and the English texts
 * looked up by code. The mapping is tried first as a plain lookup, then through the variant that
 * also stores its result in the slot. Whatever is stored must be read back on the same thread.
 */
#include "Win/LastError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "Win/WinError.h"

namespace LastErrorTest_cpp {
namespace {

TEST(LastError, IsPerThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts at a value other than ERROR_SUCCESS, so the check below passes only if the thread
    // really stored what it read.
    DWORD seenByOther = 99;
    std::thread([&] {
        seenByOther = GetLastError();
        // If both threads shared one slot, this would overwrite ERROR_ACCESS_DENIED and the last
        // check would fail.
        SetLastError(ERROR_FILE_NOT_FOUND);
    }).join();
    EXPECT_EQ(seenByOther, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(LastError, MapsErrnoToSystemCodes) {
    const struct {
        int err;
        DWORD code;
    } cases[] = {
        {0, ERROR_SUCCESS},           {ENOENT, ERROR_FILE_NOT_FOUND},     {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED}, {EPERM, ERROR_ACCESS_DENIED},       {EEXIST, ERROR_FILE_EXISTS},
        {ENOSPC, ERROR_DISK_FULL},     {EINVAL, ERROR_INVALID_PARAMETER}, {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
        {EMFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {EXDEV, ERROR_NOT_SAME_DEVICE}, {EROFS, ERROR_WRITE_PROTECT},     {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {EHOSTDOWN, ERROR_INVALID_FUNCTION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(win::ErrorFromErrno(c.err), c.code);
    }
    // The code is both returned and left in the slot.
    EXPECT_EQ(win::SetLastErrorFromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(LastError, EnglishTexts) {
    EXPECT_EQ(win::ErrorText(ERROR_SUCCESS), L"The operation completed successfully.");
    EXPECT_EQ(win::ErrorText(ERROR_FILE_NOT_FOUND), L"The system cannot find the file specified.");
    EXPECT_EQ(win::ErrorText(ERROR_ACCESS_DENIED), L"Access is denied.");
    EXPECT_EQ(win::ErrorText(ERROR_MORE_DATA), L"More data is available.");
    EXPECT_EQ(win::ErrorText(ERROR_NO_MORE_ITEMS), L"No more data is available.");
    EXPECT_EQ(win::ErrorText(ERROR_CANTWRITE), L"The configuration registry key could not be written.");
    // A code without a text still gives a message, with the number in decimal.
    EXPECT_EQ(win::ErrorText(4242), L"Unknown error 4242.");
}

}  // namespace
}  // namespace LastErrorTest_cpp
