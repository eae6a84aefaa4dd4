// One pixel moved between two rows at any supported depth (1, 4, 8, 16, 24, 64 bits). Sub-byte
// pixels are set and cleared exactly, most significant bit or high nibble first.
#pragma once

#include <cstdint>
#include <cstring>

inline bool IsMovableDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 64;
}

template <int Bits>
inline void CopyPixel(const uint8_t* source, int sx, uint8_t* dest, int dx) {
    if constexpr (Bits == 1) {
        const int bit = (source[sx >> 3] >> (7 - (sx & 7))) & 1;
        const uint8_t mask = uint8_t(0x80 >> (dx & 7));
        dest[dx >> 3] = bit ? uint8_t(dest[dx >> 3] | mask) : uint8_t(dest[dx >> 3] & ~mask);
    } else if constexpr (Bits == 4) {
        const int v = (sx & 1) ? source[sx >> 1] & 15 : source[sx >> 1] >> 4;
        uint8_t& d = dest[dx >> 1];
        d = (dx & 1) ? uint8_t((d & 0xF0) | v) : uint8_t((d & 0x0F) | (v << 4));
    } else {
        constexpr int n = Bits / 8;
        std::memcpy(dest + size_t(dx) * n, source + size_t(sx) * n, n);
    }
}

// Calls f.template operator()<Bits>() for a supported depth; false otherwise.
template <class F>
inline bool DispatchDepth(int bits, F&& f) {
    switch (bits) {
    case 1: f.template operator()<1>(); return true;
    case 4: f.template operator()<4>(); return true;
    case 8: f.template operator()<8>(); return true;
    case 16: f.template operator()<16>(); return true;
    case 24: f.template operator()<24>(); return true;
    case 64: f.template operator()<64>(); return true;
    default: return false;
    }
}
