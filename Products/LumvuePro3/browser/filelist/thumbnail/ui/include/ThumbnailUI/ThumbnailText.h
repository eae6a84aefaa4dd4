// Text of the renderer in a box: broken at spaces into as many whole lines as the box holds, the
// last line ending in "..." when text is left over or a word is too wide; lines aligned left,
// centred or right, and centred vertically when asked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/dc.h>

#include "Win/WinTypes.h"

// The lines of `text` within `width`, at most `maxLines` (at least one).
std::vector<std::wstring> WrapTextLines(const std::wstring& text, int width, int maxLines,
                                        const std::function<int(const std::wstring&)>& measure);

enum ThumbTextAlign : UINT { kThumbAlignLeft = 0x0, kThumbAlignCenter = 0x1, kThumbAlignRight = 0x2 };

// Draws the lines of `lineHeight` pixels (the font's height) into rect with the DC's font and
// colours; `singleLine` keeps one line centred vertically. Only the lines the box holds are
// drawn. Answers the height used.
int DrawBoxText(wxDC& dc, const RECT& rect, const std::wstring& text, UINT align, bool singleLine, int lineHeight);
// The same with the caller's measure of the DC's font (a renderer keeps the widths it measured).
int DrawBoxText(wxDC& dc, const RECT& rect, const std::wstring& text, UINT align, bool singleLine, int lineHeight,
                const std::function<int(const std::wstring&)>& measure);
// The height the wrapped text takes in a box of that width.
int MeasureBoxText(wxDC& dc, int width, const std::wstring& text, int lineHeight);
