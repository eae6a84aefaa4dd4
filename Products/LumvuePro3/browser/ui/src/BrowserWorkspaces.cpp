// The browser frame's named workspaces, kept in the registry store under the product's key.
#include "BrowserUI/BrowserWorkspaces.h"

#include <algorithm>

#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include "Browser/StatusTexts.h"
#include "Browser/WorkspaceProfiles.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/SelectProfileDlg.h"
#include "ChromeUI/ChromeState.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/Table.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"

namespace {

constexpr int kWorkspaceSavedString = 11144;

// Whatever makes the open fail, not just a missing key, counts as absent. The handle is closed at
// once because only its existence matters here.
bool KeyExists(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// The built-in names the dialog and the pop-up leave out: they have commands of their own.
std::vector<std::wstring> BuiltInWorkspaces() {
    return {CBrowserWorkspaces::WorkspaceName(kDefaultWorkspaceString),
            CBrowserWorkspaces::WorkspaceName(kCurrentWorkspaceString)};
}

}  // namespace

// Each pair is an inclusive first and last id, and a single command is a range of one. The last
// range holds the same workspace commands under their pop-up menu ids. Run depends on this list:
// its final branch takes any id it has not matched for such a menu id, so a range added here needs
// a test of its own there.
std::vector<CommandRange> CBrowserWorkspaces::Commands() const {
    return {{kWorkspacesCommand, kWorkspacesCommand},
            {kViewResetCommand, kViewResetCommand},
            {kWorkspacesCommand2, kSecondWorkspaceCommand},
            {kFirstWorkspaceCommand, kLastWorkspaceCommand},
            {WorkspaceMenuId(kFirstWorkspaceCommand), WorkspaceMenuId(kLastWorkspaceCommand)}};
}

void CBrowserWorkspaces::Run(wxCommandEvent& event) {
    const int command = event.GetId();
    if (command == kViewResetCommand || command == kViewResetCommand2)
        ResetWorkspace();
    else if (command == kSecondWorkspaceCommand)
        OpenSecondWorkspace();
    else if (command == kWorkspacesCommand || command == kWorkspacesCommand2)
        RunWorkspaceDialog();
    else if (command >= kFirstWorkspaceCommand && command <= kLastWorkspaceCommand)
        LoadListed(command);
    else
        LoadListed(WorkspaceCommandOfMenuId(command));
}

std::wstring CBrowserWorkspaces::WorkspaceName(int stringId) { return WorkspaceNameString(stringId); }

// Loaded afresh on each call and used as a part of the registry paths, not just as a caption. If
// the string changes, workspaces are looked up under another key and those saved before are no
// longer found.
std::wstring CBrowserWorkspaces::ProductName() {
    const std::wstring name = LoadResourceString(nullptr, 100);
    return name.empty() ? L"Lumvue Pro" : name;
}

// Gives true only when the chrome was applied. Callers use this to decide whether the name may be
// recorded as the last profile, or whether a workspace must first be made.
bool CBrowserWorkspaces::LoadWorkspace(const std::wstring& name) {
    // A name with nothing saved changes nothing (the maximised list keeps its remembered panes).
    const std::wstring path = WorkspaceKeyPath(host_.KeyPath(), ProductName(), name);
    if (!KeyExists(path)) return false;
    host_.ApplyWorkspaceChrome(LoadChromeState(path, kBrowserChromeKind));
    return true;
}

// False means either a name that was refused, with nothing written and no test event, or a failed
// write, which does send the event with saved as false. The tell flag only governs the message
// box; the automatic saves pass false to stay silent.
bool CBrowserWorkspaces::SaveWorkspace(const std::wstring& name, bool tell) {
    if (!IsValidWorkspaceName(name)) return false;
    const bool saved =
        SaveChromeState(WorkspaceKeyPath(host_.KeyPath(), ProductName(), name), kBrowserChromeKind, host_.WorkspaceChrome());
    test_events::Event("workspace saved").Add("name", win::WideToUtf8(name)).Add("saved", saved);
    if (saved && tell) {
        const std::wstring format = LoadResourceString(nullptr, kWorkspaceSavedString);
        // The generic box: a dialog of our own windows, like the frame's others.
        auto* frame = dynamic_cast<wxTopLevelWindow*>(host_.Window());
        // The caption is the frame's title when the host's window is a top-level one; otherwise
        // the cast gives null and the product name stands in.
        wxGenericMessageDialog box(host_.Window(),
                                   FormatStatusText(format.empty() ? L"The workspace \"%s\" was saved." : format, {name}),
                                   frame ? frame->GetTitle() : wxString(ProductName()), wxOK | wxICON_INFORMATION);
        box.ShowModal();
    }
    return saved;
}

// The default name is recorded as the last profile whether or not anything was saved under it.
void CBrowserWorkspaces::ResetWorkspace() {
    LoadWorkspace(WorkspaceName(kDefaultWorkspaceString));
    WriteLastProfile(host_.KeyPath(), WorkspaceName(kDefaultWorkspaceString));
}

void CBrowserWorkspaces::OpenSecondWorkspace() {
    const std::wstring second = WorkspaceName(kSecondWorkspaceString);
    if (LoadWorkspace(second)) return;
    // First use: made from the default workspace.
    ResetWorkspace();
    // The save captures the chrome the host has at this moment, so the reset has to come first;
    // otherwise the second workspace would start from whatever layout was on screen.
    SaveWorkspace(second, false);
}

// Captures the chrome as it is at the time of the call, and only while no default is stored. Later
// calls leave the saved one alone, so the first call fixes what a reset returns to.
void CBrowserWorkspaces::EnsureDefaultWorkspace() {
    const std::wstring name = WorkspaceName(kDefaultWorkspaceString);
    if (!KeyExists(WorkspaceKeyPath(host_.KeyPath(), ProductName(), name))) SaveWorkspace(name, false);
}

void CBrowserWorkspaces::RunWorkspaceDialog() {
    CSelectProfileDlg dialog(host_.Window(), host_.KeyPath(), WorkspaceListKeyPath(host_.KeyPath(), ProductName()));
    int answer;
    {
        // The scope ends as soon as the dialog returns, so applying a workspace or showing the
        // saved message happens outside it.
        ModalScope modal(host_);
        answer = dialog.ShowModal();
    }
    const std::wstring name = dialog.GetWorkspaceName();
    if (answer != wxID_OK || name.empty()) return;
    const bool done = dialog.IsLoadMode() ? LoadWorkspace(name) : SaveWorkspace(name, true);
    // A failed load or a refused name leaves the last profile as it was.
    if (done) WriteLastProfile(host_.KeyPath(), name);
}

void CBrowserWorkspaces::FillWorkspaceMenu(wxMenu& menu) {
    // Takes out the items of an earlier fill first, so filling the same menu again does not add
    // the names twice.
    for (int command = kFirstWorkspaceCommand; command <= kLastWorkspaceCommand; ++command)
        if (wxMenuItem* item = menu.FindChildItem(WorkspaceMenuId(command))) menu.Destroy(item);
    // Build also keeps which name belongs to which command. LoadListed looks names up there, so
    // the menu must be filled before one of its commands can be resolved.
    const std::vector<MenuItem> items =
        listed_.Build(ReadSubKeyNames(WorkspaceListKeyPath(host_.KeyPath(), ProductName())), BuiltInWorkspaces());
    for (const MenuItem& item : items) menu.Append(WorkspaceMenuId(item.command), item.text);
}

void CBrowserWorkspaces::LoadListed(int command) {
    // By the name the pop-up showed: a workspace saved or deleted since shifts nothing.
    const std::optional<std::wstring> name = listed_.NameOf(command);
    // Two things can end this quietly: no name was listed for the command, or the workspace was
    // deleted after the menu was shown. In both cases the last profile stays.
    if (name && LoadWorkspace(*name)) WriteLastProfile(host_.KeyPath(), *name);
}
