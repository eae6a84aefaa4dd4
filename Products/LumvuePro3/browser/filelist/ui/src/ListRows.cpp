#include "FileListUI/ListRows.h"

#include <algorithm>

#include <wx/control.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/DrawingHelpers.h"
#include "FileList/AdvancedFileListLayout.h"
#include "FileListUI/FileListControllerBase.h"
#include "Foundation/BitmapHelpers.h"

namespace {

wxColour Wx(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF Entry(int n) { return GetUiColorEntry(n); }

}  // namespace

void ListCellColors(CFileListControllerBase* controller, COLORREF normalBack, COLORREF normalText, bool selected,
                    bool listFocus, int column, bool thumbsPlus, COLORREF* back, COLORREF* text) {
    const bool fullRow = controller ? controller->GetFullRowSelect() != 0 : true;
    *back = TintLabelColor(controller ? controller->GetHighlightStyle() : 0, normalBack, 0, Entry(18), Entry(17));
    *text = normalText;
    if (selected) {
        if (thumbsPlus) {
            *back = BlendColors(Entry(listFocus ? 10 : 11), normalBack, 0.7);
            return;
        }
        if (fullRow || column <= 0) {
            *back = Entry(listFocus ? 10 : 11);
            *text = Entry(listFocus ? 12 : 13);
            return;
        }
    }
    int sortColumn = -1;
    if (column >= 0 && controller && controller->GetHighlightSortColumn() && controller->GetSortColumn(&sortColumn) &&
        sortColumn == column)
        *back = AdvancedFileList::SortColumnTint(*back, Entry(19));
}

void DrawListStyleRow(wxDC& dc, const wxRect& rect, const wxBitmap& icon, const wxString& name, COLORREF back,
                      COLORREF text, bool focused) {
    constexpr int kSmallIcon = 16, kTextLeft = 18;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Wx(back)));
    dc.DrawRectangle(rect);
    if (icon.IsOk()) dc.DrawBitmap(icon, rect.x, rect.y + (rect.height - kSmallIcon) / 2, true);
    const wxRect textRect(rect.x + kTextLeft, rect.y, std::max(0, rect.width - kTextLeft), rect.height);
    dc.SetTextForeground(Wx(text));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawLabel(wxControl::Ellipsize(name, dc, wxELLIPSIZE_END, textRect.width), textRect,
                 wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    if (focused) DrawDottedFrame(dc, rect, Wx(text), true, wxColour());
}
