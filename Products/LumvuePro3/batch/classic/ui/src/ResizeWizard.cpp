/*
 * Runs a wizard that resizes a batch of pictures: a settings page, then a progress page, then a
 * finish page. One CBatchResize object, made in RunBatchResize, is shared by reference between the
 * pages and the options dialog, and holds both the settings and the work. Each settings panel
 * copies its fields into controls with Init and back with ReadBack, which also tells whether the
 * numbers are in range. Settings must be loaded before the pages are built, because their
 * constructors already fill the controls. Leaving the first page forwards reads back and checks
 * the three panels; after that the progress page calls ResizeFile item by item.
 */
#include "BatchClassicUI/ResizeWizard.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "BatchClassic/BatchResize.h"
#include "BatchClassicUI/BatchRunPages.h"
#include "BatchClassicUI/OutputOptionsDialog.h"
#include "ControlsUI/PropertySheetWithHelp.h"
#include "BatchClassicUI/QuestionBox.h"
#include "ControlsUI/edits/NumericEdit.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "FoundationUI/WindowPlacement.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInManager.h"
#include "Shell/AssociationCheck.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kResizeHelpContext = 3500;
constexpr uint32_t kOptionsHelpContext = 3550;
constexpr uint32_t kTextStart = 4169;
constexpr uint32_t kTextPercentInvalid = 4171;
constexpr uint32_t kTextSizeInvalid = 4172;
constexpr uint32_t kTextInvalidCaption = 4076;
constexpr uint32_t kTextTipsFile = 4137;
// What opens the resize tips beside the program.
constexpr int kOpenTipsCommand = 1125;

// The chosen index is stored unchanged in AspectRatio or AspectRatioForActual, so the order of
// these texts is part of the meaning of the settings. Both size panels use this list.
const wxString kFitRules[] = {L"Fit the width", L"Fit the height", L"Fit inside", L"Cover"};

// An edit of a whole number (at most `digits` of them) with its spin of 1 … `maximum`.
struct WholeNumberEdit {
    wxTextCtrl* edit = nullptr;
    wxSpinButton* spin = nullptr;

    // The two controls are children of `parent`, which destroys them; this struct only points at
    // them. In the panels it is built in the initializer list, which works because the wxPanel
    // base is already constructed by then.
    WholeNumberEdit(wxWindow* parent, int editId, int spinId, int digits, int maximum) {
        edit = new wxTextCtrl(parent, editId, wxEmptyString, wxDefaultPosition, parent->FromDIP(wxSize(70, -1)), 0,
                              wxTextValidator(wxFILTER_DIGITS));
        // The length limit also keeps the number small enough for Get to convert without overflow.
        // It does not enforce `maximum`: four digits still allow 9999 where the limit is 5000, so
        // the panels test the range in ReadBack.
        edit->SetMaxLength(digits);
        spin = new wxSpinButton(parent, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        spin->SetRange(1, maximum);
        // The handler keeps `this`, so the struct must stay at the address where it was built.
        // Copying or moving it would leave the spin calling the old object.
        spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) { Set(event.GetPosition()); });
    }
    // `_wtoi` of the text: an empty edit reads 0.
    int32_t Get() const { return int32_t(std::wcstol(edit->GetValue().wc_str(), nullptr, 10)); }
    // ChangeValue sets the text without sending a text event. A value outside the spin's range
    // still appears in the edit, so a stored 0 is shown as 0 while the spin keeps its position.
    void Set(int32_t value) {
        edit->ChangeValue(wxString::Format(L"%d", int(value)));
        if (value >= spin->GetMin() && value <= spin->GetMax()) spin->SetValue(value);
    }
    void Enable(bool on) {
        edit->Enable(on);
        spin->Enable(on);
    }
    // The stretch spacer pushes the edit and its spin to the right end, so several rows line up
    // there whatever the length of their labels. The caller adds the returned sizer to its own,
    // which then owns it.
    wxSizer* Row(wxWindow* parent, wxStaticText* label) const {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, parent->FromDIP(6));
        row->AddStretchSpacer();
        row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, parent->FromDIP(2));
        return row;
    }
};

