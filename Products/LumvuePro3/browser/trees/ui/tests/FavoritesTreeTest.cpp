// The favourites pane over a favourites folder each test fills with shortcuts: one top row, what
// a drop onto each place makes, new favourites from dropped files, the targets a selection lists
// (at once with the mouse, after the keys' rest), and the commands the favourites folder refuses.
#include "BrowserTreesUI/FavoritesTreeCtrl.h"

#include <sys/stat.h>

#include <fstream>

#include "BrowserTreesUI/FavoritesTreeBar.h"
#include "BrowserTreesUI/FolderTreeState.h"
#include "Data/FolderFactory.h"
#include "Foundation/ItemIdList.h"
#include "SmallTreePaneTest.h"

namespace FavoritesTreeTest_cpp {
namespace {
namespace {

class FavoritesPaneTest : public SmallTreePaneTest {
protected:
    // The favourites folder with six favourites: two folders, a picture, one whose target's path
    // holds ".exe" without being a program, a program and a launcher.
    void Make() {
        favorites = m_manager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateFolderEntry)->GetPath();
        fs::create_directories(favorites);
        photos = m_scratch.Make("photos");
        m_scratch.Make("photos/trips");
        m_scratch.Write("photos/beach.jpg");
        m_scratch.Write("photos/my.exemplar/x.jpg");
        // A program the drop layer starts: an executable of the system's own format.
        script = m_scratch.Make("tools") / "resize";
        fs::copy_file("/bin/true", script);
        ::chmod(script.c_str(), 0755);
        // A launcher the drop layer trusts: executable and ours, in a folder only we may write.
        launcher = m_scratch.Write("tools/viewer.desktop", "[Desktop Entry]\nType=Application\nExec=true\n");
        ::chmod(launcher.c_str(), 0755);
        const std::pair<fs::path, const char*> links[] = {
            {photos, "Photos.lnk"},         {photos / "trips", "Trips.lnk"},  {photos / "beach.jpg", "beach.lnk"},
            {photos / "my.exemplar/x.jpg", "x.lnk"}, {script, "resize.lnk"}, {launcher, "viewer.lnk"},
        };
        for (const auto& [target, name] : links)
            ASSERT_GE(CreateShortcutToPath(target.wstring().c_str(), (favorites / name).wstring().c_str(), nullptr), 0) << name;
        pane = MakePane<CFavoritesTreeBar>();
        tree = pane->GetTreeCtrl();
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(SettleUntil([&] { return tree->GetRootItem().IsOk(); }));
        ASSERT_TRUE(Open(tree, pane->GetFolderTree(), tree->GetRootItem()));
    }
    TreeItem Favorite(const std::string& name) { return Child(tree, tree->GetRootItem(), name); }

    fs::path favorites, photos, script, launcher;
    CFavoritesTreeBar* pane = nullptr;
    CFavoritesTreeCtrl* tree = nullptr;
};

}  // namespace

TEST_F(FavoritesPaneTest, OnlyTheFavouritesFolderStandsAtTheTopAndItAloneCannotBeDeleted) {
    ASSERT_NO_FATAL_FAILURE(Make());
    Wait(200);  // the top root's other children have been announced by now
    EXPECT_EQ(TopRows(tree), std::vector<std::wstring>{favorites.wstring()});
    EXPECT_EQ(tree->FindFavoritesFolderItem(), tree->GetRootItem());
    tree->SelectDropTarget(tree->GetRootItem());
    EXPECT_FALSE(tree->CanDelete());
    std::unique_ptr<wxMenu> menu = tree->BuildContextMenu();
    ASSERT_NE(menu->FindItem(CFolderTreeCtrl::kDeleteCommand), nullptr) << "the favourites' own menu";
    EXPECT_FALSE(menu->IsEnabled(CFolderTreeCtrl::kDeleteCommand));
    EXPECT_EQ(menu->FindItem(CFolderTreeCtrl::kAddToFavoritesCommand), nullptr);
    const TreeItem trips = Favorite("Trips.lnk");
    ASSERT_TRUE(trips.IsOk());
    tree->SelectDropTarget(trips);
    EXPECT_TRUE(tree->CanDelete());
    EXPECT_TRUE(tree->BuildContextMenu()->IsEnabled(CFolderTreeCtrl::kDeleteCommand));
    tree->SelectDropTarget({});
}

TEST_F(FavoritesPaneTest, EachPlaceTakesWhatItsTargetAllows) {
    ASSERT_NO_FATAL_FAILURE(Make());
    const std::wstring dragged = m_scratch.Write("elsewhere/new.jpg").wstring();
    const uint32_t none = kDropEffectNone, link = kDropEffectLink;
    const struct {
        const char* row;  // null: empty space
        uint32_t keys;
        bool linkExpected;
        bool refused;
    } cases[] = {
        {nullptr, 0, true, false},              // a new favourite
        {nullptr, kKeyShift, true, false},      // empty space always links
        {"", 0, true, false},                   // the favourites folder
        {"", kKeyShift, false, false},          // the drop layer's effect there
        {"Trips.lnk", 0, false, false},         // into the folder it leads to
        {"beach.lnk", 0, false, true},          // a picture takes nothing
        {"x.lnk", 0, false, true},              // ".exe" inside a path is no program
        {"resize.lnk", 0, true, false},         // a program starts with the files
        {"viewer.lnk", 0, true, false},         // so does a launcher
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row ? c.row : "empty space");
        wxPoint at = Empty(tree);
        if (c.row) {
            const TreeItem item = *c.row ? Favorite(c.row) : tree->GetRootItem();
            ASSERT_TRUE(item.IsOk());
            at = Middle(tree, item);
        }
        const uint32_t effect = Over(tree, at, c.keys, {dragged});
        if (c.refused)
            EXPECT_EQ(effect, none);
        else if (c.linkExpected)
            EXPECT_EQ(effect, link);
        else
            EXPECT_TRUE(effect != none && effect != link) << effect;
    }
}

