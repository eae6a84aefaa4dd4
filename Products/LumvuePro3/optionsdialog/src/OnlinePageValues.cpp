#include "OptionsDialog/OnlinePageValues.h"

#include "Online/OnlineOptions.h"
#include "Options/Options.h"

namespace {

template <class T>
T Read(COptions& options, T (COnlineOptions::*get)() const, T fallback) {
    OptionsPtr<COnlineOptions> group = options.GetOnlineOptions();
    auto lock = group.Lock();
    return lock.Get() ? (lock.Get()->*get)() : fallback;
}

}  // namespace

void COnlinePageValues::Load(COptions& options) {
    {
        OptionsPtr<COnlineOptions> group = options.GetOnlineOptions();
        auto lock = group.Lock();
        m_folder = lock.Get() ? lock->GetTempFolder() : std::wstring();
    }
    m_pause = Read(options, &COnlineOptions::GetPauseTransfersOnShutdown, 0);
    m_resume = Read(options, &COnlineOptions::GetResumeTransfersOnStartup, 0);
    m_rating = Read(options, &COnlineOptions::GetRatingConversion, 0);
}

int COnlinePageValues::Save(COptions& options, bool pause, bool resume, bool firstRatingChecked) const {
    int written = 0;
    {
        OptionsPtr<COnlineOptions> group = options.GetOnlineOptions();
        auto lock = group.Lock();
        if (COnlineOptions* online = lock.Get(); online && online->GetTempFolder() != m_folder) {
            online->SetTempFolder(m_folder);
            ++written;
        }
    }
    auto write = [&](int value, int (COnlineOptions::*get)() const, void (COnlineOptions::*set)(int)) {
        OptionsPtr<COnlineOptions> group = options.GetOnlineOptions();
        auto lock = group.Lock();
        COnlineOptions* online = lock.Get();
        if (!online || (online->*get)() == value) return;
        (online->*set)(value);
        ++written;
    };
    write(pause ? 1 : 0, &COnlineOptions::GetPauseTransfersOnShutdown, &COnlineOptions::SetPauseTransfersOnShutdown);
    write(resume ? 1 : 0, &COnlineOptions::GetResumeTransfersOnStartup, &COnlineOptions::SetResumeTransfersOnStartup);
    write(firstRatingChecked ? 0 : 1, &COnlineOptions::GetRatingConversion, &COnlineOptions::SetRatingConversion);
    return written;
}

void COnlinePageValues::RestoreDefaults(COptions& options) {
    const std::wstring folder = COnlineOptions::DefaultTempFolder();
    Load(options);
    m_folder = folder;
}
