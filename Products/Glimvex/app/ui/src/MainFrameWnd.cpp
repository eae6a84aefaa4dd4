/*
 * Runs the viewer's main window: it builds the menu, tool and status bars, lays them out around
 * one replaceable view, and sends messages, keys and commands to its own handlers or to that view.
 * A path to open goes through OpenPath to NewView, which posts kFirstShowMessage; that message's
 * handler places and shows the window and then has the view load. While a view's discovery or
 * read-ahead runs, opening, closing and handing over first stop it and are taken up again later,
 * through a pending action or a reposted message. settings_ carries the full-screen flag, the bar
 * choices and the stored placement between these paths.
 */
#include "GlimvexAppUI/MainFrameWnd.h"

#include <algorithm>
#include <filesystem>

#include <wx/dc.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/infobar.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/wupdlock.h>

#include <gtk/gtk.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/AssociationQuestion.h"
#include "FoundationUI/WindowHelpers.h"
#include "GlimvexApp/FileKinds.h"
#include "GlimvexApp/MainProgramLink.h"
#include "GlimvexFramework/AboutBox.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/ColorScheme.h"
#include "GlimvexFramework/WinClass.h"
#include "Win/TextCodec.h"

using glimvex::ToolBarButton;

namespace {

constexpr UINT kOpenFilterString = 40120, kOpenTitleString = 40121;
constexpr UINT kDriveGoneText = 198, kDriveGoneCaption = 210;

// The commands that act on the shown image: greyed together while the view cannot take them.
constexpr UINT kImageCommands[] = {4414, 4416, 4407, 4406, 4408, 32803, 32804, 32815, 32797, 32796, 4404, 4403, 32772, 4405};
// The image commands that have a button on the first bar, the one bar that EnableToolButton and
// DisableToolButton reach.
constexpr UINT kImageButtons[] = {32797, 32796, 4407, 4406};
// Every command the view carries out (greyed when there is none, or the view does not offer it).
constexpr UINT kViewCommands[] = {4400, 4403, 4404, 4405, 32772, 4406, 4407, 4408, 32803, 4410, 4414, 4415, 4416, 4417,
                                  4418, 4420, 4421, 4422, 4423, 4424, 4425, 32778, 32796, 32797, 32798, 32815, 32801,
                                  32804, 32800, 32802};

// Both overloads give null for a null window and for one that is not top-level, so callers test
// the result before using it.
const wxTopLevelWindow* Top(HWND window) { return dynamic_cast<const wxTopLevelWindow*>(window); }
// The unnamed int is never read: it tells this overload, which returns a non-const pointer, from
// the one above.
wxTopLevelWindow* Top(HWND window, int) { return dynamic_cast<wxTopLevelWindow*>(window); }

// wxRect's right and bottom edges lie inside the rectangle, RECT's lie one past it. At x 10 and
// width 100, GetRight() is 109 and the RECT's right becomes 110, so right minus left gives the
// width again.
RECT ToRect(const wxRect& r) { return {r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1}; }

// Takes off one pair of enclosing quotes and no more. A lone quote character stays as it is; a
// text of just two quotes becomes empty, which OnHandOver ignores.
std::wstring Unquoted(std::wstring path) {
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') path = path.substr(1, path.size() - 2);
    return path;
}

// "/a/b.png" gives "/a" and "/b.png" gives "/", so a file in the root keeps a usable folder. A
// name without a slash gives an empty string.
std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? std::wstring() : slash == 0 ? std::wstring(L"/") : path.substr(0, slash);
}

}  // namespace

// True for the root itself and for what lies under it, compared by whole path components. Root
// "/media/usb/" is cut to "/media/usb"; "/media/usb/a.png" then matches, while "/media/usb2/a.png"
// does not, because the character after the shared prefix is '2' and not a slash. An empty path or
// root never matches.
bool PathLiesBelow(const std::wstring& path, const std::wstring& root) {
    if (root.empty() || path.empty()) return false;
    std::wstring base = root;
    while (base.size() > 1 && base.back() == L'/') base.pop_back();
    // The loop above leaves a root of "/" whole, and it needs its own test: in "/a.png" the
    // character after that prefix is 'a', so the check for a following slash would refuse it.
    if (base == L"/") return path.front() == L'/';
    if (path.compare(0, base.size(), base) != 0) return false;
    return path.size() == base.size() || path[base.size()] == L'/';
}

// Rows with command 0 match no entry of kViewCommands, so UpdateCommandStates leaves them alone.
std::vector<ToolBarButton> CMainFrameWnd::FirstBarButtons() {
    return {{16, 4, 4417, 1, 0}, {16, 4, 4418, 1, 0}, {1, 4, 0, 1, 0},     {16, 4, 32797, 1, 0}, {16, 4, 32796, 1, 0},
            {1, 4, 0, 1, 0},     {16, 4, 4407, 1, 0}, {16, 4, 4406, 1, 0}, {1, 4, 0, 1, 0},      {16, 4, 32778, 1, 0}};
}

// 32816 is not in kViewCommands, so UpdateCommandStates does not change its button; the other two
// follow what the view offers.
std::vector<ToolBarButton> CMainFrameWnd::SecondBarButtons() {
    return {{80, 0, 32816, 0x8002, 156}, {80, 4, 32804, 2, 135}, {80, 4, 32815, 2, 136}};
}

// 0 means the command has no tip; OnNotify then answers with an empty text.
UINT CMainFrameWnd::ToolTipStringOf(UINT command) {
    switch (command) {
    case 4406: return 130;
    case 4407: return 129;
    case 4417: return 125;
    case 4418: return 126;
    case 4427: return 124;
    case 32778: return 131;
    case 32796: return 128;
    case 32797: return 127;
    case 32804: return 154;
    case 32815: return 155;
    default: return 0;
    }
}

// Keeps a reference to the settings, which must outlive the frame, and fills the callables the
// other methods go through, so that a caller can replace them. makeView, chooseFile and showAbout
// are not assigned here: NewView makes no view while makeView is empty, and the other two have a
// built-in dialog to fall back on.
CMainFrameWnd::CMainFrameWnd(glimvex::ViewerSettings& settings, std::wstring viewerKey)
    : settings_(settings), viewerKey_(std::move(viewerKey)) {
    menu_.LoadMenu(kMenuId);
    // 3 is fit to window and 2 is actual size, the same values OnCommand sets for kFitWindow and
    // kActualSize.
    fitMode_ = settings_.AutoFitWindow ? 3 : 2;
    isViewable = [](const std::wstring& path) { return glimvex::IsViewableFile(path.c_str()); };
    handToMainProgram = [](const std::vector<std::wstring>& arguments) { glimvex::HandOverToMainProgram(arguments); };
    // The question's bar is fetched through QuestionBar() when it is needed, not made here. The
    // callback holds this frame, which is why the destructor joins the check before anything else
    // of the frame goes.
    startAssociationCheck = [this](int flag, shell::AssociationCheck::Store store) {
        const std::filesystem::path folder = shell::AssociationCheck::ProgramFolder();
        associationCheck_.Start(flag, folder / "Resources" / "LumvuePro.sip", folder / "Glimvex",
                                AssociationQuestionInBar(L"Lumvue Pro", [this] { return QuestionBar(); }),
                                std::move(store));
    };
    showMessage = [this](UINT text, UINT caption) {
        wxMessageBox(wxString(Text(text)), wxString(Text(caption)), wxOK | wxICON_INFORMATION, GetHwnd());
    };
}

