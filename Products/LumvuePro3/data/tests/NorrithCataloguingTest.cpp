/*
 * Runs the cataloguing of a disc from end to end: creating, updating and importing, mostly with
 * real JPEG files in a temporary folder that is opened as a CD drive. The user's answers come from
 * callbacks that read fixture members when they are called, so a test steers a run by changing
 * those members or replacing a callback. Roots, folders and pictures land in a catalog object that
 * the tests inspect afterwards, while warnings are gathered in a list of their own.
 */
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "CodecPlugIns.h"
#include "DiscStore.h"
#include "Data/AssetStore.h"
#include "Data/CatalogSeam.h"
#include "Data/DiscIdentity.h"
#include "Data/NorrithCatalog.h"
#include "Data/NorrithCataloguing.h"

namespace NorrithCataloguingTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A small JPEG written by libjpeg.
void WriteJpeg(const fs::path& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    // A failed ASSERT leaves only this helper, not the test that called it, and it needs the
    // function to return void.
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct c{};
    jpeg_error_mgr error{};
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file);
    // Size and colour space have to be set before jpeg_set_defaults, which derives its settings
    // from the input colour space.
    c.image_width = 32, c.image_height = 24, c.input_components = 3, c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(32 * 3);
    for (int y = 0; y < 24; ++y) {
        // The mask keeps the ramp within a byte: at x = 95 and y = 23 the sum is 285 + 115 = 400,
        // stored as 144.
        for (size_t x = 0; x < row.size(); ++x) row[x] = JSAMPLE((x * 3 + size_t(y) * 5) & 255);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    // Finishing writes out the rest of the data, so it must come before the file is closed.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(file);
}

// Finds a folder by building the path of one node after another and comparing it exactly; returns
// -1 when none matches.
int NodeOf(const std::vector<ImageFolder>& nodes, const std::wstring& path) {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (BuildFolderNodePath(nodes, static_cast<int>(i)) == path) return static_cast<int>(i);
    return -1;
}

