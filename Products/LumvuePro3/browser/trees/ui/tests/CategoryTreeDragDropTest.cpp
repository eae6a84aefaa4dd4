// The category pane as drop target, clipboard and command target over a small real catalog made
// through the request layer, and read back through it: drops asked through the drop handler,
// moves, copies and merges, the X clipboard with xclip as the other program, the commands'
// states, the context menu and the category menus.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "Browser/BrowserUpdates.h"
#include "Browser/DropData.h"
#include "Browser/DropFormats.h"
#include "Browser/IBrowser.h"
#include "BrowserTrees/CategoryDrop.h"
#include "BrowserTreesUI/CategoryDialogs.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "DataUI/DropTarget.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceBundle.h"
#include "FoundationUI/WindowHelpers.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "RealCatalog.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "Win/UriList.h"
#include "WindowTesting.h"

namespace CategoryTreeDragDropTest_cpp {
namespace {

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;
using Node = CCategoryTree::CCategoryTreeNode;
using testing_frame::PumpUntil;
using testing_frame::RunBeside;

// What a drag carries, as our own data objects or another program hand it over.
class Carried : public IDropDataSource {
public:
    // The presence of a key is what HasFormat answers, so a test makes a payload without a format
    // by erasing its entry, as the drag without an identity does.
    std::map<std::string, std::vector<uint8_t>> blocks;
    bool HasFormat(const std::string& format) override { return blocks.count(format) > 0; }
    // Hands out a copy of the block. A missing format gives nullopt, which a reader can tell from
    // a block that is there but empty.
    std::optional<std::vector<uint8_t>> GetData(const std::string& format) override {
        const auto it = blocks.find(format);
        if (it == blocks.end()) return std::nullopt;
        return it->second;
    }
};

// The message boxes asked, answered from a script (the last answer repeats).
struct Messages {
    // The handler captures this object, so it must stay where it was built while it is installed.
    // Without a script each box gets IDOK. With answers {IDYES, IDOK} the first box gets IDYES,
    // which is then dropped from the list, and each later box gets IDOK because the last answer is
    // not erased.
    Messages() {
        saved = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            texts.push_back(text);
            const int answer = answers.empty() ? IDOK : answers.front();
            if (answers.size() > 1) answers.erase(answers.begin());
            return answer;
        });
    }
    // Puts back the handler found at construction, so these objects have to end in the reverse
    // order of their making. Scopes inside a test take care of that.
    ~Messages() { SetMessageBoxHandler(saved); }
    std::vector<std::wstring> texts;
    std::vector<int> answers;
    MessageBoxHandler saved;
};

// Stands in for the browser around the pane: it hands out the fixture's manager and options and
// counts the calls that the tests check. GetItems gives the same selection whatever it is asked
// for.
class Frame : public IBrowser {
public:
    CDataManager* manager = nullptr;
    COptions* options = nullptr;
    CDirRefTable selection;
    int marksChanged = 0, refreshed = 0, timerStarts = 0;
    // Set by a test to make the control believe that the frame is in the middle of its own batch
    // of updates.
    bool batch = false;
    CDataManager* GetDataManager() override { return manager; }
    void SetTimer() override { ++timerStarts; }
    bool IsBatchUpdating() override { return batch; }
    COptions* GetOptions() override { return options; }
    void GetItems(int, CDirRefTable& items, bool) override { items = selection; }
    void NotifyKind44() override { ++marksChanged; }
    void RefreshCategories(int) override { ++refreshed; }
};

// A file item whose catalog asset is known.
struct AssetItem : CDirEntry {
    // The path is made up from the name and needs no file on disk, since GetAssetID answers the
    // given id without looking anything up.
    AssetItem(const std::wstring& name, int64_t asset) : CDirEntry(L"/c/" + name, FindData{name, 0u}), asset(asset) {}
    int64_t GetAssetID(bool) override { return asset; }
    int64_t asset;
};

