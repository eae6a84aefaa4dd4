/*
 * Keeps a mode, a welcome page switch and a temporary folder for an options page, each beside the
 * copy last loaded. Load reads the group one value per lock, and Save writes back only what
 * differs from those copies. A changed mode is also passed to a hook. RestoreDefaults changes the
 * fields in memory, but it writes one warning flag to the group at once.
 */
#include "OptionsDialog/BurnBasketPageValues.h"

#include "Options/AppHooks.h"
#include "Options/BurnBasketOptions.h"
#include "Options/Options.h"

CBurnBasketPageValues::CBurnBasketPageValues() {
    // Without a data folder the field stays as it was.
    if (std::wstring folder = CBurnBasketOptions::DefaultTempFolder(); !folder.empty()) m_folder = folder;
}

void CBurnBasketPageValues::Load(COptions& options) {
    OptionsPtr<CBurnBasketOptions> group = options.GetBurnBasketOptions();
    // With no group the target keeps its value, so the folder set by the constructor survives as
    // the fallback.
    auto read = [&](auto member, auto& into) {
        auto lock = group.Lock();
        if (CBurnBasketOptions* basket = lock.Get()) into = basket->*member;
    };
    read(&CBurnBasketOptions::m_norrithIdMode, m_mode);
    read(&CBurnBasketOptions::m_showWelcomePage, m_showWelcomePage);
    read(&CBurnBasketOptions::m_tempFolder, m_folder);
    m_loadedMode = m_mode;
    m_loadedShowWelcomePage = m_showWelcomePage;
    m_loadedFolder = m_folder;
}

int CBurnBasketPageValues::Save(COptions& options) const {
    OptionsPtr<CBurnBasketOptions> group = options.GetBurnBasketOptions();
    int written = 0;
    auto write = [&](auto member, const auto& value) {
        auto lock = group.Lock();
        if (CBurnBasketOptions* basket = lock.Get()) basket->*member = value;
        ++written;
    };
    if (m_mode != m_loadedMode) {
        write(&CBurnBasketOptions::m_norrithIdMode, m_mode);
        // The lock taken inside write has been released by now, so the hook runs without it.
        CallNorrithIdModeHook(m_mode);
    }
    if (m_showWelcomePage != m_loadedShowWelcomePage) write(&CBurnBasketOptions::m_showWelcomePage, m_showWelcomePage);
    if (m_folder != m_loadedFolder) write(&CBurnBasketOptions::m_tempFolder, m_folder);
    return written;
}

void CBurnBasketPageValues::RestoreDefaults(COptions& options) {
    m_mode = 1;
    m_showWelcomePage = 1;
    if (std::wstring folder = CBurnBasketOptions::DefaultTempFolder(); !folder.empty()) m_folder = folder;
    OptionsPtr<CBurnBasketOptions> group = options.GetBurnBasketOptions();
    auto lock = group.Lock();
    // This flag has no field on the page, so it takes effect without a Save.
    if (CBurnBasketOptions* basket = lock.Get()) basket->m_viewerWarning = 1;
}
