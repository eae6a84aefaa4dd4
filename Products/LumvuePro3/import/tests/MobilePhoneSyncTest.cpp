// The phone sync over a phone folder and a destination of the test's own, with the test's own
// registry: the settings' defaults and order, a first run that copies everything and a second
// that copies only what is new or changed, the two scan records as the sqlite3 shell reads them
// from the hive, free names and dated folders, the removal from the phone only of checked copies,
// copies that fail (as an unprivileged user) and names that cannot be keys, and start, stop and
// destruction in quick succession on the worker.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "BrowserTrees/ProgressRecord.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FakeCatalog.h"
#include "Import/MobilePhoneSync.h"
#include "ImportTestFiles.h"
#include "ImportTestFrame.h"
#include "Registry/RegistryStore.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"
#include "Unprivileged.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace MobilePhoneSyncTest_cpp {
namespace {

namespace fs = std::filesystem;
using importtest::Files;

// The same key twice, wide for the sync and narrow for the SQL below. The two must stay equal:
// Layout and Recorded cut their paths by sizeof kAppKey, so a key changed in one place alone makes
// them find nothing or cut at the wrong character.
constexpr wchar_t kApp[] = L"Software\\Lumvue Test\\Phone";
constexpr char kAppKey[] = "Software\\Lumvue Test\\Phone";
// 2026-06-01 12:00:00 UTC: photos get fixed times, so that a change of time is one the test made.
constexpr time_t kTaken = 1780315200;

std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// A file that cannot be opened reads as an empty string, so a comparison with expected bytes fails
// for a missing copy too.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Sets the access and the modification time alike. A failed assertion leaves this function but not
// the calling test, which goes on with the file's old time and the failure noted.
void SetTime(const fs::path& path, time_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The copy page as the worker sees it: every message, and a wait for the end of a run.
class Window : public IPostTarget {
public:
    // The worker calls this while the test thread waits or reads, so both fields change under the
    // lock. For a copied photo wParam is kept as it came; the tests expect a running count there:
    // 1, 2, 3.
    void PostToWindow(int message, uintptr_t wParam, intptr_t) override {
        std::lock_guard lock(m_lock);
        if (message == CMobilePhoneSync::kCopiedMessage) m_copied.push_back(wParam);
        if (message == CMobilePhoneSync::kFinishedMessage) ++m_finished;
        m_changed.notify_all();
    }
    // Finished runs are counted, so a run that ends before the wait begins is still seen. The
    // count is not reset: once one run has ended, WaitFinished() returns at once, and a second run
    // needs runs = 2 or a new Window. There is no time limit, so a run that posts no finish hangs
    // the test.
    void WaitFinished(int runs = 1) {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return m_finished >= runs; });
    }
    // Returns a copy made under the lock, since the worker may still be adding to the list.
    std::vector<uintptr_t> Copied() {
        std::lock_guard lock(m_lock);
        return m_copied;
    }
    int Finished() {
        std::lock_guard lock(m_lock);
        return m_finished;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<uintptr_t> m_copied;
    int m_finished = 0;
};

// The frame's file list, as BrowseToDestination hands it the destination.
class Frame : public ImportTestFrame {
public:
    using ImportTestFrame::ImportTestFrame;
    // Keeps the paths and not the items, so the test can read them after the caller's table is
    // gone.
    void BrowseItems(const CDirRefTable& items, int, int) override {
        for (int i = 0; i < items.GetCount(); ++i) browsed.push_back(items.GetAt(i)->GetPath());
    }
    std::vector<std::wstring> browsed;
};

// A phone folder, a destination and the test's own registry.
class PhoneSync : public ScratchRegistryTest {
protected:
    void SetUp() override {
        ScratchRegistryTest::SetUp();
        phone_ = scratch_.path() / "phone";
        dest_ = scratch_.path() / "photos";
        fs::create_directories(phone_);
        fs::create_directories(dest_);
        // Looks at the end of the name and tells case apart: both spellings are listed so that
        // img.JPG counts as a photo, while notes.txt is no image and must stay uncopied.
        data_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg") || name.ends_with(L".JPG"); });
    }

