// The maintenance interface over catalogs made by the tests: optimisation runs, the
// upgrade, the conversion frame, orphan checks, folder-content removal and folder roots
// from paths against a mount table of the test's own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/records/Queues.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/connection/DBFileTypeInterface.h"
#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBFolderInterface.h"
#include "Catalog/connection/DBThumbnailInterface.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/tables/DBBackupTables.h"
#include "Catalog/tables/DBConfigTable.h"
#include "Catalog/tables/DBFTSTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/VolumeQuery.h"
#include "QueueDrain.h"
#include "ServiceTestUtil.h"
#include "SmallTablesTestUtil.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace MaintenanceInterfaceTest_cpp {
namespace {
namespace {

using namespace cattest;

// Collects what a queued run posts. The base keeps the codes, percents and texts; the maps are
// owned here, so a test can still read them after the queue is gone.
struct Posted : PostedResults {
    std::vector<std::unique_ptr<CDBOrphanAssetCheckRecMap>> maps;
};

// Runs `op` through DrainQueue and returns the result of that call. A payload is offered to the
// callback as it is drained; one that yields no CDBOrphanAssetCheckRecMap adds nothing to `maps`,
// so the same helper serves runs that post only codes, percents and texts.
template <class Fn>
int Drain(Fn op, Posted& posted) {
    return DrainQueue(op, posted, [&](CQueryPayload& payload) {
        if (auto map = payload.Release<CDBOrphanAssetCheckRecMap>()) posted.maps.push_back(std::move(map));
    });
}

// Matches a part of a text, not the whole, because a posted text can carry more than the words
// looked for, as in "4,Done". An empty list gives false.
bool AnyText(const Posted& p, const wchar_t* part) {
    for (const auto& t : p.texts)
        if (t.find(part) != std::wstring::npos) return true;
    return false;
}

class MaintenanceTest : public ServiceTest {
protected:
    // Asked of `db` at each call and never kept, because the tests close and reopen the connection
    // halfway and an earlier pointer would belong to the old one.
    CDBMaintenanceInterface* M() { return db->GetMaintenanceInterface(); }
    // A sub-folder with its entry in the parent (file type 1), as the scanner makes them.
    int64_t AddSubFolder(int64_t rootId, int64_t parentId, const wchar_t* name) {
        // The entry goes in as an asset of the parent before the folder itself is made. The two
        // have different ids: this helper returns the folder's, and Entry() finds the entry's by
        // name. The removal methods take entry ids, the folder table takes folder ids.
        AddAsset(parentId, name, 1);
        return AddFolder(rootId, parentId, name);
    }
    // Gives the asset id of a sub-folder's entry. A failed lookup marks the test as failed but
    // does not stop it, and 0 comes back.
    int64_t Entry(int64_t parentFolder, const wchar_t* name) {
        int64_t id = 0;
        EXPECT_EQ(Tables().GetAssetTable()->FindAssetByName(parentFolder, name, &id), CDBS_SUCCESS);
        return id;
    }
    // Counted before and after a call that must not add a root.
    int RootCount() {
        CDBFolderRootList roots;
        EXPECT_EQ(Tables().GetFolderRootTable()->GetRootList(&roots, 0), CDBS_SUCCESS);
        return roots.GetCount();
    }
};

TEST_F(MaintenanceTest, EveryConnectionHasTheInterface) {
    ASSERT_NE(M(), nullptr);
    // The interface must work on the core of the connection that handed it out, otherwise its
    // changes would go to another context than the one Tables() reads.
    EXPECT_EQ(M()->GetCore(), &db->GetCore());
}

// The flag stages: 0x02 packs and ends with the stage-4 text, 0x01 alone rebuilds the
// indexes, 0x04 needs 0x02, and only an exclusive connection runs them.
TEST_F(MaintenanceTest, OptimizeRunsTheStagesItsFlagsName) {
    Reopen(CDBConnectionCore::kExclusive);
    int64_t top = AddRoot(L"/");
    for (int i = 0; i < 5; ++i) AddAsset(top, (L"a" + std::to_wstring(i) + L".jpg").c_str());
    // The three booleans say which stage's text must turn up among the posted ones and, just as
    // much, which must not. 0x03 is expected to pack without the index text, so that text belongs
    // to 0x01 on its own. 0x04 without 0x02 is refused before any stage text is posted.
    struct Case {
        int flags, expected;
        bool packs, reindexes, compresses;
    } cases[] = {
        {0x03, CDBS_SUCCESS, true, false, false},
        {0x01, CDBS_SUCCESS, false, true, false},
        {0x04, CDBS_INVALID_ARGUMENT, false, false, false},
        {0x07, CDBS_SUCCESS, true, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flags);
        // A new collector for each case, so that a text posted by an earlier run cannot satisfy a
        // later one.
        Posted p;
        EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->OptimizeDB(k.flags, q); }, p), k.expected);
        ASSERT_FALSE(p.codes.empty());
        // A run ends with 513 when it succeeds and with its own error code when it is refused. The
        // percentage is 100 in both cases, so a reader that waits for the end is released by a
        // refusal too.
        EXPECT_EQ(p.codes.back(), k.expected == CDBS_SUCCESS ? 513 : k.expected);
        EXPECT_EQ(p.percents.back(), 100);
        EXPECT_EQ(AnyText(p, L"Packing table"), k.packs);
        EXPECT_EQ(AnyText(p, L"Rebuilding the indexes"), k.reindexes);
        EXPECT_EQ(AnyText(p, L"Compressing the notes"), k.compresses);
        // Only the packing runs end with the stage-4 text. The index-only run with 0x01 succeeds
        // without it and is left out here.
        if (k.expected == CDBS_SUCCESS && !k.reindexes) {
            EXPECT_EQ(p.texts.back(), L"4,Done");
        }
    }
    // The catalog is whole after the runs.
    CollectionClass<CDBAssetRec> assets;
    ASSERT_EQ(Tables().GetAssetTable()->GetAssetsInFolder(top, 0, assets), CDBS_SUCCESS);
    EXPECT_EQ(assets.GetCount(), 5);

    Reopen(CDBConnectionCore::kShared);
    Posted p;
    // The shared connection is refused even for a plain pack, and the refusal reaches the queue as
    // well as the caller.
    EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->OptimizeDB(0x02, q); }, p), CDBS_NEEDS_EXCLUSIVE);
    EXPECT_EQ(p.codes.back(), CDBS_NEEDS_EXCLUSIVE);
}

// Words no asset uses go; the words of live assets stay searchable.
TEST_F(MaintenanceTest, OptimizeWordTableKeepsOnlyUsedWords) {
    int64_t top = AddRoot(L"/");
    int64_t kept = AddAsset(top, L"a.jpg"), dropped = AddAsset(top, L"b.jpg");
    CDBJoinAssetFTSSearchWordTable* joins = Tables().GetJoinAssetFTSSearchWordTable();
    // SEA is shared by both assets, SUNSET and HARBOUR belong to one each. Once the joins of
    // `dropped` are removed, HARBOUR has no user left while SEA is still held by `kept`.
    ASSERT_EQ(joins->AddJoinRecsByAssetID(kept, {L"SUNSET", L"SEA"}, 1), CDBS_SUCCESS);
    ASSERT_EQ(joins->AddJoinRecsByAssetID(dropped, {L"HARBOUR", L"SEA"}, 1), CDBS_SUCCESS);
    ASSERT_EQ(joins->RemoveJoinRecsByAssetID(dropped, {}), CDBS_SUCCESS);
    CDBIDVector before, after;
    // Taken after the joins were removed and before the run. Removing joins leaves the word itself
    // in its table, which is why the count can still fall by one below.
    ASSERT_EQ(Tables().GetFTSSearchWordTable()->GetAllWordIDs(before), CDBS_SUCCESS);
    Posted p;
    EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->OptimizeWordTable(q); }, p), CDBS_SUCCESS);
    EXPECT_EQ(p.codes.back(), 513);
    ASSERT_EQ(Tables().GetFTSSearchWordTable()->GetAllWordIDs(after), CDBS_SUCCESS);
    int64_t id = 0;
    EXPECT_EQ(Tables().GetFTSSearchWordTable()->GetSearchWordID(L"HARBOUR", &id), CDBS_NOT_FOUND);
    // Each word that survived must have at least one join. The loop alone would pass on an emptied
    // table; the count check after it rules that out, since exactly one word may be missing.
    for (int i = 0; i < after.GetCount(); ++i) {
        int used = 0;
        ASSERT_EQ(Tables().GetJoinAssetFTSSearchWordTable()->IsWordUsed(after.GetAt(i), &used), CDBS_SUCCESS);
        EXPECT_TRUE(used);
    }
    EXPECT_EQ(after.GetCount(), before.GetCount() - 1);
    EXPECT_EQ(Tables().GetFTSSearchWordTable()->GetSearchWordID(L"SEA", &id), CDBS_SUCCESS);

    Reopen(CDBConnectionCore::kReadOnly);
    // The word table run needs a connection that writes, but unlike OptimizeDB it was accepted
    // above on the fixture's ordinary connection without reopening it as exclusive.
    Posted refused;
    EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->OptimizeWordTable(q); }, refused), CDBS_READ_ONLY);
    EXPECT_EQ(refused.codes.back(), CDBS_READ_ONLY);
}

