// The browser, folder, details and user interface pages take one group lock per value and never
// hold two at a time, in their loads, saves of every value changed and restores.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "OptionsDialog/BrowserPageValues.h"
#include "OptionsDialog/DetailsPageValues.h"
#include "OptionsDialog/FolderPageValues.h"
#include "OptionsDialog/UIPageValues.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"
#include "Options/OptionsPtr.h"
#include "Registry/RegistryStore.h"

namespace PageLocksTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Stands in for the callback that the browser page's Save takes, and ignores the number it is
// given.
void NoScheme(int) {}

// Loads, changes every value (its lowest bit), saves, restores and saves again.
template <class Page, int Count>
void EveryStep(COptions& options, const std::function<void(Page&)>& load, const std::function<void(Page&)>& save) {
    Page values;
    // Load and save come in as functions because the pages take different arguments: the browser
    // page also needs the global options and a callback.
    load(values);
    // Flipping the lowest bit makes each value differ from the loaded one (0 becomes 1, 2 becomes
    // 3), so the save has a change to write for each.
    for (int value = 0; value < Count; ++value) values[value] ^= 1;
    save(values);
    values.RestoreDefaults();
    // The second save covers the writes that follow a restore.
    save(values);
}

}  // namespace

TEST(PageLocks, NoPageHoldsTwoGroupLocksAtOnce) {
    char pattern[] = "/tmp/lumvue-page-locks-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    ::setenv("LUMVUE_REGISTRY_DIR", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    registry::CloseHives();
    const std::wstring key = L"Software\\Vyk Systems\\PageLocks";
    COptions options(key);
    CGlobalOptions global(key);
    // The steps are stored as functions, not run here, so that the probe can be reset right before
    // each page.
    const std::pair<const char*, std::function<void()>> pages[] = {
        {"browser",
         [&] {
             EveryStep<CBrowserPageValues, kBrowserPageValueCount>(
                 options, [&](CBrowserPageValues& v) { v.Load(options, &global); },
                 [&](CBrowserPageValues& v) { v.Save(options, &global, NoScheme); });
         }},
        {"folder",
         [&] {
             EveryStep<CFolderPageValues, kFolderPageValueCount>(
                 options, [&](CFolderPageValues& v) { v.Load(options); }, [&](CFolderPageValues& v) { v.Save(options); });
         }},
        {"details",
         [&] {
             EveryStep<CDetailsPageValues, kDetailsPageValueCount>(
                 options, [&](CDetailsPageValues& v) { v.Load(options); },
                 [&](CDetailsPageValues& v) { v.Save(options); });
         }},
        {"user interface",
         [&] {
             EveryStep<CUIPageValues, kUiPageValueCount>(
                 options, [&](CUIPageValues& v) { v.Load(options); }, [&](CUIPageValues& v) { v.Save(options); });
         }},
    };
    for (const auto& [name, steps] : pages) {
        SCOPED_TRACE(name);
        // The probe's counts are static and would carry over from the page before.
        OptionsLockProbe::Reset();
        steps();
        // Exactly 1 says two things: no two locks were held together, and at least one was taken,
        // so a page that locked nothing would fail as well.
        EXPECT_EQ(OptionsLockProbe::mostHeld, 1);
        // Each lock taken was also released.
        EXPECT_EQ(OptionsLockProbe::held, 0);
    }
    global.m_runOnStartup = 0;
    registry::CloseHives();
    fs::remove_all(root);
}

}  // namespace
}  // namespace PageLocksTest_cpp
