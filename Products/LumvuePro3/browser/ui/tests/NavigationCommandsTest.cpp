// The Go menu, the photo editors and the cataloguing commands as a group over a frame of its own:
// refresh is throttled, the cataloguing commands offer only folders the catalog can take and are
// refused before anything stops while several frames are shown, and the Tools menu gets the
// editors' pop-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Browser/PopupMenuHook.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserNavigationCommands.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FakeCatalog.h"
#include "FakeCommandHost.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace NavigationCommandsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class NavigationCommands : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("navigation-group-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "album");
        fs::create_directories(folder_ / "registry");
        { std::ofstream(folder_ / "note.txt") << "not a folder"; }
        ::setenv("LUMVUE_REGISTRY_DIR", (folder_ / "registry").c_str(), 1);
        album_ = data_.GetDirEntry((folder_ / "album").wstring());
        note_ = data_.GetDirEntry((folder_ / "note.txt").wstring());
        host_.browser.viewFilter = &filter_;
        host_.menus.menus.push_back(MenuItem::Popup(
            L"&Tools", {MenuItem::Command(2155, L"Rotate &Clockwise"), MenuItem::Separator(),
                        MenuItem::Command(2100, L"&Options...")}));
    }
    void TearDown() override {
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    CDirRefTable Table(std::initializer_list<DirEntryRefCountPtr> items) {
        CDirRefTable table;
        for (const DirEntryRefCountPtr& item : items) table.Add(item);
        return table;
    }

    fs::path folder_;
    FakeCatalog catalog_;
    CDataManager data_{&catalog_};
    DirEntryRefCountPtr album_, note_;
    CViewFilter filter_;
    FakeCommandHost host_;
};

}  // namespace

// A second refresh while the throttle runs is dropped; once it has run out the next one counts.
TEST_F(NavigationCommands, ASecondRefreshWithinTheThrottleIsDropped) {
    CNavigationCommands group(host_);
    ::Run(group, kRefreshCommand);
    ::Run(group, kRefreshCommand);
    EXPECT_EQ(host_.refreshes, 1);
    EXPECT_EQ(host_.emptyTexts, 1) << "the refresh sets the empty list's text";
    ASSERT_TRUE(group.IsRefreshThrottled());
    for (int i = 0; i < 400 && group.IsRefreshThrottled(); ++i) Settle(1);
    ASSERT_FALSE(group.IsRefreshThrottled());
    ::Run(group, kRefreshCommand);
    EXPECT_EQ(host_.refreshes, 2);
}

// Catalogue Selected Folders takes the selection's folders only, and is off without one.
TEST_F(NavigationCommands, CatalogueSelectedTakesOnlyTheSelectedFolders) {
    CNavigationCommands group(host_);
    struct Case {
        const char* what;
        CDirRefTable selection;
        std::vector<std::wstring> folders;
    };
    const Case cases[] = {
        {"one folder", Table({album_}), {L"album"}},
        {"a file", Table({note_}), {}},
        {"a file and a folder", Table({note_, album_}), {L"album"}},
        {"nothing", CDirRefTable(), {}},
    };
    for (const Case& c : cases) {
        host_.selection = c.selection;
        std::vector<std::wstring> names;
        const CDirRefTable folders = group.CatalogueFolderList(kCatalogueSelectedCommand);
        for (int i = 0; i < folders.GetCount(); ++i) names.push_back(folders.GetAt(i)->GetName());
        EXPECT_EQ(names, c.folders) << c.what;
        EXPECT_EQ(::Enabled(group, kCatalogueSelectedCommand), !c.folders.empty()) << c.what;
    }
    EXPECT_FALSE(::Enabled(group, kCatalogueTreeCommand)) << "the folder tree shows no folder";
}

// With several frames shown the wizard is refused before the frame stops anything.
TEST_F(NavigationCommands, CataloguingIsRefusedBeforeAnythingStopsWhileSeveralFramesAreShown) {
    CNavigationCommands group(host_);
    host_.severalFrames = true;
    host_.selection = Table({album_});
    ::Run(group, kCatalogueSelectedCommand);
    EXPECT_EQ(host_.steps, std::vector<std::string>{});
}

// The Tools menu gets the editors' pop-up before the separator that leads to the options, once,
// however often it is placed, holding the marker the pop-up hook fills it by; with nothing
// selected no editor is offered.
TEST_F(NavigationCommands, TheToolsMenuGetsTheEditorsPopUpOnce) {
    CNavigationCommands group(host_);
    group.FillEditorMenu();
    const std::vector<MenuItem>& tools = host_.menus.menus.at(0).items;
    ASSERT_EQ(tools.size(), 4u);
    EXPECT_EQ(tools[0].command, 2155);
    EXPECT_TRUE(tools[1].popup);
    EXPECT_EQ(tools[1].text, L"Open in Photo Edito&r");
    ASSERT_EQ(tools[1].items.size(), 1u);
    EXPECT_EQ(tools[1].items[0].command, kEditorsMarker);
    EXPECT_TRUE(tools[2].separator);
    EXPECT_EQ(tools[3].command, 2100);
    EXPECT_FALSE(::Enabled(group, PhotoEditorList::kDefaultEditorCommand));
}

// Without a browse manager (a detached frame) the history commands are off.
TEST_F(NavigationCommands, ADetachedFrameOffersNoHistoryStep) {
    CNavigationCommands group(host_);
    for (int command : {kBackCommand, kForwardCommand, kUpCommand, kBackspaceCommand})
        EXPECT_FALSE(::Enabled(group, command)) << command;
}

}  // namespace
}  // namespace NavigationCommandsTest_cpp
