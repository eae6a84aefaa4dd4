// The comparison image view in a test frame over real JPEG files decoded by the codec plug-ins:
// scrolling with and without synchronisation, centring, activation, colour-managed and
// soft-proofed painting, and destruction while the picture decodes.
#include "BrowserUI/CompareImageView.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <lcms2.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace CompareImageViewTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The comparison window as the views see it: it scrolls the other views without echo.
class FakeComparator : public IComparatorViewWnd {
public:
    // The parent is only borrowed; it is the window in which the views are created and centred.
    explicit FakeComparator(wxWindow* parent) : parent(parent) {}
    wxWindow* GetViewsParent() override { return parent; }
    void OnViewActivated(CCImageView* view) override { activated.push_back(view); }
    // Passes the distance on, not the position, so views that started at different places stay
    // apart by the same amount. Counting the calls reveals an echo: one scroll must leave the
    // count one higher.
    void OnViewScrolled(CCImageView* view, int dx, int dy) override {
        ++scrolled;
        for (CCImageView* other : views)
            if (other != view) other->ScrollWithoutSync(dx, dy);
    }
    void OnScrollPositionChanged(CCImageView*) override { ++positions; }
    bool IsSyncScrolling() const override { return sync; }

    wxWindow* parent;
    bool sync = false;
    // Borrowed pointers; the fixture's views_ owns the views.
    std::vector<CCImageView*> views;
    std::vector<CCImageView*> activated;
    int scrolled = 0, positions = 0;
};

// Lets a test call Paint on a bitmap of its own, so the pixels can be examined without reading the
// screen.
class PaintedCompareView : public CCImageView {
public:
    using CCImageView::CCImageView;
    wxImage Painted(int width, int height) {
        wxBitmap bitmap(width, height, 24);
        {
            // The device context lives in an inner scope so that it has released the bitmap before
            // the conversion below reads it.
            wxMemoryDC dc(bitmap);
            // Pixels that Paint leaves untouched keep this nearly black colour and so show up in a
            // comparison.
            dc.SetBackground(wxBrush(wxColour(1, 2, 3)));
            dc.Clear();
            Paint(dc, wxRegion(0, 0, width, height));
        }
        return bitmap.ConvertToImage();
    }
};

// Takes over the handle and closes it; the caller must not use the profile afterwards.
void SaveProfile(cmsHPROFILE profile, const fs::path& path) {
    cmsSaveProfileToFile(profile, path.c_str());
    cmsCloseProfile(profile);
}

// Builds a matrix profile with a D65 white point and the same gamma for all three channels. The
// caller owns the returned handle.
cmsHPROFILE MakeRgb(cmsCIExyYTRIPLE primaries, double gamma) {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // Freed once, as the three entries are the same pointer; the profile keeps its own copy of the
    // curve.
    cmsFreeToneCurve(curve);
    return profile;
}

class CompareImageViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/lumvue-compare-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = new fs::path(tmpl);
        fs::create_directories(*dir_ / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (*dir_ / "hives").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (*dir_ / "cache").c_str(), 1);
        // Comes after the variables are set, so that hives opened later are looked for in this
        // suite's folder.
        registry::CloseHives();
        InitDIBManager();
        wxInitAllImageHandlers();
        manager_ = new CPlugInManager;
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (*dir_ / "journal").string();
        manager_->Init(host, 1);
        manager_->SetQuietMode();
        manager_->AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        manager_->LoadPlugIns();
        SetImagePlugInManager(manager_);
        // Four flat quarters: every colour lies well inside its block of the JPEG.
        wxImage quarters(96, 64);
        // Quarters by position: red top left, green top right, blue bottom left, yellow bottom
        // right. The painting test samples (10, 10), well within the red one.
        quarters.SetRGB(wxRect(0, 0, 48, 32), 208, 32, 32);
        quarters.SetRGB(wxRect(48, 0, 48, 32), 32, 160, 32);
        quarters.SetRGB(wxRect(0, 32, 48, 32), 32, 64, 208);
        quarters.SetRGB(wxRect(48, 32, 48, 32), 240, 220, 40);
        ASSERT_TRUE(quarters.SaveFile((*dir_ / "small.jpg").string(), wxBITMAP_TYPE_JPEG));
        // Larger than the 400 by 300 host window in both directions, so that there is something to
        // scroll.
        wxImage large(800, 600);
        large.SetRGB(wxRect(0, 0, 800, 600), 90, 120, 150);
        ASSERT_TRUE(large.SaveFile((*dir_ / "large.jpg").string(), wxBITMAP_TYPE_JPEG));
        SaveProfile(MakeRgb({{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}}, 2.2), *dir_ / "adobe.icc");
        // A narrow device to proof against: its gamut clips the saturated quarters.
        SaveProfile(MakeRgb({{0.50, 0.33, 1.0}, {0.33, 0.50, 1.0}, {0.22, 0.18, 1.0}}, 1.8), *dir_ / "narrow.icc");
    }
    static void TearDownTestSuite() {
        SetImagePlugInManager(nullptr);
        delete manager_;
        registry::CloseHives();
        fs::remove_all(*dir_);
        delete dir_;
    }
    void SetUp() override {
        options_ = std::make_unique<COptions>(L"Software\\Lumvue\\CompareTest");
        frame_ = new wxFrame(nullptr, wxID_ANY, "compare", wxDefaultPosition, wxSize(420, 340));
        host_ = new wxWindow(frame_, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
        frame_->Show();
        // Set again after Show, because a frame stretches its only child to fill its client area.
        // The numbers in the centring test rely on exactly 400 by 300.
        host_->SetSize(400, 300);
        comparator_ = std::make_unique<FakeComparator>(host_);
    }
    void TearDown() override {
        // The order matters: the views hold plain pointers to the comparator and the options and
        // live in windows under the frame, so they go first. The frame is only queued for deletion
        // by Destroy, and the idle pass carries that out before the comparator and options are
        // released.
        views_.clear();
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        comparator_.reset();
        options_.reset();
    }
    // The view sits behind a unique_ptr, so the returned reference stays valid when later calls
    // make the vector grow. colorIndex picks the set of colour options that SetColours changes
    // under the same number.
    PaintedCompareView& MakeView(int colorIndex) {
        views_.push_back(std::make_unique<PaintedCompareView>(comparator_.get(), options_.get(), colorIndex));
        comparator_->views.push_back(views_.back().get());
        return *views_.back();
    }
    // Returns a new image that the caller owns until it is handed to SetOwnedImage.
    static Image* Open(const char* name) { return new Image(win::Utf8ToWide((*dir_ / name).string()).c_str()); }
    // Decodes in the calling thread before the view gets the image, so the picture is complete
    // when the test goes on. Zoom 1.0 makes one image pixel one window pixel.
    static void ShowDecoded(PaintedCompareView& view, const char* name) {
        Image* image = Open(name);
        ASSERT_TRUE(image->Decode(ImageLoadOptions{}));
        view.SetOwnedImage(image, 0, -1, false);
        view.SetZoom(1.0);
    }
    template <class F>
    void SetColours(int index, F change) {
        // The change runs while the lock is held; lock and group are released in that order at the
        // end of the function.
        auto group = options_->GetColorMgtOptionsAt(index);
        auto lock = group.Lock();
        change(*lock.Get());
    }

    static fs::path* dir_;
    static CPlugInManager* manager_;
    std::unique_ptr<COptions> options_;
    wxFrame* frame_ = nullptr;
    wxWindow* host_ = nullptr;
    std::unique_ptr<FakeComparator> comparator_;
    std::vector<std::unique_ptr<PaintedCompareView>> views_;
};

fs::path* CompareImageViewTest::dir_ = nullptr;
CPlugInManager* CompareImageViewTest::manager_ = nullptr;

}  // namespace

