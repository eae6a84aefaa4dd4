#include "Foundation/ElevatedCopy.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ScratchFolder.h"
#include "WinTesting/NoHome.h"

namespace ElevatedCopyTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

TEST(ElevatedCopy, CopiesOverTheDestinationAndKeepsMode) {
    ScratchFolder dir;
    fs::path src = dir.Write("plugin.apl", "new contents");
    ::chmod(src.c_str(), 0755);
    fs::path dst = dir.Write("dest.apl", "old");
    EXPECT_TRUE(ElevatedCopyFile(nullptr, src.wstring().c_str(), dst.wstring().c_str()));
    EXPECT_EQ(ReadFileBytes(dst), "new contents");
    struct stat st {};
    ::stat(dst.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(ElevatedCopy, RefusesLongPathsAndMissingSources) {
    ScratchFolder dir;
    fs::path dst = dir.path() / "d";
    std::wstring longSource(260, L'a');
    EXPECT_FALSE(ElevatedCopyFile(nullptr, longSource.c_str(), dst.wstring().c_str()));
    EXPECT_FALSE(ElevatedCopyFile(nullptr, (dir.path() / "missing").wstring().c_str(), dst.wstring().c_str()));
    EXPECT_FALSE(ElevatedCopyFile(nullptr, nullptr, dst.wstring().c_str()));
    EXPECT_FALSE(fs::exists(dst));
}

// Root may write anywhere, so the refused folder is tested as an ordinary user.
TEST(ElevatedCopy, FallsBackToTheUserPlugInFolder) {
    ScratchFolder dir;
    fs::path src = dir.Write("x.apl", "plug-in");
    fs::path program = dir.path() / "program";
    fs::create_directory(program);
    ::chmod(program.c_str(), 0555);
    ::chmod(dir.path().c_str(), 0777);
    ::chmod(src.c_str(), 0644);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && ::setgid(65534) != 0) _exit(10);
        if (::geteuid() == 0 && ::setuid(65534) != 0) _exit(11);
        std::string home = (dir.path() / "home").string();
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        fs::path installed = InstallPlugInFile(src, program, L"x.apl");
        if (installed != fs::path(home) / "lumvue/PlugIns/x.apl") _exit(1);
        if (fs::exists(program / "x.apl")) _exit(2);
        if (!InstallPlugInFile(src, program, L"../escape.apl").empty()) _exit(3);
        _exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::chmod(program.c_str(), 0755);
}

// A user without a home folder gets no per-user plug-in folder: the install fails instead of
// going into a shared folder (it went to $TMPDIR/lumvue/PlugIns, which the loader never reads).
TEST(ElevatedCopy, NoUserFolderWithoutAHome) {
    ScratchFolder dir;
    fs::path src = dir.Write("x.apl", "plug-in");
    ::chmod(src.c_str(), 0644);
    ::chmod(dir.path().c_str(), 0777);
    fs::path program = dir.path() / "program";
    fs::create_directory(program);
    ::chmod(program.c_str(), 0555);
    const fs::path shared = dir.path() / "tmp";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    bool unknownUser = false;
    const int answer = wintest::RunWithoutHome([&] {
        ::setenv("TMPDIR", shared.c_str(), 1);
        std::error_code error;
        if (!GetUserPlugInFolder(error).empty() || error.value() != ENOENT) return 1;
        if (!InstallPlugInFile(src, program, L"x.apl").empty()) return 2;
        return fs::exists(shared / "lumvue") ? 3 : 0;
    }, unknownUser);
    ::chmod(program.c_str(), 0755);
    if (!unknownUser) GTEST_SKIP() << "a user without a password entry needs root";
    EXPECT_EQ(answer, 0);
}

TEST(ElevatedCopy, InstallsBesideTheProgramWhenWritable) {
    ScratchFolder dir;
    fs::path src = dir.Write("x.apl", "plug-in");
    fs::path program = dir.path() / "program";
    fs::create_directory(program);
    EXPECT_EQ(InstallPlugInFile(src, program, L"y.apl"), program / "y.apl");
    EXPECT_EQ(ReadFileBytes(program / "y.apl"), "plug-in");
}

// A file that is no plug-in goes into a folder of the plug-in folder, never beside the plug-ins
// that the manager scans; a link in the subfolder's place is not followed.
TEST(ElevatedCopy, ASubfolderKeepsTheFileOutOfThePlugInFolder) {
    ScratchFolder dir;
    const fs::path program = dir.path() / "program";
    const fs::path home = dir.path() / "home";
    fs::create_directory(program);
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    const auto fill = [](int fd) { return ::write(fd, "help", 4) == 4; };
    EXPECT_EQ(InstallPlugInFileFrom(program, L"x.chm", 0600, fill, "Help"), program / "Help" / "x.chm");
    EXPECT_EQ(ReadFileBytes(program / "Help" / "x.chm"), "help");
    EXPECT_FALSE(fs::exists(program / "x.chm"));
    // The subfolder's place taken by a link back to the plug-in folder: the user's folder is used.
    const fs::path linked = dir.path() / "linked";
    fs::create_directory(linked);
    fs::create_directory_symlink(linked, linked / "Help");
    EXPECT_EQ(InstallPlugInFileFrom(linked, L"x.chm", 0600, fill, "Help"), home / "lumvue/PlugIns/Help/x.chm");
    EXPECT_FALSE(fs::exists(linked / "x.chm"));
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace
}  // namespace ElevatedCopyTest_cpp
