#include "EditUI/FilterDlg.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/timer.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "Edit/PreviewBarMemory.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/MenuOpenEvent.h"
#include "EditUI/SchemeBrushes.h"
#include "EditUI/TabFilterPage.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "Viewer/HostCallbacks.h"

wxDEFINE_EVENT(EVT_FILTER_HOST_APPLY, wxCommandEvent);

using namespace filterhost;

namespace {

// The help book's topic on editing pictures, for a page without a topic of its own.
constexpr int kEditingHelpTopic = 12;

wxRect ToRect(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

// The buttons' captions; the picture buttons have none.
const wchar_t* CaptionOf(int id) {
    switch (id) {
    case kUndo: return L"Undo";
    case kRedo: return L"Redo";
    case kApplyNoClose: return L"Apply";
    case kApply: return L"OK";
    case kCancel: return L"Cancel";
    case kDevelopApply: return L"Done";
    case kDevelopMenu: return L"Menu";
    case kDevelopCancel: return L"Cancel";
    default: return L"";
    }
}

}  // namespace

class CFilterDlg::Timer : public wxTimer {
public:
    Timer(CFilterDlg& dialog, int id) : m_dialog(dialog), m_id(id) {}
    void Notify() override { m_dialog.OnTimerTick(m_id); }
    int delay = 1;
    bool set = false, killed = false;

private:
    CFilterDlg& m_dialog;
    int m_id;
};

// Key-ups do not travel up as the char hook's key-downs do: the dialog looks at those of its own
// windows (the pages' windows excepted) as they pass. Escape is the dialog's cancel wherever the
// focus is inside it: the pages keep Escape from the windows around them, so it is taken here
// before it reaches them.
class CFilterDlg::KeyFilter : public wxEventFilter {
public:
    explicit KeyFilter(CFilterDlg* dialog) : m_dialog(dialog) { wxEvtHandler::AddFilter(this); }
    ~KeyFilter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_KEY_UP && type != wxEVT_CHAR_HOOK) return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (!window || (window != m_dialog && !m_dialog->IsDescendant(window))) return Event_Skip;
        const auto& key = static_cast<wxKeyEvent&>(event);
        if (type == wxEVT_CHAR_HOOK) {
            if (key.GetKeyCode() != WXK_ESCAPE || key.HasAnyModifiers() || !m_dialog->m_host || !m_dialog->m_filter)
                return Event_Skip;
            m_dialog->OnCancel();
            return Event_Processed;
        }
        // A page's filter, added after this one, sees its own key-ups first.
        const PageKeyEvent up{PageKeyEvent::Up, VirtualKeyOf(key), false, key.ControlDown(), key.ShiftDown()};
        return m_dialog->HandleKey(up) ? Event_Processed : Event_Skip;
    }

private:
    CFilterDlg* m_dialog;
};

CFilterDlg::CFilterDlg() {
    // The stock GUI font's family, bold, 16 pixels high: no face name is assumed installed.
    m_buttonFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_buttonFont.SetPixelSize(wxSize(0, 16));
    m_buttonFont.SetWeight(wxFONTWEIGHT_BOLD);
}

CFilterDlg::~CFilterDlg() {
    m_keys.reset();
    for (auto& [id, timer] : m_timers) timer->Stop();
}