// Only 1.7.0 and older are upgraded (the version file rewritten); anything newer is refused.
TEST_F(MaintenanceTest, UpgradeAcceptsOnlyOlderVersions) {
    // The loop opens the same folder through a core of its own in exclusive mode, so the fixture's
    // connection has to be closed first.
    db.reset();
    // 1.7.0 is the highest version accepted: 1.7.1 differs only in the patch number and is refused
    // already. The accepted 1.7.0 stands last, so the folder has its version file again when the
    // fixture reopens it after the loop.
    struct Case {
        int major, minor, patch, expected;
    } cases[] = {{1, 6, 3, CDBS_SUCCESS},
                 {1, 7, 1, CDBS_CATALOG_NEWER},
                 {1, 8, 0, CDBS_CATALOG_NEWER},
                 {2, 0, 0, CDBS_CATALOG_NEWER},
                 {1, 7, 0, CDBS_SUCCESS}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.major) + "." + std::to_string(k.minor) + "." + std::to_string(k.patch));
        {
            // The raw core and the table live in a block of their own. Both are destroyed at its
            // end, the table before the core it points to, so that the upgrade connection finds
            // the folder free.
            CDBConnectionCore raw;
            ASSERT_EQ(raw.SetPath(wide.c_str(), 0), CDBS_SUCCESS);
            ASSERT_EQ(raw.CreateContext(CDBConnectionCore::kExclusive), CDBS_SUCCESS);
            CDBConfigTable config(&raw);
            ASSERT_EQ(config.Create(), CDBS_SUCCESS);
            ASSERT_EQ(config.Open(0), CDBS_SUCCESS);
            CDBConfigRec rec;
            rec.MajorVersion = k.major;
            rec.MinorVersion = k.minor;
            rec.PatchVersion = k.patch;
            ASSERT_EQ(config.AddRecord(rec), CDBS_SUCCESS);
        }
        // Removed before each run, so that its presence afterwards can only come from this upgrade
        // and its absence shows that a refused upgrade wrote nothing.
        fs::remove(folder / "ver.bin");
        CDBConnection upgrade;
        // Connecting in upgrade mode succeeds for the newer versions too. The refusal comes from
        // UpgradeDatabase itself, not from the open.
        ASSERT_EQ(upgrade.Connect(wide.c_str(), CDBConnectionCore::kUpgrade), CDBS_SUCCESS);
        EXPECT_EQ(upgrade.GetMaintenanceInterface()->UpgradeDatabase(), k.expected);
        EXPECT_EQ(fs::exists(folder / "ver.bin"), k.expected == CDBS_SUCCESS);
    }
    Reopen(CDBConnectionCore::kExclusive);
    // Exclusive access alone is not enough: the upgrade runs only on a connection opened with
    // kUpgrade.
    EXPECT_EQ(M()->UpgradeDatabase(), CDBS_NEEDS_UPGRADE_MODE);
}

// Stands in for a real converter. It reads no source and returns the result it was built with, so
// a test can choose how a conversion ends and look at what the maintenance interface makes of it.
class FakeConverter : public CDBConverter {
public:
    explicit FakeConverter(int result) : m_result(result) {}
    int Convert() override { return m_result; }
    // Reports success and leaves the list as it was.
    int GetFolderRoots(CDBFolderRootList*) override { return CDBS_SUCCESS; }

private:
    int m_result;
};

// The argument, mode and kind checks of a conversion, and what is posted for each.
TEST_F(MaintenanceTest, ConvertDatabaseChecksBeforeAnyConverterRuns) {
    Reopen(CDBConnectionCore::kExclusive);
    std::string seenPath;
    // Factories are registered on the class by kind, not on one connection, so this one stays in
    // force across connections until it is replaced.
    CDBMaintenanceInterface::RegisterConverterFactory(
        4, [&](CDBConnectionCore*, const std::string& path, const CDBConvertRequest&, CDBConverterIDs* ids) {
            seenPath = path;
            // The factory writes an id and then hands out a converter that fails. The zero
            // expected in this slot below therefore shows that the ids are cleared after the
            // failure, not merely before the start.
            ids->IDs[0] = 7;
            return std::make_unique<FakeConverter>(CDBS_ENGINE_ERROR);
        });
    // The first three are refused for their arguments, the last two get as far as looking for a
    // converter and end with 1019. Kinds 3 and 1 are given the same paths and option: kind 3 is
    // refused for them, kind 1 is not.
    struct Case {
        int kind;
        const wchar_t *source, *second;
        int option, expected;
    } cases[] = {
        {2, L"/old", L"", 0, CDBS_INVALID_ARGUMENT},
        {1, L"", L"", 0, CDBS_INVALID_ARGUMENT},
        {3, L"/old", L"", 0, CDBS_INVALID_ARGUMENT},
        {13, L"/old", L"", 1, 1019},
        {1, L"/old", L"", 0, 1019},  // no converter registered for the kind
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        // Built anew for each case, since Drain's lambda writes the queue into it and a queue from
        // an earlier case must not be carried over.
        CDBConvertRequest r;
        r.Kind = k.kind;
        r.SourcePath = k.source;
        r.SecondPath = k.second;
        r.Option = k.option;
        Posted p;
        EXPECT_EQ(Drain(
                      [&](CQueryResultQueue* q) {
                          r.Queue = q;
                          return M()->ConvertDatabase(r);
                      },
                      p),
                  k.expected);
        // Comparing the whole vectors shows that a refused conversion posts exactly one message,
        // its code at 100 percent, with no progress before it.
        EXPECT_EQ(p.codes, std::vector<int>{k.expected});
        EXPECT_EQ(p.percents, std::vector<int>{100});
    }
    // A failed conversion leaves the caller's id maps empty.
    CDBConvertRequest r;
    r.Kind = 4;
    // The path has a letter outside ASCII on purpose: the factory must receive it as UTF-8, where
    // U+00E9 becomes the two bytes C3 A9.
    r.SourcePath = L"/old/cat\u00e9";
    r.Option = 1;
    r.CheckOff = 1;
    CDBConverterIDs ids;
    // A value left by the caller. Slot 0 is written by the factory and slot 1 by the caller, and
    // both have to be 0 after the failure.
    ids.IDs[1] = 5;
    r.IDs = &ids;
    EXPECT_EQ(M()->ConvertDatabase(r), CDBS_ENGINE_ERROR);
    EXPECT_EQ(seenPath, "/old/cat\xc3\xa9");
    EXPECT_EQ(ids.IDs[0], 0);
    EXPECT_EQ(ids.IDs[1], 0);
    // The registered lambda refers to locals of this test, so it is replaced by an empty factory
    // before they go out of scope.
    CDBMaintenanceInterface::RegisterConverterFactory(4, {});

    // Not exclusive: refused, nothing posted.
    Reopen(CDBConnectionCore::kShared);
    Posted p;
    r.Kind = 13;
    // The mode check comes before anything is posted, so the caller learns of it only from the
    // return value. OptimizeDB differs here: it posts the same code to its queue.
    EXPECT_EQ(Drain(
                  [&](CQueryResultQueue* q) {
                      r.Queue = q;
                      return M()->ConvertDatabase(r);
                  },
                  p),
              CDBS_NEEDS_EXCLUSIVE);
    EXPECT_TRUE(p.codes.empty());
}

// The check lists every asset below the roots with its path below the root, in batches
// of 50 with a queue; a root without assets gives an empty map with 513.
TEST_F(MaintenanceTest, OrphanCheckListsAssetsBelowTheRoots) {
    int64_t rootA = 0, rootB = 0;
    int64_t topA = AddRoot(L"/a", &rootA);
    AddRoot(L"/b", &rootB);
    // AddSubFolder makes the folder and its entry in the parent, so root A holds five assets once
    // the three files below are in: two entries and the files top.jpg, x.jpg and "\".
    int64_t photos = AddSubFolder(rootA, topA, L"Photos");
    int64_t y2009 = AddSubFolder(rootA, photos, L"2009");
    int64_t top1 = AddAsset(topA, L"top.jpg");
    int64_t deep = AddAsset(y2009, L"x.jpg");
    // A name that is itself a separator. It must not be doubled or lost when the path is joined:
    // "Photos\2009" and "\" give "Photos\2009\".
    int64_t slash = AddAsset(y2009, L"\\");

    Posted empty;
    // Even a root with nothing below it posts one map, so a reader of the queue gets an empty
    // result with the closing code and not silence.
    EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->GetOrphanAssetCheckRecMap(&rootB, 1, nullptr, q); }, empty),
              CDBS_SUCCESS);
    ASSERT_EQ(empty.maps.size(), 1u);
    EXPECT_EQ(empty.maps[0]->GetCount(), 0);
    EXPECT_EQ(empty.codes, std::vector<int>{513});

    CDBOrphanAssetCheckRecMap map;
    // A root count of 0 is an error, not a request for every root.
    EXPECT_EQ(M()->GetOrphanAssetCheckRecMap(&rootA, 0, &map, nullptr), CDBS_INVALID_ARGUMENT);
    // Root A is named twice on purpose. The last batch size checked below only comes out right if
    // its assets were counted once.
    const int64_t both[] = {rootA, rootB, rootA};
    ASSERT_EQ(M()->GetOrphanAssetCheckRecMap(both, 3, &map, nullptr), CDBS_SUCCESS);
    struct Want {
        int64_t id;
        const wchar_t* path;
        // 1 for a sub-folder's entry, which was added with file type 1, and 0 for a file.
        int kind;
    } wants[] = {{top1, L"top.jpg", 0},
                 {deep, L"Photos\\2009\\x.jpg", 0},
                 {slash, L"Photos\\2009\\", 0},
                 {Entry(photos, L"2009"), L"Photos\\2009", 1}};
    for (const Want& w : wants) {
        // The paths go through UTF-8 here and in the comparison so that a failure prints readable
        // text.
        SCOPED_TRACE(win::WideToUtf8(w.path));
        CDBOrphanAssetCheckRec* r = map.Find(w.id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(win::WideToUtf8(r->Path), win::WideToUtf8(w.path));
        EXPECT_EQ(r->FolderRootID, rootA);
        EXPECT_EQ(r->FileTypeOne, w.kind);
    }

    // Batches of 50, percents rising, the last with 513.
    for (int i = 0; i < 120; ++i) AddAsset(photos, (L"b" + std::to_wstring(i) + L".jpg").c_str());
    Posted p;
    ASSERT_EQ(Drain([&](CQueryResultQueue* q) { return M()->GetOrphanAssetCheckRecMap(&rootA, 1, nullptr, q); }, p),
              CDBS_SUCCESS);
    ASSERT_EQ(p.maps.size(), 3u);
    EXPECT_EQ(p.maps[0]->GetCount(), 50);
    EXPECT_EQ(p.maps[1]->GetCount(), 50);
    EXPECT_EQ(p.maps[2]->GetCount(), map.GetCount() + 120 - 100);
    // The full batches carry code 0 and only the last one 513, so a reader must go on until 513
    // and not stop at the first map.
    EXPECT_EQ(p.codes, (std::vector<int>{0, 0, 513}));
    EXPECT_LT(p.percents[0], p.percents[1]);
    EXPECT_EQ(p.percents[2], 100);
}

