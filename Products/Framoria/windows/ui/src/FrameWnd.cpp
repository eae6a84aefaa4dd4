/*
 * Runs one photo frame's window: it loads the stored settings, answers the pointer, timers, menu
 * and commands, and draws the result as one translucent bitmap. The slides object picks the
 * pictures and calls back for timers and redraws, while the buttons report clicks to OnLButtonUp.
 * Most changes of state end in Render, which collects the theme, pictures, buttons and fade level,
 * composes them and hands the pixels to the layered window. SetTheme has to come before the window
 * is made if the buttons are to get their sizes from the theme. What concerns other frames or the
 * program's end goes to the owner as WM_FRAMECOMMAND.
 */
#include "FramoriaWindowsUI/FrameWnd.h"

#include <ctime>
#include <filesystem>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "Controls/ProfileValues.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "FramoriaApp/Settings.h"
#include "FramoriaApp/StartSteps.h"
#include "FramoriaWindows/FrameDrawing.h"
#include "FramoriaWindows/FramePlacement.h"
#include "FramoriaWindowsUI/HideWnd.h"
#include "ImageSaving/Wallpaper.h"
#include "LayeredWindowUI/LayeredWindow.h"
#include "Shell/StartProgram.h"
#include "Win/CrtRandom.h"
#include "Win/TextCodec.h"

using namespace framoria;

namespace {

// The toolkit's right and bottom are the last pixels inside, a RECT's are one past them. A window
// at left 100 and 640 wide has GetRight() 739, so the RECT's right is 740.
RECT WindowRect(wxWindow* window) {
    const wxRect r = window->GetScreenRect();
    return {r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1};
}

int Width(const CDIBPtr& image) { return image.IsNull() ? 0 : image->GetWidth(); }
int Height(const CDIBPtr& image) { return image.IsNull() ? 0 : image->GetHeight(); }

const ResourceModule* Language() { return GetVitrelleApp() ? GetVitrelleApp()->GetLanguage() : nullptr; }

}  // namespace

CTFrameWnd::CTFrameWnd(const std::wstring& section, CHideWnd* owner) : m_section(section), m_owner(owner) {}

// Without a window there is nothing left to do, so a frame closed earlier through CloseFrame does
// not save its place or stop its slides a second time.
CTFrameWnd::~CTFrameWnd() {
    if (GetHwnd()) CTFrameWnd::Destroy();
}

// Runs once the window exists. Until m_creating is cleared near the end, OnSize and OnSetFocus do
// nothing, because the buttons and settings they would use are not ready.
BOOL CTFrameWnd::OnCreate(const ResourceModule* instance) {
    CVitrelleApp* app = GetVitrelleApp();
    const FrameSettings defaults = app ? app->GetSettings() : FrameSettings{};
    LoadBackgroundBrush();
    m_opacity = GetProfileInt(kSettingsSection, L"Opacity", defaults.frameOpacity);
    // A stored duration outside the options' range would make the timer fire continuously.
    m_slideDuration = ClampSlideDuration(GetProfileInt(kSettingsSection, L"SlideDuration", defaults.slideDuration));
    // Must follow the loading of m_slideDuration, from which StartTimer works out the slide
    // timer's period.
    StartSlideTimer();

    // The buttons, hidden, each with its tip.
    const int frameWidth = GetHwnd()->GetSize().x;
    // Null without a theme; the buttons are then made without pictures and get them from a later
    // SetTheme.
    const CDIBPtr(*triples)[kButtonStateCount] = m_theme ? m_theme->buttons : nullptr;
    auto normal = [&](int button) { return triples ? triples[button][kButtonNormal] : CDIBPtr(); };
    const std::array<POINT, kFrameButtonCount> positions =
        ButtonPositions(GetPictureRect(), frameWidth,
                        {Width(normal(kButtonPrevious)), Width(normal(kButtonPause)), Width(normal(kButtonPlay)),
                         Width(normal(kButtonNext)), Width(normal(kButtonClose))});
    static const CDIBPtr kNone[kButtonStateCount];
    for (int i = 0; i < kFrameButtonCount; ++i) {
        const CDIBPtr(&triple)[kButtonStateCount] = triples ? triples[i] : kNone;
        auto button = std::make_unique<CTButton>(this, triple, positions[i]);
        // Play's window starts with Pause's size. Render later fits each visible button's window
        // to the picture drawn for it.
        const CDIBPtr& sized = normal(i == kButtonPlay ? kButtonPause : i);
        // A missing picture counts as 0 by 0, so the size is raised to at least 1 by 1.
        button->Create(0, L"TButton", L"Button", WS_CHILD, positions[i].x, positions[i].y, std::max(Width(sized), 1),
                       std::max(Height(sized), 1), GetHwnd(), instance, nullptr);
        if (button->GetHwnd())
            button->GetHwnd()->SetToolTip(LoadResourceString(Language(), kFirstButtonTipText + UINT(i)));
        m_buttons[size_t(i)] = std::move(button);
    }

    // A folder set through SetPictureFolder before the window was made takes precedence over the
    // stored one.
    if (m_folder.empty()) m_folder = GetProfileString(kSettingsSection, L"SourceFolder", defaults.imageFolder.c_str());
    m_includeSubfolders = GetProfileInt(kSettingsSection, L"SubFolder", defaults.includeSub);
    m_transition = GetProfileInt(kSettingsSection, L"Transition", defaults.transition);
    m_styleIndex = GetProfileInt(kSettingsSection, L"Style", defaults.styleIndex);
    // Stored values of 1 and above mean random order, the rest mean list order: 2 becomes 1 and -1
    // becomes 0.
    m_randomOrder = GetProfileInt(kSettingsSection, L"Sequence", defaults.sequence) >= 1 ? 1 : 0;
    m_slides.SetTransition(m_transition);
    // Read back, so that the options show the transition the slides really hold, should it differ
    // from the stored number.
    m_transition = m_slides.GetTransition();
    m_slides.SetRandomOrder(m_randomOrder == 1);
    // With the no-default-folder flag set, the first scan is left to OnExchange, which also clears
    // the flag.
    if (!app || !app->GetNoDefaultFolder()) m_slides.StartScan(m_folder, m_includeSubfolders);
    win::CrtSrand(uint32_t(std::time(nullptr)));
    m_creating = 0;

    // The drag ends when the pointer's capture goes elsewhere.
    wxWindow* window = GetHwnd();
    // The handler holds the window and not the frame: FromHandle gives null once the object's
    // window is destroyed, so a late event finds no frame to touch.
    window->Bind(wxEVT_MOUSE_CAPTURE_LOST, [window](wxMouseCaptureLostEvent&) {
        if (auto* frame = dynamic_cast<CTFrameWnd*>(FromHandle(window))) frame->m_dragging = false;
    });
    // Takes the new frame through the steps of a departing pointer: it is snapped to the edges,
    // its buttons are put away and it is drawn at its own opacity.
    SendMessage(WM_MOUSELEAVE, 0, 0);
    return TRUE;
}

