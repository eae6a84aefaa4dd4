// Help books. A program or plug-in keeps its help beside itself as a wxWidgets help book: its
// own path with the extension ".htb" (a zip archive of HTML pages and a .hhp project). Callers
// name a help file as "<path>.chm", which maps to the book of the same path.
#pragma once

#include <cstdint>
#include <string>

#include "Win/WinTypes.h"

class wxWindow;

// Help commands and the numbers callers store.
inline constexpr UINT HH_DISPLAY_TOPIC = 0x0000;  // data: topic page (const wchar_t*), or 0 for the contents
inline constexpr UINT HH_DISPLAY_TOC = 0x0001;
inline constexpr UINT HH_HELP_CONTEXT = 0x000F;   // data: context id, an "ID" parameter of the book's contents
// data: a table of DWORD pairs (control id, context id) ended by a zero id; the owner is the
// control asked about, and a control the table does not name opens the contents.
inline constexpr UINT HH_TP_HELP_WM_HELP = 0x0011;
inline constexpr UINT HH_CLOSE_ALL = 0x0012;

// The book of a help file: "::/page" after the file is dropped and the extension becomes ".htb".
std::wstring HelpBookPath(const wchar_t* helpFile);

// Runs a help command on the book of `helpFile` (each book is loaded once per process). Returns
// the help window, or null for HH_CLOSE_ALL, an unknown command or a book that cannot be
// loaded (last error ERROR_FILE_NOT_FOUND).
wxWindow* HtmlHelpW(wxWindow* owner, const wchar_t* helpFile, UINT command, uintptr_t data);

// Opens the calling program's or plug-in's own book (the module this code is linked into) at the
// context id, or at the contents for 0. When the book cannot be opened, the last error's text
// is shown in a message box over `window`.
void OpenHelpTopic(DWORD contextId, wxWindow* window);
