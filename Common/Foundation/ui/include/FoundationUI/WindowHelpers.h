// Helpers over windows and controls that the suite's frames and dialogs share:
// message boxes with texts from string resources and the system's error texts,
// centring, splitter tracking, scrolling, styles, sending events to related
// windows, opening files with the desktop's default application, and small
// helpers for list boxes, list views, trees, menus and combo boxes.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/treebase.h>

#include "Win/WinTypes.h"

class ResourceModule;
struct ITEMIDLIST;
class wxComboBox;
class wxListBox;
class wxListCtrl;
class wxMenu;
class wxTopLevelWindow;
class wxTreeCtrl;
class wxWindow;

// Message box types and results, with the numbers callers store and compare.
inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_OKCANCEL = 0x01;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x02;
inline constexpr UINT MB_YESNOCANCEL = 0x03;
inline constexpr UINT MB_YESNO = 0x04;
inline constexpr UINT MB_RETRYCANCEL = 0x05;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// String ids of the language bundle used here.
inline constexpr UINT IDS_NEW_FOLDER_FAILED = 3001;
inline constexpr UINT IDS_INVALID_NAME = 3002;

// Every message box of these helpers goes through this function; tests and
// unattended runs replace it. Returns the previous one.
using MessageBoxHandler = std::function<int(wxWindow* owner, const std::wstring& text, const std::wstring& caption, UINT type)>;
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
// The handler in place; empty when the toolkit's dialog runs.
MessageBoxHandler CurrentMessageBoxHandler();
// The toolkit's modal message dialog.
int ShowMessageBox(wxWindow* owner, const std::wstring& text, const std::wstring& caption, UINT type);

int MessageBoxID(const ResourceModule* instance, wxWindow* owner, UINT textId, const wchar_t* caption, UINT type);
int MessageBoxCaptionID(const ResourceModule* instance, wxWindow* owner, const wchar_t* text, UINT captionId, UINT type);
int MessageBoxIDs(const ResourceModule* instance, wxWindow* owner, UINT textId, UINT captionId, UINT type);

// The text of the thread's last error; returns the error code.
DWORD GetLastErrorText(wchar_t* buffer, int size);
// The text of `code`; false when the system has no text for it.
bool GetSystemErrorText(DWORD code, std::wstring& text);
int ShowLastError(wxWindow* owner, const wchar_t* caption);
int ShowLastErrorID(const ResourceModule* instance, wxWindow* owner, UINT captionId);
// The low 16 bits of `code` select the text (a Win32-facility HRESULT shows its Win32 text).
int ShowErrorCode(const wchar_t* caption, DWORD code, UINT type);
int ShowErrorCodeID(const ResourceModule* instance, UINT captionId, DWORD code, UINT type);

// Where `window` goes when centred over a reference rectangle, kept inside the
// virtual screen.
wxPoint CenteredPosition(const wxSize& window, const wxRect& reference, const wxRect& virtualScreen);
// Centres over `over`, else over the parent, else (also when that one is
// minimised) over the desktop; moves without resizing.
void CenterWindow(wxWindow* window, wxWindow* over);
// The union of all displays.
wxRect GetVirtualScreenRect();

// Lets the user drag `splitter` (a child of `window`) between the offsets with
// the mouse or the arrow keys until the button is released or Enter pressed;
// returns the final centre line in window's client coordinates.
int TrackSplitter(wxWindow* window, wxWindow* splitter, int minOffset, int maxOffset);

// Scrolls the client area and repaints the uncovered strips.
void ScrollWindowArea(wxWindow* window, int dx, int dy);
// new style = (old & ~mask) | (bits & mask); true when the window exists.
bool ModifyWindowStyle(wxWindow* window, long mask, long bits);
bool ModifyWindowExStyle(wxWindow* window, long mask, long bits);
void MakeFullScreen(wxWindow* window);

// Sends a copy of `event` to every descendant of `parent`.
void SendMessageToChildren(wxWindow* parent, const wxEvent& event);
// Repaints every descendant of `parent` (with erase).
void EnumChildWindowsDefault(wxWindow* parent);
// Sends a copy of `event` to every top-level window owned by `owner`.
void SendMessageToOwnedWindows(wxWindow* owner, const wxEvent& event);

// Opens a file (an absolute path) or a link through the desktop opener
// (FoundationUI/DesktopOpener.h), with the wait cursor shown meanwhile. True
// when the desktop accepted it; refused links are false.
bool ShellOpenWithWaitCursor(wxWindow* owner, const wchar_t* file);
bool ShellOpenStringID(const ResourceModule* instance, wxWindow* owner, UINT id);

bool CopyTextToClipboard(const wchar_t* text);

// List boxes.
int ListBoxItemFromCursor(wxListBox* listBox);
int ListBoxItemAt(wxListBox* listBox, const wxPoint& clientPoint);
void SelectCaretItem(wxListBox* listBox);
int InvalidateListBoxItem(wxListBox* listBox, int index, bool erase);

// List views.
void AddListViewExStyle(wxListCtrl* listView, long bits);
void EnsureFocusedItemVisible(wxListCtrl* listView);

// Trees. Item data are plain values: the application stores a pointer-sized
// number with each item through TreeItemValue.
class TreeItemValue : public wxTreeItemData {
public:
    explicit TreeItemValue(intptr_t value) : value_(value) {}
    intptr_t Value() const { return value_; }

private:
    intptr_t value_;
};
intptr_t GetTreeItemData(wxTreeCtrl* tree, const wxTreeItemId& item);
wxTreeItemId GetNextTreeItem(wxTreeCtrl* tree, const wxTreeItemId& item);
wxTreeItemId GetDropOrCaretItem(wxTreeCtrl* tree);

// Asks the desktop to draw the user's eye to `window` (wxUSER_ATTENTION_INFO or _ERROR) once the
// current event has been handled, if the window is not active by then. The toolkit's request
// runs the event loop inside itself (and fails without a running loop): called from a handler,
// it could delete windows the handler goes on using.
void RequestAttentionLater(wxTopLevelWindow& window, int flags);

// Menus: removes separators that lead, trail or follow another one, in every sub-menu.
void RemoveRedundantMenuSeparators(wxMenu* menu);

// Combo boxes. The ids stop at -1 (returned); 0 when a string is missing.
int AddStringResourceToCombo(wxComboBox* combo, const ResourceModule* instance, UINT id);
int AddStringResourcesToCombo(wxComboBox* combo, const ResourceModule* instance, std::initializer_list<int> ids);

// The nearest existing folder at or above `path` (made absolute); empty when none.
std::wstring NearestExistingFolder(const std::wstring& path);
// The folder picker, starting at the nearest existing folder of `path` (the home folder when
// there is none); 1 with
// `path` set to the choice, 0 when cancelled.
int BrowseForFolderAt(wxWindow* owner, std::wstring& path, const wchar_t* title, bool newFolderButton);
// The same over item-id lists: starts at `start` (when given) and gives the
// choice in *out (the caller frees it); 0 when cancelled or out is null.
int BrowseForFolder(wxWindow* owner, const wchar_t* title, const ITEMIDLIST* start, ITEMIDLIST** out,
                    bool newFolderButton);
