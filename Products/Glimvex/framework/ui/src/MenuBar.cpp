#include "GlimvexFramework/MenuBar.h"

#include <algorithm>
#include <cwctype>

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "ControlsUI/menus/MenuPopup.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/ColorScheme.h"
#include "GlimvexFramework/MenuRules.h"
#include "GlimvexFramework/WinException.h"

using namespace glimvex;

namespace {

wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

LevelPainter& Painter() {
    static LevelPainter painter;
    return painter;
}

}  // namespace

int LevelPaintFilter::FilterEvent(wxEvent& event) {
    if (event.GetEventType() != wxEVT_PAINT || !painter_) return Event_Skip;
    auto* level = dynamic_cast<CMenuPopupWindow*>(event.GetEventObject());
    if (!level) return Event_Skip;
    wxPaintDC dc(level);
    painter_(dc, *level);
    return Event_Processed;
}

void CMenuBar::SetLevelPainter(LevelPainter painter) { Painter() = std::move(painter); }

// Sees every mouse and key event while a drop-down is open, before the drop-down does, and gives
// it to the bar's rules (screen coordinates); what they swallow the drop-down never sees. It is
// installed from inside the drop-down's loop, so that it comes before the drop-down's own filter.
class MenuInputFilter : public wxEventFilter {
public:
    explicit MenuInputFilter(CMenuBar* bar) : bar_(bar), window_(bar->GetHwnd()), paint_(Painter()) {}

    int FilterEvent(wxEvent& event) override {
        if (!window_ || CWin::FromHandle(window_.get()) != bar_ || bar_->ownKeys_) return Event_Skip;
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_PAINT) return paint_.FilterEvent(event);
        if (type == wxEVT_MOTION || type == wxEVT_LEFT_DOWN) {
            auto& mouse = static_cast<wxMouseEvent&>(event);
            auto* source = dynamic_cast<wxWindow*>(mouse.GetEventObject());
            if (!source) return Event_Skip;
            const wxPoint screen = source->ClientToScreen(mouse.GetPosition());
            const UINT message = type == wxEVT_MOTION ? WM_MOUSEMOVE : WM_LBUTTONDOWN;
            return bar_->OnMenuInput(message, 0, MAKELPARAM(screen.x, screen.y)) ? Event_Processed : Event_Skip;
        }
        if (type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN) {
            auto& key = static_cast<wxKeyEvent&>(event);
            // A press arrives as a hook event and then as a key event: the rules see it once.
            if (key.GetTimestamp() == lastStamp_ && key.GetKeyCode() == lastCode_ && type != lastType_)
                return answer_;
            lastStamp_ = key.GetTimestamp(), lastCode_ = key.GetKeyCode(), lastType_ = type;
            const WPARAM vk = VirtualKeyOf(key.GetKeyCode());
            if (!vk) return answer_ = Event_Skip;
            bar_->ReportSelection();
            if (!window_ || CWin::FromHandle(window_.get()) != bar_) return answer_ = Event_Skip;
            answer_ = bar_->OnMenuInput(WM_KEYDOWN, vk, 1) ? Event_Processed : Event_Skip;
            return answer_;
        }
        return Event_Skip;
    }

private:
    CMenuBar* bar_;
    wxWeakRef<wxWindow> window_;
    LevelPaintFilter paint_;
    long lastStamp_ = -1;
    int lastCode_ = 0;
    wxEventType lastType_ = wxEVT_NULL;
    int answer_ = Event_Skip;
};

CMenuBar::CMenuBar() {
    if (ThreadWindowRecord* record = CApp::GetThreadRecord()) record->menuBar = this;
}

CMenuBar::~CMenuBar() {
    if (ThreadWindowRecord* record = CApp::GetThreadRecord(); record && record->menuBar == this)
        record->menuBar = nullptr;
}