// Each test gets a fresh catalog, tree and control. The node pointers belong to the tree, so a
// test that lets categories be deleted or merged takes their ids beforehand and looks them up
// again afterwards.
class CategoryDrops : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs. That is why TearDown
    // checks the control and the window for null.
    void SetUp() override {
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle, error));
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle, error));
        real = std::make_unique<RealCatalog>();
        tree = std::shared_ptr<CCategoryTree>(CCategoryTree::Build(real->manager.get()));
        ASSERT_TRUE(tree);
        // The tree's texts and menus from here on are the bundle's.
        saved = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle);
        // People and Places are not added here: they have to come with a new catalog, as does the
        // Events category that the copy test looks up.
        people = tree->FindByName(tree->GetRoot(), L"People", false);
        places = tree->FindByName(tree->GetRoot(), L"Places", false);
        ASSERT_TRUE(people && places);
        anna = tree->AddCategory(people, L"Anna", 0);
        bob = tree->AddCategory(people, L"Bob", 0);
        // Places gets a lower-case people with a bob below it, the counterparts of People and Bob.
        // Dropping People on Places therefore meets a namesake at two levels, differing in case,
        // which is what the merge tests need.
        placesPeople = tree->AddCategory(places, L"people", 0);
        placesBob = tree->AddCategory(placesPeople, L"bob", 0);
        ASSERT_TRUE(anna && bob && placesPeople && placesBob);
        frame.manager = real->manager.get();
        frame.options = &options;
        window = new wxFrame(nullptr, wxID_ANY, "drops", wxPoint(0, 0), wxSize(320, 640));
        strip = new wxWindow(window, wxID_ANY, wxPoint(0, 0), wxSize(1, 1));
        control = new CCategoryTreeCtrl(window, &frame, tree, &options, strip);
        control->SetSize(window->GetClientSize());
        window->Show();
        // The rows for the categories added above come from this call. A category added to the
        // tree later needs its row inserted separately, as the delete test does.
        control->BuildTree();
        Settle(5);
    }
    void TearDown() override {
        // The tree before the window standing for its strip, as the pane does.
        if (control) control->Destroy();
        if (window) window->Destroy();
        Settle(5);
        {
            // What a cut or copy left on the clipboard must not reach the next test, where
            // CanPaste would find it.
            wxClipboardLocker locker;
            if (!!locker) wxTheClipboard->Clear();
        }
        // The tree was built on the manager inside real, so it goes first and the catalog last.
        tree.reset();
        // The default module points at the bundle member, which dies with the fixture, so the
        // earlier module has to be back before then.
        SetDefaultResourceModule(saved);
        real.reset();
    }
    // Opens each closed ancestor so that the row has a place on screen and Middle can aim at it.
    // The row itself is left as it is: Row(people) opens the head above People, while Row(anna)
    // opens People too.
    TreeItem Row(const Node* node) {
        const TreeItem row = control->FindCategoryItem(node);
        for (TreeItem up = control->GetParentItem(row); up; up = control->GetParentItem(up))
            if (!control->IsItemExpanded(up)) control->Expand(up);
        Settle(3);
        return row;
    }
    // Walks the children of the ratings head. The static_cast relies on each of them being a
    // rating item. Value 0 finds the unrated row, and a value without a row gives an empty item.
    TreeItem RatingRow(int value) {
        const TreeItem head = control->GetHeadItem(CBaseCategoryTreeCtrl::kRatingsText);
        for (TreeItem row = control->GetChildItem(head); row; row = control->GetNextSiblingItem(row))
            if (static_cast<const CCategoryTreeRatingItem*>(control->SpecialOf(row))->GetRating() == value) return row;
        return {};
    }
    // The point is worked out from the current layout, so it holds only until a branch above the
    // row opens or closes. A rectangle at x 20 with width 51 gives 20 + 25 = 45.
    wxPoint Middle(const TreeItem& row) {
        const wxRect rect = control->GetItemRect(row, true);
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }
    // A drag of `node` from this catalog (or the given identity).
    Carried CategoryDrag(const Node* node, std::optional<CatalogIdentity> identity = {}) {
        // The three blocks are the category id, the catalog it belongs to and the wish to move.
        // The wish is the same in each drag, so a copy effect in a test comes from the Ctrl key
        // and not from the payload.
        Carried data;
        data.blocks[dropformat::kCategoryDrop] = WriteCategoryDrop(node->GetCategory()->GetID());
        if (!identity) identity = IdentityOfCatalogFolder(real->Folder().wstring());
        data.blocks[dropformat::kCatalogIdentity] = WriteCatalogIdentity(*identity);
        data.blocks[dropformat::kPreferredDropEffect] = WriteDropValue32(kDropEffectMove);
        return data;
    }
    // Asks for the effect without dropping. The leave call ends the drag, so no highlight or
    // pending expansion is carried into the next question.
    uint32_t EffectOver(Carried& data, const TreeItem& row, uint32_t keys = kKeyLeftButton) {
        CMyDropTargetHandler& handler = control->GetDropHandler();
        const uint32_t effect = handler.OnDragEnter(control, &data, keys, Middle(row));
        handler.OnDragLeave(control);
        return effect;
    }
    // Passes the effect answered on entering to the drop, as a drag source would. The keys count
    // only on entering, and there is no leave call because the drop itself ends the drag.
    bool Drop(Carried& data, const TreeItem& row, uint32_t keys = kKeyLeftButton) {
        CMyDropTargetHandler& handler = control->GetDropHandler();
        const uint32_t effect = handler.OnDragEnter(control, &data, keys, Middle(row));
        return handler.OnDrop(control, &data, effect, Middle(row));
    }
    // The catalog answers 513 when a call succeeds. A top category has parent 0, so a category
    // that is not found gives -1 to keep the two apart.
    int64_t ParentInCatalog(int64_t id) {
        CDBCategoryRec record;
        if (real->catalog->GetCategoryInfo(id, record) != 513) return -1;
        return record.ParentID;
    }
    bool InCatalog(int64_t id) {
        CDBCategoryRec record;
        return real->catalog->GetCategoryInfo(id, record) == 513;
    }
    // EXPECT is used because ASSERT cannot return from a function that has a result. After a
    // failure the test goes on with whatever the list holds.
    std::vector<int64_t> CategoriesOf(int64_t asset) {
        std::vector<int64_t> ids;
        EXPECT_EQ(real->catalog->GetAssetCategories(asset, ids), 513);
        return ids;
    }
    static bool Holds(const std::vector<int64_t>& ids, int64_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // Assigns through the tree, using items that know their asset ids. The reference-counted
    // pointer takes over each new item. A failed ASSERT leaves this helper but not the test that
    // called it.
    void Assign(Node* node, std::vector<int64_t> assets) {
        CDirRefTable items;
        for (int64_t asset : assets) items.Add(DirEntryRefCountPtr(new AssetItem(std::to_wstring(asset), asset)));
        ASSERT_EQ(tree->AssignFiles(node, items), 1);
    }

    ResourceModule bundle;
    const ResourceModule* saved = nullptr;
    std::unique_ptr<RealCatalog> real;
    std::shared_ptr<CCategoryTree> tree;
    // The options have a key of their own. Tests whose outcome depends on an option set it
    // themselves before running the command.
    COptions options{L"Software\\LumvueTest\\CategoryDrops"};
    Frame frame;
    wxFrame* window = nullptr;
    wxWindow* strip = nullptr;
    CCategoryTreeCtrl* control = nullptr;
    Node *people = nullptr, *places = nullptr, *anna = nullptr, *bob = nullptr, *placesPeople = nullptr,
         *placesBob = nullptr;
};

