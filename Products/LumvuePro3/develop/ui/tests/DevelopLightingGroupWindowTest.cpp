// The lighting group over a recording page: the mode list shows one subgroup and remembers the
// mode, each mode's settings survive group -> text -> group -> text byte for byte, the LightEQ
// subgroup's band counts from the record and the registry, amounts without drift, edits from the
// curve display (drags, wheel steps, the A key, double-clicks) and from the drag tool on the
// picture, and the group in the light and the dark scheme against its references. The Tune tab
// of the real page shows the group.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/tglbtn.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "DevelopModeUI/DevelopLightingGroup.h"
#include "DevelopModeUI/DevelopPage.h"
#include "DevelopModeUI/DevelopTabs.h"
#include "DevelopTestDoubles.h"
#include "Edit/DevelopSettingsStore.h"
#include "EditUI/DragTool.h"
#include "EditUI/LightCurveCtl.h"
#include "EditWindowTesting.h"
#include "Foundation/RegistryKey.h"
#include "ImageLib/DIBManager.h"
#include "ProgramTesting/ScreenArea.h"
#include "DevelopGroupTesting.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"

namespace DevelopLightingGroupWindowTest_cpp {
namespace {

using namespace lighting;

namespace {

// The initialiser runs at program start, so the call is made before any fixture here is built; the
// returned value itself is not used again.
const int g_manager = CDIBManager::CreateInstance();

// A key that does not open and a value that is not there both give 0xDEAD. That is no valid mode
// or band count, so a setting that was never written fails its comparison instead of passing as 0.
DWORD RegistryValue(const wchar_t* name) {
    RegistryKey key;
    if (key.OpenReadKey(HKEY_CURRENT_USER, kDevelopSettingsKey) != 0) return 0xDEADu;
    return key.GetDWORD(name, 0xDEADu);
}

// The ASSERT macros need a void function and leave only this helper: after a failed write the
// calling test is marked as failed but still runs on.
void SetRegistryValue(const wchar_t* name, DWORD value) {
    RegistryKey key;
    ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, kDevelopSettingsKey), 0);
    ASSERT_EQ(key.SetDWORD(name, value), 0);
}

// Tests either call Open for the lighting group alone over the recording page, or build the real
// page in developPage. The recorded call list keeps growing, so a test clears it right before the
// action whose calls it compares.
class DevelopLightingGroupWindowTest : public DevelopWindowFixture {
protected:
    DevelopLightingGroupWindowTest() : DevelopWindowFixture("develop-lighting", wxSize(300, 640)) {}
    // The real page goes first, while the frame and the host, storage and dialogs it was given
    // still exist. In tests that never build it the pointer is null and the delete does nothing.
    void TearDown() override {
        delete developPage;
        DevelopWindowFixture::TearDown();
    }
    // The group, expanded in a column of its own.
    CDevelopLightingGroup* Open() {
        // Each call overwrites column and group. A test that opens twice must destroy the old
        // column first, or two columns share the frame.
        column = new CDevelopGroupContainerCtrl;
        EXPECT_TRUE(column->Create(frame));
        column->SetSize(0, 0, 300, 640);
        group = new CDevelopLightingGroup;
        // The callback is set before Create, so the page is already in place for whatever the
        // group does while it is built.
        group->SetCallback(&page);
        EXPECT_TRUE(group->Create(column));
        EXPECT_NE(column->AddGroup(group), 0);
        column->Expand(column->PaneGroupOf(group), true);
        // The events are pumped until the column is really on screen, because later checks use
        // screen positions, client widths and captures.
        EXPECT_TRUE(Pump([&] { return column->IsShownOnScreen(); }));
        return group;
    }
    CDevelopLightingSubgroupLightEQ& LightEQ() { return *group->GetLightEQ(); }
    // The record a user's choice of `mode` leaves, written from the neutral one.
    std::wstring Text(CDevelopLightingGroup& g) {
        // Each call starts from a fresh default record, so two texts can differ only in what the
        // group itself wrote.
        CDevelopParams out;
        g.WriteParams(out);
        std::wstring text;
        EXPECT_TRUE(WriteDevelopSettingsXmlAll(out, text));
        return text;
    }
    // Acts as a user's pick: the list already holds the new entry when its event arrives, and the
    // event carries the same number. ProcessEvent returns after the handlers have run, so a test
    // can check the results on the next line.
    static void Choose(CFlatComboBox* list, int entry) {
        list->SetSelection(entry);
        wxCommandEvent event(wxEVT_COMBOBOX, list->GetId());
        event.SetInt(entry);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    }
    // Hands a made-up event straight to the window's handlers; the real pointer is not involved.
    // The flags left and right tell which buttons are down during the event, so releases and wheel
    // steps pass false for both.
    static void Mouse(wxWindow* window, wxEventType type, wxPoint at, bool left, bool right, bool shift = false,
                      int wheel = 0) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = left;
        event.m_rightDown = right;
        event.SetShiftDown(shift);
        event.m_wheelRotation = wheel;
        // With a delta of 120, a wheel rotation of 120 is exactly one notch.
        event.m_wheelDelta = 120;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    // A drag of `dy` pixels (upwards positive) at client x with the left or the right button.
    static void Drag(wxWindow* window, int x, int dy, bool right) {
        const wxPoint start(x, 60);
        Mouse(window, right ? wxEVT_RIGHT_DOWN : wxEVT_LEFT_DOWN, start, !right, right);
        Mouse(window, wxEVT_MOTION, start + wxPoint(0, -1), !right, right);  // the drag begins
        // The end point counts from the start, not from the one-pixel step before it: dy 50 goes
        // from y 60 to 10, and dy -30 to 90. Large values leave the window, as dy 100 ends at y
        // -40.
        Mouse(window, wxEVT_MOTION, start + wxPoint(0, -dy), !right, right);
        Mouse(window, right ? wxEVT_RIGHT_UP : wxEVT_LEFT_UP, start + wxPoint(0, -dy), false, false);
    }
    // Inverts LevelAtX by trying each client x from the left, so tests follow the control's own
    // mapping at whatever width it has. It gives the first matching pixel, or -1 when no pixel
    // falls on the level.
    static int XOfLevel(wxWindow* window, int level) {
        const int w = window->GetClientSize().x;
        for (int x = 0; x <= w; ++x)
            if (light_curve_view::LevelAtX(x, w) == level) return x;
        return -1;
    }

