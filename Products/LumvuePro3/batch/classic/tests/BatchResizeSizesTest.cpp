// The resize's arithmetic and settings without files: the fit rules, the new size of each mode
// with its refusals, the unit changes of the print size, the output names and the settings table
// with the locale's unit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BatchClassic/BatchResize.h"
#include "BatchTestTools.h"
#include "CodecPlugIns.h"
#include "Registry/RegistryStore.h"
#include "Registry/RegistryValues.h"
#include "Win/TextCodec.h"

namespace BatchResizeSizesTest_cpp {
namespace {

namespace fs = std::filesystem;

// Each line ends with its own newline, so an empty log gives an empty string and a single
// comparison also catches a surplus line.
std::string Text(const std::vector<std::wstring>& log) {
    std::string text;
    for (const std::wstring& line : log) text += win::WideToUtf8(line) + "\n";
    return text;
}

// The tables are declared before `resize_` because it is given their addresses: members are built
// in order and destroyed in reverse, so the tables outlive it. GoogleTest builds a new fixture for
// each test, so settings made on `resize_` last only within one test.
class BatchResizeSizesTest : public testing::Test {
protected:
    CDirRefTable changed_, added_, removed_;
    CBatchResize resize_{nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm"};
};

// Inside and cover pick opposite sides. 4000x2000 has the ratio 2 against the box's 1.33, so
// inside scales by the width (800 / 4000 × 2000 = 400) and cover by the height (600 / 2000 × 4000
// = 1200). For 2000x4000 the choice turns round. An unknown rule or a picture without width gives
// 0x0, which a caller has to treat as no size.
TEST_F(BatchResizeSizesTest, FitRulesOverWideTallAndEqualRatios) {
    struct Case {
        SIZE old, box;
        int32_t rule;
        SIZE fitted;
    };
    const Case cases[] = {
        // A picture wider than the box.
        {{4000, 2000}, {800, 600}, CBatchResize::kFitWidth, {800, 400}},
        {{4000, 2000}, {800, 600}, CBatchResize::kFitHeight, {1200, 600}},
        {{4000, 2000}, {800, 600}, CBatchResize::kFitInside, {800, 400}},
        {{4000, 2000}, {800, 600}, CBatchResize::kCover, {1200, 600}},
        // A taller one.
        {{2000, 4000}, {800, 600}, CBatchResize::kFitWidth, {800, 1600}},
        {{2000, 4000}, {800, 600}, CBatchResize::kFitHeight, {300, 600}},
        {{2000, 4000}, {800, 600}, CBatchResize::kFitInside, {300, 600}},
        {{2000, 4000}, {800, 600}, CBatchResize::kCover, {800, 1600}},
        // Equal ratios take the width's branch.
        {{1600, 1200}, {800, 600}, CBatchResize::kFitInside, {800, 600}},
        {{1600, 1200}, {800, 600}, CBatchResize::kCover, {800, 600}},
        // round = +0.5 and cut: 800 / 3000 × 1999 = 533.07, 600 / 1999 × 3001 = 900.75.
        {{3000, 1999}, {800, 600}, CBatchResize::kFitWidth, {800, 533}},
        {{3001, 1999}, {800, 600}, CBatchResize::kFitHeight, {901, 600}},
        {{4000, 2000}, {800, 600}, 7, {0, 0}},
        {{0, 2000}, {800, 600}, CBatchResize::kFitInside, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.old.cx << "x" << c.old.cy << " rule " << c.rule);
        const SIZE fitted = CBatchResize::FitSize(c.old, c.box, c.rule);
        EXPECT_EQ(fitted.cx, c.fitted.cx);
        EXPECT_EQ(fitted.cy, c.fitted.cy);
    }
}

// Each row sets up one mode through its `set` function, then gives either the size expected or the
// one log line of the refusal. A refusal is a false return together with a line; a success leaves
// the log empty.
TEST_F(BatchResizeSizesTest, NewSizesOfEachModeAndTheirRefusals) {
    struct Case {
        const char* name;
        int32_t operation;
        std::function<void(CBatchResize&)> set;
        SIZE old;
        bool resized;
        SIZE size;
        const char* log;  // the line's text after "a.jpg : "
    };
    // The inner lambda copies `value` and `applyTo`, since it runs from the table long after this
    // call has returned.
    const auto percent = [](int32_t value, int32_t applyTo) {
        return [=](CBatchResize& r) {
            r.Percent = value;
            r.PercentageApplyTo = applyTo;
        };
    };
    // `rule` goes to `Resize`, which says whether enlarging or reducing is allowed, not to the fit
    // rule. `AspectRatio` is left at the object's own value; the rows that keep the ratio expect a
    // fit inside, as 4000x2000 in 800x600 gives 800x400.
    const auto box = [](int32_t w, int32_t h, int32_t keep, int32_t rule) {
        return [=](CBatchResize& r) {
            r.PixelWidth = w, r.PixelHeight = h, r.bAspectRatio = keep, r.Resize = rule;
        };
    };
    // `resolution` is an index into a list, not a number of pixels per inch. Index 3 works out as
    // 300 (4 inches give 1200 pixels) and index 0 as 72 (6 inches give 432); 9 is outside the list
    // and is refused.
    const auto print = [](double w, double h, int32_t unit, int32_t resolution, int32_t keep) {
        return [=](CBatchResize& r) {
            r.ActualWidth = w, r.ActualHeight = h, r.ActualUnit = unit, r.ActualResolution = resolution;
            r.bAspectRatioForActual = keep, r.AspectRatioForActual = CBatchResize::kFitInside;
        };
    };
    // At 25 percent, 1002x602 comes to 250.5 and 150.5, expected as 251x151. One percent of 40x30
    // rounds to 0x0, so it is refused with the same line as a picture without pixels. Print sizes
    // cut their fractions where percentages round them, so the two calculations can't share a
    // rounding step without changing results.
    const Case cases[] = {
        // MulDiv rounds 500.5 up.
        {"width only", CBatchResize::kPercentage, percent(50, CBatchResize::kWidthOnly), {1001, 600}, true, {501, 600}, ""},
        {"height only", CBatchResize::kPercentage, percent(50, CBatchResize::kHeightOnly), {1001, 601}, true, {1001, 301}, ""},
        {"both", CBatchResize::kPercentage, percent(25, CBatchResize::kBoth), {1002, 602}, true, {251, 151}, ""},
        {"one percent of a sliver", CBatchResize::kPercentage, percent(1, CBatchResize::kBoth), {40, 30}, false, {}, "The file could not be read as a picture."},
        {"box kept inside", CBatchResize::kPixels, box(800, 600, 1, CBatchResize::kAlways), {4000, 2000}, true, {800, 400}, ""},
        {"box without the ratio", CBatchResize::kPixels, box(800, 600, 0, CBatchResize::kAlways), {4000, 2000}, true, {800, 600}, ""},
        {"box width 0 keeps the width", CBatchResize::kPixels, box(0, 600, 0, CBatchResize::kAlways), {4000, 2000}, true, {4000, 600}, ""},
        {"enlarge only refuses a reduction", CBatchResize::kPixels, box(800, 600, 1, CBatchResize::kEnlargeOnly), {4000, 3000}, false, {},
         "The picture would be made smaller, and only enlarging was asked for."},
        {"enlarge only enlarges", CBatchResize::kPixels, box(800, 600, 1, CBatchResize::kEnlargeOnly), {400, 300}, true, {800, 600}, ""},
        {"reduce only refuses an enlargement", CBatchResize::kPixels, box(800, 600, 1, CBatchResize::kReduceOnly), {400, 300}, false, {},
         "The picture would be made larger, and only reducing was asked for."},
        {"reduce only reduces", CBatchResize::kPixels, box(800, 600, 1, CBatchResize::kReduceOnly), {4000, 3000}, true, {800, 600}, ""},
        {"4 x 6 inches at 300 ppi", CBatchResize::kPrintSize, print(4, 6, CBatchResize::kInches, 3, 0), {3000, 2000}, true, {1200, 1800}, ""},
        // 300 × 0.3937008 × 6 = 708.66 and × 4 = 472.44: the fractions are cut off.
        {"6 x 4 cm", CBatchResize::kPrintSize, print(6, 4, CBatchResize::kCentimetres, 3, 0), {3000, 2000}, true, {708, 472}, ""},
        {"60 x 40 mm", CBatchResize::kPrintSize, print(60, 40, CBatchResize::kMillimetres, 3, 0), {3000, 2000}, true, {708, 472}, ""},
        {"print size kept inside", CBatchResize::kPrintSize, print(6, 6, CBatchResize::kInches, 0, 1), {3000, 2000}, true, {432, 288}, ""},
        {"unknown resolution", CBatchResize::kPrintSize, print(6, 4, CBatchResize::kInches, 9, 0), {3000, 2000}, false, {},
         "The file could not be read as a picture."},
        {"unknown mode keeps the size", 7, [](CBatchResize&) {}, {3000, 2000}, true, {3000, 2000}, ""},
        {"a picture without pixels", CBatchResize::kPercentage, percent(50, CBatchResize::kBoth), {0, 2000}, false, {},
         "The file could not be read as a picture."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One object serves all rows, so a refusal's line would otherwise still be there when the
        // next row is compared.
        resize_.Log.clear();
        resize_.Operation = c.operation;
        c.set(resize_);
        // No row expects a negative size, so a call that returns true without setting the size
        // fails the checks below.
        SIZE size{-1, -1};
        EXPECT_EQ(resize_.ComputeNewSize(c.old, size, L"/pictures/a.jpg"), c.resized);
        // After a refusal the size is not compared, so nothing here settles what it holds then.
        if (c.resized) {
            EXPECT_EQ(size.cx, c.size.cx);
            EXPECT_EQ(size.cy, c.size.cy);
        }
        // An empty `log` means that no line at all may be there. Otherwise exactly one line is
        // expected, beginning with the file name without its folder.
        EXPECT_EQ(Text(resize_.GetLog()), *c.log ? std::string("a.jpg : ") + c.log + "\n" : "");
    }
}

TEST_F(BatchResizeSizesTest, UnitChangesComeBackAfterTheTwoDecimalRounding) {
    struct Case {
        double value;
        std::vector<int32_t> units;  // the first is the value's
        std::vector<double> values;  // after each change
    };
    // The last row shows the limit of the two decimals: 0.01 mm is about 0.0004 inch and becomes
    // 0.00, so changing back could not recover it.
    const Case cases[] = {
        {4.00, {CBatchResize::kInches, CBatchResize::kCentimetres, CBatchResize::kMillimetres, CBatchResize::kInches},
         {10.16, 101.6, 4.00}},
        {6.00, {CBatchResize::kInches, CBatchResize::kCentimetres, CBatchResize::kInches}, {15.24, 6.00}},
        {15.00, {CBatchResize::kCentimetres, CBatchResize::kMillimetres, CBatchResize::kCentimetres}, {150.0, 15.0}},
        {0.01, {CBatchResize::kMillimetres, CBatchResize::kInches}, {0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        double value = c.value;
        // `values` is one shorter than `units`, as the starting value is not listed: change `i`
        // leads to `units[i]` and is checked against `values[i - 1]`.
        for (size_t i = 1; i < c.units.size(); ++i) {
            // The rounded result feeds the next change, so errors would add up along the chain:
            // 4.00 inches, 10.16 cm, 101.6 mm, then 4.00 again.
            value = CBatchResize::ConvertUnit(value, c.units[i - 1], c.units[i]);
            EXPECT_DOUBLE_EQ(value, c.values[i - 1]) << "change " << i;
        }
    }
}

TEST_F(BatchResizeSizesTest, OutputNamesByThePlace) {
    struct Case {
        int32_t output;
        const char* folder;
        const char* name;
    };
    // The folder counts only for `kIntoFolder`; the replace row passes "/out" and still expects
    // the source's own path. An unknown place, 9, is also expected to give the source's path.
    const Case cases[] = {
        {CBatchResize::kBesideOriginal, "", "/pictures/a_small.jpg"},
        {CBatchResize::kIntoFolder, "/out", "/out/a.jpg"},
        {CBatchResize::kReplaceOriginal, "/out", "/pictures/a.jpg"},
        {9, "/out", "/pictures/a.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resize_.FileOutput = c.output;
        resize_.OutputFolder = win::Utf8ToWide(c.folder);
        EXPECT_EQ(win::WideToUtf8(resize_.MakeOutputName(L"/pictures/a.jpg")), c.name);
    }
}

// The settings table with its defaults, its doubles as 8-byte binary values, and the unit that
// was never chosen taken from the locale's measurement.
TEST_F(BatchResizeSizesTest, SettingsKeepTheirDefaultsAndComeBack) {
    CodecPlugIns();  // for the JPEG encoder's options
    TemporaryFolder registry{fs::current_path() / "resize-registry"};
    fs::create_directories(registry.path);
    setenv("LUMVUE_REGISTRY_DIR", registry.path.c_str(), 1);
    // This comes after the variable is set, so that hives already open don't stay in use for the
    // new folder. The local variable `registry` doesn't hide the namespace here, because a name
    // before `::` is looked up only among namespaces and types.
    registry::CloseHives();
    const std::wstring key = L"Software\\Vyk Systems\\ResizeSizesTest";
    struct Case {
        const char* measurement;
        int32_t unit;
    };
    // Nothing is saved inside this loop, so the second pass also finds no stored unit and has to
    // take it from the locale.
    for (const Case& c : {Case{"en_US.utf8", CBatchResize::kInches}, Case{"C", CBatchResize::kCentimetres}}) {
        SCOPED_TRACE(c.measurement);
        // The value is copied because a later `setenv` may invalidate the pointer that `getenv`
        // returned.
        const std::string was = getenv("LC_ALL") ? getenv("LC_ALL") : "";
        setenv("LC_ALL", c.measurement, 1);
        CBatchResize resize(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
        resize.LoadSettings(key, L"/pictures", nullptr);
        // The locale is put back before the checks, since the skip below returns from the test at
        // once.
        if (was.empty()) unsetenv("LC_ALL");
        else setenv("LC_ALL", was.c_str(), 1);
        // Where the locale isn't installed, the measurement falls back to centimetres. That is
        // taken as a missing locale, and the skip ends the whole test, including the saving part
        // below.
        if (std::string(c.measurement) != "C" && resize.ActualUnit == CBatchResize::kCentimetres)
            GTEST_SKIP() << "no " << c.measurement << " locale";
        EXPECT_EQ(resize.ActualUnit, c.unit);
        EXPECT_EQ(resize.OutputFolder, L"/pictures");
        EXPECT_EQ(resize.Operation, CBatchResize::kPixels);
        EXPECT_EQ(resize.FileOutput, CBatchResize::kBesideOriginal);
        EXPECT_EQ(resize.PixelWidth, 800);
        EXPECT_EQ(resize.PixelHeight, 600);
        EXPECT_EQ(resize.Percent, 50);
        EXPECT_EQ(resize.ActualResolution, 3);
        EXPECT_EQ(resize.AspectRatio, CBatchResize::kFitInside);
        EXPECT_DOUBLE_EQ(resize.ActualWidth, 6.0);
        EXPECT_DOUBLE_EQ(resize.ActualHeight, 4.0);
        EXPECT_EQ(resize.SaveAsDefault, 1);
        EXPECT_NE(resize.GetEncoderParams(), nullptr);
    }
    CBatchResize resize(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
    resize.LoadSettings(key, L"/pictures", nullptr);
    // All four values differ from what an empty key gives (6.0, inches or centimetres, `kPixels`,
    // "/pictures"), so the reload below can't pass on defaults alone.
    resize.ActualWidth = 15.24;
    resize.ActualUnit = CBatchResize::kMillimetres;
    resize.Operation = CBatchResize::kPrintSize;
    resize.OutputFolder = L"/elsewhere";
    ASSERT_TRUE(resize.SaveSettings());
    HKEY open = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &open), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // With a null data pointer the query returns just the type and the size, enough to check that
    // the double is stored as 8 raw bytes.
    EXPECT_EQ(RegQueryValueExW(open, L"BatchResizeActualWidth", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(size, 8u);
    RegCloseKey(open);
    // A new object has none of the values set above, so they can only come from the registry. It
    // is given "/pictures" again to show that the stored folder wins over the one passed in.
    CBatchResize again(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
    again.LoadSettings(key, L"/pictures", nullptr);
    EXPECT_DOUBLE_EQ(again.ActualWidth, 15.24);
    EXPECT_EQ(again.ActualUnit, CBatchResize::kMillimetres);
    EXPECT_EQ(again.Operation, CBatchResize::kPrintSize);
    EXPECT_EQ(again.OutputFolder, L"/elsewhere");
    registry::CloseHives();
}

}  // namespace
}  // namespace BatchResizeSizesTest_cpp
