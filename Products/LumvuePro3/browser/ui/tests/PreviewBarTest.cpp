// The preview pane over real JPEG files (written by the toolkit's own writer) decoded by the codec
// plug-ins: the delay, the same-item rules, the notifications that reload or drop the picture,
// notifications from another thread, the layout by info mode and the info area's histogram and
// photo lines.
#include "PreviewPaneFixture.h"

#include "Browser/FileCommandRunner.h"
#include "PlugInABI/PlugInABI.h"
#include "RecordingFileCommandHost.h"
#include "plugin/FakeScript.h"

namespace PreviewBarTest_cpp {
namespace {
namespace {

TEST_F(PreviewBarTest, LoadsOnlyTheItemTheUserStopsOnAndFollowsItsNotifications) {
    CPreviewCtrl& ctrl = *bar_->GetPreviewCtrl();
    // Ten changes within the delay: only the last one is opened.
    for (int i = 0; i < 10; ++i) Notify(*bar_, kUpdateCurrentItemChanged, Item("p" + std::to_string(i) + ".jpg"));
    ASSERT_TRUE(PumpUntil([&] { return Decoded(); }));
    EXPECT_EQ(ctrl.LoadCount(), 1);
    EXPECT_EQ(fs::path(ShownPath()), *dir_ / "p9.jpg");
    // The picture was fitted into the pane and its window shown.
    ASSERT_NE(ctrl.GetImageView().GetWindow(), nullptr);
    EXPECT_TRUE(ctrl.GetImageView().GetWindow()->IsShown());
    EXPECT_LE(ctrl.GetImageView().GetWindow()->GetSize().x, ctrl.GetClientSize().x);

    // The shown item again loads nothing.
    Notify(*bar_, kUpdateCurrentItemChanged, bar_->GetCurrentItem());
    PumpFor(100);
    EXPECT_EQ(ctrl.LoadCount(), 1);

    // A change of the shown file reloads it.
    Notify(*bar_, kUpdateDirEntriesChanged, Item("p9.jpg"));
    ASSERT_TRUE(PumpUntil([&] { return ctrl.LoadCount() == 2 && Decoded(); }));

    // Files about to change on disk: the view lets go of the picture at once.
    Notify(*bar_, kUpdateKind46, DirEntryRefCountPtr());
    EXPECT_EQ(ctrl.GetImageView().GetImage(), nullptr);

    // The shown file deleted: the frame's focused item follows.
    browser_.focused = Item("p3.jpg");
    Notify(*bar_, kUpdateDirEntriesDeleted, Item("p9.jpg"));
    EXPECT_EQ(browser_.asked, std::vector<int>{kSourceFocusedPane});
    ASSERT_TRUE(PumpUntil([&] { return Decoded(); }));
    EXPECT_EQ(fs::path(ShownPath()), *dir_ / "p3.jpg");
    // A deletion of another file changes nothing.
    Notify(*bar_, kUpdateDirEntriesDeleted, Item("p5.jpg"));
    EXPECT_EQ(browser_.asked.size(), 1u);
}

TEST_F(PreviewBarTest, WhatIsNotAPictureLeavesThePaneEmpty) {
    CPreviewCtrl& ctrl = *bar_->GetPreviewCtrl();
    Notify(*bar_, kUpdateCurrentItemChanged, Item("p1.jpg"));
    ASSERT_TRUE(PumpUntil([&] { return Decoded(); }));
    for (const char* name : {"notes.txt", "missing.jpg"}) {
        Notify(*bar_, kUpdateCurrentItemChanged, Item(name));
        PumpFor(150);
        EXPECT_EQ(ctrl.GetImageView().GetImage() && ctrl.GetImageView().GetImage()->IsPageDecoded(), false) << name;
        EXPECT_FALSE(ctrl.GetImageView().GetWindow()->IsShown()) << name;
    }
    // No item at all: empty too.
    Notify(*bar_, kUpdateCurrentItemChanged, DirEntryRefCountPtr());
    PumpFor(100);
    EXPECT_EQ(ctrl.GetImageView().GetImage(), nullptr);
}

// An item a pane plug-in shows goes to the plug-in view, not the image view; the same item again
// loads nothing; files about to change on disk empty both views.
TEST_F(PreviewBarTest, PaneViewOfAPlugInShowsItsItems) {
    CPreviewCtrl& ctrl = *bar_->GetPreviewCtrl();
    CPlugInView* plugIn = ctrl.GetPlugInView();
    ASSERT_NE(plugIn, nullptr);
    const DirEntryRefCountPtr clip = Item("clip.tvw");
    ASSERT_TRUE(plugIn->CanShowEntry(clip));
    Notify(*bar_, kUpdateCurrentItemChanged, Item("p1.jpg"));
    ASSERT_TRUE(PumpUntil([&] { return Decoded(); }));
    Notify(*bar_, kUpdateCurrentItemChanged, clip);
    ASSERT_TRUE(PumpUntil([&] { return plugIn->IsShown() && plugIn->GetItem(); }));
    EXPECT_EQ(plugIn->GetItem()->GetPath(), clip->GetPath());
    EXPECT_EQ(ctrl.GetImageView().GetImage(), nullptr);
    EXPECT_FALSE(ctrl.GetImageView().GetWindow()->IsShown());
    EXPECT_EQ(plugIn->GetSize(), ctrl.GetClientSize());
    EXPECT_FALSE(ctrl.Update(false, false)) << "the plug-in shows this very item";
    Notify(*bar_, kUpdateKind46, DirEntryRefCountPtr());
    EXPECT_FALSE(plugIn->GetItem());
    EXPECT_FALSE(plugIn->IsShown());
}

TEST_F(PreviewBarTest, NotificationsFromAWorkerAreHandledOnThePanesThread) {
    CPreviewCtrl& ctrl = *bar_->GetPreviewCtrl();
    Notify(*bar_, kUpdateCurrentItemChanged, Item("p0.jpg"));
    std::vector<DirEntryRefCountPtr> items;
    for (int i = 0; i < 10; ++i) items.push_back(Item("p" + std::to_string(i) + ".jpg"));
    std::thread worker([&] {
        for (int round = 0; round < 5; ++round)
            for (const DirEntryRefCountPtr& item : items) {
                Notify(*bar_, kUpdateCurrentItemChanged, item);
                Notify(*bar_, kUpdateDirEntriesChanged, item);
            }
    });
    // The pane loads while the worker notifies.
    PumpUntil([&] { return ctrl.LoadCount() > 0; }, 2000);
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return bar_->GetCurrentItem() == items.back() && Decoded(); }));
    EXPECT_EQ(fs::path(ShownPath()), *dir_ / "p9.jpg");
}

