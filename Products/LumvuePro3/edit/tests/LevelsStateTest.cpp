// The levels page's state: the edits' rules, the grey picker, crossing picks and automatic results,
// clip percentages on a histogram made here, the spin steps, the records it renders with, the
// "ExposureLevels" text and the tolerance kept in the registry (read back through its own calls).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

#include "Edit/ExposurePages.h"
#include "ImageLib/HistogramSet.h"
#include "LevelsOperation/LevelsState.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace LevelsStateTest_cpp {
namespace {
namespace {

LevelsState WithPoints(int black, int white, int channel = kLevelsLuminance) {
    LevelsState s;
    s.channel = channel;
    s.black[size_t(channel)] = black;
    s.white[size_t(channel)] = white;
    return s;
}

}  // namespace

// Typing refuses black = white - 1 and the like; leaving the edit clamps.
TEST(LevelsStateTest, EditsAcceptAndClamp) {
    const LevelsState s = WithPoints(10, 200);
    struct Row {
        int value;
        bool blackAccepted, whiteAccepted;
        int blackClamped, whiteClamped;
    } rows[] = {
        {-1, false, false, 0, 12},   {0, true, false, 0, 12},     {198, true, true, 198, 198},
        {199, false, true, 198, 199}, {11, true, false, 11, 12},  {12, true, true, 12, 12},
        {255, false, true, 198, 255}, {256, false, false, 198, 255},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(s.AcceptsBlack(row.value), row.blackAccepted);
        EXPECT_EQ(s.AcceptsWhite(row.value), row.whiteAccepted);
        EXPECT_EQ(s.ClampBlack(row.value), row.blackClamped);
        EXPECT_EQ(s.ClampWhite(row.value), row.whiteClamped);
    }
    EXPECT_FALSE(LevelsState::AcceptsGamma(0.09));
    EXPECT_TRUE(LevelsState::AcceptsGamma(0.1));
    EXPECT_TRUE(LevelsState::AcceptsGamma(10));
    EXPECT_FALSE(LevelsState::AcceptsGamma(10.01));
    EXPECT_EQ(LevelsState::ClampGamma(0), 0.1);
    EXPECT_EQ(LevelsState::ClampGamma(11), 10);
    EXPECT_EQ(LevelsState::ClampGamma(std::nan("")), 1.0);
    EXPECT_EQ(LevelsState::ClampPercent(-3), 0);
    EXPECT_EQ(LevelsState::ClampPercent(130), 100);
}

// Grey at b + 1 gives 10, at w - 1 gives 0.1, halfway 1; black 10 with white 12 divides by 1, and
// points that cross never divide by zero or less.
TEST(LevelsStateTest, TheGreyPickerFormula) {
    struct Row {
        int v, black, white;
        double gamma;
    } rows[] = {
        {11, 10, 210, 10.0}, {209, 10, 210, 0.1}, {110, 10, 210, 1.0}, {11, 10, 12, 10.0},
        {12, 10, 12, 0.1},   {60, 10, 11, 0.1},   {5, 10, 10, 10.0},   {0, 200, 100, 10.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.v << " in " << row.black << ".." << row.white);
        const double gamma = LevelsState::GammaForGrey(row.v, row.black, row.white);
        EXPECT_NEAR(gamma, row.gamma, 1e-9);
        EXPECT_TRUE(std::isfinite(gamma));
    }
}

// Picks go to the combo entry's channel; a pick that would cross the other point gives way.
TEST(LevelsStateTest, PicksKeepThePointsApart) {
    const unsigned char grey[3] = {100, 100, 100}, bgr[3] = {30, 60, 250};
    struct Row {
        const char* what;
        int picker, entry;
        const unsigned char* colour;
        LevelsState before;
        int channel, black, white;
    } rows[] = {
        {"black from the luminance", kBlackPicker, 0, bgr, WithPoints(0, 255), kLevelsLuminance, 113, 255},
        {"black of red from its component", kBlackPicker, 1, bgr, WithPoints(0, 255, kLevelsRed), kLevelsRed, 250, 255},
        {"black above white - 2 becomes white - 2", kBlackPicker, 0, grey, WithPoints(0, 50), kLevelsLuminance, 48, 50},
        {"white below black + 2 becomes black + 2", kWhitePicker, 3, bgr, WithPoints(40, 255, kLevelsBlue), kLevelsBlue, 40, 42},
        {"white of green", kWhitePicker, 2, bgr, WithPoints(0, 255, kLevelsGreen), kLevelsGreen, 0, 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LevelsState s = row.before;
        s.ApplyPick(row.picker, row.entry, row.colour);
        EXPECT_EQ(s.black[size_t(row.channel)], row.black);
        EXPECT_EQ(s.white[size_t(row.channel)], row.white);
        EXPECT_LE(s.black[size_t(row.channel)], s.white[size_t(row.channel)] - 2);
    }
    LevelsState s = WithPoints(10, 12);
    s.ApplyPick(kGreyPicker, 0, grey);  // far above white: the smallest gamma
    EXPECT_EQ(s.gamma[kLevelsLuminance], 0.1);
}

// Automatic results: 16-bit values scaled by v / 65535 × 255 truncated; a flat image's points that
// meet are refused and change nothing.
TEST(LevelsStateTest, AutomaticResults) {
    LevelsState s;
    s.gamma[kLevelsRed] = 2.0;
    EXPECT_FALSE(s.ApplyChannelPoints({257, 0, 0}, {65535, 255, 255}, false, false));  // 8-bit values above 255
    ASSERT_TRUE(s.ApplyChannelPoints({257, 0, 1000}, {65535, 1100, 60000}, true, true));
    EXPECT_EQ(s.black[kLevelsRed], 1);
    EXPECT_EQ(s.white[kLevelsRed], 255);
    EXPECT_EQ(s.black[kLevelsGreen], 0);
    EXPECT_EQ(s.white[kLevelsGreen], 4);
    EXPECT_EQ(s.black[kLevelsBlue], 3);
    EXPECT_EQ(s.white[kLevelsBlue], 233);
    EXPECT_EQ(s.gamma[kLevelsRed], 1.0);
    EXPECT_EQ(s.channel, kLevelsRed);

    const LevelsState before = s;
    EXPECT_FALSE(s.ApplyChannelPoints({128, 0, 0}, {128, 255, 255}, false, false));  // flat red
    EXPECT_FALSE(s.ApplyLuminancePoints(128, 129, false));
    EXPECT_FALSE(s.ApplyLuminancePoints(32896, 33153, true));  // 128 and 129 after scaling
    EXPECT_EQ(s.black, before.black);
    EXPECT_EQ(s.white, before.white);
    EXPECT_EQ(s.channel, kLevelsRed);

    ASSERT_TRUE(s.ApplyLuminancePoints(20, 240, false));
    EXPECT_EQ(s.channel, kLevelsLuminance);
    EXPECT_EQ(s.black[kLevelsLuminance], 20);
    EXPECT_EQ(s.white[kLevelsLuminance], 240);
}

namespace {

// 1000 pixels: 100 at level 0, 400 at level 100, 400 at level 200, 100 at 255, in every channel.
CHistogramSet Synthetic() {
    std::vector<int32_t> counts(256, 0);
    counts[0] = 100, counts[100] = 400, counts[200] = 400, counts[255] = 100;
    CHistogramSet set;
    set.SetData(counts.data(), counts.data(), counts.data(), counts.data(), 256, 1000);
    return set;
}

}  // namespace

// Black clip x: the first level whose running count exceeds 1000 × x / 100, for x up to the share
// below white - 2 (here 90 %), held below white - 2; the white clip the same from the top.
TEST(LevelsStateTest, ClipPercentagesToPoints) {
    const CHistogramSet histogram = Synthetic();
    LevelsState s = WithPoints(0, 255);
    struct Row {
        double percent;
        std::optional<int> black, white;
    } rows[] = {
        {0, 0, 255}, {0.1, 0, 255}, {10, 100, 200}, {50, 200, 100}, {90, 253, 2}, {90.01, std::nullopt, std::nullopt},
        {-0.01, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.percent);
        EXPECT_EQ(s.BlackForClip(histogram, row.percent), row.black);
        EXPECT_EQ(s.WhiteForClip(histogram, row.percent), row.white);
    }
    // The limit follows the other point: with white 150 only levels below 148 count (50 %).
    s.white[kLevelsLuminance] = 150;
    EXPECT_EQ(s.BlackForClip(histogram, 10), 100);
    EXPECT_EQ(s.BlackForClip(histogram, 50), 148);
    EXPECT_EQ(s.BlackForClip(histogram, 50.01), std::nullopt);
    s = WithPoints(100, 201);
    EXPECT_DOUBLE_EQ(s.PercentBelowBlack(histogram), 10);
    EXPECT_DOUBLE_EQ(s.PercentAboveWhite(histogram), 10);
}

// Steps of 0.01: the gamma within [0.1, 10], the clips never summing to 100 or more.
TEST(LevelsStateTest, SpinSteps) {
    EXPECT_EQ(LevelsState::SpinGamma(1.0, 1), 1.01);
    EXPECT_EQ(LevelsState::SpinGamma(0.1, -1), std::nullopt);
    EXPECT_EQ(LevelsState::SpinGamma(10, 1), std::nullopt);
    EXPECT_EQ(LevelsState::SpinClip(50.0, 49.98, 1), 50.01);
    EXPECT_EQ(LevelsState::SpinClip(50.0, 49.99, 1), std::nullopt);  // 100.00
    EXPECT_EQ(LevelsState::SpinClip(99.99, 0, 1), std::nullopt);
    EXPECT_EQ(LevelsState::SpinClip(99.98, 0, 1), 99.99);
    EXPECT_EQ(LevelsState::SpinClip(0, 10, -1), std::nullopt);
    EXPECT_EQ(LevelsState::SpinClip(0.01, 10, -1), 0.0);
}

// Markers: black and white set the current channel's points, the grey marker its gamma as the
// edit shows it.
TEST(LevelsStateTest, MarkerMessages) {
    LevelsState s = WithPoints(0, 255, kLevelsGreen);
    s.ApplyMarker(kBlackPicker, 30, 0);
    s.ApplyMarker(kWhitePicker, 20, 0);
    EXPECT_EQ(s.black[kLevelsGreen], 30);
    EXPECT_EQ(s.white[kLevelsGreen], 32);
    s.ApplyMarker(kGreyPicker, 0, 1.23456);
    EXPECT_EQ(s.gamma[kLevelsGreen], double(1.23f));
    EXPECT_EQ(s.black[kLevelsLuminance], 0);
}

// The records: only the channel's black, white and gamma; 48-bit values × 257.
TEST(LevelsStateTest, RecordsForBothDepths) {
    LevelsState s = WithPoints(1, 200);
    s.gamma[kLevelsLuminance] = 1.5;
    const ToneLevels eight = s.Record(kLevelsLuminance, false), sixteen = s.Record(kLevelsLuminance, true);
    EXPECT_EQ(eight.black, 1);
    EXPECT_EQ(eight.white, 200);
    EXPECT_EQ(sixteen.black, 257);
    EXPECT_EQ(sixteen.white, 51400);
    EXPECT_EQ(sixteen.gamma, 1.5);
    EXPECT_EQ(sixteen.contrast, 0);
    EXPECT_EQ(sixteen.exposure, 0.0);
    EXPECT_EQ(sixteen.curve, 0.0);
}

// Only the current mode counts: luminance values while luminance is chosen, colour values else.
TEST(LevelsStateTest, HasEffectFollowsTheChannelMode) {
    LevelsState s;
    EXPECT_FALSE(s.HasEffect());
    s.black[kLevelsRed] = 5;
    EXPECT_FALSE(s.HasEffect());
    s.channel = kLevelsBlue;
    EXPECT_TRUE(s.HasEffect());
    s.Reset();
    EXPECT_FALSE(s.HasEffect());
    s.gamma[kLevelsGreen] = 1.004;  // shows as 1.00
    EXPECT_FALSE(s.HasEffect());
}

// The text in its order, read back; a text lacking values keeps them; crossing points and a gamma
// of 0 are normalized.
TEST(LevelsStateTest, SettingsText) {
    LevelsState s;
    s.channel = kLevelsGreen;
    s.black = {1, 2, 3, 4}, s.white = {101, 102, 103, 104}, s.gamma = {0.5, 1.5, 2.5, 3.5};
    s.warning = 1;
    const std::wstring text = WriteLevelsSettings(s);
    size_t at = 0;
    for (const wchar_t* id : {L"Luminance", L"LuminanceBlack", L"LuminanceGamma", L"LuminanceWhite", L"RedBlack",
                              L"RedGamma", L"RedWhite", L"GreenBlack", L"GreenGamma", L"GreenWhite", L"BlueBlack",
                              L"BlueGamma", L"BlueWhite", L"Warning"}) {
        const size_t next = text.find(L"\"" + std::wstring(id) + L"\"", at);
        ASSERT_NE(next, std::wstring::npos);
        at = next;
    }
    LevelsState read;
    ASSERT_TRUE(ReadLevelsSettings(text, read));
    EXPECT_EQ(read.channel, kLevelsRed);  // "Luminance" 0 selects red
    EXPECT_EQ(read.black, s.black);
    EXPECT_EQ(read.white, s.white);
    EXPECT_EQ(read.gamma, s.gamma);
    EXPECT_EQ(read.warning, 1);

    const std::wstring crossing = L"<command><name>ExposureLevels</name><parameters><int id=\"Luminance\">1</int>"
                                  L"<int id=\"LuminanceBlack\">200</int><float id=\"LuminanceGamma\">0</float>"
                                  L"<int id=\"LuminanceWhite\">100</int><int id=\"RedWhite\">999</int>"
                                  L"<int id=\"GreenBlack\">-4</int></parameters></command>";
    LevelsState normalized = s;
    ASSERT_TRUE(ReadLevelsSettings(crossing, normalized));
    EXPECT_EQ(normalized.channel, kLevelsLuminance);
    EXPECT_EQ(normalized.black[kLevelsLuminance], 98);
    EXPECT_EQ(normalized.white[kLevelsLuminance], 100);
    EXPECT_EQ(normalized.gamma[kLevelsLuminance], 0.1);
    EXPECT_EQ(normalized.white[kLevelsRed], 255);
    EXPECT_EQ(normalized.black[kLevelsGreen], 0);
    EXPECT_EQ(normalized.black[kLevelsBlue], 2);  // not in the text: kept
    EXPECT_FALSE(ReadLevelsSettings(L"levels", normalized));
}

TEST(LevelsStateTest, TheBuiltInPresets) {
    const std::array<std::wstring, 3> presets = DefaultLevelsPresets();
    struct Row {
        int black;
        double gamma;
        int white;
    } rows[] = {{0, 2.7, 255}, {0, 0.44, 255}, {94, 1.0, 156}};
    for (size_t i = 0; i < 3; ++i) {
        LevelsState s;
        s.channel = kLevelsRed;
        ASSERT_TRUE(ReadLevelsSettings(presets[i], s));
        EXPECT_EQ(s.channel, kLevelsLuminance);
        EXPECT_EQ(s.black[kLevelsLuminance], rows[i].black);
        EXPECT_NEAR(s.gamma[kLevelsLuminance], rows[i].gamma, 1e-6);
        EXPECT_EQ(s.white[kLevelsLuminance], rows[i].white);
        for (int c : {kLevelsRed, kLevelsGreen, kLevelsBlue}) {
            EXPECT_EQ(s.black[size_t(c)], 0);
            EXPECT_EQ(s.white[size_t(c)], 255);
            EXPECT_EQ(s.gamma[size_t(c)], 1.0);
        }
        EXPECT_EQ(s.warning, 0);
    }
}

namespace {

class ExposureRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/lumvue-exposure-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir_ = folder;
        setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        std::filesystem::remove_all(dir_);
        unsetenv("LUMVUE_REGISTRY_DIR");
    }
    static void Write(const wchar_t* path, const wchar_t* name, DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static DWORD Stored(const wchar_t* path, const wchar_t* name) {
        HKEY key = nullptr;
        DWORD value = 0, size = 4, type = 0;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key), ERROR_SUCCESS);
        EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
        EXPECT_EQ(type, DWORD(REG_DWORD));
        RegCloseKey(key);
        return value;
    }
    std::filesystem::path dir_;
};

}  // namespace