// The order matters. The slides stop first so that they ask for no more timers or redraws, and the
// position is saved while there is still a window to measure. A second call returns at once.
void CTFrameWnd::Destroy() {
    if (!GetHwnd()) return;
    m_slides.Destroy();
    KillTimer(kSlideTimer);
    KillTimer(kTransitionTimer);
    KillTimer(kFadeTimer);
    m_fadeTimer = 0;
    SavePosition();
    // The buttons' windows are children of this one and the toolkit destroys children with their
    // parent, so their objects go first.
    for (auto& button : m_buttons) button.reset();
    m_sizedPictures.Clear();
    m_alive = std::make_shared<int>(0);  // work queued for this frame is dropped
    TWnd::Destroy();
}

void CTFrameWnd::SavePosition() {
    // Only the section "Frame1" keeps its place, stored as "left,top", for example "100,100".
    if (m_section != L"Frame1" || !GetHwnd()) return;
    const RECT r = WindowRect(GetHwnd());
    WriteProfileString(m_section.c_str(), L"TopLeft", (std::to_wstring(r.left) + L"," + std::to_wstring(r.top)).c_str());
    WriteProfileInt(kSettingsSection, L"FrameWndCount", 1);
}

LRESULT CTFrameWnd::WindowProc(wxWindow* window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The monitor list is refreshed before anything is placed, since both Resize and
    // ClampToMonitors work from it. The closing Render replaces the full-opacity drawing that
    // Resize causes when it places the close button.
    case WM_DISPLAYCHANGE:
        if (GetHwnd()) {
            if (CVitrelleApp* app = GetVitrelleApp()) {
                app->EnumMonitors();
                app->ExcludeTaskBar();
                app->ReadScreenSize();
            }
            Resize(m_sizeIndex);
            RECT r = WindowRect(GetHwnd());
            ClampToMonitors(&r);
            GetHwnd()->Move(r.left, r.top);
            HideButtons(TRUE, FALSE);
            Render(-1);
        }
        return 0;
    case WM_SYSCOMMAND:
        // Also the second half of a click on the Close button, which OnLButtonUp posts as this
        // message.
        if (wParam == SC_CLOSE) CloseFrame();
        return 0;
    case WM_LBUTTONDBLCLK: ViewInFastViewer(); return 0;
    case WM_FRAMECOMMAND:
        if (wParam == WPARAM(kCodeExchange)) OnExchange();
        return 0;
    default: return TWnd::WindowProc(window, message, wParam, lParam);
    }
}

