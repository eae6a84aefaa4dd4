// A synchronisation job in the started program: the test adds a job to the program's catalog
// over a folder tree it makes; Tools › Synchronisation Jobs › the job runs lumvue-sync on it, after
// which diff -r finds source and destination equal. A job whose file cannot be written is not
// started and says so (1512, shot into LUMVUE_SHOT_DIR). New Job runs the wizard through to a job
// that runs at once and is listed in the menu, and Edit Jobs renames it, in the light and the dark
// theme. A job that asks to be told when it has finished shows its notice at the end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "Browser/SyncJobs.h"
#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/RequestLayerCatalog.h"
#include "Foundation/ResourceModule.h"
#include "Import/AcquireSyncSettings.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace SyncJobProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The waits end as soon as their state is there; the limit only has to outlast a slow step (a
// window's showing, a run of lumvue-sync) on a machine busy with the rest of the suite.
constexpr auto kPatience = 60s;

class SyncJobProgramTest : public LumvueProgramTest {
protected:
    SyncJobProgramTest() : LumvueProgramTest("sync-job-program") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
    fs::path Catalog() const { return root_ / "data" / "Vyk Systems" / "Catalogs" / "30ProBeta1" / "Default"; }
    fs::path JobFolder() const { return root_ / "data" / "Vyk Systems" / "Sync"; }

    // Adds a folder job from `source` to `destination` to the catalog, as the request layer opens
    // it for the program.
    void AddJob(const std::wstring& name, const fs::path& source, const fs::path& destination,
                bool tellWhenFinished = false) {
        WithCatalog([&](CRequestLayerCatalog& catalog) {
            SyncSettings settings = DefaultSyncSettings(source.wstring());
            SetSyncText(settings.dstpath, destination.wstring());
            settings.ShowCompletionDiag = tellWhenFinished ? 1 : 0;
            CDBSyncDeviceRec record;
            MakeSyncJobRecord(name, SyncSettingsBlock(settings), 0, record);
            EXPECT_EQ(catalog.AddSyncDevice(record), 513);
        });
    }

    // Adds a memory card holding `block` to the catalog, as the import keeps its cards.
    void AddCard(const std::wstring& name, const std::vector<uint8_t>& block) {
        WithCatalog([&](CRequestLayerCatalog& catalog) {
            CDBSyncDeviceRec record;
            record.Name = name;
            record.DeviceIdent = L"-1234567";
            record.IsPush = DBTriState(int8_t(-1));
            record.IsPull = DBTriState(int8_t(-1));
            record.SetData(block.data(), uint32_t(block.size()));
            EXPECT_EQ(catalog.AddSyncDevice(record), 513);
        });
    }
    // The data block of the card named `name` as the catalog holds it.
    std::vector<uint8_t> CardBlock(const std::wstring& name) {
        std::vector<uint8_t> block;
        WithCatalog([&](CRequestLayerCatalog& catalog) {
            std::vector<std::unique_ptr<CDBSyncDeviceRec>> records;
            catalog.GetSyncDeviceList(records);
            for (const auto& record : records)
                if (record && record->Name == name)
                    block.assign(record->GetData(), record->GetData() + record->GetDataSize());
        });
        return block;
    }
    void WithCatalog(const std::function<void(CRequestLayerCatalog&)>& steps) {
        ResourceModule strings;
        AddCatalogStrings(strings);
        const ResourceModule* saved = GetDefaultResourceModule();
        SetDefaultResourceModule(&strings);
        RequestLayer layer{{}};
        ASSERT_EQ(layer.Start(nullptr), 1) << "the request layer did not start";
        {
            CRequestLayerCatalog catalog(layer.Requests(), Catalog().wstring());
            steps(catalog);
        }
        layer.Stop();
        SetDefaultResourceModule(saved);
    }

