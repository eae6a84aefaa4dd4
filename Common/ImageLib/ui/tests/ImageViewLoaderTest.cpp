// The view's loader thread over a real progressive decode: a JPEG written by libjpeg, decoded by
// the codec plug-in on the loader while the event loop paints.
#include "ImageLibUI/ImageOpenDialog.h"
#include "ImageLibUI/ImageView.h"
#include "PaintedView.h"

#include "ImageLib/DIBManager.h"
#include "ImageLibUI/SaveAsDialog.h"
#include "PaintedView.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <wx/app.h>
#include <wx/frame.h>

namespace ImageViewLoaderTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A gradient picture, written with libjpeg at high quality.
fs::path WriteJpeg(const fs::path& path, int width, int height) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The compressor keeps a pointer to err, so err must live as long as c. It is set before
    // jpeg_create_compress because that call can already report errors through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults are chosen from in_color_space, so that field has to be set first; the quality
    // then adjusts the tables the defaults installed.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < width; ++x) {
            // Red grows with the column and green with the row while blue stays at 128, so a
            // painted pixel tells which part of the file it came from. Column 800 of 1600 gives
            // 800 * 255 / 1600 = 127.
            row[3 * x] = uint8_t(x * 255 / width);
            row[3 * x + 1] = uint8_t(y * 255 / height);
            row[3 * x + 2] = 128;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    // Finishing writes out what libjpeg still buffers, so it has to come before the file is
    // closed.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(file);
    return path;
}

// The temporary folder, the plug-in manager and the JPEG are made once and shared by the whole
// suite, while each test gets a frame of its own. A test may replace frame_, but must leave a live
// frame there for TearDown to destroy.
class LoaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/lumvue-view-XXXXXX";
        // mkdtemp writes the final name over the X characters, so tmpl has to be a writable array.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = new fs::path(tmpl);
        fs::create_directories(*dir_ / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (*dir_ / "hives").c_str(), 1);
        // Closing comes after the variable is set, so that hives opened from here on are looked up
        // in the temporary folder.
        registry::CloseHives();
        InitDIBManager();
        manager_ = new CPlugInManager;
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (*dir_ / "journal").string();
        manager_->Init(host, 1);
        manager_->SetQuietMode();
        // The folder has to be known before LoadPlugIns runs.
        manager_->AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        manager_->LoadPlugIns();
        SetImagePlugInManager(manager_);
        WriteJpeg(*dir_ / "big.jpg", 1600, 1200);
    }
    static void TearDownTestSuite() {
        // The image code lets go of the manager before it is deleted. Likewise the hives are
        // closed before the folder that holds them is removed.
        SetImagePlugInManager(nullptr);
        delete manager_;
        registry::CloseHives();
        fs::remove_all(*dir_);
        delete dir_;
    }
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "loader", wxDefaultPosition, wxSize(500, 400));
        frame_->SetClientSize(400, 300);
        frame_->Show();
    }
    void TearDown() override {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }
    // The caller owns the result; the tests pass it straight to a view with kOwnsImage.
    static Image* Open() { return new Image(win::Utf8ToWide((*dir_ / "big.jpg").string()).c_str()); }
    // Runs the event loop until `done` or about ten seconds have passed.
    template <class F> static bool PumpUntil(F done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            wxTheApp->ProcessPendingEvents();
            // With true, a call made while another yield is running returns quietly instead of
            // asserting.
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        // Asked once more, so that an event handled in the very last round still counts.
        return done();
    }

    static fs::path* dir_;
    static CPlugInManager* manager_;
    wxFrame* frame_ = nullptr;
};

fs::path* LoaderTest::dir_ = nullptr;
CPlugInManager* LoaderTest::manager_ = nullptr;

