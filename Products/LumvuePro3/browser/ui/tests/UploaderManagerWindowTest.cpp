// The uploader manager as Tools › System › Share Online opens it over the frame's selection: the
// service's list from a file the test writes (through the frame's service seam), an upload
// plug-in loaded from the plug-ins folder, the bundle's banner and local information pages in
// the two web views; Use runs the plug-in on the selection and Install fetches one from a
// loopback server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/webview.h>

#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserHandOverCommands.h"
#include "BrowserUI/UploaderManagerDlg.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/WebApp.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListController.h"
#include "FoundationUI/DesktopOpener.h"
#include "FoundationUI/WindowHelpers.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceBundle.h"
#include "FrameListing.h"
#include "GtkTheme/ThemeVariant.h"
#include "KeptShots.h"
#include "ImageLib/DIBManager.h"
#include "LoopbackServer.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInManager.h"
#include "TestPlugInHost.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace UploaderManagerWindowTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::CaptureClient;
using testing_frame::Click;
using testing_frame::PumpUntil;

namespace {

constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\UploaderTest";

void UseScheme(bool dark) { SetThemeVariant(dark ? ThemeVariant::kDark : ThemeVariant::kLight); }

CUploaderManagerDlg* OpenManager() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CUploaderManagerDlg*>(window); dialog && dialog->IsModal()) return dialog;
    return nullptr;
}

bool PageShown(CWebApp* view, const wxString& title) {
    return view && view->GetBrowser() && !view->GetBrowser()->IsBusy() && view->GetBrowser()->GetCurrentTitle() == title;
}

