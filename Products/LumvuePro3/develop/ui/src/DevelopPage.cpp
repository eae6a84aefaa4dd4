/*
 * Shows the develop page, with three buttons and a strip of tabs, and turns clicks, menu choices
 * and keys into calls on a DevelopPageCore, which handles settings, presets and rendering.
 * OnInitDialog builds the controls and registers the tabs with the core before initializing it. A
 * tab change tells the core first, shows the tab's window through ShowTab, which makes it on first
 * use, and then tells the core that the change is done. Keys arrive through a program-wide filter
 * and go to the page named by t_page, the newest of its thread. Layouts and previews are also
 * reported as test events.
 */
#include "DevelopModeUI/DevelopPage.h"

#include <cmath>
#include <set>

#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/slider.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "DevelopMode/DevelopKeys.h"
#include "DevelopModeUI/DevelopPageServices.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "DevelopModeUI/DevelopColorGroup.h"
#include "DevelopModeUI/DevelopLightingGroup.h"
#include "DevelopModeUI/DevelopTabs.h"
#include "DevelopModeUI/DevelopDetailGroups.h"
#include "DevelopModeUI/DevelopPreviewGroup.h"
#include "DevelopModeUI/DevelopDIBView.h"
#include "ControlsUI/FancySlider.h"
#include "DevelopMode/DevelopPageLayout.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/TabCtrlSetColors.h"
#include "Foundation/BitmapHelpers.h"
#include "Foundation/TestEvents.h"

// Both events are queued by the page to itself, so the work runs from the event loop after the
// handler that asked for it has returned.
wxDEFINE_EVENT(wxEVT_DEVELOP_REFRESH_TAB, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_DEVELOP_AUTO_COLLAPSE, wxCommandEvent);

namespace {

// The page of this thread, for the develop keys (one page per thread).
thread_local CDevelopPage* t_page = nullptr;


// Folds the key codes that mean the same to the page into one DevelopKey. Letters are matched in
// upper case because key events carry the unshifted code, whatever the shift state. '=' counts as
// Plus, as the two share a key on many keyboards. The main keyboard's '*' and '/' are not listed
// and come out as Other, which HandleDevelopKey leaves alone.
DevelopKey KeyOf(const wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case 'E': return DevelopKey::E;
        case 'F': return DevelopKey::F;
        case WXK_F11: return DevelopKey::F11;
        case 'Z': return DevelopKey::Z;
        case WXK_NUMPAD_MULTIPLY:
        case WXK_MULTIPLY: return DevelopKey::NumpadMultiply;
        case '+':
        case '=':
        case WXK_NUMPAD_ADD:
        case WXK_ADD: return DevelopKey::Plus;
        case '-':
        case WXK_NUMPAD_SUBTRACT:
        case WXK_SUBTRACT: return DevelopKey::Minus;
        case WXK_NUMPAD_DIVIDE:
        case WXK_DIVIDE: return DevelopKey::NumpadDivide;
        default: return DevelopKey::Other;
    }
}

// Gives the action a readable name for the "develop key" test event; a value without a case reads
// "none".
const char* ActionName(DevelopKeyAction action) {
    switch (action) {
        case DevelopKeyAction::TabKey: return "tab key";
        case DevelopKeyAction::FullScreen: return "full screen";
        case DevelopKeyAction::CompareDown: return "compare down";
        case DevelopKeyAction::CompareUp: return "compare up";
        case DevelopKeyAction::PlusKeyCommand: return "plus key";
        case DevelopKeyAction::MinusKeyCommand: return "minus key";
        case DevelopKeyAction::MultiplyKeyCommand: return "multiply key";
        case DevelopKeyAction::DivideKeyCommand: return "divide key";
        default: return "none";
    }
}

}  // namespace

// The program-wide key filter (the toolkit has no thread keyboard hook): every key event of the
// program passes here first, and the page takes those of its frame that are develop keys.
class CDevelopPage::KeyFilter : public wxEventFilter {
public:
    // The toolkit keeps a plain pointer to the filter, so the destructor has to take it off the
    // list again; otherwise the next event would go to a dead object.
    explicit KeyFilter(CDevelopPage& page) : m_page(page) { wxEvtHandler::AddFilter(this); }
    ~KeyFilter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        // A press comes first as the frame's char hook, and only reaches the window as a key down
        // when no hook took it: the page looks at both.
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_DOWN && type != wxEVT_KEY_UP) return Event_Skip;
        // The cast holds because the three types let through above all carry a wxKeyEvent.
        // Event_Processed ends the event here, so the focused window never sees a key the page
        // took; Event_Skip lets it travel on as usual.
        return m_page.HandleDevelopKey(static_cast<wxKeyEvent&>(event)) ? Event_Processed : Event_Skip;
    }

