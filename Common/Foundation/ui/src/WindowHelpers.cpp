/*
 * Collects helpers for message boxes, error texts, window placement, splitter dragging, lists,
 * trees, menus and folder pickers. The message box functions all end in ShowMessageBox, where an
 * installed handler can answer in place of a real dialog. The error functions turn the last error
 * or a given code into text and pass it on to the same place. Most other helpers stand alone and
 * accept a null window by doing nothing or returning a neutral value.
 */
#include "FoundationUI/WindowHelpers.h"

#include <filesystem>
#include <memory>
#include <mutex>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/overlay.h>
#include <wx/dcclient.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "Foundation/ItemIdList.h"
#include "FoundationUI/DesktopOpener.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "Win/WinError.h"
#include "Win/WidePath.h"

namespace {

// Guards g_messageBox only; callers get a copy.
std::mutex g_hookLock;
MessageBoxHandler g_messageBox;

// A caption of at most 79 characters, a text of at most 255, as the message
// box helpers load them.
std::wstring LoadCut(const ResourceModule* instance, UINT id, size_t max) {
    std::wstring s = LoadResourceString(instance, id);
    if (s.size() > max) s.resize(max);
    return s;
}

// Visits each child before that child's own children. The live child lists are walked, so f must
// not add or remove windows.
template <typename F>
void ForEachDescendant(wxWindow* parent, F&& f) {
    for (wxWindow* child : parent->GetChildren()) {
        f(child);
        ForEachDescendant(child, f);
    }
}

}  // namespace

// Returns the handler that was set before, so that the caller can put it back later.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(g_hookLock);
    std::swap(g_messageBox, handler);
    return handler;
}

MessageBoxHandler CurrentMessageBoxHandler() {
    std::lock_guard lock(g_hookLock);
    return g_messageBox;
}

int ShowMessageBox(wxWindow* owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    // Works on a copy, so the handler runs without the lock and may itself show a box or change
    // the handler.
    MessageBoxHandler handler = CurrentMessageBoxHandler();
    if (handler) return handler(owner, text, caption, type);

    long style = 0;
    UINT buttons = type & 0x0F;
    switch (buttons) {
        case MB_OKCANCEL: style = wxOK | wxCANCEL; break;
        // The toolkit has no such button set. Yes, No and Cancel stand in for Abort, Retry and
        // Ignore: they are relabelled below, and the result is translated back after the box
        // closes.
        case MB_ABORTRETRYIGNORE: style = wxYES_NO | wxCANCEL; break;
        case MB_YESNOCANCEL: style = wxYES_NO | wxCANCEL; break;
        case MB_YESNO: style = wxYES_NO; break;
        case MB_RETRYCANCEL: style = wxYES_NO; break;
        default: style = wxOK; break;
    }
    switch (type & 0xF0) {
        case MB_ICONERROR: style |= wxICON_ERROR; break;
        case MB_ICONQUESTION: style |= wxICON_QUESTION; break;
        case MB_ICONWARNING: style |= wxICON_WARNING; break;
        case MB_ICONINFORMATION: style |= wxICON_INFORMATION; break;
        default: break;
    }
    // The second button is No when there is a Yes/No pair, otherwise Cancel. For Retry/Cancel,
    // which is built from Yes and No, this makes the button labelled Cancel the default.
    if (type & MB_DEFBUTTON2) style |= (style & wxYES_NO) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;
    wxMessageDialog dialog(owner, text, caption, style);
    if (buttons == MB_ABORTRETRYIGNORE) dialog.SetYesNoCancelLabels(_("&Abort"), _("&Retry"), _("&Ignore"));
    if (buttons == MB_RETRYCANCEL) dialog.SetYesNoLabels(_("&Retry"), _("Cancel"));
    // Told from the box's own loop, once it is up: a window of the same title that it replaced
    // (a progress window that ended) is gone by then, so a test finds the box by its title.
    const auto open = std::make_shared<bool>(true);
    // The closure owns its strings and shares the flag, as it may run only after this function has
    // returned.
    if (test_events::Enabled())
        wxTheApp->CallAfter([open, caption = wxString(caption).utf8_string(), text = wxString(text).utf8_string()] {
            if (*open) test_events::Event("message shown").Add("caption", caption).Add("text", text);
        });
    int r = dialog.ShowModal();
    *open = false;
    // These two sets are translated first, because the general mapping below would report their
    // buttons as Yes, No or Cancel.
    switch (buttons) {
        case MB_ABORTRETRYIGNORE: return r == wxID_YES ? IDABORT : r == wxID_NO ? IDRETRY : IDIGNORE;
        case MB_RETRYCANCEL: return r == wxID_YES ? IDRETRY : IDCANCEL;
        default: break;
    }
    switch (r) {
        case wxID_YES: return IDYES;
        case wxID_NO: return IDNO;
        case wxID_CANCEL: return IDCANCEL;
        default: return IDOK;
    }
}

