// Opens the options dialog as a person does: Tools > Options... on a browser frame, then a page
// of the tree.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "BrowserUI/Browser.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "Options/Options.h"
#include "WindowTesting.h"

namespace options_testing {

constexpr int kToolsOptions = 2100;

template <class T>
T* FindTopLevel() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<T*>(window); found && found->IsShown()) return found;
    return nullptr;
}

// Opens Tools > Options... on a browser frame saving into `key`, selects `page` and runs
// `steps` on it inside the dialog's loop; the steps end the dialog. `before` runs on the
// frame's options first.
template <class Page>
void RunToolsOptions(const wchar_t* key, std::function<void(COptions&)> before,
                     std::function<void(COptionsDlg&, Page&)> steps) {
    auto* browser = new CBrowser("options", key);
    browser->Show();
    Settle(10);
    if (before) before(*browser->GetOptions());
    bool reached = false;
    browser->CallAfter([&] {
        Settle(3);
        COptionsDlg* dialog = FindTopLevel<COptionsDlg>();
        if (!dialog || !dialog->IsModal()) {
            ADD_FAILURE() << "Tools > Options... shows no options dialog";
            return;
        }
        EXPECT_NE(dialog->GetSelectedPage(), nullptr) << "the dialog opens on a page";
        const auto item = dialog->Tree().FindPage(Page::kPageNumber);
        if (item == COptionsPageTree::kNoItem) {
            ADD_FAILURE() << "no page " << Page::kPageNumber;
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        // Scrolled into view, as a person's click finds it (the pictures show it there).
        dialog->GetTree()->EnsureVisible(dialog->GetTreeItem(item));
        dialog->GetTree()->SelectItem(dialog->GetTreeItem(item));
        Settle(3);
        auto* page = dynamic_cast<Page*>(dialog->GetSelectedPage());
        if (!page) {
            ADD_FAILURE() << "page " << Page::kPageNumber << " is not shown";
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        reached = true;
        steps(*dialog, *page);
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    wxCommandEvent command(wxEVT_MENU, kToolsOptions);
    browser->GetEventHandler()->ProcessEvent(command);
    EXPECT_TRUE(reached);
    browser->Destroy();
    Settle(5);
}

}  // namespace options_testing
