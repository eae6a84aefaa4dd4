// The catalog's XML export and import through the table manager: the texts written for
// folders, the fields left out, keywords and categories, the import of the export into the
// same catalog, and documents that are refused with nothing changed.
#include <gtest/gtest.h>

#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/xml/XMLVykDatabase.h"
#include "ServiceTestUtil.h"

namespace CatalogExportTest_cpp {
namespace {
namespace {

using namespace cattest;

// Drives the table manager's XML export and import on one small catalog: a root with disc id
// 1A2B3C4D and the folders Photos\2009 below it. A test exports to out/catalog.xml, reads that
// file back as a document object, may change the object and write it again, and then imports it
// into the same catalog.
class CatalogExportTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        top = AddRoot(L"Photos", &rootId, L"1A2B3C4D");
        photos = AddFolder(rootId, top, L"Photos");
        year = AddFolder(rootId, photos, L"2009");
        xmlFile = (root / "out" / "catalog.xml").wstring();
    }

    // Exports the one root of the catalog. A folder given as docs or desk is written as its token
    // in the document; the empty defaults leave the paths in root form. The code is returned
    // unchecked so that a test can also expect a refusal.
    int Export(int flags, const wchar_t* docs = L"", const wchar_t* desk = L"") {
        CDBIDVector all;
        all.Add(rootId);
        return Tables().ExportToXML(3, flags, xmlFile.c_str(), all, docs, desk, nullptr);
    }
    int Import(std::map<std::wstring, int64_t>* map = nullptr) {
        return Tables().ImportFromXML(xmlFile.c_str(), 0, 0, L"<Local\\1A2B3C4D>\\Documents",
                                      L"<Local\\1A2B3C4D>\\Desktop", map, nullptr);
    }
    std::unique_ptr<CXMLVykDatabase> Written() {
        return VykXMLDBAcceptor_::ReadFile(fs::path(xmlFile));
    }
    // An ASSERT in a helper leaves only the helper, so after a failed write the test still goes
    // on, with the previous file.
    void Rewrite(const CXMLVykDatabase& xml) {
        std::error_code ec;
        ASSERT_TRUE(xml.WriteToFile(fs::path(xmlFile), ec));
    }
    // Returns the field's id and, as a side effect, sets keywordList. A test that uses keywordList
    // must call this first, even when it drops the result.
    int64_t KeywordsField() {
        CDBFieldSetFieldRec d;
        EXPECT_EQ(Tables().GetFieldSetFieldTable()->GetFieldByClientID(assetschema::kKeywordsClientID, d),
                  CDBS_SUCCESS);
        keywordList = d.LookupListID;
        return d.ID;
    }
    // Stores the word in the keyword list first, then joins asset, field and item. The order
    // matters, because item.ID is known only after its AddRecord.
    void Keyword(int64_t asset, const wchar_t* text) {
        const int64_t field = KeywordsField();
        CDBLookupListItemRec item;
        item.ListID = keywordList;
        item.Value = text;
        ASSERT_EQ(Tables().GetLookupListItemTable()->AddRecord(1, item), CDBS_SUCCESS);
        CDBLookupValueItemRec value;
        value.AssetID = asset;
        value.FieldID = field;
        value.ItemID = item.ID;
        ASSERT_EQ(Tables().GetLookupValueItemTable()->AddRecord(value), CDBS_SUCCESS);
    }
    int AssetsIn(int64_t folderId) {
        int count = 0;
        EXPECT_EQ(Tables().GetAssetTable()->CountAssetsInFolder(folderId, &count), CDBS_SUCCESS);
        return count;
    }
    // ReadAssetFields is given no id here: AssetExists selects the row, so it has to come directly
    // before.
    void Read(int64_t id, CDBAssetRec& rec) {
        EXPECT_EQ(Tables().GetAssetTable()->AssetExists(id), CDBS_SUCCESS);
        Tables().GetAssetTable()->ReadAssetFields(&rec, 0x87FFFFFF, 0);
    }