// The window's picture as the X server shows it.
wxImage Capture(const wxWindow& window) {
    const wxPoint at = window.GetScreenPosition();
    const wxSize size = window.GetSize();
    const std::string path = "/tmp/lumvue-preview-" + std::to_string(::getpid()) + ".png";
    const std::string command = "import -window root -crop " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                                "+" + std::to_string(at.x) + "+" + std::to_string(at.y) + " +repage " + path;
    if (std::system(command.c_str()) != 0) return wxImage();
    wxImage image(path, wxBITMAP_TYPE_PNG);
    fs::remove(path);
    return image;
}

// The frame's delete tells its observers that files are about to change before it runs: the pane
// has let go of what it shows (neither view holds the item, and the process neither has the file
// open nor mapped) by the time the delete reaches the list or the image basket.
TEST_F(PreviewBarTest, ADeleteFindsThePaneEmptiedBeforeItRuns) {
    struct PaneHost : RecordingHost {
        CPreviewBar* bar = nullptr;
        fs::path shown;
        void NotifyItemsChanging() override {
            RecordingHost::NotifyItemsChanging();
            UpdateType update(kUpdateKind46);
            bar->Update(nullptr, &update);
        }
        // What the pane holds of the file as the delete runs.
        std::string Held() {
            CPreviewCtrl& ctrl = *bar->GetPreviewCtrl();
            std::string held;
            if (ctrl.GetImageView().GetImage()) held += " picture";
            if (ctrl.GetPlugInView()->GetItem()) held += " plug-in item";
            std::error_code error;
            for (const auto& fd : fs::directory_iterator("/proc/self/fd", error))
                if (fs::read_symlink(fd.path(), error) == shown) held += " open";
            std::ifstream maps("/proc/self/maps");
            for (std::string line; std::getline(maps, line);)
                if (line.ends_with(" " + shown.string())) held += " mapped";
            return held.empty() ? "nothing" : held.substr(1);
        }
        void DeleteListSelection() override { Call("delete list selection, the pane holding " + Held()); }
        void DeleteFromDisk(const CDirRefTable& items) override {
            Call("delete from disk " + std::to_string(items.GetCount()) + ", the pane holding " + Held());
        }
    };
    struct Row {
        const char* name;
        ActivePane pane;
        const char* shown;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {"the list's selection, a picture shown", kActiveFileList, "p2.jpg",
         {"stop watchers", "changing", "delete list selection, the pane holding nothing", "start watchers"}},
        {"the basket's selection from disk, a plug-in's item shown", kActiveImageBasket, "clip.tvw",
         {"stop watchers", "changing", "ask basket 0", "store basket 1", "delete from disk 1, the pane holding nothing",
          "start watchers"}},
    };
    CPreviewCtrl& ctrl = *bar_->GetPreviewCtrl();
    for (const Row& row : rows) {
        Notify(*bar_, kUpdateCurrentItemChanged, Item(row.shown));
        ASSERT_TRUE(PumpUntil([&] {
            return Decoded() || (ctrl.GetPlugInView()->IsShown() && ctrl.GetPlugInView()->GetItem());
        })) << row.name;
        PaneHost host;
        host.bar = bar_;
        host.shown = *dir_ / row.shown;
        host.basketAnswer = 1;
        host.basketSelection.Add(Item(row.shown));
        CFileCommandRunner(host, row.pane).Delete();
        EXPECT_EQ(host.calls, row.calls) << row.name;
    }
}

