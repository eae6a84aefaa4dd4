// The preview pane's test fixture: a frame with the pane over a fake browser, the codec and view
// plug-ins, the bundle's menus and a temporary folder of pictures made by the toolkit's own writer
// and tagged by exiftool.
#pragma once

#include "BrowserUI/PreviewBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <lcms2.h>

#include "Browser/ColorManager.h"
#include "Browser/ViewCommands.h"
#include "BrowserUI/PreviewInfoCtrl.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "Data/MetadataImport.h"
#include "Foundation/ResourceModule.h"
#include "SchemeCatalog.h"
#include "Browser/IBrowser.h"
#include "Chrome/UiColorScheme.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/ImageCache.h"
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
#include "ViewerPanesUI/PlugInView.h"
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
    CImageCache* GetImageCache() override { return cache; }
    DirEntryRefCountPtr focused;
    CImageCache* cache = nullptr;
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
        if (const char* previous = std::getenv("LUMVUE_REGISTRY_DIR")) previousHives_ = new std::string(previous);
        ::setenv("LUMVUE_REGISTRY_DIR", (*dir_ / "hives").c_str(), 1);
        registry::CloseHives();
        InitDIBManager();
        wxInitAllImageHandlers();
        // The pane's menus come from the bundle.
        bundle_ = new ResourceModule;
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, *bundle_, error));
        previousBundle_ = GetDefaultResourceModule();
        SetDefaultResourceModule(bundle_);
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
        manager_->AddPlugInFolder(win::Utf8ToWide(LUMVUE_VIEW_PLUGINS).c_str());
        // The scriptable decoder, for pictures whose decode a test holds.
        manager_->AddPlugInFolder(win::Utf8ToWide(LUMVUE_DOC_PLUGINS).c_str());
        manager_->LoadPlugIns();
        SetImagePlugInManager(manager_);
        for (int i = 0; i < 10; ++i) {
            wxImage picture(320, 200);
            picture.SetRGB(wxRect(0, 0, 320, 200), uint8_t(20 * i), 40, 200);
            ASSERT_TRUE(picture.SaveFile((*dir_ / ("p" + std::to_string(i) + ".jpg")).string(), wxBITMAP_TYPE_JPEG));
        }
        std::ofstream(*dir_ / "notes.txt") << "not a picture";
        // A file the test view plug-in shows in a window of its own.
        std::ofstream(*dir_ / "clip.tvw") << "TVW clip";
        // Smaller than the pane: fitted, it is decoded whole at its own size.
        wxImage small(120, 80);
        small.SetRGB(wxRect(0, 0, 120, 80), 90, 90, 200);
        ASSERT_TRUE(small.SaveFile((*dir_ / "small.jpg").string(), wxBITMAP_TYPE_JPEG));
        // A landscape picture of four coloured quarters.
        wxImage quarters(400, 240);
        quarters.SetRGB(wxRect(0, 0, 200, 120), 208, 32, 32);
        quarters.SetRGB(wxRect(200, 0, 200, 120), 32, 160, 32);
        quarters.SetRGB(wxRect(0, 120, 200, 120), 32, 64, 208);
        quarters.SetRGB(wxRect(200, 120, 200, 120), 240, 220, 40);
        ASSERT_TRUE(quarters.SaveFile((*dir_ / "quarters.jpg").string(), wxBITMAP_TYPE_JPEG));
        // The same picture with exposure fields written by exiftool.
        fs::copy_file(*dir_ / "quarters.jpg", *dir_ / "exposed.jpg");
        const std::string exif = "exiftool -q -overwrite_original -ExposureTime=1/250 -FNumber=5.6 -ISO=400 "
                                 "-ExposureCompensation=-0.7 " + (*dir_ / "exposed.jpg").string();
        ASSERT_EQ(std::system(exif.c_str()), 0);
    }
    static void TearDownTestSuite() {
        SetImagePlugInManager(nullptr);
        delete manager_;
        SetDefaultResourceModule(previousBundle_);
        delete bundle_;
        registry::CloseHives();
        // Later suites open their hives where they did before, not in the folder that goes now.
        if (previousHives_) {
            ::setenv("LUMVUE_REGISTRY_DIR", previousHives_->c_str(), 1);
        } else {
            ::unsetenv("LUMVUE_REGISTRY_DIR");
        }
        delete previousHives_;
        previousHives_ = nullptr;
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
    // The shown item's picture was decoded by the view's loader. The loader's end is read first:
    // until it is seen, the loader thread still writes the page's flags.
    bool Decoded() {
        auto& view = bar_->GetPreviewCtrl()->GetImageView();
        if (view.IsDecodeThreadRunning()) return false;
        Image* image = view.GetImage();
        return image && image->IsPageDecoded();
    }
    std::wstring ShownPath() {
        const DirEntryRefCountPtr& item = bar_->GetPreviewCtrl()->GetItem();
        return item && bar_->GetPreviewCtrl()->GetImageView().GetImage() ? item->GetPath() : std::wstring();
    }

    inline static fs::path* dir_ = nullptr;
    inline static std::string* previousHives_ = nullptr;
    inline static CPlugInManager* manager_ = nullptr;
    inline static ResourceModule* bundle_ = nullptr;
    inline static const ResourceModule* previousBundle_ = nullptr;
    FakeBrowser browser_;
    wxFrame* frame_ = nullptr;
    CPreviewBar* bar_ = nullptr;
};


inline void Notify(CPreviewBar& bar, int kind, const DirEntryRefCountPtr& item) {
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

// Options of the browser settings the preview reads, in a hive of the test's own.
class PreviewOptions {
public:
    explicit PreviewOptions(const wchar_t* key) : options(key) {}
    template <class F> void Change(F change) {
        auto group = options.GetBrowserOptions();
        auto lock = group.Lock();
        change(*lock.Get());
    }
    template <class T> T Read(T CBrowserOptions::*member) {
        auto group = options.GetBrowserOptions();
        auto lock = group.Lock();
        return lock.Get()->*member;
    }
    COptions options;
};

}  // namespace
