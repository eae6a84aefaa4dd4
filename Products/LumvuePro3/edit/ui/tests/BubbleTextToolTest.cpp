// The text layer tool on a real edit view over a 400 x 300 picture: blank over the middle half
// until a description comes, the description's rectangle taken and cut to the picture, a drag that
// moves the text and its shadow and brings the layer up to date once at the end without drawing
// again, a corner resize that reports every step, and a shadow offset that moves only the shadow.
// The painter's pictures with DejaVu Sans: the masks' coverage checked against the shapes, and
// reference pictures of text with a bevel, a speech and a thought balloon, and of the layer on the
// view in the light and the dark scheme.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

#include "CanvasWindowTest.h"
#include "Chrome/UiColorScheme.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/LayerManager.h"
#include "Edit/Subject.h"
#include "EditUI/BubbleTextPainter.h"
#include "EditUI/BubbleTextTool.h"
#include "EditUI/DIBContext.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTools.h"
#include "EditWindowTesting.h"
#include "ImageLibTesting/TestImages.h"
#include "ReferenceImage.h"

namespace BubbleTextToolTest_cpp {
namespace {

using namespace testimg;

namespace {

// Stands in for the page as the tool's observer and keeps each reported rectangle in order of
// arrival.
struct RectRecorder : IObserver {
    std::vector<RECT> rects;
    void Update(int code, void* data) override {
        // The data is a RECT for this event code, so the code is tested before the cast. The
        // rectangle is copied, because the pointer need not outlive the call.
        if (code == CBubbleTextTool::kRectEvent) rects.push_back(*static_cast<RECT*>(data));
    }
};

CDIBPtr Photo() {
    CDIBPtr image = Blank(400, 300, 24);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            uint8_t* p = P24(image, x, y);
            // Bytes are in the order blue, green, red. The largest values are 60 + 39 = 99, 120 +
            // 29 = 149 and 90 + 49 = 139, so nothing wraps, and no pixel is pure black or white.
            p[0] = uint8_t(60 + (x + y) % 40), p[1] = uint8_t(120 + x % 30), p[2] = uint8_t(90 + y % 50);
        }
    return image;
}

// An 8-bit mask becomes grey by repeating its value in all three channels, so a caller can read
// the coverage back from any one of them.
wxImage ToWx(const CDIBPtr& image) {
    wxImage out(image->GetWidth(), image->GetHeight());
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
            const uint64_t v = Pixel(image, x, y);
            if (image->GetBitCount() == 8) out.SetRGB(x, y, uint8_t(v), uint8_t(v), uint8_t(v));
            else out.SetRGB(x, y, uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
        }
    return out;
}

// The rectangle is half open and in the mask's own coordinates, not the picture's. The level
// itself is not counted: level 0 finds every pixel that is not quite blank, 128 those more than
// half covered.
int CountAbove(const CDIBPtr& mask, const RECT& r, int level) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += int(Pixel(mask, x, y)) > level;
    return n;
}

BubbleTextParams Caption(RECT rect) {
    BubbleTextParams p;
    p.rect = rect;
    p.text = L"Hello there";
    p.fontName = L"DejaVu Sans";
    p.fontHeight = 16;
    p.bold = 1;
    p.textColor = RGB(250, 220, 40);
    // The vertical offset counts upwards, so -4 puts the shadow 4 pixels lower, as the rectangles
    // in the tests show.
    p.shadowOffsetX = 6, p.shadowOffsetY = -4, p.shadowBlur = 3, p.shadowOpacity = 70, p.applyShadow = 1;
    return p;
}

struct BubbleTextToolTest : EditViewToolTest {
    void SetUp() override {
        // The bevel's relief runs in bands, which the filter runner makes by type.
        RegisterAllFilters();
        OpenEditView("bubble text", photo);
        // The recorder is attached before a test puts the tool on the view, so the rectangle
        // reported at that moment is caught as well.
        tool.Attach(&page);
    }
    // The tool takes ownership of a fresh copy, so a test can change its own parameters and pass
    // them again without touching the record in use.
    void Describe(const BubbleTextParams& p) { tool.SetBubbleParams(std::make_unique<BubbleTextParams>(p)); }

    EditBundle bundle;
    CDIBPtr photo = Photo();
    CBubbleTextTool tool;
    RectRecorder page;
};

}  // namespace

