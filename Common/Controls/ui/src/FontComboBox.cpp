#include "ControlsUI/FontComboBox.h"

#include "ControlsUI/ResourceImages.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

constexpr UINT kTrueTypeMark = 7012;

// The TrueType mark when the resources lack its bitmap: two overlapping "T"s.
void DrawTrueTypeMark(wxDC& dc, int x, int y) {
    dc.SetPen(wxPen(wxColour(128, 128, 128), 2));
    dc.DrawLine(x, y + 1, x + 8, y + 1);
    dc.DrawLine(x + 4, y + 1, x + 4, y + 10);
    dc.SetPen(wxPen(wxColour(0, 0, 0), 2));
    dc.DrawLine(x + 5, y + 4, x + 13, y + 4);
    dc.DrawLine(x + 9, y + 4, x + 9, y + 13);
}

}  // namespace

void CFontComboBox::Init() {
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_mark = LoadResourceBitmap(nullptr, kTrueTypeMark, wxWHITE);
    Clear();
    m_trueType.clear();
    for (const FontFamily& family : ListFontFamilies()) {
        Append(wxString(family.name));
        m_trueType.push_back(family.trueType);
    }
}

std::wstring CFontComboBox::GetSelectedFont() const {
    const int selection = GetSelection();
    return selection == wxNOT_FOUND ? std::wstring() : GetString(unsigned(selection)).ToStdWstring();
}

int CFontComboBox::SelectFont(const std::wstring& name) {
    const wxString prefix = wxString(name).Lower();
    for (unsigned i = 0; i < GetCount(); ++i)
        if (GetString(i).Lower().StartsWith(prefix)) {
            SetSelection(int(i));
            return int(i);
        }
    return wxNOT_FOUND;
}

void CFontComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    if (item < 0 || unsigned(item) >= GetCount())
        return;
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    dc.SetTextForeground(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
    if (size_t(item) < m_trueType.size() && m_trueType[size_t(item)]) {
        if (m_mark.IsOk())
            dc.DrawBitmap(m_mark, rect.x + 3, rect.y + (rect.height - m_mark.GetHeight()) / 2, true);
        else
            DrawTrueTypeMark(dc, rect.x + 5, rect.y + (rect.height - 14) / 2);
    }
    const wxString face = GetString(unsigned(item));
    dc.SetFont(wxFontInfo(wxSize(0, 16)).FaceName(face).AntiAliased());
    const wxSize text = dc.GetTextExtent(face);
    dc.DrawText(face, rect.x + 20, rect.y + (rect.height - text.y) / 2);
}

wxCoord CFontComboBox::OnMeasureItem(size_t) const {
    wxClientDC dc(const_cast<CFontComboBox*>(this));
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    return m_height.Measure(dc.GetCharHeight());
}