CMainFrameWnd::~CMainFrameWnd() {
    // The window's destruction below is no close request: nothing is saved, no quit is posted.
    closed_ = true;
    // The drive monitor and the folder watcher post to the window from their callbacks, and the
    // association check can call back into the frame. They end first, while window and frame still
    // exist.
    volumes_.Stop();
    watcher_.Stop();
    associationCheck_.Join();
    // The view goes before the menu and the window, since it works with the frame it was made for
    // and must not meet one that is half gone.
    view_.reset();
    menu_.DestroyMenu();
    if (GetHwnd()) Destroy();
}

std::wstring CMainFrameWnd::Text(UINT id) const { return LoadResourceString(CApp::GetLanguageModule(), id); }

// Registers the class if needed, creates the window at the stored place and then builds the bars.
// Returns null when the registration or the window fails, in which case no bar has been made. The
// window is not shown here; kFirstShowMessage does that once there is a view.
HWND CMainFrameWnd::Create(HWND) {
    if (!GetApp()->FindClass(kClassName)) {
        CWinClass frameClass(kClassName);
        frameClass.SetWndClass(48, CS_DBLCLKS, nullptr, 0, 0, GetApp()->GetInstanceHandle(), nullptr, wxCURSOR_ARROW,
                               nullptr, nullptr, kClassName, nullptr);
        if (!frameClass.Register()) return nullptr;
    }
    RECT at = glimvex::StoredNormalRect({settings_.PViewWndPos, settings_.ViewWndPosX, settings_.ViewWndPosY,
                                         settings_.ViewWndWidth, settings_.ViewWndHeight});
    // Recorded before full screen replaces `at` below, so the frame still knows its normal
    // rectangle when it starts over a whole monitor.
    normalRect_ = at;
    // A start in full screen takes the monitor that holds the stored top left corner. If that
    // point lies on no display, for example after a monitor was unplugged, display 0 is used.
    if (settings_.FullScreen) {
        const int index = wxDisplay::GetFromPoint(wxPoint(at.left, at.top));
        at = ToRect(wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry());
    }
    if (!CreateEx(0, kClassName, Text(103).c_str(), WS_OVERLAPPEDWINDOW, at.left, at.top, at.right - at.left,
                  at.bottom - at.top, nullptr, 0, this))
        return nullptr;
    SetIconSmall(kFrameIcon);
    SetIconLarge(kFrameIcon);
    OnCreated();
    // The frame keeps the focus (keys reach the view through it); its client area must take it.
    if (GtkWidget* client = GetHwnd()->m_wxwindow) gtk_widget_set_can_focus(client, TRUE);
    // Skip() lets other handlers see the move as well; the new position is then noted as the
    // normal rectangle if the frame is in its normal state.
    GetHwnd()->Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
        e.Skip();
        RememberNormalRect();
    });
    return GetHwnd();
}

// Builds the bars once: a later call returns at the menu bar's window. The button lists are filled
// before the bars take them and before UpdateCommandStates walks them, and the layout comes last
// because it measures the finished bars.
void CMainFrameWnd::OnCreated() {
    if (menuBar_.GetHwnd()) return;
    firstButtons_ = FirstBarButtons();
    secondButtons_ = SecondBarButtons();
    HWND frame = GetHwnd();
    menuBar_.Create(frame);
    menuBar_.SetMenu(&menu_);
    firstBar_.Create(frame);
    secondBar_.Create(frame);
    statusBar_.Create(frame);
    firstBar_.SetButtons(nullptr, 131, firstButtons_);
    secondBar_.SetButtons(nullptr, 133, secondButtons_);
    // The bars are hidden directly here and not through the settings, so ShowToolbar and
    // ShowStatus keep the user's choice for the moment full screen is left.
    if (settings_.FullScreen) {
        for (CWin* bar : {static_cast<CWin*>(&menuBar_), static_cast<CWin*>(&firstBar_),
                          static_cast<CWin*>(&secondBar_), static_cast<CWin*>(&statusBar_)})
            bar->ShowWindow(SW_HIDE);
    } else {
        ShowToolbars();
        menuBar_.ShowWindow(SW_SHOW);
        ShowStatusBar();
    }
    SetCheck(kToggleToolbar, settings_.ShowToolbar != 0);
    SetCheck(kToggleStatus, settings_.ShowStatus != 0);
    SetCheck(kFitWindow, fitMode_ == 3);
    SetCheck(kActualSize, fitMode_ == 2);
    // No help file ships with the viewer.
    menu_.EnableMenuItem(kHelp, MF_GRAYED);
    UpdateCommandStates();
    RecalcLayout();
    // Removed drives reach the frame as its drive message, on the user-interface thread.
    HWND window = frame;
    // The callback captures the window and not the frame, and does nothing but post. The
    // destructor stops the monitor before it destroys that window.
    volumes_.Start([window](int event, const std::string& root) {
        PostMessageWithText(window, kDriveMessage, WPARAM(event), win::Utf8ToWide(root));
    });
}

void CMainFrameWnd::SetCheck(UINT command, bool checked) { menu_.CheckMenuItem(command, checked ? MF_CHECKED : 0); }

void CMainFrameWnd::Place(CWin& window, const RECT& r) {
    // A window already there is left alone (a move costs the toolkit a new allocation).
    if (window.GetHwnd() && window.GetHwnd()->GetRect() == wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top))
        return;
    window.SetWindowRect(r.left, r.top, r.right, r.bottom, TRUE);
}

// Gives the client area less the shown status bar and question bar; the top stays 0 because the
// menu and tool bars are not taken off here. A client of 800 by 600 with a status bar of 22 and a
// question bar of 40 ends at 538. Without a window, or when nothing is left, the rectangle is
// empty.
RECT CMainFrameWnd::GetViewRect() const {
    if (!GetHwnd()) return {};
    const wxSize client = GetHwnd()->GetClientSize();
    RECT r{0, 0, client.x, client.y};
    if (statusBar_.GetHwnd() && statusBar_.GetHwnd()->IsShown()) r.bottom -= statusBar_.GetHwnd()->GetSize().y;
    if (questionBar_ && questionBar_->IsShown()) r.bottom -= InfoBarHeightFor(*questionBar_, client.x);
    if (r.bottom <= r.top || r.right <= r.left) return {};
    return r;
}