HWND CMenuBar::Create(HWND parent) {
    try {
        CreateEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, 0, nullptr);
        if (!GetHwnd()) throw CWinException(winfail::kToolBarCreate);
    } catch (const CWinException& e) {
        e.Report();
        return nullptr;
    }
    HWND window = GetHwnd();
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    window->Bind(wxEVT_KILL_FOCUS, [window](wxFocusEvent& e) {
        e.Skip();
        StaticWindowProc(window, WM_KILLFOCUS, 0, 0);
    });
    window->Bind(wxEVT_LEAVE_WINDOW, [window](wxMouseEvent& e) {
        e.Skip();
        if (auto* bar = dynamic_cast<CMenuBar*>(FromHandle(window)); bar && bar->shownHot_ >= 0)
            bar->TrackHot(-1, HICF_MOUSE | HICF_LEAVING);
    });
    return window;
}

BOOL CMenuBar::SetMenu(CMenu* menu) {
    try {
        DropMenuBarCommands(menu);
        const int count = menu ? std::max(0, menu->GetMenuItemCount()) : 0;
        buttons_.clear();
        for (int i = 0; i < count; ++i) {
            std::wstring text;
            menu->GetMenuString(UINT(i), text, MF_BYPOSITION);
            text = MenuBarButtonText(text);
            if (text.empty()) {
                Layout();
                throw CWinException(winfail::kMenuBarNoText);
            }
            buttons_.push_back({text, {}});
        }
        menu_ = menu;
        keys_.SetItemCount(count);
        Layout();
        return TRUE;
    } catch (const CWinException& e) {
        e.Report();
        return FALSE;
    }
}

void CMenuBar::SetFont() {
    if (!GetHwnd()) return;
    GetHwnd()->SetFont(SchemeFont());
    WndProc(WM_SIZE, SIZE_RESTORED, 0);
}

int CMenuBar::GetButtonHeight() const {
    int height = 0;
    if (GetHwnd()) {
        const wxFont font = SchemeFont();
        GetHwnd()->GetTextExtent(L"Ag", nullptr, &height, nullptr, nullptr, &font);
    }
    return height + 6;
}

void CMenuBar::Layout() {
    HWND window = GetHwnd();
    if (!window) return;
    const wxFont font = SchemeFont();
    const int height = GetButtonHeight();
    int x = 0;
    for (Button& button : buttons_) {
        wxString label;
        wxControl::FindAccelIndex(button.text, &label);
        int width = 0;
        window->GetTextExtent(label, &width, nullptr, nullptr, nullptr, &font);
        button.rect = {x, 0, x + width + 14, height};
        x = button.rect.right;
    }
    window->Refresh();
}

RECT CMenuBar::GetItemRect(int item) const {
    return item >= 0 && size_t(item) < buttons_.size() ? buttons_[size_t(item)].rect : RECT{};
}

int CMenuBar::ItemAt(int x, int y) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const RECT& r = buttons_[i].rect;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return int(i);
    }
    return -1;
}

int CMenuBar::MapAccelerator(wchar_t c) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const std::wstring& text = buttons_[i].text;
        const size_t at = text.find(L'&');
        if (at != std::wstring::npos && at + 1 < text.size() && std::towlower(text[at + 1]) == std::towlower(c))
            return int(i);
    }
    return -1;
}

void CMenuBar::SetHotItem(int item) {
    keys_.SetHotItem(item);
    ShowHot(item);
}

void CMenuBar::ShowHot(int item) {
    if (item == shownHot_) return;
    shownHot_ = item;
    if (GetHwnd()) GetHwnd()->Refresh();
}

void CMenuBar::RestoreFocus() {
    keys_.SetFocused(false);
    if (wxWindow* previous = previousFocus_.get()) previous->SetFocus();
    previousFocus_ = nullptr;
}

