// Adds in a batch that has the asset tables locked: the checks answer from what the batch
// already added (a word it stored, the word rows of the asset being added), its records are
// held until the batch ends and no intent file is written. Each case's result is compared
// with what the catalog reads back, another connection's and another process's reads during
// the batch, and a writer killed inside one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFTSTables.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBTypeTables.h"
#include "CatalogTestUtil.h"
#include "XBase/XBase.h"
#include "../../../../Platform/XBase/tests/OutsideReaders.h"

namespace BatchIngestTest_cpp {
namespace {

using namespace cattest;

namespace {

// Both groups are locked together, because an add with keywords and caption words writes to more
// than the asset table.
constexpr int kBatch = CDBConnectionCore::kBatchAssets | CDBConnectionCore::kBatchCategories;

// Fixture with a catalog of one folder root, one file type and two keyword items. The helpers take
// the connection as an argument, so that the same question can be put to the writer and to a
// reader beside it.
class BatchIngestTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        CDBConnection c;
        ASSERT_EQ(c.CreateCatalog(folder.wstring().c_str(), 0, 0), CDBS_SUCCESS);
        ASSERT_EQ(c.Connect(folder.wstring().c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        CDBTableManager* m = c.GetCore().GetTableManager();
        AddRootAndFileType(m, L"Batch test type", L"bt", folderId, fileType);
        // A fatal assertion inside the helper returns from the helper only, so SetUp has to check
        // for it before going on with unset ids.
        if (HasFatalFailure()) return;
        CDBFieldSetFieldRec keywords;
        ASSERT_EQ(m->GetFieldSetFieldTable()->GetFieldByClientID(assetschema::kKeywordsClientID, keywords),
                  CDBS_SUCCESS);
        keywordField = keywords.ID;
        // The second value has two words, so one keyword item can give an asset two word rows. The
        // ids land in items[0] for "beta" and items[1] for "gamma delta".
        for (const wchar_t* value : {L"beta", L"gamma delta"}) {
            CDBLookupListItemRec item;
            item.ListID = keywords.LookupListID;
            item.Value = value;
            ASSERT_EQ(m->GetLookupListItemTable()->AddRecord(1, item), CDBS_SUCCESS);
            items.push_back(item.ID);
        }
    }

    // An asset of the caption and keyword items (ids; 0 keeps the list empty).
    int Add(CDBConnection& c, const std::wstring& name, const std::wstring& caption, std::vector<int64_t> keys,
            int64_t* id = nullptr) {
        CDBAssetRec rec;
        rec.FolderID = folderId;
        rec.FileTypeID = fileType;
        rec.Name = name;
        rec.Caption = caption;
        // The keywords travel as a list of item ids in the record's field values; a repeated id is
        // passed on as it is, which one of the cases relies on.
        rec.FieldValues = std::make_unique<CDBFieldValueRecMap>();
        auto value = std::make_unique<CDBFieldValueMultiStringList>(keywordField);
        CDBIDVector ids;
        for (int64_t k : keys) ids.Add(k);
        value->SetIDs(ids);
        rec.FieldValues->Add(std::move(value));
        int r = c.GetCore().GetTableManager()->GetAssetTable()->AddRecord(rec);
        // Handed out whatever the result was, so after a failed add the id does not stand for an
        // asset in the catalog.
        if (id) *id = rec.AssetID;
        return r;
    }
    // The set swallows repeated ids, so a doubled row does not show here; RowsOf is the one that
    // looks for those. A word without assets must still be answered with success.
    static std::set<int64_t> AssetsOf(CDBConnection& c, const wchar_t* word) {
        CDBIDVector out;
        EXPECT_EQ(c.GetCore().GetTableManager()->GetJoinAssetFTSSearchWordTable()->GetAssetsForWord(word, out),
                  CDBS_SUCCESS);
        std::set<int64_t> ids;
        for (int i = 0; i < out.GetCount(); ++i) ids.insert(out.GetAt(i));
        return ids;
    }
    // The (word, code) rows of an asset, and whether any came twice.
    static std::set<std::pair<int64_t, int64_t>> RowsOf(CDBConnection& c, int64_t asset, bool& twice) {
        // Selects the tag by asset id, seeks the first row and steps on while the key stays the
        // same. An insert that finds its pair already present marks a doubled row. The table's
        // selected tag and current record are changed by this.
        DATA4* d = c.GetCore().GetTableManager()->GetJoinAssetFTSSearchWordTable()->GetData();
        d4tagSelect(d, d4tag(d, "ASS_ID_TAG"));
        std::set<std::pair<int64_t, int64_t>> rows;
        twice = false;
        for (int r = d4seekDouble(d, double(asset)); r == 0; r = d4seekNextDouble(d, double(asset)))
            twice |= !rows.insert({int64_t(f4double(d4field(d, "FTSWORD_ID"))), int64_t(f4double(d4field(d, "FLD_SET_ID")))})
                          .second;
        return rows;
    }
    bool Found(CDBConnection& c, const wchar_t* name) {
        int64_t id = 0;
        // Any result other than success counts as not found, so an expected false cannot tell a
        // missing asset from a failed lookup.
        return c.GetCore().GetTableManager()->GetAssetTable()->FindAssetByName(folderId, name, &id) == CDBS_SUCCESS;
    }
    // Checks the tables after a batch or a killed writer: each index against its data, then the
    // rules between tables, then what outside readers make of the files. It belongs after the end
    // of a batch, since readers beside it see nothing of the batch before that.
    void ExpectSound(CDBConnection& c) {
        CDBTableManager* m = c.GetCore().GetTableManager();
        std::vector<std::string> files;
        for (CDBTableBase* t : std::initializer_list<CDBTableBase*>{m->GetAssetTable(), m->GetLookupValueItemTable(),
                                                                    m->GetFTSSearchWordTable(),
                                                                    m->GetJoinAssetFTSSearchWordTable()}) {
            EXPECT_EQ(i4check(d4index(t->GetData(), nullptr)), 0) << t->GetAlias();
            std::string file = d4fileName(t->GetData());
            // Cuts off the four characters of the extension, so "Asset.dbf" becomes "Asset", and
            // the readers get the base name.
            files.push_back(file.substr(0, file.size() - 4));
        }
        // Starts at -1 so that a check that never sets the count fails the comparison with 0.
        int orphans = -1;
        EXPECT_EQ(m->GetAssetTable()->CheckCrossTableRules(0, &orphans), CDBS_SUCCESS);
        EXPECT_EQ(orphans, 0);
        xbtest::ExpectOtherReadersAgree(files);
        // An adder keeps its intent file open with the table; an empty one holds no intent.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind(".asset-intent-", 0) == 0) {
                EXPECT_EQ(std::filesystem::file_size(entry.path()), 0u) << entry.path();
            }
    }