// Places the bars and the view for the current client size. Size messages can come before
// OnCreated has made the bars, hence the early return. The view is moved and refitted only when
// ViewNeedsMove says so, which spares it work on repeated calls.
void CMainFrameWnd::RecalcLayout() {
    HWND frame = GetHwnd();
    if (!frame || !menuBar_.GetHwnd()) return;
    const RECT viewRect = GetViewRect();
    // The view's size is read before anything is moved, as ViewNeedsMove compares it with the new
    // rectangle.
    wxSize before;
    if (view_ && view_->GetHwnd()) before = view_->GetHwnd()->GetClientSize();
    // The bars take the scheme's font when it changed (setting a font re-measures a bar); the
    // status bar then places itself, else it is put at the bottom here.
    const wxFont font = SchemeFont();
    if (!fontApplied_ || font != appliedFont_) {
        statusBar_.SetFont();
        firstBar_.GetHwnd()->SetFont(font);
        secondBar_.GetHwnd()->SetFont(font);
        menuBar_.SetFont();
        menuButtonHeight_ = menuBar_.GetButtonHeight();
        appliedFont_ = font;
        fontApplied_ = true;
    } else if (statusBar_.GetHwnd()->IsShown()) {
        const wxSize client = frame->GetClientSize();
        Place(statusBar_, {0, client.y - statusBar_.GetBarHeight(), client.x, client.y});
    }
    glimvex::FrameLayoutInput in;
    in.clientWidth = frame->GetClientSize().x;
    // This height already leaves out the status bar and the question bar. The status fields below
    // are therefore 0 and false; passing the real values would take the status bar off twice.
    in.clientHeight = viewRect.bottom;
    in.menuButtonHeight = menuButtonHeight_;
    in.toolBarHeight = firstBar_.GetHeight();
    in.secondBarWidth = secondBar_.GetMaxWidth();
    in.statusHeight = 0;  // the view rectangle ends above the status bar already
    in.toolBarsShown = settings_.ShowToolbar != 0;
    in.statusShown = false;
    in.fullScreen = settings_.FullScreen != 0;
    const glimvex::FrameLayout layout = glimvex::ComputeFrameLayout(in);
    // The question bar starts where the view rectangle ends, so it sits between the view and the
    // status bar.
    if (questionBar_ && questionBar_->IsShown())
        questionBar_->SetSize(0, viewRect.bottom, frame->GetClientSize().x,
                              InfoBarHeightFor(*questionBar_, frame->GetClientSize().x));
    if (layout.placeMenuBar) Place(menuBar_, layout.menuBar);
    Place(firstBar_, layout.firstBar);
    Place(secondBar_, layout.secondBar);
    if (layout.placeView && view_ && view_->GetHwnd() && glimvex::ViewNeedsMove(before.x, before.y, layout.view)) {
        Place(*view_, layout.view);
        view_->Refit();
    }
}

// Made on first use and then kept. It is a child of the frame's window, which deletes it along
// with itself, so callers must not. The result is null while there is no window.
wxInfoBar* CMainFrameWnd::QuestionBar() {
    if (questionBar_ || !GetHwnd()) return questionBar_;
    questionBar_ = new wxInfoBar(GetHwnd());
    // Showing or hiding the bar changes the height GetViewRect leaves for the view, so the layout
    // is done again on both.
    questionBar_->Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        RecalcLayout();
        // The keys go on reaching the view through the frame once the question is answered.
        if (!event.IsShown() && GetHwnd()) GetHwnd()->SetFocus();
    });
    return questionBar_;
}

// The bar is shown or hidden before the layout runs, since GetViewRect goes by the bar's
// visibility and not by the setting.
void CMainFrameWnd::ShowStatusBar() {
    statusBar_.ShowWindow(settings_.ShowStatus ? SW_SHOW : SW_HIDE);
    RecalcLayout();
}

// One setting governs both bars. For them the layout reads ShowToolbar itself, so the setting must
// be changed before this call.
void CMainFrameWnd::ShowToolbars() {
    const int show = settings_.ShowToolbar ? SW_SHOW : SW_HIDE;
    firstBar_.ShowWindow(show);
    secondBar_.ShowWindow(show);
    RecalcLayout();
}

// Notes the rectangle only while the frame is visible and neither full screen, minimised nor
// maximised. In those states the window's rectangle is not the one to return to, so the last
// normal one is kept.
void CMainFrameWnd::RememberNormalRect() {
    const wxTopLevelWindow* top = Top(GetHwnd());
    if (!top || settings_.FullScreen || top->IsIconized() || top->IsMaximized() || !top->IsShown()) return;
    normalRect_ = ToRect(top->GetRect());
}

// Describes the frame as it stands now for glimvex::SavePlacement. Hidden is tested before
// minimised and minimised before maximised, so the first state that fits wins. Without a top-level
// window the default placement is returned.
glimvex::FramePlacement CMainFrameWnd::ReadPlacement() const {
    glimvex::FramePlacement p;
    const wxTopLevelWindow* top = Top(GetHwnd());
    if (!top) return p;
    p.showCommand = !top->IsShown() ? SW_HIDE : top->IsIconized() ? SW_SHOWMINIMIZED
                    : top->IsMaximized()                         ? SW_SHOWMAXIMIZED
                                                                 : SW_SHOWNORMAL;
    // Set by WM_SIZE: a minimised frame has to remember whether it was maximised before.
    p.restoreToMaximized = maximizedBeforeMinimize_;
    p.normal = normalRect_;
    p.current = ToRect(top->GetRect());
    return p;
}

// Updates the five placement values in the settings object only; writing them out is left to
// settings_.Save, as in OnCloseRequest.
void CMainFrameWnd::SavePlacement() {
    const glimvex::StoredPlacement stored{settings_.PViewWndPos, settings_.ViewWndPosX, settings_.ViewWndPosY,
                                          settings_.ViewWndWidth, settings_.ViewWndHeight};
    const glimvex::StoredPlacement saved =
        glimvex::SavePlacement(stored, settings_.FullScreen != 0, savedShowState_, ReadPlacement());
    settings_.PViewWndPos = saved.show;
    settings_.ViewWndPosX = saved.x;
    settings_.ViewWndPosY = saved.y;
    settings_.ViewWndWidth = saved.width;
    settings_.ViewWndHeight = saved.height;
}

// Moves the frame to the stored rectangle first, so that the display then looked up is the one
// this rectangle lies on. `monitor` receives that display's full area and is left unchanged when
// there is no window.
void CMainFrameWnd::MoveToSavedRect(RECT& monitor) {
    HWND frame = GetHwnd();
    if (!frame) return;
    frame->SetSize(settings_.ViewWndPosX, settings_.ViewWndPosY, settings_.ViewWndWidth, settings_.ViewWndHeight);
    const int index = wxDisplay::GetFromWindow(frame);
    monitor = ToRect(wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry());
}

