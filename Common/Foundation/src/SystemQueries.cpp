#include "Foundation/SystemQueries.h"

#include <chrono>
#include <dlfcn.h>
#include <thread>

#include "Win/TextCodec.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

DWORD GetWindowsPlatformId() { return VER_PLATFORM_WIN32_NT; }

bool IsWindowsXPOrLater() { return kReportedOSMajor > 5 || (kReportedOSMajor == 5 && kReportedOSMinor != 0); }

bool IsWindows2000() { return kReportedOSMajor == 5 && kReportedOSMinor == 0; }
bool IsWin2000() { return IsWindows2000(); }

bool IsOSVersionAtLeast(DWORD major, DWORD minor) {
    return kReportedOSMajor > major || (kReportedOSMajor == major && kReportedOSMinor >= minor);
}

bool IsWindowsVersionAtLeast(int level) {
    static constexpr DWORD kLevels[9][2] = {{0, 0}, {4, 0}, {4, 0}, {4, 10}, {4, 90}, {5, 0}, {5, 1}, {5, 2}, {6, 0}};
    if (level < 0 || level > 8) return false;
    if (level == 0) return true;
    return IsOSVersionAtLeast(kLevels[level][0], kLevels[level][1]);
}

bool IsWindowsNT4OrLater() { return kReportedOSMajor > 3; }

int NormalizeColorDepth(int bitsPerPixel) {
    if (bitsPerPixel == 15) return 16;
    return bitsPerPixel > 24 ? 24 : bitsPerPixel;
}

HRESULT GetDllVersion(const wchar_t* dllName, DWORD* major, DWORD* minor) {
    if (!major || !minor) return E_INVALIDARG;
    if (!dllName || !*dllName) return E_FAIL;
    void* lib = dlopen(win::WideToUtf8(dllName).c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return E_FAIL;
    HRESULT hr;
    auto proc = reinterpret_cast<DllGetVersionProc>(dlsym(lib, "DllGetVersion"));
    if (!proc) {
        *major = 4;
        *minor = 0;
        hr = S_OK;
    } else {
        DLLVERSIONINFO info{};
        info.cbSize = sizeof info;
        hr = proc(&info);
        if (SUCCEEDED(hr)) {
            *major = info.dwMajorVersion;
            *minor = info.dwMinorVersion;
        } else {
            hr = E_FAIL;
        }
    }
    dlclose(lib);
    return hr;
}

DWORD GetCpuSpeedMHz(DWORD milliseconds) {
#if defined(__x86_64__) || defined(__i386__)
    if (milliseconds == 0) return 0;
    // An invariant counter ticks at the nominal clock whatever the power state.
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(d & (1u << 4))) return 0;
    uint64_t start = __rdtsc();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    uint64_t ticks = __rdtsc() - start;
    return DWORD(ticks / (uint64_t(milliseconds) * 1000));
#else
    (void)milliseconds;
    return 0;
#endif
}

BYTE GetUserDefaultCharset() { return ANSI_CHARSET; }
