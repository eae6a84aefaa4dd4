// The manage-mode list in drag and drop, against a fake grouped list, a frame that records what it
// is told and a folder of the test's own: reorder drags in custom order, the marks they aim at,
// ratings and categories dropped on items, and drops of files and of other programs' items.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <wx/frame.h>

#include "Browser/DropData.h"
#include "Browser/DropFormats.h"
#include "Browser/DropRules.h"
#include "Browser/IBrowser.h"
#include "DataUI/DropTarget.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "FakeAdvancedList.h"
#include "FileList/CategoryAssignJob.h"
#include "FileListUI/FileListCommands.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ThreadLib.h"
#include "ImageLib/DIBManager.h"
#include "AppInterface/ILumvueApp.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"
#include "RealCatalog.h"
#include "Data/AssetStore.h"

namespace FileListDragDropTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

fs::path g_root;

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        ThreadLib::Init(0);
        InitDIBManager();
        char tmpl[] = "/tmp/lumvue-fldragdrop-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        g_root = tmpl;
        ::setenv("LUMVUE_REGISTRY_DIR", g_root.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        fs::remove_all(g_root);
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// A category of that name in a new root "Events"; its ID, 0 when the catalog refused it.
int64_t AddEventsCategory(RealCatalog& real, const std::wstring& name) {
    CDBCategoryRootRec root;
    root.Name = L"Events";
    int64_t top = 0, category = 0;
    if (real.catalog->AddCategoryRoot(root, top, true) != 513) return 0;
    CDBCategoryRec record;
    record.Name = name;
    record.RootID = root.ID;
    return real.catalog->AddCategory(root.ID, top, -1, record, category) == 513 ? category : 0;
}

// What a shell command prints, its errors included when it asks for them.
std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    return out;
}

class Filter : public IFileListViewFilter {
public:
    void CopyGroupTable(CGroupTable& target) override { target.CopyFrom(&table); }
    bool IsFolderShown(const DirEntryRefCountPtr&) override { return false; }
    void GetSourceFolders(CDirRefTable&) override {}
    bool IsCustomOrderAllowed() override { return true; }
    int64_t GetShownCategoryID() override { return category; }
    int32_t GetListMessage() override { return 1319; }
    int32_t GetState() override { return 0; }
    bool Sort(int32_t, BOOL) override { return true; }
    void SetRefreshHandler(std::function<void()>) override {}
    CGroupTable table;
    int64_t category = 0;
};