// The tolerance is a float's bits in a DWORD; anything no dialog could store reads as 0.1.
TEST_F(ExposureRegistryTest, ToleranceBits) {
    EXPECT_EQ(ReadExposureTolerance(), 0.1);
    ASSERT_TRUE(StoreExposureTolerance(2.5));
    EXPECT_EQ(Stored(kExposureToleranceKey, kExposureToleranceValue), std::bit_cast<uint32_t>(2.5f));
    EXPECT_EQ(ReadExposureTolerance(), 2.5);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.5f, 10.5f}) {
        Write(kExposureToleranceKey, kExposureToleranceValue, std::bit_cast<uint32_t>(bad));
        EXPECT_EQ(ReadExposureTolerance(), 0.1) << bad;
    }
    Write(kExposureToleranceKey, kExposureToleranceValue, std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(ReadExposureTolerance(), 10.0);
}

TEST_F(ExposureRegistryTest, WarningState) {
    EXPECT_EQ(ReadExposureWarningState(), 0);
    ASSERT_TRUE(StoreExposureWarningState(1));
    EXPECT_EQ(Stored(kExposureWarningKey, kExposureWarningValue), 1u);
    EXPECT_EQ(ReadExposureWarningState(), 1);
    Write(kExposureWarningKey, kExposureWarningValue, 7);
    EXPECT_EQ(ReadExposureWarningState(), 1);
    ASSERT_TRUE(StoreExposureWarningState(0));
    EXPECT_EQ(ReadExposureWarningState(), 0);
}

