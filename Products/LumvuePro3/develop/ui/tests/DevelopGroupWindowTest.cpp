// The develop group framework with a recording page: a user's change is one undo step named by the
// group, values loaded from code (settings, a preset) only re-apply, reset loads the group's
// defaults and records one reset step, the at-default answer repaints the column; clicks at the
// caption cells (expander with and without Shift, caption, on/off, reset) and the presets menu;
// the expand states and the current group through a temporary registry; the column of three
// groups against its reference in the light and the dark scheme.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "Chrome/UiColorScheme.h"
#include "DevelopProcessor/DevelopProcessor.h"
#include "DevelopProcessor/ValidAreaPolygon.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopModeUI/DevelopGroup.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "DevelopGroupTesting.h"
#include "DevelopModeUI/GeometryGroups.h"
#include "DevelopModeUI/DevelopCropGroup.h"
#include "ControlsUI/FlatComboBox.h"
#include <wx/checkbox.h>
#include "EditUI/FilterControls.h"
#include "EditUI/GeometryCropTool.h"
#include "EditUI/PickerTools.h"
#include "ImageLib/DIBManager.h"
#include "ControlsUI/ButtonST.h"
#include "Edit/DevelopSettingsStore.h"
#include "EditUI/DevelopSettingsClipboard.h"
#include "EditWindowTesting.h"
#include "Foundation/RegistryKey.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"

namespace DevelopGroupWindowTest_cpp {
namespace {

using develop_groups::CaptionCell;

namespace {

// A group whose one value is the exposure. Like a slider with a numeric edit, it reports every
// value it is given, also one set from code.
class ExposureGroup : public CDevelopGroup {
public:
    ExposureGroup(std::wstring title, int height) : m_title(std::move(title)), m_height(height) {}
    bool Create(wxWindow* parent) {
        if (!CDevelopGroup::Create(parent, wxSize(256, m_height))) return false;
        SetLabel(m_title);
        return true;
    }
    void WriteParams(CDevelopParams& out) override {
        out.exposure = exposure;
        out.exposureActive = m_active;
    }
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override {
        if (selection && !selection->chosen[kDevelopGroupExposure]) return;
        exposure = in.exposure;
        NotifyChanged(kApplyPreview);  // the control's report of the value it was given
    }
    void GetSelection(DevelopGroupSelection& out) override {
        out.SetAll(false);
        out.chosen[kDevelopGroupExposure] = true;
    }
    // The user moves the control.
    void UserChange(double value) {
        exposure = value;
        NotifyChanged(kApplyPreview);
    }
    double exposure = 0;

private:
    std::wstring m_title;
    int m_height;
};

class DevelopGroupWindowTest : public DevelopWindowFixture {
protected:
    DevelopGroupWindowTest() : DevelopWindowFixture("develop-groups", wxSize(300, 420)) {}
    // A column of groups with these titles and body heights, in a pane 300 x 400.
    CDevelopGroupContainerCtrl* Column(const std::vector<std::pair<std::wstring, int>>& groups, bool load = true) {
        auto* column = new CDevelopGroupContainerCtrl;
        EXPECT_TRUE(column->Create(frame));
        column->SetSize(0, 0, 300, 400);
        made.clear();
        for (const auto& [title, height] : groups) {
            auto* group = new ExposureGroup(title, height);
            EXPECT_TRUE(group->Create(column));
            group->SetCallback(&page);
            EXPECT_NE(column->AddGroup(group), 0);
            made.push_back(group);
        }
        if (load) column->LoadExpandStates();
        EXPECT_TRUE(Pump([&] { return column->IsShownOnScreen(); }));
        return column;
    }
    static void Click(wxWindow* window, const wxRect& cell, bool shift = false) {
        const wxPoint at = cell.GetPosition() + cell.GetSize() / 2;
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetPosition(at);
            event.SetShiftDown(shift);
            event.SetEventObject(window);
            window->GetEventHandler()->ProcessEvent(event);
        }
    }
    std::vector<bool> Expanded(const CDevelopGroupContainerCtrl& column) const {
        std::vector<bool> states;
        for (const CDevelopGroup* g : made) states.push_back(!column.IsGroupCollapsed(g));
        return states;
    }

    RecordingPage page;
    std::vector<ExposureGroup*> made;
    EditBundle bundle;
};

}  // namespace

TEST_F(DevelopGroupWindowTest, AUserChangeIsOneStepNamedByTheGroupAndLoadedValuesOnlyReapply) {
    Column({{L"Exposure", 80}});
    ExposureGroup& group = *made[0];
    group.UserChange(0.5);
    EXPECT_EQ(page.calls, (std::vector<std::wstring>{L"ApplyWithSnapshot(Exposure,0)"}));

    // A preset of the group, loaded from the registry: one preset step, and the control's report
    // of the loaded value only re-applies.
    CDevelopParams bright;
    bright.exposure = 1.25;
    DevelopGroupSelection exposure;
    exposure.SetAll(false);
    exposure.chosen[kDevelopGroupExposure] = true;
    std::wstring text;
    ASSERT_TRUE(WriteDevelopSettingsXml(bright, exposure, text));
    RegistryKey key;
    const std::wstring path = DevelopPresetsKey(kGroupDevelopPreset, L"Exposure") + L"\\Bright";
    ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, path.c_str()), 0);
    ASSERT_EQ(key.SetString(L"", text.c_str()), 0);
    page.calls.clear();
    ASSERT_TRUE(group.ApplyPreset(L"Bright"));
    EXPECT_DOUBLE_EQ(group.exposure, 1.25);
    EXPECT_EQ(page.Count(L"ApplyWithSnapshot"), 0u);
    EXPECT_EQ(page.Count(L"Apply(0)"), 1u);
    EXPECT_EQ(page.Count(L"Snapshot("), 1u);
    EXPECT_EQ(page.Count(L"Snapshot(2,Bright)"), 1u);
    EXPECT_EQ(page.Count(L"Status(Preset: Bright)"), 1u);
    EXPECT_TRUE(group.IsRecording()) << "recording comes back after the load";
    // A preset that is not there changes nothing and says nothing.
    page.calls.clear();
    EXPECT_FALSE(group.ApplyPreset(L"Missing"));
    EXPECT_TRUE(page.calls.empty());
    EXPECT_EQ(group.GetLastPresetName(), L"Missing");

    // Without a page nothing is reported.
    group.SetCallback(nullptr);
    group.UserChange(0.1);
    EXPECT_TRUE(page.calls.empty());
}

