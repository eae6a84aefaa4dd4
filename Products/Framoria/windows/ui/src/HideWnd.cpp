/*
 * Runs the hidden window that owns the program's picture frames, its tray icon and the end of the
 * message loop. Tray clicks, hand-overs from another instance and messages from frames mostly meet
 * in one command handler, which takes a snapshot of the state, asks PlanFrameCommand for steps and
 * carries them out in a fixed order. The frame list and the dialog-open flag are the shared state
 * behind those decisions and behind the tray menu. RegisterFramoriaWindows has to run first, since
 * it installs the factory that makes this window.
 */
#include "FramoriaWindowsUI/HideWnd.h"

#include <glib-unix.h>
#include <signal.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "Controls/ProfileValues.h"
#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuTemplate.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "FramoriaApp/Settings.h"
#include "FramoriaApp/StartSteps.h"
#include "FramoriaWindowsUI/FrameWnd.h"
#include "GtkTheme/ProgramIcons.h"
#include "Instance/Instance.h"
#include "Win/TextCodec.h"

namespace {

constexpr const wchar_t* kHiddenOwnerName = L"FramoriaPro3";

// One slot for the whole process, built on first use. While it is empty, NewFrame makes a plain
// CTFrameWnd.
CHideWnd::FrameFactory& Factory() {
    static CHideWnd::FrameFactory factory;
    return factory;
}

std::wstring ExchangeKeyPath() { return std::wstring(framoria::kApplicationKey) + L"\\PromavoExchange"; }

// The program's own icon, smallest first, as the tray shows it.
wxIcon LoadTrayIconPicture() {
    const std::filesystem::path folder =
        std::filesystem::path(wxStandardPaths::Get().GetExecutablePath().utf8_string()).parent_path() / "Resources" /
        "AppIcons";
    // The silencing lasts as long as this object, so it has to stay in scope for the whole loop.
    // The first file that loads wins.
    const wxLogNull quiet;  // a picture that does not load leaves the icon plain, with no message
    for (const std::filesystem::path& file : ProgramIconFiles(folder, "framoria")) {
        wxIcon icon(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG);
        if (icon.IsOk()) return icon;
    }
    return wxIcon();
}

// The desktop ends the session with SIGTERM: taken on the user-interface thread, as the end of a
// session is.
gboolean OnTerminate(gpointer self) {
    static_cast<CHideWnd*>(self)->SendMessage(WM_ENDSESSION, 1, 0);
    // Keeping the source installed also keeps the id in m_terminateSource valid for the
    // destructor's g_source_remove.
    return G_SOURCE_CONTINUE;
}

}  // namespace

void CHideWnd::SetFrameFactory(FrameFactory factory) { Factory() = std::move(factory); }

CHideWnd::CHideWnd() = default;

CHideWnd::~CHideWnd() {
    // The signal source holds a raw pointer to this object, so it must go before the object does.
    if (m_terminateSource) g_source_remove(m_terminateSource);
    if (GetHwnd()) {
        // Both calls name their class because virtual dispatch no longer reaches a derived class
        // here. The first clears the frames and posts the quit, the second destroys the hidden
        // window itself, which the first leaves standing.
        CHideWnd::Destroy();
        TWnd::Destroy();
    }
}

bool CHideWnd::Start() {
    CVitrelleApp* app = GetVitrelleApp();
    const ResourceModule* language = app ? app->GetLanguage() : nullptr;
    if (!Create(0, kHiddenOwnerName, kHiddenOwnerName, 0, 10, 10, 10, 10, nullptr, language, nullptr)) return false;
    m_terminateSource = g_unix_signal_add(SIGTERM, OnTerminate, this);
    return true;
}

BOOL CHideWnd::OnCreate(const ResourceModule* instance) {
    // The picture must be loaded before AddTrayIcon and NewFrame, as both hand m_trayIcon on.
    m_trayIcon = LoadTrayIconPicture();
    m_trayIconId = kTrayIconId;
    m_openDialogKind = kNoDialog;
    m_dialogOpen = 0;
    AddTrayIcon();
    // A damaged count never makes more frames than the commands allow.
    const int count = std::clamp(GetProfileInt(framoria::kSettingsSection, L"FrameWndCount", 1), 1, framoria::kMaxFrames);
    // Sections count from 1, so a stored 3 opens Frame1 to Frame3, and a stored 0 still opens one.
    // They are made in turn because NewFrame places each one with regard to the frames already in
    // the list.
    for (int n = 1; n <= count; ++n) NewFrame(L"Frame" + std::to_wstring(n), instance, L"");
    return TRUE;
}