TEST_F(CategoryDrops, TheEffectOfACategoryDragFollowsWhereItWouldGo) {
    CatalogIdentity other = *IdentityOfCatalogFolder(real->Folder().wstring());
    // Everything but the inode stays equal, so the refusal below shows that this one difference is
    // enough to make it another catalog.
    other.inode += 1;
    const TreeItem head = control->GetHeadItem(CBaseCategoryTreeCtrl::kCategoriesText);
    // The targets are kept as rows and not as points: filling the table opens branches and shifts
    // the rows below them, so EffectOver works out each point when its turn comes.
    const struct {
        const char* what;
        const Node* dragged;
        TreeItem onto;
        uint32_t keys;
        std::optional<CatalogIdentity> identity;
        uint32_t effect;
    } cases[] = {
        {"onto its own parent", anna, Row(people), kKeyLeftButton, {}, kDropEffectNone},
        {"a top category onto the head", people, head, kKeyLeftButton, {}, kDropEffectNone},
        {"onto itself", people, Row(people), kKeyLeftButton, {}, kDropEffectNone},
        {"onto a descendant", people, Row(anna), kKeyLeftButton, {}, kDropEffectNone},
        {"onto a rating", anna, RatingRow(3), kKeyLeftButton, {}, kDropEffectNone},
        {"from another catalog", anna, Row(places), kKeyLeftButton, other, kDropEffectNone},
        {"onto another category", anna, Row(places), kKeyLeftButton, {}, kDropEffectMove},
        {"with Ctrl", anna, Row(places), kKeyLeftButton | kKeyControl, {}, kDropEffectCopy},
        {"a sub-category onto the head", anna, head, kKeyLeftButton, {}, kDropEffectMove},
    };
    for (const auto& c : cases) {
        Carried data = CategoryDrag(c.dragged, c.identity);
        EXPECT_EQ(EffectOver(data, c.onto, c.keys), c.effect) << c.what;
        EXPECT_FALSE(control->GetDropHilightItem()) << c.what << ": the highlight goes with the drag";
    }
    // A payload without any identity names nothing here either.
    Carried bare = CategoryDrag(anna);
    // The category id is still in the payload, but an id means something only within its catalog,
    // so without the identity the drag is refused.
    bare.blocks.erase(dropformat::kCatalogIdentity);
    EXPECT_EQ(EffectOver(bare, Row(places)), kDropEffectNone);
}

TEST_F(CategoryDrops, APasteOntoTheOwnParentSaysSoAndMovesNothing) {
    Messages messages;
    Carried data = CategoryDrag(anna);
    // ExecuteDrop is called directly because the drag handler already answers none for this target
    // and would not get this far. A paste has no hover step in which to refuse, so the user gets a
    // message instead.
    EXPECT_FALSE(control->ExecuteDrop(data, Row(people), kDropEffectMove));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], LoadResourceString(nullptr, CCategoryTreeCtrl::kAlreadyThereText));
    EXPECT_EQ(ParentInCatalog(anna->GetCategory()->GetID()), people->GetCategory()->GetID());
    EXPECT_FALSE(control->GetDropHilightItem());
}

TEST_F(CategoryDrops, AMoveAndACtrlCopyReachTheCatalog) {
    const int64_t f1 = real->Asset(L"f1.jpg");
    Assign(anna, {f1});
    // Ctrl: the subtree copied with new ids and the files; the original stays.
    Messages none;
    // Events has no child called People, so the copy raises no merge question. The message list,
    // checked at the end, stays empty.
    Node* events = tree->FindByName(tree->GetRoot(), L"Events", false);
    Carried copy = CategoryDrag(people);
    ASSERT_TRUE(Drop(copy, Row(events), kKeyLeftButton | kKeyControl));
    const Node* copied = tree->FindChildByName(events, L"People");
    ASSERT_TRUE(copied) << "the copy below Events";
    // The copy is found by name, so the ids have to be compared to show that it is a second
    // category and not the original moved.
    EXPECT_NE(copied->GetCategory()->GetID(), people->GetCategory()->GetID());
    const Node* copiedAnna = tree->FindChildByName(copied, L"Anna");
    ASSERT_TRUE(copiedAnna);
    EXPECT_EQ(ParentInCatalog(copiedAnna->GetCategory()->GetID()), copied->GetCategory()->GetID());
    EXPECT_TRUE(Holds(CategoriesOf(f1), copiedAnna->GetCategory()->GetID())) << "assignments copied";
    EXPECT_TRUE(Holds(CategoriesOf(f1), anna->GetCategory()->GetID()));
    EXPECT_EQ(ParentInCatalog(people->GetCategory()->GetID()), 0) << "the original stays a top category";
    EXPECT_TRUE(control->FindCategoryItem(copiedAnna)) << "the copy has its rows";
    // A plain drag moves.
    Carried move = CategoryDrag(bob);
    // Anna has no child called Bob, so this is a plain move. The catalog and the rows are checked
    // separately, since each has to follow on its own.
    EXPECT_TRUE(Drop(move, Row(anna)));
    EXPECT_EQ(ParentInCatalog(bob->GetCategory()->GetID()), anna->GetCategory()->GetID());
    EXPECT_EQ(control->GetParentItem(control->FindCategoryItem(bob)), control->FindCategoryItem(anna));
    // A lower bound: the two drops must have told the frame at least twice that marks may have
    // changed, and further calls do no harm.
    EXPECT_GE(frame.marksChanged, 2);
    EXPECT_TRUE(none.texts.empty());
}