TEST_F(DevelopGroupWindowTest, ResetLoadsTheGroupsDefaultsAndRecordsOneResetStep) {
    Column({{L"Exposure", 80}});
    made[0]->Reset();
    EXPECT_EQ(page.calls, (std::vector<std::wstring>{L"SetParams(selection)", L"Snapshot(3,)", L"Apply(-1)"}));
    DevelopGroupSelection expected;
    made[0]->GetSelection(expected);
    EXPECT_EQ(page.lastSelection, expected);
    EXPECT_TRUE(made[0]->IsRecording());
}

TEST_F(DevelopGroupWindowTest, TheAtDefaultAnswerFlipsTheMarkAndRepaintsTheColumn) {
    CDevelopGroupContainerCtrl* column = Column({{L"Exposure", 80}});
    int paints = 0;
    column->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    });
    ASSERT_TRUE(made[0]->IsAtDefault());
    page.atDefault = false;
    made[0]->UserChange(0.3);
    EXPECT_FALSE(made[0]->IsAtDefault());
    EXPECT_TRUE(Pump([&] { return paints > 0; }));
    page.atDefault = true;
    made[0]->RefreshDefaultState();
    EXPECT_TRUE(made[0]->IsAtDefault());
}

TEST_F(DevelopGroupWindowTest, TheExpanderOpensAGroupAndClosesOthersFromTheBottomUnlessShiftIsHeld) {
    // 2 + 3 x 20 = 62 pixels of captions; bodies of 150, 150 and 120 (+1 each) in 400 pixels.
    struct Row {
        bool autoCollapse, shift;
        std::vector<bool> after;
    };
    const Row rows[] = {{true, false, {true, false, true}},  // the second goes: 62 + 151 + 121 fits
                        {true, true, {true, true, true}},    // Shift: nothing else closes
                        {false, false, {true, true, true}},
                        {false, true, {true, false, true}}};  // Shift does the closing when auto-collapse is off
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "auto " << r.autoCollapse << " shift " << r.shift);
        CDevelopGroupContainerCtrl* column = Column({{L"One", 150}, {L"Two", 150}, {L"Three", 120}});
        column->SetAutoCollapse(r.autoCollapse);
        column->LockUpdate();
        column->ExpandAll();
        column->Expand(column->PaneGroupOf(made[2]), false);
        column->UnlockUpdate();
        ASSERT_EQ(Expanded(*column), (std::vector<bool>{true, true, false}));
        Click(column, column->GetCellRect(made[2], CaptionCell::Expander), r.shift);
        EXPECT_EQ(Expanded(*column), r.after);
        EXPECT_EQ(column->GetCurrentGroup(), made[2]);
        // The expander of an open group closes it without taking the highlight.
        Click(column, column->GetCellRect(made[0], CaptionCell::Expander));
        EXPECT_TRUE(column->IsGroupCollapsed(made[0]));
        EXPECT_EQ(column->GetCurrentGroup(), made[2]);
        column->Destroy();
    }
}

TEST_F(DevelopGroupWindowTest, ACaptionClickHighlightsAnOpenGroupFirstAndClosesItSecond) {
    CDevelopGroupContainerCtrl* column = Column({{L"One", 60}, {L"Two", 60}});
    ASSERT_EQ(column->GetCurrentGroup(), made[0]) << "the first open group is current";
    const wxRect caption = column->GetCaptionRect(made[1]);
    const wxRect middle(caption.x + 60, caption.y, 10, caption.height);
    Click(column, middle);
    EXPECT_EQ(column->GetCurrentGroup(), made[1]);
    EXPECT_FALSE(column->IsGroupCollapsed(made[1]));
    Click(column, middle);
    EXPECT_TRUE(column->IsGroupCollapsed(made[1]));
    Click(column, middle);
    EXPECT_FALSE(column->IsGroupCollapsed(made[1]));
    EXPECT_EQ(column->GetCurrentGroup(), made[1]);
}

TEST_F(DevelopGroupWindowTest, TheOnOffAndResetCellsRunTheirActions) {
    CDevelopGroupContainerCtrl* column = Column({{L"Exposure", 60}});
    ASSERT_FALSE(made[0]->IsActive());
    Click(column, column->GetCellRect(made[0], CaptionCell::OnOff));
    EXPECT_TRUE(made[0]->IsActive());
    EXPECT_EQ(page.calls, (std::vector<std::wstring>{L"ApplyWithSnapshot(Exposure,0)"}));
    page.calls.clear();
    Click(column, column->GetCellRect(made[0], CaptionCell::Reset));
    EXPECT_EQ(page.Count(L"Snapshot(3,)"), 1u);
    EXPECT_FALSE(column->IsGroupCollapsed(made[0])) << "a button is not a toggle";
}

