// The start-up wizard's decisions: links, page count, Back and Next, the backup reminder's list.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Browser/StartupWizardRules.h"

namespace StartupWizardRulesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

TEST(StartupWizardRules, MenuLinksNameAPageAndAPanel) {
    const struct {
        const wchar_t* url;
        bool startup;
        int page, panel;
    } cases[] = {
        {L"startup://4/", true, 4, 0},
        {L"STARTUP://4/", true, 4, 0},
        {L"startup://9:prefs1/", true, 9, 1},
        {L"startup://10:PREFS2/", true, 10, 2},
        {L"startup://7", true, 7, 0},          // no closing slash: the rest is the token
        {L"startup://x/", true, 0, 0},         // no number reads as 0, as the page's own links never send
        {L"startup://9:pref/", true, 9, 0},    // a second part too short for a panel number
        {L"file:///usr/share/startup/3.html", false, 0, 0},
        {L"https://example.org/startup://4/", false, 0, 0},
    };
    for (const auto& c : cases) {
        // The narrow copy converts character by character, which holds because the addresses in
        // the table are plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.url, c.url + wcslen(c.url)));
        const std::optional<StartupLink> link = ParseStartupMenuLink(c.url);
        // ASSERT leaves the test on a wrong answer, and the next line skips the rows that rightly
        // have no link, so the fields are read only from a link that exists.
        ASSERT_EQ(link.has_value(), c.startup);
        if (!link) continue;
        EXPECT_EQ(link->page, c.page);
        EXPECT_EQ(link->panel, c.panel);
    }
}

TEST(StartupWizardRules, ContentLinksAskForTheirCommandAndNeverLoad) {
    const struct {
        const wchar_t* url;
        bool vetoed;
        int command;
    } cases[] = {
        {L"startup://action/database_conversion/", true, 21525},
        {L"Startup://action/Catalog_Files/", true, 21526},
        {L"startup://4/", true, 0},
        {L"file:///opt/lumvue/startup/2.html", false, 0},
        {L"https://example.org/catalog_files/", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.url, c.url + wcslen(c.url)));
        // No row expects -1, so the rows with command 0 pass only if the function writes the 0
        // itself, even when it answers false.
        int command = -1;
        EXPECT_EQ(IsStartupContentLink(c.url, command), c.vetoed);
        EXPECT_EQ(command, c.command);
    }
}

// Pages 8 and 11 border the two special pages, so a range test that is off by one fails here.
TEST(StartupWizardRules, PagesNineAndTenShowTheirPanels) {
    EXPECT_EQ(StartupPanelOfPage(0), kStartupHtmlPanel);
    EXPECT_EQ(StartupPanelOfPage(8), kStartupHtmlPanel);
    EXPECT_EQ(StartupPanelOfPage(9), kStartupFolderPanel);
    EXPECT_EQ(StartupPanelOfPage(10), kStartupBackupPanel);
    EXPECT_EQ(StartupPanelOfPage(11), kStartupHtmlPanel);
}

// Flags are written as 1 or 0, and the blank in the second path must become %20 for the address to
// stay in one piece.
TEST(StartupWizardRules, TheMenuUrlCarriesTheQueryItsScriptReads) {
    EXPECT_EQ(StartupMenuUrl("/opt/lumvue/startup/menu.html", true, 3, false),
              L"file:///opt/lumvue/startup/menu.html?founddb=1&pagenum=3&viewer=0");
    EXPECT_EQ(StartupMenuUrl("/my programs/startup/menu.html", false, 10, true),
              L"file:///my%20programs/startup/menu.html?founddb=0&pagenum=10&viewer=1");
}

