/*
 * Carries eight integer values and a default folder between an options page and the option groups
 * that store them. Load fills a current and a loaded copy, edits touch the current one, and Save
 * writes only what differs from the loaded one. A table ties each value to one member of the
 * browser, generic or global group, and Read and Write choose their route from it. The object owns
 * both folder item lists, so replacing one means freeing the old list.
 */
#include "OptionsDialog/BrowserPageValues.h"

#include "GroupValue.h"
#include "Options/BrowserOptions.h"
#include "Options/GenericOptions.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"
#include "Options/SpecialFolders.h"

namespace {

using Browser = CBrowserOptions;

// Where each value lives: a member of the browser or the generic group (read and written under
// the group's lock), or of the global group.
struct Row {
    // Exactly one of these three pointers is set in each row. Read and Write test browser, then
    // generic, and take global as what is left, so a row with none set would go through a null
    // member pointer.
    int Browser::*browser;
    int CGenericOptions::*generic;
    int CGlobalOptions::*global;
    int missing;  // what a null global group reads
};
// Indexed directly by BrowserPageValue, so the rows must stay in that enum's order.
constexpr std::array<Row, kBrowserPageValueCount> kRows = {{
    {&Browser::m_clearHistoryOnExit, nullptr, nullptr, 0},
    {nullptr, nullptr, &CGlobalOptions::m_showTrayIcon, 0},
    {nullptr, nullptr, &CGlobalOptions::m_runInTray, 0},
    {nullptr, nullptr, &CGlobalOptions::m_runOnStartup, 0},
    {&Browser::m_showFullPathInTitle, nullptr, nullptr, 0},
    {nullptr, nullptr, &CGlobalOptions::m_useExceptionFilter, 1},
    {nullptr, &CGenericOptions::m_colorScheme, nullptr, 2},
    {&Browser::m_startInLastDir, nullptr, nullptr, 0},
}};

// The order of a save: history, in tray, full path, filter, scheme, last folder, tray icon; the
// default folder; log-on start last.
constexpr BrowserPageValue kSaveOrder[] = {kBrowserClearHistory,    kBrowserRunInTray,      kBrowserFullPathInTitle,
                                           kBrowserExceptionFilter, kBrowserColorScheme,    kBrowserStartInLastDir,
                                           kBrowserShowTrayIcon};

int Read(COptions& options, CGlobalOptions* global, const Row& row) {
    if (row.browser) {
        OptionsPtr<Browser> group = options.GetBrowserOptions();
        auto lock = group.Lock();
        return lock.Get() ? lock.Get()->*row.browser : 0;
    }
    if (row.generic) {
        OptionsPtr<CGenericOptions> group = options.GetGenericOptions();
        auto lock = group.Lock();
        return lock.Get() ? lock.Get()->*row.generic : row.missing;
    }
    // The global group arrives as a plain pointer and is used without a lock here. When it is null
    // the exception filter reads as 1 and the tray values as 0.
    return global ? global->*row.global : row.missing;
}

// False means the group was absent and nothing was stored; Save then neither counts the value nor
// calls the scheme hook.
bool Write(COptions& options, CGlobalOptions* global, const Row& row, int value) {
    if (row.browser) {
        OptionsPtr<Browser> group = options.GetBrowserOptions();
        auto lock = group.Lock();
        if (!lock.Get()) return false;
        lock.Get()->*row.browser = value;
        return true;
    }
    if (row.generic) {
        OptionsPtr<CGenericOptions> group = options.GetGenericOptions();
        auto lock = group.Lock();
        if (!lock.Get()) return false;
        lock.Get()->*row.generic = value;
        return true;
    }
    if (!global) return false;
    global->*row.global = value;
    return true;
}

}  // namespace

CBrowserPageValues::~CBrowserPageValues() { FreeLists(); }

void CBrowserPageValues::FreeLists() {
    FreeItemIdList(m_folder);
    FreeItemIdList(m_loadedFolder);
    m_folder = m_loadedFolder = nullptr;
}

void CBrowserPageValues::Load(COptions& options, CGlobalOptions* global) {
    for (int i = 0; i < kBrowserPageValueCount; ++i) m_current[size_t(i)] = Read(options, global, kRows[size_t(i)]);
    m_loaded = m_current;
    // The old lists must be freed before the fetch below overwrites the pointer. This also leaves
    // the folder null when there is no browser group.
    FreeLists();
    OptionsPtr<Browser> group = options.GetBrowserOptions();
    auto lock = group.Lock();
    if (Browser* browser = lock.Get()) browser->GetDefaultFolderPIDL(&m_folder);
    // The lock can go before the copy, which reads only this object's own list.
    lock.Leave();
    m_loadedFolder = CopyItemIdList(m_folder);
}

void CBrowserPageValues::SetFolder(LPCITEMIDLIST list) {
    // Copying before freeing keeps this correct even if the caller passes the list already held
    // here.
    LPITEMIDLIST copy = CopyItemIdList(list);
    FreeItemIdList(m_folder);
    m_folder = copy;
}

void CBrowserPageValues::SetTrayIcon(bool on) {
    m_current[kBrowserShowTrayIcon] = on ? 1 : 0;
    // Running in the tray and at log-on both depend on the icon, so switching it off clears them;
    // switching it on does not bring them back.
    if (!on) m_current[kBrowserRunInTray] = m_current[kBrowserRunOnStartup] = 0;
}

// Returns the number of writes made. Both folder lists are freed on the way, so the object holds
// no folder afterwards until one is set or loaded again.
int CBrowserPageValues::Save(COptions& options, CGlobalOptions* global, SchemeHook applyScheme) {
    int written = 0;
    auto put = [&](int value) {
        if (m_current[size_t(value)] == m_loaded[size_t(value)]) return;
        if (!Write(options, global, kRows[size_t(value)], m_current[size_t(value)])) return;
        ++written;
        if (value == kBrowserColorScheme && applyScheme) applyScheme(m_current[size_t(value)]);
    };
    for (BrowserPageValue value : kSaveOrder) put(value);
    // A null folder means none is known, and it never replaces the stored one.
    if (m_folder && !IsSameItemIdList(m_folder, m_loadedFolder)) {
        OptionsPtr<Browser> group = options.GetBrowserOptions();
        auto lock = group.Lock();
        if (Browser* browser = lock.Get()) {
            browser->SetDefaultFolderPIDL(m_folder);
            ++written;
        }
    }
    FreeLists();
    put(kBrowserRunOnStartup);
    return written;
}

void CBrowserPageValues::RestoreDefaults() {
    for (int value : {kBrowserClearHistory, kBrowserShowTrayIcon, kBrowserRunInTray, kBrowserRunOnStartup,
                      kBrowserFullPathInTitle, kBrowserExceptionFilter, kBrowserStartInLastDir})
        m_current[size_t(value)] = 0;
    m_current[kBrowserColorScheme] = 2;
    LPITEMIDLIST pictures = nullptr;
    // If the pictures folder cannot be found, the folder chosen so far stays.
    if (GetMyPicturesIDList(&pictures)) {
        FreeItemIdList(m_folder);
        m_folder = pictures;
    }
}
