/*
 * Lets the user switch the two exposure warnings and move their thresholds while the opener
 * follows at once through the sink. The constructor builds the dark and the bright row with one
 * lambda, and a `bright` flag then picks the row in the handlers. User input comes in through
 * OnBox and OnSliderChanged, which update the members, repaint the swatches and report to the
 * sink. The setters take the opposite way: they load the opener's values into the controls and
 * call no sink themselves.
 */
#include "ViewerUI/ExposureThresholdDlg.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "Foundation/ResourceModule.h"

namespace {
std::wstring Caption(const ResourceModule* resources, unsigned id, const wchar_t* fallback) {
    return LoadResourceStringOr(resources, id, fallback);
}
}  // namespace

CExposureWarningThresholdDlg::CExposureWarningThresholdDlg(wxWindow* parent, IExposureThresholdsSink* sink,
                                                           const ResourceModule* resources)
    : wxDialog(parent, kExposureThresholdDialog, "Exposure Warnings"), m_sink(sink) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Builds one warning's check box and its row of label, slider and swatch, and stores them in
    // that side's members. The event lambdas copy `bright` and `swatch`, since they run long after
    // these locals are gone.
    const auto addWarning = [&](bool bright) {
        auto* box = new wxCheckBox(this, bright ? kBrightWarningBox : kDarkWarningBox,
                                   bright ? "Mark &over-exposed areas" : "Mark &under-exposed areas");
        column->Add(box, 0, wxLEFT | wxRIGHT | wxTOP, 10);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* label = new wxStaticText(this, bright ? kBrightLabel : kDarkLabel,
                                       bright ? "At or above this level:" : "At or below this level:");
        row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        auto* slider = new CFancySlider(resources);
        // The qualified name reaches the window's own creation; the slider's Create(0) further
        // down is a different call and comes after the range is set.
        slider->wxWindow::Create(this, bright ? kBrightThresholdSlider : kDarkThresholdSlider, wxDefaultPosition,
                                 wxSize(240, 28));  // the look's spin button is 26 high
        const float low = float(bright ? kBrightThresholdMin : kDarkThresholdMin);
        const float high = float(bright ? kBrightThresholdMax : kDarkThresholdMax);
        slider->SetParams({bright ? Caption(resources, kBrightThresholdCaption, L"Bright")
                                  : Caption(resources, kDarkThresholdCaption, L"Dark"),
                           low, high, bright ? 250.0f : 5.0f, 0});
        slider->Create(0);
        // The size the slider has after its creation becomes its minimum, so the sizer can stretch
        // it but not squeeze it.
        slider->SetMinSize(slider->GetSize());
        row->Add(slider, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        auto* swatch = new wxPanel(this, bright ? kBrightSwatch : kDarkSwatch, wxDefaultPosition, wxSize(24, 24));
        // PaintSwatch fills the whole client area itself, so the system need not erase the
        // background first.
        swatch->SetBackgroundStyle(wxBG_STYLE_PAINT);
        swatch->Bind(wxEVT_PAINT, [this, swatch, bright](wxPaintEvent&) { PaintSwatch(swatch, bright); });
        row->Add(swatch, 0, wxALIGN_CENTER_VERTICAL);
        column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
        (bright ? m_brightBox : m_darkBox) = box;
        (bright ? m_brightLabel : m_darkLabel) = label;
        (bright ? m_brightSlider : m_darkSlider) = slider;
        (bright ? m_brightSwatch : m_darkSwatch) = swatch;
        box->Bind(wxEVT_CHECKBOX, [this, bright](wxCommandEvent&) { OnBox(bright); });
    };
    addWarning(false);
    addWarning(true);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
    Bind(EVT_CONTROL_NOTIFY, &CExposureWarningThresholdDlg::OnSliderChanged, this);
    // These calls bring controls and members into step. Both warnings start switched off, with
    // their rows disabled, until the opener sets its own state.
    SetDarkThreshold(m_dark);
    SetBrightThreshold(m_bright);
    SetDarkWarning(false);
    SetBrightWarning(false);
}

