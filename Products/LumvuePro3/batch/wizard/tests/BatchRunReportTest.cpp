// The progress and finish pages' rules without a window: bars, the time left, the side-by-side
// zooms, the counts, the refresh question, the log viewer's rows and the log's comma-separated
// file, read back by Python's csv module.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BatchWizard/BatchRunReport.h"
#include "Win/TextCodec.h"

namespace BatchRunReportTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

using Record = CBatchOutputOption::iRecordItem;
using LogItem = CBatchOutputOption::_LogItem;

TEST(BatchProgress, PercentTruncatesAndClamps) {
    struct Case {
        int64_t done, total;
        int percent;
    };
    const Case cases[] = {{0, 0, 0}, {5, 0, 0}, {1, 3, 33}, {2, 3, 66}, {3, 3, 100}, {7, 3, 100}, {-1, 3, 0}, {999, 1000, 99}};
    for (const Case& c : cases) EXPECT_EQ(BatchPercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
}

TEST(BatchProgress, TheTimeLeftIsUnknownUntilTheFilesAreMeasured) {
    CBatchTimeEstimate estimate;
    estimate.Reset(2);
    EXPECT_EQ(estimate.Current(), (BatchTimeText{false, kBatchTimeUnknown}));
    EXPECT_EQ(estimate.FileDone(0, 5000), (BatchTimeText{false, kBatchTimeUnknown})) << "no sizes yet";
    // The file done meanwhile is no longer work left.
    estimate.SetFilePixels({1000, 3000});
    EXPECT_DOUBLE_EQ(estimate.GetRemaining(), 3000.0);
    EXPECT_TRUE(estimate.Current().keep) << "the text stays until the next file";
}

TEST(BatchProgress, TheTimeLeftFollowsThePaceOfTheLastFile) {
    struct Case {
        std::vector<uint64_t> pixels;
        int index;
        uint32_t milliseconds;
        BatchTimeText text;
    };
    const Case cases[] = {
        // 2 MP done in 3 s, 6 MP left: 6e6 × 3 / 2e6 = 9 seconds.
        {{2000000, 6000000}, 0, 3500, {false, kBatchTimeSeconds, 9}},
        // 1 MP done in 30 s, 6 MP left: 180 s, 3 minutes.
        {{1000000, 6000000}, 0, 30000, {false, kBatchTimeMinutes, 3}},
        // 100 files of 1 MP at 40 s: 99 × 40 = 3960 s = 1 h 6 min.
        {std::vector<uint64_t>(100, 1000000), 0, 40000, {false, kBatchTimeHours, 1, 6}},
        // Under a second with work left: the text stays.
        {{2000000, 6000000}, 0, 999, {true}},
        // The last file under a second: nothing left, 0 seconds.
        {{2000000}, 0, 400, {false, kBatchTimeSeconds, 0}},
        // A file whose size could not be read gives no pace: an empty text.
        {{0, 6000000}, 0, 2000, {}},
        // No file index: an empty text.
        {{2000000, 6000000}, -1, 2000, {}},
    };
    for (const Case& c : cases) {
        CBatchTimeEstimate estimate;
        estimate.Reset(int(c.pixels.size()));
        estimate.SetFilePixels(c.pixels);
        const BatchTimeText text = estimate.FileDone(c.index, c.milliseconds);
        EXPECT_EQ(text, c.text) << c.pixels.size() << " files, " << c.milliseconds << " ms: id " << text.id << " "
                                << text.first << " " << text.second;
    }
}

TEST(BatchProgress, FilesUnderASecondKeepTheTextAfterEveryFile) {
    CBatchTimeEstimate estimate;
    estimate.Reset(3);
    estimate.SetFilePixels({100, 100, 100});
    EXPECT_TRUE(estimate.FileDone(0, 300).keep);
    EXPECT_TRUE(estimate.FileDone(1, 10).keep);
    EXPECT_FALSE(estimate.FileDone(2, 10).keep) << "the last file leaves nothing: 0 seconds";
}

TEST(BatchProgress, AFileReportedTwiceLeavesTheWorkOnce) {
    CBatchTimeEstimate estimate;
    estimate.Reset(2);
    estimate.SetFilePixels({500, 700});
    estimate.FileDone(0, 2000);
    estimate.FileDone(0, 2000);
    EXPECT_DOUBLE_EQ(estimate.GetRemaining(), 700.0);
}

TEST(BatchProgress, SideBySideTheSmallerPictureShowsSmaller) {
    struct Case {
        SIZE place, source, final;
        int sourceZoom, finalZoom;
    };
    const Case cases[] = {
        // Same size: both fitted (240 / 480 = 50 %).
        {{240, 180}, {480, 360}, {480, 360}, 50, 50},
        // A result of twice the source's area: the result fitted, the source at half its fit.
        {{240, 180}, {100, 100}, {200, 100}, 90, 120},
        // A result of a quarter of the source's area: the result at a quarter of its fit.
        {{240, 180}, {400, 300}, {200, 150}, 60, 30},
        // No result: the source fitted alone.
        {{240, 180}, {480, 360}, {0, 0}, 50, 100},
    };
    for (const Case& c : cases) {
        const BatchViewZooms zooms = BatchSideBySideZooms(c.place, c.source, c.final);
        EXPECT_EQ(zooms.source, c.sourceZoom) << c.source.cx << "x" << c.source.cy << " / " << c.final.cx;
        EXPECT_EQ(zooms.final, c.finalZoom) << c.source.cx << "x" << c.source.cy << " / " << c.final.cx;
    }
    EXPECT_EQ(BatchFitZoom(240, 180, 0, 0), 100);
}

TEST(BatchFinish, CountsComeFromTheRecords) {
    const std::vector<std::wstring> files = {L"/p/a.jpg", L"/p/b.jpg", L"/p/c.jpg"};
    struct Case {
        const char* name;
        std::vector<Record> records;
        BatchRunCounts counts;
    };
    const Case cases[] = {
        {"all done", {{0, L"/p/a.jpg", L"/o/a.jpg"}, {0, L"/p/b.jpg", L"/o/b.jpg"}, {0, L"/p/c.jpg", L"/o/c.jpg"}}, {3, 3, 0, 0}},
        {"all failed", {{5, L"/p/a.jpg", L""}, {5, L"/p/b.jpg", L""}, {5, L"/p/c.jpg", L""}}, {3, 0, 0, 3}},
        {"mixed", {{4, L"/p/a.jpg", L"/o/a.jpg"}, {5, L"/p/b.jpg", L""}, {1, L"/p/c.jpg", L"/o/c.jpg"}}, {3, 1, 1, 1}},
        {"missing records count as done", {{5, L"/p/b.jpg", L""}}, {3, 2, 0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(CountBatchResults(3, files, c.records), c.counts) << c.name;
}

TEST(BatchFinish, TheFrameRefreshesWhenItListsAnOutputsFolder) {
    struct Case {
        const wchar_t* listed;
        std::vector<std::wstring> outputs;
        bool refresh;
    };
    const Case cases[] = {
        {L"/photos/a.jpg", {L"/photos/out/a.jpg", L"/photos/b.jpg"}, true},
        {L"/photos/a.jpg", {L"/photos/out/a.jpg"}, false},
        {L"/photos/out/x.jpg", {L"/photos/out/a.jpg"}, true},
        {L"/Photos/a.jpg", {L"/photos/b.jpg"}, false},  // names compare exactly
        {L"", {L"/photos/b.jpg"}, false},               // the frame lists nothing
        {L"/photos/a.jpg", {L""}, false},               // a file that failed has no output
    };
    for (const Case& c : cases) EXPECT_EQ(BatchNeedsRefresh(c.listed, c.outputs), c.refresh) << win::WideToUtf8(c.listed);
}

TEST(BatchLog, RowsShowTheTimeOfDayAndTheFileName) {
    struct Case {
        LogItem item;
        std::vector<std::wstring> row;
    };
    const Case cases[] = {
        {{L"2026-12-30 17:04:05", L"Success", L"/photos/out/a b.jpg", L"Output file", L"/photos/out/a b.jpg"},
         {L"17:04:05", L"Success", L"a b.jpg", L"Output file", L"/photos/out/a b.jpg"}},
        {{L"  2026-12-30 17:04:05 ", L"Error", L"plain.jpg", L"", L""}, {L"17:04:05", L"Error", L"plain.jpg", L"", L""}},
        {{L"17:04:05", L"Notice", L"/a/", L"t", L"m"}, {L"17:04:05", L"Notice", L"", L"t", L"m"}},
    };
    for (const Case& c : cases) EXPECT_EQ(BatchLogRow(c.item), c.row) << win::WideToUtf8(c.item.time);
}

class BatchLogCsvTest : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/lumvue-logcsv-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir_ = folder;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The rows Python's csv module reads from the file, each field on a line of its own as
    // escaped JSON, rows ended by an empty line.
    std::string ReadWithPython(const fs::path& file) {
        const fs::path script = dir_ / "read.py";
        std::ofstream(script) << "import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    for row in csv.reader(f, strict=True):\n"
                                 "        print(json.dumps(row, ensure_ascii=True))\n";
        const std::string command = "python3 " + script.string() + " " + file.string() + " 2>&1";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    }
    static std::string Json(const std::vector<std::wstring>& row) {
        // What json.dumps(ensure_ascii=True) writes for the row.
        std::ostringstream out;
        out << "[";
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) out << ", ";
            out << '"';
            for (const wchar_t c : row[i]) {
                if (c == L'"' || c == L'\\') out << '\\' << char(c);
                else if (c == L'\n') out << "\\n";
                else if (c == L'\r') out << "\\r";
                else if (c < 0x20 || c > 0x7e) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                    out << escaped;
                } else out << char(c);
            }
            out << '"';
        }
        out << "]\n";
        return out.str();
    }

    fs::path dir_;
};

