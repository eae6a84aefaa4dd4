/*
 * Gives the develop page its clipboard access and its modal dialogs. The clipboard calls hand
 * pointers to free functions and turn the results into bool. Each dialog lives on the stack under
 * m_parent for one modal run, and the caller's references are written only after OK, so a cancel
 * leaves the earlier groups and name as they were.
 */
#include "DevelopModeUI/DevelopPageServices.h"

#include <wx/msgdlg.h>

#include "DevelopMode/DevelopUndoManager.h"
#include "DevelopModeUI/DevelopSettingsDialogs.h"
#include "EditUI/DevelopSettingsClipboard.h"
#include "Foundation/TestEvents.h"

namespace {

constexpr unsigned kSavePresetTitle = 27411;

}  // namespace

bool CWindowDevelopStorage::HasClipboardSettings() { return IsDevelopSettingsOnClipboard() != 0; }

bool CWindowDevelopStorage::CopyToClipboard(const CDevelopParams& params, const DevelopGroupSelection& groups) {
    return CopyDevelopSettingsToClipboard(&params, &groups);
}

bool CWindowDevelopStorage::ReadClipboard(CDevelopParams& params, DevelopGroupSelection& groups) {
    return ReadDevelopSettingsFromClipboard(&params, &groups) != 0;
}

bool CDevelopDialogs::ChooseCopyGroups(DevelopGroupSelection& groups) {
    CDevelopCopySettingsDlg dialog(m_parent);
    // The page remembers no groups before its first copy or save: the dialog's own every group.
    if (groups.Any()) dialog.selection = groups;
    const bool chosen = dialog.ShowModal() == wxID_OK;
    // Logged before the early return, so a cancelled dialog reports its closing as well.
    test_events::Event("dialog closed").Add("dialog", "copy settings").Add("ok", chosen);
    if (!chosen) return false;
    groups = dialog.selection;
    return true;
}

bool CDevelopDialogs::ChoosePreset(std::wstring& name, DevelopGroupSelection& groups) {
    CDevelopSaveSettingsDlg dialog(m_parent);
    // With no group chosen by the caller, the dialog is handed its own initial selection back, so
    // it does not open with every box clear.
    dialog.SetSelectionAndName(groups.Any() ? groups : dialog.selection, name);
    if (dialog.ShowModal() != wxID_OK) return false;
    dialog.GetSelectionAndName(groups, name);
    return true;
}

bool CDevelopDialogs::ChooseOwnPreset(const std::wstring& presetsKey, const std::wstring& title, std::wstring& name) {
    CDevelopSaveSettingsGroupDlg dialog(m_parent, title, presetsKey);
    dialog.SetName(name);
    if (dialog.ShowModal() != wxID_OK) return false;
    dialog.GetName(name);
    return true;
}

void CDevelopDialogs::ManagePresets(const std::wstring& key) {
    CDevelopManagePresetsDlg dialog(m_parent, key);
    // The result is not needed: the dialog commits its changes itself on OK.
    dialog.ShowModal();
}

void CDevelopDialogs::ShowError(const std::wstring& text) {
    wxMessageBox(text, DevelopText(kSavePresetTitle, L"Save Preset"), wxOK | wxICON_ERROR, m_parent);
}
