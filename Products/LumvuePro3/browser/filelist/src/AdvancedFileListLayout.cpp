#include "FileList/AdvancedFileListLayout.h"

#include <algorithm>
#include <cmath>

#include "Foundation/BitmapHelpers.h"

#include "Foundation/ResourceModule.h"

namespace AdvancedFileList {

namespace {

// The string table's text, or the fallback while no bundle is loaded.
std::wstring Text(UINT id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

// A string used as an argument: the short form after a line break when it has one ("tip\nshort").
std::wstring ArgumentText(UINT id) {
    std::wstring text = LoadResourceString(nullptr, id);
    const size_t cut = text.rfind(L'\n');
    return cut == std::wstring::npos ? text : text.substr(cut + 1);
}

// Replaces the format's %d and %s in order; the arguments are texts already, so that no format
// string from the table ever reaches a printf.
std::wstring Fill(const std::wstring& format, const std::vector<std::wstring>& args) {
    std::wstring out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size()) {
            const wchar_t c = format[i + 1];
            if (c == L'%') {
                out += L'%';
                ++i;
                continue;
            }
            if ((c == L'd' || c == L's') && next < args.size()) {
                out += args[next++];
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

}  // namespace

int LayoutKindForStyle(int style, bool filmstrip) {
    switch (style) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 5: return 4;
    default: return filmstrip ? 5 : 0;  // thumbnails and tiles
    }
}

int CellKindForStyle(int style) { return style == 4 ? 1 : style == 5 ? 2 : 0; }

bool IsPictureStyle(int style) { return style == 0 || style == 4 || style == 5; }

std::vector<Item_Tag> BuildRows(const std::vector<ListGroup>& groups, bool grouped,
                                const std::vector<std::wstring>& collapsed) {
    std::vector<Item_Tag> rows;
    size_t total = 0;
    for (const ListGroup& g : groups) total += size_t(std::max(0, g.itemCount));
    if (total == 0) return rows;
    rows.reserve(total + (grouped ? groups.size() : 0));
    if (!grouped) {
        for (size_t i = 0; i < total; ++i) {
            Item_Tag t;
            t.index = int32_t(i);
            t.group = 0;
            rows.push_back(t);
        }
        return rows;
    }
    int ordinal = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        const int header = int(rows.size());
        Item_Tag h;
        h.type = 2;
        h.index = -1;
        h.group = int32_t(g);
        h.groupOrdinal = ordinal++;
        h.itemCount = std::max(0, groups[g].itemCount);
        h.expanded = std::find(collapsed.begin(), collapsed.end(), groups[g].name) == collapsed.end() ? 1 : 0;
        rows.push_back(h);
        for (int k = 0; k < h.itemCount; ++k) {
            Item_Tag t;
            t.index = k;
            t.group = header;
            t.laidOut = h.expanded;
            rows.push_back(t);
        }
    }
    return rows;
}

COLORREF SortColumnTint(COLORREF cell, COLORREF sortColumn) {
    return RGB((GetRValue(cell) + GetRValue(sortColumn)) / 2, (GetGValue(cell) + GetGValue(sortColumn)) / 2,
               (GetBValue(cell) + GetBValue(sortColumn)) / 2);
}

RECT ThumbnailRect(const RECT& row, SIZE cell, bool thumbsWithDetails) {
    if (thumbsWithDetails) return row;
    const int dx = ((row.right - row.left) - cell.cx) / 2;
    const int dy = ((row.bottom - row.top) - cell.cy) / 2;
    RECT r{row.left + dx, row.top + dy, row.right - dx, row.bottom - dy};
    r.left -= dx / 2;
    r.right -= dx / 2;
    return r;
}

std::vector<GroupRange> VisibleGroupRanges(std::span<const Item_Tag> rows, bool grouped, int firstRow,
                                           int lastRow) {
    std::vector<GroupRange> out;
    const int count = int(rows.size());
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, count - 1);
    if (firstRow > lastRow) return out;
    if (!grouped) {
        out.push_back({0, firstRow, lastRow});
        return out;
    }
    // Start at the header of the group the first visible row belongs to.
    int header = rows[size_t(firstRow)].type == 2 ? firstRow : rows[size_t(firstRow)].group;
    if (header < 0 || header >= count || rows[size_t(header)].type != 2) return out;
    while (header <= lastRow) {
        const Item_Tag& h = rows[size_t(header)];
        const int itemsBegin = header + 1, itemsEnd = header + 1 + h.itemCount;  // end exclusive
        if (h.expanded) {
            const int a = std::max(itemsBegin, firstRow), b = std::min(itemsEnd - 1, lastRow);
            if (a <= b) out.push_back({h.group, a - itemsBegin, b - itemsBegin});
        }
        header = itemsEnd;
        if (header >= count || rows[size_t(header)].type != 2) break;
    }
    return out;
}

CVisibleRangeArray VisibleItemRanges(std::span<const Item_Tag> rows, bool grouped, int firstRow, int lastRow) {
    CVisibleRangeArray out;
    const int count = int(rows.size());
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, count - 1);
    if (firstRow > lastRow) return out;
    if (!grouped) {
        out.push_back({firstRow, lastRow});
        return out;
    }
    // Headers before the first row: each one moves the flat numbering by one.
    int headers = 0;
    for (int r = 0; r < firstRow; ++r) {
        if (rows[size_t(r)].type == 2) {
            ++headers;
            const int skip = rows[size_t(r)].itemCount;  // jump over the group's items
            if (r + skip < firstRow) r += skip;
        }
    }
    for (int r = firstRow; r <= lastRow; ++r) {
        const Item_Tag& t = rows[size_t(r)];
        if (t.type == 2) {
            ++headers;
            continue;
        }
        if (!t.laidOut) continue;
        const int32_t position = r - headers;
        if (!out.empty() && out.back().last + 1 == position)
            out.back().last = position;
        else
            out.push_back({position, position});
    }
    return out;
}

