// The slide items: the transition choice with both engines' seeds, the picture's layout and the
// texts' placement, the pictures decoded from JPEG and TIFF files written by libjpeg and libtiff,
// the colour themes, and one item asked for its picture from two threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include <pango/pango-font.h>

#include "ImageDocument/Image.h"
#include "SlideFixtures.h"
#include "SlideShow/SlideFonts.h"
#include "SlideShow/SlideShowDefaults.h"
#include "SlideShow/SlideShowItem.h"

namespace SlideShowItemTest_cpp {
namespace {

using namespace slidetest;

// ---- Transition choice ------------------------------------------------------------------

TEST(SlideShowItemTransitions, EmptyAndSingleLists) {
    // An item with no list set answers -1 from both calls, which no stored transition number can
    // be mistaken for.
    CD3DSlideShowItem empty(L"/none.jpg");
    EXPECT_EQ(empty.NextTransition(), -1);
    EXPECT_EQ(empty.GetTransition(), -1);

    // With a single entry NextTransition hands out that entry without stepping. The position
    // therefore still reads -1 even though both calls already answer 5.
    CD3DSlideShowItem one(L"/none.jpg");
    one.SetTransition(5);
    EXPECT_EQ(one.NextTransition(), 5);
    EXPECT_EQ(one.GetTransition(), 5);
    EXPECT_EQ(one.GetTransitionPosition(), -1) << "one entry never moves the position";
}

// NextTransition steps first and then answers, so the entry at the start itself comes up only
// after a full turn. From start 1 in {10, 11, 12} the answers are 12, 10, 11, 12: the step past
// the last entry wraps to the first.
TEST(SlideShowItemTransitions, ListsStepFromTheirStart) {
    struct Case {
        int start;
        std::vector<int> next;  // NextTransition's answers from the start
        int position;           // the position after SetTransitions
    };
    const std::vector<UINT> list = {10, 11, 12};
    for (const Case& c : {Case{1, {12, 10, 11, 12}, 1}, Case{0, {11, 12, 10}, 0}, Case{2, {10, 11}, 2}}) {
        // Both engines' items run the same table through their common base, because a valid start
        // has to give the same sequence in either. Only a start outside the list makes them
        // differ, as the next two tests show.
        for (bool cpu : {false, true}) {
            std::unique_ptr<CSlideItemBody> item;
            if (cpu) item = std::make_unique<COldSlideShowItem>(L"/none.jpg");
            else item = std::make_unique<CD3DSlideShowItem>(L"/none.jpg");
            EXPECT_EQ(item->SetTransitions(list, c.start), 1);
            EXPECT_EQ(item->GetTransitionPosition(), c.position);
            for (int expected : c.next) {
                EXPECT_EQ(item->NextTransition(), expected) << "start " << c.start << " cpu " << cpu;
                // The position is read before GetTransition, so the check after it can tell a pure
                // read from one that steps or picks anew.
                const int position = item->GetTransitionPosition();
                EXPECT_EQ(item->GetTransition(), expected) << "the entry at the position";
                EXPECT_EQ(item->GetTransitionPosition(), position) << "GetTransition never moves it";
            }
        }
    }
}

// In a list of three the places are 0 to 2, so 3 is the first start past the end. Starts beyond
// either end are kept as -1, meaning no place is chosen until NextTransition is asked.
TEST(SlideShowItemTransitions, StartsOutsideTheListChooseNothingYet) {
    for (int start : {3, 4, -1, -7}) {
        CD3DSlideShowItem item(L"/none.jpg");
        item.SetTransitions({1, 2, 3}, start);
        EXPECT_EQ(item.GetTransitionPosition(), -1) << start;
        // The first place is random here, so only its range can be checked. The call must also
        // store the place it picked, otherwise the position would still be -1 afterwards.
        const int first = item.NextTransition();
        EXPECT_TRUE(first >= 1 && first <= 3) << "a random first place: " << first;
        EXPECT_NE(item.GetTransitionPosition(), -1);
    }
}

// The classic runtime's first value after seeding with 345, worked out here by hand.
int FirstValueAfter345() { return int(((345u * 214013u + 2531011u) >> 16) & 0x7FFFu); }

// A CPU item without a place picks one from a freshly seeded generator. The choice therefore
// depends on the list's size alone, and two items with different entries but equal sizes land on
// the same place.
TEST(SlideShowItemTransitions, CpuItemsPickTheSameFirstPlaceForOneListSize) {
    for (size_t size : {2u, 3u, 5u, 7u}) {
        std::vector<UINT> a, b;
        for (size_t i = 0; i < size; ++i) {
            a.push_back(UINT(100 + i));
            b.push_back(UINT(200 + i));
        }
        COldSlideShowItem first(L"/a.jpg"), second(L"/b.jpg");
        first.SetTransitions(a, -1);
        second.SetTransitions(b, -1);
        // The formula gives (345 * 214013 + 2531011) >> 16 = 1165. For size 7 that is place 1165 %
        // 7 = 3, so the first item answers 103 and the second 203; for size 5 it is place 0.
        const size_t at = size_t(FirstValueAfter345()) % size;
        EXPECT_EQ(first.GetTransition(), int(a[at])) << size;
        EXPECT_EQ(second.GetTransition(), int(b[at])) << size;
        EXPECT_EQ(first.GetTransition(), int(a[at])) << "reproducible on every call";
        // The pick is not stored: the position stays -1, and the repeated call above matches
        // because it seeds again, not because it remembers.
        EXPECT_EQ(first.GetTransitionPosition(), -1);
    }
}

// ---- Base answers -----------------------------------------------------------------------

class BareItem : public CSlideShowItem {};

// These constants are what a derived item inherits for anything it does not override. Some differ
// from what a real item says: a base without a list answers 0 from NextTransition, where the D3D
// item answers -1.
TEST(SlideShowItemBase, TheBaseIsADoNothingItem) {
    BareItem item;
    EXPECT_EQ(item.SetBackgroundColor(RGB(1, 2, 3)), 0);
    EXPECT_EQ(item.GetBackgroundColor(), 0u);
    EXPECT_EQ(item.SetTransition(4), 1);
    EXPECT_EQ(item.NextTransition(), 0);
    EXPECT_EQ(item.GetTransition(), 0);
    EXPECT_EQ(item.IsImage(), 1);
    EXPECT_EQ(item.HasHeaderText(), 1);
    EXPECT_EQ(item.HasSubHeaderText(), 1);
    EXPECT_EQ(item.ReservedOperation(1, 2, 3, 4, 5, 6, 7), 1);
    EXPECT_EQ(item.GetPath(), L"");
    EXPECT_EQ(item.HasGroupSound(), 1);
    EXPECT_EQ(item.PlayGroupSound(), 1);
    EXPECT_EQ(item.IsInGroup(), 0);
    // The base drops the index, so the value set here must not come back.
    item.SetIndex(9);
    EXPECT_EQ(item.GetIndex(), 0);

    // The same questions go to a real item, to show that it overrides the base's constant answers.
    // Without a header it must say 0, or a caller would lay out a text that is not there.
    CD3DSlideShowItem d3d(L"/x.jpg");
    EXPECT_EQ(d3d.HasHeaderText(), 0) << "an item answers for its own text";
    d3d.SetIndex(9);
    EXPECT_EQ(d3d.GetIndex(), 9) << "an item keeps its own place";
    EXPECT_EQ(d3d.HasGroupSound(), 0);
    EXPECT_EQ(d3d.GetBackgroundColor(), GetSlideShowDefaults().windowColor);
}

// A header's style arrives through two calls: SetHeader brings the text, background switch,
// background colour and alignment, and SetHeaderFont the font and its colour. The second call must
// leave what the first one set, which is why both are made before anything is read.
TEST(SlideShowItemBase, TextStylesReachTheProperties) {
    CD3DSlideShowItem item(L"/x.jpg");
    LOGFONTW font;
    font.lfHeight = -30;
    item.SetHeader(L"Top", 1, RGB(1, 2, 3), 2);
    item.SetHeaderFont(&font, RGB(9, 8, 7));
    item.SetSubHeader(L"Under", 0, RGB(4, 5, 6), 1);
    const CTextProperties header = item.GetHeaderProperties();
    EXPECT_EQ(header.useBG, 1);
    EXPECT_EQ(header.bgColor, RGB(1, 2, 3));
    EXPECT_EQ(header.fontColor, RGB(9, 8, 7));
    EXPECT_EQ(header.align, 2);
    EXPECT_EQ(header.font.lfHeight, -30);
    EXPECT_EQ(item.GetSubHeaderProperties().align, 1);
    // The footer was never touched, so its colour still comes from the slide-show defaults.
    EXPECT_EQ(item.GetFooterProperties().fontColor, GetSlideShowDefaults().windowTextColor);
    EXPECT_EQ(item.GetHeaderText(), L"Top");
    EXPECT_EQ(item.HasSubHeaderText(), 1);
}

// ---- Layout -----------------------------------------------------------------------------

TEST(SlideShowItemLayout, CentreAndFit) {
    // CentreRect leaves a picture that fits at its own size and only shrinks a larger one. For
    // 400x300 in 1024x768 the left edge is (1024 - 400) / 2 = 312 and the top (768 - 300) / 2 =
    // 234; 2000x1000 shrinks to 1024x512 and so starts at 128. Only the area's width and height
    // count, not its origin.
    struct Case {
        RECT area;
        int w, h;
        RECT centred;
    };
    for (const Case& c : {
             Case{{0, 0, 1024, 768}, 400, 300, {312, 234, 712, 534}},
             Case{{0, 0, 1024, 768}, 2000, 1000, {0, 128, 1024, 640}},
             Case{{100, 50, 1124, 818}, 400, 300, {312, 234, 712, 534}},  // counted from 0
             Case{{0, 0, 1024, 768}, 1024, 768, {0, 0, 1024, 768}},
         }) {
        const RECT r = COldSlideShowItem::CentreRect(c.area, c.w, c.h);
        EXPECT_EQ(r.left, c.centred.left) << c.w << "x" << c.h;
        EXPECT_EQ(r.top, c.centred.top);
        EXPECT_EQ(r.right, c.centred.right);
        EXPECT_EQ(r.bottom, c.centred.bottom);
    }
    // FitSize also enlarges, so 400x300 fills 1024x768 here. A zero side of the area sets no
    // limit: with 0x100 the height alone decides and the width is 640 * 100 / 480 = 133. Both
    // sides zero give the picture's own size, and a side that would round down to 0 is held at 1.
    struct Fit {
        int areaW, areaH, w, h, cx, cy;
    };
    for (const Fit& f : {Fit{1024, 768, 400, 300, 1024, 768}, Fit{1024, 768, 2000, 1000, 1024, 512},
                         Fit{0, 0, 640, 480, 640, 480}, Fit{0, 100, 640, 480, 133, 100}, Fit{10, 10, 1000, 1, 10, 1}}) {
        const SIZE s = COldSlideShowItem::FitSize(f.areaW, f.areaH, f.w, f.h);
        EXPECT_EQ(s.cx, f.cx) << f.areaW << "x" << f.areaH << " " << f.w << "x" << f.h;
        EXPECT_EQ(s.cy, f.cy);
    }
}

TEST(SlideShowItemLayout, TextPlacement) {
    // The odd width and the top of 100 are deliberate inputs: 511 shows how halves are truncated,
    // and 100 shows that rows count from the area's top and not from 0.
    const RECT area{0, 100, 511, 700};
    // Alignment 0 puts a text at the left, 1 in the centre and 2 at the right.
    const auto block = [](int w, int h, int align, int useBG = 0) {
        return SlideTextBlock{true, SIZE{w, h}, align, useBG};
    };
    // A default block stands for an absent text; its expected rectangle in the table is all zeros.
    const SlideTextBlock none;
    struct Case {
        const char* what;
        bool bar;
        SlideTextBlock header, subHeader, footer;
        RECT expectHeader, expectSubHeader, expectFooter;
    };
    // Texts keep 8 pixels from the edges, and a visible bar moves the upper texts down by 34 more:
    // 100 + 8 + 34 = 142. Centring takes 511 / 2 = 255 and goes half the text's width plus one to
    // either side, so widths 100 and 101 both span 204 to 306. A sub-header drops to 8 below the
    // header, 128 + 8 = 136, only where the two would meet. The footer ends at 700 - 8 = 692
    // whether the bar shows or not.
    for (const Case& c : {
             Case{"bar shown", true, block(100, 20, 0), none, none, {8, 142, 108, 162}, {}, {}},
             Case{"no bar", false, block(100, 20, 2), none, none, {403, 108, 503, 128}, {}, {}},
             Case{"truncated centre", false, block(100, 20, 1), none, none, {204, 108, 306, 128}, {}, {}},
             Case{"odd width centred", false, block(101, 20, 1), none, none, {204, 108, 306, 128}, {}, {}},
             Case{"sub-header meets header", false, block(100, 20, 0), block(50, 10, 0), none,
                  {8, 108, 108, 128}, {8, 136, 58, 146}, {}},
             Case{"sub-header beside header", false, block(100, 20, 0), block(50, 10, 2), none,
                  {8, 108, 108, 128}, {453, 108, 503, 118}, {}},
             Case{"sub-header alone", true, none, block(50, 10, 0), none, {}, {8, 142, 58, 152}, {}},
             Case{"footer from the bottom", true, none, none, block(60, 30, 1), {}, {}, {224, 662, 286, 692}},
         }) {
        const SlideTextLayout l = LayoutSlideTexts(area, c.bar, c.header, c.subHeader, c.footer);
        // All four edges are compared in one expectation, so that a mismatch prints the whole
        // rectangle with its case name instead of one number.
        const auto same = [&](const RECT& got, const RECT& want, const char* which) {
            EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right &&
                        got.bottom == want.bottom)
                << c.what << ", " << which << ": " << got.left << "," << got.top << "-" << got.right << ","
                << got.bottom;
        };
        same(l.header, c.expectHeader, "header");
        same(l.subHeader, c.expectSubHeader, "sub-header");
        same(l.footer, c.expectFooter, "footer");
    }
    // The box behind a text is the text's rectangle grown by 2 at the left, top and bottom and by
    // 3 at the right: {8, 108, 108, 128} becomes {6, 106, 111, 130}.
    const SlideTextLayout boxed = LayoutSlideTexts(area, false, block(100, 20, 0, 1), none, block(60, 30, 0, 0));
    EXPECT_EQ(boxed.headerBox.left, 6);
    EXPECT_EQ(boxed.headerBox.top, 106);
    EXPECT_EQ(boxed.headerBox.right, 111);
    EXPECT_EQ(boxed.headerBox.bottom, 130);
    EXPECT_EQ(boxed.footerBox.right, 0) << "no box without useBG";
}

// The GL engine's placement, with measured sizes standing for a font's: the area is the
// picture's part of the client rectangle (here its right half for some cases).
TEST(SlideShowItemLayout, AnimationTextPlacement) {
    const RECT client{0, 0, 1024, 768};
    // The left part has an odd width and the right part does not start at 0, so a placement that
    // forgot the area's origin or rounded its middle differently would show.
    const RECT left{0, 0, 511, 768}, rightHalf{512, 0, 1024, 768};
    const auto block = [](int w, int h, int align, int useBG = 0) {
        return SlideTextBlock{true, SIZE{w, h}, align, useBG};
    };
    const SlideTextBlock none;
    struct Case {
        const char* what;
        RECT area;
        SlideTextBlock header, subHeader, footer;
        RECT expectHeader, expectSubHeader, expectFooter;
    };
    // Unlike LayoutSlideTexts, this placement keeps a centred text's exact width: 255 - 50 = 205,
    // and 205 + 101 = 306 for the odd one. In the right half the middle is (512 + 1024) / 2 = 768,
    // which puts 100 pixels at 718 to 818. Alignment 3 ignores the area and takes the client's
    // full width. The footer is placed by its bottom edge, 768 - 8 = 760, so two lines grow
    // upwards to 720.
    for (const Case& c : {
             Case{"centred by truncating halves", left, block(100, 20, 1), none, none, {205, 8, 305, 28}, {}, {}},
             Case{"odd width centred", left, block(101, 20, 1), none, none, {205, 8, 306, 28}, {}, {}},
             Case{"left in the right half", rightHalf, block(100, 20, 0), none, none, {520, 8, 620, 28}, {}, {}},
             Case{"right in the right half", rightHalf, block(100, 20, 2), none, none, {916, 8, 1016, 28}, {}, {}},
             Case{"centred in the right half", rightHalf, block(100, 20, 1), none, none, {718, 8, 818, 28}, {}, {}},
             Case{"alignment 3 spans the client", rightHalf, block(100, 20, 3), none, none, {0, 8, 1024, 28}, {}, {}},
             Case{"sub-header pushed below the header", left, block(100, 20, 1), block(100, 20, 1), none,
                  {205, 8, 305, 28}, {205, 36, 305, 56}, {}},
             Case{"sub-header beside the header stays", left, block(100, 20, 0), block(50, 10, 2), none,
                  {8, 8, 108, 28}, {453, 8, 503, 18}, {}},
             Case{"sub-header without a header", left, none, block(50, 10, 0), none, {}, {8, 8, 58, 18}, {}},
             Case{"two-line footer from the bottom", rightHalf, none, none, block(60, 40, 1), {}, {},
                  {738, 720, 798, 760}},
         }) {
        const SlideTextLayout l = LayoutAnimationTexts(client, c.area, c.header, c.subHeader, c.footer);
        const auto same = [&](const RECT& got, const RECT& want, const char* which) {
            EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right &&
                        got.bottom == want.bottom)
                << c.what << ", " << which << ": " << got.left << "," << got.top << "-" << got.right << ","
                << got.bottom;
        };
        same(l.header, c.expectHeader, "header");
        same(l.subHeader, c.expectSubHeader, "sub-header");
        same(l.footer, c.expectFooter, "footer");
    }
}