void CMenuBar::PostCursorMove() {
    if (!GetHwnd()) return;
    const wxPoint p = GetHwnd()->ScreenToClient(wxGetMousePosition());
    PostMessage(GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

// Carries out the actions of a step of the rules, in order.
void CMenuBar::Run(const BarStep& step, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = GetHwnd();
    if (!window) return;
    HWND top = GetTopParent(window);
    for (const BarAction& action : step.actions) {
        switch (action.kind) {
        case BarAction::SetHot: SetHotItem(action.value); break;
        case BarAction::ShowHot: {
            const int item = action.value;
            GetApp()->CallAfter([window, item] {
                if (auto* bar = dynamic_cast<CMenuBar*>(FromHandle(window))) bar->ShowHot(item);
            });
            break;
        }
        case BarAction::TakeFocus:
            if (wxWindow::FindFocus() != window) previousFocus_ = wxWindow::FindFocus();
            window->SetFocus();
            break;
        case BarAction::RestoreFocus: RestoreFocus(); break;
        case BarAction::OpenHot: PostMessage(window, kOpenHotMessage, 0, 0); break;
        case BarAction::PostKeyDown:
            // Down for the drop-down about to open: it opens with its first item selected.
            if (action.value == int(VK_DOWN)) selectFirst_ = true;
            else PostMessage(window, WM_KEYDOWN, WPARAM(action.value), 1);
            break;
        case BarAction::PostKeyUp: PostMessage(window, WM_KEYUP, WPARAM(action.value), LPARAM(0xC0000001u)); break;
        case BarAction::MouseMoveAtCursor: PostCursorMove(); break;
        case BarAction::SendMouseMoveAtCursor: {
            const wxPoint p = window->ScreenToClient(wxGetMousePosition());
            WndProc(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
            break;
        }
        case BarAction::SendMouseMove:
        case BarAction::SendLButtonDown: {
            const wxPoint p = window->ScreenToClient(wxPoint(action.point.x, action.point.y));
            WndProc(action.kind == BarAction::SendMouseMove ? WM_MOUSEMOVE : WM_LBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
            break;
        }
        case BarAction::SystemMenu:
            if (top) StaticWindowProc(top, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(' '));
            break;
        case BarAction::CancelMenu: CancelMenu(); break;
        case BarAction::ReleaseHotButton:
            pressed_ = -1;
            window->Refresh();
            break;
        case BarAction::ForwardMenuSelect:
            if (top) StaticWindowProc(top, message, wParam, lParam);
            break;
        }
        if (!FromHandle(window)) return;
    }
}

void CMenuBar::TrackHot(int item, DWORD flags) {
    if (item == shownHot_) return;
    NMTBHOTITEM change{};
    change.hdr = {GetHwnd(), 0, TBN_HOTITEMCHANGE};
    change.idOld = shownHot_;
    change.idNew = item;
    change.dwFlags = flags | (item < 0 ? HICF_LEAVING : shownHot_ < 0 ? HICF_ENTERING : 0);
    if (OnNotify(0, &change) != -1) ShowHot(item);
}

LRESULT CMenuBar::OnNotify(WPARAM, void* header) {
    auto* hdr = static_cast<NMHDR*>(header);
    if (!hdr) return 0;
    if (hdr->code == TBN_HOTITEMCHANGE) {
        const auto* change = static_cast<NMTBHOTITEM*>(header);
        const BarStep step = keys_.OnHotItemChange(change->idOld, change->idNew, change->dwFlags);
        Run(step);
        return step.result;
    }
    if (hdr->code == TBN_DROPDOWN) {
        Run(keys_.OnDropDown());
        return 0;
    }
    if (hdr->code == NM_CUSTOMDRAW) return OnCustomDraw(static_cast<NMTBCUSTOMDRAW*>(header));
    return 0;
}

LRESULT CMenuBar::OnMenuInput(UINT message, WPARAM wParam, LPARAM lParam) {
    const BarStep step = keys_.OnMenuInput(message, wParam, lParam);
    Run(step, message, wParam, lParam);
    return step.result;
}

void CMenuBar::SendMenuKey(int code) {
    CMenuPopupWindow* level = ActiveMenuPopup();
    if (!level) return;
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = code;
    key.SetEventObject(level);
    ownKeys_ = true;
    level->GetEventHandler()->ProcessEvent(key);
    ownKeys_ = false;
}

void CMenuBar::CancelMenu() {
    // Escape closes the deepest level, and at the top the drop-down: enough of them close all.
    for (int i = 0; i < 16 && running_ && ActiveMenuPopup(); ++i) SendMenuKey(WXK_ESCAPE);
}

void CMenuBar::ReportSelection() {
    CMenuPopupWindow* level = ActiveMenuPopup();
    if (!level) return;
    const LPARAM menu = LPARAM(MenuHandleId(level->Menu()));
    const int selected = level->Selected();
    if (menu == lastSelection_ && selected == lastSelected_) return;
    lastSelection_ = menu;
    lastSelected_ = selected;
    const bool popup = selected >= 0 && level->Menu()->GetSubMenu(selected) != nullptr;
    OnMenuInput(WM_MENUSELECT, MAKEWPARAM(selected, popup ? int(MF_POPUP) : 0), menu);
}

void CMenuBar::DoPopupMenu() {
    HWND window = GetHwnd();
    if (!window || !window->IsShownOnScreen() || !menu_ || running_) return;
    const int hot = keys_.HotItem();
    CMenu* popup = hot >= 0 ? menu_->GetSubMenu(hot) : nullptr;
    if (!popup) return;
    const wxPoint cursor = wxGetMousePosition();
    Run(keys_.BeginPopup(LPARAM(MenuHandleId(popup)), {cursor.x, cursor.y}));
    // Below the item: its rectangle less one pixel is what the drop-down must not cover.
    RECT r = GetItemRect(hot);
    const wxPoint at = window->ClientToScreen(wxPoint(r.left + 1, r.bottom - 1));
    ShowHot(hot);
    pressed_ = hot;
    window->Refresh();
    window->Update();
    MenuInputFilter filter(this);
    ThreadWindowRecord* record = CApp::GetThreadRecord();
    bool installed = false;
    const bool selectFirst = std::exchange(selectFirst_, false);
    lastSelection_ = 0;
    lastSelected_ = -2;
    running_ = true;
    const int generation = ++generation_;
    // Inside the drop-down's loop: the filter goes before the drop-down's own. The locals it
    // touches live as long as this drop-down runs, which the generation tells.
    GetApp()->CallAfter([this, window, &filter, &installed, record, selectFirst, generation] {
        if (FromHandle(window) != this || !running_ || generation_ != generation || !ActiveMenuPopup()) return;
        wxEvtHandler::AddFilter(&filter);
        installed = true;
        if (record) record->menuFilter = &filter;
        // A level painted before the filter came is painted again through it.
        if (Painter()) ActiveMenuPopup()->Refresh();
        if (selectFirst) SendMenuKey(WXK_DOWN);
        ReportSelection();
    });
    const UINT command = TrackPopupMenu(popup, window, at);
    if (installed) wxEvtHandler::RemoveFilter(&filter);
    if (record && record->menuFilter == &filter) record->menuFilter = nullptr;
    if (!FromHandle(window)) return;
    running_ = false;
    keys_.EndPopup();
    pressed_ = -1;
    window->Refresh();
    if (command)
        if (HWND top = GetTopParent(window)) StaticWindowProc(top, WM_COMMAND, MAKEWPARAM(int(command), 0), 0);
}

LRESULT CMenuBar::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = GetHwnd();
    // The toolkit reports Alt and F10 as ordinary key messages; the rules are written for the
    // system-key ones, and a letter with Alt is a mnemonic.
    if (message == WM_KEYDOWN && wParam == VK_F10) message = WM_SYSKEYDOWN;
    if (message == WM_KEYUP && (wParam == VK_MENU || wParam == VK_F10)) message = WM_SYSKEYUP;
    if (message == WM_SYSKEYDOWN && ((wParam >= 'A' && wParam <= 'Z') || (wParam >= '0' && wParam <= '9'))) {
        message = WM_SYSCHAR;
        wParam = WPARAM(std::towlower(wint_t(wParam)));
    }
    switch (message) {
    case WM_PAINT: {
        wxDC* dc = GetPaintDC();
        if (!dc || !window) return 0;
        const wxSize size = window->GetClientSize();
        NMTBCUSTOMDRAW draw{};
        draw.nmcd.hdr = {window, 0, NM_CUSTOMDRAW};
        draw.nmcd.dwDrawStage = CDDS_PREPAINT;
        draw.nmcd.hdc = dc;
        draw.nmcd.rc = {0, 0, size.x, size.y};
        if (!(OnCustomDraw(&draw) & CDRF_NOTIFYITEMDRAW)) return 0;
        for (size_t i = 0; i < buttons_.size(); ++i) {
            draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            draw.nmcd.rc = buttons_[i].rect;
            draw.nmcd.dwItemSpec = i;
            draw.nmcd.uItemState = (int(i) == shownHot_ ? CDIS_HOT : 0) | (int(i) == pressed_ ? CDIS_SELECTED : 0);
            OnCustomDraw(&draw);
        }
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: Layout(); return 0;
    case WM_MOUSEMOVE:
        TrackHot(ItemAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), HICF_MOUSE);
        return 0;
    case kOpenHotMessage:
        DoPopupMenu();
        return 0;
    case WM_KEYDOWN:
    case WM_KILLFOCUS:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_LBUTTONDOWN: {
        const int mapped = (message == WM_CHAR || message == WM_SYSCHAR) ? MapAccelerator(wchar_t(wParam)) : -1;
        const int under = message == WM_LBUTTONDOWN ? ItemAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) : -1;
        if (message == WM_LBUTTONDOWN && under >= 0) ShowHot(under);
        keys_.SetFocused(window && wxWindow::FindFocus() == window);
        const BarStep step = keys_.OnMessage(message, wParam, lParam, mapped, shownHot_);
        Run(step, message, wParam, lParam);
        if (!FromHandle(window)) return step.result;
        if (message == WM_LBUTTONDOWN && under >= 0) {
            // The click is the control's drop-down request.
            keys_.SetHotItem(under);
            NMHDR drop{window, UINT_PTR(under), TBN_DROPDOWN};
            OnNotify(0, &drop);
        }
        if (step.toControl) return CWin::WndProc(message, wParam, lParam);
        return step.result;
    }
    default: return CWin::WndProc(message, wParam, lParam);
    }
}

LRESULT CMenuBar::OnCustomDraw(NMTBCUSTOMDRAW* draw) {
    if (!draw || !draw->nmcd.hdc) return 0;
    wxDC& dc = *draw->nmcd.hdc;
    const CrispDrawing crisp(dc);
    const CColorScheme* scheme = CColorScheme::GetInstance();
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        GradientRect(dc, draw->nmcd.rc, scheme->GetMenuBarTopColor(), scheme->GetMenuBarBottomColor(), 0);
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        RECT r = draw->nmcd.rc;
        if (draw->nmcd.uItemState & (CDIS_HOT | CDIS_SELECTED)) {
            r.left += 1, r.top += 1, r.right -= 1, r.bottom -= 1;
            GradientRect(dc, r, scheme->GetMenuHotTopColor(), scheme->GetMenuHotBottomColor(), 0);
            dc.SetPen(wxPen(SchemeColour(scheme->GetMenuHotFrameColor())));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(ToWx(r));
            if (keys_.MenuOpen()) {
                dc.SetPen(wxPen(SchemeColour(scheme->GetMenuOpenLineColor())));
                dc.DrawLine(r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1);
            }
        }
        const size_t item = size_t(draw->nmcd.dwItemSpec);
        if (item < buttons_.size() && !buttons_[item].text.empty() && buttons_[item].text.size() <= 79) {
            dc.SetFont(SchemeFont());
            dc.SetTextForeground(SchemeColour(scheme->GetMenuBarTextColor()));
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            DrawMnemonicText(dc, buttons_[item].text, r, 1);
        }
        return CDRF_SKIPDEFAULT;
    }
    default: return 0;
    }
}
