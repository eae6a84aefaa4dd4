// The frame's view commands over a real listing of 200 files in the dark scheme (2): each style
// and the film strip against its reference picture, Group By › Date by Month giving the grouped
// list with its groups pane beside it, and Sort By › Pick Field refusing a field that is a column
// already. The files hold no picture, so every cell shows the same placeholder and the pictures do
// not depend on a decoder's timing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "Browser/ViewCommands.h"
#include "BrowserUI/Browser.h"
#include "Chrome/UiColorScheme.h"
#include "Data/DataManager.h"
#include "ExclusionTestSupport.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "LumvueApp/ILumvueApp.h"
#include "LumvueAppUI/DataWiring.h"
#include "LumvueAppUI/FrameRecords.h"
#include "LumvueAppUI/WindowRegistry.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "PropertiesUI/PropertyPickers.h"
#include "RecordedFrame.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "Registry/RegistryStore.h"
#include "Win/WinTime.h"
#include "WindowTesting.h"

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\ViewCommandsWindowTest";
constexpr int kItems = 200;

struct FakeApp : ILumvueApp {
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return 1; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
};

// A day of 2024 at noon, UTC, as the file system's clock.
fs::file_time_type Noon(int month, int day) {
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    const auto seconds = std::chrono::system_clock::from_time_t(::timegm(&tm));
    return std::chrono::file_clock::from_sys(seconds);
}

class ViewCommandsWindow : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("view-commands-window-" + std::to_string(::getpid()));
        pictures_ = folder_ / "pictures";
        fs::create_directories(pictures_);
        fs::create_directories(folder_ / "tmp");
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        ::setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
        // The dates under the cells are the files' own, shown the same wherever the test runs.
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        // Half of them changed in March, half in July: two months to group by.
        for (int i = 0; i < kItems; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "p%03d.jpg", i);
            const fs::path file = pictures_ / name;
            std::ofstream(file) << "no picture";
            fs::last_write_time(file, i < kItems / 2 ? Noon(3, 1 + i % 28) : Noon(7, 1 + i % 28));
        }
        std::wstring error;
        EXPECT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle_, error));
        EXPECT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle_, error));
        previousBundle_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        SetUiColorScheme(2);
        FillUiColorSchemeTable();
        ThreadLib::Init(0);
        SetLumvueApp(&app_);
        records_ = std::make_unique<CFrameRecords>(windows_);
        InstallDataLayerHooks(windows_, *records_, kKey);
        data_ = records_->AdoptDataManager(std::make_unique<ExclusionManager>(&catalog_));
        data_->SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        frame_ = new CBrowser("view commands", kKey);
        {
            // The columns the details style shows.
            ColumnInfoTable columns;
            for (int32_t tag : {5, 9, 10, 11}) columns.Add(new ColumnInfo{tag, 1, -1});
            frame_->GetOptions()->GetFileListOptions().Lock()->SetColumns(columns);
        }
        records_->Add(frame_, data_);
        frame_->SetSize(0, 0, 1024, 700);
        frame_->Show();
        Settle(5);
        ASSERT_TRUE(frame_->BrowseFolder(pictures_.wstring()));
        ASSERT_TRUE(WaitFor([&] { return frame_->GetFileListController()->GetItemCount(1) == kItems; }))
            << frame_->GetFileListController()->GetItemCount(1);
    }
    void TearDown() override {
        CloseRecordedFrame(records_, frame_);
        ThreadLib::Shutdown();
        SetUiColorScheme(GetDefaultUiColorScheme());
        FillUiColorSchemeTable();
        SetDefaultResourceModule(previousBundle_);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        ::unsetenv("TMPDIR");
        ::unsetenv("TZ");
        ::tzset();
        fs::remove_all(folder_);
    }
    template <class Done>
    static bool WaitFor(Done done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            Settle(1);
            wxMilliSleep(10);
        }
        return done();
    }
    void Run(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        event.SetEventObject(frame_);
        frame_->ProcessWindowEvent(event);
    }
    // The list's area of the frame (the list and the groups pane beside it, not the strip above),
    // as the screen shows it, once two shots in a row agree: the cells are painted.
    wxImage SettledListShot() {
        wxWindow* area = frame_->GetFileList()->GetParent();
        wxImage last;
        for (int i = 0; i < 15; ++i) {
            Settle(5);
            // From the list's top: the strip above it names the run's own folder.
            const int top = frame_->GetFileList()->GetPosition().y;
            wxImage shot = CaptureFromScreen(area);
            if (shot.IsOk() && top > 0 && top < shot.GetHeight())
                shot = shot.GetSubImage(wxRect(0, top, shot.GetWidth(), shot.GetHeight() - top));
            if (last.IsOk() && shot.IsOk() && shot.GetSize() == last.GetSize() &&
                std::equal(shot.GetData(), shot.GetData() + shot.GetWidth() * shot.GetHeight() * 3, last.GetData()))
                return shot;
            last = shot;
        }
        return last;
    }
    wxWindow* GroupsPane() { return wxWindow::FindWindowByName("AFLTOCPane", frame_); }

    fs::path folder_, pictures_;
    ResourceModule bundle_;
    const ResourceModule* previousBundle_ = nullptr;
    FakeApp app_;
    CWindowRegistry windows_;
    std::unique_ptr<CFrameRecords> records_;
    ExclusionCatalog catalog_;
    CDataManager* data_ = nullptr;
    CBrowser* frame_ = nullptr;
};

}  // namespace