class UploaderManager : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Xvfb has no GL for WebKit's compositor, and a container may not start its sandbox.
        ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
        if (std::system("bwrap --ro-bind / / true >/dev/null 2>&1") != 0)
            ::setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    }
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("uploader-manager-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        for (const char* sub : {"hives", "PlugIns", "pages", "pictures", "site", "data"})
            fs::create_directories(folder_ / sub);
        ::setenv("LUMVUE_REGISTRY_DIR", (folder_ / "hives").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        registry::CloseHives();
        InitDIBManager();
        std::wstring error;
        // The bundle's texts and its data (the banner page).
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle_, error));
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle_, error));
        previousBundle_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        previousBoxes_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
        SetLinkLauncher([this](LinkHandler, const std::string& url) {
            opened_.push_back(url);
            return true;
        });
        fs::copy_file(LUMVUE_UPLOAD_PLUGIN, folder_ / "PlugIns" / "Uploader.apl");
        InitTestPlugInHost(plugIns_, folder_);
        plugIns_.AddPlugInFolder(win::Utf8ToWide((folder_ / "PlugIns").string()).c_str());
        plugIns_.LoadPlugIns();
        manager_.UsePlugInTests(&plugIns_);
        manager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
        for (const char* name : {"harbour.jpg", "dunes.jpg"}) {
            wxImage picture(80, 60);
            picture.SetRGB(wxRect(0, 0, 80, 60), 40, 120, 200);
            ASSERT_TRUE(picture.SaveFile((folder_ / "pictures" / name).string(), wxBITMAP_TYPE_JPEG));
            items_.Add(manager_.GetDirEntry((folder_ / "pictures" / name).wstring()));
        }
        WritePage("uploader.html", "About the Uploader", "#e8f0e0", "Uploads your pictures.");
        WritePage("other.html", "About Other", "#e0e8f0", "Another service.");
        WritePage("info.html", "About Prints", "#f0e8e0", "Prints are ordered on the service's site.");
        frame_ = new CBrowser("uploads", kKey);
        frame_->AttachData(&manager_, nullptr, 0, nullptr);
        frame_->Show();
        ShowListing(*frame_, items_);
        Settle(5);
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        Settle(3);
        UseScheme(false);
        SetLinkLauncher(nullptr);
        SetMessageBoxHandler(previousBoxes_);
        SetDefaultResourceModule(previousBundle_);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(folder_);
    }
    void WritePage(const std::string& name, const std::string& title, const std::string& colour, const std::string& text) {
        std::ofstream(folder_ / "pages" / name) << "<!DOCTYPE html><html><head><title>" << title
                                                 << "</title></head><body style='margin:0;padding:12px;font:14px sans-serif;"
                                                    "background:" << colour << ";color:#202020'><h3>" << title
                                                 << "</h3><p>" << text << "</p></body></html>";
    }
    std::wstring Page(const std::string& name) const { return win::Utf8ToWide("file://" + (folder_ / "pages" / name).string()); }
    static std::wstring Record(const std::wstring& name, const std::wstring& display, const std::wstring& version,
                               const std::wstring& info, const std::wstring& download, bool infoOnly) {
        return L"<PlugIn><Name>" + name + L"</Name><DisplayName>" + display + L"</DisplayName><DownloadLocation>" +
               download + L"</DownloadLocation><InfoLocation>" + info + L"</InfoLocation><IsInfoOnly>" +
               (infoOnly ? L"TRUE" : L"FALSE") + L"</IsInfoOnly><Version>" + version + L"</Version></PlugIn>";
    }
    // The list as the service sends it, written to a file and read back through the seam.
    void ServeList(const std::wstring& list) {
        const fs::path file = folder_ / "plugins.xml";
        std::ofstream(file) << win::WideToUtf8(list);
        frame_->Commands<CHandOverCommands>().SetUploadServicesSource([file]() -> std::optional<std::wstring> {
            std::ifstream in(file);
            return win::Utf8ToWide(std::string(std::istreambuf_iterator<char>(in), {}));
        });
    }
    std::wstring StandardList(const std::wstring& otherDownload = L"http://127.0.0.1:9/Other.apl") const {
        return L"<PlugIns>" + Record(L"Uploader.apl", L"Picture Uploader", L"1.2.3", Page("uploader.html"), L"", false) +
               Record(L"Other.apl", L"Other Service", L"1.0.0", Page("other.html"), otherDownload, false) +
               Record(L"Prints.apl", L"Prints by Post", L"1.0.0", Page("info.html"), L"", true) + L"</PlugIns>";
    }
    void SelectAll() {
        std::vector<int32_t> ids;
        for (int i = 0; i < items_.GetCount(); ++i) ids.push_back(items_.GetAt(i)->GetUniqueID());
        frame_->GetFileListController()->SelectIdentifiersFocus(ids, ids.front());
        Settle(2);
    }
    bool Enabled(int command) {
        wxUpdateUIEvent event(command);
        frame_->ProcessWindowEvent(event);
        return event.GetEnabled();
    }
    // Runs Share Online; `inside` acts in the manager once it is up (and closes it, or it is closed).
    bool RunManager(const std::function<void(CUploaderManagerDlg&)>& inside) {
        bool seen = false;
        wxTheApp->CallAfter([&] {
            if (!PumpUntil([&] { return OpenManager() != nullptr; })) return;
            seen = true;
            CUploaderManagerDlg& dialog = *OpenManager();
            inside(dialog);
            if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
        });
        wxCommandEvent event(wxEVT_MENU, kUploaderCommand);
        frame_->ProcessWindowEvent(event);
        Settle(2);
        return seen;
    }
    int InvokedFiles() {
        ZO_DidiVa* plugIn = plugIns_.FindCommandExtensionByFileName(L"Uploader.apl");
        auto count = plugIn ? reinterpret_cast<int32_t (*)()>(plugIn->GetProcAddress("TP_UploaderInvokedFiles")) : nullptr;
        return count ? count() : -2;
    }
    std::wstring DefaultUploader() {
        auto browser = frame_->GetOptions()->GetBrowserOptions();
        return browser.Lock()->m_defaultUploader;
    }

    fs::path folder_;
    ResourceModule bundle_;
    const ResourceModule* previousBundle_ = nullptr;
    MessageBoxHandler previousBoxes_;
    std::vector<std::wstring> messages_;
    std::vector<std::string> opened_;
    CPlugInManager plugIns_;
    CDataManager manager_;
    CDirRefTable items_;
    CBrowser* frame_ = nullptr;
};

}  // namespace

