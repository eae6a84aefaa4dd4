// The category trees on a small real catalog made through the request layer: the heads each
// style asks for and their order, the rating rows, the clickable text's command, what may be
// selected and what a selection hands on, and the heads' expansion kept in the options.
#include "BrowserTreesUI/BaseCategoryTreeCtrl.h"
#include "BrowserTrees/CategoryQuerySource.h"
#include "BrowserTreesUI/CategoryTreeBar.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "BrowserTreesUI/CategoryDialogs.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Browser/IBrowser.h"
#include "BrowserSearch/SavedSearchList.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "RealCatalog.h"
#include "TreeTestSupport.h"
#include "WindowTesting.h"

namespace CategoryTreeCtrlTest_cpp {
namespace {
namespace {

using Node = CCategoryTree::CCategoryTreeNode;

// Records what the trees hand to their frame instead of acting on it, so a test can read the calls
// afterwards. The options are null until a test sets them, and the pointer is not owned: whoever
// sets it keeps the object alive while a tree may still ask for it.
class Frame : public IBrowser {
public:
    COptions* options = nullptr;
    COptions* GetOptions() override { return options; }
    // The cast filters: a source of another kind leaves no trace in the record. The query is
    // copied by value, so a test can look at it long after the caller's source object has gone.
    void BrowseQuery(CQuerySource* source) override {
        if (auto* query = dynamic_cast<CategoryQuerySource*>(source)) queries.push_back(*query);
    }
    // Keeps three fields of a saved-search notice and drops other kinds of update, so the list
    // compares directly against an expected sequence.
    void PostUpdate(UpdateType* update) override {
        if (auto* saved = dynamic_cast<SavedSearchUT*>(update))
            savedSearchNotices.push_back({saved->action, saved->name, saved->fromTree});
    }
    std::vector<CategoryQuerySource> queries;
    struct Notice {
        int32_t action;
        std::wstring name;
        int32_t fromTree;
        // The defaulted comparison is what lets a whole vector of notices be compared in one
        // expectation.
        bool operator==(const Notice&) const = default;
    };
    std::vector<Notice> savedSearchNotices;
};

// Gives each test its own catalog, with Anna below People and Rome below Places, and a shown
// window to put controls in. The control is left to the test, because the style or the pane around
// it is what differs. A control made by Make belongs to the window, so a test may destroy it early
// or leave it to TearDown.
class CategoryTrees : public ::testing::Test {
protected:
    void SetUp() override {
        tree = CCategoryTree::Build(real.manager.get());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use `tree`
        // and its People and Places without checking them again.
        ASSERT_TRUE(tree);
        Node* people = tree->FindChildByName(nullptr, L"People");
        Node* places = tree->FindChildByName(nullptr, L"Places");
        ASSERT_TRUE(people && places);
        ASSERT_TRUE(tree->AddCategory(people, L"Anna", 0));
        ASSERT_TRUE(tree->AddCategory(places, L"Rome", 0));
        window = new wxFrame(nullptr, wxID_ANY, "categories", wxPoint(0, 0), wxSize(300, 560));
        window->Show();
    }
    void TearDown() override {
        // A top-level window is not deleted inside Destroy but later, when the event loop is idle.
        // The turns of the loop afterwards let it and its child controls go while the tree and the
        // frame they point to still exist.
        window->Destroy();
        Settle(5);
    }
    // Builds a bare control, without the pane, showing the fixture's shared tree. The constructor
    // does not fill the rows, so BuildTree has to follow; the last turns of the loop let layout
    // and painting finish before a test asks for rectangles or rows.
    CBaseCategoryTreeCtrl* Make(int style) {
        auto* control = new CBaseCategoryTreeCtrl(window, &frame, tree, nullptr, style);
        control->SetSize(window->GetClientSize());
        control->BuildTree();
        Settle(5);
        return control;
    }
    // The head ids of the top rows, in order.
    static std::vector<UINT> Heads(const CBaseCategoryTreeCtrl& control) {
        // This list is just the set of ids to look for. The order of the result comes from walking
        // the top rows, with each row turned back into its id by asking the control which row it
        // has for that id.
        const UINT ids[] = {CBaseCategoryTreeCtrl::kCategoriesText, CBaseCategoryTreeCtrl::kRatingsText,
                            CBaseCategoryTreeCtrl::kMetadataText, CBaseCategoryTreeCtrl::kSavedSearchesText,
                            CBaseCategoryTreeCtrl::kSpecialSetsText};
        std::vector<UINT> order;
        for (TreeItem row = control.GetRootItem(); row; row = control.GetNextSiblingItem(row))
            for (UINT id : ids)
                if (control.GetHeadItem(id) == row) order.push_back(id);
        return order;
    }
    // Lists the direct children of one row, not the whole branch. The names come from the category
    // nodes behind the rows rather than from the displayed text, so it fits category rows and not
    // rating or special rows.
    static std::vector<std::wstring> Names(const CBaseCategoryTreeCtrl& control, const TreeItem& parent) {
        std::vector<std::wstring> names;
        for (TreeItem row = control.GetChildItem(parent); row; row = control.GetNextSiblingItem(row))
            names.push_back(CCategoryTree::GetNodeName(control.CategoryNodeOf(row)));
        return names;
    }

    // Members are destroyed in reverse order, so the tree goes before the catalog it was built
    // from. Keep the catalog first.
    RealCatalog real;
    std::shared_ptr<CCategoryTree> tree;
    Frame frame;
    wxFrame* window = nullptr;
};

TEST_F(CategoryTrees, EachStyleHasItsHeadsInOrder) {
    using C = CBaseCategoryTreeCtrl;
    // 0x7DF holds all the bits of 0x09F and 0x740 besides, and the one head it gains is the saved
    // searches, placed before the special sets. 0x004 alone gives just the categories.
    const struct {
        int style;
        std::vector<UINT> heads;
    } cases[] = {
        {0x09F, {C::kCategoriesText, C::kRatingsText, C::kMetadataText, C::kSpecialSetsText}},
        {0x7DF, {C::kCategoriesText, C::kRatingsText, C::kMetadataText, C::kSavedSearchesText, C::kSpecialSetsText}},
        {0x004, {C::kCategoriesText}},
    };
    for (const auto& c : cases) {
        CBaseCategoryTreeCtrl* control = Make(c.style);
        EXPECT_EQ(Heads(*control), c.heads) << std::hex << c.style;
        // The categories under their head, each level by name; Anna below People.
        const TreeItem head = control->GetHeadItem(C::kCategoriesText);
        // Events and Other come with the catalog itself. The exact comparison also shows that Anna
        // is not listed at this level.
        EXPECT_EQ(Names(*control, head), (std::vector<std::wstring>{L"Events", L"Other", L"People", L"Places"}));
        const TreeItem people = control->FindCategoryItem(tree->FindChildByName(nullptr, L"People"));
        EXPECT_EQ(Names(*control, people), std::vector<std::wstring>{L"Anna"});
        EXPECT_TRUE(control->IsFullRowItem(head));
        // The & binds tighter than the conditional, so this reads as (style & kTallHeads) ? 2 : 1:
        // a head is two row heights tall with that style bit and one without it.
        EXPECT_EQ(control->GetItemIntegral(head), c.style & C::kTallHeads ? 2 : 1);
        // A child control is deleted at once, so the next style starts in a window that holds no
        // earlier tree.
        control->Destroy();
    }
}

TEST_F(CategoryTrees, RatingsRunOneToFiveThenUnrated) {
    CBaseCategoryTreeCtrl* control = Make(0x09F);
    std::vector<int32_t> ratings;
    for (TreeItem row = control->GetChildItem(control->GetHeadItem(CBaseCategoryTreeCtrl::kRatingsText)); row;
         row = control->GetNextSiblingItem(row)) {
        // The pointer form of dynamic_cast gives null for a row of another kind, so a stray row
        // fails the assertion below instead of being read as a rating.
        const auto* item = dynamic_cast<const CCategoryTreeRatingItem*>(control->SpecialOf(row));
        ASSERT_NE(item, nullptr);
        ratings.push_back(item->GetRating());
    }
    // A row's position is not its rating: positions 0 to 4 hold the ratings 1 to 5, and the value
    // 0 comes last, at position 5. Later tests rely on this when they take the first child as one
    // star and the last as unrated.
    EXPECT_EQ(ratings, (std::vector<int32_t>{1, 2, 3, 4, 5, 0}));
}

TEST_F(CategoryTrees, WithoutSavedSearchesTheClickableTextSendsItsCommand) {
    CBaseCategoryTreeCtrl* control = Make(0x7DF);
    int sent = 0;
    // The command is caught on the control itself, under its id, so another command would not be
    // counted.
    control->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++sent; }, CBaseCategoryTreeCtrl::kNewSavedSearchCommand);
    const TreeItem head = control->GetHeadItem(CBaseCategoryTreeCtrl::kSavedSearchesText);
    const TreeItem text = control->GetChildItem(head);
    ASSERT_TRUE(text);
    EXPECT_FALSE(control->GetNextSiblingItem(text)) << "one row only";
    ASSERT_EQ(control->SpecialOf(text)->GetKind(), CCategoryTreeBaseItem::kClickableText);
    // Calls the control's click handling directly, with no pointer involved. The turns of the loop
    // that follow give a queued command time to arrive before the count is read.
    EXPECT_TRUE(control->OnItemClicked(text));
    Settle(5);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(control->GetSelectedCount(), 0u) << "the text is not selectable";
}

TEST_F(CategoryTrees, SelectableRowsAndWhatTheSelectionHandsOn) {
    CBaseCategoryTreeCtrl* control = Make(0x7DF);
    using C = CBaseCategoryTreeCtrl;
    const TreeItem ratings = control->GetHeadItem(C::kRatingsText);
    const TreeItem special = control->GetHeadItem(C::kSpecialSetsText);
    const TreeItem metadata = control->GetHeadItem(C::kMetadataText);
    const TreeItem anna = control->FindCategoryItem(tree->FindByName(tree->GetRoot(), L"Anna", true));
    ASSERT_TRUE(anna);
    // Rows of each kind with the expected answer. The last entry is an empty item, which must be
    // refused like a head. The first metadata child is refused too, since it is not a value that
    // could be picked.
    const struct {
        TreeItem row;
        bool selectable;
    } rows[] = {{ratings, false}, {special, false}, {metadata, false}, {control->GetChildItem(metadata), false},
                {control->GetChildItem(ratings), true}, {control->GetChildItem(special), true}, {anna, true}, {{}, false}};
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(control->CanSelectItem(rows[i].row), rows[i].selectable) << i;

    // A head takes no selection, by click or by the map.
    EXPECT_FALSE(control->SelectByClick(ratings, false));
    // AddToSelection does not apply the exclusion rules the pane applies to clicks. That is why a
    // rating, the unrated row and the image well can stand selected together here, which gives
    // CollectSelection all of them to sort out in one call.
    control->AddToSelection(anna);
    control->AddToSelection(control->GetChildItem(ratings));  // 1 star
    // Walks to the last sibling, because the unrated row closes the list of ratings.
    TreeItem unrated = control->GetChildItem(ratings);
    while (control->GetNextSiblingItem(unrated)) unrated = control->GetNextSiblingItem(unrated);
    control->AddToSelection(unrated);
    control->AddToSelection(control->GetChildItem(special));  // image well
    std::vector<CCategory> categories;
    std::vector<int32_t> values;
    std::vector<std::wstring> searches;
    CMetadataTreeProvider::ValueTable fieldValues;
    // Starts at a value no combination of the expected bits gives, so a call that left it
    // untouched would fail the check below.
    int flags = -1;
    control->CollectSelection(categories, values, fieldValues, searches, flags);
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0].GetName(), L"Anna");
    // The order in which ratings are collected is not part of what is checked, so the values are
    // sorted first. The 1 comes from the one-star row and the 0 from the unrated row.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int32_t>{0, 1}));
    // An exact comparison: the rated and unrated rows share one bit, the image well adds its own,
    // and the selected category adds none.
    EXPECT_EQ(flags, C::kPickedRatings | C::kPickedImageWell);
    EXPECT_TRUE(searches.empty());
}

