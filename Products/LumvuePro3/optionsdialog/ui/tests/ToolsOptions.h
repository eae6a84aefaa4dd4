// Opens the options dialog as a person does: Tools > Options... on a browser frame, then a page
// of the tree.
#pragma once

#include <functional>

#include <gtest/gtest.h>
#include <wx/timer.h>

#include "BrowserUI/Browser.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "Options/Options.h"
#include "OptionsTestHelpers.h"
#include "WindowTesting.h"

namespace options_testing {

constexpr int kToolsOptions = 2100;

template <class T>
T* FindTopLevel() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<T*>(window); found && found->IsShown()) return found;
    return nullptr;
}

// Presses OK of a dialog of type T once it shows, from inside its modal loop, as a person does;
// `seen` tells it came, `look` sees it first.
template <class T>
class PressOKWhenShown : public wxTimer {
public:
    explicit PressOKWhenShown(std::function<void(T&)> look = {}) : m_look(std::move(look)) { Start(50); }
    void Notify() override {
        T* dialog = FindTopLevel<T>();
        if (!dialog) {
            if (--m_tries <= 0) Stop();
            return;
        }
        Stop();
        seen = true;
        if (m_look) m_look(*dialog);
        dialog->CallAfter([dialog] { Click(dialog, wxID_OK); });
    }
    bool seen = false;

private:
    std::function<void(T&)> m_look;
    int m_tries = 100;
};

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
