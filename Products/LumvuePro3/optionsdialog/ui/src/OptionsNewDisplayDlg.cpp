/*
 * Runs the options page for gamma, picture display, RAW previews and the date and time formats
 * used in output. LoadOptions fills each working member and, for most settings, a second "loaded"
 * copy; SaveOptions compares the two and writes just the differences. Check boxes reach their
 * members through validators, while radio buttons, lists, the gamma pair and the format boxes are
 * handled by hand. Handlers for the format boxes keep the members and the preview line in step
 * with the typing. CanLeave checks the gamma text, and changes that need extra work elsewhere are
 * remembered for AddChangeFlags.
 */
#include "OptionsDialogUI/OptionsNewDisplayDlg.h"

#include <algorithm>
#include <cmath>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "FoundationUI/WindowHelpers.h"
#include "LumvueApp/AppRoutines.h"
#include "OptionsDialog/DisplayPageText.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"
#include "PageValidator.h"
#include "PlugIns/PlugInManager.h"
#include "Foundation/RegistryKey.h"
#include "Win/WinError.h"
#include "Win/WinTime.h"

namespace {

constexpr const char* kDefaultDateFormat = "yyyy/MM/dd";
constexpr const char* kDefaultTimeFormat = "HH:mm:ss";
// The position in this array is the stored status bar date type, from 0 to 4. LoadOptions selects
// by it and SaveOptions stores it, so the order must not change.
constexpr UINT kStatusbarDateLabels[] = {17059, 17060, 17061, 17074, 861};

// A DWORD of HKCU; `fallback` when it cannot be read. Reading never creates the key.
DWORD ReadUserDword(const wchar_t* path, const wchar_t* name, DWORD fallback) {
    RegistryKey key;
    return key.OpenReadKey(HKEY_CURRENT_USER, path) == ERROR_SUCCESS ? key.GetDWORD(name, fallback) : fallback;
}

// Writes a DWORD of HKCU, making the key when it is missing; false when refused.
bool WriteUserDword(const wchar_t* path, const wchar_t* name, DWORD value) {
    RegistryKey key;
    return key.CreateWriteKey(HKEY_CURRENT_USER, path) == ERROR_SUCCESS && key.SetDWORD(name, value) == ERROR_SUCCESS;
}

}  // namespace

// The decimal separator is taken once, cut to four characters, and used both to write and to read
// the gamma text. The clock is read once too, so that the preview does not run on while the page
// is open.
COptionsNewDisplayDlg::COptionsNewDisplayDlg(COptions* options, CGlobalOptions* global)
    : COptionsDlgTemplate(kPageNumber, kNameId, options), m_global(global),
      m_separator(GetUserLocale().decimalSeparator.substr(0, 4)) {
    GetLocalTime(&m_sample);
}

COptionsNewDisplayDlg::~COptionsNewDisplayDlg() = default;

void COptionsNewDisplayDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* display = new wxStaticBoxSizer(wxVERTICAL, this, "Display");
    wxWindow* displayBox = display->GetStaticBox();
    display->Add(new wxCheckBox(displayBox, kUseGamma, "Gamma correction", wxDefaultPosition, wxDefaultSize, 0,
                                 IntValidator(&m_useGamma)),
                 0, wxLEFT | wxRIGHT | wxTOP, 5);
    // The value under its box, as wide as the toolkit's spin buttons need.
    auto* gammaRow = new wxBoxSizer(wxHORIZONTAL);
    gammaRow->AddSpacer(24);
    m_gammaEdit = new wxTextCtrl(displayBox, kGammaEdit, wxString(), wxDefaultPosition, wxSize(70, -1));
    gammaRow->Add(m_gammaEdit, 0, wxALIGN_CENTER_VERTICAL);
    m_gammaSpin = new wxSpinButton(displayBox, kGammaSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    // The spin button works in whole hundredths of gamma: position 220 means 2.2.
    m_gammaSpin->SetRange(kMinGammaPosition, kMaxGammaPosition);
    gammaRow->Add(m_gammaSpin, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 2);
    display->Add(gammaRow, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    // Boxes and labels are paired by position, so an entry added to one array needs its partner at
    // the same place in the other.
    const std::pair<int, int*> boxes[] = {{kNoAnimation, &m_noAnimation},
                                          {kScreenCapTips, &m_screenCapTips},
                                          {kStretchWallpaper, &m_stretchWallpaper},
                                          {kAutoUpdate, &m_autoUpdate},
                                          {kExifRotate, &m_exifRotate}};
    const char* const labels[] = {"Do not animate pictures", "Tips for screen captures", "Stretch wallpapers",
                                  "Check for updates", "Turn pictures by their EXIF orientation"};
    for (size_t i = 0; i < std::size(boxes); ++i)
        display->Add(new wxCheckBox(displayBox, boxes[i].first, labels[i], wxDefaultPosition, wxDefaultSize, 0,
                                    IntValidator(boxes[i].second)),
                     0, wxLEFT | wxRIGHT | wxTOP, 5);
    display->AddSpacer(5);
    top->Add(display, 1, wxEXPAND | wxALL, 3);

    auto* raw = new wxStaticBoxSizer(wxVERTICAL, this, "RAW files");
    raw->Add(new wxRadioButton(raw->GetStaticBox(), kRawEmbedded, "Embedded preview", wxDefaultPosition,
                               wxDefaultSize, wxRB_GROUP),
             0, wxLEFT | wxRIGHT | wxTOP, 5);
    raw->Add(new wxRadioButton(raw->GetStaticBox(), kRawDecoded, "Raw data"), 0, wxALL, 5);
    auto* status = new wxStaticBoxSizer(wxVERTICAL, this, "Status bar date");
    auto* dates = new wxChoice(status->GetStaticBox(), kStatusbarDate);
    for (UINT id : kStatusbarDateLabels) dates->Append(LoadResourceString(nullptr, id));
    status->Add(dates, 0, wxEXPAND | wxALL, 5);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(raw, 0, wxEXPAND | wxALL, 3);
    right->Add(status, 0, wxEXPAND | wxALL, 3);
    top->Add(right, 0, wxEXPAND);
    column->Add(top, 0, wxEXPAND);

    // The choice on one row, the two formats on the next, the preview under them.
    auto* formats = new wxStaticBoxSizer(wxVERTICAL, this, "Dates and times in output");
    wxWindow* formatsBox = formats->GetStaticBox();
    auto* choice = new wxBoxSizer(wxHORIZONTAL);
    choice->Add(new wxRadioButton(formatsBox, kSystemFormats, "The system's formats", wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP),
                0, wxRIGHT, 16);
    choice->Add(new wxRadioButton(formatsBox, kOwnFormats, "These formats:"));
    formats->Add(choice, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    auto* formatRow = new wxBoxSizer(wxHORIZONTAL);
    // Both format boxes start without entries; OnInitDialog fills them.
    m_dateBox = new wxComboBox(formatsBox, kDateFormat, wxString(), wxDefaultPosition, wxSize(150, -1));
    m_timeBox = new wxComboBox(formatsBox, kTimeFormat, wxString(), wxDefaultPosition, wxSize(130, -1));
    formatRow->Add(new wxStaticText(formatsBox, wxID_ANY, "Date:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    formatRow->Add(m_dateBox, 1, wxRIGHT, 12);
    formatRow->Add(new wxStaticText(formatsBox, wxID_ANY, "Time:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    formatRow->Add(m_timeBox, 1);
    formats->Add(formatRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    formats->Add(new wxStaticText(formatsBox, kPreview, wxString()), 0, wxEXPAND | wxALL, 6);
    column->Add(formats, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);

    m_gammaSpin->Bind(wxEVT_SPIN, &COptionsNewDisplayDlg::OnGammaSpin, this);
    m_gammaEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // Typed text moves the spin; the spin's own writes use ChangeValue and come here never.
        m_gammaSpin->SetValue(int(std::lround(GetGammaFromEdit() * 100.0)));
    });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // Brings the new tick into m_useGamma before it is used to enable the gamma controls.
        UpdateData(true);
        EnableGamma(m_useGamma != 0);
    }, kUseGamma);
    for (int choice : {kSystemFormats, kOwnFormats})
        Bind(wxEVT_RADIOBUTTON, [this, choice](wxCommandEvent&) {
            UpdateData(true);
            // The two radio buttons have no validator, so the member is set from the id captured
            // for each button. It has to be set before the preview is drawn from it.
            m_ownFormats = choice == kOwnFormats ? 1 : 0;
            EnableFormats(m_ownFormats != 0);
            UpdatePreview();
        }, choice);
    m_dateBox->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        // An entry picked from the list is taken over as it stands; typed text goes through
        // OnFormatText instead.
        m_dateFormat = m_dateBox->GetStringSelection().ToStdWstring();
        UpdatePreview();
    });
    m_timeBox->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        m_timeFormat = m_timeBox->GetStringSelection().ToStdWstring();
        UpdatePreview();
    });
    // One handler serves both boxes: each passes its own member and its own set of permitted
    // letters.
    m_dateBox->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFormatText(m_dateBox, m_dateFormat, kDateFormatLetters); });
    m_timeBox->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFormatText(m_timeBox, m_timeFormat, kTimeFormatLetters); });
}

