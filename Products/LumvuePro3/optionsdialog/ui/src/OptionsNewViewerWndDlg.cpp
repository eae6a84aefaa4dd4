/*
 * Builds the options page for the viewer's zoom behaviour and background, and carries its settings
 * between COptions and the controls. m_values is the working copy: LoadOptions fills it from the
 * options, UpdateData(false) shows it, UpdateData(true) reads most controls back, and SaveOptions
 * writes it out. Event handlers put some choices into m_values at once, while the background style
 * lives in the radio buttons until it is read from them. The picture comes from a modal chooser
 * that previews with the display gamma.
 */
#include "OptionsDialogUI/OptionsNewViewerWndDlg.h"

#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ControlsUI/choosers/ColorBtn.h"
#include "Foundation/ResourceModule.h"
#include "ImageLibUI/ImageOpenDialog.h"
#include "ImageLibUI/ImageView.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "Options/Options.h"
#include "PageValidator.h"
#include "Win/WidePath.h"

namespace {

// In the viewer's order of zoom modes: the index is the stored mode.
const wxString kZoomModes[] = {"Actual size", "Fit the width", "Fit the height", "Fit the window", "Keep the zoom"};
// The index is the entry number that AutoFitEntryFor returns and ChooseAutoFit takes, so the order
// of these texts has to match both.
const wxString kAutoFits[] = {"Shrink large pictures", "Enlarge small pictures", "Shrink and enlarge"};
// The chooser's title is cut to one character less than this, so at most 79 characters are shown.
constexpr int kTitleChars = 80;

}  // namespace

COptionsNewViewerWndDlg::COptionsNewViewerWndDlg(COptions* options)
    : COptionsDlgTemplate(kPageNumber, kNameId, options) {}

COptionsNewViewerWndDlg::~COptionsNewViewerWndDlg() = default;

void COptionsNewViewerWndDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* zoom = new wxStaticBoxSizer(wxVERTICAL, this, "Zoom");
    wxWindow* zoomBox = zoom->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(zoomBox, wxID_ANY, "Zoom mode:"), 0, wxALIGN_CENTER_VERTICAL);
    m_zoomMode = new wxChoice(zoomBox, kZoomMode, wxDefaultPosition, wxDefaultSize, std::size(kZoomModes), kZoomModes);
    grid->Add(m_zoomMode, 0, wxEXPAND);
    // The label has an id of its own because EnableAutoFit looks it up to grey it together with
    // the list.
    grid->Add(new wxStaticText(zoomBox, kAutoFitLabel, "Automatically:"), 0, wxALIGN_CENTER_VERTICAL);
    m_autoFit = new wxChoice(zoomBox, kAutoFit, wxDefaultPosition, wxDefaultSize, std::size(kAutoFits), kAutoFits);
    grid->Add(m_autoFit, 0, wxEXPAND);
    zoom->Add(grid, 0, wxALL, 6);
    // The validator holds the address of m_values.stickyZoom, which is why UpdateData has no line
    // for this box.
    zoom->Add(new wxCheckBox(zoomBox, kStickyZoom, "Keep the zoom from picture to picture", wxDefaultPosition,
                             wxDefaultSize, 0, IntValidator(&m_values.stickyZoom)),
              0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    column->Add(zoom, 0, wxEXPAND | wxALL, 3);

    auto* background = new wxStaticBoxSizer(wxVERTICAL, this, "Background");
    wxWindow* backBox = background->GetStaticBox();
    // wxRB_GROUP starts the group; the two radio buttons created after it join it, so checking one
    // clears the others.
    background->Add(new wxRadioButton(backBox, kStyleDefault, "The colour scheme's", wxDefaultPosition, wxDefaultSize,
                                      wxRB_GROUP),
                    0, wxLEFT | wxRIGHT | wxTOP, 6);
    auto* colourRow = new wxBoxSizer(wxHORIZONTAL);
    colourRow->Add(new wxRadioButton(backBox, kStyleColour, "This colour:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_colour = new CColorBtn(backBox, kColour, wxDefaultPosition, wxSize(64, 26));
    colourRow->Add(m_colour, 0, wxALIGN_CENTER_VERTICAL);
    background->Add(colourRow, 0, wxLEFT | wxRIGHT | wxTOP, 6);
    auto* imageRow = new wxBoxSizer(wxHORIZONTAL);
    imageRow->Add(new wxRadioButton(backBox, kStyleImage, "A picture:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    imageRow->Add(new wxButton(backBox, kChooseImage, "Choose..."), 0, wxALIGN_CENTER_VERTICAL);
    background->Add(imageRow, 0, wxALL, 6);
    column->Add(background, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);

    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnZoomMode(); }, kZoomMode);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnAutoFit(); }, kAutoFit);
    // The button runs its own chooser first; the page then hears the click.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnColour(); }, kColour);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChooseImage(); }, kChooseImage);
    // A handler that does not call Skip ends the event here, so the click does not travel on to
    // the parent window.
    Bind(wxEVT_CHECKBOX, [](wxCommandEvent&) {}, kStickyZoom);
}

