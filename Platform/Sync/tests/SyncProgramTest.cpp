// lumvue-sync over folder trees the tests make: what a run leaves in the destination (checked
// with rsync and cmp), its conflict rules, its log and its exit codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Sync/SyncJobFile.h"
#include "SyncTestSupport.h"
#include "Win/TextCodec.h"
#include "Win/WinError.h"

namespace SyncProgramTest_cpp {
namespace {

using namespace synctest;
using foldersync::SyncJobValues;

namespace {

class SyncProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.root.empty());
        source_ = scratch_.root / "source";
        destination_ = scratch_.root / "backup" / "dest";
        dataHome_ = "XDG_DATA_HOME=" + (scratch_.root / "data").string();
        fs::create_directories(source_);
        jobs_ = scratch_.root / "data" / "Vyk Systems" / "Sync";
        fs::create_directories(jobs_);
        job_.name = L"Job";
        job_.sourcePath = source_.wstring();
        job_.destinationPath = destination_.wstring();
        job_.logFilePath = (scratch_.root / "sync.log").wstring();
    }

    ProgramRun RunJob(const std::string& verb = "jfmstx") {
        EXPECT_TRUE(foldersync::WriteSyncJobValues(job_, jobs_ / "Job.ini"));
        return RunWritten(verb);
    }
    // The job file as it stands (writing it again would give it another inode).
    ProgramRun RunWritten(const std::string& verb = "jfmstx") {
        return RunProgram({LUMVUE_SYNC_PROGRAM, verb, "Job.ini"}, {dataHome_});
    }

    std::string Log() { return Read(job_.logFilePath); }

    Scratch scratch_;
    fs::path source_, destination_, jobs_;
    std::string dataHome_;
    SyncJobValues job_;
};

bool SameBytes(const fs::path& a, const fs::path& b) { return RunProgram({"/usr/bin/cmp", "-s", a, b}).exitCode == 0; }

}  // namespace

// A first run copies the tree with its modes and times, folders included, so that rsync finds
// nothing to do; a second run changes nothing.
TEST_F(SyncProgram, AFirstRunLeavesNothingForRsync) {
    Write(source_ / "a.jpg", "first", 1500000000, 0600);
    Write(source_ / "deep" / "er" / "b.txt", "second", 1500000100, 0755);
    Write(source_ / "deep" / "c", "", 1400000000);
    fs::create_directories(source_ / "empty");
    ::chmod((source_ / "deep").c_str(), 0750);
    const struct timespec old[2] = {{1300000000, 0}, {1300000000, 0}};
    for (const char* folder : {"deep/er", "deep", "empty"}) ::utimensat(AT_FDCWD, (source_ / folder).c_str(), old, 0);
    job_.conflictResult = 1;
    const ProgramRun first = RunJob();
    EXPECT_EQ(first.exitCode, 0) << first.output;
    const ProgramRun rsync = RunProgram({RSYNC, "-a", "--dry-run", "--itemize-changes", source_.string() + "/",
                                  destination_.string() + "/"});
    EXPECT_EQ(rsync.exitCode, 0);
    EXPECT_EQ(rsync.output, "");
    EXPECT_NE(Log().find("copied\tdeep/er/b.txt\n"), std::string::npos) << Log();

    const ProgramRun second = RunJob("jfmstp");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    const std::string log = Log();
    EXPECT_NE(log.find("unchanged\tdeep/er/b.txt\n"), std::string::npos) << log;
    EXPECT_EQ(RunProgram({"/usr/bin/diff", "-r", source_.string(), destination_.string()}).exitCode, 0);
}