TEST_F(DevelopGroupWindowTest, ExpandStatesAndTheCurrentGroupComeBackByTitle) {
    {
        CDevelopGroupContainerCtrl* column = Column({{L"One", 60}, {L"Two", 60}, {L"Three", 60}});
        EXPECT_EQ(Expanded(*column), (std::vector<bool>{true, true, true})) << "no stored value: expanded";
        column->Expand(column->PaneGroupOf(made[1]), false);
        column->SetCurrentGroup(made[2]);
        column->SaveExpandStates();
        column->Destroy();
    }
    RegistryKey key;
    ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, kDevelopGroupExpandStatesKey), 0);
    EXPECT_EQ(key.GetDWORD(L"One", 7), 1u);
    EXPECT_EQ(key.GetDWORD(L"Two", 7), 0u);
    std::wstring current;
    ASSERT_EQ(key.QueryStringValue(L"", current), 0);
    EXPECT_EQ(current, L"Three");
    key.Close();

    // A column with one more group and the titles in another order.
    CDevelopGroupContainerCtrl* column = Column({{L"Two", 60}, {L"Four", 60}, {L"Three", 60}});
    EXPECT_EQ(Expanded(*column), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(column->GetCurrentGroup(), made[2]);
    column->Destroy();

    // An unknown stored title: the first expanded group becomes current.
    ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, kDevelopGroupExpandStatesKey), 0);
    ASSERT_EQ(key.SetString(L"", L"Histogram"), 0);
    key.Close();
    column = Column({{L"Two", 60}, {L"Four", 60}});
    EXPECT_EQ(column->GetCurrentGroup(), made[1]);
}

TEST_F(DevelopGroupWindowTest, ThePresetsMenuListsTheGroupsPresetsAndGreysWhatCannotRun) {
    Column({{L"Exposure", 60}});
    ExposureGroup& group = *made[0];
    auto labels = [&] {
        std::vector<std::wstring> out;
        std::unique_ptr<wxMenu> menu = group.BuildPresetsMenu();
        for (const wxMenuItem* item : menu->GetMenuItems())
            out.push_back(item->IsSeparator() ? L"-"
                                              : (item->IsEnabled() ? L"" : L"!") + item->GetItemLabel().ToStdWstring());
        return out;
    };
    // No presets: no manage item; nothing of the group on the clipboard nor last used settings.
    CDevelopParams other;
    DevelopGroupSelection whiteBalance;
    whiteBalance.SetAll(false);
    whiteBalance.chosen[kDevelopGroupWhiteBalance] = true;
    ASSERT_TRUE(CopyDevelopSettingsToClipboard(&other, &whiteBalance));
    const std::vector<std::wstring> bare = labels();
    EXPECT_EQ(std::count(bare.begin(), bare.end(), L"&Manage Presets..."), 0);
    EXPECT_EQ(std::count(bare.begin(), bare.end(), L"!&Paste Settings"), 1);
    EXPECT_EQ(std::count(bare.begin(), bare.end(), L"!Apply &Last Used Settings"), 1);
    EXPECT_EQ(std::count(bare.begin(), bare.end(), L"!&Save Preset..."), 1) << "no dialogs to ask the name";

    // A preset named A&B shows its ampersand and applies under its own name.
    CDevelopParams settings;
    settings.exposure = 0.75;
    DevelopGroupSelection exposure;
    group.GetSelection(exposure);
    std::wstring text;
    ASSERT_TRUE(WriteDevelopSettingsXml(settings, exposure, text));
    RegistryKey key;
    const std::wstring path = DevelopPresetsKey(kGroupDevelopPreset, L"Exposure") + L"\\A&B";
    ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, path.c_str()), 0);
    ASSERT_EQ(key.SetString(L"", text.c_str()), 0);
    key.Close();
    ASSERT_TRUE(CopyDevelopSettingsToClipboard(&other, &exposure));
    const std::vector<std::wstring> full = labels();
    ASSERT_GE(full.size(), 3u);
    EXPECT_EQ(full[2], L"A&&B");
    EXPECT_EQ(std::count(full.begin(), full.end(), L"&Manage Presets..."), 0) << "no dialogs: greyed";
    EXPECT_EQ(std::count(full.begin(), full.end(), L"&Paste Settings"), 1);
    page.calls.clear();
    group.RunPresetsCommand(1);
    EXPECT_DOUBLE_EQ(group.exposure, 0.75);
    EXPECT_EQ(page.Count(L"Snapshot(2,A&B)"), 1u);

    // Paste loads the clipboard's settings into the group: one paste step.
    other.exposure = -0.5;
    ASSERT_TRUE(CopyDevelopSettingsToClipboard(&other, &exposure));
    page.calls.clear();
    group.RunPresetsCommand(CDevelopGroup::kPasteCommand);
    EXPECT_DOUBLE_EQ(group.exposure, -0.5);
    EXPECT_EQ(page.Count(L"Snapshot(6,)"), 1u);
    EXPECT_EQ(page.Count(L"ApplyWithSnapshot"), 0u);
}

TEST_F(DevelopGroupWindowTest, AColumnOfThreeGroupsMatchesItsReference) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetUiColorScheme(scheme);
        CDevelopGroupContainerCtrl* column = Column({{L"Exposure", 90}, {L"White Balance", 70}, {L"Curves", 60}});
        column->Expand(column->PaneGroupOf(made[1]), false);
        made[2]->SetActive(true);  // the change makes it current for a moment
        column->SetCurrentGroup(made[0]);
        page.atDefault = false;
        made[2]->RefreshDefaultState();
        const wxImage shot = SettledShot(column);
        ASSERT_TRUE(shot.IsOk());
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        KeepShot(shot, "develop-group-column" + suffix);
        EXPECT_TRUE(MatchesReference(shot, "develop-group-column" + suffix));
        column->Destroy();
        page.atDefault = true;
    }
}

