// Starting and ending a print document on a printer's context with the program's one print
// progress window, the cancel the job polls between pages and items (in place of an abort
// procedure), and the print pages' background from the program's colour scheme.
#pragma once

#include <initializer_list>

#include "Print/PrintDlgCore.h"

class ProgressWindow;
class wxDC;
class wxWindow;

// The progress window's title and the document name's ending.
inline constexpr UINT kPrintProgressTitleString = 13331;
inline constexpr UINT kPrintDocumentNameString = 13332;

// Shows the progress window over `parent` when the request shows itself, then starts the
// document named by the request's title and string 13332. 1 when it started; 0 leaves no
// progress window.
int StartPrintDocument(wxDC& printer, const PrintRequest& request, wxWindow* parent);
// Ends the document and closes the progress window. 1.
int EndPrintDocument(wxDC& printer);
// Whether the job goes on: the progress window's pending events are handled, and false once its
// Cancel was pressed. Always true without a progress window (a request that does not show).
bool ContinuePrinting();
// The progress window of a job that writes files instead of a document, titled `titleId`; gone
// with CloseProgressWindow.
void ShowProgressWindow(wxWindow* parent, UINT titleId);
void CloseProgressWindow();
// The program's print progress window, or null.
ProgressWindow* CurrentPrintProgress();

// Gives the pages the colour scheme's pane background and text, their children too.
void EnableThemeTexture(std::initializer_list<wxWindow*> pages);
