#include "GlimvexApp/StartDecision.h"

#include "Foundation/RegistryKey.h"
#include "Win/TextCodec.h"

namespace glimvex {

DWORD IsSnapvuEnabled() {
    RegistryKey key;
    if (key.OpenReadKey(HKEY_CURRENT_USER, kApplicationKey) != ERROR_SUCCESS) return 1;
    DWORD value = 1;
    DWORD size = sizeof value;
    // Four bytes of whatever type, as the setting has always been read; anything else keeps 1.
    if (key.QueryValue(L"UseSnapvu", nullptr, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        size != sizeof value)
        return 1;
    return value;
}

StartRoute DecideStart(const std::vector<std::wstring>& arguments, DWORD useSnapvu, bool mainRunning) {
    if (useSnapvu == 0 || arguments.empty() || arguments.front().empty() ||
        instance::IsMainProgramSwitch(arguments.front()))
        return StartRoute::MainProgram;
    // A running main program shows the file itself (the landed one hands it over).
    if (mainRunning) return StartRoute::MainProgram;
    return StartRoute::FastViewer;
}

ViewerRole ClaimViewer(instance::InstanceLock& lock, const std::wstring& file, DWORD tickCount,
                       std::chrono::milliseconds wait) {
    if (lock.Held()) return ViewerRole::First;
    const instance::Message message{kHandOverMessage, tickCount, 0, win::WideToUtf8(file)};
    switch (instance::ClaimOrHandOver(lock, kViewerInstance, message, wait)) {
    case instance::StartRole::First: return ViewerRole::First;
    case instance::StartRole::HandedOver: return ViewerRole::HandedOver;
    case instance::StartRole::Refused:
    case instance::StartRole::Failed: break;
    }
    return ViewerRole::Dropped;
}

}  // namespace glimvex