int MessageBoxID(const ResourceModule* instance, wxWindow* owner, UINT textId, const wchar_t* caption, UINT type) {
    return ShowMessageBox(owner, LoadCut(instance, textId, 255), caption ? caption : L"", type);
}

// The caption may have up to 255 characters here, against 79 in MessageBoxIDs.
int MessageBoxCaptionID(const ResourceModule* instance, wxWindow* owner, const wchar_t* text, UINT captionId, UINT type) {
    return ShowMessageBox(owner, text ? text : L"", LoadCut(instance, captionId, 255), type);
}

int MessageBoxIDs(const ResourceModule* instance, wxWindow* owner, UINT textId, UINT captionId, UINT type) {
    return ShowMessageBox(owner, LoadCut(instance, textId, 255), LoadCut(instance, captionId, 79), type);
}

// Fills text in either case; the result tells whether the code is a known one.
bool GetSystemErrorText(DWORD code, std::wstring& text) {
    text = win::ErrorText(code);
    // The table answers every unknown code with one generic line.
    return text.rfind(L"Unknown error ", 0) != 0;
}

// Copies the text cut to the buffer, always with a terminator: size 10 leaves 9 characters. The
// code is returned even without a buffer.
DWORD GetLastErrorText(wchar_t* buffer, int size) {
    DWORD code = GetLastError();
    std::wstring text;
    GetSystemErrorText(code, text);
    if (buffer && size > 0) {
        size_t n = std::min(text.size(), size_t(size - 1));
        text.copy(buffer, n);
        buffer[n] = L'\0';
    }
    return code;
}

// Returns 0 and shows nothing when the code has no known text.
int ShowLastError(wxWindow* owner, const wchar_t* caption) {
    std::wstring text;
    if (!GetSystemErrorText(GetLastError(), text)) return 0;
    ShowMessageBox(owner, text, caption ? caption : L"", MB_OK | MB_ICONINFORMATION);
    return 1;
}

int ShowLastErrorID(const ResourceModule* instance, wxWindow* owner, UINT captionId) {
    std::wstring caption = LoadCut(instance, captionId, 255);
    // An invalid name gets its own wording from the program's resources instead of the system
    // text.
    if (GetLastError() == ERROR_INVALID_NAME) {
        ShowMessageBox(owner, LoadCut(instance, IDS_INVALID_NAME, 255), caption, MB_OK | MB_ICONINFORMATION);
        return 1;
    }
    return ShowLastError(owner, caption.c_str());
}

int ShowErrorCode(const wchar_t* caption, DWORD code, UINT type) {
    std::wstring text;
    // Only the low 16 bits are looked up, so an HRESULT that wraps a system error works too:
    // 0x80070005 becomes 5. Unlike ShowLastError, this shows a box for unknown codes as well.
    if (!GetSystemErrorText(code & 0xFFFF, text)) text = L"An unknown error occurred";
    return ShowMessageBox(nullptr, text, caption ? caption : L"", type);
}

int ShowErrorCodeID(const ResourceModule* instance, UINT captionId, DWORD code, UINT type) {
    std::wstring caption = LoadCut(instance, captionId, 255);
    return ShowErrorCode(caption.c_str(), code, type);
}

// Centres over the reference, then keeps the window on the screen. A 300x200 window over an
// 800x600 reference at 100,100 lands at 500 - 150 = 350 and 400 - 100 = 300. On a screen 1920 wide
// starting at 0, x is at most 1619.
wxPoint CenteredPosition(const wxSize& window, const wxRect& reference, const wxRect& screen) {
    int x = (reference.GetLeft() + reference.GetLeft() + reference.GetWidth()) / 2 - (window.x + 1) / 2;
    int y = (reference.GetTop() + reference.GetTop() + reference.GetHeight()) / 2 - (window.y + 1) / 2;
    // The left edge is applied last, so a window wider than the screen starts at that edge and
    // overhangs on the right.
    x = std::max(std::min(x, screen.GetLeft() + screen.GetWidth() - window.x - 1), screen.GetLeft());
    y = std::max(std::min(y, screen.GetTop() + screen.GetHeight() - window.y - 1), screen.GetTop());
    return {x, y};
}

