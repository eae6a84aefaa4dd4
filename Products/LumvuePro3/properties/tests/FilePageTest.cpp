// The file page's texts and attribute boxes, the folder-size walk on trees the tests make (checked
// against du), and the size worker's stop and report rules.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "Data/DirEntry.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ThreadLib.h"
#include "Properties/FilePage.h"
#include "PropsFixture.h"

namespace FilePageTest_cpp {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using props::BoxState;
using props::FileItemFacts;

namespace {

// Makes the facts by hand, with no file on disk. Only the modified time is set; the tests count on
// the created and accessed texts staying empty.
FileItemFacts File(const wchar_t* name, const wchar_t* folder, const wchar_t* type = L"JPEG image",
                   uint64_t size = 100) {
    FileItemFacts facts;
    facts.name = name;
    facts.path = std::wstring(folder) + L"/" + name;
    facts.exists = true;
    facts.hasParent = true;
    facts.parentPath = folder;
    facts.typeName = type;
    facts.knownSize = size;
    facts.modified.SetValue(133000000000000000ull);  // a time in 2022
    return facts;
}

// Owns a fresh folder under /tmp for one test and removes it with everything in it when the test
// ends, also after a failed ASSERT.
struct TempTree {
    TempTree() {
        // mkdtemp replaces the X's in place, so the name has to be a writable array.
        char name[] = "/tmp/lumvue-filepage-XXXXXX";
        root = mkdtemp(name);
    }
    ~TempTree() {
        std::error_code ec;
        // A folder left without permissions would keep remove_all out. The body runs before the
        // iterator steps into an entry, so access given here is in force when the walk goes in.
        // Links are left out because changing permissions through one would reach its target.
        for (const auto& entry : fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec))
            if (entry.is_directory(ec) && !entry.is_symlink(ec)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    void Write(const fs::path& relative, size_t bytes) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << std::string(bytes, 'x');
    }
    fs::path root;
};

// Collects the command's standard output, in pieces of up to 255 characters. The result is empty
// if the shell can't be started, and std::stoull in the caller then throws and fails the test.
std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// du's apparent size of the tree less its folders' own sizes, which the page does not count.
uint64_t DuFiles(const fs::path& root) {
    // The command goes through a shell, so the path is quoted to stay one argument.
    const std::string quoted = "'" + root.string() + "'";
    const uint64_t all = std::stoull(Run("du --apparent-size -sb " + quoted + " | cut -f1"));
    uint64_t folders = 0;
    const std::string sizes = Run("find " + quoted + " -type d -printf '%s\\n'");
    size_t start = 0;
    // Every size ends with a newline, which the loop relies on to finish: for two lines of "4096",
    // start goes 0, 5, 10 and stops at the string's length.
    while (start < sizes.size()) {
        const size_t end = sizes.find('\n', start);
        folders += std::stoull(sizes.substr(start, end - start));
        start = end + 1;
    }
    return all - folders;
}

// A full walk with default options, so nothing stops it and it must return true.
uint64_t Walk(const fs::path& root) {
    uint64_t total = 0;
    EXPECT_TRUE(props::AddFolderSize(root.string(), total, {}));
    return total;
}

}  // namespace

TEST(FilePageTexts, NamesLocationsAndTypes) {
    const struct Case {
        const char* what;
        std::vector<FileItemFacts> items;
        std::wstring name, location, type;
        bool dates;
    } cases[] = {
        {"one file", {File(L"a.jpg", L"/p")}, L"a.jpg", L"/p", L"JPEG image", true},
        {"two of one folder", {File(L"a.jpg", L"/p"), File(L"b.jpg", L"/p")}, L"2 files, 0 folders", L"All in /p",
         L"All of type JPEG image", false},
        {"two folders", {File(L"a.jpg", L"/p"), File(L"b.jpg", L"/q")}, L"2 files, 0 folders", L"Various folders",
         L"All of type JPEG image", false},
        {"mixed types", {File(L"a.jpg", L"/p"), File(L"b.png", L"/p", L"PNG image")}, L"2 files, 0 folders",
         L"All in /p", L"Various types", false},
    };
    for (const Case& c : cases) {
        const props::FilePageTexts texts = props::BuildFilePageTexts(c.items, nullptr);
        EXPECT_EQ(texts.name, c.name) << c.what;
        EXPECT_EQ(texts.location, c.location) << c.what;
        EXPECT_EQ(texts.type, c.type) << c.what;
        // The modified time is shown for a single item only; with several selected it stays empty
        // even though each of them has one.
        EXPECT_EQ(texts.modified.empty(), !c.dates) << c.what;
        EXPECT_TRUE(texts.created.empty() && texts.accessed.empty()) << c.what;  // times of 0
    }
    // A folder counts as such; the catalog's folder id, where both know it, decides the location.
    FileItemFacts folder = File(L"sub", L"/p");
    folder.isFolder = true;
    // The parent paths of a and b differ as text, but the shared id 7 makes them one folder. The
    // folder item is given no id and matches a by path.
    FileItemFacts a = File(L"a.jpg", L"/p"), b = File(L"b.jpg", L"/p/../p");
    a.folderID = b.folderID = 7;
    const props::FilePageTexts mixed = props::BuildFilePageTexts({a, b, folder}, nullptr);
    EXPECT_EQ(mixed.name, L"2 files, 1 folders");
    EXPECT_EQ(mixed.location, L"All in /p");
    // Sizes add up in 64 bits.
    const props::FilePageTexts big =
        props::BuildFilePageTexts({File(L"a", L"/p", L"", 5ull << 30), File(L"b", L"/p", L"", 5ull << 30)}, nullptr);
    // Twice 5 GiB is 10 GiB; a 32-bit sum would wrap round to 2 GiB. The expected text comes from
    // the same formatter, so it is the sum that is checked, not the wording.
    EXPECT_EQ(big.size, FormatByteSize(nullptr, int64_t(10ull << 30)));
}

TEST(FilePageTexts, AttributeBoxes) {
    const auto readOnly = [](FileItemFacts f) { f.readOnly = true; return f; };
    // The flags are set to the opposite of what the page must show, read-only checked and hidden
    // unchecked, so a missing item's own flags can't slip through unnoticed.
    const auto missing = [](FileItemFacts f) { f.exists = false; f.readOnly = false; f.hidden = true; return f; };
    const auto optical = [](FileItemFacts f) { f.parentOnOptical = true; return f; };
    const auto dotted = [](FileItemFacts f) { f.hidden = true; return f; };
    const FileItemFacts a = File(L"a", L"/p"), b = File(L"b", L"/p");
    // The helpers above take their item by value, so a and b stay plain for every row. One missing
    // or optical item is enough to disable the read-only box for the whole selection, but only a
    // missing one also overrides the states shown.
    const struct Case {
        const char* what;
        std::vector<FileItemFacts> items;
        bool enabled;
        BoxState readOnly, hidden;
    } cases[] = {
        {"one writable", {a}, true, BoxState::Unchecked, BoxState::Unchecked},
        {"all read-only", {readOnly(a), readOnly(b)}, true, BoxState::Checked, BoxState::Unchecked},
        {"none read-only", {a, b}, true, BoxState::Unchecked, BoxState::Unchecked},
        {"mixed", {readOnly(a), b}, true, BoxState::Indeterminate, BoxState::Unchecked},
        {"missing file", {missing(a)}, false, BoxState::Checked, BoxState::Unchecked},
        // The first missing item fixes what is shown, whatever came before.
        {"a missing one among others", {dotted(a), missing(b), readOnly(a)}, false, BoxState::Checked,
         BoxState::Unchecked},
        {"on a disc", {optical(a)}, false, BoxState::Unchecked, BoxState::Unchecked},
        {"one of several on a disc", {a, optical(b)}, false, BoxState::Unchecked, BoxState::Unchecked},
        {"dot-name", {dotted(a)}, true, BoxState::Unchecked, BoxState::Checked},
    };
    for (const Case& c : cases) {
        const props::FilePageTexts texts = props::BuildFilePageTexts(c.items, nullptr);
        EXPECT_EQ(texts.readOnly.enabled, c.enabled) << c.what;
        EXPECT_FALSE(texts.hidden.enabled) << c.what;  // hidden is the dot-name: never set here
        EXPECT_EQ(texts.readOnly.state, c.readOnly) << c.what;
        EXPECT_EQ(texts.hidden.state, c.hidden) << c.what;
        // The third state is offered only while the selection is mixed.
        EXPECT_EQ(texts.readOnly.threeState, c.readOnly == BoxState::Indeterminate) << c.what;
    }
    // An empty selection is valid input and gives blank texts and a disabled box.
    const props::FilePageTexts none = props::BuildFilePageTexts({}, nullptr);
    EXPECT_FALSE(none.readOnly.enabled);
    EXPECT_TRUE(none.name.empty() && none.size.empty());
}

// The facts of real items: a missing file, a dot-name, the parent's path and the dates.
TEST(FilePageTexts, FactsOfItems) {
    PropsManager dm;
    TempTree tree;
    tree.Write(".hidden.jpg", 10);
    tree.Write("shown.jpg", 2000);
    const FileItemFacts shown = props::FileFactsOf(dm.manager.GetDirEntry((tree.root / "shown.jpg").wstring()));
    EXPECT_TRUE(shown.exists);
    EXPECT_EQ(shown.parentPath, tree.root.wstring());
    EXPECT_EQ(shown.knownSize, 2000u);
    EXPECT_FALSE(shown.hidden);
    EXPECT_FALSE(shown.modified.IsEmpty());
    EXPECT_FALSE(props::DateText(shown.modified).empty());
    EXPECT_TRUE(props::FileFactsOf(dm.manager.GetDirEntry((tree.root / ".hidden.jpg").wstring())).hidden);
    // The flags come from the file as it is now, also when it changed behind the item's back.
    const DirEntryRefCountPtr item = dm.manager.GetDirEntry((tree.root / "shown.jpg").wstring());
    EXPECT_FALSE(props::FileFactsOf(item).readOnly);
    // This replaces the whole mode and leaves no write bit. The same item is asked before and
    // after, so an answer remembered from the first call would fail.
    fs::permissions(tree.root / "shown.jpg", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(props::FileFactsOf(item).readOnly);
    // A file deleted after its item was made.
    tree.Write("gone.jpg", 5);
    // The item has to be made while the file still exists; the facts are taken only after the
    // removal.
    const DirEntryRefCountPtr gone = dm.manager.GetDirEntry((tree.root / "gone.jpg").wstring());
    ASSERT_TRUE(gone);
    fs::remove(tree.root / "gone.jpg");
    EXPECT_FALSE(props::FileFactsOf(gone).exists);
}

TEST(FolderSizeWalk, MatchesDuOnNestedFoldersAndLinks) {
    TempTree tree;
    tree.Write("a.bin", 1000);
    tree.Write("one/b.bin", 2500);
    tree.Write("one/two/c.bin", 7);
    tree.Write("one/two/three/d.bin", 0);
    // A loop back to the root: counted once as a link, never followed.
    fs::create_directory_symlink(tree.root, tree.root / "one" / "loop");
    fs::create_symlink(tree.root / "a.bin", tree.root / "one" / "link-to-a");
    // Each link adds the length of its target path. The root's name has 27 characters, so the loop
    // adds 27 and link-to-a, with "/a.bin" behind the root, 33: 3507 bytes of files and 60 of
    // links make 3567. Following link-to-a would add 1000 instead.
    const uint64_t total = Walk(tree.root);
    EXPECT_EQ(total, DuFiles(tree.root));
    const uint64_t links = fs::read_symlink(tree.root / "one" / "loop").string().size() +
                           fs::read_symlink(tree.root / "one" / "link-to-a").string().size();
    EXPECT_EQ(total, 1000u + 2500 + 7 + links);
}

TEST(FolderSizeWalk, SparseFileCountsByItsSize) {
    TempTree tree;
    const fs::path big = tree.root / "sparse.bin";
    const int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Extends the file without writing data, so it takes up next to no disk space. A walk that
    // counted allocated blocks would come out far below 5 GiB, and a 32-bit size would not hold
    // it.
    ASSERT_EQ(ftruncate(fd, off_t(5) << 30), 0);
    close(fd);
    EXPECT_EQ(Walk(tree.root), uint64_t(5) << 30);
    EXPECT_EQ(Walk(tree.root), DuFiles(tree.root));
}

// An unreadable folder adds nothing and the walk goes on.
TEST(FolderSizeWalk, UnreadableFolderIsSkipped) {
    TempTree tree;
    tree.Write("open/a.bin", 10);
    tree.Write("closed/b.bin", 20);
    tree.Write("closed/inner/c.bin", 40);
    // mkdtemp makes the folder for its owner alone, so the other user could not even enter the
    // root without this.
    fs::permissions(tree.root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    // Shuts off inner as well, so both the 20 and the 40 bytes are lost and 10 remain.
    fs::permissions(tree.root / "closed", fs::perms::none);
    // Root reads every folder: the walk runs in a child that has become "nobody".
    int pipeFds[2];
    // The child works on its own copy of memory after fork, so its total can come back only
    // through a pipe, made before the fork so that both ends are shared.
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. A run that isn't root skips this, as the closed folder already keeps it out.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        uint64_t total = 0;
        const bool done = props::AddFolderSize(tree.root.string(), total, {});
        if (write(pipeFds[1], &total, sizeof total) != sizeof total) _exit(3);
        // _exit leaves at once, without returning into the test runner or running the destructor
        // of the child's TempTree, which would delete the tree under the parent.
        _exit(done ? 0 : 1);
    }
    // With the parent's write end closed, the read below returns 0 if the child dies before
    // writing; otherwise it would wait forever.
    close(pipeFds[1]);
    uint64_t total = 0;
    EXPECT_EQ(read(pipeFds[0], &total, sizeof total), ssize_t(sizeof total));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Exit code 1 means the walk reported a stop, 2 that the user could not be changed, 3 that the
    // total was not written whole.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(total, 10u);
}

TEST(FolderSizeWalk, StopEndsTheWalkAndReportsGrow) {
    TempTree tree;
    // Five folders, f0 to f4, with ten files of 10 bytes each: 500 bytes.
    for (int i = 0; i < 50; ++i) tree.Write(fs::path("f" + std::to_string(i / 10)) / ("x" + std::to_string(i)), 10);
    int entries = 0;
    props::SizeWalk stopping;
    // True on the fifth call only. A walk that asked again after being told to stop would bring
    // the count to 6.
    stopping.stop = [&] { return ++entries == 5; };
    uint64_t total = 0;
    EXPECT_FALSE(props::AddFolderSize(tree.root.string(), total, stopping));
    EXPECT_EQ(entries, 5);
    std::vector<uint64_t> reports;
    props::SizeWalk reporting;
    reporting.interval = 0ms;
    reporting.report = [&](uint64_t running) { reports.push_back(running); };
    // The stopped walk may have left a partial sum here.
    total = 0;
    EXPECT_TRUE(props::AddFolderSize(tree.root.string(), total, reporting));
    EXPECT_EQ(total, 500u);
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    // The last report must carry the full total, not just the sum at some earlier entry.
    EXPECT_EQ(reports.back(), 500u);
}

struct SizeWorkerTest : testing::Test {
    // Runs once before the suite's first test, as the workers need the thread library set up.
    static void SetUpTestSuite() { ThreadLib::Init(0); }
};

// A stopped worker never reports again; the store is empty once every worker has gone.
TEST_F(SizeWorkerTest, SupersededWorkerStopsAndStoreEmpties) {
    TempTree tree;
    for (int i = 0; i < 400; ++i) tree.Write(fs::path("d" + std::to_string(i / 20)) / std::to_string(i), 1);
    std::mutex lock;
    std::vector<std::pair<const void*, bool>> posts;
    std::atomic<bool> stopped{false};
    const void* stoppedRecord = nullptr;
    std::atomic<int> lateFromOld{0};
    CThreadStore store;
    props::SizeJob job;
    // The tree holds 400 files of 1 byte. The second item is not a folder, so its known size of 5
    // is taken as given although the path is made up: 405 in all.
    job.items = {{tree.root.string(), true, 0}, {"/nowhere", false, 5}};
    job.interval = 0ms;
    // Called on the worker's thread, hence the lock. The record tells which worker is reporting.
    job.post = [&](const CThreadStore::QuitPtr& record, uint64_t, bool final) {
        std::lock_guard guard(lock);
        if (stopped && record.Get() == stoppedRecord) ++lateFromOld;
        posts.emplace_back(record.Get(), final);
    };
    const CThreadStore::QuitPtr first = props::StartSizeWorker(store, job);
    ASSERT_TRUE(first);
    {
        // The first worker may already be posting, so the pointer is set under the lock that post
        // takes.
        std::lock_guard guard(lock);
        stoppedRecord = first.Get();
    }
    store.StopAllThreads(1);
    // Raised only after StopAllThreads has returned, so reports made while the worker winds down
    // don't count as late.
    stopped = true;
    uint64_t finalTotal = 0;
    job.post = [&](const CThreadStore::QuitPtr& record, uint64_t total, bool final) {
        std::lock_guard guard(lock);
        if (record.Get() == stoppedRecord) ++lateFromOld;
        if (final) finalTotal = total;
    };
    const CThreadStore::QuitPtr second = props::StartSizeWorker(store, job);
    ASSERT_TRUE(second);
    // Waits at most 500 times 10 ms, about 5 seconds, so a stuck worker fails the test instead of
    // hanging it. finalTotal is read below without the lock, which relies on the worker having
    // ended.
    for (int i = 0; i < 500 && second->GetThread() != 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(second->GetThread(), 0u);
    EXPECT_EQ(finalTotal, 405u);
    EXPECT_EQ(lateFromOld, 0);
    EXPECT_EQ(first->GetThread(), 0u);
    // first and second still hold their records here, so the store must empty itself without
    // waiting for those pointers to go.
    store.StopAllThreads(1);
    EXPECT_EQ(store.GetCount(), 0u);
}

}  // namespace
}  // namespace FilePageTest_cpp