void CExposureWarningThresholdDlg::SetDarkThreshold(int value) {
    m_dark = value;
    if (m_darkSlider) m_darkSlider->SetPosition(value);
    if (m_darkSwatch) m_darkSwatch->Refresh();
}

void CExposureWarningThresholdDlg::SetBrightThreshold(int value) {
    m_bright = value;
    if (m_brightSlider) m_brightSlider->SetPosition(value);
    if (m_brightSwatch) m_brightSwatch->Refresh();
}

void CExposureWarningThresholdDlg::SetDarkWarning(bool on) {
    m_darkOn = on;
    // SetValue raises no check box event in wxWidgets, so loading the opener's state does not run
    // OnBox and switch the warning back.
    if (m_darkBox) m_darkBox->SetValue(on);
    Enable(false, on);
}

void CExposureWarningThresholdDlg::SetBrightWarning(bool on) {
    m_brightOn = on;
    if (m_brightBox) m_brightBox->SetValue(on);
    Enable(true, on);
}

// Enables or greys one warning's slider, label and swatch; its check box stays usable, or the
// warning could not be switched on again.
void CExposureWarningThresholdDlg::Enable(bool bright, bool on) {
    wxWindow* const side[3] = {bright ? static_cast<wxWindow*>(m_brightSlider) : m_darkSlider,
                               bright ? static_cast<wxWindow*>(m_brightLabel) : m_darkLabel,
                               bright ? static_cast<wxWindow*>(m_brightSwatch) : m_darkSwatch};
    for (wxWindow* window : side)
        if (window) window->Enable(on);
    // The swatch's colour depends on the warning's on flag as well as on its level, so it is
    // painted anew here.
    if (wxWindow* swatch = bright ? m_brightSwatch : m_darkSwatch) swatch->Refresh();
}

// The sink is given only the command number and not the new state, so the box has to start out
// matching the opener's warning.
void CExposureWarningThresholdDlg::OnBox(bool bright) {
    const bool on = (bright ? m_brightBox : m_darkBox)->GetValue();
    (bright ? m_brightOn : m_darkOn) = on;
    Enable(bright, on);
    // The opener switches its warning at once.
    if (m_sink) m_sink->OnExposureWarningCommand(bright ? kOverExposureWarningCommand : kUnderExposureWarningCommand);
}

void CExposureWarningThresholdDlg::OnSliderChanged(CControlEvent& event) {
    // Other controls' notifications and other messages are skipped, so that they reach the
    // handlers further on.
    if (event.Message() != WM_FANCYSLIDER_CHANGED || (event.Sender() != m_darkSlider && event.Sender() != m_brightSlider)) {
        event.Skip();
        return;
    }
    // Both values are read and reported whichever slider moved, because the sink takes them as a
    // pair.
    m_dark = m_darkSlider->GetValue();
    m_bright = m_brightSlider->GetValue();
    m_darkSwatch->Refresh();
    m_brightSwatch->Refresh();
    if (m_sink) m_sink->OnExposureThresholds(m_dark, m_bright);
}

wxWindow* CExposureWarningThresholdDlg::DarkSwatch() const { return m_darkSwatch; }
wxWindow* CExposureWarningThresholdDlg::BrightSwatch() const { return m_brightSwatch; }

// An invalid colour stands for a warning that is off. Otherwise the level is used for all three
// channels: a bright threshold of 250 gives the near-white 250, 250, 250, and a dark one of 5 a
// near-black.
wxColour CExposureWarningThresholdDlg::SwatchColour(bool bright) const {
    if (!(bright ? m_brightOn : m_darkOn)) return wxColour();
    const unsigned char grey = (unsigned char)((bright ? m_bright : m_dark) & 0xFF);
    return wxColour(grey, grey, grey);
}

void CExposureWarningThresholdDlg::PaintSwatch(wxWindow* swatch, bool bright) {
    wxPaintDC dc(swatch);
    const wxColour grey = SwatchColour(bright);
    // With the warning off the swatch takes the dialog's background and gets no border, so it
    // disappears into the dialog.
    dc.SetBackground(wxBrush(grey.IsOk() ? grey : GetBackgroundColour()));
    dc.Clear();
    if (grey.IsOk()) {
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxRect(swatch->GetClientSize()));
    }
}