TEST_F(CategoryTrees, TheTreeOutlivesTheCacheAndARebuildTakesTheNewOne) {
    CBaseCategoryTreeCtrl* control = Make(0x004);
    // A weak pointer watches the old tree without keeping it alive, so it tells whether some other
    // owner still exists.
    std::weak_ptr<CCategoryTree> held = tree;
    tree.reset();  // the cache let go: the window still shows its tree
    ASSERT_FALSE(held.expired());
    EXPECT_EQ(control->GetItemText(control->GetChildItem(control->GetHeadItem(CBaseCategoryTreeCtrl::kCategoriesText))),
              "Events");
    std::shared_ptr<CCategoryTree> fresh = CCategoryTree::Build(real.manager.get());
    // A null parent makes a top category, so the new tree differs from the old one in a row that
    // is visible directly below the head.
    ASSERT_TRUE(fresh->AddCategory(nullptr, L"Archive", 0));
    control->SetCategoryTree(fresh);
    // With the test's own reference gone, the control was the last owner. The pointer expires just
    // when SetCategoryTree has let the old tree go as well as taken the new one.
    EXPECT_TRUE(held.expired());
    // The head is asked for again after the rebuild, since a row item taken earlier belongs to the
    // rows that were replaced.
    const TreeItem head = control->GetHeadItem(CBaseCategoryTreeCtrl::kCategoriesText);
    EXPECT_EQ(Names(*control, head), (std::vector<std::wstring>{L"Archive", L"Events", L"Other", L"People", L"Places"}));
}

TEST_F(CategoryTrees, PaneHeadsOpenAsTheStoredStatesSayAndKeepTheirChanges) {
    COptions options(L"Software\\LumvueTest\\CategoryTree");
    // Written before the pane is made, because the heads take their first state while the pane is
    // being built. The number is a set of bits: 5 is 4 + 1, the two heads named here.
    options.GetCategoryTreeOptions().Lock()->m_expandedStates = 5;  // special sets and categories
    frame.options = &options;
    auto* pane = new CCategoryTreeBar(window, &frame, [this] { return tree; });
    pane->SetSize(window->GetClientSize());
    CCategoryTreeCtrl* control = pane->GetTree();
    ASSERT_NE(control, nullptr);
    Settle(5);
    using C = CBaseCategoryTreeCtrl;
    const struct {
        UINT head;
        bool open;
    } heads[] = {{C::kSpecialSetsText, true}, {C::kCategoriesText, true}, {C::kRatingsText, false},
                 {C::kMetadataText, false}, {C::kSavedSearchesText, false}};
    for (const auto& h : heads) EXPECT_EQ(control->IsItemExpanded(control->GetHeadItem(h.head)), h.open) << h.head;
    // Opening heads from the stored word must not alter the word itself.
    EXPECT_EQ(control->GetExpandedStates(), 5);
    // The user opens the ratings: the word follows.
    control->Expand(control->GetHeadItem(C::kRatingsText));
    Settle(5);
    // The ratings add the bit 2, so 5 becomes 7. It is read from the options and not from the
    // control, which shows that the change was stored and not just displayed.
    EXPECT_EQ(options.GetCategoryTreeOptions().Lock()->m_expandedStates, 7);
    // The pane goes while the local options still exist. Left to TearDown, it would outlive them.
    pane->Destroy();
}

}  // namespace

namespace {

// With icons, the rows' pictures come from the program's bundle: a rating row shows its own.
TEST_F(CategoryTrees, RatingRowsShowTheBundlesIcons) {
    ResourceModule bundle;
    std::wstring error;
    ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle, error)) << error.size();
    const ResourceModule* saved = GetDefaultResourceModule();
    // The bundle is the default module just while the control is made, which is when the row
    // pictures are loaded. Afterwards the former default comes back, and the control works from
    // its own image list.
    SetDefaultResourceModule(&bundle);
    CBaseCategoryTreeCtrl* control = Make(0x7DF | CBaseCategoryTreeCtrl::kImages);
    SetDefaultResourceModule(saved);
    const TreeItem star = control->GetChildItem(control->GetHeadItem(CBaseCategoryTreeCtrl::kRatingsText));
    // The index of the row's picture in the control's image list; a negative one would mean the
    // row has none.
    const int image = control->SpecialOf(star)->GetImage();
    ASSERT_GE(image, 0);
    const wxImage picture = control->GetNormalImageList()->GetBitmap(image).ConvertToImage();
    // Without an alpha channel GetAlpha returns null, so this must hold before the loop below
    // reads it.
    ASSERT_TRUE(picture.HasAlpha());
    int opaque = 0;
    // The channel has one byte for each pixel, width times height of them. Counting the clearly
    // opaque ones tells a drawn icon from an empty, fully transparent picture, which would pass
    // the checks above.
    for (int i = 0; i < picture.GetWidth() * picture.GetHeight(); ++i) opaque += picture.GetAlpha()[i] > 128;
    EXPECT_GT(opaque, 20);
}

}  // namespace
}  // namespace
}  // namespace CategoryTreeCtrlTest_cpp

#include "BrowserTreesUI/CategoryTreeState.h"