// The cases of a table arrange the fixture, so its parts are open to them.
class NorrithCataloguingTest : public ::testing::Test {
public:
    void SetUp() override {
        CodecPlugIns();
        InitDIBManager();  // another suite may have shut it down
        char templ[] = "/tmp/lumvue-cataloguing-XXXXXX";
        dir_ = mkdtemp(templ);
        SetNorrithIdMode(1);
        disc_ = dir_ / "disc";
        Reset();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A fresh disc, catalog and user.
    void Reset() {
        // Removing the old tree first brings back files that an earlier case deleted and drops
        // those it added.
        fs::remove_all(disc_);
        for (const char* folder : {"DCIM/100", "DOCS/SCANS", "EMPTY"}) fs::create_directories(disc_ / folder);
        for (const char* file : {"DCIM/100/a.jpg", "DCIM/100/b.jpg", "DOCS/SCANS/c.jpg"}) WriteJpeg(disc_ / file);
        std::ofstream(disc_ / "DOCS/readme.txt") << "text";
        // The callbacks capture the fixture itself, so they see members changed after the reset;
        // the carried-catalog test relies on this when it sets a new name_.
        ui_.warn = [this](int text, int) { warnings_.push_back(text); };
        ui_.askName = [this](CDiscContent& record, const std::wstring&) {
            ++named_;
            record.SetName(name_);
            return true;
        };
        ui_.chooseFolders = [this](std::vector<ImageFolder>& nodes, const std::wstring&) {
            // The selection the nodes arrive with is dropped, so exactly the folders in chosen_
            // end up selected; a path without a node is passed over.
            for (auto& node : nodes) node.selected = false;
            for (const auto& path : chosen_)
                if (const int n = NodeOf(nodes, path); n >= 0) nodes[static_cast<size_t>(n)].selected = true;
            // An empty choice normally means cancelled. With chooseOK_ set it means the user
            // accepted with nothing selected, which takes a different path and ends in a warning.
            return !chosen_.empty() || chooseOK_;
        };
        // Drops a progress callback left by an earlier case, which would otherwise cancel the next
        // run.
        ui_.progress = nullptr;
        catalog_.roots.clear(), catalog_.folders.clear(), catalog_.assets.clear();
        warnings_.clear();
        chosen_ = {L"DCIM\\100"};
        chooseOK_ = false;
        named_ = 0;
    }

    // The same folder can pose as another disc by passing another serial; the default is read as
    // the id 0012-ABCD.
    std::unique_ptr<Norrith> Disc(uint32_t serial = 0x0012ABCD) {
        return OpenGenericCDDisc(DiscDrive{disc_, kDriveCdRom, serial, L"HOLIDAY"});
    }

    fs::path dir_, disc_;
    DiscStore catalog_;
    // Built from catalog_, so it has to be declared after it.
    CAssetStore store_{catalog_};
    NorrithCatalogueUI ui_;
    std::vector<int> warnings_;
    std::wstring name_ = L"Holiday";
    std::vector<std::wstring> chosen_ = {L"DCIM\\100"};
    bool chooseOK_ = false;
    int named_ = 0;
};

TEST_F(NorrithCataloguingTest, CreateCataloguesTheChosenFolders) {
    auto disc = Disc();
    ASSERT_TRUE(disc);
    // Starts as true so that the false checked below proves the call wrote it.
    bool imported = true;
    const auto name = CreateNorrith(store_, *disc, ui_, &imported);
    ASSERT_EQ(name, L"Holiday");
    EXPECT_FALSE(imported);
    ASSERT_EQ(catalog_.roots.size(), 1u);
    const CDBFolderRootRec& root = catalog_.roots[0];
    EXPECT_EQ(root.DiscID, L"0012-ABCD");
    EXPECT_EQ(root.VolumeLabel, L"HOLIDAY");
    EXPECT_EQ(root.RootType, kNorrithRootType);
    // The mount point is gone from the catalog's paths; the pictures' folder carries the flag.
    EXPECT_EQ(catalog_.AssetPaths(), (std::vector<std::wstring>{L"\\DCIM\\100|a.jpg", L"\\DCIM\\100|b.jpg"}));
    // The lookup throws when the folder was not catalogued, so a missing folder fails the test as
    // well as a wrong flag.
    EXPECT_EQ(catalog_.FolderPaths(root.ID).at(L"\\DCIM\\100"), 1);
    // Properties and thumbnails come from the files, through the image library.
    const auto* a = catalog_.FindAsset(L"a.jpg");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width, 32);
    EXPECT_EQ(a->height, 24);
    EXPECT_EQ(a->size, static_cast<double>(fs::file_size(disc_ / "DCIM/100/a.jpg")));
    EXPECT_TRUE(a->hasExifScan);
    EXPECT_EQ(catalog_.thumbnails.size(), 2u);
    EXPECT_TRUE(warnings_.empty());
    // A disc catalogued for the first time holds only new pictures: none is looked up first.
    EXPECT_EQ(catalog_.lookUps, 0);
}

