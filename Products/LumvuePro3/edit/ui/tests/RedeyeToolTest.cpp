// The red-eye tool as a user reaches it: the red-eye page of its group, beside an edit view,
// makes the tool, and real presses on the view drive it. A click on an eye moves the box onto the
// eye the search finds and the applied correction is the engine's own answer there; a click on
// the cheek applies nothing and says so; with a fake locator a detected eye beyond the visible
// picture is cut, a drag draws a new box, and presses on or near the box move and resize it
// without applying. The view gets its picture back when the tool goes. Pictures of the box's
// outline in the light and the dark scheme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/frame.h>

#include "Chrome/UiColorScheme.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/ToolLayerStack.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/RedeyePage.h"
#include "EditUI/RedeyeTool.h"
#include "EditWindowTesting.h"
#include "Effects/RedEye.h"
#include "Effects/RedEyeCorrection.h"
#include "Effects/RedEyeSearch.h"
#include "FakeFilterHost.h"
#include "ImageLibTesting/TestImages.h"
#include "RedEyeFace.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"

namespace fs = std::filesystem;
using namespace testimg;

namespace {

// The edit manager as the tool and the page reach it: it makes the red-eye tool the page asks
// for, and applying runs the open group on the picture, as the manager's apply does.
class RedeyeHost : public FakeFilterHost {
public:
    explicit RedeyeHost(CEditDIBView* view) : view(view) {}
    ~RedeyeHost() override { DeleteTool(); }
    void* CreateTool(ToolGuid id, const ToolInfo*) override {
        DeleteTool();
        if (!(id == CRedeyeTool::kId))
            return nullptr;
        own = std::make_unique<CRedeyeTool>(this);
        if (locator)
            own->SetLocator(locator);
        view->SetTool(own.get());
        return GetTool();
    }
    void* GetTool() override { return own ? static_cast<CSubject*>(static_cast<CEditViewTool*>(own.get())) : nullptr; }
    void DeleteTool() override {
        if (view)
            view->SetTool(nullptr);
        own.reset();
    }
    void GetSourceImage(CDIBPtr* out) override { *out = picture; }
    int ApplyFilter(int keepOpen) override {
        keptOpen.push_back(keepOpen);
        CDIBPtr result;
        if (group && group->Run(picture, &result, picture->GetRect(), 1, 1, nullptr, nullptr, 2) == 1)
            applied = result;
        return 1;
    }
    void ShowStatusText(const wchar_t* text) override { statusTexts.push_back(text); }

    CEditDIBView* view;
    std::unique_ptr<CRedeyeTool> own;
    CRedeyeTool::Locator locator;
    CFilterGroupDialog* group = nullptr;
    CDIBPtr picture, applied;
    std::vector<int> keptOpen;
    std::vector<std::wstring> statusTexts;
};

// Soft bands, so that the box stands out in the pictures.
CDIBPtr Bands(int width, int height) {
    CDIBPtr image = Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = P24(image, x, y);
            p[0] = uint8_t(110 + (x + y) % 40), p[1] = uint8_t(130 + x % 50), p[2] = uint8_t(150 + y % 60);
        }
    return image;
}