// Orphaned assets and sub-folder entries go with their folder trees; an entry whose
// folder is already gone stays, and the next check lists it again.
TEST_F(MaintenanceTest, RemoveOrphansDeletesAssetsAndFolderTrees) {
    Reopen(CDBConnectionCore::kExclusive);
    int64_t rootId = 0;
    int64_t top = AddRoot(L"/a", &rootId);
    // The tree is Old with Inner inside it, and Lost beside Old. Old tests that the removal goes
    // down through levels, Lost tests an entry whose folder is missing.
    int64_t old = AddSubFolder(rootId, top, L"Old");
    int64_t inner = AddSubFolder(rootId, old, L"Inner");
    int64_t lost = AddSubFolder(rootId, top, L"Lost");
    int64_t innerAsset = AddAsset(inner, L"i.jpg");
    int64_t orphan = AddAsset(top, L"o.jpg");
    int64_t kept = AddAsset(top, L"k.jpg");
    const int64_t oldEntry = Entry(top, L"Old"), lostEntry = Entry(top, L"Lost");
    // Only the folder record goes. Its entry in the parent stays behind, which is the dangling
    // state the test needs.
    ASSERT_EQ(Tables().GetFolderTable()->DeleteByID(lost), CDBS_SUCCESS);

    // Takes off what the setup has notified so far, so that the mask read after the call below
    // comes from the removal.
    Notified();
    // 999999 and 888888 belong to no asset. Unknown ids must be passed over without failing the
    // call or stopping the others from being removed.
    const int64_t entries[] = {oldEntry, lostEntry, 999999};
    const int64_t assets[] = {orphan, 888888};
    ASSERT_EQ(M()->RemoveOrphans(entries, 3, assets, 2), CDBS_SUCCESS);
    EXPECT_EQ(Notified() & 0x0F, 0x0F);
    EXPECT_FALSE(AssetLives(orphan));
    // This asset was never named in the call. It goes because the entry of Old leads to the folder
    // Old, from there to Inner, and so to the assets inside.
    EXPECT_FALSE(AssetLives(innerAsset));
    EXPECT_FALSE(AssetLives(oldEntry));
    EXPECT_TRUE(AssetLives(kept));
    EXPECT_TRUE(AssetLives(lostEntry));
    CDBFolderRec f;
    EXPECT_NE(db->GetFolderInterface()->GetFolderInfo(old, &f), CDBS_SUCCESS);
    EXPECT_NE(db->GetFolderInterface()->GetFolderInfo(inner, &f), CDBS_SUCCESS);
    CDBOrphanAssetCheckRecMap map;
    // The entry of Lost could not be followed to a folder, so it was left alone and the check
    // still reports it under its root.
    ASSERT_EQ(M()->GetOrphanAssetCheckRecMap(&rootId, 1, &map, nullptr), CDBS_SUCCESS);
    EXPECT_NE(map.Find(lostEntry), nullptr);

    Reopen(CDBConnectionCore::kShared);
    // Both removals check the mode before they touch anything, as the surviving asset shows.
    EXPECT_EQ(M()->RemoveOrphans(nullptr, 0, &kept, 1), CDBS_NEEDS_EXCLUSIVE);
    EXPECT_EQ(M()->RemoveFolderContents(&lostEntry, 1), CDBS_NEEDS_EXCLUSIVE);
    EXPECT_TRUE(AssetLives(kept));
}

// The contents of the whole tree go; folders and sub-folder entries stay.
TEST_F(MaintenanceTest, RemoveFolderContentsEmptiesTheTree) {
    Reopen(CDBConnectionCore::kExclusive);
    int64_t rootId = 0;
    int64_t top = AddRoot(L"/a", &rootId);
    int64_t y2009 = AddSubFolder(rootId, top, L"2009");
    int64_t jan = AddSubFolder(rootId, y2009, L"Jan");
    int64_t a = AddAsset(y2009, L"a.jpg"), b = AddAsset(jan, L"b.jpg"), other = AddAsset(top, L"c.jpg");
    // RemoveFolderContents is given the id of the entry in the parent, not the id of the folder it
    // stands for.
    const int64_t entry = Entry(top, L"2009"), janEntry = Entry(y2009, L"Jan");
    ASSERT_EQ(M()->RemoveFolderContents(&entry, 1), CDBS_SUCCESS);
    // a.jpg lies directly in 2009 and b.jpg one level down in Jan; both go. c.jpg lies beside 2009
    // in the top folder, outside the tree, and stays.
    EXPECT_FALSE(AssetLives(a));
    EXPECT_FALSE(AssetLives(b));
    EXPECT_TRUE(AssetLives(other));
    EXPECT_TRUE(AssetLives(entry));
    EXPECT_TRUE(AssetLives(janEntry));
    CDBFolderRec f;
    // The folder record of Jan must survive along with its entry, otherwise the entry would be
    // left pointing to nothing.
    EXPECT_EQ(db->GetFolderInterface()->GetFolderInfo(jan, &f), CDBS_SUCCESS);
}


// A root is the mount point of the path's volume, its kind from the mount table; server
// paths keep the server, drive paths the drive.
TEST_F(MaintenanceTest, FolderRootsFromPathsFollowTheMountTable) {
    // "/" is a prefix of every absolute path here, so a path on the card or the disc matches two
    // mounts, and the tests below expect the more specific one.
    CFixedVolumeQuery mounts({MakeVolume(L"/", L"/dev/sda1", L"ext4", 0x1A2B3C4D, false),
                              MakeVolume(L"/media/u/CARD", L"/dev/sdb1", L"vfat", 0xABCD, true),
                              MakeVolume(L"/mnt/nas", L"nas:/export/photos", L"nfs4", 0, false),
                              MakeVolume(L"/media/cdrom", L"/dev/sr0", L"iso9660", 0x1234, true, true)});
    Tables().GetFolderTable()->SetVolumeQuery(&mounts);
    // The disc id is the volume's serial as eight upper-case hex digits, padded with zeros: 0xABCD
    // becomes 0000ABCD. A remote root has none. The NFS source nas:/export/photos is turned into
    // \\nas\export\photos, while a path already written with a server keeps just \\server. A drive
    // path has no mount to ask and gets 00000000.
    struct Case {
        const wchar_t *path, *name, *kind, *discId;
    } cases[] = {
        {L"/home/u/Photos", L"/", L"Local", L"1A2B3C4D"},
        {L"/media/u/CARD/DCIM", L"/media/u/CARD", L"Removable", L"0000ABCD"},
        {L"/mnt/nas/2009", L"\\\\nas\\export\\photos", L"Remote", L""},
        {L"/media/cdrom/x", L"/media/cdrom", L"CD/DVD", L"00001234"},
        {L"\\\\server\\share\\photos", L"\\\\server", L"Remote", L""},
        {L"D:\\", L"D:", L"Local", L"00000000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(win::WideToUtf8(k.path));
        int64_t id = 0;
        // Only the path goes in. The name, kind and disc id are worked out by the call and are
        // read back through the folder interface below.
        ASSERT_EQ(M()->AddFolderRoot(k.path, &id), CDBS_SUCCESS);
        CDBFolderRootRec r;
        r.ID = id;
        ASSERT_EQ(db->GetFolderInterface()->GetFolderRootRec(&r), CDBS_SUCCESS);
        EXPECT_EQ(win::WideToUtf8(r.Name), win::WideToUtf8(k.name));
        EXPECT_EQ(win::WideToUtf8(r.SysPath), win::WideToUtf8(k.name));
        EXPECT_EQ(win::WideToUtf8(r.RootType), win::WideToUtf8(k.kind));
        EXPECT_EQ(win::WideToUtf8(r.DiscID), win::WideToUtf8(k.discId));
    }
    int64_t id = 0;
    // An empty path names no volume and is refused; no root is made for it.
    EXPECT_EQ(M()->AddFolderRoot(L"", &id), CDBS_INVALID_ARGUMENT);
}

// A catalogued folder moves to the new path with its assets; an unknown old path
// changes nothing.
TEST_F(MaintenanceTest, RebindSpecialFolderMovesTheCatalogFolder) {
    CFixedVolumeQuery mounts({MakeVolume(L"/", L"/dev/sda1", L"ext4", 0x1A2B3C4D, false),
                              MakeVolume(L"/media/u/CARD", L"/dev/sdb1", L"vfat", 0xABCD, true)});
    CDBFolderTable* folders = Tables().GetFolderTable();
    folders->SetVolumeQuery(&mounts);
    int created = 0;
    int64_t old = 0;
    // The argument 1 after the path lets the call create what is missing. With 0, as used further
    // down, it only looks the path up and fails if it is not there.
    ASSERT_EQ(folders->FindOrCreateFolderByFullPath(L"/home/u/Pictures", 1, 0, created, old), CDBS_SUCCESS);
    int64_t asset = AddAsset(old, L"p.jpg");
    const int roots = RootCount();

    // An unknown old path counts as success. The root count shows that the card's root is not
    // created as a side effect when there is nothing to move.
    EXPECT_EQ(M()->RebindSpecialFolder(L"/media/u/CARD/Moved", L"/home/u/Unknown"), CDBS_SUCCESS);
    EXPECT_EQ(RootCount(), roots);

    ASSERT_EQ(M()->RebindSpecialFolder(L"/media/u/CARD/Moved", L"/home/u/Pictures"), CDBS_SUCCESS);
    int64_t moved = 0;
    // Looked up without creating, so a hit proves that the folder was moved. It keeps its id, and
    // that is what keeps its assets attached without changing their records.
    ASSERT_EQ(folders->FindOrCreateFolderByFullPath(L"/media/u/CARD/Moved", 0, 0, created, moved), CDBS_SUCCESS);
    EXPECT_EQ(moved, old);
    CDBAssetRec a;
    // ReadAssetBasics takes no id: it reads the record that AssetExists has just placed the table
    // on, so the two calls must stay in this order.
    ASSERT_EQ(Tables().GetAssetTable()->AssetExists(asset), CDBS_SUCCESS);
    Tables().GetAssetTable()->ReadAssetBasics(&a);
    EXPECT_EQ(a.FolderID, old);
    int64_t gone = 0;
    // The old path must be gone, not merely doubled at the new place. Creating is off again, since
    // otherwise the lookup itself would bring the path back.
    EXPECT_NE(folders->FindOrCreateFolderByFullPath(L"/home/u/Pictures", 0, 0, created, gone), CDBS_SUCCESS);
}

// Older catalogs are told by their Config version, disc catalogs by their first root.
TEST_F(MaintenanceTest, OtherCatalogsAreRecognisedWithoutOpening) {
    EXPECT_EQ(CDBTableManager::GetOldCatalogKind(wide.c_str()), 0);  // ours: 1.7 or later
    EXPECT_FALSE(CDBTableManager::IsDiscCatalog(wide.c_str()));
    AddRoot(L"/a");
    // These calls take a path instead of a connection and are made here while the fixture still
    // has the catalog open.
    CDBFolderRootList roots;
    ASSERT_EQ(CDBTableManager::GetFolderRootsOfCatalog(wide.c_str(), &roots), CDBS_SUCCESS);
    EXPECT_EQ(roots.GetCount(), 1);
    db.reset();

    // Each known major and minor pair has a kind number of its own. The last two rows are versions
    // without one, 1.1 between known ones and 3.0 above them, and both answer 0, the same as a
    // current catalog.
    struct Case {
        int major, minor, kind;
    } kinds[] = {{0, 5, 3}, {1, 0, 4}, {1, 2, 5}, {1, 3, 7}, {1, 4, 8}, {1, 1, 0}, {3, 0, 0}};
    // This folder never gets more than the Config table, and later a root table, which is enough
    // for the kind to be told without a full open.
    fs::path other = root / "old";
    fs::create_directories(other);
    auto query = Second();  // the same answer through the query interface
    for (const Case& k : kinds) {
        SCOPED_TRACE(std::to_string(k.major) + "." + std::to_string(k.minor));
        CDBConnectionCore raw;
        ASSERT_EQ(raw.SetPath(other.wstring().c_str(), 0), CDBS_SUCCESS);
        ASSERT_EQ(raw.CreateContext(CDBConnectionCore::kExclusive), CDBS_SUCCESS);
        {
            CDBConfigTable config(&raw);
            ASSERT_EQ(config.Create(), CDBS_SUCCESS);
            ASSERT_EQ(config.Open(0), CDBS_SUCCESS);
            CDBConfigRec rec;
            rec.MajorVersion = k.major;
            rec.MinorVersion = k.minor;
            ASSERT_EQ(config.AddRecord(rec), CDBS_SUCCESS);
        }
        raw.CloseContext();
        EXPECT_EQ(CDBTableManager::GetOldCatalogKind(other.wstring().c_str()), k.kind);
        // Starts at -1 because 0 is a valid answer in the last two rows; an output left unwritten
        // would otherwise pass.
        int32_t kind = -1;
        EXPECT_EQ(query->GetQueryInterface()->GetNorrithVersion(&kind, other.wstring().c_str()), CDBS_SUCCESS);
        EXPECT_EQ(kind, k.kind);
    }
    // A folder that does not exist answers 0 and not an error.
    EXPECT_EQ(CDBTableManager::GetOldCatalogKind((root / "none").wstring().c_str()), 0);

    // The name of the first root decides, and case matters: "CD 2009" marks a disc catalog, "cd
    // 2009" does not. The null name leaves the root table empty, which must count as not a disc.
    struct Disc {
        const wchar_t* name;
        bool disc;
    } discs[] = {{L"CD 2009", true}, {L"cd 2009", false}, {nullptr, false}};
    for (const Disc& d : discs) {
        CDBConnectionCore raw;
        ASSERT_EQ(raw.SetPath(other.wstring().c_str(), 0), CDBS_SUCCESS);
        ASSERT_EQ(raw.CreateContext(CDBConnectionCore::kExclusive), CDBS_SUCCESS);
        {
            // Created anew in each round, so the root of the previous round cannot decide the
            // result.
            CDBFolderRootTable table(&raw);
            ASSERT_EQ(table.Create(), CDBS_SUCCESS);
            ASSERT_EQ(table.Open(0), CDBS_SUCCESS);
            if (d.name) {
                CDBFolderRootRec r;
                r.Name = r.SysPath = d.name;
                r.RootType = L"Local";
                ASSERT_EQ(table.AddRecordDirect(r), CDBS_SUCCESS);
            }
        }
        raw.CloseContext();
        EXPECT_EQ(CDBTableManager::IsDiscCatalog(other.wstring().c_str()), d.disc);
        if (d.disc) {
            CDBFolderRootList none;
            // For a disc catalog, listing the roots is refused with a code of its own.
            EXPECT_EQ(CDBTableManager::GetFolderRootsOfCatalog(other.wstring().c_str(), &none), CDBS_DISC_CATALOG);
        }
    }
}

}  // namespace