namespace CategoryTreeCtrlTest_cpp {
namespace {
namespace {

// The kept state across a rebuild: by the rows' texts, exactly.
TEST_F(CategoryTrees, KeptStateComesBackAfterARebuildByTheRowsTexts) {
    Node* people = tree->FindChildByName(nullptr, L"People");
    // An old catalog's sibling that differs from Anna only in case (the model refuses such a new
    // name, so it goes into the tree alone).
    CDBCategoryRec record;
    record.ID = 900001;
    record.Name = L"anna";
    tree->AppendNode(people, new Node(std::make_unique<CCategory>(record)));
    // Gives Rome a child, so that Places and Rome can both be expanded and the state has two
    // nested levels to bring back.
    ASSERT_TRUE(tree->AddCategory(tree->FindByName(tree->GetRoot(), L"Rome", true), L"Forum", 0));

    using C = CBaseCategoryTreeCtrl;
    // What is captured and what is restored vary separately. In the second case everything is
    // captured but just the selection is restored, so Places stays closed as the rebuild left it
    // and the ratings stay open as the test opened them. In the third the path through Places no
    // longer matches after the rename.
    const struct {
        const char* what;
        int capture, restore;
        const wchar_t* rename;  // Places becomes this between capture and restore
        bool placesOpen, lowerAnnaSelected, ratingsOpen;
    } cases[] = {
        {"all", CategoryTreeState::kAll, CategoryTreeState::kAll, nullptr, true, true, false},
        {"selection only", CategoryTreeState::kAll, CategoryTreeState::kSelection, nullptr, false, true, true},
        {"renamed parent", CategoryTreeState::kAll, CategoryTreeState::kAll, L"Sites", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBaseCategoryTreeCtrl* control = Make(0x7DF);
        const TreeItem head = control->GetHeadItem(C::kCategoriesText);
        const TreeItem peopleRow = control->FindCategoryItem(people);
        TreeItem lower, upper;
        // The conditional yields one of the two variables to assign to, so each child lands in the
        // one its exact spelling calls for. This relies on People having just these two children.
        for (TreeItem row = control->GetChildItem(peopleRow); row; row = control->GetNextSiblingItem(row))
            (control->GetItemText(row) == "anna" ? lower : upper) = row;
        ASSERT_TRUE(lower && upper);
        Node* places = tree->FindChildByName(nullptr, L"Places");
        control->Expand(head);
        control->Expand(control->FindCategoryItem(places));
        control->Expand(control->FindCategoryItem(tree->FindByName(tree->GetRoot(), L"Rome", true)));
        // Collapsed before the capture and opened again after the rebuild, so the head can be
        // found closed at the end just when the restore closed it.
        control->Expand(control->GetHeadItem(C::kRatingsText), CTreeCtrl::ExpandCode::Collapse);
        // Selection and caret are set separately, because they are kept separately and both are
        // checked after the restore.
        control->AddToSelection(lower);
        control->SelectCaret(lower);

        CategoryTreeState state;
        state.Capture(*control, c.capture);
        // The rename falls between capture and rebuild: the kept state knows the old name while
        // the new rows carry the new one. The node itself stays the same, so its row can still be
        // found through `places`.
        if (c.rename) {
            ASSERT_EQ(tree->RenameCategory(places, c.rename), 1);
        }
        control->BuildTree();  // every row anew; the ratings head opens as built
        control->Expand(control->GetHeadItem(C::kRatingsText));
        state.Restore(*control, c.restore);

        const TreeItem placesRow = control->FindCategoryItem(places);
        // Found through the node, not through the name, so the check works in the renamed case as
        // well.
        EXPECT_EQ(control->IsItemExpanded(placesRow), c.placesOpen);
        // A renamed category's children stay collapsed as well.
        EXPECT_FALSE(c.rename && control->IsItemExpanded(control->GetChildItem(placesRow)));
        EXPECT_EQ(control->IsItemExpanded(control->GetHeadItem(C::kRatingsText)), c.ratingsOpen);
        std::vector<std::string> selected;
        for (const TreeItem& row : control->GetSelectedItems()) selected.push_back(control->GetItemText(row).ToStdString());
        // Comparing the whole list also shows that exactly one row is selected.
        EXPECT_EQ(selected, std::vector<std::string>{"anna"}) << "not its sibling Anna";
        EXPECT_EQ(control->GetItemText(control->GetCaretItem()), "anna");
        // Puts the name back, since each round looks the category up as Places.
        if (c.rename) {
            ASSERT_EQ(tree->RenameCategory(places, L"Places"), 1);
        }
        control->Destroy();
    }
}

// A selected row whose last name the rebuilt tree does not list yet is asked of the control.
TEST_F(CategoryTrees, AMissingLastNameIsLookedUpBelowItsParent) {
    // Lets the test see when the restore turns to the control for a row it could not find: the
    // override notes the name asked for and then answers as the base class does.
    class Lazy : public CBaseCategoryTreeCtrl {
    public:
        using CBaseCategoryTreeCtrl::CBaseCategoryTreeCtrl;
        std::vector<std::wstring> asked;
        TreeItem FindMissingChild(const TreeItem& parent, const std::wstring& name) override {
            asked.push_back(name);
            return CBaseCategoryTreeCtrl::FindMissingChild(parent, name);
        }
    };
    // Made by hand because Make creates the base class. The window still owns it, and BuildTree is
    // again a separate step.
    auto* control = new Lazy(window, &frame, tree, nullptr, 0x004);
    control->BuildTree();
    const TreeItem anna = control->FindCategoryItem(tree->FindByName(tree->GetRoot(), L"Anna", true));
    control->AddToSelection(anna);
    CategoryTreeState state;
    // Captured while Anna's row still exists, so the kept path runs from the head through People
    // to Anna.
    state.Capture(*control, CategoryTreeState::kSelection);
    // The rows of People are gone as if not filled yet; the look-up answers none, and nothing
    // else is selected.
    control->DeleteNodeItem(tree->FindByName(tree->GetRoot(), L"Anna", true));
    state.Restore(*control);
    // One question, for the last name alone: People was found by its text and is not asked for.
    EXPECT_EQ(control->asked, std::vector<std::wstring>{L"Anna"});
    EXPECT_EQ(control->GetSelectedCount(), 0u);
    // Filled again: found.
    control->InsertCategoryItem(tree->FindByName(tree->GetRoot(), L"Anna", true), tree->FindChildByName(nullptr, L"People"));
    // Clears the earlier question, so the last check speaks for the second restore alone. The same
    // kept state is used twice, so a restore does not use it up.
    control->asked.clear();
    state.Restore(*control);
    ASSERT_EQ(control->GetSelectedCount(), 1u);
    EXPECT_EQ(control->GetItemText(control->GetSelectedItems()[0]), "Anna");
    EXPECT_TRUE(control->asked.empty()) << "the whole path matched";
}

}  // namespace
}  // namespace
}  // namespace CategoryTreeCtrlTest_cpp

#include <wx/uiaction.h>

namespace CategoryTreeCtrlTest_cpp {
namespace {
namespace {

// Real clicks: a category takes the selection; a click on a head's title moves none and leaves
// it open; a click at the head's left end opens and closes it.
TEST_F(CategoryTrees, ClicksSelectCategoriesAndHeadsTakeNoSelection) {
    CBaseCategoryTreeCtrl* control = Make(0x7DF);
    // Simulated pointer input goes to whatever window lies under the pointer, so this one has to
    // be in front before the first click.
    window->Raise();
    Settle(10);
    using C = CBaseCategoryTreeCtrl;
    const TreeItem head = control->GetHeadItem(C::kCategoriesText);
    control->ExpandAll(head);
    Settle(10);
    // Takes a point in the control's own coordinates, as GetItemRect gives them, and turns it into
    // a screen position. The pause after the move lets the control see the pointer arrive before
    // the button goes down, and the longer one afterwards lets the click take effect.
    auto click = [&](const wxPoint& at) {
        wxUIActionSimulator sim;
        sim.MouseMove(control->ClientToScreen(at));
        Settle(3);
        sim.MouseClick();
        Settle(8);
    };
    const TreeItem anna = control->FindCategoryItem(tree->FindByName(tree->GetRoot(), L"Anna", true));
    // With true the rectangle covers the text alone, without the indentation before it. The click
    // goes a few pixels in from its left edge, at half its height.
    const wxRect annaText = control->GetItemRect(anna, true);
    ASSERT_FALSE(annaText.IsEmpty());
    click(wxPoint(annaText.x + 8, annaText.y + annaText.height / 2));
    ASSERT_EQ(control->GetSelectedCount(), 1u);
    // The null test comes first so that a missing category fails the comparison instead of
    // crashing the test.
    EXPECT_EQ(control->GetSelectedCategory() ? control->GetSelectedCategory()->GetName() : L"", L"Anna");

    // The whole row this time, since a head's toggle lies at its left end and outside its text. 60
    // pixels in is on the title, while kHeadToggleLeft + 4 is just inside the toggle.
    const wxRect row = control->GetItemRect(head);
    click(wxPoint(row.x + 60, row.y + row.height / 2));
    EXPECT_TRUE(control->IsItemExpanded(head)) << "the title does not toggle";
    ASSERT_EQ(control->GetSelectedCount(), 1u) << "a head moves no selection";
    EXPECT_TRUE(control->IsItemSelected(anna));
    click(wxPoint(row.x + C::kHeadToggleLeft + 4, row.y + row.height / 2));
    EXPECT_FALSE(control->IsItemExpanded(head)) << "the left end toggles";
    click(wxPoint(row.x + C::kHeadToggleLeft + 4, row.y + row.height / 2));
    EXPECT_TRUE(control->IsItemExpanded(head)) << "and back";
}

}  // namespace

namespace {

// In the pane a click on a category hands that category to the frame to list; a click on a head
// hands nothing.
TEST_F(CategoryTrees, APaneClickHandsTheCategoryToTheFrame) {
    // The pane gets a function instead of a tree and calls it for the current one, so a tree that
    // is replaced or arrives later needs no new pane.
    auto* pane = new CCategoryTreeBar(window, &frame, [this] { return tree; });
    pane->SetSize(window->GetClientSize());
    CCategoryTreeCtrl* control = pane->GetTree();
    window->Raise();
    Settle(10);
    const TreeItem head = control->GetHeadItem(CBaseCategoryTreeCtrl::kCategoriesText);
    control->ExpandAll(head);
    Settle(10);
    auto click = [&](const wxPoint& at) {
        wxUIActionSimulator sim;
        sim.MouseMove(control->ClientToScreen(at));
        Settle(3);
        sim.MouseClick();
        Settle(8);
    };
    const wxRect row = control->GetItemRect(head);
    click(wxPoint(row.x + 60, row.y + row.height / 2));
    // Checked before Rome is clicked, so the single query counted later cannot have come from the
    // head.
    EXPECT_TRUE(frame.queries.empty());
    const TreeItem rome = control->FindCategoryItem(tree->FindByName(tree->GetRoot(), L"Rome", true));
    const wxRect text = control->GetItemRect(rome, true);
    ASSERT_FALSE(text.IsEmpty());
    click(wxPoint(text.x + 8, text.y + text.height / 2));
    ASSERT_EQ(frame.queries.size(), 1u);
    ASSERT_EQ(frame.queries[0].categories.size(), 1u);
    EXPECT_EQ(frame.queries[0].categories[0].GetName(), L"Rome");
    // None of the picked bits is set: a plain category selection brings neither ratings nor a
    // special set.
    EXPECT_EQ(frame.queries[0].browsingType, 0);
    pane->Destroy();
}

// A pane shown before the frame's catalog is open shows its categories once it is.
TEST_F(CategoryTrees, APaneShownBeforeTheCatalogTakesItsTreeLater) {
    std::shared_ptr<CCategoryTree> open;  // no catalog yet
    // The lambda holds a reference to the local pointer, so assigning it later changes what the
    // pane gets the next time it asks.
    auto* pane = new CCategoryTreeBar(window, &frame, [&open] { return open; });
    pane->SetSize(window->GetClientSize());
    CCategoryTreeCtrl* control = pane->GetTree();
    Settle(5);
    // Looks the head up anew on each call, because taking the tree may rebuild the rows and an
    // item kept from before would then be out of date.
    const auto head = [control] { return control->GetHeadItem(CBaseCategoryTreeCtrl::kCategoriesText); };
    EXPECT_FALSE(control->GetChildItem(head()));
    open = tree;
    // The pane receives no notice that a tree is there now. It is found during idle processing,
    // and this makes sure an idle event comes even though no input arrives.
    wxWakeUpIdle();
    Settle(10);
    // The very same tree object, shared and not rebuilt or copied.
    EXPECT_EQ(control->GetCategoryTree(), tree);
    EXPECT_EQ(control->GetItemText(control->GetChildItem(head())), "Events");
    EXPECT_TRUE(control->IsItemExpanded(head()));
    // Destroyed here because the pane's function refers to the local pointer, which ends with this
    // test.
    pane->Destroy();
}

}  // namespace
}  // namespace
}  // namespace CategoryTreeCtrlTest_cpp

#include "BrowserTreesUI/TreeCtrlSelector.h"
#include "Foundation/ResourceBundle.h"
#include "Notify/ViewerUpdates.h"

namespace CategoryTreeCtrlTest_cpp {
namespace {
namespace {

// Runs the toolkit until `done`, for at most about ten seconds.
bool WaitFor(const std::function<bool()>& done) {
    // The condition is tested before each turn of the loop, so nothing is waited for when it
    // already holds. It is evaluated once more for the result, so it should have no side effects.
    for (int i = 0; i < 1000 && !done(); ++i) Settle(1);
    return done();
}

// The pane's rules of what may stand together in the selection, by real clicks on its rows:
// the unrated row and the ratings exclude each other, the image well stands alone; the question
// before a click that drops rows, its Cancel and its don't-show-again box.
class PaneSelection : public CategoryTrees {
protected:
    void SetUp() override {
        // The base comes first, as the pane needs its window and tree. The bundle and the options
        // are then put in place before the pane is made, because the rows take their texts, and
        // the pane its settings, at that point.
        CategoryTrees::SetUp();
        // The rows' texts from the program's bundle: a row is clicked on its text.
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle, error));
        ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", bundle, error));
        saved = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle);
        frame.options = &options;
        pane = new CCategoryTreeBar(window, &frame, [this] { return tree; });
        pane->SetSize(window->GetClientSize());
        control = pane->GetTree();
        // Replaces the question shown to the user. The members are read when the question comes
        // up, so a test can change the answer or the tick between two clicks; the counter tells
        // whether a click asked at all.
        control->confirmSelection = [this](bool& dontShow) {
            ++asked;
            dontShow = tick;
            return answer;
        };
        window->Raise();
        using C = CBaseCategoryTreeCtrl;
        // Opens the heads whose rows the tests click, and closes the other two below, so that
        // their rows do not take up space or lie in the way of keyboard moves.
        for (UINT head : {C::kRatingsText, C::kSpecialSetsText}) control->Expand(control->GetHeadItem(head));
        control->ExpandAll(control->GetHeadItem(C::kCategoriesText));
        for (UINT head : {C::kMetadataText, C::kSavedSearchesText})
            control->Expand(control->GetHeadItem(head), CTreeCtrl::ExpandCode::Collapse);
        Settle(10);
    }
    TreeItem Rating(int value) {
        // The unchecked cast relies on the ratings head holding nothing but rating rows. A value
        // of 0 finds the unrated row, and a value with no row gives an empty item.
        for (TreeItem r = control->GetChildItem(control->GetHeadItem(CBaseCategoryTreeCtrl::kRatingsText)); r;
             r = control->GetNextSiblingItem(r))
            if (static_cast<CCategoryTreeRatingItem*>(control->SpecialOf(r))->GetRating() == value) return r;
        return {};
    }
    TreeItem Special(int kind) {
        // Finds a special set by its kind, so callers depend neither on its position nor on its
        // text.
        for (TreeItem r = control->GetChildItem(control->GetHeadItem(CBaseCategoryTreeCtrl::kSpecialSetsText)); r;
             r = control->GetNextSiblingItem(r))
            if (control->SpecialOf(r)->GetKind() == kind) return r;
        return {};
    }
    TreeItem Category(const wchar_t* name) {
        return control->FindCategoryItem(tree->FindByName(tree->GetRoot(), name, true));
    }
    // A real click on the row's text, CTRL held when `add`.
    void Click(const TreeItem& row, bool add) {
        // A row scrolled out of sight has no rectangle to click on. It is brought into view first,
        // and its place is asked for after the scroll has settled.
        control->EnsureVisible(row.ToView());
        Settle(5);
        const wxRect r = control->GetItemRect(row, true);
        ASSERT_FALSE(r.IsEmpty());
        wxUIActionSimulator sim;
        sim.MouseMove(control->ClientToScreen(wxPoint(r.x + 8, r.y + r.height / 2)));
        Settle(3);
        if (add) sim.KeyDown(WXK_CONTROL);
        sim.MouseClick();
        // The key has to come up again, or later clicks meant as plain ones would add to the
        // selection.
        if (add) sim.KeyUp(WXK_CONTROL);
        Settle(8);
    }
    // Sorted by text, because the order in which the rows were selected does not matter to these
    // checks. Expected lists have to be sorted the same way.
    std::vector<std::wstring> Selected() {
        std::vector<std::wstring> names;
        for (const TreeItem& row : control->GetSelectedItems()) names.push_back(control->GetItemText(row).ToStdWstring());
        std::sort(names.begin(), names.end());
        return names;
    }
    void TearDown() override {
        // Null when a test has already destroyed its pane or when SetUp stopped before making one.
        if (pane) pane->Destroy();
        CategoryTrees::TearDown();
        // Comes last: the controls are gone by now, and the default must not go on pointing to the
        // bundle, which ends with the fixture.
        SetDefaultResourceModule(saved);
    }