TEST_F(CategoryDrops, ASameNamedSiblingMergesFilesAndSubCategoriesOnYes) {
    const int64_t f1 = real->Asset(L"f1.jpg"), f2 = real->Asset(L"f2.jpg"), f3 = real->Asset(L"f3.jpg");
    // Each file follows one path of the merge. f1 sits on People and Bob and must end on the kept
    // people and the kept bob, f2 must travel with Anna, and f3 is on the kept bob already and
    // must stay there.
    Assign(people, {f1});
    Assign(anna, {f2});
    Assign(placesBob, {f3});
    Assign(bob, {f1});
    // The ids are read before the merge because it removes nodes from the tree, after which
    // pointers such as people and bob may not be used.
    const int64_t peopleID = people->GetCategory()->GetID(), annaID = anna->GetCategory()->GetID(),
                  bobID = bob->GetCategory()->GetID(), keptID = placesPeople->GetCategory()->GetID(),
                  keptBobID = placesBob->GetCategory()->GetID();
    {
        Messages messages;
        messages.answers = {IDNO};
        Carried data = CategoryDrag(people);
        // With No the drop reports failure and the catalog stays as it was, so the same drag can
        // be repeated below with Yes.
        EXPECT_FALSE(Drop(data, Row(places)));
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_NE(messages.texts[0].find(L"\"People\""), std::wstring::npos) << "the name in the question";
        EXPECT_TRUE(InCatalog(peopleID)) << "No changes nothing";
    }
    Messages messages;
    messages.answers = {IDYES};
    Carried data = CategoryDrag(people);
    EXPECT_TRUE(Drop(data, Row(places)));
    // One question covers the whole merge: Bob meeting bob one level down is not asked about
    // again.
    EXPECT_EQ(messages.texts.size(), 1u);
    EXPECT_FALSE(InCatalog(peopleID)) << "the dropped category is gone";
    EXPECT_FALSE(InCatalog(bobID)) << "its Bob merged into the kept bob";
    EXPECT_EQ(ParentInCatalog(annaID), keptID) << "Anna moved below the kept people";
    EXPECT_TRUE(Holds(CategoriesOf(f1), keptID));
    EXPECT_TRUE(Holds(CategoriesOf(f1), keptBobID));
    EXPECT_TRUE(Holds(CategoriesOf(f2), annaID));
    EXPECT_TRUE(Holds(CategoriesOf(f3), keptBobID));
    EXPECT_FALSE(tree->FindByID(tree->GetRoot(), peopleID, true));
    // Anna is looked up by id rather than through the old pointer, since the merge may have given
    // her another node.
    EXPECT_TRUE(control->FindCategoryItem(tree->FindByID(tree->GetRoot(), annaID, true)));
}

TEST_F(CategoryDrops, AMergeThatFailsHalfwayKeepsTheDroppedCategoryWithWhatItHolds) {
    const int64_t f1 = real->Asset(L"f1.jpg"), f2 = real->Asset(L"f2.jpg");
    Assign(people, {f1});
    Assign(anna, {f2});
    const int64_t peopleID = people->GetCategory()->GetID(), annaID = anna->GetCategory()->GetID(),
                  keptID = placesPeople->GetCategory()->GetID();
    // After the files went across, another program takes Anna from the catalog: its move fails.
    int steps = 0;
    // The control calls this hook before the steps of a merge. The post-increment makes the first
    // call delete Anna and later calls do nothing. The deletion goes straight to the catalog, so
    // the tree still holds Anna and tries to move her.
    control->beforeMergeStep = [&] {
        if (steps++ == 0) {
            EXPECT_EQ(real->catalog->DeleteCategory(annaID, 1), 513);
        }
    };
    Messages messages;
    // The first answer agrees to the merge, the second closes the failure message. With IDYES
    // alone the failure box would get IDYES as well.
    messages.answers = {IDYES, IDOK};
    Carried data = CategoryDrag(people);
    EXPECT_FALSE(Drop(data, Row(places)));
    ASSERT_EQ(messages.texts.size(), 2u) << "the question, then the failure";
    EXPECT_NE(messages.texts[1].find(L"\"People\""), std::wstring::npos);
    // The dropped category goes only after everything in it has gone across. A failure in between
    // leaves f1 assigned to both categories, so no assignment is lost.
    EXPECT_TRUE(InCatalog(peopleID)) << "the dropped category is kept";
    EXPECT_TRUE(Holds(CategoriesOf(f1), peopleID)) << "with its files";
    EXPECT_TRUE(Holds(CategoriesOf(f1), keptID)) << "which the other has too";
    EXPECT_TRUE(control->FindCategoryItem(tree->FindByID(tree->GetRoot(), peopleID, true))) << "and its row";
}

TEST_F(CategoryDrops, FilesTakeTheRowsCategoryOrRatingAndAVirtualItemRefusesThemAll) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path folder = real->Folder().parent_path() / ("drops-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "a.jpg") << "x";
    std::ofstream(folder / "b.jpg") << "y";
    const auto files = [&](std::vector<std::wstring> paths) {
        Carried data;
        data.blocks[dropformat::kDragDrop] = WriteDropFiles(paths);
        return data;
    };
    Carried plain = files({(folder / "a.jpg").wstring(), (folder / "b.jpg").wstring()});
    // The offline media entry has a path like a file's but is a virtual item of the folder
    // factory, which makes it suitable for a payload that must be refused.
    const std::wstring discs =
        real->manager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kOfflineMediaEntry)->GetPath();
    // One ordinary file and one virtual item: the refusal must cover the whole payload, not just
    // the item that cannot be taken.
    Carried withVirtual = files({(folder / "a.jpg").wstring(), discs});
    // Files get the link effect because they are assigned to the category or rating and stay where
    // they are on disk.
    EXPECT_EQ(EffectOver(plain, Row(anna)), kDropEffectLink);
    EXPECT_EQ(EffectOver(plain, RatingRow(0)), kDropEffectLink) << "the unrated row";
    EXPECT_EQ(EffectOver(plain, control->GetHeadItem(CBaseCategoryTreeCtrl::kCategoriesText)), kDropEffectLink);
    EXPECT_EQ(EffectOver(withVirtual, Row(anna)), kDropEffectNone);
    // The two heads differ: the categories head takes files, while the ratings head stands for no
    // rating and refuses them.
    EXPECT_EQ(EffectOver(plain, control->GetHeadItem(CBaseCategoryTreeCtrl::kRatingsText)), kDropEffectNone);
    // The check must hold in ExecuteDrop as well, which a caller can reach without asking for the
    // effect first. The link effect passed in does not override it.
    EXPECT_FALSE(control->ExecuteDrop(withVirtual, Row(anna), kDropEffectLink));
    fs::remove_all(folder);
}

