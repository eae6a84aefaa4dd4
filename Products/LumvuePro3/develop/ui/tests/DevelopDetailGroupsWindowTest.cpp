// The Detail tab's groups in windows with a recording page: real drags on the 1:1 view tell its
// observers where they went and move the preview region on an edit view's preview-location tool
// (the image follows the pointer, as far as the image allows); asks for renders during a render
// become one more render; a new image centres the region and a region left from a larger image
// is cut to the new one. The slider groups: a user's move on a group that is off, loads with
// and without the group in the selection, untouched settings written back as loaded, and the
// colour slider of a greyscale image. The preview group against its references, with a gradient
// and without an image, in the light and the dark scheme.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/FancySlider.h"
#include "DevelopModeUI/DevelopDIBView.h"
#include "DevelopModeUI/DevelopDetailGroups.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "DevelopModeUI/DevelopPreviewGroup.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/PreviewLocationTool.h"
#include "EditWindowTesting.h"
#include "ImageLibTesting/TestImages.h"
#include "ProgramTesting/ScreenArea.h"
#include "DevelopGroupTesting.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"

namespace DevelopDetailGroupsWindowTest_cpp {
namespace {
namespace {

// The view's events as its observers hear them: the code and the client point.
struct DragRecorder : IObserver {
    std::vector<std::pair<int, wxPoint>> events;
    void Update(int code, void* data) override {
        const POINT* p = static_cast<const POINT*>(data);
        events.emplace_back(code, wxPoint(p->x, p->y));
    }
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& e : events) codes.push_back(e.first);
        return codes;
    }
};

// Soft bands, distinct on every row and column so that a shifted region shows.
CDIBPtr Picture(int width, int height) {
    CDIBPtr image = testimg::Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = testimg::P24(image, x, y);
            p[0] = uint8_t(x * 255 / std::max(1, width - 1)), p[1] = uint8_t(y * 255 / std::max(1, height - 1));
            p[2] = uint8_t(128 + (x + y) % 64);
        }
    return image;
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "}";
}

// The mouse events a window hears while it is watched.
struct MouseWatch : wxEvtHandler {
    explicit MouseWatch(wxWindow* window) : window(window) {
        window->Bind(wxEVT_LEFT_DOWN, &MouseWatch::OnDown, this);
        window->Bind(wxEVT_LEFT_DCLICK, &MouseWatch::OnDown, this);  // a second press soon after
        window->Bind(wxEVT_LEFT_UP, &MouseWatch::OnUp, this);
        window->Bind(wxEVT_MOTION, &MouseWatch::OnMotion, this);
    }
    ~MouseWatch() override {
        window->Unbind(wxEVT_LEFT_DOWN, &MouseWatch::OnDown, this);
        window->Unbind(wxEVT_LEFT_DCLICK, &MouseWatch::OnDown, this);
        window->Unbind(wxEVT_LEFT_UP, &MouseWatch::OnUp, this);
        window->Unbind(wxEVT_MOTION, &MouseWatch::OnMotion, this);
    }
    void OnDown(wxMouseEvent& e) { ++downs, e.Skip(); }
    void OnUp(wxMouseEvent& e) { ++ups, e.Skip(); }
    void OnMotion(wxMouseEvent& e) { last = e.GetPosition(), e.Skip(); }
    wxWindow* window;
    int downs = 0, ups = 0;
    wxPoint last{-1, -1};
};

