// The develop page's three tabs over the develop tests' edit manager, whose page renders through
// the real develop processor: each tab's selection, group order, help topic, title and toggles
// with their registry defaults; settings loaded and written back unchanged, also by a tab never
// shown; the undo and redo buttons after a slider's move; the tab menu's preset, reset, copy and
// paste on the tab's own groups; the Geometry tab's settings reaching the source once it is
// left; the developed image and the last used settings at the end; and each tab at its defaults
// against its references in the light and the dark scheme.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <typeindex>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "DevelopModeUI/DevelopColorGroup.h"
#include "DevelopModeUI/DevelopCropGroup.h"
#include "DevelopModeUI/DevelopCurvesGroup.h"
#include "DevelopModeUI/DevelopDetailGroups.h"
#include "DevelopModeUI/DevelopExposureGroup.h"
#include "DevelopModeUI/DevelopAdvancedColorGroup.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "DevelopModeUI/DevelopHSLColorGroup.h"
#include "DevelopModeUI/DevelopHistogramGroup.h"
#include "DevelopModeUI/DevelopLightingGroup.h"
#include "DevelopModeUI/DevelopPage.h"
#include "DevelopModeUI/DevelopPreviewGroup.h"
#include "DevelopModeUI/DevelopTabs.h"
#include "DevelopModeUI/GeometryGroups.h"
#include "DevelopGroupTesting.h"
#include "DevelopTestDoubles.h"
#include "Edit/DevelopSettingsStore.h"
#include "EditWindowTesting.h"
#include "Foundation/RegistryKey.h"
#include "ImageLib/DIBManager.h"
#include "ReferenceImage.h"

