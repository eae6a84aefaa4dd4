// Whole catalogs through the connection: opening and creating with their refusals, the
// replacement of what a folder held, access modes, deletion, batches, the re-creation of
// lost tables and the dirty mark of a writer that died.
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/connection/DBSearch.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/ActivityRecords.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/records/Queues.h"
#include "Catalog/tables/DBProgress.h"
#include "Catalog/tables/DBThumbTable.h"
#include "Catalog/tables/DBActivityTables.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBBackupAssetTable.h"
#include "Catalog/tables/DBBackupTables.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBConfigTable.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBTypeTables.h"
#include "CatalogTestUtil.h"
#include "Foundation/RegistryKey.h"

namespace ConnectionTest_cpp {
namespace {

using namespace cattest;

namespace {

// Fixture for tests that open real catalogs on disk, one folder per test, held in the inherited
// `folder`. Most tests make a catalog, spoil or snapshot its files, connect, and then compare
// three traces: the status code, the bytes of the folder and the posted notifications. The helpers
// only read these traces, except NotifiedTables, which empties the queue as it reads, so call it
// once just before the step under test to drop what came earlier.
class ConnectionTest : public CatalogTest {
protected:
    // The notification queue is reached through a free function and not through the fixture, so it
    // is drained here; otherwise a test could count the entries of the one before it.
    void SetUp() override {
        CatalogTest::SetUp();
        NotifiedTables();
    }
    // The pointer leads into `wide` and holds only until the next call. The string is built anew
    // each time, so a test may point `folder` elsewhere first, as the creation test does.
    const wchar_t* Folder() {
        wide = folder.wstring();
        return wide.c_str();
    }
    // Leaves a finished catalog with no connection open on it. An ASSERT here returns from this
    // helper only; the calling test runs on and fails at its own Connect.
    void MakeCatalog() {
        CDBConnection c;
        ASSERT_EQ(c.CreateCatalog(Folder(), 0, 0), CDBS_SUCCESS);
    }
    // Every file of the folder (not below it) with its bytes.
    std::map<std::string, std::string> Files(const fs::path& in) const {
        // Keyed by name, so two listings compare alike whatever order the directory gives its
        // entries. Subfolders, such as the Replaced- ones, do not appear.
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(in))
            if (e.is_regular_file()) out[e.path().filename().string()] = ReadFile(e.path());
        return out;
    }
    // Runs `body` in a child process and answers its exit code.
    template <class Fn>
    int InChild(Fn body) {
        // The child leaves through _exit, so it runs none of the exit handlers and static
        // destructors copied from the test process. An exit status carries only its low 8 bits:
        // 1046 would arrive as 22. Callers therefore subtract 1000 from a status code first, which
        // turns 1046 into 46.
        pid_t pid = ::fork();
        if (pid == 0) ::_exit(body());
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal gives -1, which no exit code from 0 to 255 can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The names of the files whose bytes differ between two listings, or that one lacks.
    static std::set<std::string> Changed(const std::map<std::string, std::string>& a,
                                         const std::map<std::string, std::string>& b) {
        // The result is symmetric: the first loop takes names that differ or are missing in b, the
        // second those missing in a. With a = {x:1, y:2} and b = {x:1, y:3, z:4} it is {y, z}; an
        // empty set means the listings are identical.
        std::set<std::string> out;
        for (const auto& [name, bytes] : a)
            if (auto it = b.find(name); it == b.end() || it->second != bytes) out.insert(name);
        for (const auto& [name, bytes] : b)
            if (!a.count(name)) out.insert(name);
        return out;
    }
    // Three answers matter to the tests: -1 when the mark file is missing, 0 when it is there but
    // cleared, 1 while a writer has the catalog marked. The error_code form keeps a missing file
    // from throwing.
    long MarkSize() const {
        std::error_code ec;
        auto size = fs::file_size(folder / CDBConnectionCore::kDirtyMark, ec);
        return ec ? -1 : long(size);
    }
    // Takes everything out of the queue and answers the names of the maintenance entries in the
    // order they were posted. Entries of other kinds are removed too and dropped.
    std::vector<std::wstring> NotifiedTables() {
        std::vector<std::wstring> out;
        for (;;) {
            // Reset on each round, so a null result is judged by this call alone: held back means
            // wait and ask again, not held back means the queue is empty.
            bool heldBack = false;
            auto n = PendingNotifications().TakeNext(&heldBack);
            if (n) {
                if (n->GetKind() == CNotification::kMaintenance) out.push_back(n->GetName());
            } else if (heldBack) {
                // Returning here would miss entries that are queued but not yet handed out, and
                // they would turn up in a later call, where they would be taken for the result of
                // another step.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            } else {
                return out;
            }
        }
    }

    // Storage behind the pointer that Folder() gives out.
    std::wstring wide;
};

// True only when all eleven getters answer null, so a single interface left behind by a refused or
// closed connection makes it false.
bool NoInterfaces(const CDBConnection& c) {
    return !c.GetFolderInterface() && !c.GetQueryInterface() && !c.GetMaintenanceInterface() &&
           !c.GetCategoryInterface() && !c.GetAssetInterface() && !c.GetFieldSetInterface() &&
           !c.GetThumbnailInterface() && !c.GetFileTypeInterface() && !c.GetLookupListInterface() &&
           !c.GetSyncDeviceInterface() && !c.GetActivityInterface();
}

TEST_F(ConnectionTest, OpeningRefusalsLeaveTheConnectionClosed) {
    CDBConnection c;
    EXPECT_TRUE(NoInterfaces(c));
    // Only the root is made. The catalog folder itself must stay missing for the second refusal
    // below.
    fs::create_directories(root);
    std::ofstream(root / "plain") << "x";
    // A path that names a file has its own code; a missing folder and a folder that holds no
    // catalog share the other one.
    EXPECT_EQ(c.Connect((root / "plain").wstring().c_str(), 0), CDBS_NOT_A_FOLDER);
    EXPECT_FALSE(c.IsConnected());
    EXPECT_EQ(c.Connect(Folder(), 0), CDBS_PATH_NOT_FOUND);
    EXPECT_FALSE(fs::exists(folder));  // opening never creates the folder
    fs::create_directories(folder);
    EXPECT_EQ(c.Connect(Folder(), 0), CDBS_PATH_NOT_FOUND);  // a folder without Config.dbf
    EXPECT_FALSE(c.IsConnected());
    // The count is static, over all connections of the process. A refusal that kept its context
    // would show here even though the connection itself says it is closed.
    EXPECT_EQ(CDBConnectionCore::GetOpenContextCount(), 0);
    // Disconnect may be called without a connection and more than once; both calls answer success.
    EXPECT_EQ(c.Disconnect(), CDBS_SUCCESS);
    EXPECT_EQ(c.Disconnect(), CDBS_SUCCESS);
}

TEST_F(ConnectionTest, CreateMakesTheFolderAndRefusesAnExistingCatalog) {
    // None of these three levels exists yet, so creation has to make the parents as well.
    folder = root / "a" / "b" / "catalog";
    CDBConnection c;
    ASSERT_EQ(c.CreateCatalog(Folder(), 0, 0), CDBS_SUCCESS);
    EXPECT_FALSE(c.IsConnected());
    // The length is given because the text contains zero bytes; without it the expected string
    // would end after its first byte.
    EXPECT_EQ(ReadFile(folder / "ver.bin"), std::string("\1\0\0\0\7\0\0\0\0\0\0\0", 12));
    // The mark stands only while a creation is under way. If it stayed, Connect would take the
    // catalog for an unfinished one and refuse it.
    EXPECT_FALSE(fs::exists(folder / CDBConnectionCore::kCreatingMark));
    // Taken before the second creation, to prove that the refusal wrote, added and removed
    // nothing.
    auto before = Files(folder);
    EXPECT_EQ(c.CreateCatalog(Folder(), 0, 0), CDBS_CATALOG_EXISTS);
    EXPECT_EQ(Changed(Files(folder), before), std::set<std::string>{});

    ASSERT_EQ(c.Connect(Folder(), 0), CDBS_SUCCESS);
    EXPECT_TRUE(c.IsConnected());
    // The path comes back with a slash at its end, although it was given without one.
    EXPECT_EQ(c.GetDBPath(), folder.wstring() + L"/");
    CDBTableManager* m = c.GetCore().GetTableManager();
    // What a new catalog holds from the start: two thumbnail definitions, one configuration record
    // and two file types. Other tests below count on the two file types.
    EXPECT_EQ(m->GetThumbDefinitions().GetCount(), 2);
    EXPECT_EQ(d4recCount(m->GetConfigTable()->GetData()), 1);
    EXPECT_EQ(d4recCount(m->GetFileTypeTable()->GetData()), 2);
    EXPECT_EQ(c.Disconnect(), CDBS_SUCCESS);
    EXPECT_TRUE(NoInterfaces(c));
    EXPECT_EQ(c.Disconnect(), CDBS_SUCCESS);
}

// Swaps the Config table of an otherwise whole catalog through the core, one level below the
// connection, because a connection would refuse the very versions that are to be written.
TEST_F(ConnectionTest, VersionsOtherThanOursAreRefused) {
    MakeCatalog();
    // 1.6 is older and 1.8 newer, so just the minor version between them is accepted. 2.0 shows
    // that the major version decides first: its minor 0 is the lowest here, yet the catalog counts
    // as newer. A Config table without a record has no version to compare and answers an engine
    // error.
    struct Case {
        int major, minor;
        bool empty;
        int expected;
    } cases[] = {{1, 6, false, CDBS_CATALOG_OLDER}, {1, 8, false, CDBS_CATALOG_NEWER},
                 {2, 0, false, CDBS_CATALOG_NEWER}, {0, 0, true, CDBS_ENGINE_ERROR}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.major) + "." + std::to_string(k.minor));
        {
            // The block ends before Connect, so the exclusive context is gone by then. The table
            // is declared after the core it points to and is therefore destroyed before it.
            CDBConnectionCore core;
            ASSERT_EQ(core.SetPath(Folder(), 0), CDBS_SUCCESS);
            ASSERT_EQ(core.CreateContext(CDBConnectionCore::kExclusive), CDBS_SUCCESS);
            CDBConfigTable config(&core);
            // The test counts on Create replacing the Config table that is already there, so that
            // the record added below is the only one, or, in the last case, there is none.
            ASSERT_EQ(config.Create(), CDBS_SUCCESS);
            ASSERT_EQ(config.Open(0), CDBS_SUCCESS);
            if (!k.empty) {
                CDBConfigRec rec;
                rec.MajorVersion = k.major;
                rec.MinorVersion = k.minor;
                ASSERT_EQ(config.AddRecord(rec), CDBS_SUCCESS);
            }
        }
        CDBConnection c;
        EXPECT_EQ(c.Connect(Folder(), 0), k.expected);
        EXPECT_FALSE(c.IsConnected());
        EXPECT_TRUE(NoInterfaces(c));
    }
    // Four refusals in a row, each after Config had been found, and not one context is left open.
    EXPECT_EQ(CDBConnectionCore::GetOpenContextCount(), 0);
}

TEST_F(ConnectionTest, CreatingOverRemainsKeepsThemAside) {
    MakeCatalog();
    fs::remove(folder / "Config.dbf");  // a sync tool lost one file
    // Listed after the removal, so it lacks Config.dbf; the folder set aside must match exactly
    // this state.
    auto old = Files(folder);
    CDBConnection c;
    // Without Config.dbf the folder counts as holding no catalog, whatever else is in it. That is
    // why the creation that follows is not refused as one over an existing catalog.
    ASSERT_EQ(c.Connect(Folder(), 0), CDBS_PATH_NOT_FOUND);
    ASSERT_EQ(c.CreateCatalog(Folder(), 0, 1), CDBS_SUCCESS);
    std::vector<fs::path> replaced;
    // rfind with position 0 looks at the start of the name only, so it tests for a prefix. The
    // same idiom is used throughout these tests.
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("Replaced-", 0) == 0) replaced.push_back(e.path());
    ASSERT_EQ(replaced.size(), 1u);
    // The remains are moved whole: no file missing, none changed and none of the new catalog's
    // files among them.
    EXPECT_EQ(Changed(Files(replaced[0]), old), std::set<std::string>{});
    EXPECT_NE(Log().find("were moved to"), std::string::npos);
    EXPECT_EQ(c.Connect(Folder(), 0), CDBS_SUCCESS);
}