    int64_t folderId = 0, fileType = 0, keywordField = 0;
    std::vector<int64_t> items;
};

// Each case runs in a batch of its own; what it leaves is read after the batch's end.
TEST_F(BatchIngestTest, ABatchsChecksAnswerFromWhatItAddedAndEveryReaderFollows) {
    // One connection writes in the batches; the other, in the same process, only reads and must
    // not see the writer's held records.
    CDBConnection c, other;
    ASSERT_EQ(c.Connect(folder.wstring().c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    ASSERT_EQ(other.Connect(folder.wstring().c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBTableManager* m = c.GetCore().GetTableManager();
    struct Case {
        const char* what;
        const wchar_t* added;  // an asset of the case, unseen beside the batch until its end
        std::function<void()> run;
    };
    // The cases write these through their captures when they run. a and b are reused from case to
    // case, while zeta1 and zeta2 belong to one case because they are compared after the loop.
    int64_t a = 0, b = 0, zeta1 = 0, zeta2 = 0;
    const std::vector<Case> cases = {
        {"a name added twice", L"twice.jpg",
         [&] {
             EXPECT_EQ(Add(c, L"twice.jpg", L"first", {}), CDBS_SUCCESS);
             // The first record is still held by the batch, so the name check has to find it there
             // and not just in what was written before.
             EXPECT_EQ(Add(c, L"twice.jpg", L"second", {}), CDBS_ALREADY_EXISTS);
         }},
        {"a word the batch stores, used again by the next asset", L"zeta2.jpg",
         [&] {
             EXPECT_EQ(Add(c, L"zeta1.jpg", L"zeta alpha", {}, &zeta1), CDBS_SUCCESS);
             // The word "zeta" was stored by the add just before. If the lookup missed it, the
             // word would be stored twice and a search for it would give one of the two assets.
             EXPECT_EQ(Add(c, L"zeta2.jpg", L"zeta", {}, &zeta2), CDBS_SUCCESS);
         }},
        {"one word in the caption twice and in two keywords", L"beta.jpg",
         [&] { EXPECT_EQ(Add(c, L"beta.jpg", L"beta Beta gamma", {items[0], items[1], items[0]}, &a), CDBS_SUCCESS); }},
        {"a word removed inside the batch and stored again", L"kappa2.jpg",
         [&] {
             // The word's id is read inside the batch, then the asset and after it the word are
             // deleted. The next add must store "kappa" anew; an answer remembered from before the
             // deletion would tie the asset to a word that is gone.
             int64_t word = 0;
             EXPECT_EQ(Add(c, L"kappa1.jpg", L"kappa", {}, &a), CDBS_SUCCESS);
             EXPECT_EQ(m->GetFTSSearchWordTable()->GetSearchWordID(L"kappa", &word), CDBS_SUCCESS);
             EXPECT_EQ(m->GetAssetTable()->DeleteAsset(a, 0), CDBS_SUCCESS);
             EXPECT_EQ(m->GetFTSSearchWordTable()->DeleteByID(word), CDBS_SUCCESS);
             EXPECT_EQ(Add(c, L"kappa2.jpg", L"kappa", {}, &b), CDBS_SUCCESS);
         }},
        {"an add that fails half-way, taken back inside the batch", L"whole.jpg",
         [&] {
             EXPECT_EQ(Add(c, L"whole.jpg", L"omega", {}, &a), CDBS_SUCCESS);
             // No keyword item has the id 999999, so the add fails after "omega" was found in use
             // by whole.jpg. Taking it back must remove this asset's rows and leave the other's.
             EXPECT_NE(Add(c, L"broken.jpg", L"omega sigma", {items[0], 999999}, &b), CDBS_SUCCESS);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The batch is opened per case, so each one begins with the earlier cases already released
        // to the readers.
        ASSERT_EQ(c.GetCore().StartOptimization(kBatch), CDBS_SUCCESS);
        k.run();
        // Beside the batch: this process's other connection and another process see nothing
        // of it yet.
        EXPECT_FALSE(Found(other, k.added));
        // The child opens its own connection and leaves through _exit, so it runs no destructors
        // on the connections it inherited and no test code. It exits with 0 if the asset is
        // unseen, 1 if it is seen and 2 if it could not connect.
        const pid_t child = ::fork();
        if (child == 0) {
            CDBConnection r;
            if (r.Connect(folder.wstring().c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) ::_exit(2);
            ::_exit(Found(r, k.added) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process, status " << status;
        // Ending the batch releases its records: the same question that was false a moment ago
        // must now be true on the same reading connection, without a reconnect.
        ASSERT_EQ(c.GetCore().EndOptimization(), CDBS_SUCCESS);
        EXPECT_TRUE(Found(other, k.added));
        ExpectSound(c);
    }
    bool twice = false;
    EXPECT_TRUE(Found(other, L"twice.jpg"));
    EXPECT_EQ(AssetsOf(other, L"zeta"), (std::set<int64_t>{zeta1, zeta2}));
    EXPECT_EQ(AssetsOf(other, L"alpha"), std::set<int64_t>{zeta1});
    int64_t betaAsset = 0;
    // Looked up by name because the later cases have overwritten a.
    ASSERT_EQ(m->GetAssetTable()->FindAssetByName(folderId, L"beta.jpg", &betaAsset), CDBS_SUCCESS);
    const auto rows = RowsOf(other, betaAsset, twice);
    EXPECT_FALSE(twice) << "a row of the asset twice";
    int64_t betaWord = 0, gammaWord = 0, deltaWord = 0;
    ASSERT_EQ(m->GetFTSSearchWordTable()->GetSearchWordID(L"beta", &betaWord), CDBS_SUCCESS);
    ASSERT_EQ(m->GetFTSSearchWordTable()->GetSearchWordID(L"gamma", &gammaWord), CDBS_SUCCESS);
    ASSERT_EQ(m->GetFTSSearchWordTable()->GetSearchWordID(L"delta", &deltaWord), CDBS_SUCCESS);
    // Caption "beta Beta gamma" and the items beta, "gamma delta" and beta again come down to five
    // pairs: beta and gamma under each of the two codes, delta under the keyword field alone. The
    // repeats in caption and list must add no sixth row.
    EXPECT_TRUE(rows.count({betaWord, keywordField}) && rows.count({gammaWord, keywordField}) &&
                rows.count({deltaWord, keywordField}) && rows.count({betaWord, 15}) && rows.count({gammaWord, 15}))
        << rows.size();
    EXPECT_EQ(AssetsOf(other, L"beta"), std::set<int64_t>{betaAsset});
    int64_t kappa2 = 0;
    ASSERT_EQ(m->GetAssetTable()->FindAssetByName(folderId, L"kappa2.jpg", &kappa2), CDBS_SUCCESS);
    EXPECT_EQ(AssetsOf(other, L"kappa"), std::set<int64_t>{kappa2}) << "the word stored again";
    EXPECT_FALSE(Found(other, L"kappa1.jpg"));
    EXPECT_TRUE(Found(other, L"whole.jpg"));
    EXPECT_FALSE(Found(other, L"broken.jpg"));
    // "sigma" came in only with the add that failed, so it must lead to no asset.
    EXPECT_EQ(AssetsOf(other, L"sigma"), std::set<int64_t>{});
    // Both adds used "omega", but only whole.jpg stayed.
    EXPECT_EQ(AssetsOf(other, L"omega").size(), 1u);
}

// A writer killed inside a batch leaves none of it, and no intent behind.
TEST_F(BatchIngestTest, AWriterKilledInsideABatchLeavesNoneOfIt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CDBConnection c;
        if (c.Connect(folder.wstring().c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) ::_exit(1);
        if (c.GetCore().StartOptimization(kBatch) != CDBS_SUCCESS) ::_exit(2);
        // Fifty adds, and the batch is never ended, so the records are still held when the process
        // goes.
        for (int i = 0; i < 50; ++i)
            if (Add(c, L"lost" + std::to_wstring(i) + L".jpg", L"lost words " + std::to_wstring(i), {items[0]}) !=
                CDBS_SUCCESS)
                ::_exit(3);
        ::_exit(0);  // as a kill: nothing unlocked, nothing flushed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit status of 0 means that all fifty adds succeeded. Without this, the missing assets
    // below could just as well be adds that had failed.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    CDBConnection c;
    ASSERT_EQ(c.Connect(folder.wstring().c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    // The first and the last add stand for the whole run: neither an early part nor the tail may
    // have reached the files.
    EXPECT_FALSE(Found(c, L"lost0.jpg"));
    EXPECT_FALSE(Found(c, L"lost49.jpg"));
    EXPECT_EQ(AssetsOf(c, L"lost"), std::set<int64_t>{});
    ExpectSound(c);
    // The catalog has to take new records after the writer's death, with no lock in the way.
    // Reusing the word "lost" and finding exactly one asset shows that no row of the dead batch
    // comes back with it.
    EXPECT_EQ(Add(c, L"after.jpg", L"lost", {}), CDBS_SUCCESS);
    EXPECT_EQ(AssetsOf(c, L"lost").size(), 1u);
    ExpectSound(c);
}

}  // namespace
}  // namespace
}  // namespace BatchIngestTest_cpp