class Frame : public IBrowser {
public:
    explicit Frame(CDataManager* catalogued = nullptr)
        : options(L"Software\\LumvueTest\\DragDrop" + std::to_wstring(++s_frames)),
          cache(nullptr, 16ull << 20),
          catalogued(catalogued) {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    CDataManager* GetDataManager() override { return catalogued ? catalogued : &manager; }
    void GetCurrentFolder(DirEntryRefCountPtr& folder) override { folder = current; }
    bool IsCustomOrderActive() override { return custom; }
    void ApplyCustomOrder() override { ++resorts; }
    void OnAfterDrop() override { ++afterDrops; }
    void BeginFileOperation() override { ++operations; }
    void NotifyKinds46And45() override { ++dragStarts; }

    static inline int s_frames = 0;
    COptions options;
    CImageCache cache;
    CDataManager manager;
    CDataManager* catalogued;
    DirEntryRefCountPtr current;
    bool custom = true;
    int resorts = 0, afterDrops = 0, operations = 0, dragStarts = 0;
};

// The frames of the program as the broadcasts reach them.
class App : public ILumvueApp {
public:
    std::wstring GetKeyPath() const override { return L"Software\\LumvueTest"; }
    int GetBrowserFrameCount() const override { return 2; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
    void NotifyDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) override {
        addedTo = folder ? folder->GetPath() : L"";
        added += items.GetCount();
        selectAdded = select;
    }
    void RemoveDirEntriesFromFrames(const CDirRefTable& items) override { removed += items.GetCount(); }
    void PostDirEntriesToFrames(const CDirRefTable& items) override { posted += items.GetCount(); }
    std::wstring addedTo;
    int added = 0, removed = 0, posted = 0;
    bool selectAdded = false;
};

// Rows of a fixed size laid out as the list would: `perLine` cells of 100 x 80 in each line.
class Controller : public CFileListController {
public:
    Controller(Frame& frame, Filter& filter) : CFileListController(&frame, nullptr, &filter) {}
    using CFileListController::KindOfData;
    std::function<void(DirEntriesDataObject&)> dragLoop;
    wxPoint pointer;
    std::vector<std::pair<int, int>> rated;  // rating, count
    std::vector<std::pair<int64_t, int>> categorised;

protected:
    uint32_t RunDragLoop(DirEntriesDataObject& data) override {
        if (dragLoop) dragLoop(data);
        return 0;
    }
    wxPoint PointerInList() override { return pointer; }
    int RowAtPoint(POINT point, int* part) override {
        *part = 0;
        FakeList* list = static_cast<FakeList*>(GetAdvancedList());
        for (size_t r = 0; r < list->rects.size(); ++r) {
            const RECT& c = list->rects[r];
            if (point.x >= c.left && point.x < c.right && point.y >= c.top && point.y < c.bottom) {
                *part = 2;
                return int(r);
            }
        }
        return -1;
    }
    void RunRating(RatingWorkerParam& param, bool) override { rated.emplace_back(param.rating, param.items.GetCount()); }
    void AssignCategoryToItems(int64_t category, const CDirRefTable& items) override {
        categorised.emplace_back(category, items.GetCount());
    }
};

struct Fixture {
    explicit Fixture(int count, int perLine = 4, CDataManager* catalogued = nullptr)
        : window(new wxFrame(nullptr, wxID_ANY, "list")), frame(catalogued), controller(frame, filter) {
        folder = g_root / ("folder" + std::to_string(++s_count));
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i) {
            const fs::path path = folder / ("p" + std::to_string(i) + ".jpg");
            std::ofstream(path) << "bytes";
            items.Add(frame.GetDataManager()->GetDirEntry(path.wstring()));
        }
        frame.current = frame.GetDataManager()->GetDirEntry(folder.wstring());
        controller.SetListWindow(&list, window, false);
        filter.table.AddItemsAsBlock(items);
        controller.ShowListing();
        for (int i = 0; i < count; ++i) {
            const int x = (i % perLine) * 100, y = (i / perLine) * 80;
            list.rects.push_back(RECT{x, y, x + 100, y + 80});
        }
        SetLumvueApp(&app);
    }
    ~Fixture() {
        SetLumvueApp(nullptr);
        controller.SetListWindow(nullptr, nullptr, false);
        window->Destroy();
    }
    void Select(std::initializer_list<int> rows) {
        list.selected = std::set<int>(rows);
        list.focused = rows.size() ? *rows.begin() : -1;
    }
    // The names of the list's rows in order.
    std::string Order() {
        std::string names;
        for (int r = 0; r < list.GetItemCount(); ++r)
            if (DirEntryRefCountPtr item = controller.GetItemOfRow(r))
                names += (names.empty() ? "" : " ") + fs::path(item->GetPath()).stem().string();
        return names;
    }
    // A drag of the selection started at `start` that passes `over` in turn and is released at
    // the last of them.
    void Drag(wxPoint start, std::vector<wxPoint> over) {
        controller.pointer = start;
        controller.dragLoop = [&, start, over](DirEntriesDataObject& data) {
            const auto source = DataObjectDropSource(data);
            controller.OnDragEnter(window, source.get(), kKeyLeftButton, start);
            uint32_t effect = 0;
            for (wxPoint p : over) effect = controller.OnDragOver(window, source.get(), kKeyLeftButton, p);
            lastEffect = effect;
            if (effect) controller.OnDrop(window, source.get(), effect, over.back());
            else controller.OnDragLeave(window);
        };
        controller.BeginDrag();
    }

    static inline int s_count = 0;
    wxFrame* window;
    Frame frame;
    Filter filter;
    FakeList list;
    App app;
    Controller controller;
    fs::path folder;
    CDirRefTable items;
    uint32_t lastEffect = 0;
};

}  // namespace