namespace {

// Units join their set or start one; removing the last unit of a set removes the set,
// and a unit's asset list goes with it.
TEST_F(MaintenanceTest, BackupUnitsAndTheirSets) {
    // Adds a unit with fixed names. A base of 0 starts a new set, the id of an existing unit joins
    // that unit's set. The call fills in UnitID and RootID, which the rest of the test relies on.
    auto unit = [&](int64_t base, const wchar_t* location, CBackupInfo& info) {
        info.Location = location;
        info.RootName = L"Set";
        info.Label = L"Holiday";
        return M()->AddBackupUnit(base, &info);
    };
    CBackupInfo first, second, other;
    ASSERT_EQ(unit(0, L"E:\\Backups\\BKID_1\\BKUP_1", first), CDBS_SUCCESS);
    ASSERT_EQ(unit(first.UnitID, L"E:\\Backups\\BKID_1\\BKUP_2", second), CDBS_SUCCESS);
    ASSERT_EQ(unit(0, L"F:\\BKID_2\\BKUP_1", other), CDBS_SUCCESS);
    EXPECT_EQ(second.RootID, first.RootID);
    EXPECT_NE(other.RootID, first.RootID);
    CBackupInfo bad;
    // An unknown base is an error. It must not quietly start a set of its own, as base 0 does.
    EXPECT_EQ(unit(424242, L"E:\\Backups\\BKID_1\\BKUP_3", bad), CDBS_NOT_FOUND);

    int64_t top = AddRoot(L"/a");
    int64_t asset = AddAsset(top, L"a.jpg");
    // Two entries but one join: the record with asset id 0 is passed over, so each of the two
    // units counts one asset below.
    std::vector<CBackupAsset> held(2);
    held[0].AssetID = asset;
    held[0].TargetPath = L"BKUP_1\\a.jpg";
    held[1].AssetID = 0;  // skipped
    ASSERT_EQ(M()->AddBackupAssetInfo(first.UnitID, held), CDBS_SUCCESS);
    ASSERT_EQ(M()->AddBackupAssetInfo(second.UnitID, held), CDBS_SUCCESS);
    EXPECT_EQ(M()->AddBackupSpanDiscID(second.UnitID, 77), CDBS_SUCCESS);
    // The same unknown unit gives a different code here than AddBackupUnit and RemoveBackupUnit
    // give for one.
    EXPECT_EQ(M()->AddBackupSpanDiscID(424242, 77), CDBS_BACKUP_ITEM_MISSING);

    std::vector<CBackupInfo> list;
    ASSERT_EQ(M()->GetBackupList(&list), CDBS_SUCCESS);
    ASSERT_EQ(list.size(), 3u);
    // The units are listed in the order they were added, so index 1 is the second unit, the one
    // that got the span disc id.
    EXPECT_EQ(list[1].SpanID, 77);

    // The first unit goes with its joins; its set stays for the second.
    auto joinsOf = [&](int64_t unitId) {
        CDBIDVector units;
        units.Add(unitId);
        std::map<int64_t, int64_t> held;
        EXPECT_EQ(Tables().GetJoinBackupAssetTable()->GetBackupAssetIDs(units, held), CDBS_SUCCESS);
        return held.size();
    };
    EXPECT_EQ(joinsOf(first.UnitID), 1u);
    ASSERT_EQ(M()->RemoveBackupUnit(first.UnitID), CDBS_SUCCESS);
    EXPECT_EQ(joinsOf(first.UnitID), 0u);
    EXPECT_EQ(joinsOf(second.UnitID), 1u);
    EXPECT_EQ(M()->RemoveBackupUnit(first.UnitID), CDBS_NOT_FOUND);
    CBackupInfo third;
    // The first unit is gone, so the new one is based on the second. The set's id is still the one
    // the first unit started, which shows that a set does not depend on the unit it began with.
    ASSERT_EQ(unit(second.UnitID, L"E:\\Backups\\BKID_1\\BKUP_3", third), CDBS_SUCCESS);
    EXPECT_EQ(third.RootID, first.RootID);
    // The last units of a set take the set along.
    ASSERT_EQ(M()->RemoveBackupUnit(second.UnitID), CDBS_SUCCESS);
    ASSERT_EQ(M()->RemoveBackupUnit(third.UnitID), CDBS_SUCCESS);
    // The seek succeeds whether or not the record is there; only the flag tells the two apart.
    auto rootLives = [&](int64_t id) {
        bool found = false;
        EXPECT_EQ(Tables().GetBackupRootTable()->SeekByID(id, &found, 1), CDBS_SUCCESS);
        return found;
    };
    // The first set lost all three of its units one by one and went with the last. The other set
    // still has its unit and must not be touched.
    EXPECT_FALSE(rootLives(first.RootID));
    EXPECT_TRUE(rootLives(other.RootID));

    // The temporary list exists between init and uninit only.
    CDBBackupAssetRec rec;
    rec.AssetID = asset;
    // Adding to the list before BackupInit or after BackupUninit reports that the table is not
    // open, so a caller has to keep the three calls in order.
    EXPECT_EQ(M()->BackupAddAssetBackupRecs(&rec, 1), CDBS_TABLE_NOT_OPEN);
    ASSERT_EQ(M()->BackupInit(), CDBS_SUCCESS);
    EXPECT_EQ(M()->BackupAddAssetBackupRecs(&rec, 1), CDBS_SUCCESS);
    EXPECT_EQ(M()->BackupUninit(), CDBS_SUCCESS);
    EXPECT_EQ(M()->BackupAddAssetBackupRecs(&rec, 1), CDBS_TABLE_NOT_OPEN);

    Reopen(CDBConnectionCore::kReadOnly);
    // Even the temporary list is refused on a read-only connection.
    EXPECT_EQ(M()->BackupInit(), CDBS_READ_ONLY);
    EXPECT_EQ(M()->RemoveBackupUnit(other.UnitID), CDBS_READ_ONLY);
    EXPECT_EQ(M()->AddBackupSpanDiscID(other.UnitID, 1), CDBS_READ_ONLY);
}

}  // namespace