// ---- Fonts for the render thread ----------------------------------------------------------

std::string Described(const LOGFONTW& font) {
    const FontDescriptionPtr description = LogFontToFontDescription(font);
    char* text = pango_font_description_to_string(description.get());
    // Pango allocated the text and g_free has to release it, so it is copied into the string
    // first.
    std::string out = text;
    g_free(text);
    return out;
}

TEST(SlideShowFonts, LogicalFontsBecomePangoDescriptions) {
    // The defaults are shared by the whole process, so they are saved here and put back at the
    // end; otherwise later tests would see the made-up desktop font.
    const SlideShowDefaults saved = GetSlideShowDefaults();
    SlideShowDefaults desktop = saved;
    desktop.guiFont.lfHeight = -15;
    std::wcscpy(desktop.guiFont.lfFaceName, L"Desktop Sans");
    SetSlideShowDefaults(desktop);
    struct Case {
        LONG height, weight;
        BYTE italic;
        const wchar_t* face;
        const char* expected;
    };
    // The sign of the height does not matter for the size: -20 gives 20px and 24 gives 24px.
    // Height 0 and an empty face are each replaced on their own, so the last row takes the
    // desktop's face but keeps its own 12 pixels.
    for (const Case& c : {
             Case{-20, 700, 1, L"Serif", "Serif Bold Italic 20px"},
             Case{24, 400, 0, L"Monospace", "Monospace 24px"},
             Case{0, 0, 0, L"Serif", "Serif 15px"},        // a short stored font: the desktop's size
             Case{-12, 0, 0, L"", "Desktop Sans 12px"},  // no face: the desktop's
         }) {
        LOGFONTW font;
        font.lfHeight = c.height;
        font.lfWeight = c.weight;
        font.lfItalic = c.italic;
        std::wcscpy(font.lfFaceName, c.face);
        // A mismatch is only recorded, so the loop ends normally and the defaults are still
        // restored below.
        EXPECT_EQ(Described(font), c.expected);
    }
    SetSlideShowDefaults(saved);
}

