/*
 * Checks picture descriptions kept in a descript.ion text file, one line per picture with its
 * name, a blank and the text. Two routes lead to that file: a DescriptionFile loads it whole,
 * keeps entries sorted and writes them back when saved or destroyed, while SetFileDescription
 * edits one entry and leaves the other lines where they are. Both match names without regard to
 * case. Each test works in its own scratch folder and compares the bytes on disk.
 */
#include "Foundation/DescriptionFile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ScratchFolder.h"

namespace DescriptionFileTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The function returns a new[] array that the caller owns, or null when there is no description;
// the unique_ptr covers both.
std::unique_ptr<char[]> Get(const fs::path& file, int oem = 0) {
    return std::unique_ptr<char[]>(GetFileDescription(file.wstring().c_str(), oem));
}

TEST(DescriptionFile, WritesInDescendingOrderWithQuotes) {
    ScratchFolder dir;
    fs::path ion = dir.path() / "descript.ion";
    {
        // There is no Save call: leaving this scope destroys the object, and that writes the file
        // read below.
        DescriptionFile file(ion.wstring().c_str(), 0, 0, 1);
        EXPECT_FALSE(file.IsLoaded());
        file.SetDescription("a.jpg", "first");
        file.SetDescription("C.jpg", "third");
        file.SetDescription("b.jpg", "second");
        file.SetDescription("My Photo.jpg", "Beach");
        // 2 reports a replacement. The entry also takes the new spelling of the name, as the file
        // shows.
        EXPECT_EQ(file.SetDescription("B.JPG", "again"), 2);  // replaces b.jpg in place
    }
    // Descending order ignores case, and a name with a blank is put in quotes.
    EXPECT_EQ(ReadFileBytes(ion), "\"My Photo.jpg\" Beach\r\nC.jpg third\r\nB.JPG again\r\na.jpg first\r\n");

    DescriptionFile reread(ion.wstring().c_str(), 0, 0, 1);
    EXPECT_TRUE(reread.IsLoaded());
    EXPECT_STREQ(reread.GetDescription("my photo.jpg"), "Beach");
    EXPECT_STREQ(reread.GetDescription("b.jpg"), "again");
    EXPECT_EQ(reread.GetDescription("zzz.jpg"), nullptr);
    // Removing a name that is not listed must not mark the data as changed.
    reread.RemoveDescription("absent.jpg");
    EXPECT_FALSE(reread.IsModified());
}

TEST(DescriptionFile, LoaderSkipsMalformedLines) {
    ScratchFolder dir;
    // Only q.jpg and ok.jpg load. The others lack a closing quote, lack a blank, have an empty
    // description or begin with a blank.
    fs::path ion = dir.Write("descript.ion",
                             "\"open quote.jpg no close\n"
                             "nospace\n"
                             "empty.jpg \r\n"
                             "\"q.jpg\"desc right after\n"
                             "ok.jpg fine\x04more data\n"
                             " leading.jpg x\n");
    DescriptionFile file(ion.wstring().c_str(), 0, 0, 1);
    EXPECT_EQ(file.GetCount(), 2);
    EXPECT_STREQ(file.GetDescription("q.jpg"), "desc right after");
    // Here the 0x04 byte and the data behind it stay part of the text, unlike in
    // GetFileDescription.
    EXPECT_STREQ(file.GetDescription("ok.jpg"), "fine\x04more data");
}