// The enabling rule of the pixel and print-size panels: with the ratio kept the fit list works,
// and fitting one side greys the other's edit; without it the fit list is grey.
void EnableSizeControls(bool keep, int rule, const std::function<void(bool)>& width,
                        const std::function<void(bool)>& height, wxWindow* fitList, wxWindow* fitLabel) {
    // With the ratio kept and kFitWidth chosen, `width` gets true and `height` gets false. With
    // either of the two rules that name no single side, both get true, as they do whenever the
    // ratio is not kept.
    width(!keep || rule != CBatchResize::kFitHeight);
    height(!keep || rule != CBatchResize::kFitWidth);
    fitList->Enable(keep);
    fitLabel->Enable(keep);
}

// The panel for resizing by a percentage. It works on the shared settings directly and keeps no
// copy of them.
class CBatchResizePercentageDialog : public wxPanel {
public:
    enum : int { kApplyTo = 4515, kPercent = 4525, kPercentSpin = 4555 };
    CBatchResizePercentageDialog(wxWindow* parent, CBatchResize& resize)
        : wxPanel(parent, wxID_ANY), m_resize(resize), m_percent(this, kPercent, kPercentSpin, 4, 5000) {
        SetName("BatchResizePercentageDialog");
        const wxString targets[] = {L"Width only", L"Height only", L"Width and height"};
        m_applyTo = new wxChoice(this, kApplyTo, wxDefaultPosition, wxDefaultSize, 3, targets);
        auto* body = new wxFlexGridSizer(2, FromDIP(6), FromDIP(12));
        body->Add(new wxStaticText(this, wxID_ANY, L"&Apply to:"), 0, wxALIGN_CENTER_VERTICAL);
        body->Add(m_applyTo, 0, wxEXPAND);
        body->Add(new wxStaticText(this, wxID_ANY, L"&Percentage:"), 0, wxALIGN_CENTER_VERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_percent.edit, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(m_percent.spin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(2));
        row->Add(new wxStaticText(this, wxID_ANY, L"%"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(4));
        body->Add(row);
        SetSizer(body);
    }
    // The clamp turns a stored choice outside the list into the nearest entry, for example 9 into
    // 2, so that SetSelection gets a valid index. The stored value itself changes only at the next
    // ReadBack.
    void Init() {
        m_applyTo->SetSelection(std::clamp(m_resize.PercentageApplyTo, 0, 2));
        m_percent.Set(m_resize.Percent);
    }
    // The values are stored even when the result is false, so a refused number stays in the
    // settings until a later ReadBack replaces it. An empty edit gives 0 and is refused.
    bool ReadBack() {
        m_resize.PercentageApplyTo = m_applyTo->GetSelection();
        m_resize.Percent = m_percent.Get();
        return m_resize.Percent >= 1 && m_resize.Percent <= 5000;
    }

private:
    CBatchResize& m_resize;
    wxChoice* m_applyTo = nullptr;
    WholeNumberEdit m_percent;
};

// The panel for a size in pixels. Its settings are separate from those of the print-size panel,
// including the ratio flag and the fit rule, so a change here leaves the other panel as it is.
class CBatchResizePixelsDialog : public wxPanel {
public:
    enum : int {
        kKeepRatio = 4286, kFit = 4294, kRule = 4296, kHeight = 4526, kWidth = 4527, kHeightSpin = 4471,
        kWidthSpin = 4472, kWidthLabel = 4570, kHeightLabel = 4571, kFitLabel = 4573
    };
    CBatchResizePixelsDialog(wxWindow* parent, CBatchResize& resize)
        : wxPanel(parent, wxID_ANY),
          m_resize(resize),
          m_width(this, kWidth, kWidthSpin, 5, 20000),
          m_height(this, kHeight, kHeightSpin, 5, 20000) {
        SetName("BatchResizePixelsDialog");
        m_widthLabel = new wxStaticText(this, kWidthLabel, L"&Width (pixels):");
        m_heightLabel = new wxStaticText(this, kHeightLabel, L"&Height (pixels):");
        m_keep = new wxCheckBox(this, kKeepRatio, L"&Keep the aspect ratio");
        m_fitLabel = new wxStaticText(this, kFitLabel, L"&Fit:");
        m_fit = new wxChoice(this, kFit, wxDefaultPosition, wxDefaultSize, 4, kFitRules);
        const wxString rules[] = {L"Enlarge only", L"Reduce only", L"Always"};
        m_rule = new wxChoice(this, kRule, wxDefaultPosition, wxDefaultSize, 3, rules);
        auto* body = new wxBoxSizer(wxVERTICAL);
        body->Add(m_width.Row(this, m_widthLabel), 0, wxEXPAND | wxBOTTOM, FromDIP(4));
        body->Add(m_height.Row(this, m_heightLabel), 0, wxEXPAND | wxBOTTOM, FromDIP(8));
        body->Add(m_keep, 0, wxBOTTOM, FromDIP(4));
        auto* fitRow = new wxBoxSizer(wxHORIZONTAL);
        fitRow->Add(m_fitLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
        fitRow->Add(m_fit, 1);
        body->Add(fitRow, 0, wxEXPAND | wxBOTTOM, FromDIP(8));
        auto* ruleRow = new wxBoxSizer(wxHORIZONTAL);
        ruleRow->Add(new wxStaticText(this, wxID_ANY, L"&Resize:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
        ruleRow->Add(m_rule, 1);
        body->Add(ruleRow, 0, wxEXPAND);
        SetSizer(body);
        // Only the check box and the fit list decide which edits are enabled, so only these two
        // need a handler. The other controls are read when the page is left.
        m_keep->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadBackAndEnable(); });
        m_fit->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ReadBackAndEnable(); });
    }
    // EnableControls comes last and looks at the settings rather than the controls, so it gives
    // the right state as soon as the panel is built.
    void Init() {
        m_keep->SetValue(m_resize.bAspectRatio == 1);
        m_rule->SetSelection(std::clamp(m_resize.Resize, 0, 2));
        m_fit->SetSelection(std::clamp(m_resize.AspectRatio, 0, 3));
        m_height.Set(m_resize.PixelHeight);
        m_width.Set(m_resize.PixelWidth);
        EnableControls();
    }
    // Five digits allow up to 99999, so the upper limit is tested here. Both sides must be in
    // range even when the fit rule greys one of them, since a greyed edit is still read.
    bool ReadBack() {
        m_resize.bAspectRatio = m_keep->GetValue() ? 1 : 0;
        m_resize.Resize = m_rule->GetSelection();
        m_resize.AspectRatio = m_fit->GetSelection();
        m_resize.PixelHeight = m_height.Get();
        m_resize.PixelWidth = m_width.Get();
        return m_resize.PixelWidth > 0 && m_resize.PixelWidth <= 20000 && m_resize.PixelHeight > 0 &&
               m_resize.PixelHeight <= 20000;
    }

private:
    // ReadBack comes first because EnableControls decides from the settings. Its result is ignored
    // on purpose: a half-typed number is no error yet, and the range counts only when the user
    // goes on to the next page.
    void ReadBackAndEnable() {
        ReadBack();
        EnableControls();
    }
    void EnableControls() {
        EnableSizeControls(
            m_resize.bAspectRatio != 0, m_resize.AspectRatio,
            [this](bool on) { m_width.Enable(on), m_widthLabel->Enable(on); },
            [this](bool on) { m_height.Enable(on), m_heightLabel->Enable(on); }, m_fit, m_fitLabel);
    }

    CBatchResize& m_resize;
    WholeNumberEdit m_width, m_height;
    wxStaticText* m_widthLabel = nullptr;
    wxStaticText* m_heightLabel = nullptr;
    wxStaticText* m_fitLabel = nullptr;
    wxCheckBox* m_keep = nullptr;
    wxChoice* m_fit = nullptr;
    wxChoice* m_rule = nullptr;
};

// The panel for a printed size with a unit and a resolution. Width and height are fractional here
// and are stored in the chosen unit, so changing the unit means converting both numbers.
class CBatchResizeActualDialog : public wxPanel {
public:
    enum : int {
        kKeepRatio = 4287, kResolution = 4292, kUnit = 4293, kFit = 4295, kHeight = 4522, kWidth = 4523,
        kHeightSpin = 4468, kWidthSpin = 4469, kWidthLabel = 4558, kHeightLabel = 4559, kFitLabel = 4561
    };
    // m_unit starts as the stored unit, because the stored width and height are expressed in it.
    CBatchResizeActualDialog(wxWindow* parent, CBatchResize& resize)
        : wxPanel(parent, wxID_ANY), m_resize(resize), m_unit(resize.ActualUnit) {
        SetName("BatchResizeActualDialog");
        // Builds one edit with its spin and hands both back through the reference parameters. The
        // spin handlers capture `edit` by copy, so it must be created before they are bound.
        const auto size = [this](int editId, int spinId, CNumericEdit*& edit, wxSpinButton*& spin) {
            edit = new CNumericEdit();
            edit->Create(this, editId, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(70, -1)));
            spin = new wxSpinButton(this, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
            spin->SetRange(1, 20000);
            // The spin rests in the middle of its range and each move is vetoed, so it never
            // reaches an end and both arrows keep working however often they are pressed.
            spin->SetValue(10000);
            // The spin does not move by itself: each step is 0.01 of the edit's value.
            spin->Bind(wxEVT_SPIN_UP, [this, edit](wxSpinEvent& event) {
                event.Veto();
                Step(edit, 0.01);
            });
            spin->Bind(wxEVT_SPIN_DOWN, [this, edit](wxSpinEvent& event) {
                event.Veto();
                Step(edit, -0.01);
            });
        };
        size(kWidth, kWidthSpin, m_widthEdit, m_widthSpin);
        size(kHeight, kHeightSpin, m_heightEdit, m_heightSpin);
        m_widthLabel = new wxStaticText(this, kWidthLabel, L"&Width:");
        m_heightLabel = new wxStaticText(this, kHeightLabel, L"&Height:");
        const wxString units[] = {BatchText(4164, L"inches"), BatchText(4156, L"cm"), BatchText(4168, L"mm")};
        m_units = new wxChoice(this, kUnit, wxDefaultPosition, wxDefaultSize, 3, units);
        wxArrayString resolutions;
        // The list index is what goes into ActualResolution; ResolutionOf turns it into the number
        // shown. The five entries match the clamp to 0 … 4 in Init.
        for (int index = 0; index < 5; ++index)
            resolutions.Add(wxString::Format(L"%d pixels per inch", CBatchResize::ResolutionOf(index)));
        m_resolution = new wxChoice(this, kResolution, wxDefaultPosition, wxDefaultSize, resolutions);
        m_keep = new wxCheckBox(this, kKeepRatio, L"&Keep the aspect ratio");
        m_fitLabel = new wxStaticText(this, kFitLabel, L"&Fit:");
        m_fit = new wxChoice(this, kFit, wxDefaultPosition, wxDefaultSize, 4, kFitRules);

        auto* body = new wxBoxSizer(wxVERTICAL);
        // Adds one labelled line to the body. The lists pass a null `spin`, which leaves that
        // place out.
        const auto row = [&](wxWindow* label, wxWindow* edit, wxWindow* spin) {
            auto* line = new wxBoxSizer(wxHORIZONTAL);
            line->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
            line->AddStretchSpacer();
            line->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
            if (spin) line->Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(2));
            body->Add(line, 0, wxEXPAND | wxBOTTOM, FromDIP(4));
        };
        row(m_widthLabel, m_widthEdit, m_widthSpin);
        row(m_heightLabel, m_heightEdit, m_heightSpin);
        row(new wxStaticText(this, wxID_ANY, L"&Unit:"), m_units, nullptr);
        row(new wxStaticText(this, wxID_ANY, L"&Resolution:"), m_resolution, nullptr);
        body->Add(m_keep, 0, wxTOP | wxBOTTOM, FromDIP(4));
        row(m_fitLabel, m_fit, nullptr);
        SetSizer(body);
        m_keep->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadBackAndEnable(); });
        m_fit->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ReadBackAndEnable(); });
        m_units->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChangeUnit(); });
    }
    void Init() {
        m_keep->SetValue(m_resize.bAspectRatioForActual == 1);
        m_units->SetSelection(std::clamp(m_resize.ActualUnit, 0, 2));
        m_resolution->SetSelection(std::clamp(m_resize.ActualResolution, 0, 4));
        m_fit->SetSelection(std::clamp(m_resize.AspectRatioForActual, 0, 3));
        m_heightEdit->SetValue(m_resize.ActualHeight);
        m_widthEdit->SetValue(m_resize.ActualWidth);
        EnableControls();
    }
    // An empty edit counts as 0 and therefore fails the lower limit. The limits apply to the
    // number in whatever unit is chosen, so 0.99 is refused in inches as well as in millimetres.
    bool ReadBack() {
        m_resize.bAspectRatioForActual = m_keep->GetValue() ? 1 : 0;
        m_resize.ActualUnit = m_units->GetSelection();
        m_resize.ActualResolution = m_resolution->GetSelection();
        m_resize.AspectRatioForActual = m_fit->GetSelection();
        m_resize.ActualHeight = m_heightEdit->GetText().empty() ? 0 : m_heightEdit->GetValue();
        m_resize.ActualWidth = m_widthEdit->GetText().empty() ? 0 : m_widthEdit->GetValue();
        return m_resize.ActualWidth >= 1 && m_resize.ActualWidth <= 20000 && m_resize.ActualHeight >= 1 &&
               m_resize.ActualHeight <= 20000;
    }