    EditBundle bundle;
    RecordingPage page;
    // Both pointers are set by Open. Destroying the column takes its child windows along, so group
    // must not be used after that until the next Open.
    CDevelopGroupContainerCtrl* column = nullptr;
    CDevelopLightingGroup* group = nullptr;
    // The real page over the develop tests' edit manager; they outlive it.
    DevelopTestHost host;
    DevelopTestStorage storage;
    DevelopTestDialogs dialogs;
    // Owned by the fixture and deleted in TearDown; it stays null unless a test builds the page.
    CDevelopPage* developPage = nullptr;
};

}  // namespace

TEST_F(DevelopLightingGroupWindowTest, TheModeListShowsOneSubgroupAndRemembersTheChoice) {
    // The value has to be stored before Open, since the group takes its first mode from the
    // registry.
    SetRegistryValue(CDevelopLightingGroup::kModeValue, 7);  // out of range: Simple
    Open();
    EXPECT_EQ(group->GetMode(), kSimpleMode);
    EXPECT_EQ(group->GetModeList()->GetSelection(), kSimpleMode);
    page.calls.clear();
    Choose(group->GetModeList(), kLightEQMode);
    EXPECT_EQ(group->GetMode(), kLightEQMode);
    // Walks all modes, so a subgroup left visible under the new one would fail as well.
    for (int mode = 0; mode < kModeCount; ++mode) EXPECT_EQ(group->GetSubgroup(mode)->IsShown(), mode == kLightEQMode);
    EXPECT_EQ(RegistryValue(CDevelopLightingGroup::kModeValue), DWORD(kLightEQMode));
    // One step named by the group, and one forced render because the page has no picture yet.
    EXPECT_EQ(page.calls, (std::vector<std::wstring>{L"ApplyWithSnapshot(Lighting,0)", L"ApplyWithSnapshot(Lighting,1)"}));
    // Once the page reports a picture, the same kind of choice gives the plain step alone, without
    // the forced second call.
    page.processed = true;
    page.calls.clear();
    Choose(group->GetModeList(), kAdvancedMode);
    EXPECT_EQ(page.calls, (std::vector<std::wstring>{L"ApplyWithSnapshot(Lighting,0)"}));
    // The group's body follows the shown subgroup.
    EXPECT_GT(group->GetSubgroup(kAdvancedMode)->GetPosition().y, group->GetModeList()->GetScreenRect().GetBottom() - group->GetScreenPosition().y);

    // A stored mode of -1 takes the registry's.
    CDevelopParams neutral;
    // Guards the premise of the next step: a default record carries no mode of its own. The last
    // choice above stored Advanced in the registry, so that is the mode expected back.
    ASSERT_EQ(neutral.lightingMode, -1);
    group->ReadParams(neutral, nullptr);
    EXPECT_EQ(group->GetMode(), kAdvancedMode);
}