namespace {

// Adds what the restore tests need: a second catalog with a known asset, and a way to tell by that
// asset which of two catalogs is now open.
class RestoreTest : public MaintenanceTest {
protected:
    // A catalog of its own in `where` holding one asset named `name`.
    void MakeRestored(const fs::path& where, const wchar_t* name) {
        // The catalog is created through one connection and filled through another. Both end with
        // this function, so the folder can be moved once it returns.
        CDBConnection maker;
        ASSERT_EQ(maker.CreateCatalog(where.wstring().c_str(), 0, 0), CDBS_SUCCESS);
        CDBConnection c;
        ASSERT_EQ(c.Connect(where.wstring().c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        CDBFolderRootRec root;
        root.Name = root.DiscID = L"/r";
        root.RootType = L"Local";
        int64_t top = 0;
        ASSERT_EQ(c.GetFolderInterface()->AddFolderRoot(&root, &top), CDBS_SUCCESS);
        CDBAssetRec asset;
        asset.FolderID = top;
        asset.FileTypeID = 2;
        asset.Name = name;
        ASSERT_EQ(c.GetAssetInterface()->AddAsset(&asset), CDBS_SUCCESS);
    }
    // Looks in the top folder of each root and not below it, which is where the tests put their
    // marker assets. The tables are fetched from the open connection at each call, so after a
    // restore it answers for the catalog that took the place.
    bool HoldsAsset(const wchar_t* name) {
        CDBFolderRootList roots;
        EXPECT_EQ(Tables().GetFolderRootTable()->GetRootList(&roots, 0), CDBS_SUCCESS);
        for (CDBFolderRootRec* r = roots.GetFirst(); r; r = roots.GetNext()) {
            int64_t top = 0, id = 0;
            if (Tables().GetFolderTable()->GetRootFolderID(r->ID, top) == CDBS_SUCCESS &&
                Tables().GetAssetTable()->FindAssetByName(top, name, &id) == CDBS_SUCCESS)
                return true;
        }
        return false;
    }
};

// The restored catalog takes the catalog's place beside Temp and Temp1 left alone; the
// old catalog is gone once the new one is open.
TEST_F(RestoreTest, RestoredCatalogTakesThePlace) {
    Reopen(CDBConnectionCore::kExclusive);
    AddAsset(AddRoot(L"/o"), L"old.jpg");
    // Temp and Temp1 are taken, so a restore that needs a folder beside the catalog has to pass
    // over both. The file in Temp1 would be missing if the folder had been reused or cleared.
    fs::create_directories(root / "Temp");
    fs::create_directories(root / "Temp1");
    std::ofstream(root / "Temp1" / "keep.txt") << "kept";
    const fs::path restored = root / "restored";
    MakeRestored(restored, L"new.jpg");

    ASSERT_EQ(M()->RestoreCatalog(restored.wstring().c_str()), CDBS_SUCCESS);
    EXPECT_TRUE(HoldsAsset(L"new.jpg"));
    EXPECT_FALSE(HoldsAsset(L"old.jpg"));
    // On the same file system the staged folder is used up by the restore: it becomes the catalog
    // instead of being copied.
    EXPECT_FALSE(fs::exists(restored));
    EXPECT_FALSE(fs::exists(root / "Temp2"));
    EXPECT_TRUE(fs::exists(root / "Temp1" / "keep.txt"));
    // The restored catalog is the live one: it opens again on its own, and outside readers read it.
    Reopen(CDBConnectionCore::kShared);
    EXPECT_TRUE(HoldsAsset(L"new.jpg"));
    // The fixture's connection is closed before the other programs read the tables.
    db.reset();
    ExpectOutsideReadersReadEveryTable(folder);
}

// What a crash leaves beside the catalog is settled by the next open that writes: a merge
// copy of this catalog goes (another catalog's stays), a restore whose folders were
// exchanged loses the old catalog, one whose folders were not is undone; a "Temp" folder
// nobody recorded stays.
TEST_F(RestoreTest, TheNextOpenSettlesWhatACrashLeft) {
    AddAsset(AddRoot(L"/o"), L"old.jpg");
    const std::string name = folder.filename().string();
    // Writes the record of a restore under way: the staged path, the inode of the restored folder
    // and the path it came from, one to a line. Both crash cases below write the same three
    // values. A rename keeps the inode, so whether that folder now stands at the staged path or at
    // the catalog's path is what tells them apart.
    auto record = [&](const fs::path& staged, const fs::path& movedFrom, const fs::path& inodeOf) {
        struct stat st {};
        ASSERT_EQ(::stat(inodeOf.c_str(), &st), 0);
        std::ofstream(root / ("." + name + ".restore"))
            << staged.string() << '\n' << st.st_ino << '\n' << movedFrom.string() << '\n';
    };
    // The connection must be closed before the files are put into the crash state, and the reopen
    // is what does the settling.
    auto crashAndReopen = [&](const std::function<void()>& leave) {
        db.reset();
        leave();
        Reopen(CDBConnectionCore::kShared);
    };

    // A merge copy of this catalog, and of another one.
    crashAndReopen([&] {
        // Has a folder inside, so the clean-up must remove a tree and not just an empty directory.
        fs::create_directories(root / ("." + name + ".merge-a1b2c3") / "x");
        fs::create_directories(root / ".other.merge-a1b2c3");
        fs::create_directories(root / "Temp");
    });
    EXPECT_FALSE(fs::exists(root / ("." + name + ".merge-a1b2c3")));
    EXPECT_TRUE(fs::exists(root / ".other.merge-a1b2c3"));
    EXPECT_TRUE(fs::exists(root / "Temp"));
    // Cleared by hand, because it rightly survived the open and the next steps need the name Temp
    // for the staged folder.
    fs::remove_all(root / "Temp");

    // Staged but not exchanged: the restored folder goes back where it was.
    const fs::path restored = root / "restored";
    MakeRestored(restored, L"new.jpg");
    crashAndReopen([&] {
        // The restored folder has been moved to Temp, but the catalog still stands in its own
        // place. Undoing means putting the folder back at the path on the record's third line.
        fs::rename(restored, root / "Temp");
        record(root / "Temp", restored, root / "Temp");
    });
    EXPECT_TRUE(HoldsAsset(L"old.jpg"));
    EXPECT_TRUE(fs::exists(restored / "Config.dbf"));
    EXPECT_FALSE(fs::exists(root / "Temp"));
    EXPECT_FALSE(fs::exists(root / ("." + name + ".restore")));

    // Exchanged: the restored catalog stays, the old one goes.
    crashAndReopen([&] {
        // Three renames through Temp.x exchange the two folders. The record is written before
        // them, while Temp is still the restored folder, so its inode is found at the catalog's
        // path after the exchange and the folder now called Temp is the old catalog.
        fs::rename(restored, root / "Temp");
        record(root / "Temp", restored, root / "Temp");
        fs::rename(folder, root / "Temp.x");
        fs::rename(root / "Temp", folder);
        fs::rename(root / "Temp.x", root / "Temp");
    });
    EXPECT_TRUE(HoldsAsset(L"new.jpg"));
    EXPECT_FALSE(HoldsAsset(L"old.jpg"));
    // Here Temp is removed, though a Temp without a record stayed above: the record is what
    // permits the deletion, and it goes along with it.
    EXPECT_FALSE(fs::exists(root / "Temp"));
    EXPECT_FALSE(fs::exists(root / ("." + name + ".restore")));
}

// A restore staged on another file system is copied beside the catalog first; the
// staged folder stays as it was.
TEST_F(RestoreTest, RestoreFromAnotherFileSystem) {
    // mkdtemp writes the name it chose over the X's, so this must be an array that can be changed,
    // and the path is taken from it only afterwards.
    char pattern[] = "/dev/shm/lumvue-restore-XXXXXX";
    if (!::mkdtemp(pattern)) GTEST_SKIP() << "no /dev/shm";
    const fs::path shm = pattern;
    MakeRestored(shm / "cat", L"far.jpg");
    Reopen(CDBConnectionCore::kExclusive);
    EXPECT_EQ(M()->RestoreCatalog((shm / "cat").wstring().c_str()), CDBS_SUCCESS);
    EXPECT_TRUE(HoldsAsset(L"far.jpg"));
    // A folder cannot be renamed across file systems, so the restore worked on a copy and the
    // source is still complete.
    EXPECT_TRUE(fs::exists(shm / "cat" / "Config.dbf"));
    // With an error code the clean-up does not throw, so a leftover file cannot hide the result of
    // the test.
    std::error_code ec;
    fs::remove_all(shm, ec);
}

// Catalogs side by side restore at the same time: each stages under a name of its own, so every
// restore succeeds and each catalog ends up holding its own restored folder.
TEST_F(RestoreTest, RestoresSideBySideStageUnderNamesOfTheirOwn) {
    // Four catalogs in one parent folder compete for the same names beside them, which is the
    // situation under test.
    constexpr int kCatalogs = 4;
    std::vector<std::unique_ptr<CDBConnection>> catalogs;
    for (int i = 0; i < kCatalogs; ++i) {
        const fs::path path = root / ("side" + std::to_string(i));
        CDBConnection maker;
        ASSERT_EQ(maker.CreateCatalog(path.wstring().c_str(), 0, 0), CDBS_SUCCESS);
        // Closed explicitly, because the exclusive connection below is opened on the same folder
        // while `maker` is still in scope.
        maker.Disconnect();
        catalogs.push_back(std::make_unique<CDBConnection>());
        ASSERT_EQ(catalogs.back()->Connect(path.wstring().c_str(), CDBConnectionCore::kExclusive), CDBS_SUCCESS);
    }
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < kCatalogs; ++i) {
            const fs::path restored = root / ("restored" + std::to_string(i));
            // Made anew in each round, since a successful restore moves the folder away. All of it
            // happens before the threads start, so only the restores overlap.
            MakeRestored(restored, L"new.jpg");
            // A stamp of catalog and round, such as "2.3" for catalog 2 in round 3. Every restored
            // catalog holds the same new.jpg, so only this file can show that a folder ended up in
            // another catalog's place or was left from an earlier round.
            std::ofstream(restored / "mark") << i << '.' << round;
        }
        // Holds the threads until all four have arrived, so that they choose their staging names
        // at nearly the same moment.
        std::latch start(kCatalogs);
        // Each thread writes only its own slot and the slots are read after the joins, so no lock
        // is needed. -1 marks a thread that never got a result.
        std::vector<int> results(kCatalogs, -1);
        std::vector<std::thread> threads;
        for (int i = 0; i < kCatalogs; ++i)
            threads.emplace_back([&, i] {
                // The index is captured by value, because the loop has moved on by the time a
                // thread reads it; everything else is shared by reference and outlives the joins.
                const std::wstring restored = (root / ("restored" + std::to_string(i))).wstring();
                start.arrive_and_wait();
                results[i] = catalogs[i]->GetMaintenanceInterface()->RestoreCatalog(restored.c_str());
            });
        for (std::thread& t : threads) t.join();
        for (int i = 0; i < kCatalogs; ++i) {
            SCOPED_TRACE(testing::Message() << "catalog " << i << ", round " << round);
            EXPECT_EQ(results[i], CDBS_SUCCESS);
            std::ifstream mark(root / ("side" + std::to_string(i)) / "mark");
            std::string text;
            mark >> text;
            EXPECT_EQ(text, std::to_string(i) + "." + std::to_string(round));
        }
    }
    // After all rounds no staging folder may remain, neither a restored one nor an old catalog
    // that should have been deleted.
    for (const auto& entry : fs::directory_iterator(root))
        EXPECT_NE(entry.path().filename().string().rfind("Temp", 0), 0u) << "left staged: " << entry.path();
}

// Refusals leave the catalog open and unchanged.
TEST_F(RestoreTest, RefusedRestoresChangeNothing) {
    Reopen(CDBConnectionCore::kExclusive);
    AddAsset(AddRoot(L"/o"), L"old.jpg");
    fs::create_directories(root / "empty");
    // Another name for the live catalog. Comparing path texts would miss it, and the restore would
    // then replace the catalog with itself.
    fs::create_symlink(folder, root / "link");
    struct Case {
        fs::path path;
        int expected;
    } cases[] = {{root / "empty", CDBS_PATH_NOT_FOUND},
                 {root / "missing", CDBS_PATH_NOT_FOUND},
                 {folder, CDBS_INVALID_ARGUMENT},
                 {root / "link", CDBS_INVALID_ARGUMENT}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path.string());
        EXPECT_EQ(M()->RestoreCatalog(k.path.wstring().c_str()), k.expected);
        // Checked after each case, because a refusal must leave the connection usable and not just
        // the files in place.
        EXPECT_TRUE(HoldsAsset(L"old.jpg"));
    }
    Reopen(CDBConnectionCore::kShared);
    // The same path gave CDBS_PATH_NOT_FOUND on the exclusive connection, so the mode is checked
    // before the path.
    EXPECT_EQ(M()->RestoreCatalog((root / "empty").wstring().c_str()), CDBS_NEEDS_EXCLUSIVE);
}

