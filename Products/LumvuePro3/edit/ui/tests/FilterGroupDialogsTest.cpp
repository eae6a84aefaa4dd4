// The filter group dialogs with test pages in place of the page libraries: the edit manager's
// factory makes each group's class for its key, the groups' own answers, the effect groups' tabs
// against the effects browser's count, groups whose page classes are only partly there, the
// develop group's commands, and the exposure group opened by the manager in the filter host
// dialog on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "Edit/DevelopGroupPage.h"
#include "Edit/FilterPageFactory.h"
#include "EditManager/EditMgr.h"
#include "ControlsUI/ButtonST.h"
#include "EditUI/FilterDlg.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/SchemeBrushes.h"
#include "EditUI/TabCtrlSetColors.h"
#include "EditUI/TabFilterPage.h"
#include "EditWindowTesting.h"
#include "FakeFilterHost.h"
#include "ImageLibTesting/TestImages.h"
#include "LastUsedTabValues.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "TitledRegistry.h"

namespace FilterGroupDialogsTest_cpp {
namespace {
namespace {

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// What the test pages did, in order.
struct PageLog {
    std::vector<std::string> events;
    int alive = 0;
};

// A page of any class: it shows its name and remembers what it was made with.
class GroupTestPage : public CTabFilterPage {
public:
    GroupTestPage(PageLog* log, std::string name, std::wstring title, const FilterPageArgs& args)
        : CTabFilterPage(26100), log(log), name(std::move(name)), title(std::move(title)), args(args) {
        ++log->alive;
    }
    ~GroupTestPage() override {
        --log->alive;
        log->events.push_back("~" + name);
    }
    int CreatePage(wxWindow* parent) override { return CreatePanel(parent) ? 1 : 0; }
    void OnInitDialog() override { new wxStaticText(this, wxID_ANY, wxString(title) + " settings", wxPoint(12, 44)); }
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override {
        m_host = host;
        SetTabTitle(*info, title);
        return 1;
    }
    int RenderFilteredImage(const CDIBPtr&, CDIBPtr*, RECT, int, int, PixelProgressFunc, void*, int) override { return 0; }
    std::wstring GetTitle(int) override { return title; }
    void GetSettings(std::wstring& text) override { text = L"<" + title + L"/>"; }
    int HasPresets() override { return 0; }
    void SetThemed(int themed) override {
        log->events.push_back(name + ".SetThemed(" + std::to_string(themed) + ")");
        CTabFilterPage::SetThemed(themed);
    }

