/*
 * Base panel for the filter pages, which turns keystrokes into host commands and shows the preset
 * strip. Key-downs arrive through the char hook and key-ups through an application-wide event
 * filter; both become a PageKeyEvent. HandleKey takes a snapshot of host, focus and pointer, lets
 * RoutePageKey decide from it, and CarryOut performs the result on the host. CreatePanel sets all
 * this up, and the filter and the view tool are released when the window or the page goes,
 * whichever comes first.
 */
#include "EditUI/TabFilterPage.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/eventfilter.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "Chrome/UiColorScheme.h"
#include "Edit/FilterCB.h"
#include "EditUI/PresetControlsDialog.h"
#include "EditUI/SchemeBrushes.h"
#include "Viewer/HostCallbacks.h"

namespace {

// One loader serves all pages. It has to be set before LoadAccelerators is called, which otherwise
// returns with nothing loaded.
CTabFilterPage::AcceleratorLoader& Loader() {
    static CTabFilterPage::AcceleratorLoader loader;
    return loader;
}

}  // namespace

bool FocusIsTextField() {
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus) return false;
    if (dynamic_cast<wxTextCtrl*>(focus) || dynamic_cast<wxComboBox*>(focus)) return true;
    // For a window without a parent the cast of a null pointer gives null, so the answer is false.
    return dynamic_cast<wxComboBox*>(focus->GetParent()) != nullptr;  // the combo box's own edit
}

// Folds wxWidgets key codes into the page's own set, so that one key gives one value whatever
// Shift or the keypad does: '=' and '+' match, while the keypad plus stays separate. Keys not
// listed give 0.
int VirtualKeyOf(const wxKeyEvent& event) {
    using namespace pagekey;
    const int code = event.GetKeyCode();
    switch (code) {
    case WXK_SPACE: return kSpace;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return kReturn;
    case WXK_ESCAPE: return kEscape;
    case WXK_F11: return kF11;
    case '*':
    case WXK_MULTIPLY:
    case WXK_NUMPAD_MULTIPLY: return kMultiply;
    case WXK_ADD:
    case WXK_NUMPAD_ADD: return kAdd;
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT: return kSubtract;
    case '/':
    case WXK_DIVIDE:
    case WXK_NUMPAD_DIVIDE: return kDivide;
    case WXK_NUMPAD5:
    case WXK_NUMPAD_BEGIN: return kNumpad5;
    case '=':
    case '+': return kPlusEquals;
    case '-':
    case '_': return kMinusUnderscore;
    default: break;
    }
    // Letters become upper case: 'z' is 122 - 97 + 65 = 90, the code of 'Z'.
    if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
    return 0;
}

// Key-ups do not travel up to the page as key-downs do through the char hook: the page looks at
// those of its own windows as they pass.
class CTabFilterPage::KeyUpFilter : public wxEventFilter {
public:
    // wxWidgets keeps the bare pointer in a global list, so registration lasts exactly as long as
    // the object.
    explicit KeyUpFilter(CTabFilterPage* page) : m_page(page) { wxEvtHandler::AddFilter(this); }
    ~KeyUpFilter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        // The filter sees each event of the application, so the cheap type test comes first.
        // Event_Skip lets an event go on as usual.
        if (event.GetEventType() != wxEVT_KEY_UP) return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        // Several pages can have filters at once; each takes only key-ups from itself or its
        // descendants.
        if (!window || (window != m_page && !m_page->IsDescendant(window))) return Event_Skip;
        const auto& key = static_cast<wxKeyEvent&>(event);
        const PageKeyEvent up{PageKeyEvent::Up, VirtualKeyOf(key), false, key.ControlDown(), key.ShiftDown()};
        return m_page->HandleKey(up) ? Event_Processed : Event_Skip;
    }

private:
    CTabFilterPage* m_page;
};

CTabFilterPage::CTabFilterPage(int templateId) : m_templateId(templateId) {}

CTabFilterPage::~CTabFilterPage() {
    // The strip goes before the page part it points to.
    if (m_strip) {
        // Detaching first keeps the strip's own destructor from reaching into a page that is being
        // destroyed.
        m_strip->DetachPage();
        delete m_strip;
        m_strip = nullptr;
    }
    // Clears the pointer that EnsurePresetStrip handed out, now that the strip is deleted.
    SetPresetControls(nullptr);
    m_keyUps.reset();
    // The base destructor can still report the window's destruction, when this class's members are
    // already gone; the handler must not run then.
    Unbind(wxEVT_DESTROY, &CTabFilterPage::OnDestroyWindow, this);
    m_accel.reset();
    ReleaseViewTool();
}

