// The Tune tab's curves, colour-profile and advanced HSL groups in the develop page over the
// develop tests' edit manager: a node dragged with the mouse, the camera set of a RAW picture, a
// greyscale JPEG's master curve, typed black and white points refused and corrected on leaving, the right button's gamma reset and the gamma marker's rounding, each
// changing the developed picture; the HSL tabs keeping their sliders, a hue slider and a drag on a
// red pixel changing the picture; display profiles made with Little CMS listed and one switched on
// with a click (the develop processor converts RAW pictures only); five settings sets written, read and written again to the same text; the curves
// group with a fixed histogram and a three-node curve against its reference, light and dark.
#include <gtest/gtest.h>

#include <lcms2.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/tone/CurveControl.h"
#include "ControlsUI/tone/HistogramMarker.h"
#include "DevelopModeUI/DevelopAdvancedColorGroup.h"
#include "DevelopModeUI/DevelopCurvesGroup.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "DevelopModeUI/DevelopHSLColorGroup.h"
#include "DevelopModeUI/DevelopPage.h"
#include "DevelopModeUI/DevelopTabs.h"
#include "DevelopTestDoubles.h"
#include "EditUI/DragTool.h"
#include "EditUI/FilterControls.h"
#include "EditUI/TabCtrlSetColors.h"
#include "DevelopGroupTesting.h"
#include "EditWindowTesting.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"