namespace DevelopTabsWindowTest_cpp {
namespace {
namespace {

const int g_manager = CDIBManager::CreateInstance();

// A 300 x 200 picture: a horizontal grey ramp under a band of red, so that exposure and the
// histogram have something to move.
CDIBPtr RampPicture() {
    CDIBPtr image = GetDIBManager()->CreateDIB(300, 200, 24);
    for (int y = 0; y < 200; ++y) {
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < 300; ++x) {
            uint8_t* p = row + 3 * x;
            const uint8_t level = uint8_t(x * 255 / 299);
            if (y < 40) p[0] = 30, p[1] = 40, p[2] = uint8_t(120 + level / 3);
            else p[0] = p[1] = p[2] = level;
        }
    }
    return image;
}

void Click(CVykButtonST* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

class DevelopTabsWindowTest : public DevelopWindowFixture {
protected:
    DevelopTabsWindowTest() : DevelopWindowFixture("develop-tabs", wxSize(340, 760)) {}
    void SetUp() override {
        DevelopWindowFixture::SetUp();
        storage.autoCollapse = 0;
        host.source = RampPicture();
    }
    void TearDown() override {
        delete second;
        delete page;
        DevelopWindowFixture::TearDown();
    }
    // `ownStorage`: the page keeps its settings where the program does (the registry).
    CDevelopPage* Open(DevelopTestHost& on, bool ownStorage = false) {
        auto* opened = new CDevelopPage;
        if (!ownStorage) opened->SetStorage(&storage);
        opened->SetDialogs(&dialogs);
        opened->GetTabInfo(nullptr, &on);
        EXPECT_TRUE(opened->CreatePage(frame));
        opened->SetSize(0, 0, 320, 700);
        opened->Show();
        EXPECT_TRUE(Pump([&] { return opened->IsShownOnScreen(); }));
        return opened;
    }
    // The page as the edit manager leaves it once the picture is there.
    void Open(bool ownStorage = false) {
        page = Open(host, ownStorage);
        page->NewImageArrived();
    }
    template <class Tab>
    Tab* Show(int place, CDevelopPage* on = nullptr) {
        on = on ? on : page;
        on->SelectTab(place);
        return dynamic_cast<Tab*>(on->GetTabWindow(place));
    }
    CDevelopTuneTab* Tune() { return dynamic_cast<CDevelopTuneTab*>(page->GetTabWindow(kTuneTab)); }
    const CDevelopUndoManager::Snapshot* Top() const {
        return page->Core().History().GetAt(page->Core().History().GetCurrent());
    }

    EditBundle bundle;
    CDevelopPage* page = nullptr;
    CDevelopPage* second = nullptr;
    DevelopTestHost host, secondHost;
    DevelopTestStorage storage;
    DevelopTestDialogs dialogs;
};

}  // namespace

// What each tab answers: its title and help topic, the settings groups it owns, the order in
// which its groups write, load and refresh, and its toggles at their registry defaults.
TEST_F(DevelopTabsWindowTest, EachTabAnswersItsTitleHelpSelectionOrderAndToggles) {
    struct Toggle {
        int id;
        const wchar_t* value;
        int byDefault;
    };
    struct Row {
        int place;
        std::wstring title;
        int helpId;
        std::vector<int> owned;
        std::vector<std::type_index> order;
        std::vector<Toggle> toggles;
    };
    const Row rows[] = {
        {kTuneTab, L"Tune", 12000,
         {kDevelopGroupExposure, kDevelopGroupHighlightRecovery, kDevelopGroupContrast, kDevelopGroupFillLight,
          kDevelopGroupSaturation, kDevelopGroupWhiteBalance, kDevelopGroupColorProfile, kDevelopGroupToneCurves,
          kDevelopGroupCameraCurves, kDevelopGroupLighting, kDevelopGroupAdvancedHSL},
         {typeid(CDevelopHistogramGroup), typeid(CDevelopColorGroup), typeid(CDevelopExposureGroup),
          typeid(CDevelopCurvesGroup), typeid(CDevelopLightingGroup), typeid(CDevelopAdvancedColorGroup),
          typeid(CDevelopHSLColorGroup)},
         {{CDevelopTuneTab::kHistogramToggle, L"ShowHistogram", 1}, {CDevelopTuneTab::kClippingToggle, L"ShowClipping", 0}}},
        {kDetailTab, L"Detail", 12010,
         {kDevelopGroupSharpening, kDevelopGroupNoiseReduction, kDevelopGroupChromaticAberration},
         {typeid(CDevelopPreviewGroup), typeid(CDevelopSharpeningGroup), typeid(CDevelopNoiseReductionGroup)},
         {{CDevelopDetailTab::kPreviewToggle, L"ShowPreview", 1}}},
        {kGeometryTab, L"Geometry", 12020,
         {kDevelopGroupLensDistortion, kDevelopGroupRotation, kDevelopGroupPerspective, kDevelopGroupCrop},
         {typeid(CDevelopSliderGroup), typeid(CDevelopRotateGroup), typeid(CDevelopSliderGroup), typeid(CDevelopCropGroup)},
         {{CDevelopGeometryTab::kGridToggle, L"ShowGrid", 1}, {CDevelopGeometryTab::kHideOverlayButton, nullptr, 0}}},
    };
    Open();
    DevelopGroupSelection union_;
    union_.SetAll(false);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.place);
        auto* tab = Show<CDevelopTabWindow>(r.place);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->GetTitle(), r.title);
        EXPECT_EQ(tab->GetHelpId(), r.helpId);
        DevelopGroupSelection selection;
        tab->GetSelection(selection);
        DevelopGroupSelection expected;
        expected.SetAll(false);
        for (int group : r.owned) expected.chosen[size_t(group)] = true;
        EXPECT_EQ(selection, expected);
        for (size_t i = 0; i < selection.chosen.size(); ++i) {
            EXPECT_FALSE(selection.chosen[i] && union_.chosen[i]) << "group " << i << " belongs to one tab only";
            union_.chosen[i] = union_.chosen[i] || selection.chosen[i];
        }
        std::vector<std::type_index> order;
        for (CDevelopGroup* group : tab->GetGroups()) order.emplace_back(typeid(*group));
        EXPECT_EQ(order, r.order);
        int x = 4;
        for (const Toggle& t : r.toggles) {
            CVykButtonST* button = tab->GetButton(t.id);
            ASSERT_NE(button, nullptr) << t.id;
            EXPECT_EQ(button->GetCheck(), t.byDefault) << t.id;
            EXPECT_EQ(button->GetRect(), wxRect(x, 0, 20, 20)) << t.id;
            x += 24;
        }
        // The right-hand buttons: menu and help always, undo and redo while there is a step.
        const int width = tab->GetClientSize().x;
        EXPECT_EQ(tab->GetButton(CDevelopTabWindow::kMenuButton)->GetRect(), wxRect(width - 24, 0, 20, 20));
        EXPECT_EQ(tab->GetButton(CDevelopTabWindow::kHelpButton)->GetRect(), wxRect(width - 48, 0, 20, 20));
        EXPECT_FALSE(tab->GetButton(CDevelopTabWindow::kUndoButton)->IsShown());
        EXPECT_FALSE(tab->GetButton(CDevelopTabWindow::kRedoButton)->IsShown());
    }
    EXPECT_TRUE(union_.Any());
    for (size_t i = 1; i < union_.chosen.size(); ++i) EXPECT_TRUE(union_.chosen[i]) << "group " << i << " has a tab";
}

