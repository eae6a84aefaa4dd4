// The phone wizard in the test's own process, over a phone folder of JPEGs made by the test and a
// registry of its own: thirty photos in two subfolders copied into a dated folder with the bar at
// thirty, then a second run that copies only the three added; stop and continue, and Cancel
// answered No, which both let the copy go on to the end without copying a photo twice; a folder
// without photos; the folder checks of Next; the mounts offered for the phone folder. Light and
// dark shots of the three pages.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/VykProgress.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "FileListUI/FileListCtrl.h"
#include "FoundationUI/WindowHelpers.h"
#include "GtkTheme/ThemeVariant.h"
#include "Import/MobilePhoneSync.h"
#include "ImportTestFrame.h"
#include "ImportUI/MobilePhoneWizard.h"
#include "ImportUI/TwainFileList.h"
#include "ImportWindowTesting.h"
#include "Options/Options.h"
#include "ProgramTesting/Commands.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace MobilePhoneWizardTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::Click;
using testing_frame::PumpUntil;
using testing_program::kHangBound;

constexpr const wchar_t* kAppKey = L"Software\\LumvueTest\\PhoneWizard";

// The wizard's frame: its window, options and image cache, and the browse Finish asks for. The
// copy worker asks it for the data manager once per copy: a gate armed by the test holds the
// worker there (once) until the test lets it go.
class PhoneBrowser : public ImportTestFrame {
public:
    explicit PhoneBrowser(CDataManager* data, wxWindow* window)
        : ImportTestFrame(data), options(L"Software\\LumvueTest\\PhoneWizardOptions"), cache(nullptr, 64ull << 20),
          window_(window), ui_(std::this_thread::get_id()) {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    wxWindow* GetFrameWnd() override { return window_; }
    void BrowseItems(const CDirRefTable& items, int, int) override {
        for (int i = 0; i < items.GetCount(); ++i) browsed.push_back(items.GetAt(i)->GetPath());
    }
    CDataManager* GetDataManager() override {
        if (std::this_thread::get_id() != ui_) {
            std::unique_lock hold(lock_);
            if (armed_) {
                armed_ = false;
                waiting_ = true;
                changed_.notify_all();
                changed_.wait(hold, [&] { return released_; });
                waiting_ = false;
            }
        }
        return ImportTestFrame::GetDataManager();
    }
    void ArmGate() {
        const std::lock_guard hold(lock_);
        armed_ = true;
        released_ = false;
    }
    bool WorkerAtGate() {
        const std::lock_guard hold(lock_);
        return waiting_;
    }
    void ReleaseGate() {
        const std::lock_guard hold(lock_);
        released_ = true;
        changed_.notify_all();
    }

    COptions options;
    CImageCache cache;
    std::vector<std::wstring> browsed;

private:
    wxWindow* window_;
    std::thread::id ui_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool armed_ = false, waiting_ = false, released_ = false;
};

// "<destination>/yyyyMMdd_HHmmss"
bool IsDatedFolderOf(const std::wstring& folder, const fs::path& destination) {
    const fs::path path(win::WideToUtf8(folder));
    return path.parent_path() == destination && std::regex_match(path.filename().string(), std::regex(R"(\d{8}_\d{6})"));
}

class MobilePhoneWizardWindow : public import_testing::CardFixture {
protected:
    MobilePhoneWizardWindow() : CardFixture("lumvue-phone-wizard") {}
    void SetUp() override {
        CardFixture::SetUp();
        testing_frame::UseStringTable(LUMVUE_STRINGS);
        SetUiColorScheme(0);
        m_phone = folder_ / "phone";
        m_dest = folder_ / "pictures" / "from phone";
        m_window = new wxFrame(nullptr, wxID_ANY, "frame", wxPoint(0, 0), wxSize(300, 200));
        m_window->Show();
        m_browser = std::make_unique<PhoneBrowser>(&m_data, m_window);
        m_previous = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring& caption, UINT) {
            m_messages.push_back(text);
            m_captions.push_back(caption);
            return m_answer;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(m_previous);
        SetThemeVariant(ThemeVariant::kLight);
        SetUiColorScheme(0);
        CardFixture::TearDown();
        m_browser.reset();
    }

