// The importer over a source folder or a fake camera into a destination of the test's own, with
// the in-memory catalog: the byte total, numbering and free names, subfolders, companions, the
// backup, the verified delete of the originals, the camera's two names, the catalog dates, a
// cancel in the middle of a copy, and pause, resume and cancel from another thread.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CodecPlugIns.h"
#include "Data/Asset.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/WiaController.h"
#include "DataTesting/WiaFake.h"
#include "FakeCatalog.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportFileMetadata.h"
#include "Import/ImportSession.h"
#include "Import/Importer.h"
#include "BrowserTrees/CategoryTree.h"
#include "ImportTestFiles.h"
#include "ImportTestFrame.h"
#include "RealCatalog.h"
#include "Browser/Rotate.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Data/ItemQueries.h"
#include "TestVolumes.h"
#include "TodayText.h"
#include "ToolOutput.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace ImporterTest_cpp {
namespace {

namespace fs = std::filesystem;
using importtest::Files;

using Frame = ImportScanFrame;

// What the session told its observers.
struct Notices : Observer {
    // Each kind of notice is cast only after its kind is known. The totals and counts are kept in
    // the order they came, so front() is the first report of a run and back() the last.
    int32_t Update(Observable*, UpdateType* update) override {
        if (update->kind == kImportUpdateProgress) {
            const auto* progress = static_cast<ImportProgressUT*>(update);
            totals.push_back(progress->total);
            done.push_back(progress->done);
            if (onProgress) onProgress(progress->done);
        } else if (update->kind == kImportUpdateFinished) {
            ++finished;
        }
        return 1;
    }
    std::vector<uint64_t> totals, done;
    // Atomic because the thread test polls it while the importer runs on another thread. The two
    // vectors above have no such guard and are read only once the run is over.
    std::atomic<int> finished{0};
    // Called from inside the notice, after the count is stored, so a test can cancel the session
    // while a copy is still going on.
    std::function<void(uint64_t)> onProgress;
};

std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// Reads the file as raw bytes. A missing file gives an empty string, so a comparison with expected
// content fails in the test instead of throwing.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The expected message is built by the same function and with the same wide path, so the tests
// compare the whole text. Errors that concern the run and not one file leave the path empty.
std::wstring Error(unsigned id, const fs::path& path = {}) { return ImportErrorText(id, Wide(path)); }

class ImporterTest : public testing::Test {
protected:
    // mkdtemp writes the unique name into its argument, which is why the template is a local array
    // and not a literal. The source folder is made here but the destination is not: most runs
    // start without one and have to create it.
    ImporterTest() {
        char templ[] = "/tmp/lumvue-importer-XXXXXX";
        root_ = mkdtemp(templ);
        source_ = root_ / "card";
        dest_ = root_ / "photos";
        fs::create_directories(source_);
        data_.SetImageTest([](const std::wstring& name) {
            // For "IMG_1.CR2" this gives "CR2", which matches "cr2" without regard to case. A name
            // without a dot is compared whole, because npos + 1 is 0.
            const std::wstring extension = name.substr(name.rfind(L'.') + 1);
            for (const wchar_t* image : {L"jpg", L"cr2"})
                if (wcscasecmp(extension.c_str(), image) == 0) return true;
            return false;
        });
    }
    // The camera tests make the controller with a pointer to data_, so it has to go here, before
    // the members are destroyed.
    ~ImporterTest() override {
        CWIAController::DestroyInstance();
        fs::remove_all(root_);
    }

