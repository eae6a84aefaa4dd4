// The import session: its settings' return rules, the run state and its notices, the RAW+JPEG
// pairs over a stand-in controller, the source's sync device in the data layer's fake catalog on
// test volumes, and the worker and the windows on it at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppInterface/ILumvueApp.h"
#include "Browser/IBrowser.h"
#include "BrowserTrees/CategoryTree.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FakeCatalog.h"
#include "Foundation/ResourceModule.h"
#include "Import/ImportSession.h"
#include "ImportTestFrame.h"
#include "TestVolumes.h"
#include "Win/WinTime.h"

namespace ImportSessionTest_cpp {
namespace {

using Frame = ImportTestFrame;

// One listed file of the stand-in controller.
struct Listed {
    std::wstring folder, name;
    // Raw and Movie each set one of these and Jpeg sets neither; the pair tests tell a RAW, a
    // movie and a JPEG apart by them and by the type text, not by the extension in the name.
    bool raw = false, media = false;
    std::wstring type;
};

// Stands in for the import window's file list. The per-item getters index with at() and throw
// std::out_of_range on a bad index, while GetItem checks the range itself and answers an empty
// handle.
class FakeFileList : public IImportFileList {
public:
    explicit FakeFileList(std::vector<Listed> items) : m_items(std::move(items)) {}
    int GetItemCount(int) override { return int(m_items.size()); }
    std::wstring GetItemFileName(int i) override { return m_items.at(size_t(i)).name; }
    bool IsItemRaw(int i) override { return m_items.at(size_t(i)).raw; }
    bool IsItemMedia(int i) override { return m_items.at(size_t(i)).media; }
    std::wstring GetItemTypeCode(int i) override { return m_items.at(size_t(i)).type; }
    DirEntryRefCountPtr GetItem(int i) override {
        if (i < 0 || size_t(i) >= m_items.size()) return {};
        // Builds a new entry on each call, so two requests for one index give different objects.
        // Compare the paths of such items, not their pointers.
        return new CDirEntry(m_items[size_t(i)].folder + L"/" + m_items[size_t(i)].name, FindData());
    }

private:
    std::vector<Listed> m_items;
};

// The list is captured by value, so the factory stays usable after the caller's argument is gone,
// and each call makes a controller with its own copy.
CImportSession::FileListFactory ListOf(std::vector<Listed> items) {
    return [items](CImportSession&) { return std::make_unique<FakeFileList>(items); };
}

// Every notice the session sent, as the kind and the record's numbers.
struct Notices : Observer {
    int32_t Update(Observable*, UpdateType* update) override {
        // Each notice adds its kind, but only progress and current-item notices add numbers. The
        // two vectors can therefore differ in length and must not be read as parallel: a finished
        // notice leaves values as it was.
        kinds.push_back(update->kind);
        if (update->kind == kImportUpdateProgress) {
            const auto* progress = static_cast<ImportProgressUT*>(update);
            values.push_back({progress->done, progress->total});
        } else if (update->kind == kImportUpdateCurrentItem) {
            values.push_back({uint64_t(static_cast<ImportCurrentItemUT*>(update)->index), 0});
        }
        return 1;
    }
    std::vector<int32_t> kinds;
    std::vector<std::pair<uint64_t, uint64_t>> values;
};

// Counts the calls that the session passes on, so a test can tell a pause that reached the task
// from one that the session dropped.
struct CountingTask : IImportTask {
    void Pause() override { ++pauses; }
    void Resume() override { ++resumes; }
    int pauses = 0, resumes = 0;
};

// The ticks of a time in UTC.
uint64_t Ticks(const SYSTEMTIME& time) {
    FILETIME ticks{};
    EXPECT_TRUE(SystemTimeToFileTime(&time, &ticks));
    // Counts of 100 nanoseconds since 1601, which makes two times comparable as plain integers.
    return FileTimeToU64(ticks);
}

TEST(ImportSession, StartsWithTheInitialValues) {
    SYSTEMTIME before{}, after{};
    // The clock is read on both sides of the constructor, so the fixed date has to lie between the
    // two readings. Equality is allowed because SYSTEMTIME counts whole milliseconds and all three
    // can fall in the same one.
    GetSystemTime(&before);
    CImportSession session(nullptr, L"/media/card");
    GetSystemTime(&after);
    EXPECT_EQ(session.GetSubfolderMode(), 4);
    EXPECT_EQ(session.GetSourceKind(), 2);
    EXPECT_EQ(session.GetSourcePath(), L"/media/card");
    EXPECT_EQ(session.IsCancelled(), 0);
    EXPECT_EQ(session.IsFinished(), 0);
    // The fixed date is the UTC time of the construction.
    EXPECT_LE(Ticks(before), Ticks(session.GetFixedDate()));
    EXPECT_LE(Ticks(session.GetFixedDate()), Ticks(after));
    // Checks the Windows-style clock against the C library's: the seconds from 1601 to 1970 are
    // added, then seconds become 100-nanosecond ticks. The limit of 600000000 ticks is 60 seconds.
    const uint64_t now = (uint64_t(std::time(nullptr)) + 11644473600u) * 10000000u;
    // The smaller value is taken from the larger, because the ticks are unsigned and a negative
    // difference would wrap to a huge number.
    EXPECT_LT(std::max(now, Ticks(after)) - std::min(now, Ticks(after)), 600000000u) << "within a minute of UTC";
    EXPECT_EQ(session.GetFileListController(), nullptr) << "no controller without a factory";
    EXPECT_EQ(session.GetCategoryTree(), nullptr) << "no tree without a frame";
    EXPECT_EQ(session.GetSyncDeviceId(), -1) << "no sync device without a catalog";
}

// The texts' getters answer 0 and leave the output as it was when there is nothing to give.
TEST(ImportSession, SettingsGiveTheirTextsOnlyWhenThereAreAny) {
    CImportSession session(nullptr, L"/media/card");
    std::wstring out = L"kept";
    // 7 is neither 0 nor 1, so it shows whether a getter wrote the flag at all; the text "kept"
    // does the same for the string.
    int isDate = 7;
    EXPECT_EQ(session.GetRenameTemplate(out), 0);
    EXPECT_EQ(session.GetBackupFolder(out), 0);
    EXPECT_EQ(out, L"kept");
    EXPECT_EQ(session.GetSubfolder(out, &isDate), 1) << "mode 4 names the source's own path";
    EXPECT_EQ(out, L"");
    EXPECT_EQ(isDate, 0);

    // An empty text counts as nothing to give in mode 3 but as a valid answer in mode 4, where it
    // stands for the source's own path. A null text in mode 0 gives nothing either.
    const struct {
        const wchar_t* text;
        int isDate, mode, expected;
        std::wstring out;
    } subfolders[] = {
        {nullptr, 0, 0, 0, L"kept"},
        {L"", 1, 3, 0, L"kept"},
        {L"", 0, 4, 1, L""},
        {L"Trip", 0, 0, 1, L"Trip"},
        {L"%Y-%m", 1, 3, 1, L"%Y-%m"},
    };
    // One session runs through all the rows, so each row also shows that SetSubfolder replaces the
    // text, the flag and the mode of the row before.
    for (const auto& c : subfolders) {
        session.SetSubfolder(c.text, c.isDate, c.mode);
        // Both outputs are reset before each call; otherwise a value written in an earlier row
        // could pass for one left untouched in this one.
        out = L"kept", isDate = 7;
        EXPECT_EQ(session.GetSubfolder(out, &isDate), c.expected) << c.mode;
        EXPECT_EQ(out, c.out) << c.mode;
        EXPECT_EQ(isDate, c.expected ? c.isDate : 7) << c.mode;
        EXPECT_EQ(session.GetSubfolderMode(), c.mode);
    }

    session.SetRenameTemplate(L"IMG_###");
    session.SetBackupFolder(L"/backup");
    EXPECT_EQ(session.GetRenameTemplate(out), 1);
    EXPECT_EQ(out, L"IMG_###");
    EXPECT_EQ(session.GetBackupFolder(out), 1);
    EXPECT_EQ(out, L"/backup");
    // A null text takes the template away again. The output still holds "/backup" from the call
    // before, which shows that the failing getter did not clear it.
    session.SetRenameTemplate(nullptr);
    EXPECT_EQ(session.GetRenameTemplate(out), 0);
    EXPECT_EQ(out, L"/backup");
}

TEST(ImportSession, TheRunReportsProgressWithinTheTotalTheEndAndEachItem) {
    CImportSession session(nullptr, L"/media/card");
    Notices notices;
    session.AddObserver(&notices);
    // Progress above the total is stored as the total: 150 of 100 becomes 100. The row at
    // UINT64_MAX exceeds its total by one at the very top of the range, and the last row needs
    // more than 32 bits, since the low 32 bits of 1 << 40 are all 0.
    const struct {
        uint64_t done, total, storedDone;
    } cases[] = {
        {150, 100, 100},
        {40, 100, 40},
        {0, 0, 0},
        {UINT64_MAX, UINT64_MAX - 1, UINT64_MAX - 1},
        {1ull << 40, 1ull << 41, 1ull << 40},
    };
    for (const auto& c : cases) {
        session.SetProgress(c.done, c.total);
        uint64_t total = 0;
        EXPECT_EQ(session.GetProgress(&total), c.storedDone);
        EXPECT_EQ(total, c.total);
        ASSERT_FALSE(notices.values.empty());
        EXPECT_EQ(notices.values.back(), std::make_pair(c.storedDone, c.total));
    }
    // The total's pointer may be null for a caller that wants the done count alone; the answer is
    // still that of the last row.
    EXPECT_EQ(session.GetProgress(nullptr), 1ull << 40);
    session.NotifyCurrentItem(5);
    session.SetFinished();
    EXPECT_EQ(session.IsFinished(), 1);
    // Five progress notices (0), one for each row above, then the current item (2) and the end
    // (1). A changed numbering of the kinds or a skipped notice would show here.
    const std::vector<int32_t> kinds = {0, 0, 0, 0, 0, 2, 1};
    EXPECT_EQ(notices.kinds, kinds);
    // The finished notice carries no numbers, so the last pair recorded is still the current
    // item's index 5.
    EXPECT_EQ(notices.values.back(), std::make_pair(uint64_t(5), uint64_t(0)));
    // The observer is declared after the session and is destroyed before it, so it is taken off
    // while it still exists.
    session.RemoveObserver(&notices);
}

TEST(ImportSession, PauseAndResumeGoThroughTheTaskOnly) {
    CImportSession session(nullptr, L"/media/card");
    // With no task attached, Pause changes nothing: the session must not call itself paused when
    // there is nobody to hold the work.
    session.Pause();
    EXPECT_EQ(session.IsPaused(), 0);
    session.Resume();
    EXPECT_EQ(session.IsPaused(), 0);
    CountingTask task;
    session.SetTask(&task);
    session.Pause();
    EXPECT_EQ(session.IsPaused(), 1);
    EXPECT_EQ(task.pauses, 1);
    session.Resume();
    EXPECT_EQ(session.IsPaused(), 0);
    EXPECT_EQ(task.resumes, 1);
    // The task is a local that is destroyed before the session, so it is detached here. The Pause
    // that follows must not reach it, and its count stays at 1.
    session.SetTask(nullptr);
    session.Pause();
    EXPECT_EQ(task.pauses, 1);
}

TEST(ImportSession, ErrorsImportedItemsAndDestinationFoldersKeepTheirOrder) {
    CImportSession session(nullptr, L"/media/card");
    session.AddError(L"first");
    session.AddError(L"second");
    EXPECT_EQ(session.GetErrors(), (std::vector<std::wstring>{L"first", L"second"}));

    EXPECT_FALSE(session.GetLastImportedItem());
    session.AddImportedItem(DirEntryRefCountPtr());
    EXPECT_EQ(session.GetImportedCount(), 0) << "an empty handle is not added";
    // Four items but three folders: x.jpg and y.jpg share "/pictures/a", which is kept once, at
    // the place where it first appeared.
    for (const wchar_t* path : {L"/pictures/a/x.jpg", L"/pictures/a/y.jpg", L"/pictures/A/z.jpg", L"/pictures/x.jpg"}) {
        DirEntryRefCountPtr item(new CDirEntry(path, FindData()));
        session.AddImportedItem(item);
        session.AddDestinationFolderOf(item);
    }
    EXPECT_EQ(session.GetImportedCount(), 4);
    EXPECT_EQ(session.GetLastImportedItem()->GetPath(), L"/pictures/x.jpg");
    // Folders are exact keys: "/pictures/A" is a folder of its own.
    EXPECT_EQ(session.GetDestinationFolders(),
              (std::vector<std::wstring>{L"/pictures/a", L"/pictures/A", L"/pictures"}));
}

TEST(ImportSession, TheCurrentItemIsTheControllersItemAtTheIndex) {
    CImportSession session(nullptr, L"/media/card", ListOf({{L"/media/card/DCIM", L"IMG_1.JPG", false, false, L"JPG"}}));
    session.SetCurrentItem(0);
    ASSERT_TRUE(session.GetCurrentItem());
    EXPECT_EQ(session.GetCurrentItem()->GetPath(), L"/media/card/DCIM/IMG_1.JPG");
    // Index 3 is past the one-item list. The current item becomes empty instead of staying at the
    // item chosen before.
    session.SetCurrentItem(3);
    EXPECT_FALSE(session.GetCurrentItem());
}

// ---- pairs ----

Listed Raw(std::wstring name, std::wstring type, std::wstring folder = L"/card/DCIM/100") {
    // Raw and Jpeg default to the same folder, so a table row names a folder just where it
    // differs.
    return {std::move(folder), std::move(name), true, false, std::move(type)};
}
Listed Jpeg(std::wstring name, std::wstring folder = L"/card/DCIM/100") {
    return {std::move(folder), std::move(name), false, false, L"JPG"};
}
Listed Movie(std::wstring name, std::wstring type) { return {L"/card/DCIM/100", std::move(name), false, true, std::move(type)}; }

TEST(ImportPairs, EveryRawPairsWithTheFirstJpegOfItsExactBaseName) {
    // A pair maps the RAW's index to the JPEG's, wherever the two stand in the list: with the JPEG
    // at 0 and the RAW at 1 the pair is {1, 0}. When two RAWs share a base name, the earlier one
    // takes the JPEG and the later one stays without a pair.
    const struct {
        const char* what;
        std::vector<Listed> items;
        CImportSession::PairMap pairs;
    } cases[] = {
        {"the JPEG of another case is another file",
         {Raw(L"IMG_1.CR2", L"CR2"), Jpeg(L"IMG_1.JPG"), Jpeg(L"img_1.jpg")},
         {{0, 1}}},
        {"a second JPEG of the name in another folder is ignored",
         {Raw(L"IMG_1.CR2", L"CR2"), Jpeg(L"IMG_1.JPG"), Jpeg(L"IMG_1.JPG", L"/card/DCIM/101")},
         {{0, 1}}},
        {"the JPEG may come first",
         {Jpeg(L"IMG_1.JPG"), Raw(L"IMG_1.CR2", L"CR2")},
         {{1, 0}}},
        {"a movie pairs as a RAW does", {Movie(L"MVI_2.AVI", L"AVI"), Jpeg(L"MVI_2.JPG")}, {{0, 1}}},
        {"a sound too", {Jpeg(L"S_3.JPG"), Movie(L"S_3.WAV", L"WAV")}, {{1, 0}}},
        {"the first RAW of a base name wins",
         {Raw(L"IMG_4.CR2", L"CR2"), Raw(L"IMG_4.DNG", L"DNG"), Jpeg(L"IMG_4.JPG")},
         {{0, 2}}},
        {"only the JPG type pairs", {Raw(L"IMG_5.CR2", L"CR2"), {L"/card", L"IMG_5.TIF", false, false, L"TIF"}}, {}},
        {"a JPEG alone pairs with nothing", {Jpeg(L"IMG_6.JPG"), Raw(L"IMG_7.CR2", L"CR2")}, {}},
        {"a name without an extension is its own base",
         {Raw(L"IMG_8", L"CR2"), Jpeg(L"IMG_8.JPG")},
         {{0, 1}}},
    };
    for (const auto& c : cases) {
        CImportSession session(nullptr, L"/card", ListOf(c.items));
        session.BuildAllPairs();
        EXPECT_EQ(session.GetPairs(), c.pairs) << c.what;
    }
}

TEST(ImportPairs, ACancelledImportBuildsNoPairs) {
    // The same RAW and JPEG pair as {0, 1} in the table above, so the empty map here comes from
    // the cancel alone.
    CImportSession session(nullptr, L"/card", ListOf({Raw(L"IMG_1.CR2", L"CR2"), Jpeg(L"IMG_1.JPG")}));
    session.Cancel();
    session.BuildAllPairs();
    EXPECT_TRUE(session.GetPairs().empty());
}

TEST(ImportPairs, FlaggedItemsPairKeyedOnTheEarlierItemWhenItIsRawElseOnTheLater) {
    // By index: A is 0 and 1 with the RAW first, B is 2 and 3 and C is 4 and 5 with the JPEG
    // first, D is a movie at 6 and its JPEG at 7. Even with all of them flagged, 6 and 7 do not
    // pair, though BuildAllPairs does pair a movie.
    const std::vector<Listed> items = {Raw(L"A.CR2", L"CR2"), Jpeg(L"A.JPG"), Jpeg(L"B.JPG"), Raw(L"B.NEF", L"NEF"),
                                       Jpeg(L"C.JPG"), Raw(L"C.CR2", L"CR2"), Movie(L"D.AVI", L"AVI"), Jpeg(L"D.JPG")};
    const struct {
        const char* what;
        // One flag for each list index. The list may be shorter than the items, as the empty row
        // shows, or longer, as the row with 11 flags for 8 items does.
        std::vector<char> flags;
        CImportSession::PairMap pairs;
    } cases[] = {
        {"all flagged", {1, 1, 1, 1, 1, 1, 1, 1}, {{0, 1}, {3, 2}, {5, 4}}},
        {"an unflagged JPEG pairs with nothing", {1, 0, 1, 1, 0, 0, 0, 0}, {{3, 2}}},
        {"flags past the list are ignored", {0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1}, {{5, 4}}},
        {"nothing flagged", {}, {}},
    };
    for (const auto& c : cases) {
        CImportSession session(nullptr, L"/card", ListOf(items));
        session.BuildPairsForFlags(c.flags);
        EXPECT_EQ(session.GetPairs(), c.pairs) << c.what;
    }
}

TEST(ImportPairs, PairsAreFoundAndRemovedFromEitherSide) {
    CImportSession session(nullptr, L"/card",
                           ListOf({Raw(L"A.CR2", L"CR2"), Jpeg(L"A.JPG"), Raw(L"B.CR2", L"CR2"), Jpeg(L"B.JPG")}));
    session.BuildAllPairs();
    ASSERT_EQ(session.GetPairs(), (CImportSession::PairMap{{0, 1}, {2, 3}}));
    CImportSession::PairMap::iterator at;
    EXPECT_EQ(session.FindPairByRaw(2, &at), 1);
    EXPECT_EQ(at->second, 3);
    // Item 1 is a JPEG, so it is a value of the map and not a key. The iterator's pointer may be
    // null when the caller only asks whether there is a pair.
    EXPECT_EQ(session.FindPairByRaw(1, nullptr), 0);
    EXPECT_EQ(session.FindPairByJpeg(1, &at), 1);
    EXPECT_EQ(at->first, 0);
    EXPECT_EQ(session.FindPairByJpeg(0, nullptr), 0);
    session.RemovePairOf(3);  // a JPEG: the pair that holds it
    EXPECT_EQ(session.GetPairs(), (CImportSession::PairMap{{0, 1}}));
    session.RemovePairOf(0);  // a RAW: the pair keyed by it
    EXPECT_TRUE(session.GetPairs().empty());
}

// ---- the sync device ----

class SyncDevice : public testing::Test {
protected:
    SyncDevice() {
        // Two mounts carry a volume serial, one below and one above 0x7FFFFFFF so that the sign
        // shows. The others have none to offer: a bare device, a memory file system and a network
        // share.
        mounts_ = {Mount(L"/", L"ext4", dev_.BareDevice("vda1"), 1),
                   Mount(L"/media/card", L"vfat", dev_.Device("sdb1", "1234-ABCD"), 17),
                   Mount(L"/media/high", L"vfat", dev_.Device("sdc1", "ABCD-1234"), 33),
                   Mount(L"/media/ram", L"tmpfs", L"tmpfs", 49),
                   Mount(L"/net/nas", L"nfs", L"nas:/export", 3)};
        // The factory reads the mounts through the lambda, so sessions see this table and not
        // those of the machine that runs the test.
        data_.GetFolderFactory().SetMountSource([this] { return mounts_; }, dev_.Sources());
        bundle_.SetString(CImportSession::kSyncDeviceNameText, L"Card %s");
        previous_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
    }
    // The default module is a bare pointer to bundle_, a member of this fixture, so the earlier
    // one is put back before the member goes.
    ~SyncDevice() override { SetDefaultResourceModule(previous_); }

