/*
 * Serializes labels and records by appending to a fresh byte vector: two helpers write the texts
 * and numbers, and the builders fix only the field order.
 */
#include "Package/SlideShowRecords.h"

#include <string>

#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

namespace {

// Without a null, find gives npos and substr returns the whole text.
std::wstring_view UpToNull(std::wstring_view text) { return text.substr(0, text.find(L'\0')); }

void PutText(PackageBytes& out, std::wstring_view text) {
    // Cutting before conversion leaves the pushed null as the only one; an empty text still takes
    // one byte.
    const std::string utf8 = win::WideToUtf8(UpToNull(text));
    out.insert(out.end(), utf8.begin(), utf8.end());
    out.push_back(0);
}

void Put32(PackageBytes& out, int32_t value) {
    uint8_t bytes[4];
    // Negative values keep their two's complement bits: -1 becomes FF FF FF FF.
    win::Store32(bytes, uint32_t(value), win::ByteOrder::Little);
    out.insert(out.end(), bytes, bytes + 4);
}

}  // namespace

PackageBytes MakeTextLabel(std::wstring_view text) {
    PackageBytes label;
    PutText(label, text);
    return label;
}

PackageBytes MakeGlobalPropertiesLabel() { return MakeTextLabel(L"Global Properties"); }

PackageBytes MakeMusicLabel(std::wstring_view musicName) {
    // Cut first, or a null inside the name would make MakeTextLabel drop the suffix.
    return MakeTextLabel(std::wstring(UpToNull(musicName)) + L".wma");
}

PackageBytes MakeAnnotationLabel(std::wstring_view name, int imageIndex, int pageIndex) {
    return MakeTextLabel(std::wstring(UpToNull(name)) + L"_" + std::to_wstring(imageIndex) + L"_" +
                         std::to_wstring(pageIndex) + L".wma");
}

PackageBytes MakeSlideRecord(int32_t transitionNumber, std::wstring_view transitionName, int32_t displayMs,
                             int32_t transitionMs, std::wstring_view text2, std::wstring_view text1,
                             std::wstring_view caption) {
    PackageBytes record;
    // With "Fade" and three empty texts: 4+5+4+4+1+1+1 = 20 bytes.
    Put32(record, transitionNumber);
    PutText(record, transitionName);
    Put32(record, displayMs);
    Put32(record, transitionMs);
    PutText(record, text2);
    PutText(record, text1);
    PutText(record, caption);
    return record;
}

PackageBytes MakeAudioFlag(bool set) {
    PackageBytes flag;
    Put32(flag, set ? 1 : 0);
    return flag;
}