TEST_F(ViewCommandsWindow, EachStyleAndTheFilmStripLookAsTheirReferences) {
    struct Row {
        int command;
        const char* name;
    };
    const Row rows[] = {{kModeThumbnailCommand, "thumbnails"}, {kModeIconCommand, "icons"},
                        {kModeListCommand, "list"},           {kModeDetailsCommand, "details"},
                        {kModeTilesCommand, "tiles"},         {kModeThumbsPlusCommand, "thumbnails-plus"},
                        {kModeFilmstripCommand, "film-strip"}};
    for (const Row& row : rows) {
        Run(row.command);
        const wxImage shot = SettledListShot();
        ASSERT_TRUE(shot.IsOk()) << row.name;
        EXPECT_TRUE(MatchesReference(shot, std::string("view-style-") + row.name)) << row.name;
        EXPECT_EQ(frame_->GetFileListController()->GetItemCount(1), kItems) << row.name;
    }
}

TEST_F(ViewCommandsWindow, GroupByMonthGivesTheGroupedListWithItsGroupsPane) {
    // The date taken, as a catalog gives it to its items: the files' own day at noon.
    MetadataField* taken = data_->GetMetadataHandler()->GetField(kDateGroupingTag);
    ASSERT_NE(taken, nullptr);
    taken->SetKind(MetadataField::kDateTime);
    CDirRefTable listed;
    frame_->GetViewFilter()->GetListedItems(listed);
    ASSERT_EQ(listed.GetCount(), kItems);
    for (int i = 0; i < listed.GetCount(); ++i) {
        const DirEntryRefCountPtr& item = listed.GetAt(i);
        const int number = std::stoi(item->GetName().substr(1, 3));
        SYSTEMTIME st{};
        st.wYear = 2024;
        st.wMonth = WORD(number < kItems / 2 ? 3 : 7);
        st.wDay = WORD(1 + number % 28);
        st.wHour = 12;
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
        const uint64_t ticks = FileTimeToU64(ft);
        MetadataValue value;
        ASSERT_TRUE(value.SetInt64(taken, uint32_t(ticks), uint32_t(ticks >> 32)));
        item->SetMetadataValue(kDateGroupingTag, value, 0, false);
    }
    Run(kModeThumbnailCommand);
    ASSERT_FALSE(GroupsPane() && GroupsPane()->IsShown());
    Run(12156);  // Group By › Date by Month
    ASSERT_TRUE(WaitFor([&] { return GroupsPane() && GroupsPane()->IsShown(); })) << "the groups pane";
    const wxImage shot = SettledListShot();
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(MatchesReference(shot, "view-style-grouped-by-month"));
    EXPECT_EQ(frame_->GetFileListController()->GetItemCount(1), kItems);
}

// Pick Field… answered with a field: one that a column of the list has already is refused with
// message 1052 and changes nothing; another becomes the sort field.
TEST_F(ViewCommandsWindow, PickingAFieldThatIsAColumnShows1052AndChangesNothing) {
    struct Answers : wxModalDialogHook {
        Answers() { Register(); }
        ~Answers() override { Unregister(); }
        int Enter(wxDialog* dialog) override {
            if (auto* picker = dynamic_cast<CSinglePropertyPickerDialog*>(dialog)) {
                picker->m_resultField = pick;
                return wxID_OK;
            }
            if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) messages.push_back(message->GetMessage().ToStdWstring());
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
        int pick = -1;
        std::vector<std::wstring> messages;
    } answers;
    const auto sort = [&] {
        auto group = frame_->GetOptions()->GetFileListOptions();
        auto lock = group.Lock();
        int32_t user = -1;
        if (!lock->GetUserSortFieldTag(user)) user = -1;
        return std::pair{lock->m_sortFieldTag, user};
    };
    int32_t column = -1;
    {
        auto group = frame_->GetOptions()->GetFileListOptions();
        auto lock = group.Lock();
        ASSERT_GT(lock->GetColumnCount(), 1);
        lock->GetColumnTag(1, column);
    }
    const auto before = sort();
    ASSERT_NE(before.first, column) << "the list sorts by another column than the one picked";
    answers.pick = column;
    Run(kPickSortFieldCommand);
    EXPECT_EQ(answers.messages, std::vector<std::wstring>{LoadResourceString(nullptr, kPickedFieldIsColumnText)});
    EXPECT_EQ(sort(), before) << "nothing changed";
    // A field no column has: no message, and the list sorts by it.
    constexpr int kNotAColumn = 18;
    answers.messages.clear();
    answers.pick = kNotAColumn;
    Run(kPickSortFieldCommand);
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_EQ(sort(), (std::pair<int32_t, int32_t>{kNotAColumn, kNotAColumn}));
}