TEST_F(BubbleTextToolTest, WithoutADescriptionTheLayerIsABlankMiddleHalf) {
    edit->SetTool(&tool);
    ASSERT_NE(tool.GetBubbleLayer(), nullptr);
    // A quarter is left free on each side: 400 / 4 = 100 to 300 across and 300 / 4 = 75 to 225
    // down.
    EXPECT_EQ(tool.GetBubbleRect(), (RECT{100, 75, 300, 225}));
    EXPECT_EQ(tool.GetBubbleLayer()->GetRect(), (RECT{100, 75, 300, 225}));
    ASSERT_EQ(page.rects.size(), 1u);
    EXPECT_EQ(page.rects[0], (RECT{100, 75, 300, 225}));
    EXPECT_EQ(tool.GetRenderer().GetPaintCount(), 0) << "nothing to render";
    // The layer is 200 x 150, and the rectangle covers its whole mask; one faint pixel would be
    // enough to fail.
    EXPECT_EQ(CountAbove(tool.GetBubbleLayer()->GetMask(), {0, 0, 200, 150}, 0), 0) << "blank";
    EXPECT_EQ(Pixel(edit->GetImage(), 200, 150), Pixel(photo, 200, 150)) << "the picture shows through";
    EXPECT_TRUE(tool.GetBubbleLayer()->IsSelected());
    EXPECT_FALSE(tool.GetShadow()->GetShadowLayer()->IsSelectable());
}

TEST_F(BubbleTextToolTest, TheDescriptionPlacesAndRendersTheTextAndItsShadow) {
    edit->SetTool(&tool);
    // Forgets the rectangle reported when the tool went onto the view, so the count of one below
    // belongs to the description.
    page.rects.clear();
    Describe(Caption({50, 40, 250, 120}));
    EXPECT_EQ(tool.GetBubbleRect(), (RECT{50, 40, 250, 120}));
    ASSERT_EQ(page.rects.size(), 1u);
    EXPECT_EQ(page.rects[0], (RECT{50, 40, 250, 120}));
    EXPECT_EQ(tool.GetRenderer().GetPaintCount(), 2) << "mask and colour";
    const CDIBPtr mask = tool.GetBubbleLayer()->GetMask();
    EXPECT_GT(CountAbove(mask, {0, 0, 200, 80}, 128), 200) << "the letters";
    EXPECT_EQ(CountAbove(mask, {0, 0, 200, 20}, 0), 0) << "a line centred vertically leaves the top clear";
    // The same layer object is looked at again after later descriptions, so the shadow is expected
    // to be moved and not replaced.
    CLayer* shadow = tool.GetShadow()->GetShadowLayer();
    EXPECT_TRUE(shadow->IsVisible());
    // 50 + 6 = 56 and 40 - (-4) = 44, with the size of 200 x 80 kept.
    EXPECT_EQ(shadow->GetRect(), (RECT{56, 44, 256, 124})) << "moved by (x, -y)";
    EXPECT_EQ(shadow->GetOpacity(), 70);

    // A rectangle reaching past the picture is cut to it.
    Describe(Caption({300, 250, 700, 500}));
    // The overhang is cut off, not pushed back inside: 400 x 250 at (300, 250) keeps just the 100
    // x 50 that lie on the picture.
    EXPECT_EQ(tool.GetBubbleRect(), (RECT{300, 250, 400, 300}));
    // The cut rectangle is also written into the tool's record, so that whoever reads the
    // description gets what is shown.
    EXPECT_EQ(tool.GetBubbleParams()->rect, (RECT{300, 250, 400, 300}));

    // Only the shadow's offset: the shadow moves, nothing is drawn again.
    Describe(Caption({50, 40, 250, 120}));
    // Both counters are read after the caption is back in its old place, so they leave out the
    // work of the two descriptions before.
    const int paints = tool.GetRenderer().GetPaintCount(), blurs = tool.GetShadow()->GetBlurCount();
    BubbleTextParams moved = Caption({50, 40, 250, 120});
    moved.shadowOffsetX = -10;
    Describe(moved);
    // The left edge is 50 - 10 = 40; top and bottom stay, as the vertical offset did not change.
    EXPECT_EQ(shadow->GetRect(), (RECT{40, 44, 240, 124}));
    EXPECT_EQ(tool.GetRenderer().GetPaintCount(), paints);
    EXPECT_EQ(tool.GetShadow()->GetBlurCount(), blurs);
}