class DevelopDetailGroupsWindowTest : public DevelopWindowFixture {
protected:
    DevelopDetailGroupsWindowTest() : DevelopWindowFixture("develop-detail", wxSize(760, 520)) {}
    void SetUp() override {
        DevelopWindowFixture::SetUp();
        // A frame stretches a sole child over its client; with two, each stays where it is put.
        new wxWindow(frame, wxID_ANY, wxPoint(750, 510), wxSize(1, 1));
    }
    void TearDown() override {
        page.tools.Delete();
        DevelopWindowFixture::TearDown();
    }
    // The preview group at the frame's left with its view of 248 x 240 pixels.
    CDevelopPreviewGroup* PreviewGroup() {
        auto* group = new CDevelopPreviewGroup;
        group->SetCallback(&page);
        EXPECT_TRUE(group->Create(frame));
        EXPECT_TRUE(Pump([&] { return group->IsShownOnScreen(); }));
        return group;
    }
    // An edit view beside it that shows `image` at full size, where the page makes its tools.
    CEditDIBView* EditView(const CDIBPtr& image) {
        auto* view = new CEditDIBView(frame, wxID_ANY, wxPoint(270, 0), wxSize(480, 500));
        view->SetImage(image);
        view->SetZoom(1, 1);
        page.editView = view;
        EXPECT_TRUE(Pump([&] { return view->IsShownOnScreen() && view->GetImageWidth() == image->GetWidth(); }));
        return view;
    }
    CSetPreviewLocationTool* Tool() {
        return dynamic_cast<CSetPreviewLocationTool*>(static_cast<CSubject*>(page.GetViewTool()));
    }
    // A press, moves in steps and a release of the left button, as a user drags; each waits
    // until the window has heard it.
    static void Drag(wxWindow* window, wxPoint from, wxPoint to) {
        MouseWatch watch(window);
        wxUIActionSimulator mouse;
        mouse.MouseMove(window->ClientToScreen(from));
        Pump([&] { return watch.last == from; });
        mouse.MouseDown();
        Pump([&] { return watch.downs > 0; });
        for (int step = 1; step <= 4; ++step) {
            const wxPoint at = from + (to - from) * step / 4;
            mouse.MouseMove(window->ClientToScreen(at));
            Pump([&] { return watch.last == at; });
        }
        mouse.MouseUp();
        Pump([&] { return watch.ups > 0; });
    }
    // Clicks a slider's face at a fraction of its width, as a user does.
    static void ClickSlider(CFancySlider* slider, double fraction) {
        wxWindow* face = slider->GetBitmapSlider();
        MouseWatch watch(face);
        const wxPoint at(int(face->GetClientSize().x * fraction), face->GetClientSize().y / 2);
        wxUIActionSimulator mouse;
        mouse.MouseMove(face->ClientToScreen(at));
        Pump([&] { return watch.last == at; });
        mouse.MouseClick();
        Pump([&] { return watch.ups > 0; });
    }
    // The window as the screen shows it once two captures in a row agree; invalid if it never
    // settles.
    static wxImage SettledShot(wxWindow* window) {
        wxImage shot;
        const bool settled = Pump([&] {
            window->Refresh();
            window->wxWindow::Update();
            const wxImage next = CaptureScreenArea(window->GetScreenRect());
            const bool same = next.IsOk() && shot.IsOk() && next.GetSize() == shot.GetSize() &&
                              std::equal(next.GetData(), next.GetData() + next.GetWidth() * next.GetHeight() * 3,
                                         shot.GetData());
            shot = next;
            return same;
        });
        return settled ? shot : wxImage();
    }
    // A slider group in a panel of its own at `at`: a window placed at its creation is where the
    // X server has it when the first click comes.
    template <class Group>
    Group* SliderGroup(wxPoint at) {
        auto* place = new wxPanel(frame, wxID_ANY, at, wxSize(260, 200));
        auto* group = new Group;
        group->SetCallback(&page);
        EXPECT_TRUE(group->Create(place));
        EXPECT_TRUE(Pump([&] { return group->IsShownOnScreen(); }));
        return group;
    }
    RecordingPage page;
    EditBundle bundle;
};

}  // namespace

TEST_F(DevelopDetailGroupsWindowTest, DragsOnTheViewTellItsObserversWhereTheyWent) {
    CDevelopPreviewGroup* group = PreviewGroup();
    CDevelopDIBView* view = group->GetView();
    EXPECT_EQ(view->GetId(), CDevelopPreviewGroup::kViewId);
    EXPECT_EQ(view->GetPosition(), wxPoint(4, 4));
    EXPECT_EQ(view->GetSize(), group->GetClientSize() - wxSize(8, 8));
    DragRecorder recorder;
    view->Attach(&recorder);

    // Without an image a press starts nothing.
    Drag(view, {100, 100}, {140, 100});
    ASSERT_TRUE(Pump([&] { return !wxGetMouseState().LeftIsDown(); }));
    wxTheApp->Yield(true);
    EXPECT_TRUE(recorder.events.empty());

    view->SetImage(Picture(400, 300));
    Drag(view, {100, 100}, {140, 80});
    ASSERT_TRUE(Pump([&] { return !recorder.events.empty() && recorder.events.back().first == CDevelopDIBView::kDragEnded; }));
    const std::vector<int> codes = recorder.Codes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), CDevelopDIBView::kDragStarted);
    for (size_t i = 1; i + 1 < codes.size(); ++i) EXPECT_EQ(codes[i], CDevelopDIBView::kDragMoved);
    EXPECT_EQ(recorder.events.front().second, wxPoint(100, 100));
    EXPECT_EQ(recorder.events[codes.size() - 2].second, wxPoint(140, 80)) << "the last move";
    EXPECT_EQ(recorder.events.back().second, wxPoint(140, 80));
    EXPECT_FALSE(view->IsDragging());
    EXPECT_FALSE(view->HasCapture());
    view->Detach(&recorder);
}