TEST_F(CategoryDrops, HoveringASecondOverAClosedCategoryOpensIt) {
    control->Expand(Row(people), CTreeCtrl::ExpandCode::Collapse);
    Settle(3);
    ASSERT_FALSE(control->IsItemExpanded(control->FindCategoryItem(people)));
    // The dragged category must be one that People would accept. Anna or Bob would not do, because
    // People is already their parent and the effect would be none.
    Carried data = CategoryDrag(placesBob);
    CMyDropTargetHandler& handler = control->GetDropHandler();
    const wxPoint at = Middle(control->FindCategoryItem(people));
    // The handler is called directly and the drag is left open. EffectOver would end it with a
    // leave call, and this test needs the hover to last.
    EXPECT_EQ(handler.OnDragEnter(control, &data, kKeyLeftButton, at), kDropEffectMove);
    EXPECT_TRUE(control->IsDragExpandPending());
    Settle(3);
    EXPECT_FALSE(control->IsItemExpanded(control->FindCategoryItem(people))) << "not before the second";
    // Waits until the row opens or 1600 ms have passed, which leaves 600 ms beyond the second for
    // a slow machine. The wait's outcome is not looked at here, so the next line checks the row
    // again.
    PumpUntil([&] { return control->IsItemExpanded(control->FindCategoryItem(people)); }, 1600ms);
    EXPECT_TRUE(control->IsItemExpanded(control->FindCategoryItem(people)));
    // The drop-highlighted row as the tree draws it, in a light and a dark scheme.
    ASSERT_EQ(control->GetDropHilightItem(), control->FindCategoryItem(people));
    // One fixed grey for each system colour keeps the picture independent of the desktop's theme,
    // so it can be compared with a stored image.
    SetUiSystemColorProvider([](int) -> COLORREF { return 0x808080; });
    for (int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        control->ApplySchemeColors();
        // Refresh marks the window for drawing, Update draws it, and settling gives the screen
        // time to show it. The picture is taken from the screen, so without these steps it could
        // still show the previous scheme.
        window->Refresh();
        window->Update();
        Settle(10);
        const wxImage shot = CaptureFromScreen(control);
        // With the variable set, the picture is saved before it is compared, so it is there to
        // look at even when the comparison fails.
        if (const char* dir = std::getenv("LUMVUE_SHOTS"))
            shot.SaveFile(std::string(dir) + "/category-drop-" + std::to_string(scheme) + ".png", wxBITMAP_TYPE_PNG);
        EXPECT_TRUE(MatchesReference(shot, "category-drop-highlight-scheme" + std::to_string(scheme)));
    }
    // The colour provider and the scheme apply to the whole program and not to this control, so
    // they are put back for the tests that follow.
    SetUiSystemColorProvider(nullptr);
    ApplyUiColorScheme(0);
    handler.OnDragLeave(control);
}

// ---- the X clipboard ----