private:
    void ReadBackAndEnable() {
        ReadBack();
        EnableControls();
    }
    // The values go over to the new unit, rounded to two decimals.
    void ChangeUnit() {
        // After this call ActualUnit is already the new unit while the two numbers are still in
        // the old one, which m_unit remembers. Going from inches to cm with a width of 10
        // therefore calls ConvertUnit(10, 0, 1).
        ReadBack();
        if (m_resize.ActualUnit != m_unit) {
            m_resize.ActualWidth = CBatchResize::ConvertUnit(m_resize.ActualWidth, m_unit, m_resize.ActualUnit);
            m_resize.ActualHeight = CBatchResize::ConvertUnit(m_resize.ActualHeight, m_unit, m_resize.ActualUnit);
        }
        // m_unit must follow before the next change, or the numbers would be converted from the
        // wrong unit. Init then shows the converted values; the other controls get back what
        // ReadBack has just taken from them.
        m_unit = m_resize.ActualUnit;
        Init();
        test_events::Event("resize unit")
            .Add("unit", m_unit)
            .Add("width", wxString::Format(L"%.2f", m_resize.ActualWidth).ToStdString());
    }
    // Rounding to hundredths stops binary fractions from piling up over many steps: 12.34 plus
    // 0.01 becomes 1235 after scaling and rounding, then 12.35. An empty edit steps from 0, and
    // the result does not go below 0.
    void Step(CNumericEdit* edit, double by) {
        const double value = edit->GetText().empty() ? 0 : edit->GetValue();
        if (by < 0 && value <= 0) return;
        edit->SetValue(std::max(0.0, std::round((value + by) * 100) / 100));
    }
    void EnableControls() {
        const auto both = [](wxWindow* a, wxWindow* b, wxWindow* c, bool on) {
            a->Enable(on), b->Enable(on), c->Enable(on);
        };
        // The edit, its spin and its label change together for each side. The lambdas capture by
        // reference, which is fine because they are called before this method returns.
        EnableSizeControls(
            m_resize.bAspectRatioForActual != 0, m_resize.AspectRatioForActual,
            [&](bool on) { both(m_widthEdit, m_widthSpin, m_widthLabel, on); },
            [&](bool on) { both(m_heightEdit, m_heightSpin, m_heightLabel, on); }, m_fit, m_fitLabel);
    }

    CBatchResize& m_resize;
    // The unit the two values are in.
    int32_t m_unit;
    CNumericEdit* m_widthEdit = nullptr;
    CNumericEdit* m_heightEdit = nullptr;
    wxSpinButton* m_widthSpin = nullptr;
    wxSpinButton* m_heightSpin = nullptr;
    wxStaticText* m_widthLabel = nullptr;
    wxStaticText* m_heightLabel = nullptr;
    wxStaticText* m_fitLabel = nullptr;
    wxChoice* m_units = nullptr;
    wxChoice* m_resolution = nullptr;
    wxCheckBox* m_keep = nullptr;
    wxChoice* m_fit = nullptr;
};