bool CFilterDlg::Create(wxWindow* parent, wxWindowID id) {
    const FilterHostTemplate& t = m_geometry.Current();
    const wxRect client = ToRect(t.client);
    if (!wxPanel::Create(parent, id, wxDefaultPosition, client.GetSize(),
                         wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxBORDER_NONE))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const EditorColorRecord& scheme = EditorColorRecord::Instance();
    SetBackgroundColour(SchemeColour(scheme.FaceColor()));
    SetForegroundColour(SchemeColour(scheme.TextColor()));
    m_placeholder = new wxWindow(this, kSheetPlaceholder, client.GetPosition(), ToRect(t.sheet).GetSize());
    m_placeholder->SetPosition(ToRect(t.sheet).GetPosition());
    m_placeholder->Hide();
    // The dialog's own scroll bar at its right edge, shown while the dialog is shorter than its
    // design: GTK's window scroll bars are overlay indicators that show only under the pointer,
    // so nothing would tell that the buttons lie below.
    m_scrollBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    m_scrollBar->Hide();
    for (size_t i = 0; i < kButtons.size(); ++i) {
        const int button = kButtons[i];
        auto* b = new CVykButtonST;
        b->Create(this, button, CaptionOf(button), ToRect(t.buttons[i]).GetPosition(), ToRect(t.buttons[i]).GetSize(),
                  button == kPreviewToggle ? BS_CHECKBOX : BS_PUSHBUTTON);
        m_buttons[i] = b;
    }
    ApplyThemeToIconButton(GetButton(kPreviewToggle), kPreviewIcon, 0, false, 16, 16);
    ApplyThemeToIconButton(GetButton(kHelp), kHelpIcon, kHelpTip, false, 16, 16);
    ApplyThemeToButton(GetButton(kUndo), 0, false);
    ApplyThemeToButton(GetButton(kRedo), 0, false);
    ApplyThemeToButton(GetButton(kApplyNoClose), kApplyNoCloseTip, false);
    ApplyThemeToButton(GetButton(kApply), kApplyTip, false);
    ApplyThemeToButton(GetButton(kCancel), kCancelTip, false);
    ApplyThemeToButton(GetButton(kDevelopApply), kDevelopApplyTip, true);
    ApplyThemeToButton(GetButton(kDevelopMenu), kDevelopMenuTip, true);
    ApplyThemeToButton(GetButton(kDevelopCancel), kDevelopCancelTip, true);
    ApplyThemeToPlainButton(GetButton(kDevelopA), kDevelopAIcon, kDevelopATip, 16, 16);
    ApplyThemeToPlainButton(GetButton(kDevelopB), kDevelopBIcon, kDevelopBTip, 16, 16);
    for (int bold : {kDevelopApply, kDevelopMenu, kDevelopCancel}) GetButton(bold)->SetFont(m_buttonFont);
    for (int develop : kDevelopButtons) GetButton(develop)->SetDrawBorder(false, true);
    for (int step : {kUndo, kRedo, kPreviewToggle})
        GetButton(step)->Bind(wxEVT_ENTER_WINDOW, [this, step](wxMouseEvent& event) {
            RefreshTooltip(step);
            event.Skip();
        });

    Bind(wxEVT_BUTTON, &CFilterDlg::OnButton, this);
    Bind(EVT_FILTER_HOST_APPLY, &CFilterDlg::OnHostApply, this);
    Bind(wxEVT_SIZE, &CFilterDlg::OnSize, this);
    Bind(wxEVT_MOVE, &CFilterDlg::OnMove, this);
    Bind(wxEVT_PAINT, &CFilterDlg::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CFilterDlg::OnEraseBackground, this);
    Bind(wxEVT_CHAR_HOOK, &CFilterDlg::OnCharHook, this);
    Bind(wxEVT_HELP, &CFilterDlg::OnHelpKey, this);
    for (const auto& type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                              wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK})
        m_scrollBar->Bind(type, &CFilterDlg::OnScroll, this);
    Bind(wxEVT_MOUSEWHEEL, &CFilterDlg::OnWheel, this);
    m_keys = std::make_unique<KeyFilter>(this);

    m_sheetRect = t.sheet;
    m_initialised = 1;
    m_geometry.ResetScroll();
    m_clientSize = GetClientSize();
    m_geometry.SetClientHeight(m_clientSize.y);
    ApplyScroll();
    UpdateUndoRedo();
    RefreshTooltip(kPreviewToggle);
    return true;
}

CVykButtonST* CFilterDlg::GetButton(int id) const {
    const auto found = std::find(kButtons.begin(), kButtons.end(), id);
    return found == kButtons.end() ? nullptr : m_buttons[size_t(found - kButtons.begin())];
}

// ---- the manager's operations -------------------------------------------------------------------

void CFilterDlg::SetHost(IFilterCB* host) {
    m_host = host;
    m_hostKind = host ? host->GetMode() : 0;
    UpdateUndoRedo();
}

void CFilterDlg::Attach(IFilterBase* dialog, const wchar_t*) {
    if (dialog && !m_host) SetHost(dialog->m_manager);
    SetFilter(dialog);
}

