// The default printer as the print system (CUPS) names it, and its driver text.
#pragma once

#include <string>

// Writes the default destination's name into `buffer` (`size` characters, terminator included)
// and returns 1; 0 when there is no print server, no default printer or the name does not fit.
int GetDefaultPrinterName(wchar_t* buffer, int size);
// The default destination's "printer-make-and-model" option; false when it has none.
bool GetDefaultPrinterDriver(std::wstring& driver);
