/*
 * Tests what a CAsset knows beyond its own file: the XMP sidecar, the sound file next to it, and
 * the develop state kept in the catalog. Real files in a temporary folder serve the sidecar and
 * sound tests, while RecordCatalog stands behind the manager and counts loads and writes, so a
 * test can tell a remembered answer from a fetched one. Many checks build on the state left by the
 * ones before them, so their order within a test matters. The last test runs two threads over one
 * asset.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileFolder.h"
#include "Foundation/DevelopSettingsText.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace AssetCompanionsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Whole asset records by path; a load hands back the requested columns.
struct RecordCatalog : CNullCatalog {
    // Only the columns whose word2 bit is set are copied, and MarkRead then notes what was asked
    // for; the ID comes with every hit. The counter goes up before the lookup, so a miss counts as
    // a load too.
    int32_t LoadAsset(const std::wstring& path, uint32_t word1, uint32_t word2, CDBAssetRec& record) override {
        ++loads;
        auto it = rows.find(path);
        if (it == rows.end()) return kCatalogNoDatabase;
        record.AssetID = it->second.AssetID;
        if (word2 & AssetMask2::DevelopSettings) record.DevelopSettings = it->second.DevelopSettings;
        if (word2 & AssetMask2::Developed) record.Developed = it->second.Developed;
        if (word2 & AssetMask2::RawDate) record.RawDate = it->second.RawDate;
        record.MarkRead(word1, word2);
        return kCatalogCreated;
    }
    // Replaces the four develop columns as a whole, whatever the caller had read before. An
    // unknown path without add fails before the counter, so writes counts successful calls only.
    int32_t WriteAsset(CDBAssetRec& record, bool add) override {
        auto it = rows.find(record.FullPath);
        if (it == rows.end()) {
            if (!add) return kCatalogNoDatabase;
            it = rows.try_emplace(record.FullPath).first;
            // The new row is already in the map here, so the first row added to an empty catalog
            // gets 701.
            it->second.AssetID = 700 + int64_t(rows.size());
        }
        record.AssetID = it->second.AssetID;
        it->second.DevelopSettings = record.DevelopSettings;
        it->second.Developed = record.Developed;
        it->second.RawDate = record.RawDate;
        it->second.DevelopSettingsUsed = record.DevelopSettingsUsed;
        ++writes;
        return kCatalogCreated;
    }
    std::map<std::wstring, CDBAssetRec> rows;
    int loads = 0, writes = 0;
};

// A temporary folder that lives as long as the test's scope; everything in it is deleted by the
// destructor.
struct Folder {
    Folder() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char templ[] = "/tmp/lumvue-companions-XXXXXX";
        root = mkdtemp(templ);
    }
    ~Folder() { fs::remove_all(root); }
    void Make(const fs::path& name, const std::string& bytes = "x") const {
        // An ofstream does not create folders, so names such as "my.photos/IMG" need theirs made
        // first.
        fs::create_directories((root / name).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the bytes are in
        // the file when Make returns.
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    // With the default empty name the path join leaves a trailing slash, so Path() gives the root
    // followed by "/".
    std::wstring Path(const fs::path& name = "") const { return win::Utf8ToWide((root / name).string()); }
    fs::path root;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

TEST(AssetCompanions, SidecarPathAndExistence) {
    Folder folder;
    CDataManager manager;
    // This test decides the naming rule: a name it accepts swaps its extension for .xmp, another
    // one gets .xmp appended, and an .xmp file is its own sidecar.
    manager.SetRawSidecarTest([](const std::wstring& path) { return path.ends_with(L".CR2"); });
    auto parent = std::make_shared<CFileFolder>(manager, folder.Path());
    const struct {
        const char* name;
        const char* sidecar;
    } cases[] = {{"IMG_0001.CR2", "IMG_0001.xmp"}, {"photo.jpg", "photo.jpg.xmp"}, {"notes.xmp", "notes.xmp"}};
    for (const auto& c : cases) {
        folder.Make(c.name);
        CAsset asset(manager, folder.Path(c.name), parent);
        EXPECT_EQ(asset.GetXmpSidecarPath(), folder.Path(c.sidecar)) << c.name;
    }
    // The answer is cached until refreshed.
    CAsset photo(manager, folder.Path("photo.jpg"), parent);
    EXPECT_FALSE(photo.XmpSidecarExists(false));
    // The sidecar appears after the first question, so the unrefreshed answer below is out of date
    // on purpose.
    folder.Make("photo.jpg.xmp");
    EXPECT_FALSE(photo.XmpSidecarExists(false));
    EXPECT_TRUE(photo.XmpSidecarExists(true));
    CAsset loose(manager, folder.Path("IMG_0001.CR2"), nullptr);
    EXPECT_FALSE(loose.XmpSidecarExists(true));  // no rule without the manager's test: IMG_0001.CR2.xmp
    // With an empty test no name takes the swapped extension, so the suffix goes after the full
    // name, as for photo.jpg.
    manager.SetRawSidecarTest({});
    EXPECT_EQ(loose.GetXmpSidecarPath(), folder.Path("IMG_0001.CR2.xmp"));
}

TEST(AssetCompanions, SoundBesideTheFileOnly) {
    Folder folder;
    CDataManager manager;
    manager.SetImageTest([](const std::wstring&) { return true; });
    folder.Make("a.jpg");
    folder.Make("a.wav", "RIFF-sound");
    // The only dot in this path belongs to the folder. Cutting at the last dot of the whole path
    // would give my.wav, which exists so that such a mix-up would show, both as a found sound and
    // as a deleted file.
    folder.Make("my.photos/IMG");
    folder.Make("my.wav", "must stay");
    folder.Make("my.photos/.hidden");

    const struct {
        const char* name;
        const char* sound;  // null: none can be built
        bool exists;
    } cases[] = {{"a.jpg", "a.wav", true}, {"my.photos/IMG", nullptr, false}, {"my.photos/.hidden", nullptr, false},
                 {"b.png", "b.wav", false}};
    for (const auto& c : cases) {
        CAsset asset(manager, folder.Path(c.name), nullptr);
        std::wstring sound;
        EXPECT_EQ(asset.FindSoundFile(sound), c.exists) << c.name;
        EXPECT_EQ(sound, c.sound ? folder.Path(c.sound) : L"") << c.name;
        EXPECT_EQ(asset.HasSound(false, true), c.exists) << c.name;
        // Deleting is tried only where no sound is expected, so a.wav survives for the export
        // below.
        if (!c.exists) {
            EXPECT_FALSE(asset.DeleteSound()) << c.name;
        }
    }
    EXPECT_TRUE(fs::exists(folder.root / "my.wav"));  // never taken for the sound of my.photos/IMG

    CAsset asset(manager, folder.Path("a.jpg"), nullptr);
    EXPECT_TRUE(asset.ExportSound(folder.Path("out.wav")));
    EXPECT_EQ(ReadAll(folder.root / "out.wav"), "RIFF-sound");
    // A failed export (no folder for the target) leaves nothing behind.
    EXPECT_FALSE(asset.ExportSound(folder.Path("missing/out.wav")));
    EXPECT_FALSE(fs::exists(folder.root / "missing"));

    // Asked while a.wav still exists, so the asset has a positive answer to remember when the file
    // goes.
    EXPECT_TRUE(asset.HasSound(false, false));
    EXPECT_TRUE(asset.DeleteSound());
    EXPECT_FALSE(fs::exists(folder.root / "a.wav"));
    // This has to come before the refreshing call on the next line, because it checks the answer
    // remembered from before the deletion.
    EXPECT_TRUE(asset.HasSound(true, true));  // cached only: the old answer
    EXPECT_FALSE(asset.HasSound(false, true));
    EXPECT_FALSE(asset.DeleteSound());
    EXPECT_FALSE(asset.ExportSound(folder.Path("out2.wav")));
}

// The item's audio questions, asked again and again of one item (each asks its asset without
// taking a hold of the item), and the copy of its ".wav".
TEST(AssetCompanions, FileItemsAnswerForTheirSound) {
    Folder folder;
    CDataManager manager;
    manager.SetImageTest([](const std::wstring&) { return true; });
    folder.Make("a.jpg");
    folder.Make("a.wav", "RIFF-sound");
    folder.Make("b.jpg");
    const DirEntryRefCountPtr a = manager.GetDirEntry(folder.Path("a.jpg"));
    const DirEntryRefCountPtr b = manager.GetDirEntry(folder.Path("b.jpg"));
    // Both pointers are dereferenced below, so a missing entry must end the test here.
    ASSERT_FALSE(a.IsNull());
    ASSERT_FALSE(b.IsNull());
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(a->CheckAudioFile(0, 0, true));
        EXPECT_FALSE(a->HasEmbeddedAudio(0, true));
        EXPECT_FALSE(b->CheckAudioFile(0, 0, true));
        EXPECT_FALSE(b->HasEmbeddedAudio(0, true));
    }
    EXPECT_TRUE(a->CopyFile(folder.Path("copy.wav")));
    EXPECT_EQ(ReadAll(folder.root / "copy.wav"), "RIFF-sound");
    EXPECT_FALSE(b->CopyFile(folder.Path("none.wav")));
    EXPECT_FALSE(fs::exists(folder.root / "none.wav"));
    // An empty target is refused even though this item does have a sound.
    EXPECT_FALSE(a->CopyFile(L""));
    EXPECT_EQ(a->GetName(), L"a.jpg");  // the item is still whole
}

TEST(AssetCompanions, DevelopStateByMode) {
    Folder folder;
    folder.Make("IMG.CR2");
    RecordCatalog catalog;
    const std::wstring path = folder.Path("IMG.CR2");
    catalog.rows[path].AssetID = 5;
    // Developed is left unset in the row, so modes that take the catalog's word and modes that
    // work it out give different answers below.
    catalog.rows[path].DevelopSettings = L"<xml/>";
    CDataManager manager(&catalog);
    manager.SetRawSidecarTest([](const std::wstring& p) { return p.ends_with(L".CR2"); });  // not editable
    auto parent = std::make_shared<CFileFolder>(manager, folder.Path());
    // An excluded folder keeps its assets away from the catalog, so the flag is cleared here and
    // set again for the last block.
    parent->SetExcludedCache(false);
    CAsset asset(manager, path, parent);

    std::wstring settings = L"old";
    // Nothing has been loaded yet, so mode 3 succeeds with an empty text that replaces "old", and
    // the load counter stays at 0.
    EXPECT_TRUE(asset.GetDevelopSettings(settings, 3));  // stored only
    EXPECT_EQ(settings, L"");
    EXPECT_EQ(catalog.loads, 0);
    EXPECT_TRUE(asset.GetDevelopSettings(settings, 1));
    EXPECT_EQ(settings, L"<xml/>");

    bool developed = true;
    EXPECT_TRUE(asset.IsDeveloped(developed, 1));  // the catalog's unset answer stands in mode 1
    EXPECT_FALSE(developed);
    EXPECT_TRUE(asset.IsDeveloped(developed, 0));  // worked out from the settings
    EXPECT_TRUE(developed);
    EXPECT_FALSE(asset.IsDeveloped(developed, 6));

    EXPECT_TRUE(asset.SetDeveloped(false, 1));
    EXPECT_EQ(catalog.rows[path].Developed, kDBNo);
    EXPECT_TRUE(asset.SetDeveloped(true, 2));  // stored only
    EXPECT_EQ(catalog.rows[path].Developed, kDBNo);
    // Mode 2 above put true into the asset only. Asking in mode 2 loads the row again, and the
    // catalog's kDBNo replaces that true.
    EXPECT_TRUE(asset.IsDeveloped(developed, 2));  // loaded again
    EXPECT_FALSE(developed);

    // A FILETIME counts steps of 100 ns from 1601, so this value is 13.3 billion seconds later, in
    // the year 2022.
    const CDBTimestamp date(U64ToFileTime(133'000'000'000'000'000ull));
    EXPECT_TRUE(asset.SetRawDate(date, 0));
    EXPECT_TRUE(catalog.rows[path].RawDate == date);
    CDBTimestamp read;
    EXPECT_TRUE(asset.GetRawDate(read, 3));
    EXPECT_TRUE(read == date);
    bool used = true;
    EXPECT_TRUE(asset.SetDevelopSettingsUsed(false, 1));
    EXPECT_TRUE(asset.GetDevelopSettingsUsed(used, 3));
    EXPECT_FALSE(used);
    // Mode 3 works for reading, as above, but is refused for setting.
    EXPECT_FALSE(asset.SetRawDate(date, 3));

    // An excluded item neither loads nor writes.
    parent->SetExcludedCache(true);
    CAsset excluded(manager, path, parent);
    // The counts so far are noted, so the checks below depend only on what the excluded asset
    // does.
    const int loads = catalog.loads, writes = catalog.writes;
    // For an excluded asset the calls still return true, so the return value does not tell a
    // caller that nothing was loaded or stored.
    EXPECT_TRUE(excluded.GetDevelopSettings(settings, 2));
    EXPECT_EQ(settings, L"");
    EXPECT_TRUE(excluded.SetDeveloped(true, 0));
    EXPECT_TRUE(excluded.SetRawDate(date, 0));
    EXPECT_EQ(catalog.loads, loads);
    EXPECT_EQ(catalog.writes, writes);
}

TEST(AssetCompanions, CompleteDevelopSettingsSizes) {
    CDataManager manager;
    CAsset asset(manager, L"/p/IMG.CR2", nullptr);
    const std::wstring crop = L"<parameters>\n\t\t<bool id=\"Crop\">1</bool>\n</parameters>";
    std::wstring settings = crop;
    asset.CompleteDevelopSettings(settings);  // no develop pipeline: unchanged
    EXPECT_EQ(settings, crop);

    // The source returns false when the develop settings do not change the geometry. Checking path
    // and text here also proves that both reach it as the asset holds them.
    manager.SetDevelopedSizeSource([](const std::wstring& path, const std::wstring& text, int32_t& w, int32_t& h) {
        if (path != L"/p/IMG.CR2" || text.find(L"Crop") == std::wstring::npos) return false;  // no geometry change
        w = 1200, h = 800;
        return true;
    });
    asset.CompleteDevelopSettings(settings);
    CDevelopSettingsText added(settings.c_str());
    EXPECT_EQ(added.GetInt(CDevelopSettingsText::kWidthTag), 1200);
    EXPECT_EQ(added.GetInt(CDevelopSettingsText::kHeightTag), 800);
    manager.SetDevelopedSizeSource([](const std::wstring&, const std::wstring&, int32_t& w, int32_t& h) {
        w = 640, h = 480;
        return true;
    });
    asset.CompleteDevelopSettings(settings);  // replaced, not added again
    CDevelopSettingsText replaced(settings.c_str());
    EXPECT_EQ(replaced.GetInt(CDevelopSettingsText::kWidthTag), 640);
    EXPECT_EQ(replaced.GetInt(CDevelopSettingsText::kHeightTag), 480);
    // First and last occurrence are the same place, so the width tag is there once; the 640 read
    // above rules out that both searches simply failed.
    EXPECT_EQ(settings.find(CDevelopSettingsText::kWidthTag), settings.rfind(CDevelopSettingsText::kWidthTag));
    std::wstring empty;
    // The source now says yes to any text, so it is the empty input itself that keeps the size
    // tags out.
    asset.CompleteDevelopSettings(empty);
    EXPECT_EQ(empty, L"");
}

TEST(AssetCompanions, TwoThreadsOnOneAsset) {
    Folder folder;
    folder.Make("a.jpg");
    folder.Make("a.wav", "RIFF");
    CDataManager manager;
    manager.SetImageTest([](const std::wstring&) { return true; });
    auto parent = std::make_shared<CFileFolder>(manager, folder.Path());
    CAsset asset(manager, folder.Path("a.jpg"), parent);
    // Results are ignored inside the loop, since they depend on how the threads interleave. At the
    // same i the two threads store opposite values: for i = 0 the thread with n = 0 sets true and
    // the one with n = 1 sets false.
    auto work = [&](int n) {
        for (int i = 0; i < 200; ++i) {
            asset.XmpSidecarExists(true);
            asset.HasSound(false, true);
            asset.SetDeveloped(i % 2 == n, 2);
            bool developed = false;
            asset.IsDeveloped(developed, 3);
        }
    };
    std::thread other(work, 1);
    work(0);
    // The join comes before the last check and before the locals that the lambda refers to go out
    // of scope.
    other.join();
    // a.wav was there all the time, so whichever thread refreshed last must have left a positive
    // answer.
    EXPECT_TRUE(asset.HasSound(true, false));
}

}  // namespace
}  // namespace AssetCompanionsTest_cpp
