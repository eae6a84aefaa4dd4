// The filmstrip's rules: the items of each mode, insertion, selection by sameness, keys, steps,
// the overflow and heights of its pane, the caption buttons, applying develop settings, and the
// busy indicator's percent.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "Data/DirEntry.h"
#include "Viewer/AnimateControlModel.h"
#include "Viewer/Filmstrip.h"

namespace FilmstripTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace filmstrip;

namespace {

// The entry is made from the path alone and nothing is written to disk, so the paths in these
// tests need not exist. The name is cut from the path: /p/a.jpg gives the name a.jpg.
DirEntryRefCountPtr Item(const std::wstring& path) {
    FindData data;
    data.name = fs::path(path).filename().wstring();
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}

// Kinds by extension: .txt unsupported, .mp3 and .mp4 media, .xcl the second exclusion.
class FakeTests : public IItemTests {
public:
    // The null test comes first because Ext dereferences the item. An extension the fake does not
    // know, or none at all, counts as supported; .txt is the one refusal.
    bool IsSupported(const DirEntryRefCountPtr& item) override { return item && Ext(item) != L".txt"; }
    // Unlike IsSupported, this answer and the next one go straight to Ext, so they may be asked
    // about a non-null item only. The model has to ask IsSupported first.
    bool IsAudioOrVideo(const DirEntryRefCountPtr& item) override { return Ext(item) == L".mp3" || Ext(item) == L".mp4"; }
    bool IsSecondExcluded(const DirEntryRefCountPtr& item) override { return Ext(item) == L".xcl"; }
    // Items are the same when their paths are equal, not when their handles are. That lets a test
    // build a second Item for a path and find the first one with it. A null handle is the same as
    // nothing, not even another null.
    bool IsSame(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) override {
        return a && b && a->GetPath() == b->GetPath();
    }
    // The dot and the letter case are kept, so .MP3 would not match .mp3 here. It is static
    // because the develop-settings host further down uses it too.
    static std::wstring Ext(const DirEntryRefCountPtr& item) { return fs::path(item->GetPath()).extension().wstring(); }
};

// Stands in for the viewer the strip drives: it records what it is asked and gives answers the
// test sets in its fields, so a test can check both the call and what the strip makes of the
// reply.
class FakeViewer : public IStripViewer {
public:
    void ShowStripItem(const DirEntryRefCountPtr& item) override { shown.push_back(item->GetPath()); }
    // Both arguments are recorded as a pair so that the interior flag can be checked together with
    // the index. The returned goToAnswer is what OpenItem hands back outside view mode.
    int GoToStripIndex(int index, bool interior) override {
        goTo.push_back({index, interior});
        return goToAnswer;
    }
    // The fixed 10 is larger than any index in the fixture, so a viewer index in checked cannot be
    // mistaken for a strip index.
    int ViewerIndexOf(const DirEntryRefCountPtr& item) override { return item ? 10 : -1; }
    // The out value is written even when the move is refused. A refusal must therefore leave the
    // caller's index alone whatever moved holds.
    bool CheckMoveTarget(int viewerIndex, int* moved) override {
        checked = viewerIndex;
        *moved = insertAhead;
        return allow;
    }
    std::vector<std::wstring> shown;
    std::vector<std::pair<int, bool>> goTo;
    // checked starts at -1, a value CheckMoveTarget does not store for a non-null item, so -1
    // afterwards means the strip did not ask. insertAhead is the number of places the check
    // reports the clicked item has moved.
    int goToAnswer = 1, checked = -1, insertAhead = 0;
    bool allow = true;
};

// Eight files with the kinds mixed between the pictures, so filtering shifts the indexes. View
// mode keeps seven, all but notes.txt; develop and edit keep a.jpg, b.cr2, c.png and e.tif at 0 to
// 3. The indexes in the tests below depend on this order.
CDirRefTable Fixture() {
    CDirRefTable t;
    for (const wchar_t* p : {L"/p/a.jpg", L"/p/notes.txt", L"/p/b.cr2", L"/p/song.mp3", L"/p/c.png", L"/p/clip.mp4",
                             L"/p/d.xcl", L"/p/e.tif"})
        t.Add(Item(p));
    return t;
}

// Reduces a table to its file names in table order, so one comparison checks content, order and
// count together.
std::vector<std::wstring> Names(const CDirRefTable& t) {
    std::vector<std::wstring> out;
    for (int i = 0; i < t.GetCount(); ++i) out.push_back(fs::path(t.GetAt(i)->GetPath()).filename().wstring());
    return out;
}

}  // namespace