private:
    // A plain reference is enough, since the page owns the filter and resets it at the start of
    // its own destruction.
    CDevelopPage& m_page;
    friend class CDevelopPage;
    std::set<int> m_down;  // keys held: a second press is an auto-repeat
};

// Gives the newest page made on the calling thread, or null if there is none. When that page is
// destroyed the pointer becomes null; an older page still alive does not get its place back.
CDevelopPage* CDevelopPage::Current() { return t_page; }

// The core is given plain pointers to the storage, the dialogs and the window, while the page
// keeps ownership. No child windows are made here; they wait for OnInitDialog.
CDevelopPage::CDevelopPage() : CTabFilterPage(kTemplateId), m_core(std::make_unique<DevelopPageCore>()) {
    m_storage = std::make_unique<CWindowDevelopStorage>();
    m_dialogs = std::make_unique<CDevelopDialogs>(this);
    m_core->SetStorage(m_storage.get());
    m_core->SetDialogs(m_dialogs.get());
    m_core->SetWindow(this);
    // A newer page takes over from an older one on the same thread, which from then on turns keys
    // away in HandleDevelopKey.
    t_page = this;
}

CDevelopPage::~CDevelopPage() {
    if (IFilterCB* host = m_core->GetHost()) host->DropExtraImages();
    // The keys stop reaching the page before its tabs go.
    m_keys.reset();
    // A newer page may already have taken the pointer, and then it must stay.
    if (t_page == this) t_page = nullptr;
    // The core lets go of the tabs before DestroyChildren deletes the shown ones, so it is not
    // left with pointers to dead windows. Tabs that were never shown are still held by m_ownedTabs
    // and go with it.
    for (int place = 0; place < kTabPlaces; ++place) m_core->SetTab(place, nullptr);
    // Done here and not left to the base class, whose destructor runs after the page's members are
    // gone: the children go while the core, the storage and the dialogs still exist.
    DestroyChildren();
    m_core->HideStatusMessage();
}

int CDevelopPage::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

// The host is stored before info is looked at, so a call with a null info still connects the page
// and its core to the host. The result is 1 in both cases.
int CDevelopPage::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    m_core->SetHost(host);
    if (info) {
        info->flags = 0x6C00;
        info->runFlags = 711;
        SetTabTitle(*info, GetTitle(0));
    }
    return 1;
}

std::wstring CDevelopPage::GetTitle(int) { return LimitTitle(DevelopText(kNameText, L"Develop")); }

