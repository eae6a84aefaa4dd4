/*
 * Runs the description import against real files in a temporary folder and compares the captions
 * it hands to a callback. Each test lays out pictures and .ion files, starts one of the import
 * calls, then checks both the returned number and the collected captions. That number counts
 * captions for a single description file but folders visited for a tree or a folder list.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "Data/DataManager.h"
#include "Data/DescriptionImport.h"
#include "Win/TextCodec.h"

namespace DescriptionImportTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The import's callback captures this and writes into captions, so a tree must stay where it was
// built and not be copied. Captions are keyed by bare file name, so pictures in different folders
// of one test need different names or the later one would overwrite the earlier.
struct ImportTree {
    fs::path root;
    CDataManager manager;
    std::map<std::string, std::string> captions;  // file name -> caption
    CDescriptionImport import{&manager, [this](const DirEntryRefCountPtr& item, const std::wstring& text) {
        captions[win::WideToUtf8(item->GetName())] = win::WideToUtf8(text);
        return true;
    }};

    ImportTree() {
        char templ[] = "/tmp/lumvue-descriptions-XXXXXX";
        // mkdtemp replaces the X characters in place, so templ has to be a writable array and not
        // a pointer to a literal.
        root = mkdtemp(templ);
    }
    ~ImportTree() { fs::remove_all(root); }
    void File(const fs::path& relative, const std::string& text = "x") {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    std::wstring W(const fs::path& relative = {}) const { return win::Utf8ToWide((root / relative).string()); }
};

}  // namespace

TEST(DescriptionImport, LinesParseAndMalformedOnesAreSkipped) {
    ImportTree tree;
    // All five pictures exist, so a caption that is absent below was lost in parsing the line and
    // not for want of a file.
    for (const char* name : {"with space.jpg", "plain.jpg", "after.jpg", "nospace.jpg", "open.jpg"}) tree.File(name);
    const char text[] =
        "\"with space.jpg\" quoted text\r\n"
        "plain.jpg plain text with  spaces\r\n"
        "\"open.jpg never closed\r\n"
        "nospace.jpg\r\n"
        "after.jpg still read\n"
        "nospace.jpg \0 a NUL leaves no text\r\n";
    // The explicit length carries the embedded NUL into the file, where a plain C string would end
    // at it. The minus one drops the literal's own terminator.
    tree.File("descript.ion", std::string(text, sizeof text - 1));
    EXPECT_EQ(tree.import.ImportFolderOfFile(tree.W("descript.ion")), 3);
    EXPECT_EQ(tree.captions, (std::map<std::string, std::string>{{"with space.jpg", "quoted text"},
                                                                 {"plain.jpg", "plain text with  spaces"},
                                                                 {"after.jpg", "still read"}}));
    // A description file that cannot be found gives -1, which keeps it apart from a file that
    // yields no captions.
    EXPECT_EQ(tree.import.ImportFolderOfFile(tree.W("missing.ion")), -1);
}

TEST(DescriptionImport, ExactNamesFirstAndCaseOnlyWhenUnambiguous) {
    ImportTree tree;
    for (const char* name : {"Upper.jpg", "Twin.jpg", "twin.jpg", "exact.jpg", "Exact.jpg"}) tree.File(name);
    tree.File("descript.ion",
              "UPPER.JPG from a case-blind system\r\n"
              "TWIN.JPG fits two files\r\n"
              "exact.jpg the exact one\r\n");
    // UPPER.JPG has one match when case is ignored and is taken. TWIN.JPG fits Twin.jpg and
    // twin.jpg equally and is dropped, while exact.jpg wins over Exact.jpg by its spelling. The
    // pictures differ only in case, so the temporary folder needs a case-sensitive file system.
    EXPECT_EQ(tree.import.ImportFolderOfFile(tree.W("descript.ion")), 2);
    EXPECT_EQ(tree.captions, (std::map<std::string, std::string>{{"Upper.jpg", "from a case-blind system"},
                                                                 {"exact.jpg", "the exact one"}}));
}

TEST(DescriptionImport, ShortcutsPassTheCaptionToTheirTarget) {
    ImportTree tree;
    tree.File("target.jpg");
    fs::create_symlink(tree.root / "target.jpg", tree.root / "link.jpg");
    fs::create_symlink(tree.root / "gone.jpg", tree.root / "dangling.jpg");
    tree.File("descript.ion", "link.jpg through the link\r\ndangling.jpg nowhere\r\n");
    EXPECT_EQ(tree.import.ImportFolderOfFile(tree.W("descript.ion")), 1);
    // The callback receives the entry of the target, so the key is target.jpg and not link.jpg.
    // The dangling link adds nothing to the count.
    EXPECT_EQ(tree.captions, (std::map<std::string, std::string>{{"target.jpg", "through the link"}}));
}

TEST(DescriptionImport, FolderTreeWalksDeepestFirstWithoutChangingTheCurrentFolder) {
    ImportTree tree;
    tree.File("top.jpg");
    tree.File("a/b/deep.jpg");
    tree.File("été/x.jpg");  // a folder name beyond ASCII
    tree.File("a/mid.jpg");
    tree.File("c/bare.jpg");  // no description file: nothing, but one step
    tree.File("notes.ion", "top.jpg top\r\n");
    tree.File("a/b/notes.ion", "deep.jpg deep\r\n");
    tree.File("a/notes.ion", "mid.jpg mid\r\n");
    tree.File("été/notes.ion", "x.jpg summer\r\n");
    tree.File("a/b/descript.ion", "deep.jpg not this file\r\n");
    fs::create_directory_symlink(tree.root / "a", tree.root / "loop");  // not followed
    const fs::path before = fs::current_path();
    std::vector<int32_t> steps;
    tree.import.SetProgress([&](int32_t done) { steps.push_back(done); });
    // Five folders are counted: the root, a, a/b, c and été. Only four captions arrive because c
    // has no notes.ion, and the descript.ion in a/b is ignored since another name was asked for.
    EXPECT_EQ(tree.import.ImportFolderTree(tree.W("notes.ion")), 5);
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(tree.captions, (std::map<std::string, std::string>{{"top.jpg", "top"}, {"deep.jpg", "deep"}, {"mid.jpg", "mid"}, {"x.jpg", "summer"}}));
    // A folder comes after those inside it, so a/b precedes a. The starting folder itself and the
    // symlink loop are not listed.
    EXPECT_EQ(CDescriptionImport::FoldersBelow(tree.W()),
              (std::vector<std::wstring>{tree.W("a/b"), tree.W("a"), tree.W("c"), tree.W("été")}));
}

TEST(DescriptionImport, FolderListFallsBackToAnyIonFile) {
    ImportTree tree;
    tree.File("src/one/descript.ion", "p.jpg standard\r\n");
    tree.File("src/one/other.ion", "p.jpg not used\r\n");
    tree.File("src/two/old.ion", "q.jpg fall-back\r\n");
    tree.File("dst/one/p.jpg");
    tree.File("dst/two/q.jpg");
    tree.File("dst/three/r.jpg");
    const std::vector<std::wstring> folders{L"one", L"two", L"three"};
    // Folder three has no source folder at all and still counts, giving 3 with two captions. In
    // one, descript.ion is preferred to other.ion.
    EXPECT_EQ(tree.import.ImportFolderList(folders, tree.W("src"), tree.W("dst")), 3);
    EXPECT_EQ(tree.captions, (std::map<std::string, std::string>{{"p.jpg", "standard"}, {"q.jpg", "fall-back"}}));
}

TEST(DescriptionImport, CancelStopsAndKeepsWhatWasSet) {
    ImportTree tree;
    tree.File("a.jpg");
    tree.File("b.jpg");
    tree.File("descript.ion", "a.jpg A\r\nb.jpg B\r\n");
    // Cancelling from inside the progress callback stops the run at its first report, and the
    // caption already set stays and is counted.
    tree.import.SetProgress([&](int32_t) { tree.import.Cancel(); });
    EXPECT_EQ(tree.import.ImportFolderOfFile(tree.W("descript.ion")), 1);
    EXPECT_EQ(tree.captions.size(), 1u);
}

}  // namespace
}  // namespace DescriptionImportTest_cpp
