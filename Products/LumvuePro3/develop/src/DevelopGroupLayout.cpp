/*
 * Computes where the parts of a group's caption lie, which part a click hits, and which groups to
 * collapse so that a column fits its window. The functions keep no state: drawing sizes, visible
 * buttons and group heights come in as arguments. HitCaptionCell tests the rectangles that
 * CaptionCellRect gives, so a change there moves the click areas too.
 */
#include "DevelopMode/DevelopGroupLayout.h"

#include <cstdlib>
#include <cwctype>

namespace develop_groups {

RECT CaptionCellRect(const RECT& c, CaptionCell cell) {
    switch (cell) {
    case CaptionCell::Expander: return {c.left + 1, c.top + 1, c.left + 17, c.top + 17};
    case CaptionCell::Reset: return {c.right - 60, c.top + 1, c.right - 42, c.top + 17};
    case CaptionCell::Presets: return {c.right - 40, c.top + 1, c.right - 24, c.top + 17};
    case CaptionCell::OnOff: return {c.right - 20, c.top + 1, c.right - 4, c.top + 17};
    case CaptionCell::None: break;
    }
    return {};
}

namespace {
// Right and bottom edges are outside, as usual for a Windows RECT, so touching cells do not both
// claim a pixel.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
}  // namespace

CaptionCell HitCaptionCell(const RECT& caption, const CaptionButtons& shown, int x, int y) {
    // The right-hand cells first, in the order their clicks are tried.
    const std::pair<CaptionCell, bool> cells[] = {{CaptionCell::OnOff, shown.onOff},
                                                  {CaptionCell::Presets, shown.presets},
                                                  {CaptionCell::Reset, shown.presets},
                                                  {CaptionCell::Expander, shown.expander}};
    for (const auto& [cell, on] : cells)
        if (on && Inside(CaptionCellRect(caption, cell), x, y)) return cell;
    return CaptionCell::None;
}

RECT CaptionTextRect(const RECT& caption, const CaptionButtons& shown) {
    RECT r = caption;
    r.left += shown.expander ? kCaptionTextOffset : 4;
    // The presets flag reserves 36 pixels because it shows two cells, Reset and Presets. With
    // On/Off as well, the text ends at right - 61, one pixel before the Reset cell.
    r.right -= 7 + (shown.presets ? 36 : 0) + (shown.onOff ? 18 : 0);
    // A caption too narrow for its buttons gives an empty rectangle instead of an inverted one.
    if (r.right < r.left) r.right = r.left;
    return r;
}

int NeededHeight(const std::vector<GroupExtent>& groups, int margin, int extra) {
    // One margin lies above the first group and one follows each group: margin 4, captions of 18,
    // an open body of 100 and a collapsed second group need 4 + 122 + 22 = 148.
    int needed = extra + margin;
    for (const GroupExtent& g : groups) needed += g.captionHeight + (g.collapsed ? 0 : g.bodyHeight) + margin;
    return needed;
}

std::vector<int> GroupsToCollapse(const std::vector<GroupExtent>& groups, int clientHeight, int margin, int excluded,
                                  int extra) {
    std::vector<int> chosen;
    int needed = NeededHeight(groups, margin, extra);
    // One pass from the bottom up: each group is looked at once, so the rule ends even when the
    // column cannot fit.
    for (int i = int(groups.size()) - 1; i >= 0 && needed > clientHeight; --i) {
        if (i == excluded || groups[size_t(i)].collapsed) continue;
        chosen.push_back(i);
        // Collapsing frees the body only; caption and margin remain. If 198 is needed in a height
        // of 150, closing a bottom body of 50 leaves 148 and the loop ends.
        needed -= groups[size_t(i)].bodyHeight;
    }
    return chosen;
}

int ColumnMargin(int clientWidth) { return std::abs(clientWidth - kColumnWidth) / 2; }

std::optional<size_t> CurrentGroupAfterLoad(const std::vector<std::wstring>& titles,
                                            const std::vector<bool>& expanded, const std::wstring& storedTitle) {
    auto same = [](const std::wstring& a, const std::wstring& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i]))) return false;
        return true;
    };
    // The stored title wins even if its group is collapsed; only when it is empty or unknown does
    // the first expanded group count.
    if (!storedTitle.empty())
        for (size_t i = 0; i < titles.size(); ++i)
            if (same(titles[i], storedTitle)) return i;
    for (size_t i = 0; i < titles.size() && i < expanded.size(); ++i)
        if (expanded[i]) return i;
    return std::nullopt;
}

}  // namespace develop_groups