// The toggles read their states from the registry when the tab is made and write them back when
// its window goes; the histogram toggle gives its panel's height to the column.
TEST_F(DevelopTabsWindowTest, TogglesComeFromTheRegistryAndGoBackWhenTheTabCloses) {
    {
        RegistryKey key;
        ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, kDevelopTabSettingsKey), 0);
        key.SetDWORD(L"ShowHistogram", 0);
        key.SetDWORD(L"ShowClipping", 1);
    }
    Open();
    CDevelopTuneTab* tune = Tune();
    ASSERT_NE(tune, nullptr);
    EXPECT_TRUE(tune->IsClippingShown());
    EXPECT_EQ(tune->GetTopOffset(), 0);
    EXPECT_FALSE(tune->GetHistogramGroup()->IsShown());
    EXPECT_EQ(tune->GetContainer()->GetPosition().y, 20);
    Click(tune->GetButton(CDevelopTuneTab::kHistogramToggle));
    EXPECT_TRUE(tune->GetHistogramGroup()->IsShown());
    EXPECT_EQ(tune->GetTopOffset(), tune->GetHistogramGroup()->GetSize().y);
    EXPECT_EQ(tune->GetContainer()->GetPosition().y, 20 + tune->GetTopOffset());
    EXPECT_EQ(tune->GetHistogramGroup()->GetPosition().x, (tune->GetClientSize().x - tune->GetHistogramGroup()->GetSize().x) / 2);
    Click(tune->GetButton(CDevelopTuneTab::kClippingToggle));
    EXPECT_FALSE(tune->IsClippingShown());
    delete page;
    page = nullptr;
    RegistryKey key;
    ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, kDevelopTabSettingsKey), 0);
    EXPECT_EQ(key.GetDWORD(L"ShowHistogram", 7), 1u);
    EXPECT_EQ(key.GetDWORD(L"ShowClipping", 7), 0u);
}