// Takes the normal rectangle from the settings again and moves the frame there, so the stored
// values must be right before the call.
void CMainFrameWnd::RestorePlacement() {
    HWND frame = GetHwnd();
    if (!frame) return;
    normalRect_ = glimvex::StoredNormalRect({settings_.PViewWndPos, settings_.ViewWndPosX, settings_.ViewWndPosY,
                                             settings_.ViewWndWidth, settings_.ViewWndHeight});
    wxTopLevelWindow* top = Top(frame, 0);
    // The normal rectangle is replaced; a maximised or minimised frame stays so.
    if (top && (top->IsMaximized() || top->IsIconized())) return;
    frame->SetSize(normalRect_.left, normalRect_.top, normalRect_.right - normalRect_.left,
                   normalRect_.bottom - normalRect_.top);
}

void CMainFrameWnd::EnableToolButton(UINT command) { firstBar_.EnableButton(command); }
void CMainFrameWnd::DisableToolButton(UINT command) { firstBar_.DisableButton(command); }

// Enters or leaves full screen. Entering stores the normal placement, hides the bars and spreads
// the frame and its view over the monitor; leaving runs the way back from the stored copy.
// Entering also works with the setting already on, which is how kFirstShowMessage uses it at a
// start in full screen.
void CMainFrameWnd::SetFullScreen(bool enter) {
    HWND frame = GetHwnd();
    wxTopLevelWindow* top = Top(frame, 0);
    if (!top) return;
    // Holds back repainting until the method returns, so the steps between are not seen one by
    // one.
    wxWindowUpdateLocker noUpdates(frame);
    if (enter) {
        // Skipped when the setting is on already: the frame then covers a monitor, and saving now
        // would put that size in place of the stored normal one.
        if (!settings_.FullScreen) {
            RememberNormalRect();
            SavePlacement();
            // The remembered normal rectangle replaces the one SavePlacement stored, so a
            // maximised frame does not leave its maximised size as the size to return to.
            const RECT r = normalRect_;
            settings_.ViewWndPosX = r.left;
            settings_.ViewWndPosY = r.top;
            settings_.ViewWndWidth = r.right - r.left;
            settings_.ViewWndHeight = r.bottom - r.top;
            savedShowState_ = settings_.PViewWndPos;
            fullScreenPlacement_ = {settings_.PViewWndPos, r.left, r.top, r.right - r.left, r.bottom - r.top};
            placementSaved_ = true;
            wasMaximized_ = top->IsMaximized();
        }
        // Set after the saving above, because RememberNormalRect returns at once in full screen
        // and SavePlacement passes the flag on.
        settings_.FullScreen = 1;
        top->Show();
        top->Raise();
        // The saved rectangle chooses the monitor: the frame goes there first and is then enlarged
        // over that monitor's area.
        RECT monitor{};
        MoveToSavedRect(monitor);
        for (CWin* bar : {static_cast<CWin*>(&menuBar_), static_cast<CWin*>(&firstBar_),
                          static_cast<CWin*>(&secondBar_), static_cast<CWin*>(&statusBar_)})
            bar->ShowWindow(SW_HIDE);
        // The toolkit's full screen: no caption or border, over the whole monitor.
        top->ShowFullScreen(true, wxFULLSCREEN_ALL);
        frame->SetSize(monitor.left, monitor.top, monitor.right - monitor.left, monitor.bottom - monitor.top);
        // The view gets the monitor's full size directly, without the layout that would allow for
        // bars.
        if (view_ && view_->GetHwnd())
            view_->SetWindowRect(0, 0, monitor.right - monitor.left, monitor.bottom - monitor.top, TRUE);
        if (view_) view_->Refit();
        if (settings_.HideCursorInFullScreen) SetTimer(kCursorTimer, 1000);
        SetCheck(kFullScreen, true);
        return;
    }
    // The pointer is brought back on the frame and on the view, since OnTimer blanked it on both.
    if (cursorHidden_) {
        KillTimer(kCursorTimer);
        frame->SetCursor(wxCursor(wxCURSOR_ARROW));
        if (view_ && view_->GetHwnd()) view_->GetHwnd()->SetCursor(wxCursor(wxCURSOR_ARROW));
        cursorHidden_ = false;
    }
    // Cleared before the window changes, so that the moves and layouts that follow count as normal
    // ones.
    settings_.FullScreen = 0;
    top->ShowFullScreen(false);
    // Puts back the placement copied on entry. After a start in full screen there is no copy, and
    // the settings' own values are used as they are.
    if (placementSaved_) {
        placementSaved_ = false;
        settings_.PViewWndPos = fullScreenPlacement_.show;
        settings_.ViewWndPosX = fullScreenPlacement_.x;
        settings_.ViewWndPosY = fullScreenPlacement_.y;
        settings_.ViewWndWidth = fullScreenPlacement_.width;
        settings_.ViewWndHeight = fullScreenPlacement_.height;
    }
    // The normal rectangle is set before maximising, so that restoring the maximised frame later
    // leads back to it.
    RestorePlacement();
    if (wasMaximized_ || settings_.PViewWndPos == SW_SHOWMAXIMIZED) top->Maximize(true);
    ShowToolbars();
    menuBar_.ShowWindow(SW_SHOW);
    ShowStatusBar();
    view_ ? (void)view_->Refit() : (void)0;
    // The view is sized again even when its size is what it was before full screen.
    if (view_ && view_->GetHwnd()) view_->GetHwnd()->SetSize(0, 0, 0, 0);
    RecalcLayout();
    SetCheck(kFullScreen, false);
    frame->Refresh();
}

// Shows a hidden pointer again and, in full screen with hiding switched on, starts the wait of
// 1000 ms anew. The pointer thus goes away after about a second without movement.
void CMainFrameWnd::OnCursorMoved() {
    if (cursorHidden_) {
        cursorHidden_ = false;
        GetHwnd()->SetCursor(wxCursor(wxCURSOR_ARROW));
        if (view_ && view_->GetHwnd()) view_->GetHwnd()->SetCursor(wxCursor(wxCURSOR_ARROW));
    }
    if (settings_.FullScreen && settings_.HideCursorInFullScreen) SetTimer(kCursorTimer, 1000);
}