// All holds every supported item whatever the mode, while Shown is the part the current mode lets
// through. Rebuild filters Shown again from All, so going back to view mode brings the sounds and
// films back.
TEST(StripModel, RebuildPerMode) {
    FakeTests tests;
    StripModel strip(tests);
    strip.SetItems(Fixture(), filmstrip::kModeView);
    const std::vector<std::wstring> all{L"a.jpg", L"b.cr2", L"song.mp3", L"c.png", L"clip.mp4", L"d.xcl", L"e.tif"};
    EXPECT_EQ(Names(strip.All()), all);  // the unsupported file never enters
    EXPECT_EQ(Names(strip.Shown()), all);
    EXPECT_FALSE(strip.MultipleSelection());
    // Besides the two media files, d.xcl goes as well: the second exclusion applies in develop and
    // edit mode but not in view mode.
    const std::vector<std::wstring> pictures{L"a.jpg", L"b.cr2", L"c.png", L"e.tif"};
    for (int mode : {filmstrip::kModeDevelop, filmstrip::kModeEdit}) {
        SCOPED_TRACE(mode);
        strip.Rebuild(mode);
        EXPECT_EQ(Names(strip.Shown()), pictures);
        // Develop and edit show the same pictures and differ in what can be done with them:
        // several items can be selected, and a context menu opened, in develop mode alone.
        EXPECT_EQ(strip.MultipleSelection(), mode == filmstrip::kModeDevelop);
        EXPECT_EQ(strip.HasContextMenu(), mode == filmstrip::kModeDevelop);
    }
    // The remembered item is found again when it is still shown, by sameness.
    EXPECT_EQ(strip.Rebuild(filmstrip::kModeDevelop, Item(L"/p/c.png")), 2);
    // The same remembered item gives different answers by mode. Develop filters song.mp3 out, so
    // there is no index and the result is -1; in view mode it stands third, after a.jpg and b.cr2,
    // so the result is 2.
    EXPECT_EQ(strip.Rebuild(filmstrip::kModeDevelop, Item(L"/p/song.mp3")), -1);
    EXPECT_EQ(strip.Rebuild(filmstrip::kModeView, Item(L"/p/song.mp3")), 2);
    // Clearing empties both lists. If All kept its items, a later Rebuild would bring them back.
    strip.ClearItems();
    EXPECT_EQ(strip.All().GetCount(), 0);
    EXPECT_EQ(strip.Count(), 0);
}