// A grey picture: the Tune tab's column drops white balance and HSL, and the clipping button
// (which marks clipped colour channels) goes; a colour picture brings them back.
TEST_F(DevelopTabsWindowTest, AGreyPictureDropsTheColourGroupsAndTheClippingButton) {
    const auto titles = [&] {
        std::vector<std::wstring> out;
        for (CDevelopGroup* group : Tune()->GetContainer()->GetGroups()) out.push_back(group->Title());
        return out;
    };
    const std::vector<std::wstring> colour = {L"Exposure", L"White balance", L"Lighting", L"Advanced HSL", L"Curves", L"Color Profile"};
    const std::vector<std::wstring> grey = {L"Exposure", L"Lighting", L"Curves", L"Color Profile"};
    Open();
    ASSERT_NE(Tune(), nullptr);
    EXPECT_EQ(titles(), colour);
    for (int greyscale : {1, 0}) {
        SCOPED_TRACE(greyscale);
        host.greyscale = greyscale;
        page->PrepareForNewImage(L"", 0, 0, 0, 0);
        page->NewImageArrived();
        EXPECT_EQ(titles(), greyscale ? grey : colour);
        EXPECT_EQ(Tune()->GetButton(CDevelopTuneTab::kClippingToggle)->IsShown(), !greyscale);
        EXPECT_EQ(Tune()->FindGroup<CDevelopColorGroup>()->IsShown(), !greyscale);
    }
}

// E on the Tune tab inverts the clipping display while it is held; on the Geometry tab it needs
// the crop tool.
TEST_F(DevelopTabsWindowTest, HoldingEInvertsTheClippingDisplay) {
    Open();
    CDevelopTuneTab* tune = Tune();
    ASSERT_NE(tune, nullptr);
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        if (tune->IsClippingShown() != on) Click(tune->GetButton(CDevelopTuneTab::kClippingToggle));
        tune->OnKey('E', 1);
        EXPECT_EQ(tune->IsClippingShown(), !on);
        tune->OnKey('E', 0);
        EXPECT_EQ(tune->IsClippingShown(), on);
    }
    // On the Geometry tab E hides the crop overlay only while the crop tool is on the picture:
    // without it nothing changes.
    auto* geometry = Show<CDevelopGeometryTab>(kGeometryTab);
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(page->Core().GetViewTool(), nullptr);
    geometry->OnKey('E', 1);
    EXPECT_EQ(geometry->GetButton(CDevelopGeometryTab::kHideOverlayButton)->GetCheck(), 0);
}

// Settings loaded into every tab come back from the page byte for byte, and a tab never shown
// leaves the page's values as they are.
TEST_F(DevelopTabsWindowTest, LoadedSettingsComeBackUnchangedAlsoFromATabNeverShown) {
    CDevelopParams stored;
    stored.exposureActive = 1, stored.exposure = 0.37, stored.contrastAsShot = 0, stored.contrast = 21, stored.fillLight = 12;
    // Settings of their own, not the camera's (which a JPEG does not have).
    stored.sharpenAsShot = 0, stored.noiseAsShot = 0;
    stored.sharpenActive = 1, stored.sharpenAmount = 140, stored.sharpenRadius = 2, stored.sharpenThreshold = 5;
    stored.noiseActive = 1, stored.noiseLuma = 0.3;
    stored.rotationActive = 1, stored.straightenAngle = 2.5, stored.rotate90 = 1;
    stored.perspectiveActive = 1, stored.perspectiveHorizontal = -12;
    // As the program writes a record: the colour profile's list entry and the lighting mode
    // named, without the older form's response curves (a neutral record leaves these to the
    // groups' own defaults).
    stored.profileName = L"sRGB.icc", stored.lightingMode = 0, stored.localContrast = 0;
    stored.storedCurves = 0;  // the simple mode keeps no result curves
    stored.cropActive = 1;  // a straightened picture is always cropped
    stored.proportionNum = 200, stored.proportionDen = 300;  // the original ratio, turned
    const std::wstring text = SettingsText(stored);
    for (bool allShown : {false, true}) {
        SCOPED_TRACE(allShown);
        Open();
        page->PrepareForNewImage(text, 0, 0, 0, 0);
        if (allShown) {
            Show<CDevelopTabWindow>(kDetailTab);
            Show<CDevelopTabWindow>(kGeometryTab);
            Show<CDevelopTabWindow>(kTuneTab);
        } else {
            EXPECT_EQ(page->GetTabWindow(kDetailTab), nullptr);
            EXPECT_EQ(page->GetTabWindow(kGeometryTab), nullptr);
        }
        CDevelopParams written;
        page->Core().GetParams(written);
        const std::wstring back = SettingsText(written);
        const auto differs = std::mismatch(back.begin(), back.end(), text.begin(), text.end());
        const auto around = [](const std::wstring& t, std::wstring::const_iterator at) {
            const auto from = at - std::min<ptrdiff_t>(60, at - t.begin());
            return wxString(std::wstring(from, std::min(at + 40, t.end()))).utf8_string();
        };
        EXPECT_TRUE(back == text) << "written: " << around(back, differs.first) << "\nloaded:  " << around(text, differs.second);
        delete page;
        page = nullptr;
    }
}

