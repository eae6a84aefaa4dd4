// The two excluded-drive warnings run in their modal loops over a frame that records what it is
// asked to take back into the catalog: each choice and its check box, with the option values read
// back afterwards, and the catalog roots of the drive's kind handed over.
#include "BrowserNavigationUI/ExcludedDriveWarnings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>

#include "Browser/ExclusionController.h"
#include "Browser/IBrowser.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "GtkTheme/ThemeVariant.h"
#include "LooksRight.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"
#include "Win/TextCodec.h"

namespace ExcludedDriveWarningsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Catalog roots over the test's folders, of the kinds the warnings look for.
struct RootsCatalog : CNullCatalog {
    int32_t GetFolderRootList(std::vector<CDBFolderRootRec>& out) override {
        if (failRoots) return 512;
        out = roots;
        return kCatalogCreated;
    }
    int32_t GetFolderRootRec(int64_t id, CDBFolderRootRec& out) override {
        for (const CDBFolderRootRec& root : roots)
            if (root.ID == id) {
                out = root;
                return kCatalogCreated;
            }
        return kCatalogNoDatabase;
    }
    void Add(int64_t id, const wchar_t* type, const fs::path& path) {
        CDBFolderRootRec root;
        root.ID = id, root.RootType = type, root.SysPath = win::Utf8ToWide(path.string());
        roots.push_back(root);
    }
    std::vector<CDBFolderRootRec> roots;
    bool failRoots = false;
};

// The frame: its options and catalog, and the folders it is asked to take back in.
struct RecordingFrame : IBrowser {
    // Each frame its own options key, so that no case sees another's values.
    explicit RecordingFrame(int number)
        : options(L"Software\\Vyk Systems\\ExcludedDriveWarningsTest" + std::to_wstring(number)) {}
    COptions* GetOptions() override { return &options; }
    CDataManager* GetDataManager() override { return &manager; }
    int SetFoldersExcluded(wxWindow* owner, int exclude, const CDirRefTable& items, int showMessages,
                           int skipChecks) override {
        std::string call = "exclude " + std::to_string(exclude) + " messages " + std::to_string(showMessages) +
                           " checks skipped " + std::to_string(skipChecks) + (owner ? " owned" : " unowned") + ":";
        for (int i = 0; i < items.GetCount(); ++i)
            call += " " + fs::path(items.GetAt(i)->GetPath()).filename().string();
        calls.push_back(call);
        return 1;
    }
    RootsCatalog catalog;
    CDataManager manager{&catalog};
    COptions options;
    std::vector<std::string> calls;
};

class ExcludedDriveWarnings : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("excluded-drives-" + std::to_string(::getpid()));
        for (const char* folder : {"disc", "disc2", "stick", "usb", "local"}) fs::create_directories(root_ / folder);
        registry::CloseHives();
        ::setenv("LUMVUE_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
        frame_ = std::make_unique<RecordingFrame>(0);
        owner_ = new wxFrame(nullptr, wxID_ANY, "frame", wxPoint(40, 40), wxSize(500, 300));
        owner_->Show();
        Settle(5);
    }
    void TearDown() override {
        owner_->Destroy();
        Settle(2);
        frame_.reset();
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(root_);
    }
    // Runs the dialog modally; `inside` acts on it while it shows and ends it.
    static int RunModal(wxDialog& dialog, std::function<void(wxDialog&)> inside) {
        wxTheApp->CallAfter([&dialog, inside] {
            for (int i = 0; i < 200 && !(dialog.IsShownOnScreen() && dialog.IsModal()); ++i) Settle(1);
            Settle(5);
            inside(dialog);
        });
        return dialog.ShowModal();
    }
    static void Click(wxWindow& dialog, int id) {
        wxWindow* control = dialog.FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
            radio->SetValue(true);
            wxCommandEvent event(wxEVT_RADIOBUTTON, id);
            event.SetEventObject(radio);
            radio->ProcessWindowEvent(event);
            return;
        }
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }
    static void Tick(wxWindow& dialog, int id, bool value) {
        auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(id));
        ASSERT_NE(box, nullptr) << id;
        box->SetValue(value);
    }
    // "inform about discs, inform about removable drives, exclude CD drives, exclude removable".
    std::string Options() {
        int norriths = 0, removable = 0, excludeCD = 0, excludeRemovable = 0;
        {
            auto lock = frame_->options.GetBrowserOptions().Lock();
            norriths = lock->m_informAboutNorriths;
            removable = lock->m_informAboutRemoveableDrives;
        }
        {
            auto lock = frame_->options.GetFileListOptions().Lock();
            excludeCD = lock->m_alwaysExcludeCDDrives;
            excludeRemovable = lock->m_alwaysExcludeRemovableDrives;
        }
        return std::to_string(norriths) + std::to_string(removable) + std::to_string(excludeCD) +
               std::to_string(excludeRemovable);
    }

    fs::path root_;
    std::unique_ptr<RecordingFrame> frame_;
    int frames_ = 0;
    wxFrame* owner_ = nullptr;
};

}  // namespace