// The program's tests keep the kind of an extension through a fill: the answers are the same as
// one by one, a folder named like a sound file stays unsupported, a name without an extension is
// asked by its whole name, and after the fill nothing is kept.
TEST(StripModel, TheProgramsTestsAnswerAlikeInsideAFill) {
    FindData folderData;
    // The name ends like a sound file, but the attribute makes it a folder. It is placed between
    // two real .mp3 items, so an answer kept for the extension from its neighbour would wrongly
    // list it.
    folderData.name = L"album.mp3";
    folderData.attributes = kAttrDirectory;
    const DirEntryRefCountPtr folder(new CDirEntry(L"/m/album.mp3", folderData));
    const DirEntryRefCountPtr items[] = {Item(L"/m/a.mp3"), folder, Item(L"/m/b.mp3"), Item(L"/m/film.mp4"),
                                         Item(L"/m/notes.txt"), Item(L"/m/README"), Item(L"/m/c.MP3")};
    IItemTests& tests = FileItemTests();
    std::vector<std::pair<bool, bool>> alone;
    // Asks item by item, outside a fill, and keeps the pairs in the order of items: supported
    // first, sound or film second. These answers are the yardstick for the fill below.
    for (const DirEntryRefCountPtr& item : items) alone.emplace_back(tests.IsSupported(item), tests.IsAudioOrVideo(item));
    EXPECT_EQ(alone[0], std::pair(true, true)) << "a sound is listed";
    EXPECT_FALSE(alone[1].first) << "a folder is never listed";
    EXPECT_EQ(alone[3], std::pair(true, true));
    EXPECT_FALSE(alone[4].first);
    CDirRefTable table;
    for (const DirEntryRefCountPtr& item : items) table.Add(item);
    // Built without a tests argument, unlike the models in the other tests, which are given the
    // fake.
    StripModel model;
    model.SetItems(table, filmstrip::kModeView);
    std::vector<std::wstring> listed;
    for (int i = 0; i < model.Count(); ++i) listed.push_back(model.Shown().GetAt(i)->GetPath());
    // The expected list is derived from the single answers, not written out, so README and c.MP3
    // are checked for agreement between the two ways of asking rather than for a fixed answer.
    std::vector<std::wstring> expected;
    for (size_t i = 0; i < std::size(items); ++i)
        if (alone[i].first) expected.push_back(items[i]->GetPath());
    EXPECT_EQ(listed, expected);
    // Without a remembered item there is nothing to find again, so the result is -1.
    EXPECT_EQ(model.Rebuild(filmstrip::kModeDevelop), -1);
    EXPECT_EQ(model.Count(), 0) << "develop mode leaves the sounds and films out";
}

// The focus is an index, so an insertion at or before it has to push it up by one for it to stay
// on the same item. An insertion behind it must leave it alone.
TEST(StripModel, InsertAfterMovesTheFocusOnlyWhenBefore) {
    struct Row {
        // existing is the item to insert behind, and at is where the new one must land. First row:
        // a.jpg is at 0, so the new item lands at 1 and the focus on c.png goes from 2 to 3. Last
        // row: e.tif is at 3, the new item lands at 4 and a focus of 1 stays.
        const wchar_t* existing;
        int focus, newFocus, at;
    };
    const Row rows[] = {
        {L"/p/a.jpg", 2, 3, 1},  // before the focus
        {L"/p/b.cr2", 1, 1, 2},  // right behind the focused item: the focus stays
        {L"/p/e.tif", 1, 1, 4},  // after the focus
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.existing);
        // A new strip for each row, since an insertion changes the indexes the next row counts on.
        FakeTests tests;
        StripModel strip(tests);
        strip.SetItems(Fixture(), filmstrip::kModeEdit);
        int focus = row.focus;
        ASSERT_TRUE(strip.InsertAfter(Item(row.existing), Item(L"/p/new.jpg"), &focus));
        EXPECT_EQ(focus, row.newFocus);
        EXPECT_EQ(strip.FindShown(Item(L"/p/new.jpg")), row.at);
        // The new item joins the full list as well as the shown one: All goes from 7 to 8.
        // Otherwise the next Rebuild would lose it.
        EXPECT_EQ(strip.All().GetCount(), 8);
    }
    FakeTests tests;
    StripModel strip(tests);
    // Edit mode matters for the second refusal: song.mp3 is in the full list but filtered out
    // here, so there is no shown position to insert behind. After the three refusals the strip
    // still shows its four pictures.
    strip.SetItems(Fixture(), filmstrip::kModeEdit);
    int focus = 0;
    EXPECT_FALSE(strip.InsertAfter(Item(L"/p/a.jpg"), Item(L"/p/x.txt"), &focus));       // unsupported
    EXPECT_FALSE(strip.InsertAfter(Item(L"/p/song.mp3"), Item(L"/p/x.jpg"), &focus));    // not shown
    EXPECT_FALSE(strip.InsertAfter(DirEntryRefCountPtr(), Item(L"/p/x.jpg"), &focus));  // no handle
    EXPECT_EQ(strip.Count(), 4);
}

