// An add seen from another process: a writer adds assets one at a time, each with a caption,
// three keywords and then two categories, while this process lists the folder being filled
// and reads every asset it finds. The listing takes each road a reader of the catalog has in
// turn: the folder's own listing, the search by folder, and the search by folder and keyword,
// which finds assets through their value rows. No listed asset may lack a keyword or its
// caption's word.
// The categories are calls of their own after the add: every asset but the newest listed
// (whose calls may still be under way) has both, and every asset has both when the writer
// makes each asset with its categories one batch.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AssetTestFixture.h"
#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBCategoryInterface.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/QueryRecords.h"

namespace AddSeenWholeTest_cpp {
namespace {

using namespace assettest;

// 60 s in all unless LUMVUE_ADD_SEEN_WHOLE_SECONDS says otherwise.
int Seconds() {
    const char* text = std::getenv("LUMVUE_ADD_SEEN_WHOLE_SECONDS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : 60;
}

class AddSeenWholeTest : public AssetRecordsTest {
protected:
    void SetUp() override {
        AssetRecordsTest::SetUp();
        if (HasFatalFailure()) return;
        keywords = Definition(assetschema::kKeywordsClientID);
        for (int k = 0; k < 3; ++k) {
            CDBLookupListItemRec item;
            item.ListID = keywords.LookupListID;
            item.Value = L"keyword" + std::to_wstring(k);
            ASSERT_EQ(m->GetLookupListItemTable()->AddRecord(1, item), CDBS_SUCCESS);
            items.Add(item.ID);
        }
        for (const wchar_t* path : {L"Seen\\first", L"Seen\\second"}) {
            int64_t id = 0;
            int created = 0;
            ASSERT_EQ(m->GetCategoryTable()->FindOrCreateCategoryByPath(path, 1, 0, created, id), CDBS_SUCCESS);
            categories[categoryCount++] = id;
        }
    }

    // The writer's program: adds until `seconds` have passed, 200 assets a folder so that the
    // reader's listings stay short, each asset with its categories in a batch of its own when
    // `batched`; the folder being filled goes to `current`. 0, or the failed step's status.
    int Write(int seconds, bool batched, std::atomic<int64_t>& current) {
        CDBConnection c;
        if (c.Connect(wide.c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) return 1;
        CDBTableManager* tables = c.GetCore().GetTableManager();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        const int batch = CDBConnectionCore::kBatchAssets | CDBConnectionCore::kBatchCategories;
        int64_t folder = 0;
        for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
            if (i % 200 == 0) {
                int created = 0;
                const std::wstring path =
                    L"\\seen" + std::to_wstring(batched) + L"-" + std::to_wstring(i / 200) + L"\\";
                if (int r = tables->GetFolderTable()->GetOrCreateFolderPath(rootId, path.c_str(), 1, 0, created, folder,
                                                                            tables->GetAssetTable());
                    r != CDBS_SUCCESS)
                    return 30000 + r;
                current = folder;
            }
            CDBAssetRec rec;
            rec.FolderID = folder;
            rec.FileTypeID = fileType;
            rec.Name = L"seen" + std::to_wstring(i) + L".jpg";
            rec.Caption = L"caption w" + std::to_wstring(i);
            rec.Rating = 1 + i % 5;
            rec.FieldValues = std::make_unique<CDBFieldValueRecMap>();
            auto value = std::make_unique<CDBFieldValueMultiStringList>(keywords.ID);
            value->SetIDs(items);
            rec.FieldValues->Add(std::move(value));
            if (batched)
                if (int r = c.GetCore().StartOptimization(batch); r != CDBS_SUCCESS) return 40000 + r;
            if (int r = c.GetCore().GetAssetInterface()->AddAsset(&rec); r != CDBS_SUCCESS) return 10000 + r;
            for (int64_t category : categories)
                if (int r = c.GetCore().GetCategoryInterface()->AddAssetsToCategory(category, &rec.AssetID, 1);
                    r != CDBS_SUCCESS)
                    return 20000 + r;
            if (batched)
                if (int r = c.GetCore().EndOptimization(); r != CDBS_SUCCESS) return 50000 + r;
        }
        return 0;
    }

    void ReadBesideWriter(int seconds, bool batched);

    // The folder's assets by one of the three roads (0 its listing, 1 the search by folder,
    // 2 the search by folder and the first keyword).
    int List(long road, int64_t folder, CollectionClass<CDBAssetRec>& out) {
        CDBQueryInterface* queries = conn.GetCore().GetQueryInterface();
        if (road == 0) return queries->GetAssetListByFolder(folder, 0, out);
        std::vector<CDBQueryPhraseRec> phrases;
        if (road == 2)
            phrases.emplace_back(std::to_string(keywords.ID), 8, std::to_wstring(items.GetAt(0)), nullptr, nullptr);
        return queries->GetAssetList(nullptr, &folder, 1, nullptr, 0, nullptr, 0, 0, phrases.data(),
                                     int(phrases.size()), nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, nullptr, 0, 23, 0,
                                     &out, nullptr);
    }

    CDBFieldSetFieldRec keywords;
    CDBIDVector items;
    int64_t categories[2] = {};
    int categoryCount = 0;
};

TEST_F(AddSeenWholeTest, AnotherProcessNeverListsAnAssetWithoutItsKeywords) {
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "each asset with its categories in a batch" : "one call a step");
        ReadBesideWriter(Seconds() / 2, batched);
        if (HasFatalFailure()) return;
    }
}

void AddSeenWholeTest::ReadBesideWriter(int seconds, bool batched) {
    void* shared =
        ::mmap(nullptr, sizeof(std::atomic<int64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* current = new (shared) std::atomic<int64_t>(0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const int r = Write(seconds, batched, *current);
        if (r) std::fprintf(stderr, "writer: step status %d\n", r);
        ::_exit(r ? 1 : 0);
    }
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
            ::munmap(shared, sizeof(std::atomic<int64_t>));
        }
        void* shared;
    } reaper{writer, shared};

    CDBAssetInterface* reader = conn.GetCore().GetAssetInterface();
    CDBJoinCategoryAssetTable* joins = m->GetJoinCategoryAssetTable();
    CDBIDVector wanted;
    wanted.Add(keywords.ID);
    long reads = 0, listings = 0, foundBy[3] = {};
    int status = 0;
    while (::waitpid(writer, &status, WNOHANG) == 0) {
        const int64_t folder = current->load();
        if (folder == 0) continue;
        CollectionClass<CDBAssetRec> listed;
        ASSERT_EQ(List(listings % 3, folder, listed), CDBS_SUCCESS) << "listing " << listings;
        foundBy[listings % 3] += listed.GetCount();
        ++listings;
        int64_t newest = 0;
        for (CDBAssetRec* a = listed.GetFirst(); a; a = listed.GetNext()) newest = std::max(newest, a->AssetID);
        for (CDBAssetRec* a = listed.GetFirst(); a; a = listed.GetNext()) {
            CDBAssetRec read;
            ASSERT_EQ(reader->GetAssetInfo(a->AssetID, AssetMask1::Caption | AssetMask1::Rating, 0, &wanted, &read),
                      CDBS_SUCCESS)
                << a->Name;
            ++reads;
            CDBIDVector found;
            ASSERT_EQ(read.FieldValues ? read.FieldValues->Values().size() : 0u, 1u) << a->Name;
            static_cast<CDBFieldValueMultiListBase*>(read.FieldValues->Values()[0])->GetIDs(found);
            ASSERT_EQ(found.GetCount(), 3) << a->Name << " listed with keywords " << found.GetCount() << " of 3, after "
                                           << reads << " reads";
            ASSERT_EQ(read.Caption.rfind(L"caption w", 0), 0u) << a->Name;
            ASSERT_EQ(AssetsForWord(read.Caption.substr(8).c_str()).count(a->AssetID), 1u)
                << a->Name << " listed without the word of its caption, after " << reads << " reads";
            if (a->AssetID == newest && !batched) continue;
            CollectionClass<CDBJoinCategoryAssetRec> ofAsset;
            const int r = joins->GetJoinsOfAsset(a->AssetID, ofAsset);
            ASSERT_EQ(r == CDBS_NOT_FOUND ? 0 : ofAsset.GetCount(), 2) << a->Name << " after " << reads << " reads";
        }
    }
    reaper.pid = 0;
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The reads ran beside the writer and met its assets by every road.
    EXPECT_GT(listings, 10);
    EXPECT_GT(reads, 100);
    for (int road = 0; road < 3; ++road) EXPECT_GT(foundBy[road], 0) << "road " << road;
}

}  // namespace
}  // namespace AddSeenWholeTest_cpp