// Eleven files, 0.html to 10.html, make page 10 the last in the browser and 9 in the viewer. A
// single file does not follow that pattern: both expect 1.
TEST(StartupWizardRules, TheLastPageComesFromThePageFiles) {
    // The process id keeps two runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("lumvue-startup-pages-" + std::to_string(getpid()));
    fs::create_directories(folder / "startup");
    const struct {
        int files;  // 0.html up to files - 1
        int browser, viewer;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 0}, {11, 10, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        // Each case needs an empty folder. The case with one file leaves a stray 2.html, which
        // would directly follow 0.html and 1.html of the next case and raise its count.
        fs::remove_all(folder / "startup");
        fs::create_directories(folder / "startup");
        for (int page = 0; page < c.files; ++page) std::ofstream(StartupPagePath(folder, page)) << "<p>page</p>";
        // A gap ends the count: a page past it is never reached.
        std::ofstream(StartupPagePath(folder, c.files + 1)) << "<p>stray</p>";
        EXPECT_EQ(LastStartupPage(folder, false), c.browser);
        EXPECT_EQ(LastStartupPage(folder, true), c.viewer);
    }
    fs::remove_all(folder);
}

// The first argument is both the starting page and the lowest one allowed: Back from page 1
// answers false and the page stays.
TEST(StartupWizardRules, BackAndNextFollowThePage) {
    // Without an earlier catalog the wizard starts on page 1: Back stays off there.
    StartupPager pager(1, 10);
    EXPECT_EQ(pager.Current(), 1);
    EXPECT_FALSE(pager.BackEnabled());
    EXPECT_TRUE(pager.NextEnabled());
    EXPECT_FALSE(pager.Back());
    EXPECT_EQ(pager.Current(), 1);
    // The rows run in order on the one pager, each starting from the page the row before left, so
    // a row cannot be moved or removed alone. A jump to the current page (9 from 9) counts as no
    // move, and pages outside 1 to 10 are refused with the page unchanged.
    const struct {
        char step;  // b back, n next, or g with a page
        int page;
        bool moved;
        int current;
        bool back, next;
    } steps[] = {
        {'n', 0, true, 2, true, true},   {'g', 10, true, 10, true, false}, {'n', 0, false, 10, true, false},
        {'b', 0, true, 9, true, true},   {'g', 9, false, 9, true, true},   {'g', 11, false, 9, true, true},
        {'g', 0, false, 9, true, true},  {'g', -3, false, 9, true, true},  {'g', 1, true, 1, false, true},
        {'g', 4, true, 4, true, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.step << s.page);
        const bool moved = s.step == 'n' ? pager.Next() : s.step == 'b' ? pager.Back() : pager.GoTo(s.page);
        EXPECT_EQ(moved, s.moved);
        EXPECT_EQ(pager.Current(), s.current);
        EXPECT_EQ(pager.BackEnabled(), s.back);
        EXPECT_EQ(pager.NextEnabled(), s.next);
    }
    // With an earlier catalog it starts on page 0.
    StartupPager found(0, 10);
    EXPECT_EQ(found.Current(), 0);
    EXPECT_FALSE(found.BackEnabled());
}

TEST(StartupWizardRules, TheBackupListMapsToItsOptions) {
    const struct {
        bool hasOptions;
        // A reminder that is shown maps to its interval plus one (interval 3 is entry 4), one that
        // is not shown to entry 0 whatever its interval. Without stored options the entry is 4,
        // and the zeros beside it are ignored.
        int show, interval, entry;
    } reads[] = {{true, 0, 3, 0}, {true, 1, 0, 1}, {true, 1, 3, 4}, {false, 0, 0, 4}};
    for (const auto& r : reads) EXPECT_EQ(BackupListEntry(r.hasOptions, r.show, r.interval), r.entry);
    const struct {
        int entry, show, interval;
    } writes[] = {{0, 0, 7}, {1, 1, 0}, {3, 1, 2}};  // entry 0 leaves the interval as it was
    for (const auto& w : writes) {
        SCOPED_TRACE(w.entry);
        // Both start at values that reveal a missing write: show must drop to 0 for entry 0, and 7
        // must become 0 for entry 1 and 2 for entry 3.
        int show = 1, interval = 7;
        ApplyBackupListEntry(w.entry, show, interval);
        EXPECT_EQ(show, w.show);
        EXPECT_EQ(interval, w.interval);
    }
}

}  // namespace
}  // namespace
}  // namespace StartupWizardRulesTest_cpp
