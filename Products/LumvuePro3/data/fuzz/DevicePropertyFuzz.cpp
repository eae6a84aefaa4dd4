// Device properties as a back end may hand them over: thumbnails of any claimed size and any
// byte count decode only when the bytes are there, and item entries answer any property mix.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Data/WiaEntry.h"
#include "Win/WinTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    int32_t width, height;
    std::memcpy(&width, data, 4);
    std::memcpy(&height, data + 4, 4);
    const uint8_t kind = data[8];
    const std::vector<uint8_t> bytes(data + 9, data + size);
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    if (wia::DecodeThumbnail(width, height, bytes, w, h, pixels) && pixels.size() != size_t(w) * size_t(h) * 3) abort();

    CWIAEntry entry(1, {}, nullptr);
    entry.SetProperty(wia::kItemFlags, int32_t(kind));
    entry.SetProperty(wia::kItemSize, width);
    entry.SetProperty(wia::kPixelsPerLine, width);
    entry.SetProperty(wia::kNumberOfLines, height);
    std::vector<uint16_t> words(bytes.size() / 2);
    if (!words.empty()) std::memcpy(words.data(), bytes.data(), words.size() * 2);
    entry.SetProperty(wia::kItemTime, words);
    if (kind & 1) entry.SetProperty(wia::kItemName, std::wstring(L"name"));
    if (kind & 0x40) entry.SetProperty(wia::kFileNameExtension, std::wstring(L"jpg"));
    std::wstring text;
    FILETIME time;
    entry.GetFileSizeText(text);
    entry.GetDimensionsText(text);
    entry.GetModifiedTime(time);
    entry.GetDisplayName();
    return 0;
}