// OpenItem takes two routes. In view mode the item itself goes to ShowStripItem and the result is
// 0; in the other modes the index goes to GoToStripIndex and the viewer's answer is returned.
TEST(StripModel, OpenFocusedItemAndSwitching) {
    FakeTests tests;
    StripModel strip(tests);
    FakeViewer viewer;
    strip.SetItems(Fixture(), filmstrip::kModeView);
    EXPECT_EQ(strip.OpenItem(2, viewer), 0);
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(viewer.shown[0], L"/p/song.mp3");
    // While the viewer fills the strip the follow flag is 0: selecting asks nothing.
    strip.SetFollow(false);
    EXPECT_EQ(strip.OpenItem(3, viewer), 0);
    EXPECT_EQ(viewer.shown.size(), 1u);
    strip.SetFollow(true);
    // The fixture shows seven items in view mode, so 7 is the first index past the end. Indexes
    // outside 0 to 6 are ignored without reaching the viewer.
    EXPECT_EQ(strip.OpenItem(-1, viewer), 0);
    EXPECT_EQ(strip.OpenItem(7, viewer), 0);
    EXPECT_EQ(viewer.shown.size(), 1u);

    strip.Rebuild(filmstrip::kModeDevelop);
    // Develop mode shows four items. The interior flag is true for an item with neighbours on both
    // sides, so index 1 carries it while the ends, 0 and 3, do not.
    EXPECT_EQ(strip.OpenItem(0, viewer), 1);
    EXPECT_EQ(strip.OpenItem(1, viewer), 1);
    EXPECT_EQ(strip.OpenItem(3, viewer), 1);
    EXPECT_EQ(viewer.goTo, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {3, false}}));

    int index = 1;
    // A refusal from the viewer returns false and keeps the index as it was, so the caller can go
    // on using it.
    viewer.allow = false;
    EXPECT_FALSE(strip.CanSwitchTo(&index, viewer));
    EXPECT_EQ(index, 1);
    viewer.allow = true;
    viewer.insertAhead = 1;  // the check put a copy of the current item ahead of the clicked one
    // One item was put ahead of the clicked one, so the index is corrected from 1 to 2. Without
    // that the strip would open the inserted copy instead of the item the user clicked.
    EXPECT_TRUE(strip.CanSwitchTo(&index, viewer));
    EXPECT_EQ(index, 2);
    strip.Rebuild(filmstrip::kModeView);
    // Reset because the earlier checks left 10 here; a -1 after the call then shows that the
    // viewer was not asked.
    viewer.checked = -1;
    EXPECT_TRUE(strip.CanSwitchTo(&index, viewer));
    EXPECT_EQ(viewer.checked, -1);  // view mode asks nothing
}

// Keys clamp at the ends and do not wrap: left at 0 stays at 0, and right at 4 of 5 stays at 4.
// Page up and page down go to the ends like home and end, and up and down do not move in a single
// row.
TEST(StripNavigation, KeysTable) {
    struct Row {
        // from is the focused index, or -1 when nothing has the focus. With a count of 0 there is
        // no valid target, so the answer is -1 whatever from is.
        StripKey key;
        int from, count, to;
    };
    const Row rows[] = {
        {StripKey::home, 3, 5, 0},  {StripKey::pageUp, 3, 5, 0}, {StripKey::end, 1, 5, 4},
        {StripKey::pageDown, 1, 5, 4}, {StripKey::left, 0, 5, 0},  {StripKey::left, 3, 5, 2},
        {StripKey::right, 4, 5, 4}, {StripKey::right, 3, 5, 4}, {StripKey::up, 2, 5, 2},
        {StripKey::down, 2, 5, 2},  {StripKey::right, 0, 0, -1}, {StripKey::home, -1, 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.key) << " from " << row.from << " of " << row.count);
        EXPECT_EQ(NavigateTarget(row.key, row.from, row.count), row.to);
    }
    // Steps give -1 at the end where the keys clamp, so a caller can tell that there is no further
    // item. The flag skips one: from 2 of 5 it lands on 4, and from 3 it would land on 5, which
    // does not exist.
    EXPECT_EQ(StepNextTarget(3, 5, true), -1);  // from the second-to-last item the skip goes past
    EXPECT_EQ(StepNextTarget(3, 5, false), 4);
    EXPECT_EQ(StepNextTarget(2, 5, true), 4);
    EXPECT_EQ(StepNextTarget(4, 5, false), -1);
    EXPECT_EQ(StepPreviousTarget(0), -1);
    EXPECT_EQ(StepPreviousTarget(3), 2);
}