    // Runs the wizard of a new sync object over the frame; `steps` run inside its loop. The sync
    // object goes afterwards (its database committed, its settings saved).
    int RunWizard(const std::function<void(CMobilePhoneWizardSheet&)>& steps) {
        CMobilePhoneSync sync(kAppKey);
        sync.SetFrame(m_browser.get());
        m_sync = &sync;
        CMobilePhoneWizardSheet sheet(CMobilePhoneSync::kWizardCaptionText, sync, 0);
        sheet.SetMountSource([] { return std::vector<shell::VolumeMonitor::Mount>(); });
        m_sheet = &sheet;
        sheet.CallAfter([&] {
            Settle(3);
            steps(sheet);
            if (sheet.IsModal()) sheet.EndModal(wxID_CANCEL);
        });
        const int answer = sheet.Run();
        m_copied = sync.GetCopiedCount();
        m_copyDestination = sync.GetCopyDestination();
        m_sheet = nullptr;
        m_sync = nullptr;
        return answer;
    }
    void SetFolders(const fs::path& phone, const fs::path& destination) {
        Field(kPhoneFolderEdit)->ChangeValue(phone.wstring());
        Field(kPhoneDestinationEdit)->ChangeValue(destination.wstring());
        m_sheet->Welcome()->UpdateButtons();
    }
    wxTextCtrl* Field(int id) { return static_cast<wxTextCtrl*>(m_sheet->Welcome()->FindWindow(id)); }
    CMobilePhoneCopyPhotosPage& Copy() { return *m_sheet->CopyPhotos(); }
    void Next() {
        ASSERT_TRUE(m_sheet->FindWindow(wxID_FORWARD)->IsEnabled());
        Click(m_sheet, wxID_FORWARD);
    }
    // The copy page once its run has ended: the stop button off again after `count` copies.
    bool WaitForCopyEnd(int count) {
        return PumpUntil([&] {
            return m_sheet->GetCurrentPage() == &Copy() && m_sync->GetCopiedCount() == count &&
                   !Copy().StopButton()->IsEnabled() && m_sheet->GetWizardButtons() == (kPhoneButtonBack | kPhoneButtonNext);
        }, kHangBound);
    }
    // Next over the phone folder, and the worker held in its first copy while the copy page shows
    // its stop button.
    bool CopyUntilHeld() {
        SetFolders(m_phone, m_dest);
        m_browser->ArmGate();
        Next();
        return PumpUntil([&] { return m_browser->WorkerAtGate() && Copy().StopButton()->IsEnabled(); }, kHangBound);
    }
    void Shoot(const std::string& name) {
        for (const auto& [variant, scheme, look] :
             {std::tuple{ThemeVariant::kLight, 0, "light"}, std::tuple{ThemeVariant::kDark, 2, "dark"}}) {
            SetThemeVariant(variant);
            // The list's colours are the scheme's.
            SetUiColorScheme(scheme);
            Copy().List()->GetList()->OnOptionsChanged();
            Copy().List()->GetList()->Refresh();
            // The sheet's background in the theme's shade: painted anew.
            EXPECT_TRUE(PumpUntil([&, dark = variant == ThemeVariant::kDark] {
                const wxImage shot = testing_frame::CaptureClient(m_sheet);
                if (!shot.IsOk()) return false;
                const int grey = (shot.GetRed(2, 2) + shot.GetGreen(2, 2) + shot.GetBlue(2, 2)) / 3;
                return dark ? grey < 110 : grey > 150;
            }, kHangBound)) << name << " " << look;
            import_testing::SaveShot(m_sheet, "phone-wizard-" + name + "-" + look);
        }
        SetThemeVariant(ThemeVariant::kLight);
        SetUiColorScheme(0);
        Copy().List()->GetList()->OnOptionsChanged();
    }
    size_t DatedFolders() {
        size_t n = 0;
        if (fs::exists(m_dest))
            for (const auto& entry : fs::directory_iterator(m_dest)) n += entry.is_directory();
        return n;
    }
    // No copy under the destination has a name the free-name rule made (name_2, name_3 ...).
    bool NoCopyTwice() {
        if (!fs::exists(m_dest)) return true;
        for (const auto& entry : fs::recursive_directory_iterator(m_dest))
            if (entry.is_regular_file() && entry.path().stem().string().find('_', 4) != std::string::npos) return false;
        return true;
    }