    // The card becomes a volume of its own: a drive source's root is its mount point.
    void MountCard() {
        // The source folder is entered as a vfat volume on sdb1 beside the root file system,
        // without mounting anything. The lambda reads mounts_ through the fixture at each call, so
        // a later change of the vector would be seen too.
        mounts_ = {Mount(L"/", L"ext4", dev_.BareDevice("vda1"), 1),
                   Mount(Wide(source_), L"vfat", dev_.Device("sdb1", "1234-ABCD"), 17)};
        data_.GetFolderFactory().SetMountSource([this] { return mounts_; }, dev_.Sources());
    }
    // The default content is ten bytes, which the byte totals count on. The stream is a temporary
    // and closes at the end of its statement, so the size is final before a session lists the
    // folder.
    fs::path Write(const fs::path& relative, const std::string& bytes = std::string(10, 'x')) {
        const fs::path path = source_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A session over the source (or a device) into the destination, every listed file marked.
    std::unique_ptr<CImportSession> Session(int kind = 17, const std::wstring& source = {}) {
        // The session starts with nothing chosen: a test marks files through MarkAll or
        // SetItemsChecked before it runs. The list factory given here is what makes the cast in
        // List valid.
        auto session = std::make_unique<CImportSession>(&frame_, source.empty() ? Wide(source_).c_str() : source.c_str(),
                                                        CImportFileListModel::Factory());
        session->SetSourceKind(kind);
        session->SetDestinationFolder(Wide(dest_).c_str());
        return session;
    }
    static CImportFileListModel& List(CImportSession& session) {
        return *static_cast<CImportFileListModel*>(session.GetFileListController());
    }
    // Marks by index, 0 up to the count less one, so it has to come after everything that decides
    // what the list holds, the source kind above all.
    static void MarkAll(CImportSession& session) {
        CImportFileListModel& list = List(session);
        std::vector<int> all(size_t(list.GetItemCount(1)));
        for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
        list.SetItemsChecked(all, 1);
    }
    // The whole import happens on the calling thread, and the results can be read as soon as this
    // returns. The hook has to be in place before the run starts, and the observer is taken off at
    // the end because it is a local of the test.
    void Run(CImportSession& session, Notices* notices = nullptr, CImporter::StepHook hook = {}) {
        if (notices) session.AddObserver(notices);
        CImporter importer(&session);
        importer.SetStepHook(std::move(hook));
        importer.Run();
        if (notices) session.RemoveObserver(notices);
    }

    fs::path root_, source_, dest_;
    DeviceTree dev_;
    std::vector<MountEntry> mounts_;
    // The order of these three matters: the manager takes a pointer to the catalog and the frame
    // one to the manager, so each is built after what it points to and destroyed before it.
    FakeCatalog catalog_;
    CDataManager data_{&catalog_};
    Frame frame_{&data_};
};

// ---- totals ----

TEST_F(ImporterTest, TheTotalCountsTheBackupTwiceAndTheBackupIsReadOnly) {
    Write("a.jpg");
    const fs::path b = Write("b.jpg");
    // Owner read and write with group read, 0640, is chosen so that the backup's expected 0440
    // tells a cleared write bit from a mode set to some fixed value.
    fs::permissions(b, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    auto session = Session();
    session->SetBackupFolder(Wide(root_ / "backup").c_str());
    MarkAll(*session);
    Notices notices;
    Run(*session, &notices);
    EXPECT_TRUE(session->GetErrors().empty());
    ASSERT_FALSE(notices.totals.empty());
    // Two files of ten bytes are 20, and the second copy into the backup makes 40. The first
    // notice already carries the full total, and the last count has to reach it.
    EXPECT_EQ(notices.totals.front(), 40u);
    EXPECT_EQ(notices.done.back(), 40u);
    EXPECT_EQ(notices.finished, 1);
    EXPECT_EQ(Files(dest_), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(Files(root_ / "backup"), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(fs::status(root_ / "backup/b.jpg").permissions(), fs::perms::owner_read | fs::perms::group_read)
        << "only the write bits go";
    EXPECT_EQ(session->GetImportedCount(), 2);
    // The backup folder is not listed among the destinations.
    EXPECT_EQ(session->GetDestinationFolders(), std::vector<std::wstring>{Wide(dest_)});
}

TEST_F(ImporterTest, NothingMarkedCancelsWith219) {
    Write("a.jpg");
    Write("empty.jpg", "");
    auto session = Session();
    List(*session).SetItemsChecked({1}, 1);  // marked, but of no bytes
    Notices notices;
    Run(*session, &notices);
    EXPECT_EQ(session->GetErrors(), std::vector<std::wstring>{Error(kImportNothingText)});
    // A total of zero bytes ends the run as a cancel, with one error that names no file. The
    // finish notice still comes exactly once, so an observer waiting for it is released.
    EXPECT_TRUE(session->IsCancelled());
    EXPECT_EQ(notices.finished, 1);
    EXPECT_TRUE(Files(dest_).empty());
}

TEST_F(ImporterTest, FoldersThatCannotBeMadeEndTheRun) {
    Write("a.jpg");
    // A plain file stands where a folder is needed, so nothing can be created below it. Unlike a
    // folder without write permission, this also fails for root.
    std::ofstream(root_ / "file") << "x";
    const struct {
        const char* destination;
        const char* backup;
        unsigned error;
    } cases[] = {{"file/photos", nullptr, kImportDestinationText}, {"photos", "file/backup", kImportBackupText}};
    for (const auto& c : cases) {
        auto session = Session();
        session->SetDestinationFolder(Wide(root_ / c.destination).c_str());
        if (c.backup) session->SetBackupFolder(Wide(root_ / c.backup).c_str());
        MarkAll(*session);
        Notices notices;
        Run(*session, &notices);
        EXPECT_EQ(session->GetErrors(), std::vector<std::wstring>{Error(c.error)}) << c.destination;
        EXPECT_EQ(notices.finished, 1);
        // The second case has a usable destination, so this also shows that a backup folder that
        // cannot be made stops the run before a file is counted.
        EXPECT_EQ(session->GetImportedCount(), 0);
    }
}

// ---- names ----

TEST_F(ImporterTest, ARawAndItsJpegShareTheirNameAndNumber) {
    // The RAW plug-in is what tells that the CR2 is a RAW file, and the pairing with the JPEG
    // rests on that.
    CodecPlugIns();
    Write("IMG_1.CR2");
    Write("IMG_1.JPG");
    Write("IMG_2.JPG");
    auto session = Session();
    // Two "#" give two digits. The pair uses up one number, so IMG_2.JPG becomes 02 although it is
    // the third file.
    session->SetRenameTemplate(L"Trip_##");
    MarkAll(*session);
    Run(*session);
    EXPECT_TRUE(session->GetErrors().empty());
    EXPECT_EQ(Files(dest_), (std::vector<std::string>{"Trip_01.CR2", "Trip_01.JPG", "Trip_02.JPG"}));
}

TEST_F(ImporterTest, ATakenNameGetsTheNextNumber) {
    Write("a.jpg", "new");
    fs::create_directories(dest_);
    std::ofstream(dest_ / "a.jpg") << "old";
    // The same source is imported twice into the same folder. The first run finds a.jpg taken and
    // uses 2; the second finds both names taken and uses 3.
    for (const char* expected : {"a (2).jpg", "a (3).jpg"}) {
        auto session = Session();
        MarkAll(*session);
        Run(*session);
        EXPECT_TRUE(session->GetErrors().empty());
        EXPECT_EQ(Read(dest_ / expected), "new");
    }
    EXPECT_EQ(Read(dest_ / "a.jpg"), "old");
}

TEST_F(ImporterTest, ANameTakenBetweenTheLookAndTheCopyMovesOn) {
    Write("a.jpg", "new");
    auto session = Session();
    MarkAll(*session);
    Run(*session, nullptr, [&](CImporter::Step step, int, const std::wstring& path) {
        // The hook puts a file under the chosen name before the copy claims it. The step is
        // expected once for the file: if it came again for the next name, the hook would take "a
        // (2).jpg" as well.
        if (step == CImporter::Step::kNameChosen) std::ofstream(win::WideToUtf8(path)) << "theirs";
    });
    EXPECT_TRUE(session->GetErrors().empty());
    EXPECT_EQ(Read(dest_ / "a.jpg"), "theirs");
    EXPECT_EQ(Read(dest_ / "a (2).jpg"), "new");
    EXPECT_EQ(Files(dest_), (std::vector<std::string>{"a (2).jpg", "a.jpg"})) << "no temporary file stays";
}

TEST_F(ImporterTest, NoFreeNameBelow260CharactersSkipsTheFile) {
    // The destination's path and the name together hold 258 characters: the name fits, " (2)"
    // does not.
    dest_ = root_ / std::string(120, 'd');
    // The temporary root has 27 characters, so the destination has 27 + 1 + 120 = 148 and the name
    // gets 258 - 148 - 1 = 109. With " (2)" the path would grow to 262.
    const size_t nameLength = 258 - Wide(dest_).size() - 1;
    const std::string name = std::string(nameLength - 4, 'n') + ".jpg";
    const fs::path source = Write(name);
    Write("b.jpg");
    fs::create_directories(dest_);
    // Takes the one name that fits, so the importer has to look for a numbered one and finds none
    // short enough.
    std::ofstream(dest_ / name) << "old";
    auto session = Session();
    MarkAll(*session);
    Run(*session);
    // The error names the source file, not the destination it could not get.
    EXPECT_EQ(session->GetErrors(), std::vector<std::wstring>{Error(kImportFileFailedText, source)});
    EXPECT_EQ(Files(dest_), (std::vector<std::string>{"b.jpg", name}));
    EXPECT_EQ(session->GetImportedCount(), 1) << "the run goes on";
}

// ---- subfolders ----

TEST_F(ImporterTest, SubfoldersByNameDateAndSourceFolder) {
    // One more than the 255 bytes a single file name may have on Linux, so this folder cannot be
    // made.
    const std::wstring longName(256, L's');
    // Mode 4 takes the folders from the source. With the card as source, DCIM/100PHOTO is kept
    // below the destination; with the folder itself chosen, nothing lies between it and the file.
    // The rows with ".." cover both separators, a date pattern and quoted text inside a pattern,
    // since each can yield a parent folder in its own way.
    const struct {
        int mode;
        const wchar_t* text;
        int isDate;
        int kind;  // 2 the card, 17 its folder chosen
        const char* file;
        std::string expected;  // empty: refused
    } cases[] = {
        {4, L"", 0, 2, "DCIM/100PHOTO/a.jpg", "DCIM/100PHOTO/a.jpg"},
        {4, L"", 0, 17, "DCIM/100PHOTO/a.jpg", "a.jpg"},
        {4, L"", 0, 2, "a.jpg", "a.jpg"},
        {0, L"Trip", 0, 2, "a.jpg", "Trip/a.jpg"},
        {1, L"yyyy-mm-dd", 1, 2, "a.jpg", TodayText("%Y-%m-%d") + "/a.jpg"},
        {2, L"yyyy/MM", 1, 2, "a.jpg", TodayText("%Y/%m") + "/a.jpg"},
        // The dialog's normal form keeps "\\" between the folders.
        {2, L"yyyy\\MM", 1, 2, "a.jpg", TodayText("%Y/%m") + "/a.jpg"},
        {0, L"2009\\Trip", 0, 2, "a.jpg", "2009/Trip/a.jpg"},
        {0, L"Trip\\..\\..", 0, 2, "a.jpg", ""},
        {2, L"yyyy\\..", 1, 2, "a.jpg", ""},
        {0, L"..", 0, 2, "a.jpg", ""},
        {0, L"Trip/../..", 0, 2, "a.jpg", ""},
        {1, L"'..'", 1, 2, "a.jpg", ""},
        {0, longName.c_str(), 0, 2, "a.jpg", ""},
    };
    // Needed by the rows of kind 2, whose folders are counted from the mount point.
    MountCard();
    for (const auto& c : cases) {
        // The mount entry names the card by its path alone, so the folder can be removed and made
        // again by Write without a new mount.
        fs::remove_all(source_);
        fs::remove_all(root_ / "photos");
        // The destination lies one level down, so a subfolder that climbs out lands where the test
        // can see it: "Trip\..\.." below photos/in is photos itself.
        dest_ = root_ / "photos/in";
        const fs::path file = Write(c.file);
        // The source is the folder that holds the file. For the card rows it may therefore lie
        // below the mount point, and the expected path still starts at the mount point.
        auto session = Session(c.kind, Wide(file.parent_path()));
        session->SetUseSubfolder(1);
        session->SetSubfolder(c.text, c.isDate, c.mode);
        MarkAll(*session);
        Run(*session);
        const std::string what = win::WideToUtf8(c.text) + " in mode " + std::to_string(c.mode);
        if (c.expected.empty()) {
            EXPECT_EQ(session->GetErrors(), std::vector<std::wstring>{Error(kImportDestinationText)}) << what;
            EXPECT_TRUE(session->IsCancelled()) << what;
            // Looks from photos down and not from the destination, so a file that got out of
            // photos/in would show up here.
            EXPECT_TRUE(Files(root_ / "photos").empty()) << what;
        } else {
            EXPECT_TRUE(session->GetErrors().empty()) << what;
            EXPECT_EQ(Files(dest_), std::vector<std::string>{c.expected}) << what;
        }
    }
}

TEST_F(ImporterTest, TheJpegOfAPairGoesIntoTheCompanionFolder) {
    CodecPlugIns();
    Write("IMG_1.CR2");
    Write("IMG_1.JPG");
    Write("b.jpg");
    auto session = Session();
    session->SetCompanionMode(1);
    // Only the JPEG that has a RAW beside it moves. b.jpg has no partner and stays in the
    // destination itself.
    session->SetCompanionSubfolder(L"JPEG");
    MarkAll(*session);
    Run(*session);
    EXPECT_TRUE(session->GetErrors().empty());
    EXPECT_EQ(Files(dest_), (std::vector<std::string>{"IMG_1.CR2", "JPEG/IMG_1.JPG", "b.jpg"}));
    // The companion folder is not reported on its own; the list holds the folder the run was
    // given.
    EXPECT_EQ(session->GetDestinationFolders(), std::vector<std::wstring>{Wide(dest_)});
    EXPECT_EQ(session->GetImportedCount(), 3);
}

// ---- deleting the originals ----

TEST_F(ImporterTest, AnOriginalGoesOnlyWhenItsCopyReadsBackEqual) {
    // A copy that differs keeps the original and reports it. A read-only original is kept too, but
    // without an error.
    const struct {
        const char* what;
        bool alter;
        bool readOnly;
        bool kept;
        bool reported;
    } cases[] = {
        {"equal", false, false, false, false},
        {"altered by a byte", true, false, true, true},
        {"read-only", false, true, true, false},
    };
    for (const auto& c : cases) {
        fs::remove_all(source_);
        fs::remove_all(dest_);
        // Three MiB, so that the byte altered further down lies well past the start of the file. A
        // check of the size or of the beginning alone would miss it.
        const fs::path original = Write("a.jpg", std::string(3 << 20, 'o'));
        if (c.readOnly) fs::permissions(original, fs::perms::owner_read | fs::perms::group_read);
        auto session = Session();
        session->SetDeleteAfterImport(1);
        MarkAll(*session);
        Run(*session, nullptr, [&](CImporter::Step step, int, const std::wstring& path) {
            // This step falls after the copy is written and before it is compared with the
            // original, which is the one moment when a change to the copy has to be noticed.
            if (step != CImporter::Step::kCopied || !c.alter) return;
            // Opened for reading and writing, since opening for writing alone would empty the
            // file. The byte at 2097157 changes from 'o' to '!' and the length stays the same.
            std::fstream file(win::WideToUtf8(path), std::ios::in | std::ios::out | std::ios::binary);
            file.seekp((2 << 20) + 5);
            file.put('!');
        });
        EXPECT_EQ(fs::exists(original), c.kept) << c.what;
        EXPECT_EQ(session->GetErrors(),
                  c.reported ? std::vector<std::wstring>{Error(kImportDeleteFailedText, original)}
                             : std::vector<std::wstring>{})
            << c.what;
        // The picture counts as imported in all three cases, since the copy itself was made
        // whether or not the original could go.
        EXPECT_EQ(session->GetImportedCount(), 1) << c.what;
    }
}

// ---- catalog dates ----

TEST_F(ImporterTest, TheCatalogDateByDateMode) {
    const fs::path file = Write("a.jpg");
    // 2021-03-04 05:06:07 UTC.
    const timespec times[2] = {{1614834367, 0}, {1614834367, 0}};
    // Access and write time are both set to a known second, so the expected catalog date does not
    // depend on when the test runs.
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    FILETIME modifiedUtc = win::FileTimeFromUnixSeconds(1614834367), modifiedLocal{};
    // The catalog keeps local time, so the expected value goes through the same conversion and the
    // test holds in any time zone.
    FileTimeToLocalFileTime(&modifiedUtc, &modifiedLocal);
    SYSTEMTIME fixed{};
    fixed.wYear = 2020, fixed.wMonth = 2, fixed.wDay = 29, fixed.wHour = 12;
    FILETIME fixedTime{};
    // The fixed date is expected as entered: noon stays noon, with no shift between UTC and local
    // time.
    SystemTimeToFileTime(&fixed, &fixedTime);
    const struct {
        int mode;
        FILETIME expected;
    } cases[] = {{0, modifiedLocal}, {1, modifiedLocal}, {2, fixedTime}};
    for (const auto& c : cases) {
        // Empties the destination so that the copy is named a.jpg in each mode and not "a (2).jpg"
        // from the second on.
        fs::remove_all(dest_);
        auto session = Session();
        session->SetDateMode(c.mode);
        // Set in every mode, so modes 0 and 1 also show that they ignore it.
        session->SetFixedDate(fixed);
        MarkAll(*session);
        Run(*session);
        ASSERT_EQ(session->GetImportedCount(), 1);
        const DirEntryRefCountPtr item = session->GetLastImportedItem();
        EXPECT_EQ(item->GetPath(), Wide(dest_ / "a.jpg"));
        CDBTimestamp date;
        ASSERT_TRUE(item->GetAsset()->GetDatabaseDate(date, 3)) << c.mode;
        EXPECT_EQ(date, CDBTimestamp(c.expected)) << c.mode;
        bool differs = false;
        ASSERT_TRUE(item->GetAsset()->IsCatalogDifferentFromFile(differs, 3));
        EXPECT_EQ(differs, c.mode == 2) << "the fixed date is written back, mode " << c.mode;
    }
}

// Over a real catalog, each imported picture is joined to the categories of its record: a
// category made just before the import and one of the catalog's own, whether or not the record
// has anything for the picture's file. A record of categories alone writes nothing into the file,
// so the picture has no catalog record until its categories are joined.
TEST_F(ImporterTest, EachPictureIsJoinedToItsRecordsCategoriesInTheCatalog) {
    RealCatalog real;
    CDataManager& manager = *real.manager;
    // This manager is not the fixture's data_, so the image test set in the constructor does not
    // apply to it.
    manager.UsePlugInTests(&CodecPlugIns());
    const std::shared_ptr<CCategoryTree> tree = CCategoryTree::Build(&manager);
    ASSERT_NE(tree, nullptr);
    const CCategoryTree::CCategoryTreeNode* people = tree->FindChildByName(nullptr, L"People");
    const CCategoryTree::CCategoryTreeNode* holidays = tree->AddCategory(nullptr, L"Holidays", 0);
    ASSERT_TRUE(people && holidays);
    const int64_t peopleID = people->GetCategory()->GetID(), holidaysID = holidays->GetCategory()->GetID();
    const struct {
        const char* name;
        std::vector<int64_t> categories;
        const wchar_t* caption;
    } cases[] = {
        {"a.jpg", {holidaysID}, nullptr},
        {"b.jpg", {peopleID, holidaysID}, nullptr},
        {"c.jpg", {holidaysID}, L"Harbour at dusk"},
    };
    // Real JPEGs are made here instead of the filler bytes of Write, because c.jpg has a caption
    // to be written into it.
    for (const auto& c : cases)
        ToolOutput("convert -size 64x48 gradient:red-blue -quality 92 '" + (source_ / c.name).string() + "'");
    // The fixture's Session works over data_ and its fake catalog, so the frame and the session
    // are built by hand over the real manager.
    Frame frame(&manager);
    CImportSession session(&frame, Wide(source_).c_str(), CImportFileListModel::Factory());
    session.SetSourceKind(17);
    session.SetDestinationFolder(Wide(dest_).c_str());
    CImportFileListModel& list = List(session);
    ASSERT_EQ(list.GetItemCount(1), int(std::size(cases)));
    for (int i = 0; i < list.GetItemCount(1); ++i) {
        const std::string name = win::WideToUtf8(fs::path(list.GetItemPath(i)).filename().wstring());
        for (const auto& c : cases) {
            // Records are matched by file name, so the test does not depend on the order in which
            // the list holds the pictures.
            if (name != c.name) continue;
            CImportFileMetadata* record = list.GetItemMetadata(i);
            ASSERT_NE(record, nullptr);
            record->SetCategoryIds(c.categories);
            // Only c.jpg gets a value meant for the file. The other two records hold categories
            // alone and take the path on which the joining has to bring the picture into the
            // catalog.
            if (c.caption) record->SetValue(MetadataValue(manager.GetMetadataHandler()->GetField(376), c.caption));
        }
    }
    MarkAll(session);
    Run(session);
    EXPECT_TRUE(session.GetErrors().empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t asset = manager.GetDirEntry(Wide(dest_ / c.name))->GetAssetID(true);
        ASSERT_NE(asset, 0) << "the picture is catalogued";
        std::vector<int64_t> joined;
        ASSERT_EQ(real.catalog->GetAssetCategories(asset, joined), 513);
        // Compared as sets, so the order of the joined categories does not matter, but a missing
        // or an extra one does.
        EXPECT_EQ(std::set<int64_t>(joined.begin(), joined.end()),
                  std::set<int64_t>(c.categories.begin(), c.categories.end()));
    }
}

// ---- turning upright ----

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }
// With -n exiftool prints numbers and with -s3 the bare value, so an upright picture reads "1" and
// not a phrase.
std::string Tag(const fs::path& path, const char* tag) {
    return ToolOutput("exiftool -n -s3 -" + std::string(tag) + " " + Quoted(path));
}
// djpeg ignores the orientation tag and the rest of the metadata, so the sum depends on the stored
// pixels alone.
std::string Pixels(const fs::path& path) { return ToolOutput("djpeg -pnm " + Quoted(path) + " | md5sum"); }

// With the decoder's own turning off, orientation 6 is turned by 90 losslessly (the pixels
// jpegtran gives, upright for exiftool) and 3 is left as it is.
TEST_F(ImporterTest, AutoRotateTurnsOrientationSixAndLeavesThree) {
    CodecPlugIns();
    CDataManager plain;
    plain.GetMetadataHandler()->Load({});
    Frame frame(&plain);
    // No list factory is given: AutoRotate is called directly on an item, so this test never asks
    // the session for its list.
    CImportSession session(&frame, Wide(source_).c_str());
    CImporter importer(&session);
    // A run would create the destination, but there is no run here and the photos are made
    // directly in it.
    fs::create_directories(dest_);
    for (const int orientation : {6, 3}) {
        const fs::path photo = dest_ / ("photo" + std::to_string(orientation) + ".jpg"), peer = root_ / "peer.jpg";
        // The white box near one corner breaks the symmetry, so a turn the wrong way or a mirrored
        // picture gives other pixels. Both sides are multiples of 16, so a JPEG can be turned in
        // whole blocks with nothing left at the edges.
        ToolOutput("convert -size 64x48 gradient:red-blue -fill white -draw 'rectangle 5,5 20,15' -quality 92 " +
                   Quoted(photo));
        ToolOutput("exiftool -q -overwrite_original -n -Orientation=" + std::to_string(orientation) + " " +
                   Quoted(photo));
        // The picture for comparison has to be made first, because AutoRotate changes the photo in
        // place.
        ToolOutput("jpegtran -rotate 90 " + Quoted(photo) + " > " + Quoted(peer));
        const std::string before = Read(photo);
        // The orientation as the catalogue's scan keeps it on the copy's item.
        const DirEntryRefCountPtr item = plain.GetDirEntry(Wide(photo));
        const MetadataField* field = plain.GetMetadataHandler()->GetField(CRotate::kOrientationField);
        ASSERT_NE(field, nullptr);
        item->SetMetadataValue(CRotate::kOrientationField, MetadataValue(field, std::to_wstring(orientation)), 2, true);
        // The 0 says that the decoder does not turn pictures itself. With it, 6 calls for a turn
        // by 90 and 3 for none, as RotationAngle gives them.
        importer.AutoRotate(item, 0);
        if (orientation == 6) {
            EXPECT_EQ(Pixels(photo), Pixels(peer));
            EXPECT_EQ(Tag(photo, "Orientation"), "1");
            EXPECT_EQ(ToolOutput("identify -format '%w %h' " + Quoted(photo)), "48 64");
        } else {
            EXPECT_EQ(Read(photo), before) << "orientation 3 is not turned";
        }
    }
}

// A run turns a JPEG of orientation 6 upright and leaves a RAW file of the same orientation as
// the camera wrote it (here the same bytes under a RAW name).
TEST_F(ImporterTest, ARunTurnsJpegsUprightButNeverRawFiles) {
    CodecPlugIns();
    CDataManager plain;
    plain.GetMetadataHandler()->Load({});
    Frame frame(&plain);
    const fs::path jpeg = source_ / "a.jpg", raw = source_ / "b.CR2";
    ToolOutput("convert -size 64x48 gradient:red-blue -quality 92 " + Quoted(jpeg));
    ToolOutput("exiftool -q -overwrite_original -n -Orientation=6 " + Quoted(jpeg));
    // The bytes and the orientation are the same in both files, so the name alone can make the run
    // treat them differently.
    fs::copy_file(jpeg, raw);
    const std::string original = Read(raw);
    // Unlike the fixture's test this one compares case, and the two names here are spelled to
    // match it.
    plain.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg") || name.ends_with(L".CR2"); });
    auto session = std::make_unique<CImportSession>(&frame, Wide(source_).c_str(), CImportFileListModel::Factory());
    session->SetSourceKind(17);
    session->SetDestinationFolder(Wide(dest_).c_str());
    session->SetAutoRotate(1);
    MarkAll(*session);
    ASSERT_EQ(List(*session).GetItemCount(1), 2);
    ASSERT_TRUE(List(*session).IsItemRaw(1)) << "the RAW plug-in tells the RAW name";
    // Both copies' items know their orientation before the turn, as the catalogue's scan of a real
    // camera file keeps it.
    const MetadataField* field = plain.GetMetadataHandler()->GetField(CRotate::kOrientationField);
    ASSERT_NE(field, nullptr);
    Run(*session, nullptr, [&](CImporter::Step step, int, const std::wstring& path) {
        // The turn comes after this step, and the item exists by now. The hook relies on
        // GetDirEntry giving the same item the importer works with; a value set on another one
        // would leave a.jpg unturned.
        if (step == CImporter::Step::kCatalogued)
            plain.GetDirEntry(path)->SetMetadataValue(CRotate::kOrientationField, MetadataValue(field, L"6"), 2, true);
    });
    EXPECT_TRUE(session->GetErrors().empty());
    // After the turn the item itself reads 1 for the JPEG, while the RAW still reads 6. A missing
    // orientation becomes 0 and matches neither.
    for (const char* name : {"a.jpg", "b.CR2"})
        EXPECT_EQ(itemquery::Orientation(*plain.GetDirEntry(Wide(dest_ / name)).GetPointer(), 0, true).value_or(0),
                  name[0] == 'a' ? 1 : 6) << name;
    // The item and the file are checked separately, since the tag has to be reset in the file as
    // well for other programs to show it upright.
    EXPECT_EQ(Tag(dest_ / "a.jpg", "Orientation"), "1");
    EXPECT_EQ(ToolOutput("identify -format '%w %h' " + Quoted(dest_ / "a.jpg")), "48 64");
    EXPECT_EQ(Read(dest_ / "b.CR2"), original) << "a RAW file is never turned";
}

TEST(ImporterRotation, TheAngleByOrientationAndTheDecodersSetting) {
    // -1 means the picture is left alone. With the decoder's turning off, 6 gives 90 and 8 gives
    // 270; with it on, both give 0, which is kept distinct from -1. The whole text has to be a
    // number: "6x" counts as no orientation, just like an empty one.
    const struct {
        const wchar_t* orientation;
        int off, on;
    } cases[] = {
        {L"1", -1, -1}, {L"2", -1, 0}, {L"3", -1, 0}, {L"5", -1, 0}, {L"6", 90, 0},
        {L"8", 270, 0}, {L"", -1, -1}, {L"6x", -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CImporter::RotationAngle(c.orientation, 0), c.off) << win::WideToUtf8(c.orientation);
        EXPECT_EQ(CImporter::RotationAngle(c.orientation, 1), c.on) << win::WideToUtf8(c.orientation);
    }
}

// ---- the camera ----

class ImporterCamera : public ImporterTest {
protected:
    // A camera with DCIM/IMG_0001.JPG, and beside it the same picture's `twin` extension when
    // one is given.
    wia::ItemKey AddCamera(const std::string& bytes, int reportedSize, const wchar_t* twin = nullptr) {
        using namespace wia;
        // Items go into the fake first and the controller is refreshed at the end, so that it sees
        // the finished tree. The size the device reports is given apart from the bytes it
        // delivers, which lets a test make the two disagree. The returned key is that of the JPG,
        // never of the twin.
        fake_ = std::make_shared<FakeBackend>();
        CWIAController* controller = CWIAController::GetInstance(&data_);
        controller->SetBackend(fake_);
        DeviceInfo info{{L"Unique Device ID", std::wstring(L"cam-1")}};
        const ItemKey camera = fake_->AddDevice(info, {{kDeviceType, 0x20000}, {kItemFlags, kRoot | kFolder}});
        const ItemKey folder = fake_->AddItem(camera, {{kItemFlags, kFolder}, {kItemName, std::wstring(L"DCIM")}});
        const ItemKey item =
            fake_->AddItem(folder,
                           {{kItemFlags, kFile}, {kItemName, std::wstring(L"IMG_0001")},
                            {kFileNameExtension, std::wstring(L"JPG")}, {kItemSize, reportedSize},
                            {kFullItemName, std::wstring(L"/DCIM/IMG_0001.JPG")}},
                           bytes);
        if (twin)
            fake_->AddItem(folder,
                           {{kItemFlags, kFile}, {kItemName, std::wstring(L"IMG_0001")},
                            {kFileNameExtension, std::wstring(twin)}, {kItemSize, 3},
                            {kFullItemName, L"/DCIM/IMG_0001." + std::wstring(twin)}},
                           "raw");
        controller->Refresh();
        return item;
    }
    // Kept so that a test can change an item's properties after setup or look whether it is still
    // on the device.
    std::shared_ptr<wia::FakeBackend> fake_;
};

TEST_F(ImporterCamera, TheCopyTakesTheCamerasNameFirstThenTheTemplates) {
    const wia::ItemKey item = AddCamera("1234", 4);
    auto session = Session(CImportFileListModel::kCameraSource, L"cam-1");
    session->SetRenameTemplate(L"Trip_#");
    session->SetDeleteAfterImport(1);
    MarkAll(*session);
    std::vector<std::string> copied;
    Run(*session, nullptr, [&](CImporter::Step step, int, const std::wstring& path) {
        // Collects the names chosen for the copy. The rename to the template's name comes later
        // and is not told as this step, so the camera's name is expected alone.
        if (step == CImporter::Step::kNameChosen) copied.push_back(fs::path(win::WideToUtf8(path)).filename());
    });
    EXPECT_TRUE(session->GetErrors().empty());
    EXPECT_EQ(copied, std::vector<std::string>{"IMG_0001.JPG"});
    EXPECT_EQ(Files(dest_), std::vector<std::string>{"Trip_1.JPG"});
    EXPECT_EQ(Read(dest_ / "Trip_1.JPG"), "1234");
    EXPECT_EQ(fake_->Find(item), nullptr) << "the verified copy's original went";
    // The item has followed the rename and no longer points at the name the copy was first written
    // to.
    EXPECT_EQ(session->GetLastImportedItem()->GetPath(), Wide(dest_ / "Trip_1.JPG"));
}

TEST_F(ImporterCamera, ACamerasPairSharesTheTemplatesNameWhenItsFirstNameWasTaken) {
    AddCamera("1234", 4, L"CR2");
    fs::create_directories(dest_);
    // The RAW cannot have its camera name, so the two files of the pair are first copied under
    // different names. The template still has to give both of them the same number.
    std::ofstream(dest_ / "IMG_0001.CR2") << "old";
    auto session = Session(CImportFileListModel::kCameraSource, L"cam-1");
    session->SetRenameTemplate(L"Trip_#");
    MarkAll(*session);
    Run(*session);
    EXPECT_TRUE(session->GetErrors().empty());
    EXPECT_EQ(Files(dest_), (std::vector<std::string>{"IMG_0001.CR2", "Trip_1.CR2", "Trip_1.JPG"}));
}

// Subfolder mode 3 names the folder by the file's own day, every "m" of the pattern a month.
TEST_F(ImporterCamera, TheFilesOwnDayNamesItsFolder) {
    const wia::ItemKey item = AddCamera("1234", 4);
    // The fields are those of a SYSTEMTIME: year, month, weekday, day, then the time. So 2011, 7,
    // 0, 9 is 9 July 2011 and the folder is 2011-07-09.
    fake_->Find(item)->properties[wia::kItemTime] = std::vector<uint16_t>{2011, 7, 0, 9, 8, 7, 6, 0};
    // The property was changed after AddCamera had refreshed the controller, so a second refresh
    // is needed before the session lists the item.
    CWIAController::GetInstance(&data_)->Refresh();
    auto camera = Session(CImportFileListModel::kCameraSource, L"cam-1");
    camera->SetUseSubfolder(1);
    camera->SetSubfolder(L"yyyy-mm-dd", 1, 3);
    MarkAll(*camera);
    Run(*camera);
    EXPECT_TRUE(camera->GetErrors().empty());
    EXPECT_EQ(Files(dest_), std::vector<std::string>{"2011-07-09/IMG_0001.JPG"}) << "the device's day";

    // A file's day is its creation time: its birth time, else its last write (2009-05-06 here).
    fs::remove_all(dest_);
    const fs::path file = Write("a.jpg");
    const timespec times[2] = {{1241613296, 0}, {1241613296, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    struct statx st {};
    ASSERT_EQ(statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME, &st), 0);
    // The file system may not keep a birth time, and the mask tells whether it did. utimensat
    // cannot set it, so where it exists the expected day is the one on which this test runs, and
    // otherwise the one set above.
    const time_t born = (st.stx_mask & STATX_BTIME) ? time_t(st.stx_btime.tv_sec) : times[1].tv_sec;
    tm local{};
    // The folder is named by the local day, which near midnight can differ from the UTC day.
    localtime_r(&born, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    auto folder = Session();
    folder->SetUseSubfolder(1);
    folder->SetSubfolder(L"yyyy-mm-dd", 1, 3);
    MarkAll(*folder);
    Run(*folder);
    EXPECT_TRUE(folder->GetErrors().empty());
    EXPECT_EQ(Files(dest_), std::vector<std::string>{std::string(day) + "/a.jpg"});
}

TEST_F(ImporterCamera, ADeviceItemOfAnotherSizeIsNotDeleted) {
    // The device reports 99 bytes and delivers four. The copy stays in the destination, but it
    // does not match the reported size, so the original is kept and the error names it by its path
    // on the device.
    const wia::ItemKey item = AddCamera("1234", 99);
    auto session = Session(CImportFileListModel::kCameraSource, L"cam-1");
    session->SetDeleteAfterImport(1);
    MarkAll(*session);
    Run(*session);
    EXPECT_NE(fake_->Find(item), nullptr);
    EXPECT_EQ(session->GetErrors(), std::vector<std::wstring>{Error(kImportDeleteFailedText, "/DCIM/IMG_0001.JPG")});
    EXPECT_EQ(Files(dest_), std::vector<std::string>{"IMG_0001.JPG"});
}

TEST_F(ImporterCamera, ACameraCopyNeverReplacesAFile) {
    AddCamera("1234", 4);
    fs::create_directories(dest_);
    // The name is taken twice over: this file is there before the importer looks, which leads it
    // to 2, and the hook then takes 2 before the device's bytes arrive, which leads it to 3.
    std::ofstream(dest_ / "IMG_0001.JPG") << "old";
    auto session = Session(CImportFileListModel::kCameraSource, L"cam-1");
    MarkAll(*session);
    Run(*session, nullptr, [&](CImporter::Step step, int, const std::wstring& path) {
        // Another program takes the chosen name before the device has written.
        if (step == CImporter::Step::kNameChosen) std::ofstream(win::WideToUtf8(path)) << "theirs";
    });
    EXPECT_TRUE(session->GetErrors().empty());
    EXPECT_EQ(Read(dest_ / "IMG_0001.JPG"), "old");
    EXPECT_EQ(Read(dest_ / "IMG_0001 (2).JPG"), "theirs");
    EXPECT_EQ(Read(dest_ / "IMG_0001 (3).JPG"), "1234");
    EXPECT_EQ(Files(dest_), (std::vector<std::string>{"IMG_0001 (2).JPG", "IMG_0001 (3).JPG", "IMG_0001.JPG"}))
        << "no temporary file stays";
}

// ---- cancel and threads ----

TEST_F(ImporterTest, ACancelInACopyKeepsWhatCameBefore) {
    Write("a.jpg");
    // Twenty MiB takes the copy through more than one chunk, so a cancel at the first report falls
    // inside the copy and not after it.
    Write("b.jpg", std::string(20 << 20, 'b'));
    Write("c.jpg");
    auto session = Session();
    MarkAll(*session);
    Notices notices;
    // The copy reads the cancel at its next report: the one of its first chunk.
    std::atomic<bool> inBigCopy{false};
    notices.onProgress = [&](uint64_t) {
        if (inBigCopy) session->Cancel();
    };
    Run(*session, &notices, [&](CImporter::Step step, int index, const std::wstring&) {
        // Set anew at each step, so it is true from the moment b.jpg has its name until the next
        // step. Reports that belong to a.jpg therefore do not cancel, and c.jpg is never reached.
        inBigCopy = step == CImporter::Step::kNameChosen && index == 1;
    });
    EXPECT_EQ(notices.finished, 1);
    EXPECT_TRUE(session->GetErrors().empty()) << "a cancelled copy is no failure";
    EXPECT_EQ(Files(dest_), std::vector<std::string>{"a.jpg"}) << "nothing partial under any name";
    ASSERT_EQ(session->GetImportedCount(), 1);
    // The last imported item is still the one finished before the cancel, not the file that was
    // being copied.
    EXPECT_EQ(session->GetLastImportedItem()->GetPath(), Wide(dest_ / "a.jpg"));
}

TEST_F(ImporterTest, PauseResumeAndCancelFromAnotherThread) {
    // Fifty small files give the run many points between files at which a pause can take hold.
    // Numbering from 100 keeps the names equally long.
    for (int i = 0; i < 50; ++i) Write("f" + std::to_string(100 + i) + ".jpg", std::string(20000, char('a' + i % 26)));
    for (const bool cancel : {false, true}) {
        fs::remove_all(dest_);
        auto session = Session();
        MarkAll(*session);
        Notices notices;
        session->AddObserver(&notices);
        // Built here and not through Run, since the test has to reach Pause and Resume while the
        // import is going on in the worker.
        CImporter importer(session.get());
        std::thread worker([&] { importer.Run(); });
        // Stops early when the run is over, but a run may also finish in the middle of a round, so
        // Pause and Resume have to bear being called on a finished run.
        for (int round = 0; round < 20 && !notices.finished; ++round) {
            importer.Pause();
            importer.Pause();  // a second pause holds the same gate
            std::this_thread::yield();
            importer.Resume();
            // A second resume finds the run already going and has to do nothing.
            importer.Resume();
        }
        if (cancel) {
            importer.Pause();
            session->Cancel();  // ends the paused run without a resume
        }
        // The worker has to be done before the observer is removed and the counts are read. If the
        // cancel did not wake the paused run, this join would never return.
        worker.join();
        session->RemoveObserver(&notices);
        EXPECT_EQ(notices.finished, 1);
        if (!cancel) {
            EXPECT_EQ(Files(dest_).size(), 50u);
            EXPECT_EQ(session->GetImportedCount(), 50);
        }
        // A cancel between a file's copy and its cataloguing leaves that one copy in place,
        // uncounted: at most one file more than the count, never fewer.
        const int copied = int(Files(dest_).size());
        // With 17 pictures counted there may be 17 or 18 files. If the run was already over before
        // the cancel, both numbers are 50.
        EXPECT_GE(copied, session->GetImportedCount());
        EXPECT_LE(copied, session->GetImportedCount() + 1);
    }
}

}  // namespace
}  // namespace ImporterTest_cpp
