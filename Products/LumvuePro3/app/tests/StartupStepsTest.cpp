#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "LumvueApp/StartupSteps.h"

namespace fs = std::filesystem;

TEST(StartupSteps, DescriptorLimitRaised) {
    ASSERT_TRUE(startup::RaiseDescriptorLimit());
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(limit.rlim_cur, limit.rlim_max);
}

// After an unclean run only our own temporary folder is emptied: table files in the catalog
// folder and in the shared temporary folder stay.
TEST(StartupSteps, UncleanRunEmptiesOnlyOurTemporaryFolder) {
    const fs::path root = fs::temp_directory_path() / ("startup-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "tmp");
    fs::create_directories(root / "catalog");
    fs::create_directories(root / "run");
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);

    const fs::path ours = startup::UserTempFolder();
    ASSERT_EQ(ours, root / "tmp" / ("lumvue-" + std::to_string(::getuid())));
    std::ofstream(ours / "stale.tmp") << "x";
    fs::create_directories(ours / "sub");
    std::ofstream(ours / "sub" / "x.dbf") << "x";
    std::ofstream(root / "catalog" / "Catalog.dbf") << "catalog";
    std::ofstream(root / "tmp" / "shared.dbf") << "someone else's";
    fs::create_symlink(root / "catalog", ours / "link");

    EXPECT_FALSE(startup::BeginRun(root / "run")) << "first run";
    EXPECT_TRUE(startup::BeginRun(root / "run")) << "the marker of a run that did not end";
    EXPECT_EQ(startup::EmptyUserTempFolder(), 3u);
    EXPECT_TRUE(fs::is_empty(ours));
    EXPECT_TRUE(fs::exists(root / "catalog" / "Catalog.dbf"));
    EXPECT_TRUE(fs::exists(root / "tmp" / "shared.dbf"));
    startup::EndRun(root / "run");
    EXPECT_FALSE(startup::BeginRun(root / "run")) << "a clean exit removed the marker";

    // A folder of our name open to others is not ours to empty.
    fs::permissions(ours, fs::perms::all);
    EXPECT_TRUE(startup::UserTempFolder().empty());
    ::unsetenv("TMPDIR");
    fs::remove_all(root);
}

// The catalog's folder is made with its parents and closed to others; a path that names a file is
// refused and the file stays as it was.
TEST(StartupSteps, CatalogFolder) {
    const fs::path root = fs::temp_directory_path() / ("catalog-folder-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "open");
    fs::permissions(root / "open", fs::perms::all);
    std::ofstream(root / "file") << "x";
    const struct {
        fs::path path;
        bool made;
    } cases[] = {
        {root / "a/b/Default", true},  // parents too
        {root / "open", true},         // an existing folder is closed to others
        {root / "file", false},
        {root / "file/below", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(startup::MakeCatalogFolder(c.path.wstring()), c.made) << c.path;
        if (c.made) {
            EXPECT_EQ(fs::status(c.path).permissions() & fs::perms::all, fs::perms::owner_all) << c.path;
        }
    }
    for (const wchar_t* refused : {L"", L"/", L"//", L"/tmp/..", L"relative/Default"})
        EXPECT_FALSE(startup::MakeCatalogFolder(refused)) << refused;
    EXPECT_EQ(fs::status("/").permissions() & fs::perms::others_exec, fs::perms::others_exec);
    std::ifstream in(root / "file");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x");
    fs::remove_all(root);
}

// The options switch the fatal-signal handler off and on again while the program runs.
TEST(StartupSteps, TheExceptionFilterGoesAndComesBack) {
    const auto handler = [](int signal) {
        struct sigaction now {};
        ::sigaction(signal, nullptr, &now);
        return now.sa_handler;
    };
    startup::UseExceptionFilter(false);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) EXPECT_EQ(handler(signal), SIG_DFL) << signal;
    startup::UseExceptionFilter(true);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) EXPECT_NE(handler(signal), SIG_DFL) << signal;
    startup::UseExceptionFilter(false);
}
