// The whole-catalog rewrites under a kill: the thumbnail tables rewritten in folder order
// and the restore of a catalog, each killed at random points (SIGKILL, 20 seeds). After
// the reopen every thumbnail reads with its bytes, and the catalog path holds the old or
// the restored catalog whole. The states a cut-short thumbnail rewrite can leave are
// settled one way or the other.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBThumbTable.h"
#include "Catalog/tables/DBTypeTables.h"
#include "CatalogTestUtil.h"

namespace MaintenanceCrashTest_cpp {
namespace {
namespace {

using namespace cattest;

std::string Bytes(int64_t asset) { return "thumbnail of asset " + std::to_string(asset); }

class MaintenanceCrashTest : public CatalogTest {
protected:
    // A catalog whose assets and thumbnails were added alternating between three folders.
    void MakeCatalog(const fs::path& where, const wchar_t* rootName, int assetCount) {
        const std::wstring path = where.wstring();
        CDBConnection c;
        ASSERT_EQ(c.CreateCatalog(path.c_str(), 0, 0), CDBS_SUCCESS);
        ASSERT_EQ(c.Connect(path.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        CDBTableManager* m = c.GetCore().GetTableManager();
        CDBFolderRootRec r;
        r.Name = rootName;
        r.RootType = L"Local";
        r.DiscID = rootName;
        int64_t top = 0;
        ASSERT_EQ(m->GetFolderRootTable()->AddRootWithFolder(m->GetFolderTable(), &r, &top), CDBS_SUCCESS);
        int64_t folders[3] = {};
        for (int f = 0; f < 3; ++f) {
            int created = 0;
            ASSERT_EQ(m->GetFolderTable()->GetOrCreateFolderPath(r.ID, (L"\\f" + std::to_wstring(f) + L"\\").c_str(), 1,
                                                                  0, created, folders[f]),
                      CDBS_SUCCESS);
        }
        for (int i = 0; i < assetCount; ++i) {
            CDBAssetRec rec;
            rec.FolderID = folders[i % 3];
            rec.FileTypeID = 2;
            rec.Name = L"a" + std::to_wstring(i) + L".jpg";
            ASSERT_EQ(m->GetAssetTable()->AddRecord(rec), CDBS_SUCCESS);
            CDBThumbnailRec thumb;
            thumb.AssetID = rec.AssetID;
            const std::string bytes = Bytes(rec.AssetID);
            thumb.SetData(bytes.data(), uint32_t(bytes.size()));
            ASSERT_EQ(m->GetThumbTable(1)->AddRecord(thumb), CDBS_SUCCESS);
        }
    }
    // Every asset's thumbnail of definition 1 reads with its own bytes; their number.
    int CheckThumbnails(CDBTableManager& m) {
        CDBAssetTable* assets = m.GetAssetTable();
        DATA4* data = assets->GetData();
        std::vector<int64_t> ids;
        for (int r = d4top(data); r == 0; r = d4skip(data, 1))
            if (!d4deleted(data)) ids.push_back(assets->GetInt64Field("ASSET_ID"));
        int checked = 0;
        for (int64_t id : ids) {
            CDBThumbnailRec thumb;
            EXPECT_EQ(m.GetThumbTable(1)->GetRecordByAsset(id, thumb), CDBS_SUCCESS) << id;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(thumb.GetData()), thumb.GetDataSize()), Bytes(id))
                << id;
            ++checked;
        }
        return checked;
    }
    // Twenty kills each, and up to this many while none came in the window a test looks at.
    static constexpr unsigned kMostKills = 200;
    // Forks a child that runs `work` until it is killed after a delay drawn from the seed. The
    // delay counts from the moment the child calls `ready` (its catalog open), so that the kills
    // land in the work however slowly the open goes (a sanitizer's build, a loaded machine).
    template <class Work>
    void KillDuring(unsigned seed, int minMicros, int spanMicros, Work work) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            work([&] { (void)!::write(ready[1], "r", 1); });
            ::_exit(0);
        }
        ::close(ready[1]);
        // A child that ends before it is ready closes the pipe: the read answers at once.
        pollfd p{ready[0], POLLIN, 0};
        ::poll(&p, 1, 120000);
        ::close(ready[0]);
        std::mt19937 random(seed);
        std::this_thread::sleep_for(std::chrono::microseconds(minMicros + random() % spanMicros));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

TEST_F(MaintenanceCrashTest, RewriteOrdersThumbnailsByFolder) {
    MakeCatalog(folder, L"Root", 30);
    CDBConnection c;
    ASSERT_EQ(c.Connect(folder.wstring().c_str(), CDBConnectionCore::kExclusive), CDBS_SUCCESS);
    CDBTableManager& m = *c.GetCore().GetTableManager();
    ASSERT_EQ(m.RebuildThumbnailTables(3, nullptr), CDBS_SUCCESS);
    EXPECT_EQ(CheckThumbnails(m), 30);
    // In the file, one folder's thumbnails follow each other (assets of folder k are k, k+3, ...).
    DATA4* data = m.GetThumbTable(1)->GetData();
    d4tagSelect(data, nullptr);
    std::vector<int64_t> order;
    for (int r = d4top(data); r == 0; r = d4skip(data, 1)) order.push_back(m.GetThumbTable(1)->GetInt64Field("ASSET_ID"));
    ASSERT_EQ(order.size(), 30u);
    int changes = 0;
    for (size_t i = 1; i < order.size(); ++i) changes += (order[i] - order[0]) % 3 != (order[i - 1] - order[0]) % 3;
    EXPECT_EQ(changes, 2);
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name.rfind("TempThumb", 0) != 0 && name.find(".bak") == std::string::npos) << name;
    }
}

// The states a rewrite cut short can leave, and what the settling makes of them.
TEST_F(MaintenanceCrashTest, CutShortRewritesAreSettled) {
    const std::string live = (root / "Thumb1").string(), temp = (root / "TempThumb1").string();
    struct Case {
        const char* name;
        std::vector<std::string> liveFiles, backups, temps;  // extensions present
        const char* expected;                                  // content of the live trio afterwards
    } cases[] = {
        {"build unfinished", {"dbf", "cdx", "fpt"}, {}, {"dbf"}, "old"},
        {"old files half set aside", {"cdx", "fpt"}, {"dbf"}, {"dbf", "cdx", "fpt"}, "old"},
        {"old files set aside", {}, {"dbf", "cdx", "fpt"}, {"dbf", "cdx", "fpt"}, "old"},
        {"new files half in place", {"dbf"}, {"dbf", "cdx", "fpt"}, {"cdx", "fpt"}, "new"},
        {"old files half deleted", {"dbf", "cdx", "fpt"}, {"fpt"}, {}, "new"},
    };
    for (const Case& c : cases) {
        for (const char* ext : {"dbf", "cdx", "fpt"})
            for (const std::string& p : {live + "." + ext, live + "." + ext + ".bak", temp + "." + ext})
                fs::remove(p);
        const bool swapped = std::string(c.expected) == "new";
        for (const auto& e : c.liveFiles) std::ofstream(live + "." + e) << (swapped ? "new" : "old");
        for (const auto& e : c.backups) std::ofstream(live + "." + e + ".bak") << "old";
        for (const auto& e : c.temps) std::ofstream(temp + "." + e) << "new";
        ASSERT_EQ(CDBThumbTable::SettleRebuild(live, temp), 0) << c.name;
        for (const char* ext : {"dbf", "cdx", "fpt"}) {
            EXPECT_EQ(ReadFile(live + "." + ext), c.expected) << c.name << " " << ext;
            EXPECT_FALSE(fs::exists(live + "." + ext + ".bak")) << c.name;
            EXPECT_FALSE(fs::exists(temp + "." + ext)) << c.name;
        }
    }
}

TEST_F(MaintenanceCrashTest, KilledThumbnailRewriteLosesNoThumbnail) {
    const int kAssets = 600;
    MakeCatalog(folder, L"Root", kAssets);
    const std::wstring wide = folder.wstring();
    int caught = 0;  // kills that came while a rewrite's files were about
    for (unsigned seed = 1; seed <= 20 || (caught == 0 && seed <= kMostKills); ++seed) {
        SCOPED_TRACE(seed);
        KillDuring(seed, 20000, 300000, [&](auto ready) {
            CDBConnection c;
            if (c.Connect(wide.c_str(), CDBConnectionCore::kExclusive) != CDBS_SUCCESS) ::_exit(1);
            ready();
            for (;;)
                if (c.GetCore().GetTableManager()->RebuildThumbnailTables(3, nullptr) != CDBS_SUCCESS) ::_exit(2);
        });
        bool about = false;  // some table's new files or old ones set aside
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            about = about || name.rfind("TempThumb", 0) == 0 || name.ends_with(".bak");
        }
        caught += about;
        CDBConnection c;
        ASSERT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        EXPECT_EQ(CheckThumbnails(*c.GetCore().GetTableManager()), kAssets);
        INDEX4* index = d4index(c.GetCore().GetTableManager()->GetThumbTable(1)->GetData(), nullptr);
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(i4check(index), 0);
    }
    // Kills land all over the rewrite (about two in five while some table's files are about);
    // at least one must have come in that window. Where a busy machine stretched the rest of
    // the work, the kills go on until one did.
    EXPECT_GT(caught, 0);
}