// ---- Pictures -----------------------------------------------------------------------------

// Red on the left half, blue on the right, a green band across the middle.
void Coloured(int x, int y, uint8_t rgb[3]) {
    // The band covers rows 20 to 27 of 48. Samples taken in the top eighth of a picture therefore
    // stay clear of it at any scale and see only red or blue.
    const bool band = y >= 20 && y < 28;
    rgb[0] = band ? 20 : (x < 32 ? 220 : 30);
    rgb[1] = band ? 200 : 40;
    rgb[2] = band ? 30 : (x < 32 ? 30 : 210);
}

// The tests share three files that are written once and then only read. CodecEnvironment must be
// set up before them, since it makes the folder the files go to and loads the codecs that decode
// them; its TearDown removes the folder again.
class SlideShowItemPictures : public testing::Test {
protected:
    static void SetUpTestSuite() {
        jpeg_ = Codecs().dir / "coloured.jpg";
        tiff_ = Codecs().dir / "pages.tif";
        broken_ = Codecs().dir / "broken.jpg";
        ASSERT_TRUE(WriteJpeg(jpeg_, 64, 48, Coloured));
        ASSERT_TRUE(WriteTiffPages(tiff_, 64, 48, {0xFF0000, 0x00FF00, 0x0000FF}));
        // A JPEG start and a header that stops in the middle of a segment.
        static const char kBroken[] = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\xFF\xDB\x01";
        // The bytes contain zeros, so the length comes from the array and not from a string
        // function. The 1 taken off is the literal's own terminator, which is not part of the
        // file.
        std::ofstream(broken_, std::ios::binary).write(kBroken, sizeof kBroken - 1);
    }