    fs::path m_phone;
    std::unique_ptr<PhoneBrowser> m_browser;
    CMobilePhoneSync* m_sync = nullptr;
    CMobilePhoneWizardSheet* m_sheet = nullptr;
    int m_copied = 0;
    std::wstring m_copyDestination;
    MessageBoxHandler m_previous;
    std::vector<std::wstring> m_messages, m_captions;
    int m_answer = IDOK;
};

TEST_F(MobilePhoneWizardWindow, ThirtyPhotosCopyIntoADatedFolderAndASecondRunOnlyTheThreeAdded) {
    import_testing::MakeJpegs(m_phone / "DCIM" / "100PHONE", 15, 64, 48, 2);
    import_testing::MakeJpegs(m_phone / "DCIM" / "101PHONE", 15, 64, 48, 2);
    const int first = RunWizard([&](CMobilePhoneWizardSheet& sheet) {
        EXPECT_EQ(sheet.GetWizardButtons(), kPhoneButtonsNone) << "no folders yet";
        SetFolders(m_phone, m_dest);
        EXPECT_EQ(sheet.GetWizardButtons(), kPhoneButtonNext);
        Shoot("welcome");
        Next();
        ASSERT_TRUE(WaitForCopyEnd(30));
        EXPECT_EQ(Copy().Progress()->State().GetMax(), 30);
        EXPECT_EQ(Copy().Progress()->State().GetTargetPos(), 30);
        EXPECT_EQ(Copy().List()->GetItemCount(1), 30);
        // The bar's fill grows towards its position.
        EXPECT_TRUE(PumpUntil([&] { return Copy().Progress()->State().GetPos() == 30; }, kHangBound));
        Shoot("copy");
        Next();
        ASSERT_EQ(sheet.GetCurrentPage(), sheet.Finish());
        EXPECT_EQ(sheet.GetWizardButtons(), kPhoneButtonBack | kPhoneButtonFinish);
        EXPECT_TRUE(sheet.FindWindow(wxID_BACKWARD)->IsEnabled());
        EXPECT_FALSE(sheet.FindWindow(wxID_CANCEL)->IsShown());
        EXPECT_NE(static_cast<wxStaticText*>(sheet.Finish()->FindWindow(kPhoneSummary))->GetLabel().Find("30"), wxNOT_FOUND);
        EXPECT_TRUE(static_cast<wxCheckBox*>(sheet.Finish()->FindWindow(kPhoneShowDestinationBox))->GetValue());
        Shoot("finish");
        Click(&sheet, wxID_FORWARD);
    });
    EXPECT_EQ(first, CMobilePhoneWizardSheet::kFinished);
    EXPECT_EQ(m_copied, 30);
    EXPECT_TRUE(IsDatedFolderOf(m_copyDestination, m_dest)) << win::WideToUtf8(m_copyDestination);
    EXPECT_EQ(import_testing::CountFiles(win::PathOfWide(m_copyDestination)), 30u);
    EXPECT_TRUE(fs::is_regular_file(win::PathOfWide(m_copyDestination) / "DCIM" / "101PHONE" / "IMG_114.jpg"));
    EXPECT_EQ(m_browser->browsed, std::vector<std::wstring>{m_copyDestination}) << "Finish shows the new photos";
    EXPECT_TRUE(m_messages.empty());

    // Three more on the phone: the folders are the settings' now, and only those three are copied.
    import_testing::MakeJpegs(m_phone / "DCIM" / "102PHONE", 3, 64, 48, 2);
    const int second = RunWizard([&](CMobilePhoneWizardSheet& sheet) {
        EXPECT_EQ(Field(kPhoneFolderEdit)->GetValue().ToStdWstring(), m_phone.wstring());
        EXPECT_EQ(sheet.GetWizardButtons(), kPhoneButtonNext);
        Next();
        ASSERT_TRUE(WaitForCopyEnd(3));
        EXPECT_EQ(Copy().Progress()->State().GetTargetPos(), 3);
        EXPECT_EQ(Copy().List()->GetItemCount(1), 3);
        Next();
        Click(&sheet, wxID_FORWARD);
    });
    EXPECT_EQ(second, CMobilePhoneWizardSheet::kFinished);
    EXPECT_EQ(m_copied, 3);
    EXPECT_EQ(import_testing::CountFiles(m_dest), 33u);
    EXPECT_TRUE(NoCopyTwice());
}

// Next, Back and Next again with nothing changed: only new photos are looked for, into the same
// dated folder; the list keeps what was copied before, also after Back from the finish page.
TEST_F(MobilePhoneWizardWindow, BackAndNextWithoutChangesLooksOnlyForNewPhotos) {
    import_testing::MakeJpegs(m_phone, 4, 64, 48, 2);
    RunWizard([&](CMobilePhoneWizardSheet& sheet) {
        SetFolders(m_phone, m_dest);
        Next();
        ASSERT_TRUE(WaitForCopyEnd(4));
        const std::wstring dated = m_sync->GetCopyDestination();
        Click(&sheet, wxID_BACKWARD);
        ASSERT_EQ(sheet.GetCurrentPage(), sheet.Welcome());
        Next();
        EXPECT_EQ(m_sync->GetScanMode(), CMobilePhoneSync::kNewPhotosOnly);
        EXPECT_EQ(m_sync->GetCopyDestination(), dated);
        // The scan for new photos found none: the bar, at 0 when the page came, ends at the four.
        ASSERT_TRUE(PumpUntil([&] { return m_sync->GetPhotoCount() == 0 && !Copy().StopButton()->IsEnabled(); }, kHangBound));
        EXPECT_EQ(Copy().Progress()->State().GetTargetPos(), 4);
        EXPECT_EQ(Copy().List()->GetItemCount(1), 4);
        // Back from the finish page shows the copy page as it was, its bar at 0, without a scan.
        Next();
        ASSERT_EQ(sheet.GetCurrentPage(), sheet.Finish());
        Click(&sheet, wxID_BACKWARD);
        ASSERT_EQ(sheet.GetCurrentPage(), sheet.CopyPhotos());
        EXPECT_EQ(m_sync->GetScanMode(), CMobilePhoneSync::kNoScan);
        EXPECT_EQ(Copy().Progress()->State().GetTargetPos(), 0);
        EXPECT_EQ(Copy().List()->GetItemCount(1), 4);
        EXPECT_EQ(sheet.GetWizardButtons(), kPhoneButtonBack | kPhoneButtonNext);
    });
    EXPECT_EQ(DatedFolders(), 1u);
    EXPECT_EQ(import_testing::CountFiles(m_dest), 4u);
}

TEST_F(MobilePhoneWizardWindow, AFolderWithoutPhotosShowsTheEmptyListWithStopOff) {
    fs::create_directories(m_phone / "DCIM");
    std::ofstream(m_phone / "DCIM" / "notes.txt") << "not a photo";
    RunWizard([&](CMobilePhoneWizardSheet& sheet) {
        SetFolders(m_phone, m_dest);
        Next();
        const fs::path dated = win::PathOfWide(m_sync->GetCopyDestination());
        ASSERT_TRUE(IsDatedFolderOf(dated.wstring(), m_dest));
        // The run's empty dated folder goes again once the scan found nothing.
        ASSERT_TRUE(PumpUntil([&] { return !fs::exists(dated); }, kHangBound));
        EXPECT_EQ(sheet.GetWizardButtons(), kPhoneButtonBack | kPhoneButtonNext);
        EXPECT_TRUE(sheet.FindWindow(wxID_BACKWARD)->IsEnabled());
        EXPECT_TRUE(sheet.FindWindow(wxID_FORWARD)->IsEnabled());
        EXPECT_FALSE(Copy().StopButton()->IsEnabled());
        EXPECT_EQ(Copy().List()->GetItemCount(1), 0);
        EXPECT_EQ(Copy().List()->GetList()->GetEmptyText(), kPhoneEmptyListText);
        Shoot("empty");
    });
    EXPECT_TRUE(fs::is_directory(m_dest));
    EXPECT_EQ(DatedFolders(), 0u);
}

// Next's checks: the same folder, a destination inside the phone folder, a phone folder that is
// not there and a destination that cannot be made keep the page with their message; a folder
// beside the phone folder whose name begins with the phone folder's is accepted.
TEST_F(MobilePhoneWizardWindow, NextRefusesTheSameFolderAndOneInsideButNotOneBeside) {
    fs::create_directories(m_phone / "inner");
    fs::create_directories(folder_ / "phone2");
    const struct {
        fs::path destination;
        int message;  // 0: accepted
    } cases[] = {
        {m_phone, kPhoneSameFolderText},
        {m_phone / ".." / "phone" / "", kPhoneSameFolderText},
        {m_phone / "inner", kPhoneDestinationInsideText},
        {m_phone / "new" / "deeper", kPhoneDestinationInsideText},
        {folder_ / "phone2", 0},
        {folder_ / "phone2" / "made", 0},
    };
    for (const auto& c : cases) {
        m_messages.clear();
        RunWizard([&](CMobilePhoneWizardSheet& sheet) {
            SetFolders(m_phone, c.destination);
            Next();
            if (c.message) {
                EXPECT_EQ(sheet.GetCurrentPage(), sheet.Welcome());
                EXPECT_EQ(m_messages, std::vector<std::wstring>{LoadResourceString(nullptr, UINT(c.message))});
            } else {
                EXPECT_EQ(sheet.GetCurrentPage(), sheet.CopyPhotos());
                EXPECT_TRUE(m_messages.empty());
            }
        });
    }
    EXPECT_FALSE(fs::exists(m_phone / "new")) << "nothing is made for a refused destination";
    EXPECT_TRUE(fs::is_directory(folder_ / "phone2" / "made"));

    m_messages.clear();
    RunWizard([&](CMobilePhoneWizardSheet& sheet) {
        SetFolders(folder_ / "no phone", m_dest);
        Next();
        EXPECT_EQ(sheet.GetCurrentPage(), sheet.Welcome());
    });
    EXPECT_EQ(m_messages, std::vector<std::wstring>{LoadResourceString(nullptr, kPhoneFolderMissingText)});

    // A destination that cannot be made (a file stands where a folder goes): the system's text
    // under the new-folder caption, and the page stays.
    std::ofstream(folder_ / "a file") << "in the way";
    m_messages.clear();
    m_captions.clear();
    RunWizard([&](CMobilePhoneWizardSheet& sheet) {
        SetFolders(m_phone, folder_ / "a file" / "photos");
        Next();
        EXPECT_EQ(sheet.GetCurrentPage(), sheet.Welcome());
    });
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_FALSE(m_messages[0].empty());
    EXPECT_EQ(m_captions, std::vector<std::wstring>{LoadResourceString(nullptr, IDS_NEW_FOLDER_FAILED)});
}

// A phone is usually a mount: the browse offers the mounts first, and one chosen is the phone
// folder; the last choice goes on to the folder picker.
TEST_F(MobilePhoneWizardWindow, TheBrowseOffersTheMountsBeforeThePicker) {
    fs::create_directories(folder_ / "gvfs" / "mtp:host=Phone");
    const std::vector<shell::VolumeMonitor::Mount> mounts = {
        {"Pixel", (folder_ / "gvfs" / "mtp:host=Phone").string()}, {"Card", (folder_ / "card").string()}};
    RunWizard([&](CMobilePhoneWizardSheet& sheet) {
        sheet.SetMountSource([&] { return mounts; });
        wxArrayString offered;
        // The choices run modally inside the click: answered from inside their own loop.
        sheet.CallAfter([&] {
            auto* dialog = dynamic_cast<wxSingleChoiceDialog*>(wxWindow::FindWindowByName("MobilePhoneMounts"));
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->IsModal());
            for (wxWindow* child : dialog->GetChildren())
                if (auto* list = dynamic_cast<wxListBox*>(child)) offered = list->GetStrings();
            dialog->SetSelection(0);
            dialog->EndModal(wxID_OK);
        });
        Click(sheet.Welcome(), kPhoneFolderBrowse);
        EXPECT_EQ(offered.size(), 3u);
        EXPECT_TRUE(offered[0].StartsWith("Pixel")) << offered[0];
        EXPECT_EQ(offered[2], wxString(LoadResourceString(nullptr, kPhoneOtherFolderText)));
        EXPECT_EQ(Field(kPhoneFolderEdit)->GetValue().ToStdString(), mounts[0].root);
        EXPECT_EQ(sheet.GetWizardButtons(), kPhoneButtonsNone) << "no destination yet";
    });
}

