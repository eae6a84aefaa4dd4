/*
 * Saves the thread's last error at construction, so later calls cannot change what Report traces.
 */
#include "GlimvexFramework/WinException.h"

#include "Foundation/Trace.h"
#include "Win/LastError.h"

CWinException::CWinException(const wchar_t* text) : error_(GetLastError()), text_(text) {}

void CWinException::Report() const { DebugTrace(L"*** %ls (error %u) ***\n", text_ ? text_ : L"", unsigned(error_)); }
