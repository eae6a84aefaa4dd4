// Where a show's items come from, over a folder tree the test makes: JPEGs and a three-page TIFF
// written by libjpeg and libtiff, a ".WMV" film, a name without an extension, a PNG, a sub-folder
// with a deeper one, a link from the sub-folder back to its parent, and an originals folder. The
// items are listed and asked through the data layer and played on an engine that only keeps them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/Originals.h"
#include "SlideFixtures.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShowRunUI/SlideShowSource.h"
#include "SlideShowUI/SlideShow.h"

namespace SlideShowSourceTest_cpp {
namespace {

using namespace slidetest;

// Keeps what it is given, named "<file>", and "<file>#<page>" for the TIFF's pages.
class KeepingEngine : public CSlideShow {
public:
    BOOL CreateInWindow(wxWindow*, RECT, UINT, BOOL, void*) override { return 0; }
    BOOL CreateFullScreen(wxWindow*, BOOL) override { return 1; }
    BOOL GetTransitionNames(std::vector<std::wstring>& out) override {
        out = names;
        return 1;
    }
    BOOL AddItem(CSlideShowItem* item) override {
        items.emplace_back(item);
        return 1;
    }
    int GetItemCount() override { return int(items.size()); }
    std::vector<std::string> Played() const {
        std::vector<std::string> played;
        for (const auto& item : items) {
            const auto* body = static_cast<const CSlideItemBody*>(item.get());
            std::string name = fs::path(win::WideToUtf8(item->GetPath())).filename().string();
            if (name.ends_with(".tif")) name += "#" + std::to_string(body->GetPage());
            played.push_back(name);
        }
        return played;
    }
    std::vector<std::wstring> names;
    std::vector<std::unique_ptr<CSlideShowItem>> items;
};

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::ranges::sort(names);
    return names;
}

class SlideShowSource : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new fs::path(Codecs().dir / "tree");
        const fs::path& root = *root_;
        fs::create_directories(root / "sub" / "deeper");
        fs::create_directories(root / COriginalsController::GetOriginalsFolderName());
        const auto grey = [](int, int, uint8_t rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 128; };
        for (const fs::path& jpeg : {root / "a.jpg", root / "b.jpg", root / "sub" / "c.jpg",
                                     root / "sub" / "deeper" / "d.jpg",
                                     root / COriginalsController::GetOriginalsFolderName() / "a.jpg"})
            ASSERT_TRUE(WriteJpeg(jpeg, 16, 12, grey));
        ASSERT_TRUE(WriteTiffPages(root / "pages.tif", 16, 12, {0xFF0000, 0x00FF00, 0x0000FF}));
        std::ofstream(root / "clip.WMV") << "not really a film";
        std::ofstream(root / "noext") << "no extension";
        std::ofstream(root / "one.png") << "a png by its name";
        fs::create_directory_symlink("..", root / "sub" / "back");
    }
    static void TearDownTestSuite() {
        fs::remove_all(*root_);
        delete root_;
    }
    void SetUp() override {
        manager_.SetImageTest([](const std::wstring& name) {
            const std::wstring lower = [&] {
                std::wstring l = name;
                for (wchar_t& c : l) c = wchar_t(std::towlower(wint_t(c)));
                return l;
            }();
            return lower.ends_with(L".jpg") || lower.ends_with(L".tif") || lower.ends_with(L".png");
        });
    }
    DirEntryRefCountPtr Item(const fs::path& relative) { return manager_.GetDirEntry(W(*root_ / relative)); }
    CDirRefTable Items(std::initializer_list<const char*> names) {
        CDirRefTable table;
        for (const char* name : names) table.Add(Item(name));
        return table;
    }
    std::vector<std::string> Build(int choice, const CDirRefTable& selection, const CDirRefTable& browsed = {},
                                   const CDirRefTable& basket = {}) {
        KeepingEngine engine;
        CSlideItemBuilder builder(engine, SlideItemStyle(), nullptr, true);
        builder.BuildItemList(choice, selection, browsed, basket);
        return engine.Played();
    }

    static fs::path* root_;
    CDataManager manager_;
};
fs::path* SlideShowSource::root_ = nullptr;