struct RedeyeToolTest : ::testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() / ("redeye-tool-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ::setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
        registry::CloseHives();
        ClearFilterPageRegistrations();
        RegisterRedeyePage();
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "red-eye tool", wxPoint(0, 0), wxSize(640, 640));
        wxTheApp->SetTopWindow(frame);
        view = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        view->Bind(EVT_CANVAS_MESSAGE, [this](wxCommandEvent& e) {
            ++imageSets;
            e.Skip();
        }, kCanvasImageSetMessage);
        host = std::make_unique<RedeyeHost>(view);
        frame->Show();
        ASSERT_TRUE(Pump([&] { return view->IsShownOnScreen(); }));
    }
    void TearDown() override {
        group.reset();
        host.reset();
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        ClearFilterPageRegistrations();
        ResetUiColorSchemeForTesting();
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(dir);
    }
    // The picture on the view, and the red-eye group beside it with its page activated, which
    // makes the tool.
    void Open(const CDIBPtr& picture) {
        host->picture = picture;
        const int before = imageSets;
        view->SetImage(picture);
        ASSERT_TRUE(Pump([&] { return imageSets > before; }));
        group = std::make_unique<CRedEyeDlgParent>(40);
        host->group = group.get();
        FilterInfo info;
        group->GetFilterInfo(&info, host.get());
        wxWindow* sheet = nullptr;
        ASSERT_EQ(group->CreateSheet(frame, &sheet), 1);
        sheet->SetSize(wxRect(310, 0, 320, 620));
        view->SetSize(wxRect(0, 0, 300, 200));
        group->SelectPage(0);
        ASSERT_TRUE(Pump([&] { return sheet->IsShownOnScreen(); }));
        page = dynamic_cast<CRedeyeDlgManual*>(group->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        tool = host->own.get();
        ASSERT_NE(tool, nullptr) << "the page's activation made the tool";
    }
    wxPoint Client(int x, int y) {
        POINT c{};
        view->ImageToWindow(&c, x, y);
        return {c.x, c.y};
    }
    void Mouse(wxEventType type, wxPoint at, bool left) {
        wxMouseEvent e(type);
        e.SetPosition(at);
        e.m_leftDown = left;
        e.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(e);
    }
    void Click(wxPoint at) {
        Mouse(wxEVT_LEFT_DOWN, at, true);
        Mouse(wxEVT_LEFT_UP, at, false);
    }
    void Drag(wxPoint from, wxPoint to) {
        Mouse(wxEVT_LEFT_DOWN, from, true);
        Mouse(wxEVT_MOTION, {(from.x + to.x) / 2, (from.y + to.y) / 2}, true);
        Mouse(wxEVT_MOTION, to, true);
        Mouse(wxEVT_LEFT_UP, to, false);
    }
    int Applies() const { return int(host->keptOpen.size()); }
    wxImage Painted() {
        const wxSize size = view->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            view->Paint(dc, wxRect(size));
        }
        return bitmap.ConvertToImage();
    }

    Bundle bundle;
    fs::path dir;
    wxFrame* frame = nullptr;
    CEditDIBView* view = nullptr;
    std::unique_ptr<RedeyeHost> host;
    std::unique_ptr<CFilterGroupDialog> group;
    CRedeyeDlgManual* page = nullptr;
    CRedeyeTool* tool = nullptr;
    int imageSets = 0;
};

}  // namespace

// The search's own answer at the eye becomes the box; the applied picture is the engine's
// correction of that box. A click on the cheek changes nothing, applies nothing and says so;
// with detection off a click applies at the box as it stands.
TEST_F(RedeyeToolTest, AClickOnAnEyeCorrectsItAndAClickOnTheCheekSaysNothingWasFound) {
    const CDIBPtr face = redeyeface::Face();
    Open(face);
    EXPECT_EQ(view->GetLayerManager(), &tool->GetLayerStack()->GetLayers());
    EXPECT_TRUE(SamePixels(view->GetImage(), face)) << "the stack's composite shows the picture as it was";
    EXPECT_EQ(tool->GetBoxRect(), RECT{}) << "no selection: no box until a click or a drag";
    EXPECT_EQ(page->HasEffect(0), 0);

    const POINT eye = redeyeface::kEyes[0];
    RECT expected{};
    ASSERT_EQ(IP_RedeyeRectFromPoint(H(face), face->GetBits(), eye.x, eye.y, &expected, 0, 0), 1);
    Click(Client(eye.x, eye.y));
    EXPECT_EQ(tool->GetBoxRect(), expected);
    EXPECT_EQ(page->HasEffect(0), 1);
    ASSERT_EQ(host->keptOpen, std::vector<int>{1});
    ASSERT_FALSE(host->applied.IsNull());
    EXPECT_TRUE(SamePixels(host->applied, CorrectRedEyeDIB(face, 50, expected, 0, 0, nullptr, nullptr)));
    int red = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t* p = P24(host->applied, x, y);
            red += redeyeface::InPupil(x, y, eye) && IsRedEyePixel(p[2], p[1], p[0]);
        }
    EXPECT_EQ(red, 0) << "the pupil darkened";
    EXPECT_TRUE(host->statusTexts.empty());

    Click(Client(32, 52));
    EXPECT_EQ(tool->GetBoxRect(), expected) << "the box stays";
    EXPECT_EQ(Applies(), 1) << "nothing is corrected again";
    ASSERT_EQ(host->statusTexts.size(), 1u);
    EXPECT_EQ(host->statusTexts[0], CRedeyeTool::kNoEyeText);

    tool->SetAutoDetect(0);
    Click(Client(32, 52));
    EXPECT_EQ(tool->GetBoxRect(), expected);
    EXPECT_EQ(host->keptOpen, (std::vector<int>{1, 1})) << "detection off: applied at the box";

    // The page goes, and its tool with it: the view shows the picture again, with no layers.
    group.reset();
    host->DeleteTool();
    EXPECT_TRUE(view->GetImage().IsSameBlock(face));
    EXPECT_EQ(view->GetLayerManager(), nullptr);
}

