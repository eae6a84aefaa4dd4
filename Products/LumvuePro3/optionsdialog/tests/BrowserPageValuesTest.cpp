// The browser page's values over a fresh options container and global group in a registry and
// config folder of the test's own: each value changed alone writes only itself, unticking the
// tray icon clears its two switches, the scheme written is applied at once, the default folder is
// stored only when another folder was picked, and the log-on entry follows the saved switch.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/ItemIdList.h"
#include "OptionsDialog/BrowserPageValues.h"
#include "Options/BrowserOptions.h"
#include "Options/GenericOptions.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"
#include "Options/SpecialFolders.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace BrowserPageValuesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

std::vector<int> g_schemes;
void RecordScheme(int scheme) { g_schemes.push_back(scheme); }

class BrowserPageValuesTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-browser-page-XXXXXX";
        m_root = ::mkdtemp(pattern);
        fs::create_directories(m_root / "config");
        fs::create_directories(m_root / "pictures");
        fs::create_directories(m_root / "other");
        ::setenv("LUMVUE_REGISTRY_DIR", m_root.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        std::ofstream(m_root / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << (m_root / "pictures").string()
                                                        << "\"\n";
        registry::CloseHives();
        g_schemes.clear();
    }
    void TearDown() override {
        registry::CloseHives();
        fs::remove_all(m_root);
    }
    std::wstring W(const fs::path& path) const { return win::Utf8ToWide(path.string()); }
    // The pictures folder as the process found it first (the user folders are read once).
    static std::wstring Pictures() {
        LPITEMIDLIST list = nullptr;
        if (!GetMyPicturesIDList(&list)) return {};
        std::wstring path = GetPathFromItemIdList(list);
        FreeItemIdList(list);
        return path;
    }
    fs::path m_root;
};

}  // namespace

TEST_F(BrowserPageValuesTest, EachValueAloneWritesOnlyItself) {
    struct Case {
        BrowserPageValue value;
        int changed;
    } cases[] = {{kBrowserClearHistory, 1},    {kBrowserShowTrayIcon, 1},    {kBrowserRunInTray, 1},
                 {kBrowserRunOnStartup, 1},    {kBrowserFullPathInTitle, 1}, {kBrowserExceptionFilter, 0},
                 {kBrowserColorScheme, 0},     {kBrowserStartInLastDir, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.value));
        const std::wstring key = L"Software\\Vyk Systems\\BrowserPage" + std::to_wstring(int(c.value));
        COptions options(key);
        CGlobalOptions global(key);
        CBrowserPageValues values;
        values.Load(options, &global);
        EXPECT_EQ(values.Current(), (CBrowserPageValues::Values{0, 0, 0, 0, 0, 1, 2, 0})) << "the missing values";
        values[c.value] = c.changed;
        g_schemes.clear();
        EXPECT_EQ(values.Save(options, &global, RecordScheme), 1);
        CBrowserPageValues again;
        again.Load(options, &global);
        CBrowserPageValues::Values wanted{0, 0, 0, 0, 0, 1, 2, 0};
        wanted[size_t(c.value)] = c.changed;
        EXPECT_EQ(again.Current(), wanted);
        EXPECT_EQ(g_schemes, c.value == kBrowserColorScheme ? std::vector<int>{0} : std::vector<int>{});
        global.m_runOnStartup = 0;
    }
}

// Unticking the tray icon clears both of its switches; restore sets the exception filter to 0 and
// the scheme back to 2, which OK writes and applies at once whatever was stored.
TEST_F(BrowserPageValuesTest, TrayRuleAndRestore) {
    COptions options(L"Software\\Vyk Systems\\BrowserPageRestore");
    CGlobalOptions global(L"Software\\Vyk Systems\\BrowserPageRestore");
    global.m_showTrayIcon = global.m_runInTray = 1;
    options.GetGenericOptions().Lock()->m_colorScheme = 0;
    CBrowserPageValues values;
    values.Load(options, &global);
    values[kBrowserRunOnStartup] = 1;
    values.SetTrayIcon(false);
    EXPECT_EQ(values[kBrowserRunInTray], 0);
    EXPECT_EQ(values[kBrowserRunOnStartup], 0);
    values.RestoreDefaults();
    EXPECT_EQ(values[kBrowserExceptionFilter], 0);
    EXPECT_EQ(values[kBrowserColorScheme], 2);
    EXPECT_EQ(GetPathFromItemIdList(values.Folder()), Pictures());
    EXPECT_EQ(values.Save(options, &global, RecordScheme), 4) << "tray icon, in tray, filter and scheme";
    EXPECT_EQ(g_schemes, std::vector<int>{2});
    EXPECT_EQ(global.m_showTrayIcon, 0);
    EXPECT_EQ(global.m_runInTray, 0);
    EXPECT_EQ(global.m_useExceptionFilter, 0);
    EXPECT_EQ(options.GetGenericOptions().Lock()->m_colorScheme, 2);
}

