/*
 * Implements the Tune, Detail and Geometry tabs on a common base window. The base lays out a row
 * of toggles and buttons above a column of groups, and each tab supplies its toggles, its groups
 * and, where it has one, a panel between the row and the column. Settings are written out and
 * loaded by walking m_groups, with recording off while loading. Activation or a new image sets
 * m_needsRefresh, and the next Refresh then runs the tab's OnRefresh, which brings its view tool
 * back. Toggle and expand states are read when the window is created and saved when it is
 * destroyed.
 */
#include "DevelopModeUI/DevelopTabs.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FlatComboBox.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopMode/DevelopUndoManager.h"
#include "DevelopModeUI/DevelopAdvancedColorGroup.h"
#include "DevelopModeUI/DevelopColorGroup.h"
#include "DevelopModeUI/DevelopCropGroup.h"
#include "DevelopModeUI/DevelopCurvesGroup.h"
#include "DevelopModeUI/DevelopDetailGroups.h"
#include "DevelopModeUI/DevelopExposureGroup.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "DevelopModeUI/DevelopHSLColorGroup.h"
#include "DevelopModeUI/DevelopHistogramGroup.h"
#include "DevelopModeUI/DevelopLightingGroup.h"
#include "DevelopModeUI/DevelopPreviewGroup.h"
#include "DevelopModeUI/GeometryGroups.h"
#include "DevelopTuneGroupSupport.h"
#include "Edit/DevelopSettingsStore.h"
#include "EditUI/FilterControls.h"
#include "EditUI/GeometryCropTool.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"

namespace {

// Red is the low byte of a COLORREF: 0x000000FF gives pure red, not blue.
wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

constexpr int kIconSize = 16;

// Flat on the tab's strip, as the edit view's icon buttons: only the rounded hot and pressed
// borders show, so that the icons keep their contrast.
void StyleRowButton(CVykButtonST* button) {
    const EditModeColorSet c = EditModeColors();
    button->SetPressedBackground(true, false);
    button->SetDrawBorder(false, false);
    button->SetFocusBorder(false);
    button->SetPressedBorder(true);
    button->SetRoundBorder(true, false);
    button->SetHotBorder(true, false);
    button->SetColorScheme(c.panelBack, c.text, c.border, c.panelBack);
}

// Replaces the selection rather than adding to it: whatever the caller had chosen before is
// cleared first.
void Select(DevelopGroupSelection& out, std::initializer_list<int> groups) {
    out.SetAll(false);
    for (int group : groups) out.chosen[size_t(group)] = true;
}

}  // namespace

// ---- the tab ------------------------------------------------------------------------------------

CDevelopTabWindow::CDevelopTabWindow(unsigned titleId, const wchar_t* fallbackTitle)
    : m_title(DevelopText(titleId, fallbackTitle)), m_menu(*this, kTabDevelopPreset, kMenuId) {}

CDevelopTabWindow::~CDevelopTabWindow() {
    // The column's expand states and the toggles outlive the tab's window.
    if (m_container) m_container->SaveExpandStates();
    // The derived tab is already gone at this point, so a call to the virtual Toggles() would not
    // reach it. SaveToggles works from the specs kept in m_toggles instead.
    SaveToggles();
}

// Toggles, CreateGroups and PlacePanel belong to the derived tabs, so they are called from here
// and not from the constructor, where the derived part does not exist yet.
bool CDevelopTabWindow::Create(wxWindow* parent) {
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxSize(200, 200), wxTAB_TRAVERSAL | wxBORDER_NONE))
        return false;
    SetBackgroundColour(Colour(EditModeColors().panelBack));
    SetForegroundColour(Colour(EditModeColors().text));
    m_container = new CDevelopGroupContainerCtrl;
    if (!m_container->Create(this)) {
        // The pointer is cleared along with the object because the destructor, Relayout and the
        // notifications take a non-null m_container as usable.
        delete m_container;
        m_container = nullptr;
        return false;
    }
    CreateButtons();
    CreateGroups();
    if (!m_groups.empty()) m_container->LoadExpandStates();
    if (m_callback) m_container->SetAutoCollapse(m_callback->GetAutoCollapse());
    // Has to come before the first Relayout: PlacePanel reads the toggles to decide whether the
    // panel above the column is shown.
    CreateToggles();
    // Skipping the event lets the default size handling run as well.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Relayout();
        event.Skip();
    });
    // Button events travel up from child to parent, so this one handler serves the row's buttons
    // and the toggles and tells them apart by id.
    Bind(wxEVT_BUTTON, &CDevelopTabWindow::OnButton, this);
    Bind(wxEVT_PAINT, &CDevelopTabWindow::OnPaint, this);
    Relayout();
    Show();
    return true;
}

