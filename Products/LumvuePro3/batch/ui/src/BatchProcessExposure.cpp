/*
 * Drives the batch exposure tab, a container whose sub-pages for brightness, levels, automatic
 * exposure and curves work on one CBatchExposure record. Loading selects the sub-page that matches
 * the record's mode and fills the pages; storing writes the mode and the pages' values back,
 * whichever page is shown. A change made by the user asks the host for a new preview. The exposure
 * warning goes through the container, so that the pages show the same state.
 */
#include "BatchUI/BatchProcessExposure.h"

#include <algorithm>

#include <wx/notebook.h>
#include <wx/radiobut.h>

#include "BatchOperations/BatchExposure.h"
#include "BatchWizard/BatchExposureRules.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"

namespace {

// The sub-pages share the main page's tab area with the tab strip: two columns, short rows.
constexpr int kLeft = 8, kGap = 4, kButton = 24;
// The warning button's icons and tip, as the editor's exposure pages show the same switch.
constexpr int kWarningOnIcon = 27428, kWarningOffIcon = 27429;
constexpr UINT kWarningTip = 26729, kResetTip = 26121;

std::wstring Text(UINT id) { return LoadResourceString(nullptr, id); }

}  // namespace

// CalcSizeFromPage for an empty page gives the room the notebook itself takes: with a client
// height of 300 and 24 for the strip, 276 are left. A parent that is no notebook gives its full
// client height, and no parent gives 0.
int CBatchExposureSubPage::PageHeight() const {
    auto* book = dynamic_cast<wxBookCtrlBase*>(GetParent());
    if (!book) return GetParent() ? GetParent()->GetClientSize().y : 0;
    // The notebook's height less its tab strip.
    return book->GetClientSize().y - book->CalcSizeFromPage(wxSize(0, 0)).y;
}

// Takes off three margins, left, middle and right, and 8 pixels more, then halves the rest: an
// area of 500 gives (500 - 24 - 8) / 2 = 234. Below an area of 332 the minimum of 150 applies, and
// the two columns may then be wider than the parent.
int CBatchExposureSubPage::ColumnWidth() const {
    const int area = GetParent() ? GetParent()->GetClientSize().x : 0;
    return std::max((area - 3 * kLeft - 8) / 2, 150);
}

namespace {

CSurveyButton* AddResetButton(wxWindow* page, int id, int x, int y) {
    // The page owns the button as its child window and deletes it, so the bare pointer needs no
    // delete here.
    auto* reset = new CSurveyButton;
    reset->Create(page, id, "Reset", wxPoint(x, y), wxSize(64, kButton));
    ApplyThemeToButton(reset, kResetTip, false);
    return reset;
}

// Runs `action` for the page's sliders' change notices.
void OnSliderChange(wxWindow* page, std::function<void()> action) {
    // Skipping first lets other handlers see the notice too. The cast relies on EVT_CONTROL_NOTIFY
    // being sent with a CControlEvent. The action lives inside the binding, so whatever it
    // captures must last as long as the page.
    page->Bind(EVT_CONTROL_NOTIFY, [action = std::move(action)](wxEvent& event) {
        event.Skip();
        if (static_cast<CControlEvent&>(event).Message() == WM_FANCYSLIDER_CHANGED) action();
    });
}

}  // namespace

// ---------------------------------------------------------------- the sub-pages' base

void CBatchExposureSubPage::AddWarningButton(int id, int x, int y) {
    m_warning = new CVykButtonST;
    m_warning->Create(this, id, "", wxPoint(x, y), wxSize(kButton, kButton), BS_CHECKBOX);
    ApplyThemeToTwoIconButton(m_warning, kWarningOnIcon, kWarningOffIcon, kWarningTip, 16, 16, 16, 16);
    m_warning->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        // Without this the button's own handler would not run, and the check read below would not
        // have changed.
        event.Skip();
        // After the button's own handler has turned its check.
        CallAfter([this] {
            // Tested when the deferred call runs, not at the click. The container then sets the
            // new state on its pages, this one included, before the preview is asked for.
            if (!ready) return;
            m_container->SetExposureWarning(GetWarning());
            RefreshPreview();
        });
    });
}

// A page without a warning button, or one not built yet, ignores the call, and GetWarning answers
// false for it.
void CBatchExposureSubPage::SetWarning(bool on) {
    if (m_warning) m_warning->SetCheck(on ? 1 : 0);
}