// The options dialog of the resize: the shared output options, its check boxes and the JPEG
// options of its outputs.
void ShowResizeOptions(wxWindow* parent, CBatchResize& resize) {
    enum : int {
        kKeepModified = 4499, kSaveAsDefault = 4500, kAutoClose = 4504, kCatalogInfo = 4691, kMetadata = 4692
    };
    BatchOutputOptions options;
    options.caption = L"Resize Options";
    options.name = "BatchResizeOptionsDialog";
    options.events = "resize";
    options.helpContext = kOptionsHelpContext;
    TakeOutputSettings(options, resize);
    options.boxes = {{kKeepModified, L"Keep the &last-modified dates", &resize.SaveLastModified},
                     {kCatalogInfo, L"Carry the &catalog information over", &resize.SaveDBInfo},
                     {kMetadata, L"Keep the &metadata", &resize.SaveMetadata},
                     {kAutoClose, L"Close the wizard &when done", &resize.AutoClose},
                     {kSaveAsDefault, L"Save these settings as the &default", &resize.SaveAsDefault}};
    AddJpegOptionsButton(options, [&resize] { return resize.GetEncoderParams(); },
                         [&resize] { resize.StoreEncoderParamsIfDefault(); });
    CBatchOutputOptionsDialog dialog(parent, resize, std::move(options));
    dialog.ShowModal();
}