TEST_F(BatchLogCsvTest, PythonReadsBackEveryTextWhole) {
    const std::vector<std::wstring> titles = {L"Time", L"Result", L"File", L"Subject", L"Message"};
    const std::vector<LogItem> items = {
        {L"2026-12-30 17:04:05", L"Success", L"/photos/a,b.jpg", L"Output file", L"plain"},
        {L"2026-12-30 17:04:06", L"Error", L"/photos/say \"cheese\".jpg", L"Output \"file\"", L"two\nlines"},
        {L"2026-12-30 17:04:07", L"Notice", L"/photos/caf\u00e9/\u65e5\u672c.jpg", L"cr\rhere", L""},
    };
    const fs::path file = dir_ / "log.csv";
    std::error_code error;
    ASSERT_TRUE(SaveBatchLogCsv(file, titles, items, error)) << error.message();
    std::string expected = Json(titles);
    for (const LogItem& item : items) expected += Json({item.time, item.kind, item.path, item.title, item.message});
    EXPECT_EQ(ReadWithPython(file), expected);
    // Lines end in CR LF; the bytes are UTF-8.
    const std::string bytes = BatchLogCsv(titles, items);
    EXPECT_TRUE(bytes.starts_with("Time,Result,File,Subject,Message\r\n"));
    EXPECT_NE(bytes.find("\"/photos/a,b.jpg\""), std::string::npos);
    EXPECT_NE(bytes.find("\"/photos/say \"\"cheese\"\".jpg\""), std::string::npos);
    EXPECT_NE(bytes.find("caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac.jpg"), std::string::npos);
}

TEST_F(BatchLogCsvTest, NoEntriesStillWriteTheTitles) {
    const fs::path file = dir_ / "empty.csv";
    std::error_code error;
    ASSERT_TRUE(SaveBatchLogCsv(file, {L"Time", L"Result", L"File", L"Subject", L"Message"}, {}, error));
    EXPECT_EQ(ReadWithPython(file), "[\"Time\", \"Result\", \"File\", \"Subject\", \"Message\"]\n");
}

TEST_F(BatchLogCsvTest, AFolderThatCannotBeWrittenFailsAndLeavesNothing) {
    std::error_code error;
    EXPECT_FALSE(SaveBatchLogCsv(dir_ / "missing" / "log.csv", {L"Time"}, {}, error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

}  // namespace
}  // namespace
}  // namespace BatchRunReportTest_cpp
