// The failures' list saved as comma-separated text: Python's csv module reads back the fields as
// they were, whatever commas, quotes, line breaks and letters they hold; a save that cannot be
// made leaves no file, and one that fails half-way leaves the old file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BatchBackground/BackgroundEngineLite.h"
#include "SevenZip.h"
#include "Unprivileged.h"
#include "Win/TextCodec.h"

namespace EventLogCsvTest_cpp {
namespace {

namespace fs = std::filesystem;

const std::array<std::wstring, 3> kTitles = {L"Task", L"State", L"Message, in full"};
const std::vector<CBackgroundEngineBase::EventLog> kLog = {
    {L"Beach, morning.nef", L"The developed picture could not be made.", L"Develop \"Beach\""},
    {L"Zürich\nsecond line.cr2", L"Failed", L"Übergröße — 日本"},
    {L"plain.dng", L"Failed", L""},
};

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class EventLogCsvTest : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "eventlogcsv-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
    }
    void TearDown() override { fs::remove_all(root_); }
    bool OnlyEntryIs(const std::string& name) const {
        for (const fs::directory_entry& entry : fs::directory_iterator(root_))
            if (entry.path().filename() != name) return false;
        return true;
    }
    fs::path root_;
};

TEST_F(EventLogCsvTest, PythonsCsvReaderGetsTheFieldsBack) {
    std::error_code error;
    ASSERT_TRUE(SaveEventLogCsv(root_ / "log.csv", kTitles, kLog, error)) << error.message();
    // Each row as its fields joined by " | " with line breaks shown as "\n", one row a line.
    const std::string rows =
        Shell("python3 -c \"import csv,sys; t=open(sys.argv[1], encoding='utf-8', newline='').read(); "
                 "[print(' | '.join(f.replace(chr(10), chr(92) + 'n') for f in r)) for r in csv.reader(t.splitlines(True))]\" '" +
                 (root_ / "log.csv").string() + "'");
    EXPECT_EQ(rows,
              "Task | State | Message, in full\n"
              "Beach, morning.nef | The developed picture could not be made. | Develop \"Beach\"\n"
              "Zürich\\nsecond line.cr2 | Failed | Übergröße — 日本\n"
              "plain.dng | Failed | \n");
    EXPECT_EQ(Bytes(root_ / "log.csv").substr(0, 31), "Task,State,\"Message, in full\"\r\n");
}

TEST_F(EventLogCsvTest, AFolderThatTakesNoFileGetsNone) {
    const fs::path closed = root_ / "closed";
    fs::create_directory(closed);
    ::chmod(closed.c_str(), 0555);
    const int code = RunAsNobody([&] {
        std::error_code error;
        if (SaveEventLogCsv(closed / "log.csv", kTitles, kLog, error)) return 1;
        return error ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "1: saved, 2: no reason given";
    EXPECT_TRUE(fs::is_empty(closed));
}

TEST_F(EventLogCsvTest, AWriteThatFailsHalfWayLeavesTheOldFile) {
    const fs::path target = root_ / "log.csv";
    std::ofstream(target) << "old,log\r\n";
    const std::string before = Bytes(target);
    // A child whose files may not grow past 16 bytes: the new log's write fails half-way.
    const pid_t child = fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::error_code error;
        _exit(SaveEventLogCsv(target, kTitles, kLog, error) ? 1 : error ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved, 2: no reason given";
    EXPECT_EQ(Bytes(target), before);
    EXPECT_TRUE(OnlyEntryIs("log.csv")) << "a temporary file was left";

    std::error_code error;
    ASSERT_TRUE(SaveEventLogCsv(target, kTitles, kLog, error)) << error.message();
    EXPECT_EQ(Bytes(target), win::WideToUtf8(FormatEventLogCsv(kTitles, kLog)));
}

}  // namespace
}  // namespace EventLogCsvTest_cpp