// The buttons are shown before drawing because Render draws them by their windows' visibility.
// Under the pointer the frame is drawn at 100 percent, whatever its own opacity.
void CTFrameWnd::OnMouseHover(WPARAM, LPARAM) {
    HideButtons(FALSE, FALSE);
    Render(100);
}

// Snapping comes first, so that the bitmap is handed over at the final position. The buttons fade
// only in a frame of at least 95 percent opacity: at 100 they fade, at 80 they vanish at once.
void CTFrameWnd::OnMouseLeave(WPARAM, LPARAM) {
    if (GetHwnd()) SnapToEdges(WindowRect(GetHwnd()));
    HideButtons(TRUE, m_opacity >= 95);
    Render(m_opacity);
}

void CTFrameWnd::OnSize(WPARAM, LPARAM) {
    if (m_creating || !GetHwnd()) return;
    const wxSize size = GetHwnd()->GetSize();
    if (size.x > 0 && size.y > 0) Render(-1);
}

void CTFrameWnd::OnTimer(WPARAM id, LPARAM l) {
    if (id != 0) {
        if (id == kFadeTimer) FadeTick();
        else if (id == kSlideTimer) {
            FrameDebugTrace(0, -1, L"FIle change\n");
            m_slides.NextSlide();
        } else if (id == kTransitionTimer) {
            m_slides.TransitionTick();
        }
    }
    // The base gets every tick as well, because its hover poll is what notices that the pointer
    // has left.
    TWnd::OnTimer(id, l);
}

