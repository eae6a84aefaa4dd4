// The text of an empty file list, painted by every list of its kind the same way: centred and
// word-wrapped 10 pixels below the header, with the information icon when asked.
#pragma once

#include <vector>

#include <wx/dc.h>
#include <wx/string.h>

#include "Win/WinTypes.h"

// Word-wrapped lines within `width` (a word longer than the width stands alone).
std::vector<wxString> WrapWords(wxDC& dc, const wxString& text, int width);
void DrawLines(wxDC& dc, const std::vector<wxString>& lines, const wxRect& area, bool centre);
// Fills the client area with `back` and paints `text` below a header of `headerHeight`.
void PaintListMessage(wxDC& dc, const wxSize& client, int headerHeight, const wxString& text, bool icon,
                      COLORREF back, COLORREF textColor);
