// The missing-file check over a catalog that holds every file (asset 7) and counts its deletes:
// a file that is there is not its business; a catalogued file removed from the disk asks whether
// it leaves the catalog (No keeps its record, Yes deletes it); the quiet form only tells.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "BrowserUI/OrphanHandler.h"
#include "Data/Asset.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/VirtualFolder.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "KindFolder.h"
#include "RealCatalog.h"
#include "Win/TextCodec.h"

namespace OrphanHandlerTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

struct CountingCatalog : CNullCatalog {
    int deletes = 0;
    int32_t LoadAsset(const std::wstring&, uint32_t, uint32_t, CDBAssetRec& record) override {
        record.AssetID = 7;
        return kCatalogCreated;
    }
    int32_t DeleteAsset(int64_t id) override { return deletes += id == 7, kCatalogCreated; }
};

// Its volumes are catalogued: the catalog may hold records of their items.
struct CataloguedManager : CDataManager {
    using CDataManager::CDataManager;
    int64_t GetRootID(const std::wstring&, const std::wstring&, FolderKind, bool, bool*) override { return 9; }
};

class OrphanHandler : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("orphan-handler-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        std::ofstream(folder_ / "gone.jpg") << "x";
        previous_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT type) {
            asked.push_back({text, type});
            return answer;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(previous_);
        fs::remove_all(folder_);
    }
    struct Asked {
        std::wstring text;
        UINT type;
    };
    fs::path folder_;
    MessageBoxHandler previous_;
    std::vector<Asked> asked;
    int answer = IDNO;
    CountingCatalog catalog;
    CataloguedManager manager{&catalog};
};

}  // namespace

TEST_F(OrphanHandler, ACataloguedFileGoneFromTheDiskLeavesTheCatalogOnYes) {
    const DirEntryRefCountPtr item = manager.GetDirEntry((folder_ / "gone.jpg").wstring());
    ASSERT_TRUE(item);
    EXPECT_FALSE(COrphanHandler::CheckItem(nullptr, item, 0)) << "the file is there";
    EXPECT_TRUE(asked.empty());

    fs::remove(folder_ / "gone.jpg");
    EXPECT_TRUE(COrphanHandler::CheckItem(nullptr, item, 0));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].type, UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)) << "No is the default";
    EXPECT_EQ(catalog.deletes, 0) << "No keeps the record";

    answer = IDYES;
    EXPECT_TRUE(COrphanHandler::CheckItem(nullptr, item, 0));
    EXPECT_EQ(catalog.deletes, 1);

    // The quiet form tells only (an error), and removes nothing.
    asked.clear();
    EXPECT_TRUE(COrphanHandler::CheckItem(nullptr, item, 1));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(catalog.deletes, 1);
}

namespace {

// The names of the catalog's asset records as Debian's dbfread reads them (deleted ones left out).
std::string AssetNames(const fs::path& catalog) {
    const std::string command = "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
                                "print(' '.join(sorted(str(r['NAME']).strip() for r in DBF(sys.argv[1], "
                                "ignore_missing_memofile=True))))\" '" + (catalog / "Asset.dbf").string() + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

}  // namespace

// In a real catalog: No keeps the record of a vanished file, Yes takes it out of the catalog
// (read by another program); a file still there is not asked about.
TEST_F(OrphanHandler, AgainstARealCatalogOnlyYesRemovesTheVanishedFilesRecord) {
    if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) GTEST_SKIP() << "python3-dbfread missing";
    RealCatalog real;
    std::ofstream(folder_ / "kept.jpg") << "x";
    const DirEntryRefCountPtr kept = real.manager->GetDirEntry((folder_ / "kept.jpg").wstring());
    const DirEntryRefCountPtr gone = real.manager->GetDirEntry((folder_ / "gone.jpg").wstring());
    ASSERT_TRUE(kept && gone);
    ASSERT_NE(kept->GetAsset()->GetAssetID(2), 0);
    ASSERT_NE(gone->GetAsset()->GetAssetID(2), 0);
    ASSERT_EQ(AssetNames(real.Folder()), "gone.jpg kept.jpg\n");

    EXPECT_FALSE(COrphanHandler::CheckItem(nullptr, kept, 0));
    fs::remove(folder_ / "gone.jpg");
    EXPECT_TRUE(COrphanHandler::CheckItem(nullptr, gone, 0));
    EXPECT_EQ(AssetNames(real.Folder()), "gone.jpg kept.jpg\n") << "No keeps the record";
    answer = IDYES;
    EXPECT_TRUE(COrphanHandler::CheckItem(nullptr, gone, 0));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(AssetNames(real.Folder()), "kept.jpg\n");
}

// A vanished file of a catalogued disc or an archive is no orphan (its items live in the catalog or
// the archive); one of an offline medium asks for the medium and leaves the record alone.
TEST_F(OrphanHandler, DiscsArchivesAndOfflineMediaAreNoOrphans) {
    struct Case {
        const char* name;
        FolderKind kind;
        bool offline, handled;
        UINT message;
    } cases[] = {
        {"catalogued disc", FolderKindNorrith, false, false, 0},
        {"archive", FolderKindArchive, false, false, 0},
        {"offline medium", FolderKindOffline, true, true, MB_OK | MB_ICONINFORMATION},
    };
    const DirEntryRefCountPtr item = manager.GetDirEntry((folder_ / "gone.jpg").wstring());
    ASSERT_TRUE(item);
    fs::remove(folder_ / "gone.jpg");
    answer = IDYES;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        item->SetParentFolder(std::make_shared<KindFolder>(manager, c.kind, folder_.wstring(), c.offline));
        EXPECT_EQ(COrphanHandler::CheckItem(nullptr, item, 0), c.handled);
        ASSERT_EQ(asked.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(asked[0].type, c.message);
            EXPECT_EQ(asked[0].text, LoadResourceString(nullptr, COrphanHandler::kInsertDiscText));
        }
        EXPECT_EQ(catalog.deletes, 0);
    }
}

}  // namespace
}  // namespace OrphanHandlerTest_cpp
