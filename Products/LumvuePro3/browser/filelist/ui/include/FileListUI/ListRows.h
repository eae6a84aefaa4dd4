// What the file lists draw alike in their text styles: the colours of a cell of a row, the row
// of the list style (small icon, name, focus frame), the icons style's cell, the details rows
// and their grid. The manage mode's list and the plain
// lists both paint through these.
#pragma once

#include <functional>

#include <wx/bitmap.h>
#include <wx/dc.h>

#include "Win/WinTypes.h"

class CFileListControllerBase;
class CGroupingListModel;
class CHeaderWnd;

// The back and text colours of a cell (`column` -1: the whole row) over the list's normal ones:
// the highlight style's tint, the selection (blended in the thumbnails-with-details style), and
// the sort column's tint.
void ListCellColors(CFileListControllerBase* controller, COLORREF normalBack, COLORREF normalText, bool selected,
                    bool listFocus, int column, bool thumbsPlus, COLORREF* back, COLORREF* text);

// One row of the list style.
void DrawListStyleRow(wxDC& dc, const wxRect& rect, const wxBitmap& icon, const wxString& name, COLORREF back,
                      COLORREF text, bool focused);

// The details style's grid: a line at the end of each column (in the header's order) and under
// each row, in the bands below the group headers.
void DrawDetailsGrid(wxDC& dc, const CGroupingListModel& model, const CHeaderWnd& header, const wxSize& client,
                     COLORREF line);

// One row of the details and thumbnails-with-details styles, its cells in the header's order.
struct DetailsRow {
    int group = 0, position = 0;  // the item, for its column texts
    bool thumbsPlus = false;      // texts wrapped beside a picture
    bool grid = false;            // the grid's lines stay visible between the cells
    bool focused = false;
};
// Each cell's colours (column), and what goes first in the first cell (the icon, or the picture
// of the thumbnails-with-details style): answers the x where the name starts.
using CellColorsOf = std::function<void(int column, COLORREF* back, COLORREF* text)>;
using FirstCellPainter = std::function<int(wxDC& dc, const wxRect& content, COLORREF back)>;
void DrawDetailsRow(wxDC& dc, const wxRect& rect, const CHeaderWnd& header, CFileListControllerBase* controller,
                    const DetailsRow& row, COLORREF normalBack, COLORREF normalText, const CellColorsOf& colours,
                    const FirstCellPainter& first);

// A column of the details header in the scheme's header colours, darker while pressed, its title
// cut to fit and aligned by `format` (0 left, 1 right, 2 centred), and its sort mark (`sortMark`
// 0 up, 1 down, -1 none); the header beyond the last column.
void DrawListHeaderItem(wxDC& dc, const wxRect& rect, const wxString& title, int format, int sortMark, bool pressed,
                        const wxFont& font);
void DrawListHeaderRest(wxDC& dc, const wxRect& rect);

// The header's columns become the controller's (titles and widths); none without a controller.
void FillHeaderColumns(CHeaderWnd& header, CFileListControllerBase* controller);

// One cell of the icons style: the large icon (blended half with the selection colour while
// selected in a focused list) and the name below it; the focused item's name, when wider than
// the cell, wrapped whole. Answers the wrapped name's rectangle, empty when it was not wrapped
// (`listBack`: the list's own back colour, on which an unselected name needs no fill).
wxRect DrawIconStyleCell(wxDC& dc, const wxRect& rect, const wxBitmap& icon, const wxString& name, bool selected,
                         bool listFocus, bool focused, COLORREF back, COLORREF text, COLORREF listBack);
