// The printer-settings block read from any bytes, as a registry value may hold them. A block
// that reads is written back to the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "Print/PrinterSettingsBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto settings = DecodePrinterSettings({data, size});
    if (settings) {
        const std::vector<BYTE> again = EncodePrinterSettings(*settings);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    }
    return 0;
}
