// The embedding's error log as tools we did not write read it: iconv decodes the text form,
// python3's csv module reads the CSV form as three columns per row (a file name with a comma
// too), and the save dialog's extension rule.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Browser/EmbedErrorLog.h"
#include "Win/TextCodec.h"

namespace EmbedErrorLogTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Runs the command through the shell and returns all it prints. Standard error is joined to
// standard output, so when a tool fails its message lands in the compared text and shows in the
// failed expectation. The exit status is not looked at, and a pipe that cannot be opened gives an
// empty string.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Gives each test its own new directory under the current one and the same three failures to log,
// so a directory check sees only what that test made.
class EmbedErrorLogTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's in place, so it needs a string it can
        // change.
        std::string t = (fs::current_path() / "embedlog-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
    }
    void TearDown() override { fs::remove_all(root_); }
    std::wstring Path(const char* name) const { return win::Utf8ToWide((root_ / name).string()); }

    fs::path root_;
    // The widest name stands in the last record and the widest folder in the second, so padding
    // must be measured over all the rows. The comma and the quotes are what a CSV writer has to
    // escape.
    const std::vector<EmbedErrorRecord> failures_ = {
        {L"photo.apd", kEmbedEditorDocument, L"/pictures/2026"},
        {L"a,b.jpg", kEmbedFileMissing, L"/pictures/with \"quotes\""},
        {L"longer-name.jpg", kEmbedFileReadOnly, L"/p"},
    };
};

TEST_F(EmbedErrorLogTest, TheTextFormHasItsMarkAHeaderARuleAnEmptyLineAndPaddedRows) {
    std::error_code error;
    ASSERT_TRUE(SaveEmbedErrorLog(Path("log.txt"), failures_, EmbedLogFilter::text, error)) << error.message();
    const std::string bytes = Bytes(root_ / "log.txt");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
    // Given plain UTF-16, iconv takes the byte order from the mark and drops it, so the header
    // starts at offset 0 below.
    const std::string text = Shell("iconv -f UTF-16 -t UTF-8 '" + (root_ / "log.txt").string() + "'");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Header, rule, empty line and three rows. getline cuts at the line feed only, so the carriage
    // return stays as each line's last character.
    ASSERT_EQ(lines.size(), 6u) << text;
    for (const std::string& line : lines) EXPECT_EQ(line.back(), '\r');
    EXPECT_EQ(lines[0].rfind("File Name", 0), 0u);
    // The first character that is not '=' is the closing carriage return, so the rule has nothing
    // else in it.
    EXPECT_EQ(lines[1].find_first_not_of('='), lines[1].size() - 1);
    EXPECT_EQ(lines[2], "\r");
    // Every column starts where the header's does.
    const size_t problem = lines[0].find("Problem"), folder = lines[0].find("Folder");
    EXPECT_EQ(lines[3].find("The file is a photo-editor document."), problem);
    EXPECT_EQ(lines[4].find("/pictures/with"), folder);
    // The space after "/p" is part of the search: the short folder must be followed by padding.
    EXPECT_EQ(lines[5].find("/p "), folder);
    // Every column is padded to its widest entry, the last too: the rows are as long as the rule.
    for (size_t i : {0, 3, 4, 5}) EXPECT_EQ(lines[i].size(), lines[1].size()) << i;
}

TEST_F(EmbedErrorLogTest, TheCsvFormReadsAsThreeColumnsPerRow) {
    std::error_code error;
    ASSERT_TRUE(SaveEmbedErrorLog(Path("log.csv"), failures_, EmbedLogFilter::csv, error)) << error.message();
    const std::string bytes = Bytes(root_ / "log.csv");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_NE(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
    // The CSV form has no mark, so the byte order is named; a mark would stay in the first field.
    // Each row is printed after its field count: an unquoted "a,b.jpg" would give 4 instead of 3.
    const std::string rows = Shell("python3 -c \"import csv,io,sys; "
                                   "t=open(sys.argv[1],'rb').read().decode('utf-16-le'); "
                                   "[print(len(r), '|'.join(r)) for r in csv.reader(io.StringIO(t, newline=''))]\" '" +
                                   (root_ / "log.csv").string() + "'");
    EXPECT_EQ(rows,
              "3 File Name|Problem|Folder\n"
              "3 photo.apd|The file is a photo-editor document.|/pictures/2026\n"
              "3 a,b.jpg|The file does not exist.|/pictures/with \"quotes\"\n"
              "3 longer-name.jpg|The file is read-only.|/p\n");
}

TEST_F(EmbedErrorLogTest, TheFilterGivesTheExtensionOnlyToANameWithout) {
    struct Case {
        const wchar_t* chosen;
        EmbedLogFilter filter;
        const wchar_t* saved;
    };
    // An extension already there wins over the filter, and the dot in the folder "a.b" does not
    // count as one.
    const Case cases[] = {
        {L"/tmp/log", EmbedLogFilter::csv, L"/tmp/log.csv"},
        {L"/tmp/log", EmbedLogFilter::text, L"/tmp/log.txt"},
        {L"/tmp/log.txt", EmbedLogFilter::csv, L"/tmp/log.txt"},
        {L"/tmp/a.b/log", EmbedLogFilter::text, L"/tmp/a.b/log.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(EmbedLogFileName(c.chosen, c.filter), c.saved) << c.chosen;
    // At 261 characters the path comes back unchanged, though it has no extension.
    const std::wstring longName = L"/" + std::wstring(260, L'x');
    EXPECT_EQ(EmbedLogFileName(longName, EmbedLogFilter::csv), longName);
}

TEST_F(EmbedErrorLogTest, ALogThatCannotBeWrittenFailsAndLeavesWhatWasThere) {
    // A folder holds the name: no file can take it.
    fs::create_directory(root_ / "taken.txt");
    // The file inside keeps the folder from being removed as an empty one, and its text shows that
    // it survived.
    std::ofstream(root_ / "taken.txt" / "inside") << "kept";
    std::error_code error;
    EXPECT_FALSE(SaveEmbedErrorLog(Path("taken.txt"), failures_, EmbedLogFilter::text, error));
    EXPECT_TRUE(error);
    EXPECT_EQ(Bytes(root_ / "taken.txt" / "inside"), "kept");
    for (const fs::directory_entry& entry : fs::directory_iterator(root_))
        EXPECT_EQ(entry.path().filename(), "taken.txt") << "a temporary file was left";
}

}  // namespace
}  // namespace
}  // namespace EmbedErrorLogTest_cpp