TEST(DescriptionFile, SingleFileEditsKeepOrderAndForeignData) {
    ScratchFolder dir;
    dir.Write("descript.ion", "z.jpg zed\r\nA.JPG old\x04" "other program\r\nm.jpg \r\nnospace\r\n");
    fs::path a = dir.path() / "a.jpg";
    fs::path z = dir.path() / "z.jpg";
    fs::path n = dir.path() / "new file.jpg";

    // Names match without case; only the text before 0x04 is the description.
    EXPECT_STREQ(Get(a).get(), "old");
    // An entry with an empty description reads like no entry.
    EXPECT_EQ(Get(dir.path() / "m.jpg"), nullptr);

    EXPECT_EQ(SetFileDescription(z.wstring().c_str(), "zebra", 0, 0), 1);
    EXPECT_EQ(SetFileDescription(n.wstring().c_str(), "added", 0, 0), 1);
    // z.jpg is changed where it stands and the new name goes last. Lines that are not touched
    // survive byte for byte, even the one without a description.
    EXPECT_EQ(ReadFileBytes(dir.path() / "descript.ion"),
              "z.jpg zebra\r\nA.JPG old\x04" "other program\r\nm.jpg \r\nnospace\r\n\"new file.jpg\" added\r\n");

    // An empty (not null) description for a file without entry adds an empty one.
    fs::path e = dir.path() / "e.jpg";
    EXPECT_EQ(SetFileDescription(e.wstring().c_str(), "", 0, 0), 1);
    std::string after = ReadFileBytes(dir.path() / "descript.ion");
    // The whole new line is 8 bytes: five for the name, the blank and the line end.
    EXPECT_EQ(after.substr(after.size() - 8), "e.jpg \r\n");
}

TEST(DescriptionFile, RemovingTheLastEntryDeletesTheFile) {
    ScratchFolder dir;
    fs::path ion = dir.Write("descript.ion", "only.jpg \r\n");
    fs::path only = dir.path() / "only.jpg";
    // Here the entry exists, so an empty description removes it, and with no line left the file
    // goes too. Null does the same further down.
    EXPECT_EQ(SetFileDescription(only.wstring().c_str(), "", 0, 0), 1);
    EXPECT_FALSE(fs::exists(ion));
    EXPECT_EQ(SetFileDescription(only.wstring().c_str(), "back", 0, 0), 1);
    EXPECT_EQ(ReadFileBytes(ion), "only.jpg back\r\n");
    EXPECT_EQ(SetFileDescription(only.wstring().c_str(), nullptr, 0, 0), 1);
    EXPECT_FALSE(fs::exists(ion));
}

TEST(DescriptionFile, OemDescriptionsRoundTrip) {
    ScratchFolder dir;
    fs::path f = dir.path() / "f.jpg";
    const char* accented = "Caf\xC3\xA9 \xC3\xBC";  // "Café ü" in UTF-8
    EXPECT_EQ(SetFileDescription(f.wstring().c_str(), accented, 0, 1), 1);
    EXPECT_EQ(ReadFileBytes(dir.path() / "descript.ion"), "f.jpg Caf\x82 \x81\r\n");  // CP850
    // Reading with the same flag converts the code page bytes back to UTF-8.
    EXPECT_STREQ(Get(f, 1).get(), accented);

    DescriptionFile file((dir.path() / "descript.ion").wstring().c_str(), 0, 1, 1);
    file.SetDescription("g.jpg", "\xC3\xA9");
    // The object keeps and returns the converted byte, not the UTF-8 it was given.
    EXPECT_STREQ(file.GetDescription("g.jpg"), "\x82");
}

// A write that stops part-way must fail and leave the old file whole.
TEST(DescriptionFile, ShortWriteFailsAndKeepsTheOldFile) {
    ScratchFolder dir;
    std::string old = "keep.jpg the old description\r\n";
    fs::path ion = dir.Write("descript.ion", old);
    fs::path f = dir.path() / "x.jpg";
    // The file size limit applies to a whole process, so it is set in a child and the test runner
    // stays unaffected.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The old file has 30 bytes and still fits; a 200-character description does not. With
        // SIGXFSZ ignored, the oversized write returns an error and does not kill the child.
        rlimit limit{40, 40};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int single = SetFileDescription(f.wstring().c_str(), std::string(200, 'd').c_str(), 0, 0);
        bool saved;
        {
            // The inner scope makes the destructor run under the limit too, before _exit, which
            // would skip it.
            DescriptionFile file(ion.wstring().c_str(), 0, 0, 1);
            file.SetDescription("y.jpg", std::string(200, 'e').c_str());
            saved = file.Save();
        }
        // Exit code 0 means that both routes reported failure. _exit also keeps the child from
        // running the test runner's own cleanup.
        _exit(single == 0 && !saved ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFileBytes(ion), old);
    // Just the old file may remain, so no partly written temporary is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace
}  // namespace DescriptionFileTest_cpp
