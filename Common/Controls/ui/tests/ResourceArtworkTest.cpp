// The generated artwork through the windows' side: icon pictures against icotool's extraction,
// bitmaps against the toolkit's own BMP reader, icons on backgrounds and the alpha icon window.
#include "Controls/ResourceReaders.h"
#include "ControlsUI/AlphaIconStatic.h"
#include "ControlsUI/ResourceImages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "ToolOutput.h"
#include "WindowTesting.h"

namespace ResourceArtworkTest_cpp {
namespace {
namespace {

wxImage ImageOf(const wxBitmap& bitmap) { return bitmap.ConvertToImage(); }

}  // namespace

TEST(Artwork, IconPicturesEqualIcotoolsExtraction) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // The process id keeps test runs that overlap from sharing a folder.
    const auto scratch = std::filesystem::temp_directory_path() / ("controls-art-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CONTROLS_ARTWORK) / "icons")) {
        // The file name is the resource id, so 3600.ico is compared with icon 3600 of the bundle.
        const UINT id = UINT(std::stoul(entry.path().stem().string()));
        // icotool writes a PNG for each 32-bit picture in the icon. The sizes to load from the
        // bundle are then read from those PNGs, not from a list kept here.
        ToolOutput("icotool -x --bit-depth=32 -o '" + scratch.string() + "' '" + entry.path().string() + "'");
        for (const auto& png : std::filesystem::directory_iterator(scratch)) {
            wxImage extracted;
            ASSERT_TRUE(extracted.LoadFile(png.path().string(), wxBITMAP_TYPE_PNG)) << png.path();
            const int w = extracted.GetWidth(), h = extracted.GetHeight();
            HBITMAP section = LoadAlphaIconWithMask(&Bundle(), id, w, h, nullptr);
            const wxImage ours = ImageOf(AlphaBitmapFromSection(section));
            // The section belongs to this loop and is freed once its pixels have been converted to
            // an image.
            DeleteObject(section);
            ASSERT_TRUE(ours.IsOk() && ours.HasAlpha() && extracted.HasAlpha()) << png.path();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    ASSERT_EQ(ours.GetAlpha(x, y), extracted.GetAlpha(x, y)) << png.path() << " " << x << "," << y;
                    // Colour under a fully transparent pixel is invisible and may differ between
                    // the two readers, so it is compared only where alpha is not 0.
                    if (ours.GetAlpha(x, y)) {
                        ASSERT_EQ(ours.GetRed(x, y), extracted.GetRed(x, y)) << png.path() << " " << x << "," << y;
                    }
                }
            ++compared;
            // The folder is shared by the icons, so a PNG left behind would be compared with the
            // next icon's id.
            std::filesystem::remove(png.path());
        }
    }
    std::filesystem::remove_all(scratch);
    // The exact count, 6 * 2 + 2, also fails the test when the folder is empty or icotool extracts
    // nothing.
    EXPECT_EQ(compared, 14);  // six groups at 16 and 32, two thumbs at 9 x 16
}

TEST(Artwork, BitmapsEqualTheToolkitsReader) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
    // The bundle's bitmaps and the reader's fuzz seeds: 8-bit palettes, top-down rows, 124-byte
    // headers.
    const std::filesystem::path artwork(CONTROLS_ARTWORK);
    int compared = 0;
    for (const auto& folder : {artwork / "bitmaps", artwork / ".." / ".." / "fuzz" / "corpus" / "Bitmap"})
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            wxImage reference;
            ASSERT_TRUE(reference.LoadFile(entry.path().string(), wxBITMAP_TYPE_BMP)) << entry.path();
            std::ifstream in(entry.path(), std::ios::binary);
            // The extra parentheses around the first iterator keep the line from being parsed as a
            // function declaration.
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const CDIBPtr image = ReadBitmapFile(bytes);
            ASSERT_FALSE(image.IsNull()) << entry.path();
            ASSERT_EQ(image->GetWidth(), reference.GetWidth());
            ASSERT_EQ(image->GetHeight(), reference.GetHeight());
            for (int y = 0; y < image->GetHeight(); ++y)
                for (int x = 0; x < image->GetWidth(); ++x) {
                    uint8_t bgr[3];
                    if (image->GetBitCount() == 32) {  // the image's pixel reader leaves 32 bits alone
                        // MemoryRowOf turns the picture row into the stored row, since rows may be
                        // stored bottom-up or top-down. Each pixel takes 4 bytes, of which the
                        // first three are blue, green and red.
                        std::copy_n(image->GetScanLine(image->MemoryRowOf(y)) + x * 4, 3, bgr);
                    } else {
                        image->GetPixelRGB(x, y, bgr);
                    }
                    // The bytes are swapped from BGR to RGB, and comparing the colours as text
                    // makes a failure print both in readable form.
                    ASSERT_EQ(wxColour(bgr[2], bgr[1], bgr[0]).GetAsString(wxC2S_HTML_SYNTAX),
                              wxColour(reference.GetRed(x, y), reference.GetGreen(x, y), reference.GetBlue(x, y))
                                  .GetAsString(wxC2S_HTML_SYNTAX))
                        << entry.path() << " " << x << "," << y;
                }
            ++compared;
        }
    EXPECT_GE(compared, 14);  // the folders hold at least the first set; later artwork adds to them
}

