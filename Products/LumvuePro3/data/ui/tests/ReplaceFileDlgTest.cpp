#include "DataUI/ReplaceFileDlg.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "Data/DataManager.h"
#include "Data/FileOperation.h"
#include "DataUI/FileOperationDialogs.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "LooksRight.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "PlugIns/PlugInManager.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace ReplaceFileDlgTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// A fresh folder and options store, the codec plug-ins, and the messages the dialog shows.
class ReplaceDialog : public testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/lumvue-replace-plugins-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        plugins_ = new fs::path(tmpl);
        fs::create_directories(*plugins_ / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (*plugins_ / "hives").c_str(), 1);
        registry::CloseHives();
        InitDIBManager();
        manager_ = new CPlugInManager;
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (*plugins_ / "journal").string();
        manager_->Init(host, 1);
        manager_->SetQuietMode();
        manager_->AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        manager_->LoadPlugIns();
        SetImagePlugInManager(manager_);
    }
    static void TearDownTestSuite() {
        SetImagePlugInManager(nullptr);
        delete manager_;
        registry::CloseHives();
        fs::remove_all(*plugins_);
        delete plugins_;
    }
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "lumvue-replace-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir_ = t;
        fs::create_directories(dir_ / "from");
        fs::create_directories(dir_ / "to");
        options_ = std::make_unique<COptions>(L"Software\\Vyk Systems\\Lumvue Replace Test");
        {
            auto files = options_->GetFileOperationOptions().Lock();
            files->m_confirmDelete = 0;
            files->m_useRecycleBin = 0;
        }
        old_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            shown_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(old_);
        options_.reset();
        fs::remove_all(dir_);
    }
    static void Picture(const fs::path& path, const char* size, const char* fill) {
        const std::string command = std::string("convert -size ") + size + " " + fill + " '" + path.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    ReplaceFileDlg* Dialog(const std::string& name, int templateID) {
        auto* dialog = new ReplaceFileDlg(nullptr, manager.GetDirEntry(W(dir_ / "from" / name)), W(dir_ / "to"),
                                          win::Utf8ToWide(name), templateID, &manager, options_.get());
        return dialog;
    }
    static void Pump(int times = 20) {
        for (int i = 0; i < times; ++i) wxYield(), wxMilliSleep(10);
    }
    static const std::wstring& Text(UINT id, const wchar_t* fallback) {
        static std::wstring text;
        text = LoadResourceString(nullptr, id);
        if (text.empty()) text = fallback;
        return text;
    }

    static fs::path* plugins_;
    static CPlugInManager* manager_;
    CDataManager manager;
    fs::path dir_;
    std::unique_ptr<COptions> options_;
    MessageBoxHandler old_;
    std::vector<std::wstring> shown_;
};
fs::path* ReplaceDialog::plugins_ = nullptr;
CPlugInManager* ReplaceDialog::manager_ = nullptr;

}  // namespace

// A typed name is checked before the dialog ends; apply-to-all takes the first free name.
TEST_F(ReplaceDialog, RenameChecksTheTypedName) {
    for (const char* name : {"a.txt", "taken.txt"}) std::ofstream(dir_ / "to" / name) << "old";
    std::ofstream(dir_ / "from" / "a.txt") << "new";
    std::ofstream(dir_ / "to" / "a_2.txt") << "old";
    ReplaceFileDlg* dialog = Dialog("a.txt", 220);
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(kReplaceNameEdit));
    ASSERT_NE(edit, nullptr);
    struct Case {
        const wchar_t* typed;
        UINT text;
        const wchar_t* fallback;
    };
    for (const Case& c : {Case{L"", 1142, L"Please type a name."},
                          Case{L"a:b.txt", 1119, L"A file name cannot contain"},
                          Case{L"taken.txt", 1137, L"A file of this name exists already."}}) {
        shown_.clear();
        edit->SetValue(c.typed);
        dialog->Command(kReplaceRename);
        EXPECT_EQ(dialog->GetEndCode(), 0) << "stays open for " << win::WideToUtf8(c.typed);
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].substr(0, 20), Text(c.text, c.fallback).substr(0, 20));
    }
    edit->SetValue(L"fresh.txt");
    dialog->Command(kReplaceRename);
    EXPECT_EQ(dialog->GetEndCode(), kReplaceRename);
    EXPECT_EQ(dialog->GetTargetPath(), W(dir_ / "to" / "fresh.txt"));
    dialog->Destroy();

    // An existing file an hour older: the new one is newer.
    fs::last_write_time(dir_ / "to" / "a.txt", fs::last_write_time(dir_ / "from" / "a.txt") - std::chrono::hours(1));
    dialog = Dialog("a.txt", 220);
    auto* all = dynamic_cast<wxCheckBox*>(dialog->FindWindow(kReplaceApplyToAll));
    all->SetValue(true);
    dialog->Command(kReplaceApplyToAll);
    EXPECT_FALSE(dialog->FindWindow(kReplaceNameEdit)->IsEnabled());
    dialog->Command(kReplaceRename);
    EXPECT_EQ(dialog->GetEndCode(), kReplaceRename);
    EXPECT_TRUE(dialog->GetApplyToAll());
    EXPECT_EQ(dialog->GetTargetPath(), W(dir_ / "to" / "a_3.txt"));
    EXPECT_EQ(dialog->GetComparison().verdictTexts, std::vector<UINT>{1155}) << "the plain dialog compares dates";
    dialog->Destroy();
}