TEST_F(DevelopGroupWindowTest, TheWheelScrollsAWholeSliceWhateverItsDelta) {
    // 2 + 6 x (20 + 201) = 1328 pixels in 400: 928 to scroll.
    CDevelopGroupContainerCtrl* column =
        Column({{L"A", 200}, {L"B", 200}, {L"C", 200}, {L"D", 200}, {L"E", 200}, {L"F", 200}});
    ASSERT_EQ(column->Pane().TotalHeight(), 1328);
    auto wheel = [&](int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.SetEventObject(column);
        column->GetEventHandler()->ProcessEvent(event);
        return column->Pane().ScrollPosition();
    };
    EXPECT_EQ(wheel(-120), 360);
    EXPECT_EQ(wheel(-480), 720);
    EXPECT_EQ(wheel(-120), 928) << "no further than the end";
    EXPECT_EQ(wheel(120), 568);
    EXPECT_EQ(wheel(480), 208);
    EXPECT_EQ(wheel(120), 0);
    // A group scrolled partly above the top keeps its full height, moved up.
    wheel(-120);
    const wxRect second = made[1]->GetRect();
    EXPECT_EQ(second.height, 200);
    EXPECT_EQ(second.y, 2 + 221 + 18 - 360);
}

TEST_F(DevelopGroupWindowTest, AGroupThatGrowsClosesOthersWhenAutoCollapseIsOn) {
    CDevelopGroupContainerCtrl* column = Column({{L"One", 100}, {L"Two", 100}, {L"Three", 100}});
    ASSERT_EQ(Expanded(*column), (std::vector<bool>{true, true, true}));
    made[0]->ResizeGroup(256, 200);  // 2 + 20 x 3 + 201 + 101 + 101 = 465 > 400
    EXPECT_EQ(made[0]->GetClientSize().y, 200);
    EXPECT_EQ(Expanded(*column), (std::vector<bool>{true, true, false})) << "the group that grew stays open";
    column->SetAutoCollapse(0);
    column->ExpandAll();
    made[1]->ResizeGroup(256, 150);
    EXPECT_EQ(Expanded(*column), (std::vector<bool>{true, true, true}));
    // Image notifications reach every group; a group of another column is not this column's.
    EXPECT_TRUE(column->ContainsGroup(made[2]));
    EXPECT_FALSE(column->ContainsGroup(nullptr));
    EXPECT_TRUE(column->IsGroupCollapsed(nullptr)) << "a group not in the column counts as collapsed";
}

TEST_F(DevelopGroupWindowTest, ADoubleClickTogglesOnTheCaptionAndNothingOnAButton) {
    CDevelopGroupContainerCtrl* column = Column({{L"Exposure", 60}});
    auto doubleClick = [&](const wxRect& at) {
        wxMouseEvent event(wxEVT_LEFT_DCLICK);
        event.SetPosition(at.GetPosition() + at.GetSize() / 2);
        event.SetEventObject(column);
        column->GetEventHandler()->ProcessEvent(event);
    };
    const wxRect caption = column->GetCaptionRect(made[0]);
    doubleClick(column->GetCellRect(made[0], CaptionCell::OnOff));
    EXPECT_FALSE(made[0]->IsActive());
    EXPECT_FALSE(column->IsGroupCollapsed(made[0]));
    doubleClick(wxRect(caption.x + 80, caption.y, 10, caption.height));
    EXPECT_TRUE(column->IsGroupCollapsed(made[0]));
    EXPECT_TRUE(page.calls.empty()) << "a toggle is no change of settings";
}