template <class Group>
Group* CDevelopTabWindow::MakeGroup(wxWindow* parent) {
    auto* group = new Group;
    // Callback and dialogs are set before Create so that the group can use them while it builds
    // its controls.
    group->SetCallback(m_callback);
    group->SetDialogs(m_dialogs);
    // Until Create succeeds nothing else owns the group. One that already has a window must go
    // through Destroy, as wx requires for windows; one without can simply be deleted.
    if (!group->Create(parent)) {
        // A group without its window is left out: every loop of the tab skips it.
        if (group->GetHandle()) group->Destroy();
        else delete group;
        return nullptr;
    }
    return group;
}

void CDevelopTabWindow::CreateButtons() {
    struct Spec {
        int id;
        unsigned icon, tip;
        const wchar_t* fallback;
    };
    // The order fixes the places in m_buttons: 0 undo, 1 redo, 2 help, 3 menu. Relayout and
    // SetUndoRedo use these numbers directly, so a new button must not shift them.
    const Spec specs[4] = {{kUndoButton, 26122, 26669, L"Undo"},
                           {kRedoButton, 26123, 26670, L"Redo"},
                           {kHelpButton, 26113, 26715, L"Help"},
                           {kMenuButton, 27245, 27279, L"Tab menu"}};
    for (size_t i = 0; i < 4; ++i) {
        auto* button = new CVykButtonST;
        button->Create(this, specs[i].id, wxEmptyString, wxDefaultPosition, wxSize(kButtonSize, kButtonSize));
        // Created hidden: Relayout shows help and menu, while undo and redo wait until SetUndoRedo
        // reports a step to take.
        button->Hide();
        button->SetIcon(int(specs[i].icon), kIconSize, kIconSize);
        button->SetTooltipText(wxString(DevelopText(specs[i].tip, specs[i].fallback)));
        StyleRowButton(button);
        m_buttons[i] = button;
    }
}

// Builds the left end of the row from the tab's specs. A spec with a value name becomes a check
// box whose state is stored; one without becomes a push button with nothing to store.
void CDevelopTabWindow::CreateToggles() {
    RegistryKey key;
    const bool stored = key.OpenReadKey(HKEY_CURRENT_USER, kDevelopTabSettingsKey) == 0;
    int x = 4;
    for (const ToggleSpec& spec : Toggles()) {
        auto* button = new CVykButtonST;
        button->Create(this, spec.id, wxEmptyString, wxPoint(x, 0), wxSize(kButtonSize, kButtonSize),
                       spec.value ? BS_CHECKBOX : BS_PUSHBUTTON);
        // A spec with 0 as its unchecked icon shows the checked icon in both states.
        button->SetIcon(int(spec.checkedIcon), kIconSize, kIconSize, int(spec.uncheckedIcon ? spec.uncheckedIcon : spec.checkedIcon),
                        kIconSize, kIconSize);
        button->SetTooltipText(wxString(DevelopText(spec.tooltip, L"")));
        StyleRowButton(button);
        // If the key cannot be opened, the spec's default decides. With the key open, a stored 0
        // unchecks a toggle whose default is 1. A push button gets a press message instead, which
        // the Geometry tab handles.
        if (spec.value) button->SetCheck(stored ? int(key.GetDWORD(spec.value, DWORD(spec.defaultState))) != 0 : spec.defaultState, false);
        else button->m_nPressMessage = CDevelopGeometryTab::kOverlayMessage;
        button->Show();
        m_toggles.emplace_back(spec, button);
        // The buttons start at 4, 28, 52 and so on. Relayout does not move them, as they count
        // from the left edge and do not depend on the width.
        x += 24;
    }
}

void CDevelopTabWindow::SaveToggles() const {
    RegistryKey key;
    bool opened = false;
    for (const auto& [spec, button] : m_toggles) {
        if (!spec.value) continue;
        // The key is opened at the first toggle that has something to store, and that one opening
        // serves the rest. A tab without such toggles does not touch the registry, and a failed
        // opening saves nothing.
        if (!opened && key.OpenWriteKey(HKEY_CURRENT_USER, kDevelopTabSettingsKey) != 0) return;
        opened = true;
        key.SetDWORD(spec.value, button->GetCheck() ? 1 : 0);
    }
}

// Looks through the row's four buttons first and then the toggles; an id found in neither gives
// null.
CVykButtonST* CDevelopTabWindow::GetButton(int id) const {
    for (CVykButtonST* button : m_buttons)
        if (button && button->GetId() == id) return button;
    return GetToggle(id);
}

