// The light equaliser's band model: counts from texts and the registry snapped to the five that
// exist (none divides the layout by zero or reaches past the nine bands), a count change clearing
// the bands it keeps, edit records with and without the A key, pinning, wheel steps kept at once,
// the sliders without drift, the sliders' places, captions, and the "LCE" text read and written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "Develop/CommandListDocument.h"
#include "Edit/LightEqBands.h"
#include "Foundation/RegistryKey.h"
#include "Registry/RegistryStore.h"

namespace LightEqBandsTest_cpp {
namespace {

using namespace light_eq;

// Snapping rounds down to the next of 2, 3, 5, 7 and 9, and anything below 2 becomes 2. So 8 gives
// 7 and 100 gives 9.
TEST(LightEqBands, CountsFromOutsideSnapToTheFiveThatExist) {
    struct Case {
        int64_t count;
        int snapped;
    };
    // The two ends of int64_t are there because the count arrives as a 64-bit value. Narrowing it
    // to int before snapping could turn a huge count into a small or negative one.
    const Case cases[] = {{0, 2}, {1, 2}, {-5, 2}, {2, 2}, {3, 3}, {4, 3}, {6, 5}, {8, 7}, {9, 9}, {10, 9}, {100, 9},
                          {std::numeric_limits<int64_t>::min(), 2}, {std::numeric_limits<int64_t>::max(), 9}};
    for (const Case& c : cases) {
        EXPECT_EQ(SnapBandCount(c.count), c.snapped) << c.count;
        // Every snapped count lays its sliders out inside the display.
        const RECT display{8, 200, 248, 310};
        // The spacing divides by the count less one, which is why a count of 1 must not get this
        // far. With nine bands the step is 216 / 8 = 27, so the last slider spans 224 to 248 and
        // ends exactly on the display's right edge.
        for (int i = 0; i < c.snapped; ++i) {
            const RECT r = BandSliderRect(display, i, c.snapped, false);
            EXPECT_GE(r.left, display.left);
            EXPECT_LE(r.right, display.right);
        }
    }
}

TEST(LightEqBands, SlidersStandAroundTheDisplay) {
    const RECT display{10, 200, 250, 300};
    // The last argument picks the row: false stands above the display, true below it. Both rows
    // are 101 pixels high and keep 2 pixels clear of the display, so here they span 97 to 198 and
    // 302 to 403.
    const RECT top = BandSliderRect(display, 2, 5, false), bottom = BandSliderRect(display, 4, 5, true);
    EXPECT_EQ(top.left, 10 + 2 * 54);  // (240 - 24) / 4
    EXPECT_EQ(top.top, 200 - 103);
    EXPECT_EQ(top.bottom, 198);
    EXPECT_EQ(bottom.left, 10 + 4 * 54);
    EXPECT_EQ(bottom.right - bottom.left, 24);
    EXPECT_EQ(bottom.top, 302);
    EXPECT_EQ(bottom.bottom, 403);
}

TEST(LightEqBands, ACountChangeClearsTheBandsItKeeps) {
    LightEqBands bands;
    ASSERT_TRUE(bands.SetCount(9));
    // Both the current values and the start values a drag measures from are filled, in both
    // curves, so a change of count that cleared only some of them would be caught below.
    for (int i = 0; i < 9; ++i)
        bands.brightening.values[size_t(i)] = bands.brightening.start[size_t(i)] = bands.darkening.values[size_t(i)] =
            bands.darkening.start[size_t(i)] = 0.5;
    // Going from nine bands to three, the first three slots stay in use but stand for other
    // levels. Their old 0.5 would therefore belong to the wrong tones, and a start left behind
    // would come back with the next drag.
    ASSERT_TRUE(bands.SetCount(3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bands.brightening.values[size_t(i)], 0.0);
        EXPECT_EQ(bands.brightening.start[size_t(i)], 0.0);
        EXPECT_EQ(bands.darkening.values[size_t(i)], 0.0);
        EXPECT_EQ(bands.darkening.start[size_t(i)], 0.0);
    }
    EXPECT_FALSE(bands.SetCount(4)) << "4 snaps to the 3 it has";
}

TEST(LightEqBands, EditRecordsMoveTheBandsNearTheirLevel) {
    struct Case {
        const char* name;
        std::vector<LightCurveEdit> edits;
        bool allBands;
        double expected[5];  // brightening bands after the edits
        int autoBrightening;
    };
    // The weight of a band d levels from the edit.
    const auto w = [](double d) { return std::exp(-d * d / 1800); };
    // A record holds its kind (0 press, 1 drag, 2 release, 3 wheel), the curve (0 brightening, 1
    // darkening), the level and the amount in hundredths. The five bands stand at levels 0, 64,
    // 128, 191 and 255, so a drag of 50 at 128 gives the middle band 0.5 and its lower neighbour,
    // 64 levels away, 0.5 * exp(-4096 / 1800), about 0.05. A drag to 20 after one to 50 gives 0.2
    // and not 0.7, because both measure from the values saved at the press.
    const Case cases[] = {
        {"a drag at the middle", {{0, 0, 128, 0}, {1, 0, 128, 50}, {2, 0, 0, 0}}, false,
         {0.5 * w(128), 0.5 * w(64), 0.5, 0.5 * w(63), 0.5 * w(127)}, 0},
        {"drag steps measure from the start", {{0, 0, 128, 0}, {1, 0, 128, 50}, {1, 0, 128, 20}}, false,
         {0.2 * w(128), 0.2 * w(64), 0.2, 0.2 * w(63), 0.2 * w(127)}, 0},
        {"the A key moves every band alike", {{0, 0, 128, 0}, {1, 0, 30, 40}}, true, {0.4, 0.4, 0.4, 0.4, 0.4}, 0},
        {"pinned at 1", {{0, 0, 128, 0}, {1, 0, 0, 100000}}, true, {1, 1, 1, 1, 1}, 0},
        {"pinned at 0", {{0, 0, 128, 0}, {1, 0, 0, -100000}}, true, {0, 0, 0, 0, 0}, 0},
        {"wheel steps are kept at once", {{3, 0, 255, 1}, {3, 0, 255, 1}, {3, 0, 255, 1}}, false,
         {0.03 * w(255), 0.03 * w(191), 0.03 * w(127), 0.03 * w(64), 0.03}, 0},
        {"darkening leaves brightening", {{0, 1, 128, 0}, {1, 1, 128, 50}}, false, {0, 0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightEqBands bands;
        for (const LightCurveEdit& e : c.edits) bands.Apply(e, c.allBands);
        // The brightening bands are checked in the darkening case too: they have to stay 0 and
        // keep their automatic flag at 1, since an edit turns off the flag of its own curve alone.
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(bands.brightening.values[size_t(i)], c.expected[i], 1e-12) << i;
        EXPECT_EQ(bands.autoBrightening, c.autoBrightening);
    }
    // A wheel step moves the band at the level by exactly 0.01, the far ones by almost nothing.
    LightEqBands bands;
    // No press comes before this step, so a wheel record has to work without saved start values.
    // Band 0 lies 128 levels away and gets 0.01 * exp(-16384 / 1800), about 1.1e-6, which is why
    // the limit below is 2e-6 and not zero.
    bands.Apply({3, 1, 128, 1}, false);
    EXPECT_DOUBLE_EQ(bands.darkening.values[2], 0.01);
    EXPECT_LT(bands.darkening.values[0], 2e-6);
    EXPECT_EQ(bands.autoDarkening, 0);
}

TEST(LightEqBands, SlidersAndStrengthsWithoutDrift) {
    // Each position is tried because hundredths are not exact in a double: 0.29 * 100 comes out
    // just below 29, and truncating it would move the slider to 28. With the flag set, positions
    // run from 0 down to -100.
    for (int p = 0; p <= 100; ++p) {
        EXPECT_EQ(BandSliderOf(BandOfSlider(p, false), false), p);
        EXPECT_EQ(BandSliderOf(BandOfSlider(-p, true), true), -p);
    }
    EXPECT_EQ(BandSliderOf(0.3, true), -30);
    EXPECT_EQ(BandSliderOf(2.0, false), 100);
    // Level 64 is 25 percent of 255. One side gets that share and the other the remaining 75, so
    // the two add up to 100.
    EXPECT_EQ(StrengthAtLevel(64, false), 75);
    EXPECT_EQ(StrengthAtLevel(64, true), 25);
    EXPECT_EQ(StrengthCaption(L"Brightening", 0, L"manual"), L"Brightening (manual)");
    EXPECT_EQ(StrengthCaption(L"Brightening", 1, L"manual"), L"Brightening");
}

TEST(LightEqBands, TheLceTextReadsBackAndRefusesWhatItCannotHold) {
    LceSettings s;
    s.bands.SetCount(5);
    s.bands.brightening.values = {0.1, 0.25, 0.5, 0.75, 1.0};
    s.bands.darkening.values = {0, 0.3, 0, 0.07, 0};
    s.bands.autoBrightening = 0;
    s.brighteningStrength = 40, s.darkeningStrength = 20, s.contrast = -12, s.fillLight = 30, s.warning = 1;
    const std::wstring text = WriteLceSettings(s);
    // The two ids are pinned in exactly this spelling. They are part of the text format, so a
    // change of spelling in the writer has to fail here.
    EXPECT_NE(text.find(L"AutoBrigthening"), std::wstring::npos);
    EXPECT_NE(text.find(L"id=\"Brigthening\""), std::wstring::npos);
    LceSettings read;
    ASSERT_TRUE(ReadLceSettings(text, read));
    EXPECT_EQ(read.bands.count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(read.bands.brightening.values[size_t(i)], s.bands.brightening.values[size_t(i)]);
        EXPECT_DOUBLE_EQ(read.bands.darkening.values[size_t(i)], s.bands.darkening.values[size_t(i)]);
    }
    EXPECT_EQ(read.bands.autoBrightening, 0);
    EXPECT_EQ(read.bands.autoDarkening, 1);
    EXPECT_EQ(read.contrast, -12);
    EXPECT_EQ(read.fillLight, 30);
    EXPECT_EQ(read.warning, 1);
    EXPECT_EQ(read.brighteningStrength, 0) << "the strengths are not read";
    // Only the beginning is compared, because the two structs differ by now: the strengths were 40
    // and 20 in the first and are 0 in the one read back.
    EXPECT_EQ(WriteLceSettings(read).substr(0, 40), text.substr(0, 40));

    struct Case {
        const wchar_t* params;  // inside the command
        int count;
        double firstBrightening;
    };
    // Band ids count from 1 and hold hundredths, so BrightenBand1 at 45 lands in slot 0 as 0.45,
    // while 150 and -20 are held to 1 and 0. A text without a count gives seven bands.
    const Case cases[] = {
        {L"", 7, 0},
        {L"<int id=\"NumToneBands\">1</int><int id=\"BrightenBand1\">150</int>", 2, 1.0},
        {L"<int id=\"NumToneBands\">100</int><int id=\"BrightenBand1\">-20</int>", 9, 0},
        {L"<int id=\"NumToneBands\">-5</int>", 2, 0},
        {L"<int id=\"NumToneBands\">6</int><int id=\"BrightenBand1\">45</int><int id=\"BrightenBand7\">80</int>", 5, 0.45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.params)));
        LceSettings got;
        ASSERT_TRUE(ReadLceSettings(std::wstring(L"<command><name>LCE</name><parameters>") + c.params + L"</parameters></command>", got));
        EXPECT_EQ(got.bands.count, c.count);
        EXPECT_DOUBLE_EQ(got.bands.brightening.values[0], c.firstBrightening);
        // In the last case 6 snaps to 5, so the 80 given for BrightenBand7 must not turn up in
        // slot 6, where a later change to more bands could bring it to light.
        for (int i = got.bands.count; i < kMostBands; ++i) EXPECT_EQ(got.bands.brightening.values[size_t(i)], 0.0);
    }
    LceSettings untouched;
    // A value other than the default, so that a failed read that reset the struct would show.
    untouched.contrast = 7;
    EXPECT_FALSE(ReadLceSettings(L"not a command", untouched));
    EXPECT_EQ(untouched.contrast, 7);
}

TEST(LightEqBands, TheRegistryCountIsSnapped) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's registry files.
    const auto dir = std::filesystem::temp_directory_path() / ("light-eq-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
    registry::CloseHives();
    EXPECT_EQ(ReadStoredBandCount(5), 5) << "nothing stored";
    struct Case {
        DWORD stored;
        int count;
    };
    // 0xFFFFFFFF has to be taken as the signed -1, which snaps to 2. Taken as unsigned it would be
    // a huge count and snap to 9.
    for (const Case& c : {Case{7, 7}, Case{0, 2}, Case{12, 9}, Case{0xFFFFFFFF, 2}, Case{4, 3}}) {
        RegistryKey key;
        ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, kLceKey), 0);
        ASSERT_EQ(key.SetDWORD(kBandCountValue, c.stored), 0);
        EXPECT_EQ(ReadStoredBandCount(5), c.count) << c.stored;
    }
    StoreBandCount(6);
    // The argument is the fallback for a missing value. Passing 9 shows that the 5 comes from the
    // stored 6, snapped, and not from the fallback.
    EXPECT_EQ(ReadStoredBandCount(9), 5);
    // The hives are closed while the variable still names the test's directory and before that
    // directory is deleted.
    registry::CloseHives();
    unsetenv("LUMVUE_REGISTRY_DIR");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace LightEqBandsTest_cpp