// The smallest rectangle around all displays. Its left or top can be negative when a display lies
// left of or above the primary one.
wxRect GetVirtualScreenRect() {
    wxRect all;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) all.Union(wxDisplay(i).GetGeometry());
    if (all.IsEmpty()) all = wxRect(0, 0, 1024, 768);
    return all;
}

void CenterWindow(wxWindow* window, wxWindow* over) {
    if (!window) return;
    wxWindow* ref = over ? over : window->GetParent();
    wxRect refRect;
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(ref);
    // A minimized window has no useful place on the screen, so the window's display serves as
    // reference instead, as it does when there is no reference window.
    if (ref && !(tlw && tlw->IsIconized())) {
        refRect = ref->GetScreenRect();
    } else {
        int d = wxDisplay::GetFromWindow(window);
        refRect = wxDisplay(d == wxNOT_FOUND ? 0u : unsigned(d)).GetGeometry();
    }
    wxPoint at = CenteredPosition(window->GetSize(), refRect, GetVirtualScreenRect());
    // Child windows are placed in their parent's client coordinates.
    if (!window->IsTopLevel() && window->GetParent()) at = window->GetParent()->ScreenToClient(at);
    // The flag makes -1 a real coordinate; otherwise the toolkit reads it as "leave unchanged".
    window->Move(at, wxSIZE_ALLOW_MINUS_ONE);
}

// Follows a splitter drag in an event loop of its own and returns only when the drag ends. The
// result is the new centre of the bar along the direction of movement; the splitter itself is not
// moved, which is left to the caller.
int TrackSplitter(wxWindow* window, wxWindow* splitter, int minOffset, int maxOffset) {
    if (!window || !splitter) return 0;
    wxRect bar = splitter->GetRect();  // in window's client coordinates
    // A bar taller than wide separates left from right and so moves horizontally.
    bool vertical = bar.width < bar.height;
    int thickness = vertical ? bar.width : bar.height;
    int pos = vertical ? bar.x + bar.width / 2 : bar.y + bar.height / 2;
    // With a bar 6 thick, minOffset 50 and maxOffset 400, the position runs from 56 to 400.
    int lo = minOffset + thickness, hi = maxOffset;
    // std::clamp needs its lower bound not to exceed the upper one.
    if (hi < lo) hi = lo;

    // Draws the moving bar above the window's content, so that clearing it brings the content back
    // without a repaint.
    wxOverlay overlay;
    auto draw = [&] {
        wxClientDC dc(window);
        wxDCOverlay od(overlay, &dc);
        od.Clear();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(128, 128, 128, 160)));
        if (vertical) dc.DrawRectangle(pos - thickness / 2, bar.y, thickness, bar.height);
        else dc.DrawRectangle(bar.x, pos - thickness / 2, bar.width, thickness);
    };
    auto erase = [&] {
        wxClientDC dc(window);
        wxDCOverlay od(overlay, &dc);
        od.Clear();
    };
    auto take = [&](const wxPoint& p) { pos = std::clamp(vertical ? p.x : p.y, lo, hi); };

    wxEventLoop loop;
    bool done = false;
    auto finish = [&] {
        // Several events can end the drag, such as the button release and a lost capture; the loop
        // is left only once.
        if (done) return;
        done = true;
        loop.Exit();
    };
    auto onMotion = [&](wxMouseEvent& e) {
        take(e.GetPosition());
        draw();
    };
    auto onUp = [&](wxMouseEvent& e) {
        take(e.GetPosition());
        finish();
    };
    auto onKey = [&](wxKeyEvent& e) {
        switch (e.GetKeyCode()) {
            case WXK_RETURN: case WXK_NUMPAD_ENTER: finish(); return;
            // Each arrow key moves the bar by its own thickness, within the same limits as the
            // mouse.
            case WXK_LEFT: case WXK_UP: pos = std::clamp(pos - thickness, lo, hi); break;
            case WXK_RIGHT: case WXK_DOWN: pos = std::clamp(pos + thickness, lo, hi); break;
            default: return;  // no cancel
        }
        // Brings the pointer along, so that the next mouse movement goes on from the new position.
        window->WarpPointer(vertical ? pos : bar.x + bar.width / 2, vertical ? bar.y + bar.height / 2 : pos);
        draw();
    };
    auto onLost = [&](wxMouseCaptureLostEvent&) { finish(); };

    // The handlers refer to local variables and must be unbound before this function returns.
    // Unbind finds a lambda by its address, which is why they are named objects and not written in
    // place.
    window->Bind(wxEVT_MOTION, onMotion);
    window->Bind(wxEVT_LEFT_UP, onUp);
    window->Bind(wxEVT_KEY_DOWN, onKey);
    window->Bind(wxEVT_MOUSE_CAPTURE_LOST, onLost);
    wxCursor old = window->GetCursor();
    window->SetCursor(wxCursor(vertical ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS));
    // Key events go to the focused window, so the arrow keys and Enter need this.
    window->SetFocus();
    window->CaptureMouse();
    draw();
    loop.Run();
    erase();
    overlay.Reset();
    // After a lost capture there is nothing left to release.
    if (window->HasCapture()) window->ReleaseMouse();
    window->SetCursor(old);
    window->Unbind(wxEVT_MOTION, onMotion);
    window->Unbind(wxEVT_LEFT_UP, onUp);
    window->Unbind(wxEVT_KEY_DOWN, onKey);
    window->Unbind(wxEVT_MOUSE_CAPTURE_LOST, onLost);
    return pos;
}