// Serves two senders. While a drag runs, the release ends it and goes no further; otherwise wParam
// is compared with the buttons' windows to find the one that was clicked.
void CTFrameWnd::OnLButtonUp(WPARAM w, LPARAM) {
    if (m_dragging) {
        m_dragging = false;
        GetHwnd()->Move(wxGetMousePosition() - m_dragOffset);
        // The toolkit asserts when a window releases a capture it does not hold, and the capture
        // may have been lost before the release.
        if (GetHwnd()->HasCapture()) GetHwnd()->ReleaseMouse();
        return;
    }
    auto is = [&](int button) { return m_buttons[size_t(button)] && w == reinterpret_cast<WPARAM>(m_buttons[size_t(button)]->GetHwnd()); };
    if (is(kButtonPrevious)) m_slides.ShowPrevious();
    else if (is(kButtonPause)) m_slides.SetPaused(TRUE, TRUE);
    else if (is(kButtonPlay)) m_slides.SetPaused(FALSE, TRUE);
    else if (is(kButtonNext)) m_slides.ShowNext();
    // The button that reported the click is still handling its event: the frame closes after.
    else if (is(kButtonClose)) PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CTFrameWnd::OnRButtonUp(WPARAM, LPARAM) { ShowContextMenu(); }

void CTFrameWnd::OnSetFocus(WPARAM, LPARAM) {
    if (!m_creating) HideButtons(FALSE, FALSE);
}

void CTFrameWnd::OnLButtonDown(WPARAM, LPARAM lParam) {
    GetHwnd()->Raise();
    // Where the press fell on the frame, not where the pointer is now: on a busy desktop it may
    // have moved on before the press is handled, and the frame would then lag behind it.
    StartDrag(wxPoint(int16_t(lParam & 0xFFFF), int16_t((lParam >> 16) & 0xFFFF)));
}

void CTFrameWnd::StartDrag(wxPoint grip) {
    // The frame follows the pointer itself: not every desktop lets a window ask for a move.
    m_dragging = true;
    // The window's corner is later put at the pointer minus this offset. Gripped at (40, 20), with
    // the pointer at (500, 300), the frame goes to (460, 280).
    m_dragOffset = grip;
    // The capture keeps the moves and the release coming while the pointer is outside the frame,
    // as on a fast drag. It is taken once only, since the toolkit expects captures and releases to
    // pair up.
    if (!GetHwnd()->HasCapture()) GetHwnd()->CaptureMouse();
}

void CTFrameWnd::OnMouseMove(WPARAM w, LPARAM l) {
    // The pointer as it is now, not as the event saw it: the window has moved since.
    if (m_dragging) GetHwnd()->Move(wxGetMousePosition() - m_dragOffset);
    // The base must see the move too: it makes the hover out of the first one.
    TWnd::OnMouseMove(w, l);
}

// Changes only the button windows' visibility and the fade's state. It does not draw, so callers
// that need the change on the screen call Render afterwards.
void CTFrameWnd::HideButtons(BOOL hide, BOOL fade) {
    // Any call ends a fade under way. Otherwise a pointer that came back in the middle of one
    // would see the buttons return, and the old timer would hide them again.
    if (m_fadeTimer) {
        KillTimer(kFadeTimer);
        m_fadeTimer = 0;
        m_fadeLevel = -1;
    }
    auto show = [&](int button, bool visible) {
        if (m_buttons[size_t(button)] && m_buttons[size_t(button)]->GetHwnd())
            m_buttons[size_t(button)]->GetHwnd()->Show(visible);
    };
    if (!hide) {
        m_fadeLevel = kFadeStart;
        show(kButtonPrevious, true);
        // One of the two is shown: Play while the show is paused, Pause while it runs.
        show(m_slides.IsPaused() ? kButtonPlay : kButtonPause, true);
        show(kButtonNext, true);
        show(kButtonClose, true);
    } else if (!fade) {
        for (int i = 0; i < kFrameButtonCount; ++i) show(i, false);
    } else {
        // The windows stay shown during the fade, so that Render keeps drawing them at the falling
        // level; FadeTick hides them when the level turns negative.
        m_fadeLevel = kFadeStart;
        m_fadeTimer = SetTimer(kFadeTimer, kFadePeriod);
    }
}

// One step of the fade, every 50 ms. The last step stops the timer and hides the windows before
// Render, so the final drawing is already without buttons.
void CTFrameWnd::FadeTick() {
    m_fadeLevel = NextFadeLevel(m_fadeLevel);
    if (m_fadeLevel < 0) {
        KillTimer(kFadeTimer);
        // Cleared before HideButtons, which would otherwise take the fade for a running one and
        // cancel it again.
        m_fadeTimer = 0;
        HideButtons(TRUE, FALSE);
    }
    test_events::Event("frame fade").Add("section", win::WideToUtf8(m_section)).Add("level", m_fadeLevel);
    Render(-1);
}

// Builds the menu afresh from its template each time, so that texts and greyed items match the
// present state.
void CTFrameWnd::ShowContextMenu() {
    if (!m_menuAllowed || !GetHwnd()) return;
    std::vector<tray::MenuItem> items = ReadFirstPopup(Language(), kFrameMenu);
    if (items.empty()) return;
    const std::wstring file = CurrentFile();
    std::error_code error;
    // With an error code, exists answers false for a path it cannot examine instead of throwing.
    const bool fileThere = !file.empty() && std::filesystem::exists(win::WideToUtf8(file), error);
    wxMenu menu;
    for (tray::MenuItem& item : items) {
        const UINT command = UINT(item.command);
        // These two are left out of the menu, though OnCommand still accepts them.
        if (command == kCmdView || command == kCmdBrowse) continue;
        if (command == 0) {
            // Dropped items could leave separators at the top or side by side. One is added only
            // after a real item, so separator, View, Browse, separator becomes a single line.
            if (menu.GetMenuItemCount() && !menu.FindItemByPosition(menu.GetMenuItemCount() - 1)->IsSeparator())
                menu.AppendSeparator();
            continue;
        }
        if (command == kCmdPause) item.text = LoadResourceString(Language(), m_slides.IsPaused() ? kResumeText : kPauseText);
        if (command == kCmdViewPicture || command == kCmdBrowsePicture || command == kCmdWallpaper) item.enabled = fileThere;
        // Enabled only while one more frame fits under the limit: with 16 allowed, it works at 15
        // frames and is greyed at 16.
        if (command == kCmdNewFrame) item.enabled = GetOwnerFrameCount() <= kMaxFrames - 1;
        // Ids are lowered here and raised again after the choice: kCmdNext, 32778, is 12778 inside
        // the menu.
        menu.Append(int(command) - kMenuIdShift, item.text)->Enable(item.enabled);
    }
    if (test_events::Enabled()) {
        test_events::List listed;
        for (wxMenuItem* item : menu.GetMenuItems())
            if (!item->IsSeparator())
                listed.Next().Add("text", item->GetItemLabelText().utf8_string()).Add("id", item->GetId() + kMenuIdShift)
                    .Add("enabled", item->IsEnabled());
        test_events::Event("frame menu").Add("section", win::WideToUtf8(m_section)).Add("items", listed);
    }
    const int chosen = GetHwnd()->GetPopupMenuSelectionFromUser(menu);
    // The menu ran a loop of its own, during which the window may have been destroyed, so it is
    // checked again. wxID_NONE means that nothing was chosen and must be tested before the shift
    // is added.
    if (chosen != wxID_NONE && GetHwnd()) SendMessage(WM_COMMAND, WPARAM(chosen + kMenuIdShift), 0);
}

int CTFrameWnd::GetOwnerFrameCount() const { return m_owner ? m_owner->GetFrameCount() : 0; }

// The owner is told by a posted message, which it handles after this method is done; the owner
// deletes frames, and Destroy still needs this one. By then the window in lParam is gone and only
// identifies the frame.
void CTFrameWnd::CloseFrame() {
    if (m_owner && GetHwnd()) PostMessageTo(m_owner->GetHwnd(), WM_FRAMECOMMAND, kCodeFrameClosed, LPARAM(GetHwnd()));
    Destroy();
}

void CTFrameWnd::OnCommand(WPARAM wParam, LPARAM) {
    // The command is in the low 16 bits of wParam; the rest is ignored.
    switch (UINT(wParam & 0xFFFF)) {
    case kCmdNext: m_slides.ShowNext(); break;
    case kCmdPause:
        m_slides.SetPaused(!m_slides.IsPaused(), TRUE);
        Render(-1);
        break;
    case kCmdPrevious: m_slides.ShowPrevious(); break;
    case kCmdView:
    case kCmdViewPicture: ViewInFastViewer(); break;
    case kCmdBrowse:
    case kCmdBrowsePicture: ShowInBrowser(); break;
    case kCmdWallpaper: SetAsWallpaper(); break;
    case kCmdNewFrame:
        if (m_owner) PostMessageTo(m_owner->GetHwnd(), WM_FRAMECOMMAND, kCodeNewFrame, 0);
        break;
    case kCmdClose: CloseFrame(); break;
    case kCmdExit:
        if (m_owner) PostMessageTo(m_owner->GetHwnd(), WM_FRAMECOMMAND, kCodeExit, LPARAM(GetHwnd()));
        break;
    case kCmdOptions: ShowOptions(); break;
    case kCmdAbout:
        if (!m_owner) break;
        // The owner hears of the dialog before it opens and after it closes, and knows its kind
        // meanwhile, so that later starts and clicks can bring it forward.
        SendMessageTo(m_owner->GetHwnd(), WM_FRAMECOMMAND, kCodeDialogOpens, LPARAM(GetHwnd()));
        m_owner->SetOpenDialogKind(kAboutDialog);
        HideButtons(TRUE, FALSE);
        m_owner->ShowAbout(GetHwnd());
        SendMessageTo(m_owner->GetHwnd(), WM_FRAMECOMMAND, kCodeDialogCloses, LPARAM(GetHwnd()));
        m_owner->SetOpenDialogKind(kNoDialog);
        HideButtons(TRUE, FALSE);
        Render(-1);
        break;
    default: break;
    }
}

void CTFrameWnd::ShowOptions() {
    if (!m_owner || !GetHwnd()) return;
    SendMessageTo(m_owner->GetHwnd(), WM_FRAMECOMMAND, kCodeDialogOpens, LPARAM(GetHwnd()));
    m_owner->SetOpenDialogKind(kOptionsDialog);
    HideButtons(TRUE, FALSE);
    {
        // The inner scope destroys the dialog before the owner is told that it has closed.
        COptionsDlg dialog(this, GetHwnd());
        dialog.ShowModal();
    }
    m_owner->SetOpenDialogKind(kNoDialog);
    // The frame may have gone while the dialog ran (the program's end): its owner is told only
    // while it lives.
    SendMessageTo(m_owner->GetHwnd(), WM_FRAMECOMMAND, kCodeDialogCloses, LPARAM(GetMadeWindow()));
}

// An index below 0 means that there is no current picture yet, which gives an empty path.
std::wstring CTFrameWnd::CurrentFile() {
    const int index = m_slides.GetCurrentIndex();
    return index < 0 ? std::wstring() : m_slides.GetFileAt(index);
}

// Reads the list directly and checks the index at both ends: with five entries, 0 to 4 give a
// path, -1 and 5 an empty one. Render uses it in its event, where asking must not change what
// comes next.
std::wstring CTFrameWnd::ShownFile() const {
    const int index = m_slides.GetCurrentIndex();
    const auto& list = m_slides.GetList(m_slides.GetUseFullList());
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)]->path : std::wstring();
}