// A move of the exposure slider is one step "Undo Exposure" that marks the Tune tab and renders
// the preview and its histogram; the tab's undo button takes it back, its redo button again.
TEST_F(DevelopTabsWindowTest, TheUndoAndRedoButtonsStepThroughASlidersMove) {
    Open();
    CDevelopTuneTab* tune = Tune();
    ASSERT_NE(tune, nullptr);
    CVykButtonST* undo = tune->GetButton(CDevelopTabWindow::kUndoButton);
    CVykButtonST* redo = tune->GetButton(CDevelopTabWindow::kRedoButton);
    CDIBPtr before;
    ASSERT_TRUE(page->RenderFilteredImage(host.source, &before, host.source->GetRect(), 1, 1, nullptr, nullptr, 0));
    const wxString clippedBefore = tune->GetHistogramGroup()->GetClippingText(true)->GetLabel();
    tune->MoveSlider(0, 60);
    tune->MoveSlider(0, 90);
    EXPECT_DOUBLE_EQ(page->Core().CurrentParams().exposure, 0.9);
    EXPECT_EQ(page->Core().History().GetCount(), 2) << "the moves of one group are one step";
    EXPECT_TRUE(undo->IsShown());
    EXPECT_FALSE(redo->IsShown());
    EXPECT_EQ(undo->GetToolTipText(), "Undo Exposure");
    EXPECT_EQ(page->Core().TabMarks()[kTuneTab], 1);
    CDIBPtr after;
    ASSERT_TRUE(page->RenderFilteredImage(host.source, &after, host.source->GetRect(), 1, 1, nullptr, nullptr, 0));
    EXPECT_GT(after->GetScanLine(100)[3 * 100], before->GetScanLine(100)[3 * 100]) << "brighter";
    EXPECT_TRUE(page->Core().Processor().GetDevelopedHistograms().IsValid());
    // The brightened ramp clips more of its lightest part: the histogram shows the new share.
    EXPECT_NE(tune->GetHistogramGroup()->GetClippingText(true)->GetLabel(), clippedBefore);

    Click(undo);
    EXPECT_DOUBLE_EQ(page->Core().CurrentParams().exposure, 0);
    EXPECT_EQ(page->Core().TabMarks()[kTuneTab], 0);
    EXPECT_FALSE(undo->IsShown());
    EXPECT_TRUE(redo->IsShown());
    EXPECT_EQ(redo->GetToolTipText(), "Redo Exposure");
    Click(redo);
    EXPECT_DOUBLE_EQ(page->Core().CurrentParams().exposure, 0.9);
    EXPECT_EQ(page->Core().TabMarks()[kTuneTab], 1);

    // A title's "&" shows as itself in the tips.
    tune->SetUndoRedo(true, L"Undo Shadows & Highlights", true, L"Redo Shadows & Highlights");
    EXPECT_EQ(undo->GetToolTipText(), "Undo Shadows & Highlights");
    EXPECT_EQ(redo->GetToolTipText(), "Redo Shadows & Highlights");
}