void ScrollWindowArea(wxWindow* window, int dx, int dy) {
    if (!window || (dx == 0 && dy == 0)) return;
    // The toolkit invalidates exactly the uncovered strips.
    window->ScrollWindow(dx, dy);
    // Paints the uncovered parts at once instead of with the next paint event.
    window->Update();
}

bool ModifyWindowStyle(wxWindow* window, long mask, long bits) {
    if (!window) return false;
    long old = window->GetWindowStyleFlag();
    // Only the bits in mask change. With old 1100, mask 0110 and bits 0011 in binary, 1000 is kept
    // and 0010 added, which gives 1010.
    window->SetWindowStyleFlag((old & ~mask) | (bits & mask));
    window->Refresh();
    return true;
}

bool ModifyWindowExStyle(wxWindow* window, long mask, long bits) {
    if (!window) return false;
    long old = window->GetExtraStyle();
    window->SetExtraStyle((old & ~mask) | (bits & mask));
    return true;
}

// Does nothing for a window that is not top-level.
void MakeFullScreen(wxWindow* window) {
    if (auto* tlw = dynamic_cast<wxTopLevelWindow*>(window)) {
        tlw->ShowFullScreen(true, wxFULLSCREEN_NOMENUBAR | wxFULLSCREEN_NOBORDER | wxFULLSCREEN_NOCAPTION);
    }
}

void SendMessageToChildren(wxWindow* parent, const wxEvent& event) {
    if (!parent) return;
    ForEachDescendant(parent, [&](wxWindow* child) {
        // Every window gets its own copy, so that neither the event object nor a handler's changes
        // carry over to the next. The events are processed before this returns.
        std::unique_ptr<wxEvent> copy(event.Clone());
        copy->SetEventObject(child);
        child->GetEventHandler()->ProcessEvent(*copy);
    });
}

void EnumChildWindowsDefault(wxWindow* parent) {
    if (!parent) return;
    ForEachDescendant(parent, [](wxWindow* child) { child->Refresh(true); });
}

void SendMessageToOwnedWindows(wxWindow* owner, const wxEvent& event) {
    if (!owner) return;
    for (wxWindow* tlw : wxTopLevelWindows) {
        // Reaches direct children of the owner only, not windows owned by those.
        if (tlw->GetParent() != owner) continue;
        std::unique_ptr<wxEvent> copy(event.Clone());
        copy->SetEventObject(tlw);
        tlw->GetEventHandler()->ProcessEvent(*copy);
    }
}

