/*
 * Edits how an import session dates files and splits RAW+JPEG pairs. A click on a radio writes the
 * mode to the session at once through ClickRadio, while the subfolder name and the fixed date wait
 * for OnOK. OnCancel therefore has to restore the modes, from copies taken when the dialog was
 * built. Without a session the dialog still opens and closes but stores nothing. The constructor
 * only creates the controls; OnInitDialog gives the radios and the name their state when the
 * dialog is initialised for showing.
 */
#include "ImportUI/ImportAdvDialog.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "Import/ImportAdvancedSettings.h"
#include "Import/ImportSession.h"
#include "Win/TextCodec.h"

namespace {

wxString Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

constexpr wchar_t kProposedName[] = L"RAW+JPEG";
constexpr wchar_t kBadName[] =
    L"The subfolder name cannot be empty, nor contain any of the characters \\ / \" * < > ? | : '";

// The fixed date is local calendar time: it goes into the picker and back as it stands.
wxDateTime ToDateTime(const SYSTEMTIME& time) {
    // A zeroed SYSTEMTIME has month 0, so the pickers start at the present moment when there is no
    // session.
    if (!IsValidSystemTime(time) || time.wMonth == 0 || time.wDay == 0) return wxDateTime::Now();
    // SYSTEMTIME counts months from 1 and wxDateTime from 0, so March goes in as 3 - 1 = 2.
    return wxDateTime(wxDateTime::wxDateTime_t(time.wDay), wxDateTime::Month(time.wMonth - 1), int(time.wYear),
                      wxDateTime::wxDateTime_t(time.wHour), wxDateTime::wxDateTime_t(time.wMinute),
                      wxDateTime::wxDateTime_t(time.wSecond));
}

}  // namespace