void CFilterDlg::SetFilter(IFilterBase* filter) {
    m_filter = filter;
    wxWindow* sheet = nullptr;
    if (filter && filter->CreateSheet(this, &sheet)) {
        m_sheetWnd = sheet;
        m_sheetIsGroup = sheet == dynamic_cast<wxWindow*>(filter);
    }
    if (!m_initialised) return;
    // A group starts at the top of its sheet, whatever the one before it was scrolled to.
    m_geometry.ResetScroll();
    if (!m_developLayout && m_geometry.FollowTallLayout(m_tallLayout) != 0) AfterGrowth();
    m_sheetRect = m_geometry.Current().sheet;
    m_placeholder->Hide();
    ApplyScroll();
    UpdateUndoRedo();
}

void CFilterDlg::FocusGroup() {
    if (wxWindow* sheet = m_sheetWnd.get(); sheet && sheet->IsShown())
        sheet->SetFocus();
    else
        SetFocus();
}

void CFilterDlg::ReleaseFilter() {
    if (wxWindow* sheet = m_sheetWnd.get()) {
        // A group that is its own sheet ends its window itself; any other sheet window goes here.
        if (m_sheetIsGroup)
            sheet->Hide();
        else
            sheet->Destroy();
    }
    m_sheetWnd = nullptr;
    m_filter = nullptr;
    UpdateUndoRedo();
}

void CFilterDlg::SetDevelopLayout(int develop) {
    m_developLayout = develop ? 1 : 0;
    if (m_initialised) LayOutButtons();
}

void CFilterDlg::ShowApply(int show) {
    m_switches.showApply = show;
    LayOutButtons();
}
void CFilterDlg::ShowCancel(int show) {
    m_switches.showCancel = show;
    LayOutButtons();
}
void CFilterDlg::ShowApplyNoClose(int show) {
    m_switches.showApplyNoClose = show;
    LayOutButtons();
}
void CFilterDlg::ShowUndoRedo(int show) {
    m_switches.showUndoRedo = show;
    LayOutButtons();
}
void CFilterDlg::ShowPreviewToggle(int show) {
    m_switches.showPreviewToggle = show;
    LayOutButtons();
}
void CFilterDlg::AllowCancel(int allow) {
    m_switches.allowCancel = allow;
    LayOutButtons();
}

void CFilterDlg::EnableApplyNoClose(int enable) {
    if (CVykButtonST* b = GetButton(kApplyNoClose)) b->Enable(enable != 0);
}

void CFilterDlg::UpdateUndoRedo() {
    if (!m_initialised) return;
    // A button repaints when its state changes, not at each call.
    auto enable = [this](int id, bool on) {
        if (CVykButtonST* button = GetButton(id); button->IsEnabled() != on) button->Enable(on);
    };
    enable(kUndo, m_host && m_host->CanUndo() > 0);
    enable(kRedo, m_host && m_host->CanRedo() > 0);
    // Without a host nothing answers the buttons; without a help book the help button has nothing
    // to open (a missing book shows nothing, so the button says so by being off).
    const wchar_t* help = m_host ? m_host->GetHelpFilePath() : nullptr;
    enable(kHelp, help && *help);
    for (int id : {kPreviewToggle, kApply, kCancel, kDevelopApply, kDevelopCancel, kDevelopMenu, kDevelopA, kDevelopB})
        enable(id, m_host != nullptr);
}

void CFilterDlg::SetPreviewBarChecked(int checked, int apply) {
    GetButton(kPreviewToggle)->SetCheck(checked ? 1 : 0);
    RefreshTooltip(kPreviewToggle);
    if (apply) OnPreviewToggle();
}

void CFilterDlg::GrowBy(int pixels) {
    m_geometry.GrowBy(pixels);
    AfterGrowth();
}

void CFilterDlg::AfterGrowth() {
    m_geometry.SetClientHeight(GetClientSize().y);
    m_placeholder->SetSize(ToRect(m_geometry.Current().sheet));
    ApplyScroll();
    Refresh();
}

// ---- timers -------------------------------------------------------------------------------------

void CFilterDlg::SetTimer(int id, int milliseconds) {
    std::unique_ptr<Timer>& timer = m_timers[id];
    if (!timer) timer = std::make_unique<Timer>(*this, id);
    timer->delay = std::max(1, milliseconds);
    timer->set = true;
    timer->StartOnce(timer->delay);
}