TEST_F(DevelopGroupWindowTest, TheButtonUnderThePointerIsPaintedHotAndPressed) {
    CDevelopGroupContainerCtrl* column = Column({{L"Exposure", 60}});
    const wxRect cell = column->GetCellRect(made[0], CaptionCell::Presets);
    auto send = [&](wxEventType type, wxPoint at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(column);
        column->GetEventHandler()->ProcessEvent(event);
    };
    // The colour the paint gives the cell's left edge, half way down.
    auto edge = [&] {
        wxBitmap content(column->GetClientSize());
        {
            wxMemoryDC dc(content);
            column->DrawContent(dc);
        }
        const wxImage image = content.ConvertToImage();
        KeepShot(image.GetSubImage(wxRect(0, 0, 300, 30)), column->GetHotCell() == CaptionCell::None ? "develop-group-cell" : "develop-group-cell-hot");
        const int x = cell.x, y = cell.y + cell.height / 2;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    const wxColour plain = edge();
    send(wxEVT_MOTION, cell.GetPosition() + wxPoint(8, 8));
    EXPECT_EQ(column->GetHotCell(), CaptionCell::Presets);
    const wxColour hot = edge();
    EXPECT_NE(hot, plain);
    send(wxEVT_MOTION, cell.GetPosition() + wxPoint(9, 8));  // the same cell: nothing changes
    EXPECT_EQ(edge(), hot);
    const wxRect caption = column->GetCaptionRect(made[0]);
    send(wxEVT_MOTION, wxPoint(caption.x + 80, caption.y + 8));
    EXPECT_EQ(column->GetHotCell(), CaptionCell::None);
    EXPECT_EQ(edge(), plain);
}

// The Geometry tab's groups in their column: clicks on the turn buttons and the ±5° buttons, a
// slider carried past its end, each one step named by its group; settings loaded from code
// record none and come back exactly; the perspective and lens sliders; the column's picture with
// the straighten angle at -12.3 in both schemes.
TEST_F(DevelopGroupWindowTest, TheGeometryGroupsStepNameAndKeepTheirSettings) {
    auto* column = new CDevelopGroupContainerCtrl;
    ASSERT_TRUE(column->Create(frame));
    column->SetSize(0, 0, 300, 400);
    const std::vector<CDevelopGroup*> groups = AddGeometryGroups(column);
    ASSERT_EQ(groups.size(), 4u);
    for (CDevelopGroup* g : groups) g->SetCallback(&page);
    ASSERT_TRUE(Pump([&] { return column->IsShownOnScreen(); }));
    auto* lens = dynamic_cast<CDevelopSliderGroup*>(groups[0]);
    auto* rotate = dynamic_cast<CDevelopRotateGroup*>(groups[1]);
    auto* perspective = dynamic_cast<CDevelopSliderGroup*>(groups[2]);
    ASSERT_TRUE(lens && rotate && perspective);

    // Loaded from code: no step, and written back exactly while nothing moved.
    CDevelopParams loaded{};
    loaded.rotationActive = 1;
    loaded.rotate90 = -1;
    loaded.straightenAngle = -12.34;
    loaded.perspectiveVertical = 17;
    loaded.lensActive = 1;
    loaded.lensCorrection = -8;
    for (CDevelopGroup* g : groups) g->ReadParams(loaded, nullptr);
    EXPECT_EQ(page.Count(L"ApplyWithSnapshot"), 0u);
    CDevelopParams written{};
    for (CDevelopGroup* g : groups) g->WriteParams(written);
    EXPECT_EQ(written.straightenAngle, -12.34);
    EXPECT_EQ(written.rotate90, -1);
    EXPECT_EQ(written.perspectiveVertical, 17);
    EXPECT_EQ(written.lensCorrection, -8);
    EXPECT_EQ(written.lensActive, 1);
    EXPECT_EQ(rotate->Straighten().Coarse(), -2);
    EXPECT_EQ(rotate->GetSlider()->GetValue(), -23);

    // The buttons as the user presses them: each a step named by the group.
    page.calls.clear();
    const auto press = [&](int id) {
        CVykButtonST* button = rotate->GetButton(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    };
    for (int i = 0; i < 4; ++i) press(CDevelopRotateGroup::kRotateRight);
    EXPECT_EQ(rotate->QuarterTurns(), -1) << "four turns from -1 come back";
    press(CDevelopRotateGroup::kPlusFive);
    EXPECT_NEAR(rotate->Straighten().Angle(), -5.0, 1e-9);
    EXPECT_EQ(page.calls, std::vector<std::wstring>(5, L"ApplyWithSnapshot(Rotation,0)"));
    rotate->WriteParams(written);
    EXPECT_EQ(written.straightenAngle, -5.0);
    // The slider at its end carries into a step.
    rotate->ReadParams(loaded, nullptr);
    loaded.straightenAngle = 15;
    rotate->ReadParams(loaded, nullptr);
    rotate->MoveSlider(50);
    EXPECT_NEAR(rotate->Straighten().Angle(), 20.0, 1e-9);
    EXPECT_EQ(rotate->GetSlider()->GetValue(), 0);

    page.calls.clear();
    perspective->MoveSlider(3, 40);
    EXPECT_EQ(page.calls, (std::vector<std::wstring>{L"ApplyWithSnapshot(Perspective,0)"}));
    perspective->WriteParams(written);
    EXPECT_EQ(written.trapezoidV, 40);
    EXPECT_EQ(written.perspectiveActive, 1) << "moving a slider switches its group on";

}

// The rotation group's line tool on a picture: the button puts the angle tool on the view (after
// rendering the picture straight when it was straightened), a line drawn along a slanted horizon
// sets the angle that levels it, one step of the group, and the page is asked to give the tab its
// own tool back and render. Lines nearer the vertical level against the vertical.
TEST_F(DevelopGroupWindowTest, ALineDrawnOnThePictureStraightensIt) {
    CDIBManager::CreateInstance();
    auto* view = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 400));
    CDIBPtr image = GetDIBManager()->CreateDIB(400, 300, 24);
    view->SetImage(image);
    view->SetZoom(1, 1);
    page.editView = view;
    auto* rotate = new CDevelopRotateGroup;
    ASSERT_TRUE(rotate->Create(frame));
    rotate->SetCallback(&page);
    rotate->Move(0, 0);
    ASSERT_TRUE(Pump([&] { return rotate->IsShownOnScreen() && view->IsShownOnScreen(); }));
    CVykButtonST* button = rotate->GetButton(CDevelopRotateGroup::kLineTool);
    ASSERT_NE(button, nullptr);
    // A click: the button flips its check, then the group hears it.
    const auto clickLine = [&](int check) {
        wxCommandEvent event(wxEVT_BUTTON, CDevelopRotateGroup::kLineTool);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
        ASSERT_EQ(button->GetCheck(), check);
    };
    const auto angleTool = [&] { return dynamic_cast<CRotateAngleTool*>(static_cast<CSubject*>(page.GetViewTool())); };
    // A line from `from` to `to` drawn as the view hands the mouse to its tool.
    const auto drawLine = [&](POINT from, POINT to) {
        CRotateAngleTool* tool = angleTool();
        ASSERT_NE(tool, nullptr);
        tool->OnLButtonDown(0, from.x, from.y);
        tool->OnMouseMove(1 /* left button down */, (from.x + to.x) / 2, (from.y + to.y) / 2);
        tool->OnLButtonUp(0, to.x, to.y);
    };

    struct Case {
        double straightened;  // the angle before the line
        POINT from, to;
        double expected;
    };
    // 260 x 150 is 30 degrees below the horizontal (to a tenth); 20 x 113 is 80 degrees.
    for (const Case& c : {Case{0, {40, 50}, {300, 200}, -30.0}, Case{-12.3, {100, 20}, {120, 133}, 10.0},
                          Case{7.5, {300, 200}, {40, 50}, -30.0}}) {
        SCOPED_TRACE(c.expected);
        CDevelopParams loaded{};
        loaded.rotationActive = 1;
        loaded.straightenAngle = c.straightened;
        rotate->ReadParams(loaded, nullptr);
        page.calls.clear();
        page.renders = 0;
        clickLine(1);
        if (c.straightened != 0) {
            // Rendered straight first; the tool comes once that picture is shown.
            EXPECT_EQ(rotate->Straighten().Angle(), 0.0);
            EXPECT_EQ(page.Count(L"ApplyWithSnapshot(Rotation"), 1u) << "the straightening undone is a step";
            wxTheApp->ProcessPendingEvents();
            EXPECT_EQ(angleTool(), nullptr);
            rotate->OnImageRendered();
        }
        ASSERT_TRUE(Pump([&] { return angleTool() != nullptr; }));
        rotate->OnViewToolChanged(page.GetViewTool());
        EXPECT_EQ(button->GetCheck(), 1);
        page.calls.clear();
        drawLine(c.from, c.to);
        EXPECT_NEAR(rotate->Straighten().Angle(), c.expected, 1e-9);
        EXPECT_EQ(button->GetCheck(), 0);
        EXPECT_EQ(page.Count(L"ApplyWithSnapshot(Rotation,0)"), 1u);
        ASSERT_TRUE(Pump([&] { return page.Count(L"Apply(1)") == 1; })) << "the picture is rendered with the new angle";
        CDevelopParams written{};
        rotate->WriteParams(written);
        EXPECT_NEAR(written.straightenAngle, c.expected, 1e-9);
        page.tools.Delete();
    }

    // The button released before a line: the tool goes, nothing else changes.
    CDevelopParams level{};
    rotate->ReadParams(level, nullptr);
    clickLine(1);
    ASSERT_TRUE(Pump([&] { return angleTool() != nullptr; }));
    page.calls.clear();
    clickLine(0);
    ASSERT_TRUE(Pump([&] { return page.Count(L"Apply(1)") == 1; }));
    EXPECT_EQ(page.Count(L"ApplyWithSnapshot"), 0u);
    EXPECT_EQ(rotate->Straighten().Angle(), 0.0);
    page.tools.Delete();
    page.editView = nullptr;
}