// The worker is held before its first copy while the page runs, and let go as the user presses:
// every schedule of the copy against the press is possible.
class MobilePhoneWizardThreads : public MobilePhoneWizardWindow {};

TEST_F(MobilePhoneWizardThreads, StopPausesAndContinueCopiesTheRestOnce) {
    constexpr int kPhotos = 60;
    import_testing::MakeJpegs(m_phone, kPhotos, 48, 36, 1);
    RunWizard([&](CMobilePhoneWizardSheet& sheet) {
        ASSERT_TRUE(CopyUntilHeld());
        m_browser->ReleaseGate();
        Click(&Copy(), kPhoneStopButton);
        // StopCopy has seen the worker idle: what it copied stays as it is while paused.
        EXPECT_TRUE(Copy().IsPaused());
        EXPECT_EQ(Copy().StopButton()->GetLabel(), wxString(LoadResourceString(nullptr, kPhoneContinueText)));
        EXPECT_EQ(sheet.GetWizardButtons(), kPhoneButtonBack | kPhoneButtonNext);
        const int paused = m_sync->GetCopiedCount();
        EXPECT_GE(paused, 1);
        Settle(3);
        EXPECT_EQ(m_sync->GetCopiedCount(), paused);
        // A run that reached its end before the stop was taken ends the page; else Continue goes on.
        if (Copy().StopButton()->IsEnabled()) {
            Click(&Copy(), kPhoneStopButton);
            EXPECT_FALSE(Copy().IsPaused());
            EXPECT_EQ(Copy().StopButton()->GetLabel(), wxString(LoadResourceString(nullptr, kPhoneStopText)));
        }
        ASSERT_TRUE(PumpUntil([&] {
            return !Copy().StopButton()->IsEnabled() && import_testing::CountFiles(m_dest) == size_t(kPhotos);
        }, kHangBound));
        EXPECT_EQ(Copy().Progress()->State().GetMax(), kPhotos);
    });
    EXPECT_EQ(import_testing::CountFiles(m_dest), size_t(kPhotos));
    EXPECT_TRUE(NoCopyTwice());
}