// The order matters: the header font is set before CreateButtons uses it, the tabs are registered
// before the core is initialized, and their titles are read after that. The key filter comes once
// the first tab is up, and the final Relayout places everything.
void CDevelopPage::OnInitDialog() {
    wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // A size given as wxSize is in pixels, and a width of 0 leaves the width to the font, so the
    // text is 18 pixels high whatever the point size of the system font.
    m_headerFont = wxFont(wxFontInfo(wxSize(0, 18)).Family(wxFONTFAMILY_SWISS).FaceName("Arial").Bold());
    m_tabFont = gui;
    m_tabFont.SetPixelSize(wxSize(0, 14));
    CreateButtons();
    m_tabControl = new CTabCtrlSetColors(this, kTabControl);
    m_tabControl->SetFont(m_tabFont);
    // The page owns each tab object until ShowTab makes its window; the core gets plain pointers
    // to them. The place is the index shared by m_ownedTabs, m_tabWindows, the core and the tab
    // strip, so the order must agree in all four.
    m_ownedTabs[kTuneTab] = std::make_unique<CDevelopTuneTab>();
    m_ownedTabs[kDetailTab] = std::make_unique<CDevelopDetailTab>();
    m_ownedTabs[kGeometryTab] = std::make_unique<CDevelopGeometryTab>();
    for (int place = 0; place < 3; ++place) m_core->SetTab(place, m_ownedTabs[size_t(place)].get());
    m_core->Initialize();
    // The tabs take the strip's own text colours: the scheme's light text on the strip's tabs
    // would not read on the light schemes.
    for (int place = 0; place < 3; ++place) m_tabControl->InsertItem(place, m_core->GetTab(place)->GetTitle());
    m_tabControl->SetCurSel(0);
    m_tabControl->Bind(EVT_TAB_SELCHANGING, [this](wxCommandEvent&) { m_core->OnTabChanging(); });
    m_tabControl->Bind(EVT_TAB_SELCHANGE, [this](wxCommandEvent&) {
        // A click on a tab shows its window, as choosing it from code does.
        ShowTab(m_tabControl->GetCurSel());
        m_core->OnTabChanged(m_tabControl->GetCurSel());
        // Paints what the change has invalidated at once instead of waiting for the next paint
        // event.
        wxWindow::Update();
    });
    ShowTab(kTuneTab);
    m_tabControl->Raise();
    m_keys = std::make_unique<KeyFilter>(*this);
    // The layout follows the new size at once, while the collapse is queued and so works on the
    // finished layout. Skip lets other size handlers run too.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Relayout();
        wxQueueEvent(this, new wxCommandEvent(wxEVT_DEVELOP_AUTO_COLLAPSE));
        event.Skip();
    });
    Bind(wxEVT_BUTTON, &CDevelopPage::OnButton, this);
    Bind(wxEVT_CONTEXT_MENU, &CDevelopPage::OnContextMenu, this);
    // The menus are on screen (a program test's keys wait for this).
    Bind(wxEVT_MENU_OPEN, [](wxMenuEvent& event) {
        test_events::Event("develop menu opened").Add("popup", event.IsPopup());
        event.Skip();
    });
    Bind(wxEVT_DEVELOP_REFRESH_TAB, [this](wxCommandEvent&) {
        // The event was queued earlier, so the current tab is looked up now and may be another one
        // than at the time of posting, or none.
        if (CDevelopTab* tab = m_core->CurrentTab()) tab->Refresh();
    });
    Bind(wxEVT_DEVELOP_AUTO_COLLAPSE, [this](wxCommandEvent&) {
        // The setting is read when the event runs, so turning auto-collapse off after a resize was
        // queued still counts.
        if (!m_core->GetAutoCollapse()) return;
        m_core->SetAutoCollapse(1, 1);
        CallAfter([this] { NoteLayout(); });  // the groups that closed move the controls
    });
    Relayout();
}

// The arrays run in parallel, one column per button. The menu button has text number 0 and so an
// empty label; it gets an icon after the loop instead. The width of -1 is provisional, as Relayout
// sets the real one.
void CDevelopPage::CreateButtons() {
    const int ids[3] = {kCaptionButton, kMenuButton, kExtraButton};
    const unsigned tips[3] = {kCaptionTip, kMenuTip, kExtraTip};
    const wchar_t* labels[3] = {L"Develop", L"", L"Edit"};
    const unsigned texts[3] = {22116, 0, 27419};
    const EditPanelColors& c = GetEditPanelColors();
    for (int i = 0; i < 3; ++i) {
        // The button is a child of the page, which deletes it; m_buttons holds plain pointers for
        // lookup.
        auto* button = new CVykButtonST;
        const std::wstring label = texts[i] ? DevelopText(texts[i], labels[i]) : std::wstring();
        button->Create(this, ids[i], label, wxDefaultPosition,
                       wxSize(-1, kButtonHeight));
        button->SetFont(m_headerFont);
        button->SetTooltipText(DevelopText(tips[i], L""));
        button->SetColorScheme(BlendColors(c.panelBack, c.panelText, 0.7), c.panelText,
                               BlendColors(c.panelShadow, c.panelBack, 0.7), BlendColors(c.panelLight, c.panelBack, 0.6));
        m_buttons[size_t(i)] = button;
    }
    GetButton(kMenuButton)->SetIcon(kMenuBitmap, 16, 16);
}

// Finds a button by its window id, or gives null when no button with that id has been made.
CVykButtonST* CDevelopPage::GetButton(int id) const {
    for (CVykButtonST* button : m_buttons)
        if (button && button->GetId() == id) return button;
    return nullptr;
}

// Null means either a place out of range, such as the -1 of a strip without a selection, or a tab
// that has not been shown yet and so has no window.
wxWindow* CDevelopPage::GetTabWindow(int place) const {
    return place >= 0 && place < kTabPlaces ? m_tabWindows[size_t(place)] : nullptr;
}

