// A card imported, a phone folder copied and the calendar's date counts loaded at the same time
// over one real catalog, as the running program has them when the phone wizard runs while an
// import goes on in the background and the Calendar pane is open: the importer's worker, the
// phone copy's worker and the calendar cache's worker and range threads share the data manager
// and the catalog. Each comes out as it would alone, and the calendar then counts every imported
// picture.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Browser/BrowserUpdates.h"
#include "BrowserCalendar/CalendarCache.h"
#include "BrowserTrees/ProgressRecord.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportSession.h"
#include "Import/Importer.h"
#include "Import/MobilePhoneSync.h"
#include "ImportTestFiles.h"
#include "ImportTestFrame.h"
#include "Options/Options.h"
#include "RealCatalog.h"
#include "ScratchFolder.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace ArrivalsThreadsTest_cpp {
namespace {

namespace fs = std::filesystem;
using importtest::Files;
using namespace std::chrono_literals;

constexpr wchar_t kApp[] = L"Software\\Lumvue Test\\Arrivals";
constexpr int kCardPictures = 120, kPhonePhotos = 120;
// The calendar counts by the catalog date.
constexpr CalendarField kCatalogDate{2, 18};

std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// The phone wizard's copy page as the worker sees it: the end of a run, waited for.
class CopyPage : public IPostTarget {
public:
    void PostToWindow(int message, uintptr_t, intptr_t) override {
        std::lock_guard lock(m_lock);
        if (message == CMobilePhoneSync::kFinishedMessage) ++m_finished;
        m_changed.notify_all();
    }
    bool WaitFinished() {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, 120s, [&] { return m_finished > 0; });
    }
    bool Finished() {
        std::lock_guard lock(m_lock);
        return m_finished > 0;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_finished = 0;
};

// The frame: the importer's catalogue scans and the phone's listing go through its data manager,
// and the calendar reads the file list's type settings from its options (every file shown).
class Frame : public ImportScanFrame {
public:
    explicit Frame(CDataManager* data) : ImportScanFrame(data), m_options(L"Software\\Lumvue Test\\Arrivals Options") {
        OptionsPtr<CFileListOptions> group = m_options.GetFileListOptions();
        if (!group) return;
        group.Lock().Get()->m_showAllFiles = 1;
    }
    COptions* GetOptions() override { return &m_options; }

private:
    COptions m_options;
};

// The calendar view: what the cache posts is dropped, as its window would coalesce it.
struct CalendarView : ICalendarView {
    explicit CalendarView(IBrowser* browser) : browser(browser) {}
    IBrowser* GetBrowser() override { return browser; }
    void PostViewMessage(uint32_t, uintptr_t, intptr_t) override {}
    IBrowser* browser;
};

// A calendar control: copies each count set it is told, as a window does before posting it.
struct CalendarControl : Observer {
    int32_t Update(Observable*, UpdateType* update) override {
        if (auto* counts = dynamic_cast<CalendarDateCountSetUT*>(update)) {
            std::unique_ptr<CalendarDateCountSetUT> copy = counts->CloneForPosting();
            std::lock_guard lock(m_lock);
            if (copy) ++m_sets;
        }
        return 1;
    }
    int Sets() {
        std::lock_guard lock(m_lock);
        return m_sets;
    }

private:
    std::mutex m_lock;
    int m_sets = 0;
};

std::tm Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

class ArrivalsThreads : public ScratchRegistryTest {
protected:
    void SetUp() override {
        ScratchRegistryTest::SetUp();
        ThreadLib::Init(31, 0);
        catalog_ = std::make_unique<RealCatalog>();
        catalog_->manager->SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        frame_ = std::make_unique<Frame>(catalog_->manager.get());
        for (int i = 0; i < kCardPictures; ++i)
            Write(scratch_.path() / "card" / ("IMG_" + std::to_string(1000 + i) + ".jpg"), i);
        for (int i = 0; i < kPhonePhotos; ++i)
            Write(scratch_.path() / "phone" / (i % 2 ? "Camera" : "Screenshots") / ("P" + std::to_string(i) + ".jpg"), i);
    }
    void TearDown() override {
        frame_.reset();
        catalog_.reset();
        ThreadLib::Shutdown();
        ScratchRegistryTest::TearDown();
    }
    static void Write(const fs::path& path, int n) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << std::string(4000 + 37 * n, char('a' + n % 26));
    }

