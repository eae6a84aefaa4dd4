/*
 * Shows a file by name instead of by content: the file name and its folder are drawn centred on
 * the viewer's background colour, and its size and date go to the status bar. The view is a child
 * window of the frame and works through it, so the caption, the status bar, the watch timer and
 * full screen all belong to the frame. Keys become frame commands, except Alt+O, which opens the
 * options directly. The background is read from the shared settings at each paint, so a plain
 * refresh is enough to show a changed colour.
 */
#include "GlimvexAppUI/NameView.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/window.h>

#include "Foundation/ResourceModule.h"
#include "GlimvexApp/FileSysEntry.h"
#include "GlimvexApp/MainProgramLink.h"
#include "GlimvexApp/ViewerSettings.h"
#include "GlimvexAppUI/MainFrameWnd.h"
#include "GlimvexAppUI/SnapvuApp.h"
#include "GlimvexFramework/ColorScheme.h"
#include "GlimvexFramework/View.h"
#include "Win/TextCodec.h"

namespace {

// The commands this view carries out.
constexpr UINT kOffered[] = {CMainFrameWnd::kFullScreen, CMainFrameWnd::kOptions,       CMainFrameWnd::kOpenMain,
                             CMainFrameWnd::kOpenMainBar, CMainFrameWnd::kOpenMainPlain, CMainFrameWnd::kOpenMainPlainBar};

}  // namespace

// The body reads path_ and not path, because the argument has already been moved from.
CNameView::CNameView(CMainFrameWnd& frame, std::wstring path) : frame_(frame), path_(std::move(path)) {
    CreateEx(0, L"View", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame.GetHwnd(), 0, nullptr);
    if (GetHwnd()) {
        // The frame keeps the focus: keys reach this view through it.
        GetHwnd()->SetCanFocus(false);
        // With this style the system does not erase the window first, so OnPaint has to fill the
        // whole client area itself, which it does with Clear.
        GetHwnd()->SetBackgroundStyle(wxBG_STYLE_PAINT);
    }
    // The caption names the file.
    const std::filesystem::path file(win::WideToUtf8(path_));
    if (frame.GetHwnd())
        frame.GetHwnd()->SetLabel(wxString::FromUTF8(file.filename().string()) + wxT(" - ") +
                                  wxString(LoadResourceString(CApp::GetLanguageModule(), 103)));
}

CNameView::~CNameView() {
    if (GetHwnd()) Destroy();
}

// A command that is not in kOffered is answered with false, so a new command of this view has to
// be added to that table as well.
bool CNameView::Offers(UINT command) const {
    for (UINT c : kOffered)
        if (c == command) return true;
    return false;
}

void CNameView::ApplyBackground() {
    if (GetHwnd()) GetHwnd()->Refresh();
}

void CNameView::Reload() {
    // The status bar tells the file's name, size and date, as the entry writes them.
    glimvex::CFileSysEntry entry(path_.c_str());
    CStatusBar& status = frame_.GetStatusBar();
    // Old panes are cleared before the three texts are set, so nothing from an earlier view stays
    // in the bar.
    status.ResetPanes();
    status.SetPaneText(0, entry.GetDisplayName());
    status.SetPaneText(1, entry.GetSizeText());
    status.SetPaneText(2, entry.GetDateText());
    status.SetPaneCount(3);
    // The folder is watched a moment after the file is shown, as after a listing.
    frame_.SetTimer(CMainFrameWnd::kWatchTimer, 1000);
    if (GetHwnd()) GetHwnd()->Refresh();
}

void CNameView::Refit() {
    if (GetHwnd()) GetHwnd()->Refresh();
}

void CNameView::OnFolderChanged() {
    if (GetHwnd()) GetHwnd()->Refresh();
    // The watch is set again for another second, with the same timer that Reload starts.
    frame_.SetTimer(CMainFrameWnd::kWatchTimer, 1000);
}

void CNameView::ToggleFullScreen() {
    frame_.SetFullScreen(!glimvex::ViewerSettings::Instance().FullScreen);
}