void CDevelopPage::Relayout() {
    // Size events can come before OnInitDialog is done. The tab control is made after the buttons,
    // so once it exists the unchecked GetButton results below are valid too.
    if (!m_tabControl) return;
    const wxSize client = GetClientSize();
    const DevelopPageLayout layout = PlaceDevelopPage(client.x, client.y, kButtonHeight);
    const auto place = [](wxWindow* window, const RECT& r) {
        // In a very small page a rectangle can turn inside out: left 14 and right 10 would give a
        // width of -4. It is held at 0, because SetSize treats -1 as "default" and not as a size.
        window->SetSize(r.left, r.top, std::max(0, int(r.right - r.left)), std::max(0, int(r.bottom - r.top)));
    };
    place(GetButton(kCaptionButton), layout.caption);
    place(GetButton(kMenuButton), layout.menu);
    place(GetButton(kExtraButton), layout.extra);
    place(m_tabControl, layout.tabs);
    RECT display{0, 0, m_tabControl->GetClientSize().x, m_tabControl->GetClientSize().y};
    // Goes in as the strip's whole client area and comes back as the part left for a tab's window.
    m_tabControl->AdjustRect(&display);
    // Hidden tabs are sized as well as the shown one; places whose window is not made yet are
    // passed over.
    for (wxWindow* tab : m_tabWindows)
        if (tab) place(tab, display);
    NoteLayout();
}