    int64_t rootId = 0, top = 0, photos = 0, year = 0, keywordList = 0;
    std::wstring xmlFile;
};

TEST_F(CatalogExportTest, ExportTextsAndOmittedFields) {
    // Without flags the export is refused before it writes, so no file may appear.
    EXPECT_EQ(Export(0), CDBS_INVALID_ARGUMENT);
    EXPECT_FALSE(fs::exists(fs::path(xmlFile)));

    AddAsset(year, L"plain.jpg");
    const int64_t rich = AddAsset(year, L"rich.jpg");
    CDBAssetRec edit;
    Read(rich, edit);
    edit.Caption = L"Sea & sun";
    edit.SortOrder = 7;
    edit.Rating = 3;
    // SYSTEMTIME runs year, month, day of week, day, hour, minute, second, millisecond. 2009, 7,
    // 0, 14, 8, 9, 10, 11 is therefore expected in the file as 20090714 08:09:10.011.
    edit.CatalogDate.SetSystemTime(SYSTEMTIME{2009, 7, 0, 14, 8, 9, 10, 11});
    // The mask names the four fields set above and has to be kept in step with them.
    edit.ChangedMask[0] = AssetMask1::Caption | AssetMask1::SortOrder | AssetMask1::Rating | AssetMask1::CatalogDate;
    ASSERT_EQ(Tables().GetAssetTable()->EditRecord(edit), CDBS_SUCCESS);
    Keyword(rich, L"beach");
    int64_t placesRoot = 0;
    const int64_t places = AddCategoryRoot(L"Places", &placesRoot);
    const int64_t rome = AddCategory(placesRoot, places, L"Rome");
    ASSERT_EQ(Tables().GetJoinCategoryAssetTable()->AddAssetsToCategory(rome, &rich, 1), CDBS_SUCCESS);

    ASSERT_EQ(Export(7), CDBS_SUCCESS);
    auto xml = Written();
    ASSERT_TRUE(xml);
    EXPECT_EQ(xml->Version, L"1.7.0");
    std::map<std::wstring, const CXMLAsset*> byName;
    for (const CXMLAsset& a : xml->AssetList) byName[*a.Name] = &a;
    // Checked before the lookups below, since operator[] on a missing name would add a null
    // pointer that is then dereferenced.
    ASSERT_TRUE(byName.count(L"plain.jpg") && byName.count(L"rich.jpg"));
    const CXMLAsset& p = *byName[L"plain.jpg"];
    EXPECT_EQ(p.Folder, L"<Local\\1A2B3C4D>\\Photos\\2009\\");
    EXPECT_EQ(p.FileType, L"JPEG");
    EXPECT_EQ(p.CRC, 0);
    EXPECT_FALSE(p.DBDate || p.Caption || p.Author || p.Notes);
    EXPECT_EQ(p.GetAssetKeywordCount() + p.GetAssetCategoryCount(), 0u);
    const CXMLAsset& r = *byName[L"rich.jpg"];
    EXPECT_EQ(r.Caption, L"Sea & sun");
    EXPECT_EQ(r.SortOrder, 7);
    EXPECT_EQ(r.Rating, 3);
    EXPECT_EQ(r.DBDate, L"20090714 08:09:10.011");
    EXPECT_EQ(r.AssetKeywordList, std::vector<std::wstring>{L"beach"});
    EXPECT_EQ(r.AssetCategoryList, std::vector<std::wstring>{L"Places\\Rome"});
    ASSERT_EQ(xml->GetFolderRootCount(), 1u);
    EXPECT_EQ(xml->FolderRootList[0].DBRootPath, L"Local\\1A2B3C4D");
    EXPECT_EQ(xml->FolderRootList[0].Name, L"Photos");
    bool keywordListed = false;
    for (const CXMLKeyword& k : xml->KeywordList) keywordListed |= k.Name == L"beach";
    EXPECT_TRUE(keywordListed);
    ASSERT_GE(xml->GetCategoryCount(), 1u);

    // The written file is well-formed for libxml2.
    int status = 0;
    // The file is UTF-16LE, so it is converted before xmllint reads it. The status of a pipeline
    // is that of its last command, here xmllint.
    RunCommand("iconv -f UTF-16LE -t UTF-8 '" + fs::path(xmlFile).string() + "' | xmllint --noout - 2>&1", status);
    EXPECT_EQ(status, 0);

    // A folder under the documents folder is written from its token (any case).
    ASSERT_EQ(Export(4, L"<local\\1a2b3c4d>\\Photos"), CDBS_SUCCESS);
    // This frees the first document. The references p and r and the pointers in byName led into it
    // and must not be used from here on.
    xml = Written();
    ASSERT_TRUE(xml);
    EXPECT_EQ(xml->AssetList[0].Folder, L"%MyDocuments%\\2009\\");
    ASSERT_EQ(Export(4, L"", L"<Local\\1A2B3C4D>\\Photos\\2009"), CDBS_SUCCESS);
    // The asset's folder is the desktop folder itself, so nothing but the token and the closing
    // backslash is left.
    EXPECT_EQ(Written()->AssetList[0].Folder, L"%Desktop%\\");
}

TEST_F(CatalogExportTest, ImportIntoTheSameCatalogEdits) {
    const int64_t id = AddAsset(year, L"a.jpg");
    ASSERT_EQ(Export(7), CDBS_SUCCESS);
    auto xml = Written();
    ASSERT_TRUE(xml);
    // The first entry is the asset already in the catalog and gets a new caption, keyword and
    // category. The entry b.jpg below has no row yet and has to be added.
    xml->AssetList[0].SetCaption(L"imported");
    xml->AssetList[0].AddAssetKeyword(L"brand new");
    xml->AssetList[0].AddAssetCategory(L"Trips\\Alps");
    CXMLAsset& added = xml->AddAsset();
    added.SetName(L"b.jpg");
    added.SetFolder(L"%MyDocuments%\\scans\\");
    added.SetFileType(L"JPEG");
    Rewrite(*xml);

    std::map<std::wstring, int64_t> map;
    ASSERT_EQ(Import(&map), CDBS_SUCCESS);
    EXPECT_EQ(map[L"Local\\1A2B3C4D"], rootId);
    // Still one asset: the entry for a.jpg was matched to its row and edited, not added a second
    // time.
    EXPECT_EQ(AssetsIn(year), 1);
    CDBAssetRec back;
    Read(id, back);
    EXPECT_EQ(back.Caption, L"imported");
    int64_t item = 0;
    KeywordsField();
    EXPECT_EQ(Tables().GetLookupListItemTable()->FindItemByValue(keywordList, L"brand new", &item), CDBS_SUCCESS);
    EXPECT_EQ(keywordList, 3);
    CDBIDVector items;
    ASSERT_EQ(Tables().GetLookupValueItemTable()->GetItemIDs(id, KeywordsField(), items), CDBS_SUCCESS);
    ASSERT_EQ(items.GetCount(), 1);
    EXPECT_EQ(items.GetAt(0), item);
    CollectionClass<CDBJoinCategoryAssetRec> joins;
    ASSERT_EQ(Tables().GetJoinCategoryAssetTable()->GetJoinsOfAsset(id, joins), CDBS_SUCCESS);
    ASSERT_EQ(joins.GetCount(), 1);
    std::wstring path;
    ASSERT_EQ(Tables().GetCategoryTable()->GetCategoryPath(joins.GetFirst()->CategoryID, path), CDBS_SUCCESS);
    EXPECT_EQ(path, L"Trips\\Alps");
    // The documents token became the caller's folder.
    int created = 0;
    int64_t scans = 0;
    // This call creates a missing folder, so an id alone proves little. The one asset counted in
    // it below shows that the import put b.jpg there.
    ASSERT_EQ(Tables().GetFolderTable()->GetOrCreateFolderPath(rootId, L"Documents\\scans\\", 0, 0, created, scans),
              CDBS_SUCCESS);
    ASSERT_NE(scans, 0);
    EXPECT_EQ(AssetsIn(scans), 1);
}

// Documents refused as a whole: nothing of them reaches the catalog.
TEST_F(CatalogExportTest, RefusedDocumentsChangeNothing) {
    AddAsset(year, L"a.jpg");
    ASSERT_EQ(Export(7), CDBS_SUCCESS);
    const auto good = Written();
    ASSERT_TRUE(good);
    // Each case spoils one thing in a copy of a good document. In the NUL case the length 18
    // covers the text up to the folder name a, and the NUL is appended separately, because a plain
    // literal would end at it.
    struct Case {
        const char* name;
        std::function<void(CXMLVykDatabase&)> spoil;
        int expected;
    } cases[] = {
        {"other version", [](CXMLVykDatabase& x) { x.SetVersion(L"1.8.0"); }, CDBS_XML_CATALOG_UNUSABLE},
        {"unknown root",
         [](CXMLVykDatabase& x) {
             // The root list is emptied too, so that FFFFFFFF is known neither from the document
             // nor from the catalog.
             x.FolderRootList.clear();
             x.AssetList[0].SetFolder(L"<Local\\FFFFFFFF>\\x\\");
         },
         CDBS_XML_CATALOG_UNUSABLE},
        {"parent folder", [](CXMLVykDatabase& x) { x.AssetList[0].SetFolder(L"<Local\\1A2B3C4D>\\Photos\\..\\"); },
         CDBS_BAD_FOLDER_PATH},
        {"slash in a folder", [](CXMLVykDatabase& x) { x.AssetList[0].SetFolder(L"<Local\\1A2B3C4D>\\a/b\\"); },
         CDBS_BAD_FOLDER_PATH},
        {"empty folder name", [](CXMLVykDatabase& x) { x.AssetList[0].SetFolder(L"<Local\\1A2B3C4D>\\a\\\\b\\"); },
         CDBS_BAD_FOLDER_PATH},
        {"NUL in a folder",
         [](CXMLVykDatabase& x) { x.AssetList[0].SetFolder(std::wstring(L"<Local\\1A2B3C4D>\\a", 18) + L'\0' + L"\\"); },
         CDBS_BAD_FOLDER_PATH},
        {"file name that is a path", [](CXMLVykDatabase& x) { x.AssetList[0].SetName(L"../../etc/passwd"); },
         CDBS_BAD_FOLDER_PATH},
        {"no root form", [](CXMLVykDatabase& x) { x.AssetList[0].SetFolder(L"/etc/"); }, CDBS_XML_CATALOG_UNUSABLE},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that the damage of one does not reach the next.
        CXMLVykDatabase spoilt = *good;
        // A marker: had the import stored keywords before it refused the document, this word would
        // be found in the list afterwards.
        spoilt.AssetList[0].AddAssetKeyword(L"never stored");
        c.spoil(spoilt);
        Rewrite(spoilt);
        EXPECT_EQ(Import(), c.expected) << c.name;
        int64_t item = 0;
        KeywordsField();
        EXPECT_EQ(Tables().GetLookupListItemTable()->FindItemByValue(keywordList, L"never stored", &item),
                  CDBS_NOT_FOUND)
            << c.name;
        EXPECT_EQ(AssetsIn(year), 1) << c.name;
    }
    // The temporary stream is closed at the end of the statement, so the import reads the whole
    // text.
    std::ofstream(fs::path(xmlFile), std::ios::trunc) << "not a catalog";
    EXPECT_EQ(Import(), CDBS_XML_CATALOG_UNUSABLE);
    fs::remove(fs::path(xmlFile));
    EXPECT_EQ(Import(), CDBS_XML_CATALOG_UNUSABLE);
}

}  // namespace
}  // namespace
}  // namespace CatalogExportTest_cpp
