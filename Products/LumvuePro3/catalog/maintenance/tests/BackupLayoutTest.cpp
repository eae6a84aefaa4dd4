// A unit folder's names and where its pictures land.
#include <gtest/gtest.h>

#include <set>

#include "Maintenance/BackupHelpers.h"
#include "Maintenance/BackupLayout.h"
#include "ScratchFolder.h"
#include "Win/TextCodec.h"

namespace BackupLayoutTest_cpp {
namespace {

TEST(BackupLayout, UnitFolderNames) {
    SYSTEMTIME day{};
    day.wYear = 2009;
    day.wMonth = 5;
    day.wDay = 17;
    std::set<std::wstring> taken;
    auto isTaken = [&](const std::wstring& name) { return taken.count(name) > 0; };
    EXPECT_EQ(MakeUnitFolderName(day, isTaken), L"LumvueBK_2009-05-17");
    // The bare name and the numbers 1 to 3 are taken, so the search goes up to the first free
    // number, 4.
    taken = {L"LumvueBK_2009-05-17", L"LumvueBK_2009-05-17(1)", L"LumvueBK_2009-05-17(2)", L"LumvueBK_2009-05-17(3)"};
    EXPECT_EQ(MakeUnitFolderName(day, isTaken), L"LumvueBK_2009-05-17(4)");
    int asked = 0;
    // This callback counts its calls and calls every name taken. The search must therefore give up
    // by itself, after the bare name and 10000 numbered ones, and report that with nullopt instead
    // of a name.
    EXPECT_EQ(MakeUnitFolderName(day, [&](const std::wstring&) { return ++asked > 0; }), std::nullopt);
    EXPECT_EQ(asked, 10001);
}

TEST(BackupLayout, DefaultSetNames) {
    struct Case {
        const char* what;
        std::vector<std::wstring> recorded;
        std::wstring name;
        bool ok;
    };
    // Together the bare name and the numbers 1 to 9999 make 10000 recorded names. The numbered
    // ones are in capitals, so they block the search just if case is ignored.
    std::vector<std::wstring> all = {L"Backup set"};
    for (int n = 1; n <= 9999; ++n) all.push_back(L"BACKUP SET(" + std::to_wstring(n) + L")");
    // The lowest free number is used, so with the bare name and (2) recorded the answer is (1).
    // When the numbers run out the function returns false but still fills in the name with
    // (10000); a caller has to look at the result and not at the text.
    const Case cases[] = {
        {"none recorded", {}, L"Backup set", true},
        {"names without case", {L"Backup set", L"backup set(1)"}, L"Backup set(2)", true},
        {"a gap is taken", {L"backup SET", L"Backup set(2)"}, L"Backup set(1)", true},
        {"all taken", all, L"Backup set(10000)", false},
    };
    for (const Case& c : cases) {
        std::wstring name;
        EXPECT_EQ(MakeDefaultSetName(L"Backup set", c.recorded, name), c.ok) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
    }
}

TEST(BackupLayout, DiscLabels) {
    struct Case {
        std::wstring name;
        int32_t update;
        std::wstring label;
    };
    // A label has at most 16 characters. Updates above 1 add their number in brackets, and the
    // name is cut to make room for it: "(3)" leaves 13 characters, "Twenty charac", and "(12)"
    // leaves 12, "Sixteen char". Updates 0 and 1 add nothing, so the name may use all 16.
    const Case cases[] = {
        {L"Family", 1, L"Family"},
        {L"Family", 3, L"Family(3)"},
        {L"Twenty characters ok", 3, L"Twenty charac(3)"},
        {L"Twenty characters ok", 1, L"Twenty character"},
        {L"Twenty characters ok", 0, L"Twenty character"},
        {L"Sixteen chars!!!", 12, L"Sixteen char(12)"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeDiscLabel(c.name, c.update), c.label) << c.update;
    // The same rule applied to a record: the name comes from RootName, the number from
    // UpdateNumber. A fresh record's number adds no suffix.
    CBackupInfo unit;
    unit.RootName = L"Family";
    EXPECT_EQ(FormatDiscLabel(unit), L"Family");
    unit.UpdateNumber = 2;
    EXPECT_EQ(FormatDiscLabel(unit), L"Family(2)");
}

TEST(BackupLayout, ThumbnailTablesStayLoose) {
    struct Case {
        const wchar_t* name;
        bool loose;
    };
    // A loose table begins with "thumb" in any case and ends in .dbf, .cdx or .fpt. Names that
    // begin with "thumbdefn" are excepted, even with more letters after it. "athumb.dbf" shows
    // that the word must stand at the start.
    const Case cases[] = {{L"Thumb64.dbf", true},   {L"THUMB64.CDX", true},      {L"thumb128.fpt", true},
                          {L"ThumbDefn.dbf", false}, {L"thumbdefnx.cdx", false},  {L"Thumb64.bin", false},
                          {L"Asset.dbf", false},     {L"Thumb", false},           {L"athumb.dbf", false}};
    for (const Case& c : cases) EXPECT_EQ(IsLooseThumbnailTable(c.name), c.loose) << win::WideToUtf8(c.name);

    ScratchFolder work;
    for (const char* name : {"Asset.dbf", "Asset.cdx", "Asset.fpt", "Thumb64.dbf", "ThumbDefn.dbf", "ver.bin",
                             "ExportInfo.ini", "notes", "Thumb64.CDX"})
        work.Write(name, "x");
    // A folder with a table's name must not be taken for a table.
    std::filesystem::create_directory(work.path() / "Folder.dbf");
    // The order is part of the result. ExportInfo.ini and the file without an extension are left
    // out, and so are both Thumb64 files, which stay loose.
    const std::vector<std::wstring> expected = {L"Asset.cdx", L"Asset.dbf", L"Asset.fpt", L"ThumbDefn.dbf", L"ver.bin"};
    EXPECT_EQ(SelectArchiveFiles(win::Utf8ToWide(work.path().string())), expected);
}

// One source path and where it has to land; the id matters when the name has to be replaced.
struct PlaceCase {
    const char* what;
    std::wstring source;
    int64_t id;
    std::wstring destination;  // below the unit folder
};

CBackupPlacement FolderUnit() {
    CBackupPlacement placement;
    // The destination ends with a slash because target paths are made by appending to it, here and
    // in the expected values.
    placement.Destination = L"/bk/LumvueBK_2009-05-17/";
    placement.Folders.Pictures = L"/home/a/Pictures";
    placement.Folders.Documents = L"/home/a/Documents";
    placement.Folders.Desktop = L"/home/a/Desktop";
    // Answers that no picture has a kept original. These source paths do not exist on disk, and
    // ExpectPlaced counts on exactly one result for one asset.
    placement.KeptOriginal = [](const std::wstring&) { return std::nullopt; };
    return placement;
}

// Places each asset by itself, so neither sorting nor a neighbouring file can affect the outcome.
void ExpectPlaced(const CBackupPlacement& placement, const std::vector<PlaceCase>& cases) {
    for (const PlaceCase& c : cases) {
        CBackupAsset asset;
        asset.AssetID = c.id;
        asset.SourcePath = c.source;
        const std::vector<CBackupAsset> placed = PlaceBackupAssets({asset}, placement);
        ASSERT_EQ(placed.size(), 1u) << c.what;
        EXPECT_EQ(placed[0].TargetPath, placement.Destination + c.destination) << c.what;
    }
}

TEST(BackupLayout, PlacesFolderUnits) {
    // The name has 244 characters. Below "/bk/LumvueBK_2009-05-17/Pictures/", which has 33, the
    // path would come to 277 and pass 259. The folder comes to 256 with the unit folder's 24
    // characters in front, past its limit of 234.
    const std::wstring longName = std::wstring(240, L'n') + L".jpg";
    const std::wstring longFolder = L"/x/" + std::wstring(230, L'f');
    // A bad name costs the name alone: the file keeps its folder and is called by its id and
    // extension. A bad folder costs the folder: the file goes to the top of the unit under its id,
    // so that equal names from different folders cannot collide there. What is kept of the name
    // follows the id, which turns "abcd" into "6abcd" and ".." into "11.".
    ExpectPlaced(FolderUnit(), {
        {"a picture of the pictures folder", L"/home/a/Pictures/Trip/img.jpg", 1, L"Pictures/Trip/img.jpg"},
        {"a folder of its own keeps its path", L"/media/e/Raw/x.nef", 2, L"media/e/Raw/x.nef"},
        {"documents", L"/home/a/Documents/scan.tif", 3, L"Documents/scan.tif"},
        {"a name past 259 characters", L"/home/a/Pictures/" + longName, 1234, L"Pictures/1234.jpg"},
        {"a folder past 234 characters", longFolder + L"/img.jpg", 1234, L"1234.jpg"},
        {"a long extension is left off", L"/p/" + std::wstring(250, L'n') + L".backup", 5, L"p/5"},
        {"a short name without a dot stays whole", longFolder + L"/abcd", 6, L"6abcd"},
        {"a name of dots is replaced", L"/p/..", 11, L"p/11."},
        {"a parent component never leaves the unit", L"/p/../../etc/passwd", 7, L"7"},
        {"nor does a current one", L"/p/./q/x.jpg", 8, L"8.jpg"},
        {"nor an empty one", L"/p//q/x.jpg", 9, L"9.jpg"},
        {"a disc's ; stays on a folder unit", L"/p/a;b.jpg", 10, L"p/a;b.jpg"},
    });
    CBackupPlacement set = FolderUnit();
    // The parent of the set's folder, "/photos", is taken off the source, so
    // "/photos/2009/Trip/x.jpg" lands in "2009/Trip". While this rule holds, the user's Pictures
    // folder gets no special treatment, as the second case shows.
    set.RootFolder = L"/photos/2009";
    ExpectPlaced(set, {
        {"the set's folder keeps its last component", L"/photos/2009/Trip/x.jpg", 1, L"2009/Trip/x.jpg"},
        {"a source outside it keeps its path", L"/home/a/Pictures/y.jpg", 2, L"home/a/Pictures/y.jpg"},
    });
    // A set folder directly below the root has no parent: the user's folders decide.
    set.RootFolder = L"/photos";
    ExpectPlaced(set, {{"no parent", L"/home/a/Pictures/y.jpg", 2, L"Pictures/y.jpg"}});
}

TEST(BackupLayout, PlacesDiscUnits) {
    CBackupPlacement disc = FolderUnit();
    disc.Destination = L"/LumvueBK_2009-05-17/";
    // Discs have narrower rules than folders: semicolons are replaced, components may have at most
    // 63 characters, and ? and : are refused.
    disc.ToDisc = true;
    // The fallbacks are those of folder units: a refused folder sends the file to the top under
    // its id, a refused name is replaced in its folder. In the last case the components have 60
    // and 30 characters and each would pass; the folder "p/..." as a whole, 93 characters, is what
    // is too long.
    ExpectPlaced(disc, {
        {"a semicolon becomes an underscore", L"/home/a/Pictures/a;b/c;d.jpg", 1, L"Pictures/a_b/c_d.jpg"},
        {"a 64-character component", L"/p/" + std::wstring(64, L'c') + L"/x.jpg", 1234, L"1234.jpg"},
        {"a 63-character component", L"/p/" + std::wstring(63, L'c') + L"/x.jpg", 1234,
         L"p/" + std::wstring(63, L'c') + L"/x.jpg"},
        {"a character a disc refuses in the folder", L"/p/a?b/x.jpg", 4, L"4.jpg"},
        {"or in the name", L"/p/x:y.jpg", 5, L"p/5.jpg"},
        {"a name of 64 characters", L"/p/" + std::wstring(60, L'n') + L".jpg", 6, L"p/6.jpg"},
        {"a folder past the disc's width", L"/p/" + std::wstring(60, L'a') + L"/" + std::wstring(30, L'b') + L"/x.jpg",
         7, L"7.jpg"},
    });
}

TEST(BackupLayout, OrderAndKeptOriginals) {
    // Real files are needed here, because the kept original is looked for on disk. KeptOriginal is
    // left at its default, unlike in FolderUnit.
    ScratchFolder photos;
    const std::filesystem::path root = photos.path();
    std::filesystem::create_directories(root / "A/B");
    std::filesystem::create_directories(root / "A/[Originals]");
    photos.Write("A/z.jpg", "z");
    photos.Write("A/B/a.jpg", "a");
    photos.Write("A/[Originals]/z.jpg", "original");
    const std::wstring base = win::Utf8ToWide(root.string());
    // The list is out of order on purpose: the file in A/B comes before the one in A, and the
    // asset without a source stands in the middle.
    std::vector<CBackupAsset> assets(4);
    assets[0].AssetID = 1, assets[0].SourcePath = base + L"/A/B/a.jpg";
    assets[1].AssetID = 2;  // no source: last, not placed
    assets[2].AssetID = 3, assets[2].SourcePath = base + L"/A/z.jpg";
    assets[3].AssetID = 4, assets[3].SourcePath = L"/top.jpg";  // too short for a folder: after the others
    CBackupPlacement placement;
    placement.Destination = L"/bk/U/";
    const std::vector<CBackupAsset> placed = PlaceBackupAssets(assets, placement);
    // Four assets go in and five come out; the fifth is the kept original that the placement adds
    // at the end.
    ASSERT_EQ(placed.size(), 5u);
    // The leading slash is dropped because the destination already ends with one.
    const std::wstring below = base.substr(1);
    EXPECT_EQ(placed[0].AssetID, 3);  // a folder's files before its subfolders
    EXPECT_EQ(placed[0].TargetPath, L"/bk/U/" + below + L"/A/z.jpg");
    EXPECT_EQ(placed[1].AssetID, 1);
    EXPECT_EQ(placed[2].AssetID, 4);
    EXPECT_EQ(placed[2].TargetPath, L"/bk/U/top.jpg");
    // An asset without a source is not dropped: it stays in the list with an empty target, which a
    // caller has to expect.
    EXPECT_EQ(placed[3].AssetID, 2);
    EXPECT_EQ(placed[3].TargetPath, L"");
    // The kept original of z.jpg, an asset of no id of its own.
    EXPECT_EQ(placed[4].AssetID, 0);
    EXPECT_EQ(placed[4].SourcePath, base + L"/A/[Originals]/z.jpg");
    EXPECT_EQ(placed[4].TargetPath, L"/bk/U/" + below + L"/A/[Originals]/z.jpg");
}

}  // namespace
}  // namespace BackupLayoutTest_cpp
