// The thumbnail renderer painting into memory DCs over an owner of the test's own: the item
// styles and states against reference pictures in two colour schemes, the shadow's bitmaps, cut
// pictures, the open folder's failure paths, and a JPEG decoded by djpeg drawn pixel for pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "FileList/OpenFolderGeometry.h"
#include "ThumbnailUI/FolderDrawing.h"
#include "DataUI/IconBitmaps.h"
#include "ThumbnailUI/Thumbnail.h"
#include "ThumbnailUI/ThumbnailText.h"
#include "ImageLib/DIBManager.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"
#include "ControlsUI/DrawingHelpers.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"

namespace ThumbnailRendererTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Runs once around the whole binary and sets up state the tests share: the picture manager, the
// image handlers, a registry directory of its own and fixed system colours. The tests read and
// write options, so they rely on this having run first.
class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        InitDIBManager();
        wxInitAllImageHandlers();
        // mkdtemp writes the chosen name over the six X's in place, so this has to be a writable
        // array and dir can be filled only after the call. If the call fails, the assertion leaves
        // SetUp and nothing below it runs.
        char tmpl[] = "/tmp/lumvue-thumbnails-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ::setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
        // Comes after the variable is set, so that a hive opened from here on finds the temporary
        // directory already in the environment.
        registry::CloseHives();
        // System colours pinned, so that pictures do not follow the desktop.
        SetUiSystemColorProvider([](int c) -> COLORREF {
            switch (c) {
                case kSysWindow:
                    return RGB(255, 255, 255);
                case kSysWindowText:
                    return RGB(0, 0, 0);
                case kSysHighlight:
                    return RGB(51, 102, 204);
                default:
                    return RGB(212, 208, 200);
            }
        });
    }
    void TearDown() override {
        // The hives are closed while their directory still exists; only then is the directory
        // removed with all it holds.
        registry::CloseHives();
        fs::remove_all(dir);
    }
    fs::path dir;
};
// Registered by a static initialiser, before main can run the tests, so no main has to know of it.
// GoogleTest takes ownership of the object: nothing here may delete it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// One pixel of a 24-bit picture, y from the top.
void SetRgb(const CDIBPtr& dib, int x, int y, int r, int g, int b) {
    // Rows may lie in memory in another order than on screen, so MemoryRowOf turns y from the top
    // into the stored row. A pixel takes three bytes, blue first: x = 10 starts at byte 30 of its
    // row.
    uint8_t* p = dib->GetScanLine(dib->MemoryRowOf(y)) + 3 * x;
    p[0] = uint8_t(b);
    p[1] = uint8_t(g);
    p[2] = uint8_t(r);
}

// A 24-bit picture: a diagonal ramp with a dark cross, so that scaling and placement show.
CDIBPtr MakePicture(int w, int h, int bits = 24) {
    CDIBPtr dib = GetDIBManager()->CreateDIB(w, h, bits);
    // A failed creation is handed on as a null picture instead of being written to.
    if (dib.IsNull()) return dib;
    // RGBQUAD lists blue, green, red, so entry i is blue i, green 255 - i, red i / 2. Entry 255 is
    // therefore RGB(127, 0, 255), the colour the cut test looks for.
    if (bits == 8) {
        RGBQUAD* pal = dib->GetPalette();
        for (int i = 0; i < 256; ++i) pal[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool cross = x == w / 2 || y == h / 2;
            // Red runs from 40 to 240 and green from 60 to 210, with 20 on the cross. At 100 x 75,
            // pixel (20, 10) gets 40 + 4000 / 99 = 80 and 60 + 1500 / 74 = 80. White and index 255
            // do not occur, so either one in a painted result was put there by the painting. The
            // max keeps a one-pixel side from dividing by zero.
            const int r = cross ? 20 : 40 + 200 * x / std::max(1, w - 1),
                      g = cross ? 20 : 60 + 150 * y / std::max(1, h - 1);
            if (bits == 8)
                dib->GetScanLine(y)[x] = BYTE(r);
            else
                dib->SetPixelRGB(x, y, RGB(r, g, 140));
        }
    return dib;
}

// One flat colour survives turning and scaling away from the edges, so a test can find the picture
// by exact comparison without knowing where each pixel went.
CDIBPtr MakeSolid(int w, int h, COLORREF colour) {
    CDIBPtr dib = GetDIBManager()->CreateDIB(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dib->SetPixelRGB(x, y, colour);
    return dib;
}

// The owner: every switch and text the test sets.
class Owner : public CPlainThumbnailOwner {
public:
    BOOL IsThumbsModeTextShown() override { return thumbsText; }
    BOOL IsAnyOverlayShown() override { return overlays; }
    BOOL IsShortcutOverlayShown() override { return 1; }
    int GetThumbsModeItem(int) override { return 1; }
    BOOL GetThumbsModeItemText(int, int i, std::wstring& out) override {
        out = i == 0 ? L"IMG_0001.JPG" : L"1600 x 1200";
        return 1;
    }
    // Both counts fall to 0 together when text is off, so that no text lines are reserved in the
    // cell.
    int GetThumbsModeItemCount() override { return thumbsText ? 2 : 0; }
    int GetThumbsModeLineCount() override { return thumbsText ? 2 : 0; }
    BOOL GetTilesModeItemText(int, int i, std::wstring& out) override {
        // The index is used unchecked: it has to stay below the count that GetTilesModeItemCount
        // gives.
        out = tileTexts[size_t(i)];
        // The order of requests is kept so that a test can see after which text the renderer
        // stopped asking.
        tilesAsked.push_back(i);
        return 1;
    }
    // Without tileLines each text counts as one line. A test that fills tileLines has to give an
    // entry for each text, since both vectors are read with the same index.
    int GetTilesModeItem(int i) override { return tileLines.empty() ? 1 : tileLines[size_t(i)]; }
    int GetTilesModeItemCount() override { return int(tileTexts.size()); }
    CDIBPtr GetThumbnail(int, int) override { return picture; }
    BOOL GetShowLabels() override { return labels; }
    BOOL GetShowDropShadow() override { return shadow; }
    BOOL GetShowThumbBorder() override { return border; }
    BOOL GetShowOuterBorder() override { return outer; }
    BOOL GetThumbHighQualityScaling() override { return highQuality; }
    // The default of 4000 x 3000 is far larger than the pictures used, so they count as reductions
    // of a big image; a test of small originals sets its own size.
    void GetOriginalImageSize(wxSize* size, int) override { *size = original; }
    COLORREF GetItemFrameColor(int index) override {
        // Only the index is of interest: plain items have to pass their own, grouped ones -1. The
        // grey is the same for all.
        frameIndexes.push_back(index);
        return RGB(128, 128, 128);
    }
    BOOL SetColorManagement(wxDC&, BOOL on) override {
        // Records the request and answers 0; the test of unconverted pictures checks that only the
        // one call to switch it on was made.
        managementCalls.push_back(on);
        return 0;
    }
    // Leaves an 8 x 8 green mark near the top right, so that a wrong overlay rectangle shows in a
    // picture. wxRect's right edge is inclusive: a rectangle at x = 0, 118 wide, has 117 there,
    // and the mark covers 108 to 115.
    void DrawItemOverlays(int, wxDC& dc, const wxRect& rect, BOOL) override {
        overlayRects.push_back(rect);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(0, 160, 0)));
        dc.DrawRectangle(rect.GetRight() - 9, rect.y + 2, 8, 8);
    }

    // The starting state is labels, shadow and thin border on, the rest off. The renderers read
    // these at each call, so a test may change them after Init.
    BOOL thumbsText = 0, overlays = 0, labels = 1, shadow = 1, border = 1, outer = 0, highQuality = 0;
    wxSize original{4000, 3000};
    CDIBPtr picture;
    std::vector<std::wstring> tileTexts;
    std::vector<int> tileLines;
    std::vector<int> tilesAsked;
    std::vector<int> frameIndexes;
    std::vector<BOOL> managementCalls;
    std::vector<wxRect> overlayRects;
};