TEST_F(CategoryDrops, ACutPastedEmptiesTheClipboardACopyStaysForTwoPastes) {
    Messages messages;
    // The cut and copy calls here work on the caret row, unlike the menu commands in later tests,
    // which work on the highlighted row.
    control->SelectCaret(Row(anna));
    ASSERT_TRUE(control->CutToClipboard());
    EXPECT_TRUE(control->GetItemState(control->FindCategoryItem(anna), kTreeStateCut)) << "marked once there";
    // Another program reads the id, low word first, with the catalog beside it.
    const uint64_t id = uint64_t(anna->GetCategory()->GetID());
    char expected[64];
    // Builds the line od prints for the eight bytes of the id, lowest byte first and a space
    // before each. An id of 0x0102 gives " 02 01 00 00 00 00 00 00" and a newline. The shift binds
    // tighter than the mask, so id >> 8 & 0xff is the second byte.
    std::snprintf(expected, sizeof expected, " %02x %02x %02x %02x %02x %02x %02x %02x\n", unsigned(id & 0xff),
                  unsigned(id >> 8 & 0xff), unsigned(id >> 16 & 0xff), unsigned(id >> 24 & 0xff),
                  unsigned(id >> 32 & 0xff), unsigned(id >> 40 & 0xff), unsigned(id >> 48 & 0xff),
                  unsigned(id >> 56 & 0xff));
    // This program owns the X selection and has to answer xclip's request itself, so the command
    // runs beside the event loop. Simply waiting for it would block the answer until the timeout.
    EXPECT_EQ(RunBeside("timeout 10 xclip -o -selection clipboard -t LumvueCategoryDrop | od -An -tx1"), expected);
    const std::string targets = RunBeside("timeout 10 xclip -o -selection clipboard -t TARGETS");
    EXPECT_NE(targets.find("Lumvue CatalogIdentity"), std::string::npos) << targets;
    EXPECT_NE(targets.find("Preferred DropEffect"), std::string::npos) << targets;
    control->SelectCaret(Row(places));
    EXPECT_TRUE(control->CanPaste());
    // Pastes below the caret row, here Places. Its child people has another name than Anna, so no
    // merge question comes up.
    EXPECT_TRUE(control->Paste());
    EXPECT_EQ(ParentInCatalog(anna->GetCategory()->GetID()), places->GetCategory()->GetID());
    EXPECT_FALSE(control->GetItemState(control->FindCategoryItem(anna), kTreeStateCut));
    EXPECT_FALSE(control->CanPaste()) << "a cut is pasted once";
    // With the clipboard emptied there may be nobody to answer, hence the shorter timeout and the
    // discarded error text. od prints nothing for empty input, so the result is an empty string.
    EXPECT_EQ(RunBeside("timeout 3 xclip -o -selection clipboard -t LumvueCategoryDrop 2>/dev/null | od -An -tx1"), "");

    // A copy stays: two pastes give two copies.
    control->SelectCaret(Row(bob));
    ASSERT_EQ(control->StartDragOrCopy(false), 1);
    // Neither target has a direct child called Bob: the one below Places sits a level deeper, in
    // people. Both pastes therefore make a new category without a question. Anna is below Places
    // by now, which makes no difference.
    for (Node* under : {places, anna}) {
        control->SelectCaret(Row(under));
        EXPECT_TRUE(control->Paste());
        const Node* copy = tree->FindChildByName(under, L"Bob");
        ASSERT_TRUE(copy);
        EXPECT_NE(copy, bob);
    }
    EXPECT_EQ(ParentInCatalog(bob->GetCategory()->GetID()), people->GetCategory()->GetID());
    EXPECT_NE(RunBeside("timeout 10 xclip -o -selection clipboard -t LumvueCategoryDrop | od -An -tx1"), "");
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(CategoryDrops, ACategoryThatCannotBeEditedIsNotCut) {
    CDBCategoryRec record;
    ASSERT_EQ(real->catalog->GetCategoryInfo(anna->GetCategory()->GetID(), record), 513);
    // With this attribute the control treats Anna as not editable. A cut would take her from her
    // place and is refused, while a copy leaves her there and stays available.
    anna->GetCategory()->SetAttributes(1);
    control->SelectCaret(Row(anna));
    EXPECT_FALSE(control->CutToClipboard());
    EXPECT_FALSE(control->CommandState(CCategoryTreeCtrl::kCutCommand).value());
    EXPECT_TRUE(control->CommandState(CCategoryTreeCtrl::kCopyCommand).value());
}

// ---- commands ----

TEST_F(CategoryDrops, DeletingAsksAsTheOptionsSay) {
    const int64_t f1 = real->Asset(L"f1.jpg");
    // Bob carries a file, Anna none; neither has children.
    Assign(bob, {f1});
    struct Case {
        const char* what;
        int withChildren, withFiles;
        bool carried;
        bool asked;
    };
    // The victim has no sub-categories in any of these cases, so just the option for files can
    // raise a question, and only when a file is assigned. The last case turns on the other option
    // alone and expects silence although the victim carries f1.
    for (const Case& c : {Case{"files carry it, asked", 0, 1, true, true}, Case{"no file carries it", 0, 1, false, false},
                          Case{"asking off", 0, 0, true, false}, Case{"sub-category option only", 1, 0, true, false}}) {
        // The counter is raised at the end of each round and does not go down, so each victim gets
        // a name of its own below Places.
        Node* victim = tree->AddCategory(places, std::wstring(L"v") + std::to_wstring(frame.refreshed), 0);
        ASSERT_TRUE(victim);
        // The category was added to the tree behind the control's back, so its row has to be
        // inserted before it can be highlighted.
        control->InsertCategoryItem(victim, places);
        if (c.carried) Assign(victim, {f1});
        {
            auto group = options.GetCategoryTreeOptions();
            group.Lock()->m_confirmDelWithSubDirs = c.withChildren;
            group.Lock()->m_confirmDelWithAssigned = c.withFiles;
        }
        const int64_t id = victim->GetCategory()->GetID();
        Messages messages;
        messages.answers = {IDYES};
        // The command acts on the highlighted row, the way the context menu marks the row it was
        // opened on. Running the command clears the highlight again.
        control->SelectDropTarget(Row(victim));
        control->RunCommand(CCategoryTreeCtrl::kDeleteAndClearCommand);
        EXPECT_EQ(messages.texts.size(), c.asked ? 1u : 0u) << c.what;
        if (c.asked) {
            EXPECT_EQ(messages.texts[0], LoadResourceString(nullptr, CCategoryTreeCtrl::kDeleteAssignedText));
        }
        EXPECT_FALSE(InCatalog(id)) << c.what;
        EXPECT_FALSE(control->GetDropHilightItem()) << c.what;
        ++frame.refreshed;
    }
    // With sub-categories and both options on: 1300 alone, and No keeps it.
    Messages messages;
    // People has sub-categories, and Bob below it carries f1. Even with both options on the user
    // sees one box, the one about sub-categories.
    messages.answers = {IDNO};
    control->SelectDropTarget(Row(people));
    {
        auto group = options.GetCategoryTreeOptions();
        group.Lock()->m_confirmDelWithSubDirs = 1;
        group.Lock()->m_confirmDelWithAssigned = 1;
    }
    control->RunCommand(CCategoryTreeCtrl::kDeleteCommand);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], LoadResourceString(nullptr, CCategoryTreeCtrl::kDeleteWithChildrenText));
    EXPECT_TRUE(InCatalog(people->GetCategory()->GetID()));
}

TEST_F(CategoryDrops, ADeleteTheCatalogRefusesSaysSoAndKeepsTheRow) {
    {
        // With both questions off, the one message expected below can only be the failure.
        auto group = options.GetCategoryTreeOptions();
        group.Lock()->m_confirmDelWithSubDirs = 0;
        group.Lock()->m_confirmDelWithAssigned = 0;
    }
    // Another program took the category from the catalog first.
    ASSERT_EQ(real->catalog->DeleteCategory(anna->GetCategory()->GetID(), 1), 513);
    Messages messages;
    control->SelectDropTarget(Row(anna));
    control->RunCommand(CCategoryTreeCtrl::kDeleteCommand);
    // An ASSERT because the lines below still use the anna pointer, which would be dangling had
    // the tree removed her.
    ASSERT_TRUE(tree->FindChildByName(people, L"Anna")) << "the tree follows only what the catalog took";
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], LoadResourceString(nullptr, CCategoryTreeCtrl::kDeleteUnreadableText));
    EXPECT_TRUE(control->FindCategoryItem(anna)) << "the row stays with its category";
    EXPECT_FALSE(control->GetDropHilightItem());
}

