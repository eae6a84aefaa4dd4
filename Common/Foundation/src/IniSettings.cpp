#include "Foundation/IniSettings.h"

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "Foundation/Table.h"
#include "Foundation/TextHelpers.h"
#include "Win/IniFile.h"

namespace {

std::wstring ReadText(const wchar_t* section, const wchar_t* key, const wchar_t* iniFile, DWORD size) {
    std::vector<wchar_t> buffer(size + 1, L'\0');
    DWORD n = GetPrivateProfileStringW(section, key, L"", buffer.data(), size, iniFile);
    return std::wstring(buffer.data(), n);
}

// Whole numbers as the C runtime's scanf reads them; false when none stands at p.
bool ReadLong(const wchar_t*& p, long long& value) {
    wchar_t* end = nullptr;
    value = std::wcstoll(p, &end, 10);
    if (end == p) return false;
    p = end;
    return true;
}

}  // namespace

BOOL WriteIniInt(const wchar_t* section, const wchar_t* key, int value, const wchar_t* iniFile) {
    return WritePrivateProfileStringW(section, key, std::to_wstring(value).c_str(), iniFile);
}

BOOL WriteIniColor(const wchar_t* section, const wchar_t* key, COLORREF colour, const wchar_t* iniFile) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%03u %03u %03u", unsigned(GetRValue(colour)), unsigned(GetGValue(colour)),
                  unsigned(GetBValue(colour)));
    return WritePrivateProfileStringW(section, key, text, iniFile);
}

COLORREF ReadIniColor(const wchar_t* section, const wchar_t* key, COLORREF defaultColour, const wchar_t* iniFile) {
    std::wstring text = ReadText(section, key, iniFile, 40);
    if (text.empty()) return defaultColour;
    const wchar_t* p = text.c_str();
    long long r = 0, g = 0, b = 0;
    ReadLong(p, r) && ReadLong(p, g);
    bool hasBlue = ReadLong(p, b);
    auto byte = [](long long v) { return COLORREF(uint64_t(v) % 256); };
    COLORREF result = byte(r) | (byte(g) << 8);
    if (hasBlue) result |= byte(b) << 16;
    return result;
}

BOOL WriteIniFont(const wchar_t* section, const wchar_t* key, const LOGFONTW& font, const wchar_t* iniFile) {
    DWORD flags = DWORD(font.lfItalic) | (DWORD(font.lfUnderline) << 8) | (DWORD(font.lfStrikeOut) << 16) |
                  (DWORD(font.lfCharSet) << 24);
    std::wstring face(font.lfFaceName, wcsnlen(font.lfFaceName, 32));
    std::wstring text = std::to_wstring(font.lfHeight) + L":" + std::to_wstring(font.lfWeight) + L":" +
                        std::to_wstring(int32_t(flags)) + L":" + face;
    return WritePrivateProfileStringW(section, key, text.c_str(), iniFile);
}

LOGFONTW* ReadIniFont(LOGFONTW* out, const wchar_t* section, const wchar_t* key, const LOGFONTW& defaultFont,
                      const wchar_t* iniFile) {
    if (!out) return out;
    *out = defaultFont;
    std::wstring text = ReadText(section, key, iniFile, 256);
    std::vector<std::wstring> fields;
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        size_t colon = text.find(L':', start);
        if (colon == std::wstring::npos || fields.size() == 3) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    auto number = [](const std::wstring& f, LONG& v) {
        const wchar_t* p = f.c_str();
        long long n;
        if (ReadLong(p, n)) v = LONG(n);
    };
    if (fields.size() > 0) number(fields[0], out->lfHeight);
    if (fields.size() > 1) number(fields[1], out->lfWeight);
    if (fields.size() > 2) {
        LONG flags = 0;
        const wchar_t* p = fields[2].c_str();
        long long n;
        if (ReadLong(p, n)) {
            flags = LONG(n);
            out->lfItalic = BYTE(flags & 0xFF);
            out->lfUnderline = BYTE((flags >> 8) & 0xFF);
            out->lfStrikeOut = BYTE((flags >> 16) & 0xFF);
            out->lfCharSet = BYTE((uint32_t(flags) >> 24) & 0xFF);
        }
    }
    if (fields.size() > 3) {
        std::wstring face = fields[3].substr(0, 31);
        std::wmemset(out->lfFaceName, 0, 32);
        face.copy(out->lfFaceName, face.size());
    }
    return out;
}

BOOL WriteIniSection(const wchar_t* section, const StringTable& lines, const wchar_t* iniFile) {
    std::wstring block;
    for (int i = 0; i < lines.GetCount(); ++i) {
        const wchar_t* line = lines.GetAt(i);
        block += line ? line : L"";
        block += L'\0';
    }
    block += L'\0';
    return WritePrivateProfileSectionW(section, block.c_str(), iniFile);
}

int ReadIniSection(const wchar_t* section, StringTable& lines, const wchar_t* iniFile) {
    lines.RemoveAll();
    lines.m_owner = 1;
    std::vector<wchar_t> buffer(32768, L'\0');
    DWORD n = GetPrivateProfileSectionW(section, buffer.data(), DWORD(buffer.size()), iniFile);
    if (n == 0) return 0;
    for (const wchar_t* p = buffer.data(); p < buffer.data() + n && *p; p += std::wcslen(p) + 1)
        lines.Add(DuplicateString(p));
    return 1;
}