void CTFrameWnd::ViewInFastViewer() {
    const std::wstring path = CurrentFile();
    FrameDebugTrace(0, -1, L"View Lumvue %ls\n", path.c_str());
    CVitrelleApp* app = GetVitrelleApp();
    const std::filesystem::path viewer = app ? app->GetViewerPath() : std::filesystem::path();
    if (!viewer.empty()) shell::StartDetachedProgram(viewer, {path});
}

void CTFrameWnd::ShowInBrowser() {
    const std::wstring path = CurrentFile();
    FrameDebugTrace(0, -1, L"Browse Lumvue %ls\n", path.c_str());
    CVitrelleApp* app = GetVitrelleApp();
    const std::filesystem::path viewer = app ? app->GetViewerPath() : std::filesystem::path();
    // The fast viewer hands a start that begins with "/si" to the main program's browser.
    if (!viewer.empty()) shell::StartDetachedProgram(viewer, {L"/si", path});
}

void CTFrameWnd::SetAsWallpaper() {
    const std::wstring path = CurrentFile();
    FrameDebugTrace(0, -1, L"Wallpaper %ls\n", path.c_str());
    if (!SetDesktopWallpaper(Language(), GetHwnd(), L"FramoriaPro3", path.c_str(), nullptr, kWallpaperFit, 1.0, nullptr))
        MessageBoxIDs(Language(), GetHwnd(), kWallpaperFailureText, kProductText, MB_OK | MB_ICONERROR);
}