TEST_F(CategoryDrops, ACommandOnNoRowOrTheWrongRowDoesNothingAndClearsTheHighlight) {
    Messages messages;
    const size_t categories = tree->GetCount();
    // The head of the special sets is a row without a category, so none of these commands has
    // anything to work on.
    const TreeItem special = control->GetHeadItem(CBaseCategoryTreeCtrl::kSpecialSetsText);
    for (int command : {CCategoryTreeCtrl::kDeleteCommand, CCategoryTreeCtrl::kEditCommand,
                        CCategoryTreeCtrl::kCutCommand, CCategoryTreeCtrl::kCopyCommand,
                        CCategoryTreeCtrl::kPasteCommand, CCategoryTreeCtrl::kShowCategoryCommand,
                        CCategoryTreeCtrl::kAssignCommand, CCategoryTreeCtrl::kCreateCommand}) {
        // Highlighted anew for each command, since the one before has cleared it and each is
        // checked for clearing it itself.
        control->SelectDropTarget(special);
        control->RunCommand(command);
        EXPECT_FALSE(control->GetDropHilightItem()) << command;
    }
    EXPECT_EQ(tree->GetCount(), categories);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(CategoryDrops, CreatingWithARatingHighlightedMakesATopCategoryAndLeavesTheRatingsAsTheyAre) {
    const TreeItem ratings = control->GetHeadItem(CBaseCategoryTreeCtrl::kRatingsText);
    control->Expand(ratings, CTreeCtrl::ExpandCode::Collapse);
    Settle(3);
    // The menu offers creating only on categories and their head; Insert on a rating still makes one.
    control->SelectDropTarget(RatingRow(2));
    EXPECT_FALSE(control->CommandState(CCategoryTreeCtrl::kCreateCommand).value());
    const auto tops = [&] {
        size_t count = 0;
        for (const Node* n = CCategoryTree::GetFirstChild(tree->GetRoot()); n; n = CCategoryTree::GetNextSibling(n)) ++count;
        return count;
    };
    const size_t before = tops();
    // Queued beforehand because CreateCategory shows a modal dialog and does not return until that
    // is closed. The dialog's own event loop runs this call, which finds the dialog among the
    // top-level windows, fills in the name and closes it if Accept agrees.
    wxTheApp->CallAfter([] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CCategoryCreateDlg*>(window); dialog && dialog->IsModal()) {
                dialog->GetNameBox()->SetValue("Trips");
                if (dialog->Accept()) dialog->EndModal(wxID_OK);
            }
    });
    // A rating cannot be a parent, so the new category goes to the top level, with parent 0 in the
    // catalog.
    control->CreateCategory(RatingRow(2));
    const Node* made = tree->FindChildByName(tree->GetRoot(), L"Trips");
    ASSERT_TRUE(made) << "a top category";
    EXPECT_EQ(tops(), before + 1);
    EXPECT_EQ(ParentInCatalog(made->GetCategory()->GetID()), 0);
    // The row passed in lies under the closed ratings head, and creating a category must not open
    // that head on the way.
    EXPECT_FALSE(control->IsItemExpanded(ratings));
    EXPECT_TRUE(control->FindCategoryItem(made));
}

TEST_F(CategoryDrops, TheContextMenuFollowsTheRowAndTheCompanion) {
    std::vector<std::vector<int>> shown;
    // Takes the place of the popup: it notes the ids in menu order without separators and returns
    // 0, so no command is run and the test does not wait for a click.
    control->runMenu = [&](wxMenu& menu, const wxPoint&) {
        std::vector<int> ids;
        for (size_t i = 0; i < menu.GetMenuItemCount(); ++i)
            if (!menu.FindItemByPosition(i)->IsSeparator()) ids.push_back(menu.FindItemByPosition(i)->GetId());
        shown.push_back(ids);
        return 0;
    };
    control->ShowContextMenu(Middle(Row(anna)));
    control->ShowContextMenu(Middle(RatingRow(3)));
    ASSERT_EQ(shown.size(), 2u);
    // The ids are compared in order, so moving an entry within the menu shows up here as well. The
    // rating's list is the first two entries of the category's list.
    EXPECT_EQ(shown[0], (std::vector<int>{2084, 2547, 2083, 2032, 2086, 2103, 2104, 2105}));
    EXPECT_EQ(shown[1], (std::vector<int>{2084, 2547})) << "a rating keeps the first entries";
    EXPECT_FALSE(control->GetDropHilightItem());
    // Without a companion window: only new and delete.
    auto* bare = new CCategoryTreeCtrl(window, &frame, tree, &options, nullptr);
    bare->SetSize(window->GetClientSize());
    bare->BuildTree();
    // The copied hook still refers to the same local list, so the menu of this second control
    // becomes the third entry.
    bare->runMenu = control->runMenu;
    Settle(3);
    const TreeItem row = bare->FindCategoryItem(people);
    const wxRect rect = bare->GetItemRect(row, true);
    bare->ShowContextMenu(wxPoint(rect.x + 4, rect.y + rect.height / 2));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], (std::vector<int>{2083, 2086}));
    // The fixture knows nothing of this second control, so the test removes it while the tree and
    // the options it uses are still there.
    bare->Destroy();
}

TEST_F(CategoryDrops, CategoryMenusDoubleAmpersandsAndSortByName) {
    Node* rd = tree->AddCategory(places, L"R&D", 0);
    Node* alpha = tree->AddCategory(places, L"alpha", 0);
    ASSERT_TRUE(rd && alpha);
    wxMenu menu;
    std::map<int, const Node*> commands;
    int next = 100;
    // Puts the category itself first, then a separator, then its children. Each category gets the
    // next free id and an entry in the map from id to node; next comes back as the first id not
    // used.
    CCategoryTreeCtrl::BuildCategoryMenu(*tree, places, menu, commands, next);
    std::vector<wxString> labels;
    for (size_t i = 0; i < menu.GetMenuItemCount(); ++i)
        labels.push_back(menu.FindItemByPosition(i)->GetItemLabel());
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[0], "Places");
    EXPECT_TRUE(menu.FindItemByPosition(1)->IsSeparator());
    // The order ignores case: alpha, people, R&D. Comparing character codes would put the capital
    // R first.
    EXPECT_EQ(labels[2], "alpha");
    EXPECT_EQ(labels[3], "people");
    // A single ampersand in a menu label marks the next letter as its shortcut. The doubled one is
    // shown as a plain ampersand.
    EXPECT_EQ(labels[4], "R&&D");
    EXPECT_TRUE(menu.FindItemByPosition(3)->IsSubMenu()) << "people has bob below it";
    EXPECT_EQ(commands[100], places);
    // Five categories take the ids 100 to 104. A category with a submenu counts too, since it can
    // be chosen itself, and the separator takes no id.
    EXPECT_EQ(next, 105) << "Places, people and bob (in people's menu), R&D, alpha";
}

}  // namespace

