/*
 * Shows categories in a read-only, owner-drawn drop-down list, indented by depth and with icons.
 * Two lists run in step: m_entries holds the whole items and the control's own list their names,
 * so an index has to mean the same row in both. LoadIcons fills the icons separately, and a row
 * whose icon is not loaded is drawn without one. FitDropWidth measures the entries present when it
 * runs, so later additions need another call.
 */
#include "BrowserTreesUI/CategoryTreeCombo.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>

#include "BrowserTreesUI/BaseCategoryTreeCtrl.h"
#include "Controls/AlphaBitmapHelper.h"
#include "ControlsUI/AlphaBitmap.h"

CCategoryTreeCombo::CCategoryTreeCombo(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, pos, size, 0, nullptr, style | wxCB_READONLY) {}

CCategoryTreeCombo::~CCategoryTreeCombo() = default;

void CCategoryTreeCombo::Fill(const CCategoryTree& tree) {
    ClearEntries();
    for (const CategoryComboItem& item : tree.FillComboLevel()) AddEntry(item);
}

int CCategoryTreeCombo::AddEntry(const CategoryComboItem& item) {
    // The entry goes in before the name, so a width or draw call for the new index already finds
    // it.
    m_entries.push_back(item);
    // The list keeps the name for type-ahead and the closed box's text; the entry says the rest.
    return Append(wxString(item.name));
}

void CCategoryTreeCombo::DeleteEntry(unsigned index) {
    // An index past the end is ignored. Otherwise both lists lose the same row: deleting 1 of four
    // turns rows 2 and 3 into 1 and 2.
    if (index >= m_entries.size()) return;
    m_entries.erase(m_entries.begin() + index);
    Delete(index);
}

void CCategoryTreeCombo::ClearEntries() {
    m_entries.clear();
    Clear();
}

const CategoryComboItem* CCategoryTreeCombo::GetEntry(unsigned index) const {
    // The pointer leads into m_entries, so it holds only until entries are next added, deleted or
    // cleared.
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

int CCategoryTreeCombo::GetSelectedIconID() const {
    const int index = GetSelection();
    const CategoryComboItem* entry = index == wxNOT_FOUND ? nullptr : GetEntry(unsigned(index));
    return entry ? entry->icon : -1;
}

void CCategoryTreeCombo::LoadIcons() {
    m_icons.clear();
    for (int i = 0; i < CBaseCategoryTreeCtrl::kCategoryIconCount; ++i) {
        const int id = int(CBaseCategoryTreeCtrl::kFirstCategoryIcon) + i;
        CAlphaBitmapHelper helper;
        HBITMAP section = helper.LoadIconBitmap(nullptr, UINT(id), kIconSize, kIconSize, false);
        if (!section) continue;
        wxBitmap bitmap = AlphaBitmapFromSection(section);
        // The section is released whether or not the conversion gave a usable bitmap.
        DeleteObject(section);
        if (bitmap.IsOk()) m_icons.emplace(id, bitmap);
    }
    Refresh(false);
}

int CCategoryTreeCombo::TextOffset(unsigned index, bool open) const {
    const CategoryComboItem* entry = GetEntry(index);
    if (!entry) return 0;
    // Only the open list indents: an entry at depth 2 starts at 2 * kIndent there but at 0 in the
    // closed box, before any room for its icon.
    int x = open ? entry->depth * kIndent : 0;
    if (HasIcon(entry->icon)) x += kIconAdvance;
    return x;
}

int CCategoryTreeCombo::EntryWidth(unsigned index) const {
    const CategoryComboItem* entry = GetEntry(index);
    if (!entry) return 0;
    wxMemoryDC dc;
    // The same font as in OnDrawItem, or the measured widths would not fit the drawn names.
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    int width = dc.GetTextExtent(wxString(entry->name)).x + entry->depth * kIndent;
    if (entry->icon >= 0) width += kIconAdvance;
    return width;
}

wxCoord CCategoryTreeCombo::OnMeasureItemWidth(size_t item) const { return EntryWidth(unsigned(item)); }

void CCategoryTreeCombo::FitDropWidth() {
    int widest = 0;
    for (unsigned i = 0; i < m_entries.size(); ++i) widest = std::max(widest, EntryWidth(i));
    m_dropWidth = widest;
    // The list is never narrower than the box itself.
    SetPopupMinWidth(widest + 8);
}

void CCategoryTreeCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    // wxWidgets may pass wxNOT_FOUND for the closed box when nothing is selected; there is nothing
    // to draw then.
    if (item < 0 || unsigned(item) >= m_entries.size()) return;
    const CategoryComboItem& entry = m_entries[unsigned(item)];
    const bool open = !(flags & wxODCB_PAINTING_CONTROL);
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    const wxColour oldText = dc.GetTextForeground();
    if (selected) {
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    } else {
        dc.SetTextForeground(GetForegroundColour().IsOk() ? GetForegroundColour()
                                                          : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    }
    wxRect area = rect;
    // TextOffset already counts the icon's room, so it is taken off to find where the icon starts
    // and added back once the icon is drawn.
    area.x += TextOffset(unsigned(item), open) - (HasIcon(entry.icon) ? kIconAdvance : 0);
    if (const auto it = m_icons.find(entry.icon); it != m_icons.end()) {
        dc.DrawBitmap(it->second, area.x + 1, area.y + (area.height - kIconSize) / 2, true);
        area.x += kIconAdvance;
    }
    area.width = std::max(0, rect.GetRight() - area.x);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.DrawLabel(wxString(entry.name), area.Deflate(2, 0), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    dc.SetTextForeground(oldText);
}