void CFilterDlg::KillTimer(int id) {
    if (auto found = m_timers.find(id); found != m_timers.end()) {
        found->second->Stop();
        found->second->killed = true;
    }
}

bool CFilterDlg::IsTimerRunning(int id) const {
    auto found = m_timers.find(id);
    return found != m_timers.end() && found->second->IsRunning();
}

void CFilterDlg::OnTimerTick(int id) {
    Timer& timer = *m_timers[id];
    if (!m_host) return;
    const bool busy = m_host->IsBusy();
    timer.set = timer.killed = false;
    m_host->FilterImage(id);
    // The manager leaves a timer that came during a run to fire again once the run allows.
    if (busy && !timer.set && !timer.killed) timer.StartOnce(timer.delay);
}

// ---- commands -----------------------------------------------------------------------------------

void CFilterDlg::OnButton(wxCommandEvent& event) {
    // A page's own button of the same id travels up through here too: only the dialog's count.
    if (!GetButton(event.GetId()) || event.GetEventObject() != GetButton(event.GetId())) return event.Skip();
    switch (event.GetId()) {
    case kApply:
    case kDevelopApply: OnApplyAndClose(); break;
    case kCancel:
    case kDevelopCancel: OnCancel(); break;
    case kHelp: OnHelp(); break;
    case kPreviewToggle: OnPreviewToggle(); break;
    case kApplyNoClose: OnApplyNoClose(); break;
    case kUndo: OnUndo(); break;
    case kRedo: OnRedo(); break;
    case kDevelopA:
        if (m_host) m_host->PostPrevious();
        break;
    case kDevelopB:
        if (m_host) m_host->PostNext();
        break;
    case kDevelopMenu: CallAfter([this] { ShowDevelopMenu(); }); break;
    default: event.Skip(); break;
    }
}

void CFilterDlg::OnApplyAndClose() {
    if (!m_host) return;
    SavePreviewBarState();
    m_saveEnabled = 1;
    // The apply runs from timer 2 after the manager's delay, not inside this handler.
    m_host->ScheduleApply(0);
}

void CFilterDlg::OnCancel() {
    if (!m_host) return;
    SavePreviewBarState();
    m_filter = nullptr;
    m_saveEnabled = 0;
    if (m_developLayout)
        m_host->CancelDevelop();
    else
        m_host->CancelFilter();
    m_saveEnabled = 1;
}

void CFilterDlg::OnHelp() {
    const wchar_t* path = m_host ? m_host->GetHelpFilePath() : nullptr;
    if (!path || !*path) return;
    // A book that cannot be opened shows nothing; a page whose topic the book lacks (or that has
    // none) opens the book's topic on editing.
    const int topic = m_filter ? m_filter->GetHelpId() : 0;
    if (!topic || !HtmlHelpW(this, path, HH_HELP_CONTEXT, uintptr_t(topic)))
        HtmlHelpW(this, path, HH_HELP_CONTEXT, kEditingHelpTopic);
}

void CFilterDlg::OnPreviewToggle() {
    RefreshTooltip(kPreviewToggle);
    if (!m_host) return;
    if (GetButton(kPreviewToggle)->GetCheck()) {
        m_host->ShowPreviewBar(1);
        RestoreZoomLevel();
    } else {
        m_host->ShowPreviewBar(0);
    }
    SavePreviewBarState();
}

void CFilterDlg::OnApplyNoClose() {
    if (!m_host) return;
    if (m_developLayout)
        m_host->DevelopPrimaryCommand();
    else
        m_host->ApplyFilter(1);
    UpdateUndoRedo();
}

void CFilterDlg::OnUndo() {
    if (!m_host) return;
    m_host->Undo();
    if (m_hostKind != 1) m_host->UpdatePreview(1);
    UpdateUndoRedo();
}

void CFilterDlg::OnRedo() {
    if (!m_host) return;
    m_host->Redo();
    if (m_hostKind != 1) m_host->UpdatePreview(1);
    UpdateUndoRedo();
}

