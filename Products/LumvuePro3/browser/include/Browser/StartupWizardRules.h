// The start-up wizard's decisions that need no window: which page and panel a menu link names,
// what a content link asks for, how many pages there are, where Back and Next stand, and how the
// backup reminder's list maps to its options.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

inline constexpr int kStartupGoToPageMessage = 21527;  // page, panel
inline constexpr int kStartupConvertCatalogCommand = 21525;
inline constexpr int kStartupCatalogFoldersCommand = 21526;

// The panels of the wizard, in the order of its table.
inline constexpr int kStartupHtmlPanel = 0, kStartupFolderPanel = 1, kStartupBackupPanel = 2;

struct StartupLink {
    int page = 0;
    int panel = 0;
};

// A menu link "startup://N/" (page N, the HTML panel) or "startup://N:prefsP/" (page N, panel P),
// compared in lower case; nothing for a link of another scheme, which loads as it is.
std::optional<StartupLink> ParseStartupMenuLink(const std::wstring& url);
// True for a "startup://" link (such links never load); `command` is 21525 for a link holding
// "/database_conversion/", 21526 for "/catalog_files/", else 0.
bool IsStartupContentLink(const std::wstring& url, int& command);

// The panel that shows page `page`: the start folder's on page 9, the backup reminder's on 10.
int StartupPanelOfPage(int page);

// The page file "startup/N.html" and the menu "startup/menu.html" in `folder`.
std::filesystem::path StartupPagePath(const std::filesystem::path& folder, int page);
std::filesystem::path StartupMenuPath(const std::filesystem::path& folder);
// The page's address.
std::wstring StartupPageUrl(const std::filesystem::path& folder, int page);
// The menu's address with the query its script reads.
std::wstring StartupMenuUrl(const std::filesystem::path& menu, bool foundCatalog, int page, bool viewer);
// The last page: N - 1 of N page files (N - 2 in the viewer's wizard, which never shows the last);
// N itself when there are fewer than two.
int LastStartupPage(const std::filesystem::path& folder, bool viewer);

// Where the wizard stands: the current page between the first and the last, and whether Back and
// Next are enabled. Pages outside the first and the last are refused.
class StartupPager {
public:
    StartupPager(int first, int last) : m_first(first), m_last(last), m_current(first), m_next(first < last) {}
    int First() const { return m_first; }
    int Last() const { return m_last; }
    int Current() const { return m_current; }
    bool BackEnabled() const { return m_back; }
    bool NextEnabled() const { return m_next; }
    // False when nothing moved (already at the end, or the page is the current one or out of range).
    bool Back();
    bool Next();
    bool GoTo(int page);

private:
    void Update();
    int m_first;
    int m_last;
    int m_current;
    bool m_back = false;
    bool m_next;
};

// The backup reminder's list: entry 0 no reminder, entry n every interval n - 1; entry 4 when
// there are no options to read.
int BackupListEntry(bool hasOptions, int showBackupReminder, int backupTimeInterval);
// What entry `entry` stores: the reminder flag and, for entries above 0, the interval.
void ApplyBackupListEntry(int entry, int& showBackupReminder, int& backupTimeInterval);