TEST_F(LoaderTest, DecodesOnTheLoaderAndTellsTheOwnerOnce) {
    PaintedView view(frame_);
    std::vector<int> ended;
    // The id 2000 must match the one given to SetNotifyTarget, or the handler would not see the
    // event. Collecting the values in order lets the test check both how many reports came and
    // what they said.
    frame_->Bind(EVT_IMAGEVIEW_DECODE_ENDED, [&](wxCommandEvent& e) { ended.push_back(e.GetInt()); }, 2000);
    view.SetNotifyTarget(frame_, 2000);
    view.SetImage(Open(), ImageView::kOwnsImage);
    view.SetFitSize(400, 300);
    view.SetDecodePacing(5, 2, 1);
    ASSERT_EQ(view.StartDecodeThread(), 1);
    EXPECT_TRUE(view.IsDecodeThreadRunning() || !ended.empty());
    ASSERT_TRUE(PumpUntil([&] { return !ended.empty(); }));
    // One entry only: a second report for the same decode would make the vectors differ.
    EXPECT_EQ(ended, std::vector<int>{1});
    EXPECT_FALSE(view.IsDecodeThreadRunning());
    EXPECT_TRUE(view.GetImage()->IsPageDecoded());
    // Fit into 400 x 300: the decoder reduced the picture and the zoom follows its scale.
    EXPECT_NEAR(view.GetZoom(), 0.25, 0.01);
    // The zoom is measured against the file, 400 / 1600 = 0.25, while the percentage is measured
    // against the reduced page, which is drawn at its own size.
    EXPECT_EQ(view.GetZoomPercent(), 100);
    // The painted picture is the gradient libjpeg was given, within the codec's loss.
    const wxImage out = view.Painted(400, 300);
    for (const auto& [x, y] : {std::pair{20, 20}, {200, 150}, {380, 280}}) {
        // One screen pixel covers four file pixels, so column 200 shows file column 800 and a red
        // of about 127.
        EXPECT_NEAR(out.GetRed(x, y), x * 4 * 255 / 1600, 6) << x << "," << y;
        EXPECT_NEAR(out.GetGreen(x, y), y * 4 * 255 / 1200, 6) << x << "," << y;
        EXPECT_NEAR(out.GetBlue(x, y), 128, 6) << x << "," << y;
    }
    // A loader started on a complete page decodes nothing and reports 0.
    ASSERT_EQ(view.StartDecodeThread(), 1);
    ASSERT_TRUE(PumpUntil([&] { return ended.size() == 2; }));
    EXPECT_EQ(ended, (std::vector<int>{1, 0}));
}

TEST_F(LoaderTest, DestroyingAViewMidDecodeIsClean) {
    // The different delays aim the destruction at different stages of the decode, from just after
    // the start to some way in.
    for (int wait : {0, 1, 5, 20}) {
        auto view = std::make_unique<ImageView>(frame_);
        view->SetImage(Open(), ImageView::kOwnsImage);
        view->SetDecodePacing(1, 1, 1);
        ASSERT_EQ(view->StartDecodeThread(), 1);
        // The start time is captured when the lambda is made. The condition is tested before the
        // first sleep, so a wait of 0 handles no events at all, and the others are rounded up to
        // the 5 ms rounds.
        PumpUntil([start = wxGetLocalTimeMillis(), wait] { return wxGetLocalTimeMillis() - start >= wait; });
        view.reset();  // stops and joins the loader before the document goes
        // Events the loader queued before it stopped are delivered now, when the view no longer
        // exists.
        wxTheApp->ProcessPendingEvents();
    }
}

TEST_F(LoaderTest, DestroyingTheParentMidDecodeStopsTheLoader) {
    // The view is a separate object from its window, so it can outlive the frame that is destroyed
    // below.
    auto view = std::make_unique<ImageView>(frame_);
    view->SetImage(Open(), ImageView::kOwnsImage);
    ASSERT_EQ(view->StartDecodeThread(), 1);
    frame_->Destroy();
    // The frame, and the view's window with it, is really deleted here, while the decode may still
    // be running.
    wxTheApp->ProcessIdle();
    // TearDown destroys frame_, so it needs a live frame again.
    frame_ = new wxFrame(nullptr, wxID_ANY, "next");
    EXPECT_FALSE(view->IsDecodeThreadRunning());
    // The view has noticed the loss of its window and holds no stale pointer; its own deletion
    // then has to work without one.
    EXPECT_EQ(view->GetWindow(), nullptr);
    view.reset();
}

