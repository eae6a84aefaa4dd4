/*
 * Builds the options page for the preview and the info shown with it, with its labels taken from
 * the text bundle. Its values travel in three ways: three check boxes use validators, the preview
 * mode and delay are copied by hand in LoadOptions and SaveOptions, and the info radio buttons act
 * on the options at the moment of the click. The preview fields bypass m_values altogether:
 * OnPreviewFields reads them from the browser options, lets the user pick and writes them back.
 * That last path needs a frame with a data manager.
 */
#include "OptionsDialogUI/OptionsNewUIDlg.h"

#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "Browser/IBrowser.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "PageText.h"
#include "PageValidator.h"
#include "PropertiesUI/PropertyPickers.h"

namespace {
// Mode n has the text at this number plus n, so mode 3 is 30404.
constexpr UINT kFirstPreviewModeText = 30401;
// The page's labels in the bundle.
enum : UINT {
    // The names count up from 30445, which makes kInfoGroupText 30451 and kFirstInfoImageText
    // 30452. The three radio button labels take 30452 to 30454, hence the step of 3 to
    // kPreviewFieldsText at 30455. Inserting a name shifts those after it.
    kPreviewGroupText = 30445, kSizeText, kDelayText, kPreviewMCIText, kPlaceHolderText, kAutoPlayText,
    kInfoGroupText, kFirstInfoImageText, kPreviewFieldsText = kFirstInfoImageText + 3
};
// The position in this array is the value of kUiShowInfoImage that the button stands for.
constexpr int kInfoImageButtons[] = {COptionsNewUIDlg::kInfoImage0, COptionsNewUIDlg::kInfoImage1,
                                     COptionsNewUIDlg::kInfoImage2};
}  // namespace

COptionsNewUIDlg::COptionsNewUIDlg(COptions* options, IBrowser* frame)
    : COptionsDlgTemplate(kPageNumber, kNameId, options), m_frame(frame) {}

COptionsNewUIDlg::~COptionsNewUIDlg() = default;

void COptionsNewUIDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* preview = new wxStaticBoxSizer(wxVERTICAL, this, PageText(kPreviewGroupText));
    wxWindow* box = preview->GetStaticBox();
    auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
    modeRow->Add(new wxStaticText(box, wxID_ANY, PageText(kSizeText)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_mode = new wxChoice(box, kPreviewMode);
    // The preview modes 0 to 4, in the bundle from the first size's text on.
    for (UINT mode = 0; mode < 5; ++mode) m_mode->Append(PageText(kFirstPreviewModeText + mode));
    modeRow->Add(m_mode, 0);
    preview->Add(modeRow, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    preview->Add(new wxStaticText(box, wxID_ANY, PageText(kDelayText)), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    // Has no validator, like the mode list, so LoadOptions, SaveOptions and RestoreDefaults must
    // each handle it.
    m_delay = new wxSlider(box, kPreviewDelay, 0, 0, kPreviewDelaySteps, wxDefaultPosition, wxSize(300, -1),
                           wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    preview->Add(m_delay, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    preview->Add(new wxCheckBox(box, kPreviewMCI, PageText(kPreviewMCIText), wxDefaultPosition, wxDefaultSize, 0,
                                IntValidator(&m_values[kUiPreviewMCI])),
                 0, wxLEFT | wxRIGHT | wxTOP, 5);
    preview->Add(new wxCheckBox(box, kPlaceHolder, PageText(kPlaceHolderText), wxDefaultPosition,
                                wxDefaultSize, 0, IntValidator(&m_values[kUiPlaceHolder])),
                 0, wxLEFT | wxRIGHT | wxTOP, 5);
    preview->Add(new wxCheckBox(box, kAutoPlay, PageText(kAutoPlayText), wxDefaultPosition, wxDefaultSize, 0,
                                IntValidator(&m_values[kUiAutoPlay])),
                 0, wxLEFT | wxRIGHT | wxTOP, 5);
    preview->AddSpacer(5);
    column->Add(preview, 0, wxEXPAND | wxALL, 3);

    auto* info = new wxStaticBoxSizer(wxVERTICAL, this, PageText(kInfoGroupText));
    wxWindow* infoBox = info->GetStaticBox();
    auto* choice = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP on the first button alone makes the three exclude each other; set on each, it
    // would start three groups.
    for (int i = 0; i < 3; ++i)
        choice->Add(new wxRadioButton(infoBox, kInfoImageButtons[i], PageText(kFirstInfoImageText + UINT(i)),
                                      wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0),
                    0, wxRIGHT, 16);
    info->Add(choice, 0, wxALL, 5);
    info->Add(new wxButton(infoBox, kPreviewFields, PageText(kPreviewFieldsText)), 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    column->Add(info, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);

    // The index is captured by value because the loop variable is gone when a click arrives.
    // SaveOptions does not read these buttons, so this handler is what takes over the choice.
    for (int i = 0; i < 3; ++i)
        Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { m_values.ChooseShowInfoImage(*GetOptions(), i); },
             kInfoImageButtons[i]);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPreviewFields(); }, kPreviewFields);
    // The button is usable only if there is a frame and it has a data manager, the same test that
    // OnPreviewFields makes again.
    FindWindow(kPreviewFields)->Enable(m_frame && m_frame->GetDataManager());
}

bool COptionsNewUIDlg::OnInitDialog() {
    COptionsDlgTemplate::OnInitDialog();
    m_delay->SetRange(0, kPreviewDelaySteps);
    m_delay->SetTickFreq(10);
    return true;
}

void COptionsNewUIDlg::LoadOptions() {
    m_values.Load(*GetOptions());
    const int mode = m_values[kUiPreviewMode];
    // A mode without an entry clears the selection: with five entries, 4 selects the last one
    // while 5 or -1 gives wxNOT_FOUND. The sign is tested before the cast needed to compare with
    // the unsigned count.
    m_mode->SetSelection(mode >= 0 && unsigned(mode) < m_mode->GetCount() ? mode : wxNOT_FOUND);
    m_delay->SetValue(m_values[kUiPreviewDelay]);
    const int info = m_values[kUiShowInfoImage];
    // A value outside 0 to 2 would index past the array, so it checks no button.
    if (info >= 0 && info < 3) dynamic_cast<wxRadioButton*>(FindWindow(kInfoImageButtons[info]))->SetValue(true);
}

void COptionsNewUIDlg::SaveOptions() {
    // Both must be copied before Save, which sees m_values and not the controls.
    m_values[kUiPreviewMode] = m_mode->GetSelection();
    m_values[kUiPreviewDelay] = m_delay->GetValue();
    if (m_values.Save(*GetOptions())) SetModified(1);
}

void COptionsNewUIDlg::RestoreDefaults() {
    m_values.RestoreDefaults();
    // The mode list and the slider are set directly, 4 being the last of the modes 0 to 4.
    // UpdateData then refreshes the check boxes through their validators.
    m_mode->SetSelection(4);
    m_delay->SetValue(1);
    UpdateData(false);
}

void COptionsNewUIDlg::OnPreviewFields() {
    CDataManager* manager = m_frame ? m_frame->GetDataManager() : nullptr;
    if (!manager) return;
    std::vector<int> current, defaults;
    {
        // The inner block ends the lock before the picker opens, so the browser options are not
        // held while the user is choosing. If the lock yields no group, current stays empty.
        OptionsPtr<CBrowserOptions> group = GetOptions()->GetBrowserOptions();
        auto lock = group.Lock();
        if (CBrowserOptions* browser = lock.Get()) browser->GetPreviewPhotoInfo(current);
    }
    SetDefaultPreviewPhotoInfo(defaults);
    // Copies the int lists element by element because the picker works with int32_t vectors; the
    // result is converted back below.
    const std::vector<int32_t> tags(current.begin(), current.end()), defaultTags(defaults.begin(), defaults.end());
    CGenericPropertyPickerDialog picker(manager, tags, this, &defaultTags, true);
    if (picker.ShowModal() != wxID_OK) return;
    std::vector<int32_t> chosen;
    picker.GetSelectedTags(chosen);
    {
        // Fetches and locks the group anew, since the first lock ended before the dialog.
        OptionsPtr<CBrowserOptions> group = GetOptions()->GetBrowserOptions();
        auto lock = group.Lock();
        if (CBrowserOptions* browser = lock.Get())
            browser->SetPreviewPhotoInfo(std::vector<int>(chosen.begin(), chosen.end()));
    }
    // The fields are not part of m_values, so the save in SaveOptions cannot notice them and the
    // page is marked here. Cancelling returns earlier and leaves it unmarked.
    SetModified(1);
}

void COptionsNewUIDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeUserInterface); }
