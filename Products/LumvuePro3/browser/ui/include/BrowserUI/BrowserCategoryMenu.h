// The category commands: the Edit menu's category menu, the catalog's categories with their state
// for the selection, given or taken away through the category tree, every category taken off the
// selection (9501) and a new category (9502); and View By › Category, where the same ids choose
// the category the list shows. Which of the two a category id means, the menu that opened last
// says (PopupMenuMaps::categoryMatchMenu).
#pragma once

#include <vector>

#include "BrowserUI/BrowserCommandGroup.h"
#include "Chrome/MenuModel.h"

struct PopupMenuSources;

inline constexpr int kCategoryLastCommand = 8999;

class CCategoryMenuCommands : public CBrowserCommandGroup {
public:
    using CBrowserCommandGroup::CBrowserCommandGroup;
    const char* Name() const override { return "categories"; }
    std::vector<CommandRange> Commands() const override;
    void Run(wxCommandEvent& event) override;
    void UpdateUI(wxUpdateUIEvent& event) override;

    // The categories and their states for the category menu (the tree's marks, made afresh).
    void FillCategoryMenuSources(PopupMenuSources& sources);
    // The category tree has its model (the develop presets' menu waits for it too).
    bool HasCategoryModel();
    // The menus' filler: a top-level menu says the category ids assign, the View By pop-up gets
    // the catalog's categories (from 8000) and says they choose the list's category.
    void FillViewByMenu(std::vector<MenuItem>& popup);
    // The category of `command` given to the active pane's selection, or taken away when every
    // selected item has it; in View By the list shows that category.
    void RunCategoryCommand(int command);
    void RemoveAllCategoriesOfSelection();
    bool CanChangeCategoriesOfSelection();

private:
    // View By › Category: the catalog's categories as commands from 8000, made as the menu opens.
    std::vector<MenuItem> ViewByCategoryItems();
    void ChooseViewByCategory(int command);
};
