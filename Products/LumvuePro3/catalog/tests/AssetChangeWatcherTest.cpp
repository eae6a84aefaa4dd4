// Another process's writes to the asset table reach the watcher once each; this process's own
// writes never do.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <thread>

#include "AssetTestFixture.h"
#include "Catalog/connection/AssetChangeWatcher.h"

namespace AssetChangeWatcherTest_cpp {
namespace {
namespace {

using namespace assettest;

class AssetChangeWatcherTest : public AssetRecordsTest {
protected:
    // The asset IDs the watcher reported, with how often.
    struct Reports {
        std::mutex lock;
        std::condition_variable arrived;
        std::map<int64_t, int> counts;
        bool WaitFor(int64_t id) {
            std::unique_lock guard(lock);
            return arrived.wait_for(guard, std::chrono::seconds(20), [&] { return counts.count(id) > 0; });
        }
        std::map<int64_t, int> Counts() {
            std::lock_guard guard(lock);
            return counts;
        }
    };

    std::unique_ptr<CAssetChangeWatcher> Watch(Reports& reports) {
        auto watcher = std::make_unique<CAssetChangeWatcher>(folder, [&reports](const std::vector<int64_t>& ids) {
            std::lock_guard guard(reports.lock);
            for (int64_t id : ids) ++reports.counts[id];
            reports.arrived.notify_all();
        });
        EXPECT_TRUE(watcher->Start());
        return watcher;
    }

    // Another process that writes through a connection of its own once told to: it is forked
    // before the watcher's thread starts, since a child forked beside a running thread may find
    // a lock (the allocator's, under the sanitizers) held for ever.
    class OtherProcess {
    public:
        explicit OtherProcess(const std::function<int()>& write) {
            int go[2];
            if (::pipe(go) != 0) return;
            pid_ = ::fork();
            if (pid_ == 0) {
                ::close(go[1]);
                char byte = 0;
                ::_exit(::read(go[0], &byte, 1) == 1 ? write() : 5);
            }
            ::close(go[0]);
            go_ = go[1];
        }
        ~OtherProcess() { Run(); }
        // Lets it write and waits for it: its exit code (-1 when it did not end by itself).
        int Run() {
            if (pid_ <= 0) return -1;
            if (go_ >= 0) {
                const char byte = 1;
                if (::write(go_, &byte, 1) != 1) return -1;
                ::close(go_);
                go_ = -1;
            }
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }

    private:
        pid_t pid_ = 0;
        int go_ = -1;
    };

