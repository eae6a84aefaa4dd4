/*
 * Builds and runs the settings menu for an owner, which supplies its title, its groups, its
 * parameters and optional callback and dialogs. Build lists the presets and remembers their names
 * in m_presetNames; Run turns a chosen command back into one of those names, so it depends on the
 * latest Build. Commands that load settings change the owner first, then take a snapshot through
 * the callback. m_lastPresetName carries the last applied or saved name into the next save.
 */
#include "DevelopModeUI/DevelopSettingsMenu.h"

#include <algorithm>

#include <wx/menu.h>

#include "ControlsUI/menus/TemplateMenu.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopMode/DevelopStorage.h"
#include "DevelopMode/DevelopUndoManager.h"
#include "DevelopMode/PresetDialogModel.h"
#include "Edit/DevelopSettingsStore.h"
#include "EditUI/DevelopSettingsClipboard.h"
#include "Foundation/RegistryKey.h"

namespace {

constexpr unsigned kCopiedText = 27281, kPastedText = 27275, kRevertedText = 27274, kLastUsedText = 26127,
                   kPresetAppliedFormat = 27272;
constexpr double kStatusSeconds = 2.0;

// A menu shows "&" as a mnemonic mark: doubled it shows itself.
wxString MenuLabel(const std::wstring& name) {
    wxString label(name);
    label.Replace("&", "&&");
    return label;
}

bool HasLastUsedSettings() {
    RegistryKey key;
    DWORD type = 0, size = 0;
    // The query passes no buffer: it only asks whether the value exists, and its type and size are
    // ignored.
    return key.OpenReadKey(HKEY_CURRENT_USER, kDevelopSettingsKey) == 0 &&
           key.QueryValue(LastDevelopSettingsValueName().c_str(), &type, nullptr, &size) == 0;
}

// Every kind other than kTabDevelopPreset uses the root for group presets.
const wchar_t* PresetsRoot(int kind) { return kind == kTabDevelopPreset ? kTabDevelopPresetsKey : kGroupDevelopPresetsKey; }

}  // namespace

CDevelopSettingsMenu::CDevelopSettingsMenu(IDevelopSettingsOwner& owner, int presetKind, unsigned menuId)
    : m_owner(owner), m_kind(presetKind), m_menuId(menuId) {}

void CDevelopSettingsMenu::ShowStatus(const std::wstring& text) {
    // An owner without a callback has nowhere to show the text, so it is dropped.
    if (IDevelopCallback* callback = m_owner.SettingsOwnerCallback()) callback->ShowStatusMessage(text, kStatusSeconds);
}

// Reads the owner's state afresh, so the marks and enabled items hold for the moment of opening.
// The caller owns the returned menu.
std::unique_ptr<wxMenu> CDevelopSettingsMenu::Build() {
    std::unique_ptr<wxMenu> menu = PopupMenuFromTemplate(nullptr, m_menuId, 0);
    const std::wstring title = m_owner.SettingsOwnerTitle();
    DevelopGroupSelection selection;
    m_owner.SettingsOwnerSelection(selection);
    CDevelopParams current;
    m_owner.WriteOwnerParams(current);
    m_presetNames = DevelopPresetNames(m_kind, title);
    for (size_t i = 0; i < m_presetNames.size(); ++i) {
        // Presets go in from position 2 on, or at the end of a shorter template: with one item,
        // the first preset lands at position 1. Command ids start at 1, so m_presetNames[0] is
        // command 1.
        wxMenuItem* item = menu->InsertCheckItem(std::min(i + 2, menu->GetMenuItemCount()), int(i + 1),
                                                 MenuLabel(m_presetNames[i]));
        // The mark shows that the preset matches the owner's current settings, not that it was the
        // last one chosen.
        item->Check(DevelopPresetMatches(m_kind, title, m_presetNames[i], &current, &selection) != 0);
    }
    // With no presets there is nothing to manage. The item may thus be gone, which is why enable
    // looks for it first.
    if (m_presetNames.empty() && menu->FindItem(kManagePresetsCommand)) menu->Delete(kManagePresetsCommand);
    auto enable = [&](int command, bool on) {
        if (menu->FindItem(command)) menu->Enable(command, on);
    };
    // Pasting makes sense only if the clipboard holds at least one of the owner's groups.
    enable(kPasteCommand, ClipboardSharesDevelopGroups(&selection));
    enable(kLastUsedCommand, HasLastUsedSettings());
    const bool withDialogs = m_owner.SettingsOwnerDialogs() != nullptr;
    enable(kSavePresetCommand, withDialogs);
    enable(kManagePresetsCommand, withDialogs);
    if (!m_owner.SettingsOwnerCallback())
        for (int command : {kPasteCommand, kRevertCommand, kResetCommand, kLastUsedCommand}) enable(command, false);
    return menu;
}

