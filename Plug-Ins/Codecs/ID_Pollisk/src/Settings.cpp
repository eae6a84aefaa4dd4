// Settings of the RAW plug-in under HKCU "Software\Vyk Systems\PlugIns\ID_Pollisk".
#include <atomic>

#include "CodecSupport/Settings.h"
#include "Pollisk.h"

namespace pollisk {
namespace {
std::atomic<bool> initialised{false};
}

void ReloadSettings() { codec::SetPixelLimit(codec::ReadPixelLimit(kPlugInName)); }
void ReadSettingsOnFirstUse() { codec::ReadPixelLimitOnFirstUse(kPlugInName); }
void MarkInitialised() { initialised = true; }
bool Initialised() { return initialised; }

}  // namespace pollisk
