/*
 * Turns a list of names into one comma-separated RTF line, with partial names in italics, escaping
 * each name so that the result stays plain ASCII.
 */
#include "Properties/PropsRtf.h"

#include <string>

#include "Win/TextCodec.h"

std::wstring RtfEscape(const std::wstring& name) {
    std::wstring out;
    for (char16_t unit : win::WideToUtf16(name)) {
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += L'\\';
            out += wchar_t(unit);
        } else if (unit > 127) {
            out += L"\\u" + std::to_wstring(unsigned(unit)) + L"?";
        } else {
            out += wchar_t(unit);
        }
    }
    return out;
}

std::wstring BuildRtfList(const std::vector<RtfListName>& names) {
    std::wstring rtf = L"{\\rtf1 ";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) rtf += L", ";
        if (names[i].partial) rtf += L"\\i " + RtfEscape(names[i].name) + L"\\i0 ";
        else rtf += RtfEscape(names[i].name);
    }
    return rtf + L"}";
}