TEST_F(NorrithCataloguingTest, CreateFailuresLeaveNoCataloguedDisc) {
    struct Case {
        const char* what;
        // Receives the fixture after it has been reset and before the disc is opened, so it can
        // change files, answers and catalog alike.
        std::function<void(NorrithCataloguingTest&)> arrange;
        int warning;
        int named;
    };
    // A warning of 0 means none may be raised. The last number tells whether the name was asked
    // for: a disc already catalogued is refused before that question, while the folder choice
    // comes after it.
    const Case cases[] = {
        {"already catalogued",
         [](NorrithCataloguingTest& t) { CreateNorrithRoot(t.store_, L"0012-ABCD", L"Old", L"HOLIDAY"); },
         kTextAlreadyCatalogued, 0},
        {"name cancelled", [](NorrithCataloguingTest& t) { t.ui_.askName = nullptr; }, 0, 0},
        {"folders cancelled", [](NorrithCataloguingTest& t) { t.chosen_.clear(); }, 0, 1},
        {"nothing chosen",
         [](NorrithCataloguingTest& t) { t.chosen_.clear(), t.chooseOK_ = true; }, kTextNoPictures, 1},
        {"no pictures at all",
         [](NorrithCataloguingTest& t) {
             for (const char* f : {"DCIM/100/a.jpg", "DCIM/100/b.jpg", "DOCS/SCANS/c.jpg"}) fs::remove(t.disc_ / f);
         },
         kTextNoPictures, 1},
        {"cancelled while writing",
         [](NorrithCataloguingTest& t) {
             // The first two calls return true and the third returns false. By then writing has
             // begun, so the run has to take back its root and assets.
             t.ui_.progress = [calls = 0](int, int) mutable { return ++calls < 3; };  // the scan, then one picture
         },
         0, 1},
    };
    for (const auto& c : cases) {
        NorrithCataloguingTest& t = *this;
        Reset();
        c.arrange(t);
        // Counted after arranging, because the first case puts a root into the catalog itself.
        const size_t before = catalog_.roots.size();
        auto disc = Disc();
        EXPECT_FALSE(CreateNorrith(store_, *disc, ui_)) << c.what;
        EXPECT_EQ(catalog_.roots.size(), before) << c.what;
        EXPECT_EQ(warnings_, c.warning ? std::vector<int>{c.warning} : std::vector<int>{}) << c.what;
        EXPECT_EQ(named_, c.named) << c.what;
        EXPECT_TRUE(catalog_.assets.empty()) << c.what;
    }
}

TEST_F(NorrithCataloguingTest, NamesAreMadeUniqueAndCarriedCatalogsImported) {
    // Takes the name Holiday for another disc, so the new disc, which asks for the same name, gets
    // Holiday_2.
    CreateNorrithRoot(store_, L"1111-1111", L"Holiday", L"OTHER");
    auto disc = Disc();
    EXPECT_EQ(CreateNorrith(store_, *disc, ui_), L"Holiday_2");

    // A disc with its own catalog brings it along; every folder with pictures is catalogued.
    fs::create_directories(disc_ / "catalog");
    bool imported = false;
    // A new serial is needed because 0012-ABCD was catalogued just above and would be refused. It
    // is opened after the catalog folder has been made.
    auto second = Disc(0x22223333);
    name_ = L"Carried";
    EXPECT_EQ(CreateNorrith(store_, *second, ui_, &imported), L"Carried");
    EXPECT_TRUE(imported);
    ASSERT_EQ(catalog_.importedFrom.size(), 1u);
    EXPECT_EQ(fs::path(catalog_.importedFrom[0]), disc_ / "catalog");
    EXPECT_EQ(catalog_.roots.back().DiscID, L"2222-3333");
    std::map<std::wstring, int32_t> flagged;
    // Folders with no flag set are left out, so the count covers just those marked as holding
    // pictures.
    for (const auto& [path, attributes] : catalog_.FolderPaths(catalog_.roots.back().ID))
        if (attributes) flagged[path] = attributes;
    EXPECT_EQ(flagged.size(), 2u);  // \DCIM\100 and \DOCS\SCANS, without asking
}

TEST_F(NorrithCataloguingTest, UpdateRemovesVanishedAndDeselectedItems) {
    chosen_ = {L"DCIM\\100", L"DOCS\\SCANS"};
    {
        // The inner block closes this disc before its files are changed; the update works through
        // a newly opened one.
        auto disc = Disc();
        ASSERT_EQ(CreateNorrith(store_, *disc, ui_), L"Holiday");
    }
    ASSERT_EQ(catalog_.assets.size(), 3u);
    const int64_t rootID = catalog_.roots[0].ID;

    fs::remove(disc_ / "DCIM/100/b.jpg");
    WriteJpeg(disc_ / "DCIM/100/d.jpg");
    chosen_ = {L"DCIM\\100"};  // DOCS\SCANS dropped: DOCS leads nowhere now and goes whole
    int asked = 0;
    // Counts the question and then says yes to the removal of vanished items alone. One question
    // has to cover both the missing file and the dropped folder.
    ui_.ask = [&](int text) { return ++asked, text == kTextRemoveVanished; };
    std::vector<std::wstring> removed;
    auto disc = Disc();
    ASSERT_EQ(UpdateNorrith(store_, *disc, ui_, removed), L"Holiday");
    EXPECT_EQ(asked, 1);
    // Reported paths start with the disc's name. DOCS is listed once as a whole, without separate
    // entries for SCANS or c.jpg.
    EXPECT_EQ(removed, (std::vector<std::wstring>{L"Holiday\\DCIM\\100\\b.jpg", L"Holiday\\DOCS"}));
    EXPECT_EQ(catalog_.AssetPaths(), (std::vector<std::wstring>{L"\\DCIM\\100|a.jpg", L"\\DCIM\\100|d.jpg"}));
    EXPECT_FALSE(catalog_.FolderPaths(rootID).count(L"\\DOCS"));
}