// Opens a path in a new view, at once or as soon as the present view is idle. A path that is not
// viewable is dropped without a message. It does not ask whether the current image may be left:
// the kOpen command and kHandOverMessage have called ConfirmLeaveImage before they get here.
void CMainFrameWnd::OpenPath(std::wstring path) {
    path = Unquoted(path);
    if (!isViewable || !isViewable(path)) return;
    if (view_) {
        if (view_->IsDiscoveryRunning()) {
            // The path goes along with the stop request, and the view stays until discovery has
            // ended.
            view_->StopDiscovery({PendingAction::kOpen, path, 0});
            return;
        }
        if (view_->IsReadAheadBusy()) {
            // The open request is posted back to the frame; kOpenLaterMessage looks at the
            // read-ahead again before it makes the view.
            view_->StopReadAhead();
            PostMessageWithText(GetHwnd(), kOpenLaterMessage, 0, path);
            return;
        }
    }
    NewView(path);
}

// Replaces the view. The old one is destroyed before the new one is made, so the two never share
// the frame, and when no new view comes the frame is left without one.
void CMainFrameWnd::NewView(const std::wstring& path) {
    if (view_) {
        SavePlacement();
        StopFolderWatch();
        view_.reset();
    }
    if (!makeView) return;
    view_ = makeView(*this, path, 0);
    if (!view_) return;
    // The counter goes up with each view made, so a view's tag differs from that of the one before
    // it.
    view_->SetTag(++viewCounter_);
    UpdateCommandStates();
    const RECT r = GetViewRect();
    // A provisional size without regard to the tool bars; the layout on first show sets the final
    // one. In full screen SetFullScreen sizes the view instead.
    if (view_->GetHwnd() && !settings_.FullScreen) view_->SetWindowRect(0, 0, r.right, r.bottom, TRUE);
    // Posted and not called, so that showing the frame and loading the picture start only after
    // the caller has returned to the message loop.
    PostMessage(GetHwnd(), kFirstShowMessage, 0, 0);
    if (GetHwnd()) GetHwnd()->SetFocus();
}

// Leaves the frame open without a view: the commands turn grey and the refresh lets OnPaint fill
// the area with the background colour. The watch is stopped first because it belongs to this
// view's folder.
void CMainFrameWnd::CloseView() {
    if (!view_) return;
    StopFolderWatch();
    view_.reset();
    UpdateCommandStates();
    if (GetHwnd()) GetHwnd()->Refresh();
}

// A command is on when there is a view, the view offers it, and it is not an image command while
// those are switched off. With imageCommandsDisabled_ set, 4407 is greyed even if offered, while
// 4417, not an image command, still follows the view alone. Run it after a change of view or of
// that flag.
void CMainFrameWnd::UpdateCommandStates() {
    for (UINT command : kViewCommands) {
        const bool on = view_ && view_->Offers(command) &&
                        !(imageCommandsDisabled_ &&
                          std::find(std::begin(kImageCommands), std::end(kImageCommands), command) != std::end(kImageCommands));
        menu_.EnableMenuItem(command, on ? 0 : MF_GRAYED);
        // Before the bars exist, only the menu is brought up to date.
        if (!firstBar_.GetHwnd()) continue;
        for (const ToolBarButton& b : firstButtons_)
            if (b.command == command) on ? firstBar_.EnableButton(command) : firstBar_.DisableButton(command);
        for (const ToolBarButton& b : secondButtons_)
            if (b.command == command) on ? secondBar_.EnableButton(command) : secondBar_.DisableButton(command);
    }
}

// The argument works against the name: true greys the image commands, false enables them. The flag
// is stored first because UpdateCommandStates reads it, and it also keeps the commands grey
// through later updates.
void CMainFrameWnd::EnableImageCommands(bool disable) {
    imageCommandsDisabled_ = disable;
    for (UINT command : kImageCommands) menu_.EnableMenuItem(command, disable ? MF_GRAYED : 0);
    for (UINT command : kImageButtons) disable ? DisableToolButton(command) : EnableToolButton(command);
    // What the view never offers stays grey.
    if (!disable) UpdateCommandStates();
}

// Brings the frame in line with changed settings. In full screen the bars stay hidden and just the
// check marks change; SetFullScreen(false) shows the bars by the new settings later.
void CMainFrameWnd::ApplyFrameOptions() {
    if (!settings_.FullScreen) {
        ShowToolbars();
        ShowStatusBar();
    }
    SetCheck(kToggleToolbar, settings_.ShowToolbar != 0);
    SetCheck(kToggleStatus, settings_.ShowStatus != 0);
    RelayoutAndRepaint();
}

void CMainFrameWnd::ShowOptionsDialog(CWin& owner) {
    settings_.ShowOptionsDialog(owner.GetHwnd(), true);
    // What was confirmed is kept at once.
    settings_.Save(viewerKey_.c_str());
}

// Refits the view even when the layout left its rectangle alone, as a changed option can alter the
// picture's fit without altering the size.
void CMainFrameWnd::RelayoutAndRepaint() {
    RecalcLayout();
    if (view_) view_->Refit();
    if (GetHwnd()) GetHwnd()->Refresh(true);
}

void CMainFrameWnd::StopFolderWatch() { watcher_.Stop(); }

// Watches the folder of the view's current file, and does nothing without a view. The callback
// merely posts, so the change is handled on the window's own thread.
void CMainFrameWnd::RestartFolderWatch() {
    if (!view_) return;
    const std::wstring folder = FolderOf(view_->GetCurrentPath());
    HWND frame = GetHwnd();
    watcher_.Start(folder, [frame] { PostMessage(frame, kFolderChangedMessage, 0, 0); });
}

void CMainFrameWnd::ShowAbout() {
    if (showAbout) return showAbout();
    ShowAboutBox(GetHwnd(), Text(104), Text(102));
}

// Starts in the folder of the shown file, or without a folder when there is no view. The
// chooseFile callable, if set, takes the place of the dialog.
void CMainFrameWnd::ShowOpenDialog() {
    const std::wstring folder = view_ ? FolderOf(view_->GetCurrentPath()) : std::wstring();
    std::wstring chosen;
    if (chooseFile) {
        chosen = chooseFile(folder);
    } else {
        std::wstring filter = Text(kOpenFilterString);
        // wxWidgets reads a filter as pairs of description and pattern split by '|'. The added
        // text finishes the last description and gives it the pattern *.
        if (filter.size() < 254) filter += L" (*)|*";
        wxFileDialog dialog(GetHwnd(), wxString(Text(kOpenTitleString)), wxString(folder), wxString(), wxString(filter),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK) chosen = dialog.GetPath().ToStdWstring();
    }
    // Cancelling with a view changes nothing. Without one, as after kCloseShown, nothing is left
    // to show and the exit command is posted.
    if (!chosen.empty()) OpenPath(chosen);
    else if (!view_) PostMessage(GetHwnd(), WM_COMMAND, MAKEWPARAM(kExit, 0), 0);
}

