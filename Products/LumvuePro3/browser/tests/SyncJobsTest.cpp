// Synchronisation jobs: the name rules, the settings block in its record, the job file as an
// independent reader (python3's configparser) reads it, and the launcher over the real program.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Browser/SyncJobs.h"
#include "TaskScheduler/SyncTask.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"

namespace SyncJobsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A data home and a config home of the test's own, so that job files and units land there.
class SyncJobs : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::current_path() / "sync-jobs-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(t.data()));
        root_ = t;
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        jobs_ = root_ / "data" / "Vyk Systems" / "Sync";
    }
    void TearDown() override {
        synctask::SetCommandRunner({});
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(root_);
    }
    fs::path root_, jobs_;
};

SyncJobRecord JobRecord(const std::wstring& name, const SyncSettings& settings) {
    CDBSyncDeviceRec record;
    MakeSyncJobRecord(name, SyncSettingsBlock(settings), 0, record);
    return SyncJobRecord{1, record.Name, record.DeviceIdent,
                         std::vector<uint8_t>(record.GetData(), record.GetData() + record.GetDataSize())};
}

}  // namespace

TEST(SyncJobNames, TheNineCharactersAreRemovedAndBlanksRefused) {
    const struct {
        std::wstring typed, name;
    } names[] = {
        {L"a:b*c", L"abc"},
        {L"\"/:*?<>|\\", L""},
        {L"Job 1", L"Job 1"},
        {std::wstring(300, L'x'), std::wstring(259, L'x')},
        {std::wstring(258, L'x') + L":yz", std::wstring(258, L'x')},  // cut first, then removed
    };
    for (const auto& n : names) EXPECT_EQ(RemoveForbiddenNameCharacters(n.typed), n.name);
    for (const wchar_t* blank : {L"", L"   ", L"\t \n"}) EXPECT_TRUE(IsBlankText(blank));
    for (const wchar_t* text : {L" a ", L"."}) EXPECT_FALSE(IsBlankText(text));
}

// The proposal is exact in case; the finish check ignores case, so "Job 1" beside "job 1" is
// proposed and then refused. Without the records the proposal is 1 and only job files count.
TEST_F(SyncJobs, DefaultNamesAndTakenNames) {
    using Names = std::vector<std::wstring>;
    EXPECT_EQ(DefaultSyncJobName(L"Job %d", Names{L"Job 1", L"Job 2"}), L"Job 3");
    EXPECT_EQ(DefaultSyncJobName(L"Job %d", Names{L"Job 2"}), L"Job 1");
    EXPECT_EQ(DefaultSyncJobName(L"Job %d", Names{L"job 1"}), L"Job 1");
    EXPECT_EQ(DefaultSyncJobName(L"Job %d", std::nullopt), L"Job 1");
    EXPECT_TRUE(IsSyncJobNameTaken(L"Job 1", Names{L"job 1"}, jobs_));
    EXPECT_FALSE(IsSyncJobNameTaken(L"Job 1", Names{L"Job 10"}, jobs_));
    ASSERT_TRUE(WriteSyncJobFile(DefaultSyncSettings(L"/src"), L"Card Copy"));
    ASSERT_TRUE(fs::exists(jobs_ / "Card Copy.ini"));
    EXPECT_TRUE(IsSyncJobNameTaken(L"CARD copy", std::nullopt, jobs_));
    EXPECT_TRUE(IsSyncJobNameTaken(L"card copy", Names{}, jobs_));
    EXPECT_FALSE(IsSyncJobNameTaken(L"Card", std::nullopt, jobs_));
}