// The message only says that a folder is waiting; its path is read from the registry. The scan is
// started even when the folder is the same as before, unlike in SetSource.
void CTFrameWnd::OnExchange() {
    RegistryKey key;
    std::wstring folder;
    if (key.Open(HKEY_CURRENT_USER, (std::wstring(kApplicationKey) + L"\\PromavoExchange").c_str()) == ERROR_SUCCESS)
        key.QueryStringValue(L"Folder", folder);
    CVitrelleApp* app = GetVitrelleApp();
    SetPictureFolder(folder, app ? app->GetSettings().includeSub : 1);
    m_slides.StartScan(m_folder, m_includeSubfolders);
    if (app) app->ClearNoDefaultFolder();
    // The browser cannot raise a window of ours: the frame comes forward itself.
    if (GetHwnd()) GetHwnd()->Raise();
}

// Only stores the values. The caller starts the scan, or OnCreate does when the window is not made
// yet.
void CTFrameWnd::SetPictureFolder(const std::wstring& folder, int includeSubfolders) {
    m_folder = folder;
    m_includeSubfolders = includeSubfolders;
}

void CTFrameWnd::ClampToMonitors(RECT* rect) {
    CVitrelleApp* app = GetVitrelleApp();
    // The namespace is spelled out because the member of the same name hides the free function.
    // Without the program object the rectangle stays as it is.
    if (app) framoria::ClampToMonitors(rect, app->GetMonitors());
}

void CTFrameWnd::SnapToEdges(const RECT& windowRect) {
    CVitrelleApp* app = GetVitrelleApp();
    if (!app || !GetHwnd()) return;
    // Refreshed at every snap, as monitors and task bar may have changed since the last one. No
    // result means that the frame stays where it is.
    app->EnumMonitors();
    app->ExcludeTaskBar();
    if (const std::optional<POINT> to = framoria::SnapToEdges(windowRect, app->GetMonitors()))
        GetHwnd()->Move(to->x, to->y);
}

void CTFrameWnd::Resize(int sizeIndex) {
    CVitrelleApp* app = GetVitrelleApp();
    if (!app || !GetHwnd()) return;
    int w = 0, h = 0;
    app->GetFrameSize(sizeIndex, &w, &h);
    const wxPoint at = GetHwnd()->GetPosition();
    // The new size is laid out from the present corner and then pushed onto the monitors: at (100,
    // 100), 640 by 480 reaches to (740, 580). Only the corner is taken from the result, the size
    // stays as asked.
    RECT r{at.x, at.y, at.x + w, at.y + h};
    ClampToMonitors(&r);
    FrameDebugTrace(0, -1, L"rc[l=%d t=%d r=%d b=%d]\n", int(r.left), int(r.top), int(r.right), int(r.bottom));
    HideButtons(TRUE, FALSE);
    GetHwnd()->SetSize(r.left, r.top, w, h);
    // After SetSize, because the button's place is worked out from the frame's new width.
    PlaceCloseButton();
}

void CTFrameWnd::PlaceCloseButton() {
    CTButton* close = m_buttons[kButtonClose].get();
    if (!close || !GetHwnd()) return;
    // SetPosition also redraws the frame at 100 percent, so a caller that wants the frame's own
    // opacity renders again, as SetLook does. The normal picture's width is used in every state,
    // which keeps the button from shifting under the pointer.
    close->SetPosition(ClosePosition(GetPictureRect(), GetHwnd()->GetSize().x, Width(close->GetNormalImage())));
}

void CTFrameWnd::SetTheme(STYLERES* theme) {
    CVitrelleApp* app = GetVitrelleApp();
    const STYLERES* fallback = app ? app->GetThemes().GetDefaultTheme() : nullptr;
    // A theme without buttons borrows the default theme's, for every frame that uses it.
    if (theme && !theme->hasButtons && fallback && fallback != theme)
        for (int t = 0; t < kButtonTripleCount; ++t)
            for (int s = 0; s < kButtonStateCount; ++s) theme->buttons[t][s] = fallback->buttons[t][s];
    // The frame keeps a plain pointer and never deletes the theme, which must therefore outlive
    // its use here. Null is allowed and leaves the buttons their former pictures.
    m_theme = theme;
    if (!theme) return;
    // Before OnCreate there are no buttons yet; they then take their pictures from m_theme when
    // they are made. Nothing is redrawn here.
    for (int i = 0; i < kFrameButtonCount; ++i)
        if (m_buttons[size_t(i)]) m_buttons[size_t(i)]->SetImages(theme->buttons[i]);
}