TEST_F(DevelopLightingGroupWindowTest, EachModeSurvivesTextAndBackByteForByte) {
    Open();
    for (int mode = 0; mode < kModeCount; ++mode) {
        SCOPED_TRACE(mode);
        CDevelopParams p;
        p.lightingActive = 1;
        p.lightingMode = mode;
        // Not every value fits a slider step: 0.125 is 12.5 hundredths, and Simple cuts it to 12.
        // For that reason the second text is compared with the first one and not with this record.
        p.shadows = 0.25, p.midtones = -0.5, p.highlights = 0.125;
        p.brighteningComp = 0.4, p.darkeningComp = 0.3, p.brighteningAmp = 1.5, p.darkeningAmp = 0.75;
        p.advancedAutoBrighten = 0;
        p.eqBrightening = 0.25, p.eqDarkening = 0.09;
        // Seven bands differ from the fallback of five, so a count lost on the way through the
        // text would show.
        p.numEQPoints = 7;
        for (int i = 0; i < 7; ++i) p.brighteningEQPoints[i] = 0.1 * i, p.darkeningEQPoints[i] = 0.05 * i;
        p.eqAutoBrighten = 0;
        p.storedCurves = 0;
        group->ReadParams(p, nullptr);
        EXPECT_EQ(group->GetMode(), mode);
        const std::wstring first = Text(*group);
        CDevelopParams read;
        ASSERT_TRUE(ReadDevelopSettingsXmlAll(first.c_str(), read));
        group->ReadParams(read, nullptr);
        // After the first pass each value sits on a slider step, so a second pass must change
        // nothing. A conversion that slipped by one step each time would fail here.
        EXPECT_EQ(Text(*group), first);
        EXPECT_NE(first.find(L"Lighting.Mode"), std::wstring::npos);
        if (mode == kLightEQMode) {
            EXPECT_EQ(read.numEQPoints, 7);
            EXPECT_DOUBLE_EQ(read.eqBrightening, 0.25) << "amount 0.25 -> slider 50 -> 0.25";
            // 0.05 * 6 is not exactly 0.3 in binary; EXPECT_DOUBLE_EQ allows the few last-place
            // units between them.
            EXPECT_DOUBLE_EQ(read.darkeningEQPoints[6], 0.3);
            EXPECT_EQ(read.storedCurves, 1) << "LightEQ writes its result curves";
        } else {
            // Simple's curves follow from its three values; Advanced writes its own.
            EXPECT_EQ(read.storedCurves, mode == kAdvancedMode ? 1 : 0);
            // One line serves both remaining modes: Simple checks midtones at -0.5, Advanced
            // checks the darkening amplitude at 0.75.
            EXPECT_DOUBLE_EQ(mode == kSimpleMode ? read.midtones : read.darkeningAmp, mode == kSimpleMode ? -0.5 : 0.75);
        }
    }
}

TEST_F(DevelopLightingGroupWindowTest, BandCountsComeFromTheRecordTheRegistryOrFive) {
    // Neither this 12 nor a record's 0 is usable as a count, which is how the case {0, 5, 2} below
    // ends at five bands.
    SetRegistryValue(CDevelopLightingGroup::kBandCountValue, 12);
    Open();
    struct Case {
        int stored;
        int count, entry;
    };
    // Each case gives the stored count, the count in use and the list entry. Four bands are
    // accepted from a record although the list has no such entry, so the selection is -1; entries
    // 1, 2 and 4 stand for 3, 5 and 9 bands.
    for (const Case& c : {Case{4, 4, -1}, Case{0, 5, 2}, Case{9, 9, 4}, Case{3, 3, 1}}) {
        SCOPED_TRACE(c.stored);
        CDevelopParams p;
        p.lightingMode = kLightEQMode;
        p.numEQPoints = c.stored;
        p.darkeningEQPoints[0] = 0.3;
        group->ReadParams(p, nullptr);
        EXPECT_EQ(LightEQ().GetBandCount(), c.count);
        EXPECT_EQ(LightEQ().GetBandCountList()->GetSelection(), c.entry);
        // Sliders exist only for bands in use. Past the count GetBandSlider gives null, so callers
        // must check before using it.
        for (int i = 0; i < kMostBands; ++i) EXPECT_EQ(LightEQ().GetBandSlider(false, i) != nullptr, i < c.count) << i;
        // Darkening sliders run negative while the record holds positive amounts: 0.3 shows as -30
        // and is written back as 0.3.
        EXPECT_EQ(LightEQ().GetBandSlider(true, 0)->GetValue(), -30);
        CDevelopParams out;
        group->WriteParams(out);
        EXPECT_EQ(out.numEQPoints, c.count);
        EXPECT_DOUBLE_EQ(out.darkeningEQPoints[0], 0.3);
    }
    // The list's change zeroes the bands, lays them out again and is remembered.
    Choose(LightEQ().GetBandCountList(), 0);
    EXPECT_EQ(LightEQ().GetBandCount(), 2);
    EXPECT_EQ(LightEQ().GetBandSlider(false, 2), nullptr);
    // The band held 0.3 from the last case, so a zero here proves that the change of count cleared
    // the value as well as the slider.
    EXPECT_DOUBLE_EQ(LightEQ().Bands(true).values[0], 0.0);
    EXPECT_EQ(LightEQ().GetBandSlider(true, 0)->GetValue(), 0);
    EXPECT_EQ(RegistryValue(CDevelopLightingGroup::kBandCountValue), 2u);
}

