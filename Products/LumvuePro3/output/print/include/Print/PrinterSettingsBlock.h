// The printer settings a record keeps as `LastDevMode`: a versioned block of ours in place of a
// device mode. Little-endian: the block's size in bytes, the version (1), the printer name and
// the media name, orientation, copies, colour, duplex, resolution, then the toolkit's print
// settings as key-file text. Every text is UTF-8 after a 32-bit byte count. The block comes from
// the registry, so reading it checks every length against the block.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

inline constexpr uint32_t kPrinterSettingsVersion = 1;

struct PrinterSettings {
    std::wstring printerName;
    std::wstring mediaName;
    int32_t orientation = 1;  // 1 portrait, 2 landscape
    int32_t copies = 1;
    int32_t color = 1;   // 1 monochrome, 2 colour
    int32_t duplex = 1;  // 1 simplex, 2 long edge, 3 short edge
    int32_t resolution = 0;  // dots per inch, 0 for the printer's own
    std::string keyFile;     // the toolkit's print settings, UTF-8
    friend bool operator==(const PrinterSettings&, const PrinterSettings&) = default;
};

std::vector<BYTE> EncodePrinterSettings(const PrinterSettings& settings);
// None when the size word is not the block's length, the version is unknown, a text runs past
// the end or is no UTF-8, or bytes are left over.
std::optional<PrinterSettings> DecodePrinterSettings(std::span<const BYTE> block);
