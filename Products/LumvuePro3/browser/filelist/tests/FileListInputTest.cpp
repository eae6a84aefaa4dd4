// The list's input decisions: the type-ahead's start row and match, the group commands' enable
// rules and the click-to-rename delay of each layout kind.
#include <gtest/gtest.h>

#include <vector>

#include "FileList/FileListInput.h"

namespace FileListInputTest_cpp {
namespace {

using namespace AdvancedFileList;

namespace {

Item_Tag Header(bool expanded) {
    Item_Tag t;
    t.type = 2;
    t.index = -1;
    t.expanded = expanded ? 1 : 0;
    return t;
}
Item_Tag Item(bool laidOut = true) {
    Item_Tag t;
    t.laidOut = laidOut ? 1 : 0;
    return t;
}

}  // namespace

TEST(FileListInput, TypeAheadStartRow) {
    // Rows: header, item, item, header, item.
    const std::vector<Item_Tag> rows = {Header(true), Item(), Item(), Header(true), Item()};
    struct Case {
        int focused;
        size_t typed;
        int start;
    };
    const Case cases[] = {
        {-1, 1, 0},  // no focus: from the top, even for a first character
        {-1, 2, 0},
        {1, 1, 2},   // a first character steps past the focused item
        {1, 2, 1},   // further characters keep the focused item in the race
        {0, 2, 1},   // a focused header: after it
        {0, 1, 2},   // a header and a first character: two further
        {3, 2, 4},
        {4, 1, 0},   // past the end: wrap
        {3, 1, 0},
        {9, 1, 0},   // a row of an older layout counts as none
    };
    for (const Case& c : cases) EXPECT_EQ(TypeAheadStartRow(rows, c.focused, c.typed), c.start) << c.focused << " " << c.typed;
    EXPECT_EQ(TypeAheadStartRow({}, 0, 1), -1);
}

TEST(FileListInput, TypeAheadFindsPrefixInEitherCaseAndWraps) {
    // Row 4 sits in a collapsed group and is not in view.
    const std::vector<Item_Tag> rows = {Header(true), Item(), Item(), Item(), Item(false), Header(true), Item()};
    const std::vector<std::wstring> names = {L"", L"Abbey", L"beach", L"ABSTRACT", L"abyss", L"", L"crab"};
    auto nameOf = [&](int row, std::wstring& name) {
        name = names[size_t(row)];
        return true;
    };
    struct Case {
        int start;
        const wchar_t* typed;
        int found;
    };
    const Case cases[] = {
        {0, L"ab", 1}, {2, L"ab", 3},   {4, L"ab", 1},  // wraps past the end; skips the hidden row
        {0, L"AB", 1}, {0, L"abs", 3},  {0, L"aby", -1}, {0, L"cr", 6},
        {0, L"", -1},  {0, L"abbey!", -1}, {99, L"b", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(FindTypeAheadRow(rows, c.start, c.typed, nameOf), c.found) << c.start << " " << c.typed;
    // A row that answers no name is passed over.
    EXPECT_EQ(FindTypeAheadRow(rows, 0, L"ab", [&](int row, std::wstring& name) { return row != 1 && nameOf(row, name); }), 3);
}

TEST(FileListInput, GroupCommandsFollowTheHeaders) {
    const std::vector<Item_Tag> mixed = {Header(true), Item(), Header(false), Item(false)};
    const std::vector<Item_Tag> allOpen = {Header(true), Item(), Header(true), Item()};
    const std::vector<Item_Tag> allShut = {Header(false), Item(false), Header(false), Item(false)};
    EXPECT_TRUE(CanCollapseAllGroups(mixed, true));
    EXPECT_TRUE(CanExpandAllGroups(mixed, true));
    EXPECT_TRUE(CanCollapseAllGroups(allOpen, true));
    EXPECT_FALSE(CanExpandAllGroups(allOpen, true));
    EXPECT_FALSE(CanCollapseAllGroups(allShut, true));
    EXPECT_TRUE(CanExpandAllGroups(allShut, true));
    const std::vector<Item_Tag> flat = {Item(), Item()};
    EXPECT_FALSE(CanCollapseAllGroups(flat, false));
    EXPECT_FALSE(CanExpandAllGroups(flat, false));
}

TEST(FileListInput, ClickToRenameDelayOfEachLayoutKind) {
    const int delays[] = {50, 700, 700, 700, 700, 50};
    for (int kind = 0; kind < 6; ++kind) EXPECT_EQ(ClickToRenameDelayMs(kind), delays[kind]) << kind;
}

TEST(FileListInput, LabelZoneAndEditorOfEveryLayoutKind) {
    // A 100 x 120 cell at (10, 20) with a 16-pixel line; the painter's label at (4, 96)-(96, 116)
    // of the cell; the details' first column ends at x 80.
    auto geometry = [](int kind) {
        LabelGeometry g;
        g.layoutKind = kind;
        g.cell = kind == 0 || kind == 3 || kind == 4 || kind == 5 ? RECT{10, 20, 110, 140} : RECT{10, 20, 300, 38};
        g.pictureLabel = {4, 96, 96, 116};
        g.lineHeight = 16;
        g.firstColumnRight = 80;
        return g;
    };
    struct Case {
        int kind;
        RECT zone;
        RECT editor;
        bool multiLine;
    };
    const Case cases[] = {
        {0, {14, 116, 106, 136}, {14, 116, 106, 154}, true},   // thumbnails: two lines from the label's top
        {5, {14, 116, 106, 136}, {14, 116, 106, 154}, true},   // the filmstrip's thumbnails
        {4, {14, 116, 106, 136}, {14, 115, 106, 137}, false},  // tiles: one line centred on the label
        {1, {30, 20, 80, 38}, {30, 18, 80, 40}, false},        // details: the first column after the icon
        {2, {30, 20, 300, 38}, {30, 18, 300, 40}, false},      // list: after the small icon
        {3, {15, 58, 105, 140}, {15, 58, 105, 140}, true},     // icons: below the large icon
    };
    for (const Case& c : cases) {
        const LabelGeometry g = geometry(c.kind);
        EXPECT_EQ(LabelZone(g), c.zone) << c.kind;
        EXPECT_EQ(LabelEditorRect(g), c.editor) << c.kind;
        EXPECT_EQ(IsMultiLineLabelEdit(c.kind), c.multiLine) << c.kind;
    }
    // A first column narrower than the icon leaves no zone; the editor still gets its least width.
    LabelGeometry narrow = geometry(1);
    narrow.firstColumnRight = 25;
    EXPECT_EQ(LabelZone(narrow), RECT{});
    const RECT editor = LabelEditorRect(narrow);
    EXPECT_GE(editor.right - editor.left, 40);
    // A label the painter puts outside the cell is clipped to it.
    LabelGeometry outside = geometry(0);
    outside.pictureLabel = {-10, 110, 130, 140};
    EXPECT_EQ(LabelZone(outside), (RECT{10, 130, 110, 140}));
    EXPECT_EQ(LabelZone(geometry(7)), RECT{});
}

// A details row whose first column spans x 10 to 110.
TEST(FileListInput, DetailsRowsAreHitInTheirFirstColumnPastTheDividerZone) {
    const struct Case {
        int x;
        bool fullRow;
        DetailsHit hit;
    } cases[] = {
        {10, false, DetailsHit::divider}, {13, true, DetailsHit::divider},  // the first 4 pixels
        {14, false, DetailsHit::row},     {109, false, DetailsHit::row},
        {110, false, DetailsHit::outside},  // the second column
        {110, true, DetailsHit::row},     {400, true, DetailsHit::row},
    };
    for (const Case& c : cases) EXPECT_EQ(DetailsRowHit(c.x, 10, 110, c.fullRow), c.hit) << c.x << " " << c.fullRow;
}

}  // namespace
}  // namespace FileListInputTest_cpp
