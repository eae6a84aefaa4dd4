// The calling thread's last error, as the system functions of the suite leave it,
// and the English texts of the codes the suite shows.
#pragma once

#include <string>

#include "Win/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD code);

namespace win {

// Maps a POSIX errno value to the nearest system error code (0 stays 0; a value
// without a counterpart gives ERROR_INVALID_FUNCTION).
DWORD ErrorFromErrno(int err);

// Sets the last error from `err` and returns the code it set.
DWORD SetLastErrorFromErrno(int err);

// English text of a code, as the system message table words it, without the
// trailing line break; an unknown code gives "Unknown error N.".
std::wstring ErrorText(DWORD code);

}  // namespace win