// A file on both sides that differs: the rule's pick keeps the name, the other version stays
// beside it under a free name; an older destination file is replaced outright when the job says
// so. A second run keeps what the first settled.
TEST_F(SyncProgram, ConflictsKeepBothVersions) {
    struct Case {
        int rule;
        bool autoReplace;
        bool destinationNewer;
        const char* underName;  // "source" or "destination"
        bool keptBeside;
    } cases[] = {
        {0, false, false, "source", true},       {0, false, true, "destination", true},
        {0, true, true, "destination", true},    {1, false, true, "source", true},
        {2, false, false, "destination", true},  {2, false, true, "destination", true},
        {2, true, false, "source", false},       {0, true, false, "source", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << " replace " << c.autoReplace << " newer "
                                        << c.destinationNewer);
        fs::remove_all(destination_);
        fs::remove_all(source_);
        const time_t sourceTime = 1600000000, destinationTime = c.destinationNewer ? 1700000000 : 1500000000;
        Write(source_ / "p.jpg", "source version", sourceTime);
        Write(destination_ / "p.jpg", "destination's", destinationTime);
        Write(scratch_.root / "source.copy", "source version");
        Write(scratch_.root / "destination.copy", "destination's");
        job_.conflictResult = c.rule;
        job_.autoReplaceOldFiles = c.autoReplace;
        ASSERT_EQ(RunJob().exitCode, 0);
        const std::string other = std::string(c.underName) == "source" ? "destination" : "source";
        EXPECT_TRUE(SameBytes(destination_ / "p.jpg", scratch_.root / (std::string(c.underName) + ".copy")));
        EXPECT_EQ(fs::exists(destination_ / "p_2.jpg"), c.keptBeside);
        if (c.keptBeside) {
            EXPECT_TRUE(SameBytes(destination_ / "p_2.jpg", scratch_.root / (other + ".copy")));
        }
        ASSERT_EQ(RunJob().exitCode, 0);
        EXPECT_FALSE(fs::exists(destination_ / "p_3.jpg"));
    }
    EXPECT_NE(Log().find("kept both\tp.jpg\tp_2.jpg\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find("replaced\tp.jpg\n"), std::string::npos) << Log();
}

// An edit that keeps a file's size is still a change: only the same size and the same time, to the
// nanosecond, leave a destination file alone.
TEST_F(SyncProgram, AnEditThatKeepsTheSizeIsCopied) {
    struct Case {
        const char* what;
        struct timespec destinationTime;  // the source's is 1600000000 s and 500 ns
        bool autoReplace;
        const char* underName;  // the version under the name afterwards
        const char* beside;     // the version kept as p_2.jpg, if any
        const char* logged;
    } cases[] = {
        {"an older copy replaced", {1500000000, 500}, true, "source", nullptr, "replaced\tp.jpg\n"},
        {"older by a nanosecond", {1600000000, 499}, true, "source", nullptr, "replaced\tp.jpg\n"},
        {"an older copy kept beside", {1500000000, 500}, false, "source", "dest..", "kept both\tp.jpg\tp_2.jpg\n"},
        {"a newer copy keeps the name", {1700000000, 500}, true, "dest..", "source", "kept both\tp.jpg\tp_2.jpg\n"},
        {"the same time", {1600000000, 500}, true, "dest..", nullptr, "unchanged\tp.jpg\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination_);
        fs::remove(job_.logFilePath);
        Write(source_ / "p.jpg", "source", 1600000000);
        Write(destination_ / "p.jpg", "dest..");
        const struct timespec times[2] = {c.destinationTime, c.destinationTime};
        ::utimensat(AT_FDCWD, (destination_ / "p.jpg").c_str(), times, 0);
        job_.autoReplaceOldFiles = c.autoReplace;
        const ProgramRun run = RunJob();
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Read(destination_ / "p.jpg"), c.underName);
        EXPECT_EQ(fs::exists(destination_ / "p_2.jpg"), c.beside != nullptr);
        if (c.beside) {
            EXPECT_EQ(Read(destination_ / "p_2.jpg"), c.beside);
        }
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    }
}

// The destination only gains: what the source lacks stays, and a link is copied as a link, so a
// link that loops back into the tree is never walked.
TEST_F(SyncProgram, NothingIsDeletedAndLinksAreNotFollowed) {
    Write(source_ / "sub" / "a", "a");
    fs::create_directory_symlink("..", source_ / "sub" / "loop");
    fs::create_symlink("/etc/passwd", source_ / "outside");
    Write(destination_ / "mine.txt", "kept");
    Write(destination_ / "sub" / "also", "kept");
    const ProgramRun run = RunJob();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Read(destination_ / "mine.txt"), "kept");
    EXPECT_EQ(Read(destination_ / "sub" / "also"), "kept");
    EXPECT_EQ(Read(destination_ / "sub" / "a"), "a");
    ASSERT_TRUE(fs::is_symlink(destination_ / "sub" / "loop"));
    EXPECT_EQ(fs::read_symlink(destination_ / "sub" / "loop"), "..");
    ASSERT_TRUE(fs::is_symlink(destination_ / "outside"));
    // Walking the link would have copied the tree into itself again and again.
    int entries = 0;
    for (auto it = fs::recursive_directory_iterator(destination_); it != fs::recursive_directory_iterator(); ++it) ++entries;
    EXPECT_EQ(entries, 6);  // mine.txt, outside, sub, sub/a, sub/also, sub/loop
}

// What the program answers: 0 done, 1 done with errors (logged), 2 when the job cannot run.
TEST_F(SyncProgram, ExitCodesAndLogLines) {
    Write(source_ / "a", "a");
    Write(source_ / "clash", "a file");
    fs::create_directories(destination_ / "clash");  // a folder where the source has a file
    job_.stopOnErrors = false;
    const ProgramRun withError = RunJob();
    EXPECT_EQ(withError.exitCode, 1) << withError.output;
    const std::string log = Log();
    EXPECT_NE(log.find("started\tJob\n"), std::string::npos) << log;
    EXPECT_NE(log.find("failed\tclash\t"), std::string::npos) << log;
    EXPECT_NE(log.find("copied\ta\n"), std::string::npos) << log;
    EXPECT_NE(log.find("finished\tJob\t1 errors\n"), std::string::npos) << log;

    // Without details nothing is logged.
    fs::remove(job_.logFilePath);
    job_.logFileDetails = false;
    fs::remove_all(destination_ / "clash");
    EXPECT_EQ(RunJob().exitCode, 0);
    EXPECT_FALSE(fs::exists(job_.logFilePath));

    // A destination inside the source is refused before anything is copied.
    job_.destinationPath = (source_ / "inner").wstring();
    EXPECT_EQ(RunJob().exitCode, 2);
    EXPECT_FALSE(fs::exists(source_ / "inner"));

    const std::vector<std::vector<std::string>> bad = {
        {LUMVUE_SYNC_PROGRAM},
        {LUMVUE_SYNC_PROGRAM, "jfmstx"},
        {LUMVUE_SYNC_PROGRAM, "run", "Job.ini"},
        {LUMVUE_SYNC_PROGRAM, "jfmstx", "Missing.ini"},
        {LUMVUE_SYNC_PROGRAM, "jfmstx", "../Sync/Job.ini"},
        {LUMVUE_SYNC_PROGRAM, "jfmstx", ".."},
    };
    for (const auto& arguments : bad) EXPECT_EQ(RunProgram(arguments, {dataHome_}).exitCode, 2) << arguments.back();
}

// One run of a job at a time: while another run holds the job's file, a run by hand or from the
// timer says the job is running, copies and logs nothing, and exits with 3.
TEST_F(SyncProgram, ASecondRunOfAJobCopiesNothing) {
    Write(source_ / "a", "a");
    ASSERT_TRUE(foldersync::WriteSyncJobValues(job_, jobs_ / "Job.ini"));
    const int held = ::open((jobs_ / "Job.ini").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &whole), 0);
    for (const char* verb : {"jfmstx", "jfmstp"}) {
        SCOPED_TRACE(verb);
        const ProgramRun second = RunWritten(verb);
        EXPECT_EQ(second.exitCode, 3) << second.output;
        EXPECT_NE(second.output.find("running"), std::string::npos) << second.output;
        EXPECT_FALSE(fs::exists(destination_));
        EXPECT_FALSE(fs::exists(job_.logFilePath));
    }
    {
        // In one process too: the main program's own run and the program's are one lock.
        const foldersync::SyncJobRun inProgram(jobs_ / "Job.ini");
        EXPECT_EQ(inProgram.Error(), ERROR_LOCK_VIOLATION);
    }
    ::close(held);
    const ProgramRun alone = RunWritten();
    EXPECT_EQ(alone.exitCode, 0) << alone.output;
    EXPECT_EQ(Read(destination_ / "a"), "a");
}

// A destination that is a link to a folder is the folder it names.
TEST_F(SyncProgram, ADestinationLinkIsTheFolderItNames) {
    Write(source_ / "a", "a");
    fs::create_directories(scratch_.root / "real");
    fs::create_directories(destination_.parent_path());
    fs::create_directory_symlink(scratch_.root / "real", destination_);
    EXPECT_EQ(RunJob().exitCode, 0);
    EXPECT_EQ(Read(scratch_.root / "real" / "a"), "a");
}

// A job's log goes to "sync.log" in the job folder when the job names none.
TEST_F(SyncProgram, TheDefaultLogLiesInTheJobFolder) {
    Write(source_ / "a", "a");
    job_.logFilePath.clear();
    EXPECT_EQ(RunJob().exitCode, 0);
    EXPECT_NE(Read(jobs_ / "sync.log").find("copied\ta\n"), std::string::npos);
}

}  // namespace
}  // namespace SyncProgramTest_cpp