CVykButtonST* CDevelopTabWindow::GetToggle(int id) const {
    for (const auto& toggle : m_toggles)
        if (toggle.first.id == id) return toggle.second;
    return nullptr;
}

// Asks the container rather than m_groups, because that list may begin with a panel that stands
// above the column, such as the histogram or the preview.
CDevelopGroup* CDevelopTabWindow::GetGroup() const {
    if (!m_container) return nullptr;
    const std::vector<CDevelopGroup*> groups = m_container->GetGroups();
    return groups.empty() ? nullptr : groups.front();
}

wxWindow* CDevelopTabWindow::GetFocusTarget() const { return nullptr; }

void CDevelopTabWindow::SetDialogs(IDevelopCommandDialogs* dialogs) {
    m_dialogs = dialogs;
    for (CDevelopGroup* group : m_groups) group->SetDialogs(dialogs);
}

void CDevelopTabWindow::SetCallback(IDevelopCallback* callback) {
    CDevelopTab::SetCallback(callback);
    for (CDevelopGroup* group : m_groups) group->SetCallback(callback);
}

// Places everything for the current width; called on resize and when a toggle shows or hides the
// panel. The buttons must exist by then, as they are used unchecked.
void CDevelopTabWindow::Relayout() {
    if (!m_container) return;
    const wxSize size = GetClientSize();
    // Must come first: it sets m_topOffset, the height taken by the tab's panel, and the column's
    // position below depends on it.
    PlacePanel(size.x);
    const int cx = size.x, cy = size.y;
    // Counted from the right edge in steps of 24: at a width of 300 the menu stands at 276, help
    // at 252, redo at 228 and undo at 204.
    m_buttons[3]->SetSize(cx - 24, 0, kButtonSize, kButtonSize);
    m_buttons[2]->SetSize(cx - 48, 0, kButtonSize, kButtonSize);
    m_buttons[1]->SetSize(cx - 72, 0, kButtonSize, kButtonSize);
    m_buttons[0]->SetSize(cx - 96, 0, kButtonSize, kButtonSize);
    // Undo and redo are positioned but not shown here, since their visibility belongs to
    // SetUndoRedo.
    m_buttons[3]->Show();
    m_buttons[2]->Show();
    // The column takes what is left under the row and the panel; in a window too low for both, the
    // height stops at 0 instead of turning negative.
    m_container->SetSize(0, m_topOffset + kRowHeight, cx, std::max(0, cy - m_topOffset - kRowHeight));
    m_container->Show();
    // Named through wxPanel because the tab's own Refresh() is the step after a render, not a
    // repaint.
    wxPanel::Refresh(false);
}

void CDevelopTabWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxColour back = Colour(EditModeColors().panelBack);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(back));
    // Paints down to the top of the column, which covers the strip beside a panel narrower than
    // the tab.
    dc.DrawRectangle(0, 0, GetClientSize().x, m_topOffset + kRowHeight);
}

void CDevelopTabWindow::OnButton(wxCommandEvent& event) {
    switch (event.GetId()) {
        case kUndoButton:
            if (m_callback) m_callback->Undo();
            return;
        case kRedoButton:
            if (m_callback) m_callback->Redo();
            return;
        case kHelpButton: ShowHelp(); return;
        case kMenuButton:
            // The menu runs its own event loop, so it is opened after the click has been fully
            // handled rather than from inside the button's event.
            CallAfter([this] {
                std::unique_ptr<wxMenu> menu = BuildTabMenu();
                const int command = GetPopupMenuSelectionFromUser(*menu, wxPoint(GetClientSize().x / 2, GetClientSize().y / 2));
                if (command != wxID_NONE) RunTabCommand(command);
            });
            return;
        default: break;
    }
    // Toggles are handed to the derived tab by id. Any other id is skipped, so that handlers
    // further up still get the event.
    if (GetToggle(event.GetId())) return OnToggle(event.GetId());
    event.Skip();
}

std::unique_ptr<wxMenu> CDevelopTabWindow::BuildTabMenu() { return m_menu.Build(); }

void CDevelopTabWindow::ShowHelp() {
    // The program's own help book at the tab's topic; a book that cannot be opened says why.
    test_events::Event("develop tab help").Add("tab", wxString(m_title).utf8_string()).Add("topic", GetHelpId());
    OpenHelpTopic(DWORD(GetHelpId()), this);
}

void CDevelopTabWindow::GetParams(CDevelopParams& out) {
    for (CDevelopGroup* group : m_groups) group->WriteParams(out);
}