    ResourceModule bundle;
    const ResourceModule* saved = nullptr;
    COptions options{L"Software\\LumvueTest\\CategorySelection"};
    CCategoryTreeBar* pane = nullptr;
    CCategoryTreeCtrl* control = nullptr;
    int asked = 0;
    bool answer = true, tick = false;
};

TEST_F(PaneSelection, RatingsTheUnratedRowAndTheImageWellExcludeEachOther) {
    const auto text = [&](const TreeItem& row) { return control->GetItemText(row).ToStdWstring(); };
    // Taken once for all the cases, since clicking changes the selection and does not rebuild the
    // rows.
    const TreeItem three = Rating(3), four = Rating(4), two = Rating(2), none = Rating(0);
    const TreeItem well = Special(CCategoryTreeBaseItem::kImageWell), anna = Category(L"Anna");
    // Each case: the rows selected by clicks (the first plain, the rest with CTRL), then the
    // click tried with CTRL, what stands selected after it and whether that click asked first.
    const struct {
        const char* name;
        std::vector<TreeItem> before;
        TreeItem click;
        std::vector<TreeItem> after;
        int questions;
    } cases[] = {
        {"unrated drops the ratings", {three, four}, none, {none}, 1},
        {"a rating drops unrated", {none}, two, {two}, 0},
        {"a category keeps the ratings", {three}, anna, {three, anna}, 0},
        {"the image well stands alone", {anna, three}, well, {well}, 1},
        {"a category drops the image well", {well}, anna, {anna}, 0},
    };
    for (const auto& c : cases) {
        asked = 0;
        // A plain click replaces whatever the case before left selected, so the cases need no
        // clean-up between them.
        Click(c.before[0], false);
        for (size_t i = 1; i < c.before.size(); ++i) Click(c.before[i], true);
        // Makes sure the starting selection really stands before the tried click, so that a
        // failure there is not taken for one of the rule.
        ASSERT_EQ(control->GetSelectedCount(), c.before.size()) << c.name;
        // Set again because the clicks that prepare the case may have asked as well; just the
        // tried click counts.
        asked = 0;
        Click(c.click, true);
        std::vector<std::wstring> want;
        for (const TreeItem& row : c.after) want.push_back(text(row));
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Selected(), want) << c.name;
        EXPECT_EQ(asked, c.questions) << c.name;
    }
    // A second click on the selected image well changes nothing and asks nothing.
    asked = 0;
    // The last case left Anna selected, so this first click drops her and asks.
    Click(well, false);
    ASSERT_EQ(Selected(), std::vector<std::wstring>{text(well)});
    Click(well, false);
    EXPECT_EQ(Selected(), std::vector<std::wstring>{text(well)});
    // The one question belongs to the first of the two clicks. The second finds the image well
    // already selected.
    EXPECT_EQ(asked, 1);
}

