// The burn basket page's values over a fresh options container in a registry of the test's own:
// each value changed alone writes only itself, a changed mode reaches the disc code once, the
// folder is compared exactly, and restore brings the viewer warning back at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "OptionsDialog/BurnBasketPageValues.h"
#include "Options/AppHooks.h"
#include "Options/BurnBasketOptions.h"
#include "Options/Options.h"
#include "TempHive.h"

namespace BurnBasketPageValuesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

std::vector<int> g_modes;

class BurnBasketPageValuesTest : public TempHiveTest {
protected:
    void SetUp() override {
        TempHiveTest::SetUp();
        SetNorrithIdModeHook([](int mode) { g_modes.push_back(mode); });
    }
    void TearDown() override {
        SetNorrithIdModeHook(nullptr);
        TempHiveTest::TearDown();
    }
};

}  // namespace

TEST_F(BurnBasketPageValuesTest, EachValueAloneAndTheDiscMode) {
    const std::wstring folder = (m_root / "data/Vyk Systems/Burn Basket/30Pro").wstring();
    for (int changed = 0; changed < 4; ++changed) {
        SCOPED_TRACE(changed);
        COptions options(L"Software\\Vyk Systems\\BurnAlone" + std::to_wstring(changed));
        CBurnBasketPageValues values;
        EXPECT_EQ(values.m_folder, folder) << "the constructor's default folder";
        values.Load(options);
        EXPECT_EQ(values.m_mode, 1);
        EXPECT_EQ(values.m_showWelcomePage, 1);
        EXPECT_EQ(values.m_folder, folder);
        g_modes.clear();
        EXPECT_EQ(values.Save(options), 0);
        if (changed == 0) values.m_mode = 2;
        if (changed == 1) values.m_showWelcomePage = 0;
        if (changed == 2) values.m_folder = L"/tmp/Elsewhere";
        // Another letter case is another folder here.
        if (changed == 3) values.m_folder = (m_root / "data/Vyk Systems/Burn Basket/30PRO").wstring();
        EXPECT_EQ(values.Save(options), 1);
        EXPECT_EQ(g_modes, changed == 0 ? std::vector<int>{2} : std::vector<int>{}) << "the disc code hears at once";
        auto lock = options.GetBurnBasketOptions().Lock();
        EXPECT_EQ(lock->m_norrithIdMode, changed == 0 ? 2 : 1);
        EXPECT_EQ(lock->m_showWelcomePage, changed == 1 ? 0 : 1);
        EXPECT_EQ(lock->m_tempFolder, values.m_folder);
    }
}

// Restore without a save: mode, flag and folder stay stored, the viewer warning is back.
TEST_F(BurnBasketPageValuesTest, RestoreBringsTheViewerWarningBackAtOnce) {
    COptions options(L"Software\\Vyk Systems\\BurnRestore");
    {
        auto lock = options.GetBurnBasketOptions().Lock();
        lock->m_norrithIdMode = 0;
        lock->m_showWelcomePage = 0;
        lock->m_tempFolder = L"/tmp/Mine";
        lock->m_viewerWarning = 0;
    }
    CBurnBasketPageValues values;
    values.Load(options);
    fs::remove_all(m_root / "data");
    values.RestoreDefaults(options);
    EXPECT_EQ(values.m_mode, 1);
    EXPECT_EQ(values.m_showWelcomePage, 1);
    EXPECT_TRUE(fs::is_directory(m_root / "data/Vyk Systems/Burn Basket/30Pro")) << "made when missing";
    auto lock = options.GetBurnBasketOptions().Lock();
    EXPECT_EQ(lock->m_viewerWarning, 1);
    EXPECT_EQ(lock->m_norrithIdMode, 0);
    EXPECT_EQ(lock->m_showWelcomePage, 0);
    EXPECT_EQ(lock->m_tempFolder, L"/tmp/Mine");
}

}  // namespace
}  // namespace BurnBasketPageValuesTest_cpp