void CTabFilterPage::SetAcceleratorLoader(AcceleratorLoader loader) { Loader() = std::move(loader); }

// The order counts: the window must exist before the strip can be made, and OnInitDialog comes
// last so that a derived page finds colours, key handling and any strip in place. On failure
// nothing is bound.
bool CTabFilterPage::CreatePanel(wxWindow* parent) {
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE))
        return false;
    SetWindowTheme(this);
    Bind(wxEVT_CHAR_HOOK, &CTabFilterPage::OnCharHook, this);
    Bind(wxEVT_DESTROY, &CTabFilterPage::OnDestroyWindow, this);
    m_keyUps = std::make_unique<KeyUpFilter>(this);
    ApplySchemeColours();
    if (!m_deferStrip) EnsurePresetStrip();
    OnInitDialog();
    return true;
}

void CTabFilterPage::EnsurePresetStrip() {
    // Pages with presets show the strip at their top-left corner, in their colour mode.
    if (m_strip || !GetHandle() || !HasPresets()) return;
    m_strip = new CPresetControlsDialog;
    m_strip->SetThemed(IsThemed());
    m_strip->Create(this, this);
    // First in the tab order, where it stands, also when made after the page's controls.
    const wxWindowList& children = GetChildren();
    if (children.GetCount() > 1 && children.GetFirst()->GetData() != m_strip)
        m_strip->MoveBeforeInTabOrder(children.GetFirst()->GetData());
    SetPresetControls(m_strip);
}

void CTabFilterPage::OnInitDialog() {}

void CTabFilterPage::ApplySchemeColours() {
    const EditorColorRecord& scheme = EditorColorRecord::Instance();
    if (IsThemed()) {
        SetBackgroundColour(SchemeColour(scheme.ColorD()));
        SetForegroundColour(SchemeColour(scheme.TextColor()));
    } else {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    }
    Refresh();
}

void CTabFilterPage::LoadAccelerators(int resourceId) {
    // The first non-empty table stays for the life of the page. An empty one is not stored, so a
    // later call may try again.
    if (m_accel || resourceId == 0 || !Loader()) return;
    std::vector<wxAcceleratorEntry> entries = Loader()(resourceId);
    if (!entries.empty()) m_accel = std::make_unique<std::vector<wxAcceleratorEntry>>(std::move(entries));
}

// Collects what the router needs in one go, so that the routing itself asks no window or host.
// Without a host the remaining fields keep their defaults.
PageKeyState CTabFilterPage::ReadKeyState() const {
    PageKeyState state;
    IFilterCB* host = m_host;
    state.host = host != nullptr;
    state.handlesEKey = const_cast<CTabFilterPage*>(this)->HandlesEKey() != 0;
    state.focusInText = FocusIsTextField();
    state.accelerators = m_accel != nullptr;
    if (!host) return state;
    state.undoCount = host->CanUndo();
    state.redoCount = host->CanRedo();
    if (IHostAppCB* callback = host->GetHost()) {
        state.hostCallback = true;
        state.toolCaptured = callback->IsForwardCaptured() != 0;
        // The edit view's handle is its window.
        if (auto* view = static_cast<wxWindow*>(callback->GetEditView())) {
            // Both sides are in screen coordinates: a 400 by 300 view at (100, 50) contains x from
            // 100 to 499 and y from 50 to 349.
            const wxRect client(view->ClientToScreen(wxPoint(0, 0)), view->GetClientSize());
            state.pointerInView = client.Contains(wxGetMousePosition());
        }
    }
    return state;
}

bool CTabFilterPage::HandleKey(const PageKeyEvent& event) { return CarryOut(RoutePageKey(event, ReadKeyState()), event); }

bool CTabFilterPage::HandleZoomAndUndoKey(const PageKeyEvent& event) {
    PageKeyState state = ReadKeyState();
    state.focusInText = false;  // the strip's combo box takes no typing
    return CarryOut(RouteZoomAndUndoKey(event, state), event);
}