TEST_F(DevelopDetailGroupsWindowTest, ADragMovesThePreviewRegionAgainstThePointer) {
    CDevelopPreviewGroup* group = PreviewGroup();
    EditView(Picture(1000, 600));
    ASSERT_NE(group->ActivateTool(true), nullptr);
    ASSERT_NE(Tool(), nullptr);
    ASSERT_TRUE(Pump([&] { return page.renders == 1; })) << "the tool's first region renders";
    const wxSize viewSize = group->GetView()->GetClientSize();
    RECT region{};
    ASSERT_TRUE(group->GetPreviewRect(region));
    const LONG left = (1000 - viewSize.x + 1) / 2, top = (600 - viewSize.y + 1) / 2;
    EXPECT_TRUE(Same(region, {left, top, left + viewSize.x, top + viewSize.y})) << "centred: " << Text(region);
    EXPECT_EQ(group->ActivateTool(true), page.GetViewTool()) << "present already: unchanged";
    EXPECT_EQ(page.activations, 1);

    group->GetView()->SetImage(Picture(viewSize.x, viewSize.y));
    const struct {
        wxPoint from, to;
        LONG dx, dy;
    } drags[] = {{{100, 100}, {110, 100}, -10, 0}, {{100, 100}, {60, 130}, 40, -30}};
    for (const auto& d : drags) {
        const RECT before = Tool()->GetPreviewRect();
        const int renders = page.renders;
        Drag(group->GetView(), d.from, d.to);
        ASSERT_TRUE(Pump([&] { return !group->GetView()->IsDragging() && page.renders > renders; }));
        wxTheApp->Yield(true);
        ASSERT_TRUE(group->GetPreviewRect(region));
        EXPECT_TRUE(Same(region, {before.left + d.dx, before.top + d.dy, before.right + d.dx, before.bottom + d.dy}))
            << Text(region);
        EXPECT_TRUE(Same(group->GetLocation(), region));
    }
    // Dragged far right: the region stops at the image's left edge.
    for (int i = 0; i < 3; ++i) {
        Drag(group->GetView(), {10, 100}, {240, 100});
        ASSERT_TRUE(Pump([&] { return !group->GetView()->IsDragging(); }));
    }
    ASSERT_TRUE(Pump([&] { return group->GetPreviewRect(region) && region.left == 0; })) << Text(region);
    EXPECT_EQ(region.right, viewSize.x);
}

TEST_F(DevelopDetailGroupsWindowTest, RegionChangesDuringARenderBecomeOneMoreRenderOfTheLastPlace) {
    CDevelopPreviewGroup* group = PreviewGroup();
    EditView(Picture(1000, 600));
    group->ActivateTool(true);
    ASSERT_TRUE(Pump([&] { return page.renders == 1; }));
    std::vector<RECT> rendered;
    page.onRender = [&] {
        RECT r{};
        group->GetPreviewRect(r);
        rendered.push_back(r);
        // The pointer runs on while this render works: three places.
        if (rendered.size() == 1)
            for (int x : {200, 300, 400}) Tool()->CenterPreviewOn(x, 300);
    };
    Tool()->CenterPreviewOn(600, 300);
    Tool()->CenterPreviewOn(650, 300);  // before the render ran: the same render
    ASSERT_TRUE(Pump([&] { return page.renders >= 3; }));
    for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
    ASSERT_EQ(rendered.size(), 2u) << "one render for the two asks before it, one for the three during it";
    EXPECT_EQ((rendered[0].left + rendered[0].right) / 2, 650);
    EXPECT_EQ((rendered[1].left + rendered[1].right) / 2, 400);
}