// While the decoder is held, the pane paints the item's thumbnail where the picture goes; once
// the decoder goes on, the decoded picture takes its place.
TEST_F(PreviewBarTest, ThePlaceholderIsPaintedWhileTheDecodeIsHeld) {
    // A 320 x 200 picture of the scriptable decoder, which waits for the latch file before its
    // first rows; its thumbnail, of the same shape, is a plain green.
    const fs::path latch = *dir_ / "held.open";
    FakeScript script;
    script.width = 320, script.height = 200, script.stripOrder = IDP_STRIP_TOP_FIRST;
    std::snprintf(script.latch, sizeof script.latch, "%s", latch.c_str());
    std::ofstream(*dir_ / "held.fak", std::ios::binary).write(reinterpret_cast<const char*>(&script), sizeof script);
    // The latch opens whatever the test's end, so that the view's loader can be joined.
    struct Opener {
        fs::path file;
        ~Opener() { std::ofstream{file}; }
    } opener{latch};
    const wxColour green(0, 200, 0);
    CDIBPtr thumbnail = GetDIBManager()->CreateDIB(160, 100, 24);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x) {
            uint8_t* p = thumbnail->GetScanLine(y) + 3 * x;
            p[0] = uint8_t(green.Blue()), p[1] = uint8_t(green.Green()), p[2] = uint8_t(green.Red());
        }
    CImageCache cache(nullptr);
    cache.SetLoader([&](const DirEntryRefCountPtr&, int32_t, int32_t) { return thumbnail; });
    browser_.cache = &cache;
    CPreviewCtrl& ctrl = *bar_->GetPreviewCtrl();
    Notify(*bar_, kUpdateCurrentItemChanged, Item("held.fak"));
    ASSERT_TRUE(PumpUntil([&] { return ctrl.LoadCount() == 1 && ctrl.GetImageView().GetWindow()->IsShown(); }))
        << "loads " << ctrl.LoadCount() << ", a picture "
        << Image::IsSupportedImageFile(win::Utf8ToWide((*dir_ / "held.fak").string()).c_str());
    const wxWindow& inner = *ctrl.GetImageView().GetWindow();
    const auto near = [](const wxColour& a, const wxColour& b) {
        return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue()) < 24;
    };
    // Three points across the picture's window.
    const auto samples = [&] {
        const wxImage shot = Capture(inner);
        const wxSize size = inner.GetSize();
        std::vector<wxColour> seen;
        for (const wxPoint& at : {wxPoint(size.x / 4, size.y / 2), wxPoint(size.x / 2, size.y / 2),
                                  wxPoint(size.x * 3 / 4, size.y / 4)})
            seen.push_back(shot.IsOk() ? looks::PixelAt(shot, at.x, at.y) : wxColour());
        return seen;
    };
    std::vector<wxColour> held;
    EXPECT_TRUE(PumpUntil([&] {
        held = samples();
        return std::all_of(held.begin(), held.end(), [&](const wxColour& c) { return near(c, green); });
    }, 5000)) << "the placeholder while the decode is held: " << held[1].GetAsString().ToStdString();
    Image* image = ctrl.GetImageView().GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsPageDecoded()) << "the decoder is held";
    EXPECT_TRUE(ctrl.GetImageView().IsDecodeThreadRunning());

    std::ofstream{latch};
    ASSERT_TRUE(PumpUntil([&] { return Decoded(); }));
    // The decoder's pattern: no longer the thumbnail's green, and not one colour.
    std::vector<wxColour> decoded;
    EXPECT_TRUE(PumpUntil([&] {
        decoded = samples();
        return std::none_of(decoded.begin(), decoded.end(), [&](const wxColour& c) { return near(c, green); }) &&
               !(near(decoded[0], decoded[1]) && near(decoded[1], decoded[2]));
    }, 5000)) << decoded[1].GetAsString().ToStdString();
    Notify(*bar_, kUpdateCurrentItemChanged, DirEntryRefCountPtr());
    PumpFor(50);
    browser_.cache = nullptr;
}

