// The hand-over frame: everything read from the socket is checked here.
#include "Instance/Instance.h"

#include "Win/ByteCursor.h"

namespace instance {

bool IsKnownMessage(uint32_t message) {
    return message == kForwardCommandLine || message == kFastViewerHandOver || message == kPhotoFrameHandOver;
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07;
        } else {
            return false;
        }
        if (extra > text.size() - i - 1) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::vector<uint8_t> EncodeFrame(const Message& message) {
    std::vector<uint8_t> frame(kHeaderSize + message.payload.size());
    const uint32_t fields[] = {message.message, message.wParam, message.lParam,
                               static_cast<uint32_t>(message.payload.size())};
    for (size_t i = 0; i < 4; ++i) win::Store32(frame.data() + 4 * i, fields[i], win::ByteOrder::Little);
    std::copy(message.payload.begin(), message.payload.end(), frame.begin() + kHeaderSize);
    return frame;
}

bool DecodeHeader(std::span<const uint8_t> header, Message& message, uint32_t& length) {
    if (header.size() != kHeaderSize) return false;
    win::ByteCursor cursor(header);
    const auto msg = cursor.u32(), wParam = cursor.u32(), lParam = cursor.u32(), size = cursor.u32();
    if (!cursor.ok() || !IsKnownMessage(*msg) || *size > kMaxPayload) return false;
    message.message = *msg;
    message.wParam = *wParam;
    message.lParam = *lParam;
    message.payload.clear();
    length = *size;
    return true;
}

bool DecodeFrame(std::span<const uint8_t> frame, Message& message) {
    uint32_t length = 0;
    if (frame.size() < kHeaderSize || !DecodeHeader(frame.first(kHeaderSize), message, length)) return false;
    win::ByteCursor cursor(frame.subspan(kHeaderSize));
    const auto payload = cursor.bytes(length);
    if (!payload || !cursor.empty()) return false;
    std::string text(payload->begin(), payload->end());
    if (!IsValidUtf8(text)) return false;
    message.payload = std::move(text);
    return true;
}

}  // namespace instance
