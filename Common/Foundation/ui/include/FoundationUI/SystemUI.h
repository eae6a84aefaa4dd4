// Folder creation that tells the user when it fails, screen and monitor
// queries, and the date-time value on the clipboard.
#pragma once

#include <string>

#include "Win/WinTypes.h"

class ResourceModule;
class wxIcon;
class wxImageList;
class wxWindow;

// CreateFolderPath; on failure, unless quiet, the last error in a message box
// captioned "New Folder Failed".
int CreateFolderPathUI(const wchar_t* path, bool quiet);
int CreateFolderPathUIA(const char* path, bool quiet);
// The same with the caption string 3001 of `instance`.
int CreateFolderPathID(const wchar_t* path, const ResourceModule* instance, wxWindow* owner);

// Bits per pixel of the screen (15 as 16, more than 24 as 24); 0 when unknown.
int GetScreenColorDepth();
// Replaces the display's depth with `probe`'s answer (normalised the same way), so that tests can
// show what a window does on an 8- or 16-bit screen; null brings the display back.
void SetScreenColorDepthProbe(int (*probe)());
// The number (1 for the first) and name of the monitor showing `window` (the
// primary one when it is on none); 1, or 0 when the displays cannot be asked.
int GetMonitorDescription(wxWindow* window, int* number, wchar_t* name, int nameSize);

// The private clipboard format of a date-time value (16-byte record).
inline constexpr const char* kSystemTimeClipboardFormat = "LumvueSYSTEMTIME";
// Puts the record and its text on the clipboard; 0 when the record is not valid.
int CopySystemTimeToClipboard(wxWindow* owner, const SYSTEMTIME& time);
// The record from the clipboard, or parsed from its text; whether it is valid.
bool PasteSystemTimeFromClipboard(wxWindow* owner, SYSTEMTIME& out);

// The program's image list of file icons (32 or 16 pixels), shared by every
// list and tree: the generic file icon first, then the folder icon, then icons
// added by type as they are asked for.
wxImageList* GetSystemImageList(bool small);
// Index of the generic file icon (for a file of unknown type) in that list.
int GetDefaultFileIconIndex();
// The icon the desktop shows for the file's type (large or small); the
// generic file or folder icon when the type has none. Only index 0 exists.
wxIcon ExtractFileIcon(const wchar_t* file, int index, bool large);