// The tab's own refresh runs once per activation or new image, not after every render.
TEST_F(DevelopTabsWindowTest, ATabRefreshesOncePerActivation) {
    struct CountingTab : CDevelopDetailTab {
        int refreshes = 0;
        void OnRefresh() override { ++refreshes, CDevelopDetailTab::OnRefresh(); }
    };
    RecordingPage recorder;
    auto* detail = new CountingTab;
    detail->SetCallback(&recorder);
    ASSERT_TRUE(detail->Create(frame));
    detail->SetSize(0, 0, 320, 700);
    const auto refreshes = [&] {
        const int before = detail->refreshes;
        detail->Refresh();
        return detail->refreshes - before;
    };
    EXPECT_EQ(refreshes(), 0) << "never activated";
    detail->Activate(1);
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(refreshes(), 0);
    detail->Activate(0);
    EXPECT_EQ(refreshes(), 0) << "leaving the tab asks nothing";
    detail->OnNewImage();
    EXPECT_EQ(refreshes(), 1);
    detail->Destroy();
}

// The Detail tab's preview toggle: hidden, the preview gives its room to the column, its tool
// goes and it reports no region; the page renders again either way.
TEST_F(DevelopTabsWindowTest, ThePreviewToggleGivesTheColumnThePreviewsRoom) {
    RecordingPage recorder;
    auto* detail = new CDevelopDetailTab;
    detail->SetCallback(&recorder);
    ASSERT_TRUE(detail->Create(frame));
    detail->SetSize(0, 0, 320, 700);
    ASSERT_TRUE(Pump([&] { return detail->GetPreviewGroup()->IsShownOnScreen(); }));
    const int height = detail->GetPreviewGroup()->GetSize().y;
    EXPECT_EQ(detail->GetContainer()->GetRect(), wxRect(0, 20 + height, 320, 700 - 20 - height));
    Click(detail->GetButton(CDevelopDetailTab::kPreviewToggle));
    EXPECT_FALSE(detail->GetPreviewGroup()->IsShown());
    EXPECT_EQ(detail->GetContainer()->GetRect(), wxRect(0, 20, 320, 680));
    EXPECT_EQ(recorder.Count(L"Apply(1)"), 1u);
    RECT region{};
    EXPECT_FALSE(detail->GetPreviewRect(region));
    Click(detail->GetButton(CDevelopDetailTab::kPreviewToggle));
    EXPECT_TRUE(detail->GetPreviewGroup()->IsShown());
    EXPECT_EQ(detail->GetContainer()->GetPosition().y, 20 + height);
    EXPECT_EQ(recorder.Count(L"Apply(1)"), 2u);
    detail->Destroy();
}

// A tab preset brings back what a reset of the tab took away, as one step of its own kind.
TEST_F(DevelopTabsWindowTest, ATabPresetUndoesATabResetInOneStep) {
    Open();
    CDevelopTuneTab* tune = Tune();
    ASSERT_NE(tune, nullptr);
    tune->MoveSlider(0, 70);
    tune->MoveSlider(1, 25);
    const CDevelopParams before = page->Core().CurrentParams();
    dialogs.name = L"Bright & warm";
    tune->RunTabCommand(CDevelopSettingsMenu::kSavePresetCommand);
    EXPECT_EQ(tune->GetPresetName(), L"Bright & warm");
    EXPECT_EQ(DevelopPresetNames(kTabDevelopPreset, L"Tune"), std::vector<std::wstring>{L"Bright & warm"});

    tune->RunTabCommand(CDevelopSettingsMenu::kResetCommand);
    EXPECT_DOUBLE_EQ(page->Core().CurrentParams().exposure, 0);
    EXPECT_EQ(Top()->kind, kSnapshotResetAll);
    const int steps = page->Core().History().GetCount();

    std::unique_ptr<wxMenu> menu = tune->BuildTabMenu();
    wxMenuItem* preset = menu->FindItem(1);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->GetItemLabel(), "Bright && warm");
    EXPECT_FALSE(preset->IsChecked()) << "the tab no longer shows it";
    tune->RunTabCommand(1);
    EXPECT_EQ(SettingsText(page->Core().CurrentParams()), SettingsText(before));
    EXPECT_EQ(page->Core().History().GetCount(), steps + 1);
    EXPECT_EQ(Top()->kind, kSnapshotPreset);
    EXPECT_TRUE(tune->BuildTabMenu()->FindItem(1)->IsChecked());
}

