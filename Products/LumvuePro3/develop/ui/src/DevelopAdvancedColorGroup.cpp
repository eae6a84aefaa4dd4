/*
 * Lets the user pick an output colour profile from the monitor profiles found in the profile
 * folders, and carries the choice to and from the develop settings. The folders are read once, at
 * construction, and Create lists the files in that order. ReadParams puts the settings into the
 * check box and the list, WriteParams takes them out again, and a user's click on either control
 * ends in OnSelectionChanged, which reports it. A stored profile name that the list lacks is kept
 * aside in m_storedName, so that loading and writing the settings does not lose it.
 */
#include "DevelopModeUI/DevelopAdvancedColorGroup.h"

#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/vlbox.h>

#include "ControlsUI/FlatComboBox.h"
#include "DevelopMode/DevelopColorProfiles.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "DevelopTuneGroupSupport.h"
#include "Foundation/TestEvents.h"
#include "ImageDocument/ColorProfileFiles.h"
#include "ImageDocument/Image.h"

namespace {

constexpr int kLeft = 8, kWidth = 240, kRow = 24;

}  // namespace

CDevelopAdvancedColorGroup::CDevelopAdvancedColorGroup() : m_paths(ListMonitorProfiles(GetColorProfileFolders())) {}

CDevelopAdvancedColorGroup::~CDevelopAdvancedColorGroup() = default;

void CDevelopAdvancedColorGroup::GetTitle(std::wstring& out) { out = L"Color Profile"; }

bool CDevelopAdvancedColorGroup::Create(wxWindow* parent) {
    if (!CDevelopGroup::Create(parent, wxSize(256, 10))) return false;
    SetLabel(Title());
    m_check = new wxCheckBox(this, kUseProfile, "Convert to output profile", wxPoint(kLeft, 6), wxSize(kWidth, kRow));
    m_list = new CFlatComboBox;
    m_list->Create(this, kProfileList, wxPoint(kLeft, 6 + kRow + 4), wxSize(kWidth, kRow));
    std::vector<std::wstring> names;
    for (const std::wstring& path : m_paths) {
        names.push_back(ProfileFileName(path));
        m_list->Append(names.back());
    }
    // A negative result means that there is no entry to start with, and the list then opens with
    // nothing selected.
    const int first = InitialProfileEntry(names);
    if (first >= 0) m_list->SetSelection(first);
    // The box starts unchecked, and the list is enabled only while the box is checked.
    m_list->Enable(false);
    m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheckClicked(); });
    m_list->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSelectionChanged(); });
    m_list->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        event.Skip();
        // Once the popup stands: where its last entry is, in the frame's client coordinates.
        if (test_events::Enabled()) CallAfter([this] { AnnounceOpenList(); });
    });
    ApplyColours(false);
    // Its field keeps the system's window colour whatever the scheme: so does its text.
    m_list->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    m_list->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // Two rows of 24 with a gap of 4 between them, 6 above and 8 below make 66, which replaces the
    // provisional height of 10.
    SetClientSize(256, 6 + 2 * kRow + 4 + 8);
    develop_tune::AnnounceLayout(*this, m_check);
    return true;
}

void CDevelopAdvancedColorGroup::GetSelection(DevelopGroupSelection& out) {
    out.SetAll(false);
    out.chosen[kDevelopGroupColorProfile] = true;
}

void CDevelopAdvancedColorGroup::WriteParams(CDevelopParams& out) {
    out.profileActive = m_active;
    out.useColorProfile = m_check->GetValue() ? 1 : 0;
    // The selected entry's name, or the settings' own while no listed profile has it; one that
    // does not fit the settings is not written.
    const int entry = m_list->GetSelection();
    const std::wstring name = entry == wxNOT_FOUND ? m_storedName : m_list->GetString(unsigned(entry)).ToStdWstring();
    // An overlong name is written as empty, which ReadParams later takes as no stored name and so
    // leaves the list's entry alone.
    out.profileName = name.size() <= kMaxStoredProfileName ? name : std::wstring();
}

void CDevelopAdvancedColorGroup::ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    if (selection && !selection->chosen[kDevelopGroupColorProfile]) return;
    const int recording = m_recording;
    // Recording is off while the controls are set, and the earlier value comes back before the
    // default state is refreshed.
    m_recording = 0;
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < m_list->GetCount(); ++i) names.push_back(m_list->GetString(i).ToStdWstring());
    // No stored name keeps the list's choice.
    const int entry = in.profileName.empty() ? m_list->GetSelection() : StoredProfileEntry(names, in.profileName);
    m_storedName.clear();
    if (entry < 0 || entry == wxNOT_FOUND) {
        // The unmatched name is held for WriteParams to write back. The box is cleared, so the
        // next write gives it with useColorProfile 0.
        m_storedName = in.profileName;
        m_list->SetSelection(wxNOT_FOUND);
        m_check->SetValue(false);
        m_list->Enable(false);
    } else {
        m_list->SetSelection(entry);
        m_check->SetValue(in.useColorProfile != 0);
        m_list->Enable(in.useColorProfile != 0);
    }
    m_active = in.profileActive ? 1 : 0;
    m_recording = recording;
    if (GetContainer()) GetContainer()->Refresh(false);
    RefreshDefaultState();
}

void CDevelopAdvancedColorGroup::AnnounceOpenList() {
    wxVListBox* popup = dynamic_cast<wxVListBox*>(m_list->GetPopupControl() ? m_list->GetPopupControl()->GetControl() : nullptr);
    wxWindow* frame = wxGetTopLevelParent(this);
    if (!popup || !frame || m_list->GetCount() == 0) return;
    // Row 0 has to be scrolled into view first, because GetItemRect gives an empty rectangle for a
    // row that is not visible.
    popup->ScrollToRow(0);
    const wxRect first = popup->GetItemRect(0);
    const wxPoint at = frame->ScreenToClient(popup->ClientToScreen(first.GetPosition() + first.GetSize() / 2));
    test_events::Event("develop profile list opened")
        .Add("count", int(m_list->GetCount()))
        .Add("first", m_list->GetString(0).utf8_string())
        .Add("firstX", at.x)
        .Add("firstY", at.y);
}

void CDevelopAdvancedColorGroup::OnCheckClicked() {
    m_list->Enable(m_check->GetValue());
    OnSelectionChanged();
}

void CDevelopAdvancedColorGroup::OnSelectionChanged() {
    // A selected entry replaces the name kept from the settings. With nothing selected, as when
    // just the box was clicked, that name stays.
    if (m_list->GetSelection() != wxNOT_FOUND) m_storedName.clear();
    develop_tune::ReportUserChange(*this, m_active, true);
    // The event reports what WriteParams would store, so an overlong name appears as empty here
    // too.
    CDevelopParams chosen;
    WriteParams(chosen);
    test_events::Event("develop profile chosen")
        .Add("name", wxString(chosen.profileName).utf8_string())
        .Add("use", chosen.useColorProfile);
}