// Loading must not look like the user's work, so recording is off around each ReadParams. The
// state is kept per group: one that was already silent stays silent afterwards.
void CDevelopTabWindow::SetParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    for (CDevelopGroup* group : m_groups) {
        const bool recording = group->IsRecording();
        group->SetRecording(false);
        group->ReadParams(in, selection);
        group->SetRecording(recording);
    }
}

void CDevelopTabWindow::LoadOwnerParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    SetParams(in, selection);
}

// The tool in use belonged to the previous picture and is put away. Setting m_needsRefresh lets
// the next Refresh bring this tab's own tool back.
void CDevelopTabWindow::OnNewImage() {
    if (m_callback) m_callback->DeactivateViewTool();
    m_needsRefresh = true;
    if (m_container) m_container->NotifyNewImage();
}

void CDevelopTabWindow::OnImageReady() {
    if (m_container) m_container->NotifyImageReady();
}

// Leaving the tab does not clear the flag, so a refresh that is still due is done later.
void CDevelopTabWindow::Activate(int on) {
    if (on) m_needsRefresh = true;
}

void CDevelopTabWindow::Refresh() {
    // After each render of the page the groups read what it produced; the tab's own refresh runs
    // only once per activation or new image, so that switching tabs renders once.
    for (CDevelopGroup* group : m_groups) group->OnImageRendered();
    if (!m_needsRefresh) return;
    // The derived tab's step comes first and the container's current group is reactivated after
    // it, so that the group has the last word.
    OnRefresh();
    if (m_container) m_container->ReactivateCurrentGroup();
    m_needsRefresh = false;
}

void CDevelopTabWindow::SetUndoRedo(bool canUndo, const std::wstring& undo, bool canRedo, const std::wstring& redo) {
    CVykButtonST* undoButton = m_buttons[0];
    CVykButtonST* redoButton = m_buttons[1];
    // Before Create there are no buttons to update.
    if (!undoButton) return;
    undoButton->Show(canUndo);
    redoButton->Show(canRedo);
    // The toolkit's tips show their text as it is: a group title's "&" ("Shadows & Highlights")
    // needs no doubling to show itself.
    undoButton->SetTooltipText(wxString(undo));
    redoButton->SetTooltipText(wxString(redo));
    // Where a program test clicks them, once shown.
    const wxPoint undoAt = canUndo ? WindowCentreInFrame(undoButton) : wxPoint();
    // A hidden button is reported at 0, 0. The positions are taken after the Show calls above, so
    // they match what is on screen.
    const wxPoint redoAt = canRedo ? WindowCentreInFrame(redoButton) : wxPoint();
    test_events::Event("develop tab buttons")
        .Add("tab", wxString(m_title).utf8_string())
        .Add("undo", wxString(undo).utf8_string())
        .Add("undoX", undoAt.x)
        .Add("undoY", undoAt.y)
        .Add("redoX", redoAt.x)
        .Add("redoY", redoAt.y);
}

// Stores the setting in either case, but closes groups now when both arguments are nonzero. An
// empty column has no first group, and pane group 0 is passed instead.
void CDevelopTabWindow::SetAutoCollapse(int value, int collapseNow) {
    if (!m_container) return;
    m_container->SetAutoCollapse(value);
    // The column's first group stays open: the others close to make room for it.
    if (value && collapseNow) m_container->CollapseToFit(GetGroup() ? m_container->PaneGroupOf(GetGroup()) : 0, 0);
}

bool CDevelopTabWindow::HasGroups() { return m_container && !m_container->GetGroups().empty(); }

void CDevelopTabWindow::ExpandAllGroups() {
    if (m_container) m_container->ExpandAll();
}

void CDevelopTabWindow::CollapseAllGroups() {
    if (m_container) m_container->CollapseAll();
}

// Default settings are applied through this tab's selection, so the other tabs keep theirs. The
// snapshot follows SetParams so that the recorded step holds the settings after the reset. Without
// a callback nothing is done.
void CDevelopTabWindow::ResetAll() {
    if (!m_callback) return;
    DevelopGroupSelection selection;
    GetSelection(selection);
    m_callback->SetParams(CDevelopParams(), &selection);
    m_callback->Snapshot(3, L"");
    m_callback->ShowStatusMessage(DevelopText(kResetAllText, L"Reset All"), 2.0);
}

// ---- Tune ---------------------------------------------------------------------------------------

CDevelopTuneTab::CDevelopTuneTab() : CDevelopTabWindow(kTitle, L"Tune") {}