TEST_F(DevelopDetailGroupsWindowTest, ANewImageCentresTheRegionAndARegionFromALargerImageIsCut) {
    CDevelopPreviewGroup* group = PreviewGroup();
    CEditDIBView* edit = EditView(Picture(1000, 600));
    group->ActivateTool(true);
    ASSERT_TRUE(Pump([&] { return page.renders == 1; }));
    Tool()->CenterPreviewOn(900, 500);
    ASSERT_TRUE(Pump([&] { return page.renders == 2; }));
    group->SetPreviewImage(Picture(100, 100));
    const RECT far = group->GetLocation();
    EXPECT_EQ(far.right, 1000);

    // The tool goes (the group is hidden): the location stays and comes back with it.
    group->Hide();
    EXPECT_EQ(group->ActivateTool(true), nullptr);
    EXPECT_EQ(Tool(), nullptr);
    group->Show();
    ASSERT_TRUE(Pump([&] { return group->IsShownOnScreen(); }));
    group->ActivateTool(true);
    ASSERT_NE(Tool(), nullptr);
    EXPECT_TRUE(Same(Tool()->GetPreviewRect(), far)) << Text(Tool()->GetPreviewRect());

    // A smaller picture while the tool is away: the old region is cut to it before a render.
    page.DeactivateViewTool();
    edit->SetImage(Picture(300, 200));
    ASSERT_TRUE(Pump([&] { return edit->GetImageWidth() == 300; }));
    RECT region{};
    ASSERT_TRUE(group->GetPreviewRect(region));
    const wxSize viewSize = group->GetView()->GetClientSize();
    EXPECT_TRUE(Same(region, {300 - viewSize.x, 0, 300, 200})) << Text(region);

    // A new image: no location, no picture; the tool then centres the region.
    group->OnNewImage();
    EXPECT_TRUE(group->GetView()->GetImage().IsNull());
    EXPECT_TRUE(Same(group->GetLocation(), RECT{}));
    group->ActivateTool(true);
    ASSERT_TRUE(group->GetPreviewRect(region));
    const LONG left = (300 - viewSize.x + 1) / 2;
    EXPECT_TRUE(Same(region, {left, 0, left + viewSize.x, 200})) << Text(region);

    // A busy preview takes the tool away.
    page.idle = false;
    group->OnImageRendered();
    EXPECT_EQ(Tool(), nullptr);
}

TEST_F(DevelopDetailGroupsWindowTest, ThePreviewGroupMatchesItsReferences) {
    CDevelopPreviewGroup* group = PreviewGroup();
    EXPECT_FALSE(group->HasOnOffButton());
    EXPECT_FALSE(group->HasPresetsButton());
    EXPECT_FALSE(group->HasResetButton());
    CDIBPtr gradient = testimg::Blank(64, 64, 24);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = testimg::P24(gradient, x, y);
            p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 4), p[2] = uint8_t(255 - x * 2 - y * 2);
        }
    for (int scheme : {0, 2}) {
        SetUiColorScheme(scheme);
        group->ApplyColours(true);
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        for (bool withImage : {true, false}) {
            SCOPED_TRACE(suffix + (withImage ? " gradient" : " empty"));
            group->SetPreviewImage(withImage ? gradient : CDIBPtr());
            const wxImage shot = SettledShot(group);
            ASSERT_TRUE(shot.IsOk());
            const std::string name = std::string("develop-preview-group") + (withImage ? "-gradient" : "-empty") + suffix;
            KeepShot(shot, name);
            EXPECT_TRUE(MatchesReference(shot, name));
            if (!withImage) continue;
            // The gradient sits at its own size in the view's middle, pixel for pixel.
            const wxRect view = group->GetView()->GetRect();
            const int x0 = view.x + view.width / 2 - 32, y0 = view.y + view.height / 2 - 32;
            for (const wxPoint at : {wxPoint(0, 0), wxPoint(63, 0), wxPoint(10, 50), wxPoint(63, 63)}) {
                const uint8_t* p = testimg::P24(gradient, at.x, at.y);
                EXPECT_NEAR(shot.GetBlue(x0 + at.x, y0 + at.y), p[0], 2) << at.x << "," << at.y;
                EXPECT_NEAR(shot.GetGreen(x0 + at.x, y0 + at.y), p[1], 2) << at.x << "," << at.y;
                EXPECT_NEAR(shot.GetRed(x0 + at.x, y0 + at.y), p[2], 2) << at.x << "," << at.y;
            }
        }
    }
}