// Deleting either file ends the dialog with skip once the file is gone.
TEST_F(ReplaceDialog, DeletingAFileEndsWithSkip) {
    for (const int command : {kReplaceDeleteExisting, kReplaceDeleteSource}) {
        std::ofstream(dir_ / "to" / "a.txt") << "old";
        std::ofstream(dir_ / "from" / "a.txt") << "new";
        ReplaceFileDlg* dialog = Dialog("a.txt", 220);
        EXPECT_TRUE(dialog->FindWindow(kReplaceDeleteSource)->IsEnabled());
        dialog->Command(command);
        EXPECT_EQ(dialog->GetEndCode(), kReplaceSkip) << command;
        EXPECT_FALSE(fs::exists(dir_ / (command == kReplaceDeleteExisting ? "to" : "from") / "a.txt"));
        EXPECT_TRUE(fs::exists(dir_ / (command == kReplaceDeleteExisting ? "from" : "to") / "a.txt"));
        dialog->Destroy();
    }
}

// Two images of different sizes at fit, side by side; zoom limits, linked panning and the view menu.
TEST_F(ReplaceDialog, ImagesSideBySide) {
    Picture(dir_ / "to" / "p.jpg", "120x90", "gradient:red-blue");
    Picture(dir_ / "from" / "p.jpg", "240x180", "gradient:yellow-green");
    ReplaceFileDlg* dialog = Dialog("p.jpg", 221);
    dialog->SetPosition(wxPoint(20, 20));
    dialog->Show();
    Pump(10);
    dialog->StartLoading();
    for (int i = 0; i < 200 && (dialog->GetView(true)->IsDecodeThreadRunning() ||
                                dialog->GetView(false)->IsDecodeThreadRunning());
         ++i)
        Pump(1);
    dialog->GetView(true)->FitBoth();
    Pump(20);
    // The picture of both views as the screen shows them.
    const wxRect left = dialog->FindWindow(3762)->GetScreenRect(), right = dialog->FindWindow(3767)->GetScreenRect();
    const wxRect both = left.Union(right);
    wxBitmap shot(both.width, both.height, 24);
    {
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, both.width, both.height, &screen, both.x, both.y);
    }
    EXPECT_TRUE(MatchesReference(shot.ConvertToImage(), "replace-file-images"));
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog));
    EXPECT_EQ(dialog->GetComparison().verdictTexts.front(), 1154u);

    // Zoom buttons stop at the limits.
    MCImageView* existing = dialog->GetView(false);
    MCImageView* incoming = dialog->GetView(true);
    for (MCImageView* view : {existing, incoming}) view->SetZoom(100);
    dialog->UpdateZoomButtons();
    EXPECT_FALSE(dialog->FindWindow(kReplaceZoomIn)->IsEnabled());
    EXPECT_TRUE(dialog->FindWindow(kReplaceZoomOut)->IsEnabled());
    for (MCImageView* view : {existing, incoming}) view->SetZoom(0.01);
    dialog->UpdateZoomButtons();
    EXPECT_TRUE(dialog->FindWindow(kReplaceZoomIn)->IsEnabled());
    EXPECT_FALSE(dialog->FindWindow(kReplaceZoomOut)->IsEnabled());
    dialog->Command(kReplaceZoomIn);
    EXPECT_NEAR(existing->GetZoom(), 0.01 * 1.41421356, 1e-6);

    // Panning one view pans the other by the ratio of the sizes (the new image is twice as large).
    for (const int unison : {1, 0}) {
        options_->GetMoveCopyOptions().Lock()->m_scrollUnison = unison;
        for (MCImageView* view : {existing, incoming}) {
            view->SetZoom(4);
            view->ScrollTo(POINT{0, 0});
        }
        const POINT moved = existing->ScrollBy(40, 30);
        ASSERT_GT(moved.x, 0);
        const POINT partner = incoming->GetScrollPosition();
        if (unison) {
            EXPECT_EQ(partner.x, existing->GetScrollPosition().x * 2);
            EXPECT_EQ(partner.y, existing->GetScrollPosition().y * 2);
        } else {
            EXPECT_EQ(partner.x, 0);
            EXPECT_EQ(partner.y, 0);
        }
    }

    // The view menu's marks follow the settings.
    for (const int show : {0, 1, 2}) {
        options_->GetMoveCopyOptions().Lock()->m_showImages = show;
        options_->GetMoveCopyOptions().Lock()->m_scrollUnison = show == 1;
        std::unique_ptr<wxMenu> menu(dialog->BuildViewMenu());
        EXPECT_EQ(menu->IsChecked(kReplaceNoImages), show == 0);
        EXPECT_EQ(menu->IsChecked(kReplaceFitted), show == 1);
        EXPECT_EQ(menu->IsChecked(kReplaceUnfitted), show == 2);
        EXPECT_EQ(menu->IsChecked(kReplaceUnison), show == 1);
        EXPECT_EQ(menu->IsEnabled(kReplaceUnison), show != 0);
    }
    options_->GetMoveCopyOptions().Lock()->m_showImages = 1;
    dialog->Command(kReplaceNoImages);
    EXPECT_EQ(options_->GetMoveCopyOptions().Lock()->m_showImages, 0);
    EXPECT_FALSE(dialog->FindWindow(3762)->IsShown());
    EXPECT_FALSE(dialog->FindWindow(kReplaceZoomIn)->IsEnabled());
    dialog->Command(kReplaceUnison);
    dialog->Destroy();
    Pump(5);
}

