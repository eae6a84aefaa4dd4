#include "Win/AtomicFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Win/FileFaults.h"
#include "WinTesting/EachFuseImage.h"
#include "WinTesting/FileProbes.h"

namespace AtomicFileTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-atomic-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        target_ = dir_ / "photo.dat";
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void Put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    static std::string Contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static mode_t ModeOf(const fs::path& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    fs::path dir_, target_;
};

// Restores the process's umask when a test ends.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskScope() { ::umask(old_); }

private:
    mode_t old_;
};

// Where letter case counts, a.dat and A.dat are two files: a rename of one onto the other's name
// is refused and leaves both (and nothing beside them), as with any taken name; a free name in
// another case is taken.
TEST_F(AtomicFileTest, ARenameToAnotherCaseOfATakenNameIsRefusedWhereCaseCounts) {
    Put(dir_ / "a.dat", "a");
    Put(dir_ / "A.dat", "A");
    EXPECT_EQ(win::RenameNoReplace(dir_ / "a.dat", dir_ / "A.dat"), EEXIST);
    EXPECT_EQ(Contents(dir_ / "a.dat"), "a");
    EXPECT_EQ(Contents(dir_ / "A.dat"), "A");
    EXPECT_EQ(wintest::FolderEntries(dir_), (std::vector<std::string>{"A.dat", "a.dat"}));
    EXPECT_EQ(win::RenameNoReplace(dir_ / "a.dat", dir_ / "a.DAT"), 0);
    EXPECT_EQ(wintest::FolderEntries(dir_), (std::vector<std::string>{"A.dat", "a.DAT"}));
}

TEST_F(AtomicFileTest, PermissionsComeFromTheUmaskOrTheReplacedFile) {
    struct Case {
        mode_t umask;
        int existing;  // -1: no file yet
        mode_t expected;
    };
    const Case cases[] = {
        {022, -1, 0644}, {077, -1, 0600}, {027, -1, 0640}, {002, -1, 0664},
        {077, 0640, 0640}, {022, 0600, 0600}, {0, 0751, 0751},
    };
    for (const Case& c : cases) {
        UmaskScope mask(c.umask);
        fs::remove(target_);
        if (c.existing >= 0) {
            Put(target_, "old");
            fs::permissions(target_, fs::perms(c.existing));
        }
        std::error_code ec;
        ASSERT_TRUE(WriteFileAtomically(target_, "new", ec)) << ec.message();
        EXPECT_EQ(Contents(target_), "new");
        EXPECT_EQ(ModeOf(target_), c.expected) << "umask " << std::oct << c.umask << " existing " << c.existing;
    }
    // A copy may ask for its source's bits.
    UmaskScope mask(077);
    std::error_code ec;
    ASSERT_TRUE(ReplaceFileWith(target_, 0755, [](int fd) { return WriteAllBytes(fd, "x", 1); }, ec));
    EXPECT_EQ(ModeOf(target_), mode_t(0755));
}

TEST_F(AtomicFileTest, FailureLeavesTheTargetAndNoTemporaryFile) {
    Put(target_, "old contents");
    std::error_code ec;
    EXPECT_FALSE(ReplaceFileWith(target_, [](int fd) {
        WriteAllBytes(fd, "partial", 7);
        errno = ENOSPC;
        return false;
    }, ec));
    EXPECT_EQ(ec.value(), ENOSPC);
    EXPECT_EQ(Contents(target_), "old contents");

    // Opened and dropped without a commit.
    {
        AtomicFile file;
        ASSERT_TRUE(file.Open(target_, ec));
        ASSERT_TRUE(WriteAllBytes(file.Descriptor(), "dropped", 7));
    }
    EXPECT_EQ(Contents(target_), "old contents");
    EXPECT_EQ(wintest::FolderEntries(dir_), std::vector<std::string>{"photo.dat"});

    // A folder that does not exist.
    EXPECT_FALSE(WriteFileAtomically(dir_ / "missing" / "x", "y", ec));
    EXPECT_EQ(ec.value(), ENOENT);
}

