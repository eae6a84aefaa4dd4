// One-line helpers over a window's text that dialogs share.
#pragma once

#include <string>

class wxWindow;

std::wstring GetWindowTextString(const wxWindow* window);
// The text without white space at either end.
std::wstring GetTrimmedWindowText(const wxWindow* window);
void SetWindowTextString(wxWindow* window, const std::wstring& text);
// 1 for a text control that cannot be edited, else 0.
int IsEditReadOnly(const wxWindow* window);