// The overlay: previews only, and the E key inverts the box.
TEST(ExposurePagesTest, OverlayRule) {
    struct Row {
        int options, box;
        bool on;
    } rows[] = {
        {0, 0, false}, {0, 1, true},  {1, 1, true}, {1 | kRenderEKeyDown, 1, false}, {kRenderEKeyDown, 0, true},
        {2, 1, false}, {2 | kRenderEKeyDown, 0, false},
    };
    for (const Row& row : rows) EXPECT_EQ(ExposureOverlayOn(row.options, row.box), row.on) << row.options << row.box;
}

TEST(ExposurePagesTest, ChannelOfEntryText) {
    EXPECT_EQ(ToneChannelOfText(L"Red", L"Red", L"Green", L"Blue"), 0);
    EXPECT_EQ(ToneChannelOfText(L"Green", L"Red", L"Green", L"Blue"), 2);
    EXPECT_EQ(ToneChannelOfText(L"Blue", L"Red", L"Green", L"Blue"), 1);
    EXPECT_EQ(ToneChannelOfText(L"Luminance", L"Red", L"Green", L"Blue"), 3);
    EXPECT_EQ(ToneChannelOfText(L"", L"Red", L"Green", L"Blue"), 3);
}

// First click pending (the tool shows the picker's cursor), second click active, a click on the
// active one off; another picker chosen meanwhile waits for its own second click.
TEST(LevelsStateTest, EyedropperClicks) {
    LevelsEyedroppers e;
    struct Step {
        int click, mode, pending, active;
    } steps[] = {
        {kBlackPicker, 2, kBlackPicker, kNoPicker}, {kBlackPicker, 2, kBlackPicker, kBlackPicker},
        {kGreyPicker, 3, kGreyPicker, kNoPicker},   {kGreyPicker, 3, kGreyPicker, kGreyPicker},
        {kGreyPicker, 0, kNoPicker, kNoPicker},     {kWhitePicker, 4, kWhitePicker, kNoPicker},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(e.Click(step.click), step.mode);
        EXPECT_EQ(e.pending, step.pending);
        EXPECT_EQ(e.active, step.active);
        EXPECT_EQ(e.Pressed(), step.pending ? step.pending : step.active);
    }
}

}  // namespace
}  // namespace LevelsStateTest_cpp