std::unique_ptr<wxMenu> CFilterDlg::MakeDevelopMenu() {
    std::unique_ptr<wxMenu> menu = PopupMenuFromTemplate(nullptr, kDevelopMenuId, 0);
    if (!menu) return menu;
    // The secondary command needs the host's current file; the develop group itself never offers it.
    const bool developGroup = m_filter && m_filter->GetGroup() == L"DEVELOP";
    IHostAppCB* callback = m_host ? m_host->GetHost() : nullptr;
    if (wxMenuItem* item = menu->FindItem(kMenuSecondary)) {
        if (!callback || developGroup || m_developLayout) {
            menu->Destroy(item);
            // The separator before it would end the menu.
            const size_t count = menu->GetMenuItemCount();
            if (count && menu->FindItemByPosition(count - 1)->IsSeparator()) menu->Destroy(menu->FindItemByPosition(count - 1));
        } else
            item->Enable(false);  // the host cannot name its current item yet
    }
    // No host takes the settings text handed over yet.
    if (wxMenuItem* item = menu->FindItem(kMenuQueueC)) item->Enable(false);
    return menu;
}

void CFilterDlg::ShowDevelopMenu() {
    if (!m_host) return;
    std::unique_ptr<wxMenu> menu = MakeDevelopMenu();
    if (!menu || !menu->GetMenuItemCount()) return;
    NoteMenuWhenOpen(*menu, "develop dialog menu opened");
    const wxRect button = GetButton(kDevelopMenu)->GetRect();
    const int command = GetPopupMenuSelectionFromUser(*menu, button.GetBottomLeft());
    if (command != wxID_NONE) RunDevelopMenuCommand(command);
}

void CFilterDlg::RunDevelopMenuCommand(int command) {
    if (!m_host) return;
    switch (command) {
    case kMenuPrimary: m_host->DevelopPrimaryCommand(); break;
    case kMenuQueueC: m_host->PostCopySettingsToHost(); break;
    case kMenuImage: m_host->DevelopImageCommand(); break;
    case kMenuSecondary: m_host->DevelopSecondaryCommand(); break;
    default: break;
    }
}

void CFilterDlg::OnHostApply(wxCommandEvent& event) {
    // Only a shown dialog applies: a message that arrives after it was hidden is stale.
    if (!IsShown() || !m_host) return;
    if (m_developLayout)
        m_host->DevelopRefresh(1, 0);
    else
        m_host->ApplyFilter(int(event.GetExtraLong()));
}

// ---- the preview bar's memory -----------------------------------------------------------------

void CFilterDlg::SavePreviewBarState() {
    if (!m_saveEnabled || !m_filter || !m_host) return;
    const int state = GetButton(kPreviewToggle)->GetCheck() ? 1 : 0;
    StorePreviewBarState(m_filter->GetName(), state, state ? m_host->GetPreviewBarZoom() : 0);
}

void CFilterDlg::RestoreZoomLevel() {
    if (!m_host) return;
    const int fallback = m_filter ? m_filter->GetDefaultZoomLevel() : 999999;
    m_host->SetPreviewBarZoom(m_filter ? ReadPreviewBarZoom(m_filter->GetName(), fallback) : fallback);
}

int CFilterDlg::RestorePreviewBar() {
    if (!m_filter) return 0;
    const PreviewBarRecord record =
        ReadPreviewBarState(m_filter->GetName(), {m_filter->GetDefaultPreviewBarState(), m_filter->GetDefaultZoomLevel()});
    m_saveEnabled = 0;
    SetPreviewBarChecked(record.state, 1);
    m_saveEnabled = 1;
    if (!record.state) return 0;
    if (m_host) m_host->SetPreviewBarZoom(record.zoomLevel);
    return record.state;
}

// ---- tool tips ----------------------------------------------------------------------------------

wxString CFilterDlg::TooltipOf(int id) const {
    CVykButtonST* button = GetButton(id);
    if (!button) return {};
    switch (id) {
    case kUndo:
    case kRedo: {
        if (!m_host || !button->IsEnabled()) return {};
        const wchar_t* step = id == kUndo ? m_host->GetUndoText() : m_host->GetRedoText();
        return StepTooltip(LoadResourceString(nullptr, id == kUndo ? kUndoPrefix : kRedoPrefix), step);
    }
    case kPreviewToggle: return Text(button->GetCheck() ? kPreviewShownTip : kPreviewHiddenTip);
    default: return button->GetToolTipText();
    }
}