// Reports where the controls are, for program tests, and does nothing else to the page. Anything
// missing or hidden is reported as 0, since an unset wxPoint is (0, 0).
void CDevelopPage::NoteLayout() {
    // Cleared first, so that leaving early on the next line keeps it false and RenderFilteredImage
    // tries again later.
    m_layoutNoted = false;
    if (!test_events::Enabled() || !IsShownOnScreen()) return;
    m_layoutNoted = true;
    // Where a program test finds the menu button and the current tab's first control, in the
    // frame's client pixels.
    wxWindow* frame = wxGetTopLevelParent(this);
    // A window at (100, 40) in the frame with a size of 30 by 20 gives (115, 50).
    const auto centre = [frame](wxWindow* w) { return frame->ScreenToClient(w->GetScreenRect().GetPosition()) + w->GetSize() / 2; };
    // The tab shown: a click shows it before the page's logic hears of the change.
    const int shown = m_tabControl->GetCurSel();
    auto* tab = dynamic_cast<CDevelopTabWindow*>(GetTabWindow(shown));
    // A dynamic_cast of null gives null, so with no window at the shown place both pointers are
    // null and the lookups below fall through to empty points.
    auto* tune = dynamic_cast<CDevelopTuneTab*>(tab);
    const wxPoint menu = centre(GetButton(kMenuButton));
    wxWindow* slider = tune ? tune->GetSlider(0) : nullptr;
    const wxPoint control = slider ? WindowCentreInFrame(slider) : wxPoint();
    const int controlWidth = slider ? slider->GetSize().x : 0;
    // And the caption buttons of the tab's first group.
    const auto cell = [&](develop_groups::CaptionCell which) {
        CDevelopGroupContainerCtrl* column = tab ? tab->GetContainer() : nullptr;
        const wxRect r = column && tab->GetGroup() ? column->GetCellRect(tab->GetGroup(), which) : wxRect();
        return r.IsEmpty() ? wxPoint() : frame->ScreenToClient(column->ClientToScreen(r.GetPosition() + r.GetSize() / 2));
    };
    const wxPoint expander = cell(develop_groups::CaptionCell::Expander);
    // And the expander of the Tune tab's white-balance group (the group tells where its list is
    // once it opens).
    wxPoint balance;
    if (CDevelopColorGroup* colour = tune ? tune->GetColorGroup() : nullptr) {
        const wxRect r = tab->GetContainer()->GetCellRect(colour, develop_groups::CaptionCell::Expander);
        if (!r.IsEmpty()) balance = frame->ScreenToClient(tab->GetContainer()->ClientToScreen(r.GetPosition() + r.GetSize() / 2));
    }
    // And the lighting group's.
    wxPoint lighting;
    if (CDevelopLightingGroup* group = tab ? tab->FindGroup<CDevelopLightingGroup>() : nullptr) {
        const wxRect r = tab->GetContainer()->GetCellRect(group, develop_groups::CaptionCell::Expander);
        if (!r.IsEmpty()) lighting = frame->ScreenToClient(tab->GetContainer()->ClientToScreen(r.GetPosition() + r.GetSize() / 2));
    }
    const wxPoint presets = cell(develop_groups::CaptionCell::Presets);
    // The Detail tab's item, its 1:1 view and its sharpening amount while it shows.
    const auto item = [&](int place) {
        RECT r{};
        m_tabControl->GetItemRect(place, &r);
        return frame->ScreenToClient(m_tabControl->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
    };
    const wxPoint detailTab = item(kDetailTab), geometryTab = item(kGeometryTab), tuneTab = item(kTuneTab);
    // The tab's help button.
    const wxPoint help = tab ? WindowCentreInFrame(tab->GetButton(CDevelopTabWindow::kHelpButton)) : wxPoint();
    CDevelopPreviewGroup* preview = tab ? tab->FindGroup<CDevelopPreviewGroup>() : nullptr;
    CDevelopSharpeningGroup* sharpening = tab ? tab->FindGroup<CDevelopSharpeningGroup>() : nullptr;
    CFancySlider* amount = sharpening ? sharpening->GetSlider(CDevelopSharpeningGroup::kAmount) : nullptr;
    // A group can exist while its controls are hidden, so being on screen is tested apart from
    // being there.
    const wxPoint view = preview && preview->IsShownOnScreen() ? centre(preview->GetView()) : wxPoint();
    const wxPoint amountAt = amount && amount->IsShownOnScreen() ? centre(amount->GetBitmapSlider()) : wxPoint();
    // A nonzero x also proves that amount is not null, since the point is filled only when the
    // slider exists.
    const int amountWidth = amountAt.x ? amount->GetBitmapSlider()->GetSize().x : 0;
    test_events::Event("develop page laid out")
        .Add("tab", shown)
        .Add("detailTabX", detailTab.x)
        .Add("detailTabY", detailTab.y)
        .Add("geometryTabX", geometryTab.x)
        .Add("geometryTabY", geometryTab.y)
        .Add("tuneTabX", tuneTab.x)
        .Add("tuneTabY", tuneTab.y)
        .Add("helpX", help.x)
        .Add("helpY", help.y)
        .Add("viewX", view.x)
        .Add("viewY", view.y)
        .Add("amountX", amountAt.x)
        .Add("amountY", amountAt.y)
        .Add("amountWidth", amountWidth)
        .Add("menuX", menu.x)
        .Add("menuY", menu.y)
        .Add("controlX", control.x)
        .Add("controlY", control.y)
        .Add("controlWidth", controlWidth)
        .Add("expanderX", expander.x)
        .Add("expanderY", expander.y)
        .Add("presetsX", presets.x)
        .Add("presetsY", presets.y)
        .Add("balanceExpanderX", balance.x)
        .Add("balanceExpanderY", balance.y)
        .Add("lightingExpanderX", lighting.x)
        .Add("lightingExpanderY", lighting.y);
}

// Shows one tab and hides the others, making the window on first use. The place must be below
// kTabPlaces, as it indexes the arrays without a check. The core is not told about the change
// here; the callers do that around this call.
void CDevelopPage::ShowTab(int place) {
    auto* tab = dynamic_cast<CDevelopTabWindow*>(m_core->GetTab(place));
    if (tab && !m_tabWindows[size_t(place)]) {
        // A tab's window is made the first time it shows, with the settings as they are.
        tab->SetDialogs(m_core->GetDialogs());
        tab->Create(m_tabControl);
        m_tabWindows[size_t(place)] = tab;
        // From here on the window hierarchy owns the tab.
        (void)m_ownedTabs[size_t(place)].release();
        m_core->LoadTabOnFirstShow(place);
    }
    for (int other = 0; other < kTabPlaces; ++other)
        if (wxWindow* window = m_tabWindows[size_t(other)]) window->Show(other == place);
    m_tabControl->Raise();
    // A window just made has no proper place yet, and this also reports the layout with the new
    // tab.
    Relayout();
    m_core->UpdateUndoRedoTexts();
}

// Does nothing before the strip exists, for an index out of range, or for the tab already chosen,
// so the core hears of real changes only.
void CDevelopPage::SelectTab(int index) {
    if (!m_tabControl || index < 0 || index >= m_tabControl->GetItemCount() || index == m_tabControl->GetCurSel()) return;
    // The same path as a click on the tab.
    m_core->OnTabChanging();
    m_tabControl->SetCurSel(index);
    ShowTab(index);
    m_core->OnTabChanged(index);
}

void CDevelopPage::SetTabMarks(const std::array<int, kTabPlaces>& marks) {
    m_marks = marks;
    if (!m_tabControl) return;
    for (int place = 0; place < m_tabControl->GetItemCount(); ++place) {
        CDevelopTab* tab = m_core->GetTab(place);
        if (!tab) continue;
        // The changed mark leads the title until the tab control draws the marks' images.
        const std::wstring title = tab->GetTitle();
        // The title is read afresh from the tab each time, so marks do not pile up: {0, 1, 0} puts
        // one bullet before the second title and takes it off the others.
        m_tabControl->SetItemText(place, marks[size_t(place)] ? L"\u2022 " + title : title);
    }
    m_tabControl->Refresh();
}

// The queue takes over the new event and deletes it after use. Each call posts its own event, so
// two calls give two refreshes.
void CDevelopPage::PostRefreshTab() { wxQueueEvent(this, new wxCommandEvent(wxEVT_DEVELOP_REFRESH_TAB)); }

// Waits nest, and the cursor changes on the outermost pair only: with Begin, Begin, End, End it
// turns busy at the first call and back at the fourth.
void CDevelopPage::BeginWait() {
    if (m_waits++ == 0) wxBeginBusyCursor();
}

void CDevelopPage::EndWait() {
    // An EndWait without a BeginWait is ignored, which keeps the count from going below zero and
    // the toolkit's busy calls in pairs.
    if (m_waits > 0 && --m_waits == 0) wxEndBusyCursor();
}

int CDevelopPage::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                      int denominator, PixelProgressFunc, void*, int options) {
    // A layout made while the page was hidden is told once the page is on screen.
    if (!m_layoutNoted) NoteLayout();
    // The core does the rendering; the progress callback and its data are not used. The request is
    // remembered only after a success.
    const bool rendered = m_core->RenderFilteredImage(source, destination, rect, numerator, denominator, options);
    if (rendered) RememberRenderRequest(numerator, denominator, rect, source->GetPixelFormat());
    test_events::Event("develop preview")
        .Add("rendered", rendered)
        .Add("status", m_core->GetRenderStatus())
        .Add("exposure", int(std::lround(m_core->CurrentParams().exposure * 100)))
        .Add("sharpening", m_core->CurrentParams().sharpenActive ? m_core->CurrentParams().sharpenAmount : 0);
    return rendered ? 1 : 0;
}

