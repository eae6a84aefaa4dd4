#include "DevelopModeUI/DevelopGroup.h"

#include <wx/menu.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopMode/DevelopStorage.h"
#include "DevelopMode/DevelopUndoManager.h"
#include "DevelopMode/PresetDialogModel.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "Edit/DevelopSettingsStore.h"
#include "EditUI/DevelopSettingsClipboard.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/TestEvents.h"

namespace {

constexpr unsigned kCopiedText = 27281, kPastedText = 27275, kRevertedText = 27274, kLastUsedText = 26127,
                   kPresetAppliedFormat = 27272;
constexpr double kStatusSeconds = 2.0;

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A menu shows "&" as a mnemonic mark: doubled it shows itself.
wxString MenuLabel(const std::wstring& name) {
    wxString label(name);
    label.Replace("&", "&&");
    return label;
}

bool HasLastUsedSettings() {
    RegistryKey key;
    DWORD type = 0, size = 0;
    return key.OpenReadKey(HKEY_CURRENT_USER, kDevelopSettingsKey) == 0 &&
           key.QueryValue(LastDevelopSettingsValueName().c_str(), &type, nullptr, &size) == 0;
}

}  // namespace

CDevelopGroup::CDevelopGroup() = default;

CDevelopGroup::~CDevelopGroup() = default;

bool CDevelopGroup::Create(wxWindow* parent, const wxSize& size) {
    m_container = dynamic_cast<CDevelopGroupContainerCtrl*>(parent);
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE))
        return false;
    SetClientSize(size);
    ApplyColours(false);
    // A press anywhere in the group, on its own face or on one of its controls, makes it current.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        if (m_container) m_container->SetCurrentGroup(this);
        event.Skip();
    });
    Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        if (m_container) m_container->SetCurrentGroup(this);
        event.Skip();
    });
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});  // no menu of its own
    return true;
}

void CDevelopGroup::ApplyColours(bool current) {
    const EditModeColorSet colours = EditModeColors();
    const COLORREF fill = current ? colours.currentGroupBack : colours.groupBack;
    const wxColour back = Colour(fill);
    if (GetBackgroundColour() == back) return;
    // The schemes' current-group fill can be as dark as their text.
    const wxColour text = Colour(ReadableTextOn(fill, colours.text));
    SetBackgroundColour(back);
    SetForegroundColour(text);
    for (wxWindow* child : GetChildren()) {
        child->SetBackgroundColour(back);
        child->SetForegroundColour(text);
    }
    Refresh();
}

void CDevelopGroup::OnBecameCurrent() {
    if (m_callback) m_callback->DeactivateViewTool();
    ActivateTool(true);
}

void CDevelopGroup::SetActive(bool on) {
    if (int(on) == m_active) return;
    m_active = on ? 1 : 0;
    if (m_container) m_container->Refresh(false);
    NotifyChanged(kApplyPreview);
}

void CDevelopGroup::NotifyChanged(int refresh) {
    if (!m_callback) return;
    if (m_recording) {
        if (m_container) m_container->SetCurrentGroup(this);
        m_callback->ApplyWithSnapshot(Title(), refresh);
    } else {
        m_callback->Apply(refresh);
    }
    RefreshDefaultState();
}

void CDevelopGroup::RefreshDefaultState() {
    if (!m_callback) return;
    DevelopGroupSelection selection;
    GetSelection(selection);
    const int atDefault = m_callback->IsAtDefault(&selection, 0) ? 1 : 0;
    if (atDefault == m_atDefault) return;
    m_atDefault = atDefault;
    if (m_container) m_container->Refresh(false);
}

bool CDevelopGroup::IsRawImage() { return m_callback && m_callback->IsRAW(); }

void CDevelopGroup::ResizeGroup(int width, int height) {
    // A group sizes itself while it is created, before its container holds it.
    if (m_container && m_container->ContainsGroup(this)) m_container->SetGroupSize(this, width, height);
    else SetClientSize(width, height);
}

void CDevelopGroup::Reset() {
    if (!m_callback) return;
    const CDevelopParams defaults;
    DevelopGroupSelection selection;
    GetSelection(selection);
    m_callback->SetParams(defaults, &selection);
    m_callback->Snapshot(3, L"");
    const int recording = m_recording;
    m_recording = 0;
    NotifyChanged(kApplyWithoutPreview);
    m_recording = recording;
}

void CDevelopGroup::LoadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    const int recording = m_recording;
    m_recording = 0;
    ReadParams(in, selection);
    m_recording = recording;
}

void CDevelopGroup::ShowStatus(const std::wstring& text) {
    if (m_callback) m_callback->ShowStatusMessage(text, kStatusSeconds);
}

// ---- presets menu -------------------------------------------------------------------------------

