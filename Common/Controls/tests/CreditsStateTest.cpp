/*
 * Drives a credits state tick by tick, with a fake text measure and a set seed, and checks its
 * phases, alpha, names and drawn rectangle. A text set in the first slot fades in, holds and fades
 * out in phase 1; the names run in phase 4, each time under one of several motions. Blending and
 * gradient are worked out on a few bytes and colours. The version texts are read from a module
 * loaded at run time, and from a null module for the case without version data.
 */
#include "Controls/CreditsState.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>

namespace CreditsStateTest_cpp {
namespace {
namespace {

// 10 px a character at 20 points, scaled with the size.
SIZE FakeMeasure(const std::wstring& text, int points) { return {LONG(text.size() * points / 2), LONG(points * 3 / 2)}; }

CCreditsState Make(const CreditsTexts& texts, uint32_t seed = 7) {
    return CCreditsState(texts, {400, 300}, FakeMeasure, 1, seed);
}

}  // namespace

// The alpha reaches 255 in 51 ticks, which is 5 a tick on average, and falls back to 0 in as many.
TEST(CreditsStateTest, AFadeIs51And100And51Ticks) {
    CreditsTexts texts;
    texts.texts[0] = L"Lumvue";
    CCreditsState s = Make(texts);
    s.Tick();  // phase 0 moves on
    // The loops count differently. The first ticks and then looks at the stage, so the tick that
    // leaves stage 1 is not counted and is added afterwards. The other two count and then tick, so
    // the tick that leaves is already in.
    int fadeIn = 0, hold = 0, fadeOut = 0;
    while (s.Tick(), s.Stage() == 1) ++fadeIn;
    ++fadeIn;  // the tick that reached 255
    EXPECT_EQ(s.Alpha(), 255);
    while (s.Phase() == 1 && s.Stage() == 2) ++hold, s.Tick();
    while (s.Phase() == 1) ++fadeOut, s.Tick();
    EXPECT_EQ(fadeIn, 51);
    EXPECT_EQ(hold, 100);
    EXPECT_EQ(fadeOut, 51);
    EXPECT_EQ(s.Alpha(), 0);
}

// An empty text must not hold its phase for the 202 ticks of a full fade: two ticks reach the
// names.
TEST(CreditsStateTest, NoTextsStartTheNamesAtOnce) {
    CreditsTexts texts;
    texts.names = L"Ann,Bob,Cy";
    CCreditsState s = Make(texts);
    s.Tick();
    s.Tick();
    EXPECT_EQ(s.Phase(), 4);
    EXPECT_TRUE(s.HasText());
    EXPECT_NE(s.Motion(), 0);
}

TEST(CreditsStateTest, ShuffleKeepsEveryNameAndIdlesWithoutNames) {
    CreditsTexts texts;
    texts.names = L"A,B,C,D,E,F";
    CCreditsState s = Make(texts, 12345);
    // A multiset ignores the shuffled order but still shows a name that was lost or doubled.
    std::multiset<std::wstring> names(s.Names().begin(), s.Names().end());
    EXPECT_EQ(names, (std::multiset<std::wstring>{L"A", L"B", L"C", L"D", L"E", L"F"}));
    // One name or none: no shuffle (it would divide by zero or index past the list).
    for (const wchar_t* list : {L"Solo", L""}) {
        texts.names = list;
        CCreditsState one = Make(texts);
        // An empty list must give no name at all, not one empty name; it still reaches phase 4,
        // but without text to draw.
        EXPECT_EQ(one.Names().size(), *list ? 1u : 0u);
        for (int i = 0; i < 400; ++i) one.Tick();
        EXPECT_EQ(one.Phase(), 4);
        EXPECT_EQ(one.HasText(), *list != 0);
    }
}

TEST(CreditsStateTest, EveryMotionIsDrawnOnlyInTheBandAndEnds) {
    CreditsTexts texts;
    texts.names = L"A rather long name,Bo,Someone Else,Dee,Ed,Flo,Gus,Hal";
    texts.texts[0] = L"First";
    texts.texts[2] = L"Third";
    CCreditsState s = Make(texts, 99);
    std::set<int> kinds;
    const RECT band = s.Band();
    // The limit of 40000 ticks stops the test if a motion hangs and the seven kinds are not
    // reached.
    for (int tick = 0; tick < 40000 && kinds.size() < 7; ++tick) {
        s.Tick();
        if (s.Phase() == 4) kinds.insert(s.Motion());
        RECT r = s.DrawnRect();
        // An empty rectangle means that nothing is drawn at this tick, so the band does not apply
        // to it.
        if (r.right > r.left) {
            ASSERT_GE(r.top, band.top);
            ASSERT_LE(r.bottom, band.bottom);
        }
    }
    EXPECT_EQ(kinds.size(), 7u) << "every motion runs and ends";
}

TEST(CreditsDrawingTest, BlendAndGradient) {
    uint8_t a[] = {0, 200, 100, 50};
    const uint8_t b[] = {255, 0, 100, 51};
    BlendTextBytes(a, b, 4, 128);
    // (255 - 0) x 128 >> 8 = 32640 >> 8 = 127: the half is cut off.
    EXPECT_EQ(a[0], 127);
    EXPECT_EQ(a[1], 100);  // (0 - 200) x 128 >> 8 = -100
    EXPECT_EQ(a[2], 100);
    // A difference of 1 gives 128 >> 8 = 0, so the byte stays as it was.
    EXPECT_EQ(a[3], 50);
    EXPECT_EQ(CreditsGradientRow(0, 200, RGB(6, 206, 126), RGB(160, 252, 216)), RGB(6, 206, 126));
    // Halfway down, 255, 101 and 10 give 127.5, 50.5 and 5, each cut to a whole number.
    EXPECT_EQ(CreditsGradientRow(100, 200, RGB(0, 0, 0), RGB(255, 101, 10)), RGB(127, 50, 5));
}

// A module with the product version 3.0.1234.56.
TEST(VersionItemTextTest, BothFormsOfAModulesVersion) {
    void* module = dlopen(LUMVUE_VERSION_MODULE.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    struct Row {
        const wchar_t* format;
        bool labelled;
        const wchar_t* label;
        std::wstring text;
    };
    // The plain form pads the last number to four digits, 56 to 0056. The labelled form takes the
    // first three numbers and drops the last. Only the first %s is filled.
    const Row rows[] = {
        {L"%s", false, nullptr, L"3.0.1234.0056"},
        {L"Version %s", false, nullptr, L"Version 3.0.1234.0056"},
        {L"%s", true, L"Build", L"3.0 (Build 1234)"},
        {L"Version %s", true, L"Build", L"Version 3.0 (Build 1234)"},
        {L"%s", true, nullptr, L"3.0 ( 1234)"},  // the blank before the build number stays
        {L"No place", false, nullptr, L"No place"},
        {L"%s and %s", false, nullptr, L"3.0.1234.0056 and %s"},
        {L"", false, nullptr, L""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.labelled ? VersionItemText(module, row.format, row.label) : VersionText(module, row.format),
                  row.text)
            << row.format;
    }
    // At most 80 characters: of the format as read, and of the result.
    const std::wstring longFormat = std::wstring(75, L'x') + L"%s";
    // The format's 77 characters fit, but the filled text does not: 75 and the first 5 of the
    // version make 80.
    EXPECT_EQ(VersionText(module, longFormat), std::wstring(75, L'x') + L"3.0.1");
    // Here the format itself has 81 characters. It is cut to 80 before filling, which splits the
    // %s and leaves a bare % with nothing to fill.
    EXPECT_EQ(VersionText(module, std::wstring(79, L'y') + L"%s"), std::wstring(79, L'y') + L"%");
    dlclose(module);
}

TEST(VersionItemTextTest, FillsTheFormatsString) {
    // The test program carries no version data: 0.0 and build 0.
    EXPECT_EQ(VersionItemText(nullptr, L"Version %s", L"Build"), L"Version 0.0 (Build 0)");
    EXPECT_EQ(VersionItemText(nullptr, L"No place", L"Build"), L"No place");
    EXPECT_EQ(VersionItemText(nullptr, std::wstring(100, L'x'), nullptr).size(), 80u);
}

}  // namespace
}  // namespace CreditsStateTest_cpp