TEST_F(DevelopDetailGroupsWindowTest, AMoveOnAGroupThatIsOffSwitchesItOnAsOneStep) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        const wxPoint at(270 * which, 260);
        CDevelopDetailSliderGroup* group = which == 0 ? static_cast<CDevelopDetailSliderGroup*>(SliderGroup<CDevelopSharpeningGroup>(at))
                                                      : SliderGroup<CDevelopNoiseReductionGroup>(at);
        const int id = which == 0 ? CDevelopSharpeningGroup::kAmount : CDevelopNoiseReductionGroup::kLuma;
        const std::wstring title = which == 0 ? L"Sharpening" : L"Noise Reduction";
        CDevelopParams loaded;
        loaded.sharpenAsShot = loaded.noiseAsShot = 1;
        group->ReadParams(loaded, nullptr);
        page.calls.clear();
        ASSERT_FALSE(group->IsActive());
        ASSERT_EQ(group->IsAsShot(), 1);
        ClickSlider(group->GetSlider(id), 0.75);
        ASSERT_TRUE(Pump([&] { return !page.calls.empty(); }));
        wxTheApp->Yield(true);
        EXPECT_EQ(page.calls, (std::vector<std::wstring>{L"ApplyWithSnapshot(" + title + L",0)"}));
        EXPECT_TRUE(group->IsActive());
        EXPECT_EQ(group->IsAsShot(), 0);
        CDevelopParams written;
        group->WriteParams(written);
        const int position = group->GetSlider(id)->GetValue();
        EXPECT_GT(position, 50);
        if (which == 0) {
            EXPECT_EQ(written.sharpenActive, 1);
            EXPECT_EQ(written.sharpenAsShot, 0);
            EXPECT_EQ(written.sharpenAmount, position * 3);
        } else {
            EXPECT_EQ(written.noiseActive, 1);
            EXPECT_EQ(written.noiseAsShot, 0);
            EXPECT_DOUBLE_EQ(written.noiseLuma, position / 100.0);
        }
        page.calls.clear();
    }
}

TEST_F(DevelopDetailGroupsWindowTest, LoadedSettingsAreWrittenBackAsLoadedAndASelectionKeepsOtherGroups) {
    auto* sharpening = SliderGroup<CDevelopSharpeningGroup>(wxPoint(0, 260));
    auto* noise = SliderGroup<CDevelopNoiseReductionGroup>(wxPoint(270, 260));
    const struct {
        int amount, radius;
        double luma;
        int shownAmount, shownRadius, shownLuma;
    } loads[] = {{150, 25, 0.346, 50, 20, 35}, {100, 0, 0.344, 33, 1, 34}};
    for (const auto& c : loads) {
        CDevelopParams in;
        in.sharpenAmount = c.amount, in.sharpenRadius = c.radius, in.sharpenThreshold = 7, in.sharpenActive = 1, in.sharpenAsShot = 0;
        in.noiseLuma = c.luma, in.noiseColor = 0.5, in.noiseActive = 1, in.noiseAsShot = 0;
        page.calls.clear();
        sharpening->ReadParams(in, nullptr);
        noise->ReadParams(in, nullptr);
        EXPECT_EQ(page.Count(L"ApplyWithSnapshot"), 0u) << "loads are no steps";
        EXPECT_EQ(sharpening->GetSlider(CDevelopSharpeningGroup::kAmount)->GetValue(), c.shownAmount);
        EXPECT_EQ(sharpening->GetSlider(CDevelopSharpeningGroup::kRadius)->GetValue(), c.shownRadius);
        EXPECT_EQ(noise->GetSlider(CDevelopNoiseReductionGroup::kLuma)->GetValue(), c.shownLuma);
        CDevelopParams out;
        sharpening->WriteParams(out);
        noise->WriteParams(out);
        EXPECT_EQ(out.sharpenAmount, c.amount);
        EXPECT_EQ(out.sharpenRadius, c.radius);
        EXPECT_EQ(out.sharpenThreshold, 7);
        EXPECT_EQ(out.noiseLuma, c.luma);
        EXPECT_EQ(out.noiseColor, 0.5);
        EXPECT_EQ(out.sharpenActive, 1);
        EXPECT_EQ(out.noiseAsShot, 0);
    }

    // A selection of sharpening only leaves noise reduction as it is, and the reverse.
    CDevelopParams other;
    other.sharpenAmount = 240, other.noiseLuma = 0.1, other.noiseActive = 0;
    DevelopGroupSelection onlySharpening;
    onlySharpening.SetAll(false);
    onlySharpening.chosen[kDevelopGroupSharpening] = true;
    sharpening->ReadParams(other, &onlySharpening);
    noise->ReadParams(other, &onlySharpening);
    EXPECT_EQ(sharpening->GetSlider(CDevelopSharpeningGroup::kAmount)->GetValue(), 80);
    EXPECT_EQ(noise->GetSlider(CDevelopNoiseReductionGroup::kLuma)->GetValue(), 34);
    EXPECT_TRUE(noise->IsActive());
    DevelopGroupSelection onlyNoise;
    onlyNoise.SetAll(false);
    onlyNoise.chosen[kDevelopGroupNoiseReduction] = true;
    sharpening->ReadParams(CDevelopParams(), &onlyNoise);
    noise->ReadParams(other, &onlyNoise);
    EXPECT_EQ(sharpening->GetSlider(CDevelopSharpeningGroup::kAmount)->GetValue(), 80);
    EXPECT_EQ(noise->GetSlider(CDevelopNoiseReductionGroup::kLuma)->GetValue(), 10);
    EXPECT_FALSE(noise->IsActive());
    DevelopGroupSelection held;
    sharpening->GetSelection(held);
    EXPECT_EQ(PackDevelopGroups(held), PackDevelopGroups(onlySharpening));

    // The moved slider writes its own value; the untouched ones stay exact.
    CDevelopParams in;
    in.sharpenAmount = 100, in.sharpenRadius = 25;
    sharpening->ReadParams(in, nullptr);
    ClickSlider(sharpening->GetSlider(CDevelopSharpeningGroup::kAmount), 0.25);
    ASSERT_TRUE(Pump([&] { return sharpening->GetSlider(CDevelopSharpeningGroup::kAmount)->GetValue() != 33; }));
    CDevelopParams out;
    sharpening->WriteParams(out);
    EXPECT_EQ(out.sharpenAmount, sharpening->GetSlider(CDevelopSharpeningGroup::kAmount)->GetValue() * 3);
    EXPECT_EQ(out.sharpenRadius, 25);

    // Reset gives the defaults and the as-shot flag back.
    sharpening->Reset();
    EXPECT_EQ(sharpening->IsAsShot(), 1);
}