TEST_F(BubbleTextToolTest, AMoveBringsTheLayerUpToDateOnceAtTheEndAndAResizeReportsEveryStep) {
    edit->SetTool(&tool);
    Describe(Caption({50, 40, 250, 120}));
    const int paints = tool.GetRenderer().GetPaintCount(), refreshes = tool.GetRefreshCount();
    page.rects.clear();
    // The point lies well inside the rectangle, so the press starts a move; the press on the
    // corner further down starts a resize instead.
    Mouse(wxEVT_LEFT_DOWN, Client(150, 80), true);
    Mouse(wxEVT_MOTION, Client(160, 85), true);
    Mouse(wxEVT_MOTION, Client(170, 90), true);
    EXPECT_EQ(tool.GetRefreshCount(), refreshes) << "nothing during the move";
    // The pointer has gone (20, 10) from the press, and the shadow's own offset of (6, 4) comes on
    // top: 50 + 20 + 6 = 76 and 40 + 10 + 4 = 54.
    EXPECT_EQ(tool.GetShadow()->GetShadowLayer()->GetRect(), (RECT{76, 54, 276, 134})) << "the shadow follows";
    EXPECT_TRUE(page.rects.empty());
    Mouse(wxEVT_LEFT_UP, Client(170, 90), false);
    EXPECT_EQ(tool.GetRefreshCount(), refreshes + 1) << "once at the end";
    EXPECT_EQ(tool.GetRenderer().GetPaintCount(), paints) << "a move draws nothing again";
    EXPECT_EQ(tool.GetBubbleRect(), (RECT{70, 50, 270, 130}));
    // The record has to follow the move, or the next render would go back to the old place.
    EXPECT_EQ(tool.GetBubbleParams()->rect, (RECT{70, 50, 270, 130}));
    ASSERT_EQ(page.rects.size(), 1u);
    EXPECT_EQ(page.rects[0], (RECT{70, 50, 270, 130}));

    page.rects.clear();
    // (270, 130) is the bottom right corner of the rectangle as the move left it, so the opposite
    // corner (70, 50) stays fixed in every step.
    Mouse(wxEVT_LEFT_DOWN, Client(270, 130), true);
    Mouse(wxEVT_MOTION, Client(290, 140), true);
    Mouse(wxEVT_MOTION, Client(310, 150), true);
    ASSERT_EQ(page.rects.size(), 2u) << "event 0 at every step";
    EXPECT_EQ(page.rects[0], (RECT{70, 50, 290, 140}));
    EXPECT_EQ(page.rects[1], (RECT{70, 50, 310, 150}));
    // Two steps, each with a mask and a colour picture, make four paints. A move needs none,
    // because the size of the pictures stays the same.
    EXPECT_EQ(tool.GetRenderer().GetPaintCount(), paints + 4) << "each step renders at its size";
    EXPECT_EQ(tool.GetBubbleLayer()->GetRect(), (RECT{70, 50, 310, 150}));
    Mouse(wxEVT_LEFT_UP, Client(310, 150), false);
    // The last entry is checked and not the number of entries, so the test holds whether or not
    // the release reports the rectangle once more.
    EXPECT_EQ(page.rects.back(), (RECT{70, 50, 310, 150}));
    EXPECT_EQ(tool.GetBubbleParams()->rect, (RECT{70, 50, 310, 150}));
    EXPECT_EQ(tool.GetShadow()->GetShadowLayer()->GetRect(), (RECT{76, 54, 316, 154}));
}

TEST_F(BubbleTextToolTest, TheEditManagerMakesTheToolByItsIdentifier) {
    // The result comes back as a base pointer, so the cast proves the type. It also fails on null,
    // which covers an unknown identifier.
    auto made = CreateEditViewTool(CBubbleTextTool::kId, nullptr);
    EXPECT_NE(dynamic_cast<CBubbleTextTool*>(made.get()), nullptr);
}

namespace {

struct Pictures {
    CDIBPtr mask, colour;
};
// Renders without a view or a tool. The painter is declared before the renderer that refers to it,
// so it outlives it; the second argument selects the mask (1) or the colour (0).
Pictures Render(const BubbleTextParams& p) {
    CBubbleTextPainter painter;
    BubbleTextRenderer renderer(painter);
    Pictures out;
    out.mask = renderer.Render(p, 1, 0);
    out.colour = renderer.Render(p, 0, 0);
    return out;
}

}  // namespace

