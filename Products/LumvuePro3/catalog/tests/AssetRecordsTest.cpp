// Asset records in a created catalog: the read under the two mask words, the name and
// folder look-ups, adds, edits and updates with their full-text words, and deletions
// that leave nothing naming a deleted asset.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include <algorithm>
#include <functional>

#include "AssetTestFixture.h"

namespace AssetRecordsTest_cpp {
namespace {

using namespace assettest;

namespace {

TEST_F(AssetRecordsTest, EveryColumnReadsBackAfterReopening) {
    // Every table of a new catalog, the two thumbnail tables included, and "ver.bin"
    // (the writers' dirty mark aside).
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.is_regular_file() && entry.path().filename() != CDBConnectionCore::kDirtyMark;
    EXPECT_EQ(files, 112u);
    EXPECT_TRUE(std::filesystem::exists(folder / "Thumb1.fpt") && std::filesystem::exists(folder / "Thumb2.cdx"));
    CDBAssetRec rec;
    // 260 three-byte characters: 780 bytes, well past the 240 of the name key.
    Prepare(rec, folderA, std::wstring(260, L'\u65e5'));
    rec.CRC = -12345;
    rec.SortOrder = 7;
    rec.IsReadOnly = kDBYes;
    rec.IsHidden = kDBNo;
    rec.HasExifScan = kDBYes;
    rec.Attributes = 0x21;
    rec.FileModified.SetValue(133000000001230000ULL);  // to the millisecond
    rec.ExifDate.SetValue(130000000000000000ULL);
    rec.FileSize = 5e9;  // above 2^31
    rec.Width = 6000;
    rec.Height = 4000;
    rec.BitsPerPixel = 24;
    rec.PageCount = 1;
    rec.ImageType = 3;
    rec.Caption = L"Sunset over the bay";
    rec.Author = L"Ann Writer";
    rec.Notes = L"tripod note";
    rec.Rating = 4;
    rec.Tagged = kDBYes;
    rec.DevelopSettings = L"<rpp/>";
    rec.DevelopSettingsUsed = kDBYes;
    rec.Developed = kDBYes;
    rec.ReservedInt3 = -9;
    rec.ChangedMask[0] = kAllFirst;
    rec.ChangedMask[1] = kAllSecond;
    ASSERT_EQ(assets->AddRecord(rec), CDBS_SUCCESS);
    EXPECT_EQ(rec.ChangedMask[0] | rec.ChangedMask[1], 0u);
    EXPECT_FALSE(rec.RecordCreated.IsEmpty());
    int64_t id = rec.AssetID;
    ASSERT_GT(id, 0);

    Reconnect();
    CDBAssetRec back;
    ASSERT_EQ(Read(id, back), CDBS_SUCCESS);
    EXPECT_EQ(back.Name, rec.Name);
    EXPECT_EQ(back.FolderID, folderA);
    EXPECT_EQ(back.FileTypeID, fileType);
    EXPECT_EQ(back.CRC, -12345);
    EXPECT_EQ(back.SortOrder, 7);
    EXPECT_EQ(back.IsReadOnly, kDBYes);
    EXPECT_EQ(back.IsHidden, kDBNo);
    EXPECT_EQ(back.HasExifScan, kDBYes);
    EXPECT_EQ(back.Attributes, 0x21);
    EXPECT_EQ(back.FileModified.GetValue(), 133000000001230000ULL);
    EXPECT_EQ(back.ExifDate.GetValue(), 130000000000000000ULL);
    EXPECT_TRUE(back.FileCreated.IsEmpty());
    EXPECT_EQ(back.FileSize, 5e9);
    EXPECT_EQ(back.Width, 6000);
    EXPECT_EQ(back.Height, 4000);
    EXPECT_EQ(back.ImageType, 3);
    EXPECT_EQ(back.Caption, rec.Caption);
    EXPECT_EQ(back.Author, rec.Author);
    EXPECT_EQ(back.Notes, rec.Notes);
    EXPECT_EQ(back.Rating, 4);
    EXPECT_EQ(back.Tagged, kDBYes);
    EXPECT_EQ(back.DevelopSettings, L"<rpp/>");
    EXPECT_EQ(back.DevelopSettingsUsed, kDBYes);
    EXPECT_EQ(back.Developed, kDBYes);
    EXPECT_EQ(back.ReservedInt3, -9);
    EXPECT_EQ(back.RecordCreated.Compare(rec.RecordCreated), 0);
    EXPECT_EQ(back.Timestamp.Compare(rec.Timestamp), 0);
    EXPECT_EQ(back.HasMetadata, 1);
    EXPECT_EQ(back.IsCategorised, 0);
    EXPECT_EQ(back.PresentMask[0], kEverything);
    EXPECT_EQ(back.PresentMask[1], kAllSecond);
    // The three texts' words are joined to the asset.
    for (const wchar_t* word : {L"Sunset", L"Writer", L"tripod"}) EXPECT_EQ(AssetsForWord(word), std::set<int64_t>{id});

    // A read of no columns fills the id and stamp only and records nothing; the path
    // bit is never recorded.
    CDBAssetRec bare;
    ASSERT_EQ(Read(id, bare, 0, 0), CDBS_SUCCESS);
    EXPECT_EQ(bare.AssetID, id);
    EXPECT_TRUE(bare.Name.empty());
    EXPECT_EQ(bare.PresentMask[0] | bare.PresentMask[1], 0u);
    ASSERT_EQ(Read(id, bare, AssetMask1::Name | AssetMask1::FullPath, 0), CDBS_SUCCESS);
    EXPECT_EQ(bare.PresentMask[0], AssetMask1::Name);
}

TEST_F(AssetRecordsTest, NamesChecksAndLookups) {
    int64_t first = 0, other = 0, inB = 0;
    ASSERT_EQ(Add(L"IMG_1.JPG", &first), CDBS_SUCCESS);
    struct Case {
        const wchar_t* name;
        int64_t folder;
        int64_t type;
        int expected;
    } cases[] = {
        {L"IMG_1.JPG", 0, 0, CDBS_ALREADY_EXISTS},
#ifdef _WIN32
        {L"img_1.jpg", 0, 0, CDBS_ALREADY_EXISTS},
#else
        {L"img_1.jpg", 0, 0, CDBS_SUCCESS},  // names are exact on Linux: a second asset
#endif
        {L"x.jpg", 999999, 0, CDBS_ID_NOT_FOUND},
        {L"y.jpg", 0, 888888, CDBS_ID_NOT_FOUND},
    };
    for (const Case& c : cases) {
        CDBAssetRec rec;
        Prepare(rec, c.folder ? c.folder : folderA, c.name);
        if (c.type) rec.FileTypeID = c.type;
        EXPECT_EQ(assets->AddRecord(rec), c.expected) << std::string(c.name, c.name + wcslen(c.name));
    }
    ASSERT_EQ(Add(L"IMG_1.JPG", &inB, folderB), CDBS_SUCCESS);  // the same name in another folder

    int64_t found = 0;
    ASSERT_EQ(assets->FindAssetByName(folderA, L"IMG_1.JPG", &found), CDBS_SUCCESS);
    EXPECT_EQ(found, first);
    ASSERT_EQ(assets->FindAssetByName(folderB, L"IMG_1.JPG", &found), CDBS_SUCCESS);
    EXPECT_EQ(found, inB);
    EXPECT_EQ(assets->FindAssetByName(folderB, L"nothing.jpg", &found), CDBS_NOT_FOUND);

    // Two names alike in their first 240 bytes are told apart by the whole name.
    std::wstring stem(240, L'a');
    ASSERT_EQ(Add(stem + L"1.jpg", &first), CDBS_SUCCESS);
    ASSERT_EQ(Add(stem + L"2.jpg", &other), CDBS_SUCCESS);
    EXPECT_EQ(Add(stem + L"2.jpg"), CDBS_ALREADY_EXISTS);
    ASSERT_EQ(assets->FindAssetByName(folderA, (stem + L"2.jpg").c_str(), &found), CDBS_SUCCESS);
    EXPECT_EQ(found, other);

    CollectionClass<CDBAssetRec> inFolder;
    ASSERT_EQ(assets->GetAssetsInFolder(folderA, 0, inFolder), CDBS_SUCCESS);
#ifdef _WIN32
    EXPECT_EQ(inFolder.GetCount(), 3);
#else
    EXPECT_EQ(inFolder.GetCount(), 4);
#endif
    int count = 0;
    ASSERT_EQ(assets->CountAssetsInFolder(folderB, &count), CDBS_SUCCESS);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(assets->AssetExists(424242), CDBS_NOT_FOUND);
}

TEST_F(AssetRecordsTest, EditIsGuardedByTheStampAndRewritesWords) {
    CDBAssetRec rec;
    Prepare(rec, folderA, L"e.jpg");
    rec.Caption = L"old words";
    ASSERT_EQ(assets->AddRecord(rec), CDBS_SUCCESS);
    int64_t id = rec.AssetID;

    CDBAssetRec stale;
    stale.AssetID = id;  // an empty stamp: never read
    stale.Rating = 5;
    stale.ChangedMask[0] = AssetMask1::Rating;
    EXPECT_EQ(assets->EditRecord(stale), CDBS_RECORD_CHANGED);

    CDBAssetRec edit;
    ASSERT_EQ(Read(id, edit), CDBS_SUCCESS);
    edit.Caption = L"new caption";
    edit.Rating = 2;
    edit.ChangedMask[0] = AssetMask1::Caption | AssetMask1::Rating;
    ASSERT_EQ(assets->EditRecord(edit), CDBS_SUCCESS);
    EXPECT_EQ(assets->EditRecord(stale), CDBS_RECORD_CHANGED);
    CDBAssetRec missing;
    missing.AssetID = 777777;
    EXPECT_EQ(assets->EditRecord(missing), CDBS_NOT_FOUND);

    CDBAssetRec back;
    ASSERT_EQ(Read(id, back), CDBS_SUCCESS);
    EXPECT_EQ(back.Caption, L"new caption");
    EXPECT_EQ(back.Rating, 2);
    EXPECT_TRUE(AssetsForWord(L"old").empty());
    EXPECT_EQ(AssetsForWord(L"caption"), std::set<int64_t>{id});
}

TEST_F(AssetRecordsTest, UpdateResetKeepsKeywordsAndARefusedUpdateChangesNothing) {
    int64_t id = 0;
    ASSERT_EQ(Add(L"u.jpg", &id), CDBS_SUCCESS);
    AddExifValue(id, L"Maker");
    AddKeyword(id, L"holiday");
    CDBFieldSetFieldRec keywords = Definition(assetschema::kKeywordsClientID);

    // A file type that does not exist refuses the update before anything is cleared.
    CDBAssetRec refused;
    refused.AssetID = id;
    refused.FileTypeID = 555555;
    refused.ChangedMask[0] = AssetMask1::FileTypeID;
    EXPECT_EQ(assets->UpdateRecord(refused, 1), CDBS_ID_NOT_FOUND);
    EXPECT_TRUE(HasExifRow(id));
    CDBAssetRec kept;
    ASSERT_EQ(Read(id, kept), CDBS_SUCCESS);
    EXPECT_EQ(kept.FileTypeID, fileType);

    // By folder and name, with reset: the sub-table row goes, the keyword stays; the
    // folder is never moved by an update.
    CDBAssetRec update;
    Prepare(update, folderA, L"u.jpg");
    update.Width = 640;
    update.ChangedMask[0] = AssetMask1::Width | AssetMask1::FolderID;
    ASSERT_EQ(assets->UpdateRecord(update, 1), CDBS_SUCCESS);
    EXPECT_EQ(update.AssetID, id);
    EXPECT_FALSE(HasExifRow(id));
    EXPECT_TRUE(HasAnyLookupValue(id, keywords.ID));
    CDBAssetRec back;
    ASSERT_EQ(Read(id, back), CDBS_SUCCESS);
    EXPECT_EQ(back.Width, 640);
    EXPECT_EQ(back.FolderID, folderA);
    // Empty memos and one keyword: metadata all the same.
    EXPECT_EQ(back.HasMetadata, 1);
    CDBAssetRec unknown;
    Prepare(unknown, folderA, L"none.jpg");
    EXPECT_EQ(assets->UpdateRecord(unknown, 0), CDBS_NOT_FOUND);
}

TEST_F(AssetRecordsTest, DeletionsLeaveNothingNamingTheAsset) {
    int64_t a = 0, b = 0, c = 0, keep = 0;
    CDBAssetRec rec;
    Prepare(rec, folderB, L"a.jpg");
    rec.Caption = L"gone soon";
    ASSERT_EQ(assets->AddRecord(rec), CDBS_SUCCESS);
    a = rec.AssetID;
    ASSERT_EQ(Add(L"b.jpg", &b, folderB), CDBS_SUCCESS);
    ASSERT_EQ(Add(L"c.jpg", &c, folderB), CDBS_SUCCESS);
    ASSERT_EQ(Add(L"keep.jpg", &keep, folderA), CDBS_SUCCESS);
    CDBFieldSetFieldRec keywords = Definition(assetschema::kKeywordsClientID);
    CDBThumbTable* thumbs = m->GetThumbTable(1);
    ASSERT_NE(thumbs, nullptr);
    for (int64_t id : {a, b, c, keep}) {
        CDBThumbnailRec thumb;
        thumb.AssetID = id;
        thumb.SetData("jpeg", 4);
        ASSERT_EQ(thumbs->AddRecord(thumb), CDBS_SUCCESS);
        AddExifValue(id, L"Maker");
        AddKeyword(id, (L"k" + std::to_wstring(id)).c_str());
    }
    CDBCategoryRec category;
    int created = 0;
    ASSERT_EQ(m->GetCategoryTable()->FindOrCreateCategoryByPath(L"Places\\Trips", 1, 0, created, category.ID),
              CDBS_SUCCESS);
    int64_t joined[] = {a, b, keep};
    ASSERT_EQ(m->GetJoinCategoryAssetTable()->AddAssetsToCategory(category.ID, joined, 3), CDBS_SUCCESS);
    CDBAssetRec categorised;
    ASSERT_EQ(Read(a, categorised, AssetMask1::IsCategorised, 0), CDBS_SUCCESS);
    EXPECT_EQ(categorised.IsCategorised, 1);

    EXPECT_EQ(assets->DeleteAsset(424242, 1), CDBS_NOT_FOUND);
    ASSERT_EQ(assets->DeleteAsset(a, 1), CDBS_SUCCESS);
    ASSERT_EQ(assets->DeleteAssetsInFolder(folderB, 0, 0), CDBS_SUCCESS);
    for (int64_t id : {a, b, c}) {
        EXPECT_EQ(assets->AssetExists(id), CDBS_NOT_FOUND);
        EXPECT_FALSE(HasExifRow(id));
        EXPECT_FALSE(HasAnyLookupValue(id, keywords.ID));
        int hasThumb = 1;
        ASSERT_EQ(thumbs->ExistsForAsset(id, &hasThumb), CDBS_SUCCESS);
        EXPECT_EQ(hasThumb, 0);
        int found = 0;
        ASSERT_EQ(m->GetJoinCategoryAssetTable()->DoesJoinExist(category.ID, id, found), CDBS_SUCCESS);
        EXPECT_EQ(found, 0) << id;
    }
    EXPECT_TRUE(AssetsForWord(L"gone").empty());
    // The asset of the other folder keeps everything.
    EXPECT_EQ(assets->AssetExists(keep), CDBS_SUCCESS);
    EXPECT_TRUE(HasExifRow(keep));
    EXPECT_TRUE(HasAnyLookupValue(keep, keywords.ID));
    // A deleted name can be added again.
    EXPECT_EQ(Add(L"b.jpg", nullptr, folderB), CDBS_SUCCESS);
    int orphans = -1;
    ASSERT_EQ(assets->CheckCrossTableRules(0, &orphans), CDBS_SUCCESS);
    EXPECT_EQ(orphans, 0);

    // An Asset record removed on its own (as by a writer killed mid-delete) leaves its
    // sub-table row, keyword, category join and words: reported, then removed.
    ASSERT_EQ(assets->DeleteByID(keep), CDBS_SUCCESS);
    ASSERT_EQ(assets->CheckCrossTableRules(0, &orphans), CDBS_SUCCESS);
    EXPECT_EQ(orphans, 4);  // Exif row, keyword, category join, thumbnail
    ASSERT_EQ(assets->CheckCrossTableRules(1, &orphans), CDBS_SUCCESS);
    ASSERT_EQ(assets->CheckCrossTableRules(0, &orphans), CDBS_SUCCESS);
    EXPECT_EQ(orphans, 0);
    EXPECT_FALSE(HasExifRow(keep));
}

// A tag whose leaves are damaged on disk, though a walk of the records reads the table, makes
// the engine's change of them refuse the delete: the removal of the rows a crash left naming
// no asset then rebuilds that table's index and goes on, instead of answering an engine error
// and leaving both the rows and the broken index behind.
TEST_F(AssetRecordsTest, OrphanRemovalRebuildsAnIndexItsDeleteCannotChange) {
    int64_t gone = 0, kept = 0, category = 0;
    ASSERT_EQ(Add(L"gone.jpg", &gone), CDBS_SUCCESS);
    ASSERT_EQ(Add(L"kept.jpg", &kept), CDBS_SUCCESS);
    int created = 0;
    ASSERT_EQ(m->GetCategoryTable()->FindOrCreateCategoryByPath(L"Broken\\Index", 1, 0, created, category),
              CDBS_SUCCESS);
    const int64_t both[] = {gone, kept};
    ASSERT_EQ(m->GetJoinCategoryAssetTable()->AddAssetsToCategory(category, both, 2), CDBS_SUCCESS);
    // The Asset record goes on its own, as by a writer killed mid-delete.
    ASSERT_EQ(assets->DeleteByID(gone), CDBS_SUCCESS);
    conn.Disconnect();
    {
        // Every tag's leaf is garbled; the first leaf of the file, the tag directory, stays.
        const std::string cdx = File("JoinCategoryAsset.cdx");
        std::string bytes = ReadFile(cdx);
        bool directory = true;
        int garbled = 0;
        for (size_t at = 512; at + 512 <= bytes.size(); at += 512) {
            if (bytes[at] != 3 || bytes[at + 1] != 0) continue;
            if (directory) {
                directory = false;
                continue;
            }
            std::fill(bytes.begin() + long(at) + 2, bytes.begin() + long(at) + 512, '\x7f');
            ++garbled;
        }
        ASSERT_GT(garbled, 0);
        std::ofstream(cdx, std::ios::binary | std::ios::trunc) << bytes;
    }
    Connect();
    int orphans = -1;
    ASSERT_EQ(assets->CheckCrossTableRules(0, &orphans), CDBS_SUCCESS);
    EXPECT_EQ(orphans, 1);
    ASSERT_EQ(assets->CheckCrossTableRules(1, &orphans), CDBS_SUCCESS) << Log();
    ASSERT_EQ(assets->CheckCrossTableRules(0, &orphans), CDBS_SUCCESS);
    EXPECT_EQ(orphans, 0);
    CDBJoinCategoryAssetTable* joins = m->GetJoinCategoryAssetTable();
    EXPECT_EQ(i4check(d4index(joins->GetData(), nullptr)), 0);
    int found = 0;
    ASSERT_EQ(joins->DoesJoinExist(category, kept, found), CDBS_SUCCESS);
    EXPECT_EQ(found, 1);
    ASSERT_EQ(joins->DoesJoinExist(category, gone, found), CDBS_SUCCESS);
    EXPECT_EQ(found, 0);
}

TEST_F(AssetRecordsTest, FieldValuesTravelWithTheAsset) {
    CDBFieldSetFieldRec make = Definition(54), exposure = Definition(57), width = Definition(44),
                        keywords = Definition(assetschema::kKeywordsClientID);
    auto item = [&](const wchar_t* text) {
        CDBLookupListItemRec r;
        r.ListID = keywords.LookupListID;
        r.Value = text;
        EXPECT_EQ(m->GetLookupListItemTable()->AddRecord(1, r), CDBS_SUCCESS);
        return r.ID;
    };
    int64_t beach = item(L"beach"), family = item(L"family trip"), winter = item(L"winter");
    auto ids = [](std::initializer_list<int64_t> list) {
        CDBIDVector v;
        for (int64_t id : list) v.Add(id);
        return v;
    };

    CDBAssetRec rec;
    Prepare(rec, folderA, L"v.jpg");
    rec.FieldValues = std::make_unique<CDBFieldValueRecMap>();
    auto memo = std::make_unique<CDBFieldValueMemo>(make.ID);
    memo->SetValue(L"Canon");
    auto ratio = std::make_unique<CDBFieldValueRational>(exposure.ID);
    ratio->SetNumerator(-1);
    ratio->SetDenominator(-3);
    auto pixels = std::make_unique<CDBFieldValueInteger>(width.ID);  // an Asset column by definition
    pixels->SetValue(1234);
    auto words = std::make_unique<CDBFieldValueMultiStringList>(keywords.ID);
    words->SetIDs(ids({beach, family}));
    rec.FieldValues->Add(std::move(memo));
    rec.FieldValues->Add(std::move(ratio));
    rec.FieldValues->Add(std::move(pixels));
    rec.FieldValues->Add(std::move(words));
    ASSERT_EQ(assets->AddRecord(rec), CDBS_SUCCESS);
    int64_t id = rec.AssetID;
    EXPECT_EQ(AssetsForWord(L"trip"), std::set<int64_t>{id});

    Reconnect();
    CDBAssetRec back;
    CDBIDVector wanted = ids({make.ID, exposure.ID, width.ID, keywords.ID});
    ASSERT_EQ(assets->GetAssetWithFieldValues(id, kAllFirst, 0, wanted, back, 1), CDBS_SUCCESS);
    ASSERT_TRUE(back.FieldValues);
    EXPECT_EQ(static_cast<CDBFieldValueMemo*>(back.FieldValues->Find(make.ID))->GetValue(), L"Canon");
    auto* r = static_cast<CDBFieldValueRational*>(back.FieldValues->Find(exposure.ID));
    EXPECT_EQ(r->GetNumerator(), -1);
    EXPECT_EQ(r->GetDenominator(), -3);
    EXPECT_EQ(static_cast<CDBFieldValueInteger*>(back.FieldValues->Find(width.ID))->GetValue(), 1234);
    EXPECT_EQ(back.Width, 1234);
    CDBIDVector stored;
    static_cast<CDBFieldValueMultiListBase*>(back.FieldValues->Find(keywords.ID))->GetIDs(stored);
    ASSERT_EQ(stored.GetCount(), 2);
    EXPECT_EQ(stored.GetAt(0), beach);
    EXPECT_EQ(stored.GetAt(1), family);

    // An edit replaces the keywords and their words.
    auto* list = static_cast<CDBFieldValueMultiListBase*>(back.FieldValues->Find(keywords.ID));
    list->SetIDs(ids({winter}));
    list->SetModified();
    ASSERT_EQ(assets->EditRecord(back), CDBS_SUCCESS);
    EXPECT_TRUE(AssetsForWord(L"trip").empty());
    EXPECT_EQ(AssetsForWord(L"winter"), std::set<int64_t>{id});
    CDBIDVector now;
    ASSERT_EQ(m->GetLookupValueItemTable()->GetItemIDs(id, keywords.ID, now), CDBS_SUCCESS);
    ASSERT_EQ(now.GetCount(), 1);
    EXPECT_EQ(now.GetAt(0), winter);
}

// A list field's items reach the lookup value rows, which searches by item read, at the add and
// at an edit alike, whether the field is an Asset column or lives in a sub-table.
TEST_F(AssetRecordsTest, ListItemsOfAssetAndSubTableFieldsReachTheValueRows) {
    struct Case {
        int32_t clientID;
        const char* field;
    };
    const Case cases[] = {{assetschema::kKeywordsClientID, "keywords"}, {358, "IPTC keywords"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const CDBFieldSetFieldRec field = Definition(c.clientID);
        auto item = [&](const wchar_t* text) {
            CDBLookupListItemRec r;
            r.ListID = field.LookupListID;
            r.Value = text;
            EXPECT_EQ(m->GetLookupListItemTable()->AddRecord(1, r), CDBS_SUCCESS);
            return r.ID;
        };
        const int64_t beach = item(L"beach"), harbour = item(L"harbour");
        const auto items = [&](int64_t asset) {
            CDBIDVector ids;
            m->GetLookupValueItemTable()->GetItemIDs(asset, field.ID, ids);
            return std::vector<int64_t>(ids.GetIDs().begin(), ids.GetIDs().end());
        };
        CDBAssetRec rec;
        Prepare(rec, folderA, L"list" + std::to_wstring(n++) + L".jpg");
        rec.FieldValues = std::make_unique<CDBFieldValueRecMap>();
        auto list = std::make_unique<CDBFieldValueMultiStringList>(field.ID);
        CDBIDVector first;
        first.Add(beach);
        list->SetIDs(first);
        rec.FieldValues->Add(std::move(list));
        ASSERT_EQ(assets->AddRecord(rec), CDBS_SUCCESS);
        EXPECT_EQ(items(rec.AssetID), std::vector<int64_t>{beach});

        // The edit the catalogue's metadata read makes: the list replaced.
        auto* edited = static_cast<CDBFieldValueMultiListBase*>(rec.FieldValues->Find(field.ID));
        CDBIDVector second;
        second.Add(harbour);
        edited->SetIDs(second);
        edited->SetModified();
        ASSERT_EQ(assets->EditRecord(rec), CDBS_SUCCESS);
        EXPECT_EQ(items(rec.AssetID), std::vector<int64_t>{harbour});
    }
}

TEST_F(AssetRecordsTest, RatingSummariesSubTableRowsAndTypeChanges) {
    struct Case {
        std::vector<int32_t> ratings;
        std::map<int, int> expected;
    } cases[] = {
        {{3, 3, 3}, {{3, 2}}},
        {{1, 1, 4}, {{1, 1}, {4, 1}}},
        {{-1, 7}, {}},  // "rejected" and out-of-range values are counted nowhere
        {{0, 5}, {{0, 1}, {5, 1}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::vector<int64_t> ids;
        for (int32_t rating : c.ratings) {
            CDBAssetRec rec;
            Prepare(rec, folderA, L"r" + std::to_wstring(n++));
            rec.Rating = rating;
            rec.ChangedMask[0] = AssetMask1::Rating;
            ASSERT_EQ(assets->AddRecord(rec), CDBS_SUCCESS);
            ids.push_back(rec.AssetID);
        }
        std::map<int, int> summary;
        ASSERT_EQ(assets->GetRatingStatusList(ids.data(), int(ids.size()), summary), CDBS_SUCCESS);
        EXPECT_EQ(summary, c.expected) << n;
    }
    int64_t unknown = 99999;
    std::map<int, int> summary;
    EXPECT_EQ(assets->GetRatingStatusList(&unknown, 1, summary), CDBS_NOT_FOUND);

    int64_t id = 0;
    ASSERT_EQ(Add(L"s.jpg", &id), CDBS_SUCCESS);
    AddExifValue(id, L"Maker");
    int64_t exifId = 0;
    ASSERT_EQ(m->GetFieldSetTableTable()->GetIDByName("AssetExif", &exifId), CDBS_SUCCESS);
    EXPECT_EQ(assets->HasSubTableRecord(id, exifId), 1);
    EXPECT_EQ(assets->HasSubTableRecord(id + 1000, exifId), 0);
    EXPECT_EQ(assets->HasSubTableRecord(id, 987654), 0);  // no such sub-table
    EXPECT_EQ(assets->OpenSubTables(), CDBS_SUCCESS);

    CDBFileTypeRec other;
    other.Name = L"Other test";
    other.ExtensionList = L"oth";
    ASSERT_EQ(m->GetFileTypeTable()->AddRecord(other), CDBS_SUCCESS);
    CollectionClass<CDBUpdateFileAndImageTypeRec> changes;
    auto* change = new CDBUpdateFileAndImageTypeRec;
    change->OldFileTypeID = fileType;
    change->NewFileTypeID = other.ID;
    change->ImageTypeItemID = 77;
    changes.Add(fileType, change);
    ASSERT_EQ(assets->UpdateFileAndImageTypes(changes), CDBS_SUCCESS);
    CDBAssetRec back;
    ASSERT_EQ(Read(id, back), CDBS_SUCCESS);
    EXPECT_EQ(back.FileTypeID, other.ID);
    EXPECT_EQ(back.ImageType, 77);
    CollectionClass<CDBAssetRec> all;
    ASSERT_EQ(assets->GetAssetsInFolder(folderA, 1, all), CDBS_SUCCESS);
    for (CDBAssetRec* a = all.GetFirst(); a; a = all.GetNext()) EXPECT_EQ(a->FileTypeID, other.ID);
}

TEST_F(AssetRecordsTest, CollectionsAndBasicInfo) {
    int64_t img1 = 0, img2 = 0, other = 0;
    ASSERT_EQ(Add(L"IMG_0001.jpg", &img1), CDBS_SUCCESS);
    ASSERT_EQ(Add(L"img_0002.jpg", &img2, folderB), CDBS_SUCCESS);
    ASSERT_EQ(Add(L"other.jpg", &other), CDBS_SUCCESS);
    CDBAssetRec rec;
    Prepare(rec, folderA, L"Img_online.jpg");
    rec.Online = kDBYes;
    rec.ChangedMask[1] = AssetMask2::Online;
    ASSERT_EQ(assets->AddRecord(rec), CDBS_SUCCESS);

    // Names that begin with the word in any case, never online assets.
    CDBIDVector found;
    ASSERT_EQ(assets->CollectLocalAssetsByName(L"img", found), CDBS_SUCCESS);
    std::set<int64_t> ids;
    for (int i = 0; i < found.GetCount(); ++i) ids.insert(found.GetAt(i));
    EXPECT_EQ(ids, (std::set<int64_t>{img1, img2}));

    CollectionClass<CDBAssetRec> ofType;
    ASSERT_EQ(assets->GetAssetsOfFileType(fileType, ofType), CDBS_SUCCESS);
    EXPECT_EQ(ofType.GetCount(), 4);

    CDBCategoryRec category;
    int created = 0;
    ASSERT_EQ(m->GetCategoryTable()->FindOrCreateCategoryByPath(L"Places\\Order", 1, 0, created, category.ID),
              CDBS_SUCCESS);
    int64_t members[] = {img1, other, img2};
    ASSERT_EQ(m->GetJoinCategoryAssetTable()->AddAssetsToCategory(category.ID, members, 3), CDBS_SUCCESS);
    ASSERT_EQ(m->GetJoinCategoryAssetTable()->SetSortOrder(category.ID, img1, 9), CDBS_SUCCESS);
    CollectionClass<CDBAssetRec> inCategory;
    ASSERT_EQ(assets->GetAssetsInCategory(category.ID, inCategory), CDBS_SUCCESS);
    std::vector<int64_t> order;
    for (CDBAssetRec* a = inCategory.GetFirst(); a; a = inCategory.GetNext()) order.push_back(a->AssetID);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.back(), img1);

    // Basic info: the named columns, the categorised flag.
    CDBAssetRec edit;
    ASSERT_EQ(Read(img1, edit), CDBS_SUCCESS);
    edit.ImageType = 42;
    edit.Width = 800;
    edit.Caption = L"memo";
    edit.ChangedMask[0] = AssetMask1::ImageType | AssetMask1::Width | AssetMask1::Caption;
    ASSERT_EQ(assets->EditRecord(edit), CDBS_SUCCESS);
    std::vector<std::string> columns = {"IMAGE_TYPE", "FTMODIFIED", "", "CAPTION", "WIDTH", "", "", "", "", "", ""};
    CDBAssetBasicRec basic;
    ASSERT_EQ(assets->GetAssetBasicInfo(img1, columns, 1, basic), CDBS_SUCCESS);
    EXPECT_EQ(basic.Name, L"IMG_0001.jpg");
    EXPECT_EQ(basic.Extra1, 42);
    EXPECT_EQ(basic.Extra4, L"memo");
    EXPECT_EQ(basic.Extra5to11[0], 800);
    EXPECT_EQ(basic.Categorised, 1);
    EXPECT_EQ(assets->GetAssetBasicInfo(987654, columns, 1, basic), CDBS_NOT_FOUND);

    // Distinct texts ignoring case, the first record's spelling kept; a sub-table memo too.
    for (auto [id, text] : {std::pair{img2, L"Beach"}, {other, L"beach"}, {img1, L"apple"}}) {
        CDBAssetRec notes;
        ASSERT_EQ(Read(id, notes), CDBS_SUCCESS);
        notes.Notes = text;
        notes.ChangedMask[0] = AssetMask1::Notes;
        ASSERT_EQ(assets->EditRecord(notes), CDBS_SUCCESS);
        AddExifValue(id, text);
    }
    for (int32_t client : {20, 54}) {
        std::vector<std::wstring> distinct;
        ASSERT_EQ(assets->GetDistinctFieldValues(Definition(client), distinct), CDBS_SUCCESS);
        EXPECT_EQ(distinct, (std::vector<std::wstring>{L"apple", L"Beach"})) << client;
    }
}

// What the asset operations write reads back through an outside reader.
TEST_F(AssetRecordsTest, OutsideReaderReadsTheWrittenRecords) {
    CDBThumbTable* thumbs = m->GetThumbTable(1);
    for (int i = 0; i < 20; ++i) {
        CDBAssetRec rec;
        Prepare(rec, folderA, L"\u00e9t\u00e9 " + std::to_wstring(i) + L".jpg");
        rec.Caption = L"caption " + std::to_wstring(i);
        rec.FileSize = 3e9 + i;
        rec.ChangedMask[0] = AssetMask1::Caption | AssetMask1::FileSize;
        ASSERT_EQ(assets->AddRecord(rec), CDBS_SUCCESS);
        AddExifValue(rec.AssetID, L"Maker");
        CDBThumbnailRec thumb;
        thumb.AssetID = rec.AssetID;
        thumb.SetData("0123456789", 10);
        ASSERT_EQ(thumbs->AddRecord(thumb), CDBS_SUCCESS);
    }
    conn.Disconnect();
    if (!ToolAvailable("/usr/bin/python3 -c 'import dbfread'")) GTEST_SKIP() << "python3-dbfread missing";
    int status = 0;
    std::string out = RunCommand(
        "/usr/bin/python3 -c \"import sys, glob, os\nfrom dbfread import DBF\nfor p in sorted(glob.glob(sys.argv[1] + "
        "'/*.dbf')):\n t = DBF(p, encoding='utf-8', load=True, ignore_missing_memofile=True, raw=p.endswith('Thumb1.dbf'))\n"
        " print(os.path.basename(p), len(t.records))\n"
        "for r in DBF(sys.argv[1] + '/Asset.dbf', encoding='utf-8'): print(r['NAME'].rstrip(), '|', r['CAPTION'], '|', int(r['SIZE']))\" " +
            folder.string() + " 2>&1",
        status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Asset.dbf 20\n"), std::string::npos) << out;
    EXPECT_NE(out.find("AssetExif.dbf 20\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Thumb1.dbf 20\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\u00e9t\u00e9 7.jpg | caption 7 | 3000000007\n"), std::string::npos) << out;
}

// One writer's share of the race below: the same 1,000 names, each in a folder found
// or made by path (with its entry) and with a thumbnail; 0 when every step succeeded
// or found the other writer's row, else step * 10000 + the status.
int AddSharedNames(const std::wstring& catalog, int64_t rootId, int64_t fileType, bool reverse) {
    CDBConnection c;
    if (c.Connect(catalog.c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) return 1;
    CDBTableManager* m = c.GetCore().GetTableManager();
    CDBAssetTable* t = m->GetAssetTable();
    const int kNames = 1000;
    for (int k = 0; k < kNames; ++k) {
        const int i = reverse ? kNames - 1 - k : k;
        auto retry = [](auto step) {
            int r = step();
            for (int tries = 0; r == CDBS_LOCKED && tries < 200; ++tries) r = step();
            return r;
        };
        int64_t folderId = 0;
        int created = 0;
        const std::wstring path = L"\\shared\\sub" + std::to_wstring(i % 10) + L"\\";
        int r = retry(
            [&] { return m->GetFolderTable()->GetOrCreateFolderPath(rootId, path.c_str(), 1, 0, created, folderId, t); });
        if (r != CDBS_SUCCESS) return 20000 + r;
        CDBAssetRec rec;
        rec.FolderID = folderId;
        rec.FileTypeID = fileType;
        rec.Name = L"n" + std::to_wstring(i) + L".jpg";
        r = retry([&] { return t->AddRecord(rec); });
        if (r == CDBS_ALREADY_EXISTS) r = t->FindAssetByName(folderId, rec.Name.c_str(), &rec.AssetID);
        if (r != CDBS_SUCCESS) return 30000 + r;
        CDBThumbnailRec thumb;
        thumb.AssetID = rec.AssetID;
        thumb.SetData("thumb", 5);
        r = retry([&] { return m->GetThumbTable(1)->AddRecord(thumb); });
        if (r != CDBS_SUCCESS && r != CDBS_ALREADY_EXISTS) return 40000 + r;
    }
    return 0;
}

// Every name once, every folder once (with one entry), every thumbnail once.
void ExpectNoDuplicates(CDBTableManager* m) {
    CDBAssetTable* assets = m->GetAssetTable();
    CDBIDVector shared;
    ASSERT_EQ(m->GetFolderTable()->FindFoldersByName(L"shared", shared), CDBS_SUCCESS);
    ASSERT_EQ(shared.GetCount(), 1);
    CollectionClass<CDBFolderRec> subs;
    ASSERT_EQ(m->GetFolderTable()->GetChildren(shared.GetAt(0), subs), CDBS_SUCCESS);
    ASSERT_EQ(subs.GetCount(), 10);
    CollectionClass<CDBAssetRec> entries;
    ASSERT_EQ(assets->GetAssetsInFolder(shared.GetAt(0), 1, entries), CDBS_SUCCESS);
    EXPECT_EQ(entries.GetCount(), 10);
    std::set<std::wstring> names;
    int thumbs = 0;
    for (CDBFolderRec* f = subs.GetFirst(); f; f = subs.GetNext()) {
        CollectionClass<CDBAssetRec> all;
        ASSERT_EQ(assets->GetAssetsInFolder(f->ID, 1, all), CDBS_SUCCESS);
        for (CDBAssetRec* a = all.GetFirst(); a; a = all.GetNext()) {
            EXPECT_TRUE(names.insert(a->Name).second) << a->AssetID;
            int found = 0;
            ASSERT_EQ(m->GetThumbTable(1)->ExistsForAsset(a->AssetID, &found), CDBS_SUCCESS);
            thumbs += found;
        }
    }
    EXPECT_EQ(names.size(), 1000u);
    EXPECT_EQ(thumbs, 1000);
    // One live row per asset in the thumbnail table.
    EXPECT_EQ(d4recCount(m->GetThumbTable(1)->GetData()), 1000);
    int orphans = -1;
    ASSERT_EQ(assets->CheckCrossTableRules(0, &orphans), CDBS_SUCCESS);
    EXPECT_EQ(orphans, 0);
}

// Two programs adding the same names, folders and thumbnails: each check and its append
// are one step, so every row ends up once.
TEST_F(AssetRecordsTest, TwoProgramsAddingTheSameNamesLeaveNoDuplicate) {
    conn.Disconnect();
    std::vector<pid_t> pids;
    for (int child = 0; child < 2; ++child) {
        pid_t pid = ::fork();
        if (pid == 0) ::_exit(AddSharedNames(wide, rootId, fileType, child == 1) ? 1 : 0);
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    Connect();
    ExpectNoDuplicates(m);
}

// A folder made by path is appended only after its entry, under the folder table's append
// lock: when the entry cannot be added, the folder was never in the table, so another
// writer cannot have found it and filed assets in a folder that is then taken back.
TEST_F(AssetRecordsTest, FolderWhoseEntryFailsWasNeverVisible) {
    CDBConnection other;
    ASSERT_EQ(other.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBAssetTable* otherAssets = other.GetCore().GetTableManager()->GetAssetTable();
    ASSERT_EQ(otherAssets->LockAppend(), CDBS_SUCCESS);
    CDBFolderTable* folders = m->GetFolderTable();
    const long rows = d4recCount(folders->GetData());
    int created = 0;
    int64_t folderId = 0;
    EXPECT_EQ(folders->GetOrCreateFolderPath(rootId, L"\\blocked\\", 1, 0, created, folderId, assets), CDBS_LOCKED);
    EXPECT_EQ(d4recCount(folders->GetData()), rows);
    CDBIDVector found;
    folders->FindFoldersByName(L"blocked", found);
    EXPECT_EQ(found.GetCount(), 0);

    ASSERT_EQ(otherAssets->UnlockTable(CDBS_SUCCESS), CDBS_SUCCESS);
    ASSERT_EQ(folders->GetOrCreateFolderPath(rootId, L"\\blocked\\", 1, 0, created, folderId, assets), CDBS_SUCCESS);
    EXPECT_EQ(created, 1);
    int64_t parent = 0;
    ASSERT_EQ(folders->GetRootFolderID(rootId, parent), CDBS_SUCCESS);
    int64_t entry = 0;
    EXPECT_EQ(assets->FindAssetByName(parent, L"blocked", &entry), CDBS_SUCCESS);
    EXPECT_EQ(d4recCount(folders->GetData()), rows + 1);
}

// A sub-folder and its entry are added under the folder table's append lock: while another
// writer holds it, not even the entry is written (another writer would find an entry whose
// folder is missing, or take up a folder whose entry is about to be removed).
TEST_F(AssetRecordsTest, AFolderEntryIsWrittenOnlyUnderTheFolderTablesLock) {
    CDBConnection other;
    ASSERT_EQ(other.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBFolderTable* otherFolders = other.GetCore().GetTableManager()->GetFolderTable();
    CDBFolderTable* folders = m->GetFolderTable();
    int64_t parent = 0;
    ASSERT_EQ(folders->GetRootFolderID(rootId, parent), CDBS_SUCCESS);
    CDBFolderRec rec;
    rec.RootID = rootId;
    rec.Name = L"held";
    ASSERT_EQ(otherFolders->LockAppend(), CDBS_SUCCESS);
    const long assetRows = d4recCount(assets->GetData());
    EXPECT_EQ(folders->AddChildFolderWithAsset(assets, parent, rec), CDBS_LOCKED);
    EXPECT_EQ(d4recCount(assets->GetData()), assetRows);

    ASSERT_EQ(otherFolders->UnlockTable(CDBS_SUCCESS), CDBS_SUCCESS);
    ASSERT_EQ(folders->AddChildFolderWithAsset(assets, parent, rec), CDBS_SUCCESS);
    int64_t entry = 0;
    EXPECT_EQ(assets->FindAssetByName(parent, L"held", &entry), CDBS_SUCCESS);
    int64_t found = 0;
    EXPECT_EQ(folders->FindChildByName(parent, L"held", found), CDBS_SUCCESS);
    EXPECT_EQ(found, rec.ID);
}

// The same race between two threads on two connections of one program (run under
// ThreadSanitizer too).
TEST_F(AssetRecordsTest, TwoThreadsAddingTheSameNamesLeaveNoDuplicate) {
    conn.Disconnect();
    int results[2] = {-1, -1};
    std::thread first([&] { results[0] = AddSharedNames(wide, rootId, fileType, false); });
    std::thread second([&] { results[1] = AddSharedNames(wide, rootId, fileType, true); });
    first.join();
    second.join();
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    Connect();
    ExpectNoDuplicates(m);
}

// The record numbers of many ids (or of few, asked for again and again) come from one walk of
// the id tag, kept for the next request while the table stays as it is: what another connection
// or this one changed since must show in the next answer as the tag's own descents give it (one
// id at a time), and a write of another table keeps nothing stale.
TEST_F(AssetRecordsTest, RecordsOfIDsFollowChangesOfEveryHandle) {
    std::vector<int64_t> ids;
    // 100 assets: the walk is worth it for 100 / 32 ids, so two ids are sought by descents once.
    for (int i = 0; i < 100; ++i) {
        int64_t id = 0;
        ASSERT_EQ(Add(L"n" + std::to_wstring(i) + L".jpg", &id), CDBS_SUCCESS);
        ids.push_back(id);
    }
    CDBConnection other, fresh;
    ASSERT_EQ(other.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS) << Log();
    CDBAssetTable* theirs = other.GetCore().GetTableManager()->GetAssetTable();
    auto recordsOf = [](CDBAssetTable* table, const std::vector<int64_t>& of) {
        std::vector<long> records;
        EXPECT_EQ(table->RecordNumbersOfIDs(of, records), 0);
        return records;
    };
    auto oneByOne = [&](const std::vector<int64_t>& of) {
        EXPECT_EQ(fresh.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS) << Log();
        CDBAssetTable* table = fresh.GetCore().GetTableManager()->GetAssetTable();
        std::vector<long> all;
        for (int64_t id : of) {
            std::vector<std::pair<int64_t, long>> found;
            EXPECT_EQ(CDBTableBase::TagRecordsOfKeys(table->GetTag("ID_TAG"), {id}, found), 0);
            for (const auto& [key, record] : found) all.push_back(record);
        }
        fresh.Disconnect();
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    };
    auto askFor = ids;
    askFor.push_back(ids.back() + 1000);  // no such asset
    ASSERT_EQ(recordsOf(assets, askFor).size(), 100u);
    const std::vector<std::function<void()>> changes = {
        [&] {  // another connection appends
            int64_t id = 0;
            CDBAssetRec rec;
            Prepare(rec, folderB, L"theirs.jpg");
            ASSERT_EQ(theirs->AddRecord(rec), CDBS_SUCCESS);
            ids.push_back(id = rec.AssetID);
        },
        [&] { ASSERT_EQ(theirs->DeleteAsset(ids[3], 0), CDBS_SUCCESS); },  // deletes: the count stays
        [&] {  // this connection appends
            int64_t id = 0;
            ASSERT_EQ(Add(L"mine.jpg", &id), CDBS_SUCCESS);
            ids.push_back(id);
        },
        [&] { ASSERT_EQ(assets->DeleteAsset(ids[5], 0), CDBS_SUCCESS); },
        [&] {  // another table of this connection is written: what was learnt holds
            int64_t id = 0;
            int created = 0;
            ASSERT_EQ(m->GetCategoryTable()->FindOrCreateCategoryByPath(L"Kept", 1, 0, created, id), CDBS_SUCCESS);
        },
        [&] { ASSERT_EQ(d4pack(assets->GetData()), 0); },  // every record moves
    };
    for (size_t step = 0; step < changes.size(); ++step) {
        changes[step]();
        // Two ids asked for a few times: the first answers come from descents, the later ones
        // from the walk they add up to.
        const std::vector<int64_t> few = {ids[1], ids.back()};
        for (int ask = 0; ask < 4; ++ask)
            EXPECT_EQ(recordsOf(assets, few), oneByOne(few)) << "after change " << step << ", request " << ask;
        EXPECT_EQ(recordsOf(assets, ids), oneByOne(ids)) << "after change " << step;
        EXPECT_EQ(recordsOf(theirs, ids), oneByOne(ids)) << "after change " << step;
        std::vector<int64_t> backwards(ids.rbegin(), ids.rend());
        backwards.push_back(ids[7]);
        EXPECT_EQ(recordsOf(assets, backwards), oneByOne(ids)) << "after change " << step;
    }
}

// An Asset.dbf cut inside a record loses that record and those after it; the repair at the
// next open takes the lost assets' values, words, category joins, sub-table rows and
// thumbnails with them, and the kept assets keep all of theirs.
class LostAssetsTest : public AssetRecordsTest {
protected:
    void SetUp() override {
        AssetRecordsTest::SetUp();
        if (HasFatalFailure()) return;
        int created = 0;
        ASSERT_EQ(m->GetCategoryTable()->FindOrCreateCategoryByPath(L"Lost\\kept", 1, 0, created, category),
                  CDBS_SUCCESS);
    }

    // Six assets named after `prefix`, each with a caption word, a keyword, a value row, a
    // category join and a thumbnail; then the catalog is closed and Asset.dbf cut inside
    // the record after the first `kept` of them.
    void AddSixAndCut(const std::wstring& prefix, int kept) {
        const long before = d4recCount(assets->GetData());
        ids.clear();
        for (int i = 0; i < 6; ++i) {
            CDBAssetRec rec;
            Prepare(rec, folderA, prefix + std::to_wstring(i) + L".jpg");
            rec.Caption = L"words of " + prefix + std::to_wstring(i);
            rec.ChangedMask[0] = AssetMask1::Caption;
            ASSERT_EQ(assets->AddRecord(rec), CDBS_SUCCESS);
            AddKeyword(rec.AssetID, (prefix + L"keyword" + std::to_wstring(i)).c_str());
            AddExifValue(rec.AssetID, L"Maker");
            ASSERT_EQ(m->GetJoinCategoryAssetTable()->AddAssetsToCategory(category, &rec.AssetID, 1), CDBS_SUCCESS);
            CDBThumbnailRec thumb;
            thumb.AssetID = rec.AssetID;
            thumb.SetData("thumb", 5);
            ASSERT_EQ(m->GetThumbTable(1)->AddRecord(thumb), CDBS_SUCCESS);
            ids.push_back(rec.AssetID);
        }
        conn.Disconnect();
        const fs::path dbf = folder / "Asset.dbf";
        std::ifstream in(dbf, std::ios::binary);
        unsigned char head[12] = {};
        ASSERT_TRUE(in.read(reinterpret_cast<char*>(head), sizeof head));
        in.close();
        const uintmax_t headerLen = head[8] | head[9] << 8, recordLen = head[10] | head[11] << 8;
        fs::resize_file(dbf, headerLen + (uintmax_t(before) + uintmax_t(kept)) * recordLen + recordLen / 2);
        keptCount = before + kept;
    }

    // After the repairing open: the first `kept` assets keep every row, the others have none.
    void ExpectOnlyTheKeptRows(const std::wstring& prefix, int kept) {
        EXPECT_EQ(d4recCount(assets->GetData()), keptCount);
        int orphans = -1;
        ASSERT_EQ(assets->CheckCrossTableRules(0, &orphans), CDBS_SUCCESS);
        EXPECT_EQ(orphans, 0);
        CDBFieldSetFieldRec keywords = Definition(assetschema::kKeywordsClientID);
        for (int i = 0; i < 6; ++i) {
            const bool isKept = i < kept;
            SCOPED_TRACE(i);
            EXPECT_EQ(assets->AssetExists(ids[size_t(i)]), isKept ? CDBS_SUCCESS : CDBS_NOT_FOUND);
            EXPECT_EQ(HasAnyLookupValue(ids[size_t(i)], keywords.ID), isKept);
            EXPECT_EQ(HasExifRow(ids[size_t(i)]), isKept);
            EXPECT_EQ(AssetsForWord((prefix + std::to_wstring(i)).c_str()),
                      isKept ? std::set<int64_t>{ids[size_t(i)]} : std::set<int64_t>{});
            int thumbs = 0;
            ASSERT_EQ(m->GetThumbTable(1)->ExistsForAsset(ids[size_t(i)], &thumbs), CDBS_SUCCESS);
            EXPECT_EQ(thumbs, isKept ? 1 : 0);
        }
        EXPECT_FALSE(fs::exists(folder / CDBAssetTable::kLostAssetsMark));
    }

    int64_t category = 0;
    std::vector<int64_t> ids;
    long keptCount = 0;
};

TEST_F(LostAssetsTest, ARepairThatLosesAssetsLeavesNoRowOfThem) {
    struct Case {
        const char* what;
        int kept;  // of the six added
    };
    const Case cases[] = {{"cut inside the fourth of six", 3}, {"cut inside the last", 5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::wstring prefix = L"case" + std::to_wstring(&k - cases) + L"x";
        AddSixAndCut(prefix, k.kept);
        if (HasFatalFailure()) return;
        Connect();
        EXPECT_NE(Log().find("Asset lost " + std::to_string(6 - k.kept) + " assets; "), std::string::npos) << Log();
        ExpectOnlyTheKeptRows(prefix, k.kept);
    }
}

// The repair cuts the Asset table at once, and the lost assets' rows go only at the end of
// the Asset table's opening: an open that fails in between (a later table damaged), and a read-only open,
// leave them to the next open that may write, which the repair's mark tells to remove them,
// also when the mark's number does not read.
TEST_F(LostAssetsTest, RowsOfLostAssetsGoAtTheNextOpenWhenTheRepairingOneFailed) {
    struct Case {
        const char* what;
        const char* mark;  // written over the repair's mark; null: as the repair wrote it
        const char* logged;
    };
    const Case cases[] = {{"the repair's mark", nullptr, "Asset lost 4 assets; "},
                          {"a mark without a number", "?\n", "Asset lost an unknown number of assets; "}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::wstring prefix = L"failed" + std::to_wstring(&k - cases) + L"x";
        AddSixAndCut(prefix, 2);
        if (HasFatalFailure()) return;
        const fs::path backupRoot = folder / "BackupRoot.dbf", saved = folder / "BackupRoot.saved";
        fs::copy_file(backupRoot, saved);
        {
            std::fstream f(backupRoot, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(8);
            f.put(char(0xFF)).put(char(0x7F));  // a header length its field descriptors refute
        }
        // An exclusive open opens every table at once, so that the damaged one fails it after
        // the Asset table's repair.
        CDBConnection failing;
        EXPECT_NE(failing.Connect(wide.c_str(), CDBConnectionCore::kExclusive), CDBS_SUCCESS);
        failing.Disconnect();
        const fs::path mark = folder / CDBAssetTable::kLostAssetsMark;
        ASSERT_TRUE(fs::exists(mark));
        fs::rename(saved, backupRoot);
        if (k.mark) std::ofstream(mark, std::ios::trunc) << k.mark;

        CDBConnection reader;
        ASSERT_EQ(reader.Connect(wide.c_str(), CDBConnectionCore::kReadOnly), CDBS_SUCCESS) << Log();
        reader.Disconnect();
        EXPECT_TRUE(fs::exists(mark));

        Connect();
        EXPECT_NE(Log().find(k.logged), std::string::npos) << Log();
        ExpectOnlyTheKeptRows(prefix, 2);
    }
}

// An add publishes its Asset row last: a writer that died before that left values and words
// naming an id that no asset has, and its intent names that id. The open that finds the dead
// writer's mark removes those rows; a live asset keeps its own.
TEST_F(AssetRecordsTest, AnAddThatDiedBeforeItsAssetRowLeavesNoRowAfterTheReopen) {
    int64_t live = 0;
    ASSERT_EQ(Add(L"live.jpg", &live), CDBS_SUCCESS);
    AddKeyword(live, L"kept");
    const int64_t unborn = live + 1;
    const CDBFieldSetFieldRec keywords = Definition(assetschema::kKeywordsClientID);
    CDBLookupListItemRec item;
    item.ListID = keywords.LookupListID;
    item.Value = L"unborn";
    ASSERT_EQ(m->GetLookupListItemTable()->AddRecord(1, item), CDBS_SUCCESS);
    CDBLookupValueItemRec value;
    value.AssetID = unborn;
    value.FieldID = keywords.ID;
    value.ItemID = item.ID;
    ASSERT_EQ(m->GetLookupValueItemTable()->AddRecordOfNewAsset(value, true), CDBS_SUCCESS);
    ASSERT_EQ(m->GetJoinAssetFTSSearchWordTable()->AddJoinRecsByAssetID(unborn, {L"unbornword"}, 15), CDBS_SUCCESS);
    conn.Disconnect();
    std::ofstream(folder / ".asset-intent-999999-1") << "A " << folderA << " 2027010312:00:00.000 unborn.jpg\n"
                                                      << unborn << "\n";
    std::ofstream(folder / CDBConnectionCore::kDirtyMark) << "1";

    Connect();
    EXPECT_FALSE(HasAnyLookupValue(unborn, keywords.ID));
    EXPECT_EQ(AssetsForWord(L"unbornword"), std::set<int64_t>{});
    EXPECT_TRUE(HasAnyLookupValue(live, keywords.ID));
    EXPECT_FALSE(fs::exists(folder / ".asset-intent-999999-1"));
    int orphans = -1;
    ASSERT_EQ(assets->CheckCrossTableRules(0, &orphans), CDBS_SUCCESS);
    EXPECT_EQ(orphans, 0);
}

}  // namespace
}  // namespace
}  // namespace AssetRecordsTest_cpp
