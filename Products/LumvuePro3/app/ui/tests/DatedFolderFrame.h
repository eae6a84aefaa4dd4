// A manage-mode frame wired as the program wires one (the frame records, the data layer's hooks, a
// data manager over folder records kept in memory) over a real folder of files made for the run,
// in the dark scheme (2) with the language bundle of the given folder. Each file was changed on a
// day of 2024 that the caller chooses; GiveListedItemsTheirDates hands each listed item that day as
// its date taken, as a catalog gives it to its items. The window tests of the view commands and
// their benchmark share it, so it uses no test framework: its steps answer false and the caller
// reports.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <wx/app.h>

#include "Browser/ViewCommands.h"
#include "BrowserUI/Browser.h"
#include "Chrome/UiColorScheme.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "ExclusionTestSupport.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "AppInterface/ILumvueApp.h"
#include "LumvueAppUI/DataWiring.h"
#include "LumvueAppUI/FrameRecords.h"
#include "LumvueAppUI/WindowRegistry.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "OneFrameApp.h"
#include "RecordedFrame.h"
#include "Registry/RegistryStore.h"
#include "Win/WinTime.h"

// A day of 2024; the files were changed on it at noon, UTC.
struct FileDay {
    int month = 1;
    int day = 1;
};

class DatedFolderFrame {
public:
    using DayOfFile = std::function<FileDay(int number)>;