// The merge of another open connection posts its own result, never 513 for a failure.
TEST_F(MaintenanceTest, ImportFromConnectionPostsTheRealResult) {
    const std::wstring otherPath = (root / "other").wstring();
    CDBConnection maker;
    ASSERT_EQ(maker.CreateCatalog(otherPath.c_str(), 0, 0), CDBS_SUCCESS);
    maker.Disconnect();
    CDBConnection other;
    // The source stays open under its own connection through all three calls. It needs no more
    // than shared access; the exclusive demand is on the catalog merged into.
    ASSERT_EQ(other.Connect(otherPath.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBFolderRootRec disc;
    disc.Name = L"Card";
    disc.RootType = L"Removable";
    disc.DiscID = L"0000CAFE";
    int64_t top = 0;
    ASSERT_EQ(other.GetFolderInterface()->AddFolderRoot(&disc, &top), CDBS_SUCCESS);
    CDBAssetRec asset;
    asset.FolderID = top;
    asset.FileTypeID = 2;
    asset.Name = L"IMG_1.JPG";
    ASSERT_EQ(other.GetAssetInterface()->AddAsset(&asset), CDBS_SUCCESS);

    Posted shared;
    // Unlike the converter run, this refusal is also posted to the queue.
    EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->ImportCatalogFromConnection(&other.GetCore(), 0, nullptr, q); },
                    shared),
              CDBS_NEEDS_EXCLUSIVE);
    ASSERT_FALSE(shared.codes.empty());
    EXPECT_EQ(shared.codes.back(), CDBS_NEEDS_EXCLUSIVE);
    EXPECT_EQ(M()->ImportCatalogFromConnection(nullptr, 0, nullptr, nullptr), CDBS_INVALID_ARGUMENT);

    Reopen(CDBConnectionCore::kExclusive);
    Posted merged;
    // Filled by the merge: the key is the root's kind and disc id joined by a backslash, the value
    // is the root's id in the catalog merged into, as its use with GetRootFolderID shows.
    std::map<std::wstring, int64_t> roots;
    EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->ImportCatalogFromConnection(&other.GetCore(), 0, &roots, q); },
                    merged),
              CDBS_SUCCESS);
    ASSERT_FALSE(merged.codes.empty());
    EXPECT_EQ(merged.codes.back(), 513);
    ASSERT_EQ(roots.count(L"Removable\\0000CAFE"), 1u);
    int64_t rootFolder = 0, found = 0;
    ASSERT_EQ(Tables().GetFolderTable()->GetRootFolderID(roots[L"Removable\\0000CAFE"], rootFolder), CDBS_SUCCESS);
    // The asset is looked up in this catalog's tables, under the root id the merge returned, so
    // both the root and its content must have arrived.
    EXPECT_EQ(Tables().GetAssetTable()->FindAssetByName(rootFolder, L"IMG_1.JPG", &found), CDBS_SUCCESS);
    EXPECT_NE(Notified() & 0xFF, 0);
}

// An asset counts by the kind of the root it lies under, at any depth, not by its own record.
TEST_F(MaintenanceTest, CataloguedDiscAssetsAreListed) {
    CDBFolderRootRec disc;
    disc.Name = L"CD Holiday";
    disc.RootType = L"norrith";  // the kind compares without case
    disc.DiscID = L"00C0FFEE";
    int64_t discTop = 0;
    ASSERT_EQ(db->GetFolderInterface()->AddFolderRoot(&disc, &discTop), CDBS_SUCCESS);
    const int64_t below = AddSubFolder(disc.ID, discTop, L"Day 1");
    const int64_t onDisc = AddAsset(discTop, L"a.jpg"), deeper = AddAsset(below, L"b.jpg");
    const int64_t local = AddAsset(AddRoot(L"/photos"), L"c.jpg");
    std::set<int64_t> ids;
    ASSERT_EQ(M()->GetNorrithAssetIDs(&ids), CDBS_SUCCESS);
    // The entry of the folder Day 1 is an asset like the files and is in the set too. A caller
    // that wants only files has to sort it out.
    EXPECT_EQ(ids, (std::set<int64_t>{onDisc, deeper, Entry(discTop, L"Day 1")}));
    EXPECT_FALSE(ids.count(local));
}

}  // namespace

namespace {

// ---- backup reads and catalog copies of a backup ----

class BackupTest : public MaintenanceTest {
protected:
    // The base set-up opens the catalog and must run first. The result is root D: with top.jpg on
    // top and a.jpg and b.jpg in Photos, and root E: with c.jpg, which only a unit over all local
    // roots should reach.
    void SetUp() override {
        MaintenanceTest::SetUp();
        top = AddRoot(L"D:", &rootId, L"1234ABCD");
        photos = AddFolder(rootId, top, L"Photos");
        a = AddAsset(photos, L"a.jpg");
        b = AddAsset(photos, L"b.jpg");
        onTop = AddAsset(top, L"top.jpg");
        other = AddAsset(AddRoot(L"E:"), L"c.jpg");
        CollectionClass<CDBAssetTypeRec> types;
        EXPECT_EQ(db->GetFileTypeInterface()->GetAssetTypeList(&types), CDBS_SUCCESS);
        // The step expression ends the walk once the type is found: the body copies the record
        // first, then the same name test sets the pointer to null.
        for (CDBAssetTypeRec* t = types.GetFirst(); t; t = t->Name == L"Image" ? nullptr : types.GetNext())
            if (t->Name == L"Image") image = *t;
        // Puts the file type used by the test assets under Image. Without this link the 0x40 flag
        // would select none of them.
        EXPECT_EQ(db->GetFileTypeInterface()->AddFileTypeToAssetType(FileType(), image.ID), CDBS_SUCCESS);
    }
    // The selection flags go into Value1. The folder may be empty, which matters only together
    // with 0x80.
    CBackupInfo Info(const wchar_t* folder, int flags) {
        CBackupInfo info;
        info.RootFolder = folder;
        info.Value1 = flags;
        info.Location = L"/backups/BKUP_1";
        return info;
    }
    // Reads the record, lets the caller change it and writes it back. ReadAssetFields works on the
    // record AssetExists has found, so that call must come first. The change must also set the bit
    // in ChangedMask for each field it writes, as the callers below do.
    void EditAsset(int64_t id, const std::function<void(CDBAssetRec&)>& change) {
        CDBAssetRec rec;
        ASSERT_EQ(Tables().GetAssetTable()->AssetExists(id), CDBS_SUCCESS);
        ASSERT_EQ(Tables().GetAssetTable()->ReadAssetFields(&rec, CDBAssetInterface::kReadMask1,
                                                            CDBAssetInterface::kReadMask2),
                  CDBS_SUCCESS);
        change(rec);
        ASSERT_EQ(db->GetAssetInterface()->EditAsset(&rec), CDBS_SUCCESS);
    }
    // Makes the comparison independent of the order in which the ids were listed.
    static std::set<int64_t> Set(const CDBIDVector& ids) {
        std::set<int64_t> out;
        for (int i = 0; i < ids.GetCount(); ++i) out.insert(ids.GetAt(i));
        return out;
    }
    int64_t rootId = 0, top = 0, photos = 0, a = 0, b = 0, onTop = 0, other = 0;
    CDBAssetTypeRec image;
};

// Which assets a full unit takes: the folder's tree (a three-character drive path is the
// root's top folder), only the file types of the selected asset types.
TEST_F(BackupTest, FullUnitsTakeTheSelectedFoldersAndTypes) {
    // 0x40 selects the type Image, 0x20 Media, and 0x80 with an empty folder every local root.
    // 0x80 names no type, so alone it selects nothing. "D:" with two characters is an error, while
    // an unknown folder of valid form is a success with nothing in it.
    struct Case {
        const char* name;
        const wchar_t* folder;
        int flags, code;
        std::set<int64_t> expected;
    } cases[] = {
        {"the root of D:\\", L"D:\\", 0x40, CDBS_SUCCESS, {a, b, onTop}},
        {"a folder below it", L"D:\\Photos", 0x40, CDBS_SUCCESS, {a, b}},
        {"every local root", L"", 0x80 | 0x40, CDBS_SUCCESS, {a, b, onTop, other}},
        {"a path too short", L"D:", 0x40, CDBS_BACKUP_ITEM_MISSING, {}},
        {"an unknown folder", L"D:\\Nowhere", 0x40, CDBS_SUCCESS, {}},
        {"no asset type selected", L"D:\\", 0x80, CDBS_BACKUP_ITEM_MISSING, {}},
        {"Media without such a type", L"D:\\", 0x20, CDBS_BACKUP_ITEM_MISSING, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBackupInfo info = Info(c.folder, c.flags);
        CDBIDVector ids, removed;
        // A zero time asks for a full unit: nothing is compared with an earlier one, and so
        // nothing can be reported as removed.
        EXPECT_EQ(M()->GetBackupAssetIDs(&info, FILETIME{}, &ids, &removed), c.code);
        EXPECT_EQ(Set(ids), c.expected);
        EXPECT_EQ(removed.GetCount(), 0);
    }
    CBackupInfo info = Info(L"D:\\", 0x40);
    CDBIDVector ids, removed;
    ASSERT_EQ(M()->GetBackupAssetIDs(&info, FILETIME{}, &ids, &removed), CDBS_SUCCESS);
    // The call also writes into the info it is given: the id of the folder the path led to, here
    // the top folder of D:.
    EXPECT_EQ(info.Reserved, top);
    // Without an asset type named "Image", 0x40 selects nothing.
    image.Name = L"Pictures";
    ASSERT_EQ(db->GetFileTypeInterface()->EditAssetType(&image), CDBS_SUCCESS);
    // Emptied so that ids from the call before cannot be mistaken for a result.
    ids.RemoveAll();
    EXPECT_EQ(M()->GetBackupAssetIDs(&info, FILETIME{}, &ids, &removed), CDBS_BACKUP_ITEM_MISSING);
}

// An incremental unit takes the assets modified since the last unit or not held yet, and
// reports those held but no longer selected as removed (empty path).
TEST_F(BackupTest, IncrementalUnitsTakeWhatChanged) {
    CBackupInfo first = Info(L"D:\\", 0x40);
    ASSERT_EQ(M()->AddBackupUnit(0, &first), CDBS_SUCCESS);
    // The first unit holds all three assets of D:. Each one then takes a different course: a is
    // modified, b stays as it is, onTop is deleted.
    std::vector<CBackupAsset> held(3);
    held[0].AssetID = a, held[0].TargetPath = L"BKUP_1\\a.jpg";
    held[1].AssetID = b, held[1].TargetPath = L"BKUP_1\\b.jpg";
    held[2].AssetID = onTop, held[2].TargetPath = L"BKUP_1\\top.jpg";
    ASSERT_EQ(M()->AddBackupAssetInfo(first.UnitID, held), CDBS_SUCCESS);
    // The first unit alone is a full one.
    std::vector<CBackupAsset> files;
    // With no unit before it in the set, everything selected is listed, modified or not, with its
    // full path in the catalog's own form.
    ASSERT_EQ(M()->GetBackupAssets(first.UnitID, &files), CDBS_SUCCESS);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].SourcePath, L"D:\\Photos\\a.jpg");
    EXPECT_EQ(files[2].SourcePath, L"D:\\top.jpg");

