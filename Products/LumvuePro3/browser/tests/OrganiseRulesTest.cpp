// The rules of the frame's organise and develop commands, the angle of the automatic rotation,
// the caption dialogs' order and the choice of what the viewer opens.
#include <gtest/gtest.h>

#include "Browser/OrganiseRules.h"
#include "Browser/SelectionProperties.h"
#include "ExclusionTestSupport.h"
#include "SelectionTestSupport.h"

namespace OrganiseRulesTest_cpp {
namespace {
namespace {

// The facts of one writable JPEG, for tests to copy and change. Files count as nonExcludable,
// because only folders can be excluded from the catalog.
SelectionFacts OneJpeg() {
    SelectionFacts f;
    f.count = 1;
    f.anyFile = f.allImages = f.anyImage = f.anyWritableImage = f.allCanDelete = true;
    f.nonExcludable = true;  // a file
    return f;
}

}  // namespace

// The selection a real catalog gives: one picture in an excluded folder, two pictures, one RAW
// picture, a folder.
TEST(OrganiseRulesTest, RulesOverEvaluatedSelections) {
    // The manager keeps a pointer to the catalog, so the catalog is declared first and destroyed
    // last.
    ExclusionCatalog catalog;
    ExclusionManager manager(&catalog);
    selectiontest::InstallTests(manager);
    selectiontest::CountingEncoders encoders;
    encoders.rawByDng = false;  // no writer for the RAW pictures
    CIsEncodableMap map;
    ExclusionTree tree;
    // Each file holds a single letter, so no result here can come from picture data.
    for (const char* name : {"a/x.jpg", "b/y.jpg", "b/z.jpg", "b/raw.cr2"})
        std::ofstream(tree.root / name) << "x";
    // Done before any facts are taken, so that a/x.jpg is already seen as lying in an excluded
    // folder.
    ASSERT_TRUE(manager.GetDirEntry(tree.Path("a"))->SetExcluded(true));
    // Takes the way of a real selection: paths become items, Evaluate sums them up and FactsOf
    // reduces that to the flags the rules read. The encoder map is shared by all calls.
    auto facts = [&](std::initializer_list<const char*> names) {
        CDirRefTable items;
        for (const char* name : names) items.Add(manager.GetDirEntry(tree.Path(name)));
        CSelectionProperties selection;
        selection.Evaluate(items, 0, encoders, map);
        return FactsOf(selection);
    };
    // The three expected answers are independent: a picture in an excluded folder can be rotated
    // but not rated, and a folder can be rated but not rotated.
    struct Case {
        std::initializer_list<const char*> names;
        bool rate, rotate, exclude;
    };
    const Case cases[] = {
        {{"b/y.jpg"}, true, true, false},
        {{"a/x.jpg"}, false, true, false},             // in an excluded folder
        {{"b/y.jpg", "a/x.jpg"}, false, false, false},  // one of two excluded
        {{"b/y.jpg", "b/z.jpg"}, true, false, false},   // two items
        {{"b/raw.cr2"}, true, false, false},            // no writer for it
        {{"c"}, true, false, true},                     // a folder of a fixed drive
        {{"c", "b/y.jpg"}, true, false, false},         // a folder and a file
        {{"a"}, false, false, false},                   // already excluded
    };
    for (const Case& c : cases) {
        const SelectionFacts f = facts(c.names);
        // Only the first name is printed, with a hint when the selection has more.
        const std::string what = *c.names.begin() + std::string(c.names.size() > 1 ? " and more" : "");
        EXPECT_EQ(CanRateOrCaption(f), c.rate) << what;
        EXPECT_EQ(CanRotate(f), c.rotate) << what;
        // The file list decides by the selection, so the tree's facts are left empty.
        EXPECT_EQ(CanExcludeFromCatalog(kPaneFileList, f, {}), c.exclude) << what;
    }
}

TEST(OrganiseRulesTest, ExclusionByPane) {
    // Two items with no other fact set are taken as plain folders: nothing marks them as files or
    // as nonExcludable.
    SelectionFacts folders;
    folders.count = 2;
    SelectionFacts removable = folders;
    removable.nonExcludable = true;  // a folder on a removable mount
    EXPECT_TRUE(CanExcludeFromCatalog(kPaneFileList, folders, {}));
    EXPECT_FALSE(CanExcludeFromCatalog(kPaneFileList, removable, {}));
    EXPECT_FALSE(CanExcludeFromCatalog(kPaneFileList, {}, {})) << "nothing selected";
    // The tree decides by its own folder's facts: the selection that the file list has just
    // refused passes here.
    EXPECT_TRUE(CanExcludeFromCatalog(kPaneFolderTree, removable, {true, false, true}));
    EXPECT_FALSE(CanExcludeFromCatalog(kPaneFolderTree, folders, {true, true, true})) << "excluded already";
    EXPECT_FALSE(CanExcludeFromCatalog(kPaneFolderTree, folders, {true, false, false})) << "a removable drive";
    EXPECT_FALSE(CanExcludeFromCatalog(kPaneFolderTree, folders, {false, false, true})) << "no folder";
    // The same tree facts pass for the folder tree, so it is the pane that refuses.
    EXPECT_FALSE(CanExcludeFromCatalog(kPaneCategoryTree, folders, {true, false, true}));
}

TEST(OrganiseRulesTest, AutomaticRotationRule) {
    // The one set of facts that passes. Each row below spoils a single field, so a failure names
    // the condition that no longer holds.
    AutoRotateFacts upright{1, true, false, false, true, false, L"6"};
    EXPECT_TRUE(CanAutoRotate(upright));
    // A plain function pointer is enough, as the lambdas capture nothing.
    struct Case {
        const char* what;
        void (*change)(AutoRotateFacts&);
    };
    // Orientation 5 is refused although it lies between values that have an angle.
    const Case off[] = {
        {"orientation 1", [](AutoRotateFacts& f) { f.orientation = L"1"; }},
        {"orientation 0", [](AutoRotateFacts& f) { f.orientation = L"0"; }},
        {"orientation 5", [](AutoRotateFacts& f) { f.orientation = L"5"; }},
        {"orientation 9", [](AutoRotateFacts& f) { f.orientation = L"9"; }},
        {"no orientation", [](AutoRotateFacts& f) { f.orientation.reset(); }},
        {"not a number", [](AutoRotateFacts& f) { f.orientation = L"six"; }},
        {"two selected", [](AutoRotateFacts& f) { f.selected = 2; }},
        {"not all images", [](AutoRotateFacts& f) { f.allImages = false; }},
        {"offline", [](AutoRotateFacts& f) { f.offline = true; }},
        {"RAW", [](AutoRotateFacts& f) { f.raw = true; }},
        {"folder gone", [](AutoRotateFacts& f) { f.folderExists = false; }},
        {"optical drive", [](AutoRotateFacts& f) { f.opticalDrive = true; }},
    };
    for (const Case& c : off) {
        // A fresh copy for each row keeps the changes from adding up.
        AutoRotateFacts f = upright;
        c.change(f);
        EXPECT_FALSE(CanAutoRotate(f)) << c.what;
    }
}

TEST(OrganiseRulesTest, AutomaticRotationAngle) {
    struct Case {
        const wchar_t* orientation;
        // byTable is the answer with both switches off, forced the answer when either the argument
        // or the setting is on. No value means no rotation at all, which is not the same as an
        // angle of 0.
        std::optional<unsigned> byTable, forced;
    };
    // The table pairs 2 with 6 at 90, 3 with 7 at 180 and 4 with 8 at 270 degrees. 12 has no angle
    // but still gives 0 when forced, while 9 gives nothing either way. Blanks around the number
    // are ignored; a sign, a trailing letter or ten digits make it unreadable, even where the
    // value would be 6.
    const Case cases[] = {
        {L"1", std::nullopt, std::nullopt}, {L"2", 90u, 0u},  {L"6", 90u, 0u},
        {L"3", 180u, 0u},                   {L"7", 180u, 0u}, {L"4", 270u, 0u},
        {L"8", 270u, 0u},                   {L"5", std::nullopt, std::nullopt},
        {L"0", std::nullopt, std::nullopt}, {L"9", std::nullopt, std::nullopt},
        {L"12", std::nullopt, 0u},          {L" 6 ", 90u, 0u},
        {L"6x", std::nullopt, std::nullopt}, {L"-6", std::nullopt, std::nullopt},
        {L"", std::nullopt, std::nullopt},  {L"0000000006", std::nullopt, std::nullopt},  // ten digits
        {L"99999999999999999999", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Copies each wide character into a char, which keeps the text intact because all rows are
        // ASCII.
        const std::string what(c.orientation, c.orientation + wcslen(c.orientation));
        EXPECT_EQ(AutoRotateAngle(c.orientation, false, 0), c.byTable) << what;
        EXPECT_EQ(AutoRotateAngle(c.orientation, true, 0), c.forced) << what;
        EXPECT_EQ(AutoRotateAngle(c.orientation, false, 1), c.forced) << what << " with the setting on";
    }
}

TEST(OrganiseRulesTest, BasketsDevelopAndColourRules) {
    SelectionFacts images = OneJpeg();
    images.count = 3;
    // The last two arguments say whether there is a basket list and whether all the items are in
    // it. Without a list the last one is ignored.
    EXPECT_TRUE(CanAddToImageBasket(kPaneFileList, images, true, false));
    EXPECT_TRUE(CanAddToImageBasket(kPaneProperties, images, false, true)) << "without a list nothing is in it";
    EXPECT_FALSE(CanAddToImageBasket(kPaneFileList, images, true, true)) << "all in the basket";
    EXPECT_FALSE(CanAddToImageBasket(kPaneFolderTree, images, true, false));
    // A file with no image flag set, so it is the kind of file and not the pane that refuses it.
    SelectionFacts video;
    video.count = 1;
    video.anyFile = true;
    EXPECT_FALSE(CanAddToImageBasket(kPaneFileList, video, true, false));

    EXPECT_TRUE(CanCopyDevelopSettings(1, true));
    EXPECT_FALSE(CanCopyDevelopSettings(2, true)) << "two selected";
    EXPECT_FALSE(CanCopyDevelopSettings(1, false));
    EXPECT_TRUE(CanApplyDevelopPreset(images));
    // Each copy adds one fact to a selection that was just accepted, so that fact alone explains
    // the refusal.
    SelectionFacts locked = images;
    locked.protectedFolder = true;
    EXPECT_FALSE(CanApplyDevelopPreset(locked));
    SelectionFacts media = images;
    media.mediaFiles = true;
    EXPECT_FALSE(CanApplyDevelopPreset(media));

    // The first flag of the state is whether the command is enabled, the second whether it is
    // marked. An empty profile name disables the command but leaves its mark; any of the three
    // leading conditions missing gives the default state.
    EXPECT_EQ(ColorManagementRule(true, true, true, L"sRGB.icc", 1), (CommandState{true, true}));
    EXPECT_EQ(ColorManagementRule(true, true, true, L"", 1), (CommandState{false, true}));
    EXPECT_EQ(ColorManagementRule(true, true, false, L"sRGB.icc", 1), CommandState{});
    EXPECT_EQ(ColorManagementRule(true, false, true, L"sRGB.icc", 1), CommandState{});
    EXPECT_EQ(ColorManagementRule(false, true, true, L"sRGB.icc", 1), CommandState{});
}

TEST(OrganiseRulesTest, BurnBasketCommands) {
    // An id that is not the basket's gives no value, so another rule can answer. The basket's own
    // ids do give a state, even without a basket.
    EXPECT_FALSE(BurnBasketRule(2144, nullptr)) << "not the basket's";
    for (int id : {3881, 10405, 10410, 10413, 10465, 10515, 10516, 10415, 10416})
        EXPECT_EQ(BurnBasketRule(id, nullptr), CommandState{}) << id << " without a burn basket";
    BurnBasketFacts idle;
    idle.flStyle = 3;
    idle.sortColumnIndex = 2;
    idle.hasCustomSort = idle.customSortIsSort = true;
    BurnBasketFacts busy = idle;
    // This copy differs in two facts, busy and the reversed sort, so a change between the two
    // columns can come from either.
    busy.busy = busy.sortReverse = true;
    struct Case {
        int id;
        CommandState idle, busy;
    };
    // 10413 and 10417 are enabled only in the busy column, where 10413 is marked as well. The mark
    // of the sort direction passes from 10415 to 10416, and 10467 and 10516 lose theirs.
    const Case cases[] = {
        {3881, {true, false}, {true, false}},   {11172, {true, false}, {true, false}},
        {10413, {false, false}, {true, true}},  {10417, {false, false}, {true, false}},
        {10408, {true, true}, {true, true}},    {10406, {true, false}, {true, false}},  // style 3 marks 10408
        {10467, {true, true}, {true, false}},   {10466, {true, false}, {true, false}},
        {10516, {true, true}, {true, false}},   {10415, {true, true}, {true, false}},
        {10416, {true, false}, {true, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BurnBasketRule(c.id, &idle), c.idle) << c.id;
        EXPECT_EQ(BurnBasketRule(c.id, &busy), c.busy) << c.id << " busy";
    }
    BurnBasketFacts styles;
    // The ids do not follow the styles in order: style 1 marks 10410 and style 5 marks 10405. The
    // inner loop goes through all six ids, so a second mark would fail as well.
    for (const auto& [style, id] : {std::pair{0, 10406}, {1, 10410}, {2, 10409}, {3, 10408}, {4, 10407}, {5, 10405}}) {
        styles.flStyle = style;
        for (int other = 10405; other <= 10410; ++other)
            EXPECT_EQ(BurnBasketRule(other, &styles)->checked, other == id) << style << " " << other;
    }
}

TEST(OrganiseRulesTest, CaptionLoop) {
    struct Case {
        const char* what;
        int count;
        // One answer for each dialog expected, where no value stands for Cancel.
        std::vector<std::optional<CaptionAnswer>> answers;
        std::vector<bool> offers;              // the apply-to-all offer of each dialog shown
        std::vector<std::wstring> captions;    // what each item has afterwards
    };
    // Apply-to-all is offered in the first dialog only, and only when there is more than one item.
    // Cancel ends the loop but keeps the captions already given: after "a" and a Cancel the items
    // hold a, -, -.
    const Case cases[] = {
        {"three, one by one", 3, {CaptionAnswer{L"a"}, CaptionAnswer{L"b"}, CaptionAnswer{L"c"}},
         {true, false, false}, {L"a", L"b", L"c"}},
        {"Cancel in the second", 3, {CaptionAnswer{L"a"}, std::nullopt}, {true, false}, {L"a", L"-", L"-"}},
        {"apply to all", 3, {CaptionAnswer{L"all", true}}, {true}, {L"all", L"all", L"all"}},
        {"one item", 1, {CaptionAnswer{L"x"}}, {false}, {L"x"}},
        {"Cancel at once", 2, {std::nullopt}, {true}, {L"-", L"-"}},
    };
    for (const Case& c : cases) {
        // A dash marks an item whose caption was never set.
        std::vector<std::wstring> captions(size_t(c.count), L"-");
        std::vector<bool> offers;
        RunCaptionLoop(
            c.count,
            [&](int index, bool offerAll) {
                // The number of dialogs so far must equal the index, which shows that items are
                // asked about in order and none is skipped.
                EXPECT_EQ(index, int(offers.size())) << c.what;
                offers.push_back(offerAll);
                // at() throws when the loop shows more dialogs than the row has answers for.
                return c.answers.at(size_t(index));
            },
            [&](int index, const std::wstring& caption) { captions.at(size_t(index)) = caption; });
        // Comparing the whole vector also checks how many dialogs appeared: apply to all shows one
        // for three items.
        EXPECT_EQ(offers, c.offers) << c.what;
        EXPECT_EQ(captions, c.captions) << c.what;
    }
}

TEST(OrganiseRulesTest, WhatTheViewerOpens) {
    // More than one selected item wins over the pane, even over a filled basket. With one or none
    // the pane decides, and panes without a source of their own fall back to the file list.
    EXPECT_EQ(ChooseOpenSource(2, kPaneImageBasket, true), OpenSource::kSelection);
    EXPECT_EQ(ChooseOpenSource(1, kPaneImageBasket, true), OpenSource::kImageBasket);
    EXPECT_EQ(ChooseOpenSource(0, kPaneImageBasket, false), OpenSource::kFileList) << "an empty basket";
    EXPECT_EQ(ChooseOpenSource(1, kPaneFolderTree, false), OpenSource::kTreeFolder);
    EXPECT_EQ(ChooseOpenSource(1, kPaneFavorites, false), OpenSource::kTreeFolder);
    EXPECT_EQ(ChooseOpenSource(1, kPanePrivateFolders, false), OpenSource::kTreeFolder);
    EXPECT_EQ(ChooseOpenSource(1, kPaneFileList, false), OpenSource::kFileList);
    EXPECT_EQ(ChooseOpenSource(0, kPaneCategoryTree, false), OpenSource::kFileList);

    // A list with a video (not openable) and an image with an original.
    const std::vector<OpenCandidate> list = {{10, true, false}, {11, false, false}, {12, true, true}, {13, true, false}};
    // focused is an item's id, whereas kept holds indices into the list and start counts within
    // kept.
    struct Case {
        int32_t focused;
        int mode;
        std::vector<int> kept;
        int start, outMode;
    };
    // Item 12 stands at index 2 of the list but second among the kept, so start is 1. Mode 0 is
    // settled by the item opened, 2 with an original and 1 without; modes 1 and 2 are passed on
    // unchanged.
    const Case cases[] = {
        {12, 1, {0, 2, 3}, 1, 1},
        {12, 0, {0, 2, 3}, 1, 2},  // its original asks for edit mode
        {13, 0, {0, 2, 3}, 2, 1},
        {11, 2, {0, 2, 3}, 0, 2},  // the focused item does not open: the first does
        {99, 0, {0, 2, 3}, 0, 1},
    };
    for (const Case& c : cases) {
        const ViewerOpenPlan plan = PlanViewerOpen(list, c.focused, c.mode);
        // Message 0 means that there is something to open; only then do the other fields count.
        EXPECT_EQ(plan.message, 0u);
        EXPECT_EQ(plan.kept, c.kept);
        EXPECT_EQ(plan.start, c.start) << c.focused;
        EXPECT_EQ(plan.mode, c.outMode) << c.focused << " " << c.mode;
    }
    // A list with nothing openable and an empty list end in the same message.
    EXPECT_EQ(PlanViewerOpen({{1, false, false}}, 1, 1).message, kCannotOpenAnyText);
    EXPECT_EQ(PlanViewerOpen({}, 1, 1).message, kCannotOpenAnyText);
}

TEST(OrganiseRulesTest, DevelopSplitAndItsLog) {
    const std::vector<DevelopCandidate> items = {
        {false, true, true, false},   // JPEG
        {false, true, false, false},  // RAW
        {true, true, true, false},    // media
        {false, false, true, false},  // not decodable
        {false, true, true, true},    // restricted JPEG
        {false, true, false, false},  // RAW
    };
    // The results are indices into items. Media and undecodable entries appear in none of the
    // three lists, and the restricted JPEG goes to restricted alone, although it would otherwise
    // be editable.
    const DevelopSplit split = SplitForDevelop(items);
    EXPECT_EQ(split.editable, std::vector<int>{0});
    EXPECT_EQ(split.other, (std::vector<int>{1, 5}));
    EXPECT_EQ(split.restricted, std::vector<int>{4});

    std::tm t{};
    // tm counts years from 1900 and months from 0, so 124 and 0 are printed as 2024-01. The single
    // digits show that each part is padded to two places.
    t.tm_year = 2024 - 1900, t.tm_mon = 0, t.tm_mday = 5, t.tm_hour = 7, t.tm_min = 8, t.tm_sec = 9;
    EXPECT_EQ(RestrictedLogLine(t, L"File", L"a.jpg", L"is read-only.", L"Nothing was changed."),
              L"2024-01-05 07:08:09 File a.jpg is read-only. Nothing was changed.");
}

}  // namespace
}  // namespace OrganiseRulesTest_cpp