TEST_F(MaintenanceCrashTest, KilledRestoreLeavesOneWholeCatalog) {
    MakeCatalog(folder, L"Old", 20);
    const fs::path sources[] = {root / "new", root / "old"};
    MakeCatalog(sources[0], L"New", 20);
    MakeCatalog(sources[1], L"Old", 20);
    const std::wstring wide = folder.wstring();
    int caught = 0;  // kills that came while a restore's folder stood beside the catalog
    for (unsigned seed = 1; seed <= 20 || (caught == 0 && seed <= kMostKills); ++seed) {
        SCOPED_TRACE(seed);
        KillDuring(seed, 20000, 200000, [&](auto ready) {
            CDBConnection c;
            if (c.Connect(wide.c_str(), CDBConnectionCore::kExclusive) != CDBS_SUCCESS) ::_exit(1);
            ready();
            for (int n = 0;; ++n) {
                // Each round restores a fresh copy of the other catalog.
                const fs::path staged = root / ("staged" + std::to_string(seed) + "-" + std::to_string(n));
                std::error_code ec;
                fs::copy(sources[n % 2], staged, fs::copy_options::recursive, ec);
                if (ec) ::_exit(3);
                if (c.GetMaintenanceInterface()->RestoreCatalog(staged.wstring().c_str()) != CDBS_SUCCESS) ::_exit(2);
            }
        });
        auto staged = [&] {
            int n = 0;
            for (const auto& e : fs::directory_iterator(root)) n += e.path().filename().string().rfind("Temp", 0) == 0;
            return n;
        };
        caught += staged() > 0;  // as with the rewrite, the kills go on until one came in the window
        CDBConnection c;
        ASSERT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        // The open settled what the kill left beside the catalog.
        EXPECT_EQ(staged(), 0);
        CDBTableManager& m = *c.GetCore().GetTableManager();
        int64_t id = 0;
        const bool old = m.GetFolderRootTable()->FindByName(L"Old", id) == CDBS_SUCCESS;
        const bool isNew = m.GetFolderRootTable()->FindByName(L"New", id) == CDBS_SUCCESS;
        EXPECT_NE(old, isNew);
        EXPECT_EQ(CheckThumbnails(m), 20);
    }
    EXPECT_GT(caught, 0);
}

}  // namespace
}  // namespace
}  // namespace MaintenanceCrashTest_cpp