TEST_F(LoaderTest, OpenDialogPreviewsTheSelectionAndKeepsTheCurrentFolder) {
    // A file chooser can change the working directory of the whole process, so it is noted here
    // and compared at the end.
    const fs::path before = fs::current_path();
    CImageOpenDialog dialog(frame_, win::Utf8ToWide(dir_->string()));
    dialog.SelectPath(win::Utf8ToWide((*dir_ / "big.jpg").string()));
    EXPECT_EQ(fs::path(dialog.GetPath()), *dir_ / "big.jpg");
    ImageView* preview = dialog.GetPreview();
    ASSERT_NE(preview->GetImage(), nullptr);
    // Pumping also lets the chooser's delayed selection events through, which is why the image is
    // checked for null again afterwards.
    ASSERT_TRUE(PumpUntil([&] { return !preview->IsDecodeThreadRunning(); }));
    ASSERT_NE(preview->GetImage(), nullptr) << "the chooser's own selection reports dropped the preview";
    EXPECT_TRUE(preview->GetImage()->IsPageDecoded());
    EXPECT_EQ(fs::path(dialog.GetPath()), *dir_ / "big.jpg");
    // The 1600 x 1200 picture has to be reduced to fit the preview.
    EXPECT_LT(preview->GetZoom(), 1.0);
    EXPECT_EQ(fs::current_path(), before);
}

}  // namespace

namespace {

// The save-as dialog's format list comes from the encoders the plug-in folder holds.
TEST_F(LoaderTest, SaveAsOffersTheEncodersFormatsAndTheNameFollowsTheFormat) {
    const uint32_t jpg = PI_FORMAT_ID('J', 'P', 'G', 0), png = PI_FORMAT_ID('P', 'N', 'G', 0);
    const std::vector<SaveFormatChoice> formats = SaveFormatChoices(*manager_, false);
    ASSERT_FALSE(formats.empty());
    // Labels are compared by character code, not by the rules of a language.
    EXPECT_TRUE(std::is_sorted(formats.begin(), formats.end(),
                               [](const SaveFormatChoice& a, const SaveFormatChoice& b) { return a.label < b.label; }));
    // insert reports false in second for an id already in the set, which exposes a format listed
    // twice.
    std::set<uint32_t> ids;
    for (const SaveFormatChoice& f : formats)
        EXPECT_TRUE(ids.insert(f.formatId).second) << "listed twice: " << f.formatId;
    const auto jpeg = std::find_if(formats.begin(), formats.end(), [&](const SaveFormatChoice& f) { return f.formatId == jpg; });
    ASSERT_NE(jpeg, formats.end());
    EXPECT_EQ(jpeg->extension, L"jpg");
    EXPECT_NE(jpeg->label.find(L"(*.jpg)"), std::wstring::npos);

    // Only the file name's extension is replaced; the dot in the folder name a.b stays. A name
    // without an extension, as in the next check, has one appended.
    EXPECT_EQ(WithExtension(L"/tmp/a.b/picture.jpeg", L"png"), L"/tmp/a.b/picture.png");
    EXPECT_EQ(WithExtension(L"/tmp/picture", L"tif"), L"/tmp/picture.tif");

    CSaveAsRequest request;
    request.path = L"/tmp/picture.jpg";
    // The path says jpg but the format says PNG. The format wins, so the dialog opens with
    // picture.png.
    request.settings.formatId = png;
    {
        CSaveAsDialog dialog(frame_, request);
        EXPECT_EQ(dialog.GetFormat(), png);
        EXPECT_EQ(dialog.GetPath(), L"/tmp/picture.png");
        ASSERT_TRUE(dialog.SetFormat(jpg));
        EXPECT_EQ(dialog.GetPath(), L"/tmp/picture.jpg");
        EXPECT_EQ(dialog.CanEditOptions(), jpeg->hasOptions);
        // An unknown format is refused and the earlier choice stays selected, as the next line
        // checks.
        EXPECT_FALSE(dialog.SetFormat(PI_FORMAT_ID('N', 'O', 'N', 'E')));
        EXPECT_EQ(dialog.GetFormat(), jpg);
        ASSERT_TRUE(dialog.Apply(request));
        EXPECT_EQ(request.settings.formatId, jpg);
        EXPECT_EQ(request.path, L"/tmp/picture.jpg");
        // No options were edited, so Apply leaves none in the request.
        EXPECT_EQ(request.options, nullptr);
    }
}

}  // namespace