    // Sets the ratings through a connection of a process of its own, forked now.
    std::unique_ptr<OtherProcess> RateInOtherProcess(std::vector<std::pair<int64_t, int>> ratings) {
        return std::make_unique<OtherProcess>([this, ratings] {
            CDBConnection other;
            if (other.Connect(wide.c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) return 2;
            CDBAssetTable* table = other.GetCore().GetTableManager()->GetAssetTable();
            for (const auto& [id, rating] : ratings) {
                CDBAssetRec rec;
                if (table->AssetExists(id) != CDBS_SUCCESS || table->ReadAssetFields(&rec, kEverything, kAllSecond) != CDBS_SUCCESS)
                    return 3;
                rec.Rating = rating;
                rec.ChangedMask[0] = AssetMask1::Rating;
                if (table->EditRecord(rec) != CDBS_SUCCESS) return 4;
            }
            other.Disconnect();
            return 0;
        });
    }

    void Rate(int64_t id, int rating) {
        CDBAssetRec rec;
        ASSERT_EQ(Read(id, rec), CDBS_SUCCESS);
        rec.Rating = rating;
        rec.ChangedMask[0] = AssetMask1::Rating;
        ASSERT_EQ(assets->EditRecord(rec), CDBS_SUCCESS);
    }
};

TEST_F(AssetChangeWatcherTest, AnotherProcessesWriteIsReportedOnceAndOursNever) {
    int64_t ours = 0, theirs = 0, twice = 0, last = 0;
    ASSERT_EQ(Add(L"ours.jpg", &ours), CDBS_SUCCESS);
    ASSERT_EQ(Add(L"theirs.jpg", &theirs), CDBS_SUCCESS);
    ASSERT_EQ(Add(L"twice.jpg", &twice), CDBS_SUCCESS);
    ASSERT_EQ(Add(L"last.jpg", &last), CDBS_SUCCESS);
    const auto burst = RateInOtherProcess({{theirs, 4}, {twice, 1}, {twice, 2}});
    const auto later = RateInOtherProcess({{last, 1}});
    Reports reports;
    auto watcher = Watch(reports);

    Rate(ours, 3);                // this process: no echo
    ASSERT_EQ(burst->Run(), 0);  // one burst
    ASSERT_TRUE(reports.WaitFor(theirs));
    Rate(ours, 5);
    // A later write of the other process: everything before it has been looked at by then.
    ASSERT_EQ(later->Run(), 0);
    ASSERT_TRUE(reports.WaitFor(last));
    watcher->Stop();

    EXPECT_EQ(reports.Counts(), (std::map<int64_t, int>{{theirs, 1}, {twice, 1}, {last, 1}}));
    CDBAssetRec back;
    ASSERT_EQ(Read(twice, back), CDBS_SUCCESS);
    EXPECT_EQ(back.Rating, 2);
}

TEST_F(AssetChangeWatcherTest, AnAssetAddedByAnotherProcessIsReported) {
    OtherProcess adder([this] {
        CDBConnection other;
        if (other.Connect(wide.c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) return 2;
        CDBAssetRec rec;
        Prepare(rec, folderA, L"new.jpg");
        return other.GetCore().GetTableManager()->GetAssetTable()->AddRecord(rec) == CDBS_SUCCESS ? 0 : 3;
    });
    Reports reports;
    auto watcher = Watch(reports);
    int64_t added = 0;
    ASSERT_EQ(adder.Run(), 0);
    ASSERT_EQ(assets->FindAssetByName(folderA, L"new.jpg", &added), CDBS_SUCCESS);
    EXPECT_TRUE(reports.WaitFor(added));
}

// A table replaced by a new file under its name (as a repair leaves it) is followed on: another
// process's writes to the new file are reported. The other process rates the asset again and
// again until told that the watcher heard it, since a write made before the watcher moved to the
// new file is only that file's starting point.
TEST_F(AssetChangeWatcherTest, AReplacedTableIsFollowedOn) {
    int64_t id = 0;
    ASSERT_EQ(Add(L"kept.jpg", &id), CDBS_SUCCESS);
    const fs::path heard = folder / "heard";
    OtherProcess rater([this, id, heard] {
        CDBConnection other;
        if (other.Connect(wide.c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) return 2;
        CDBAssetTable* table = other.GetCore().GetTableManager()->GetAssetTable();
        for (int i = 0; i < 1500 && !fs::exists(heard); ++i) {
            CDBAssetRec rec;
            if (table->AssetExists(id) != CDBS_SUCCESS || table->ReadAssetFields(&rec, kEverything, kAllSecond) != CDBS_SUCCESS)
                return 3;
            rec.Rating = 1 + i % 5;
            rec.ChangedMask[0] = AssetMask1::Rating;
            if (table->EditRecord(rec) != CDBS_SUCCESS) return 4;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        other.Disconnect();
        return fs::exists(heard) ? 0 : 6;
    });
    Reports reports;
    auto watcher = Watch(reports);
    fs::copy_file(folder / "Asset.dbf", folder / "Asset.dbf.new");
    fs::rename(folder / "Asset.dbf.new", folder / "Asset.dbf");
    std::thread run([&] { EXPECT_EQ(rater.Run(), 0); });
    const bool reported = reports.WaitFor(id);
    std::ofstream(heard).put('1');
    run.join();
    EXPECT_TRUE(reported);
    watcher->Stop();
}

// A damaged header's record count is taken only as far as the file holds records: a look costs
// what the file is, not what the header claims.
TEST_F(AssetChangeWatcherTest, ADamagedRecordCountIsNotBelieved) {
    int64_t id = 0;
    ASSERT_EQ(Add(L"one.jpg", &id), CDBS_SUCCESS);
    const fs::path copy = fs::temp_directory_path() / ("damaged-catalog-" + std::to_string(::getpid()));
    fs::create_directories(copy);
    fs::copy_file(folder / "Asset.dbf", copy / "Asset.dbf", fs::copy_options::overwrite_existing);
    {
        std::fstream table(copy / "Asset.dbf", std::ios::in | std::ios::out | std::ios::binary);
        table.seekp(4);
        table.write("\xff\xff\xff\xff", 4);
    }
    CAssetChangeWatcher watcher(copy, [](const std::vector<int64_t>&) { ADD_FAILURE() << "nothing changed"; });
    EXPECT_TRUE(watcher.Start());
    watcher.Stop();
    fs::remove_all(copy);
}

TEST(AssetChangeWatcher, AFolderWithoutAnAssetTableIsRefused) {
    const auto empty = fs::temp_directory_path() / ("no-catalog-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    CAssetChangeWatcher watcher(empty, [](const std::vector<int64_t>&) {});
    EXPECT_FALSE(watcher.Start());
    CAssetChangeWatcher missing(empty / "gone", [](const std::vector<int64_t>&) {});
    EXPECT_FALSE(missing.Start());
    fs::remove_all(empty);
}

}  // namespace
}  // namespace
}  // namespace AssetChangeWatcherTest_cpp