TEST_F(FavoritesPaneTest, ADroppedFileBecomesAFavouriteLeadingBackToIt) {
    ASSERT_NO_FATAL_FAILURE(Make());
    const fs::path file = m_scratch.Write("elsewhere/sunset.jpg");
    const fs::path folder = m_scratch.Make("elsewhere/Winter.");
    ASSERT_TRUE(Drop(tree, Empty(tree), kDropEffectLink, {file.wstring(), folder.wstring()}));
    // A file's extension gives way to the link's; a folder's final period is not doubled.
    for (const auto& [name, target] : {std::pair{"sunset.lnk", file}, std::pair{"Winter.lnk", folder}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(favorites / name));
        const DirEntryRefCountPtr made = Item(favorites / name);
        ASSERT_TRUE(made && made->IsShortcut());
        const DirEntryRefCountPtr real = made->ResolveShortcut();
        ASSERT_TRUE(real);
        EXPECT_EQ(real->GetPath(), target.wstring());
    }
    EXPECT_TRUE(fs::exists(file)) << "a link leaves the file where it is";
}

// A favourite dragged by the pointer into another window: that window receives the folder the
// favourite leads to.
TEST_F(FavoritesPaneTest, APointerDragCarriesAFavouriteOutOfTheTree) {
    if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool missing";
    ASSERT_NO_FATAL_FAILURE(Make());
    std::vector<std::wstring> dropped;
    wxFrame* target = MakeDropWindow(dropped);
    frame->Raise();
    Wait(300);
    const TreeItem trips = Favorite("Trips.lnk");
    ASSERT_TRUE(trips.IsOk());
    ASSERT_TRUE(PointerDrag(tree->ClientToScreen(Middle(tree, trips)), target->ClientToScreen(wxPoint(120, 120))));
    for (int i = 0; i < 60 && dropped.empty(); ++i) Wait(100);
    EXPECT_EQ(dropped, (std::vector<std::wstring>{(photos / "trips").wstring()}));
    EXPECT_TRUE(fs::exists(favorites / "Trips.lnk")) << "a drop elsewhere leaves the favourite in place";
    target->Destroy();
    Settle();
}

TEST_F(FavoritesPaneTest, SelectingAFavouriteListsItsTargetAtOnceOrAfterTheKeysRest) {
    ASSERT_NO_FATAL_FAILURE(Make());
    const TreeItem all = Favorite("Photos.lnk");
    ASSERT_TRUE(all.IsOk());
    Click(tree, all);
    ASSERT_EQ(browser.browsed.size(), 1u) << "without waiting for a rest";
    EXPECT_EQ(browser.browsed[0], std::vector<std::wstring>{photos.wstring()});
    browser.browsed.clear();
    Wait(CFolderTreeCtrl::kKeyboardRestMs + 150);
    EXPECT_TRUE(browser.browsed.empty()) << "the click's own caret move lists nothing more";
    // To Trips.lnk with the arrow keys, however the model ordered the rows.
    const TreeItem trips = Favorite("Trips.lnk");
    ASSERT_TRUE(trips.IsOk());
    int from = -1, to = -1, index = 0;
    for (TreeItem v = tree->GetChildItem(tree->GetRootItem()); v; v = tree->GetNextSiblingItem(v), ++index) {
        if (v == all) from = index;
        if (v == trips) to = index;
    }
    wxUIActionSimulator sim;
    for (int step = from; step != to; step += to > from ? 1 : -1) {
        sim.Char(to > from ? WXK_DOWN : WXK_UP);
        Wait(40);
        EXPECT_TRUE(browser.browsed.empty()) << "nothing while the keys move";
    }
    EXPECT_EQ(tree->GetCaretItem(), trips);
    Wait(CFolderTreeCtrl::kKeyboardRestMs + 250);
    ASSERT_FALSE(browser.browsed.empty());
    EXPECT_EQ(browser.browsed.back(), std::vector<std::wstring>{(photos / "trips").wstring()});
}

TEST_F(FavoritesPaneTest, OperationsBeforeTheContentDoNothing) {
    frame = new wxFrame(nullptr, wxID_ANY, "pane", wxPoint(0, 0), wxSize(260, 400));
    ListingBrowser noCatalog;  // nothing to list from: the content waits
    auto* empty = new CFavoritesTreeBar(frame, &noCatalog);
    EXPECT_EQ(empty->GetTreeCtrl(), nullptr);
    EXPECT_EQ(empty->GetFolderTree(), nullptr);
    EXPECT_TRUE(empty->GetSelectedEntry().IsNull());
    EXPECT_FALSE(empty->NewFolder() || empty->NewShortcut() || empty->Cut() || empty->Copy() || empty->Paste() ||
                 empty->CanPaste() || empty->Delete() || empty->Rename() || empty->IsEditingLabel());
    EXPECT_EQ(empty->CaptureState(), nullptr);
}

}  // namespace
}  // namespace FavoritesTreeTest_cpp