// The situation of the browser's items, and what its default choice plays of them.
TEST_F(SlideShowSource, TheSelectionsSituationAndItsDefaultChoice) {
    const struct {
        const char* what;
        std::initializer_list<const char*> selection;
        int situation, folders, files;
        std::vector<std::string> played;  // with the situation's default and every other file browsed
    } cases[] = {
        {"one image, no folder", {"a.jpg"}, 0, 0, 1, {"a.jpg", "a.jpg", "b.jpg", "pages.tif#0", "pages.tif#1", "pages.tif#2"}},
        {"two images: only the selection", {"a.jpg", "b.jpg"}, 1, 0, 2, {"a.jpg", "b.jpg"}},
        {"a three-page file counts its pages", {"pages.tif"}, 1, 0, 3, {"pages.tif#0", "pages.tif#1", "pages.tif#2"}},
        {"a film and a name without extension", {"clip.WMV", "noext"}, 0, 0, 1, {"clip.WMV", "a.jpg", "b.jpg", "pages.tif#0", "pages.tif#1", "pages.tif#2"}},
        {"a folder alone: its direct files", {"sub"}, 2, 1, 0, {"c.jpg"}},
        {"a folder and an image: both, no sub-folders", {"sub", "a.jpg"}, 3, 1, 1, {"c.jpg", "a.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CDirRefTable selection = Items(c.selection);
        const SlideShowSelectionKind kind = ClassifySlideShowSelection(selection, false);
        EXPECT_EQ(kind.situation, c.situation);
        EXPECT_EQ(kind.folders, c.folders);
        EXPECT_EQ(kind.files, c.files);
        CSlideShowOptions defaults(L"Software\\LumvueTest", kSlideShowValuePrefix);
        int choice = -1, dontAsk = -1;
        LoadSlideShowSourceChoice(defaults, kind.situation, choice, dontAsk);
        EXPECT_EQ(dontAsk, 1) << "the default asks nothing";
        std::vector<std::string> played = Build(choice, selection, Items({"a.jpg", "b.jpg", "pages.tif"}));
        EXPECT_EQ(played, c.played);
    }
    EXPECT_EQ(ClassifySlideShowSelection(Items({"a.jpg", "sub"}), true).situation, kViewerSituation);
}

// Each choice over one selection (an image and a folder), the browsed items and the basket.
TEST_F(SlideShowSource, EachChoiceTakesItsEntriesFoldersAndFiles) {
    const struct {
        int choice;
        std::vector<std::string> played;  // sorted: a listing's order is the file system's
    } cases[] = {
        {0, {"a.jpg", "b.jpg", "pages.tif#0", "pages.tif#1", "pages.tif#2"}},
        {1, {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "pages.tif#0", "pages.tif#1", "pages.tif#2"}},
        {2, {"a.jpg"}},
        {3, {"c.jpg"}},
        {4, {"c.jpg", "d.jpg"}},
        {5, {"a.jpg", "c.jpg"}},
        {6, {"a.jpg", "c.jpg", "d.jpg"}},
        {7, {"a.jpg", "c.jpg", "d.jpg"}},
        {8, {"a.jpg", "b.jpg", "c.jpg", "c.jpg", "d.jpg"}},
        {-1, {"a.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        EXPECT_EQ(Sorted(Build(c.choice, Items({"a.jpg", "sub"}), Items({"b.jpg", "pages.tif"}),
                               Items({"sub/c.jpg", "b.jpg"}))),
                  c.played);
    }
}

// The whole tree with sub-folders: the link back to the parent is not followed, the originals
// folder's file never plays, the film plays as one item, the PNG as one, and the walk ends.
TEST_F(SlideShowSource, TheTreeWalkSkipsLinksAndOriginals) {
    KeepingEngine engine;
    CSlideItemBuilder builder(engine, SlideItemStyle(), nullptr, true);
    CDirRefTable tree;
    tree.Add(manager_.GetDirEntry(W(*root_)));
    builder.BuildItemList(6, tree, {}, {});
    EXPECT_EQ(Sorted(engine.Played()), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "clip.WMV", "d.jpg",
                                                                 "one.png", "pages.tif#0", "pages.tif#1",
                                                                 "pages.tif#2"}));
    for (const auto& item : engine.items) {
        SCOPED_TRACE(win::WideToUtf8(item->GetPath()));
        EXPECT_EQ(item->IsImage() != 0, !item->GetPath().ends_with(L".WMV"));
    }
    // A file of the originals folder given alone adds nothing either.
    engine.items.clear();
    const std::wstring original = W(*root_ / COriginalsController::GetOriginalsFolderName() / "a.jpg");
    builder.AddFileItem(manager_.GetDirEntry(original), original, {}, TRUE);
    EXPECT_TRUE(engine.items.empty());
}