bool CBatchExposureSubPage::GetWarning() const { return m_warning && m_warning->GetCheck(); }

void CBatchExposureSubPage::RefreshPreview() {
    if (m_host) m_host->UpdatePreview(0);
}

// Goes through the container, so a reset on one page turns the warning off on the others as well.
void CBatchExposureSubPage::ClearWarnings() { m_container->SetExposureWarning(false); }

// Null for no operation or one of another type; the load and store methods then return without
// touching anything.
CBatchExposure* CBatchExposureSubPage::Exposure(CBatchProOperation* operation) {
    return dynamic_cast<CBatchExposure*>(operation);
}

// ---------------------------------------------------------------- brightness

std::wstring CDialogBatchProcessExposureBright::LoadTitle(int) { return Text(kTitle); }

void CDialogBatchProcessExposureBright::OnInitDialog() {
    ready = 0;
    // The second column starts after two margins and one column: a width of 234 puts it at 8 + 8 +
    // 234 = 250, and the page then needs 250 + 234 + 8 = 492 pixels.
    const int width = ColumnWidth(), second = 2 * kLeft + width;
    // Running y positions of the two columns, moved down as each slider is added.
    int left = 4, right = 4;
    // The last item of each row points to the column's running position and so also decides the x
    // position. Three sliders go left and two right, which leaves room for the warning and reset
    // buttons under the right column.
    for (auto [slider, id, caption, low, high, start, column] :
         {std::tuple{&m_exposure, kExposureSlider, kExposureCaption, -300, 300, 0, &left},
          std::tuple{&m_contrast, kContrastSlider, kContrastCaption, -100, 100, 0, &left},
          std::tuple{&m_fillLight, kFillLightSlider, kFillLightCaption, -100, 100, 0, &left},
          std::tuple{&m_brightness, kBrightnessSlider, kBrightnessCaption, -100, 100, 0, &right},
          std::tuple{&m_gamma, kGammaSlider, kGammaCaption, 0, 100, 50, &right}})
        *slider = AddPageSlider(this, id, Text(caption), low, high, start, 0, column == &left ? kLeft : second, width,
                                *column, kGap);
    AddWarningButton(kWarning, second, right);
    AddResetButton(this, kReset, second + width - 64, right)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    // The height follows the taller side: the left sliders, or the right ones with their button
    // row.
    SetMinSize(wxSize(second + width + kLeft, std::max(left, right + kButton) + kGap));
    // The captions follow each change, even one made by code, but only a change made while ready
    // is set asks for a preview.
    OnSliderChange(this, [this] {
        UpdateCaptions();
        if (ready) RefreshPreview();
    });
    UpdateCaptions();
    ready = 1;
}

CFancySlider* CDialogBatchProcessExposureBright::GetSlider(int id) const {
    switch (id) {
    case kExposureSlider: return m_exposure;
    case kContrastSlider: return m_contrast;
    case kFillLightSlider: return m_fillLight;
    case kBrightnessSlider: return m_brightness;
    case kGammaSlider: return m_gamma;
    default: return nullptr;
    }
}

void CDialogBatchProcessExposureBright::UpdateCaptions() {
    // Gamma is the last slider built, so once it exists the other four do too. Load, store and
    // Reset rely on the same test.
    if (!m_gamma) return;
    m_gamma->GetBitmapSlider()->SetLabel(GammaCaption(Text(kGammaCaption), m_gamma->GetValue()));
    m_exposure->GetBitmapSlider()->SetLabel(ExposureCaption(Text(kExposureCaption), m_exposure->GetValue()));
    m_gamma->GetBitmapSlider()->Refresh();
    m_exposure->GetBitmapSlider()->Refresh();
}

void CDialogBatchProcessExposureBright::LoadFromOperation(CBatchProOperation* operation, int) {
    CBatchExposure* exposure = Exposure(operation);
    if (!exposure || !m_gamma) return;
    // Keeps the position changes below from asking for a preview each.
    ready = 0;
    m_exposure->SetPosition(exposure->GetExposure());
    m_contrast->SetPosition(exposure->GetContrast());
    m_fillLight->SetPosition(exposure->GetFillLight());
    m_brightness->SetPosition(exposure->GetBrightness());
    m_gamma->SetPosition(exposure->GetGamma());
    UpdateCaptions();
    SetWarning(exposure->GetBrightnessWarning() != 0);
    ready = 1;
}

