/*
 * Draws and hit-tests the rows of a property list: plain rows with a label and a value, and header
 * rows that span the full width and carry an expand box. Layout splits a row rectangle into cells,
 * Draw calls it before painting, and HitTest and the rect getters read the cells it left, so a row
 * must be laid out before they mean anything. The cells are kept in unscrolled list coordinates,
 * and callers pass the scroll offset in pixels. The item array owns the rows and hands out raw
 * pointers.
 */
#include "Properties/PropertyListItem.h"

#include <algorithm>

#include "Chrome/UiColorScheme.h"
#include "Foundation/NumberFormat.h"

namespace {

// The right and bottom edges count as outside, so cells that share an edge never both match and an
// empty rectangle matches no point.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The 9 x 9 box left of a header's label: a minus, and a plus when collapsed.
void DrawExpandBox(IPropertyCanvas& canvas, int x, int y, bool collapsed) {
    constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);
    canvas.Rectangle(RECT{x, y, x + 9, y + 9}, kBlack, kWhite);
    canvas.Line(x + 2, y + 4, x + 7, y + 4, kBlack);
    if (collapsed) canvas.Line(x + 4, y + 2, x + 4, y + 7, kBlack);
}

}  // namespace

CPropertyListItem::CPropertyListItem(CPropertyListItem* parent, int32_t fieldIndex, std::wstring label,
                                     std::wstring value, bool editable, bool numeric, int groupID, int textLimit)
    : CMultiValueOwner(fieldIndex),
      m_label(std::move(label)),
      m_value(std::move(value)),
      m_editable(editable),
      m_numeric(numeric),
      m_parent(parent),
      m_groupID(groupID),
      m_textLimit(textLimit) {}

bool CPropertyListItem::IsValueUnused(CDataManager* manager, int64_t itemID) {
    return IsValueUnusedInField(manager, GetFieldIndex(), itemID);
}

// With rect.left 0 and labelWidth 100, the label cell spans 0 to 100 and the value cell starts at
// 110. A click at x 100 to 109 is in neither, so HitTest gives kHitNone there. Draw works out the
// fill's left edge separately, so the two must change together.
void CPropertyListItem::Layout(const RECT& rect, int labelWidth) {
    m_labelCell = RECT{rect.left, rect.top, rect.left + labelWidth, rect.bottom};
    // The value's text starts 5 px right of the cell's fill, which starts 5 px right of the label.
    m_valueCell = RECT{rect.left + labelWidth + 10, rect.top, rect.right, rect.bottom};
}

// A hidden row returns before Layout and keeps its old cells, which is why HitTest checks IsHidden
// itself.
bool CPropertyListItem::Draw(IPropertyCanvas& canvas, const RECT& rect, int labelWidth) {
    if (IsHidden()) return false;
    Layout(rect, labelWidth);
    const bool wrapped = GetLineCount() > 1;
    COLORREF labelColour = GetUiPropertyLabelColor();
    if (m_selected) {
        canvas.FillRect(m_labelCell, GetUiTreeSelectionColor());
        // In some schemes the tree's hot text is nearly the selection's own colour.
        labelColour = ReadableTextOn(GetUiTreeSelectionColor(), GetUiTreeHotTextColor());
    }
    RECT labelText = m_labelCell;
    labelText.left += 5;
    // A multi-line row's label stays on its first line.
    canvas.DrawText(m_label, labelText, wrapped ? PropertyTextStyle::kSingleLineTop : PropertyTextStyle::kSingleLineBottom,
                    false, labelColour);
    const RECT fill{rect.left + labelWidth + 5, rect.top, rect.right, rect.bottom};
    // A read-only row keeps the background the canvas already has unless it is highlighted.
    if (m_editable || m_highlighted) canvas.FillRect(fill, GetUiPropertyValueBackColor());
    canvas.DrawText(GetValueText(), m_valueCell, wrapped ? PropertyTextStyle::kWrapped : PropertyTextStyle::kSingleLineBottom,
                    false, GetUiPropertyTextColor());
    return true;
}

// The point is moved into list coordinates first: with a scroll offset of 40, a click at y 10 is
// tested at 50. GetLabelRect and GetValueRect go the other way and subtract the offset.
PropertyHit CPropertyListItem::HitTest(int x, int y, int scrollOffset) const {
    if (IsHidden()) return kHitNone;
    y += scrollOffset;
    if (Inside(m_labelCell, x, y)) return kHitLabel;
    if (Inside(m_valueCell, x, y)) return kHitValue;
    return kHitNone;
}

RECT CPropertyListItem::GetLabelRect(int scrollOffset) const {
    return RECT{m_labelCell.left, m_labelCell.top - scrollOffset, m_labelCell.right, m_labelCell.bottom - scrollOffset};
}