TEST_F(PreviewBarTest, FitsTheLandscapePictureCentredInThePane) {
    CPreviewCtrl& ctrl = *bar_->GetPreviewCtrl();
    Notify(*bar_, kUpdateCurrentItemChanged, Item("quarters.jpg"));
    ASSERT_TRUE(PumpUntil([&] { return Decoded(); }));
    PumpFor(200);
    const wxImage shot = Capture(ctrl);
    ASSERT_TRUE(shot.IsOk());
    const wxSize client = ctrl.GetClientSize();
    // The picture fills the pane one way; the background shows beside it the other way.
    const double scale = std::min(client.x / 400.0, client.y / 240.0);
    const int width = int(std::lround(400 * scale)), height = int(std::lround(240 * scale));
    const int left = (client.x - width) / 2, top = (client.y - height) / 2;
    ASSERT_TRUE(left > 4 || top > 4) << "the pane has the picture's own shape";
    const wxPoint outside = left > 4 ? wxPoint(left / 2, client.y / 2) : wxPoint(client.x / 2, top / 2);
    const wxPoint opposite(client.x - 1 - outside.x, client.y - 1 - outside.y);
    const wxColour back = looks::PixelAt(shot, outside.x, outside.y);
    EXPECT_EQ(looks::PixelAt(shot, opposite.x, opposite.y), back);
    for (const auto& [x, y, colour] : {std::tuple{left + width / 4, top + height / 4, wxColour(208, 32, 32)},
                                       std::tuple{left + width * 3 / 4, top + height / 4, wxColour(32, 160, 32)},
                                       std::tuple{left + width / 4, top + height * 3 / 4, wxColour(32, 64, 208)},
                                       std::tuple{left + width * 3 / 4, top + height * 3 / 4, wxColour(240, 220, 40)}}) {
        const wxColour pixel = looks::PixelAt(shot, x, y);
        EXPECT_NEAR(pixel.Red(), colour.Red(), 16) << x << "," << y;
        EXPECT_NEAR(pixel.Green(), colour.Green(), 16) << x << "," << y;
        EXPECT_NEAR(pixel.Blue(), colour.Blue(), 16) << x << "," << y;
    }
    EXPECT_TRUE(MatchesReference(shot, "browser-preview-fit"));
}

// "PreviewMode" 1: half size, centred, whatever the pane's size.
TEST_F(PreviewBarTest, HalfSizeModeShowsThePictureAtHalfItsSize) {
    COptions options(L"Software\\Vyk Systems\\Lumvue Test\\Preview");
    {
        auto group = options.GetBrowserOptions();
        auto lock = group.Lock();
        ASSERT_NE(lock.Get(), nullptr);
        lock.Get()->m_previewMode = 1;
    }
    browser_.options = &options;
    CPreviewCtrl& ctrl = *bar_->GetPreviewCtrl();
    Notify(*bar_, kUpdateCurrentItemChanged, Item("quarters.jpg"));
    ASSERT_TRUE(PumpUntil([&] { return Decoded(); }));
    PumpFor(100);
    EXPECT_DOUBLE_EQ(ctrl.GetImageView().GetZoom(), 0.5);
    const wxWindow* inner = ctrl.GetImageView().GetWindow();
    EXPECT_EQ(inner->GetSize(), wxSize(200, 120));
    const wxSize client = ctrl.GetClientSize();
    EXPECT_EQ(inner->GetPosition(), wxPoint((client.x - 200) / 2, (client.y - 120) / 2));
    // The options go before the pane does.
    Notify(*bar_, kUpdateCurrentItemChanged, DirEntryRefCountPtr());
    PumpFor(50);
    browser_.options = nullptr;
}