bool COptionsNewDisplayDlg::OnInitDialog() {
    COptionsDlgTemplate::OnInitDialog();
    // Limits what can be typed; the entries are added afterwards.
    for (wxComboBox* box : {m_dateBox, m_timeBox}) box->SetMaxLength(kFormatBoxChars);
    for (const std::wstring& entry : DateFormatEntries()) m_dateBox->Append(entry);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // The time entries depend on whether the locale gives the present time a designator such as AM
    // or PM.
    for (const std::wstring& entry : TimeFormatEntries(HasTimeDesignator(now, GetUserLocale())))
        m_timeBox->Append(entry);
    // LoadOptions skips this step while the lists are empty, so the formats are selected here once
    // the entries exist.
    SelectFormat(m_dateBox, m_dateFormat);
    SelectFormat(m_timeBox, m_timeFormat);
    UpdatePreview();
    return true;
}

void COptionsNewDisplayDlg::SetSampleTime(const SYSTEMTIME& sample) {
    m_sample = sample;
    // The sample may be set before the window is created; the preview then picks it up in
    // OnInitDialog.
    if (HasWindow()) UpdatePreview();
}

// Before the controls exist the answer is 1.0, the gamma that changes nothing.
double COptionsNewDisplayDlg::GetGammaFromEdit() const {
    return m_gammaEdit ? GammaFromText(m_gammaEdit->GetValue().ToStdWstring(), m_separator) : 1.0;
}

// A control that is missing or is no radio button counts as not checked.
bool COptionsNewDisplayDlg::IsRadioChecked(int control) const {
    const auto* button = dynamic_cast<wxRadioButton*>(FindWindow(control));
    return button && button->GetValue();
}

// Shows a position in hundredths in both controls. ChangeValue sends no text event, so the edit
// box's handler does not set the spin button a second time.
void COptionsNewDisplayDlg::ShowGamma(int position) {
    m_gammaSpin->SetRange(kMinGammaPosition, kMaxGammaPosition);
    m_gammaSpin->SetValue(position);
    m_gammaEdit->ChangeValue(GammaText(position, m_separator));
}

void COptionsNewDisplayDlg::EnableGamma(bool on) {
    m_gammaEdit->Enable(on);
    m_gammaSpin->Enable(on);
}

void COptionsNewDisplayDlg::EnableFormats(bool own) {
    m_dateBox->Enable(own);
    m_timeBox->Enable(own);
}

