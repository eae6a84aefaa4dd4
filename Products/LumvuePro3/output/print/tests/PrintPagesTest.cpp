// The print images and the layout kind's pages: pictures written by the test and read through
// the codec plug-ins, placed into the built-in layouts and layouts of the test's own.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ImageDocument/Image.h"
#include "Print/Layout.h"
#include "Print/PrintDlgCore.h"
#include "PrintFixtures.h"

namespace PrintPagesTest_cpp {
namespace {

using namespace printtest;

// A 300-dpi letter page with a quarter-inch edge.
constexpr PrintPageMetrics kLetter{{2550, 3300}, {300, 300}, {75, 75}};

struct Picture {
    int width, height, pages;
};

class PrintPagesTest : public testing::Test {
protected:
    void SetUp() override {
        AddBuiltInLayouts(layouts);
        dlg.m_page = kLetter;
        dlg.m_images.m_owner = 1;
    }

    void AddPictures(const std::vector<Picture>& pictures) {
        for (const Picture& p : pictures) {
            const fs::path file = Scratch() / ("p" + std::to_string(made++) + ".tif");
            WriteTiff(file, p.width, p.height, p.pages);
            dlg.AddPrintImage(W(file), new Image(W(file).c_str()), 1);
        }
    }

    // A layout of the test's own: one cell, in tenths of a millimetre.
    static std::unique_ptr<CLayout> OneCell(int width, int height, int fit, int rotate) {
        auto layout = std::make_unique<CLayout>();
        layout->id = 11;
        layout->width = width;
        layout->height = height;
        layout->fitInCell = fit;
        layout->autoRotate = rotate;
        layout->portraitCells.Add(new RECT{0, 0, width, height});
        layout->landscapeCells.Add(new RECT{0, 0, height, width});
        return layout;
    }

    const CPrintDlgCore::PrintItemStruct& Item(int page, int item) const {
        return *dlg.m_pages.GetAt(page)->GetAt(item);
    }