TEST_F(DevelopLightingGroupWindowTest, DragsAndWheelStepsOnTheDisplayMoveTheBands) {
    Open();
    Choose(group->GetModeList(), kLightEQMode);
    CLCELightEQCurveCtl* display = LightEQ().GetCurveDisplay();
    // Level 128 is the centre of band 2 when there are five bands, so that band takes the full
    // delta of a drag there.
    const int middle = XOfLevel(display, 128);
    page.calls.clear();
    // 50 pixels up with the left button: delta 2500 / 30 = 83 at level 128.
    Drag(display, middle, 50, false);
    EXPECT_EQ(LightEQ().GetBandSlider(false, 2)->GetValue(), 83);
    EXPECT_EQ(LightEQ().GetBandSlider(false, 0)->GetValue(), 0);
    // A neighbour gets the delta weighted by its distance in levels: 64 levels away the factor is
    // exp(-4096 / 1800), about 0.103, so 83 gives 8.5 and rounds to 9. Band 0 is 128 levels away
    // and gets about 0.01, which shows as 0.
    EXPECT_EQ(LightEQ().GetBandSlider(false, 1)->GetValue(), int(std::lround(83 * std::exp(-64.0 * 64 / 1800))));
    EXPECT_FALSE(LightEQ().IsAuto(false));
    EXPECT_TRUE(group->IsActive()) << "an edit switches the group on";
    EXPECT_GT(page.Count(L"ApplyWithSnapshot(Lighting"), 0u);
    // The right button darkens: dragging down raises the darkening band.
    Drag(display, middle, -30, true);
    EXPECT_EQ(LightEQ().GetBandSlider(true, 2)->GetValue(), -50);
    // One wheel notch adds 0.01 to the middle band, a notch with Shift to the darkening one.
    Mouse(display, wxEVT_MOUSEWHEEL, wxPoint(middle, 40), false, false, false, 120);
    EXPECT_EQ(LightEQ().GetBandSlider(false, 2)->GetValue(), 84);
    Mouse(display, wxEVT_MOUSEWHEEL, wxPoint(middle, 40), false, false, true, 120);
    EXPECT_EQ(LightEQ().GetBandSlider(true, 2)->GetValue(), -49) << "forward with Shift darkens less";
    // With A held every band moves alike, and none leaves 0..1.
    LightEQ().SetAllBandsKeyOverride(1);
    // 100 pixels would add about 166, well past the top, so every band has to stop at 100.
    Drag(display, middle, 100, false);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LightEQ().GetBandSlider(false, i)->GetValue(), 100) << i;
    for (int i = 0; i < 5; ++i) EXPECT_LE(LightEQ().Bands(false).values[size_t(i)], 1.0);
    Drag(display, middle, -400, false);
    // Compared exactly: the 400 pixels down overshoot by far, and the bands must stop at 0 itself,
    // not at a small remainder.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LightEQ().Bands(false).values[size_t(i)], 0.0) << i;
    // The written curves follow the bands and hold no NaN.
    CDevelopParams out;
    group->WriteParams(out);
    // A NaN fails any >= comparison, so the darkening test catches it too, besides holding that
    // curve at 1 or more.
    for (int v = 0; v < 256; ++v) ASSERT_TRUE(std::isfinite(out.brighteningCurve[v]) && out.darkeningCurve[v] >= 1.0);
}

TEST_F(DevelopLightingGroupWindowTest, ADoubleClickedLevelSetsTheAmount) {
    Open();
    Choose(group->GetModeList(), kLightEQMode);
    CLCELightEQCurveCtl* display = LightEQ().GetCurveDisplay();
    CDevelopParams p;
    p.lightingMode = kLightEQMode;
    // Automatic brightening starts off, so the check after the double-click can show that the
    // click turned it on.
    p.eqAutoBrighten = 0;
    group->ReadParams(p, nullptr);
    ASSERT_FALSE(LightEQ().IsAuto(false));
    page.calls.clear();
    // Level 64 is about a quarter of the way through 0..255. Brightening takes the part above it,
    // 75, and the right double-click further down takes the part below it, 25.
    Mouse(display, wxEVT_LEFT_DCLICK, wxPoint(XOfLevel(display, 64), 40), false, false);
    EXPECT_EQ(LightEQ().GetAmountSlider(false)->GetValue(), 75);
    EXPECT_TRUE(LightEQ().IsAuto(false));
    EXPECT_TRUE(group->IsActive());
    EXPECT_EQ(page.calls, (std::vector<std::wstring>{L"ApplyWithSnapshot(Lighting,0)"})) << "one step, one render";
    page.calls.clear();
    Mouse(display, wxEVT_MOUSEWHEEL, wxPoint(XOfLevel(display, 64), 40), false, false, false, 120);
    EXPECT_EQ(page.calls, (std::vector<std::wstring>{L"ApplyWithSnapshot(Lighting,0)"}));
    Mouse(display, wxEVT_RIGHT_DCLICK, wxPoint(XOfLevel(display, 64), 40), false, false);
    EXPECT_EQ(LightEQ().GetAmountSlider(true)->GetValue(), 25);
    CDevelopParams out;
    group->WriteParams(out);
    // Amounts are stored as the square of the slider's fraction: 75 gives 0.75 * 0.75 = 0.5625.
    EXPECT_DOUBLE_EQ(out.eqBrightening, 0.5625);
}

