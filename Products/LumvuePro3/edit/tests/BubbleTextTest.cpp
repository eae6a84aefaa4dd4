// The text layer without drawing: which fields belong to which group, line layout with a font of
// fixed advances, balloon geometry at the picture's edge, the relief's light angle, the effects by
// index, and the renderer's cache rules over a painter that counts what it draws.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Edit/BubbleText.h"
#include "Edit/BubbleTextRenderer.h"
#include "Develop/RegisterAllFilters.h"
#include "Effects/GaussianBlur.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/FilterParams.h"
#include "ImageLibTesting/TestImages.h"

namespace BubbleTextTest_cpp {
namespace {

using namespace testimg;

namespace {

// Every character 10 pixels wide, lines 20 apart.
struct FixedFont : IBubbleTextMeasure {
    // Width depends only on the character count, so expected breaks can be worked out by hand:
    // "one two" is 7 characters and 70 wide.
    int TextWidth(std::wstring_view text) const override { return 10 * int(text.size()); }
    int LineHeight() const override { return 20; }
};

// Drops the rectangles, so that the line-break cases compare text alone; where the lines are
// placed is tested separately.
std::vector<std::wstring> Texts(const std::vector<BubbleTextLine>& lines) {
    std::vector<std::wstring> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
}

}  // namespace

TEST(BubbleTextLayout, LinesFallAsTypedAndWrapAtSpaces) {
    struct Case {
        const wchar_t* name;
        std::wstring text;
        unsigned flags;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"empty", L"", kTextWordBreak, {}},
        {L"as typed", L"ab\ncd\r\nef\rg", kTextWordBreak, {L"ab", L"cd", L"ef", L"g"}},
        {L"blank line kept", L"ab\n\ncd", kTextWordBreak, {L"ab", L"", L"cd"}},
        {L"wraps at the last space that fits", L"one two three four", kTextWordBreak, {L"one two", L"three", L"four"}},
        {L"spaces at a break dropped", L"one     two", kTextWordBreak, {L"one", L"two"}},
        {L"a long word stands alone", L"a verylongwordhere b", kTextWordBreak, {L"a", L"verylongwordhere", L"b"}},
        {L"no wrapping without the flag", L"one two three four", 0, {L"one two three four"}},
    };
    // The box is 80 wide, which is eight characters. "one two" takes 70 and fits, but with "
    // three" it would take 130, so the line breaks there. "three four" would take 100 and is split
    // as well. A word of 160 cannot fit at all and still comes out whole on its own line.
    const RECT box{0, 0, 80, 200};
    for (const Case& c : cases)
        EXPECT_EQ(Texts(LayoutBubbleText(c.text, box, c.flags, FixedFont())), c.lines) << c.name;
}

TEST(BubbleTextLayout, JustificationAndVerticalCentringPlaceTheLines) {
    // The box starts at 10 and is 100 wide, so an offset from the box and a position in the
    // picture give different numbers. "abc" is 30 wide: centred it starts at 10 + (100 - 30) / 2 =
    // 45, and right-aligned at 110 - 30 = 80.
    const RECT box{10, 0, 110, 100};
    struct Case {
        unsigned flags;
        RECT first;
    } cases[] = {
        {kTextWordBreak, {10, 0, 40, 20}},                                      // left, from the top
        {kTextCentre | kTextWordBreak, {45, 0, 75, 20}},                        // centred
        {kTextRight | kTextWordBreak, {80, 0, 110, 20}},                        // right
        {kTextCentre | kTextVCentre | kTextWordBreak, {45, 30, 75, 50}},        // two lines of 20 in 100
    };
    for (const Case& c : cases) {
        const auto lines = LayoutBubbleText(L"abc\nde", box, c.flags, FixedFont());
        // Must stop the test on failure, because both lines are indexed below.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].rect, c.first) << c.flags;
        EXPECT_EQ(lines[1].rect.top, c.first.bottom) << "the next line below";
    }
    BubbleTextParams p;
    p.justification = 2;
    EXPECT_EQ(PlainTextFlags(p), 0x816u);
    // Justification 2 is still set here, so the second value shows that fit mode overrides it: the
    // last hex digit goes from 6 to 1 while the rest of the flags stay.
    p.fitText = 1;
    EXPECT_EQ(PlainTextFlags(p), 0x811u) << "fit mode: centred, wrapped, from the top";
}

TEST(BubbleTextGroups, EachFieldBelongsToItsGroup) {
    using Change = std::function<void(BubbleTextParams&)>;
    enum Group { kShadow, kBevel, kBalloon, kEffect, kFont, kNone };
    struct Case {
        const char* name;
        Change change;
        Group group;
    } cases[] = {
        {"shadow offset", [](BubbleTextParams& p) { p.shadowOffsetX = 4; }, kShadow},
        {"shadow blur", [](BubbleTextParams& p) { p.shadowBlur = 4; }, kShadow},
        {"bevel thin", [](BubbleTextParams& p) { p.bevelThin = 2; }, kBevel},
        {"stem angle", [](BubbleTextParams& p) { p.stemAngle = 90; }, kBalloon},
        {"bubble style", [](BubbleTextParams& p) { p.bubbleStyle = 1; }, kBalloon},
        {"effect setting", [](BubbleTextParams& p) { p.effectSetting2 = 9; }, kEffect},
        {"text colour", [](BubbleTextParams& p) { p.textColor = RGB(255, 0, 0); }, kFont},
        {"font name", [](BubbleTextParams& p) { p.fontName = L"DejaVu Serif"; }, kFont},
        {"opacity", [](BubbleTextParams& p) { p.opacity = 40; }, kNone},
        {"position", [](BubbleTextParams& p) { p.rect = {5, 5, 5, 5}; }, kNone},
    };
    for (const Case& c : cases) {
        // Both records start from the same defaults and only b is changed, so a difference found
        // below comes from that one field.
        BubbleTextParams a, b;
        c.change(b);
        // Each check compares two truths, so it fails both when a group misses its own field and
        // when it reacts to another group's. A kNone field must leave all five groups equal.
        EXPECT_EQ(!SameShadowGroup(a, b), c.group == kShadow) << c.name;
        EXPECT_EQ(!SameBevelGroup(a, b), c.group == kBevel) << c.name;
        EXPECT_EQ(!SameBalloonGroup(a, b), c.group == kBalloon) << c.name;
        EXPECT_EQ(!SameEffectGroup(a, b), c.group == kEffect) << c.name;
        EXPECT_EQ(!SameFontGroup(a, b), c.group == kFont) << c.name;
        // Full equality has to notice opacity and position too, though no group does.
        EXPECT_FALSE(a == b) << c.name << ": the whole record differs";
    }
}

TEST(BubbleTextGroups, OutsideValuesAreBounded) {
    BubbleTextParams p;
    // Values below and above the allowed range are mixed: opacity is cut down to 100, while the
    // negative ones are raised to 0.
    p.opacity = 250, p.shadowOpacity = -5, p.shadowBlur = -3, p.bevelThin = -1, p.borderWidth = -2;
    p.stemLength = 1000000, p.fontHeight = 1 << 30;
    const BubbleTextParams b = BoundedBubbleText(p);
    EXPECT_EQ(b.opacity, 100);
    EXPECT_EQ(b.shadowOpacity, 0);
    EXPECT_EQ(b.shadowBlur, 0);
    EXPECT_EQ(b.bevelThin, 0);
    EXPECT_EQ(b.borderWidth, 0);
    EXPECT_EQ(b.stemLength, kMaxBubbleCircles);
    // The height limit is checked on the result of FontTenths, not on the fontHeight field itself.
    EXPECT_EQ(FontTenths(b), kMaxFontTenths);
    // The name is set on p, which has not been through BoundedBubbleText, so FontFace must do the
    // shortening itself. The expected text is the first 31 characters.
    p.fontName = L"A face name much longer than thirty-one characters";
    EXPECT_EQ(FontFace(p), L"A face name much longer than th");
}

TEST(BubbleTextGeometry, TheReliefIsLitFromTheTurnedAngle) {
    // Below 180 the light is 180 - angle, and from 180 to 359 it is 540 - angle: 270 gives 270 and
    // 359 gives 181. Hence 180 gives 360, not 0. An angle of 400 comes back unchanged.
    const std::pair<int, int> cases[] = {{0, 180}, {90, 90}, {180, 360}, {270, 270}, {359, 181}, {400, 400}};
    for (auto [angle, light] : cases) EXPECT_EQ(ReliefLightAngle(angle), light) << angle;
}

TEST(BubbleTextGeometry, ASpeechTailThatWouldLeaveThePictureEndsOnItsEdge) {
    struct Case {
        int angle, length;
        POINT tip;
    } cases[] = {
        {0, 2, {200 + 175, 100}},   // one radius out: rx = (400 - 50) / 2
        {0, 20, {399, 100}},        // 2.8 radii: clamped to the right edge
        {90, 20, {200, 0}},         // up, clamped to the top
        {180, 20, {0, 100}},
        {270, 20, {200, 199}},
    };
    for (const Case& c : cases) {
        // Angles 0 and 180 point the stem along x, 90 and 270 along y. The exact check is made on
        // that axis and the tolerant one on the other.
        const SpeechBalloonShape s = SpeechBalloon(400, 200, c.angle, c.length);
        // Along the axis the stem points at exactly; across it only the rounding of cos 90 degrees.
        const bool across = c.angle % 180 == 0;
        EXPECT_EQ(across ? s.tail[1].x : s.tail[1].y, across ? c.tip.x : c.tip.y) << c.angle << " " << c.length;
        EXPECT_NEAR(across ? s.tail[1].y : s.tail[1].x, across ? c.tip.y : c.tip.x, 1) << c.angle;
        // The ellipse is the same for each angle and length here: a speech stem does not move it,
        // unlike the stem of a thought balloon.
        EXPECT_EQ(s.ellipse, (RECT{50, 25, 350, 175}));
    }
    // The tail's base straddles the centre across the stem's direction.
    const SpeechBalloonShape s = SpeechBalloon(400, 200, 0, 2);
    // The tail's points run base, tip, base. With the stem pointing right the base is vertical, so
    // its first point keeps the centre's x and lies above the centre, and its last lies below.
    EXPECT_EQ(s.tail[0].x, 200);
    EXPECT_LT(s.tail[0].y, 100);
    EXPECT_GT(s.tail[2].y, 100);
    // The text box uses the tail's radii of 175 and 87.5, not the ellipse's 150 and 75. Times cos
    // 45 degrees they give 123.7 and 61.9, so 200 ± 123.7 truncates to 76 and 323, and 100 ± 61.9
    // to 38 and 161.
    EXPECT_EQ(s.textBox, (RECT{76, 38, 323, 161})) << "inscribed at 45 degrees";
}

TEST(BubbleTextGeometry, AThoughtBalloonHasAsManyShrinkingCirclesAsTheStemIsLong) {
    EXPECT_TRUE(ThoughtBalloon(400, 200, 0, 0).circles.empty()) << "the ellipse alone";
    const ThoughtBalloonShape s = ThoughtBalloon(400, 200, 0, 3);
    // rx = 150, ry = 75; the ellipse moves away from the stem by (W/2 - rx) = 50.
    EXPECT_EQ(s.ellipse, (RECT{0, 25, 300, 175}));
    ASSERT_EQ(s.circles.size(), 3u);
    // The shifted ellipse is centred at x = 150 and ends at 300. The first circle is centred 180
    // further on, at 330, and is 25 wide to each side, so it starts at 305, just clear of the
    // ellipse.
    EXPECT_EQ(s.circles[0], (RECT{150 + 180 - 25, 100 - 12, 150 + 180 + 25, 100 + 12}));
    EXPECT_GT(s.circles[1].left, s.circles[0].left);
    EXPECT_LT(s.circles[2].right - s.circles[2].left, s.circles[1].right - s.circles[1].left);
}

namespace {

// Pictures of the rect's size, flat 200 in colour or 255 in the mask inside a 4-pixel margin.
struct CountingPainter : IBubbleTextPainter {
    CDIBPtr Make(const BubbleTextParams& p, bool mask) {
        const int w = p.rect.right - p.rect.left, h = p.rect.bottom - p.rect.top;
        CDIBPtr image = mask ? GetDIBManager()->CreateGrayDIB(w, h) : Blank(w, h, 24);
        // Clears the whole buffer first, because the loop below writes only inside the margin and
        // the rest must be black.
        std::memset(image->GetBits(), 0, image->GetImageSize());
        for (int y = 4; y < h - 4; ++y)
            for (int x = 4; x < w - 4; ++x) {
                // MemoryRowOf turns a picture row into a row of the buffer, so y counts from the
                // top whichever way the image is stored.
                uint8_t* row = image->GetScanLine(image->MemoryRowOf(y));
                if (mask) row[x] = 255;
                else row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = 200;
            }
        return image;
    }
    // The comma notes the call before the picture is returned. Text and balloon calls are recorded
    // apart, so a test can tell which kind of painting took place.
    CDIBPtr PaintText(const BubbleTextParams& p, bool mask) override { return texts.push_back(mask), Make(p, mask); }
    CDIBPtr PaintSpeechBalloon(const BubbleTextParams& p, const SpeechBalloonShape&, bool mask) override {
        return ++balloons, Make(p, mask);
    }
    CDIBPtr PaintThoughtBalloon(const BubbleTextParams& p, const ThoughtBalloonShape&, bool mask) override {
        return ++balloons, Make(p, mask);
    }
    std::vector<bool> texts;
    int balloons = 0;
};

BubbleTextParams Text() {
    BubbleTextParams p;
    // The size is 60 by 40. The position case moves the rect to {40, 30, 100, 70}, which keeps
    // that size, while the size case makes it 61 wide. The bevel test's plain picture has the same
    // 60 by 40.
    p.rect = {10, 10, 70, 50};
    p.text = L"Hello";
    return p;
}

}  // namespace

TEST(BubbleTextRendererTest, OnlyChangesToThePixelsDrawAgain) {
    using Change = std::function<void(BubbleTextParams&)>;
    struct Case {
        const char* name;
        Change change;
        bool draws;
    } cases[] = {
        {"nothing", [](BubbleTextParams&) {}, false},
        {"opacity", [](BubbleTextParams& p) { p.opacity = 30; }, false},
        {"blend mode", [](BubbleTextParams& p) { p.blendMode = 3; }, false},
        {"position", [](BubbleTextParams& p) { p.rect = {40, 30, 100, 70}; }, false},
        {"shadow", [](BubbleTextParams& p) { p.applyShadow = 1, p.shadowOffsetX = 9; }, false},
        {"bevel", [](BubbleTextParams& p) { p.applyBevel = 1; }, false},
        {"text", [](BubbleTextParams& p) { p.text = L"Hullo"; }, true},
        {"font colour", [](BubbleTextParams& p) { p.textColor = RGB(0, 0, 255); }, true},
        {"effect", [](BubbleTextParams& p) { p.effectSetting1 = 5; }, true},
        {"size", [](BubbleTextParams& p) { p.rect = {10, 10, 71, 50}; }, true},
    };
    for (const Case& c : cases) {
        // A new painter and renderer for each case, so counts start at zero and no cache carries
        // over.
        CountingPainter painter;
        BubbleTextRenderer renderer(painter);
        BubbleTextParams p = Text();
        ASSERT_FALSE(renderer.Render(p, 1, 0).IsNull());
        const CDIBPtr first = renderer.Render(p, 0, 0);
        // One paint for the mask and one for the colour picture: the two are cached separately.
        ASSERT_EQ(renderer.GetPaintCount(), 2) << c.name;
        c.change(p);
        const CDIBPtr mask = renderer.Render(p, 1, 0), colour = renderer.Render(p, 0, 0);
        // If the change affects the drawn text, both pictures are painted again and 2 becomes 4.
        // Otherwise both come from the caches, even when a shadow or bevel has been switched on.
        EXPECT_EQ(renderer.GetPaintCount(), c.draws ? 4 : 2) << c.name;
        ASSERT_FALSE(mask.IsNull());
        EXPECT_EQ(mask->GetBitCount(), 8) << c.name;
        // Compares addresses, not pixels, so it must hold even where nothing was redrawn.
        EXPECT_NE(colour.Get(), first.Get()) << c.name << ": a copy, never the cache itself";
    }
    CountingPainter painter;
    BubbleTextRenderer renderer(painter);
    renderer.Render(Text(), 1, 0);
    // The record is the same as in the call before, so without the last argument the count would
    // stay at 1.
    renderer.Render(Text(), 1, 1);
    EXPECT_EQ(renderer.GetPaintCount(), 2) << "force drops the caches";
}

TEST(BubbleTextRendererTest, BalloonsDrawEveryTimeAndEmptyRectsGiveNothing) {
    CountingPainter painter;
    BubbleTextRenderer renderer(painter);
    BubbleTextParams p = Text();
    p.bubbleStyle = 1;
    renderer.Render(p, 1, 0);
    renderer.Render(p, 1, 0);
    p.bubbleStyle = 2;
    renderer.Render(p, 0, 0);
    // Two speech balloons from the same record plus one thought balloon: the repeated call was
    // painted again, not taken from a cache.
    EXPECT_EQ(painter.balloons, 3);
    EXPECT_TRUE(painter.texts.empty());
    // The widths are 0, -5 and one above the limit. They must be refused for plain text as well as
    // for both balloon styles.
    for (RECT r : {RECT{10, 10, 10, 50}, RECT{10, 10, 5, 50}, RECT{0, 0, kMaxBubbleSide + 1, 10}}) {
        p.rect = r;
        for (int style : {0, 1, 2}) {
            p.bubbleStyle = style;
            EXPECT_TRUE(renderer.Render(p, 1, 0).IsNull()) << style;
        }
    }
}

TEST(BubbleTextRendererTest, TheBevelNeedsAMaskAndKeepsItsBlurredMaskForTheRadius) {
    RegisterAllFilters();  // the relief runs in bands, which the filter runner makes by type
    CountingPainter painter;
    BubbleTextRenderer renderer(painter);
    BubbleTextParams p = Text();
    CDIBPtr plain = Flat24(60, 40, 200, 200, 200);
    EXPECT_EQ(renderer.ApplyBevel(plain, p), 0) << "no mask rendered yet";
    // The picture must be left as it was: 0xC8 is 200 in each channel.
    EXPECT_EQ(Pixel(plain, 4, 4), 0xC8C8C8u);

    p.applyBevel = 1;
    // The mask has to be rendered before the colour picture, since the relief is built from it;
    // without one ApplyBevel returns 0, as above.
    renderer.Render(p, 1, 0);
    const CDIBPtr lit = renderer.Render(p, 0, 0);
    // The relief lights one side of the square's edge and darkens the opposite one.
    EXPECT_NE(Pixel(lit, 4, 20), Pixel(lit, 55, 20));
    // Make is called directly to get the same text without relief for comparison.
    EXPECT_FALSE(SamePixels(lit, painter.Make(p, false)));
    renderer.Render(p, 0, 0);
    EXPECT_EQ(renderer.GetBevelBlurCount(), 1) << "the blurred mask is kept";
    p.bevelThin = 3;
    renderer.Render(p, 0, 0);
    EXPECT_EQ(renderer.GetBevelBlurCount(), 2) << "another radius blurs again";
    // One mask and three colour renders, yet only one paint of each kind.
    EXPECT_EQ(renderer.GetPaintCount(), 2) << "the bevel never redraws the text";
}

TEST(BubbleTextEffects, EveryKnownIndexChangesTheTextAndOthersGiveNothing) {
    RegisterAllFilters();
    CDIBPtr text = Blank(64, 48, 24);
    std::memset(text->GetBits(), 0, text->GetImageSize());
    for (int y = 12; y < 36; ++y)
        for (int x = 16; x < 48; ++x) {
            uint8_t* p = P24(text, x, y);
            // The remainder is taken before the OR, so values lie between 128 and 255 and no text
            // pixel is as black as the background. At x = 32, y = 12 the sum is 260, which leaves
            // 4 and becomes 132.
            p[0] = p[1] = p[2] = uint8_t((x * 7 + y * 3) % 256 | 0x80);
        }
    // Settings in each filter's own units, large enough to show on a small picture.
    const int settings[11][2] = {{200, 50}, {200, 50}, {4, 0}, {1000, 0}, {1000, 500}, {200, 50},
                                 {500, 50}, {200, 0},  {30, 68}, {50, 50}, {100, 100}};
    // Runs one step past each end of the known indices 0 to 10. The settings table is read only
    // inside that range.
    for (int kind = -1; kind <= 11; ++kind) {
        EffectFilterSettings s;
        s.kind = kind, s.angle = 45, s.colour = RGB(255, 255, 255);
        if (kind >= 0 && kind <= 10) s.setting1 = settings[kind][0], s.setting2 = settings[kind][1];
        const CDIBPtr out = ApplyEffectFilter(text, s);
        if (kind < 0 || kind > 10) {
            EXPECT_TRUE(out.IsNull()) << kind;
            continue;
        }
        ASSERT_FALSE(out.IsNull()) << kind;
        EXPECT_FALSE(SamePixels(out, text)) << kind;
    }
}

TEST(BubbleTextEffects, TheMaskBlurEqualsTheWholePictureBlurred) {
    // Shapes away from the edges, against each edge and filling the picture, under radii of the
    // exact kernel, of the boxes and beyond the picture; the blur of the whole picture is the truth.
    struct Case {
        RECT shape;
        int radius;
    };
    const Case cases[] = {{{40, 30, 60, 44}, 1},  {{40, 30, 60, 44}, 7},  {{40, 30, 60, 44}, 8},
                          {{40, 30, 60, 44}, 12}, {{0, 0, 9, 5}, 12},     {{110, 70, 120, 80}, 5},
                          {{50, 0, 52, 80}, 3},   {{0, 0, 120, 80}, 4},   {{60, 40, 61, 41}, 300}};
    for (const bool topDown : {false, true})
        for (const Case& c : cases) {
            // A negative height makes the mask top-down, so both row orders are covered; the
            // result must keep the order of its input.
            CDIBPtr mask = GetDIBManager()->CreateGrayDIB(120, topDown ? -80 : 80);
            std::memset(mask->GetBits(), 0, mask->GetImageSize());
            for (int y = c.shape.top; y < c.shape.bottom; ++y)
                for (int x = c.shape.left; x < c.shape.right; ++x)
                    mask->GetScanLine(mask->MemoryRowOf(y))[x] = uint8_t(128 + (x * 5 + y * 11) % 128);
            CGaussianBlur blur;
            CGaussianBlurParams whole;
            whole.radius = c.radius;
            // The expected picture comes from the general blur filter run over the full mask.
            // BlurredMask must match it pixel for pixel, with no tolerance, even at radius 300 on
            // a picture of 120 by 80.
            const CDIBPtr expected = blur.Run(mask, whole), got = BlurredMask(mask, c.radius);
            ASSERT_FALSE(got.IsNull()) << c.radius;
            EXPECT_EQ(got->IsTopDown(), topDown);
            EXPECT_TRUE(SamePixels(got, expected)) << c.shape.left << "," << c.shape.top << " r " << c.radius;
        }
    // A mask with no shape in it at all must still give a picture, and an equally black one.
    const CDIBPtr black = GetDIBManager()->CreateGrayDIB(30, 20);
    std::memset(black->GetBits(), 0, black->GetImageSize());
    EXPECT_TRUE(SamePixels(BlurredMask(black, 6), black));
}

}  // namespace
}  // namespace BubbleTextTest_cpp