bool ShellOpenWithWaitCursor(wxWindow* owner, const wchar_t* file) {
    (void)owner;
    if (!file || !*file) return false;
    return ShellOpenWithWaitCursor(LinkForTarget(win::WideToUtf8(file)));
}

bool ShellOpenStringID(const ResourceModule* instance, wxWindow* owner, UINT id) {
    std::wstring target = LoadResourceString(instance, id);
    return ShellOpenWithWaitCursor(owner, target.c_str());
}

bool CopyTextToClipboard(const wchar_t* text) {
    if (!text || !wxTheClipboard->Open()) return false;
    wxTheClipboard->Clear();
    // The clipboard takes ownership of the data object.
    bool placed = wxTheClipboard->SetData(new wxTextDataObject(wxString(text)));
    wxTheClipboard->Close();
    return placed;
}

int ListBoxItemAt(wxListBox* listBox, const wxPoint& clientPoint) {
    if (!listBox || listBox->IsEmpty()) return -1;
    int hit = listBox->HitTest(clientPoint);
    return hit == wxNOT_FOUND ? -1 : hit;
}

int ListBoxItemFromCursor(wxListBox* listBox) {
    if (!listBox || listBox->IsEmpty()) return -1;
    wxPoint screen = wxGetMousePosition();
    // A list box covered by another window at that point gives -1, even if the pointer is within
    // its bounds.
    wxWindow* under = wxFindWindowAtPoint(screen);
    if (under != listBox) return -1;
    return ListBoxItemAt(listBox, listBox->ScreenToClient(screen));
}

void AddListViewExStyle(wxListCtrl* listView, long bits) {
    if (listView) listView->SetWindowStyleFlag(listView->GetWindowStyleFlag() | bits);
}

void EnsureFocusedItemVisible(wxListCtrl* listView) {
    if (!listView) return;
    long focused = listView->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (focused < 0) return;
    // In icon view the toolkit reports the total number of items as the count per page, so the
    // half-page step below would mean nothing.
    if (listView->HasFlag(wxLC_ICON)) {
        listView->EnsureVisible(focused);
        return;
    }
    long last = listView->GetItemCount() - 1;
    // Aims half a page past the focused item to keep some of what follows in view. With 20 per
    // page and 100 items, focus on 40 shows 50, and focus on 95 is limited to the last item, 99.
    long target = std::min(focused + listView->GetCountPerPage() / 2, last);
    listView->EnsureVisible(target);
}

intptr_t GetTreeItemData(wxTreeCtrl* tree, const wxTreeItemId& item) {
    if (!tree || !item.IsOk()) return 0;
    // Data of another class counts as no value and gives 0.
    auto* data = dynamic_cast<TreeItemValue*>(tree->GetItemData(item));
    return data ? data->Value() : 0;
}

// Steps through the tree in display order, as if all branches were open: first child, else next
// sibling, else the next sibling of the closest ancestor that has one. After the last item the
// result is invalid, which ends a caller's loop.
wxTreeItemId GetNextTreeItem(wxTreeCtrl* tree, const wxTreeItemId& item) {
    if (!tree || !item.IsOk()) return {};
    wxTreeItemIdValue cookie;
    wxTreeItemId child = tree->GetFirstChild(item, cookie);
    if (child.IsOk()) return child;
    for (wxTreeItemId at = item; at.IsOk(); at = tree->GetItemParent(at)) {
        wxTreeItemId next = tree->GetNextSibling(at);
        if (next.IsOk()) return next;
    }
    return {};
}

wxTreeItemId GetDropOrCaretItem(wxTreeCtrl* tree) {
    if (!tree) return {};
    // With multiple selection the toolkit does not allow GetSelection, so the focused item is
    // taken.
    if (tree->HasFlag(wxTR_MULTIPLE)) return tree->GetFocusedItem();
    return tree->GetSelection();
}

void RequestAttentionLater(wxTopLevelWindow& window, int flags) {
    // The call waits in the window's own queue, which goes with the window.
    window.CallAfter([&window, flags] {
        // Tested when the call runs, not when it is queued: by then the window may have become
        // active or be on its way out.
        if (wxEventLoopBase::GetActive() && !window.IsBeingDeleted() && !window.IsActive())
            window.RequestUserAttention(flags);
    });
}

