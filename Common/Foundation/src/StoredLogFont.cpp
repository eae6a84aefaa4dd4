#include "Foundation/StoredLogFont.h"

LOGFONTW ToLogFont(const StoredLogFont& stored) {
    LOGFONTW font;
    font.lfHeight = stored.lfHeight;
    font.lfWidth = stored.lfWidth;
    font.lfEscapement = stored.lfEscapement;
    font.lfOrientation = stored.lfOrientation;
    font.lfWeight = stored.lfWeight;
    font.lfItalic = stored.lfItalic;
    font.lfUnderline = stored.lfUnderline;
    font.lfStrikeOut = stored.lfStrikeOut;
    font.lfCharSet = stored.lfCharSet;
    font.lfOutPrecision = stored.lfOutPrecision;
    font.lfClipPrecision = stored.lfClipPrecision;
    font.lfQuality = stored.lfQuality;
    font.lfPitchAndFamily = stored.lfPitchAndFamily;
    // Face names are plain BMP text: a surrogate unit is dropped rather than paired.
    int out = 0;
    for (int i = 0; i < 31 && stored.lfFaceName[i]; ++i)
        if (stored.lfFaceName[i] < 0xD800 || stored.lfFaceName[i] > 0xDFFF) font.lfFaceName[out++] = stored.lfFaceName[i];
    font.lfFaceName[out] = 0;
    return font;
}

StoredLogFont ToStoredLogFont(const LOGFONTW& font) {
    StoredLogFont stored;
    stored.lfHeight = font.lfHeight;
    stored.lfWidth = font.lfWidth;
    stored.lfEscapement = font.lfEscapement;
    stored.lfOrientation = font.lfOrientation;
    stored.lfWeight = font.lfWeight;
    stored.lfItalic = font.lfItalic;
    stored.lfUnderline = font.lfUnderline;
    stored.lfStrikeOut = font.lfStrikeOut;
    stored.lfCharSet = font.lfCharSet;
    stored.lfOutPrecision = font.lfOutPrecision;
    stored.lfClipPrecision = font.lfClipPrecision;
    stored.lfQuality = font.lfQuality;
    stored.lfPitchAndFamily = font.lfPitchAndFamily;
    int out = 0;
    for (int i = 0; i < 32 && out < 31 && font.lfFaceName[i]; ++i)
        if (uint32_t(font.lfFaceName[i]) <= 0xFFFF && (font.lfFaceName[i] < 0xD800 || font.lfFaceName[i] > 0xDFFF))
            stored.lfFaceName[out++] = char16_t(font.lfFaceName[i]);
    return stored;
}