TEST_F(NorrithCataloguingTest, UpdateOfAnUnknownDiscAsksToRebind) {
    {
        auto disc = Disc();
        ASSERT_TRUE(CreateNorrith(store_, *disc, ui_));
    }
    std::vector<std::wstring> removed;
    auto other = Disc(0x55556666);
    // The serial is not in the catalog, and without a confirmRebind callback the update gives up
    // instead of treating the disc as Holiday.
    EXPECT_FALSE(UpdateNorrith(store_, *other, ui_, removed));  // no confirmation given

    int rebound = 0;
    ui_.confirmRebind = [](const std::wstring&, const std::wstring&) { return true; };
    // Reached once the rebinding is confirmed. The name it returns is the catalogued disc the
    // update goes on with.
    ui_.rebind = [&](const std::wstring& id, const std::wstring&, const DiscDrive&) -> std::optional<std::wstring> {
        EXPECT_EQ(id, L"5555-6666");
        return ++rebound, L"Holiday";
    };
    EXPECT_EQ(UpdateNorrith(store_, *other, ui_, removed), L"Holiday");
    EXPECT_EQ(rebound, 1);
    // The folder's content has not changed, so the update finds nothing to remove.
    EXPECT_TRUE(removed.empty());
}

TEST_F(NorrithCataloguingTest, ImportWritesThePicturesOfTheRecord) {
    CDiscContent record;
    record.Header().kind = kDiscKindGeneric;
    record.SetDiscID(L"A2B-3C4D");
    record.SetName(L"Imported");
    const struct {
        const wchar_t* path;
        uint16_t width;
    } pictures[] = {{L"D:\\DCIM\\x.jpg", 640}, {L"D:\\..\\etc\\passwd", 1}, {L"/etc/passwd", 2}};
    // The widths differ from picture to picture, so the stored asset can be traced to its entry in
    // the record.
    for (const auto& p : pictures) {
        PictItem item;
        item.path = p.path;
        item.block.width = p.width;
        item.block.height = 480;
        item.texts[0] = L"A caption";
        record.AddPictItem(std::move(item));
    }
    record.SetDiscContentPath(dir_ / "disc.dcf");
    std::error_code error;
    ASSERT_TRUE(record.SaveDiscContent(error));

    bool missing = false;
    EXPECT_EQ(ImportNorrith(store_, dir_ / "disc.dcf", ui_, &missing), L"Imported");
    EXPECT_TRUE(missing);
    // The id is stored in padded form, A2B-3C4D as 0A2B-3C4D.
    EXPECT_EQ(catalog_.roots[0].DiscID, L"0A2B-3C4D");
    // Paths that would leave the disc are passed over.
    EXPECT_EQ(catalog_.AssetPaths(), (std::vector<std::wstring>{L"\\DCIM|x.jpg"}));
    // No x.jpg exists in the disc folder, so the width and caption can only have come from the
    // record.
    EXPECT_EQ(catalog_.FindAsset(L"x.jpg")->width, 640);
    EXPECT_EQ(catalog_.FindAsset(L"x.jpg")->caption, L"A caption");

    // The same disc again is refused once its id is normalised.
    EXPECT_FALSE(ImportNorrith(store_, dir_ / "disc.dcf", ui_));
    // The list holds this one warning, so the first import raised none.
    EXPECT_EQ(warnings_, std::vector<int>{kNorrithImportKnownDisc});
}

}  // namespace
}  // namespace
}  // namespace NorrithCataloguingTest_cpp
