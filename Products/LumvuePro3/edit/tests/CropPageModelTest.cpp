// The crop ratio store on a registry of the test's own (filled when empty, left alone otherwise,
// unusable entries skipped but kept, names that are key paths refused), and the crop page's
// arithmetic: units, maxima, oriented ratios, the limited rectangle, the cut with its print
// resolution, and the "Crop" settings text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>


#include "Edit/CropPageModel.h"
#include "Edit/CropRatioStore.h"
#include "Foundation/RegistryKey.h"
#include "ImageLibTesting/TestImages.h"
#include "Registry/RegistryStore.h"
#include "WinTesting/ScratchRegistry.h"
#include "TitledRegistry.h"
#include "Win/TextCodec.h"


namespace CropPageModelTest_cpp {
namespace {
namespace {

// Exercises two halves: a ratio store kept as one registry sub-key per ratio, and pure crop
// arithmetic that needs no registry. The store tests share this fixture: they seed or inspect the
// key with raw RegistryKey calls and go through ReadCropRatios, StoreCropRatio and DeleteCropRatio
// for the behaviour under test, so both sides of the storage format are checked. ReadCropRatios
// also writes, filling an empty key, so whether a test calls it first decides the counts that
// follow. The CropPageModel tests are mostly tables of input and expected rows, then end with a
// cut on a real image and a settings text written and read back.
class CropRatioStoreTest : public ScratchRegistryTest {
protected:
    // A sub-key written with the registry's own calls, as another program or an old version would.
    static void PutRaw(const wchar_t* name, const DWORD* width, const DWORD* height) {
        // A null side is simply not written, which is how an entry lacking one value is made. The
        // ASSERT sits in a helper, so a failure leaves only this function and the calling test
        // carries on.
        RegistryKey key;
        ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, (std::wstring(kCropRatiosKey) + L"\\" + name).c_str()), 0);
        if (width) key.SetDWORD(L"Width", *width);
        if (height) key.SetDWORD(L"Height", *height);
    }
    // Counts the keys themselves rather than the listed ratios, so entries that ReadCropRatios
    // skips still show up here. A test that has stored nothing expects 0.
    static int SubKeyCount() {
        RegistryKey key;
        key.OpenReadKey(HKEY_CURRENT_USER, kCropRatiosKey);
        StringTable names;
        names.m_owner = 1;
        key.EnumSubKeys(names);
        return names.GetCount();
    }
    // The same module goes to ReadCropRatios and DefaultCropRatios, so names taken from its
    // strings compare equal on both sides.
    TitleModule module_;
};

}  // namespace

TEST_F(CropRatioStoreTest, AnEmptyKeyIsFilledWithTheElevenRatios) {
    const std::vector<CropRatio> ratios = ReadCropRatios(&module_);
    ASSERT_EQ(ratios.size(), 11u);
    EXPECT_EQ(SubKeyCount(), 11);
    // Every default is listed with its sides, whatever order the store enumerates in.
    for (const CropRatio& expected : DefaultCropRatios(&module_))
        EXPECT_NE(std::find(ratios.begin(), ratios.end(), expected), ratios.end()) << win::WideToUtf8(expected.name);
    // The sides are stored as 9 and 16 although the name says 16 x 9. Code must take the
    // proportion from the sides and the orientation, never from the order in the name.
    EXPECT_NE(std::find(ratios.begin(), ratios.end(), CropRatio{L"16 x 9", 9, 16}), ratios.end());
    EXPECT_NE(std::find(ratios.begin(), ratios.end(), CropRatio{T(27388), 1, 1}), ratios.end());
    // A second read finds them and writes nothing more.
    EXPECT_EQ(ReadCropRatios(&module_).size(), 11u);
}

TEST_F(CropRatioStoreTest, AKeyWithOneRatioIsLeftAsItIs) {
    // 7 x 5 is not one of the defaults, so a single listed ratio proves that nothing was filled in
    // beside it.
    const DWORD seven = 7, five = 5;
    PutRaw(L"7 x 5", &seven, &five);
    const std::vector<CropRatio> ratios = ReadCropRatios(&module_);
    ASSERT_EQ(ratios.size(), 1u);
    EXPECT_EQ(ratios[0], (CropRatio{L"7 x 5", 7, 5}));
    EXPECT_EQ(SubKeyCount(), 1);
}