// With colour management of previews on, the pane paints through the frame's colour manager.
TEST_F(PreviewBarTest, ColourManagedPreviewPaintsThroughTheFramesManager) {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE wide{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &wide, curves);
    cmsFreeToneCurve(curve);
    const fs::path input = *dir_ / "wide.icc";
    cmsSaveProfileToFile(profile, input.c_str());
    cmsCloseProfile(profile);

    COptions options(L"Software\\Vyk Systems\\Lumvue Test\\PreviewColour");
    auto colours = [&](int enabled, int preview) {
        auto group = options.GetColorMgtOptions();
        auto lock = group.Lock();
        lock->m_enabled = enabled, lock->m_enabledPreview = preview, lock->m_inputProfile = input.wstring();
    };
    colours(1, 1);
    {
        CLumvueColorManager manager;
        manager.Init(&options);
        manager.SetPurgeFlag(false);
        browser_.options = &options;
        browser_.colors = &manager;
        CPreviewCtrl& ctrl = *bar_->GetPreviewCtrl();
        Notify(*bar_, kUpdateCurrentItemChanged, Item("quarters.jpg"));
        ASSERT_TRUE(PumpUntil([&] { return Decoded(); }));
        EXPECT_TRUE(ctrl.GetImageView().GetDisplayTransform());
        // Managed display only: previews stay as they are.
        colours(1, 0);
        ctrl.Update(true, false);
        ASSERT_TRUE(PumpUntil([&] { return ctrl.LoadCount() == 2 && Decoded(); }));
        EXPECT_FALSE(ctrl.GetImageView().GetDisplayTransform());
        Notify(*bar_, kUpdateCurrentItemChanged, DirEntryRefCountPtr());
        PumpFor(50);
        browser_.colors = nullptr;
        browser_.options = nullptr;
    }
}


TEST(PreviewPaneLayout, ByInfoModeAndPlacement) {
    struct Case {
        int mode;
        bool below;
        wxSize client;
        wxRect control, info;
        bool infoShown;
        wxSize min;
    };
    const Case cases[] = {
        {0, true, {300, 260}, {0, 0, 300, 260}, {}, false, {110, 110}},
        {0, false, {300, 260}, {0, 0, 300, 260}, {}, false, {110, 110}},
        {1, true, {300, 260}, {0, 0, 0, 0}, {0, 0, 300, 260}, true, {190, 160}},
        {1, false, {300, 260}, {0, 0, 0, 0}, {0, 0, 300, 260}, true, {330, 160}},
        {2, true, {300, 260}, {0, 0, 300, 160}, {0, 160, 300, 100}, true, {190, 160}},
        {2, true, {300, 101}, {0, 0, 300, 1}, {0, 1, 300, 100}, true, {190, 160}},
        {2, true, {300, 100}, {0, 0, 300, 0}, {0, 0, 300, 100}, true, {190, 160}},
        {2, true, {300, 80}, {0, 0, 300, 0}, {0, 0, 300, 80}, true, {190, 160}},
        {2, false, {500, 260}, {0, 0, 200, 260}, {200, 0, 300, 260}, true, {330, 160}},
        {2, false, {300, 260}, {0, 0, 0, 260}, {0, 0, 300, 260}, true, {330, 160}},
        {2, false, {250, 260}, {0, 0, 0, 260}, {0, 0, 250, 260}, true, {330, 160}},
        {7, true, {300, 260}, {0, 0, 300, 260}, {}, false, {110, 110}},
    };
    for (const Case& c : cases) {
        const PreviewPaneLayout layout = LayOutPreviewPane(c.mode, c.below, c.client);
        const std::string name = std::to_string(c.mode) + (c.below ? " below " : " right ") +
                                 std::to_string(c.client.x) + "x" + std::to_string(c.client.y);
        EXPECT_EQ(layout.control, c.control) << name;
        EXPECT_EQ(layout.infoShown, c.infoShown) << name;
        if (c.infoShown) {
            EXPECT_EQ(layout.info, c.info) << name;
        }
        EXPECT_EQ(PreviewPaneMinSize(c.mode, c.below), c.min) << name;
    }
}