// `host` is used unchecked, so the router may return a host action only when the state had a host,
// and a Space action only when it had the host callback.
bool CTabFilterPage::CarryOut(const PageKeyRoute& route, const PageKeyEvent& event) {
    IFilterCB* host = m_host;
    switch (route.action) {
    case PageKeyAction::None:
    case PageKeyAction::Swallow: break;
    // Z is passed as 0 when pressed and 1 when released, the reverse of E and Space below.
    case PageKeyAction::ZDown: host->SetZKeyState(0); break;
    case PageKeyAction::ZUp: host->SetZKeyState(1); break;
    case PageKeyAction::EDown:
    case PageKeyAction::EUp:
        host->SetEKeyState(route.action == PageKeyAction::EDown ? 1 : 0);
        host->UpdatePreview(1);
        break;
    case PageKeyAction::SpaceDown:
    case PageKeyAction::SpaceUp:
        host->GetHost()->SetSpaceKeyState(route.action == PageKeyAction::SpaceDown ? 1 : 0);
        break;
    case PageKeyAction::Plus: host->PostPlusKeyCommand(); break;
    case PageKeyAction::Minus: host->PostMinusKeyCommand(); break;
    case PageKeyAction::Multiply: host->PostMultiplyKeyCommand(); break;
    case PageKeyAction::Divide: host->PostDivideKeyCommand(); break;
    case PageKeyAction::Undo: host->Undo(); break;
    case PageKeyAction::Redo: host->Redo(); break;
    // The outcome of the lookup replaces route.consumed, so a key that matches no entry goes on to
    // the focused control.
    case PageKeyAction::Accelerator: return TranslateAccelerator(event);
    }
    return route.consumed;
}

bool CTabFilterPage::TranslateAccelerator(const PageKeyEvent& event) {
    if (!m_accel || !m_host || event.kind != PageKeyEvent::Down) return false;
    // The develop host's commands go to the main window, the editor's to its frame's parent.
    wxWindow* target = nullptr;
    if (m_host->GetMode() == 1)
        target = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    else if (auto* frame = static_cast<wxWindow*>(m_host->GetOwnerFrame()))
        target = frame->GetParent();
    if (!target) return false;
    // Ctrl and Shift must match exactly: an entry for Ctrl+Z does not answer to Ctrl+Shift+Z.
    const int wanted = (event.ctrl ? wxACCEL_CTRL : 0) | (event.shift ? wxACCEL_SHIFT : 0);
    for (const wxAcceleratorEntry& entry : *m_accel) {
        const int code = entry.GetKeyCode() >= 'a' && entry.GetKeyCode() <= 'z' ? entry.GetKeyCode() - 32 : entry.GetKeyCode();
        if (code != event.key || (entry.GetFlags() & (wxACCEL_CTRL | wxACCEL_SHIFT)) != wanted) continue;
        wxCommandEvent command(wxEVT_MENU, entry.GetCommand());
        command.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(command);
        // The first match ends the search, and the key counts as used even if the target did not
        // handle the command.
        return true;
    }
    return false;
}

// A text field that takes Enter for itself: several lines, or one that asks for it.
static bool FocusTakesEnter() {
    auto* text = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
    return text && (text->IsMultiLine() || text->HasFlag(wxTE_PROCESS_ENTER));
}

void CTabFilterPage::OnCharHook(wxKeyEvent& event) {
    const PageKeyEvent down{PageKeyEvent::Down, VirtualKeyOf(event), event.IsAutoRepeat(), event.ControlDown(),
                            event.ShiftDown()};
    if (HandleKey(down)) return;
    // A page never ends itself, nor lets Enter or Escape end the dialog around it: applying and
    // cancelling go through the host.
    if (down.key == pagekey::kEscape || (down.key == pagekey::kReturn && !FocusTakesEnter())) return;
    event.Skip();
}

void CTabFilterPage::OnDestroyWindow(wxWindowDestroyEvent& event) {
    event.Skip();
    // Destroy events of child windows travel up to the page as well; acting on those would remove
    // its key handling while it is still in use.
    if (event.GetEventObject() != this) return;
    m_keyUps.reset();
    // The destructor calls this again, so it has to allow a second call.
    ReleaseViewTool();
}
