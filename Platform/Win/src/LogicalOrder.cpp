#include "Win/LogicalOrder.h"

#include <cwchar>

#include "Win/CaseFold.h"

namespace win {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Most names are ASCII: their letters are upper-cased here without the table.
wchar_t Upper(wchar_t c) {
    if (c < 0x80) return c >= L'a' && c <= L'z' ? wchar_t(c - 32) : c;
    return UpperChar(c);
}

// Compares the digit runs at a and b as numbers of any length (no overflow) and moves both past them.
int CompareNumbers(const wchar_t*& a, const wchar_t*& b) {
    while (*a == L'0' && IsDigit(a[1])) ++a;
    while (*b == L'0' && IsDigit(b[1])) ++b;
    const wchar_t* aStart = a;
    const wchar_t* bStart = b;
    while (IsDigit(*a)) ++a;
    while (IsDigit(*b)) ++b;
    if (a - aStart != b - bStart) return a - aStart < b - bStart ? -1 : 1;
    for (; aStart != a; ++aStart, ++bStart)
        if (*aStart != *bStart) return *aStart < *bStart ? -1 : 1;
    return 0;
}

}  // namespace

int StrCmpLogicalW(const wchar_t* a, const wchar_t* b) {
    if (!a) a = L"";
    if (!b) b = L"";
    const wchar_t* p = a;
    const wchar_t* q = b;
    while (*p && *q) {
        if (IsDigit(*p) && IsDigit(*q)) {
            if (const int order = CompareNumbers(p, q)) return order;
            continue;
        }
        if (*p == *q && !IsDigit(*p)) {
            ++p;
            ++q;
            continue;
        }
        const wchar_t x = Upper(*p);
        const wchar_t y = Upper(*q);
        if (x != y) return x < y ? -1 : 1;
        ++p;
        ++q;
    }
    if (*p || *q) return *p ? 1 : -1;
    // Equal in the logical order: the code units decide.
    const int units = std::wcscmp(a, b);
    return units < 0 ? -1 : units > 0 ? 1 : 0;
}

}  // namespace win