// An unnamed file appears under the target's name only at the commit, with the bits asked for;
// it never replaces unless asked, and a fault or a drop leaves nothing in the folder.
TEST_F(AtomicFileTest, UnnamedFilesAppearOnlyWhenCommitted) {
    const auto write = [&](const std::string& bytes, bool replace, int fault) {
        AtomicFile file;
        std::error_code ec;
        if (!file.OpenUnnamed(target_, 0640, ec) || !WriteAllBytes(file.Descriptor(), bytes.data(), bytes.size())) return -1;
        EXPECT_TRUE(file.TemporaryPath().empty());
        EXPECT_EQ(wintest::FolderEntries(dir_).size(), fs::exists(target_) ? 1u : 0u) << "nothing named yet";
        if (fault) win::InjectFileFault(win::FileCall::Any, fault, EIO);
        AtomicFile::CommitOptions options;
        options.replace = replace;
        options.sync = false;  // the fault hits the link or the rename
        const bool done = file.Commit(ec, options);
        win::InjectFileFault(win::FileCall::Any, 0, 0);
        return done ? 0 : ec.value();
    };
    EXPECT_EQ(write("first", false, 0), 0);
    EXPECT_EQ(Contents(target_), "first");
    EXPECT_EQ(ModeOf(target_), mode_t(0640));
    EXPECT_EQ(write("second", false, 0), EEXIST);
    EXPECT_EQ(write("third", true, 1), EIO);
    EXPECT_EQ(Contents(target_), "first");
    EXPECT_EQ(wintest::FolderEntries(dir_), std::vector<std::string>{"photo.dat"});
    EXPECT_EQ(write("fourth", true, 0), 0);
    EXPECT_EQ(Contents(target_), "fourth");
    fs::remove(target_);
    EXPECT_EQ(write("fifth", false, 1), EIO);
    {
        AtomicFile dropped;
        std::error_code ec;
        ASSERT_TRUE(dropped.OpenUnnamed(target_, 0600, ec));
        ASSERT_TRUE(WriteAllBytes(dropped.Descriptor(), "dropped", 7));
    }
    EXPECT_TRUE(wintest::FolderEntries(dir_).empty());

    // Without the privilege to link a descriptor, the file is linked through its /proc name.
    fs::permissions(dir_, fs::perms::all);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(10);
        }
        ::_exit(write("sixth", false, 0) == 0 && write("seventh", true, 0) == 0 ? 0 : 11);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Contents(target_), "seventh");
    EXPECT_EQ(wintest::FolderEntries(dir_), std::vector<std::string>{"photo.dat"});
}

TEST_F(AtomicFileTest, LinksAreReplacedAndLongNamesWork) {
    Put(dir_ / "elsewhere", "keep");
    fs::create_symlink(dir_ / "elsewhere", target_);
    std::error_code ec;
    ASSERT_TRUE(WriteFileAtomically(target_, "new", ec));
    EXPECT_FALSE(fs::is_symlink(target_));
    EXPECT_EQ(Contents(target_), "new");
    EXPECT_EQ(Contents(dir_ / "elsewhere"), "keep");

    const fs::path longName = dir_ / std::string(255, 'n');
    ASSERT_TRUE(WriteFileAtomically(longName, "long", ec)) << ec.message();
    EXPECT_EQ(Contents(longName), "long");
}

// The descriptor reads back what was written, as writers that rework their own output need.
TEST_F(AtomicFileTest, DescriptorReadsAndWrites) {
    AtomicFile file;
    std::error_code ec;
    ASSERT_TRUE(file.Open(target_, ec));
    ASSERT_TRUE(WriteAllBytes(file.Descriptor(), "abcdef", 6));
    char back[6] = {};
    ASSERT_EQ(::pread(file.Descriptor(), back, 6, 0), 6);
    EXPECT_EQ(std::string(back, 6), "abcdef");
    ASSERT_TRUE(file.Commit(ec));
    EXPECT_EQ(file.Descriptor(), -1);
    EXPECT_EQ(Contents(target_), "abcdef");
}

