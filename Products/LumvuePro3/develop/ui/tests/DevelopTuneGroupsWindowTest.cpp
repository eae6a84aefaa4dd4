// The Tune tab's exposure, white-balance and histogram groups in a column over a recording page:
// loading never rewrites a setting, the as-shot flags, the exposure caption, the greyscale
// image's controls, the white-balance list and its presets, the picker's click, the automatic
// balance and its cache, the clipping read-outs, and the histogram group against its reference
// in the light and the dark scheme.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ControlsUI/BitmapSlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "Develop/ColorTemperature.h"
#include "DevelopModeUI/DevelopColorGroup.h"
#include "DevelopModeUI/DevelopExposureGroup.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "DevelopModeUI/DevelopHistogramGroup.h"
#include "DevelopProcessor/DevelopRunState.h"
#include "EditUI/FilterControls.h"
#include "EditUI/PickerTools.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"
#include "DevelopGroupTesting.h"
#include "ReferenceImage.h"

namespace DevelopTuneGroupsWindowTest_cpp {
namespace {
namespace {

const int g_manager = CDIBManager::CreateInstance();

// The page of a picture: what it is, the picture to sample, the colour-select tool it keeps,
// and its own settings loads handed to the tab's groups as the real page does.
struct TunePage : RecordingPage {
    bool raw = false, grey = false;
    CDIBPtr source;
    int sourceAsks = 0;
    std::unique_ptr<CColorSelectTool> tool;
    std::vector<CDevelopGroup*> groups;
    const RAWDecodeData* camera = nullptr;
    std::vector<double> asShotMultipliers;  // none: the page has none

    bool IsRAW() override { return raw; }
    bool IsGreyscale() override { return grey; }
    void GetSourceImage(CDIBPtr& out) override { ++sourceAsks, out = source; }
    void ActivateViewTool(const uint32_t id[4], void*) override {
        Note(L"ActivateViewTool");
        if (id[0] == CColorSelectTool::kId.data1) tool = std::make_unique<CColorSelectTool>();
    }
    const RAWDecodeData* GetRAWDecodeData() override { return camera; }
    bool GetAsShotMultipliers(double out[4]) override {
        std::copy(asShotMultipliers.begin(), asShotMultipliers.end(), out);
        return !asShotMultipliers.empty();
    }
    int ConvertRawSample(const uint16_t sample[4], uint8_t out[3]) override {
        for (int i = 0; i < 3; ++i) out[i] = uint8_t(sample[i] >> 8);
        return 1;
    }
    void* GetViewTool() override { return static_cast<CSubject*>(tool.get()); }
    void DeactivateViewTool() override { tool.reset(); }
    void SetParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override {
        RecordingPage::SetParams(in, selection);
        for (CDevelopGroup* group : groups) group->ReadParams(in, selection);
    }
};

// The user turns the wheel over a slider: its own handler moves it and reports the move.
void Wheel(CSafeFancySlider* slider, int notches) {
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120 * notches;
    wheel.m_wheelDelta = 120;
    wheel.SetEventObject(slider->GetBitmapSlider());
    slider->GetBitmapSlider()->GetEventHandler()->ProcessEvent(wheel);
}

// The user picks the list entry at `position`.
void Choose(CFlatComboBox* list, int position) {
    list->SetSelection(position);
    wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
    chosen.SetEventObject(list);
    chosen.SetInt(position);
    list->GetEventHandler()->ProcessEvent(chosen);
}

std::wstring ListText(CFlatComboBox* list) { return list->GetString(unsigned(list->GetSelection())).ToStdWstring(); }

class DevelopTuneGroupsWindowTest : public DevelopWindowFixture {
protected:
    DevelopTuneGroupsWindowTest() : DevelopWindowFixture("develop-tune", wxSize(300, 700)) {}
    // The three groups in a column, as the Tune tab holds them, the image ready.
    void Column() {
        column = new CDevelopGroupContainerCtrl;
        ASSERT_TRUE(column->Create(frame));
        column->SetSize(0, 0, 300, 700);
        histogram = new CDevelopHistogramGroup;
        exposure = new CDevelopExposureGroup;
        color = new CDevelopColorGroup;
        for (CDevelopGroup* group : std::initializer_list<CDevelopGroup*>{histogram, exposure, color})
            group->SetCallback(&page), page.groups.push_back(group);
        ASSERT_TRUE(histogram->Create(column));
        ASSERT_TRUE(exposure->Create(column));
        ASSERT_TRUE(color->Create(column));
        for (CDevelopGroup* group : page.groups) column->AddGroup(group);
        column->LoadExpandStates();
        column->NotifyNewImage();
        column->NotifyImageReady();
        page.calls.clear();
    }