// A spec reads: id, checked icon, unchecked icon, tooltip, registry value name, default state. So
// the histogram starts out shown and clipping starts out off until the user's choice is stored.
std::vector<CDevelopTabWindow::ToggleSpec> CDevelopTuneTab::Toggles() const {
    // The bundle keeps 27426, 27427 and 27063 for the edit view's split button: the histogram
    // toggle has pictures and a tip of its own.
    return {{kHistogramToggle, 27446, 27447, 27446, L"ShowHistogram", 1},
            {kClippingToggle, 27428, 27429, 26729, L"ShowClipping", 0}};
}

void CDevelopTuneTab::CreateGroups() {
    // Its parent is the tab and not the container, so it stays above the column and is placed by
    // PlacePanel. It is still listed in m_groups for loading and refreshing.
    m_histogram = MakeGroup<CDevelopHistogramGroup>(this);
    m_exposure = MakeGroup<CDevelopExposureGroup>(m_container);
    m_color = MakeGroup<CDevelopColorGroup>(m_container);
    m_lighting = MakeGroup<CDevelopLightingGroup>(m_container);
    m_hsl = MakeGroup<CDevelopHSLColorGroup>(m_container);
    m_curves = MakeGroup<CDevelopCurvesGroup>(m_container);
    m_advanced = MakeGroup<CDevelopAdvancedColorGroup>(m_container);
    // The column may leave groups out for a grey picture, but m_groups below takes in every group
    // that was created, so settings without a visible group are still loaded and written.
    for (CDevelopGroup* group : ArrangementFor(m_callback && m_callback->IsGreyscale())) m_container->AddGroup(group);
    // Written, loaded and refreshed in this order.
    for (CDevelopGroup* group : std::initializer_list<CDevelopGroup*>{m_histogram, m_color, m_exposure, m_curves, m_lighting, m_advanced, m_hsl})
        if (group) m_groups.push_back(group);
}

// Keeps the panel's own size and centres it: 256 wide in a tab of 300 gives x = 22. The column
// then starts lower by the panel's height, or directly under the row when the panel is hidden.
void CDevelopTuneTab::PlacePanel(int width) {
    CVykButtonST* toggle = GetToggle(kHistogramToggle);
    if (m_histogram && toggle && toggle->GetCheck()) {
        const wxSize size = m_histogram->GetSize();
        m_histogram->SetSize((width - size.x) / 2, kRowHeight, size.x, size.y);
        m_histogram->Show();
        m_topOffset = size.y;
    } else {
        if (m_histogram) m_histogram->Hide();
        m_topOffset = 0;
    }
}

void CDevelopTuneTab::OnToggle(int id) {
    // Showing or hiding the histogram moves the column and needs no new render.
    if (id == kHistogramToggle) return Relayout();
    if (id == kClippingToggle) {
        // Remembers the state the user clicked, apart from the button's check mark, because OnKey
        // changes that mark for as long as the key is held.
        m_clippingState = GetToggle(kClippingToggle)->GetCheck();
        if (m_callback) m_callback->Apply(kApplyForcedPreview);
    }
}

void CDevelopTuneTab::GetSelection(DevelopGroupSelection& out) {
    Select(out, {kDevelopGroupExposure, kDevelopGroupHighlightRecovery, kDevelopGroupContrast, kDevelopGroupFillLight,
                 kDevelopGroupSaturation, kDevelopGroupWhiteBalance, kDevelopGroupColorProfile, kDevelopGroupToneCurves,
                 kDevelopGroupCameraCurves, kDevelopGroupLighting, kDevelopGroupAdvancedHSL});
}

// Gives the column's order from top to bottom. A grey picture leaves out the colour and HSL
// groups. Groups whose window could not be made are null and are dropped, so the result can go
// straight to the container.
std::vector<CDevelopGroup*> CDevelopTuneTab::ArrangementFor(bool greyscale) const {
    // The colour profile stays for every picture: the display profile is chosen there.
    std::vector<CDevelopGroup*> groups;
    const std::initializer_list<CDevelopGroup*> colour = {m_exposure, m_color, m_lighting, m_hsl, m_curves, m_advanced};
    const std::initializer_list<CDevelopGroup*> grey = {m_exposure, m_lighting, m_curves, m_advanced};
    for (CDevelopGroup* group : greyscale ? grey : colour)
        if (group) groups.push_back(group);
    return groups;
}

