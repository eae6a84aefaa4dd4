// The preview pane over real JPEG files (written by the toolkit's own writer) decoded by the codec
// plug-ins: the delay, the same-item rules, the notifications that reload or drop the picture,
// and notifications from another thread.
#include "BrowserUI/PreviewBar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <lcms2.h>

#include "Browser/ColorManager.h"
#include "Browser/IBrowser.h"
#include "Chrome/UiColorScheme.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibUI/ImageView.h"
#include "LooksRight.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

class FakeBrowser : public IBrowser {
public:
    void GetFocusedItem(DirEntryRefCountPtr& item, int source) override {
        asked.push_back(source);
        item = focused;
    }
    COptions* GetOptions() override { return options; }
    CLumvueColorManager* GetColorManager() override { return colors; }
    DirEntryRefCountPtr focused;
    CLumvueColorManager* colors = nullptr;
    std::vector<int> asked;
    COptions* options = nullptr;
};

class PreviewBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/lumvue-preview-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = new fs::path(tmpl);
        fs::create_directories(*dir_ / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (*dir_ / "hives").c_str(), 1);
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
        for (int i = 0; i < 10; ++i) {
            wxImage picture(320, 200);
            picture.SetRGB(wxRect(0, 0, 320, 200), uint8_t(20 * i), 40, 200);
            ASSERT_TRUE(picture.SaveFile((*dir_ / ("p" + std::to_string(i) + ".jpg")).string(), wxBITMAP_TYPE_JPEG));
        }
        std::ofstream(*dir_ / "notes.txt") << "not a picture";
        // A landscape picture of four coloured quarters.
        wxImage quarters(400, 240);
        quarters.SetRGB(wxRect(0, 0, 200, 120), 208, 32, 32);
        quarters.SetRGB(wxRect(200, 0, 200, 120), 32, 160, 32);
        quarters.SetRGB(wxRect(0, 120, 200, 120), 32, 64, 208);
        quarters.SetRGB(wxRect(200, 120, 200, 120), 240, 220, 40);
        ASSERT_TRUE(quarters.SaveFile((*dir_ / "quarters.jpg").string(), wxBITMAP_TYPE_JPEG));
    }
    static void TearDownTestSuite() {
        SetImagePlugInManager(nullptr);
        delete manager_;
        registry::CloseHives();
        fs::remove_all(*dir_);
        delete dir_;
    }
    void SetUp() override {
        // The pane takes the scheme's image-view background: the default scheme, whatever ran before.
        SetUiColorScheme(GetDefaultUiColorScheme());
        FillUiColorSchemeTable();
        frame_ = new wxFrame(nullptr, wxID_ANY, "preview", wxDefaultPosition, wxSize(300, 260));
        bar_ = new CPreviewBar(frame_, &browser_);
        frame_->Show();
        PumpUntil([&] { return bar_->GetPreviewCtrl() != nullptr; });
        ASSERT_NE(bar_->GetPreviewCtrl(), nullptr);
        bar_->SetSize(frame_->GetClientSize());
    }
    void TearDown() override {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }
    static DirEntryRefCountPtr Item(const std::string& name) {
        const std::wstring wide = win::Utf8ToWide(name);
        return DirEntryRefCountPtr(new CDirEntry(win::Utf8ToWide((*dir_ / name).string()), FindData{wide}));
    }
    template <class F> static bool PumpUntil(F done, int ms = 10000) {
        for (int i = 0; i < ms / 5 && !done(); ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        return done();
    }
    static void PumpFor(int ms) {
        PumpUntil([] { return false; }, ms);
    }
    // The shown item's picture was decoded by the view's loader.
    bool Decoded() {
        Image* image = bar_->GetPreviewCtrl()->GetImageView().GetImage();
        return image && image->IsPageDecoded() && !bar_->GetPreviewCtrl()->GetImageView().IsDecodeThreadRunning();
    }
    std::wstring ShownPath() {
        const DirEntryRefCountPtr& item = bar_->GetPreviewCtrl()->GetItem();
        return item && bar_->GetPreviewCtrl()->GetImageView().GetImage() ? item->GetPath() : std::wstring();
    }

    static fs::path* dir_;
    static CPlugInManager* manager_;
    FakeBrowser browser_;
    wxFrame* frame_ = nullptr;
    CPreviewBar* bar_ = nullptr;
};

fs::path* PreviewBarTest::dir_ = nullptr;
CPlugInManager* PreviewBarTest::manager_ = nullptr;

void Notify(CPreviewBar& bar, int kind, const DirEntryRefCountPtr& item) {
    switch (kind) {
    case kUpdateCurrentItemChanged: {
        FolderChangedUT update;
        update.kind = kind;
        update.entry = item;
        bar.Update(nullptr, &update);
        break;
    }
    case kUpdateDirEntriesDeleted: {
        DirEntriesDeletedUT update;
        update.kind = kind;
        update.entries.Add(item);
        bar.Update(nullptr, &update);
        break;
    }
    case kUpdateDirEntriesChanged: {
        DirEntriesChangedUT update;
        update.kind = kind;
        update.entries.Add(item);
        bar.Update(nullptr, &update);
        break;
    }
    default: {
        UpdateType update(kind);
        bar.Update(nullptr, &update);
    }
    }
}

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

TEST_F(PreviewBarTest, FitsTheLandscapePictureCentredInThePane) {
    CPreviewCtrl& ctrl = *bar_->GetPreviewCtrl();
    Notify(*bar_, kUpdateCurrentItemChanged, Item("quarters.jpg"));
    ASSERT_TRUE(PumpUntil([&] { return Decoded(); }));
    PumpFor(200);
    const wxImage shot = Capture(ctrl);
    ASSERT_TRUE(shot.IsOk());
    const wxSize client = ctrl.GetClientSize();
    // The width fills the pane; the background shows above and below.
    const int height = client.x * 240 / 400, top = (client.y - height) / 2;
    const wxColour back = looks::PixelAt(shot, client.x / 2, top / 2);
    EXPECT_EQ(looks::PixelAt(shot, client.x / 2, client.y - top / 2), back);
    for (const auto& [x, y, colour] : {std::tuple{client.x / 4, top + height / 4, wxColour(208, 32, 32)},
                                       std::tuple{client.x * 3 / 4, top + height / 4, wxColour(32, 160, 32)},
                                       std::tuple{client.x / 4, top + height * 3 / 4, wxColour(32, 64, 208)},
                                       std::tuple{client.x * 3 / 4, top + height * 3 / 4, wxColour(240, 220, 40)}}) {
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
        ctrl.Update(bar_->GetCurrentItem(), true, false);
        ASSERT_TRUE(PumpUntil([&] { return ctrl.LoadCount() == 2 && Decoded(); }));
        EXPECT_FALSE(ctrl.GetImageView().GetDisplayTransform());
        Notify(*bar_, kUpdateCurrentItemChanged, DirEntryRefCountPtr());
        PumpFor(50);
        browser_.colors = nullptr;
        browser_.options = nullptr;
    }
}

}  // namespace