// Shows a format whether or not the list holds it: a listed one is selected, and the text is
// written in either case, without a text event. The search respects case because case carries
// meaning in formats, as with HH for 24 hours and hh for 12, or MM for months and mm for minutes.
void COptionsNewDisplayDlg::SelectFormat(wxComboBox* box, const std::wstring& format) {
    const int at = box->FindString(format, true);
    if (at != wxNOT_FOUND) box->SetSelection(at);
    box->ChangeValue(format);
}

void COptionsNewDisplayDlg::UpdatePreview() {
    if (auto* preview = dynamic_cast<wxStaticText*>(FindWindow(kPreview)))
        preview->SetLabel(FormatPreview(LoadResourceString(nullptr, kPreviewLabelId), m_ownFormats != 0, m_dateFormat,
                                        m_timeFormat, m_sample));
}

// Checks the text after each edit against the last accepted text, which is what `member` holds on
// entry. Rejected input is replaced with the text and caret that the check returns, and neither
// the member nor the preview changes. Accepted input becomes the new member and is previewed at
// once.
void COptionsNewDisplayDlg::OnFormatText(wxComboBox* box, std::wstring& member, const wchar_t* letters) {
    const FormatTextCheck check =
        CheckFormatText(box->GetValue().ToStdWstring(), box->GetInsertionPoint(), member, letters);
    if (!check.accepted) {
        // SetValue would send another text event and enter this handler again.
        box->ChangeValue(check.text);
        // wxWidgets gives negative positions a meaning of their own, so the caret is kept at 0 or
        // above.
        box->SetInsertionPoint(std::max(0L, check.caret));
        return;
    }
    member = check.text;
    UpdatePreview();
}

void COptionsNewDisplayDlg::OnGammaSpin(wxSpinEvent& event) {
    // The position comes from the event. Selecting the new text lets the next keystroke replace
    // it.
    m_gammaEdit->ChangeValue(GammaText(event.GetPosition(), m_separator));
    m_gammaEdit->SelectAll();
}

void COptionsNewDisplayDlg::LoadOptions() {
    COptions& options = *GetOptions();
    if (auto display = options.GetDisplayOptions(); !!display) {
        // Each Lock() here is a temporary that ends with its statement, so no lock is still held
        // when the controls are updated further down.
        m_useGamma = m_loadedUseGamma = display.Lock()->m_useGamma;
        // The option says "animate" and the box says "do not animate", so the value is turned
        // round here and again in SaveOptions.
        m_noAnimation = m_loadedNoAnimation = display.Lock()->m_useImageAnimation ? 0 : 1;
        m_loadedGamma = display.Lock()->m_gammaVal;
        m_rawEmbedded = m_loadedRawEmbedded = display.Lock()->m_useRAWEmbeddedPreview ? 1 : 0;
    }
    // Without global options the box shows as ticked, and SaveOptions skips it.
    m_screenCapTips = m_loadedScreenCapTips = m_global ? m_global->m_showScreenCapTips : 1;
    if (auto generic = options.GetGenericOptions(); !!generic)
        m_stretchWallpaper = m_loadedStretchWallpaper = generic.Lock()->m_stretchWallpaper;
    // The loaded copy keeps the stored value; the controls show it clamped.
    ShowGamma(GammaPosition(m_loadedGamma));
    EnableGamma(m_useGamma != 0);
    if (m_useGamma) m_gammaEdit->SelectAll();

    // Counts as switched on when the registry value cannot be read. No loaded copy is kept for
    // this one.
    m_autoUpdate = int(ReadUserDword(kUpdateKey, L"DoAutoUpdate", 1));
    if (auto browser = options.GetBrowserOptions(); !!browser) {
        m_ownFormats = m_loadedOwnFormats = browser.Lock()->m_outputCustomFormatSelected ? 1 : 0;
        m_dateFormat = m_loadedDateFormat = browser.Lock()->GetOutputCustomDateFormat();
        m_timeFormat = m_loadedTimeFormat = browser.Lock()->GetOutputCustomTimeFormat();
        m_statusbarDate = m_loadedStatusbarDate = browser.Lock()->m_statusbarDateType;
    }
    dynamic_cast<wxRadioButton*>(FindWindow(m_ownFormats ? kOwnFormats : kSystemFormats))->SetValue(true);
    EnableFormats(m_ownFormats != 0);
    // Empty lists mean that OnInitDialog has not filled them yet; it will select the formats
    // itself.
    if (m_dateBox->GetCount()) {
        SelectFormat(m_dateBox, m_dateFormat);
        SelectFormat(m_timeBox, m_timeFormat);
    }
    auto* dates = dynamic_cast<wxChoice*>(FindWindow(kStatusbarDate));
    // A stored type outside the list, such as 7 with five entries, shows as no selection.
    // SaveOptions then leaves the stored value alone unless the user picks an entry.
    dates->SetSelection(m_statusbarDate >= 0 && unsigned(m_statusbarDate) < dates->GetCount() ? m_statusbarDate
                                                                                               : wxNOT_FOUND);
    m_exifRotate = m_loadedExifRotate = GetExifRotateSetting();
    dynamic_cast<wxRadioButton*>(FindWindow(m_rawEmbedded ? kRawEmbedded : kRawDecoded))->SetValue(true);
}