// The path follows the "/si" argument here; the plain form below passes the path alone.
void CNameView::OpenInMainProgram() { glimvex::HandOverToMainProgram({L"/si", path_}); }

void CNameView::OpenInMainProgramPlain() { glimvex::HandOverToMainProgram({path_}); }

void CNameView::ShowOptions() {
    glimvex::ViewerSettings& settings = glimvex::ViewerSettings::Instance();
    // The call returns once the dialog is closed, so Save sees the values OnOk has written. With
    // no viewer application object there is no key to save under, and nothing is stored.
    settings.ShowOptionsDialog(frame_.GetHwnd(), true);
    // What was confirmed is kept at once.
    if (CLumvueSnapvuApp* app = GetSnapvuApp()) settings.Save(app->GetViewerKey().c_str());
}

LRESULT CNameView::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == 'O') ShowOptions();  // Alt+O
        return 0;
    case WM_KEYDOWN:
        // Letter keys arrive as upper-case codes, so 'F' matches with or without Shift. Going
        // through OnCommand gives a key the same path as the frame's own commands.
        if (wParam == 'F') frame_.OnCommand(MAKEWPARAM(CMainFrameWnd::kFullScreen, 0), 0);
        else if (wParam == VK_RETURN) frame_.OnCommand(MAKEWPARAM(CMainFrameWnd::kOpenMain, 0), 0);
        return 0;
    case WM_MOUSEMOVE: frame_.OnCursorMoved(); return 0;
    // The options dialog posts this to its owner window after OK.
    case glimvex::kOptionsChangedMessage:
        std::fprintf(stderr, "Glimvex: options applied\n");
        if (GetHwnd()) GetHwnd()->Refresh();
        return 0;
    default: return CWin::WndProc(message, wParam, lParam);
    }
}

void CNameView::OnPaint(wxDC& dc) {
    // The start-up benchmark: the clock once the first paint has completed, then the end.
    if (!painted_ && std::getenv("LUMVUE_EXIT_AT_IDLE")) {
        // CallAfter delays the report until this paint handler has returned; painted_ keeps it to
        // the first paint.
        GetApp()->CallAfter([] {
            const auto at = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(stderr, "startup: painted at %lld ns\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(at).count()));
            ::PostQuitMessage(0);
        });
    }
    painted_ = true;
    const COLORREF back = glimvex::ViewerSettings::Instance().GetBackgroundColor();
    dc.SetBackground(wxBrush(SchemeColour(back)));
    dc.Clear();
    // An empty path leaves just the cleared background.
    if (path_.empty() || !GetHwnd()) return;
    // Light text on a dark background, dark on a light one.
    const bool dark = GetRValue(back) * 299 + GetGValue(back) * 587 + GetBValue(back) * 114 < 128000;
    const std::filesystem::path file(win::WideToUtf8(path_));
    const wxSize client = GetHwnd()->GetClientSize();
    wxFont font = SchemeFont();
    // Integer arithmetic: 10 points become 15, and 9 become 13.
    font.SetPointSize(font.GetPointSize() * 3 / 2);
    font.MakeBold();
    dc.SetFont(font);
    dc.SetTextForeground(dark ? wxColour(235, 235, 235) : wxColour(20, 20, 20));
    const wxString name = wxString::FromUTF8(file.filename().string());
    const wxSize nameSize = dc.GetTextExtent(name);
    // The name ends at the middle line and the folder starts 4 pixels below it. In a window 600
    // high, a name 24 high is drawn at 276 and the folder at 304.
    dc.DrawText(name, (client.x - nameSize.x) / 2, client.y / 2 - nameSize.y);
    dc.SetFont(SchemeFont());
    dc.SetTextForeground(dark ? wxColour(170, 170, 170) : wxColour(90, 90, 90));
    const wxString folder = wxString::FromUTF8(file.parent_path().string());
    const wxSize folderSize = dc.GetTextExtent(folder);
    dc.DrawText(folder, (client.x - folderSize.x) / 2, client.y / 2 + 4);
}