// The settings page. The mode number ties its parts together: it is the offset of a radio button's
// id from kPercentage, the index into m_radios and Panels(), and the value stored in Operation.
class CBatchResizeDialog : public wxWizardPageSimple {
public:
    // The first three ids must stay consecutive and in mode order, since the radio handler
    // subtracts kPercentage: 4336 - 4335 gives 1, the pixels panel.
    enum : int { kPercentage = 4335, kPixels = 4336, kPrintSize = 4337, kOptions = 4325 };
    CBatchResizeDialog(CPropertySheetWithHelp* sheet, CBatchResize& resize)
        : wxWizardPageSimple(sheet), m_sheet(sheet), m_resize(resize) {
        SetName("BatchResizeDialog");
        auto* body = new wxBoxSizer(wxVERTICAL);
        body->Add(new wxStaticText(this, wxID_ANY, L"Give the selected pictures a new size:"), 0, wxBOTTOM, FromDIP(8));
        auto* modes = new wxBoxSizer(wxHORIZONTAL);
        const std::pair<int, const wchar_t*> radios[] = {
            {kPercentage, L"By p&ercentage"}, {kPixels, L"To a size in &pixels"}, {kPrintSize, L"To a print si&ze"}};
        for (const auto& [id, text] : radios) {
            // Only the first button carries wxRB_GROUP; the ones after it join its group, so
            // choosing one clears the others.
            auto* radio = new wxRadioButton(this, id, text, wxDefaultPosition, wxDefaultSize,
                                            id == kPercentage ? wxRB_GROUP : 0);
            // `id = id` makes a real variable for the lambda, because a structured binding cannot
            // be captured directly before C++20.
            radio->Bind(wxEVT_RADIOBUTTON, [this, id = id](wxCommandEvent&) { ShowMode(id - kPercentage); });
            m_radios.push_back(radio);
            modes->Add(radio, 0, wxRIGHT, FromDIP(12));
        }
        body->Add(modes, 0, wxBOTTOM, FromDIP(10));
        // The three panels share one place; the mode's shows.
        m_percentage = new CBatchResizePercentageDialog(this, resize);
        m_pixels = new CBatchResizePixelsDialog(this, resize);
        m_actual = new CBatchResizeActualDialog(this, resize);
        // A sizer gives no room to hidden windows, so the shown panel takes the space of the
        // three.
        for (wxWindow* panel : Panels()) body->Add(panel, 0, wxEXPAND);
        body->AddStretchSpacer();
        body->Add(new wxButton(this, kOptions, L"&Options\u2026"), 0, wxALIGN_RIGHT | wxTOP, FromDIP(8));
        SetSizer(body);
        m_percentage->Init();
        m_pixels->Init();
        m_actual->Init();
        if (m_resize.Operation >= CBatchResize::kPercentage && m_resize.Operation <= CBatchResize::kPrintSize)
            m_radios[size_t(m_resize.Operation)]->SetValue(true);
        // Setting a radio button from code sends no event, so the starting panel has to be shown
        // explicitly.
        ShowMode(m_resize.Operation);

        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            ShowResizeOptions(this, m_resize);
        }, kOptions);
        Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent& event) {
            event.Skip();
            if (event.GetPage() != this) return;
            // One way only: no Back, and Next starts the run.
            if (wxWindow* back = m_sheet->GetBackButton()) back->Hide();
            if (auto* next = dynamic_cast<wxButton*>(m_sheet->GetNextButton())) {
                next->SetLabel(BatchText(kTextStart, L"&Start"));
                // The new label may need a different width, so the button's parent is laid out
                // again.
                next->GetParent()->Layout();
            }
            test_events::Event("resize wizard shown").Add("files", m_resize.GetItemCount()).Add("mode", m_resize.Operation);
        });
        Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
            // Going back, or an event for another page, passes through without a check.
            if (event.GetPage() != this || !event.GetDirection()) return event.Skip();
            // Every panel is read back and checked, whatever the mode.
            const bool percentage = m_percentage->ReadBack();
            const bool pixels = m_pixels->ReadBack();
            const bool actual = m_actual->ReadBack();
            if (!percentage || !pixels || !actual) {
                // One message is shown at most, and the percentage comes first when several panels
                // fail. The veto then keeps the wizard on this page.
                ShowMessageBox(this,
                               !percentage ? BatchText(kTextPercentInvalid, L"Please enter a percentage from 1 to 5000.")
                                           : BatchText(kTextSizeInvalid, L"Please enter a width and a height from 1 to 20000."),
                               BatchText(kTextInvalidCaption, L"Resize"), MB_OK);
                test_events::Event("resize refused").Add("percentage", percentage).Add("sizes", pixels && actual);
                return event.Veto();
            }
            test_events::Event("resize start")
                .Add("mode", m_resize.Operation)
                .Add("width", m_resize.PixelWidth)
                .Add("height", m_resize.PixelHeight);
            event.Skip();
        });
    }