// The same folder picked again stores nothing; another one is stored; the lists are freed by a
// save either way.
TEST_F(BrowserPageValuesTest, DefaultFolderStoredOnlyWhenAnotherIsPicked) {
    COptions options(L"Software\\Vyk Systems\\BrowserPageFolder");
    CBrowserPageValues values;
    values.Load(options, nullptr);
    ASSERT_EQ(GetPathFromItemIdList(values.Folder()), Pictures()) << "none held: My Pictures";
    LPITEMIDLIST same = GetItemIdListFromPath(Pictures().c_str());
    values.SetFolder(same);
    FreeItemIdList(same);
    EXPECT_EQ(values.Save(options, nullptr, RecordScheme), 0);
    EXPECT_EQ(values.Folder(), nullptr);

    values.Load(options, nullptr);
    LPITEMIDLIST other = GetItemIdListFromPath(W(m_root / "other").c_str());
    values.SetFolder(other);
    FreeItemIdList(other);
    EXPECT_EQ(values.Save(options, nullptr, RecordScheme), 1);
    LPITEMIDLIST stored = nullptr;
    options.GetBrowserOptions().Lock()->GetDefaultFolderPIDL(&stored);
    EXPECT_EQ(GetPathFromItemIdList(stored), W(m_root / "other"));
    FreeItemIdList(stored);
}

// Ticking the tray icon and log-on start writes the autostart entry when the global group saves;
// its Exec line names the program and "/tray" and desktop-file-validate accepts the file; unticking
// the tray icon removes it.
TEST_F(BrowserPageValuesTest, LogOnStartWritesTheAutostartEntry) {
    const fs::path entry = m_root / "config/autostart/lumvue-pro3.desktop";
    {
        COptions options(L"Software\\Vyk Systems\\BrowserPageAutostart");
        CGlobalOptions global(L"Software\\Vyk Systems\\BrowserPageAutostart");
        CBrowserPageValues values;
        values.Load(options, &global);
        values.SetTrayIcon(true);
        values[kBrowserRunOnStartup] = 1;
        values.Save(options, &global, RecordScheme);
        global.Save();
    }
    ASSERT_TRUE(fs::exists(entry));
    std::ifstream in(entry);
    std::string line, exec;
    while (std::getline(in, line))
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    // The Exec line splits into the program and "/tray".
    std::istringstream words(exec);
    std::vector<std::string> argv;
    for (std::string word; words >> word;) argv.push_back(word);
    ASSERT_EQ(argv.size(), 2u) << exec;
    EXPECT_TRUE(fs::path(argv[0]).is_absolute()) << exec;
    EXPECT_EQ(argv[1], "/tray");
    EXPECT_EQ(std::system(("desktop-file-validate '" + entry.string() + "' >/dev/null 2>&1").c_str()), 0);
    {
        COptions options(L"Software\\Vyk Systems\\BrowserPageAutostart");
        CGlobalOptions global(L"Software\\Vyk Systems\\BrowserPageAutostart");
        CBrowserPageValues values;
        values.Load(options, &global);
        EXPECT_EQ(values[kBrowserRunOnStartup], 1) << "read from the entry";
        values.SetTrayIcon(false);
        values.Save(options, &global, RecordScheme);
        global.Save();
    }
    EXPECT_FALSE(fs::exists(entry));
}

}  // namespace
}  // namespace BrowserPageValuesTest_cpp