TEST_F(ConnectionTest, AnUnfinishedCreationHoldsNoCatalog) {
    MakeCatalog();
    // Everything else in the folder is complete, Config.dbf included; the mark alone makes Connect
    // answer that there is no catalog.
    std::ofstream(folder / CDBConnectionCore::kCreatingMark) << "creating";
    CDBConnection c;
    EXPECT_EQ(c.Connect(Folder(), 0), CDBS_PATH_NOT_FOUND);
    // With 1 as the second argument the connection stays open on the new catalog, as the next
    // check shows; with 0, as elsewhere here, it ends up closed.
    ASSERT_EQ(c.CreateCatalog(Folder(), 1, 0), CDBS_SUCCESS);  // its files are replaced, not kept
    EXPECT_TRUE(c.IsConnected());
    EXPECT_FALSE(fs::exists(folder / CDBConnectionCore::kCreatingMark));
    // Remains of a creation that did not finish are not set aside, unlike those of a catalog that
    // lost a file.
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_NE(e.path().filename().string().rfind("Replaced-", 0), 0u);
}

TEST_F(ConnectionTest, ExclusiveModeKeepsOtherProgramsOut) {
    MakeCatalog();
    CDBConnection c;
    ASSERT_EQ(c.Connect(Folder(), CDBConnectionCore::kExclusive), CDBS_SUCCESS);
    // Every other opener gets the same answer, a reader too.
    for (int mode : {CDBConnectionCore::kShared, CDBConnectionCore::kReadOnly, CDBConnectionCore::kExclusive}) {
        SCOPED_TRACE(mode);
        // The attempt runs in another process, since the rule is about other programs. Its
        // connection is a local of the lambda, so it is closed before the child exits.
        EXPECT_EQ(InChild([&] {
                      CDBConnection other;
                      return other.Connect(Folder(), mode) - 1000;
                  }),
                  CDBS_CATALOG_INACCESSIBLE - 1000);
    }
    // The same attempt succeeds once the exclusive connection is closed, which shows that the
    // refusals came from that connection and not from the folder or the child.
    c.Disconnect();
    EXPECT_EQ(InChild([&] {
                  CDBConnection other;
                  return other.Connect(Folder(), CDBConnectionCore::kShared) - 1000;
              }),
              CDBS_SUCCESS - 1000);
}