void CFilterDlg::RefreshTooltip(int id) {
    if (CVykButtonST* button = GetButton(id)) button->SetTooltipText(TooltipOf(id));
}

// ---- layout, scrolling, painting ----------------------------------------------------------------

wxSize CFilterDlg::PlacesSize() const {
    wxSize client = GetClientSize();
    if (m_scrollBar->IsShown()) client.x -= m_scrollBar->GetSize().x;
    return client;
}

void CFilterDlg::LayOutButtons() {
    if (!m_initialised) return;
    const wxSize client = PlacesSize();
    for (const FilterHostPlacement& p : m_geometry.Layout({client.x, client.y}, m_developLayout != 0, m_switches)) {
        wxWindow* window = p.id == kSheetPlaceholder ? m_sheetWnd.get() : GetButton(p.id);
        if (!window) continue;
        if (window->GetRect() != ToRect(p.rect)) window->SetSize(ToRect(p.rect));
        window->Show(p.shown);
    }
    Refresh();
    NoteButtonPlace();
}

void CFilterDlg::NoteButtonPlace() {
    // The band moves as the host scrolls: the test event log says where OK is on the frame.
    if (!test_events::Enabled()) return;
    wxWindow* ok = GetButton(kApply);
    wxWindow* top = wxGetTopLevelParent(this);
    if (!ok || !ok->IsShown() || !top) return;
    const wxRect button = ok->GetScreenRect();
    const auto middleOf = [top](const wxRect& r) { return r.GetPosition() + wxPoint(r.width / 2, r.height / 2) - top->GetScreenPosition(); };
    const wxPoint middle = middleOf(button);
    const auto placeOf = [&](int id) {
        wxWindow* shown = GetButton(id);
        return shown && shown->IsShown() ? middleOf(shown->GetScreenRect()) : wxPoint(-1, -1);
    };
    const wxPoint toggleAt = placeOf(kPreviewToggle), cancelAt = placeOf(kCancel), undoAt = placeOf(kUndo), redoAt = placeOf(kRedo);
    test_events::Event("filter host buttons")
        .Add("okX", middle.x)
        .Add("okY", middle.y)
        .Add("toggleX", toggleAt.x)
        .Add("toggleY", toggleAt.y)
        .Add("cancelX", cancelAt.x)
        .Add("cancelY", cancelAt.y)
        .Add("undoX", undoAt.x)
        .Add("undoY", undoAt.y)
        .Add("redoX", redoAt.x)
        .Add("redoY", redoAt.y)
        .Add("visible", GetScreenRect().Contains(button));
}

void CFilterDlg::ApplyScroll() {
    const int range = m_geometry.Range();
    if (range > 0) {
        // The thumb shows the part of the design that is on the screen; it moves over the range.
        const wxSize client = GetClientSize();
        const int shown = std::max(1, client.y / kScrollUnit);
        const int width = m_scrollBar->GetBestSize().x;
        m_scrollBar->SetSize(client.x - width, 0, width, client.y);
        m_scrollBar->SetScrollbar(m_geometry.Position(), shown, range + shown, std::max(1, m_geometry.PageStep()));
    }
    m_scrollBar->Show(range > 0);
    LayOutButtons();
}

void CFilterDlg::OnScroll(wxScrollEvent& event) {
    const wxEventType type = event.GetEventType();
    int code = -1;
    if (type == wxEVT_SCROLL_LINEUP) code = kLineUp;
    else if (type == wxEVT_SCROLL_LINEDOWN) code = kLineDown;
    else if (type == wxEVT_SCROLL_PAGEUP) code = kPageUp;
    else if (type == wxEVT_SCROLL_PAGEDOWN) code = kPageDown;
    else if (type == wxEVT_SCROLL_THUMBTRACK) code = kThumbTrack;
    else if (type == wxEVT_SCROLL_TOP) code = kTop;
    else if (type == wxEVT_SCROLL_BOTTOM) code = kBottom;
    // The bar moved itself; it follows the clamped position again either way.
    if (code >= 0) m_geometry.Scroll(code, event.GetPosition());
    ApplyScroll();
}

