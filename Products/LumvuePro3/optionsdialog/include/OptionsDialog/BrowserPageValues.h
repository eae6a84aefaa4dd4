// What the browser page of the options dialog decides without a window: its seven switches (of
// the browser group and of the application's own global group), the colour scheme it restores and
// the default folder it picks, in the order a save writes them.
#pragma once

#include <array>

#include "Foundation/ItemIdList.h"

class CGlobalOptions;
class COptions;

enum BrowserPageValue : int {
    kBrowserClearHistory,     // 3211, browser group
    kBrowserShowTrayIcon,     // 3205, global group
    kBrowserRunInTray,        // 3206, global group
    kBrowserRunOnStartup,     // 3208, global group (the log-on entry)
    kBrowserFullPathInTitle,  // 3266, browser group
    kBrowserExceptionFilter,  // 3727, global group
    kBrowserColorScheme,      // no control, generic group
    kBrowserStartInLastDir,   // 21888, browser group
    kBrowserPageValueCount
};

// The global group has no lock: the page reads and writes it on the user-interface thread only,
// where the tray window and the association check also touch it. `global` may be null: its
// values then read as their defaults and are never written.
class CBrowserPageValues {
public:
    using Values = std::array<int, kBrowserPageValueCount>;
    using SchemeHook = void (*)(int scheme);

    CBrowserPageValues() = default;
    ~CBrowserPageValues();
    CBrowserPageValues(const CBrowserPageValues&) = delete;
    CBrowserPageValues& operator=(const CBrowserPageValues&) = delete;

    // Reads every value (one lock per value) into both copies, and two copies of the default
    // folder (the group sets My Pictures when it holds none).
    void Load(COptions& options, CGlobalOptions* global);
    // Writes each value that differs from its loaded copy in the page's order; a written scheme
    // is applied at once through `applyScheme`. The default folder is stored when the working
    // list names another folder than the loaded one; both lists are freed. How many were written.
    int Save(COptions& options, CGlobalOptions* global, SchemeHook applyScheme);
    // The switches to 0, the scheme to 2, the working folder to My Pictures; writes nothing.
    void RestoreDefaults();
    // Unticking the tray icon clears the two switches that need it.
    void SetTrayIcon(bool on);

    int& operator[](int value) { return m_current[size_t(value)]; }
    const Values& Current() const { return m_current; }
    // The working folder (owned by the values); replaced by a copy of `list`.
    LPCITEMIDLIST Folder() const { return m_folder; }
    void SetFolder(LPCITEMIDLIST list);

private:
    void FreeLists();

    Values m_current{}, m_loaded{};
    LPITEMIDLIST m_folder = nullptr, m_loadedFolder = nullptr;
};