    static inline fs::path jpeg_, tiff_, broken_;
};

TEST_F(SlideShowItemPictures, PicturesFitTheRectangleIn24Bits) {
    struct Case {
        int right, bottom;
        int maxW, maxH;
    };
    // A 64x48 picture is not enlarged for the 200x150 box, halves for 32x24, and in 40x100 is
    // limited by the width, giving 48 * 40 / 64 = 30 rows.
    for (const Case& c : {Case{200, 150, 64, 48}, Case{32, 24, 32, 24}, Case{40, 100, 40, 30}}) {
        CD3DSlideShowItem item(W(jpeg_));
        const CDIBPtr picture = item.GetImage(0, 0, c.right, c.bottom, 0);
        ASSERT_FALSE(picture.IsNull()) << c.right << "x" << c.bottom;
        EXPECT_EQ(picture->GetBitCount(), 24);
        EXPECT_LE(picture->GetWidth(), c.maxW);
        EXPECT_LE(picture->GetHeight(), c.maxH);
        // One pixel less is allowed for rounding while scaling. A width further below would mean
        // the picture had been decoded too small for its box.
        EXPECT_GE(picture->GetWidth(), c.maxW - 1) << "decoded for the box, not far below it";
        // The left half is red, the right half blue, wherever the picture is scaled to.
        const auto left = PixelAt(picture, picture->GetWidth() / 8, picture->GetHeight() / 8);
        const auto right = PixelAt(picture, picture->GetWidth() * 7 / 8, picture->GetHeight() / 8);
        // Index 0 is blue and index 2 red. The limits lie well off the written values of 220, 30
        // and 210, because JPEG coding and scaling shift colours a little.
        EXPECT_GT(left[2], 180);
        EXPECT_LT(left[0], 80);
        EXPECT_GT(right[0], 170);
        EXPECT_LT(right[2], 80);
    }
}