// A reorder drag moves nothing until it is farther from its start than the layout's allowance in
// either direction: 15 pixels in the details layout, 25 in the others.
TEST(FileListDragDrop, AReorderDragAimsOnlyPastTheLayoutsAllowance) {
    struct Case {
        int layout, dx, dy;
        bool moves;
    } cases[] = {
        {1, 15, 0, false}, {1, 0, 15, false}, {1, -15, -15, false}, {1, 16, 0, true}, {1, 0, -16, true},
        {0, 25, 0, false}, {0, 0, 25, false}, {0, -25, 25, false}, {0, 26, 0, true}, {0, 0, 26, true},
        {3, 25, 25, false}, {3, -26, 0, true}, {4, 25, 0, false}, {4, 0, 26, true},
    };
    for (const Case& c : cases) {
        Fixture f(8, 8);  // one line of eight cells
        f.list.view = c.layout;
        f.Select({3});
        // From the middle of p3's cell.
        const wxPoint start(350, 40);
        f.Drag(start, {start + wxPoint(c.dx, c.dy)});
        EXPECT_EQ(f.lastEffect, c.moves ? uint32_t(kDropEffectMove) : 0u) << c.layout << " " << c.dx << "," << c.dy;
        EXPECT_EQ(f.frame.resorts, c.moves ? 1 : 0) << c.layout << " " << c.dx << "," << c.dy;
        EXPECT_TRUE(f.list.marks.empty() || c.moves);
        EXPECT_EQ(f.frame.dragStarts, 1);
    }
}

// The mark lies on the hit row, after it past the row's middle (vertical in the details layouts,
// horizontal in the others); off every row it lies after the nearest row.
TEST(FileListDragDrop, TheMarkFollowsTheRowsMiddleOfTheLayout) {
    struct Case {
        int layout;
        wxPoint point;
        int mark;
        bool after;
    } cases[] = {
        // p5's cell is (100, 80)-(200, 160): its middle is (150, 120).
        {0, {130, 150}, 5, false}, {0, {170, 90}, 5, true},  {0, {130, 90}, 5, false},
        {1, {170, 110}, 5, false}, {1, {130, 130}, 5, true}, {4, {190, 90}, 5, false},
        {4, {110, 150}, 5, true},  {3, {199, 82}, 5, true},  {2, {101, 158}, 5, false},
        {5, {170, 150}, 5, true},  {5, {130, 90}, 5, false}, {5, {130, 150}, 5, false},
        {0, {900, 900}, 0, true},  // the fake's nearest row is the first
    };
    for (const Case& c : cases) {
        Fixture f(8);
        f.list.view = c.layout;
        f.Select({1});
        bool after = false;
        f.controller.pointer = {150, 40};
        f.controller.dragLoop = [&](DirEntriesDataObject& data) {
            const auto source = DataObjectDropSource(data);
            f.controller.OnDragEnter(f.window, source.get(), kKeyLeftButton, {150, 40});
            EXPECT_EQ(f.controller.OnDragOver(f.window, source.get(), kKeyLeftButton, c.point), uint32_t(kDropEffectMove));
            EXPECT_EQ(f.controller.GetInsertionMark(&after), c.mark) << c.layout << " " << c.point.x << "," << c.point.y;
            EXPECT_EQ(after, c.after) << c.layout << " " << c.point.x << "," << c.point.y;
            // The list's paint is told where the mark now is; leaving takes it away.
            ASSERT_FALSE(f.list.marks.empty());
            EXPECT_EQ(f.list.marks.back().first, c.mark);
            f.controller.OnDragLeave(f.window);
            EXPECT_EQ(f.list.marks.back().first, -1);
        };
        f.controller.BeginDrag();
        EXPECT_EQ(f.frame.resorts, 0);  // left, not dropped
    }
}