TEST_F(ConnectionTest, ReadOnlySessionsChangeNoByte) {
    MakeCatalog();
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, kDBLocalServerKey);
    // Asks for an index rebuild, which would write to the folder. A read-only session must neither
    // carry it out nor use up the request, so the value is still 1 after it.
    key.SetDWORD(kRebuildIndexesValue, 1);
    auto before = Files(folder);
    {
        // The block closes the connection before the folder is compared, so the closing is held to
        // the rule as well.
        CDBConnection c;
        ASSERT_EQ(c.Connect(Folder(), CDBConnectionCore::kReadOnly), CDBS_SUCCESS);
        CDBTableManager* m = c.GetCore().GetTableManager();
        CollectionClass<CDBFileTypeRec> types;
        EXPECT_EQ(m->GetFileTypeTable()->GetRecordList(nullptr, types), CDBS_SUCCESS);
        EXPECT_EQ(types.GetCount(), 2);
        // Starting a batch on a read-only connection answers success but begins none: IsOptimizing
        // stays 0, and the matching end succeeds too. Callers need no special path for this mode.
        EXPECT_EQ(c.StartOptimization(1), CDBS_SUCCESS);
        EXPECT_EQ(c.IsOptimizing(), 0);
        EXPECT_EQ(c.EndOptimization(), CDBS_SUCCESS);
        EXPECT_EQ(c.DeleteCatalog(nullptr), CDBS_NEEDS_EXCLUSIVE);
    }
    EXPECT_EQ(Changed(Files(folder), before), std::set<std::string>{});
    EXPECT_EQ(key.GetDWORD(kRebuildIndexesValue, 0), 1u);
    // The value lives in the user's registry key and not in the catalog folder, so it is put back
    // for the tests that follow.
    key.SetDWORD(kRebuildIndexesValue, 0);
}