void COptionsNewDisplayDlg::SaveOptions() {
    COptions& options = *GetOptions();
    bool modified = false;
    // The write is attempted only after a change, and a refused write neither marks the page nor
    // raises the flag. It stands before ReloadDecoderOptions, so that the decoders do not read
    // their settings ahead of it.
    if (m_exifRotate != m_loadedExifRotate && WriteUserDword(kDecoderKey, L"ExifRotate", DWORD(m_exifRotate))) {
        modified = true;
        m_exifRotateChanged = true;
    }
    // Every save, changed or not: the decoders (and the workers that decode for them) read their
    // settings again.
    if (CPlugInManager* plugIns = GetImagePlugInManager()) plugIns->ReloadDecoderOptions();

    // The option groups are fetched again for each block and tested, as a group may be absent; its
    // settings are then passed over.
    if (auto display = options.GetDisplayOptions(); !!display) {
        if (m_useGamma != m_loadedUseGamma) {
            display.Lock()->m_useGamma = m_useGamma;
            modified = true;
        }
        if (m_noAnimation != m_loadedNoAnimation) {
            display.Lock()->m_useImageAnimation = m_noAnimation ? 0 : 1;
            modified = true;
        }
    }
    if (m_global && m_screenCapTips != m_loadedScreenCapTips) {
        m_global->m_showScreenCapTips = m_screenCapTips;
        modified = true;
    }
    if (auto generic = options.GetGenericOptions(); !!generic && m_stretchWallpaper != m_loadedStretchWallpaper) {
        generic.Lock()->m_stretchWallpaper = m_stretchWallpaper;
        modified = true;
    }
    // Written at every save, and it does not count as a modification.
    WriteUserDword(kUpdateKey, L"DoAutoUpdate", DWORD(m_autoUpdate));

    // The value is taken from the edit box, not from the spin button. The comparison is exact, so
    // the stored gamma is left alone just when the text reads back as the very same double.
    const double gamma = SavedGamma(GetGammaFromEdit());
    if (auto display = options.GetDisplayOptions(); !!display && gamma != m_loadedGamma) {
        display.Lock()->m_gammaVal = gamma;
        modified = true;
    }

    m_ownFormats = IsRadioChecked(kOwnFormats) ? 1 : 0;
    // The plan looks at the choice and both formats together and says separately what to write and
    // whether that makes the page modified.
    const FormatSavePlan plan = PlanFormatSave(m_ownFormats, m_loadedOwnFormats, m_dateFormat, m_loadedDateFormat,
                                               m_timeFormat, m_loadedTimeFormat);
    if (auto browser = options.GetBrowserOptions(); !!browser) {
        if (plan.writeChoice) browser.Lock()->m_outputCustomFormatSelected = m_ownFormats;
        if (plan.writeDate) browser.Lock()->m_outputCustomDateFormat = m_dateFormat;
        if (plan.writeTime) browser.Lock()->m_outputCustomTimeFormat = m_timeFormat;
        modified |= plan.modified;
        m_statusbarDate = dynamic_cast<wxChoice*>(FindWindow(kStatusbarDate))->GetSelection();
        // No selection is -1, which would differ from a valid loaded type; the first test keeps it
        // from being stored.
        if (m_statusbarDate != wxNOT_FOUND && m_statusbarDate != m_loadedStatusbarDate) {
            browser.Lock()->m_statusbarDateType = m_statusbarDate;
            modified = true;
        }
    }
    m_rawEmbedded = IsRadioChecked(kRawEmbedded) ? 1 : 0;
    if (auto display = options.GetDisplayOptions(); !!display && m_rawEmbedded != m_loadedRawEmbedded) {
        display.Lock()->m_useRAWEmbeddedPreview = m_rawEmbedded;
        modified = true;
        // Remembered apart from `modified`, as AddChangeFlags reports this change with a flag of
        // its own.
        m_rawPreviewChanged = true;
    }
    // Marked once, after all groups, however many settings were written.
    if (modified) SetModified(1);
}