TEST_F(DevelopLightingGroupWindowTest, TheDragToolOnThePictureEditsTheBandsUnderThePointer) {
    Open();
    Choose(group->GetModeList(), kLightEQMode);
    CDragTool tool;
    // The page only borrows this local tool, so the pointer is cleared again at the end of the
    // test, before the tool goes out of scope.
    page.viewTool = &tool;
    // Opening the group and choosing a mode may already have counted, so the checks compare with
    // the counts taken here.
    const int activations = page.activations, deactivations = page.deactivations;
    ASSERT_EQ(LightEQ().ActivateTool(true), &tool);
    EXPECT_EQ(page.activations, activations + 1);
    // The picture is level 64 for brightening and 191 for darkening inside, nothing outside.
    page.levels = [](double x, double y, int& s, int& r) {
        if (x < 0 || x > 1 || y < 0 || y > 1) return false;
        s = 64, r = 191;
        return true;
    };
    // Start and current share one nx, so a drag keeps its sampled place while its pixel points
    // move. In flags, 1 is the left button and 2 the right; nx 1.5 lies outside the picture.
    auto send = [&](int kind, POINT start, POINT current, int flags, double nx = 0.5, int wheel = 0) {
        DragToolEvent e;
        e.kind = kind;
        e.start.point = start, e.start.nx = nx, e.start.ny = 0.5;
        e.current.point = current, e.current.nx = nx, e.current.ny = 0.5;
        e.flags = flags;
        e.wheelDelta = wheel;
        tool.Notify(CDragTool::kDragEvent, &e);
    };
    send(kDragStarted, {10, 50}, {10, 49}, 1);
    // The tool's scale differs from the curve display's: here one pixel is 0.01, so 30 pixels give
    // 30, where the display would give 50.
    send(kDragMoved, {10, 50}, {10, 20}, 1);  // 30 up at level 64: band 1 + 0.30
    EXPECT_EQ(LightEQ().GetBandSlider(false, 1)->GetValue(), 30);
    EXPECT_EQ(LightEQ().GetCurveDisplay()->GetBrighteningMarker(), 64);
    send(kDragReleased, {10, 50}, {10, 20}, 0);
    send(kDragStarted, {10, 50}, {10, 51}, 2);
    // Level 191 lies next to the centre of band 3, so that band gets practically the whole change.
    send(kDragMoved, {10, 50}, {10, 70}, 2);  // 20 down with the right button at level 191
    EXPECT_EQ(LightEQ().GetBandSlider(true, 3)->GetValue(), -20);
    send(kDragReleased, {10, 50}, {10, 70}, 0);
    send(kDragWheel, {10, 50}, {10, 50}, 0, 0.5, 120);
    EXPECT_EQ(LightEQ().GetBandSlider(false, 1)->GetValue(), 31);
    send(kDragDoubleClick, {10, 50}, {10, 50}, 1);
    EXPECT_EQ(LightEQ().GetAmountSlider(false)->GetValue(), 75);
    // Off the picture the page samples nothing and the tool changes nothing.
    const int before = LightEQ().GetBandSlider(false, 1)->GetValue();
    send(kDragStarted, {10, 50}, {10, 49}, 1, 1.5);
    send(kDragMoved, {10, 50}, {10, 0}, 1, 1.5);
    send(kDragWheel, {10, 50}, {10, 50}, 0, 1.5, 120);
    EXPECT_EQ(LightEQ().GetBandSlider(false, 1)->GetValue(), before);
    // Hovering off the picture must also remove the marker that the earlier samples left on the
    // curve display.
    send(kDragHover, {10, 50}, {10, 50}, 0, 1.5);
    EXPECT_EQ(LightEQ().GetCurveDisplay()->GetBrighteningMarker(), light_curve_view::kNoMarker);
    LightEQ().ActivateTool(false);
    EXPECT_EQ(page.deactivations, deactivations + 1);
    page.viewTool = nullptr;
}

