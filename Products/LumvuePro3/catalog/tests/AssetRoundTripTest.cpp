// Assets at volume and in every data type: 10,000 generated assets with sub-table
// values, keywords, categories, a caption and two thumbnails read back equal after
// reopening and through outside readers; one value of each type code 0-11 survives a
// reopen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AssetTestFixture.h"

namespace AssetRoundTripTest_cpp {
namespace {

using namespace assettest;

namespace {

// A value's content as text, for comparing what was written with what is read.
std::wstring Describe(const CDBFieldValueBase& v) {
    // The type code goes first, so equal content under two different types still gives different
    // text. A type with no case below yields only its code and the colon.
    std::wostringstream out;
    out << v.GetType() << L":";
    switch (v.GetType()) {
    case kDBFieldInteger: out << static_cast<const CDBFieldValueInteger&>(v).GetValue(); break;
    case kDBFieldID: out << static_cast<const CDBFieldValueID&>(v).GetValue(); break;
    case kDBFieldDouble: out << static_cast<const CDBFieldValueDouble&>(v).GetValue(); break;
    // The cast makes the flag print as a number whatever narrow type GetValue returns.
    case kDBFieldBoolean: out << int(static_cast<const CDBFieldValueBoolean&>(v).GetValue()); break;
    case kDBFieldDateTime: out << static_cast<const CDBFieldValueDateTime&>(v).GetValue().GetValue(); break;
    case kDBFieldString:
    case kDBFieldMemo: out << static_cast<const CDBFieldValueText&>(v).GetValue(); break;
    case kDBFieldBinaryMemo: {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        static_cast<const CDBFieldValueBinaryMemo&>(v).GetValue(&data, &size);
        // Each byte prints as a decimal number followed by a comma, so the bytes 1, 23 and 12, 3
        // stay distinct and zero bytes show up. A size of 0 adds nothing.
        for (uint32_t i = 0; i < size; ++i) out << int(data[i]) << L",";
        break;
    }
    case kDBFieldSingleLookupList: out << static_cast<const CDBFieldValueSingleLookupList&>(v).GetValue(); break;
    case kDBFieldRational: {
        auto& r = static_cast<const CDBFieldValueRational&>(v);
        out << r.GetNumerator() << L"/" << r.GetDenominator();
        break;
    }
    case kDBFieldMultiLookupList:
    case kDBFieldMultiStringList: {
        CDBIDVector ids;
        static_cast<const CDBFieldValueMultiListBase&>(v).GetIDs(ids);
        // The set sorts the ids and drops repeats, so two lists with the same members give the
        // same text whatever order they were stored in.
        std::set<int64_t> sorted;
        for (int i = 0; i < ids.GetCount(); ++i) sorted.insert(ids.GetAt(i));
        for (int64_t id : sorted) out << id << L",";
        break;
    }
    default: break;
    }
    return out.str();
}

// Adds two helpers to the shared fixture: one finds a column that can hold text in a sub-table,
// the other creates lookup items for list-type values to point at.
class AssetRoundTripTest : public AssetRecordsTest {
protected:
    // A text column of the named sub-table.
    CDBFieldSetFieldRec TextColumnOf(const char* subTable) {
        // The checks here are EXPECT and not ASSERT because a fatal gtest assertion can only be
        // used in a function returning void. A failed name lookup leaves tableId at 0 and the
        // search still runs.
        int64_t tableId = 0;
        EXPECT_EQ(m->GetFieldSetTableTable()->GetIDByName(subTable, &tableId), CDBS_SUCCESS) << subTable;
        CollectionClass<CDBFieldSetFieldRec> all;
        EXPECT_EQ(m->GetFieldSetFieldTable()->GetFieldList(all), CDBS_SUCCESS);
        for (CDBFieldSetFieldRec* d = all.GetFirst(); d; d = all.GetNext())
            if (d->FieldSetTableID == tableId && (d->DataType == kDBFieldString || d->DataType == kDBFieldMemo))
                return *d;
        // Reached when no column matched. The failure is recorded and the caller gets an empty
        // definition, so the calling test carries on and ends as failed.
        ADD_FAILURE() << "no text column in " << subTable;
        return {};
    }
    // Adds one item to the given lookup list and returns its ID, which is read from the record
    // after AddRecord and so must not be taken earlier.
    int64_t Item(int64_t listId, const std::wstring& text) {
        CDBLookupListItemRec item;
        item.ListID = listId;
        item.Value = text;
        EXPECT_EQ(m->GetLookupListItemTable()->AddRecord(1, item), CDBS_SUCCESS);
        return item.ID;
    }
};

// Builds a value for a column found by TextColumnOf. The cast has to match the class made for
// d.DataType, so d must be a string or memo column; anything that is not a string is treated as a
// memo.
std::unique_ptr<CDBFieldValueBase> TextValue(const CDBFieldSetFieldRec& d, const std::wstring& text) {
    auto value = CreateFieldValue(d.DataType, d.ID);
    if (d.DataType == kDBFieldString) static_cast<CDBFieldValueString&>(*value).SetValue(text);
    else static_cast<CDBFieldValueMemo&>(*value).SetValue(text);
    return value;
}

// Turns an id list into a set so that lists compare by membership, without regard to order or
// repeats.
std::set<int64_t> AsSetOf(const CDBIDVector& ids) {
    std::set<int64_t> out;
    for (int i = 0; i < ids.GetCount(); ++i) out.insert(ids.GetAt(i));
    return out;
}

TEST_F(AssetRoundTripTest, TenThousandAssetsReadBackEqual) {
    // The counts depend on each other: kAssets divides evenly by kFolders, giving 1,000 assets per
    // folder, and kKeywords is above 13, so the three keyword offsets never meet. The literal
    // totals in the dbfread check must change along with these.
    const int kAssets = 10000, kFolders = 10, kKeywords = 50, kCategories = 10;
    const char* kSubTables[] = {"AssetExif", "ExifImage", "ExifGPS", "AssetIPTC"};
    std::vector<CDBFieldSetFieldRec> columns;
    // One column per sub-table, in the order of kSubTables. The position in this vector becomes
    // part of the stored text, as in "v2-17" for the third column of asset 17.
    for (const char* t : kSubTables) columns.push_back(TextColumnOf(t));
    // This definition serves twice: its LookupListID says where the keyword items go, and its ID
    // marks the field value on each asset.
    CDBFieldSetFieldRec keywords = Definition(assetschema::kKeywordsClientID);
    std::vector<int64_t> keywordItems, categories, folders;
    for (int k = 0; k < kKeywords; ++k) keywordItems.push_back(Item(keywords.LookupListID, L"kw" + std::to_wstring(k)));
    for (int c = 0; c < kCategories; ++c) {
        int64_t id = 0;
        int created = 0;
        ASSERT_EQ(m->GetCategoryTable()->FindOrCreateCategoryByPath((L"Bulk\\c" + std::to_wstring(c)).c_str(), 1, 0,
                                                                    created, id),
                  CDBS_SUCCESS);
        categories.push_back(id);
    }
    for (int f = 0; f < kFolders; ++f) {
        int64_t id = 0;
        int created = 0;
        ASSERT_EQ(m->GetFolderTable()->GetOrCreateFolderPath(rootId, (L"\\bulk" + std::to_wstring(f)).c_str(), 1, 0,
                                                             created, id, assets),
                  CDBS_SUCCESS);
        folders.push_back(id);
    }
    // Both the write loop and the read loop call this, so the expected keywords are computed and
    // not stored. Asset 45 gets items 45, 2 and 8, since 52 and 58 wrap around at 50.
    auto keywordsOf = [&](int i) {
        return std::set<int64_t>{keywordItems[i % kKeywords], keywordItems[(i + 7) % kKeywords],
                                 keywordItems[(i + 13) % kKeywords]};
    };
    // Gives each thumbnail its own bytes, such as "thumb2:17" for asset 17 in definition 2, so a
    // mix-up of assets or of the two tables shows in the comparison.
    auto thumbBytes = [](int i, int definition) { return "thumb" + std::to_string(definition) + ":" + std::to_string(i); };

    std::vector<int64_t> ids(kAssets);
    std::map<int64_t, std::vector<int64_t>> members;  // category -> assets
    // The asset, thumbnail and category writes below all run inside this batch. It has to be ended
    // before Reconnect, which the test does after the last membership is added.
    ASSERT_EQ(conn.GetCore().StartOptimization(CDBConnectionCore::kBatchAssets | CDBConnectionCore::kBatchFolders |
                                               CDBConnectionCore::kBatchCategories),
              CDBS_SUCCESS);
    for (int i = 0; i < kAssets; ++i) {
        CDBAssetRec rec;
        Prepare(rec, folders[i % kFolders], L"IMG_" + std::to_wstring(i) + L".jpg");
        rec.Caption = L"caption of asset " + std::to_wstring(i);
        // A plain assignment, so the first mask word names the caption and nothing else.
        rec.ChangedMask[0] = AssetMask1::Caption;
        rec.FieldValues = std::make_unique<CDBFieldValueRecMap>();
        for (size_t c = 0; c < columns.size(); ++c)
            rec.FieldValues->Add(TextValue(columns[c], L"v" + std::to_wstring(c) + L"-" + std::to_wstring(i)));
        auto words = std::make_unique<CDBFieldValueMultiLookupList>(keywords.ID);
        CDBIDVector chosen;
        for (int64_t k : keywordsOf(i)) chosen.Add(k);
        words->SetIDs(chosen);
        rec.FieldValues->Add(std::move(words));
        ASSERT_EQ(assets->AddRecord(rec), CDBS_SUCCESS) << i;
        // The ID is known only after AddRecord. The thumbnails and category lists below need it,
        // so the asset has to be written first.
        ids[i] = rec.AssetID;
        members[categories[i % kCategories]].push_back(rec.AssetID);
        // Every third asset joins the next category too; asset 9 is in categories 9 and 0. That is
        // 3,334 extra rows on top of 10,000, the 13,334 expected in JoinCategoryAsset.
        if (i % 3 == 0) members[categories[(i + 1) % kCategories]].push_back(rec.AssetID);
        for (int64_t d : {1, 2}) {
            CDBThumbnailRec t;
            t.AssetID = rec.AssetID;
            std::string bytes = thumbBytes(i, int(d));
            t.SetData(bytes.data(), uint32_t(bytes.size()));
            ASSERT_EQ(m->GetThumbTable(d)->AddRecord(t), CDBS_SUCCESS);
        }
    }
    // Memberships are collected above and added with one call per category, not one per asset.
    for (auto& [category, list] : members)
        ASSERT_EQ(m->GetJoinCategoryAssetTable()->AddAssetsToCategory(category, list.data(), int(list.size())),
                  CDBS_SUCCESS);
    ASSERT_EQ(conn.GetCore().EndOptimization(), CDBS_SUCCESS);
    // Everything after this point reads through a new connection, so the checks do not rest on
    // state held by the one that wrote the data.
    Reconnect();

    CDBIDVector wanted;
    for (const auto& c : columns) wanted.Add(c.ID);
    wanted.Add(keywords.ID);
    for (int i = 0; i < kAssets; ++i) {
        CDBAssetRec back;
        ASSERT_EQ(assets->GetAssetWithFieldValues(ids[i], kEverything, kAllSecond, wanted, back, 1), CDBS_SUCCESS);
        ASSERT_EQ(back.Name, L"IMG_" + std::to_wstring(i) + L".jpg");
        ASSERT_EQ(back.FolderID, folders[i % kFolders]);
        ASSERT_EQ(back.Caption, L"caption of asset " + std::to_wstring(i));
        // The test assigns neither this flag nor HasMetadata; they are expected to follow from the
        // category memberships and the field values written above.
        ASSERT_EQ(back.IsCategorised, 1);
        ASSERT_EQ(back.HasMetadata, 1);
        for (size_t c = 0; c < columns.size(); ++c)
            ASSERT_EQ(static_cast<CDBFieldValueText*>(back.FieldValues->Find(columns[c].ID))->GetValue(),
                      L"v" + std::to_wstring(c) + L"-" + std::to_wstring(i));
        CDBIDVector got;
        static_cast<CDBFieldValueMultiListBase*>(back.FieldValues->Find(keywords.ID))->GetIDs(got);
        ASSERT_EQ(AsSetOf(got), keywordsOf(i)) << i;
    }
    // Thumbnails in folder batches, as a folder view reads them.
    for (int f = 0; f < kFolders; ++f) {
        CollectionClass<CDBAssetRec> listed;
        ASSERT_EQ(assets->GetAssetsInFolder(folders[f], 0, listed), CDBS_SUCCESS);
        ASSERT_EQ(listed.GetCount(), kAssets / kFolders);
        // Only AssetID is filled in before the batch read, and the same records are used again for
        // the second definition. The size is 1,000, well within the uint16_t count passed below.
        std::vector<CDBThumbnailRec> batch(size_t(listed.GetCount()));
        size_t n = 0;
        for (CDBAssetRec* a = listed.GetFirst(); a; a = listed.GetNext()) batch[n++].AssetID = a->AssetID;
        for (int64_t d : {1, 2}) {
            ASSERT_EQ(m->GetThumbTable(d)->GetRecordBatch(batch.data(), uint16_t(batch.size())), CDBS_SUCCESS);
            for (const CDBThumbnailRec& t : batch) {
                std::string name;
                // This call comes before GetStringField because that call names no asset: it reads
                // the record that AssetExists has just found.
                ASSERT_EQ(assets->AssetExists(t.AssetID), CDBS_SUCCESS);
                std::wstring wname = assets->GetStringField("NAME");
                // The asset's index is recovered from its name: "IMG_4321.jpg" without its first
                // four characters is "4321.jpg", and stoi stops at the dot, giving 4321.
                int i = std::stoi(wname.substr(4));
                ASSERT_EQ(std::string(reinterpret_cast<const char*>(t.GetData()), t.GetDataSize()),
                          thumbBytes(i, int(d)));
            }
        }
    }
    for (auto& [category, list] : members) {
        CollectionClass<CDBAssetRec> in;
        ASSERT_EQ(assets->GetAssetsInCategory(category, in), CDBS_SUCCESS);
        EXPECT_EQ(in.GetCount(), int(list.size()));
    }
    // Starts at -1 so that a call which succeeds without setting the count still fails the check
    // for 0.
    int orphans = -1;
    ASSERT_EQ(assets->CheckCrossTableRules(0, &orphans), CDBS_SUCCESS);
    EXPECT_EQ(orphans, 0);
    // The connection is closed before other programs open the same files.
    conn.Disconnect();

    // The outside readers: every table by dbfread, the asset-side tags by index_dump.
    if (ToolAvailable("/usr/bin/python3 -c 'import dbfread'")) {
        int status = 0;
        // The script prints one line per table with its name and record count, then the caption of
        // one asset. Thumb tables are read raw, so their bytes are not decoded as text. Errors are
        // merged into the output and appear in the failure message.
        std::string out = RunCommand(
            "/usr/bin/python3 -c \"import sys, glob, os\nfrom dbfread import DBF\nfor p in sorted(glob.glob(sys.argv[1] + "
            "'/*.dbf')):\n t = DBF(p, encoding='utf-8', load=True, ignore_missing_memofile=True, raw=os.path.basename(p).startswith('Thumb'))\n"
            " print(os.path.basename(p), len([r for r in t.records]))\n"
            "print('caption', [r['CAPTION'] for r in DBF(sys.argv[1] + '/Asset.dbf', encoding='utf-8') if r['NAME'].rstrip() == 'IMG_4321.jpg'])\" " +
                folder.string() + " 2>&1",
            status);
        ASSERT_EQ(status, 0) << out;
        const int entries = kFolders;  // one folder entry per bulk folder
        // The newline added to each expected line stops a count from matching the start of a
        // longer one, such as 10000 in 100000. LookupValueItem has 30,000 rows because each asset
        // has three keywords.
        for (std::string expected :
             {"Asset.dbf " + std::to_string(kAssets + entries), std::string("AssetExif.dbf 10000"),
              std::string("ExifImage.dbf 10000"), std::string("ExifGPS.dbf 10000"), std::string("AssetIPTC.dbf 10000"),
              std::string("Thumb1.dbf 10000"), std::string("Thumb2.dbf 10000"),
              std::string("LookupValueItem.dbf 30000"), std::string("JoinCategoryAsset.dbf 13334")})
            EXPECT_NE(out.find(expected + "\n"), std::string::npos) << expected << "\n" << out;
        EXPECT_NE(out.find("caption ['caption of asset 4321']"), std::string::npos) << out;
    }
    if (ToolAvailable("command -v index_dump")) {
        std::string out;
        for (auto [file, tag] : {std::pair{"Thumb1.cdx", "AID_ND_TAG"}, {"Thumb2.cdx", "ASS_ID_TAG"},
                                 {"Asset.cdx", "F_ID_TAG"}, {"AssetIPTC.cdx", "ID_ND_TAG"},
                                 {"LookupValueItem.cdx", "ID_ND_TAG"}}) {
            ASSERT_TRUE(IndexDumpFindsTag(File(file), tag, true, out)) << file << " " << tag << out;
            // Lines stand in for index entries. The check is a minimum because the dump may hold
            // more than one line per asset, and the Asset table also has folder entries.
            size_t lines = size_t(std::count(out.begin(), out.end(), '\n'));
            EXPECT_GE(lines, size_t(kAssets)) << file << " " << tag;
        }
    }
}

// One value of every type code, on the Asset table or a sub-table as each definition
// says, and names past the 240 bytes of the name key.
TEST_F(AssetRoundTripTest, EveryDataTypeSurvivesAReopen) {
    // Sub-table columns where a kind has one (the Asset table's own columns have their
    // own record members); custom Asset columns for the rest.
    CollectionClass<CDBFieldSetFieldRec> all;
    ASSERT_EQ(m->GetFieldSetFieldTable()->GetFieldList(all), CDBS_SUCCESS);
    // Holds one column per type code: the first sub-table column of that type, or else a custom
    // column added below.
    std::map<int32_t, CDBFieldSetFieldRec> byType;
    for (CDBFieldSetFieldRec* d = all.GetFirst(); d; d = all.GetNext())
        if (d->DataType >= 0 && d->DataType <= 11 && d->FieldSetTableID != 0 && !byType.count(d->DataType))
            byType[d->DataType] = *d;
    for (int32_t type = 0; type <= 11; ++type) {
        if (byType.count(type)) continue;
        // The same size and lookup list are given to every custom column whatever its type, which
        // keeps the loop free of special cases.
        CDBFieldSetFieldRec custom;
        custom.DisplayName = L"Custom " + std::to_wstring(type);
        custom.DataType = type;
        custom.Size = 40;
        custom.LookupListID = Definition(assetschema::kKeywordsClientID).LookupListID;
        ASSERT_EQ(assets->AddCustomField(custom, 0), CDBS_SUCCESS) << type;
        // Stored after AddCustomField because the column's ID is needed later, both to write the
        // value and to find it again.
        byType[type] = custom;
    }
    SYSTEMTIME st{};
    st.wYear = 2009;
    st.wMonth = 7;
    st.wDay = 14;
    st.wHour = 23;
    st.wMinute = 59;
    st.wSecond = 58;
    st.wMilliseconds = 987;
    const std::wstring longName(260, L'\u65e5');                       // 780 bytes
    // This name and the "-2.jpg" one share their first 246 characters, so the first 240 bytes
    // cannot tell them apart. FindAssetByName must still return the right asset for each.
    const std::wstring pastKey = std::wstring(245, L'x') + L"-1.jpg";  // past 240 bytes
    // For each name, the descriptions in order of type code, so the entry at index 5 belongs to
    // type 5. The final loop relies on this.
    std::map<std::wstring, std::vector<std::wstring>> written;
    std::map<std::wstring, int64_t> ids;
    for (const std::wstring& name : {longName, pastKey, std::wstring(245, L'x') + L"-2.jpg"}) {
        CDBAssetRec rec;
        Prepare(rec, folderA, name);
        rec.FieldValues = std::make_unique<CDBFieldValueRecMap>();
        for (int32_t type = 0; type <= 11; ++type) {
            const CDBFieldSetFieldRec& d = byType[type];
            auto value = CreateFieldValue(type, d.ID);
            switch (type) {
            case kDBFieldInteger: static_cast<CDBFieldValueInteger&>(*value).SetValue(-123456); break;
            // Too large for 32 bits, so a truncated ID would show.
            case kDBFieldID: static_cast<CDBFieldValueID&>(*value).SetValue(1234567890123); break;
            case kDBFieldDouble: static_cast<CDBFieldValueDouble&>(*value).SetValue(-2.5e10 + 0.25); break;
            case kDBFieldBoolean: static_cast<CDBFieldValueBoolean&>(*value).SetValue(1); break;
            case kDBFieldDateTime: static_cast<CDBFieldValueDateTime&>(*value).SetValue(CDBTimestamp(st)); break;
            case kDBFieldString: static_cast<CDBFieldValueString&>(*value).SetValue(L"Z\u00fcrich"); break;
            case kDBFieldMemo:
                static_cast<CDBFieldValueMemo&>(*value).SetValue(std::wstring(3000, L'\u00e9') + L" end");
                break;
            case kDBFieldBinaryMemo: {
                std::string bytes;
                // 600 bytes run through 0 to 255 twice and then 0 to 87, so the data includes zero
                // bytes and cannot be handled as a terminated string.
                for (int b = 0; b < 600; ++b) bytes.push_back(char(b & 0xff));
                static_cast<CDBFieldValueBinaryMemo&>(*value).SetValue(bytes.data(), uint32_t(bytes.size()));
                break;
            }
            case kDBFieldSingleLookupList:
                static_cast<CDBFieldValueSingleLookupList&>(*value).SetValue(Item(d.LookupListID, L"single " + name.substr(0, 3)));
                break;
            case kDBFieldRational: {
                auto& r = static_cast<CDBFieldValueRational&>(*value);
                // Both parts are negative and are compared as written, "-3/-7", so reducing the
                // fraction or dropping the signs would fail.
                r.SetNumerator(-3);
                r.SetDenominator(-7);
                break;
            }
            case kDBFieldMultiLookupList:
            case kDBFieldMultiStringList: {
                CDBIDVector items;
                items.Add(Item(d.LookupListID, L"first " + std::to_wstring(type) + name.substr(0, 2)));
                items.Add(Item(d.LookupListID, L"second " + std::to_wstring(type) + name.substr(0, 2)));
                static_cast<CDBFieldValueMultiListBase&>(*value).SetIDs(items);
                break;
            }
            }
            value->SetModified();
            // The description is taken before the move on the next line, which leaves value empty.
            written[name].push_back(Describe(*value));
            rec.FieldValues->Add(std::move(value));
        }
        ASSERT_EQ(assets->AddRecord(rec), CDBS_SUCCESS) << rec.Name.size();
        ids[name] = rec.AssetID;
    }
    Reconnect();
    CDBIDVector wanted;
    for (int32_t type = 0; type <= 11; ++type) wanted.Add(byType[type].ID);
    // The map walks the names in sorted order, not in the order written, so each name is looked up
    // by its own key in ids and written.
    for (auto& [name, id] : ids) {
        int64_t found = 0;
        ASSERT_EQ(assets->FindAssetByName(folderA, name.c_str(), &found), CDBS_SUCCESS) << name.size();
        EXPECT_EQ(found, id);
        CDBAssetRec back;
        ASSERT_EQ(assets->GetAssetWithFieldValues(id, kEverything, kAllSecond, wanted, back, 1), CDBS_SUCCESS);
        EXPECT_EQ(back.Name, name);
        for (int32_t type = 0; type <= 11; ++type) {
            CDBFieldValueBase* value = back.FieldValues->Find(byType[type].ID);
            // Fatal, because the next check dereferences the pointer.
            ASSERT_NE(value, nullptr) << type;
            EXPECT_EQ(Describe(*value), written[name][size_t(type)]) << "type " << type << " in "
                                                                     << byType[type].ColumnName;
        }
    }
}

}  // namespace
}  // namespace
}  // namespace AssetRoundTripTest_cpp