// Stands in for a grouped list, where an item is named by group and position. It notes each pair
// asked for and counts overlay calls, so tests can tell that the grouped renderer came here and
// not to the owner for its pictures.
class ItemController : public IAFLThumnailController {
public:
    CDIBPtr GetThumbnailImageLarge(int, int) override { return picture; }
    CDIBPtr GetThumbnailImage(int group, int item) override {
        asked.emplace_back(group, item);
        return picture;
    }
    // No icon in either form: what appears in a grouped cell comes from the picture alone.
    int GetItemIconIndex(int, int) override { return -1; }
    IconRef GetItemIcon(int, int, BOOL) override { return {}; }
    SIZE GetItemDimensions(int, int) override { return {4000, 3000}; }
    BOOL GetThumbsLineText(int, int, int, std::wstring& out) override {
        out = L"grouped";
        return 1;
    }
    BOOL GetTilesLineText(int, int, int, std::wstring& out) override {
        out = L"grouped";
        return 1;
    }
    void DrawOverlays(int, int, wxDC&, const wxRect&, BOOL) override { ++overlayCalls; }

    CDIBPtr picture;
    std::vector<std::pair<int, int>> asked;
    int overlayCalls = 0;
};

// The face and size are named outright, because text in the reference pictures and the line
// heights in the expected rectangles both depend on them. Tests take the height from here instead
// of writing a number.
ThumbFontRecord TestFont() {
    return MakeThumbFontRecord(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS).FaceName("DejaVu Sans")));
}