    PageLog* log;
    std::string name;
    std::wstring title;
    FilterPageArgs args;
};

// The develop page's commands, logged.
class DevelopTestPage : public GroupTestPage, public IDevelopGroupPage {
public:
    using GroupTestPage::GroupTestPage;
    void SetDevelopHost(IFilterCB* host) override { developHost = host; }
    int GetDevelopUndoText(std::wstring& text) override { return text = L"Undo Exposure", 1; }
    void CopyDevelopSettings() override { log->events.push_back("copy"); }
    int PasteDevelopSettings() override { return log->events.push_back("paste"), 1; }
    void ResetDevelopSettings() override { log->events.push_back("reset"); }
    IFilterCB* developHost = nullptr;
};

// The exposure pages' tab words.
std::wstring TitleOf(const std::string& name) {
    static const std::pair<const char*, const wchar_t*> titles[] = {{"CExposureBrightnessDlg", L"Brightness"},
                                                                   {"CExposureLevelsDlg", L"Levels"},
                                                                   {"CExposureAutoDlg", L"Automatic"},
                                                                   {"CCurvesDlg", L"Curves"}};
    for (const auto& [page, title] : titles)
        if (name == page) return title;
    return std::wstring(name.begin(), name.end());
}

// Registers a test page for every page class of every group (or only `only`).
void RegisterTestPages(PageLog& log, const std::set<std::string>& only = {}) {
    ClearFilterPageRegistrations();
    std::set<std::string> classes;
    for (const FilterGroupDescription& group : FilterGroupDescriptions())
        for (const GroupPageDescription& page : group.pages) classes.insert(page.className);
    for (const std::string& className : classes) {
        if (!only.empty() && !only.count(className)) continue;
        RegisterFilterPage(className, [&log, className](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
            const std::string name = className == kSliderPageClass ? "S" + std::to_string(args.sliderTitleId) : className;
            if (className == "CDevelopPage") return std::make_unique<DevelopTestPage>(&log, name, TitleOf(name), args);
            return std::make_unique<GroupTestPage>(&log, name, TitleOf(name), args);
        });
    }
}

std::vector<std::string> PageNames(CFilterGroupDialog& group) {
    std::vector<std::string> names;
    for (CFilterPageBase* page : group.GetPages()) names.push_back(static_cast<GroupTestPage*>(page)->name);
    return names;
}

// The edit view as the manager sees it: it only keeps the picture.
class PictureCanvas : public IEditCanvas {
public:
    void ShowImage(const CDIBPtr& image) override { shown = image; }
    CDIBPtr GetImage() override { return shown; }
    void SetPreviewImage(const CDIBPtr& image) override { preview = image; }
    CDIBPtr GetPreviewImage() override { return preview; }
    CDIBPtr shown, preview;
};

// Timers that never fire: the tests open groups and look at them.
class StillTimers : public IFilterHostDialog {
public:
    void SetTimer(int, int) override {}
    void KillTimer(int) override {}
};

struct FilterGroupDialogsTest : ::testing::Test {
    void SetUp() override {
        char folder[] = "/tmp/lumvue-groups-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
        registry::CloseHives();
        bundle.module.SetString(kEffectsGroupTitle, L"Effects");
        bundle.module.SetString(kNoiseGroupTitle, L"Noise");
        bundle.module.SetString(kLocalContrastGroupTitle, L"Local Contrast");
        RegisterTestPages(log);
        manager.SetWarningBox([this](const wchar_t* text) { warnings.push_back(text); });
        manager.SetDialogFactory(&MakeFilterGroupDialog);
    }
    void TearDown() override {
        manager.CloseOpenFilter(0, 0);
        ClearFilterPageRegistrations();
        registry::CloseHives();
        std::filesystem::remove_all(dir);
        unsetenv("LUMVUE_REGISTRY_DIR");
    }
    // The manager over fakes, on a 24-bit picture.
    void StartManager(IFilterHostDialog* filterHost) {
        manager.Initialize(&canvas, nullptr, filterHost, nullptr, 0, nullptr);
        manager.SetWorkingImage(testimg::Blank(64, 48, 24));
    }

