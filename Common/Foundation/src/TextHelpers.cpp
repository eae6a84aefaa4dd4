#include "Foundation/TextHelpers.h"

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>

#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

// Walks a wide string as its UTF-16 units.
class Utf16Units {
public:
    explicit Utf16Units(const wchar_t* s) : m_s(s ? s : L"") {}
    // The next unit, or 0 at the end.
    char16_t Next() {
        if (m_pendingTrail) {
            char16_t u = m_pendingTrail;
            m_pendingTrail = 0;
            return u;
        }
        if (*m_s == 0) return 0;
        char16_t units[2] = {0, 0};
        int n = 0;
        ForEachUtf16Unit(*m_s++, [&](char16_t u) { units[n++] = u; });
        if (n == 2) m_pendingTrail = units[1];
        return units[0];
    }

private:
    const wchar_t* m_s;
    char16_t m_pendingTrail = 0;
};

}  // namespace

int CompareUtf16Order(const wchar_t* a, const wchar_t* b, bool ignoreCase) {
    Utf16Units ua(a), ub(b);
    for (;;) {
        char16_t ca = ua.Next(), cb = ub.Next();
        if (ignoreCase) {
            ca = char16_t(FoldAsciiCase(ca));
            cb = char16_t(FoldAsciiCase(cb));
        }
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

bool IsDifferentFrom(const std::wstring& text, const char* literal) {
    return text != win::Utf8ToWide(literal ? std::string_view(literal) : std::string_view());
}

wchar_t* DuplicateString(const wchar_t* text) {
    if (!text) text = L"";
    size_t n = std::wcslen(text) + 1;
    wchar_t* copy = new wchar_t[n];
    std::wmemcpy(copy, text, n);
    return copy;
}

char* DuplicateStringA(const char* text) {
    if (!text) text = "";
    size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

void CopyUpper(wchar_t* out, const wchar_t* text, int outSize) {
    if (!out || outSize <= 0) return;
    if (!text) text = L"";
    int i = 0;
    for (; i < outSize - 2 && text[i]; ++i) out[i] = wchar_t(std::towupper(wint_t(text[i])));
    out[i] = 0;
    out[outSize - 1] = 0;
}

int CopyUnquoted(const wchar_t* text, wchar_t* out, int outSize) {
    if (!out || outSize <= 0) return 0;
    if (!text) text = L"";
    while (*text == L'"') ++text;
    int n = 0;
    for (; *text && *text != L'"'; ++text) {
        if (n >= outSize - 1) {
            out[n] = 0;
            return 0;
        }
        out[n++] = *text;
    }
    out[n] = 0;
    return 1;
}

void RemoveSpaces(wchar_t* text) {
    if (!text) return;
    wchar_t* w = text;
    for (const wchar_t* r = text; *r; ++r)
        if (*r != L' ') *w++ = *r;
    *w = 0;
}

int HashStringA(const char* text, int modulus, bool ignoreCase) {
    if (!text || modulus == 0) return 0;
    uint32_t h = 0;  // signed 32-bit arithmetic with wrap-around
    for (; *text; ++text) {
        int c = static_cast<signed char>(*text);
        if (ignoreCase && c >= 0) c = std::toupper(c);
        h = uint32_t(int64_t(c)) * (h + 1);
    }
    int64_t value = int32_t(h);
    return int(value % modulus);
}

int CompareNamesLogical(const wchar_t* a, const wchar_t* b) {
    if (!a) a = L"";
    if (!b) b = L"";
    auto isDigit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    while (*a && *b) {
        if (isDigit(*a) && isDigit(*b)) {
            while (*a == L'0') ++a;
            while (*b == L'0') ++b;
            const wchar_t* ea = a;
            const wchar_t* eb = b;
            while (isDigit(*ea)) ++ea;
            while (isDigit(*eb)) ++eb;
            // With leading zeros gone, the longer run is the larger number.
            if (ea - a != eb - b) return (ea - a) < (eb - b) ? -1 : 1;
            for (; a < ea; ++a, ++b)
                if (*a != *b) return *a < *b ? -1 : 1;
            continue;
        }
        const wchar_t ca[2] = {*a, 0}, cb[2] = {*b, 0};
        int c = CompareUtf16Order(ca, cb, true);
        if (c != 0) return c;
        ++a;
        ++b;
    }
    if (*a) return 1;
    if (*b) return -1;
    return 0;
}

uint32_t IntSqrt(uint32_t value) {
    uint32_t result = 0;
    uint32_t bit = 1u << 30;
    while (bit > value) bit >>= 2;
    while (bit) {
        if (value >= result + bit) {
            value -= result + bit;
            result = (result >> 1) + bit;
        } else {
            result >>= 1;
        }
        bit >>= 2;
    }
    return result;
}

void FreeAndNull(void** slot) {
    if (!slot) return;
    std::free(*slot);
    *slot = nullptr;
}

void* ReplaceAllocation(void** slot, size_t size) {
    if (!slot) return nullptr;
    std::free(*slot);
    *slot = std::malloc(size);
    return *slot;
}

namespace {

template <class To, class From, class Convert>
int ConvertText(const From* text, To** out, int size, Convert convert) {
    if (!out) return 0;
    const bool allocate = size == -1;
    if (!allocate && (!*out || size <= 0)) return 0;
    std::basic_string<From> source = text ? std::basic_string<From>(text) : std::basic_string<From>();
    auto converted = convert(source);
    const size_t needed = converted.size() + 1;
    if (needed > size_t(INT_MAX)) {
        if (allocate) *out = nullptr;
        return 0;
    }
    if (allocate) {
        *out = new To[needed];
    } else if (needed > size_t(size)) {
        return 0;
    }
    std::memcpy(*out, converted.c_str(), needed * sizeof(To));
    return int(needed);
}

}  // namespace

int WideToUtf8(const wchar_t* text, char** out, int size) {
    return ConvertText<char>(text, out, size, [](const std::wstring& s) { return win::WideToUtf8(s); });
}

int Utf8ToWide(const char* text, wchar_t** out, int size) {
    return ConvertText<wchar_t>(text, out, size, [](const std::string& s) { return win::Utf8ToWide(s); });
}

namespace {
std::atomic<uint32_t> g_tickTimerStart{0};
}

uint32_t StartTickTimer() {
    uint32_t now = GetTickCount();
    g_tickTimerStart.store(now);
    return now;
}

uint32_t TicksSinceTickTimer() { return GetTickCount() - g_tickTimerStart.load(); }