// The Geometry column with the straighten angle at -12.3, in both schemes.
TEST_F(DevelopGroupWindowTest, TheGeometryColumnMatchesItsReference) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetUiColorScheme(scheme);
        auto* column = new CDevelopGroupContainerCtrl;
        ASSERT_TRUE(column->Create(frame));
        column->SetSize(0, 0, 300, 400);
        const std::vector<CDevelopGroup*> groups = AddGeometryGroups(column);
        column->LoadExpandStates();  // as the tab does: each group as the user left it, open at first
        CDevelopParams loaded{};
        loaded.rotationActive = 1;
        loaded.straightenAngle = -12.3;
        for (CDevelopGroup* g : groups) g->SetCallback(&page), g->ReadParams(loaded, nullptr);
        ASSERT_TRUE(Pump([&] { return column->IsShownOnScreen(); }));
        wxImage shot;
        ASSERT_TRUE(Pump([&] {
            column->Refresh();
            column->Update();
            const wxImage next = CaptureScreenArea(column->GetScreenRect());
            const bool settled = next.IsOk() && shot.IsOk() && next.GetSize() == shot.GetSize() &&
                                 std::equal(next.GetData(), next.GetData() + next.GetWidth() * next.GetHeight() * 3,
                                            shot.GetData());
            shot = next;
            return settled;
        }));
        const std::string name = std::string("geometry-groups-") + (scheme ? "dark" : "light");
        KeepShot(shot, name);
        EXPECT_TRUE(MatchesReference(shot, name)) << name;
        column->Destroy();
        wxTheApp->ProcessIdle();
    }
}

namespace {

// A page with a developed picture of 3000 x 2000 and the settings it holds.
struct SizedPage : RecordingPage {
    CDevelopParams params{};
    void GetDevelopedSize(int out[2]) override { out[0] = 3000, out[1] = 2000; }
    void GetParams(CDevelopParams& out) override { out = params; }
};

// The same page mapping the corrected outline of its 3000 x 2000 picture as the processor does.
struct OutlinedPage : SizedPage {
    CDevelopProcessor processor;
    int MapSourceOutline(const CDevelopParams& p, std::vector<POINT>& outline) override {
        return processor.MapSourceOutline(3000, 2000, p, outline);
    }
};

int IndexOf(CFlatComboBox* list, const wxString& name) {
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->GetString(i) == name) return int(i);
    return -1;
}

}  // namespace