// Each choice of the CD-ROM warning with the check box set or not: the options afterwards, the
// catalogue result, and the CD-ROM roots (any letter case) handed back to the frame.
TEST_F(ExcludedDriveWarnings, TheCDWarningsChoicesAndItsCheckBox) {
    const std::string includeDiscs = "exclude 0 messages 1 checks skipped 0 owned: disc disc2";
    const struct {
        int choice;
        bool check;
        int answer;
        std::string options;  // as Options() reads them
        int catalogue;
        std::vector<std::string> calls;
        bool checkEnabled;
    } cases[] = {
        {CExcludedCDDriveWarningDlg::kKeepExcluding, false, wxID_OK, "1111", 0, {}, true},
        {CExcludedCDDriveWarningDlg::kKeepExcluding, true, wxID_OK, "0111", 0, {}, true},
        {CExcludedCDDriveWarningDlg::kCatalogueDisc, true, wxID_OK, "1111", 1, {}, false},
        {CExcludedCDDriveWarningDlg::kStopExcluding, false, wxID_OK, "1101", 0, {includeDiscs}, false},
        {CExcludedCDDriveWarningDlg::kStopExcluding, true, wxID_OK, "1101", 0, {includeDiscs}, false},
        {CExcludedCDDriveWarningDlg::kStopExcluding, true, wxID_CANCEL, "1111", 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.choice) + (c.check ? " checked" : "") + (c.answer == wxID_OK ? " OK" : " Cancel"));
        frame_ = std::make_unique<RecordingFrame>(++frames_);
        frame_->catalog.Add(1, L"CD/DVD", root_ / "disc");
        frame_->catalog.Add(2, L"Local", root_ / "local");
        frame_->catalog.Add(3, L"cd/dvd", root_ / "disc2");
        CExcludedCDDriveWarningDlg dialog(owner_, frame_.get());
        bool enabled = false;
        const int answer = RunModal(dialog, [&](wxDialog& d) {
            Tick(d, CExcludedCDDriveWarningDlg::kDontInformAgain, c.check);
            Click(d, c.choice);
            enabled = d.FindWindow(CExcludedCDDriveWarningDlg::kDontInformAgain)->IsEnabled();
            if (c.answer == wxID_OK)
                Click(d, wxID_OK);
            else
                d.EndModal(wxID_CANCEL);
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(enabled, c.checkEnabled);
        EXPECT_EQ(Options(), c.options);
        EXPECT_EQ(dialog.GetCatalogueResult(), c.catalogue);
        EXPECT_EQ(frame_->calls, c.calls);
    }
}

// Both buttons of the removable-drive warning honour the check box; only "include now" stops
// leaving the drives out and hands the removable roots back. An unreadable root list still asks
// the frame, with no items.
TEST_F(ExcludedDriveWarnings, TheRemovableWarningsButtonsHonourTheCheckBox) {
    const std::string includeSticks = "exclude 0 messages 1 checks skipped 0 owned: stick usb";
    const struct {
        int button;
        bool check;
        int answer;
        std::string options;
        std::vector<std::string> calls;
    } cases[] = {
        {CExcludedRemoveableDriveWarningDlg::kIncludeNow, false, wxID_OK, "1110", {includeSticks}},
        {CExcludedRemoveableDriveWarningDlg::kIncludeNow, true, wxID_OK, "1010", {includeSticks}},
        {CExcludedRemoveableDriveWarningDlg::kKeep, false, wxID_CANCEL, "1111", {}},
        {CExcludedRemoveableDriveWarningDlg::kKeep, true, wxID_CANCEL, "1011", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + (c.check ? " checked" : ""));
        frame_ = std::make_unique<RecordingFrame>(++frames_);
        frame_->catalog.Add(4, L"Removable", root_ / "stick");
        frame_->catalog.Add(2, L"Local", root_ / "local");
        frame_->catalog.Add(5, L"REMOVABLE", root_ / "usb");
        CExcludedRemoveableDriveWarningDlg dialog(owner_, frame_.get());
        const int answer = RunModal(dialog, [&](wxDialog& d) {
            Tick(d, CExcludedRemoveableDriveWarningDlg::kDontInformAgain, c.check);
            Click(d, c.button);
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(Options(), c.options);
        EXPECT_EQ(frame_->calls, c.calls);
    }
    frame_->catalog.failRoots = true;
    CExcludedRemoveableDriveWarningDlg dialog(owner_, frame_.get());
    RunModal(dialog, [&](wxDialog& d) { Click(d, CExcludedRemoveableDriveWarningDlg::kIncludeNow); });
    EXPECT_EQ(frame_->calls.back(), "exclude 0 messages 1 checks skipped 0 owned:");
}

// Both warnings against their references in the light theme, and in the dark one with every
// control inside the window and every label readable.
TEST_F(ExcludedDriveWarnings, BothWarningsLookRight) {
    for (const bool dark : {false, true}) {
        SetThemeVariant(dark ? ThemeVariant::kDark : ThemeVariant::kLight);
        Settle(5);
        for (const bool cd : {true, false}) {
            std::unique_ptr<wxDialog> dialog;
            if (cd)
                dialog = std::make_unique<CExcludedCDDriveWarningDlg>(owner_, frame_.get());
            else
                dialog = std::make_unique<CExcludedRemoveableDriveWarningDlg>(owner_, frame_.get());
            RunModal(*dialog, [&](wxDialog& d) {
                const wxImage shot = CaptureFromScreen(&d);
                if (dark) {
                    EXPECT_TRUE(looks::ControlsInsideTheirWindows(&d));
                    EXPECT_TRUE(looks::LabelsAreReadable(&d, shot, d.GetScreenPosition()));
                } else {
                    EXPECT_TRUE(MatchesReference(shot, cd ? "excluded-cd-drive-warning" : "excluded-removable-drive-warning"));
                }
                d.EndModal(wxID_CANCEL);
            });
        }
    }
    SetThemeVariant(ThemeVariant::kLight);
}

}  // namespace
}  // namespace ExcludedDriveWarningsTest_cpp