TEST_F(MobilePhoneWizardThreads, CancelAnsweredNoLetsTheCopyGoOn) {
    constexpr int kPhotos = 60;
    import_testing::MakeJpegs(m_phone, kPhotos, 48, 36, 1);
    m_answer = IDNO;
    const int answer = RunWizard([&](CMobilePhoneWizardSheet& sheet) {
        ASSERT_TRUE(CopyUntilHeld());
        m_browser->ReleaseGate();
        Click(&sheet, wxID_CANCEL);
        EXPECT_EQ(m_messages, std::vector<std::wstring>{LoadResourceString(nullptr, kPhoneCancelQuestion)});
        EXPECT_TRUE(sheet.IsModal()) << "No keeps the wizard";
        EXPECT_EQ(sheet.GetCurrentPage(), sheet.CopyPhotos());
        ASSERT_TRUE(PumpUntil([&] {
            return !Copy().StopButton()->IsEnabled() && import_testing::CountFiles(m_dest) == size_t(kPhotos);
        }, kHangBound));
        EXPECT_FALSE(Copy().IsPaused());
    });
    EXPECT_EQ(answer, CMobilePhoneWizardSheet::kCancelled);
    EXPECT_EQ(import_testing::CountFiles(m_dest), size_t(kPhotos));
    EXPECT_TRUE(NoCopyTwice());
}

