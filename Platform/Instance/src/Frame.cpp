// The hand-over frame: everything read from the socket is checked here.
#include "Instance/Instance.h"

#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

namespace instance {

bool IsKnownMessage(uint32_t message) {
    return message == kForwardCommandLine || message == kFastViewerHandOver || message == kPhotoFrameHandOver;
}

// Lays out four little-endian words at offsets 0, 4, 8 and 12, then the payload bytes, so the
// payload "abc" follows a length word of 3. No limit is applied here; DecodeHeader refuses lengths
// above kMaxPayload.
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
    // ok() is tested first because the four values can be used only if every read succeeded. The
    // length is bounded here, before ServeOne sizes a buffer from it.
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
    // The declared length must match the rest exactly: for the payload "abc" a length of 4 finds
    // too few bytes, and a length of 2 leaves one over.
    if (!payload || !cursor.empty()) return false;
    std::string text(payload->begin(), payload->end());
    if (!win::IsValidUtf8(text)) return false;
    message.payload = std::move(text);
    return true;
}

}  // namespace instance