// Sides that would divide by zero or turn the proportion over are not listed, nor do they
// count as a usable ratio; the store keeps them (they are the user's).
TEST_F(CropRatioStoreTest, EntriesWithoutTwoPositiveSidesAreSkippedButKept) {
    // The registry holds unsigned values, so -4 is stored as 4294967292. It is refused only if the
    // side is read back as a signed number.
    const DWORD zero = 0, three = 3, negative = DWORD(-4), two = 2;
    PutRaw(L"zero height", &three, &zero);
    PutRaw(L"zero width", &zero, &three);
    PutRaw(L"no height", &three, nullptr);
    PutRaw(L"negative", &negative, &three);
    PutRaw(L"good", &two, &three);
    const std::vector<CropRatio> ratios = ReadCropRatios(&module_);
    ASSERT_EQ(ratios.size(), 1u);
    EXPECT_EQ(ratios[0].name, L"good");
    // Five keys means that the four unusable entries were not deleted and that the one good entry
    // was enough to keep the defaults out.
    EXPECT_EQ(SubKeyCount(), 5);
}

TEST_F(CropRatioStoreTest, ACustomRatioIsStoredOnceUnderItsName) {
    // This first read puts the eleven defaults in place, which makes the expected total 11 + 1 =
    // 12 after the custom ratio is stored twice. The name is the key, so the second store lands on
    // the same entry.
    ReadCropRatios(&module_);
    const CropRatio custom{CustomCropRatioName(7, 5), 7, 5};
    EXPECT_EQ(custom.name, L"7 x 5");
    ASSERT_TRUE(StoreCropRatio(custom));
    ASSERT_TRUE(StoreCropRatio(custom));
    const std::vector<CropRatio> ratios = ReadCropRatios(&module_);
    EXPECT_EQ(std::count(ratios.begin(), ratios.end(), custom), 1);
    EXPECT_EQ(ratios.size(), 12u);
    RegistryKey key;
    ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, (std::wstring(kCropRatiosKey) + L"\\7 x 5").c_str()), 0);
    EXPECT_EQ(key.GetDWORD(L"Width", 0), 7u);
    EXPECT_EQ(key.GetDWORD(L"Height", 0), 5u);
}

TEST_F(CropRatioStoreTest, NamesThatAreNoSingleKeyAndSidesNotPositiveAreRefused) {
    // A backslash would address a nested key and an empty name the ratios key itself. The other
    // two rows have good names, so their refusal comes from the sides 0 and -1 alone.
    const struct {
        CropRatio ratio;
    } rows[] = {{{L"a\\b", 1, 2}}, {{L"", 1, 2}}, {{L"0 x 2", 0, 2}}, {{L"2 x -1", 2, -1}}};
    for (const auto& row : rows) EXPECT_FALSE(StoreCropRatio(row.ratio)) << win::WideToUtf8(row.ratio.name);
    EXPECT_FALSE(DeleteCropRatio(L"..\\Crop"));
    // No read comes before this count, because ReadCropRatios would fill the empty key and hide
    // whether a refused ratio had been written.
    EXPECT_EQ(SubKeyCount(), 0);
}

TEST_F(CropRatioStoreTest, DeletingARatioRemovesOnlyItsKey) {
    ReadCropRatios(&module_);
    EXPECT_TRUE(DeleteCropRatio(L"4 x 3"));
    EXPECT_FALSE(DeleteCropRatio(L"4 x 3"));
    // Ten are left because filling happens only when no ratio is there; a deleted default does not
    // come back while others remain.
    const std::vector<CropRatio> ratios = ReadCropRatios(&module_);
    EXPECT_EQ(ratios.size(), 10u);
    EXPECT_EQ(std::find_if(ratios.begin(), ratios.end(), [](const CropRatio& r) { return r.name == L"4 x 3"; }),
              ratios.end());
}

TEST_F(CropRatioStoreTest, OutsideBrightnessDefaultsAndIsHeldToTheSlider) {
    EXPECT_EQ(ReadCropOutsideBrightness(), -40) << "first use: no key yet";
    StoreCropOutsideBrightness(-25);
    EXPECT_EQ(ReadCropOutsideBrightness(), -25);
    RegistryKey key;
    // The key stays while its value goes, which is a different path from the first use above,
    // where the key itself is absent.
    ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, kCropKey), 0);
    key.DeleteValue(L"OutsideBrightness");
    EXPECT_EQ(ReadCropOutsideBrightness(), -40) << "a key without the value";
    // -900 is stored as a wrapped unsigned value, so the result -50 shows both the signed reading
    // and the lower limit.
    key.SetDWORD(L"OutsideBrightness", DWORD(-900));
    EXPECT_EQ(ReadCropOutsideBrightness(), -50);
}