TEST_F(PaneSelection, CancelKeepsTheSelectionAndTheTickedBoxAsksNoMore) {
    const TreeItem three = Rating(3), none = Rating(0);
    Click(three, false);
    answer = false;
    // CTRL makes no difference to the rule: the unrated row would still push three stars out, so
    // the question comes, and the refusal leaves the old row in place.
    Click(none, true);
    EXPECT_EQ(Selected(), std::vector<std::wstring>{control->GetItemText(three).ToStdWstring()});
    EXPECT_EQ(asked, 1);
    // Still on, because this time the box was not ticked.
    EXPECT_EQ(options.GetCategoryTreeOptions().Lock()->m_showUnratedDlg, 1);
    // OK with the box ticked: the option goes off and the next such click asks nothing.
    answer = true;
    tick = true;
    Click(none, true);
    EXPECT_EQ(options.GetCategoryTreeOptions().Lock()->m_showUnratedDlg, 0);
    // Replaces the unrated row with three stars and so sets up the same conflict again; this
    // direction asks nothing by itself.
    Click(three, false);
    Click(none, true);
    // One question from the refused click and one from the accepted click. The last click dropped
    // the rating without a third.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Selected(), std::vector<std::wstring>{control->GetItemText(none).ToStdWstring()});
}

// Keyboard moves browse once, when the keys have rested.
TEST_F(PaneSelection, KeyboardMovesBrowseOnceAfterTheKeysRest) {
    Click(Category(L"Events"), false);
    // The click itself lists Events. Its query is waited for and cleared, so that what is counted
    // later comes from the keys.
    ASSERT_TRUE(WaitFor([&] { return frame.queries.size() == 1; }));
    frame.queries.clear();
    wxUIActionSimulator sim;
    wxStopWatch watch;
    long last = 0;
    bool keptPace = true;  // every key came inside the rest (a stalled machine may not manage)
    for (int i = 0; i < 5; ++i) {
        sim.Char(WXK_DOWN);
        wxTheApp->ProcessPendingEvents();
        wxYield();
        // When the machine takes too long between two keys, the rest period may rightly run out
        // and browse early. That clears the flag and lifts the checks that depend on the pace. The
        // first key has no earlier one to measure from.
        if (i > 0 && watch.Time() - last >= CCategoryTreeBar::kKeyboardRestMs) keptPace = false;
        last = watch.Time();
        // Spends about 100 ms on each key while still handling events, so a rest timer that ran
        // out too early would show up here.
        while (watch.Time() < last + 100) {
            wxTheApp->ProcessPendingEvents();
            wxYield();
        }
        if (keptPace) {
            EXPECT_TRUE(frame.queries.empty()) << "move " << i;
        }
    }
    ASSERT_TRUE(WaitFor([&] { return !frame.queries.empty(); }));
    // The rest is counted from when the pane handled the key, which is a little before `last` was
    // read. The 100 ms allow for that difference.
    EXPECT_GE(watch.Time() - last, CCategoryTreeBar::kKeyboardRestMs - 100);
    // Leaves time for a second, unwanted query to arrive before the number is checked.
    Settle(40);
    if (keptPace) {
        EXPECT_EQ(frame.queries.size(), 1u);
    }
    // Five rows down from Events: the categories, the ratings head skipped.
    ASSERT_FALSE(frame.queries.empty());
    // Counted from Events, the rows below are Other, People, Anna, Places and Rome. A rating is
    // accepted as well as a category, so the check does not hang on the exact row reached.
    EXPECT_FALSE(frame.queries.back().categories.empty() && frame.queries.back().ratings.empty());
}

// The strip follows "ShowCategoryTreeEasySelect" at once: off, its 20 pixels go to the tree.
TEST_F(PaneSelection, TheStripFollowsTheOptionsAtOnce) {
    CTreeCtrlSelector* strip = pane->GetStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetTree(), control);
    EXPECT_TRUE(strip->IsShown());
    // Measured once, since the pane keeps its size throughout; showing or hiding the strip just
    // divides this width differently.
    const int width = pane->GetClientSize().x;
    EXPECT_EQ(control->GetPosition().x, CCategoryTreeBar::kStripWidth);
    EXPECT_EQ(control->GetSize().x, width - CCategoryTreeBar::kStripWidth);
    // First the strip is switched off and goes. Then the option is switched on, but the notice
    // names other options, so it stays hidden. Last, the same values come with the right flag and
    // it returns. It is the notice that makes the pane read the options again.
    const struct {
        int show, tip;
        uint32_t flags;
        bool shown;
    } steps[] = {{0, 0, CCategoryTreeBar::kTreeOptionsChanged, false},
                 {1, 1, 0x40, false},  // other options: nothing moves
                 {1, 1, CCategoryTreeBar::kTreeOptionsChanged, true}};
    for (const auto& s : steps) {
        {
            // The block lets go of the option group before the notice is sent, as the pane reads
            // the same group while handling it.
            auto group = options.GetCategoryTreeOptions();
            group.Lock()->m_showEasySelect = s.show;
            group.Lock()->m_easySelectTooltip = s.tip;
        }
        OptionsUpdatedUT news(s.flags, &options, nullptr);
        frame.NotifyObservers(&news);
        Settle(5);
        EXPECT_EQ(strip->IsShown(), s.shown) << s.flags;
        EXPECT_EQ(control->GetPosition().x, s.shown ? CCategoryTreeBar::kStripWidth : 0);
        EXPECT_EQ(control->GetSize().x, s.shown ? width - CCategoryTreeBar::kStripWidth : width);
    }
    // The tooltip setting was stored in the second step and took effect with the third, together
    // with the strip.
    EXPECT_TRUE(strip->IsTooltipEnabled());
}

}  // namespace
}  // namespace
}  // namespace CategoryTreeCtrlTest_cpp

#include "BrowserNavigation/ViewFilter.h"
#include "Notify/HistoryInvoked.h"

namespace CategoryTreeCtrlTest_cpp {
namespace {
namespace {

// A history step selects again what its filter named: a category deleted since is passed over,
// the others are selected with their branches opened; the item may go right after the notice.
TEST_F(PaneSelection, AHistoryStepSelectsWhatStillExists) {
    Node* anna = tree->FindByName(tree->GetRoot(), L"Anna", true);
    Node* rome = tree->FindByName(tree->GetRoot(), L"Rome", true);
    ASSERT_TRUE(anna && rome);
    // Closed first, so that the two rows found visible at the end show the step opened their
    // branches.
    for (Node* parent : {tree->FindChildByName(nullptr, L"People"), tree->FindChildByName(nullptr, L"Places")})
        control->Expand(control->FindCategoryItem(parent), CTreeCtrl::ExpandCode::Collapse);
    // Gives the step an earlier selection to replace. If Events stayed selected there would be
    // five rows and not four.
    Click(Category(L"Events"), false);
    {
        auto item = std::make_unique<CHistoryItem>();
        // The middle id belongs to no category in this catalog. It must be skipped without
        // stopping Rome, which follows it.
        item->categoryIDs = {CCategoryTree::GetNodeCategory(anna)->GetID(), 987654321,
                             CCategoryTree::GetNodeCategory(rome)->GetID()};
        item->ratings = {3};
        item->browsingType = CBaseCategoryTreeCtrl::kPickedImageWell;
        // The notice carries a plain pointer to the item. The selection is carried out later,
        // after the block has ended, so whatever is needed has to be copied while the notice is
        // being handled.
        HistoryInvokedUT step(item.get(), nullptr, 0);
        frame.NotifyObservers(&step);
    }  // the item is gone before the tree acts on it
    // Drops the query that the click on Events caused, so the empty list at the end speaks for the
    // history step.
    frame.queries.clear();
    // Four rows: Anna, Rome, three stars and the image well. The step puts the image well beside
    // the others although a click would not, so the exclusion rules for clicks do not apply to it.
    ASSERT_TRUE(WaitFor([&] { return control->GetSelectedCount() == 4; }));
    std::vector<std::wstring> want{L"Anna", L"Rome", control->GetItemText(Rating(3)).ToStdWstring(),
                                   control->GetItemText(Special(CCategoryTreeBaseItem::kImageWell)).ToStdWstring()};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Selected(), want);
    EXPECT_TRUE(control->IsItemVisible(Category(L"Anna")));
    EXPECT_TRUE(control->IsItemVisible(Category(L"Rome")));
    Settle(10);
    EXPECT_TRUE(frame.queries.empty()) << "a history step lists nothing again";
}

}  // namespace
}  // namespace
}  // namespace CategoryTreeCtrlTest_cpp