void CDevelopPage::OnActivate() {
    if (!IsShownOnScreen()) return;
    // Hands the core the value it already has, so the setting itself stays as it was.
    m_core->SetAutoCollapse(m_core->GetAutoCollapse(), 1);
    CallAfter([this] { NoteLayout(); });  // the groups that closed move the controls
}

void CDevelopPage::PrepareForNewImage(const std::wstring& settings, double contrast, double vibrance,
                                      double sharpening, double noise) {
    // The reset has to come first, or it would act on the values and settings given next. The
    // settings are opened last, when the camera values are already in the core.
    m_core->ResetForNewImage();
    m_core->SetCameraValues(contrast, vibrance, sharpening, noise);
    m_core->OpenSettings(settings);
}

// ---- menus --------------------------------------------------------------------------------------

std::unique_ptr<wxMenu> CDevelopPage::BuildDevelopMenu() {
    // Starts from the menu template and fits it to the core's present state. The plan is kept in
    // m_plan because RunDevelopCommand needs it to turn a chosen preset's command back into a
    // name.
    std::unique_ptr<wxMenu> menu = PopupMenuFromTemplate(nullptr, kDevelopMenuId, 0);
    m_plan = PlanDevelopMenu(*m_core);
    if (!m_plan.presets.empty()) {
        // Position 3, or the end of a shorter menu: with two items the separator goes in at 2,
        // since inserting past the end is not allowed.
        menu->InsertSeparator(std::min<size_t>(3, menu->GetMenuItemCount()));
        size_t position = kFirstPresetPosition;
        for (const DevelopMenuPlan::Preset& preset : m_plan.presets) {
            wxMenuItem* item =
                menu->InsertCheckItem(std::min(position++, menu->GetMenuItemCount()), preset.command, preset.label);
            item->Check(preset.checked);
        }
    }
    if (!m_plan.manage && menu->FindItem(kManagePresetsCommand)) menu->Delete(kManagePresetsCommand);
    // The item is looked up first because wxMenu asserts when asked to enable an id it does not
    // have.
    if (menu->FindItem(kPasteSettingsCommand)) menu->Enable(kPasteSettingsCommand, m_plan.paste);
    if (menu->FindItem(kLastUsedCommand)) menu->Enable(kLastUsedCommand, m_plan.lastUsed);
    return menu;
}

