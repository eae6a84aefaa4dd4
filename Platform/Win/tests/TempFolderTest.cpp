#include "Win/TempFolder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WinTesting/NoHome.h"

namespace TempFolderTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Another user: a folder given to this id is someone else's for the test program.
constexpr uid_t kOther = 4242;

bool IsOursAndClosed(const fs::path& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 07777) == 0700;
}

// A folder made (with its parents) under another user's name, closed as a careful squatter would
// leave it; false when this program may not give folders away (not root).
bool PlantOthers(const fs::path& folder, uid_t owner = kOther) {
    fs::create_directories(folder);
    return ::chmod(folder.c_str(), 0700) == 0 && ::chown(folder.c_str(), owner, owner) == 0;
}

class TempFolderTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-tempfolder-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        ::chmod(root_.c_str(), 0755);  // the shared folder inside is reached by every user
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME", "TMPDIR"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        fs::remove_all(root_);
    }
    // A fresh runtime folder (0700), home and shared folder (1777) for the next case.
    void Fresh() {
        for (const char* sub : {"run", "home", "tmp"}) {
            fs::remove_all(root_ / sub);
            fs::create_directories(root_ / sub);
        }
        ::chmod((root_ / "run").c_str(), 0700);
        ::chmod((root_ / "tmp").c_str(), 01777);
        ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::unsetenv("XDG_CACHE_HOME");
        ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    }
    fs::path Runtime() const { return root_ / "run/lumvue/tmp"; }
    fs::path Cache() const { return root_ / "home/.cache/lumvue/tmp"; }
    // The user's folder in the shared one, which every start uses while it is the user's own.
    fs::path SharedName() const { return root_ / "tmp" / ("lumvue-" + std::to_string(::getuid())); }
    // A folder of this process in the shared folder, under a name nobody knew beforehand.
    bool IsProcessFolder(const fs::path& folder) const {
        const std::string prefix = "lumvue-" + std::to_string(::getuid()) + "-";
        const std::string name = folder.filename().string();
        return folder.parent_path() == root_ / "tmp" && name.size() == prefix.size() + 6 && name.starts_with(prefix);
    }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The folder lies in the runtime folder, else in the cache folder, else it is the user's folder in