#include "ChromeUI/UiDrawing.h"
#include "LooksRight.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"

namespace CategoryTreeCtrlTest_cpp {
namespace {
namespace {

// The pane as a person sees it in the light and the dark scheme: heads on their band, the strip's
// markers (Anna's filled), the rows' texts readable, a selected category.
TEST_F(PaneSelection, ThePaneLooksRightInBothSchemes) {
    // The strip's markers from the controls' artwork and the marks from the program's bundle, as
    // the program has them.
    ResourceModule artwork = Bundle();
    std::wstring error;
    ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, artwork, error));
    ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", artwork, error));
    SetDefaultResourceModule(&artwork);
    // The pane from SetUp took its pictures from the other bundle. It is replaced after the
    // default module has been changed, so that the new one loads this artwork.
    pane->Destroy();
    pane = new CCategoryTreeBar(window, &frame, [this] { return tree; });
    pane->SetSize(window->GetClientSize());
    control = pane->GetTree();
    // The function set in SetUp belonged to the old control and went with it. The new control
    // needs its own, or a question could open and wait for an answer.
    control->confirmSelection = [](bool&) { return true; };
    control->ExpandAll(control->GetHeadItem(CBaseCategoryTreeCtrl::kCategoriesText));
    for (UINT head : {CBaseCategoryTreeCtrl::kMetadataText, CBaseCategoryTreeCtrl::kSavedSearchesText})
        control->Expand(control->GetHeadItem(head), CTreeCtrl::ExpandCode::Collapse);
    Settle(10);
    Click(Category(L"Anna"), false);
    // Answers every system color with one grey, so the pictures do not depend on the color
    // settings of the machine that runs the test.
    SetUiSystemColorProvider([](int) -> COLORREF { return 0x808080; });
    for (int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        // The control keeps its own colors, so changing the scheme is not enough: it has to take
        // them over before the window is painted again.
        control->ApplySchemeColors();
        window->Refresh();
        window->Update();
        Settle(10);
        const wxImage shot = CaptureFromScreen(window);
        ASSERT_TRUE(shot.IsOk());
        if (const char* dir = std::getenv("LUMVUE_SHOTS"))
            shot.SaveFile(std::string(dir) + "/category-pane-" + std::to_string(scheme) + ".png", wxBITMAP_TYPE_PNG);
        EXPECT_TRUE(MatchesReference(shot, "category-pane-scheme" + std::to_string(scheme)));
        // Item rectangles count from the control's corner and the picture from the window's. The
        // difference of the two screen positions moves a label from one to the other.
        const wxPoint origin = control->GetScreenPosition() - window->GetScreenPosition();
        for (const wchar_t* name : {L"Events", L"People", L"Anna", L"Rome"}) {
            wxRect label = control->GetItemRect(Category(name), true);
            label.Offset(origin);
            EXPECT_TRUE(looks::TextIsReadable(shot, label)) << scheme << " " << wxString(name);
        }
        wxRect strip(pane->GetStrip()->GetScreenPosition() - window->GetScreenPosition(), pane->GetStrip()->GetSize());
        // The strip is compared with its own background color, so an evenly filled strip without
        // markers fails.
        EXPECT_TRUE(looks::HasContent(shot, strip, looks::Background(shot, strip))) << scheme;
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(window));
    }
    SetUiSystemColorProvider(nullptr);
    ApplyUiColorScheme(0);
    // The pane goes in TearDown; the artwork goes with this test.
    pane->Destroy();
    // Tells TearDown that there is no pane left to destroy.
    pane = nullptr;
    Settle(3);
    // The artwork is a local object and ends with this test, so the default goes back to the
    // fixture's bundle, which TearDown still expects.
    SetDefaultResourceModule(&bundle);
}

}  // namespace

namespace {

// The program's bundle for the length of a test: texts and icons as the program has them.
struct UseBundle {
    // The former default is noted whether or not the files load, so the destructor can put it back
    // in either case. The default changes just when both loads succeed; a test checks `loaded`
    // before it relies on texts or icons.
    UseBundle() {
        std::wstring error;
        loaded = LoadResourceFiles(LUMVUE_BUNDLE, bundle, error) &&
                 LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", bundle, error);
        saved = GetDefaultResourceModule();
        if (loaded) SetDefaultResourceModule(&bundle);
    }
    ~UseBundle() { SetDefaultResourceModule(saved); }
    ResourceModule bundle;
    const ResourceModule* saved = nullptr;
    bool loaded = false;
};

// The head buttons by real pointer moves: a press, a move out and a release send nothing; a
// press and release on a button sends its command; each sits at its head's right end wherever
// the rows have scrolled.
TEST_F(CategoryTrees, HeadButtonsSendTheirCommandOnlyWhenReleasedOnThem) {
    using C = CBaseCategoryTreeCtrl;
    // 0x09F does not include the bit 0x200, while 0x7DF below does.
    CBaseCategoryTreeCtrl* plain = Make(0x09F);
    EXPECT_TRUE(plain->GetButtons().empty()) << "no buttons without style 0x200";
    plain->Destroy();

    UseBundle bundle;
    ASSERT_TRUE(bundle.loaded);
    CBaseCategoryTreeCtrl* control = Make(0x7DF);
    window->Raise();
    Settle(10);
    const struct {
        int command;
        UINT head;
        bool arrow;
    } buttons[] = {{C::kNewSavedSearchCommand, C::kSavedSearchesText, false},
                   {C::kSavedSearchMatchMenuCommand, C::kSavedSearchesText, true},
                   {C::kNewCategoryCommand, C::kCategoriesText, false},
                   {C::kCategoryOptionsMenuCommand, C::kCategoriesText, true}};
    ASSERT_EQ(control->GetButtons().size(), std::size(buttons));
    for (const auto& b : buttons) {
        const CCategoryTreeButton* button = control->FindButton(b.command);
        ASSERT_NE(button, nullptr) << b.command;
        EXPECT_EQ(button->GetItem(), control->GetHeadItem(b.head)) << b.command;
        EXPECT_EQ(button->HasArrow(), b.arrow) << b.command;
        // A button has to lie within the drawn band of its head, which HeadBand works out from the
        // row's rectangle.
        const wxRect row = control->HeadBand(control->GetItemRect(button->GetItem()));
        const wxRect rect = button->GetRect();
        // The arrow takes 7 pixels more: 29 instead of 22.
        EXPECT_EQ(rect.width, b.arrow ? 29 : 22) << b.command;
        EXPECT_TRUE(row.Contains(rect.GetTopLeft()) && row.Contains(rect.GetBottomRight())) << b.command;
        wxString tip;
        // The hit test answers with the button's command and fills in its tip. Away from the
        // buttons it answers -1, as the check after this loop shows.
        EXPECT_EQ(control->ButtonToolHitTest(rect.GetPosition() + wxPoint(4, 4), tip), b.command);
        EXPECT_FALSE(tip.empty()) << b.command;
    }
    wxString none;
    EXPECT_EQ(control->ButtonToolHitTest(wxPoint(2, 2), none), -1);

    std::vector<int> sent;
    for (const auto& b : buttons) control->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { sent.push_back(e.GetId()); }, b.command);
    wxUIActionSimulator sim;
    // Asks for the rectangle on each call, because the buttons move when the rows scroll or the
    // control is resized.
    auto centre = [&](int command) {
        const wxRect r = control->FindButton(command)->GetRect();
        return control->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    };
    const TreeItem categories = control->GetHeadItem(C::kCategoriesText);
    // The state before the first press. Each press is compared with it, to show that the head
    // below a button does not take the click as its own.
    const bool open = control->IsItemExpanded(categories);
    const size_t selected = control->GetSelectedCount();

    // Press, out, release: nothing, and the head neither toggles nor selects.
    sim.MouseMove(centre(C::kNewCategoryCommand));
    Settle(3);
    sim.MouseDown();
    Settle(3);
    EXPECT_TRUE(control->FindButton(C::kNewCategoryCommand)->IsPressed());
    // 120 pixels to the left is well clear of a button at most 29 wide, at the same height.
    sim.MouseMove(centre(C::kNewCategoryCommand) + wxPoint(-120, 0));
    Settle(3);
    EXPECT_FALSE(control->FindButton(C::kNewCategoryCommand)->IsPressed()) << "out of the button it lets go";
    sim.MouseUp();
    Settle(8);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(control->IsItemExpanded(categories), open);
    EXPECT_EQ(control->GetSelectedCount(), selected);

    // Press, out and back in, release: the command.
    sim.MouseMove(centre(C::kCategoryOptionsMenuCommand));
    Settle(3);
    sim.MouseDown();
    Settle(3);
    sim.MouseMove(centre(C::kCategoryOptionsMenuCommand) + wxPoint(-120, 0));
    Settle(3);
    // Coming back with the mouse button still held makes the press count again. What decides is
    // where it is released, not whether the pointer ever left.
    sim.MouseMove(centre(C::kCategoryOptionsMenuCommand));
    Settle(3);
    sim.MouseUp();
    Settle(8);
    EXPECT_EQ(sent, std::vector<int>{C::kCategoryOptionsMenuCommand});
    EXPECT_EQ(control->IsItemExpanded(categories), open) << "a button's click leaves its head as it was";

