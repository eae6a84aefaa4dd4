// The favourites pane over a favourites folder each test fills with shortcuts: one top row, what
// a drop onto each place makes, new favourites from dropped files, the targets a selection lists
// (at once with the mouse, after the keys' rest), and the commands the favourites folder refuses.
#include "BrowserTreesUI/FavoritesTreeCtrl.h"

#include <sys/stat.h>

#include <fstream>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "Browser/IBrowser.h"
#include "BrowserTreesUI/FavoritesTreeBar.h"
#include "BrowserUI/DropTarget.h"
#include "ChromeUI/UiDrawing.h"
#include "BrowserTreesUI/FolderTreeState.h"
#include "Foundation/ResourceBundle.h"
#include "Data/FolderFactory.h"
#include "Foundation/ItemIdList.h"
#include "Win/UriList.h"
#include "TreeTestSupport.h"
#include "WindowTesting.h"

namespace {

class UriListSource : public IDropDataSource {
public:
    explicit UriListSource(std::vector<std::wstring> paths) : m_text(win::WriteUriList(paths)) {}
    bool HasFormat(const std::string& format) override { return format == dropformat::kUriList; }
    std::optional<std::vector<uint8_t>> GetData(const std::string& format) override {
        if (format != dropformat::kUriList) return std::nullopt;
        return std::vector<uint8_t>(m_text.begin(), m_text.end());
    }

private:
    std::string m_text;
};

class ListingBrowser : public IBrowser {
public:
    CDataManager* manager = nullptr;
    std::vector<std::vector<std::wstring>> browsed;  // the paths of each call
    CDataManager* GetDataManager() override { return manager; }
    void BrowseItems(const CDirRefTable& items, int, int) override {
        std::vector<std::wstring> paths;
        for (int i = 0; i < items.GetCount(); ++i) paths.push_back(items.GetAt(i)->GetPath());
        browsed.push_back(paths);
    }
};

}  // namespace

// Shared with the private folder's tests: a frame with one pane of the catalog's top root.
class SmallTreePaneTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m_module, error));
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", m_module, error));
        ApplyUiColorScheme(0);
        const char* old = std::getenv("XDG_DATA_HOME");
        m_oldData = old ? old : "";
        m_hadData = old != nullptr;
        setenv("XDG_DATA_HOME", (m_scratch.Path() / "data").c_str(), 1);
        browser.manager = m_manager.get();
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        Settle(2);
        TreeTest::TearDown();
        if (m_hadData)
            setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    template <class Pane>
    Pane* MakePane() {
        frame = new wxFrame(nullptr, wxID_ANY, "pane", wxPoint(0, 0), wxSize(260, 400));
        auto* pane = new Pane(frame, &browser);
        frame->Show();
        Settle();
        return pane;
    }
    bool SettleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1500; ++i) {
            if (done()) return true;
            Settle(1);
        }
        return done();
    }
    void Wait(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) Settle(1);
    }
    // Lists and opens a row; false when it got no children.
    bool Open(CFavoritesTreeCtrl* tree, CFolderTree* model, const TreeItem& item) {
        model->PopulateNode(tree->NodeOf(item), 1, std::make_shared<CFolderJob>());
        if (!SettleUntil([&] { return tree->GetChildItem(item).IsOk(); })) return false;
        tree->Expand(item);
        Settle(3);
        return true;
    }
    std::vector<std::wstring> TopRows(CFavoritesTreeCtrl* tree) const {
        std::vector<std::wstring> rows;
        for (TreeItem top = tree->GetRootItem(); top; top = tree->GetNextSiblingItem(top))
            rows.push_back(tree->GetItemDirEntry(top)->GetPath());
        return rows;
    }
    TreeItem Child(CFavoritesTreeCtrl* tree, const TreeItem& parent, const std::string& name) const {
        for (TreeItem v = tree->GetChildItem(parent); v; v = tree->GetNextSiblingItem(v))
            if (fs::path(tree->GetItemDirEntry(v)->GetPath()).filename() == name) return v;
        return {};
    }
    static wxPoint Middle(CFavoritesTreeCtrl* tree, const TreeItem& item) {
        const wxRect r = tree->GetItemRect(item, true);
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    // Far below the last row.
    static wxPoint Empty(CFavoritesTreeCtrl* tree) { return wxPoint(20, tree->GetClientSize().y - 10); }
    uint32_t Over(CFavoritesTreeCtrl* tree, wxPoint at, uint32_t keys, std::vector<std::wstring> dragged) {
        UriListSource data(std::move(dragged));
        CMyDropTargetHandler& handler = tree->GetDropHandler();
        const uint32_t effect = handler.OnDragEnter(tree, &data, keys | kKeyLeftButton, at);
        handler.OnDragLeave(tree);
        return effect;
    }
    bool Drop(CFavoritesTreeCtrl* tree, wxPoint at, uint32_t effect, std::vector<std::wstring> dragged) {
        UriListSource data(std::move(dragged));
        CMyDropTargetHandler& handler = tree->GetDropHandler();
        handler.OnDragEnter(tree, &data, kKeyLeftButton, at);
        return handler.OnDrop(tree, &data, effect, at);
    }
    void Click(CFavoritesTreeCtrl* tree, const TreeItem& item) {
        const wxRect r = tree->GetItemRect(item, true);
        wxUIActionSimulator sim;
        sim.MouseMove(tree->ClientToScreen(wxPoint(r.x + 8, r.y + r.height / 2)));
        Settle(3);
        sim.MouseClick();
        Settle(5);
    }

    ListingBrowser browser;
    wxFrame* frame = nullptr;
    std::string m_oldData;
    bool m_hadData = false;
};

namespace {

class FavoritesPaneTest : public SmallTreePaneTest {
protected:
    // The favourites folder with four favourites: two folders, a picture, and one whose target's
    // path holds ".exe" without being a program.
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
        launcher = m_scratch.Write("tools/viewer.desktop", "[Desktop Entry]\nType=Application\nExec=true\n");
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
