// The viewer frame's rules: the develop groups in the registry, changed items, timer 105, keys
// and resizing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "Data/DirEntry.h"
#include "Foundation/RegistryKey.h"
#include "Registry/RegistryStore.h"
#include "Viewer/ViewerRules.h"

namespace ViewerRulesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {
constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\ViewerRulesTest";

// Gives each test an empty registry folder of its own, so a value left by one test cannot satisfy
// another. The hives are closed after the variable is set, to make the new folder count, and again
// before the folder is deleted.
class HiveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to the literal, because mkdtemp writes the unique name over
        // the six X characters in place.
        char pattern[] = "/tmp/lumvue-viewer-rules-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ::setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

// The path serves both as the entry's path and as the name in its find data. The counted pointer
// takes the new entry over at once.
DirEntryRefCountPtr Item(const wchar_t* path) {
    FindData data;
    data.name = path;
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}
}  // namespace

TEST_F(HiveFolder, DevelopGroupsRoundTripEveryGroupAndKeepTheGapBitsZero) {
    // A missing value clears every group, though a fresh selection chooses them all.
    EXPECT_TRUE(DevelopGroupSelection().chosen[0]);
    const DevelopGroupSelection missing = ReadDevelopGroups(kKey);
    for (bool chosen : missing.chosen) EXPECT_FALSE(chosen);

    const DevelopGroupSelection all;
    EXPECT_EQ(PackDevelopGroups(all), 0x1FF7CFu);  // bits 0-3, 6-10, 12-20
    // Storing one group at a time shows that no two share a bit: if they did, reading the value
    // back would choose both and the comparison with one would fail.
    for (int group = 0; group < DevelopGroupSelection::kGroups; ++group) {
        DevelopGroupSelection one;
        one.chosen.fill(false);
        one.chosen[size_t(group)] = true;
        ASSERT_TRUE(WriteDevelopGroups(kKey, one));
        // The value is read directly here, not through ReadDevelopGroups, so a mistake made alike
        // in packing and unpacking cannot hide.
        RegistryKey key;
        ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
        DWORD stored = 0;
        ASSERT_EQ(key.QueryDWORDValue(kDevelopSettingsFlagsValue, stored), ERROR_SUCCESS);
        EXPECT_EQ(__builtin_popcount(stored), 1) << "group " << group;
        // 0x830 is bits 4, 5 and 11 (0x10 + 0x20 + 0x800), the gaps in the layout.
        EXPECT_EQ(stored & 0x830u, 0u) << "group " << group;
        EXPECT_EQ(ReadDevelopGroups(kKey), one) << "group " << group;
    }
    // Bits 4, 5 and 11 of a stored value choose nothing and are written back as 0.
    EXPECT_EQ(PackDevelopGroups(UnpackDevelopGroups(0xFFFFFFFFu)), 0x1FF7CFu);
}

TEST(ChangedItems, AnItemChangedTwiceIsQueuedOnceInTheTableOfItsFormat) {
    CChangedItems changed;
    const DirEntryRefCountPtr jpeg = Item(L"/p/a.jpg"), raw = Item(L"/p/b.nef");
    // The flag picks the table, true for Savable. The result says whether the item was newly
    // queued, so a repeat and an empty pointer both give false.
    EXPECT_TRUE(changed.RecordChangedItem(jpeg, true));
    EXPECT_FALSE(changed.RecordChangedItem(jpeg, true));
    EXPECT_FALSE(changed.RecordChangedItem(jpeg, false));  // not into the other table either
    EXPECT_TRUE(changed.RecordChangedItem(raw, false));
    EXPECT_FALSE(changed.RecordChangedItem(DirEntryRefCountPtr(), true));
    ASSERT_EQ(changed.Savable().GetCount(), 1);
    ASSERT_EQ(changed.Unsavable().GetCount(), 1);
    EXPECT_TRUE(changed.Savable().GetAt(0) == jpeg);
    EXPECT_TRUE(changed.Unsavable().GetAt(0) == raw);
}

TEST(ViewerTimers, TableAndTheAcceleratorLimiter) {
    EXPECT_EQ(TimerPeriod(kTimerCategoryAccel), 200);
    // A period of 0 is a real answer and differs from no value, which an id outside the table,
    // such as 101 below, also gets.
    EXPECT_EQ(TimerPeriod(kTimerStartDecode), 0);
    EXPECT_EQ(TimerPeriod(kTimerReapplyFullScreen), 100);
    EXPECT_EQ(TimerPeriod(kTimerAutoAdvance), std::nullopt);  // "ViewerSSFlipDelay"
    EXPECT_EQ(TimerPeriod(101), std::nullopt);

    // One request: one rebuild.
    CAccelRebuildLimiter single;
    // True tells the caller to start the timer; Fired then answers whether it has to run once
    // more.
    EXPECT_TRUE(single.Request());
    EXPECT_FALSE(single.Fired());
    EXPECT_FALSE(single.IsArmed());

    // Ten requests while armed: one rebuild when it fires, one more after re-arming.
    CAccelRebuildLimiter burst;
    int starts = burst.Request() ? 1 : 0;
    for (int i = 0; i < 9; ++i) starts += burst.Request() ? 1 : 0;
    EXPECT_EQ(starts, 1);
    int rebuilds = 0;
    // Plays the timer: each pass is one firing with its rebuild. The nine later requests leave one
    // pending mark, so the first Fired re-arms and the second, with nothing new asked, ends the
    // loop at 2.
    while (burst.IsArmed()) {
        ++rebuilds;
        if (!burst.Fired()) break;
    }
    EXPECT_EQ(rebuilds, 2);
    EXPECT_FALSE(burst.IsArmed());
    EXPECT_FALSE(burst.IsPending());
}