    fs::path Photo(const std::string& relative, const std::string& bytes = "0123456789", time_t taken = kTaken) const {
        const fs::path path = phone_ / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, before SetTime. A stream
        // still open could write its bytes later and move the time away from taken.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        SetTime(path, taken);
        return path;
    }

    // Makes a sync that is ready to scan. The settings live in the registry and outlast the
    // object, so removal and subfolder are set both ways here and no value of an earlier run in
    // the same test carries over. SetCreateSubfolder comes last because it makes the copy
    // destination out of the destination folder.
    std::unique_ptr<CMobilePhoneSync> Sync(bool remove = false, bool subfolder = false, IBrowser* frame = nullptr) {
        auto sync = std::make_unique<CMobilePhoneSync>(kApp);
        sync->SetFrame(frame ? frame : &frame_);
        sync->SetSourceFolder(Wide(phone_));
        sync->SetDestinationFolder(Wide(dest_));
        sync->GetSettings().enableRemovePhotos = remove ? 1 : 0;
        sync->SetCreateSubfolder(subfolder);
        return sync;
    }

    // A full scan and a copy run to its end, as the copy page starts it.
    static void Run(CMobilePhoneSync& sync, Window& window) {
        // The scan settles which photos are due before the worker starts on them. The window has
        // to be a fresh one, as the wait below asks for its first finish.
        sync.ScanAll();
        sync.StartCopy(&window);
        window.WaitFinished();
        // Leaves the worker idle, so that the caller can read the copied items and the problems
        // without racing it.
        sync.StopCopy();
    }