namespace DevelopCurvesGroupsWindowTest_cpp {
namespace {
namespace {

const int g_manager = CDIBManager::CreateInstance();

// Left half mid grey, right half a strong red, bottom-up rows.
CDIBPtr GreyAndRed() {
    CDIBPtr image = GetDIBManager()->CreateDIB(64, 32, 24);
    for (int y = 0; y < 32; ++y) {
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = row + 3 * x;
            if (x < 32) p[0] = p[1] = p[2] = 128;
            else p[0] = 40, p[1] = 50, p[2] = 200;  // blue, green, red
        }
    }
    return image;
}

// The pixel (blue, green, red) at column x of the middle row.
std::array<int, 3> PixelAt(const CDIBPtr& image, int x) {
    const uint8_t* p = image->GetScanLine(image->GetHeight() / 2) + 3 * x;
    return {p[0], p[1], p[2]};
}

// Each step waits until the window has heard it: its motion, its capture taken and given back.
void MouseDrag(wxWindow* window, wxPoint from, wxPoint to) {
    int motions = 0;
    auto count = [&](wxMouseEvent& event) {
        ++motions;
        event.Skip();
    };
    window->Bind(wxEVT_MOTION, count);
    wxUIActionSimulator mouse;
    auto moveTo = [&](wxPoint at) {
        const int before = motions;
        mouse.MouseMove(window->ClientToScreen(at));
        EXPECT_TRUE(Pump([&] { return motions > before; }));
    };
    moveTo(from);
    mouse.MouseDown();
    EXPECT_TRUE(Pump([&] { return wxWindow::GetCapture() == window; }));
    for (int step = 1; step <= 4; ++step) moveTo(from + (to - from) * step / 4);
    mouse.MouseUp();
    EXPECT_TRUE(Pump([&] { return wxWindow::GetCapture() == nullptr; }));
    window->Unbind(wxEVT_MOTION, count);
}

// A click that waits until the window has heard its release.
void Click(wxWindow* window, wxPoint at, int button = wxMOUSE_BTN_LEFT) {
    const wxEventTypeTag<wxMouseEvent> up = button == wxMOUSE_BTN_RIGHT ? wxEVT_RIGHT_UP : wxEVT_LEFT_UP;
    bool released = false;
    auto heard = [&](wxMouseEvent& event) {
        released = true;
        event.Skip();
    };
    window->Bind(up, heard);
    wxUIActionSimulator mouse;
    mouse.MouseMove(window->ClientToScreen(at));
    mouse.MouseClick(button);
    EXPECT_TRUE(Pump([&] { return released; }));
    window->Unbind(up, heard);
}

// Focuses a field with a click, types over its text and leaves it with Tab.
void TypeInto(wxTextCtrl* field, const std::string& text, bool leave) {
    Click(field, wxPoint(field->GetClientSize().x / 2, field->GetClientSize().y / 2));
    ASSERT_TRUE(Pump([&] { return wxWindow::FindFocus() == field; }));
    field->SelectAll();
    wxUIActionSimulator keys;
    keys.Text(text.c_str());
    ASSERT_TRUE(Pump([&] { return field->GetValue() == text; }));
    if (leave) {
        keys.Char(WXK_TAB);
        ASSERT_TRUE(Pump([&] { return wxWindow::FindFocus() != field; }));
    }
}

class DevelopCurvesGroupsWindowTest : public DevelopWindowFixture {
protected:
    DevelopCurvesGroupsWindowTest() : DevelopWindowFixture("develop-tune", wxSize(300, 1010)) {}
    void SetUp() override {
        DevelopWindowFixture::SetUp();
        std::filesystem::create_directories(settings->dir / "icc");
        savedFolders = GetColorProfileFolders();
        SetColorProfileFolders({(settings->dir / "icc").wstring()});
        storage.autoCollapse = 0;
        host.source = GreyAndRed();
    }
    void TearDown() override {
        delete page;
        SetColorProfileFolders(savedFolders);
        DevelopWindowFixture::TearDown();
    }
    // A display profile: sRGB primaries with a straight (gamma 1) tone curve, so that converting
    // to it visibly changes the picture.
    void SaveLinearProfile(const std::string& name) {
        cmsCIExyY white;
        cmsWhitePointFromTemp(&white, 6504);
        const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
        cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
        cmsToneCurve* curves[3] = {linear, linear, linear};
        cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
        ASSERT_TRUE(cmsSaveProfileToFile(profile, (settings->dir / "icc" / name).c_str()));
        cmsCloseProfile(profile);
        cmsFreeToneCurve(linear);
    }
    void Open() {
        page = new CDevelopPage;
        page->SetStorage(&storage);
        page->SetDialogs(&dialogs);
        page->GetTabInfo(nullptr, &host);
        ASSERT_TRUE(page->CreatePage(frame));
        page->SetSize(0, 0, 300, 1000);
        page->Show();
        ASSERT_TRUE(Pump([&] { return page->IsShownOnScreen(); }));
        tune = dynamic_cast<CDevelopTuneTab*>(page->GetTabWindow(kTuneTab));
        ASSERT_NE(tune, nullptr);
        // The tab's groups: a grey picture's column leaves HSL out.
        curves = tune->FindGroup<CDevelopCurvesGroup>();
        profile = tune->FindGroup<CDevelopAdvancedColorGroup>();
        hsl = tune->FindGroup<CDevelopHSLColorGroup>();
        ASSERT_TRUE(curves && profile && hsl);
    }
    // Brings a group into view in the column.
    void Reveal(CDevelopGroup* group) {
        CDevelopGroupContainerCtrl* column = tune->GetContainer();
        column->CollapseAll();
        column->Expand(column->PaneGroupOf(group), true);
        ASSERT_TRUE(Pump([&] { return group->IsShownOnScreen() && column->GetClientRect().Contains(group->GetRect()); }));
    }
    CDIBPtr Developed() {
        CDIBPtr out;
        EXPECT_TRUE(page->RenderFilteredImage(host.source, &out, host.source->GetRect(), 1, 1, nullptr, nullptr, 0));
        return out;
    }
    std::wstring UndoText() {
        std::wstring text;
        page->GetDevelopUndoText(text);
        return text;
    }