    // Scrolled: the saved-searches head moved up and its buttons with it.
    control->SetSize(300, 240);
    control->Expand(categories, CTreeCtrl::ExpandCode::Collapse);
    Settle(10);
    const wxRect before = control->FindButton(C::kNewSavedSearchCommand)->GetRect();
    ASSERT_FALSE(before.IsEmpty());
    control->ExpandAll(categories);
    control->Expand(control->GetHeadItem(C::kRatingsText));
    TreeItem last = control->GetHeadItem(C::kSpecialSetsText);
    control->Expand(last);
    // Ends on the last row of the tree, which lies below the saved-searches head. Bringing it into
    // view forces the scroll.
    for (TreeItem c = control->GetChildItem(last); c; c = control->GetNextSiblingItem(c)) last = c;
    control->EnsureVisible(last.ToView());
    Settle(10);
    const wxRect after = control->FindButton(C::kNewSavedSearchCommand)->GetRect();
    const wxRect head = control->GetItemRect(control->GetHeadItem(C::kSavedSearchesText));
    ASSERT_FALSE(after.IsEmpty());
    {
        // Opening the categories and ratings adds rows above this head and would push it down. A
        // smaller y can therefore come just from the scroll.
        EXPECT_LT(after.y, before.y);
        EXPECT_TRUE(head.Contains(after.GetTopLeft())) << "placed from the row after the scroll";
    }
    sent.clear();
    {
        // The click uses the new place, so the button answers where it is drawn now and not where
        // it was.
        sim.MouseMove(centre(C::kNewSavedSearchCommand));
        Settle(3);
        sim.MouseClick();
        Settle(8);
        EXPECT_EQ(sent, std::vector<int>{C::kNewSavedSearchCommand});
    }
}

// The pane's buttons: the new-category button makes a top category whatever row has the
// caret; the options button's menu keeps the match mode and the sub-category switch in the
// options and lists the selection again; the saved searches' button offers the match modes only.
TEST_F(CategoryTrees, PaneButtonsCreateTopCategoriesAndKeepTheMatchOptions) {
    UseBundle bundle;
    COptions options(L"Software\\LumvueTest\\CategoryButtons");
    frame.options = &options;
    auto* pane = new CCategoryTreeBar(window, &frame, [this] { return tree; });
    pane->SetSize(window->GetClientSize());
    CCategoryTreeCtrl* control = pane->GetTree();
    ASSERT_NE(control, nullptr);
    window->Raise();
    Settle(10);
    using C = CBaseCategoryTreeCtrl;
    ASSERT_NE(control->FindButton(C::kNewCategoryCommand), nullptr);

    // The options menu: what it shows and what a choice keeps.
    std::vector<std::vector<int>> shown;
    int answer = 0;
    // Takes the place of the popup menu: it writes down the entries and returns `answer` as the
    // chosen command, so no menu has to be operated with the pointer.
    control->runMenu = [&](wxMenu& menu, const wxPoint&) {
        std::vector<int> ids;
        for (size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
            const wxMenuItem* entry = menu.FindItemByPosition(i);
            // Each entry becomes one number: 0 for a separator, the command id for an ordinary
            // entry and the negated id for a checked one. An entry 2991 with its mark set is noted
            // as -2991.
            ids.push_back(entry->IsSeparator() ? 0 : entry->GetId() * (entry->IsCheckable() && entry->IsChecked() ? -1 : 1));
        }
        shown.push_back(ids);
        return answer;
    };
    // The failed assertion leaves just this lambda, not the test, so the checks after a press
    // still run.
    const auto press = [&](int command) {
        wxUIActionSimulator sim;
        const wxRect r = control->FindButton(command)->GetRect();
        ASSERT_FALSE(r.IsEmpty());
        sim.MouseMove(control->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
        Settle(3);
        sim.MouseClick();
        Settle(10);
    };
    std::vector<int> sent;
    // Skip passes the command on, so the control's own handling still runs after the test has
    // noted it. Without it nothing would happen beyond the record.
    for (int command : {C::kCategoryOptionsMenuCommand, C::kSavedSearchMatchMenuCommand, C::kNewCategoryCommand})
        control->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { sent.push_back(e.GetId()); e.Skip(); }, command);
    // Anna selected, so a new match mode lists her again.
    const TreeItem anna = control->FindCategoryItem(tree->FindByName(tree->GetRoot(), L"Anna", true));
    control->ExpandAll(control->GetHeadItem(C::kCategoriesText));
    Settle(5);
    ASSERT_TRUE(control->SelectByClick(anna, false));
    Settle(5);
    // Drops what selecting Anna listed, so the one query counted after the menu choice is the
    // renewed listing.
    frame.queries.clear();

    answer = CCategoryTreeCtrl::kMatchAllCommand;
    press(C::kCategoryOptionsMenuCommand);
    EXPECT_EQ(sent, std::vector<int>{C::kCategoryOptionsMenuCommand});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (std::vector<int>{2990, -2991, 0, 2099, 0, 2100})) << "match any, no sub-categories at first";
    EXPECT_EQ(options.GetCategoryTreeOptions().Lock()->m_matchAll, 1);
    EXPECT_EQ(frame.queries.size(), 1u) << "listed again";
    EXPECT_FALSE(control->GetDropHilightItem()) << "the head is not left highlighted";

    answer = CCategoryTreeCtrl::kIncludeSubCategoriesCommand;
    press(C::kCategoryOptionsMenuCommand);
    ASSERT_EQ(shown.size(), 2u);
    // The check mark has moved from 2991 to 2990 through the first choice. The menu is recorded
    // before its own answer is applied, so the sub-category switch still shows as it was.
    EXPECT_EQ(shown[1], (std::vector<int>{-2990, 2991, 0, 2099, 0, 2100}));
    EXPECT_EQ(options.GetCategoryTreeOptions().Lock()->m_includeSubCategories, 1);

    answer = CCategoryTreeCtrl::kMatchAllCommand;
    press(C::kSavedSearchMatchMenuCommand);
    ASSERT_EQ(shown.size(), 3u);
    // The same two ids appear in both menus, and the button pressed decides which option they
    // change. Here the mark is still on 2991, although the categories already match all.
    EXPECT_EQ(shown[2], (std::vector<int>{2990, -2991})) << "the saved searches' match entries only";
    EXPECT_EQ(options.GetCategoryTreeOptions().Lock()->m_savedSearchesMatchAll, 1);
    EXPECT_EQ(options.GetCategoryTreeOptions().Lock()->m_matchAll, 1) << "the categories' mode is its own";

    // New category from the head's button with a rating as the caret: a top category, named
    // in the dialog.
    control->SelectCaret(control->GetChildItem(control->GetHeadItem(C::kRatingsText)));
    bool dialogSeen = false;
    // Opening the dialog starts a modal loop, so the press does not return until it closes. A
    // timer still fires inside that loop and can fill in the dialog from there.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CCategoryCreateDlg*>(top); dialog && dialog->IsModal()) {
                dialogSeen = true;
                dialog->GetNameBox()->SetValue("Trips");
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(dialog->FindWindow(wxID_OK));
                dialog->GetEventHandler()->ProcessEvent(ok);
                // If OK was not accepted the dialog is still open. Cancelling it then lets the
                // test fail on its checks instead of waiting without end.
                if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
            }
    });
    timer.Start(200);
    press(C::kNewCategoryCommand);
    timer.Stop();
    ASSERT_TRUE(dialogSeen) << "the create dialog opened";
    Node* trips = tree->FindChildByName(nullptr, L"Trips");
    ASSERT_NE(trips, nullptr) << "a top category";
    const TreeItem row = control->FindCategoryItem(trips);
    // The row sits directly below the head, so the new category appears at the top level in the
    // control as well as in the tree.
    EXPECT_EQ(control->GetParentItem(row), control->GetHeadItem(C::kCategoriesText));
    EXPECT_FALSE(control->ItemHasChildren(control->GetChildItem(control->GetHeadItem(C::kRatingsText))))
        << "nothing below the caret's rating";
    EXPECT_FALSE(control->GetDropHilightItem());
    pane->Destroy();
}

