#include "FileListUI/ListRows.h"

#include <algorithm>
#include <vector>

#include <wx/control.h>

#include "Controls/grouping/GroupingListModel.h"
#include "ControlsUI/grouping/HeaderWnd.h"
#include "FileListUI/ListMessage.h"

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/DrawingHelpers.h"
#include "FileList/AdvancedFileListLayout.h"
#include "FileListUI/FileListControllerBase.h"
#include "Foundation/BitmapHelpers.h"

namespace {

wxColour Wx(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF Entry(int n) { return GetUiColorEntry(n); }
constexpr int kSmallIcon = 16, kLargeIcon = 32;

// Lines of as many characters as fit into `width` each.
std::vector<wxString> WrapByCharacter(wxDC& dc, const wxString& text, int width) {
    std::vector<wxString> lines;
    wxString line;
    for (wxUniChar c : text) {
        wxString next = line + c;
        if (!line.empty() && dc.GetTextExtent(next).x > width) {
            lines.push_back(line);
            line = c;
        } else {
            line = next;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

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
    constexpr int kTextLeft = 18;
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

void DrawDetailsGrid(wxDC& dc, const CGroupingListModel& m, const CHeaderWnd& header, const wxSize& size, COLORREF line) {
    dc.SetPen(wxPen(Wx(line), 1));
    const int rowHeight = CGroupingListModel::kListRowHeight;
    const int hpos = m.HScroll().pos;
    // Bands: the whole list when ungrouped, else from below each header to the next header.
    std::vector<std::pair<int, int>> bands;
    if (!m.IsGrouping()) {
        bands.push_back({m.ListTop(), size.y});
    } else {
        for (int i = 0; i < m.RowCount(); ++i) {
            if (m.Row(i).type != 2) continue;
            RECT h;
            m.GetRowRect(i, &h, true);
            const int top = h.bottom;
            int bottom = size.y;
            const int next = i + 1 + m.Row(i).itemCount;
            if (m.IsValidRow(next)) {
                RECT n;
                m.GetRowRect(next, &n, true);
                bottom = n.top;
            }
            if (bottom > m.ListTop() && top < size.y) bands.push_back({std::max(top, m.ListTop()), bottom});
            if (top >= size.y) break;
        }
    }
    const std::vector<int>& order = header.GetOrder();
    for (auto [top, bottom] : bands) {
        int x = -hpos;
        for (int column : order) {
            x += header.GetColumnWidth(column);
            dc.DrawLine(x - 1, top, x - 1, bottom);
        }
        for (int y = top + rowHeight - 1; y < bottom; y += rowHeight) dc.DrawLine(0, y, size.x, y);
    }
}

void DrawDetailsRow(wxDC& dc, const wxRect& rect, const CHeaderWnd& header, CFileListControllerBase* controller,
                    const DetailsRow& row, COLORREF normalBack, COLORREF normalText, const CellColorsOf& colours,
                    const FirstCellPainter& first) {
    const bool thumbsPlus = row.thumbsPlus, grid = row.grid;
    const int count = header.GetColumnCount();
    int x = rect.x;
    for (int column : header.GetOrder()) {
        if (column < 0 || column >= count) continue;
        const int width = header.GetColumnWidth(column);
        if (width <= 0) continue;
        const wxRect cellRect(x, rect.y, width, rect.height);
        x += width;
        COLORREF back, text;
        colours(column, &back, &text);
        wxRect fill = cellRect;
        wxRect content = cellRect;
        if (column == 0) {
            fill.x += kSmallIcon + 4;
            fill.width -= kSmallIcon + 4;
            content.x += 4;
            content.width -= 4;
        }
        dc.SetPen(*wxTRANSPARENT_PEN);
        if (column == 0) {
            // Left of the name's background (the icon's place): the row's normal colour.
            dc.SetBrush(wxBrush(Wx(normalBack)));
            dc.DrawRectangle(cellRect.x, cellRect.y, kSmallIcon + 4, cellRect.height - (grid ? 1 : 0));
        }
        // The grid's lines stay visible between the cells.
        if (grid) {
            fill.width -= 1;
            fill.height -= 1;
        }
        dc.SetBrush(wxBrush(Wx(back)));
        dc.DrawRectangle(fill);
        wxRect textRect = content;
        if (column == 0) {
            textRect.x = first(dc, content, back);
            textRect.width = cellRect.GetRight() + 1 - textRect.x;
        }
        const bool right = controller && controller->GetColumnAlignment(column) != 0;
        if (right)
            textRect.width -= 10;
        else if (column != 0) {
            textRect.x += 10;
            textRect.width -= 10;
        }
        std::wstring value;
        if (controller) controller->GetGroupColumnText(row.group, row.position, column, value);
        dc.SetTextForeground(Wx(text));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        wxDCClipper clip(dc, textRect);
        if (thumbsPlus) {
            std::vector<wxString> lines = WrapWords(dc, value, std::max(1, textRect.width));
            const int lineHeight = dc.GetCharHeight();
            const int maxLines = std::max(1, textRect.height / std::max(1, lineHeight));
            if (int(lines.size()) > maxLines) lines.resize(size_t(maxLines));
            const int height = int(lines.size()) * lineHeight;
            DrawLines(dc, lines, wxRect(textRect.x, textRect.y + (textRect.height - height) / 2, textRect.width, height),
                      false);
        } else {
            const wxString shown = wxControl::Ellipsize(value, dc, wxELLIPSIZE_END, std::max(0, textRect.width));
            dc.DrawLabel(shown, textRect, (right ? wxALIGN_RIGHT : wxALIGN_LEFT) | wxALIGN_CENTER_VERTICAL);
        }
    }
    if (row.focused) {
        const wxRect frame(rect.x, rect.y, std::min(rect.width, x - rect.x), rect.height);
        DrawDottedFrame(dc, frame, Wx(normalText), true, wxColour());
    }
}

void FillHeaderColumns(CHeaderWnd& header, CFileListControllerBase* controller) {
    while (header.GetColumnCount() > 0) header.DeleteColumn(header.GetColumnCount() - 1);
    if (!controller) return;
    const int count = controller->GetColumnCount();
    for (int c = 0; c < count; ++c) {
        std::wstring title;
        controller->GetColumnTitle(c, title);
        header.InsertColumn(c, title, controller->GetColumnWidth(c));
    }
}

wxRect DrawIconStyleCell(wxDC& dc, const wxRect& rect, const wxBitmap& icon, const wxString& name, bool selected,
                         bool listFocus, bool focused, COLORREF back, COLORREF text, COLORREF listBack) {
    if (icon.IsOk()) {
        wxBitmap shown = icon;
        if (selected && listFocus) {
            // Blended half with the selection colour, as a selected icon shows.
            wxImage image = icon.ConvertToImage();
            const COLORREF sel = Entry(10);
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x)
                    image.SetRGB(x, y, (image.GetRed(x, y) + GetRValue(sel)) / 2,
                                 (image.GetGreen(x, y) + GetGValue(sel)) / 2, (image.GetBlue(x, y) + GetBValue(sel)) / 2);
            shown = wxBitmap(image);
        }
        dc.DrawBitmap(shown, rect.x + (rect.width - kLargeIcon) / 2, rect.y + 2, true);
    }
    const int labelWidth = std::max(1, rect.width - 10);
    wxRect label(rect.x + 5, rect.y + 38, labelWidth, dc.GetCharHeight());
    dc.SetTextForeground(Wx(text));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Wx(back)));
    if (focused && dc.GetTextExtent(name).x > labelWidth) {
        const std::vector<wxString> lines = WrapByCharacter(dc, name, labelWidth);
        label.height = int(lines.size()) * dc.GetCharHeight();
        dc.DrawRectangle(label);
        DrawLines(dc, lines, label, true);
        DrawDottedFrame(dc, label, Wx(text), true, wxColour());
        return label;
    }
    if (selected || back != listBack) dc.DrawRectangle(label);
    const wxString shown = wxControl::Ellipsize(name, dc, wxELLIPSIZE_END, labelWidth);
    dc.DrawLabel(shown, label, wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
    if (focused) DrawDottedFrame(dc, label, Wx(text), true, wxColour());
    return {};
}

void DrawListHeaderItem(wxDC& dc, const wxRect& rect, const wxString& title, int format, int sortMark, bool pressed,
                        const wxFont& font) {
    const COLORREF text = GetUiColorEntry(84);
    COLORREF top = GetUiColorEntry(82), bottom = GetUiColorEntry(83);
    if (pressed) {
        top = BlendColors(top, text, 0.9);
        bottom = BlendColors(bottom, text, 0.9);
    }
    DrawGradientFill(dc, rect, Wx(top), Wx(bottom), false, false);
    // The divider at the right edge.
    DrawGradientFill(dc, wxRect(rect.GetRight(), rect.y, 1, rect.height), Wx(BlendColors(GetUiColorEntry(82), text, 0.8)),
                     Wx(BlendColors(GetUiColorEntry(83), text, 0.8)), false, false);
    const bool sorted = sortMark >= 0;
    wxRect textRect = wxRect(rect).Deflate(4, 0);
    if (pressed) textRect.Offset(1, 1);
    if (sorted) textRect.width -= 32;
    const int align = format == 1 ? wxALIGN_RIGHT : format == 2 ? wxALIGN_CENTER_HORIZONTAL : wxALIGN_LEFT;
    dc.SetFont(font);
    dc.SetTextForeground(Wx(text));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString shown = wxControl::Ellipsize(title, dc, wxELLIPSIZE_END, std::max(0, textRect.width));
    dc.DrawLabel(shown, textRect, align | wxALIGN_CENTER_VERTICAL);
    if (sorted) {
        int cx;
        if (align != wxALIGN_LEFT)
            cx = rect.GetRight() + 1 - 24;
        else
            cx = std::min(rect.GetRight() + 1 - 20, textRect.x + dc.GetTextExtent(shown).x + 20);
        const COLORREF mark = BlendColors(GetUiColorEntry(82), text, 0.4);
        dc.SetPen(wxPen(Wx(mark)));
        dc.SetBrush(wxBrush(Wx(mark)));
        const int y = rect.y + 7;
        wxPoint tri[3];
        if (sortMark == 1) {  // down
            tri[0] = wxPoint(cx - 4, y);
            tri[1] = wxPoint(cx + 4, y);
            tri[2] = wxPoint(cx, y + 4);
        } else {
            tri[0] = wxPoint(cx - 4, y + 4);
            tri[1] = wxPoint(cx + 4, y + 4);
            tri[2] = wxPoint(cx, y);
        }
        dc.DrawPolygon(3, tri);
    }
}

void DrawListHeaderRest(wxDC& dc, const wxRect& rect) {
    DrawGradientFill(dc, rect, Wx(GetUiColorEntry(82)), Wx(GetUiColorEntry(83)), false, false);
}

