// The logical-font record as the registry keeps it: 92 bytes, the face name in 32 UTF-16 units.
#pragma once

#include <cstdint>

#include "Foundation/IniSettings.h"

struct StoredLogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char16_t lfFaceName[32] = {};
};
static_assert(sizeof(StoredLogFont) == 92, "the stored font record is 92 bytes");

// The face name stops at its first NUL or after 31 units, whatever the stored bytes hold.
LOGFONTW ToLogFont(const StoredLogFont& stored);
StoredLogFont ToStoredLogFont(const LOGFONTW& font);