TEST(FileListDragDrop, MovesKeepTheSelectionsOrderAndNumberTheFolder) {
    {
        // The selection dropped on the row after itself stays where it is.
        Fixture f(6);
        f.Select({1, 2});
        f.Drag({150, 40}, {{310, 40}});  // before p3
        EXPECT_EQ(f.Order(), "p0 p1 p2 p3 p4 p5");
        EXPECT_EQ(f.frame.resorts, 1);
    }
    {
        // Three items dropped before the first row come first in their former order.
        Fixture f(6);
        f.Select({2, 4, 5});
        f.Drag({250, 40}, {{10, 40}});
        EXPECT_EQ(f.Order(), "p2 p4 p5 p0 p1 p3");
        // They stay selected, and every item has its place from 1.
        EXPECT_EQ(f.list.Selected(), (std::set<int>{0, 1, 2}));
        for (int r = 0; r < 6; ++r) {
            const std::shared_ptr<CAsset> asset = f.controller.GetItemOfRow(r)->GetAsset();
            ASSERT_TRUE(asset);
            EXPECT_EQ(asset->GetCustomSortPosition(), r + 1);
        }
    }
    {
        // After the last item: the end of the folder.
        Fixture f(5);
        f.Select({0});
        f.Drag({50, 40}, {{60, 100}});  // p4's cell is (0, 80)-(100, 160): past its middle
        EXPECT_EQ(f.Order(), "p1 p2 p3 p4 p0");
    }
}

TEST(FileListDragDrop, WithoutCustomOrderAnOwnDragMovesNothing) {
    Fixture f(4);
    f.frame.custom = false;
    f.Select({0});
    f.Drag({50, 40}, {{350, 40}});
    EXPECT_EQ(f.lastEffect, 0u);
    EXPECT_EQ(f.Order(), "p0 p1 p2 p3");
    EXPECT_TRUE(f.list.marks.empty());
}

// A drag from another program (or another running copy, whose token names its own process) is no
// reorder: it is an ordinary drop whose items are already in the shown folder.
TEST(FileListDragDrop, ADragFromElsewhereNeverReorders) {
    Fixture f(4);
    // The token this list gives its own drags; another copy's may carry the same serial.
    uint32_t own = 0;
    f.Select({0});
    f.controller.dragLoop = [&](DirEntriesDataObject& data) { own = data.GetContent().GetCustomSortValue(); };
    f.controller.BeginDrag();
    ASSERT_TRUE(IsOwnCustomSortToken(own));
    DirEntriesDataObject data;
    CDirRefTable dragged;
    dragged.Add(f.items.GetAt(0));
    data.SetEntries(dragged);
    data.SetCustomSortValue((uint32_t(::getpid() + 1) << 8) | (own & 0xFF));
    EXPECT_FALSE(IsOwnCustomSortToken(data.GetContent().GetCustomSortValue()));
    const auto source = DataObjectDropSource(data);
    EXPECT_EQ(f.controller.OnDragEnter(f.window, source.get(), kKeyLeftButton, {50, 40}), 0u);
    EXPECT_EQ(f.controller.OnDragOver(f.window, source.get(), kKeyLeftButton, {350, 40}), 0u);
    EXPECT_EQ(f.controller.GetInsertionMark(), -1);
    f.controller.OnDragLeave(f.window);
    EXPECT_EQ(f.Order(), "p0 p1 p2 p3");
}