// Takes a path from another start of the program. A viewable file is opened here with the window
// brought forward; another file goes to the main program and this viewer asks itself to close. An
// empty path does nothing.
void CMainFrameWnd::OnHandOver(WPARAM, const std::wstring& text) {
    const std::wstring path = Unquoted(text);
    if (path.empty()) return;
    if (isViewable && isViewable(path)) {
        if (wxTopLevelWindow* top = Top(GetHwnd(), 0)) {
            // Only the window itself may come forward (another process may not raise it).
            top->Show();
            if (top->IsIconized()) top->Iconize(false);
            top->Raise();
            RequestAttentionLater(*top, wxUSER_ATTENTION_INFO);
        }
        OpenPath(path);
        return;
    }
    if (handToMainProgram) handToMainProgram({path});
    // WndProc turns this into OnCloseRequest, so the usual saving still takes place.
    PostMessage(GetHwnd(), WM_DESTROY, 0, 0);
}

// Closes the view when the drive with its file has gone. The same event for the same root twice in
// a row is handled once, so one removal does not bring two messages.
void CMainFrameWnd::OnDriveEvent(const std::wstring& root, int event) {
    if (root == lastDrivePath_ && event == lastDriveEvent_) return;
    // Noted before the tests below, so an event that is otherwise ignored still counts as the
    // latest. A drive that is removed, reported with another event and removed again is therefore
    // handled both times.
    lastDrivePath_ = root;
    lastDriveEvent_ = event;
    if (event != shell::VolumeMonitor::kMediaRemoved && event != shell::VolumeMonitor::kDriveRemoved) return;
    if (!view_ || !PathLiesBelow(view_->GetCurrentPath(), root)) return;
    // Stopped before the message appears, so that the vanished folder causes no change notices
    // while the user reads it.
    StopFolderWatch();
    if (showMessage) showMessage(kDriveGoneText, kDriveGoneCaption);
    // Goes through the command and not straight to CloseView, because the command first stops a
    // running discovery or read-ahead.
    OnCommand(MAKEWPARAM(kCloseShown, 0), 0);
}

// Ends the program, or puts the end off. The user may refuse to leave the image; a running
// discovery gets the close as its pending action; a busy read-ahead is stopped and the request
// posted again. Otherwise placement and settings are saved and the quit is posted. The window
// itself is destroyed later, by the destructor.
LRESULT CMainFrameWnd::OnCloseRequest() {
    if (closed_) return 0;
    StopFolderWatch();
    if (view_) {
        if (!view_->ConfirmLeaveImage()) return 0;
        if (view_->IsDiscoveryRunning()) {
            view_->StopDiscovery({PendingAction::kClose, {}, 0});
            return 0;
        }
        if (view_->IsReadAheadBusy()) {
            view_->StopReadAhead();
            PostMessage(GetHwnd(), WM_DESTROY, 0, 0);
            return 0;
        }
    }
    // From here on further close requests return at once, so saving and quitting happen a single
    // time.
    closed_ = true;
    SavePlacement();
    settings_.Save(viewerKey_.c_str());
    ::PostQuitMessage(0);
    return 0;
}

// Offers a key to the frame first and passes what remains to the view. `alt` is true for keys that
// came as WM_SYSKEYDOWN. Another key pressed while Alt is down clears altAlone_, so after Alt with
// a letter the release of Alt does not open the menu as well.
void CMainFrameWnd::OnKeyDown(WPARAM key, LPARAM flags, bool alt) {
    // Alt alone works the menu bar when it is released.
    altAlone_ = key == VK_MENU && !settings_.FullScreen;
    if (settings_.FullScreen && alt) return;  // no menu bar in full screen
    // Escape leaves full screen, through the view if there is one so that it can do its own part,
    // and otherwise asks to exit.
    if (key == VK_ESCAPE && !alt) {
        if (settings_.FullScreen) {
            if (view_) view_->ToggleFullScreen();
            else SetFullScreen(false);
        } else {
            PostMessage(GetHwnd(), WM_COMMAND, MAKEWPARAM(kExit, 0), 0);
        }
        return;
    }
    const bool control = IsKeyDown(WXK_CONTROL);
    if (key == 'O' && control && !alt) {
        OnCommand(MAKEWPARAM(kOpen, 0), 0);
        return;
    }
    // Alt by itself goes no further here; WM_KEYUP acts on it when it is released.
    if (key == VK_MENU) return;
    // A mnemonic of the bar with Alt opens its drop-down (the system's keyboard menu command).
    if (alt && menuBar_.GetHwnd()) {
        // For a text such as "&File" the first '&' is at 0 and the letter after it is 'F'; key 'F'
        // matches and 'f' is sent on as the menu key. The comparison ignores case, a '&' at the
        // end of a text is no mnemonic, and the first item that fits wins.
        for (int i = 0; i < menuBar_.GetItemCount(); ++i) {
            const std::wstring& text = menuBar_.GetItemText(i);
            const size_t amp = text.find(L'&');
            if (amp != std::wstring::npos && amp + 1 < text.size() &&
                std::towupper(wint_t(text[amp + 1])) == wint_t(key)) {
                WndProc(WM_SYSCOMMAND, SC_KEYMENU, LPARAM(std::towlower(wint_t(key))));
                return;
            }
        }
    }
    // Shift+F10 is the view's context menu, at its centre.
    if (key == VK_F10 && IsKeyDown(WXK_SHIFT)) {
        if (view_) view_->WndProc(WM_CONTEXTMENU, 0, LPARAM(-1));
        return;
    }
    // Stands after the Shift+F10 test, which would otherwise never be reached outside full screen.
    // In full screen a plain F10 goes on to the view.
    if (key == VK_F10 && menuBar_.GetHwnd() && !settings_.FullScreen) {
        menuBar_.WndProc(WM_KEYDOWN, key, flags);
        return;
    }
    if (view_) view_->WndProc(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, flags);
}

// The timers serve as single delays: a case kills its timer before it acts.
void CMainFrameWnd::OnTimer(UINT_PTR id) {
    switch (id) {
    case kCursorTimer:
        // Without the focus the timer is left running, so the pointer is hidden at a later tick
        // once the frame has the focus again.
        if (!GetHwnd() || !GetHwnd()->HasFocus()) return;
        KillTimer(kCursorTimer);
        // The settings are looked at again, since full screen may have been left during the wait.
        if (settings_.FullScreen && settings_.HideCursorInFullScreen) {
            GetHwnd()->SetCursor(wxCursor(wxCURSOR_BLANK));
            if (view_ && view_->GetHwnd()) view_->GetHwnd()->SetCursor(wxCursor(wxCURSOR_BLANK));
            cursorHidden_ = true;
            GetHwnd()->SetFocus();
        }
        return;
    case kAssociationTimer: {
        KillTimer(kAssociationTimer);
        if (!settings_.VerifyFileAssocs || !startAssociationCheck) return;
        // The answer is stored here, on the user-interface thread.
        glimvex::ViewerSettings* settings = &settings_;
        // The callbacks capture the settings and not the frame, so an answer still queued when the
        // frame goes needs only the settings object.
        startAssociationCheck(int(settings_.VerifyFileAssocs), [settings](int flag) {
            GetApp()->CallAfter([settings, flag] { settings->VerifyFileAssocs = DWORD(flag); });
        });
        return;
    }
    case kWatchTimer:
        KillTimer(kWatchTimer);
        RestartFolderWatch();
        return;
    case kDiscoveryTimer:
        KillTimer(kDiscoveryTimer);
        if (view_) view_->StartDiscovery();
        return;
    case kFolderChangeTimer:
        KillTimer(kFolderChangeTimer);
        if (!view_) return;
        // The change waits for another settling period while discovery runs, so the view is not
        // told of it in the middle of a scan.
        if (view_->IsDiscoveryRunning()) {
            SetTimer(kFolderChangeTimer, kFolderSettleMs);
            return;
        }
        StopFolderWatch();
        view_->OnFolderChanged();
        return;
    default: return;
    }
}

