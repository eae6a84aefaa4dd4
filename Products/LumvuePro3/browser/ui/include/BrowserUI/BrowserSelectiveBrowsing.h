// The selective browsing pane's menu commands (2438 to 2460): each group of the combined
// selection switched on and off in the view, emptied, or its pane shown; one entry taken out; the
// category match mode. The view filter keeps the selection; the trees and the calendar follow it.
#pragma once

#include <vector>

#include "BrowserUI/BrowserCommandGroup.h"

class CSelectiveBrowsingTree;
struct CombinedSelection;
struct SelectiveBrowsingEntry;

class CSelectiveBrowsingCommands : public CBrowserCommandGroup {
public:
    using CBrowserCommandGroup::CBrowserCommandGroup;
    const char* Name() const override { return "selective browsing"; }
    std::vector<CommandRange> Commands() const override;
    void Run(wxCommandEvent& event) override;
    void UpdateUI(wxUpdateUIEvent& event) override;

private:
    CSelectiveBrowsingTree* SelectiveBrowsingTree();
    CombinedSelection CombinedSelectionNow();
    bool IsCategoryMatchAll();
    void SetCategoryMatchAll(bool all);
    // Lists the selection's category side and has the category tree select it.
    void BrowseCategorySide(const CombinedSelection& selection);
    void BrowseDateSide(int command, const SelectiveBrowsingEntry* current, const CombinedSelection& selection);
};
