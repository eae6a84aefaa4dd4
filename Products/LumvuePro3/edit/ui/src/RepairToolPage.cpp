/*
 * Runs the page that sets up the repair brush: nib width, feathering and the choice between
 * healing and cloning. It does not change the picture itself: PassBrushWidths writes the widths
 * into the host's drawing settings, and ChooseDrawingTool selects the host's edit tool. A non-null
 * m_nib is the sign that the controls exist; until then the choices live in m_choices. While the
 * page is active the edited view's selection outline is hidden, with m_outlineView and
 * m_savedOutline holding what is needed to bring it back.
 */
#include "EditUI/RepairToolPage.h"

#include <cwchar>
#include <tuple>

#include <wx/stattext.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/VykRadioButton.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/ViewTabIndex.h"
#include "EditUI/EditSlotView.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/LayerView.h"
#include "EditUI/SurveyButton.h"
#include "EditUI/ViewTabManager.h"
#include "Foundation/ResourceModule.h"
#include "Viewer/DrawingToolSettings.h"
#include "Viewer/HostCallbacks.h"

namespace {

constexpr int kLeft = 14, kTop = 10, kWidth = 256, kGap = 12, kRadio = 22, kButton = 26;
constexpr int kStatusHeight = 56;  // three lines of the longest status text

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

}  // namespace

CRepairToolDlg::CRepairToolDlg() : CTabFilterPage(kTemplate) {}

// Covers a page that closes without being deactivated. After OnDeactivate there is nothing left to
// restore and the call does nothing.
CRepairToolDlg::~CRepairToolDlg() { RestoreOutline(); }

int CRepairToolDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

void CRepairToolDlg::OnInitDialog() {
    int top = kTop;
    // Each tuple carries the address of a member, so the two passes fill m_nib and then
    // m_feathering.
    for (auto [slider, id, caption, low, high, start] :
         {std::tuple{&m_nib, kNibWidth, kNibText, kRepairNibMin, kRepairNibMax, kRepairNibDefault},
          std::tuple{&m_feathering, kFeathering, kFeatheringText, kRepairFeatherMin, kRepairFeatherMax,
                     kRepairFeatherDefault}}) {
        *slider = AddPageSlider(this, id, Text(caption), low, high, start, kSliderLook, kLeft, kWidth, top, kGap);
    }
    m_heal = new CVykRadioButton;
    // wxRB_GROUP opens a group that the clone button joins, so choosing one clears the other. The
    // control ids also serve as the ids of the caption strings.
    m_heal->Create(this, kHeal, Text(kHeal), wxPoint(kLeft, top), wxSize(kWidth, kRadio), wxRB_GROUP);
    top += kRadio + 4;
    m_clone = new CVykRadioButton;
    m_clone->Create(this, kClone, Text(kClone), wxPoint(kLeft, top), wxSize(kWidth, kRadio), 0);
    top += kRadio + kGap;
    m_heal->SetValue(true);
    // wxST_NO_AUTORESIZE keeps the reserved height whatever the text, so the reset button below
    // needs no moving.
    m_status = new wxStaticText(this, kStatus, "", wxPoint(kLeft, top), wxSize(kWidth, kStatusHeight),
                                wxST_NO_AUTORESIZE);
    ShowStatus(LoadResourceString(nullptr, kStartStatusText));
    top += kStatusHeight + kGap;
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 80, top), wxSize(80, kButton));
    ApplyThemeToButton(m_reset, kResetTip, false);
    // If the heal button sits at height T, clone is at T + 26, the status at T + 60 and the reset
    // button at T + 128, so the page needs T + 168 by 284.
    SetMinSize(wxSize(kLeft * 2 + kWidth, top + kButton + kLeft));

    // Bound after all controls are made: GetChoices reads the radio buttons as soon as m_nib is
    // set.
    Bind(EVT_CONTROL_NOTIFY, &CRepairToolDlg::OnControl, this);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ChooseDrawingTool(); });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });

    PassBrushWidths();
    // The strokes show without the selection's marching ants over them.
    if (CViewTabManager* tabs = ViewTabManagerOf(m_host)) tabs->SelectTab(EditedTabIndex(), TRUE);
    // Follows the tab switch, so that it acts on the view being edited from now on.
    HideOutline();
    Refresh0();
}

// Must not run twice without RestoreOutline between, or the saved value would be the 0 written
// here. OnActivate checks m_outlineView for that reason.
void CRepairToolDlg::HideOutline() {
    CLayerView* view = WorkingView();
    if (!view) return;
    CanvasSettings settings;
    view->GetViewSettings(&settings);
    m_outlineView = view;
    m_savedOutline = settings.showOutline;
    settings.showOutline = 0;
    view->SetViewSettings(settings);
}

// Clearing m_outlineView first makes a second call harmless.
void CRepairToolDlg::RestoreOutline() {
    auto* view = dynamic_cast<CLayerView*>(m_outlineView.get());
    m_outlineView = nullptr;
    if (!view) return;
    CanvasSettings settings;
    // The settings are read afresh and only the outline is put back, so other changes made
    // meanwhile survive.
    view->GetViewSettings(&settings);
    settings.showOutline = m_savedOutline;
    view->SetViewSettings(settings);
}