// Carries out a command in two stages: first those the frame can handle without a view, then those
// that need one and are not greyed. Commands that leave or hand on the image ask ConfirmLeaveImage
// first.
BOOL CMainFrameWnd::OnCommand(WPARAM wParam, LPARAM) {
    const UINT code = UINT(wParam >> 16);
    // In a Win32 command message the high word is 0 for a menu and 1 for an accelerator; higher
    // values are notifications from controls and are not handled here.
    if (code > 1) return FALSE;
    const UINT id = UINT(wParam & 0xFFFF);
    // A plain pointer taken before the switch: it must not be used after CloseView has destroyed
    // the view.
    CFrameView* view = view_.get();
    // Also false without a view, which is why kExit and kOpen test for a missing view first.
    auto confirmed = [view] { return view && view->ConfirmLeaveImage(); };
    switch (id) {
    case kAbout:
    case kAboutToo: ShowAbout(); return TRUE;
    case kExit:
        if (!view || confirmed()) PostMessage(GetHwnd(), WM_DESTROY, 0, 0);
        return TRUE;
    case kOpen:
        if (!view || confirmed()) ShowOpenDialog();
        return TRUE;
    case kHelp: return TRUE;  // greyed: no help file ships with the viewer
    case kToggleStatus:
        if (settings_.FullScreen) return TRUE;
        settings_.ShowStatus = !settings_.ShowStatus;
        ShowStatusBar();
        SetCheck(kToggleStatus, settings_.ShowStatus != 0);
        return TRUE;
    case kToggleToolbar:
        if (settings_.FullScreen) return TRUE;
        settings_.ShowToolbar = !settings_.ShowToolbar;
        ShowToolbars();
        SetCheck(kToggleToolbar, settings_.ShowToolbar != 0);
        return TRUE;
    // The watch is off during the deletion, so the viewer's own change to the folder is not
    // reported back as a foreign one. It starts again on the file that is current afterwards.
    case kDelete:
        StopFolderWatch();
        if (view) view->DeleteCurrent();
        RestartFolderWatch();
        return TRUE;
    // Closes the view once nothing runs in it, then posts kOpen to ask for another file. During
    // discovery the close is left as a pending action; during read-ahead this same command is
    // posted again.
    case kCloseShown:
        if (!view) return TRUE;
        if (view->IsDiscoveryRunning()) {
            view->StopDiscovery({PendingAction::kCloseView, {}, 0});
        } else if (view->IsReadAheadBusy()) {
            view->StopReadAhead();
            PostMessage(GetHwnd(), WM_COMMAND, MAKEWPARAM(kCloseShown, 0), 0);
        } else {
            CloseView();
            PostMessage(GetHwnd(), WM_COMMAND, MAKEWPARAM(kOpen, 0), 0);
        }
        return TRUE;
    default: break;
    }
    if (!view) return TRUE;  // the view's commands without one
    // A greyed command does nothing, whatever sent it (a key of the view, a posted message).
    if (menu_.GetMenuState(id, MF_BYCOMMAND) != kMenuError && (menu_.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED))
        return TRUE;
    switch (id) {
    case kPrint:
        if (confirmed()) view->Print();
        break;
    case kWallpaperTiled:
    case kWallpaperCentred:
    case kWallpaperRestore:
    case kWallpaperScaled:
        if (confirmed()) view->SetWallpaper(id == kWallpaperTiled ? 1 : id == kWallpaperCentred ? 0 : id == kWallpaperRestore ? -1 : 16);
        break;
    case kZoomOut: view->ZoomOut(); break;
    case kZoomIn: view->ZoomIn(); break;
    case kActualSize:
        // The two fit commands exclude each other, so both check marks are set together with the
        // mode.
        fitMode_ = 2;
        view->ActualSize();
        SetCheck(kActualSize, true);
        SetCheck(kFitWindow, false);
        break;
    case kFitWindow:
        fitMode_ = 3;
        view->FitImage();
        SetCheck(kFitWindow, true);
        SetCheck(kActualSize, false);
        break;
    case kRefresh:
        if (confirmed()) view->Refresh();
        break;
    case kCopy: view->CopyToClipboard(); break;
    case kFullScreen:
        view->ToggleFullScreen();
        // The mark is read from the setting after the call, because it is the view that carries
        // out the toggle.
        SetCheck(kFullScreen, settings_.FullScreen != 0);
        break;
    case kSaveAs:
        view->SaveImage(1);
        // The dialog took the keyboard: the frame, through which keys reach the view, takes it back.
        if (GetHwnd()) GetHwnd()->SetFocus();
        break;
    case kPrevious: view->GoPrevious(); break;
    case kNext: view->GoNext(); break;
    case kFirst: view->GoFirst(); break;
    case kLast: view->GoLast(); break;
    case kRotateRight: view->RotateRight(); break;
    case kRotateLeft: view->RotateLeft(); break;
    case kOpenMainPlain:
    case kOpenMainPlainBar:
        if (confirmed()) view->OpenInMainProgramPlain();
        break;
    case kOpenMain:
    case kOpenMainBar:
        if (confirmed()) view->OpenInMainProgram();
        break;
    case kAssociations: view->PerformAssociations(); break;
    case kOptions: view->ShowOptions(); break;
    default:
        // Ids from kPageFirst to kPageLast choose a page, and the view receives the id itself.
        // Other unknown ids are taken without effect.
        if (id >= kPageFirst && id <= kPageLast && confirmed()) view->GoPage(id);
        break;
    }
    return TRUE;
}

