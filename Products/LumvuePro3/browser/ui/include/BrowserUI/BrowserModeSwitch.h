// The mode bar's four messages as commands: manage (this frame already), view (the focused
// pane's selection in the viewer at its focused item), edit (the open-in-editor command too) and
// online, which the application offers or not.
#pragma once

#include <vector>

#include "BrowserUI/BrowserCommandGroup.h"

class CModeSwitchCommands : public CBrowserCommandGroup {
public:
    using CBrowserCommandGroup::CBrowserCommandGroup;
    const char* Name() const override { return "mode switch"; }
    std::vector<CommandRange> Commands() const override;
    void Run(wxCommandEvent& event) override;
    void UpdateUI(wxUpdateUIEvent& event) override;

    // A mode bar message; 1 when the switch happened.
    int OnModeMessage(int command);
};