TEST(CropPageModel, UnitConversions) {
    // Lengths pass through inches with rounded factors: 0.3937 inches per centimetre and 25.3807
    // (1 / 0.0394) millimetres per inch. Thus 10 cm becomes 3.937 inches and then 99.92 mm, not
    // 100. Results in pixels are rounded to whole numbers: 25.4 mm at 300 dpi is about 300.2 and
    // gives 300.
    const struct {
        CropSize size;
        int from, to, dpi;
        CropSize expected;
    } rows[] = {
        {{1200, 600}, kCropPixels, kCropInches, 300, {4.0, 2.0}},
        {{10, 5}, kCropCentimetres, kCropMillimetres, 300, {10 * 0.3937 * 25.38071065989848, 5 * 0.3937 * 25.38071065989848}},
        {{4, 2}, kCropInches, kCropPixels, 300, {1200, 600}},
        {{2.54, 1}, kCropCentimetres, kCropPixels, 100, {100, 39}},  // 39.37 rounds down
        {{25.4, 12.7}, kCropMillimetres, kCropPixels, 300, {300, 150}},
        {{640, 480}, kCropPixels, kCropPixels, 300, {640, 480}},
        {{640, 480}, kCropPixels, kCropInches, 0, {640, 480}},  // no resolution: nothing changes
    };
    for (const auto& row : rows) {
        const CropSize got = ConvertCropSize(row.size, row.from, row.to, row.dpi);
        EXPECT_NEAR(got.width, row.expected.width, 1e-9) << row.from << " -> " << row.to;
        EXPECT_NEAR(got.height, row.expected.height, 1e-9) << row.from << " -> " << row.to;
    }
    EXPECT_EQ(FormatCropValue(ConvertCropSize({1200, 1}, kCropPixels, kCropInches, 300).width, kCropInches), L"4.00");
    EXPECT_EQ(FormatCropValue(ConvertCropSize({10, 1}, kCropCentimetres, kCropMillimetres, 300).width, kCropMillimetres),
              L"99.92");
    EXPECT_EQ(FormatCropValue(1199.6, kCropPixels), L"1200");
}

TEST(CropPageModel, MaximumFollowsTheKeptProportion) {
    // The ratio is height per width. At 0.5 the full width 3000 needs a height of 1500, which
    // fits; at 1.0 it would need 3000, more than the 2000 there are, so the height sets the limit
    // and the width follows. The limit is converted to the unit last: 2000 pixels at 200 dpi are
    // 10 inches.
    const struct {
        int w, h;
        bool keep;
        double ratio;
        int unit, dpi;
        double maxW, maxH;
    } rows[] = {
        {3000, 2000, false, 0.5, kCropPixels, 300, 3000, 2000},
        {3000, 2000, true, 1.0, kCropPixels, 300, 2000, 2000},
        {3000, 2000, true, 0.5, kCropPixels, 300, 3000, 1500},
        {3000, 2000, true, 1.0, kCropInches, 200, 10, 10},
        {0, 0, true, 1.0, kCropPixels, 300, -1, -1},  // no image: no limit
    };
    for (const auto& row : rows) {
        const CropSize max = CropMaximum(row.w, row.h, row.keep, row.ratio, row.unit, row.dpi);
        EXPECT_DOUBLE_EQ(max.width, row.maxW);
        EXPECT_DOUBLE_EQ(max.height, row.maxH);
    }
}

TEST(CropPageModel, ListedRatiosTurnToTheOrientation) {
    const CropRatio fourByThree{L"4 x 3", 4, 3};
    EXPECT_DOUBLE_EQ(RatioOfEntry(fourByThree, false), 4.0 / 3);
    EXPECT_DOUBLE_EQ(RatioOfEntry(fourByThree, true), 3.0 / 4);
    // The sides are stored the other way round from 4 x 3, yet false still gives the value above 1
    // and true the one below 1.
    const CropRatio sixteenByNine{L"16 x 9", 9, 16};
    EXPECT_DOUBLE_EQ(RatioOfEntry(sixteenByNine, false), 16.0 / 9);
    EXPECT_DOUBLE_EQ(RatioOfEntry(sixteenByNine, true), 9.0 / 16);
    EXPECT_DOUBLE_EQ(OrientedRatio(1.0, true), 1.0);
    // A width of 0 has no ratio, since the width is the divisor; callers must check the optional
    // before using it.
    EXPECT_EQ(ImageRatio(0, 200), std::nullopt);
    EXPECT_DOUBLE_EQ(*ImageRatio(300, 200), 2.0 / 3);
}

