#include "DevelopModeUI/DevelopPageServices.h"

#include <wx/choicdlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "DevelopMode/DevelopUndoManager.h"
#include "Edit/DevelopSettingsStore.h"
#include "EditUI/DevelopSettingsClipboard.h"
#include "Foundation/TestEvents.h"
#include "Registry/Registry.h"

namespace {

constexpr unsigned kPresetNamePrompt = 10961, kSavePresetTitle = 27411, kManagePresetsTitle = 27412,
                   kManagePresetsPrompt = 27418;

// A name that stays one key below the presets' key.
bool IsUsableName(const std::wstring& name) {
    return !name.empty() && name.find(L'\\') == std::wstring::npos && name.size() < 256;
}

}  // namespace

bool CWindowDevelopStorage::HasClipboardSettings() { return IsDevelopSettingsOnClipboard() != 0; }

bool CWindowDevelopStorage::CopyToClipboard(const CDevelopParams& params, const DevelopGroupSelection& groups) {
    return CopyDevelopSettingsToClipboard(&params, &groups);
}

bool CWindowDevelopStorage::ReadClipboard(CDevelopParams& params, DevelopGroupSelection& groups) {
    return ReadDevelopSettingsFromClipboard(&params, &groups) != 0;
}

bool CStandInDevelopDialogs::ChooseCopyGroups(DevelopGroupSelection& groups) {
    if (!groups.Any()) groups.SetAll(true);
    return true;
}

bool CStandInDevelopDialogs::ChoosePreset(std::wstring& name, DevelopGroupSelection& groups) {
    wxTextEntryDialog dialog(m_parent, DevelopText(kPresetNamePrompt, L"Enter a name for the preset."),
                             DevelopText(kSavePresetTitle, L"Save Preset"), name);
    test_events::Event("dialog shown").Add("dialog", "save preset");
    if (dialog.ShowModal() != wxID_OK) return false;
    const std::wstring typed = dialog.GetValue().ToStdWstring();
    if (!IsUsableName(typed)) return false;
    name = typed;
    if (!groups.Any()) groups.SetAll(true);
    return true;
}

void CStandInDevelopDialogs::ManagePresets(const std::wstring& key) {
    // The global presets' key or one group's: the names are the key's own.
    const std::vector<std::wstring> names = DevelopPresetNamesUnder(key);
    wxArrayString choices;
    for (const std::wstring& name : names) choices.Add(name);
    wxMultiChoiceDialog dialog(m_parent, DevelopText(kManagePresetsPrompt, L"Choose the presets to delete."),
                               DevelopText(kManagePresetsTitle, L"Manage Presets"), choices);
    test_events::Event("dialog shown").Add("dialog", "manage presets").Add("presets", int(names.size()));
    if (dialog.ShowModal() != wxID_OK) return;
    HKEY presets = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_ALL_ACCESS, &presets) != ERROR_SUCCESS) return;
    for (int index : dialog.GetSelections()) RegDeleteKeyW(presets, names[size_t(index)].c_str());
    RegCloseKey(presets);
}

void CStandInDevelopDialogs::ShowError(const std::wstring& text) {
    wxMessageBox(text, DevelopText(kSavePresetTitle, L"Save Preset"), wxOK | wxICON_ERROR, m_parent);
}
