#include "Browser/StartupWizardRules.h"

#include <algorithm>
#include <cwctype>

#include "Win/TextCodec.h"
#include "Win/UriList.h"

namespace {

constexpr std::wstring_view kScheme = L"startup://";

std::wstring Lower(const std::wstring& text) {
    std::wstring lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return lower;
}

// The leading decimal number of `text`, as atoi reads it (0 when there is none).
int LeadingNumber(std::wstring_view text) {
    // The bound keeps the value from overflowing: digits are taken only while it is below 100000,
    // so it ends at 999999 at most, and "1234567" gives 123456.
    long value = 0;
    size_t i = 0;
    while (i < text.size() && std::iswdigit(text[i]) && value < 100000) value = value * 10 + (text[i++] - L'0');
    return int(value);
}

}  // namespace

std::optional<StartupLink> ParseStartupMenuLink(const std::wstring& url) {
    const std::wstring lower = Lower(url);
    if (lower.compare(0, kScheme.size(), kScheme) != 0) return std::nullopt;
    const std::wstring rest = lower.substr(kScheme.size());
    // Only the part up to the first slash counts; without a slash it is all the rest.
    const std::wstring token = rest.substr(0, rest.find(L'/'));
    StartupLink link;
    if (token.find(L"pref") == std::wstring::npos) {
        link.page = LeadingNumber(token);
        return link;
    }
    // A token with "pref" carries two numbers. "9:pref_2" gives page 9 from before the colon; the
    // part after it loses its first five characters, whatever they are, which leaves "2" as the
    // panel. Without a colon, or with five characters or fewer after it, the panel is 0.
    const size_t colon = token.find(L':');
    link.page = LeadingNumber(token.substr(0, colon));
    const std::wstring second = colon == std::wstring::npos ? std::wstring() : token.substr(colon + 1);
    link.panel = second.size() > 5 ? LeadingNumber(std::wstring_view(second).substr(5)) : 0;
    return link;
}

// True for any startup link, even one that names no command; command is then 0, so a caller has to
// look at both. The search covers the whole link, so the second slash of the scheme can serve as
// the leading slash of "/catalog_files/".
bool IsStartupContentLink(const std::wstring& url, int& command) {
    command = 0;
    const std::wstring lower = Lower(url);
    if (lower.compare(0, kScheme.size(), kScheme) != 0) return false;
    if (lower.find(L"/database_conversion/") != std::wstring::npos)
        command = kStartupConvertCatalogCommand;
    else if (lower.find(L"/catalog_files/") != std::wstring::npos)
        command = kStartupCatalogFoldersCommand;
    return true;
}

int StartupPanelOfPage(int page) { return page == 9 ? kStartupFolderPanel : page == 10 ? kStartupBackupPanel : kStartupHtmlPanel; }

std::filesystem::path StartupPagePath(const std::filesystem::path& folder, int page) {
    return folder / "startup" / (std::to_string(page) + ".html");
}

std::filesystem::path StartupMenuPath(const std::filesystem::path& folder) { return folder / "startup" / "menu.html"; }

namespace {

std::wstring FileUrl(const std::filesystem::path& path) { return win::Utf8ToWide(win::FileUri(win::Utf8ToWide(path.string()))); }

}  // namespace

std::wstring StartupPageUrl(const std::filesystem::path& folder, int page) { return FileUrl(StartupPagePath(folder, page)); }

std::wstring StartupMenuUrl(const std::filesystem::path& menu, bool foundCatalog, int page, bool viewer) {
    // The query is added after the path has become a URI, so its "?" and "&" stay separators and
    // are not taken for part of the file name.
    return FileUrl(menu) + L"?founddb=" + (foundCatalog ? L"1" : L"0") +
           L"&pagenum=" + std::to_wstring(page) + L"&viewer=" + (viewer ? L"1" : L"0");
}

// Counts pages from 0 up to the first gap. Files 0 to 10 give a count of 11, so the last page is
// 10, or 9 for the viewer, which leaves out the final one.
int LastStartupPage(const std::filesystem::path& folder, bool viewer) {
    int count = 0;
    std::error_code error;
    while (std::filesystem::exists(StartupPagePath(folder, count), error)) ++count;
    if (count <= 1) return count;
    return viewer ? count - 2 : count - 1;
}

bool StartupPager::Back() {
    if (m_current <= m_first) return false;
    --m_current;
    Update();
    return true;
}

bool StartupPager::Next() {
    if (m_current >= m_last) return false;
    ++m_current;
    Update();
    return true;
}

// Also false for the page already shown, so true means that the page really changed.
bool StartupPager::GoTo(int page) {
    if (page == m_current || page < m_first || page > m_last) return false;
    m_current = page;
    Update();
    return true;
}

void StartupPager::Update() {
    m_back = m_current > m_first;
    m_next = m_current < m_last;
}

// Entry 0 stands for no reminder, and the intervals follow shifted by one: interval 2 is entry 3.
// Without stored options the answer is entry 4, the same as for interval 3.
int BackupListEntry(bool hasOptions, int showBackupReminder, int backupTimeInterval) {
    if (!hasOptions) return 4;
    return showBackupReminder == 0 ? 0 : backupTimeInterval + 1;
}

// The inverse of BackupListEntry. Switching the reminder off leaves the interval untouched, so the
// earlier choice is still there when it is switched on again.
void ApplyBackupListEntry(int entry, int& showBackupReminder, int& backupTimeInterval) {
    if (entry <= 0) {
        showBackupReminder = 0;
        return;
    }
    showBackupReminder = 1;
    backupTimeInterval = entry - 1;
}
