// The browser frame's named workspaces (View › Workspaces): a workspace is the frame's layout,
// main tool bar and keys saved under a name. The dialog saves or loads one by name, Reset goes
// back to the default one, the second built-in one is made from the default on first use, and the
// pop-up lists the saved ones as the menu opens.
#pragma once

#include <string>
#include <vector>

#include "Browser/FrameLayout.h"
#include "BrowserUI/BrowserCommandGroup.h"

class wxMenu;

// The kind under which the frame's chrome is stored, a workspace's and the frame's own alike.
inline constexpr const wchar_t* kBrowserChromeKind = L"Browser";

class CBrowserWorkspaces : public CBrowserCommandGroup {
public:
    using CBrowserCommandGroup::CBrowserCommandGroup;
    const char* Name() const override { return "workspaces"; }
    std::vector<CommandRange> Commands() const override;
    void Run(wxCommandEvent& event) override;

    // The workspace names (strings 2386, 2387, 21778) and the product the keys are kept under.
    static std::wstring WorkspaceName(int stringId);
    static std::wstring ProductName();
    // False when nothing is saved under `name` (nothing changes then).
    bool LoadWorkspace(const std::wstring& name);
    // `tell`: a message says it was saved.
    bool SaveWorkspace(const std::wstring& name, bool tell);
    void ResetWorkspace();
    void OpenSecondWorkspace();
    // First use: the current layout becomes the default workspace when there is none.
    void EnsureDefaultWorkspace();
    void RunWorkspaceDialog();
    // Fills the workspace pop-up (the View menu's) with the saved workspaces.
    void FillWorkspaceMenu(wxMenu& menu);
    // The workspaces the pop-up listed when it was last filled, by command.
    const WorkspaceCommandMap& ListedCommands() const { return listed_; }

private:
    void LoadListed(int command);

    WorkspaceCommandMap listed_;
};