    // Tools › Synchronisation Jobs, then the job's entry: the first one after New Job, which the
    // sub-menu opened by its key has selected.
    void ChooseTheJob(const std::string& frame) {
        PressMenuKey(frame, "alt+t");
        PressSubmenuKey("j");
        Events().Mark();
        Output("xdotool key Down Return");
    }
    // The new dialog window of `pid` (a message, the wizard, the manager): the menu that opened it
    // can still be mapped when it comes, and a tip may show beside it; a shot of either fails once
    // it goes.
    static std::string NewDialog(pid_t pid, const std::vector<std::string>& known) {
        std::string found;
        testing_program::WaitUntil(
            [&] {
                for (const std::string& id : Windows(pid))
                    if (std::find(known.begin(), known.end(), id) == known.end() &&
                        Output("xprop -id " + id + " _NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG") != std::string::npos)
                        found = id;
                return !found.empty();
            },
            kPatience, 50ms);
        return found;
    }
};

// A session bus of the test's own whose notification calls dbus-monitor writes to a file: what
// a desktop's notification service would be asked to show.
class WatchedNotifications {
public:
    explicit WatchedNotifications(const fs::path& file) : file_(file) {
        std::istringstream daemon(Output("dbus-daemon --session --fork --print-address=1 --print-pid=1"));
        std::string pid;
        std::getline(daemon, address_);
        std::getline(daemon, pid);
        daemon_ = std::atoi(pid.c_str());
        if (address_.empty()) return;
        monitor_ = std::atoi(Output("dbus-monitor --address '" + address_ +
                                    "' \"interface='org.freedesktop.Notifications'\" > '" + file.string() +
                                    "' 2>/dev/null & echo $!")
                                 .c_str());
        // The monitor is listening once the bus has told it its name.
        testing_program::WaitUntil([&] { return ReadFile(file_).find("NameAcquired") != std::string::npos; }, kPatience, 20ms);
    }
    ~WatchedNotifications() {
        for (const pid_t pid : {monitor_, daemon_})
            if (pid > 0) ::kill(pid, SIGTERM);
    }
    const std::string& Address() const { return address_; }
    // The calls of Notify so far.
    std::string Calls() const {
        const std::string all = ReadFile(file_);
        const size_t first = all.find("member=Notify");
        return first == std::string::npos ? std::string() : all.substr(first);
    }

private:
    fs::path file_;
    std::string address_;
    pid_t daemon_ = 0, monitor_ = 0;
};

// Whether a run of lumvue-sync holds the job file (it locks the file until it ends).
bool JobIsRunning(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_SETLK, &lock) != 0;
    ::close(fd);
    return held;
}

}  // namespace

TEST_F(SyncJobProgramTest, AJobRunsFromItsMenuEntry) {
    const fs::path source = root_ / "trip", destination = root_ / "backup" / "trip";
    fs::create_directories(source / "day 1");
    std::ofstream(source / "day 1" / "a.jpg") << "first picture";
    std::ofstream(source / "b.txt") << "notes";

    // The first start makes the catalog.
    pid_t pid = 0;
    const fs::path first = root_ / "first.log";
    std::string frame = FindFrame(pid = Start({}, first));
    ASSERT_FALSE(frame.empty()) << ReadFile(first);
    ExpectClosesAndEnds(frame, pid, first);
    AddJob(L"Trip backup", source, destination);

    const fs::path second = root_ / "second.log";
    frame = FindFrame(pid = Start({}, second));
    ASSERT_FALSE(frame.empty()) << ReadFile(second);
    ChooseTheJob(frame);
    ASSERT_FALSE(Events().WaitFor("menu closed", {}).empty()) << Events().Since();
    // The program runs on its own; its log's last line says it has finished.
    const fs::path log = JobFolder() / "sync.log";
    testing_program::WaitUntil([&] { return ReadFile(log).find("finished\tTrip backup") != std::string::npos; }, kPatience, 50ms);
    EXPECT_NE(ReadFile(log).find("finished\tTrip backup\t0 errors"), std::string::npos) << ReadFile(log);
    EXPECT_TRUE(fs::exists(JobFolder() / "Trip backup.ini"));
    EXPECT_EQ(Output("diff -r '" + source.string() + "' '" + destination.string() + "' 2>&1; echo $?"), "0\n");

    // A job folder that cannot be made: the file is not written, nothing starts, 1512 says so.
    fs::remove_all(JobFolder());
    std::ofstream(JobFolder()) << "in the way";
    fs::remove_all(destination);
    const std::vector<std::string> known = Windows(pid);
    ChooseTheJob(frame);
    const std::string message = NewDialog(pid, known);
    ASSERT_FALSE(message.empty()) << Events().Since();
    ShotForReader(message, "sync-start-failed.png");
    EXPECT_FALSE(fs::exists(destination));
    ASSERT_TRUE(CloseWindow(message));
    ExpectClosesAndEnds(frame, pid, second);
}