    // Files "p000.jpg" and on (more digits when `count` needs them), holding no picture; the
    // frame is shown at 1024 x 700 but has not browsed yet.
    DatedFolderFrame(const std::wstring& key, const std::string& name, const std::filesystem::path& bundle, int count,
                     DayOfFile dayOf)
        : app_(key), count_(count), dayOf_(std::move(dayOf)) {
        namespace fs = std::filesystem;
        folder_ = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        pictures_ = folder_ / "pictures";
        fs::create_directories(pictures_);
        fs::create_directories(folder_ / "tmp");
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        ::setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
        // The dates under the cells are the files' own, shown the same wherever it runs.
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        const int digits = std::max(3, int(std::to_string(std::max(0, count - 1)).size()));
        for (int i = 0; i < count; ++i) {
            std::string number = std::to_string(i);
            number.insert(0, size_t(digits) - std::min(number.size(), size_t(digits)), '0');
            const fs::path path = pictures_ / ("p" + number + ".jpg");
            std::ofstream(path) << "no picture";
            fs::last_write_time(path, Noon(dayOf_(i)));
        }
        std::wstring error;
        bundleLoaded_ = LoadResourceFiles(bundle, bundle_, error) &&
                        LoadStringTableFile(bundle / "strings.txt", bundle_, error);
        previousBundle_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        SetUiColorScheme(2);
        FillUiColorSchemeTable();
        ThreadLib::Init(0);
        SetLumvueApp(&app_);
        records_ = std::make_unique<CFrameRecords>(windows_);
        InstallDataLayerHooks(windows_, *records_, key);
        data_ = records_->AdoptDataManager(std::make_unique<ExclusionManager>(&catalog_));
        data_->SetImageTest([](const std::wstring& file) { return file.ends_with(L".jpg"); });
        frame_ = new CBrowser(name, key);
        {
            // The columns the details style shows.
            ColumnInfoTable columns;
            for (int32_t tag : {5, 9, 10, 11}) columns.Add(new ColumnInfo{tag, 1, -1});
            frame_->GetOptions()->GetFileListOptions().Lock()->SetColumns(columns);
        }
        records_->Add(frame_, data_);
        frame_->SetSize(0, 0, 1024, 700);
        frame_->Show();
        Pump(5);
    }
    DatedFolderFrame(const DatedFolderFrame&) = delete;
    DatedFolderFrame& operator=(const DatedFolderFrame&) = delete;
    ~DatedFolderFrame() {
        Close();
        ThreadLib::Shutdown();
        SetUiColorScheme(GetDefaultUiColorScheme());
        FillUiColorSchemeTable();
        SetDefaultResourceModule(previousBundle_);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        ::unsetenv("TMPDIR");
        ::unsetenv("TZ");
        ::tzset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    bool BundleLoaded() const { return bundleLoaded_; }
    // Browses the folder and waits until the list holds every file and the browse and its scan
    // have ended.
    bool Browse(std::chrono::seconds limit = std::chrono::seconds(8)) {
        return frame_->BrowseFolder(pictures_.wstring()) &&
               WaitFor([&] { return ListedCount() == count_ && Idle(); }, limit);
    }
    // No browse or scan is running. A scan reads each item's values from its file afresh, so the
    // values GiveListedItemsTheirDates gives last only when given after it (a style command, for
    // one, lists and scans the folder again).
    bool Idle() const {
        CBrowseAndScanManager* manager = frame_->GetBrowseManager();
        return !manager || !manager->IsBusy();
    }
    int ListedCount() const { return frame_->GetFileListController()->GetItemCount(1); }
    // Each listed item's date taken is its file's day at noon; false when the field is missing
    // or an item is not listed.
    bool GiveListedItemsTheirDates() {
        MetadataField* taken = data_->GetMetadataHandler()->GetField(kDateGroupingTag);
        if (!taken) return false;
        // A catalog binds the field's kind; these folder records in memory have none to bind.
        taken->SetKind(MetadataField::kDateTime);
        CDirRefTable listed;
        frame_->GetViewFilter()->GetListedItems(listed);
        if (listed.GetCount() != count_) return false;
        for (int i = 0; i < listed.GetCount(); ++i) {
            const DirEntryRefCountPtr& item = listed.GetAt(i);
            const FileDay day = dayOf_(std::stoi(item->GetName().substr(1)));
            SYSTEMTIME st{};
            st.wYear = 2024;
            st.wMonth = WORD(day.month);
            st.wDay = WORD(day.day);
            st.wHour = 12;
            FILETIME ft;
            if (!SystemTimeToFileTime(&st, &ft)) return false;
            const uint64_t ticks = FileTimeToU64(ft);
            MetadataValue value;
            if (!value.SetInt64(taken, uint32_t(ticks), uint32_t(ticks >> 32))) return false;
            item->SetMetadataValue(kDateGroupingTag, value, 0, false);
        }
        return true;
    }
    // A menu command of the frame, as its menu sends it.
    void Run(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        event.SetEventObject(frame_);
        frame_->ProcessWindowEvent(event);
    }
    // The frame's end as the program closes one; false when its record was missing.
    bool Close() {
        if (!frame_) return true;
        const bool removed = CloseRecordedFrame(records_, frame_);
        frame_ = nullptr;
        return removed;
    }

    // Lets posted events and the toolkit run for `rounds` short rounds.
    static void Pump(int rounds = 1) {
        for (int i = 0; i < rounds; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxYield();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    template <class Done>
    static bool WaitFor(Done done, std::chrono::seconds limit = std::chrono::seconds(8)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) Pump();
        return done();
    }

    CBrowser* Frame() const { return frame_; }
    CDataManager* Data() const { return data_; }
    int Count() const { return count_; }

private:
    static std::filesystem::file_time_type Noon(const FileDay& day) {
        std::tm tm{};
        tm.tm_year = 2024 - 1900;
        tm.tm_mon = day.month - 1;
        tm.tm_mday = day.day;
        tm.tm_hour = 12;
        const auto seconds = std::chrono::system_clock::from_time_t(::timegm(&tm));
        return std::chrono::file_clock::from_sys(seconds);
    }

    std::filesystem::path folder_, pictures_;
    ResourceModule bundle_;
    const ResourceModule* previousBundle_ = nullptr;
    bool bundleLoaded_ = false;
    OneFrameApp app_;
    CWindowRegistry windows_;
    std::unique_ptr<CFrameRecords> records_;
    ExclusionCatalog catalog_;
    CDataManager* data_ = nullptr;
    CBrowser* frame_ = nullptr;
    int count_ = 0;
    DayOfFile dayOf_;
};
