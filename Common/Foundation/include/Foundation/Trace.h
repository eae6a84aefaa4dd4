// Debug trace output. Every function builds its complete line and hands it to
// the trace sink, which discards it; nothing in the program depends on it.
// Tests may install a hook to see the lines. Wide formats follow swprintf: a
// wide string argument is "%ls", an 8-bit one "%s".
#pragma once

#include <cstdint>

using TraceHook = void (*)(const wchar_t* line);

// Installs a hook that sees every line (null to discard again); returns the old one.
TraceHook SetTraceHook(TraceHook hook);
// The sink itself.
void TraceOutput(const wchar_t* line);

void DebugTrace(const wchar_t* format, ...);
void DbgPrintf(const char* file, int line, const wchar_t* format, ...);
// The message, " : " and the system text of errno (nothing when it is 0).
void TraceLastError(const wchar_t* format, ...);
// The message, " : " and the system text of the low 16 bits of code.
void TraceErrorCode(uint32_t code, const wchar_t* format, ...);
