// The full-page and contact-sheet page builders over made page metrics, with pictures of known
// stored sizes, TIFF files of several pages, and JPEG files whose EXIF exiftool writes; and what
// the preview decodes of a composed item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "Print/PrintDlgCore.h"
#include "FixedWidthMeasure.h"
#include "PrintFixtures.h"

namespace PrintComposeTest_cpp {
namespace {

using namespace printtest;

// The three pairs are the page in pixels, its dots per inch and a further offset pair. With
// one-inch margins, 300 pixels come off each side, so the full-page tests expect 2480 - 600 = 1880
// by 3508 - 600 = 2908.
constexpr PrintPageMetrics kA4At300{{2480, 3508}, {300, 300}, {50, 50}};
// 8.5 x 11 in at 600 dpi. Its dpi differs from that of the 300 dpi pictures, so a size taken
// straight from the picture's pixels would fail the test.
constexpr PrintPageMetrics kLetterAt600{{5100, 6600}, {600, 600}, {75, 75}};

// gtest builds a new fixture for each test, so settings and pictures never pass from one test to
// another. Inside a test they stay from case to case, and each loop has to clear or set again what
// it changes.
class ComposeTest : public testing::Test {
protected:
    void SetUp() override {
        // Has to come first: the first call starts the DIB manager and loads the codec plug-ins,
        // which AddStored and AddFile need.
        Scratch();
        // AddStored and AddFile hand over images made with new and never delete them, so the list
        // is marked as their owner.
        dlg.m_images.m_owner = 1;
        dlg.m_page = kA4At300;
    }

    // A picture of `width` x `height` stored pixels without a file, decoded at a hundredth of
    // that (contact sheets size a decoded page by its pixels).
    void AddStored(int width, int height) {
        // The lower limit of 1 keeps a flat picture from getting an empty DIB: 10000 x 100 becomes
        // 100 x 1, and 3000 x 2000 becomes 30 x 20.
        const CDIBPtr tiny = GetDIBManager()->CreateDIB(std::max(width / 100, 1), std::max(height / 100, 1), 24);
        const int stored[2] = {width, height};
        auto* image = new Image();
        image->SetFromDIB(tiny, stored);
        // The number is the list's count before adding, so paths differ within one list and start
        // again at p0 after RemoveAll. Nothing is written under that path; the image already has
        // its pixels.
        dlg.AddPrintImage(L"/photos/p" + std::to_wstring(dlg.m_images.GetCount()) + L".jpg", image, 1);
    }
    void AddFile(const fs::path& file) { dlg.AddPrintImage(W(file), new Image(W(file).c_str()), 1); }

    // Makes no range check of its own, so a test has to know that the composition succeeded and
    // how many pages it made before it asks for an item.
    const CPrintDlgCore::PrintItemStruct& Item(int page, int item = 0) const {
        return *dlg.m_pages.GetAt(page)->GetAt(item);
    }

    // The contact sheet's own page: no margins, no spacing, no frame.
    void BareSheet(int printableWidth, int printableHeight) {
        // Replaces the A4 page from SetUp. With margins and spacing at zero the given size is the
        // whole area for cells, which lets the tests hit the 32-pixel pitch exactly.
        dlg.m_printKind = kPrintContactSheet;
        dlg.m_page = {{printableWidth, printableHeight}, {300, 300}, {0, 0}};
        auto& s = dlg.m_contactSheetSettings;
        s.MarginLeft = s.MarginRight = s.MarginTop = s.MarginBottom = 0;
        s.xThumbSpacing = s.yThumbSpacing = 0;
    }

