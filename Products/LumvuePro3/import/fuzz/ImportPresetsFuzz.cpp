// libFuzzer target of the import preset values: the first byte picks the list (even: settings,
// odd: organise), the rest is the stored value. Whatever a value holds, what the list keeps of it
// must write again into records that read back as as many presets.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Import/ImportSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // A copy of exactly the value, so that a read past it is caught.
    const std::vector<uint8_t> value(data + 1, data + size);
    std::unique_ptr<CImportSettingsBase> list, again;
    if (data[0] % 2) {
        list = std::make_unique<CImportOrganizeSettings>();
        again = std::make_unique<CImportOrganizeSettings>();
    } else {
        list = std::make_unique<CImportSettings>();
        again = std::make_unique<CImportSettings>();
    }
    list->LoadFrom(value);
    const std::optional<std::vector<uint8_t>> written = list->SerializeAll();
    if (!written) std::abort();
    again->LoadFrom(*written);
    if (again->GetCount() != list->GetCount()) std::abort();
    return 0;
}