// A rating or a category dropped on an item goes to the whole selection when the item is one of
// it, else to that item alone; files dropped from outside land in the shown folder. A category id
// is taken only beside the identity of the list's own catalog: in another it names an unrelated
// category.
TEST(FileListDragDrop, RatingsAndCategoriesGoToTheItemOrTheSelection) {
    enum Identity { kNone, kOwn, kOther };
    struct Case {
        const char* what;
        const char* format;
        std::vector<uint8_t> bytes;
        Identity identity;
        wxPoint at;
        std::pair<int, int> rated;
        std::pair<int64_t, int> categorised;  // id 0: refused
    } cases[] = {
        {"a rating on selected p0", dropformat::kRatingDrop, {4, 0, 0, 0}, kNone, {50, 40}, {4, 3}, {0, 0}},
        {"a rating on unselected p3", dropformat::kRatingDrop, {2, 0, 0, 0}, kNone, {350, 40}, {2, 1}, {0, 0}},
        {"a category on selected p1", dropformat::kCategoryDrop, {7, 0, 0, 0, 0, 0, 0, 0}, kOwn, {150, 40}, {-1, 0}, {7, 3}},
        {"a category on unselected p4", dropformat::kCategoryDrop, {9, 0, 0, 0, 0, 0, 0, 0}, kOwn, {50, 100}, {-1, 0}, {9, 1}},
        {"another catalog's category", dropformat::kCategoryDrop, {7, 0, 0, 0, 0, 0, 0, 0}, kOther, {150, 40}, {-1, 0}, {0, 0}},
        {"a category of no catalog", dropformat::kCategoryDrop, {7, 0, 0, 0, 0, 0, 0, 0}, kNone, {150, 40}, {-1, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealCatalog real, other;
        Fixture f(6, 4, real.manager.get());
        f.Select({0, 1, 2});
        struct Source : IDropDataSource {
            std::map<std::string, std::vector<uint8_t>> formats;
            bool HasFormat(const std::string& name) override { return formats.count(name) != 0; }
            std::optional<std::vector<uint8_t>> GetData(const std::string& name) override {
                const auto it = formats.find(name);
                if (it == formats.end()) return std::nullopt;
                return it->second;
            }
        } source;
        source.formats[c.format] = c.bytes;
        if (c.identity != kNone)
            source.formats[dropformat::kCatalogIdentity] =
                WriteCatalogIdentity(*IdentityOfCatalogFolder((c.identity == kOwn ? real : other).Folder().wstring()));
        const uint32_t effect = f.controller.OnDragEnter(f.window, &source, kKeyLeftButton, c.at);
        if (c.rated.first < 0 && c.categorised.first == 0) {
            EXPECT_EQ(effect, 0u);
            EXPECT_FALSE(f.controller.OnDrop(f.window, &source, kDropEffectCopy, c.at));
            EXPECT_TRUE(f.controller.categorised.empty());
            continue;
        }
        ASSERT_NE(effect, 0u);
        EXPECT_TRUE(f.controller.OnDrop(f.window, &source, effect, c.at));
        if (c.rated.first >= 0) {
            ASSERT_EQ(f.controller.rated.size(), 1u);
            EXPECT_EQ(f.controller.rated[0], c.rated);
        } else {
            EXPECT_TRUE(f.controller.rated.empty());
        }
        if (c.categorised.first > 0) {
            ASSERT_EQ(f.controller.categorised.size(), 1u);
            EXPECT_EQ(f.controller.categorised[0], c.categorised);
        }
        // The result tables are empty after every drop.
        EXPECT_EQ(f.controller.GetCreatedItems().GetCount() + f.controller.GetDroppedItems().GetCount(), 0);
    }
}

TEST(FileListDragDrop, FilesFromOutsideAreCopiedIntoTheShownFolderAndAnnounced) {
    Fixture f(2);
    const fs::path outside = g_root / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "new.jpg") << "picture";
    // As a file manager offers them: a URI list.
    struct Source : IDropDataSource {
        std::string uris;
        bool HasFormat(const std::string& name) override { return name == dropformat::kUriList; }
        std::optional<std::vector<uint8_t>> GetData(const std::string& name) override {
            if (name != dropformat::kUriList) return std::nullopt;
            return std::vector<uint8_t>(uris.begin(), uris.end());
        }
    } source;
    source.uris = "file://" + (outside / "new.jpg").string() + "\r\n";
    // Ctrl: a copy.
    const uint32_t effect = f.controller.OnDragEnter(f.window, &source, kKeyLeftButton | kKeyControl, {50, 40});
    ASSERT_EQ(effect, uint32_t(kDropEffectCopy));
    EXPECT_EQ(f.list.dropHighlight, -1);  // a file row is no target of its own
    ASSERT_TRUE(f.controller.OnDrop(f.window, &source, effect, {50, 40}));
    EXPECT_TRUE(fs::exists(f.folder / "new.jpg"));
    EXPECT_TRUE(fs::exists(outside / "new.jpg"));
    EXPECT_EQ(f.app.added, 1);
    EXPECT_TRUE(f.app.selectAdded);
    EXPECT_EQ(fs::path(f.app.addedTo), f.folder);
    EXPECT_EQ(f.app.removed, 0);
    EXPECT_EQ(f.frame.operations, 1);
    EXPECT_EQ(f.frame.afterDrops, 1);
}

// Files of the list dropped on a folder row: a move takes them out of every frame (this one too)
// and gives them to the frames that show the folder; a copy leaves them here as well.
TEST(FileListDragDrop, FilesMovedOntoAFolderLeaveThisFrameAndCopiesStay) {
    struct Case {
        const char* what;
        uint32_t keys;
        uint32_t effect;
        bool keptHere;
    } cases[] = {
        {"moved", kKeyLeftButton, kDropEffectMove, false},
        {"copied with Ctrl", kKeyLeftButton | kKeyControl, kDropEffectCopy, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(3);
        f.frame.custom = false;
        // A folder as the list's fourth row, at (300, 0)-(400, 80).
        const fs::path inbox = f.folder / "inbox";
        fs::create_directories(inbox);
        f.filter.table.InsertItem(0, f.filter.table.GetItemCount(0, true), f.frame.GetDataManager()->GetDirEntry(inbox.wstring()));
        f.controller.ShowListing();
        f.list.rects.push_back(RECT{300, 0, 400, 80});
        ASSERT_TRUE(f.controller.GetItemOfRow(3)->IsFolder(true, true));
        f.Select({0, 1});
        f.controller.pointer = {50, 40};
        f.controller.dragLoop = [&](DirEntriesDataObject& data) {
            const auto source = DataObjectDropSource(data);
            f.controller.OnDragEnter(f.window, source.get(), c.keys, {50, 40});
            const uint32_t effect = f.controller.OnDragOver(f.window, source.get(), c.keys, {350, 40});
            EXPECT_EQ(effect, c.effect);
            EXPECT_EQ(f.list.dropHighlight, 3);
            EXPECT_TRUE(f.controller.OnDrop(f.window, source.get(), effect, {350, 40}));
        };
        f.controller.BeginDrag();
        for (const char* name : {"p0.jpg", "p1.jpg"}) {
            EXPECT_TRUE(fs::exists(inbox / name)) << name;
            EXPECT_EQ(fs::exists(f.folder / name), c.keptHere) << name;
        }
        EXPECT_EQ(fs::path(f.app.addedTo), inbox);
        EXPECT_EQ(f.app.added, 2);
        EXPECT_EQ(f.app.removed, c.keptHere ? 0 : 2);
        EXPECT_EQ(f.frame.afterDrops, 1);
        EXPECT_EQ(f.frame.resorts, 0);  // no reorder
    }
}

// Online items take the generic drop alone: no rating, category or file announcement follows.
TEST(FileListDragDrop, OnlineItemsTakeTheGenericDropOnly) {
    struct Decoder : OnlineItemsFormatDecoder {
        bool Decode(std::span<const uint8_t> block) override { return !block.empty(); }
        size_t GetItemCount() const override { return 1; }
    };
    RegisterOnlineItemsDecoder([] { return std::make_unique<Decoder>(); });
    Fixture f(3);
    struct Source : IDropDataSource {
        bool HasFormat(const std::string& name) override { return name == dropformat::kOnlineFiles; }
        std::optional<std::vector<uint8_t>> GetData(const std::string& name) override {
            if (name != dropformat::kOnlineFiles) return std::nullopt;
            return std::vector<uint8_t>{1, 0, 0, 0};
        }
    } source;
    f.Select({0, 1});
    f.controller.OnDragEnter(f.window, &source, kKeyLeftButton, {50, 40});
    EXPECT_EQ(f.controller.KindOfData(), kDragOnlineItems);
    EXPECT_FALSE(f.controller.OnDrop(f.window, &source, kDropEffectCopy, {50, 40}));
    RegisterOnlineItemsDecoder(nullptr);
    EXPECT_TRUE(f.controller.rated.empty());
    EXPECT_TRUE(f.controller.categorised.empty());
    EXPECT_EQ(f.app.added + f.app.removed + f.app.posted, 0);
    EXPECT_EQ(f.frame.afterDrops, 0);
    EXPECT_EQ(f.controller.GetCreatedItems().GetCount() + f.controller.GetDroppedItems().GetCount() +
                  f.controller.GetChangedItems().GetCount(),
              0);
}

// The request layer's catalog counting the place writes that reach it and the batches they come in.
struct CountingCatalog : CRequestLayerCatalog {
    using CRequestLayerCatalog::CRequestLayerCatalog;
    int32_t WriteAsset(CDBAssetRec& record, bool add) override {
        ++writes;
        return CRequestLayerCatalog::WriteAsset(record, add);
    }
    int32_t SetSortOrder(int64_t category, int64_t asset, int32_t order) override {
        ++writes;
        return CRequestLayerCatalog::SetSortOrder(category, asset, order);
    }
    int32_t HoldConnection(const std::wstring& catalog, CatalogHoldKind kind, int32_t mode) override {
        const int32_t status = CRequestLayerCatalog::HoldConnection(catalog, kind, mode);
        if (kind == kHoldSecond && status == 513) batches.push_back(mode);
        return status;
    }
    std::atomic<int> writes{0};
    std::vector<int32_t> batches;  // the batch groups of the holds taken
};

RealCatalog::MakeCatalog Counting(CountingCatalog*& made) {
    return [&made](CDatabaseRequestManager& requests, std::wstring path) {
        auto catalog = std::make_unique<CountingCatalog>(requests, std::move(path));
        made = catalog.get();
        return std::unique_ptr<CRequestLayerCatalog>(std::move(catalog));
    };
}

// The folder's order as Debian's dbfread reads the catalog's asset table: each name with its
// place. The places go in one batch of the asset tables, and only those that changed: a second
// identical move writes nothing, a move of one item only the places it shifted.
TEST(FileListDragDrop, TheFoldersOrderIsStoredInOneBatchAndOnlyWhereItChanged) {
    if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) GTEST_SKIP() << "python3-dbfread missing";
    CountingCatalog* counting = nullptr;
    RealCatalog real(Counting(counting));
    ASSERT_TRUE(counting);
    Fixture f(5, 5, real.manager.get());
    for (int i = 0; i < f.items.GetCount(); ++i) ASSERT_NE(f.items.GetAt(i)->GetAsset()->GetAssetID(2), 0);
    const fs::path table = real.Folder() / "Asset.dbf";
    const auto stored = [&] {
        const std::string command = "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
                                    "for r in sorted(DBF(sys.argv[1], encoding='utf-8'), key=lambda r: r['SORT_ORDER']):"
                                    " print(r['NAME'].rstrip(), int(r['SORT_ORDER']))\" '" + table.string() + "' 2>&1";
        return CommandOutput(command);
    };
    struct Step {
        const char* what;
        std::initializer_list<int> rows;
        wxPoint from, to;
        const char* order;
        int writes;
        const char* places;
    } steps[] = {
        {"two before the first", {3, 4}, {350, 40}, {10, 40}, "p3 p4 p0 p1 p2", 5,
         "p3.jpg 1\np4.jpg 2\np0.jpg 3\np1.jpg 4\np2.jpg 5\n"},
        {"the same two there again", {0, 1}, {50, 40}, {5, 60}, "p3 p4 p0 p1 p2", 0,
         "p3.jpg 1\np4.jpg 2\np0.jpg 3\np1.jpg 4\np2.jpg 5\n"},
        {"the last before p0", {4}, {450, 40}, {210, 40}, "p3 p4 p2 p0 p1", 3,
         "p3.jpg 1\np4.jpg 2\np2.jpg 3\np0.jpg 4\np1.jpg 5\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = counting->writes;
        counting->batches.clear();
        f.Select(step.rows);
        f.Drag(step.from, {step.to});
        ASSERT_EQ(f.Order(), step.order);
        EXPECT_EQ(counting->writes - before, step.writes);
        EXPECT_EQ(counting->batches, std::vector<int32_t>{kBatchAssetTables});
        EXPECT_EQ(stored(), step.places);
    }
}

// In a category's listing the places go to the category's joins, and the category is marked as
// having an order of its own.
TEST(FileListDragDrop, ACategorysOrderGoesToItsJoinsAndMarksTheCategory) {
    CountingCatalog* counting = nullptr;
    RealCatalog real(Counting(counting));
    Fixture f(4, 4, real.manager.get());
    std::vector<int64_t> ids;
    for (int i = 0; i < f.items.GetCount(); ++i) ids.push_back(f.items.GetAt(i)->GetAsset()->GetAssetID(2));
    const int64_t category = AddEventsCategory(real, L"Trip");
    ASSERT_NE(category, 0);
    ASSERT_EQ(real.catalog->AddAssetsToCategory(category, ids, true), 513);
    f.filter.category = category;

    f.Select({2, 3});
    const int before = counting->writes;
    f.Drag({250, 40}, {{10, 40}});
    ASSERT_EQ(f.Order(), "p2 p3 p0 p1");
    EXPECT_EQ(counting->writes - before, 4);
    EXPECT_EQ(counting->batches, std::vector<int32_t>{kBatchCategoryTables});
    CDBCategoryRec after;
    ASSERT_EQ(real.catalog->GetCategoryInfo(category, after), 513);
    EXPECT_EQ(after.Attributes & 0x8, 0x8);
    std::vector<CDBJoinCategoryAssetRec> joins;
    ASSERT_EQ(real.catalog->GetCategoryAssetJoinList(category, false, joins), 513);
    std::map<int64_t, int32_t> places;
    for (const CDBJoinCategoryAssetRec& join : joins) places[join.AssetID] = join.SortOrder;
    EXPECT_EQ(places, (std::map<int64_t, int32_t>{{ids[2], 1}, {ids[3], 2}, {ids[0], 3}, {ids[1], 4}}));
    // The same two before the first row again: no join is written twice.
    const int again = counting->writes;
    f.Select({0, 1});
    f.Drag({50, 40}, {{5, 60}});
    EXPECT_EQ(counting->writes - again, 0);
}

// A category dropped on a folder of three pictures with "a sub-category for each folder", as
// Debian's dbfread reads the catalog's tables: the new sub-category holds exactly those three.
TEST(FileListDragDrop, AMirroredFolderIsASubCategoryHoldingItsPicturesInTheCatalog) {
    if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) GTEST_SKIP() << "python3-dbfread missing";
    RealCatalog real;
    const int64_t dropped = AddEventsCategory(real, L"Holidays");
    ASSERT_NE(dropped, 0);
    const fs::path trip = g_root / "mirrored" / "Trip";
    fs::create_directories(trip);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        std::ofstream(trip / name) << "bytes";
        ASSERT_NE(real.manager->GetDirEntry((trip / name).wstring())->GetAsset()->GetAssetID(2), 0) << name;
    }
    std::ofstream(g_root / "mirrored" / "beside.jpg") << "bytes";  // not dropped: stays out

    CCategoryModelAssignCatalog catalog(real.manager.get());
    CategoryAssignJob job;
    job.quit = CThreadStore::QuitPtr(new CThreadStore::CQuitThread);
    job.categoryID = dropped;
    job.folderChoice = 1;
    job.categoryInTree = true;
    job.catalog = &catalog;
    job.items.Add(real.manager->GetDirEntry(trip.wstring()));
    AssignCategoryWorker(job);

    // Each join as "category (its parent) asset", the names read from their own tables.
    const std::string command =
        "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nd=sys.argv[1]+'/'\n"
        "cats={int(r['CAT_ID']): (r['NAME'].strip(), int(r['PRNT_ID'])) for r in DBF(d+'Category.dbf', encoding='utf-8', ignore_missing_memofile=True)}\n"
        "names={int(r['ASSET_ID']): r['NAME'].strip() for r in DBF(d+'Asset.dbf', encoding='utf-8', ignore_missing_memofile=True)}\n"
        "rows=[]\n"
        "for r in DBF(d+'JoinCategoryAsset.dbf', encoding='utf-8', ignore_missing_memofile=True):\n"
        "  c=cats[int(r['CAT_ID'])]\n"
        "  rows.append('%s (%s) %s' % (c[0], cats[c[1]][0] if c[1] in cats else c[1], names[int(r['ASSET_ID'])]))\n"
        "print(chr(10).join(sorted(rows)))\" '" +
        real.Folder().string() + "' 2>&1";
    EXPECT_EQ(CommandOutput(command), "Trip (Holidays) a.jpg\nTrip (Holidays) b.jpg\nTrip (Holidays) c.jpg\n");
}

}  // namespace
}  // namespace FileListDragDropTest_cpp