void CHideWnd::Destroy() {
    for (auto& frame : m_frames) frame->Destroy();
    m_frames.clear();
    PostQuitMessage(0);
}

LRESULT CHideWnd::WindowProc(wxWindow* window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_QUERYENDSESSION: return 1;
    case WM_ENDSESSION: Destroy(); return 0;
    case WM_FRAMECOMMAND: OnFrameCommand(int(wParam), lParam); return 0;
    case WM_TRAYNOTIFY: OnTrayNotify(lParam); return 0;
    default: return TWnd::WindowProc(window, message, wParam, lParam);
    }
}

void CHideWnd::HandOver(const instance::Message& message) {
    FramoriaLog(L"hand-over " + std::to_wstring(message.wParam));
    // The message parameters have no room for the payload, so it waits in this member while
    // OnFrameCommand runs. It is cleared afterwards so that a later exchange command cannot pick
    // up an old one.
    m_payload = message.payload;
    SendMessage(WM_FRAMECOMMAND, WPARAM(message.wParam), LPARAM(message.lParam));
    m_payload.clear();
}

void CHideWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only the low 16 bits carry the command: 0x10064 gives 0x64.
    const UINT id = UINT(wParam & 0xFFFF);
    framoria::FrameDebugTrace(0, -1, L"HideWnd OnCommand: w=0x%x l=0x%x\n", unsigned(wParam), unsigned(lParam));
    switch (id) {
    case kTrayAbout:
        // The hidden window names itself as the sender. No frame has that window, so a plan that
        // changes the menus reaches every frame while the box is up, and the closing code is sent
        // once ShowAbout returns.
        SendMessage(WM_FRAMECOMMAND, kCodeDialogOpens, LPARAM(GetHwnd()));
        ShowAbout(GetHwnd());
        SendMessage(WM_FRAMECOMMAND, kCodeDialogCloses, LPARAM(GetHwnd()));
        break;
    case kTrayNewFrame:
        framoria::FrameDebugTrace(0, -1, L"HideWnd OnCommand NewFrame: w=0x%x %d l=0x%x\n", unsigned(wParam), int(id),
                                  unsigned(lParam));
        OnFrameCommand(kCodeNewFrame, 0);
        break;
    case kTrayBringToTop:
        framoria::FrameDebugTrace(0, -1, L"HideWnd OnCommand BringToTop: w=0x%x %d l=0x%x\n", unsigned(wParam),
                                  int(id), unsigned(lParam));
        for (auto& frame : m_frames)
            if (frame->GetHwnd()) frame->GetHwnd()->Raise();
        break;
    case kTrayExit:
        RemoveTrayIcon();
        Destroy();
        break;
    default: break;
    }
}

// Gathers the facts first, then applies the plan. Indexes in the plan refer to m_frames as it
// stood when the state was filled, so the exchange target is used before a frame is added or
// dropped.
void CHideWnd::OnFrameCommand(int code, LPARAM value) {
    framoria::OwnerState state{m_dialogOpen != 0, GetFrameCount()};
    std::wstring folder;
    RegistryKey key;
    const bool exchange = code == kCodeExchange;
    if (exchange && !m_dialogOpen) {
        // A key that does not open leaves the folder empty, and NewFrame then sets no picture
        // folder. The key object lives to the end of the method because the new frame's window
        // number is written through it.
        if (key.Open(HKEY_CURRENT_USER, ExchangeKeyPath().c_str()) == ERROR_SUCCESS) key.QueryStringValue(L"Folder", folder);
        // A program the browser just started: the payload names the frame that waits for it.
        const std::wstring payload = win::Utf8ToWide(m_payload);
        FramoriaLog(L"folder " + folder + L" for " + payload);
        // One title per frame, with an empty one for a frame without a window, so that a position
        // in this list is also the position in m_frames.
        std::vector<std::wstring> titles;
        for (auto& frame : m_frames)
            titles.push_back(frame->GetHwnd() ? frame->GetHwnd()->GetLabel().ToStdWstring() : std::wstring());
        CVitrelleApp* app = GetVitrelleApp();
        state.exchangeTarget = framoria::ExchangeTarget(payload, titles, app && app->GetNoDefaultFolder());
    }
    if (code == kCodeFrameClosed) FindFrame(reinterpret_cast<wxWindow*>(value), &state.namedFrame);

    const framoria::OwnerSteps steps = framoria::PlanFrameCommand(code, state);
    if (steps.bringDialogForward) BringDialogForward();
    if (steps.bell) wxBell();
    if (steps.exchangeFrame >= 0)
        SendMessageTo(m_frames[size_t(steps.exchangeFrame)]->GetHwnd(), WM_FRAMECOMMAND, kCodeExchange, 0);
    if (steps.makeFrame) {
        // With two frames open the next section is Frame3.
        const std::wstring section = L"Frame" + std::to_wstring(GetFrameCount() + 1);
        wxWindow* window = NewFrame(section, GetInstance(), exchange ? folder : std::wstring());
        if (exchange && window && key.WriteKey()) {
            // Records which window took the exchange and empties the folder, so the next exchange
            // does not read the same one again.
            key.SetDWORD(L"HWND", WindowNumber(window));
            key.SetString(L"Folder", L"");
        }
    }
    if (steps.dropFrame >= 0) {
        m_frames.erase(m_frames.begin() + steps.dropFrame);
        RefreshTrayMenu();
    }
    // Three cases: negative changes nothing, 0 blocks the menus and marks a dialog as open, and a
    // positive value lifts both. The window that sent the command is left out of the menu change.
    if (steps.menusAllowed >= 0) {
        for (auto& frame : m_frames)
            if (frame->GetHwnd() != reinterpret_cast<wxWindow*>(value)) frame->SetMenuAllowed(steps.menusAllowed);
        m_dialogOpen = steps.menusAllowed ? 0 : 1;
    }
    if (steps.removeTrayIcon) RemoveTrayIcon();
    if (steps.destroyAll) Destroy();
    if (steps.endLoop) PostQuitMessage(0);
}

