/*
 * Runs whole batch renames on real files and compares the folder before and after, with file names
 * mapped to file bytes, so a lost or overwritten file shows up as well as a wrong name. The runs
 * cover conflicts, sidecars, case-only changes, cancelling, injected failures and a killed
 * process. Most checks also look at the questions asked, the list of renamed files and the
 * journals left behind. The fixture records questions and messages instead of showing them. A last
 * test takes the settings through a registry of its own.
 */
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "RenameFixture.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Shell/FileOperations.h"
#include "Win/FileFaults.h"
#include "WinTesting/EachFuseImage.h"

namespace BatchRenameRunTest_cpp {
namespace {
namespace {

using Names = std::map<std::string, std::string>;

// One run from a fresh folder. The map holds every file expected to move, including sidecars and
// kept originals that were not selected; asked lists the expected questions in order.
struct RunCase {
    const char* what;
    std::vector<std::string> files;     // made in the folder
    std::vector<std::string> selected;  // selected for the rename
    std::wstring templ;
    int32_t start;
    Names renamed;  // old name to new name; every other file keeps its name and bytes
    std::vector<int32_t> asked;
};

class RenameRun : public RenameFixture {};

// Covers the ways a wanted name can already be in use. A name held by another selected file is
// free once that file moves, so the swap asks nothing, while a real clash asks once and adds a
// suffix. Where two files want one name, both get a number and neither keeps the plain name.
TEST_F(RenameRun, NewNamesNeverReplaceAFile) {
    const RunCase cases[] = {
        {"swap within the selection", {"1.jpg", "2.jpg"}, {"1.jpg", "2.jpg"}, L"#", 2,
         {{"1.jpg", "2.jpg"}, {"2.jpg", "3.jpg"}}, {}},
        {"two files to one name", {"a.jpg", "b.jpg"}, {"a.jpg", "b.jpg"}, L"name", 1,
         {{"a.jpg", "name_1.jpg"}, {"b.jpg", "name_2.jpg"}}, {kTextRenameConflicts}},
        {"a file outside the selection bears the name", {"a.jpg", "x.jpg"}, {"a.jpg"}, L"x", 1,
         {{"a.jpg", "x_1.jpg"}}, {kTextRenameConflicts}},
        {"outside, with _1 taken too", {"a.jpg", "x.jpg", "x_1.jpg"}, {"a.jpg"}, L"x", 1,
         {{"a.jpg", "x_2.jpg"}}, {kTextRenameConflicts}},
        {"one base name, one number; the sidecars follow", {"photo.jpg", "photo.xmp", "photo.thm", "other.jpg"},
         {"photo.jpg", "photo.xmp", "photo.thm", "other.jpg"}, L"p#", 1,
         {{"photo.jpg", "p1.jpg"}, {"photo.xmp", "p1.xmp"}, {"photo.thm", "p1.thm"}, {"other.jpg", "p2.jpg"}}, {}},
        {"a sidecar that is not selected", {"photo.jpg", "photo.jpg.xmp"}, {"photo.jpg"}, L"p#", 1,
         {{"photo.jpg", "p1.jpg"}, {"photo.jpg.xmp", "p1.jpg.xmp"}}, {}},
        {"a RAW with its thumbnail and kept original", {"raw.crw", "raw.thm", "[Originals]/raw.crw"}, {"raw.crw"},
         L"p#", 1, {{"raw.crw", "p1.crw"}, {"raw.thm", "p1.thm"}, {"[Originals]/raw.crw", "[Originals]/p1.crw"}}, {}},
        {"a kept original in the way takes a suffix, never its place",
         {"raw.crw", "[Originals]/raw.crw", "[Originals]/p1.crw"}, {"raw.crw"}, L"p#", 1,
         {{"raw.crw", "p1_1.crw"}, {"[Originals]/raw.crw", "[Originals]/p1_1.crw"}}, {kTextRenameConflicts}},
        {"names in two folders are no conflict", {"a.jpg", "sub/b.jpg"}, {"a.jpg", "sub/b.jpg"}, L"same", 1,
         {{"a.jpg", "same.jpg"}, {"sub/b.jpg", "sub/same.jpg"}}, {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty folder, since files left by the previous one would themselves
        // cause conflicts.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Make(c.files);
        // Clears the recorded questions so that the comparison below sees those of this case
        // alone.
        questions_ = {};
        // Must be taken before the run: the expected tree is this one with the case's names
        // exchanged and the bytes untouched.
        const Names before = Tree(folder_);
        auto rename = Rename(c.selected, c.templ, c.start);
        EXPECT_EQ(rename->RenameFiles(nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(rename->GetRunError(), 0);
        EXPECT_EQ(Tree(folder_), Renamed(before, c.renamed));
        EXPECT_EQ(questions_.asked, c.asked);
        // Counts companions too: the RAW case selects one file and expects three entries.
        EXPECT_EQ(renamed_.GetCount(), int(c.renamed.size()));
        EXPECT_TRUE(Journals().empty()) << "a clean run leaves no journal";
    }
}

// The three files all want "n.jpg". With the option set they are numbered without a question, and
// the count of three shows that none replaced another.
TEST_F(RenameRun, ConflictsResolvedWithoutAskingAskNothing) {
    Make({"a.jpg", "b.jpg", "c.jpg"});
    auto rename = Rename({"a.jpg", "b.jpg", "c.jpg"}, L"n");
    rename->resolveConflictsWithoutAsking = 1;
    rename->RenameFiles(nullptr, nullptr, nullptr);
    EXPECT_TRUE(questions_.asked.empty());
    EXPECT_EQ(Tree(folder_).size(), 3u);
    for (const char* name : {"n_1.jpg", "n_2.jpg", "n_3.jpg"}) EXPECT_TRUE(fs::exists(folder_ / name)) << name;
}

// "*" keeps the base name and the case mode raises it, so old and new name differ in case alone.
// The bytes prove that the file was moved and not made anew.
TEST_F(RenameRun, CaseOnlyRenameOnTheBuildFolder) {
    Make({"a.jpg"});
    auto rename = Rename({"a.jpg"}, L"*");
    rename->fileNameCase = kRenameCaseUpperBase;
    rename->RenameFiles(nullptr, nullptr, nullptr);
    EXPECT_EQ(rename->GetRunError(), 0);
    EXPECT_EQ(Tree(folder_), (Names{{"A.jpg", "bytes of a.jpg"}}));
}

// A vfat image mounted by loop: names that differ in case are one name there.
TEST_F(RenameRun, CaseOnlyRenameOnACaseInsensitiveMount) {
    const fs::path image = root_ / "vfat.img", mount = root_ / "vfat";
    fs::create_directories(mount);
    const std::string make = "truncate -s 4M '" + image.string() + "' && mkfs.vfat '" + image.string() + "' >/dev/null 2>&1";
    // Needs an outside tool, and the mount below needs rights that not every machine grants, so
    // either failure skips the test instead of failing it.
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "mkfs.vfat is not installed (dosfstools)";
    const std::string attach = "mount -o loop '" + image.string() + "' '" + mount.string() + "' 2>/dev/null";
    if (std::system(attach.c_str()) != 0) GTEST_SKIP() << "this container cannot mount a loop device";
    // Unmounts in its destructor, so a test that stops early leaves no mount behind. As it is
    // declared before the rename object and the item table, it is destroyed after them.
    struct Unmount {
        ~Unmount() { std::system(("umount '" + path.string() + "'").c_str()); }
        fs::path path;
    } unmount{mount};
    WriteBytes(mount / "a.jpg", "bytes of a.jpg");
    CBatchRename rename(&manager_, &renamed_);
    CDirRefTable items;
    items.Add(manager_.GetDirEntry(W(mount / "a.jpg")));
    rename.SetItems(items);
    rename.templ = L"*";
    rename.fileNameCase = kRenameCaseUpperBase;
    rename.SetJournalFolder(journals_);
    rename.GroupItemsByBaseName();
    rename.RenameFiles(nullptr, nullptr, nullptr);
    EXPECT_EQ(rename.GetRunError(), 0);
    EXPECT_EQ(Tree(mount), (Names{{"A.jpg", "bytes of a.jpg"}}));
}

// The same on a card's file systems, FAT and exFAT images made by the test and mounted through
// FUSE, which lack RENAME_NOREPLACE and hard links: a case-only rename and one to new names.
TEST_F(RenameRun, RenamesOnFatAndExfatThroughFuse) {
    // The callback reports through its return value: a text describes the first failure, and an
    // empty string means that both steps passed.
    wintest::OnEachFuseImage([this](const fs::path& card) -> std::string {
        folder_ = card;  // this child's own fixture
        Make({"a.jpg", "b.jpg"});
        const Names before = Tree(folder_);
        struct Step {
            std::vector<std::string> selected;
            std::wstring templ;
            Names after;
        };
        // The steps build on each other, the second selecting the names the first one made. Both
        // expectations still start from the first tree, because the bytes stay with the files:
        // p1.jpg must hold the bytes of a.jpg.
        const Step steps[] = {
            {{"a.jpg", "b.jpg"}, L"*", Renamed(before, {{"a.jpg", "A.jpg"}, {"b.jpg", "B.jpg"}})},
            {{"A.jpg", "B.jpg"}, L"p#", Renamed(before, {{"a.jpg", "p1.jpg"}, {"b.jpg", "p2.jpg"}})},
        };
        for (const Step& step : steps) {
            auto rename = Rename(step.selected, step.templ);
            // The case mode belongs to the first step; in the second it would turn "p1" into "P1".
            if (step.templ == L"*") rename->fileNameCase = kRenameCaseUpperBase;
            rename->RenameFiles(nullptr, nullptr, nullptr);
            const std::string what = win::WideToUtf8(step.templ) + ": ";
            if (rename->GetRunError() != 0) return what + "run error " + std::to_string(rename->GetRunError());
            if (Tree(folder_) != step.after) return what + "the names after the run";
            // A journal left by the first step would otherwise go unnoticed behind correct names.
            if (!Journals().empty()) return what + "a journal left";
        }
        return "";
    });
}

// A progress callback that allows the first limit calls and answers 0, meaning cancel, from then
// on. A limit of 0 cancels at the very first call.
struct CancelAfter {
    static int32_t Call(void* context) {
        auto* self = static_cast<CancelAfter*>(context);
        return ++self->calls > self->limit ? 0 : 1;
    }
    int calls = 0, limit = 0;
};

// The names form a chain, 1 to 2, 2 to 3 and so on, so going back means passing through names that
// other files of the run want or already hold.
TEST_F(RenameRun, CancelBringsEveryOldNameBack) {
    const std::vector<std::string> files = {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "4.jpg.xmp", "5.jpg", "6.jpg"};
    Make(files);
    const Names before = Tree(folder_);
    // Six primaries: the first six calls come with the temporary names, the next six with the new.
    for (int limit : {0, 3, 6, 9, 11}) {
        SCOPED_TRACE(limit);
        auto rename = Rename({"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg"}, L"#", 2);
        CancelAfter cancel{0, limit};
        rename->RenameFiles(nullptr, &CancelAfter::Call, &cancel);
        EXPECT_EQ(rename->GetRunError(), CBatchRename::kRenameCancelled);
        EXPECT_EQ(Tree(folder_), before);
        // Files renamed before the cancel must not stay in the list of renamed files.
        EXPECT_EQ(renamed_.GetCount(), 0);
        EXPECT_TRUE(Journals().empty());
    }
}

// A name that cannot be used stops the run before the first rename, with one message and the focus
// set once. Forbidden characters typed into the template would become '-', so the first case
// brings in its '?' through the replacement, which is applied later.
TEST_F(RenameRun, RefusedNamesTouchNothing) {
    Make({"a.jpg", "b.jpg"});
    const Names before = Tree(folder_);
    struct Case {
        const char* what;
        std::wstring templ, search, replacement;
        int32_t error, message;
    } const cases[] = {
        {"'?' from the replacement", L"*", L"a", L"?", CBatchRename::kRenameInvalidName, kTextRenameInvalidName},
        {"a name too long for the file system", std::wstring(300, L'x') + L"#", L"", L"",
         CBatchRename::kRenameInvalidName, kTextRenameInvalidName},
        {"an empty name", L"*", L"a.jpg", L"", CBatchRename::kRenameInvalidName, kTextRenameInvalidName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        questions_ = {};
        auto rename = Rename({"a.jpg", "b.jpg"}, c.templ);
        // The second case has no search text and runs with the replacement switched off.
        rename->useSearchAndReplace = !c.search.empty();
        rename->searchFor = c.search;
        rename->replaceWith = c.replacement;
        rename->RenameFiles(nullptr, nullptr, nullptr);
        EXPECT_EQ(rename->GetRunError(), c.error);
        EXPECT_EQ(questions_.messages, std::vector<int32_t>{c.message});
        EXPECT_EQ(questions_.focused, 1);
        EXPECT_EQ(Tree(folder_), before);
        // Refusal comes before anything is moved, so there must be no journal either.
        EXPECT_TRUE(Journals().empty());
    }
}

// The template carries its own extension, so both files would go from .jpg to .png, yet a single
// question covers them. The same rename object then runs a second time, which shows that a refused
// run can be repeated.
TEST_F(RenameRun, AnExtensionChangeIsAskedOnceAndCancelTouchesNothing) {
    Make({"a.jpg", "b.jpg"});
    const Names before = Tree(folder_);
    // Has the fixture answer the coming question with no.
    questions_.answer = false;
    auto rename = Rename({"a.jpg", "b.jpg"}, L"x#.png");
    rename->RenameFiles(nullptr, nullptr, nullptr);
    EXPECT_EQ(rename->GetRunError(), CBatchRename::kRenameExtensionCancelled);
    EXPECT_EQ(questions_.asked, std::vector<int32_t>{kTextRenameExtensionChange});
    EXPECT_EQ(Tree(folder_), before);
    // Resets the answer and the recorded questions, so the second run is accepted and counted from
    // zero.
    questions_ = {};
    questions_.tick = true;
    rename->RenameFiles(nullptr, nullptr, nullptr);
    EXPECT_EQ(questions_.asked, std::vector<int32_t>{kTextRenameExtensionChange}) << "asked once for the run";
    EXPECT_EQ(rename->noWarnAboutExtensionChange, 1) << "the ticked box is kept";
    EXPECT_EQ(Tree(folder_), (Names{{"x1.png", "bytes of a.jpg"}, {"x2.png", "bytes of b.jpg"}}));
}

TEST_F(RenameRun, PreviewNamesShareTheirGroupsNumber) {
    Make({"b.jpg", "a.jpg", "a.xmp"});
    auto rename = Rename({"b.jpg", "a.jpg", "a.xmp"}, L"Trip_##", 1);
    rename->counterAsLetters = 1;
    // Groups are numbered in the order they first appear.
    EXPECT_EQ(win::WideToUtf8(rename->GetPreviewName(0)), "Trip_AB.jpg");
    EXPECT_EQ(win::WideToUtf8(rename->GetPreviewName(1)), "Trip_AC.jpg");
    EXPECT_EQ(win::WideToUtf8(rename->GetPreviewName(2)), "Trip_AC.xmp");
    // An index behind the last item gives an empty name.
    EXPECT_EQ(rename->GetPreviewName(3), L"");
}

// The run has to come from the thread that owns the rename; another thread gets an error and the
// files stay where they are.
TEST_F(RenameRun, ARunFromAnotherThreadTouchesNothing) {
    Make({"a.jpg"});
    auto rename = Rename({"a.jpg"}, L"b");
    // Joined at once, so the checks below do not race with the run.
    std::thread([&] { rename->RenameFiles(nullptr, nullptr, nullptr); }).join();
    EXPECT_EQ(rename->GetRunError(), CBatchRename::kRenameFailed);
    EXPECT_TRUE(fs::exists(folder_ / "a.jpg"));
}

// ---------------------------------------------------------------- injected failures

TEST_F(RenameRun, EveryFailingRenameRollsBack) {
    const std::vector<std::string> files = {"1.jpg", "2.jpg", "2.jpg.xmp", "3.jpg"};
    Make(files);
    const Names before = Tree(folder_);
    // Four files, two renames each; every one of them fails in turn.
    for (int nth = 1; nth <= 8; ++nth) {
        SCOPED_TRACE(nth);
        auto rename = Rename({"1.jpg", "2.jpg", "3.jpg"}, L"#", 2);
        // Makes the nth rename call fail with an I/O error, while the renames that undo the run
        // can still succeed.
        win::InjectFileFault(win::FileCall::Rename, nth, EIO);
        rename->RenameFiles(nullptr, nullptr, nullptr);
        // The fault is cleared before the checks, so that it cannot reach into the next pass.
        win::InjectFileFault(win::FileCall::Rename, 0, 0);
        EXPECT_EQ(rename->GetRunError(), CBatchRename::kRenameFailed);
        EXPECT_EQ(Tree(folder_), before);
        // Left-overs are files that could not be put back, so a complete rollback must report
        // none.
        EXPECT_TRUE(rename->GetLeftOvers().empty());
        EXPECT_EQ(renamed_.GetCount(), 0);
        // The failure has to leave a trace in the log even though the folder looks untouched.
        EXPECT_FALSE(rename->GetLog().empty());
        EXPECT_TRUE(Journals().empty());
    }
}

// The worst outcome short of a crash: a rename fails and so does part of its rollback. The user
// must be told which file has the wrong name, and the journal has to survive so that the file can
// be put back later.
TEST_F(RenameRun, AFailingRollbackKeepsTheJournalAndNamesTheFile) {
    Make({"1.jpg", "2.jpg"});
    const Names before = Tree(folder_);
    auto rename = Rename({"1.jpg", "2.jpg"}, L"n#");
    // On disk only: the second file's final rename fails, then the first cannot go back.
    int call = 0;
    // Calls 1 and 2 give the temporary names and call 3 turns 1.jpg into n1.jpg. Call 4 fails for
    // the second file, and call 5 fails while moving n1.jpg back. Later calls work, so 2.jpg
    // returns to its old name.
    rename->SetFileRenamer([&](const std::wstring& folder, const std::wstring& from, const std::wstring& to) {
        ++call;
        if (call == 4 || call == 5) return int32_t(kFileOpFailed);
        const fs::path dir = win::WideToUtf8(folder);
        // Uses a move that refuses to overwrite, so a wrong order of renames shows as a failure
        // and not as a lost file.
        return shell::MoveNoReplace(dir / win::WideToUtf8(from), dir / win::WideToUtf8(to)) == 0 ? 0 : int32_t(kFileOpFailed);
    });
    rename->RenameFiles(nullptr, nullptr, nullptr);
    EXPECT_EQ(rename->GetRunError(), CBatchRename::kRenameFailed);
    // The size must be certain before the entries are read by index, hence the assertion that
    // stops the test.
    ASSERT_EQ(rename->GetLeftOvers().size(), 1u);
    EXPECT_EQ(win::WideToUtf8(rename->GetLeftOvers()[0].wantedName), "1.jpg");
    EXPECT_EQ(win::WideToUtf8(rename->GetLeftOvers()[0].currentName), "n1.jpg");
    EXPECT_EQ(questions_.messages, std::vector<int32_t>{kTextRenameNotRestored});
    EXPECT_EQ(Tree(folder_), Renamed(before, {{"1.jpg", "n1.jpg"}})) << "no file is lost";
    const std::vector<fs::path> journals = Journals();
    ASSERT_EQ(journals.size(), 1u) << "kept for the next start";
    std::vector<RenameLeftOver> left;
    // True asks for the old names. The renamer above no longer takes part, so the move that failed
    // before can now succeed.
    ASSERT_TRUE(CRenameJournal::Recover(journals[0], true, left));
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(Tree(folder_), before);
    // Recovery removes the journal once nothing is left to put back.
    EXPECT_TRUE(Journals().empty());
}

// Finding the name free beforehand is not enough, because another process can create it before the
// rename. The rename itself has to notice the file, keep it and move on to the next suffix.
TEST_F(RenameRun, ATargetTakenBetweenTheLookAndTheRenameGetsASuffix) {
    Make({"a.jpg"});
    auto rename = Rename({"a.jpg"}, L"x");
    bool raced = false;
    rename->SetBeforeFinalRename([&](const std::wstring& path) {
        // Only the first target is taken. Without the flag x_1.jpg would be occupied as well, and
        // so would each further suffix tried.
        if (raced) return;
        raced = true;
        WriteBytes(win::WideToUtf8(path), "someone else's");  // as another process would
    });
    rename->RenameFiles(nullptr, nullptr, nullptr);
    EXPECT_EQ(rename->GetRunError(), 0);
    EXPECT_EQ(Tree(folder_), (Names{{"x.jpg", "someone else's"}, {"x_1.jpg", "bytes of a.jpg"}}));
}

// ---------------------------------------------------------------- the journal

TEST_F(RenameRun, AProcessKilledAfterTheTemporaryNamesIsRecoveredFromItsJournal) {
    const std::vector<std::string> files = {"1.jpg", "2.jpg", "2.jpg.xmp", "3.jpg"};
    for (bool toOld : {true, false}) {
        SCOPED_TRACE(toOld ? "old names back" : "renames finished");
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Make(files);
        const Names before = Tree(folder_);
        // The run happens in a child, so the kill leaves the test itself alive to examine what
        // remains.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // On disk only: the catalog's threads are not the child's.
            auto rename = Rename({"1.jpg", "2.jpg", "3.jpg"}, L"#", 2);
            rename->SetFileRenamer([](const std::wstring& folder, const std::wstring& from, const std::wstring& to) {
                const fs::path dir = win::WideToUtf8(folder);
                return shell::MoveNoReplace(dir / win::WideToUtf8(from), dir / win::WideToUtf8(to)) == 0 ? 0 : -1;
            });
            // The fourth call opens the second half: the process dies there.
            CancelAfter die{0, 3};
            rename->RenameFiles(nullptr, [](void* context) -> int32_t {
                if (CancelAfter::Call(context) == 0) ::kill(::getpid(), SIGKILL);
                return 1;
            }, &die);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Tells a death by signal from the normal exit above; without it, a run that simply
        // finished could pass for a killed one.
        ASSERT_TRUE(WIFSIGNALED(status));
        const Names left = Tree(folder_);
        // A position of 0 means that the name begins with this prefix, so at this point every file
        // bears its temporary name.
        for (const auto& [name, bytes] : left) EXPECT_EQ(name.rfind("vyk", 0), 0u) << name;
        const std::vector<fs::path> journals = CRenameJournal::FindLeftBehind(journals_);
        ASSERT_EQ(journals.size(), 1u);
        // A separate JSON reader confirms that the journal is valid outside the program's own
        // parser. It expects the phase of the final names and four entries, the sidecar having one
        // of its own.
        const std::string jq = "jq -e '.phase == \"new\" and (.entries | length) == 4 and .entries[0].folder == \"" +
                               folder_.string() + "\"' '" + journals[0].string() + "' >/dev/null";
        EXPECT_EQ(std::system(jq.c_str()), 0) << "jq reads the journal";
        std::vector<RenameLeftOver> notDone;
        ASSERT_TRUE(CRenameJournal::Recover(journals[0], toOld, notDone));
        EXPECT_TRUE(notDone.empty());
        // Going forward must give the names the run would have given, with the sidecar following
        // its picture from 2.jpg.xmp to 3.jpg.xmp.
        EXPECT_EQ(Tree(folder_), toOld ? before
                                       : Renamed(before, {{"1.jpg", "2.jpg"}, {"2.jpg", "3.jpg"},
                                                          {"2.jpg.xmp", "3.jpg.xmp"}, {"3.jpg", "4.jpg"}}));
        EXPECT_TRUE(Journals().empty());
    }
}

// A journal steers renames on disk, so a doubtful one is refused as a whole. The texts cover
// cut-off JSON, missing entries, an unknown phase, an old name that climbs out of its folder, a
// relative folder, an entry without a new name and text after the end.
TEST(RenameJournal, MalformedJournalsAreRefused) {
    const fs::path folder = fs::current_path() / "journal-bad";
    fs::create_directories(folder);
    const char* const texts[] = {
        "", "{", "{\"phase\":\"new\"}", "{\"phase\":\"later\",\"entries\":[]}",
        "{\"phase\":\"new\",\"entries\":[{\"folder\":\"/tmp\",\"old\":\"../x\",\"temporary\":\"t\",\"new\":\"n\"}]}",
        "{\"phase\":\"new\",\"entries\":[{\"folder\":\"tmp\",\"old\":\"x\",\"temporary\":\"t\",\"new\":\"n\"}]}",
        "{\"phase\":\"new\",\"entries\":[{\"folder\":\"/tmp\",\"old\":\"x\",\"temporary\":\"t\"}]}",
        "{\"phase\":\"new\",\"entries\":[]} trailing",
    };
    for (const char* text : texts) {
        WriteBytes(folder / "j.json", text);
        CRenameJournal::Phase phase;
        std::vector<RenameJournalEntry> entries;
        EXPECT_FALSE(CRenameJournal::Read(folder / "j.json", phase, entries)) << text;
    }
    // The counterpart that must be read: unknown members such as "version" and the nested "later"
    // are skipped, and the escaped quote and control character are decoded.
    WriteBytes(folder / "j.json", "{\"version\":1,\"phase\":\"temporary\",\"entries\":[{\"folder\":\"/a\\\"b\","
                                  "\"old\":\"x\\u0001\",\"temporary\":\"t\",\"new\":\"n\",\"later\":[1,{}]}]}");
    CRenameJournal::Phase phase;
    std::vector<RenameJournalEntry> entries;
    ASSERT_TRUE(CRenameJournal::Read(folder / "j.json", phase, entries));
    EXPECT_EQ(phase, CRenameJournal::kToTemporary);
    // An assertion and not an expectation, since the lines below read the first entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].folder, L"/a\"b");
    EXPECT_EQ(entries[0].oldName, L"x\x01");
    fs::remove_all(folder);
}

}  // namespace

namespace {

// The settings under a registry of the test's own.
class RenameSettings : public RenameFixture {
protected:
    // The base comes first because it provides root_. The hives are closed after the variable is
    // set, so that none opened earlier is used in place of the test's own.
    void SetUp() override {
        RenameFixture::SetUp();
        setenv("LUMVUE_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
        fs::create_directories(root_ / "registry");
        registry::CloseHives();
    }
    void TearDown() override {
        // Closed while the folder still exists and the variable still points to it; the base
        // cleans up last.
        registry::CloseHives();
        unsetenv("LUMVUE_REGISTRY_DIR");
        RenameFixture::TearDown();
    }
    static constexpr const wchar_t* kKey = L"Software\\Lumvue Test\\Rename";
};

// Checks a first start without stored values, then a save and a load through a second object, and
// finally the types of the stored values.
TEST_F(RenameSettings, DefaultsThenWhatWasSaved) {
    Make({"IMG_1234.JPG"});
    CBatchRename fresh(&manager_, &renamed_);
    fresh.Prepare(kKey, Select({"IMG_1234.JPG"}));
    EXPECT_EQ(fresh.saveSettings, 1);
    EXPECT_EQ(fresh.useTemplate, 1);
    EXPECT_EQ(fresh.fixedStartValue, 1);
    // These settings all start at 0, so a single sum covers them.
    EXPECT_EQ(fresh.counterAsLetters + fresh.useSearchAndReplace + fresh.caseSensitiveSearch + fresh.autoClose +
                  fresh.resolveConflictsWithoutAsking + fresh.fileNameCase + fresh.noWarnAboutExtensionChange +
                  fresh.startValueSetting,
              0);
    // The first file's name gives the template and the start number.
    EXPECT_EQ(win::WideToUtf8(fresh.templ), "IMG_####");
    EXPECT_EQ(fresh.startNumber, 1234);
    EXPECT_EQ(fresh.firstStartNumber, 1234);

    // Stored empty on purpose, to see that loading puts the default template in its place.
    fresh.templ = L"";
    fresh.searchFor = L"IMG";
    fresh.replaceWith = L"Trip";
    fresh.fileNameCase = 6;
    fresh.counterAsLetters = 1;
    ASSERT_TRUE(fresh.SaveSettings());
    // Closing between save and load makes the second object read what was really written and not
    // what is still held in memory.
    registry::CloseHives();
    CBatchRename again(&manager_, &renamed_);
    again.LoadSettings(kKey, Select({"IMG_1234.JPG"}));
    EXPECT_EQ(win::WideToUtf8(again.templ), "########") << "an empty stored template reads as the default";
    EXPECT_EQ(win::WideToUtf8(again.searchFor), "IMG");
    EXPECT_EQ(win::WideToUtf8(again.replaceWith), "Trip");
    EXPECT_EQ(again.fileNameCase, 6);
    EXPECT_EQ(again.counterAsLetters, 1);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // No data buffer is passed, so the query returns just the type and the size in bytes.
    EXPECT_EQ(RegQueryValueExW(key, L"BatchRenameFileNameCase", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(RegQueryValueExW(key, L"BatchRenameSearchFor", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    // "IMG" and its terminator are four units of two bytes each, although wchar_t may be wider in
    // the program itself.
    EXPECT_EQ(size, 8u) << "UTF-16 with its terminator";
    RegCloseKey(key);
}

}  // namespace
}  // namespace
}  // namespace BatchRenameRunTest_cpp
