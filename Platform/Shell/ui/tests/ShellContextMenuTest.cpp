// The entries of the desktop's file menu for a model of applications and a file manager.
#include <gtest/gtest.h>

#include <wx/menu.h>

#include "Shell/ShellMenu.h"
#include "ShellUI/ShellContextMenu.h"

namespace ShellContextMenuTest_cpp {
namespace {
namespace {

std::vector<std::wstring> Labels(const wxMenu& menu) {
    std::vector<std::wstring> labels;
    for (const wxMenuItem* item : menu.GetMenuItems())
        labels.push_back(item->IsSeparator() ? L"-" : item->GetItemLabelText().ToStdWstring());
    return labels;
}

}  // namespace

TEST(ShellContextMenu, OpenWithListsTheApplicationsAndTheFileManagerEntriesNeedOne) {
    shell::ShellMenuModel model;
    model.paths = {L"/a/one.jpg", L"/b/two.jpg"};
    model.uris = {"file:///a/one.jpg", "file:///b/two.jpg"};
    model.apps = {{"viewer.desktop", L"Viewer"}, {"painter.desktop", L"Painter"}};
    for (bool fileManager : {false, true}) {
        model.fileManager = fileManager;
        wxMenu menu;
        FillShellContextMenu(menu, model);
        const std::vector<std::wstring> expected =
            fileManager ? std::vector<std::wstring>{L"Open With", L"-", L"Show in File Manager", L"Properties", L"-", L"Copy Location"}
                        : std::vector<std::wstring>{L"Open With", L"-", L"Copy Location"};
        EXPECT_EQ(Labels(menu), expected);
        const wxMenu* openWith = menu.FindItemByPosition(0)->GetSubMenu();
        ASSERT_NE(openWith, nullptr);
        EXPECT_EQ(Labels(*openWith), (std::vector<std::wstring>{L"Viewer", L"Painter", L"-", L"Other Application\u2026"}));
        EXPECT_EQ(openWith->FindItemByPosition(0)->GetId(), kShellMenuFirstApp);
        // The chooser takes one file: with two it is not offered.
        EXPECT_FALSE(openWith->IsEnabled(kShellMenuOtherApp));
    }
    // A command the menu does not hold does nothing.
    EXPECT_FALSE(RunShellMenuCommand(nullptr, model, kShellMenuFirstApp + 5));
}

}  // namespace
}  // namespace ShellContextMenuTest_cpp