// Members are initialised in the order of their declaration, so m_dateMode and m_companionMode
// must be declared before the saved copies that read them. A null session gives mode 0 for both
// and an empty name.
CImportAdvDialog::CImportAdvDialog(CImportSession* session, wxWindow* parent)
    : wxDialog(parent, kTemplateId, Text(kTemplateId, L"Advanced Import Options")),
      m_session(session),
      m_dateMode(session ? session->GetDateMode() : 0),
      m_companionMode(session ? session->GetCompanionMode() : 0),
      m_savedDateMode(m_dateMode),
      m_savedCompanionMode(m_companionMode),
      m_savedName(session ? session->GetCompanionSubfolder() : std::wstring()) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* dates = new wxStaticBoxSizer(wxVERTICAL, this, L"Date of the imported files");
    wxWindow* datesBox = dates->GetStaticBox();
    // The radios are children of the static box, not of the dialog. Their command events still
    // rise to the dialog, where the handlers are bound.
    dates->Add(new wxRadioButton(datesBox, kDateMode0, L"The &date taken (from the EXIF data), else the file's date",
                                 wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
               0, wxALL, 4);
    dates->Add(new wxRadioButton(datesBox, kDateMode1, L"The &file's modified date"), 0, wxALL, 4);
    auto* fixedRow = new wxBoxSizer(wxHORIZONTAL);
    fixedRow->Add(new wxRadioButton(datesBox, kDateMode2, L"&This date and time:"), 0, wxALIGN_CENTER_VERTICAL);
    // One value feeds both pickers: the first shows its day, the second its time. OnOK joins the
    // two parts again.
    const wxDateTime fixed = ToDateTime(session ? session->GetFixedDate() : SYSTEMTIME());
    m_date = new wxDatePickerCtrl(datesBox, kPickerId, fixed, wxDefaultPosition, wxDefaultSize, wxDP_DROPDOWN);
    m_time = new wxTimePickerCtrl(datesBox, wxID_ANY, fixed);
    // The pickers show the toolkit's rendering of the user's locale; the patterns are the tip.
    const wxString patterns = GetDateTimeFormat(TRUE, TRUE);
    m_date->SetToolTip(patterns);
    m_time->SetToolTip(patterns);
    fixedRow->Add(m_date, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 8);
    fixedRow->Add(m_time, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
    dates->Add(fixedRow, 0, wxALL, 4);
    top->Add(dates, 0, wxEXPAND | wxALL, 10);

    auto* pairs = new wxStaticBoxSizer(wxVERTICAL, this, L"RAW+JPEG pairs");
    wxWindow* pairsBox = pairs->GetStaticBox();
    pairs->Add(new wxRadioButton(pairsBox, kCompanion0, L"Import both files of a pair &together", wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP),
               0, wxALL, 4);
    pairs->Add(new wxRadioButton(pairsBox, kCompanion1, L"Put the &JPEG file of each pair into a subfolder"), 0, wxALL, 4);
    pairs->Add(new wxRadioButton(pairsBox, kCompanion2, L"Put the &RAW file of each pair into a subfolder"), 0, wxALL, 4);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    m_nameLabel = new wxStaticText(pairsBox, kNameLabelId, L"&Subfolder name:");
    nameRow->Add(m_nameLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_name = new wxTextCtrl(pairsBox, kNameId, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
    nameRow->Add(m_name, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 8);
    pairs->Add(nameRow, 0, wxEXPAND | wxALL, 4);
    top->Add(pairs, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    // The id is captured by value, as each handler outlives the loop variable.
    for (const int id : {kDateMode0, kDateMode1, kDateMode2, kCompanion0, kCompanion1, kCompanion2})
        Bind(wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) { ClickRadio(id); }, id);
    Bind(wxEVT_INIT_DIALOG, &CImportAdvDialog::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CImportAdvDialog::OnOK, this, wxID_OK);
    // Escape and the title bar's close come here too.
    Bind(wxEVT_BUTTON, &CImportAdvDialog::OnCancel, this, wxID_CANCEL);
}

// FindWindow searches nested children too, which is needed because the radios sit inside the
// static boxes. The cast is unchecked, so pass only the ids of the six radios.
wxRadioButton* CImportAdvDialog::Radio(int id) const { return static_cast<wxRadioButton*>(FindWindow(id)); }

void CImportAdvDialog::OnInitDialog(wxInitDialogEvent& event) {
    // Skipping lets the default handling of the event run as well.
    event.Skip();
    const int dateRadios[] = {kDateMode0, kDateMode1, kDateMode2};
    const int pairRadios[] = {kCompanion0, kCompanion1, kCompanion2};
    // The range tests keep a mode outside 0 to 2 from indexing past the arrays.
    if (m_dateMode >= 0 && m_dateMode <= 2) Radio(dateRadios[m_dateMode])->SetValue(true);
    if (m_companionMode >= 0 && m_companionMode <= 2) Radio(pairRadios[m_companionMode])->SetValue(true);
    m_date->Enable(m_dateMode == 2);
    m_time->Enable(m_dateMode == 2);
    const bool nameOn = m_companionMode == 1 || m_companionMode == 2;
    EnableName(nameOn);
    // The proposed name appears only when the box is off and the session has no name. Mode 0 with
    // an empty name shows the proposal, while mode 1 with an empty name shows an empty box.
    // ChangeValue sets the text without a text event.
    m_name->ChangeValue(!nameOn && m_savedName.empty() ? Text(kProposedNameText, kProposedName) : wxString(m_savedName));
    CentreOnParent();
    if (test_events::Enabled())
        CallAfter([this] {
            test_events::Event("import advanced shown")
                .Add("date_mode", m_dateMode)
                .Add("pair_mode", m_companionMode)
                .Add("name", win::WideToUtf8(m_name->GetValue().ToStdWstring()));
        });
}

void CImportAdvDialog::EnableName(bool on) {
    m_name->Enable(on);
    m_nameLabel->Enable(on);
}

// Takes one of the six radio ids and brings the member, the dependent controls and the session
// into line with it. Other ids change no mode.
void CImportAdvDialog::ClickRadio(int id) {
    // A real click has already set the radio; this line serves a call made directly with an id.
    // SetValue sends no event, so the method is not entered again.
    if (wxRadioButton* radio = Radio(id); radio && !radio->GetValue()) radio->SetValue(true);
    switch (id) {
    case kDateMode0:
    case kDateMode1:
    case kDateMode2:
        m_dateMode = id == kDateMode0 ? 0 : id == kDateMode1 ? 1 : 2;
        m_date->Enable(m_dateMode == 2);
        m_time->Enable(m_dateMode == 2);
        // Written at once, because OnOK asks the session for the mode rather than the dialog.
        // OnCancel undoes it.
        if (m_session) m_session->SetDateMode(m_dateMode);
        break;
    case kCompanion0:
        // The box is on only when a subfolder mode was chosen before, so choosing mode 0 twice
        // leaves its text alone.
        if (m_name->IsEnabled()) {
            // The box keeps a name to offer when the user switches back.
            if (m_name->GetValue().empty()) m_name->ChangeValue(Text(kProposedNameText, kProposedName));
            EnableName(false);
        }
        m_companionMode = 0;
        if (m_session) m_session->SetCompanionMode(0);
        break;
    case kCompanion1:
    case kCompanion2:
        // Switching between modes 1 and 2 keeps the typed name, as both use the same box.
        if (!m_name->IsEnabled()) EnableName(true);
        m_companionMode = id == kCompanion1 ? 1 : 2;
        if (m_session) m_session->SetCompanionMode(m_companionMode);
        break;
    default:
        break;
    }
}

// Checks the name first and writes to the session only after that. A refused name leaves the
// dialog open with the session's name and fixed date unchanged.
void CImportAdvDialog::OnOK(wxCommandEvent&) {
    if (!m_session) {
        EndModal(wxID_OK);
        return;
    }
    // ClickRadio has kept this mode current, so it is the one that the radios show.
    const int mode = m_session->GetCompanionMode();
    std::wstring name = m_name->GetValue().ToStdWstring();
    if (mode == 1 || mode == 2) {
        // The box shows the trimmed text whether or not it is then taken.
        if (name.find(L' ') != std::wstring::npos) m_name->ChangeValue(TrimCompanionSubfolderName(name));
        const std::optional<std::wstring> checked = CheckCompanionSubfolderName(name);
        if (!checked) {
            ShowMessageBox(this, Text(kBadNameText, kBadName).ToStdWstring(), GetTitle().ToStdWstring(), MB_OK);
            m_name->SetFocus();
            return;
        }
        // The stored name is the one returned by the check, not the text read from the box.
        name = *checked;
    }
    // In mode 0 the box's text is stored without a check, so a proposed name left in it becomes
    // the session's name.
    m_session->SetCompanionSubfolder(name);
    // In the other date modes the pickers are off and the session keeps the fixed date it had.
    if (m_session->GetDateMode() == 2) {
        const wxDateTime day = m_date->GetValue();
        int hour = 0, minute = 0, second = 0;
        m_time->GetTime(&hour, &minute, &second);
        SYSTEMTIME fixed;
        fixed.wYear = WORD(day.GetYear());
        // wxDateTime counts months from 0, so March comes out as 2 and is stored as 3. The weekday
        // below needs no shift, as both sides count from Sunday as 0.
        fixed.wMonth = WORD(day.GetMonth() + 1);
        fixed.wDay = WORD(day.GetDay());
        fixed.wDayOfWeek = WORD(day.GetWeekDay());
        fixed.wHour = WORD(hour);
        fixed.wMinute = WORD(minute);
        fixed.wSecond = WORD(second);
        m_session->SetFixedDate(fixed);
    }
    EndModal(wxID_OK);
}

// Puts back what the clicks may have changed. The fixed date is not restored because only OnOK
// writes it, just before closing.
void CImportAdvDialog::OnCancel(wxCommandEvent&) {
    if (m_session) {
        m_session->SetDateMode(m_savedDateMode);
        m_session->SetCompanionMode(m_savedCompanionMode);
        m_session->SetCompanionSubfolder(m_savedName);
    }
    EndModal(wxID_CANCEL);
}