TEST(Artwork, IconOnABackground) {
    HICON icon = CreateIconFromAlphaResource(&Bundle(), 3620, 16, 16, wxColour(255, 0, 0));
    ASSERT_NE(icon, nullptr);
    // A size the icon group lacks gives null, not a scaled picture.
    EXPECT_EQ(CreateIconFromAlphaResource(&Bundle(), 3620, 20, 20, *wxRED), nullptr);
    const wxImage picture = ImageOf(BitmapFromIcon(icon));
    // The same picture with its alpha intact decides which rule applies to each pixel below. An
    // alpha from 1 to 127 matches no branch and is not checked.
    HBITMAP section = LoadAlphaIconWithMask(&Bundle(), 3620, 16, 16, nullptr);
    const wxImage source = ImageOf(AlphaBitmapFromSection(section));
    DeleteObject(section);
    int opaque = 0, edges = 0, clear = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int a = source.GetAlpha(x, y);
            if (a == 255) {  // opaque pixels keep their colour
                ++opaque;
                ASSERT_EQ(picture.GetAlpha(x, y), 255);
                ASSERT_NEAR(picture.GetRed(x, y), source.GetRed(x, y), 1);
            } else if (a >= 128) {  // soft edges inside the mask are blended over the red ground
                ++edges;
                ASSERT_EQ(picture.GetAlpha(x, y), 255);
                // Blending over red 255: with alpha 200 and source red 100, (100 * 200 + 255 * 55)
                // / 255 gives 133. The tolerance of 2 allows for rounding.
                ASSERT_NEAR(picture.GetRed(x, y), (source.GetRed(x, y) * a + 255 * (255 - a)) / 255, 2);
            } else if (a == 0) {  // transparent pixels stay transparent through the mask
                ++clear;
                ASSERT_EQ(picture.GetAlpha(x, y), 0);
            }
        }
    // These counts prove that the three branches above have run; without them an icon lacking such
    // pixels would pass unchecked.
    EXPECT_GT(opaque, 50);
    EXPECT_GT(edges, 0);
    EXPECT_GT(clear, 0);
    EXPECT_TRUE(DestroyIcon(icon));
    // Once destroyed, the handle must yield an invalid bitmap.
    EXPECT_FALSE(BitmapFromIcon(icon).IsOk());
}

TEST(Artwork, AlphaIconStaticTakesThePlaceholdersPlace) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "icons");
    auto* panel = new wxPanel(frame);
    panel->SetBackgroundColour(wxColour(0, 0, 255));
    auto* placeholder = new wxStaticText(panel, 4100, "", wxPoint(12, 8));
    auto* missing = new wxStaticText(panel, 4101, "", wxPoint(40, 8));
    // With no 24 x 24 picture the call returns null and must leave the placeholder in the panel,
    // which the FindWindow check below confirms.
    EXPECT_EQ(SubclassAlphaIconStatic(missing, 3620, 24, 24, &Bundle()), nullptr);
    CAlphaIconStatic* icon = SubclassAlphaIconStatic(placeholder, 3620, 16, 16, &Bundle());
    ASSERT_NE(icon, nullptr);
    // The new window takes over the placeholder's id and position, so lookups by id still work,
    // and its size is the icon's.
    EXPECT_EQ(icon->GetId(), 4100);
    EXPECT_EQ(icon->GetPosition(), wxPoint(12, 8));
    EXPECT_EQ(icon->GetSize(), wxSize(16, 16));
    EXPECT_EQ(panel->FindWindow(4101), missing);

    const auto render = [&] {
        wxBitmap bitmap(16, 16, 24);
        wxMemoryDC dc(bitmap);
        icon->Render(dc);
        // The DC is still alive when the bitmap is converted, so the bitmap has to be deselected
        // first.
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    };
    const wxImage normal = render();
    // The corner pixel is transparent, so the panel's blue must show through.
    EXPECT_EQ(wxColour(normal.GetRed(0, 0), normal.GetGreen(0, 0), normal.GetBlue(0, 0)), wxColour(0, 0, 255));
    EXPECT_EQ(normal.GetGreen(6, 6), 90);  // the green plus, as drawn
    icon->SetMode(Grey);
    EXPECT_EQ(icon->GetMode(), Grey);
    const wxImage grey = render();
    // Equal red and green show that the pixel which was green in normal mode has lost its hue.
    EXPECT_EQ(grey.GetRed(6, 6), grey.GetGreen(6, 6));
    EXPECT_EQ(grey.GetBlue(0, 0), 255);  // the parent's background still shows around it
    frame->Destroy();
    wxTheApp->Yield(true);
}

TEST(Artwork, BitmapsAndCursorsAsToolkitObjects) {
    // The third argument names the colour to mask out. The bitmap loaded further down without it
    // keeps its own alpha channel.
    const wxBitmap mark = LoadResourceBitmap(&Bundle(), 7012, wxWHITE);
    ASSERT_TRUE(mark.IsOk());
    EXPECT_EQ(mark.GetSize(), wxSize(15, 12));
    const wxImage markImage = mark.ConvertToImage();
    EXPECT_TRUE(markImage.IsTransparent(0, 11));   // white ground masked out
    EXPECT_FALSE(markImage.IsTransparent(4, 5));  // the grey stem
    const wxImage channel = LoadResourceBitmap(&Bundle(), 3603).ConvertToImage();
    ASSERT_TRUE(channel.HasAlpha());
    EXPECT_EQ(channel.GetAlpha(0, 0), 0);
    EXPECT_EQ(channel.GetAlpha(85, 20), 255);  // the groove, below the caption's line
    // An id the bundle does not hold gives an invalid bitmap.
    EXPECT_FALSE(LoadResourceBitmap(&Bundle(), 1).IsOk());

    const wxCursor cursor = LoadResourceCursor(&Bundle(), 7004);
    ASSERT_TRUE(cursor.IsOk());
    // As with icons, a cursor size that does not exist is refused, not scaled.
    EXPECT_FALSE(LoadResourceCursor(&Bundle(), 7004, 16, 16).IsOk());
}

}  // namespace
}  // namespace ResourceArtworkTest_cpp