TEST_F(DevelopDetailGroupsWindowTest, TheColourSliderIsOffForAGreyscaleImage) {
    page.greyscale = true;
    auto* noise = SliderGroup<CDevelopNoiseReductionGroup>(wxPoint(0, 260));
    EXPECT_FALSE(noise->GetSlider(CDevelopNoiseReductionGroup::kColor)->IsEnabled()) << "known at creation";
    EXPECT_TRUE(noise->GetSlider(CDevelopNoiseReductionGroup::kLuma)->IsEnabled());
    page.greyscale = false;
    noise->OnImageReady();
    EXPECT_TRUE(noise->GetSlider(CDevelopNoiseReductionGroup::kColor)->IsEnabled());
    page.greyscale = true;
    noise->OnImageReady();
    EXPECT_FALSE(noise->GetSlider(CDevelopNoiseReductionGroup::kColor)->IsEnabled());
}

// The Detail tab's column: the preview without a picture, sharpening on and noise reduction off
// below it, against its references in the light and the dark scheme.
TEST_F(DevelopDetailGroupsWindowTest, TheDetailColumnMatchesItsReferences) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetUiColorScheme(scheme);
        auto* column = new CDevelopGroupContainerCtrl;
        ASSERT_TRUE(column->Create(frame));
        column->SetSize(0, 0, 300, 500);
        auto* preview = new CDevelopPreviewGroup;
        auto* sharpening = new CDevelopSharpeningGroup;
        auto* noise = new CDevelopNoiseReductionGroup;
        for (CDevelopGroup* group : std::initializer_list<CDevelopGroup*>{preview, sharpening, noise}) group->SetCallback(&page);
        ASSERT_TRUE(preview->Create(column));
        ASSERT_TRUE(sharpening->Create(column));
        ASSERT_TRUE(noise->Create(column));
        for (CDevelopGroup* group : std::initializer_list<CDevelopGroup*>{preview, sharpening, noise}) column->AddGroup(group);
        column->LoadExpandStates();
        CDevelopParams settings;
        settings.sharpenActive = 1, settings.sharpenAsShot = 0, settings.sharpenAmount = 150;
        settings.noiseLuma = 0.25;
        sharpening->ReadParams(settings, nullptr);
        noise->ReadParams(settings, nullptr);
        column->SetCurrentGroup(sharpening);
        const wxImage shot = SettledShot(column);
        ASSERT_TRUE(shot.IsOk());
        const std::string name = std::string("develop-detail-column") + (scheme == 0 ? "-light" : "-dark");
        KeepShot(shot, name);
        EXPECT_TRUE(MatchesReference(shot, name));
        column->Destroy();
        ASSERT_TRUE(Pump([&] { wxTheApp->ProcessIdle(); return true; }));
    }
}

}  // namespace
}  // namespace DevelopDetailGroupsWindowTest_cpp
