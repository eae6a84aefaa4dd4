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

// A decode's answer: its flags and fields, the picture's size, and no extra information.
inline plugin_worker::Writer DecodeAnswer(uint64_t dibSize) {
    plugin_worker::Writer w = Ok();
    w.U32(0).I32(0).I32(0).I32(0).I32(0).U64(dibSize).U32(0);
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