    TunePage page;
    EditBundle bundle;
    CDevelopGroupContainerCtrl* column = nullptr;
    CDevelopHistogramGroup* histogram = nullptr;
    CDevelopExposureGroup* exposure = nullptr;
    CDevelopColorGroup* color = nullptr;
};

// ---- exposure ------------------------------------------------------------------------------------

TEST_F(DevelopTuneGroupsWindowTest, LoadingWritesEverySettingBackUnchanged) {
    Column();
    std::vector<double> values;
    for (int hundredth = -200; hundredth <= 200; ++hundredth) values.push_back(hundredth / 100.0);
    values.push_back(0.123);
    for (double value : values) {
        CDevelopParams in;
        in.exposure = value;
        in.highlightRecovery = std::fabs(value) / 2;
        in.fillLight = std::fabs(value) / 2;
        in.contrast = 150;  // beyond the slider: shown at its end, kept as stored
        exposure->ReadParams(in, nullptr);
        CDevelopParams out;
        exposure->WriteParams(out);
        ASSERT_EQ(out.exposure, value);
        ASSERT_EQ(out.highlightRecovery, in.highlightRecovery) << value;
        ASSERT_EQ(out.fillLight, in.fillLight) << value;
        ASSERT_EQ(out.contrast, 150);
    }
    EXPECT_EQ(exposure->GetSlider(CDevelopExposureGroup::kContrast)->GetValue(), 100);
    // The white balance likewise: a stored 60000 K shows at the slider's end and stays.
    page.raw = true;
    CDevelopParams warm;
    warm.wbAsShot = 0, warm.wbAbsolute = 1, warm.wbAbsTemperature = 60000, warm.wbAbsTint = 7, warm.wbStrength = 80;
    color->ReadParams(warm, nullptr);
    EXPECT_EQ(color->GetSlider(CDevelopColorGroup::kTemperature)->GetValue(), 100);
    CDevelopParams out;
    color->WriteParams(out);
    EXPECT_EQ(out.wbAbsTemperature, 60000);
    EXPECT_EQ(out.wbAbsTint, 7);
    EXPECT_EQ(out.wbStrength, 80);
    // Until the user moves it.
    Wheel(color->GetSlider(CDevelopColorGroup::kTemperature), -1);
    color->WriteParams(out);
    EXPECT_EQ(out.wbAbsTemperature, SliderToKelvin(99));
}

TEST_F(DevelopTuneGroupsWindowTest, TheGroupLoadsOnlyWhatTheSelectionHolds) {
    Column();
    CDevelopParams in;
    in.exposure = 1.5, in.contrast = 40, in.contrastAsShot = 0, in.vibrance = 30, in.vibranceAsShot = 0;
    in.saturation = 12, in.exposureActive = 1;
    DevelopGroupSelection whiteBalance;
    whiteBalance.SetAll(false);
    whiteBalance.chosen[kDevelopGroupWhiteBalance] = true;
    exposure->ReadParams(in, &whiteBalance);
    EXPECT_EQ(exposure->GetSlider(CDevelopExposureGroup::kExposure)->GetValue(), 0);
    EXPECT_FALSE(exposure->IsActive());

    DevelopGroupSelection contrast;
    contrast.SetAll(false);
    contrast.chosen[kDevelopGroupContrast] = true;
    exposure->ReadParams(in, &contrast);
    EXPECT_EQ(exposure->GetSlider(CDevelopExposureGroup::kContrast)->GetValue(), 40);
    EXPECT_FALSE(exposure->IsContrastAsShot());
    EXPECT_EQ(exposure->GetSlider(CDevelopExposureGroup::kExposure)->GetValue(), 0);
    EXPECT_TRUE(exposure->IsVibranceAsShot());
    EXPECT_TRUE(exposure->IsActive()) << "the active flag loads whatever the selection";
    EXPECT_EQ(page.Count(L"ApplyWithSnapshot"), 0u) << "a load is no undo step";

    // Everything: the as-shot flags end as loaded, and the saturation is carried through.
    in.contrastAsShot = 1, in.vibranceAsShot = 1;
    exposure->ReadParams(in, nullptr);
    CDevelopParams out;
    exposure->WriteParams(out);
    EXPECT_EQ(out.contrastAsShot, 1);
    EXPECT_EQ(out.vibranceAsShot, 1);
    EXPECT_EQ(out.saturation, 12);
    EXPECT_EQ(out.vibrance, 30);
}

TEST_F(DevelopTuneGroupsWindowTest, AMovedSliderClearsItsAsShotFlagAndOnlyARecordedMoveSwitchesTheGroupOn) {
    Column();
    exposure->SetRecording(false);
    Wheel(exposure->GetSlider(CDevelopExposureGroup::kContrast), 3);
    EXPECT_FALSE(exposure->IsContrastAsShot());
    EXPECT_TRUE(exposure->IsVibranceAsShot());
    EXPECT_FALSE(exposure->IsActive());
    EXPECT_EQ(page.Count(L"ApplyWithSnapshot"), 0u);
    exposure->SetRecording(true);
    Wheel(exposure->GetSlider(CDevelopExposureGroup::kVibrance), -2);
    EXPECT_FALSE(exposure->IsVibranceAsShot());
    EXPECT_TRUE(exposure->IsActive());
    EXPECT_EQ(page.calls, (std::vector<std::wstring>{L"Apply(0)", L"ApplyWithSnapshot(Exposure,0)"}));
    CDevelopParams out;
    exposure->WriteParams(out);
    EXPECT_EQ(out.contrast, 3);
    EXPECT_EQ(out.vibrance, -2);
}

TEST_F(DevelopTuneGroupsWindowTest, ResetLeavesTheGroupOffWithTheCameraValues) {
    Column();
    Wheel(exposure->GetSlider(CDevelopExposureGroup::kContrast), 5);
    Wheel(exposure->GetSlider(CDevelopExposureGroup::kExposure), 4);
    ASSERT_TRUE(exposure->IsActive());
    exposure->Reset();
    EXPECT_FALSE(exposure->IsActive());
    EXPECT_TRUE(exposure->IsContrastAsShot());
    EXPECT_TRUE(exposure->IsVibranceAsShot());
    EXPECT_EQ(exposure->GetSlider(CDevelopExposureGroup::kContrast)->GetValue(), 0);
}

TEST_F(DevelopTuneGroupsWindowTest, TheExposureCaptionShowsTheSignAndPageStepsAreATenth) {
    Column();
    CSafeFancySlider* slider = exposure->GetSlider(CDevelopExposureGroup::kExposure);
    const auto caption = [&] { return slider->GetBitmapSlider()->GetLabel().ToStdWstring(); };
    EXPECT_EQ(caption(), L"Exposure: 0.00 EV");
    CDevelopParams in;
    in.exposure = 0.5;
    exposure->ReadParams(in, nullptr);
    EXPECT_EQ(caption(), L"Exposure: +0.50 EV");
    Wheel(slider, -50);
    EXPECT_EQ(caption(), L"Exposure: 0.00 EV");
    Wheel(slider, -25);
    EXPECT_EQ(caption(), L"Exposure: -0.25 EV");
    EXPECT_EQ(slider->GetBitmapSlider()->GetPageSize(), 10);
}

TEST_F(DevelopTuneGroupsWindowTest, AGreyscaleImageHasNoVibranceAndOneLuminanceCurve) {
    Column();
    EXPECT_TRUE(exposure->GetSlider(CDevelopExposureGroup::kVibrance)->IsEnabled());
    EXPECT_TRUE(histogram->GetDisplay()->Plot().showRed);
    page.grey = true;
    column->NotifyImageReady();
    EXPECT_FALSE(exposure->GetSlider(CDevelopExposureGroup::kVibrance)->IsEnabled());
    const CHistogramPlot& plot = histogram->GetDisplay()->Plot();
    EXPECT_TRUE(plot.showLuminance);
    EXPECT_FALSE(plot.showRed || plot.showGreen || plot.showBlue);
}

// ---- white balance -------------------------------------------------------------------------------

TEST_F(DevelopTuneGroupsWindowTest, TheListShowsTheRowsOfTheImageAndLoadsSelectTheirRow) {
    Column();
    CFlatComboBox* list = color->GetPresetList();
    EXPECT_EQ(list->GetCount(), 2u) << "an ordinary picture: auto and custom";
    EXPECT_EQ(ListText(list), L"Custom");
    page.raw = true;
    column->NotifyImageReady();
    ASSERT_EQ(list->GetCount(), 9u);
    CDevelopParams in;
    in.wbAsShot = 0, in.wbAbsolute = 1, in.wbAbsTemperature = 3800, in.wbAbsTint = 21, in.wbStrength = 100;
    color->ReadParams(in, nullptr);
    EXPECT_EQ(ListText(list), L"Fluorescent");
    CSafeFancySlider* temperature = color->GetSlider(CDevelopColorGroup::kTemperature);
    EXPECT_EQ(temperature->GetValue(), -40);
    // The Kelvin stand in the edit, where the thumb covers nothing; the caption names the unit.
    EXPECT_EQ(temperature->GetBitmapSlider()->GetLabel(), "Temperature (K)");
    EXPECT_EQ(temperature->GetEdit()->GetValue(), "3800");
    in.wbAbsTint = 20;
    color->ReadParams(in, nullptr);
    EXPECT_EQ(ListText(list), L"Custom") << "a tint set by a load does not choose custom, the values do";
    in.wbAsShot = 1;
    color->ReadParams(in, nullptr);
    EXPECT_EQ(ListText(list), L"As shot");
    EXPECT_FALSE(color->GetSlider(CDevelopColorGroup::kStrength)->IsEnabled());
    EXPECT_EQ(page.Count(L"ApplyWithSnapshot"), 0u);
    // Kelvin typed into the edit move the slider; a number being typed below the scale moves nothing.
    temperature->GetEdit()->SetValue("65");
    EXPECT_EQ(temperature->GetValue(), KelvinToSlider(in.wbAbsTemperature));
    temperature->GetEdit()->SetValue("6500");
    EXPECT_EQ(temperature->GetValue(), KelvinToSlider(6500));
    CDevelopParams typed;
    color->WriteParams(typed);
    EXPECT_EQ(typed.wbAbsTemperature, 6500);
    // Relative settings of an ordinary picture load as custom.
    page.raw = false;
    column->NotifyImageReady();
    in.wbAsShot = 0, in.wbAbsolute = 0, in.wbRelTemperature = -500, in.wbRelTint = 3;
    color->ReadParams(in, nullptr);
    EXPECT_EQ(ListText(list), L"Custom");
    EXPECT_EQ(temperature->GetBitmapSlider()->GetLabel(), "Temperature") << "no Kelvin for an ordinary picture";
    EXPECT_EQ(temperature->GetEdit()->GetValue(), wxString::Format("%d", temperature->GetValue()));
    CDevelopParams out;
    color->WriteParams(out);
    EXPECT_EQ(out.wbRelTemperature, -500);
    EXPECT_EQ(out.wbRelTint, 3);
    EXPECT_EQ(out.wbAbsolute, 0);
}

TEST_F(DevelopTuneGroupsWindowTest, MovingTintChoosesCustomAndPresetsSetTheirValues) {
    page.raw = true;
    Column();
    CFlatComboBox* list = color->GetPresetList();
    Choose(list, 3);  // cloudy
    EXPECT_EQ(color->GetPresetRow(), 3);
    CDevelopParams out;
    color->WriteParams(out);
    EXPECT_EQ(out.wbAbsTemperature, 6500);
    EXPECT_EQ(out.wbAbsTint, 10);
    EXPECT_EQ(out.wbActive, 1);
    EXPECT_EQ(page.Count(L"ApplyWithSnapshot(White balance"), 1u);
    Wheel(color->GetSlider(CDevelopColorGroup::kTint), 2);
    EXPECT_EQ(ListText(list), L"Custom");
    color->WriteParams(out);
    EXPECT_EQ(out.wbAbsTint, 12);
    EXPECT_EQ(out.wbAbsTemperature, 6500);
}

// A colour as bytes blue, green, red under a light of `kelvin`.
std::array<uint8_t, 3> Spot(int kelvin) {
    const uint32_t c = ColorTemperatureModel().TemperatureToColor(kelvin);
    return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
}

TEST_F(DevelopTuneGroupsWindowTest, APickIsCustomAndCustomComesBackWithThePickedColour) {
    Column();
    column->SetCurrentGroup(color);  // the picker comes with the group
    ASSERT_NE(page.tool, nullptr);
    EXPECT_EQ(page.tool->GetValue(), 3) << "ordinary pictures are sampled as three bytes";
    EXPECT_EQ(page.tool->GetState(), 3);
    std::array<uint8_t, 3> spot = Spot(3200);
    page.tool->Notify(CColorSelectTool::kHoverEvent, spot.data());
    EXPECT_FALSE(color->IsPicked()) << "hovering only shows the colour";
    page.tool->Notify(CColorSelectTool::kPickedEvent, spot.data());
    EXPECT_TRUE(color->IsPicked());
    EXPECT_TRUE(color->GetSwatch()->IsShown());
    EXPECT_EQ(color->GetPresetRow(), kCustomRow);
    CDevelopParams picked;
    color->WriteParams(picked);
    EXPECT_NEAR(picked.wbRelTemperature + 4990, 3200, 200);
    const COLORREF pickedColour = color->GetPickedColor();
    EXPECT_EQ(color->SwatchColor(), pickedColour);

    Choose(color->GetPresetList(), 0);  // auto, on no image: nothing changes
    Choose(color->GetPresetList(), 1);  // custom
    CDevelopParams back;
    color->WriteParams(back);
    EXPECT_EQ(back.wbRelTemperature, picked.wbRelTemperature);
    EXPECT_EQ(back.wbRelTint, picked.wbRelTint);
    EXPECT_TRUE(color->IsPicked());
    EXPECT_EQ(color->SwatchColor(), pickedColour);
    EXPECT_TRUE(color->GetSwatch()->IsShown());
}

TEST_F(DevelopTuneGroupsWindowTest, AutoIsComputedOnceAnImageAndAFailureChangesNothing) {
    Column();
    CFlatComboBox* list = color->GetPresetList();
    // No picture to sample: the balance and the history stay as they were.
    Choose(list, 0);
    CDevelopParams before;
    color->WriteParams(before);
    EXPECT_EQ(page.Count(L"ApplyWithSnapshot"), 0u);
    EXPECT_EQ(before.wbRelTemperature, 0);
    EXPECT_FALSE(color->IsActive());

    // A grey ramp under a 3200 K light.
    const std::array<uint8_t, 3> light = Spot(3200);
    page.source = testimg::Blank(32, 32, 24);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = testimg::P24(page.source, x, y);
            for (int i = 0; i < 3; ++i) p[i] = uint8_t(light[size_t(i)] * (0.1 + 0.85 * (y * 32 + x) / 1023.0));
        }
    page.sourceAsks = 0;
    Choose(list, 0);
    EXPECT_EQ(page.sourceAsks, 1);
    EXPECT_EQ(ListText(list), L"Auto");
    CDevelopParams automatic;
    color->WriteParams(automatic);
    EXPECT_NEAR(automatic.wbRelTemperature + 4990, 3200, 200);
    EXPECT_EQ(automatic.wbActive, 1);
    EXPECT_EQ(page.Count(L"ApplyWithSnapshot(White balance"), 1u);
    Choose(list, 1);
    Choose(list, 0);
    EXPECT_EQ(page.sourceAsks, 1) << "the second choice uses the cached balance";
    CDevelopParams again;
    color->WriteParams(again);
    EXPECT_EQ(again.wbRelTemperature, automatic.wbRelTemperature);
    column->NotifyNewImage();
    Choose(list, 0);
    EXPECT_EQ(page.sourceAsks, 2) << "a new image estimates again";
}

// A camera that sees XYZ directly, and its values of a grey under a light of `kelvin`.
struct XyzCamera : RAWDecodeData {
    XyzCamera() {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) matrix[r][c] = r == c ? 1 : 0;
    }
    static std::array<double, 3> Grey(int kelvin) {
        std::array<double, 3> xyz{};
        ColorTemperatureModel().BlackBodyChromaticity(kelvin, &xyz[0], &xyz[1], &xyz[2]);
        return xyz;
    }
};

TEST_F(DevelopTuneGroupsWindowTest, ARawPictureBalancesInKelvinFromTheCameraAndThePickedSample) {
    const XyzCamera camera;
    page.raw = true;
    page.camera = &camera;
    const std::array<double, 3> daylight = XyzCamera::Grey(5500);
    const double top = std::max({daylight[0], daylight[1], daylight[2]});
    page.asShotMultipliers = {top / daylight[0], top / daylight[1], top / daylight[2], 1};
    Column();
    EXPECT_NEAR(color->AsShot().kelvin, 5500, 300) << "the camera's multipliers";
    Choose(color->GetPresetList(), 0);  // as shot
    CDevelopParams asShot;
    color->WriteParams(asShot);
    EXPECT_EQ(asShot.wbAsShot, 1);
    EXPECT_EQ(asShot.wbAbsolute, 1);
    EXPECT_EQ(asShot.wbAbsTemperature, SliderToKelvin(KelvinToSlider(color->AsShot().kelvin)));

    column->SetCurrentGroup(color);
    ASSERT_NE(page.tool, nullptr);
    EXPECT_EQ(page.tool->GetValue(), CColorSelectTool::kSixteenBitMode) << "RAW pictures are sampled in 16 bits";
    const std::array<double, 3> tungsten = XyzCamera::Grey(3000);
    uint16_t sample[4] = {0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) sample[i] = uint16_t(tungsten[size_t(i)] / top * 30000);
    page.tool->Notify(CColorSelectTool::kPickedEvent, sample);
    EXPECT_EQ(color->GetPresetRow(), kCustomRow);
    CDevelopParams picked;
    color->WriteParams(picked);
    EXPECT_EQ(picked.wbAsShot, 0);
    EXPECT_NEAR(picked.wbAbsTemperature, 3000, 200);
    EXPECT_EQ(color->GetSlider(CDevelopColorGroup::kTemperature)->GetEdit()->GetValue(),
              wxString::Format("%d", picked.wbAbsTemperature));
    EXPECT_EQ(color->GetPickedColor(), RGB(sample[0] >> 8, sample[1] >> 8, sample[2] >> 8));
    // The swatch shows the balance's light, warm here.
    EXPECT_GT(GetRValue(color->SwatchColor()), GetBValue(color->SwatchColor()));
}

// ---- histogram -----------------------------------------------------------------------------------

TEST_F(DevelopTuneGroupsWindowTest, ClippingReadOutsAndTheHistogramMatchTheirReference) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(scheme);
        Column();
        histogram->ShowClipping(0.00009, 0.0001);
        EXPECT_EQ(histogram->GetClippingText(false)->GetLabel(), "");
        EXPECT_FALSE(histogram->GetClippingIcon(false)->IsShown());
        EXPECT_EQ(histogram->GetClippingText(true)->GetLabel(), " 0.01%");
        EXPECT_TRUE(histogram->GetClippingIcon(true)->IsShown());
        histogram->ShowClipping(0.5, 0.0001);
        EXPECT_EQ(histogram->GetClippingText(false)->GetLabel(), "50.00%");
        // A fixed histogram: a hump of each channel at its own level.
        std::vector<int32_t> red(256), green(256), blue(256), luminance(256);
        for (int v = 0; v < 256; ++v) {
            const auto hump = [v](int centre) { return int32_t(1000 * std::exp(-(v - centre) * (v - centre) / 800.0)); };
            red[size_t(v)] = hump(170), green[size_t(v)] = hump(120), blue[size_t(v)] = hump(70);
            luminance[size_t(v)] = hump(125);
        }
        CHistogramSet set;
        ASSERT_TRUE(set.SetData(red.data(), green.data(), blue.data(), luminance.data(), 256, 40000));
        histogram->SetHistogramData(&set);
        histogram->SetHistogramData(nullptr);  // changes nothing
        EXPECT_EQ(*histogram->GetDisplay()->GetHistogramSet(), set);
        const wxImage shot = SettledShot(histogram);
        ASSERT_TRUE(shot.IsOk());
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        KeepShot(shot, "develop-histogram-group" + suffix);
        EXPECT_TRUE(MatchesReference(shot, "develop-histogram-group" + suffix));
        // The other groups, for a person to look at.
        wxImage whole = CaptureScreenArea(column->GetScreenRect());
        KeepShot(whole, "develop-tune-groups" + suffix);
        column->Destroy();
        page.groups.clear();
        wxTheApp->ProcessIdle();
    }
}

}  // namespace
}  // namespace
}  // namespace DevelopTuneGroupsWindowTest_cpp
