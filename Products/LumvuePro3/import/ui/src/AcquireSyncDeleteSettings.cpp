/*
 * Edits the deletion part of an AcquireSyncSettings that the caller owns and that must outlive the
 * dialog. The constructor copies the fields into the controls, UpdateControls switches the policy
 * group with the fourth choice, and OnOK parses the numbers before it writes the fields back.
 * Cancel leaves the settings as they were.
 */
#include "ImportUI/AcquireSyncDeleteSettings.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cwctype>
#include <limits>

#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"

// Trims white space at both ends, takes one optional sign and then requires digits up to the end.
// " -12 " gives -12, while "", "+", "1 2" and "3.5" are refused. On refusal value is left
// untouched. Negative numbers pass, as the only range kept is that of int32_t.
bool ParseDialogInteger(const std::wstring& text, int32_t& value) {
    size_t at = 0, end = text.size();
    while (at < end && std::iswspace(wint_t(text[at]))) ++at;
    while (end > at && std::iswspace(wint_t(text[end - 1]))) --end;
    bool negative = false;
    if (at < end && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    if (at == end) return false;
    int64_t number = 0;
    for (; at < end; ++at) {
        if (text[at] < L'0' || text[at] > L'9') return false;
        number = number * 10 + (text[at] - L'0');
        // The limit here is 2147483648, one above the largest int32_t, so that the digits of
        // -2147483648 get through; the check after the sign is applied then refuses the positive
        // 2147483648. Stopping inside the loop also keeps a long row of digits from overflowing
        // the 64-bit number.
        if (number > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
    }
    if (negative) number = -number;
    if (number > std::numeric_limits<int32_t>::max() || number < std::numeric_limits<int32_t>::min()) return false;
    value = int32_t(number);
    return true;
}

CAcquireSyncDeleteSettings::CAcquireSyncDeleteSettings(wxWindow* parent, AcquireSyncSettings* settings)
    : wxDialog(parent, wxID_ANY, "Deleting Acquired Files"), m_settings(settings) {
    SetName("AcquireSyncDeleteSettings");
    const wxString choiceLabels[4] = {_("&Keep the files on the card and remember them"),
                                      _("&Choose the files to delete after each acquisition"),
                                      _("Delete &every acquired file"), _("Delete files by this &policy:")};
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 4; ++i) {
        // wxRB_GROUP on the first radio opens a group that runs until the next radio with that
        // style, m_policies[0]. The choices and the policies therefore switch independently of
        // each other.
        m_choices[i] = new wxRadioButton(this, kChoiceIds[i], choiceLabels[i], wxDefaultPosition, wxDefaultSize,
                                         i == 0 ? wxRB_GROUP : 0);
        column->Add(m_choices[i], 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
    }
    m_policies[0] = new wxRadioButton(this, kPolicyIds[0], _("Keep this share of the card &free:"), wxDefaultPosition,
                                      wxDefaultSize, wxRB_GROUP);
    m_policies[1] = new wxRadioButton(this, kPolicyIds[1], _("Keep &room for this number of pictures:"));
    m_policies[2] = new wxRadioButton(this, kPolicyIds[2], _("Delete files &older than:"));
    m_percent = new wxTextCtrl(this, kPercentId);
    m_pictures = new wxTextCtrl(this, kPicturesId);
    m_age = new wxTextCtrl(this, kAgeId);
    m_ageUnit = new wxChoice(this, kAgeUnitId);
    // The order matters: AgeUnit is stored as the index in this list, from 0 for days to 3 for
    // years.
    for (const wxString& unit : {_("days"), _("weeks"), _("months"), _("years")}) m_ageUnit->Append(unit);
    auto* grid = new wxFlexGridSizer(3, FromDIP(6), FromDIP(8));
    grid->Add(m_policies[0], 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_percent, 0);
    grid->Add(new wxStaticText(this, kPercentLabelId, _("%")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_policies[1], 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pictures, 0);
    grid->Add(new wxStaticText(this, kPicturesLabelId, _("pictures")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_policies[2], 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_age, 0);
    grid->Add(m_ageUnit, 0);
    // The policy's controls stand indented below the radio that switches them on.
    auto* indented = new wxBoxSizer(wxHORIZONTAL);
    indented->AddSpacer(FromDIP(24));
    indented->Add(grid);
    column->Add(indented, 0, wxRIGHT | wxTOP, FromDIP(10));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, _("OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxLEFT, FromDIP(6));
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxLEFT, FromDIP(6));
    buttons->Add(new wxButton(this, kHelpId, _("&Help")), 0, wxLEFT, FromDIP(6));
    column->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(10));
    SetSizerAndFit(column);

    // The fields go to the controls; a value out of range takes the first entry of its group.
    const AcquireSyncSettings& from = *m_settings;
    m_choices[from.DeleteChoice >= 0 && from.DeleteChoice < 4 ? from.DeleteChoice : 0]->SetValue(true);
    m_policies[from.Policy >= 0 && from.Policy < 3 ? from.Policy : 0]->SetValue(true);
    m_percent->ChangeValue(wxString::Format("%d", from.KeepFreePercent));
    m_pictures->ChangeValue(wxString::Format("%d", from.KeepRoomPictures));
    m_age->ChangeValue(wxString::Format("%d", from.AgeCount));
    m_ageUnit->SetSelection(from.AgeUnit >= 0 && from.AgeUnit < 4 ? from.AgeUnit : 0);
    // SetValue on a radio button sends no event, so the first enabling has to be done by hand.
    UpdateControls();

    // Only the four choices need this handler, as picking another policy enables or disables
    // nothing.
    for (const int id : kChoiceIds) Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateControls(); }, id);
    // The handler does not skip the event, so wxDialog's own OK handling does not run and a
    // refused number keeps the dialog open.
    Bind(wxEVT_BUTTON, &CAcquireSyncDeleteSettings::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpTopic, this); }, kHelpId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpTopic, this); }, wxID_HELP);
    CentreOnParent();
}