TEST_F(SlideShowItemPictures, EachPageOfATiffShowsItsOwnContent) {
    struct Case {
        int page;
        std::array<uint8_t, 3> bgr;
    };
    for (const Case& c : {Case{0, {0, 0, 255}}, Case{1, {0, 255, 0}}, Case{2, {255, 0, 0}}}) {
        CD3DSlideShowItem item(W(tiff_));
        // Pages count from 0 and must be chosen before the picture is asked for.
        item.SetPage(c.page);
        const CDIBPtr picture = item.GetImage(0, 0, 200, 150, 0);
        ASSERT_FALSE(picture.IsNull()) << c.page;
        // Exact equality works here, unlike for the JPEG: each page is one flat colour stored
        // uncompressed, so neither coding nor scaling can change a value. Page 0 was written as
        // 0xFF0000, which reads back as {0, 0, 255} in blue, green, red order.
        EXPECT_EQ(PixelAt(picture, 10, 10), c.bgr) << "page " << c.page;
    }
}

TEST_F(SlideShowItemPictures, NothingToShowGivesAnEmptyPicture) {
    CD3DSlideShowItem video(W(jpeg_));  // a file that would decode
    // The file itself is fine, so an empty result can come only from the image switch.
    video.SetIsImage(0);
    EXPECT_TRUE(video.GetImage(0, 0, 200, 150, 0).IsNull());
    COldSlideShowItem oldVideo(W(jpeg_));
    oldVideo.SetIsImage(0);
    EXPECT_TRUE(oldVideo.GetPicture(200, 150, 0).IsNull());

    // A damaged file and a missing one must look the same to the caller: an empty picture and no
    // exception. The CPU item is asked with theme 1, so that a colour filter is requested for a
    // picture that never came to be.
    for (const fs::path& path : {broken_, Codecs().dir / "missing.jpg"}) {
        CD3DSlideShowItem item(W(path));
        EXPECT_TRUE(item.GetImage(0, 0, 200, 150, 0).IsNull()) << path;
        COldSlideShowItem old(W(path));
        EXPECT_TRUE(old.GetPicture(200, 150, 1).IsNull()) << path;
    }
}