void CFilterDlg::OnWheel(wxMouseEvent& event) {
    if (m_geometry.Range() <= 0 || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || !event.GetWheelDelta())
        return event.Skip();
    // A notch moves the lines the desktop asks for, one scroll unit a line.
    const int lines = -event.GetWheelRotation() * event.GetLinesPerAction() / event.GetWheelDelta();
    if (lines && m_geometry.Scroll(kThumbTrack, m_geometry.Position() + lines) != 0) ApplyScroll();
}

void CFilterDlg::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (!m_initialised) return;
    // The toolkit also reports a size that did not change (a parent laying out again): only a new
    // size starts at the top, else the buttons a user scrolled to would go at every layout.
    if (GetClientSize() == m_clientSize) return LayOutButtons();
    m_clientSize = GetClientSize();
    m_geometry.ResetScroll();
    m_geometry.SetClientHeight(GetClientSize().y);
    ApplyScroll();
    if (m_filter && m_filter->GetCurrentPage()) m_filter->OnHostMoved();
}

void CFilterDlg::OnMove(wxMoveEvent& event) {
    event.Skip();
    if (m_initialised && m_filter) m_filter->OnHostMoved();
}

void CFilterDlg::DrawBackground(wxDC& dc) {
    const EditorColorRecord& scheme = EditorColorRecord::Instance();
    const wxColour face = SchemeColour(scheme.FaceColor()), shadow = SchemeColour(scheme.ShadowColor());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(CSchemeBrushes::Instance().Face());
    dc.DrawRectangle(wxRect(GetClientSize()));
    if (m_developLayout) return;
    // The band under the sheet that holds the buttons, in colour D with a shadow and a face outline.
    const int offset = -m_geometry.Position() * kScrollUnit;
    const wxRect band(m_sheetRect.left + 5, m_sheetRect.bottom + offset, m_sheetRect.right - 1 - (m_sheetRect.left + 5),
                      kBandHeight);
    dc.SetBrush(CSchemeBrushes::Instance().D());
    dc.DrawRectangle(band);
    auto outline = [&](const wxRect& r, const wxColour& colour) {
        dc.SetPen(wxPen(colour));
        dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetLeft(), r.GetBottom());
        dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetRight() + 1, r.GetBottom());
        dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
    };
    outline(band, shadow);
    outline(wxRect(band.x + 1, band.y, band.width - 2, band.height - 1), face);
}

void CFilterDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    DrawBackground(dc);
}

void CFilterDlg::OnEraseBackground(wxEraseEvent&) {}

// ---- keys ---------------------------------------------------------------------------------------

bool CFilterDlg::HandleKey(const PageKeyEvent& event) {
    const PageKeyRoute route = RouteHostKey(event, m_host != nullptr, m_host ? m_host->CanUndo() : 0,
                                            m_host ? m_host->CanRedo() : 0, FocusIsTextField());
    switch (route.action) {
    case PageKeyAction::EDown:
    case PageKeyAction::EUp:
        m_host->SetEKeyState(route.action == PageKeyAction::EDown ? 1 : 0);
        m_host->UpdatePreview(1);
        break;
    case PageKeyAction::Plus: m_host->PostPlusKeyCommand(); break;
    case PageKeyAction::Minus: m_host->PostMinusKeyCommand(); break;
    case PageKeyAction::Multiply: m_host->PostMultiplyKeyCommand(); break;
    case PageKeyAction::Divide: m_host->PostDivideKeyCommand(); break;
    case PageKeyAction::Undo: m_host->Undo(); break;
    case PageKeyAction::Redo: m_host->Redo(); break;
    default: break;
    }
    return route.consumed;
}

void CFilterDlg::OnCharHook(wxKeyEvent& event) {
    const PageKeyEvent down{PageKeyEvent::Down, VirtualKeyOf(event), event.IsAutoRepeat(), event.ControlDown(),
                            event.ShiftDown()};
    if (event.GetKeyCode() == WXK_F1) return;  // the help button opens help, F1 does nothing here
    if (!HandleKey(down)) event.Skip();
}

void CFilterDlg::OnHelpKey(wxHelpEvent&) {}
