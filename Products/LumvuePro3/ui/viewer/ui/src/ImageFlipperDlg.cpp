/*
 * A modal dialog edits the slide show settings of a CViewerOptions: order, wrap, delay and audio.
 * The constructor copies them into members under the options lock, and the control handlers change
 * just those members. OnOK writes the members back and saves, so Cancel leaves the options as they
 * were. Slider and edit box are two views of m_delay, which holds the exact milliseconds; each
 * handler updates the other view through ShowDelay or the nearest slider step.
 */
#include "ViewerHelpersUI/ImageFlipperDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "FoundationUI/HtmlHelp.h"
#include "ViewerHelpers/FlipDelay.h"

CImageFlipperDlg::CImageFlipperDlg(const OptionsPtr<CViewerOptions>& options, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Slide show"), m_options(options) {
    {
        // The lock covers only this copy and is not held while the dialog is open. With no options
        // behind it the members keep their initial values.
        auto lock = m_options.Lock();
        if (CViewerOptions* viewer = lock.Get()) {
            // The order indexes m_radios below, so it must lie in 0 to 2; a stored 3, for example,
            // opens as 2.
            m_order = ClampFlipOrder(viewer->GetViewerSSSequenceMode());
            m_wrap = viewer->GetViewerSSWrap();
            m_delay = uint32_t(viewer->GetViewerSSFlipDelay());
            m_audio = viewer->GetViewerSSPlayAudio();
        }
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    const char* orders[] = {"In order", "Backwards", "Random"};
    for (int i = 0; i < 3; ++i) {
        // wxRB_GROUP on the first button alone puts the three in one group, so that choosing one
        // clears the others.
        m_radios[i] = new wxRadioButton(this, kOrder0 + i, orders[i], wxDefaultPosition, wxDefaultSize,
                                        i == 0 ? wxRB_GROUP : 0);
        column->Add(m_radios[i], 0, wxLEFT | wxTOP, 10);
        Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { m_order = i; }, kOrder0 + i);
    }
    m_radios[m_order]->SetValue(true);
    m_wrapBox = new wxCheckBox(this, kWrap, "Start again at the end");
    m_wrapBox->SetValue(m_wrap != 0);
    column->Add(m_wrapBox, 0, wxLEFT | wxTOP, 10);
    m_slider = new wxSlider(this, kSlider, 0, 0, kFlipDelaySteps - 1, wxDefaultPosition, wxSize(260, -1),
                            wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    m_slider->SetTickFreq(3);
    m_slider->SetPageSize(3);
    m_slider->SetValue(NearestFlipDelayStep(m_delay));
    column->Add(m_slider, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_edit = new wxTextCtrl(this, kEdit, wxString(), wxDefaultPosition, wxSize(100, -1));
    row->Add(m_edit, 0, wxRIGHT, 6);
    row->Add(new wxStaticText(this, wxID_ANY, "ms"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_readable = new wxStaticText(this, kReadable, wxString(), wxDefaultPosition, wxSize(120, -1));
    row->Add(m_readable, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxLEFT | wxTOP, 10);
    m_audioBox = new wxCheckBox(this, kAudio, "Play audio annotations");
    m_audioBox->SetValue(m_audio != 0);
    column->Add(m_audioBox, 0, wxLEFT | wxTOP, 10);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
    ShowDelay(true);

    Bind(wxEVT_SLIDER, &CImageFlipperDlg::OnSlider, this, kSlider);
    Bind(wxEVT_TEXT, &CImageFlipperDlg::OnEdit, this, kEdit);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_wrap = m_wrapBox->GetValue(); }, kWrap);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_audio = m_audioBox->GetValue(); }, kAudio);
    Bind(wxEVT_BUTTON, &CImageFlipperDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpContext, this); }, wxID_HELP);
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { OpenHelpTopic(kHelpContext, this); });  // F1
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
}

void CImageFlipperDlg::ShowDelay(bool inEdit) {
    // ChangeValue sends no wxEVT_TEXT, unlike SetValue, so OnEdit does not run in answer to the
    // program's own update.
    if (inEdit) m_edit->ChangeValue(wxString::Format("%u", m_delay));
    m_readable->SetLabel(FormatFlipDelay(nullptr, m_delay));
}

void CImageFlipperDlg::OnSlider(wxCommandEvent&) {
    m_delay = kFlipDelayScale[std::clamp(m_slider->GetValue(), 0, kFlipDelaySteps - 1)];
    ShowDelay(true);
}

void CImageFlipperDlg::OnEdit(wxCommandEvent&) {
    unsigned long value = 0;
    const wxString text = m_edit->GetValue();
    // Text that is no valid number leaves m_delay and the slider at the last accepted value. The
    // minus sign is tested by itself because ToULong may accept "-1" and wrap it to a huge value;
    // the upper limit matters where unsigned long has 64 bits.
    if (text.empty() || text[0] == '-' || !text.ToULong(&value) || value > UINT32_MAX) return;
    m_delay = uint32_t(value);
    // Moving the slider from code sends no event, so a typed 2500 stays 2500 though the slider
    // goes to the step for 3000.
    m_slider->SetValue(NearestFlipDelayStep(m_delay));
    // The edit box is left alone here, as rewriting it would disturb the user's typing.
    ShowDelay(false);
}

void CImageFlipperDlg::OnOK(wxCommandEvent&) {
    {
        auto lock = m_options.Lock();
        if (CViewerOptions* viewer = lock.Get()) {
            viewer->SetViewerSSSequenceMode(m_order);
            viewer->SetViewerSSWrap(m_wrap);
            viewer->SetViewerSSFlipDelay(int(m_delay));
            viewer->SetViewerSSPlayAudio(m_audio);
            viewer->Save();
        }
    }
    EndModal(wxID_OK);
}