TEST_F(DevelopLightingGroupWindowTest, TheGroupLooksRightInBothSchemes) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        // The scheme is set before Open, so the controls are created under it.
        SetUiColorScheme(scheme);
        Open();
        CDevelopParams p;
        p.lightingActive = 1;
        p.lightingMode = kLightEQMode;
        p.numEQPoints = 5;
        // These amounts are squares of whole slider steps, 40 and 20, so loading them loses
        // nothing.
        p.eqBrightening = 0.16, p.eqDarkening = 0.04;
        const double b[5] = {0.6, 0.45, 0.2, 0.05, 0}, d[5] = {0, 0, 0.1, 0.3, 0.5};
        std::copy(b, b + 5, p.brighteningEQPoints);
        std::copy(d, d + 5, p.darkeningEQPoints);
        p.eqAutoBrighten = 0;
        // Without stored curves the display has to build them from the bands and amounts above,
        // which is what the picture should show.
        p.storedCurves = 0;
        group->ReadParams(p, nullptr);
        // Jumps to the end of the curve's movement; a capture in the middle of it would not match
        // the reference.
        LightEQ().GetCurveDisplay()->FinishAnimation();
        CDevelopParams out;
        group->WriteParams(out);
        // Checked before the capture, so flat curves fail with a number and not only as a picture
        // that differs.
        EXPECT_GT(*std::max_element(out.darkeningCurve, out.darkeningCurve + 256), 1.2);
        EXPECT_GT(*std::max_element(out.brighteningCurve, out.brighteningCurve + 256), 2.0);
        wxImage shot;
        // Captures until two in a row are equal. The first round cannot settle because there is no
        // earlier shot, and the sizes are compared first because std::equal reads as many bytes
        // from the second image as from the first, three per pixel.
        ASSERT_TRUE(Pump([&] {
            column->Refresh();
            column->Update();
            const wxImage next = CaptureScreenArea(group->GetScreenRect());
            const bool settled = next.IsOk() && shot.IsOk() && next.GetSize() == shot.GetSize() &&
                                 std::equal(next.GetData(), next.GetData() + next.GetWidth() * next.GetHeight() * 3,
                                            shot.GetData());
            shot = next;
            return settled;
        }));
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        // The shot is kept before the comparison, so it is there to look at when the match fails.
        KeepShot(shot, "develop-lighting-group" + suffix);
        EXPECT_TRUE(MatchesReference(shot, "develop-lighting-group" + suffix));
        // The next round opens a new column in the same frame, so the old one has to go first; the
        // idle pass then clears up what was put off.
        column->Destroy();
        wxTheApp->ProcessIdle();
    }
}

TEST_F(DevelopLightingGroupWindowTest, TheTuneTabOfThePageHoldsTheGroup) {
    developPage = new CDevelopPage;
    developPage->SetStorage(&storage);
    developPage->SetDialogs(&dialogs);
    // Storage, dialogs and host are all handed over before CreatePage, so the tabs are built on
    // the test doubles.
    developPage->GetTabInfo(nullptr, &host);
    ASSERT_TRUE(developPage->CreatePage(frame));
    auto* tune = dynamic_cast<CDevelopTuneTab*>(developPage->GetTabWindow(kTuneTab));
    ASSERT_NE(tune, nullptr);
    auto* lighting = tune->FindGroup<CDevelopLightingGroup>();
    ASSERT_NE(lighting, nullptr);
    EXPECT_TRUE(tune->GetContainer()->ContainsGroup(lighting));
    EXPECT_EQ(lighting->GetCallback(), &developPage->Core());
    // Untouched, the group counts as at its defaults whatever mode it shows.
    DevelopGroupSelection selection;
    lighting->GetSelection(selection);
    CDevelopParams untouched;
    developPage->Core().GetParams(untouched);
    // The record is gathered from the page and set back unchanged. After that round trip the page
    // must still count as at its defaults.
    developPage->Core().SetParams(untouched, nullptr);
    EXPECT_TRUE(developPage->Core().IsAtDefault(&selection, 0));
    // The page's settings reach the group, and the group's reach the page.
    CDevelopParams p = developPage->Core().CurrentParams();
    p.lightingActive = 1;
    p.lightingMode = kLightEQMode;
    p.numEQPoints = 3;
    developPage->Core().SetParams(p, nullptr);
    EXPECT_EQ(lighting->GetMode(), kLightEQMode);
    EXPECT_EQ(lighting->GetLightEQ()->GetBandCount(), 3);
    CDevelopParams gathered;
    developPage->Core().GetParams(gathered);
    EXPECT_EQ(gathered.numEQPoints, 3);
    // The record never asked for curves; the flag comes from the LightEQ subgroup, which writes
    // its result curves whenever it is gathered.
    EXPECT_EQ(gathered.storedCurves, 1);
}