// The crop group's ratio list and commands: entry 0 is the picture's size, "2 x 3" on the
// landscape picture is 3 : 2 and the swap turns it 2 : 3; delete asks and No keeps list and
// registry; set as default writes the three defaults; a loaded ratio the list lacks is inserted
// but not stored, an inactive load with no defaults chooses entry 0; switching off is refused
// while the perspective is corrected.
TEST_F(DevelopGroupWindowTest, TheCropGroupsRatiosMenuAndSwap) {
    SizedPage sized;
    auto* column = new CDevelopGroupContainerCtrl;
    ASSERT_TRUE(column->Create(frame));
    column->SetSize(0, 0, 300, 400);
    auto* crop = new CDevelopCropGroup;
    ASSERT_TRUE(crop->Create(column));
    crop->SetCallback(&sized);
    column->AddGroup(crop);
    ASSERT_TRUE(Pump([&] { return column->IsShownOnScreen(); }));
    CFlatComboBox* list = crop->GetRatioList();
    EXPECT_EQ(list->GetCount(), 13u);

    crop->ChooseRatio(0);
    EXPECT_EQ(crop->Ratio(), (CropRatioPair{3000, 2000}));
    const int twoByThree = IndexOf(list, "2 x 3");
    ASSERT_GT(twoByThree, 0);
    crop->ChooseRatio(twoByThree);
    EXPECT_EQ(crop->Ratio(), (CropRatioPair{3, 2}));
    EXPECT_TRUE(crop->IsActive());
    CVykButtonST* swap = crop->GetSwapButton();
    wxCommandEvent press(wxEVT_BUTTON, CDevelopCropGroup::kSwap);
    press.SetEventObject(swap);
    swap->ProcessWindowEvent(press);
    EXPECT_EQ(crop->Ratio(), (CropRatioPair{2, 3}));

    // Delete: No keeps everything, Yes removes the entry and its key.
    int asked = 0;
    bool answer = false;
    crop->SetQuestion([&](const std::wstring&, const std::wstring&) { return ++asked, answer; });
    ASSERT_TRUE(crop->CanDeleteRatio());
    crop->RunMenuCommand(CDevelopCropGroup::kDeleteRatioCommand);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(IndexOf(list, "2 x 3"), twoByThree);
    EXPECT_EQ(ReadCropRatios().size(), 11u);
    answer = true;
    crop->RunMenuCommand(CDevelopCropGroup::kDeleteRatioCommand);
    EXPECT_EQ(IndexOf(list, "2 x 3"), -1);
    EXPECT_EQ(ReadCropRatios().size(), 10u);
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_FALSE(crop->CanDeleteRatio()) << "entry 0 is never deleted";

    // Set as default: the three values, read back with the registry's own reader.
    crop->ChooseRatio(IndexOf(list, "4 x 5"));
    EXPECT_FALSE(crop->IsDefaultRatio());
    crop->RunMenuCommand(CDevelopCropGroup::kSetDefaultCommand);
    EXPECT_TRUE(crop->IsDefaultRatio());
    RegistryKey key;
    ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, kDevelopKey), 0);
    EXPECT_EQ(key.GetDWORD(L"Crop.Default.Proportion.Num", 0), DWORD(crop->Ratio().num));
    EXPECT_EQ(key.GetDWORD(L"Crop.Default.Proportion.Den", 0), DWORD(crop->Ratio().den));
    EXPECT_EQ(key.GetDWORD(L"Crop.Default.ProportionConstrained", 9), 1u);

    // A loaded 7 x 3: inserted, selected, not stored.
    CDevelopParams loaded{};
    loaded.cropActive = 1;
    loaded.cropRight = loaded.cropBottom = 1;
    loaded.proportionConstrained = 1;
    loaded.proportionConstrainedOriginal = 0;
    loaded.proportionNum = 7;
    loaded.proportionDen = 3;
    crop->ReadParams(loaded, nullptr);
    EXPECT_EQ(list->GetString(unsigned(list->GetSelection())), "7 x 3");
    EXPECT_EQ(ReadCropRatios().size(), 10u);
    CDevelopParams written{};
    crop->WriteParams(written);
    EXPECT_EQ(written.proportionNum, 7);
    EXPECT_EQ(written.proportionDen, 3);
    EXPECT_EQ(written.cropActive, 1);

    // Switching off while the perspective is corrected leaves the crop on.
    sized.params.perspectiveActive = 1;
    crop->SetActive(false);
    EXPECT_TRUE(crop->IsActive());
    sized.params.perspectiveActive = 0;
    crop->SetActive(false);
    EXPECT_FALSE(crop->IsActive());

    // Defaults of the picture's own proportion, and settings with the crop off: entry 0.
    crop->ChooseRatio(0);
    crop->RunMenuCommand(CDevelopCropGroup::kSetDefaultCommand);
    loaded.cropActive = 0;
    crop->ReadParams(loaded, nullptr);
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(crop->Ratio(), (CropRatioPair{3000, 2000}));
}

// A stored crop is read as fractions of the turned picture: the crop tool, handed the picture
// before the turn and then the render turned by the straighten angle (another size), keeps the
// fractions as they were stored, and the group writes them back unchanged.
TEST_F(DevelopGroupWindowTest, AStoredCropKeepsItsFractionsWhenTheTurnedPictureArrives) {
    CDIBManager::CreateInstance();
    auto* view = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 400));
    view->SetImage(GetDIBManager()->CreateDIB(64, 48, 24));
    view->SetZoom(1, 1);
    SizedPage sized;
    sized.editView = view;
    CDevelopParams& stored = sized.params;
    stored.rotationActive = 1, stored.straightenAngle = -30;
    stored.cropActive = 1, stored.cropAutomatic = 0, stored.proportionConstrained = 0;
    stored.cropLeft = 0.2, stored.cropTop = 0.3, stored.cropRight = 0.7, stored.cropBottom = 0.8;
    auto* crop = new CDevelopCropGroup;
    ASSERT_TRUE(crop->Create(frame));
    crop->Move(400, 0);
    crop->SetCallback(&sized);
    crop->ReadParams(stored, nullptr);
    ASSERT_NE(crop->ActivateTool(true), nullptr);
    auto* tool = dynamic_cast<CGeometryCropTool*>(static_cast<CSubject*>(sized.GetViewTool()));
    ASSERT_NE(tool, nullptr);
    const auto expectStored = [&](const NormalizedRect& r) {
        EXPECT_NEAR(r.left, 0.2, 1e-9);
        EXPECT_NEAR(r.top, 0.3, 1e-9);
        EXPECT_NEAR(r.right, 0.7, 1e-9);
        EXPECT_NEAR(r.bottom, 0.8, 1e-9);
    };
    for (const CDIBPtr& shown : {CDIBPtr(), GetDIBManager()->CreateDIB(87, 80, 24)}) {
        SCOPED_TRACE(shown.IsNull() ? "the picture before the turn" : "the turned render");
        sized.viewImage = shown;
        crop->OnImageRendered();
        EXPECT_EQ(tool->Model().PreviewWidth(), shown.IsNull() ? 64 : 87);
        expectStored(tool->Model().GetCrop());
    }
    CDevelopParams written = stored;
    crop->WriteParams(written);
    EXPECT_EQ(written.cropActive, 1);
    expectStored({written.cropLeft, written.cropTop, written.cropRight, written.cropBottom});
}