// the shared one, else one made for the process there. A candidate that another user made first,
// that is open to others, that is a link or a file is passed over and left as it is: taken by
// another user, the user's name in the shared folder used to deny every temporary file.
TEST_F(TempFolderTest, AFolderAnotherUserMadeFirstIsPassedOver) {
    enum Place { InRuntime, InCache, Shared, ForTheProcess };
    // Neither a runtime nor a cache folder: the cache folder's name is a file.
    const auto noPrivateFolder = [&] {
        fs::create_directories(Cache().parent_path());
        std::ofstream(Cache()) << "x";
        return ::unsetenv("XDG_RUNTIME_DIR") == 0;
    };
    struct Case {
        const char* what;
        std::function<bool()> plant;  // false: the case cannot be set up here
        Place expected;
    };
    const Case cases[] = {
        {"nothing planted", [] { return true; }, InRuntime},
        {"the old shared name taken by another user", [&] { return PlantOthers(SharedName()); }, InRuntime},
        {"the runtime folder's taken by another user", [&] { return PlantOthers(Runtime()); }, InCache},
        {"the runtime folder's open to others",
         [&] {
             fs::create_directories(Runtime());
             return ::chmod(Runtime().c_str(), 0777) == 0;
         },
         InCache},
        {"the runtime folder's a link to a folder of ours",
         [&] {
             fs::create_directories(root_ / "run/lumvue");
             fs::create_directories(root_ / "home/elsewhere");
             ::chmod((root_ / "home/elsewhere").c_str(), 0700);
             fs::create_directory_symlink(root_ / "home/elsewhere", Runtime());
             return true;
         },
         InCache},
        {"no runtime folder named", [] { return ::unsetenv("XDG_RUNTIME_DIR") == 0; }, InCache},
        {"a runtime folder named that is missing",
         [&] { return ::setenv("XDG_RUNTIME_DIR", (root_ / "gone").c_str(), 1) == 0; }, InCache},
        {"the runtime and cache folders' taken by another user",
         [&] { return PlantOthers(Runtime()) && PlantOthers(Cache()) && PlantOthers(SharedName()); },
         ForTheProcess},
        {"no runtime folder, the cache folder's a file", noPrivateFolder, Shared},
        {"no private folder, the shared name's open to others",
         [&] {
             fs::create_directories(SharedName());
             return ::chmod(SharedName().c_str(), 0755) == 0 && noPrivateFolder();
         },
         ForTheProcess},
        {"no private folder, the shared name's a link to a folder of ours",
         [&] {
             fs::create_directories(root_ / "home/elsewhere");
             ::chmod((root_ / "home/elsewhere").c_str(), 0700);
             fs::create_directory_symlink(root_ / "home/elsewhere", SharedName());
             return noPrivateFolder();
         },
         ForTheProcess},
        {"no private folder, the shared name's a file",
         [&] {
             std::ofstream(SharedName()) << "x";
             return noPrivateFolder();
         },
         ForTheProcess},
        {"no private folder, the shared name's taken by another user",
         [&] { return PlantOthers(SharedName()) && noPrivateFolder(); }, ForTheProcess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        if (!c.plant()) {
            std::printf("[ SKIPPED  ] %s: giving folders to another user needs root\n", c.what);
            continue;
        }
        // What was planted, to be found unchanged afterwards.
        std::vector<std::pair<fs::path, struct stat>> planted;
        for (const fs::path& p : {Runtime(), Cache(), SharedName()}) {
            struct stat st {};
            if (::lstat(p.c_str(), &st) == 0) planted.emplace_back(p, st);
        }

        const fs::path folder = win::UserTempFolder();
        switch (c.expected) {
        case InRuntime: EXPECT_EQ(folder, Runtime()); break;
        case InCache: EXPECT_EQ(folder, Cache()); break;
        case Shared: EXPECT_EQ(folder, SharedName()); break;
        case ForTheProcess: EXPECT_TRUE(IsProcessFolder(folder)) << folder; break;
        }
        EXPECT_TRUE(IsOursAndClosed(folder)) << folder;
        EXPECT_EQ(win::UserTempFolder(), folder) << "the same folder on every call";
        for (const auto& [p, before] : planted) {
            struct stat now {};
            ASSERT_EQ(::lstat(p.c_str(), &now), 0) << p;
            EXPECT_EQ(now.st_uid, before.st_uid) << p;
            EXPECT_EQ(now.st_mode, before.st_mode) << p;
        }
    }
}

// Starts without a runtime or cache folder share one folder in the shared one, which stays while it
// is ours and closed; once it was opened to others, it is left and the process makes its own.
TEST_F(TempFolderTest, StartsWithoutAPrivateFolderShareOneWhileItStaysClosed) {
    Fresh();
    ::unsetenv("XDG_RUNTIME_DIR");
    bool unknownUser = false;
    // Without a home folder in the password database too: the child has no cache folder at all.
    const auto start = [&](bool openIt) {
        return wintest::RunWithoutHome(
            [&] {
                const fs::path first = win::UserTempFolder();
                if (first.parent_path() != root_ / "tmp" || !IsOursAndClosed(first)) return 1;
                if (win::UserTempFolder() != first) return 2;
                if (!openIt) return 0;
                if (::chmod(first.c_str(), 0755) != 0) return 3;
                const fs::path second = win::UserTempFolder();
                if (second == first || !IsProcessFolder(second) || !IsOursAndClosed(second)) return 4;
                return 0;
            },
            unknownUser);
    };
    const auto inShared = [&] {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(root_ / "tmp")) names.push_back(e.path().filename());
        return names;
    };
    EXPECT_EQ(start(false), 0);
    if (!unknownUser) GTEST_SKIP() << "a user without a password entry needs root";
    const std::vector<std::string> afterOne = inShared();
    EXPECT_EQ(afterOne.size(), 1u);
    EXPECT_EQ(start(false), 0);
    EXPECT_EQ(inShared(), afterOne) << "the second start uses the first one's folder";
    EXPECT_EQ(start(true), 0);
    EXPECT_EQ(inShared().size(), 2u);
}

// As a user without rights over the squatter's folders, the folder got is one the user can work in.
TEST_F(TempFolderTest, AUserWhoseFoldersWereTakenStillGetsOneToWriteIn) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "another user's folders need root and the user nobody";
    Fresh();
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    ASSERT_EQ(::chown((root_ / "run").c_str(), uid, gid), 0);
    ASSERT_EQ(::chown((root_ / "home").c_str(), uid, gid), 0);
    // Root squats every place the user's folder could have: the runtime, the cache and the old name.
    ASSERT_TRUE(PlantOthers(root_ / "run/lumvue/tmp", 0));
    ASSERT_TRUE(PlantOthers(root_ / "home/.cache/lumvue/tmp", 0));
    ASSERT_TRUE(PlantOthers(root_ / "tmp" / ("lumvue-" + std::to_string(uid)), 0));
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(10);
        const fs::path folder = win::UserTempFolder();
        if (folder.empty() || folder.parent_path() != root_ / "tmp") ::_exit(11);
        const int fd = ::open((folder / "table.dbf").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ::_exit(fd >= 0 && ::write(fd, "x", 1) == 1 ? 0 : 12);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace
}  // namespace TempFolderTest_cpp
