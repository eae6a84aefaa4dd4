// The mode bar's four messages as commands: manage (this frame already), view (the focused
// pane's selection in the viewer at its focused item), edit (the open-in-editor command too) and
// online, which the application offers or not.
#pragma once

#include <vector>

#include "BrowserNavigation/ModeReturnState.h"
#include "BrowserUI/BrowserCommandGroup.h"

// It is the frame's side of the record's mode-return state too: the panes' states it captures on
// the way out and applies on the way back.
class CModeSwitchCommands : public CBrowserCommandGroup, public IModeReturnHost {
public:
    using CBrowserCommandGroup::CBrowserCommandGroup;
    const char* Name() const override { return "mode switch"; }
    std::vector<CommandRange> Commands() const override;
    void Run(wxCommandEvent& event) override;
    void UpdateUI(wxUpdateUIEvent& event) override;

    // A mode bar message; 1 when the switch happened.
    int OnModeMessage(int command);

    // IModeReturnHost: the panes' states for the record's mode-return state.
    std::unique_ptr<FolderTreeStateRecord> CaptureTreeState(int key) override;
    bool HasTreePane(int key) override;
    void RestoreTreeState(int key, const FolderTreeStateRecord& state) override;
    void CaptureFileListSelection(SavedSelection& selection) override;
    void RestoreFileListSelection(const SavedSelection& selection) override;
    bool IsListedInFileList(int32_t id) override;
    CViewFilter* GetModeViewFilter() override;
    std::unique_ptr<PaneState> CapturePaneState(int part) override;
    void RestorePaneState(int part, const PaneState& state) override;
    void BrowseCurrentSourceAgain() override;
    void BrowseToFolder(const DirEntryRefCountPtr& folder) override;
};