    CPrintDlgCore dlg;
    // Stands in for real fonts so that text heights are fixed: a one-line caption or footer comes
    // out 20 high in the expected rectangles.
    FixedWidth measure;
};

TEST(ComposeRulesTest, TheShadowAllowanceIsAFifthOfATenthClampedPlusItsSeventh) {
    // The values agree with a twentieth of the length in whole pixels, held between 6 and 100,
    // plus a seventh of that: 139 gives 6 + 0, 140 gives 7 + 1 = 8, and 2000 gives 100 + 14 = 114.
    // The pairs 40 and 50, and 2000 and 3000, show both limits.
    const struct {
        int length, allowance;
    } cases[] = {{40, 6}, {50, 6}, {139, 6}, {140, 8}, {2000, 114}, {3000, 114}};
    for (const auto& c : cases) EXPECT_EQ(CPrintDlgCore::ShadowAllowance(c.length), c.allowance) << c.length;
}

TEST_F(ComposeTest, AFilePagesPrintsFollowEachOtherAndAPictureThatDoesNotOpenMakesNoPage) {
    const fs::path pages = Scratch() / "three.tif";
    WriteTiff(pages, 30, 20, 3);
    // filePages lists the file page expected on each printed page. A second print repeats the
    // whole file, 0 1 2 0 1 2, not each page twice, and a missing picture leaves no gap.
    const struct {
        const char* name;
        std::vector<fs::path> files;
        int prints;
        std::vector<int> filePages;
    } cases[] = {
        {"a three-page file printed twice", {pages}, 2, {0, 1, 2, 0, 1, 2}},
        {"the only picture does not open", {Scratch() / "missing.tif"}, 1, {}},
        {"a missing picture between others", {pages, Scratch() / "missing.tif", pages}, 1, {0, 1, 2, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_pages.RemoveAll();
        dlg.m_images.RemoveAll();
        for (const fs::path& f : c.files) AddFile(f);
        dlg.m_printsPerImage = c.prints;
        // True even when the only picture is missing: for full pages an empty result is no
        // failure, unlike a contact sheet whose cells do not fit.
        ASSERT_TRUE(dlg.ComposeFullPage(measure));
        // Has to be an ASSERT, because the loop below uses the count to index both the pages and
        // the expected list.
        ASSERT_EQ(dlg.m_pageCount, int(c.filePages.size()));
        for (int p = 0; p < dlg.m_pageCount; ++p) {
            EXPECT_EQ(dlg.m_pages.GetAt(p)->GetCount(), 1);
            EXPECT_EQ(Item(p).filePage, c.filePages[size_t(p)]) << p;
        }
    }
}

TEST_F(ComposeTest, AFixedSizeTurnsTallPicturesOnlyWhenAutoRotateIsOn) {
    auto& s = dlg.m_fullPageSettings;
    // At 300 dpi the box is 1500 x 1050. Position 0 puts the picture in the top left corner, so x
    // and y stay at 300 whatever its size.
    s.nSize = 2;  // 5 x 3.5 in, never a portrait target
    s.nPosition = 0;
    // w and h are measured after the turn. Unturned, 2000 x 3000 is limited by the height: 1050 /
    // 3000 = 0.35 gives 700 x 1050. Turned, the width limits it: 1500 / 3000 = 0.5 gives 1500 x
    // 1000.
    const struct {
        const char* name;
        int width, height, rotate;
        int rotated, w, h;
    } cases[] = {
        // Fitted into 1500 x 1050: the turned 3000 x 2000 and the landscape one alike.
        {"a portrait photo turns", 2000, 3000, 1, 1, 1500, 1000},
        {"a landscape photo stays", 3000, 2000, 1, 0, 1500, 1000},
        {"without auto-rotate a portrait photo stays", 2000, 3000, 0, 0, 700, 1050},
        {"a square is not tall", 2000, 2000, 1, 0, 1050, 1050},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_images.RemoveAll();
        AddStored(c.width, c.height);
        s.fIsAutoRotate = int8_t(c.rotate);
        ASSERT_TRUE(dlg.ComposeFullPage(measure));
        ASSERT_EQ(dlg.m_pageCount, 1);
        EXPECT_EQ(Item(0).rotated, c.rotated);
        EXPECT_EQ(Item(0).width, c.w);
        EXPECT_EQ(Item(0).height, c.h);
        EXPECT_EQ(Item(0).x, 300);
        EXPECT_EQ(Item(0).y, 300);
    }
}

// The printable area is 1880 x 2908 from (300, 300); a footer line of 20 leaves an item area
// 2888 high, and a 3000 x 2000 picture at 5 x 3.5 in is 1500 x 1000.
TEST_F(ComposeTest, ThePositionPicksACellOfTheGridOfNineAndTheBottomRowStandsOnTheFooter) {
    auto& s = dlg.m_fullPageSettings;
    s.nSize = 2;
    // The footer shortens the area in which the middle row is centred. The caption does not: (2888
    // - 1000) / 2 = 944 leaves out its 20 pixels.
    s.fUseFooter = 1;
    s.strFtrText = L"page [page]";
    s.fUseCaption = 1;
    s.strCaptionText = L"<File:Name>";
    AddStored(3000, 2000);
    // Positions count along the rows, three to a row, so 5 is the right end of the middle row: x =
    // 300 + 1880 - 1500 = 680. The bottom row is measured against the full 2908: 300 + 2908 - 1000
    // = 2208.
    const struct {
        int position;
        POINT at;
    } cases[] = {{0, {300, 300}}, {4, {490, 1244}}, {5, {680, 1244}}, {8, {680, 2208}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        s.nPosition = int8_t(c.position);
        ASSERT_TRUE(dlg.ComposeFullPage(measure));
        const auto& item = Item(0);
        EXPECT_EQ(item.x, c.at.x);
        EXPECT_EQ(item.y, c.at.y);
        // The caption spans the item area under the picture, below the margin from the bottom row.
        EXPECT_EQ((std::vector<LONG>{item.captionRect.left, item.captionRect.top, item.captionRect.right,
                                     item.captionRect.bottom}),
                  (std::vector<LONG>{300, c.at.y + 1000, 2180, c.at.y + 1020}));
        // Compared as a whole, so an extra flag fails as well as a missing one.
        EXPECT_EQ(UINT(item.captionFormat), kDrawCenter | kDrawNoPrefix | kDrawWordBreak | kDrawExternalLeading);
    }
}

TEST_F(ComposeTest, CropToFitFillsTheBoxAndCutsBothSidesAlike) {
    auto& s = dlg.m_fullPageSettings;
    s.nSize = 3;  // 6 x 4 in: 1800 x 1200
    s.fIsCropToFit = 1;
    // cropX and cropY are the share of the picture cut from each side, not from both together.
    // 3000 x 1000 has to grow to 3600 x 1200 to fill the height; half of the width is too much, so
    // each side loses 0.25. The square grows to 1800 x 1800 and loses a sixth at the top and at
    // the bottom.
    const struct {
        int width, height;
        double cropX, cropY;
    } cases[] = {{3000, 1000, (3600 - 1800) / 3600.0 / 2, 0}, {1000, 1000, 0, (1800 - 1200) / 1800.0 / 2}};
    for (const auto& c : cases) {
        dlg.m_images.RemoveAll();
        AddStored(c.width, c.height);
        ASSERT_TRUE(dlg.ComposeFullPage(measure));
        EXPECT_EQ(Item(0).width, 1800);
        EXPECT_EQ(Item(0).height, 1200);
        EXPECT_DOUBLE_EQ(Item(0).cropX, c.cropX);
        EXPECT_DOUBLE_EQ(Item(0).cropY, c.cropY);
    }
}

// A 3000 x 2000 JPEG, its EXIF resolution written by exiftool.
fs::path JpegWithResolution(const std::string& name, const std::string& dpi, const std::string& unit) {
    const fs::path file = Scratch() / name;
    // exiftool runs last because the resolution has to go into a finished JPEG. The path stands in
    // single quotes, so the name must not contain one.
    const std::string command = "convert -size 3000x2000 xc:gray ppm:- | cjpeg -quality 50 > '" + file.string() +
                                "' && exiftool -q -overwrite_original -EXIF:XResolution=" + dpi +
                                " -EXIF:YResolution=" + dpi + " -EXIF:ResolutionUnit=" + unit + " '" +
                                file.string() + "'";
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a path.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return file;
}

TEST_F(ComposeTest, ActualSizeTakesThePicturesResolutionAndCountsAbsurdOnesAsMissing) {
    dlg.m_page = kLetterAt600;
    auto& s = dlg.m_fullPageSettings;
    // The size comes from the resolution alone and is not cut to the page: 6000 pixels are
    // expected on paper only 5100 wide.
    s.nSize = 1;
    // Width is 3000 / dpi x 600. 118 per centimetre is 299.72 dpi, cut to 299, which gives 6020
    // instead of 6000. At 72 dpi it is 25000. At scale 0.5 the file's 300 dpi plays no part: 1500
    // pixels at 96 dpi are 15.625 in, or 9375.
    const struct {
        const char* name;
        std::string dpi, unit;
        double scale;
        int w, h;
    } cases[] = {
        {"300 dpi: 10 x 6.67 in", "300", "inches", 1.0, 6000, 4000},
        {"118 per centimetre is 299 dpi", "118", "cm", 1.0, 6020, 4013},
        {"resolution 0 counts as 72 dpi", "0", "inches", 1.0, 25000, 16667},
        {"10^9 dpi counts as 72 dpi", "1000000000", "inches", 1.0, 25000, 16667},
        {"another scale sizes as the screen shows it", "300", "inches", 0.5, 9375, 6250},
    };
    // Gives each case a file of its own.
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_images.RemoveAll();
        AddFile(JpegWithResolution("r" + std::to_string(made++) + ".jpg", c.dpi, c.unit));
        dlg.m_request.printScale = c.scale;
        ASSERT_TRUE(dlg.ComposeFullPage(measure));
        ASSERT_EQ(dlg.m_pageCount, 1);
        EXPECT_EQ(Item(0).width, c.w);
        EXPECT_EQ(Item(0).height, c.h);
    }
}

TEST_F(ComposeTest, APitchThatDoesNotFitFailsTheSheet) {
    // The picture itself would fit in each case, so only the pitch decides. 32 pixels are enough
    // although the sheet starts with five columns, because the column count is lowered to one.
    const struct {
        const char* name;
        int width, height;
        bool fits;
    } cases[] = {
        {"31 pixels under the minimum pitch of 32", 31, 1000, false},
        {"32 pixels hold one column", 32, 1000, true},
        {"31 pixels high hold no row", 1000, 31, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_images.RemoveAll();
        AddStored(300, 200);
        BareSheet(c.width, c.height);
        EXPECT_EQ(dlg.ComposeContactSheet(measure), c.fits);
        // Tells a sheet that cannot hold a cell from one that was stopped, which also returns
        // false but leaves this flag unset.
        EXPECT_EQ(dlg.m_noPages, !c.fits);
        EXPECT_EQ(dlg.m_pageCount, c.fits ? 1 : 0);
    }
}

TEST_F(ComposeTest, AThumbnailUnderOnePixelFailsTheSheet) {
    // The decoded page is 100 x 1, so at 32 wide its height is 0.32. The 32 x 32 sheet does hold a
    // cell, so it is the picture that fails.
    AddStored(10000, 100);  // 32 pixels wide leave it under a pixel high
    BareSheet(32, 32);
    EXPECT_FALSE(dlg.ComposeContactSheet(measure));
    EXPECT_TRUE(dlg.m_noPages);
    EXPECT_EQ(dlg.m_pages.GetCount(), 0);
}

TEST_F(ComposeTest, AShrunkPageLowersTheColumnsAndAnEnlargedOneDoesNotRaiseThem) {
    AddStored(300, 200);
    auto& s = dlg.m_contactSheetSettings;
    // The order matters, because composing writes the lowered count back into the settings. 256 /
    // 32 allows 8 and the default 5 stays; 96 / 32 lowers it to 3; back at 256 the limit is 8
    // again but the count remains 3.
    const struct {
        int width;
        int maxColumns, columns;
    } steps[] = {{32 * 8, 8, 5}, {32 * 3, 3, 3}, {32 * 8, 8, 3}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.width);
        BareSheet(step.width, 1000);
        ASSERT_TRUE(dlg.ComposeContactSheet(measure));
        EXPECT_EQ(s.iMaxColumns, step.maxColumns);
        EXPECT_EQ(s.iThumbColumns, step.columns);
    }
}

// 5 x 5 on A4 at 300 dpi with its one-inch margins and 30-pixel spacing: the printable area is
// 1880 x 2908 from (300, 300). Cells are (1880 - 4 x 30) / 5 = 352 wide; a one-line caption is
// 20 high, so rows are (2908 - 4 x 30 - 5 x 20) / 5 = 537 high and follow each other at
// 537 + 20 + 30. A 3000 x 2000 picture fills 352 x 235 of its box, 151 down.
TEST_F(ComposeTest, TheContactSheetGridWithCaptionsAboveOrBelowItsCells) {
    dlg.m_printKind = kPrintContactSheet;
    auto& s = dlg.m_contactSheetSettings;
    // Inches on paper: 0.1 x 300 dpi is the spacing of 30 pixels.
    s.xThumbSpacing = s.yThumbSpacing = 0.1f;
    s.fUseCaption = 1;
    s.strCaptionText = L"<File:Name>";
    // One more than the 25 cells of a page, so a second page with a single item has to follow.
    for (int i = 0; i < 26; ++i) AddStored(3000, 2000);
    // Item 6 is row 1, column 1: x = 300 + 352 + 30 = 682 and y = 300 + 587 = 887. A caption above
    // takes 887 to 907 and the cell starts one pixel on, at 908. A caption below starts one pixel
    // after the cell: 887 + 537 + 1 = 1425.
    const struct {
        const char* name;
        int capAlign;
        int item;
        RECT caption;
        POINT cell;
        RECT box;
        POINT at;
    } cases[] = {
        {"the first, caption above", 1, 0, {300, 300, 652, 320}, {300, 321}, {300, 321, 652, 858}, {300, 472}},
        {"row 1 column 1", 1, 6, {682, 887, 1034, 907}, {682, 908}, {682, 908, 1034, 1445}, {682, 1059}},
        {"caption below, one pixel under", 7, 6, {682, 1425, 1034, 1445}, {682, 887}, {682, 887, 1034, 1424},
         {682, 1038}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.capAlign = int8_t(c.capAlign);
        ASSERT_TRUE(dlg.ComposeContactSheet(measure));
        // The limits agree with a smallest cell of 32 plus the spacing of 30, with one spacing
        // fewer than cells: (1880 + 30) / 62 = 30 and (2908 + 30) / 62 = 47 in whole cells. The
        // caption's height does not count here.
        EXPECT_EQ(s.iMaxColumns, 30);
        EXPECT_EQ(s.iMaxRows, 47);
        EXPECT_EQ(s.siThumbFrame.cx, 352);
        EXPECT_EQ(s.siThumbnail.cy, 537);
        ASSERT_EQ(dlg.m_pageCount, 2);
        EXPECT_EQ(dlg.m_pages.GetAt(0)->GetCount(), 25);
        EXPECT_EQ(dlg.m_pages.GetAt(1)->GetCount(), 1);
        const auto& item = Item(0, c.item);
        // The composed item keeps the caption's tag as written; it is not replaced by the file
        // name at this stage.
        EXPECT_EQ(item.caption, L"<File:Name>");
        const RECT& r = item.captionRect;
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<LONG>{c.caption.left, c.caption.top, c.caption.right, c.caption.bottom}));
        EXPECT_EQ(item.cellX, c.cell.x);
        EXPECT_EQ(item.cellY, c.cell.y);
        const RECT& b = item.thumbnailBox;
        EXPECT_EQ((std::vector<LONG>{b.left, b.top, b.right, b.bottom}),
                  (std::vector<LONG>{c.box.left, c.box.top, c.box.right, c.box.bottom}));
        EXPECT_EQ(item.x, c.at.x);
        EXPECT_EQ(item.y, c.at.y);
        EXPECT_EQ(item.width, 352);
        EXPECT_EQ(item.height, 235);
    }
}

TEST_F(ComposeTest, AFrameAndAShadowNarrowTheThumbnailBox) {
    dlg.m_printKind = kPrintContactSheetOutput;
    auto& s = dlg.m_contactSheetSettings;
    // For sheets written to files this size takes the place of the page set in SetUp, and spacing
    // and frame count in pixels, not inches.
    s.siOutputPage = {1000, 1000};
    s.MarginLeft = s.MarginRight = s.MarginTop = s.MarginBottom = 0;
    s.iThumbColumns = s.iThumbRows = 2;
    s.xThumbSpacing = s.yThumbSpacing = 10;
    s.xFrameThickness = s.yFrameThickness = 5;
    s.fUseFrame = 1;
    s.fUseDropShadow = 1;
    AddStored(100, 100);
    ASSERT_TRUE(dlg.ComposeContactSheet(measure));
    // Pixels on the output page; cells (1000 - 10) / 2 = 495, the frame 10 and the shadow of the
    // pitch 52 (6) off them.
    EXPECT_EQ(dlg.m_page.paper.cx, 1000);
    EXPECT_EQ(s.siThumbFrame.cx, 495);
    EXPECT_EQ(s.siThumbnail.cx, 495 - 10 - 6);
    // The box starts behind the left side of the frame, 5 in. The picture is enlarged to fill it,
    // although only 100 pixels are stored.
    EXPECT_EQ(Item(0).thumbnailBox.left, 5);
    EXPECT_EQ(Item(0).width, 479);
}

TEST_F(ComposeTest, AStopEndsTheCompositionBeforeTheNextItem) {
    AddStored(300, 200);
    // Neither builder clears the flag, so one setting stops both calls. The picture is needed so
    // that there is an item to stop before.
    dlg.m_stopComposition = true;
    EXPECT_FALSE(dlg.ComposeFullPage(measure));
    dlg.m_printKind = kPrintContactSheet;
    EXPECT_FALSE(dlg.ComposeContactSheet(measure));
    EXPECT_FALSE(dlg.m_noPages);
}

TEST_F(ComposeTest, ResetPutsTheKindsRecordBackAndKeepsTheCustomSizes) {
    // A key of its own keeps this test's records apart from those of other tests in the scratch
    // registry.
    dlg.SetPrintKey(L"Software\\Lumvue\\ComposeReset\\PrintOptions");
    dlg.m_fullPageSettings.nSize = 2;
    dlg.m_fullPageSettings.CustomFormats = L"4x4|4|4";
    dlg.m_printsPerImage = 3;
    ASSERT_TRUE(dlg.ResetDefaults());
    EXPECT_EQ(dlg.m_fullPageSettings.nSize, 6);
    EXPECT_EQ(dlg.m_fullPageSettings.CustomFormats, L"4x4|4|4");
    EXPECT_EQ(dlg.m_printsPerImage, 1);

    // Only the current kind's record is reset. The print count goes back to 1 with the full-page
    // record but stays at 3 here.
    dlg.m_printKind = kPrintContactSheetOutput;
    dlg.m_printsPerImage = 3;
    dlg.m_contactSheetSettings.iThumbColumns = 2;
    ASSERT_TRUE(dlg.ResetDefaults());
    EXPECT_EQ(dlg.m_contactSheetSettings.iThumbColumns, 5);
    EXPECT_EQ(dlg.m_contactSheetSettings.xThumbSpacing, 10.0f);
    EXPECT_EQ(dlg.m_contactSheetSettings.yFrameThickness, 10.0f);
    EXPECT_EQ(dlg.m_printsPerImage, 3);

    // The layout kind has no defaults to put back, which the call reports as false.
    dlg.m_printKind = kPrintLayout;
    EXPECT_FALSE(dlg.ResetDefaults());
}

TEST_F(ComposeTest, ThePreviewDecodesAnItemAtItsShareOfThePreviewNeverAboveItsStoredSize) {
    dlg.m_page = {{1000, 1000}, {100, 100}, {0, 0}};
    const SIZE preview{500, 500};
    // The preview is half the page, so 400 x 200 starts as 200 x 100. A crop of 0.25 on both sides
    // leaves half the width, so 200 / 0.5 = 400 has to be decoded. A turned item swaps its sides
    // because decoding comes before turning. The request's crop is half of 4000 x 3000, so the
    // whole picture needs twice the size.
    const struct {
        const char* name;
        int width, height;
        double cropX;
        int rotated;
        SIZE stored;
        RECT requestCrop;
        SIZE decoded;
    } cases[] = {
        {"its share of the page", 400, 200, 0, 0, {4000, 3000}, {}, {200, 100}},
        {"a crop of a quarter each side doubles the width", 400, 200, 0.25, 0, {4000, 3000}, {}, {400, 100}},
        {"turned", 400, 200, 0, 1, {4000, 3000}, {}, {100, 200}},
        {"a small picture at its stored size", 2400, 1800, 0, 0, {640, 480}, {}, {640, 480}},
        {"the request's crop gets the size", 400, 200, 0, 0, {4000, 3000}, {0, 0, 2000, 1500}, {400, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPrintDlgCore::PrintItemStruct item;
        item.width = c.width;
        item.height = c.height;
        item.cropX = c.cropX;
        item.rotated = c.rotated;
        // Set for each case because the request belongs to the dialog; an empty rectangle means
        // the whole picture.
        dlg.m_request.crop = c.requestCrop;
        const SIZE size = dlg.PreviewDecodeSize(item, preview, c.stored);
        EXPECT_EQ(size.cx, c.decoded.cx);
        EXPECT_EQ(size.cy, c.decoded.cy);
    }
}

TEST_F(ComposeTest, ThePreviewsGammaFollowsTheKind) {
    dlg.m_fullPageSettings.fGamma = 1;
    dlg.m_fullPageSettings.gamma = 1.5f;
    dlg.m_contactSheetSettings.fGamma = 1;
    dlg.m_contactSheetSettings.gamma = 2.0f;
    // Layouts share the full-page gamma. Sheets written to files get 1.0 although the
    // contact-sheet record, switched on, holds 2.0.
    const struct {
        int kind;
        double gamma;
    } cases[] = {
        {kPrintFullPage, 1.5}, {kPrintLayout, 1.5}, {kPrintContactSheet, 2.0}, {kPrintContactSheetOutput, 1.0}};
    for (const auto& c : cases) {
        dlg.m_printKind = c.kind;
        const ImageLoadOptions options = dlg.PreviewDecodeOptions(24);
        EXPECT_DOUBLE_EQ(options.gamma, c.gamma) << c.kind;
        EXPECT_EQ(options.bitsPerPixel, 24);
        EXPECT_EQ(options.paletteMode, 1);
        EXPECT_EQ(options.fixedPalette, 1);
        EXPECT_EQ(options.renderMetafiles, 1);
    }
    EXPECT_EQ(dlg.PreviewDecodeOptions(8).paletteMode, 2);
    // The switch decides, not the value: the record still holds 1.5 but the options get 1.0.
    dlg.m_fullPageSettings.fGamma = 0;
    dlg.m_printKind = kPrintFullPage;
    EXPECT_DOUBLE_EQ(dlg.PreviewDecodeOptions(24).gamma, 1.0);
}

}  // namespace
}  // namespace PrintComposeTest_cpp