private:
    std::vector<wxWindow*> Panels() const { return {m_percentage, m_pixels, m_actual}; }
    // A mode out of range is ignored before anything is stored. Layout is needed at the end
    // because showing and hiding panels does not rearrange the sizer by itself.
    void ShowMode(int mode) {
        if (mode < CBatchResize::kPercentage || mode > CBatchResize::kPrintSize) return;
        m_resize.Operation = mode;
        const std::vector<wxWindow*> panels = Panels();
        for (size_t index = 0; index < panels.size(); ++index) {
            panels[index]->Show(int(index) == mode);
            panels[index]->Enable(int(index) == mode);
        }
        Layout();
        test_events::Event("resize mode").Add("mode", mode);
    }

    CPropertySheetWithHelp* m_sheet;
    CBatchResize& m_resize;
    std::vector<wxRadioButton*> m_radios;
    CBatchResizePercentageDialog* m_percentage = nullptr;
    CBatchResizePixelsDialog* m_pixels = nullptr;
    CBatchResizeActualDialog* m_actual = nullptr;
};

// The page that does the work. The base class drives it and calls ProcessItem with the index of an
// item.
class CBatchResizeProgressDialog : public CBatchProgressPage {
public:
    CBatchResizeProgressDialog(CPropertySheetWithHelp* sheet, CBatchResize& resize)
        : CBatchProgressPage(sheet, resize, resize.AutoClose), m_resize(resize) {
        SetName("BatchResizeProgressDialog");
    }

protected:
    // The result of ResizeFile goes only into the test event, so an item that was not resized
    // raises no error from here. The outputs figure is the size of the whole OutputPaths list, not
    // the count for this item.
    void ProcessItem(int index) override {
        const BatchPageProgress progress = ItemProgress();
        const bool resized = m_resize.ResizeFile(index, progress, this);
        test_events::Event("resize item")
            .Add("index", index)
            .Add("resized", resized)
            .Add("outputs", int(m_resize.OutputPaths.size()));
    }

private:
    CBatchResize& m_resize;
};