TEST_F(BubbleTextToolTest, TheMasksCoverTheShapesAndTheBalloonMasksHoldNoText) {
    BubbleTextParams p = Caption({0, 0, 240, 120});
    p.bubbleStyle = 1, p.applyBubble = 1, p.stemAngle = 300, p.stemLength = 12, p.borderWidth = 2;
    p.bubbleColor = RGB(255, 255, 255), p.borderColor = RGB(0, 0, 0), p.textColor = RGB(0, 0, 0);
    const Pictures speech = Render(p);
    ASSERT_FALSE(speech.mask.IsNull());
    // Built from the same size, angle and stem as the record above, so the test takes its sample
    // points from the shape and not from fixed coordinates.
    const SpeechBalloonShape s = SpeechBalloon(240, 120, 300, 12);
    BubbleTextParams untyped = p;
    // A balloon's mask describes the whole balloon, with the text drawn into its colour picture.
    // Removing the text must therefore leave the mask identical to the last pixel.
    untyped.text.clear();
    EXPECT_TRUE(SamePixels(speech.mask, Render(untyped).mask)) << "the mask holds no text";
    EXPECT_EQ(Pixel(speech.mask, 120, 60), 255u) << "white inside";
    EXPECT_EQ(Pixel(speech.mask, 2, 2), 0u) << "the corner outside the ellipse";
    const POINT tip = s.tail[1];
    // The picture is 120 rows high, so 119 is its last row.
    EXPECT_EQ(tip.y, 119) << "the tail would leave the picture: its tip is on the bottom edge";
    // A small box round the tip, 6 wide and 7 high. Its bottom is exclusive, so tip.y + 1 includes
    // the last row without reading past it.
    EXPECT_GT(CountAbove(speech.mask, {tip.x - 3, tip.y - 6, tip.x + 3, tip.y + 1}, 128), 0) << "the tail reaches it";
    // In colour the text is inside the balloon's fill: dark pixels in the text box.
    int dark = 0;
    // The comparison is on the packed colour, where the red byte weighs most. That is enough here,
    // since black text on white gives greys with three equal channels.
    for (int y = s.textBox.top; y < s.textBox.bottom; ++y)
        for (int x = s.textBox.left; x < s.textBox.right; ++x) dark += Pixel(speech.colour, x, y) < 0x404040u;
    EXPECT_GT(dark, 100);

    p.bubbleStyle = 2, p.stemLength = 0, p.stemAngle = 0;
    const Pictures lone = Render(p);
    const ThoughtBalloonShape t = ThoughtBalloon(240, 120, 0, 0);
    // The pen of width 2 lies on the ellipse's edge, half of it outside.
    const RECT framed{t.ellipse.left - 1, t.ellipse.top - 1, t.ellipse.right + 1, t.ellipse.bottom + 1};
    const int inEllipse = CountAbove(lone.mask, framed, 128);
    // The count over the whole picture equals the count inside the frame, so not one solid pixel
    // lies outside the ellipse and its border.
    EXPECT_EQ(CountAbove(lone.mask, {0, 0, 240, 120}, 128), inEllipse) << "stem 0: the ellipse alone";
    // An ellipse covers pi / 4 of its bounding box. The 3 percent allow for border pixels that
    // fall on either side of the half-covered threshold.
    const double area = 3.14159265 * (framed.right - framed.left) * (framed.bottom - framed.top) / 4;
    EXPECT_NEAR(inEllipse, area, area * 0.03);
    p.stemLength = 3;
    const Pictures circles = Render(p);
    // The pen reaches one pixel past the ellipse, so starting two pixels to its right counts the
    // circles and no border.
    EXPECT_GT(CountAbove(circles.mask, {t.ellipse.right + 2, 0, 240, 120}, 128), 50) << "circles beside it";
}

TEST_F(BubbleTextToolTest, TheTextDrawnOnItsRectangleEqualsTheWholeLayerDrawn) {
    // The painter draws only round the lines; the truth is the whole layer drawn in one context.
    struct Case {
        const wchar_t* text;
        int justification, italic, underline, fontHeight;
        RECT rect;
    };
    // The rows cover the three justifications, a line break, a word wider than its rectangle, text
    // that needs more room than the layer has, and an empty text, which must still give a picture
    // and not null.
    const Case cases[] = {
        {L"Hello there", 0, 0, 0, 16, {0, 0, 240, 90}},
        {L"Hello there", 1, 1, 1, 16, {0, 0, 240, 90}},
        {L"Right\nand low", 2, 1, 0, 20, {0, 0, 180, 200}},
        {L"Unbreakablewordwiderthantherect", 1, 0, 1, 18, {0, 0, 90, 60}},
        {L"Fills the whole layer and more", 0, 0, 0, 28, {0, 0, 120, 40}},
        {L"", 1, 0, 0, 16, {0, 0, 60, 30}},
    };
    for (const Case& c : cases)
        for (const bool mask : {true, false}) {
            BubbleTextParams p = Caption(c.rect);
            p.text = c.text, p.justification = c.justification, p.italic = c.italic, p.underline = c.underline;
            p.fontHeight = c.fontHeight;
            const int w = c.rect.right - c.rect.left, h = c.rect.bottom - c.rect.top;
            CDIBContext whole(w, h, mask ? TRUE : FALSE);
            wxDC* dc = whole.GetDC();
            ASSERT_NE(dc, nullptr);
            dc->SetFont(CBubbleTextPainter::MakeFont(p, FontTenths(p)));
            // This has to be the text colour that Caption sets, or the colour pictures could never
            // agree.
            dc->SetTextForeground(mask ? *wxWHITE : wxColour(250, 220, 40));
            dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            // The font, the flags and the line drawing come from the painter's own helpers, so a
            // difference can only come from the smaller area it draws on.
            CBubbleTextPainter::DrawLines(*dc, p.text, RECT{0, 0, w, h}, PlainTextFlags(p));
            CBubbleTextPainter painter;
            const CDIBPtr expected = whole.GetImage(), got = painter.PaintText(p, mask);
            ASSERT_FALSE(got.IsNull());
            EXPECT_TRUE(SamePixels(got, expected)) << c.text << (mask ? " mask" : " colour");
        }
}