// A run that reached its end as Cancel stopped it, answered No: its end, still on its way to the
// page, is not the end of the run that goes on. The photo in a subfolder cannot be copied in the
// first run (a file stands where its folder goes), so the second run has it to copy, and is held
// there; the first run's end is seen by its removal step, which comes just before its end message.
TEST_F(MobilePhoneWizardThreads, TheEndOfARunStoppedAndStartedAgainDoesNotEndTheCopy) {
    import_testing::MakeJpegs(m_phone, 2, 48, 36, 1);
    import_testing::MakeJpegs(m_phone / "sub", 1, 48, 36, 1);
    m_answer = IDNO;
    std::atomic<bool> finishing{false};
    RunWizard([&](CMobilePhoneWizardSheet& sheet) {
        m_sync->SetRemovalHook([&](const std::wstring&) { finishing = true; });
        static_cast<wxCheckBox*>(sheet.Welcome()->FindWindow(kPhoneRemovePhotosBox))->SetValue(true);
        SetFolders(m_phone, m_dest);
        m_browser->ArmGate();
        Next();
        // Made at Next; the scan waits for the page's timer.
        const fs::path dated = win::PathOfWide(m_sync->GetCopyDestination());
        std::ofstream(dated / "sub") << "in the way";
        ASSERT_TRUE(PumpUntil([&] { return m_browser->WorkerAtGate() && Copy().StopButton()->IsEnabled(); }, kHangBound));
        m_browser->ReleaseGate();
        // Without the toolkit's events: the end message stays queued.
        const auto bound = std::chrono::steady_clock::now() + kHangBound;
        while (!finishing && std::chrono::steady_clock::now() < bound) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(finishing);
        fs::remove(dated / "sub");
        m_browser->ArmGate();
        Click(&sheet, wxID_CANCEL);
        ASSERT_EQ(m_messages.size(), 1u);
        ASSERT_TRUE(PumpUntil([&] { return m_browser->WorkerAtGate(); }, kHangBound));
        Settle(3);
        EXPECT_TRUE(Copy().StopButton()->IsEnabled()) << "the copy goes on";
        EXPECT_EQ(sheet.GetWizardButtons(), kPhoneButtonsNone);
        m_browser->ReleaseGate();
        ASSERT_TRUE(WaitForCopyEnd(3));
        EXPECT_TRUE(fs::is_regular_file(dated / "sub" / "IMG_100.jpg"));
    });
    EXPECT_EQ(import_testing::CountFiles(m_dest), 3u);
}

