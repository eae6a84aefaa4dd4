/*
 * Turns raw back-end values into something the entry tree can use: which property ids to read for
 * an item, whether a value counts as present, and whether three thumbnail values form a usable
 * image.
 */
#include "Data/WiaBackend.h"

#include <cstddef>

namespace wia {

// Numbers fall through to false, so a size or flags value of 0 still counts as present.
bool IsEmpty(const Value& value) {
    if (std::holds_alternative<std::monostate>(value)) return true;
    if (auto* text = std::get_if<std::wstring>(&value)) return text->empty();
    if (auto* bytes = std::get_if<std::vector<uint8_t>>(&value)) return bytes->empty();
    if (auto* words = std::get_if<std::vector<uint16_t>>(&value)) return words->empty();
    return false;
}

std::vector<uint32_t> ItemPropertyReads() {
    std::vector<uint32_t> ids{kItemName, kFileNameExtension};
    for (uint32_t id = kFullItemName; id <= 4117; ++id) ids.push_back(id);
    ids.push_back(kMinBufferSize);  // read twice, as the device tree always did
    for (uint32_t id = 4119; id <= 4122; ++id) ids.push_back(id);
    ids.push_back(kSuppressPropertyPage);
    return ids;
}

// The outputs are written after the last check, so a refusal leaves them as they were.
bool DecodeThumbnail(const Value& width, const Value& height, const Value& data, int32_t& outWidth,
                     int32_t& outHeight, std::vector<uint8_t>& pixels) {
    const int32_t* w = std::get_if<int32_t>(&width);
    const int32_t* h = std::get_if<int32_t>(&height);
    const auto* bytes = std::get_if<std::vector<uint8_t>>(&data);
    if (!w || !h || !bytes || *w <= 0 || *h <= 0 || *w > kMaxThumbnailSide || *h > kMaxThumbnailSide) return false;
    // The 64-bit product cannot wrap. 160 x 120 needs 57600 bytes at three per pixel; a shorter
    // buffer is refused, a longer one cut to that length.
    const uint64_t needed = uint64_t(*w) * uint64_t(*h) * 3;
    if (bytes->size() < needed) return false;
    pixels.assign(bytes->begin(), bytes->begin() + std::ptrdiff_t(needed));
    outWidth = *w;
    outHeight = *h;
    return true;
}

}  // namespace wia