// The block keeps the design's layout through the record: the destination at 524, the signature at
// 1580 (signed in DEV_IDENT), 1584 bytes.
TEST(SyncJobBlock, TheLayoutRoundTripsThroughTheRecord) {
    SyncSettings settings = DefaultSyncSettings(L"/home/anna/Pictures");
    SetSyncText(settings.dstpath, L"/media/card/Backup");
    settings.ConflictResult = 2;
    CDBSyncDeviceRec record;
    MakeSyncJobRecord(L"Job", SyncSettingsBlock(settings), 0x80000001u, record);
    ASSERT_EQ(record.GetDataSize(), 1584u);
    const uint8_t* bytes = record.GetData();
    EXPECT_EQ(bytes[524], '/');
    EXPECT_EQ(bytes[525], 0);
    EXPECT_EQ(bytes[526], 'm');
    EXPECT_EQ(bytes[1580], 0x01);
    EXPECT_EQ(bytes[1583], 0x80);
    EXPECT_EQ(record.DeviceIdent, L"-2147483647");
    const std::optional<SyncSettings> back = ReadSyncSettings(std::vector<uint8_t>(bytes, bytes + record.GetDataSize()));
    ASSERT_TRUE(back);
    EXPECT_EQ(SyncText(back->dstpath), L"/media/card/Backup");
    EXPECT_EQ(SyncText(back->srcpath), L"/home/anna/Pictures");
    EXPECT_EQ(back->ConflictResult, 2);
    EXPECT_EQ(back->DestDriveSignature, 0x80000001u);
    EXPECT_FALSE(ReadSyncSettings(std::vector<uint8_t>(1583)));
}

// A name never leaves the job folder: the rules remove the separators before it becomes a file.
TEST_F(SyncJobs, NamesGiveFilesInsideTheJobFolder) {
    for (const wchar_t* name : {L"../../x", L"a/b", L" .hidden", L"..", L"\\..\\x"}) {
        const fs::path path = GetSyncJobFilePath(name);
        EXPECT_EQ(path.parent_path(), jobs_) << win::WideToUtf8(name);
        ASSERT_TRUE(WriteSyncJobFile(DefaultSyncSettings(L"/src"), name)) << win::WideToUtf8(name);
        EXPECT_TRUE(fs::is_regular_file(path));
    }
    EXPECT_EQ(BuildSyncJobFilePath(L"../../x").filename(), "....x.ini");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "data")) {
        if (entry.is_regular_file()) files.push_back(entry.path().parent_path());
    }
    for (const fs::path& folder : files) EXPECT_EQ(folder, jobs_);
}

// python3's configparser finds the one section with the ten keys in their order and the values
// as stored: flags as 1/0, the signature signed, the name last.
TEST_F(SyncJobs, TheJobFileAsConfigparserReadsIt) {
    SyncSettings settings = DefaultSyncSettings(L"/home/anna/Bilder ä");
    SetSyncText(settings.dstpath, L"/media/card/100% =copy");
    SetSyncText(settings.LogFilePath, L"/tmp/sync.log");
    settings.ConflictResult = 1;
    settings.AutoReplaceOldFiles = 7;
    settings.ShowCompletionDiag = 1;
    settings.DestDriveSignature = 0xFFFFFFFEu;
    ASSERT_TRUE(WriteSyncJobFile(settings, L"Weekly"));
    const fs::path file = jobs_ / "Weekly.ini";
    const std::string script =
        "import configparser,sys\n"
        "p=configparser.RawConfigParser(); p.optionxform=str\n"
        "p.read(sys.argv[1], encoding='utf-8')\n"
        "print(p.sections())\n"
        "for k,v in p['Settings'].items(): print(k+'|'+v)\n";
    const fs::path scriptFile = root_ / "read.py";
    std::ofstream(scriptFile) << script;
    const std::string command = std::string(PYTHON3) + " '" + scriptFile.string() + "' '" + file.string() + "' > '" +
                                (root_ / "out.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(Read(root_ / "out.txt"),
              "['Settings']\n"
              "ConflictResult|1\n"
              "srcpath|/home/anna/Bilder ä\n"
              "dstpath|/media/card/100% =copy\n"
              "LogFilePath|/tmp/sync.log\n"
              "StopOnErrors|1\n"
              "AutoReplaceOldFiles|1\n"
              "LogFileDetails|1\n"
              "ShowCompletionDiag|1\n"
              "DestDriveSignature|-2\n"
              "syncname|Weekly\n");
}

// A line break would add keys the program reads: such a job is refused whole.
TEST_F(SyncJobs, ALineBreakInAValueWritesNothing) {
    for (const wchar_t* source : {L"/src\ndstpath=/etc", L"/src\r"}) {
        SyncSettings settings = DefaultSyncSettings(source);
        SetSyncText(settings.dstpath, L"/dst");
        SetLastError(0);
        EXPECT_FALSE(WriteSyncJobFile(settings, L"Evil"));
        EXPECT_EQ(GetLastError(), 87u);
        EXPECT_FALSE(fs::exists(jobs_ / "Evil.ini"));
        CSyncJobLauncher launcher;
        EXPECT_FALSE(launcher.WriteJobFile(JobRecord(L"Evil", settings)));
        EXPECT_FALSE(fs::exists(jobs_ / "Evil.ini"));
    }
}

