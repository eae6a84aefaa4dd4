// The folder contents listing: the table's exact lines over a made row source, and the written
// file as tools we did not write read it (iconv decodes it, python3 finds the columns at the
// titles' offsets, stat adds up the same sizes).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Browser/FolderContentsListing.h"
#include "Foundation/NumberFormat.h"
#include "Win/TextCodec.h"

namespace FolderContentsListingTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// One item as the fake source hands it out. A negative id stands for an item without an
// identifier, and `cells` may hold fewer entries than the table has columns.
struct Row {
    int64_t id;
    bool folder;
    uint64_t size;
    std::vector<std::wstring> cells;  // the name first
};

// Serves rows straight from `groups`, which each test fills before it runs the table. Group and
// index are not range-checked, so they must stay below the counts reported here.
class FakeSource : public IListingSource {
public:
    std::vector<std::vector<Row>> groups;
    int GroupCount() override { return int(groups.size()); }
    int GroupItemCount(int group) override { return int(groups[size_t(group)].size()); }
    ListedItem Item(int group, int index) override {
        const Row& r = At(group, index);
        return {r.id, r.folder, r.size};
    }
    // A column beyond the row's cells reads as empty text, so a row such as {L"ghost"} can stand
    // in a table of two columns.
    std::wstring CellText(int group, int index, int column) override {
        const Row& r = At(group, index);
        return size_t(column) < r.cells.size() ? r.cells[size_t(column)] : std::wstring();
    }

private:
    const Row& At(int group, int index) const { return groups[size_t(group)][size_t(index)]; }
};

// Fixed words and times make the heading predictable: "Contents of [1 folder: Pictures] at
// 10:00:00 on 31/12/2026".
ListingTexts Texts() {
    ListingTexts t;
    t.title = L"Contents of";
    t.at = L"at";
    t.on = L"on";
    t.folder = L"[1 folder: Pictures]";
    t.time = L"10:00:00";
    t.date = L"31/12/2026";
    t.files = L"files";
    t.folders = L"folders";
    t.bytes = L"bytes";
    return t;
}

