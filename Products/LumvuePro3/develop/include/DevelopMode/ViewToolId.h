// A view tool's identifier as IDevelopCallback::ActivateViewTool carries it: four 32-bit words,
// the first field, the second and third (low and high half), then the eight bytes, low first.
#pragma once

#include <cstdint>

#include "Edit/FilterCB.h"

inline void PackToolGuid(const ToolGuid& id, uint32_t words[4]) {
    words[0] = id.data1;
    words[1] = uint32_t(id.data2) | uint32_t(id.data3) << 16;
    words[2] = words[3] = 0;
    for (int i = 0; i < 8; ++i) words[2 + i / 4] |= uint32_t(id.data4[i]) << (8 * (i % 4));
}

inline ToolGuid UnpackToolGuid(const uint32_t words[4]) {
    ToolGuid id;
    id.data1 = words[0];
    id.data2 = uint16_t(words[1] & 0xFFFF), id.data3 = uint16_t(words[1] >> 16);
    for (int i = 0; i < 8; ++i) id.data4[i] = uint8_t(words[2 + i / 4] >> (8 * (i % 4)));
    return id;
}