// A straighten forces the crop on, and the settings the group writes at once hold the automatic
// rectangle: the largest of the picture's proportion inside the turned picture (the closed form),
// centred, also under the line tool (no crop tool on the picture) and with the crop tool still
// showing the picture before the turn; no render comes first. Written again unchanged it stays;
// once the turned picture is rendered the tool's own fit, within a pixel, is the one written. A
// loaded automatic rectangle is written back as loaded until a correction changes.
TEST_F(DevelopGroupWindowTest, AStraightenFitsTheAutomaticCropBeforeARender) {
    CDIBManager::CreateInstance();
    constexpr double W = 3000, H = 2000;
    for (const bool underTheLineTool : {true, false}) {
        for (const double angle : {2.0, -12.3, 30.0}) {
            SCOPED_TRACE(std::string(underTheLineTool ? "under the line tool" : "with the crop tool") + " at " +
                         std::to_string(angle));
            OutlinedPage page;
            CEditDIBView* view = nullptr;
            if (!underTheLineTool) {
                view = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 400));
                view->SetImage(GetDIBManager()->CreateDIB(300, 200, 24));
                view->SetZoom(1, 1);
                page.editView = view;
            }
            auto* crop = new CDevelopCropGroup;
            ASSERT_TRUE(crop->Create(frame));
            crop->Move(400, 0);
            crop->SetCallback(&page);
            CDevelopParams& params = page.params;
            params.cropActive = 0, params.cropAutomatic = 1;
            crop->ReadParams(params, nullptr);
            CGeometryCropTool* tool = nullptr;
            if (view) {
                ASSERT_NE(crop->ActivateTool(true), nullptr);
                tool = dynamic_cast<CGeometryCropTool*>(static_cast<CSubject*>(page.GetViewTool()));
                ASSERT_NE(tool, nullptr);
            }

            // The largest rectangle of 3:2 inside the picture turned by `degrees`, centred.
            const auto expectFitted = [&](const CDevelopParams& written, double degrees) {
                const NormalizedRect rect{written.cropLeft, written.cropTop, written.cropRight, written.cropBottom};
                std::vector<POINT> outline;
                page.MapSourceOutline(written, outline);
                SIZE extent{0, 0};
                for (const POINT& q : outline) extent.cx = std::max(extent.cx, q.x), extent.cy = std::max(extent.cy, q.y);
                const double t = std::abs(degrees) * M_PI / 180, c = std::cos(t), s = std::sin(t);
                const double scale = std::min(W / (W * c + H * s), H / (W * s + H * c));
                const double width = (rect.right - rect.left) * extent.cx, height = (rect.bottom - rect.top) * extent.cy;
                EXPECT_NEAR(width, W * scale, 0.01 * W);
                EXPECT_NEAR(height, H * scale, 0.01 * H);
                EXPECT_NEAR(width / height, 1.5, 0.01);
                EXPECT_NEAR(rect.left + rect.right, 1, 0.01) << "centred";
                EXPECT_NEAR(rect.top + rect.bottom, 1, 0.01) << "centred";
                const RECT pixels{LONG(std::ceil(rect.left * extent.cx)), LONG(std::ceil(rect.top * extent.cy)),
                                  LONG(rect.right * extent.cx), LONG(rect.bottom * extent.cy)};
                EXPECT_TRUE(RectInPolygon(outline.data(), int(outline.size()), kPolygonWinding, pixels));
                return rect;
            };
            params.rotationActive = 1, params.straightenAngle = angle;
            CDevelopParams written = params;
            crop->WriteParams(written);
            EXPECT_EQ(written.cropActive, 1);
            EXPECT_EQ(written.cropAutomatic, 1);
            const NormalizedRect rect = expectFitted(written, angle);
            if (tool) {
                EXPECT_EQ(tool->Model().GetCrop(), rect) << "the tool shows it";
            }
            CDevelopParams again = params;
            crop->WriteParams(again);
            EXPECT_EQ((NormalizedRect{again.cropLeft, again.cropTop, again.cropRight, again.cropBottom}), rect);

            if (tool) {
                // The render of the turned picture, 300 pixels wide: the tool fits in it, within
                // two of its pixels, and the settings then hold the tool's rectangle.
                std::vector<POINT> outline;
                page.MapSourceOutline(written, outline);
                LONG right = 0, bottom = 0;
                for (const POINT& q : outline) right = std::max(right, q.x), bottom = std::max(bottom, q.y);
                const int renderHeight = int(std::lround(300.0 * bottom / right));
                page.viewImage = GetDIBManager()->CreateDIB(300, renderHeight, 24);
                crop->OnImageRendered();
                const NormalizedRect shown = tool->Model().GetCrop();
                EXPECT_NEAR(shown.left, rect.left, 2.0 / 300);
                EXPECT_NEAR(shown.right, rect.right, 2.0 / 300);
                EXPECT_NEAR(shown.top, rect.top, 2.0 / renderHeight);
                EXPECT_NEAR(shown.bottom, rect.bottom, 2.0 / renderHeight);
                CDevelopParams rendered = params;
                crop->WriteParams(rendered);
                EXPECT_EQ((NormalizedRect{rendered.cropLeft, rendered.cropTop, rendered.cropRight, rendered.cropBottom}), shown);
            }

            // Loaded: kept to the last digit while the angle stays, fitted again when it moves.
            CDevelopParams loaded = written;
            loaded.cropLeft = 0.1, loaded.cropTop = 0.15, loaded.cropRight = 0.9, loaded.cropBottom = 0.85;
            crop->ReadParams(loaded, nullptr);
            params = loaded;
            CDevelopParams kept = loaded;
            crop->WriteParams(kept);
            EXPECT_EQ(kept.cropLeft, 0.1);
            EXPECT_EQ(kept.cropTop, 0.15);
            EXPECT_EQ(kept.cropRight, 0.9);
            EXPECT_EQ(kept.cropBottom, 0.85);
            params.straightenAngle = angle + 0.5;
            CDevelopParams moved = params;
            crop->WriteParams(moved);
            expectFitted(moved, angle + 0.5);

            if (view) crop->ActivateTool(false);
            crop->Destroy();
            if (view) view->Destroy();
            wxTheApp->ProcessIdle();
        }
    }
}

}  // namespace
}  // namespace DevelopGroupWindowTest_cpp