// "Tell me when it has finished" on: the job's run from its menu entry asks the desktop to show
// a notification naming the job when it ends, and where no notification service answers shows
// the notice itself; off, it shows and asks nothing.
TEST_F(SyncJobProgramTest, AJobTellsWhenItHasFinishedOnlyWhenAsked) {
    const fs::path source = root_ / "trip";
    fs::create_directories(source);
    std::ofstream(source / "a.jpg") << "first picture";
    for (const bool tell : {true, false}) {
        SCOPED_TRACE(tell ? "told" : "not told");
        // A catalog of its own, made by a first start, holds the one job.
        fs::remove_all(Catalog());
        const fs::path first = root_ / "first.log";
        pid_t pid = Start({}, first);
        std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(first);
        ExpectClosesAndEnds(frame, pid, first);
        const std::wstring name = tell ? L"Told" : L"Untold";
        AddJob(name, source, root_ / (tell ? "told" : "untold"), tell);
        WatchedNotifications notifications(root_ / (tell ? "told.bus" : "untold.bus"));
        ASSERT_FALSE(notifications.Address().empty()) << "no bus of the test's own";
        SetEnvironment("DBUS_SESSION_BUS_ADDRESS", notifications.Address());
        const fs::path log = root_ / (tell ? "told.log" : "untold.log");
        frame = FindFrame(pid = Start({}, log));
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        ChooseTheJob(frame);
        ASSERT_FALSE(Events().WaitFor("menu closed", {}).empty()) << Events().Since();
        const std::string job = tell ? "Told" : "Untold";
        const fs::path jobFile = JobFolder() / (job + ".ini");
        const fs::path syncLog = JobFolder() / "sync.log";
        testing_program::WaitUntil([&] { return ReadFile(syncLog).find("finished\t" + job) != std::string::npos; }, kPatience, 50ms);
        ASSERT_NE(ReadFile(syncLog).find("finished\t" + job + "\t0 errors"), std::string::npos) << ReadFile(syncLog);
        if (tell) {
            // The desktop is asked to show the notice; no notification service answers on this
            // bus, so the run shows it in a message box of its own, titled with the job's name,
            // and ends once that is answered.
            EXPECT_TRUE(testing_program::WaitUntil([&] { return !notifications.Calls().empty(); }, kPatience, 50ms));
            EXPECT_NE(notifications.Calls().find("string \"Told\""), std::string::npos) << notifications.Calls();
            EXPECT_NE(notifications.Calls().find("string \"Synchronisation complete.\""), std::string::npos)
                << notifications.Calls();
            std::string notice;
            testing_program::WaitUntil(
                [&] {
                    notice = Output("xdotool search --onlyvisible --name '^Told$' 2>/dev/null");
                    return !notice.empty();
                },
                kPatience, 50ms);
            ASSERT_FALSE(notice.empty()) << "no notice of the job's end";
            notice = notice.substr(0, notice.find('\n'));
            SettledShot(notice);
            ShotForReader(notice, "sync-finished-notice.png");
            PressKeys(notice, "Return");
        }
        // The run has ended once it lets go of its job file; without the option it showed nothing.
        EXPECT_TRUE(testing_program::WaitUntil([&] { return !JobIsRunning(jobFile); }, kPatience, 50ms));
        if (!tell) {
            EXPECT_EQ(notifications.Calls(), "");
            EXPECT_EQ(Output("xdotool search --onlyvisible --name '^Untold$' 2>/dev/null"), "");
        }
        ExpectClosesAndEnds(frame, pid, log);
    }
}