// The whole policy group follows the fourth choice, index 3. Controls are found by id because the
// two unit labels are not kept in members.
void CAcquireSyncDeleteSettings::UpdateControls() {
    const bool policy = m_choices[3]->GetValue();
    for (const int id : {kPolicyIds[0], kPolicyIds[1], kPolicyIds[2], kPicturesId, kAgeId, kPercentId, kAgeUnitId,
                         kPercentLabelId, kPicturesLabelId})
        if (wxWindow* control = FindWindow(id)) control->Enable(policy);
}

// One radio can answer for the group, since UpdateControls switches all its controls together.
bool CAcquireSyncDeleteSettings::ArePolicyControlsEnabled() const { return m_policies[0]->IsEnabled(); }

void CAcquireSyncDeleteSettings::OnOK(wxCommandEvent&) {
    int32_t numbers[3] = {};
    // This order ties each edit to its slot in numbers: 0 is the percentage, 1 the pictures and 2
    // the age, as read back below.
    wxTextCtrl* edits[3] = {m_percent, m_pictures, m_age};
    // The numbers are checked before anything is written, so a refusal changes nothing.
    for (int i = 0; i < 3; ++i)
        if (!ParseDialogInteger(edits[i]->GetValue().ToStdWstring(), numbers[i])) {
            ShowMessageBox(this, kNotAnInteger, GetTitle().ToStdWstring(), MB_OK | MB_ICONWARNING);
            edits[i]->SetFocus();
            edits[i]->SelectAll();
            test_events::Event("acquire delete settings refused").Add("control", edits[i]->GetId());
            return;
        }
    AcquireSyncSettings& to = *m_settings;
    // One radio of a group is on at a time, so the loop stores that radio's index. With the third
    // policy on, Policy becomes 2.
    for (int i = 0; i < 4; ++i)
        if (m_choices[i]->GetValue()) to.DeleteChoice = i;
    for (int i = 0; i < 3; ++i)
        if (m_policies[i]->GetValue()) to.Policy = i;
    to.KeepFreePercent = numbers[0];
    to.KeepRoomPictures = numbers[1];
    to.AgeCount = numbers[2];
    // GetSelection gives -1 when nothing is selected, which is stored as 0, days.
    to.AgeUnit = m_ageUnit->GetSelection() >= 0 ? m_ageUnit->GetSelection() : 0;
    EndModal(wxID_OK);
}