namespace {

// A slider moved by the user: its new position and the notice it sends its owner.
void MoveByUser(CFancySlider* slider, int position) {
    slider->SetPosition(position);
    CControlEvent notice(WM_FANCYSLIDER_CHANGED, slider);
    // The value is read back from the slider after the move, so the notice reports what the slider
    // holds, even if that differs from the position asked for.
    notice.WithInts(slider->GetId(), slider->GetValue());
    NotifyOwner(notice, slider->GetParent());
}

// A notice of the advanced subgroup's curve display.
void FromDisplay(CLCELightCurveCtl* display, int message, long first) {
    CControlEvent notice(message, display);
    // The meaning of the number depends on the message: for an edit it is the side, 0 for
    // brightening and 1 for darkening; for the two level messages it is the picked level.
    notice.WithInts(first);
    NotifyOwner(notice, display->GetParent());
}

}  // namespace

TEST_F(DevelopLightingGroupWindowTest, TheSimpleSubgroupLoadsTruncatedAndStoresWithoutCurves) {
    Open();
    CDevelopLightingSubgroupSimple& simple = *group->GetSimple();
    CDevelopParams p;
    // The group starts switched off, so the later move by the user can prove that it switches the
    // group on.
    p.lightingActive = 0;
    p.lightingMode = kSimpleMode;
    // 0.335 loads as 33, cut and not rounded to 34. The lost half step does not come back: the
    // record written below holds 0.33.
    p.shadows = 0.335, p.midtones = -0.5, p.highlights = 1.0;
    group->ReadParams(p, nullptr);
    using S = CDevelopLightingSubgroupSimple;
    EXPECT_EQ(simple.GetSlider(S::kShadows)->GetValue(), 33);
    EXPECT_EQ(simple.GetSlider(S::kMidtones)->GetValue(), -50);
    EXPECT_EQ(simple.GetSlider(S::kHighlights)->GetValue(), 100);
    EXPECT_FALSE(simple.GetToolButton()->IsShown());
    // A selection without the lighting group leaves the subgroup as it is.
    DevelopGroupSelection none;
    none.SetAll(false);
    CDevelopParams other;
    other.shadows = -1;
    // Called on the subgroup directly with a selection that excludes lighting; the -1 in the other
    // record must not reach the slider.
    simple.ReadParams(other, &none);
    EXPECT_EQ(simple.GetSlider(S::kShadows)->GetValue(), 33);
    // A move by the user switches the group on and applies once.
    page.calls.clear();
    MoveByUser(simple.GetSlider(S::kMidtones), 20);
    EXPECT_TRUE(group->IsActive());
    EXPECT_EQ(page.Count(L"ApplyWithSnapshot(Lighting"), 1u);
    CDevelopParams out;
    group->WriteParams(out);
    EXPECT_DOUBLE_EQ(out.shadows, 0.33);
    EXPECT_DOUBLE_EQ(out.midtones, 0.2);
    EXPECT_EQ(out.storedCurves, 0);
    std::wstring text;
    ASSERT_TRUE(WriteDevelopSettingsXmlAll(out, text));
    EXPECT_EQ(text.find(L"Lighting.BrighteningCurve"), std::wstring::npos) << "no curves without the flag";
}

