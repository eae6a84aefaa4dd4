// What the file lists draw alike in their text styles: the colours of a cell of a row and the
// row of the list style (small icon, name, focus frame). The manage mode's list and the plain
// lists both paint through these.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>

#include "Win/WinTypes.h"

class CFileListControllerBase;

// The back and text colours of a cell (`column` -1: the whole row) over the list's normal ones:
// the highlight style's tint, the selection (blended in the thumbnails-with-details style), and
// the sort column's tint.
void ListCellColors(CFileListControllerBase* controller, COLORREF normalBack, COLORREF normalText, bool selected,
                    bool listFocus, int column, bool thumbsPlus, COLORREF* back, COLORREF* text);

// One row of the list style.
void DrawListStyleRow(wxDC& dc, const wxRect& rect, const wxBitmap& icon, const wxString& name, COLORREF back,
                      COLORREF text, bool focused);
