/*
 * Checks how the status bar's texts are built from a list's counts, selection and focused item,
 * and how the task pane picks its state. Most status cases fill a StatusInput and pass it through
 * Build, which adds fixed strings and simple formatters before calling BuildStatusTexts; the name
 * cuts, the choice of list, the pane layout and the placeholder formatting are called directly.
 * The inputs are often copied or reused with one field changed, so a later check may depend on
 * what an earlier one left set. The task pane cases are a table of pane kind and selection against
 * the expected state number.
 */
#include "Browser/StatusTexts.h"

#include <gtest/gtest.h>

namespace StatusTextsTest_cpp {
namespace {
namespace {

// The date labels stand in the order of the date type, which is their index. The selection text
// takes the number of files first and the size text second.
StatusStrings Strings() {
    StatusStrings s;
    s.oneItem = L"One item selected";
    s.itemCount = L"%d items";
    s.selection = L"%d files, %s";
    s.extraStatus = L" [offline]";
    s.noDate = L"n/a";
    s.dateLabels = {L"Taken", L"Modified", L"Created", L"Added", L"Accessed"};
    return s;
}
// Plain number formatters keep the expected texts free of locale and time zone.
std::wstring Bytes(int64_t n) { return std::to_wstring(n) + L" B"; }
std::wstring Date(int64_t n) { return L"day " + std::to_wstring(n); }

StatusTextArray Build(const StatusInput& input) { return BuildStatusTexts(input, Strings(), Bytes, Date); }

TEST(StatusTexts, CountSelectionAndListStatus) {
    StatusInput one;
    one.listCount = 7;
    one.selectedCount = 1;
    EXPECT_EQ(Build(one)[0], L"One item selected") << "one item: no count";

    StatusInput none;
    none.listCount = 7;
    EXPECT_EQ(Build(none)[0], L"7 items");
    EXPECT_EQ(Build(none)[1], L"") << "no focused item, no selection";

    StatusInput withStatus = none;
    withStatus.listStatus = std::wstring(200, L'x');
    const std::wstring text = Build(withStatus)[0];
    // "7 items (" takes nine characters, so the tenth is the first x. The 200 characters of list
    // status are cut so that the whole text ends at 100.
    EXPECT_EQ(text.size(), 100u);
    EXPECT_EQ(text.substr(0, 10), L"7 items (x");

    // One file selected: its own size, never the list's total; one folder: no size.
    StatusInput oneFile = withStatus;
    // The long list status is still set in this copy, yet it appears neither beside the file's
    // size nor for the folder below: a single selection replaces it.
    oneFile.selectedCount = 1;
    oneFile.selectedFiles = 1;
    oneFile.selectedSize = 125000;
    EXPECT_EQ(Build(oneFile)[0], L"One item selected (125000 B)");
    oneFile.selectedFiles = 0;
    oneFile.selectedSize = 0;
    EXPECT_EQ(Build(oneFile)[0], L"One item selected") << "a folder";

    // Three items, one a folder: two files and their size; the focused item is not described.
    StatusInput three;
    three.listCount = 9;
    // With several items selected, text 0 goes on counting the list, and the selection moves to
    // text 1, which counts the 2 files and not the 3 items.
    three.selectedCount = 3;
    three.selectedFiles = 2;
    three.selectedSize = 2048;
    // A focused item is supplied so that the empty text 2 comes from the multiple selection and
    // not from a missing item.
    StatusItem focused;
    focused.name = L"a.jpg";
    three.focused = focused;
    const StatusTextArray texts = Build(three);
    EXPECT_EQ(texts[0], L"9 items");
    EXPECT_EQ(texts[1], L"2 files, 2048 B");
    EXPECT_EQ(texts[2], L"");
}

TEST(StatusTexts, NameCuts) {
    struct Case {
        size_t length;
        bool modified, extra;
        std::wstring expected;
    };
    const std::wstring n(80, L'n');
    const std::wstring extra = L" [offline]";  // 10 characters
    // A plain name of 60 loses its last character without dots, while 61 keeps 56 and gains three
    // dots, 59 in all. The star of a modified item needs a place too, so 59 is already cut to 55 +
    // 3 + 1. With the extra status, 50 + 10 is one too many, and here the status loses its last
    // character, not the name.
    const Case cases[] = {
        {60, true, false, n.substr(0, 55) + L"...*"},
        {58, true, false, n.substr(0, 58) + L"*"},
        {59, true, false, n.substr(0, 55) + L"...*"},
        {58, false, false, n.substr(0, 58)},
        {60, false, false, n.substr(0, 59)},
        {61, false, false, n.substr(0, 56) + L"..."},
        {58, false, true, n.substr(0, 46) + L"..." + extra},
        {58, true, true, n.substr(0, 46) + L"...*" + extra},
        {40, false, true, n.substr(0, 40) + extra},
        {50, false, true, n.substr(0, 50) + extra.substr(0, 9)},
    };
    for (const Case& c : cases) {
        StatusItem item;
        item.name = n.substr(0, c.length);
        item.modified = c.modified;
        item.extraStatus = c.extra;
        EXPECT_EQ(StatusItemName(item, extra), c.expected) << c.length << " " << c.modified << c.extra;
    }
    StatusItem link;
    link.name = L"short";
    link.shortcutTarget = L"target";
    // The extra text is passed in but not shown, since the item does not ask for it.
    EXPECT_EQ(StatusItemName(link, extra), L"short -> target");
}

TEST(StatusTexts, NeverSplitsASurrogatePair) {
    StatusItem item;
    // The name has 55 + 2 + 4 = 61 units, so the usual cut keeps 56 and would end on the first
    // half of the pair; the cut steps back to 55.
    item.name = std::wstring(55, L'a') + wchar_t(0xD83D) + wchar_t(0xDE00) + L"tail";
    EXPECT_EQ(StatusItemName(item, L""), std::wstring(55, L'a') + L"...") << "cut to 56 would split it";
    item.name = std::wstring(58, L'a') + wchar_t(0xD83D) + wchar_t(0xDE00);  // 60 units
    EXPECT_EQ(StatusItemName(item, L""), std::wstring(58, L'a')) << "cut to 59 would split it";
}

TEST(StatusTexts, DatesBySettingAndSize) {
    StatusInput input;
    input.listCount = 1;
    input.selectedCount = 1;
    StatusItem item;
    item.name = L"a.jpg";
    item.sized = true;
    item.size = 512;
    item.path = L"/p/a.jpg";
    item.description = L"JPEG";
    const wchar_t* labels[] = {L"Taken", L"Modified", L"Created", L"Added", L"Accessed"};
    for (int type = 0; type < 5; ++type) {
        input.dateType = type;
        // Clearing the dates each round leaves only the tested slot filled below, so a date read
        // from a wrong slot shows as n/a.
        item.dates = {};
        input.focused = item;
        EXPECT_EQ(Build(input)[2], L"512 B, " + std::wstring(labels[type]) + L": n/a") << "a zero date, type " << type;
        item.dates[size_t(type)] = 40 + type;
        input.focused = item;
        EXPECT_EQ(Build(input)[2], L"512 B, " + std::wstring(labels[type]) + L": day " + std::to_wstring(40 + type));
    }
    // The item still has its size of 512 and, from the last round, a date in slot 4. The expected
    // "Taken: n/a" therefore proves that the folder drops the size and that type 9 falls back to
    // the first slot, not the last.
    item.folder = true;
    input.dateType = 9;  // out of range: the first date
    input.focused = item;
    const StatusTextArray texts = Build(input);
    EXPECT_EQ(texts[2], L"Taken: n/a") << "a folder shows no size";
    EXPECT_EQ(texts[3], L"/p/a.jpg");
    EXPECT_EQ(texts[4], L"JPEG");
    item.path = std::wstring(400, L'p');
    input.focused = item;
    EXPECT_EQ(Build(input)[3].size(), kStatusTextLimit);
}

// A basket is used only if its own list exists: the first flag stands for the image basket, the
// second for the burn basket. Other kinds give the file list even when both exist.
TEST(StatusTexts, ListOfTheFocusedPaneAndPanes) {
    EXPECT_EQ(StatusListOf(kPaneImageBasket, false, true), kPaneFileList) << "a basket without a list";
    EXPECT_EQ(StatusListOf(kPaneImageBasket, true, false), kPaneImageBasket);
    EXPECT_EQ(StatusListOf(kPaneBurnBasket, true, true), kPaneBurnBasket);
    for (int kind : {0, 1, 2, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(StatusListOf(kind, true, true), kPaneFileList) << kind;

    StatusTextArray texts{L"12 items", L"", L"abc", L"", L""};
    const StatusPaneLayout layout = LayoutStatusPanes(
        texts, [](const std::wstring& t) { return int(t.size()) * 7; }, 1001, 1002);
    // Empty texts get no pane, so pane 1 shows text 2. A text pane is its measured width plus 10:
    // 8 characters * 7 + 10 = 66, and 3 * 7 + 10 = 31. The panes without a text carry -1 in
    // textOfPane.
    EXPECT_EQ(layout.ids, (std::vector<int>{2145, 2145, 1002, 1001, 0}));
    EXPECT_EQ(layout.widths, (std::vector<int>{66, 31, 16, 16, -1}));
    EXPECT_EQ(layout.textOfPane, (std::vector<int>{0, 2, -1, -1, -1}));
}

// Each placeholder takes the next argument as ready text, whatever its letter; a doubled percent
// sign gives one, and a lone one at the end stays.
TEST(StatusTexts, Format) {
    EXPECT_EQ(FormatStatusText(L"%d of %s (100%%) %ls", {L"3", L"x", L"y"}), L"3 of x (100%) y");
    EXPECT_EQ(FormatStatusText(L"%d %d", {L"1"}), L"1 ") << "a missing argument gives nothing";
    EXPECT_EQ(FormatStatusText(L"50%", {}), L"50%");
}

TEST(TaskPaneState, ByPaneKindAndSelection) {
    auto sel = [](int count, bool folders, bool images, bool movies, bool offline = false) {
        TaskSelection s;
        s.count = count;
        s.folders = folders;
        // Derived here so that the two folder flags cannot disagree: images or movies in the
        // selection make it a mixed one.
        s.allFolders = folders && !images && !movies;
        s.images = images;
        s.movies = movies;
        s.offline = offline;
        return s;
    };
    struct Case {
        int kind;
        TaskSelection s;
        int expected;
    };
    TaskSelection folderTree = sel(1, true, false, false);
    folderTree.focusedFolder = true;
    // Each variant copies the focused folder and sets one flag more, so the different state comes
    // from that flag alone.
    TaskSelection shortcut = folderTree;
    shortcut.shortcut = true;
    TaskSelection virtualFolder = folderTree;
    virtualFolder.virtualFolder = true;
    TaskSelection special;
    special.specialNode = true;
    TaskSelection category;
    category.categoryKind = 1;
    TaskSelection calendar;
    calendar.calendarMode = 4;
    const Case cases[] = {
        {kPaneFolderTree, sel(0, false, false, false), 3},
        {kPaneFolderTree, sel(1, true, false, false), 3},  // no focused folder
        {kPaneFolderTree, folderTree, 0},
        {kPaneFolderTree, shortcut, 2},
        {kPaneFolderTree, virtualFolder, 1},
        {kPaneCategoryTree, special, 7},
        {kPaneCategoryTree, TaskSelection{}, 6},
        {kPaneCategoryTree, category, 4},
        {kPaneCalendar, TaskSelection{}, 12},
        {kPaneCalendar, calendar, 8},
        {kPaneImageBasket, sel(0, false, false, false), 22},
        {kPaneImageBasket, sel(1, false, true, false), 23},
        {kPaneImageBasket, sel(1, true, false, false), 25},
        {kPaneImageBasket, sel(4, false, true, false), 31},
        {kPaneImageBasket, sel(4, true, true, false), 33},
        {kPaneFileList, sel(0, false, false, false), 39},
        {kPaneFileList, sel(1, false, true, false), 40},
        {kPaneFileList, sel(1, false, false, true), 41},
        {kPaneFileList, sel(1, false, true, false, true), 43},
        {kPaneFileList, sel(1, true, false, false), 47},
        {kPaneFileList, sel(3, true, false, false), 48},
        {kPaneFileList, sel(3, true, true, false), 49},  // folders mixed in
        {kPaneFileList, sel(3, false, true, false), 56},
        {kPaneFileList, sel(3, false, true, true), 58},
        {kPaneSearch, sel(3, false, true, true), 38},
        {kPaneProperties, sel(0, false, false, false), 13},
        {kPaneProperties, sel(1, false, true, false), 14},
        {kPaneProperties, sel(2, true, true, false), 20},
        {kPaneBurnBasket, sel(2, false, true, false), 39},
        {kPaneFavorites, sel(0, false, false, false), 39},
    };
    // No row expects 77, the current state passed in, so a kind that wrongly kept its state would
    // fail.
    for (const Case& c : cases) EXPECT_EQ(ChooseTaskPaneState(c.kind, c.s, 77), c.expected) << c.kind << " " << c.s.count;
    // These kinds keep the current state even with items selected.
    for (int kind : {int(kPaneTaskPane), 11, 12, 40})
        EXPECT_EQ(ChooseTaskPaneState(kind, sel(2, true, true, false), 77), 77) << "kind " << kind << " keeps the state";
}

}  // namespace
}  // namespace
}  // namespace StatusTextsTest_cpp
