#include "Compare/CaptionRtf.h"

#include "Properties/PropsRtf.h"
#include "Win/TextCodec.h"

std::string CaptionRtfBytes(std::wstring_view rtf) {
    std::string bytes;
    for (char16_t unit : win::WideToUtf16(std::wstring(rtf))) {
        if (unit < 128) bytes += char(unit);
        else bytes += "\\u" + std::to_string(unsigned(unit)) + "?";
    }
    return bytes;
}

std::wstring CaptionDocument(std::wstring_view text) { return L"{\\rtf1 " + RtfEscape(std::wstring(text)) + L"}"; }
