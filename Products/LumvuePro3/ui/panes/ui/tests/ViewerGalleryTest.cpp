// The viewer's panes docked in a test frame around a fake viewer, with the page view on a
// five-page TIFF: pictures in schemes 0 and 2 compared with references.
#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"
#include "PanesTesting.h"
#include "LooksRight.h"
#include "ReferenceImage.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/MagnifyBar.h"
#include "ViewerPanesUI/PageView.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "WindowTesting.h"

namespace ViewerGalleryTest_cpp {
namespace {
namespace {

// Docks the page view, histogram, magnifier and navigator around a plain panel, captures the frame
// from the screen and compares it with one reference picture per colour scheme. The fake viewer
// only hands out its window and ignores commands, so nothing a pane sends can change the scene.
// Pages must be loaded and their thumbnails made before the histogram gets its image, and each
// scheme must be applied and painted before the capture. The same shot then serves for checks of
// content, labels, layout and the strip's colour.
struct StillViewer : IViewerHost {
    wxWindow* window = nullptr;
    wxWindow* GetViewerWindow() override { return window; }
    void ZoomTo(double, double) override {}
    void OnPageCommand(int) override {}
    void OnNext() override {}
    void OnPrevious() override {}
    void ShowPage(int) override {}
};

// The crop is written as width x height + x + y, so a 760 x 560 frame at the origin gives
// 760x560+0+0. It is cut from the root window, so whatever covers the frame would be in the
// picture too.
wxImage Capture(wxFrame* frame) {
    const wxPoint at = frame->GetScreenPosition();
    const wxSize size = frame->GetSize();
    const std::string path = (kEnv->dir / "viewer-shot.png").string();
    const std::string command = "import -window root -crop " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                                "+" + std::to_string(at.x) + "+" + std::to_string(at.y) + " +repage " + path;
    // A failed command gives an invalid image, which the caller has to test with IsOk before
    // reading pixels.
    if (std::system(command.c_str()) != 0) return wxImage();
    wxImage image(path, wxBITMAP_TYPE_PNG);
    fs::remove(path);
    return image;
}

TEST(ViewerGallery, MatchesItsReferencesInSchemesZeroAndTwo) {
    // Loading the shot needs the PNG handler. It is added only if absent, and wxImage owns it from
    // then on.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    FillUiColorSchemeTable();
    // Five pages put together by tiffcp, as in the page view's own tests.
    const fs::path file = kEnv->dir / "gallery.tif";
    std::string command = TIFFCP;
    for (int i = 0; i < 5; ++i) {
        const fs::path page = kEnv->dir / ("gallery-" + std::to_string(i) + ".tif");
        // The shades are 0, 50, 100, 150 and 200, so the five thumbnails differ from each other.
        WritePage(page, 160, 120, uint8_t(50 * i));
        command += " " + page.string();
    }
    RunTool(command + " " + file.string());

    auto* frame = new wxFrame(nullptr, wxID_ANY, "viewer", wxPoint(0, 0), wxSize(760, 560));
    wxAuiManager manager(frame);
    manager.SetArtProvider(new CLumvueDockArt);
    StillViewer viewer;
    viewer.window = new wxPanel(frame);
    manager.AddPane(viewer.window, wxAuiPaneInfo().Name("Image").CenterPane());
    auto* pages = new CPageView(frame);
    pages->SetViewerHost(&viewer);
    manager.AddPane(pages, pages->MakePaneInfo("Pages").Left().BestSize(170, 500));
    auto* histogram = new CHistogramBar(frame);
    auto* magnifier = new CMagnifyBar(frame);
    auto* navigator = new CSurveyBar(frame);
    // The list type is spelled out because the three pointers have different types and none could
    // be deduced from them.
    for (CViewerPane* pane : std::initializer_list<CViewerPane*>{histogram, magnifier, navigator}) pane->SetViewerHost(&viewer);
    // The right-hand panes wide enough for the histogram's four channel boxes.
    manager.AddPane(histogram, histogram->MakePaneInfo("Histogram").Right().Row(0).Position(0).BestSize(260, 160).MinSize(260, 100));
    manager.AddPane(magnifier, magnifier->MakePaneInfo("Magnifier").Right().Row(0).Position(1).BestSize(260, 160));
    manager.AddPane(navigator, navigator->MakePaneInfo("Navigator").Right().Row(0).Position(2).BestSize(260, 160));
    // AddPane only records the panes; the layout is made here.
    manager.Update();
    frame->Show();
    Settle(10);

    ASSERT_TRUE(pages->LoadFilePages(win::Utf8ToWide(file.string())));
    // The loop ends as soon as no thumbnail work is left, and after 500 rounds at the latest, so a
    // stuck worker cannot hang the test.
    for (int i = 0; i < 500 && pages->UpdateFirstVisiblePage(); ++i) Settle(1);
    // Index 2 is the page of shade 100. Its thumbnail exists only once the loop above has done its
    // work.
    histogram->SetImage(pages->GetThumbnail(2, 0));
    navigator->SetZoom(100);
    pages->SelectPage(1);

    for (int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        frame->Refresh();
        // Refresh only marks the frame as dirty. Update paints it now, and Settle lets the rest
        // reach the screen before it is read.
        frame->Update();
        Settle(10);
        const wxImage shot = Capture(frame);
        ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
        EXPECT_TRUE(MatchesReference(shot, "viewer-scheme" + std::to_string(scheme)));
        // The pages and the histogram are shown; labels read well; all lies in the frame.
        for (const wxWindow* pane : std::initializer_list<const wxWindow*>{pages, histogram}) {
            wxRect at = pane->GetScreenRect();
            // The shot starts at the frame's corner, so screen positions are moved by the frame's
            // position before they index into it.
            at.Offset(-frame->GetScreenPosition());
            EXPECT_TRUE(looks::HasContent(shot, at, looks::Background(shot, at))) << pane->GetName() << " " << scheme;
        }
        EXPECT_TRUE(looks::LabelsAreReadable(frame, shot, frame->GetScreenPosition())) << scheme;
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(frame));
        // Every channel box is as wide as its caption and stays inside the strip.
        for (int id = CHistogramSettingsWnd::kRed; id <= CHistogramSettingsWnd::kGrey; ++id) {
            const wxWindow* box = histogram->GetSettings()->Box(id);
            EXPECT_GE(box->GetSize().x, box->GetBestSize().x) << id << " is cut";
            EXPECT_LE(box->GetPosition().x + box->GetBestSize().x, histogram->GetSettings()->GetClientSize().x) << id;
            // The ids are consecutive, so id - 1 is the box to the left; the red box is the first
            // and has no such neighbour.
            if (id > CHistogramSettingsWnd::kRed) {
                EXPECT_GT(box->GetPosition().x, histogram->GetSettings()->Box(id - 1)->GetRect().GetRight()) << id;
            }
        }
        // Probe: the histogram strip has this scheme's colour.
        const wxPoint strip = histogram->GetSettings()->GetScreenPosition() - frame->GetScreenPosition() +
                              wxPoint(histogram->GetSettings()->GetSize().x - 3, 2);
        EXPECT_EQ(RGB(shot.GetRed(strip.x, strip.y), shot.GetGreen(strip.x, strip.y), shot.GetBlue(strip.x, strip.y)),
                  GetUiHistogramSettingsBackColor());
    }
    ApplyUiColorScheme(2);
    // The manager has hooked itself into the frame's event handling and must let go before the
    // frame is destroyed.
    manager.UnInit();
    frame->Destroy();
    Settle(2);
}

}  // namespace
}  // namespace
}  // namespace ViewerGalleryTest_cpp