// The lists as the service's list and the loaded plug-in make them, the first installed row
// selected with its page shown, the banner above; the picture as a reference in the light scheme
// and left for a reader in both.
TEST_F(UploaderManager, ShareOnlineShowsBothListsAndTheirPages) {
    ServeList(StandardList());
    SelectAll();
    ASSERT_TRUE(Enabled(kUploaderCommand));
    const bool shown = RunManager([&](CUploaderManagerDlg& dialog) {
        ASSERT_EQ(dialog.InstalledList()->GetItemCount(), 1);
        EXPECT_EQ(dialog.InstalledList()->GetItemText(0), "Picture Uploader");
        ASSERT_EQ(dialog.InstallableList()->GetItemCount(), 2);
        EXPECT_EQ(dialog.InstallableList()->GetItemText(0), "Other Service");
        EXPECT_EQ(dialog.InstallableList()->GetItemText(1), "Prints by Post");
        EXPECT_EQ(dialog.InstalledList()->GetColumnCount(), 1);
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        dialog.InstalledList()->GetColumn(0, column);
        EXPECT_EQ(column.GetText(), "Service");
        EXPECT_EQ(dialog.InstalledList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
        EXPECT_TRUE(dialog.FindWindow(CUploaderManagerDlg::kUseButton)->IsEnabled());
        EXPECT_FALSE(dialog.FindWindow(CUploaderManagerDlg::kInstallButton)->IsEnabled());
        ASSERT_TRUE(PumpUntil([&] { return PageShown(dialog.InfoView(), "About the Uploader"); }, std::chrono::seconds(30)));
        ASSERT_TRUE(PumpUntil([&] { return PageShown(dialog.Banner(), "Share Online"); }, std::chrono::seconds(30)));
        EXPECT_LE(dialog.Banner()->GetWindow()->GetSize().y, CUploaderManagerDlg::kBannerHeight);

        // An information-only record shows its page and leaves Install off; another enables it.
        dialog.InstallableList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        ASSERT_TRUE(PumpUntil([&] { return PageShown(dialog.InfoView(), "About Prints"); }, std::chrono::seconds(30)));
        EXPECT_FALSE(dialog.FindWindow(CUploaderManagerDlg::kInstallButton)->IsEnabled());
        EXPECT_FALSE(dialog.FindWindow(CUploaderManagerDlg::kUseButton)->IsEnabled());
        EXPECT_EQ(dialog.InstalledList()->GetSelectedItemCount(), 0);
        dialog.InstallableList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        ASSERT_TRUE(PumpUntil([&] { return PageShown(dialog.InfoView(), "About Other"); }, std::chrono::seconds(30)));
        EXPECT_TRUE(dialog.FindWindow(CUploaderManagerDlg::kInstallButton)->IsEnabled());

        dialog.InstalledList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        ASSERT_TRUE(PumpUntil([&] { return PageShown(dialog.InfoView(), "About the Uploader"); }, std::chrono::seconds(30)));
        UseScheme(false);
        dialog.Refresh();
        Settle(10);
        const wxImage light = CaptureClient(&dialog);
        KeepShot(light, "uploader-manager-light");
        // Help is enabled only where the help book was built beside the program, so its button
        // is left out of the comparison. The web page's own text and the disabled Install's label
        // are faint by design.
        wxImage compared = light.Copy();
        const wxRect help = dialog.FindWindow(CUploaderManagerDlg::kHelpButton)->GetRect();
        compared.SetRGB(help.Intersect(wxRect(compared.GetSize())), 128, 128, 128);
        EXPECT_TRUE(MatchesReference(compared, "uploader-manager-light",
                                     {dialog.InfoView()->GetWindow()->GetRect(),
                                      dialog.FindWindow(CUploaderManagerDlg::kInstallButton)->GetRect()}));
        // The scheme changes as the program changes it: the toolkit's variant, then every window told.
        UseScheme(true);
        Settle(5);
        RedoUiColours(&dialog);
        Settle(20);
        KeepShot(CaptureClient(&dialog), "uploader-manager-dark");
        UseScheme(false);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages_.empty());
}

// Use runs the installed plug-in's first command on the pictures selected when the manager
// opened and keeps it as the default uploader, which is selected the next time.
TEST_F(UploaderManager, UseRunsThePlugInOnTheSelectionAndKeepsItAsDefault) {
    ServeList(L"<PlugIns>" + Record(L"Second.apl", L"Second", L"1.0.0", L"", L"", false) +
              Record(L"Uploader.apl", L"Picture Uploader", L"100", Page("uploader.html"), L"", false) + L"</PlugIns>");
    SelectAll();
    ASSERT_TRUE(RunManager([&](CUploaderManagerDlg& dialog) {
        ASSERT_EQ(dialog.InstalledList()->GetItemCount(), 1) << "any version of it will do";
        Click(&dialog, CUploaderManagerDlg::kUseButton);
    }));
    EXPECT_EQ(InvokedFiles(), 2);
    EXPECT_EQ(DefaultUploader(), L"Uploader.apl");
}

// Without a source of the service's list the command is disabled, even with pictures selected;
// run anyway, or with an answer that is no list, it says so.
TEST_F(UploaderManager, NoServiceSaysSo) {
    SelectAll();
    EXPECT_FALSE(Enabled(kUploaderCommand)) << "no list of services to offer";
    // The message box handler answers at once: no manager is ever made modal here.
    const auto run = [this] {
        wxCommandEvent event(wxEVT_MENU, kUploaderCommand);
        frame_->ProcessWindowEvent(event);
        EXPECT_EQ(OpenManager(), nullptr);
    };
    run();
    ServeList(L"<Other/>");
    ASSERT_TRUE(Enabled(kUploaderCommand)) << "pictures are selected and a source is set";
    run();
    ServeList(L"<PlugIns><broken");
    run();
    ASSERT_EQ(messages_.size(), 3u);
    EXPECT_EQ(messages_[0], LoadResourceString(nullptr, 21265));
    frame_->GetFileListController()->SelectIdentifiersFocus({}, -1);
    Settle(2);
    EXPECT_FALSE(Enabled(kUploaderCommand)) << "nothing to share";
}

// Without a source the list comes from the address set, over https only: a plain http address
// is refused with its own message even where a server would send a good list.
TEST_F(UploaderManager, AListAddressThatIsNotHttpsIsRefused) {
    LoopbackServer server(folder_ / "site", true);
    ASSERT_GT(server.Port(), 0);
    std::ofstream(folder_ / "site" / "plugins.xml") << win::WideToUtf8(StandardList());
    SelectAll();
    const std::wstring closed = L"https://127.0.0.1:" + std::to_wstring(LoopbackServer::ClosedPort()) + L"/plugins.xml";
    struct Case {
        std::wstring address;
        unsigned message;
    };
    EXPECT_FALSE(Enabled(kUploaderCommand)) << "neither a source nor an address";
    for (const Case& c : {Case{server.Url("plugins.xml"), 21411u}, Case{closed, 21265u}}) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kLumvueRegistryKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        RegistryKey setting;
        ASSERT_EQ(setting.Open(HKEY_CURRENT_USER, kLumvueRegistryKeyPath), ERROR_SUCCESS);
        ASSERT_EQ(setting.SetString(L"UploadServicesAddress", c.address.c_str()), ERROR_SUCCESS);
        setting.Close();
        EXPECT_TRUE(Enabled(kUploaderCommand)) << "the address is a source of the list";
        messages_.clear();
        wxCommandEvent event(wxEVT_MENU, kUploaderCommand);
        frame_->ProcessWindowEvent(event);
        EXPECT_EQ(OpenManager(), nullptr) << win::WideToUtf8(c.address);
        ASSERT_EQ(messages_.size(), 1u) << win::WideToUtf8(c.address);
        EXPECT_EQ(messages_[0], LoadResourceString(nullptr, c.message)) << win::WideToUtf8(c.address);
    }
}

// Install from a loopback server: a download whose signature does not verify installs nothing
// and says so; the server's closed port gives its own warning.
TEST_F(UploaderManager, InstallWarnsWhenTheDownloadFails) {
    ServeList(StandardList());
    SelectAll();
    ASSERT_TRUE(RunManager([&](CUploaderManagerDlg& dialog) {
        dialog.InstallableList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Click(&dialog, CUploaderManagerDlg::kInstallButton);
        EXPECT_EQ(dialog.InstallableList()->GetItemCount(), 2) << "the lists stay as they were";
    }));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], LoadResourceString(nullptr, 21403));
    LoopbackServer server(folder_ / "site", true);
    ASSERT_GT(server.Port(), 0);
    fs::copy_file(LUMVUE_UPLOAD_PLUGIN, folder_ / "site" / "Other.apl");
    std::ofstream(folder_ / "site" / "Other.apl.sig") << std::string(64, 'x');
    ServeList(StandardList(server.Url("Other.apl")));
    ASSERT_TRUE(RunManager([&](CUploaderManagerDlg& dialog) {
        dialog.InstallableList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Click(&dialog, CUploaderManagerDlg::kInstallButton);
    }));
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1], LoadResourceString(nullptr, 21408));
    EXPECT_FALSE(fs::exists(folder_ / "data" / "lumvue" / "PlugIns" / "Other.apl"));
    EXPECT_EQ(plugIns_.FindCommandExtensionByFileName(L"Other.apl"), nullptr);
}

}  // namespace
}  // namespace UploaderManagerWindowTest_cpp