// The launcher writes the file, schedules the job's timer at the program beside us, and starts
// the program at once on the job.
TEST_F(SyncJobs, TheLauncherWritesSchedulesAndStarts) {
    fs::path program;
    ASSERT_TRUE(FindSyncProgram(program));
    std::vector<std::wstring> arguments;
    ASSERT_TRUE(GetSyncTaskCommand(L"a:b", program, arguments));
    EXPECT_EQ(arguments, (std::vector<std::wstring>{L"jfmstp", L"ab.ini"}));

    const fs::path source = root_ / "source", destination = root_ / "dest";
    fs::create_directories(source / "sub");
    std::ofstream(source / "sub" / "a.jpg") << "picture";
    SyncSettings settings = DefaultSyncSettings(source.wstring());
    SetSyncText(settings.dstpath, destination.wstring());
    const SyncJobRecord job = JobRecord(L"Daily", settings);

    std::vector<std::vector<std::string>> commands;
    synctask::SetCommandRunner([&](const std::vector<std::string>& command) {
        commands.push_back(command);
        return synctask::CommandResult{0, {}};
    });
    CSyncJobLauncher launcher;
    ASSERT_TRUE(launcher.WriteJobFile(job));
    ASSERT_TRUE(launcher.ScheduleJob(job));
    const std::string service = Read(root_ / "config" / "systemd" / "user" / "Vyk_Daily.service");
    EXPECT_NE(service.find("ExecStart=\"" + program.string() + "\" \"jfmstp\" \"Daily.ini\""), std::string::npos) << service;
    EXPECT_TRUE(fs::exists(root_ / "config" / "systemd" / "user" / "Vyk_Daily.timer"));

    synctask::SetCommandRunner([](const std::vector<std::string>&) { return synctask::CommandResult{1, "no bus"}; });
    EXPECT_FALSE(launcher.ScheduleJob(JobRecord(L"Other", settings)));
    EXPECT_EQ(launcher.ScheduleError(), L"no bus");

    ASSERT_TRUE(launcher.StartJob(job));
    // The program runs on its own; its log's last line says it has finished.
    const fs::path log = jobs_ / "sync.log";
    for (int i = 0; i < 500 && Read(log).find("finished\tDaily") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Read(destination / "sub" / "a.jpg"), "picture");
}

// A rename writes the new file before the old goes, and the job's timer follows with the new
// file's name; a refused new file leaves the old job as it was.
TEST_F(SyncJobs, ARenameWritesTheNewFileFirstAndMovesTheTimer) {
    synctask::SetCommandRunner([](const std::vector<std::string>&) { return synctask::CommandResult{0, {}}; });
    SyncSettings settings = DefaultSyncSettings(L"/src");
    SetSyncText(settings.dstpath, L"/dst");
    ASSERT_TRUE(WriteSyncJobFile(settings, L"Old"));
    ASSERT_TRUE(ScheduleSyncJob(L"Old"));
    const fs::path units = root_ / "config" / "systemd" / "user";

    SyncSettings refused = settings;
    SetSyncText(refused.dstpath, L"/dst\nsyncname=x");
    EXPECT_FALSE(MoveSyncJob(L"Old", L"New", refused));
    EXPECT_TRUE(fs::exists(jobs_ / "Old.ini"));
    EXPECT_FALSE(fs::exists(jobs_ / "New.ini"));
    EXPECT_TRUE(fs::exists(units / "Vyk_Old.timer"));

    ASSERT_TRUE(MoveSyncJob(L"Old", L"New", settings));
    EXPECT_FALSE(fs::exists(jobs_ / "Old.ini"));
    EXPECT_TRUE(fs::exists(jobs_ / "New.ini"));
    EXPECT_FALSE(fs::exists(units / "Vyk_Old.service"));
    EXPECT_TRUE(fs::exists(units / "Vyk_New.timer"));
    EXPECT_NE(Read(units / "Vyk_New.service").find("\"jfmstp\" \"New.ini\""), std::string::npos);
}

}  // namespace
}  // namespace SyncJobsTest_cpp