TEST(CropPageModel, TheRectangleIsLimitedToTheImage) {
    const struct {
        RECT in, out;
    } rows[] = {
        {{10, 20, 110, 120}, {10, 20, 110, 120}},
        {{-5, -5, 400, 300}, {0, 0, 300, 200}},
        {{350, 250, 400, 300}, {0, 0, 300, 200}},  // left and top beyond the image start again at 0
    };
    for (const auto& row : rows) {
        const RECT r = LimitCropRect(row.in, 300, 200);
        EXPECT_EQ(r.left, row.out.left);
        EXPECT_EQ(r.top, row.out.top);
        EXPECT_EQ(r.right, row.out.right);
        EXPECT_EQ(r.bottom, row.out.bottom);
    }
}

TEST(CropPageModel, TheCutCarriesThePrintResolution) {
    EXPECT_EQ(PixelsPerMetre(300), 11811);
    // 240 dpi is about 9448.8 pixels per metre, so the value is cut off, not rounded up to 9449.
    EXPECT_EQ(PixelsPerMetre(240), 9448);
    const CDIBPtr source = testimg::Noise(300, 200, 24);
    CDIBPtr cut;
    // Right and bottom are exclusive: 30 to 130 and 40 to 90 give 100 x 50 pixels, and the last
    // one comes from (129, 89) in the source.
    ASSERT_TRUE(CutCrop(source, {30, 40, 130, 90}, kCropInches, 240, cut));
    ASSERT_EQ(cut->GetWidth(), 100);
    ASSERT_EQ(cut->GetHeight(), 50);
    EXPECT_EQ(testimg::Pixel(cut, 0, 0), testimg::Pixel(source, 30, 40));
    EXPECT_EQ(testimg::Pixel(cut, 99, 49), testimg::Pixel(source, 129, 89));
    EXPECT_EQ(testimg::H(cut)->biXPelsPerMeter, 9448);
    EXPECT_EQ(testimg::H(cut)->biYPelsPerMeter, 9448);
    // Pixels, or no resolution, leave the header's resolution as the cut made it.
    CDIBPtr plain;
    ASSERT_TRUE(CutCrop(source, {0, 0, 10, 10}, kCropPixels, 240, plain));
    EXPECT_NE(testimg::H(plain)->biXPelsPerMeter, 9448);
    // A rectangle with nothing inside the image cuts nothing.
    CDIBPtr none;
    // Left equals right here, so the width is 0 although the height is 50; one empty direction is
    // enough to refuse.
    EXPECT_FALSE(CutCrop(source, {100, 100, 100, 150}, kCropInches, 240, none));
    EXPECT_FALSE(CutCrop(CDIBPtr(), {0, 0, 10, 10}, kCropInches, 240, none));
}

TEST(CropPageModel, SettingsTextRoundTripsAndReadsOutsideInputSafely) {
    CropSettings s;
    s.keepProportion = 1;
    s.landscape = 1;
    s.proportion = 4;
    s.unit = kCropInches;
    s.width = L"4.00";
    s.height = L"3.00";
    s.dpi = L"300";
    s.rect = {10, 20, 1210, 920};
    const std::wstring text = WriteCropSettings(s);
    for (const wchar_t* id : {L"CropPortion", L"CropLandscape", L"Proportion", L"Units", L"Width", L"Height", L"DPI",
                              L"RectLeft", L"RectTop", L"RectRight", L"RectBottom"})
        EXPECT_NE(text.find(id), std::wstring::npos) << win::WideToUtf8(id);
    EXPECT_LT(text.find(L"CropPortion"), text.find(L"RectBottom"));
    CropSettings back;
    ASSERT_TRUE(ReadCropSettings(text, back));
    EXPECT_EQ(back.keepProportion, 1);
    EXPECT_EQ(back.landscape, 1);
    EXPECT_EQ(back.proportion, 4);
    EXPECT_EQ(back.unit, kCropInches);
    EXPECT_EQ(back.width, L"4.00");
    EXPECT_EQ(back.dpi, L"300");
    EXPECT_EQ(back.rect.right, 1210);

    // The writer accepts these values and the reader corrects them: unit 9 becomes pixels and
    // forty digits are cut to twenty. Since back still holds inches from the first read, the
    // pixels found in it must come from this one.
    CropSettings odd;
    odd.unit = 9;
    odd.width = std::wstring(40, L'9');
    ASSERT_TRUE(ReadCropSettings(WriteCropSettings(odd), back));
    EXPECT_EQ(back.unit, kCropPixels);
    EXPECT_EQ(back.width.size(), 20u);
    EXPECT_FALSE(ReadCropSettings(L"not a command", back));
}

}  // namespace
}  // namespace CropPageModelTest_cpp
