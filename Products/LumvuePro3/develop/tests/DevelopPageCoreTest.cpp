// The develop page's logic without windows: the camera's as-shot values, what counts as neutral,
// the developed size, the modified state, loading settings, the menu's commands with their undo
// states, a render refused while one runs, the picture the Geometry tab shows, and the keys.
#include "DevelopMode/DevelopPageCore.h"

#include <gtest/gtest.h>

#include "Develop/FreeAngleRotate.h"
#include "DevelopMode/DevelopKeys.h"
#include "DevelopMode/DevelopMenuPlan.h"
#include "DevelopMode/DevelopPageLayout.h"
#include "DevelopTestDoubles.h"
#include "ImageLib/DIBManager.h"

namespace DevelopPageCoreTest_cpp {
namespace {
namespace {

// The instance must exist before the first call to Grey, which reaches it through GetDIBManager().
// Initialising a namespace-scope constant runs CreateInstance during static initialisation, ahead
// of the tests; the value itself is not read here.
const int g_manager = CDIBManager::CreateInstance();

CDIBPtr Grey(int width, int height, uint8_t value = 90) {
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, 24);
    // The fill covers 3 * width bytes per row, the pixels of a 24-bit image without any row
    // padding. The three channels are equal, so channel order cannot influence a test that uses
    // this picture.
    for (int y = 0; y < height; ++y) std::fill_n(image->GetScanLine(y), 3 * width, value);
    return image;
}

class DevelopPageTest : public testing::Test {
protected:
    void SetUp() override {
        // The doubles and tabs are connected before Initialize, and host.source is set afterwards.
        // Tests that need another picture replace host.source themselves; the sizes 40 x 30 and 30
        // x 40 expected further down come from this one.
        page.SetHost(&host);
        page.SetStorage(&storage);
        page.SetDialogs(&dialogs);
        page.SetTab(kTuneTab, &tune);
        page.SetTab(kDetailTab, &detail);
        page.SetTab(kGeometryTab, &geometry);
        page.Initialize();
        host.source = Grey(40, 30);
    }
    // An image opened with stored settings, as the edit manager prepares it.
    void Open(const CDevelopParams& stored) {
        // The stored settings pass through their text form, so writing and parsing them is part of
        // each test that opens an image. The state after these three calls is the baseline that
        // IsModified and ResetToOriginal are measured against.
        page.ResetForNewImage();
        page.OpenSettings(SettingsText(stored));
        page.OnNewImageArrived();
    }

    DevelopTestHost host;
    DevelopTestStorage storage;
    DevelopTestDialogs dialogs;
    DevelopTestTab tune{L"Tune", {kDevelopGroupExposure, kDevelopGroupWhiteBalance}};
    DevelopTestTab detail{L"Detail", {kDevelopGroupSharpening, kDevelopGroupNoiseReduction}};
    DevelopTestTab geometry{L"Geometry", {kDevelopGroupRotation, kDevelopGroupCrop}};
    // Declared last so that it is destroyed first: SetUp handed it the addresses of the members
    // above, and they have to outlive it.
    DevelopPageCore page;
};

CDevelopParams AllAsShot() {
    CDevelopParams p;
    p.contrastAsShot = p.vibranceAsShot = p.sharpenAsShot = p.noiseAsShot = 1;
    return p;
}

}  // namespace

// Each row feeds four camera values into ApplyCameraDefaults and compares the resulting groups. On
// RAW, a contrast of 0.25 becomes 25 and a sharpening of 0.5 becomes 150, while a noise value of
// 0.4 arrives unscaled in noiseColor. A group is expected to be switched on when its resulting
// value is not zero, so 0.25 contrast turns exposureActive on and 0.5 sharpening alone leaves it
// off.
TEST_F(DevelopPageTest, CameraDefaultsFollowTheCameraOnRawAndAreNeutralOtherwise) {
    struct Row {
        int raw;
        double contrast, vibrance, sharpening, noise;
        int expContrast, expVibrance, expExposureOn, expSharpOn, expAmount, expNoiseOn;
        double expNoiseColor;
    };
    const Row rows[] = {
        {1, 0, 0, 0.5, 0, 0, 0, 0, 1, 150, 0, 0.0},
        {1, 0.25, 0, 0, 0, 25, 0, 1, 0, 0, 0, 0.0},
        {1, 0, -0.125, 0, 0.4, 0, -13, 1, 0, 0, 1, 0.4},  // -12.5 rounds away from zero
        {0, 0.25, 0.3, 0.5, 0.4, 0, 0, 0, 0, 0, 0, 0.0},  // not RAW: the as-shot groups are neutral
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "raw " << r.raw << " contrast " << r.contrast << " sharpening " << r.sharpening);
        host.raw = r.raw;
        page.SetCameraValues(r.contrast, r.vibrance, r.sharpening, r.noise);
        CDevelopParams p = AllAsShot();
        // These values are deliberately not neutral. With as-shot flags set they have to be
        // overwritten: a sharpening of 70 must end at 150 or 0, a luma noise of 0.5 at 0. Starting
        // from defaults, a call that did nothing would pass part of the table.
        p.sharpenActive = 1, p.sharpenAmount = 70, p.noiseActive = 1, p.noiseLuma = 0.5, p.contrast = 9;
        page.ApplyCameraDefaults(p);
        EXPECT_EQ(p.contrast, r.expContrast);
        EXPECT_EQ(p.vibrance, r.expVibrance);
        EXPECT_EQ(p.exposureActive, r.expExposureOn);
        EXPECT_EQ(p.sharpenActive, r.expSharpOn);
        EXPECT_EQ(p.sharpenAmount, r.expAmount);
        // Radius and threshold are expected to be the same in all rows, RAW or not, even where
        // sharpening ends up switched off.
        EXPECT_EQ(p.sharpenRadius, 2);
        EXPECT_EQ(p.sharpenThreshold, 5);
        EXPECT_EQ(p.noiseActive, r.expNoiseOn);
        EXPECT_DOUBLE_EQ(p.noiseLuma, 0.0);
        EXPECT_DOUBLE_EQ(p.noiseColor, r.expNoiseColor);
    }
    // A group without its as-shot flag keeps its values.
    host.raw = 0;
    CDevelopParams own;
    own.sharpenAsShot = 0, own.sharpenAmount = 70, own.sharpenActive = 1;
    page.ApplyCameraDefaults(own);
    EXPECT_EQ(own.sharpenAmount, 70);
    EXPECT_EQ(own.sharpenActive, 1);
}

