#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>
#include <vector>

#include "LumvueApp/StartupSteps.h"

namespace StartupStepsTest_cpp {
namespace {

namespace fs = std::filesystem;

TEST(StartupSteps, DescriptorLimitRaised) {
    ASSERT_TRUE(startup::RaiseDescriptorLimit());
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(limit.rlim_cur, limit.rlim_max);
}

// Threads that allocate at the same time share the program's few arenas instead of each taking
// one of its own (which would keep what they freed).
TEST(StartupSteps, ThreadsShareTheFewMallocArenas) {
#if defined(LUMVUE_ADDRESS_SANITIZER) || defined(LUMVUE_THREAD_SANITIZER)
    GTEST_SKIP() << "the sanitizers bring their own allocator, which has no glibc arenas";
#endif
    ASSERT_TRUE(startup::LimitMallocArenas());
    std::vector<std::thread> threads;
    for (int t = 0; t < 12; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 20000; ++i) {
                void* p = std::malloc(size_t(64 + i % 4096));
                *static_cast<volatile char*>(p) = 1;
                std::free(p);
            }
        });
    for (std::thread& t : threads) t.join();
    char* text = nullptr;
    size_t size = 0;
    FILE* out = ::open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(::malloc_info(0, out), 0);
    std::fclose(out);
    const std::string info(text, size);
    std::free(text);
    const std::regex heap("<heap nr=\"[0-9]+\"");
    const auto heaps = std::distance(std::sregex_iterator(info.begin(), info.end(), heap), std::sregex_iterator());
    EXPECT_LE(heaps, startup::kMallocArenas) << info.substr(0, 400);
}

// After an unclean run only our own temporary folder is emptied: table files in the catalog
// folder and in the shared temporary folder stay.
TEST(StartupSteps, UncleanRunEmptiesOnlyOurTemporaryFolder) {
    const fs::path root = fs::temp_directory_path() / ("startup-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "tmp");
    fs::create_directories(root / "catalog");
    fs::create_directories(root / "run");
    fs::create_directories(root / "xdg");
    fs::permissions(root / "xdg", fs::perms::owner_all);
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "xdg").c_str(), 1);
    // A folder of the test's own is what the cache would give in the end.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");

    const fs::path ours = startup::UserTempFolder();
    ASSERT_EQ(ours, root / "xdg/lumvue/tmp");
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

    // A folder of our name open to others is not ours to empty: another one is used.
    std::ofstream(ours / "kept.tmp") << "x";
    fs::permissions(ours, fs::perms::all);
    EXPECT_EQ(startup::UserTempFolder(), root / "home/.cache/lumvue/tmp");
    startup::EmptyUserTempFolder();
    EXPECT_TRUE(fs::exists(ours / "kept.tmp"));
    ::unsetenv("TMPDIR");
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("HOME", home.c_str(), 1);
    fs::remove_all(root);
}

// The catalog's folder is made with its parents and closed to others; a folder that was there
// before (a group's shared one) keeps its mode, with a line in the log when others can read it. A
// path that names a file is refused and the file stays as it was.
TEST(StartupSteps, CatalogFolder) {
    const fs::path root = fs::temp_directory_path() / ("catalog-folder-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const auto& [name, mode] : {std::pair{"shared", 02775}, {"closed", 0700}, {"listed", 0711}}) {
        fs::create_directories(root / name);
        ASSERT_EQ(::chmod((root / name).c_str(), mode_t(mode)), 0);
    }
    std::ofstream(root / "file") << "x";
    const struct {
        fs::path path;
        bool made;
        fs::perms mode;
        bool warned;
    } cases[] = {
        {root / "a/b/Default", true, fs::perms::owner_all, false},  // parents too
        {root / "shared", true, fs::perms(02775), true},              // chosen as it is
        {root / "closed", true, fs::perms::owner_all, false},
        {root / "listed", true, fs::perms(0711), false},  // others may pass, not read
        {root / "file", false, {}, false},
        {root / "file/below", false, {}, false},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(startup::MakeCatalogFolder(c.path.wstring()), c.made) << c.path;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("can be read by other users") != std::string::npos, c.warned) << c.path << ": " << log;
        if (c.made) {
            EXPECT_EQ(fs::status(c.path).permissions() & fs::perms::mask, c.mode) << c.path;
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

// A crash says which signal ended the program and where, then ends it by that signal.
TEST(StartupSteps, AFatalSignalIsReportedWithItsFrames) {
    EXPECT_EXIT(
        {
            startup::UseExceptionFilter(true);
            ::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "fatal signal; the next start cleans up after this run\nLumvuePro3: signal 11, at:\n.+");
}

}  // namespace
}  // namespace StartupStepsTest_cpp