namespace {

// Three frames of 100 ms written by ImageMagick: the animation waits for a frame the loader has
// not delivered and goes on when it arrives.
TEST_F(LoaderTest, AnAnimatedGifAdvancesWaitsAndResumes) {
    const fs::path gif = *dir_ / "frames.gif";
    // ImageMagick counts the delay in hundredths of a second, so 10 is 100 ms, and loop 0 repeats
    // without end. The path is quoted because the command goes through a shell.
    const std::string command = "convert -delay 10 -size 8x8 xc:red xc:blue xc:lime -loop 0 '" + gif.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ImageView view(frame_);
    auto* image = new Image(win::Utf8ToWide(gif.string()).c_str());
    // The file is known to be animated before any frame is decoded; the wait below relies on that.
    ASSERT_TRUE(image->IsAnimated());
    view.SetImage(image, ImageView::kOwnsImage);
    // Nothing decoded yet: the first tick finds no next frame and waits.
    ASSERT_TRUE(PumpUntil([&] { return view.IsAnimationWaiting(); }));
    EXPECT_EQ(view.GetShownPage(), 0);
    // The loader delivers the frames and the animation resumes with them.
    ASSERT_EQ(view.StartDecodeThread(), 1);
    ASSERT_TRUE(PumpUntil([&] { return view.GetShownPage() != 0; }));
    EXPECT_FALSE(view.IsAnimationWaiting());
    // Once all are decoded it keeps going round.
    std::set<int> seen;
    // A poll may see the same page twice or miss one, so the set gathers the distinct pages until
    // all three have been shown.
    PumpUntil([&] {
        seen.insert(view.GetShownPage());
        return seen.size() == 3;
    });
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace

namespace {

// A thumbnail stands in below the band the decoder has delivered, and goes once the page is whole.
TEST_F(LoaderTest, ThePlaceholderFillsWhatIsNotDecodedYet) {
    PaintedView view(frame_);
    Image* image = Open();
    view.SetImage(image, ImageView::kOwnsImage);
    view.SetFitSize(400, 300);
    // 160 x 120 has the same 4:3 shape as the 1600 x 1200 page it stands in for.
    CDIBPtr thumbnail = GetDIBManager()->CreateDIB(160, 120, 24);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            uint8_t* p = thumbnail->GetScanLine(y) + 3 * x;
            p[0] = 0, p[1] = 200, p[2] = 0;
        }
    ASSERT_TRUE(view.SetPlaceholder(thumbnail, 1));
    // The gradient's blue is about 128 everywhere, so a decoded pixel cannot be mistaken for this
    // green.
    const wxColour green(0, 200, 0);
    auto at = [](const wxImage& out, int x, int y) { return wxColour(out.GetRed(x, y), out.GetGreen(x, y), out.GetBlue(x, y)); };
    wxImage out;
    wxSize client;
    // A few calls, until the first band is there.
    for (int i = 0; i < 20; ++i) {
        // Decoding runs step by step on this thread with no loader, so the test can stop as soon
        // as the first rows differ from the thumbnail.
        ASSERT_EQ(view.DecodeSteps(1), 1);
        wxTheApp->ProcessPendingEvents();
        client = view.GetWindow()->GetClientSize();
        out = view.Painted(client.x, client.y);
        if (at(out, 10, 1) != green)
            break;
    }
    // The page must still be incomplete here, or the bottom rows would no longer show the
    // placeholder.
    ASSERT_TRUE(image->IsDecoding());
    const int bottom = client.y - 2;
    EXPECT_NE(at(out, 10, 1), green);
    EXPECT_EQ(at(out, 10, bottom), green);
    // Mode 0 draws the whole thumbnail at its own size in the middle of the client, nothing else.
    ASSERT_TRUE(view.SetPlaceholder(thumbnail, 0));
    out = view.Painted(client.x, client.y);
    // In a 400 x 300 client this gives top 90 and left 120, so the thumbnail covers rows 90 to 209
    // and columns 120 to 279. The checks below probe pixels just inside and just outside those
    // edges.
    const int top = (client.y - 120) / 2, left = (client.x - 160) / 2;
    EXPECT_EQ(at(out, left, top + 119), green);
    EXPECT_EQ(at(out, left + 159, top + 60), green);
    EXPECT_NE(at(out, left - 1, top + 60), green);
    EXPECT_NE(at(out, left + 160, top + 60), green);
    EXPECT_NE(at(out, left, top + 120), green);
    EXPECT_NE(at(out, 10, bottom), green);
    // Mode 1 is restored so that the bottom row could show the thumbnail again. Its absence at the
    // end is then due to the finished page, not to mode 0, which does not reach that row.
    ASSERT_TRUE(view.SetPlaceholder(thumbnail, 1));
    // A 0 from DecodeSteps ends the loop too, so a decode that stops early cannot hang the test.
    while (image->IsDecoding() && view.DecodeSteps(1000)) {
    }
    wxTheApp->ProcessPendingEvents();
    out = view.Painted(client.x, client.y);
    EXPECT_NE(at(out, 10, bottom), green);
}

}  // namespace

namespace {

// The options the subclasses set directly.
class OptionedView : public PaintedView {
public:
    using PaintedView::PaintedView;
    void SetFastScaling(bool on) { fastScaling_ = on; }
    void SetDecodeModeFlag(int i, bool on) { decodeModeFlags_[i] = on; }
};

TEST_F(LoaderTest, DecodeRequestCarriesTheViewsOptions) {
    OptionedView view(frame_);
    view.SetImage(Open(), ImageView::kOwnsImage);
    view.SetFitSize(400, 300);
    // The request is a snapshot of the view's settings at the time of the call, so it is fetched
    // again after each change.
    ImageLoadOptions o = view.DecodeRequest();
    EXPECT_EQ(o.topDown, 0) << "rows bottom-up at first";
    EXPECT_EQ(o.fastScaling, 0);
    EXPECT_EQ(o.fixedPalette, 0);
    EXPECT_EQ(o.decodeMode, 1);
    // The decoder is asked for the width of the fit box, not the file's 1600.
    EXPECT_EQ(o.width, 400);
    view.SetBottomUp(false);
    view.SetFixedPalette(true);
    view.SetFastScaling(true);
    o = view.DecodeRequest();
    EXPECT_EQ(o.topDown, 1);
    EXPECT_EQ(o.fixedPalette, 1);
    EXPECT_EQ(o.fastScaling, 1);
    // Each of the three asks for mode 4 on its own.
    for (int which = 0; which < 3; ++which) {
        // Exactly one of the three switches is on in each round, so a mode of 4 can only come from
        // that one.
        view.SetAlternateDecodeMode(which == 0);
        view.SetDecodeModeFlag(0, which == 1);
        view.SetDecodeModeFlag(1, which == 2);
        EXPECT_EQ(view.DecodeRequest().decodeMode, 4) << which;
    }
    view.SetAlternateDecodeMode(false);
    // The last round left only this flag on; clearing it brings back mode 1.
    view.SetDecodeModeFlag(1, false);
    EXPECT_EQ(view.DecodeRequest().decodeMode, 1);
}

// Top-down rows and decode mode 4 through the real codec: the page still paints the right way up.
TEST_F(LoaderTest, TopDownRowsInModeFourPaintTheRightWayUp) {
    PaintedView view(frame_);
    view.SetImage(Open(), ImageView::kOwnsImage);
    view.SetFitSize(400, 300);
    view.SetBottomUp(false);
    view.SetAlternateDecodeMode(true);
    // Ends when the image has finished or when DecodeSteps returns 0, whichever comes first.
    while (view.DecodeSteps(1000)) {
        if (!view.GetImage()->IsDecoding())
            break;
    }
    wxTheApp->ProcessPendingEvents();
    ASSERT_TRUE(view.GetImage()->IsPageDecoded());
    const wxImage out = view.Painted(400, 300);
    for (const auto& [x, y] : {std::pair{20, 20}, {200, 150}, {380, 280}}) {
        EXPECT_NEAR(out.GetRed(x, y), x * 4 * 255 / 1600, 6) << x << "," << y;
        // Green reveals the row order: it should be 17 at y = 20 and 238 at y = 280, and an
        // upside-down page would roughly swap the two.
        EXPECT_NEAR(out.GetGreen(x, y), y * 4 * 255 / 1200, 6) << x << "," << y;
    }
}

// Decode at file size once: one decode at 1600 x 1200 whatever the fit box, the next by the box.
TEST_F(LoaderTest, DecodeAtFileSizeOnceHoldsForOneDecode) {
    PaintedView view(frame_);
    view.SetImage(Open(), ImageView::kOwnsImage);
    view.SetFitSize(400, 300);
    view.SetDecodeAtFileSizeOnce(true);
    // The one-time setting overrides the fit box, which alone would ask for 400.
    EXPECT_EQ(view.DecodeRequest().width, 1600);
    ASSERT_EQ(view.BeginDecodeRequest(false, true), 1);
    // Beginning the decode uses the setting up; merely asking for the request, as above, does not.
    EXPECT_FALSE(view.GetDecodeAtFileSizeOnce());
    EXPECT_DOUBLE_EQ(view.GetZoom(), 0.25) << "no jump to 100 % while it decodes";
    while (view.GetImage()->IsDecoding() && view.DecodeSteps(1000)) {
    }
    wxTheApp->ProcessPendingEvents();
    ASSERT_TRUE(view.GetImage()->IsPageDecoded());
    // The page keeps all its file pixels, so the reduction to the box happens in painting, at zoom
    // 0.25.
    EXPECT_EQ(view.GetImage()->GetWidth(), 1600);
    // The view keeps fitting: the whole picture is drawn reduced into the box, the right way.
    EXPECT_DOUBLE_EQ(view.GetZoom(), 0.25);
    const wxImage out = view.Painted(400, 300);
    for (const auto& [x, y] : {std::pair{20, 20}, {380, 280}}) {
        EXPECT_NEAR(out.GetRed(x, y), x * 4 * 255 / 1600, 6) << x << "," << y;
        EXPECT_NEAR(out.GetGreen(x, y), y * 4 * 255 / 1200, 6) << x << "," << y;
    }
    // Resetting the image lets the same document be decoded a second time, now without the
    // one-time setting.
    view.GetImage()->Reset(false);
    EXPECT_EQ(view.DecodeRequest().width, 400);
    ASSERT_EQ(view.BeginDecodeRequest(false, true), 1);
    while (view.GetImage()->IsDecoding() && view.DecodeSteps(1000)) {
    }
    // An upper bound is enough to show that the box governs again, since a decode at file size
    // would be 1600 wide.
    EXPECT_LE(view.GetImage()->GetWidth(), 400);
}

}  // namespace
}  // namespace
}  // namespace ImageViewLoaderTest_cpp