void CHideWnd::OnTrayNotify(LPARAM) {
    // The status icon's click: an open dialog comes forward; the menu is the right button's.
    if (m_dialogOpen) BringDialogForward();
}

// Raises the first dialog that is shown and stops there; false means there was none.
bool CHideWnd::BringDialogForward() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsShown()) {
            dialog->Raise();
            RequestAttentionLater(*dialog, wxUSER_ATTENTION_INFO);
            return true;
        }
    return false;
}

void CHideWnd::ShowAbout(wxWindow* parent) {
    // The hidden window is never shown: a box over it has no parent.
    if (CVitrelleApp* app = GetVitrelleApp()) app->ShowAbout(parent && parent->IsShown() ? parent : nullptr);
}

wxWindow* CHideWnd::NewFrame(const std::wstring& section, const ResourceModule* instance, const std::wstring& folder) {
    CVitrelleApp* app = GetVitrelleApp();
    if (!app) return nullptr;
    std::unique_ptr<CTFrameWnd> frame = Factory() ? Factory()(section, this) : std::make_unique<CTFrameWnd>(section, this);
    const framoria::FrameSettings& settings = app->GetSettings();
    framoria::NewFrameCornerInput corner;
    app->GetFrameSize(settings.frameSize, &corner.width, &corner.height);
    // The default here is 0, unlike the 1 in OnCreate, so that a missing count can be told from a
    // saved one.
    corner.everSaved = GetProfileInt(framoria::kSettingsSection, L"FrameWndCount", 0) != 0;
    corner.storedTopLeft = GetProfileString(section.c_str(), L"TopLeft", L"10,10");
    corner.firstMonitor = app->GetMonitors().empty() ? RECT{0, 0, 1280, 1024} : app->GetMonitors().front();
    for (auto& other : m_frames)
        if (wxWindow* window = other->GetHwnd()) {
            const wxRect r = window->GetScreenRect();
            // wxRect's right and bottom are the last pixels inside, while a RECT's lie one past
            // them: left 10 and width 100 give GetRight 109, stored as 110.
            corner.frames.push_back({r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1});
        }
    const POINT at = framoria::ChooseNewFrameCorner(corner);

    DWORD exStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW;
    if (settings.alwaysOnTop >= 1) exStyle |= WS_EX_TOPMOST;
    framoria::STYLERES* theme = app->GetThemes().GetTheme(settings.styleIndex);
    framoria::STYLERES* found = nullptr;
    // The chosen style is kept only if the theme can also be found by its name; otherwise the
    // default theme is used.
    if (!theme || !app->GetThemes().FindTheme(theme->styleName, found)) theme = app->GetThemes().GetDefaultTheme();
    frame->SetTheme(theme);
    if (!folder.empty()) frame->SetPictureFolder(folder, settings.includeSub);
    RECT r{at.x, at.y, at.x + corner.width, at.y + corner.height};
    // Only the clamped corner is used below; the width and height passed to Create stay those of
    // the chosen frame size.
    CTFrameWnd::ClampToMonitors(&r);
    const std::wstring title =
        LoadResourceString(app->GetLanguage(), kProductText) + L" " + framoria::GetFrameSectionSuffix(section);
    frame->SetSizeIndex(settings.frameSize);
    const bool made = frame->Create(exStyle, section.c_str(), title.c_str(), WS_POPUP | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                    r.left, r.top, corner.width, corner.height, nullptr, instance, &m_trayIcon);
    wxWindow* window = made ? frame->GetHwnd() : nullptr;
    // The frame joins the list even when Create failed, which is one way an entry's GetHwnd can be
    // null.
    m_frames.push_back(std::move(frame));
    RefreshTrayMenu();
    return window;
}