TEST_F(SyncJobProgramTest, NewJobRunsTheWizardToAJobThatRunsAtOnce) {
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        const std::string suffix = theme == "Adwaita" ? "light" : "dark";
        SetEnvironment("GTK_THEME", theme);
        const fs::path source = root_ / ("album-" + suffix), destination = root_ / ("copy-" + suffix);
        fs::create_directories(source / "inner");
        std::ofstream(source / "inner" / "c.jpg") << "picture " << suffix;
        // Each run's job is renamed in the manager, so each run's proposed name is free again.
        const std::string job = "Job 1", renamed = "Trip " + suffix;

        // Both runs' jobs finish as "Job 1": this run's line is the one after what the log held.
        const fs::path syncLog = JobFolder() / "sync.log";
        const size_t logBefore = ReadFile(syncLog).size();
        const auto thisRunsLog = [&] {
            const std::string all = ReadFile(syncLog);
            return all.size() > logBefore ? all.substr(logBefore) : std::string();
        };

        pid_t pid = 0;
        const fs::path log = root_ / ("wizard-" + suffix + ".log");
        const std::string frame = FindFrame(pid = Start({}, log));
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        PressMenuKey(frame, "alt+t");
        PressSubmenuKey("j");
        const std::vector<std::string> known = Windows(pid);
        Output("xdotool key n");
        const std::string wizard = NewDialog(pid, known);
        ASSERT_FALSE(wizard.empty()) << Events().Since();
        SettledShot(wizard);
        ShotForReader(wizard, "sync-wizard-welcome-" + suffix + ".png");
        ActAndSettle(wizard, [&] { PressKeys(wizard, "alt+n"); });
        // The page gives the source field the keys once it holds still on the screen; a key sent
        // sooner may still go to the page that left, so a select-all that changes nothing goes first.
        SettledShot(wizard);
        // Typed until the field holds the path, read back as the primary selection once all of
        // it is selected: a key lost on a busy machine would give the job a wrong folder.
        const auto typeIntoField = [&](const std::string& path) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                PressKeys(wizard, "ctrl+a");
                TypeText(wizard, path);
                PressKeys(wizard, "ctrl+a");
                if (testing_program::PrimarySelectionBecomes(path, 2s)) return true;
            }
            return false;
        };
        ASSERT_TRUE(typeIntoField(source.string()));
        PressKeys(wizard, "Tab Tab");
        ASSERT_TRUE(typeIntoField(destination.string()));
        SettledShot(wizard);
        ShotForReader(wizard, "sync-wizard-settings-" + suffix + ".png");
        // Return takes the default button, Next and then Finish (the finish page gives the name
        // field the keys), until the wizard is gone: a key sent while a new page takes the focus
        // can be lost, and then the wizard is still there to take the next one.
        const auto shown = [&] {
            const std::vector<std::string> now = Windows(pid);
            return std::find(now.begin(), now.end(), wizard) != now.end();
        };
        for (int attempt = 0; attempt < 6 && shown(); ++attempt) {
            PressKeys(wizard, "Return");
            for (int i = 0; i < 20 && shown(); ++i) std::this_thread::sleep_for(100ms);
        }
        ASSERT_FALSE(shown()) << "the wizard finished";

        // The job is stored, written, and its run copies the tree.
        testing_program::WaitUntil([&] { return thisRunsLog().find("finished\t" + job) != std::string::npos; }, kPatience, 50ms);
        EXPECT_NE(thisRunsLog().find("finished\t" + job + "\t0 errors"), std::string::npos) << ReadFile(syncLog);
        EXPECT_EQ(Output("diff -r '" + source.string() + "' '" + destination.string() + "' 2>&1; echo $?"), "0\n");
        // The menu lists the new job.
        PressMenuKey(frame, "alt+t");
        Events().Mark();
        PressSubmenuKey("j");
        EXPECT_FALSE(Events().WaitFor("submenu opened", {"\"text\":\"" + job + "\""}).empty()) << Events().Since();

        // Edit Jobs opens the manager on it; Rename gives it a new name, and its file follows.
        const std::vector<std::string> beforeManager = Windows(pid);
        Output("xdotool key e");
        const std::string manager = NewDialog(pid, beforeManager);
        ASSERT_FALSE(manager.empty()) << Events().Since();
        SettledShot(manager);
        ShotForReader(manager, "sync-manager-" + suffix + ".png");
        const std::vector<std::string> withManager = Windows(pid);
        PressKeys(manager, "alt+r");
        const std::string rename = NewDialog(pid, withManager);
        ASSERT_FALSE(rename.empty()) << Events().Since();
        SettledShot(rename);
        TypeText(rename, renamed);
        PressKeys(rename, "Return");
        // The renamed job's file is written before the old one goes.
        const fs::path renamedFile = JobFolder() / (renamed + ".ini"), oldFile = JobFolder() / (job + ".ini");
        testing_program::WaitUntil([&] { return fs::exists(renamedFile) && !fs::exists(oldFile); }, kPatience, 50ms);
        EXPECT_TRUE(fs::exists(renamedFile));
        EXPECT_FALSE(fs::exists(oldFile));
        PressKeys(manager, "Escape");
        testing_program::WaitUntil([&] {
            const std::vector<std::string> now = Windows(pid);
            return std::find(now.begin(), now.end(), manager) == now.end();
        }, kPatience, 50ms);
        PressMenuKey(frame, "alt+t");
        Events().Mark();
        PressSubmenuKey("j");
        EXPECT_FALSE(Events().WaitFor("submenu opened", {"\"text\":\"" + renamed + "\""}).empty()) << Events().Since();
        Output("xdotool key Escape Escape");
        ExpectClosesAndEnds(frame, pid, log);
    }
}