TEST_F(CompareImageViewTest, ScrollPositionsAndSynchronisedScrolling) {
    PaintedCompareView& first = MakeView(0);
    PaintedCompareView& second = MakeView(1);
    PaintedCompareView& third = MakeView(2);
    for (PaintedCompareView* view : {&first, &second, &third}) ShowDecoded(*view, "large.jpg");
    const POINT limit = first.GetScrollLimit();
    ASSERT_GT(limit.x, 0);
    ASSERT_GT(limit.y, 0);

    // Message 1046: clamped to the limits, and the comparison window hears of the position only.
    struct Case {
        POINT target, expected;
    };
    // Each axis is clamped separately: (-1, 100000) ends at 0 across and at the limit down.
    for (const Case& c : {Case{{-5, -7}, {0, 0}}, Case{{100000, 100000}, limit}, Case{{30, 20}, {30, 20}},
                          Case{{-1, 100000}, {0, limit.y}}}) {
        first.ScrollTo(c.target);
        EXPECT_EQ(first.GetScrollPosition().x, c.expected.x);
        EXPECT_EQ(first.GetScrollPosition().y, c.expected.y);
    }
    // One position report for each of the four calls, and no scroll report, since ScrollTo sets a
    // place and does not scroll by a distance.
    EXPECT_EQ(comparator_->positions, 4);
    EXPECT_EQ(comparator_->scrolled, 0);

    // Without synchronised scrolling a scroll never reaches the comparison window.
    first.ScrollTo(POINT{0, 0});
    first.ScrollBy(10, 10);
    EXPECT_EQ(comparator_->scrolled, 0);
    EXPECT_EQ(second.GetScrollPosition().x, 0);

    // With it, a scroll by nothing does not either; a real one moves the others once, no echo.
    comparator_->sync = true;
    first.ScrollBy(0, 0);
    EXPECT_EQ(comparator_->scrolled, 0);
    // The first view already stands at (10, 10) and moves to (25, 15), while the others go from
    // (0, 0) to (15, 5). Checking for 15 and 5 thus shows that they receive the distance and not
    // the first view's position.
    first.ScrollBy(15, 5);
    EXPECT_EQ(comparator_->scrolled, 1);
    for (PaintedCompareView* other : {&second, &third}) {
        EXPECT_EQ(other->GetScrollPosition().x, 15);
        EXPECT_EQ(other->GetScrollPosition().y, 5);
    }
    // At the end nothing moves, and nothing is told.
    first.ScrollTo(limit);
    // Read after ScrollTo, so the comparison covers the ScrollBy alone. From the limit a move by
    // (50, 50) is clamped to nothing.
    const int before = comparator_->scrolled;
    first.ScrollBy(50, 50);
    EXPECT_EQ(comparator_->scrolled, before);
}

TEST_F(CompareImageViewTest, CentresInTheParentOrKeepsFourPixelsFromTheCorner) {
    PaintedCompareView& view = MakeView(0);
    view.CenterInParent();  // no image: nothing happens, nothing breaks
    ShowDecoded(view, "small.jpg");
    // Downwards 300 - 8 = 292 is available, and (292 - 64) / 2 = 114 is free above the picture, so
    // the window starts at y 118. Across it starts at x 152.
    view.CenterInParent();
    wxWindow* window = view.GetWindow();
    ASSERT_NE(window, nullptr);
    // (400 - 8 - 96) / 2 = 148 free on each side of the reduced area, which starts at 4.
    EXPECT_EQ(window->GetRect(), wxRect(4 + 148, 4 + (292 - 64) / 2, 96, 64));
    EXPECT_TRUE(window->IsShown());

    // At 800 by 600 the picture exceeds the reduced area, so the window takes all of it: 400 - 8 =
    // 392 by 300 - 8 = 292, starting at (4, 4).
    ShowDecoded(view, "large.jpg");
    view.CenterInParent();
    EXPECT_EQ(window->GetRect(), wxRect(4, 4, 392, 292));
}

TEST_F(CompareImageViewTest, ButtonsActivateTheView) {
    PaintedCompareView& view = MakeView(0);
    ShowDecoded(view, "small.jpg");
    // Events are handed directly to the window's handler, so the test depends neither on the
    // pointer's place nor on which window is on top.
    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    right.SetEventObject(view.GetWindow());
    view.GetWindow()->GetEventHandler()->ProcessEvent(right);
    ASSERT_EQ(comparator_->activated.size(), 1u);
    EXPECT_EQ(comparator_->activated[0], &view);
    wxMouseEvent left(wxEVT_LEFT_DOWN);
    left.SetEventObject(view.GetWindow());
    view.GetWindow()->GetEventHandler()->ProcessEvent(left);
    EXPECT_EQ(comparator_->activated.size(), 1u) << "a left click only takes the focus";
    view.Activate();
    EXPECT_EQ(comparator_->activated.size(), 2u);
}

