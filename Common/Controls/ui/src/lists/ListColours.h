// COLORREF and toolkit colours, and font identity, for the task pane and the extended list.
#pragma once

#include "Win/WinTypes.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/settings.h>

inline wxColour ListColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF ListColorRef(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }
inline COLORREF SystemColorRef(wxSystemColour index) { return ListColorRef(wxSystemSettings::GetColour(index)); }
// The same font object: comparing fonts' values measures text, which costs more than selecting one.
inline bool SameFont(const wxFont& a, const wxFont& b) { return a.GetRefData() == b.GetRefData(); }