TEST_F(DevelopPageTest, NeutralIgnoresTheAsShotFlagsAndTheCropProportion) {
    struct Row {
        const char* what;
        std::function<void(CDevelopParams&)> change;
        // The two columns are the results of IsAtDefault with a second argument of 0 and of 1.
        // With 0 a group that is merely switched on already counts as a change; with 1 only the
        // values count, so exposureActive = 1 at an exposure of 0 is still neutral.
        bool atDefault, atDefaultIgnoringEnables;
    };
    const Row rows[] = {
        {"neutral", [](CDevelopParams&) {}, true, true},
        {"as-shot flags off", [](CDevelopParams& p) { p.contrastAsShot = p.vibranceAsShot = p.sharpenAsShot = p.noiseAsShot = 0; }, true, true},
        {"crop proportion", [](CDevelopParams& p) { p.proportionConstrained = 1, p.proportionNum = 3, p.proportionDen = 2; }, true, true},
        {"exposure switched on only", [](CDevelopParams& p) { p.exposureActive = 1; }, false, true},
        {"crop switched on only", [](CDevelopParams& p) { p.cropActive = 1; }, false, true},
        {"exposure value", [](CDevelopParams& p) { p.exposureActive = 1, p.exposure = 0.5; }, false, false},
        {"straightened", [](CDevelopParams& p) { p.straightenAngle = 2.0; }, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CDevelopParams p;
        r.change(p);
        page.SetParams(p, nullptr);
        EXPECT_EQ(page.IsAtDefault(nullptr, 0), r.atDefault);
        EXPECT_EQ(page.IsAtDefault(nullptr, 1), r.atDefaultIgnoringEnables);
    }
    // With a selection only its groups count.
    CDevelopParams straightened;
    // The same settings were not neutral in the last table row, where a null selection made all
    // groups count. Here the straightening lies outside the chosen exposure group and must not be
    // seen.
    straightened.straightenAngle = 2.0;
    page.SetParams(straightened, nullptr);
    const DevelopGroupSelection exposureOnly = OnlyGroups({kDevelopGroupExposure});
    EXPECT_TRUE(page.IsAtDefault(&exposureOnly, 0));
}

TEST_F(DevelopPageTest, DevelopedSizeTurnsWithQuarterTurnsAndNeedsTheRawRecord) {
    struct Row {
        int raw, decodeRecord, rotationOn, rotate90, orientation;
        int width, height;
    };
    // Odd quarter turns swap the sides, so 40 x 30 becomes 30 x 40 for 1 and for -1, while 2
    // leaves them. The turn is ignored when rotationActive is 0. For RAW the orientation of the
    // record adds to it: 90 degrees alone swaps, 90 degrees and one quarter turn swap twice and
    // give 40 x 30 again. RAW without a record has no size yet and reports 0 x 0.
    const Row rows[] = {
        {0, 0, 0, 0, 0, 40, 30},  {0, 0, 1, 1, 0, 30, 40},   {0, 0, 0, 1, 0, 40, 30},   {0, 0, 1, 2, 0, 40, 30},
        {1, 0, 0, 0, 0, 0, 0},    {1, 1, 0, 0, 90, 30, 40},  {1, 1, 1, 1, 90, 40, 30},  {1, 1, 1, -1, 0, 30, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "raw " << r.raw << " record " << r.decodeRecord << " turn " << r.rotate90
                                        << " orientation " << r.orientation);
        host.raw = r.raw;
        page.ResetForNewImage();
        if (r.decodeRecord) {
            // The record goes out of scope before GetDevelopedSize is called, so the test relies
            // on the page taking what it needs from it during SetRAWDecodeData.
            RAWDecodeData record;
            record.orientationAngle = r.orientation;
            page.SetRAWDecodeData(&record, nullptr, nullptr);
        }
        CDevelopParams p;
        p.rotationActive = r.rotationOn, p.rotate90 = r.rotate90;
        page.SetParams(p, nullptr);
        // Starting at -1 tells a size of 0 x 0 that was really written from an array that was left
        // untouched.
        int size[2] = {-1, -1};
        page.GetDevelopedSize(size);
        EXPECT_EQ(size[0], r.width);
        EXPECT_EQ(size[1], r.height);
    }
}

TEST_F(DevelopPageTest, ModifiedOnlyAfterAChangeThatStays) {
    CDevelopParams stored;
    stored.exposureActive = 1, stored.exposure = 0.75;
    // The tab gets a value other than the stored one first, so that reading 0.75 after Open proves
    // the settings were handed to the tab.
    tune.exposure = 0.0;
    Open(stored);
    EXPECT_FALSE(page.IsModified()) << "stored settings that differ from neutral are no change";
    EXPECT_DOUBLE_EQ(*tune.exposure, 0.75);
    tune.exposure = 1.25;
    page.ApplyWithSnapshot(L"Exposure", kApplyPreview);
    EXPECT_TRUE(page.IsModified());
    // Going back to 0.75 matches the stored settings again, so the page is unmodified although a
    // step was recorded. The history holds two states: the opened one and the single Exposure step
    // into which both moves were merged.
    tune.exposure = 0.75;
    page.ApplyWithSnapshot(L"Exposure", kApplyPreview);
    EXPECT_FALSE(page.IsModified());
    EXPECT_EQ(page.History().GetCount(), 2) << "two moves of one group are one step";
}

TEST_F(DevelopPageTest, SettingsWithASelectionTakeOnlyThoseGroupsAndReachTheGeometryOffItsTab) {
    CDevelopParams mine;
    mine.saturation = 20, mine.exposureActive = 1;
    page.SetParams(mine, nullptr);
    CDevelopParams other;
    other.saturation = -40, other.exposureActive = 1;
    other.cropActive = 1, other.cropLeft = 0.1;
    // Sharpening and saturation differ from the current settings too, so a selection that let more
    // than the crop through would show up in the checks below.
    other.sharpenAsShot = 0, other.sharpenAmount = 80;
    const DevelopGroupSelection crop = OnlyGroups({kDevelopGroupCrop});
    struct Row {
        int tab;
        size_t geometryCalls;
    };
    for (const Row r : {Row{kTuneTab, 1}, Row{kGeometryTab, 0}}) {
        SCOPED_TRACE(r.tab);
        // Restoring the first settings removes the crop that the previous round applied; otherwise
        // the second round would set a crop that is already there. The recorded calls are cleared
        // after this preparation, so the counts belong to the SetParams with the selection alone.
        page.SetParams(mine, nullptr);
        page.OnTabChanged(r.tab);
        host.calls.clear();
        page.SetParams(other, &crop);
        EXPECT_EQ(page.CurrentParams().saturation, 20);
        EXPECT_EQ(page.CurrentParams().cropActive, 1);
        EXPECT_DOUBLE_EQ(page.CurrentParams().cropLeft, 0.1);
        EXPECT_EQ(page.CurrentParams().sharpenAmount, 0) << "sharpening was not chosen";
        // Off the Geometry tab a changed crop is passed to the host at once. On that tab it is
        // held back, and the step after the loop checks that it is delivered on leaving.
        EXPECT_EQ(host.Count(L"ApplyDevelopGeometry"), r.geometryCalls);
        EXPECT_EQ(host.Count(L"UpdatePreview(0)"), 1u) << "one render at the end";
    }
    // The geometry made on its tab reaches the source when the tab is left.
    host.calls.clear();
    // The loop ended on the Geometry tab with its crop still undelivered. Leaving takes both calls
    // in this order, OnTabChanging for the old tab and then OnTabChanged with the new one.
    page.OnTabChanging();
    page.OnTabChanged(kTuneTab);
    EXPECT_EQ(host.Count(L"ApplyDevelopGeometry"), 1u);
}

TEST_F(DevelopPageTest, MenuCommandsChangeTheSettingsAndRecordOneStateEach) {
    CDevelopParams opened;
    opened.saturation = 12, opened.exposureActive = 1;
    Open(opened);
    CDevelopParams cropped;
    // The saturation of -90 is a decoy: the clipboard text is written with the crop group only, so
    // the value must not reach the page, which keeps the 12 it was opened with.
    cropped.cropActive = 1, cropped.cropTop = 0.2, cropped.saturation = -90, cropped.exposureActive = 1;
    CDevelopParams sunny;
    sunny.exposureActive = 1, sunny.exposure = 0.5, sunny.saturation = 30;
    storage.presets = {{L"Sunny", SettingsText(sunny, OnlyGroups({kDevelopGroupExposure, kDevelopGroupSaturation}))}};

    struct Row {
        const char* what;
        std::function<void()> run;
        int kind;  // -1: nothing recorded
        bool shown;  // a status message
        std::wstring undoText;
        std::function<void(const CDevelopParams&)> check;
    };
    // The rows run in this order on one page and build on each other. The crop pasted first is
    // still expected after the failed paste and after the preset, and a row that records nothing
    // expects the undo text of the row before it. Inserting or moving a row changes what the later
    // ones must expect.
    const Row rows[] = {
        {"paste of crop only",
         [&] {
             storage.clipboard = SettingsText(cropped, OnlyGroups({kDevelopGroupCrop}));
             page.PasteSettings();
         },
         kSnapshotPaste, true, L"Undo Paste Settings",
         [](const CDevelopParams& p) {
             EXPECT_EQ(p.cropActive, 1);
             EXPECT_DOUBLE_EQ(p.cropTop, 0.2);
             EXPECT_EQ(p.saturation, 12) << "only the crop changed";
         }},
        {"paste of garbage",
         [&] {
             storage.clipboard = L"<Develop><not closed";
             page.PasteSettings();
         },
         -1, false, L"Undo Paste Settings", [](const CDevelopParams& p) { EXPECT_EQ(p.cropActive, 1); }},
        {"preset", [&] { page.ApplyPreset(L"Sunny"); }, kSnapshotPreset, true, L"Undo Preset: Sunny",
         [](const CDevelopParams& p) {
             EXPECT_DOUBLE_EQ(p.exposure, 0.5);
             EXPECT_EQ(p.saturation, 30);
             EXPECT_EQ(p.cropActive, 1) << "the preset holds no crop";
         }},
        {"the same preset again", [&] { page.ApplyPreset(L"Sunny"); }, -1, true, L"Undo Preset: Sunny", {}},
        {"reset all", [&] { page.ResetAll(); }, kSnapshotResetAll, true, L"Undo Reset All",
         [](const CDevelopParams& p) { EXPECT_TRUE(p.IsSame(CDevelopParams())); }},
        {"reset to original", [&] { page.ResetToOriginal(); }, kSnapshotResetToOriginal, true, L"Undo Reset to Original",
         [&](const CDevelopParams& p) { EXPECT_TRUE(p.IsSame(page.OriginalParams())); }},
        {"last used missing", [&] { page.ApplyLastUsedSettings(); }, -1, false, L"Undo Reset to Original", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // History and messages grow from row to row, so each row is judged by the difference it
        // makes. Applying the same preset twice shows why the two are separate: the second time a
        // message appears, but the settings are unchanged and no state is added.
        const int before = page.History().GetCount();
        const size_t messages = host.messages.size();
        r.run();
        EXPECT_EQ(host.messages.size(), messages + (r.shown ? 1 : 0));
        if (r.kind < 0) {
            EXPECT_EQ(page.History().GetCount(), before);
        } else {
            // This is an assertion that stops the test, because the entry read next would
            // otherwise belong to an earlier command and the checks on it would mislead.
            ASSERT_EQ(page.History().GetCount(), before + 1);
            const auto* top = page.History().GetAt(page.History().GetCurrent());
            EXPECT_EQ(top->kind, r.kind);
            EXPECT_TRUE(top->params.IsSame(page.CurrentParams())) << "the state after the settings were applied";
        }
        EXPECT_EQ(tune.undoText, r.undoText);
        // Rows written with {} hold an empty std::function, and calling one throws, so it is
        // tested first.
        if (r.check) r.check(page.CurrentParams());
    }
    EXPECT_FALSE(PlanDevelopMenu(page).lastUsed) << "no last used settings: the command is disabled";
    // Undo walks the states back and says which.
    page.Undo();
    EXPECT_EQ(host.messages.back(), L"Undo Reset to Original");
    // The state before Reset to Original is the one Reset All left, which is neutral.
    EXPECT_TRUE(page.CurrentParams().IsSame(CDevelopParams()));
}

TEST_F(DevelopPageTest, CopyKeepsTheChosenGroupsAndSavingAPresetSaysWhetherItWasWritten) {
    dialogs.answer = OnlyGroups({kDevelopGroupSaturation});
    CDevelopParams p;
    p.saturation = 33, p.exposureActive = 1, p.exposure = 1.0;
    page.SetParams(p, nullptr);
    page.CopySettings();
    EXPECT_EQ(page.RememberedSelection(), dialogs.answer);
    CDevelopParams pasted;
    DevelopGroupSelection held;
    ASSERT_TRUE(DevelopTestStorage::Read(storage.clipboard, pasted, held));
    EXPECT_EQ(held, dialogs.answer) << "the clipboard holds the chosen group only";
    EXPECT_EQ(pasted.saturation, 33);
    // The next dialog starts with the remembered groups.
    dialogs.ok = false;
    page.CopySettings();
    EXPECT_EQ(dialogs.seenGroups, dialogs.answer);

    dialogs.ok = true;
    page.SavePreset();
    ASSERT_EQ(storage.presets.size(), 1u);
    EXPECT_EQ(host.messages.back(), L"Settings saved to preset: \"Sunny\"");
    EXPECT_TRUE(dialogs.errors.empty());
    storage.writesFail = true;
    // The count is taken after the successful save, whose confirmation is already in the list. A
    // failed write must leave it unchanged and report through the dialogs instead, naming the
    // preset.
    const size_t shown = host.messages.size();
    page.SavePreset();
    EXPECT_EQ(host.messages.size(), shown) << "no confirmation of a failed write";
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find(L"Sunny"), std::wstring::npos);
    EXPECT_EQ(dialogs.seenName, L"Sunny") << "the name is remembered";
}

TEST_F(DevelopPageTest, TheMenuPlanListsPresetsWithDoubledAmpersands) {
    CDevelopParams warm;
    warm.saturation = 5;
    const DevelopGroupSelection saturation = OnlyGroups({kDevelopGroupSaturation});
    // A preset is checked when the current settings agree with it in the groups it holds. The page
    // is neutral here, so a saturation of 5 does not match and the neutral one does.
    storage.presets = {{L"B&W", SettingsText(warm, saturation)}, {L"Neutral", SettingsText(CDevelopParams(), saturation)}};
    storage.clipboardShown = true;
    storage.lastUsed = SettingsText(warm);
    const DevelopMenuPlan plan = PlanDevelopMenu(page);
    ASSERT_EQ(plan.presets.size(), 2u);
    EXPECT_EQ(plan.presets[0].command, 1);
    // In a Windows menu a single ampersand marks the next letter as the access key and is not
    // drawn. Two of them draw one, while the name keeps its single ampersand for looking the
    // preset up.
    EXPECT_EQ(plan.presets[0].label, L"B&&W");
    EXPECT_EQ(plan.presets[0].name, L"B&W");
    EXPECT_FALSE(plan.presets[0].checked);
    EXPECT_TRUE(plan.presets[1].checked) << "the current settings are neutral";
    EXPECT_TRUE(plan.manage && plan.paste && plan.lastUsed);
    storage.presets.clear();
    storage.clipboardShown = false;
    EXPECT_FALSE(PlanDevelopMenu(page).manage);
    EXPECT_FALSE(PlanDevelopMenu(page).paste);
    page.ApplyLastUsedSettings();
    EXPECT_EQ(page.History().GetAt(page.History().GetCurrent())->kind, kSnapshotLastUsed);
    EXPECT_EQ(page.CurrentParams().saturation, 5);
}

namespace {

// A processor run that asks for another preview meanwhile, as a tab's refresh inside a pumped run
// would.
class ReenteringPage : public DevelopPageCore {
public:
    std::function<void()> during;
    int runs = 0;

protected:
    CDIBPtr RunProcessor(CDevelopProcessor& processor, const CDIBPtr& source, const CDevelopParams& params) override {
        ++runs;
        // The hook is emptied before it is called, so a processor run started from inside it does
        // not enter it again and recurse. The base class run follows afterwards, which places the
        // nested requests in the middle of the outer render.
        if (during) std::exchange(during, nullptr)();
        return DevelopPageCore::RunProcessor(processor, source, params);
    }
};

}  // namespace

TEST_F(DevelopPageTest, ARenderAskedForDuringARenderIsRefusedAndTheFinalImageUsesAnotherProcessor) {
    ReenteringPage busy;
    busy.SetHost(&host);
    busy.Initialize();
    const CDIBPtr source = Grey(64, 48, 120);
    host.source = source;
    CDevelopParams brighter;
    brighter.exposureActive = 1, brighter.exposure = 1.0;
    busy.SetParams(brighter, nullptr);
    // It starts as true so that the refusal has to be written by the nested call; starting at
    // false, the check would pass even if the hook had never run.
    bool inner = true;
    CDIBPtr innerResult, developed;
    busy.during = [&] {
        EXPECT_TRUE(busy.IsBusy());
        inner = busy.RenderFilteredImage(source, &innerResult, source->GetRect(), 1, 1, 0);
        // The final image is asked for at scale 1.0 from the same source as the preview, so both
        // must hold the same value at the same place. Index 30 of a 24-bit row is the first byte
        // of pixel 10.
        developed = busy.GetDevelopedImage(source, source, 1.0, nullptr, nullptr);
    };
    CDIBPtr outer;
    ASSERT_TRUE(busy.RenderFilteredImage(source, &outer, source->GetRect(), 1, 1, 0));
    EXPECT_FALSE(inner) << "refused: the edit manager keeps its preview";
    EXPECT_TRUE(innerResult.IsNull());
    EXPECT_EQ(busy.runs, 1) << "the page's processor ran once";
    ASSERT_FALSE(developed.IsNull()) << "rendered by a processor of its own";
    ASSERT_FALSE(outer.IsNull());
    EXPECT_GT(outer->GetScanLine(10)[30], 120) << "the exposure brightened the preview";
    EXPECT_EQ(developed->GetScanLine(10)[30], outer->GetScanLine(10)[30]);
    EXPECT_FALSE(busy.IsBusy());
}

TEST_F(DevelopPageTest, DisplayProfileFollowsTheSettingsAndAFailureKeepsApplying) {
    // The host now fails to open profiles. The request still has to be made once, and the settings
    // and the preview update must go through regardless.
    host.profileOpens = 0;
    CDevelopParams p;
    p.profileActive = p.useColorProfile = 1;
    p.profileName = L"/profiles/wide.icc";
    page.SetParams(p, nullptr);
    EXPECT_EQ(host.Count(L"SetViewColorProfile(/profiles/wide.icc)"), 1u);
    EXPECT_EQ(page.CurrentParams().profileName, L"/profiles/wide.icc") << "the settings went on";
    EXPECT_EQ(host.Count(L"UpdatePreview(0)"), 1u);
    // Profile names are compared without regard to case, so this change must not ask the host
    // again, even though the first attempt failed.
    p.profileName = L"/PROFILES/WIDE.ICC";
    page.SetParams(p, nullptr);
    EXPECT_EQ(host.Count(L"SetViewColorProfile(/PROFILES/WIDE.ICC)"), 0u) << "the same name in other case";
    p.useColorProfile = 0;
    page.SetParams(p, nullptr);
    EXPECT_EQ(host.Count(L"SetViewColorProfile(none)"), 1u);
}

TEST_F(DevelopPageTest, TabMarksShowTheTabsWhoseGroupsChanged) {
    Open(CDevelopParams());
    EXPECT_EQ(page.TabMarks(), (std::array<int, kTabPlaces>{0, 0, 0, 0}));
    CDevelopParams p;
    p.cropActive = 1, p.cropLeft = 0.25;
    page.SetParams(p, nullptr);
    // The crop belongs to the geometry tab, whose mark is the third place. The fixture fills three
    // of the places; the fourth stays 0.
    EXPECT_EQ(page.TabMarks(), (std::array<int, kTabPlaces>{0, 0, 1, 0}));
}

TEST(DevelopUndoManager, StatesMergeDropAndName) {
    CDevelopUndoManager undo;
    CDevelopParams a, b, c;
    b.saturation = 10, c.saturation = 20;
    undo.Reset(a);
    std::wstring text;
    EXPECT_FALSE(undo.GetUndoText(text));
    EXPECT_FALSE(undo.CanUndo());
    undo.RecordChange(b, L"Colour");
    undo.RecordChange(c, L"Colour");
    // Consecutive changes with the same name become one step that keeps the later settings: the
    // starting state and one Colour state make two.
    EXPECT_EQ(undo.GetCount(), 2);
    undo.RecordChange(b, L"Exposure");
    undo.RecordChange(c, L"Colour");
    // Merging looks at the directly preceding state only. Exposure lies between the two Colour
    // changes, so the list is start, Colour, Exposure, Colour.
    EXPECT_EQ(undo.GetCount(), 4) << "A, B, A: three steps";
    CDevelopParams out;
    ASSERT_TRUE(undo.StepBack(out));
    EXPECT_TRUE(undo.CanRedo());
    // After one step back the current state is the Exposure one, which holds the same settings as
    // this preset. Nothing is added, yet the Colour state ahead is dropped, so the count falls
    // from 4 to 3.
    undo.RecordPreset(b, L"Same");  // equal to the current state: nothing, the redo state is gone
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(undo.GetCount(), 3);
    while (undo.StepBack(out)) {}
    EXPECT_FALSE(undo.GetUndoText(text));
    ASSERT_TRUE(undo.GetRedoText(text));
    // Redo is named after the state it would lead to. From the start that is the first Colour
    // step.
    EXPECT_EQ(text, L"Redo Colour");
    EXPECT_FALSE(undo.StepBack(out));
}

TEST(DevelopKeys, EachKeyByFocusTabAndModifier) {
    using K = DevelopKey;
    using A = DevelopKeyAction;
    struct Row {
        K key;
        A action;  // on a plain first press
        bool alwaysTaken;
    };
    const Row rows[] = {{K::E, A::TabKey, true},
                        {K::F, A::FullScreen, true},
                        {K::F11, A::FullScreen, true},
                        {K::Z, A::CompareDown, true},
                        {K::NumpadMultiply, A::MultiplyKeyCommand, false},
                        {K::Plus, A::PlusKeyCommand, false},
                        {K::Minus, A::MinusKeyCommand, false},
                        {K::NumpadDivide, A::DivideKeyCommand, false},
                        {K::Other, A::None, false}};
    for (const Row& r : rows)
        for (bool edit : {false, true})
            for (bool geometryTab : {false, true})
                for (int modifier = 0; modifier < 3; ++modifier) {
                    SCOPED_TRACE(testing::Message() << "key " << int(r.key) << " edit " << edit << " geometry "
                                                    << geometryTab << " modifier " << modifier);
                    DevelopKeyFacts facts;
                    facts.key = r.key, facts.focusInEdit = edit, facts.geometryTab = geometryTab;
                    facts.alt = modifier == 1, facts.ctrl = modifier == 2;
                    const DevelopKeyDecision d = DecideDevelopKey(facts);
                    // The expected decision is worked out here for all 108 combinations. Alt or
                    // Ctrl leaves a key to others in any case. Without them, keys such as E and Z
                    // are taken everywhere, while Plus is taken only when the focus is in no edit
                    // field and the Geometry tab is not shown.
                    const bool taken = modifier == 0 && r.key != K::Other && (r.alwaysTaken || (!edit && !geometryTab));
                    EXPECT_EQ(d.taken, taken);
                    EXPECT_EQ(d.action, taken ? r.action : A::None);
                }
    // Holding Z: one press and one release reach the edit manager, the repeats are swallowed.
    DevelopKeyFacts z;
    z.key = K::Z;
    z.repeat = true;
    // The key counts as taken although nothing is done with it, so a held key is not passed on to
    // anyone else.
    EXPECT_EQ(DecideDevelopKey(z), (DevelopKeyDecision{true, A::None}));
    z.repeat = false, z.pressed = false;
    EXPECT_EQ(DecideDevelopKey(z), (DevelopKeyDecision{true, A::CompareUp}));
    // F in a pop-up window of the page's thread is not the page's.
    DevelopKeyFacts popup;
    popup.key = K::F, popup.focusInside = false;
    EXPECT_FALSE(DecideDevelopKey(popup).taken);
}

TEST(DevelopPageLayout, HeaderButtonsAtTheWidthsOfTheEditPanel) {
    struct Row {
        int width;
        RECT caption, menu, extra;
    };
    // The extra button starts at half the width, rounded down, and gets the odd pixel: 331 / 2 is
    // 165, so it spans 165 to 331. The caption ends 30 pixels before the middle, at 135, and the
    // menu button begins one pixel earlier, at 134, so their borders overlap by one pixel.
    const Row rows[] = {{200, {0, 0, 70, 24}, {69, 0, 100, 24}, {100, 0, 200, 24}},
                        {331, {0, 0, 135, 24}, {134, 0, 165, 24}, {165, 0, 331, 24}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.width);
        const DevelopPageLayout layout = PlaceDevelopPage(r.width, 500, 24);
        EXPECT_EQ(layout.caption, r.caption);
        EXPECT_EQ(layout.menu, r.menu);
        EXPECT_EQ(layout.extra, r.extra);
        // The tabs begin 5 pixels below the header of 24 and reach down to the full height.
        EXPECT_EQ(layout.tabs, (RECT{0, 29, r.width, 500}));
    }
}

TEST_F(DevelopPageTest, APictureWithAColourTableDevelopsInItsColours) {
    RGBQUAD palette[2] = {{0xC0, 0x50, 0x30, 0}, {0xFF, 0xFF, 0xFF, 0}};  // blue, green, red
    CDIBPtr indexed = GetDIBManager()->CreateDIB(32, 16, 8, 2, palette);
    ASSERT_FALSE(indexed.IsNull());
    // The pixels are indices, 0 in the first eight rows and 1 in the rest. Treating them as
    // brightness would give almost black, far outside the tolerance of 2 that the checks below
    // allow around the palette colour.
    for (int y = 0; y < 16; ++y) std::fill_n(indexed->GetScanLine(y), 32, uint8_t(y < 8 ? 0 : 1));
    host.source = indexed;
    CDIBPtr preview;
    ASSERT_TRUE(page.RenderFilteredImage(indexed, &preview, indexed->GetRect(), 1, 1, 0));
    ASSERT_EQ(preview->GetBitCount(), 24);
    const uint8_t* blue = preview->GetScanLine(2) + 3 * 5;  // rows in memory order, as filled
    EXPECT_NEAR(blue[0], 0xC0, 2);
    EXPECT_NEAR(blue[1], 0x50, 2);
    EXPECT_NEAR(blue[2], 0x30, 2);
    const CDIBPtr developed = page.GetDevelopedImage(indexed, indexed, 1.0, nullptr, nullptr);
    ASSERT_FALSE(developed.IsNull());
    EXPECT_EQ(developed->GetBitCount(), 24);
}

// The crop's fractions are taken of the picture turned but not yet cut: on the Geometry tab the
// picture the view shows (the crop tool draws and measures on it) is that render, at the size the
// free-angle rotation gives, uncut however the crop is set, and none before it; the other tabs
// show the edit manager's.
TEST_F(DevelopPageTest, OnTheGeometryTabTheViewImageIsTheTurnedUncutRender) {
    host.source = Grey(60, 40);
    CDevelopParams straightened;
    straightened.rotationActive = 1, straightened.straightenAngle = -30;
    straightened.cropActive = 1;
    // This crop would keep half of each side. If the view image were cut, its size could not match
    // the turned size compared below.
    straightened.cropLeft = straightened.cropTop = 0.25, straightened.cropRight = straightened.cropBottom = 0.75;
    page.SetParams(straightened, nullptr);
    CFreeAngleRotateParams rotate;
    // The settings hold the angle as -30 and the rotation is asked for 330, which is the same turn
    // expressed from 0 to 360.
    rotate.angle = 330;
    const SIZE turned = CFreeAngleRotate().GetOutputSize(host.source, rotate);
    // Both sides must grow, or the later comparison could not tell a turned picture from the 60 x
    // 40 source.
    ASSERT_GT(turned.cx, 60);
    ASSERT_GT(turned.cy, 40);

    page.OnTabChanged(kGeometryTab);
    CDIBPtr shown;
    page.GetViewImage(shown);
    EXPECT_TRUE(shown.IsNull()) << "the edit manager's picture is not turned: none before a render";
    CDIBPtr preview;
    ASSERT_TRUE(page.RenderFilteredImage(host.source, &preview, host.source->GetRect(), 1, 1, 0));
    page.GetViewImage(shown);
    ASSERT_FALSE(shown.IsNull());
    EXPECT_TRUE(shown == preview);
    EXPECT_EQ(shown->GetWidth(), turned.cx);
    EXPECT_EQ(shown->GetHeight(), turned.cy);

    page.OnTabChanging();
    page.OnTabChanged(kTuneTab);
    page.GetViewImage(shown);
    EXPECT_TRUE(shown == host.source);
    // The earlier render still exists in this test, but leaving the Geometry tab ended its use as
    // the view image. Coming back starts as the first visit did, with no picture until the next
    // RenderFilteredImage.
    page.OnTabChanging();
    page.OnTabChanged(kGeometryTab);
    page.GetViewImage(shown);
    EXPECT_TRUE(shown.IsNull()) << "a render of another visit is not shown";
}

}  // namespace
}  // namespace DevelopPageCoreTest_cpp