// A copy of twenty files through the data manager with the installed windows: the replace
// dialog comes up for the first collision, and skip with apply-to-all serves the rest.
TEST_F(ReplaceDialog, CopyWithCollisionsAppliesTheChoiceToTheRest) {
    CFileOperationRequest request;
    request.operation = kFileOpCopy;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        std::ofstream(dir_ / "from" / name) << "new";
        if (i % 2 == 0) std::ofstream(dir_ / "to" / name) << "old";
        request.AddEntry(manager.GetDirEntry(W(dir_ / "from" / name)));
    }
    request.target = manager.GetDirEntry(W(dir_ / "to"));
    InstallFileOperationWindows(options_.get());
    int dialogs = 0;
    // Inside the dialog's modal loop: tick apply-to-all and skip.
    std::function<void()> answer = [&] {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<ReplaceFileDlg*>(top);
            if (!dialog || !dialog->IsModal()) continue;
            ++dialogs;
            dynamic_cast<wxCheckBox*>(dialog->FindWindow(kReplaceApplyToAll))->SetValue(true);
            dialog->Command(kReplaceApplyToAll);
            dialog->Command(kReplaceSkip);
            return;
        }
        wxTheApp->CallAfter(answer);
    };
    wxTheApp->CallAfter(answer);
    int32_t result = -99;
    manager.DoFileOperation(&request, nullptr, &result);
    RemoveFileOperationWindows();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dialogs, 1);
    for (int i = 0; i < 20; ++i) {
        std::ifstream file(dir_ / "to" / ("f" + std::to_string(i) + ".txt"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), i % 2 == 0 ? "old" : "new") << i;
    }
}

}  // namespace
}  // namespace ReplaceFileDlgTest_cpp