    // Leaves a gap so that the second unit's time is clearly later than the first one's.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    CBackupInfo second = Info(L"D:\\", 0x40);
    second.Location = L"/backups/BKUP_2";
    // Based on the first unit and so in the same set, which is what makes it incremental.
    ASSERT_EQ(M()->AddBackupUnit(first.UnitID, &second), CDBS_SUCCESS);
    const int64_t added = AddAsset(photos, L"new.jpg");
    SYSTEMTIME later{};
    GetLocalTime(&later);
    // A year ahead, so the file's time is later than both units whatever the clock's resolution.
    later.wYear = WORD(later.wYear + 1);
    EditAsset(a, [&](CDBAssetRec& r) {
        r.FileModified = CDBTimestamp(later);
        r.ChangedMask[0] |= AssetMask1::FileModified;
    });
    // Held by the first unit but no longer in the catalog, so it must come back as removed.
    ASSERT_EQ(db->GetAssetInterface()->DeleteAsset(onTop, 1), CDBS_SUCCESS);

    files.clear();
    ASSERT_EQ(M()->GetBackupAssets(second.UnitID, &files), CDBS_SUCCESS);
    std::map<int64_t, std::wstring> got;
    for (const CBackupAsset& f : files) got[f.AssetID] = f.SourcePath;
    // a is listed because it was modified, new.jpg because no unit holds it, and top.jpg with an
    // empty path because it is gone. b is held and unchanged and must not appear.
    EXPECT_EQ(got, (std::map<int64_t, std::wstring>{
                       {a, L"D:\\Photos\\a.jpg"}, {added, L"D:\\Photos\\new.jpg"}, {onTop, L""}}));
    EXPECT_EQ(M()->GetBackupAssets(424242, &files), CDBS_NOT_FOUND);
    // A unit that covers just the catalog has no asset list to give, which is reported as a
    // missing item and not as an empty success.
    CBackupInfo catalogOnly = Info(L"D:\\", 0x08);
    ASSERT_EQ(M()->AddBackupUnit(0, &catalogOnly), CDBS_SUCCESS);
    EXPECT_EQ(M()->GetBackupAssets(catalogOnly.UnitID, &files), CDBS_BACKUP_ITEM_MISSING);
}

