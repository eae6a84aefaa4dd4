// What the program asks the system about itself: the operating-system version
// level it may rely on, shared-library versions, the processor clock.
// Screen and monitor queries live with the window code (FoundationUI).
#pragma once

#include "Win/WinTypes.h"

inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// This system behaves as the newest Windows level the suite knows: every
// "at least" question about an older level is true.
inline constexpr DWORD kReportedOSMajor = 10;
inline constexpr DWORD kReportedOSMinor = 0;

DWORD GetWindowsPlatformId();
bool IsWindowsXPOrLater();
bool IsWindows2000();
bool IsWin2000();
bool IsOSVersionAtLeast(DWORD major, DWORD minor);
// Levels 0-8 (0 always true, 8 = 6.0); any other level is false.
bool IsWindowsVersionAtLeast(int level);
bool IsWindowsNT4OrLater();

// Character sets of fonts.
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
// The font character set of the user's code page. The code page is UTF-8 here, which has no
// character set of its own, so this is always ANSI_CHARSET, the result for an untranslatable one.
BYTE GetUserDefaultCharset();

// Bits per pixel as the suite wants them: 15 counts as 16, more than 24 as 24.
int NormalizeColorDepth(int bitsPerPixel);

// The version record a library's "DllGetVersion" fills (20 bytes).
struct DLLVERSIONINFO {
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};
static_assert(sizeof(DLLVERSIONINFO) == 20);
using DllGetVersionProc = HRESULT (*)(DLLVERSIONINFO*);

// Loads the shared library by name or path and asks its "DllGetVersion";
// a library without one is version 4.0. E_INVALIDARG for null outputs,
// E_FAIL when the library cannot be loaded or its function fails.
HRESULT GetDllVersion(const wchar_t* dllName, DWORD* major, DWORD* minor);

// Processor clock in MHz from the time-stamp counter over a sleep of
// `milliseconds`; 0 where the processor has no usable counter.
DWORD GetCpuSpeedMHz(DWORD milliseconds);
