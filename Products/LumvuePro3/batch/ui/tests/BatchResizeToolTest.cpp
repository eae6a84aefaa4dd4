// The resize operation's preview tool on an edit view: painted through the view as one paint
// draws it, against reference pictures per colour scheme, with its guards and label colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <wx/imagpng.h>
#include <wx/settings.h>

#include "BatchUI/BatchResizeTool.h"
#include "CanvasWindowTest.h"
#include "EditUI/EditDIBView.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ImageLibTesting/TestImages.h"
#include "ReferenceImage.h"

namespace BatchResizeToolTest_cpp {
namespace {
namespace {

// Four coloured quarters with a white cross, so that both scaled copies show their orientation.
CDIBPtr Quarters(int width, int height) {
    CDIBPtr image = testimg::Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = testimg::P24(image, x, y);
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const bool cross = std::abs(x - width / 2) < width / 40 || std::abs(y - height / 2) < height / 40;
            p[0] = cross ? 255 : uint8_t(bottom ? 200 : 40);
            p[1] = cross ? 255 : uint8_t(right ? 160 : 60);
            p[2] = cross ? 255 : uint8_t(right != bottom ? 220 : 30);
        }
    return image;
}

// The program's texts (the two captions) as the default resources while it lives.
struct Texts {
    Texts() {
        std::wstring error;
        LoadStringTableFile(std::string(LUMVUE_BUNDLE) + "/strings.txt", module, error);
        previous = GetDefaultResourceModule();
        SetDefaultResourceModule(&module);
    }
    ~Texts() { SetDefaultResourceModule(previous); }
    ResourceModule module;
    const ResourceModule* previous = nullptr;
};

wxColour At(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Whether any pixel of the rectangle has the colour.
bool Holds(const wxImage& image, const RECT& r, const wxColour& colour) {
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, image.GetHeight()); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, image.GetWidth()); ++x)
            if (At(image, x, y) == colour) return true;
    return false;
}

struct BatchResizeToolTest : CanvasWindowTest {
    void SetUp() override {
        OpenCanvas("resize tool", wxSize(535, 300), [this](wxWindow* parent) {
            return edit = new CEditDIBView(parent, wxID_ANY, wxPoint(0, 0), wxSize(535, 300));
        });
        ASSERT_TRUE(Pump([&] { return view->IsShownOnScreen(); }));
        scheme = wxSystemSettings::GetAppearance().IsDark() ? "dark" : "light";
    }
    void TearDown() override {
        edit->SetTool(nullptr);
        CanvasWindowTest::TearDown();
    }
    // The tool's picture of a 535 × 300 view.
    wxImage Shot(CBatchResizeTool& tool) {
        wxBitmap bitmap(535, 300, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(1, 2, 3)));
            dc.Clear();
            tool.PaintView(dc, wxSize(535, 300));
        }
        return bitmap.ConvertToImage();
    }
    void Keep(const wxImage& shot, const std::string& name) {
        // A test run alone has loaded no PNG handler: the save would fail into a modal message.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile(std::string(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }

    Texts texts;
    CEditDIBView* edit = nullptr;
    std::string scheme;
};

}  // namespace

// The worked example: 4000 × 3000 made 800 × 450 on an 800 × 600 canvas, in a 535 × 300 view.
TEST_F(BatchResizeToolTest, PaintsBothPicturesScaledSideBySide) {
    CBatchResizeTool tool;
    edit->SetTool(&tool);
    tool.SetResizePreview(Quarters(400, 300), 4000, 3000, 800, 600, 800, 450, RGB(255, 255, 0), RGB(0, 0, 0));
    ASSERT_TRUE(Pump([&] { return true; }));
    const wxImage shot = Shot(tool);
    const ResizePreviewLayout layout = LayoutResizePreview(535, 300, {4000, 3000, 800, 600, 800, 450});
    // The view's background around the boxes, the frames, the bar colour above the content.
    EXPECT_EQ(At(shot, 5, 150), *wxBLACK);
    EXPECT_EQ(At(shot, layout.sourcePicture.left - 1, 150), wxColour(128, 128, 128));
    EXPECT_EQ(At(shot, layout.canvasPicture.left + 30, layout.canvasPicture.top + 2), wxColour(255, 255, 0));
    // The source's quarters where they belong.
    const wxColour topLeft = At(shot, layout.sourcePicture.left + 20, layout.sourcePicture.top + 20);
    EXPECT_EQ(topLeft, wxColour(30, 60, 40));
    // White labels on black: the captions fit both boxes here.
    EXPECT_TRUE(Holds(shot, {layout.sourceBox.left, layout.sourceBox.top, layout.sourceBox.right,
                             layout.sourcePicture.top - 1}, *wxWHITE));
    EXPECT_TRUE(MatchesReference(shot, "batch-resize-tool-" + scheme));
    Keep(shot, "batch-resize-tool-" + scheme);
}