    ScratchFolder scratch_;
    std::unique_ptr<RealCatalog> catalog_;
    std::unique_ptr<Frame> frame_;
};

TEST_F(ArrivalsThreads, AnImportAPhoneCopyAndTheCalendarsCountsRunAtOnce) {
    // The import: every file of the card into its destination, catalogued as it comes.
    CImportSession session(frame_.get(), Wide(scratch_.path() / "card").c_str(), CImportFileListModel::Factory());
    session.SetSourceKind(17);
    session.SetDestinationFolder(Wide(scratch_.path() / "imported").c_str());
    auto& list = *static_cast<CImportFileListModel*>(session.GetFileListController());
    std::vector<int> all(size_t(list.GetItemCount(1)));
    ASSERT_EQ(all.size(), size_t(kCardPictures));
    for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
    list.SetItemsChecked(all, 1);

    // The phone: listed through the same data manager, copied by its worker.
    CMobilePhoneSync phone(kApp);
    phone.SetFrame(frame_.get());
    phone.SetSourceFolder(Wide(scratch_.path() / "phone"));
    phone.SetDestinationFolder(Wide(scratch_.path() / "phone copies"));
    phone.SetCreateSubfolder(false);

    // The calendar: its cache's worker and range threads start with it.
    CalendarView view(frame_.get());
    CalendarControl control;
    CCalendarCache cache(catalog_->manager.get(), &view);
    cache.SetQueryOptions(kCatalogDate, true);
    cache.AddObserver(&control);

    CImporter importer(&session);
    // The session's counts are the worker's until it ends; the program hears of the end in a notice.
    std::atomic<bool> imported{false};
    std::thread importing([&] {
        importer.Run();
        imported = true;
    });
    CopyPage page;
    phone.ScanAll();
    phone.StartCopy(&page);
    // Meanwhile the pane asks for this month's days and this year's months, and the catalog's
    // changes reset it (as the view's timer does once items came in), until both runs ended.
    const std::tm today = Today();
    const CalDateTime monthStart(today.tm_year + 1900, today.tm_mon + 1, 1, 0, 0, 0);
    const CalDateTime monthEnd(today.tm_year + 1900, today.tm_mon + 1, 28, 23, 59, 59);
    const CalDateTime yearStart(today.tm_year + 1900, 1, 1, 0, 0, 0), yearEnd(today.tm_year + 1900, 12, 31, 23, 59, 59);
    std::vector<CDBDateCountRec> records;
    for (int round = 0; !page.Finished() || !imported; ++round) {
        cache.RequestRange(monthStart, monthEnd, kCountPerDay);
        cache.RequestRange(yearStart, yearEnd, kCountPerMonth);
        cache.QueryDateCountForRange(monthStart, monthEnd, 2, &records);
        if (round % 4 == 3) cache.Reset();
        std::this_thread::sleep_for(2ms);
        if (round > 60000) break;  // only a hang reaches it
    }
    importing.join();
    ASSERT_TRUE(page.WaitFinished());
    phone.StopCopy();

    EXPECT_TRUE(session.GetErrors().empty()) << win::WideToUtf8(session.GetErrors().front());
    EXPECT_EQ(session.GetImportedCount(), kCardPictures);
    EXPECT_EQ(Files(scratch_.path() / "imported").size(), size_t(kCardPictures));
    EXPECT_EQ(phone.GetCopiedCount(), kPhonePhotos);
    EXPECT_EQ(Files(scratch_.path() / "phone copies").size(), size_t(kPhonePhotos));
    // Once the imported pictures are catalogued, the calendar counts each of them on its day.
    cache.Reset();
    ASSERT_TRUE(cache.QueryDateCountForRange(CalDateTime(1970, 1, 1, 0, 0, 0), CalDateTime(2200, 12, 31, 23, 59, 59), 0,
                                             &records));
    int counted = 0;
    for (const CDBDateCountRec& record : records) counted += record.AssetIDs.GetCount();
    EXPECT_EQ(counted, kCardPictures);
    EXPECT_GT(control.Sets(), 0);
    cache.RemoveObserver(&control);
}

}  // namespace
}  // namespace ArrivalsThreadsTest_cpp