void CDevelopTuneTab::Arrange() {
    const std::vector<CDevelopGroup*> wanted = ArrangementFor(m_callback && m_callback->IsGreyscale());
    // Two pictures of the same kind in a row need the same groups, and this comparison spares the
    // column a rebuild.
    if (!m_container || m_container->GetGroups() == wanted) return;
    // The expand states are kept by title: the groups open again as they were.
    Freeze();
    // States are saved while the old groups are still in the column and loaded once the new ones
    // are. The same group objects are put back later, so taking one out of the column must leave
    // it alive.
    m_container->SaveExpandStates();
    for (CDevelopGroup* group : m_container->GetGroups()) m_container->RemoveGroup(group);
    for (CDevelopGroup* group : wanted) m_container->AddGroup(group);
    m_container->LoadExpandStates();
    Thaw();
    m_container->wxWindow::Refresh();
}

// Whether the picture is grey can change with each image, so the column is arranged anew. The
// histogram stands outside the container and is therefore told separately, as in OnImageReady.
void CDevelopTuneTab::OnNewImage() {
    CDevelopTabWindow::OnNewImage();
    Arrange();
    if (m_histogram) m_histogram->OnNewImage();
}

void CDevelopTuneTab::OnImageReady() {
    CDevelopTabWindow::OnImageReady();
    if (m_histogram) m_histogram->OnImageReady();
    // Clipping shows the colour channels that clip: a grey picture has none of its own.
    if (CVykButtonST* clipping = GetToggle(kClippingToggle)) clipping->Show(!(m_callback && m_callback->IsGreyscale()));
}

void CDevelopTuneTab::OnViewToolChanged(void* tool) {
    for (CDevelopGroup* group : m_groups) group->OnViewToolChanged(tool);
}

void CDevelopTuneTab::OnKey(int key, int pressed) {
    CVykButtonST* clipping = GetToggle(kClippingToggle);
    // The mark becomes "pressed differs from the remembered state". With clipping off, pressing
    // gives 1 and releasing 0; with it on, pressing gives 0 and releasing 1. The remembered state
    // is left unchanged, which is why release restores it.
    if (key != 'E' || !clipping) return;
    // E shows clipping while held, or hides it while held when it is on.
    clipping->SetCheck((pressed != 0) != (m_clippingState != 0) ? 1 : 0);
    if (m_callback) m_callback->Apply(kApplyForcedPreview);
}

// The base does nothing without a callback, whereas the exposure group is reset in either case.
void CDevelopTuneTab::ResetAll() {
    CDevelopTabWindow::ResetAll();
    if (m_exposure) m_exposure->Reset();
}

// Reads the button's mark and not m_clippingState, so the answer also follows the E key while it
// is held.
bool CDevelopTuneTab::IsClippingShown() {
    CVykButtonST* clipping = GetToggle(kClippingToggle);
    return clipping && clipping->GetCheck();
}

void CDevelopTuneTab::SetHistograms(const CHistogramSet& curves, const CHistogramSet& histogram) {
    if (m_curves) m_curves->SetHistogram(curves);
    if (m_histogram) m_histogram->SetHistogramData(&histogram);
}

void CDevelopTuneTab::SetHistogramValues(double black, double white) {
    if (m_histogram) m_histogram->ShowClipping(black, white);
}

// With no colour group the base class answers, and its result tells whether the values were filled
// in.
bool CDevelopTuneTab::GetAsShotTemperature(int& temperature, int& tint) {
    if (!m_color) return CDevelopTab::GetAsShotTemperature(temperature, tint);
    temperature = m_color->AsShot().kelvin;
    tint = m_color->AsShot().tint;
    return true;
}

void CDevelopTuneTab::OnCameraCurvesChanged() {
    if (m_curves) m_curves->LoadCameraCurves();
}

namespace {

// The exposure group's sliders in the order the tab lists them.
constexpr int kExposureSliders[] = {CDevelopExposureGroup::kExposure, CDevelopExposureGroup::kContrast,
                                    CDevelopExposureGroup::kVibrance, CDevelopExposureGroup::kHighlightRecovery,
                                    CDevelopExposureGroup::kFillLight};

}  // namespace

// The index counts along kExposureSliders: 3 is highlight recovery, and 5 or more gives null, as
// does a missing exposure group.
wxWindow* CDevelopTuneTab::GetSlider(size_t index) const {
    CSafeFancySlider* slider = m_exposure && index < std::size(kExposureSliders) ? m_exposure->GetSlider(kExposureSliders[index]) : nullptr;
    return slider ? static_cast<wxWindow*>(slider->GetBitmapSlider()) : nullptr;
}

