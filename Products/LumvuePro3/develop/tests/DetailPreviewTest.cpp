// The Detail tab's 1:1 preview and slider groups without windows: the region a drag asks for,
// the image centred in the view, the region cut to the image before the crop (new images,
// images smaller than the view, a region left from a larger image), the coalescing of renders,
// and the sliders' positions with the rule that untouched settings are written back as loaded.
#include <gtest/gtest.h>

#include <cmath>

#include "DevelopMode/DetailPreview.h"
#include "DevelopMode/DetailSliders.h"
#include "DevelopMode/ViewToolId.h"
#include "DevelopTestDoubles.h"
#include "ImageLib/DIBManager.h"
#include "Edit/PreviewLocation.h"

namespace DetailPreviewTest_cpp {
namespace {

using namespace detail_preview;

namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "}";
}

}  // namespace

// The view's drag moves the tool's rectangle against the mouse; the tool then centres its
// rectangle on the moved one's centre and keeps it on the image.
TEST(DetailPreviewRegion, ADragMovesTheRegionAgainstTheMouseAsFarAsTheImageAllows) {
    const struct {
        const char* what;
        RECT start;
        POINT from, to;
        RECT expected;
    } cases[] = {
        {"right 10: left 10", {100, 50, 420, 290}, {50, 50}, {60, 50}, {90, 50, 410, 290}},
        {"down 7, left 3", {100, 50, 420, 290}, {50, 50}, {47, 57}, {103, 43, 423, 283}},
        {"right 10 at the left edge: stays", {0, 50, 320, 290}, {50, 50}, {60, 50}, {0, 50, 320, 290}},
        {"right 40 from 25: stops at 0", {25, 50, 345, 290}, {10, 10}, {50, 10}, {0, 50, 320, 290}},
        {"left 100 near the right edge: stops there", {600, 0, 920, 240}, {0, 0}, {-100, 0}, {680, 0, 1000, 240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPreviewLocation tool;
        tool.SetPreviewSize(320, 240);
        const POINT centre = RegionCentre(DraggedRegion(c.start, c.from, c.to));
        tool.CenterPreviewOn(centre.x, centre.y, 1000, 600);
        EXPECT_TRUE(Same(tool.GetPreviewRect(), c.expected)) << Text(tool.GetPreviewRect());
    }
}

TEST(DetailPreviewRegion, TheImageIsCentredInTheViewAtItsOwnSize) {
    const struct {
        RECT client;
        int width, height;
        RECT expected;
    } cases[] = {
        {{0, 0, 320, 240}, 200, 150, {60, 45, 260, 195}},   // smaller: the rest is filled
        {{0, 0, 320, 240}, 320, 240, {0, 0, 320, 240}},
        {{0, 0, 320, 240}, 64, 64, {128, 88, 192, 152}},
        {{0, 0, 321, 241}, 201, 151, {60, 45, 261, 196}},   // odd sizes: integer halves
        {{0, 0, 320, 240}, 400, 300, {-40, -30, 360, 270}},  // larger: cut by the client
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Same(CentredImageRect(c.client, c.width, c.height), c.expected))
            << Text(CentredImageRect(c.client, c.width, c.height));
}

TEST(DetailPreviewRegion, TheRenderedRegionNeverLeavesTheImage) {
    const struct {
        const char* what;
        RECT region;
        int width, height;
        RECT expected;
    } cases[] = {
        {"inside: unchanged", {10, 20, 330, 260}, 1000, 600, {10, 20, 330, 260}},
        {"left of and above: shifted on", {-30, -5, 290, 235}, 1000, 600, {0, 0, 320, 240}},
        {"left from a larger image: shifted back", {1500, 900, 1820, 1140}, 1000, 600, {680, 360, 1000, 600}},
        {"image smaller than the view: the whole image", {0, 0, 320, 240}, 200, 150, {0, 0, 200, 150}},
        {"larger and beyond: the whole image", {500, 400, 820, 640}, 200, 150, {0, 0, 200, 150}},
        {"no image", {0, 0, 320, 240}, 0, 0, {0, 0, 0, 0}},
        {"no region", {0, 0, 0, 0}, 1000, 600, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Same(RegionInsideImage(c.region, c.width, c.height), c.expected))
            << Text(RegionInsideImage(c.region, c.width, c.height));
    }
}

// After a new image the location is empty: the tool centres its region on the image, cut to
// the image when the image is smaller than the view.
TEST(DetailPreviewRegion, ANewImageCentresTheRegion) {
    const struct {
        int width, height;
        RECT expected;
    } cases[] = {{1000, 600, {340, 180, 660, 420}}, {200, 150, {0, 0, 200, 150}}, {321, 241, {1, 1, 321, 241}}};
    for (const auto& c : cases) {
        CPreviewLocation tool;
        tool.SetPreviewSize(320, 240);
        tool.CenterPreviewInImage(c.width, c.height);
        EXPECT_TRUE(Same(tool.GetPreviewRect(), c.expected)) << Text(tool.GetPreviewRect());
        EXPECT_TRUE(Same(RegionInsideImage(tool.GetPreviewRect(), c.width, c.height), c.expected));
    }
}

TEST(DetailPreviewRenders, AsksWhileARenderRunsBecomeOneMoreRender) {
    RenderGate gate;
    ASSERT_TRUE(gate.Request()) << "the first ask schedules";
    EXPECT_FALSE(gate.Request()) << "a render waits already: it will read the last location";
    gate.Started();
    EXPECT_FALSE(gate.Request());
    EXPECT_FALSE(gate.Request());
    EXPECT_FALSE(gate.Request());
    EXPECT_TRUE(gate.Finished()) << "three asks during the render: one more";
    EXPECT_FALSE(gate.Finished()) << "nothing came during the second";
    EXPECT_TRUE(gate.IsIdle());
    ASSERT_TRUE(gate.Request());
    gate.Started();
    EXPECT_FALSE(gate.Finished());
}

TEST(DetailSliderPositions, SettingsMapToPositionsAndBack) {
    using namespace detail_sliders;
    const struct {
        double value;
        int position;
        double written;
    } strengths[] = {{0.346, 35, 0.35}, {0.344, 34, 0.34}, {0.345, 35, 0.35}, {0, 0, 0}, {1, 100, 1}};
    for (const auto& c : strengths) {
        EXPECT_EQ(StrengthPosition(c.value), c.position) << c.value;
        EXPECT_DOUBLE_EQ(StrengthValue(c.position), c.written);
    }
    const struct {
        int amount, position, written;
    } amounts[] = {{150, 50, 150}, {100, 33, 99}, {300, 100, 300}, {2, 1, 3}, {1, 0, 0}, {0, 0, 0}};
    for (const auto& c : amounts) {
        EXPECT_EQ(AmountPosition(c.amount), c.position) << c.amount;
        EXPECT_EQ(AmountValue(c.position), c.written) << c.position;
    }
}

// A setting loaded and left alone is written back as it was, whatever the slider shows; a
// moved slider writes its position's setting.
TEST(DetailSliderPositions, UntouchedSettingsAreWrittenBackAsLoaded) {
    CDevelopParams loaded;
    loaded.noiseLuma = 0.346, loaded.noiseColor = 0.344;
    loaded.sharpenAmount = 100, loaded.sharpenRadius = 0, loaded.sharpenThreshold = 5;
    DetailSliderValues noise(NoiseReductionSliders()), sharpening(SharpeningSliders());
    const std::vector<int> noisePositions = noise.Load(loaded);
    EXPECT_EQ(noisePositions, (std::vector<int>{35, 34}));
    std::vector<int> sharpeningPositions = sharpening.Load(loaded);
    EXPECT_EQ(sharpeningPositions, (std::vector<int>{33, 1, 5})) << "radius 0 is shown clamped to 1";

    CDevelopParams written;
    noise.Write(noisePositions, written);
    sharpening.Write(sharpeningPositions, written);
    EXPECT_EQ(written.noiseLuma, 0.346);
    EXPECT_EQ(written.noiseColor, 0.344);
    EXPECT_EQ(written.sharpenAmount, 100) << "not 99";
    EXPECT_EQ(written.sharpenRadius, 0) << "not the clamped 1";

    const struct {
        int amount, radius, shown[2];
    } loads[] = {{150, 25, {50, 20}}, {100, 0, {33, 1}}, {299, 20, {100, 20}}};
    for (const auto& c : loads) {
        CDevelopParams in;
        in.sharpenAmount = c.amount, in.sharpenRadius = c.radius;
        const std::vector<int> shown = sharpening.Load(in);
        EXPECT_EQ(shown[0], c.shown[0]);
        EXPECT_EQ(shown[1], c.shown[1]);
        CDevelopParams out;
        sharpening.Write(shown, out);
        EXPECT_EQ(out.sharpenAmount, c.amount);
        EXPECT_EQ(out.sharpenRadius, c.radius);
    }

    // Moved: the amount and the luminance write their new positions; the others stay exact.
    sharpeningPositions = sharpening.Load(loaded);
    sharpeningPositions[0] = 40;
    sharpening.Moved(0);
    std::vector<int> moved = noisePositions;
    moved[0] = 36;
    noise.Moved(0);
    CDevelopParams after;
    sharpening.Write(sharpeningPositions, after);
    noise.Write(moved, after);
    EXPECT_EQ(after.sharpenAmount, 120);
    EXPECT_EQ(after.sharpenRadius, 0);
    EXPECT_DOUBLE_EQ(after.noiseLuma, 0.36);
    EXPECT_EQ(after.noiseColor, 0.344);
    // A slider moved back to where it was still writes its position's value.
    sharpeningPositions[0] = 33;
    sharpening.Write(sharpeningPositions, after);
    EXPECT_EQ(after.sharpenAmount, 99);
}

TEST(DetailSliderPositions, BeforeAnyLoadTheDefaultsAreWritten) {
    DetailSliderValues sharpening(SharpeningSliders());
    std::vector<int> defaults;
    for (const DetailSlider& s : SharpeningSliders().sliders) defaults.push_back(s.defaultPosition);
    CDevelopParams out;
    out.sharpenAmount = 7, out.sharpenRadius = 9, out.sharpenThreshold = 9;
    sharpening.Write(defaults, out);
    const CDevelopParams fresh;
    EXPECT_EQ(out.sharpenAmount, fresh.sharpenAmount);
    EXPECT_EQ(out.sharpenRadius, fresh.sharpenRadius);
    EXPECT_EQ(out.sharpenThreshold, fresh.sharpenThreshold);
}

// The preview-location tool's identifier travels to the page as four words.
TEST(DetailPreviewTool, TheToolIdentifierPacksIntoFourWordsAndBack) {
    const ToolGuid id{0xFC698DAA, 0x7E52, 0x4725, {0xAD, 0x27, 0xE9, 0xC2, 0x38, 0x3E, 0xC3, 0x4B}};
    uint32_t words[4];
    PackToolGuid(id, words);
    EXPECT_EQ(words[0], 0xFC698DAAu);
    EXPECT_EQ(words[1], 0x47257E52u);
    EXPECT_EQ(words[2], 0xC2E927ADu);
    EXPECT_EQ(words[3], 0x4BC33E38u);
    EXPECT_TRUE(UnpackToolGuid(words) == id);
}

// The 1:1 preview asks for each new region: it is rendered even though the page's last render
// left every cache current.
TEST(DetailPreviewRenders, EveryNewRegionIsRenderedAfterAFullRender) {
    CDIBManager::CreateInstance();
    CDIBPtr source = GetDIBManager()->CreateDIB(200, 150, 24);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 600; ++x) source->GetScanLine(y)[x] = uint8_t((x * 7 + y * 3) % 251);
    DevelopTestHost host;
    host.source = source;
    DevelopTestTab tune{L"Tune", {kDevelopGroupExposure}};
    DevelopRegionTab detail;
    DevelopPageCore page;
    page.SetHost(&host);
    page.SetTab(kTuneTab, &tune);
    page.SetTab(kDetailTab, &detail);
    page.Initialize();
    page.ResetForNewImage();
    page.OpenSettings({});
    page.OnNewImageArrived();
    page.OnTabChanged(kDetailTab);
    detail.region = {10, 10, 74, 58};
    CDIBPtr preview;
    ASSERT_TRUE(page.RenderFilteredImage(source, &preview, source->GetRect(), 1, 1, 1));
    ASSERT_FALSE(detail.shown.IsNull()) << "the full render renders the region too";
    for (const RECT region : {RECT{100, 80, 164, 128}, RECT{136, 102, 200, 150}}) {
        detail.shown.Release();
        detail.region = region;
        ASSERT_EQ(page.RenderDetailPreview(nullptr), 1);
        ASSERT_FALSE(detail.shown.IsNull());
        EXPECT_EQ(detail.shown->GetWidth(), 64);
        EXPECT_EQ(detail.shown->GetHeight(), 48);
        // The region's own pixels: its top-left is the source's pixel there.
        uint8_t got[3], want[3];
        detail.shown->GetPixelRGB(0, 0, got);
        source->GetPixelRGB(region.left, region.top, want);
        EXPECT_EQ(std::vector<uint8_t>(got, got + 3), std::vector<uint8_t>(want, want + 3));
    }
}

}  // namespace
}  // namespace DetailPreviewTest_cpp
