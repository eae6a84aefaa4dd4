// Native pop-ups built from the menu model: a default item's label is bold (keeping its access
// letter), and an item of a program shows that program's icon, also with the default's bold.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <gtk/gtk.h>
#include <wx/menu.h>

#include "ChromeUI/LumvueMenuBar.h"

namespace MenuBuildTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The markup of the item's label, wherever the item keeps it.
std::string LabelOf(wxMenu& menu, int id) {
    wxMenuItem* item = menu.FindItem(id);
    GtkWidget* child = item && item->GetMenuItem() ? gtk_bin_get_child(GTK_BIN(item->GetMenuItem())) : nullptr;
    return child && GTK_IS_LABEL(child) ? gtk_label_get_label(GTK_LABEL(child)) : std::string();
}

}  // namespace

TEST(MenuBuild, DefaultItemsAreBoldAndProgramsShowTheirIcons) {
    const fs::path program = fs::temp_directory_path() / ("menu-program-" + std::to_string(::getpid()));
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, fs::perms::owner_all);
    std::vector<MenuItem> items = {MenuItem::Command(101, L"&Plain"), MenuItem::Command(102, L"&Default && more"),
                                   MenuItem::Command(103, L"&1 Editor")};
    items[1].isDefault = true;
    items[2].isDefault = true;
    items[2].iconFile = program.wstring();
    std::unique_ptr<wxMenu> menu(CLumvueMenuBar::BuildMenu(items));
    EXPECT_EQ(LabelOf(*menu, 101).find("<b>"), std::string::npos);
    EXPECT_EQ(LabelOf(*menu, 102), "<b>_Default &amp; more</b>");
    EXPECT_EQ(LabelOf(*menu, 103), "<b>_1 Editor</b>");
    EXPECT_TRUE(menu->FindItem(103)->GetBitmap().IsOk());
    EXPECT_FALSE(menu->FindItem(101)->GetBitmap().IsOk());
    fs::remove(program);
}

}  // namespace
}  // namespace MenuBuildTest_cpp