// Moves the values between m_values and the controls, then lets the base class do its part. It
// needs the window and returns false without one.
bool COptionsNewViewerWndDlg::UpdateData(bool save) {
    if (!HasWindow()) return false;
    if (save) {
        // A stored mode the list does not offer is kept rather than taken as "no selection".
        if (m_zoomMode->GetSelection() != wxNOT_FOUND) m_values.zoomMode = m_zoomMode->GetSelection();
        m_values.colour = int(m_colour->currentColor);
        m_values.style = StyleFromButtons();
    } else {
        // The list has five modes, so 0 to 4 can be selected. A stored 7 shows as no selection,
        // and the save branch then leaves the 7 in place.
        m_zoomMode->SetSelection(m_values.zoomMode >= 0 && unsigned(m_values.zoomMode) < m_zoomMode->GetCount()
                                     ? m_values.zoomMode
                                     : wxNOT_FOUND);
        // Two separate settings, shrink and zoom, show as one list entry. The save branch does not
        // read this list, since OnAutoFit has already passed the choice to m_values.
        const int entry = AutoFitEntryFor(m_values.shrink, m_values.zoom);
        m_autoFit->SetSelection(entry == kAutoFitNone ? wxNOT_FOUND : entry);
        // The colour is assigned straight to the button's field, so the repaint has to be asked
        // for.
        m_colour->currentColor = COLORREF(m_values.colour);
        m_colour->Refresh();
        CheckStyle(m_values.style);
    }
    const bool exchanged = COptionsDlgTemplate::UpdateData(save);
    // Has to come after the zoom mode is selected above, because EnableAutoFit goes by the list's
    // selection and not by m_values.
    if (!save) EnableAutoFit();
    return exchanged;
}

void COptionsNewViewerWndDlg::EnableAutoFit() {
    const bool on = IsAutoFitUsed(m_zoomMode->GetSelection());
    m_autoFit->Enable(on);
    FindWindow(kAutoFitLabel)->Enable(on);
}

// A style that is neither colour nor image checks the default button, so an unknown stored number
// still leaves one button checked. SetValue sends no event.
void COptionsNewViewerWndDlg::CheckStyle(int style) {
    const int control = style == kBackgroundColour ? kStyleColour : style == kBackgroundImage ? kStyleImage : kStyleDefault;
    dynamic_cast<wxRadioButton*>(FindWindow(control))->SetValue(true);
}

int COptionsNewViewerWndDlg::StyleFromButtons() const {
    auto checked = [this](int id) { return dynamic_cast<wxRadioButton*>(FindWindow(id))->GetValue(); };
    if (checked(kStyleDefault)) return kBackgroundDefault;
    if (checked(kStyleColour)) return kBackgroundColour;
    if (checked(kStyleImage)) return kBackgroundImage;
    return kBackgroundDefault;
}

// Fills m_values and leaves the controls alone; they follow with UpdateData(false).
void COptionsNewViewerWndDlg::LoadOptions() { m_values.Load(*GetOptions()); }

void COptionsNewViewerWndDlg::SaveOptions() {
    m_values.style = StyleFromButtons();
    if (m_values.Save(*GetOptions())) SetModified(1);
}

void COptionsNewViewerWndDlg::RestoreDefaults() { m_values.RestoreDefaults(); }

void COptionsNewViewerWndDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeViewerWindow); }

void COptionsNewViewerWndDlg::OnZoomMode() {
    m_values.zoomMode = m_zoomMode->GetSelection();
    EnableAutoFit();
}

void COptionsNewViewerWndDlg::OnAutoFit() {
    if (m_autoFit->GetSelection() != wxNOT_FOUND) m_values.ChooseAutoFit(m_autoFit->GetSelection());
}

// Picking a colour implies wanting it, so the matching style button is checked as well.
void COptionsNewViewerWndDlg::OnColour() { CheckStyle(kBackgroundColour); }

void COptionsNewViewerWndDlg::OnChooseImage() {
    CheckStyle(kBackgroundImage);  // even when the chooser is then cancelled
    std::wstring path = m_values.image;
    if (ChooseImageFile(path)) m_values.image = path;
}

// Takes the current picture in path and replaces it when the user confirms a new one. On false,
// path is unchanged; on true, it is not empty.
bool COptionsNewViewerWndDlg::ChooseImageFile(std::wstring& path) {
    double gamma = 1.0;
    {
        // The inner block ends the lock on the display options before the modal dialog opens, so
        // they are not held while the user browses. Without display options, or with gamma
        // switched off, the preview uses 1.0.
        OptionsPtr<CDisplayOptions> display = GetOptions()->GetDisplayOptions();
        auto lock = display.Lock();
        if (lock.Get() && lock->m_useGamma) gamma = lock->m_gammaVal;
    }
    std::error_code error;
    const std::filesystem::path current = win::PathOfWide(path);
    // The error_code overload reports a missing or unreadable file as false instead of throwing.
    // The dialog then gets an empty folder and no preselected file.
    const bool exists = !path.empty() && std::filesystem::is_regular_file(current, error);
    const std::wstring folder = exists ? win::WideOfPath(current.parent_path()) : std::wstring();
    CImageOpenDialog dialog(this, folder, LoadResourceString(nullptr, kImageTitleId).substr(0, kTitleChars - 1));
    dialog.GetPreview()->SetGamma(gamma);
    if (exists) dialog.SelectPath(path);
    if (dialog.ShowModal() != wxID_OK) return false;
    const std::wstring chosen = dialog.GetPath();
    if (chosen.empty()) return false;
    path = chosen;
    return true;
}