void CDialogBatchProcessExposureBright::StoreToOperation(CBatchProOperation* operation) {
    CBatchExposure* exposure = Exposure(operation);
    if (!exposure || !m_gamma) return;
    exposure->SetExposure(m_exposure->GetValue());
    exposure->SetFillLight(m_fillLight->GetValue());
    exposure->SetContrast(m_contrast->GetValue());
    exposure->SetBrightness(m_brightness->GetValue());
    exposure->SetGamma(m_gamma->GetValue());
    // The gamma is stored twice: as the slider position, which loading reads back, and as the
    // value GammaOfSlider derives from it. Both must be written together or the slider and the
    // stored value would disagree.
    exposure->SetGammaValue(GammaOfSlider(m_gamma->GetValue()));
    exposure->SetBrightnessWarning(GetWarning() ? 1 : 0);
}

void CDialogBatchProcessExposureBright::Reset() {
    if (!m_gamma) return;
    ready = 0;
    for (CFancySlider* slider : {m_exposure, m_contrast, m_fillLight, m_brightness}) slider->SetPosition(0);
    // The middle of the 0 to 100 range and the slider's start value, whereas the other four rest
    // at 0.
    m_gamma->SetPosition(50);
    UpdateCaptions();
    ClearWarnings();
    // RefreshPreview does not look at ready, so this single update goes out while the slider
    // notices above stay silent. StoreToOperation does not test ready either, so the reset values
    // can be stored during the call.
    RefreshPreview();
    ready = 1;
}

// ---------------------------------------------------------------- automatic exposure

std::wstring CDialogBatchProcessExposureAuto::LoadTitle(int) { return Text(kTitle); }

void CDialogBatchProcessExposureAuto::OnInitDialog() {
    ready = 0;
    const int width = ColumnWidth(), second = 2 * kLeft + width;
    // One running position serves the whole page: the slider, two radio rows and the button row
    // stand below each other.
    int top = 4;
    m_strength = AddPageSlider(this, kStrengthSlider, Text(kStrengthCaption), -50, 50, 0, 0, kLeft, width, top, kGap);
    // wxRB_GROUP opens the group, and the next radio button joins it by leaving the flag out, so
    // choosing one clears the other.
    m_contrastAndColour = new wxRadioButton(this, kContrastAndColour, "Automatic contrast and colour",
                                            wxPoint(kLeft, top), wxSize(second + width - kLeft, kButton), wxRB_GROUP);
    top += kButton + 2;
    m_contrastOnly = new wxRadioButton(this, kContrastOnly, "Automatic contrast", wxPoint(kLeft, top),
                                       wxSize(second + width - kLeft, kButton));
    top += kButton + kGap;
    m_contrastAndColour->SetValue(true);
    AddWarningButton(kWarning, second, top);
    AddResetButton(this, kReset, second + width - 64, top)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    top += kButton;
    SetMinSize(wxSize(second + width + kLeft, top + kGap));
    OnSliderChange(this, [this] {
        if (ready) RefreshPreview();
    });
    for (wxRadioButton* radio : {m_contrastAndColour, m_contrastOnly})
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            if (ready) RefreshPreview();
        });
    ready = 1;
}

// An option other than kAutoContrastAndColor selects the contrast-only button, so one of the two
// is chosen whatever the record holds.
void CDialogBatchProcessExposureAuto::LoadFromOperation(CBatchProOperation* operation, int) {
    CBatchExposure* exposure = Exposure(operation);
    if (!exposure || !m_strength) return;
    ready = 0;
    m_strength->SetPosition(exposure->GetAutoStrength());
    (exposure->GetAutoOption() == CBatchExposure::kAutoContrastAndColor ? m_contrastAndColour : m_contrastOnly)->SetValue(true);
    SetWarning(exposure->GetAutoWarning() != 0);
    ready = 1;
}

void CDialogBatchProcessExposureAuto::StoreToOperation(CBatchProOperation* operation) {
    CBatchExposure* exposure = Exposure(operation);
    if (!exposure || !m_strength) return;
    exposure->SetAutoStrength(m_strength->GetValue());
    // As with gamma, the position is kept for the slider and the derived factor beside it; loading
    // reads only the position.
    exposure->SetAutoAmount(AutoStrengthFactor(m_strength->GetValue()));
    exposure->SetAutoOption(m_contrastAndColour->GetValue() ? CBatchExposure::kAutoContrastAndColor
                                                            : CBatchExposure::kAutoContrast);
    exposure->SetAutoWarning(GetWarning() ? 1 : 0);
}