// Cancel answered Yes while the worker copies: the wizard closes, and the photos copied so far
// are known to the next run, which copies only the others.
TEST_F(MobilePhoneWizardThreads, CancelAnsweredYesKeepsWhatWasCopied) {
    constexpr int kPhotos = 40;
    import_testing::MakeJpegs(m_phone, kPhotos, 48, 36, 1);
    m_answer = IDYES;
    RunWizard([&](CMobilePhoneWizardSheet&) {
        ASSERT_TRUE(CopyUntilHeld());
        m_browser->ReleaseGate();
        Click(m_sheet, wxID_CANCEL);
    });
    const size_t kept = import_testing::CountFiles(m_dest);
    EXPECT_GE(kept, 1u);
    m_answer = IDOK;
    RunWizard([&](CMobilePhoneWizardSheet&) {
        Next();
        ASSERT_TRUE(WaitForCopyEnd(kPhotos - int(kept)));
    });
    EXPECT_EQ(import_testing::CountFiles(m_dest), size_t(kPhotos));
    EXPECT_TRUE(NoCopyTwice());
}

// The destination's canonical path against the phone folder's, level by level.
TEST(PhoneFolderPlaces, LevelsCompareWholeAndExactly) {
    const fs::path root = fs::temp_directory_path() / ("lumvue-phone-places-" + std::to_string(::getpid()));
    fs::create_directories(root / "Phone" / "DCIM");
    fs::create_directory_symlink(root / "Phone", root / "link");
    const struct {
        fs::path phone, destination;
        PhoneFolderPlace place;
    } cases[] = {
        {root / "Phone", root / "Phone", PhoneFolderPlace::kSame},
        {root / "Phone" / "", root / "Phone" / "DCIM" / "..", PhoneFolderPlace::kSame},
        {root / "Phone", root / "link", PhoneFolderPlace::kSame},
        {root / "Phone", root / "Phone" / "DCIM", PhoneFolderPlace::kInside},
        {root / "Phone", root / "link" / "not yet" / "made", PhoneFolderPlace::kInside},
        {root / "Phone", root / "Phone2", PhoneFolderPlace::kApart},
        {root / "Phone", root / "phone", PhoneFolderPlace::kApart},
        {root / "Phone" / "DCIM", root / "Phone", PhoneFolderPlace::kApart},
        {root / "Phone", root, PhoneFolderPlace::kApart},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacePhoneFolders(c.phone.wstring(), c.destination.wstring()), c.place)
            << c.phone << " " << c.destination;
    fs::remove_all(root);
}

}  // namespace
}  // namespace MobilePhoneWizardTest_cpp