// The numbers rest on cells 81 pixels wide: 10 cells need 810 and overflow a width of 700, while 8
// need 648 and fit.
TEST(StripLayout, OverflowAndHeights) {
    EXPECT_TRUE(Overflows(10, 700));   // 810 > 700
    EXPECT_FALSE(Overflows(8, 700));   // 648
    EXPECT_FALSE(Overflows(10, 700, false));  // collapsed: no bars
    EXPECT_FALSE(Overflows(0, 0));
    // An overflowing row makes the layout 150 high instead of 115, 35 more. Three cells need 243
    // of 700 and stay at 115, and a negative count is treated like a row that fits.
    EXPECT_EQ(FixedLayoutHeight(10, 700), 150);
    EXPECT_EQ(FixedLayoutHeight(3, 700), 115);
    EXPECT_EQ(FixedLayoutHeight(-1, 0), 115);  // no strip yet
    EXPECT_EQ(PaneHeight(false), 22);
    EXPECT_EQ(PaneHeight(true), 117);
    // Centring: cell 5 of 81-pixel cells in a 400-pixel client of 20 cells.
    EXPECT_EQ(CentredScroll(5 * 81, 81, 400, 20 * 81), 5 * 81 + 40 - 200);
    // Centring the first cell would give 0 + 40 - 200 = -160, which is held at 0.
    EXPECT_EQ(CentredScroll(0, 81, 400, 20 * 81), 0);
    // The last cell would ask for 1539 + 40 - 200 = 1379, but the furthest scroll is 1620 - 400 =
    // 1220. Going past it would show empty space behind the last cell.
    EXPECT_EQ(CentredScroll(19 * 81, 81, 400, 20 * 81), 20 * 81 - 400);
    EXPECT_EQ(CentredScroll(2 * 81, 81, 400, 3 * 81), 0);  // all in view
}

TEST(StripCaption, RectanglesHitsAndHover) {
    // The arguments are the pane's width and the widths of the two button texts. The buttons sit 5
    // pixels either side of the middle, 300. Previous runs from 226 to 295: a 16-pixel arrow, a
    // gap of 3, then 50 of text. Next runs from 305 to 355: 30 of text, a gap of 4, then the
    // arrow.
    const CaptionLayout c = LayoutCaption(600, 50, 30);
    auto eq = [](const RECT& r, LONG l, LONG t, LONG rr, LONG b) {
        return r.left == l && r.top == t && r.right == rr && r.bottom == b;
    };
    EXPECT_TRUE(eq(c.previousButton, 300 - 5 - 50 - 19, 2, 295, 18));
    EXPECT_TRUE(eq(c.previousArrow, 226, 2, 242, 18));
    EXPECT_TRUE(eq(c.nextButton, 305, 2, 355, 18));
    EXPECT_TRUE(eq(c.nextArrow, 339, 2, 355, 18));
    EXPECT_TRUE(eq(c.toggle, 568, 2, 584, 18));
    EXPECT_TRUE(HitTestButton(c, kNextCommand, POINT{320, 10}));
    // The point 290 lies in the previous button, which ends at 295, and left of the next one,
    // which starts at 305.
    EXPECT_FALSE(HitTestButton(c, kNextCommand, POINT{290, 10}));
    EXPECT_TRUE(HitTestButton(c, kPreviousCommand, POINT{290, 10}));
    EXPECT_TRUE(HitTestButton(c, kToggleButton, POINT{570, 3}));
    EXPECT_FALSE(HitTestButton(c, kToggleButton, POINT{570, 19}));
    EXPECT_FALSE(HitTestButton(c, kSpareButton1, POINT{0, 0}));
    // The point is inside the next button, so the false answer comes from the id 42, which names
    // no button.
    EXPECT_FALSE(HitTestButton(c, 42, POINT{320, 10}));

    // Holds which button the pointer is over. Move and Leave return whether that changed, which is
    // the cue to repaint. WantsLeaveNotice answers true once and is armed again by Leave, so the
    // request is made once per visit of the pointer.
    CaptionHover hover;
    EXPECT_TRUE(hover.WantsLeaveNotice());
    EXPECT_FALSE(hover.WantsLeaveNotice());
    EXPECT_TRUE(hover.Move(c, POINT{320, 10}));
    EXPECT_TRUE(hover.Next());
    EXPECT_FALSE(hover.Move(c, POINT{330, 12}));  // still on it: no repaint
    EXPECT_TRUE(hover.Move(c, POINT{570, 10}));
    EXPECT_TRUE(hover.Toggle());
    EXPECT_FALSE(hover.Next());
    EXPECT_TRUE(hover.Leave());
    EXPECT_FALSE(hover.Toggle());
    EXPECT_TRUE(hover.WantsLeaveNotice());

    // The arrow leading off the end is disabled: previous at index 0, next at index 4 of 5. A
    // single item is both first and last, so both are disabled.
    EXPECT_TRUE(ArrowsFor(0, 5).previousDisabled);
    EXPECT_FALSE(ArrowsFor(0, 5).nextDisabled);
    EXPECT_TRUE(ArrowsFor(4, 5).nextDisabled);
    EXPECT_FALSE(ArrowsFor(4, 5).previousDisabled);
    EXPECT_TRUE(ArrowsFor(0, 1).previousDisabled && ArrowsFor(0, 1).nextDisabled);
}