TEST_F(CompareImageViewTest, ManagedAndProofedPaintingMatchTheirReferences) {
    // Sets 0 and 1 share the wide input profile and differ in proofing, so a difference between
    // their pictures comes from the proof step. The view on set 3 is the unmanaged control, as
    // nothing here changes that set.
    SetColours(0, [](CColorMgtOptions& o) {
        o.m_enabled = 1, o.m_proof = 0, o.m_basicIntent = 0;
        o.m_inputProfile = (*dir_ / "adobe.icc").wstring();
    });
    SetColours(1, [](CColorMgtOptions& o) {
        o.m_enabled = 1, o.m_proof = 1, o.m_proofIntent = 1;
        o.m_inputProfile = (*dir_ / "adobe.icc").wstring();
        o.m_proofProfile = (*dir_ / "narrow.icc").wstring();
    });
    PaintedCompareView& managed = MakeView(0);
    PaintedCompareView& proofed = MakeView(1);
    PaintedCompareView& plain = MakeView(3);
    for (PaintedCompareView* view : {&managed, &proofed, &plain}) ShowDecoded(*view, "small.jpg");
    EXPECT_TRUE(managed.IsColorManaged());
    EXPECT_TRUE(proofed.IsColorManaged());
    EXPECT_FALSE(plain.IsColorManaged());
    // At zoom 1.0 the 96 by 64 bitmap holds the whole picture, so the reference comparison covers
    // all four quarters.
    const wxImage a = managed.Painted(96, 64), b = proofed.Painted(96, 64), c = plain.Painted(96, 64);
    EXPECT_TRUE(MatchesReference(a, "compare-view-managed"));
    EXPECT_TRUE(MatchesReference(b, "compare-view-proofed"));
    // The three differ where the profiles do: the red quarter is more saturated in the wide
    // source, and clipped by the narrow proof device.
    EXPECT_NE(a.GetRed(10, 10), c.GetRed(10, 10));
    EXPECT_NE(a.GetGreen(10, 10), b.GetGreen(10, 10));

    // Switching colour management off paints the file's own colours again.
    SetColours(0, [](CColorMgtOptions& o) { o.m_enabled = 0; });
    // The view is told of the changed options explicitly, and only then is it asked whether it
    // still manages colours.
    managed.UpdateColorManagement();
    EXPECT_FALSE(managed.IsColorManaged());
    const wxImage off = managed.Painted(96, 64);
    EXPECT_EQ(off.GetRed(10, 10), c.GetRed(10, 10));
}

TEST_F(CompareImageViewTest, GammaFromTheDisplayOptions) {
    {
        // The inner scope releases the lock before the view is created and reads the same options.
        auto display = options_->GetDisplayOptions();
        auto lock = display.Lock();
        lock->m_useGamma = 1;
        lock->m_gammaVal = 1.8;
    }
    EXPECT_DOUBLE_EQ(MakeView(0).GetGamma(), 1.8);
}

TEST_F(CompareImageViewTest, DestroyedWhileItsPictureDecodes) {
    // The delay grows from 0 to 8 milliseconds in steps of 2, so destruction meets the decoding
    // thread at different stages, from just started to further along.
    for (int round = 0; round < 5; ++round) {
        // Made directly and not through MakeView, so that the test can destroy it itself and the
        // comparator never lists it.
        auto view = std::make_unique<PaintedCompareView>(comparator_.get(), options_.get(), 0);
        view->SetOwnedImage(Open("large.jpg"), 0, -1, false);
        view->StartDecodeThread();
        ::usleep(useconds_t(round * 2000));
        view.reset();  // the loader is stopped and joined before the picture goes
    }
    // A kept image survives the view's replacement: its owner took it back.
    PaintedCompareView& view = MakeView(0);
    Image* kept = Open("small.jpg");
    view.SetOwnedImage(kept, 0, -1, false);
    // The last argument is true here: the view gives up the previous image without deleting it, so
    // ownership of `kept` returns to the test, which deletes it below. The large image now belongs
    // to the view.
    view.SetOwnedImage(Open("large.jpg"), 0, -1, true);
    // Reading the width from the old image shows that it is still alive after the replacement.
    EXPECT_EQ(kept->GetFileWidth(-1), 96);
    delete kept;
}

}  // namespace
}  // namespace CompareImageViewTest_cpp