// The last line break adds no empty entry, but the blank line after the summary is kept. Three
// items therefore give 8 lines: heading, summary, blank, titles, dashes and three rows.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::wistringstream in(text);
    for (std::wstring line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Returns what the command printed, or an empty string when the pipe cannot be opened. The exit
// status is not looked at, so callers must recognise a failure from the text.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

TEST(FolderContentsTable, AnEmptyFolderGivesTheTitleSummaryTitlesAndSeparatorOnly) {
    FakeSource source;
    source.groups = {{}};
    FolderContentsTable table(source, {L"Name", L"Size"});
    const std::optional<std::wstring> text = table.Generate(Texts(), nullptr);
    ASSERT_TRUE(text);
    // Both titles are four characters wide and every column, the last included, is followed by
    // three spaces, hence the trailing blanks. The byte size comes from the program's own
    // formatter because its form may vary.
    EXPECT_EQ(*text, L"Contents of [1 folder: Pictures] at 10:00:00 on 31/12/2026\n"
                     L"0 files    0 folders    " + FormatByteSize(nullptr, 0) + L" (0 bytes)\n\n"
                     L"Name   Size   \n"
                     L"----   ----   \n");
}

TEST(FolderContentsTable, EachItemIsListedAndCountedOnceAndFoldersAreBracketed) {
    FakeSource source;
    // b.jpg stands in both groups; an item without an identifier is left out.
    source.groups = {{{1, false, 100, {L"a.jpg", L"x"}}, {2, false, 2000, {L"b.jpg", L"y"}}},
                     {{2, false, 2000, {L"b.jpg", L"y"}}, {3, true, 0, {L"Trips", L""}}, {-1, false, 7, {L"ghost"}}}};
    FolderContentsTable table(source, {L"Name", L"Tag"});
    const std::optional<std::wstring> text = table.Generate(Texts(), nullptr);
    ASSERT_TRUE(text);
    // By identifier: 1 and 2 are files and 3 is a folder. The total is 100 + 2000 = 2100, with
    // b.jpg added once and the 7 bytes of the item with id -1 left out.
    EXPECT_EQ(table.FileCount(), 2);
    EXPECT_EQ(table.FolderCount(), 1);
    EXPECT_EQ(table.TotalSize(), 2100u);
    const std::vector<std::wstring> lines = Lines(*text);
    ASSERT_EQ(lines.size(), 8u);
    // The sizes in the program's own forms (the locale's grouping of 2,100).
    EXPECT_EQ(lines[1], L"2 files    1 folders    " + FormatByteSize(nullptr, 2100) + L" (" + FormatNumber64(2100) + L" bytes)");
    // "[Trips]" is the widest name: its brackets count, giving 7 + 3 = 10 characters before the
    // tag. The tag column is as wide as its title, 3 + 3 = 6.
    EXPECT_EQ(lines[5], L"a.jpg     x     ");
    EXPECT_EQ(lines[6], L"b.jpg     y     ");
    EXPECT_EQ(lines[7], L"[Trips]         ");
}

TEST(FolderContentsTable, ColumnWidthsFollowTitlesAndCellsUpToEightyCharacters) {
    const std::wstring longCaption(120, L'c');
    struct Case {
        const char* what;
        std::wstring title, cell;
        int width;
        std::wstring row;
    } cases[] = {
        {"a long cell is written whole", L"Caption", longCaption, 80, longCaption + L"   z   "},
        {"a long title sets the width", L"A very long caption title", L"short", 25,
         L"short" + std::wstring(23, L' ') + L"z   "},
        {"tabs and line breaks become spaces", L"Caption", L"one\ttwo\nthree\rfour", 18,
         L"one two three four   z   "},
        // A character outside the basic plane counts once.
        {"characters, not code units", L"C", L"\U0001F600\U0001F600", 2, L"\U0001F600\U0001F600   z   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSource source;
        source.groups = {{{1, false, 1, {c.cell, L"z"}}}};
        FolderContentsTable table(source, {c.title, L"N"});
        // Measuring comes first because the rows are padded to the widths it finds. For the
        // 25-character title, "short" gets 20 spaces to fill the column and 3 more as the gap, 23
        // in all.
        ASSERT_TRUE(table.MeasureColumns(nullptr));
        EXPECT_EQ(table.Widths()[0], c.width);
        std::wstring rows;
        ASSERT_TRUE(table.WriteRows(rows, nullptr));
        // The 80 limits only the padding: the 120-character cell is not cut, so it pushes the next
        // column to the right in its own row.
        EXPECT_EQ(rows, c.row + L"\n");
    }
}

TEST(FolderContentsTable, CancelAtTheTenthItemWritesNothing) {
    FakeSource source;
    source.groups.resize(1);
    for (int i = 0; i < 25; ++i) source.groups[0].push_back({i, false, 1, {L"p" + std::to_wstring(i)}});
    for (const bool whileWriting : {false, true}) {
        SCOPED_TRACE(whileWriting ? "writing" : "measuring");
        int calls = 0;
        FolderContentsTable table(source, {L"Name"});
        // The callback gets the items done so far and the total, and returning false cancels the
        // run.
        const auto progress = [&](int done, int total) {
            EXPECT_EQ(total, 25);
            EXPECT_EQ(done % 10, 0);
            // Measuring asks at 0, 10 and 20; writing asks again from 0.
            return !(done == 10 && (!whileWriting || ++calls == 2));
        };
        if (whileWriting) calls = 1;
        // A cancelled run yields an empty optional, so a caller cannot mistake a partial table for
        // a finished one.
        EXPECT_FALSE(table.Generate(Texts(), progress));
    }
}

class ListingFileTest : public testing::Test {
protected:
    // mkdtemp replaces the X's inside the string itself, so `t` holds the real folder name only
    // after the call.
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "listing-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(t.data()));
        root_ = t;
    }
    // Write permission is given back first, since a test may have taken it away and an ordinary
    // user could not then delete the folder's contents. The error codes keep cleanup from
    // throwing.
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(root_, fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }
    fs::path root_;
};

TEST_F(ListingFileTest, OtherToolsReadTheColumnsAndTheSizesOfTheWrittenFile) {
    // Pictures of made sizes, listed with a name column, a size column and a caption column.
    const fs::path pictures = root_ / "Pictures";
    fs::create_directories(pictures / "Trips");
    // The accented letter is one character but two bytes in UTF-8, so padding counted in bytes
    // would shift that row's later columns. The sizes add up to 1234 + 98765 + 7 = 100006.
    const std::map<std::string, size_t> sizes = {{"a.jpg", 1234}, {"caf\u00e9 noir.jpg", 98765}, {"z.png", 7}};
    FakeSource source;
    source.groups.resize(1);
    int64_t id = 0;
    for (const auto& [name, size] : sizes) {
        std::ofstream(pictures / name, std::ios::binary) << std::string(size, 'x');
        source.groups[0].push_back({++id, false, size,
                                    {win::Utf8ToWide(name), std::to_wstring(size), name == "a.jpg" ? L"sea\tside" : L""}});
    }
    source.groups[0].push_back({++id, true, 0, {L"Trips", L"", L""}});
    FolderContentsTable table(source, {L"Name", L"Size", L"Caption"});
    const std::optional<std::wstring> text = table.Generate(Texts(), nullptr);
    ASSERT_TRUE(text);
    std::error_code error;
    const std::optional<fs::path> file = SaveListing(root_, *text, error);
    ASSERT_TRUE(file) << error.message();
    EXPECT_EQ(file->filename(), "Folder-Contents.txt");

    const fs::path decoded = root_ / "decoded.txt";
    // With plain UTF-16 as the source, iconv takes the byte order from the mark at the start of
    // the file. The "ok" is printed only if the conversion succeeded.
    ASSERT_EQ(Shell("iconv -f UTF-16 -t UTF-8 '" + file->string() + "' > '" + decoded.string() + "' && echo ok"), "ok\n");
    // Every row's cells start where their titles start (character offsets, not bytes).
    const std::string script =
        "import sys\n"
        "lines = open(sys.argv[1], encoding='utf-8').read().split('\\n')\n"
        "titles = lines[3]\n"
        "starts = [titles.index(t) for t in ('Name', 'Size', 'Caption')]\n"
        "total = 0\n"
        "for row in lines[5:]:\n"
        "    if not row: continue\n"
        "    for s in starts[1:]: assert row[s - 1] == ' ' and row[s - 3:s] == '   ', row\n"
        "    size = row[starts[1]:starts[2]].strip()\n"
        "    total += int(size or 0)\n"
        "print(total)\n";
    const fs::path py = root_ / "columns.py";
    std::ofstream(py) << script;
    // A misplaced column trips the script's assert, and the traceback then replaces the number, so
    // the comparison below fails and shows the row. The folder's empty size cell counts as 0.
    const std::string sum = Shell("python3 '" + py.string() + "' '" + decoded.string() + "'");
    const std::string statSum =
        Shell("cd '" + pictures.string() + "' && stat -c %s a.jpg 'caf\u00e9 noir.jpg' z.png | awk '{ s += $1 } END { print s }'");
    EXPECT_EQ(sum, statSum);
    // awk ends its number with a line break, so one is added here before comparing.
    EXPECT_EQ(std::to_string(table.TotalSize()) + "\n", statSum);
    // The caption's tab is a space; the folder is bracketed.
    const std::string utf8 = Shell("cat '" + decoded.string() + "'");
    EXPECT_NE(utf8.find("sea side"), std::string::npos);
    EXPECT_NE(utf8.find("[Trips]"), std::string::npos);
}

TEST_F(ListingFileTest, AFolderThatCannotBeWrittenKeepsTheOldListing) {
    std::error_code error;
    ASSERT_TRUE(SaveListing(root_, L"old\n", error));
    const bool root = ::getuid() == 0;
    // Group and others keep read and search rights because mkdtemp creates the folder for its
    // owner alone. Without them another user would fail to enter the folder, which is not the
    // failure wanted here.
    fs::permissions(root_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                               fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
    // Giving up root cannot be undone, so it happens in a child; the parent keeps the rights it
    // needs to read the file and clean up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group is changed before the user, as setgid would be refused afterwards. The child exits
    // with 0 when saving failed and set an error, 1 when it succeeded or gave no error, and 3 when
    // the ids could not be changed. _exit skips the exit handlers and buffers inherited from the
    // parent.
    if (child == 0) {
        // CI runs as root, who may write anywhere: the write is tried as nobody.
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        std::error_code childError;
        ::_exit(SaveListing(root_, L"new\n", childError) || !childError ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only after a normal exit, so a child ended by a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(root_ / kListingFileName, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Two bytes of byte order mark and four characters of two bytes each, low byte first, make 10.
    // The length is passed explicitly because the text contains zero bytes, at which the string
    // would otherwise end.
    EXPECT_EQ(bytes, std::string("\xFF\xFE" "o\0l\0d\0\n\0", 10));
}

}  // namespace
}  // namespace
}  // namespace FolderContentsListingTest_cpp
