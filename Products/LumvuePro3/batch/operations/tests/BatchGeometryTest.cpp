// The crop, resize and rotate settings: the crop rectangles and target sizes of the worked cases,
// sizes from hostile profiles that must fail instead of overflowing, the readers' names and
// fallbacks, and the angle a rotation is given.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "AdjustmentsFixture.h"

namespace BatchGeometryTest_cpp {
namespace {

using namespace adjusttest;

namespace {

// Start of the path in the readers' debug lines. The tests append the element names joined by
// dots, then "@" and the attribute.
const std::wstring kPath = L"VykSystems.Lumvue.BatchProcess.";

// Builds a crop element from raw attribute text and an optional child. An attribute left out keeps
// its default, so a row can test the orientation alone and still get the 1x1 proportion.
std::wstring CropElement(const std::wstring& proportion, const std::wstring& custom = L"") {
    return L"<Crop Activated=\"true\"><ConstrainCroppingProportion " + proportion + L">" + custom +
           L"</ConstrainCroppingProportion></Crop>";
}

}  // namespace

// Each row goes through the reader first and the rectangle second, so it covers both how a profile
// is understood and what is cut from the image.
TEST(BatchCrop, RectanglesOfTheWorkedCases) {
    // The largest centred rectangle of the proportion is expected. For 4x6 as landscape on 4000 x
    // 6000 the full width is kept, the height is 4000 * 4 / 6 = 2666.67, rounded to 2667, and the
    // top is (6000 - 2667) / 2 = 1666.5, rounded to 1667. That gives a bottom of 4334.
    const struct {
        std::wstring element;
        int32_t width, height;
        bool made;
        // Right and bottom lie one past the last pixel, so a whole 6000 x 4000 image is {0, 0,
        // 6000, 4000}. Rows that make no rectangle leave this empty, and it is not compared.
        RECT rect;
        // Bad text in a profile is reported here and the default is used, so such rows still make
        // a rectangle. A readable value that no image can satisfy, such as a part of 0, is not
        // reported; it fails in GetCropRect instead.
        std::wstring debug;
    } rows[] = {
        {L"<Crop/>", 300, 200, true, {50, 0, 250, 200}, L""},
        {CropElement(L"Proportion=\"4x6\" Orientation=\"automatic\""), 6000, 4000, true, {0, 0, 6000, 4000}, L""},
        {CropElement(L"Proportion=\"4x6\" Orientation=\"automatic\""), 4000, 6000, true, {0, 0, 4000, 6000}, L""},
        {CropElement(L"Proportion=\"4x6\" Orientation=\"landscape\""), 4000, 6000, true, {0, 1667, 4000, 4334}, L""},
        // 607.5 rounds to 608.
        {CropElement(L"Proportion=\"widescreen 16:9\" Orientation=\"portrait\""), 1920, 1080, true,
         {656, 0, 1264, 1080}, L""},
        // A square turns the proportion to portrait, 3:4.
        {CropElement(L"Proportion=\"4x3\""), 1000, 1000, true, {125, 0, 875, 1000}, L""},
        {CropElement(L"Proportion=\"custom\"", L"<CustomProportion Num=\"0\" Den=\"5\"/>"), 300, 200, false, {}, L""},
        {CropElement(L"Proportion=\"custom\"", L"<CustomProportion Num=\"5\" Den=\"-2\"/>"), 300, 200, false, {}, L""},
        {CropElement(L"Orientation=\"undefined\""), 300, 200, false, {}, L""},
        // "portrait" is a name of the one table, so it is taken as the proportion (16).
        {CropElement(L"Proportion=\"portrait\""), 300, 200, false, {}, L""},
        {CropElement(L"Proportion=\"WIDESCREEN 16:9\""), 1920, 1440, true, {0, 180, 1920, 1260}, L""},
        {CropElement(L"Proportion=\"16:9\""), 300, 200, true, {50, 0, 250, 200},
         L"unknown name : " + kPath + L"Crop.ConstrainCroppingProportion@Proportion = 16:9\n"},
        {CropElement(L"Orientation=\"sideways\""), 300, 200, true, {50, 0, 250, 200},
         L"unknown name : " + kPath + L"Crop.ConstrainCroppingProportion@Orientation = sideways\n"},
        {CropElement(L"Proportion=\"custom\"", L"<CustomProportion Num=\"x\"/>"), 300, 200, true, {50, 0, 250, 200},
         L"invalid value : " + kPath + L"Crop.ConstrainCroppingProportion.CustomProportion@Num = x\n"},
        // Parts whose products pass 32 bits: the wrapped comparison cut 49 rows above the image.
        {CropElement(L"Proportion=\"custom\"", L"<CustomProportion Num=\"10000000\" Den=\"10000000\"/>"), 300, 200,
         true, {50, 0, 250, 200}, L""},
        // A proportion so wide that no row of the image is left.
        {CropElement(L"Proportion=\"custom\"", L"<CustomProportion Num=\"1000000\" Den=\"1\"/>"), 10, 10, false, {},
         L""},
        {L"<Crop/>", 0, 10, false, {}, L""},
        {L"<Crop/>", 10, -1, false, {}, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(win::WideToUtf8(row.element) + " on " + std::to_string(row.width) + " x " +
                     std::to_string(row.height));
        // A new object for each row, because debug lines add up and would otherwise run on into
        // the next comparison.
        CBatchCrop crop;
        Load(row.element, L"Crop", crop);
        // No expected rectangle contains -7, so a call that returns true without filling a side is
        // caught.
        RECT rect{-7, -7, -7, -7};
        EXPECT_EQ(crop.GetCropRect(row.width, row.height, rect), row.made);
        if (row.made) {
            EXPECT_EQ(rect.left, row.rect.left);
            EXPECT_EQ(rect.top, row.rect.top);
            EXPECT_EQ(rect.right, row.rect.right);
            EXPECT_EQ(rect.bottom, row.rect.bottom);
        }
        // Compared for the failing rows too, where it shows that the reader accepted the value
        // without a remark.
        EXPECT_EQ(crop.GetDebugInfo(), row.debug);
    }
}

// Names and values are parallel lists: the ninth name, "wallet(2.5x3.5)", belongs to the ninth
// value, 9. Proportions and orientations share the one table, and "undefined" comes last with the
// value 0.
TEST(BatchCrop, NamesAndProportions) {
    CBatchCrop crop;
    EXPECT_EQ(crop.GetNames(), (std::vector<std::wstring>{L"1x1", L"2x3", L"3x5", L"4x3", L"4x5", L"4x6", L"5x7",
                                                          L"8x10", L"wallet(2.5x3.5)", L"ntsc", L"pal",
                                                          L"widescreen 16:9", L"custom", L"automatic", L"landscape",
                                                          L"portrait", L"undefined"}));
    EXPECT_EQ(crop.GetNameValues(),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0}));
    // GetProportion fills in the two parts and returns an orientation. Row 9 gives 25 and 35, the
    // 2.5 x 3.5 of its name in whole numbers. The ids 0, 14 and 99 are no proportions: the answer
    // is 0 and the outputs stay untouched.
    const struct {
        int32_t proportion;
        int32_t orientation;  // what GetProportion answers
        int32_t width, height;
    } rows[] = {{9, 14, 25, 35}, {11, 14, 5, 4}, {13, 14, 3, 2}, {0, 0, -1, -1}, {14, 0, -1, -1}, {99, 0, -1, -1}};
    for (const auto& row : rows) {
        crop.SetProportionId(row.proportion);
        // Set for every row, so that the fixed proportions prove they ignore the custom size and
        // just row 13 answers 3 and 2.
        crop.SetCustomWidth(3);
        crop.SetCustomHeight(2);
        // The start value -1 is what the rows without a proportion expect to find again.
        int32_t w = -1, h = -1;
        EXPECT_EQ(crop.GetProportion(w, h), row.orientation) << row.proportion;
        EXPECT_EQ(w, row.width) << row.proportion;
        EXPECT_EQ(h, row.height) << row.proportion;
    }
}

namespace {

// The canvas is the size of the finished image and the image is the picture placed on it. They
// differ when bars are added: 3000 x 4000 into an 800 x 600 box gives a canvas of 800 x 600 and an
// image of 450 x 600.
struct ResizeRow {
    const char* what;
    // Runs on a newly made object, so whatever it does not set keeps its default: 1 megapixel, fit
    // to width and height, original aspect, reduce or enlarge.
    std::function<void(CBatchProResize&)> set;
    int32_t width, height;
    bool made;
    SIZE canvas, image;
};

// Runs one row three times when a size is expected: with both outputs, then with each of them
// alone.
void CheckResize(const ResizeRow& row) {
    SCOPED_TRACE(std::string(row.what) + " on " + std::to_string(row.width) + " x " + std::to_string(row.height));
    CBatchProResize resize;
    row.set(resize);
    // A value no row expects, so an output that was never written cannot pass for a right one.
    SIZE canvas{-7, -7}, image{-7, -7};
    EXPECT_EQ(resize.GetTargetSize(row.width, row.height, &canvas, &image), row.made);
    // After a failure the outputs have no agreed content, so nothing more is compared.
    if (!row.made) return;
    EXPECT_EQ(canvas.cx, row.canvas.cx);
    EXPECT_EQ(canvas.cy, row.canvas.cy);
    EXPECT_EQ(image.cx, row.image.cx);
    EXPECT_EQ(image.cy, row.image.cy);
    // Either output may be left out.
    SIZE alone{};
    EXPECT_TRUE(resize.GetTargetSize(row.width, row.height, nullptr, &alone));
    EXPECT_EQ(alone.cx, row.image.cx);
    EXPECT_TRUE(resize.GetTargetSize(row.width, row.height, &alone, nullptr));
    EXPECT_EQ(alone.cy, row.canvas.cy);
}

// Returns a function that sets up a resize by pixel box. It captures by value because it is stored
// in a row and called after the arguments are gone.
auto Pixels(int32_t w, int32_t h, int32_t fit, int32_t aspect, int32_t limit = CBatchProResize::kReduceOrEnlarge) {
    return [=](CBatchProResize& r) {
        r.SetType(CBatchProResize::kPixelDimensions);
        r.SetPixelWidth(w), r.SetPixelHeight(h);
        r.SetFit(fit), r.SetAspectHandling(aspect), r.SetReduceEnlarge(limit);
    };
}

// Leaves fit and aspect at their defaults. The print size becomes a box of whole pixels first: 6 x
// 4 cm at 100 dpi is 236 x 157. A 4000 x 3000 source is then limited by the height, and 157 * 4 /
// 3 = 209.33 gives 209; with the unrounded height of 157.48 it would be 210.
auto Print(double w, double h, int32_t unit, int32_t dpi) {
    return [=](CBatchProResize& r) {
        r.SetType(CBatchProResize::kPrintDimensions);
        r.SetPrintWidth(w), r.SetPrintHeight(h), r.SetPrintUnit(unit), r.SetPrintResolution(dpi);
    };
}

// Takes no fit, since a percentage size does not depend on it. With bars, 50 and 100 percent of
// 200 x 100 make a canvas of 100 x 100, and the picture keeps its shape inside it at 100 x 50.
auto Percent(double w, double h, int32_t aspect) {
    return [=](CBatchProResize& r) {
        r.SetType(CBatchProResize::kPercent);
        r.SetPercentWidth(w), r.SetPercentHeight(h), r.SetAspectHandling(aspect);
    };
}

// Does not set the type, because megapixels is the default one. For 1 megapixel and a 4000 x 3000
// source the width is the root of 1000000 * 4 / 3 = 1154.7, rounded to 1155, and the height is
// 866.
auto Megapixels(double megapixels, int32_t limit = CBatchProResize::kReduceOrEnlarge) {
    return [=](CBatchProResize& r) {
        r.SetMegapixels(megapixels);
        r.SetReduceEnlarge(limit);
    };
}

using R = CBatchProResize;

}  // namespace

// The same box gives different sizes by its fit. For 3000 x 4000 into 800 x 600, "width and
// height" stays inside the box with 450 x 600, while "width or height" covers it with 800 x 1067.
// A reduce or enlarge limit that forbids the change returns the source size.
TEST(BatchProResize, TargetSizesOfTheWorkedCases) {
    const ResizeRow rows[] = {
        {"defaults", [](R&) {}, 4000, 3000, true, {1155, 866}, {1155, 866}},
        {"defaults", [](R&) {}, 3000, 4000, true, {866, 1155}, {866, 1155}},
        {"1 MP reduce only", Megapixels(1.0, R::kReduceOnly), 800, 600, true, {800, 600}, {800, 600}},
        {"1 MP enlarge only", Megapixels(1.0, R::kEnlargeOnly), 4000, 3000, true, {4000, 3000}, {4000, 3000}},
        {"1 MP enlarge only", Megapixels(1.0, R::kEnlargeOnly), 800, 600, true, {1155, 866}, {1155, 866}},
        {"box fits", Pixels(800, 600, R::kFitWidthAndHeight, R::kOriginal), 3000, 4000, true, {450, 600}, {450, 600}},
        {"box with bars", Pixels(800, 600, R::kFitWidthAndHeight, R::kAddBars), 3000, 4000, true, {800, 600},
         {450, 600}},
        {"box covered", Pixels(800, 600, R::kFitWidthOrHeight, R::kOriginal), 3000, 4000, true, {800, 1067},
         {800, 1067}},
        {"box reduce only", Pixels(800, 600, R::kFitWidthAndHeight, R::kOriginal, R::kReduceOnly), 640, 480, true,
         {640, 480}, {640, 480}},
        {"box enlarge only", Pixels(800, 600, R::kFitWidthAndHeight, R::kOriginal, R::kEnlargeOnly), 4000, 3000, true,
         {4000, 3000}, {4000, 3000}},
        {"stretch to width", Pixels(800, 600, R::kFitWidth, R::kStretch), 4000, 3000, true, {800, 3000}, {800, 3000}},
        {"stretch to height", Pixels(800, 600, R::kFitHeight, R::kStretch), 4000, 3000, true, {4000, 600}, {4000, 600}},
        {"stretch to box", Pixels(800, 600, R::kFitWidthAndHeight, R::kStretch), 3000, 4000, true, {800, 600},
         {800, 600}},
        {"bars by width", Pixels(800, 600, R::kFitWidth, R::kAddBars), 3000, 4000, true, {800, 1067}, {800, 1067}},
        {"bars by height", Pixels(800, 600, R::kFitHeight, R::kAddBars), 3000, 4000, true, {450, 600}, {450, 600}},
        {"print 6 x 4 cm", Print(6, 4, R::kCentimetres, 100), 4000, 3000, true, {209, 157}, {209, 157}},
        {"print 6 x 4 cm stretched", [](R& r) { Print(6, 4, R::kCentimetres, 100)(r), r.SetAspectHandling(R::kStretch); },
         4000, 3000, true, {236, 157}, {236, 157}},
        {"print 150 x 100 mm stretched",
         [](R& r) { Print(150, 100, R::kMillimetres, 300)(r), r.SetAspectHandling(R::kStretch); }, 4000, 3000, true,
         {1772, 1181}, {1772, 1181}},
        {"print 6 x 4 in", Print(6, 4, R::kInches, 100), 3000, 2000, true, {600, 400}, {600, 400}},
        {"percent 50/100 bars", Percent(50, 100, R::kAddBars), 200, 100, true, {100, 100}, {100, 50}},
        {"percent 50/100", Percent(50, 100, R::kOriginal), 200, 100, true, {100, 100}, {100, 100}},
        {"percent ignores the fit", [](R& r) { Percent(25, 25, R::kStretch)(r), r.SetFit(99); }, 200, 100, true,
         {50, 25}, {50, 25}},
    };
    // Each row carries its own description into the trace, so a failure names the case even though
    // all of them share one loop.
    for (const ResizeRow& row : rows) CheckResize(row);
}

// Sizes that profiles can ask for but no image can have: each fails (the run then fails the file)
// instead of taking the root of a negative number, dividing by zero or casting beyond int; the
// few odd boxes that still make an image give the size the steps give. The sanitizer build runs
// this with undefined behaviour, float casts and float division by zero fatal.
TEST(BatchProResize, HostileSizesFailWithoutOverflow) {
    // Every ordered comparison with NaN is false, so a check that only asks whether a size is too
    // large lets it through. Infinity does compare, but cannot be cast to an integer. Both need
    // their own rows.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // A side that rounds to zero fails like one that is too large: a box 1 pixel wide for a 4000 x
    // 1000 source leaves a quarter of a row. The rows at the end store values that belong to no
    // choice of that setting; they must fail too, not fall back to a default.
    const ResizeRow rows[] = {
        {"0 MP", Megapixels(0), 4000, 3000, false, {}, {}},
        {"-1 MP", Megapixels(-1), 4000, 3000, false, {}, {}},
        {"1e9 MP", Megapixels(1e9), 4000, 3000, false, {}, {}},
        {"1e9 MP enlarge only", Megapixels(1e9, R::kEnlargeOnly), 4000, 3000, false, {}, {}},
        {"NaN MP", Megapixels(nan), 4000, 3000, false, {}, {}},
        {"infinite MP", Megapixels(inf), 4000, 3000, false, {}, {}},
        {"1e-9 MP", Megapixels(1e-9), 4000, 3000, false, {}, {}},
        {"percent 1e6", Percent(1e6, 1e6, R::kOriginal), 4000, 3000, false, {}, {}},
        {"percent -50", Percent(-50, 50, R::kOriginal), 4000, 3000, false, {}, {}},
        {"percent 1e300", Percent(1e300, 1, R::kAddBars), 4000, 3000, false, {}, {}},
        {"print 1e6 cm at 1e4 dpi", Print(1e6, 1e6, R::kCentimetres, 10000), 4000, 3000, false, {}, {}},
        {"print at -100 dpi", Print(6, 4, R::kInches, -100), 4000, 3000, false, {}, {}},
        {"source 0 x 10", [](R&) {}, 0, 10, false, {}, {}},
        {"source 10 x 0", Pixels(800, 600, R::kFitWidthAndHeight, R::kOriginal), 10, 0, false, {}, {}},
        {"source -4 x 3", Percent(50, 50, R::kOriginal), -4, 3, false, {}, {}},
        {"stretch to 0", Pixels(0, 600, R::kFitWidthAndHeight, R::kStretch), 4000, 3000, false, {}, {}},
        {"box 0 x 0", Pixels(0, 0, R::kFitWidthAndHeight, R::kOriginal), 4000, 3000, false, {}, {}},
        {"box 800 x 0", Pixels(800, 0, R::kFitWidthAndHeight, R::kAddBars), 4000, 3000, false, {}, {}},
        {"box -800 x 600", Pixels(-800, 600, R::kFitWidth, R::kOriginal), 4000, 3000, false, {}, {}},
        // The ratio of a box with a negative height is below the source's: the width decides.
        {"box 800 x -600", Pixels(800, -600, R::kFitWidthAndHeight, R::kOriginal), 4000, 3000, true, {800, 600},
         {800, 600}},
        {"box 800 x 0 by width", Pixels(800, 0, R::kFitWidth, R::kStretch), 4000, 3000, true, {800, 3000},
         {800, 3000}},
        {"box of int's largest", Pixels(INT32_MAX, INT32_MAX, R::kFitWidthAndHeight, R::kOriginal), 3, 4000, false,
         {}, {}},
        {"box to no pixel row", Pixels(1, 1, R::kFitWidth, R::kOriginal), 4000, 1000, false, {}, {}},
        // Its bytes are 2^64 plus 8.6 GB: a 64-bit product of stride and height wraps to the 8.6 GB.
        {"stretch past 2^64 bytes", Pixels(INT32_MAX, 1073741825, R::kFitWidthAndHeight, R::kStretch), 4000, 3000, false,
         {}, {}},
        // The limit is the image's bytes, not a side: the widest row an int can give is an image.
        {"box of int's widest row", Pixels(INT32_MAX, 1, R::kFitWidth, R::kStretch), 3, 1, true, {INT32_MAX, 1}, {INT32_MAX, 1}},
        {"type outside the list", [](R& r) { r.SetType(23); }, 4000, 3000, false, {}, {}},
        {"unit outside the list", [](R& r) { Print(6, 4, 3, 100)(r); }, 4000, 3000, false, {}, {}},
        {"fit outside the list", Pixels(800, 600, 12, R::kOriginal), 4000, 3000, false, {}, {}},
        {"fit outside, bars", Pixels(800, 600, 12, R::kAddBars), 4000, 3000, false, {}, {}},
        {"fit outside, stretch", Pixels(800, 600, 12, R::kStretch), 4000, 3000, false, {}, {}},
        {"aspect outside the list", Pixels(800, 600, R::kFitWidth, 18), 4000, 3000, false, {}, {}},
        {"limit outside the list", Pixels(800, 600, R::kFitWidth, R::kOriginal, 15), 4000, 3000, false, {}, {}},
        {"MP limit outside the list", Megapixels(1, 11), 4000, 3000, false, {}, {}},
    };
    for (const ResizeRow& row : rows) CheckResize(row);
}

// Same target as the enlarge only row that must fail: 1e9 megapixels are 1e15 pixels, far beyond
// any image. What decides is the size finally returned, not the one asked for.
TEST(BatchProResize, ReduceOnlyKeepsTheSourceForAnyLargerTarget) {
    // Never enlarged: the huge target is only compared, so the source's own size is the answer.
    CheckResize({"1e9 MP reduce only", Megapixels(1e9, R::kReduceOnly), 4000, 3000, true, {4000, 3000}, {4000, 3000}});
}

// Each row reads one element, then checks a single member and the exact debug text. Names match
// whatever their case; an unknown name or an unreadable number keeps the default and leaves one
// debug line.
TEST(BatchProResize, ReaderRowsAndNames) {
    // The values follow the order of the table, not their size: 10 and 11 stand before 8 and 9,
    // and 12 to 17 come at the end. Sorting the expected list would break the match with the
    // names.
    EXPECT_EQ(CBatchProResize().GetNameValues(),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 10, 11, 8, 9, 18, 19, 20, 21, 22, 23, 24, 25, 12, 13, 14, 15,
                                    16, 17}));
    // Serves the attributes of Resize itself. Attributes of a child element have the child's name
    // in their path, so those rows spell out the whole line.
    const std::wstring at = L"unknown name : " + kPath + L"Resize@";
    const struct {
        std::wstring element;
        // Holds either a pointer to a getter or a lambda; std::function calls both with the
        // object. The bar channels go through a lambda that turns them into int32_t.
        std::function<int32_t(const CBatchProResize&)> read;
        // A bar channel keeps just the low byte of the number read: 300 becomes 300 - 256 = 44 and
        // -1 becomes 255. A pixel width of "12.5" is no whole number, so it is rejected entirely
        // and the default 800 stays instead of 12.
        int32_t expected;
        std::wstring debug;
    } rows[] = {
        {L"<Resize type=\"PERCENT\"/>", &CBatchProResize::GetType, 2, L""},
        // Any name of the one table is taken: "lanczos" as the type is 23, which no size has.
        {L"<Resize type=\"lanczos\"/>", &CBatchProResize::GetType, 23, L""},
        {L"<Resize type=\"pixels\"/>", &CBatchProResize::GetType, 1, at + L"type = pixels\n"},
        {L"<Resize fit=\"width or height\"/>", &CBatchProResize::GetFit, 9, L""},
        {L"<Resize fit=\"both\"/>", &CBatchProResize::GetFit, 8, at + L"fit = both\n"},
        {L"<Resize resampling=\"Mitchell\"/>", &CBatchProResize::GetResampling, 24, L""},
        {L"<Resize resampling=\"nearest\"/>", &CBatchProResize::GetResampling, 23, at + L"resampling = nearest\n"},
        {L"<Resize reduce-enlarge=\"enlarge\"/>", &CBatchProResize::GetReduceEnlarge, 13, L""},
        {L"<Resize aspect-handling=\"add bars\"/>", &CBatchProResize::GetAspectHandling, 16, L""},
        {L"<Resize aspect-handling=\"bars\"/>", &CBatchProResize::GetAspectHandling, 15, at + L"aspect-handling = bars\n"},
        {L"<Resize><PrintDimensions unit=\"cm\"/></Resize>", &CBatchProResize::GetPrintUnit, 7, L""},
        {L"<Resize><PrintDimensions unit=\"feet\"/></Resize>", &CBatchProResize::GetPrintUnit, 5,
         L"unknown name : " + kPath + L"Resize.PrintDimensions@unit = feet\n"},
        {L"<Resize><PrintDimensions dpi=\"300\"/></Resize>", &CBatchProResize::GetPrintResolution, 300, L""},
        {L"<Resize><PixelDimensions width=\"12.5\"/></Resize>", &CBatchProResize::GetPixelWidth, 800,
         L"invalid value : " + kPath + L"Resize.PixelDimensions@width = 12.5\n"},
        {L"<Resize><BarColor red=\"300\"/></Resize>", [](const auto& r) { return int32_t(r.GetBarRed()); }, 44, L""},
        {L"<Resize><BarColor blue=\"-1\"/></Resize>", [](const auto& r) { return int32_t(r.GetBarBlue()); }, 255, L""},
        {L"<Resize activated=\"true\"/>", &CBatchProResize::IsEnabled, 1, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(win::WideToUtf8(row.element));
        CBatchProResize resize;
        Load(row.element, L"Resize", resize);
        EXPECT_EQ(row.read(resize), row.expected);
        EXPECT_EQ(resize.GetDebugInfo(), row.debug);
    }
    CBatchProResize resize;
    // One bad attribute does not spoil its neighbours: the width of the same Percent element is
    // taken while the height "x" leaves the default 100.
    Load(L"<Resize><MegaPixels megapixels=\"2.5\"/><Percent width=\"12.25\" height=\"x\"/></Resize>", L"Resize",
         resize);
    // 2.5 and 12.25 are exact in binary, so plain equality is enough here.
    EXPECT_EQ(resize.GetMegapixels(), 2.5);
    EXPECT_EQ(resize.GetPercentWidth(), 12.25);
    EXPECT_EQ(resize.GetPercentHeight(), 100.0);
}

