/*
 * Runs the copy, move, delete, link and identity functions on real files in two scratch folders,
 * one below the working folder and one in /dev/shm, so that the same call is tried both as a plain
 * rename and as a copy between file systems. Most tests record a folder with Snapshot, run an
 * operation and compare again, which shows leftover files as well as lost bytes. The functions
 * answer with error codes in the Windows style, 0 for success. Failing calls are arranged through
 * win::RefusedFileCalls and win::InjectFileFault; an injected fault is process-wide state, so it
 * is cleared after each run and again in TearDown.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "Shell/FileOperations.h"
#include "Win/FileFaults.h"
#include "Win/LastError.h"
#include "Win/WinError.h"

namespace FileOperationsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with non-empty text also
// proves that the file is there.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces earlier contents. The temporary stream is closed at the end of the statement, so the
// bytes are in the file before the next call looks at it.
void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Every entry below a folder (links not followed) with its contents or link text.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // Keyed by relative path and sorted, so two folders with different roots compare equal
    // whatever order the directory iterator gives.
    std::map<std::string, std::string> all;
    // A missing root gives the same empty map as an empty folder; checks for an empty Snapshot
    // accept both.
    if (!fs::exists(fs::symlink_status(root))) return all;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const auto rel = it->path().lexically_relative(root).string();
        // The link test has to come first: is_regular_file and is_directory follow links, so a
        // link to a photo would otherwise be recorded as the photo's bytes and a link turned into
        // a copy would go unnoticed.
        if (it->is_symlink()) all[rel] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file()) all[rel] = Read(it->path());
        else if (it->is_directory()) all[rel] = "<dir>";
        else all[rel] = "<special>";
    }
    return all;
}

// A scratch folder in the build tree and one on another file system (/dev/shm, a tmpfs).
class ShellFileOps : public testing::Test {
protected:
    void SetUp() override {
        here_ = Make(fs::current_path() / "shell-ops-XXXXXX");
        there_ = Make(fs::path("/dev/shm") / "lumvue-shell-XXXXXX");
    }
    void TearDown() override {
        // Clears the fault first, so that a count still armed when a test ends does not carry over
        // into the next one.
        win::InjectFileFault(win::FileCall::Any, 0, 0);
        fs::remove_all(here_);
        fs::remove_all(there_);
    }
    // mkdtemp writes the chosen name over the X's, which is why the pattern is copied into a
    // writable string and that string is returned. The check is an EXPECT because ASSERT macros
    // only work in functions returning void.
    static fs::path Make(const fs::path& pattern) {
        std::string t = pattern.string();
        EXPECT_NE(mkdtemp(t.data()), nullptr);
        return t;
    }
    // The tests for moves across file systems rely on these two being on different ones. With the
    // working folder on the same tmpfs, such a move would be a plain rename and, for example,
    // ERROR_SPECIAL_FILE would not come back.
    fs::path here_, there_;
};

TEST_F(ShellFileOps, CopyKeepsModeAndTimeAndNeverReplacesUnasked) {
    Write(here_ / "a.jpg", "source bytes");
    ::chmod((here_ / "a.jpg").c_str(), 0640);
    // A fixed time in whole seconds: a copy stamped with the current time cannot match it, and the
    // comparison does not hang on how finely either file system stores times.
    const auto when = fs::file_time_type(std::chrono::seconds(1'600'000'000));
    fs::last_write_time(here_ / "a.jpg", when);
    uint64_t reported = 0;
    shell::CopyOptions options;
    // The comma expression stores the bytes done and then returns true, which lets the copy go on.
    // Only the last report survives.
    options.progress = [&](uint64_t done, uint64_t) { return reported = done, true; };
    ASSERT_EQ(shell::CopyFile(here_ / "a.jpg", there_ / "b.jpg", options), 0u);
    EXPECT_EQ(Read(there_ / "b.jpg"), "source bytes");
    // "source bytes" is 12 characters long, so the last report has to be the full size.
    EXPECT_EQ(reported, 12u);
    EXPECT_EQ(fs::status(there_ / "b.jpg").permissions(), fs::perms(0640));
    EXPECT_EQ(fs::last_write_time(there_ / "b.jpg"), when);

    Write(here_ / "c.jpg", "target");
    // Default options do not replace. A copy onto a taken name answers ERROR_FILE_EXISTS, while
    // MoveNoReplace answers ERROR_ALREADY_EXISTS; a caller that handles both operations must know
    // both codes.
    EXPECT_EQ(shell::CopyFile(here_ / "a.jpg", here_ / "c.jpg"), ERROR_FILE_EXISTS);
    EXPECT_EQ(Read(here_ / "c.jpg"), "target");
    // Onto itself, even when replacing is allowed: refused, and the file stays.
    options.replace = true;
    EXPECT_NE(shell::CopyFile(here_ / "a.jpg", here_ / "a.jpg", options), 0u);
    EXPECT_EQ(Read(here_ / "a.jpg"), "source bytes");
    // A read-only target is replaced (the folder decides, as for any rename).
    ::chmod((here_ / "c.jpg").c_str(), 0444);
    EXPECT_EQ(shell::CopyFile(here_ / "a.jpg", here_ / "c.jpg", options), 0u);
    EXPECT_EQ(Read(here_ / "c.jpg"), "source bytes");
}

TEST_F(ShellFileOps, CancelledCopyLeavesTheTargetAndNoTemporaryFile) {
    // 20 MiB, enough for the copy to report progress more than once; the cancellation below needs
    // a second report.
    Write(here_ / "big", std::string(size_t(20) << 20, 'x'));
    Write(here_ / "old", "old target");
    for (bool replace : {false, true}) {
        shell::CopyOptions options;
        options.replace = replace;
        int calls = 0;
        // The first report counts to 1 and returns true, the second counts to 2 and returns false,
        // so the copy is stopped after it has begun.
        options.progress = [&](uint64_t, uint64_t) { return ++calls < 2; };
        EXPECT_EQ(shell::CopyFile(here_ / "big", here_ / (replace ? "old" : "new"), options), ERROR_REQUEST_ABORTED);
    }
    // Only "big" and "old" may remain. A partly written "new" or a temporary file would make it
    // three.
    EXPECT_EQ(Snapshot(here_).size(), 2u);
    EXPECT_EQ(Read(here_ / "old"), "old target");
}

// A copy after the caller's own look copies the file that look saw or nothing: a link or another
// file put in its place since is refused, and the target stays as it was.
TEST_F(ShellFileOps, ACopyAfterALookRefusesASwappedSource) {
    Write(here_ / "secret", "private key");
    ::chmod((here_ / "secret").c_str(), 0600);
    // One way of changing the source name between the caller's look and the copy; swap runs in
    // exactly that gap.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> swap;
        bool replace;
    } cases[] = {
        {"left alone", [](const fs::path&) {}, false},
        {"a link", [&](const fs::path& p) { fs::remove(p), fs::create_symlink(here_ / "secret", p); }, false},
        {"a link, replacing", [&](const fs::path& p) { fs::remove(p), fs::create_symlink(here_ / "secret", p); }, true},
        {"the key's own name", [&](const fs::path& p) { fs::remove(p), fs::create_hard_link(here_ / "secret", p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path from = here_ / "photo.jpg", to = there_ / "photo.jpg";
        // Removes only the name: whether the last case left a link or a second hard link here,
        // "secret" itself stays for the next one.
        fs::remove(from);
        fs::remove(to);
        Write(from, "pixels");
        if (c.replace) Write(to, "old copy");
        struct stat looked {};
        // lstat describes the name itself, so a link in its place would be seen as a link rather
        // than as the file it leads to.
        ASSERT_EQ(::lstat(from.c_str(), &looked), 0);
        c.swap(from);
        shell::CopyOptions options;
        options.replace = c.replace;
        // The copy compares what it finds against this identity. The hard link case depends on it,
        // since that source is an ordinary file and its type gives nothing away.
        options.seen = shell::IdentityOf(looked);
        // The expectation hangs on the label's text, so the first case's label must be changed
        // here too if it is ever reworded.
        const bool swapped = std::string(c.what) != "left alone";
        EXPECT_EQ(shell::CopyFile(from, to, options), swapped ? ERROR_BAD_PATHNAME : 0u);
        if (c.replace) {
            EXPECT_EQ(Read(to), "old copy");
        } else {
            EXPECT_EQ(fs::exists(to), !swapped);
            if (!swapped) {
                EXPECT_EQ(Read(to), "pixels");
            }
        }
        // The target is the only entry allowed here, so a temporary file left by a refused copy
        // would raise the count.
        EXPECT_EQ(Snapshot(there_).size(), fs::exists(to) ? 1u : 0u);
    }
}

TEST_F(ShellFileOps, MovesNeverReplaceUnlessAskedAndLetterCaseIsAName) {
    Write(here_ / "a.jpg", "a");
    Write(here_ / "b.jpg", "b");
    EXPECT_EQ(shell::MoveNoReplace(here_ / "a.jpg", here_ / "b.jpg"), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(Read(here_ / "b.jpg"), "b");
    // The two names differ only in case and must count as two files, not as a name that is already
    // taken. This expects a working folder that tells case apart.
    ASSERT_EQ(shell::MoveNoReplace(here_ / "a.jpg", here_ / "A.jpg"), 0u);
    EXPECT_EQ(Read(here_ / "A.jpg"), "a");
    ASSERT_EQ(shell::MoveReplacing(here_ / "A.jpg", here_ / "b.jpg"), 0u);
    EXPECT_EQ(Read(here_ / "b.jpg"), "a");
    EXPECT_FALSE(fs::exists(here_ / "A.jpg"));
    EXPECT_EQ(shell::MoveNoReplace(here_ / "missing", here_ / "x"), ERROR_FILE_NOT_FOUND);
}

// Where a file system lacks the ways to take a name only while it is free (exFAT and FAT through
// FUSE answer EINVAL to RENAME_NOREPLACE and EPERM to a link), renames and moves of files and
// folders still land and never replace what is there; a replacing move puts the old file aside by
// a rename. A call that fails for another reason fails each of them and changes nothing.
TEST_F(ShellFileOps, MovesLandWhereTheFileSystemLacksNoReplaceRenamesOrLinks) {
    using win::OptionalFileCall;
    struct Case {
        const char* what;
        int noReplace, link;  // what each call answers; 0: it is made
        int fails;            // what every operation then fails with; 0: none fails
    };
    const Case cases[] = {
        {"every call there", 0, 0, 0},
        {"no RENAME_NOREPLACE", EINVAL, 0, 0},
        {"exFAT and FAT through FUSE", EINVAL, EPERM, 0},
        {"no RENAME_NOREPLACE (ENOSYS), no links (EOPNOTSUPP)", ENOSYS, EOPNOTSUPP, 0},
        {"no RENAME_NOREPLACE, a link that fails", EINVAL, EIO, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scratch folders go as well; create_directories below brings them back as parents of
        // the folders it makes.
        fs::remove_all(here_);
        fs::remove_all(there_);
        fs::create_directories(here_ / "trip");
        fs::create_directories(here_ / "taken");
        fs::create_directories(there_ / "day");
        Write(here_ / "a.jpg", "a");
        Write(here_ / "b.jpg", "b");
        Write(here_ / "trip" / "p.jpg", "p");
        Write(there_ / "r.jpg", "r");
        Write(there_ / "day" / "q.jpg", "q");
        const auto hereBefore = Snapshot(here_), thereBefore = Snapshot(there_);
        // A local of the loop body, so each case has its own answers. In the FUSE case a rename
        // with RENAME_NOREPLACE gets EINVAL and a link gets EPERM.
        const win::RefusedFileCalls refused{{OptionalFileCall::RenameNoReplace, c.noReplace},
                                            {OptionalFileCall::Link, c.link}};
        // Where the link fails with EIO, that error is expected everywhere, even for a move onto a
        // taken name: the link is refused before the existing target can be reported.
        const auto answers = [&](DWORD works) { return c.fails ? win::ErrorFromErrno(c.fails) : works; };
        EXPECT_EQ(shell::MoveNoReplace(here_ / "a.jpg", here_ / "b.jpg"), answers(ERROR_ALREADY_EXISTS));
        EXPECT_EQ(shell::MoveNoReplace(here_ / "a.jpg", here_ / "c.jpg"), answers(0));
        EXPECT_EQ(shell::CopyTree(here_ / "trip", here_ / "copy"), answers(0));
        // "taken" is an empty folder, which a plain rename would silently replace, so this shows
        // that the fallback guards empty folders too.
        EXPECT_EQ(shell::MoveNoReplace(here_ / "trip", here_ / "taken"), answers(ERROR_ALREADY_EXISTS));
        EXPECT_EQ(shell::MoveNoReplace(here_ / "trip", here_ / "album"), answers(0));
        // Puts "r" into b.jpg, and that is what KeepAside then has to keep. The calls in this
        // block build on each other, so their order matters.
        EXPECT_EQ(shell::MoveReplacing(there_ / "r.jpg", here_ / "b.jpg"), answers(0));
        EXPECT_EQ(shell::MoveNoReplace(there_ / "day", here_ / "day"), answers(0));
        DWORD error = 0;
        const fs::path aside = shell::KeepAside(here_ / "b.jpg", error);
        EXPECT_EQ(error, answers(0));
        if (c.fails) {
            // None of the seven failed operations may have left a trace, which is why one
            // comparison after all of them is enough.
            EXPECT_EQ(Snapshot(here_), hereBefore);
            EXPECT_EQ(Snapshot(there_), thereBefore);
            continue;
        }
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(Read(aside), "r");
        // Without links the file itself went aside.
        EXPECT_EQ(fs::exists(here_ / "b.jpg"), !c.link);
        // Its name is chosen by KeepAside, so it is removed before the folder is compared with a
        // fixed list.
        fs::remove(aside);
        std::map<std::string, std::string> after = {
            {"c.jpg", "a"},       {"taken", "<dir>"}, {"album", "<dir>"}, {"album/p.jpg", "p"},
            {"copy", "<dir>"},    {"copy/p.jpg", "p"}, {"day", "<dir>"},  {"day/q.jpg", "q"},
        };
        // With links b.jpg is still under its own name, holding the bytes moved in from r.jpg;
        // without them its name went with the file.
        if (!c.link) after["b.jpg"] = "r";
        EXPECT_EQ(Snapshot(here_), after);
        EXPECT_TRUE(Snapshot(there_).empty());
    }
}

TEST_F(ShellFileOps, FolderMovedAcrossFileSystemsKeepsLinksAsLinks) {
    fs::create_directories(here_ / "trip" / "day1");
    Write(here_ / "trip" / "day1" / "p.jpg", "pixels");
    Write(here_ / "outside.jpg", "outside");
    // The link text is an absolute path, so it reads the same after the move and the two snapshots
    // can be equal.
    fs::create_symlink(here_ / "outside.jpg", here_ / "trip" / "link.jpg");
    const auto before = Snapshot(here_ / "trip");
    Write(there_ / "taken", "");
    EXPECT_EQ(shell::MoveNoReplace(here_ / "trip", there_ / "taken"), ERROR_ALREADY_EXISTS);
    ASSERT_EQ(shell::MoveNoReplace(here_ / "trip", there_ / "trip"), 0u);
    EXPECT_EQ(Snapshot(there_ / "trip"), before);
    EXPECT_FALSE(fs::exists(here_ / "trip"));
    EXPECT_EQ(Read(here_ / "outside.jpg"), "outside");
    // "before" has three entries (day1, day1/p.jpg, link.jpg); with "trip" itself and "taken" that
    // makes five.
    EXPECT_EQ(Snapshot(there_).size(), before.size() + 2);  // no half-built folder left
}

// A pipe, socket or device node cannot be copied: a move across file systems that meets one
// (the item itself or an entry of a moved folder) fails and leaves the source whole; one rename on
// the same file system keeps it; a copy of a folder leaves it out.
TEST_F(ShellFileOps, SpecialFilesFailAMoveAcrossFileSystemsAndTheSourceStays) {
    struct Kind {
        const char* name;
        // Returns false where this kind cannot be made; the loop then prints a note and goes on to
        // the next kind instead of failing.
        std::function<bool(const fs::path&)> make;
    };
    const Kind kinds[] = {
        {"fifo", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"socket",
         [](const fs::path& p) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // sun_path is a fixed array that must also hold the terminating zero, so a path of
             // exactly its size is already too long for the strcpy below.
             if (p.string().size() >= sizeof address.sun_path) return false;
             std::strcpy(address.sun_path, p.c_str());
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             // Closing the descriptor does not remove the name bind made, so the socket entry
             // stays in the folder for the test.
             if (fd >= 0) ::close(fd);
             return made;
         }},
        // Needs the right to make device nodes (CI runs as root).
        {"device", [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        fs::remove_all(here_ / "trip");
        fs::create_directories(here_ / "trip" / "day1");
        Write(here_ / "trip" / "a.jpg", "a");
        Write(here_ / "trip" / "day1" / "z.jpg", "z");
        if (!kind.make(here_ / "trip" / "day1" / "entry")) {
            std::printf("no %s here: %s\n", kind.name, std::strerror(errno));
            continue;
        }
        const auto before = Snapshot(here_ / "trip");
        // Makes sure that the entry is recorded as special, as the comparisons below would prove
        // little without it.
        ASSERT_EQ(before.at("day1/entry"), "<special>");
        for (const auto& move : {shell::MoveNoReplace, shell::MoveReplacing}) {
            EXPECT_EQ(move(here_ / "trip" / "day1" / "entry", there_ / "entry"), ERROR_SPECIAL_FILE);
            // The folder also has ordinary files that can be copied before the special entry is
            // met, so the move has to take back whatever it had already built.
            EXPECT_EQ(move(here_ / "trip", there_ / "trip"), ERROR_SPECIAL_FILE);
            EXPECT_EQ(Snapshot(here_ / "trip"), before);
            EXPECT_TRUE(Snapshot(there_).empty()) << "no half-built copy";
        }
        // Success although an entry was left out: a copy loses nothing, since the source stays,
        // whereas a move would go on to delete the only one.
        EXPECT_EQ(shell::CopyTree(here_ / "trip", there_ / "copy"), 0u);
        auto copied = before;
        copied.erase("day1/entry");
        EXPECT_EQ(Snapshot(there_ / "copy"), copied);
        fs::remove_all(there_ / "copy");
        ASSERT_EQ(shell::MoveNoReplace(here_ / "trip", here_ / "renamed"), 0u);
        EXPECT_EQ(Snapshot(here_ / "renamed"), before);
        fs::remove_all(here_ / "renamed");
    }
    EXPECT_FALSE(win::ErrorText(ERROR_SPECIAL_FILE).empty());
}

TEST_F(ShellFileOps, DeleteNeverFollowsALink) {
    fs::create_directories(here_ / "keep");
    Write(here_ / "keep" / "k.jpg", "k");
    fs::create_directories(here_ / "tree" / "sub");
    Write(here_ / "tree" / "sub" / "f", "f");
    // Leads out of the tree being deleted. A delete that walked through it would take k.jpg, which
    // is checked afterwards.
    fs::create_directory_symlink(here_ / "keep", here_ / "tree" / "sub" / "dirlink");
    fs::create_symlink(here_ / "keep" / "k.jpg", here_ / "tree" / "filelink");
    ASSERT_EQ(shell::DeleteTree(here_ / "tree"), 0u);
    // Looks at the name without following it, so a dangling link left behind would count as a
    // failure too.
    EXPECT_FALSE(fs::exists(fs::symlink_status(here_ / "tree")));
    EXPECT_EQ(Read(here_ / "keep" / "k.jpg"), "k");
    // A link given itself goes as a link.
    fs::create_directory_symlink(here_ / "keep", here_ / "direct");
    ASSERT_EQ(shell::DeleteTree(here_ / "direct"), 0u);
    EXPECT_EQ(Read(here_ / "keep" / "k.jpg"), "k");
    EXPECT_EQ(shell::DeleteTree(here_ / "missing"), ERROR_FILE_NOT_FOUND);
}

TEST_F(ShellFileOps, LinksAndIdentity) {
    fs::create_directories(here_ / "src" / "inner");
    fs::create_directory_symlink(here_ / "src" / "inner", here_ / "way-in");
    // "new" does not exist and the path's text does not begin with src, so the answer can only
    // come from resolving the existing part, way-in, to src/inner.
    EXPECT_TRUE(shell::IsSameOrInside(here_ / "way-in" / "new", here_ / "src"));
    EXPECT_TRUE(shell::IsSameOrInside(here_ / "src", here_ / "src"));
    // "srcs" begins with the letters of "src" but is a neighbour; comparing text without minding
    // the separator would call it inside.
    EXPECT_FALSE(shell::IsSameOrInside(here_ / "srcs", here_ / "src"));
    EXPECT_TRUE(shell::SameFile(here_ / "way-in", here_ / "src" / "inner"));

    Write(here_ / "photo.jpg", "p");
    EXPECT_EQ(shell::CreateSymbolicLink(here_ / "photo.jpg", here_ / "photo.lnk", false), 0u);
    // The last argument allows replacing. Without it an existing link is kept, as the next line
    // shows by reading the old target.
    EXPECT_EQ(shell::CreateSymbolicLink(here_ / "src", here_ / "photo.lnk", false), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(fs::read_symlink(here_ / "photo.lnk"), here_ / "photo.jpg");
    EXPECT_EQ(shell::CreateSymbolicLink(here_ / "src", here_ / "photo.lnk", true), 0u);
    EXPECT_EQ(fs::read_symlink(here_ / "photo.lnk"), here_ / "src");

    const fs::path temp = shell::MakeTemporaryFileBeside(here_ / "photo.jpg");
    EXPECT_EQ(temp.parent_path(), here_);
    EXPECT_EQ(temp.extension(), ".jpg");
    EXPECT_TRUE(fs::is_regular_file(temp));
    // The file is really created, not just named, so a second call for the same photo has to find
    // another name.
    EXPECT_NE(shell::MakeTemporaryFileBeside(here_ / "photo.jpg"), temp);
}

// Each operation is failed at every file-system call in turn: whatever fails, source and target
// keep their bytes and no temporary file is left; once no call fails, the operation succeeds.
TEST_F(ShellFileOps, AFaultAtAnyCallLeavesSourceAndTargetAsTheyWere) {
    // run gets the source and the target. sourceGoes tells whether success removes the source, as
    // a move does and a copy does not.
    struct Case {
        const char* name;
        bool acrossFileSystems;
        std::function<DWORD(const fs::path&, const fs::path&)> run;
        bool sourceGoes;
        int noLinks = 0;  // what hard links and RENAME_NOREPLACE answer; 0: they are made
    };
    const Case cases[] = {
        {"copy over a target", false,
         [](const fs::path& a, const fs::path& b) {
             shell::CopyOptions o;
             o.replace = true;
             return shell::CopyFile(a, b, o);
         },
         false},
        {"copy to a new name", false,
         [](const fs::path& a, const fs::path& b) { return shell::CopyFile(a, b.parent_path() / "fresh"); }, false},
        {"move over a target", false, shell::MoveReplacing, true},
        {"move over a target, other file system", true, shell::MoveReplacing, true},
        {"move over a target, other file system without hard links", true, shell::MoveReplacing, true, EPERM},
        {"move without RENAME_NOREPLACE or hard links", false,
         [](const fs::path& a, const fs::path& b) { return shell::MoveNoReplace(a, b.parent_path() / "fresh"); }, true,
         EPERM},
        {"move, other file system", true,
         [](const fs::path& a, const fs::path& b) { return shell::MoveNoReplace(a, b.parent_path() / "fresh"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path targetFolder = c.acrossFileSystems ? there_ : here_;
        // Has no upper limit: n grows until the operation finishes before its nth call. One that
        // makes 7 calls fails for n = 1 to 7 and succeeds at n = 8, which ends the loop.
        for (int n = 1;; ++n) {
            // Both sides are rebuilt for each n. They sit in subfolders "s" and "t" so that they
            // stay apart when both are in here_.
            fs::remove_all(here_ / "s");
            fs::remove_all(targetFolder / "t");
            fs::create_directories(here_ / "s");
            fs::create_directories(targetFolder / "t");
            Write(here_ / "s" / "photo.jpg", std::string(3 << 20, 's'));
            Write(targetFolder / "t" / "photo.jpg", "the target's bytes");
            const auto source = Snapshot(here_ / "s"), target = Snapshot(targetFolder / "t");
            const win::RefusedFileCalls refused{{win::OptionalFileCall::RenameNoReplace, c.noLinks ? EINVAL : 0},
                                                {win::OptionalFileCall::Link, c.noLinks}};
            // Odd calls fail with ENOSPC and even ones with EACCES, which is why only the
            // disk-full and access-denied codes are accepted below.
            win::InjectFileFault(win::FileCall::Any, n, n % 2 ? ENOSPC : EACCES);
            const DWORD result = c.run(here_ / "s" / "photo.jpg", targetFolder / "t" / "photo.jpg");
            // At least n counted calls mean that the nth was reached and failed; fewer mean that
            // the operation ran through undisturbed.
            const bool fired = win::CountedFileCalls() >= n;
            win::InjectFileFault(win::FileCall::Any, 0, 0);
            if (!fired) {
                EXPECT_EQ(result, 0u);
                EXPECT_EQ(fs::exists(here_ / "s" / "photo.jpg"), !c.sourceGoes);
                EXPECT_GE(n, 2);  // at least one call was failed
                break;
            }
            SCOPED_TRACE(n);
            EXPECT_NE(result, 0u);
            EXPECT_TRUE(result == ERROR_DISK_FULL || result == ERROR_ACCESS_DENIED) << result;
            // Holds for moves as well: even when a late step fails, such as removing the source
            // after the copy, the target must get its old bytes back.
            EXPECT_EQ(Snapshot(here_ / "s"), source);
            EXPECT_EQ(Snapshot(targetFolder / "t"), target);
        }
    }
}

}  // namespace
}  // namespace
}  // namespace FileOperationsTest_cpp