TEST_F(BubbleTextToolTest, ReferencePicturesOfTextAndBalloons) {
    BubbleTextParams bevel = Caption({0, 0, 240, 90});
    bevel.text = L"Bevel\nDejaVu";
    bevel.fontHeight = 20;
    bevel.applyBevel = 1, bevel.bevelAngle = 45, bevel.bevelThin = 2;
    BubbleTextParams speech = Caption({0, 0, 240, 120});
    speech.bubbleStyle = 1, speech.applyBubble = 1, speech.stemAngle = 300, speech.stemLength = 6,
    speech.borderWidth = 2;
    speech.bubbleColor = RGB(255, 255, 240), speech.borderColor = RGB(20, 20, 60), speech.textColor = RGB(20, 20, 60);
    speech.fontHeight = 12;
    // Copied after the speech balloon is complete, so the two share colours, border and font and
    // differ in style and stem.
    BubbleTextParams thought = speech;
    thought.bubbleStyle = 2, thought.stemAngle = 330, thought.stemLength = 3;
    const std::pair<const char*, BubbleTextParams> cases[] = {
        {"bubble-text-bevel", bevel}, {"bubble-text-speech", speech}, {"bubble-text-thought", thought}};
    for (const auto& [name, p] : cases) {
        const Pictures out = Render(p);
        ASSERT_FALSE(out.colour.IsNull()) << name;
        // Shown as the layer shows it: through its mask over grey.
        wxImage shot = ToWx(out.colour);
        const wxImage mask = ToWx(out.mask);
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x) {
                const int a = mask.GetRed(x, y);
                // Coverage 255 gives the colour itself and 0 the grey 128. In between, c = 250
                // with a = 128 gives (32000 + 16256) / 255 = 189. The result stays within a byte.
                auto mix = [&](int c) { return uint8_t((c * a + 128 * (255 - a)) / 255); };
                shot.SetRGB(x, y, mix(shot.GetRed(x, y)), mix(shot.GetGreen(x, y)), mix(shot.GetBlue(x, y)));
            }
        KeepShot(shot, name);
        // Yellow on the grey backdrop is the test's choice, not a text a reader must read.
        EXPECT_TRUE(MatchesReference(shot, name, {wxRect(shot.GetSize())})) << name;
    }
}

TEST_F(BubbleTextToolTest, ReferencePicturesOfTheLayerOnTheView) {
    edit->SetTool(&tool);
    BubbleTextParams p = Caption({60, 60, 340, 160});
    p.bubbleStyle = 1, p.applyBubble = 1, p.stemAngle = 250, p.stemLength = 8, p.borderWidth = 2;
    p.bubbleColor = RGB(255, 255, 255), p.textColor = RGB(0, 0, 0), p.applyShadow = 1;
    // Described once, before the loop: the two pictures show the same layer, and only the colour
    // scheme changes between them.
    Describe(p);
    for (int scheme : {0, 2}) {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(scheme);
        // Painted again on every pass, after the scheme is set, so that no picture carries colours
        // of the scheme before.
        const wxImage shot = Painted();
        const std::string name = std::string("bubble-text-layer-") + (scheme ? "dark" : "light");
        KeepShot(shot, name);
        EXPECT_TRUE(MatchesReference(shot, name)) << name;
    }
}

}  // namespace
}  // namespace BubbleTextToolTest_cpp