// Fixed commands are handled in the switch; what is left over is tried as a preset number.
void CDevelopSettingsMenu::Run(int command) {
    IDevelopCallback* callback = m_owner.SettingsOwnerCallback();
    DevelopGroupSelection selection;
    m_owner.SettingsOwnerSelection(selection);
    switch (command) {
    case kCopyCommand: {
        ShowStatus(DevelopText(kCopiedText, L"Settings copied"));
        CDevelopParams settings;
        m_owner.WriteOwnerParams(settings);
        CopyDevelopSettingsToClipboard(&settings, &selection);
        return;
    }
    case kPasteCommand: {
        CDevelopParams settings;
        DevelopGroupSelection pasted;
        // Without a callback or readable settings nothing changes and no status is shown.
        if (!callback || !ReadDevelopSettingsFromClipboard(&settings, &pasted)) return;
        // Only the owner's groups take the pasted settings.
        for (size_t i = 0; i < pasted.chosen.size(); ++i) pasted.chosen[i] = pasted.chosen[i] && selection.chosen[i];
        ShowStatus(DevelopText(kPastedText, L"Settings pasted"));
        // The mask now holds the groups found on both sides: contrast and crop pasted into an
        // owner of contrast alone load only contrast.
        m_owner.LoadOwnerParams(settings, &pasted);
        callback->Snapshot(6, L"");
        return;
    }
    case kSavePresetCommand: SavePreset(); return;
    case kManagePresetsCommand:
        if (IDevelopCommandDialogs* dialogs = m_owner.SettingsOwnerDialogs())
            dialogs->ManagePresets(DevelopPresetsKey(m_kind, m_owner.SettingsOwnerTitle()));
        return;
    case kRevertCommand: {
        if (!callback) return;
        CDevelopParams original;
        callback->GetOriginalParams(original);
        // Passes no group mask, unlike paste and last used.
        m_owner.LoadOwnerParams(original, nullptr);
        callback->Snapshot(4, L"");
        ShowStatus(DevelopText(kRevertedText, L"Reverted to the opening settings"));
        return;
    }
    case kResetCommand: m_owner.ResetOwner(); return;
    case kLastUsedCommand: {
        CDevelopParams last;
        if (!callback || !ReadLastDevelopSettings(&last)) return;
        // The stored settings may cover more than this owner, so its own groups limit what is
        // loaded.
        m_owner.LoadOwnerParams(last, &selection);
        ShowStatus(DevelopText(kLastUsedText, L"Last used settings applied"));
        callback->Snapshot(5, L"");
        return;
    }
    default: break;
    }
    // Both ends are checked before the 1-based command becomes an index: with three presets, 3
    // gives index 2 and 4 is ignored.
    if (command >= 1 && size_t(command) <= m_presetNames.size()) ApplyPreset(m_presetNames[size_t(command - 1)]);
}

bool CDevelopSettingsMenu::ApplyPreset(const std::wstring& name) {
    // Set before the read, so SavePreset offers this name even if the preset cannot be read.
    m_lastPresetName = name;
    CDevelopParams settings;
    DevelopGroupSelection held;
    // On failure the owner keeps its settings, and no snapshot is taken.
    if (!ReadDevelopPreset(m_kind, m_owner.SettingsOwnerTitle(), name, &settings, &held)) return false;
    m_owner.LoadOwnerParams(settings, &held);
    if (IDevelopCallback* callback = m_owner.SettingsOwnerCallback()) callback->Snapshot(2, name);
    wxString text;
    text.Printf(wxString(DevelopText(kPresetAppliedFormat, L"Preset: %s")), wxString(name));
    ShowStatus(text.ToStdWstring());
    return true;
}

void CDevelopSettingsMenu::SavePreset() {
    IDevelopCommandDialogs* dialogs = m_owner.SettingsOwnerDialogs();
    if (!dialogs) return;
    const std::wstring title = m_owner.SettingsOwnerTitle();
    // The dialog opens with the last applied or saved name, and a cancel leaves m_lastPresetName
    // alone.
    std::wstring name = m_lastPresetName;
    DevelopGroupSelection selection;
    m_owner.SettingsOwnerSelection(selection);
    // The preset keeps the owner's own settings: the dialog asks only the name.
    if (!dialogs->ChooseOwnPreset(PresetsRoot(m_kind), title, name)) return;
    // A name is one key below the owner's presets, never a path into other keys.
    if (!IsUsablePresetName(name)) return;
    m_lastPresetName = name;
    CDevelopParams settings;
    // Taken after the dialog has closed, so the preset gets the settings as they are at that
    // point.
    m_owner.WriteOwnerParams(settings);
    std::wstring text;
    if (!WriteDevelopSettingsXml(settings, selection, text)) return;
    RegistryKey key;
    const std::wstring path = DevelopPresetsKey(m_kind, title) + L"\\" + name;
    // A failed open or write returns without a message; the status below appears only when the
    // preset was stored.
    if (key.OpenWriteKey(HKEY_CURRENT_USER, path.c_str()) != 0 || key.SetString(L"", text.c_str()) != 0) return;
    wxString status;
    status.Printf("Settings saved to preset: \"%s\"", wxString(name));
    ShowStatus(status.ToStdWstring());
}