void RemoveRedundantMenuSeparators(wxMenu* menu) {
    if (!menu) return;
    // Runs backwards, so that removing an item does not shift those still to be visited. In A,
    // separator, separator, B the first of the two separators goes, as the item after it is one
    // too.
    for (int i = int(menu->GetMenuItemCount()) - 1; i >= 0; --i) {
        wxMenuItem* item = menu->FindItemByPosition(size_t(i));
        if (item->IsSubMenu()) {
            RemoveRedundantMenuSeparators(item->GetSubMenu());
            continue;
        }
        if (!item->IsSeparator()) continue;
        // Read anew each time, because removals change it. A row of separators at the end thus
        // disappears one by one.
        size_t count = menu->GetMenuItemCount();
        bool last = size_t(i) == count - 1;
        if (last || menu->FindItemByPosition(size_t(i) + 1)->IsSeparator()) menu->Destroy(item);
    }
    // The loop leaves at most one separator at the top, and this removes it.
    if (menu->GetMenuItemCount() > 0 && menu->FindItemByPosition(0)->IsSeparator())
        menu->Destroy(menu->FindItemByPosition(0));
}

int InvalidateListBoxItem(wxListBox* listBox, int index, bool erase) {
    if (!listBox || index < 0 || unsigned(index) >= listBox->GetCount()) return -1;
    // The toolkit gives no item rectangles: the whole box is repainted.
    listBox->Refresh(erase);
    return 0;
}

int AddStringResourceToCombo(wxComboBox* combo, const ResourceModule* instance, UINT id) {
    std::wstring text = LoadCut(instance, id, 255);
    if (!combo || text.empty()) return 0;
    return combo->Append(wxString(text));
}

// An id of -1 ends the list early, and missing or empty strings add no entry. The result is -1
// whatever was added.
int AddStringResourcesToCombo(wxComboBox* combo, const ResourceModule* instance, std::initializer_list<int> ids) {
    for (int id : ids) {
        if (id == -1) break;
        AddStringResourceToCombo(combo, instance, UINT(id));
    }
    return -1;
}

// Climbs from the path to the first folder that exists: /home/u/a/b gives /home/u if a is missing.
// Relative paths start from the current directory. An empty path, or one that can't be made
// absolute, gives an empty string.
std::wstring NearestExistingFolder(const std::wstring& path) {
    namespace fs = std::filesystem;
    if (path.empty()) return {};
    std::error_code ec;
    fs::path p = fs::absolute(win::PathOfWide(path), ec).lexically_normal();
    if (ec) return {};
    for (;;) {
        if (fs::is_directory(p, ec)) {
            std::wstring s = win::WideOfPath(p);
            // Normalizing keeps a trailing slash; it is removed here except for the root, which
            // consists of nothing else.
            if (s.size() > 1 && s.back() == L'/') s.pop_back();
            return s;
        }
        fs::path parent = p.parent_path();
        // The root is its own parent, so without this test the loop would not end.
        if (parent == p || parent.empty()) return {};
        p = parent;
    }
}

int BrowseForFolderAt(wxWindow* owner, std::wstring& path, const wchar_t* title, bool newFolderButton) {
    long style = wxDD_DEFAULT_STYLE | (newFolderButton ? 0 : wxDD_DIR_MUST_EXIST);
    // Without a start the picker opens at the home folder, as the shell's opens at the top of the
    // user's files: the toolkit's own start is its recent-files list, where no folder can be chosen.
    std::wstring start = NearestExistingFolder(path);
    if (start.empty()) start = wxGetHomeDir().ToStdWstring();
    wxDirDialog dialog(owner, title ? wxString(title) : wxString(), start, style);
    if (dialog.ShowModal() != wxID_OK) return 0;
    // path changes only after OK, so a cancelled dialog leaves the caller's value alone.
    path = dialog.GetPath().ToStdWstring();
    return 1;
}

int BrowseForFolder(wxWindow* owner, const wchar_t* title, const ITEMIDLIST* start, ITEMIDLIST** out,
                    bool newFolderButton) {
    if (!out) return 0;
    *out = nullptr;
    std::wstring path = start ? GetPathFromItemIdList(start) : std::wstring();
    if (!BrowseForFolderAt(owner, path, title, newFolderButton)) return 0;
    *out = GetItemIdListFromPath(path.c_str());
    // A chosen folder for which no list could be made counts as a failure, so 1 always comes with
    // a list in out.
    return *out ? 1 : 0;
}