LRESULT CMainFrameWnd::OnNotify(WPARAM wParam, void* header) {
    auto* hdr = static_cast<NMHDR*>(header);
    if (!hdr) return 0;
    if (hdr->code == TTN_GETDISPINFOW) {
        auto* info = static_cast<NMTTDISPINFOW*>(header);
        const UINT text = ToolTipStringOf(UINT(hdr->idFrom));
        // The text is held in a member because the tool tip receives just a pointer, which must
        // stay valid after this method returns.
        tipText_ = text ? Text(text) : std::wstring();
        if (tipText_.size() > 511) tipText_.resize(511);
        info->lpszText = tipText_.c_str();
        return 0;
    }
    // The sender decides which bar answers. The test for null matters: a bar not yet created has a
    // null handle, which would equal that of a notice without a sender.
    if (hdr->hwndFrom && hdr->hwndFrom == menuBar_.GetHwnd()) return menuBar_.OnNotify(wParam, header);
    if (hdr->hwndFrom && hdr->hwndFrom == firstBar_.GetHwnd()) return firstBar_.OnNotify(wParam, header);
    if (hdr->hwndFrom && hdr->hwndFrom == secondBar_.GetHwnd()) return secondBar_.OnNotify(wParam, header);
    return 0;
}

void CMainFrameWnd::OnPaint(wxDC& dc) {
    // Where no view is: the settings' background.
    dc.SetBackground(wxBrush(SchemeColour(settings_.GetBackgroundColor())));
    dc.Clear();
}

// Sorts the window's messages: some end here, some are shared with the view, and the frame's own
// posted messages resume work that had to wait.
LRESULT CMainFrameWnd::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Both only ask to close. The class posts WM_DESTROY to itself for this purpose, and no window
    // is destroyed at this point.
    case WM_DESTROY:
    case WM_CLOSE: return OnCloseRequest();
    case WM_SIZE: {
        // Minimising matches neither branch, so the flag keeps the state from before it.
        if (wParam == SIZE_MAXIMIZED) maximizedBeforeMinimize_ = true;
        else if (wParam == SIZE_RESTORED) {
            maximizedBeforeMinimize_ = false;
            RememberNormalRect();
        }
        // The frame's layout is done before the view hears of the size, so the view already has
        // its new rectangle.
        RecalcLayout();
        if (view_) view_->WndProc(message, wParam, lParam);
        return 0;
    }
    case WM_SETFOCUS: return 0;
    case WM_ERASEBKGND:
        if (auto* dc = reinterpret_cast<wxDC*>(wParam)) OnPaint(*dc);
        return 1;
    case WM_KEYDOWN: OnKeyDown(wParam, lParam, false); return 0;
    case WM_SYSKEYDOWN: OnKeyDown(wParam, lParam, true); return 0;
    case WM_KEYUP:
        // The exchange clears the mark while reading it, so one press of Alt opens the menu once.
        if (wParam == VK_MENU && std::exchange(altAlone_, false)) return WndProc(WM_SYSCOMMAND, SC_KEYMENU, 0);
        if (wParam == VK_F10 && menuBar_.GetHwnd() && !settings_.FullScreen)
            return menuBar_.WndProc(message, wParam, lParam);
        return view_ ? view_->WndProc(message, wParam, lParam) : 0;
    case WM_RBUTTONDOWN: return 0;
    case WM_SYSCOMMAND:
        if (wParam != SC_KEYMENU) return CWin::WndProc(message, wParam, lParam);
        if (settings_.FullScreen || lParam == ' ') return 0;  // no window menu of our own
        // Replays keys to the menu bar: Alt pressed and released when no letter was given, Alt
        // pressed and then the letter's character when a mnemonic was.
        if (lParam == 0) {
            menuBar_.WndProc(WM_SYSKEYDOWN, VK_MENU, 0x20000001);
            menuBar_.WndProc(WM_SYSKEYUP, VK_MENU, LPARAM(0xC0000001u));
        } else {
            menuBar_.WndProc(WM_SYSKEYDOWN, VK_MENU, 0x20000001);
            menuBar_.WndProc(WM_CHAR, WPARAM(lParam), 1);
        }
        return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_MENUSELECT: return 0;
    case kStartReadAheadMessage:
        if (view_) view_->StartReadAhead();
        return 0;
    // Sent by NewView for every new view. The window gets its final place and layout first, and
    // only then does the view load, so that the picture is fitted to the right size from the
    // start.
    case kFirstShowMessage:
        if (settings_.FullScreen) {
            SetFullScreen(true);
        } else if (settings_.PViewWndPos == SW_SHOWMAXIMIZED) {
            // Sets the normal rectangle while the frame is not yet maximised; once it is,
            // RestorePlacement no longer moves it.
            RestorePlacement();
            if (wxTopLevelWindow* top = Top(GetHwnd(), 0)) {
                top->Show();
                top->Maximize(true);
            }
        } else {
            RestorePlacement();
            ShowWindow(SW_SHOW);
        }
        RecalcLayout();
        if (view_) {
            view_->ApplyBackground();
            view_->Reload();
        }
        if (GetHwnd()) GetHwnd()->SetFocus();
        return 0;
    case kHandOverMessage: {
        const auto* text = reinterpret_cast<const std::wstring*>(lParam);
        // A missing text becomes an empty path, which OnHandOver ignores.
        const std::wstring path = text ? *text : std::wstring();
        if (view_) {
            // Asked before anything is stopped, so a refusal leaves the present view working as it
            // was.
            if (!view_->ConfirmLeaveImage()) return 0;
            if (view_->IsDiscoveryRunning()) {
                view_->StopDiscovery({PendingAction::kHandOver, path, wParam});
                return 0;
            }
            if (view_->IsReadAheadBusy()) {
                view_->StopReadAhead();
                PostMessageWithText(GetHwnd(), kHandOverMessage, wParam, path);
                return 0;
            }
        }
        OnHandOver(wParam, path);
        return 0;
    }
    // The path was tested by OpenPath before it was posted, so it goes straight to NewView when
    // the read-ahead is idle; until then the message is posted again.
    case kOpenLaterMessage: {
        const auto* text = reinterpret_cast<const std::wstring*>(lParam);
        if (!text) return 0;
        if (view_ && view_->IsReadAheadBusy()) {
            view_->StopReadAhead();
            PostMessageWithText(GetHwnd(), kOpenLaterMessage, 0, *text);
            return 0;
        }
        NewView(*text);
        return 0;
    }
    // The view is told when the timer fires and not at each notice, so a burst of changes, such as
    // many files being copied, is gathered up.
    case kFolderChangedMessage: SetTimer(kFolderChangeTimer, kFolderSettleMs); return 0;
    case kDriveMessage: {
        const auto* text = reinterpret_cast<const std::wstring*>(lParam);
        if (text) OnDriveEvent(*text, int(wParam));
        return 0;
    }
    // These stay with the frame and are not passed on to the view.
    case WM_PAINT:
    case WM_COMMAND:
    case WM_NOTIFY: return CWin::WndProc(message, wParam, lParam);
    // The view sees other messages first, but its result is dropped: the base class gives the
    // answer.
    default:
        if (view_) view_->WndProc(message, wParam, lParam);
        return CWin::WndProc(message, wParam, lParam);
    }
}