TEST_F(BatchResizeToolTest, LabelsTurnBlackOnALightBackgroundAndStayOutOfBoxesTooNarrow) {
    CBatchResizeTool tool;
    edit->SetTool(&tool);
    // A tiny result: its box (10 pixels) is narrower than "After" and than "8x6": neither is drawn.
    tool.SetResizePreview(Quarters(400, 300), 4000, 3000, 8, 6, 8, 6, RGB(255, 255, 255), RGB(200, 100, 200));
    const wxImage shot = Shot(tool);
    const ResizePreviewLayout layout = LayoutResizePreview(535, 300, {4000, 3000, 8, 6, 8, 6});
    ASSERT_TRUE(layout.valid);
    const RECT captionBand{layout.canvasBox.left, layout.canvasBox.top, layout.canvasBox.right,
                           layout.canvasPicture.top - 1};
    EXPECT_FALSE(Holds(shot, captionBand, *wxBLACK)) << "the caption does not fit";
    EXPECT_TRUE(Holds(shot, {layout.sourceBox.left, layout.sourceBox.top, layout.sourceBox.right,
                             layout.sourcePicture.top - 1}, *wxBLACK))
        << "green 100: black labels";
    Keep(shot, "batch-resize-tool-narrow-" + scheme);

    tool.SetResizePreview(Quarters(400, 300), 4000, 3000, 800, 600, 800, 600, RGB(255, 255, 255), RGB(0, 99, 0));
    const wxImage green99 = Shot(tool);
    const ResizePreviewLayout wide = LayoutResizePreview(535, 300, {4000, 3000, 800, 600, 800, 600});
    EXPECT_TRUE(Holds(green99, {wide.sourceBox.left, wide.sourceBox.top, wide.sourceBox.right,
                                wide.sourcePicture.top - 1}, *wxWHITE))
        << "green 99: white labels";
}

TEST_F(BatchResizeToolTest, WithoutSizesOrAPictureOnlyTheBackgroundIsPainted) {
    CBatchResizeTool tool;
    edit->SetTool(&tool);
    tool.SetResizePreview(Quarters(40, 30), 0, 0, 800, 600, 800, 600, RGB(255, 255, 255), RGB(10, 20, 30));
    const wxImage shot = Shot(tool);
    EXPECT_EQ(At(shot, 267, 150), wxColour(10, 20, 30));
    EXPECT_EQ(At(shot, 5, 5), wxColour(10, 20, 30));
    // No picture at all (none given, none on the view): nothing is painted, and the view counts
    // as painted by the tool.
    tool.SetResizePreview({}, 4000, 3000, 800, 600, 800, 600, RGB(255, 255, 255), RGB(10, 20, 30));
    EXPECT_EQ(At(Shot(tool), 267, 150), wxColour(1, 2, 3));
    const wxImage painted = Painted();
    EXPECT_EQ(At(painted, 267, 150), wxColour(1, 2, 3));
}

// The tool takes no mouse input: a drag across its frame leaves the view's picture as it was and
// lays nothing out again; the next sizes from the tab do.
TEST_F(BatchResizeToolTest, ADragAcrossTheFrameKeepsThePictureAndNewSizesMakeANewOne) {
    CBatchResizeTool tool;
    edit->SetTool(&tool);
    tool.SetResizePreview(Quarters(400, 300), 4000, 3000, 800, 600, 800, 450, RGB(255, 255, 0), RGB(0, 0, 0));
    const wxImage before = Painted();
    const int composed = tool.GetComposeCount();
    ASSERT_GE(composed, 1);
    const auto mouse = [&](wxEventType type, int x, int y, bool left) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(x, y));
        e.m_leftDown = left;
        e.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(e);
    };
    const ResizePreviewLayout layout = LayoutResizePreview(535, 300, {4000, 3000, 800, 600, 800, 450});
    const int x0 = layout.canvasPicture.left, y0 = (layout.canvasPicture.top + layout.canvasPicture.bottom) / 2;
    mouse(wxEVT_LEFT_DOWN, x0, y0, true);
    for (int i = 1; i <= 20; ++i) {
        mouse(wxEVT_MOTION, x0 - 4 * i, y0 + i, true);
        edit->Refresh(false);
        edit->Update();
    }
    mouse(wxEVT_LEFT_UP, x0 - 80, y0 + 20, false);
    const wxImage after = Painted();
    EXPECT_EQ(tool.GetComposeCount(), composed);
    ASSERT_EQ(after.GetSize(), before.GetSize());
    EXPECT_EQ(0, memcmp(after.GetData(), before.GetData(), size_t(after.GetWidth()) * after.GetHeight() * 3));

    tool.SetResizePreview(Quarters(400, 300), 4000, 3000, 400, 300, 400, 300, RGB(255, 255, 0), RGB(0, 0, 0));
    Painted();
    EXPECT_EQ(tool.GetComposeCount(), composed + 1);
}

}  // namespace
}  // namespace BatchResizeToolTest_cpp
