// The online client's option group in a registry of the test's own: where it stores its values
// (read back from the hive file by sqlite3), the defaults of a missing value and its reset values;
// and the container handing it out once registered.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Online/OnlineOptions.h"
#include "Options/AppHooks.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"

namespace OnlineOptionsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

// Returns what the command prints to standard output, or an empty text if it cannot be started,
// which then fails the caller's comparison.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

// Gives the hex that sqlite3 prints for a string stored as little-endian UTF-16 with its
// terminator: "/t" becomes 2F0074000000. The fixed 00 high byte makes this right for ASCII only.
std::string Utf16Hex(const std::string& ascii) {
    std::string hex;
    for (unsigned char c : ascii + std::string(1, '\0')) {
        char pair[8];
        std::snprintf(pair, sizeof pair, "%02X00", c);
        hex += pair;
    }
    return hex;
}

// Gives each test an empty registry and data folder under a fresh temporary directory, so no test
// sees another's values or the user's own.
class OnlineOptionsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/lumvue-online-options-XXXXXX";
        m_root = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", m_root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        // Comes after the variables are set, so that the next access opens its hive under the new
        // directory.
        registry::CloseHives();
    }
    void TearDown() override {
        // The hives are closed before their files are removed.
        registry::CloseHives();
        fs::remove_all(m_root);
    }
    fs::path m_root;
};

}  // namespace

TEST_F(OnlineOptionsTest, StoresUnderItsKeyBelowTheApplication) {
    const std::string folder = (m_root / "data/Vyk Systems/VykOnline").string();
    {
        // The inner scope matters: the group is written when this object is destroyed, which has
        // to happen before the hive file is queried.
        COnlineOptions options(kAppKey);
        EXPECT_EQ(options.GetTempFolder(), fs::path(folder).wstring()) << "a missing folder reads as the default";
        EXPECT_EQ(options.GetPauseTransfersOnShutdown(), 0);
        EXPECT_EQ(options.GetResumeTransfersOnStartup(), 0);
        EXPECT_EQ(options.GetRatingConversion(), 0);
        options.SetTempFolder(L"/tmp/Transfers");
        options.SetRatingConversion(1);
        options.SetResumeTransfersOnStartup(1);
    }  // saved as it goes
    // Closes the hive before another process, sqlite3, reads its file.
    registry::CloseHives();
    const std::string rows =
        Output("sqlite3 -separator '|' '" + (m_root / "user.db").string() +
               "' \"SELECT v.name, hex(v.data) FROM vals v JOIN keys k ON v.key = k.id JOIN keys p ON k.parent = p.id "
               "WHERE k.name = 'VykOnline' AND p.name = '02Nqvl3' ORDER BY v.name\"");
    // Rows come sorted by name, and a DWORD of 1 shows as 01000000 because its low byte is stored
    // first. The pause switch was never set but still has a row, since Save writes the whole
    // group.
    EXPECT_EQ(rows, "OnlinePauseTransfersOnShutdown|00000000\nOnlineRatingConversion|01000000\n"
                    "OnlineResumeTransfersOnStartup|01000000\nOnlineTempFolder|" +
                        Utf16Hex("/tmp/Transfers") + "\n");
    // A second object reads the values back through its constructor, which shows that Load and
    // Save agree on names and types.
    COnlineOptions again(kAppKey);
    EXPECT_EQ(again.GetTempFolder(), L"/tmp/Transfers");
    EXPECT_EQ(again.GetRatingConversion(), 1);
    again.SetDefaults();
    EXPECT_EQ(again.GetTempFolder(), fs::path(folder).wstring());
    EXPECT_EQ(again.GetPauseTransfersOnShutdown(), 1);
    EXPECT_EQ(again.GetResumeTransfersOnStartup(), 1);
    EXPECT_EQ(again.GetRatingConversion(), 0);
}

TEST_F(OnlineOptionsTest, TheContainerHandsOutTheRegisteredGroup) {
    RegisterOnlineOptions<COnlineOptions>();
    COptions options(kAppKey);
    OptionsPtr<COnlineOptions> online = options.GetOnlineOptions();
    auto lock = online.Lock();
    // Must hold before the lock is used below, since the next check reads through it.
    ASSERT_NE(lock.Get(), nullptr);
    EXPECT_EQ(lock->GetKeyPath(), std::wstring(kAppKey) + L"\\VykOnline");
}

}  // namespace
}  // namespace OnlineOptionsTest_cpp
