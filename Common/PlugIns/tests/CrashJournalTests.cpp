// Where the crash journal lives when the environment names no home folder.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PlugIns/CrashJournal.h"
#include "WinTesting/NoHome.h"

namespace CrashJournalTests_cpp {
namespace {
namespace {

// Without $HOME the journal is the user's own, from the password database; a user without a home
// folder has none (it was /tmp/.local/state/..., where anyone could plant one that quarantines
// plug-ins).
TEST(CrashJournalFolder, NeverInASharedFolder) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_TRUE(entry && entry->pw_dir);
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string savedState = state ? state : "";
    ::unsetenv("HOME");
    ::unsetenv("XDG_STATE_HOME");
    const std::string folder = CrashJournal::DefaultFolder();
    if (home) ::setenv("HOME", savedHome.c_str(), 1);
    if (state) ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    EXPECT_EQ(folder, (std::filesystem::path(entry->pw_dir) / ".local/state/lumvue/PlugInJournal").string());

    bool unknownUser = false;
    const int answer = wintest::RunWithoutHome([] {
        if (!CrashJournal::DefaultFolder().empty()) return 1;
        CrashJournal journal;
        std::vector<CrashJournal::Entry> left;
        return journal.Open(CrashJournal::DefaultFolder(), left) ? 2 : 0;
    }, unknownUser);
    if (!unknownUser) GTEST_SKIP() << "a user without a password entry needs root";
    EXPECT_EQ(answer, 0);
}

}  // namespace
}  // namespace
}  // namespace CrashJournalTests_cpp
