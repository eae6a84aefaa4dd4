// The box and drop-shadow layers on a layer stack without a window: what the box's alpha and
// colour hold for fill, outline and insets, that each edge effect reshapes the alpha, when they
// render again, and that the shadow blurs only when its shape changed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Edit/LayerManager.h"
#include "Edit/OverlayLayers.h"
#include "Develop/RegisterAllFilters.h"
#include "ImageLibTesting/TestImages.h"

namespace OverlayLayersTest_cpp {
namespace {

using namespace testimg;

namespace {

// Gives each test a 120 by 80 canvas with a plain picture as its bottom layer, on which the box or
// the shadow is then placed.
struct OverlayLayersTest : ::testing::Test {
    void SetUp() override {
        RegisterAllFilters();  // the edge effects and the relief run in bands, made by type
        ASSERT_TRUE(layers.CreateCanvas(120, 80));
        picture = std::make_unique<CImageLayerContent>(Flat24(120, 80, 10, 20, 30), CDIBPtr());
        layers.AddLayer(picture.get(), nullptr, FALSE);
    }
    // The picture outlives the stack, whose layers still point at it as they go.
    std::unique_ptr<CImageLayerContent> picture;
    // Members are destroyed in reverse order of declaration, so the stack has to stay declared
    // after the picture.
    CLayerManager layers{nullptr};
};

// Starts from the default style, switches every effect off and sets known numbers, then lets the
// caller change what its case is about. A case thus depends on no default that it does not name.
BoxStyle Style(std::function<void(BoxStyle&)> change) {
    BoxStyle s;
    InitBoxStyle(&s);
    s.fillOn = 0, s.outlineOn = 0, s.embossOn = 0, s.edgeOn = 0;
    s.insetX = 10, s.insetY = 5;
    s.fillColour = RGB(200, 100, 50), s.outlineColour = RGB(0, 0, 255);
    s.fillOpacity = 50, s.outlineOpacity = 100, s.outlineWidth = 3;
    change(s);
    return s;
}

// The alpha's value at the points, top-down.
std::vector<uint64_t> At(const CDIBPtr& image, std::initializer_list<POINT> points) {
    std::vector<uint64_t> v;
    for (POINT p : points) v.push_back(Pixel(image, p.x, p.y));
    return v;
}

}  // namespace

TEST_F(OverlayLayersTest, TheBoxFillsAndOutlinesItsInsetRectangleAtTheirOpacities) {
    using V = std::vector<uint64_t>;
    // Points: the corner outside B, inside B away from the edge, on B's left edge, B's top-left
    // pixel in the outline's outer half.
    const std::initializer_list<POINT> points = {{2, 2}, {30, 20}, {10, 20}, {9, 4}};
    // The 60 by 40 box with insets 10 and 5 leaves B from (10, 5) to (50, 35). Half opacity is
    // 127.5, rounded to 128, and 40 percent is 102. The outline, 3 wide, straddles the edge and so
    // covers (9, 4) outside B. Where both are on, B's edge holds 102 and not 128: the outline
    // replaces the fill there instead of adding to it.
    struct Case {
        const char* name;
        std::function<void(BoxStyle&)> change;
        V alpha;
    } cases[] = {
        {"nothing on", [](BoxStyle&) {}, {0, 0, 0, 0}},
        {"fill at half", [](BoxStyle& s) { s.fillOn = 1; }, {0, 128, 128, 0}},
        {"outline", [](BoxStyle& s) { s.outlineOn = 1; }, {0, 0, 255, 255}},
        {"both: the outline on top", [](BoxStyle& s) { s.fillOn = s.outlineOn = 1; s.outlineOpacity = 40; },
         {0, 128, 102, 102}},
        {"insets past the middle: nothing in B", [](BoxStyle& s) { s.fillOn = s.outlineOn = 1; s.insetX = 40; },
         {0, 0, 0, 0}},
        {"opacity outside 0-100 held", [](BoxStyle& s) { s.fillOn = 1; s.fillOpacity = 400; }, {0, 255, 255, 0}},
    };
    for (const Case& c : cases) {
        CBoxLayer box;
        box.AttachToLayers(&layers);
        box.Resize(60, 40);
        box.SetBoxVisible(1);
        // The style comes last because setting it is what renders. Size and visibility have to be
        // in place by then, and no call to RenderBox follows.
        box.SetBoxStyle(Style(c.change));
        ASSERT_FALSE(box.GetBoxLayer()->GetMask().IsNull()) << c.name;
        EXPECT_EQ(At(box.GetBoxLayer()->GetMask(), points), c.alpha) << c.name;
        EXPECT_FALSE(box.IsDirty()) << c.name;
        const CDIBPtr colour = box.GetBoxLayer()->GetImage();
        if (Style(c.change).fillOn) {
            // The point lies outside B, where the alpha is 0: the shape is held by the alpha
            // alone, and the colour image is filled to its corners.
            EXPECT_EQ(Pixel(colour, 2, 2), 0xC86432u) << c.name << ": the fill colours the whole box (blue, green, red bytes)";
        }
    }
    // 30 from each side of a width of 60 meet in the middle, and the answer is the all-zero
    // rectangle, not one of no width at x = 30.
    EXPECT_EQ(BoxInsetRect(60, 40, 30, 5), (RECT{})) << "an inset of half the width leaves nothing";
    EXPECT_EQ(BoxInsetRect(60, 40, 10, 5), (RECT{10, 5, 50, 35}));
}

TEST_F(OverlayLayersTest, EachEdgeEffectReshapesTheAlphaAndUnknownKindsLeaveIt) {
    // Makes a new box for each kind, so no alpha from the kind before can carry over. The returned
    // pointer keeps the image after the box is gone.
    auto alphaFor = [&](int edgeOn, int kind) {
        CBoxLayer box;
        box.AttachToLayers(&layers);
        box.Resize(64, 48);
        box.SetBoxVisible(1);
        box.SetBoxStyle(Style([&](BoxStyle& s) {
            s.fillOn = 1, s.fillOpacity = 100, s.edgeOn = edgeOn, s.edgeKind = kind;
            // The parameters vary by kind because a kind may need larger or smaller numbers before
            // its effect on a box this small can be seen.
            s.edgeParam1 = kind == 2 ? 4 : kind == 3 ? 1000 : kind == 10 ? 100 : 200;
            s.edgeParam2 = kind == 4 ? 500 : kind == 6 ? 50 : kind == 8 ? 68 : 50;
            s.edgeAngle = 45;
        }));
        return box.GetBoxLayer()->GetMask();
    };
    const CDIBPtr plain = alphaFor(0, 0);
    // Runs one step past each end of the known kinds 0 to 10, so -1 and 11 must give the plain
    // alpha even with the effect switched on.
    for (int kind = -1; kind <= 11; ++kind) {
        const CDIBPtr alpha = alphaFor(1, kind);
        ASSERT_EQ(alpha->GetBitCount(), 8) << kind;
        EXPECT_EQ(SamePixels(alpha, plain), kind < 0 || kind > 10) << kind;
    }
}

TEST_F(OverlayLayersTest, TheBoxRendersAgainOnlyWhenSomethingChanged) {
    CBoxLayer box;
    box.AttachToLayers(&layers);
    EXPECT_TRUE(box.IsDirty()) << "new";
    EXPECT_FALSE(box.GetBoxLayer()->IsSelectable());
    EXPECT_FALSE(layers.GetLayer(0)->IsSelectable()) << "the picture no longer takes the mouse either";
    box.SetBoxVisible(0);
    EXPECT_TRUE(box.IsDirty()) << "an unchanged visible flag keeps the dirty flag";
    box.RenderBox();
    EXPECT_FALSE(box.GetBoxLayer()->IsVisible());
    EXPECT_TRUE(box.IsDirty()) << "hidden: nothing rendered";
    box.SetBoxVisible(1);
    box.RenderBox();
    EXPECT_FALSE(box.IsDirty());
    const CDIBPtr first = box.GetBoxLayer()->GetMask();
    box.SetBoxStyle(box.GetBoxStyle());
    // The pointers are compared, not the pixels: a second render of the same style would give
    // equal pixels in a new image and go unnoticed.
    EXPECT_EQ(box.GetBoxLayer()->GetMask().Get(), first.Get()) << "the same style renders nothing";
    // A width of 0 is raised to 1, so the box keeps a size that an image can have.
    box.Resize(0, 30);
    EXPECT_EQ(box.GetWidth(), 1);
    EXPECT_TRUE(box.IsDirty());
    EXPECT_EQ(box.GetBoxLayer()->GetMask().Get(), first.Get()) << "a new size draws nothing by itself";
    BoxStyle embossed = box.GetBoxStyle();
    embossed.fillOn = 1, embossed.embossOn = 1;
    // The size change only marks the box dirty again; the render happens in the SetBoxStyle call
    // that follows, now with fill and emboss on.
    box.Resize(60, 40);
    box.SetBoxStyle(embossed);
    const CDIBPtr relief = box.GetBoxLayer()->GetImage();
    embossed.embossOn = 0;
    box.SetBoxStyle(embossed);
    EXPECT_FALSE(SamePixels(relief, box.GetBoxLayer()->GetImage())) << "the emboss lights the colour";
}

namespace {

// A shadow source with its middle half opaque: for 40 by 20 that is columns 10 to 29 and rows 5 to
// 14.
CDIBPtr Square(int w, int h) {
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(w, h);
    // Cleared first, as the pixels outside the square must be 0 for the blur checks to mean
    // anything.
    std::memset(mask->GetBits(), 0, mask->GetImageSize());
    // The loop counts rows from the top, and MemoryRowOf turns each into its place in memory,
    // where a DIB may be stored bottom-up.
    for (int y = h / 4; y < h - h / 4; ++y) std::memset(mask->GetScanLine(mask->MemoryRowOf(y)) + w / 4, 255, size_t(w / 2));
    return mask;
}

}  // namespace

TEST_F(OverlayLayersTest, TheShadowBlursOnlyWhenItsShapeChanged) {
    CDropShadowLayer shadow;
    shadow.AttachToLayers(&layers);
    shadow.Resize(40, 20);
    shadow.SetShadowVisible(1);
    shadow.SetShadowParams(3, 60);
    shadow.SetShadowSource(Square(40, 20));
    shadow.RenderShadow();
    // Four setters ran before the render, yet there is one blur: the setters record the change and
    // RenderShadow does the work.
    ASSERT_EQ(shadow.GetBlurCount(), 1);
    CLayer* layer = shadow.GetShadowLayer();
    EXPECT_EQ(layer->GetOpacity(), 60);
    EXPECT_EQ(Pixel(layer->GetImage(), 20, 10), 0u) << "black";
    // Kept so that the later checks can tell by its pointer whether the layer still holds this
    // same mask.
    const CDIBPtr soft = layer->GetMask();
    EXPECT_GT(Pixel(soft, 9, 10), 0u) << "blurred out past the square's edge";
    // Column 10 is the square's first and has lost some of its 255 to the outside, while the
    // centre at column 20 is too far from the edge for a radius of 3 to reach.
    EXPECT_LT(Pixel(soft, 10, 10), 255u);
    EXPECT_EQ(Pixel(soft, 20, 10), 255u);

    shadow.SetShadowParams(3, 25);
    shadow.RenderShadow();
    EXPECT_EQ(shadow.GetBlurCount(), 1) << "the opacity alone does not blur again";
    EXPECT_EQ(layer->GetOpacity(), 25);

    // The layer is now 50 wide and the source still 40. Blurring waits until the two sizes agree,
    // so resizing takes both calls, Resize and SetShadowSource.
    shadow.Resize(50, 20);
    shadow.RenderShadow();
    EXPECT_EQ(shadow.GetBlurCount(), 1) << "the mask is of the old size: the old shadow stays";
    EXPECT_EQ(layer->GetMask().Get(), soft.Get());
    shadow.SetShadowSource(Square(50, 20));
    shadow.RenderShadow();
    EXPECT_EQ(shadow.GetBlurCount(), 2) << "both agree again";
    EXPECT_EQ(layer->GetRect().right - layer->GetRect().left, 50);

    // The radius differs from the last one, so this counts as a new shape and a third blur even
    // though nothing gets softened. In the 50 wide source the square starts at 50 / 4 = 12, hence
    // the hard step between columns 11 and 12.
    shadow.SetShadowParams(-4, 25);
    shadow.RenderShadow();
    EXPECT_EQ(shadow.GetBlurCount(), 3);
    EXPECT_EQ(Pixel(layer->GetMask(), 12, 10), 255u) << "a negative radius blurs by nothing";
    EXPECT_EQ(Pixel(layer->GetMask(), 11, 10), 0u);

    shadow.SetShadowVisible(0);
    shadow.RenderShadow();
    EXPECT_FALSE(layer->IsVisible());
}

}  // namespace
}  // namespace OverlayLayersTest_cpp
