#include "Foundation/Base64.h"

#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char16_t kAlphabetW[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int kFirst = '+';  // 43
constexpr int kLast = 'z';   // 122
constexpr uint8_t kInvalid = 255;

// Values of '+' .. 'z'; characters outside the alphabet map to kInvalid.
struct DecodeTable {
    uint8_t value[kLast - kFirst + 1];
    constexpr DecodeTable() : value() {
        for (auto& v : value) v = kInvalid;
        for (int i = 0; i < 64; ++i) value[kAlphabet[i] - kFirst] = uint8_t(i);
    }
};
constexpr DecodeTable kDecode;

template <class C>
constexpr const C* Alphabet() {
    if constexpr (sizeof(C) == 1) return kAlphabet;
    else return kAlphabetW;
}

template <class C>
HRESULT EncodeGroup(C* out, const BYTE* in, int n) {
    if (!out || !in) return E_POINTER;
    if (n < 1 || n > 3) return E_INVALIDARG;
    const C* a = Alphabet<C>();
    const BYTE b0 = in[0], b1 = n > 1 ? in[1] : 0, b2 = n > 2 ? in[2] : 0;
    out[0] = a[b0 >> 2];
    out[1] = a[((b0 & 3) << 4) | (b1 >> 4)];
    out[2] = n > 1 ? a[((b1 & 15) << 2) | (b2 >> 6)] : C('=');
    out[3] = n > 2 ? a[b2 & 63] : C('=');
    return S_OK;
}

template <class C>
HRESULT DecodeGroup(BYTE* out, size_t outCapacity, DWORD* outCount, const C* in, size_t inLength) {
    if (!out || !outCount || !in) return E_POINTER;
    *outCount = 0;
    uint8_t v[4] = {0, 0, 0, 0};
    int read = 0;
    for (; read < 4; ++read) {
        // The end of the input ends a short group like a terminating zero would.
        if (size_t(read) >= inLength) return E_UNEXPECTED;
        const uint32_t c = uint32_t(in[read]);
        if (c == '=') break;
        if (c < uint32_t(kFirst) || c > uint32_t(kLast)) return E_UNEXPECTED;
        v[read] = kDecode.value[c - kFirst];
        if (v[read] == kInvalid) return E_UNEXPECTED;
    }
    if (read < 2) return E_UNEXPECTED;
    const size_t bytes = size_t(read - 1);
    if (bytes > outCapacity) return kBase64BufferTooSmall;
    out[0] = BYTE((v[0] << 2) | (v[1] >> 4));
    if (read > 2) out[1] = BYTE((v[1] << 4) | (v[2] >> 2));
    if (read > 3) out[2] = BYTE((v[2] << 6) | v[3]);
    *outCount = DWORD(bytes);
    return S_OK;
}

template <class C>
HRESULT Encode(C* out, size_t outCapacity, const BYTE* in, size_t n) {
    if (!out || !in) return E_POINTER;
    if (n == 0) return S_OK;
    if (n > SIZE_MAX / 4 * 3 - 3 || outCapacity < Base64EncodedLength(n)) return kBase64BufferTooSmall;
    const C* a = Alphabet<C>();
    size_t i = 0;
    for (; n - i >= 3; i += 3, out += 4) {
        const BYTE b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        out[0] = a[b0 >> 2];
        out[1] = a[((b0 & 3) << 4) | (b1 >> 4)];
        out[2] = a[((b1 & 15) << 2) | (b2 >> 6)];
        out[3] = a[b2 & 63];
    }
    return i < n ? EncodeGroup(out, in + i, int(n - i)) : S_OK;
}

template <class C>
HRESULT Decode(BYTE* out, size_t outCapacity, DWORD* outCount, const C* in, size_t inLength) {
    if (!out || !outCount || !in || inLength == 0) return E_POINTER;
    *outCount = 0;
    // The count is 32-bit: never decode more than it can say.
    if (outCapacity > UINT32_MAX) outCapacity = UINT32_MAX;
    HRESULT hr = S_OK;
    size_t written = 0;
    for (size_t offset = 0; offset < inLength; offset += 4) {
        DWORD n = 0;
        hr = DecodeGroup(out + written, outCapacity - written, &n, in + offset, inLength - offset);
        written += n;
        if (hr != S_OK || n < 3) break;
    }
    *outCount = DWORD(written);
    return hr;
}

}  // namespace

const char* Base64GetAlphabet() { return kAlphabet; }
const char16_t* Base64GetAlphabetW() { return kAlphabetW; }

size_t Base64EncodedLength(size_t n) { return (n / 3 + (n % 3 ? 1 : 0)) * 4; }

HRESULT Base64EncodeGroup(char* out, const BYTE* in, int n) { return EncodeGroup(out, in, n); }
HRESULT Base64EncodeGroupW(char16_t* out, const BYTE* in, int n) { return EncodeGroup(out, in, n); }

HRESULT Base64DecodeGroup(BYTE* out, size_t outCapacity, DWORD* outCount, const char* in, size_t inLength) {
    return DecodeGroup(out, outCapacity, outCount, in, inLength);
}
HRESULT Base64DecodeGroupW(BYTE* out, size_t outCapacity, DWORD* outCount, const char16_t* in, size_t inLength) {
    return DecodeGroup(out, outCapacity, outCount, in, inLength);
}

HRESULT Base64Encode(char* out, size_t outCapacity, const BYTE* in, size_t n) {
    return Encode(out, outCapacity, in, n);
}
HRESULT Base64EncodeW(char16_t* out, size_t outCapacity, const BYTE* in, size_t n) {
    return Encode(out, outCapacity, in, n);
}

HRESULT Base64Decode(BYTE* out, size_t outCapacity, DWORD* outCount, const char* in, size_t inLength) {
    return Decode(out, outCapacity, outCount, in, inLength);
}
HRESULT Base64DecodeW(BYTE* out, size_t outCapacity, DWORD* outCount, const char16_t* in, size_t inLength) {
    return Decode(out, outCapacity, outCount, in, inLength);
}

int EncodeBase64(char* out, int outSize, const BYTE* bytes, int count) {
    if (!out || !bytes) return kBase64NullPointer;
    if (count < 0 || outSize <= 0 || Base64EncodedLength(size_t(count)) >= size_t(outSize)) return kBase64NoRoom;
    if (Encode(out, size_t(outSize) - 1, bytes, size_t(count)) != S_OK) return kBase64NoRoom;
    out[Base64EncodedLength(size_t(count))] = '\0';
    return 0;
}

int DecodeBase64(BYTE* out, DWORD* outCount, const char* text, int textLength) {
    if (!out || !outCount || !text) return kBase64NullPointer;
    *outCount = 0;
    if (textLength <= 0) return kBase64NoText;
    const size_t room = (size_t(textLength) + 3) / 4 * 3;
    DWORD count = 0;
    if (Decode(out, room, &count, text, size_t(textLength)) != S_OK) return kBase64NotBase64;
    *outCount = count;
    return 0;
}
