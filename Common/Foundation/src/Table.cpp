#include "Foundation/Table.h"

#include "Foundation/TextHelpers.h"

StringTable::StringTable() : Table(&StringTable::FreeString) {}

StringTable::StringTable(int capacity) : Table(capacity, &StringTable::FreeString) {}

void StringTable::FreeString(wchar_t* string) { delete[] string; }

int StringTable::AddSorted(wchar_t* string) {
    int index = Add(string);
    while (index > 0 && CompareUtf16Order(m_items[index], m_items[index - 1], true) < 0) {
        std::swap(m_items[index], m_items[index - 1]);
        --index;
    }
    return index;
}

void StringTable::SortStrings(int ignoreCase) {
    if (m_count <= 1) return;
    const bool fold = ignoreCase != 0;
    std::sort(m_items, m_items + m_count, [fold](const wchar_t* a, const wchar_t* b) {
        return CompareUtf16Order(a, b, fold) < 0;
    });
}

wchar_t** StringTable::FindString(const wchar_t* key) {
    if (!key) return nullptr;
    int low = 0, high = m_count - 1;
    while (low <= high) {
        int mid = low + (high - low) / 2;
        int c = CompareUtf16Order(m_items[mid], key, false);
        if (c == 0) return &m_items[mid];
        if (c < 0) low = mid + 1; else high = mid - 1;
    }
    return nullptr;
}
