#include "Effects/DeveloperTuning.h"

#include "Foundation/TextHelpers.h"
#include "Win/IniFile.h"

#include <cstdlib>
#include <memory>

int DeveloperTuningInt(const wchar_t* section, const wchar_t* key, int defaultValue) {
    const char* path = std::getenv("LUMVUE_TUNING_INI");
    wchar_t* wide = nullptr;
    if (!path || !*path || Utf8ToWide(path, &wide, -1) == 0)
        return defaultValue;
    const std::unique_ptr<wchar_t[]> owned(wide);
    return int(GetPrivateProfileIntW(section, key, defaultValue, wide));
}