void CTFrameWnd::SetThemeByIndex(int index) {
    CVitrelleApp* app = GetVitrelleApp();
    if (!app) return;
    STYLERES* theme = app->GetThemes().GetTheme(index);
    SetTheme(theme ? theme : app->GetThemes().GetDefaultTheme());
}

// The picture area's background is the theme's texture, or white, which the drawing takes from
// the theme at every redraw: nothing is kept here.
void CTFrameWnd::LoadBackgroundBrush() {}

// The 0 is a filler: for this timer StartTimer takes the period from m_slideDuration.
void CTFrameWnd::StartSlideTimer() { StartTimer(kSlideTimer, 0); }

void CTFrameWnd::SetTiming(int duration, int sequence, int transition) {
    // An unchanged duration leaves the timer alone, so that the current picture's time runs on. A
    // new one is stored before the restart, which reads it.
    if (duration != m_slideDuration) {
        KillTimer(kSlideTimer);
        m_slideDuration = ClampSlideDuration(duration);
        FrameDebugTrace(0, -1, L"New duraing %d assigned \n", m_slideDuration);
        StartSlideTimer();
    }
    m_randomOrder = sequence == 1 ? 1 : 0;
    m_slides.SetRandomOrder(m_randomOrder == 1);
    m_slides.SetTransition(transition);
    m_transition = m_slides.GetTransition();
}

void CTFrameWnd::SetLook(int opacity, int sizeIndex, int styleIndex, BOOL topmost) {
    SetOpacity(opacity);
    if (sizeIndex != m_sizeIndex) {
        m_sizeIndex = sizeIndex;
        Resize(sizeIndex);
    }
    CVitrelleApp* app = GetVitrelleApp();
    const STYLERES* wanted = app ? app->GetThemes().GetTheme(styleIndex) : nullptr;
    // Themes are compared by name, so the one already in use is not set again.
    if (wanted && (!m_theme || wanted->styleName != m_theme->styleName)) SetThemeByIndex(styleIndex);
    if (auto* frame = dynamic_cast<wxFrame*>(GetHwnd())) {
        const long style = frame->GetWindowStyleFlag();
        // Adds or clears the one style bit and keeps all the others.
        frame->SetWindowStyleFlag(topmost ? style | wxSTAY_ON_TOP : style & ~long(wxSTAY_ON_TOP));
    }
    LoadBackgroundBrush();
    HideButtons(TRUE, FALSE);
    Render(-1);
}

// Scans again only when the folder or the flag differs: the same folder with subfolders newly
// switched on is scanned, the same pair is not.
void CTFrameWnd::SetSource(const std::wstring& folder, int includeSubfolders) {
    const bool flagChanged = includeSubfolders != m_includeSubfolders;
    if (flagChanged) m_includeSubfolders = includeSubfolders;
    if (folder == m_folder && !flagChanged) return;
    m_folder = folder;
    m_slides.StartScan(m_folder, m_includeSubfolders);
}

void CTFrameWnd::ApplyOptions(const std::wstring& folder, int includeSubfolders, int duration, int sequence,
                              int transition, int opacity, int sizeIndex, int styleIndex, BOOL topmost,
                              BOOL timingToAll, BOOL lookToAll) {
    // GetFrame returns null past the last frame, which ends the loop. Without an owner this frame
    // is the whole list.
    std::vector<IFrameOptionsTarget*> frames;
    if (m_owner)
        for (int i = 0; CTFrameWnd* frame = m_owner->GetFrame(i); ++i) frames.push_back(frame);
    else
        frames.push_back(this);
    HandOverOptions({folder, includeSubfolders, duration, sequence, transition, opacity, sizeIndex, styleIndex, topmost},
                    timingToAll, lookToAll, *this, frames);
}