namespace {
// Records each kind of call in its own list, so the test can see which route an item took. Paths
// in readOnly make the write fail, both for ordinary items and for the current one.
class FakeApplyHost : public IDevelopApplyHost {
public:
    void SetProgressText(const std::wstring& text) override { texts.push_back(text); }
    void SetProgress(int done, int) override { steps.push_back(done); }
    // current starts empty, so no item counts as the viewer's own until a test names one.
    bool IsCurrentItem(const DirEntryRefCountPtr& item) override { return item->GetPath() == current; }
    bool ApplyToCurrent() override {
        ++appliedToCurrent;
        return !readOnly.count(current);
    }
    bool MergeSettings(const DirEntryRefCountPtr&, std::wstring& text) override {
        text = L"<settings/>";
        return true;
    }
    // The refusal comes before the recording, so stored lists successful writes alone.
    bool StoreSettings(const DirEntryRefCountPtr& item, const std::wstring& text) override {
        if (readOnly.count(item->GetPath())) return false;
        stored.push_back(item->GetPath() + L"=" + text);
        return true;
    }
    // Decides the follow-up of a successful write: a .cr2 gets its thumbnail rebuilt, and the
    // others are recorded as changed.
    bool TakesDevelopSettings(const DirEntryRefCountPtr& item) override { return FakeTests::Ext(item) == L".cr2"; }
    void RebuildThumbnail(const DirEntryRefCountPtr& item) override { rebuilt.push_back(item->GetPath()); }
    void RecordChanged(const DirEntryRefCountPtr& item) override { recorded.push_back(item->GetPath()); }

    std::wstring current;
    std::set<std::wstring> readOnly;
    std::vector<std::wstring> texts, stored, rebuilt, recorded;
    std::vector<int> steps;
    int appliedToCurrent = 0;
};
}  // namespace