// Fixed commands are handled in the switch; other numbers are looked up among the presets of the
// menu built last, so BuildDevelopMenu must have run before a preset can be applied. A number
// found in neither place does nothing.
void CDevelopPage::RunDevelopCommand(int command) {
    test_events::Event("develop command").Add("command", command);
    switch (command) {
        case kCopySettingsCommand: m_core->CopySettings(); return;
        case kPasteSettingsCommand: m_core->PasteSettings(); return;
        case kSavePresetCommand: m_core->SavePreset(); return;
        case kManagePresetsCommand: m_core->ManagePresets(); return;
        case kResetToOriginalCommand: m_core->ResetToOriginal(); return;
        case kResetAllCommand: m_core->ResetAll(); return;
        case kLastUsedCommand: m_core->ApplyLastUsedSettings(); return;
        default: break;
    }
    for (const DevelopMenuPlan::Preset& preset : m_plan.presets)
        if (preset.command == command) return m_core->ApplyPreset(preset.name);
}

std::unique_ptr<wxMenu> CDevelopPage::BuildContextMenu() {
    std::unique_ptr<wxMenu> menu =
        PopupMenuFromTemplate(nullptr, kDevelopContextMenuId, 0, [](int command) { return command == kAutoCollapseCommand; });
    if (menu->FindItem(kAutoCollapseCommand)) menu->Check(kAutoCollapseCommand, m_core->GetAutoCollapse() != 0);
    // A tab without groups has nothing to expand or collapse.
    CDevelopTab* tab = m_core->CurrentTab();
    for (int command : {kExpandAllCommand, kCollapseAllCommand})
        if (menu->FindItem(command)) menu->Enable(command, tab && tab->HasGroups());
    return menu;
}

// Auto-collapse is flipped here: 0 becomes 1, and a nonzero value becomes 0.
void CDevelopPage::RunContextCommand(int command) {
    switch (command) {
        case kExpandAllCommand: m_core->ExpandAllGroups(); break;
        case kCollapseAllCommand: m_core->CollapseAllGroups(); break;
        case kAutoCollapseCommand: m_core->SetAutoCollapse(!m_core->GetAutoCollapse(), 1); break;
        default: break;
    }
}

void CDevelopPage::OnButton(wxCommandEvent& event) {
    switch (event.GetId()) {
        case kMenuButton:
            // Deferred because the pop-up runs a loop of its own until the user has chosen; this
            // way the button's click is fully handled before it opens.
            CallAfter([this] {
                CVykButtonST* button = GetButton(kMenuButton);
                std::unique_ptr<wxMenu> menu = BuildDevelopMenu();
                test_events::Event("develop menu").Add("items", int(menu->GetMenuItemCount()));
                const wxRect r = button->GetRect();
                // The button's rectangle is in page coordinates, as the call expects. GetBottom is
                // the last row inside it, so a button at y 0 with height 24 opens the menu at 23.
                // Closing the menu without a choice gives wxID_NONE.
                const int command = GetPopupMenuSelectionFromUser(*menu, wxPoint(r.GetLeft(), r.GetBottom()));
                if (command != wxID_NONE) RunDevelopCommand(command);
            });
            break;
        case kExtraButton:
            if (IFilterCB* host = m_core->GetHost()) host->HostButtonCommand();
            break;
        // Buttons not handled here pass their event on to other handlers.
        default: event.Skip();
    }
}

