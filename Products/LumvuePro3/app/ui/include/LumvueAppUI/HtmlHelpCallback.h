// The application's help callback (PlugIns/HelpCallback.h) over the program's help book.
#pragma once

#include <cstdint>

#include "Win/WinTypes.h"

class wxWindow;

int HtmlHelpCallback(void* owner, int request, uintptr_t topic);

// The help viewer the callback calls (HtmlHelpW unless a test puts its own); null puts HtmlHelpW
// back.
using HelpViewerFn = wxWindow* (*)(wxWindow* owner, const wchar_t* helpFile, UINT command, uintptr_t data);
void SetHelpViewer(HelpViewerFn viewer);
