/*
 * Works out where the rows of a property list go and how keys, clicks, scrolling and copying act
 * on them. LayoutRows stacks the visible rows and stores each one's cells through Layout.
 * ItemFromPoint and ScrollToShow read those cells, so they need a fresh LayoutRows pass after a
 * change of visibility, width or line count. The functions keep no state of their own: collapsed
 * states are also held in the caller's vector, and positions in the items.
 */
#include "Properties/PropertyListLayout.h"

#include <algorithm>

namespace lumvue {

int CountLines(const CPropertyItemArray& items) {
    int lines = 0;
    for (int i = 0; i < items.GetCount(); ++i)
        if (!items.GetItem(i)->IsHidden()) lines += items.GetItem(i)->GetLineCount();
    return lines;
}

namespace {

const GroupState* FindState(const std::vector<GroupState>& states, int groupID) {
    const auto it = std::find_if(states.begin(), states.end(), [groupID](const GroupState& s) { return s.groupID == groupID; });
    return it == states.end() ? nullptr : &*it;
}

}  // namespace

// This only ever collapses: a header that is already collapsed stays so even when its stored state
// says expanded.
void ApplyHeaderStates(CPropertyItemArray& items, const std::vector<GroupState>& states) {
    for (int i = 0; i < items.GetCount(); ++i) {
        CPropertyListItem* item = items.GetItem(i);
        if (!item->IsHeader()) continue;
        const GroupState* state = FindState(states, item->GetGroupID());
        if (state && state->collapsed && !item->IsCollapsed()) item->ToggleCollapsed();
    }
}

// Only an existing entry is updated; false means the group has none and nothing was stored.
bool StoreHeaderState(std::vector<GroupState>& states, const CPropertyListItem& header) {
    const auto it = std::find_if(states.begin(), states.end(),
                                 [&header](const GroupState& s) { return s.groupID == header.GetGroupID(); });
    if (it == states.end()) return false;
    it->collapsed = header.IsCollapsed() ? 1 : 0;
    return true;
}

int MeasureLabels(const CPropertyItemArray& items, IPropertyTextMeasure& measure) {
    int widest = 0;
    for (int i = 0; i < items.GetCount(); ++i) {
        const CPropertyListItem* item = items.GetItem(i);
        widest = std::max(widest, measure.MeasureText(item->GetLabel(), item->IsEditable()));
    }
    return widest;
}

void LayoutRows(CPropertyItemArray& items, int clientRight, int rowHeight, int labelWidth,
                const std::function<void(const RowPlacement&)>& visit) {
    int y = 0;
    for (int i = 0; i < items.GetCount(); ++i) {
        CPropertyListItem* item = items.GetItem(i);
        if (item->IsHidden()) continue;
        // An editable row with several values ends kListButtonWidth early, which keeps its value
        // cell clear of that strip.
        const int right = item->IsEditable() && item->IsMultiValue() ? clientRight - kListButtonWidth : clientRight;
        const RECT rect{0, y, right, y + rowHeight * item->GetLineCount()};
        item->Layout(rect, labelWidth);
        visit({i, rect});
        // One pixel is left between rows: with rowHeight 18, one-line rows start at 0, 19 and 38.
        // A three-line row is 54 px high and still gets a single gap.
        y = rect.bottom + 1;
    }
}

std::vector<RowPlacement> LayoutRows(CPropertyItemArray& items, int clientRight, int rowHeight, int labelWidth) {
    std::vector<RowPlacement> rows;
    LayoutRows(items, clientRight, rowHeight, labelWidth, [&rows](const RowPlacement& row) { rows.push_back(row); });
    return rows;
}

ItemHit ItemFromPoint(const CPropertyItemArray& items, int x, int y, int scrollOffset) {
    for (int i = 0; i < items.GetCount(); ++i) {
        const PropertyHit hit = items.GetItem(i)->HitTest(x, y, scrollOffset);
        if (hit != kHitNone) return {i, hit};
    }
    return {};
}

// The start index is never returned and may lie just outside the list: kEnd passes the count to
// search back from the last row, and -1 going forward starts at row 0.
int AdjacentVisible(const CPropertyItemArray& items, int from, bool forward) {
    const int step = forward ? 1 : -1;
    for (int i = from + step; i >= 0 && i < items.GetCount(); i += step)
        if (!items.GetItem(i)->IsHidden()) return i;
    return -1;
}

KeyMove MoveForKey(const CPropertyItemArray& items, int selected, PropertyKey key) {
    KeyMove move;
    const CPropertyListItem* current = items.GetItem(selected);
    switch (key) {
    case PropertyKey::kHome:
        move.select = items.GetCount() > 0 ? 0 : -1;
        break;
    case PropertyKey::kEnd:
        move.select = AdjacentVisible(items, items.GetCount(), false);
        break;
    case PropertyKey::kUp:
        move.select = AdjacentVisible(items, selected, false);
        break;
    case PropertyKey::kDown:
        move.select = AdjacentVisible(items, selected, true);
        break;
    case PropertyKey::kLeft:
    case PropertyKey::kRight: {
        if (!current) break;
        const bool left = key == PropertyKey::kLeft;
        // Left closes an open header and Right opens a closed one; in other cases they move like
        // Up and Down.
        if (current->IsHeader() && current->IsCollapsed() != left)
            move.toggle = selected;
        else
            move.select = AdjacentVisible(items, selected, !left);
        break;
    }
    }
    return move;
}

// Scroll positions count lines, and linePitch turns them into pixels. With pitch 19 and position
// 5, a one-line row at 76 has its top at 76 - 95 = -19, so the result is 4. The step is the row's
// own line count, not its distance from the view.
int ScrollToShow(const CPropertyListItem& item, int scrollPos, int linePitch, int clientHeight) {
    const RECT cell = item.GetLabelRect(linePitch * scrollPos);
    if (cell.top < 0) return std::max(0, scrollPos - item.GetLineCount());
    if (cell.bottom > clientHeight) return scrollPos + item.GetLineCount();
    return scrollPos;
}

std::wstring FormatCopyAll(const CPropertyItemArray& items) {
    size_t longest = 0;
    for (int i = 0; i < items.GetCount(); ++i) longest = std::max(longest, items.GetItem(i)->GetLabel().size());
    std::wstring text;
    for (int i = 0; i < items.GetCount(); ++i) {
        const CPropertyListItem* item = items.GetItem(i);
        if (item->IsHeader()) {
            text += item->GetLabel();
        } else {
            text += L"   ";
            text += item->GetLabel();
            // The longest label is taken over all items, so the subtraction cannot wrap. With
            // longest 10, a label of 4 characters gets 9 spaces, and values start after 16
            // characters.
            text.append(longest - item->GetLabel().size() + 3, L' ');
            text += item->GetValueText();
        }
        text += L"\r\n";
    }
    return text;
}

}  // namespace lumvue