// Follows the brightness page's Reset: silent control changes, the warning off on the pages, then
// one preview update.
void CDialogBatchProcessExposureAuto::Reset() {
    if (!m_strength) return;
    ready = 0;
    m_strength->SetPosition(0);
    m_contrastAndColour->SetValue(true);
    ClearWarnings();
    RefreshPreview();
    ready = 1;
}

// ---------------------------------------------------------------- the container

CDialogBatchProcessExposure::CDialogBatchProcessExposure()
    : CBatchSubPageContainer(kTemplate, kTabs),
      m_bright(new CDialogBatchProcessExposureBright(this)),
      m_levels(new CDialogBatchProcessExposureLevels(this)),
      m_auto(new CDialogBatchProcessExposureAuto(this)),
      m_curves(new CDialogBatchProcessExposureCurves(this)) {
    // The order fixes the page numbers: brightness 0, levels 1, automatic 2, curves 3.
    // ExposurePageOfMode and ExposureModeOfPage have to agree with it.
    SetSubPages({m_bright, m_levels, m_auto, m_curves});
}

std::wstring CDialogBatchProcessExposure::LoadTitle(int) { return Text(kTitle); }

void CDialogBatchProcessExposure::LoadFromOperation(CBatchProOperation* operation, int initial) {
    auto* exposure = dynamic_cast<CBatchExposure*>(operation);
    if (!exposure || !m_tabs) return;
    ready = 0;
    // ChangeSelection sends no page-change events, unlike SetSelection, so loading a record does
    // not look like the user switching tabs.
    m_tabs->ChangeSelection(size_t(ExposurePageOfMode(exposure->GetCurrentTab())));
    for (CBatchExposureSubPage* page : Pages())
        page->LoadFromOperation(operation, initial);
    // One update once the pages are filled; an initial load asks for none.
    if (!initial && m_host) m_host->UpdatePreview(0);
    ready = 1;
}

void CDialogBatchProcessExposure::StoreToOperation(CBatchProOperation* operation) {
    CBatchSubPageContainer::StoreToOperation(operation);
    auto* exposure = dynamic_cast<CBatchExposure*>(operation);
    if (!exposure || !m_tabs) return;
    // The record keeps a mode rather than a page number, so the selected page is translated here
    // and translated back on loading.
    exposure->SetCurrentTab(ExposureModeOfPage(GetSelectedSubPage()));
    exposure->SetPageFlag(1);
    // The pages that are not shown are stored too, so their settings survive a change of tab.
    for (CBatchExposureSubPage* page : Pages()) page->StoreToOperation(operation);
    // Read after the pages have stored, so the event carries the new levels.
    const BatchLevelRecord luminance = exposure->GetLevel(CBatchExposure::kLuminance);
    test_events::Event("batch exposure stored")
        .Add("mode", exposure->GetCurrentTab())
        .Add("black", luminance.black)
        .Add("white", luminance.white)
        .Add("rgbPoints", int(exposure->GetRGBCurvePoints().size()));
}

// The pages are told whether shown or not, and OnDeactivate does the same in reverse.
void CDialogBatchProcessExposure::OnActivate() {
    for (CBatchExposureSubPage* page : Pages()) page->ActivateTool();
}

void CDialogBatchProcessExposure::OnDeactivate() {
    for (CBatchExposureSubPage* page : Pages()) page->DeactivateTool();
}

// The brightness and automatic pages get no notice, as their sliders and radio buttons take
// nothing from the image.
void CDialogBatchProcessExposure::SourceImageChanged() {
    m_levels->SourceImageChanged();
    m_curves->SourceImageChanged();
}

// Sets the check on the pages without asking for a preview; a caller that wants one asks for it
// afterwards. Each page stores its own warning flag, and this call keeps those flags equal.
void CDialogBatchProcessExposure::SetExposureWarning(bool on) {
    for (CBatchExposureSubPage* page : Pages()) page->SetWarning(on);
}

void RegisterBatchExposureTab() {
    RegisterFilterPage("CDialogBatchProcessExposure", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CDialogBatchProcessExposure>();
    });
}