RECT CPropertyListItem::GetValueRect(int scrollOffset) const {
    return RECT{m_valueCell.left, m_valueCell.top - scrollOffset, m_valueCell.right, m_valueCell.bottom - scrollOffset};
}

// A header has no parent, field index -1 and an empty value. Its group ID ties it to a stored
// collapsed state.
CPropertyListItemHeader::CPropertyListItemHeader(std::wstring label, int groupID)
    : CPropertyListItem(nullptr, -1, std::move(label), std::wstring(), false, false, groupID, 0) {}

// The whole row becomes the label cell and the value cell is emptied, so the label width has no
// effect here.
void CPropertyListItemHeader::Layout(const RECT& rect, int) {
    m_labelCell = rect;
    m_valueCell = RECT{};
}

bool CPropertyListItemHeader::Draw(IPropertyCanvas& canvas, const RECT& rect, int labelWidth) {
    Layout(rect, labelWidth);
    canvas.FillRect(rect, GetUiPropertyGroupBackColor());
    // The -4 centres the 9 px box: in a row 20 px high it starts 6 px down and ends at 15.
    DrawExpandBox(canvas, rect.left + 3, rect.top + (rect.bottom - rect.top) / 2 - 4, m_collapsed);
    const RECT text{rect.left + 15, rect.top, rect.right, rect.bottom};
    canvas.DrawText(m_label, text, PropertyTextStyle::kSingleLineCentred, true, GetUiPropertyGroupTextColor());
    if (m_selected) {
        const int width = canvas.MeasureText(m_label, true);
        // The frame follows the measured text and is cut at the row's right edge when the label is
        // wider than the row.
        canvas.FocusRect(RECT{text.left - 1, text.top + 1, std::min<LONG>(text.left + width + 1, text.right),
                              text.bottom - 1});
    }
    return true;
}

PropertyHit CPropertyListItemHeader::HitTest(int x, int y, int scrollOffset) const {
    return Inside(m_labelCell, x, y + scrollOffset) ? kHitHeader : kHitNone;
}

CPropertyListItemMultiline::CPropertyListItemMultiline(CPropertyListItem* parent, int groupID, int32_t fieldIndex,
                                                       std::wstring label, std::wstring value, bool editable,
                                                       bool multiValue, int textLimit)
    : CPropertyListItem(parent, fieldIndex, std::move(label), std::move(value), editable, false, groupID, textLimit),
      m_multiValue(multiValue) {}

CPropertyListItemDate::CPropertyListItemDate(CPropertyListItem* parent, int groupID, int32_t fieldIndex,
                                             std::wstring label, SYSTEMTIME date, bool editable)
    : CPropertyListItem(parent, fieldIndex, std::move(label), std::wstring(), editable, false, groupID, 0),
      m_date(date) {}

// The text is formatted from m_date on each call. An invalid date and a failed format both give an
// empty string.
std::wstring CPropertyListItemDate::GetValueText() const {
    if (!IsValidSystemTime(m_date)) return std::wstring();
    wchar_t buffer[500] = {};
    if (FormatDateTime(m_date, buffer, 500, TRUE, TRUE) <= 0) return std::wstring();
    return buffer;
}

CPropertyListItemSingleLookupList::CPropertyListItemSingleLookupList(CPropertyListItem* parent, int groupID,
                                                                     int32_t fieldIndex, std::wstring label,
                                                                     std::wstring value, bool editable)
    : CPropertyListItem(parent, fieldIndex, std::move(label), std::move(value), editable, false, groupID, 0) {}

CPropertyListItemCheckBox::CPropertyListItemCheckBox(CPropertyListItem* parent, int groupID, int32_t fieldIndex,
                                                     std::wstring label, std::wstring value, bool editable)
    : CPropertyListItem(parent, fieldIndex, std::move(label), std::move(value), editable, false, groupID, 0) {}

CPropertyListItem* CPropertyItemArray::GetItem(int index) const {
    return index >= 0 && index < GetCount() ? m_items[size_t(index)].get() : nullptr;
}

int CPropertyItemArray::IndexOf(const CPropertyListItem* item) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[size_t(i)].get() == item) return i;
    return -1;
}

// An index out of range leaves the present selection alone instead of clearing it.
void CPropertyItemArray::SelectOnly(int index) {
    if (!GetItem(index)) return;
    for (auto& item : m_items) item->SetSelected(false);
    m_items[size_t(index)]->SetSelected(true);
}

// Rows highlighted earlier stay highlighted. An item that is not in the array is ignored.
void CPropertyItemArray::Highlight(const CPropertyListItem* item) {
    const int index = IndexOf(item);
    if (index >= 0) m_items[size_t(index)]->SetHighlighted(true);
}
