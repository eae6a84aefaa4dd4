// Shows an RTF list of the panes (bold, italic, plain names) in a wxRichTextCtrl, read by the
// one reader of our subset: the control's own RTF handling never sees names taken from files.
#pragma once

#include <string_view>

class wxRichTextCtrl;

// Replaces the control's text with the runs.
void ShowRtfList(wxRichTextCtrl& control, std::wstring_view rtf);
