// libFuzzer target for Base64 decoding. The first byte is the output capacity; the
// rest is decoded as 8-bit text and, in pairs of bytes, as UTF-16 text, into heap
// blocks of exactly that capacity. The input is also encoded and decoded back.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Foundation/Base64.h"
#include "FuzzCheck.h"

namespace {

// A block of exactly n bytes (one for n = 0, never written then), so that a write
// past the capacity is caught.
std::unique_ptr<BYTE[]> Block(size_t n) { return std::make_unique<BYTE[]>(n ? n : 1); }

void CheckDecoded(HRESULT hr, DWORD count, size_t capacity) {
    FuzzCheck(count <= capacity, "decoded more than the capacity");
    FuzzCheck(hr != S_OK || count > 0, "success without a byte");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t capacity = data[0];
    const uint8_t* in = data + 1;
    const size_t n = size - 1;

    // 8-bit text: a copy of exactly n characters.
    std::vector<char> text(in, in + n);
    auto out = Block(capacity);
    DWORD count = 0;
    CheckDecoded(Base64Decode(out.get(), capacity, &count, text.data(), text.size()), count, capacity);

    // UTF-16 text: n / 2 units.
    if (n >= 2) {
        std::vector<char16_t> units(n / 2);
        std::memcpy(units.data(), in, units.size() * sizeof(char16_t));
        auto outW = Block(capacity);
        CheckDecoded(Base64DecodeW(outW.get(), capacity, &count, units.data(), units.size()), count, capacity);

        // The same characters widened decode to the same bytes.
        std::vector<char16_t> widened(text.begin(), text.end());
        for (auto& c : widened) c = char16_t(uint8_t(c));
        DWORD countA = 0, countW = 0;
        const HRESULT a = Base64Decode(out.get(), capacity, &countA, text.data(), text.size());
        const HRESULT w = Base64DecodeW(outW.get(), capacity, &countW, widened.data(), widened.size());
        FuzzCheck(a == w && countA == countW && std::memcmp(out.get(), outW.get(), countA) == 0,
                  "8-bit and UTF-16 decoding differ");
    }

    // Round trip of the input bytes, also into a buffer one character short.
    const size_t length = Base64EncodedLength(n);
    std::vector<char> encoded(length);
    FuzzCheck(Base64Encode(encoded.data(), length - 1, in, n) == kBase64BufferTooSmall, "encoded into a short buffer");
    FuzzCheck(Base64Encode(encoded.data(), length, in, n) == S_OK, "encoding failed");
    std::vector<char16_t> encodedW(length);
    FuzzCheck(Base64EncodeW(encodedW.data(), length, in, n) == S_OK, "UTF-16 encoding failed");
    for (size_t i = 0; i < length; ++i) FuzzCheck(encodedW[i] == char16_t(encoded[i]), "encoders differ");
    auto back = Block(n);
    const HRESULT hr = Base64Decode(back.get(), n, &count, encoded.data(), length);
    FuzzCheck(count == n && std::memcmp(back.get(), in, n) == 0, "round trip lost bytes");
    FuzzCheck(hr == S_OK, "round trip failed");
    if (n > 1) {
        // One byte short: every whole group that fits, then a refusal.
        auto shortBlock = Block(n - 1);
        FuzzCheck(Base64Decode(shortBlock.get(), n - 1, &count, encoded.data(), length) == kBase64BufferTooSmall,
                  "decoded into a short buffer");
        FuzzCheck(count <= n - 1 && std::memcmp(shortBlock.get(), in, count) == 0, "short decode wrote wrong bytes");
    }

    // The byte form decodes into room for 3 bytes per 4 characters and refuses or succeeds whole.
    if (n <= INT32_MAX) {
        auto room = Block((n + 3) / 4 * 3);
        DWORD whole = 0;
        const int status = DecodeBase64(room.get(), &whole, text.data(), int(n));
        FuzzCheck(status == 0 ? whole > 0 && whole <= (n + 3) / 4 * 3 : whole == 0, "byte form count");
    }
    return 0;
}