CLayerView* CRepairToolDlg::WorkingView() const {
    CViewTabManager* tabs = ViewTabManagerOf(m_host);
    return tabs ? tabs->GetEditedView() : nullptr;
}

void CRepairToolDlg::Refresh0() {
    if (m_host) m_host->UpdatePreview(0);
}

// Does nothing without a host, a host callback or drawing settings. The cursor is updated last,
// once both new widths are in place.
void CRepairToolDlg::PassBrushWidths() {
    IHostAppCB* callback = m_host ? m_host->GetHost() : nullptr;
    DrawSettings* settings = callback ? callback->GetDrawSettings() : nullptr;
    if (!settings) return;
    const RepairBrushWidths widths = RepairBrushWidthsOf(GetChoices());
    settings->brushWidth = widths.brush;
    settings->featherWidth = widths.feather;
    callback->UpdateBrushCursor();
}

// Runs for either radio button and reads which one is set from GetChoices. The status text goes
// back to the starting hint, as the former message belonged to the other tool.
void CRepairToolDlg::ChooseDrawingTool() {
    if (IHostAppCB* callback = m_host ? m_host->GetHost() : nullptr)
        callback->SelectEditTool(RepairDrawingToolOf(GetChoices()), 1);
    ShowStatus(LoadResourceString(nullptr, kStartStatusText));
    Refresh0();
}

void CRepairToolDlg::OnControl(wxEvent& event) {
    event.Skip();
    // Both sliders arrive here. There is no need to tell them apart, since PassBrushWidths reads
    // both values.
    if (!m_nib || static_cast<CControlEvent&>(event).Message() != WM_FANCYSLIDER_CHANGED) return;
    PassBrushWidths();
    Refresh0();
}

// Once the controls exist they are the truth, and m_choices may be out of date.
RepairBrushChoices CRepairToolDlg::GetChoices() const {
    if (!m_nib) return m_choices;
    return {m_heal->GetValue() ? 1 : 0, m_nib->GetValue(), m_feathering->GetValue()};
}

void CRepairToolDlg::SetStatusText(std::wstring text) { ShowStatus(text); }

void CRepairToolDlg::ShowStatus(const std::wstring& text) {
    m_statusText = text;
    if (!m_status) return;
    m_status->SetLabel(text);
    // Wrap puts line breaks into the label itself, so it has to follow SetLabel, which supplies
    // the unbroken text each time.
    m_status->Wrap(m_status->GetClientSize().x);
}

int CRepairToolDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    // The outline, the brush widths and the preview requests all go through this host, so it has
    // to be stored before the controls are built.
    m_host = host;
    FillTabInfo(info, kTabFlags, kTabKind, GetTitle(0));
    return 1;
}

std::wstring CRepairToolDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kTitleText), 256); }

// Answers 0 because there is no filtered image to give: CRepairTool commits its result stroke by
// stroke.
int CRepairToolDlg::RenderFilteredImage(const CDIBPtr&, CDIBPtr*, RECT, int, int, PixelProgressFunc, void*, int) {
    return 0;
}

void CRepairToolDlg::ApplySettingsText(const std::wstring& text) {
    // Reading starts from the current choices and works on a copy, so a refused text leaves
    // m_choices alone too.
    RepairBrushChoices choices = GetChoices();
    if (!ReadRepairSettings(text, choices)) return;  // not a settings text: the controls stay
    m_choices = choices;
    if (!m_nib) return;
    m_heal->SetValue(choices.healing != 0);
    m_clone->SetValue(choices.healing == 0);
    m_nib->SetValue(choices.nibWidth);
    m_feathering->SetValue(choices.feathering);
}

void CRepairToolDlg::LoadSettings(CPresetItem* item, int) {
    // The read stops at the first null or at the end of the array, whichever comes first.
    if (item) ApplySettingsText(std::wstring(item->data.data(), wcsnlen(item->data.data(), item->data.size())));
}

void CRepairToolDlg::GetSettings(std::wstring& text) { text = WriteRepairSettings(GetChoices()); }

void CRepairToolDlg::OnActivate() {
    // Shown again after another page: the outline goes as it did when the page opened.
    if (m_nib && !m_outlineView) HideOutline();
}

// The outline returns before another page takes over, so that page finds the view as it was before
// this one hid it.
void CRepairToolDlg::OnDeactivate() {
    RestoreOutline();
    CTabFilterPage::OnDeactivate();
}

// Restores the two widths only; the choice between healing and cloning stays. The widths are
// passed on here directly, without relying on a slider event.
void CRepairToolDlg::Reset() {
    if (!m_nib) return;
    m_nib->SetValue(kRepairNibDefault);
    m_feathering->SetValue(kRepairFeatherDefault);
    PassBrushWidths();
    Refresh0();
}

void RegisterRepairToolPage() {
    RegisterFilterPage("CRepairToolDlg", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        // An unsupported pixel format yields null instead of a page.
        if (!CRepairToolDlg::IsAvailable(args.pixelFormat)) return nullptr;
        return std::make_unique<CRepairToolDlg>();
    });
}
