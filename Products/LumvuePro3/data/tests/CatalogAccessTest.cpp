// How the program may use its catalog: the decision from what opening it answered, and the probe
// over real catalogs whose folder is read-only, held by another program, or damaged.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/records/DBStatus.h"
#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/CatalogAccess.h"
#include "Data/RequestLayerCatalog.h"
#include "Foundation/ResourceModule.h"
#include "Unprivileged.h"

namespace CatalogAccessTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

TEST(CatalogAccess, DecidedFromWhatTheOpensAnswered) {
    const struct Case {
        const char* what;
        CatalogProbe probe;
        CatalogAccess access;
    } cases[] = {
        {"opened", {CDBS_SUCCESS, 0, 0, false}, CatalogAccess::kWritable},
        {"opened after a repair", {CDBS_SUCCESS, 0, 0, true}, CatalogAccess::kRepaired},
        {"folder not writable, read-only open", {CDBS_SYSTEM_ERROR, EACCES, CDBS_SUCCESS, false}, CatalogAccess::kReadOnly},
        {"read-only file system", {CDBS_SYSTEM_ERROR, EROFS, CDBS_SUCCESS, false}, CatalogAccess::kReadOnly},
        {"held by another program", {CDBS_CATALOG_INACCESSIBLE, 0, CDBS_SUCCESS, false}, CatalogAccess::kReadOnly},
        {"locked", {CDBS_LOCKED, 0, CDBS_SUCCESS, false}, CatalogAccess::kReadOnly},
        {"held, and refused read-only too", {CDBS_CATALOG_INACCESSIBLE, 0, CDBS_ENGINE_ERROR, false},
         CatalogAccess::kUnavailable},
        {"another system error is no reason to read only", {CDBS_SYSTEM_ERROR, ENOSPC, CDBS_SUCCESS, false},
         CatalogAccess::kUnavailable},
        {"damaged beyond repair", {CDBS_TABLE_DAMAGED, 0, 0, false}, CatalogAccess::kDamaged},
        {"memo damaged beyond repair", {CDBS_MEMO_FILE_DAMAGED, 0, 0, false}, CatalogAccess::kDamaged},
        {"no catalog", {CDBS_PATH_NOT_FOUND, 0, 0, false}, CatalogAccess::kUnavailable},
        {"newer catalog", {CDBS_CATALOG_NEWER, 0, 0, false}, CatalogAccess::kUnavailable},
    };
    for (const Case& c : cases) EXPECT_EQ(DecideCatalogAccess(c.probe), c.access) << c.what;
}

class CatalogProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lumvue-access-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        folder = root / "Catalog";
        static ResourceModule* const strings = [] {
            auto* module = new ResourceModule;
            AddCatalogStrings(*module);
            return module;
        }();
        saved = GetDefaultResourceModule();
        SetDefaultResourceModule(strings);
        RequestLayer layer{{}};
        ASSERT_EQ(layer.Start(nullptr), 1);
        {
            CRequestLayerCatalog catalog(layer.Requests(), folder.wstring());
            ASSERT_EQ(catalog.CreateCatalog(folder.wstring()), 513);
        }
        layer.Stop();
    }
    void TearDown() override {
        SetDefaultResourceModule(saved);
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, ec);
        fs::permissions(folder, fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    fs::path root, folder;
    const ResourceModule* saved = nullptr;
};

// A folder the user may not write (here: nobody, with the catalog's files and folder read-only):
// the shared open is refused, the read-only one had; through the request layer with read-only
// connections the catalog opens, reads, and refuses writes with its own 1060.
TEST_F(CatalogProbeTest, ReadOnlyFolderOpensReadOnly) {
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms listable = readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(root, listable);
    for (const auto& entry : fs::directory_iterator(folder)) fs::permissions(entry.path(), readable);
    fs::permissions(folder, listable);
    const int code = RunAsNobody([&] {
        const CatalogProbe probe = ProbeCatalog(folder.wstring());
        if (probe.shared != CDBS_SYSTEM_ERROR || probe.systemError != EACCES) return 20;
        if (DecideCatalogAccess(probe) != CatalogAccess::kReadOnly) return 21;
        CCatalogConnectionMode mode;
        mode.SetReadOnly(true);
        RequestLayer::Options options;
        options.Factory = mode.Factory();
        RequestLayer layer(std::move(options));
        if (layer.Start(nullptr) != 1) return 22;
        int result = 0;
        {
            CRequestLayerCatalog catalog(layer.Requests(), folder.wstring());
            int64_t count = -1;
            std::vector<CDBFolderRootRec> roots;
            CDBFolderRootRec root;
            root.Name = root.DiscID = L"Photos";
            root.RootType = L"Local";
            // An existing catalog is found, never made again; it reads, and refuses writes.
            if (catalog.CreateCatalog(folder.wstring()) != 622) result = 23;
            else if (catalog.GetThumbnailCount(count) != 513 || count != 0) result = 24;
            else if (catalog.GetFolderRootList(roots) != 513) result = 25;
            else if (catalog.AddFolderRoot(root) != CDBS_READ_ONLY) result = 26;
        }
        layer.Stop();
        return result;
    });
    EXPECT_EQ(code, 0);
}

// Held in exclusive mode by another program: the engine refuses a read-only open as well, so the
// catalog is not to be had (and nothing is made in its place).
TEST_F(CatalogProbeTest, HeldByAnotherProgramIsNotOpened) {
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(release[1]);
        CDBConnection connection;
        char byte = connection.Connect(folder.wstring().c_str(), CDBConnectionCore::kExclusive) == CDBS_SUCCESS;
        if (write(ready[1], &byte, 1) == 1) byte = read(release[0], &byte, 1) >= 0;  // until the test lets go
        connection.Disconnect();
        _exit(0);
    }
    close(release[0]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    const CatalogProbe probe = ProbeCatalog(folder.wstring());
    close(release[1]);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(held, 1);
    EXPECT_EQ(probe.shared, CDBS_CATALOG_INACCESSIBLE);
    EXPECT_NE(probe.readOnly, 0);  // tried
    EXPECT_EQ(DecideCatalogAccess(probe), CatalogAccess::kUnavailable);
    EXPECT_EQ(DecideCatalogAccess(ProbeCatalog(folder.wstring())), CatalogAccess::kWritable);  // let go
}

// A table whose header lies is repaired by the engine as it opens (and said so); one that is no
// table at all is beyond repair.
TEST_F(CatalogProbeTest, DamagedTablesAreRepairedOrReported) {
    {
        std::fstream table(folder / "Asset.dbf", std::ios::in | std::ios::out | std::ios::binary);
        table.seekp(4);  // the record count
        const char count[4] = {char(0x7f), char(0x7f), 0, 0};
        table.write(count, sizeof count);
    }
    CatalogProbe probe = ProbeCatalog(folder.wstring());
    EXPECT_EQ(probe.shared, CDBS_SUCCESS);
    EXPECT_EQ(DecideCatalogAccess(probe), CatalogAccess::kRepaired);
    EXPECT_EQ(DecideCatalogAccess(ProbeCatalog(folder.wstring())), CatalogAccess::kWritable);  // once

    std::ofstream(folder / "Asset.dbf", std::ios::binary | std::ios::trunc) << "no table";
    probe = ProbeCatalog(folder.wstring());
    EXPECT_EQ(DecideCatalogAccess(probe), CatalogAccess::kDamaged) << probe.shared;
}

}  // namespace
}  // namespace
}  // namespace CatalogAccessTest_cpp
