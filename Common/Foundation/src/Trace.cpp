#include "Foundation/Trace.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <string>

#include "Win/TextCodec.h"

namespace {

constexpr size_t kLineSize = 4096;
std::atomic<TraceHook> g_hook{nullptr};

// False when the message did not fit or the format failed.
bool Format(wchar_t (&buffer)[kLineSize], const wchar_t* format, va_list args) {
    buffer[0] = 0;
    if (!format) return true;
    int n = std::vswprintf(buffer, kLineSize, format, args);
    if (n < 0) {
        buffer[kLineSize - 1] = 0;
        return false;
    }
    return true;
}

void TraceWithSystemText(const wchar_t (&message)[kLineSize], int systemCode) {
    std::wstring line = message;
    if (systemCode != 0) {
        const char* text = std::strerror(systemCode);
        if (text && *text) line += L" : " + win::Utf8ToWide(text);
    }
    TraceOutput(line.c_str());
}

}  // namespace

TraceHook SetTraceHook(TraceHook hook) { return g_hook.exchange(hook); }

void TraceOutput(const wchar_t* line) {
    if (TraceHook hook = g_hook.load()) hook(line ? line : L"");
}

void DebugTrace(const wchar_t* format, ...) {
    wchar_t buffer[kLineSize];
    va_list args;
    va_start(args, format);
    Format(buffer, format, args);
    va_end(args);
    TraceOutput(buffer);
}

void DbgPrintf(const char* file, int line, const wchar_t* format, ...) {
    std::wstring prefix = L"[dbg_printf(" + win::Utf8ToWide(file ? file : "") + L":" +
                          std::to_wstring(line) + L")]: ";
    wchar_t buffer[kLineSize];
    va_list args;
    va_start(args, format);
    bool ok = Format(buffer, format, args);
    va_end(args);
    std::wstring out = prefix + (ok ? std::wstring(buffer) : std::wstring(L"*** vsprintf error ***"));
    if (out.size() >= kLineSize) out.resize(kLineSize - 1);
    TraceOutput(out.c_str());
}

void TraceLastError(const wchar_t* format, ...) {
    const int saved = errno;
    wchar_t buffer[kLineSize];
    va_list args;
    va_start(args, format);
    Format(buffer, format, args);
    va_end(args);
    TraceWithSystemText(buffer, saved);
    errno = saved;
}

void TraceErrorCode(uint32_t code, const wchar_t* format, ...) {
    wchar_t buffer[kLineSize];
    va_list args;
    va_start(args, format);
    Format(buffer, format, args);
    va_end(args);
    TraceWithSystemText(buffer, int(code & 0xFFFF));
}