    EditBundle bundle;
    std::filesystem::path dir;
    PageLog log;
    CEditMgr manager;
    PictureCanvas canvas;
    FakeFilterHost sheetHost;  // the host of groups made without the manager
    TitledRegistry titled;
    std::vector<std::wstring> warnings;
};

template <class Group> bool Is(IFilterBase* dialog) { return dynamic_cast<Group*>(dialog) != nullptr; }

}  // namespace

// Each key opens its class with its sheet name; a key of other letters or none opens nothing and
// says so.
TEST_F(FilterGroupDialogsTest, TheManagersFactoryMakesEachKeysClass) {
    StillTimers timers;
    StartManager(&timers);
    struct Row {
        const wchar_t* key;
        const wchar_t* sheet;
        std::function<bool(IFilterBase*)> is;
        int pages;  // on the 24-bit picture, the first tab asked for
    } rows[] = {
        {L"COLOR", L"Color", Is<CColorDlg>, 1},
        {L"SELECTIONS", L"Selections", Is<CSelectionsDlg>, 1},
        {L"EXPOSURE", L"Exposure", Is<CExposureDlg>, 1},
        {L"SHARPNESS", L"Sharpness", Is<CSharpnessDlg>, 1},
        {L"NOISE", L"Noise", Is<CNoiseDlg>, 1},
        {L"EFFECTS", L"Effects", Is<CEffectsBrowserDlgParent>, 1},
        {L"ROTATE", L"Rotate/Flip", Is<CRotateDlg>, 1},
        {L"RESIZE", L"Resize", Is<CResizeDlgParent>, 1},
        {L"BORDERS", L"Borders", Is<CFramesAndBordersDlgParent>, 1},
        {L"REDEYE", L"Red Eye", Is<CRedEyeDlgParent>, 1},
        {L"CROP", L"Crop", Is<CCropDlgParent>, 1},
        {L"BUBBLETEXT", L"Add Text", Is<CBubbleTextDlgParent>, 1},
        {L"WATERMARK", L"Watermark", Is<CWatermarkDlgParent>, 1},
        {L"DISTORT", L"Distort", Is<CDistortDlg>, 10},
        {L"NATURE", L"Nature", Is<CNatureDlg>, 5},
        {L"PAINTING", L"Painting", Is<CPaintingDlg>, 3},
        {L"EDGES", L"Edges", Is<CEdgesDlg>, 1},
        {L"ARTISTIC", L"Artistic", Is<CArtisticDlg>, 14},
        {L"USER_DEFINED", L"UserDefined", Is<CUserDefinedDlg>, 1},
        {L"EFFECTS_COLOR", L"Effects Color", Is<CEffectsColorDlg>, 2},
        {L"LIGHT", L"Light", Is<CLightDlg>, 1},
        {L"HEALING_BRUSH", L"DrawingTool", Is<CDrawingToolDlgParent>, 1},
        {L"DISTORTCORRECT", L"DistortCorrect", Is<CDistortPerspectiveCorrectDlg>, 1},
        {L"DEVELOP", L"Develop", Is<CDevelopDlg>, 1},
        {L"LCE", L"LCE", Is<CLCEDlg>, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.key));
        ASSERT_EQ(manager.OpenFilterGroup(row.key, 0, 0, 0), 1);
        IFilterBase* open = manager.GetOpenFilter();
        EXPECT_TRUE(row.is(open));
        EXPECT_EQ(open->GetName(), row.sheet);
        EXPECT_EQ(open->GetGroup(), row.key);
        EXPECT_EQ(open->GetPageCount(), row.pages);
    }
    EXPECT_TRUE(warnings.empty());
    for (const wchar_t* key : {L"color", L"UNKNOWN", L""}) {
        EXPECT_EQ(manager.OpenFilterGroup(key, 0, 0, 0), 0) << Narrow(key);
        EXPECT_EQ(manager.GetOpenFilter(), nullptr);
    }
    EXPECT_EQ(warnings, std::vector<std::wstring>(3, L"Not implemented yet!"));
}

// The groups' own answers; every other answer is the sheet's.
TEST_F(FilterGroupDialogsTest, GroupsAnswerTheirOwnQuestions) {
    titled.registry.BuildAll();
    sheetHost.registry = &titled.registry;
    struct Row {
        std::unique_ptr<CFilterGroupDialog> group;
        int histogram, ownHistory, zoom, bar, groupFlag;
        uint32_t addedFlags;
    };
    Row rows[] = {
        {std::make_unique<CColorDlg>(40, -1), 1, 0, 999999, 0, 1, 0},
        {std::make_unique<CSelectionsDlg>(40, -1), 1, 1, 999999, 0, 1, kToolGroupInfoFlags},
        {std::make_unique<CExposureDlg>(40, -1), 1, 0, 999999, 0, 1, 0},
        {std::make_unique<CSharpnessDlg>(40, -1), 0, 0, 17, 1, 1, 0},
        {std::make_unique<CNoiseDlg>(40, -1), 0, 0, 17, 1, 1, 0},
        {std::make_unique<CRedEyeDlgParent>(40), 0, 0, 999999, 0, 1, kToolGroupInfoFlags},
        {std::make_unique<CDrawingToolDlgParent>(40, 0, -1), 0, 1, 999999, 0, 0, 0},
        {std::make_unique<CLCEDlg>(40, -1), 1, 0, 999999, 0, 1, 0},
        {std::make_unique<CRotateDlg>(40, -1), 0, 0, 999999, 0, 1, 0},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(Narrow(row.group->CFilterSheetBase::GetName()));
        EXPECT_EQ(row.group->WantsHistogram(), row.histogram);
        EXPECT_EQ(row.group->HasOwnHistory(), row.ownHistory);
        EXPECT_EQ(row.group->GetDefaultZoomLevel(), row.zoom);
        EXPECT_EQ(row.group->GetDefaultPreviewBarState(), row.bar);
        EXPECT_EQ(row.group->QueryGroupFlag(), row.groupFlag);
        FilterInfo info;
        row.group->GetFilterInfo(&info, &sheetHost);
        EXPECT_EQ(info.flags, 6u | row.addedFlags);
        EXPECT_EQ(row.group->m_host, &sheetHost);
    }

    // Fixed titles whatever page is current; edges and light show their page's.
    struct Title {
        std::unique_ptr<CFilterGroupDialog> group;
        std::wstring first, last;
    };
    Title titles[] = {
        {std::make_unique<CArtisticDlg>(40, &sheetHost), L"Effects", L"Effects"},
        {std::make_unique<CDistortDlg>(40, &sheetHost), L"Effects", L"Effects"},
        {std::make_unique<CNatureDlg>(40), L"Effects", L"Effects"},
        {std::make_unique<CPaintingDlg>(40, &sheetHost), L"Effects", L"Effects"},
        {std::make_unique<CEffectsColorDlg>(40, &sheetHost), L"Effects", L"Effects"},
        {std::make_unique<CNoiseDlg>(40, -1), L"Noise", L"Noise"},
        {std::make_unique<CLCEDlg>(40, -1), L"Local Contrast", L"Local Contrast"},
        {std::make_unique<CEdgesDlg>(40, &sheetHost), L"S26880", L"S26880"},
        {std::make_unique<CLightDlg>(40), L"S26734", L"S26734"},
        {std::make_unique<CRotateDlg>(40, -1), L"CRotateAngleDlg", L"CFlipDlg"},
    };
    auto* frame = new wxFrame(nullptr, wxID_ANY, "titles", wxPoint(0, 0), wxSize(360, 400));
    for (Title& row : titles) {
        SCOPED_TRACE(Narrow(row.group->CFilterSheetBase::GetName()));
        ASSERT_GT(row.group->GetPageCount(), 0);
        wxWindow* window = nullptr;
        ASSERT_EQ(row.group->CreateSheet(frame, &window), 1);
        row.group->SelectPage(0);
        EXPECT_EQ(row.group->GetCaption(0), row.first);
        row.group->SelectPage(row.group->GetPageCount() - 1);
        EXPECT_EQ(row.group->GetCaption(0), row.last);
        row.group.reset();
    }
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

// For every effect group that consults the registry, every entry and every picture format the
// edit mode opens (24, 48-bit colour, 8 and 16-bit grey): an entry the effects browser lists sits
// at the tab the browser opens, and an entry it leaves out for the format has no page in the
// sheet (the painting group's inpainting on grey pictures); with marked and hidden entries about,
// marked ones allowed and not. The groups that never consult the registry agree while nothing is
// marked or hidden (as the built-in table has it).
TEST_F(FilterGroupDialogsTest, EffectTabsAreTheEffectsBrowsersCount) {
    titled.registry.BuildAll();
    sheetHost.registry = &titled.registry;
    const auto make = [&](int type, int format) -> std::unique_ptr<CFilterGroupDialog> {
        switch (type) {
            case kGroupDistort: return std::make_unique<CDistortDlg>(format, &sheetHost);
            case kGroupArtistic: return std::make_unique<CArtisticDlg>(format, &sheetHost);
            case kGroupEdges: return std::make_unique<CEdgesDlg>(format, &sheetHost);
            case kGroupPainting: return std::make_unique<CPaintingDlg>(format, &sheetHost);
            case kGroupEffectsColor: return std::make_unique<CEffectsColorDlg>(format, &sheetHost);
            case kGroupLight: return std::make_unique<CLightDlg>(format);
            case kGroupNature: return std::make_unique<CNatureDlg>(format);
            case kGroupUserDefined: return std::make_unique<CUserDefinedDlg>(format);
        }
        return nullptr;
    };
    // The tab of the page for the entry at `position`: the group's members follow its entries
    // that have a page (the painting group's inpainting comes after two applied at once); -1 when
    // the member's page is not in the sheet.
    const auto tabOf = [](CFilterGroupDialog& group, const CFilterGroup& entries, const CFilterEntry& entry, int position) {
        int index = 0;
        for (int i = 0; i < position; ++i) index += entries.GetEntry(i)->hasPage ? 1 : 0;
        if (index >= int(group.GetMembers().size())) return -2;
        const CFilterGroupDialog::Member& member = group.GetMembers()[size_t(index)];
        // The groups that ask the registry ask about the entry's own title.
        if (group.m_host && member.plan.titleId && L"T" + std::to_wstring(member.plan.titleId) != entry.title) return -3;
        const std::vector<CFilterPageBase*>& pages = group.GetPages();
        const auto tab = std::find(pages.begin(), pages.end(), member.page.get());
        return tab == pages.end() ? -1 : int(tab - pages.begin());
    };
    int leftOut = 0;
    const auto check = [&](const std::vector<int>& types, const char* state) {
        for (int format : {PF_RGB24, PF_RGB48, PF_GRAY8, PF_GRAY16})
            for (int allowMarked : {0, 1}) {
                sheetHost.allowMarked = allowMarked;
                for (int type : types) {
                    std::unique_ptr<CFilterGroupDialog> group = make(type, format);
                    CFilterGroup& registryGroup = *titled.registry.GetGroup(type);
                    for (int i = 0; i < registryGroup.GetEntryCount(); ++i) {
                        const CFilterEntry& entry = *registryGroup.GetEntry(i);
                        if (!entry.IsVisible(allowMarked) || !entry.hasPage) continue;
                        const bool listed = EffectsBrowserListsEntry(entry, allowMarked, format);
                        leftOut += listed ? 0 : 1;
                        EXPECT_EQ(tabOf(*group, registryGroup, entry, i),
                                  listed ? TabForEntry(titled.registry, entry, allowMarked, format) : -1)
                            << state << " type " << type << " entry " << i << " format " << format
                            << " marked allowed " << allowMarked;
                    }
                }
            }
    };
    const std::vector<int> consulting = {kGroupDistort, kGroupArtistic, kGroupEdges, kGroupPainting};
    const std::vector<int> all = {kGroupDistort, kGroupArtistic, kGroupEdges, kGroupPainting,
                                  kGroupEffectsColor, kGroupLight, kGroupNature, kGroupUserDefined};
    check(all, "built-in");
    EXPECT_GT(leftOut, 0) << "inpainting is left out on grey pictures";
    titled.Entry(kGroupArtistic, 1).marked = 1;
    titled.Entry(kGroupArtistic, 4).hidden = 1;
    titled.Entry(kGroupArtistic, 9).marked = 1;
    titled.Entry(kGroupDistort, 7).hidden = 1;
    titled.Entry(kGroupDistort, 8).marked = 1;
    titled.Entry(kGroupPainting, 0).marked = 1;
    check(consulting, "marked and hidden");
}

// Pages whose class no library registered are not made; pages that fail a test are made but not
// added; a class registered later takes its place without a change to the group.
TEST_F(FilterGroupDialogsTest, AGroupShowsThePagesThatAreThere) {
    titled.registry.BuildAll();
    sheetHost.registry = &titled.registry;
    RegisterTestPages(log, {kSliderPageClass});
    {
        CArtisticDlg artistic(40, &sheetHost);
        EXPECT_EQ(PageNames(artistic), (std::vector<std::string>{"S26781", "S26788", "S26738", "S26845", "S26730",
                                                                  "S26856", "S26826", "S26883", "S26881", "S26885",
                                                                  "S26725"}));
        EXPECT_EQ(log.alive, 11);
        for (const CFilterGroupDialog::Member& member : artistic.GetMembers())
            EXPECT_EQ(member.page != nullptr, member.plan.className == kSliderPageClass);
    }
    EXPECT_EQ(log.alive, 0);
    RegisterFilterPage("CWindDlg", [this](const FilterPageArgs& args) {
        return std::make_unique<GroupTestPage>(&log, "CWindDlg", L"Wind", args);
    });
    {
        CArtisticDlg artistic(40, &sheetHost);
        ASSERT_EQ(artistic.GetPageCount(), 12);
        EXPECT_EQ(static_cast<GroupTestPage*>(artistic.GetPages()[7])->name, "CWindDlg");
    }

    // A page refused by its format is a member without a tab.
    RegisterTestPages(log);
    log.events.clear();
    {
        CExposureDlg exposure(72, 3);
        EXPECT_EQ(exposure.GetPageCount(), 0);
        EXPECT_EQ(log.alive, 4);
        EXPECT_NE(exposure.FindMember("CCurvesDlg"), nullptr);
        // The exposure group themes its pages in its own order.
        exposure.SetThemed(0);
        EXPECT_EQ(log.events, (std::vector<std::string>{"CExposureBrightnessDlg.SetThemed(0)", "CExposureAutoDlg.SetThemed(0)",
                                                        "CExposureLevelsDlg.SetThemed(0)", "CCurvesDlg.SetThemed(0)"}));
    }
    EXPECT_EQ(log.alive, 0);
    // The noise-remove and crop pages are told the format and the mode.
    CNoiseDlg noise(80, -1);
    EXPECT_EQ(static_cast<GroupTestPage*>(noise.FindMember("CNoiseRemoveDlg"))->args.pixelFormat, 80);
    CCropDlgParent crop(40, 3);
    EXPECT_EQ(static_cast<GroupTestPage*>(crop.FindMember("CCropDlg"))->args.mode, 3);
    CEffectsBrowserDlgParent effects(40, &sheetHost);
    EXPECT_EQ(static_cast<GroupTestPage*>(effects.FindMember("CEffectsBrowserDlg"))->args.host, &sheetHost);
}

// With its switch the colour group makes its temperature page, fifth, and ends it first.
TEST_F(FilterGroupDialogsTest, TheColourTemperaturePageComesWithItsSwitchAndGoesFirst) {
    EXPECT_EQ(CColorDlg(40, -1).GetPageCount(), 6);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kColorTemperatureSwitchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t text[] = L"on";
    ASSERT_EQ(RegSetValueExW(key, kColorTemperatureSwitchValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_SUCCESS);
    RegCloseKey(key);
    log.events.clear();
    {
        CColorDlg colour(40, -1);
        ASSERT_EQ(colour.GetPageCount(), 7);
        EXPECT_EQ(static_cast<GroupTestPage*>(colour.GetPages()[4])->name, "CColorTemperatureDlg");
        EXPECT_EQ(CColorDlg(48, -1).GetPageCount(), 6) << "no automatic colour on 48 bits";
        log.events.clear();
    }
    ASSERT_EQ(log.events.size(), 7u);
    EXPECT_EQ(log.events.front(), "~CColorTemperatureDlg");
}

// The develop group's information and commands reach its develop page; without one it has
// nothing to undo or paste.
TEST_F(FilterGroupDialogsTest, TheDevelopGroupForwardsToItsPage) {
    for (bool withPage : {false, true}) {
        SCOPED_TRACE(withPage ? "with page" : "without page");
        if (!withPage) ClearFilterPageRegistrations(); else RegisterTestPages(log);
        log.events.clear();
        CDevelopDlg develop(72, -1);
        EXPECT_EQ(develop.GetPageCount(), withPage ? 1 : 0);
        FilterInfo info;
        develop.GetFilterInfo(&info, &sheetHost);
        EXPECT_EQ(info.flags, CDevelopDlg::kDevelopFlags);
        EXPECT_EQ(info.runFlags, CDevelopDlg::kDevelopKind);
        EXPECT_EQ(std::wstring(info.name), L"Develop");
        EXPECT_EQ(develop.m_host, &sheetHost);
        std::wstring undo;
        EXPECT_EQ(develop.GetDevelopUndoText(undo), withPage ? 1 : 0);
        EXPECT_EQ(undo, withPage ? L"Undo Exposure" : L"");
        develop.CopyDevelopSettings();
        EXPECT_EQ(develop.PasteDevelopSettings(), withPage ? 1 : 0);
        develop.ResetDevelopSettings();
        if (withPage) {
            auto* page = dynamic_cast<DevelopTestPage*>(develop.FindMember("CDevelopPage"));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->developHost, &sheetHost);
            EXPECT_EQ(log.events, (std::vector<std::string>{"copy", "paste", "reset"}));
        }
    }
}

// The exposure group opened by the manager in the filter host dialog on a 24-bit picture: four
// tabs in their order, the title strip with the current page, a click on a tab stored as the
// group's last used tab; its picture in the light and the dark scheme.
TEST_F(FilterGroupDialogsTest, TheExposureGroupInTheFilterHostDialog) {
    const wxSize design(FilterHostTemplate::Default().client.right, FilterHostTemplate::Default().client.bottom);
    for (int scheme : {0, 2}) {
        const std::string name = std::string("exposure-group-") + (scheme ? "dark" : "light");
        SCOPED_TRACE(name);
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(scheme);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "exposure", wxPoint(0, 0), wxSize(360, 620));
        frame->SetClientSize(design);
        wxTheApp->SetTopWindow(frame);
        auto* dialog = new CFilterDlg;
        ASSERT_TRUE(dialog->Create(frame));
        dialog->SetSize(wxRect(wxPoint(0, 0), design));
        dialog->SetBackgroundColour(SchemeColour(EditorColorRecord::Instance().FaceColor()));
        frame->Show();
        ASSERT_TRUE(Pump([&] { return dialog->IsShownOnScreen(); }));
        StartManager(dialog);
        dialog->SetHost(&manager);

        ASSERT_EQ(manager.OpenFilterGroup(L"EXPOSURE", -1, 0, 0), 1);
        auto* group = dynamic_cast<CExposureDlg*>(manager.GetOpenFilter());
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(dialog->GetSheetWindow(), group);
        ASSERT_TRUE(Pump([&] { return group->IsShownOnScreen(); }));
        CTabCtrlSetGroupColors* tabs = group->GetPageTabs();
        ASSERT_EQ(tabs->GetItemCount(), 4);
        std::vector<std::wstring> words;
        for (int i = 0; i < 4; ++i) words.push_back(tabs->GetItemText(i));
        EXPECT_EQ(words, (std::vector<std::wstring>{L"Brightness", L"Levels", L"Automatic", L"Curves"}));
        EXPECT_EQ(group->GetTitleTab()->GetItemText(0), L"Brightness");

        // A click on the third tab: its page, its title, and the group's last used tab.
        RECT third{};
        ASSERT_TRUE(tabs->GetItemRect(2, &third));
        wxUIActionSimulator mouse;
        mouse.MouseMove(tabs->ClientToScreen(wxPoint((third.left + third.right) / 2, (third.top + third.bottom) / 2)));
        Pump([] { return true; }, 20);
        mouse.MouseClick();
        ASSERT_TRUE(Pump([&] { return StoredLastUsedTab(L"Exposure") == 2; })) << StoredLastUsedTab(L"Exposure");
        EXPECT_EQ(tabs->GetCurSel(), 2);
        EXPECT_EQ(group->GetTitleTab()->GetItemText(0), L"Automatic");
        EXPECT_EQ(group->GetCaption(0), L"Automatic");

        wxImage shot;
        ASSERT_TRUE(Pump([&] {
            dialog->Refresh();
            dialog->Update();
            shot = CaptureScreenArea(wxRect(dialog->GetScreenPosition(), dialog->GetClientSize()));
            auto* page = dynamic_cast<wxWindow*>(group->GetCurrentPage());
            return shot.IsOk() && page && page->IsShownOnScreen();
        }));
        KeepShot(shot, name);
        // Undo and Redo are disabled with nothing done yet; the dark scheme dims the tabs not
        // selected, as the sheet's own pictures allow.
        std::vector<wxRect> faint = {dialog->GetButton(filterhost::kUndo)->GetRect(),
                                     dialog->GetButton(filterhost::kRedo)->GetRect()};
        if (scheme) faint.push_back(wxRect(tabs->GetScreenPosition() - dialog->GetScreenPosition(), tabs->GetSize()));
        EXPECT_TRUE(MatchesReference(shot, name, faint));

        manager.CloseOpenFilter(0, 0);
        manager.DestroyFilterDialog();
        dialog->ReleaseFilter();
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        StoreLastUsedTab(L"Exposure", 0);
    }
    ResetUiColorSchemeForTesting();
}

}  // namespace
}  // namespace FilterGroupDialogsTest_cpp