// The wizard window itself, which also handles the menu command for the tips file.
class CResizePropertySheet : public CPropertySheetWithHelp {
public:
    CResizePropertySheet(wxWindow* parent, CBatchResize& resize)
        : CPropertySheetWithHelp(parent, BatchText(kTextResizeCaption, L"Resize"), resize.HelpFile, kResizeHelpContext,
                                 wxNullBitmap) {
        SetName("ResizeWizard");
        Bind(wxEVT_MENU, [this](wxCommandEvent&) { OpenTips(); }, kOpenTipsCommand);
    }

private:
    // The resize tips beside the program, when they are there.
    void OpenTips() {
        const fs::path file = shell::AssociationCheck::ProgramFolder() /
                              win::WideToUtf8(BatchText(kTextTipsFile, L"ResizeTips.html"));
        // With an error code, is_regular_file returns false instead of throwing when the path
        // cannot be examined. A missing file thus makes the command do nothing.
        std::error_code error;
        if (fs::is_regular_file(file, error))
            ShellOpenWithWaitCursor(this, win::Utf8ToWide(file.string()).c_str());
    }
};

}  // namespace

bool RunBatchResize(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                    CDirRefTable* added, CDirRefTable* removed, const std::wstring& registryKey,
                    const std::wstring& defaultFolder) {
    // Declared before the sheet and so destroyed after it, which keeps the references held by the
    // pages valid for as long as the pages exist.
    CBatchResize resize(browser, changed, added, removed, L"LumvuePro3.chm");
    CBatchDialogQuestions questions;
    resize.SetQuestions(&questions);
    // Must come before the pages are made: the panels fill their controls in the constructor of
    // the settings page, and the progress page is given AutoClose in its own.
    resize.LoadSettings(registryKey, defaultFolder, items);
    CResizePropertySheet sheet(parent, resize);
    // The sheet is the parent of the three pages and deletes them, so they are created with new
    // and not freed here.
    auto* page = new CBatchResizeDialog(&sheet, resize);
    auto* progress = new CBatchResizeProgressDialog(&sheet, resize);
    auto* finish = new CBatchFinishPage(&sheet, resize);
    // Chain returns the page it was given, so the second call links the progress page to the
    // finish page. The order is settings, progress, finish.
    page->Chain(progress).Chain(finish);
    // Adding the first page to this sizer lets the wizard take the pages' own sizes into account;
    // the size set next is a minimum.
    sheet.GetPageAreaSizer()->Add(page);
    sheet.SetPageSize(sheet.FromDIP(wxSize(440, 320)));
    const bool finished = sheet.RunWizard(page);
    // RunWizard returns false when the wizard is cancelled, and then the stored defaults stay
    // untouched even if the save box was ticked.
    if (finished && resize.SaveAsDefault) resize.SaveSettings();
    test_events::Event("batch resize")
        .Add("finished", finished)
        .Add("resized", int(resize.OutputPaths.size()))
        .Add("log", int(resize.GetLog().size()));
    return finished;
}