// Folders nested deeper than 64 levels end the walk as a failed listing does: nothing below the
// limit plays, and the entries after the folder are not reached; what came before plays.
TEST_F(SlideShowSource, ADeepChainOfFoldersEndsTheWalk) {
    fs::path deep = *root_ / "deep";
    const fs::path top = deep;
    for (int level = 0; level <= CSlideItemBuilder::kMaxFolderDepth + 4; ++level) {
        fs::create_directories(deep);
        ASSERT_TRUE(WriteJpeg(deep / ("level" + std::to_string(level) + ".jpg"), 8, 8,
                              [](int, int, uint8_t rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 0; }));
        deep /= "next";
    }
    const std::vector<std::string> played = Build(6, Items({"b.jpg", "deep", "a.jpg"}));
    fs::remove_all(top);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front(), "b.jpg");
    EXPECT_EQ(std::ranges::count(played, "a.jpg"), 0) << "the build ended in the chain";
    for (const std::string& name : played) {
        if (!name.starts_with("level")) continue;
        EXPECT_LE(std::stoi(name.substr(5)), CSlideItemBuilder::kMaxFolderDepth) << name;
    }
}

TEST(SlideShowSourceNames, VideosByTheirNamesAndTransitionsByTheEnginesList) {
    const struct {
        const wchar_t* name;
        bool video;
    } names[] = {{L"/p/a.WMV", true}, {L"/p/a.avi", true},   {L"/p/a.mpe", true}, {L"/p/a.wm", true},
                 {L"/p/a.mp4", false}, {L"/p/wmv", false},   {L"/p/a.", false},   {L"/p.avi/a", false}};
    for (const auto& n : names) EXPECT_EQ(IsVideoFileName(n.name), n.video) << win::WideToUtf8(n.name);

    const std::vector<std::wstring> engine = {L"Cube", L"Fade", L"Spin"};
    const struct {
        std::vector<std::wstring> chosen;
        std::vector<UINT> indexes;
    } transitions[] = {
        {{L"Fade", L"Nothing", L"Fade"}, {1, 1}},
        {{L"Spin", L"Cube"}, {0, 2}},
        {{L"Unknown"}, {}},
    };
    for (const auto& t : transitions) EXPECT_EQ(SlideTransitionIndexes(engine, t.chosen), t.indexes);
}

// The remembered choice's entry in the box by the label's beginning, letter case ignored; one
// the situation does not offer takes the situation's default.
TEST(SlideShowSourceNames, TheRememberedEntryByItsLabel) {
    const std::vector<std::wstring> labels = {L"All pictures", L"All pictures and folders", L"Selected pictures"};
    const std::vector<int> choices = {0, 1, 2};
    EXPECT_EQ(SelectSourceEntry(labels, L"all PICTURES and", choices, 2), 1);
    EXPECT_EQ(SelectSourceEntry(labels, L"All pictures", choices, 2), 0);
    EXPECT_EQ(SelectSourceEntry(labels, L"Basket pictures", choices, 2), 2) << "not offered: the default";
    EXPECT_EQ(SelectSourceEntry(labels, L"", choices, 2), 2);
}

}  // namespace
}  // namespace SlideShowSourceTest_cpp
