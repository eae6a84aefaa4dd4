// The converter of the oldest image database over files of the tests' writer, run through
// the maintenance interface with the registered factory (and directly for the embedded
// form); the new catalog is read back by dbfread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>

#include "Catalog/connection/DBFieldSetInterface.h"
#include "Catalog/connection/DBFolderInterface.h"
#include "Catalog/connection/DBLookupListInterface.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "ConverterTestUtil.h"
#include "Converters/DB4XConverter.h"
#include "ImageDBWriter.h"

namespace {

using namespace convtest;
using imagedbtest::Item;
using imagedbtest::Record;
using imagedbtest::Writer;
using namespace ImageDB;

// Counted in 100-nanosecond steps since 1601-01-01 UTC: 991396800 Unix seconds plus the
// 11644473600 between 1601 and 1970, times ten million.
constexpr uint64_t kJune2001Noon = 126358704000000000ULL;  // 2001-06-01 12:00 UTC

// Row order is left out of the comparison and equal lines collapse into one; where the number of
// rows matters, a test checks the size of the vector instead.
std::set<std::string> Set(const std::vector<std::string>& lines) { return {lines.begin(), lines.end()}; }
// Matches the part anywhere in the line. Callers end it with a blank where another field follows,
// so that "NAME=a.jpg " cannot stop in the middle of a longer value, and take the first hit with
// at(0), which throws and so fails the test when no row matches.
std::vector<std::string> With(const std::vector<std::string>& lines, const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

// Two local volumes (C: with three levels of folders, D:), a remote share and a catalogued
// disc; the cases of the conversion are items and folders of C:.
Writer Fixture() {
    // Records are addressed by number: the first volume is 4 and each later Volume or Add takes
    // the next one, as the trailing numbers show. Parents and shared lists are given as such
    // numbers, so a record put in between shifts those after it and the calls that name them.
    Writer w;
    Record& c = w.Volume(1, "C:", kLocalVolume, "C:\\", "VOLC", 0x1234ABCD);
    // Each item is a case that ConvertsRootsFoldersAndAssets checks by name: a.jpg carries all the
    // fields, README has no extension, odd.XYZ and odd2.xyz differ only in the case of theirs, and
    // of the image types 0, 2, 5 and 9 only 5 is given an entry by FillIDs. The item Pictures
    // bears the name of a folder, whose asset takes its caption and date.
    c.items = {
        Item{.name = "a.jpg", .caption = "Caf\xe9 au lait", .notes = "n", .author = "Ren\xe9", .keywords = "sun;set  beach,",
             .flags = 0x3F, .size = 1234, .imageType = 5, .width = 640, .height = 480, .bpp = 24, .pages = 1,
             .date = kJune2001Noon, .attributes = 0x20, .sortOrder = 3},
        Item{.name = "Pictures", .caption = "Holiday pictures", .keywords = "trip", .date = kJune2001Noon},
        Item{.name = "C:x.jpg"},
        Item{.name = "README"},
        Item{.name = "odd.XYZ"},
        Item{.name = "odd2.xyz"},
        Item{.name = "list.duz"},
        Item{.name = "key0.jpg", .imageType = 0},
        Item{.name = "key2.jpg", .imageType = 2},
        Item{.name = "key9.jpg", .imageType = 9},
    };
    Record& pictures = w.Add(4, "Pictures");  // 5
    // Twenty items with differing sets of flags, so that optional fields are tested in many
    // combinations rather than all present or all absent.
    for (int i = 0; i < 20; ++i) {
        Item item;
        // Adding 100 and dropping the first digit pads to two places: 7 gives 107, then "07", so
        // p07.jpg.
        item.name = "p" + std::to_string(100 + i).substr(1) + ".jpg";
        // 13 is odd, so i * 13 modulo 32 does not repeat within the twenty items; the result fills
        // bits 1 to 5 and the parity of i fills bit 0. For i = 3: 39 % 32 = 7, shifted to 14, with
        // bit 0 set 15. The test works bits 1 to 5 out again with the same formula, so both places
        // change together.
        item.flags = uint32_t((i * 13) % 32) << 1 | uint32_t(i & 1);
        item.size = uint64_t(i) * 1000;
        item.width = uint16_t(100 + i);
        item.attributes = 0x20;
        item.sortOrder = uint16_t(i);
        item.caption = "caption " + std::to_string(i);
        pictures.items.push_back(item);
    }
    // Two folders of one name under one parent. The first is converted with its child; the second
    // is refused, and what lies below it goes too, which DupChild and LostChild tell apart.
    w.Add(4, "Dup").items = {Item{.name = "dup1.jpg"}};   // 6
    w.Add(4, "Dup").items = {Item{.name = "dup2.jpg"}};   // 7: answers 1016
    w.Add(6, "DupChild").items = {Item{.name = "deep.jpg"}};  // 8
    w.Add(7, "LostChild").items = {Item{.name = "lost.jpg"}};  // 9
    w.Add(4, "Shared1").items = {Item{.name = "shared.jpg"}};  // 10
    w.Add(4, "Shared2").sharesListOf = 10;                      // 11
    w.Add(5, "2001").items = {Item{.name = "y.jpg"}};           // 12
    // The date is the only optional field flagged here; EmbeddedDatesBecomeLocalTime reads this
    // item back.
    w.Add(12, "June").items = {Item{.name = "june.jpg", .flags = kHasDate, .date = kJune2001Noon}};  // 13
    // 0x81 is no character of Windows-1252: the name keeps a replacement character.
    w.Volume(1, "D:", kLocalVolume, "D:\\", "VOLD", 0xBEEF).items = {Item{.name = "d.png"},
                                                                     Item{.name = "bad\x81name.jpg"}};  // 14
    // A remote volume has no path of its own here; its root is expected as \\SERVER, made from the
    // name.
    w.Volume(2, "SERVER", kRemoteVolume, "", "", 0x42).items = {Item{.name = "r.jpg"}};  // 15
    // The second item has a folder inside its name: converting the disc must make a folder "sub"
    // and put img2.jpg into it.
    w.Volume(3, "E:", kRemovableVolume, "E:\\", "HOLIDAY 0000-0000", 0x77).items = {
        Item{.name = "img1.jpg"}, Item{.name = "sub\\img2.jpg"}};  // 16
    return w;
}

// Each test writes the old database to `file` itself, since SetUp only prepares the folder and the
// ids. The target catalog is new for each test.
class DB4XConverterTest : public ConverterTest {
protected:
    // The base class comes first because it opens the catalog that FillIDs reads and adds to.
    // Registering the converters is what lets the maintenance interface find one for the request's
    // kind.
    void SetUp() override {
        ConverterTest::SetUp();
        RegisterCatalogConverters();
        fs::create_directories(source);
        file = source / "ImageDB.ddf";
        FillIDs();
    }
    // The new catalog's keyword field and lists, an image type of key 5 and two field sets.
    void FillIDs() {
        // Must run before the item below is added, as it supplies the id of the image-type list.
        FillImageDBIDs(*db, &ids);
        CDBLookupListItemRec jpeg;
        jpeg.ListID = ids.IDs[CDB4XConverter::kImageTypeList];
        // The key is the text form of the number in Item::imageType, so a.jpg with type 5 finds
        // this entry.
        jpeg.Key = "5";
        jpeg.Value = L"JPEG image";
        ASSERT_EQ(db->GetLookupListInterface()->AddLookupListItemRec(&jpeg), CDBS_SUCCESS);
        // Adding the item has filled in its id, which is the number expected in the asset's
        // IMAGE_TYPE column.
        jpegType = jpeg.ID;
    }
    // Hides the base class's Request, which asks for kind 4 and a source folder; this kind takes
    // the database file itself. The request points to the fixture's ids, so they have to outlive
    // the conversion.
    CDBConvertRequest Request(CQueryResultQueue* queue = nullptr) {
        CDBConvertRequest r;
        r.Kind = 1;
        r.SourcePath = file.wstring();
        r.IDs = &ids;
        r.Queue = queue;
        return r;
    }
    // NAME=... FOLDER=<path of the asset's folder> for each asset, by dbfread.
    std::set<std::string> AssetsByFolder() {
        // Builds each folder's path from its chain of parents, then puts it before the names of
        // the assets in that folder. Roots are not told apart: a.jpg of C: and d.png of D: both
        // come out under "/".
        std::map<std::string, std::string> folders;  // id -> path
        std::map<std::string, std::pair<std::string, std::string>> rows;
        // ReadBack closes the catalog and opens it again, so an interface pointer fetched before
        // this call must not be used after it.
        for (const std::string& line : ReadBack("Folder", "FOLDER_ID,PRNT_ID,NAME")) {
            // NAME is asked for last because a name may contain blanks and then runs to the end of
            // the line. In "FOLDER_ID=12 PRNT_ID=5 NAME=2001" a is 12 and b is 22, which gives id
            // "12", parent "5" and name "2001".
            const size_t a = line.find(" PRNT_ID="), b = line.find(" NAME=");
            rows[line.substr(10, a - 10)] = {line.substr(a + 9, b - a - 9), line.substr(b + 6)};
        }
        for (auto& [id, row] : rows) {
            std::string path, at = id;
            // Climbs until the parent has no row, as above a root folder. The count test also
            // keeps rows[at] from inserting an entry while the map is being walked, and the guard
            // ends the climb if the parents form a ring.
            for (int guard = 0; guard < 20 && rows.count(at); ++guard) {
                // A root folder is named "\" and adds nothing. For June the path grows as "/June",
                // "/2001/June", "/Pictures/2001/June".
                if (rows[at].second != "\\") path = "/" + rows[at].second + path;
                at = rows[at].first;
            }
            folders[id] = path.empty() ? "/" : path;
        }
        std::set<std::string> out;
        for (const std::string& line : ReadBack("Asset", "FOLDER_ID,NAME")) {
            const size_t n = line.find(" NAME=");
            out.insert(folders[line.substr(10, n - 10)] + " " + line.substr(n + 6));
        }
        return out;
    }

    fs::path file;
    CDBConverterIDs ids;
    int64_t jpegType = 0;
};

TEST_F(DB4XConverterTest, ConvertsRootsFoldersAndAssets) {
    ASSERT_TRUE(Fixture().Write(file.string()));
    // Taken before the run so that any write to the source shows as a difference.
    const std::vector<char> before = imagedbtest::FileBytes(file);
    Posted posted;
    ASSERT_EQ(Drain([&](CQueryResultQueue* q) { return M()->ConvertDatabase(Request(q)); }, posted), CDBS_SUCCESS);
    EXPECT_EQ(imagedbtest::FileBytes(file), before);  // the old database is only read
    EXPECT_EQ(posted.texts, std::vector<std::wstring>{L"Converting the catalog of the earlier edition"});
    ASSERT_FALSE(posted.codes.empty());
    EXPECT_EQ(posted.codes.back(), 513);
    EXPECT_EQ(posted.percents.back(), 100);
    // Progress may stand still but not fall back.
    for (size_t i = 1; i < posted.percents.size(); ++i) EXPECT_GE(posted.percents[i], posted.percents[i - 1]) << i;

    // The removable volume is a catalogued disc, converted on its own.
    EXPECT_EQ(Set(ReadBack("FolderRoot", "NAME,SYS_PATH,DISC_ID,ROOT_TYPE")),
              std::set<std::string>({"NAME=C: SYS_PATH=C: DISC_ID=1234ABCD ROOT_TYPE=Local",
                                     "NAME=D: SYS_PATH=D: DISC_ID=0000BEEF ROOT_TYPE=Local",
                                     "NAME=\\\\SERVER SYS_PATH=\\\\SERVER DISC_ID=00000042 ROOT_TYPE=Remote"}));
    // A folder is also an asset of its parent, so "/ Dup" and "/Pictures 2001" are expected
    // although no item of that name was written.
    const std::set<std::string> assets = AssetsByFolder();
    std::set<std::string> expected = {
        "/ a.jpg", "/ Pictures", "/ README", "/ odd.XYZ", "/ odd2.xyz", "/ list.duz", "/ key0.jpg", "/ key2.jpg",
        "/ key9.jpg", "/ Dup", "/ Shared1", "/Pictures 2001", "/Pictures/2001 June", "/Pictures/2001/June june.jpg",
        "/Pictures/2001 y.jpg", "/Dup DupChild", "/Dup/DupChild deep.jpg", "/Dup dup1.jpg", "/Shared1 shared.jpg",
        "/ d.png", "/ bad\xef\xbf\xbdname.jpg", "/ r.jpg"};
    for (int i = 0; i < 20; ++i) expected.insert("/Pictures p" + std::to_string(100 + i).substr(1) + ".jpg");
    // C:x.jpg is skipped; the second Dup (1016) loses dup2.jpg and LostChild; Shared2 names
    // Shared1's list and is left out.
    EXPECT_EQ(assets, expected);

    // VYKDATE stands last because its value contains a blank, and each other field is then
    // followed by one, on which the searches below rely.
    const std::vector<std::string> rows =
        ReadBack("Asset", "NAME,FILE_TP_ID,IMAGE_TYPE,CAPTION,AUTHOR,SIZE,WIDTH,BPP,SORT_ORDER,ATTRS,VYKDATE");
    const std::string e = "\xc3\xa9";
    const std::string a = With(rows, "NAME=a.jpg ").at(0);
    // Compares the rest of the row from IMAGE_TYPE on; the file type's id before it is assigned
    // during the run and cannot be written down here. The single byte E9 of the old text has
    // become the two bytes of UTF-8, and the date stays at 12:00, as stored.
    EXPECT_EQ(a.substr(a.find(" IMAGE_TYPE=")), " IMAGE_TYPE=" + std::to_string(jpegType) + " CAPTION=Caf" + e +
                                                     " au lait AUTHOR=Ren" + e +
                                                     " SIZE=1234 WIDTH=640 BPP=24 SORT_ORDER=3 ATTRS=32 VYKDATE=2001-06-01 12:00:00");
    // Every .jpg shares one file type, found or made once.
    const std::string jpg = a.substr(0, a.find(" IMAGE_TYPE=")).substr(a.find("FILE_TP_ID="));
    // The blank after the id keeps 7 from matching 70.
    EXPECT_NE(With(rows, "NAME=key0.jpg ").at(0).find(jpg + " "), std::string::npos);
    // Keys without an entry in the image-type list leave the asset with no image type.
    for (const char* name : {"key0.jpg", "key2.jpg", "key9.jpg"})
        EXPECT_NE(With(rows, std::string("NAME=") + name + " ").at(0).find("IMAGE_TYPE=0 "), std::string::npos) << name;
    EXPECT_NE(With(rows, "NAME=README ").at(0).find("FILE_TP_ID=2 "), std::string::npos);
    EXPECT_NE(With(rows, "NAME=Pictures ").at(0).find("FILE_TP_ID=1 IMAGE_TYPE=0 CAPTION=Holiday pictures"),
              std::string::npos);
    EXPECT_NE(With(rows, "NAME=Pictures ").at(0).find("VYKDATE=2001-06-01 12:00:00"), std::string::npos);
    // Each optional field is carried when its flag is set, and only then.
    for (int i = 0; i < 20; ++i) {
        // Bits 1 to 5 as Fixture set them; bit 0 is left out.
        const uint32_t flags = uint32_t((i * 13) % 32) << 1;
        const std::string line = With(rows, "NAME=p" + std::to_string(100 + i).substr(1) + ".jpg ").at(0);
        // The closing blank tells "caption 1" from "caption 10". The caption is expected whatever
        // the flags are.
        EXPECT_NE(line.find("CAPTION=caption " + std::to_string(i) + " "), std::string::npos) << line;
        EXPECT_NE(line.find("SORT_ORDER=" + std::to_string(flags & kHasSortOrder ? i : 0) + " "), std::string::npos)
            << line;
        EXPECT_NE(line.find(flags & kHasAttributes ? "ATTRS=32 " : "ATTRS=0 "), std::string::npos) << line;
    }

    // One file type for .XYZ, named after it, with both field sets; asked once.
    const std::vector<std::string> types = With(ReadBack("FileType", "FILE_TP_ID,NAME,EXT_LIST"), "XYZ");
    // Exactly one row, though the extension occurs in capitals and in small letters.
    ASSERT_EQ(types.size(), 1u);
    EXPECT_NE(types[0].find("NAME=.XYZ Files EXT_LIST=.XYZ"), std::string::npos);
    const std::string xyz = types[0].substr(11, types[0].find(' ') - 11);
    EXPECT_EQ(With(rows, "NAME=odd.XYZ ").at(0).find("FILE_TP_ID=" + xyz + " ") != std::string::npos, true);
    EXPECT_EQ(With(rows, "NAME=odd2.xyz ").at(0).find("FILE_TP_ID=" + xyz + " ") != std::string::npos, true);
    // One row for each of the two field sets.
    EXPECT_EQ(With(ReadBack("JoinFieldSetFileType", "FSD_ID,FILE_TP_ID"), "FILE_TP_ID=" + xyz).size(), 2u);

    // Keywords: "sun;set  beach," gives sun_set and beach.
    std::set<std::string> words;
    // The table holds the items of all lists, so only rows that begin with the keyword list's id
    // count. Within the old text a run of blanks parts two keywords, a semicolon inside one
    // becomes an underscore, and the comma at the end yields no empty keyword; "trip" comes from
    // the item Pictures.
    for (const std::string& line : ReadBack("LookupListItem", "LUL_ID,VALUE"))
        if (line.rfind("LUL_ID=" + std::to_string(ids.IDs[CDB4XConverter::kKeywordList]) + " ", 0) == 0)
            words.insert(line.substr(line.find("VALUE=") + 6));
    EXPECT_EQ(words, std::set<std::string>({"sun_set", "beach", "trip"}));
    // ... and the asset holds the two.
    const std::string idLine = With(ReadBack("Asset", "NAME,ASSET_ID"), "NAME=a.jpg ").at(0);
    // The id is read from the table first; the interface is fetched only afterwards, from the
    // catalog that ReadBack has opened again.
    const int64_t assetId = std::stoll(idLine.substr(idLine.find("ASSET_ID=") + 9));
    CDBIDVector fields;
    // Names the field whose values are wanted in the record.
    fields.Add(ids.IDs[CDB4XConverter::kKeywordField]);
    CDBAssetRec rec;
    ASSERT_EQ(db->GetAssetInterface()->GetAssetInfo(assetId, CDBAssetInterface::kReadMask1,
                                                    CDBAssetInterface::kReadMask2, &fields, &rec),
              CDBS_SUCCESS);
    ASSERT_TRUE(rec.FieldValues);
    // The cast gives null if the field holds another kind of value, which the next check catches
    // before the count is read.
    auto* value = dynamic_cast<CDBFieldValueMultiListBase*>(rec.FieldValues->Find(ids.IDs[CDB4XConverter::kKeywordField]));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetCount(), 2);
}

// The root is there before the run, and that must not end it: p00.jpg shows that C: was still
// filled down to its subfolders, d.png that the volume after it was reached. Without a queue the
// run reports by its result alone.
TEST_F(DB4XConverterTest, AnExistingRootTakesTheVolumeLikeANewOne) {
    ASSERT_TRUE(Fixture().Write(file.string()));
    AddRoot(L"C:");
    ASSERT_EQ(M()->ConvertDatabase(Request()), CDBS_SUCCESS);
    const std::set<std::string> assets = AssetsByFolder();
    EXPECT_TRUE(assets.count("/Pictures p00.jpg"));
    EXPECT_TRUE(assets.count("/ d.png"));
}

TEST_F(DB4XConverterTest, EmbeddedDatesBecomeLocalTime) {
    ASSERT_TRUE(Fixture().Write(file.string()));
    const char* old = std::getenv("TZ");
    // Copied because the setenv below may invalidate the text that getenv returned; afterwards
    // `old` only tells whether the variable was set.
    const std::string saved = old ? old : "";
    ::setenv("TZ", "XST-3", 1);  // three hours east of UTC, no summer time
    ::tzset();
    int result = 0;
    {
        // Built directly instead of through the interface, and confined to a block so that it is
        // gone before ReadBack closes the catalog whose core it was given.
        CDB4XConverter embedded(&db->GetCore(), file.string(), &ids, 1, nullptr, nullptr);
        result = embedded.Run();
    }
    // The zone is put back before the result is asserted, since a failed ASSERT leaves the
    // function and later tests would run in the changed zone.
    if (old) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
    ASSERT_EQ(result, CDBS_SUCCESS);
    // POSIX counts the offset westwards, so XST-3 is ahead of UTC and the stored 12:00 becomes
    // 15:00.
    EXPECT_EQ(With(ReadBack("Asset", "NAME,VYKDATE"), "NAME=june.jpg "),
              std::vector<std::string>{"NAME=june.jpg VYKDATE=2001-06-01 15:00:00"});
}

TEST_F(DB4XConverterTest, ConvertsOneCataloguedDisc) {
    ASSERT_TRUE(Fixture().Write(file.string()));
    Posted posted;
    ASSERT_EQ(Drain([&](CQueryResultQueue* q) {
                  return M()->ConvertNorrith(L"HOLIDAY CD", L"CAFE0001", nullptr, file.wstring().c_str(), &ids, q);
              },
              posted),
              CDBS_SUCCESS);
    EXPECT_EQ(posted.codes.back(), 513);
    // Name and disc id are those passed by the caller, not the label and serial number stored in
    // the old database.
    EXPECT_EQ(Set(ReadBack("FolderRoot", "NAME,SYS_PATH,DISC_ID,ROOT_TYPE")),
              std::set<std::string>({"NAME=HOLIDAY CD SYS_PATH=HOLIDAY CD DISC_ID=CAFE0001 ROOT_TYPE=Norrith"}));
    // "sub\img2.jpg" has been split: the folder appears as an asset of the root and holds the
    // image.
    EXPECT_EQ(AssetsByFolder(), std::set<std::string>({"/ img1.jpg", "/ sub", "/sub img2.jpg"}));
    // A disc the database does not list.
    EXPECT_EQ(M()->ConvertNorrith(L"OTHER", L"X", nullptr, file.wstring().c_str(), &ids, nullptr), CDBS_ENGINE_ERROR);
}

TEST_F(DB4XConverterTest, ListsTheLocalVolumes) {
    ASSERT_TRUE(Fixture().Write(file.string()));
    CDBFolderRootList roots;
    ASSERT_EQ(M()->GetConvertLocalFolderRootList(1, file.wstring().c_str(), &roots), CDBS_SUCCESS);
    std::set<std::wstring> seen;
    for (CDBFolderRootRec* r = roots.GetFirst(); r; r = roots.GetNext())
        seen.insert(r->Name + L"|" + r->SysPath + L"|" + r->DiscID + L"|" + r->RootType);
    // The remote and the removable volume are left out. Name and path keep the closing backslash
    // here, while the roots made by a conversion are named "C:" and "D:".
    EXPECT_EQ(seen, std::set<std::wstring>({L"C:\\|C:\\|1234ABCD|Local", L"D:\\|D:\\|0000BEEF|Local"}));
}

// What does not open: a missing file, and a file of another layout (a genuine file of the
// earliest editions may be one), each with its code and the final report.
TEST_F(DB4XConverterTest, SourcesThatDoNotOpen) {
    struct Case {
        const char* bytes;  // null: no file
        int expected;
    } cases[] = {{nullptr, CDBS_PATH_NOT_FOUND}, {"not a block file at all", CDBS_TABLE_UNAVAILABLE}};
    for (const Case& c : cases) {
        // Each case starts without a file, so the one with null bytes really finds none.
        fs::remove(file);
        // The stream is a temporary and is closed at the end of the statement, so the bytes are on
        // disk before the converter opens the file.
        if (c.bytes) std::ofstream(file, std::ios::binary) << c.bytes;
        Posted posted;
        EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->ConvertDatabase(Request(q)); }, posted), c.expected);
        ASSERT_FALSE(posted.codes.empty());
        EXPECT_EQ(posted.codes.back(), c.expected);
    }
}