// Another program changes the catalog's categories; the refresh notice brings them into the tree
// and its rows: a new category arrives under its parent, a renamed one takes its name, a deleted
// one leaves with its sub-category, and the rows left keep their place.
TEST_F(CategoryDrops, ARefreshNoticeReadsTheCategoriesOfTheCatalogAgain) {
    CCategoryModel model(real->manager.get());
    CDBCategoryRec made;
    made.Name = L"Carl";
    int64_t carl = 0;
    // Added directly in the catalog, so the tree knows nothing of Carl until the notice. The new
    // id comes back in the last argument.
    ASSERT_EQ(real->catalog->AddCategory(people->GetCategory()->GetRootCategoryID(), people->GetCategory()->GetID(), -1,
                                         made, carl),
              513);
    const int64_t annaID = anna->GetCategory()->GetID(), placesPeopleID = placesPeople->GetCategory()->GetID(),
                  placesBobID = placesBob->GetCategory()->GetID();
    // The whole record is read before the name is changed, so that writing it back leaves Anna's
    // other fields as they were.
    ASSERT_EQ(real->catalog->GetCategoryInfo(annaID, made), 513);
    made.Name = L"Annie";
    ASSERT_EQ(real->catalog->EditCategory(made, false), 513);
    // The model reports success as 1, where the catalog itself answers 513.
    ASSERT_EQ(model.DeleteCategory(placesPeopleID, 1), 1);

    CategoriesRefreshUT refresh(0);
    EXPECT_EQ(control->Update(nullptr, &refresh), 1);
    Settle(10);
    const Node* added = tree->FindByID(tree->GetRoot(), carl, true);
    ASSERT_NE(added, nullptr);
    // The parent is compared with the pointer taken in SetUp: a category that stays keeps its node
    // through the refresh, so pointers to it remain usable.
    EXPECT_EQ(CCategoryTree::GetParent(added), people);
    EXPECT_TRUE(Row(added).IsOk());
    EXPECT_EQ(CCategoryTree::GetNodeName(anna), L"Annie");
    EXPECT_EQ(control->GetItemText(Row(anna)), "Annie");
    EXPECT_EQ(tree->FindByID(tree->GetRoot(), placesPeopleID, true), nullptr);
    EXPECT_EQ(tree->FindByID(tree->GetRoot(), placesBobID, true), nullptr);
    EXPECT_TRUE(control->FindChildItemByText(Row(places), "people") == TreeItem()) << "its row is gone";
    // Under People, in name order: Annie, Bob, Carl.
    std::vector<wxString> names;
    // Siblings are read in the order shown. Carl was added last and Anna was renamed, so this also
    // checks that the rows are in name order after the refresh.
    for (TreeItem row = control->GetChildItem(Row(people)); row; row = control->GetNextSiblingItem(row))
        names.push_back(control->GetItemText(row));
    EXPECT_EQ(names, (std::vector<wxString>{"Annie", "Bob", "Carl"}));
    EXPECT_TRUE(InCatalog(annaID)) << "nothing was written";
}

// An asset notice naming changed categories (0x10) reads the catalog again and starts the frame's
// refresh timer, which rebuilds the category keys; not during the frame's own batch, nor for a
// notice that only asks for a redraw (0x20) or for the refresh notice, which the frame times itself.
TEST_F(CategoryDrops, AnAssetNoticeOfChangedCategoriesStartsTheFramesRefreshTimer) {
    CDBCategoryRec made;
    made.Name = L"Dora";
    int64_t dora = 0;
    ASSERT_EQ(real->catalog->AddCategory(people->GetCategory()->GetRootCategoryID(), people->GetCategory()->GetID(), -1,
                                         made, dora),
              513);
    struct Case {
        int32_t kind, value;
        bool batch;
        int starts;
        bool read;  // the new category is in the tree after the notice
    };
    // The order matters, because once Dora has been read into the tree she stays there. The two
    // notices that must not read the catalog therefore come before the two that may.
    const Case cases[] = {
        {kUpdateDatabaseAsset, 0x10, true, 0, false},
        {kUpdateDatabaseAsset, 0x20, false, 0, false},
        {kUpdateCategoriesRefresh, 0, false, 0, true},
        {kUpdateDatabaseAsset, 0x10, false, 1, true},
    };
    for (const Case& c : cases) {
        frame.batch = c.batch;
        // Reset for each case, so the count belongs to this notice alone.
        frame.timerStarts = 0;
        DatabaseAssetUpdatedUT asset;
        asset.kind = kUpdateDatabaseAsset;
        asset.value = c.value;
        CategoriesRefreshUT refresh(c.value);
        // Both notices are built each time and the kind picks the one to send. The cast gives the
        // two branches a common type.
        UpdateType* notice = c.kind == kUpdateDatabaseAsset ? static_cast<UpdateType*>(&asset) : &refresh;
        EXPECT_EQ(control->Update(nullptr, notice), 1);
        Settle(10);
        EXPECT_EQ(frame.timerStarts, c.starts) << c.kind << " " << c.value << " " << c.batch;
        EXPECT_EQ(tree->FindByID(tree->GetRoot(), dora, true) != nullptr, c.read) << c.kind << " " << c.value;
    }
}

}  // namespace
}  // namespace CategoryTreeDragDropTest_cpp
