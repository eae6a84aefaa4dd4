// The import dialog's histories: the folder lists and the subfolder texts read and written by a
// second reader written from their formats (python3), both ways; a damaged tail; the folder
// box's order of entries; and the subfolder texts' order when an import starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Import/ImportHistories.h"
#include "ToolOutput.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace ImportHistoriesTest_cpp {
namespace {

namespace fs = std::filesystem;

class ImportHistories : public testing::Test {
protected:
    void SetUp() override {
        // The process ID keeps test programs that run at the same time apart. Clearing the folder
        // first removes what an aborted run with the same ID left.
        m_root = fs::temp_directory_path() / ("lumvue-import-histories-" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path Folder(const std::string& name) {
        const fs::path path = m_root / name;
        fs::create_directories(path);
        return path;
    }
    static CPidl ListOf(const fs::path& path) {
        return CPidl(GetItemIdListFromPath(win::Utf8ToWide(path.string()).c_str()), FALSE);
    }
    static std::string PathOf(const CPidl& list) { return win::WideToUtf8(list.GetPath()); }
    // The single quotes that callers put around paths let the shell pass names with spaces, such
    // as "b/é x", as one argument.
    std::string Script(const std::string& arguments) {
        return ToolOutput(std::string(PYTHON3) + " '" + std::string(IMPORT_HISTORIES_SCRIPT) + "' " + arguments);
    }
    // A file that cannot be opened gives no bytes and no error, so a script that wrote nothing
    // shows only in the checks that follow.
    std::vector<uint8_t> ReadBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the script reads it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    fs::path m_root;
};

TEST_F(ImportHistories, FolderListsReadAndWrittenAsTheSecondReaderDoes) {
    // The second name has a parent, a space and a letter outside ASCII, to try the conversion of
    // paths both ways.
    const fs::path a = Folder("a"), b = Folder("b/é x");
    WriteBytes(m_root / "ours", WriteFolderHistory({ListOf(a), ListOf(b)}));
    EXPECT_EQ(Script("folders '" + (m_root / "ours").string() + "'"), a.string() + "\n" + b.string());

    const fs::path theirs = m_root / "theirs";
    // The order is the reverse of the one above, so a reader that sorted the folders would fail.
    Script("write-folders '" + theirs.string() + "' '" + b.string() + "' '" + a.string() + "'");
    const std::vector<uint8_t> bytes = ReadBytes(theirs);
    const std::vector<CPidl> read = ReadFolderHistory(bytes.data(), bytes.size());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(PathOf(read[0]), b.string());
    EXPECT_EQ(PathOf(read[1]), a.string());
    // Writing what was read must give the other writer's file byte for byte, not just a list that
    // reads the same.
    EXPECT_EQ(WriteFolderHistory(read), bytes);
}

TEST_F(ImportHistories, SubfolderTextsReadAndWrittenAsTheSecondReaderDoes) {
    // Writing trims each text and leaves out one that is then empty. A blank text written as it is
    // would end the list for the reader and hide those behind it.
    WriteBytes(m_root / "ours", WriteSubfolderHistory({L"yyyy\\MM", L"  ", L" Trip 2009 ", L"é"}));
    EXPECT_EQ(Script("texts '" + (m_root / "ours").string() + "'"), "yyyy\\MM\nTrip 2009\né");

    const fs::path theirs = m_root / "theirs";
    Script("write-texts '" + theirs.string() + "' ' a ' '' 'b' 1 2 3 4 5 6 7 8 9 10");
    const std::vector<uint8_t> bytes = ReadBytes(theirs);
    // The empty text ends the list as the format says; the first ten before it are read.
    EXPECT_EQ(ReadSubfolderHistory(bytes.data(), bytes.size()), std::vector<std::wstring>{L"a"});
    // Twelve texts with no empty one between them: ten are read, so "9" and "10" are dropped, and
    // " a " is trimmed on reading too.
    Script("write-texts '" + theirs.string() + "' ' a ' 'b' 1 2 3 4 5 6 7 8 9 10");
    const std::vector<uint8_t> more = ReadBytes(theirs);
    const std::vector<std::wstring> read = ReadSubfolderHistory(more.data(), more.size());
    EXPECT_EQ(read, (std::vector<std::wstring>{L"a", L"b", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8"}));
}

// A value cut anywhere gives the whole lists before the cut and nothing more.
TEST_F(ImportHistories, ATruncatedFolderHistoryKeepsTheListsBeforeTheCut) {
    const fs::path a = Folder("a"), b = Folder("bb");
    const std::vector<uint8_t> whole = WriteFolderHistory({ListOf(a), ListOf(b)});
    const size_t firstEnd = GetItemIdListSize(ListOf(a).GetPidl());
    // Both ends are tried, from no bytes at all to the whole value.
    for (size_t size = 0; size <= whole.size(); ++size) {
        const std::vector<CPidl> read = ReadFolderHistory(whole.data(), size);
        // The last two bytes belong to no list, so a value that lacks them still gives both
        // folders. Below that, the first folder counts once all of its bytes are there, and no
        // part of the second is ever given.
        const size_t expected = size >= whole.size() - 2 ? 2 : size >= firstEnd ? 1 : 0;
        ASSERT_EQ(read.size(), expected) << size;
        if (expected) {
            EXPECT_EQ(PathOf(read[0]), a.string());
        }
    }
    // The first item is whole: 5 bytes with its length. The next claims 9 where only 5 are left,
    // so the list never reaches its end and even its good first item is dropped.
    const std::vector<uint8_t> damaged = {5, 0, 'a', 'b', 'c', 9, 0, 'x', 0, 0};
    EXPECT_TRUE(ReadFolderHistory(damaged.data(), damaged.size()).empty());
}

// Add answers the place where the folder now stands. With true the folder goes to the top; with
// false a new one goes to the end and a listed one stays put.
TEST_F(ImportHistories, AnEleventhFolderDropsTheOldestAndAListedOneMovesUp) {
    ImportFolderHistory history;
    std::vector<fs::path> folders;
    for (int i = 0; i < 11; ++i) folders.push_back(Folder("f" + std::to_string(i)));
    // Each folder goes on top of the one before, so after ten the first, f0, is at the bottom and
    // is the next to go.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(history.Add(ListOf(folders[size_t(i)]), true), 0);
    ASSERT_EQ(history.Size(), 10u);
    EXPECT_EQ(PathOf(history.Folders().back()), folders[0].string());
    EXPECT_EQ(history.Add(ListOf(folders[10]), true), 0);
    ASSERT_EQ(history.Size(), 10u);
    EXPECT_EQ(PathOf(history.Folders().front()), folders[10].string());
    EXPECT_EQ(history.Find(ListOf(folders[0])), -1) << "the oldest went";
    // Chosen again through a link to it: moved up, not listed twice.
    fs::create_directory_symlink(folders[3], m_root / "link");
    // The link is matched by the folder it leads to, and the entry shows that folder's own path,
    // not the link's. f3 moves to the top and f10, on top until now, goes to second place.
    EXPECT_EQ(history.Add(ListOf(m_root / "link"), true), 0);
    EXPECT_EQ(history.Size(), 10u);
    EXPECT_EQ(PathOf(history.Folders().front()), folders[3].string());
    EXPECT_EQ(PathOf(history.Folders()[1]), folders[10].string());
    // Entries loaded from the value keep their order.
    ImportFolderHistory loaded;
    EXPECT_EQ(loaded.Add(ListOf(folders[1]), false), 0);
    EXPECT_EQ(loaded.Add(ListOf(folders[2]), false), 1);
    // A folder loaded twice answers the place it already has, 0, and the list stays at two.
    EXPECT_EQ(loaded.Add(ListOf(folders[1]), false), 0);
    EXPECT_EQ(loaded.Size(), 2u);
}

TEST_F(ImportHistories, TheValuesUnderTheKey) {
    // Declared before the first load and kept to the end of the test, so that all loads and saves
    // below meet the same scratch registry.
    wintest::ScratchRegistry registry;
    const std::wstring key = L"Software\\LumvueTest\\ImportHistories";
    const fs::path a = Folder("a");
    // A value that was never saved reads as an empty history, not as an error.
    EXPECT_TRUE(LoadFolderHistory(key, kDestinationHistoryValue).empty());
    ASSERT_TRUE(SaveFolderHistory(key, kDestinationHistoryValue, {ListOf(a)}));
    const std::vector<CPidl> read = LoadFolderHistory(key, kDestinationHistoryValue);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(PathOf(read[0]), a.string());
    ASSERT_TRUE(SaveSubfolderHistory(key, L"ImportSubfolderFormatOneByName", {L"Trip", L"2009\\Trip"}));
    EXPECT_EQ(LoadSubfolderHistory(key, L"ImportSubfolderFormatOneByName"),
              (std::vector<std::wstring>{L"Trip", L"2009\\Trip"}));
}

TEST(ImportSubfolderHistory, APushedTextGoesToTheTop) {
    // The selected entry counts only when the text is empty: "" with 1 selected moves "b" up.
    // Texts are compared with their case, so "B" is added above "b" and does not replace it. A new
    // text on a full list of ten pushes out the last, "9".
    const struct {
        std::vector<std::wstring> entries;
        std::wstring text;
        int selected;
        std::vector<std::wstring> expected;
    } cases[] = {
        {{L"a", L"b"}, L"a", 0, {L"a", L"b"}},
        {{L"a", L"b"}, L"b", 0, {L"b", L"a"}},
        {{L"a", L"b"}, L"c", 0, {L"c", L"a", L"b"}},
        {{L"a", L"b"}, L"B", 0, {L"B", L"a", L"b"}},
        {{L"a", L"b"}, L"", 1, {L"b", L"a"}},
        {{L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"}, L"x", 0,
         {L"x", L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8"}},
    };
    for (const auto& c : cases) {
        // The push changes the list in place, so each row works on a copy of its entries.
        std::vector<std::wstring> entries = c.entries;
        // The answer is 0 in every row, the place of the pushed text, even when it was on top
        // already.
        EXPECT_EQ(PushSubfolderHistory(entries, c.text, c.selected), 0);
        EXPECT_EQ(entries, c.expected) << win::WideToUtf8(c.text);
    }
}

}  // namespace
}  // namespace ImportHistoriesTest_cpp
