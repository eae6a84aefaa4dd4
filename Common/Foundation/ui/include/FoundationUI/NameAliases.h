// Other names by which parts of the suite call window functions of the foundation library.
#pragma once

#include "FoundationUI/DesktopLook.h"
#include "FoundationUI/SystemUI.h"
#include "FoundationUI/WindowHelpers.h"
#include "FoundationUI/WindowPlacement.h"

inline int CopyDateToClipboard(wxWindow* owner, const SYSTEMTIME& time) { return CopySystemTimeToClipboard(owner, time); }
inline bool PasteDateFromClipboard(wxWindow* owner, SYSTEMTIME& out) { return PasteSystemTimeFromClipboard(owner, out); }
inline int LoadWindowPlacement(const wchar_t* subKey, const wchar_t* valueName, wxWindow* window, int show) {
    return RestoreWindowPlacement(subKey, valueName, window, show);
}
inline int GetMonitorNumberAndName(wxWindow* window, int* number, wchar_t* name, int nameSize) {
    return GetMonitorDescription(window, number, name, nameSize);
}
inline int ShowLastErrorText(wxWindow* owner, const wchar_t* caption) { return ShowLastError(owner, caption); }
inline void EnsureFocusedRowVisible(wxListCtrl* listView) { EnsureFocusedItemVisible(listView); }
// The flag changes nothing: failures are always shown, with caption 3001 (3002 for an invalid name).
inline int CreateFolderPathWithError(const wchar_t* path, const ResourceModule* instance, wxWindow* owner, int) {
    return CreateFolderPathID(path, instance, owner);
}