    std::vector<std::wstring> savedFolders;
    EditBundle bundle;
    CDevelopPage* page = nullptr;
    CDevelopTuneTab* tune = nullptr;
    CDevelopCurvesGroup* curves = nullptr;
    CDevelopAdvancedColorGroup* profile = nullptr;
    CDevelopHSLColorGroup* hsl = nullptr;
    DevelopTestHost host;
    DevelopTestStorage storage;
    DevelopTestDialogs dialogs;
};

}  // namespace

TEST_F(DevelopCurvesGroupsWindowTest, ANodeDraggedUpOnTheMasterCurveBrightensThePicture) {
    Open();
    Reveal(curves);
    const int grey = PixelAt(Developed(), 8)[1];
    CCurveControl* curve = curves->GetCurve();
    const wxSize size = curve->GetClientSize();
    MouseDrag(curve, wxPoint(size.x / 2, size.y / 2), wxPoint(size.x / 2, size.y / 4));
    ASSERT_TRUE(Pump([&] { return page->Core().CurrentParams().toneCurves[0].nodeCount == 3; }));
    const CDevelopParams& params = page->Core().CurrentParams();
    EXPECT_EQ(params.toneCurvesActive, 1) << "the change switched the group on";
    EXPECT_GT(params.toneCurves[0].nodesY[1], 0.6);
    EXPECT_EQ(UndoText(), L"Undo Curves");
    EXPECT_GT(PixelAt(Developed(), 8)[1], grey + 20);
}

TEST_F(DevelopCurvesGroupsWindowTest, TypedLevelsOutsideTheirBoundsWaitForTheFieldToBeLeft) {
    Open();
    Reveal(curves);
    wxTextCtrl* black = curves->GetEdit(CDevelopCurvesGroup::kBlackEdit);
    wxTextCtrl* white = curves->GetEdit(CDevelopCurvesGroup::kWhiteEdit);
    TypeInto(black, "253", true);
    ASSERT_TRUE(Pump([&] { return page->Core().CurrentParams().toneCurves[0].blackPoint == 253; }));
    EXPECT_EQ(curves->GetMarker()->GetMarker(CHistogramMarkerState::kBlack), 253);
    TypeInto(white, "254", false);
    EXPECT_EQ(curves->Model().Shown().whitePoint, 255) << "254 < 253 + 2 is refused while typing";
    wxUIActionSimulator().Char(WXK_TAB);
    ASSERT_TRUE(Pump([&] { return white->GetValue() == "255"; }));
    EXPECT_EQ(page->Core().CurrentParams().toneCurves[0].whitePoint, 255);
    // The black point darkened everything below it to black.
    EXPECT_LT(PixelAt(Developed(), 8)[1], 20);
}

TEST_F(DevelopCurvesGroupsWindowTest, TheCameraSetShowsForARawPictureAndTellsThePage) {
    host.raw = 1;
    Open();
    Reveal(curves);
    CFlatComboBox* sets = curves->GetSetList();
    ASSERT_TRUE(sets->IsShown());
    auto choose = [&](int set) {
        sets->SetSelection(set);
        wxCommandEvent chosen(wxEVT_COMBOBOX, sets->GetId());
        chosen.SetEventObject(sets);
        chosen.SetInt(set);
        sets->GetEventHandler()->ProcessEvent(chosen);
    };
    choose(1);
    EXPECT_EQ(page->Core().RunState().cameraCurvesShown, 1);
    EXPECT_FALSE(curves->GetEdit(CDevelopCurvesGroup::kGammaEdit)->IsShown());
    EXPECT_FALSE(curves->GetChannelList()->IsShown());
    EXPECT_FALSE(curves->GetAutomaticButton()->IsShown());
    choose(0);
    EXPECT_EQ(page->Core().RunState().cameraCurvesShown, 0);
    EXPECT_TRUE(curves->GetEdit(CDevelopCurvesGroup::kGammaEdit)->IsShown());
    EXPECT_TRUE(curves->GetChannelList()->IsShown());
}

TEST_F(DevelopCurvesGroupsWindowTest, AJpegShowsNoCameraSetAndAGreyscaleOneOnlyTheMaster) {
    host.greyscale = 1;
    Open();
    Reveal(curves);
    EXPECT_FALSE(curves->GetSetList()->IsShown());
    curves->OnImageReady();
    EXPECT_FALSE(curves->GetChannelList()->IsShown());
    EXPECT_EQ(curves->Model().ChannelCode(), 3);
    // Camera curves switched on in the settings of a JPEG: the camera defaults stay, the tone set shows.
    CDevelopParams settings;
    settings.cameraCurvesActive = 1;
    for (DevelopCurve& c : settings.cameraCurves) c.nodeCount = 2, c.nodesX[1] = 1, c.nodesY[1] = 0.7;
    curves->ReadParams(settings, nullptr);
    EXPECT_EQ(curves->Model().ShownSet(), DevelopCurvesModel::kToneSet);
    EXPECT_EQ(curves->Model().Camera()[0].nodeCount, 0);
}

TEST_F(DevelopCurvesGroupsWindowTest, TheRightButtonResetsGammaAndTheMarkerKeepsWhatItShows) {
    Open();
    Reveal(curves);
    wxTextCtrl* gamma = curves->GetEdit(CDevelopCurvesGroup::kGammaEdit);
    const int before = PixelAt(Developed(), 8)[1];
    TypeInto(gamma, "2.5", true);
    ASSERT_TRUE(Pump([&] { return page->Core().CurrentParams().toneCurves[0].gamma == 2.5; }));
    const int brighter = PixelAt(Developed(), 8)[1];
    EXPECT_NE(brighter, before);
    Click(gamma, wxPoint(4, 4), wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(Pump([&] { return page->Core().CurrentParams().toneCurves[0].gamma == 1.0; }));
    EXPECT_EQ(gamma->GetValue(), "1.0");
    EXPECT_EQ(PixelAt(Developed(), 8)[1], before);
    // The gamma marker dragged to the right: the field shows two decimals and that is what is kept.
    CHistogramMarker* marker = curves->GetMarker();
    const int x = marker->ValueToX(marker->GetMarker(CHistogramMarkerState::kGrey));
    MouseDrag(marker, wxPoint(x, marker->GetClientSize().y - 3), wxPoint(x + 37, marker->GetClientSize().y - 3));
    ASSERT_TRUE(Pump([&] { return page->Core().CurrentParams().toneCurves[0].gamma != 1.0; }));
    const double kept = page->Core().CurrentParams().toneCurves[0].gamma;
    EXPECT_EQ(kept, std::wcstod(gamma->GetValue().ToStdWstring().c_str(), nullptr));
    EXPECT_EQ(wxString(GammaText(kept)).Trim(false), gamma->GetValue());
}

TEST_F(DevelopCurvesGroupsWindowTest, EachHslTabKeepsItsSlidersAndAHueSliderChangesTheRed) {
    Open();
    Reveal(hsl);
    const std::array<int, 3> red = PixelAt(Developed(), 48);
    CTabCtrlSetGroupColors* strip = hsl->GetTabStrip();
    auto clickTab = [&](int tab) {
        RECT r{};
        ASSERT_TRUE(strip->GetItemRect(tab, &r));
        Click(strip, wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_TRUE(Pump([&] { return hsl->GetCurrentTab() == tab; }));
    };
    clickTab(2);
    EXPECT_TRUE(hsl->GetColourSlider(2, 0)->IsShown());
    EXPECT_FALSE(hsl->GetColourSlider(0, 0)->IsShown());
    // A click right of the middle of red's slider on the hue tab.
    auto clickSlider = [&](CSafeFancySlider* slider, double at) {
        wxWindow* track = slider->GetBitmapSlider();
        Click(track, wxPoint(int(track->GetClientSize().x * at), track->GetClientSize().y / 2));
    };
    clickSlider(hsl->GetColourSlider(2, 0), 0.8);
    ASSERT_TRUE(Pump([&] { return page->Core().CurrentParams().hslHueSliders[0] > 20; }));
    const int hue = hsl->GetColourSlider(2, 0)->GetValue();
    EXPECT_EQ(page->Core().CurrentParams().hslHueSliders[0], hue);
    EXPECT_EQ(page->Core().CurrentParams().hslActive, 1);
    EXPECT_GT(page->Core().CurrentParams().hslHueCurve[0], hue * 8 / 9 - 2) << "written curve raised at red's anchor";
    clickTab(0);
    EXPECT_EQ(hsl->GetColourSlider(0, 0)->GetValue(), 0);
    clickSlider(hsl->GetColourSlider(0, 3), 0.2);
    ASSERT_TRUE(Pump([&] { return page->Core().CurrentParams().hslSaturationSliders[3] < 0; }));
    clickTab(2);
    EXPECT_EQ(hsl->GetColourSlider(2, 0)->GetValue(), hue);
    EXPECT_EQ(hsl->GetColourSlider(2, 3)->GetValue(), 0);
    EXPECT_EQ(UndoText(), L"Undo Advanced HSL");
    EXPECT_NE(PixelAt(Developed(), 48), red);
    EXPECT_EQ(PixelAt(Developed(), 8), (std::array<int, 3>{128, 128, 128})) << "grey has no hue to change";
}

TEST_F(DevelopCurvesGroupsWindowTest, ADragOnARedPixelMovesOnlyRedsSliderAndOnGreyNothing) {
    Open();
    Reveal(hsl);
    auto drag = [&](double nx, int dy) {
        DragToolEvent event;
        event.kind = kDragStarted;
        event.start.point = {100, 100};
        event.current = {POINT{100, 100}, nx, 0.5};
        hsl->Update(CDragTool::kDragEvent, &event);
        event.kind = kDragMoved;
        event.current.point = {100, 100 - dy};
        hsl->Update(CDragTool::kDragEvent, &event);
    };
    // The view image is the edit manager's display image: the fixture's picture.
    drag(0.25, 30);  // grey
    for (int k = 0; k < kAdvancedHslBands; ++k) EXPECT_EQ(hsl->GetColourSlider(0, k)->GetValue(), 0) << k;
    drag(0.75, 30);  // red (hue 0.007): anchor 0 at nearly full weight, anchor 1 not at all
    EXPECT_GT(hsl->GetColourSlider(0, 0)->GetValue(), 30);
    for (int k = 1; k < kAdvancedHslBands; ++k) EXPECT_EQ(hsl->GetColourSlider(0, k)->GetValue(), 0) << k;
    EXPECT_EQ(page->Core().CurrentParams().hslSaturationSliders[0], hsl->GetColourSlider(0, 0)->GetValue());
}

TEST_F(DevelopCurvesGroupsWindowTest, AClickOnTheCheckBoxConvertsToTheListedDisplayProfile) {
    SaveLinearProfile("Linear display.icc");
    {
        cmsHPROFILE output = cmsCreate_sRGBProfile();
        cmsSetDeviceClass(output, cmsSigOutputClass);
        cmsSaveProfileToFile(output, (settings->dir / "icc" / "Printer.icc").c_str());
        cmsCloseProfile(output);
    }
    Open();
    Reveal(profile);
    ASSERT_EQ(profile->GetPaths().size(), 1u) << "the output profile is not a display";
    EXPECT_EQ(profile->GetList()->GetString(0), "Linear display.icc");
    EXPECT_FALSE(profile->GetList()->IsEnabled());
    // No "sRGB" name: nothing is chosen until the user picks.
    profile->GetList()->SetSelection(0);
    wxCheckBox* check = profile->GetCheck();
    Click(check, wxPoint(8, check->GetClientSize().y / 2));
    ASSERT_TRUE(Pump([&] { return page->Core().CurrentParams().useColorProfile == 1; }));
    EXPECT_TRUE(profile->GetList()->IsEnabled());
    EXPECT_EQ(page->Core().CurrentParams().profileActive, 1);
    EXPECT_EQ(page->Core().CurrentParams().profileName, L"Linear display.icc");
    EXPECT_EQ(UndoText(), L"Undo Color Profile");
}

TEST_F(DevelopCurvesGroupsWindowTest, AnAbsentProfileClearsTheCheckBoxAndKeepsItsName) {
    SaveLinearProfile("sRGB linear.icc");
    Open();
    EXPECT_EQ(profile->GetList()->GetSelection(), 0) << "the last sRGB name, without an Adobe RGB";
    CDevelopParams settings;
    settings.profileActive = settings.useColorProfile = 1;
    settings.profileName = L"Gone.icc";
    profile->ReadParams(settings, nullptr);
    EXPECT_FALSE(profile->GetCheck()->GetValue());
    EXPECT_FALSE(profile->GetList()->IsEnabled());
    CDevelopParams written;
    profile->WriteParams(written);
    EXPECT_EQ(written.profileName, L"Gone.icc");
    // A name longer than the settings hold is not written.
    settings.profileName = std::wstring(260, L'p');
    profile->ReadParams(settings, nullptr);
    profile->WriteParams(written);
    EXPECT_EQ(written.profileName, L"");
    settings.profileName = std::wstring(259, L'p');
    profile->ReadParams(settings, nullptr);
    profile->WriteParams(written);
    EXPECT_EQ(written.profileName.size(), 259u);
    // Settings for the white balance only change neither group.
    settings.profileName = L"sRGB linear";
    settings.hslHueSliders[2] = 50;
    const DevelopGroupSelection balance = OnlyGroups({kDevelopGroupWhiteBalance});
    profile->ReadParams(settings, &balance);
    hsl->ReadParams(settings, &balance);
    EXPECT_FALSE(profile->GetCheck()->GetValue());
    EXPECT_EQ(hsl->Model().Tab(2).bands[2], 0);
    profile->ReadParams(settings, nullptr);
    EXPECT_TRUE(profile->GetCheck()->GetValue());
    EXPECT_EQ(profile->GetList()->GetSelection(), 0);
}

TEST_F(DevelopCurvesGroupsWindowTest, FiveSettingsSetsComeBackAsTheSameText) {
    SaveLinearProfile("sRGB linear.icc");
    host.raw = 1;
    Open();
    std::vector<CDevelopParams> sets(5);
    // 1: the defaults. 2: a three-node master with its levels and a red curve.
    sets[1].toneCurvesActive = 1;
    DevelopCurve& master = sets[1].toneCurves[0];
    master.nodeCount = 3;
    master.nodesX[0] = 10 / 255.0, master.nodesX[1] = 0.5, master.nodesX[2] = 240 / 255.0;
    master.nodesY[0] = 0, master.nodesY[1] = 0.62, master.nodesY[2] = 1;
    master.blackPoint = 10, master.whitePoint = 240, master.gamma = 1.37;
    sets[1].toneCurves[1].gamma = 0.8;
    // 3: camera curves of a RAW picture, shown.
    sets[2].cameraCurvesActive = 1;
    for (DevelopCurve& c : sets[2].cameraCurves) c.nodeCount = 2, c.nodesX[1] = c.nodesY[1] = 1;
    sets[2].cameraCurves[2].nodesY[1] = 0.9;
    // 4: HSL with sliders, an offset and a curve of its own.
    sets[3].hslActive = 1;
    sets[3].hslHueSliders[1] = 64, sets[3].hslSaturationSliders[7] = -128, sets[3].hslVerticalBrightness = 20;
    sets[3].hslNumBrightnessNodes = 3;
    sets[3].hslBrightnessNodesX[1] = 0.3, sets[3].hslBrightnessNodesY[1] = 0.25;
    sets[3].hslBrightnessNodesX[2] = 1, sets[3].hslBrightnessNodesY[2] = 0.5;
    // 5: a profile in use, and one that is not installed.
    sets[4].profileActive = sets[4].useColorProfile = 1;
    sets[4].profileName = L"sRGB linear.icc";
    for (size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE(i);
        auto writeAll = [&] {
            CDevelopParams out;
            for (CDevelopGroup* group : {static_cast<CDevelopGroup*>(curves), static_cast<CDevelopGroup*>(profile),
                                         static_cast<CDevelopGroup*>(hsl)})
                group->WriteParams(out);
            std::wstring text;
            EXPECT_TRUE(WriteDevelopSettingsXmlAll(out, text));
            return text;
        };
        auto readAll = [&](const CDevelopParams& in) {
            curves->ReadParams(in, nullptr);
            profile->ReadParams(in, nullptr);
            hsl->ReadParams(in, nullptr);
        };
        const int steps = page->Core().History().GetCount();
        readAll(sets[i]);
        EXPECT_EQ(page->Core().History().GetCount(), steps) << "values loaded from code record no step";
        const std::wstring first = writeAll();
        CDevelopParams read;
        ASSERT_TRUE(ReadDevelopSettingsXmlAll(first.c_str(), read));
        readAll(read);
        EXPECT_EQ(writeAll(), first);
    }
    sets[4].profileName = L"Elsewhere.icc";
    profile->ReadParams(sets[4], nullptr);
    CDevelopParams out;
    profile->WriteParams(out);
    std::wstring text;
    ASSERT_TRUE(WriteDevelopSettingsXmlAll(out, text));
    EXPECT_NE(text.find(L"Elsewhere.icc"), std::wstring::npos);
}

TEST_F(DevelopCurvesGroupsWindowTest, TheCurvesGroupWithAThreeNodeCurveMatchesItsReference) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetUiColorScheme(scheme);
        Open();
        Reveal(curves);
        // A fixed histogram: a ramp of luminance over the middle levels.
        std::vector<int32_t> counts(256, 0), luminance(256, 0);
        for (int level = 30; level < 220; ++level) counts[size_t(level)] = 40 + level, luminance[size_t(level)] = 300 - level;
        CHistogramSet histogram;
        histogram.SetData(counts.data(), counts.data(), counts.data(), luminance.data(), 256, 40000);
        curves->SetHistogram(histogram);
        CDevelopParams settings;
        settings.toneCurvesActive = 1;
        DevelopCurve& master = settings.toneCurves[0];
        master.nodeCount = 3;
        master.nodesX[1] = 0.4, master.nodesY[1] = 0.6, master.nodesX[2] = master.nodesY[2] = 1;
        master.gamma = 1.5;
        curves->ReadParams(settings, nullptr);
        const wxImage shot = SettledShot(curves);
        ASSERT_TRUE(shot.IsOk());
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        KeepShot(shot, "develop-curves-group" + suffix);
        EXPECT_TRUE(MatchesReference(shot, "develop-curves-group" + suffix));
        // The other two groups are looked at, not compared.
        for (CDevelopGroup* group : {static_cast<CDevelopGroup*>(profile), static_cast<CDevelopGroup*>(hsl)}) {
            Reveal(group);
            KeepShot(SettledShot(group),
                     (group == hsl ? "develop-hsl-group" : "develop-profile-group") + suffix);
        }
        delete page;
        page = nullptr;
    }
}

}  // namespace
}  // namespace DevelopCurvesGroupsWindowTest_cpp