// Stands in for a move by the user: the value is set and the slider's change message is then sent
// to its owner, the way a drag would report it. An index past the list is ignored.
void CDevelopTuneTab::MoveSlider(size_t index, int value) {
    if (!m_exposure || index >= std::size(kExposureSliders)) return;
    CSafeFancySlider* slider = m_exposure->GetSlider(kExposureSliders[index]);
    slider->SetValue(value);
    CControlEvent moved(WM_FANCYSLIDER_CHANGED, slider);
    NotifyOwner(moved);
}

wxWindow* CDevelopTuneTab::GetFocusTarget() const { return GetSlider(0); }

// ---- Detail -------------------------------------------------------------------------------------

CDevelopDetailTab::CDevelopDetailTab() : CDevelopTabWindow(kTitle, L"Detail") {}

std::vector<CDevelopTabWindow::ToggleSpec> CDevelopDetailTab::Toggles() const {
    return {{kPreviewToggle, 27430, 27431, 26603, L"ShowPreview", 1}};
}

void CDevelopDetailTab::CreateGroups() {
    // A child of the tab, not of the container: it stays above the column and is not among the
    // groups the container arranges, though m_groups lists it first.
    m_preview = MakeGroup<CDevelopPreviewGroup>(this);
    m_sharpening = MakeGroup<CDevelopSharpeningGroup>(m_container);
    m_noiseReduction = MakeGroup<CDevelopNoiseReductionGroup>(m_container);
    for (CDevelopGroup* group : std::initializer_list<CDevelopGroup*>{m_sharpening, m_noiseReduction})
        if (group) m_container->AddGroup(group);
    for (CDevelopGroup* group : std::initializer_list<CDevelopGroup*>{m_preview, m_sharpening, m_noiseReduction})
        if (group) m_groups.push_back(group);
}

// Unlike the histogram, the preview is stretched to the full width and keeps its height. The
// offset is read after SetSize, so it matches the height the group really has.
void CDevelopDetailTab::PlacePanel(int width) {
    CVykButtonST* toggle = GetToggle(kPreviewToggle);
    const bool shown = m_preview && toggle && toggle->GetCheck();
    if (shown) {
        m_preview->SetSize(0, kRowHeight, width, m_preview->GetSize().y);
        m_preview->Show();
        m_topOffset = m_preview->GetSize().y;
    } else {
        if (m_preview) m_preview->Hide();
        m_topOffset = 0;
    }
}

void CDevelopDetailTab::OnToggle(int id) {
    if (id != kPreviewToggle) return;
    // Comes first because it shows or hides the preview, and the tool's state below is taken from
    // IsShown.
    Relayout();
    // The preview's tool goes with the preview; shown again, the preview renders its region.
    if (m_preview) m_preview->ActivateTool(m_preview->IsShown());
    if (m_callback) m_callback->Apply(kApplyForcedPreview);
}

// Chromatic aberration is chosen with the other two, so Reset All on this tab resets it as well.
void CDevelopDetailTab::GetSelection(DevelopGroupSelection& out) {
    Select(out, {kDevelopGroupSharpening, kDevelopGroupNoiseReduction, kDevelopGroupChromaticAberration});
}

// The preview lies outside the container, so the base's notice to the container is followed by one
// to the preview itself.
void CDevelopDetailTab::OnNewImage() {
    CDevelopTabWindow::OnNewImage();
    if (m_preview) m_preview->OnNewImage();
}

void CDevelopDetailTab::OnImageReady() {
    CDevelopTabWindow::OnImageReady();
    if (m_preview) m_preview->OnImageReady();
}

// With the preview switched off its tool stays off too, even when the tab is activated or a new
// image arrives.
void CDevelopDetailTab::OnRefresh() {
    if (m_preview && m_preview->IsShown()) m_preview->ActivateTool(true);
}

// A hidden preview reports no rectangle, so the caller can tell that there is no region to show.
bool CDevelopDetailTab::GetPreviewRect(RECT& rect) { return m_preview && m_preview->IsShown() && m_preview->GetPreviewRect(rect); }

int CDevelopDetailTab::SetDetailPreview(const CDIBPtr& image) { return m_preview ? m_preview->SetPreviewImage(image) : 0; }

void CDevelopDetailTab::ClearDetailPreview() {
    if (m_preview) m_preview->SetPreviewImage(CDIBPtr());
}

// ---- Geometry -----------------------------------------------------------------------------------

CDevelopGeometryTab::CDevelopGeometryTab() : CDevelopTabWindow(kTitle, L"Geometry") {
    // The hide button sends this message on press and on release, with the second value telling
    // which. A plain click event would come too late for something that lasts while the button is
    // held. Other messages are passed on.
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.Message() != kOverlayMessage) return event.Skip();
        // Held down, the hide button fades the crop overlay out; released, back in.
        if (CGeometryCropTool* tool = CropTool()) tool->SetOverlayHidden(event.Second() != 0, true);
    });
}