// A memory card's acquire settings from the card manager: a card stored in the catalog before the
// start, Tools › Synchronisation Jobs › Memory Card Settings…, the card selected, Settings opens
// its acquire settings; a choice confirmed with OK is what the catalog holds afterwards, byte for
// byte, the other fields as they were.
TEST_F(SyncJobProgramTest, ACardsAcquireSettingsAreEditedFromTheCardManager) {
    pid_t pid = 0;
    const fs::path first = root_ / "first.log";
    std::string frame = FindFrame(pid = Start({}, first));
    ASSERT_FALSE(frame.empty()) << ReadFile(first);
    ExpectClosesAndEnds(frame, pid, first);
    AcquireSyncSettings card;
    card.Rename = 1;
    card.DestinationMode = kAcquireDestinationAsk;
    card.DeleteMode = kAcquireDeleteByChoice;
    card.DeleteChoice = kAcquireDeleteByPolicy;
    card.Policy = kAcquirePolicyRoomForPictures;
    card.KeepRoomPictures = 77;
    SetAcquireSyncText(card.Template, L"Karte_###");
    SetAcquireSyncText(card.DestinationFolder, (root_ / "Bilder").wstring());
    SetAcquireSyncText(card.SubfolderName, L"Tag \u00fc");
    AddCard(L"Holiday card", WriteAcquireSyncSettings(card));

    const fs::path log = root_ / "card.log";
    frame = FindFrame(pid = Start({}, log));
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    PressMenuKey(frame, "alt+t");
    PressSubmenuKey("j");
    const std::vector<std::string> known = Windows(pid);
    Output("xdotool key c");
    const std::string manager = NewDialog(pid, known);
    ASSERT_FALSE(manager.empty()) << Events().Since();
    SettledShot(manager);
    const std::vector<std::string> withManager = Windows(pid);
    PressKeys(manager, "alt+s");
    const std::string settings = NewDialog(pid, withManager);
    ASSERT_FALSE(settings.empty()) << Events().Since();
    SettledShot(settings);
    ShotForReader(settings, "acquire-card-settings-program.png");
    // My Pictures as the destination, then OK (the default button) confirms with 10088.
    Events().Mark();
    PressKeys(settings, "alt+m");
    PressKeys(settings, "Return");
    EXPECT_FALSE(WaitForEvent("acquire card settings confirmed", {"\"destination\":1", "\"delete\":2"}).empty())
        << Events().Since();
    EXPECT_FALSE(WaitForEvent("sync card edited", {"\"stored\":true"}).empty()) << Events().Since();
    PressKeys(manager, "Escape");
    testing_program::WaitUntil([&] {
        const std::vector<std::string> now = Windows(pid);
        return std::find(now.begin(), now.end(), manager) == now.end();
    }, kPatience, 50ms);
    ExpectClosesAndEnds(frame, pid, log);

    AcquireSyncSettings expected = card;
    expected.DestinationMode = kAcquireDestinationMyPictures;
    EXPECT_EQ(CardBlock(L"Holiday card"), WriteAcquireSyncSettings(expected));
}

}  // namespace
}  // namespace SyncJobProgramTest_cpp
