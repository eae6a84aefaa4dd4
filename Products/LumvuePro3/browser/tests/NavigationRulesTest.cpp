/*
 * Checks decisions of the frame as plain functions over small value structs: what the viewer opens
 * and where it starts, which text an empty list shows, which folders go to the catalogue and what
 * happens at the close. Most cases are rows of a table run through one loop, with the row's name
 * or mode in the failure message. The chosen items come back as indices into the input vector, not
 * as ids, so the order of the vectors matters.
 */
#include "Browser/NavigationRules.h"

#include <gtest/gtest.h>

namespace NavigationRulesTest_cpp {
namespace {
namespace {

// The three makers differ only in the two flags after the id. The last flag alone makes an item
// viewable, as the plug-in's item is kept without the first.
ViewerCandidate Image(int32_t id) { return {id, true, true}; }
ViewerCandidate Folder(int32_t id) { return {id, false, false}; }
ViewerCandidate PlugInItem(int32_t id) { return {id, false, true}; }

// The list the file list shows: two pictures around a folder, then a third picture.
std::vector<ViewerCandidate> Listed() { return {Image(10), Folder(11), Image(12), Image(13)}; }

// The kept indices refer to the table the plan took, which is Listed() when fromList is set and
// the given items otherwise. expectedPosition counts within kept, not within that table.
struct OpenCase {
    const char* name;
    std::vector<ViewerCandidate> given;
    int position;
    bool several;
    ViewerOpenOptions options;
    bool viewAll;
    bool fromList;
    std::vector<int> kept;
    int expectedPosition;
};

}  // namespace

TEST(OpenViewerPlanTest, TheViewerGetsTheViewableItemsAtTheOpenedOne) {
    // In the first row Image(12) stands at index 2 of the list. The folder at index 1 drops out,
    // leaving {0, 2, 3}, so the picture is opened at position 1.
    const std::vector<OpenCase> cases = {
        {"one picture, view all: the list's pictures at it", {Image(12)}, 0, false, {}, true, true, {0, 2, 3}, 1},
        {"one picture, not view all: that picture", {Image(12)}, 0, false, {}, false, false, {0}, 0},
        {"one folder, not view all: the whole list at 0", {Folder(11)}, 0, false, {}, false, true, {0, 2, 3}, 0},
        {"picture, folder, picture at the second picture", {Image(1), Folder(2), Image(3)}, 2, true, {}, true,
         false, {0, 2}, 1},
        {"option b: the table as given, view all ignored", {Image(12)}, 0, false, {0, 1, 0, 0}, true, false, {0}, 0},
        {"edit mode: the table as given", {Image(13)}, 0, false, {1, 0, 0, 0}, true, false, {0}, 0},
        {"a plug-in's item is viewable", {Folder(1), PlugInItem(2)}, 1, true, {}, true, false, {1}, 0},
        {"a position past the end is the last", {Image(1), Image(2)}, 7, true, {}, true, false, {0, 1}, 1},
        {"a negative position is the first", {Image(1), Image(2)}, -3, true, {}, true, false, {0, 1}, 0},
        {"a picture not listed: the list at 0", {Image(99)}, 0, false, {}, true, true, {0, 2, 3}, 0},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts the calls of the callback, since the right items alone would not show that the
        // list was left alone.
        int asked = 0;
        const OpenViewerPlan plan = PlanOpenViewer(c.given, c.position, c.several, c.options, c.viewAll, [&] {
            ++asked;
            return Listed();
        });
        EXPECT_EQ(plan.fromActiveList, c.fromList);
        EXPECT_EQ(asked, c.fromList ? 1 : 0);  // the list is asked only when it is taken
        EXPECT_EQ(plan.kept, c.kept);
        EXPECT_EQ(plan.position, c.expectedPosition);
        EXPECT_FALSE(plan.NothingToView());
    }
}

TEST(OpenViewerPlanTest, NothingViewableIsMessage1060) {
    // Several given items do not lead to the active list, so no callback is needed here. The
    // single folder below does ask for it and gets nothing.
    EXPECT_TRUE(PlanOpenViewer({Folder(1), Folder(2)}, 1, true, {}, true, nullptr).NothingToView());
    // One folder over an empty list.
    EXPECT_TRUE(PlanOpenViewer({Folder(1)}, 0, false, {}, false, [] { return std::vector<ViewerCandidate>(); })
                    .NothingToView());
}

TEST(EmptyListTextTest, TheFirstMatchingStateChoosesTheText) {
    const struct {
        EmptyListState state;
        // The first flag beats the mode bits, then 16 beats 1, 8 beats 2 and 4 beats 1. Mode 2 | 4
        // gives 204 with the last flag set, and with nothing set the text is 1319.
        int id;
    } cases[] = {
        {{true, 1 | 16, false}, 1373}, {{false, 16 | 1, false}, 1332}, {{false, 8 | 2, false}, 1336},
        {{false, 2 | 4, true}, 204},   {{false, 2, false}, 1330},      {{false, 4 | 1, false}, 1331},
        {{false, 1, false}, 1329},     {{false, 0, false}, 1319},
    };
    for (const auto& c : cases) EXPECT_EQ(EmptyListTextId(c.state), c.id) << "mode " << c.state.mode;
}

TEST(CatalogueFoldersTest, TheSelectionKeepsUsableFoldersOnly) {
    const std::vector<CatalogueCandidate> selection = {
        {true, false, false, 1}, {false, false, false, 1}, {true, true, false, 1}, {true, false, true, 2},
        {true, false, false, 2}};
    // Entry 1 lacks the first flag, entry 2 is excluded and entry 3 is offline. The volume number
    // plays no part: 0 and 4 lie on different volumes and both stay.
    EXPECT_EQ(CatalogueSelection(selection), (std::vector<int>{0, 4}));
}

// Checked folders are weighed in order until a usable one lies on the current folder's volume; the
// rest is then taken as it is. In the second row offline5 at 0 is dropped, usable7 at 2 ends the
// weighing, and so excluded7 and the last offline5 stay. If no such folder is met, even usable
// ones are given up for the current folder alone, written as index -1.
TEST(CatalogueFoldersTest, TheCheckedWalkStopsAtTheCurrentFoldersVolume) {
    const CatalogueCandidate current{true, false, false, 7};
    const CatalogueCandidate excludedCurrent{true, true, false, 7};
    const CatalogueCandidate usable5{true, false, false, 5}, usable7{true, false, false, 7};
    const CatalogueCandidate excluded7{true, true, false, 7}, offline5{true, false, true, 5};
    const struct {
        const char* name;
        std::vector<CatalogueCandidate> checked;
        const CatalogueCandidate* current;
        std::vector<int> list;
    } cases[] = {
        {"no current folder", {usable7}, nullptr, {}},
        {"the walk drops until the volume, then keeps the rest unweighed",
         {offline5, usable5, usable7, excluded7, offline5}, &current, {1, 2, 3, 4}},
        {"an excluded folder of the volume does not stop it", {excluded7, usable7}, &current, {1}},
        {"no folder on the volume: the current folder alone", {usable5, offline5}, &current, {-1}},
        {"nothing checked: the current folder alone", {}, &current, {-1}},
        {"an excluded current folder gives nothing", {usable5}, &excludedCurrent, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(CatalogueCheckedFolders(c.checked, c.current), c.list) << c.name;
}

TEST(CloseTimeSaveTest, EmbeddingAndPaneExtensionsFollowTheirRules) {
    EXPECT_TRUE(EmbedsCatalogInfoAtClose(1, 0));
    EXPECT_FALSE(EmbedsCatalogInfoAtClose(2, 0)) << "another catalog is open";
    EXPECT_FALSE(EmbedsCatalogInfoAtClose(1, 1)) << "turned off";
    // The whole name is compared without regard to case, so the added .bak makes it another name.
    EXPECT_FALSE(ClosesPaneExtensionAtClose(L"PX_Sarnigo.apl"));
    EXPECT_FALSE(ClosesPaneExtensionAtClose(L"px_SARNIGO.APL"));
    EXPECT_TRUE(ClosesPaneExtensionAtClose(L"PX_Sarnigo.apl.bak"));
    EXPECT_TRUE(ClosesPaneExtensionAtClose(L"PX_Other.apl"));
}

}  // namespace
}  // namespace NavigationRulesTest_cpp