// With a fake locator on a larger picture: the eye reaching beyond the picture is cut to it; a
// drag of 4 pixels draws a new box from the press point, one of 3 is a click; presses inside the
// box move it and presses on its handle resize it, never applying, and the box is not idle
// while it moves.
TEST_F(RedeyeToolTest, DragsDrawNewBoxesAndPressesNearTheBoxMoveOrResizeIt) {
    std::vector<POINT> asked;
    host->locator = [&](const CDIBPtr& picture, POINT at, RECT* eye) {
        EXPECT_EQ(picture->GetWidth(), 240);
        asked.push_back(at);
        *eye = {200, 130, 260, 190};
        return true;
    };
    Open(Bands(240, 160));
    ASSERT_FALSE(view->IsScrollable()) << "the whole picture shows";

    Click(Client(210, 140));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (POINT{210, 140}));
    EXPECT_EQ(tool->GetBoxRect(), (RECT{200, 130, 240, 160})) << "cut to the visible picture";
    EXPECT_EQ(Applies(), 1);

    // 4 pixels: a new box from the press point to the pointer; the locator is not asked.
    const wxPoint from = Client(40, 40);
    Mouse(wxEVT_LEFT_DOWN, from, true);
    Mouse(wxEVT_MOTION, {from.x + 3, from.y + 1}, true);
    EXPECT_EQ(tool->GetBoxRect(), (RECT{200, 130, 240, 160})) << "3 pixels draw nothing yet";
    Mouse(wxEVT_MOTION, Client(70, 60), true);
    EXPECT_EQ(tool->IsBoxIdle(), 0);
    Mouse(wxEVT_LEFT_UP, Client(70, 60), false);
    EXPECT_EQ(tool->GetBoxRect(), (RECT{40, 40, 71, 61}));
    EXPECT_EQ(tool->IsBoxIdle(), 1);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Applies(), 2);

    // 3 pixels and back: a click, which asks the locator.
    Drag(Client(150, 20), Client(153, 23));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Applies(), 3);
    tool->SetBoxRect({40, 40, 80, 70});

    // Inside the box: moved by the drag.
    Drag(Client(50, 50), Client(60, 55));
    EXPECT_EQ(tool->GetBoxRect(), (RECT{50, 45, 90, 75}));
    // 3 pixels out from the bottom-right corner, on its handle: resized.
    const wxPoint corner = Client(90, 75);
    Drag({corner.x + 3, corner.y + 3}, {corner.x + 23, corner.y + 13});
    EXPECT_EQ(tool->GetBoxRect(), (RECT{50, 45, 110, 85}));
    // 7 pixels out, beyond the handle: the layer frame's press still, which changes nothing.
    const wxPoint moved = Client(110, 85);
    Drag({moved.x + 7, moved.y + 7}, {moved.x + 27, moved.y + 17});
    EXPECT_EQ(tool->GetBoxRect(), (RECT{50, 45, 110, 85}));
    // 8 pixels left of the left edge, off any handle: the layer frame's, so nothing changes.
    Click(Client(50 - 8, 60));
    EXPECT_EQ(tool->GetBoxRect(), (RECT{50, 45, 110, 85}));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Applies(), 3) << "presses on the box never apply";
    // 9 pixels left: the tool's again, a click that moves the box onto the "eye".
    Click(Client(50 - 9, 60));
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(Applies(), 4);
}

// The box's outline in the chosen colour over the picture, with the layer frame's handles, in the
// light and the dark scheme.
TEST_F(RedeyeToolTest, ReferencePicturesOfTheBoxOutline) {
    host->locator = [](const CDIBPtr&, POINT, RECT* eye) { return *eye = {70, 40, 150, 100}, true; };
    Open(Bands(240, 160));
    tool->SetShowOutline(1);
    tool->SetColorIndex(kCustomEyeColour);
    tool->SetCustomColor(RGB(255, 200, 0));
    Click(Client(100, 60));
    ASSERT_EQ(tool->GetBoxRect(), (RECT{70, 40, 150, 100}));
    // On the outline's left side, between the frame's handles.
    const wxPoint edge = Client(70 + 3, 55), inside = Client(100, 70);
    for (int scheme : {0, 2}) {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(scheme);
        view->Refresh();
        const wxImage shot = Painted();
        EXPECT_EQ(wxColour(shot.GetRed(edge.x, edge.y), shot.GetGreen(edge.x, edge.y), shot.GetBlue(edge.x, edge.y)),
                  wxColour(255, 200, 0))
            << "the outline in the custom colour";
        const uint8_t* p = P24(host->picture, 100, 70);
        EXPECT_EQ(wxColour(shot.GetRed(inside.x, inside.y), shot.GetGreen(inside.x, inside.y),
                           shot.GetBlue(inside.x, inside.y)),
                  wxColour(p[2], p[1], p[0]))
            << "the picture through the box";
        const std::string name = std::string("redeye-box-") + (scheme ? "dark" : "light");
        KeepShot(shot, name);
        EXPECT_TRUE(MatchesReference(shot, name)) << name;
    }
}