// The saved-searches head lists the folder's searches by name; rename and delete act on their
// files and the rows follow, and a refused or cancelled step leaves the files as they were.
TEST_F(CategoryTrees, SavedSearchRowsFollowTheirFolder) {
    UseBundle bundle;
    ScratchFolder searches;
    searches.Write("Rome trip.search");
    searches.Write("beach.search");
    // A file without the searches' extension, there to show that it is neither listed nor touched.
    searches.Write("notes.txt");
    auto* pane = new CCategoryTreeBar(window, &frame, [this] { return tree; });
    pane->SetSize(window->GetClientSize());
    CCategoryTreeCtrl* control = pane->GetTree();
    ASSERT_NE(control, nullptr);
    Settle(10);
    control->SetSavedSearchFolder(searches.Path().wstring());
    const TreeItem head = control->GetHeadItem(CBaseCategoryTreeCtrl::kSavedSearchesText);
    // Reads the names from the rows on each call and checks their kind on the way, so the
    // clickable text shown for an empty folder cannot pass as a search.
    const auto rows = [&] {
        std::vector<std::wstring> names;
        for (TreeItem row = control->GetChildItem(head); row; row = control->GetNextSiblingItem(row)) {
            EXPECT_EQ(control->SpecialOf(row)->GetKind(), CCategoryTreeBaseItem::kSavedSearch);
            names.push_back(control->SpecialOf(row)->GetText());
        }
        return names;
    };
    // Looks a row up by its name each time, because a rename or delete refills the rows and items
    // taken earlier may no longer exist. It gives an empty item when there is no such row.
    const auto row = [&](const std::wstring& name) {
        for (TreeItem r = control->GetChildItem(head); r; r = control->GetNextSiblingItem(r))
            if (control->SpecialOf(r)->GetText() == name) return r;
        return TreeItem{};
    };
    // A comparison by character code would put Rome trip first, as capital R comes before small b.
    ASSERT_EQ(rows(), (std::vector<std::wstring>{L"beach", L"Rome trip"})) << "by name without case";

    // What the row's commands may do; Run and New go to the search pane through the frame.
    control->SelectCaret(row(L"beach"));
    using C = CCategoryTreeCtrl;
    for (int command : {C::kRenameSavedSearchCommand, C::kDeleteSavedSearchCommand, C::kRunSavedSearchCommand,
                        C::kNewSavedSearchCommand})
        EXPECT_EQ(control->CommandState(command), true) << command;
    control->RunCommand(C::kRunSavedSearchCommand);
    control->RunCommand(C::kNewSavedSearchCommand);
    // Running sends action 4 with the name of the caret's row, and a new search sends action 5.
    // Both are marked as coming from the tree.
    EXPECT_EQ(frame.savedSearchNotices, (std::vector<Frame::Notice>{{4, L"beach", 1}, {5, L"", 1}}));
    control->SelectCaret(control->GetChildItem(control->GetHeadItem(C::kRatingsText)));
    EXPECT_EQ(control->CommandState(C::kRenameSavedSearchCommand), false) << "a rating is no saved search";
    EXPECT_EQ(control->CommandState(C::kRunSavedSearchCommand), false);
    EXPECT_EQ(control->CommandState(C::kNewSavedSearchCommand), true) << "a new search needs no row";

    // A search begun here and saved in the pane comes back as its row, selected (without case).
    SavedSearchUT saved(6, L"ROME TRIP");
    // The notice is handed to the control directly, not through the frame, and its name is spelled
    // differently from the file's so that the match has to ignore case.
    control->Update(nullptr, &saved);
    Settle(5);
    EXPECT_TRUE(control->IsItemSelected(row(L"Rome trip")));

    std::wstring asked;
    // Replaces the name question: it notes the name it was offered and answers without an
    // extension, which the rename adds to the file.
    control->askSavedSearchName = [&](const std::wstring& old) {
        asked = old;
        return std::wstring(L"Coast");
    };
    control->SelectCaret(row(L"beach"));
    control->RunCommand(C::kRenameSavedSearchCommand);
    EXPECT_EQ(asked, L"beach");
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"Coast", L"Rome trip"}));
    EXPECT_TRUE(fs::exists(searches.Path() / "Coast.search"));
    EXPECT_FALSE(fs::exists(searches.Path() / "beach.search"));

    // An empty answer means cancelled, so the file has to keep its name.
    control->askSavedSearchName = [](const std::wstring&) { return std::wstring(); };
    control->SelectCaret(row(L"Coast"));
    control->RunCommand(C::kRenameSavedSearchCommand);
    EXPECT_TRUE(fs::exists(searches.Path() / "Coast.search")) << "cancelled";

    std::vector<UINT> questions;
    bool yes = false;
    // Reads `yes` when the question is asked, so the same function refuses the first delete and
    // accepts the second.
    control->askSavedSearchDelete = [&](UINT question) {
        questions.push_back(question);
        return yes;
    };
    control->SelectCaret(row(L"Rome trip"));
    control->RunCommand(C::kDeleteSavedSearchCommand);
    EXPECT_TRUE(fs::exists(searches.Path() / "Rome trip.search")) << "No keeps it";
    yes = true;
    control->SelectCaret(row(L"Rome trip"));
    control->RunCommand(C::kDeleteSavedSearchCommand);
    // Asked both times: a refusal is not remembered, and an agreement is needed for each delete.
    EXPECT_EQ(questions, (std::vector<UINT>{SavedSearchFolder::kConfirmDeleteMessage,
                                            SavedSearchFolder::kConfirmDeleteMessage}));
    EXPECT_FALSE(fs::exists(searches.Path() / "Rome trip.search"));
    EXPECT_EQ(rows(), std::vector<std::wstring>{L"Coast"});
    EXPECT_TRUE(fs::exists(searches.Path() / "notes.txt"));

    // The last one gone: the head offers a new search again.
    control->SelectCaret(row(L"Coast"));
    // The deletion goes through because `yes` is still true from the step before.
    control->RunCommand(C::kDeleteSavedSearchCommand);
    const TreeItem text = control->GetChildItem(head);
    ASSERT_TRUE(text);
    EXPECT_EQ(control->SpecialOf(text)->GetKind(), CCategoryTreeBaseItem::kClickableText);
    pane->Destroy();
}

}  // namespace

namespace {

// A menu as text: entries by label with their node's name, sub-menus indented.
void DescribeMenu(const wxMenu& menu, const std::map<int, const Node*>& commands, int depth, std::string& out) {
    for (size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
        const wxMenuItem* entry = menu.FindItemByPosition(i);
        // Two blanks for each level, so the depth of a sub-menu can be read from the text.
        out += std::string(size_t(depth) * 2, ' ');
        if (entry->IsSeparator()) {
            out += "-\n";
            continue;
        }
        // The label as the menu stores it, with the markers for access keys left in. That is how
        // the doubled ampersand can be seen in the result.
        out += entry->GetItemLabel().ToStdString();
        // Just commands found in the map get a name after them. The title of a sub-menu carries no
        // such command, so it stands alone.
        if (const auto it = commands.find(entry->GetId()); it != commands.end())
            out += " = " + wxString(CCategoryTree::GetNodeName(it->second)).ToStdString();
        out += "\n";
        if (entry->GetSubMenu()) DescribeMenu(*entry->GetSubMenu(), commands, depth + 1, out);
    }
}

// The category accelerators' source: the base built without a window has the windowed one's
// rows, and the category menus made from the two are the same.
TEST_F(CategoryTrees, TheWindowlessBuildGivesTheWindowedMenus) {
    // An ampersand in a menu label marks an access key, so one that is part of a name has to be
    // doubled to be shown. This category tests that.
    ASSERT_TRUE(tree->AddCategory(tree->FindChildByName(nullptr, L"Places"), L"R&D", 0));
    // Each control fills a fresh menu with ids counted from the same start. The ids do not appear
    // in the text, so the comparison is of labels, nodes and nesting.
    const auto describe = [](const CBaseCategoryTreeCtrl& control) {
        wxMenu menu;
        std::map<int, const Node*> commands;
        int next = 8000;
        control.BuildCategoryMenu(menu, commands, next);
        std::string out;
        DescribeMenu(menu, commands, 0, out);
        return out;
    };
    // The constructor without a parent makes a control that has rows but no window. No window owns
    // it, so it can live on the stack.
    CBaseCategoryTreeCtrl windowless(&frame, tree, 0x09F);
    EXPECT_FALSE(windowless.HasTreeWindow());
    windowless.BuildTree();
    EXPECT_EQ(Heads(windowless), (std::vector<UINT>{CBaseCategoryTreeCtrl::kCategoriesText,
                                                    CBaseCategoryTreeCtrl::kRatingsText,
                                                    CBaseCategoryTreeCtrl::kMetadataText,
                                                    CBaseCategoryTreeCtrl::kSpecialSetsText}));
    CBaseCategoryTreeCtrl* windowed = Make(0x09F);
    const std::string menu = describe(windowless);
    EXPECT_EQ(menu, describe(*windowed));
    // A category with children becomes a sub-menu, which cannot be chosen itself. Its first entry
    // is therefore the category again, then a separator, then the children by name.
    EXPECT_EQ(menu,
              "Events = Events\n"
              "Other = Other\n"
              "People\n"
              "  People = People\n"
              "  -\n"
              "  Anna = Anna\n"
              "Places\n"
              "  Places = Places\n"
              "  -\n"
              "  R&&D = R&D\n"
              "  Rome = Rome\n");
    // Rows come and go as in the window; nothing is expanded or selected without one.
    Node* rome = tree->FindByName(tree->GetRoot(), L"Rome", true);
    // Takes out the row alone, and the lookup below then finds none, as it would in a window.
    windowless.DeleteNodeItem(rome);
    EXPECT_FALSE(windowless.FindCategoryItem(rome));
    const TreeItem head = windowless.GetHeadItem(CBaseCategoryTreeCtrl::kCategoriesText);
    // Expansion, caret and rectangles belong to a window. Without one the calls answer false or
    // empty and can still be made.
    EXPECT_FALSE(windowless.Expand(head));
    EXPECT_FALSE(windowless.IsItemExpanded(head));
    EXPECT_FALSE(windowless.GetCaretItem());
    EXPECT_TRUE(windowless.GetItemRect(head).IsEmpty());
    windowed->Destroy();
}

}  // namespace
}  // namespace
}  // namespace CategoryTreeCtrlTest_cpp
