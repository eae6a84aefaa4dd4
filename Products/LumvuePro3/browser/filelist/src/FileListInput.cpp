/*
 * Decides, without touching a window, which row type-ahead reaches, whether groups can open or
 * close, and where a label and its editor lie. Row numbers index the span of Item_Tag, where group
 * headers (type 2) sit among items (type 1). TypeAheadStartRow yields the start row that
 * FindTypeAheadRow takes, and LabelEditorRect builds on LabelZone.
 */
#include "FileList/FileListInput.h"

#include <algorithm>
#include <cwctype>

namespace AdvancedFileList {

namespace {

// Only a laid-out item can match. The range is tested before the row is read, so a row outside the
// span is simply refused.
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

// A single letter starts past the focused row, so that repeating it moves on: with item 4 focused
// the search starts at 5. A longer text starts at 4 itself, so a row that still matches keeps its
// place.
int TypeAheadStartRow(std::span<const Item_Tag> rows, int focusedRow, size_t typedLength) {
    const int count = int(rows.size());
    if (count == 0) return -1;
    int start = focusedRow >= 0 && focusedRow < count ? focusedRow : 0;
    if (focusedRow >= 0 && focusedRow < count) {
        if (rows[size_t(start)].type == 2) ++start;
        if (typedLength == 1) ++start;
    }
    // Past the last row the search wraps to the top: with 10 rows, 10 becomes 0.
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

RECT LabelZone(const LabelGeometry& g) {
    const RECT& c = g.cell;
    // The small icon and its gaps before the name in details and the list; the large icon's
    // height and gaps above it in icons (as the rows are painted).
    constexpr int kSmallIcon = 20, kLargeIconTop = 38, kIconSide = 5;
    RECT zone{};
    switch (g.layoutKind) {
    case 0:
    case 4:
    case 5:
        zone = {c.left + g.pictureLabel.left, c.top + g.pictureLabel.top, c.left + g.pictureLabel.right,
                c.top + g.pictureLabel.bottom};
        break;
    // The cell may reach beyond the first column, so the name's zone stops at whichever ends
    // first.
    case 1: zone = {c.left + kSmallIcon, c.top, std::min<LONG>(c.right, g.firstColumnRight), c.bottom}; break;
    case 2: zone = {c.left + kSmallIcon, c.top, c.right, c.bottom}; break;
    case 3: zone = {c.left + kIconSide, c.top + kLargeIconTop, c.right - kIconSide, c.bottom}; break;
    default: return {};
    }
    // Clipped to the cell; nothing left is no zone.
    zone.left = std::max(zone.left, c.left);
    zone.top = std::max(zone.top, c.top);
    zone.right = std::min(zone.right, c.right);
    zone.bottom = std::min(zone.bottom, c.bottom);
    if (zone.right <= zone.left || zone.bottom <= zone.top) return {};
    return zone;
}

// Without a label zone the editor takes the bottom line of the cell. A single line is centred:
// with a line height of 16 it is 22 high, so a zone from 100 to 118 becomes 98 to 120. Two lines
// keep the zone's top and grow downwards if it is too short; a taller zone keeps its height.
RECT LabelEditorRect(const LabelGeometry& g) {
    RECT r = LabelZone(g);
    if (r.right <= r.left) {
        r = g.cell;
        r.top = std::max(r.top, r.bottom - g.lineHeight);
    }
    constexpr int kFrame = 6, kNarrowest = 40;
    const int lines = IsMultiLineLabelEdit(g.layoutKind) ? 2 : 1;
    const int height = g.lineHeight * lines + kFrame;
    if (r.bottom - r.top < height) {
        if (lines == 1) r.top -= (height - (r.bottom - r.top)) / 2;  // centred on the row
        r.bottom = r.top + height;
    } else if (lines == 1) {
        r.top += (r.bottom - r.top - height) / 2;
        r.bottom = r.top + height;
    }
    if (r.right - r.left < kNarrowest) r.right = r.left + kNarrowest;
    return r;
}

int ClickToRenameDelayMs(int layoutKind) { return layoutKind >= 1 && layoutKind <= 4 ? 700 : 50; }

// The divider is tested first, so it wins over the row even with full row select. An x left of the
// first column still counts as the row.
DetailsHit DetailsRowHit(int x, int firstColumnLeft, int firstColumnRight, bool fullRowSelect) {
    if (x >= firstColumnLeft && x < firstColumnLeft + kDividerZoneWidth) return DetailsHit::divider;
    if (!fullRowSelect && x >= firstColumnRight) return DetailsHit::outside;
    return DetailsHit::row;
}

}  // namespace AdvancedFileList