    int64_t AddRecord(const std::wstring& ident, DBTriState push, DBTriState pull) {
        CDBSyncDeviceRec record;
        record.Name = L"seeded";
        record.DeviceIdent = ident;
        record.IsPush = push, record.IsPull = pull;
        // The record goes straight into the catalog without a session, and the catalog writes the
        // new ID back into it.
        catalog_.AddSyncDevice(record);
        EXPECT_GT(record.ID, 0);
        return record.ID;
    }

    // A card's record has 255 in both its push and its pull field. A record with 1 in either is a
    // job, even when its identity text is the same.
    static constexpr DBTriState kCard = DBTriState(uint8_t(255)), kJob = 1;
    // The member order matters: the manager holds the catalog's address and the frame the
    // manager's, so each is built after what it points to and destroyed before it.
    DeviceTree dev_;
    std::vector<MountEntry> mounts_;
    FakeCatalog catalog_;
    CDataManager data_{&catalog_};
    Frame frame_{&data_};
    ResourceModule bundle_;
    const ResourceModule* previous_ = nullptr;
};

TEST_F(SyncDevice, TheSourceSerialIsThatOfTheMountHoldingIt) {
    // The serial text is the 32-bit volume number in signed decimal. 0x1234ABCD is 305441741;
    // 0xABCD1234 is 2882343476, above the signed range, so 4294967296 comes off and -1412623820 is
    // written.
    const struct {
        const wchar_t* source;
        const wchar_t* serial;
    } cases[] = {
        {L"/media/card", L"305441741"},                // 0x1234ABCD
        {L"/media/card/DCIM/100CANON", L"305441741"},  // a folder takes its mount's
        {L"/media/high", L"-1412623820"},              // 0xABCD1234, signed as "%d" writes it
        {L"/media/ram", L""},                          // no identity
        {L"/net/nas/photos", L""},                     // remote
        {L"", L""},
    };
    for (const auto& c : cases) {
        CImportSession session(&frame_, c.source);
        EXPECT_EQ(session.GetSourceVolumeSerial(), c.serial) << c.source;
    }
}

TEST_F(SyncDevice, TheLastCardRecordOfTheSerialIsTaken) {
    AddRecord(L"305441741", kCard, kCard);
    // Of the four records, the first two match the serial as cards, the third is a job and the
    // fourth is another card. The later of the two matches wins.
    const int64_t later = AddRecord(L"305441741", kCard, kCard);
    AddRecord(L"305441741", kJob, kCard);   // a job of the same number is no card
    AddRecord(L"-1412623820", kCard, kCard);
    CImportSession session(&frame_, L"/media/card/DCIM");
    EXPECT_EQ(session.GetSyncDeviceId(), later);
    EXPECT_EQ(catalog_.syncDevices.size(), 4u) << "nothing added";
    // The second request is answered from what the session kept, which the count of list requests
    // below confirms.
    EXPECT_EQ(session.GetSyncDeviceId(), later);
    EXPECT_EQ(catalog_.Count("GetSyncDeviceList"), 1) << "looked up once";
}

TEST_F(SyncDevice, AnUnknownCardIsRecordedByName) {
    AddRecord(L"-1412623820", kCard, kCard);
    CImportSession session(&frame_, L"/media/card");
    const int64_t id = session.GetSyncDeviceId();
    ASSERT_GT(id, 0);
    // Asserted before the record is read, because indexing the map with a missing id would insert
    // an empty record and hide the failure.
    ASSERT_EQ(catalog_.syncDevices.count(id), 1u);
    const FakeCatalog::SyncDevice& record = catalog_.syncDevices[id];
    EXPECT_EQ(record.name, L"Card 305441741");
    EXPECT_EQ(record.deviceIdent, L"305441741");
    EXPECT_EQ(uint8_t(record.isPush), 255);
    EXPECT_EQ(uint8_t(record.isPull), 255);
    EXPECT_TRUE(record.rules.empty());
    EXPECT_EQ(catalog_.syncDevices.size(), 2u);
    EXPECT_EQ(session.GetSyncDeviceId(), id);
}

TEST_F(SyncDevice, ACatalogThatRefusesLeavesNoneAndIsAskedAgain) {
    for (const char* request : {"GetSyncDeviceList", "AddSyncDevice"}) {
        // The request fails until it is scripted back to 0. When the listing fails, nothing may be
        // added either: the card could already be on record, and an add made blindly would
        // duplicate it.
        catalog_.Script(request, 1025);
        CImportSession session(&frame_, L"/media/card");
        EXPECT_EQ(session.GetSyncDeviceId(), -1) << request;
        EXPECT_TRUE(catalog_.syncDevices.empty()) << request;
        catalog_.Script(request, 0);
        // The same session is asked again. A failure is not remembered as a success is, so the
        // card gets its id once the catalog answers.
        const int64_t id = session.GetSyncDeviceId();
        EXPECT_GT(id, 0) << request;
        EXPECT_EQ(catalog_.syncDevices.size(), 1u) << request;
        // The next round expects an empty catalog after its failure and exactly one record after
        // its retry.
        catalog_.syncDevices.clear();
    }
}

// Every volume without identity has serial 0: a record of it would stand for all of them.
TEST_F(SyncDevice, ASourceWithoutAVolumeSerialGetsNoSyncDevice) {
    // Both records are bait: their identities are the two ways a missing serial could be written,
    // and both are marked as cards, so a lookup by an empty or zero serial would find one.
    AddRecord(L"0", kCard, kCard);
    AddRecord(L"", kCard, kCard);
    for (const wchar_t* source : {L"/media/ram", L"/net/nas/photos"}) {
        CImportSession session(&frame_, source);
        // Clears the requests counted so far, so the 0 below proves that this session turned back
        // before it asked the catalog for its list.
        catalog_.ResetCounts();
        EXPECT_EQ(session.GetSyncDeviceId(), -1) << source;
        EXPECT_EQ(catalog_.syncDevices.size(), 2u) << source;
        EXPECT_EQ(catalog_.Count("GetSyncDeviceList"), 0) << source;
    }
}

// ---- the category tree ----

class TreeApp : public ILumvueApp {
public:
    explicit TreeApp(std::shared_ptr<CCategoryTree> tree) : m_tree(std::move(tree)) {}
    std::wstring GetKeyPath() const override { return L"Software\\Test"; }
    int GetBrowserFrameCount() const override { return 1; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
    std::shared_ptr<CCategoryTree> GetCategoryTree(CDataManager* manager, bool build) override {
        ++asked;
        askedFor = manager;
        // Gives the tree only to a caller that also asks for it to be built, so a session that
        // passed false would get null even when the tree is available.
        return build && available ? m_tree : nullptr;
    }
    int asked = 0;
    CDataManager* askedFor = nullptr;
    bool available = false;

private:
    std::shared_ptr<CCategoryTree> m_tree;
};

TEST_F(SyncDevice, TheCategoryTreeIsTheApplicationsForTheFramesCatalog) {
    auto tree = std::make_shared<CCategoryTree>(CCategoryTree::MakeRootNode(), &data_);
    TreeApp app(tree);
    // The application pointer is global and app is a local, so the earlier value is restored
    // before the test ends.
    ILumvueApp* saved = GetLumvueApp();
    SetLumvueApp(&app);
    {
        CImportSession session(&frame_, L"/media/card");
        EXPECT_EQ(session.GetCategoryTree(), nullptr) << "none yet";
        app.available = true;
        EXPECT_EQ(session.GetCategoryTree(), tree.get()) << "asked again";
        EXPECT_EQ(session.GetCategoryTree(), tree.get());
        // Three calls but two requests: the null answer was not kept, and the tree, once given,
        // was.
        EXPECT_EQ(app.asked, 2);
        EXPECT_EQ(app.askedFor, &data_);
        // The three owners are this test's pointer, the application's member and the session.
        EXPECT_EQ(tree.use_count(), 3) << "the session holds it beside the application";
    }
    EXPECT_EQ(tree.use_count(), 2) << "and lets go of it with the session";
    SetLumvueApp(saved);
}

// ---- threads ----

// The worker reports while the window side cancels and two of its threads make the controller
// at once: one controller is made, and the worker stops at the cancel.
TEST(ImportSessionThreads, TheWorkerAndTheWindowsShareTheSession) {
    // Atomic because, if the session did not guard the making, both window threads could run the
    // factory at once.
    std::atomic<int> made{0};
    CImportSession session(nullptr, L"/card", [&made](CImportSession&) {
        ++made;
        return std::make_unique<FakeFileList>(std::vector<Listed>{Jpeg(L"A.JPG")});
    });
    struct Counter : Observer {
        int32_t Update(Observable*, UpdateType* update) override {
            if (update->kind == kImportUpdateProgress) ++progress;
            if (update->kind == kImportUpdateFinished) finished = true;
            return 1;
        }
        // Update runs on the worker's thread while the test thread owns the counter, hence the
        // atomics.
        std::atomic<int> progress{0};
        std::atomic<bool> finished{false};
    } counter;
    session.AddObserver(&counter);
    std::atomic<int> rounds{0};
    std::thread worker([&] {
        // Each round sends one progress notice, adds one error and counts itself once, so the
        // three totals must agree at the end. The loop may run past 1000; the session then holds
        // the progress at the total.
        for (uint64_t done = 0; !session.IsCancelled(); ++done) {
            session.SetProgress(done, 1000);
            session.AddError(L"a file could not be copied");
            ++rounds;
        }
        session.SetFinished();
    });
    while (rounds.load() < 10) std::this_thread::yield();
    // Releases both window threads together, so that their first requests for the controller
    // overlap as closely as possible.
    std::barrier start(2);
    // Each thread writes its own slot, and both are read after the joins, so the slots need no
    // lock.
    IImportFileList* lists[2] = {};
    std::thread windows[2];
    for (int i = 0; i < 2; ++i)
        windows[i] = std::thread([&, i] {
            start.arrive_and_wait();
            lists[i] = session.GetFileListController();
        });
    for (std::thread& window : windows) window.join();
    session.Cancel();
    // The worker has to end before the totals are compared; until then it may still be in a round
    // that has added an error but not yet counted it.
    worker.join();
    EXPECT_EQ(made.load(), 1);
    EXPECT_NE(lists[0], nullptr);
    EXPECT_EQ(lists[0], lists[1]);
    EXPECT_TRUE(counter.finished.load());
    // Read after the finished notice, as the windows do.
    EXPECT_EQ(int(session.GetErrors().size()), rounds.load());
    EXPECT_EQ(counter.progress.load(), rounds.load());
    session.RemoveObserver(&counter);
}

}  // namespace
}  // namespace ImportSessionTest_cpp