// Sets the working members and the controls but leaves the loaded copies alone. SaveOptions can
// thus still see the differences: with gamma correction stored as 1, the 0 set here differs from
// the loaded 1 and is written.
void COptionsNewDisplayDlg::RestoreDefaults() {
    m_useGamma = 0;
    m_noAnimation = 0;
    m_screenCapTips = 1;
    m_stretchWallpaper = 1;
    m_ownFormats = 0;
    m_statusbarDate = 0;
    m_exifRotate = 1;
    m_rawEmbedded = 1;
    // Position 100 is a gamma of 1.0.
    ShowGamma(100);
    EnableGamma(false);
    dynamic_cast<wxRadioButton*>(FindWindow(kSystemFormats))->SetValue(true);
    m_dateFormat = wxString(kDefaultDateFormat).ToStdWstring();
    m_timeFormat = wxString(kDefaultTimeFormat).ToStdWstring();
    SelectFormat(m_dateBox, m_dateFormat);
    SelectFormat(m_timeBox, m_timeFormat);
    EnableFormats(false);
    dynamic_cast<wxChoice*>(FindWindow(kStatusbarDate))->SetSelection(0);
    // The two rotation warnings come back at once, whatever the dialog's end.
    if (auto generic = GetOptions()->GetGenericOptions(); !!generic) {
        // One lock covers both writes, so others who take the lock do not see one warning reset
        // without the other.
        auto lock = generic.Lock();
        lock->m_autoRotateBrowserWarning = 1;
        lock->m_autoRotateViewerWarning = 1;
    }
    dynamic_cast<wxRadioButton*>(FindWindow(kRawEmbedded))->SetValue(true);
    UpdatePreview();
    // Sends the members to the check boxes through their validators; the other controls were set
    // by hand above.
    UpdateData(false);
}

// Returns 1 when the page may be left. With unacceptable gamma text it shows a message, puts the
// focus on the edit box with its text selected, ready to be retyped, and returns 0.
int COptionsNewDisplayDlg::CanLeave() {
    if (IsGammaTextAcceptable(m_gammaEdit->GetValue().ToStdWstring(), m_separator)) return 1;
    MessageBoxID(nullptr, this, kBadGammaMessage, GetOptionsDlg() ? GetOptionsDlg()->GetTitle().wc_str() : L"", MB_OK);
    m_gammaEdit->SetFocus();
    m_gammaEdit->SelectAll();
    return 0;
}

void COptionsNewDisplayDlg::AddChangeFlags(int* flags) {
    *flags |= int(kChangeDisplay);
    // The two conditional flags are added to the page's own flag, not put in its place. They
    // depend on members that SaveOptions sets after a real change, so this method has to be called
    // after the save.
    if (m_exifRotateChanged) *flags |= int(kChangeDisplayConditional1);
    if (m_rawPreviewChanged) *flags |= int(kChangeDisplayConditional2);
}