TEST_F(DevelopLightingGroupWindowTest, TheAdvancedSubgroupKeepsItsSlidersAndItsHandEditedCurves) {
    Open();
    Choose(group->GetModeList(), kAdvancedMode);
    CDevelopLightingSubgroupAdvanced& advanced = *group->GetAdvanced();
    using A = CDevelopLightingSubgroupAdvanced;
    CDevelopParams p;
    p.lightingActive = 1;
    p.lightingMode = kAdvancedMode;
    // The first two are squares, so 0.25 shows as 50 and 0.09 as 30. The amplitudes have a scale
    // for each side: position 150 stands for 3.0 in brightening but 1.625 in darkening.
    p.brighteningComp = 0.25, p.darkeningComp = 0.09, p.brighteningAmp = 3.0, p.darkeningAmp = 1.625;
    p.advancedAutoBrighten = 1, p.advancedAutoDarken = 1;
    p.storedCurves = 1;
    // Flat curves of 1.5 and 1.25 are easy to tell from the neutral 1.0 and from anything built
    // from the sliders, so they show whether the stored curves were taken.
    for (int v = 0; v < 256; ++v) p.brighteningCurve[v] = 1.5, p.darkeningCurve[v] = 1.25;
    group->ReadParams(p, nullptr);
    EXPECT_EQ(advanced.GetSlider(A::kBrighteningComp)->GetValue(), 50);
    EXPECT_EQ(advanced.GetSlider(A::kDarkeningComp)->GetValue(), 30);
    EXPECT_EQ(advanced.GetSlider(A::kBrighteningAmp)->GetValue(), 150);
    EXPECT_EQ(advanced.GetSlider(A::kDarkeningAmp)->GetValue(), 150);
    CDevelopParams out;
    group->WriteParams(out);
    EXPECT_DOUBLE_EQ(out.brighteningAmp, 3.0);
    EXPECT_DOUBLE_EQ(out.darkeningAmp, 1.625);
    EXPECT_EQ(out.storedCurves, 1);
    EXPECT_DOUBLE_EQ(out.brighteningCurve[100], 1.5) << "this mode's own curves load";

    // Another mode's record with curves: both curves neutral.
    p.lightingMode = kLightEQMode;
    // Goes to the subgroup and not through the group, which would switch to LightEQ. The record
    // still has its curve flag set, so the mode alone decides that the curves are refused.
    advanced.ReadParams(p, nullptr);
    advanced.WriteParams(out);
    EXPECT_DOUBLE_EQ(out.brighteningCurve[100], 1.0);
    EXPECT_DOUBLE_EQ(out.darkeningCurve[200], 1.0);

    // A hand edit of the darkening curve marks D until a move of D builds the curve again.
    const std::wstring darkening = advanced.GetSlider(A::kDarkeningComp)->GetLabel().ToStdWstring();
    FromDisplay(advanced.GetCurveDisplay(), CLCELightCurveCtl::kEditMessage, 1);
    EXPECT_EQ(advanced.Side(true).automatic, 0);
    EXPECT_NE(advanced.GetSlider(A::kDarkeningComp)->GetLabel().ToStdWstring(), darkening);
    EXPECT_NE(advanced.GetSlider(A::kDarkeningComp)->GetLabel().Find(L"manual"), wxNOT_FOUND);
    MoveByUser(advanced.GetSlider(A::kDarkeningComp), 40);
    EXPECT_EQ(advanced.Side(true).automatic, 1);
    EXPECT_EQ(advanced.GetSlider(A::kDarkeningComp)->GetLabel().ToStdWstring(), darkening);

    // B moved after a hand edit of the brightening curve: BA back to 100.
    FromDisplay(advanced.GetCurveDisplay(), CLCELightCurveCtl::kEditMessage, 0);
    // Moving the amplitude keeps the hand-edited curve, so the side stays manual. Only the move of
    // B that follows builds the curve anew, and it takes BA from 170 back to 100.
    MoveByUser(advanced.GetSlider(A::kBrighteningAmp), 170);
    EXPECT_EQ(advanced.Side(false).automatic, 0) << "BA rescales a hand-edited curve";
    MoveByUser(advanced.GetSlider(A::kBrighteningComp), 30);
    EXPECT_EQ(advanced.GetSlider(A::kBrighteningAmp)->GetValue(), 100);
    EXPECT_EQ(advanced.Side(false).automatic, 1);

    // Picks at level 255 from the display: B 0, D 100.
    advanced.SetKeyOverrides(0, 0);
    FromDisplay(advanced.GetCurveDisplay(), CLCELightCurveCtl::kBrighteningLevelMessage, 255);
    EXPECT_EQ(advanced.GetSlider(A::kBrighteningComp)->GetValue(), 0);
    FromDisplay(advanced.GetCurveDisplay(), CLCELightCurveCtl::kDarkeningLevelMessage, 255);
    EXPECT_EQ(advanced.GetSlider(A::kDarkeningComp)->GetValue(), 100);
    group->WriteParams(out);
    // Both amounts now stand at an end of their range, where a division by zero in the curve
    // formula would leave an infinity or a NaN.
    for (int v = 0; v < 256; ++v) ASSERT_TRUE(std::isfinite(out.brighteningCurve[v]) && std::isfinite(out.darkeningCurve[v]));
}

TEST_F(DevelopLightingGroupWindowTest, TheSimpleAndAdvancedSubgroupsInBothSchemes) {
    for (int scheme : {0, 2}) {
        for (int mode : {kSimpleMode, kAdvancedMode}) {
            SCOPED_TRACE(testing::Message() << scheme << " " << mode);
            SetUiColorScheme(scheme);
            Open();
            CDevelopParams p;
            p.lightingActive = 1;
            p.lightingMode = mode;
            p.shadows = 0.4, p.midtones = -0.2, p.highlights = 0.1;
            p.brighteningComp = 0.25, p.darkeningComp = 0.09, p.brighteningAmp = 1.5, p.darkeningAmp = 1.0;
            // One side is hand-edited and the other automatic, so each Advanced shot shows both
            // states.
            p.advancedAutoBrighten = 0, p.advancedAutoDarken = 1;
            group->ReadParams(p, nullptr);
            column->Refresh();
            // These four shots, two modes in two schemes, are kept for looking at; no reference is
            // compared here, so a changed look does not fail the test.
            KeepShot(SettledShot(group), std::string("develop-lighting-") + (mode == kSimpleMode ? "simple" : "advanced") +
                               (scheme == 0 ? "-light" : "-dark"));
            column->Destroy();
            wxTheApp->ProcessIdle();
        }
    }
}

}  // namespace
}  // namespace DevelopLightingGroupWindowTest_cpp
