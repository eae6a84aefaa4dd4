#include "FileList/FileListInput.h"

#include <cwctype>

namespace AdvancedFileList {

namespace {

bool IsItem(std::span<const Item_Tag> rows, int row) {
    return row >= 0 && size_t(row) < rows.size() && rows[size_t(row)].type == 1 && rows[size_t(row)].laidOut;
}

wchar_t Lower(wchar_t c) { return wchar_t(std::towlower(wint_t(c))); }

// `name` starts with `lowered` (already lower case), compared in lower case.
bool StartsWithLowered(const std::wstring& name, const std::wstring& lowered) {
    if (name.size() < lowered.size()) return false;
    for (size_t i = 0; i < lowered.size(); ++i)
        if (Lower(name[i]) != lowered[i]) return false;
    return true;
}

}  // namespace

int TypeAheadStartRow(std::span<const Item_Tag> rows, int focusedRow, size_t typedLength) {
    const int count = int(rows.size());
    if (count == 0) return -1;
    int start = focusedRow >= 0 && focusedRow < count ? focusedRow : 0;
    if (focusedRow >= 0 && focusedRow < count) {
        if (rows[size_t(start)].type == 2) ++start;
        if (typedLength == 1) ++start;
    }
    return start % count;
}

int FindTypeAheadRow(std::span<const Item_Tag> rows, int startRow, const std::wstring& typed,
                     const std::function<bool(int row, std::wstring& name)>& nameOf) {
    const int count = int(rows.size());
    if (count == 0 || typed.empty() || !nameOf) return -1;
    std::wstring lowered(typed.size(), L'\0');
    for (size_t i = 0; i < typed.size(); ++i) lowered[i] = Lower(typed[i]);
    const int start = startRow >= 0 && startRow < count ? startRow : 0;
    std::wstring name;
    for (int n = 0; n < count; ++n) {
        const int row = (start + n) % count;
        if (!IsItem(rows, row)) continue;
        name.clear();
        if (nameOf(row, name) && StartsWithLowered(name, lowered)) return row;
    }
    return -1;
}

bool CanCollapseAllGroups(std::span<const Item_Tag> rows, bool grouped) {
    if (!grouped) return false;
    for (const Item_Tag& t : rows)
        if (t.type == 2 && t.expanded) return true;
    return false;
}

bool CanExpandAllGroups(std::span<const Item_Tag> rows, bool grouped) {
    if (!grouped) return false;
    for (const Item_Tag& t : rows)
        if (t.type == 2 && !t.expanded) return true;
    return false;
}

int ClickToRenameDelayMs(int layoutKind) { return layoutKind >= 1 && layoutKind <= 4 ? 700 : 50; }

}  // namespace AdvancedFileList