TEST(BatchProResize, BarColourAsAWindowsColour) {
    CBatchProResize resize;
    // The default bar is white, 255 in all three channels.
    EXPECT_EQ(resize.GetBarColor(), 0xFFFFFFu);
    // The packing is that of a Windows COLORREF, with red in the lowest byte: 33023 is 0x0080FF,
    // so red is 0xFF, green 0x80 and blue 0.
    resize.SetBarColor(33023);
    EXPECT_EQ(resize.GetBarRed(), 255);
    EXPECT_EQ(resize.GetBarGreen(), 128);
    EXPECT_EQ(resize.GetBarBlue(), 0);
    EXPECT_EQ(resize.GetBarColor(), 33023u);
    // Only the three low bytes are kept.
    resize.SetBarColor(0xFF010203);
    // The top byte 0xFF is gone; what stays is red 3, green 2 and blue 1.
    EXPECT_EQ(resize.GetBarColor(), 0x010203u);
}

// Case is ignored in the option names but spaces count: "left 90" is option 3, while "Left90" is
// unknown and keeps the default 1.
TEST(BatchProRotate, ReaderRows) {
    const struct {
        std::wstring element;
        std::function<int32_t(const CBatchProRotate&)> read;
        // Background channels are limited to 0..255 when read, so 300 gives 255 and -4 gives 0.
        // This differs from the bar colour of a resize, which wraps; code shared between the two
        // readers would have to keep both behaviours.
        int32_t expected;
        std::wstring debug;
    } rows[] = {
        {L"<Rotate Option=\"left 90\"/>", &CBatchProRotate::GetOption, 3, L""},
        {L"<Rotate Option=\"Left90\"/>", &CBatchProRotate::GetOption, 1,
         L"unknown name : " + kPath + L"Rotate@Option = Left90\n"},
        {L"<Rotate Option=\"CUSTOM ANGLE\"/>", &CBatchProRotate::GetOption, 5, L""},
        {L"<Rotate Option=\"180\"/>", &CBatchProRotate::GetOption, 2, L""},
        {L"<Rotate><BackgroundColor red=\"300\"/></Rotate>", &CBatchProRotate::GetBackgroundRed, 255, L""},
        {L"<Rotate><BackgroundColor green=\"-4\"/></Rotate>", &CBatchProRotate::GetBackgroundGreen, 0, L""},
        {L"<Rotate><BackgroundColor blue=\"7\"/></Rotate>", &CBatchProRotate::GetBackgroundBlue, 7, L""},
        {L"<Rotate AutomaticCropping=\"false\"/>", &CBatchProRotate::GetAutomaticCropping, 0, L""},
        {L"<Rotate Activated=\"true\"/>", &CBatchProRotate::IsEnabled, 1, L""},
        {L"<Rotate Angle=\"ninety\"/>", [](const auto& r) { return int32_t(r.GetAngle()); }, 0,
         L"invalid value : " + kPath + L"Rotate@Angle = ninety\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(win::WideToUtf8(row.element));
        CBatchProRotate rotate;
        Load(row.element, L"Rotate", rotate);
        EXPECT_EQ(row.read(rotate), row.expected);
        EXPECT_EQ(rotate.GetDebugInfo(), row.debug);
    }
}

// GetAngleInTurn takes whole turns off and keeps the sign: 725 - 2 * 360 = 5, and -725 gives -5. A
// full 360 becomes 0, and NaN or infinity, which have no remainder, give 0 as well.
TEST(BatchProRotate, TheRotationNeverTurnsMoreThanOnce) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        // 3600000000.25 is ten million turns and a quarter of a degree. A double holds it exactly,
        // so the small rest must survive.
        double stored, used;
    } rows[] = {{725, 5}, {-725, -5}, {360, 0}, {10.5, 10.5}, {-90, -90}, {3600000000.25, 0.25}, {nan, 0}, {inf, 0}};
    for (const auto& row : rows) {
        CBatchProRotate rotate;
        rotate.SetAngle(row.stored);
        // Allows a few units in the last place, as the result comes from floating point
        // arithmetic.
        EXPECT_DOUBLE_EQ(rotate.GetAngleInTurn(), row.used) << row.stored;
    }
    // The profile keeps the angle as it came.
    CBatchProRotate rotate;
    Load(L"<Rotate Angle=\"725\" Option=\"Custom angle\"/>", L"Rotate", rotate);
    // Reading stores the angle unchanged, and GetAngleInTurn works out the shorter one on request.
    // Reducing it on input would make the written profile differ from the one read, which the
    // search for "725.000000" guards against.
    EXPECT_EQ(rotate.GetAngle(), 725.0);
    EXPECT_EQ(rotate.GetAngleInTurn(), 5.0);
    EXPECT_NE(rotate.GetXML(0).find(L"Angle=\"725.000000\""), std::wstring::npos);
    // Neighbouring doubles near 1e300 lie much further apart than 360, so a particular rest would
    // mean little. Only the bound is checked, and it is strict: a whole turn must already have
    // become 0.
    for (double angle : {1e300, -1e300, 123456789.0}) {
        rotate.SetAngle(angle);
        EXPECT_LT(std::fabs(rotate.GetAngleInTurn()), 360.0) << angle;
    }
}

}  // namespace
}  // namespace BatchGeometryTest_cpp