TEST(ViewerKeys, EscapeAndThePreTranslationTable) {
    EXPECT_EQ(EscapeCommand(true), 2326);
    EXPECT_EQ(EscapeCommand(false), 2240);

    PreTranslateState view;
    view.frameVisible = view.hasImageView = true;
    struct Case {
        const char* what;
        std::function<void(PreTranslateState&)> change;
        PreTranslate expected;
    };
    // Each row changes the visible view-mode state. An open modal dialog takes away just the third
    // answer, in edit mode too; Ctrl or Alt on the properties page brings back the plain view
    // result.
    const Case cases[] = {
        {"view mode", [](PreTranslateState&) {}, {false, false, true}},
        {"edit mode, focus in a tool field", [](PreTranslateState& s) { s.editMode = s.frameAndEditViewVisible = s.focusInEditViewChild = true; }, {true, false, false}},
        {"edit mode, focus elsewhere", [](PreTranslateState& s) { s.editMode = s.frameAndEditViewVisible = true; }, {false, true, true}},
        {"modal dialog open", [](PreTranslateState& s) { s.modalDialogOpen = true; }, {false, false, false}},
        {"modal dialog open in edit mode", [](PreTranslateState& s) { s.modalDialogOpen = s.editMode = true; }, {false, true, false}},
        {"page view of a multi-page image", [](PreTranslateState& s) { s.multiPageWithPageViewFocus = true; }, {true, false, false}},
        {"properties page", [](PreTranslateState& s) { s.focusInPropertiesPage = true; }, {true, false, false}},
        {"properties page with Ctrl", [](PreTranslateState& s) { s.focusInPropertiesPage = s.ctrlOrAlt = true; }, {false, false, true}},
        {"application modal", [](PreTranslateState& s) { s.applicationModal = true; }, {false, false, false}},
        {"focus in the menu bar", [](PreTranslateState& s) { s.focusInMenuBarOrPageView = true; }, {false, false, false}},
        {"hidden frame", [](PreTranslateState& s) { s.frameVisible = false; }, {false, false, false}},
    };
    for (const Case& c : cases) {
        PreTranslateState s = view;
        c.change(s);
        EXPECT_EQ(DecidePreTranslate(s), c.expected) << c.what;
    }
}

TEST(ViewerResize, DecisionsOfTheSizeSteps) {
    ResizeState minimisedAdvancing;
    minimisedAdvancing.size = SizeKind::minimised;
    minimisedAdvancing.autoAdvanceRunning = true;
    minimisedAdvancing.zoomMode = 1;
    ResizeSteps steps = DecideResize(minimisedAdvancing);
    EXPECT_TRUE(steps.stopAutoAdvance);
    EXPECT_FALSE(steps.refit);

    for (int mode : {0, 1, 2, 3, 4, 5}) {
        ResizeState s;
        s.zoomMode = mode;
        // The low two bits decide: modes 0 and 4 give 0 and keep the zoom, while 5 & 3 is 1 and
        // refits. A locked zoom overrides them in each mode.
        EXPECT_EQ(DecideResize(s).refit, (mode & 3) != 0) << mode;
        s.zoomLocked = true;
        EXPECT_FALSE(DecideResize(s).refit) << mode;
    }

    ResizeState fullScreen;
    fullScreen.size = SizeKind::maximised;
    // Maximised without a caption is what counts as full screen; the same size with a caption,
    // checked below, is not reapplied.
    fullScreen.hasCaption = false;
    steps = DecideResize(fullScreen);
    EXPECT_TRUE(steps.reapplyFullScreen);
    EXPECT_EQ(steps.showSizeGrip, false);
    fullScreen.editMode = true;
    steps = DecideResize(fullScreen);
    EXPECT_FALSE(steps.reapplyFullScreen);
    EXPECT_TRUE(steps.relayoutEditMode);
    fullScreen.hasCaption = true;
    fullScreen.editMode = false;
    EXPECT_FALSE(DecideResize(fullScreen).reapplyFullScreen);

    ResizeState plugIn;
    plugIn.plugInViewShowsItem = true;
    // Mode 1 would refit by itself, so the check below shows that the plug-in view prevents it.
    // The size grip then gets no value at all, which is different from false.
    plugIn.zoomMode = 1;
    steps = DecideResize(plugIn);
    EXPECT_TRUE(steps.showPlugInView);
    EXPECT_FALSE(steps.refit);
    EXPECT_FALSE(steps.showSizeGrip.has_value());
    EXPECT_EQ(DecideResize(ResizeState()).showSizeGrip, true);
}

TEST(ViewerTimers, DecodePacingFromTheThreeQuanta) {
    // Small positive quanta such as 10, 5, 2 pass unchanged, so the defaults are no lower limit;
    // 0, -1, 0 becomes 20, 10, 10.
    struct Case {
        int initial, paint, step;
        ViewDecodePacing pacing;
    } cases[] = {
        {20, 10, 10, {20, 10, 10}},   // the defaults: the first band within 20 ms
        {100, 20, 10, {100, 20, 10}}, // as stored
        {10, 5, 2, {10, 5, 2}},
        {0, -1, 0, {20, 10, 10}},     // damaged values take their defaults
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodePacingFromQuanta(c.initial, c.paint, c.step), c.pacing) << c.initial << " " << c.paint << " " << c.step;
}

}  // namespace
}  // namespace ViewerRulesTest_cpp