void VisibleRangeStore::Set(CVisibleRangeArray ranges) {
    std::lock_guard guard(m_lock);
    m_ranges = std::move(ranges);
    if (!m_ranges.empty())
        for (bool& changed : m_changed) changed = true;
}

bool VisibleRangeStore::Take(CVisibleRangeArray& out, int reader) {
    if (reader < 0 || reader >= kReaders) return false;
    std::lock_guard guard(m_lock);
    if (!m_changed[reader]) return false;
    m_changed[reader] = false;
    if (&out != &m_ranges) out = m_ranges;
    return true;
}

CVisibleRangeArray VisibleRangeStore::Current() const {
    std::lock_guard guard(m_lock);
    return m_ranges;
}

int GroupCountStringId(int itemCount, int selectedCount) {
    if (selectedCount <= 0) return itemCount == 1 ? 190 : 189;
    return itemCount == 1 ? 188 : 187;
}

std::wstring GroupCountText(int itemCount, int selectedCount) {
    const int id = GroupCountStringId(itemCount, selectedCount);
    static const wchar_t* const fallback[] = {L"(%d items, %d selected)", L"(%d item, %d selected)", L"(%d items)",
                                              L"(%d item)"};
    const std::wstring format = Text(UINT(id), fallback[id - 187]);
    if (id >= 189) return Fill(format, {std::to_wstring(itemCount)});
    return Fill(format, {std::to_wstring(itemCount), std::to_wstring(selectedCount)});
}

std::wstring ListMessageText(int stringId, int argument, const std::wstring* categoryName) {
    const std::wstring format = LoadResourceString(nullptr, UINT(stringId));
    if (argument == -1) return format;
    if (stringId == 212) return categoryName ? Fill(format, {*categoryName}) + L"." : format;
    return Fill(format, {ArgumentText(UINT(argument))}) + L".";
}

std::wstring EmptyListText(int kind, const std::wstring& categoryName) {
    static const UINT kinds[] = {1397, 2115, 2116, 2117, 2118, 2119, 211, 155, 210, 1399, 21339};
    if (kind < 0 || kind > 10) return {};
    std::wstring text = LoadResourceString(nullptr, 21338) + L" " + ArgumentText(kinds[kind]);
    if (kind == 10) text += L" " + categoryName;
    return text + L".";
}

}  // namespace AdvancedFileList
