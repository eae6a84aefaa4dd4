// The caption settings read from registry values of any type and content.
// Input: records of (value index, registry type, length, bytes).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Foundation/RegistryKey.h"
#include "Registry/RegistryStore.h"
#include "ViewerHelpers/CaptionSettings.h"

namespace {

// Writes input-chosen bytes and types into the caption values of a throwaway registry, then loads
// the settings and aborts if a face name is too long. The order of the seven names fixes which
// value an input index selects.
const wchar_t* const kFields[] = {L"Text", L"Font", L"Color", L"ShowBackground", L"BackColor", L"HorzPos", L"Enabled"};
const wchar_t* kKey = L"Software\\Lumvue Fuzz\\Captions";

void Prepare() {
    static const bool done = [] {
        char pattern[] = "/tmp/lumvue-caption-fuzz-XXXXXX";
        const char* dir = ::mkdtemp(pattern);
        if (!dir) std::abort();
        ::setenv("LUMVUE_REGISTRY_DIR", dir, 1);
        // Closed after the variable is set, so that no hive opened earlier stays in use.
        registry::CloseHives();
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Prepare();
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kKey) != 0) return 0;
    // Clears all 28 values (2 modes, 2 parts, 7 fields), because the registry outlives a run and
    // leftovers would make a result depend on earlier inputs.
    for (int mode = 0; mode < 2; ++mode)
        for (const wchar_t* part : {L"Header", L"Footer"})
            for (const wchar_t* field : kFields)
                key.DeleteValue((std::wstring(mode ? L"SlideShowCaption" : L"ViewerCaption") + part + field).c_str());
    size_t at = 0;
    while (at + 3 <= size) {
        // The index packs mode, part and field: 17 gives 17 / 14 = 1, 17 % 14 / 7 = 0 and 17 % 7 =
        // 3, so SlideShowCaptionHeaderShowBackground.
        const unsigned index = data[at] % 28, type = data[at + 1] % 12, length = data[at + 2];
        at += 3;
        const size_t take = std::min<size_t>(length, size - at);
        const std::wstring name = std::wstring(index / 14 ? L"SlideShowCaption" : L"ViewerCaption") +
                                  (index % 14 / 7 ? L"Footer" : L"Header") + kFields[index % 7];
        // The bytes are stored as they come, so a string type may hold an odd length or no
        // terminator.
        key.SetValue(name.c_str(), data + at, DWORD(take), type);
        at += take;
    }
    // Modes -1 and 2 lie just outside the two that have values; a load that returns false is not
    // checked further.
    for (int mode = -1; mode <= 2; ++mode) {
        CCaptionSettings settings;
        if (settings.Load(kKey, mode)) {
            // The face name is always terminated within its 32 characters.
            for (const CCaptionPart* part : {&settings.header, &settings.footer})
                if (std::char_traits<wchar_t>::length(part->font.lfFaceName) > 31) std::abort();
        }
    }
    return 0;
}
