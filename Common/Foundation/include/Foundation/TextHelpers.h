// Small shared text and memory helpers. Strings returned here come from the
// common allocator (new[]) and are freed by the caller with delete[]; a null
// string argument counts as empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// UTF-16 unit order. Program text is wchar_t (UTF-32 here); where an order or a
// hash is defined over 16-bit units, a character outside the BMP takes part as
// its two surrogate units, so results match the stored UTF-16 forms.
//
// Compares unit by unit as unsigned values; -1, 0 or 1. With ignoreCase, the
// letters A-Z fold to a-z first (locale-independent, like the C runtime's
// case-insensitive wide comparison in the C locale).
int CompareUtf16Order(const wchar_t* a, const wchar_t* b, bool ignoreCase);
// Folds A-Z to a-z and leaves every other character alone.
inline wchar_t FoldAsciiCase(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c + 32) : c; }
// Calls `fn(char16_t unit)` for each UTF-16 unit of `c` (one or two).
template <class Fn>
inline void ForEachUtf16Unit(wchar_t c, Fn&& fn) {
    uint32_t cp = uint32_t(c);
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
        cp -= 0x10000;
        fn(char16_t(0xD800 + (cp >> 10)));
        fn(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
        fn(char16_t(cp > 0x10FFFF ? 0xFFFD : cp));
    }
}

// True when `text` is not exactly `literal`, widened from the system code page (UTF-8) first; a
// null literal counts as empty.
bool IsDifferentFrom(const std::wstring& text, const char* literal);

wchar_t* DuplicateString(const wchar_t* text);
char* DuplicateStringA(const char* text);
void CopyUpper(wchar_t* out, const wchar_t* text, int outSize);
int CopyUnquoted(const wchar_t* text, wchar_t* out, int outSize);
void RemoveSpaces(wchar_t* text);
int HashStringA(const char* text, int modulus, bool ignoreCase);
// Logical name order: digit runs compare as numbers, letters without case.
int CompareNamesLogical(const wchar_t* a, const wchar_t* b);
uint32_t IntSqrt(uint32_t value);

// C-heap blocks held in a pointer slot.
void FreeAndNull(void** slot);
void* ReplaceAllocation(void** slot, size_t size);
template <class T>
void FreeAndNull(T*& slot) {
    void* p = slot;
    FreeAndNull(&p);
    slot = nullptr;
}

// Converts a null-terminated text. size -1: allocates *out (new[]) with the
// needed units; else *out is a buffer of `size` units. Returns the units written
// including the terminator, or 0 on failure (an allocated buffer is then freed
// and *out set to null).
int WideToUtf8(const wchar_t* text, char** out, int size);
int Utf8ToWide(const char* text, wchar_t** out, int size);

// Process-wide tick stopwatch; ShowElapsedTime (FoundationUI) shows the result.
uint32_t StartTickTimer();
uint32_t TicksSinceTickTimer();