// Copy on one page's Tune tab and paste on another page's: only the Tune groups change there.
TEST_F(DevelopTabsWindowTest, APasteOnAnotherPageChangesOnlyTheTabsGroups) {
    Open();
    CDevelopParams first;
    first.exposureActive = 1, first.exposure = 0.5;
    first.sharpenActive = 1, first.sharpenAmount = 300;
    page->Core().SetParams(first, nullptr);
    Tune()->RunTabCommand(CDevelopSettingsMenu::kCopyCommand);

    secondHost.source = GetDIBManager()->CreateDIB(120, 80, 24);
    second = Open(secondHost);
    CDevelopParams other;
    other.sharpenAsShot = 0, other.sharpenActive = 1, other.sharpenAmount = 50;
    other.rotationActive = 1, other.rotate90 = 2;
    second->Core().SetParams(other, nullptr);
    auto* secondTune = dynamic_cast<CDevelopTuneTab*>(second->GetTabWindow(kTuneTab));
    ASSERT_NE(secondTune, nullptr);
    ASSERT_TRUE(secondTune->BuildTabMenu()->IsEnabled(CDevelopSettingsMenu::kPasteCommand));
    secondTune->RunTabCommand(CDevelopSettingsMenu::kPasteCommand);
    const CDevelopParams& pasted = second->Core().CurrentParams();
    EXPECT_DOUBLE_EQ(pasted.exposure, 0.5);
    EXPECT_EQ(pasted.sharpenAmount, 50) << "the Detail tab's groups keep their own";
    EXPECT_EQ(pasted.rotate90, 2);
    const CDevelopUndoManager::Snapshot* top = second->Core().History().GetAt(second->Core().History().GetCurrent());
    EXPECT_EQ(top->kind, kSnapshotPaste);
}

// The tab menu offers paste only where the clipboard holds some of the tab's groups, the last
// used settings once there are some, and manage only with presets of the tab.
TEST_F(DevelopTabsWindowTest, TheTabMenuOffersWhatTheTabCanTake) {
    Open(true);
    auto* geometry = Show<CDevelopGeometryTab>(kGeometryTab);
    CDevelopTuneTab* tune = Show<CDevelopTuneTab>(kTuneTab);
    ASSERT_TRUE(geometry && tune);
    tune->MoveSlider(0, 30);
    tune->RunTabCommand(CDevelopSettingsMenu::kCopyCommand);
    struct Row {
        CDevelopTabWindow* tab;
        bool paste;
    };
    for (const Row& r : {Row{tune, true}, Row{geometry, false}}) {
        SCOPED_TRACE(wxString(r.tab->GetTitle()).utf8_string());
        std::unique_ptr<wxMenu> menu = r.tab->BuildTabMenu();
        EXPECT_EQ(menu->IsEnabled(CDevelopSettingsMenu::kPasteCommand), r.paste);
        EXPECT_EQ(menu->FindItem(CDevelopSettingsMenu::kManagePresetsCommand), nullptr) << "no presets yet";
        EXPECT_FALSE(menu->IsEnabled(CDevelopSettingsMenu::kLastUsedCommand));
    }
    ASSERT_TRUE(page->SaveLastUsedDevelopSettings());
    EXPECT_TRUE(geometry->BuildTabMenu()->IsEnabled(CDevelopSettingsMenu::kLastUsedCommand));
    tune->RunTabCommand(CDevelopSettingsMenu::kSavePresetCommand);
    EXPECT_NE(tune->BuildTabMenu()->FindItem(CDevelopSettingsMenu::kManagePresetsCommand), nullptr);
    EXPECT_EQ(geometry->BuildTabMenu()->FindItem(CDevelopSettingsMenu::kManagePresetsCommand), nullptr)
        << "the Tune tab's presets are its own";
}