// A tree whose links come back ends the conversion instead of walking for ever.
TEST_F(DB4XConverterTest, LinkCyclesEnd) {
    Writer w;
    w.Volume(1, "C:", kLocalVolume, "C:\\", "VOLC", 1).items = {Item{.name = "a.jpg"}};
    w.Add(4, "A").items = {Item{.name = "x.jpg"}};  // 5
    w.Add(4, "B").items = {Item{.name = "y.jpg"}};  // 6
    // With the links below, three walks lead back: along the siblings 5 and 6, down from 5 through
    // 7 to 5 again, and from volume 4 to itself.
    w.records[6].raw.nextSibling = 5;               // 5 -> 6 -> 5
    w.Add(5, "deep").items = {Item{.name = "z.jpg"}};  // 7
    w.records[7].raw.firstChild = 5;                   // 5's child list leads back to 5
    w.records[4].raw.nextSibling = 4;                  // the volume list too
    ASSERT_TRUE(w.Write(file.string()));
    // A ring is no error: the run ends with success, and the folders reached before it closes are
    // converted.
    EXPECT_EQ(M()->ConvertDatabase(Request()), CDBS_SUCCESS);
    const std::set<std::string> assets = AssetsByFolder();
    EXPECT_TRUE(assets.count("/A x.jpg"));
    EXPECT_TRUE(assets.count("/B y.jpg"));
}

}  // namespace
