// The user interface page's values over a fresh options container in a registry of the test's
// own: each value alone, the delay kept in tens, the picture-information click written at once,
// and the plug-in's key made only by a changed switch (read back with sqlite3 from the hive).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/RegistryKey.h"
#include "OptionsDialog/UIPageValues.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"
#include "Win/WinError.h"

namespace UIPageValuesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

class UIPageValuesTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-ui-page-XXXXXX";
        m_root = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", m_root.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        fs::remove_all(m_root);
    }
    // The plug-in's switch as sqlite3 reads the user hive: the key's name and the value's bytes.
    std::string PlugInRow() {
        registry::CloseHives();
        return Output("sqlite3 -separator '|' '" + (m_root / "user.db").string() +
                      "' \"SELECT k.name, hex(v.data) FROM vals v JOIN keys k ON v.key = k.id WHERE v.name = "
                      "'MDEAutoPlay'\"");
    }
    fs::path m_root;
};

}  // namespace

TEST_F(UIPageValuesTest, EachValueAloneAndTheDelayInTens) {
    struct Case {
        UIPageValue value;
        int shown;
        int CBrowserOptions::*member;
        int stored;
    } cases[] = {{kUiPreviewMode, 2, &CBrowserOptions::m_previewMode, 2},
                 {kUiPreviewDelay, 50, &CBrowserOptions::m_previewDelay, 500},
                 {kUiPreviewMCI, 0, &CBrowserOptions::m_previewMCI, 0},
                 {kUiPlaceHolder, 0, &CBrowserOptions::m_showPreviewPlaceHolder, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.value));
        COptions options(L"Software\\Vyk Systems\\UIPage" + std::to_wstring(int(c.value)));
        CUIPageValues values;
        values.Load(options);
        EXPECT_EQ(values.Current(), (CUIPageValues::Values{4, 1, 1, 1, 0, 2})) << "a fresh hive";
        EXPECT_FALSE(values.Save(options));
        values[c.value] = c.shown;
        EXPECT_TRUE(values.Save(options));
        EXPECT_EQ(options.GetBrowserOptions().Lock().Get()->*c.member, c.stored);
    }
    // A stored 15 shows position 1 and is saved as 10 although the slider did not move.
    COptions options(L"Software\\Vyk Systems\\UIPageDelay");
    options.GetBrowserOptions().Lock()->m_previewDelay = 15;
    CUIPageValues values;
    values.Load(options);
    EXPECT_EQ(values[kUiPreviewDelay], 1);
    EXPECT_TRUE(values.Save(options));
    EXPECT_EQ(options.GetBrowserOptions().Lock()->m_previewDelay, 10);
}

// The click writes at once (so Cancel keeps it); OK then counts it without writing again; restore
// leaves it and sets the placeholder to 0 although the group's default is 1.
TEST_F(UIPageValuesTest, InfoClickWritesAtOnceAndRestoreLeavesIt) {
    COptions options(L"Software\\Vyk Systems\\UIPageInfo");
    CUIPageValues values;
    values.Load(options);
    values.ChooseShowInfoImage(options, 0);
    EXPECT_EQ(options.GetBrowserOptions().Lock()->m_previewShowInfoImage, 0) << "written by the click";
    options.GetBrowserOptions().Lock()->m_previewShowInfoImage = 1;  // someone else's write since
    EXPECT_TRUE(values.Save(options)) << "a changed choice marks the page";
    EXPECT_EQ(options.GetBrowserOptions().Lock()->m_previewShowInfoImage, 1) << "OK does not write it again";
    values.RestoreDefaults();
    EXPECT_EQ(values.Current(), (CUIPageValues::Values{4, 1, 1, 0, 0, 0}));
}

TEST_F(UIPageValuesTest, PlugInKeyMadeOnlyByAChangedSwitch) {
    COptions options(L"Software\\Vyk Systems\\UIPagePlugIn");
    CUIPageValues values;
    values.Load(options);
    EXPECT_EQ(values[kUiAutoPlay], 0) << "no key reads 0";
    values.Save(options);
    EXPECT_EQ(PlugInRow(), "") << "an unchanged switch makes no key";
    values.Load(options);
    values[kUiAutoPlay] = 1;
    EXPECT_TRUE(values.Save(options));
    EXPECT_EQ(PlugInRow(), "ID_Plendor|01000000\n");
    CUIPageValues again;
    again.Load(options);
    EXPECT_EQ(again[kUiAutoPlay], 1);
}

// The field list the page's picker stores, as sqlite3 reads it from the hive: the count in the
// first byte, three zero bytes, then each field's 32-bit id, low byte first, in the chosen order.
TEST_F(UIPageValuesTest, ThePreviewFieldListIsStoredCountFirstThenTheFields) {
    {
        COptions options(L"Software\\Vyk Systems\\UIPageFields");
        options.GetBrowserOptions().Lock()->SetPreviewPhotoInfo({350, 69, 0x10203});
        options.SaveAll();
    }
    registry::CloseHives();
    const std::string stored = Output("sqlite3 '" + (m_root / "user.db").string() +
                                      "' \"SELECT hex(data) FROM vals WHERE name = 'PreviewPhotoInfo'\"");
    EXPECT_EQ(stored, "03000000" "5E010000" "45000000" "03020100\n");
    COptions again(L"Software\\Vyk Systems\\UIPageFields");
    std::vector<int> fields;
    again.GetBrowserOptions().Lock()->GetPreviewPhotoInfo(fields);
    EXPECT_EQ(fields, (std::vector<int>{350, 69, 0x10203}));
}

}  // namespace
}  // namespace UIPageValuesTest_cpp
