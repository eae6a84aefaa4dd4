// The customisation dialog and the chrome state that a restore brings back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/listbox.h>

#include "ChromeUI/ChromeState.h"
#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/LumvueToolbarCustomize.h"
#include "Foundation/ResourceModule.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace CustomizeTest_cpp {
namespace {
namespace {

// Drives the customisation dialog through its own calls instead of mouse events, then sends a
// toolbar, shortcuts and a docked layout through a save and a load into a fresh frame. The dialog
// tests share the menu model built here and pick entries by menu index, then command index, so the
// order of its entries matters. Each test destroys its frames and calls Settle, so that windows
// awaiting deletion are gone before the next step reads results or builds anew.
MenuModel Menus() {
    MenuModel m;
    m.menus = {MenuItem::Popup(L"&File", {MenuItem::Command(2001, L"&Open"), MenuItem::Command(8001, L"Share")}),
               MenuItem::Popup(L"&Edit", {MenuItem::Command(2106, L"Print"),
                                          MenuItem::Popup(L"More", {MenuItem::Command(9400, L"Rotate")})})};
    return m;
}

TEST(Customize, AddRemoveReorderResetAndShareKeysOnClose) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    int sharedKind = -1;
    std::vector<ShortcutEntry> shared;
    {
        // The two lists are the buttons the bar has now and the ones Reset goes back to; 0 is a
        // separator. The 1 before the callback is the kind that comes back as its first argument.
        auto* dialog = new CLumvueToolbarCustomize(
            frame, Menus(), {2001, 0}, {2001, 2106}, {{wxACCEL_CTRL, 'O', 2001}}, 1,
            [&](int kind, const std::vector<ShortcutEntry>& keys) {
                sharedKind = kind;
                shared = keys;
            });
        dialog->SelectMenu(1);  // Print, and Rotate from the sub-menu
        // The sub-menu is flattened into its parent's list, so index 1 is Rotate, 9400.
        dialog->SelectCommand(1);
        dialog->SelectButton(0);
        dialog->AddSelected();  // after the selected button
        EXPECT_EQ(dialog->GetButtons(), (std::vector<int>{2001, 9400, 0}));
        // Nothing was reselected, so this asks for 9400 again; the list stays at three entries.
        dialog->AddSelected();
        EXPECT_EQ(dialog->GetButtons().size(), 3u) << "a command once per bar";
        dialog->SelectButton(1);
        dialog->MoveSelected(1);
        EXPECT_EQ(dialog->GetButtons(), (std::vector<int>{2001, 0, 9400}));
        // The selection travels with the moved button. Had it stayed at index 1, this call would
        // move the separator and give 2001, 9400, 0.
        dialog->MoveSelected(1);
        EXPECT_EQ(dialog->GetButtons(), (std::vector<int>{2001, 0, 9400})) << "already last";
        dialog->SelectButton(0);
        dialog->RemoveSelected();
        EXPECT_EQ(dialog->GetButtons(), (std::vector<int>{0, 9400}));
        // Reset takes the second constructor list, not the buttons the dialog opened with.
        dialog->Reset();
        EXPECT_EQ(dialog->GetButtons(), (std::vector<int>{2001, 2106}));

        // The command chosen before the button edits is still selected, so this key goes to 9400.
        EXPECT_TRUE(dialog->AssignKey("Ctrl+Shift+R"));
        // A text that names no key is refused and leaves the shortcuts as they were, which the
        // full comparison below confirms.
        EXPECT_FALSE(dialog->AssignKey("Nonsense+"));
        dialog->SelectMenu(0);
        dialog->SelectCommand(1);
        EXPECT_TRUE(dialog->AssignKey("Ctrl+O"));  // takes the key from 2001
        // The order counts here: the entry of 2001 has gone altogether and the new one stands
        // after the key given to 9400.
        EXPECT_EQ(dialog->GetShortcuts(),
                  (std::vector<ShortcutEntry>{{wxACCEL_CTRL | wxACCEL_SHIFT, 'R', 9400}, {wxACCEL_CTRL, 'O', 8001}}));
        // Closing is what runs the callback. It writes to locals of the test by reference, so they
        // are declared outside this block and read only after Settle.
        dialog->Destroy();
        Settle(2);
    }
    EXPECT_EQ(sharedKind, 1);
    EXPECT_EQ(shared.size(), 2u) << "8001 and 9400 lie in 8000..9500";
    frame->Destroy();
    Settle(2);
}

// The bar's list names each button by its menu text; one that no menu lists (a drop-down that only
// opens its menu) by the text of its string, else its tip, else its number.
TEST(Customize, ButtonsNoMenuListsAreNamedByTheirStrings) {
    ResourceModule strings;
    strings.SetString(2859, L"Gets photos\nAc&quire\nD2");
    strings.SetString(7000, L"Only a tip");
    // The default module is held as a bare pointer to a local, so the former one has to be put
    // back before `strings` goes out of scope.
    const ResourceModule* previous = GetDefaultResourceModule();
    SetDefaultResourceModule(&strings);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    auto* dialog = new CLumvueToolbarCustomize(frame, Menus(), {2001, 0, 2859, 7000, 7001}, {2001}, {}, 0, {});
    std::vector<wxString> names;
    // The bar's list is recognised by its five entries, one for each button passed in. Either menu
    // offers only two commands, so a command list cannot be taken for it.
    for (wxWindow* child : dialog->GetChildren())
        if (auto* list = dynamic_cast<wxListBox*>(child); list && list->GetCount() == 5)
            for (unsigned i = 0; i < list->GetCount(); ++i) names.push_back(list->GetString(i));
    // For 2859 the second line of the string is used without its ampersand, giving Acquire. 7000
    // has a single line, so that is its name, and 7001 has no string at all.
    EXPECT_EQ(names, (std::vector<wxString>{"Open", "----", "Acquire", "Only a tip", "7001"}));
    dialog->Destroy();
    frame->Destroy();
    Settle(2);
    SetDefaultResourceModule(previous);
}

TEST(Customize, ButtonListsShortcutsAndLayoutSurviveARestore) {
    // The process number in the folder name keeps test runs going on at the same time apart.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("chrome-state-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("LUMVUE_REGISTRY_DIR", folder.c_str(), 1);
    const std::wstring key = L"Software\\Vyk Systems\\ChromeTest";
    auto addButton = [](CLumvueToolBar& bar, int command) {
        bar.AddTool(command, wxString(), wxArtProvider::GetBitmapBundle(wxART_NEW, wxART_TOOLBAR, wxSize(16, 16)));
    };

    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "saved", wxPoint(0, 0), wxSize(500, 300));
        wxAuiManager manager(frame);
        auto* bar = new CLumvueToolBar(frame, wxID_ANY);
        RebuildToolBar(*bar, {2001, 0, 2106}, addButton);
        manager.AddPane(bar, wxAuiPaneInfo().Name("Main").ToolbarPane().Top());
        auto* tabbed = new CVykTabbedControlBar(frame, "Group");
        // Each member is created as a child of the tab window, not of the frame or of the tabbed
        // bar itself.
        tabbed->AddMember(new CLumvueDockingControlBar(tabbed->GetTabWnd(), "Info"), "Info");
        tabbed->AddMember(new CLumvueDockingControlBar(tabbed->GetTabWnd(), "Map"), "Map");
        manager.AddPane(tabbed, tabbed->MakePaneInfo("Group").Right());
        manager.AddPane(new wxWindow(frame, wxID_ANY), wxAuiPaneInfo().Name("Centre").CenterPane());
        manager.Update();
        // The layout and the buttons are read while the manager still holds its panes, thus before
        // UnInit.
        ChromeState state{SaveLayout(manager), {{"Main", ButtonsOf(*bar)}}, {{wxACCEL_CTRL, 'K', 8200}}};
        EXPECT_TRUE(SaveChromeState(key, L"Browser", state));
        // The manager hooks itself into the frame's event handling, so it must let go before the
        // frame is destroyed.
        manager.UnInit();
        frame->Destroy();
        Settle(2);
    }
    // With the hives closed, the load has to open them again instead of reading the ones the save
    // left open.
    registry::CloseHives();

    const ChromeState restored = LoadChromeState(key, L"Browser");
    // An assertion that stops the test, as the lines below index the first entry.
    ASSERT_EQ(restored.buttons.size(), 1u);
    EXPECT_EQ(restored.buttons[0].first, "Main");
    EXPECT_EQ(restored.buttons[0].second, (std::vector<int>{2001, 0, 2106}));
    EXPECT_EQ(restored.shortcuts, (std::vector<ShortcutEntry>{{wxACCEL_CTRL, 'K', 8200}}));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "restored", wxPoint(0, 0), wxSize(500, 300));
    wxAuiManager manager(frame);
    auto* bar = new CLumvueToolBar(frame, wxID_ANY);
    RebuildToolBar(*bar, restored.buttons[0].second, addButton);
    EXPECT_EQ(ButtonsOf(*bar), (std::vector<int>{2001, 0, 2106}));
    manager.AddPane(bar, wxAuiPaneInfo().Name("Main").ToolbarPane().Top());
    manager.AddPane(new wxWindow(frame, wxID_ANY), wxAuiPaneInfo().Name("Centre").CenterPane());
    // Only the toolbar and the centre pane were added by hand. The group and its tabs come from
    // the saved layout, and this callback makes a member bar for a name the layout asks for.
    EXPECT_TRUE(LoadLayout(manager, restored.layout, [](wxWindow* parent, const wxString& name) {
        return new CLumvueDockingControlBar(parent, name);
    }));
    const wxAuiPaneInfo& group = manager.GetPane("Group");
    ASSERT_TRUE(group.IsOk());
    EXPECT_EQ(group.dock_direction, wxAUI_DOCK_RIGHT);
    manager.UnInit();
    frame->Destroy();
    Settle(2);
    // The hives are closed while the variable still names the folder, and before the folder is
    // deleted.
    registry::CloseHives();
    ::unsetenv("LUMVUE_REGISTRY_DIR");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace
}  // namespace CustomizeTest_cpp
