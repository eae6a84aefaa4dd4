#include "OptionsDialog/DefaultPrinter.h"

#include <cwchar>

#include <cups/cups.h>

#include "Win/TextCodec.h"

namespace {

// The default destination (the user's lpoptions, then the server's); freed on leaving.
struct DefaultDest {
    cups_dest_t* dest = cupsGetDest(nullptr, nullptr, 0, nullptr);
    ~DefaultDest() {
        if (dest) cupsFreeDests(1, dest);
    }
};

}  // namespace

int GetDefaultPrinterName(wchar_t* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    DefaultDest found;
    if (!found.dest || !found.dest->name) return 0;
    const std::wstring name = win::Utf8ToWide(found.dest->name);
    if (name.empty() || name.size() + 1 > size_t(size)) return 0;
    std::wmemcpy(buffer, name.c_str(), name.size() + 1);
    return 1;
}

bool GetDefaultPrinterDriver(std::wstring& driver) {
    driver.clear();
    DefaultDest found;
    if (!found.dest) return false;
    const char* model = cupsGetOption("printer-make-and-model", found.dest->num_options, found.dest->options);
    if (!model || !*model) return false;
    driver = win::Utf8ToWide(model);
    return true;
}