// Collects the state, composes one bitmap, lays the visible buttons' windows on their pictures and
// gives the pixels to the layered window. A disabled window is not drawn unless forced, and a call
// made from within a drawing is dropped.
void CTFrameWnd::Render(int opacity, bool force) {
    auto* frame = dynamic_cast<wxFrame*>(GetHwnd());
    // The first bitmap shows the window, whose size event asks for a redraw inside this one.
    if (!frame || m_rendering || (!force && !frame->IsEnabled())) return;
    m_rendering = true;
    // Clears the flag on every way out, the early return below included. Left set, it would block
    // all later drawing.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_rendering};
    FrameDrawState state;
    const wxSize size = frame->GetSize();
    state.width = size.x, state.height = size.y;
    state.opacity = m_opacity;
    // The hover state the window keeps: asking the server where the pointer is costs a round trip
    // at every tick of a fade.
    state.cursorInside = IsMouseInside() != 0;
    state.theme = m_theme;
    state.current = m_slides.GetCurrentImage();
    state.previous = m_slides.GetPreviousImage();
    for (int i = 0; i < kFrameButtonCount; ++i)
        if (CTButton* button = m_buttons[size_t(i)].get()) {
            state.buttons[i].visible = button->IsVisible();
            button->GetDrawInfo(state.buttons[i].image, state.buttons[i].position);
        }
    state.fadeLevel = m_fadeLevel;
    state.transition = m_slides.GetTransition();
    state.transitionRunning = m_slides.IsTransitionRunning();
    state.transitionStep = m_slides.GetTransitionStep();
    state.sized = &m_sizedPictures;
    const ComposedFrame composed = ComposeFrame(state, opacity);
    // With nothing composed, the window keeps showing its last bitmap.
    if (composed.bitmap.IsNull()) return;
    // The buttons' windows lie on their drawn pictures, so that what is clicked is what is seen.
    for (int i = 0; i < kFrameButtonCount; ++i)
        if (CTButton* button = m_buttons[size_t(i)].get(); button && button->IsVisible() && !state.buttons[i].image.IsNull())
            button->GetHwnd()->SetSize(state.buttons[i].position.x, state.buttons[i].position.y,
                                       state.buttons[i].image->GetWidth(), state.buttons[i].image->GetHeight());
    const CDIB& bitmap = *composed.bitmap;
    const ptrdiff_t line = ptrdiff_t(bitmap.GetBytesPerLine());
    // Finds the top row however the bitmap is stored. When row 0 is not first in memory the rows
    // run upwards, so the stride is negative: with lines of 2560 bytes, the next row down lies
    // 2560 bytes earlier.
    const uint8_t* top = bitmap.GetScanLine(bitmap.MemoryRowOf(0));
    const ptrdiff_t stride = bitmap.MemoryRowOf(0) == 0 ? line : -line;
    layered::LayeredWindow::Update(frame, frame->GetPosition(), size, top, stride, uint8_t(composed.constantAlpha));
    if (test_events::Enabled()) {
        const wxRect r = frame->GetScreenRect();
        test_events::Event("frame drawn")
            .Add("section", win::WideToUtf8(m_section))
            .Add("title", frame->GetTitle().utf8_string())
            .Add("file", win::WideToUtf8(ShownFile()))
            .Add("x", r.x).Add("y", r.y).Add("width", r.width).Add("height", r.height)
            .Add("alpha", composed.constantAlpha)
            .Add("buttons", state.buttons[kButtonNext].visible)
            .Add("window", int(WindowNumber(frame)));
    }
}

void CTFrameWnd::StartTimer(UINT id, UINT milliseconds) {
    // The slide timer's period is held to its range wherever it starts.
    const UINT period = id == kSlideTimer ? SlidePeriod(m_slideDuration) : milliseconds;
    SetTimer(id, period);
    if (id == kSlideTimer)
        test_events::Event("slide timer").Add("section", win::WideToUtf8(m_section)).Add("period", static_cast<long long>(period));
}

void CTFrameWnd::StopTimer(UINT id) { KillTimer(id); }

bool CTFrameWnd::IsTimerRunning(UINT id) const { return IsTimerSet(id); }

bool CTFrameWnd::HasPlayPauseButtons() const { return m_buttons[kButtonPause] && m_buttons[kButtonPlay]; }

void CTFrameWnd::ShowPlayButton(bool play) {
    // Only while the buttons show: hidden ones stay hidden.
    const bool shown = (m_buttons[kButtonPause] && m_buttons[kButtonPause]->IsVisible()) ||
                       (m_buttons[kButtonPlay] && m_buttons[kButtonPlay]->IsVisible());
    if (!shown) return;
    // Both buttons must exist here, which HasPlayPauseButtons tells the caller. One of them is
    // left shown.
    m_buttons[kButtonPlay]->GetHwnd()->Show(play);
    m_buttons[kButtonPause]->GetHwnd()->Show(!play);
}

// Passes on just the window's size and the theme, so it can be asked during OnCreate, before there
// are buttons or pictures.
RECT CTFrameWnd::GetPictureRect() const {
    FrameDrawState state;
    if (GetHwnd()) state.width = GetHwnd()->GetSize().x, state.height = GetHwnd()->GetSize().y;
    state.theme = m_theme;
    return framoria::GetPictureRect(state);
}

void CTFrameWnd::Bell() { wxBell(); }

void CTFrameWnd::RunOnUiThread(std::function<void()> work) {
    if (!wxTheApp) return;
    // The queued work may come up after the frame has gone. The closure holds a weak pointer,
    // which expires when Destroy replaces m_alive or the frame is deleted, and the work is then
    // skipped.
    std::weak_ptr<int> alive = m_alive;
    wxTheApp->CallAfter([alive, work = std::move(work)] {
        if (alive.lock()) work();
    });
}
