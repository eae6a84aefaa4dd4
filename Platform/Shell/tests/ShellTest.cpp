/*
 * Checks the folder look-ups and the autostart entry in a made-up home folder under /tmp, with
 * xdg-user-dir and desktop-file-validate as independent readers. FakeHome sets the environment and
 * writes user-dirs.dirs before the first test, because GLib keeps the user folders it has once
 * read. Tests of other user folders therefore run in child processes, while the base folders
 * follow the environment at each call and can be tested in place. The autostart tests share one
 * entry file and remove it at their end.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Shell/Autostart.h"
#include "Shell/Folders.h"
#include "Win/TextCodec.h"
#include "WinTesting/NoHome.h"

namespace ShellTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Empty until FakeHome::SetUp has run, so nothing may use it while globals are being initialised.
fs::path g_home;
// The names differ from the usual defaults, one has a space and one lies outside the home folder,
// so an answer made of defaults cannot pass.
constexpr const char* kUserDirs =
    "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
    "XDG_DOCUMENTS_DIR=\"$HOME/My Documents\"\n"
    "XDG_PICTURES_DIR=\"$HOME/My Documents/Bilder\"\n"
    "XDG_PUBLICSHARE_DIR=\"/srv/public\"\n";

// GLib reads the file at its first look-up, which is after this in a fresh process.
void WriteUserDirs(const std::string& text) { std::ofstream(g_home / "config" / "user-dirs.dirs") << text; }

// One home for the whole program: the folders are read once, as at start-up.
class FakeHome : public testing::Environment {
public:
    void SetUp() override {
        char tmpl[] = "/tmp/lumvue-shell-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        g_home = tmpl;
        // Has to come before WriteUserDirs, since an ofstream does not create missing folders.
        fs::create_directories(g_home / "config");
        setenv("HOME", tmpl, 1);
        setenv("XDG_CONFIG_HOME", (g_home / "config").c_str(), 1);
        // Values inherited from the user's session would win over the defaults below the home
        // folder that the tests expect.
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CACHE_HOME");
        WriteUserDirs(kUserDirs);
    }
    void TearDown() override { fs::remove_all(g_home); }
};
// Registered during static initialisation, so it is in place before the tests are run. GoogleTest
// takes ownership, and nothing here may delete it.
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new FakeHome);

// Gives the command's standard output without trailing newlines. If the shell cannot be started,
// status is left as it was, so callers should preset it to a failure.
std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 512> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    // This is a wait status, not an exit code: exit code 1 arrives as 256. Only the comparison
    // with 0 is meaningful as it stands.
    int rc = pclose(p);
    if (status) *status = rc;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// An empty tail means the home folder itself; joining it with "/" would add a trailing slash and
// spoil the comparison.
std::wstring Under(const char* tail) {
    return win::Utf8ToWide(*tail ? (g_home / tail).string() : g_home.string());
}

}  // namespace

TEST(ShellFolders, BaseAndUserFoldersFollowTheEnvironment) {
    const std::wstring home = win::Utf8ToWide(g_home.string());
    EXPECT_EQ(shell::HomeFolder(), home);
    EXPECT_EQ(shell::DataHome(), home + L"/.local/share");
    EXPECT_EQ(shell::CacheHome(), home + L"/.cache");
    EXPECT_EQ(shell::ConfigHome(), home + L"/config");
    EXPECT_EQ(shell::UserFolderPath(shell::UserFolder::Desktop), Under("Schreibtisch"));
    EXPECT_EQ(shell::UserFolderPath(shell::UserFolder::Documents), Under("My Documents"));
    EXPECT_EQ(shell::UserFolderPath(shell::UserFolder::Pictures), Under("My Documents/Bilder"));
    EXPECT_EQ(shell::UserFolderPath(shell::UserFolder::PublicShare), L"/srv/public");
    // The desktop's own reader agrees.
    EXPECT_EQ(win::Utf8ToWide(Shell("xdg-user-dir PICTURES")), shell::UserFolderPath(shell::UserFolder::Pictures));
    EXPECT_FALSE(shell::ProgramPath().empty());
}

// Without an absolute $HOME the password database names the home folder; a relative XDG variable
// counts as unset; a user the database does not know has no per-user folders, never /tmp.
TEST(ShellFolders, WithoutHomeThePasswordDatabaseAnswers) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_TRUE(entry && entry->pw_dir);
    // Copied at once, because getpwuid returns static storage that a later look-up may overwrite.
    const fs::path listed = entry->pw_dir;
    struct Case {
        const char* home;   // null: unset
        const char* state;  // XDG_STATE_HOME, null: unset
        fs::path expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, listed / ".local/state"},
        {"relative/home", nullptr, listed / ".local/state"},
        {"", "relative/state", listed / ".local/state"},
        {"/elsewhere", nullptr, "/elsewhere/.local/state"},
        {nullptr, "/state", "/state"},
    };
    // Copied into a string, as the pointer from getenv may no longer be valid after setenv.
    const std::string savedHome = std::getenv("HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.home ? c.home : "(unset)") + " " + (c.state ? c.state : "(unset)"));
        // An empty value and an unset variable are different states, and the table has both; each
        // has to lead to the listed home folder.
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        c.state ? ::setenv("XDG_STATE_HOME", c.state, 1) : ::unsetenv("XDG_STATE_HOME");
        std::error_code error;
        EXPECT_EQ(shell::BaseFolderPath(shell::BaseFolder::State, error), c.expected);
        EXPECT_FALSE(error);
    }
    ::setenv("HOME", savedHome.c_str(), 1);
    ::unsetenv("XDG_STATE_HOME");

    bool unknownUser = false;
    // The lambda counts wrong answers, so 0 is a pass. Each folder must come back empty together
    // with ENOENT, not as a made-up path.
    const int answer = wintest::RunWithoutHome([] {
        std::error_code error;
        int bad = 0;
        for (auto folder : {shell::BaseFolder::Data, shell::BaseFolder::State, shell::BaseFolder::Config,
                            shell::BaseFolder::Cache})
            if (!shell::BaseFolderPath(folder, error).empty() || error.value() != ENOENT) ++bad;
        if (!shell::UserHomePath(error).empty() || !shell::DataHome().empty()) ++bad;
        return bad;
    }, unknownUser);
    // Without the unknown user the count says nothing, so the test is skipped before it is looked
    // at.
    if (!unknownUser) GTEST_SKIP() << "a user without a password entry needs root";
    EXPECT_EQ(answer, 0);
}

// GLib keeps folders once read, so each case runs in a fresh copy of this program.
TEST(ShellFolders, MissingFoldersFallBack) {
    // In this style the child starts the program anew, so FakeHome gives it a home of its own and
    // GLib has read nothing yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in the child only. The expected folders are given relative to home, with "" for home
    // itself, and the public folder must be empty each time.
    auto expectFolders = [](const char* userDirs, const char* documents, const char* pictures, const char* desktop) {
        WriteUserDirs(userDirs);
        bool ok = shell::UserFolderPath(shell::UserFolder::Documents) == Under(documents) &&
                  shell::UserFolderPath(shell::UserFolder::Pictures) == Under(pictures) &&
                  shell::UserFolderPath(shell::UserFolder::Desktop) == Under(desktop) &&
                  shell::UserFolderPath(shell::UserFolder::PublicShare).empty();
        // The exit code carries the verdict, since a failed EXPECT in the child would not reach
        // the parent's results.
        std::exit(ok ? 0 : 1);
    };
    // With only Documents named, Pictures falls back to it; with nothing named, as in the next
    // case, both fall back to home.
    EXPECT_EXIT(expectFolders("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "Docs", "Docs", "Desktop"),
                testing::ExitedWithCode(0), "");
    EXPECT_EXIT(expectFolders("", "", "", "Desktop"), testing::ExitedWithCode(0), "");
    // A ~/Pictures folder is what a user without the file expects; one the file names wins over it.
    fs::create_directories(g_home / "Pictures");
    EXPECT_EXIT(expectFolders("", "", "Pictures", "Desktop"), testing::ExitedWithCode(0), "");
    // An existing ~/Pictures also wins over the fallback to Documents.
    EXPECT_EXIT(expectFolders("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "Docs", "Pictures", "Desktop"),
                testing::ExitedWithCode(0), "");
    // Fotos is expected although it was never created: a folder named in the file is not checked
    // for existence.
    EXPECT_EXIT(expectFolders("XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", "", "Fotos", "Desktop"),
                testing::ExitedWithCode(0), "");
    fs::remove(g_home / "Pictures");
}

TEST(ShellAutostart, CommandWithSpaceAndDollarRoundTripsAndValidates) {
    // Space, dollar sign and percent sign each need their own treatment in an Exec line: quotes, a
    // backslash and doubling.
    const std::wstring program = L"/opt/Lumvue Pro/bin/lum$vue 100%";
    ASSERT_TRUE(shell::EnableAutostart(program, {L"/tray"}));
    EXPECT_TRUE(shell::IsAutostartEnabled());
    std::vector<std::wstring> argv;
    ASSERT_TRUE(shell::ReadAutostartCommand(argv));
    EXPECT_EQ(argv, (std::vector<std::wstring>{program, L"/tray"}));

    const std::string file = win::WideToUtf8(shell::AutostartEntryPath());
    // Preset to a failure, so a shell that does not start cannot pass for a valid entry.
    int status = -1;
    std::string report = Shell("desktop-file-validate '" + file + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(report.find("error"), std::string::npos) << report;

    ASSERT_TRUE(shell::DisableAutostart());
    EXPECT_FALSE(shell::IsAutostartEnabled());
    EXPECT_TRUE(shell::DisableAutostart());  // already gone
}

TEST(ShellAutostart, EntryWrittenByHandCounts) {
    const fs::path file = win::WideToUtf8(shell::AutostartEntryPath());
    // The folder may not exist yet if this test runs alone, without the one that enables
    // autostart.
    fs::create_directories(file.parent_path());
    // An entry counts as on only with a command that can be split, in the [Desktop Entry] group,
    // and without Hidden=true.
    const struct {
        const char* text;
        bool on;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nName=X\nExec=lumvue /tray\n", true},
        {"[Desktop Entry]\nExec=lumvue\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=\n", false},
        {"[Other]\nExec=lumvue\n", false},
        {"[Desktop Entry]\nExec=\"unterminated\n", false},
    };
    for (const auto& c : cases) {
        std::ofstream(file) << c.text;
        EXPECT_EQ(shell::IsAutostartEnabled(), c.on) << c.text;
    }
    fs::remove(file);
}

TEST(ShellAutostart, ExecQuotingTable) {
    // A percent sign is doubled but needs no quotes, so 50% becomes 50%%. An empty argument
    // becomes a pair of quotes, as it would otherwise vanish from the line.
    const struct {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"/usr/bin/lumvue", "/usr/bin/lumvue"},
        {"/a b", "\"/a b\""},
        {"$HOME", "\"\\$HOME\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"50%", "50%%"},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell::QuoteExecArgument(c.argument), c.quoted);
        std::vector<std::string> argv;
        // The extra x shows that the quoted argument ends where it should; an unclosed quote would
        // swallow it.
        ASSERT_TRUE(shell::SplitExec(shell::QuoteExecArgument(c.argument) + " x", argv));
        EXPECT_EQ(argv, (std::vector<std::string>{c.argument, "x"}));
    }
}

}  // namespace
}  // namespace ShellTest_cpp