TEST_F(ConnectionTest, DeletingNeedsExclusiveModeAndStopsAtAnUnreadableThumbDefn) {
    MakeCatalog();
    auto before = Files(folder);
    CDBConnection c;
    ASSERT_EQ(c.Connect(Folder(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    // The refusal comes before anything is touched: the connection stays open and every file is
    // still there.
    EXPECT_EQ(c.DeleteCatalog(nullptr), CDBS_NEEDS_EXCLUSIVE);
    EXPECT_TRUE(c.IsConnected());
    c.Disconnect();
    // Only the names are checked, not the bytes, because a shared session writes to the folder
    // itself, for one the dirty mark.
    for (const auto& [name, bytes] : before) EXPECT_TRUE(fs::exists(folder / name)) << name;

    ASSERT_EQ(c.Connect(Folder(), CDBConnectionCore::kExclusive), CDBS_SUCCESS);
    // Plain text in place of a table and an index. Both files are gone afterwards, so the deletion
    // does not depend on what they contain.
    std::ofstream(folder / "Asset.dbf") << "an asset table";
    std::ofstream(folder / "Category.cdx") << "a category index";
    // Ten bytes are too few for a table header. The deletion has already removed Asset, Category
    // and FileType when it stops at this table, and it leaves Config.dbf and ver.bin in place. It
    // also closes the connection although it failed.
    fs::resize_file(folder / "ThumbDefn.dbf", 10);  // unreadable
    EXPECT_EQ(c.DeleteCatalog(nullptr), CDBS_TABLE_UNAVAILABLE);
    EXPECT_FALSE(c.IsConnected());
    EXPECT_FALSE(fs::exists(folder / "Asset.dbf"));
    EXPECT_FALSE(fs::exists(folder / "Category.cdx"));
    EXPECT_FALSE(fs::exists(folder / "FileType.dbf"));
    EXPECT_TRUE(fs::exists(folder / "Config.dbf"));
    EXPECT_TRUE(fs::exists(folder / "ver.bin"));

    // The first half left a partly deleted catalog, so the successful deletion starts from a new
    // folder.
    fs::remove_all(folder);
    MakeCatalog();
    ASSERT_EQ(c.Connect(Folder(), CDBConnectionCore::kExclusive), CDBS_SUCCESS);
    EXPECT_EQ(c.DeleteCatalog(nullptr), CDBS_SUCCESS);
    // Every entry counts here, subfolders included: a complete deletion empties the folder.
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) left.insert(e.path().filename().string());
    // The message is evaluated only when the check fails, and then the set has a first element. On
    // an empty set begin() must not be dereferenced.
    EXPECT_TRUE(left.empty()) << *left.begin();
}

TEST_F(ConnectionTest, TableFilesCopyFromAnotherFolder) {
    MakeCatalog();
    const fs::path source = root / "source";
    fs::create_directories(source);
    // A data file and its index under a new name give a valid pair that no table of the catalog
    // uses, and one that has no memo file.
    fs::copy_file(folder / "FileType.dbf", source / "Extra.dbf");
    fs::copy_file(folder / "FileType.cdx", source / "Extra.cdx");
    std::ofstream(source / "Lonely.dbf") << "data without its index";
    CDBConnection c;
    ASSERT_EQ(c.Connect(Folder(), CDBConnectionCore::kExclusive), CDBS_SUCCESS);
    CDBConnectionCore& core = c.GetCore();
    const std::wstring from = source.wstring();
    // The missing memo file is no error and none is made for it; data file and index are enough.
    EXPECT_EQ(core.CopyTableFiles(from.c_str(), "Extra", 0), CDBS_SUCCESS);
    EXPECT_EQ(ReadFile(folder / "Extra.cdx"), ReadFile(source / "Extra.cdx"));
    EXPECT_FALSE(fs::exists(folder / "Extra.fpt"));
    // The last argument decides what a missing table means: 0 makes it an error, 1 lets the copy
    // succeed with nothing copied.
    EXPECT_EQ(core.CopyTableFiles(from.c_str(), "Missing", 0), CDBS_NOT_FOUND);
    EXPECT_EQ(core.CopyTableFiles(from.c_str(), "Missing", 1), CDBS_SUCCESS);
    EXPECT_EQ(core.CopyTableFiles(from.c_str(), "Lonely", 0), CDBS_NOT_FOUND);  // the index must come too
    // With null for the folder the deletion works in the connection's own folder. The copy in the
    // source folder is not its target.
    EXPECT_EQ(core.DeleteTable(nullptr, "Extra"), CDBS_SUCCESS);
    EXPECT_EQ(core.DeleteTable(nullptr, "Extra"), CDBS_SUCCESS);  // missing files are no error
    EXPECT_FALSE(fs::exists(folder / "Extra.dbf"));
}

TEST_F(ConnectionTest, BatchRefusals) {
    MakeCatalog();
    CDBConnection c;
    ASSERT_EQ(c.Connect(Folder(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    // This kind of batch is refused on a shared connection. The refusal leaves no batch behind, as
    // the next start succeeds.
    EXPECT_EQ(c.StartOptimization(CDBConnectionCore::kBatchNoLocks), CDBS_INVALID_ARGUMENT);
    ASSERT_EQ(c.StartOptimization(CDBConnectionCore::kBatchAssets), CDBS_SUCCESS);
    EXPECT_EQ(c.IsOptimizing(), 1);
    // Batches do not nest: the second start is refused and not counted, so the single end below
    // finishes the batch.
    EXPECT_EQ(c.StartOptimization(CDBConnectionCore::kBatchAssets), CDBS_BATCH_ACTIVE);
    EXPECT_EQ(c.EndOptimization(), CDBS_SUCCESS);
    EXPECT_EQ(c.IsOptimizing(), 0);
}

TEST_F(ConnectionTest, LostTablesAreRecreatedWithTheirFilesKept) {
    struct Case {
        std::vector<std::string> remove;  // data files removed from a fresh catalog
        int expected;
        std::vector<std::wstring> notified;
    } cases[] = {
        {{"FileType.dbf"}, CDBS_TABLE_FILE_MISSING, {}},
        {{"FieldSetDefn.dbf"}, CDBS_TABLE_FILE_MISSING, {}},
        {{"FieldSetField.dbf"}, CDBS_TABLE_FILE_MISSING, {}},
        {{"DateInfo.dbf"}, CDBS_SUCCESS, {L"DateInfo"}},
        {{"Activity.dbf"}, CDBS_SUCCESS, {L"Activity", L"JoinActivityAsset"}},
        {{"Activity.dbf", "JoinActivityAsset.dbf"}, CDBS_SUCCESS, {L"Activity", L"JoinActivityAsset"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.remove[0]);
        std::error_code ec;
        fs::remove_all(folder, ec);
        NotifiedTables();
        MakeCatalog();
        {
            // An activity with a join, so that a purge has something to remove.
            CDBConnection c;
            // The block closes this connection before the folder is listed, so the records are in
            // the files that the listing compares against.
            ASSERT_EQ(c.Connect(Folder(), 0), CDBS_SUCCESS);
            CDBTableManager* m = c.GetCore().GetTableManager();
            CDBActivityRec activity;
            activity.Description = L"Trip";
            ASSERT_EQ(m->GetActivityTable()->AddRecord(activity), CDBS_SUCCESS);
            CDBJoinActivityAssetRec join;
            join.ActivityID = activity.ID;
            ASSERT_EQ(m->GetJoinActivityAssetTable()->AddRecord(join), CDBS_SUCCESS);
        }
        // Listed before the removal. Files set aside later are looked up here by their former
        // names.
        auto before = Files(folder);
        for (const std::string& name : k.remove) fs::remove(folder / name);
        CDBConnection c;
        ASSERT_EQ(c.Connect(Folder(), 0), k.expected);
        EXPECT_EQ(NotifiedTables(), k.notified);
        if (k.expected != CDBS_SUCCESS) continue;
        CDBTableManager* m = c.GetCore().GetTableManager();
        for (const std::wstring& table : k.notified) {
            // Narrowed character by character, which is enough for table names made of plain ASCII
            // letters.
            std::string name(table.begin(), table.end());
            // The new tables must be empty. For JoinActivityAsset this proves that the join added
            // above was removed, not merely that the file exists.
            EXPECT_EQ(d4recCount(m->GetTable(table == L"DateInfo"   ? CDBTableManager::kDateInfo
                                             : table == L"Activity" ? CDBTableManager::kActivity
                                                                    : CDBTableManager::kJoinActivityAsset)
                                     ->GetData()),
                      0);
            // Every file the table had is still there beside it, byte for byte.
            int kept = 0;
            for (const auto& [file, bytes] : Files(folder)) {
                // A file set aside keeps its full name and gets a suffix: Activity.cdx becomes
                // Activity.cdx.damaged- and more. The dot after the table name keeps out tables
                // whose names only begin the same.
                if (file.rfind(name + ".", 0) != 0 || file.find(".damaged-") == std::string::npos) continue;
                ++kept;
                // Cutting at ".damaged-" gives the former name, so Activity.cdx is compared with
                // its own bytes from before. A name that was not there would give an empty string
                // and so differ from any file with content.
                EXPECT_TRUE(bytes == before[file.substr(0, file.find(".damaged-"))]) << file;
            }
            // The removed data file cannot be kept, but the files beside it can, so at least one
            // has to be found.
            EXPECT_GT(kept, 0) << name;
            EXPECT_NE(Log().find("Error Severity: Warning\n\tDescription: " + name + " Table"), std::string::npos);
        }
    }
}

// A join table damaged beyond the repair stays closed with its files untouched, the damage
// logged and posted, and the rest of the catalog works; a damaged main table stays closed
// and its opening answers the damage.
TEST_F(ConnectionTest, ADamagedJoinTableLeavesTheRestOfTheCatalogOpen) {
    const struct Case {
        const char* file;
        int expected;
        std::vector<CDBTableManager::Table> damaged;
    } cases[] = {
        {"JoinCategoryAsset.dbf", CDBS_SUCCESS, {CDBTableManager::kJoinCategoryAsset}},
        {"JoinAssetFTSWordTable.dbf", CDBS_SUCCESS, {CDBTableManager::kJoinAssetFTSSearchWord}},
        {"FileType.dbf", CDBS_TABLE_DAMAGED, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        std::error_code ec;
        fs::remove_all(folder, ec);
        MakeCatalog();
        NotifiedTables();
        // A header length that no field list gives: beyond the header repair.
        {
            // Opened for reading and writing so that the content stays; output alone would cut the
            // file to nothing, which is another kind of damage. The bytes 0xFF and 0x7F, low byte
            // first, make a length of 32767.
            std::fstream f(folder / k.file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(8);
            f.put(char(0xFF)).put(char(0x7F));
        }
        // Taken after the damage, to show that the failed repair wrote nothing back.
        const std::string damaged = Files(folder)[k.file];
        // Looking up a name that is not in the listing gives an empty string, so this catches a
        // wrong file name before the two comparisons could agree on nothing.
        ASSERT_FALSE(damaged.empty());
        // A shared connection finds the damage at the table's first use; every table is
        // used here.
        CDBConnection c;
        int opened = c.Connect(Folder(), 0);
        // Fetched before the outcome is judged, because the FileType case still asks the table
        // manager about its table after the damage was answered.
        CDBTableManager* m = c.GetCore().GetTableManager();
        if (opened == CDBS_SUCCESS) opened = m->OpenRemaining();
        ASSERT_EQ(opened, k.expected);
        EXPECT_EQ(Files(folder)[k.file], damaged);
        if (k.expected != CDBS_SUCCESS) {
            EXPECT_FALSE(m->GetFileTypeTable()->IsOpen());
            continue;
        }
        EXPECT_EQ(m->GetDamagedTables(), k.damaged);
        const std::string stem = fs::path(k.file).stem().string();
        // The notification carries the name of the file without its extension, which need not
        // match the enum: kJoinAssetFTSSearchWord is posted as JoinAssetFTSWordTable.
        EXPECT_EQ(NotifiedTables(), std::vector<std::wstring>{std::wstring(stem.begin(), stem.end())});
        EXPECT_NE(Log().find("Error Type: 1054; Error Severity: Warning"), std::string::npos);
        EXPECT_FALSE(m->GetTable(k.damaged[0])->IsOpen());
        CollectionClass<CDBFileTypeRec> types;
        // A table that has nothing to do with the damage reads as usual, with both of its records.
        EXPECT_EQ(m->GetFileTypeTable()->GetRecordList(nullptr, types), CDBS_SUCCESS);
        EXPECT_EQ(types.GetCount(), 2);
    }
}

// The searches that need a join table left closed answer 1046 and log which table is closed
// (not the engine failure 1015); a search that does not need it runs.
TEST_F(ConnectionTest, SearchesNeedingADamagedJoinTableNameIt) {
    // Named constants because GetAssetList takes its criteria as a pointer with a count, so they
    // need an address.
    const int64_t category = 1, folderId = 1;
    const struct Case {
        const char* file;
        const char* search;  // "category", "uncategorized", "words", "folder"
        int expected;
    } cases[] = {
        {"JoinCategoryAsset.dbf", "category", CDBS_TABLE_NOT_OPEN},
        {"JoinCategoryAsset.dbf", "uncategorized", CDBS_TABLE_NOT_OPEN},
        {"JoinCategoryAsset.dbf", "folder", CDBS_SUCCESS},
        {"JoinAssetFTSWordTable.dbf", "words", CDBS_TABLE_NOT_OPEN},
        {"JoinAssetFTSWordTable.dbf", "category", CDBS_SUCCESS},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.file) + " " + k.search);
        std::error_code ec;
        fs::remove_all(folder, ec);
        MakeCatalog();
        {
            std::fstream f(folder / k.file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(8);
            f.put(char(0xFF)).put(char(0x7F));
        }
        CDBConnection c;
        // The opening succeeds despite the damage, since a shared connection meets it only when a
        // search first uses the table.
        ASSERT_EQ(c.Connect(Folder(), 0), CDBS_SUCCESS);
        CDBQueryInterface* q = c.GetCore().GetQueryInterface();
        ASSERT_NE(q, nullptr);
        CollectionClass<CDBAssetRec> found;
        const std::string search = k.search;
        int result = 0;
        if (search == "words") {
            result = q->FullTextSearch(L"sunset", 0, nullptr, 0, 23, 0, &found, nullptr);
        } else {
            // At most one criterion is passed; the others are null with a count of 0. Looking for
            // uncategorized assets takes no list at all, only an option bit.
            const bool byCategory = search == "category", byFolder = search == "folder";
            const uint32_t options = search == "uncategorized" ? uint32_t(CDBSearch::kUncategorized) : 0u;
            result = q->GetAssetList(nullptr, byFolder ? &folderId : nullptr, byFolder ? 1 : 0,
                                     byCategory ? &category : nullptr, byCategory ? 1 : 0, nullptr, 0, 0, nullptr, 0,
                                     nullptr, 0, nullptr, 0, nullptr, 0, 0,
                                     options, nullptr, 0, 23, 0, &found, nullptr);
        }
        EXPECT_EQ(result, k.expected);
        // The searches that run in spite of the damage are done here; what follows is about the
        // message.
        if (k.expected != CDBS_TABLE_NOT_OPEN) continue;
        const std::string stem = fs::path(k.file).stem().string();
        // Ends inside the parenthesis on purpose: the log and the status text are searched for
        // this beginning, and whatever follows it is left open.
        const std::string closed = "Table " + stem + " is closed (damaged beyond the automatic repair";
        EXPECT_NE(Log().find("Error Type: 1046; Error Severity: Error"), std::string::npos);
        EXPECT_NE(Log().find(closed), std::string::npos) << Log();
        const std::wstring text = c.GetCore().GetLastStatusText();
        // The status text has to start with the message, while the log need only contain it.
        EXPECT_EQ(std::string(text.begin(), text.end()).rfind(closed, 0), 0u);
    }
}

TEST_F(ConnectionTest, LostOrDamagedThumbnailTablesAreRecreatedWithTheirFilesKept) {
    struct Case {
        const char* what;
        void (*spoil)(const fs::path& dbf);
        const char* logged;
        // Two when the data file is gone, as only the files beside it are left to keep; three when
        // it is damaged, because then it is set aside with them.
        int kept;  // files set aside
    } cases[] = {
        {"missing", [](const fs::path& dbf) { fs::remove(dbf); }, "Thumb1.dbf is missing", 2},
        // A header length that its field descriptors contradict: the repair refuses it (1054).
        {"damaged",
         [](const fs::path& dbf) {
             std::string bytes = ReadFile(dbf);
             // Byte 8 is the low byte of the header length, and a field descriptor takes 32 bytes,
             // so the header now claims a length that its descriptors do not fill. The sum wraps
             // within the byte without a carry: 0xE8 would become 0x08.
             bytes[8] = char(uint8_t(bytes[8]) + 32);
             std::ofstream(dbf, std::ios::binary | std::ios::trunc) << bytes;
         },
         "Thumb1.dbf is corrupted", 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::error_code ec;
        fs::remove_all(folder, ec);
        NotifiedTables();
        // The log runs on from case to case. Searching from this position keeps the messages of an
        // earlier case from being taken for this one's.
        const size_t logged = Log().size();
        MakeCatalog();
        // Making a catalog makes its thumbnail tables: nothing was lost.
        EXPECT_TRUE(NotifiedTables().empty());
        EXPECT_EQ(Log().find("Thumbnail Table", logged), std::string::npos);
        {
            CDBConnection c;
            ASSERT_EQ(c.Connect(Folder(), 0), CDBS_SUCCESS);
            CDBThumbnailRec thumb;
            // One stored thumbnail, so the table that gets spoiled is not an empty one.
            thumb.AssetID = 7;
            thumb.SetData("pixels", 6);
            ASSERT_EQ(c.GetCore().GetTableManager()->GetThumbTable(1)->AppendRecord(thumb), CDBS_SUCCESS);
        }
        // Listed before the spoiling, so in the damaged case the data file set aside differs from
        // this listing.
        auto before = Files(folder);
        k.spoil(folder / "Thumb1.dbf");
        CDBConnection c;
        ASSERT_EQ(c.Connect(Folder(), 0), CDBS_SUCCESS);
        CDBTableManager* m = c.GetCore().GetTableManager();
        // The thumbnail tables open at their first use.
        ASSERT_NE(m->GetThumbTable(1), nullptr);
        EXPECT_EQ(NotifiedTables(), std::vector<std::wstring>{L"Thumb1"});
        EXPECT_EQ(m->GetThumbTable(1)->HasRecords(), CDBS_SUCCESS);
        // The other thumbnail table is not drawn into the replacement.
        EXPECT_EQ(m->GetThumbTable(2)->IsOpen(), true);
        int kept = 0;
        for (const auto& [file, bytes] : Files(folder)) {
            if (file.rfind("Thumb1.", 0) != 0 || file.find(".damaged-") == std::string::npos) continue;
            ++kept;
            // The data file is left out of the comparison because the test itself changed it; the
            // other files must be kept byte for byte.
            if (file.find(".dbf.") == std::string::npos) {
                // The first 10 characters are the former name: "Thumb1" is 6, the dot 1 and the
                // extension 3.
                EXPECT_TRUE(bytes == before[file.substr(0, 10)]) << file;
            }
        }
        EXPECT_EQ(kept, k.kept);
        const std::string log = Log().substr(logged);
        EXPECT_NE(log.find("Error Severity: Warning\n\tDescription: Thumbnail Table "), std::string::npos);
        EXPECT_NE(log.find(k.logged), std::string::npos);
        EXPECT_NE(log.find("All thumbnails in this table have been lost."), std::string::npos);
    }
}

TEST_F(ConnectionTest, ReindexingTakesTheThumbnailTablesAfterFolderRoot) {
    MakeCatalog();
    CDBConnection c;
    ASSERT_EQ(c.Connect(Folder(), CDBConnectionCore::kExclusive), CDBS_SUCCESS);
    CDBTableManager* m = c.GetCore().GetTableManager();
    // Three records give the rebuilt index something to find, which the lookup of asset 3 at the
    // end uses.
    for (int64_t asset = 1; asset <= 3; ++asset) {
        CDBThumbnailRec thumb;
        thumb.AssetID = asset;
        thumb.SetData("pixels", 6);
        ASSERT_EQ(m->GetThumbTable(2)->AddRecord(thumb), CDBS_SUCCESS);
    }
    auto texts =
        ProgressTexts([&](CDBProgress& progress) { EXPECT_EQ(m->ReindexAll(4, &progress), CDBS_SUCCESS); });
    // Answers the position of the first progress text for a table, or the number of texts when
    // there is none. The leading 4 in the text is the one passed to ReindexAll.
    auto at = [&](const wchar_t* table) {
        auto it = std::find(texts.begin(), texts.end(), std::wstring(L"4,Rebuilding the indexes of table ") + table);
        return it - texts.begin();
    };
    // Shows that Thumb2 was reported at all, as a missing text would give exactly texts.size().
    // FolderRoot and Thumb1 must come before it, so this covers them too.
    ASSERT_LT(size_t(at(L"Thumb2")), texts.size());
    EXPECT_LT(at(L"FolderRoot"), at(L"Thumb1"));
    EXPECT_LT(at(L"Thumb1"), at(L"Thumb2"));
    EXPECT_LT(at(L"Thumb2"), at(L"ThumbDefn"));
    int found = 0;
    // The lookup by asset goes through after the rebuild, so the order was not bought with a
    // broken index.
    EXPECT_EQ(m->GetThumbTable(2)->ExistsForAsset(3, &found), CDBS_SUCCESS);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(m->CheckAllTables(), CDBS_SUCCESS);
}

TEST_F(ConnectionTest, TheJoinTablesBackupCopyReadsTheBackupsAssetList) {
    MakeCatalog();
    CDBConnection c;
    ASSERT_EQ(c.Connect(Folder(), 0), CDBS_SUCCESS);
    CDBTableManager* m = c.GetCore().GetTableManager();
    const fs::path backup = folder / "backup";
    fs::create_directories(backup);
    // No backup under way: no list to copy by.
    EXPECT_EQ(m->GetJoinCategoryAssetTable()->CopyToForBackup(backup.c_str(), 0, "", nullptr), CDBS_TABLE_NOT_OPEN);
    // Creating the backup's asset table is all that separates the refused copy from the successful
    // one. The list is still empty, yet the copy makes its file.
    ASSERT_EQ(m->GetBackupAssetTable()->Create(), CDBS_SUCCESS);
    EXPECT_EQ(m->GetJoinCategoryAssetTable()->CopyToForBackup(backup.c_str(), 0, "", nullptr), CDBS_SUCCESS);
    EXPECT_TRUE(fs::exists(backup / "JoinCategoryAsset.dbf"));
}

TEST_F(ConnectionTest, MaintenanceOverEveryTableKeepsTheRecords) {
    MakeCatalog();
    CDBConnection c;
    ASSERT_EQ(c.Connect(Folder(), CDBConnectionCore::kExclusive), CDBS_SUCCESS);
    CDBTableManager* m = c.GetCore().GetTableManager();
    // One of the two file types is deleted first, so the packing has a record to drop and the
    // count of 1 tells whether it did.
    ASSERT_EQ(m->GetFileTypeTable()->DeleteByID(2), CDBS_SUCCESS);
    EXPECT_EQ(m->PackAll(3, nullptr), CDBS_SUCCESS);
    EXPECT_EQ(d4recCount(m->GetFileTypeTable()->GetData()), 1);
    EXPECT_EQ(m->CompressMemosAll(3, nullptr), CDBS_SUCCESS);
    EXPECT_EQ(m->ReindexAll(3, nullptr), CDBS_SUCCESS);
    EXPECT_EQ(m->CheckAllTables(), CDBS_SUCCESS);
    // Closing and opening again makes the last count come from the files and not from a table that
    // stayed open through the maintenance.
    EXPECT_EQ(m->CloseAll(), CDBS_SUCCESS);
    EXPECT_FALSE(m->GetFileTypeTable()->IsOpen());
    EXPECT_EQ(m->OpenAllTables(0), CDBS_SUCCESS);
    EXPECT_EQ(d4recCount(m->GetFileTypeTable()->GetData()), 1);
}

TEST_F(ConnectionTest, AWriterThatDiedLeavesTheMarkAndTheNextOpenChecks) {
    MakeCatalog();
    {
        // Locals are destroyed in reverse order, so the reader closes first and the writer last.
        // The writer's mark has to survive the reader's opening and be cleared by the end of the
        // block.
        CDBConnection writer, reader;
        ASSERT_EQ(writer.Connect(Folder(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        EXPECT_EQ(MarkSize(), 1);
        ASSERT_EQ(reader.Connect(Folder(), CDBConnectionCore::kReadOnly), CDBS_SUCCESS);
    }
    EXPECT_EQ(MarkSize(), 0);  // the clean close cleared it
    EXPECT_EQ(InChild([&] {
                  CDBConnection c;
                  // Exit code 1 reports that the opening failed. On success the child leaves
                  // inside the lambda, so the destructor that would close the connection never
                  // runs; this stands in for a writer that died.
                  if (c.Connect(Folder(), CDBConnectionCore::kShared) != CDBS_SUCCESS) return 1;
                  ::_exit(0);  // no close
                  return 0;
              }),
              0);
    EXPECT_EQ(MarkSize(), 1);
    // Nothing is logged yet: the message belongs to the next opening, which is the one that finds
    // the mark.
    EXPECT_EQ(Log().find("was not closed cleanly"), std::string::npos);
    // A second live writer shares the mark; only the last close clears it.
    CDBConnection first, second;
    ASSERT_EQ(first.Connect(Folder(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    EXPECT_NE(Log().find("was not closed cleanly"), std::string::npos);
    ASSERT_EQ(second.Connect(Folder(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    first.Disconnect();
    // The first connection has closed, but the second may still write, so clearing the mark now
    // would hide a crash of the second.
    EXPECT_EQ(MarkSize(), 1);
    second.Disconnect();
    EXPECT_EQ(MarkSize(), 0);
}

// Descriptors this process has open.
int OpenDescriptors() {
    int n = 0;
    // The listing itself holds a descriptor open and counts it. That is the same on each call, so
    // a difference between two counts is still exact.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// The folder last changed a minute ago: a change from now on moves its time.
void SettleFolder(const fs::path& folder) {
    // Sets the time instead of waiting: afterwards any change to the folder's entries gives it a
    // time that differs clearly from this one.
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::minutes(1));
}

std::vector<std::wstring> Activities(CDBConnection& c) {
    CollectionClass<CDBActivityRec> list;
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that answers one.
    EXPECT_EQ(c.GetCore().GetTableManager()->GetActivityTable()->GetRecordList(list), CDBS_SUCCESS);
    std::vector<std::wstring> out;
    for (CDBActivityRec* a = list.GetFirst(); a; a = list.GetNext()) out.push_back(a->Description);
    // Sorted so that the tests can compare the set of activities without relying on the order in
    // which the table lists them.
    std::sort(out.begin(), out.end());
    return out;
}

void AddActivity(CDBConnection& c, const wchar_t* description) {
    CDBActivityRec activity;
    activity.Description = description;
    ASSERT_EQ(c.GetCore().GetTableManager()->GetActivityTable()->AddRecord(activity), CDBS_SUCCESS);
}

// The descriptors of this process open on a file of the folder, by the file's name.
int OpenDescriptors(const fs::path& file) {
    int count = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        // Each entry is a link to the path of the open file, so `file` must be the full path.
        // Descriptors on a file that was since deleted do not match, because Linux appends a note
        // to their path. An entry that vanishes meanwhile gives an error and is passed over.
        if (fs::read_symlink(e.path(), linkError) == file) ++count;
    }
    return count;
}

// A shared or read-only connection opens its Config table and no other until a request uses
// one: a folder's listing opens the asset table with the tables its records name, never the
// backup, device or activity tables. An exclusive one opens them all.
TEST_F(ConnectionTest, ATableIsOpenedAtItsFirstUse) {
    MakeCatalog();
    const struct Case {
        int mode;
        bool atOnce;
    } cases[] = {{CDBConnectionCore::kShared, false},
                 {CDBConnectionCore::kReadOnly, false},
                 {CDBConnectionCore::kExclusive, true}};
    // Tables that a folder's listing has no use for. They must stay closed after it in the shared
    // and read-only cases.
    const std::vector<std::string> untouched = {"Activity.dbf", "JoinActivityAsset.dbf", "BackupRoot.dbf",
                                                "BackupUnit.dbf", "SyncDevice.dbf", "DateInfo.dbf"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        CDBConnection c;
        ASSERT_EQ(c.Connect(Folder(), k.mode), CDBS_SUCCESS);
        CDBTableManager* m = c.GetCore().GetTableManager();
        EXPECT_EQ(OpenDescriptors(folder / "Config.dbf"), 1);
        EXPECT_EQ(OpenDescriptors(folder / "Asset.dbf"), k.atOnce ? 1 : 0);
        EXPECT_EQ(m->IsTableOpen(CDBTableManager::kAsset), k.atOnce);

        CollectionClass<CDBAssetRec> assets;
        // The catalog holds no assets, so the listing finds nothing; asking is enough to open the
        // table.
        ASSERT_EQ(m->GetAssetTable()->GetAssetsInFolder(1, 0, assets), CDBS_SUCCESS);
        EXPECT_EQ(OpenDescriptors(folder / "Asset.dbf"), 1);
        EXPECT_EQ(OpenDescriptors(folder / "Folder.dbf"), 1);
        for (const std::string& name : untouched) EXPECT_EQ(OpenDescriptors(folder / name), k.atOnce ? 1 : 0) << name;

        // Their first use opens them, and a second one finds them open.
        for (int use = 0; use < 2; ++use) {
            EXPECT_TRUE(m->GetActivityTable()->IsOpen());
            EXPECT_TRUE(m->GetBackupUnitTable()->IsOpen());
            EXPECT_EQ(OpenDescriptors(folder / "Activity.dbf"), 1);
            EXPECT_EQ(OpenDescriptors(folder / "BackupUnit.dbf"), 1);
        }
        c.Disconnect();
        // No other connection holds the catalog, so its tables are closed now and not kept for a
        // later connection.
        EXPECT_EQ(OpenDescriptors(folder / "Asset.dbf"), 0);
        EXPECT_EQ(OpenDescriptors(folder / "Config.dbf"), 0);
    }
}

// Threads that use a table of one connection for the first time at once find it opened once,
// through one handle, whichever of them opened it.
TEST_F(ConnectionTest, FirstUsesFromManyThreadsOpenATableOnce) {
    MakeCatalog();
    CDBConnection c;
    ASSERT_EQ(c.Connect(Folder(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBTableManager* m = c.GetCore().GetTableManager();
    constexpr int kThreads = 8;
    const CDBTableManager::Table kinds[] = {CDBTableManager::kActivity, CDBTableManager::kJoinActivityAsset,
                                            CDBTableManager::kBackupUnit, CDBTableManager::kAsset};
    // A starting gate: each thread reports ready and spins until `go`, so that the first uses fall
    // together. Without it the first thread could open everything before the others had started.
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    // Sized in full before the threads start. Each thread writes only to its own row, so no lock
    // is needed and nothing is moved while they run.
    std::vector<std::vector<DATA4*>> seen(kThreads, std::vector<DATA4*>(std::size(kinds)));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            while (!go.load()) std::this_thread::yield();
            // Each thread starts from another kind, so that openings of several kinds meet.
            for (size_t i = 0; i < std::size(kinds); ++i) {
                // With four kinds, thread 1 takes 1, 2, 3, 0. Eight threads make two for each
                // starting kind, so both races occur: the same table twice at once and different
                // tables side by side.
                const size_t kind = (i + size_t(t)) % std::size(kinds);
                seen[size_t(t)][kind] = m->GetTable(kinds[kind])->GetData();
            }
        });
    while (ready.load() < kThreads) std::this_thread::yield();
    go = true;
    for (std::thread& thread : threads) thread.join();
    for (size_t i = 0; i < std::size(kinds); ++i) {
        // Asked again after all threads are joined: each of them must have seen the handle that is
        // in use now, not one that was replaced or null.
        DATA4* handle = m->GetTable(kinds[i])->GetData();
        ASSERT_NE(handle, nullptr) << i;
        for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[size_t(t)][i], handle) << "thread " << t << ", kind " << i;
    }
    // Equal handles alone would not show a file opened twice and dropped, but a second descriptor
    // would. BackupRoot was not asked for by any thread; it is opened along with the tables that
    // were.
    for (const char* name : {"Activity.dbf", "JoinActivityAsset.dbf", "BackupUnit.dbf", "BackupRoot.dbf", "Asset.dbf"})
        EXPECT_EQ(OpenDescriptors(folder / name), 1) << name;
}

// A connection closed while another one holds the catalog leaves its tables open for the
// next connection, which sees and makes changes as a fresh one does; the last connection
// of the catalog closes them with its own, and nothing of the catalog stays open.
TEST_F(ConnectionTest, AWarmOpenTakesTheTablesOfAClosedConnection) {
    MakeCatalog();
    // Counted with no connection open, as the measure for the count at the end.
    const int descriptors = OpenDescriptors();
    {
        CDBConnection first;
        ASSERT_EQ(first.Connect(Folder(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        // With the folder's last change a minute back, a change to it from now on can be told by
        // its time.
        SettleFolder(folder);
        {
            CDBConnection second;
            ASSERT_EQ(second.Connect(Folder(), CDBConnectionCore::kShared), CDBS_SUCCESS);
            AddActivity(second, L"b");
        }
        EXPECT_EQ(CDBConnectionCore::GetKeptContextCount(), 1);
        // Made while the second connection's tables are kept but in nobody's use. The third one
        // must see it all the same, so kept tables may not serve old data.
        AddActivity(first, L"a");
        CDBConnection third;
        ASSERT_EQ(third.Connect(Folder(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        // The count falls back to 0 because the third connection took the kept context instead of
        // opening its own.
        EXPECT_EQ(CDBConnectionCore::GetKeptContextCount(), 0);
        ASSERT_NE(third.GetAssetInterface(), nullptr);
        EXPECT_EQ(Activities(third), (std::vector<std::wstring>{L"a", L"b"}));
        AddActivity(third, L"c");
        // Changes pass the other way too: what is written through the tables taken over is visible
        // to the connection that was open all along.
        EXPECT_EQ(Activities(first), (std::vector<std::wstring>{L"a", L"b", L"c"}));
        // A closing and a reopening have passed, but the catalog was never without a writer, so
        // the mark still stands.
        EXPECT_EQ(MarkSize(), 1);
        third.Disconnect();
        EXPECT_EQ(CDBConnectionCore::GetKeptContextCount(), 1);
    }
    // The first connection was the last on the catalog, so its end also closed the context kept
    // from the third. A context still held would show in the descriptor count below.
    EXPECT_EQ(CDBConnectionCore::GetKeptContextCount(), 0);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(MarkSize(), 0);
    // An exclusive opening and a full read finish the test: nothing holds the catalog any more,
    // and all three changes are in the files.
    CDBConnection exclusive;
    EXPECT_EQ(exclusive.Connect(Folder(), CDBConnectionCore::kExclusive), CDBS_SUCCESS);
    EXPECT_EQ(Activities(exclusive), (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

// What keeps a closed connection's tables from the next connection, which then opens them
// afresh: a table file of the folder removed or replaced since they were opened (the lost
// table is found and made again), another access mode, a batch under way. A folder changed
// just before (its time could stay the same through the next change) is compared file by file
// with the tables held open: the next connection takes them as it would a minute later, unless
// one of them went.
TEST_F(ConnectionTest, AWarmOpenOpensAfreshWhenTheFolderChanged) {
    struct Case {
        const char* name;
        bool settled;                             // the folder's last change is a minute old
        int closedMode, nextMode;
        std::function<void()> whileClosed;        // done while the second is closed
        int kept;                                 // contexts kept after the second closed
    } cases[] = {
        {"unchanged", true, CDBConnectionCore::kShared, CDBConnectionCore::kShared, nullptr, 1},
        {"read-only", true, CDBConnectionCore::kReadOnly, CDBConnectionCore::kReadOnly, nullptr, 1},
        {"a table lost", true, CDBConnectionCore::kShared, CDBConnectionCore::kShared,
         [&] { fs::remove(folder / "DateInfo.dbf"); }, 1},
        {"changed just before", false, CDBConnectionCore::kShared, CDBConnectionCore::kShared, nullptr, 1},
        {"a table lost after a change just before", false, CDBConnectionCore::kShared, CDBConnectionCore::kShared,
         [&] { fs::remove(folder / "DateInfo.dbf"); }, 1},
        {"a table replaced after a change just before", false, CDBConnectionCore::kShared, CDBConnectionCore::kShared,
         [&] {
             // The copy has the same name and bytes after the renaming but is a different file. A
             // handle opened before still refers to the old one, which no longer has a name in the
             // folder.
             fs::copy_file(folder / "Activity.dbf", folder / "Activity.dbf.new");
             fs::rename(folder / "Activity.dbf.new", folder / "Activity.dbf");
         }, 1},
        {"another mode", true, CDBConnectionCore::kReadOnly, CDBConnectionCore::kShared, nullptr, 1},
        {"in a batch", true, CDBConnectionCore::kShared, CDBConnectionCore::kShared, nullptr, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::error_code ec;
        fs::remove_all(folder, ec);
        MakeCatalog();
        CDBConnection first;
        ASSERT_EQ(first.Connect(Folder(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        // In the other cases the folder keeps the fresh time from its creation, which is the state
        // in which the time alone proves nothing.
        if (k.settled) SettleFolder(folder);
        {
            CDBConnection second;
            ASSERT_EQ(second.Connect(Folder(), k.closedMode), CDBS_SUCCESS);
            if (std::string(k.name) == "in a batch") {
                // The batch is left open when the connection closes at the end of the block. Such
                // a context is not kept, hence the 0 for this case.
                ASSERT_EQ(second.StartOptimization(CDBConnectionCore::kBatchAssets), CDBS_SUCCESS);
            }
        }
        EXPECT_EQ(CDBConnectionCore::GetKeptContextCount(), k.kept);
        if (k.whileClosed) k.whileClosed();
        // Drops whatever the steps so far have posted, so that the check below sees only what the
        // next connection reports.
        NotifiedTables();
        CDBConnection next;
        ASSERT_EQ(next.Connect(Folder(), k.nextMode), CDBS_SUCCESS);
        // Taken, or closed as out of date; one of another mode stays for its own.
        EXPECT_EQ(CDBConnectionCore::GetKeptContextCount(), k.closedMode != k.nextMode ? 1 : 0);
        // The prefix covers both cases in which DateInfo.dbf was removed, with and without the
        // settled folder time.
        if (std::string(k.name).rfind("a table lost", 0) == 0) {
            EXPECT_TRUE(fs::exists(folder / "DateInfo.dbf"));
            EXPECT_EQ(NotifiedTables(), std::vector<std::wstring>{L"DateInfo"});
        }
        // Every table the next connection holds is the file the folder names now.
        for (DATA4* d : next.GetCore().GetTableManager()->GetOpenHandles()) {
            uint64_t device = 0, inode = 0;
            // Compares the file behind the handle with the one its name leads to. After a
            // replacement the two inodes differ if the connection took an old handle, though name
            // and content look the same.
            ASSERT_EQ(d4fileIdentity(d, 0, &device, &inode), 0);
            struct stat st {};
            ASSERT_EQ(::stat(d4fileName(d), &st), 0) << d4fileName(d);
            EXPECT_EQ(inode, uint64_t(st.st_ino)) << d4fileName(d);
        }
        EXPECT_GT(d4recCount(next.GetCore().GetTableManager()->GetConfigTable()->GetData()), 0);
        // The next connection closes while the first still holds the catalog. Only with the end of
        // the first do all kept contexts go, including one of another mode.
        next.Disconnect();
        first.Disconnect();
        EXPECT_EQ(CDBConnectionCore::GetKeptContextCount(), 0);
    }
}

}  // namespace
}  // namespace
}  // namespace ConnectionTest_cpp