// The sizes a backup needs: the assets' bytes, the catalog files and the thumbnail files.
TEST_F(BackupTest, BackupSizeCountsAssetsAndCatalogFiles) {
    // Only this asset gets a size, so the expected total for the three assets of D: is 1500.
    EditAsset(a, [](CDBAssetRec& r) {
        r.FileSize = 1500;
        r.ChangedMask[0] |= AssetMask1::FileSize;
    });
    // The expected sums come from the files on disk, so pending writes have to reach them before
    // they are measured.
    ASSERT_EQ(Tables().FlushAll(), CDBS_SUCCESS);
    // Worked out here from the files themselves, independently of the method under test.
    double catalogFiles = 0, thumbnailFiles = 0;
    for (const auto& [name, bytes] : CatalogFiles()) {
        const bool tables = name.size() > 4 && name.find('.') != std::string::npos;
        if (!tables) continue;
        std::string lower = name;
        for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        const std::string ext = lower.substr(lower.rfind('.'));
        // Other files in the folder are left out of the sum; .bin is in because of the version
        // file. The split after this goes by name: Thumb1.dbf counts as thumbnails, but
        // ThumbDefn.dbf counts with the catalog although it starts the same way.
        if (ext != ".dbf" && ext != ".cdx" && ext != ".fpt" && ext != ".bin") continue;
        (lower.rfind("thumb", 0) == 0 && lower.rfind("thumbdefn", 0) != 0 ? thumbnailFiles : catalogFiles) +=
            double(bytes.size());
    }
    // 0x02 decides whether the thumbnail files count. 0x08 stands for the catalog alone, so the
    // asset size and number are 0 although D: has three assets.
    struct Case {
        const char* name;
        int flags;
        double thumbnails, assets;
        int count;
    } cases[] = {
        {"assets without thumbnails", 0x40, 0, 1500, 3},
        {"with the thumbnail tables", 0x40 | 0x02, thumbnailFiles, 1500, 3},
        {"the catalog only", 0x08 | 0x02, thumbnailFiles, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBackupInfo info = Info(L"D:\\", c.flags);
        // The outputs start at -1, because 0 is an expected value in some rows and an output left
        // unwritten would pass.
        double catalogBytes = -1, thumbnailBytes = -1, assetBytes = -1;
        int count = -1;
        ASSERT_EQ(M()->GetBackupSize(&info, &catalogBytes, &thumbnailBytes, &assetBytes, &count), CDBS_SUCCESS);
        // The catalog's own files are counted in every case, even when only assets were asked for.
        EXPECT_EQ(catalogBytes, catalogFiles);
        EXPECT_EQ(thumbnailBytes, c.thumbnails);
        EXPECT_EQ(assetBytes, c.assets);
        EXPECT_EQ(count, c.count);
    }
    CBackupInfo info = Info(L"D:\\", 0x40);
    double x = 0;
    int n = 0;
    // All outputs are required: leaving out the asset size is refused.
    EXPECT_EQ(M()->GetBackupSize(&info, &x, &x, nullptr, &n), CDBS_INVALID_ARGUMENT);
}

// The files to restore go back to where their volume is mounted now; a volume that is not
// mounted gives no target, a deleted asset id 0; the id is the unit that holds the copy.
TEST_F(BackupTest, RestoreTargetsFollowTheMountedVolumes) {
    // The card is mounted at another place than the one its root remembers, /media/card, and is
    // recognised by its serial alone. The second removable root has a serial that no volume here
    // carries.
    CFixedVolumeQuery volumes({{L"/run/media/u/CARD", L"/dev/sdc1", L"vfat", L"CARD", L"", 0x00C0FFEE, true, false},
                               {L"/", L"/dev/sda1", L"ext4", L"", L"", 0x11111111, false, false}});
    Tables().GetFolderTable()->SetVolumeQuery(&volumes);
    auto addRoot = [&](const wchar_t* name, const wchar_t* type, const wchar_t* id) {
        CDBFolderRootRec root;
        root.Name = name;
        root.RootType = type;
        root.DiscID = id;
        int64_t rootTop = 0;
        EXPECT_EQ(db->GetFolderInterface()->AddFolderRoot(&root, &rootTop), CDBS_SUCCESS);
        return std::pair{root.ID, rootTop};
    };
    const auto card = addRoot(L"/media/card", L"Removable", L"00C0FFEE");
    const auto gone = addRoot(L"/media/disc", L"Removable", L"0BADF00D");
    const int64_t dcim = AddFolder(card.first, card.second, L"DCIM");
    CDBAssetRec locked;
    locked.FolderID = dcim;
    locked.FileTypeID = FileType();
    locked.Name = L"x y.jpg";
    // A read-only asset shows up as 0x01 in the Flags of its restore record.
    locked.IsReadOnly = kDBYes;
    ASSERT_EQ(db->GetAssetInterface()->AddAsset(&locked), CDBS_SUCCESS);
    const int64_t away = AddAsset(gone.second, L"away.jpg");

    CBackupInfo unit = Info(L"D:\\", 0x40);
    ASSERT_EQ(M()->AddBackupUnit(0, &unit), CDBS_SUCCESS);
    // Four courses again: on a mounted volume, on one not mounted, deleted from the catalog, and
    // recorded without a backup path. The last gives no record at all, hence three files below.
    std::vector<CBackupAsset> held(4);
    held[0].AssetID = locked.AssetID, held[0].TargetPath = L"BKUP_1\\1";
    held[1].AssetID = away, held[1].TargetPath = L"BKUP_1\\2";
    held[2].AssetID = b, held[2].TargetPath = L"BKUP_1\\3";
    held[3].AssetID = a;  // recorded as removed: nothing to restore
    ASSERT_EQ(M()->AddBackupAssetInfo(unit.UnitID, held), CDBS_SUCCESS);
    ASSERT_EQ(db->GetAssetInterface()->DeleteAsset(b, 1), CDBS_SUCCESS);

    CDBIDVector units;
    units.Add(unit.UnitID);
    std::vector<CBackupAsset> files;
    ASSERT_EQ(M()->GetRestoreAssets(&units, &files), CDBS_SUCCESS);
    ASSERT_EQ(files.size(), 3u);
    std::map<std::wstring, std::tuple<int64_t, std::wstring, int>> got;
    // Keyed by the path inside the backup, since AssetID holds the unit's id here and is the same
    // for two of the records. In a restore record the source is the copy in the backup and the
    // target is the place in the file system.
    for (const CBackupAsset& f : files) got[f.SourcePath] = {f.AssetID, f.TargetPath, f.Flags};
    // The mount point replaces the root's name and the catalog's folder path is added with
    // slashes: /run/media/u/CARD, then DCIM, then "x y.jpg".
    EXPECT_EQ(got[L"BKUP_1\\1"], std::make_tuple(unit.UnitID, std::wstring(L"/run/media/u/CARD/DCIM/x y.jpg"), 0x01));
    EXPECT_EQ(got[L"BKUP_1\\2"], std::make_tuple(unit.UnitID, std::wstring(), 0));
    EXPECT_EQ(got[L"BKUP_1\\3"], std::make_tuple(int64_t(0), std::wstring(), 0));
    EXPECT_EQ(M()->GetRestoreAssets(nullptr, &files), CDBS_INVALID_ARGUMENT);
    // The folder table was given a pointer to a local object, so it is taken back before that
    // object goes out of scope.
    Tables().GetFolderTable()->SetVolumeQuery(nullptr);
}

// The catalog files of a unit's backup: written whole into the target (thumbnail tables
// with 0x02 unless skipped), never into the catalog, read by outside readers.
TEST_F(BackupTest, UnitCatalogCopyIsWholeAndNeverReachesTheCatalog) {
    CBackupInfo unit = Info(L"D:\\", 0x40 | 0x02);
    ASSERT_EQ(M()->AddBackupUnit(0, &unit), CDBS_SUCCESS);
    const fs::path target = root / "backup" / "BKID_1";
    EXPECT_EQ(M()->BackupCatalog(unit.UnitID, target.wstring().c_str(), 0, nullptr), CDBS_NEEDS_EXCLUSIVE);
    Reopen(CDBConnectionCore::kExclusive);
    // Written out first, so that the snapshot below equals what the copy will read.
    ASSERT_EQ(Tables().FlushAll(), CDBS_SUCCESS);
    const auto before = CatalogFiles();
    // The two refused targets are the catalog itself under another name and a folder inside it. A
    // copy to either would write into the files being read.
    fs::create_directory_symlink(folder, root / "link");
    for (const fs::path& refused : {root / "link", folder / "inside"}) {
        Posted p;
        EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->BackupCatalog(unit.UnitID, refused.wstring().c_str(), 0, q); },
                        p),
                  CDBS_INVALID_ARGUMENT);
        EXPECT_EQ(p.codes.back(), CDBS_INVALID_ARGUMENT);
    }
    EXPECT_EQ(CatalogFiles(), before);
    // The refusal comes before any folder is made for the target.
    EXPECT_FALSE(fs::exists(folder / "inside"));
    EXPECT_EQ(M()->BackupCatalog(424242, target.wstring().c_str(), 0, nullptr), CDBS_BACKUP_ITEM_MISSING);

    Posted p;
    ASSERT_EQ(Drain([&](CQueryResultQueue* q) { return M()->BackupCatalog(unit.UnitID, target.wstring().c_str(), 0, q); },
                    p),
              CDBS_SUCCESS);
    EXPECT_EQ(p.codes.back(), 513);
    EXPECT_EQ(p.percents.back(), 100);
    std::set<std::string> copied, thumbnails;
    for (const auto& e : fs::directory_iterator(target)) copied.insert(e.path().filename().string());
    for (const auto& [name, bytes] : CatalogFiles()) {
        // The names are remembered for the lean copy below. ThumbDefn is not one of them: it is
        // part of the catalog proper and is copied even without thumbnails.
        if (name.rfind("Thumb", 0) == 0 && name.rfind("ThumbDefn", 0) != 0) thumbnails.insert(name);
        if (name.find(".dbf") != std::string::npos || name.find(".cdx") != std::string::npos ||
            name.find(".fpt") != std::string::npos || name == "ver.bin") {
            EXPECT_TRUE(copied.count(name)) << name;
            if (copied.count(name)) {
                // The copy is compared byte for byte with the live file, not only by name.
                EXPECT_EQ(ReadFile(target / name), bytes) << name;
            }
        }
    }
    // Without this, the loop over the lean copy could pass by having nothing to check.
    EXPECT_FALSE(thumbnails.empty());
    // No half-written file under a working name may remain beside the finished ones.
    for (const auto& e : fs::directory_iterator(target)) EXPECT_NE(e.path().filename().string().rfind(".copy-", 0), 0u);
    ExpectOutsideReadersReadEveryTable(target);
    // The catalog stays open and usable after the copy.
    EXPECT_NE(AddAsset(photos, L"after.jpg"), 0);

    // Skipping the thumbnails leaves their tables out.
    const fs::path lean = root / "backup" / "lean";
    // The 1 overrides the unit's own 0x02 flag, which would otherwise bring the thumbnails along.
    ASSERT_EQ(M()->BackupCatalog(unit.UnitID, lean.wstring().c_str(), 1, nullptr), CDBS_SUCCESS);
    for (const std::string& name : thumbnails) EXPECT_FALSE(fs::exists(lean / name)) << name;
    EXPECT_TRUE(fs::exists(lean / "Asset.dbf"));

    // With 0x04 the thumbnail tables hold the catalogued-disc assets' thumbnails only.
    CDBFolderRootRec disc;
    disc.Name = L"CD Holiday";
    disc.RootType = L"Norrith";
    disc.DiscID = L"00C0FFEE";
    int64_t discTop = 0;
    ASSERT_EQ(db->GetFolderInterface()->AddFolderRoot(&disc, &discTop), CDBS_SUCCESS);
    // One thumbnail for an asset on the local root D: and one for an asset on the disc. An
    // unfiltered copy would hold two records, the right one holds one.
    for (int64_t asset : {a, AddAsset(discTop, L"d.jpg")}) {
        CDBThumbnailRec thumb;
        thumb.ThumbDefnID = 1;
        thumb.AssetID = asset;
        thumb.SetData("abc", 3);
        ASSERT_EQ(db->GetThumbnailInterface()->AddThumbnail(&thumb), CDBS_SUCCESS);
    }
    CBackupInfo discUnit = Info(L"D:\\", 0x40 | 0x04);
    ASSERT_EQ(M()->AddBackupUnit(0, &discUnit), CDBS_SUCCESS);
    const fs::path discs = root / "backup" / "discs";
    ASSERT_EQ(M()->BackupCatalog(discUnit.UnitID, discs.wstring().c_str(), 0, nullptr), CDBS_SUCCESS);
    int status = 0;
    // The counts are read by a separate program, so the filtered table must also be a valid file
    // to others. It prints one line per thumbnail table with its record count: some table must end
    // in 1 and none in 2.
    const std::string counts = RunCommand(
        "/usr/bin/python3 -c \"import sys, glob, os\nfrom dbfread import DBF\nfor p in sorted(glob.glob(sys.argv[1] + "
        "'/Thumb*.dbf')):\n if 'ThumbDefn' not in p: print(os.path.basename(p), len(DBF(p, load=True).records))\" '" +
            discs.string() + "' 2>&1",
        status);
    EXPECT_EQ(status, 0) << counts;
    EXPECT_NE(counts.find(" 1\n"), std::string::npos) << counts;
    EXPECT_EQ(counts.find(" 2\n"), std::string::npos) << counts;
}

// Methods the catalog does not provide answer 1042; the Norrith conversion goes through
// the kind 1 converter.
TEST_F(BackupTest, NorrithConversionAndWhatIsNotProvided) {
    CBackupInfo info;
    EXPECT_EQ(M()->GetLastFullBackupInfo(&info, 0), CDBS_NOT_SUPPORTED);
    EXPECT_EQ(M()->GetLastIncrementalBackupInfo(&info, 0), CDBS_NOT_SUPPORTED);
    EXPECT_EQ(M()->BackupGenerateBackupRecs(L"/b", 0, 0, 0, nullptr, nullptr), CDBS_NOT_SUPPORTED);
    EXPECT_EQ(M()->RestoreGenerateRestoreRecs(L"/b", nullptr, 0, nullptr), CDBS_NOT_SUPPORTED);

    Posted p;
    // The mode is checked first and nothing is posted, the same as for ConvertDatabase.
    EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->ConvertNorrith(L"Disc", L"V", nullptr, L"/old", nullptr, q); }, p),
              CDBS_NEEDS_EXCLUSIVE);
    EXPECT_TRUE(p.codes.empty());
    Reopen(CDBConnectionCore::kExclusive);
    // A missing disc name and a null path are argument errors. The third row is complete, so it
    // gets as far as the search for a kind 1 converter and finds none.
    struct Case {
        const char* name;
        const wchar_t *disc, *path;
        int code;
    } cases[] = {{"no disc name", L"", L"/old", CDBS_INVALID_ARGUMENT},
                 {"no catalog path", L"Disc", nullptr, CDBS_INVALID_ARGUMENT},
                 {"no converter registered", L"Disc", L"/old", 1019}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Posted posted;
        EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->ConvertNorrith(c.disc, L"V", nullptr, c.path, nullptr, q); },
                        posted),
                  c.code);
        EXPECT_EQ(posted.codes, std::vector<int>{c.code});
    }
    // Overrides only ConvertNorrith and writes down the names it is given. The base would return
    // success from Convert as well, so it is the recorded text that proves which of the two was
    // called.
    struct DiscConverter : FakeConverter {
        DiscConverter(std::wstring* seen) : FakeConverter(CDBS_SUCCESS), seen(seen) {}
        int ConvertNorrith(const std::wstring& disc, const std::wstring& volume,
                           const std::map<std::wstring, int64_t>*) override {
            *seen = disc + L"|" + volume;
            return CDBS_SUCCESS;
        }
        std::wstring* seen;
    };
    std::wstring seen;
    std::string seenPath;
    CDBMaintenanceInterface::RegisterConverterFactory(
        1, [&](CDBConnectionCore*, const std::string& path, const CDBConvertRequest&, CDBConverterIDs*) {
            seenPath = path;
            return std::make_unique<DiscConverter>(&seen);
        });
    // Read once to drop what was notified before, so that the full mask below belongs to the
    // conversion.
    Notified();
    EXPECT_EQ(M()->ConvertNorrith(L"Holiday", L"VOL1", nullptr, L"/old/cat", nullptr, nullptr), CDBS_SUCCESS);
    // Taken out again at once, because the factory refers to the two strings of this test.
    CDBMaintenanceInterface::RegisterConverterFactory(1, {});
    EXPECT_EQ(seen, L"Holiday|VOL1");
    EXPECT_EQ(seenPath, "/old/cat");
    // A successful conversion can change any part of the catalog, and all eight low bits are
    // expected to be set.
    EXPECT_EQ(Notified() & 0xFF, 0xFF);
}

}  // namespace
}  // namespace
}  // namespace MaintenanceInterfaceTest_cpp