void CDevelopPage::OnContextMenu(wxContextMenuEvent& event) {
    std::unique_ptr<wxMenu> menu = BuildContextMenu();
    // A context menu asked for from the keyboard has no position, and the mouse's is used. Both
    // are screen coordinates, hence the conversion before the menu opens.
    const wxPoint at = event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
    const int command = GetPopupMenuSelectionFromUser(*menu, ScreenToClient(at));
    if (command != wxID_NONE) RunContextCommand(command);
}

// ---- keys ---------------------------------------------------------------------------------------

bool CDevelopPage::IsInsidePageFrame(wxWindow* window) const {
    // The whole frame counts, not just the page: focus in another part of the same top-level
    // window is still inside, while a dialog with its own top-level window is not.
    if (!window || wxGetTopLevelParent(window) != wxGetTopLevelParent(const_cast<CDevelopPage*>(this))) return false;
    // A pop-up of the frame (a menu, a drop-down) has keys of its own.
    for (wxWindow* w = window; w && w != this; w = w->GetParent())
        if (dynamic_cast<wxPopupWindow*>(w)) return false;
    return true;
}

// Gathers the facts about a key, lets DecideDevelopKey judge them and carries out the result. True
// means the key is used up and reaches no window.
bool CDevelopPage::HandleDevelopKey(const wxKeyEvent& event) {
    // The thread's keys go to its newest page only (a group replaced during a run keeps its old
    // page a while).
    if (!m_keys || t_page != this) return false;
    wxWindow* focus = wxWindow::FindFocus();
    // When no window of the program has the focus, the window the event was sent to stands in for
    // it.
    if (!focus) focus = dynamic_cast<wxWindow*>(event.GetEventObject());
    DevelopKeyFacts facts;
    facts.key = KeyOf(event);
    // Leaving here keeps unrelated keys out of m_down.
    if (facts.key == DevelopKey::Other) return false;
    facts.pressed = event.GetEventType() != wxEVT_KEY_UP;
    const int code = event.GetKeyCode();
    // The toolkit repeats a held key as presses without releases (its own repeat flag is not set
    // on every event): a press of a key already down is a repeat.
    facts.repeat = facts.pressed && m_keys->m_down.count(code);
    // The set is changed after the lookup above; inserting first would make every press look like
    // a repeat. It holds raw key codes, so '+' and the numpad's plus are tracked apart although
    // KeyOf gives Plus for both.
    if (facts.pressed)
        m_keys->m_down.insert(code);
    else
        m_keys->m_down.erase(code);
    facts.alt = event.AltDown();
    facts.ctrl = event.ControlDown();
    facts.focusInside = IsInsidePageFrame(focus);
    facts.focusInEdit = dynamic_cast<wxTextCtrl*>(focus) != nullptr;
    facts.geometryTab = m_core->GetCurrentTab() == kGeometryTab;
    const DevelopKeyDecision decision = DecideDevelopKey(facts);
    if (!decision.taken) return false;
    test_events::Event("develop key").Add("key", code).Add("pressed", facts.pressed).Add("action", ActionName(decision.action));
    // The host can be null. Its actions are then dropped, but the key still counts as taken.
    IFilterCB* host = m_core->GetHost();
    switch (decision.action) {
        case DevelopKeyAction::TabKey:
            if (CDevelopTab* tab = m_core->CurrentTab()) tab->OnKey(code, facts.pressed);
            break;
        case DevelopKeyAction::FullScreen:
            if (host) host->ShowFullScreenPreview();
            break;
        case DevelopKeyAction::CompareDown:
            // The state passed is 0 while the key is down and 1 once it is released.
            if (host) host->SetZKeyState(0);
            break;
        case DevelopKeyAction::CompareUp:
            if (host) host->SetZKeyState(1);
            break;
        case DevelopKeyAction::PlusKeyCommand:
            if (host) host->PostPlusKeyCommand();
            break;
        case DevelopKeyAction::MinusKeyCommand:
            if (host) host->PostMinusKeyCommand();
            break;
        case DevelopKeyAction::MultiplyKeyCommand:
            if (host) host->PostMultiplyKeyCommand();
            break;
        case DevelopKeyAction::DivideKeyCommand:
            if (host) host->PostDivideKeyCommand();
            break;
        default: break;
    }
    return true;
}

// Registers a factory under the class name and makes no page itself; each call of the factory
// builds a new one and ignores the arguments.
void RegisterDevelopPage() {
    RegisterFilterPage("CDevelopPage",
                       [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> { return std::make_unique<CDevelopPage>(); });
}