std::unique_ptr<wxMenu> CDevelopGroup::BuildPresetsMenu() {
    std::unique_ptr<wxMenu> menu = PopupMenuFromTemplate(nullptr, kPresetsMenuId, 0);
    const std::wstring title = Title();
    DevelopGroupSelection selection;
    GetSelection(selection);
    CDevelopParams current;
    WriteParams(current);
    m_presetNames = DevelopPresetNames(kGroupDevelopPreset, title);
    for (size_t i = 0; i < m_presetNames.size(); ++i) {
        wxMenuItem* item = menu->InsertCheckItem(std::min(i + 2, menu->GetMenuItemCount()), int(i + 1),
                                                 MenuLabel(m_presetNames[i]));
        item->Check(DevelopPresetMatches(kGroupDevelopPreset, title, m_presetNames[i], &current, &selection) != 0);
    }
    if (m_presetNames.empty() && menu->FindItem(kManagePresetsCommand)) menu->Delete(kManagePresetsCommand);
    auto enable = [&](int command, bool on) {
        if (menu->FindItem(command)) menu->Enable(command, on);
    };
    enable(kPasteCommand, ClipboardSharesDevelopGroups(&selection));
    enable(kLastUsedCommand, HasLastUsedSettings());
    enable(kSavePresetCommand, m_dialogs != nullptr);
    enable(kManagePresetsCommand, m_dialogs != nullptr);
    const bool withPage = m_callback != nullptr;
    for (int command : {kPasteCommand, kRevertCommand, kResetCommand, kLastUsedCommand})
        if (!withPage) enable(command, false);
    return menu;
}

void CDevelopGroup::ShowPresetsMenu(int x, int y) {
    std::unique_ptr<wxMenu> menu = BuildPresetsMenu();
    test_events::Event("group presets menu").Add("group", wxString(Title()).utf8_string()).Add("presets", int(m_presetNames.size()));
    const int command = GetPopupMenuSelectionFromUser(*menu, ScreenToClient(wxPoint(x, y)));
    if (command != wxID_NONE) RunPresetsCommand(command);
}

void CDevelopGroup::RunPresetsCommand(int command) {
    DevelopGroupSelection selection;
    GetSelection(selection);
    switch (command) {
    case kCopyCommand: {
        ShowStatus(DevelopText(kCopiedText, L"Settings copied"));
        CDevelopParams settings;
        WriteParams(settings);
        CopyDevelopSettingsToClipboard(&settings, &selection);
        return;
    }
    case kPasteCommand: {
        CDevelopParams settings;
        DevelopGroupSelection pasted;
        if (!m_callback || !ReadDevelopSettingsFromClipboard(&settings, &pasted)) return;
        ShowStatus(DevelopText(kPastedText, L"Settings pasted"));
        LoadParams(settings, &pasted);
        m_callback->Snapshot(6, L"");
        return;
    }
    case kSavePresetCommand: SavePreset(); return;
    case kManagePresetsCommand:
        if (m_dialogs) m_dialogs->ManagePresets(DevelopPresetsKey(kGroupDevelopPreset, Title()));
        return;
    case kRevertCommand: {
        if (!m_callback) return;
        CDevelopParams original;
        m_callback->GetOriginalParams(original);
        LoadParams(original, nullptr);
        m_callback->Snapshot(4, L"");
        ShowStatus(DevelopText(kRevertedText, L"Reverted to the opening settings"));
        return;
    }
    case kResetCommand: Reset(); return;
    case kLastUsedCommand: {
        CDevelopParams last;
        if (!m_callback || !ReadLastDevelopSettings(&last)) return;
        LoadParams(last, &selection);
        ShowStatus(DevelopText(kLastUsedText, L"Last used settings applied"));
        m_callback->Snapshot(5, L"");
        return;
    }
    default: break;
    }
    if (command >= 1 && size_t(command) <= m_presetNames.size()) ApplyPreset(m_presetNames[size_t(command - 1)]);
}

bool CDevelopGroup::ApplyPreset(const std::wstring& name) {
    m_lastPresetName = name;
    CDevelopParams settings;
    DevelopGroupSelection held;
    if (!ReadGroupDevelopPreset(Title(), name, &settings, &held)) return false;
    LoadParams(settings, &held);
    if (m_callback) m_callback->Snapshot(2, name);
    wxString text;
    text.Printf(wxString(DevelopText(kPresetAppliedFormat, L"Preset: %s")), wxString(name));
    ShowStatus(text.ToStdWstring());
    return true;
}

void CDevelopGroup::SavePreset() {
    if (!m_dialogs) return;
    std::wstring name = m_lastPresetName;
    DevelopGroupSelection selection;
    GetSelection(selection);
    // A group's preset keeps the group's own settings: the dialog asks only the name.
    if (!m_dialogs->ChooseOwnPreset(kGroupDevelopPresetsKey, Title(), name)) return;
    // A name is one key below the group's presets, never a path into other keys.
    if (!IsUsablePresetName(name)) return;
    m_lastPresetName = name;
    CDevelopParams settings;
    WriteParams(settings);
    std::wstring text;
    if (!WriteDevelopSettingsXml(settings, selection, text)) return;
    RegistryKey key;
    const std::wstring path = DevelopPresetsKey(kGroupDevelopPreset, Title()) + L"\\" + name;
    if (key.OpenWriteKey(HKEY_CURRENT_USER, path.c_str()) != 0 || key.SetString(L"", text.c_str()) != 0) return;
    wxString status;
    status.Printf("Settings saved to preset: \"%s\"", wxString(name));
    ShowStatus(status.ToStdWstring());
}

wxPoint WindowCentreInFrame(const wxWindow* window) {
    if (!window || !window->IsShownOnScreen()) return {};
    wxPoint at(window->GetSize().x / 2, window->GetSize().y / 2);
    for (const wxWindow* w = window; w && !w->IsTopLevel(); w = w->GetParent()) at += w->GetPosition();
    return at;
}