CTFrameWnd* CHideWnd::GetFrame(int index) const {
    return index >= 0 && index < GetFrameCount() ? m_frames[size_t(index)].get() : nullptr;
}

// A null window matches nothing. The index, when asked for, is always written, with -1 for no
// match, so the caller needs no separate check.
CTFrameWnd* CHideWnd::FindFrame(wxWindow* window, int* index) const {
    for (size_t i = 0; i < m_frames.size(); ++i)
        if (window && m_frames[i]->GetMadeWindow() == window) {
            if (index) *index = int(i);
            return m_frames[i].get();
        }
    if (index) *index = -1;
    return nullptr;
}

std::vector<tray::MenuItem> CHideWnd::TrayMenu() const {
    std::vector<tray::MenuItem> items;
    // The dialog comes forward in place of the menu.
    if (m_dialogOpen) {
        const_cast<CHideWnd*>(this)->BringDialogForward();
        return items;
    }
    items = ReadFirstPopup(GetInstance(), kTrayMenu);
    for (tray::MenuItem& item : items) {
        if (item.command == int(kTrayNewFrame)) item.enabled = GetFrameCount() < framoria::kMaxFrames;
        // The shift is added back by the command handler in AddTrayIcon, so both places must
        // change together. Entries with command 0, such as separators, keep it.
        if (item.command) item.command -= kMenuIdShift;
    }
    return items;
}

// Safe to call again: the tray object and its handlers are made once, and later calls only renew
// the icon and the note of whether the frame limit is reached.
bool CHideWnd::AddTrayIcon() {
    if (!m_tray) {
        tray::Handlers handlers;
        handlers.leftDown = [this] { OnTrayNotify(0x0201); };
        handlers.menu = [this] { return TrayMenu(); };
        handlers.command = [this](int command) { OnCommand(WPARAM(command + kMenuIdShift), 0); };
        m_tray = tray::CreateTrayIcon(tray::DetectBackend(), std::move(handlers), "framoria", instance::RuntimeFolder());
    }
    m_trayFull = GetFrameCount() >= framoria::kMaxFrames;
    CVitrelleApp* app = GetVitrelleApp();
    // The tip is cut to 127 characters. Without a tray object the result is false.
    return m_tray && m_tray->Add(m_trayIcon, LoadResourceString(app ? app->GetLanguage() : nullptr, kProductText).substr(0, 127));
}

bool CHideWnd::RemoveTrayIcon() { return !m_tray || m_tray->Remove(); }

void CHideWnd::RefreshTrayMenu() {
    // The icon is added again only when the limit is crossed in either direction, since that is
    // the one thing that changes the menu's enabled entries. A hidden icon is not brought back.
    if (m_tray && m_tray->IsShown() && m_trayFull != (GetFrameCount() >= framoria::kMaxFrames)) AddTrayIcon();
}

std::vector<tray::MenuItem> ReadFirstPopup(const ResourceModule* module, UINT id) {
    std::vector<tray::MenuItem> items;
    const auto stream = LoadMenuTemplate(module, id);
    if (!stream) return items;
    for (const MenuTemplateItem& item : FirstPopupItems(*stream)) {
        tray::MenuItem entry;
        // Command 0 marks an entry that cannot be chosen; a separator gets it whatever number its
        // template holds.
        entry.command = (item.flags & MF_SEPARATOR) || item.command == 0 ? 0 : int(item.command);
        entry.text = item.text;
        entry.enabled = !(item.flags & MF_GRAYED);
        items.push_back(std::move(entry));
    }
    return items;
}

void RegisterFramoriaWindows() {
    SetHiddenOwnerFactory([] { return std::make_unique<CHideWnd>(); });
}
