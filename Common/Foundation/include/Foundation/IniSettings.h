// Typed values in INI files: integers, colours, fonts and whole sections.
#pragma once

#include "Win/WinTypes.h"

class StringTable;

// The logical-font record the font values describe.
struct LOGFONTW {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    wchar_t lfFaceName[32] = {};
};

BOOL WriteIniInt(const wchar_t* section, const wchar_t* key, int value, const wchar_t* iniFile);
// "%03u %03u %03u": red, green, blue.
BOOL WriteIniColor(const wchar_t* section, const wchar_t* key, COLORREF colour, const wchar_t* iniFile);
COLORREF ReadIniColor(const wchar_t* section, const wchar_t* key, COLORREF defaultColour, const wchar_t* iniFile);
// "height:weight:flags:face", flags = italic | underline << 8 | strike-out << 16 | charset << 24.
BOOL WriteIniFont(const wchar_t* section, const wchar_t* key, const LOGFONTW& font, const wchar_t* iniFile);
LOGFONTW* ReadIniFont(LOGFONTW* out, const wchar_t* section, const wchar_t* key, const LOGFONTW& defaultFont,
                      const wchar_t* iniFile);
// The whole section from (or to) a table of lines.
BOOL WriteIniSection(const wchar_t* section, const StringTable& lines, const wchar_t* iniFile);
int ReadIniSection(const wchar_t* section, StringTable& lines, const wchar_t* iniFile);
