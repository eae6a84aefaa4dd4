/*
 * Checks which pages a filter group plans for a picture format, a requested tab, the registry's
 * offers and the colour temperature switch, and then which pages a command may open. A plan is
 * reduced to one line of the added pages, so whole groups compare as strings, while checks on the
 * plan's size also see the pages that were made but refused. The tests for offered pages work on a
 * registration table shared by the process and clear it before and after use. The switch test
 * points the registry store at a temporary folder and has to close the hives around each change of
 * folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "Edit/FilterGroupPlan.h"
#include "Edit/FilterPageBase.h"
#include "Edit/FilterPageFactory.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace FilterGroupPlanTest_cpp {
namespace {
namespace {

// The added pages as one line: class names, a slider page as S and its title id.
std::string Added(const GroupPagePlan& plan) {
    // Pages keep the plan's order, and a plan without added pages gives an empty string, as does
    // an empty plan. Tests that need to tell these two apart look at the plan's size instead.
    std::ostringstream line;
    for (const PlannedPage& page : plan) {
        if (!page.added) continue;
        // Nothing has been written before the first added page, so the space goes between pages
        // and never in front, even when the first pages of the plan are skipped.
        if (line.tellp() > 0) line << ' ';
        // The slider pages share one class name, so the title id is what tells them apart.
        if (page.className == kSliderPageClass)
            line << 'S' << page.titleId;
        else
            line << page.className;
    }
    return line.str();
}

// Accepts every id, so that format and selector alone decide the outcome.
const FilterAvailability kEverything = [](UINT) { return true; };

// By default every optional page is available and the temperature switch is absent; a test names
// these only when they matter.
std::string Plan(const wchar_t* key, int format, int selector, const FilterAvailability& available = kEverything,
                 bool switchExists = false) {
    return Added(PlanGroup(key, format, selector, available, switchExists));
}

// The order has to match the columns of `on` in the table below, which is read with the same
// index.
constexpr int kFormats[] = {40, 48, 72, 80, 136};

// The last three pages, 26792, 26793 and 26888, are the optional ones; the registry test below
// expects only the first seven without them.
const std::string kDistortAll = "S26726 S26744 S26775 S26840 S26852 S26861 S26821 S26792 S26793 S26888";
const std::string kArtisticAll =
    "S26781 S26788 CColoredEdgesDlg S26738 CFurryEdgesDlg S26845 S26730 S26856 S26826 CWindDlg S26883 S26881 "
    "S26885 S26725";

}  // namespace

// Every page of every group (selector -1, every registry entry available) on the five formats.
TEST(FilterGroupPlan, AllPagesOfEachGroupOnEachFormat) {
    const std::string colour40 = "CColorHSLDlg CColorRGBDlg CColorCastDlg CColorAutoDlg CChannelMixerDlg CAdvancedHSLDlg";
    // Differs from the list for 40 by the missing CColorAutoDlg, which is not added on 48.
    const std::string colour48 = "CColorHSLDlg CColorRGBDlg CColorCastDlg CChannelMixerDlg CAdvancedHSLDlg";
    // This is the order with no tab asked for. It is not the selector order: selector 0 gives
    // CExposureAutoDlg, which stands third here.
    const std::string exposure = "CExposureBrightnessDlg CExposureLevelsDlg CExposureAutoDlg CCurvesDlg";
    const std::string sharp = "CSharpnessSimpleDlg CSharpnessUnsharpMaskDlg CSharpnessBlurDlg";
    const std::string lce = "CLCESimple2Dlg CLCELightEQDlg CLCELightCurveDlg";
    const std::string nature = "S26878 S26879 S26882 S26889 S26890";
    struct Row {
        const wchar_t* key;
        // An empty string means that the group adds no page on that format.
        std::string on[5];  // 40, 48, 72, 80, 136
    } rows[] = {
        {L"COLOR", {colour40, colour48, "", "", ""}},
        {L"SELECTIONS", {"CSelectionToolsDlg", "CSelectionToolsDlg", "CSelectionToolsDlg", "", ""}},
        {L"EXPOSURE", {exposure, exposure, "CExposureBrightnessDlg CExposureAutoDlg", "", ""}},
        {L"SHARPNESS", {sharp, sharp, "CSharpnessUnsharpMaskDlg CSharpnessBlurDlg", sharp, "CSharpnessUnsharpMaskDlg"}},
        {L"NOISE", {"CNoiseRemoveDlg CNoiseAddDlg", "CNoiseRemoveDlg CNoiseAddDlg", "CNoiseRemoveDlg CNoiseAddDlg",
                    "CNoiseRemoveDlg CNoiseAddDlg", "CNoiseRemoveDlg CNoiseAddDlg"}},
        {L"EFFECTS", {"CEffectsBrowserDlg", "CEffectsBrowserDlg", "CEffectsBrowserDlg", "CEffectsBrowserDlg", "CEffectsBrowserDlg"}},
        {L"ROTATE", {"CRotateAngleDlg CFlipDlg", "CRotateAngleDlg CFlipDlg", "CRotateAngleDlg CFlipDlg",
                     "CRotateAngleDlg CFlipDlg", "CRotateAngleDlg CFlipDlg"}},
        {L"RESIZE", {"CResizeDlg", "CResizeDlg", "CResizeDlg", "CResizeDlg", "CResizeDlg"}},
        {L"REDEYE", {"CRedeyeDlgManual", "CRedeyeDlgManual", "", "", ""}},
        {L"CROP", {"CCropDlg", "CCropDlg", "CCropDlg", "CCropDlg", "CCropDlg"}},
        {L"BUBBLETEXT", {"CBubbleTextDlg", "CBubbleTextDlg", "", "", ""}},
        {L"WATERMARK", {"CWatermarkDlg", "CWatermarkDlg", "", "", ""}},
        {L"DISTORT", {kDistortAll, kDistortAll, kDistortAll, kDistortAll, kDistortAll}},
        {L"NATURE", {nature, nature, nature, nature, nature}},
        {L"PAINTING", {"S26830 S26836 S27450", "S26830 S26836 S27450", "S26830 S26836", "S26830 S26836", "S26830 S26836"}},
        {L"EDGES", {"S26880", "S26880", "S26880", "S26880", "S26880"}},
        {L"ARTISTIC", {kArtisticAll, kArtisticAll, kArtisticAll, kArtisticAll, kArtisticAll}},
        {L"USER_DEFINED", {"CUserDefinedConvolutionDlg", "CUserDefinedConvolutionDlg", "CUserDefinedConvolutionDlg",
                           "CUserDefinedConvolutionDlg", "CUserDefinedConvolutionDlg"}},
        {L"EFFECTS_COLOR", {"S26728 S26862", "S26728 S26862", "S26728 S26862", "S26728 S26862", "S26728 S26862"}},
        {L"LIGHT", {"S26734", "S26734", "S26734", "S26734", "S26734"}},
        {L"HEALING_BRUSH", {"CRepairToolDlg", "CRepairToolDlg", "", "", ""}},
        {L"DISTORTCORRECT", {"S26892 S26870", "S26892 S26870", "S26892 S26870", "S26892 S26870", "S26892 S26870"}},
        {L"DEVELOP", {"CDevelopPage", "CDevelopPage", "CDevelopPage", "CDevelopPage", "CDevelopPage"}},
        {L"LCE", {lce, lce, lce, lce, ""}},
        {L"BORDERS", {"CBorderDlg CVignetteDlg", "CBorderDlg CVignetteDlg", "CBorderDlg CVignetteDlg",
                      "CBorderDlg CVignetteDlg", "CBorderDlg CVignetteDlg"}},
    };
    // A set, so a key entered twice lowers the count. Each row expects pages on format 40, so an
    // unknown key would fail as well, and the two checks for 25 show a group added without a row
    // here.
    std::set<std::wstring> keys;
    for (const Row& row : rows) {
        keys.insert(row.key);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Plan(row.key, kFormats[i], -1), row.on[i]) << std::string(row.key, row.key + wcslen(row.key)) << " on " << kFormats[i];
    }
    EXPECT_EQ(keys.size(), 25u);
    EXPECT_EQ(FilterGroupDescriptions().size(), 25u);
}

// One tab asked for: the first, the last, one past the last (none), for every group that takes a
// selector; the groups without one show all their pages whatever is asked.
TEST(FilterGroupPlan, ASelectorChoosesOnePageOrNone) {
    // Selectors keep their number when a page is absent. COLOR 4 belongs to the temperature page
    // and gives nothing without the switch, while CAdvancedHSLDlg stays at 6; COLOR 3 gives
    // nothing on 48, where the automatic page is refused. LCE is unlike the others: selector 0
    // adds all three of its pages, and 1 and 2 add none.
    struct Row {
        const wchar_t* key;
        int format, selector;
        std::string added;
    } rows[] = {
        {L"COLOR", 40, 0, "CColorHSLDlg"},          {L"COLOR", 40, 6, "CAdvancedHSLDlg"},
        {L"COLOR", 40, 3, "CColorAutoDlg"},         {L"COLOR", 48, 3, ""},
        {L"COLOR", 40, 4, ""},                      {L"COLOR", 40, 7, ""},
        {L"SELECTIONS", 72, 0, "CSelectionToolsDlg"}, {L"SELECTIONS", 40, 1, ""},
        {L"EXPOSURE", 40, 0, "CExposureAutoDlg"},   {L"EXPOSURE", 40, 3, "CCurvesDlg"},
        {L"EXPOSURE", 72, 3, ""},                   {L"EXPOSURE", 72, 1, "CExposureBrightnessDlg"},
        {L"EXPOSURE", 40, 4, ""},
        {L"SHARPNESS", 40, 0, "CSharpnessSimpleDlg"}, {L"SHARPNESS", 72, 0, ""},
        {L"SHARPNESS", 136, 2, ""},                 {L"SHARPNESS", 80, 2, "CSharpnessBlurDlg"}, {L"SHARPNESS", 40, 3, ""},
        {L"NOISE", 136, 0, "CNoiseRemoveDlg"},      {L"NOISE", 40, 1, "CNoiseAddDlg"}, {L"NOISE", 40, 2, ""},
        {L"ROTATE", 40, 0, "CRotateAngleDlg"},      {L"ROTATE", 40, 1, "CFlipDlg"}, {L"ROTATE", 40, 2, ""},
        {L"BORDERS", 40, 0, "CBorderDlg"},          {L"BORDERS", 40, 1, "CVignetteDlg"}, {L"BORDERS", 40, 2, ""},
        {L"BUBBLETEXT", 40, 0, "CBubbleTextDlg"},   {L"BUBBLETEXT", 40, 1, ""},
        {L"WATERMARK", 48, 0, "CWatermarkDlg"},     {L"WATERMARK", 48, 1, ""},
        {L"HEALING_BRUSH", 40, 0, "CRepairToolDlg"}, {L"HEALING_BRUSH", 80, 0, ""}, {L"HEALING_BRUSH", 80, -1, ""},
        {L"HEALING_BRUSH", 40, 1, ""},
        {L"DISTORTCORRECT", 136, 0, "S26892"},      {L"DISTORTCORRECT", 136, 1, "S26870"}, {L"DISTORTCORRECT", 40, 2, ""},
        {L"DEVELOP", 40, 0, "CDevelopPage"},        {L"DEVELOP", 40, 1, ""},
        {L"LCE", 80, 0, "CLCESimple2Dlg CLCELightEQDlg CLCELightCurveDlg"}, {L"LCE", 40, 1, ""}, {L"LCE", 40, 2, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Plan(row.key, row.format, row.selector), row.added)
            << std::string(row.key, row.key + wcslen(row.key)) << " " << row.format << " " << row.selector;
    // These twelve groups and the thirteen in the table above make up all 25. Comparing with the
    // plan for -1 avoids repeating the page lists, and 99 lies beyond the pages of any group.
    for (const wchar_t* key : {L"EFFECTS", L"RESIZE", L"REDEYE", L"CROP", L"DISTORT", L"NATURE", L"PAINTING", L"EDGES",
                               L"ARTISTIC", L"USER_DEFINED", L"EFFECTS_COLOR", L"LIGHT"})
        for (int selector : {0, 1, 99})
            EXPECT_EQ(Plan(key, 40, selector), Plan(key, 40, -1)) << std::string(key, key + wcslen(key)) << " " << selector;
}

// A page that fails a test is still part of the group (made, never added); the colour
// temperature page exists only with its switch and when asked for.
TEST(FilterGroupPlan, FailedPagesStayMembersAndTheTemperaturePageNeedsItsSwitch) {
    // Selector 3 is the curves page, which format 72 refuses, so nothing is added, yet all four
    // pages of the group are still in the plan.
    EXPECT_EQ(PlanGroup(L"EXPOSURE", 72, 3, kEverything, false).size(), 4u);
    EXPECT_EQ(PlanGroup(L"HEALING_BRUSH", 80, -1, kEverything, false).size(), 1u);

    EXPECT_EQ(PlanGroup(L"COLOR", 40, -1, kEverything, false).size(), 6u);
    // The temperature page goes between the automatic page and the channel mixer, which makes
    // seven pages instead of six.
    EXPECT_EQ(Plan(L"COLOR", 40, -1, kEverything, true),
              "CColorHSLDlg CColorRGBDlg CColorCastDlg CColorAutoDlg CColorTemperatureDlg CChannelMixerDlg CAdvancedHSLDlg");
    EXPECT_EQ(Plan(L"COLOR", 48, -1, kEverything, true),
              "CColorHSLDlg CColorRGBDlg CColorCastDlg CColorTemperatureDlg CChannelMixerDlg CAdvancedHSLDlg");
    EXPECT_EQ(Plan(L"COLOR", 40, 4, kEverything, true), "CColorTemperatureDlg");
    EXPECT_EQ(Plan(L"COLOR", 72, 4, kEverything, true), "");
    // Asking for tab 4 with the switch present makes the page although its format is refused,
    // hence seven members and none added. Asking for tab 2 leaves it out, hence six.
    EXPECT_EQ(PlanGroup(L"COLOR", 72, 4, kEverything, true).size(), 7u) << "made, refused by its format";
    EXPECT_EQ(PlanGroup(L"COLOR", 40, 2, kEverything, true).size(), 6u) << "another tab asked: not made";
}

// Only the groups that take the edit manager ask the registry, only about their optional pages,
// and only once the other tests passed.
TEST(FilterGroupPlan, TheRegistryDecidesTheOptionalPagesOnly) {
    std::set<UINT> offered;
    std::vector<UINT> asked;
    // Records each question before answering it. Both variables are captured by reference, so
    // changing `offered` later changes the answers of this same function.
    const FilterAvailability registry = [&](UINT id) {
        asked.push_back(id);
        return offered.count(id) != 0;
    };
    const std::string firstSeven = "S26726 S26744 S26775 S26840 S26852 S26861 S26821";
    EXPECT_EQ(Plan(L"DISTORT", 40, -1, registry), firstSeven);
    // Comparing the whole vector checks the order too, and that each optional page is asked about
    // once and the first seven not at all.
    EXPECT_EQ(asked, (std::vector<UINT>{26792, 26793, 26888}));
    offered = {26792, 26793, 26888};
    EXPECT_EQ(Plan(L"DISTORT", 40, -1, registry), kDistortAll);
    EXPECT_EQ(Plan(L"DISTORT", 40, -1, nullptr), firstSeven) << "no registry: nothing optional";

    // The plan with everything offered has added three more questions, so the record has to be
    // emptied before checking that these six groups ask none.
    asked.clear();
    for (const wchar_t* key : {L"NATURE", L"LIGHT", L"EFFECTS_COLOR", L"EXPOSURE", L"COLOR", L"LCE"})
        EXPECT_FALSE(Plan(key, 40, -1, registry).empty());
    EXPECT_TRUE(asked.empty());

    // The artistic group walks its fourteen entries and never asks about crosshatch (26808).
    asked.clear();
    // The pages with a class of their own are offered by id as well: 26748 lets in
    // CColoredEdgesDlg and 26752 lets in CWindDlg. The questions follow the order of the tabs,
    // third and tenth for these two.
    offered = {26748, 26752, 26725};
    EXPECT_EQ(Plan(L"ARTISTIC", 40, -1, registry), "CColoredEdgesDlg CWindDlg S26725");
    EXPECT_EQ(asked, (std::vector<UINT>{26781, 26788, 26748, 26738, 26766, 26845, 26730, 26856, 26826, 26752, 26883,
                                        26881, 26885, 26725}));
    offered = {26830};
    EXPECT_EQ(Plan(L"PAINTING", 40, -1, registry), "S26830");
    // The one page of this group, 26880, is not offered, so the group exists but adds nothing.
    EXPECT_EQ(Plan(L"EDGES", 40, -1, registry), "");

    // Group keys are matched with their case, so a lowercase key is as unknown as a made-up one.
    // Both give an empty plan, with no members at all.
    EXPECT_TRUE(PlanGroup(L"color", 40, -1, kEverything, true).empty());
    EXPECT_TRUE(PlanGroup(L"UNKNOWN", 40, -1, kEverything, true).empty());
    EXPECT_EQ(FindFilterGroup(L"color"), nullptr);
}

// The switch is only looked for: any type, any data; a store that cannot be opened is no switch.
TEST(FilterGroupPlan, TheTemperatureSwitchOnlyHasToExist) {
    // Has to be a writable array, since mkdtemp replaces the six X characters in place; `folder`
    // then holds the real path.
    char folder[] = "/tmp/lumvue-groupplan-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("LUMVUE_REGISTRY_DIR", folder, 1);
    // Closes what an earlier test may have left open, so that the check below reads from the new
    // folder.
    registry::CloseHives();
    EXPECT_FALSE(ColorTemperatureSwitchExists());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kColorTemperatureSwitchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_FALSE(ColorTemperatureSwitchExists()) << "the key alone is no switch";
    // Only gives RegSetValueExW a valid address; the size passed is 0, so no byte of it is stored.
    const BYTE nothing = 0;
    ASSERT_EQ(RegSetValueExW(key, kColorTemperatureSwitchValue, 0, REG_BINARY, &nothing, 0), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(ColorTemperatureSwitchExists()) << "an empty binary value counts";
    // Closed before the folder is removed, so the store is no longer open on files that are about
    // to go.
    registry::CloseHives();
    std::filesystem::remove_all(folder);
    // A store in a folder that cannot be made reads as empty.
    setenv("LUMVUE_REGISTRY_DIR", "/proc/no-such-folder", 1);
    EXPECT_FALSE(ColorTemperatureSwitchExists());
    registry::CloseHives();
    // Later tests in the same process would otherwise inherit the unusable folder.
    unsetenv("LUMVUE_REGISTRY_DIR");
}

// A menu command may open a group at a page only when that page is there: registered by its page
// library, and for the groups without a selector preceded by every page whose tab comes first.
TEST(FilterGroupPlan, AGroupOffersAPageOnlyWhenItsClassAndThoseBeforeItAreRegistered) {
    // Registrations last for the whole process, so pages registered elsewhere could make the first
    // check below fail.
    ClearFilterPageRegistrations();
    const auto offers = [](const wchar_t* key, int format, int page) {
        return GroupOffersPage(key, format, page, kEverything, false);
    };
    // With no class registered, even opening the group without naming a page (-1) is refused.
    EXPECT_FALSE(offers(L"EXPOSURE", 40, -1));
    // Makes no page at all. The rows below still expect true, so an offer depends on the
    // registration and not on what the maker returns.
    const auto none = [](const FilterPageArgs&) { return std::unique_ptr<CFilterPageBase>(); };
    RegisterFilterPage("CExposureLevelsDlg", none);
    // One registration serves every slider page, whatever its title id.
    RegisterFilterPage(kSliderPageClass, none);
    // With -1, one usable page is enough: EXPOSURE passes on 40 through the levels page and fails
    // on 72, where that page is refused. EXPOSURE 2 passes although brightness is not registered,
    // because a selector opens its page alone. ARTISTIC has no selector, so tab 12 fails while an
    // earlier tab is missing. NATURE has five tabs, 0 to 4, so 5 is past the end.
    struct Row {
        const wchar_t* key;
        int format, page;
        bool offered;
    } rows[] = {
        {L"EXPOSURE", 40, -1, true},  {L"EXPOSURE", 40, 2, true},   // levels
        {L"EXPOSURE", 40, 1, false},  {L"EXPOSURE", 72, -1, false},  // brightness; levels refuses grey
        {L"ARTISTIC", 40, 0, true},   {L"ARTISTIC", 40, 1, true},    // two slider tabs come first
        {L"ARTISTIC", 40, 2, false},  {L"ARTISTIC", 40, 12, false},  // the coloured edges' tab is missing
        {L"ARTISTIC", 40, -1, true},  {L"NATURE", 40, 4, true},      {L"NATURE", 40, 5, false},
        {L"exposure", 40, -1, false}, {L"UNKNOWN", 40, -1, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(offers(row.key, row.format, row.page), row.offered) << row.key << " " << row.page;
    // With these three classes and the slider class, all fourteen artistic tabs are registered: 12
    // and 13 are now offered, and 14 is one past the last.
    for (const char* own : {"CColoredEdgesDlg", "CFurryEdgesDlg", "CWindDlg"})
        RegisterFilterPage(own, none);
    EXPECT_TRUE(offers(L"ARTISTIC", 40, 12));
    EXPECT_TRUE(offers(L"ARTISTIC", 40, 13));
    EXPECT_FALSE(offers(L"ARTISTIC", 40, 14));
    // An entry the registry hides moves the later tabs forward: 13 tabs are left.
    EXPECT_FALSE(GroupOffersPage(L"ARTISTIC", 40, 13, [](UINT id) { return id != 26781; }, false));
    ClearFilterPageRegistrations();
}

// The colour temperature link opens the colour group on the temperature page alone: offered only
// while the switch exists, the page is registered and it takes the picture's format.
TEST(FilterGroupPlan, TheTemperaturePageIsOfferedOnlyWithItsSwitch) {
    ClearFilterPageRegistrations();
    const auto none = [](const FilterPageArgs&) { return std::unique_ptr<CFilterPageBase>(); };
    // Registers one ordinary colour page, so the group itself can be opened and the refusal of
    // page 4 comes from its own missing class.
    RegisterFilterPage("CColorCastDlg", none);
    EXPECT_FALSE(GroupOffersPage(L"COLOR", 40, 4, kEverything, true)) << "its class not registered";
    RegisterFilterPage("CColorTemperatureDlg", none);
    // Page 4 needs the switch and a format it takes, so it fails without the switch and on 72.
    // Page 2, the colour cast page, does not depend on the switch. Page 0 fails because its class
    // is not registered, while -1 passes through the cast page.
    struct Row {
        int format, page;
        bool switchExists, offered;
    } rows[] = {
        {40, 4, true, true},   {48, 4, true, true},   {40, 4, false, false}, {72, 4, true, false},
        {40, 2, false, true},  {40, 2, true, true},   {40, -1, false, true}, {40, 0, true, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GroupOffersPage(L"COLOR", row.format, row.page, kEverything, row.switchExists), row.offered)
            << row.format << " page " << row.page << " switch " << row.switchExists;
    // Leaves the shared table empty, so the makers that return no page cannot reach a later test.
    ClearFilterPageRegistrations();
}

}  // namespace
}  // namespace FilterGroupPlanTest_cpp