// Paints through a callback and returns the pixels. The default magenta fill occurs in none of the
// test pictures, so a spot the renderer left alone stands out; a test that blends onto a known
// ground passes its own fill.
template <class Draw>
wxImage Paint(int width, int height, Draw draw, const wxColour& fill = wxColour(255, 0, 255)) {
    wxBitmap bitmap(width, height, 24);
    {
        // The inner block ends the DC's life before the bitmap is converted: a bitmap should not
        // be read while it is still selected into a memory DC.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(fill));
        dc.Clear();
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

// Gives the pixel in the form RGB() builds, so that results compare directly with the scheme's
// colours.
COLORREF Pixel(const wxImage& image, int x, int y) {
    return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A plain renderer over an owner with a 100 x 75 picture, in colour scheme 0. Tests change the
// owner and paint again without a new Init.
class Renderer : public testing::Test {
protected:
    void SetUp() override {
        SetUiColorScheme(0);
        owner.picture = MakePicture(100, 75);
        renderer.Init(&owner, TestFont(), TestFont(), 1.0, nullptr);
    }
    // The colour scheme is global to the process, so it is set back to one fixed value whatever
    // the test did.
    void TearDown() override { SetUiColorScheme(2); }

    // The bounds taken at an origin. It adds only right and bottom, so it counts on bounds that
    // start at 0, 0.
    RECT Cell(int w, int h, int mode, int x = 0, int y = 0) {
        const RECT b = renderer.GetBoundsRect(w, h, mode);
        return {x, y, x + b.right, y + b.bottom};
    }

    // Declared before the renderer and so destroyed after it: the renderer works through the
    // pointer it got in Init.
    Owner owner;
    CThumbnail renderer;
};

// The plain lists' painter takes its reduction off the thumbnail cell once, twice with overlays,
// and leaves the other kinds as they are.
TEST_F(Renderer, ListPainterTakesTheHeightReductionOffThumbnailCells) {
    CListThumbnail list;
    list.Init(&owner, TestFont(), TestFont(), 1.0, nullptr);
    list.SetHeightReduction(7);
    for (int overlays : {0, 1}) {
        // Changed after Init on purpose: both painters have to pick the switch up at the next size
        // request. With a reduction of 7 the cell loses 7 pixels without overlays and 14 with
        // them.
        owner.overlays = overlays;
        const RECT plain = renderer.GetItemSize(100, 75, kThumbModeThumbnails);
        const RECT reduced = list.GetItemSize(100, 75, kThumbModeThumbnails);
        EXPECT_EQ(reduced.right, plain.right);
        EXPECT_EQ(plain.bottom - reduced.bottom, overlays ? 14 : 7) << overlays;
        EXPECT_EQ(list.GetItemSize(100, 75, kThumbModeTiles), renderer.GetItemSize(100, 75, kThumbModeTiles));
    }
}

TEST_F(Renderer, GeometryFollowsTheOwnersSwitchesAndTheFileListsNameIsUnderItsPicture) {
    EXPECT_TRUE(renderer.IsInitialised());
    EXPECT_FALSE(CThumbnail().IsInitialised());
    owner.thumbsText = owner.overlays = 1;
    // Both names hold the same height because Init is given the same font twice; they stay apart
    // so that the sum below shows which part comes from the text lines and which from the name.
    const int H = TestFont().height, L = TestFont().height;
    const RECT item = renderer.GetItemSize(100, 75, kThumbModeThumbnails);
    // The fixed parts add up to 105. With a font 13 high the two text lines add 26 and the name's
    // band int(19.5 + 0.5) = 20, so the item would be 151 high.
    EXPECT_EQ(item, (RECT{0, 0, 118, 75 + 10 + 2 * L + 2 + 4 + 4 + 10 + int(1.5 * H + 0.5)}));
    // The frame is 104 x 79, two pixels more than the 100 x 75 picture on every side.
    EXPECT_EQ(renderer.GetFrameRect(100, 75, kThumbModeThumbnails), (RECT{5, 15, 109, 94}));
    EXPECT_EQ(renderer.GetItemSize(100, 75, kThumbModeTiles), (RECT{0, 0, 318, 93}));
    EXPECT_EQ(renderer.GetItemSize(100, 75, kThumbModeDetailsCell), (RECT{0, 0, 118, 103}));

    CAFLThumbnail grouped;
    ItemController items;
    grouped.Init(&items, &owner, nullptr, TestFont(), TestFont(), 1.0, nullptr);
    const RECT groupedItem = grouped.GetItemSize(100, 75, kThumbModeThumbnails);
    EXPECT_EQ(groupedItem, item);
    // The file list's name right under the picture and its shadow, the text lines below it, all
    // inside the item, which is the whole cell.
    const RECT groupedLabel = grouped.GetLabelRect(100, 75, kThumbModeThumbnails);
    EXPECT_EQ(groupedLabel.top, 94 + 4);
    // The text begins exactly where the name ends and runs to the item's end, so the two can
    // neither overlap nor leave a gap.
    EXPECT_EQ(grouped.GetTextRect(100, 75, kThumbModeThumbnails), (RECT{0, groupedLabel.bottom, 118, item.bottom}));
    EXPECT_EQ(grouped.GetCellSize(100, 75, kThumbModeThumbnails, true).cy, item.bottom);

    // Geometry at an origin, and the hit test moving it.
    renderer.SetDrawState(kThumbModeThumbnails, 100, 75);
    // On input only left and top count, as the item's origin. On a hit the rectangle is replaced
    // by the part that was hit: the frame {5, 15, 109, 94} moved by 200, 300.
    RECT at{200, 300, 0, 0};
    EXPECT_EQ(renderer.HitTest({210, 320}, &at, L"name"), kThumbHitFrame);
    EXPECT_EQ(at, (RECT{205, 315, 309, 394}));
    // One pixel left of the origin is a miss. The odd right and bottom of 1 would show if a miss
    // wrote to the rectangle.
    RECT miss{200, 300, 1, 1};
    EXPECT_EQ(renderer.HitTest({199, 320}, &miss, L"name"), 0);
    EXPECT_EQ(miss, (RECT{200, 300, 1, 1}));
    const RECT label = renderer.GetLabelRectAt(L"name", 10, 20);
    // The plain renderer's name lies below its item, unlike the grouped one above, whose name is
    // part of the item.
    EXPECT_EQ(label.top, 20 + item.bottom);
    EXPECT_EQ(renderer.GetOverlayRect(10, 20), RectOffset(item, 10, 20));
}

TEST_F(Renderer, PicturesAtScaleOneAreNotConvertedOrFilteredAndTheFrameAsksTheItem) {
    owner.picture = MakePicture(60, 45);
    owner.original = {60, 45};  // a small original: drawn at its size
    owner.outer = 1;
    const RECT cell = Cell(100, 75, kThumbModeThumbnails);
    const wxImage shot = Paint(cell.right, cell.bottom, [&](wxDC& dc) {
        renderer.Draw(dc, kThumbModeThumbnails, 7, 100, 75, cell, 0, -1, L"small");
    });
    // D = {28, 23, 88, 68} for P = {7, 7, 107, 82}: the picture's own pixels there.
    const RECT D = ThumbPictureRect(renderer.GetImageRect(100, 75, 0), 60, 45, [] { return SIZE{60, 45}; });
    EXPECT_EQ(D, (RECT{28, 23, 88, 68}));
    uint8_t bgr[3];
    for (const POINT p : {POINT{0, 0}, POINT{59, 44}, POINT{30, 10}}) {
        // GetPixelRGB fills the bytes blue first, hence the turned order in the comparison. The
        // points include the first and the last pixel, so a shift by one or a slight scaling would
        // fail.
        owner.picture->GetPixelRGB(p.x, p.y, bgr);
        EXPECT_EQ(Pixel(shot, D.left + p.x, D.top + p.y), RGB(bgr[2], bgr[1], bgr[0])) << p.x << "," << p.y;
    }
    // The colour-management pairing answers 0 at once: no second conversion.
    EXPECT_EQ(owner.managementCalls, (std::vector<BOOL>{1}));
    // Without this check the loop below would also pass if the frame colour had not been asked for
    // at all.
    EXPECT_FALSE(owner.frameIndexes.empty());
    for (int index : owner.frameIndexes) EXPECT_EQ(index, 7);
}

TEST_F(Renderer, ADjpegDecodedJpegAppearsPixelForPixelInTheDestination) {
    // The process id keeps runs at the same time from writing over each other's files.
    const fs::path dir = fs::temp_directory_path() / ("lumvue-thumbjpeg-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A 100 x 75 picture written as PPM, made a JPEG by cjpeg and decoded again by djpeg.
    {
        std::ofstream ppm(dir / "in.ppm", std::ios::binary);
        ppm << "P6\n100 75\n255\n";
        for (int y = 0; y < 75; ++y)
            for (int x = 0; x < 100; ++x) ppm << char(x * 2) << char(y * 3) << char((x + y) & 0xff);
    }
    // The && makes the whole command fail if either tool does, so the one status checked below
    // covers both.
    const std::string cmd = std::string(CJPEG) + " -quality 90 '" + (dir / "in.ppm").string() + "' > '" +
                            (dir / "in.jpg").string() + "' && " + DJPEG + " -ppm '" + (dir / "in.jpg").string() +
                            "' > '" + (dir / "out.ppm").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir / "out.ppm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    // A single whitespace byte parts the header from the pixels, and >> leaves it unread. Skipping
    // more would be wrong, as a pixel byte can have the value of a space or line end too.
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(w, 100);
    ASSERT_EQ(h, 75);
    std::vector<unsigned char> rgb(size_t(w * h * 3));
    in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    fs::remove_all(dir);

    CDIBPtr decoded = GetDIBManager()->CreateDIB(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &rgb[size_t((y * w + x) * 3)];
            SetRgb(decoded, x, y, p[0], p[1], p[2]);
        }
    // The renderer gets what djpeg decoded, not the picture first written: JPEG loses detail, and
    // comparing with the source would count that loss as a drawing error.
    owner.picture = decoded;
    const RECT cell = Cell(100, 75, kThumbModeThumbnails);
    const wxImage shot = Paint(cell.right, cell.bottom, [&](wxDC& dc) {
        renderer.Draw(dc, kThumbModeThumbnails, 0, 100, 75, cell, 0, -1, L"jpeg");
    });
    const RECT D = ThumbPictureRect(renderer.GetImageRect(100, 75, 0), 100, 75, nullptr);
    // Wrong pixels are counted and checked once, so a shifted picture gives one failure and not up
    // to 7500.
    int off = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &rgb[size_t((y * w + x) * 3)];
            if (Pixel(shot, D.left + x, D.top + y) != RGB(p[0], p[1], p[2])) ++off;
        }
    EXPECT_EQ(off, 0);
}

TEST_F(Renderer, CutPicturesAreDimmedExceptThirtyTwoBitOnesAndTheSourceStays) {
    // With border and shadow off, the picture's rectangle holds nothing but picture and dimming.
    owner.border = 0;
    owner.shadow = 0;
    owner.original = {100, 75};
    const RECT cell = Cell(100, 75, kThumbModeThumbnails);
    const RECT D = ThumbPictureRect(renderer.GetImageRect(100, 75, 0), 100, 75, nullptr);
    for (const int bits : {24, 8, 32}) {
        owner.picture = MakePicture(100, 75, bits);
        const wxImage cut = Paint(cell.right, cell.bottom, [&](wxDC& dc) {
            renderer.Draw(dc, kThumbModeThumbnails, 0, 100, 75, cell, kThumbCut, -1, L"cut");
        });
        // Painted after the cut item from the same picture. Had the cut paint written into the
        // source, both shots would be alike and the count of changed pixels would fall short.
        const wxImage plain = Paint(cell.right, cell.bottom, [&](wxDC& dc) {
            renderer.Draw(dc, kThumbModeThumbnails, 0, 100, 75, cell, 0, -1, L"cut");
        });
        int whiteDiffs = 0, otherDiffs = 0;
        for (int y = D.top; y < D.bottom; ++y)
            for (int x = D.left; x < D.right; ++x) {
                // Pixels that are equal in both shots were not dimmed. A changed one has to be
                // exactly the dimming value of its depth, white at 24 bits or entry 255 at 8; any
                // other change is counted apart and has to be zero.
                if (Pixel(cut, x, y) == Pixel(plain, x, y)) continue;
                if (bits == 24 && Pixel(cut, x, y) == RGB(255, 255, 255))
                    ++whiteDiffs;
                else if (bits == 8 && Pixel(cut, x, y) == RGB(127, 0, 255))
                    ++whiteDiffs;  // index 255
                else
                    ++otherDiffs;
            }
        EXPECT_EQ(otherDiffs, 0) << bits;
        // Half of the 7500 pixels is 3750; the bound of 3550 leaves room for 200. A 32-bit picture
        // must not change at all.
        if (bits == 32)
            EXPECT_EQ(whiteDiffs, 0);
        else
            EXPECT_GT(whiteDiffs, 100 * 75 / 2 - 200) << bits;
        // The owner's picture is not touched.
        uint8_t bgr[3];
        // The 24-bit source has (40, 60, 140) in this corner, so white here would mean that the
        // dimming reached the owner's picture.
        owner.picture->GetPixelRGB(0, 0, bgr);
        EXPECT_NE(RGB(bgr[2], bgr[1], bgr[0]), RGB(255, 255, 255));
    }
}

TEST_F(Renderer, TheShadowKeepsOneCornerBitmapAndSizeZeroDrawsNothing) {
    CDropShadow shadow;
    const wxImage none = Paint(
        40, 40,
        [&](wxDC& dc) {
            EXPECT_EQ(shadow.Draw(dc, {5, 5, 25, 25}, 0), 0);
        },
        *wxWHITE);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(Pixel(none, x, y), RGB(255, 255, 255));
    // Size 0 has to return before the corner bitmap is made, not merely paint nothing visible.
    EXPECT_EQ(shadow.GetCornerAllocations(), 0);
    wxImage shot;
    for (int i = 0; i < 5; ++i)
        shot = Paint(
            40, 40,
            [&](wxDC& dc) {
                EXPECT_NE(shadow.Draw(dc, {5, 5, 25, 25}, 4), 0);
            },
            *wxWHITE);
    // Five paints of the same size share the bitmap made by the first.
    EXPECT_EQ(shadow.GetCornerAllocations(), 1);
    // Alpha 128 of black over white at the object's corner, nothing 4 pixels away, nothing inside
    // the top-left of the object's own area.
    EXPECT_NEAR(GetRValue(Pixel(shot, 25, 25)), 127, 2);
    // The rectangle ends before 25 and the shadow is 4 wide, covering 25 to 28; 29 is the first
    // pixel past it.
    EXPECT_EQ(Pixel(shot, 29, 29), RGB(255, 255, 255));
    EXPECT_NEAR(GetRValue(Pixel(shot, 15, 25)), 127, 2);  // bottom strip's first row
    // The strip's fourth and last row has alpha 32, a quarter of the first row's 128, which leaves
    // 255 - 32 = 223 on white.
    EXPECT_NEAR(GetRValue(Pixel(shot, 15, 28)), 255 - 32, 2);
    EXPECT_EQ(Pixel(shot, 7, 7), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(shot, 5, 25), RGB(255, 255, 255));  // bottom-left corner's far pixel: alpha 0
}

// An open-folder renderer whose picture copy fails, as when memory runs out.
class FailingCopy : public CAFLThumbnail {
protected:
    // A default wxBitmap is not Ok, which is how the renderer learns that the copy failed. The
    // other steps are those of the real class.
    wxBitmap MakePictureBitmap(const CDIBPtr&) override { return {}; }
};

class OpenFolders : public Renderer {
protected:
    void SetUp() override {
        // The base comes first: it sets the scheme and the owner's picture that these tests build
        // on.
        Renderer::SetUp();
        options = std::make_unique<COptions>(L"Software\\Vyk\\LumvueTest");
        OptionsPtr<CThumbnailOptions> thumbs = options->GetThumbnailOptions();
        // The lock lives until SetUp returns, so it is not held while a test draws.
        auto lock = thumbs.Lock();
        lock->m_showThumbOnFolder = 1;
        lock->m_showThumbStyle = 1;
        items.picture = MakeSolid(100, 75, RGB(0, 255, 0));
    }
    // The fixture owns the options because the renderers get only a raw pointer from it, and a
    // test's renderers are gone before the fixture is.
    std::unique_ptr<COptions> options;
    ItemController items;
};

TEST_F(OpenFolders, SmallBoxesGetNoPictureAndAFailedCopyStopsBeforeTheFront) {
    // 40 x 30: the picture box is 40 - 9 - 10 = 21 pixels wide; no picture without the resampler.
    CAFLThumbnail grouped;
    grouped.Init(&items, &owner, options.get(), TestFont(), TestFont(), 1.0, nullptr);
    const RECT cell{0, 0, 70, 80};
    const RECT P = ThumbImageRect({true, true}, 60, 45, 0);
    const RECT box = OpenFolderPictureBox(P);
    ASSERT_GT(box.right - box.left, 0);
    auto drawWith = [&](CAFLThumbnail& r, int w, int h) {
        return Paint(cell.right, cell.bottom, [&](wxDC& dc) {
            r.Draw(dc, kThumbModeThumbnails, 0, 0, w, h, cell, kThumbFolder, -1, L"folder");
        });
    };
    // Whether the picture's own green shows inside the picture box.
    auto hasPicture = [&](const wxImage& image, const RECT& b) {
        int green = 0;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                if (Pixel(image, x, y) == RGB(0, 255, 0)) ++green;
        return green > 0;
    };
    const RECT smallP = ThumbImageRect({true, true}, 40, 30, 0);
    const RECT smallBox = OpenFolderPictureBox(smallP);
    EXPECT_LE(smallBox.right - smallBox.left, 40);
    // The same size is drawn twice with only the scaling switch changed, so the missing picture is
    // due to the switch and not to a box that is too small to hold one.
    EXPECT_FALSE(hasPicture(drawWith(grouped, 40, 30), smallBox));
    owner.highQuality = 1;
    EXPECT_TRUE(hasPicture(drawWith(grouped, 40, 30), smallBox));
    owner.highQuality = 0;

    // 100 x 75: tilted picture, then the front; without the copy, nothing after the back.
    const RECT cell2{0, 0, 118, 125};
    auto draw100 = [&](CAFLThumbnail& r) {
        return Paint(cell2.right, cell2.bottom, [&](wxDC& dc) {
            r.Draw(dc, kThumbModeThumbnails, 0, 0, 100, 75, cell2, kThumbFolder, -1, L"folder");
        });
    };
    owner.overlays = 1;
    // Taken before both paints, since the complete and the stopped folder each have to add one
    // call.
    const int overlaysBefore = items.overlayCalls;
    const wxImage full = draw100(grouped);
    EXPECT_FALSE(grouped.LastOpenFolderStopped());
    // Set up exactly like the other renderer, so that the failed copy is the only difference
    // between the two pictures.
    FailingCopy failing;
    failing.Init(&items, &owner, options.get(), TestFont(), TestFont(), 1.0, nullptr);
    const wxImage stopped = draw100(failing);
    EXPECT_TRUE(failing.LastOpenFolderStopped());
    // The front cover's outline is in the full picture only.
    const RECT P100 = ThumbImageRect({true, true, true}, 100, 75, 0);
    const OpenFolderGeometry g = ComputeOpenFolder(P100);
    // The point is worked out by the geometry code for this size, so the check follows the cover
    // if its shape changes. A stopped folder has not drawn the front there.
    const POINT corner = g.front.cover[3];
    EXPECT_NE(Pixel(full, corner.x, corner.y), Pixel(stopped, corner.x, corner.y));
    // Overlays are the renderer's own step after the style, drawn in both cases.
    EXPECT_EQ(items.overlayCalls, overlaysBefore + 2);
}

TEST_F(Renderer, GroupedItemsComeFromTheItemControllerAndFramesAskMinusOne) {
    CAFLThumbnail grouped;
    ItemController items;
    items.picture = MakePicture(80, 60);
    grouped.Init(&items, &owner, nullptr, TestFont(), TestFont(), 1.0, nullptr);
    owner.outer = 1;
    const RECT cell{0, 0, 118, 120};
    wxImage shot = Paint(cell.right, cell.bottom, [&](wxDC& dc) {
        // An unlikely colour, set before the call, so that a reset to black or some other default
        // would not pass for a restored state.
        dc.SetTextForeground(wxColour(1, 2, 3));
        grouped.Draw(dc, kThumbModeThumbnails, 3, 9, 100, 75, cell, kThumbSelected | kThumbListFocus, -1, L"g");
        // The DC state comes back as it was.
        EXPECT_EQ(dc.GetTextForeground(), wxColour(1, 2, 3));
    });
    ASSERT_FALSE(items.asked.empty());
    // Group and position have to arrive in this order and unchanged; the last request is the one
    // checked.
    EXPECT_EQ(items.asked.back(), std::make_pair(3, 9));
    for (int index : owner.frameIndexes) EXPECT_EQ(index, -1);
    // Selected: the frame in the selection frame colour, no current-item colour.
    EXPECT_EQ(Pixel(shot, 0, 50), GetUiThumbSelectedAccentColor());
    shot = Paint(cell.right, cell.bottom, [&](wxDC& dc) {
        grouped.Draw(dc, kThumbModeThumbnails, 3, 9, 100, 75, cell, kThumbCurrent, -1, L"g");
    });
    EXPECT_EQ(Pixel(shot, 2, 50), owner.GetThumbnailBackColor());
}

// An owner whose item has no picture, only an icon of the process's table.
class IconOwner : public Owner {
public:
    int GetItemIconIndex(int) override { return icon; }
    int icon = -1;
};

TEST_F(Renderer, ItemsWithoutAPictureShowTheirIconOrOnlyTheirCell) {
    IconOwner iconOwner;
    // Shadow and border are off so that the square searched below holds only background or icon.
    // This owner is separate from the fixture's, and its picture stays null.
    iconOwner.shadow = iconOwner.border = 0;
    CThumbnail r;
    r.Init(&iconOwner, TestFont(), TestFont(), 1.0, nullptr);
    const RECT cell = r.GetBoundsRect(100, 75, kThumbModeThumbnails);
    const RECT P = r.GetImageRect(100, 75, kThumbModeThumbnails);
    const int cx = (P.left + P.right) / 2, cy = (P.top + P.bottom) / 2;
    auto differing = [&](const wxImage& image) {
        // Counts the pixels in the 32 x 32 square around the box's centre that are not background.
        int n = 0;
        for (int y = cy - 16; y < cy + 16; ++y)
            for (int x = cx - 16; x < cx + 16; ++x) n += Pixel(image, x, y) != iconOwner.GetThumbnailBackColor();
        return n;
    };
    // Neither picture nor icon: background only, and no error.
    const wxImage bare =
        Paint(cell.right, cell.bottom, [&](wxDC& dc) { r.Draw(dc, 0, 0, 100, 75, cell, 0, -1, L"x"); });
    EXPECT_EQ(differing(bare), 0);
    // A theme icon of the table, centred on the picture box.
    iconOwner.icon = GetSystemIconIndex(IconRef{L"folder", 0, IconRef::kLarge});
    const wxImage withIcon =
        Paint(cell.right, cell.bottom, [&](wxDC& dc) { r.Draw(dc, 0, 0, 100, 75, cell, 0, -1, L"x"); });
    EXPECT_GT(differing(withIcon), 50);
}

TEST_F(Renderer, ANewGammaReachesTheNextPaintOfTheSamePicture) {
    owner.original = {100, 75};
    const RECT cell = Cell(100, 75, kThumbModeThumbnails);
    const RECT D = ThumbPictureRect(renderer.GetImageRect(100, 75, 0), 100, 75, nullptr);
    auto centre = [&] {
        const wxImage shot =
            Paint(cell.right, cell.bottom, [&](wxDC& dc) { renderer.Draw(dc, 0, 0, 100, 75, cell, 0, -1, L"g"); });
        // This spot is off the dark cross and has the middle tone (80, 80, 140), which a gamma
        // change moves clearly.
        return Pixel(shot, D.left + 20, D.top + 10);
    };
    const COLORREF plain = centre();
    renderer.SetGamma(2.2);
    const COLORREF brighter = centre();
    EXPECT_GT(GetRValue(brighter), GetRValue(plain));
    renderer.SetGamma(1.0005);  // within 0.001 of 1: not filtered
    // Equality with the first paint also shows that the earlier filtering left no trace in the
    // picture or in a kept copy.
    EXPECT_EQ(centre(), plain);
}

TEST_F(Renderer, TileTextsStopWhenTheColumnsWholeLinesAreUsed) {
    // The column of a 100 x 75 tile holds (93 - 5 - (label bottom + 5)) / L whole lines.
    const RECT text = renderer.GetTextRect(100, 75, kThumbModeTiles);
    // Integer division drops a line that fits only in part: 60 pixels and a font 14 high give 4.
    const int room = (text.bottom - text.top) / TestFont().height;
    ASSERT_GE(room, 2);
    owner.tileTexts = {L"a", L"b", L"c", L"d", L"e", L"f"};
    // With room for 4 lines the first two texts take 1 + 3, so the third must not even be asked
    // for. The room of at least 2 checked above keeps the second count positive.
    owner.tileLines = {1, room - 1, 1, 1, 1, 1};  // the first two fill the column
    const SIZE tile = renderer.GetBoundsSize(100, 75, kThumbModeTiles);
    Paint(tile.cx, tile.cy, [&](wxDC& dc) {
        renderer.Draw(dc, kThumbModeTiles, 0, 100, 75, {0, 0, tile.cx, tile.cy}, 0, -1, L"tile");
    });
    EXPECT_EQ(owner.tilesAsked, (std::vector<int>{0, 1}));
}

TEST(SystemIcons, TableIndexesGiveKeptBitmapsAtTheirSize) {
    EXPECT_FALSE(SystemIconBitmap(-1, 32).IsOk());
    // An index far past the table has to give an invalid bitmap, just as -1 does.
    EXPECT_FALSE(SystemIconBitmap(1 << 30, 32).IsOk());
    const int index = GetSystemIconIndex(IconRef{L"folder", 0, IconRef::kLarge});
    const wxBitmap& large = SystemIconBitmap(index, 32);
    ASSERT_TRUE(large.IsOk());
    EXPECT_EQ(large.GetSize(), wxSize(32, 32));
    // The addresses are compared, not the pixels: a repeated request must return the kept bitmap
    // and not build an equal one.
    EXPECT_EQ(&SystemIconBitmap(index, 32), &large);
    EXPECT_EQ(SystemIconBitmap(index, 16).GetSize(), wxSize(16, 16));
}

TEST_F(Renderer, TheDropTargetsLabelTakesTheSelectionTextColour) {
    // Without a picture, the label is what remains to look at.
    owner.picture = CDIBPtr();
    const RECT cell = Cell(100, 75, kThumbModeThumbnails);
    const RECT label = renderer.GetLabelRect(100, 75, kThumbModeThumbnails);
    const wxImage shot = Paint(cell.right, cell.bottom, [&](wxDC& dc) {
        renderer.Draw(dc, 0, 0, 100, 75, cell, kThumbDropTarget | kThumbListFocus, -1, L"WWWWWWWW");
    });
    int text = 0;
    // Only pixels in the full text colour count. Smoothed edges are blends, so the text is a row
    // of wide letters and a handful of exact matches is enough.
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x) text += Pixel(shot, x, y) == GetUiThumbSelectedFocusTextColor();
    EXPECT_GT(text, 5);
}

TEST(ThumbnailText, LinesBreakAtSpacesAndTheLastIsCutWithAnEllipsis) {
    // Ten units a character turns widths into character counts: 80 holds eight characters, so the
    // result does not depend on a font.
    auto measure = [](const std::wstring& s) { return int(s.size()) * 10; };
    // At 80, "one two" fits with 70 and "three..." fills the last line exactly; at 70 one more
    // letter has to go. A word too long for a line is cut at once, even with a second line free,
    // and empty text still gives one empty line.
    const struct {
        std::wstring text;
        int width, lines;
        std::vector<std::wstring> expected;
    } cases[] = {
        {L"one two three", 200, 3, {L"one two three"}},
        {L"one two three", 80, 3, {L"one two", L"three"}},
        {L"one two three four five", 80, 2, {L"one two", L"three..."}},
        {L"one two three four five", 70, 2, {L"one two", L"thre..."}},
        {L"abcdefghijkl", 80, 2, {L"abcde..."}},
        {L"", 80, 2, {L""}},
    };
    for (const auto& c : cases) EXPECT_EQ(WrapTextLines(c.text, c.width, c.lines, measure), c.expected) << c.width;
}

// Every state and style in one picture per colour scheme.
class Gallery : public testing::TestWithParam<int> {};

TEST_P(Gallery, EveryItemStateAndStyleMatchesItsReference) {
    const int scheme = GetParam();
    SetUiColorScheme(scheme);
    Owner owner;
    owner.picture = MakePicture(100, 75);
    wxImageList overlays(16, 16);
    {
        wxBitmap arrow(16, 16, 24);
        wxMemoryDC dc(arrow);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetBrush(*wxBLUE_BRUSH);
        dc.DrawRectangle(2, 8, 8, 6);
        // The bitmap has to be out of the DC before the image list takes it.
        dc.SelectObject(wxNullBitmap);
        // White serves as the mask colour, so only the blue block is drawn over an item.
        overlays.Add(arrow, *wxWHITE);
    }
    CThumbnail renderer;
    renderer.Init(&owner, TestFont(), TestFont(), 1.0, &overlays);
    auto options = std::make_unique<COptions>(L"Software\\Vyk\\LumvueGallery");
    ItemController items;
    items.picture = owner.picture;
    CAFLThumbnail grouped;
    grouped.Init(&items, &owner, options.get(), TestFont(), TestFont(), 1.0, &overlays);

    const SIZE cell = renderer.GetBoundsSize(100, 75, kThumbModeThumbnails);
    const int cols = 7;
    // Three rows of cells with gaps of 4, and 340 pixels more below for tiles and details, which
    // are not of the cell's size.
    const wxImage shot = Paint(cols * (cell.cx + 4) + 4, 3 * (cell.cy + 4) + 340, [&](wxDC& dc) {
        auto at = [&](int col, int row) {
            const int x = 4 + col * (cell.cx + 4), y = 4 + row * (cell.cy + 4);
            return RECT{x, y, x + cell.cx, y + cell.cy};
        };
        // Row 0: image items in every state.
        const UINT states[] = {0,
                               kThumbSelected | kThumbListFocus,
                               kThumbSelected,
                               kThumbFocused,
                               kThumbCut,
                               kThumbCurrent,
                               kThumbDropTarget | kThumbListFocus};
        // Goes by the column count, so states needs exactly as many entries as there are columns.
        // Only the first item gets an overlay, index 0 of the list.
        for (int i = 0; i < cols; ++i)
            renderer.Draw(dc, kThumbModeThumbnails, 0, 100, 75, at(i, 0), states[i], i == 0 ? 0 : -1, L"IMG_0001.JPG");
        // Row 1: classic folders yellow and red, open folders wide and tall.
        renderer.Draw(dc, kThumbModeThumbnails, 0, 100, 75, at(0, 1), kThumbFolder, 0, L"Folder");
        renderer.Draw(dc, kThumbModeThumbnails, 0, 100, 75, at(1, 1), kThumbFolder | kThumbSecondFolderKind, -1,
                      L"Red");
        {
            // The block ends the lock before the grouped renderer, which was given these options,
            // draws.
            OptionsPtr<CThumbnailOptions> thumbs = options->GetThumbnailOptions();
            auto lock = thumbs.Lock();
            lock->m_showThumbOnFolder = 1;
            lock->m_showThumbStyle = 1;
        }
        // The grouped list's cells are its own bounds.
        const SIZE open = grouped.GetBoundsSize(100, 75, kThumbModeThumbnails);
        // Keeps the column's origin but takes the grouped renderer's own size, which may differ
        // from the plain cell.
        auto openAt = [&](int col) {
            const RECT r = at(col, 1);
            return RECT{r.left, r.top, r.left + open.cx, r.top + open.cy};
        };
        grouped.Draw(dc, kThumbModeThumbnails, 0, 0, 100, 75, openAt(2), kThumbFolder, -1, L"Open");
        grouped.Draw(dc, kThumbModeThumbnails, 0, 0, 100, 75, openAt(3), kThumbFolder | kThumbSecondFolderKind, -1,
                     L"Open red");
        // The controller is asked again at each draw, so the folders already drawn keep the wide
        // picture and the next one gets the tall one.
        items.picture = MakePicture(75, 100);
        const RECT tall = at(4, 1);
        const SIZE tallSize = grouped.GetBoundsSize(75, 100, kThumbModeThumbnails);
        grouped.Draw(dc, kThumbModeThumbnails, 0, 0, 75, 100,
                     {tall.left, tall.top, tall.left + tallSize.cx, tall.top + tallSize.cy}, kThumbFolder, -1, L"Tall");
        // A focus frame on a one-pixel rectangle.
        const RECT one = at(5, 1);
        // Frames one pixel wide or high are the smallest a dotted outline can get, where opposite
        // sides fall on the same pixels.
        DrawDottedFrame(dc, wxRect(one.left + 20, one.top + 20, 1, 1), UiColour(GetUiThumbSecondaryTextColor()), false,
                        *wxWHITE);
        DrawDottedFrame(dc, wxRect(one.left + 30, one.top + 20, 40, 1), UiColour(GetUiThumbSecondaryTextColor()), false,
                        *wxWHITE);
        // Row 2: tiles with three lines, the last cut with an ellipsis; a detail cell; detail texts.
        owner.tileTexts = {L"IMG_0001.JPG", L"1600 x 1200", L"A description far too long for the column of this tile"};
        const int y2 = 4 + 2 * (cell.cy + 4) + 40;
        const SIZE tile = renderer.GetBoundsSize(100, 75, kThumbModeTiles);
        renderer.Draw(dc, kThumbModeTiles, 0, 100, 75, {4, y2, 4 + tile.cx, y2 + tile.cy}, 0, -1, L"IMG_0001.JPG");
        renderer.Draw(dc, kThumbModeTiles, 0, 100, 75, {8 + tile.cx, y2, 8 + 2 * tile.cx, y2 + tile.cy},
                      kThumbSelected | kThumbListFocus | kThumbFocused, -1, L"IMG_0001.JPG");
        const int y3 = y2 + tile.cy + 8;
        // 118 x 103 is the details cell's size for a 100 x 75 picture, as the geometry test
        // expects it.
        renderer.DrawDetailsCell(dc, 0, 100, 75, 4, y3, 4 + 118, y3 + 103, 0, -1, RGB(255, 255, 255));
        renderer.DrawDetailsCell(dc, 0, 100, 75, 126, y3, 126 + 118, y3 + 103, kThumbFolder | kThumbSelected, -1,
                                 RGB(255, 255, 255));
        const UINT aligns[] = {kThumbAlignLeft, kThumbAlignCenter, kThumbAlignRight};
        // One line for each alignment, 20 high and 24 apart; the middle one is also selected, so
        // its background shows the whole rectangle.
        for (int i = 0; i < 3; ++i) {
            renderer.DrawDetailsText(dc, {250, y3 + i * 24, 400, y3 + i * 24 + 20},
                                     i == 1 ? kThumbSelected | kThumbListFocus : 0, L"1600 x 1200", aligns[i],
                                     RGB(255, 255, 255));
        }
        renderer.DrawDetailsText(dc, {410, y3, 500, y3 + 40}, kThumbSelected, L"Two lines of text here",
                                 kThumbAlignLeft, RGB(255, 255, 255));
    });
    EXPECT_TRUE(MatchesReference(shot, "thumbnails-scheme" + std::to_string(scheme)));
    // Leaves the process in the same scheme as the Renderer fixture's TearDown does.
    SetUiColorScheme(2);
}

// The value goes into the reference's name as well, so the two runs compare with
// thumbnails-scheme0 and thumbnails-scheme2; another value here needs a reference of its own.
INSTANTIATE_TEST_SUITE_P(Schemes, Gallery, testing::Values(0, 2));

}  // namespace
}  // namespace
}  // namespace ThumbnailRendererTest_cpp