// The picture's window is centred at its zoomed size within the control, never larger, and a row
// below the decoded picture (its height plus one) is left out.
TEST(PreviewPaneLayout, ImageWindowCentredWithTheOnePixelRule) {
    struct Case {
        wxSize zoomed;
        int decodedHeight;
        wxSize client;
        wxRect expected;
    };
    const Case cases[] = {
        {{200, 120}, 120, {300, 160}, {50, 20, 200, 120}},
        {{200, 121}, 120, {300, 160}, {50, 20, 200, 120}},
        {{200, 122}, 120, {300, 160}, {50, 19, 200, 122}},
        {{400, 240}, 240, {300, 160}, {0, 0, 300, 160}},
        {{400, 240}, 159, {300, 160}, {0, 0, 300, 159}},
        {{0, 0}, 0, {300, 160}, {150, 80, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewImageRect(c.zoomed, c.decodedHeight, c.client), c.expected)
            << c.zoomed.x << "x" << c.zoomed.y << " decoded " << c.decodedHeight;
}

TEST(PreviewPaneLayout, HistogramFitsOnlyWithRoomForIt) {
    struct Case {
        bool below;
        wxSize size;
        wxRect rect;
        bool fits;
        int textWidth;
    };
    const Case cases[] = {
        {false, {300, 139}, {5, 5, 290, 39}, false, 300},
        {false, {300, 140}, {5, 5, 290, 40}, true, 300},
        {false, {300, 400}, {5, 5, 290, 150}, true, 300},
        {true, {179, 100}, {5, 0, 99, 100}, false, 75},
        {true, {180, 100}, {5, 0, 100, 100}, true, 75},
        {true, {600, 100}, {5, 0, 400, 100}, true, 195},
        {true, {60, 100}, {5, 0, 0, 100}, false, 55},
    };
    for (const Case& c : cases) {
        const PreviewHistogramPlace place = PlacePreviewHistogram(c.below, c.size);
        const std::string name = std::string(c.below ? "below " : "right ") + std::to_string(c.size.x) + "x" +
                                 std::to_string(c.size.y);
        EXPECT_EQ(place.rect, c.rect) << name;
        EXPECT_EQ(place.fits, c.fits) << name;
        EXPECT_EQ(place.textWidth, c.textWidth) << name;
    }
}

TEST(PreviewPaneLayout, ZoomCommandsAndModes) {
    for (const auto& [command, mode] : {std::pair{2120, 4}, std::pair{2121, 0}, std::pair{2122, 1}, std::pair{2123, 2},
                                        std::pair{2124, 3}}) {
        EXPECT_EQ(PreviewModeOfCommand(command), mode) << command;
        EXPECT_EQ(PreviewModeCommand(mode), command) << mode;
    }
    EXPECT_EQ(PreviewModeOfCommand(2119), -1);
    EXPECT_EQ(PreviewModeOfCommand(2125), -1);
    EXPECT_EQ(PreviewModeCommand(5), -1);
}

// The kinds a catalog gives the f-number, ISO speed and exposure compensation fields.
const std::map<int32_t, int32_t> kExposureKinds{
    {70, MetadataField::kRational}, {73, MetadataField::kInteger}, {83, MetadataField::kRational}};

void NotifyOptions(CPreviewBar& bar, uint32_t flags) {
    OptionsUpdatedUT update(flags, nullptr, nullptr);
    bar.Update(nullptr, &update);
}

// Resizing reloads the picture at its new size only once the mouse button is let go, and in fit
// mode not at all when the whole picture is already decoded at its full size.
TEST_F(PreviewBarTest, ResizingReloadsOnlyAfterTheButtonIsReleased) {
    PreviewOptions options(L"Software\\Vyk Systems\\Lumvue Test\\PreviewResize");
    options.Change([](CBrowserOptions& o) { o.m_previewMode = 1; });
    browser_.options = &options.options;
    CPreviewCtrl& ctrl = *bar_->GetPreviewCtrl();
    Notify(*bar_, kUpdateCurrentItemChanged, Item("quarters.jpg"));
    ASSERT_TRUE(PumpUntil([&] { return Decoded(); }));
    const int loads = ctrl.LoadCount();
    ASSERT_EQ(std::system("xdotool mousemove 1000 900 mousedown 1"), 0);
    ASSERT_TRUE(PumpUntil([] { return wxGetMouseState().LeftIsDown(); }, 2000));
    bar_->SetSize(wxSize(280, 250));
    PumpFor(300);
    EXPECT_EQ(ctrl.LoadCount(), loads) << "reloaded with the button down";
    ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
    EXPECT_TRUE(PumpUntil([&] { return ctrl.LoadCount() == loads + 1 && Decoded(); }, 3000));

    // Fit mode with the small picture decoded whole: a resize loads nothing.
    options.Change([](CBrowserOptions& o) { o.m_previewMode = 4; });
    const int before = ctrl.LoadCount();
    Notify(*bar_, kUpdateCurrentItemChanged, Item("small.jpg"));
    ASSERT_TRUE(PumpUntil([&] { return ctrl.LoadCount() > before && Decoded(); }));
    Image* small = ctrl.GetImageView().GetImage();
    ASSERT_TRUE(small->IsPageDecodedFullSize()) << small->GetWidth() << "x" << small->GetHeight() << " of "
                                                << small->GetFileWidth() << "x" << small->GetFileHeight();
    const int fitted = ctrl.LoadCount();
    bar_->SetSize(wxSize(300, 260));
    PumpFor(300);
    EXPECT_EQ(ctrl.LoadCount(), fitted);
    Notify(*bar_, kUpdateCurrentItemChanged, DirEntryRefCountPtr());
    PumpFor(50);
    browser_.options = nullptr;
}

// The histogram shows only once computed and only where it fits: at the right it needs 140
// pixels of height (and is then 40 high), below 180 of width.
TEST_F(PreviewBarTest, HistogramShowsWhereItFits) {
    Notify(*bar_, kUpdateCurrentItemChanged, Item("quarters.jpg"));
    ASSERT_TRUE(PumpUntil([&] { return Decoded(); }));
    CPreviewInfoCtrl* info = bar_->GetInfoCtrl();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return info->IsHistogramComputed() && info->GetHistogram()->IsShown(); }));
    struct Case {
        bool below;
        wxSize size;
        bool shown;
        int height;
    };
    const Case cases[] = {{false, {300, 139}, false, 0}, {false, {300, 140}, true, 40},
                          {true, {179, 100}, false, 0},  {true, {180, 100}, true, 100}};
    for (const Case& c : cases) {
        info->SetBelow(c.below);
        info->SetSize(c.size);
        PumpFor(20);
        EXPECT_EQ(info->GetHistogram()->IsShown(), c.shown) << c.size.x << "x" << c.size.y;
        if (c.shown) {
            EXPECT_EQ(info->GetHistogram()->GetSize().y, c.height) << c.size.x << "x" << c.size.y;
        }
    }
    // No picture: nothing computed, nothing shown.
    Notify(*bar_, kUpdateCurrentItemChanged, Item("notes.txt"));
    EXPECT_TRUE(PumpUntil([&] { return !info->IsHistogramComputed() && !info->GetHistogram()->IsShown(); }));
}