    CLayoutTable layouts;
    CPrintDlgCore dlg;
    int made = 0;
};

// Which image and which of its pages each placed item shows, page by page.
TEST_F(PrintPagesTest, CopiesAndFilePagesFillTheCellsInOrderAndTheLastPageKeepsOnlyItsItems) {
    const struct {
        const char* name;
        std::vector<Picture> pictures;
        int copies;
        int layout;
        std::vector<std::vector<std::pair<int, int>>> pages;  // source index, file page
    } cases[] = {
        {"three pictures twice in four cells",
         {{60, 40, 1}, {60, 40, 1}, {60, 40, 1}},
         2,
         8,
         {{{0, 0}, {0, 0}, {1, 0}, {1, 0}}, {{2, 0}, {2, 0}}}},
        {"a two-page file counts once per page per copy",
         {{60, 40, 2}, {40, 60, 1}},
         2,
         8,
         {{{0, 0}, {0, 1}, {0, 0}, {0, 1}}, {{1, 0}, {1, 0}}}},
        {"nine cells", {{60, 40, 3}}, 1, 9, {{{0, 0}, {0, 1}, {0, 2}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_images.RemoveAll();
        AddPictures(c.pictures);
        dlg.m_copies = c.copies;
        ASSERT_EQ(dlg.BuildLayoutPages(layouts.FindLayout(c.layout)), 1);
        ASSERT_EQ(dlg.m_pageCount, int(c.pages.size()));
        ASSERT_EQ(dlg.m_pages.GetCount(), int(c.pages.size()));
        for (int p = 0; p < dlg.m_pages.GetCount(); ++p) {
            ASSERT_EQ(dlg.m_pages.GetAt(p)->GetCount(), int(c.pages[p].size())) << "page " << p;
            for (int i = 0; i < dlg.m_pages.GetAt(p)->GetCount(); ++i) {
                EXPECT_EQ(Item(p, i).sourceIndex, c.pages[p][i].first);
                EXPECT_EQ(Item(p, i).filePage, c.pages[p][i].second);
                EXPECT_EQ(Item(p, i).image, dlg.m_images.GetAt(c.pages[p][i].first));
                EXPECT_EQ(Item(p, i).path, dlg.m_images.GetAt(c.pages[p][i].first)->m_path);
            }
        }
    }
}

// Where the picture lands in its cell and what is cut off, in printer pixels.
TEST_F(PrintPagesTest, PlacesFitsCropsAndTurnsThePictureInItsCell) {
    const auto square = OneCell(1016, 1016, 0, 0);   // 4 inches: 1200 pixels
    const auto fitted = OneCell(1016, 1016, 1, 0);
    const struct {
        const char* name;
        Picture picture;
        const CLayout* layout;
        int x, y, width, height, rotated;
        double cropX, cropY;
    } cases[] = {
        // The printable area is 2400 x 3150 whatever layout 2's cell table says.
        // Turned upright, 200 x 300 is scaled to the width: 3600 high, of which 450 go.
        {"layout 2 fills the printable area", {300, 200, 1}, layouts.FindLayout(2), 75, 75, 2400, 3150, 1,
         0.0, 450.0 * 0.5 / 3600},
        {"layout 1 fits a picture of the area's shape to all of it", {160, 210, 1}, layouts.FindLayout(1), 75, 75,
         2400, 3150, 0, 0.0, 0.0},
        {"a 3:2 picture cropped into a square loses a sixth on each side", {300, 200, 1}, square.get(), 675, 1050,
         1200, 1200, 0, 1.0 / 6, 0.0},
        {"a 3:2 picture fitted into a square is centred", {300, 200, 1}, fitted.get(), 675, 1250, 1200, 800, 0, 0.0,
         0.0},
        // Layout 4 (8 x 10 inches, portrait cell) turns a landscape picture and crops it upright.
        {"a landscape picture in a portrait cell is turned", {600, 400, 1}, layouts.FindLayout(4), 75, 150, 2400,
         3000, 1, 0.0, 1.0 / 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_images.RemoveAll();
        AddPictures({c.picture});
        ASSERT_EQ(dlg.BuildLayoutPages(c.layout), 1);
        ASSERT_EQ(dlg.m_pages.GetCount(), 1);
        const CPrintDlgCore::PrintItemStruct& item = Item(0, 0);
        EXPECT_EQ(item.x, c.x);
        EXPECT_EQ(item.y, c.y);
        EXPECT_EQ(item.width, c.width);
        EXPECT_EQ(item.height, c.height);
        EXPECT_EQ(item.rotated, c.rotated);
        EXPECT_NEAR(item.cropX, c.cropX, 1e-9);
        EXPECT_NEAR(item.cropY, c.cropY, 1e-9);
    }
}

TEST_F(PrintPagesTest, NoLayoutOrAPictureOfUnknownSizeGivesNoPages) {
    AddPictures({{60, 40, 1}});
    ASSERT_EQ(dlg.BuildLayoutPages(layouts.FindLayout(8)), 1);
    EXPECT_EQ(dlg.BuildLayoutPages(nullptr), 0);
    EXPECT_EQ(dlg.m_pages.GetCount(), 0);
    EXPECT_EQ(dlg.m_pageCount, 0);

    const fs::path broken = Scratch() / "broken.tif";
    { std::ofstream(broken) << "not a picture"; }
    dlg.AddPrintImage(W(broken), new Image(W(broken).c_str()), 1);
    EXPECT_EQ(dlg.BuildLayoutPages(layouts.FindLayout(8)), 0);
    EXPECT_EQ(dlg.m_pages.GetCount(), 0);
}

TEST_F(PrintPagesTest, TheSetupFromImagesLeavesTheImagesWithTheCaller) {
    const fs::path file = Scratch() / "kept.tif";
    WriteTiff(file, 30, 20);
    auto kept = std::make_unique<Image>(W(file).c_str());
    Table<Image, Image*> images;
    images.Add(kept.get());
    images.Add(kept.get());
    PrintRequest request;
    request.title = L"Viewer";
    request.extraText = W(file);
    {
        CPrintDlgCore setup;
        ASSERT_EQ(setup.SetupFromImages(request, images), 1);
        ASSERT_EQ(setup.m_images.GetCount(), 2);
        EXPECT_EQ(setup.m_images.m_owner, 1);
        EXPECT_EQ(setup.m_images.GetAt(1)->m_image, kept.get());
        EXPECT_EQ(setup.m_images.GetAt(1)->m_owner, 0);
        EXPECT_EQ(setup.m_images.GetAt(1)->m_path, W(file));
        EXPECT_EQ(setup.m_request.title, L"Viewer");
    }
    EXPECT_EQ(kept->GetFileWidth(), 30);  // still the caller's
}

// Path keys are exact: a frame named in other letters is another file here, and is loaded anew.
TEST_F(PrintPagesTest, ADecorationIsKeptForItsExactPathAndDroppedWhenItDoesNotDecode) {
    dlg.m_contactSheetSettings.siThumbFrame = {40, 40};
    const fs::path upper = Scratch() / "Frame.tif", lower = Scratch() / "frame.tif", broken = Scratch() / "bad.tif";
    WriteTiff(upper, 20, 10);
    WriteTiff(lower, 12, 24);
    { std::ofstream(broken) << "no picture"; }

    ASSERT_EQ(dlg.SetDecorationImage(kFrameImageControl, W(upper)), 1);
    Image* first = dlg.FrameImage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dlg.SetDecorationImage(kFrameImageControl, W(upper)), 1);
    EXPECT_EQ(dlg.FrameImage(), first);
    ASSERT_EQ(dlg.SetDecorationImage(kFrameImageControl, W(lower)), 1);
    EXPECT_EQ(dlg.FrameImage()->GetFileWidth(), 12);
    EXPECT_EQ(dlg.SetDecorationImage(kFrameImageControl, W(broken)), 0);
    EXPECT_EQ(dlg.FrameImage(), nullptr);
    EXPECT_EQ(dlg.SetDecorationImage(kBackgroundImageControl, W(upper)), 1);
    EXPECT_NE(dlg.BackgroundImage(), nullptr);
    EXPECT_EQ(dlg.SetDecorationImage(13000, W(upper)), 0);
}

// A painter on another thread only tries the lock and finds the image busy while it is held.
TEST(PrintImageTest, APainterFindsALockedImageBusy) {
    CPrintImage image;
    image.Lock();
    bool painted = true;
    std::thread([&] {
        CPrintImageLock lock = CPrintImageLock::Try(image);
        painted = bool(lock);
    }).join();
    EXPECT_FALSE(painted);
    image.Unlock();
    std::thread([&] { painted = bool(CPrintImageLock::Try(image)); }).join();
    EXPECT_TRUE(painted);
}

// A printer whose context does not open shows the paper it was given, not the large page.
TEST(PaperPageMetricsTest, ThePaperInTenthsOfAMillimetreBecomesItsPixelsAt300DpiTurnedForLandscape) {
    const struct {
        SIZE tenths;
        bool landscape;
        SIZE paper;
    } cases[] = {
        {{2159, 2794}, false, {2550, 3300}},  // Letter
        {{2100, 2970}, false, {2480, 3507}},  // A4
        {{2100, 2970}, true, {3507, 2480}},
        {{0, 2970}, false, kUnopenedPrinterPage.paper},
        {{2100, -1}, true, kUnopenedPrinterPage.paper},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tenths.cx) + "x" + std::to_string(c.tenths.cy));
        const PrintPageMetrics page = PaperPageMetrics(c.tenths, c.landscape);
        EXPECT_EQ(page.paper.cx, c.paper.cx);
        EXPECT_EQ(page.paper.cy, c.paper.cy);
        EXPECT_EQ(page.resolution.cx, 300);
        EXPECT_EQ(page.resolution.cy, 300);
        EXPECT_EQ(page.offset.x, 0);
        EXPECT_EQ(page.offset.y, 0);
    }
}

}  // namespace
}  // namespace PrintPagesTest_cpp