TEST_F(SlideShowItemPictures, ThemesColourThePicture) {
    CD3DSlideShowItem item(W(jpeg_));
    const CDIBPtr plain = item.GetImage(0, 0, 64, 48, 0);
    ASSERT_FALSE(plain.IsNull());
    // The sizes are compared first, so the loops read only pixels that both pictures have.
    const auto samePixels = [](const CDIBPtr& a, const CDIBPtr& b) {
        if (a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight()) return false;
        for (int y = 0; y < a->GetHeight(); ++y)
            for (int x = 0; x < a->GetWidth(); ++x)
                if (PixelAt(a, x, y) != PixelAt(b, x, y)) return false;
        return true;
    };
    // Filters exist for themes 1 to 4 only. Any other number, negative ones included, must leave
    // the pixels as they are and not fail.
    for (int theme : {5, 7, -1, 100}) {
        const CDIBPtr same = item.GetImage(0, 0, 64, 48, theme);
        ASSERT_FALSE(same.IsNull());
        EXPECT_TRUE(samePixels(plain, same)) << "theme " << theme << " is no filter";
    }
    const CDIBPtr grey = item.GetImage(0, 0, 64, 48, 1);
    ASSERT_FALSE(grey.IsNull());
    for (int y = 0; y < grey->GetHeight(); y += 5)
        for (int x = 0; x < grey->GetWidth(); x += 5) {
            // Equal channels are what makes a pixel grey, whatever weights were used; the weights
            // themselves are checked once below, on a red pixel.
            const auto p = PixelAt(grey, x, y);
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
        }
    // Red (220, 40, 30) weighted 30/59/11: about 93 grey.
    EXPECT_NEAR(PixelAt(grey, 4, 4)[0], (220 * 30 + 40 * 59 + 30 * 11) / 100, 12);

    // One differing pixel is enough here, because samePixels stops at the first. The check says
    // that each filter does something, not what it does.
    for (int theme : {2, 3, 4}) {
        const CDIBPtr themed = item.GetImage(0, 0, 64, 48, theme);
        ASSERT_FALSE(themed.IsNull()) << theme;
        EXPECT_EQ(themed->GetBitCount(), 24);
        EXPECT_FALSE(samePixels(plain, themed)) << "theme " << theme << " changes the picture";
    }
    // Sepia: every pixel leans the same warm way, blue below red.
    const CDIBPtr sepia = item.GetImage(0, 0, 64, 48, 2);
    // Pixel (60, 4) lies in the blue half above the band, where the source has blue 210 against
    // red 30. Sepia has to reverse that order.
    const auto right = PixelAt(sepia, 60, 4);
    EXPECT_LT(right[0], right[2]) << "the blue half turns warm";
}