TEST(ApplyDevelopSettings, GoesOnPastAnUnwritableItemAndNamesIt) {
    CDirRefTable selection;
    for (const wchar_t* p : {L"/ro/one.cr2", L"/ro/two.cr2", L"/ro/three.jpg"}) selection.Add(Item(p));
    FakeApplyHost host;
    host.readOnly = {L"/ro/two.cr2"};
    // The template is filled with the word, the one-based position, the second word and the count:
    // %1 %2 %3 %4 becomes Item 1 of 3.
    const DevelopApplyResult result = ApplyDevelopSettings(selection, host, {L"%1 %2 %3 %4", L"Item", L"of"});
    EXPECT_EQ(host.stored, (std::vector<std::wstring>{L"/ro/one.cr2=<settings/>", L"/ro/three.jpg=<settings/>"}));
    // two.cr2 appears in neither follow-up list, because its write failed. The other two split by
    // kind: the .cr2 is rebuilt and the .jpg recorded.
    EXPECT_EQ(host.rebuilt, (std::vector<std::wstring>{L"/ro/one.cr2"}));
    EXPECT_EQ(host.recorded, (std::vector<std::wstring>{L"/ro/three.jpg"}));
    EXPECT_EQ(host.texts, (std::vector<std::wstring>{L"Item 1 of 3", L"Item 2 of 3", L"Item 3 of 3"}));
    // The progress value is zero-based while the text counts from 1, and the refused item takes
    // its step like the rest.
    EXPECT_EQ(host.steps, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(result.changed, 2);
    EXPECT_EQ(result.notChanged, 1);
    const std::wstring message = DevelopApplyFailureMessage(result);
    EXPECT_NE(message.find(L"/ro/two.cr2"), std::wstring::npos);
    EXPECT_NE(message.find(L"1 item"), std::wstring::npos);

    // The viewer's current item goes through the viewer's own command, never to its file
    // directly; when that fails it is counted and named like the others.
    FakeApplyHost second;
    second.current = L"/ro/one.cr2";
    const DevelopApplyResult all = ApplyDevelopSettings(selection, second);
    EXPECT_EQ(second.appliedToCurrent, 1);
    // Two of the three items are stored the ordinary way; the third is the current one, which took
    // the ApplyToCurrent route.
    EXPECT_EQ(second.stored.size(), 2u);
    EXPECT_EQ(all.notChanged, 0);
    EXPECT_TRUE(DevelopApplyFailureMessage(all).empty());
    FakeApplyHost third;
    third.current = L"/ro/one.cr2";
    // The current item is the read-only one, so ApplyToCurrent returns false. The loop still goes
    // on to the other two, hence 2 changed and 1 not.
    third.readOnly = {third.current};
    const DevelopApplyResult refused = ApplyDevelopSettings(selection, third);
    EXPECT_EQ(refused.changed, 2);
    EXPECT_EQ(refused.notChanged, 1);
    EXPECT_NE(DevelopApplyFailureMessage(refused).find(L"/ro/one.cr2"), std::wstring::npos);
}

// The menu from its template: presets replace the placeholder in list order, numbered from 1 and
// shown literally; without presets the pop-up goes; a template without the pop-up in its place
// gives no menu; each entry is enabled by its own rule and nothing else is.
TEST(StripContextMenu, FromTheTemplateWithThePresetsInPlaceOfThePlaceholder) {
    // The template holds one pop-up with two commands and the presets pop-up as its third entry,
    // whose single item with command 0 is the placeholder.
    MenuModel loaded;
    loaded.menus.push_back(MenuItem::Popup(L"Filmstrip", {MenuItem::Command(kStripCopySettingsCommand, L"&Copy"),
                                                          MenuItem::Command(kStripPasteSettingsCommand, L"&Paste"),
                                                          MenuItem::Popup(L"P&resets", {MenuItem::Command(0, L"x")})}));
    // The second flag is false and Copy is the entry disabled below, while Paste and the presets
    // stay enabled.
    const StripContextMenu menu = BuildStripContextMenu(loaded, {L"Bright & Warm", L"Cool", L"&&"}, true, false, true);
    ASSERT_EQ(menu.items.size(), 3u);
    EXPECT_EQ(menu.items[0].command, kStripCopySettingsCommand);
    EXPECT_EQ(menu.items[1].command, kStripPasteSettingsCommand);
    ASSERT_TRUE(menu.items[2].popup);
    EXPECT_EQ(menu.items[2].text, L"P&resets");
    const std::vector<MenuItem>& presets = menu.items[2].items;
    ASSERT_EQ(presets.size(), 3u);
    // An ampersand in menu text marks the shortcut letter, so each one in a preset's name is
    // doubled to show as itself. A name of two ampersands therefore becomes four.
    const std::pair<int, std::wstring> expected[] = {{1, L"Bright && Warm"}, {2, L"Cool"}, {3, L"&&&&"}};
    for (size_t i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(presets[i].command, expected[i].first);
        EXPECT_EQ(presets[i].text, expected[i].second);
    }
    // 4 is one past the three presets, 0 is the replaced placeholder, and kStripMenu is not an
    // entry of this menu; all three must read as disabled.
    const std::pair<int, bool> enabled[] = {{kStripCopySettingsCommand, false}, {kStripPasteSettingsCommand, true},
                                            {1, true}, {3, true}, {4, false}, {0, false}, {kStripMenu, false}};
    for (const auto& [command, on] : enabled) EXPECT_EQ(menu.IsEnabled(command), on) << command;

    const StripContextMenu none = BuildStripContextMenu(loaded, {}, true, true, true);
    ASSERT_EQ(none.items.size(), 2u) << "no presets, no pop-up";
    EXPECT_FALSE(none.IsEnabled(1));

    // Removing the last entry takes the presets pop-up away. The empty model after it has no menu
    // at all, so the builder has to check both levels before it indexes into them.
    MenuModel broken = loaded;
    broken.menus[0].items.pop_back();
    EXPECT_TRUE(BuildStripContextMenu(broken, {L"Cool"}, true, true, true).items.empty());
    EXPECT_TRUE(BuildStripContextMenu(MenuModel(), {L"Cool"}, true, true, true).items.empty());
}

TEST(FormatInserts, Table) {
    EXPECT_EQ(FormatInserts(L"%1 %2 %3 %4", {L"a", L"1", L"of", L"9"}), L"a 1 of 9");
    EXPECT_EQ(FormatInserts(L"%2-%1", {L"x", L"y"}), L"y-x");
    // A number with no matching insert vanishes, and a percent sign with no digit behind it stays
    // as text.
    EXPECT_EQ(FormatInserts(L"%5 left, 100%", {L"a"}), L" left, 100%");
}

TEST(AnimateControlModel, PercentTable) {
    struct Row {
        double done, total;
        int percent;
    };
    // The result is cut, not rounded: 2 of 3 is 66.7 and gives 66. It is held between 0 and 100,
    // so 7 of 3 gives 100 and -1 of 3 gives 0, and a total of 0 gives 0 without dividing.
    const Row rows[] = {{1, 3, 33}, {2, 3, 66}, {5, 0, 0}, {7, 3, 100}, {-1, 3, 0}, {3, 3, 100}};
    for (const Row& row : rows) {
        AnimateControlModel model;
        // Moves the model off its starting value first, so a row that expects 0 shows that the
        // second call really set it.
        model.SetPercent(50, 100);
        model.SetPercent(row.done, row.total);
        EXPECT_EQ(model.Percent(), row.percent) << row.done << "/" << row.total;
    }
    AnimateControlModel model;
    EXPECT_FALSE(model.SetPercent(0, 10));  // unchanged: nothing to measure or paint
    EXPECT_TRUE(model.SetPercent(1, 10));
    EXPECT_EQ(model.DisplayText(), L"10%");
    EXPECT_TRUE(model.SetCaption(L"Listing"));
    EXPECT_FALSE(model.SetCaption(L"Listing"));
    EXPECT_EQ(model.DisplayText(), L"Listing  10%");
    int measured = 0;
    auto measure = [&](const std::wstring& text) {
        ++measured;
        return int(text.size()) * 7;
    };
    // At 7 pixels a character, 28 is a text of four characters, the length of 100%, plus a margin
    // of 16. The 12 characters now displayed would give 84, so the width does not change as the
    // percent or caption does. The second call must reuse the kept width, as the count of 1 shows.
    EXPECT_EQ(model.PreferredWidth(measure), 28 + 16);
    EXPECT_EQ(model.PreferredWidth(measure), 28 + 16);
    EXPECT_EQ(measured, 1);
    model.Start();
    // Five ticks over four frames go 1, 2, 3, 0, 1.
    for (int i = 0; i < 5; ++i) model.Tick();
    EXPECT_EQ(model.Frame(), 1);  // four frames, wrapping
    EXPECT_TRUE(model.IsVisible());
    model.Stop();
    EXPECT_FALSE(model.IsVisible());
}

}  // namespace
}  // namespace FilmstripTest_cpp