// Turned on the Geometry tab, the picture reaches the source's geometry when the tab is left.
TEST_F(DevelopTabsWindowTest, LeavingTheGeometryTabAppliesItsTurnOnce) {
    Open();
    auto* geometry = Show<CDevelopGeometryTab>(kGeometryTab);
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(geometry->GetRotateGroup(), nullptr);
    host.calls.clear();
    geometry->GetRotateGroup()->RotateRight();
    EXPECT_EQ(page->Core().CurrentParams().rotate90, 1);
    EXPECT_EQ(host.Count(L"ApplyDevelopGeometry"), 0u) << "not while the tab shows";
    page->SelectTab(kTuneTab);
    EXPECT_EQ(host.Count(L"ApplyDevelopGeometry"), 1u);
}

// Leaving develop mode: the developed picture has the output size and the last used settings
// read back as they were.
TEST_F(DevelopTabsWindowTest, TheDevelopedImageAndTheLastUsedSettingsAtTheEnd) {
    Open(true);
    Tune()->MoveSlider(0, 40);
    Show<CDevelopDetailTab>(kDetailTab)->GetSharpeningGroup();
    page->SelectTab(kTuneTab);
    int size[2] = {};
    page->Core().GetOutputSize(size, host.source->GetWidth(), host.source->GetHeight(), 1);
    const CDIBPtr developed = page->DevelopedImage(host.source, host.source, 1.0, nullptr, nullptr);
    ASSERT_FALSE(developed.IsNull());
    EXPECT_EQ(developed->GetWidth(), size[0]);
    EXPECT_EQ(developed->GetHeight(), size[1]);
    EXPECT_EQ(size[0], 300);
    ASSERT_TRUE(page->SaveLastUsedDevelopSettings());
    CDevelopParams last;
    ASSERT_TRUE(ReadLastDevelopSettings(&last));
    EXPECT_EQ(SettingsText(last), SettingsText(page->Core().CurrentParams()));

    // The page's settings text is well-formed XML to an independent reader, and reads back.
    std::wstring text;
    page->GetSettings(text);
    const std::string path = (settings->dir / "settings.xml").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << wxString(text).utf8_string();
    }
    EXPECT_EQ(std::system(("xmllint --noout " + path).c_str()), 0) << wxString(text).utf8_string();
    CDevelopParams read;
    ASSERT_TRUE(ReadDevelopSettingsXmlAll(text.c_str(), read));
    EXPECT_TRUE(read.IsSame(page->Core().CurrentParams()));
}

// Each tab at its defaults, 320 x 700, in the light and the dark scheme.
TEST_F(DevelopTabsWindowTest, EachTabAtItsDefaultsMatchesItsReference) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetUiColorScheme(scheme);
        Open();
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        for (int place : {kTuneTab, kDetailTab, kGeometryTab}) {
            SCOPED_TRACE(place);
            auto* tab = Show<CDevelopTabWindow>(place);
            ASSERT_NE(tab, nullptr);
            ASSERT_TRUE(Pump([&] { return tab->IsShownOnScreen(); }));
            const wxImage shot = SettledShot(tab);
            ASSERT_TRUE(shot.IsOk());
            const std::string name = "develop-tab-" + wxString(tab->GetTitle()).Lower().ToStdString() + suffix;
            KeepShot(shot, name);
            EXPECT_TRUE(MatchesReference(shot, name));
        }
        delete page;
        page = nullptr;
    }
}

}  // namespace
}  // namespace DevelopTabsWindowTest_cpp