// A writer handed the owner's descriptor name (an encoder) writes into the owner's file: the owner
// commits it, with one sync of the file and one of the folder.
TEST_F(AtomicFileTest, WritersGivenTheDescriptorNameWriteInPlace) {
    struct Case {
        const char* name;
        bool (*write)(const std::string& path, const std::string& bytes);
    };
    const Case cases[] = {
        {"atomic writer", [](const std::string& path, const std::string& bytes) {
             std::error_code ec;
             return WriteFileAtomically(path, bytes, ec);
         }},
        {"stream by name", [](const std::string& path, const std::string& bytes) {
             std::ofstream out(path, std::ios::binary | std::ios::trunc);
             out << bytes;
             return bool(out.flush());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(target_, "old");
        const wintest::SyncProbe probe = wintest::ProbeSyncs(target_, [&] {
            AtomicFile owner;
            std::error_code ec;
            if (!owner.Open(target_, ec) || !WriteAllBytes(owner.Descriptor(), "stale contents", 14)) return 1;
            const std::string name = owner.DescriptorPath();
            if (name != "/proc/self/fd/" + std::to_string(owner.Descriptor())) return 2;
            if (!c.write(name, "new")) return 3;
            if (Contents(target_) != "old") return 4;
            return owner.Commit(ec) ? 0 : 5;
        });
        ASSERT_TRUE(probe.ran) << "the sync probe needs seccomp on x86-64";
        EXPECT_EQ(probe.result, 0);
        EXPECT_EQ(Contents(target_), "new");
        EXPECT_TRUE(probe.DurablyReplaced());
        EXPECT_EQ(probe.calls.size(), 2u) << "one sync of the file, one of the folder";
        EXPECT_EQ(wintest::FolderEntries(dir_), std::vector<std::string>{"photo.dat"});
    }

    // Names of descriptors that are not open, or not writable, are refused.
    AtomicFile file;
    std::error_code ec;
    EXPECT_FALSE(file.Open("/proc/self/fd/999999", ec));
    EXPECT_EQ(ec.value(), EBADF);
    const int readOnly = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_FALSE(file.Open("/proc/self/fd/" + std::to_string(readOnly), ec));
    ::close(readOnly);
    EXPECT_TRUE(file.DescriptorPath().empty());
}

TEST_F(AtomicFileTest, TheFileAndThenItsFolderAreMadeDurable) {
    Put(target_, "old");
    const wintest::SyncProbe probe = wintest::ProbeSyncs(target_, [&] {
        std::error_code ec;
        return WriteFileAtomically(target_, "new", ec) ? 0 : ec.value();
    });
    ASSERT_TRUE(probe.ran) << "the sync probe needs seccomp on x86-64";
    EXPECT_EQ(probe.result, 0);
    EXPECT_TRUE(probe.DurablyReplaced());
    EXPECT_EQ(Contents(target_), "new");

    // A sync that fails is a failed save.
    const wintest::SyncProbe failing = wintest::ProbeSyncs(target_, [&] {
        std::error_code ec;
        return WriteFileAtomically(target_, "newer", ec) ? 0 : ec.value();
    }, EIO);
    EXPECT_EQ(failing.result, EIO);
    EXPECT_EQ(Contents(target_), "new");
    EXPECT_EQ(wintest::FolderEntries(dir_), std::vector<std::string>{"photo.dat"});
}

// In a run of files, each file is still synced before its rename; the folder is synced once for
// the files of one folder in a row, when the run has gone to another folder and at its end.
TEST_F(AtomicFileTest, ABatchSyncsEachFolderOnceForItsRunOfFiles) {
    const fs::path other = dir_ / "other";
    fs::create_directory(other);
    const std::vector<fs::path> targets = {dir_ / "a.dat", dir_ / "b.dat", other / "c.dat", target_};
    for (const fs::path& t : targets) Put(t, "old");
    const wintest::SyncProbe probe = wintest::ProbeSyncs(target_, [&] {
        FolderSyncBatch batch;
        for (const fs::path& t : targets) {
            std::error_code ec;
            if (!WriteFileAtomically(t, "new", ec)) return ec.value();
        }
        return 0;
    });
    ASSERT_TRUE(probe.ran) << "the sync probe needs seccomp on x86-64";
    EXPECT_EQ(probe.result, 0);
    EXPECT_TRUE(probe.DurablyReplaced());
    // f: a file, D: the test's folder, O: the other one. The test's folder is synced once the
    // commit in the other one has told the batch that its run there ended.
    std::string order;
    for (const wintest::SyncCall& c : probe.calls) order += !c.folder ? 'f' : c.synced == probe.folder ? 'D' : 'O';
    EXPECT_EQ(order, "fffDfOD");
    for (const fs::path& t : targets) EXPECT_EQ(Contents(t), "new") << t;
}

// Batchable commits inside a ReplaceBatch: every file is synced before any replaces its target,
// each one while its target still names the old file; until the Flush the targets read old, and a
// commit that is not batchable replaces at once. A failing sync replaces nothing and leaves
// nothing beside the targets.
TEST_F(AtomicFileTest, AReplaceBatchSyncsEveryFileThenRenamesThemInOrder) {
    const std::vector<fs::path> targets = {dir_ / "a.dat", dir_ / "b.dat", target_};
    const auto commitAll = [&](std::vector<bool>& replaced) {
        FolderSyncBatch folders;
        ReplaceBatch batch;
        for (const fs::path& t : targets) {
            AtomicFile file;
            std::error_code ec;
            if (!file.Open(t, ec) || !WriteAllBytes(file.Descriptor(), "new", 3) ||
                !file.Commit(ec, {.replace = true, .sync = true, .batchable = true}))
                return 1;
        }
        for (const fs::path& t : targets)
            if (Contents(t) != "old") return 2;
        std::error_code ec;
        if (!WriteFileAtomically(dir_ / "unbatched.dat", "now", ec) || Contents(dir_ / "unbatched.dat") != "now") return 3;
        if (batch.Held() != targets.size() || !batch.Holds(target_)) return 4;
        replaced = batch.Flush();
        return batch.Held() == 0 ? 0 : 5;
    };
    for (const fs::path& t : targets) Put(t, "old");
    const wintest::SyncProbe probe = wintest::ProbeSyncs(target_, [&] {
        std::vector<bool> replaced;
        const int r = commitAll(replaced);
        return r ? r : replaced == std::vector<bool>{true, true, true} ? 0 : 6;
    });
    ASSERT_TRUE(probe.ran) << "the sync probe needs seccomp on x86-64";
    EXPECT_EQ(probe.result, 0);
    EXPECT_TRUE(probe.DurablyReplaced());
    // f: a file, D: the folder. The unbatched file first, then the three files, then the folder
    // once for all four renames (the folder batch holds its sync).
    std::string order;
    for (const wintest::SyncCall& c : probe.calls) order += c.folder ? 'D' : 'f';
    EXPECT_EQ(order, "ffffD");
    for (const fs::path& t : targets) EXPECT_EQ(Contents(t), "new") << t;

    fs::remove(dir_ / "unbatched.dat");
    for (const fs::path& t : targets) Put(t, "old");
    const wintest::SyncProbe failing = wintest::ProbeSyncs(target_, [&] {
        std::vector<bool> replaced;
        const int r = commitAll(replaced);
        return r == 3 ? 0 : r ? r : replaced == std::vector<bool>{false, false, false} ? 0 : 6;
    }, EIO);
    EXPECT_EQ(failing.result, 0);
    for (const fs::path& t : targets) EXPECT_EQ(Contents(t), "old") << t;
    EXPECT_EQ(wintest::FolderEntries(dir_), (std::vector<std::string>{"a.dat", "b.dat", "photo.dat"}));
}

// A writer killed at any moment leaves the old file or the whole new one.
TEST_F(AtomicFileTest, KilledWriterLeavesTheOldOrTheNewFile) {
    const std::string before(1 << 20, 'o');
    std::string after(4 << 20, 0);
    for (size_t i = 0; i < after.size(); ++i) after[i] = char('a' + i % 23);
    auto save = [&] {
        std::error_code ec;
        ReplaceFileWith(target_, [&](int fd) {
            for (size_t at = 0; at < after.size(); at += 16384)
                if (!WriteAllBytes(fd, after.data() + at, 16384)) return false;
            return true;
        }, ec);
    };
    Put(target_, before);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(wintest::KillDuring(save, std::chrono::seconds(30)));
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(Contents(target_), after);

    int old = 0, complete = 0;
    for (auto delay : wintest::KillPoints(span, 40)) {
        Put(target_, before);
        wintest::KillDuring(save, delay);
        const std::string found = Contents(target_);
        if (found == before) ++old;
        else if (found == after) ++complete;
        else ADD_FAILURE() << "killed after " << delay.count() << " us: a file of " << found.size() << " bytes";
    }
    EXPECT_EQ(old + complete, 40);
}

// One save of `bytes` to `target` with the bits 0640, through a named or an unnamed temporary
// file: 0 or the errno it failed with.
int Save(const fs::path& target, const std::string& bytes, bool unnamed, bool replace) {
    AtomicFile file;
    std::error_code ec;
    if (!(unnamed ? file.OpenUnnamed(target, 0640, ec) : file.Open(target, 0640, ec))) return ec.value();
    if (!WriteAllBytes(file.Descriptor(), bytes.data(), bytes.size())) return errno;
    return file.Commit(ec, {.replace = replace, .sync = true, .batchable = false}) ? 0 : ec.value();
}

// Where a file system lacks the ways to take a name only while it is free (exFAT and FAT through
// FUSE answer EINVAL to RENAME_NOREPLACE and EPERM to a link), a new file still takes its name and
// never replaces a file that is there; one without modes keeps none, which is no failure. A call
// that fails for another reason still fails the save and leaves nothing behind.
TEST_F(AtomicFileTest, NewFilesTakeTheirNamesWhereTheFileSystemLacksLinksOrModes) {
    using win::OptionalFileCall;
    struct Case {
        const char* what;
        int unnamed, noReplace, link, chmod;  // what each call answers; 0: it is made
        int newFile;                          // what a new file's save answers
    };
    const Case cases[] = {
        {"every call there", 0, 0, 0, 0, 0},
        {"no RENAME_NOREPLACE", 0, EINVAL, 0, 0, 0},
        {"exFAT through FUSE", EOPNOTSUPP, EINVAL, EPERM, EPERM, 0},
        {"FAT through FUSE", EOPNOTSUPP, EINVAL, EPERM, ENOSYS, 0},
        {"no modes (EOPNOTSUPP)", 0, 0, 0, EOPNOTSUPP, 0},
        {"no RENAME_NOREPLACE, a link that fails", EOPNOTSUPP, EINVAL, EIO, 0, EIO},
        {"a chmod that fails", 0, 0, 0, EIO, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : wintest::FolderEntries(dir_)) fs::remove(dir_ / name);
        const fs::path a = dir_ / "a.dat", b = dir_ / "b.dat";
        const win::RefusedFileCalls refused{{OptionalFileCall::UnnamedFile, c.unnamed},
                                            {OptionalFileCall::RenameNoReplace, c.noReplace},
                                            {OptionalFileCall::Link, c.link},
                                            {OptionalFileCall::Chmod, c.chmod}};
        const int named = Save(a, "first", false, false), copied = Save(b, "first", true, false);
        EXPECT_EQ(named, c.newFile);
        EXPECT_EQ(copied, c.newFile);
        if (named || copied) {
            EXPECT_TRUE(wintest::FolderEntries(dir_).empty());
            continue;
        }
        EXPECT_EQ(Save(a, "second", false, false), EEXIST);
        EXPECT_EQ(Save(b, "second", true, false), EEXIST);
        EXPECT_EQ(Contents(a), "first");
        EXPECT_EQ(Contents(b), "first");
        EXPECT_EQ(Save(a, "third", false, true), 0);
        EXPECT_EQ(Contents(a), "third");
        if (!c.chmod) {
            EXPECT_EQ(ModeOf(a), mode_t(0640));
        }
        EXPECT_EQ(wintest::FolderEntries(dir_), (std::vector<std::string>{"a.dat", "b.dat"}));
    }
}

// What the checks of one run on a card found wrong, empty when nothing.
std::string SavesOnACard(const fs::path& root) {
    std::string wrong;
    const auto check = [&](bool ok, const std::string& what) {
        if (!ok && wrong.empty()) wrong = what;
    };
    const auto contents = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const fs::path a = root / "a.jpg", b = root / "b.jpg", c = root / "c.jpg";
    int err = Save(a, "first", false, false);
    check(err == 0, "a new file (named temporary): " + std::string(std::strerror(err)));
    check(Save(a, "second", false, false) == EEXIST, "a taken name is refused");
    check(contents(a) == "first", "the file whose name was taken is kept");
    err = Save(b, "first", true, false);
    check(err == 0, "a new file (copy): " + std::string(std::strerror(err)));
    std::error_code ec;
    check(WriteFileAtomically(c, "first", ec), "a new file replacing nothing: " + ec.message());
    check(ReplaceFileWith(a, 0755, [](int fd) { return WriteAllBytes(fd, "third", 5); }, ec),
          "a replacement with the bits given: " + ec.message());
    check(contents(a) == "third", "the replacement's contents");
    std::vector<bool> replaced;
    {
        ReplaceBatch batch;
        for (const fs::path& target : {a, c}) {
            AtomicFile file;
            check(file.Open(target, ec) && WriteAllBytes(file.Descriptor(), "batched", 7) &&
                      file.Commit(ec, {.replace = true, .sync = true, .batchable = true}),
                  "a batched commit: " + ec.message());
        }
        replaced = batch.Flush();
    }
    check(replaced == std::vector<bool>{true, true}, "the batch replaced both files");
    check(contents(a) == "batched" && contents(c) == "batched", "the batch's contents");
    check(wintest::FolderEntries(root) == std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"},
          "nothing left beside the files");
    return wrong;
}

// The same on the file systems themselves, images made by the test and mounted through FUSE.
TEST_F(AtomicFileTest, SavesAndCopiesWorkOnFatAndExfatThroughFuse) { wintest::OnEachFuseImage(SavesOnACard); }

// A writer killed before its rename leaves its hidden temporary file; the next write into that
// folder removes it, and only it: a running writer's file, another user's, one named on another
// machine and another program's look-alike stay.
TEST_F(AtomicFileTest, TheNextWriteRemovesTheTemporaryOfAKilledWriter) {
    Put(target_, "old");
    fs::permissions(dir_, fs::perms::all);  // the other user's writer writes here too
    // Runs `prepare` and a replacement of the photo in a child that dies before the rename;
    // false when the child could not be set up (`prepare` answered false).
    const auto killedWriter = [&](const std::function<bool()>& prepare) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (!prepare()) ::_exit(10);
            std::error_code ec;
            ReplaceFileWith(target_, [](int fd) {
                WriteAllBytes(fd, "new", 3);
                ::raise(SIGKILL);
                return true;
            }, ec);
            ::_exit(11);
        }
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    };
    // A writer that stays in the middle of its save until `release` is closed.
    int release[2] = {-1, -1}, ready[2] = {-1, -1};
    ASSERT_EQ(::pipe(release), 0);
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t running = ::fork();
    if (running == 0) {
        ::close(release[1]);
        AtomicFile file;
        std::error_code ec;
        const bool open = file.Open(target_, ec) && WriteAllBytes(file.Descriptor(), "running", 7);
        (void)!::write(ready[1], open ? "y" : "n", 1);
        char c;
        (void)!::read(release[0], &c, 1);
        file.Discard();
        ::_exit(0);
    }
    ::close(release[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    struct Leftover {
        const char* what;
        std::function<bool()> prepare;  // in the killed writer; false: cannot be set up here
        bool removed;
    };
    const Leftover leftovers[] = {
        {"another user's killed writer",
         [] {
             const passwd* nobody = ::getpwnam("nobody");
             return ::geteuid() == 0 && nobody && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
         },
         false},
        {"a killed writer on another machine",
         [] { return ::unshare(CLONE_NEWUTS) == 0 && ::sethostname("elsewhere", 9) == 0; }, false},
        {"a killed writer of ours", [] { return true; }, true},
    };
    const std::vector<std::string> before = wintest::FolderEntries(dir_);
    ASSERT_EQ(before.size(), 2u) << "the photo and the running writer's file";
    std::vector<std::pair<const Leftover*, std::string>> left;
    for (const Leftover& l : leftovers) {
        const std::vector<std::string> was = wintest::FolderEntries(dir_);
        if (!killedWriter(l.prepare)) {
            std::printf("[ SKIPPED  ] %s: needs root\n", l.what);
            continue;
        }
        std::vector<std::string> now = wintest::FolderEntries(dir_), added;
        std::set_difference(now.begin(), now.end(), was.begin(), was.end(), std::back_inserter(added));
        ASSERT_EQ(added.size(), 1u) << l.what << ": the hidden temporary file stays after the kill";
        left.emplace_back(&l, added[0]);
    }
    Put(dir_ / ".photo.dat.Ab3dE9", "another program's");  // rsync names its files so

    std::error_code ec;
    ASSERT_TRUE(WriteFileAtomically(dir_ / "next.dat", "next", ec)) << ec.message();
    for (const auto& [l, name] : left) EXPECT_EQ(!fs::exists(dir_ / name), l->removed) << l->what << ": " << name;
    for (const std::string& name : before) EXPECT_TRUE(fs::exists(dir_ / name)) << "the running writer's " << name;
    EXPECT_TRUE(fs::exists(dir_ / ".photo.dat.Ab3dE9"));
    EXPECT_EQ(Contents(target_), "old");

    ::close(release[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(running, &status, 0), running);
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
}  // namespace
}  // namespace AtomicFileTest_cpp
