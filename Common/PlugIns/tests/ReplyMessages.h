// Pieces of worker answers, for the tests that check how the program takes them.
#pragma once

#include <cstring>
#include <string>

#include "PlugIns/WorkerProtocol.h"

namespace reply_messages {

// A successful reply, its body to follow.
inline plugin_worker::Writer Ok() {
    plugin_worker::Writer w(plugin_worker::Op::Reply);
    w.I32(0);
    return w;
}

// A decode's answer: its flags and fields, the picture's size (the picture in the segment
// beside it), and no extra information.
inline plugin_worker::Writer DecodeAnswer(uint64_t dibSize) {
    plugin_worker::Writer w = Ok();
    w.U32(0).I32(0).I32(0).I32(0).I32(0).U64(dibSize).U32(uint32_t(plugin_worker::Placement::Segment)).U32(0);
    return w;
}

// The same with the picture in the message: its declared size, then `bytes` (which may say less).
inline plugin_worker::Writer InlineDecodeAnswer(uint64_t dibSize, const std::string& bytes,
                                                uint32_t placement = uint32_t(plugin_worker::Placement::Inline)) {
    plugin_worker::Writer w = Ok();
    w.U32(0).I32(0).I32(0).I32(0).I32(0).U64(dibSize).U32(placement).Bytes(bytes.data(), bytes.size()).U32(0);
    return w;
}

// A DIB header (40 bytes) of that width, height and depth.
inline std::string DibHeader(int32_t width, int32_t height, uint16_t bits) {
    std::string header(40, '\0');
    const int32_t words[] = {40, width, height};
    std::memcpy(header.data(), words, sizeof words);
    const uint16_t planes[] = {1, bits};
    std::memcpy(header.data() + 12, planes, sizeof planes);
    return header;
}

}  // namespace reply_messages