// An image source that opens the JPEG for every request and counts what it hands out.
class CountingSource : public CImageSrc {
public:
    explicit CountingSource(std::wstring path) : path_(std::move(path)) {}
    // Each call makes a new Image that the caller holds until it passes it to ReleaseImage, which
    // deletes it.
    Image* GetImage() override {
        ++given;
        return new Image(path_.c_str());
    }
    void ReleaseImage(Image* image) override {
        ++released;
        delete image;
    }
    // Equal counts mean that no image is outstanding. More given than released would be a leak,
    // and the reverse a second release.
    int given = 0, released = 0;

private:
    std::wstring path_;
};

TEST_F(SlideShowItemPictures, PreviewItemsDecodeAnewAndGiveTheImageBack) {
    CountingSource source(W(jpeg_));
    {
        // The item only borrows the source, which lives outside this block, so the counts can
        // still be read after the item is gone.
        CD3DSlideShowItem item(&source, 0);
        EXPECT_EQ(item.GetPath(), L"");
        for (int i = 1; i <= 3; ++i) {
            EXPECT_FALSE(item.GetImage(0, 0, 64, 48, 0).IsNull());
            EXPECT_EQ(source.given, i) << "nothing is cached in the item";
            // The image is already back when GetImage returns, so the picture handed out must not
            // depend on it.
            EXPECT_EQ(source.released, i);
        }
    }
    // Checked again after the item's destruction, which must neither release an image twice nor
    // hold one back.
    EXPECT_EQ(source.released, source.given);
}

// Two threads (the render and the window thread) ask one item; the lock serialises the decodes.
TEST_F(SlideShowItemPictures, TwoThreadsAskOneItem) {
    CD3DSlideShowItem item(W(jpeg_));
    // Both threads add to this count, so it has to be atomic.
    std::atomic<int> pictures{0};
    const auto ask = [&](int theme) {
        for (int i = 0; i < 50; ++i) {
            const CDIBPtr picture = item.GetImage(0, 0, 32, 24, theme);
            // A 64x48 picture in a 32x24 box is exactly 32 wide. A picture disturbed by the other
            // thread's request would come out empty or with another size and not be counted.
            if (!picture.IsNull() && picture->GetWidth() == 32) ++pictures;
        }
    };
    std::thread render(ask, 0), window(ask, 1);
    // Both threads use the item and the counter by reference, so they must end before the count is
    // read and the locals go away.
    render.join();
    window.join();
    EXPECT_EQ(pictures.load(), 100);
}

}  // namespace
}  // namespace SlideShowItemTest_cpp