// The photo lines of a file whose exposure exiftool wrote: the metadata model's texts in the
// field list's order, no line for a field without a value, at most six lines below the picture.
TEST_F(PreviewBarTest, PhotoLinesFollowTheFieldListAndSkipEmptyFields) {
    SchemeManager scheme(kExposureKinds);
    const DirEntryRefCountPtr item = Item("exposed.jpg");
    {
        Image image(win::Utf8ToWide((*dir_ / "exposed.jpg").string()).c_str());
        ASSERT_NE(ScanFileMetadata(&image, item, -1, scheme.handler, 1, 2, true), 0);
    }
    PreviewOptions options(L"Software\\Vyk Systems\\Lumvue Test\\PreviewLines");
    browser_.options = &options.options;
    Notify(*bar_, kUpdateCurrentItemChanged, item);
    CPreviewInfoCtrl* info = bar_->GetInfoCtrl();
    ASSERT_NE(info, nullptr);
    using Lines = std::vector<std::wstring>;
    struct Case {
        std::vector<int> fields;
        Lines lines;
    };
    const Case cases[] = {
        {{69, 70, 73, 81, 83}, {L"1/250 s", L"f/5.6", L"ISO 400", L"-0.70 eV"}},  // 81 has no value
        {{83, 73, 70, 69}, {L"-0.70 eV", L"ISO 400", L"f/5.6", L"1/250 s"}},
        {{69, 69, 69, 69, 70, 70, 70, 73}, {L"1/250 s", L"1/250 s", L"1/250 s", L"1/250 s", L"f/5.6", L"f/5.6"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        options.Change([&](CBrowserOptions& o) { o.SetPreviewPhotoInfo(c.fields); });
        EXPECT_EQ(info->Lines(), c.lines) << c.fields.size();
    }
    // The default list: exposure time, compensation, ISO, f-number among the fields with values.
    std::vector<int> defaults;
    SetDefaultPreviewPhotoInfo(defaults);
    options.Change([&](CBrowserOptions& o) { o.SetPreviewPhotoInfo(defaults); });
    EXPECT_EQ(info->Lines(), (Lines{L"1/250 s", L"-0.70 eV", L"ISO 400", L"f/5.6"}));
    // Not a picture: no lines.
    Notify(*bar_, kUpdateCurrentItemChanged, Item("notes.txt"));
    EXPECT_TRUE(info->Lines().empty());
    Notify(*bar_, kUpdateCurrentItemChanged, DirEntryRefCountPtr());
    PumpFor(50);
    browser_.options = nullptr;
}

// The info area's menu: the entry that matches the channels is marked; grey only, colours and
// all store the four channel settings and redraw the histogram with them.
TEST_F(PreviewBarTest, InfoMenuChoosesTheHistogramChannels) {
    PreviewOptions options(L"Software\\Vyk Systems\\Lumvue Test\\PreviewChannels");
    browser_.options = &options.options;
    CPreviewInfoCtrl* info = bar_->GetInfoCtrl();
    ASSERT_NE(info, nullptr);
    struct Case {
        int command;
        std::array<int, 4> stored;  // red, green, blue, grey
    };
    const Case cases[] = {{CPreviewInfoCtrl::kGreyOnly, {0, 0, 0, 1}},
                          {CPreviewInfoCtrl::kAllChannels, {1, 1, 1, 1}},
                          {CPreviewInfoCtrl::kColours, {1, 1, 1, 0}}};
    for (const Case& c : cases) {
        info->RunCommand(c.command);
        EXPECT_EQ((std::array<int, 4>{options.Read(&CBrowserOptions::m_previewHistRed),
                                      options.Read(&CBrowserOptions::m_previewHistGreen),
                                      options.Read(&CBrowserOptions::m_previewHistBlue),
                                      options.Read(&CBrowserOptions::m_previewHistGrey)}),
                  c.stored)
            << c.command;
        const CHistogramPlot& plot = info->GetHistogram()->Plot();
        EXPECT_EQ((std::array<int, 4>{plot.showRed, plot.showGreen, plot.showBlue, plot.showLuminance}), c.stored);
        const std::unique_ptr<wxMenu> menu = info->BuildContextMenu();
        for (int command : {CPreviewInfoCtrl::kGreyOnly, CPreviewInfoCtrl::kColours, CPreviewInfoCtrl::kAllChannels}) {
            ASSERT_NE(menu->FindItem(command), nullptr) << command;
            EXPECT_EQ(menu->IsChecked(command), command == c.command) << c.command << " marks " << command;
        }
        EXPECT_NE(menu->FindItem(CPreviewInfoCtrl::kPickFields), nullptr);
        // With the information alone, its menu is the only way back to the picture.
        EXPECT_NE(menu->FindItem(kPreviewPictureAndInfoCommand), nullptr);
    }
    browser_.options = nullptr;
}

// The pane in each info mode and placement, fitted and at half size, as the X server shows it.
TEST_F(PreviewBarTest, InfoModesAndPlacementsLookRight) {
    SchemeManager scheme(kExposureKinds);
    const DirEntryRefCountPtr item = Item("exposed.jpg");
    {
        Image image(win::Utf8ToWide((*dir_ / "exposed.jpg").string()).c_str());
        ASSERT_NE(ScanFileMetadata(&image, item, -1, scheme.handler, 1, 2, true), 0);
    }
    PreviewOptions options(L"Software\\Vyk Systems\\Lumvue Test\\PreviewLooks");
    browser_.options = &options.options;
    frame_->SetSize(560, 320);
    bar_->SetSize(frame_->GetClientSize());
    Notify(*bar_, kUpdateCurrentItemChanged, item);
    ASSERT_TRUE(PumpUntil([&] { return Decoded(); }));
    struct Case {
        int infoMode;
        bool below;
        int zoom;
        const char* name;
    };
    const Case cases[] = {
        {0, true, 4, "browser-preview-image-fit"},   {0, true, 1, "browser-preview-image-half"},
        {1, true, 4, "browser-preview-info-below"},  {1, false, 4, "browser-preview-info-right"},
        {2, true, 4, "browser-preview-below-fit"},   {2, true, 1, "browser-preview-below-half"},
        {2, false, 4, "browser-preview-right-fit"},  {2, false, 1, "browser-preview-right-half"},
    };
    for (const Case& c : cases) {
        options.Change([&](CBrowserOptions& o) {
            o.m_previewShowInfoImage = c.infoMode, o.m_previewInfoPosition = c.below, o.m_previewMode = c.zoom;
        });
        NotifyOptions(*bar_, kPreviewSettingsChanged);
        EXPECT_EQ(bar_->GetMinSize(), PreviewPaneMinSize(c.infoMode, c.below)) << c.name;
        CPreviewCtrl& ctrl = *bar_->GetPreviewCtrl();
        CPreviewInfoCtrl* info = bar_->GetInfoCtrl();
        const bool image = c.infoMode != 1;
        ASSERT_TRUE(PumpUntil([&] {
            return (!image || (ctrl.LoadCount() > 0 && Decoded() && ctrl.GetImageView().GetWindow()->IsShown())) &&
                   (c.infoMode == 0 || (info && info->GetHistogram()->IsShown()));
        })) << c.name;
        PumpFor(300);
        EXPECT_EQ(info && info->IsShown(), c.infoMode != 0) << c.name;
        const wxImage shot = Capture(*bar_);
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(MatchesReference(shot, c.name)) << c.name;
    }
    Notify(*bar_, kUpdateCurrentItemChanged, DirEntryRefCountPtr());
    PumpFor(50);
    browser_.options = nullptr;
}

}  // namespace
}  // namespace
}  // namespace PreviewBarTest_cpp