    // The sqlite3 shell's answer over the user hive, which this process keeps open (its commits
    // are in the hive's log, which the shell reads too).
    static std::string Sql(const std::string& query) {
        // The hive's path stands in single quotes and the query in double quotes, so a query can
        // use single-quoted SQL strings but must hold no double quote. The shell opens the hive
        // read-only and cannot change what is being tested.
        return ToolOutput(std::string(SQLITE3) + " -readonly '" + std::getenv("LUMVUE_REGISTRY_DIR") + "/user.db' \"" +
                          query + "\"");
    }
    // The sync key and the keys below it, by their path below the application key ('\' between
    // the levels), with their values as name, type and the data's hex, one line each in the order
    // they were first written; a key without values stands alone.
    static std::string Layout(const std::string& below = "") {
        // The recursive part joins key names from the children of key 1 downwards. substr counts
        // from 1: the application key has 26 characters and a sizeof of 27, so the cut at 28
        // passes the backslash and starts at MobilePhoneSync. The left join gives NULL for a key
        // without values, which coalesce turns into an empty text. GLOB takes a backslash
        // literally, and its * also takes longer names that begin the same way.
        return Sql(
            "WITH RECURSIVE t(id, path) AS (SELECT id, name FROM keys WHERE parent = 1 UNION ALL "
            "SELECT k.id, t.path || '\\' || k.name FROM keys k JOIN t ON k.parent = t.id) "
            "SELECT substr(t.path, " + std::to_string(sizeof kAppKey + 1) + ") || coalesce(' ' || v.name || ' ' || "
            "v.type || ' ' || hex(v.data), '') FROM t LEFT JOIN vals v ON v.key = t.id "
            "WHERE t.path GLOB '" + kAppKey + "\\MobilePhoneSync" + below + "*' ORDER BY t.path, v.id");
    }
    // The photo keys of a scan record, as relative paths.
    static std::set<std::string> Recorded(const std::string& record) {
        std::set<std::string> out;
        // The levels are joined with '/' here, so what is left after the cut compares with the
        // paths from Files. For MobilePhoneLastScan1 the cut is at 27 + 16 + 20 + 2 = 65, the
        // first character after the record's own slash. The join on MobilePhoneIsFile drops the
        // folder keys, which lack that value.
        const std::string lines = Sql(
            "WITH RECURSIVE t(id, path) AS (SELECT id, name FROM keys WHERE parent = 1 UNION ALL "
            "SELECT k.id, t.path || '/' || k.name FROM keys k JOIN t ON k.parent = t.id) "
            "SELECT substr(t.path, " + std::to_string(sizeof kAppKey + sizeof "MobilePhoneSync" + record.size() + 2) +
            ") FROM t JOIN vals v ON v.key = t.id AND v.name = 'MobilePhoneIsFile' WHERE t.path GLOB '" +
            std::regex_replace(std::string(kAppKey), std::regex("\\\\"), "/") + "/MobilePhoneSync/" + record + "/*'");
        // A last line without a line end stops at the end of the text, and an empty answer gives
        // an empty set.
        for (size_t start = 0; start < lines.size();) {
            const size_t end = std::min(lines.find('\n', start), lines.size());
            out.insert(lines.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }
    static std::string Database() {
        // The value names the scan record in force. Without the value the answer is empty, which
        // is how a test sees that nothing has been committed yet.
        return Sql(std::string("SELECT hex(v.data) FROM vals v JOIN keys k ON v.key = k.id WHERE v.name = "
                               "'MobilePhoneDatabase' AND k.name = 'MobilePhoneSync'"));
    }
    // UTF-16LE with its terminator, as hex.
    static std::string Utf16Hex(const std::string& text) {
        static const char digits[] = "0123456789ABCDEF";
        std::string out;
        // Good for ASCII text, as the high byte is written as 00. The appended '\0' gives the
        // terminator: "A" becomes 41000000 and an empty text 0000.
        for (const unsigned char c : text + '\0') out += std::string{digits[c >> 4], digits[c & 15]} + "00";
        return out;
    }

    ScratchFolder scratch_;
    fs::path phone_, dest_;
    // The order matters: the data manager is built on the catalog and the frame on the data
    // manager, and they are destroyed the other way round.
    FakeCatalog catalog_;
    CDataManager data_{&catalog_};
    Frame frame_{&data_};
};

TEST_F(PhoneSync, SettingsStartAtTheirDefaultsAndAreSavedInTheirOrder) {
    {
        // The inner block ends the object's life, which brings the changed settings into the
        // registry before Layout reads them.
        CMobilePhoneSyncSettings settings(HKEY_CURRENT_USER, kApp);
        EXPECT_EQ(settings.enableBrowseToFolder, 1u);
        EXPECT_EQ(settings.enableRemovePhotos, 0u);
        EXPECT_EQ(settings.createDestSubfolder, 1u);
        EXPECT_EQ(settings.sourceFolder, L"");
        EXPECT_EQ(settings.destinationFolder, L"");
        settings.enableRemovePhotos = 1;
        settings.sourceFolder = L"/run/user/0/gvfs/mtp:host=Phone/DCIM";
    }
    // The types are the registry's numbers: 4 is a DWORD, 1 a string. Values left at their
    // defaults are written too: the browse flag as 01000000, a little-endian one, and the empty
    // destination as its bare terminator, 0000.
    EXPECT_EQ(Layout(), "MobilePhoneSync MobilePhoneEnableBrowseToFolder 4 01000000\n"
                        "MobilePhoneSync MobilePhoneEnableRemovePhotos 4 01000000\n"
                        "MobilePhoneSync MobilePhoneCreateDestSubfolder 4 01000000\n"
                        "MobilePhoneSync MobilePhoneSourceFolder 1 " +
                            Utf16Hex("/run/user/0/gvfs/mtp:host=Phone/DCIM") +
                            "\n"
                            "MobilePhoneSync MobilePhoneDestinationFolder 1 0000");
    CMobilePhoneSyncSettings again(HKEY_CURRENT_USER, kApp);
    EXPECT_EQ(again.enableRemovePhotos, 1u);
    EXPECT_EQ(again.sourceFolder, L"/run/user/0/gvfs/mtp:host=Phone/DCIM");
}

TEST_F(PhoneSync, TheSecondRunCopiesOnlyWhatIsNewOrChangedAndTheOlderRecordGoesAtTheEnd) {
    Photo("a.jpg");
    Photo("b.jpg");
    Photo("DCIM/c.jpg");
    Photo("notes.txt");
    {
        Window window;
        auto sync = Sync();
        Run(*sync, window);
        // Three messages for four files: notes.txt fails the image test.
        EXPECT_EQ(window.Copied(), (std::vector<uintptr_t>{1, 2, 3}));
        EXPECT_EQ(sync->GetCopiedCount(), 3);
        // Compared as a set, so the order in which the worker took the photos does not matter.
        std::set<std::wstring> copied;
        for (int i = 0; i < sync->GetCopiedCount(); ++i) copied.insert(sync->GetCopiedItem(i)->GetPath());
        EXPECT_EQ(copied, (std::set<std::wstring>{Wide(dest_ / "a.jpg"), Wide(dest_ / "b.jpg"), Wide(dest_ / "DCIM/c.jpg")}));
        EXPECT_EQ(Database(), "") << "committed only at the next full scan or at the end";
    }
    EXPECT_EQ(Files(dest_), (std::vector<std::string>{"DCIM/c.jpg", "a.jpg", "b.jpg"}));
    EXPECT_EQ(Database(), Utf16Hex("MobilePhoneLastScan1"));
    EXPECT_EQ(Recorded("MobilePhoneLastScan1"), (std::set<std::string>{"DCIM/c.jpg", "a.jpg", "b.jpg"}));

    // b grows, c is touched, d is new and a leaves the phone.
    Photo("b.jpg", "0123456789+");
    // The size stays at 10 bytes, so the time alone marks c as changed. b above keeps its time and
    // grows from 10 to 11 bytes, so there the size alone does.
    SetTime(phone_ / "DCIM/c.jpg", kTaken + 60);
    Photo("d.jpg");
    fs::remove(phone_ / "a.jpg");
    {
        Window window;
        auto sync = Sync();
        Run(*sync, window);
        EXPECT_EQ(window.Copied(), (std::vector<uintptr_t>{1, 2, 3}));
        EXPECT_EQ(Recorded("MobilePhoneLastScan1"), (std::set<std::string>{"DCIM/c.jpg", "a.jpg", "b.jpg"}))
            << "the older record stands while the object lives";
        // The second scan writes into the record that is not in force. It lists what the phone
        // holds now, so a is missing while b, c and d are there.
        EXPECT_EQ(Recorded("MobilePhoneLastScan2"), (std::set<std::string>{"DCIM/c.jpg", "b.jpg", "d.jpg"}));
    }
    // A changed photo does not replace its earlier copy but takes the next free name, b_2 and c_2.
    // The copy of a stays although the photo has left the phone.
    EXPECT_EQ(Files(dest_), (std::vector<std::string>{"DCIM/c.jpg", "DCIM/c_2.jpg", "a.jpg", "b.jpg", "b_2.jpg", "d.jpg"}));
    EXPECT_EQ(Read(dest_ / "b_2.jpg"), "0123456789+");
    // The object's end switches to the new record and deletes the older one with it.
    EXPECT_EQ(Database(), Utf16Hex("MobilePhoneLastScan2"));
    EXPECT_EQ(Recorded("MobilePhoneLastScan1"), std::set<std::string>{});
    EXPECT_EQ(Layout("\\MobilePhoneLastScan1"), "") << "deleted with its keys";

    // The same names under another phone folder are other photos.
    const fs::path first = phone_;
    phone_ = scratch_.path() / "other phone";
    fs::create_directories(phone_);
    fs::copy(first, phone_, fs::copy_options::recursive);
    {
        Window window;
        auto sync = Sync();
        Run(*sync, window);
        // b, c and d stand in the last record by name and are copied all the same: a record also
        // holds the phone folder it was made from, and that is a different one now.
        EXPECT_EQ(window.Copied().size(), 3u);
    }
    // The two records take turns, so the third run is back in the first.
    EXPECT_EQ(Recorded("MobilePhoneLastScan1"), (std::set<std::string>{"DCIM/c.jpg", "b.jpg", "d.jpg"}));
}

TEST_F(PhoneSync, AScanWhoseRunEndsEarlyForgetsNoPhotoStillThere) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) Photo(name);
    { Run(*Sync(), *std::make_unique<Window>()); }
    Photo("e.jpg");
    {
        // Scanned, then cancelled before the copy started.
        auto sync = Sync();
        sync->ScanAll();
        // Scanned again for new photos only, then ended after the first one.
        sync->ScanNew();
        // e is the one photo not yet recorded; ScanNew leaves out the four that are.
        ASSERT_EQ(sync->GetPhotoCount(), 1);
        sync->CopyPhoto(0);
    }
    // The new record has to take over the four photos that this object did not copy. With e alone
    // in it, the next run would copy the others a second time.
    EXPECT_EQ(Recorded("MobilePhoneLastScan2"), (std::set<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
    Window window;
    Run(*Sync(), window);
    EXPECT_TRUE(window.Copied().empty());
    EXPECT_EQ(Files(dest_), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
}

TEST_F(PhoneSync, ARecordNestsThePathsLevelsAndHoldsEightByteValues) {
    Photo("A/B/x.jpg", std::string(300, 'x'));
    Photo("y.jpg", "", kTaken + 1);
    { Run(*Sync(), *std::make_unique<Window>()); }
    // FILETIME ticks of the times and the sizes as IEEE doubles, little-endian.
    const uint64_t ticks = (uint64_t(kTaken) + 11644473600ull) * 10000000ull;
    // Writes the lowest byte first. Each snprintf puts two digits and a terminator, which the next
    // pair overwrites; the last terminator lands in out[16].
    const auto hex = [](uint64_t value) {
        char out[17];
        for (int i = 0; i < 8; ++i) std::snprintf(out + 2 * i, 3, "%02X", unsigned(value >> (8 * i)) & 0xFF);
        return std::string(out);
    };
    const std::string record = "MobilePhoneSync\\MobilePhoneLastScan1";
    // The folder keys A and A\B hold no values and stand alone. The size 300 is 1.171875 times 2
    // to the 8th, hence 0x4072C00000000000 and the stored bytes 0000000000C07240; the empty y.jpg
    // gives eight zero bytes. Its time is one second later, which is 10000000 ticks.
    EXPECT_EQ(Layout("\\MobilePhoneLastScan1"),
              record + " MobilePhoneFolder 1 " + Utf16Hex(phone_.string()) + "\n" +
              record + "\\A\n" +
              record + "\\A\\B\n" +
              record + "\\A\\B\\x.jpg MobilePhoneLastModifiedTime 3 " + hex(ticks) + "\n" +
              record + "\\A\\B\\x.jpg MobilePhoneFileSize 3 " + hex(0x4072C00000000000ull) + "\n" +
              record + "\\A\\B\\x.jpg MobilePhoneIsFile 4 01000000\n" +
              record + "\\y.jpg MobilePhoneLastModifiedTime 3 " + hex(ticks + 10000000) + "\n" +
              record + "\\y.jpg MobilePhoneFileSize 3 0000000000000000\n" +
              record + "\\y.jpg MobilePhoneIsFile 4 01000000");
    EXPECT_EQ(Files(dest_), (std::vector<std::string>{"A/B/x.jpg", "y.jpg"}));
}

TEST_F(PhoneSync, NamesThatCannotBeKeysAreReportedAndNotCopied) {
    Photo("IMG.jpg");
    // Key names ignore case, so this photo would share the key of IMG.jpg. The backslash in the
    // next name would split it into two key levels. Either way the record could not tell which
    // photo it means.
    Photo("img.JPG", "other");
    Photo("back\\slash.jpg");
    Photo("DCIM/fine.jpg");
    Window window;
    auto sync = Sync();
    Run(*sync, window);
    EXPECT_EQ(Files(dest_), (std::vector<std::string>{"DCIM/fine.jpg", "IMG.jpg"}))
        << "of two names that one key would hold, the first in path order";
    EXPECT_EQ(sync->CountProblems(MobilePhoneProblem::kNameRefused), 2);
    std::set<std::wstring> refused;
    for (const MobilePhoneProblem& problem : sync->GetProblems()) refused.insert(problem.path);
    EXPECT_EQ(refused, (std::set<std::wstring>{Wide(phone_ / "back\\slash.jpg"), Wide(phone_ / "img.JPG")}));
    // Ended here, so that the record is read as the finished object leaves it.
    sync.reset();
    EXPECT_EQ(Recorded("MobilePhoneLastScan1"), (std::set<std::string>{"DCIM/fine.jpg", "IMG.jpg"}));
}

TEST_F(PhoneSync, CopyDestinations) {
    // A regular file where a folder is needed: nothing can be made below it, even by root, so the
    // third case fails whoever runs the test.
    std::ofstream(scratch_.path() / "a file") << "x";
    Photo("a.jpg");
    std::ofstream(dest_ / "a.jpg") << "already there";
    std::ofstream(dest_ / "a_2.jpg") << "and this";
    const std::regex dated(R"(\d{8}_\d{6})");
    // The first case has to come before the dated one: it lists dest_ with its subfolders, and a
    // dated folder made earlier would show up there.
    const struct {
        const char* what;
        bool subfolder;
        fs::path destination;
        bool failure;
    } cases[] = {
        {"a name that exists takes the next free one", false, dest_, false},
        {"a dated subfolder", true, dest_, false},
        {"a dated subfolder that cannot be made", true, scratch_.path() / "a file" / "photos", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window window;
        auto sync = std::make_unique<CMobilePhoneSync>(kApp);
        sync->SetFrame(&frame_);
        sync->SetSourceFolder(Wide(phone_));
        sync->SetDestinationFolder(Wide(c.destination));
        std::vector<std::wstring> errors;
        // Set before SetCreateSubfolder, which makes the folder and reports a failure during the
        // call.
        sync->SetFolderErrorHandler([&](const std::wstring& folder, DWORD error) {
            EXPECT_NE(error, 0u);
            errors.push_back(folder);
        });
        sync->SetCreateSubfolder(c.subfolder);
        // The setting keeps the choice even when the folder could not be made.
        EXPECT_EQ(sync->GetSettings().createDestSubfolder, c.subfolder ? 1u : 0u);
        const fs::path copyDestination = win::WideToUtf8(sync->GetCopyDestination());
        // After a failure the copy destination falls back to the plain destination folder, as if
        // no subfolder had been asked for.
        if (!c.subfolder || c.failure) {
            EXPECT_EQ(copyDestination, c.destination);
        } else {
            EXPECT_EQ(copyDestination.parent_path(), c.destination);
            EXPECT_TRUE(std::regex_match(copyDestination.filename().string(), dated)) << copyDestination;
            EXPECT_TRUE(fs::is_directory(copyDestination));
        }
        EXPECT_EQ(errors.size(), c.failure ? 1u : 0u);
        if (c.failure) continue;
        // The cases share one registry. Without this the second would find a.jpg in the first
        // one's record and copy nothing.
        sync->SetCopyAll(1);
        Run(*sync, window);
        // a.jpg and a_2.jpg are taken, so the plain case writes a_3.jpg. The new dated folder is
        // empty, so the name stays as it is there.
        const std::vector<std::string> expected =
            c.subfolder ? std::vector<std::string>{"a.jpg"} : std::vector<std::string>{"a.jpg", "a_2.jpg", "a_3.jpg"};
        EXPECT_EQ(Files(copyDestination), expected);
        EXPECT_EQ(Read(dest_ / "a.jpg"), "already there");
        EXPECT_EQ(Read(dest_ / "a_2.jpg"), "and this");
    }
}

// Before SetCreateSubfolder there is no copy destination: a photo's relative path would name a
// file in the program's working folder.
TEST_F(PhoneSync, NoPhotoIsCopiedBeforeTheCopyDestinationIsMade) {
    Photo("a.jpg");
    CMobilePhoneSync sync(kApp);
    sync.SetFrame(&frame_);
    sync.SetSourceFolder(Wide(phone_));
    sync.SetDestinationFolder(Wide(dest_));
    sync.ScanAll();
    ASSERT_EQ(sync.GetPhotoCount(), 1);
    EXPECT_EQ(sync.CopyPhoto(0), CMobilePhoneSync::kNotCopied);
    ASSERT_EQ(sync.GetProblems().size(), 1u);
    EXPECT_EQ(sync.GetProblems()[0].kind, MobilePhoneProblem::kCopyFailed);
    // A relative path, so this looks in the working folder of the test program.
    EXPECT_FALSE(fs::exists("a.jpg"));
    EXPECT_TRUE(Files(dest_).empty());
}

TEST_F(PhoneSync, ARunThatCopiesNothingLeavesNoDatedFolderAndBrowsesNowhere) {
    Photo("a.jpg");
    { Run(*Sync(), *std::make_unique<Window>()); }
    const std::vector<std::string> before = Files(dest_);
    // One Window per run: Run waits for a first finish, which a used Window has already counted.
    Window window, again;
    auto sync = Sync(false, true);
    // The dated folder exists as soon as Sync() returns, before a scan can tell whether there is
    // anything to copy. The run that finds nothing therefore has to take it away again.
    const fs::path dated = win::WideToUtf8(sync->GetCopyDestination());
    ASSERT_TRUE(fs::is_directory(dated));
    Run(*sync, window);
    EXPECT_TRUE(window.Copied().empty());
    EXPECT_FALSE(fs::exists(dated));
    EXPECT_EQ(Files(dest_), before);
    sync->BrowseToDestination(true);
    EXPECT_TRUE(frame_.browsed.empty());

    // A photo added since is copied into a dated folder, which the frame is shown.
    Photo("b.jpg");
    // The folder made for the first run is gone, so a new one is needed before the next run.
    sync->SetCreateSubfolder(true);
    Run(*sync, again);
    sync->BrowseToDestination(true);
    EXPECT_EQ(frame_.browsed, std::vector<std::wstring>{sync->GetCopyDestination()});
    EXPECT_EQ(Files(win::WideToUtf8(sync->GetCopyDestination())), std::vector<std::string>{"b.jpg"});
}

TEST_F(PhoneSync, OnlyThisRunsCheckedCopiesLeaveThePhone) {
    Photo("a.jpg");
    Photo("b.jpg");
    { Run(*Sync(), *std::make_unique<Window>()); }
    // Each photo but c is altered after its copy, before the check.
    const struct {
        const char* name;
        void (*alter)(const fs::path&);
    } cases[] = {
        {"c.jpg", nullptr},
        {"d.jpg", [](const fs::path& p) {
             // Opened for both in and out, the file is not emptied: one byte is replaced and the
             // length of ten stays. With the time put back below, a comparison of the contents is
             // what is left to find the change.
             std::ofstream(p, std::ios::binary | std::ios::in | std::ios::out) << "X";  // same size and time
             SetTime(p, kTaken);
         }},
        {"e.jpg", [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::app) << "more"; }},
        {"f.jpg", [](const fs::path& p) { SetTime(p, kTaken + 1); }},
    };
    for (const auto& c : cases) Photo(c.name);
    Window window;
    auto sync = Sync(true);
    // The hook gets the photo's full path. c has no change to make, so it is the one that passes
    // the check and leaves the phone.
    sync->SetRemovalHook([&](const std::wstring& photo) {
        for (const auto& c : cases)
            if (photo == Wide(phone_ / c.name) && c.alter) c.alter(phone_ / c.name);
    });
    Run(*sync, window);
    EXPECT_EQ(Files(phone_), (std::vector<std::string>{"a.jpg", "b.jpg", "d.jpg", "e.jpg", "f.jpg"}))
        << "a and b were copied by the run before";
    // The check decides about the phone alone: the copies of d, e and f stay in the destination.
    EXPECT_EQ(Files(dest_), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"}));
    std::set<std::wstring> kept;
    for (const MobilePhoneProblem& problem : sync->GetProblems()) {
        EXPECT_EQ(problem.kind, MobilePhoneProblem::kKept);
        kept.insert(problem.path);
    }
    EXPECT_EQ(kept, (std::set<std::wstring>{Wide(phone_ / "d.jpg"), Wide(phone_ / "e.jpg"), Wide(phone_ / "f.jpg")}));
}

TEST_F(PhoneSync, AFailedCopyStaysOnThePhoneUnrecordedAndIsTriedAgain) {
    Photo("a.jpg");
    Photo("sub/b.jpg");
    // No write permission, not even for the owner: the folder is handed to the unprivileged user
    // below, and owning it must not be enough to write into it.
    fs::permissions(dest_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string registryFolder = std::getenv("LUMVUE_REGISTRY_DIR");
    // Closed first, so that the run under the other user opens the hive itself and does not share
    // this process's open database.
    registry::CloseHives();
    // As root every folder takes files: the run is made by an unprivileged user.
    const int code = RunAsNobody(
        [&] {
            // The run answers with a number, so a check that fails returns its own: 1 for a copied
            // photo, 2 for a count other than two failures, 3 for a failure without an error code,
            // 4 for a photo gone from the phone. 20 and 21 come from the preparation below.
            FakeCatalog catalog;
            CDataManager data(&catalog);
            data.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
            Frame frame(&data);
            {
                Window window;
                // Removal is on, so that a failed copy which cost the phone its photo would show.
                auto sync = Sync(true, false, &frame);
                Run(*sync, window);
                if (!window.Copied().empty() || sync->GetCopiedCount() != 0) return 1;
                if (sync->CountProblems(MobilePhoneProblem::kCopyFailed) != 2) return 2;
                for (const MobilePhoneProblem& problem : sync->GetProblems())
                    if (problem.error == 0) return 3;
            }
            return Files(phone_) == std::vector<std::string>{"a.jpg", "sub/b.jpg"} ? 0 : 4;
        },
        [&] {
            // Without root the owner cannot be changed, and the test's files already belong to an
            // unprivileged user.
            if (::geteuid() != 0) return 0;
            // Both trees change hands, so the run can write its registry and could remove photos;
            // the failure then comes from dest_ alone. The iterator leaves out the root folder
            // itself, hence the separate chown.
            for (const fs::path& root : {scratch_.path(), fs::path(registryFolder)}) {
                if (::chown(root.c_str(), kNobody, kNobody) != 0) return 20;
                for (const auto& entry : fs::recursive_directory_iterator(root))
                    if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return 21;
            }
            return 0;
        });
    ASSERT_EQ(code, 0);
    // The run is committed although it copied nothing. Its record holds no photo, which is why
    // both are tried again below.
    EXPECT_EQ(Database(), Utf16Hex("MobilePhoneLastScan1"));
    EXPECT_EQ(Recorded("MobilePhoneLastScan1"), std::set<std::string>{});
    EXPECT_TRUE(Files(dest_).empty());

    fs::permissions(dest_, fs::perms::owner_all, fs::perm_options::add);
    Window window;
    auto sync = Sync();
    Run(*sync, window);
    EXPECT_EQ(window.Copied(), (std::vector<uintptr_t>{1, 2}));
    EXPECT_EQ(Files(dest_), (std::vector<std::string>{"a.jpg", "sub/b.jpg"}));
}

TEST_F(PhoneSync, StartStopAndTheEndInQuickSuccessionCopyEachPhotoOnce) {
    constexpr int kPhotos = 200;
    // Numbers from 1000 keep the names equally long, and the differing contents show at the end
    // that no copy got another photo's bytes.
    for (int i = 0; i < kPhotos; ++i) Photo("DCIM/" + std::to_string(1000 + i) + ".jpg", "photo " + std::to_string(i));
    {
        // Declared before the sync and so destroyed after it: the worker may post to the window
        // until the sync's destructor has ended it.
        Window window;
        auto sync = Sync();
        sync->ScanAll();
        ASSERT_EQ(sync->GetPhotoCount(), kPhotos);
        // StopCopy follows in rounds 0, 3, 6 and so on up to 18. After the others the next
        // StartCopy arrives while a run may still be going, which must neither copy a photo twice
        // nor lose one.
        for (int round = 0; round < 20; ++round) {
            sync->StartCopy(&window);
            if (round % 3 == 0) {
                sync->StopCopy();
                // Whatever the worker did, it is idle now and its table can be read.
                EXPECT_LE(sync->GetCopiedCount(), kPhotos);
            }
        }
        sync->StartCopy(&window);
        // Destroyed while the run goes on: the photo in progress is finished and recorded.
    }
    const std::vector<std::string> early = Files(dest_);
    {
        Window window;
        auto sync = Sync();
        Run(*sync, window);
        // How far the first block came depends on timing, so the sum is checked: what was copied
        // there must be exactly what this run leaves out.
        EXPECT_EQ(window.Copied().size() + early.size(), size_t(kPhotos));
        EXPECT_EQ(window.Finished(), 1);
    }
    const std::vector<std::string> all = Files(dest_);
    // A photo copied twice would take a free name such as 1000_2.jpg and raise the count above
    // 200.
    ASSERT_EQ(all.size(), size_t(kPhotos)) << "no photo copied twice";
    for (int i = 0; i < kPhotos; ++i)
        EXPECT_EQ(Read(dest_ / "DCIM" / (std::to_string(1000 + i) + ".jpg")), "photo " + std::to_string(i));
}

}  // namespace
}  // namespace MobilePhoneSyncTest_cpp