// The hide button has neither a value name nor a second icon: it is a push button with one
// picture, and its state is not saved.
std::vector<CDevelopTabWindow::ToggleSpec> CDevelopGeometryTab::Toggles() const {
    return {{kGridToggle, 27432, 27363, 27012, L"ShowGrid", 1}, {kHideOverlayButton, 27433, 0, 27271, nullptr, 0}};
}

void CDevelopGeometryTab::CreateGroups() {
    for (CDevelopGroup* group : AddGeometryGroups(m_container)) {
        group->SetCallback(m_callback);
        m_groups.push_back(group);
        // Lens and perspective are the same type, so they are told apart by order: the first
        // slider group becomes m_lens and the second m_perspective. Changing the order in
        // AddGeometryGroups would swap them.
        if (!m_lens) m_lens = dynamic_cast<CDevelopSliderGroup*>(group);
        else if (!m_perspective && dynamic_cast<CDevelopSliderGroup*>(group)) m_perspective = dynamic_cast<CDevelopSliderGroup*>(group);
        if (auto* rotate = dynamic_cast<CDevelopRotateGroup*>(group)) m_rotate = rotate;
        if (auto* crop = dynamic_cast<CDevelopCropGroup*>(group)) m_crop = crop;
    }
    // Done after the loop, when the groups have been sorted out by type; a group that was not
    // found is passed over.
    if (m_rotate) develop_tune::AnnounceLayout(*m_rotate, m_rotate->GetButton(CDevelopRotateGroup::kRotateRight));
    if (m_rotate) develop_tune::AnnounceLayout(*m_rotate, m_rotate->GetButton(CDevelopRotateGroup::kLineTool), "Rotation line");
    if (m_crop) develop_tune::AnnounceLayout(*m_crop, m_crop->GetRatioList());
}

void CDevelopGeometryTab::GetSelection(DevelopGroupSelection& out) {
    Select(out, {kDevelopGroupLensDistortion, kDevelopGroupRotation, kDevelopGroupPerspective, kDevelopGroupCrop});
}

// Looked up at every use rather than stored, because the view's tool can change at any time. The
// inner cast requires the tool to be handed over as a CSubject; the outer one gives null when
// there is no tool or another kind is active.
CGeometryCropTool* CDevelopGeometryTab::CropTool() const {
    return m_callback ? dynamic_cast<CGeometryCropTool*>(static_cast<CSubject*>(m_callback->GetViewTool())) : nullptr;
}

// The toggle keeps the user's choice and the tool receives a copy. With no crop tool active
// nothing happens here, and OnRefresh passes the choice on later.
void CDevelopGeometryTab::ShowGrid() {
    CVykButtonST* grid = GetToggle(kGridToggle);
    if (CGeometryCropTool* tool = CropTool(); tool && grid) tool->SetGridVisible(grid->GetCheck() != 0);
}

void CDevelopGeometryTab::OnRefresh() {
    // The tool has to be active before ShowGrid, which finds it through the callback; the other
    // way round, the grid setting would not reach it.
    if (m_crop) m_crop->ActivateTool(true);
    ShowGrid();
}

void CDevelopGeometryTab::OnViewToolChanged(void* tool) {
    for (CDevelopGroup* group : m_groups) group->OnViewToolChanged(tool);
}

// The hide button needs nothing here, as its work is done through the press message bound in the
// constructor.
void CDevelopGeometryTab::OnToggle(int id) {
    if (id == kGridToggle) ShowGrid();
}

// Has the same effect as holding the hide button down. Without an active crop tool the key is
// ignored, and the button's look stays unchanged too.
void CDevelopGeometryTab::OnKey(int key, int pressed) {
    CGeometryCropTool* tool = CropTool();
    if (key != 'E' || !tool) return;
    // E hides the overlay while held, and shows the hide button pushed meanwhile.
    tool->SetOverlayHidden(pressed != 0, true);
    if (CVykButtonST* button = GetToggle(kHideOverlayButton)) button->SetCheck(pressed ? 1 : 0);
}

// This tab has no slider to offer first, so focus goes to the rotate-right button, or nowhere when
// the rotation group is absent.
wxWindow* CDevelopGeometryTab::GetFocusTarget() const {
    return m_rotate ? static_cast<wxWindow*>(m_rotate->GetButton(CDevelopRotateGroup::kRotateRight)) : nullptr;
}
